// Plain controls with the names and properties the suite's forms use, where Qt's widget needs
// a little more: panel, edit, combo box with item objects and owner drawing, radio group,
// string grid, draw grid, button with modal result, status bar with panels.
//
// The others map onto Qt directly: label QLabel, masked edit QLineEdit::setInputMask, memo
// QPlainTextEdit, check box QCheckBox, list box QListWidget, list view QTreeWidget, page
// control and tab sheets QTabWidget and its pages, speed button QToolButton, date and time
// pickers QDateEdit/QTimeEdit, timer QTimer, progress bar QProgressBar, image QLabel with a
// pixmap.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"

class QButtonGroup;
class QKeyEvent;
class QColor;
class QLabel;
class QPainter;

class QHBoxLayout;

namespace platform::ui {

// A control's colour as the class library sets it: the background of an edit, memo, list or
// combo box (their text area), the face of anything else.
void set_color(QWidget& control, const QColor& color);
QColor color_of(const QWidget& control);
// The system colours forms use for read-only and writable controls (clBtnFace, clWindow).
QColor button_face_color();
QColor window_color();

// A panel: a frame with a caption in it.
class Panel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };
    explicit Panel(QWidget* parent = nullptr, const std::string& name = {});
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetAlignment(Qt::Alignment alignment);
    void SetBevel(Bevel bevel);
    QLabel* CaptionLabel() const { return caption_; }
    // The panel's own row layout, its caption label first: controls laid out inside the panel
    // go here (a widget takes one layout, so a second one set on the panel would be ignored
    // and leave its controls piled at the top left).
    QHBoxLayout* RowLayout() const { return row_; }

private:
    QLabel* caption_;
    QHBoxLayout* row_;
};

enum class CharCase { Normal, Upper, Lower };

// Runs a key-press handler (unset: nothing) on a key event that types a character: the
// handler sees the character as its cp1252 byte and drops it with 0 or types another byte
// instead. True when the key is consumed (dropped, or a character cp1252 cannot hold);
// replaced receives the substitute character (empty when the key goes on unchanged).
bool RunKeyPress(const std::function<void(char& key)>& handler, const QKeyEvent& event, QString& replaced);

// A one-line edit: max length, read-only, character case and a password character, and the
// edit's own events.
//
// Events (each runs only when set): OnKeyDown sees the key's virtual key code first and
// consumes the key by setting it to 0 (a key without a code, such as an accented letter, is
// not consumed that way); OnKeyPress then sees the character as its cp1252 byte, the suite's
// 8-bit text, and drops it with 0 or types another byte instead. While OnKeyPress is set, a
// character that cp1252 cannot hold never reaches the edit. OnExit runs when the focus moves
// to another control (not when the window itself loses it), OnEnter when the focus comes
// from another control (not when the window itself gets it back), OnDblClick on a double click. An
// error thrown by a key handler goes to report_error and consumes the key.
class Edit : public QLineEdit {
    Q_OBJECT
public:
    using KeyEvent = std::function<void(int& key, ShiftState shift)>;
    using KeyPressEvent = std::function<void(char& key)>;
    using NotifyEvent = std::function<void()>;

    explicit Edit(QWidget* parent = nullptr, const std::string& name = {});
    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string& text) { setText(QString::fromStdString(text)); }
    CharCase GetCharCase() const { return char_case_; }
    void SetCharCase(CharCase c) { char_case_ = c; }
    // A password character hides what is typed (any non-zero character).
    void SetPasswordChar(char c) { setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal); }

    KeyEvent OnKeyDown;
    KeyPressEvent OnKeyPress;
    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    NotifyEvent OnDblClick;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Runs OnKeyDown and OnKeyPress for a key: true when they consumed it; replaced receives
    // the character OnKeyPress typed instead (empty when the key goes on unchanged).
    bool run_key_handlers(QKeyEvent& event, QString& replaced);

