// The receiving program's quick item form.
#include "receivedesk/forms/quick_plu_form.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <exception>

#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/data/line_costs.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/setup/xml_language.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

namespace ui = platform::ui;
using platform::data::DataSetState;
using platform::data::Field;

namespace {

// Takes the data-change handler off a data source while it lives.
class DetachedDataChange {
public:
    // The saved handler starts empty, so the swap leaves the source without one. The destructor
    // swaps it back, also when an exception unwinds the scope. A copy would swap a second time, so
    // copying is deleted.
    explicit DetachedDataChange(platform::data::DataSource& source) : source_(source) {
        std::swap(saved_, source_.OnDataChange);
    }
    ~DetachedDataChange() { std::swap(saved_, source_.OnDataChange); }
    DetachedDataChange(const DetachedDataChange&) = delete;
    DetachedDataChange& operator=(const DetachedDataChange&) = delete;

private:
    platform::data::DataSource& source_;
    std::function<void(platform::data::DataSource&, Field*)> saved_;
};

} // namespace

// A box that is not data-aware, or has no field yet, is left untouched. An empty display label
// keeps the label the field already has.
void SetupDBControl(QWidget* box, QLabel* label, const std::string& display_label) {
    auto* control = dynamic_cast<ui::DataControl*>(box);
    Field* field = control ? control->GetField() : nullptr;
    if (!field) return;
    if (!display_label.empty()) field->SetDisplayLabel(display_label);
    // The limit is at least 1, because a maximum length of 0 would accept no typing at all.
    if (auto* edit = qobject_cast<ui::DBEdit*>(box)) edit->setMaxLength(std::max(1, field->DisplayWidth()));
    const QWidget* form = ui::Form::of(box);
    const QFontMetrics metrics = form ? form->fontMetrics() : box->fontMetrics();
    // With an "X" 8 pixels wide and a display width of 15, the box becomes 8 * 15 + 10 = 130
    // pixels wide. The font is that of the form when there is one, so boxes on one form are
    // measured alike.
    const int width = metrics.horizontalAdvance(QLatin1Char('X')) * field->DisplayWidth() + 10;
    // The width holds in the form's layout too.
    box->setMinimumWidth(width);
    box->resize(width, box->height());
    if (label) label->setText(QString::fromStdString(field->DisplayLabel() + ":"));
}

TFrmQUKPLU_man::TFrmQUKPLU_man(QuickPluContext& context, QWidget* owner)
    : orderdesk::TFrmQUKPLU_man(context, owner, Design{true, true}) {
    DeptTable = std::make_unique<bo::TTableDept>(context.setup, context.clock);
    FormCreate();
    shared::SetupContext& setup = context.setup;
    StoreTag = std::make_unique<shared::TStoreTag>(setup.DataDir, "STORETAG.DAT");
    DeptTable->SetDatabaseName(setup.DataDir);
    DeptTable->SetTableName("DEPT.DBF");
    DeptTable->SetIndexName("CODE");
    try {
        DeptTable->Open();
    } catch (const std::exception&) {
        // Without the departments an item without a tax code has no rates.
    }
    connect(bbtnEdit, &QPushButton::clicked, this, [this] { bbtnEditClick(); });
    // Attached once the store settings and the department table are in place, since the handler's
    // calculations use both.
    DataSource1->OnDataChange = [this](platform::data::DataSource&, Field* field) { DataSource1DataChange(field); };
    XMLLanguage = std::make_unique<shared::TXMLLanguage>(setup, "Stock Receipts And Transfers");
    // This dereferences XMLLanguage without a check, so the object must be made first.
    ApplyLanguageTexts();
}

TFrmQUKPLU_man::~TFrmQUKPLU_man() {
    // The handler captures this object, so it comes off before the members it uses are destroyed.
    if (DataSource1) DataSource1->OnDataChange = nullptr;
    try {
        // An exception that left a destructor would end the program, so a failed close is
        // swallowed.
        if (DeptTable && DeptTable->Active()) DeptTable->Close();
    } catch (const std::exception&) {
        // Closing never stops the form from going.
    }
}

