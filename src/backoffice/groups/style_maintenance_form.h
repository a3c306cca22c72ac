// TFrmSTYLEman (unit i_STYL1d) "Style Maintenance" (menu code 48, one open): the styles of
// STYLE.DBF on the maintenance pattern. A style holds what the items sold in its sizes,
// colours and widths share; its matrix (MATRIX.DBF, chosen only while the style is
// inserted) lists those sizes, colours and widths.
//
// Header: style code and name (with the name's "Apply" button). Pages "Detail" (matrix, tax
// code, price with its "Apply" button, cost, item points, Discountable (NON_DISC shown
// inverted), Freq Shopper?, Suppress Remote Printing, the department, category,
// sub-department and family look-ups, tag-along, shelf, the inventory type (SERIAL_:
// "REGULAR" 0, "RENTAL" 6) with its rental panel (rental days, due time), Season, "Sales",
// Original Price, Date of First Receipt and the group "Vendor 1"), "Pricing" (price, cost,
// "A-Price" to "J-Price", freight, "Markdown") and "Analysis". A field the table lacks hides
// its control (SEASON, SERIAL_, RENTALDAYS with DUETIME) or leaves it disabled (ORIGPRICE,
// DATE1RCPT).
//
// A new style takes its code from the counter "STYLE" of SYSVARS.DBF, taken under the
// counter row's lock so two stations never get the same code; the counter moves on whether
// or not the style is saved. A new style needs a matrix (" Invalid Matrix Code "); one
// saved without a name takes its matrix's description.
//
// Change records, written once the style is stored: head-office mode marks every item of
// the style "183,1" changed in TERMHIST.DBF, then the style's "183,51" row ("*" saved, "~"
// deleted); store mode with updateho_style appends the style line ("183", "52", the code and
// its values) to RECEIPTS.DAT; never to the terminals' feed. Deleting a style never touches
// its items.
//
// The Analysis page shows the style's matrix as a grid (DBGrid3 over TextDataSet1): a row per
// X value, a column per Y value (at most 25), a chooser for the Z values. A cell holds the
// code of the style's item of its size, colour and width and shows the figure the display
// type asks for (for all stores or one). Typing into an empty cell creates the cell's item
// from the style (the code proposed from the style and the cell, asked in "Add Item"); typing
// into a filled cell changes its price or cost; clearing a cell deletes its item when it has
// no stock. Change records: head-office mode marks the item "183,1" in TERMHIST.DBF ("*" new,
// "$" changed, "~" deleted); store mode writes the line "183", "2" to every terminal's feed
// and, with updateho_plu, to RECEIPTS.DAT (a deletion writes nothing there).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/groups/style_member_items.h"
#include "backoffice/language/maintenance_form.h"
#include "platform/data/data_source.h"

class QGroupBox;
class QLabel;
class QTabWidget;

namespace platform::data {
class Field;
}
namespace platform::ui {
class Button;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBText;
} // namespace platform::ui
namespace shared {
class FeedRecord;
}

namespace bo {

class MasterChangeRecorder;
class TFormStyleMonthlyWeekly;
class TMatrix_Tablefields;
class TMatrix2_Tablefields;
class TPLU_Tablefields;
class TPLUStoreTablefields;
class TPLUZONETablefields;
class TQryStyle;
class TStyle_Tablefields;
class TSysVars_Tablefields;
class TTextDataSet;
struct CollationMemory;
class TUpdatesTablefields;
struct Session;

inline constexpr int kMenuCodeStyles = 48;
inline constexpr const char* kStyleCounter = "STYLE";
inline constexpr const char* kTextInvalidMatrixCode = " Invalid Matrix Code ";
inline constexpr const char* kAllStoresText = "All Stores";
// The Analysis grid's cell fields, COMPCODE01 to COMPCODE25.
inline constexpr int kStyleGridCells = 25;
// The display types of the Analysis grid, in the chooser's order.
inline constexpr const char* kStyleDisplayTypes[] = {"OnHand", "Price", "Cost", "Retail Value", "Cost Value"};

// The style line's values after "183", "52" and the code, in their order (see the .cpp).
void AddStyleLineValues(shared::FeedRecord& record, const platform::data::DataSet& style);

class TFrmSTYLEman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmSTYLEman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmSTYLEman() override;

