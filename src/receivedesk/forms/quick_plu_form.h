// The receiving program's quick item form ("Create /Edit PLU Record"): the purchase-order
// program's form with a second description box (DESC2) in place of the tax code, an Edit
// button in place of the record navigator, its captions from the language file "Stock
// Receipts And Transfers", GAS_ITEM_ defaulted before a save, and the item's discount
// percentage and actual cost worked out again whenever its cost changes, by the store's
// actual-cost definition (the rules the receipt lines use).
#pragma once

#include <memory>
#include <string>

#include "orderdesk/helpers/forms/quick_plu_form.h"

class QLabel;
class QWidget;

namespace shared {
class TStoreTag;
class TXMLLanguage;
} // namespace shared
namespace bo {
class TTableDept;
}

namespace receivedesk {

using orderdesk::QuickPluContext;

// The control set-up of this program's forms: a given display label becomes the field's; a
// text box takes the field's display width as its maximum length; the box is as wide as that
// many "X" of the form's font plus 10 pixels; the label shows the display label and ":".
void SetupDBControl(QWidget* box, QLabel* label, const std::string& display_label);

class TFrmQUKPLU_man : public orderdesk::TFrmQUKPLU_man {
    Q_OBJECT
public:
    // The set-up of the purchase-order form, the department table and the kept store
    // settings, then ApplyLanguageTexts.
    TFrmQUKPLU_man(QuickPluContext& context, QWidget* owner);
    ~TFrmQUKPLU_man() override;

    void SetupControls() override;
    // The purchase-order checks and defaults, and GAS_ITEM_ false when the table has it and
    // it is empty.
    void Table1BeforePost() override;

    // The Edit button: an item neither edited nor inserted goes into edit.
    void bbtnEditClick();
    // A field of the shown record changed: a change of COST sets DISC_PERC and ACTUALCOST, of
    // DISC_PERC sets ACTUALCOST, of ACTUALCOST sets DISC_PERC. The handler is detached while
    // it writes; a definition outside 0 to 2 changes nothing.
    void DataSource1DataChange(platform::data::Field* field);
    double CalcActualCost();
    double CalcDiscPerc();
    void ApplyLanguageTexts();

    std::unique_ptr<shared::TStoreTag> StoreTag; // STORETAG.DAT, kept for the form's life
    std::unique_ptr<bo::TTableDept> DeptTable;   // DEPT.DBF, index "CODE"
    std::unique_ptr<shared::TXMLLanguage> XMLLanguage;

private:
    // The shown record's COST; 0 (its error shown) when it is not a number.
    double shown_cost();
    double shown_number(const char* name);
};

// The receiving program's entry point: as the purchase-order program's, with this form; the
// open-instance reference is cleared afterwards. Call it by its qualified name: the context
// also brings the purchase-order program's entry point into view.
bool ShowQuickPluEdit(QuickPluContext& context, QWidget* owner, const std::string& code);

} // namespace receivedesk
