/*
 * Implements the GUI layer on Qt widgets: callers hold numeric ids, and the records in windows_
 * and controls_ lead from an id to its widget. User input and widget signals become Events in
 * queue_, which WaitEvent hands out one at a time. An event filter on the application sees input
 * before the widgets do, so it can hold input back, take file drops and shortcuts, and track the
 * window last used. Signal blockers, WithoutFocusEvents and expectedPosition keep the program's
 * own changes from coming back as events.
 */
#include "gui/qt/qt_gui.h"

#include "gui/path_compaction.h"
#include "gui/qt/qt_accessibility.h"
#include "gui/qt/qt_mpris.h"
#include "gui/qt/qt_text.h"
#include "gui/qt/qt_widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tonvaro::qt {

// Routes the application's input events to QtGui, which only notes them.
class InputWatcher : public QObject {
  public:
    explicit InputWatcher(QtGui& gui) : gui_(gui) {}
    // Returning true keeps the event from its receiver. The order matters: input to a held window
    // is swallowed before it can count as a drop or a shortcut.
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (gui_.TakeHeldInput(receiver, event)) {
            return true;
        }
        if (gui_.TakeFileDrop(receiver, event)) {
            return true;
        }
        // Noted before the shortcut is looked for, so that a key press taken as a shortcut still
        // clears requestedActive_.
        gui_.NoteInput(receiver, event);
        return gui_.TakeKeyShortcut(receiver, event);
    }

  private:
    QtGui& gui_;
};

