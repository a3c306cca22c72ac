// The label token values of an order line.
#include "orderdesk/helpers/forms/label_field_values.h"

#include <array>
#include <cstdint>
#include <exception>

#include "backoffice/labels/label_lookup_tables.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace {

// A whole number of a text; non-numbers count 0.
long whole_number(const std::string& text) {
    long value = 0;
    return shared::ini_text_to_integer(platform::trim(text), value) ? value : 0;
}

// The matrix components: the item's component code fields.
constexpr std::array<const char*, 3> kComponentFields = {"COMPCODE00", "COMPCODE01", "COMPCODE02"};

} // namespace

LabelFieldValues::LabelFieldValues(const shared::SetupContext& setup, platform::Clock& clock,
                                   platform::ui::UiService& ui)
    : setup_(setup), tables_(std::make_unique<bo::LabelLookupTables>(setup, clock, ui)) {}

// Defined here, where label_lookup_tables.h is included, because destroying tables_ needs the
// complete LabelLookupTables type.
LabelFieldValues::~LabelFieldValues() = default;

void LabelFieldValues::CloseTables() {
    tables_->close_all();
}

void LabelFieldValues::LoadWeightUnit() {
    try {
        shared::TStoreTag store(setup_.DataDir, "STORETAG.DAT");
        // The low four bits alone are kept, so a stored 0x21 gives 1; price_text and the
        // PRICE_AUOMDESC token compare the result with the pound and kilogram constants.
        WeightUnit = store.readDefault_uom() & 0x0F;
    } catch (const std::exception&) {
        WeightUnit = 0; // no store settings: no unit text
    }
}

bool LabelFieldValues::EnsureTableOpen(bo::TOrvantaTable& table) {
    return tables_->ensure_open(table);
}

// The key that ties a line to its item. LineCodeField wins over the CODE column when it is set. A
// closed data set or a missing column gives an empty code, which ItemFound takes as no item.
std::string LabelFieldValues::LineCode() const {
    if (!LinesDataSet || !LinesDataSet->Active()) return {};
    const platform::data::Field* code = LineCodeField ? LineCodeField : LinesDataSet->FindField("CODE");
    return code ? platform::trim(code->AsString()) : std::string();
}

// Checks without searching or moving a row whether the item table already stands on the line's
// item. Both codes are trimmed, so padding does not make them differ. True guarantees that
// ItemFields and its table are present and open.
bool LabelFieldValues::item_in_hand() {
    if (!ItemFields || !ItemFields->Table || !ItemFields->Table->Active()) return false;
    const std::string code = LineCode();
    return !code.empty() && platform::trim(ItemFields->CODE().AsString()) == code;
}

// May move the item table. Every path that answers true has passed item_in_hand, so after it
// callers use ItemFields and the current item row without further checks. Repeated calls for the
// same line end at the first test and cost no search.
bool LabelFieldValues::ItemFound() {
    if (item_in_hand()) return true;
    const std::string code = LineCode();
    if (!ItemFields || code.empty()) return false;
    try {
        if (!ItemFields->CODE_Exists(code)) return false;
        if (item_in_hand()) return true;
        // The search ran on a second table: the item's data set is brought to the item too,
        // as the tax and deposit rules read the item from there.
        platform::data::DataSet* items = ItemFields->Table;
        // Locate alone is not taken as proof: the row it lands on must carry the line's code
        // before the item counts as found.
        return items && items->Active() && items->Locate("CODE", {code}) && item_in_hand();
    } catch (const std::exception&) {
        return false; // a failed search finds nothing
    }
}

// Null covers both an item that is not found and a column the item table lacks, so callers have a
// single test to make.
platform::data::Field* LabelFieldValues::item_field(const char* name) {
    return ItemFound() ? ItemFields->Table->FindField(name) : nullptr;
}

platform::data::Field* LabelFieldValues::line_field(std::string_view name) const {
    return LinesDataSet && LinesDataSet->Active() ? LinesDataSet->FindField(name) : nullptr;
}

