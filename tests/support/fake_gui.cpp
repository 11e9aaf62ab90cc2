/*
 * Simulates windows, controls and requesters in memory, so that a test can play the user and then
 * look at what the program did. The program's calls change windows_ and controls_ quietly for the
 * most part, while the user's actions check that the target can be reached, move activation and
 * focus, and put events into queue_, which WaitEvent hands to the program one at a time. Input
 * without an event of its own is queued as silent, so that it still counts as the last input.
 * Requesters take their answers from script_ in the order the test gave them, so answers must be
 * scripted before the program asks. Misuse by the test or an unexpected call by the program is
 * often reported as a test failure, and the fake then goes on with a harmless result.
 */
#include "support/fake_gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/text_encoding.h"
#include "gui/media_request.h"
#include "gui/path_compaction.h"
#include "gui/web_address.h"

namespace tonvaro {
namespace {

// SetFocus, BeginInput and NextFocusable all ask this. A click on a static text or a frame
// therefore leaves the focus where it was, and an edit field that has it reports no focusLost.
bool TakesFocus(ControlKind kind) {
    return kind != ControlKind::staticText && kind != ControlKind::frame;
}

// Decides which controls SetText may change and FindControl can match. A drop-down list is left
// out because its text is the selected item, which GetText reads from the items.
bool HasText(ControlKind kind) {
    switch (kind) {
        case ControlKind::staticText:
        case ControlKind::edit:
        case ControlKind::button:
        case ControlKind::optionButton:
        case ControlKind::checkBox:
        case ControlKind::frame:
            return true;
        default:
            return false;
    }
}

// Guards SetRange, SetValue and GetValue, so that a call for another kind of control changes
// nothing or gives 0.
bool HasValue(ControlKind kind) {
    return kind == ControlKind::trackBar || kind == ControlKind::spinBox;
}

// With its article, for messages.
const char* KindName(ControlKind kind) {
    // No default case here: the return after the switch serves a value that is none of the cases.
    switch (kind) {
        case ControlKind::staticText:
            return "a static text";
        case ControlKind::edit:
            return "an edit field";
        case ControlKind::button:
            return "a button";
        case ControlKind::optionButton:
            return "an option button";
        case ControlKind::frame:
            return "a frame";
        case ControlKind::dropDown:
            return "a drop-down list";
        case ControlKind::listView:
            return "a list view";
        case ControlKind::trackBar:
            return "a track bar";
        case ControlKind::spinBox:
            return "a spin box";
        case ControlKind::checkBox:
            return "a check box";
    }
    return "a control";
}

// Continuation bytes have the top bits 10. For the two bytes of an e with acute accent, 0xC3 masks
// to 0xC0 and starts a character, while 0xA9 masks to 0x80 and continues it.
bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Counts the bytes that start a character, so the bytes 0x41 0xC3 0xA9 give 2. It does not check
// that the text is well-formed.
int CountCodePoints(std::string_view utf8) {
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(),
                                          [](char byte) { return !IsUtf8Continuation(byte); }));
}

// The characters a text stands for: bytes of Windows-1252, or the code points of a path as shown.
int CountShownCharacters(const FakeControl& control, std::string_view text) {
    // A path is converted first, because its stored bytes need not match the characters shown one
    // to one; for other content one byte is one character.
    if (control.content == FieldContent::path) {
        return CountCodePoints(PathToUtf8(text));
    }
    return static_cast<int>(text.size());
}

// Splits typed input into the characters a keyboard delivers one by one.
std::vector<std::string_view> TypedCharacters(const FakeControl& edit, std::string_view text) {
    // The pieces are views into `text`, so they are valid just as long as the caller's text is.
    std::vector<std::string_view> characters;
    std::size_t start = 0;
    while (start < text.size()) {
        // Starting one byte ahead makes each piece at least one byte long. The loop therefore ends
        // even on malformed UTF-8, and Type may read the first byte of a piece without a check.
        std::size_t end = start + 1;
        if (edit.content == FieldContent::path) {
            while (end < text.size() && IsUtf8Continuation(text[end])) {
                ++end;
            }
        }
        characters.push_back(text.substr(start, end - start));
        start = end;
    }
    return characters;
}

// The control has no id and no window yet; AddControl gives it both.
FakeControl NewControl(ControlKind kind, Rect rect, std::string_view text = {}) {
    FakeControl control;
    control.kind = kind;
    control.rect = rect;
    control.text = text;
    return control;
}

// The order of the names must follow the alternatives of Answer, because callers pass the
// variant's index(), and the requesters pass 0, 1 and 2 to TakeAnswer for the same three kinds.
const char* AnswerName(std::size_t kind) {
    constexpr const char* kNames[] = {"an open-file dialog", "a text input", "a message box"};
    return kNames[kind];
}

}  // namespace

// GoogleTest finds this overload by argument-dependent lookup and uses it to print an Event in
// failure messages.
void PrintTo(const Event& event, std::ostream* out) {
    // Each table here is indexed by the number of its enumerator. An enumerator that is added or
    // moved needs the same change in its table, or messages name the wrong one or read past the
    // end.
    constexpr const char* kKinds[] = {"none",         "closeRequest", "windowMoved",
                                      "control",      "other",        "mediaRequest",
                                      "filesDropped", "keyShortcut",  "endRequest"};
    constexpr const char* kTypes[] = {"none",      "clicked",  "changed", "selection",
                                      "focusLost", "released", "entered"};
    constexpr const char* kRequests[] = {"none",        "playPause", "play",     "pause",
                                         "stop",        "next",      "previous", "seekBy",
                                         "setPosition", "setVolume", "raise",    "quit"};
    constexpr const char* kShortcuts[] = {
        "none",   "controlLeft",    "controlRight", "controlSpace", "controlR",  "controlF",
        "escape", "mediaPlayPause", "mediaPlay",    "mediaPause",   "mediaNext", "mediaPrevious"};
    *out << "{" << kKinds[static_cast<int>(event.kind)] << ", window " << event.window;
    // The fields printed depend on the kind, so an event shows just those that carry something for
    // it.
    if (event.kind == EventKind::filesDropped) {
        *out << ", control " << event.control;
    }
    if (event.kind == EventKind::control) {
        *out << ", control " << event.control << " " << kTypes[static_cast<int>(event.type)];
    }
    if (event.kind == EventKind::mediaRequest) {
        *out << ", " << kRequests[static_cast<int>(event.request)] << " " << event.microseconds
             << " us, volume " << event.volume << ", track " << event.track;
    }
    if (event.kind == EventKind::keyShortcut) {
        *out << ", " << kShortcuts[static_cast<int>(event.shortcut)];
    }
    *out << "}";
}

// Fails the test for whatever it prepared and the program never used: a requester that was
// expected but not opened, or a cancellation that no step reached. StepProgress resets
// cancelProgressAt_ when it fires, so a value still there means it did not.
FakeGui::~FakeGui() {
    if (!script_.empty()) {
        ADD_FAILURE() << script_.size() << " scripted answer(s) left unused; the next answers "
                      << AnswerName(script_.front().index());
    }
    if (cancelProgressAt_) {
        ADD_FAILURE() << "CancelProgressAt(" << *cancelProgressAt_
                      << ") was not reached by any progress requester";
    }
}

// --- Windows -------------------------------------------------------------------------------

