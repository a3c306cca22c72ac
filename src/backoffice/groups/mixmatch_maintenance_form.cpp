// Mix-and-match maintenance (see mixmatch_maintenance_form.h).
#include "backoffice/groups/mixmatch_maintenance_form.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "backoffice/groups/group_member_list.h"
#include "backoffice/groups/mixmatch_pricing.h"
#include "backoffice/groups/pricing_steps_grid.h"
#include "backoffice/language/lang_records.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/text_dataset.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Shared by all windows of this type and read once per window, at the end of the constructor.
// Nothing here resets it, so the value last set also holds for windows opened later.
bool mix_called_from_menu = false;

QLabel* mix_label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// 12.5 becomes "12.50". The buffer takes 63 characters and snprintf cuts off a longer number
// instead of writing past the end.
std::string mix_two_decimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Levels count from 0 with two digits, so level 3 gives "STEP_RAT03". The grid shows level n in
// row n + 1 because row 0 holds the headings.
std::string mix_rate_field(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "STEP_RAT%02d", level);
    return name;
}

// The cell of a field: two decimals, empty for an empty or unreadable value.
std::string mix_cell(pd::DataSet& record, const std::string& name) {
    // FindField gives null for a missing field where FieldByName would raise, so a table lacking
    // the rate column of some level shows a blank cell there.
    pd::Field* field = record.FindField(name);
    if (!field || field->IsNull()) return {};
    try {
        return mix_two_decimals(field->AsFloat());
    } catch (const std::exception&) {
        return {};
    }
}

// The fields every group table must have to be shown.
constexpr const char* kMixRequiredFields[] = {"CODE",  "DESC", "TYPE",      "METHOD", "BASE_QTY", "BASE_PRICE",
                                              "UNIT_PRICE", "PRICE", "COST", "STARTDATE", "ENDDATE"};

} // namespace

// The position of a text is the value kept in TYPE, so 2 stands for "Global Stepwise Pricing".
// Reordering the entries would give groups already on file another type.
const std::vector<std::string>& MixMatchTypeTexts() {
    static const std::vector<std::string> texts{"Split Pricing", "Tiered Stepwise Pricing", "Global Stepwise Pricing"};
    return texts;
}

// As with the types, the position is the stored value, here that of METHOD: 0 is "Method-1" and 1
// is "Method-2".
const std::vector<std::string>& MixMatchMethodTexts() {
    static const std::vector<std::string> texts{"Method-1", "Method-2"};
    return texts;
}

// The position is written to CALC_TYPE by CheckRecord and handed to MixCalculatedPrice as the
// method, so this order has to agree with the pricing code as well as with the stored records.
const std::vector<std::string>& MixMatchCalcTexts() {
    static const std::vector<std::string> texts{"N/A", "% Markdown From Price", "% Markup From Cost",
                                                "Gross Margin %"};
    return texts;
}

// Has to run before the window is constructed, because the constructor passes the flag to
// FormCreate; a later call has no effect on a window already open.
void TFrmMixnman::SetCalledFromMenu(bool on) {
    mix_called_from_menu = on;
}