// A line's own value stands; a line that leaves the field empty (a receipt line entered by its
// code carries no description or price of its own) takes the item's, as one not holding the
// field at all does.
std::string LabelFieldValues::LineOrItemText(std::string_view field, const char* item_field_name) {
    const platform::data::Field* line = line_field(field);
    if (line && !line->IsNull() && !platform::trim(line->DisplayText()).empty()) return line->DisplayText();
    // A string_view need not end in a zero, so the name is copied before its c_str() is handed on.
    // A null item_field_name means that the item's column has the same name as the line's.
    const std::string own(field);
    if (const platform::data::Field* item = item_field(item_field_name ? item_field_name : own.c_str()))
        return item->DisplayText();
    // Without an item the line's blank text is returned as it is, padding included; callers that
    // need to test for blank trim it themselves.
    return line ? line->DisplayText() : std::string();
}

double LabelFieldValues::LineOrItemNumber(std::string_view field, const char* item_field_name) {
    const platform::data::Field* line = line_field(field);
    // Unlike the text form, only a null gives way to the item: a line whose PRICE holds 0 answers
    // 0 even when the item costs 5.99.
    if (line && !line->IsNull()) return line->AsFloat();
    const std::string own(field);
    if (const platform::data::Field* item = item_field(item_field_name ? item_field_name : own.c_str()))
        return item->AsFloat();
    return 0;
}

// Decides when an order line's own values give way to the item's present ones: the order is posted
// or its STATUS is 2 or more. An unposted order at STATUS 1 keeps the line's values. Without a
// header accessor the rule applies to order lines; without order lines it does not apply.
bool LabelFieldValues::order_rule_applies() const {
    if (!OrderLineFields) return false;
    if (!OrderFields) return true;
    return OrderFields->POSTED_().AsBoolean() || OrderFields->STATUS().AsInteger() >= 2;
}

// The item's text replaces the value even when it is blank; the value stands when the rule does
// not apply, the item is not found or its table lacks the column.
std::string LabelFieldValues::after_order_rule(std::string value, const char* item_field_name) {
    if (!order_rule_applies()) return value;
    if (const platform::data::Field* item = item_field(item_field_name)) return item->DisplayText();
    return value;
}

double LabelFieldValues::after_order_rule(double value, const char* item_field_name) {
    if (!order_rule_applies()) return value;
    if (const platform::data::Field* item = item_field(item_field_name)) return item->AsFloat();
    return value;
}

// Tries up to three places: the line's column under its own name, the line's column under the
// item's name, then the item's column. For the vendor code these are VEND_CODE, VENDCODE1 on the
// line and VENDCODE1 on the item.
std::string LabelFieldValues::line_text_or(const char* line_field_name, const char* item_field_name) {
    if (const platform::data::Field* line = line_field(line_field_name)) {
        std::string text = line->DisplayText();
        if (!platform::trim(text).empty()) return text;
    }
    return LineOrItemText(item_field_name);
}

std::string LabelFieldValues::description(bo::TOrvantaTable& table, const std::string& code,
                                          const char* field_name) {
    bool found = false;
    return tables_->look_up(table, code, field_name, found);
}

// Turns one of the item's three component codes into its description from the given list. It needs
// a style on the line or item, a component code on the item and a known style; when one of these
// is missing, the answer is SIZE with size_fallback and empty without. The component must be 0 to
// 2, as it indexes kComponentFields unchecked.
std::string LabelFieldValues::matrix_value(int component, bo::TOrvantaTable& list, bool size_fallback) {
    const auto fallback = [&] { return size_fallback ? LineOrItemText("SIZE") : std::string(); };
    const std::string style = LineOrItemText("STYLE_");
    if (platform::trim(style).empty()) return fallback();
    const platform::data::Field* component_field =
        item_field(kComponentFields[static_cast<std::size_t>(component)]);
    const std::string code = component_field ? platform::trim(component_field->AsString()) : std::string();
    if (code.empty()) return fallback();
    bool style_found = false;
    // Only whether the style exists matters here; the text that the look-up returns is dropped.
    tables_->look_up(*tables_->style, style, "CODE", style_found);
    if (!style_found) return fallback();
    return description(list, code, "DESC");
}

