// TJ_invchkForm: the register's modal item search with prices and stock. The clerk types or
// scans a code, a description, a department, a category, a style, a vendor, a second
// description or a comment; the grid shows the item file in that field's order (seek mode) or
// only the matching items (filter mode) with prices, quantities and, when allowed, cost. The
// chosen item is then loaded as the register's current item (load_product).
//
// A code search drops leading zeros (unless the application settings keep them) and tries the
// alternate numbers PLU_NUM, PLU_NUM2..PLU_NUM5 when no code matches exactly. The grid
// searches 700 ms after the last change of the entry text; Enter searches at once when the
// text changed since the last search and otherwise accepts the highlighted row. Scanner input
// (virtual key 254) looks the scanned code up and puts the item's search-field value into the
// entry box.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/form.h"
#include "register/customers/product_inquiry.h" // kEnquiryFunction, the key that opens it
#include "register/data/record_layer.h"

class QLabel;

namespace platform::data {
class DataSource;
class Field;
} // namespace platform::data
namespace platform::ui {
class Button;
class DBGrid;
class Edit;
class Panel;
class StatusBar;
} // namespace platform::ui

namespace reg {

class LookupTypingTimer;
struct LookupFrame;
class RegisterContext;
class T_atget_field;
class TBP_DataSet;

inline constexpr const char* kInventoryCheckTouchSection = "SEARCH_PRODUCT_CODE";
inline constexpr const char* kInventoryCheckLatches = "TJ_invchkForm";
// The item-maintenance language block (first bytes of I_PLUMAN.<language>).
inline constexpr std::size_t kItemTextBytes = 3643;
// The virtual key of a scanner read sent to the dialog.
inline constexpr int kScannerReadKey = 254;

// What the caller gives the inventory check.
struct InventoryCheckOptions {
    std::string text;        // initial entry text (the register's input line)
    std::string searchName;  // CODE, DESC, DEPT, CATEGORY, STYLE#, VENDOR, DESC2 or COMMENTS
    int storeLayout = 1;     // the store settings' location: 1 level prices, 0 PRICE_A
    std::function<void()> info; // the Info button's action; empty hides the button
    int infoKey = 0;         // the register key code of ENQUIRY (0: none)
    bool showQuantities = false;
    bool filterMode = false;
    bool showCost = false;
    bool showDesc2 = false;
    int priceLevel = 0;      // 0 to 10
    int department = 0;      // filter mode: only this department's items when 1 or more
};

// The dialog declares no signals or slots of its own, so it needs no meta-object of its own.
class TJ_invchkForm : public platform::ui::Form {
public:
    explicit TJ_invchkForm(RegisterContext& context, QWidget* owner = nullptr);
    ~TJ_invchkForm() override;

    // Sets up, shows modally and closes the data: 0 when an item was chosen (ChosenCode), -1
    // otherwise. The item file's index tag is the one it had before.
    int Execute(int handle, BpRecord& record, const InventoryCheckOptions& options);
    void BindRecord(int handle, BpRecord& record);
    // Chooses the search field and the prompt caption by the upper-cased search name.
    void SelectSearchField(const std::string& name);
    void SetupGrid();
    void Search(const std::string& text);
    void ApplyFont();
    void CloseData();

    // Handlers.
    void Edit1Change();
    void Edit1KeyDown(int& key, platform::ui::ShiftState shift);
    void TimerBitBtn1ClickTimer();
    void BitBtn1Click(const QObject* sender = nullptr);
    void BitBtn3Click();
    void DBGrid1DblClick();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void SpeedButton0Click(int tag);
    void FormDestroy();
    bool BP_DataSet1FilterRecord() const;
    bool ActiveItemFilter() const;
    // Column texts of the current record.
    std::string BP_DataSet1PRICEGetText() const;
    std::string BP_DataSet1AVAILABLEGetText() const;
    std::string BP_DataSet1DEPTGetText() const;
    std::string StatusGetText() const;
    // The allocated column's value (OH_QTY in store layout 0).
    double AllocatedQuantity() const;

