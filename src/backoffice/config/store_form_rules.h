// What the store configuration form does with its own controls: the set-up of its grids and
// lists when it is made, the drawing of the tender grids' cells and their in-place editors, the
// tax grid over the form's tax grid buffer, the receivables types table, the rules that tie
// controls together (line limits, mutually exclusive boxes, choices that show or hide other
// controls, the gift card host rules) and the two item cost recalculations of "Misc Options
// Page 1".
//
// Numbers in cells are read without the locale (a text that is not a number reads 0) and
// written with C formats. The in-place editors store their text on Enter only; a list left by
// other means (a mouse click elsewhere) stores its text without marking the store changed.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <Qt>

class QComboBox;
class QLabel;
class QPainter;
class QRect;
class QWidget;

namespace platform::data {
class DataSource;
}
namespace platform::ui {
class DBGrid;
class DBNavigator;
class Edit;
class StringGrid;
} // namespace platform::ui

namespace bo {

class TStor_frm;

// A flag from text: empty gives the default; a leading part of "False" (without regard to
// case) 0, of "True" 1; anything else (also a text longer than the word) the default.
int ParseTrueFalse(const std::string& text, int def);

// The key filters: Edit_NumOnlyKeyPress and Edit141KeyPress drop every printable character
// but digits; Edit_DoubleOnlyKeyPress also lets "." pass. Control characters always pass.
void Edit_NumOnlyKeyPress(char& key);
void Edit141KeyPress(char& key);
void Edit_DoubleOnlyKeyPress(char& key);

// A text drawn in a grid cell and where.
struct GridCellText {
    std::string text;
    Qt::Alignment align = Qt::AlignLeft;
};

class StoreFormRules {
public:
    explicit StoreFormRules(TStor_frm& form);
    ~StoreFormRules();

    // The set-up at creation: grids, lists, what the optional features show, the gift card
    // tab set; then the wiring of every rule below to its controls.
    void SetUp();
    bool OptionalFeatures() const { return beta_; }

    // Tender type grid ("Tender Types").
    // The text the form draws in a cell (right-aligned), or nothing where the grid draws it.
    std::optional<GridCellText> StringGrid8DrawCell(int col, int row) const;
    // Enter opens the cell's editor; answers whether the key was taken.
    bool StringGrid8KeyDown(int key);
    bool Edit13KeyDown(int key);
    void Edit13Exit();
    bool ComboBox19KeyDown(QComboBox& list, int key);
    void ComboBox19Exit(QComboBox& list);
    platform::ui::Edit* Edit13 = nullptr;
    QComboBox* ComboBox19 = nullptr;  // "No", "Yes"
    QComboBox* ComboBox19b = nullptr; // "No", "Yes", "1", "2"
    QComboBox* ComboBoxSigReq = nullptr;

    // Tender authorization grid.
    std::optional<GridCellText> StringGrid9DrawCell(int col, int row) const;
    bool StringGrid9KeyDown(int key);
    bool Edit14KeyDown(int key);
    void Edit14Exit();
    bool ComboBox4KeyDown(int key);
    void ComboBox4Exit();
    platform::ui::Edit* Edit14 = nullptr;
    QComboBox* ComboBox4 = nullptr;

    // Tax grid: the text of a cell as drawn, the editor's text, and a change of that text.
    GridCellText DrawGrid1DrawCell(int col, int row) const;
    void DrawGrid1Paint(QPainter& painter, int col, int row, const QRect& rect, bool selected);
    std::string DrawGrid1GetEditText(int col, int row) const;
    void DrawGrid1SetEditText(int col, int row, const std::string& text);
    void PageControl2Change();

    // Rules.
    // A "Tax Code Override:" box must hold 1 to 10; anything else empties it and keeps the focus.
    void TaxCodeOverrideCheck(QWidget* control);
    // The memo keeps at most its Tag lines; the caret stays where it was.
    void MemoLineLimit(QWidget* memo);
    void GroupBox30CheckBox1Click(QWidget* clicked);
    void cmbxActualCostDefinitionChange();
    void editConditionalTransactionMinimumChange();
    void ComboBoxGiftC1Change();
    void ComboBoxGiftC2Change();
    // Enter moves on; control characters, digits, "-" and "." pass; the rest is dropped.
    void EditGiftC3KeyPress(QWidget* box, char& key);
    void ComboBoxGrp10E1Change();
    void Panel4Resize();

    // A/R types grid: the letter keys and the double click toggle "Credit/ Debit" and
    // "Entry Type" in the table itself (no change flag).
    void DBGrid1KeyPress(char& key);
    void DBGrid1DblClick();
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::ui::DBNavigator* DBNavigator1 = nullptr;

    // "Misc Options Page 1".
    void Button1Click();
    void bbtnActualCostUpdateClick();

    // The label beside a control (its buddy), or null.
    QLabel* LabelOf(QWidget* control) const;

private:
    void set_up_grids();
    void wire_rules();
    void wire_tender_editors();
    void wire_receivables();
    void set_label_shown(QWidget* control, bool shown);
    void toggle_ar_field(const char* field, std::optional<int> value);
    template <class T> T* control(const char* name) const;
    // Enter or Escape in a grid's cell editor: Enter puts `text` into the cell and marks the
    // store changed; either hides the editor and gives the grid the focus. False for any other key.
    bool close_cell_editor(platform::ui::StringGrid& grid, QWidget& editor, int col, int row,
                           const std::string& text, int key);

    TStor_frm& form_;
    bool beta_ = false;
    int edit_col_ = -1, edit_row_ = -1;     // the tender grid's cell being edited
    int auth_col_ = -1, auth_row_ = -1;     // the authorization grid's
    bool closing_editor_ = false;           // an editor is being closed by Enter or Escape
    bool gift_filter_ = true;               // the gift card key filter on the three boxes
    std::unique_ptr<platform::data::DataSource> artypes_source_;
};

} // namespace bo
