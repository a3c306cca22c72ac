// The item window's cost and price rules while an item is edited (actual, landed, case and
// alternate-currency costs, the price per alternate unit, the gross-margin group and the sale
// dates) and the stepwise price grid. The arithmetic is in plu_price_rules.
#include <QDateEdit>
#include <QLayout>
#include <QTableWidget>

#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "backoffice/items/detached_handler.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/items/plu_price_rules.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "shared/settings/holders.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/rounding.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace pr = price_rules;

namespace {

// Ten price levels: grid row 0 is the heading row and rows 1 to 10 hold the steps, so a step
// number is also its row number.
constexpr int kSteps = 10;
constexpr int kQtyCol = 1, kPriceCol = 2, kRateCol = 3;
// These match the order of the items given to EditGrp4CB1X. margin_basis compares the group's
// index with them, so items and constants must change together.
constexpr int kBasisCost = 0, kBasisAverage = 1, kBasisLanded = 2;

// Sets a flag for the life of the object.
class Raised {
public:
    // The old value is saved, not assumed to be false. When one guard is made inside another on
    // the same flag, the inner one hands back the raised state and the outer one ends it, also
    // when an exception leaves the scope.
    Raised(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~Raised() { flag_ = saved_; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
    bool saved_;
};

// A field the table lacks and a null field both read as 0, so callers that must tell them apart
// test FindField or IsNull themselves. Conversion errors are not caught here, which is why many
// callers wrap their work in quietly.
double value_of(const pd::DataSet& set, const char* name) {
    const pd::Field* f = set.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Whether the item is ordered in cases (O_CASES set; a flag that cannot be read: no).
bool order_in_cases(const pd::DataSet& set) {
    const pd::Field* f = set.FindField("O_CASES");
    if (!f || f->IsNull()) return false;
    // The field's own type decides first. Other types are tried as a number, and only when that
    // throws is the text compared, trimmed and in upper case, so " yes " counts as set.
    if (f->DataType() == pd::FieldType::Boolean) return f->AsBoolean();
    try {
        return f->AsFloat() != 0; // a numeric flag: not 0
    } catch (const std::exception&) {
        const std::string text = platform::upper_text(platform::trim(f->AsString()));
        return text == "Y" || text == "T" || text == "YES";
    }
}

// Insert counts as well as Edit. The rules test this before they write, because the same handlers
// and display methods also run while a record is only being shown.
bool editing(const pd::DataSet& set) {
    return set.State() == pd::DataSetState::Edit || set.State() == pd::DataSetState::Insert;
}

// Sets a number field the table has; false when it lacks it.
bool set_value(pd::DataSet& set, const char* name, double value) {
    pd::Field* f = set.FindField(name);
    if (!f) return false;
    f->SetAsFloat(value);
    return true;
}

// Runs a rule whose failure leaves the field as it was.
template <class Fn> void quietly(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception&) {
        // the field keeps its value
    }
}

// Steps count from 1 but the columns count from 00: step 1 of "QTY" is STEP_QTY00 and step 10 is
// STEP_QTY09.
std::string step_field(const char* kind, int step) {
    return platform::format_bo("STEP_%s%.2d", {std::string(kind), static_cast<std::int64_t>(step - 1)});
}

// A tax code typed as a whole number; `fallback` when it is not one.
int tax_code_number(const std::string& text, int fallback) {
    // A result of 0 may mean a real code 0 or text that is no number, so the text is looked at
    // again: "00" gives 0, while "abc" and an empty text give the fallback.
    const int n = platform::whole_number_or_zero(text);
    if (n != 0) return n;
    return !text.empty() && text.find_first_not_of('0') == std::string::npos ? 0 : fallback;
}

// Only the calendar date is carried over; a time of day in the value is dropped, and from_qdate
// likewise gives a date without a time.
QDate to_qdate(platform::TDateTime value) {
    const platform::DateParts d = platform::decode_date(value);
    return QDate(d.year, d.month, d.day);
}

platform::TDateTime from_qdate(const QDate& date) {
    return platform::encode_date(date.year(), date.month(), date.day());
}

} // namespace

// --- Controls and bindings ---

void TFrmPLUman::build_price_controls() {
    // A parent without a layout still owns the control, which is then simply not placed in any
    // layout.
    auto place = [](QWidget* parent, QWidget* w) {
        if (parent->layout()) parent->layout()->addWidget(w);
    };
    // Both edits are read-only because they show results: this one the margin percentage,
    // EditGrp4E5 the suggested price that the Set button copies into PRICE.
    EditGrp4E2 = new pu::Edit(GroupBox4, "EditGrp4E2");
    EditGrp4E2->setReadOnly(true);
    place(GroupBox4, EditGrp4E2);
    EditGrp4E5 = new pu::Edit(GroupBox4, "EditGrp4E5");
    EditGrp4E5->setReadOnly(true);
    place(GroupBox4, EditGrp4E5);
    EditGrp4CB1X = new pu::RadioGroup(GroupBox4, "EditGrp4CB1X");
    EditGrp4CB1X->setTitle("GMP Based On");
    EditGrp4CB1X->SetItems({"Cost", "Average Cost", "Landed Cost"});
    EditGrp4CB1X->SetItemIndex(kBasisCost);
    EditGrp4CB1X->OnClick = [this](int) { EditGrp4CB1XClick(); };
    place(GroupBox4, EditGrp4CB1X);
    ButtonGrp4E5 = new pu::Button(GroupBox4, "ButtonGrp4E5", "Set");
    connect(ButtonGrp4E5, &QPushButton::clicked, this, [this] { ButtonGrp4E5Click(); });
    place(GroupBox4, ButtonGrp4E5);

    QWidget* page = TabSheet(3);
    // Each pair carries the address of the member to fill, so both pickers get the same setup and
    // the members are set before the signals are connected below.
    for (auto [slot, name] :
         {std::pair{&dtpSaleStartDate, "dtpSaleStartDate"}, std::pair{&dtpSaleEndDate, "dtpSaleEndDate"}}) {
        auto* picker = new QDateEdit(page);
        picker->setObjectName(name);
        picker->setCalendarPopup(true);
        place(page, picker);
        *slot = picker;
    }
    // userDateChanged also fires when the date is set from code, so ShowSaleDates blocks the
    // pickers' signals while it shows a record.
    connect(dtpSaleStartDate, &QDateEdit::userDateChanged, this,
            [this](const QDate&) { dtpSaleStartDateChange(); });
    connect(dtpSaleEndDate, &QDateEdit::userDateChanged, this,
            [this](const QDate&) { dtpSaleEndDateChange(); });

    ComboBoxTeiredType = new pu::ComboBox(PanelCalcType, "ComboBoxTeiredType");
    // The position in this list is the calculation method: it is stored in CALC_TYPE and passed to
    // StepPrice. Reordering the items would change the meaning of records already stored.
    for (const char* item : {"N/A", "% Markdown From Price", "% Markup From Cost", "Gross Margin %"})
        ComboBoxTeiredType->AddItem(item);
    ComboBoxTeiredType->SetItemIndex(0);
    place(PanelCalcType, ComboBoxTeiredType);
    Button5 = new pu::Button(PanelCalcType, "Button5", "Re-calculate Prices");
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(nullptr); });
    place(PanelCalcType, Button5);
    for (int row = 0; row <= kSteps; ++row)
        StringGridStep->setRowHeight(row, 16);
    // Qt reports cells written by code as well as typed ones. filling_step_grid_ tells them apart;
    // without the test, filling the grid would put the record in edit state and blank its prices.
    // The signal gives row then column, while the grid helpers take column first.
    connect(StringGridStep, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (!filling_step_grid_) StringGrid1SetEditText(col, row, StringGridStep->Cells(col, row));
    });
}

