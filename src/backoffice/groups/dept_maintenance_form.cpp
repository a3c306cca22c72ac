// Department maintenance (see dept_maintenance_form.h).
#include "backoffice/groups/dept_maintenance_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

#include "backoffice/groups/master_change_recorder.h"
#include "backoffice/groups/picture_files.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/main_services.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace pf = picture_files;

namespace {

// Edits departments on a details page and an image page, and reports each change both to the
// registers and through the master change recorder. The constructor builds every control, chains
// its handlers to the table events and calls FormCreate; the overrides then bind optional columns
// only if the opened table has them. Saving runs in two steps: NoteChangeRecord collects the
// values, then WriteChangeRecord sends them or DropChangeRecord discards them. The helper
// functions before the class turn columns into flags and feed texts, and tolerate missing columns.
// This flag is shared by all instances.
bool called_from_menu = false;

// L_DEPMAN's texts.
enum DeptText : std::size_t {
    // The values are positions in the language record, so their order must follow that record.
    kTitle = 0,
    kCodeLabel = 1,
    kNameLabel,
    kTypeLabel,
    kStampLabel,
    kDiscountLabel,
    kTaxCodeLabel,
    kAutoTypeLabel,
    kAutoLabel,
    kAutoTypeTexts, // four: 9 to 12
    // Set by hand because the entry before it covers four positions: 9 + 4 = 13. Without the
    // number this would become 10 and the later labels would shift.
    kDiscableLabel = 13,
    kAccountLabel,
    kAgeLabel,
    kDetailsPage,
    kImagePage,
    kResizeButton,
    kImageLabel,
    kAccumSRLabel,
};

constexpr const char* kCOGSAccountLabel = "COGS Account#:";

// The object name makes the label findable in the widget tree, and the parent owns it.
QLabel* new_label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// Reads a yes/no column whatever its type, since tables may store the flag as a boolean, text or
// number. Text is trimmed and upper-cased first, so " y " counts as true, while text outside the
// four accepted forms, "TRUE" included, is false. Null is false for every type.
bool FlagValue(const pd::Field& field) {
    if (field.IsNull()) return false;
    switch (field.DataType()) {
    case pd::FieldType::Boolean:
        return field.AsBoolean();
    case pd::FieldType::String:
    case pd::FieldType::Memo: {
        const std::string text = platform::upper_text(platform::trim(field.AsString()));
        return text == "T" || text == "Y" || text == "1" || text == ".T.";
    }
    default:
        // Numeric columns: anything but zero is true, so 2 and -1 both count as set.
        return field.AsFloat() != 0;
    }
}

// The counterpart of FlagValue: what is written here reads back as the same flag for each type. A
// text column gets "F" for false and is not left empty.
void SetFlagValue(pd::Field& field, bool on) {
    switch (field.DataType()) {
    case pd::FieldType::Boolean:
        field.SetAsBoolean(on);
        break;
    case pd::FieldType::String:
    case pd::FieldType::Memo:
        field.SetAsString(on ? "T" : "F");
        break;
    default:
        field.SetAsInteger(on ? 1 : 0);
    }
}

// Rounds before the cast, because a product such as 0.29 * 100 falls just under 29 and a bare cast
// would give 28. In the default rounding mode exact halves go to the even number: 0.125 gives "12"
// and 0.375 gives "38".
std::string Hundredths(double value) {
    return std::to_string(static_cast<long long>(std::nearbyint(value * 100.0)));
}

// A missing column reads as "0", so callers can name columns that older or smaller tables lack.
std::string ColumnInteger(const pd::DataSet& table, const char* name) {
    const pd::Field* f = table.FindField(name);
    return f ? std::to_string(f->AsInteger()) : std::string("0");
}

// 7.5 becomes "750"; a missing column becomes "0".
std::string ColumnHundredths(const pd::DataSet& table, const char* name) {
    const pd::Field* f = table.FindField(name);
    return f ? Hundredths(f->AsFloat()) : std::string("0");
}

// Percentages and the multiplier go out as whole hundredths here, while DepartmentFeedRecord sends
// the same columns unscaled, so the two formats must not be mixed. The tags match those used there
// for the same columns.
void AddGroupChangeValues(shared::FeedRecord& record, const pd::DataSet& t) {
    TUpdatesTablefields::AddChangedValue(record, "TYPE", "1", 's', ColumnInteger(t, "TYPE"));
    TUpdatesTablefields::AddChangedValue(record, "TAXCODE", "3", 'd', ColumnInteger(t, "TAXCODE"));
    TUpdatesTablefields::AddChangedValue(record, "DISCOUNT_", "4", 'd', ColumnHundredths(t, "DISCOUNT_"));
    TUpdatesTablefields::AddChangedValue(record, "AUTOTYPE", "5", 'd', ColumnInteger(t, "AUTOTYPE"));
    TUpdatesTablefields::AddChangedValue(record, "AUTO_", "6", 'd', ColumnHundredths(t, "AUTO_"));
    TUpdatesTablefields::AddChangedValue(record, "STAMP", "7", 'd', ColumnInteger(t, "STAMP"));
    TUpdatesTablefields::AddChangedValue(record, "REGMULT", "8", 'd', ColumnHundredths(t, "REGMULT"));
}

// The test for the column comes first, so FlagValue is never called on a null pointer; missing and
// false both give "0".
std::string ColumnFlag(const pd::DataSet& table, const char* name) {
    const pd::Field* f = table.FindField(name);
    return f && FlagValue(*f) ? "1" : "0";
}

// A missing column and an empty one give the same result, an empty text.
std::string ColumnText(const pd::DataSet& table, const char* name) {
    const pd::Field* f = table.FindField(name);
    return f ? f->AsString() : std::string();
}

// A missing column is reported as not empty. ZeroWhereEmpty and RepairEmptyType depend on this:
// they go on to FieldByName only for a column that exists. Blanks alone count as empty.
bool ColumnEmpty(const pd::DataSet& table, const char* name) {
    const pd::Field* f = table.FindField(name);
    return f && (f->IsNull() || platform::trim(f->AsString()).empty());
}

// The caller must have the table in insert or edit state, since the fields are assigned directly.
// A column that already has a value is left alone.
void ZeroWhereEmpty(pd::DataSet& table, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (ColumnEmpty(table, name)) table.FieldByName(name).SetAsInteger(0);
}

// Builds the line for the registers from the current row. For a delete the key and one TYPE value
// of "X" are the whole record, and no other column is read.
shared::FeedRecord DepartmentFeedRecord(const pd::DataSet& table, const std::string& code, bool deleted) {
    shared::FeedRecord record(shared::kTaggedRecordCode, 21);
    record.add_key("CODE", platform::trim(code));
    if (deleted) {
        record.add_tagged("TYPE", "1", "X");
        return record;
    }
    // A column the table lacks is left out entirely, while one that is present but null still
    // sends a value; the receiver can thus tell the two apart.
    const auto add = [&](const char* name, const char* tag, auto&& text) {
        if (const pd::Field* f = table.FindField(name)) record.add_tagged(name, tag, text(*f));
    };
    // Rounds halves away from zero, so a stored 2.5 is sent as "3"; null is sent as "0".
    const auto integer = [](const pd::Field& f) {
        return f.IsNull() ? std::string("0") : std::to_string(static_cast<long long>(std::llround(f.AsFloat())));
    };
    const auto number = [](const pd::Field& f) {
        return f.IsNull() ? std::string("0") : platform::format_bo("%g", {f.AsFloat()});
    };
    // Only trailing blanks are removed; leading ones are part of the name.
    const auto text = [](const pd::Field& f) { return platform::trim_right(f.AsString()); };
    add("TYPE", "1", integer);
    add("NAME", "2", text);
    add("TAXCODE", "3", integer);
    add("DISCOUNT_", "4", number);
    add("AUTOTYPE", "5", integer);
    add("AUTO_", "6", number);
    add("STAMP", "7", integer);
    add("REGMULT", "8", number);
    return record;
}

// Gives an existing record without a type the value 0 and saves it at once, as its own edit and
// post. After that the column is no longer empty, so a repeat call for the same row changes
// nothing. The early return also covers a closed or empty table, where Edit would have no row to
// work on.
void RepairEmptyType(pd::DataSet& table) {
    if (!table.Active() || table.IsEmpty() || !ColumnEmpty(table, "TYPE")) return;
    table.Edit();
    table.FieldByName("TYPE").SetAsInteger(0);
    table.Post();
}

// Has to be set before the form is constructed, as the constructor passes the value on to
// FormCreate.
void TFrmDeptman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

bool TFrmDeptman::CalledFromMenu() {
    return called_from_menu;
}

// Builds all controls, including those for optional columns, because the later overrides only
// bind, show or enable them. The order at the end matters: tables first, then the event handlers,
// then FormCreate.
TFrmDeptman::TFrmDeptman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmDeptman", "Department Maintenance", parent) {
    auto* outer = new QVBoxLayout(FieldsPanel);
    PageControl1 = new QTabWidget(FieldsPanel);
    PageControl1->setObjectName("PageControl1");
    outer->addWidget(PageControl1);
    // The pages are created without a parent; addTab makes the tab widget their owner. Their order
    // fixes the page numbers 0 and 1 that are used for texts and visibility later.
    TabSheetDetails = new QWidget;
    TabSheetDetails->setObjectName("TabSheetDetails");
    TabSheetImage = new QWidget;
    TabSheetImage->setObjectName("TabSheetImage");
    PageControl1->addTab(TabSheetDetails, "Details");
    PageControl1->addTab(TabSheetImage, "Image");

