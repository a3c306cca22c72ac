// TFrmMixnman "Mix & Match Maintenance" (menu code 33, two open): MIXMATCH.DBF on the
// maintenance pattern, with the group's member items, the stepwise price calculator and the
// change-feed line that carries every posted group to the registers.
//
// A group prices by split pricing (TYPE 0: BASE_QTY for BASE_PRICE, UNIT_PRICE, METHOD
// "Method-1"/"Method-2") or by ten stepwise levels (TYPE 1 tiered, 2 global: the steps grid,
// quantity, price and, when the table has CALC_TYPE and STEP_RAT00, the rate of the
// calculator). Browsing onto a group whose TYPE or METHOD is empty sets it to 0 and posts it.
//
// Posting: an empty code is refused with "Code Invalid" unless the table is empty (then it is
// posted as code 0); a new group whose code is on file with "Already Exists"; the grid and the
// calculation method are stored; after the post, outside head-office mode, the group's line
// (mixmatch_pricing.h) goes to every terminal's UPDATES.PLU. A delete sends nothing.
//
// Members: the items whose GROUP, as a whole number, is the group's code. "Add Item" (the
// product list) gives the group to items of no group (GROUP 0); "Remove Item" sets the
// selected item's GROUP to 0, no question. Outside head-office mode each item changed goes
// to every terminal's UPDATES.PLU as the item window sends an item: the item record 183/1
// with the item's code and tag 8 followed by its new GROUP (0 when removed), which the
// registers apply to their own copy of the item, its other fields kept.
//
// Keys: as the pattern, F4 whatever modifier keys are held, no record copy.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/language/maintenance_form.h"

class QDateEdit;
class QGroupBox;
class QLabel;

namespace platform::ui {
class DBComboBox;
class DBEdit;
class DBGrid;
class StringGrid;
} // namespace platform::ui

namespace bo {

class GroupMemberList;
class PricingStepsGrid;
class TUpdatesTablefields;

inline constexpr int kMenuCodeMixMatch = 33;

// The shown texts of TYPE, METHOD and CALC_TYPE, in stored order (English).
const std::vector<std::string>& MixMatchTypeTexts();
const std::vector<std::string>& MixMatchMethodTexts();
const std::vector<std::string>& MixMatchCalcTexts();

// The texts of L_MIXMAN, in record order.
enum MixMatchText : std::size_t {
    kMixTitle = 0,
    kMixCodeLabel,
    kMixTypeLabel,
    kMixBaseQtyLabel,
    kMixBasePriceLabel,
    kMixUnitQtyLabel,
    kMixStepBox,
    kMixMethodLabel,
    kMixPriceLabel, // also the grid's "Price" column
    kMixCostLabel,
    kMixQtyTitle,
    kMixType0, // .. kMixType0 + 2; the first also titles the split box
    kMixMethod0 = kMixType0 + 3, // .. kMixMethod0 + 1
    kMixRateTitle = kMixMethod0 + 2,
    kMixCalcLabel,
    kMixCalc0, // .. kMixCalc0 + 3
    kMixRecalcButton = kMixCalc0 + 4,
};

class TFrmMixnman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmMixnman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmMixnman() override;

    // Controls.
    QLabel *LabelCode, *LabelDesc, *LabelType, *LabelPrice, *LabelCost, *LabelStart, *LabelEnd;
    platform::ui::DBEdit* DBEdit1; // CODE
    platform::ui::DBEdit* DBEdit2; // DESC
    platform::ui::DBEdit *DBEditPrice, *DBEditCost;
    platform::ui::DBComboBox* DBComboBoxType;   // TYPE
    QDateEdit *DateTimePicker1, *DateTimePicker2; // STARTDATE, ENDDATE
    QGroupBox* GroupBoxSplit;
    QLabel *LabelBaseQty, *LabelBasePrice, *LabelUnitQty, *LabelMethod;
    platform::ui::DBEdit *DBEditBaseQty, *DBEditBasePrice, *DBEditUnitQty;
    platform::ui::DBComboBox* DBComboBoxMethod; // METHOD
    QGroupBox* GroupBoxStep;
    platform::ui::StringGrid* StringGrid1;
    QWidget* PanelCalcMethod;
    QLabel* LabelCalcMethod;                   // "Calculation Method"
    platform::ui::ComboBox* ComboBoxCalcMethod; // "N/A" .. "Gross Margin %"
    platform::ui::Button* ButtonRecalc;         // "Re-calculate Prices"
    platform::ui::DBGrid* DBGridMembers;
    platform::ui::Button* ButtonAddItem;
    platform::ui::Button* ButtonRemoveItem;
    platform::data::DataSource DataSourceMembers;

    PricingStepsGrid& Steps() const { return *steps_; }
    GroupMemberList& Members() const { return *members_; }
    TUpdatesTablefields& Feed() const { return *updates_; }
    // Whether the window has the calculator (method list, button, rate column).
    bool CalculatorShown() const { return calculator_; }

    // Commands.
    void ButtonAddItemClick();
    void ButtonRemoveItemClick();
    void ButtonRecalcClick();
    void DateTimePicker1Change();
    void DateTimePicker2Change();

protected:
    void CreateFieldAccessors() override;
    void FillValueLists() override;
    std::unique_ptr<shared::TI_Standardlangtype> OpenLanguageTexts() override;
    bool LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const override;
    std::string LanguageTitle(const shared::TI_Standardlangtype& texts) const override;
    void ApplyMemberTexts(const shared::TI_Standardlangtype& texts) override;
    void AfterTableOpened() override;
    void SetupOptionalFields() override;
    std::vector<MaintenanceIndexEntry> IndexEntries() const override;
    void FormCreated() override;
    void RecordShown() override;
    void Table1AfterInsert() override;
    void CheckRecord() override;
    bool ChecksBeforePost() const override { return true; }
    CopyKeyRule CopyKey() const override { return CopyKeyRule::None; }
    bool DeleteNeedsNoModifier() const override { return false; }
    void NoteChangeRecord(bool deleting) override;
    void WriteChangeRecord() override;
    void DropChangeRecord() override;

private:
    void refresh_from_record();
    void fill_empty_kinds();
    void show_calc_method();
    void load_grid();
    void save_grid();
    void show_dates();
    void rebuild_members();
    void grid_cell_changed();
    void lock_extra_controls();
    // The item lines of items whose GROUP became `group`.
    void send_member_lines(const std::vector<std::string>& codes, const std::string& group);

    std::unique_ptr<TUpdatesTablefields> updates_;
    std::unique_ptr<PricingStepsGrid> steps_;
    std::unique_ptr<GroupMemberList> members_;
    std::vector<std::string> type_texts_;
    std::vector<std::string> method_texts_;
    std::vector<std::string> calc_texts_;
    bool calculator_ = false;
    bool line_pending_ = false;
    bool refreshing_ = false;
    bool loading_grid_ = false;
    bool setting_dates_ = false;
};

} // namespace bo