void TFrmPLUman::bind_cost_and_price_handlers() {
    using Handler = void (TFrmPLUman::*)(pd::Field&);
    const std::pair<const char*, Handler> handlers[] = {
        {"COST", &TFrmPLUman::Table1COSTChange},
        {"DISC_PERC", &TFrmPLUman::Table1DISC_PERCChange},
        {"ACTUALCOST", &TFrmPLUman::Table1ACTUALCOSTChange},
        {"FREIGHT", &TFrmPLUman::Table1FREIGHTChange},
        {"ALT_COST", &TFrmPLUman::Table1ALT_COSTChange},
        {"O_UNITS", &TFrmPLUman::Table1O_UNITSChange},
        {"O_COST", &TFrmPLUman::Table1O_COSTChange},
        {"O_FREIGHT", &TFrmPLUman::Table1O_FREIGHTChange},
        {"COST__TAX", &TFrmPLUman::Table1COST_TAXChange},
        {"COST__BTTL", &TFrmPLUman::Table1COST_BTTLChange},
        {"GMP", &TFrmPLUman::Table1GMPChange},
        {"PRICE", &TFrmPLUman::Table1PRICEChange},
    };
    // Fields the item table lacks are skipped. The member pointer is copied into the closure
    // because the handlers array is gone once this method returns.
    for (const auto& [name, handler] : handlers)
        if (pd::Field* f = Table1->FindField(name))
            f->OnChange = [this, h = handler](pd::Field& g) { (this->*h)(g); };
}

void TFrmPLUman::record_field(const char* name) {
    if (const pd::Field* f = Table1->FindField(name))
        change_lists_.Add(f->FieldName(), RecorderChangeText(*f));
}

// --- Actual and landed cost ---

int TFrmPLUman::ActualCostDefinition() const {
    // Without a store the definition is 0. Definition 2 is the one for which the callers also
    // fetch the bottle deposit and the two tax rates.
    return store_ ? static_cast<int>(store_->StoreTag().readActualCostDefinition()) : 0;
}

