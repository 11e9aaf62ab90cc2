#pragma once

// FakeGui: the GUI layer for tests. It keeps every window and control as a plain record that a
// test can read, lets the test act as the user would, answers the blocking requesters from a
// script, and measures text with a fixed rule. It keeps the promises of gui.h: only the user's
// actions (and activations, as EventKind::other) produce events, WaitEvent hands out exactly one
// queued event or none, and nothing is merged or dropped.
//
// Texts are kept and compared as the program's bytes: Windows-1252, or file-system bytes in
// FieldContent::path controls. Utf8ToWindows1252 (core/text_encoding.h) turns a test's UTF-8
// literal such as "Übernehmen" into the program's form.
//
// Text width rule: every character shown is kDefaultCharWidth pixels wide, or kBoldArialCharWidth
// in a control whose font is bold "Arial". A character is one byte of a Windows-1252 text, or one
// code point of a path as shown (FieldContent::path controls). CompactPath measures with the same
// rule against the control's full width.
//
// Focus: a window activated without a focus control gives the focus to its first enabled
// control (creation order) that takes it, as Qt does; static texts and frames never take it.
//
// The user: an action on a window that is not in the foreground first activates it (an
// EventKind::other event, then a focusLost of the edit field that had the focus in the window
// left behind); a mouse action on a control that takes the focus moves the focus there first
// (focusLost of the edit field that had it). Acting on a disabled control reaches its window
// (LastInputWindow) and produces nothing else; so does every action on a window that a dialog
// holds (WindowSpec::holdsOwner), apart from the close box. Acting on something the user cannot
// reach (a closed, hidden or minimised window, a control of the wrong kind) fails the test.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gui/gui.h"

namespace tonvaro {

struct FakeRow {
    std::vector<std::string> cells;  // one per column
    std::optional<Rgb> textColour;
};

struct FakeControl {
    ControlId id = 0;
    WindowId window = 0;
    ControlKind kind = ControlKind::staticText;
    Rect rect;
    std::string text;  // texts of static texts, edits, buttons, option buttons, check boxes, frames
    std::string toolTip;
    bool enabled = true;
    std::optional<FontSpec> font;  // std::nullopt: the default control font
    TextAlign align = TextAlign::left;
    EditStyle editStyle = EditStyle::plain;
    FieldContent content = FieldContent::text;
    int group = 0;                   // option buttons
    bool checked = false;            // option buttons and check boxes
    std::vector<std::string> items;  // drop-down lists
    int selectedItem = -1;
    std::vector<ListColumn> columns;  // list views
    std::vector<FakeRow> rows;
    bool rowsFromSource = false;  // SetRowSource filled them: AddRow does nothing
    int selectedRow = -1;
    int minimum = 0;  // track bars and spin boxes
    int maximum = 0;
    int value = 0;
    std::string accessibleName;  // SetAccessibleName
    ControlId label = 0;         // SetLabelFor: the static text that labels this control
    std::size_t maxLength = std::string::npos;  // edits: SetMaxLength
};

struct FakeWindow {
    WindowId id = 0;
    std::string title;
    int clientWidth = 0;
    int clientHeight = 0;
    WindowFrame frame = WindowFrame::closeAndMinimise;
    WindowPlacement placement = WindowPlacement::centred;
    WindowId owner = 0;       // WindowSpec::owner when that window was open, else 0
    bool holdsOwner = false;  // WindowSpec::holdsOwner
    Point position;           // top left corner of the frame; the fake's frame has no border
    bool open = true;
    bool shown = false;
    bool minimised = false;
    int flashes = 0;
    std::vector<ControlId> controls;        // in creation order
    ControlId focus = 0;                    // the control with the keyboard focus inside the window
    ControlId defaultButton = 0;            // pressed by Enter
    ControlId cancelButton = 0;             // pressed by Escape
    bool acceptsFileDrops = false;          // AcceptFileDrops
    std::vector<KeyShortcut> keyShortcuts;  // AddKeyShortcut
};

struct InputTextRequest {
    std::string title;
    std::string prompt;
    std::string proposed;
};

// What a progress requester showed before a ChangeProgress.
struct ProgressPhase {
    std::string text;
    int total = 0;
    std::vector<int> steps;
};

// A progress requester as the program ran it.
struct ProgressRecord {
    std::string title;
    std::string text;
    int total = 0;
    std::vector<int> steps;              // the `done` of every StepProgress, in order
    bool cancelled = false;              // the user pressed cancel (CancelProgressAt)
    bool open = true;                    // until EndProgress
    std::vector<ProgressPhase> earlier;  // text, total and steps before each ChangeProgress
};

struct MessageRecord {
    std::string caption;
    std::string text;
    MessageIcon icon = MessageIcon::none;
};

// Readable events in GoogleTest's failure messages (found through the argument's namespace).
void PrintTo(const Event& event, std::ostream* out);

// Thrown by WaitEvent when the idle limit is reached (see SetIdleLimit).
class FakeGuiStalled : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class FakeGui : public Gui {
  public:
    static constexpr int kDefaultCharWidth = 6;
    static constexpr int kBoldArialCharWidth = 10;
    // The screen: centred windows are centred on FirstDisplayWidth (kScreenWidth until
    // SetFirstDisplayWidth) and kScreenHeight, or over their owner; WindowPlacement::
    // defaultPosition puts a window at kDefaultPosition, apart from every centred place.
    // ScreenAreas is one screen of that size until SetScreenAreas.
    static constexpr int kScreenWidth = 1920;
    static constexpr int kScreenHeight = 1080;
    static constexpr Point kDefaultPosition{40, 30};

