#pragma once

#include <QApplication>

#include <memory>

namespace tonvaro::qt {

struct ApplicationOptions {
    // Set at once (SetWindowIcon); the program sets it once its first window is shown, since
    // decoding its seven sizes is nothing the first window waits for.
    bool iconNow = true;
    // Given: without DISPLAY and WAYLAND_DISPLAY (and no QT_QPA_PLATFORM) the result is null,
    // and where no platform plugin reaches a display, this is called and the process ends with
    // exit code 1, instead of Qt's abort. The plugins' warnings about a display they could not
    // reach are dropped while they try.
    void (*noDisplay)() = nullptr;
};

// Creates the application object QtGui needs. The program places its windows and remembers the
// main window's position, which Wayland compositors refuse: unless QT_QPA_PLATFORM chooses, X11
// is preferred (XWayland on a Wayland desktop), with Wayland as the fallback. argc must outlive
// the application (Qt keeps a reference to it). Qt's own texts (the file dialog, a text field's
// context menu) are German where Qt's German translation is installed (see LoadQtTranslation).
// The application font is the controls' font (QtGui::DefaultControlFont), so that one font
// lookup serves every widget.
[[nodiscard]] std::unique_ptr<QApplication> CreateQtApplication(
    int& argc, char** argv, const ApplicationOptions& options = {});

// The program's icon for every window, the requesters' too, and those shown already.
void SetWindowIcon();

// Hands the windows shown so far to the window system now, instead of at the next wait.
void SendPendingWindows();

// Installs Qt's German translation of its own texts (qtbase_de.qm from Qt's translations
// folder) on the application, which owns it. False when the file is missing: Qt's texts then
// stay English, except the requesters' buttons, which QtGui names itself.
bool LoadQtTranslation(QApplication& application);

}  // namespace tonvaro::qt
