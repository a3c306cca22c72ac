// TFrmSTYLEmatrix, "Style Analysis": the members of one style as a grid, the X components of
// its matrix down, the Y components across (at most 25), a choice list for Z1, each cell an
// item code, a TAB and the member's quantity on the order or receipt. OK writes the typed
// quantities as the members' saved lines through the host's StyleLineBinding, keeping the
// style line's total in step; typing into a cell without a member creates it (StyleMemberItems).
// The purchase-order workbench and the receiving program both show it through ShowStyleMatrix.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orderdesk/helpers/data/style_line_binding.h"
#include "orderdesk/helpers/forms/style_member_items.h"
#include "platform/data/data_source.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "shared/tables/text_dataset.h"

class QLabel;
class QPainter;
class QRect;

namespace bo {
class TOrvantaTable;
class TMatrix2_Tablefields;
class TPLUStoreTablefields;
class TPLUZONETablefields;
} // namespace bo

namespace orderdesk {

// The number of cell fields, COMPCODE01 to COMPCODE25.
inline constexpr int kStyleMatrixCells = 25;

// The text of a cost or price in the header: "%.2f", empty strictly between -0.01 and 0.01.
std::string StyleCostText(double value);
// A cell's item code: its text before the first TAB (all of it without one).
std::string StyleCellCode(const std::string& cell);

class TFrmSTYLEmatrix : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFrmSTYLEmatrix(StyleMemberContext& context, QWidget* owner = nullptr);
    ~TFrmSTYLEmatrix() override;

    // Opens the tables (a table that cannot be opened is rebuilt from its layout once), loads
    // the store settings, look-up and component lists. load_setup runs the set-up loader first.
    void FormCreate(bool load_setup = true);
    // The store and zone lists of new members.
    void FormActivate();
    // Closing drops a cell entry not yet posted: only OK writes quantities.
    void FormClose(platform::ui::CloseAction& action);
    // Empties the lists and closes every table the form opened.
    void FormDestroy();
    // Shows the style's grid modally over the binding's lines in the mode; a style code not in
    // STYLE.DBF shows nothing.
    void Execute(StyleLineBinding& binding, const std::string& style_code, int mode);

    // ---- handlers and operations ----
    void BuildGrid();
    std::string ComponentDescription(int base_type, const std::string& code);
    void ComboBoxP6LZ1Change();
    std::string ItemQuantityText(const std::string& code);
    void TextDataSet1COMPCODE00GetText(platform::data::Field& field, std::string& text, bool display);
    void TextDataSet1COMPCODE00SetText(platform::data::Field& field, std::string_view text);
    // Entering the row header moves on to the first cell; the header shows the cell's item.
    void DBGrid3ColEnter();
    // A cost or price of the style as the header shows it (StyleCostText).
    void TablePOTTL_COSTGetText(platform::data::Field& field, std::string& text, bool display);
    // The style's department, category and vendor as the header shows them (LookupText).
    void TablePluRefDEPTGetText(platform::data::Field& field, std::string& text, bool display);
    void TablePluRefCATEGORYGetText(platform::data::Field& field, std::string& text, bool display);
    void TablePluRefVENDORGetText(platform::data::Field& field, std::string& text, bool display);
    // The choice lists draw each entry as its component's description.
    void DBComboBoxP1E2DrawItem(platform::ui::ComboBox& list, QPainter& painter, int index, const QRect& rect,
                                bool selected);
    void TextDataSet1AfterScroll();
    void TextDataSet1BeforeInsert();
    void BitBtn1Click();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    // The quantities of every cell written through the binding (nothing in a view-only mode).
    void WriteQuantities();
    // The header's look-up text: the code, or the list's "code  name" when it has one.
    static std::string LookupText(const std::map<std::string, std::string>& list, const std::string& code);
    // A look-up list from a table on index "CODE": an empty entry first, then each row's key
    // as "key  name". A table that cannot be opened leaves the list empty.
    void FillLookupCombo(std::map<std::string, std::string>& list, const char* file, const char* name_column,
                         const char* key_column);
    // A component list: each code's DESC, or the code when DESC is null.
    void LoadComponentList(std::map<std::string, std::string>& list, const char* file);

