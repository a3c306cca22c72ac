// Sub-department maintenance (see subdept_maintenance_form.h).
#include "backoffice/groups/subdept_maintenance_form.h"

#include <QFormLayout>
#include <QLabel>

#include <tuple>

#include "backoffice/groups/dept_maintenance_form.h"
#include "backoffice/groups/master_change_recorder.h"
#include "backoffice/language/lang_records.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Supplies the sub-department details for the shared MaintenanceForm: controls, tables, value
// lists, texts and change records. The constructor binds the controls to their fields, sets up a
// separate department table for the look-up, hands the master tables to the base and finally calls
// FormCreate. The overrides fill in the steps that differ per table. For change records,
// NoteChangeRecord hands the code and values to recorder_, and WriteChangeRecord or
// DropChangeRecord then settles them.
bool called_from_menu = false;

// L_SUBDPT's texts.
enum SubDeptText : std::size_t {
    // The values are text numbers passed to text(), so their order has to match the language file;
    // a name inserted in the middle would shift every caption after it.
    kTitle = 0,
    kCodeLabel,
    kNameLabel,
    kDeptLabel,
    kTypeLabel,
    kStampLabel,
    kDiscountLabel,
    kTaxCodeLabel,
    kAutoTypeLabel,
    kAutoLabel,
    kAutoTypeTexts, // three: 10 to 12
};

// Exists only in memory: Table2CalcFields fills it, and DEPT.DBF has no such column.
constexpr const char* kCodeNameField = "CodeName";

QLabel* new_label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// Has to be called before the form is constructed, because the constructor reads the flag once for
// FormCreate. The flag is shared by all instances and keeps its value until the next call.
void TFrmSUBDman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

TFrmSUBDman::TFrmSUBDman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmSUBDman", "Sub-Department Maintenance", parent) {
    QWidget* d = FieldsPanel;
    auto* form = new QFormLayout(d);
    DBEdit1 = new pu::DBEdit(d, "DBEdit1");
    DBEdit2 = new pu::DBEdit(d, "DBEdit2");
    DBLookupComboBox1 = new pu::DBLookupComboBox(d, "DBLookupComboBox1");
    DBComboBox1 = new pu::DBComboBox(d, "DBComboBox1");
    DBComboBox3 = new pu::DBComboBox(d, "DBComboBox3");
    DBEdit5 = new pu::DBEdit(d, "DBEdit5");
    DBEdit6 = new pu::DBEdit(d, "DBEdit6");
    DBComboBox2 = new pu::DBComboBox(d, "DBComboBox2");
    DBEdit8 = new pu::DBEdit(d, "DBEdit8");
    LabelCode = new_label(d, "LabelCode", "Sub-department Code:");
    LabelName = new_label(d, "LabelName", "Sub-department Name:");
    LabelDept = new_label(d, "LabelDept", "Department:");
    LabelType = new_label(d, "LabelType", "Sub-department Type:");
    LabelStamp = new_label(d, "LabelStamp", "Food Stamp Eligible");
    LabelDiscount = new_label(d, "LabelDiscount", "Sale Discount %");
    LabelTaxCode = new_label(d, "LabelTaxCode", "Tax Code (1-10)");
    LabelAutoType = new_label(d, "LabelAutoType", "Auto Calculate");
    LabelAuto = new_label(d, "LabelAuto", "Auto Calculate %");
    // One row ties a caption, its control and the SUBDEPT field together, and the loop does the
    // whole binding. The order here is also the order of the rows on the form.
    const std::initializer_list<std::tuple<QLabel*, QWidget*, const char*>> controls{
        {LabelCode, DBEdit1, "CODE"},           {LabelName, DBEdit2, "NAME"},
        {LabelDept, DBLookupComboBox1, "DEPT"}, {LabelType, DBComboBox1, "TYPE"},
        {LabelStamp, DBComboBox3, "STAMP"},     {LabelDiscount, DBEdit5, "DISCOUNT_"},
        {LabelTaxCode, DBEdit6, "TAXCODE"},     {LabelAutoType, DBComboBox2, "AUTOTYPE"},
        {LabelAuto, DBEdit8, "AUTO_"}};
    for (auto [label, control, field] : controls) {
        form->addRow(label, control);
        // The list holds plain widgets, so the data side is reached by a cross-cast. Every control
        // put in the list must therefore also be a pu::DataControl.
        auto* data = dynamic_cast<pu::DataControl*>(control);
        data->SetDataSource(&DataSource1);
        data->SetDataField(field);
        AddEditControl(control);
    }
    SetCodeControl(DBEdit1, "CODE");

    auto make = [&env](const char* name, const char* index) {
        return MakeOrvantaTable(*env.setup, *env.clock, name, index);
    };
    dept_table_ = make("DEPT.DBF", "CODE");
    Table2 = dept_table_.get();
    // The calculated field and its handler are set up here, ahead of the Open in AfterTableOpened,
    // so the look-up has its display column from the start.
    Table2->AddCalculatedField(pd::FieldDef{kCodeNameField, pd::FieldType::String, 40});
    Table2->OnCalcFields = [this](pd::DataSet&) { Table2CalcFields(); };
    DataSource2.SetDataSet(Table2);
    DBLookupComboBox1->ListSource = &DataSource2;
    // The combo box stores the department's CODE in the DEPT field but lists the combined CodeName
    // text.
    DBLookupComboBox1->KeyField = "CODE";
    DBLookupComboBox1->ListField = kCodeNameField;
    // Ownership of these three tables passes to the base: two separate handles on SUBDEPT.DBF and
    // one on TERMHIST.DBF. The department table stays in dept_table_, so this class closes it
    // itself.
    AdoptTables(make("SUBDEPT.DBF", "CODE"), make("SUBDEPT.DBF", "CODE"), make("TERMHIST.DBF", "REC_ID"));

    // Comes last because the overrides rely on the controls and Table2 made above. Virtual calls
    // made from here reach this class's overrides, which they would not do from the base
    // constructor.
    FormCreate(called_from_menu);
}