std::string LabelFieldValues::price_text() {
    // Does not search for the item: unless the item table already stands on the line's item, the
    // text is empty.
    if (!item_in_hand()) return {};
    bo::TPLU_Tablefields& item = *ItemFields;
    const std::int64_t type = item.TYPE().AsInteger();
    if (type == 2) {
        const std::int64_t base_qty = item.BASE_QTY().AsInteger();
        // A base quantity of 0 or less would give a meaningless "0 for" text, so nothing is shown.
        if (base_qty < 1) return {};
        return platform::format_bo("%d for %f", {base_qty, item.BASE_PRICE().AsFloat()});
    }
    if (type == 6) {
        // PRICE100 is asked before the store's weight unit, so an item priced per 100 g keeps that
        // text in a store that weighs in pounds.
        if (item.PRICE100().AsBoolean()) return "/ 100g";
        if (WeightUnit == kWeightPounds) return " / LB";
        if (WeightUnit == kWeightKilograms) return " / KG";
        return {};
    }
    const std::string group = platform::trim(LineOrItemText("VD_GROUP"));
    // Without a group the item's own discount counts, but only from a cent up: a VD_DISC of 0.004
    // rounds to 0 and shows nothing.
    if (group.empty())
        return bo::RoundToCents(item.VD_DISC().AsFloat()) != 0 ? item.VD_DESC().AsString() : "";
    bool found = false;
    const std::string text = tables_->look_up(*tables_->voldisc, group, "DESC", found);
    // A group that the table does not hold is shown by its code rather than left out.
    return found ? text : group;
}

std::string LabelFieldValues::tax_status() {
    long code = whole_number(LineOrItemText("TAXSTATUS", "TAX_CODE"));
    // A missing or non-numeric tax code reads 0 and takes the department's code; when the
    // department is not found either, 0 itself is looked up below.
    if (code == 0) {
        bool found = false;
        // Going through a number brings the department to plain digits for the look-up: " 12 "
        // becomes "12", and a text that is no number becomes "0".
        const std::string dept_code = std::to_string(whole_number(LineOrItemText("DEPT")));
        const std::string dept_tax = tables_->look_up(*tables_->dept, dept_code, "TAXCODE", found);
        if (found) code = whole_number(dept_tax);
    }
    // ItemFields is tested only here because the look-ups above can work without it; the rates
    // cannot.
    if (!ItemFields || code < 0 || code > 10) return {};
    // A tax code is taxable when one of its four rates is not zero.
    const bo::TTaxInfo* info = ItemFields->TaxInfo(static_cast<int>(code));
    if (!info) return {};
    for (double rate : info->Rates)
        if (rate != 0) return "TX";
    return {};
}

bool LabelFieldValues::has_deposit_department() const {
    return ItemFields && ItemFields->DepositDept >= 1;
}

// Dereferences ItemFields unchecked, as do prices_include_deposit and tax_rate, so call these only
// after ItemFound has answered true.
bool LabelFieldValues::prices_include_tax() {
    return ItemFields->TaxCodeIncludesTax(tables_->dept.get());
}

bool LabelFieldValues::prices_include_deposit() {
    return ItemFields->TaxCodeIncludesDeposit(tables_->dept.get());
}

// A number from 1 to 4 gives that one rate, any other the sum of the four; callers pass 0 for the
// sum. With rates 5, 8, 0 and 0, tax_rate(2) is 8 and tax_rate(0) is 13.
double LabelFieldValues::tax_rate(int n) {
    if (n >= 1 && n <= 4) return ItemFields->GetItemTaxRate(nullptr, n);
    double total = 0;
    for (int i = 1; i <= 4; ++i)
        total += ItemFields->GetItemTaxRate(nullptr, i);
    return total;
}