void TFrmQUKPLU_man::SetupControls() {
    struct Box {
        QWidget* box;
        QLabel* label;
        const char* caption;
    };
    for (const Box& b : {Box{DBEditCODE, LabelCODE, "Product Code"}, Box{DBEditDESC, LabelDESC, "Description"},
                         Box{DBEditDESC2, LabelDESC2, "2nd Line Description"},
                         Box{DBEditPLU_NUM, LabelPLU_NUM, "UPC/PLU#"}, Box{DBComboDEPT, LabelDEPT, "Department"},
                         Box{DBComboCATEGORY, LabelCATEGORY, "Category"}, Box{DBComboVENDOR, LabelVENDOR, "Vendor"},
                         Box{DBEditPRICE, LabelPRICE, "Price"}, Box{DBEditCOST, LabelCOST, "Cost"}})
        SetupDBControl(b.box, b.label, b.caption);
    // This must follow the loop above, which gives the description box its width; the combo boxes
    // become at least as wide.
    for (QWidget* combo : {DBComboDEPT, DBComboCATEGORY, DBComboVENDOR})
        combo->setMinimumWidth(DBEditDESC->width());
    attach_field_handlers();
}

// After the base class's own step, an unset GAS_ITEM_ gets false or 0 according to the field's
// type, so it is not posted as null. A value already set is kept.
void TFrmQUKPLU_man::Table1BeforePost() {
    orderdesk::TFrmQUKPLU_man::Table1BeforePost();
    Field* gas = Table1->FindField("GAS_ITEM_");
    if (!gas || !gas->IsNull()) return;
    if (gas->DataType() == platform::data::FieldType::Boolean)
        gas->SetAsBoolean(false);
    else
        gas->SetAsInteger(0);
}

void TFrmQUKPLU_man::bbtnEditClick() {
    // Nothing happens on a closed table or when an edit is already under way.
    if (!Table1->Active() || Editing()) return;
    Table1->Edit();
}

// A field the table lacks counts as 0, so the calculations need no check of their own.
double TFrmQUKPLU_man::shown_number(const char* name) {
    const Field* field = Table1->FindField(name);
    return field ? field->AsFloat() : 0;
}

// A cost that cannot be read is reported to the user and then counts as 0, so the calculation goes
// on.
double TFrmQUKPLU_man::shown_cost() {
    try {
        return shown_number("COST");
    } catch (const std::exception& error) {
        context_.ui.error("Error", error.what());
        return 0;
    }
}

namespace {

// Without a store record both the definition and the global percentage are 0. The cost, discount,
// tax and deposit inputs are left for the caller to fill.
LineCostInputs store_inputs(const shared::TStoreTag* store) {
    LineCostInputs in;
    in.definition = store ? store->readActualCostDefinition() : 0;
    in.global_disc_perc = store ? store->readActualCostGlobalDiscPerc() : 0;
    return in;
}

} // namespace

double TFrmQUKPLU_man::CalcActualCost() {
    LineCostInputs in = store_inputs(StoreTag.get());
    // An unknown definition gives 0 before any item field is read.
    if (!KnownActualCostDefinition(in.definition)) return 0;
    in.cost = shown_cost();
    in.line_disc_perc = shown_number("DISC_PERC");
    if (in.definition == 2) {
        // A saved item takes off its deposit and its tax code's rates; a new one keeps its cost.
        const std::string code = platform::trim(Table1->FieldByName("CODE").AsString());
        if (!code.empty() && PLUFields->CODE_Exists(code)) {
            // A department table that could not be opened is handed on as null.
            platform::data::Table* dept = DeptTable && DeptTable->Active() ? DeptTable.get() : nullptr;
            in.tax_rate1 = PLUFields->GetItemTaxRate(dept, 1);
            in.tax_rate2 = PLUFields->GetItemTaxRate(dept, 2);
            in.deposit = shown_number("BOTTLE_DEP");
            if (const Field* cases = Table1->FindField("O_CASES"); cases && !cases->IsNull()) {
                // The by-case mark may be stored as a boolean or as a number, where any value but
                // 0 means yes. A deposit of 0.10 with 24 in O_UNITS then becomes 2.40.
                const bool by_case = cases->DataType() == platform::data::FieldType::Boolean ? cases->AsBoolean()
                                                                                             : cases->AsFloat() != 0;
                if (by_case) in.deposit *= shown_number("O_UNITS");
            }
        }
    }
    return LineActualCost(in);
}