namespace {

// The closed box of a drop-down list, whatever height the list has when opened.
constexpr int kDropDownBoxHeight = 21;

QRect ToQRect(Rect r) {
    return {r.x, r.y, r.width, r.height};
}

// Buttons and option buttons read '&' as a shortcut mark; the program's texts mean it.
QString WithoutShortcuts(QString text) {
    // "A & B" becomes "A && B", which Qt draws with a single '&'.
    return text.replace(u'&', QStringLiteral("&&"));
}

// A dialog minimises with its owner: it has no minimise box of its own.
Qt::WindowFlags FlagsOf(WindowFrame frame, bool dialog) {
    // CustomizeWindowHint switches off the title bar parts Qt would add by itself, so that just
    // the hints named here apply.
    Qt::WindowFlags flags =
        (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frame != WindowFrame::titleOnly) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (frame == WindowFrame::closeAndMinimise && !dialog) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

// The available area leaves out panels, and its origin need not be 0,0: an area of 1920 x 1050 at
// 0,30 puts a 400 x 300 window at 760,405. A window larger than the area starts left of it or
// above it.
QPoint CentredOnPrimaryScreen(QSize size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {0, 0};
    }
    const QRect area = screen->availableGeometry();
    return {area.x() + (area.width() - size.width()) / 2,
            area.y() + (area.height() - size.height()) / 2};
}

// A window whose screen is not known (a position off every screen) belongs to the primary one.
const QScreen* OrPrimaryScreen(const QScreen* screen) {
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// Points are meant as on the 96 dpi screens the layouts were drawn for, so that a 12 pt font
// keeps its 16 pixels against the fixed pixel layout whatever the screen's dpi.
int PixelsOfPoints(int points) {
    // 10 points come to 13.33 and give 13 pixels, 8 points come to 10.67 and give 11.
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

}  // namespace

// The application object must exist before this one and outlive it, since the destructor reaches
// for it again to take the filter off.
QtGui::QtGui() : watcher_(std::make_unique<InputWatcher>(*this)) {
    QCoreApplication::instance()->installEventFilter(watcher_.get());
    InstallAccessibleRoles();
    // Logging out ends the program as its close box does, so that nothing typed or played is
    // lost: the session manager asks first, SIGTERM follows where there is none.
    endSignals_ = std::make_unique<EndSignals>([this] { Post({EventKind::endRequest}); });
#ifndef QT_NO_SESSIONMANAGER
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // With watcher_ as the context object, the connection ends when watcher_ is destroyed and
        // needs no disconnect of its own.
        QObject::connect(application, &QGuiApplication::commitDataRequest, watcher_.get(),
                         [this](QSessionManager&) { Post({EventKind::endRequest}); });
    }
#endif
}

// The bus service and the end signals go first, since their callbacks post to this object. The
// filter comes off next, before the maps it searches are emptied.
QtGui::~QtGui() {
    mpris_.reset();
    endSignals_.reset();
    EndProgress();
    QCoreApplication::instance()->removeEventFilter(watcher_.get());
    // The records go before the widgets, so that what destroying them reports finds nothing.
    controls_.clear();
    windowByWidget_.clear();
    // The widgets live on in `closing` until the end of the scope. The clear() after it is needed
    // because a moved-from map is promised to be valid but not to be empty.
    const std::map<WindowId, WindowRecord> closing = std::move(windows_);
    windows_.clear();
}

// The size is given in pixels, so it does not change with the screen's dpi. The style hint steers
// Qt's choice of a substitute where Arial is not installed.
QFont QtGui::DefaultControlFont() {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// --- Windows -------------------------------------------------------------------------------

QtGui::WindowRecord* QtGui::FindWindow(WindowId window) {
    // windows_ is a std::map, so the pointer returned here stays valid while other windows come
    // and go, and dies when this window's record is erased.
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

QtGui::ControlRecord* QtGui::FindControl(ControlId control) {
    const auto it = controls_.find(control);
    return it == controls_.end() ? nullptr : &it->second;
}

const QtGui::ControlRecord* QtGui::FindControl(ControlId control) const {
    const auto it = controls_.find(control);
    return it == controls_.end() ? nullptr : &it->second;
}

// The static_cast rests on `kind`, so a caller must name the kind whose controls are made with
// that Widget. An unknown id or another kind gives null, which lets the methods for one kind
// ignore all other controls.
template <typename Widget>
Widget* QtGui::WidgetAs(ControlId control, ControlKind kind) const {
    const ControlRecord* record = FindControl(control);
    return record != nullptr && record->kind == kind ? static_cast<Widget*>(record->widget)
                                                     : nullptr;
}

// Gives 0 for null, for a requester and for a window whose record is already gone; callers read 0
// as no program window.
WindowId QtGui::WindowOfWidget(const QWidget* widget) const {
    // A drop-down's popup is a window of its own; its parent leads back to the program window.
    // A requester's dialog is no program window, though it has one as its parent.
    const QWidget* window = widget == nullptr ? nullptr : widget->window();
    while (window != nullptr && window->windowType() == Qt::Popup && window->parentWidget()) {
        window = window->parentWidget()->window();
    }
    const auto it = windowByWidget_.find(window);
    return it == windowByWidget_.end() ? 0 : it->second;
}

// Builds the window without showing it, which is left to ShowWindow. The size is settled before
// the position, because centring needs the final size, which the screen may have cut down. An
// owner that is not known counts as no owner, and `centred` then means the middle of the primary
// screen.
WindowId QtGui::CreateWindow(const WindowSpec& layout) {
    const WindowId id = nextWindow_++;
    auto widget = std::make_unique<TopLevelWindow>();
    WindowRecord* owner = FindWindow(layout.owner);
    // A titleOnly window is a dialog even without an owner, and accessibility readers hear of it
    // as one, since the role follows the window type.
    widget->setWindowFlags(
        FlagsOf(layout.frame, owner != nullptr || layout.frame == WindowFrame::titleOnly));
    widget->setWindowTitle(FromWindows1252(layout.title));
    widget->SetClientSize({layout.clientWidth, layout.clientHeight});
    widget->setAttribute(Qt::WA_AlwaysShowToolTips);
    widget->setFont(DefaultControlFont());
    // A window larger than its screen's available area scrolls over its layout.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (layout.placement == WindowPlacement::at) {
        // Null for a point on no screen; FitOnScreen and KeptOnScreen then take the primary one.
        screen = QGuiApplication::screenAt({layout.position.x, layout.position.y});
    } else if (owner != nullptr) {
        screen = owner->widget->screen();
    }
    const bool scrolls = FitOnScreen(*widget, screen);
    // Qt places windows only where asked; "default" therefore means centred here too.
    QPoint position = layout.placement == WindowPlacement::at
                          ? QPoint(layout.position.x, layout.position.y)
                          : CentredOnPrimaryScreen(widget->size());
    if (layout.placement == WindowPlacement::centred && owner != nullptr) {
        // Both frames have the same title bar, so their corners keep the client areas centred.
        const QWidget& over = *owner->widget;
        // An 800 x 600 owner at 100,100 puts a 400 x 300 dialog at 300,250. A dialog larger than
        // its owner starts left of it or above it.
        position = over.pos() + QPoint((over.width() - widget->width()) / 2,
                                       (over.height() - widget->height()) / 2);
    }
    // Just a window too large for its screen is pulled onto it; one that fits goes where it was
    // asked to go, even off the screen.
    if (scrolls) {
        position = KeptOnScreen(*widget, screen, position);
    }
    widget->move(position);
    widget->onCloseRequest = [this, id] { Post({EventKind::closeRequest, id, 0, {}}); };
    // expectedPosition is where the window was last put or last reported. A report of that same
    // position is the echo of the program's own move and makes no event; any other position is
    // stored first, so that a repeated report posts once.
    widget->onMovedBySystem = [this, id] {
        WindowRecord* record = FindWindow(id);
        if (record != nullptr && record->widget->pos() != record->expectedPosition) {
            record->expectedPosition = record->widget->pos();
            Post({EventKind::windowMoved, id, 0, {}});
        }
    };
    if (owner != nullptr) {
        // The window manager keeps the dialog over its owner (WM_TRANSIENT_FOR). The native
        // windows carry the link, not a widget parent, so that each window stays the program's
        // to destroy.
        (void)owner->widget->winId();
        (void)widget->winId();
        widget->windowHandle()->setTransientParent(owner->widget->windowHandle());
    }
    // From here on, events of this widget lead to the window. CloseWindow has to erase this entry
    // along with the record, or the map would keep a dead pointer as its key.
    windowByWidget_[widget.get()] = id;
    windows_[id] = WindowRecord{std::move(widget), position, {}};
    if (owner != nullptr && layout.holdsOwner) {
        // TakeHeldInput searches the records for this id: as long as this window's record exists,
        // input to the owner is swallowed. Erasing the record in CloseWindow is what frees the
        // owner again.
        windows_[id].heldOwner = layout.owner;
    }
    return id;
}

void QtGui::ShowWindow(WindowId window) {
    if (WindowRecord* record = FindWindow(window)) {
        record->widget->show();
        record->widget->raise();
        record->widget->activateWindow();
        // ForegroundWindow answers with this window until an activation report or input to one of
        // the program's windows clears the request.
        requestedActive_ = window;
    }
}

// An id that is unknown or already closed does nothing. Events already queued for the window stay
// in queue_ and still reach the caller afterwards, so the caller must be ready for an id it has
// closed.
void QtGui::CloseWindow(WindowId window) {
    const auto it = windows_.find(window);
    if (it == windows_.end()) {
        return;
    }
    // Forget the records first: destroying the widgets moves the focus, and the callbacks that
    // report it must find nothing to report.
    std::erase_if(controls_, [window](const auto& entry) { return entry.second.window == window; });
    windowByWidget_.erase(it->second.widget.get());
    std::unique_ptr<TopLevelWindow> widget = std::move(it->second.widget);
    windows_.erase(it);
    // Otherwise ForegroundWindow could go on naming a window that no longer exists, since its
    // activation will never be reported.
    if (requestedActive_ == window) {
        requestedActive_ = 0;
    }
    widget.reset();
}

// Clears the minimised bit alone, so that a maximised window comes back maximised. Unlike
// ActivateWindow it neither raises the window nor counts it as requested.
void QtGui::RestoreWindow(WindowId window) {
    if (WindowRecord* record = FindWindow(window)) {
        record->widget->setWindowState(record->widget->windowState() & ~Qt::WindowMinimized);
        record->widget->show();
    }
}

void QtGui::ActivateWindow(WindowId window) {
    if (WindowRecord* record = FindWindow(window)) {
        record->widget->raise();
        record->widget->activateWindow();
        requestedActive_ = window;
    }
}

WindowId QtGui::ForegroundWindow() {
    // Comes before the pending request, because an open requester is in front whatever activation
    // was asked for earlier.
    if (openRequesters_ > 0) {
        return 0;
    }
    // The window system answers an activation later; until then the request stands, as it would
    // on a system that activates at once.
    if (requestedActive_ != 0) {
        return requestedActive_;
    }
    // Qt has no active window while another program is in front, and the result is then 0.
    return WindowOfWidget(QApplication::activeWindow());
}

// Follows the events as they are handed out, not input still queued behind them, so it fits the
// event the caller is working on. NoteSilentInput and NextQueuedEvent keep it so.
WindowId QtGui::LastInputWindow() {
    return lastInput_;
}

void QtGui::FlashWindow(WindowId window) {
    if (WindowRecord* record = FindWindow(window)) {
        constexpr int kFlashMs = 1000;
        // Qt shows the alert just for a window that is not the active one.
        QApplication::alert(record->widget.get(), kFlashMs);
    }
}

void QtGui::Beep(BeepSound /*sound*/) {
    // The desktop's bell has one sound.
    QApplication::beep();
}

void QtGui::MoveWindow(WindowId window, Point topLeft) {
    if (WindowRecord* record = FindWindow(window)) {
        // Stored before move(), whose report would otherwise look like a move by the system and
        // post windowMoved.
        record->expectedPosition = {topLeft.x, topLeft.y};
        // A window as large as its screen stays on it wherever it is asked to go.
        if (record->widget->Scrolls()) {
            record->expectedPosition =
                KeptOnScreen(*record->widget, record->widget->screen(), record->expectedPosition);
        }
        record->widget->move(record->expectedPosition);
    }
}

void QtGui::SetClientSize(WindowId window, int width, int height) {
    WindowRecord* record = FindWindow(window);
    if (record == nullptr) {
        return;
    }
    TopLevelWindow& widget = *record->widget;
    widget.SetClientSize({width, height});
    // Controls that move into a scroll area would report their focus lost.
    if (WithoutFocusEvents([&] { return FitOnScreen(widget, widget.screen()); })) {
        // The new size may reach past the screen's edge, so a window that scrolls is pulled back
        // onto it. One that fits keeps its position.
        record->expectedPosition = KeptOnScreen(widget, widget.screen(), widget.pos());
        widget.move(record->expectedPosition);
    }
}

QMargins QtGui::FrameMargins() {
    // A window manager frames every window alike; until it has framed one, a window has none.
    for (const auto& [id, record] : windows_) {
        const QWidget& shown = *record.widget;
        if (!shown.isVisible()) {
            continue;
        }
        const QRect frame = shown.frameGeometry();
        const QRect client = shown.geometry();
        // Each side keeps the largest value seen, because a window shown but not yet framed
        // reports 0 and must not wipe out a known frame. A frame starting at 10,10 around a client
        // area starting at 11,40 gives 1 on the left and 30 at the top.
        frameMargins_ = {std::max(frameMargins_.left(), client.left() - frame.left()),
                         std::max(frameMargins_.top(), client.top() - frame.top()),
                         std::max(frameMargins_.right(), frame.right() - client.right()),
                         std::max(frameMargins_.bottom(), frame.bottom() - client.bottom())};
    }
    return frameMargins_;
}

bool QtGui::FitOnScreen(TopLevelWindow& widget, const QScreen* screen) {
    screen = OrPrimaryScreen(screen);
    if (screen == nullptr) {
        // With no screen there is no limit to keep to, so the window gets its own client size as
        // room.
        widget.FitInto(widget.ClientSize());
        return false;
    }
    const QMargins frame = FrameMargins();
    // The client area has to leave space for the frame: an area of 1920 x 1050 with margins of 1,
    // 30, 1 and 1 leaves 1918 x 1019.
    const QSize room = screen->availableGeometry().size().shrunkBy(frame);
    return widget.FitInto(room);
}

QPoint QtGui::KeptOnScreen(const QWidget& widget, const QScreen* screen, QPoint position) {
    screen = OrPrimaryScreen(screen);
    if (screen == nullptr) {
        return position;
    }
    // Where it is longer than the area, its top left stays on the area.
    const QRect area = screen->availableGeometry();
    const QSize framed = widget.size().grownBy(FrameMargins());
    // The inner min pulls in the right or bottom edge, and the outer max has the last word for the
    // left and top. On an area from 0 to 1000, a window 300 wide asked to go to 900 lands at 700;
    // one 1200 wide gets -200 from the min and 0 from the max.
    return {std::max(area.x(), std::min(position.x(), area.x() + area.width() - framed.width())),
            std::max(area.y(), std::min(position.y(), area.y() + area.height() - framed.height()))};
}

QWidget* QtGui::ControlParentOf(WindowRecord& window) {
    return window.widget->ControlParent();
}

std::vector<Rect> QtGui::ScreenAreas() {
    std::vector<Rect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect a = screen->availableGeometry();
        const Rect area{a.x(), a.y(), a.width(), a.height()};
        if (screen == primary) {
            // The primary screen comes first whatever its place in Qt's list, and the others keep
            // Qt's order, so callers may take the first entry as the main one. Without any screen
            // the list is empty.
            areas.insert(areas.begin(), area);
        } else {
            areas.push_back(area);
        }
    }
    return areas;
}

// Wayland does not tell a program where its windows are, so positions read there mean nothing. The
// test is for the start of the name because Qt has Wayland plugins with longer names, such as
// wayland-egl.
bool QtGui::KnowsWindowPositions() {
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

void QtGui::SetFocus(ControlId control) {
    if (ControlRecord* record = FindControl(control)) {
        // An edit field that loses the focus by this call must not post focusLost, which stands
        // for the user leaving it.
        WithoutFocusEvents([&] { record->widget->setFocus(Qt::OtherFocusReason); });
    }
}

Point QtGui::WindowPosition(WindowId window) {
    if (WindowRecord* record = FindWindow(window)) {
        // For a window, pos() is the corner of its frame, the same measure move() takes, so the
        // result can be handed back to MoveWindow.
        const QPoint p = record->widget->pos();
        return {p.x(), p.y()};
    }
    return {};
}

// There are three results: a null button for id 0, which clears the role; the button itself; and
// std::nullopt for an id that is no button of this window, which makes the callers leave the role
// as it was.
std::optional<QPushButton*> QtGui::RoleButton(WindowId window, ControlId button) const {
    if (button == 0) {
        return nullptr;
    }
    const ControlRecord* control = FindControl(button);
    if (control == nullptr || control->kind != ControlKind::button || control->window != window) {
        return std::nullopt;
    }
    return static_cast<QPushButton*>(control->widget);
}

void QtGui::SetDefaultButton(WindowId window, ControlId button) {
    WindowRecord* record = FindWindow(window);
    const std::optional<QPushButton*> role = RoleButton(window, button);
    if (record == nullptr || !role) {
        return;
    }
    // The default button is drawn as such, as a dialog draws it.
    if (record->widget->defaultButton) {
        // Unmarked before the new one is marked, so that naming the same button again leaves it
        // marked.
        record->widget->defaultButton->setDefault(false);
    }
    record->widget->defaultButton = *role;
    if (*role != nullptr) {
        (*role)->setDefault(true);
    }
}

void QtGui::SetCancelButton(WindowId window, ControlId button) {
    WindowRecord* record = FindWindow(window);
    const std::optional<QPushButton*> role = RoleButton(window, button);
    if (record != nullptr && role) {
        record->widget->cancelButton = *role;
    }
}

void QtGui::AddKeyShortcut(WindowId window, KeyShortcut shortcut) {
    if (WindowRecord* record = FindWindow(window);
        record != nullptr && shortcut != KeyShortcut::none) {
        // A shortcut added twice still makes one event per press, since TakeKeyShortcut just asks
        // whether it is in the list.
        record->keyShortcuts.push_back(shortcut);
    }
}

namespace {

// Media keys count whatever modifiers are held, which is why they are looked at first. Escape must
// come with no modifier and the others with Control alone, so Ctrl+Shift+Left gives none.
KeyShortcut ShortcutOf(const QKeyEvent& key) {
    // The keypad flag says where a key sits, not that a modifier is held. Left in, it would keep
    // Ctrl+Left on the numeric pad from matching.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
        case Qt::Key_MediaTogglePlayPause:
            return KeyShortcut::mediaPlayPause;
        case Qt::Key_MediaPlay:
            return KeyShortcut::mediaPlay;
        case Qt::Key_MediaPause:
            return KeyShortcut::mediaPause;
        case Qt::Key_MediaNext:
            return KeyShortcut::mediaNext;
        case Qt::Key_MediaPrevious:
            return KeyShortcut::mediaPrevious;
        default:
            break;
    }
    if (modifiers == Qt::NoModifier) {
        return key.key() == Qt::Key_Escape ? KeyShortcut::escape : KeyShortcut::none;
    }
    if (modifiers != Qt::ControlModifier) {
        return KeyShortcut::none;
    }
    switch (key.key()) {
        case Qt::Key_Left:
            return KeyShortcut::controlLeft;
        case Qt::Key_Right:
            return KeyShortcut::controlRight;
        case Qt::Key_Space:
            return KeyShortcut::controlSpace;
        case Qt::Key_R:
            return KeyShortcut::controlR;
        case Qt::Key_F:
            return KeyShortcut::controlF;
        default:
            return KeyShortcut::none;
    }
}

}  // namespace

// Keeps input from a window that an open dialog holds. Presses and releases are both on the list,
// so that no widget gets half of a click, and so are drags, so that nothing can be dropped there.
bool QtGui::TakeHeldInput(QObject* receiver, QEvent* event) {
    switch (event->type()) {
        // A click, a key or a turn of the wheel, the rest of them, and what a drag or a menu
        // would start.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            return false;
    }
    // Qt hands input to the native window object before the widget; that first delivery is passed
    // on, and the one to the widget is judged.
    if (!receiver->isWidgetType()) {
        return false;
    }
    const WindowId window = WindowOfWidget(static_cast<QWidget*>(receiver));
    // Window 0 is ruled out first, so that a requester's own widgets are not held.
    const bool held =
        window != 0 && std::any_of(windows_.begin(), windows_.end(), [window](const auto& entry) {
            return entry.second.heldOwner == window;
        });
    if (!held) {
        return false;
    }
    // A click still activates the window and names it as the last one used, as the guard asks.
    NoteInput(receiver, event);
    return true;
}

bool QtGui::TakeKeyShortcut(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) {
        return false;
    }
    const KeyShortcut shortcut = ShortcutOf(*static_cast<QKeyEvent*>(event));
    // The key goes to the focused control first: taken here, before it, a track bar does not
    // move and an edit field keeps its cursor. A requester is no program window and keeps it,
    // and an open drop-down list keeps its keys (Escape closes it).
    const auto* widget = static_cast<QWidget*>(receiver);
    const bool inPopup = widget->window()->windowType() == Qt::Popup;
    // Id 0 stands for no window, so a key that is no shortcut, or one pressed in a popup, ends at
    // the test below and goes on to its widget.
    const WindowId window = shortcut == KeyShortcut::none || inPopup ? 0 : WindowOfWidget(widget);
    const WindowRecord* record = FindWindow(window);
    if (record == nullptr || std::find(record->keyShortcuts.begin(), record->keyShortcuts.end(),
                                       shortcut) == record->keyShortcuts.end()) {
        return false;
    }
    // Held down, the key repeats, and every repetition is a press.
    Event pressed{EventKind::keyShortcut, window};
    pressed.shortcut = shortcut;
    Post(pressed);
    return true;
}

