// Family maintenance (see family_maintenance_form.h).
#include "backoffice/groups/family_maintenance_form.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "backoffice/groups/dept_maintenance_form.h"
#include "backoffice/groups/family_pricing.h"
#include "backoffice/groups/group_member_list.h"
#include "backoffice/groups/master_change_recorder.h"
#include "backoffice/groups/pricing_steps_grid.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/main_services.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/keys.h"
#include "platform/ui/silent_abort.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/text_dataset.h"
#include "shared/feed/feed_line.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Shared by every instance and read once, in the last line of the constructor, so
// SetCalledFromMenu has to run before the form is made. A later call changes only forms made after
// it, and nothing here sets the flag back.
bool called_from_menu = false;

// Pixels left free between GroupBoxPricing and the type's own box beneath it; used by
// LayOutPricing.
constexpr int kPricingGap = 10;

QLabel* new_label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Rounds to the given number of places: 2.5 gives "2.50" with 2 and "2.500" with 3. Text beyond 63
// characters is cut by the buffer size.
std::string fixed_text(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The part of a price-group entry before " -" (the entry itself when it has none).
std::string group_code_of(const std::string& entry) {
    // The first " -" counts, because an entry built by fill_price_groups holds two of them: "12 -
    // 3/$5.00 - Soda" gives "12". An empty entry gives an empty code.
    const std::size_t dash = entry.find(" -");
    return platform::trim(dash == std::string::npos ? entry : entry.substr(0, dash));
}

} // namespace

// The position in this list is the number stored in TYPE, from 0 for "Normal Pricing" to 6 for
// "Scale Pricing". The switch in LayOutPricing uses the same numbers, so reordering or inserting a
// text would change the meaning of stored records.
const std::vector<std::string>& FamilyPricingTypeTexts() {
    static const std::vector<std::string> texts{"Normal Pricing",          "Mix & Match Pricing",
                                                "Split Pricing",           "Tiered Stepwise Pricing",
                                                "Global Stepwise Pricing", "Normal With Prompt",
                                                "Scale Pricing"};
    return texts;
}

// As with the pricing types, the position is the stored number: "None" is 0, "Auto" 1 and "Manual"
// 2 in TARE_TYPE.
const std::vector<std::string>& FamilyTareTypeTexts() {
    static const std::vector<std::string> texts{"None", "Auto", "Manual"};
    return texts;
}

void TFrmFmlyman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

