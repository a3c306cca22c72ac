// The store form's own grid drawing, in-place editors, tax grid, receivables types table and
// field rules.
#include "backoffice/config/store_form_rules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <charconv>
#include <cstring>

#include "backoffice/config/control_values.h"
#include "backoffice/config/store_customer_pages.h"
#include "backoffice/config/store_form.h"
#include "backoffice/config/store_message_option_pages.h"
#include "backoffice/config/store_tax_tender_pages.h"
#include "platform/data/data_source.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/table_creation.h"

namespace bo {

namespace {

// An integer read as the class library reads one: the whole text or nothing (then 0).
long rules_int_of(const std::string& text) {
    // Partial readings count as no number, so "12" gives 12 while "12a" and an empty text both
    // give 0.
    if (const auto v = TryStrToInt(text)) return *v;
    return 0;
}

std::string rules_lower(std::string text) {
    // std::tolower needs a value in the unsigned char range. A plain char above 127 may be
    // negative and would make the call undefined, hence the cast.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A number the whole text reads as, in the C locale; nothing for an empty or partial text.
std::optional<double> rules_strict_number(const std::string& text) {
    std::string t = platform::trim(text);
    if (t.empty()) return std::nullopt;
    // std::from_chars reads a leading minus but refuses a leading plus, so the plus is taken off
    // first. "+2.5" therefore reads as 2.5, and a lone "+" becomes empty text, which fails below.
    if (t[0] == '+') t.erase(0, 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Stopping before the end of the text is a failure too: "1,5" stops at the comma after reading
    // 1 and gives nothing rather than 1.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// Draws a cell's text the form's way: the cell filled with the grid's brush, the text
// right-aligned 3 pixels from the right edge and 2 below the top; the others as the grid does.
class RulesCellDelegate : public QStyledItemDelegate {
public:
    using TextOf = std::function<std::optional<GridCellText>(int col, int row)>;
    // The callback takes column before row, as the form's grids do, while Qt's model index calls
    // take row before column. An empty result hands the cell back to Qt's standard drawing.
    RulesCellDelegate(QObject* parent, TextOf text_of) : QStyledItemDelegate(parent), text_of_(std::move(text_of)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const std::optional<GridCellText> shown = text_of_(index.column(), index.row());
        if (!shown) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        painter->drawText(option.rect.adjusted(3, 2, -3, 0), static_cast<int>(shown->align | Qt::AlignTop),
                          QString::fromStdString(shown->text));
        painter->restore();
    }

private:
    TextOf text_of_;
};

// The tax grid's cells: painted by the form, edited in a line editor whose every change is
// stored at once; the grid's own items are never written by the editor.
class RulesTaxDelegate : public QStyledItemDelegate {
public:
    // Only a reference to the rules is kept, so the rules object must outlive any painting or
    // editing done through this delegate.
    RulesTaxDelegate(QObject* parent, StoreFormRules& rules) : QStyledItemDelegate(parent), rules_(rules) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        rules_.DrawGrid1Paint(*painter, index.column(), index.row(), option.rect,
                              option.state & QStyle::State_HasFocus);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int col = index.column(), row = index.row();
        editor->setText(QString::fromStdString(rules_.DrawGrid1GetEditText(col, row)));
        // textEdited reports the user's typing only, never a setText call, so filling the editor
        // with its starting text stores nothing. The column and row are captured by value and stay
        // those of the cell the editor was opened for.
        QObject::connect(editor, &QLineEdit::textEdited, editor, [this, col, row](const QString& text) {
            rules_.DrawGrid1SetEditText(col, row, text.toStdString());
        });
        return editor;
    }
    // Left empty on purpose: the standard version would copy the item's own text into the editor,
    // over the text createEditor has just put there.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    StoreFormRules& rules_;
};

// Key and focus events of a control handed to the rules.
class RulesEventFilter : public QObject {
public:
    using KeyHandler = std::function<bool(int key)>;
    using ExitHandler = std::function<void()>;
    // The filter is a child of the control it watches and is deleted with it, so callers create it
    // with new and keep no pointer.
    RulesEventFilter(QObject* watched, KeyHandler key, ExitHandler exit = {})
        : QObject(watched), key_(std::move(key)), exit_(std::move(exit)) {
        watched->installEventFilter(this);
    }
    // A key handler that returns true swallows the key; false lets the control handle it as usual.
    // Losing focus to a popup does not count as leaving, since a combo box opening its own list
    // would otherwise be closed at once by its exit handler.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && key_)
            return key_(static_cast<QKeyEvent*>(event)->key());
        if (event->type() == QEvent::FocusOut && exit_ &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            exit_();
        return false;
    }

private:
    KeyHandler key_;
    ExitHandler exit_;
};

bool rules_is_enter(int key) {
    // Qt reports the main key and the keypad key under different codes, and both have to work.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Accepts any beginning of "true" or "false" in any case, so "t", "Tr" and "TRUE" give 1 and "f"
// or "fal" gives 0. Empty text and everything else, such as "yes" or "truest", gives def. The
// prefix rule matters because the tax grid calls this after each typed character.
int ParseTrueFalse(const std::string& text, int def) {
    if (text.empty()) return def;
    const std::string t = rules_lower(text);
    if (t.size() <= 5 && std::string("false").compare(0, t.size(), t) == 0) return 0;
    if (t.size() <= 4 && std::string("true").compare(0, t.size(), t) == 0) return 1;
    return def;
}

void Edit_NumOnlyKeyPress(char& key) {
    // Codes below 32 are control keys such as Backspace and Enter and must pass, or the box could
    // not be edited. The unsigned cast puts characters above 127 on the refused side. A refused
    // key is reported by setting it to 0.
    if (static_cast<unsigned char>(key) >= 32 && (key < '0' || key > '9')) key = 0;
}
void Edit141KeyPress(char& key) {
    Edit_NumOnlyKeyPress(key);
}
void Edit_DoubleOnlyKeyPress(char& key) {
    // The same rule with the decimal point let through as well. Each key is judged alone, without
    // looking at the text already in the box, and a minus sign is refused.
    if (static_cast<unsigned char>(key) >= 32 && (key < '0' || key > '9') && key != '.') key = 0;
}

StoreFormRules::StoreFormRules(TStor_frm& form) : form_(form) {}

// artypes_source_ belongs to this object and is destroyed after this body has run, while the grid
// and navigator are widgets placed in the form's panel. They are detached first so that neither
// keeps a pointer to a deleted source.
StoreFormRules::~StoreFormRules() {
    if (DBGrid1) DBGrid1->SetDataSource(nullptr);
    if (DBNavigator1) DBNavigator1->SetDataSource(nullptr);
}

template <class T> T* StoreFormRules::control(const char* name) const {
    // Searches the form's whole widget tree by object name and type. The result is null if either
    // does not match, so callers check it before use.
    return form_.findChild<T*>(QString::fromLatin1(name));
}

// Finds the caption through Qt's buddy link, so a label without a buddy is never found and simply
// keeps its visibility when its control is hidden.
QLabel* StoreFormRules::LabelOf(QWidget* control) const {
    if (!control) return nullptr;
    for (QLabel* label : form_.findChildren<QLabel*>())
        if (label->buddy() == control) return label;
    return nullptr;
}

void StoreFormRules::set_label_shown(QWidget* control, bool shown) {
    if (!control) return;
    control->setVisible(shown);
    if (QLabel* label = LabelOf(control)) label->setVisible(shown);
}

// --- set-up ---

void StoreFormRules::SetUp() {
    // 1. The optional features.
    beta_ = platform::fs::file_exists(platform::fs::join(form_.DataDirectory(), "BETA.DAT"));
    set_up_grids();
    // 5.
    set_label_shown(control<QWidget>("ComboBox14"), beta_);
    if (auto* tci = control<QWidget>("EditGrp13E3")) tci->setVisible(beta_);
    // 6.
    if (auto* offline = control<QComboBox>("ComboBox7")) {
        // Clearing the list loses the selection, so the index is carried across the rebuild.
        // Signals are blocked meanwhile, because the rebuild would otherwise look like a change
        // made by the user.
        const int was = offline->currentIndex();
        const QSignalBlocker quiet(offline);
        offline->clear();
        for (const char* item : {"NOT SUPPORTED", "YES - BATCH UPDATING", "YES - REAL TIME UPDATING (PLU)",
                                 "YES - REAL TIME UPDATING (PLU/CUSTOMER)",
                                 "YES - REAL TIME UPDATING (PLU STORE & FORWARD)"})
            offline->addItem(QString::fromLatin1(item));
        // Adding the first item to an empty combo box selects it. Setting the old index again
        // undoes that, also when it was -1 for no selection.
        offline->setCurrentIndex(was);
    }
    // 7.
    for (const char* name : {"Page14Edit4", "Page14Edit5", "Page14Edit6"})
        set_label_shown(control<QWidget>(name), true);
    if (auto* b = control<QWidget>("Button1")) b->setVisible(true);
    if (auto* g = control<QWidget>("GroupBox31")) g->setVisible(true);
    // 8.
    if (StoreCustomerPages* c = form_.CustomerPages.get()) {
        // The user must not switch these pages by hand: ComboBoxGiftC1Change and
        // ComboBoxGiftC2Change pick the page in code.
        if (c->PageControlGiftC) c->PageControlGiftC->tabBar()->hide();
        for (platform::ui::Edit* box : {c->EditGiftC3, c->EditGiftC4, c->EditGiftC5, c->EditGiftC6})
            if (box) box->clear();
    }
    // Comes last, so the handlers it connects do not fire for the list rebuild and clearing above.
    wire_rules();
}

void StoreFormRules::set_up_grids() {
    StoreGeneralPages& g = *form_.GeneralPages;
    // 2.
    if (g.PageControl2) g.PageControl2->setCurrentIndex(0);
    // 3. The tender type grid: each column as wide as its title and a margin.
    if (platform::ui::StringGrid* grid = g.StringGrid8) {
        const QFontMetrics metrics(grid->font());
        int total = 0;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* title = grid->horizontalHeaderItem(c);
            const int text = title ? metrics.horizontalAdvance(title->text()) : 0;
            // Columns 0, 1 and 8 get a margin of 20 pixels and the others 5: a title 40 pixels
            // wide makes column 0 60 wide and column 4 45.
            const int width = text + (c == 0 || c == 1 || c == 8 ? 20 : 5);
            grid->setColumnWidth(c, width);
            total += width;
        }
        // Room for all columns without scrolling: their widths, one pixel for each grid line (11
        // for 10 columns), the frame on both sides, and the row header if it is shown.
        grid->setMinimumWidth(total + (grid->columnCount() + 1) * 1 + 2 * grid->frameWidth() +
                              (grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0));
        // Column 0 holds the row's number, counted from 1 while the rows count from 0. A grid with
        // fewer than 12 rows is numbered as far as it goes.
        for (int r = 0; r < 12 && r < grid->rowCount(); ++r)
            grid->SetCells(0, r, std::to_string(r + 1));
        // setItemDelegate does not take ownership, so the grid is passed as parent to have the
        // delegate deleted with it.
        grid->setItemDelegate(new RulesCellDelegate(grid, [this](int col, int row) {
            return StringGrid8DrawCell(col, row);
        }));
        // Edited through the in-place editors only.
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // 4. The authorization grid.
    if (platform::ui::StringGrid* grid = g.StringGrid9) {
        // Without this the header's default minimum could hold the 20 pixel column at a greater
        // width.
        grid->horizontalHeader()->setMinimumSectionSize(0);
        const int widths[] = {20, 45, 90, 60, 53};
        for (int c = 0; c < 5 && c < grid->columnCount(); ++c)
            grid->setColumnWidth(c, widths[c]);
        grid->setItemDelegate(new RulesCellDelegate(grid, [this](int col, int row) {
            return StringGrid9DrawCell(col, row);
        }));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    if (platform::ui::DrawGrid* grid = g.DrawGrid1) {
        grid->setItemDelegate(new RulesTaxDelegate(grid, *this));
        // The editor writes straight into the form's tax data and not into the grid's items, so
        // closing it gives the grid no reason to redraw. The refresh is therefore asked for here.
        QObject::connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, &form_,
                         [this] { PageControl2Change(); });
    }
    wire_tender_editors();
}

// --- tender type grid ---

std::optional<GridCellText> StoreFormRules::StringGrid8DrawCell(int col, int row) const {
    const platform::ui::StringGrid* grid = form_.GeneralPages->StringGrid8;
    const std::string cell = grid->Cells(col, row);
    switch (col) {
    case 2:
    case 9:
        return GridCellText{std::to_string(rules_int_of(cell)), Qt::AlignRight};
    case 8:
        return GridCellText{platform::format_c("%12.2f", shared::StrToFloatDef(cell, 0)), Qt::AlignRight};
    case 0:
        return GridCellText{cell, Qt::AlignRight};
    default:
        return std::nullopt;
    }
}

std::optional<GridCellText> StoreFormRules::StringGrid9DrawCell(int col, int row) const {
    const platform::ui::StringGrid* grid = form_.GeneralPages->StringGrid9;
    // The text columns are left to the standard drawing. Of the rest, columns 3 and 4 are
    // formatted as numbers in rows 1 to 12 only; elsewhere the stored text is shown unchanged.
    if (col == 1 || col == 2) return std::nullopt;
    const std::string cell = grid->Cells(col, row);
    if (row >= 1 && row <= 12 && col == 4) return GridCellText{std::to_string(rules_int_of(cell)), Qt::AlignRight};
    if (row >= 1 && row <= 12 && col == 3)
        return GridCellText{platform::format_c("%8.2f", shared::StrToFloatDef(cell, 0)), Qt::AlignRight};
    return GridCellText{cell, Qt::AlignRight};
}

namespace {
void rules_place_over(QTableWidget& grid, QWidget& editor, int col, int row) {
    // visualRect answers in the viewport's coordinates. They can be used as they are because the
    // editors are children of that viewport; an editor with another parent would land in the wrong
    // place.
    const QRect cell = grid.visualRect(grid.model()->index(row, col));
    editor.setGeometry(cell.left(), cell.top(), grid.columnWidth(col), cell.height());
}
void rules_select_text(QComboBox& list, const std::string& text) {
    // findText gives -1 when the cell's text is not among the items, which leaves the list with
    // nothing selected instead of keeping the choice of the cell edited before.
    list.setCurrentIndex(list.findText(QString::fromStdString(text), Qt::MatchExactly));
}
} // namespace

// Creates one hidden set of editors for each grid, reused for every cell. StringGrid8KeyDown and
// StringGrid9KeyDown fill, place and show the right one, and the handlers connected here close it
// again.
void StoreFormRules::wire_tender_editors() {
    platform::ui::StringGrid* grid8 = form_.GeneralPages->StringGrid8;
    platform::ui::StringGrid* grid9 = form_.GeneralPages->StringGrid9;
    auto make_list = [](QWidget* parent, const char* name, std::initializer_list<const char*> items) {
        auto* list = new platform::ui::ComboBox(parent, name);
        for (const char* item : items)
            list->addItem(QString::fromLatin1(item));
        list->hide();
        return list;
    };
    if (grid8) {
        QWidget* area = grid8->viewport();
        Edit13 = new platform::ui::Edit(area, "Edit13");
        Edit13->hide();
        ComboBox19 = make_list(area, "ComboBox19", {"No", "Yes"});
        // Column 3 also allows "1" and "2", so it needs a list of its own beside the plain No and
        // Yes.
        ComboBox19b = make_list(area, "ComboBox19b", {"No", "Yes", "1", "2"});
        ComboBoxSigReq = make_list(area, "ComboBoxSigReq", {"No", "Yes"});
        new RulesEventFilter(grid8, [this](int key) { return StringGrid8KeyDown(key); });
        new RulesEventFilter(Edit13, [this](int key) { return Edit13KeyDown(key); }, [this] { Edit13Exit(); });
        // The three lists share one pair of handlers, which get the list itself as an argument.
        // The pointer is captured by value, as the loop variable is gone by the time a key
        // arrives.
        for (QComboBox* list : {ComboBox19, ComboBox19b, ComboBoxSigReq})
            new RulesEventFilter(
                list, [this, list](int key) { return ComboBox19KeyDown(*list, key); },
                [this, list] { ComboBox19Exit(*list); });
    }
    if (grid9) {
        QWidget* area = grid9->viewport();
        Edit14 = new platform::ui::Edit(area, "Edit14");
        Edit14->hide();
        ComboBox4 = make_list(area, "ComboBox4", {"NONE", "MANUAL", "AUTH/EDC", "AUTH ONLY"});
        new RulesEventFilter(grid9, [this](int key) { return StringGrid9KeyDown(key); });
        new RulesEventFilter(Edit14, [this](int key) { return Edit14KeyDown(key); }, [this] { Edit14Exit(); });
        new RulesEventFilter(ComboBox4, [this](int key) { return ComboBox4KeyDown(key); }, [this] { ComboBox4Exit(); });
    }
}

// Enter opens the editor that suits the current column: a line for 1, 2, 8 and 9, the longer list
// for 3 and the No/Yes list for 4 to 7. Enter is swallowed on a column without an editor too;
// other keys go on to the grid.
bool StoreFormRules::StringGrid8KeyDown(int key) {
    platform::ui::StringGrid* grid = form_.GeneralPages->StringGrid8;
    if (!rules_is_enter(key) || !grid) return false;
    // The cell is remembered because the closing handlers write to this position, wherever the
    // grid's current cell may be by then.
    edit_col_ = grid->Col();
    edit_row_ = grid->Row();
    Edit13->hide();
    QWidget* editor = nullptr;
    const std::string cell = grid->Cells(edit_col_, edit_row_);
    if (edit_col_ == 1 || edit_col_ == 2 || edit_col_ == 8 || edit_col_ == 9) {
        Edit13->SetText(cell);
        editor = Edit13;
    } else if (edit_col_ == 3) {
        rules_select_text(*ComboBox19b, cell);
        editor = ComboBox19b;
    } else if (edit_col_ >= 4 && edit_col_ <= 7) {
        rules_select_text(*ComboBox19, cell);
        editor = ComboBox19;
    }
    if (!editor) return true;
    rules_place_over(*grid, *editor, edit_col_, edit_row_);
    editor->show();
    editor->setFocus();
    return true;
}

// Shared ending for the editors of both grids. Enter writes the text into the cell and reports the
// change, Escape leaves the cell alone, and both hide the editor and return focus to the grid. Any
// other key returns false and so reaches the editor as ordinary typing.
bool StoreFormRules::close_cell_editor(platform::ui::StringGrid& grid, QWidget& editor, int col, int row,
                                       const std::string& text, int key) {
    if (!rules_is_enter(key) && key != Qt::Key_Escape) return false;
    // Hiding the editor and moving the focus make it lose focus, which calls its exit handler in
    // the middle of this method. The flag turns that call into a no-op.
    closing_editor_ = true;
    if (rules_is_enter(key)) grid.SetCells(col, row, text);
    editor.hide();
    grid.setFocus();
    // Reported only after the cell holds its new text, so that whatever reacts to the change reads
    // the new value.
    if (rules_is_enter(key)) form_.Edit3Change(&grid);
    closing_editor_ = false;
    return true;
}

bool StoreFormRules::Edit13KeyDown(int key) {
    return close_cell_editor(*form_.GeneralPages->StringGrid8, *Edit13, edit_col_, edit_row_, Edit13->Text(),
                             key);
}

// Leaving the line editor by mouse or Tab drops what was typed; only Enter stores it. The flag
// keeps the focus change made here from calling the method again.
void StoreFormRules::Edit13Exit() {
    if (closing_editor_ || Edit13->isHidden()) return;
    closing_editor_ = true;
    form_.GeneralPages->StringGrid8->setFocus();
    Edit13->hide();
    closing_editor_ = false;
}

bool StoreFormRules::ComboBox19KeyDown(QComboBox& list, int key) {
    return close_cell_editor(*form_.GeneralPages->StringGrid8, list, edit_col_, edit_row_,
                             list.currentText().toStdString(), key);
}

// Unlike the line editor, a list left by mouse or Tab does store its current text.
void StoreFormRules::ComboBox19Exit(QComboBox& list) {
    if (closing_editor_ || list.isHidden()) return;
    closing_editor_ = true;
    platform::ui::StringGrid* grid = form_.GeneralPages->StringGrid8;
    // The list's text goes into the cell, but the store is not marked changed by it.
    const bool filling = form_.GeneralPages->Filling;
    form_.GeneralPages->Filling = true;
    grid->SetCells(edit_col_, edit_row_, list.currentText().toStdString());
    // The earlier value is put back rather than false, so a fill already under way keeps its flag.
    form_.GeneralPages->Filling = filling;
    grid->setFocus();
    list.hide();
    closing_editor_ = false;
}

// --- tender authorization grid ---

bool StoreFormRules::StringGrid9KeyDown(int key) {
    platform::ui::StringGrid* grid = form_.GeneralPages->StringGrid9;
    if (!rules_is_enter(key) || !grid) return false;
    auth_col_ = grid->Col();
    auth_row_ = grid->Row();
    Edit14->hide();
    ComboBox4->hide();
    QWidget* editor = nullptr;
    const std::string cell = grid->Cells(auth_col_, auth_row_);
    if (auth_col_ == 3 || auth_col_ == 4) {
        Edit14->SetText(cell);
        editor = Edit14;
    } else if (auth_col_ == 2) {
        rules_select_text(*ComboBox4, cell);
        editor = ComboBox4;
    }
    if (!editor) return true;
    rules_place_over(*grid, *editor, auth_col_, auth_row_);
    editor->show();
    editor->setFocus();
    return true;
}

bool StoreFormRules::Edit14KeyDown(int key) {
    return close_cell_editor(*form_.GeneralPages->StringGrid9, *Edit14, auth_col_, auth_row_, Edit14->Text(),
                             key);
}

// Drops the typed text, as Edit13Exit does.
void StoreFormRules::Edit14Exit() {
    if (closing_editor_ || Edit14->isHidden()) return;
    closing_editor_ = true;
    Edit14->hide();
    form_.GeneralPages->StringGrid9->setFocus();
    closing_editor_ = false;
}

bool StoreFormRules::ComboBox4KeyDown(int key) {
    return close_cell_editor(*form_.GeneralPages->StringGrid9, *ComboBox4, auth_col_, auth_row_,
                             ComboBox4->currentText().toStdString(), key);
}

// Leaving this list also drops the choice, in contrast to ComboBox19Exit. A new value gets into
// the cell only through Enter.
void StoreFormRules::ComboBox4Exit() {
    if (closing_editor_ || ComboBox4->isHidden()) return;
    closing_editor_ = true;
    ComboBox4->hide();
    form_.GeneralPages->StringGrid9->setFocus();
    closing_editor_ = false;
}

// --- tax grid ---

GridCellText StoreFormRules::DrawGrid1DrawCell(int col, int row) const {
    static const char* const titles[] = {"", "Rate", "Shift", "Min", "Item", "Retro"};
    if (row == 0) return {col >= 0 && col < 6 ? titles[col] : "", Qt::AlignLeft};
    if (row < 1 || row > 4) return {};
    if (col == 0) {
        // Names are read from the edit boxes at each call, EditTax2Name for row 2 for instance, so
        // a renamed tax shows at the next repaint.
        auto* name = control<QLineEdit>(("EditTax" + std::to_string(row) + "Name").c_str());
        return {name ? name->text().toStdString() : std::string(), Qt::AlignRight};
    }
    const int code = form_.GeneralPages->ActiveTaxCode();
    if (code < 0 || col > 5) return {};
    // The first index is the active tax code and the second the tax. Row 1 is the first tax
    // because the title takes row 0, hence the minus one.
    const TStor_frm::TaxCell& cell = form_.TaxGrid[static_cast<std::size_t>(code)][static_cast<std::size_t>(row - 1)];
    switch (col) {
    case 1:
        return {cell.rate, Qt::AlignRight};
    case 2:
        return {cell.shift_rate, Qt::AlignRight};
    case 3:
        return {cell.minimum, Qt::AlignRight};
    case 4:
        return {cell.item ? "True" : "False", Qt::AlignLeft};
    // Column 5 is the only one left here: 0 has returned earlier and larger ones were turned away
    // above.
    default:
        return {cell.retro ? "True" : "False", Qt::AlignLeft};
    }
}

void StoreFormRules::DrawGrid1Paint(QPainter& painter, int col, int row, const QRect& rect, bool focused) {
    try {
        QTableWidget* grid = form_.GeneralPages->DrawGrid1;
        const QPalette& palette = grid->palette();
        const bool fixed = row == 0 || col == 0;
        painter.save();
        if (fixed) {
            painter.fillRect(rect, palette.button());
            painter.setPen(palette.text().color());
        } else if (focused) {
            painter.fillRect(rect, palette.highlight());
            painter.setPen(palette.highlightedText().color());
        } else {
            painter.fillRect(rect, palette.base());
            painter.setPen(palette.text().color());
        }
        const GridCellText shown = DrawGrid1DrawCell(col, row);
        const int text_height = painter.fontMetrics().height();
        // Centres one line of text in the cell: with a cell 30 high and a font 16 high it starts 7
        // pixels below the top.
        const int top = rect.top() + (rect.height() - text_height) / 2;
        const QRect line(rect.left() + 3, top, rect.width() - 6, text_height);
        painter.drawText(line, static_cast<int>(shown.align | Qt::AlignTop), QString::fromStdString(shown.text));
        if (focused && !fixed) {
            QStyleOptionFocusRect frame;
            frame.rect = rect;
            grid->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, grid);
        }
        painter.restore();
    } catch (const std::exception&) {
        // A cell that cannot be drawn stays as it is.
    }
}

std::string StoreFormRules::DrawGrid1GetEditText(int col, int row) const {
    // Titles and tax names cannot be edited here. For the flag columns the text is "True" or
    // "False", which ParseTrueFalse reads back.
    if (row < 1 || row > 4 || col < 1 || col > 5) return {};
    if (form_.GeneralPages->ActiveTaxCode() < 0) return {};
    return DrawGrid1DrawCell(col, row).text;
}

// Runs after every typed character, so half-typed values pass through it. It changes the stored
// cell only and never the editor's text, which lets the user go on typing undisturbed.
void StoreFormRules::DrawGrid1SetEditText(int col, int row, const std::string& text) {
    const int code = form_.GeneralPages->ActiveTaxCode();
    if (code < 0 || row < 1 || row > 4 || col < 1 || col > 5) return;
    TStor_frm::TaxCell& cell = form_.TaxGrid[static_cast<std::size_t>(code)][static_cast<std::size_t>(row - 1)];
    auto number = [&](std::string& stored, const char* format) {
        const double now = shared::StrToFloatDef(text, 0);
        // Compared as numbers, so typing "7" over a stored "7.000" changes nothing and does not
        // mark the store as changed. Text that is no number counts as 0.
        if (now == shared::StrToFloatDef(stored, 0)) return;
        // The stored text is limited to 10 characters: 12345678.5 becomes "12345678.500" with
        // three decimals and is cut to "12345678.5".
        stored = platform::format_c(format, now).substr(0, 10);
        form_.Edit3Change(form_.GeneralPages->DrawGrid1);
    };
    auto flag = [&](bool& stored) {
        // The first letter decides: "T" already stores true, and the rest of "True" finds nothing
        // new. Empty or unreadable text stores false.
        const bool now = ParseTrueFalse(text, 0) != 0;
        if (now == stored) return;
        stored = now;
        form_.Edit3Change(form_.GeneralPages->DrawGrid1);
    };
    switch (col) {
    case 1:
        number(cell.rate, "%.3f");
        break;
    case 2:
        number(cell.shift_rate, "%.3f");
        break;
    case 3:
        number(cell.minimum, "%.2f");
        break;
    case 4:
        flag(cell.item);
        break;
    default:
        flag(cell.retro);
        break;
    }
}

// Serves both a change of tab and the closing of a tax editor. The delegate asks for the active
// tax code whenever it paints, so a repaint is enough to show another code's figures.
void StoreFormRules::PageControl2Change() {
    form_.GeneralPages->ShowTaxGrid();
    if (form_.GeneralPages->DrawGrid1) form_.GeneralPages->DrawGrid1->viewport()->update();
}

// --- rules ---

void StoreFormRules::TaxCodeOverrideCheck(QWidget* box) {
    auto* edit = qobject_cast<QLineEdit*>(box);
    // Callers may pass any widget; only line edits whose name starts this way are checked.
    if (!edit || !box->objectName().startsWith(QStringLiteral("edtaxcodeoverride"), Qt::CaseInsensitive)) return;
    const std::optional<std::int32_t> code = TryStrToInt(edit->text().toStdString());
    // A code from 1 to 10 is accepted. Anything else, such as "0", "11" or "2a", is cleared, and
    // the focus is put back so the user can enter another.
    if (code && *code >= 1 && *code <= 10) return;
    if (!edit->text().isEmpty()) edit->clear();
    // While the store is being loaded the boxes are filled by the program, and pulling the focus
    // to one of them would be wrong.
    if (!form_.Loading()) edit->setFocus();
}

void StoreFormRules::MemoLineLimit(QWidget* widget) {
    auto* memo = qobject_cast<QPlainTextEdit*>(widget);
    if (!memo) return;
    // The limit is read from the memo's "Tag" property; a missing property reads as 0, which means
    // no limit. Lines are counted as text blocks, so a long line that merely wraps counts once.
    const int limit = memo->property("Tag").toInt();
    QTextDocument* doc = memo->document();
    if (limit <= 0 || doc->blockCount() <= limit) return;
    const int caret = memo->textCursor().position();
    // Removing text changes the memo, and its textChanged signal would lead straight back into
    // this method.
    const QSignalBlocker quiet(memo);
    QTextCursor cut(doc);
    // A block's length includes its closing separator, so one less is the end of its visible text.
    // With a limit of 3, a third line at position 10 with length 6 is cut from 15 on, which takes
    // its line break away too.
    cut.setPosition(doc->findBlockByNumber(limit - 1).position() + doc->findBlockByNumber(limit - 1).length() - 1);
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    QTextCursor back = memo->textCursor();
    // characterCount includes the final separator, so the last valid caret position is one less: 5
    // for a text of 5 characters. A caret that stood in the removed part moves to the end.
    back.setPosition(std::min(caret, doc->characterCount() - 1));
    memo->setTextCursor(back);
}

// Keeps the two boxes from being ticked together by unticking the one not clicked; both may be
// off. setChecked does not emit clicked, so the correction does not call this again.
void StoreFormRules::GroupBox30CheckBox1Click(QWidget* clicked) {
    StoreCustomerPages& c = *form_.CustomerPages;
    if (c.GroupBox30CheckBox1->isChecked() && c.GroupBox30CheckBox2->isChecked())
        (clicked == c.GroupBox30CheckBox1 ? c.GroupBox30CheckBox2 : c.GroupBox30CheckBox1)->setChecked(false);
    form_.Edit3Change(c.GroupBox30);
}

void StoreFormRules::cmbxActualCostDefinitionChange() {
    auto* definition = control<QComboBox>("cmbxActualCostDefinition");
    QWidget* percent = control<QWidget>("edGlobalActualCostDiscPerc");
    QWidget* group = form_.MessagePages ? form_.MessagePages->gbxActualCostUpdate : nullptr;
    form_.Edit3Change(definition);
    // Both parts are hidden first and then shown as the item asks: item 1 shows the percentage and
    // the update group, item 2 the group only, and any other item or no selection neither.
    set_label_shown(percent, false);
    if (group) group->setVisible(false);
    const int item = definition ? definition->currentIndex() : -1;
    if (item == 1) set_label_shown(percent, true);
    if ((item == 1 || item == 2) && group) group->setVisible(true);
}

void StoreFormRules::editConditionalTransactionMinimumChange() {
    auto* box = control<QLineEdit>("editConditionalTransactionMinimum");
    if (!box) return;
    if (rules_strict_number(box->text().toStdString())) return; // the page's own handler marks it
    // Text that does not read as a number, including an emptied box, is replaced by "0.00". The
    // blocker stops that replacement from coming back here as another change.
    const QSignalBlocker quiet(box);
    box->setText(QStringLiteral("0.00"));
    if (!form_.Loading()) box->setFocus();
}

void StoreFormRules::ComboBoxGiftC1Change() {
    StoreCustomerPages& c = *form_.CustomerPages;
    form_.Edit3Change(c.ComboBoxGiftC1);
    // Hidden for every host first; only host 4 shows the two again.
    set_label_shown(c.edGcDaysBecomeEffective, false);
    set_label_shown(c.edGcDaysRewardBecomeEffective, false);
    const int host = c.ComboBoxGiftC1->currentIndex();
    // Page 0 has the connection fields and page 1 is the empty one. Hosts that need no such fields
    // are given the empty page.
    QWidget* tcp = c.PageControlGiftC ? c.PageControlGiftC->widget(0) : nullptr;
    QWidget* empty = c.PageControlGiftC ? c.PageControlGiftC->widget(1) : nullptr;
    auto tab = [&](QWidget* page) {
        if (page) c.PageControlGiftC->setCurrentWidget(page);
    };
    auto protocol = [&](bool shown) { set_label_shown(c.ComboBoxGiftC2, shown); };
    switch (host) {
    case -1:
        // gift_filter_ tells the key handlers set in wire_rules whether letters are refused in
        // three of the boxes.
        gift_filter_ = true;
        c.LabelGiftC5->setText(QStringLiteral("User ID"));
        c.LabelGiftC6->setText(QStringLiteral("PIN"));
        break;
    case 0: // None
        tab(empty);
        protocol(false);
        break;
    case 1: // Givex
        gift_filter_ = true;
        c.LabelGiftC5->setText(QStringLiteral("User ID"));
        c.LabelGiftC6->setText(QStringLiteral("PIN"));
        tab(tcp);
        protocol(true);
        break;
    case 2: // Eigen
        // This host's boxes take letters, so the filter goes off; EditGiftC4 stays limited to
        // digits, dot and minus whatever the host.
        gift_filter_ = false;
        c.LabelGiftC5->setText(QStringLiteral("Terminal ID"));
        c.LabelGiftC6->setText(QStringLiteral("Eigen ID"));
        tab(tcp);
        protocol(true);
        break;
    case 3: // Mercury PrePaid
        tab(empty);
        protocol(true);
        break;
    case 4: // Orvanta
        tab(empty);
        protocol(false);
        set_label_shown(c.edGcDaysBecomeEffective, true);
        set_label_shown(c.edGcDaysRewardBecomeEffective, true);
        break;
    case 5: // ITC Systems
        tab(tcp);
        protocol(true);
        break;
    default: // Global Payments, Chase Paymentech
        tab(empty);
        protocol(false);
        break;
    }
}

void StoreFormRules::ComboBoxGiftC2Change() {
    StoreCustomerPages& c = *form_.CustomerPages;
    form_.Edit3Change(c.ComboBoxGiftC2);
    if (c.PageControlGiftC)
        c.PageControlGiftC->setCurrentIndex(c.ComboBoxGiftC2->currentText() == QStringLiteral("TCP/IP") ? 0 : 1);
    // Runs last, so the page a listed host calls for prevails over the one just set; with no host
    // selected, the page set from the protocol stays.
    ComboBoxGiftC1Change();
}

// Enter acts like Tab and is then swallowed, but the focus moves only if the next widget is
// visible and enabled. Otherwise digits, minus, dot and control keys pass and the rest are
// refused.
void StoreFormRules::EditGiftC3KeyPress(QWidget* box, char& key) {
    if (key == '\r' || key == '\n') {
        key = 0;
        if (QWidget* next = box->nextInFocusChain(); next && next->isVisible() && next->isEnabled())
            next->setFocus(Qt::TabFocusReason);
        return;
    }
    const auto k = static_cast<unsigned char>(key);
    if (k < 32 || (key >= '0' && key <= '9') || key == '-' || key == '.') return;
    key = 0;
}

void StoreFormRules::Panel4Resize() {
    StoreGeneralPages& g = *form_.GeneralPages;
    if (!g.StringGrid8 || !g.tenderAssignments) return;
    QWidget* box = g.tenderAssignments->parentWidget();
    // x() counts from the parent widget, so the sum below is right only if both share the same
    // parent.
    if (!box || box->parentWidget() != g.StringGrid8->parentWidget()) return; // laid out by its page
    box->move(g.StringGrid8->x() + g.StringGrid8->width() + 8, box->y());
}

void StoreFormRules::wire_rules() {
    // The tax code override boxes are checked in Edit3Change (by their name).
    // Memos: their line limits.
    if (StoreMessagePages* m = form_.MessagePages.get())
        for (QPlainTextEdit* memo : {m->Memo1, m->Memo2, m->Memo3, m->MemoGrp7M1, m->MemoGrp8M1, m->MemoGrp12M1,
                                     m->MemoGrp15M1})
            if (memo)
                QObject::connect(memo, &QPlainTextEdit::textChanged, &form_, [this, memo] { MemoLineLimit(memo); });
    if (StoreCustomerPages* c = form_.CustomerPages.get()) {
        for (QCheckBox* box : {c->GroupBox30CheckBox1, c->GroupBox30CheckBox2})
            QObject::connect(box, &QCheckBox::clicked, &form_, [this, box] { GroupBox30CheckBox1Click(box); });
        // A callback through which the customer page can ask for the arrangement that suits the
        // selected host.
        c->GiftCardArrangement = [this] { ComboBoxGiftC1Change(); };
        // Changes made while the page is being filled are ignored, as they are not the user's.
        QObject::connect(c->ComboBoxGiftC2, QOverload<int>::of(&QComboBox::currentIndexChanged), &form_, [this, c] {
            if (!c->Filling) ComboBoxGiftC2Change();
        });
        // Enter goes to the handler even with the filter off, so it moves on to the next box for
        // every host; other keys go there only while the filter is on.
        for (platform::ui::Edit* box : {c->EditGiftC3, c->EditGiftC5, c->EditGiftC6})
            box->OnKeyPress = [this, box](char& key) {
                if (key == '\r' || key == '\n' || gift_filter_) EditGiftC3KeyPress(box, key);
            };
        c->EditGiftC4->OnKeyPress = [this, c](char& key) { EditGiftC3KeyPress(c->EditGiftC4, key); };
        c->Edit7P14->OnKeyPress = [](char& key) { Edit141KeyPress(key); };
        wire_receivables();
    }
    if (auto* definition = control<QComboBox>("cmbxActualCostDefinition"))
        QObject::connect(definition, QOverload<int>::of(&QComboBox::currentIndexChanged), &form_,
                         [this] { cmbxActualCostDefinitionChange(); });
    // Called once by hand, because without a change of selection no signal would bring the
    // percentage and the group to their starting visibility.
    cmbxActualCostDefinitionChange();
    if (auto* minimum = control<QLineEdit>("editConditionalTransactionMinimum"))
        QObject::connect(minimum, &QLineEdit::textChanged, &form_, [this] { editConditionalTransactionMinimumChange(); });
    for (const char* name : {"Edit17", "Edit19"})
        if (auto* box = control<platform::ui::Edit>(name)) box->OnKeyPress = [](char& key) { Edit_NumOnlyKeyPress(key); };
    if (auto* percent = control<platform::ui::Edit>("edGlobalActualCostDiscPerc"))
        percent->OnKeyPress = [](char& key) { Edit_DoubleOnlyKeyPress(key); };
    if (StoreMessagePages* m = form_.MessagePages.get()) {
        QObject::connect(m->Button1, &QPushButton::clicked, &form_, [this] { Button1Click(); });
        QObject::connect(m->bbtnActualCostUpdate, &QPushButton::clicked, &form_,
                         [this] { bbtnActualCostUpdateClick(); });
    }
    QObject::connect(form_.GeneralPages->PageControl2, &QTabWidget::currentChanged, &form_,
                     [this] { PageControl2Change(); });
}

// --- receivables ---

void StoreFormRules::wire_receivables() {
    StoreCustomerPages& c = *form_.CustomerPages;
    // Created without a parent; adding them to the panel's layout below gives them one, and with
    // it an owner.
    DBGrid1 = new platform::ui::DBGrid(nullptr, "DBGrid1");
    DBNavigator1 = new platform::ui::DBNavigator(nullptr, "DBNavigator1");
    DBGrid1->setMinimumHeight(140);
    DBGrid1->SetVisibleRows(6);
    // Both within the page at 1024 x 768 (the navigator's buttons stay visible).
    DBGrid1->setMaximumWidth(560);
    DBNavigator1->setMaximumWidth(560);
    if (c.ReceivablesPanel) {
        // A form layout needs addRow to give a widget the full width of both its columns; other
        // layouts take addWidget.
        if (auto* form_layout = qobject_cast<QFormLayout*>(c.ReceivablesPanel->layout())) {
            form_layout->addRow(DBGrid1);
            form_layout->addRow(DBNavigator1);
        } else if (QLayout* layout = c.ReceivablesPanel->layout()) {
            layout->addWidget(DBGrid1);
            layout->addWidget(DBNavigator1);
        }
    }
    // The source is only prepared here. It is attached in ComboBoxGrp10E1Change once the table is
    // open.
    artypes_source_ = std::make_unique<platform::data::DataSource>(&form_.ArTypes());
    DBGrid1->OnKeyPress = [this](char& key) { DBGrid1KeyPress(key); };
    QObject::connect(DBGrid1, &QTableWidget::cellDoubleClicked, &form_, [this] { DBGrid1DblClick(); });
    c.ReceivablesChoiceChanged = [this] { ComboBoxGrp10E1Change(); };
}

// Only an item after the first shows the panel; item 0 and no selection hide it. The table is
// opened when first needed rather than at set-up.
void StoreFormRules::ComboBoxGrp10E1Change() {
    StoreCustomerPages& c = *form_.CustomerPages;
    const bool shown = c.ComboBoxGrp10E1->currentIndex() > 0;
    if (c.ReceivablesPanel) c.ReceivablesPanel->setVisible(shown);
    platform::data::Table& table = form_.ArTypes();
    if (shown && !table.Active()) {
        try {
            table.Open();
        } catch (const std::exception&) {
            // A failed opening is answered by creating the table from its definition and trying
            // once more. Only a second opening failure is shown to the user; the table then stays
            // closed, and the next change of the choice tries again.
            TableCreationContext context{form_.GetClock(), form_.Ui(), form_.Setup().current_directory};
            CreateTableFromDef("ARTYPES", form_.DataDirectory(), form_.ProgramDirectory(), context);
            try {
                table.Open();
            } catch (const std::exception& e) {
                form_.Ui().error("Error", e.what());
            }
        }
    }
    // The comparison makes this happen once: after the source is attached, later changes of the
    // choice leave columns and bindings alone.
    if (shown && table.Active() && DBGrid1->DataSource() != artypes_source_.get()) {
            // Changes only what is displayed. The field still holds its number, which
            // toggle_ar_field reads and writes.
            table.FieldByName("AR_TYPE").OnGetText = [](platform::data::Field& f, std::string& text, bool) {
                text = f.AsInteger() != 0 ? "Credit" : "Debit";
            };
            table.FieldByName("ENTRY_TYPE").OnGetText = [](platform::data::Field& f, std::string& text, bool) {
                text = f.AsInteger() != 0 ? "Receipt" : "Normal";
            };
            DBGrid1->SetColumns({{"TYPECODE", "Code #", 6},
                                 {"NAME", "Name", 20},
                                 {"ABR_NAME", "Abbr.", 8},
                                 {"AR_TYPE", "Credit/ Debit", 10},
                                 {"ENTRY_TYPE", "Entry Type", 10}});
            DBGrid1->SetDataSource(artypes_source_.get());
            DBNavigator1->SetDataSource(artypes_source_.get());
    }
    form_.Edit2Change(c.ComboBoxGrp10E1);
}

// With a value the field is set to it; without one it flips, 0 becoming 1 and any other number 0.
void StoreFormRules::toggle_ar_field(const char* name, std::optional<int> value) {
    platform::data::Table& table = form_.ArTypes();
    // A closed or empty table has no current record to change.
    if (!table.Active() || table.IsEmpty()) return;
    try {
        table.Edit();
        platform::data::Field& field = table.FieldByName(name);
        field.SetAsInteger(value ? *value : (field.AsInteger() == 0 ? 1 : 0));
        // Written at once: another program's look-up of the types sees it.
        table.Post();
    } catch (const std::exception& e) {
        // If writing failed, the record is still being edited. The change is given up so that the
        // table returns to browsing before the message appears.
        if (table.State() != platform::data::DataSetState::Browse) table.Cancel();
        form_.Ui().error("Error", e.what());
    }
}

// In the two coded columns keys choose a value instead of typing text: space flips it, D or N sets
// 0, and C or R sets 1. A "c" in AR_TYPE stores 1, shown as "Credit", while in ENTRY_TYPE it does
// nothing. Other columns keep their normal typing.
void StoreFormRules::DBGrid1KeyPress(char& key) {
    platform::data::Field* field = DBGrid1 ? DBGrid1->ColumnField(DBGrid1->SelectedIndex()) : nullptr;
    if (!field) return;
    const std::string name = field->FieldName();
    if (name != "AR_TYPE" && name != "ENTRY_TYPE") return;
    const bool credit = name == "AR_TYPE";
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    if (key == ' ')
        toggle_ar_field(name.c_str(), std::nullopt);
    else if (upper == (credit ? 'D' : 'N'))
        toggle_ar_field(name.c_str(), 0);
    else if (upper == (credit ? 'C' : 'R'))
        toggle_ar_field(name.c_str(), 1);
    // Swallows even keys without a meaning here, since they would otherwise be typed into a field
    // that shows a word but holds a number. Enter is let through.
    if (key != '\r') key = 0;
}

void StoreFormRules::DBGrid1DblClick() {
    platform::data::Field* field = DBGrid1 ? DBGrid1->ColumnField(DBGrid1->SelectedIndex()) : nullptr;
    if (!field) return;
    const std::string name = field->FieldName();
    // A double click flips the value just as the space key does, and only in the two coded
    // columns.
    if (name == "AR_TYPE" || name == "ENTRY_TYPE") toggle_ar_field(name.c_str(), std::nullopt);
}

} // namespace bo
