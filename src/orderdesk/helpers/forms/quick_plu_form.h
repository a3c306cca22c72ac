// TFrmQUKPLU_man, "Create /Edit PLU Record": the modal form with which the purchase-order
// program creates or corrects one item of PLU.DBF from an order line (code, UPC/PLU number,
// description, department, category, vendor, price, cost and tax code), and its entry point
// ShowQuickPluEdit. Saving validates the code and the department, fills empty flags with
// defaults and reports the changed fields to the registers' change feeds and head office
// (RECEIPTS.DAT), or in head-office mode to TERMHIST.DBF; a new item gets its PLUSTORE.DBF
// rows and, in head-office mode, its PLUZONE.DBF rows.
#pragma once

#include <QComboBox>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form.h"
#include "shared/tables/change_codes.h"

class QLabel;

namespace platform {
class Clock;
}
namespace platform::data {
class Table;
}
namespace shared {
struct SetupContext;
}
namespace bo {
class TPLU_Tablefields;
class TTablePlu;
class TTableTermHist;
class TOrvantaTable;
class TUpdatesTablefields;
} // namespace bo

namespace orderdesk {

class TFrmQUKPLU_man;

// What the form needs of its program: the set-up the form loads into, the clock, the UI
// service, and the program's reference to the open quick item form (set while one is shown;
// ShowQuickPluEdit puts back what it held before).
struct QuickPluContext {
    shared::SetupContext& setup;
    platform::Clock& clock;
    platform::ui::UiService& ui;
    TFrmQUKPLU_man* FrmQUKPLU_man = nullptr;
};

// Creates the form for the item code, shows it modally and destroys it. False with no owner
// or an empty code (nothing is created), or when the set-up failed (its error is shown).
// An existing item is shown as it is; a missing code gets a new record with CODE and PLU_NUM
// equal to the code as given. True when the form closed with OK; for a new record, whether
// the item now exists under that code.
bool ShowQuickPluEdit(QuickPluContext& context, QWidget* owner, const std::string& code);

// Steps 2 to 5 of an entry point: the form made by `make` (which becomes the open instance),
// the item looked up or appended, the form shown modally and destroyed. The open-instance
// reference is left to the caller. Errors of the set-up are shown and give false.
bool RunQuickPluEdit(QuickPluContext& context, const std::string& code,
                     const std::function<std::unique_ptr<TFrmQUKPLU_man>()>& make);

// A department, category or vendor box: an editable drop-down over the field, whose texts
// come from the form's look-up handlers. Picking an item stores it at once; a typed text is
// stored when the focus leaves. A text the look-up refuses leaves the field as it was and
// keeps the focus in the box.
class QuickPluLookupCombo : public platform::ui::DBComboBox {
    Q_OBJECT
public:
    QuickPluLookupCombo(QWidget* parent, const std::string& name);
    // The look-up's list: each item the code, " - " and the description.
    std::vector<std::string> Items;
    void SetItems(std::vector<std::string> items);
    // Set by the set-text handler when it refuses the text being stored.
    bool Refused = false;
    std::string CurrentText() const { return currentText().toStdString(); }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void show_value(platform::data::Field* field) override;
    void store_value(platform::data::Field& field) override;
};

class TFrmQUKPLU_man : public platform::ui::Form {
    Q_OBJECT
public:
    // FormCreate, in its fifteen steps; a table that cannot be opened even after its rebuild
    // raises its error (the form is not made).
    TFrmQUKPLU_man(QuickPluContext& context, QWidget* owner);
    // FormDestroy.
    ~TFrmQUKPLU_man() override;

    // What a program's build of the form shows besides the common boxes.
    struct Design {
        // A second description box on DESC2 between the description and the department,
        // in place of the tax code box.
        bool second_description = false;
        // An Edit button in place of the record navigator (which is hidden).
        bool edit_button = false;
    };

    // ---- set-up ----
    void FormCreate();
    // Fills the list from a table of the data directory through the search twin: one item per
    // row in index order, the key field's text, " - " and the description field's text (the
    // key alone without a description field). A table that cannot be opened leaves it empty.
    void FillLookupCombo(std::vector<std::string>& items, const std::string& table_file,
                         const std::string& description_field, const std::string& key_field,
                         const std::string& index);
    virtual void SetupControls();
    // Read-only (button-face colour) or editable (window colour) boxes; nothing in auto-edit
    // mode; the code box is editable only while a new record is inserted.
    void SetControlsReadOnly(bool read_only);
    bool Editing() const;

    // ---- field text handlers ----
    void Table1CODESetText(platform::data::Field& field, std::string_view text);
    void LookupGetText(QuickPluLookupCombo& combo, platform::data::Field& field, std::string& text);
    void LookupSetText(QuickPluLookupCombo& combo, platform::data::Field& field, std::string_view text);
    void Table1PRICEGetText(platform::data::Field& field, std::string& text);
    void Table1DOLLARGetText(platform::data::Field& field, std::string& text);
    void Table1StdChange(platform::data::Field& field);
    void Table1DollarChange(platform::data::Field& field);

