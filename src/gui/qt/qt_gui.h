#pragma once

// QtGui: the GUI layer on Qt 6 Widgets.

#include "gui/gui.h"
#include "gui/qt/qt_end_signals.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDialog>
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QEvent;
class QEventLoop;
class QObject;
class QScreen;
class QWidget;

namespace tonvaro {
class FolderLock;
}

namespace tonvaro::qt {

class TopLevelWindow;
class InputWatcher;
class MprisService;

// Needs a QApplication (see CreateQtApplication) that outlives it; several QtGui objects may be
// created and destroyed one after the other on the same application. Destroying a QtGui closes
// its windows and takes the player off the session bus. Every window has the program's icon
// (set on the application by CreateQtApplication).
class QtGui final : public Gui {
  public:
    QtGui();
    ~QtGui() override;
    QtGui(const QtGui&) = delete;
    QtGui& operator=(const QtGui&) = delete;

    WindowId CreateWindow(const WindowSpec& layout) override;
    void ShowWindow(WindowId window) override;
    void CloseWindow(WindowId window) override;
    void RestoreWindow(WindowId window) override;
    void ActivateWindow(WindowId window) override;
    WindowId ForegroundWindow() override;
    WindowId LastInputWindow() override;
    void FlashWindow(WindowId window) override;
    void Beep(BeepSound sound) override;
    void MoveWindow(WindowId window, Point topLeft) override;
    void SetClientSize(WindowId window, int width, int height) override;
    Point WindowPosition(WindowId window) override;
    std::vector<Rect> ScreenAreas() override;
    bool KnowsWindowPositions() override;
    void SetFocus(ControlId control) override;
    void SetDefaultButton(WindowId window, ControlId button) override;
    void SetCancelButton(WindowId window, ControlId button) override;
    void AddKeyShortcut(WindowId window, KeyShortcut shortcut) override;

    ControlId CreateStaticText(WindowId window, Rect rect, std::string_view text,
                               TextAlign align) override;
    ControlId CreateEdit(WindowId window, Rect rect, std::string_view text, EditStyle style,
                         FieldContent content) override;
    void SetMaxLength(ControlId edit, int characters) override;
    ControlId CreateButton(WindowId window, Rect rect, std::string_view text) override;
    ControlId CreateOptionButton(WindowId window, Rect rect, std::string_view text,
                                 int group) override;
    ControlId CreateCheckBox(WindowId window, Rect rect, std::string_view text) override;
    ControlId CreateFrame(WindowId window, Rect rect, std::string_view caption) override;
    ControlId CreateDropDown(WindowId window, Rect rect) override;
    ControlId CreateListView(WindowId window, Rect rect,
                             const std::vector<ListColumn>& columns) override;
    ControlId CreateTrackBar(WindowId window, Rect rect, int minimum, int maximum) override;
    ControlId CreateSpinBox(WindowId window, Rect rect, int minimum, int maximum,
                            int value) override;

    void SetText(ControlId control, std::string_view text) override;
    std::string GetText(ControlId control) override;
    void SetToolTip(ControlId control, std::string_view text) override;
    std::string GetToolTip(ControlId control) override;
    void SetEnabled(ControlId control, bool enabled) override;
    bool IsEnabled(ControlId control) override;
    void SetAccessibleName(ControlId control, std::string_view name) override;
    void SetLabelFor(ControlId label, ControlId control) override;
    void SetFont(ControlId control, const FontSpec& font) override;
    void SetGeometry(ControlId control, Rect rect) override;
    Rect Geometry(ControlId control) override;
    void SetChecked(ControlId control, bool checked) override;
    bool IsChecked(ControlId control) override;
    void SetItems(ControlId control, const std::vector<std::string>& items) override;
    int ItemCount(ControlId control) override;
    void SelectItem(ControlId control, int index) override;
    int SelectedItem(ControlId control) override;
    void ClearRows(ControlId control) override;
    void AddRow(ControlId control, const std::vector<std::string>& cells,
                std::optional<Rgb> textColour) override;
    void SetRowSource(ControlId control, int rowCount, RowSource cells) override;
    int RowCount(ControlId control) override;
    std::string CellText(ControlId control, int row, int column) override;
    std::optional<Rgb> RowTextColour(ControlId control, int row) override;
    void SelectRow(ControlId control, int row) override;
    int SelectedRow(ControlId control) override;
    void SetRange(ControlId control, int minimum, int maximum) override;
    void SetValue(ControlId control, int value) override;
    int GetValue(ControlId control) override;

    Event WaitEvent(int timeoutMs) override;

    int TextWidth(ControlId control, std::string_view text) override;
    int FirstDisplayWidth() override;
    std::string CompactPath(ControlId control, std::string_view path) override;