// Builds all controls first, then the tables, then the connections, and calls FormCreate last. The
// overridden steps of this class use the controls, steps_, members_ and the tables without testing
// that they were made, so anything new they need has to be created above that call.
TFrmFmlyman::TFrmFmlyman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmFmlyman", "Family Maintenance", parent) {
    QWidget* d = FieldsPanel;
    auto* columns = new QHBoxLayout(d);

    // Left: the family's own values.
    auto* left = new QGridLayout;
    columns->addLayout(left);
    int row = 0;
    // Places a label and its control side by side in the current row. It holds row by reference
    // and does not advance it, so each call is followed by its own ++row.
    auto add_row = [&](QLabel* label, QWidget* control, int col = 0) {
        left->addWidget(label, row, col);
        left->addWidget(control, row, col + 1);
    };
    LabelCode = new_label(d, "LabelCode", "Family Code:");
    DBEdit1 = AddFieldEdit(d, "DBEdit1", "CODE");
    SetCodeControl(DBEdit1, "CODE");
    add_row(LabelCode, DBEdit1);
    ++row;
    LabelDesc = new_label(d, "LabelDesc", "Description:");
    DBEdit2 = AddFieldEdit(d, "DBEdit2", "DESC");
    add_row(LabelDesc, DBEdit2);
    ++row;
    LabelPrice = new_label(d, "LabelPrice", "Price:");
    DBEditPrice = AddFieldEdit(d, "DBEditPrice", "PRICE");
    add_row(LabelPrice, DBEditPrice);
    ++row;
    LabelCost = new_label(d, "LabelCost", "Cost:");
    DBEditCost = AddFieldEdit(d, "DBEditCost", "COST");
    add_row(LabelCost, DBEditCost);
    ++row;
    static const char* const kLevelNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    // The ten levels fill two blocks of five: A to E in grid columns 0 and 1, F to J in columns 2
    // and 3. For H, i is 7, which gives the third row of the block and columns 2 and 3, with the
    // control "DBEditHPrice" on the field H_PRICE.
    for (int i = 0; i < 10; ++i) {
        const std::string letter = kLevelNames[i];
        LabelLevels[i] = new_label(d, ("LabelLevel" + letter).c_str(), (letter + "-Price:").c_str());
        DBEditLevels[i] = AddFieldEdit(d, ("DBEdit" + letter + "Price").c_str(), (letter + "_PRICE").c_str());
        left->addWidget(LabelLevels[i], row + i % 5, (i / 5) * 2);
        left->addWidget(DBEditLevels[i], row + i % 5, (i / 5) * 2 + 1);
    }
    // The loop placed its controls relative to row without moving it, so the five rows it used are
    // skipped here.
    row += 5;
    LabelSalePrice = new_label(d, "LabelSalePrice", "Sale Price:");
    DBEditSalePrice = AddFieldEdit(d, "DBEditSalePrice", "SALE_PRICE");
    add_row(LabelSalePrice, DBEditSalePrice);
    ++row;
    LabelSaleStart = new_label(d, "LabelSaleStart", "Start Date:");
    DateTimePicker1 = new QDateEdit(d);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    add_row(LabelSaleStart, DateTimePicker1);
    ++row;
    LabelSaleEnd = new_label(d, "LabelSaleEnd", "End Date:");
    DateTimePicker2 = new QDateEdit(d);
    DateTimePicker2->setObjectName("DateTimePicker2");
    DateTimePicker2->setCalendarPopup(true);
    add_row(LabelSaleEnd, DateTimePicker2);
    ++row;
    // The pickers are not bound to a field as the edits are: show_sale_dates fills them and their
    // change handlers write SALE_SDATE and SALE_EDATE.
    AddEditControl(DateTimePicker1);
    AddEditControl(DateTimePicker2);
    // The empty row after the last control takes the spare height, which keeps the rows above
    // together at the top.
    left->setRowStretch(row, 1);

    // Middle: the pricing type and the box of the type, placed by LayOutPricing.
    auto* middle = new QWidget(d);
    middle->setObjectName("PanelPricing");
    // This panel has no layout of its own, so its boxes get their size only from setGeometry in
    // LayOutPricing, which also uses this width as its lower limit.
    middle->setMinimumWidth(300);
    columns->addWidget(middle);
    GroupBoxPricing = new QGroupBox("Pricing", middle);
    GroupBoxPricing->setObjectName("GroupBoxPricing");
    auto* pricing = new QFormLayout(GroupBoxPricing);
    LabelType = new_label(GroupBoxPricing, "LabelType", "Pricing Type:");
    DBComboBoxType = new pu::DBComboBox(GroupBoxPricing, "DBComboBoxType");
    pricing->addRow(LabelType, DBComboBoxType);
    // The type boxes are children of the panel and not of GroupBoxPricing, so each can be hidden,
    // shown and placed on its own.
    auto box = [middle](const char* name, const char* title) {
        auto* b = new QGroupBox(title, middle);
        b->setObjectName(name);
        return b;
    };
    GroupBoxGrossMargin = box("GroupBoxGrossMargin", "Gross Margin Calculation");
    {
        auto* f = new QFormLayout(GroupBoxGrossMargin);
        LabelGmp = new_label(GroupBoxGrossMargin, "LabelGmp", "Grs Marg %:");
        DBEditGmp = AddFieldEdit(GroupBoxGrossMargin, "DBEditGmp", "GMP");
        f->addRow(LabelGmp, DBEditGmp);
    }
    // Qt reads a single "&" in a title as a shortcut mark; the doubled one shows as one "&".
    GroupBoxMix = box("GroupBoxMix", "Mix && Match Pricing");
    {
        auto* f = new QFormLayout(GroupBoxMix);
        LabelGroup = new_label(GroupBoxMix, "LabelGroup", "Price Group:");
        DBComboBoxGroup = new pu::DBComboBox(GroupBoxMix, "DBComboBoxGroup");
        f->addRow(LabelGroup, DBComboBoxGroup);
    }
    GroupBoxSplit = box("GroupBoxSplit", "Split Pricing");
    {
        auto* f = new QFormLayout(GroupBoxSplit);
        LabelBaseQty = new_label(GroupBoxSplit, "LabelBaseQty", "Base Quantity:");
        DBEditBaseQty = AddFieldEdit(GroupBoxSplit, "DBEditBaseQty", "BASE_QTY");
        LabelBasePrice = new_label(GroupBoxSplit, "LabelBasePrice", "Base Price:");
        DBEditBasePrice = AddFieldEdit(GroupBoxSplit, "DBEditBasePrice", "BASE_PRICE");
        LabelUnitQty = new_label(GroupBoxSplit, "LabelUnitQty", "Unit Quantity:");
        DBEditUnitQty = AddFieldEdit(GroupBoxSplit, "DBEditUnitQty", "UNIT_PRICE");
        f->addRow(LabelBaseQty, DBEditBaseQty);
        f->addRow(LabelBasePrice, DBEditBasePrice);
        f->addRow(LabelUnitQty, DBEditUnitQty);
    }
    GroupBoxScale = box("GroupBoxScale", "Scale Pricing");
    {
        auto* f = new QFormLayout(GroupBoxScale);
        LabelEnforced = new_label(GroupBoxScale, "LabelEnforced", "Enforced? (y/n):");
        DBEditEnforced = AddFieldEdit(GroupBoxScale, "DBEditEnforced", "ENFORCED");
        LabelTareType = new_label(GroupBoxScale, "LabelTareType", "Tare Type:");
        DBComboBoxTareType = new pu::DBComboBox(GroupBoxScale, "DBComboBoxTareType");
        LabelTareTable = new_label(GroupBoxScale, "LabelTareTable", "Tare Table #:");
        DBEditTareTable = AddFieldEdit(GroupBoxScale, "DBEditTareTable", "TARE_TABLE");
        LabelPrice100 = new_label(GroupBoxScale, "LabelPrice100", "Price Per 100g:");
        DBEditPrice100 = AddFieldEdit(GroupBoxScale, "DBEditPrice100", "PRICE100");
        f->addRow(LabelEnforced, DBEditEnforced);
        f->addRow(LabelTareType, DBComboBoxTareType);
        f->addRow(LabelTareTable, DBEditTareTable);
        f->addRow(LabelPrice100, DBEditPrice100);
    }
    GroupBoxStep = box("GroupBoxStep", "Stepwise Pricing Levels");
    {
        auto* v = new QVBoxLayout(GroupBoxStep);
        StringGrid1 = new pu::StringGrid(GroupBoxStep, "StringGrid1");
        StringGrid1->setMinimumHeight(11 * 22);
        v->addWidget(StringGrid1);
        PanelCalcMethod = new QWidget(GroupBoxStep);
        PanelCalcMethod->setObjectName("PanelCalcMethod");
        PanelCalcMethod->hide();
        v->addWidget(PanelCalcMethod);
        ButtonRecalc = new pu::Button(GroupBoxStep, "ButtonRecalc", "Re-calculate Prices");
        ButtonRecalc->hide();
        v->addWidget(ButtonRecalc);
    }
    steps_ = std::make_unique<PricingStepsGrid>(*StringGrid1);
    steps_->Setup();
    steps_->SetEditable(true);
    AddEditControl(StringGrid1);
    // The combos get only their data source here. Their field names follow in SetupOptionalFields,
    // once it is known that the table has a TYPE column.
    for (pu::DBComboBox* combo : {DBComboBoxType, DBComboBoxGroup, DBComboBoxTareType}) {
        combo->SetDataSource(&DataSource1);
        AddEditControl(combo);
    }

    // Right: the members and the commands.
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
    ButtonApply = new pu::Button(d, "ButtonApply", "Apply Pricing To All Items");
    right->addWidget(ButtonApply);

    BitBtn2 = new pu::Button(Panel2, "BitBtn2", "Cancel", pu::ModalResult::Cancel);
    BitBtn2->hide();

    auto make = [&env](const char* name, const char* index) {
        return MakeOrvantaTable(*env.setup, *env.clock, name, index);
    };
    // Only created here. AfterTableOpened tries to open it, and ButtonApplyClick tries again if it
    // is still closed.
    TablePluApply = make("PLU.DBF", "CODE");
    members_ = std::make_unique<GroupMemberList>(*env.setup, *env.clock, "FAMILY");
    DataSourceMembers.SetDataSet(&members_->List());
    // FAMILY.DBF gets two separate handles, so looking up a code on the second one need not move
    // the record shown through the first.
    AdoptTables(make("FAMILY.DBF", "CODE"), make("FAMILY.DBF", "CODE"), make("TERMHIST.DBF", "REC_ID"));

    // Removes every receiver of the button's click, including those connected by the base form, so
    // that only BitBtn1Click answers. It has to come before the connect below, which it would
    // otherwise undo as well.
    QObject::disconnect(BitBtn1, &QPushButton::clicked, nullptr, nullptr);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Qt does not support exceptions leaving a slot, so the commands are wrapped: an error raised
    // in ButtonApplyClick, such as a table that cannot be opened, ends up in a message here. The
    // two item commands below do the same.
    connect(ButtonApply, &QPushButton::clicked, this, [this] {
        try {
            ButtonApplyClick();
        } catch (const std::exception& e) {
            pu::report_error(e);
        }
    });
    connect(ButtonAddItem, &QPushButton::clicked, this, [this] {
        try {
            ButtonAddItemClick();
        } catch (const std::exception& e) {
            pu::report_error(e);
        }
    });
    connect(ButtonRemoveItem, &QPushButton::clicked, this, [this] {
        try {
            ButtonRemoveItemClick();
        } catch (const std::exception& e) {
            pu::report_error(e);
        }
    });
    // The box follows the combo as soon as the choice changes, without waiting for the record to
    // be posted.
    connect(DBComboBoxType, &QComboBox::currentIndexChanged, this, [this] { LayOutPricing(); });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, [this] { DateTimePicker2Change(); });
    OnKeyDown = [this](int& key, pu::ShiftState shift) { family_key_down(key, shift); };
    // Assigning OnDataChange replaces the handler already there, so a copy is kept and called
    // first; family_data_change then works after the base form's own reaction.
    auto base_change = DataSource1.OnDataChange;
    DataSource1.OnDataChange = [this, base_change](pd::DataSource& source, pd::Field* field) {
        if (base_change) base_change(source, field);
        family_data_change(field);
    };

    // Runs the opening with everything above in place; see the constructor's comment on the order.
    FormCreate(called_from_menu);
}