// Builds the controls first, then the tables, then the signal connections, and calls FormCreate
// last. Whatever FormCreate triggers may touch any control, the steps grid or the member list, so
// all of them must exist by then.
TFrmMixnman::TFrmMixnman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmMixnman", "Mix & Match Maintenance", parent) {
    QWidget* d = FieldsPanel;
    auto* columns = new QHBoxLayout(d);

    // Left: the group's own values and the split pricing.
    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    auto* head = new QFormLayout;
    left->addLayout(head);
    LabelCode = mix_label(d, "LabelCode", "Code:");
    DBEdit1 = AddFieldEdit(d, "DBEdit1", "CODE");
    SetCodeControl(DBEdit1, "CODE");
    head->addRow(LabelCode, DBEdit1);
    LabelDesc = mix_label(d, "LabelDesc", "Description:");
    // Gets no field name here, unlike the code box; SetupOptionalFields binds it once the table is
    // open and DESC is known to exist.
    DBEdit2 = new pu::DBEdit(d, "DBEdit2");
    DBEdit2->SetDataSource(&DataSource1);
    AddEditControl(DBEdit2);
    head->addRow(LabelDesc, DBEdit2);
    LabelType = mix_label(d, "LabelType", "Type:");
    DBComboBoxType = new pu::DBComboBox(d, "DBComboBoxType");
    head->addRow(LabelType, DBComboBoxType);
    LabelPrice = mix_label(d, "LabelPrice", "Price:");
    DBEditPrice = new pu::DBEdit(d, "DBEditPrice");
    DBEditPrice->SetDataSource(&DataSource1);
    AddEditControl(DBEditPrice);
    head->addRow(LabelPrice, DBEditPrice);
    LabelCost = mix_label(d, "LabelCost", "Cost:");
    DBEditCost = new pu::DBEdit(d, "DBEditCost");
    DBEditCost->SetDataSource(&DataSource1);
    AddEditControl(DBEditCost);
    head->addRow(LabelCost, DBEditCost);
    LabelStart = mix_label(d, "LabelStart", "Start Date:");
    DateTimePicker1 = new QDateEdit(d);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    head->addRow(LabelStart, DateTimePicker1);
    LabelEnd = mix_label(d, "LabelEnd", "End Date:");
    DateTimePicker2 = new QDateEdit(d);
    DateTimePicker2->setObjectName("DateTimePicker2");
    DateTimePicker2->setCalendarPopup(true);
    head->addRow(LabelEnd, DateTimePicker2);
    AddEditControl(DateTimePicker1);
    AddEditControl(DateTimePicker2);

    GroupBoxSplit = new QGroupBox("Split Pricing", d);
    GroupBoxSplit->setObjectName("GroupBoxSplit");
    {
        auto* f = new QFormLayout(GroupBoxSplit);
        LabelBaseQty = mix_label(GroupBoxSplit, "LabelBaseQty", "Base Quantity:");
        DBEditBaseQty = AddFieldEdit(GroupBoxSplit, "DBEditBaseQty", "BASE_QTY");
        LabelBasePrice = mix_label(GroupBoxSplit, "LabelBasePrice", "Base Price:");
        DBEditBasePrice = AddFieldEdit(GroupBoxSplit, "DBEditBasePrice", "BASE_PRICE");
        LabelUnitQty = mix_label(GroupBoxSplit, "LabelUnitQty", "Unit Quantity:");
        // The box captioned as unit quantity edits the field UNIT_PRICE; search for the field
        // name, not the caption, when following this value.
        DBEditUnitQty = AddFieldEdit(GroupBoxSplit, "DBEditUnitQty", "UNIT_PRICE");
        LabelMethod = mix_label(GroupBoxSplit, "LabelMethod", "Pricing Method:");
        DBComboBoxMethod = new pu::DBComboBox(GroupBoxSplit, "DBComboBoxMethod");
        f->addRow(LabelBaseQty, DBEditBaseQty);
        f->addRow(LabelBasePrice, DBEditBasePrice);
        f->addRow(LabelUnitQty, DBEditUnitQty);
        f->addRow(LabelMethod, DBComboBoxMethod);
    }
    left->addWidget(GroupBoxSplit);
    left->addStretch(1);

    // Middle: the stepwise levels and the calculator.
    GroupBoxStep = new QGroupBox("Stepwise Pricing Levels", d);
    GroupBoxStep->setObjectName("GroupBoxStep");
    {
        auto* v = new QVBoxLayout(GroupBoxStep);
        StringGrid1 = new pu::StringGrid(GroupBoxStep, "StringGrid1");
        // All ten levels in sight; the narrow title column keeps " 1 :" on one line.
        StringGrid1->setMinimumHeight(11 * 30 + 6);
        StringGrid1->setWordWrap(false);
        StringGrid1->setTextElideMode(Qt::ElideNone);
        StringGrid1->setMinimumWidth(20 + 3 * 55 + 40);
        v->addWidget(StringGrid1);
        PanelCalcMethod = new QWidget(GroupBoxStep);
        PanelCalcMethod->setObjectName("PanelCalcMethod");
        auto* calc = new QHBoxLayout(PanelCalcMethod);
        calc->setContentsMargins(0, 0, 0, 0);
        LabelCalcMethod = mix_label(PanelCalcMethod, "LabelCalcMethod", "Calculation Method");
        ComboBoxCalcMethod = new pu::ComboBox(PanelCalcMethod, "ComboBoxCalcMethod");
        calc->addWidget(LabelCalcMethod);
        calc->addWidget(ComboBoxCalcMethod, 1);
        v->addWidget(PanelCalcMethod);
        ButtonRecalc = new pu::Button(GroupBoxStep, "ButtonRecalc", "Re-calculate Prices");
        v->addWidget(ButtonRecalc);
        v->addStretch(1);
    }
    columns->addWidget(GroupBoxStep);
    // The wrapper keeps working on StringGrid1 and handles the level columns. The rate column, 3,
    // is read and written by this class itself, in load_grid and save_grid.
    steps_ = std::make_unique<PricingStepsGrid>(*StringGrid1);
    steps_->Setup();
    steps_->SetEditable(true);
    AddEditControl(StringGrid1);
    AddEditControl(ComboBoxCalcMethod);
    for (pu::DBComboBox* combo : {DBComboBoxType, DBComboBoxMethod}) {
        combo->SetDataSource(&DataSource1);
        UseOwnerDraw(*combo);
        AddEditControl(combo);
    }
    DBComboBoxType->SetDataField("TYPE");
    DBComboBoxMethod->SetDataField("METHOD");

    // Right: the members.
    auto* right = new QVBoxLayout;
    columns->addLayout(right, 1);
    DBGridMembers = new pu::DBGrid(d, "DBGridMembers");
    DBGridMembers->SetReadOnly(true);
    right->addWidget(DBGridMembers, 1);
    auto* member_buttons = new QHBoxLayout;
    ButtonAddItem = new pu::Button(d, "ButtonAddItem", "Add Item");
    ButtonRemoveItem = new pu::Button(d, "ButtonRemoveItem", "Remove Item");
    member_buttons->addWidget(ButtonAddItem);
    member_buttons->addWidget(ButtonRemoveItem);
    right->addLayout(member_buttons);

    // Used twice for the same file and index. The second table serves the duplicate-code lookup,
    // so the search need not move the table that holds the group on screen.
    auto make = [&env](const char* name, const char* index) {
        return MakeOrvantaTable(*env.setup, *env.clock, name, index);
    };
    members_ = std::make_unique<GroupMemberList>(*env.setup, *env.clock, "GROUP",
                                                 GroupMemberList::Match::WholeNumber);
    // The data source points at a list owned by members_, which is why the destructor detaches it
    // before the members are destroyed.
    DataSourceMembers.SetDataSet(&members_->List());
    // No update table: the window only writes change-feed lines.
    AdoptTables(make("MIXMATCH.DBF", "CODE"), make("MIXMATCH.DBF", "CODE"), nullptr);

    // Wraps a handler so that an exception is reported to the user and ends there. Qt does not
    // support exceptions passing out of a slot into its event loop, so new connections should be
    // wrapped too.
    auto guarded = [](auto&& action) {
        return [action] {
            try {
                action();
            } catch (const std::exception& e) {
                pu::report_error(e);
            }
        };
    };
    connect(ButtonAddItem, &QPushButton::clicked, this, guarded([this] { ButtonAddItemClick(); }));
    connect(ButtonRemoveItem, &QPushButton::clicked, this, guarded([this] { ButtonRemoveItemClick(); }));
    connect(ButtonRecalc, &QPushButton::clicked, this, guarded([this] { ButtonRecalcClick(); }));
    // cellChanged also fires when the program itself fills cells. Code that writes to the grid
    // therefore sets loading_grid_ first, or merely showing a group would put it into edit mode.
    connect(StringGrid1, &QTableWidget::cellChanged, this, guarded([this] { grid_cell_changed(); }));
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, guarded([this] { DateTimePicker1Change(); }));
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, guarded([this] { DateTimePicker2Change(); }));
    // The handler already installed is copied and called first, then the extra lock is applied.
    // Replacing it without the call would drop the state handling set up before, and the reverse
    // order would let it override the lock.
    auto base_state = DataSource1.OnStateChange;
    DataSource1.OnStateChange = [this, base_state](pd::DataSource& source) {
        if (base_state) base_state(source);
        lock_extra_controls();
    };

    FormCreate(mix_called_from_menu);
}