    std::string OpenFileName(const OpenFileRequest& request) override;
    std::string InputText(std::string_view title, std::string_view prompt,
                          std::string_view proposed) override;
    void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon) override;

    WebAddressOpening OpenWebAddress(std::string_view url) override;
    std::int64_t TickCount() override;
    void RaiseProcessPriority() override;
    void PublishPlayerState(const DesktopPlayerState& state) override;

    // Offers the player to the desktop over MPRIS on the bus (see qt_mpris.h), and, while the
    // folder lock is held, under the folder's own name, by which a second player started in the
    // same folder finds this one (ClaimWorkingFolder). False, offering nothing and saying
    // nothing, when there is no bus; the program then runs without it.
    bool OfferDesktopPlayer(const FolderLock& folder,
                            QDBusConnection bus = QDBusConnection::sessionBus());

    // --- Dropped files and the progress requester (qt_drops.cpp) ---
    void AcceptFileDrops(WindowId window, bool accept) override;
    std::vector<std::string> DroppedPaths() override { return droppedPaths_; }
    void BeginProgress(std::string_view title, std::string_view text, int total) override;
    void ChangeProgress(std::string_view text, int total) override;
    bool StepProgress(int done) override;
    void EndProgress() override;

    // --- Beyond the interface: for tests and for looking at windows ---

    // The widget behind a control or window, nullptr for an id that is not open. Tests use it to
    // act as the user would (QTest::mouseClick, QTest::keyClicks on it, then WaitEvent) and to
    // inspect what Qt shows; the program itself never needs it.
    [[nodiscard]] QWidget* WidgetOf(ControlId control) const;
    [[nodiscard]] QWidget* WindowWidget(WindowId window) const;

    // Renders the client area of the window, as it would be shown, into a PNG file.
    [[nodiscard]] bool SaveWindowImage(WindowId window, const std::string& path) const;

    // The font that controls get unless SetFont gives them another one.
    [[nodiscard]] static QFont DefaultControlFont();

  private:
    // Starts the desktop's browser on the encoded address; false when there is none.
    static bool HandToBrowser(const QString& address);

    struct ControlRecord {
        WindowId window = 0;
        ControlKind kind = ControlKind::staticText;
        QWidget* widget = nullptr;  // owned by its window
        FieldContent content = FieldContent::text;
        Rect rect;
        std::string text;             // as last set by the program (kinds the user cannot edit)
        QString shown;                // what the program's text looked like in the widget
        std::string toolTip;          // as set by the program
        std::string accessibleName;   // as set by the program (Windows-1252)
        ControlId label = 0;          // the static text that labels this control
        ControlId labelled = 0;       // of a static text: the control it labels
        QLabel* nameLabel = nullptr;  // of a drop-down list: see ShowAccessibleName
    };

    struct WindowRecord {
        std::unique_ptr<TopLevelWindow> widget;
        QPoint expectedPosition;  // where the program last put it, or the user last moved it
        std::map<int, QButtonGroup*> optionGroups;
        bool acceptsFileDrops = false;
        std::vector<KeyShortcut> keyShortcuts{};
        WindowId heldOwner = 0;  // the owner that this dialog holds (WindowSpec::holdsOwner)
    };

    friend class InputWatcher;
    void NoteInput(QObject* receiver, QEvent* event);
    // The left mouse button pressed on a widget, and released anywhere.
    void NoteLeftPress(QObject* receiver);
    void EndBarHold();
    // A track bar moved by the user: with the mouse held on it, or else by a key or the wheel.
    void NoteBarMoved(ControlId bar);
    // Takes drag and drop events meant for a window that accepts file drops (true: consumed).
    [[nodiscard]] bool TakeFileDrop(QObject* receiver, QEvent* event);
    // Takes a key press that a program window has as a key shortcut (true: consumed).
    [[nodiscard]] bool TakeKeyShortcut(QObject* receiver, QEvent* event);
    // Takes the user's input to a window that a dialog holds: noted as input to it, then
    // dropped before any control sees it (true: consumed).
    [[nodiscard]] bool TakeHeldInput(QObject* receiver, QEvent* event);
    [[nodiscard]] ControlId ControlOfWidget(const QWidget* widget) const;

    // What the window's controls are made in (TopLevelWindow::ControlParent).
    [[nodiscard]] static QWidget* ControlParentOf(WindowRecord& window);
    // The frame that the window manager puts around a window, as far as the windows shown so far
    // tell.
    [[nodiscard]] QMargins FrameMargins();
    // Sizes the window for the available area of the screen (the primary one for none): the
    // client size where it fits, else that area with scroll bars. True when it scrolls.
    bool FitOnScreen(TopLevelWindow& widget, const QScreen* screen);
    // The position moved so far that the framed window lies on that area, its top left first.
    [[nodiscard]] QPoint KeptOnScreen(const QWidget& widget, const QScreen* screen,
                                      QPoint position);