// The body runs before the members are destroyed, while the child controls live on until the
// QWidget base is destroyed. The controls are therefore unbound first, and DataSourceMembers lets
// go of the list owned by members_, so that none of them refers to a dataset that is already gone.
TFrmFmlyman::~TFrmFmlyman() {
    pu::unbind_data_controls(*this);
    DataSourceMembers.SetDataSet(nullptr);
    if (TablePluApply) TablePluApply->Close();
    if (TempTable) TempTable->Close();
}

// The order matters: recorder_ is built on *updates_, so updates_ has to exist first and must not
// be replaced while recorder_ is in use. load_store_settings later uses both without a null test.
void TFrmFmlyman::CreateFieldAccessors() {
    fields_ = std::make_unique<TFamily_TableFields>(Table1, TempTable);
    updates_ =
        std::make_unique<TUpdatesTablefields>(UpdatesTable, UpdatesTable, *env_.setup, *env_.clock, ui());
    updates_->SetUpdateFileExt("PLU");
    recorder_ =
        std::make_unique<MasterChangeRecorder>(*updates_, *env_.setup, ui(), master_change::kFamily, false,
                                               [this](std::string_view line) { WriteDiagnosticLog(line); });
}

// Reads the store and application settings from DataDir and hands them on to recorder_ and
// updates_, so it may run only after CreateFieldAccessors. It is called from OpenLanguageTexts.
void TFrmFmlyman::load_store_settings() {
    shared::SetupContext& setup = *env_.setup;
    const shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
    // Decides how PRICE and SALE_PRICE are shown: 1.5 appears as "1.50" when two places are
    // implied and as "1.500" otherwise. The other prices and the cost stay at two places.
    price_decimals_ = store.readtwo_decimal_places_implied() ? 2 : 3;
    recorder_->SetStoreSetting(store.readupdateho_family());
    updateho_plu_ = store.readupdateho_plu();
    const shared::TInventTag appl(setup.DataDir, "ApplTag.Dat");
    leading_zeros_ = appl.readallow_leading_zeroes();
    std::vector<std::string> dirs;
    for (StoreTerminal& terminal : StoreTerminalList(store))
        dirs.push_back(std::move(terminal.directory));
    updates_->SetDirectories(std::move(dirs));
}