    FakeGui() = default;
    FakeGui(const FakeGui&) = delete;
    FakeGui& operator=(const FakeGui&) = delete;
    // Fails the test when scripted answers were left unused.
    ~FakeGui() override;

    // --- Gui ---------------------------------------------------------------------------------
    [[nodiscard]] WindowId CreateWindow(const WindowSpec& layout) override;
    void ShowWindow(WindowId window) override;
    void CloseWindow(WindowId window) override;
    void RestoreWindow(WindowId window) override;
    void ActivateWindow(WindowId window) override;
    [[nodiscard]] WindowId ForegroundWindow() override { return foreground_; }
    [[nodiscard]] WindowId LastInputWindow() override { return lastInput_; }
    void FlashWindow(WindowId window) override;
    void Beep(BeepSound sound) override { beeps_.push_back(sound); }
    void MoveWindow(WindowId window, Point topLeft) override;
    void SetClientSize(WindowId window, int width, int height) override;
    [[nodiscard]] Point WindowPosition(WindowId window) override;
    [[nodiscard]] std::vector<Rect> ScreenAreas() override { return screenAreas_; }
    [[nodiscard]] bool KnowsWindowPositions() override { return knowsWindowPositions_; }
    void SetFocus(ControlId control) override;
    void SetDefaultButton(WindowId window, ControlId button) override;
    void SetCancelButton(WindowId window, ControlId button) override;
    void AddKeyShortcut(WindowId window, KeyShortcut shortcut) override;

    [[nodiscard]] ControlId CreateStaticText(WindowId window, Rect rect, std::string_view text,
                                             TextAlign align) override;
    [[nodiscard]] ControlId CreateEdit(WindowId window, Rect rect, std::string_view text,
                                       EditStyle style, FieldContent content) override;
    void SetMaxLength(ControlId edit, int characters) override;
    [[nodiscard]] ControlId CreateButton(WindowId window, Rect rect,
                                         std::string_view text) override;
    [[nodiscard]] ControlId CreateOptionButton(WindowId window, Rect rect, std::string_view text,
                                               int group) override;
    [[nodiscard]] ControlId CreateCheckBox(WindowId window, Rect rect,
                                           std::string_view text) override;
    [[nodiscard]] ControlId CreateFrame(WindowId window, Rect rect,
                                        std::string_view caption) override;
    [[nodiscard]] ControlId CreateDropDown(WindowId window, Rect rect) override;
    [[nodiscard]] ControlId CreateListView(WindowId window, Rect rect,
                                           const std::vector<ListColumn>& columns) override;
    [[nodiscard]] ControlId CreateTrackBar(WindowId window, Rect rect, int minimum,
                                           int maximum) override;
    [[nodiscard]] ControlId CreateSpinBox(WindowId window, Rect rect, int minimum, int maximum,
                                          int value) override;

