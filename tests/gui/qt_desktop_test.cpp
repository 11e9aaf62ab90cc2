// QtGui's desktop services on a session bus of the test's own: the player as MPRIS describes it,
// seen from a client on another connection as the desktop's media keys and player widgets see it,
// and one player per working folder with a second start in another process.

#include "gui/qt/qt_desktop.h"
#include "core/file_system.h"
#include "gui/qt/qt_application.h"
#include "gui/qt/qt_gui.h"
#include "gui/qt/qt_mpris.h"
#include "support/private_bus.h"
#include "support/private_bus_main.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace tonvaro {

// Found by GoogleTest through the argument's namespace.
void PrintTo(const Event& e, std::ostream* out) {
    *out << "{kind " << static_cast<int>(e.kind) << ", window " << e.window << ", request "
         << static_cast<int>(e.request) << ", " << e.microseconds << " us, volume " << e.volume
         << "}";
}

namespace {

using qt::QtGui;

const QString kPath = QString::fromLatin1(qt::kMprisPath);
const QString kName = QString::fromLatin1(qt::kMprisName);
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Limits a single D-Bus call as well as the waits for signals and processes. It is only reached
// when something fails, so its length does not slow down a passing run.
constexpr int kCallTimeoutMs = 5000;

// Borrowed, not owned. main sets it through its callback, and it has to be set before a
// DesktopTest is constructed, because the initialiser of client_ already reads the address.
testing::PrivateSessionBus* bus = nullptr;

// Builds the event a test expects. Fields not named here keep their defaults, and as whole events
// are compared, an unexpected value in one that takes part in the comparison shows as a
// difference.
Event Request(MediaRequest request, std::int64_t microseconds = 0, double volume = 0.0) {
    Event event;
    event.kind = EventKind::mediaRequest;
    event.request = request;
    event.microseconds = microseconds;
    event.volume = volume;
    return event;
}

// A setPosition names the track it is for.
Event PositionRequest(std::uint64_t track, std::int64_t microseconds) {
    Event event = Request(MediaRequest::setPosition, microseconds);
    event.track = track;
    return event;
}

// Sets only what the player is able to do. Status, track, length and texts keep their defaults, so
// a test that needs a position request must add a track and a length.
DesktopPlayerState Everything() {
    DesktopPlayerState state;
    state.canPlay = state.canPause = state.canGoNext = state.canGoPrevious = state.canSeek = true;
    state.canSetVolume = state.canRaise = state.canQuit = true;
    return state;
}

// A nested a{sv} arrives as a QDBusArgument inside the variant.
QVariantMap AsMap(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) {
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    }
    // Covers a value that is already a map, and the invalid one Property returns after a failed
    // call, which becomes an empty map.
    return value.toMap();
}

// The desktop's side: signals the player sends, as they arrive.
class Listener : public QObject {
    Q_OBJECT

  public:
    struct Change {
        QString interface;
        QVariantMap changed;
    };
    // Kept in order of arrival, since the tests address the entries by index.
    std::vector<Change> changes;
    std::vector<qlonglong> seeks;

  public Q_SLOTS:
    // Connected by the text of its signature in Listen. Changing the name or a parameter type here
    // without changing it there still compiles, and the connection then fails at run time.
    void Changed(const QString& interface, const QVariantMap& changed,
                 const QStringList& /*invalidated*/) {
        changes.push_back({interface, changed});
    }
    void Seeked(qlonglong position) { seeks.push_back(position); }
};