// The controls are unbound and the member source is detached while the tables and the member list
// still exist. The class members are destroyed only after this body, so no control is left
// pointing at a dead data set.
TFrmMixnman::~TFrmMixnman() {
    pu::unbind_data_controls(*this);
    DataSourceMembers.SetDataSet(nullptr);
    if (TempTable) TempTable->Close();
}

// Prepares the writer for the change lines. The target directories are read from StoreTag.Dat here
// and not at each write, so a change to that file does not reach the writer already made.
void TFrmMixnman::CreateFieldAccessors() {
    updates_ = std::make_unique<TUpdatesTablefields>(nullptr, nullptr, *env_.setup, *env_.clock, ui());
    updates_->SetUpdateFileExt("PLU");
    const shared::TStoreTag store(env_.setup->DataDir, "StoreTag.Dat");
    updates_->SetDirectories(StoreTerminalDirectories(store));
}

// The built-in texts are put in only where a list is still empty, so a second call keeps the
// translations ApplyMemberTexts has stored. Each entry pairs its position with its text: "0" with
// "Split Pricing", "1" with "Tiered Stepwise Pricing".
void TFrmMixnman::FillValueLists() {
    if (type_texts_.empty()) type_texts_ = MixMatchTypeTexts();
    if (method_texts_.empty()) method_texts_ = MixMatchMethodTexts();
    if (calc_texts_.empty()) calc_texts_ = MixMatchCalcTexts();
    std::vector<std::pair<std::string, std::string>> types, methods;
    for (std::size_t i = 0; i < type_texts_.size(); ++i)
        types.emplace_back(std::to_string(i), type_texts_[i]);
    for (std::size_t i = 0; i < method_texts_.size(); ++i)
        methods.emplace_back(std::to_string(i), method_texts_[i]);
    FillValueList(*DBComboBoxType, types);
    FillValueList(*DBComboBoxMethod, methods);
    ComboBoxCalcMethod->Clear();
    for (const std::string& text : calc_texts_)
        ComboBoxCalcMethod->AddItem(text);
    // Refilling loses the selection, so it falls back to the first entry; show_calc_method sets
    // the group's own method when a record is shown.
    ComboBoxCalcMethod->SetItemIndex(0);
}

