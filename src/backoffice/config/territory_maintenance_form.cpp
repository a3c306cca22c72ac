// Territory maintenance (see territory_maintenance_form.h).
#include "backoffice/config/territory_maintenance_form.h"

#include <QFormLayout>
#include <QLabel>

#include "platform/data/field.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {
// Process-wide rather than per form: it keeps its last value until SetCalledFromMenu changes it,
// so it must be set before the form is constructed.
bool called_from_menu = false;
} // namespace

// The clock, ui and setup pointers of env are used only after a failed first open. Only failures
// derived from std::exception lead to a rebuild.
void OpenOrRebuild(TOrvantaTable& table, const ConfigWindowEnv& env) {
    try {
        table.Open();
    } catch (const std::exception&) {
        TableCreationContext context{*env.maintenance.clock, *env.maintenance.ui, {}};
        CheckTableAvailable(&table, true, env.maintenance.setup->winprog, context);
        table.Open();
    }
}

void TFrmTerritoryman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

TFrmTerritoryman::TFrmTerritoryman(const ConfigWindowEnv& env, QWidget* parent)
    : MaintenanceForm(env.maintenance, "FrmTerritoryman", "Territory Maintenance", parent), config_(env) {
    shared::SetupContext& setup = *env.maintenance.setup;
    // Runs before any table is made, because the tables below are made from the same setup.
    if (!called_from_menu) shared::TestSetup(setup, ui());

    auto make = [&](const char* name, const char* index) {
        return MakeOrvantaTable(setup, *env.maintenance.clock, name, index);
    };
    table_ = make("TERRITRY.DBF", "COMPCODE");
    // A second, read-only handle on the same table lets CheckRecord search for a code without
    // moving table_ off the record being edited.
    check_table_ = make("TERRITRY.DBF", "COMPCODE");
    check_table_->SetReadOnly(true);
    // Only makes sure that STORES.DBF exists.
    stores_table_ = make("STORES.DBF", nullptr);
    OpenOrRebuild(*stores_table_, config_);
    stores_table_->Close();

    auto* form = new QFormLayout(FieldsPanel);
    DBEdit1 = new pu::DBEdit(FieldsPanel, "DBEdit1");
    DBEdit1->setMaxLength(5);
    DBEdit2 = new pu::DBEdit(FieldsPanel, "DBEdit2");
    form->addRow(new QLabel("Territory #:", FieldsPanel), DBEdit1);
    form->addRow(new QLabel("Territory Name:", FieldsPanel), DBEdit2);
    for (auto [control, field] : {std::pair{DBEdit1, "COMPCODE"}, {DBEdit2, "NAME"}}) {
        control->SetDataSource(&DataSource1);
        control->SetDataField(field);
        AddEditControl(control);
    }
    SetCodeControl(DBEdit1, "COMPCODE");
    BindTable(*table_);

    OpenOrRebuild(*table_, config_);
    // The width comes from the table itself, so this has to follow the open. Without a NAME field
    // the box keeps its default limit.
    if (pd::Field* name = table_->FindField("NAME")) DBEdit2->setMaxLength(name->DisplayWidth());

    table_->AfterInsert = [this](pd::DataSet&) { Table1AfterInsert(); };
    table_->BeforeDelete = [this](pd::DataSet&) { Table1BeforeDelete(); };
    OnClose = [this](pu::CloseAction& action) { FormClose(action); };

    AddIndex("COMPCODE", "Territory #", "COMPCODE");
    AddIndex("NAME", "Name", "NAME");
    SelectFirstIndex();
}

TFrmTerritoryman::~TFrmTerritoryman() {
    // The table members are destroyed before the base class deletes the child controls, so the
    // controls must let go of their data first.
    pu::unbind_data_controls(*this);
}

void TFrmTerritoryman::CheckRecord() {
    const std::string code = table_->FieldByName("COMPCODE").AsString();
    const std::string name = kTerritoryCodeName;
    CheckCode(code, " " + name + " is Invalid ", " " + name + " Already Exists ",
              [this](const std::string& c) {
                  // The check table is left as it was found: opened here only if closed, and
                  // closed again only in that case.
                  const bool was_open = check_table_->Active();
                  if (!was_open) check_table_->Open();
                  // SetKey starts a search key instead of an edit, so the assignment to COMPCODE
                  // fills the key that GotoKey looks up through the table's COMPCODE index.
                  check_table_->SetKey();
                  check_table_->FieldByName("COMPCODE").SetAsString(c);
                  const bool found = check_table_->GotoKey();
                  if (!was_open) check_table_->Close();
                  return found;
              });
    // Only a new record counts as a change here; renaming an existing territory does not lead to
    // the synchronisation at close.
    if (Inserting()) changed_ = true;
}

void TFrmTerritoryman::Table1AfterInsert() {
    DBEdit1->setFocus();
}

void TFrmTerritoryman::Table1BeforeDelete() {
    changed_ = true;
    deleted_ = true;
}

void TFrmTerritoryman::FormClose(pu::CloseAction& action) {
    // Comes before the flags are tested, so that an insert which CheckRecord marks while the edit
    // is being finished still counts.
    FinishEditAtClose();
    // A Tag that was never set reads as 0 and lets the synchronisation run; -1 skips it.
    if (property("Tag").toInt() >= 0 && (changed_ || deleted_)) config_.inventory_sync(*this);
    changed_ = false;
    deleted_ = false;
    action = pu::CloseAction::Free;
}

} // namespace bo