WindowId FakeGui::CreateWindow(const WindowSpec& layout) {
    FakeWindow window;
    // Windows and controls draw their ids from the same counter, so one id does not name both a
    // window and a control.
    window.id = nextId_++;
    window.title = layout.title;
    window.clientWidth = layout.clientWidth;
    window.clientHeight = layout.clientHeight;
    window.frame = layout.frame;
    window.placement = layout.placement;
    // An owner that is unknown or already closed counts as none: the new window then holds
    // nothing, and a centred one goes to the middle of the first display.
    const FakeWindow* owner = OpenWindow(layout.owner);
    if (owner != nullptr) {
        window.owner = layout.owner;
        window.holdsOwner = layout.holdsOwner;
    }
    switch (layout.placement) {
        case WindowPlacement::centred:
            if (owner != nullptr) {
                // Centred over the owner's client area: with an owner at x = 100 that is 400 wide,
                // a window 200 wide lands at 100 + (400 - 200) / 2 = 200. A window wider than its
                // owner starts to the left of it.
                window.position = {
                    owner->position.x + (owner->clientWidth - layout.clientWidth) / 2,
                    owner->position.y + (owner->clientHeight - layout.clientHeight) / 2};
            } else {
                window.position = {(firstDisplayWidth_ - layout.clientWidth) / 2,
                                   (kScreenHeight - layout.clientHeight) / 2};
            }
            break;
        case WindowPlacement::defaultPosition:
            window.position = kDefaultPosition;
            break;
        case WindowPlacement::at:
            // When window positions are not known, the requested place is ignored, and
            // WindowPosition likewise reports an empty Point.
            window.position = knowsWindowPositions_ ? layout.position : kDefaultPosition;
            break;
    }
    // Copied before the window is moved into the map, so that nothing is read from it afterwards.
    const WindowId id = window.id;
    windows_.emplace(id, std::move(window));
    return id;
}

// A window is held while an open window that it owns was created with holdsOwner. Closing that
// window is enough to release it, as nothing is stored in the owner. BeginInput, FocusedEdit and
// KeyboardWindow turn input to a held window into silent input.
bool FakeGui::IsHeld(WindowId window) const {
    return std::any_of(windows_.begin(), windows_.end(), [window](const auto& entry) {
        const FakeWindow& w = entry.second;
        return w.open && w.holdsOwner && w.owner == window;
    });
}

// Gives null for an unknown id, for 0 as "no window" and for a closed window, which lets the
// program's calls do nothing in these cases. Closed windows stay in windows_, so Window() can
// still show a test their last state.
FakeWindow* FakeGui::OpenWindow(WindowId window) {
    const auto found = windows_.find(window);
    return found != windows_.end() && found->second.open ? &found->second : nullptr;
}

// Showing also activates, which queues an event unless the window is in the foreground already.
void FakeGui::ShowWindow(WindowId window) {
    if (FakeWindow* w = OpenWindow(window)) {
        w->shown = true;
        MoveActivationTo(window);
    }
}

// The foreground is cleared directly and not through MoveActivationTo, so an edit field in the
// closed window reports no focusLost. No other window is activated in its place. The controls stay
// stored, but LiveControl no longer finds them.
void FakeGui::CloseWindow(WindowId window) {
    if (FakeWindow* w = OpenWindow(window)) {
        w->open = false;
        w->shown = false;
        w->focus = 0;
        if (foreground_ == window) {
            foreground_ = 0;
        }
    }
}

// Brings the window back without activating it; SwitchTo is the user's way, which does both.
void FakeGui::RestoreWindow(WindowId window) {
    if (FakeWindow* w = OpenWindow(window)) {
        w->shown = true;
        w->minimised = false;
    }
}

void FakeGui::ActivateWindow(WindowId window) {
    // A hidden window cannot be activated; ShowWindow has to come first.
    if (FakeWindow* w = OpenWindow(window); w && w->shown) {
        MoveActivationTo(window);
    }
}

void FakeGui::FlashWindow(WindowId window) {
    if (FakeWindow* w = OpenWindow(window)) {
        ++w->flashes;
    }
}

void FakeGui::MoveWindow(WindowId window, Point topLeft) {
    if (FakeWindow* w = OpenWindow(window)) {
        w->position = topLeft;
    }
}

void FakeGui::SetClientSize(WindowId window, int width, int height) {
    if (FakeWindow* w = OpenWindow(window)) {
        w->clientWidth = width;
        w->clientHeight = height;
    }
}

Point FakeGui::WindowPosition(WindowId window) {
    const FakeWindow* w = OpenWindow(window);
    return w && knowsWindowPositions_ ? w->position : Point{};
}

void FakeGui::SetFocus(ControlId control) {
    const FakeControl* c = LiveControl(control);
    // The focus is set directly instead of through MoveFocusTo, which would queue focusLost for an
    // edit field that had it.
    if (c != nullptr && TakesFocus(c->kind)) {
        windows_.at(c->window).focus = control;  // quietly, as the program's change
    }
}

void FakeGui::SetDefaultButton(WindowId window, ControlId button) {
    FakeWindow* w = OpenWindow(window);
    const FakeControl* c = LiveControl(button, ControlKind::button);
    // 0 takes the default button away. A button of another window, or a control of another kind,
    // leaves the earlier choice in place.
    if (w && (button == 0 || (c && c->window == window))) {
        w->defaultButton = button;
    }
}

void FakeGui::AddKeyShortcut(WindowId window, KeyShortcut shortcut) {
    if (FakeWindow* w = OpenWindow(window); w && shortcut != KeyShortcut::none) {
        w->keyShortcuts.push_back(shortcut);
    }
}

void FakeGui::SetCancelButton(WindowId window, ControlId button) {
    FakeWindow* w = OpenWindow(window);
    const FakeControl* c = LiveControl(button, ControlKind::button);
    // Follows the rule of SetDefaultButton: 0 clears, and a button from another window is ignored.
    if (w && (button == 0 || (c && c->window == window))) {
        w->cancelButton = button;
    }
}

// A deactivated window keeps its focus control (it gets it back when activated again), but the
// edit field loses the keyboard focus meanwhile, as a real one does: after the activation of the
// new window, the order in which Qt reports the two.
void FakeGui::MoveActivationTo(WindowId window) {
    // Without this, showing or clicking into the active window would queue an activation and a
    // focusLost for a change that did not happen.
    if (foreground_ == window) {
        return;
    }
    // Kept before foreground_ is overwritten, because the window that loses activation is looked
    // up last, after the event of the new one is queued.
    const WindowId previous = foreground_;
    foreground_ = window;
    if (FakeWindow* active = OpenWindow(window)) {
        Enqueue({EventKind::other, window});
        // A window that has no focus control yet gives the focus to its first control that
        // takes it, as Qt does on activation; focus coming in is no event.
        if (active->focus == 0) {
            // 0 stands for no control, so the search begins with the first one in the window.
            active->focus = NextFocusable(*active, 0);
        }
    }
    // `previous` may be 0 or a window closed meanwhile; neither has a field left that could report
    // a loss. The focus of the old window is read but not cleared.
    if (const FakeWindow* old = OpenWindow(previous)) {
        if (const FakeControl* edit = LiveControl(old->focus, ControlKind::edit)) {
            EnqueueControlEvent(*edit, ControlEventType::focusLost);
        }
    }
}

// --- Controls --------------------------------------------------------------------------------

ControlId FakeGui::AddControl(WindowId window, FakeControl control) {
    // A closed or unknown window gives the id 0, and later calls with that id find no live control
    // and do nothing.
    FakeWindow* w = OpenWindow(window);
    if (!w) {
        return 0;
    }
    control.id = nextId_++;
    control.window = window;
    // The order of creation is kept here. NextFocusable walks it as the tab order, and ControlAt
    // and FindControl count along it.
    w->controls.push_back(control.id);
    const ControlId id = control.id;
    controls_.emplace(id, std::move(control));
    return id;
}

// A control is live as long as its window is open. The program's calls go through here; the test's
// lookups use Control(), which also finds controls of closed windows.
FakeControl* FakeGui::LiveControl(ControlId control) {
    const auto found = controls_.find(control);
    return found != controls_.end() && OpenWindow(found->second.window) ? &found->second : nullptr;
}

// Casting const away is sound here because the lookup changes nothing and the result goes back out
// as const.
const FakeControl* FakeGui::LiveControl(ControlId control) const {
    return const_cast<FakeGui*>(this)->LiveControl(control);
}

