/*
 * Turns Qt's key, mouse, focus and palette events into the behaviour of the program's windows,
 * controls and lists, and reports what the program must know through optional callbacks. A key
 * goes to the focused control first; Enter or Escape that it leaves unhandled travels up to
 * TopLevelWindow, which clicks its default or cancel button. FitInto works from the layout size
 * that SetClientSize stored, so that size must be set first; the window is then shown whole or
 * through a scroll area. A ListView draws from its RowModel, where text and colour both come
 * through RowAt, either from stored rows or from a source asked for one row at a time.
 */
#include "gui/qt/qt_widgets.h"

#include "gui/colour_contrast.h"
#include "gui/gui.h"
#include "gui/qt/qt_text.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace tonvaro::qt {

// Ignoring the event keeps the window open whether or not a callback is set; Qt would otherwise
// hide it.
void TopLevelWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (onCloseRequest) {
        onCloseRequest();
    }
}

namespace {

// Return, or Enter on the keypad.
bool IsEnterKey(const QKeyEvent& event) {
    // Masking out the keypad flag lets the keypad's Enter count, while Enter with Shift, Ctrl or
    // Alt does not.
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

void TopLevelWindow::keyPressEvent(QKeyEvent* event) {
    QPushButton* button = nullptr;
    if (IsEnterKey(*event)) {
        button = defaultButton;
    } else if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        button = cancelButton;
    }
    if (button == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A disabled or hidden button is not clicked, but the key still counts as handled and goes no
    // further.
    if (button->isEnabled() && button->isVisible()) {
        button->click();
    }
    event->accept();
}

void TopLevelWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Moves that the program makes come back from the window system as spontaneous events too;
    // QtGui tells them apart by the position it asked for.
    if (event->spontaneous() && isVisible() && onMovedBySystem) {
        onMovedBySystem();
    }
}

// Only records the size and resizes an existing scroll content; the window itself changes with the
// next FitInto.
void TopLevelWindow::SetClientSize(QSize size) {
    clientSize_ = size;
    if (scroller_ != nullptr) {
        scroller_->widget()->setFixedSize(size);
    }
}

// With a 16-pixel bar, a content of 800x600 in a room of 810x500 is too tall. Its vertical bar
// raises the needed width to 816, more than 810, so a horizontal bar is needed too, and the window
// becomes 810x500. In a room of 900x500 the width suffices, and the window becomes 816x500.
bool TopLevelWindow::FitInto(QSize room) {
    const QSize content = clientSize_;
    bool tall = content.height() > room.height();
    bool wide = content.width() > room.width();
    scrolls_ = tall || wide;
    if (!scrolls_) {
        setFixedSize(content);
        // A scroll area made earlier is kept, since the controls now live in its content; at the
        // full content size it has nothing to scroll.
        if (scroller_ != nullptr) {
            scroller_->setGeometry(0, 0, content.width(), content.height());
        }
        return false;
    }
    StartScrolling();
    // One scroll bar takes room from the other direction, which may then need its own.
    const int bar = scroller_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller_);
    wide = wide || content.width() + bar > room.width();
    tall = tall || (wide && content.height() + bar > room.height());
    const QSize shown(std::min(content.width() + (tall ? bar : 0), room.width()),
                      std::min(content.height() + (wide ? bar : 0), room.height()));
    setFixedSize(shown);
    scroller_->setGeometry(0, 0, shown.width(), shown.height());
    return true;
}

// The answer changes once StartScrolling has run, so ask again for each new control instead of
// keeping the pointer.
QWidget* TopLevelWindow::ControlParent() {
    return scroller_ != nullptr ? scroller_->widget() : this;
}

void TopLevelWindow::StartScrolling() {
    if (scroller_ != nullptr) {
        return;
    }
    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control, and the area follows the focus.
    scroller_->setFocusPolicy(Qt::NoFocus);
    // The content gets its size before it is handed over, because the scroll area does not resize
    // its widget by default. From setWidget on, the area owns it.
    auto* content = new QWidget;
    content->setFixedSize(clientSize_);
    scroller_->setWidget(content);
    // In their order, which is the order they are drawn in; the window stays theirs, so their
    // tab order stays too. Dialogs opened over the window are windows of their own and stay.
    // A control that moves is hidden on the way, which passes the focus on; it comes back.
    const QPointer<QWidget> focused = focusWidget();
    // A copy of the list, because setParent below takes controls out of the window's own list
    // during the loop.
    const QObjectList children = this->children();
    for (QObject* child : children) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control == nullptr || control == scroller_ || control->isWindow()) {
            continue;
        }
        // setParent hides a widget, so its state is noted first. isHidden tells a control hidden
        // on purpose from one that is merely not on screen because its window is not shown yet;
        // isVisible would be false for both.
        const bool shown = !control->isHidden();
        control->setParent(content);
        control->setVisible(shown);
    }
    scroller_->show();
    if (focused != nullptr) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

EditField::EditField(QWidget* parent, bool digitsOnly)
    : QLineEdit(parent), digitsOnly_(digitsOnly) {}