std::unique_ptr<shared::TI_Standardlangtype> TFrmMixnman::OpenLanguageTexts() {
    return std::make_unique<TI_MIXMANlangtype>(*env_.setup, env_.setup->DataDir, "L_MIXMAN." + env_.setup->Lang_Ext);
}

// The cast is unchecked and relies on OpenLanguageTexts creating exactly this record type. An
// empty code label is taken to mean that the record holds no usable texts, even if it is valid.
bool TFrmMixnman::LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const {
    return texts.Valid() && !static_cast<const TI_MIXMANlangtype&>(texts).text(kMixCodeLabel).empty();
}

std::string TFrmMixnman::LanguageTitle(const shared::TI_Standardlangtype& texts) const {
    return static_cast<const TI_MIXMANlangtype&>(texts).text(kMixTitle);
}

// An empty text in the language record leaves the built-in caption or list entry in place, so a
// partly translated record gives a mixed but complete window. The list loops run over the sizes of
// the current lists, so those must have been filled before for a translation to be taken.
void TFrmMixnman::ApplyMemberTexts(const shared::TI_Standardlangtype& record) {
    const auto& texts = static_cast<const TI_MIXMANlangtype&>(record);
    auto caption = [&texts](QLabel* label, std::size_t i) {
        if (const std::string t = texts.text(i); !t.empty()) label->setText(QString::fromStdString(t + ":"));
    };
    caption(LabelCode, kMixCodeLabel);
    caption(LabelType, kMixTypeLabel);
    caption(LabelBaseQty, kMixBaseQtyLabel);
    caption(LabelBasePrice, kMixBasePriceLabel);
    caption(LabelUnitQty, kMixUnitQtyLabel);
    caption(LabelMethod, kMixMethodLabel);
    caption(LabelPrice, kMixPriceLabel);
    caption(LabelCost, kMixCostLabel);
    LabelDesc->setText("Description:");
    if (const std::string t = texts.text(kMixStepBox); !t.empty()) GroupBoxStep->setTitle(QString::fromStdString(t));
    for (std::size_t i = 0; i < type_texts_.size(); ++i)
        if (const std::string t = texts.text(kMixType0 + i); !t.empty()) type_texts_[i] = t;
    for (std::size_t i = 0; i < method_texts_.size(); ++i)
        if (const std::string t = texts.text(kMixMethod0 + i); !t.empty()) method_texts_[i] = t;
    for (std::size_t i = 0; i < calc_texts_.size(); ++i)
        if (const std::string t = texts.text(kMixCalc0 + i); !t.empty()) calc_texts_[i] = t;
    // The combo boxes hold copies of the texts, so they are filled again after the lists have
    // changed.
    FillValueLists();
    // The split box carries the name of type 0. Qt reads a single "&" in a group box title as a
    // shortcut mark, so it is doubled to appear as a character.
    GroupBoxSplit->setTitle(QString::fromStdString(type_texts_[0]).replace("&", "&&"));
    if (const std::string t = texts.text(kMixCalcLabel); !t.empty()) LabelCalcMethod->setText(QString::fromStdString(t));
    if (const std::string t = texts.text(kMixRecalcButton); !t.empty()) ButtonRecalc->setText(QString::fromStdString(t));
    steps_->SetHeadings(texts.text(kMixQtyTitle), texts.text(kMixPriceLabel), texts.text(kMixRateTitle));
}