// --- Controls ------------------------------------------------------------------------------

void QtGui::PostClicks(QAbstractButton* button, ControlId id) {
    // Qt does not emit clicked for setChecked, so SetChecked makes no event by this path. With the
    // button as context object, the connection ends with the button.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [this, id] { PostControlEvent(id, ControlEventType::clicked); });
}

ControlId QtGui::AddControl(WindowId window, ControlKind kind, QWidget* widget, Rect rect,
                            FieldContent content) {
    // Ids count up instead of being reused, so an event still queued for a closed control cannot
    // be taken for one of a newer control.
    const ControlId id = nextControl_++;
    widget->setGeometry(ToQRect(rect));
    // Qt keeps a child hidden when it is added to a window already on screen, so it has to be
    // shown explicitly.
    widget->show();
    ControlRecord record;
    record.window = window;
    record.kind = kind;
    record.widget = widget;
    record.content = content;
    record.rect = rect;
    controls_[id] = std::move(record);
    return id;
}

// Adds the event and, when WaitEvent is waiting in its loop, ends that wait; otherwise the event
// stays until the next call. The queue is used without a lock, so callers must be on Qt's thread.
void QtGui::Post(Event event) {
    queue_.push_back(event);
    if (waitLoop_ != nullptr) {
        waitLoop_->quit();
    }
}