FakeControl* FakeGui::LiveControl(ControlId control, ControlKind kind) {
    FakeControl* c = LiveControl(control);
    return c && c->kind == kind ? c : nullptr;
}

ControlId FakeGui::CreateStaticText(WindowId window, Rect rect, std::string_view text,
                                    TextAlign align) {
    FakeControl c = NewControl(ControlKind::staticText, rect, text);
    c.align = align;
    return AddControl(window, std::move(c));
}

ControlId FakeGui::CreateEdit(WindowId window, Rect rect, std::string_view text, EditStyle style,
                              FieldContent content) {
    FakeControl c = NewControl(ControlKind::edit, rect, text);
    c.editStyle = style;
    c.content = content;
    return AddControl(window, std::move(c));
}

ControlId FakeGui::CreateButton(WindowId window, Rect rect, std::string_view text) {
    return AddControl(window, NewControl(ControlKind::button, rect, text));
}

ControlId FakeGui::CreateOptionButton(WindowId window, Rect rect, std::string_view text,
                                      int group) {
    FakeControl c = NewControl(ControlKind::optionButton, rect, text);
    c.group = group;
    return AddControl(window, std::move(c));
}

ControlId FakeGui::CreateCheckBox(WindowId window, Rect rect, std::string_view text) {
    return AddControl(window, NewControl(ControlKind::checkBox, rect, text));
}

ControlId FakeGui::CreateFrame(WindowId window, Rect rect, std::string_view caption) {
    return AddControl(window, NewControl(ControlKind::frame, rect, caption));
}

ControlId FakeGui::CreateDropDown(WindowId window, Rect rect) {
    return AddControl(window, NewControl(ControlKind::dropDown, rect));
}

ControlId FakeGui::CreateListView(WindowId window, Rect rect,
                                  const std::vector<ListColumn>& columns) {
    FakeControl c = NewControl(ControlKind::listView, rect);
    c.columns = columns;
    return AddControl(window, std::move(c));
}

ControlId FakeGui::CreateTrackBar(WindowId window, Rect rect, int minimum, int maximum) {
    const ControlId id = AddControl(window, NewControl(ControlKind::trackBar, rect));
    // SetRange also brings the starting value into the range. If the window was not open, the id
    // is 0 and this does nothing.
    SetRange(id, minimum, maximum);
    return id;
}

ControlId FakeGui::CreateSpinBox(WindowId window, Rect rect, int minimum, int maximum, int value) {
    const ControlId id = AddControl(window, NewControl(ControlKind::spinBox, rect));
    // The range has to be set before the value, because SetValue clamps to the range in force:
    // with 1 to 10 and the value 15, the box starts at 10.
    SetRange(id, minimum, maximum);
    SetValue(id, value);
    return id;
}

void FakeGui::SetText(ControlId control, std::string_view text) {
    if (FakeControl* c = LiveControl(control); c && HasText(c->kind)) {
        // The program's text is cut to the field's limit, as typed text is, but no changed event
        // follows, since that tells of the user's input.
        c->text = text.substr(0, c->maxLength);
    }
}

void FakeGui::SetMaxLength(ControlId edit, int characters) {
    FakeControl* c = LiveControl(edit);
    // Path fields are refused because the limit counts bytes, and a character of a path can take
    // several; a cut could fall in the middle of one.
    if (!c || c->kind != ControlKind::edit || c->content != FieldContent::text || characters < 0) {
        ADD_FAILURE() << "SetMaxLength: " << edit << " is no text field";
        return;
    }
    c->maxLength = static_cast<std::size_t>(characters);
    // Taking the smaller size matters: resizing to the limit itself would pad a shorter text with
    // null characters. A text of 5 characters under a limit of 3 keeps 3, and one of 2 stays as it
    // is.
    c->text.resize(std::min(c->text.size(), c->maxLength));
}

std::string FakeGui::GetText(ControlId control) {
    const FakeControl* c = LiveControl(control);
    if (!c) {
        return {};
    }
    // A drop-down list keeps no text of its own. Without a selection, where selectedItem is -1,
    // the result is empty.
    if (c->kind == ControlKind::dropDown) {
        return c->selectedItem >= 0 ? c->items[static_cast<std::size_t>(c->selectedItem)]
                                    : std::string{};
    }
    return c->text;
}

void FakeGui::SetToolTip(ControlId control, std::string_view text) {
    if (FakeControl* c = LiveControl(control)) {
        c->toolTip = text;
    }
}

std::string FakeGui::GetToolTip(ControlId control) {
    const FakeControl* c = LiveControl(control);
    return c ? c->toolTip : std::string{};
}

// A control that is disabled while it has the focus passes it on to the next one, as Qt does,
// without an event: the program caused it.
void FakeGui::SetEnabled(ControlId control, bool enabled) {
    if (FakeControl* c = LiveControl(control)) {
        // Must come before the search below. NextFocusable tries the control itself last, and
        // would give the focus back to it if it still counted as enabled; with no other candidate
        // the window is left without a focus control.
        c->enabled = enabled;
        FakeWindow& w = windows_.at(c->window);
        if (!enabled && w.focus == control) {
            w.focus = NextFocusable(w, control);
        }
    }
}

bool FakeGui::IsEnabled(ControlId control) {
    const FakeControl* c = LiveControl(control);
    return c && c->enabled;
}

void FakeGui::SetAccessibleName(ControlId control, std::string_view name) {
    if (FakeControl* c = LiveControl(control)) {
        c->accessibleName = name;
    }
}

void FakeGui::SetLabelFor(ControlId label, ControlId control) {
    FakeControl* target = LiveControl(control);
    const FakeControl* text = LiveControl(label, ControlKind::staticText);
    // Label 0 takes the present label away. Otherwise the label must be a static text in the same
    // window as the control, and a control cannot label itself; a call that breaks this changes
    // nothing.
    if (target == nullptr || label == control ||
        (label != 0 && (text == nullptr || text->window != target->window))) {
        return;
    }
    // A label labels one control.
    for (auto& entry : controls_) {
        if (label != 0 && entry.second.label == label) {
            entry.second.label = 0;
        }
    }
    target->label = label;
}

std::string FakeGui::AccessibleName(ControlId control) const {
    // The name set by the program comes first, then the text of the label, then the control's own
    // text. An edit field without the first two has an empty name, because its text is what the
    // user entered and not what the field is called.
    const FakeControl& c = Control(control);
    if (!c.accessibleName.empty()) {
        return c.accessibleName;
    }
    if (const FakeControl* label = LiveControl(c.label)) {
        return label->text;
    }
    return HasText(c.kind) && c.kind != ControlKind::edit ? c.text : std::string{};
}

void FakeGui::SetFont(ControlId control, const FontSpec& font) {
    if (FakeControl* c = LiveControl(control)) {
        c->font = font;
    }
}

void FakeGui::SetGeometry(ControlId control, Rect rect) {
    if (FakeControl* c = LiveControl(control)) {
        c->rect = rect;
    }
}

Rect FakeGui::Geometry(ControlId control) {
    const FakeControl* c = LiveControl(control);
    return c ? c->rect : Rect{};
}

// Changes the state without an event, also when the user's actions call it; Click and PressSpace
// queue the clicked event themselves.
void FakeGui::SetChecked(ControlId control, bool checked) {
    FakeControl* c = LiveControl(control);
    if (c && c->kind == ControlKind::checkBox) {
        c->checked = checked;
        return;
    }
    c = LiveControl(control, ControlKind::optionButton);
    if (!c) {
        return;
    }
    if (checked) {
        // Option buttons exclude one another within the same group of the same window. The loop
        // clears the chosen button too, so its own state has to be set after it. Unchecking a
        // button leaves the others alone, so a group can end up with none checked.
        for (const ControlId sibling : windows_.at(c->window).controls) {
            FakeControl& other = controls_.at(sibling);
            if (other.kind == ControlKind::optionButton && other.group == c->group) {
                other.checked = false;
            }
        }
    }
    c->checked = checked;
}