// Puts the English texts in place. ApplyMemberTexts may then overwrite single pricing types, while
// the tare texts stay as set here. Both vectors are members because the field handlers from
// bind_field_texts keep pointers to them.
void TFrmFmlyman::FillValueLists() {
    type_texts_ = FamilyPricingTypeTexts();
    tare_texts_ = FamilyTareTypeTexts();
    DBComboBoxType->Clear();
    for (const std::string& text : type_texts_)
        DBComboBoxType->AddItem(text);
    DBComboBoxTareType->Clear();
    for (const std::string& text : tare_texts_)
        DBComboBoxTareType->AddItem(text);
}

// Rebuilds the choices for GROUP from MIXMATCH.DBF. The list stays empty when the table's
// definition file is not found, and then GROUP shows its bare stored code.
void TFrmFmlyman::fill_price_groups() {
    price_groups_.clear();
    DBComboBoxGroup->Clear();
    const shared::SetupContext& setup = *env_.setup;
    // Both spellings are tried because file names may be case-sensitive on the platform.
    if (!platform::fs::file_exists(platform::fs::join(setup.DataDir, "MIXMATCH.def")) &&
        !platform::fs::file_exists(platform::fs::join(setup.DataDir, "MIXMATCH.DEF")))
        return;
    try {
        TOrvantaTable groups(setup, *env_.clock);
        groups.SetDatabaseName(setup.DataDir);
        groups.SetTableName("MIXMATCH.DBF");
        groups.SetIndexName("CODE");
        groups.Open();
        for (groups.First(); !groups.Eof(); groups.Next()) {
            const double base_qty = groups.FieldByName("BASE_QTY").AsFloat();
            const double base_price = groups.FieldByName("BASE_PRICE").AsFloat();
            // Code "12" with quantity 3, price 5 and description "Soda" becomes "12 - 3/$5.00 -
            // Soda". The cast drops a fraction of the quantity, so 2.5 shows as 2. group_code_of
            // relies on the " -" straight after the code to get it back.
            price_groups_.push_back(platform::trim(groups.FieldByName("CODE").AsString()) + " - " +
                                    std::to_string(static_cast<long long>(base_qty)) + "/$" +
                                    fixed_text(base_price, 2) + " - " +
                                    platform::trim(groups.FieldByName("DESC").AsString()));
        }
        groups.Close();
    } catch (const std::exception& e) {
        // The opening goes on after the message, and the groups read before the error stay in the
        // list.
        ui().show_message(std::string("Temporary Work Area error: ") + e.what());
    }
    // The blank first entry lets the user take a family out of its price group: its empty text
    // makes the GROUP handler clear the field. Without any group there is nothing to choose, so no
    // blank is added.
    if (!price_groups_.empty()) price_groups_.insert(price_groups_.begin(), std::string());
    for (const std::string& entry : price_groups_)
        DBComboBoxGroup->AddItem(entry);
}

std::unique_ptr<shared::TI_Standardlangtype> TFrmFmlyman::OpenLanguageTexts() {
    // The settings and the lists come first (steps 3 and 4 of the opening).
    load_store_settings();
    fill_price_groups();
    return std::make_unique<TI_FAMILYTAGtype>(*env_.setup, env_.setup->DataDir,
                                              "L_FMLMAN." + env_.setup->Lang_Ext);
}

// The file counts as usable only if it is valid and has a text for the family code label. The test
// of Valid() comes first so that texts are read only from a valid object. The cast holds because
// OpenLanguageTexts creates exactly this type.
bool TFrmFmlyman::LanguageTextsUsable(const shared::TI_Standardlangtype& texts) const {
    return texts.Valid() && !static_cast<const TI_FAMILYTAGtype&>(texts).text(kFamilyCodeLabel).empty();
}

std::string TFrmFmlyman::LanguageTitle(const shared::TI_Standardlangtype& texts) const {
    return static_cast<const TI_FAMILYTAGtype&>(texts).text(kFamilyTitle);
}

