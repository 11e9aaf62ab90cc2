// The whole program on the desktop: the application on QtGui (offscreen) and FakeSound, offered on
// a session bus of the test's own and driven by the desktop's real tools (playerctl, gdbus), and
// the real program started a second time in the same folder.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/file_system.h"
#include "core/program_data.h"
#include "core/title_list_file.h"
#include "gui/qt/qt_application.h"
#include "gui/qt/qt_desktop.h"
#include "gui/qt/qt_gui.h"
#include "gui/qt/qt_mpris.h"
#include "support/fake_sound.h"
#include "support/private_bus.h"
#include "support/private_bus_main.h"
#include "ui/application.h"

namespace tonvaro {
namespace {

// These tests run the application inside the test process and talk to it over the session bus from
// separate processes, either desktop tools or a second start of the built program. The application
// has no thread of its own here: while another process waits for an answer, the test must keep
// calling Pass, or neither side gets on. The fixture makes a temporary folder the working
// directory and fills it before the application starts, since the files are named by relative
// paths. Waits for processes, windows and bus names end after kBoundMs, so a hang becomes a
// failure.
constexpr int kBoundMs = 10'000;  // a tool that has not answered by then never will

// waitForFinished returns false for a process that has already ended, so the state is asked first.
bool Finished(QProcess& process) {
    return process.state() == QProcess::NotRunning || process.waitForFinished(kBoundMs);
}

// A program in a temporary working folder, with two titles of 100 s and their list registered.
class DesktopProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        previous_ = std::filesystem::current_path();
        // The working directory belongs to the whole process. The old one is kept so that TearDown
        // can go back to it before folder_ is removed.
        std::filesystem::current_path(folder_.path().toStdString());
        TitleList list;
        list.Options = {-65535, -65535, 5, 0, 50, VolumeMode::absolute};
        Artist& artist = list.AddArtist();
        // The name is stored as Windows-1252, where \xC4 is "Ä". The escape ends before the "r"
        // because that is not a hex digit.
        artist.Name = "Die \xC4rzte";
        for (const char* name : {"eins", "zwei"}) {
            Title& title = list.AddTitle(artist);
            title.Titel = name;
            title.Path = std::string(name) + ".mp3";
            // The file on disk only has to exist; its single byte is no music. The length of
            // 100'000 ms is told to the fake sound below.
            QFile file(QString::fromLatin1(name) + QStringLiteral(".mp3"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            sound_.AddFile(title.Path, 100'000);
        }
        // The list must be on disk before the program data that names it is of use to the
        // application.
        ASSERT_EQ(SaveTitleList(list, "liste.dat"), SaveResult::saved);
        ProgramData data;
        data.KnownLists = {{"Liste", "liste.dat"}};
        ASSERT_EQ(WriteProgramData(data), SaveResult::saved);
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    // The desktop's tool, run to its end while the program's loop goes on; its output.
    QString Tool(Application& app, const QString& program, const QStringList& arguments) {
        QProcess tool;
        tool.start(program, arguments);
        EXPECT_TRUE(tool.waitForStarted(kBoundMs)) << program.toStdString();
        QElapsedTimer clock;
        clock.start();
        // The tool waits for a reply that only a pass can give, so waiting for it without passes
        // would block until the bound. The loop also stops when the application has ended, and
        // Finished then waits for the tool alone.
        while (tool.state() != QProcess::NotRunning && clock.elapsed() < kBoundMs && !app.Ended()) {
            app.Pass();
        }
        EXPECT_TRUE(Finished(tool));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // Without the trailing newline the output can be compared exactly.
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    QString Playerctl(Application& app, const QStringList& arguments) {
        return Tool(app, QStringLiteral("playerctl"),
                    QStringList{QStringLiteral("--player=tonvaro")} + arguments);
    }
    // A request is handled in the pass that received it, before its tool ends; these passes are
    // for what the next passes do (the tick that ends a seek).
    static void Passes(Application& app) {
        for (int i = 0; i < 2 && !app.Ended(); ++i) {
            app.Pass();
        }
    }
    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    static void LoadWithTheKeyboard(qt::QtGui& gui, Application& app) {
        auto* choice = qobject_cast<QComboBox*>(
            gui.WindowWidget(app.Windows().chooser.id)->findChild<QComboBox*>());
        ASSERT_NE(choice, nullptr);
        // Key events need an active window and the focus on the box, so both are settled before
        // the first key.
        ASSERT_TRUE(
            QTest::qWaitForWindowActive(gui.WindowWidget(app.Windows().chooser.id), kBoundMs));
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Down);
        QTest::keyClick(choice, Qt::Key_Return);  // "Übernehmen"
        // The main window may take several passes to open. Its id stays 0 until then, and after
        // ten passes the wait is given up.
        for (int i = 0; i < 10 && app.Windows().mainWindow.id == 0; ++i) {
            app.Pass();
        }
        ASSERT_NE(app.Windows().mainWindow.id, 0);
    }

    QTemporaryDir folder_;
    std::filesystem::path previous_;
    // It belongs to the fixture and so outlives the Application, which is a local of each test and
    // works with its table.
    FakeSound sound_;
};

TEST_F(DesktopProgramTest, MediaKeysAndPlayerWidgetsDriveThePlayerThroughMpris) {
    // A missing tool is named here at once, instead of showing up later as a process that failed
    // to start.
    for (const char* tool : {"playerctl", "gdbus"}) {
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is missing (scripts/deps.sh installs it)";
    }
    // The lock is taken on the working directory, which SetUp has already moved to the temporary
    // folder. Offering the player needs it, so it comes first, and as a local declared before gui
    // it is released after it.
    const FolderLock lock = FolderLock::Take(".");
    qt::QtGui gui;
    ASSERT_TRUE(gui.OfferDesktopPlayer(lock));
    // The function passed in returns 0 every time, so whatever is drawn from it is the same in
    // each run.
    Application app(gui, sound_.Table(), [](std::uint32_t) { return 0u; });
    ASSERT_TRUE(app.Start());

    // Before the first list the player is there, and does nothing.
    EXPECT_EQ(Playerctl(app, {QStringLiteral("status")}), QStringLiteral("Stopped"));
    // gdbus sends the bare method call without looking at the player's properties first, so the
    // application itself has to cope with a request it can't fulfil.
    Tool(app, QStringLiteral("gdbus"),
         {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
          QString::fromLatin1(qt::kMprisName), QStringLiteral("--object-path"),
          QString::fromLatin1(qt::kMprisPath), QStringLiteral("--method"),
          QStringLiteral("org.mpris.MediaPlayer2.Player.PlayPause")});
    // No stream opened, the chooser still there and the program still running: together they show
    // that the request had no effect.
    EXPECT_EQ(sound_.OpenStreams(), 0);
    EXPECT_NE(app.Windows().chooser.id, 0);
    EXPECT_FALSE(app.Ended());

    ASSERT_NO_FATAL_FAILURE(LoadWithTheKeyboard(gui, app));
    // What a player widget shows: status, artist, title, position in microseconds.
    const QStringList widget = {QStringLiteral("metadata"), QStringLiteral("--format"),
                                QStringLiteral("{{status}}|{{artist}}|{{title}}|{{position}}")};
    Playerctl(app, {QStringLiteral("play-pause")});
    EXPECT_EQ(app.List().CurrentTitle()->Titel, "eins");
    // The first three fields are compared and the position is cut off, since it changes from call
    // to call. The artist also shows that the stored \xC4 reaches the bus as proper UTF-8.
    EXPECT_EQ(Playerctl(app, widget).section(u'|', 0, 2), QStringLiteral("Playing|Die Ärzte|eins"));

    // The units differ along the way: the tool takes 30 seconds, the slider shows 30, and the
    // metadata gives 30'000'000 microseconds.
    Playerctl(app, {QStringLiteral("position"), QStringLiteral("30")});
    Passes(app);  // the tick ends the seek
    EXPECT_EQ(gui.WindowWidget(app.Windows().mainWindow.id)->findChild<QSlider*>()->value(), 30)
        << "the position bar";
    // The tool adds the time since the player told it the position.
    const double position = Playerctl(app, widget).section(u'|', 3).toDouble();
    EXPECT_GE(position, 30'000'000);
    // The second of room is for the time the tool needs to start and ask.
    EXPECT_LT(position, 31'000'000);

    Playerctl(app, {QStringLiteral("volume"), QStringLiteral("0.5")});
    EXPECT_EQ(sound_.Volume(), 127);
    Playerctl(app, {QStringLiteral("next")});
    // Fatal, because the steps back below make sense only from the second title.
    ASSERT_EQ(app.List().CurrentTitle()->Titel, "zwei");
    // Previous: within the first seconds the title before, later the title from its start.
    EXPECT_EQ(
        Tool(app, QStringLiteral("gdbus"),
             {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
              QString::fromLatin1(qt::kMprisName), QStringLiteral("--object-path"),
              QString::fromLatin1(qt::kMprisPath), QStringLiteral("--method"),
              QStringLiteral("org.freedesktop.DBus.Properties.Get"),
              QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("CanGoPrevious")}),
        QStringLiteral("(<true>,)"));
    Playerctl(app, {QStringLiteral("previous")});
    EXPECT_EQ(Playerctl(app, widget).section(u'|', 0, 2), QStringLiteral("Playing|Die Ärzte|eins"));
    // Five seconds into "eins" the same request no longer changes the title but starts it again,
    // so the position must be 0. The passes let the application see the new time before the
    // request comes.
    sound_.Advance(5'000);
    Passes(app);
    Playerctl(app, {QStringLiteral("previous")});
    EXPECT_EQ(app.List().CurrentTitle()->Titel, "eins");
    EXPECT_EQ(app.Player().PositionMs(), 0);
    Playerctl(app, {QStringLiteral("next")});  // "zwei", which the first previous interrupted
    Playerctl(app, {QStringLiteral("pause")});
    EXPECT_EQ(Playerctl(app, widget).section(u'|', 0, 2), QStringLiteral("Paused|Die Ärzte|zwei"));

    // Tool makes no further passes once the application has ended, yet gdbus must still get its
    // reply, or its exit code would not be 0.
    Tool(app, QStringLiteral("gdbus"),
         {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
          QString::fromLatin1(qt::kMprisName), QStringLiteral("--object-path"),
          QString::fromLatin1(qt::kMprisPath), QStringLiteral("--method"),
          QStringLiteral("org.mpris.MediaPlayer2.Quit")});
    ASSERT_TRUE(app.Ended());
    EXPECT_EQ(app.ExitCode(), 0);
    // Both files saved: "eins" went back in the rotation when "zwei" came.
    TitleList saved;
    // Read back from the files rather than from the application, to show that ending over the bus
    // saves them too.
    ASSERT_EQ(LoadTitleList(saved, "liste.dat"), LoadResult::loaded);
    // The titles keep their order in the file; that "eins" was played shows in its Position, not
    // in its place in the list.
    EXPECT_EQ(saved.Titles().front()->Titel, "eins");
    EXPECT_GT(saved.Titles().front()->Position, 0);
    ProgramData data;
    ASSERT_TRUE(ReadProgramData(data));
    EXPECT_EQ(data.KnownLists.size(), 1u);
}

// A file that can't be opened reads as empty, the same as one without content.
QByteArray Contents(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The real program, as the desktop starts it, in a folder.
void StartProgram(QProcess& program, const QString& folder) {
    // The folder decides which running player the new process meets. The environment is inherited
    // from the test, so it finds the same bus.
    program.setWorkingDirectory(folder);
    program.setProgram(QString::fromLatin1(TONVARO_PROGRAM));
    program.start();
    EXPECT_TRUE(program.waitForStarted(kBoundMs));
}

TEST_F(DesktopProgramTest, ASecondStartInTheSameFolderBringsTheFirstForwardAndLeavesItsFiles) {
    const FolderLock lock = FolderLock::Take(".");
    qt::QtGui gui;
    ASSERT_TRUE(gui.OfferDesktopPlayer(lock));
    Application app(gui, sound_.Table(), [](std::uint32_t) { return 0u; });
    ASSERT_TRUE(app.Start());
    ASSERT_NO_FATAL_FAILURE(LoadWithTheKeyboard(gui, app));
    // Minimized first, so that coming forward is a change the test can see.
    gui.WindowWidget(app.Windows().mainWindow.id)->showMinimized();
    Passes(app);
    // Taken after the load, so anything written while loading does not count as a change by the
    // second start.
    const QByteArray list = Contents("liste.dat");
    const QByteArray data = Contents("Data.dat");

    QProcess second;
    StartProgram(second, folder_.path());
    QElapsedTimer clock;
    clock.start();
    // The second process turns to the player running in this test, which can answer only during a
    // pass. Without this loop the two would wait for each other.
    while (second.state() != QProcess::NotRunning && clock.elapsed() < kBoundMs) {
        app.Pass();
    }
    ASSERT_TRUE(Finished(second));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // Any output on the error stream would mean that it did more than hand over and leave.
    EXPECT_EQ(second.readAllStandardError(), QByteArray()) << "it says nothing";
    // The request may have arrived just as the second process ended, so it gets two more passes to
    // take effect.
    Passes(app);
    EXPECT_FALSE(gui.WindowWidget(app.Windows().mainWindow.id)->isMinimized())
        << "the first came back";
    EXPECT_FALSE(app.Ended());
    EXPECT_EQ(Contents("liste.dat"), list);
    EXPECT_EQ(Contents("Data.dat"), data);
}

TEST_F(DesktopProgramTest, AfterAKilledPlayerTheNextStartRunsNormally) {
    QTemporaryDir other;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // The service name is derived from a lock on the folder. That lock is a temporary, released at
    // the end of this statement, so the program started below can take it itself.
    const QString name = qt::FolderServiceName(FolderLock::Take(other.path().toStdString()));
    const auto waitForName = [&](bool present) {
        // qWaitFor keeps the event loop running and asks again until the answer fits or the bound
        // is reached.
        return QTest::qWaitFor(
            [&] { return bus.interface()->isServiceRegistered(name).value() == present; },
            kBoundMs);
    };
    QProcess first;
    StartProgram(first, other.path());
    ASSERT_TRUE(waitForName(true)) << "the first start runs";
    // kill sends SIGKILL, so the program gets no chance to give anything back; the bus drops the
    // name when the connection breaks.
    first.kill();
    ASSERT_TRUE(Finished(first));
    // The name must be gone before the next start, or the wait for it below would be satisfied by
    // the killed process.
    ASSERT_TRUE(waitForName(false));

    QProcess next;
    StartProgram(next, other.path());
    EXPECT_TRUE(waitForName(true)) << "the next one runs, not held off by the killed one";
    // A start that met a running player would hand over and exit, so still running shows that this
    // one took the folder for itself.
    EXPECT_EQ(next.state(), QProcess::Running);
    next.terminate();
    // Waiting for the end keeps the program from working in the folder while it is being removed.
    ASSERT_TRUE(Finished(next));
}

}  // namespace
}  // namespace tonvaro

// The tests need a bus before any of them runs, so main hands control to the helper. The function
// passed in is empty because these tests want nothing from the bus object itself.
int main(int argc, char** argv) {
    return tonvaro::testing::RunTestsOnPrivateBus(argc, argv,
                                                  [](tonvaro::testing::PrivateSessionBus&) {});
}