// Gives the department table only while it is open, otherwise null; the tax and net price helpers
// are handed that null.
TOrvantaTable* TFrmPLUman::open_dept() const {
    return TableDept && TableDept->Active() ? TableDept : nullptr;
}

double TFrmPLUman::ActualCostByDefinition() {
    const int definition = ActualCostDefinition();
    double deposit = 0, rate1 = 0, rate2 = 0;
    // Deposit and rates are looked up only for definition 2; the other definitions pass zeros.
    if (definition == 2) {
        deposit = PluFields()->GetBottleDeposit();
        rate1 = PluFields()->GetItemTaxRate(open_dept(), 1);
        rate2 = PluFields()->GetItemTaxRate(open_dept(), 2);
    }
    return pr::ActualCostByDefinition(definition, value_of(*Table1, "COST"), value_of(*Table1, "DISC_PERC"),
                                      deposit, rate1, rate2);
}

void TFrmPLUman::RecalcCostFields(pd::Field& field) {
    // A table without DISC_PERC gets no recalculation here at all, so its LANDEDCOST is not
    // touched by this method either.
    if (!editing(*Table1) || !Table1->FindField("DISC_PERC")) return;
    // The fields written here must not start the data-change reactions again.
    Detached<std::function<void(pd::DataSource&, pd::Field*)>> detached(DataSource1.OnDataChange);
    // All inputs are read before the first write, so the results rest on one consistent set of
    // values and not on a field already replaced below.
    pr::CostFieldInputs in;
    in.definition = ActualCostDefinition();
    in.cost = value_of(*Table1, "COST");
    in.disc_perc = value_of(*Table1, "DISC_PERC");
    in.actual_cost = value_of(*Table1, "ACTUALCOST");
    in.freight = value_of(*Table1, "FREIGHT");
    if (in.definition == 2) {
        in.deposit = PluFields()->GetBottleDeposit();
        in.rate1 = PluFields()->GetItemTaxRate(open_dept(), 1);
        in.rate2 = PluFields()->GetItemTaxRate(open_dept(), 2);
    }
    // The name of the changed field tells the rule which side was entered. The actual cost and the
    // discount come back as optionals and are written only when present, while the landed cost is
    // written each time.
    const pr::CostFieldResult out = pr::RecalcCostFields(field.FieldName(), in);
    if (out.actual_cost) set_value(*Table1, "ACTUALCOST", *out.actual_cost);
    if (out.disc_perc) set_value(*Table1, "DISC_PERC", *out.disc_perc);
    set_value(*Table1, "LANDEDCOST", out.landed_cost);
    ShowMarginAndMarkup();
}

void TFrmPLUman::ApplyLandedCostMarkup() {
    // Both fields are needed: a table without LCMARKUP keeps the landed cost that RecalcCostFields
    // worked out.
    if (!Table1->FindField("LCMARKUP") || !Table1->FindField("LANDEDCOST")) return;
    set_value(*Table1, "LANDEDCOST",
              pr::LandedCostByMarkup(PluFields()->GetCostByUom(), value_of(*Table1, "LCMARKUP"),
                                     value_of(*Table1, "FREIGHT")));
}

void TFrmPLUman::ApplyCostRules(pd::Field& field) {
    const std::string name = platform::upper_text(field.FieldName());
    // Each rule on its own: a value the item's helpers cannot read leaves its fields as they were.
    quietly([&] { RecalcCostFields(field); });
    // This must follow RecalcCostFields, which also writes LANDEDCOST: where the table has
    // LCMARKUP, the markup result is the one meant to stay.
    if (name == "LCMARKUP" || name == "COST" || name == "FREIGHT") quietly([&] { ApplyLandedCostMarkup(); });
    quietly([&] { apply_case_cost(name); });
}

void TFrmPLUman::apply_case_cost(const std::string& name) {
    // Applies only to items ordered in cases. There an entered case cost or unit count replaces
    // COST, even one that is not zero, unlike Table1O_COSTChange, which only fills an empty COST.
    if ((name == "O_COST" || name == "O_UNITS") && order_in_cases(*Table1)) {
        const std::optional<double> unit_cost =
            pr::CaseUnitCost(value_of(*Table1, "O_COST"), value_of(*Table1, "O_UNITS"));
        if (unit_cost) {
            if (pd::Field* cost = Table1->FindField("COST")) {
                cost->SetAsFloat(*unit_cost);
                // Called with COST, not with the case field that was edited, so that the discount,
                // actual cost and landed cost are worked out as for a typed unit cost.
                RecalcCostFields(*cost);
            }
        }
    }
}