// Puts the language file's texts over the English ones. An empty text leaves the label or box
// title as the constructor set it, so a partly filled file gives a mixed but complete window.
void TFrmFmlyman::ApplyMemberTexts(const shared::TI_Standardlangtype& record) {
    const auto& texts = static_cast<const TI_FAMILYTAGtype&>(record);
    auto set = [&texts](QLabel* label, std::size_t i) {
        if (const std::string t = texts.text(i); !t.empty()) label->setText(QString::fromStdString(t));
    };
    auto set_box = [&texts](QGroupBox* box, std::size_t i) {
        if (const std::string t = texts.text(i); !t.empty()) box->setTitle(QString::fromStdString(t));
    };
    set(LabelCode, kFamilyCodeLabel);
    set(LabelDesc, kFamilyDescLabel);
    set(LabelPrice, kFamilyPriceLabel);
    set(LabelType, kFamilyTypeLabel);
    set(LabelCost, kFamilyCostLabel);
    // Needs the ten level constants to follow one another from kFamilyLevelA in the order A to J.
    for (std::size_t i = 0; i < 10; ++i)
        set(LabelLevels[i], kFamilyLevelA + i);
    set_box(GroupBoxGrossMargin, kFamilyGrossMarginBox);
    set(LabelGmp, kFamilyGmpLabel);
    set_box(GroupBoxMix, kFamilyMixBox);
    set(LabelGroup, kFamilyGroupLabel);
    set_box(GroupBoxSplit, kFamilySplitBox);
    set(LabelBaseQty, kFamilyBaseQtyLabel);
    set(LabelBasePrice, kFamilyBasePriceLabel);
    set(LabelUnitQty, kFamilyUnitQtyLabel);
    set_box(GroupBoxScale, kFamilyScaleBox);
    set(LabelEnforced, kFamilyEnforcedLabel);
    set(LabelTareType, kFamilyTareTypeLabel);
    set(LabelTareTable, kFamilyTareTableLabel);
    set(LabelPrice100, kFamilyPrice100Label);
    set_box(GroupBoxStep, kFamilyStepBox);
    steps_->SetHeadings(texts.text(kFamilyQtyTitle), texts.text(kFamilyPriceTitle), texts.text(kFamilyRateTitle));
    // The pricing-type texts: only the shown texts change, the stored numbers stay.
    for (std::size_t i = 0; i < type_texts_.size(); ++i)
        if (const std::string t = texts.text(kFamilyPricingType0 + i); !t.empty()) type_texts_[i] = t;
    // The combo is filled again so that its entries equal type_texts_. The TYPE handlers turn
    // numbers into these texts and back by exact comparison, so the two must not differ.
    DBComboBoxType->Clear();
    for (const std::string& text : type_texts_)
        DBComboBoxType->AddItem(text);
}

// TYPE stands for the whole pricing part: without that column, or with the table closed, the boxes
// stay hidden, the steps are neither loaded nor saved, and the apply button is not shown.
bool TFrmFmlyman::has_type_field() const {
    return Table1 && Table1->Active() && Table1->FindField("TYPE");
}

// The form needs only Table1 to open. Neither of the two further tables stops it when it fails,
// since both are opened again at the point of use.
void TFrmFmlyman::AfterTableOpened() {
    // The second family handle, for the code test.
    try {
        TempTable->Open();
    } catch (const std::exception&) {
        // CodeExists opens it itself when it is closed.
    }
    // The apply command's item table, when it is available.
    try {
        TablePluApply->SetDatabaseName(env_.setup->DataDir);
        TableCreationContext context{*env_.clock, ui(), {}};
        if (CheckTableAvailable(TablePluApply.get(), false, env_.setup->winprog, context)) TablePluApply->Open();
    } catch (const std::exception&) {
        // Left closed: the command then reports the table's error.
    }
    bind_field_texts();
}

// Attaches the handlers that translate between stored values and shown texts. Columns that a
// store's table lacks are skipped, because FindField returns null for them.
void TFrmFmlyman::bind_field_texts() {
    pd::Table& t = *Table1;
    if (pd::Field* f = t.FindField("CODE")) {
        f->SetDisplayLabel("Family Code");
        f->OnSetText = [this](pd::Field& field, std::string_view text) {
            std::string code(text);
            // With leading zeros not allowed, "0012" becomes "12", and "000" becomes empty because
            // no other character is found and the whole text is erased. With them allowed, the
            // code stays as typed.
            if (!leading_zeros_ && !code.empty() && code[0] == '0') code.erase(0, code.find_first_not_of('0'));
            if (code.find_first_not_of('0') == std::string::npos && !leading_zeros_) code.erase();
            // An emptied code is stored as null; CheckRecord reads it back as an empty text and
            // stops a new record there.
            if (code.empty())
                field.Clear();
            else
                field.SetAsString(code);
        };
    }
    if (pd::Field* f = t.FindField("DESC")) f->SetDisplayLabel("Description");
    // The number of places comes as a function, asked each time a text is shown, so PRICE follows
    // price_decimals_ even if the setting is read after this binding. Only the shown text is
    // rounded, not the stored value.
    auto fixed = [&t](const char* name, std::function<int()> decimals) {
        pd::Field* f = t.FindField(name);
        if (!f) return;
        f->OnGetText = [decimals](pd::Field& field, std::string& text, bool) {
            text = field.IsNull() ? std::string() : fixed_text(field.AsFloat(), decimals());
        };
    };
    fixed("PRICE", [this] { return price_decimals_; });
    fixed("SALE_PRICE", [this] { return price_decimals_; });
    for (const char* name : {"COST", "BASE_PRICE", "A_PRICE", "B_PRICE", "C_PRICE", "D_PRICE", "E_PRICE",
                             "F_PRICE", "G_PRICE", "H_PRICE", "I_PRICE", "J_PRICE"})
        fixed(name, [] { return 2; });
    // For fields that store a position in a list. The handlers keep the pointer, so texts
    // exchanged later by ApplyMemberTexts show at once; the vector has to live as long as the
    // fields use it. With empty_is_first an empty TYPE shows as the first text, while an empty
    // TARE_TYPE shows nothing.
    auto listed = [&t](const char* name, const std::vector<std::string>* texts, bool empty_is_first) {
        pd::Field* f = t.FindField(name);
        if (!f) return;
        f->OnGetText = [texts, empty_is_first](pd::Field& field, std::string& text, bool) {
            if (field.IsNull() || platform::trim(field.AsString()).empty()) {
                text = empty_is_first && !texts->empty() ? texts->front() : std::string();
                return;
            }
            // A value that is not a number becomes -1, and like any number outside the list it
            // shows as empty text. A stored "2" in TYPE shows the third entry, "Split Pricing" in
            // English.
            const int value = static_cast<int>(shared::StrToFloatDef(field.AsString(), -1));
            text = value >= 0 && value < static_cast<int>(texts->size()) ? (*texts)[value] : std::string();
        };
        // Stores the position of the text, for example 1 for "Auto". A text not in the list is
        // stored as 0, and if two entries have the same text the later one wins, because the loop
        // runs to the end.
        f->OnSetText = [texts](pd::Field& field, std::string_view text) {
            if (text.empty()) return field.Clear();
            int position = 0;
            for (std::size_t i = 0; i < texts->size(); ++i)
                if ((*texts)[i] == text) position = static_cast<int>(i);
            field.SetAsInteger(position);
        };
    };
    listed("TYPE", &type_texts_, true);
    listed("TARE_TYPE", &tare_texts_, false);
    auto yes_no = [this, &t](const char* name) {
        pd::Field* f = t.FindField(name);
        if (!f) return;
        f->OnGetText = [this](pd::Field& field, std::string& text, bool) {
            text = field.IsNull() ? std::string() : env_.setup->Bool_Lang[field.AsBoolean() ? 1 : 0];
        };
        f->OnSetText = [this](pd::Field& field, std::string_view text) {
            // Only the first letter counts, in either case: if the language's word is "Yes", both
            // "y" and "YES" give true. Everything else, empty text included, gives false and not
            // null.
            const std::string yes = platform::upper_text(env_.setup->Bool_Lang[1]);
            const std::string typed = platform::upper_text(text);
            field.SetAsBoolean(!typed.empty() && !yes.empty() && typed[0] == yes[0]);
        };
    };
    yes_no("ENFORCED");
    yes_no("PRICE100");
    // The table holds only the group's code, while the combo shows the full entry. Reading looks
    // the code up in price_groups_ and falls back to the bare code if no entry has it; writing
    // cuts the entry down to its code again.
    if (pd::Field* f = t.FindField("GROUP")) {
        f->OnGetText = [this](pd::Field& field, std::string& text, bool) {
            const std::string stored = field.IsNull() ? std::string() : platform::trim(field.AsString());
            text = stored;
            if (stored.empty()) return;
            for (const std::string& entry : price_groups_)
                if (!entry.empty() && group_code_of(entry) == stored) {
                    text = entry;
                    return;
                }
        };
        f->OnSetText = [](pd::Field& field, std::string_view text) {
            const std::string code = group_code_of(std::string(text));
            if (code.empty()) return field.Clear();
            field.SetAsString(code);
        };
    }
}