    [[nodiscard]] WindowRecord* FindWindow(WindowId window);
    [[nodiscard]] ControlRecord* FindControl(ControlId control);
    [[nodiscard]] const ControlRecord* FindControl(ControlId control) const;
    [[nodiscard]] WindowId WindowOfWidget(const QWidget* widget) const;
    // The control's widget when the control is of that kind, else nullptr.
    template <typename Widget>
    [[nodiscard]] Widget* WidgetAs(ControlId control, ControlKind kind) const;
    [[nodiscard]] QWidget* ActiveDialogParent() const;
    // The button that may take the default or cancel role in the window: nullptr for 0 (no
    // button), std::nullopt for a control that is no button of the window.
    [[nodiscard]] std::optional<QPushButton*> RoleButton(WindowId window, ControlId button) const;
    ControlId AddControl(WindowId window, ControlKind kind, QWidget* widget, Rect rect,
                         FieldContent content);
    // A new control in an open window: the widget made as a child of the window's widget with
    // the arguments after its parent, placed and registered as id. nullptr, and id 0, when the
    // window is not open.
    template <typename Widget, typename... Args>
    Widget* NewControl(ControlId& id, WindowId window, ControlKind kind, Rect rect,
                       FieldContent content, Args&&... args) {
        id = 0;
        WindowRecord* parent = FindWindow(window);
        if (parent == nullptr) {
            return nullptr;
        }
        auto* widget = new Widget(ControlParentOf(*parent), std::forward<Args>(args)...);
        id = AddControl(window, kind, widget, rect, content);
        return widget;
    }
    // A button's clicks as the control's clicked events.
    void PostClicks(QAbstractButton* button, ControlId id);
    void Post(Event event);
    void NoteSilentInput(WindowId window);
    [[nodiscard]] std::optional<Event> NextQueuedEvent();
    void PostControlEvent(ControlId control, ControlEventType type);
    [[nodiscard]] QString ToQt(const ControlRecord& control, std::string_view text) const;
    [[nodiscard]] std::string FromQt(const ControlRecord& control, const QString& text) const;
    void ShowControlText(ControlRecord& control, std::string_view text);
    // The name accessibility readers get: the program's, the label's text, or a frame's caption;
    // empty for Qt's own (a button's text).
    void ShowAccessibleName(ControlRecord& control);
    // Runs a change of the program's that may move the keyboard focus, reporting no focus loss
    // from it, also one that Qt delivers only after the change.
    template <typename Change>
    decltype(auto) WithoutFocusEvents(Change&& change);
    int RunModal(QDialog& dialog);

    std::map<WindowId, WindowRecord> windows_;
    std::map<ControlId, ControlRecord> controls_;
    std::unordered_map<const QWidget*, WindowId> windowByWidget_;
    std::deque<Event> queue_;  // kind none: input that made no event (see NoteSilentInput)
    QEventLoop* waitLoop_ = nullptr;
    std::unique_ptr<InputWatcher> watcher_;
    std::unique_ptr<MprisService> mpris_;
    std::unique_ptr<EndSignals> endSignals_;
    WindowId nextWindow_ = 1;
    ControlId nextControl_ = 1;
    WindowId lastInput_ = 0;
    WindowId requestedActive_ = 0;  // activation asked for and not yet answered by the system
    // The track bar that the left mouse button was pressed on and not yet released, and whether
    // the user has moved it since: the release then reports released.
    ControlId heldBar_ = 0;
    bool heldBarMoved_ = false;
    // Non-zero while the program itself moves the keyboard focus (disabling the focused field,
    // a requester taking the focus): the focus losses that follow are no user action.
    int programFocusChanges_ = 0;
    // While a requester is open no program window is in the foreground, whatever activation the
    // window system has still to deliver.
    int openRequesters_ = 0;
    QMargins frameMargins_;  // the largest frame seen around a program window
    std::deque<std::vector<std::string>> queuedDrops_;  // of the queued filesDropped events
    std::vector<std::string> droppedPaths_;
    QPointer<QProgressDialog> progress_;  // owned by the program window it opened over
    bool progressOpen_ = false;           // from BeginProgress to EndProgress
    std::int64_t progressUpdatedAt_ = 0;  // TickCount
    std::int64_t progressBegunAt_ = 0;    // TickCount
};

template <typename Change>
decltype(auto) QtGui::WithoutFocusEvents(Change&& change) {
    struct Scope {
        explicit Scope(int& depth) : depth_(depth) { ++depth_; }
        ~Scope() {
            // Focus events that the change posted arrive here, still inside the scope.
            QCoreApplication::sendPostedEvents();
            --depth_;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        int& depth_;
    } scope(programFocusChanges_);
    return change();
}

}  // namespace tonvaro::qt
