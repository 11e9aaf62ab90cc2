// The main of the Qt test programs: one application object that outlives every QtGui they create.

#include "gui/qt/qt_application.h"

#include <gtest/gtest.h>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns about every raise(); the warning says nothing about our code.
void DropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.startsWith(QStringLiteral("This plugin does not support")) &&
        previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // CMake sets the offscreen platform on every test; a run by hand must not open windows on
    // the desktop either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    previousHandler = qInstallMessageHandler(DropPlatformNoise);
    testing::InitGoogleTest(&argc, argv);
    const auto application = tonvaro::qt::CreateQtApplication(argc, argv);
    return RUN_ALL_TESTS();
}