// Adapts the form to the columns present. Without TYPE the pricing controls are hidden and the
// method ends before any of them is bound to a field name.
void TFrmFmlyman::SetupOptionalFields() {
    const bool pricing = has_type_field();
    GroupBoxPricing->setVisible(pricing);
    ButtonApply->setVisible(pricing);
    if (!pricing) {
        for (QGroupBox* b : {GroupBoxGrossMargin, GroupBoxMix, GroupBoxSplit, GroupBoxScale, GroupBoxStep})
            b->hide();
        return;
    }
    DBComboBoxType->SetDataField("TYPE");
    DBComboBoxGroup->SetDataField("GROUP");
    DBComboBoxTareType->SetDataField("TARE_TYPE");
    for (auto [control, label] : std::initializer_list<std::pair<QWidget*, QLabel*>>{
             {DBEditPrice, LabelPrice}, {DBEditCost, LabelCost}, {DBEditGmp, LabelGmp},
             {DBEditBaseQty, LabelBaseQty}, {DBEditBasePrice, LabelBasePrice}, {DBEditUnitQty, LabelUnitQty},
             {DBEditTareTable, LabelTareTable}, {DBEditSalePrice, LabelSalePrice}}) {
        // The label's text (English or its language text) becomes the field's display label.
        std::string caption = label->text().toStdString();
        // "Cost:" becomes "Cost"; a single colon at the end is dropped.
        if (!caption.empty() && caption.back() == ':') caption.pop_back();
        SetupDBControlField(control, label, caption);
    }
}

// Empty until the table is open. An index whose field exists takes that field's display label as
// its caption, such as "Family Code" for CODE; others keep the caption from the definition.
std::vector<MaintenanceIndexEntry> TFrmFmlyman::IndexEntries() const {
    std::vector<MaintenanceIndexEntry> entries;
    if (!Table1 || !Table1->Active()) return entries;
    for (MaintenanceIndexEntry entry : IndexEntriesFromDefinitions(*Table1)) {
        if (pd::Field* f = Table1->FindField(entry.field)) entry.caption = f->DisplayLabel();
        entries.push_back(entry);
    }
    return entries;
}

// Fills the form for the first record with the same steps as a record change in
// family_data_change. The members grid is bound only after its list has been built.
void TFrmFmlyman::FormCreated() {
    DBEdit1->setFocus();
    refresh_from_record();
    rebuild_members();
    show_sale_dates();
    DBGridMembers->SetDataSource(&DataSourceMembers);
    DBGridMembers->SetColumns({{"CODE", "Product Code", 16}, {"DESC", "Description", 30}});
}

// Asks isHidden and not isVisible, because a box counts as not visible while its window is not yet
// on screen. Gives null when the table has no TYPE, since all boxes are then hidden.
QGroupBox* TFrmFmlyman::ShownPricingBox() const {
    for (QGroupBox* b : {GroupBoxGrossMargin, GroupBoxMix, GroupBoxSplit, GroupBoxScale, GroupBoxStep})
        if (!b->isHidden()) return b;
    return nullptr;
}