// A control without a record posts nothing. That is what silences the signals widgets send while
// CloseWindow or the destructor is taking them down.
void QtGui::PostControlEvent(ControlId control, ControlEventType type) {
    if (const ControlRecord* record = FindControl(control)) {
        Post({EventKind::control, record->window, control, type});
    }
}

QString QtGui::ToQt(const ControlRecord& control, std::string_view text) const {
    return control.content == FieldContent::path ? FromPathBytes(text) : FromWindows1252(text);
}

std::string QtGui::FromQt(const ControlRecord& control, const QString& text) const {
    if (control.content == FieldContent::text) {
        return ToWindows1252(text);
    }
    // A path shown through the Windows-1252 fallback must come back as its own bytes.
    if (text == control.shown) {
        return control.text;
    }
    // An edited path comes back as UTF-8. Take a path with the single byte 0xE4, shown as "ä":
    // left alone it returns as 0xE4, but after an edit elsewhere in the field that letter returns
    // as 0xC3 0xA4.
    return text.toUtf8().toStdString();
}

ControlId QtGui::CreateStaticText(WindowId window, Rect rect, std::string_view text,
                                  TextAlign align) {
    // Stays 0 when no control is made, and the caller gets that 0 as its sign of failure; the
    // other Create methods do the same.
    ControlId id = 0;
    auto* label = NewControl<QLabel>(id, window, ControlKind::staticText, rect, FieldContent::text);
    if (label == nullptr) {
        return 0;
    }
    // QLabel otherwise guesses the format, and a text that looks like HTML would be drawn as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAlignment((align == TextAlign::centred ? Qt::AlignHCenter : Qt::AlignLeft) |
                        Qt::AlignTop);
    SetText(id, text);
    return id;
}

// In a path field, a text cut here no longer equals the record's `shown`, so GetText returns the
// cut text as UTF-8 and not the stored path.
void QtGui::SetMaxLength(ControlId edit, int characters) {
    ControlRecord* record = FindControl(edit);
    if (record == nullptr || record->kind != ControlKind::edit || characters < 0) {
        return;
    }
    auto* field = static_cast<QLineEdit*>(record->widget);
    const QSignalBlocker blocker(field);
    field->setMaxLength(characters);  // also cuts the text it holds
}