void TFrmMixnman::AfterTableOpened() {
    // A table without one of the window's fields cannot be shown: the table's own error.
    for (const char* name : kMixRequiredFields)
        Table1->FieldByName(name);
    try {
        TempTable->Open();
    } catch (const std::exception&) {
        // CodeExists opens it itself when it is closed.
    }
    pd::Table& t = *Table1;
    // With when_edited false, the box shows two decimals only for display: a quantity of 2.5 reads
    // "2.50" at rest and its plain field text while being edited. PRICE and COST keep two decimals
    // in both cases. An empty field is left without a number, so it does not look like a zero.
    auto two_decimals = [&t](const char* name, bool when_edited) {
        pd::Field* f = t.FindField(name);
        if (!f) return;
        f->OnGetText = [when_edited](pd::Field& field, std::string& text, bool display) {
            if (field.IsNull()) return;
            text = (display || when_edited) ? mix_two_decimals(field.AsFloat()) : field.AsString();
        };
    };
    two_decimals("BASE_QTY", false);
    two_decimals("BASE_PRICE", false);
    two_decimals("PRICE", true);
    two_decimals("COST", true);
}

// Fits the window to the open table: binds the fields the constructor left open and shows or hides
// the calculator. It must run after the table is open, since it decides by FindField.
void TFrmMixnman::SetupOptionalFields() {
    pd::Table& t = *Table1;
    if (t.FindField("DESC")) {
        DBEdit2->SetDataField("DESC");
        DBEdit2->show();
    }
    // Only the first rate column is tested. Should a later one be missing, load_grid shows that
    // level's rate blank and save_grid skips it.
    calculator_ = t.FindField("CALC_TYPE") && t.FindField("STEP_RAT00");
    PanelCalcMethod->setVisible(calculator_);
    ButtonRecalc->setVisible(calculator_);
    steps_->ShowRateColumn(calculator_);
    // Keeps a heading already present in the rate column, for instance a translated one, and falls
    // back to "Rate" only when there is none.
    if (calculator_) steps_->SetHeadings("", "", StringGrid1->Cells(3, 0).empty() ? "Rate" : StringGrid1->Cells(3, 0));
    const bool priced = t.FindField("PRICE") != nullptr;
    if (priced) {
        DBEditPrice->SetDataField("PRICE");
        DBEditCost->SetDataField("COST");
    }
    for (QWidget* w : {static_cast<QWidget*>(DBEditPrice), static_cast<QWidget*>(DBEditCost),
                       static_cast<QWidget*>(LabelPrice), static_cast<QWidget*>(LabelCost)})
        w->setVisible(priced);
    // The field captions: the labels' texts without their colon.
    for (auto [label, name] : std::initializer_list<std::pair<QLabel*, const char*>>{
             {LabelCode, "CODE"}, {LabelDesc, "DESC"}, {LabelType, "TYPE"}, {LabelBaseQty, "BASE_QTY"},
             {LabelBasePrice, "BASE_PRICE"}, {LabelUnitQty, "UNIT_PRICE"}, {LabelMethod, "METHOD"},
             {LabelPrice, "PRICE"}, {LabelCost, "COST"}, {LabelStart, "STARTDATE"}, {LabelEnd, "ENDDATE"}}) {
        pd::Field* f = t.FindField(name);
        if (!f) continue;
        std::string text = label->text().toStdString();
        // "Base Price:" on the label becomes "Base Price" as the field's caption. The label is the
        // source, so a translated label gives a translated field caption.
        if (!text.empty() && text.back() == ':') text.pop_back();
        f->SetDisplayLabel(text);
    }
}