double LabelFieldValues::price() {
    // Later steps overrule earlier ones. For an order line the item's price replaces the line's, a
    // line marked PRICECHANG takes its own price back, and a posted order or one at STATUS 2 or
    // more returns to the item's. With a changed line price of 9.99 and an item price of 8.49, the
    // label shows 9.99 at STATUS 1 and 8.49 at STATUS 2.
    double v = LineOrItemNumber("PRICE");
    const bool found = ItemFound();
    if (OrderLineFields) {
        if (found) v = ItemFields->PRICE().AsFloat();
        if (OrderLineFields->PRICECHANG().AsBoolean()) v = OrderLineFields->PRICE().AsFloat();
        if (OrderFields && (OrderFields->POSTED_().AsBoolean() || OrderFields->STATUS().AsInteger() >= 2) &&
            ItemFound())
            v = ItemFields->PRICE().AsFloat();
    }
    // After this step the price of a found item contains the deposit whenever there is a deposit
    // department, either from the start or added here. net_price, GROSSPRICE and PRICE&TAX count
    // on that when they subtract it.
    if (ItemFound() && has_deposit_department() && !prices_include_deposit())
        v += ItemFields->BOTTLE_DEP().AsFloat();
    return v;
}

double LabelFieldValues::net_price() {
    double p = price();
    if (!ItemFound()) return p;
    // The deposit goes first so that the tax is taken out of the goods' price alone: 11.40 with a
    // deposit of 0.10 and 13 percent included gives 11.30 / 1.13 = 10.00.
    if (has_deposit_department()) p -= ItemFields->BOTTLE_DEP().AsFloat();
    const double r = tax_rate(0);
    if (prices_include_tax() && r != 0) p /= 1 + r / 100;
    return p;
}

// The token's name is ignored and the identifier alone selects the value. An exception from a
// table or field ends here, so one bad value does not stop the label.
std::string LabelFieldValues::LabelTextValue(const std::string&, int identifier) {
    try {
        return text_value(identifier);
    } catch (const std::exception&) {
        return {}; // the label prints without this value
    }
}

double LabelFieldValues::LabelNumberValue(const std::string&, int identifier) {
    try {
        return number_value(identifier);
    } catch (const std::exception&) {
        return 0; // the label prints without this value
    }
}