ControlId QtGui::CreateEdit(WindowId window, Rect rect, std::string_view text, EditStyle style,
                            FieldContent content) {
    ControlId id = 0;
    auto* edit = NewControl<EditField>(id, window, ControlKind::edit, rect, content,
                                       style == EditStyle::digitsOnly);
    if (edit == nullptr) {
        return 0;
    }
    // The field is the validator's parent and deletes it.
    edit->setValidator(new TextFieldValidator(edit, content == FieldContent::text));
    if (style == EditStyle::readOnly) {
        edit->setReadOnly(true);
        QPalette shades = edit->palette();
        // The window's colour as background tells a read-only field from one that can be typed in.
        shades.setColor(QPalette::Base, shades.color(QPalette::Window));
        edit->setPalette(shades);
    }
    SetText(id, text);
    // textEdited reports the user's editing and, unlike textChanged, is not emitted for setText.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [this, id] { PostControlEvent(id, ControlEventType::changed); });
    if (style != EditStyle::readOnly) {
        // Before the window's default button, which the key reaches after the field.
        QObject::connect(edit, &QLineEdit::returnPressed, edit,
                         [this, id] { PostControlEvent(id, ControlEventType::entered); });
    }
    edit->onFocusLost = [this, id] {
        // A count other than 0 marks a focus change the program caused, which is not the user
        // leaving the field.
        if (programFocusChanges_ == 0) {
            PostControlEvent(id, ControlEventType::focusLost);
        }
    };
    return id;
}

ControlId QtGui::CreateButton(WindowId window, Rect rect, std::string_view text) {
    ControlId id = 0;
    auto* button =
        NewControl<PushButton>(id, window, ControlKind::button, rect, FieldContent::text);
    if (button != nullptr) {
        SetText(id, text);
        PostClicks(button, id);
    }
    return id;
}

ControlId QtGui::CreateOptionButton(WindowId window, Rect rect, std::string_view text, int group) {
    ControlId id = 0;
    auto* option =
        NewControl<OptionButton>(id, window, ControlKind::optionButton, rect, FieldContent::text);
    if (option == nullptr) {
        return 0;
    }
    WindowRecord* parent = FindWindow(window);
    // A reference into the map, so that the group made below is stored for the next button with
    // the same number. The map belongs to the window's record, so the same number in another
    // window is another group.
    QButtonGroup*& buttons = parent->optionGroups[group];
    if (buttons == nullptr) {
        // The window's widget owns the group, which therefore goes with the window.
        buttons = new QButtonGroup(parent->widget.get());
    }
    buttons->addButton(option);
    SetText(id, text);
    PostClicks(option, id);
    return id;
}

ControlId QtGui::CreateCheckBox(WindowId window, Rect rect, std::string_view text) {
    ControlId id = 0;
    auto* box = NewControl<QCheckBox>(id, window, ControlKind::checkBox, rect, FieldContent::text);
    if (box != nullptr) {
        SetText(id, text);
        PostClicks(box, id);
    }
    return id;
}

ControlId QtGui::CreateFrame(WindowId window, Rect rect, std::string_view caption) {
    ControlId id = 0;
    auto* frame =
        NewControl<CaptionFrame>(id, window, ControlKind::frame, rect, FieldContent::text);
    if (frame != nullptr) {
        SetText(id, caption);
    }
    return id;
}

ControlId QtGui::CreateDropDown(WindowId window, Rect rect) {
    ControlId id = 0;
    auto* dropDown =
        NewControl<QComboBox>(id, window, ControlKind::dropDown, rect, FieldContent::text);
    if (dropDown == nullptr) {
        return 0;
    }
    dropDown->setEditable(false);
    // A drop-down's rect covers the opened list as well, so it needs SetGeometry's own handling to
    // split the height into the closed box and the visible rows.
    SetGeometry(id, rect);
    // activated comes when the user picks an item, even the one already chosen, and not for
    // setCurrentIndex, so SelectItem and SetItems make no event.
    QObject::connect(dropDown, &QComboBox::activated, dropDown,
                     [this, id] { PostControlEvent(id, ControlEventType::selection); });
    return id;
}

ControlId QtGui::CreateListView(WindowId window, Rect rect,
                                const std::vector<ListColumn>& columns) {
    std::vector<ColumnSpec> specs;
    for (const ListColumn& column : columns) {
        specs.push_back({FromWindows1252(column.header), column.width});
    }
    ControlId id = 0;
    auto* view =
        NewControl<ListView>(id, window, ControlKind::listView, rect, FieldContent::text, specs);
    if (view == nullptr) {
        return 0;
    }
    // Worked out from the font the view has at this moment; a later SetFont does not change the
    // row height.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->onUserSelection = [this, id] { PostControlEvent(id, ControlEventType::selection); };
    return id;
}

ControlId QtGui::CreateTrackBar(WindowId window, Rect rect, int minimum, int maximum) {
    ControlId id = 0;
    auto* bar = NewControl<QSlider>(id, window, ControlKind::trackBar, rect, FieldContent::text);
    if (bar == nullptr) {
        return 0;
    }
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(minimum, maximum);
    bar->setValue(minimum);
    // Connected last, so that setting the range and the start value posts nothing. Since
    // valueChanged also reports changes by the program, SetRange and SetValue have to block
    // signals.
    QObject::connect(bar, &QSlider::valueChanged, bar, [this, id] { NoteBarMoved(id); });
    return id;
}

// Each move posts `changed`, and `released` marks the end of a movement. While the mouse holds the
// bar, `released` waits for EndBarHold: a drag over three values posts `changed` three times and
// `released` once, whereas three arrow key presses post three of each.
void QtGui::NoteBarMoved(ControlId bar) {
    PostControlEvent(bar, ControlEventType::changed);
    if (bar == heldBar_) {
        heldBarMoved_ = true;
    } else {
        // A key press or a turn of the wheel is over once it has moved the bar.
        PostControlEvent(bar, ControlEventType::released);
    }
}

ControlId QtGui::CreateSpinBox(WindowId window, Rect rect, int minimum, int maximum, int value) {
    ControlId id = 0;
    auto* spin = NewControl<SpinBox>(id, window, ControlKind::spinBox, rect, FieldContent::text);
    if (spin == nullptr) {
        return 0;
    }
    // The range goes first because Qt clamps a value to the range in force, which starts as 0 to
    // 99: a value of 500 set before it would become 99.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    // The number is read-only; the arrows, arrow keys and wheel still step it.
    spin->findChild<QLineEdit*>()->setReadOnly(true);
    QObject::connect(spin, &QSpinBox::valueChanged, spin,
                     [this, id] { PostControlEvent(id, ControlEventType::changed); });
    return id;
}

// Stores the caller's bytes and the text shown for them as a pair. FromQt compares a path field
// with `shown` to learn whether the stored bytes still hold, so the two must change together.
void QtGui::ShowControlText(ControlRecord& control, std::string_view text) {
    control.text = std::string(text);
    control.shown = ToQt(control, text);
    QWidget* w = control.widget;
    const QSignalBlocker blocker(w);
    switch (control.kind) {
        case ControlKind::staticText:
            static_cast<QLabel*>(w)->setText(control.shown);
            break;
        case ControlKind::edit:
            static_cast<QLineEdit*>(w)->setText(control.shown);
            // setText leaves the cursor at the end, which would scroll a long text to its tail;
            // position 0 shows its beginning.
            static_cast<QLineEdit*>(w)->setCursorPosition(0);
            break;
        case ControlKind::button:
        case ControlKind::optionButton:
        case ControlKind::checkBox:
            static_cast<QAbstractButton*>(w)->setText(WithoutShortcuts(control.shown));
            break;
        case ControlKind::frame:
            static_cast<CaptionFrame*>(w)->SetCaption(control.shown);
            ShowAccessibleName(control);
            break;
        default:
            break;
    }
    // When this control is a label, the control it belongs to takes its accessible name from the
    // new text.
    if (ControlRecord* labelled = FindControl(control.labelled)) {
        ShowAccessibleName(*labelled);
    }
}