TFrmSUBDman::~TFrmSUBDman() {
    // The controls are deleted later, by the base destructors, so they are unbound while the
    // sources and tables still exist. DataSource2 is detached as well, since dept_table_ is
    // destroyed before it.
    pu::unbind_data_controls(*this);
    DataSource2.SetDataSet(nullptr);
    if (dept_table_) dept_table_->Close();
}

// recorder_ is built on *updates_, so updates_ has to come first. The members are declared in the
// same order, which destroys the recorder before the object it was given.
void TFrmSUBDman::CreateFieldAccessors() {
    fields_ = std::make_unique<TSub_Dept_Tablefields>(Table1, TempTable);
    updates_ =
        std::make_unique<TUpdatesTablefields>(UpdatesTable, UpdatesTable, *env_.setup, *env_.clock, ui());
    recorder_ = std::make_unique<MasterChangeRecorder>(
        *updates_, *env_.setup, ui(), master_change::kSubDepartment, false,
        [this](std::string_view line) { WriteDiagnosticLog(line); });
}

// Each pair is the value stored in the field and the text shown for it. ApplyMemberTexts later
// replaces the texts of DBComboBox2 by these same keys, so "0" to "2" must agree in both places.
void TFrmSUBDman::FillValueLists() {
    const auto& yes_no = env_.setup->Bool_Lang;
    FillValueList(*DBComboBox1, {{"0", "Real +"}, {"1", "Real -"}, {"2", "Hash +"}, {"3", "Hash -"}});
    FillValueList(*DBComboBox2, {{"0", "NONE"}, {"1", "LINE"}, {"2", "SUBTOTAL"}});
    FillValueList(*DBComboBox3, {{"0", yes_no[0]}, {"1", yes_no[1]}});
}

// The concrete type made here is what lets the next three overrides use static_cast on the texts
// they are given; change it in all of them together.
std::unique_ptr<shared::TI_Standardlangtype> TFrmSUBDman::OpenLanguageTexts() {
    return std::make_unique<TI_SUBDEPTTAGtype>(*env_.setup, env_.setup->DataDir,
                                               "L_SUBDPT." + env_.setup->Lang_Ext);
}

// A record that is valid but has no code caption counts as unusable, so the built-in English
// captions are kept rather than replaced by blanks.
bool TFrmSUBDman::LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const {
    return texts.Valid() && !static_cast<const TI_SUBDEPTTAGtype&>(texts).text(kCodeLabel).empty();
}

std::string TFrmSUBDman::LanguageTitle(const shared::TI_Standardlangtype& texts) const {
    return static_cast<const TI_SUBDEPTTAGtype&>(texts).text(kTitle);
}

void TFrmSUBDman::ApplyMemberTexts(const shared::TI_Standardlangtype& texts) {
    const auto& own = static_cast<const TI_SUBDEPTTAGtype&>(texts);
    // For i = 2 the text is number 10 + 2 = 12, and it replaces "SUBTOTAL", the entry with key
    // "2".
    for (std::size_t i = 0; i < 3; ++i)
        SetValueListText(*DBComboBox2, std::to_string(i), own.text(kAutoTypeTexts + i));
}