std::vector<MaintenanceIndexEntry> TFrmMixnman::IndexEntries() const {
    return {{"CODE", "M&M Code", "CODE"}, {"DESC", "M&M Description", "DESC"}};
}

void TFrmMixnman::FormCreated() {
    DBGridMembers->SetDataSource(&DataSourceMembers);
    DBGridMembers->SetColumns({{"CODE", "Product Code", 16}, {"DESC", "Description", 30}});
    // The first record is loaded only in browse state; in any other state the grid and the pickers
    // are left as they are.
    if (Browsing()) refresh_from_record();
    lock_extra_controls();
    DBEdit1->setFocus();
}

void TFrmMixnman::RecordShown() {
    refresh_from_record();
}

// Loads everything the data-bound controls do not show by themselves. fill_empty_kinds may edit
// and post the record, which can lead back here through RecordShown; refreshing_ turns such a
// nested call into a no-op. The flag is cleared on an exception too, otherwise no later record
// would be loaded.
void TFrmMixnman::refresh_from_record() {
    if (refreshing_ || !Table1 || !Table1->Active() || QApplication::closingDown()) return;
    refreshing_ = true;
    try {
        rebuild_members();
        fill_empty_kinds();
        show_calc_method();
        load_grid();
        show_dates();
    } catch (...) {
        refreshing_ = false;
        throw;
    }
    refreshing_ = false;
}

// An empty table passes an empty code. Otherwise the code is trimmed, as in ButtonAddItemClick, so
// that padding does not keep members from matching.
void TFrmMixnman::rebuild_members() {
    const std::string code = Table1->IsEmpty() ? std::string() : platform::trim(Table1->FieldByName("CODE").AsString());
    members_->Rebuild(code);
}

// A group with a blank TYPE or METHOD is given 0, the first entry of each list, and this is
// written to the table just by showing the group. It runs in browse state only, so it cannot post
// an edit the user has under way.
void TFrmMixnman::fill_empty_kinds() {
    if (Table1->IsEmpty() || !Browsing()) return;
    pd::Field& type = Table1->FieldByName("TYPE");
    pd::Field& method = Table1->FieldByName("METHOD");
    const bool type_empty = type.IsNull() || platform::trim(type.AsString()).empty();
    const bool method_empty = method.IsNull() || platform::trim(method.AsString()).empty();
    if (!type_empty && !method_empty) return;
    Table1->Edit();
    if (type_empty) type.SetAsInteger(0);
    if (method_empty) method.SetAsInteger(0);
    try {
        Table1->Post();
    } catch (...) {
        // A failed post leaves the table in edit state; cancelling returns it to browsing before
        // the error is passed on.
        if (!Browsing()) Table1->Cancel();
        throw;
    }
}

void TFrmMixnman::show_calc_method() {
    if (!calculator_) return;
    int method = 0;
    try {
        pd::Field& f = Table1->FieldByName("CALC_TYPE");
        const double value = f.IsNull() ? 0 : shared::StrToFloatDef(f.AsString(), 0);
        method = value == std::floor(value) ? static_cast<int>(value) : 0;
    } catch (const std::exception&) {
        method = 0;
    }
    ComboBoxCalcMethod->SetItemIndex(method >= 0 && method < ComboBoxCalcMethod->ItemCount() ? method : 0);
}

void TFrmMixnman::load_grid() {
    loading_grid_ = true;
    steps_->Load(*Table1);
    if (calculator_)
        for (int level = 0; level < PricingStepsGrid::kLevels; ++level)
            StringGrid1->SetCells(3, level + 1, mix_cell(*Table1, mix_rate_field(level)));
    loading_grid_ = false;
}

