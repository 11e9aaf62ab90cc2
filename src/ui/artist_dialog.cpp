#include "ui/artist_dialog.h"

#include "ui/application.h"

namespace tonvaro {

void ArtistDialog::Open(const std::string& /*name*/) {}

void ArtistDialog::Handle(const Event& event) {
    if (event.kind == EventKind::closeRequest) {
        Close();
    }
}

}  // namespace tonvaro