std::string LabelFieldValues::text_value(int identifier) {
    bo::LabelLookupTables& t = *tables_;
    switch (identifier) {
    case 13: { // PLUNUM
        std::string number = after_order_rule(LineOrItemText("PLU_NUM"), "PLU_NUM");
        // An item without a PLU number is labelled with the line's code, so this token is blank
        // only when the code is too.
        return platform::trim(number).empty() ? LineCode() : number;
    }
    case 14: // PRODCODE
        return LineCode();
    case 15:
        return after_order_rule(LineOrItemText("DEPT"), "DEPT");
    case 16:
        return after_order_rule(LineOrItemText("DESC"), "DESC");
    case 17: { // PLUDESC
        if (ItemFields && ItemFields->Table && ItemFields->Table->Active() &&
            ItemFields->Table->FindField("PLU_DESC"))
            return LineOrItemText("PLU_DESC");
        const std::string desc = LineOrItemText("DESC");
        // Without a PLU_DESC column the first 16 characters of DESC serve: "Organic Peanut Butter"
        // becomes "Organic Peanut B".
        return desc.substr(0, std::min<std::size_t>(16, desc.size()));
    }
    case 18: // DEPTDESC
        return description(*t.dept, std::to_string(whole_number(LineOrItemText("DEPT"))), "NAME");
    case 19: // XVAL
        return matrix_value(0, *t.size, false);
    case 20: // YVAL
    case 48: // COLOUR, COLOR
        return matrix_value(1, *t.colour, false);
    case 21:
        return after_order_rule(LineOrItemText("STYLE_"), "STYLE_");
    case 22:
        return description(*t.style, platform::trim(LineOrItemText("STYLE_")), "DESC");
    case 23:
        return LineOrItemText("VENDOR");
    case 24:
        return description(*t.vendor, platform::trim(LineOrItemText("VENDOR")), "NAME");
    case 29:
        return LineOrItemText("CATEGORY");
    case 30:
        return description(*t.category, platform::trim(LineOrItemText("CATEGORY")), "DESC");
    case 31:
        return LineOrItemText("FAMILY");
    case 32:
        return description(*t.family, platform::trim(LineOrItemText("FAMILY")), "DESC");
    case 44:
        return setup_.SysCompanyName;
    case 45:
        return line_text_or("VEND_CODE", "VENDCODE1");
    case 46: // ZVAL
    case 49: // WIDTH
        return matrix_value(2, *t.width, false);
    // Uses the same component as XVAL, but this token falls back to the SIZE field for goods
    // outside a matrix.
    case 47: // SIZE
        return matrix_value(0, *t.size, true);
    case 50:
        return LineOrItemText("SUB_DEPT");
    case 51:
        return LineOrItemText("DESC2");
    case 52:
        return after_order_rule(LineOrItemText("COMMENTS"), "COMMENTS");
    case 53: // PRICE2
    case 67: // VOLUME_DISC, PRICE_DESC
        return price_text();
    case 54:
        return after_order_rule(LineOrItemText("UOM", "CASE_DESC"), "CASE_DESC");
    case 55:
        return LineOrItemText("PLUNUM2", "PLU_NUM2");
    case 56:
        return LineOrItemText("PLUNUM3", "PLU_NUM3");
    case 57:
        return LineOrItemText("PLUNUM4", "PLU_NUM4");
    case 58:
        return LineOrItemText("PLUNUM5", "PLU_NUM5");
    case 59:
        return LineOrItemText("LOCATION", "BIN_");
    case 60:
        return LineOrItemText("VENDOR_2");
    case 61:
        return description(*t.vendor, platform::trim(LineOrItemText("VENDOR_2")), "NAME");
    case 62:
        return line_text_or("VEND_CODE2", "VENDCODE2");
    case 63:
        return LineOrItemText("VENDOR_3");
    case 64:
        return description(*t.vendor, platform::trim(LineOrItemText("VENDOR_3")), "NAME");
    case 65:
        return line_text_or("VEND_CODE3", "VENDCODE3");
    case 66:
        return description(*t.sub_dept, platform::trim(LineOrItemText("SUB_DEPT")), "NAME");
    case 72:
        return LineOrItemText("O_UNITS");
    case 84: { // PRICE_AUOMDESC, PRICE_AUOM_DESC
        if (!item_in_hand() || !ItemFields->Table->FindField("PRICE_AUOM")) return {};
        // Under the receiving rules only the weight unit of a TYPE 6 item is shown; otherwise the
        // price and its unit are, so 1.5 with "KG" reads "1.50 / KG".
        if (ReceivingRules) {
            if (ItemFields->TYPE().AsInteger() != 6) return {};
            if (WeightUnit == kWeightPounds) return " / LB";
            if (WeightUnit == kWeightKilograms) return " / KG";
            return {};
        }
        const platform::data::Field* unit = ItemFields->Table->FindField("ALTUOMDESC");
        return platform::format_bo("%.2f / %s", {ItemFields->Table->FieldByName("PRICE_AUOM").AsFloat(),
                                                 unit ? unit->AsString() : std::string()});
    }
    case 225:
        return ReceivingRules ? std::string() : tax_status();
    default:
        return {};
    }
}

