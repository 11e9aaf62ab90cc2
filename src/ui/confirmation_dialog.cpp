#include "ui/confirmation_dialog.h"

#include "ui/application.h"

namespace tonvaro {

void ConfirmationDialog::Ask(const std::string& /*caption*/, const std::string& /*question*/) {}

void ConfirmationDialog::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
    }
}

}  // namespace tonvaro