    // ---- state ----
    std::unique_ptr<bo::TTextDataSet> TextDataSet1;
    std::unique_ptr<platform::data::DataSource> DataSource1;
    std::unique_ptr<platform::data::DataSource> DataSourceStyle; // the header's style fields
    std::map<std::string, std::string> DeptList, CategoryList, VendorList;

    QLabel* LabelHeader = nullptr;                 // "Style <code>  <desc>"
    QLabel* LabelYTitle = nullptr;                 // YCOMPDESC above the grid
    QLabel* LabelProduct = nullptr;                // "Product Code:" value
    platform::ui::DBText* LabelCost = nullptr;     // "Cost:": the style's COST
    platform::ui::DBText* LabelPrice = nullptr;    // "Price:": PRICE
    platform::ui::DBText* LabelVendor = nullptr;   // "Vendor:": VENDOR
    platform::ui::DBText* LabelDept = nullptr;     // "Department:": DEPT
    platform::ui::DBText* LabelCategory = nullptr; // "Category:": CATEGORY
    // The display-type panel: its list holds only "Order Qty", selected and disabled, and the
    // panel is hidden, as is the store panel: the cells always show and take quantities.
    platform::ui::Panel* PanelDisplayType = nullptr;
    platform::ui::ComboBox* ComboBoxDisplayType = nullptr;
    platform::ui::Panel* PanelStore = nullptr;
    QWidget* PanelZ1 = nullptr;
    QLabel* LabelZ1 = nullptr;
    platform::ui::ComboBox* ComboBoxP6LZ1 = nullptr;
    // The Z2 and Z3 choice lists stay hidden on their first entry.
    QWidget* PanelZ2 = nullptr;
    QWidget* PanelZ3 = nullptr;
    platform::ui::ComboBox* ComboBoxP6LZ2 = nullptr;
    platform::ui::ComboBox* ComboBoxP6LZ3 = nullptr;
    platform::ui::DBGrid* DBGrid3 = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // OK
    platform::ui::Button* BitBtn2 = nullptr; // Cancel

    bo::TStyle_Tablefields& Style() { return *style_; }

private:
    bo::TOrvantaTable& open_table(const char* file, const char* index, const char* layout);
    // Opens a look-up table of the lists by CODE, creating it first when it is missing.
    void open_lookup_table(bo::TOrvantaTable& table, const char* file);
    void set_style_fields();
    void fill_choice_list(platform::ui::ComboBox& list,
                          const std::vector<std::pair<std::string, std::string>>& items);
    platform::data::Field& cell_field(int n);
    bool find_row(const std::string& x_code);
    std::string selected_z1() const;
    std::string item_component(int slot);
    void show_header();

    StyleMemberContext& context_;
    std::vector<std::unique_ptr<bo::TOrvantaTable>> tables_;
    bo::TOrvantaTable* plu_ref_ = nullptr; // the item reference table
    std::unique_ptr<bo::TStyle_Tablefields> style_;
    std::unique_ptr<bo::TMatrix_Tablefields> matrix_;
    std::unique_ptr<bo::TMatrix2_Tablefields> matrix2_;
    std::unique_ptr<bo::TPLU_Tablefields> items_;
    std::unique_ptr<bo::TPLUStoreTablefields> stores_;
    std::unique_ptr<bo::TPLUZONETablefields> zones_;
    std::unique_ptr<StyleMemberItems> members_;
    StyleLineBinding* binding_ = nullptr;
    std::string style_code_;
    int mode_ = 0;
    bool building_ = false;
    bool unnamed_column_ = false;
    int cells_used_ = 0;
};

// The hosts' command: creates the form, runs it over the binding and frees it.
void ShowStyleMatrix(StyleMemberContext& context, StyleLineBinding& binding, const std::string& style_code,
                     int mode, QWidget* owner = nullptr);

} // namespace orderdesk