void TFrmPLUman::ApplyOtherFieldCostRules(pd::Field& field) {
    const std::string name = platform::upper_text(field.FieldName());
    const bool in_cases = order_in_cases(*Table1);
    // The price per alternate unit depends on size and factor, so only these two names start it
    // here, and not for items ordered in cases.
    if ((name == "SIZE" || name == "ALTFACTOR") && !in_cases) ApplyAlternateUnitPrice();
}

double TFrmPLUman::AltUnitPrice() {
    const pd::Field* size = Table1->FindField("SIZE");
    // SIZE is text, so its number is extracted first; a missing or empty size counts as 0 and
    // AltUnitPrice of the price rules gets that 0.
    const double n = size && !size->IsNull() ? TOrvantaUtils::ExtractNumericValue(size->AsString()) : 0.0;
    return pr::AltUnitPrice(n, value_of(*Table1, "AltFactor"), value_of(*Table1, "PRICE"));
}

void TFrmPLUman::ApplyAlternateUnitPrice() {
    if (!Table1->FindField("AltFactor") || !Table1->FindField("SIZE")) return;
    quietly([&] { set_value(*Table1, "PRICE_AUOM", AltUnitPrice()); });
}

// --- Field handlers ---

void TFrmPLUman::freight_rules() {
    // The displays are refreshed for a record that is only being shown as well; the field write
    // below needs edit or insert state.
    ShowMarginAndMarkup();
    ShowSaleDiscount();
    ShowSuggestedPrice();
    if (!Table1->FindField("LANDEDCOST") || !editing(*Table1)) return;
    // The landed cost is the plain sum here: COST 4.00 and FREIGHT 0.25 give 4.25. A null freight
    // counts as 0.
    quietly(
        [&] { set_value(*Table1, "LANDEDCOST", value_of(*Table1, "COST") + value_of(*Table1, "FREIGHT")); });
}

void TFrmPLUman::Table1COSTChange(pd::Field& field) {
    // The related fields are recorded together with COST, since a cost change can move the actual
    // cost or the discount with it.
    for (const char* name : {"COST", "ACTUALCOST", "DISC_PERC", "PRICE"})
        record_field(name);
    freight_rules();
    // The field is passed on so that Button5Click can tell a cost change from a press of the
    // button; only a cost change may carry the first step's price into PRICE.
    if (!GroupBoxP2L4->isHidden() && !PanelCalcType->isHidden()) Button5Click(&field);
}

void TFrmPLUman::Table1DISC_PERCChange(pd::Field&) {
    for (const char* name : {"DISC_PERC", "ACTUALCOST", "PRICE", "COST"})
        record_field(name);
}

void TFrmPLUman::Table1ACTUALCOSTChange(pd::Field&) {
    for (const char* name : {"ACTUALCOST", "DISC_PERC", "COST", "PRICE"})
        record_field(name);
}

// FREIGHT, ALT_COST and O_FREIGHT are recorded too, so that a typed change reaches the head
// office's receipts line.
void TFrmPLUman::Table1FREIGHTChange(pd::Field&) {
    record_field("FREIGHT");
    freight_rules();
}

void TFrmPLUman::Table1ALT_COSTChange(pd::Field& field) {
    record_field("ALT_COST");
    // The change is recorded before this test, so clearing the field is noted too, but an empty
    // alternate cost leaves COST as it is.
    if (field.IsNull() || !editing(*Table1)) return;
    const bool in_cases = order_in_cases(*Table1);
    const std::optional<pr::AltCostResult> r =
        pr::CostFromAltCost(field.AsFloat(), exchange_rate_, in_cases, value_of(*Table1, "O_UNITS"));
    if (!r) return;
    quietly([&] {
        // The case cost goes first and COST last, so the converted unit cost is the value that
        // remains even if a change of O_COST filled COST on the way.
        if (r->case_cost) set_value(*Table1, "O_COST", *r->case_cost);
        set_value(*Table1, "COST", r->cost);
    });
}

void TFrmPLUman::Table1O_UNITSChange(pd::Field&) {
    record_field("O_UNITS");
    // The case cost comes first: with COST still 0, O_COST 30.00 and 12 units give a COST of 2.50.
    // The step after it works the other way round.
    if (pd::Field* case_cost = Table1->FindField("O_COST")) Table1O_COSTChange(*case_cost);
    const double units = value_of(*Table1, "O_UNITS");
    // An empty case cost is filled from the unit cost: COST 2.50 and 12 units give O_COST 30.00. A
    // case cost already entered, or a unit count that rounds to 0, stops this.
    if (editing(*Table1) && RoundToCents(units) != 0 && RoundToCents(value_of(*Table1, "O_COST")) == 0)
        set_value(*Table1, "O_COST", value_of(*Table1, "COST") * units);
    // The freight per unit depends on the unit count, so it is worked out again here.
    if (pd::Field* freight = Table1->FindField("O_FREIGHT")) Table1O_FREIGHTChange(*freight);
}