void QtGui::ShowAccessibleName(ControlRecord& control) {
    // A name given by SetAccessibleName wins over the label's text, and a frame without either
    // goes by its caption. Called again whenever one of these sources changes, since the widget
    // holds a copy.
    QString name = FromWindows1252(control.accessibleName);
    if (name.isEmpty()) {
        if (const ControlRecord* label = FindControl(control.label)) {
            name = label->shown;
        } else if (control.kind == ControlKind::frame) {
            name = control.shown;
        }
    }
    control.widget->setAccessibleName(name);
    if (control.kind == ControlKind::dropDown) {
        // On Linux Qt tells readers a drop-down list's chosen item as its name and leaves the
        // name to a label's relation: a name without a label of its own goes to a hidden one.
        const bool hiddenLabel = control.label == 0 && !name.isEmpty();
        // Made once and then reused for later names. As a child of the drop-down's own parent it
        // is deleted with the window.
        if (hiddenLabel && control.nameLabel == nullptr) {
            control.nameLabel = new QLabel(control.widget->parentWidget());
            control.nameLabel->hide();
        }
        if (control.nameLabel != nullptr) {
            control.nameLabel->setText(name);
            // The buddy is taken away once a real label is set or the name is empty, so that the
            // drop-down is not tied to two labels at once.
            control.nameLabel->setBuddy(hiddenLabel ? control.widget : nullptr);
        }
    }
}

void QtGui::SetAccessibleName(ControlId control, std::string_view name) {
    if (ControlRecord* record = FindControl(control)) {
        record->accessibleName = std::string(name);
        ShowAccessibleName(*record);
    }
}

void QtGui::SetLabelFor(ControlId label, ControlId control) {
    ControlRecord* target = FindControl(control);
    ControlRecord* text = FindControl(label);
    // Refused with nothing changed: an unknown control, a control as its own label, and a label
    // that is no static text of the same window. Label 0 passes and just removes the label the
    // control has.
    if (target == nullptr || label == control ||
        (label != 0 && (text == nullptr || text->kind != ControlKind::staticText ||
                        text->window != target->window))) {
        return;
    }
    // A label labels one control, a control has one label.
    if (ControlRecord* before = FindControl(target->label)) {
        // The link is kept at both ends, `label` on the control and `labelled` on the text, and
        // both have to be undone together. A stale `labelled` would make ShowControlText rename a
        // control that has moved on to another label.
        before->labelled = 0;
        static_cast<QLabel*>(before->widget)->setBuddy(nullptr);
    }
    target->label = 0;
    if (text != nullptr) {
        if (ControlRecord* other = FindControl(text->labelled)) {
            // The text belonged to another control until now; that one loses its label and needs
            // its name worked out afresh.
            other->label = 0;
            ShowAccessibleName(*other);
        }
        text->labelled = control;
        target->label = label;
        // The buddy tells accessibility readers the two belong together.
        static_cast<QLabel*>(text->widget)->setBuddy(target->widget);
    }
    ShowAccessibleName(*target);
}

// Drop-downs, list views, track bars and spin boxes have no text of this sort and are left as they
// are.
void QtGui::SetText(ControlId control, std::string_view text) {
    ControlRecord* record = FindControl(control);
    if (record == nullptr) {
        return;
    }
    switch (record->kind) {
        case ControlKind::staticText:
        case ControlKind::edit:
        case ControlKind::button:
        case ControlKind::optionButton:
        case ControlKind::checkBox:
        case ControlKind::frame:
            ShowControlText(*record, text);
            break;
        default:
            break;
    }
}

// Edits and drop-downs are read from the widget, because the user can change them. The other kinds
// return the bytes last set, which spares them a conversion to Unicode and back.
std::string QtGui::GetText(ControlId control) {
    const ControlRecord* record = FindControl(control);
    if (record == nullptr) {
        return {};
    }
    switch (record->kind) {
        case ControlKind::edit:
            return FromQt(*record, static_cast<QLineEdit*>(record->widget)->text());
        case ControlKind::dropDown:
            return ToWindows1252(static_cast<QComboBox*>(record->widget)->currentText());
        case ControlKind::staticText:
        case ControlKind::button:
        case ControlKind::optionButton:
        case ControlKind::checkBox:
        case ControlKind::frame:
            return record->text;
        default:
            return {};
    }
}

void QtGui::SetToolTip(ControlId control, std::string_view text) {
    if (ControlRecord* record = FindControl(control)) {
        record->toolTip = std::string(text);
        record->widget->setToolTip(ToQt(*record, text));
    }
}

std::string QtGui::GetToolTip(ControlId control) {
    const ControlRecord* record = FindControl(control);
    return record == nullptr ? std::string() : record->toolTip;
}

void QtGui::SetEnabled(ControlId control, bool enabled) {
    if (ControlRecord* record = FindControl(control)) {
        // Qt moves the focus on when the widget that has it is disabled, and that must not count
        // as the user leaving a field.
        WithoutFocusEvents([&] { record->widget->setEnabled(enabled); });
    }
}

bool QtGui::IsEnabled(ControlId control) {
    const ControlRecord* record = FindControl(control);
    // Qt also reports a widget as disabled while one of its ancestors is.
    return record != nullptr && record->widget->isEnabled();
}

void QtGui::SetFont(ControlId control, const FontSpec& font) {
    if (ControlRecord* record = FindControl(control)) {
        QFont qfont(QString::fromStdString(font.family));
        qfont.setStyleHint(QFont::SansSerif);
        qfont.setPixelSize(PixelsOfPoints(font.points));
        qfont.setBold(font.bold);
        record->widget->setFont(qfont);
    }
}

void QtGui::SetGeometry(ControlId control, Rect rect) {
    ControlRecord* record = FindControl(control);
    if (record == nullptr) {
        return;
    }
    // Kept as asked for, because Geometry returns this rect, while a drop-down's widget gets
    // another height below.
    record->rect = rect;
    if (record->kind != ControlKind::dropDown) {
        record->widget->setGeometry(ToQRect(rect));
        return;
    }
    auto* dropDown = static_cast<QComboBox*>(record->widget);
    dropDown->setGeometry(rect.x, rect.y, rect.width, kDropDownBoxHeight);
    const int rowHeight = dropDown->fontMetrics().height() + 2;
    // The height left under the closed box is divided into rows: a rect 121 high with rows of 16
    // gives 100 / 16, so 6 rows. A rect no higher than the box still gets one.
    dropDown->setMaxVisibleItems(std::max(1, (rect.height - kDropDownBoxHeight) / rowHeight));
}