void TFrmSUBDman::AfterTableOpened() {
    Table2->SetDatabaseName(env_.setup->DataDir);
    try {
        Table2->Open();
    } catch (const std::exception&) {
        // Rebuilt once from its layout, as the master table.
        TableCreationContext context{*env_.clock, ui(), {}};
        // A single second attempt: if the table still cannot be opened after being created from
        // its layout, the exception goes on to the caller.
        CreateTableFromDef("DEPT", env_.setup->DataDir, env_.setup->winprog, context);
        Table2->Open();
    }
}

// Department 12 named "Produce" becomes "12 - Produce". The code is widened to 64 bits as the
// integer argument of format_bo.
void TFrmSUBDman::Table2CalcFields() {
    pd::Field& code = Table2->FieldByName("CODE");
    pd::Field& name = Table2->FieldByName("NAME");
    Table2->FieldByName(kCodeNameField)
        .SetAsString(
            platform::format_bo("%d - %s", {static_cast<std::int64_t>(code.AsInteger()), name.AsString()}));
}

// Needs recorder_, so CreateFieldAccessors must have run before it.
void TFrmSUBDman::LoadFieldCaptions() {
    shared::SetupContext& setup = *env_.setup;
    const shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
    // Done ahead of the language check, because the early return below must not leave the recorder
    // without the store's setting.
    recorder_->SetStoreSetting(store.readupdateho_sub_dept());
    TI_SUBDEPTTAGtype texts(setup, setup.DataDir, "L_SUBDPT." + setup.Lang_Ext);
    if (!LanguageTextsUsable(texts)) return;
    SetWindowCaption(texts.text(kTitle));
    for (auto [control, label, n] : std::initializer_list<std::tuple<QWidget*, QLabel*, std::size_t>>{
             {DBEdit1, LabelCode, kCodeLabel},
             {DBEdit2, LabelName, kNameLabel},
             {DBLookupComboBox1, LabelDept, kDeptLabel},
             {DBComboBox1, LabelType, kTypeLabel},
             {DBComboBox3, LabelStamp, kStampLabel},
             {DBEdit5, LabelDiscount, kDiscountLabel},
             {DBEdit6, LabelTaxCode, kTaxCodeLabel},
             {DBComboBox2, LabelAutoType, kAutoTypeLabel},
             {DBEdit8, LabelAuto, kAutoLabel}}) {
        SetupDBControlField(control, label, texts.text(n));
        // DBEdit2 stands earlier in the list, so its width has been through its own setup by the
        // time it is copied to the look-up box.
        if (control == DBLookupComboBox1) DBLookupComboBox1->setFixedWidth(DBEdit2->width());
    }
}

std::vector<MaintenanceIndexEntry> TFrmSUBDman::IndexEntries() const {
    return {{"CODE", "CODE", "CODE"}, {"NAME", "Description", "NAME"}};
}

void TFrmSUBDman::Table1AfterInsert() {
    // FindField allows for a table without one of these columns; a missing one is simply skipped.
    for (const char* name : {"TYPE", "AUTOTYPE", "STAMP"})
        if (pd::Field* field = Table1->FindField(name)) field->SetAsInteger(0);
    DBEdit1->setFocus();
}

void TFrmSUBDman::RecordShown() {
    RepairEmptyType(*Table1);
}

void TFrmSUBDman::NoteChangeRecord(bool deleting) {
    // The code is read for both cases. A deletion needs nothing more, while a post also collects
    // the values: the common group fields first, then DEPT as an integer and NAME as text.
    const std::string code = Table1->FieldByName("CODE").AsString();
    if (deleting) return recorder_->NoteDelete(code);
    const pd::DataSet& t = *Table1;
    recorder_->NotePost(code, [&t](shared::FeedRecord& record) {
        AddGroupChangeValues(record, t);
        TUpdatesTablefields::AddChangedValue(record, "DEPT", "D", 'd', ColumnInteger(t, "DEPT"));
        TUpdatesTablefields::AddChangedValue(record, "NAME", "2", 's', ColumnText(t, "NAME"));
    });
}

// Completes what NoteChangeRecord prepared; the settings given to the recorder earlier, including
// the one from LoadFieldCaptions, apply to it.
void TFrmSUBDman::WriteChangeRecord() {
    recorder_->Write();
}

void TFrmSUBDman::DropChangeRecord() {
    recorder_->Drop();
}

} // namespace bo