    // Header.
    QLabel *LabelCode, *LabelName;
    platform::ui::DBEdit* DBEdit1;  // CODE
    platform::ui::DBEdit* DBEdit2;  // DESC
    platform::ui::Button* Button2;  // "Apply" beside the name
    QTabWidget* PageControl1;
    QWidget* TabSheetDetail;
    QWidget* TabSheetPricing;
    QWidget* TabSheetAnalysis;
    // Detail page.
    QLabel *LabelMatrix, *LabelTaxCode, *LabelPrice, *LabelCost, *LabelItemPts, *LabelNonDisc, *LabelDiscable,
        *LabelNoRemote, *LabelDept, *LabelCategory, *LabelSubDept, *LabelFamily, *LabelTagAlong, *LabelBin,
        *LabelSerial, *LabelRentalDays, *LabelDueTime, *LabelSeason, *LabelOrigPrice, *LabelDate1Rcpt,
        *LabelVendor, *LabelVendCode, *LabelReordLvl, *LabelReordQty;
    platform::ui::DBComboBox* DBComboBoxMatrix;   // MATRX_CODE
    platform::ui::DBEdit* DBEditTaxCode;          // TAX_CODE
    platform::ui::DBEdit* DBEditPrice;            // PRICE
    platform::ui::Button* Button1;                // "Apply" beside the price
    platform::ui::DBEdit* DBEditCost;             // COST
    platform::ui::DBComboBox* DBComboBoxItemPts;  // ITEM_PTS
    platform::ui::DBComboBox* DBComboBoxNonDisc;  // NON_DISC, "Discountable"
    platform::ui::DBComboBox* DBComboBoxDiscable; // DISCABLE, "Freq Shopper?"
    platform::ui::DBComboBox* DBComboBoxNoRemote; // NOREMOTE
    platform::ui::DBComboBox* DBComboBoxDept;     // DEPT
    platform::ui::DBComboBox* DBComboBoxCategory; // CATEGORY
    platform::ui::DBComboBox* DBComboBoxSubDept;  // SUB_DEPT
    platform::ui::DBComboBox* DBComboBoxFamily;   // FAMILY
    platform::ui::DBEdit* DBEditTagAlong;         // TAGALONG
    platform::ui::DBEdit* DBEditBin;              // BIN_
    platform::ui::DBComboBox* DBComboBox2;        // SERIAL_, "Inventory Type"
    platform::ui::Panel* PanelRental;
    platform::ui::DBComboBox* DBComboBoxRentalDays; // RENTALDAYS
    platform::ui::DBComboBox* DBComboBoxDueTime;    // DUETIME
    platform::ui::DBEdit* DBEditSeason;             // SEASON
    platform::ui::Button* bbtnSales;                // "Sales"
    platform::ui::DBEdit* DBEditOrigPrice;          // ORIGPRICE
    platform::ui::DBEdit* DBEditDate1Rcpt;          // DATE1RCPT
    QGroupBox* GroupBoxVendor;                      // "Vendor 1"
    platform::ui::DBComboBox* DBComboBoxVendor;     // VENDOR
    platform::ui::DBEdit* DBEditVendCode;           // VENDCODE1
    platform::ui::DBEdit* DBEditReordLvl;           // REORD_LVL
    platform::ui::DBEdit* DBEditReordQty;           // REORD_QTY
    // Pricing page.
    QGroupBox* GroupBoxPricing; // "Pricing"
    QLabel *LabelPrice2, *LabelCost2, *LabelFreight;
    platform::ui::DBEdit* DBEditPrice2; // PRICE
    platform::ui::DBEdit* DBEditCost2;  // COST
    std::array<QLabel*, 10> LabelLevel{};
    std::array<platform::ui::DBEdit*, 10> DBEditLevel{}; // A_PRICE .. J_PRICE
    platform::ui::DBEdit* DBEditFreight;                 // FREIGHT
    platform::ui::Button* bbtnMarkdown;                  // "Markdown"
    // Analysis page: the store chooser ("All Stores", then "<number> - <name>"), the display
    // type chooser, the Z choosers (Z2 and Z3 never shown), the Y caption, the grid and the
    // item panel over the reading cursor.
    QLabel* LabelStore;
    platform::ui::ComboBox* ComboBoxP6LStr;
    QLabel* LabelDisplayType;
    platform::ui::ComboBox* ComboBoxP6LDisp;
    QWidget *PanelZ1, *PanelZ2, *PanelZ3;
    QLabel* LabelZ1;
    platform::ui::ComboBox *ComboBoxP6LZ1, *ComboBoxP6LZ2, *ComboBoxP6LZ3;
    QLabel* LabelYTitle;
    platform::ui::DBGrid* DBGrid3;
    QWidget* PanelItem;
    QLabel *LabelItemCode, *LabelItemDesc, *LabelItemDept, *LabelItemCategory, *LabelItemVendor;
    platform::ui::DBText *DBTextItemCode, *DBTextItemDesc, *DBTextItemDept, *DBTextItemCategory,
        *DBTextItemVendor;
    std::unique_ptr<TTextDataSet> TextDataSet1;
    platform::data::DataSource DataSource2;     // the grid's
    platform::data::DataSource DataSourcePluRef; // the item panel's

