// QtGui's progress requester, for long work that runs on the GUI thread.

#include "gui/qt/qt_gui.h"

#include "gui/qt/qt_text.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <cstdint>

namespace tonvaro::qt {
namespace {

// A progress requester that updates more often than this only costs time.
constexpr std::int64_t kProgressUpdateMs = 30;
// Short work shows no requester.
constexpr int kProgressDelayMs = 500;

}  // namespace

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
        if (busy || std::min(done, progress_->maximum()) == progress_->value()) {
            // A busy bar has no value that could tell the dialog when to appear, and for the
            // value it shows already (one long step: a file still being read) setValue returns
            // at once: it appears after the same delay, and handles the pending events
            // (painting, the cancel button) as setValue does for a shown, modal dialog.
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