    void SetText(ControlId control, std::string_view text) override;
    [[nodiscard]] std::string GetText(ControlId control) override;
    void SetToolTip(ControlId control, std::string_view text) override;
    [[nodiscard]] std::string GetToolTip(ControlId control) override;
    void SetEnabled(ControlId control, bool enabled) override;
    [[nodiscard]] bool IsEnabled(ControlId control) override;
    void SetAccessibleName(ControlId control, std::string_view name) override;
    void SetLabelFor(ControlId label, ControlId control) override;
    void SetFont(ControlId control, const FontSpec& font) override;
    void SetGeometry(ControlId control, Rect rect) override;
    [[nodiscard]] Rect Geometry(ControlId control) override;
    void SetChecked(ControlId control, bool checked) override;
    [[nodiscard]] bool IsChecked(ControlId control) override;
    void SetItems(ControlId control, const std::vector<std::string>& items) override;
    [[nodiscard]] int ItemCount(ControlId control) override;
    void SelectItem(ControlId control, int index) override;
    [[nodiscard]] int SelectedItem(ControlId control) override;
    void ClearRows(ControlId control) override;
    void AddRow(ControlId control, const std::vector<std::string>& cells,
                std::optional<Rgb> textColour) override;
    void SetRowSource(ControlId control, int rowCount, RowSource cells) override;
    [[nodiscard]] int RowCount(ControlId control) override;
    [[nodiscard]] std::string CellText(ControlId control, int row, int column) override;
    [[nodiscard]] std::optional<Rgb> RowTextColour(ControlId control, int row) override;
    void SelectRow(ControlId control, int row) override;
    [[nodiscard]] int SelectedRow(ControlId control) override;
    void SetRange(ControlId control, int minimum, int maximum) override;
    void SetValue(ControlId control, int value) override;
    [[nodiscard]] int GetValue(ControlId control) override;

    // Hands out the oldest queued event. With none queued, calls the idle handler once (if set)
    // and looks again; then times out at once, without waiting (see also SetIdleLimit).
    [[nodiscard]] Event WaitEvent(int timeoutMs) override;

    [[nodiscard]] int TextWidth(ControlId control, std::string_view text) override;
    [[nodiscard]] int FirstDisplayWidth() override { return firstDisplayWidth_; }
    [[nodiscard]] std::string CompactPath(ControlId control, std::string_view path) override;

    // Answered from the script (below); a requester without a matching answer fails the test
    // and returns empty text.
    [[nodiscard]] std::string OpenFileName(const OpenFileRequest& request) override;
    [[nodiscard]] std::string InputText(std::string_view title, std::string_view prompt,
                                        std::string_view proposed) override;
    void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override;

    // Records the address when it is one a browser may get (IsWebAddress).
    WebAddressOpening OpenWebAddress(std::string_view url) override;
    [[nodiscard]] std::int64_t TickCount() override { return ticks_; }
    void RaiseProcessPriority() override { ++priorityRaises_; }
    void PublishPlayerState(const DesktopPlayerState& state) override;

    // --- The user ----------------------------------------------------------------------------

