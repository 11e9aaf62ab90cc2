#include "ui/main_window.h"

#include <algorithm>
#include <string>

#include "playback/player.h"
#include "ui/application.h"
#include "ui/text_fitting.h"
#include "ui/video_portal.h"

namespace tonvaro {
namespace {

constexpr std::int32_t kNoWindowPosition = -65535;
constexpr const char* kWindowTitle = "Tonvaro Zufallsspieler  -RC 1-";
const FontSpec kLargeFont{"Arial", 12, true};

constexpr const char* kNoNextTitle =
    "n\xE4"
    "chster Titel: - keine Auswahl -";
constexpr const char* kNextTitlePrefix =
    "n\xE4"
    "chster Titel: ";
constexpr const char* kPauseToolTip = "pausiert aktuellen Titel";
constexpr const char* kResumeToolTip = "setzt aktuellen Titel fort";

}  // namespace

void MainWindow::Open() {
    ListOptions& options = app_.list().Options;
    WindowSpec layout;
    layout.title = kWindowTitle;
    layout.clientWidth = 360;
    layout.clientHeight = 125;
    layout.frame = WindowFrame::closeAndMinimise;
    if (options.WindowX == kNoWindowPosition || options.WindowY == kNoWindowPosition) {
        layout.placement = WindowPlacement::defaultPosition;
    } else {
        layout.placement = WindowPlacement::at;
        layout.position = {options.WindowX, options.WindowY};
    }
    Create(layout);

    artistLabel_ = Label({0, 4, 360, 22}, "", TextAlign::centred);
    titleLabel_ = Label({0, 25, 360, 22}, "", TextAlign::centred);
    timeLabel_ = Label({10, 50, 68, 20}, "00:00 (00:00)");
    positionBar_ = gui().CreateTrackBar(window_, {78, 50, 230, 20}, 0, 200);
    const int volume = options.VolumeMode == 2 ? options.GlobalVolume : 0;
    volumeSpin_ = gui().CreateSpinBox(window_, {308, 50, 40, 20}, 0, 100, volume);
    gui().SetToolTip(volumeSpin_,
                     "\xE4ndert die Lautst\xE4rke des aktuellen Titels relativ zur "
                     "normalen Lautst\xE4rke");
    nextTitleLabel_ = Label({10, 72, 340, 18}, kNoNextTitle);
    playPauseButton_ = Button({10, 90, 20, 25}, ">", kResumeToolTip);
    pickButton_ = Button({35, 90, 65, 25}, "Auswahl",
                         "manuelle Auswahl eines n\xE4"
                         "chsten Titels");
    randomButton_ = Button({105, 90, 70, 25}, "Zufallstitel",
                           "automatische Auswahl eines n\xE4"
                           "chsten Titels");
    skipButton_ = Button({180, 90, 70, 25}, "Wechseln",
                         "startet den n\xE4"
                         "chsten Titel ohne auf das Ende des laufenden Titels zu warten");
    manageButton_ = Button({255, 90, 70, 25}, "Verwalten",
                           "verwalten der aktuellen Playlist oder \xF6"
                           "ffnen einer anderen");
    videoButton_ = Button({330, 90, 20, 25}, "->",
                          "original Video im Browser \xF6"
                          "ffnen");
    gui().SetEnabled(videoButton_, false);
    gui().SetFont(artistLabel_, kLargeFont);
    gui().SetFont(titleLabel_, kLargeFont);
    StoreWindowPosition();
}

void MainWindow::Show() {
    gui().ShowWindow(window_);
    // A window at the platform's default place has its real position only once it is shown.
    StoreWindowPosition();
}

void MainWindow::StoreWindowPosition() {
    const Point position = gui().WindowPosition(window_);
    app_.list().Options.WindowX = position.x;
    app_.list().Options.WindowY = position.y;
}

void MainWindow::Moved() {
    StoreWindowPosition();
}

void MainWindow::Handle(const Event& event) {
    if (event.kind != EventKind::control) {
        return;
    }
    Player& player = app_.player();
    const ControlId control = event.control;
    if (control == positionBar_) {
        player.SeekTo(gui().GetValue(positionBar_));
    } else if (control == volumeSpin_) {
        player.SetTitleVolume(gui().GetValue(volumeSpin_));
    } else if (control == playPauseButton_) {
        player.TogglePause();
    } else if (control == pickButton_) {
        if (app_.titlePicker.IsOpen()) {
            BringForward(gui(), app_.titlePicker.Id());
        } else {
            app_.titlePicker.Open();
        }
    } else if (control == randomButton_) {
        player.DrawNextTitle();
    } else if (control == skipButton_) {
        player.SkipTitle();
    } else if (control == manageButton_) {
        if (app_.management.IsOpen()) {
            BringForward(gui(), app_.management.Id());
        } else {
            app_.management.Open();
        }
    } else if (control == videoButton_) {
        if (const Title* title = app_.list().currentTitle()) {
            OpenVideoPage(gui(), app_.data(), *title);
        }
    }
}

void MainWindow::OnPlayerEvent(PlayerEvent event) {
    if (!IsOpen()) {
        return;
    }
    const PlayerView& view = app_.player();
    switch (event) {
        case PlayerEvent::listLoaded:
            gui().SetText(playPauseButton_, ">");  // the tooltip stays as it was
            gui().SetText(artistLabel_,
                          "Dr\xFC"
                          "cke '>' um den n\xE4"
                          "chsten Titel ab zu spielen.");
            gui().SetText(titleLabel_, "");
            break;
        case PlayerEvent::titleStarted: {
            const Title& title = *view.CurrentTitle();
            FitTextToControl(gui(), artistLabel_, view.CurrentArtist()->Name, "");
            FitTextToControl(gui(), titleLabel_, title.Titel, "");
            gui().SetEnabled(videoButton_, !title.ID.empty() && title.VideoSharingID != 0);
            break;
        }
        case PlayerEvent::nothingToPlay:
            gui().SetText(artistLabel_, "Es steht kein Titel zur Auswahl. M\xF6gliche Ursachen:");
            gui().SetText(titleLabel_, "Kein Titel eingegeben oder zu hohe 'max. Pos.'?");
            break;
        case PlayerEvent::noTitlePlayable:
            gui().SetText(artistLabel_, "Kein Titel der Liste l\xE4sst sich abspielen.");
            gui().SetText(titleLabel_, "Fehlen die Dateien? '>' versucht es erneut.");
            break;
        case PlayerEvent::nextTitleChanged:
            ShowNextTitle();
            break;
        case PlayerEvent::titleEdited:
            FitTextToControl(gui(), titleLabel_, view.CurrentTitle()->Titel, "...");
            break;
        case PlayerEvent::lengthChanged:
            // An offset beyond the end leaves nothing to play, and a bar of no length.
            gui().SetRange(positionBar_, 0, std::max(0, view.PlayableSeconds()));
            break;
        case PlayerEvent::timeChanged:
            gui().SetText(timeLabel_, TimeText(view.ElapsedSeconds()) + " (" +
                                          TimeText(view.PlayableSeconds()) + ")");
            break;
        case PlayerEvent::progressChanged:
            gui().SetValue(positionBar_, view.ProgressSeconds());
            break;
        case PlayerEvent::volumeChanged:
            gui().SetValue(volumeSpin_, view.VolumePercent());
            break;
        case PlayerEvent::pausedChanged:
            gui().SetText(playPauseButton_, view.PlayRequested() ? "||" : ">");
            gui().SetToolTip(playPauseButton_,
                             view.PlayRequested() ? kPauseToolTip : kResumeToolTip);
            break;
        case PlayerEvent::playRequestChanged:
            gui().SetText(playPauseButton_, view.PlayRequested() ? "||" : ">");
            break;
        case PlayerEvent::titleEnded:
        case PlayerEvent::positionsChanged:
        case PlayerEvent::globalVolumeChanged:
            break;
    }
}

void MainWindow::ShowNextTitle() {
    if (!IsOpen()) {
        return;
    }
    const PlayerView& view = app_.player();
    const Artist* artist = view.NextArtist();
    const Title* title = view.NextTitle();
    if (artist == nullptr || title == nullptr) {
        gui().SetText(nextTitleLabel_, kNoNextTitle);  // the old tooltip stays
        return;
    }
    FitTextToControl(gui(), nextTitleLabel_,
                     std::string(kNextTitlePrefix) + artist->Name + " - " + title->Titel, "...");
}

void MainWindow::ShowArtistName(const Artist& artist) {
    if (IsOpen()) {
        FitTextToControl(gui(), artistLabel_, artist.Name, "...");
    }
}

}  // namespace tonvaro
