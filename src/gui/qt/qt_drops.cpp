// QtGui's file drops: which windows take them, and the paths a drop carries.

#include "gui/qt/qt_gui.h"

#include "gui/qt/qt_text.h"
#include "gui/qt/qt_widgets.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace tonvaro::qt {
namespace {

// The local files and folders a drag carries, as file-system bytes.
std::vector<std::string> LocalPaths(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (mime == nullptr || !mime->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
        }
    }
    return paths;
}

}  // namespace

void QtGui::AcceptFileDrops(WindowId window, bool accept) {
    if (WindowRecord* record = FindWindow(window)) {
        record->acceptsFileDrops = accept;
        // Qt offers a drag to the widget under the cursor or its nearest ancestor that accepts
        // drops; with the window accepting, every place of it gets the drag, and the filter
        // takes it before a control's own drop handling (an edit field would insert the URL).
        record->widget->setAcceptDrops(accept);
    }
}

ControlId QtGui::ControlOfWidget(const QWidget* widget) const {
    // Controls are made of several widgets (a spin box's edit, a list view's viewport).
    for (; widget != nullptr && !widget->isWindow(); widget = widget->parentWidget()) {
        for (const auto& [id, control] : controls_) {
            if (control.widget == widget) {
                return id;
            }
        }
    }
    return 0;
}

bool QtGui::TakeFileDrop(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) ||
        !receiver->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(receiver);
    const WindowId window = WindowOfWidget(widget);
    const WindowRecord* record = FindWindow(window);
    if (record == nullptr || !record->acceptsFileDrops) {
        return false;
    }
    auto* drag = static_cast<QDropEvent*>(event);  // QDragEnterEvent and QDragMoveEvent are ones
    std::vector<std::string> paths = LocalPaths(drag->mimeData());
    if (paths.empty()) {
        drag->ignore();
        return true;
    }
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (type == QEvent::Drop) {
        // The receiver is the accepting ancestor when the control under the point takes no drops.
        const QWidget* under = widget->childAt(drag->position().toPoint());
        const ControlId control = ControlOfWidget(under != nullptr ? under : widget);
        queuedDrops_.push_back(std::move(paths));
        Post({EventKind::filesDropped, window, control, ControlEventType::none});
    }
    return true;
}

}  // namespace tonvaro::qt
