#pragma once

#include <QApplication>

#include <memory>

namespace tonvaro::qt {

// Creates the application object QtGui needs. The program places its windows and remembers the
// main window's position, which Wayland compositors refuse: unless QT_QPA_PLATFORM chooses, X11
// is preferred (XWayland on a Wayland desktop), with Wayland as the fallback. argc must outlive
// the application (Qt keeps a reference to it).
[[nodiscard]] std::unique_ptr<QApplication> CreateQtApplication(int& argc, char** argv);

}  // namespace tonvaro::qt
