#include "ui/main_window.h"

#include <algorithm>
#include <string>

#include "core/text_encoding.h"
#include "gui/screen_placement.h"
#include "ui/text_fitting.h"
#include "ui/video_portal.h"

namespace tonvaro {
namespace {

// Either stored coordinate having this value is enough for Open to leave the placement to the
// platform.
constexpr std::int32_t kNoWindowPosition = -65535;
const FontSpec kLargeFont{"Arial", 12, true};
// A notice too wide for the large font is shown a little smaller, so that it is read whole.
const FontSpec kNoticeFont{"Arial", 10, true};

// The window's texts, written as UTF-8 and held as the program's Windows-1252 from the start.
const std::string kWindowTitlePrefix = "Tonvaro Zufallsspieler  -";  // version and "-" follow
const std::string kNoNextTitle = Utf8ToWindows1252("nächster Titel: - keine Auswahl -");
const std::string kNextTitlePrefix = Utf8ToWindows1252("nächster Titel: ");
// The next title goes on where the program last stopped in it.
const std::string kResumePrefix = "weiter: ";
const std::string kListLoaded = Utf8ToWindows1252("Drücke '>', um den nächsten Titel abzuspielen.");
const std::string kNothingToPlay =
    Utf8ToWindows1252("Es steht kein Titel zur Auswahl. Mögliche Ursachen:");
const std::string kNothingToPlayCause = "Kein Titel eingegeben oder zu hohe 'max. Pos.'?";
const std::string kNoTitlePlayable =
    Utf8ToWindows1252("Kein Titel der Liste lässt sich abspielen.");
const std::string kNoTitlePlayableHint = "Fehlen die Dateien? '>' versucht es erneut.";
const std::string kVolumeToolTip =
    Utf8ToWindows1252("ändert die Lautstärke des aktuellen Titels relativ zur normalen Lautstärke");
// The tooltips of the buttons name their keys.
const std::string kPauseToolTip = "pausiert aktuellen Titel (Strg+Leertaste)";
const std::string kResumeToolTip = "setzt aktuellen Titel fort (Strg+Leertaste)";
const std::string kPick = "Auswahl";
const std::string kPickToolTip =
    Utf8ToWindows1252("manuelle Auswahl eines nächsten Titels (Strg+F)");
const std::string kRandom = "Zufallstitel";
const std::string kRandomToolTip =
    Utf8ToWindows1252("automatische Auswahl eines nächsten Titels (Strg+R)");
const std::string kSkip = "Wechseln";
const std::string kSkipToolTip = Utf8ToWindows1252(
    "startet den nächsten Titel, ohne auf das Ende des laufenden Titels zu warten (Strg+Rechts)");
const std::string kManage = "Verwalten";
const std::string kManageToolTip =
    Utf8ToWindows1252("Verwalten der aktuellen Playlist oder Öffnen einer anderen");
const std::string kVideoToolTip = Utf8ToWindows1252("Originalvideo im Browser öffnen");
// Names for screen readers, where a control shows a symbol or nothing that says what it is.
const std::string kPlayName = "Abspielen";
const std::string kPauseName = "Pause";
const std::string kVideoName = Utf8ToWindows1252("Video im Browser öffnen");
const std::string kPositionName = "Position im Titel";
const std::string kVolumeName = Utf8ToWindows1252("Lautstärke");

constexpr KeyShortcut kKeys[] = {
    KeyShortcut::controlSpace,  KeyShortcut::controlRight, KeyShortcut::controlLeft,
    KeyShortcut::controlR,      KeyShortcut::controlF,     KeyShortcut::mediaPlayPause,
    KeyShortcut::mediaPlay,     KeyShortcut::mediaPause,   KeyShortcut::mediaNext,
    KeyShortcut::mediaPrevious,
};

}  // namespace

void MainWindow::Open() {
    const ListOptions& options = list_.Options;
    WindowSpec layout;
    layout.title = kWindowTitlePrefix + std::string(kFormatVersion) + "-";
    layout.clientWidth = 360;
    layout.clientHeight = 125;
    layout.frame = WindowFrame::closeAndMinimise;
    if (options.WindowX == kNoWindowPosition || options.WindowY == kNoWindowPosition) {
        layout.placement = WindowPlacement::defaultPosition;
    } else {
        // A place stored on another screen, at another scale or by another window system may
        // lie off the screens there are now.
        layout.placement = WindowPlacement::at;
        layout.position = KeepOnScreen({options.WindowX, options.WindowY}, layout.clientWidth,
                                       layout.clientHeight, Gui().ScreenAreas());
    }
    Create(layout);

    controls_.artistLabel = Label({0, 4, 360, 22}, "", TextAlign::centred);
    controls_.titleLabel = Label({0, 25, 360, 22}, "", TextAlign::centred);
    controls_.timeLabel = Label({10, 50, 68, 20}, "00:00 (00:00)");
    controls_.positionBar = Gui().CreateTrackBar(window_, {78, 50, 230, 20}, 0, 200);
    Gui().SetAccessibleName(controls_.positionBar, kPositionName);
    const int volume = options.VolumeMode == VolumeMode::oneForAll ? options.GlobalVolume : 0;
    controls_.volumeSpin = Gui().CreateSpinBox(window_, {308, 50, 40, 20}, 0, 100, volume);
    Gui().SetToolTip(controls_.volumeSpin, kVolumeToolTip);
    Gui().SetAccessibleName(controls_.volumeSpin, kVolumeName);
    controls_.nextTitleLabel = Label({10, 72, 340, 18}, kNoNextTitle);
    controls_.playPauseButton = Button({10, 90, 20, 25}, ">", kResumeToolTip);
    Gui().SetAccessibleName(controls_.playPauseButton, kPlayName);
    controls_.pickButton = Button({35, 90, 65, 25}, kPick, kPickToolTip);
    controls_.randomButton = Button({105, 90, 70, 25}, kRandom, kRandomToolTip);
    controls_.skipButton = Button({180, 90, 70, 25}, kSkip, kSkipToolTip);
    controls_.manageButton = Button({255, 90, 70, 25}, kManage, kManageToolTip);
    controls_.videoButton = Button({330, 90, 20, 25}, "->", kVideoToolTip);
    Gui().SetAccessibleName(controls_.videoButton, kVideoName);
    Gui().SetEnabled(controls_.videoButton, false);
    // Ctrl+Left is "Previous", as the desktop's media key has it; the media keys act here too
    // when no desktop service takes them.
    for (const KeyShortcut key : kKeys) {
        Gui().AddKeyShortcut(window_, key);
    }
    Gui().SetFocus(controls_.playPauseButton);
    Gui().SetFont(controls_.artistLabel, kLargeFont);
    Gui().SetFont(controls_.titleLabel, kLargeFont);
    StoreWindowPosition();
}

void MainWindow::Show() {
    Gui().ShowWindow(window_);
    // A window at the platform's default place has its real position only once it is shown.
    StoreWindowPosition();
}

void MainWindow::StoreWindowPosition() {
    // Where the window system keeps the place to itself, the stored one stays for the next start.
    if (!Gui().KnowsWindowPositions()) {
        return;
    }
    const Point position = Gui().WindowPosition(window_);
    list_.Options.WindowX = position.x;
    list_.Options.WindowY = position.y;
}

void MainWindow::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        program_.EndWithSaving();
        return;
    }
    if (event.kind == EventKind::windowMoved) {
        StoreWindowPosition();
        return;
    }
    if (event.kind == EventKind::keyShortcut) {
        KeyPressed(event.shortcut);
        return;
    }
    if (event.kind != EventKind::control) {
        return;
    }
    const ControlId control = event.control;
    if (control == controls_.positionBar) {
        if (event.type == ControlEventType::released) {
            player_.EndSeek();
        } else {
            player_.SeekTo(Gui().GetValue(controls_.positionBar));
        }
    } else if (control == controls_.volumeSpin) {
        player_.SetTitleVolume(Gui().GetValue(controls_.volumeSpin));
    } else if (control == controls_.playPauseButton) {
        player_.TogglePause();
    } else if (control == controls_.pickButton) {
        program_.OpenTitlePicker();
    } else if (control == controls_.randomButton) {
        player_.DrawNextTitle();
    } else if (control == controls_.skipButton) {
        player_.SkipTitle();
    } else if (control == controls_.manageButton) {
        program_.OpenManagement();
    } else if (control == controls_.videoButton) {
        if (const Title* title = view_.CurrentTitle()) {
            OpenVideoPage(Gui(), data_, *title);
        }
    }
}

