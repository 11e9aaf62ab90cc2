#include "ui/title_dialog.h"

#include "ui/application.h"

namespace tonvaro {

void TitleDialog::Open(Title* /*title*/) {}

void TitleDialog::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
    }
}

}  // namespace tonvaro