private:
    CharCase char_case_ = CharCase::Normal;
};

// What an item of a combo box or list may carry: an object that supplies the text shown for
// the item (the item's own string is the value it stands for).
class ItemObject {
public:
    virtual ~ItemObject() = default;
    virtual std::string shown_text() const { return {}; }
};

// A combo box whose items are strings with an owned object each. The box shows the object's
// text when it has one, else the string; OnDrawItem replaces the drawing of the list items.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    using DrawItemEvent = std::function<void(QPainter& painter, int index, const QRect& rect, bool selected)>;
    explicit ComboBox(QWidget* parent = nullptr, const std::string& name = {});
    ~ComboBox() override;

    int AddItem(const std::string& item, std::unique_ptr<ItemObject> object = nullptr);
    void Clear(); // frees the objects
    int ItemCount() const { return count(); }
    std::string Items(int index) const;
    ItemObject* Objects(int index) const;
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    int IndexOf(const std::string& item) const;
    // The text an item shows (the object's text, else the string).
    std::string ShownText(int index) const;

    DrawItemEvent OnDrawItem;

private:
    std::vector<std::unique_ptr<ItemObject>> objects_;
};

// A group of radio buttons, one per item, in Columns columns.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr, const std::string& name = {});
    void SetItems(const std::vector<std::string>& captions, int columns = 1);
    int ItemCount() const;
    int ItemIndex() const;
    void SetItemIndex(int index); // -1: none
    QAbstractButton* Button(int index) const;
    // The user picked an item (not called for SetItemIndex).
    std::function<void(int index)> OnClick;

protected:
    // A subclass may refuse a click (answer false): the old choice stays.
    virtual bool item_clicked(int index);

private:
    QButtonGroup* group_;
};

// A string grid: cells addressed (column, row) as the class library does, fixed rows and
// columns drawn as headings and never selected or edited.
class StringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr, const std::string& name = {});
    void SetSize(int col_count, int row_count);
    void SetFixed(int fixed_cols, int fixed_rows);
    int FixedCols() const { return fixed_cols_; }
    int FixedRows() const { return fixed_rows_; }
    std::string Cells(int col, int row) const;
    void SetCells(int col, int row, const std::string& text);
    int Col() const { return currentColumn(); }
    int Row() const { return currentRow(); }
    void Select(int col, int row) { setCurrentCell(row, col); }
    void SetEditing(bool on); // goEditing

private:
    void style_cell(int col, int row);
    int fixed_cols_ = 0;
    int fixed_rows_ = 0;
    bool editing_ = false;
};

// A draw grid: every cell is painted by OnDrawCell.
class DrawGrid : public QTableWidget {
    Q_OBJECT
public:
    using DrawCellEvent =
        std::function<void(QPainter& painter, int col, int row, const QRect& rect, bool selected)>;
    explicit DrawGrid(QWidget* parent = nullptr, const std::string& name = {});
    DrawCellEvent OnDrawCell;
};

// A button (also the bitmap button): a modal result other than None sets its form's modal
// result when clicked.
class Button : public QPushButton {
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr, const std::string& name = {}, const std::string& caption = {},
                    ModalResult result = ModalResult::None);
    ModalResult GetModalResult() const { return result_; }
    void SetModalResult(ModalResult result) { result_ = result; }
    // Esc on the form clicks this button (the default button, setDefault, takes Enter).
    bool Cancel = false;

private:
    ModalResult result_;
};

// A status bar divided into panels of given widths (the last takes the rest).
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr, const std::string& name = {});
    int AddPanel(int width);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    std::string PanelText(int index) const;
    void SetPanelText(int index, const std::string& text);
    // The part of the bar's width that no panel gets: the bar lays its panels out from 2 pixels
    // inside its left edge, 6 pixels apart.
    int PanelGapsWidth() const;

private:
    std::vector<QLabel*> panels_;
};

} // namespace platform::ui