double LabelFieldValues::number_value(int identifier) {
    // The store number is answered ahead of the item search further down, so it needs neither a
    // line nor an item.
    if (identifier == 11) return StoreNumber;
    if (identifier == 12) return price();
    if (identifier >= 110 && identifier <= 119) { // STEP_QTY00 ... STEP_QTY09
        // The last digit of the identifier is the step: 113 gives STEP_QTY03. The range test keeps
        // it to one digit, which the fixed "0" in the name depends on.
        const std::string name = "STEP_QTY0" + std::to_string(identifier - 110);
        return LineOrItemNumber(name);
    }
    if (identifier >= 120 && identifier <= 129) { // STEP_PRI00 ... STEP_PRI09
        const std::string name = "STEP_PRI0" + std::to_string(identifier - 120);
        double v = LineOrItemNumber(name);
        // Step prices have their own deposit condition: prices that include tax and an item whose
        // TAGALONG is not blank, with no regard to the deposit department.
        if (ItemFound() && prices_include_tax() && !platform::trim(ItemFields->TAGALONG().AsString()).empty())
            v += ItemFields->BOTTLE_DEP().AsFloat();
        return v;
    }
    // Settled once for the cases below. Without an item the deposit is 0, so the deposit token
    // prints 0 instead of reading a row that belongs to another item.
    const bool found = ItemFound();
    const double deposit = found ? ItemFields->BOTTLE_DEP().AsFloat() : 0;
    switch (identifier) {
    case 25:   // A-PRICE
    case 26:   // B-PRICE
    case 27: { // C-PRICE
        const char* names[] = {"A_PRICE", "B_PRICE", "C_PRICE"};
        // The case labels hold the index to 0 to 2; identifier 26 picks B_PRICE.
        double v = LineOrItemNumber(names[identifier - 25]);
        if (found && has_deposit_department() && !prices_include_deposit()) v += deposit;
        return v;
    }
    case 28:
        return LineOrItemNumber("COST");
    case 34: // NETPRICE
        return net_price();
    case 35: { // GROSSPRICE
        double p = price();
        if (!found) return p;
        // The deposit is taken off before the tax and added back after it, so that it is not taxed
        // here. With a price of 10.10, a deposit of 0.10 and 13 percent not included, 10.00
        // becomes 11.30, and GetBottleDeposit() is added to that.
        if (has_deposit_department()) p -= deposit;
        if (prices_include_tax()) {
            if (has_deposit_department()) p += ItemFields->GetBottleDeposit();
            return p;
        }
        const double r = tax_rate(0);
        if (r != 0) p *= 1 + r / 100;
        if (has_deposit_department()) p += ItemFields->GetBottleDeposit();
        return p;
    }
    case 68:
        return after_order_rule(LineOrItemNumber("ALT_COST"), "ALT_COST");
    case 69:
        return LineOrItemNumber("AVG_COST");
    case 70:
        return LineOrItemNumber("LANDEDCOST");
    case 71: // FREIGHT: the item's whatever the order's state
        if (OrderLineFields && found) return ItemFields->FREIGHT().AsFloat();
        return LineOrItemNumber("FREIGHT");
    case 73:
        return after_order_rule(LineOrItemNumber("O_COST"), "O_COST");
    case 74:
        return LineOrItemNumber("O_FREIGHT");
    case 75:
        return LineOrItemNumber("O_COST") + LineOrItemNumber("O_FREIGHT");
    case 76:
        return deposit;
    case 77: // TAX
    case 78: // TAX1 ... TAX4
    case 79:
    case 80:
    case 81: {
        if (!found) return 0;
        // Identifier 77 gives 0 and so the sum of the rates, 78 to 81 give the single rates 1 to
        // 4. The tax is worked out on the net price: 10.00 at 5 percent is 0.50.
        const double r = tax_rate(identifier - 77);
        return r == 0 ? 0 : net_price() * r / 100;
    }
    case 82: { // PRICE&TAX
        // Follows GROSSPRICE but leaves the deposit out of the result: 10.10 with a deposit of
        // 0.10 and 13 percent not included gives 11.30.
        double p = price();
        if (!found) return p;
        if (has_deposit_department()) p -= deposit;
        const double r = tax_rate(0);
        if (!prices_include_tax() && r != 0) p *= 1 + r / 100;
        return p;
    }
    case 83: { // PRICE_AUOM
        const platform::data::Field* f = found ? ItemFields->Table->FindField("PRICE_AUOM") : nullptr;
        return f ? f->AsFloat() : 0;
    }
    default:
        return 0;
    }
}

} // namespace orderdesk