class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // folder, the client connection and the lock without checking them again.
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(client_.isConnected()) << "no private bus";
        lock_ = std::make_unique<FolderLock>(FolderLock::Take(folder_.path().toStdString()));
        ASSERT_EQ(lock_->Result(), FolderLock::Outcome::held);
    }
    // QtDBus keeps connections by name, and asking for a known name gives back the existing one.
    // Removing "client" makes the next test start with a fresh connection and without leftover
    // match rules.
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("client")); }

    // The assertion ends only this helper, not the test that calls it; after a refused offer the
    // test goes on and its later checks fail too.
    void Offer(QtGui& gui) { ASSERT_TRUE(gui.OfferDesktopPlayer(*lock_)); }

    // Returns the player's reply, or an error message if none came within the timeout. As it waits
    // for the reply, the player has handled one call before the next is sent, and that is what
    // gives the tests a fixed order of requests.
    QDBusMessage Call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}, const QString& service = kName) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, kPath, interface, method);
        message.setArguments(arguments);
        // The player answers from the event loop, which the wait runs.
        return client_.call(message, QDBus::BlockWithGui, kCallTimeoutMs);
    }

    QVariant Property(const QString& interface, const QString& name,
                      const QString& service = kName) {
        const QDBusMessage reply =
            Call(kProperties, QStringLiteral("Get"), {interface, name}, service);
        // Without this check a failed Get would pass for a false or empty property, because an
        // invalid QVariant converts to those values.
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().isEmpty()
                   ? QVariant()
                   : reply.arguments().first().value<QDBusVariant>().variant();
    }

    void Listen(Listener& listener) {
        // Has to come before the publications whose signals are to be seen, since the bus does not
        // deliver earlier ones afterwards. PropertiesChanged is sent on the Properties interface,
        // with the interface it concerns as its first argument, while Seeked belongs to the player
        // interface itself.
        ASSERT_TRUE(client_.connect(kName, kPath, kProperties, QStringLiteral("PropertiesChanged"),
                                    &listener, SLOT(Changed(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(client_.connect(kName, kPath, kPlayer, QStringLiteral("Seeked"), &listener,
                                    SLOT(Seeked(qlonglong))));
        // The match rules are in place once a round trip to the bus has passed.
        (void)client_.interface()->isServiceRegistered(kName);
    }

    // Takes what is queued without waiting for more; an event of kind none marks the end. This is
    // enough after Call, which returns only when the player has answered.
    std::vector<Event> Drain(QtGui& gui) {
        std::vector<Event> events;
        for (Event e = gui.WaitEvent(0); e.kind != EventKind::none; e = gui.WaitEvent(0)) {
            events.push_back(e);
        }
        return events;
    }

    // The order of these members matters: they are destroyed in reverse, so the lock is given up
    // before the directory it refers to is removed.
    QTemporaryDir folder_;
    std::unique_ptr<FolderLock> lock_;
    // Stands for the desktop. It is a connection separate from the player's, so that calls and
    // signals really pass through the bus.
    QDBusConnection client_ = QDBusConnection::connectToBus(QString::fromStdString(bus->Address()),
                                                            QStringLiteral("client"));
};

TEST_F(DesktopTest, ThePlayerIsOnTheBusAndCanDoNothingBeforeTheFirstPublication) {
    QtGui gui;
    Offer(gui);
    EXPECT_TRUE(client_.interface()->isServiceRegistered(kName).value());
    // Besides the public MPRIS name, the player holds a name derived from its folder lock.
    EXPECT_TRUE(client_.interface()->isServiceRegistered(qt::FolderServiceName(*lock_)).value());

    EXPECT_EQ(Property(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Tonvaro"));
    EXPECT_EQ(Property(kRoot, QStringLiteral("DesktopEntry")).toString(),
              QStringLiteral("tonvaro"));
    EXPECT_FALSE(Property(kRoot, QStringLiteral("CanQuit")).toBool());
    EXPECT_FALSE(Property(kRoot, QStringLiteral("CanRaise")).toBool());
    EXPECT_FALSE(Property(kRoot, QStringLiteral("HasTrackList")).toBool());
    for (const char* name : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"}) {
        EXPECT_FALSE(Property(kPlayer, QString::fromLatin1(name)).toBool()) << name;
    }
    // CanControl is true from the start, unlike the other abilities: MPRIS does not expect it to
    // change and announces no change of it, so clients may read it just once.
    EXPECT_TRUE(Property(kPlayer, QStringLiteral("CanControl")).toBool());
    EXPECT_EQ(Property(kPlayer, QStringLiteral("PlaybackStatus")).toString(),
              QStringLiteral("Stopped"));
    EXPECT_EQ(Property(kPlayer, QStringLiteral("Rate")).toDouble(), 1.0);
    const QVariantMap metadata = AsMap(Property(kPlayer, QStringLiteral("Metadata")));
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // Without a track the metadata holds the track id alone, with the path MPRIS reserves for "no
    // track", and no empty title or artist.
    EXPECT_EQ(metadata.size(), 1);

    // A request that is not allowed is still answered with a normal reply. It simply has no
    // effect, so media keys get no error; the empty queue below shows that it was dropped.
    for (const char* method : {"PlayPause", "Play", "Pause", "Stop", "Next", "Previous"}) {
        EXPECT_EQ(Call(kPlayer, QString::fromLatin1(method)).type(), QDBusMessage::ReplyMessage);
    }
    Call(kPlayer, QStringLiteral("Seek"), {qlonglong{1'000'000}});
    Call(kRoot, QStringLiteral("Raise"));
    Call(kRoot, QStringLiteral("Quit"));
    EXPECT_TRUE(Drain(gui).empty()) << "nothing is allowed yet";
}

TEST_F(DesktopTest, RequestsBecomeEventsInTheirOrderWhereTheStateAllowsThem) {
    QtGui gui;
    Offer(gui);
    DesktopPlayerState state = Everything();
    state.track = 3;
    state.lengthMicroseconds = 160'000'000;
    gui.PublishPlayerState(state);
    // Read back from the metadata as a real client would do it, so the test also proves that the
    // id handed out is accepted again by SetPosition.
    const QVariant track =
        QVariant::fromValue(QDBusObjectPath(AsMap(Property(kPlayer, QStringLiteral("Metadata")))
                                                .value(QStringLiteral("mpris:trackid"))
                                                .value<QDBusObjectPath>()));
    // The id of track 2 while track 3 is current, as from a widget that has not yet noticed the
    // change of title.
    const QVariant stale =
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/tonvaro/Tonvaro/Track/2")));

    for (const char* method : {"PlayPause", "Play", "Pause", "Stop", "Next", "Previous"}) {
        Call(kPlayer, QString::fromLatin1(method));
    }
    // The type is spelled out because QtDBus derives the D-Bus type from it: qlonglong goes out as
    // the 64-bit integer MPRIS asks for, a plain int as a 32-bit one.
    Call(kPlayer, QStringLiteral("Seek"), {qlonglong{-5'000'000}});
    Call(kPlayer, QStringLiteral("SetPosition"), {track, qlonglong{30'000'000}});
    // This call and the two after it leave no trace in the events: the first names an old track,
    // the second lies beyond the end (170 s of 160 s), and opening an address is not offered.
    Call(kPlayer, QStringLiteral("SetPosition"), {stale, qlonglong{1'000'000}});
    Call(kPlayer, QStringLiteral("SetPosition"), {track, qlonglong{170'000'000}});
    Call(kPlayer, QStringLiteral("OpenUri"), {QStringLiteral("file:///etc/passwd")});
    // Set expects a variant as its third argument, hence the QDBusVariant around the number.
    // Without it a bare double would be sent.
    Call(kProperties, QStringLiteral("Set"),
         {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.25))});
    Call(kProperties, QStringLiteral("Set"),
         {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(1.5))});
    Call(kRoot, QStringLiteral("Raise"));
    Call(kRoot, QStringLiteral("Quit"));
    // Fifteen calls, twelve events. The volume of 1.5 is not refused but arrives as 1.0.
    EXPECT_EQ(Drain(gui), (std::vector<Event>{
                              Request(MediaRequest::playPause),
                              Request(MediaRequest::play),
                              Request(MediaRequest::pause),
                              Request(MediaRequest::stop),
                              Request(MediaRequest::next),
                              Request(MediaRequest::previous),
                              Request(MediaRequest::seekBy, -5'000'000),
                              PositionRequest(3, 30'000'000),
                              Request(MediaRequest::setVolume, 0, 0.25),
                              Request(MediaRequest::setVolume, 0, 1.0),
                              Request(MediaRequest::raise),
                              Request(MediaRequest::quit),
                          }));
    EXPECT_EQ(gui.LastInputWindow(), 0) << "a request is no input to a window";

    state.canGoNext = false;
    state.canGoPrevious = false;
    state.canQuit = false;
    gui.PublishPlayerState(state);
    EXPECT_FALSE(Property(kPlayer, QStringLiteral("CanGoPrevious")).toBool());
    // Three calls whose flags have just been withdrawn, then one that is still allowed. The last
    // one proves that the queue is working and that the others were refused, not merely late.
    Call(kPlayer, QStringLiteral("Next"));
    Call(kPlayer, QStringLiteral("Previous"));
    Call(kRoot, QStringLiteral("Quit"));
    Call(kPlayer, QStringLiteral("PlayPause"));
    EXPECT_EQ(Drain(gui), (std::vector<Event>{Request(MediaRequest::playPause)}));
}

TEST_F(DesktopTest, TheDesktopReadsThePublishedStateWithTextsInUtf8) {
    QtGui gui;
    Offer(gui);
    DesktopPlayerState state = Everything();
    state.status = PlaybackStatus::paused;
    state.track = 7;
    // Artist, title and album are given as Latin-1 bytes, where \xC4 is "Ä". The bus carries only
    // UTF-8 text, so they have to be converted before they are sent.
    state.artist = "Die \xC4rzte";
    state.title = "M\xE4nner & Frauen";
    state.path = "musik/lied \xC3\xA4.mp3";  // the file system's own bytes, UTF-8 here
    state.lengthMicroseconds = 160'000'000;
    state.positionMicroseconds = 42'500'000;
    state.volume = 0.5;
    gui.PublishPlayerState(state);

    EXPECT_EQ(Property(kPlayer, QStringLiteral("PlaybackStatus")).toString(),
              QStringLiteral("Paused"));
    EXPECT_EQ(Property(kPlayer, QStringLiteral("Position")).toLongLong(), 42'500'000);
    EXPECT_EQ(Property(kPlayer, QStringLiteral("Volume")).toDouble(), 0.5);
    EXPECT_TRUE(Property(kRoot, QStringLiteral("CanRaise")).toBool());
    const QVariantMap metadata = AsMap(Property(kPlayer, QStringLiteral("Metadata")));
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/tonvaro/Tonvaro/Track/7"));
    // A list even for a single artist, as xesam:artist is defined as an array of strings.
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:artist")).toStringList(),
              QStringList{QStringLiteral("Die Ärzte")});
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(),
              QStringLiteral("Männer & Frauen"));
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:length")).toLongLong(), 160'000'000);
    // The published path is relative, so the expected URL is built from the current directory. The
    // slash is exempt from percent encoding, as it must go on separating the folders.
    const QString folder = QString::fromUtf8(QDir::currentPath().toUtf8().toPercentEncoding("/"));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:url")).toString(),
              QStringLiteral("file://") + folder + QStringLiteral("/musik/lied%20%C3%A4.mp3"));

    EXPECT_FALSE(metadata.contains(QStringLiteral("xesam:album"))) << "none known";
    EXPECT_FALSE(metadata.contains(QStringLiteral("mpris:artUrl")));

    state.path = "/abs/\xE4.mp3";  // not UTF-8: the bytes as they are
    // The literal is split after \xDF because the following "e" is a hex digit and would be read
    // as part of the escape.
    state.album =
        "Gr\xFC\xDF"
        "e";
    state.picturePath = "cache/tonvaro/0123.png";
    gui.PublishPlayerState(state);
    // In the path, the byte 0xE4 must become %E4; converting it to UTF-8 first would give %C3%A4,
    // the name of a different file. The relative picture path is resolved against the current
    // directory like the track's path before.
    const QVariantMap again = AsMap(Property(kPlayer, QStringLiteral("Metadata")));
    EXPECT_EQ(again.value(QStringLiteral("xesam:url")).toString(),
              QStringLiteral("file:///abs/%E4.mp3"));
    EXPECT_EQ(again.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Grüße"));
    EXPECT_EQ(again.value(QStringLiteral("mpris:artUrl")).toString(),
              QStringLiteral("file://") + folder + QStringLiteral("/cache/tonvaro/0123.png"));
}