bool FakeGui::IsChecked(ControlId control) {
    const FakeControl* c = LiveControl(control);
    if (c && c->kind == ControlKind::checkBox) {
        return c->checked;
    }
    c = LiveControl(control, ControlKind::optionButton);
    return c && c->checked;
}

void FakeGui::SetItems(ControlId control, const std::vector<std::string>& items) {
    if (FakeControl* c = LiveControl(control, ControlKind::dropDown)) {
        c->items = items;
        // The old index would point at some other item of the new list or past its end.
        c->selectedItem = -1;
    }
}

int FakeGui::ItemCount(ControlId control) {
    const FakeControl* c = LiveControl(control, ControlKind::dropDown);
    return c ? static_cast<int>(c->items.size()) : 0;
}

void FakeGui::SelectItem(ControlId control, int index) {
    if (FakeControl* c = LiveControl(control, ControlKind::dropDown)) {
        // An index outside the list clears the selection instead of keeping the old one: in a list
        // of 3 items, both -1 and 3 give -1.
        c->selectedItem = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
    }
}

int FakeGui::SelectedItem(ControlId control) {
    const FakeControl* c = LiveControl(control, ControlKind::dropDown);
    return c ? c->selectedItem : -1;
}

void FakeGui::ClearRows(ControlId control) {
    if (FakeControl* c = LiveControl(control, ControlKind::listView)) {
        c->rows.clear();
        c->selectedRow = -1;
        // Ends the state in which AddRow is ignored, so a list that was filled from a source can
        // be filled row by row again.
        c->rowsFromSource = false;
    }
}

void FakeGui::AddRow(ControlId control, const std::vector<std::string>& cells,
                     std::optional<Rgb> textColour) {
    // While the rows come from a source, single rows are not accepted; ClearRows has to be called
    // first.
    if (FakeControl* c = LiveControl(control, ControlKind::listView);
        c != nullptr && !c->rowsFromSource) {
        FakeRow row{cells, textColour};
        // Every row gets exactly one cell per column: missing cells become empty and surplus ones
        // are dropped. CellText relies on this, because it checks the column number against the
        // columns and not against the row.
        row.cells.resize(c->columns.size());
        c->rows.push_back(std::move(row));
    }
}

void FakeGui::SetRowSource(ControlId control, int rowCount, RowSource cells) {
    FakeControl* c = LiveControl(control, ControlKind::listView);
    if (c == nullptr) {
        return;
    }
    // The old rows and the selection go first, as neither belongs to the new source.
    c->rows.clear();
    c->selectedRow = -1;
    for (int row = 0; row < rowCount; ++row) {
        // All rows are fetched at once, in order, and stored. What the source would answer later
        // is not seen until SetRowSource is called again.
        SourcedRow sourced = cells(row);
        FakeRow added{std::move(sourced.cells), sourced.textColour};
        added.cells.resize(c->columns.size());
        c->rows.push_back(std::move(added));
    }
    c->rowsFromSource = true;
}

int FakeGui::RowCount(ControlId control) {
    const FakeControl* c = LiveControl(control, ControlKind::listView);
    return c ? static_cast<int>(c->rows.size()) : 0;
}

std::string FakeGui::CellText(ControlId control, int row, int column) {
    const FakeControl* c = LiveControl(control, ControlKind::listView);
    // Anything outside the table gives an empty text, which a test cannot tell from an empty cell;
    // RowCount tells the two apart.
    if (!c || row < 0 || row >= static_cast<int>(c->rows.size()) || column < 0 ||
        column >= static_cast<int>(c->columns.size())) {
        return {};
    }
    return c->rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

std::optional<Rgb> FakeGui::RowTextColour(ControlId control, int row) {
    const FakeControl* c = LiveControl(control, ControlKind::listView);
    if (!c || row < 0 || row >= static_cast<int>(c->rows.size())) {
        return std::nullopt;
    }
    return c->rows[static_cast<std::size_t>(row)].textColour;
}

void FakeGui::SelectRow(ControlId control, int row) {
    if (FakeControl* c = LiveControl(control, ControlKind::listView)) {
        // As with SelectItem, a row that does not exist clears the selection, and no selection
        // event is queued.
        c->selectedRow = row >= 0 && row < static_cast<int>(c->rows.size()) ? row : -1;
    }
}

int FakeGui::SelectedRow(ControlId control) {
    const FakeControl* c = LiveControl(control, ControlKind::listView);
    return c ? c->selectedRow : -1;
}

void FakeGui::SetRange(ControlId control, int minimum, int maximum) {
    FakeControl* c = LiveControl(control);
    if (!c || !HasValue(c->kind)) {
        return;
    }
    // An inverted range collapses onto its minimum, as the toolkits' own ranges do.
    c->minimum = minimum;
    // std::clamp needs a minimum that is not above the maximum, and this line guarantees it for
    // the calls here, in SetValue and in MoveBar. A range of 10 to 5 becomes 10 to 10.
    c->maximum = std::max(minimum, maximum);
    c->value = std::clamp(c->value, c->minimum, c->maximum);
}

void FakeGui::SetValue(ControlId control, int value) {
    FakeControl* c = LiveControl(control);
    if (c && HasValue(c->kind)) {
        // Clamped to the present range and without a changed event, as the program made the change
        // itself.
        c->value = std::clamp(value, c->minimum, c->maximum);
    }
}

int FakeGui::GetValue(ControlId control) {
    const FakeControl* c = LiveControl(control);
    return c && HasValue(c->kind) ? c->value : 0;
}

// --- Events ----------------------------------------------------------------------------------

void FakeGui::EnqueueControlEvent(const FakeControl& control, ControlEventType type) {
    Enqueue({EventKind::control, control.window, control.id, type});
}

// Takes entries from the queue until one is an event the program may see. Silent entries are used
// up on the way, but not without effect: they too set lastInput_.
std::optional<Event> FakeGui::NextQueuedEvent() {
    while (!queue_.empty()) {
        // Copied, because pop_front destroys the entry that a reference would point to.
        const QueuedInput input = queue_.front();
        queue_.pop_front();
        // Requests to the player and to end do not come from input in a window, so they leave
        // lastInput_ as it was.
        if (input.event.kind != EventKind::mediaRequest &&
            input.event.kind != EventKind::endRequest) {
            lastInput_ = input.event.window;
        }
        if (input.event.kind == EventKind::filesDropped) {
            // The paths of a drop become current when its event is taken and not when the user
            // drops. With two drops waiting, the program thus sees the paths of the first with the
            // first event. Each filesDropped event must have its entry in queuedDrops_, or front()
            // would be called on an empty queue.
            droppedPaths_ = std::move(queuedDrops_.front());
            queuedDrops_.pop_front();
        }
        if (!input.silent) {
            return input.event;
        }
    }
    return std::nullopt;
}

std::size_t FakeGui::QueuedEvents() const {
    // Silent entries are left out, so the count is of the events that WaitEvent would still
    // return.
    return static_cast<std::size_t>(std::count_if(
        queue_.begin(), queue_.end(), [](const QueuedInput& input) { return !input.silent; }));
}

Event FakeGui::WaitEvent(int timeoutMs) {
    std::optional<Event> event = NextQueuedEvent();
    // The handler stands for what happens while the program waits. It runs once, and only when no
    // event is ready, and what it queues is delivered by this same call.
    if (!event && idleHandler_) {
        idleHandler_(timeoutMs);
        event = NextQueuedEvent();
    }
    if (event) {
        idleWaits_ = 0;
        return *event;
    }
    // Counts the waits in a row that brought nothing. With a limit of 3, two calls return an empty
    // event and the third fails the test and throws, which gets it out of a program loop that
    // would otherwise wait for ever. An event in between starts the count again.
    if (++idleWaits_ >= idleLimit_) {
        idleWaits_ = 0;
        ADD_FAILURE() << "the program waited " << idleLimit_ << " times in a row and no event came";
        throw FakeGuiStalled("FakeGui: idle limit reached");
    }
    return {};
}

// --- Measurement -----------------------------------------------------------------------------

int FakeGui::CharWidth(const FakeControl& control) const {
    // Text is measured with one fixed width per character. Bold Arial has its own, so a test can
    // tell whether the font a control was given enters into a measurement.
    const bool boldArial = control.font && control.font->family == "Arial" && control.font->bold;
    return boldArial ? kBoldArialCharWidth : kDefaultCharWidth;
}

int FakeGui::TextWidth(ControlId control, std::string_view text) {
    const FakeControl* c = LiveControl(control);
    return c ? CountShownCharacters(*c, text) * CharWidth(*c) : 0;
}

std::string FakeGui::CompactPath(ControlId control, std::string_view path) {
    const FakeControl* c = LiveControl(control);
    if (!c) {
        return {};
    }
    const int charWidth = CharWidth(*c);
    // The qualified name is needed because inside this method the member of the same name hides
    // the free function. The function given to it measures UTF-8 by code points, in the same way
    // as TextWidth does for a path field.
    return tonvaro::CompactPath(path, c->rect.width, [charWidth](std::string_view utf8) {
        return CountCodePoints(utf8) * charWidth;
    });
}

// --- Requesters ------------------------------------------------------------------------------

void FakeGui::AnswerOpenFile(std::string path) {
    // Answers queue up and are used in the order they were scripted, whatever their kind, so the
    // script also fixes the order in which requesters may open.
    script_.push_back(OpenFileAnswer{std::move(path)});
}

void FakeGui::AnswerInputText(std::string text) {
    script_.push_back(InputTextAnswer{std::move(text)});
}

void FakeGui::AnswerMessage() {
    script_.push_back(MessageAnswer{});
}

// Gives the next scripted answer if it is of the kind that was asked for. Otherwise the test fails
// and the result is empty, and OpenFileName and InputText then return an empty string so that the
// program can go on.
std::optional<FakeGui::Answer> FakeGui::TakeAnswer(std::size_t kind, std::string_view asked) {
    if (script_.empty()) {
        ADD_FAILURE() << "the program opened " << AnswerName(kind)
                      << " that the script does not answer: " << asked;
        return std::nullopt;
    }
    // An answer of another kind stays at the front of the script, so each later requester is
    // compared with it too, and the destructor reports it if it is never used.
    if (script_.front().index() != kind) {
        ADD_FAILURE() << "the script answers " << AnswerName(script_.front().index())
                      << " next, but the program opened " << AnswerName(kind) << ": " << asked;
        return std::nullopt;
    }
    Answer answer = std::move(script_.front());
    script_.pop_front();
    return answer;
}

std::string FakeGui::OpenFileName(const OpenFileRequest& request) {
    // Recorded before the script is consulted, so a request that has no answer can still be looked
    // at.
    openFileRequests_.push_back(request);
    // The number must be the place of the answer's type in Answer; std::get below throws if the
    // two do not agree.
    const auto answer = TakeAnswer(0, request.title);
    return answer ? std::get<OpenFileAnswer>(*answer).path : std::string{};
}

std::string FakeGui::InputText(std::string_view title, std::string_view prompt,
                               std::string_view proposed) {
    inputTextRequests_.push_back({std::string(title), std::string(prompt), std::string(proposed)});
    const auto answer = TakeAnswer(1, title);
    return answer ? std::get<InputTextAnswer>(*answer).text : std::string{};
}

void FakeGui::ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) {
    // The message is recorded in any case; the scripted answer has no content and just confirms
    // that a message box was expected here.
    messages_.push_back({std::string(caption), std::string(text), icon});
    (void)TakeAnswer(2, caption);
}

