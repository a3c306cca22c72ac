// TFrmFmlyman "Family Maintenance" (menu code 47, one open): FAMILY.DBF on the maintenance
// pattern, with the family's pricing, its member items and the command "Apply Pricing To All
// Items".
//
// Pricing: the "Pricing" box holds the pricing type (TYPE: "Normal Pricing" ... "Scale
// Pricing", stored as 0 to 6; empty shows "Normal Pricing", a value outside the list shows
// nothing); below it, 10 points apart, the one box of the type: "Gross Margin Calculation"
// (0, 5 and no type), "Mix && Match Pricing" (1: GROUP from MIXMATCH.DBF), "Split Pricing" (2),
// "Stepwise Pricing Levels" (3, 4: the steps grid, quantity and price), "Scale Pricing" (6).
// PRICE and SALE_PRICE show the store's price decimals (3 unless two_decimal_places_implied),
// COST, BASE_PRICE and A_PRICE..J_PRICE two; ENFORCED and PRICE100 the Yes and No words (typed
// text is yes when its first letter is the Yes word's); a new CODE loses its leading zeros
// unless the application settings allow them.
//
// Members: the items whose FAMILY is the code, listed beside "Add Item" (the product list;
// only items of no family join) and "Remove Item" (clears the item's FAMILY, no question);
// outside head-office mode each item changed goes to every terminal's UPDATES.PLU as the
// item record 183/1 with its code and tag s followed by its new FAMILY (empty when removed),
// which the registers apply to their own copy of the item.
//
// Posting (Table1BeforePost): on insert an empty code fails with "Code Invalid" (silently
// dropped on an empty table) and a code on file with "Already Exists", the focus on the
// description; the steps grid is saved into the record; then the change record "107,402"
// ("*" after a post, "~" after a delete, head-office mode) or, in store mode with
// updateho_family, the PLUUPD.DAT line 107/40/2 with code and description.
//
// Keys: browsing as the pattern (F4 only without Shift, Ctrl or Alt; Alt+F2 copies); while
// editing only Esc, F2 and F3; no F6. The close button posts a pending edit and closes.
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

class FamilyPricingApply;
class GroupMemberList;
class MasterChangeRecorder;
class PricingStepsGrid;
class TFamily_TableFields;
class TUpdatesTablefields;

inline constexpr int kMenuCodeFamilies = 47;

// The pricing types in TYPE order, and the tare methods in TARE_TYPE order (English).
const std::vector<std::string>& FamilyPricingTypeTexts();
const std::vector<std::string>& FamilyTareTypeTexts();

// The texts of L_FMLMAN, in record order.
enum FamilyText : std::size_t {
    kFamilyTitle = 0,
    kFamilyCodeLabel,
    kFamilyDescLabel,
    kFamilyPriceLabel,
    kFamilyTypeLabel,
    kFamilyCostLabel,
    kFamilyLevelA, // .. kFamilyLevelA + 9 J-Price
    kFamilyGrossMarginBox = kFamilyLevelA + 10,
    kFamilyGmpLabel,
    kFamilyMixBox,
    kFamilyGroupLabel,
    kFamilySplitBox,
    kFamilyBaseQtyLabel,
    kFamilyBasePriceLabel,
    kFamilyUnitQtyLabel,
    kFamilyScaleBox,
    kFamilyEnforcedLabel,
    kFamilyTareTypeLabel,
    kFamilyTareTableLabel,
    kFamilyPrice100Label,
    kFamilyStepBox,
    kFamilyQtyTitle,
    kFamilyPriceTitle,
    kFamilyRateTitle,
    kFamilyCalcMethodLabel,
    kFamilyPricingType0, // .. kFamilyPricingType0 + 6
};

