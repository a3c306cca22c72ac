// Air-miles bonus code maintenance (see airmiles_maintenance_form.h).
#include "backoffice/groups/airmiles_maintenance_form.h"

#include <QFormLayout>
#include <QLabel>

#include <tuple>

#include "platform/data/field.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/orvanta_table.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Edits the bonus-code table through data-bound controls, with the open, browse, save and delete
// flow left to the base class MaintenanceForm. The constructor builds the controls, hands over the
// tables and then calls FormCreate; the overrides below supply the field accessors, list texts,
// optional columns, index and record check. Four controls are always built but stay hidden and
// unbound until SetupOptionalFields finds SS_DATE. This flag is shared by all instances and read
// once by each constructor.
bool called_from_menu = false;

constexpr int kTypedLength = 8;

// The object name lets the label be found by name in the widget tree; the Qt parent owns and
// deletes it.
QLabel* new_label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// Takes effect for forms constructed afterwards; a form already open has read the flag.
void TFrmAirMilesman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

TFrmAirMilesman::TFrmAirMilesman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmAirMilesman", "Air Miles Maintenance", parent) {
    QWidget* d = FieldsPanel;
    auto* form = new QFormLayout(d);
    DBEdit1 = new pu::DBEdit(d, "DBEdit1");
    EditDESC = new pu::DBEdit(d, "EditDESC");
    CheckBoxACTIVE = new pu::DBCheckBox(d, "CheckBoxACTIVE");
    DBComboBox1 = new pu::DBComboBox(d, "DBComboBox1");
    EditMILES = new pu::DBEdit(d, "EditMILES");
    DBEdit2 = new pu::DBEdit(d, "DBEdit2");
    DBEdit3 = new pu::DBEdit(d, "DBEdit3");
    DBEdit4 = new pu::DBEdit(d, "DBEdit4");
    DBEdit5 = new pu::DBEdit(d, "DBEdit5");
    LabelCode = new_label(d, "LabelCode", "CODE:");
    LabelDesc = new_label(d, "LabelDesc", "DESCRIPTION:");
    LabelActive = new_label(d, "LabelActive", "ACTIVE:");
    LabelType = new_label(d, "LabelType", "TYPE:");
    LabelMiles = new_label(d, "LabelMiles", "MILES:");
    LabelMaxMiles = new_label(d, "LabelMaxMiles", "Maximum MILES:");
    LabelMinSale = new_label(d, "LabelMinSale", "Minimum Spent:");
    LabelStart = new_label(d, "LabelStart", "Start Date:");
    LabelEnd = new_label(d, "LabelEnd", "End Date:");
    // Every control here is also a DataControl, so the cast result is used without a null test; a
    // control added to this list must keep to that.
    for (auto [label, control, field] : std::initializer_list<std::tuple<QLabel*, QWidget*, const char*>>{
             {LabelCode, DBEdit1, "CODE"},
             {LabelDesc, EditDESC, "DESC"},
             {LabelActive, CheckBoxACTIVE, "ACTIVE"},
             {LabelType, DBComboBox1, "TYPE"},
             {LabelMiles, EditMILES, "MILES"}}) {
        form->addRow(label, control);
        auto* data = dynamic_cast<pu::DataControl*>(control);
        data->SetDataSource(&DataSource1);
        data->SetDataField(field);
        AddEditControl(control);
    }
    // The optional group: bound only when the table has SS_DATE.
    for (auto [label, control] : std::initializer_list<std::pair<QLabel*, pu::DBEdit*>>{
             {LabelMaxMiles, DBEdit2}, {LabelMinSale, DBEdit3}, {LabelStart, DBEdit4}, {LabelEnd, DBEdit5}}) {
        // The rows are laid out now, so showing them later needs no change to the layout.
        form->addRow(label, control);
        label->hide();
        control->hide();
        AddEditControl(control);
    }
    // Eight characters counts the decimal point too: "12345.67" just fits.
    for (pu::DBEdit* edit : {EditMILES, DBEdit2, DBEdit3})
        edit->setMaxLength(kTypedLength);
    SetCodeControl(DBEdit1, "CODE");

    auto make = [&env](const char* name, const char* index) {
        return MakeOrvantaTable(*env.setup, *env.clock, name, index);
    };
    // Two separate table objects stand on the same file, so a look-up can move one cursor without
    // disturbing the record being edited.
    AdoptTables(make("BONUSAIR.DBF", "CODE"), make("BONUSAIR.DBF", "CODE"), make("TERMHIST.DBF", "REC_ID"));

    // Last, because FillValueLists and SetupOptionalFields use the controls and tables made above,
    // and because virtual calls reach this class's overrides only once its own constructor body
    // runs.
    FormCreate(called_from_menu);
}

TFrmAirMilesman::~TFrmAirMilesman() {
    // The controls are detached before the members they point at, such as DataSource1, are
    // destroyed.
    pu::unbind_data_controls(*this);
    if (TempTable) TempTable->Close();
}

void TFrmAirMilesman::CreateFieldAccessors() {
    fields_ = std::make_unique<TBonusAirTablefields>(Table1, TempTable);
}

// Each pair is the stored value and the text shown for it, so a TYPE of 2 is listed as "TRIPLE".
void TFrmAirMilesman::FillValueLists() {
    FillValueList(*DBComboBox1, {{"0", "BONUS"}, {"1", "DOUBLE"}, {"2", "TRIPLE"}, {"3", "QUADRUPLE"}});
    UseOwnerDraw(*DBComboBox1);
}

void TFrmAirMilesman::SetupOptionalFields() {
    // The code look-ups go through TempTable, opened once and kept open.
    if (!TempTable->Active()) {
        TempTable->SetDatabaseName(env_.setup->DataDir);
        TempTable->Open();
    }
    // This one column stands for the whole group: without it, MAX_MILES and MIN_SALE stay hidden
    // even if the table has them.
    if (!Table1->FindField("SS_DATE")) return;
    for (const char* name : {"SS_DATE", "SE_DATE"})
        if (pd::Field* field = Table1->FindField(name)) field->SetEditMask(kAirMilesDateMask);
    for (auto [label, control, field] : std::initializer_list<std::tuple<QLabel*, pu::DBEdit*, const char*>>{
             {LabelMaxMiles, DBEdit2, "MAX_MILES"},
             {LabelMinSale, DBEdit3, "MIN_SALE"},
             {LabelStart, DBEdit4, "SS_DATE"},
             {LabelEnd, DBEdit5, "SE_DATE"}}) {
        control->SetDataSource(&DataSource1);
        control->SetDataField(field);
        label->show();
        control->show();
    }
}

std::vector<MaintenanceIndexEntry> TFrmAirMilesman::IndexEntries() const {
    return {{"CODE", "CODE", "CODE"}};
}

// The look-up is passed as a callback, so CheckCode decides when the table is searched for a
// duplicate.
void TFrmAirMilesman::CheckRecord() {
    const std::string code = Table1->FieldByName("CODE").AsString();
    // Fixed texts: this window has no language record.
    CheckCode(code, kAirMilesCodeInvalid, kAirMilesCodeExists,
              [this](const std::string& c) { return fields_->CODE_Exists(c); });
}

// The starting values are set only where the columns exist; focus then goes to the code, the first
// thing to type.
void TFrmAirMilesman::Table1AfterInsert() {
    if (pd::Field* type = Table1->FindField("TYPE")) type->SetAsInteger(0);
    if (pd::Field* active = Table1->FindField("ACTIVE")) active->SetAsBoolean(false);
    DBEdit1->setFocus();
}

} // namespace bo