    // ---- data events ----
    virtual void Table1BeforePost();
    void Table1AfterPost();
    void Table1AfterCancel();

    // ---- buttons, keys, closing ----
    // Saves the record being edited or inserted: false when the save was refused (its error
    // shown, except for the silent refusal); the record then stays in edit or insert.
    bool Save();
    void Cancel();
    void BitBtn1Click();
    void BitBtn2Click();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void CommonKeyPress(char& key);
    void FormClose(platform::ui::CloseAction& action);

    // ---- members ----
    std::unique_ptr<bo::TTablePlu> Table1;    // PLU.DBF, index "CODE": the record shown
    std::unique_ptr<bo::TTablePlu> SearchPLU; // the search twin
    std::unique_ptr<platform::data::DataSource> DataSource1;
    std::unique_ptr<bo::TPLU_Tablefields> PLUFields;
    std::unique_ptr<bo::TTableTermHist> TermHist; // TERMHIST.DBF, opened in head-office mode
    std::unique_ptr<bo::TUpdatesTablefields> UpdateFields;
    std::vector<std::string> UpdateDirs;
    bo::TItemChangeList ChangeList;                   // ChangeList and ChangeKeys in one
    std::unique_ptr<bo::TOrvantaTable> PluStoreTable; // PLUSTORE.DBF, index "CODE"
    int PriceDecimals = 2;
    bool default_dept_discountable = false;
    bool updateho_plu = false;
    bool support_kit_handling = false;
    bool print_kit_default_default = false;
    bool AllowLeadingZeros = false;
    std::vector<std::string> StoreList; // STORE_ of STORES.DBF
    std::vector<std::string> ZoneList;  // COMPCODE of TERRITRY.DBF, head-office mode only
    bool IsNewRecord = false;
    int DialogResult = 0; // 0 none, 1 OK, 2 Cancel
    bool HeadOffice = false;
    bool AutoEdit = false;

    // ---- controls ----
    platform::ui::Panel* Panel1 = nullptr; // the header
    QLabel* LabelCODE = nullptr;
    QLabel* LabelPLU_NUM = nullptr;
    QLabel* LabelDESC = nullptr;
    QLabel* LabelDEPT = nullptr;
    QLabel* LabelCATEGORY = nullptr;
    QLabel* LabelVENDOR = nullptr;
    QLabel* LabelPRICE = nullptr;
    QLabel* LabelCOST = nullptr;
    QLabel* LabelTAX_CODE = nullptr;
    platform::ui::DBEdit* DBEditCODE = nullptr;
    platform::ui::DBEdit* DBEditPLU_NUM = nullptr;
    platform::ui::DBEdit* DBEditDESC = nullptr;
    QuickPluLookupCombo* DBComboDEPT = nullptr;
    QuickPluLookupCombo* DBComboCATEGORY = nullptr;
    QuickPluLookupCombo* DBComboVENDOR = nullptr;
    platform::ui::DBEdit* DBEditPRICE = nullptr;
    platform::ui::DBEdit* DBEditCOST = nullptr;
    platform::ui::DBEdit* DBEditTAX_CODE = nullptr; // not in a build with the second description
    QLabel* LabelDESC2 = nullptr;                    // only in a build with the second description
    platform::ui::DBEdit* DBEditDESC2 = nullptr;
    platform::ui::DBNavigator* DBNavigator1 = nullptr;
    platform::ui::Button* bbtnEdit = nullptr; // "Edit", in a build with the Edit button
    platform::ui::Button* BitBtn1 = nullptr; // OK
    platform::ui::Button* BitBtn2 = nullptr; // Cancel

protected:
    // A program's build: the form is made to `design` and the build runs FormCreate itself.
    TFrmQUKPLU_man(QuickPluContext& context, QWidget* owner, const Design& design);
    // The field handlers of SetupControls (code, look-ups, price and cost texts, changes).
    void attach_field_handlers();

    QuickPluContext& context_;

private:
    void build_controls();
    // Opens the table; on failure rebuilds it from its layout once and opens it again.
    void open_or_rebuild(platform::data::Table& table, const std::string& table_name);
    void write_update_records(bool is_new, std::vector<std::string>& errors);
    void create_store_rows(const std::string& code, std::vector<std::string>& errors);
    void create_zone_rows(const std::string& code, std::vector<std::string>& errors);
    std::vector<QWidget*> data_boxes() const;

    Design design_;
    // Set by the checks of a save that is refused without a message.
    bool refuse_silently_ = false;
};

} // namespace orderdesk
