#pragma once

// The window system the player's windows speak to. Two implementations: QtGui (the program, on
// Qt 6 Widgets) and FakeGui (tests). Plain C++ only: no toolkit type crosses this header.
//
// Rules every implementation keeps:
// - Windows and controls are numbers, unique for the lifetime of one Gui object and never reused;
//   0 means "not open". A call with an id that is 0, unknown or already closed does nothing and
//   returns the default value (0, false, empty, -1 for indices, std::nullopt).
// - Only the user's actions produce events (and the desktop's requests on the user's behalf,
//   EventKind::mediaRequest). A text, value, range, selection, check state, item or row list set
//   by the program produces none. (EventKind::other, an activation, follows the
//   program's ShowWindow and ActivateWindow too; no handler acts on it.)
// - A close box (or the window manager's close command) produces a close request; the window
//   stays open until the program calls CloseWindow.
// - WaitEvent returns exactly one event, or none after the timeout. Events come in the order they
//   happened, are never merged or dropped, and no program code runs inside the toolkit.
// - Texts cross this boundary as Windows-1252 bytes ("ä" is the byte E4). Controls created with
//   FieldContent::path take and return their text and tooltip as file-system bytes instead (shown
//   decoded as UTF-8, or as Windows-1252 where the bytes are not valid UTF-8). Text fields refuse
//   input that Windows-1252 cannot hold (path fields excepted) and control characters such as a
//   pasted line break, so what the user sees is what the program stores.
// - Pixel values are logical pixels; client coordinates start at the top left of the client area.
// - Everything runs on the one thread that created the Gui object.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvaro {

