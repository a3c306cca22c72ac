// The browse and edit looks of the item window's data controls: read-only and grey while the
// item is browsed, writable while it is edited or inserted, with the exceptions of the
// options, the editions and the fields the item table has.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <exception>
#include <string>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "platform/data/field.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// The browse look (read-only) or the edit look of one control: edits read-only with the
// button face colour, combos, check boxes and buttons disabled.
void apply_look(QWidget* c, bool read_only) {
    if (!c) return;
    auto* data = dynamic_cast<pu::DataControl*>(c);
    if (qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractButton*>(c)) {
        if (data) data->SetReadOnly(read_only);
        c->setEnabled(!read_only);
        return;
    }
    if (data)
        data->SetReadOnly(read_only);
    else if (auto* edit = qobject_cast<QLineEdit*>(c))
        edit->setReadOnly(read_only);
    QPalette palette = c->palette();
    palette.setColor(QPalette::Base, read_only ? QApplication::palette().color(QPalette::Button)
                                               : QApplication::palette().color(QPalette::Base));
    c->setPalette(palette);
}

std::string bound_field(const pu::DataControl& c) {
    return platform::upper_text(c.DataField());
}

} // namespace

void TFrmPLUman::DataSource1StateChange() {
    WriteDiagnosticLog("DS State Change");
    MaintenanceForm::DataSource1StateChange();
    SetDataControlsReadOnly(!(Inserting() || Editing()));
}

void TFrmPLUman::SetBrowseControlStates() {
    SetDataControlsReadOnly(true);
    // An item without a scale flag shows "Send To Scale?:" unchecked.
    if (HasItemField("SENDSCALE"))
        if (auto* send = findChild<QCheckBox*>("dbchkbxSendScale"))
            if (platform::trim(Table1->FieldByName("SENDSCALE").AsString()).empty()) {
                // Shown only: the record is not changed by it.
                const QSignalBlocker quiet(send);
                send->setChecked(false);
            }
}

void TFrmPLUman::SetEditControlStates() {
    SetDataControlsReadOnly(false);
}

void TFrmPLUman::SetDataControlsReadOnly(bool read_only) {
    const bool r = read_only;
    const bool auto_edit = AutoEdit();
    // The options are read at each use, so a changed file counts at once.
    auto allowed = [this](const char* key) { return AllowEditOption(key); };
    const bool edit_state = Inserting() || Editing();

    // Steps 1 and 2: every data control of the item bound to the item's data source, the
    // look-up and fixed-list combos, the stepwise and zone grids.
    if (auto_edit) {
        DBGrid2->SetReadOnly(false);
    } else {
        for (QWidget* w : findChildren<QWidget*>()) {
            auto* c = dynamic_cast<pu::DataControl*>(w);
            if (!c || c->DataSource() != &DataSource1 || c->DataField().empty()) continue;
            const std::string field = bound_field(*c);
            if (field == "CODE") continue; // step 6
            bool lock = r;
            if (field == "OH_QTY") lock = r || !allowed("oh_qty");
            if (field == "COMPCODE00") lock = r || !allowed("size");
            if (field == "COMPCODE01") lock = r || !allowed("color");
            if (field == "ALLOC_QTY") lock = r || !options_.EditAllocQty;
            apply_look(w, lock);
        }
        std::vector<QWidget*> lists{DBComboBoxP1E5E, DBComboBoxP1E2,    DBComboBoxP1E32, DBComboBoxP1E33E,
                                    DBComboBoxP2E7,  DBComboBoxP2E7E,   DBComboBoxP1E21, DBComboBoxP2E6,
                                    DBComboBoxP1C32, DBComboBoxMixMatch};
        for (pu::ComboBox* c : VendorCombos())
            if (c != SheetVerdellVendor) lists.push_back(c);
        for (QWidget* c : lists)
            apply_look(c, r);
        if (ButtonGrp4E5) apply_look(ButtonGrp4E5, r);
        if (ComboBoxTeiredType) apply_look(ComboBoxTeiredType, r);
        {
            // Restyling the cells is no typing.
            const QSignalBlocker quiet(StringGridStep);
            StringGridStep->SetEditing(!r);
        }
        DBGrid2->SetReadOnly(r);
    }
    // Step 3: the Quillan edition's membership type and revenue controls.
    if (services().isClientQuillan()) {
        if (HasItemField("membertype")) apply_look(findChild<QWidget*>("dbcmbxMemberType"), r);
        apply_look(dbcmbxQuillanRevenueLetter, r);
    }
    // Step 5: the remote-printer combos.
    if (HasItemField("SoPrintLoc")) apply_look(findChild<QWidget*>("dbcmbxSoPrintLoc"), r);
    if (HasItemField("SaPrintLoc")) apply_look(findChild<QWidget*>("dbcmbxSaPrintLoc"), r);
    // The alternate numbers: browse look while browsing; writable in edit only when bound.
    for (pu::DBEdit* e : DBEditP1PLU_NUM) {
        if (!e) continue;
        if (!edit_state)
            apply_look(e, true);
        else if (!e->DataField().empty())
            apply_look(e, false);
    }
    // Step 4: the per-store fields.
    if (TablePLUStore && TablePLUStore->Active()) {
        for (const char* name : {"REORD_LVL", "OH_QTY", "BIN_", "REORD_QTY"}) {
            try {
                if (pd::Field* f = TablePLUStore->FindField(name)) f->SetReadOnly(r);
            } catch (const std::exception&) {
                // The store grid keeps the field as it was.
            }
        }
    }
    // Step 6: a stored code cannot be changed.
    if (DBEditP1E1) {
        const pd::Field* code = HasItemField("CODE") ? Table1->FindField("CODE") : nullptr;
        const bool empty = !code || platform::trim(code->AsString()).empty();
        apply_look(DBEditP1E1, !(Inserting() || (empty && (auto_edit || Editing()))));
    }
    // Step 7: definition 2's cost fields stay read-only.
    LockCostFieldsForDefinition2();
}

} // namespace bo