// --- Desktop -----------------------------------------------------------------------------------

WebAddressOpening FakeGui::OpenWebAddress(std::string_view url) {
    // The address is checked before the browser, so a refused one is reported as such even where
    // there is no browser. Just the addresses that were opened are recorded.
    if (!IsWebAddress(url)) {
        return WebAddressOpening::refused;
    }
    if (!hasBrowser_) {
        return WebAddressOpening::noBrowser;
    }
    webAddresses_.emplace_back(url);
    return WebAddressOpening::opened;
}

void FakeGui::PublishPlayerState(const DesktopPlayerState& state) {
    // Publishing an equal state again adds no entry, so playerStateChanges_ lists changes and not
    // calls. The latest state is kept as well, because RequestMedia judges requests by it.
    if (state != playerState_) {
        playerStateChanges_.push_back(state);
    }
    playerState_ = state;
}

bool FakeGui::RequestMedia(MediaRequest request, std::int64_t microseconds, double volume,
                           std::optional<std::uint64_t> track) {
    // A request that names no track is taken to mean the one published last. MediaRequestEvent
    // decides from the published state whether there is an event at all; if not, nothing is queued
    // and the caller gets false.
    const std::optional<Event> event = MediaRequestEvent(
        playerState_, request, microseconds, volume, track.value_or(playerState_.track));
    if (event) {
        Enqueue(*event);
    }
    return event.has_value();
}

// --- The user --------------------------------------------------------------------------------

FakeWindow* FakeGui::ReachableWindow(WindowId window, std::string_view action) {
    // The check for the user's actions: unlike OpenWindow, it fails the test and says what stands
    // in the way. A held window passes, because the user can click at it; what then happens is
    // decided by BeginInput and KeyboardWindow.
    const auto found = windows_.find(window);
    const char* problem = nullptr;
    if (found == windows_.end() || !found->second.open) {
        problem = "is not open";
    } else if (!found->second.shown) {
        problem = "is hidden";
    } else if (found->second.minimised) {
        problem = "is minimised";
    }
    if (problem) {
        ADD_FAILURE() << action << ": window " << window << " " << problem;
        return nullptr;
    }
    return &found->second;
}

FakeControl* FakeGui::ReachableControl(ControlId control, ControlKind kind,
                                       std::string_view action) {
    const auto found = controls_.find(control);
    if (found == controls_.end()) {
        ADD_FAILURE() << action << ": there is no control " << control;
        return nullptr;
    }
    // The kind is checked before the window, so a test that mixes up two ids reads what the
    // control really is.
    if (found->second.kind != kind) {
        ADD_FAILURE() << action << ": control " << control << " is " << KindName(found->second.kind)
                      << ", not " << KindName(kind);
        return nullptr;
    }
    return ReachableWindow(found->second.window, action) ? &found->second : nullptr;
}

// The focus change by the user's hand: an edit field that loses the focus reports it. The event is
// queued before the caller adds its own, so the program sees focusLost ahead of, say, the click
// that caused it.
void FakeGui::MoveFocusTo(FakeWindow& window, ControlId control) {
    if (window.focus == control) {
        return;
    }
    if (const FakeControl* edit = LiveControl(window.focus, ControlKind::edit)) {
        EnqueueControlEvent(*edit, ControlEventType::focusLost);
    }
    window.focus = control;
}

// Starts each mouse action on a control and tells whether it takes effect. Activation comes first,
// then the focus, and the caller queues its own event last. So a click on a button in another
// window gives the activation, the focusLost of the fields left, and then clicked.
bool FakeGui::BeginInput(FakeControl& control, bool activate) {
    if (activate) {
        MoveActivationTo(control.window);
    }
    // A disabled control or a held window swallows the input: the focus stays, and a silent entry
    // records that the user did something there. The window has been activated all the same.
    if (!control.enabled || IsHeld(control.window)) {
        EnqueueSilentInput(control.window);
        return false;
    }
    if (TakesFocus(control.kind)) {
        MoveFocusTo(windows_.at(control.window), control.id);
    }
    return true;
}