void MainWindow::KeyPressed(KeyShortcut key) {
    switch (key) {
        case KeyShortcut::controlSpace:
        case KeyShortcut::mediaPlayPause:
            player_.TogglePause();
            break;
        case KeyShortcut::mediaPlay:
            if (!view_.PlayRequested()) {
                player_.TogglePause();
            }
            break;
        case KeyShortcut::mediaPause:
            if (view_.PlayRequested()) {
                player_.TogglePause();
            }
            break;
        case KeyShortcut::controlRight:
        case KeyShortcut::mediaNext:
            player_.SkipTitle();
            break;
        case KeyShortcut::controlLeft:
        case KeyShortcut::mediaPrevious:
            player_.Previous();
            break;
        case KeyShortcut::controlR:
            player_.DrawNextTitle();
            break;
        case KeyShortcut::controlF:
            program_.OpenTitlePicker();
            break;
        default:
            break;
    }
}

void MainWindow::OnPlayerEvent(PlayerEvent event) {
    if (!IsOpen()) {
        return;
    }
    const PlayerView& view = view_;
    switch (event) {
        case PlayerEvent::listLoaded:
            // Nothing of the previous list's title stays: its time, its bar, its volume, its
            // video, and a tooltip that says "pausiert" on ">".
            ShowPlayPause();
            ShowNotice(controls_.artistLabel, kListLoaded);
            ShowNotice(controls_.titleLabel, "");
            ShowTime();
            Gui().SetRange(controls_.positionBar, 0, std::max(0, view.PlayableSeconds()));
            Gui().SetValue(controls_.positionBar, view.ProgressSeconds());
            Gui().SetValue(controls_.volumeSpin, view.VolumePercent());
            Gui().SetEnabled(controls_.videoButton, false);
            break;
        case PlayerEvent::titleStarted: {
            const Title& title = *view.CurrentTitle();
            ShowName(controls_.artistLabel, view.CurrentArtist()->Name, "");
            ShowName(controls_.titleLabel, title.Titel, "");
            Gui().SetEnabled(controls_.videoButton, !title.ID.empty() && title.VideoSharingID != 0);
            break;
        }
        case PlayerEvent::nothingToPlay:
            ShowNotice(controls_.artistLabel, kNothingToPlay);
            ShowNotice(controls_.titleLabel, kNothingToPlayCause);
            // The current title stays, and its video with it, unless it was removed.
            if (view.CurrentTitle() == nullptr) {
                Gui().SetEnabled(controls_.videoButton, false);
            }
            break;
        case PlayerEvent::noTitlePlayable:
            Gui().SetText(controls_.artistLabel, kNoTitlePlayable);
            Gui().SetText(controls_.titleLabel, kNoTitlePlayableHint);
            break;
        case PlayerEvent::nextTitleChanged:
            ShowNextTitle();
            break;
        case PlayerEvent::titleEdited:
            ShowName(controls_.titleLabel, view.CurrentTitle()->Titel, "...");
            break;
        case PlayerEvent::lengthChanged:
            // An offset beyond the end leaves nothing to play, and a bar of no length.
            Gui().SetRange(controls_.positionBar, 0, std::max(0, view.PlayableSeconds()));
            break;
        case PlayerEvent::timeChanged:
            ShowTime();
            break;
        case PlayerEvent::progressChanged:
            Gui().SetValue(controls_.positionBar, view.ProgressSeconds());
            break;
        case PlayerEvent::volumeChanged:
            Gui().SetValue(controls_.volumeSpin, view.VolumePercent());
            break;
        case PlayerEvent::pausedChanged:
        case PlayerEvent::playRequestChanged:
            ShowPlayPause();
            break;
        case PlayerEvent::titleEnded:
        case PlayerEvent::positionsChanged:
        case PlayerEvent::globalVolumeChanged:
            break;
    }
}

