// QtGui's file drops and its progress requester.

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

// A progress requester that updates more often than this only costs time.
constexpr std::int64_t kProgressUpdateMs = 30;
// Short work shows no requester.
constexpr int kProgressDelayMs = 500;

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

void QtGui::BeginProgress(std::string_view title, std::string_view text, int total) {
    EndProgress();
    progress_ = new QProgressDialog(FromWindows1252(text), QStringLiteral("Abbrechen"), 0,
                                    std::max(total, 0), ActiveDialogParent());
    progress_->setWindowTitle(FromWindows1252(title));
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->setMinimumDuration(kProgressDelayMs);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    // Opening and closing it moves the keyboard focus; that is no user's action.
    progressOpen_ = true;
    ++programFocusChanges_;
    ++openRequesters_;
    progress_->setValue(0);
    progressUpdatedAt_ = progressBegunAt_ = TickCount();
}

void QtGui::ChangeProgress(std::string_view text, int total) {
    if (!progressOpen_ || progress_.isNull()) {
        return;
    }
    progress_->setLabelText(FromWindows1252(text));
    progress_->setMaximum(std::max(total, 0));
}

bool QtGui::StepProgress(int done) {
    // Gone while open: the window it opened over was closed.
    if (!progressOpen_ || progress_.isNull()) {
        return false;
    }
    const std::int64_t now = TickCount();
    const bool busy = progress_->maximum() == 0;
    if (now - progressUpdatedAt_ >= kProgressUpdateMs || (!busy && done >= progress_->maximum())) {
        progressUpdatedAt_ = now;
        if (busy) {
            // A busy bar has no value that could tell the dialog when to appear: it appears
            // after the same delay, and handles the pending events (painting, the cancel
            // button) as setValue does for a shown, modal dialog.
            if (!progress_->isVisible() && now - progressBegunAt_ >= kProgressDelayMs) {
                progress_->show();
            }
            if (progress_->isVisible()) {
                QCoreApplication::processEvents();
            }
        } else {
            // Shown and modal, the dialog lets Qt handle the pending events here (painting, the
            // cancel button); before it is shown that is not needed.
            progress_->setValue(std::min(done, progress_->maximum()));
        }
    }
    if (progress_.isNull()) {
        return false;
    }
    return progress_->wasCanceled();
}

void QtGui::EndProgress() {
    if (!progressOpen_) {
        return;
    }
    progressOpen_ = false;
    delete progress_.data();
    QCoreApplication::sendPostedEvents();
    --openRequesters_;
    --programFocusChanges_;
}

}  // namespace tonvaro::qt