ControlId FakeGui::NextFocusable(const FakeWindow& window, ControlId after) const {
    const std::vector<ControlId>& order = window.controls;
    const auto start = std::find(order.begin(), order.end(), after);
    // The search starts after the given control, or at the first one if that is not in the window.
    // It goes round once and tries the given control last: in the order 5, 6, 7 and after 6, it
    // tries 7, 5, 6. The result is 0 if no control qualifies.
    const std::size_t first =
        start == order.end() ? 0 : static_cast<std::size_t>(start - order.begin()) + 1;
    for (std::size_t step = 0; step < order.size(); ++step) {
        const FakeControl& candidate = controls_.at(order[(first + step) % order.size()]);
        if (TakesFocus(candidate.kind) && candidate.enabled) {
            return candidate.id;
        }
    }
    return 0;
}

// Both parts are needed, because each window remembers a focus control while another window is
// active.
bool FakeGui::HasKeyboardFocus(const FakeControl& control) const {
    return foreground_ == control.window && windows_.at(control.window).focus == control.id;
}

void FakeGui::Click(ControlId control) {
    const auto found = controls_.find(control);
    // An unknown id is treated as a button just to get past the switch; ReachableControl then
    // reports that there is no such control.
    const ControlKind kind = found != controls_.end() ? found->second.kind : ControlKind::button;
    switch (kind) {
        case ControlKind::dropDown:
        case ControlKind::listView:
        case ControlKind::trackBar:
        case ControlKind::spinBox:
            ADD_FAILURE() << "Click: " << KindName(kind)
                          << " is used with ChooseItem, ClickRow, DragBar or StepSpinBox";
            return;
        default:
            break;
    }
    FakeControl* c = ReachableControl(control, kind, "Click");
    if (!c) {
        return;
    }
    if (!BeginInput(*c)) {
        return;
    }
    switch (kind) {
        case ControlKind::button:
            EnqueueControlEvent(*c, ControlEventType::clicked);
            break;
        case ControlKind::optionButton:
            // The state changes before the event is queued, so the program finds the new state
            // when it handles the click. The event also comes when the button was checked already.
            SetChecked(control, true);
            EnqueueControlEvent(*c, ControlEventType::clicked);
            break;
        case ControlKind::checkBox:
            c->checked = !c->checked;
            EnqueueControlEvent(*c, ControlEventType::clicked);
            break;
        case ControlKind::staticText:
        case ControlKind::frame:
            // These controls have no event, but the click still has to count as the last input in
            // the window.
            EnqueueSilentInput(c->window);
            break;
        // An edit field ends up here: the focus that BeginInput moved to it is all that a click
        // does.
        default:
            break;
    }
}

void FakeGui::ClickInto(WindowId window) {
    if (!ReachableWindow(window, "ClickInto")) {
        return;
    }
    MoveActivationTo(window);
    EnqueueSilentInput(window);
}

void FakeGui::ChooseItem(ControlId dropDown, int index) {
    FakeControl* c = ReachableControl(dropDown, ControlKind::dropDown, "ChooseItem");
    if (!c) {
        return;
    }
    // Checked before BeginInput, so that a wrong index fails the test without moving the
    // activation or the focus.
    if (index < 0 || index >= static_cast<int>(c->items.size())) {
        ADD_FAILURE() << "ChooseItem: the list has no item " << index;
        return;
    }
    if (BeginInput(*c)) {
        c->selectedItem = index;
        EnqueueControlEvent(*c, ControlEventType::selection);
    }
}

void FakeGui::ClickRow(ControlId listView, int row) {
    ClickRowAs("ClickRow", listView, row, true);
}

void FakeGui::ClickRowWithoutActivation(ControlId listView, int row) {
    ClickRowAs("ClickRowWithoutActivation", listView, row, false);
}

// Both ways of clicking a row share this. `action` is the name of the calling method, so that a
// failure names what the test wrote, and `activate` decides whether the click also brings the
// window to the foreground.
void FakeGui::ClickRowAs(std::string_view action, ControlId listView, int row, bool activate) {
    FakeControl* c = ReachableControl(listView, ControlKind::listView, action);
    if (!c) {
        return;
    }
    if (row < 0 || row >= static_cast<int>(c->rows.size())) {
        ADD_FAILURE() << action << ": the list view has no row " << row;
        return;
    }
    if (BeginInput(*c, activate)) {
        c->selectedRow = row;
        EnqueueControlEvent(*c, ControlEventType::selection);
    }
}

// Clicking into the field first unless it has the keyboard focus already.
FakeControl* FakeGui::FocusedEdit(ControlId edit, std::string_view action) {
    FakeControl* c = ReachableControl(edit, ControlKind::edit, action);
    if (!c) {
        return nullptr;
    }
    // A field that has the focus already needs no click, but then BeginInput does not run either,
    // so the check for a held window has to be made here.
    if (!HasKeyboardFocus(*c)) {
        if (!BeginInput(*c)) {
            return nullptr;
        }
    } else if (IsHeld(c->window)) {
        EnqueueSilentInput(c->window);
        return nullptr;
    }
    // A read-only field takes the focus but no text. The null makes the caller stop without
    // failing the test.
    return c->editStyle == EditStyle::readOnly ? nullptr : c;
}

void FakeGui::Type(ControlId edit, std::string_view text) {
    FakeControl* c = FocusedEdit(edit, "Type");
    if (!c) {
        return;
    }
    // Each accepted character is appended at the end and queues its own changed event; the others
    // leave no trace. Typing "a1b2" into a field for digits gives the text "12" and two events.
    for (const std::string_view character : TypedCharacters(*c, text)) {
        const auto first = static_cast<unsigned char>(character[0]);
        const bool digit = first >= '0' && first <= '9';
        const bool control = first < 0x20 || first == 0x7F;
        if (control || (c->editStyle == EditStyle::digitsOnly && !digit) ||
            c->text.size() >= c->maxLength) {
            continue;
        }
        c->text += character;
        EnqueueControlEvent(*c, ControlEventType::changed);
    }
}

void FakeGui::EraseText(ControlId edit) {
    FakeControl* c = FocusedEdit(edit, "EraseText");
    // Erasing an empty field changes nothing and therefore queues nothing.
    if (c && !c->text.empty()) {
        c->text.clear();
        EnqueueControlEvent(*c, ControlEventType::changed);
    }
}

void FakeGui::ReplaceText(ControlId edit, std::string_view text) {
    // The program sees the steps in between: replacing "12" by "345" queues one changed for the
    // erasure and three for the typing. By the time it handles the first, the field may hold the
    // final text already.
    EraseText(edit);
    Type(edit, text);
}

void FakeGui::LeaveField(ControlId edit) {
    FakeControl* c = ReachableControl(edit, ControlKind::edit, "LeaveField");
    if (!c) {
        return;
    }
    // Leaving a field the user is not in points to a mistake in the test, so it fails instead of
    // clicking into the field first.
    if (!HasKeyboardFocus(*c)) {
        ADD_FAILURE() << "LeaveField: field " << edit << " does not have the keyboard focus";
        return;
    }
    if (IsHeld(c->window)) {
        EnqueueSilentInput(c->window);
        return;
    }
    FakeWindow& w = windows_.at(c->window);
    // Moves on as the Tab key would, which queues focusLost. If the field is the only control that
    // takes the focus, the search comes back to it and nothing happens.
    MoveFocusTo(w, NextFocusable(w, edit));
}