class TFrmFmlyman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmFmlyman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmFmlyman() override;

    // Controls.
    QLabel *LabelCode, *LabelDesc, *LabelPrice, *LabelCost, *LabelSalePrice, *LabelSaleStart, *LabelSaleEnd;
    platform::ui::DBEdit* DBEdit1; // CODE
    platform::ui::DBEdit* DBEdit2; // DESC
    platform::ui::DBEdit *DBEditPrice, *DBEditCost, *DBEditSalePrice;
    std::array<QLabel*, 10> LabelLevels{};
    std::array<platform::ui::DBEdit*, 10> DBEditLevels{}; // A_PRICE .. J_PRICE
    QDateEdit *DateTimePicker1, *DateTimePicker2;          // SALE_SDATE, SALE_EDATE
    QGroupBox* GroupBoxPricing;
    QLabel* LabelType;
    platform::ui::DBComboBox* DBComboBoxType;
    QGroupBox* GroupBoxGrossMargin;
    QLabel* LabelGmp;
    platform::ui::DBEdit* DBEditGmp;
    QGroupBox* GroupBoxMix;
    QLabel* LabelGroup;
    platform::ui::DBComboBox* DBComboBoxGroup;
    QGroupBox* GroupBoxSplit;
    QLabel *LabelBaseQty, *LabelBasePrice, *LabelUnitQty;
    platform::ui::DBEdit *DBEditBaseQty, *DBEditBasePrice, *DBEditUnitQty;
    QGroupBox* GroupBoxScale;
    QLabel *LabelEnforced, *LabelTareType, *LabelTareTable, *LabelPrice100;
    platform::ui::DBEdit *DBEditEnforced, *DBEditTareTable, *DBEditPrice100;
    platform::ui::DBComboBox* DBComboBoxTareType;
    QGroupBox* GroupBoxStep;
    platform::ui::StringGrid* StringGrid1;
    QWidget* PanelCalcMethod;          // hidden in this window
    platform::ui::Button* ButtonRecalc; // "Re-calculate Prices": nothing here, hidden
    platform::ui::DBGrid* DBGridMembers;
    platform::ui::Button* ButtonAddItem;
    platform::ui::Button* ButtonRemoveItem;
    platform::ui::Button* ButtonApply; // "Apply Pricing To All Items"
    platform::ui::Button* BitBtn2;     // Cancel: hidden
    platform::data::DataSource DataSourceMembers;

    // The apply command's handle on PLU.DBF (open when the table could be opened).
    std::unique_ptr<TOrvantaTable> TablePluApply;

    // The price-group list ("code - base_qty/$base_price - desc", an empty entry first).
    const std::vector<std::string>& PriceGroups() const { return price_groups_; }
    int PriceDecimals() const { return price_decimals_; }
    PricingStepsGrid& Steps() const { return *steps_; }
    GroupMemberList& Members() const { return *members_; }

    // Commands.
    void ButtonApplyClick();
    void ButtonAddItemClick();
    void ButtonRemoveItemClick();
    void BitBtn1Click();
    void DateTimePicker1Change();
    void DateTimePicker2Change();

    // Lays out by the selected pricing type; the box shown (never null).
    QGroupBox* LayOutPricing();
    QGroupBox* ShownPricingBox() const;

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
    void CheckRecord() override;
    bool ChecksBeforePost() const override { return true; }
    QWidget* CheckFocusControl() const override;
    void NoteChangeRecord(bool deleting) override;
    void WriteChangeRecord() override;
    void DropChangeRecord() override;

private:
    void family_key_down(int& key, platform::ui::ShiftState shift);
    void family_data_change(platform::data::Field* field);
    void bind_field_texts();
    void fill_price_groups();
    void load_store_settings();
    void refresh_from_record();
    void rebuild_members();
    void show_sale_dates();
    void lock_extra_controls();
    // The item lines of items whose FAMILY became `family`.
    void send_member_lines(const std::vector<std::string>& codes, const std::string& family);
    bool has_type_field() const;

    std::unique_ptr<TFamily_TableFields> fields_;
    std::unique_ptr<TUpdatesTablefields> updates_;
    std::unique_ptr<MasterChangeRecorder> recorder_;
    std::unique_ptr<PricingStepsGrid> steps_;
    std::unique_ptr<GroupMemberList> members_;
    std::vector<std::string> price_groups_;
    std::vector<std::string> type_texts_;
    std::vector<std::string> tare_texts_;
    int price_decimals_ = 3;
    bool updateho_plu_ = false;
    bool leading_zeros_ = false;
    std::string members_of_;
    bool members_built_ = false;
    bool setting_dates_ = false;
};

} // namespace bo