void TFrmPLUman::Table1O_COSTChange(pd::Field&) {
    record_field("O_COST");
    // COST is only filled when it is 0 at three decimals; a unit cost of 0.001 already counts as
    // entered and stays.
    if (!editing(*Table1) || pr::RoundTo3(value_of(*Table1, "COST")) != 0) return;
    quietly([&] {
        set_value(*Table1, "COST",
                  value_of(*Table1, "O_COST") / pr::UnitsOrOne(value_of(*Table1, "O_UNITS")));
    });
}

void TFrmPLUman::Table1O_FREIGHTChange(pd::Field& field) {
    if (&field == Table1->FindField("O_FREIGHT")) record_field("O_FREIGHT");
    if (!editing(*Table1)) return;
    // The case freight is spread over the units: O_FREIGHT 6.00 with 12 units gives FREIGHT 0.50.
    quietly([&] {
        set_value(*Table1, "FREIGHT",
                  value_of(*Table1, "O_FREIGHT") / pr::UnitsOrOne(value_of(*Table1, "O_UNITS")));
    });
}

void TFrmPLUman::Table1COST_TAXChange(pd::Field&) {
    record_field("COST__TAX");
    EditGrp4CB1XClick();
}

void TFrmPLUman::Table1COST_BTTLChange(pd::Field&) {
    record_field("COST__BTTL");
    EditGrp4CB1XClick();
}

void TFrmPLUman::Table1GMPChange(pd::Field&) {
    // This runs before the recording because it clears a margin of 100 or more; the change list
    // then gets what is left in the field.
    ShowSuggestedPrice();
    record_field("GMP");
}

void TFrmPLUman::Table1PRICEChange(pd::Field& field) {
    // Only an empty ORIGPRICE takes the price, so it keeps the first one entered and later changes
    // do not touch it.
    if (pd::Field* orig = Table1->FindField("ORIGPRICE"); orig && orig->IsNull() && !field.IsNull())
        orig->SetAsFloat(field.AsFloat());
    record_field("PRICE");
    ShowMarginAndMarkup();
    ShowSaleDiscount();
    // Outside the head office a price change records the cost fields along with it.
    if (!setup().SysHeadOffice)
        for (const char* name : {"COST", "ACTUALCOST", "DISC_PERC"})
            record_field(name);
    if (!GroupBoxP2L4->isHidden() && !PanelCalcType->isHidden()) Button5Click(&field);
}

// --- Gross-margin group ---

double TFrmPLUman::margin_basis() {
    const int choice = EditGrp4CB1X->ItemIndex();
    // If the landed cost is chosen but the table has no LANDEDCOST, the choice falls through and
    // an ordinary cost is used.
    if (Table1->FindField("LANDEDCOST") && choice == kBasisLanded) return value_of(*Table1, "LANDEDCOST");
    if (PluFields()->GrossMargin) {
        const double average = value_of(*Table1, "AVG_COST");
        // An average of 0 is treated as none: with the average chosen, AVG_COST 0 and COST 4.00,
        // the basis is 4.00.
        return choice == kBasisAverage && average != 0 ? average : value_of(*Table1, "COST");
    }
    return PluFields()->GetCost(choice == kBasisAverage, false);
}

void TFrmPLUman::ShowMarginAndMarkup() {
    if (!Table1 || !Table1->Active()) return;
    try {
        const double basis = margin_basis();
        // Price and basis must be of the same kind. With the landed cost or the GrossMargin
        // setting the stored PRICE is used as it is, otherwise the net price from the item's
        // helpers.
        const bool plain_price =
            (Table1->FindField("LANDEDCOST") && EditGrp4CB1X->ItemIndex() == kBasisLanded) ||
            PluFields()->GrossMargin;
        const double price = plain_price ? value_of(*Table1, "PRICE") : PluFields()->GetNetPrice(open_dept());
        EditGrp4E2->SetText(platform::format_bo("%.1f", {pr::MarginPercent(price, basis)}));
        // The unrounded markup is kept in last_markup_, while the work field shows it with one
        // decimal.
        last_markup_ = pr::MarkupPercent(price, basis);
        if (SheetVerdellGMPerc) SheetVerdellGMPerc->SetText(EditGrp4E2->Text());
        if (SheetVerdellMarkupPerc) {
            // The flag is up just around this write, marking the text as set by the program and
            // not typed.
            writing_work_fields_ = true;
            SheetVerdellMarkupPerc->SetText(platform::format_bo("%.1f", {last_markup_}));
            writing_work_fields_ = false;
        }
    } catch (const std::exception&) {
        EditGrp4E2->SetText("");
    }
}

