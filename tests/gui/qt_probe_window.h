#pragma once

// The probe window and the event drain that the QtGui suites share.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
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

// Enters, moves and drops at the point of receiver; true when the drag was taken.
inline bool DragFiles(QWidget* receiver, QPoint point, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(receiver, &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(receiver, &drop);
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

// A local file's address, from its file-system bytes.
inline QUrl FileUrl(const std::string& bytes) {
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(bytes)));
}

}  // namespace tonvaro
