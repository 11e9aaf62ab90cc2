#include "ui/text_fitting.h"

#include <string>

#include "gui/path_compaction.h"

namespace tonvaro {
namespace {

// A text at least as wide as its first kWidthProbeLength characters is too wide when those are.
bool FitsWhole(Gui& gui, ControlId control, std::string_view text, int available) {
    if (text.size() > kWidthProbeLength &&
        gui.TextWidth(control, text.substr(0, kWidthProbeLength)) > available) {
        return false;
    }
    return gui.TextWidth(control, text) <= available;
}

}  // namespace

void FitTextToControl(Gui& gui, ControlId control, std::string_view text, std::string_view suffix,
                      bool editField) {
    const int available = gui.Geometry(control).width - (editField ? 10 : 0);
    if (FitsWhole(gui, control, text, available)) {
        gui.SetToolTip(control, "");
        gui.SetText(control, text);
        return;
    }
    gui.SetToolTip(control, text);
    // The cut lands on the last character that still fits together with the suffix (at least
    // one removed, down to the empty text), found by halving instead of one by one, so that a
    // name of thousands of characters costs a handful of measurements.
    const auto fitsWithSuffix = [&](std::size_t i) {
        const std::size_t length = i + 1;
        return gui.TextWidth(control, std::string(text.substr(0, length)) + std::string(suffix)) <=
               available;
    };
    const std::optional<std::size_t> last =
        text.empty() ? std::nullopt : LastFitting(text.size() - 1, fitsWithSuffix);
    const std::size_t kept = last ? *last + 1 : 0;
    gui.SetText(control, std::string(text.substr(0, kept)) + std::string(suffix));
}

void CompactPathToControl(Gui& gui, ControlId control, std::string_view path) {
    const std::string shown = gui.CompactPath(control, path);
    gui.SetText(control, shown);
    gui.SetToolTip(control, shown == path ? std::string_view() : path);
}

}  // namespace tonvaro