void TFrmPLUman::ShowSuggestedPrice() {
    if (!Table1 || !Table1->Active()) return;
    const double margin = value_of(*Table1, "GMP");
    // A margin of 100 percent of the price leaves no finite price to suggest, so the entry is
    // cleared and the focus goes to the edits bound to GMP.
    if (margin >= 100) {
        for (auto* edit : findChildren<pu::DBEdit*>())
            if (platform::upper_text(edit->DataField()) == "GMP") edit->setFocus();
        quietly([&] { Table1->FieldByName("GMP").Clear(); });
        return;
    }
    try {
        double s = pr::SuggestedPrice(margin, margin_basis());
        // Tax and deposit are added only when GrossMargin is off; with it on, the suggestion is
        // the bare result of margin and cost.
        if (!PluFields()->GrossMargin) {
            if (flags_.TaxIncludedPricing) {
                int tax_code = 0;
                const pd::Field* tax = Table1->FindField("TAX_CODE");
                const std::string tax_text = tax && !tax->IsNull() ? platform::trim(tax->AsString()) : "";
                // The item's own tax code comes before the department's. A text that is no number
                // counts as code 1, while "0" stays 0.
                if (!tax_text.empty()) {
                    tax_code = tax_code_number(tax_text, 1);
                } else if (FindDepartment(static_cast<int>(value_of(*Table1, "DEPT")))) {
                    const pd::Field* dept_tax = TableDept->FindField("TAXCODE");
                    tax_code = dept_tax ? tax_code_number(platform::trim(dept_tax->AsString()), 1) : 1;
                }
                // The rates are percentages and are added together: 5 and 8 give a factor of 1.13,
                // so 10.00 becomes 11.30. A code without tax info leaves the price as it is.
                if (const TTaxInfo* info = PluFields()->TaxInfo(tax_code))
                    s *= (info->Rates[0] + info->Rates[1]) / 100.0 + 1.0;
            }
            // The deposit is added after the tax factor, so it is not itself raised by the tax.
            if (PluFields()->TaxCodeIncludesDeposit(open_dept())) s += PluFields()->GetBottleDeposit();
        }
        EditGrp4E5->SetText(platform::format_bo("%f", {s}));
    } catch (const std::exception&) {
        EditGrp4E5->SetText("");
    }
}

void TFrmPLUman::EditGrp4CB1XClick() {
    ShowMarginAndMarkup();
    ShowSaleDiscount();
    ShowSuggestedPrice();
}

void TFrmPLUman::ButtonGrp4E5Click() {
    if (!editing(*Table1)) return;
    quietly([&] {
        // After a failed calculation the edit is blank; it then yields no number and PRICE stays
        // as it was.
        if (const std::optional<double> v = pr::CellNumber(EditGrp4E5->Text()))
            set_value(*Table1, "PRICE", *v);
    });
}

bool TFrmPLUman::FindDepartment(int code) {
    if (!TableDept) return false;
    TOrvantaTable& dept = *TableDept;
    // The open state and the index are remembered so that the search leaves the table as it found
    // it, also when the index or the key lookup throws.
    const bool was_open = dept.Active();
    if (!was_open) dept.Open();
    const std::string index = dept.IndexName();
    bool found = false;
    try {
        if (platform::upper_text(index) != "CODE") dept.SetIndexName("CODE");
        found = dept.FindKey({static_cast<std::int64_t>(code)});
    } catch (const std::exception&) {
        found = false;
    }
    if (platform::upper_text(index) != "CODE") dept.SetIndexName(index);
    if (!was_open) dept.Close();
    return found;
}

double TFrmPLUman::PriceFromMargin(double margin, double cost) {
    return pr::PriceFromMargin(margin, cost);
}

void TFrmPLUman::LockCostFieldsForDefinition2() {
    // The lock goes one way: nothing here makes the edits writable again. RefreshPricingDisplay
    // calls this for each record shown, and repeating it changes nothing.
    if (ActualCostDefinition() != 2) return;
    for (const char* name :
         {"dbedDiscountPercentageP2", "actualCost", "dbedDiscountPercentageP1", "dbEditActualCostPage1"})
        if (auto* edit = findChild<pu::DBEdit*>(name)) {
            edit->setReadOnly(true);
            edit->setStyleSheet("background-color: palette(button);");
        }
}

// --- Sale dates ---

void TFrmPLUman::ShowSaleDates() {
    const QDate today = to_qdate(env_.clock->now());
    // Without the blockers, showing a date would run the change handlers, which write it into the
    // sale date fields of a record being edited.
    QSignalBlocker start_block(dtpSaleStartDate), end_block(dtpSaleEndDate);
    // Both pickers start at today, so an empty or unreadable sale date shows today and not the
    // date of the record before.
    dtpSaleStartDate->setDate(today);
    dtpSaleEndDate->setDate(today);
    if (!Table1 || !Table1->Active() || !Table1->FindField("SALE_SDATE")) return;
    quietly([&] {
        const pd::Field& start = Table1->FieldByName("SALE_SDATE");
        if (!start.IsNull()) dtpSaleStartDate->setDate(to_qdate(start.AsDateTime()));
        const pd::Field* end = Table1->FindField("SALE_EDATE");
        if (end && !end->IsNull()) dtpSaleEndDate->setDate(to_qdate(end->AsDateTime()));
    });
}