Rect QtGui::Geometry(ControlId control) {
    const ControlRecord* record = FindControl(control);
    return record == nullptr ? Rect{} : record->rect;
}

void QtGui::SetChecked(ControlId control, bool checked) {
    if (auto* box = WidgetAs<QCheckBox>(control, ControlKind::checkBox)) {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
        return;
    }
    ControlRecord* record = FindControl(control);
    if (record == nullptr || record->kind != ControlKind::optionButton) {
        return;
    }
    auto* option = static_cast<QRadioButton*>(record->widget);
    const QSignalBlocker blocker(option);
    QButtonGroup* group = option->group();
    // An exclusive group refuses to uncheck its checked button.
    const bool exclusive = group != nullptr && group->exclusive();
    // The group is made exclusive again right after the change, which can leave it with no button
    // checked, a state the user cannot reach by clicking.
    if (exclusive && !checked) {
        group->setExclusive(false);
    }
    option->setChecked(checked);
    if (exclusive && !checked) {
        group->setExclusive(true);
    }
}

bool QtGui::IsChecked(ControlId control) {
    const ControlRecord* record = FindControl(control);
    return record != nullptr &&
           (record->kind == ControlKind::optionButton || record->kind == ControlKind::checkBox) &&
           static_cast<QAbstractButton*>(record->widget)->isChecked();
}

void QtGui::SetItems(ControlId control, const std::vector<std::string>& items) {
    if (auto* dropDown = WidgetAs<QComboBox>(control, ControlKind::dropDown)) {
        const QSignalBlocker blocker(dropDown);
        dropDown->clear();
        for (const std::string& item : items) {
            dropDown->addItem(FromWindows1252(item));
        }
        // Qt selects the first item added to an empty list; here a new list starts with nothing
        // chosen.
        dropDown->setCurrentIndex(-1);
    }
}

int QtGui::ItemCount(ControlId control) {
    const auto* dropDown = WidgetAs<QComboBox>(control, ControlKind::dropDown);
    return dropDown == nullptr ? 0 : dropDown->count();
}

void QtGui::SelectItem(ControlId control, int index) {
    if (auto* dropDown = WidgetAs<QComboBox>(control, ControlKind::dropDown)) {
        const QSignalBlocker blocker(dropDown);
        // An index out of range clears the choice: with 3 items, 2 picks the last one and 3 gives
        // -1.
        dropDown->setCurrentIndex(index >= 0 && index < dropDown->count() ? index : -1);
    }
}

int QtGui::SelectedItem(ControlId control) {
    const auto* dropDown = WidgetAs<QComboBox>(control, ControlKind::dropDown);
    // -1 stands for nothing chosen as well as for an id that is no drop-down.
    return dropDown == nullptr ? -1 : dropDown->currentIndex();
}

void QtGui::ClearRows(ControlId control) {
    if (auto* view = WidgetAs<ListView>(control, ControlKind::listView)) {
        const QSignalBlocker blocker(view);
        view->Rows().Clear();
    }
}

void QtGui::AddRow(ControlId control, const std::vector<std::string>& cells,
                   std::optional<Rgb> textColour) {
    auto* view = WidgetAs<ListView>(control, ControlKind::listView);
    if (view == nullptr) {
        return;
    }
    const QSignalBlocker blocker(view);
    std::optional<QColor> colour;
    if (textColour) {
        colour = QColor(textColour->red, textColour->green, textColour->blue);
    }
    view->Rows().Append(cells, colour);
}

void QtGui::SetRowSource(ControlId control, int rowCount, RowSource cells) {
    if (auto* view = WidgetAs<ListView>(control, ControlKind::listView)) {
        const QSignalBlocker blocker(view);
        view->Rows().SetSource(rowCount, std::move(cells));
    }
}

int QtGui::RowCount(ControlId control) {
    const auto* view = WidgetAs<ListView>(control, ControlKind::listView);
    return view == nullptr ? 0 : view->Rows().rowCount();
}

std::string QtGui::CellText(ControlId control, int row, int column) {
    const auto* view = WidgetAs<ListView>(control, ControlKind::listView);
    const std::string* cell = view == nullptr ? nullptr : view->Rows().Cell(row, column);
    // Returned as a copy, so the result does not depend on the row staying in the view.
    return cell == nullptr ? std::string() : std::string(*cell);
}

std::optional<Rgb> QtGui::RowTextColour(ControlId control, int row) {
    const auto* view = WidgetAs<ListView>(control, ControlKind::listView);
    const std::optional<QColor> colour =
        view == nullptr ? std::nullopt : view->Rows().TextColour(row);
    if (!colour) {
        return std::nullopt;
    }
    // QColor gives its parts as int within 0 to 255, so the narrowing loses nothing.
    return Rgb{static_cast<std::uint8_t>(colour->red()), static_cast<std::uint8_t>(colour->green()),
               static_cast<std::uint8_t>(colour->blue())};
}

void QtGui::SelectRow(ControlId control, int row) {
    if (auto* view = WidgetAs<ListView>(control, ControlKind::listView)) {
        view->SelectRowQuietly(row);
    }
}

int QtGui::SelectedRow(ControlId control) {
    const auto* view = WidgetAs<ListView>(control, ControlKind::listView);
    return view == nullptr ? -1 : view->SelectedRow();
}

void QtGui::SetRange(ControlId control, int minimum, int maximum) {
    const ControlRecord* record = FindControl(control);
    if (record == nullptr) {
        return;
    }
    // A narrower range can take the value with it: a bar at 80 whose maximum becomes 50 moves to
    // 50. Blocked, that is not posted as a change by the user.
    const QSignalBlocker blocker(record->widget);
    if (record->kind == ControlKind::trackBar) {
        static_cast<QSlider*>(record->widget)->setRange(minimum, maximum);
    } else if (record->kind == ControlKind::spinBox) {
        static_cast<QSpinBox*>(record->widget)->setRange(minimum, maximum);
    }
}

// Qt clamps the value to the range in force, so when both change, SetRange has to be called first.
void QtGui::SetValue(ControlId control, int value) {
    const ControlRecord* record = FindControl(control);
    if (record == nullptr) {
        return;
    }
    const QSignalBlocker blocker(record->widget);
    if (record->kind == ControlKind::trackBar) {
        static_cast<QSlider*>(record->widget)->setValue(value);
    } else if (record->kind == ControlKind::spinBox) {
        static_cast<QSpinBox*>(record->widget)->setValue(value);
    }
}

int QtGui::GetValue(ControlId control) {
    const ControlRecord* record = FindControl(control);
    if (record == nullptr) {
        return 0;
    }
    if (record->kind == ControlKind::trackBar) {
        return static_cast<QSlider*>(record->widget)->value();
    }
    if (record->kind == ControlKind::spinBox) {
        return static_cast<QSpinBox*>(record->widget)->value();
    }
    // An unknown control or one without a number gives 0, which a caller cannot tell from a real
    // value of 0.
    return 0;
}

