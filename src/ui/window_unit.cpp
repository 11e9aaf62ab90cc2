/*
 * Keeps one window number from creation to closing and places controls in the window that it
 * names. Create fills window_, which the control helpers then pass to the GUI layer, so they are
 * called after it. Close sets the number back to 0, which is what IsOpen reads.
 */
#include "ui/window_unit.h"

#include <utility>

namespace tonvaro {

void WindowUnit::Close() {
    // A second Close finds 0 and does nothing, so callers need not ask first whether the window is
    // open.
    if (window_ != 0) {
        Gui().CloseWindow(window_);
        window_ = 0;
    }
}

void WindowUnit::BringForward() {
    gui_.RestoreWindow(window_);
    gui_.ActivateWindow(window_);
}

void WindowUnit::Create(const WindowSpec& layout) {
    WindowSpec owned = layout;
    // Owner and holdsOwner come from owner_ alone: whatever the caller's layout says there is
    // overwritten in the copy.
    owned.owner = owner_ != nullptr ? owner_->Id() : 0;
    // A dialog holds its window: a click there would change a control while the dialog's
    // change is under way (the guard then flashes the dialog instead).
    owned.holdsOwner = owner_ != nullptr;
    window_ = Gui().CreateWindow(owned);
}

void WindowUnit::CreateCentred(std::string title, int clientWidth, int clientHeight,
                               WindowFrame frame) {
    WindowSpec layout;
    layout.title = std::move(title);
    layout.clientWidth = clientWidth;
    layout.clientHeight = clientHeight;
    layout.frame = frame;
    layout.placement = WindowPlacement::centred;
    Create(layout);
}

ControlId WindowUnit::Label(Rect rect, std::string_view text, TextAlign align) {
    return Gui().CreateStaticText(window_, rect, text, align);
}

ControlId WindowUnit::Field(Rect rect, std::string_view text, EditStyle style,
                            FieldContent content) {
    return Gui().CreateEdit(window_, rect, text, style, content);
}

ControlId WindowUnit::Button(Rect rect, std::string_view text, std::string_view toolTip) {
    const ControlId button = Gui().CreateButton(window_, rect, text);
    if (!toolTip.empty()) {
        Gui().SetToolTip(button, toolTip);
    }
    return button;
}

ControlId WindowUnit::LabelledField(Rect labelRect, std::string_view label, Rect rect,
                                    std::string_view text, EditStyle style, FieldContent content) {
    const ControlId labelId = Label(labelRect, label);
    const ControlId field = Field(rect, text, style, content);
    // The link needs both control numbers, so it comes after both controls are made.
    Gui().SetLabelFor(labelId, field);
    return field;
}

}  // namespace tonvaro
