#include "ui/title_picker.h"

#include "ui/application.h"

namespace tonvaro {

void TitlePicker::Open() {}

void TitlePicker::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
    }
}

}  // namespace tonvaro
