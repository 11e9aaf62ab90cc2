#include "ui/text_fitting.h"

#include <string>

namespace tonvaro {

void FitTextToControl(Gui& gui, ControlId control, std::string_view text, std::string_view suffix,
                      bool editField) {
    const int available = gui.Geometry(control).width - (editField ? 10 : 0);
    if (gui.TextWidth(control, text) <= available) {
        gui.SetToolTip(control, "");
        gui.SetText(control, text);
        return;
    }
    gui.SetToolTip(control, text);
    // Measured on the whole string each time, so the cut lands on the last character that still
    // fits together with the suffix.
    std::string shown(text);
    do {
        shown.pop_back();
    } while (!shown.empty() && gui.TextWidth(control, shown + std::string(suffix)) > available);
    gui.SetText(control, shown + std::string(suffix));
}

void CompactPathToControl(Gui& gui, ControlId control, std::string_view path) {
    const std::string shown = gui.CompactPath(control, path);
    gui.SetText(control, shown);
    gui.SetToolTip(control, shown == path ? std::string_view() : path);
}

}  // namespace tonvaro
