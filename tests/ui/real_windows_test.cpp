// The program's own windows on QtGui under the offscreen platform, with the fonts a user has:
// what an accessibility reader finds in them (through Qt's accessibility interfaces, as AT-SPI
// reads them), and whether every fixed text fits the control it stands in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/text_encoding.h"
#include "core/title_list_file.h"
#include "gui/qt/qt_gui.h"
#include "gui/qt/qt_text.h"
#include "support/fake_sound.h"
#include "ui/application.h"
#include "working_folder.h"

namespace tonvaro {
namespace {

const std::set<std::string> kSymbols = {">", "||", "->", "...", ""};

// The name as a reader finds it: on Linux Qt names a drop-down list by its chosen item, and
// readers take its name from the label it is related to.
std::string ReaderName(QAccessibleInterface& accessible) {
    if (accessible.role() == QAccessible::ComboBox) {
        const auto labels = accessible.relations(QAccessible::Label);
        return labels.empty() ? std::string()
                              : qt::ToWindows1252(labels.front().first->text(QAccessible::Name));
    }
    return qt::ToWindows1252(accessible.text(QAccessible::Name));
}

// Each control of the window as the reader finds it, with the name it reads; hidden helpers
// (a drop-down list's name label) are no control.
std::vector<std::pair<QWidget*, std::string>> ReaderControls(QWidget* window) {
    std::vector<std::pair<QWidget*, std::string>> controls;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
    if (accessible == nullptr) {
        ADD_FAILURE() << "the window has no accessible interface";
        return controls;
    }
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface* child = accessible->child(i);
        auto* widget = child != nullptr ? qobject_cast<QWidget*>(child->object()) : nullptr;
        if (widget != nullptr && widget->isVisible()) {
            controls.emplace_back(widget, ReaderName(*child));
        }
    }
    return controls;
}

// The room a control has for its text, and the text's width in its font.
struct TextRoom {
    QString text;
    int width = 0;
    int room = 0;
};

std::optional<TextRoom> RoomOf(QWidget* widget) {
    const QFontMetrics metrics(widget->font());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
        const QRect contents = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents, &option,
            button);
        return TextRoom{button->text(), metrics.horizontalAdvance(button->text()),
                        contents.width()};
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return TextRoom{label->text(), metrics.horizontalAdvance(label->text()),
                        label->contentsRect().width()};
    }
    return std::nullopt;
}

