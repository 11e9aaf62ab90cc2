#pragma once

// The probe window and the event drain that the QtGui suites share.

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "gui/qt/qt_gui.h"

namespace tonvaro {

// A shown, active window, so that focus and keyboard input work as on a desktop.
inline WindowId OpenProbeWindow(qt::QtGui& gui, int width = 300, int height = 200,
                                WindowFrame frame = WindowFrame::closeAndMinimise) {
    WindowSpec layout;
    layout.title = "Probe";
    layout.clientWidth = width;
    layout.clientHeight = height;
    layout.frame = frame;
    const WindowId window = gui.CreateWindow(layout);
    gui.ShowWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(gui.WindowWidget(window), 5000));
    return window;
}

// Every event that is queued now, in order.
inline std::vector<Event> DrainEvents(qt::QtGui& gui) {
    std::vector<Event> events;
    for (Event e = gui.WaitEvent(0); e.kind != EventKind::none; e = gui.WaitEvent(0)) {
        events.push_back(e);
    }
    return events;
}

}  // namespace tonvaro
