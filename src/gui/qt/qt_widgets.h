#pragma once

// The widgets behind QtGui's windows and controls. They never act on user input themselves
// beyond what the toolkit does: they report it through their callbacks, which only queue events.

#include <QAbstractTableModel>
#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QWidget>

#include "gui/gui.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tonvaro::qt {

// A program window. A close request and a move by the window system are reported, not acted on:
// the window stays until the program destroys it. Enter and Escape that no control takes press
// the default and the cancel button.
class TopLevelWindow : public QWidget {
  public:
    std::function<void()> onCloseRequest;
    std::function<void()> onMovedBySystem;
    QPointer<QPushButton> defaultButton;
    QPointer<QPushButton> cancelButton;

    // The client size of the window's fixed layout. The window takes it where it fits the room
    // that FitInto gives; else it is the room's size and scrolls over a content of this size.
    void SetClientSize(QSize size);
    [[nodiscard]] QSize ClientSize() const { return clientSize_; }
    // Sizes the window for that room (the screen's available area less the window frame); true
    // when the content does not fit and scrolls.
    bool FitInto(QSize room);
    [[nodiscard]] bool Scrolls() const { return scrolls_; }
    // What the controls are made in: the window, or the content of its scroll area.
    [[nodiscard]] QWidget* ControlParent();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Puts a scroll area over the whole window and moves the controls into its content.
    void StartScrolling();

    QSize clientSize_;
    QScrollArea* scroller_ = nullptr;  // a child, made when the content first did not fit
    bool scrolls_ = false;             // the content does not fit now
};

class EditField : public QLineEdit {
  public:
    EditField(QWidget* parent, bool digitsOnly);

    // The width in pixels that text can occupy inside the frame and margins.
    [[nodiscard]] int TextAreaWidth() const;

    std::function<void()> onFocusLost;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool digitsOnly_;
};

// A frame with its caption on the top line, drawn behind the controls placed inside it (they are
// siblings, so that their coordinates stay those of the window).
class CaptionFrame : public QWidget {
  public:
    using QWidget::QWidget;
    void SetCaption(const QString& caption);
    [[nodiscard]] const QString& Caption() const { return caption_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
};

// Enter and Return press a focused button too, as Space does.
class PushButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Every option button is a stop of the Tab key, as every other control is. (Qt leaves only the
// one of a group that last had the focus; the arrow keys still move within the group.)
class OptionButton : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

// Enter in a spin box is no step: it passes on to the window (the default button), instead of
// reporting the value again.
class SpinBox : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

struct ColumnSpec {
    QString header;
    int width = 0;
};

// The rows of a list view as the program gave them: Windows-1252 bytes, turned into Qt's text
// only for the cells that are drawn, so that filling 100,000 rows costs no conversion and no
// item per cell.
class RowModel final : public QAbstractTableModel {
  public:
    RowModel(QObject* parent, std::vector<QString> headers);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    void Clear();
    // What rows given kGreyedRowText are drawn in.
    void SetGreyedColour(const QColor& colour) { greyedColour_ = colour; }
    // Missing cells are empty, extra ones dropped. Ignored while a source is set.
    void Append(const std::vector<std::string>& cells, std::optional<QColor> textColour);
    // Replaces the rows by count rows whose cells and colour are asked of cells when drawn or
    // read.
    void SetSource(int count, RowSource cells);
    // nullptr outside the rows and columns; valid until the next call.
    [[nodiscard]] const std::string* Cell(int row, int column) const;
    [[nodiscard]] std::optional<QColor> TextColour(int row) const;

  private:
    struct Row {
        std::vector<std::string> cells;
        std::optional<QColor> textColour;
    };
    // The row's record: its own, or the source's, formatted once while the view asks its
    // columns and colour. nullptr outside the rows.
    [[nodiscard]] const Row* RowAt(int row) const;

    std::vector<QString> headers_;
    std::vector<Row> rows_;
    // A source's rows: one row is formatted at a time, and kept while the view asks its columns.
    RowSource source_;
    int sourceCount_ = 0;
    mutable int cachedRow_ = -1;
    mutable Row cached_;
    QColor greyedColour_;
};

// Report list view: one whole-row selection, grid lines, selection drawn alike with and without
// the focus, cells not editable.
class ListView : public QTableView {
  public:
    ListView(QWidget* parent, const std::vector<ColumnSpec>& columns);

    [[nodiscard]] RowModel& Rows() const { return *rows_; }
    [[nodiscard]] int SelectedRow() const;
    // A row outside the table selects nothing.
    void SelectRowQuietly(int row);

    // Called after the user clicked a row or moved the selection with the keyboard.
    std::function<void()> onUserSelection;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // Greyed rows follow the theme's colours, readably.
    void TakeGreyedColourFromPalette();

    RowModel* rows_;  // owned by the view
};

}  // namespace tonvaro::qt