    // Tables besides Table1 (STYLE.DBF), TempTable (its second cursor) and UpdatesTable.
    TOrvantaTable* TableMatrix = nullptr;
    TOrvantaTable* TableMatrix2 = nullptr;
    TOrvantaTable* TablePlu = nullptr;    // writing item cursor
    TOrvantaTable* TablePluRef = nullptr; // reading item cursor on STYLE#
    TOrvantaTable* TablePluStore = nullptr;
    TOrvantaTable* TablePluZone = nullptr; // head-office mode only
    TOrvantaTable* TableSysVars = nullptr; // open only while a code is proposed
    TOrvantaTable* TableLookup = nullptr;  // every look-up load

    TFormStyleMonthlyWeekly* SalesWindow() const { return sales_.get(); }
    TPLUStoreTablefields* PluStoreFields() const { return plu_store_.get(); }
    TPLUZONETablefields* PluZoneFields() const { return plu_zone_.get(); }
    // Code to description (an empty description gives the code): sizes, colours, widths.
    const std::map<std::string, std::string>& SizeDescriptions() const { return sizes_; }
    const std::map<std::string, std::string>& ColourDescriptions() const { return colours_; }
    const std::map<std::string, std::string>& WidthDescriptions() const { return widths_; }
    // The terminals' data directories, each ending in "\".
    const std::vector<std::string>& TerminalDirectories() const { return terminal_dirs_; }
    bool UpdateHoStyle() const { return updateho_style_; }
    bool UpdateHoPlu() const { return updateho_plu_; }
    // append_X_AXIS_DESC, append_Y_AXIS_DESC, append_Z_AXIS_DESC.
    const std::array<int, 3>& AppendAxisDesc() const { return append_axis_desc_; }
    const std::array<std::string, 4>& ItemPointsEntries() const { return item_points_; }
    // Language text n (1 to 53) of the style form's file; empty without one.
    std::string LanguageText(std::size_t n) const { return n >= 1 && n <= texts_.size() ? texts_[n - 1] : std::string(); }

    // Handlers under their design names.
    void FormActivate();
    void FormClose(platform::ui::CloseAction& action) override;
    void Table1AfterInsert() override;
    void Table1BeforePost();
    void Table1AfterScroll();
    void PageControl1Change();
    void DBComboBox2Change();
    void bbtnSalesClick();
    void Button1Click();
    void Button2Click();
    void bbtnMarkdownClick();
    // The signed-in user (the markdown history row's user number; none: 0).
    const Session* SignedInUser = nullptr;
    void TablePOTTL_COSTGetText(platform::data::Field& field, std::string& text, bool display);
    void Date1RcptGetText(platform::data::Field& field, std::string& text, bool display);
    void Table1BTTLDEP_GetText(platform::data::Field& field, std::string& text, bool display);
    void Table1BTTLDEP_SetText(platform::data::Field& field, std::string_view text);
    void Table1NON_DISCGetText(platform::data::Field& field, std::string& text, bool display);
    void Table1NON_DISCSetText(platform::data::Field& field, std::string_view text);
    void Table1ITEM_PTSGetText(platform::data::Field& field, std::string& text, bool display);
    void Table1ITEM_PTSSetText(platform::data::Field& field, std::string_view text);
    void FldsStyleSERIAL_GetText(platform::data::Field& field, std::string& text, bool display);
    void FldsStyleSERIAL_SetText(platform::data::Field& field, std::string_view text);
    void FldsStyleRENTALDaysGetText(platform::data::Field& field, std::string& text, bool display);
    void FldsStyleRENTALDaysSetText(platform::data::Field& field, std::string_view text);
    void FldsStyleDUETIMEGetText(platform::data::Field& field, std::string& text, bool display);
    void FldsStyleDUETIMESetText(platform::data::Field& field, std::string_view text);