    // The details page.
    QWidget* d = TabSheetDetails;
    auto* form = new QFormLayout(d);
    DBEdit1 = new pu::DBEdit(d, "DBEdit1");
    DBEdit2 = new pu::DBEdit(d, "DBEdit2");
    DBComboBox1 = new pu::DBComboBox(d, "DBComboBox1");
    DBComboBox3 = new pu::DBComboBox(d, "DBComboBox3");
    DBEdit5 = new pu::DBEdit(d, "DBEdit5");
    DBEdit6 = new pu::DBEdit(d, "DBEdit6");
    DBComboBox2 = new pu::DBComboBox(d, "DBComboBox2");
    DBEdit8 = new pu::DBEdit(d, "DBEdit8");
    DBComboBox4 = new pu::DBComboBox(d, "DBComboBox4");
    DBEdit_Age = new pu::DBEdit(d, "DBEdit_Age");
    DBEdit_Account = new pu::DBEdit(d, "DBEdit_Account");
    DBEdit_COGSAcct = new pu::DBEdit(d, "DBEdit_COGSAcct");
    DBComboBox5 = new pu::DBComboBox(d, "DBComboBox5");
    CheckBoxTransMinEligible = new QCheckBox("Transaction Minimum Eligible:", d);
    CheckBoxTransMinEligible->setObjectName("CheckBoxTransMinEligible");
    DBEdit_COGSPerc = new pu::DBEdit(d, "DBEdit_COGSPerc");
    // Five characters counts the point, so "12.25" and "100.0" both fit.
    DBEdit_COGSPerc->setMaxLength(5);
    dbedTargetGm = new pu::DBEdit(d, "dbedTargetGm");
    dbedTargetGm->setMaxLength(5);
    dbcmbxScale = new pu::DBComboBox(d, "dbcmbxScale");
    LabelCode = new_label(d, "LabelCode", "Department Code:");
    LabelName = new_label(d, "LabelName", "Department Name:");
    LabelType = new_label(d, "LabelType", "Department Type:");
    LabelStamp = new_label(d, "LabelStamp", "Food Stamp Eligible");
    LabelDiscount = new_label(d, "LabelDiscount", "Sale Discount %");
    LabelTaxCode = new_label(d, "LabelTaxCode", "Tax Code (1-10)");
    LabelAutoType = new_label(d, "LabelAutoType", "Auto Calculate");
    LabelAuto = new_label(d, "LabelAuto", "Auto Calculate %");
    LabelDiscable = new_label(d, "LabelDiscable", "Discountable");
    LabelAge = new_label(d, "LabelAge", "Minimum Age");
    LabelAccount = new_label(d, "LabelAccount", "Sales Account#:");
    LabelCOGSAcct = new_label(d, "LabelCOGSAcct", kCOGSAccountLabel);
    LabelAccumSR = new_label(d, "LabelAccumSR", "Smart Receipt Qty  Accumulation:");
    LabelCOGSPerc = new_label(d, "LabelCOGSPerc", "Open Department COGS %:");
    LabelTargetGm = new_label(d, "LabelTargetGm", "Target Gross Margin %:");
    LabelScale = new_label(d, "LabelScale", "Scale");
    for (auto [label, control] :
         std::initializer_list<std::pair<QLabel*, QWidget*>>{{LabelCode, DBEdit1},
                                                             {LabelName, DBEdit2},
                                                             {LabelType, DBComboBox1},
                                                             {LabelStamp, DBComboBox3},
                                                             {LabelDiscount, DBEdit5},
                                                             {LabelTaxCode, DBEdit6},
                                                             {LabelAutoType, DBComboBox2},
                                                             {LabelAuto, DBEdit8},
                                                             {LabelDiscable, DBComboBox4},
                                                             {LabelAge, DBEdit_Age},
                                                             {LabelAccount, DBEdit_Account},
                                                             {LabelCOGSAcct, DBEdit_COGSAcct},
                                                             {LabelAccumSR, DBComboBox5},
                                                             {LabelCOGSPerc, DBEdit_COGSPerc},
                                                             {LabelTargetGm, dbedTargetGm},
                                                             {LabelScale, dbcmbxScale}})
        form->addRow(label, control);
    form->addRow(CheckBoxTransMinEligible);

