#include "ui/management_window.h"

#include "ui/application.h"

namespace tonvaro {

void ManagementWindow::Open() {}

void ManagementWindow::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        SaveAndClose();
    }
}

void ManagementWindow::SaveAndClose() {
    app_.SaveTitleList();
    Close();
}

void ManagementWindow::RefreshTitles() {}

void ManagementWindow::ShowGlobalVolume(int /*value*/) {}

void ManagementWindow::RestoreRememberedRow() {}

void ManagementWindow::DeleteMarkedEntry() {}

}  // namespace tonvaro