// --- Events --------------------------------------------------------------------------------

void QtGui::NoteSilentInput(WindowId window) {
    // Input that makes no event still names the last window used, in its place among the events
    // that are queued before it.
    if (queue_.empty()) {
        // Nothing is waiting ahead of this input, so it takes effect at once.
        lastInput_ = window;
    } else if (queue_.back().kind != EventKind::none || queue_.back().window != window) {
        // The entry of kind none is a marker that NextQueuedEvent uses up without handing it out.
        // The test before it keeps a run of key presses in one window down to one marker, and
        // pushing it without Post leaves WaitEvent's loop asleep.
        queue_.push_back({EventKind::none, window, 0, {}});
    }
}

std::optional<Event> QtGui::NextQueuedEvent() {
    while (!queue_.empty()) {
        const Event event = queue_.front();
        queue_.pop_front();
        // Media and end requests belong to no window, so they must not change which window counts
        // as the last one used.
        if (event.kind != EventKind::mediaRequest && event.kind != EventKind::endRequest) {
            lastInput_ = event.window;
        }
        if (event.kind == EventKind::filesDropped) {
            // TakeFileDrop adds one list of paths for each filesDropped event, in the same order.
            // Both have to be taken together, or later drops would get the paths of earlier ones.
            droppedPaths_ = std::move(queuedDrops_.front());
            queuedDrops_.pop_front();
        }
        if (event.kind != EventKind::none) {
            return event;
        }
    }
    return std::nullopt;
}

// Looks into the queue up to three times: before Qt runs, after Qt has handled what is pending,
// and after a wait of up to timeoutMs. Qt does not run while an event is ready in the queue, and a
// timeout of 0 or less skips the wait. When nothing came, the result is a default Event.
Event QtGui::WaitEvent(int timeoutMs) {
    if (std::optional<Event> queued = NextQueuedEvent()) {
        return *queued;
    }
    QCoreApplication::processEvents();
    if (std::optional<Event> queued = NextQueuedEvent()) {
        return *queued;
    }
    if (timeoutMs > 0) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        // Qt's default timer type may be off by some 5 percent.
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        // Lets Post end the wait. The loop lives on this stack frame, so the pointer has to be
        // null again before the frame is left.
        waitLoop_ = &loop;
        loop.exec();
        waitLoop_ = nullptr;
    }
    return NextQueuedEvent().value_or(Event{});
}

void QtGui::NoteInput(QObject* receiver, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                NoteLeftPress(receiver);
            }
            // Whatever the button, a press counts as input to the window just as a key does.
            [[fallthrough]];
        case QEvent::KeyPress:
        case QEvent::Wheel:
            if (receiver->isWidgetType()) {
                if (const WindowId window = WindowOfWidget(static_cast<QWidget*>(receiver))) {
                    NoteSilentInput(window);
                    // Input shows which window is really in use, so an activation that was still
                    // awaited no longer stands.
                    requestedActive_ = 0;
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            // Seen before the widget under the mouse gets it, wherever the pointer is.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                EndBarHold();
            }
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate: {
            if (!receiver->isWidgetType()) {
                break;
            }
            // Looked up exactly rather than through WindowOfWidget, because Qt passes activation
            // on to a window's child widgets, and each of them would post another event.
            const auto found = windowByWidget_.find(static_cast<QWidget*>(receiver));
            if (found == windowByWidget_.end()) {
                break;
            }
            requestedActive_ = 0;
            if (event->type() == QEvent::WindowActivate) {
                // Wakes WaitEvent, and once the event is taken from the queue this window counts
                // as the last one used.
                Post({EventKind::other, found->second, 0, {}});
            } else {
                // A window that another one took the pointer from gets no release of a drag.
                EndBarHold();
            }
            break;
        }
        default:
            break;
    }
}

void QtGui::NoteLeftPress(QObject* receiver) {
    // A mouse event reaches the window first, then the widget under the pointer.
    if (!receiver->isWidgetType()) {
        return;
    }
    EndBarHold();  // a release that never came, should a grab have been lost
    const ControlId control = ControlOfWidget(static_cast<QWidget*>(receiver));
    const ControlRecord* record = FindControl(control);
    if (record != nullptr && record->kind == ControlKind::trackBar) {
        // The filter runs before the slider gets the press, so a jump caused by the press itself
        // already counts as part of the hold.
        heldBar_ = control;
    }
}

// Both fields are reset before anything is posted, so a second call, as when the window loses
// activation after the release, posts nothing. A press that never moved the bar ends without
// `released`.
void QtGui::EndBarHold() {
    const ControlId bar = std::exchange(heldBar_, 0);
    if (std::exchange(heldBarMoved_, false)) {
        PostControlEvent(bar, ControlEventType::released);
    }
}

// --- Measurement ---------------------------------------------------------------------------

int QtGui::TextWidth(ControlId control, std::string_view text) {
    const ControlRecord* record = FindControl(control);
    if (record == nullptr) {
        return 0;
    }
    // Measured with the control's own font and converted as the control's text is, so that the
    // width fits what would be drawn.
    return record->widget->fontMetrics().horizontalAdvance(ToQt(*record, text));
}

int QtGui::FirstDisplayWidth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The full width of the screen, panels included, unlike the areas ScreenAreas returns.
    return screen == nullptr ? 0 : screen->geometry().width();
}

std::string QtGui::CompactPath(ControlId control, std::string_view path) {
    const ControlRecord* record = FindControl(control);
    if (record == nullptr) {
        // Without a control there is no font or width to measure by, so the path comes back whole.
        return std::string(path);
    }
    const int width = record->kind == ControlKind::edit
                          ? static_cast<const EditField*>(record->widget)->TextAreaWidth()
                          : record->widget->contentsRect().width();
    const QFontMetrics metrics = record->widget->fontMetrics();
    // The namespace is needed: the bare name would find this method instead of the free function.
    return tonvaro::CompactPath(path, width, [&metrics](std::string_view utf8) {
        // The length is passed along because a string_view need not end in a zero byte.
        return metrics.horizontalAdvance(
            QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    });
}

// --- For tests and pictures ----------------------------------------------------------------

QWidget* QtGui::WidgetOf(ControlId control) const {
    const ControlRecord* record = FindControl(control);
    return record == nullptr ? nullptr : record->widget;
}

QWidget* QtGui::WindowWidget(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.widget.get();
}

bool QtGui::SaveWindowImage(WindowId window, const std::string& path) const {
    QWidget* widget = WindowWidget(window);
    // grab() draws the widget itself, so the picture has no window manager's frame and the window
    // need not be uncovered on the screen. False stands for an unknown window as well as for a
    // failed save.
    return widget != nullptr && widget->grab().save(QString::fromStdString(path), "PNG");
}

}  // namespace tonvaro::qt