// Starts from the style's contents rectangle, then takes off the text margins and 2 pixels on each
// side: 100 pixels left after the margins give 96. A field too narrow for any text gives 0.
int EditField::TextAreaWidth() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                               .marginsRemoved(textMargins());
    constexpr int kInnerMargin = 2;  // QLineEdit's fixed horizontal margin on each side
    return std::max(0, contents.width() - 2 * kInnerMargin);
}

void EditField::keyPressEvent(QKeyEvent* event) {
    if (digitsOnly_) {
        // Keys without text, such as the arrows, and control characters such as Backspace pass.
        // The range test also refuses digits of other scripts, which QChar::isDigit would accept.
        for (QChar c : event->text()) {
            if (c.isPrint() && !(c >= u'0' && c <= u'9')) {
                event->accept();  // refused, as a number field refuses a typed letter
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void EditField::focusOutEvent(QFocusEvent* event) {
    // The base class finishes its own focus handling before the callback runs.
    QLineEdit::focusOutEvent(event);
    if (onFocusLost) {
        onFocusLost();
    }
}

void CaptionFrame::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void CaptionFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    // The line runs through the middle of the caption, as on the system the layouts come from.
    const int middle = metrics.height() / 2;
    // The half pixels put the one-pixel pen on pixel centres, which keeps the straight edges sharp
    // under antialiasing. With a font height of 17, middle is 8 and the top edge runs at y = 8.5.
    const QRectF line = QRectF(rect()).adjusted(0.5, middle + 0.5, -0.5, -0.5);
    painter.setPen(palette().color(QPalette::Window).darker(140));
    painter.drawRoundedRect(line, 2, 2);
    if (caption_.isEmpty()) {
        return;
    }
    constexpr int kCaptionIndent = 8;
    constexpr int kCaptionGap = 2;
    const int width = metrics.horizontalAdvance(caption_);
    // Painted after the frame and before the text, this clears a gap in the top edge. A caption 50
    // pixels wide gets a gap of 54, from x = 6 up to 60, with the text starting at x = 8.
    painter.fillRect(
        QRect(kCaptionIndent - kCaptionGap, 0, width + 2 * kCaptionGap, metrics.height()),
        palette().brush(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QRect(kCaptionIndent, 0, width, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

// Returning without ignoring the event leaves it accepted, so the window does not click its
// default button as well.
void PushButton::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(*event)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// The base class must run first: it narrows the focus policy of the group's other buttons, and
// would undo the loop if it came afterwards.
void OptionButton::focusInEvent(QFocusEvent* event) {
    QRadioButton::focusInEvent(event);
    if (QButtonGroup* buttons = group()) {
        for (QAbstractButton* button : buttons->buttons()) {
            button->setFocusPolicy(Qt::StrongFocus);
        }
    }
}

void SpinBox::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(*event)) {
        // An ignored key goes on to the parent widgets and so reaches
        // TopLevelWindow::keyPressEvent.
        event->ignore();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

RowModel::RowModel(QObject* parent, std::vector<QString> headers)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

int RowModel::rowCount(const QModelIndex& parent) const {
    // A table has no rows below a cell, so a valid parent has no children.
    if (parent.isValid()) {
        return 0;
    }
    return source_ ? sourceCount_ : static_cast<int>(rows_.size());
}

int RowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole) {
        const std::string* cell = Cell(index.row(), index.column());
        return cell == nullptr ? QVariant() : QVariant(FromWindows1252(*cell));
    }
    if (role == Qt::ForegroundRole) {
        const std::optional<QColor> colour = TextColour(index.row());
        if (!colour) {
            return {};
        }
        // kGreyedRowText serves as a marker here: a row given exactly this colour is drawn in the
        // theme's greyed colour, and other colours are used as given. The stored colour stays
        // unchanged, so TextColour still returns the marker.
        const QColor greyed(kGreyedRowText.red, kGreyedRowText.green, kGreyedRowText.blue);
        return *colour == greyed ? greyedColour_ : *colour;
    }
    return {};
}

QVariant RowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(headers_.size())) {
        return {};
    }
    return headers_[static_cast<std::size_t>(section)];
}

Qt::ItemFlags RowModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Dropping the source also makes Append work again.
void RowModel::Clear() {
    beginResetModel();
    rows_.clear();
    source_ = nullptr;
    sourceCount_ = 0;
    cachedRow_ = -1;
    endResetModel();
}

void RowModel::SetSource(int count, RowSource cells) {
    beginResetModel();
    rows_.clear();
    source_ = std::move(cells);
    // A negative count becomes 0, and an empty source gives an empty table that Append can fill.
    sourceCount_ = source_ ? std::max(count, 0) : 0;
    // Without this, a row cached from the old source would be returned for the same row number of
    // the new one.
    cachedRow_ = -1;
    endResetModel();
}

void RowModel::Append(const std::vector<std::string>& cells, std::optional<QColor> textColour) {
    if (source_) {
        return;
    }
    const int row = static_cast<int>(rows_.size());
    Row added{cells, textColour};
    // Gives each stored row one cell per header, which Cell relies on. With three headers, two
    // given cells get an empty third, and a fourth is dropped.
    added.cells.resize(headers_.size());
    beginInsertRows({}, row, row);
    rows_.push_back(std::move(added));
    endInsertRows();
}

// For a source, the result points into the single cache entry, which the next call for another row
// overwrites. Drawing five columns of row 7 in succession calls the source once. Changed source
// data does not show for the cached row until another row is asked for or the model is reset.
const RowModel::Row* RowModel::RowAt(int row) const {
    if (row < 0 || row >= rowCount()) {
        return nullptr;
    }
    if (!source_) {
        return &rows_[static_cast<std::size_t>(row)];
    }
    if (row != cachedRow_) {
        SourcedRow sourced = source_(row);
        cached_.cells = std::move(sourced.cells);
        cached_.cells.resize(headers_.size());
        cached_.textColour.reset();
        if (sourced.textColour) {
            cached_.textColour = QColor(sourced.textColour->red, sourced.textColour->green,
                                        sourced.textColour->blue);
        }
        cachedRow_ = row;
    }
    return &cached_;
}

const std::string* RowModel::Cell(int row, int column) const {
    const Row* record = RowAt(row);
    // Checking against the header count is enough, because RowAt's records were resized to it.
    if (record == nullptr || column < 0 || column >= static_cast<int>(headers_.size())) {
        return nullptr;
    }
    return &record->cells[static_cast<std::size_t>(column)];
}

std::optional<QColor> RowModel::TextColour(int row) const {
    const Row* record = RowAt(row);
    return record == nullptr ? std::nullopt : record->textColour;
}

namespace {

std::vector<QString> Headers(const std::vector<ColumnSpec>& columns) {
    std::vector<QString> headers;
    for (const ColumnSpec& column : columns) {
        headers.push_back(column.header);
    }
    return headers;
}

}  // namespace

// The model has the view as its parent and is deleted with it. It must be set before the column
// widths, since the header has no sections to resize until the model supplies columns.
ListView::ListView(QWidget* parent, const std::vector<ColumnSpec>& columns)
    : QTableView(parent), rows_(new RowModel(this, Headers(columns))) {
    setModel(rows_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    // Tab leaves the list for the next control instead of moving from cell to cell.
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // Every row is as high as the default: no row is ever measured, however many there are.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Set before the widths, so that narrow columns, even of width 0, are not widened to the
    // style's minimum.
    header->setMinimumSectionSize(0);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        header->resizeSection(i, columns[static_cast<std::size_t>(i)].width);
    }
    // Copies the active selection colours to the inactive group, so the selected row looks the
    // same without the focus.
    QPalette shades = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        shades.setColor(QPalette::Inactive, role, shades.color(QPalette::Active, role));
    }
    setPalette(shades);
    TakeGreyedColourFromPalette();
}

namespace {

Rgb RgbOf(const QColor& colour) {
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

}  // namespace

void ListView::TakeGreyedColourFromPalette() {
    // Accessibility guidelines ask 3:1 of text that is not available, at the least.
    constexpr double kMinimumContrast = 3.0;
    const QPalette& shades = palette();
    const Rgb readable =
        ReadableTextColour(RgbOf(shades.color(QPalette::Disabled, QPalette::Text)),
                           RgbOf(shades.color(QPalette::Active, QPalette::Text)),
                           RgbOf(shades.color(QPalette::Active, QPalette::Base)), kMinimumContrast);
    // RowModel::data puts this colour in place of kGreyedRowText.
    rows_->SetGreyedColour(QColor(readable.red, readable.green, readable.blue));
}

void ListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        TakeGreyedColourFromPalette();
        // The model sends no change signal for its new greyed colour, so the visible cells are
        // repainted here.
        viewport()->update();
    }
}

// Returns -1 when nothing is selected; in single-selection mode the first row is the only one.
int ListView::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// No report is made because onUserSelection is called from the mouse and key handlers alone. The
// blocker silences the view's own signals, not the selection model's, so the view still follows
// the change.
void ListView::SelectRowQuietly(int row) {
    const QSignalBlocker blocker(this);
    if (row >= 0 && row < rows_->rowCount()) {
        const QModelIndex index = rows_->index(row, 0);
        selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selectionModel()->clearSelection();
        // clearSelection leaves the current index in place, and the arrow keys would continue from
        // that old row.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void ListView::mousePressEvent(QMouseEvent* event) {
    // A click below the rows would clear the selection on its release without any report; the
    // selection stays instead, as a single-selection list keeps its row.
    if (!indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    // Reported for a click on the row that was already selected too, unlike a key press, which
    // must change the row.
    if (onUserSelection) {
        onUserSelection();
    }
}

void ListView::keyPressEvent(QKeyEvent* event) {
    // The base class moves the selection, so the row is compared before and after; Up on the first
    // row reports nothing.
    const int before = SelectedRow();
    QTableView::keyPressEvent(event);
    if (SelectedRow() != before && onUserSelection) {
        onUserSelection();
    }
}

}  // namespace tonvaro::qt