    // Controls (design names).
    platform::ui::Panel* Panel1 = nullptr; // prompt and entry box
    QLabel* Label1 = nullptr;
    platform::ui::Edit* Edit1 = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::ui::Panel* Panel2 = nullptr; // buttons
    platform::ui::Button* BitBtn1 = nullptr; // OK
    platform::ui::Button* BitBtn2 = nullptr; // Cancel
    platform::ui::Button* BitBtn3 = nullptr; // Info
    platform::ui::Panel* PanelTouchScr = nullptr;
    platform::ui::StatusBar* StatusBar1 = nullptr;

    // State.
    std::string SearchField; // a column name (CODE, DESC, DEPT, VENDOR, CATEGORY, STYLE, DESC2, COMMENTS) or empty
    std::string SearchText;
    bool Typed = false;
    InventoryCheckOptions Options;
    std::string ChosenCode;
    bool ShowDesc2Column = false;
    bool ShowCommentsColumn = false;

    TBP_DataSet& DataSet() const { return *dataset_; }
    LookupTypingTimer& Timer() const { return *timer_; }
    T_atget_field& PromptField() const { return *field_; }
    // The language text at the offset of the item-maintenance block (empty when missing).
    std::string ItemText(std::size_t offset) const;

private:
    std::string value(const char* field) const;
    double number(const char* field) const;
    // The record field a column shows (STYLE -> STYLE#; DESC2 and COMMENTS -> DESC when the
    // layout lacks them).
    std::string record_field(const std::string& column) const;
    bool layout_has(std::string_view field) const;
    // Positions the file on the item whose CODE, or else PLU_NUM..PLU_NUM5, equals the text;
    // answers the CODE found (empty when none). The tag is CODE afterwards.
    std::string find_item_code(const std::string& text);
    void move_grid_to_code(const std::string& code);
    // Casavel: the item nearest the text in code order is inactive (STATUS above 0).
    bool nearest_code_inactive(const std::string& text);
    LookupFrame frame();
    void lay_out();

    RegisterContext& context_;
    std::unique_ptr<TBP_DataSet> dataset_;
    std::unique_ptr<platform::data::DataSource> source_;
    std::unique_ptr<LookupTypingTimer> timer_;
    std::unique_ptr<T_atget_field> field_;
    std::vector<std::uint8_t> texts_;
    // The texts of the grid's columns by field name (others show the field as stored).
    std::map<std::string, std::function<std::string(const platform::data::Field&)>> column_texts_;
    std::string cancel_caption_ = "Cancel";
    int handle_ = -1;
    BpRecord* record_ = nullptr;
    int saved_tag_ = -1;
    bool change_attached_ = true;
    bool destroyed_ = false;
};

// Opens the check on the item file: 0 when an item was chosen, -1 otherwise; afterwards the
// chosen code (empty when cancelled) goes through the customer host's load_product.
int inventory_check(RegisterContext& context, int handle, BpRecord& record, const InventoryCheckOptions& options);

// The security slot of supervisor approvals in the user's SECURITY field (its third byte).
inline constexpr int kSupervisorSecuritySlot = 2;

// The rule for cost and on-hand quantity in the product search when [PLUSEARCH] leaves
// SHOW_COST or SHOW_OHQTY open: shown when the signed-in clerk's third SECURITY byte (the
// supervisor slot) is 1 or more; not shown when nobody is signed in or the user file is closed.
bool SignedInClerkSeesCost(const RegisterContext& context);
// A [PLUSEARCH] SHOW_COST or SHOW_OHQTY value: exactly "1" shown, exactly "0" not shown,
// anything else (or no value) by SignedInClerkSeesCost.
bool ProductSearchColumnShown(const RegisterContext& context, std::string_view value);

// The register's product search (TForm1::ProductSearchList): the check on the register's item
// file with the options of [PLUSEARCH] (SHOW_OHQTY and SHOW_COST by ProductSearchColumnShown,
// SHOW_DESC2 on for "1", "yes" or "true"), the store's
// location, the sale's price level, the ENQUIRY key and the product inquiry as Info. True with
// the loaded item's code when one was chosen.
bool ProductSearchList(RegisterContext& context, std::string_view search_name, std::string_view entry,
                       bool filter_mode, std::string& code, int department = 0);

} // namespace reg
