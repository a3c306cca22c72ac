// Category maintenance (see category_maintenance_form.h).
#include "backoffice/groups/category_maintenance_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

#include <tuple>

#include "backoffice/groups/dept_maintenance_form.h"
#include "backoffice/groups/master_change_recorder.h"
#include "backoffice/language/lang_records.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Edits the category table through data-bound controls and leaves a change record for each saved
// or deleted category. The constructor builds the controls and tables, and FormCreate then drives
// the overrides, which create the accessors, load the language texts and bind the colour lists if
// the table has both columns. LoadFieldCaptions needs recorder_, so CreateFieldAccessors has to
// run before it. A change is noted first, then either written or dropped through the same
// recorder. This flag is shared by all instances and read in the constructor.
bool called_from_menu = false;

// L_CATMAN's texts.
enum CategoryText : std::size_t { kTitle = 0, kCodeLabel, kNameLabel };

constexpr const char* kFcColourField = "KdsColorFc";
constexpr const char* kBgColourField = "KdsColorBg";

// The parent owns the label, and the object name makes it findable in the widget tree.
QLabel* new_label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A colour list: a stored colour is read back without the blanks some items end in (a table
// text comes back without trailing blanks), so it is matched with them ignored.
class KdsColourComboBox : public pu::DBComboBox {
public:
    using DBComboBox::DBComboBox;

protected:
    // The base class tries its own match first; the loop is only a second attempt. A column
    // holding "Blue" finds no exact item among the text colours, but "Blue " trimmed on the right
    // equals it, so that item is selected.
    void show_value(pd::Field* field) override {
        DBComboBox::show_value(field);
        // Nothing is left to do without a field, or when the base class has already selected an
        // item.
        if (!field || currentIndex() >= 0) return;
        const std::string stored = platform::trim_right(field->AsString());
        if (stored.empty()) return;
        // The first match wins. If no item matches, the selection stays as the base class left it.
        for (int i = 0; i < count(); ++i)
            if (platform::trim_right(Items(i)) == stored) return setCurrentIndex(i);
    }
};

} // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. Renaming an item leaves records that hold the old text without a match; only trailing
// blanks are forgiven.
const std::vector<std::string>& CategoryTextColours() {
    static const std::vector<std::string> colours{"Blue ",   "Green ",      "Red ", "Black",      "Purple",
                                                  "Brown",   "Aqua ",       "Grey", "Light Blue", "Pink",
                                                  "Magenta", "Light_Green", "Cyan", "Yellow",     "White"};
    return colours;
}

// Kept apart from the text colours because the spellings differ: this list has "Light Green" where
// the other has "Light_Green", and the trailing blanks fall on other items.
const std::vector<std::string>& CategoryBackgroundColours() {
    static const std::vector<std::string> colours{"Blue",    "Green",       "Red  ", "Black",      "Purple",
                                                  "Brown",   "Aqua",        "Grey",  "Light Blue", "Pink",
                                                  "Magenta", "Light Green", "Cyan",  "Yellow ",    "White"};
    return colours;
}

void TFrmCateman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

TFrmCateman::TFrmCateman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmCateman", "Category Maintenance", parent) {
    QWidget* d = FieldsPanel;
    auto* form = new QFormLayout(d);
    DBEdit1 = new pu::DBEdit(d, "DBEdit1");
    DBEdit2 = new pu::DBEdit(d, "DBEdit2");
    LabelCode = new_label(d, "LabelCode", "Category Code:");
    LabelName = new_label(d, "LabelName", "Category Name:");
    // Both columns are bound at once and without a test, unlike the colour columns, which wait for
    // AfterTableOpened.
    for (auto [label, control, field] : std::initializer_list<std::tuple<QLabel*, pu::DBEdit*, const char*>>{
             {LabelCode, DBEdit1, "CODE"}, {LabelName, DBEdit2, "DESC"}}) {
        form->addRow(label, control);
        control->SetDataSource(&DataSource1);
        control->SetDataField(field);
        AddEditControl(control);
    }
    SetCodeControl(DBEdit1, "CODE");

    // The colour lists: never locked, bound only when the table has both columns.
    GroupBoxColours = new QGroupBox(d);
    GroupBoxColours->setObjectName("GroupBoxColours");
    auto* colours = new QFormLayout(GroupBoxColours);
    // The subclass is needed here: a plain DBComboBox would lack the second, blank-tolerant match.
    dbcbxFcColor = new KdsColourComboBox(GroupBoxColours, "dbcbxFcColor");
    dbcbxBgColor = new KdsColourComboBox(GroupBoxColours, "dbcbxBgColor");
    LabelFcColor = new_label(GroupBoxColours, "LabelFcColor", "Text Colour:");
    LabelBgColor = new_label(GroupBoxColours, "LabelBgColor", "Background Colour:");
    for (const std::string& colour : CategoryTextColours())
        dbcbxFcColor->AddItem(colour);
    for (const std::string& colour : CategoryBackgroundColours())
        dbcbxBgColor->AddItem(colour);
    colours->addRow(LabelFcColor, dbcbxFcColor);
    colours->addRow(LabelBgColor, dbcbxBgColor);
    form->addRow(GroupBoxColours);
    // Hidden until AfterTableOpened has looked at the columns.
    GroupBoxColours->hide();

    auto make = [&env](const char* name, const char* index) {
        return MakeOrvantaTable(*env.setup, *env.clock, name, index);
    };
    // The category file is opened as two table objects, one to edit and one for look-ups, so a
    // search does not move the edited record.
    AdoptTables(make("CATEGORY.DBF", "CODE"), make("CATEGORY.DBF", "CODE"), make("TERMHIST.DBF", "REC_ID"));

    // Has to come last: the overrides it leads to use the controls and tables set up above.
    FormCreate(called_from_menu);
}

