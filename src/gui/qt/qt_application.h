#pragma once

#include <QApplication>

#include <memory>

namespace tonvaro::qt {

// Creates the application object QtGui needs. The program places its windows and remembers the
// main window's position, which Wayland compositors refuse: unless QT_QPA_PLATFORM chooses, X11
// is preferred (XWayland on a Wayland desktop), with Wayland as the fallback. argc must outlive
// the application (Qt keeps a reference to it). Qt's own texts (the file dialog, a text field's
// context menu) are German where Qt's German translation is installed (see LoadQtTranslation).
[[nodiscard]] std::unique_ptr<QApplication> CreateQtApplication(int& argc, char** argv);

// Installs Qt's German translation of its own texts (qtbase_de.qm from Qt's translations
// folder) on the application, which owns it. False when the file is missing: Qt's texts then
// stay English, except the requesters' buttons, which QtGui names itself.
bool LoadQtTranslation(QApplication& application);

}  // namespace tonvaro::qt