// Definition 0 takes the item's own percentage and definition 1 the store's global one. Definition
// 2 works back from the actual cost: a cost of 10.00 and an actual cost of 8.00 give (10 - 8) / 10
// * 100 = 20. A cost of 0 gives 0, which avoids the division.
double TFrmQUKPLU_man::CalcDiscPerc() {
    LineCostInputs in = store_inputs(StoreTag.get());
    switch (in.definition) {
    case 0:
        return shown_number("DISC_PERC");
    case 1:
        return in.global_disc_perc;
    case 2: {
        const double cost = shown_cost();
        return cost == 0 ? 0 : (cost - CalcActualCost()) / cost * 100;
    }
    default:
        return 0;
    }
}

void TFrmQUKPLU_man::DataSource1DataChange(Field* field) {
    if (!field || !Table1->Active()) return;
    // The assignments below change fields of the same table, which would call this handler again;
    // it stays off until the function returns.
    DetachedDataChange detached(*DataSource1);
    // An unknown definition leaves the item's percentage and actual cost as they are.
    if (!StoreTag || !KnownActualCostDefinition(StoreTag->readActualCostDefinition())) return;
    const std::string name = platform::upper_cp1252(field->FieldName());
    // A target field that the table does not have is skipped.
    const auto set = [this](const char* target, double value) {
        if (Field* f = Table1->FindField(target)) f->SetAsFloat(value);
    };
    try {
        // On a new cost the percentage is set first, because CalcActualCost reads DISC_PERC back
        // from the table. Reversing the two would work out the actual cost from the old
        // percentage.
        if (name == "COST") {
            set("DISC_PERC", CalcDiscPerc());
            set("ACTUALCOST", CalcActualCost());
        } else if (name == "DISC_PERC") {
            set("ACTUALCOST", CalcActualCost());
        } else if (name == "ACTUALCOST") {
            set("DISC_PERC", CalcDiscPerc());
        }
    } catch (const std::exception& error) {
        context_.ui.error("Error", error.what());
    }
}

void TFrmQUKPLU_man::ApplyLanguageTexts() {
    shared::TXMLLanguage& language = *XMLLanguage;
    language.LoadForm(this);
    // The panel's caption is translated as plain text and then put back, unlike the labels and
    // buttons, which are handed over as objects.
    Panel1->SetCaption(language.Load(Panel1->Caption()));
    for (QLabel* label : {LabelCODE, LabelPLU_NUM, LabelDESC, LabelDESC2, LabelDEPT, LabelCATEGORY, LabelVENDOR,
                          LabelPRICE, LabelCOST})
        language.Load(label);
    language.Load(static_cast<QObject*>(DBNavigator1));
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{bbtnEdit, BitBtn1, BitBtn2})
        language.Load(button);
}

// Without an owner or a code the answer is false and no form is made. The lambda supplies this
// program's form to the shared edit routine.
bool ShowQuickPluEdit(QuickPluContext& context, QWidget* owner, const std::string& code) {
    if (!owner || code.empty()) return false;
    const bool result = orderdesk::RunQuickPluEdit(
        context, code, [&] { return std::make_unique<TFrmQUKPLU_man>(context, owner); });
    // Cleared after the run, so the context does not keep pointing at the form made for it.
    context.FrmQUKPLU_man = nullptr;
    return result;
}

} // namespace receivedesk