TFrmCateman::~TFrmCateman() {
    // Detaches the controls while the data source and tables they refer to still exist.
    pu::unbind_data_controls(*this);
}

// The order matters: the recorder is built on *updates_, so updates_ must exist first. It is also
// declared earlier in the class, and so is destroyed after the recorder.
void TFrmCateman::CreateFieldAccessors() {
    fields_ = std::make_unique<TCategory_TableFields>(Table1, TempTable);
    updates_ =
        std::make_unique<TUpdatesTablefields>(UpdatesTable, UpdatesTable, *env_.setup, *env_.clock, ui());
    recorder_ =
        std::make_unique<MasterChangeRecorder>(*updates_, *env_.setup, ui(), master_change::kCategory, false,
                                               [this](std::string_view line) { WriteDiagnosticLog(line); });
}

std::unique_ptr<shared::TI_Standardlangtype> TFrmCateman::OpenLanguageTexts() {
    return std::make_unique<TI_CATMANlangtype>(*env_.setup, env_.setup->DataDir,
                                               "L_CATMAN." + env_.setup->Lang_Ext);
}

// An empty code label marks the whole set as unusable, even if the file itself is valid. The cast
// relies on OpenLanguageTexts creating exactly this type.
bool TFrmCateman::LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const {
    return texts.Valid() && !static_cast<const TI_CATMANlangtype&>(texts).text(kCodeLabel).empty();
}

std::string TFrmCateman::LanguageTitle(const shared::TI_Standardlangtype& texts) const {
    return static_cast<const TI_CATMANlangtype&>(texts).text(kTitle);
}

void TFrmCateman::ApplyMemberTexts(const shared::TI_Standardlangtype&) {
    // The header names the program; the close button takes the system INI's close word.
    const shared::SetupContext& setup = *env_.setup;
    // An empty name in the settings falls back to the built-in default.
    LabelHdrName->setText(
        QString::fromStdString(setup.SysProgramName.empty() ? kDefaultProgramName : setup.SysProgramName));
    if (!setup.Message_Lang[2].empty()) BitBtn1->setText(QString::fromStdString(setup.Message_Lang[2]));
}

// Both columns are required; a table with only one of them counts as having none. It returns false
// before the table is open.
bool TFrmCateman::HasKdsColours() const {
    return Table1 && Table1->Active() && Table1->FindField(kFcColourField) &&
           Table1->FindField(kBgColourField);
}

void TFrmCateman::AfterTableOpened() {
    const bool shown = HasKdsColours();
    GroupBoxColours->setVisible(shown);
    // Without the columns the lists stay unbound, so they never refer to a missing field.
    if (!shown) return;
    dbcbxFcColor->SetDataSource(&DataSource1);
    dbcbxFcColor->SetDataField(kFcColourField);
    dbcbxBgColor->SetDataSource(&DataSource1);
    dbcbxBgColor->SetDataField(kBgColourField);
}

// Reads the store's head-office setting for the recorder first, then the captions, so unusable
// language texts do not keep the setting from being passed on.
void TFrmCateman::LoadFieldCaptions() {
    shared::SetupContext& setup = *env_.setup;
    const shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
    recorder_->SetStoreSetting(store.readupdateho_category());
    TI_CATMANlangtype texts(setup, setup.DataDir, "L_CATMAN." + setup.Lang_Ext);
    // Leaving here keeps the English captions given in the constructor.
    if (!LanguageTextsUsable(texts)) return;
    SetupDBControlField(DBEdit1, LabelCode, texts.text(kCodeLabel));
    SetupDBControlField(DBEdit2, LabelName, texts.text(kNameLabel));
}

std::vector<MaintenanceIndexEntry> TFrmCateman::IndexEntries() const {
    return {{"CODE", "CODE", "CODE"}};
}

void TFrmCateman::Table1AfterInsert() {
    DBEdit1->setFocus();
}

// Runs while the record can still be read and only notes the change; WriteChangeRecord or
// DropChangeRecord settles it afterwards. For a delete the code is enough, so the name is not
// read.
void TFrmCateman::NoteChangeRecord(bool deleting) {
    const std::string code = Table1->FieldByName("CODE").AsString();
    if (deleting) return recorder_->NoteDelete(code);
    const std::string name = ColumnText(*Table1, "DESC");
    // The name is always written, so an empty one still leaves its separator.
    recorder_->NotePost(code, [&name](shared::FeedRecord& record) { record.add("DESC", name); });
}

// Sends what NoteChangeRecord noted.
void TFrmCateman::WriteChangeRecord() {
    recorder_->Write();
}

// Discards the noted change, so it cannot be written later for a record that was not saved.
void TFrmCateman::DropChangeRecord() {
    recorder_->Drop();
}

} // namespace bo
