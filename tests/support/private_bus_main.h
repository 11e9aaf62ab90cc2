#pragma once

// The main of a Qt test program that speaks D-Bus, for targets that link the Qt layer.

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdio>

#include "gui/qt/qt_application.h"
#include "support/private_bus.h"

namespace tonvaro::testing {

// Qt's offscreen platform unless one is set (a run by hand must not open windows on the
// desktop), then a private session bus, made before the application so that its session bus,
// the tools' and any started program's is this one and never the user's. onBus sees the bus
// before the tests run.
template <typename OnBus>
int RunTestsOnPrivateBus(int argc, char** argv, OnBus onBus) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    PrivateSessionBus bus;
    if (bus.Address().empty()) {
        std::fprintf(stderr, "dbus-daemon could not be started\n");
        return 1;
    }
    onBus(bus);
    ::testing::InitGoogleTest(&argc, argv);
    const auto application = qt::CreateQtApplication(argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace tonvaro::testing