TEST_F(DesktopTest, ChangesAreSignalledWithWhatChangedAndMovesAsSeeked) {
    QtGui gui;
    Offer(gui);
    Listener listener;
    Listen(listener);
    DesktopPlayerState state = Everything();
    state.track = 1;
    state.title = "eins";
    state.lengthMicroseconds = 100'000'000;
    // The first publication gives two signals, one for each interface, as PropertiesChanged names
    // a single interface. The six publications together lead to five such signals and one Seeked.
    gui.PublishPlayerState(state);
    gui.PublishPlayerState(state);  // nothing changed: nothing is sent
    state.status = PlaybackStatus::playing;
    state.positionMicroseconds = 1'000'000;  // playing moves the position: no signal
    gui.PublishPlayerState(state);
    state.positionMicroseconds = 50'000'000;
    // The counter is what marks a jump. A new position alone is taken for normal playing, as in
    // the publication before, and is not signalled.
    ++state.seeks;
    gui.PublishPlayerState(state);
    state.track = 2;  // a new title with a seek in the same pass: only its metadata
    state.title = "zwei";
    ++state.seeks;
    state.volume = 0.75;
    gui.PublishPlayerState(state);
    // Its picture, found a little later, is new metadata of the same title.
    state.picturePath = "/cache/zwei.jpg";
    gui.PublishPlayerState(state);
    // Waiting for five signals would not notice a sixth. The round trip after it closes that gap:
    // messages of one sender arrive in order, so anything sent earlier is in before the reply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.changes.size() >= 5; }, kCallTimeoutMs));
    (void)Property(kPlayer, QStringLiteral("Position"));  // a round trip: every signal is in

    ASSERT_EQ(listener.changes.size(), 5u);
    EXPECT_EQ(listener.changes[0].interface, kRoot);
    // keys() of a QVariantMap is sorted, so the expected names are in alphabetical order, not in
    // the order in which the player sent them.
    EXPECT_EQ(listener.changes[0].changed.keys(),
              (QStringList{QStringLiteral("CanQuit"), QStringLiteral("CanRaise")}));
    EXPECT_EQ(listener.changes[1].interface, kPlayer);
    EXPECT_EQ(listener.changes[1].changed.keys(),
              (QStringList{QStringLiteral("CanGoNext"), QStringLiteral("CanGoPrevious"),
                           QStringLiteral("CanPause"), QStringLiteral("CanPlay"),
                           QStringLiteral("CanSeek"), QStringLiteral("Metadata")}));
    EXPECT_EQ(AsMap(listener.changes[1].changed.value(QStringLiteral("Metadata")))
                  .value(QStringLiteral("xesam:title"))
                  .toString(),
              QStringLiteral("eins"));
    // Compares the whole map and not just its keys, so the moved position must not appear beside
    // the status.
    EXPECT_EQ(listener.changes[2].changed,
              (QVariantMap{{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")}}));
    EXPECT_EQ(listener.changes[3].changed.keys(),
              (QStringList{QStringLiteral("Metadata"), QStringLiteral("Volume")}));
    EXPECT_EQ(AsMap(listener.changes[3].changed.value(QStringLiteral("Metadata")))
                  .value(QStringLiteral("xesam:title"))
                  .toString(),
              QStringLiteral("zwei"));
    // The track is still number 2; the metadata is sent again because its content changed, not
    // because of a new track.
    EXPECT_EQ(listener.changes[4].changed.keys(), QStringList{QStringLiteral("Metadata")});
    EXPECT_EQ(AsMap(listener.changes[4].changed.value(QStringLiteral("Metadata")))
                  .value(QStringLiteral("mpris:artUrl"))
                  .toString(),
              QStringLiteral("file:///cache/zwei.jpg"));
    // Two jumps were counted but just one is signalled: the second came together with a new track,
    // where clients take the position as starting anew.
    EXPECT_EQ(listener.seeks, (std::vector<qlonglong>{50'000'000}));
}

TEST_F(DesktopTest, APlayerInAnotherFolderTakesAnInstanceName) {
    QTemporaryDir otherFolder;
    const FolderLock otherLock = FolderLock::Take(otherFolder.path().toStdString());
    // Built from the process id, as MPRIS suggests for further instances. Both players live in
    // this process, so the id is that of the test itself.
    const QString instance = kName + QStringLiteral(".instance%1").arg(::getpid());
    {
        QtGui first;
        Offer(first);
        // Another process: a connection of its own.
        QtGui second;
        // Needs its own connection because the MPRIS object path is fixed and can be registered
        // only once on each connection.
        ASSERT_TRUE(second.OfferDesktopPlayer(
            otherLock, QDBusConnection::connectToBus(QString::fromStdString(bus->Address()),
                                                     QStringLiteral("second"))));
        EXPECT_TRUE(client_.interface()->isServiceRegistered(instance).value());
        EXPECT_TRUE(
            client_.interface()->isServiceRegistered(qt::FolderServiceName(otherLock)).value());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    // The first player's connection is not closed by this test, so its name can only have gone
    // because the QtGui gave it up when it was destroyed.
    EXPECT_FALSE(client_.interface()->isServiceRegistered(kName).value()) << "gone with its QtGui";
    EXPECT_FALSE(client_.interface()->isServiceRegistered(instance).value());
}

TEST_F(DesktopTest, ARefusedOfferLeavesTheFirstPlayerOnItsConnection) {
    QtGui first;
    Offer(first);
    {
        // Destroyed before the checks that follow. Cleaning up after the refusal must not remove
        // the object or the names that belong to the first player.
        QtGui second;  // the same connection: the object path is taken
        EXPECT_FALSE(second.OfferDesktopPlayer(*lock_));
    }
    EXPECT_EQ(Property(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Tonvaro"));
    EXPECT_TRUE(client_.interface()->isServiceRegistered(kName).value());
}

TEST_F(DesktopTest, WithoutABusThePlayerRunsWithoutItAndSaysNothing) {
    // Static because the message handler is a plain function pointer, so its lambda cannot capture
    // anything. It is set back to zero in case the test is repeated within one process.
    static int messages = 0;
    messages = 0;
    // Installed before the connection is attempted and put back after it is removed, so that Qt's
    // messages from the whole attempt are counted. The checks in between do not leave the test, so
    // the old handler is restored even if one fails.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString&) { ++messages; });
    {
        QtGui gui;
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
        EXPECT_FALSE(gui.OfferDesktopPlayer(*lock_, none));
        // Publishing and waiting must still work after a refused offer, as the rest of the program
        // does not ask whether there is a bus.
        gui.PublishPlayerState(Everything());
        EXPECT_EQ(gui.WaitEvent(0).kind, EventKind::none);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    qInstallMessageHandler(previous);
    EXPECT_EQ(messages, 0);
}

// A second start, in a process of its own: the instance probe, which goes as far as the folder
// claim of the program's start.
class SecondStartTest : public DesktopTest {
  protected:
    // The probe claims its working directory, so the folder given here decides whether it meets
    // another player. On return the process is running, but its claim may still be under way.
    void Start(QProcess& probe, const QString& folder) {
        probe.setWorkingDirectory(folder);
        probe.setProgram(QString::fromLatin1(TONVARO_INSTANCE_PROBE));
        probe.start();
        ASSERT_TRUE(probe.waitForStarted(kCallTimeoutMs));
    }
    // Runs the player's side (its event loop) until the probe has printed a line.
    QString FirstLine(QtGui& gui, QProcess& probe) {
        // The wait also ends when the probe does, and the result is then an empty string if it
        // printed nothing. Events taken meanwhile are discarded. The line arrives while the probe
        // is still running because the probe flushes its output; a pipe would otherwise hold it
        // back until the exit.
        const bool printed = QTest::qWaitFor(
            [&] {
                (void)gui.WaitEvent(10);
                return probe.canReadLine() || probe.state() == QProcess::NotRunning;
            },
            kCallTimeoutMs);
        EXPECT_TRUE(printed);
        return QString::fromUtf8(probe.readLine()).trimmed();
    }
};

TEST_F(SecondStartTest, InTheSameFolderItBringsTheFirstForwardAndEndsWithZero) {
    // Gives the folder some content, so that the checks at the end can tell whether the second
    // start changed it or left anything beside it.
    QFile data(folder_.filePath(QStringLiteral("Data.dat")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("[Allgemein]\r\n");
    data.close();
    QtGui gui;
    Offer(gui);
    // Needed for the raise to get through: before a publication that sets canRaise, the request
    // would be dropped.
    gui.PublishPlayerState(Everything());
    Drain(gui);

    QProcess probe;
    Start(probe, folder_.path());
    std::vector<Event> events;
    const bool ended = QTest::qWaitFor(
        [&] {
            // The probe's request is answered by this process, so its event loop has to keep
            // running while the probe does. Just waiting for the probe to finish would leave both
            // sides waiting for each other.
            for (Event e = gui.WaitEvent(10); e.kind != EventKind::none; e = gui.WaitEvent(0)) {
                events.push_back(e);
            }
            return probe.state() == QProcess::NotRunning;
        },
        kCallTimeoutMs);
    ASSERT_TRUE(ended);
    // Checked before the exit code, which means nothing after a crash.
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
              QStringLiteral("refused"));
    EXPECT_EQ(events, (std::vector<Event>{Request(MediaRequest::raise)}));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), QByteArray("[Allgemein]\r\n"));
    // Hidden entries are included, as a lock file could well be one of them.
    EXPECT_EQ(
        QDir(folder_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("Data.dat")})
        << "no lock file left behind";
}

TEST_F(SecondStartTest, InAnotherFolderItRunsAndAKilledOneLeavesItsFolderFree) {
    QtGui gui;
    Offer(gui);
    QTemporaryDir other;
    QProcess first;
    Start(first, other.path());
    EXPECT_EQ(FirstLine(gui, first), QStringLiteral("claimed"));
    // A third claim, made from the test's own process, confirms that the line printed by the probe
    // is backed by a lock that others can see.
    EXPECT_EQ(FolderLock::Take(other.path().toStdString()).Result(),
              FolderLock::Outcome::heldElsewhere);
    // Ends the process without giving it a chance to clean up, so the claim has to disappear with
    // the process and not through code that runs at its end.
    first.kill();
    // The next start must not begin earlier, since the folder might still be held by the dying
    // process.
    ASSERT_TRUE(first.waitForFinished(kCallTimeoutMs));

    QProcess next;
    Start(next, other.path());
    EXPECT_EQ(FirstLine(gui, next), QStringLiteral("claimed"));
    // The end of its input is the probe's signal to leave its reading loop and return 0, in
    // contrast to the killed one above.
    next.closeWriteChannel();
    ASSERT_TRUE(next.waitForFinished(kCallTimeoutMs));
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_TRUE(Drain(gui).empty()) << "the player in its own folder is left alone";
}

}  // namespace
}  // namespace tonvaro

int main(int argc, char** argv) {
    // The tests run inside this call, and the callback hands them the bus. The pointer is stored
    // in a global because fixtures are created by GoogleTest and cannot be given arguments.
    return tonvaro::testing::RunTestsOnPrivateBus(
        argc, argv,
        [](tonvaro::testing::PrivateSessionBus& privateBus) { tonvaro::bus = &privateBus; });
}

#include "qt_desktop_test.moc"