void FakeGui::DragBar(ControlId trackBar, int value) {
    FakeControl* c = ReachableControl(trackBar, ControlKind::trackBar, "DragBar");
    if (!c) {
        return;
    }
    // Calls for the same bar in a row are one drag with the button held down. Turning to another
    // bar lets go of the first, so its released event comes before anything from the new one.
    if (heldBar_ != trackBar) {
        ReleaseLeftButton();
        heldBar_ = trackBar;
    }
    if (!BeginInput(*c)) {
        return;
    }
    if (MoveBar(*c, value)) {
        // Set when the bar has moved at least once and kept until the release, since a later call
        // that moves nothing does not undo the drag.
        heldBarMoved_ = true;
    }
}

void FakeGui::ClickBar(ControlId trackBar, int value) {
    // A click is a drag that ends at once: changed, then released. A click at the present value
    // gives neither.
    DragBar(trackBar, value);
    ReleaseLeftButton();
}

void FakeGui::StepBarWithKeys(ControlId trackBar, int steps) {
    FakeControl* c = ReachableControl(trackBar, ControlKind::trackBar, "StepBarWithKeys");
    if (!c || !BeginInput(*c)) {
        return;
    }
    const int step = steps > 0 ? 1 : -1;
    // Each step that moves the bar is complete in itself, with changed and released, as no button
    // is held. At 8 in a range up to 10, five steps up give two such pairs and then nothing.
    for (int i = 0; i < std::abs(steps); ++i) {
        if (MoveBar(*c, c->value + step)) {
            EnqueueControlEvent(*c, ControlEventType::released);
        }
    }
}

bool FakeGui::MoveBar(FakeControl& bar, int value) {
    // Clamped before the comparison, so pulling a bar beyond its end when it is there already
    // counts as no movement.
    const int moved = std::clamp(value, bar.minimum, bar.maximum);
    if (moved == bar.value) {
        return false;
    }
    bar.value = moved;
    EnqueueControlEvent(bar, ControlEventType::changed);
    return true;
}

void FakeGui::ReleaseLeftButton() {
    // Both members are reset as they are read, so a second release without a new drag queues
    // nothing.
    const ControlId bar = std::exchange(heldBar_, 0);
    if (std::exchange(heldBarMoved_, false)) {
        // Looked up in controls_ and not through LiveControl, so the release is reported even if
        // the window was closed during the drag.
        if (const auto found = controls_.find(bar); found != controls_.end()) {
            EnqueueControlEvent(found->second, ControlEventType::released);
        }
    }
}

void FakeGui::StepSpinBox(ControlId spinBox, int steps) {
    FakeControl* c = ReachableControl(spinBox, ControlKind::spinBox, "StepSpinBox");
    if (!c) {
        return;
    }
    if (!BeginInput(*c)) {
        return;
    }
    const int step = steps > 0 ? 1 : -1;
    for (int i = 0; i < std::abs(steps); ++i) {
        // The clamp stops the box at its ends, and steps beyond them queue nothing: from 9 in a
        // range up to 10, three steps up give one changed.
        const int next = std::clamp(c->value + step, c->minimum, c->maximum);
        if (next != c->value) {
            c->value = next;
            EnqueueControlEvent(*c, ControlEventType::changed);
        }
    }
}

void FakeGui::ClickCloseBox(WindowId window) {
    const FakeWindow* w = ReachableWindow(window, "ClickCloseBox");
    if (!w) {
        return;
    }
    if (w->frame == WindowFrame::titleOnly) {
        ADD_FAILURE() << "ClickCloseBox: window " << window << " has no close box";
        return;
    }
    // The window stays open: the click is a request, and closing is up to the program through
    // CloseWindow.
    Enqueue({EventKind::closeRequest, window});
}

void FakeGui::DragWindow(WindowId window, Point topLeft) {
    FakeWindow* w = ReachableWindow(window, "DragWindow");
    if (!w) {
        return;
    }
    // Activated first, so the activation is queued ahead of windowMoved. MoveWindow, the program's
    // own way to move a window, queues neither.
    MoveActivationTo(window);
    w->position = topLeft;
    Enqueue({EventKind::windowMoved, window});
}

void FakeGui::Minimise(WindowId window) {
    FakeWindow* w = ReachableWindow(window, "Minimise");
    if (!w) {
        return;
    }
    // The user can minimise a window only if it has the box and no owner.
    if (w->frame != WindowFrame::closeAndMinimise || w->owner != 0) {
        ADD_FAILURE() << "Minimise: window " << window << " has no minimise box";
        return;
    }
    w->minimised = true;
    if (foreground_ == window) {
        // No window of the program takes over, so none is in the foreground afterwards, and an
        // edit field with the focus reports focusLost.
        MoveActivationTo(0);
    }
}

void FakeGui::SwitchTo(WindowId window) {
    // OpenWindow is used in place of ReachableWindow because a minimised window is a proper target
    // here: switching to it restores it.
    FakeWindow* w = OpenWindow(window);
    if (!w || !w->shown) {
        ADD_FAILURE() << "SwitchTo: window " << window << " is not open and shown";
        return;
    }
    w->minimised = false;
    if (foreground_ == window) {
        EnqueueSilentInput(window);
    } else {
        MoveActivationTo(window);
    }
}

void FakeGui::SwitchAway() {
    // As on a display: the program's window loses the pointer, and a drag its release.
    ReleaseLeftButton();
    // 0 means that no window of the program is active; the focused edit field loses the keyboard,
    // but its window remembers it for the return.
    MoveActivationTo(0);
}

// The check for all key presses. Keys go to the active window, so a test that aims at another one
// fails, while keys to a held window are swallowed as silent input.
FakeWindow* FakeGui::KeyboardWindow(WindowId window, std::string_view action) {
    FakeWindow* w = ReachableWindow(window, action);
    if (w && foreground_ != window) {
        ADD_FAILURE() << action << ": window " << window
                      << " is not in the foreground; keys go to the active window";
        return nullptr;
    }
    if (w && IsHeld(window)) {
        EnqueueSilentInput(window);
        return nullptr;
    }
    return w;
}

void FakeGui::PressButton(FakeWindow& window, ControlId button) {
    const FakeControl* c = LiveControl(button, ControlKind::button);
    // Where there is no button to press, because the id is 0 or the button is disabled, the key
    // still counts as input in the window.
    if (c && c->window == window.id && c->enabled) {
        EnqueueControlEvent(*c, ControlEventType::clicked);
    } else {
        EnqueueSilentInput(window.id);
    }
}

void FakeGui::PressEnter(WindowId window) {
    if (FakeWindow* w = KeyboardWindow(window, "PressEnter")) {
        const FakeControl* edit = LiveControl(w->focus, ControlKind::edit);
        // An editable field reports entered before the button's click is queued, so the program
        // can deal with the field first.
        if (edit != nullptr && edit->editStyle != EditStyle::readOnly) {
            EnqueueControlEvent(*edit, ControlEventType::entered);
        }
        // A button that has the focus takes Enter for itself; otherwise the default button gets
        // it.
        const bool onButton = LiveControl(w->focus, ControlKind::button) != nullptr;
        PressButton(*w, onButton ? w->focus : w->defaultButton);
    }
}

void FakeGui::PressEscape(WindowId window) {
    FakeWindow* w = KeyboardWindow(window, "PressEscape");
    if (!w) {
        return;
    }
    // A window that registered Escape as a shortcut receives it as that, and its cancel button is
    // then not pressed.
    if (std::find(w->keyShortcuts.begin(), w->keyShortcuts.end(), KeyShortcut::escape) !=
        w->keyShortcuts.end()) {
        Event event{EventKind::keyShortcut, window};
        event.shortcut = KeyShortcut::escape;
        Enqueue(event);
        return;
    }
    PressButton(*w, w->cancelButton);
}