// Copies the grid into the current record, which must be in insert or edit state. A blank rate
// empties its field, while text that is not a number is stored as 0 and so reads "0.00" when next
// loaded.
void TFrmMixnman::save_grid() {
    steps_->Save(*Table1);
    if (!calculator_) return;
    for (int level = 0; level < PricingStepsGrid::kLevels; ++level) {
        pd::Field* f = Table1->FindField(mix_rate_field(level));
        if (!f) continue;
        const std::string text = platform::trim(StringGrid1->Cells(3, level + 1));
        if (text.empty()) {
            f->Clear();
            continue;
        }
        try {
            f->SetAsFloat(shared::StrToFloatDef(text, 0));
        } catch (const std::exception&) {
            // A value the field refuses empties that field, so one bad rate does not stop the
            // group from being saved.
            f->Clear();
        }
    }
}

// A missing or empty date is shown as today. setting_dates_ keeps the pickers' change handlers
// from taking this for user input, so showing a group stores no date.
void TFrmMixnman::show_dates() {
    auto date_of = [this](const char* name) {
        pd::Field* f = Table1->FindField(name);
        if (!f || f->IsNull()) return QDate::currentDate();
        const platform::DateParts d = platform::decode_date(f->AsDateTime());
        return QDate(d.year, d.month, d.day);
    };
    setting_dates_ = true;
    DateTimePicker1->setDate(date_of("STARTDATE"));
    DateTimePicker2->setDate(date_of("ENDDATE"));
    setting_dates_ = false;
}

// The picker is not data-bound, so its date is carried to the record here, and only while the
// group is being inserted or edited.
void TFrmMixnman::DateTimePicker1Change() {
    if (setting_dates_ || !(Inserting() || Editing())) return;
    const QDate d = DateTimePicker1->date();
    Table1->FieldByName("STARTDATE").SetAsDateTime(platform::encode_date(d.year(), d.month(), d.day()));
}

void TFrmMixnman::DateTimePicker2Change() {
    if (setting_dates_ || !(Inserting() || Editing())) return;
    const QDate d = DateTimePicker2->date();
    Table1->FieldByName("ENDDATE").SetAsDateTime(platform::encode_date(d.year(), d.month(), d.day()));
}

// Acts only in browse state, on the first change; once the table is editing, further typing passes
// straight through. The flag is set around Edit so that cells changed during that call do not come
// back in here.
void TFrmMixnman::grid_cell_changed() {
    if (loading_grid_ || !Table1 || !Table1->Active() || !Browsing()) return;
    // Typing into a level starts an edit; the typed cells stay as they are.
    loading_grid_ = true;
    try {
        Table1->Edit();
    } catch (...) {
        loading_grid_ = false;
        throw;
    }
    loading_grid_ = false;
}

// Runs after each state change and once at form creation. With automatic editing on, the combo box
// is left as it is.
void TFrmMixnman::lock_extra_controls() {
    // The calculation method is chosen only while a group is edited.
    if (!AutoEdit()) ComboBoxCalcMethod->setEnabled(Inserting() || Editing());
}

// Starts a new group as split pricing with the first method and a base quantity of 1. The grid
// still holds the levels of the group shown before and is cleared, otherwise save_grid would copy
// them into the new one.
void TFrmMixnman::Table1AfterInsert() {
    pd::Table& t = *Table1;
    t.FieldByName("BASE_QTY").SetAsInteger(1);
    t.FieldByName("BASE_PRICE").SetAsFloat(0);
    t.FieldByName("UNIT_PRICE").SetAsFloat(0);
    t.FieldByName("METHOD").SetAsInteger(0);
    t.FieldByName("TYPE").SetAsInteger(0);
    loading_grid_ = true;
    for (int row = 1; row <= PricingStepsGrid::kLevels; ++row)
        for (int col = 1; col <= 3; ++col)
            StringGrid1->SetCells(col, row, "");
    loading_grid_ = false;
    if (calculator_) ComboBoxCalcMethod->SetItemIndex(0);
    DBEdit1->setFocus();
}

// Brings in what is not data-bound, the calculation method and the grid, so both have to be set
// before the record is written. The code is checked first, before any of these values is copied.
void TFrmMixnman::CheckRecord() {
    // The code rule of the pattern; a new group whose code is on file is refused too, so
    // that the registers never receive two rules for one group.
    CheckCode(Table1->FieldByName("CODE").AsString(), TextCodeInvalid, TextAlreadyExists,
              [this](const std::string& code) { return CodeExists(code); });
    if (calculator_) {
        // No selection gives -1, which is stored as 0.
        const int method = ComboBoxCalcMethod->ItemIndex();
        Table1->FieldByName("CALC_TYPE").SetAsInteger(method < 0 ? 0 : method);
    }
    save_grid();
}