class RealWindows : public ::testing::Test {
  protected:
    WorkingFolder folder_{"tonvaro-real"};  // first: the files below are written into it
    RealWindows() {
        TitleList list;
        list.Options = {-65535, -65535, 5, 0, 50, VolumeMode::relativeToStandard};
        for (const auto& [name, titel] :
             {std::pair{"Die \xC4rzte", "Schrei nach Liebe"}, {"Queen", "Bohemian Rhapsody"}}) {
            Artist& artist = list.AddArtist();
            artist.Name = name;
            Title& title = list.AddTitle(artist);
            title.Titel = titel;
            title.Path = std::string(titel) + ".mp3";
            title.ID = "v1";
            title.VideoSharingID = 1;
            std::ofstream(title.Path) << "audio";
            sound_.AddFile(title.Path, 239'000);
        }
        EXPECT_EQ(SaveTitleList(list, "liste.dat"), SaveResult::saved);
        ProgramData data;
        data.KnownLists = {{"Lieblingslieder", "liste.dat"}};
        data.Portals = {{"Portal", "https://video.example/watch?v=[ID]", 1}};
        EXPECT_EQ(WriteProgramData(data), SaveResult::saved);
    }

    QWidget* Shown(WindowId window) {
        QWidget* widget = gui_.WindowWidget(window);
        EXPECT_NE(widget, nullptr);
        EXPECT_TRUE(widget != nullptr && QTest::qWaitForWindowExposed(widget, 5000));
        return widget;
    }

    // Clicks the window's button with that text, then runs the main loop until the window has
    // closed.
    void PressToClose(WindowId window, const char* text) {
        QPushButton* button = nullptr;
        for (auto* candidate : gui_.WindowWidget(window)->findChildren<QPushButton*>()) {
            if (candidate->text() == QString::fromUtf8(text)) {
                button = candidate;
            }
        }
        ASSERT_NE(button, nullptr) << text;
        QTest::mouseClick(button, Qt::LeftButton);
        for (int pass = 0; pass < 50 && gui_.WindowWidget(window) != nullptr; ++pass) {
            app_.Pass();
        }
        ASSERT_EQ(gui_.WindowWidget(window), nullptr) << text;
    }

    // Every window, with a title playing, as the user brings them up; each dialog in each of its
    // modes, one at a time.
    void ForEachWindow(const std::function<void(const char* what, QWidget* window)>& look) {
        ASSERT_TRUE(app_.Start());
        look("chooser at start", Shown(app_.Windows().chooser.id));
        app_.LoadList(0);
        PressToClose(app_.Windows().chooser.id, "Abbrechen");
        app_.Player().TogglePause();
        look("main window", Shown(app_.Windows().mainWindow.id));
        app_.OpenManagement();
        look("management window", Shown(app_.Windows().management.id));
        app_.OpenTitlePicker();
        look("title picker", Shown(app_.Windows().titlePicker.id));
        app_.OpenOverview();
        look("overview", Shown(app_.Windows().overview.id));
        app_.OpenChooser();
        look("chooser with the loaded list", Shown(app_.Windows().chooser.id));

        Artist& artist = *app_.List().Artists().front();
        app_.OpenTitleDialog(artist, nullptr);
        look("new title", Shown(app_.Windows().titleDialog.id));
        PressToClose(app_.Windows().titleDialog.id, "Abbrechen");
        app_.OpenTitleDialog(artist, artist.FirstTitle());
        look("title changed", Shown(app_.Windows().titleDialog.id));
        PressToClose(app_.Windows().titleDialog.id, "Abbrechen");
        app_.OpenArtistDialog(nullptr);
        look("new artist", Shown(app_.Windows().artistDialog.id));
        PressToClose(app_.Windows().artistDialog.id, "Abbrechen");
        app_.OpenArtistDialog(&artist);
        look("artist renamed", Shown(app_.Windows().artistDialog.id));
        PressToClose(app_.Windows().artistDialog.id, "Abbrechen");
        app_.AskToDelete({0, 0}, Utf8ToWindows1252("Titel löschen"),
                         "Soll der Titel 'Schrei nach Liebe' wirklich vom Interpreten 'Die "
                         "\xC4rzte' gel\xF6scht werden?");
        look("confirmation", Shown(app_.Windows().confirmation.id));
        PressToClose(app_.Windows().confirmation.id, "Nein");
    }

    FakeSound sound_;
    qt::QtGui gui_;
    // The first draw takes the first candidate.
    Application app_{gui_, sound_.Table(), [](std::uint32_t) { return 0u; }};
};

TEST_F(RealWindows, AReaderFindsEveryControlNamedBySomethingOtherThanASymbol) {
    ForEachWindow([](const char* what, QWidget* window) {
        SCOPED_TRACE(what);
        const auto controls = ReaderControls(window);
        EXPECT_FALSE(controls.empty());
        for (const auto& [widget, name] : controls) {
            EXPECT_FALSE(kSymbols.contains(name))
                << widget->metaObject()->className() << " named \"" << name << "\"";
        }
    });
}

TEST_F(RealWindows, TheMainWindowReadsOutWhatEachControlDoes) {
    ASSERT_TRUE(app_.Start());
    app_.LoadList(0);
    const WindowEntry<MainWindow> main = app_.Windows().mainWindow;
    QWidget* window = Shown(main.id);
    const auto nameOf = [&](ControlId control) {
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(gui_.WidgetOf(control));
        return accessible != nullptr ? ReaderName(*accessible) : std::string("(none)");
    };
    const auto roleOf = [&](ControlId control) {
        return QAccessible::queryAccessibleInterface(gui_.WidgetOf(control))->role();
    };
    EXPECT_EQ(nameOf(main.controls.playPauseButton), "Abspielen");
    app_.Player().TogglePause();
    const struct {
        ControlId control;
        QAccessible::Role role;
        std::string name;
    } controls[] = {
        {main.controls.playPauseButton, QAccessible::Button, "Pause"},
        {main.controls.videoButton, QAccessible::Button,
         Utf8ToWindows1252("Video im Browser öffnen")},
        {main.controls.positionBar, QAccessible::Slider, "Position im Titel"},
        {main.controls.volumeSpin, QAccessible::SpinBox, Utf8ToWindows1252("Lautstärke")},
        {main.controls.titleLabel, QAccessible::StaticText, "Schrei nach Liebe"},
        {main.controls.pickButton, QAccessible::Button, "Auswahl"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roleOf(c.control), c.role);
        EXPECT_EQ(nameOf(c.control), c.name);
    }
    // Each control of the window is one the reader finds.
    EXPECT_EQ(ReaderControls(window).size(), 12u);
    app_.Player().TogglePause();
    EXPECT_EQ(nameOf(main.controls.playPauseButton), "Abspielen");
}

void ExpectTextsFit(QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const std::optional<TextRoom> room = RoomOf(widget);
        if (room && widget->isVisible()) {
            EXPECT_LE(room->width, room->room) << "\"" << room->text.toStdString() << "\" in a "
                                               << widget->metaObject()->className();
        }
    }
}

TEST_F(RealWindows, EveryTextFitsTheControlItStandsIn) {
    ForEachWindow([](const char* what, QWidget* window) {
        SCOPED_TRACE(what);
        ExpectTextsFit(window);
    });
}

// The notices that the main window's two large lines show instead of names are shown whole.
TEST_F(RealWindows, TheMainWindowsNoticesAreShownWhole) {
    ASSERT_TRUE(app_.Start());
    app_.LoadList(0);
    QWidget* window = Shown(app_.Windows().mainWindow.id);
    {
        SCOPED_TRACE("a list loaded");
        ExpectTextsFit(window);
    }
    // No title is drawn after the one that starts, so moving on finds nothing to play.
    app_.List().Options.MaxPos = -1;
    app_.Player().TogglePause();
    app_.Player().SkipTitle();
    ASSERT_EQ(gui_.GetText(app_.Windows().mainWindow.controls.titleLabel),
              "Kein Titel eingegeben oder zu hohe 'max. Pos.'?");
    {
        SCOPED_TRACE("nothing to play");
        ExpectTextsFit(window);
    }
    // A name that starts afterwards is shown in the large font again.
    app_.List().Options.MaxPos = 5;
    app_.Player().DrawNextTitle();
    app_.Player().SkipTitle();
    const QWidget* title = gui_.WidgetOf(app_.Windows().mainWindow.controls.titleLabel);
    EXPECT_EQ(title->font().pixelSize(), 16);
    EXPECT_TRUE(title->font().bold());
}

}  // namespace
}  // namespace tonvaro