// Shows the one box that belongs to the chosen type. Types 0 and 5, and a combo without a choice
// (-1), use the gross margin box; types 3 and 4 share the steps grid.
QGroupBox* TFrmFmlyman::LayOutPricing() {
    for (QGroupBox* b : {GroupBoxGrossMargin, GroupBoxMix, GroupBoxSplit, GroupBoxScale, GroupBoxStep})
        b->hide();
    QGroupBox* shown = GroupBoxGrossMargin;
    switch (DBComboBoxType->currentIndex()) {
    case 1:
        shown = GroupBoxMix;
        break;
    case 2:
        shown = GroupBoxSplit;
        break;
    case 3:
    case 4:
        shown = GroupBoxStep;
        break;
    case 6:
        shown = GroupBoxScale;
        break;
    default:
        break;
    }
    QWidget* area = GroupBoxPricing->parentWidget();
    // Until the window has been laid out the panel's width may be below its minimum, so the larger
    // of the two is used.
    const int width = std::max(area->width(), area->minimumWidth());
    GroupBoxPricing->setGeometry(0, 0, width, GroupBoxPricing->sizeHint().height());
    // QRect's bottom() is the last row inside the rectangle, hence the + 1. With a pricing box 60
    // pixels high, bottom() is 59 and the type's box starts at 70.
    shown->setGeometry(GroupBoxPricing->x(), GroupBoxPricing->geometry().bottom() + 1 + kPricingGap, width,
                       shown->sizeHint().height());
    // Without TYPE the box is placed and returned but stays hidden.
    if (has_type_field()) shown->show();
    steps_->ShowRateColumn(false);
    return shown;
}

// Data events may still arrive while the application shuts down, when the controls should no
// longer be touched; that is why closingDown ends it here. Otherwise the box is chosen first and
// the steps grid then filled from the record.
void TFrmFmlyman::refresh_from_record() {
    if (!Table1 || !Table1->Active() || QApplication::closingDown()) return;
    if (!has_type_field()) return;
    LayOutPricing();
    steps_->Load(*Table1);
}

// Loads the list for the code of the current record, or for an empty code when the table is empty.
// members_of_ keeps that code for comparison, and members_built_ tells a list built for an empty
// code from one never built.
void TFrmFmlyman::rebuild_members() {
    if (!Table1 || !Table1->Active()) return;
    const std::string code = Table1->IsEmpty() ? std::string() : platform::trim(Table1->FieldByName("CODE").AsString());
    members_of_ = code;
    members_built_ = true;
    members_->Rebuild(code);
}

void TFrmFmlyman::show_sale_dates() {
    // The record's dates are used only if the item table is known to have the sale date column,
    // either from the services or from TablePluApply when it is open. In all other cases, as for a
    // null date, the pickers show today.
    const bool probed = (env_.services && env_.services->HasPluField("SALE_SDATE")) ||
                        (TablePluApply->Active() && TablePluApply->FindField("SALE_SDATE"));
    auto date_of = [this, probed](const char* name) {
        const QDate today = QDate::currentDate();
        if (!probed || !Table1 || !Table1->Active()) return today;
        pd::Field* f = Table1->FindField(name);
        if (!f || f->IsNull()) return today;
        const platform::DateParts d = platform::decode_date(f->AsDateTime());
        return QDate(d.year, d.month, d.day);
    };
    // setDate raises dateChanged, and the handlers would then write the shown date into a record
    // being added or edited. On a new record, today's date would be stored without the user
    // choosing it.
    setting_dates_ = true;
    DateTimePicker1->setDate(date_of("SALE_SDATE"));
    DateTimePicker2->setDate(date_of("SALE_EDATE"));
    setting_dates_ = false;
}

// Writes only a date the user picks while adding or editing. In browse state the picker can be
// moved, but the record stays as it is.
void TFrmFmlyman::DateTimePicker1Change() {
    if (setting_dates_ || !(Inserting() || Editing())) return;
    const QDate d = DateTimePicker1->date();
    if (pd::Field* f = Table1->FindField("SALE_SDATE")) f->SetAsDateTime(platform::encode_date(d.year(), d.month(), d.day()));
}

void TFrmFmlyman::DateTimePicker2Change() {
    if (setting_dates_ || !(Inserting() || Editing())) return;
    const QDate d = DateTimePicker2->date();
    if (pd::Field* f = Table1->FindField("SALE_EDATE")) f->SetAsDateTime(platform::encode_date(d.year(), d.month(), d.day()));
}

// A null field means the whole record changed, so everything is shown anew. With a single field
// only what depends on it is done: the box for TYPE, and the members list when the code differs.
void TFrmFmlyman::family_data_change(pd::Field* field) {
    if (!Table1 || !Table1->Active()) return;
    if (!field) {
        // The record changed (scroll, insert, cancel, post, delete, index).
        refresh_from_record();
        show_sale_dates();
        rebuild_members();
        return;
    }
    if (platform::same_text(field->FieldName(), "TYPE")) LayOutPricing();
    // The list is the members of the code shown: rebuilt when that code changed.
    const std::string code = platform::trim(Table1->FieldByName("CODE").AsString());
    // While a new code is typed the list follows it. Changes to other fields leave the code equal
    // to members_of_ and cost no rebuild.
    if (!members_built_ || code != members_of_) rebuild_members();
}

QWidget* TFrmFmlyman::CheckFocusControl() const {
    return DBEdit2;
}

// The code is tested only while adding. The steps grid is saved last, so its values go into the
// record only after the tests have passed.
void TFrmFmlyman::CheckRecord() {
    if (Inserting()) {
        const std::string code = Table1->FieldByName("CODE").AsString();
        if (code.empty()) {
            DBEdit2->setFocus();
            // In a table that was empty, a record without a code is given up without a message;
            // otherwise the user is told that the code is invalid. The focus is moved first
            // because the throw leaves the method.
            if (TableWasEmpty()) throw pu::SilentAbort();
            RefusePost(TextCodeInvalid);
        }
        if (fields_->CODE_Exists(code)) RefusePost(TextAlreadyExists);
    }
    if (has_type_field()) steps_->Save(*Table1);
}

