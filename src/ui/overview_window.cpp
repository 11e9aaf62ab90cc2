#include "ui/overview_window.h"

#include "ui/application.h"

namespace tonvaro {

void OverviewWindow::Open() {}

void OverviewWindow::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
    }
}

}  // namespace tonvaro