// Only notes what has to be sent; WriteChangeRecord sends it later. Head-office mode notes
// nothing, so no line follows. Resetting first keeps the line of an earlier deletion from going
// out with this change.
void TFrmMixnman::NoteChangeRecord(bool deleting) {
    line_pending_ = !deleting && !env_.setup->SysHeadOffice;
    // A deleted group's line is made while the group is still the current record.
    deletion_line_.reset();
    if (deleting && !env_.setup->SysHeadOffice)
        deletion_line_ = MixMatchDeletionRecord(Table1->FieldByName("CODE").AsString());
}

// Both notes are cleared before anything is written, so a failed write is not repeated by the next
// change. A noted deletion goes first; otherwise the line is built from the current record and the
// type selected in the combo box, and nothing is sent if no line results.
void TFrmMixnman::WriteChangeRecord() {
    std::optional<shared::FeedRecord> line = std::exchange(deletion_line_, std::nullopt);
    if (!line && !line_pending_) return;
    line_pending_ = false;
    if (!line) line = MixMatchFeedRecord(DBComboBoxType->ItemIndex(), *Table1);
    if (!line) return;
    WriteForRegisters("The group was saved but its change", [&] { updates_->WriteUpdateLine(*line); });
}

// Clears both notes, so a WriteChangeRecord that follows without a new note returns at once.
void TFrmMixnman::DropChangeRecord() {
    line_pending_ = false;
    deletion_line_.reset();
}

// Members are assigned at once, independently of posting the group. The lines cover the codes
// Assign returns, not simply those picked, and nothing happens for a group that has no code yet.
void TFrmMixnman::ButtonAddItemClick() {
    if (!Table1 || !Table1->Active() || Table1->IsEmpty()) return;
    const std::string code = platform::trim(Table1->FieldByName("CODE").AsString());
    if (code.empty()) return;
    const std::vector<std::string> chosen = PickProductCodes(*env_.setup, ui(), this);
    if (chosen.empty()) return;
    send_member_lines(members_->Assign(code, chosen), code);
}

void TFrmMixnman::ButtonRemoveItemClick() {
    std::string removed;
    // A removed product is sent with group "0" in place of a group code.
    if (members_->RemoveSelected(&removed) && !removed.empty()) send_member_lines({removed}, "0");
}

void TFrmMixnman::send_member_lines(const std::vector<std::string>& codes, const std::string& group) {
    if (env_.setup->SysHeadOffice) return;
    const std::vector<std::string> lines = MemberLines("GROUP", group, codes);
    if (lines.empty()) return;
    WriteForRegisters("The group's items were changed but the change", [&] { updates_->WriteUpdateLines(lines); });
}

// Works on the grid and only reads PRICE and COST from the record. It needs a group in insert or
// edit state; without a selected method, index -1, it returns as it does for the "none" entry.
void TFrmMixnman::ButtonRecalcClick() {
    if (!calculator_ || !(Inserting() || Editing())) return;
    const int method = ComboBoxCalcMethod->ItemIndex();
    if (method <= kMixCalcNone) return;
    // A missing or empty field counts as 0 in the calculation.
    auto number = [this](const char* name) {
        pd::Field* f = Table1->FindField(name);
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    loading_grid_ = true;
    // All prices are cleared first, so a level that gets no new price stays blank instead of
    // keeping one from an earlier calculation.
    for (int row = 1; row <= PricingStepsGrid::kLevels; ++row)
        StringGrid1->SetCells(2, row, "");
    for (int row = 1; row <= PricingStepsGrid::kLevels; ++row) {
        const std::string rate = platform::trim(StringGrid1->Cells(3, row));
        // The first blank rate ends the run: with rates in levels 1, 2 and 4, only 1 and 2 are
        // priced, and level 4 keeps its rate with an empty price.
        if (rate.empty()) break;
        try {
            const std::optional<double> price =
                MixCalculatedPrice(method, shared::StrToFloatDef(rate, 0), number("PRICE"), number("COST"));
            if (price) StringGrid1->SetCells(2, row, mix_two_decimals(*price));
        } catch (const std::exception&) {
            // This level keeps an empty price; the next one is tried.
        }
    }
    loading_grid_ = false;
}

} // namespace bo
