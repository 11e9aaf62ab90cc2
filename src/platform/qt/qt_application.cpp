#include "platform/qt/qt_application.h"

#include <QByteArray>
#include <QtGlobal>

namespace tonvaro::qt {

std::unique_ptr<QApplication> CreateQtApplication(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
    }
    auto application = std::make_unique<QApplication>(argc, argv);
    // The fixed pixel layouts are drawn for one style, not for whatever the desktop theme sets.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setQuitOnLastWindowClosed(false);
    return application;
}

}  // namespace tonvaro::qt