    // A mouse click on a control: a button reports clicked; an option button becomes checked
    // (the others of its group unchecked) and reports clicked; a check box turns over and reports
    // clicked; an edit field takes the focus; a static text or frame only reaches the window.
    // Lists, bars and spin boxes have their own actions below.
    void Click(ControlId control);
    // A click on the window's background: activation and LastInputWindow, no control event.
    void ClickInto(WindowId window);
    // Opens a drop-down list and chooses the item (also the one already chosen).
    void ChooseItem(ControlId dropDown, int index);
    void ClickRow(ControlId listView, int row);
    // The click of ClickRow as the window system may deliver it to a window that is not in the
    // foreground: without activating it (its activation comes as an event of its own, SwitchTo,
    // before or after), so that it reaches the row whichever window is in the foreground.
    void ClickRowWithoutActivation(ControlId listView, int row);
    // Types at the end of the field's text, one changed event per character taken. Control
    // characters (below 20 hex, and 7F) are refused; read-only fields take nothing; digits-only
    // fields refuse every character but 0-9. text is Windows-1252, or file-system bytes for a
    // FieldContent::path field.
    void Type(ControlId edit, std::string_view text);
    // Selects the whole text and deletes it: one changed event when there was text to delete.
    void EraseText(ControlId edit);
    void ReplaceText(ControlId edit, std::string_view text);
    // Tab: the focus moves from the field to the next control that takes it (focusLost).
    void LeaveField(ControlId edit);
    // Presses the left mouse button on the bar (it stays down) and moves it to the value
    // (clamped); changed when the value changes. Call again to drag on; ReleaseLeftButton ends it,
    // with released when the bar moved.
    void DragBar(ControlId trackBar, int value);
    void ReleaseLeftButton();
    // A click on the bar that moves it to the value: DragBar, then ReleaseLeftButton.
    void ClickBar(ControlId trackBar, int value);
    // The arrow keys on the bar, |steps| times right (steps > 0) or left: changed and released for
    // each step that moves it.
    void StepBarWithKeys(ControlId trackBar, int steps);
    // Clicks the up (steps > 0) or down arrow |steps| times: one changed event per step that
    // changes the value; a step at the end of the range changes nothing.
    void StepSpinBox(ControlId spinBox, int steps);
    void ClickCloseBox(WindowId window);
    // Drags the window by its title bar: activation, the new place, windowMoved.
    void DragWindow(WindowId window, Point topLeft);
    // The minimise box: the window goes to the task bar and is no longer in the foreground.
    void Minimise(WindowId window);
    // Brings a program window to the front as the user (task bar, title bar): restores a
    // minimised one and activates it; input that activates nothing still reaches the window.
    void SwitchTo(WindowId window);
    // Activates a window of another program: none of ours is in the foreground then.
    void SwitchAway();
    // Keys pressed in the window, which must be in the foreground. Enter in an edit field that is
    // not read-only reports entered for it first; then Enter presses the focused
    // button, or else the window's default button; Escape its cancel button (or its key shortcut
    // KeyShortcut::escape, when it takes it); Space the focused
    // button, option button (checking it) or check box (turning it over). A press reports clicked;
    // a disabled button or none only reaches the window. A key shortcut that the window takes
    // (AddKeyShortcut) is its EventKind::keyShortcut event, whatever has the focus; any other
    // only reaches the window. Tab moves the focus to the next control that takes it (focusLost
    // of the edit field that had it).
    void PressEnter(WindowId window);
    void PressEscape(WindowId window);
    void PressSpace(WindowId window);
    void PressTab(WindowId window);
    void PressKeyShortcut(WindowId window, KeyShortcut shortcut);

    // --- The desktop (media keys, player widgets) ----------------------------------------------
    // The desktop asks for something: queued as an EventKind::mediaRequest event when the state
    // last published allows it (MediaRequestEvent), dropped otherwise. True when it was queued.
    // A setPosition names the track given, or else the one last published.
    bool RequestMedia(MediaRequest request, std::int64_t microseconds = 0, double volume = 0.0,
                      std::optional<std::uint64_t> track = std::nullopt);
    // The system asks the program to end (the user logs out, SIGTERM): an EventKind::endRequest.
    void RequestEnd() { Enqueue({EventKind::endRequest}); }
    // The state last published (the default one before the first), and every publication that
    // differed from the one before it, in order.
    [[nodiscard]] const DesktopPlayerState& PlayerState() const { return playerState_; }
    [[nodiscard]] const std::vector<DesktopPlayerState>& PlayerStateChanges() const {
        return playerStateChanges_;
    }

    // --- Time and screen ---------------------------------------------------------------------
    void AdvanceTicks(std::int64_t milliseconds) { ticks_ += milliseconds; }
    void SetFirstDisplayWidth(int width) { firstDisplayWidth_ = width; }
    // Without a browser, OpenWebAddress answers noBrowser and opens nothing.
    void SetHasBrowser(bool has) { hasBrowser_ = has; }
    void SetScreenAreas(std::vector<Rect> areas) { screenAreas_ = std::move(areas); }
    // As on Wayland: windows stand where the fake likes (WindowPlacement::at is not honoured,
    // such windows go to kDefaultPosition), and WindowPosition tells {0, 0}.
    void SetKnowsWindowPositions(bool knows) { knowsWindowPositions_ = knows; }
    // Called by WaitEvent when nothing is queued, with the timeout the program asked for: the
    // place for a test to let time pass or to act as the user between two passes of a loop.
    void SetIdleHandler(std::function<void(int timeoutMs)> handler) {
        idleHandler_ = std::move(handler);
    }
    // A program loop that waits this many times in a row without an event has nothing left to
    // do but spin: the wait fails the test and throws FakeGuiStalled to end the loop, so that a
    // test of a whole program fails instead of hanging.
    void SetIdleLimit(int timedOutWaits) { idleLimit_ = timedOutWaits; }
    static constexpr int kDefaultIdleLimit = 100'000;  // over eight hours of 300 ms waits