    // The image page.
    QWidget* p = TabSheetImage;
    auto* image_layout = new QVBoxLayout(p);
    auto* name_row = new QHBoxLayout;
    LabelImage = new_label(p, "LabelImage", "Image Filename:");
    DBEdit_ImageName = new pu::DBEdit(p, "DBEdit_ImageName");
    name_row->addWidget(LabelImage);
    name_row->addWidget(DBEdit_ImageName, 1);
    image_layout->addLayout(name_row);
    auto* pictures = new QHBoxLayout;
    PanelPicture = new pu::Panel(p, "PanelPicture");
    Image1 = new QLabel(PanelPicture);
    Image1->setObjectName("Image1");
    Image1->setAlignment(Qt::AlignCenter);
    // The panel already has a layout, so the label is added to that one; a widget can hold only
    // one layout.
    PanelPicture->layout()->addWidget(Image1);
    PanelThumbnail = new pu::Panel(p, "PanelThumbnail");
    // Two pixels more than the thumbnail in each direction, the same margin SetupOptionalFields
    // takes off the picture panel.
    PanelThumbnail->setFixedSize(pf::kThumbnailSize + 2, pf::kThumbnailSize + 2);
    Image2 = new QLabel(PanelThumbnail);
    Image2->setObjectName("Image2");
    Image2->setAlignment(Qt::AlignCenter);
    PanelThumbnail->layout()->addWidget(Image2);
    pictures->addWidget(PanelPicture);
    pictures->addWidget(PanelThumbnail);
    pictures->addStretch(1);
    image_layout->addLayout(pictures);
    auto* buttons = new QHBoxLayout;
    Button1 = new pu::Button(p, "Button1", "Resize");
    Button2 = new pu::Button(p, "Button2", "Delete");
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    image_layout->addLayout(buttons);
    image_layout->addStretch(1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Routes double-clicks and the Enter key on this control to eventFilter below.
    DBEdit_ImageName->installEventFilter(this);

    // The columns every department table has.
    for (auto [control, field] :
         std::initializer_list<std::pair<pu::DataControl*, const char*>>{{DBEdit1, "CODE"},
                                                                         {DBEdit2, "NAME"},
                                                                         {DBComboBox1, "TYPE"},
                                                                         {DBComboBox3, "STAMP"},
                                                                         {DBEdit5, "DISCOUNT_"},
                                                                         {DBEdit6, "TAXCODE"},
                                                                         {DBComboBox2, "AUTOTYPE"},
                                                                         {DBEdit8, "AUTO_"}}) {
        // Bound without a test, so these eight columns are taken as present; the others are looked
        // up first.
        control->SetDataSource(&DataSource1);
        control->SetDataField(field);
    }
    // The optional controls are registered as well, so the base class knows them whether or not
    // their columns turn up.
    for (QWidget* control : std::initializer_list<QWidget*>{
             DBEdit1, DBEdit2, DBComboBox1, DBComboBox3, DBEdit5, DBEdit6, DBComboBox2, DBEdit8, DBComboBox4,
             DBEdit_ImageName, DBEdit_Age, DBEdit_Account, DBEdit_COGSAcct, DBComboBox5,
             CheckBoxTransMinEligible, DBEdit_COGSPerc, dbedTargetGm, dbcmbxScale})
        AddEditControl(control);
    SetCodeControl(DBEdit1, "CODE");
    // Disabled and unbound until the table shows it has their columns.
    for (QWidget* control : std::initializer_list<QWidget*>{DBEdit_COGSPerc, dbedTargetGm, dbcmbxScale})
        control->setEnabled(false);

    auto make = [&env](const char* name, const char* index) {
        return MakeOrvantaTable(*env.setup, *env.clock, name, index);
    };
    // Two objects on the department file let look-ups search without moving the record being
    // edited; the third is the change table.
    AdoptTables(make("DEPT.DBF", "CODE"), make("DEPT.DBF", "CODE"), make("TERMHIST.DBF", "REC_ID"));
    // The pattern's own handlers run first.
    pd::DataSet::Event before_edit = Table1->BeforeEdit;
    // The earlier handler is copied into the lambda before it is replaced, so it still runs and
    // outlives this constructor. Assigning without the chain would silence the base class's own
    // handling of the event.
    Table1->BeforeEdit = [this, before_edit](pd::DataSet& set) {
        if (before_edit) before_edit(set);
        Table1BeforeEdit();
    };
    pd::DataSet::Event drop = Table1->AfterCancel;
    // Chained the same way, so the earlier cancel handling is complete before the check box is put
    // back.
    Table1->AfterCancel = [this, drop](pd::DataSet& set) {
        if (drop) drop(set);
        Table1AfterCancel();
    };
    // Not chained: this assignment replaces whatever handler was set for scrolling.
    Table1->AfterScroll = [this](pd::DataSet&) { Table1AfterScroll(); };

    // Last, since the overrides it leads to need the controls, tables and handlers in place.
    FormCreate(called_from_menu);
}

TFrmDeptman::~TFrmDeptman() {
    // Detaches the controls while the data source they refer to still exists.
    pu::unbind_data_controls(*this);
}

// updates_ has to exist before the recorder that is built on it. Both are used by
// SetupOptionalFields, so this must run earlier.
void TFrmDeptman::CreateFieldAccessors() {
    fields_ = std::make_unique<TDept_Tablefields>(Table1, TempTable);
    updates_ =
        std::make_unique<TUpdatesTablefields>(UpdatesTable, UpdatesTable, *env_.setup, *env_.clock, ui());
    recorder_ = std::make_unique<MasterChangeRecorder>(
        *updates_, *env_.setup, ui(), master_change::kDepartment, false,
        [this](std::string_view line) { WriteDiagnosticLog(line); });
}

// Four lists pair a stored value with the text shown. DBComboBox4 keeps no before no-to-yes order,
// because the DISCABLE handlers pick its items by position 0 and 1.
void TFrmDeptman::FillValueLists() {
    const auto& yes_no = env_.setup->Bool_Lang;
    FillValueList(*DBComboBox1, {{"0", "Real +"}, {"1", "Real -"}, {"2", "Hash +"}, {"3", "Hash -"}});
    FillValueList(*DBComboBox2, {{"0", "NONE"}, {"1", "LINE"}, {"2", "BEFORE TAXES"}, {"3", "AFTER TAXES"}});
    FillValueList(*DBComboBox3, {{"0", yes_no[0]}, {"1", yes_no[1]}});
    FillValueList(*DBComboBox4, {{"0", yes_no[0]}, {"1", yes_no[1]}});
    // Holds plain texts without stored values, because its column is translated by the handlers
    // set in SetupOptionalFields.
    DBComboBox5->Clear();
    DBComboBox5->AddItem("Yes");
    DBComboBox5->AddItem("No");
}

// Sets the folder that all picture methods work in, and starts the file dialog there.
void TFrmDeptman::BeforeLanguageTexts() {
    image_folder_ = pf::PrepareImageFolder(env_.setup->DataDir);
    last_folder_ = image_folder_;
}

std::unique_ptr<shared::TI_Standardlangtype> TFrmDeptman::OpenLanguageTexts() {
    return std::make_unique<TI_L_DEPMANlangtype>(*env_.setup, env_.setup->DataDir,
                                                 "L_DEPMAN." + env_.setup->Lang_Ext);
}

// The code label serves as the test for the whole set: if it is empty, no text from the file is
// used. The cast relies on OpenLanguageTexts creating this type.
bool TFrmDeptman::LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const {
    return texts.Valid() && !static_cast<const TI_L_DEPMANlangtype&>(texts).text(kCodeLabel).empty();
}

std::string TFrmDeptman::LanguageTitle(const shared::TI_Standardlangtype& texts) const {
    return static_cast<const TI_L_DEPMANlangtype&>(texts).text(kTitle);
}

// Apart from the four list texts, a text is applied only if it is not empty, so a gap in the
// language file leaves the built-in English one.
void TFrmDeptman::ApplyMemberTexts(const shared::TI_Standardlangtype& texts) {
    const auto& own = static_cast<const TI_L_DEPMANlangtype&>(texts);
    // List value i takes text 9 + i, so value "2" shows text 11.
    for (std::size_t i = 0; i < 4; ++i)
        SetValueListText(*DBComboBox2, std::to_string(i), own.text(kAutoTypeTexts + i));
    if (const std::string text = own.text(kDetailsPage); !text.empty())
        PageControl1->setTabText(0, QString::fromStdString(text));
    if (const std::string text = own.text(kImagePage); !text.empty())
        PageControl1->setTabText(1, QString::fromStdString(text));
    if (const std::string text = own.text(kResizeButton); !text.empty())
        Button1->setText(QString::fromStdString(text));
    if (const std::string text = texts.delete_(); !text.empty())
        Button2->setText(QString::fromStdString(text));
    // The search labels end with ";" in this window.
    if (const std::string text = texts.active_index(); !text.empty())
        Label9->setText(QString::fromStdString(text + ";"));
    if (const std::string text = texts.active_search(); !text.empty())
        Label10->setText(QString::fromStdString(text + ";"));
}

// A null field leaves the control with an empty field name, the unbound state that image_locked
// tests for.
void TFrmDeptman::bind(pd::Field* field, pu::DataControl& control) {
    control.SetDataSource(&DataSource1);
    control.SetDataField(field ? field->FieldName() : std::string());
}

// The label may be null, for a control that has no separate label.
void TFrmDeptman::show_optional(QWidget* control, QLabel* label, bool shown) {
    control->setVisible(shown);
    if (label) label->setVisible(shown);
}

// Runs with the table open, because FindField can tell only then which columns exist. The scale
// list is filled here and not in FillValueLists, as it is needed only if the column is there.
void TFrmDeptman::AfterTableOpened() {
    LoadTransMin();
    // COGSPERC, targetgm and scale: enabled and bound only when the table has them.
    for (auto [control, name] : std::initializer_list<std::pair<pu::DBEdit*, const char*>>{
             {DBEdit_COGSPerc, "COGSPERC"}, {dbedTargetGm, "targetgm"}})
        if (pd::Field* field = Table1->FindField(name)) {
            control->setEnabled(true);
            bind(field, *control);
        }
    if (pd::Field* scale = Table1->FindField("scale")) {
        FillValueList(*dbcmbxScale, {{"0", env_.setup->Bool_Lang[0]}, {"1", env_.setup->Bool_Lang[1]}});
        dbcmbxScale->setEnabled(true);
        bind(scale, *dbcmbxScale);
    }
}

// Fits the form to the columns of the opened table: each optional column is looked up once, its
// control shown or hidden, and bound only if found. It also passes the store settings to the
// recorder and the update writer, so CreateFieldAccessors must have run.
void TFrmDeptman::SetupOptionalFields() {
    shared::SetupContext& setup = *env_.setup;
    const shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
    // Kept for Table1AfterInsert, which gives it to each new department.
    default_discountable_ = store.readdefault_dept_discountable();
    recorder_->SetStoreSetting(store.readupdateho_dept());
    // The registers' department lines go to every terminal's item feed.
    updates_->SetUpdateFileExt("PLU");
    updates_->SetDirectories(StoreTerminalDirectories(store));

    // DISCABLE: "1" (the yes text) for true, "0" for false.
    pd::Field* discable = Table1->FindField("DISCABLE");
    // Remembered so that Table1AfterInsert can use FieldByName without looking the column up
    // again.
    has_discable_ = discable != nullptr;
    show_optional(DBComboBox4, LabelDiscable, has_discable_);
    if (discable) {
        // Translates the stored flag to the item text on display, so the column may be boolean,
        // text or numeric without the control knowing.
        discable->OnGetText = [this](pd::Field& field, std::string& text, bool) {
            text = DBComboBox4->Items(FlagValue(field) ? 1 : 0);
        };
        // Only the exact text of item 1 sets the flag; any other text, an empty one included,
        // clears it.
        discable->OnSetText = [this](pd::Field& field, std::string_view text) {
            SetFlagValue(field, text == DBComboBox4->Items(1));
        };
        bind(discable, *DBComboBox4);
    }
    // DISCOUNT_ and AUTO_: empty for 0, else rounded to 5 decimals.
    for (const char* name : {"DISCOUNT_", "AUTO_"})
        if (pd::Field* field = Table1->FindField(name))
            field->OnGetText = [](pd::Field& f, std::string& text, bool) {
                // Leaves before assigning a text, so neither null nor zero is formatted as a
                // number.
                if (f.IsNull() || f.AsFloat() == 0) return;
                text = platform::format_bo("%g", {RoundToDecimals(5, f.AsFloat())});
            };
    // IMAGE: the image page.
    pd::Field* image = Table1->FindField("IMAGE");
    // Hides the whole page, not just its controls, when there is no column to hold a picture name.
    PageControl1->setTabVisible(1, image != nullptr);
    if (image) {
        bind(image, *DBEdit_ImageName);
        // Redraws the pictures whenever the column changes, whether by typing, the file dialog or
        // the Delete button.
        image->OnChange = [this](pd::Field&) { Table1ImageChange(); };
        // Replaces plain storing: an entered path first goes through the image folder, and only
        // the resulting name reaches the column.
        image->OnSetText = [this](pd::Field& field, std::string_view text) {
            Table1ImageSetText(field, text);
        };
    }
    pd::Field* age = Table1->FindField("MIN_AGE");
    show_optional(DBEdit_Age, LabelAge, age != nullptr);
    if (age) bind(age, *DBEdit_Age);
    // services may be null, in which case the ordinary column name is used.
    const bool dunmere = env_.services && env_.services->isClientDunmere();
    // The account number sits in one of two columns depending on the client; both are edited in
    // the same control.
    pd::Field* account = Table1->FindField(dunmere ? "account_" : "ACCOUNT");
    show_optional(DBEdit_Account, LabelAccount, account != nullptr);
    if (account) bind(account, *DBEdit_Account);
    pd::Field* cogs = Table1->FindField("COGSACCT");
    show_optional(DBEdit_COGSAcct, LabelCOGSAcct, cogs != nullptr);
    if (cogs) bind(cogs, *DBEdit_COGSAcct);
    // ACCUM_SR: the list "Yes", "No"; true shows item 1.
    pd::Field* accum = Table1->FindField("ACCUM_SR");
    show_optional(DBComboBox5, LabelAccumSR, accum != nullptr);
    if (accum) {
        accum->OnGetText = [this](pd::Field& field, std::string& text, bool) {
            text = DBComboBox5->Items(FlagValue(field) ? 1 : 0);
        };
        accum->OnSetText = [this](pd::Field& field, std::string_view text) {
            SetFlagValue(field, text == DBComboBox5->Items(1));
        };
        bind(accum, *DBComboBox5);
    }
    // This box is never bound to its column. LoadTransMin fills it and StoreTransMin writes it
    // back, so a new path that saves or reloads a record must call them too.
    CheckBoxTransMinEligible->setVisible(Table1->FindField("TRANSMIN") != nullptr);

    // The column labels of the language texts.
    TI_L_DEPMANlangtype texts(setup, setup.DataDir, "L_DEPMAN." + setup.Lang_Ext);
    if (LanguageTextsUsable(texts)) {
        for (auto [control, label, n] : std::initializer_list<std::tuple<QWidget*, QLabel*, std::size_t>>{
                 {DBEdit1, LabelCode, kCodeLabel},
                 {DBEdit2, LabelName, kNameLabel},
                 {DBComboBox1, LabelType, kTypeLabel},
                 {DBComboBox3, LabelStamp, kStampLabel},
                 {DBEdit5, LabelDiscount, kDiscountLabel},
                 {DBEdit6, LabelTaxCode, kTaxCodeLabel},
                 {DBComboBox2, LabelAutoType, kAutoTypeLabel},
                 {DBEdit8, LabelAuto, kAutoLabel},
                 {DBComboBox4, LabelDiscable, kDiscableLabel},
                 {DBEdit_ImageName, LabelImage, kImageLabel}})
            SetupDBControlField(control, label, texts.text(n));
        // These three captions are set only if the column was found above.
        if (age) SetupDBControlField(DBEdit_Age, LabelAge, texts.text(kAgeLabel));
        if (account) SetupDBControlField(DBEdit_Account, LabelAccount, texts.text(kAccountLabel));
        if (accum) SetupDBControlField(DBComboBox5, LabelAccumSR, texts.text(kAccumSRLabel));
    }
    if (cogs) LabelCOGSAcct->setText(kCOGSAccountLabel);

    // The picture panel.
    const pf::PanelSize size = pf::PicturePanelSize(setup);
    // The room left for the picture inside the panel: a panel 202 wide gives a picture width of
    // 200. Button1Click resizes to these two values.
    picture_width_ = size.width - 2;
    picture_height_ = size.height - 2;
    PanelPicture->setFixedSize(size.width, size.height);
    // A later file dialog starts in the image folder again, not in the folder last visited.
    last_folder_ = image_folder_;
}

// Two orders are offered; the one on NAME is listed as "Description".
std::vector<MaintenanceIndexEntry> TFrmDeptman::IndexEntries() const {
    return {{"CODE", "CODE", "CODE"}, {"NAME", "Description", "NAME"}};
}

// Starts on the details page whichever page was current before.
void TFrmDeptman::FormCreated() {
    PageControl1->setCurrentIndex(0);
}

// The base check runs first, so the zeros are filled in only once it has returned. Only a new
// record is treated here; an existing one gets its empty type from RepairEmptyType.
void TFrmDeptman::CheckRecord() {
    MaintenanceForm::CheckRecord();
    if (Inserting()) ZeroWhereEmpty(*Table1, {"TYPE", "AUTOTYPE", "STAMP"});
}

// The repair comes first because it posts the row; the picture is then drawn from the settled
// record. A table without IMAGE skips the drawing.
void TFrmDeptman::RecordShown() {
    RepairEmptyType(*Table1);
    if (Table1->FindField("IMAGE")) ShowImage();
}

// Writes the store's default through SetFlagValue so that it suits the column's type, then puts
// the cursor in the code field.
void TFrmDeptman::Table1AfterInsert() {
    if (has_discable_) SetFlagValue(Table1->FieldByName("DISCABLE"), default_discountable_);
    DBEdit1->setFocus();
}

// Remembers the tick as it was before editing. The box is unbound, so cancelling the edit in the
// table cannot restore it.
void TFrmDeptman::Table1BeforeEdit() {
    transmin_at_edit_ = CheckBoxTransMinEligible->isChecked();
}

// Puts the box back to the state saved in Table1BeforeEdit, matching the column values the table
// has just restored.
void TFrmDeptman::Table1AfterCancel() {
    CheckBoxTransMinEligible->setChecked(transmin_at_edit_);
}

// Keeps the unbound box in step with the current row.
void TFrmDeptman::Table1AfterScroll() {
    LoadTransMin();
}

// Copies the column into the box. A closed table or a missing column leaves the box as it is.
void TFrmDeptman::LoadTransMin() {
    pd::Field* field = Table1 && Table1->Active() ? Table1->FindField("TRANSMIN") : nullptr;
    if (!field) return;
    // Cleared first, so a null column shows as not ticked and the previous row's tick does not
    // linger.
    CheckBoxTransMinEligible->setChecked(false);
    if (!field->IsNull()) CheckBoxTransMinEligible->setChecked(FlagValue(*field));
}

// Copies the box into the column and must run while the record is still being edited. A failed
// assignment is swallowed, so the rest of the record can still be saved.
void TFrmDeptman::StoreTransMin() {
    if (pd::Field* field = Table1->FindField("TRANSMIN")) {
        try {
            SetFlagValue(*field, CheckBoxTransMinEligible->isChecked());
        } catch (const std::exception&) {
            // A column that takes no flag is left as it is.
        }
    }
}

// Collects everything to be sent while the row is still current. The order matters: a line left
// from an earlier attempt is dropped first, and the box is stored in its column before any value
// is read, so both records carry the new TRANSMIN state or column set.
void TFrmDeptman::NoteChangeRecord(bool deleting) {
    const std::string code = Table1->FieldByName("CODE").AsString();
    register_line_.reset();
    if (!deleting) StoreTransMin();
    const pd::DataSet& t = *Table1;
    // A line for the registers is prepared only outside head-office mode and only for a code that
    // is not blank.
    if (!env_.setup->SysHeadOffice && !platform::trim(code).empty()) {
        auto line = std::make_unique<shared::FeedRecord>(DepartmentFeedRecord(t, code, deleting));
        // A name the feed cannot hold is refused before the record is written.
        (void)shared::encode_feed_lines(*line);
        // Kept only after the trial encoding has passed, so a line that cannot be encoded never
        // waits here to be written.
        register_line_ = std::move(line);
    }
    // A delete is noted by its code alone; the values below are for saved records.
    if (deleting) return recorder_->NoteDelete(code);
    // The shared group values come first and the department's own columns after them, so the tags
    // are not in ascending order. Columns the table lacks are passed as "0" or as an empty text.
    recorder_->NotePost(code, [&t](shared::FeedRecord& record) {
        AddGroupChangeValues(record, t);
        TUpdatesTablefields::AddChangedValue(record, "DISCABLE", "9", 'd', ColumnFlag(t, "DISCABLE"));
        TUpdatesTablefields::AddChangedValue(record, "IMAGE", "A", 's', ColumnText(t, "IMAGE"));
        TUpdatesTablefields::AddChangedValue(record, "NAME", "2", 's', ColumnText(t, "NAME"));
        TUpdatesTablefields::AddChangedValue(record, "TRANSMIN", "B", 'd', ColumnFlag(t, "TRANSMIN"));
    });
}

// Moving the line out empties the member before anything is written, so a second call cannot send
// the same line again. With no line prepared, the register step is skipped and only the recorder
// writes.
void TFrmDeptman::WriteChangeRecord() {
    if (const std::unique_ptr<shared::FeedRecord> line = std::move(register_line_))
        WriteForRegisters("The department was saved but its change", [&] { updates_->WriteUpdateLine(*line); });
    recorder_->Write();
}

// Discards both pending parts, the recorder's note and the register line, so neither can go out
// with a later record.
void TFrmDeptman::DropChangeRecord() {
    recorder_->Drop();
    register_line_.reset();
}

// --- Pictures ---

void TFrmDeptman::Table1ImageSetText(pd::Field& field, std::string_view text) {
    // Cleared first, so the column ends up empty when no name comes back for the entered text.
    field.Clear();
    const std::string name = pf::TakePictureIntoFolder(platform::trim(text), image_folder_);
    // Stores the name directly; SetText would go through the handler that leads here.
    if (!name.empty()) field.SetAsString(name);
}

void TFrmDeptman::Table1ImageChange() {
    ShowImage();
}

// Draws the picture and its thumbnail from the current column value. It does nothing while the
// table is closed or lacks IMAGE, so it can be called at any stage.
void TFrmDeptman::ShowImage() {
    pd::Field* image = Table1 && Table1->Active() ? Table1->FindField("IMAGE") : nullptr;
    if (!image) return;
    const std::string value = platform::trim(image->AsString());
    // Both labels are cleared, or the previous department's picture would remain on view.
    if (value.empty()) {
        pf::ClearPicture(*Image1);
        pf::ClearPicture(*Image2);
        return;
    }
    const std::string picture = pf::ShownPicturePath(value, image_folder_);
    // Derived from the path of the picture, so the thumbnail belongs to the file actually shown.
    const std::string thumbnail = pf::ThumbnailNameOf(picture);
    // A missing thumbnail is made only inside the image folder.
    if (pf::ShowPictureFile(*Image1, picture) && !platform::fs::file_exists(thumbnail) &&
        pf::IsBareImageName(value))
        pf::MakeThumbnail(picture, thumbnail);
    // Comes after the step that may create the thumbnail, so a new one appears at once.
    pf::ShowPictureFile(*Image2, thumbnail);
}

// Guards the dialog and both buttons. An empty field name means the table has no IMAGE column, and
// those actions would otherwise use FieldByName on it.
bool TFrmDeptman::image_locked() const {
    return DBEdit_ImageName->ReadOnly() || DBEdit_ImageName->DataField().empty();
}

void TFrmDeptman::refuse_name(const std::string& name) {
    ui().show_message(pf::NotInImageFolderText(name));
}

// Lets the user pick a file and hands its full path to the column, whose OnSetText handler takes
// it into the image folder. Cancelling changes nothing, not even the remembered folder.
void TFrmDeptman::DBEdit_ImageNameDblClick() {
    if (image_locked()) return;
    pu::FileDialogRequest request;
    request.title = "Select Image File";
    request.filter = "*.bmp,*.jpg|*.bmp;*.jpg|All Files|*.bmp";
    request.initial_dir = last_folder_;
    const std::optional<std::string> chosen = ui().file_dialog(request);
    if (!chosen) return;
    last_folder_ = platform::fs::ExtractFilePath(*chosen);
    // The record must be in edit state before a field is set; one already being edited or inserted
    // is left in its state.
    if (Browsing()) Table1->Edit();
    Table1->FieldByName("IMAGE").SetText(*chosen);
}

// Deletes the picture files first and empties the column second. If the name is refused, the
// method stops with a message and the record keeps its value; an empty name skips the file step.
void TFrmDeptman::Button2Click() {
    if (image_locked()) return;
    const std::string name = platform::trim(Table1->FieldByName("IMAGE").AsString());
    if (!name.empty() && !pf::DeletePictureFiles(name, image_folder_)) return refuse_name(name);
    if (Browsing()) Table1->Edit();
    Table1->FieldByName("IMAGE").Clear();
}

void TFrmDeptman::Button1Click() {
    // A picture must be on display, so there is something to resize.
    if (image_locked() || Image1->pixmap().isNull()) return;
    const std::string name = platform::trim(Table1->FieldByName("IMAGE").AsString());
    // Only a plain file name is accepted, as the resize works on a file inside the image folder; a
    // value with a path gets the message instead.
    if (!pf::IsBareImageName(name)) return refuse_name(name);
    // Errors are silent: the picture is shown as it then is.
    pf::ResizePictureFile(name, image_folder_, picture_width_, picture_height_);
    // Called directly because the file changed but the column did not, so its OnChange handler
    // does not run.
    ShowImage();
}

// Handles events of the image name control and passes those of any other object to the base class.
// Returning true stops an event here; false lets the control handle it as usual.
bool TFrmDeptman::eventFilter(QObject* watched, QEvent* event) {
    if (watched != DBEdit_ImageName) return MaintenanceForm::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick) {
        DBEdit_ImageNameDblClick();
        return true;
    }
    // Everything but key presses goes on to the control untouched, and so does every key but
    // Enter.
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (pu::vk_of(*key) != pu::vk::Return) return false;
    const pu::ShiftState shift = pu::shift_of(*key);
    // Alt+Enter chooses a file; Enter hands the typed name to the column. The Enter
    // character itself is swallowed.
    if (shift == pu::shift::Alt) {
        DBEdit_ImageNameDblClick();
    } else if (shift == pu::shift::None) {
        // The column's handler may throw while it takes in the file. The error is reported here
        // because an exception must not travel out through Qt's event loop.
        try {
            DBEdit_ImageName->UpdateRecord();
        } catch (const std::exception& error) {
            pu::report_error(error);
        }
    }
    // Reached for Enter with any modifiers, so Shift+Enter is swallowed as well, without any
    // action.
    return true;
}

} // namespace bo