// Names are cut to the line in the large font, with the whole name as tooltip.
void MainWindow::ShowName(ControlId line, std::string_view name, std::string_view suffix) {
    Gui().SetFont(line, kLargeFont);
    FitTextToControl(Gui(), line, name, suffix);
}

// Notices are shown whole, and leave the tooltip of the name shown before.
void MainWindow::ShowNotice(ControlId line, std::string_view text) {
    Gui().SetFont(line, kLargeFont);
    if (Gui().TextWidth(line, text) > Gui().Geometry(line).width) {
        Gui().SetFont(line, kNoticeFont);
    }
    Gui().SetText(line, text);
}

void MainWindow::ShowTime() {
    Gui().SetText(controls_.timeLabel, TimeText(view_.ElapsedSeconds()) + " (" +
                                           TimeText(view_.PlayableSeconds()) + ")");
}

// The button says what a click does: "||" pauses what plays or is about to, ">" plays.
void MainWindow::ShowPlayPause() {
    const bool playing = view_.PlayRequested();
    Gui().SetText(controls_.playPauseButton, playing ? "||" : ">");
    Gui().SetToolTip(controls_.playPauseButton, playing ? kPauseToolTip : kResumeToolTip);
    Gui().SetAccessibleName(controls_.playPauseButton, playing ? kPauseName : kPlayName);
}

void MainWindow::ShowNextTitle() {
    if (!IsOpen()) {
        return;
    }
    const Artist* artist = view_.NextArtist();
    const Title* title = view_.NextTitle();
    if (artist == nullptr || title == nullptr) {
        Gui().SetText(controls_.nextTitleLabel, kNoNextTitle);  // the old tooltip stays
        return;
    }
    if (const int resumeMs = view_.ResumeMs(); resumeMs >= 0) {
        FitTextToControl(Gui(), controls_.nextTitleLabel,
                         kResumePrefix + artist->Name + " - " + title->Titel + " (" +
                             TimeText(resumeMs / 1000) + ")",
                         "...");
        return;
    }
    FitTextToControl(Gui(), controls_.nextTitleLabel,
                     kNextTitlePrefix + artist->Name + " - " + title->Titel, "...");
}

// Writes the name of the artist it is given without comparing it with the current one, so the
// caller must pass the artist whose title is shown. Does nothing while the window is closed.
void MainWindow::ShowArtistName(const Artist& artist) {
    if (IsOpen()) {
        ShowName(controls_.artistLabel, artist.Name, "...");
    }
}

}  // namespace tonvaro