    // --- Requester script: answers in the order the program will ask -------------------------
    void AnswerOpenFile(std::string path);   // empty: the user cancels
    void AnswerInputText(std::string text);  // empty: the user dismisses the dialog
    void AnswerMessage();                    // the user presses OK
    [[nodiscard]] std::size_t UnusedAnswers() const { return script_.size(); }

    // --- What happened -----------------------------------------------------------------------
    [[nodiscard]] const std::vector<OpenFileRequest>& OpenFileRequests() const {
        return openFileRequests_;
    }
    [[nodiscard]] const std::vector<InputTextRequest>& InputTextRequests() const {
        return inputTextRequests_;
    }
    [[nodiscard]] const std::vector<MessageRecord>& Messages() const { return messages_; }
    [[nodiscard]] const std::vector<std::string>& OpenedWebAddresses() const {
        return webAddresses_;
    }
    [[nodiscard]] const std::vector<BeepSound>& Beeps() const { return beeps_; }
    [[nodiscard]] int PriorityRaises() const { return priorityRaises_; }
    // Events not yet taken by WaitEvent.
    [[nodiscard]] std::size_t QueuedEvents() const;

    // --- Looking things up -------------------------------------------------------------------
    // Records of windows and controls, also of closed ones (ids are never reused). An unknown id
    // fails the test and gives an empty record.
    [[nodiscard]] const FakeWindow& Window(WindowId window) const;
    [[nodiscard]] const FakeControl& Control(ControlId control) const;
    [[nodiscard]] bool IsOpen(WindowId window) const;
    // The open windows, in creation order.
    [[nodiscard]] std::vector<WindowId> OpenWindows() const;
    [[nodiscard]] bool HasWindow(std::string_view title) const;
    // The open window with this title; fails the test when there is none.
    [[nodiscard]] WindowId FindWindow(std::string_view title) const;
    // The occurrence-th control (0 = first, creation order) of the window whose text is text;
    // fails the test when there is none.
    [[nodiscard]] ControlId FindControl(WindowId window, std::string_view text,
                                        int occurrence = 0) const;
    // The index-th control of the window in creation order; fails the test when there is none.
    [[nodiscard]] ControlId ControlAt(WindowId window, std::size_t index) const;
    [[nodiscard]] std::string WindowTitle(WindowId window) const { return Window(window).title; }
    // The name a screen reader gives the control, by the rules of gui.h: the name set, else its
    // label's text, else its own text or caption (static texts, buttons, option buttons,
    // frames); empty when it has none. An edit field's text is its value, never its name.
    [[nodiscard]] std::string AccessibleName(ControlId control) const;
    // Each row's cells joined with " | ".
    [[nodiscard]] std::vector<std::string> RowTexts(ControlId listView) const;
    [[nodiscard]] std::vector<std::string> ItemTexts(ControlId dropDown) const {
        return Control(dropDown).items;
    }

    // --- Dropped files and the progress requester ----------------------------------------------
    void AcceptFileDrops(WindowId window, bool accept) override;
    [[nodiscard]] std::vector<std::string> DroppedPaths() override { return droppedPaths_; }
    // Fails the test when a requester is already open.
    void BeginProgress(std::string_view title, std::string_view text, int total) override;
    // Fails the test when no requester is open.
    void ChangeProgress(std::string_view text, int total) override;
    [[nodiscard]] bool StepProgress(int done) override;
    void EndProgress() override;

    // The user drops files or folders (file-system bytes) from the file manager onto the window,
    // over the control (0: the window's background, else a control of that window). A window
    // that does not take drops, or a drop without paths, produces nothing, as the file manager
    // then refuses the drop. A drop activates nothing.
    void DropFiles(WindowId window, ControlId control, std::vector<std::string> paths);
    // The user presses the cancel button of the next progress requester as soon as it shows at
    // least `done` steps done: that StepProgress returns true, and every later one too.
    void CancelProgressAt(int done) { cancelProgressAt_ = done; }
    [[nodiscard]] const std::vector<ProgressRecord>& Progresses() const { return progresses_; }

  private:
    struct QueuedInput {
        Event event;
        bool silent = false;  // input that reaches the window but is no event
    };
    struct OpenFileAnswer {
        std::string path;
    };
    struct InputTextAnswer {
        std::string text;
    };
    struct MessageAnswer {};
    using Answer = std::variant<OpenFileAnswer, InputTextAnswer, MessageAnswer>;