void TFrmPLUman::dtpSaleStartDateChange() {
    // While browsing, a changed picker is ignored, so only a record in work takes the date.
    if (!Table1->FindField("SALE_SDATE") || Browsing()) return;
    Table1->FieldByName("SALE_SDATE").SetAsDateTime(from_qdate(dtpSaleStartDate->date()));
}

void TFrmPLUman::dtpSaleEndDateChange() {
    if (!Table1->FindField("SALE_EDATE") || Browsing()) return;
    Table1->FieldByName("SALE_EDATE").SetAsDateTime(from_qdate(dtpSaleEndDate->date()));
}

// --- Stepwise price levels ---

int TFrmPLUman::step_method() const {
    // No selection reads as method 0, the entry for which no step prices are calculated.
    return ComboBoxTeiredType->ItemIndex() < 0 ? 0 : ComboBoxTeiredType->ItemIndex();
}

void TFrmPLUman::RefreshPricingDisplay() {
    if (!Table1 || !Table1->Active()) return;
    // The search panel follows the shown record (not while a search moves the table, nor
    // while a record is edited: following it would move the table).
    if (Browsing()) SyncSearchPanel();
    DBComboBoxP1E21Change();
    ShowMarginAndMarkup();
    ShowSaleDiscount();
    ShowSuggestedPrice();
    // A record without a pricing type is given type 0. The grid still shows the record
    // before, so it is not stored into this one.
    // Not again while that post runs: a post that fails is cancelled, and the cancel shows the
    // record again.
    if (pd::Field* type = Table1->FindField("TYPE");
        !giving_pricing_type_ && type && type->IsNull() &&
        !platform::trim(Table1->FieldByName("CODE").AsString()).empty()) {
        Raised giving(giving_pricing_type_, true);
        // StoreStepGrid returns at once while this flag is down, which keeps the old grid contents
        // out of the post below.
        Raised no_grid(storing_step_grid_, false);
        // This post changes no price: the price-change history compares with this record's
        // own price and cost, not with those of the record shown before.
        if (const pd::Field* price = Table1->FindField("PRICE")) remembered_price_ = price->AsFloat();
        if (const pd::Field* cost = Table1->FindField("COST")) remembered_cost_ = cost->AsFloat();
        try {
            Table1->Edit();
            // Tested again after Edit, so that a type the record has by then is kept.
            if (type->IsNull()) type->SetAsInteger(0);
            Table1->Post();
        } catch (...) {
            try {
                Table1->Cancel();
            } catch (...) {
                // the record stays as it was shown
            }
        }
    }
    if (!PanelCalcType->isHidden()) {
        if (const pd::Field* calc = Table1->FindField("CALC_TYPE")) {
            try {
                ComboBoxTeiredType->SetItemIndex(
                    calc->IsNull() ? 0 : static_cast<int>(std::lround(calc->AsFloat())));
            } catch (const std::exception&) {
                ComboBoxTeiredType->SetItemIndex(0);
            }
            // A stored CALC_TYPE that selects no entry is shown as method 0.
            if (ComboBoxTeiredType->ItemIndex() < 0) ComboBoxTeiredType->SetItemIndex(0);
        } else {
            // Hiding the panel also switches off the rate column here and in StoreStepGrid, so the
            // visibility is settled before it is read into rates below.
            PanelCalcType->setVisible(false);
        }
    }
    LockCostFieldsForDefinition2();
    const bool rates = !PanelCalcType->isHidden();
    // Keeps the cell handler quiet while the record is shown; otherwise each cell written would
    // ask for edit state.
    Raised filling(filling_step_grid_, true);
    // A missing, null or unreadable field writes an empty cell, so no text of the record shown
    // before remains in that place.
    auto cell = [&](int col, int step, const char* kind, bool whole) {
        std::string text;
        try {
            const pd::Field* f = Table1->FindField(step_field(kind, step));
            if (f && !f->IsNull())
                text = whole ? pr::QuantityCellText(f->AsFloat()) : pr::MoneyCellText(f->AsFloat());
        } catch (const std::exception&) {
            text.clear();
        }
        StringGridStep->SetCells(col, step, text);
    };
    for (int step = 1; step <= kSteps; ++step) {
        cell(kQtyCol, step, "QTY", true);
        cell(kPriceCol, step, "PRI", false);
        if (rates) cell(kRateCol, step, "RAT", false);
    }
}