using WindowId = int;
using ControlId = int;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The text colour of a list view row that stands for something not available now (the grey of
// the program's original design). A row given this colour is drawn in the desktop theme's
// colour for disabled text, darkened or lightened where needed to a contrast of at least 3:1
// against the list's background; RowTextColour still answers this colour.
inline constexpr Rgb kGreyedRowText{191, 191, 191};

// One row of a list view as a source gives it when the row is needed (Gui::SetRowSource): its
// cells, and its text colour as AddRow takes it.
struct SourcedRow {
    std::vector<std::string> cells;
    std::optional<Rgb> textColour;
};
using RowSource = std::function<SourcedRow(int row)>;

// The boxes in a window's title bar. No window has a maximise box; every window has a fixed size.
enum class WindowFrame {
    closeAndMinimise,  // title bar with close box and minimise box
    closeOnly,         // title bar with close box
    titleOnly,         // title bar without any box
};

enum class WindowPlacement {
    centred,          // centred over its owner (WindowSpec::owner), else on the primary screen
    defaultPosition,  // where the platform puts a new window
    at,               // top left corner of the window frame at WindowSpec::position (screen)
};

struct WindowSpec {
    std::string title;  // Windows-1252
    int clientWidth = 0;
    int clientHeight = 0;
    WindowFrame frame = WindowFrame::closeAndMinimise;
    WindowPlacement placement = WindowPlacement::centred;
    Point position;  // used with WindowPlacement::at only
    // The open program window that this one is a dialog of, or 0. A dialog stays in front of its
    // owner and has no task-bar entry and no minimise box of its own, whatever its frame says. A
    // window with the frame WindowFrame::titleOnly is a dialog too, of the program as a whole
    // when it has no owner. The window system and accessibility readers are told it is a dialog.
    WindowId owner = 0;
    // A dialog that holds its owner (window-modal): while it is open, the user's clicks, keys,
    // wheel turns and drops on the owner reach none of the owner's controls, change nothing on
    // screen and produce no event; they still count as input to the owner (LastInputWindow),
    // and a click still activates it. The owner's close box still asks (closeRequest).
    bool holdsOwner = false;
};

enum class TextAlign { left, centred };

enum class EditStyle {
    plain,
    readOnly,    // the user can select and copy, not change
    digitsOnly,  // typed characters other than 0-9 are refused; pasted text is not checked
};

// How a control's text and tooltip cross the boundary (see the rules above).
enum class FieldContent { text, path };

struct ListColumn {
    std::string header;  // Windows-1252; may be empty
    int width = 0;       // pixels
};

struct FontSpec {
    std::string family;  // e.g. "Arial"; the platform may resolve it to a metric-compatible face
    int points = 0;      // typographic points at 96 dpi (12 pt = 16 logical pixels)
    bool bold = false;
};

enum class EventKind {
    none,          // WaitEvent timed out
    closeRequest,  // the user asked to close the window (close box, window manager)
    windowMoved,   // the user moved the window; read its place with WindowPosition
    control,       // a control was used; see ControlEventType
    other,  // a program window was activated, by the user or by the program; no handler acts on it
    mediaRequest,  // the desktop asks the player to act (media keys, a player widget); see below
    // --- Dropped files ---
    filesDropped,  // files or folders dropped onto the window (AcceptFileDrops); see DroppedPaths
    keyShortcut,   // a key combination that the window takes (AddKeyShortcut); see Event::shortcut
    // The system asks the program to end: the user logs out of the desktop (its session manager,
    // or SIGTERM), or SIGHUP or SIGINT arrived. Belongs to no window, like a media request.
    endRequest,
};

enum class WebAddressOpening {
    opened,     // handed to the browser
    refused,    // not an http or https address
    noBrowser,  // no browser found to hand it to
};

enum class ControlEventType {
    none,       // not a control event
    clicked,    // button, option button or check box pressed (mouse, Space, Enter)
    changed,    // edit text typed, track bar moved, spin box stepped
    selection,  // drop-down item chosen, list view row clicked or moved to with the keyboard
    focusLost,  // edit field lost the keyboard focus (also when another window became active)
    released,   // the user let go of a track bar after moving it (see CreateTrackBar)
    // Enter pressed in an edit field that is not read-only; the window's default button is
    // pressed after it as usual (SetDefaultButton).
    entered,
};

// What the desktop asks of the player, through its media keys and player widgets (MPRIS). The
// layer passes a request on only when the last DesktopPlayerState published allows it.
enum class MediaRequest {
    none,         // not a media request
    playPause,    // allowed by canPause
    play,         // canPlay
    pause,        // canPause
    stop,         // canPause (the player has no stop of its own)
    next,         // canGoNext
    previous,     // canGoPrevious
    seekBy,       // canSeek: move by Event::microseconds (negative: back) from where it plays now
    setPosition,  // canSeek: move the title Event::track to Event::microseconds, 0 .. length
    setVolume,    // canSetVolume: Event::volume, 0.0 .. 1.0
    raise,        // canRaise: bring the player to the front
    quit,         // canQuit: end the program
};

// Key combinations that a window can take as commands of its own (AddKeyShortcut).
enum class KeyShortcut {
    none,          // not a key shortcut
    controlLeft,   // Ctrl + Left arrow
    controlRight,  // Ctrl + Right arrow
    controlSpace,  // Ctrl + Space
    controlR,      // Ctrl + R
    controlF,      // Ctrl + F
    escape,        // Escape (not while a drop-down list is open: that closes the list)
    // The keyboard's media keys, where the desktop leaves them to the active window.
    mediaPlayPause,
    mediaPlay,
    mediaPause,
    mediaNext,
    mediaPrevious,
};

// One user action. window is the program window it belongs to; control is 0 unless kind is
// EventKind::control (or EventKind::filesDropped onto a control). A media request belongs to no
// window (window 0) and leaves LastInputWindow as it was, as does an end request; request,
// microseconds, volume and track are set for it only. shortcut is set for EventKind::keyShortcut
// only.
struct Event {
    EventKind kind = EventKind::none;
    WindowId window = 0;
    ControlId control = 0;
    ControlEventType type = ControlEventType::none;
    MediaRequest request = MediaRequest::none;
    std::int64_t microseconds = 0;
    double volume = 0.0;
    // The DesktopPlayerState::track that a setPosition names: by the time the program handles
    // it, another title may be current.
    std::uint64_t track = 0;
    KeyShortcut shortcut = KeyShortcut::none;
    friend bool operator==(const Event&, const Event&) = default;
};

enum class PlaybackStatus { stopped, playing, paused };

// What the desktop shows of the player, and which media requests reach it. The program publishes
// it once per pass of its loop; the desktop reads the last one published, between two passes too.
struct DesktopPlayerState {
    PlaybackStatus status = PlaybackStatus::stopped;
    // The current title's number: a new one whenever a title becomes current, also the same title
    // again. 0: no title is current, and the fields up to seeks are not shown.
    std::uint64_t track = 0;
    std::string artist;  // Windows-1252
    std::string title;   // Windows-1252
    std::string path;    // file-system bytes, absolute or relative to the working directory
    std::string album;   // Windows-1252; empty: not shown
    // A picture of the title (its cover): file-system bytes, absolute or relative to the
    // working directory; empty: none.
    std::string picturePath;
    std::int64_t lengthMicroseconds = 0;    // of the playable part
    std::int64_t positionMicroseconds = 0;  // within the playable part
    // Changes whenever the position moved other than by playing (a seek): the desktop is told
    // the new position.
    std::uint64_t seeks = 0;
    double volume = 0.0;  // the level that is heard, 0.0 (silent) .. 1.0
    bool canPlay = false;
    bool canPause = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canSeek = false;
    bool canSetVolume = false;
    bool canRaise = false;
    bool canQuit = false;
    friend bool operator==(const DesktopPlayerState&, const DesktopPlayerState&) = default;
};

enum class BeepSound {
    standard,     // the default system sound
    exclamation,  // the warning sound
};

enum class MessageIcon { none, information, warning, error };

struct FileFilter {
    std::string description;  // Windows-1252, e.g. "Titelliste (*.dat)"
    std::string pattern;      // e.g. "*.dat"; several patterns separated by ';'
};

struct OpenFileRequest {
    std::string title;                // Windows-1252
    std::vector<FileFilter> filters;  // the first one is selected
    std::string proposedName;         // file-system bytes: a file, a folder ending in '/', or empty
};

// The kinds of control the Create functions make, one each.
enum class ControlKind {
    staticText,
    edit,
    button,
    optionButton,
    frame,
    dropDown,
    listView,
    trackBar,
    spinBox,
    checkBox,
};

class Gui {
  public:
    virtual ~Gui() = default;

    // --- Windows ---------------------------------------------------------------------------

    // Creates a window, hidden, with the given client size (fixed: the user cannot resize it)
    // and frame, placed as asked. Returns its id, never 0.
    [[nodiscard]] virtual WindowId CreateWindow(const WindowSpec& layout) = 0;

    // Shows the window and activates it. The activation may arrive as an EventKind::other event.
    virtual void ShowWindow(WindowId window) = 0;

    // Destroys the window and all its controls, without any event. Events of the window that are
    // already queued stay queued (they name an id that is closed now).
    virtual void CloseWindow(WindowId window) = 0;

    // Puts the window into its normal state: shown and not minimised. Does not activate it.
    virtual void RestoreWindow(WindowId window) = 0;

    // Brings the window to the front and gives it the keyboard focus, as far as the window
    // system allows. From then on ForegroundWindow reports it until the window system reports
    // another activation or the user acts.
    virtual void ActivateWindow(WindowId window) = 0;

    // The program window that is active on the desktop, or 0 when none of them is.
    [[nodiscard]] virtual WindowId ForegroundWindow() = 0;

    // The program window that last received any input (click, key, wheel) or activation; 0
    // before the first. It follows WaitEvent: right after an event is returned it is that
    // event's window. Input that produces no event (a click on a static text) changes it in its
    // turn, also during a wait that times out; otherwise a timeout leaves it as it was.
    [[nodiscard]] virtual WindowId LastInputWindow() = 0;

    // Enter in the window presses this button, unless the keyboard focus is on another button,
    // which Enter presses then. Escape presses the window's cancel button. A press is what a
    // click on the button reports (clicked, nothing when it is disabled) and leaves the focus
    // where it was. 0 takes the role away; a control that is no button of the window is ignored.
    virtual void SetDefaultButton(WindowId window, ControlId button) = 0;
    virtual void SetCancelButton(WindowId window, ControlId button) = 0;

    // From now on the key combination, pressed while the window is active, is an
    // EventKind::keyShortcut event of the window, whatever control has the focus; that control
    // does not get the key (a track bar does not move, an edit field's cursor stays).
    virtual void AddKeyShortcut(WindowId window, KeyShortcut shortcut) = 0;

    // Draws the user's attention to the window once (title bar flash, urgency hint).
    virtual void FlashWindow(WindowId window) = 0;

    virtual void Beep(BeepSound sound) = 0;

    // Moves the top left corner of the window frame to the screen position. No event.
    virtual void MoveWindow(WindowId window, Point topLeft) = 0;

    // Sets the client size; the top left corner of the window stays. No event.
    virtual void SetClientSize(WindowId window, int width, int height) = 0;

    // The screen position of the top left corner of the window frame.
    [[nodiscard]] virtual Point WindowPosition(WindowId window) = 0;

    // The available area (the screen without panels and docks) of every connected screen, the
    // primary screen first; empty when the platform tells none.
    [[nodiscard]] virtual std::vector<Rect> ScreenAreas() = 0;

    // False where the window system keeps windows' positions from their programs (Wayland):
    // WindowPosition then tells nothing true, and a window is placed where the system likes.
    [[nodiscard]] virtual bool KnowsWindowPositions() = 0;

    // The control gets the keyboard focus within its window: now, when the window is active,
    // else when it becomes active. No event, not even the focusLost of a field that had it.
    virtual void SetFocus(ControlId control) = 0;

    // --- Controls ----------------------------------------------------------------------------
    // Every Create function returns the new control's id, or 0 when the window is not open.
    // Controls take the keyboard focus in the order of their creation (Tab). All controls start
    // enabled, without tooltip, in the default control font.

    // Static text on one line: never wrapped, never interpreting markup or '&'.
    [[nodiscard]] virtual ControlId CreateStaticText(WindowId window, Rect rect,
                                                     std::string_view text, TextAlign align) = 0;

    // Single-line edit field. Reports ControlEventType::changed when the user types and
    // ControlEventType::focusLost when it loses the keyboard focus.
    [[nodiscard]] virtual ControlId CreateEdit(WindowId window, Rect rect, std::string_view text,
                                               EditStyle style, FieldContent content) = 0;
    // An edit field of FieldContent::text holds at most `characters` characters from here on:
    // its text is cut there now and whenever it is set, and typing stops there.
    virtual void SetMaxLength(ControlId edit, int characters) = 0;

    // Push button. Reports ControlEventType::clicked.
    [[nodiscard]] virtual ControlId CreateButton(WindowId window, Rect rect,
                                                 std::string_view text) = 0;

    // Option (radio) button. The option buttons of one window with the same group number exclude
    // each other. Starts unchecked. Reports ControlEventType::clicked when the user chooses it,
    // also when it was already checked.
    [[nodiscard]] virtual ControlId CreateOptionButton(WindowId window, Rect rect,
                                                       std::string_view text, int group) = 0;

    // Check box with its text to the right. Starts unchecked. Reports ControlEventType::clicked
    // when the user turns it on or off (IsChecked then tells which).
    [[nodiscard]] virtual ControlId CreateCheckBox(WindowId window, Rect rect,
                                                   std::string_view text) = 0;

    // Frame with a caption around other controls, created before them. Reports nothing.
    [[nodiscard]] virtual ControlId CreateFrame(WindowId window, Rect rect,
                                                std::string_view caption) = 0;

    // Non-editable drop-down list, starting empty with no item selected. rect.height is the
    // height with the list opened; the closed box is about 21 pixels high. Reports
    // ControlEventType::selection when the user chooses an item, also the one already chosen.
    [[nodiscard]] virtual ControlId CreateDropDown(WindowId window, Rect rect) = 0;

    // Report list view with the given columns: one whole-row selection, grid lines, the
    // selection shown also without the focus, cells not editable. Starts without rows. Reports
    // ControlEventType::selection when the user clicks a row (also the one already selected) or
    // moves the selection with the keyboard.
    [[nodiscard]] virtual ControlId CreateListView(WindowId window, Rect rect,
                                                   const std::vector<ListColumn>& columns) = 0;

    // Horizontal track bar with the range, value minimum. Reports ControlEventType::changed for
    // every value the user moves it to (throughout a drag), and ControlEventType::released once
    // the user lets go of it: after a move with the mouse when its button is released (wherever the
    // pointer is then), after a move by a key or the wheel right behind its changed event (each
    // repetition of a held key is a move of its own). A press that moves nothing reports nothing.
    [[nodiscard]] virtual ControlId CreateTrackBar(WindowId window, Rect rect, int minimum,
                                                   int maximum) = 0;

    // Spin box: a read-only number that only its up/down arrows (or the arrow keys and wheel)
    // change. Reports ControlEventType::changed for every step the user makes.
    [[nodiscard]] virtual ControlId CreateSpinBox(WindowId window, Rect rect, int minimum,
                                                  int maximum, int value) = 0;

    // The text of a static text, edit field, button, option button, check box or frame. GetText of
    // a drop-down list is the text of its selected item (empty with none); SetText on a drop-down
    // list, list view, track bar or spin box does nothing.
    virtual void SetText(ControlId control, std::string_view text) = 0;
    [[nodiscard]] virtual std::string GetText(ControlId control) = 0;

    // An empty text removes the tooltip. Tooltips show also while the window is not active.
    virtual void SetToolTip(ControlId control, std::string_view text) = 0;
    [[nodiscard]] virtual std::string GetToolTip(ControlId control) = 0;

    virtual void SetEnabled(ControlId control, bool enabled) = 0;
    [[nodiscard]] virtual bool IsEnabled(ControlId control) = 0;

    // The name a screen reader gives the control (Windows-1252), where its text does not say
    // what it is: a button that shows a symbol ("||", ">"), a field, a bar, a list. Until it is
    // set, or after it is set to empty text, the control is named by its label (SetLabelFor), or
    // else by its own text or caption (static texts, buttons, option buttons, frames).
    virtual void SetAccessibleName(ControlId control, std::string_view name) = 0;
    // Makes the static text the label of a control of the same window: a screen reader names the
    // control by the label's text, also after SetText changes it, and tells the two belong
    // together. A control has one label; 0 as label takes it away. Other pairs are ignored.
    virtual void SetLabelFor(ControlId label, ControlId control) = 0;

    // Gives the control this font for as long as it exists. Where the face is missing the
    // platform's substitute is used; nothing is reported.
    virtual void SetFont(ControlId control, const FontSpec& font) = 0;

    // Position and size in the client coordinates of the control's window.
    virtual void SetGeometry(ControlId control, Rect rect) = 0;
    [[nodiscard]] virtual Rect Geometry(ControlId control) = 0;

    // Option buttons and check boxes. Checking an option button unchecks the others of its group.
    virtual void SetChecked(ControlId control, bool checked) = 0;
    [[nodiscard]] virtual bool IsChecked(ControlId control) = 0;

    // Drop-down lists: replaces all items (Windows-1252) and leaves none selected.
    virtual void SetItems(ControlId control, const std::vector<std::string>& items) = 0;
    [[nodiscard]] virtual int ItemCount(ControlId control) = 0;
    // An index outside 0 .. ItemCount()-1 (such as -1) selects nothing.
    virtual void SelectItem(ControlId control, int index) = 0;
    // The selected index, or -1.
    [[nodiscard]] virtual int SelectedItem(ControlId control) = 0;

    // List views. A row holds one cell per column (missing cells are empty, extra ones ignored);
    // textColour std::nullopt means the default colours, kGreyedRowText the theme's greyed text.
    virtual void ClearRows(ControlId control) = 0;
    virtual void AddRow(ControlId control, const std::vector<std::string>& cells,
                        std::optional<Rgb> textColour) = 0;
    // Replaces the rows by rowCount rows whose cells and colours are asked of cells only when
    // they are drawn or read, so that a long list costs only what is on screen. cells
    // must give the same texts for a row every time, and stay callable until ClearRows, the next
    // SetRowSource or the window's close. AddRow while a source is set does nothing.
    virtual void SetRowSource(ControlId control, int rowCount, RowSource cells) = 0;
    [[nodiscard]] virtual int RowCount(ControlId control) = 0;
    [[nodiscard]] virtual std::string CellText(ControlId control, int row, int column) = 0;
    [[nodiscard]] virtual std::optional<Rgb> RowTextColour(ControlId control, int row) = 0;
    // A row outside 0 .. RowCount()-1 (such as -1) selects nothing. Does not scroll.
    virtual void SelectRow(ControlId control, int row) = 0;
    // The selected row, or -1.
    [[nodiscard]] virtual int SelectedRow(ControlId control) = 0;

    // Track bars and spin boxes. A value outside the range is clamped to it; a new range clamps
    // the value.
    virtual void SetRange(ControlId control, int minimum, int maximum) = 0;
    virtual void SetValue(ControlId control, int value) = 0;
    [[nodiscard]] virtual int GetValue(ControlId control) = 0;

    // --- Events ------------------------------------------------------------------------------

    // Returns the next event, waiting at most timeoutMs milliseconds (0: do not wait); returns
    // an event of kind EventKind::none when the time is up.
    [[nodiscard]] virtual Event WaitEvent(int timeoutMs) = 0;

    // --- Measurement -------------------------------------------------------------------------

    // Width in pixels of text drawn on one line in the control's current font.
    [[nodiscard]] virtual int TextWidth(ControlId control, std::string_view text) = 0;

    // Width in pixels of the first display, 0 when there is none.
    [[nodiscard]] virtual int FirstDisplayWidth() = 0;

    // Shortens a path (file-system bytes) to fit the visible text area of the control: keeps the
    // file name, puts "..." where leading parts were left out. Returns the path byte for byte
    // unchanged when it fits. The result is meant for SetText of a FieldContent::path control.
    [[nodiscard]] virtual std::string CompactPath(ControlId control, std::string_view path) = 0;

    // --- Requesters: they block until the user answers; no event is produced meanwhile -----

    // Open-file dialog: single selection; the file need not exist, its folder must; the working
    // directory does not change. Returns the chosen full path (file-system bytes) or empty text
    // when the user cancels.
    [[nodiscard]] virtual std::string OpenFileName(const OpenFileRequest& request) = 0;

    // Small text input with an OK and a cancel button. Returns the text (Windows-1252), or empty
    // text when the user dismisses it.
    [[nodiscard]] virtual std::string InputText(std::string_view title, std::string_view prompt,
                                                std::string_view proposed) = 0;

    // Message box with an OK button.
    virtual void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) = 0;

    // --- Desktop -----------------------------------------------------------------------------

    // Hands an http or https address (Windows-1252, as typed, not encoded) to the desktop's web
    // browser as one argument, never through a shell, with its output kept off the terminal.
    // Any other address is refused, opening nothing. noBrowser when the desktop has no browser
    // to hand it to; the browser's own success is not reported.
    [[nodiscard]] virtual WebAddressOpening OpenWebAddress(std::string_view url) = 0;

    // Milliseconds from an arbitrary start; never goes backwards.
    [[nodiscard]] virtual std::int64_t TickCount() = 0;

    // Raises the scheduling priority of the own process, best effort: where the system refuses,
    // nothing happens and nothing is reported.
    virtual void RaiseProcessPriority() = 0;

    // Shows the player's state to the desktop (media keys, player widgets) from now on, and
    // decides which media requests come through WaitEvent. Until the first call nothing is
    // allowed. Where the desktop has no such service, nothing happens.
    virtual void PublishPlayerState(const DesktopPlayerState& state) = 0;

    // --- Dropped files and the progress requester (bringing music into a list) --------------

    // Lets the user drop files and folders from the file manager onto the window, anywhere in it
    // (its controls included, whose own handling of drops then does not apply). Each drop is one
    // EventKind::filesDropped event; its control is the control under the drop point, or 0 for
    // the window's background. No window takes drops until this is called; a drag that carries
    // no local file is refused.
    virtual void AcceptFileDrops(WindowId window, bool accept) = 0;

    // The paths of the drop that WaitEvent returned last, as the file manager gave them: absolute,
    // file-system bytes, in its order. Empty before the first drop.
    [[nodiscard]] virtual std::vector<std::string> DroppedPaths() = 0;

    // A requester for work that takes a while: the text (Windows-1252) over a bar from 0 to total
    // and a cancel button "Abbrechen", in a window with the title. It appears only once the work
    // has taken about half a second, so that short work shows nothing. While it is open, the
    // program windows take no input and produce no events; the program goes on working and
    // calls StepProgress between its steps, which draws the requester and lets the user cancel.
    // One at a time: BeginProgress, StepProgress as often as needed, EndProgress. A total of 0
    // shows a busy bar, for work whose amount is not known yet; ChangeProgress gives the text and
    // the total once it is, and the requester stays as it is (shown or not).
    virtual void BeginProgress(std::string_view title, std::string_view text, int total) = 0;
    virtual void ChangeProgress(std::string_view text, int total) = 0;
    // Shows `done` of the total as done. Returns true once the user has cancelled (the button, or
    // the requester's close box); the program then stops its work and calls EndProgress.
    [[nodiscard]] virtual bool StepProgress(int done) = 0;
    virtual void EndProgress() = 0;
};

}  // namespace tonvaro