    [[nodiscard]] FakeWindow* OpenWindow(WindowId window);
    [[nodiscard]] FakeControl* LiveControl(ControlId control);
    [[nodiscard]] const FakeControl* LiveControl(ControlId control) const;
    [[nodiscard]] FakeControl* LiveControl(ControlId control, ControlKind kind);
    // True while an open dialog holds the window (WindowSpec::holdsOwner).
    [[nodiscard]] bool IsHeld(WindowId window) const;
    [[nodiscard]] ControlId AddControl(WindowId window, FakeControl control);
    [[nodiscard]] int CharWidth(const FakeControl& control) const;

    void Enqueue(Event event) { queue_.push_back({event, false}); }
    void EnqueueControlEvent(const FakeControl& control, ControlEventType type);
    // Moves the bar to the value (clamped): changed, and true, when that is another value.
    bool MoveBar(FakeControl& bar, int value);
    void EnqueueSilentInput(WindowId window) {
        queue_.push_back({{EventKind::none, window}, true});
    }
    [[nodiscard]] std::optional<Event> NextQueuedEvent();
    void MoveActivationTo(WindowId window);
    void MoveFocusTo(FakeWindow& window, ControlId control);
    [[nodiscard]] bool HasKeyboardFocus(const FakeControl& control) const;
    // The first enabled control after `after` (from the start for 0) in creation order that
    // takes the focus, wrapping round; 0 when there is none.
    [[nodiscard]] ControlId NextFocusable(const FakeWindow& window, ControlId after) const;

    // The user's side: what the user cannot reach fails the test and gives nullptr.
    [[nodiscard]] FakeWindow* ReachableWindow(WindowId window, std::string_view action);
    [[nodiscard]] FakeControl* ReachableControl(ControlId control, ControlKind kind,
                                                std::string_view action);
    // The foreground window for a key press; fails the test and gives nullptr for another one.
    [[nodiscard]] FakeWindow* KeyboardWindow(WindowId window, std::string_view action);
    // A key pressed the button: clicked, or only input to the window when it cannot be pressed.
    void PressButton(FakeWindow& window, ControlId button);
    // Activates the control's window (unless told not to) and moves the focus to the control.
    // False when the control is disabled: the input then reached only the window.
    [[nodiscard]] bool BeginInput(FakeControl& control, bool activate = true);
    void ClickRowAs(std::string_view action, ControlId listView, int row, bool activate);
    // The edit field with the keyboard focus (clicked into when it had none), or nullptr when it
    // takes no typing.
    [[nodiscard]] FakeControl* FocusedEdit(ControlId edit, std::string_view action);
    [[nodiscard]] std::optional<Answer> TakeAnswer(std::size_t kind, std::string_view asked);

    std::map<WindowId, FakeWindow> windows_;
    std::map<ControlId, FakeControl> controls_;
    int nextId_ = 1;
    std::deque<QueuedInput> queue_;
    WindowId foreground_ = 0;
    WindowId lastInput_ = 0;
    // The bar under the held left mouse button, and whether it moved since the press.
    ControlId heldBar_ = 0;
    bool heldBarMoved_ = false;
    std::int64_t ticks_ = 0;
    int firstDisplayWidth_ = kScreenWidth;
    std::vector<Rect> screenAreas_{{0, 0, kScreenWidth, kScreenHeight}};
    bool knowsWindowPositions_ = true;
    std::function<void(int)> idleHandler_;
    int idleLimit_ = kDefaultIdleLimit;
    int idleWaits_ = 0;  // timed-out waits since the last event
    std::deque<Answer> script_;
    std::vector<OpenFileRequest> openFileRequests_;
    std::vector<InputTextRequest> inputTextRequests_;
    std::vector<MessageRecord> messages_;
    std::vector<std::string> webAddresses_;
    bool hasBrowser_ = true;
    std::vector<BeepSound> beeps_;
    int priorityRaises_ = 0;
    DesktopPlayerState playerState_;
    std::vector<DesktopPlayerState> playerStateChanges_;
    std::deque<std::vector<std::string>> queuedDrops_;  // of the queued filesDropped events
    std::vector<std::string> droppedPaths_;
    std::vector<ProgressRecord> progresses_;
    std::optional<int> cancelProgressAt_;
    FakeWindow noWindow_;
    FakeControl noControl_;
};

}  // namespace tonvaro