void TFrmPLUman::StoreStepGrid() {
    if (!storing_step_grid_ || !Table1 || !Table1->Active()) return;
    const bool rates = !PanelCalcType->isHidden();
    if (rates) {
        // Written only when it differs, so an unchanged record gets no needless field change; the
        // field tests further down serve the same end.
        if (pd::Field* calc = Table1->FindField("CALC_TYPE");
            calc && (calc->IsNull() || std::lround(calc->AsFloat()) != step_method()))
            calc->SetAsInteger(step_method());
    }
    auto store = [&](int col, int step, const char* kind, bool whole) {
        pd::Field* f = Table1->FindField(step_field(kind, step));
        if (!f) return;
        try {
            const std::string text = StringGridStep->Cells(col, step);
            const double stored = f->IsNull() ? 0.0 : f->AsFloat();
            if (platform::trim(text).empty()) {
                // An empty cell clears only a value that matters at the precision compared: a
                // stored price of 0.004 rounds to 0 and is left alone.
                if ((whole ? stored : RoundToCents(stored)) != 0) f->Clear();
                return;
            }
            // Text that is no number counts as 0. Prices and rates are compared with the stored
            // value rounded to cents, so 3.33 in the cell against a stored 3.333 is no change and
            // the third decimal survives.
            const double typed = pr::CellNumber(text).value_or(0.0);
            if (whole) {
                // Quantities are whole numbers: a typed 12.4 is stored as 12.
                const double rounded = static_cast<double>(std::llround(typed));
                if (f->IsNull() || rounded != static_cast<double>(std::llround(stored)))
                    f->SetAsFloat(rounded);
            } else if (f->IsNull() || typed != RoundToCents(stored)) {
                f->SetAsFloat(typed);
            }
        } catch (const std::exception&) {
            quietly([&] { f->Clear(); });
        }
    };
    for (int step = 1; step <= kSteps; ++step) {
        store(kQtyCol, step, "QTY", true);
        if (rates) store(kRateCol, step, "RAT", false);
        store(kPriceCol, step, "PRI", false);
    }
}

void TFrmPLUman::StringGrid1SetEditText(int col, int row, const std::string& text) {
    if (!Table1 || !Table1->Active() || row < 1 || row > kSteps) return;
    quietly([&] {
        // The grid is not bound to the table, so typing in it has to open the record for editing
        // here.
        if (!editing(*Table1)) Table1->Edit();
    });
    // Quantities and prices stand as typed; only a rate leads to a new price in its row.
    if (col != kRateCol) return;
    Raised filling(filling_step_grid_, true);
    // Blanked first, so an unreadable or negative rate leaves the step without a price and not
    // with the one of the earlier rate.
    StringGridStep->SetCells(kPriceCol, row, "");
    // A typed 25 becomes 0.25. Text that is no number becomes -1 and so -0.01, which the test
    // below rejects, while a rate of 0 passes.
    const double f = RoundToCents(pr::CellNumber(text).value_or(-1.0)) / 100.0;
    if (f < 0) return;
    quietly([&] {
        const std::optional<double> price =
            pr::StepPrice(step_method(), f, value_of(*Table1, "PRICE"), value_of(*Table1, "COST"));
        if (price) StringGridStep->SetCells(kPriceCol, row, pr::MoneyCellText(*price));
    });
}

void TFrmPLUman::Button5Click(const pd::Field* sender) {
    if (!Table1 || !Table1->Active() || !editing(*Table1)) return;
    const int method = step_method();
    if (method == 0) return;
    Raised filling(filling_step_grid_, true);
    // All ten prices are emptied before any is worked out, so steps not reached below end up
    // blank.
    for (int step = 1; step <= kSteps; ++step)
        StringGridStep->SetCells(kPriceCol, step, "");
    const double price = value_of(*Table1, "PRICE"), cost = value_of(*Table1, "COST");
    std::optional<double> first;
    for (int step = 1; step <= kSteps; ++step) {
        const std::string rate = StringGridStep->Cells(kRateCol, step);
        // The first empty rate ends the run: with rates in steps 1, 2 and 4, only steps 1 and 2
        // get a price.
        if (platform::trim(rate).empty()) break;
        quietly([&] {
            // Unlike in StringGrid1SetEditText, text that is no number counts as a rate of 0 here,
            // so the step is still calculated.
            const double f = RoundToCents(pr::CellNumber(rate).value_or(0.0)) / 100.0;
            const std::optional<double> p = pr::StepPrice(method, f, price, cost);
            if (!p) return;
            StringGridStep->SetCells(kPriceCol, step, pr::MoneyCellText(*p));
            if (step == 1) first = *p;
        });
    }
    // Methods 2 and 3 start from the cost, so after a COST change the item's own price follows
    // step 1. A press of the button passes null and a PRICE change passes another field, so
    // neither rewrites PRICE, and a price change cannot set off another one.
    if (sender && sender == Table1->FindField("COST") && (method == 2 || method == 3) && first &&
        *first != RoundToCents(price))
        set_value(*Table1, "PRICE", *first);
}

} // namespace bo