    // Inner operations.
    void LoadLanguageTexts() override;
    void SetFieldLabels();
    void FillLookupCombo(platform::ui::ComboBox& combo, const std::string& table, const std::string& code_field,
                         const std::string& desc_field, const std::string& index,
                         const std::string& empty_shown = {});
    // Marks every item of the style changed in TERMHIST.DBF (kind "183,1").
    void MarkStyleItemsChanged(const std::string& style);
    // ---- the style's price, description and markdown given to its items ----
    // The markdown history row of MARKDOWN.DBF (day, style, price, user); raises the error
    // when it cannot be inserted.
    void InsertMarkdownRow(const std::string& style, double price);
    // PRICE and md_date of every item of the style; the error of each update is named in
    // `failed` and the next one still runs.
    void ApplyMarkdownToItems(const std::string& style, double price, std::vector<std::string>& failed);
    // The style's PRICE, then its origprice where that is 0 or null; likewise.
    void ApplyMarkdownToStyle(const std::string& style, double price, std::vector<std::string>& failed);
    // Whether the style's price as the window shows it differs from the markdown price.
    bool MarkdownPriceDiffers(double price) const;
    // ---- the Analysis grid ----
    void BuildMatrixGrid();
    void FillGridItemCodes();
    // The description of an axis value (axis 0 X, 1 Y, 2 Z1..Z3) in the list of its axis's
    // type; empty for a disabled axis, a value the list lacks and a value of older data.
    std::string AxisValueDescription(int axis, int base_type, const std::string& code) const;
    // Adds the Z code to the chooser unless it holds it already.
    void AddZValue(platform::ui::ComboBox& chooser, const std::string& code, const std::string& description);
    // The first n characters of the text, padded on the left with "0" to n characters.
    static std::string PadCodePart(std::string_view text, int n);
    // The new-item record of the item the writing cursor stands on.
    void WriteNewItemRecord();
    // The change record of the item the writing cursor stands on (price or cost changed).
    void WriteItemChangeRecord();
    // The store-mode change line of that item.
    shared::FeedRecord ItemChangeLine();
    void ComboBoxP6LStrChange();
    void ComboBoxP6LZ1Change();
    void TextDataSet1BeforeInsert();
    void TextDataSet1AfterScroll();
    void DBGrid3ColEnter();
    void TextDataSet1COMPCODE00GetText(platform::data::Field& field, std::string& text, bool display);
    void TextDataSet1COMPCODE00SetText(platform::data::Field& field, std::string_view text);
    void TablePluRefCOMPCODE00GetText(platform::data::Field& field, std::string& text, bool display);
    void TablePluRefCOMPCODE01GetText(platform::data::Field& field, std::string& text, bool display);
    void TablePluRefCOMPCODE02GetText(platform::data::Field& field, std::string& text, bool display);
    // The grid's axis counts (X, Y, Z1, Z2, Z3) and the building mark.
    const std::array<int, 5>& AxisCounts() const { return members_->ComponentCounts; }
    bool BuildingGrid() const { return building_; }
    StyleMemberItems& MemberItems() { return *members_; }
    // The display type chosen (one of kStyleDisplayTypes).
    std::string DisplayType() const;
    // The style's controls follow the state (the matrix combo only while inserting).
    void LockStyleControls();

protected:
    void CreateFieldAccessors() override;
    void AfterTableOpened() override;
    void SetupOptionalFields() override;
    std::vector<MaintenanceIndexEntry> IndexEntries() const override;
    void FormCreated() override;
    void CheckRecord() override;
    QWidget* CheckFocusControl() const override { return check_focus_; }
    void RecordShown() override;
    CopyKeyRule CopyKey() const override { return CopyKeyRule::BrowseCopyElsePost; }
    void NoteChangeRecord(bool deleting) override;
    void WriteChangeRecord() override;
    void DropChangeRecord() override;

private:
    void build_layout();
    void open_or_rebuild(TOrvantaTable& table, const char* layout);
    void load_descriptions();
    void bind_optional(platform::ui::DataControl& control, QWidget* widget, QLabel* label, const char* field);
    void size_combo_and_label(platform::ui::DBComboBox& combo, QLabel* label, const char* field,
                              const std::string& caption, int width);
    std::string propose_code();
    void refuse(QWidget* focus, const std::string& message);
    void build_analysis_page();
    platform::data::Field& cell_field(int n);
    bool find_grid_row(const std::string& x_code);
    std::string selected_z(int axis) const;
    // The reading cursor's code of the axis (0 X, 1 Y, 2 Z) by the axis types.
    std::string item_axis_code(int axis) const;
    void show_item_panel(const std::string& code);
    void redraw_grid();
    void change_item(const std::string& code, const std::string& text);
    void create_item(platform::data::Field& cell, const std::string& text);
    void delete_item(platform::data::Field& cell, const std::string& code);
    void cancel_item_edit();
    // Walks the style's items on the reading cursor (index STYLE#, limited to the style),
    // letting pending events run after each, and puts the cursor's index back.
    void walk_style_items(const std::string& style, const std::function<void()>& each);
    // The store-mode line of an item changed by an apply: a line that cannot be encoded is
    // added to `missed` as its fault, any other goes on by append_item_line.
    void send_item_line(const shared::FeedRecord& line, std::vector<std::string>& missed);
    // An encoded item line to RECEIPTS.DAT with updateho_plu and to the terminals' feed
    // always; what did not get it is added to `missed`.
    void append_item_line(const shared::FeedRecord& line, std::vector<std::string>& missed);