void FakeGui::PressSpace(WindowId window) {
    FakeWindow* w = KeyboardWindow(window, "PressSpace");
    if (!w) {
        return;
    }
    FakeControl* focus = LiveControl(w->focus);
    // A button goes through PressButton and so obeys its enabled state; option buttons and check
    // boxes change their state here first and then report the click, as they do in Click.
    if (focus && focus->kind == ControlKind::button) {
        PressButton(*w, focus->id);
    } else if (focus && focus->kind == ControlKind::optionButton) {
        SetChecked(focus->id, true);
        EnqueueControlEvent(*focus, ControlEventType::clicked);
    } else if (focus && focus->kind == ControlKind::checkBox) {
        focus->checked = !focus->checked;
        EnqueueControlEvent(*focus, ControlEventType::clicked);
    } else {
        ADD_FAILURE() << "PressSpace: the focus is not on a button; use Type for text";
    }
}

void FakeGui::PressKeyShortcut(WindowId window, KeyShortcut shortcut) {
    FakeWindow* w = KeyboardWindow(window, "PressKeyShortcut");
    if (!w) {
        return;
    }
    // A shortcut arrives only in a window that asked for it through AddKeyShortcut; elsewhere the
    // key counts as silent input.
    const bool taken = std::find(w->keyShortcuts.begin(), w->keyShortcuts.end(), shortcut) !=
                       w->keyShortcuts.end();
    if (taken) {
        Event event{EventKind::keyShortcut, window};
        event.shortcut = shortcut;
        Enqueue(event);
    } else {
        EnqueueSilentInput(window);
    }
}

void FakeGui::PressTab(WindowId window) {
    if (FakeWindow* w = KeyboardWindow(window, "PressTab")) {
        // Queued even though the focus may move without any event, so that lastInput_ follows the
        // key. If an edit field is left, its focusLost comes after this entry.
        EnqueueSilentInput(window);
        MoveFocusTo(*w, NextFocusable(*w, w->focus));
    }
}

// --- Looking things up -------------------------------------------------------------------------

const FakeWindow& FakeGui::Window(WindowId window) const {
    // Finds closed windows too. For an unknown id the test fails, and the empty window returned by
    // reference lets the rest of the expression run on.
    const auto found = windows_.find(window);
    if (found == windows_.end()) {
        ADD_FAILURE() << "there is no window " << window;
        return noWindow_;
    }
    return found->second;
}

const FakeControl& FakeGui::Control(ControlId control) const {
    const auto found = controls_.find(control);
    // Works like Window(): controls of closed windows are found, and an unknown id fails the test
    // and gives an empty control.
    if (found == controls_.end()) {
        ADD_FAILURE() << "there is no control " << control;
        return noControl_;
    }
    return found->second;
}

bool FakeGui::IsOpen(WindowId window) const {
    const auto found = windows_.find(window);
    return found != windows_.end() && found->second.open;
}

std::vector<WindowId> FakeGui::OpenWindows() const {
    std::vector<WindowId> open;
    for (const auto& [id, window] : windows_) {
        if (window.open) {
            open.push_back(id);
        }
    }
    return open;
}

bool FakeGui::HasWindow(std::string_view title) const {
    return std::any_of(windows_.begin(), windows_.end(), [title](const auto& entry) {
        return entry.second.open && entry.second.title == title;
    });
}

WindowId FakeGui::FindWindow(std::string_view title) const {
    for (const auto& [id, window] : windows_) {
        if (window.open && window.title == title) {
            return id;
        }
    }
    ADD_FAILURE() << "no open window is titled \"" << title << "\"";
    return 0;
}

ControlId FakeGui::FindControl(WindowId window, std::string_view text, int occurrence) const {
    int seen = 0;
    for (const ControlId id : Window(window).controls) {
        const FakeControl& c = controls_.at(id);
        // `seen` goes up only for a control that matches, because && stops before it otherwise.
        // The count starts at 0: for occurrence 1 the first match compares 0 with 1 and goes on,
        // and the second compares 1 with 1 and is returned.
        if (HasText(c.kind) && c.text == text && seen++ == occurrence) {
            return id;
        }
    }
    ADD_FAILURE() << "window " << window << " has no control number " << occurrence
                  << " with the text \"" << text << "\"";
    return 0;
}

ControlId FakeGui::ControlAt(WindowId window, std::size_t index) const {
    const std::vector<ControlId>& controls = Window(window).controls;
    if (index >= controls.size()) {
        ADD_FAILURE() << "window " << window << " has no control at index " << index;
        return 0;
    }
    return controls[index];
}

std::vector<std::string> FakeGui::RowTexts(ControlId listView) const {
    std::vector<std::string> texts;
    for (const FakeRow& row : Control(listView).rows) {
        std::string text;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            // The separator goes before each cell but the first, so the cells "a", "" and "c" give
            // "a |  | c".
            text += (i == 0 ? "" : " | ") + row.cells[i];
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// --- Dropped files and the progress requester ------------------------------------------------

void FakeGui::AcceptFileDrops(WindowId window, bool accept) {
    if (FakeWindow* w = OpenWindow(window)) {
        w->acceptsFileDrops = accept;
    }
}

void FakeGui::DropFiles(WindowId window, ControlId control, std::vector<std::string> paths) {
    const FakeWindow* w = ReachableWindow(window, "DropFiles");
    if (!w) {
        return;
    }
    // Control 0 means that the files fall on the window itself.
    if (control != 0 &&
        std::find(w->controls.begin(), w->controls.end(), control) == w->controls.end()) {
        ADD_FAILURE() << "DropFiles: control " << control << " is not in window " << window;
        return;
    }
    // A drop that the window does not accept leaves no trace, not even a silent entry, and is no
    // failure either, so a test can check that nothing arrives.
    if (!w->acceptsFileDrops || paths.empty() || IsHeld(window)) {
        return;
    }
    Enqueue({EventKind::filesDropped, window, control});
    // One entry per filesDropped event and in the same order; NextQueuedEvent pairs the two by
    // position.
    queuedDrops_.push_back(std::move(paths));
}

void FakeGui::BeginProgress(std::string_view title, std::string_view text, int total) {
    // At most one requester may be open at a time. The failure does not stop the new record from
    // being added, and later calls work on that one.
    if (!progresses_.empty() && progresses_.back().open) {
        ADD_FAILURE() << "BeginProgress: the progress requester \"" << progresses_.back().title
                      << "\" is still open";
    }
    progresses_.push_back({std::string(title), std::string(text), total, {}, false, true, {}});
}

void FakeGui::ChangeProgress(std::string_view text, int total) {
    if (progresses_.empty() || !progresses_.back().open) {
        ADD_FAILURE() << "ChangeProgress without an open progress requester";
        return;
    }
    ProgressRecord& progress = progresses_.back();
    // The stage that ends is kept with its own text, total and steps, so a test can check each
    // stage. Whether the user has cancelled is not touched and carries over.
    progress.earlier.push_back({progress.text, progress.total, std::move(progress.steps)});
    progress.text = text;
    progress.total = total;
    // The steps were moved from above, which leaves the vector valid but with unspecified
    // contents; clearing it makes sure that the new stage starts empty.
    progress.steps.clear();
}

bool FakeGui::StepProgress(int done) {
    if (progresses_.empty() || !progresses_.back().open) {
        ADD_FAILURE() << "StepProgress(" << done << ") without an open progress requester";
        return false;
    }
    ProgressRecord& progress = progresses_.back();
    progress.steps.push_back(done);
    // Compared with >= because the program may step past the exact value: set to 5 and with steps
    // 4 and 8, the cancellation comes at 8. It is used up by this, but the requester stays
    // cancelled, and each later step of it returns true.
    if (cancelProgressAt_ && done >= *cancelProgressAt_) {
        progress.cancelled = true;
        cancelProgressAt_.reset();
    }
    return progress.cancelled;
}

void FakeGui::EndProgress() {
    if (progresses_.empty() || !progresses_.back().open) {
        ADD_FAILURE() << "EndProgress without an open progress requester";
        return;
    }
    // The record stays in the list, so a test can look at it after the requester is gone.
    progresses_.back().open = false;
}

}  // namespace tonvaro