// Reads the code and description from the current record, so for a deletion it has to be called
// while that record is still there.
void TFrmFmlyman::NoteChangeRecord(bool deleting) {
    const std::string code = Table1->FieldByName("CODE").AsString();
    if (deleting) {
        // Written only when the update table is open.
        if (UpdatesTable && UpdatesTable->Active()) recorder_->NoteDelete(code);
        return;
    }
    const std::string desc = ColumnText(*Table1, "DESC");
    // The lambda holds desc by reference and is therefore valid only during this call.
    recorder_->NotePost(code, [&desc](shared::FeedRecord& record) { record.add("DESC", desc); });
}

void TFrmFmlyman::WriteChangeRecord() {
    recorder_->Write();
}

void TFrmFmlyman::DropChangeRecord() {
    recorder_->Drop();
}

// Filters keys before the base form's FormKeyDown. Return in the code or description moves to the
// next control, F6 does nothing here, and while adding or editing only Escape, F2 and F3 get
// through. Setting key to 0 marks it as used.
void TFrmFmlyman::family_key_down(int& key, pu::ShiftState shift) {
    if (!Table1 || !Table1->Active()) return;
    if (key == pu::vk::Return && (DBEdit1->hasFocus() || DBEdit2->hasFocus())) {
        focusNextChild();
        key = 0;
        return;
    }
    if (key == pu::vk::F6) return;
    if (!Browsing() && key != pu::vk::Escape && key != pu::vk::F2 && key != pu::vk::F3) return;
    // Alt+F2 during an edit copies the record here and does not reach FormKeyDown; in browse state
    // the same keys are passed on.
    if (!Browsing() && key == pu::vk::F2 && shift == pu::shift::Alt) {
        CopyCurrentRecord();
        key = 0;
        return;
    }
    FormKeyDown(key, shift);
}

void TFrmFmlyman::BitBtn1Click() {
    try {
        // A pending edit is settled before closing. If that raises an error, it is reported and
        // the window stays open with the user's input.
        if (Table1 && Table1->Active()) Table1->CheckBrowseMode();
    } catch (const std::exception& e) {
        pu::report_error(e);
        return;
    }
    SetModalResult(pu::ModalResult::OK);
    Close();
}

// Needs a saved or typed family code to assign to, and ends quietly without one or when nothing is
// picked. Only the codes that Assign returns are sent on, not everything that was chosen.
void TFrmFmlyman::ButtonAddItemClick() {
    if (!Table1 || !Table1->Active() || Table1->IsEmpty()) return;
    const std::string code = platform::trim(Table1->FieldByName("CODE").AsString());
    if (code.empty()) return;
    const std::vector<std::string> chosen = PickProductCodes(*env_.setup, ui(), this);
    if (chosen.empty()) return;
    const std::vector<std::string> assigned = members_->Assign(code, chosen);
    // Records which code the list now belongs to, so that the next field change does not rebuild
    // it needlessly.
    members_of_ = code;
    members_built_ = true;
    send_member_lines(assigned, code);
}

void TFrmFmlyman::ButtonRemoveItemClick() {
    std::string removed;
    // The empty family in the line stands for an item that no longer belongs to one. Nothing is
    // sent if no item was removed.
    if (members_->RemoveSelected(&removed) && !removed.empty()) send_member_lines({removed}, "");
}

// Sends one batch of lines for the changed items through updates_. At head office no lines are
// written, and an empty batch is not written either.
void TFrmFmlyman::send_member_lines(const std::vector<std::string>& codes, const std::string& family) {
    if (env_.setup->SysHeadOffice) return;
    const std::vector<std::string> lines = MemberLines("FAMILY", family, codes);
    if (lines.empty()) return;
    WriteForRegisters("The family's items were changed but the change", [&] { updates_->WriteUpdateLines(lines); });
}

void TFrmFmlyman::ButtonApplyClick() {
    if (!Table1 || !Table1->Active() || Table1->IsEmpty()) return;
    // Settles an open edit first, so the prices applied are those of the stored record and not of
    // one that might still be cancelled.
    Table1->CheckBrowseMode();
    const std::optional<double> price = FamilyNewPrice(Table1->FieldByName("PRICE"));
    if (ui().confirm("Confirm", "Apply Pricing to PLU Items", pu::buttons::YesNo) != pu::ModalResult::Yes) return;
    // Without a usable price the command ends here, after the question, and no item is touched.
    if (!price) return;
    if (!TablePluApply->Active()) TablePluApply->Open(); // raises the table's error
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FamilyPricingResult result;
    try {
        FamilyPricingApply apply(*env_.setup, *updates_, updateho_plu_);
        // The callback lets the window handle its events during a long run, so it keeps redrawing.
        result = apply.Run(*Table1, *TablePluApply, *price, [this] { ui().pump_events(0); });
    } catch (...) {
        // Qt stacks override cursors, so each one set has to be restored once on every way out.
        // The error is then passed on to the click handler, which reports it.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // Missed destinations do not raise an error: the run has finished by now, and the list goes
    // both to the diagnostic log and to a warning, one destination per line.
    if (!result.missed.empty()) {
        std::string message = "These changes did not reach every register or head office:";
        for (const std::string& m : result.missed)
            message += "\n" + m;
        WriteDiagnosticLog(message);
        ui().warning("Warning", message);
    }
}

} // namespace bo