    // Owned tables (the pattern's three are adopted by the base).
    std::vector<std::unique_ptr<TOrvantaTable>> tables_;
    std::unique_ptr<TStyle_Tablefields> style_;
    std::unique_ptr<TMatrix_Tablefields> matrix_;
    std::unique_ptr<TMatrix2_Tablefields> matrix2_;
    std::unique_ptr<TPLU_Tablefields> plu_;
    std::unique_ptr<TPLUStoreTablefields> plu_store_;
    std::unique_ptr<TPLUZONETablefields> plu_zone_;
    std::unique_ptr<TUpdatesTablefields> updates_;
    std::unique_ptr<MasterChangeRecorder> recorder_;
    std::unique_ptr<TQryStyle> qry_style_;
    std::unique_ptr<TFormStyleMonthlyWeekly> sales_;
    std::map<std::string, std::string> sizes_, colours_, widths_;
    std::vector<std::string> terminal_dirs_;
    std::array<int, 3> append_axis_desc_{};
    bool updateho_style_ = false;
    bool updateho_plu_ = false;
    std::array<std::string, 2> no_yes_{"No", "Yes"};
    std::array<std::string, 4> item_points_{"None", "Single", "Double", "Triple"};
    std::array<std::string, 2> serial_entries_{"REGULAR", "RENTAL"};
    // The language texts, text n at n - 1; empty unless the file is valid and text 2 is set.
    std::vector<std::string> texts_;
    QWidget* check_focus_ = nullptr;
    std::string noted_style_; // the style whose items are marked once it is stored (head office)
    std::unique_ptr<StyleMemberContext> member_context_;
    std::unique_ptr<StyleMemberItems> members_;
    bool building_ = false;
    bool unnamed_column_ = false; // the one untitled column of a matrix without Y values
    int cells_used_ = 0;
    CollationMemory collation_;
};

} // namespace bo
