// A purchase-order workbench for the tests of the order helpers: the interface the helpers
// call (orderdesk::WorkbenchHost) over real tables of a data directory (PORDERS, PDETAILS,
// PLU, STYLE, VENDOR and the working copy of the order's lines), with the settings, panels
// and form texts as plain members the tests set.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/po_queries.h"
#include "orderdesk/helpers/data/workbench_host.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/xbase/dbf_table.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"

namespace orderdesk_test {

// The working copy's file in the data directory.
inline constexpr const char* kWorkingCopy = "PWDET.DBF";

// Builds the working copy of an order's lines (the workbench's columns and ACTUALCOST).
inline void create_working_copy(const std::string& path) {
    // Columns are created in the order they are pushed here; the comma-joined calls below run left
    // to right.
    std::vector<platform::xbase::FieldSpec> fields;
    auto text = [&](const char* n, int width) { fields.push_back({n, 'C', width, 0}); };
    // 14 is the whole width, with the point and four decimals included, so the largest value is
    // 999999999.9999.
    auto number = [&](const char* n) { fields.push_back({n, 'N', 14, 4}); };
    auto flag = [&](const char* n) { fields.push_back({n, 'L', 1, 0}); };
    text("PONUM", 13), text("STYLE_", 12), text("CODE", 16), text("ESN", 15), text("DESC", 30);
    for (const char* n : {"ORDERED", "RECEIVED", "UNP_RCPT"})
        number(n);
    text("VEND_CODE", 20), text("VENDCODE2", 20), text("VENDCODE3", 16);
    number("OH_QTY"), number("UNIT_COST"), number("O_UNITS"), flag("O_CASES"), text("CASE_DESC", 5);
    number("O_COST"), number("FREIGHT"), number("BOTTLE_DEP"), text("TAX_CODE", 2);
    for (const char* n :
         {"DISPCOST", "ORD_COST", "ORD_FGHT", "ORD_BDEP", "ORD_TAX01", "ORD_TAX02", "REC_COST", "REC_FGHT",
          "REC_BDEP", "REC_TAX01", "REC_TAX02", "NEXT_REC_", "LINETYPE_"})
        number(n);
    text("COMMENTS", 50), flag("COSTCHANGE"), flag("PRICECHANG");
    for (const char* n : {"CONFIRMED", "PRICE", "RETLCOST", "GMP"})
        number(n);
    text("Dept", 4), number("NET_COST"), number("LABELTYPE"), text("PLU_NUM", 16), flag("PLU_CHANG");
    number("ORD_ACOST"), number("ALT_COST"), number("ACTUALCOST");
    // This must have run before a FakeWorkbench is constructed over the same directory, because
    // the constructor opens the file.
    platform::xbase::DbfTable::create(path, fields);
}

// Answers the helpers from three layers: the open tables, the field wrappers standing on those
// tables' current rows, and the public members a test sets. Nothing is cached, so a moved cursor
// or a changed member shows in the next call. The cost and quantity answers only gather inputs and
// leave the arithmetic to the program's own functions. The wrappers hold addresses of members, so
// the object has to stay where it was built.
class FakeWorkbench final : public orderdesk::WorkbenchHost {
public:
    // The tables must exist in the set-up's data directory; they are opened here.
    FakeWorkbench(const shared::SetupContext& setup, platform::Clock& clock)
        : orders_(setup, clock), details_(setup, clock), working_(setup, clock), plu_(setup, clock),
          styles_(setup, clock), vendors_(setup, clock), second_plu_(setup, clock), serials_(setup, clock),
          header_(&orders_, &orders_), saved_(&details_, &details_), lines_(&working_, &working_),
          items_(&plu_, &plu_), style_fields_(&styles_, &styles_), vendor_fields_(&vendors_, &vendors_) {
        open(orders_, "PORDERS.DBF", "PONUM");
        open(details_, "PDETAILS.DBF", "PONUM");
        open(working_, kWorkingCopy, "");
        open(plu_, "PLU.DBF", "CODE");
        open(styles_, "STYLE.DBF", "CODE");
        open(vendors_, "VENDOR.DBF", "CODE");
        // The links are made once the tables are open and before any OpenOrder, which relies on
        // the header reaching its saved lines.
        header_.DetailFields = &saved_;
        lines_.Partner = &saved_;
    }

    // Stands on the order (its saved lines ranged to it) and on its vendor.
    bool OpenOrder(const std::string& ponum) {
        // This moves the header, so it has to come before the vendor search, which reads VENDOR
        // from the header's current row.
        const bool found = header_.PONUM_Exists(ponum);
        // The result is not looked at: a missing vendor does not change what OpenOrder returns,
        // which tells only whether the order was found.
        vendors_.FindKey({platform::data::FieldValue{header_.VENDOR().AsString()}});
        working_.First();
        return found;
    }

    bo::TOrvantaTable& orders() { return orders_; }
    bo::TOrvantaTable& details() { return details_; }
    bo::TOrvantaTable& working() { return working_; }
    bo::TOrvantaTable& vendor_table() { return vendors_; }

    // ---- the interface ----
    orderdesk::TPOrdersTablefields& OrderHeader() override { return header_; }
    bool OrderAltCurrency() override { return alt_currency; }
    orderdesk::TPWDet_Tablefields& WorkingLines() override { return lines_; }
    orderdesk::TPDetailsTablefields& SavedLines() override { return saved_; }
    bo::TPLU_Tablefields& Items() override { return items_; }
    bo::TTablePlu& SecondItems() override { return second_plu_; }
    bo::TStyle_Tablefields& Styles() override { return style_fields_; }
    bo::TVendor_Tablefields& Vendors() override { return vendor_fields_; }
    orderdesk::TQryPOrderSerialNumbers& SerialNumbers() override { return serials_; }
    // Turns STATUS and POSTED_ into one kind: status 2 gives 3, status 1 gives 4 when posted and 2
    // when not, and any other status, 0 included, gives 1. POSTED_ matters for status 1 alone.
    int POStatusKind() override {
        const auto status = header_.STATUS().AsInteger();
        if (status == 2) return 3;
        if (status == 1) return header_.POSTED_().AsBoolean() ? 4 : 2;
        return 1;
    }

    std::string HeaderDisplayText(std::string_view field) override {
        // A text set by the test wins over the stored value, even when it is empty. The map is
        // keyed by std::string, so the view is copied for the search, and the name must match in
        // case.
        if (auto it = display_texts.find(std::string(field)); it != display_texts.end()) return it->second;
        // FindField gives null for an unknown name, which becomes an empty text here.
        platform::data::Field* stored = orders_.FindField(field);
        return stored ? stored->AsString() : std::string();
    }
    std::string TablePOSTORE_GetText() override { return store_list_text; }
    bool isClientCasavelPO() override { return casavel; }
    // One line with something other than blanks is enough; lines holding only spaces count as
    // empty.
    bool HasVendorAddress() override {
        for (const char* name : {"VendAddr00", "VendAddr01", "VendAddr02", "VendAddr03"})
            if (!platform::trim(orders_.FieldByName(name).AsString()).empty()) return true;
        return false;
    }
    // Fills the inputs from the current working line and the header, then lets the program's own
    // rule choose among the costs.
    double LineOrderCost() override {
        orderdesk::LineCostInputs in;
        // Both conditions must hold: SOURCE 0 with TYPE 2 is true, while SOURCE 1 with TYPE 2 is
        // false.
        in.head_office_type2 = header_.SOURCE().AsInteger() != 1 && header_.TYPE().AsInteger() == 2;
        in.in_cases = lines_.O_CASES().AsBoolean();
        in.use_actual_cost = settings.USE_ACTUAL_COST;
        in.ORD_COST = lines_.ORD_COST().AsFloat();
        in.O_COST = lines_.O_COST().AsFloat();
        // Read by name through line_column, so a working copy without this column gives 0.
        in.ACTUALCOST = line_column("ACTUALCOST");
        in.UNIT_COST = lines_.UNIT_COST().AsFloat();
        return orderdesk::LineOrderCost(in);
    }
    // Passes the raw status and the kind derived from it side by side: a posted order of status 1
    // goes in as status 1 and kind 4. The mode comes from the caller, and the rule in
    // orderdesk::LineQuantity picks the quantity.
    double LineQuantity(orderdesk::LineQuantityMode mode) override {
        orderdesk::LineQuantityInputs in;
        in.status = static_cast<int>(header_.STATUS().AsInteger());
        in.status_kind = POStatusKind();
        in.printed_total_by = settings.PRINTED_TOTAL_BY;
        in.mode = mode;
        in.ORDERED = lines_.ORDERED().AsFloat();
        in.RECEIVED = lines_.RECEIVED().AsFloat();
        in.UNP_RCPT = lines_.UNP_RCPT().AsFloat();
        return orderdesk::LineQuantity(in);
    }
    // Uses the Normal quantity whatever mode a caller used elsewhere, so this amount follows the
    // status and settings only.
    double LineActualCost() override {
        return orderdesk::LineActualCost(line_column("ACTUALCOST"),
                                         LineQuantity(orderdesk::LineQuantityMode::Normal));
    }

    // The order discount the test sets; unset: the header's DISCOUNT as an amount.
    double OrderDiscount() override {
        // The header's amount is negated, so a DISCOUNT of 5 is returned as -5. A value set by the
        // test is returned as it is and must carry its own sign; a set 0 counts as set and hides
        // the header's discount.
        return order_discount ? *order_discount : -header_.DISCOUNT().AsFloat();
    }

    const orderdesk::PordersSettings& Settings() override { return settings; }
    const orderdesk::TaxCodeList& TaxCodes() override { return tax_codes; }
    // Any number other than 1 gets the second name.
    std::string TaxName(int tax) override { return tax == 1 ? tax1_name : tax2_name; }
    orderdesk::AltCurrencyMarks AltCurrency() override { return alt_marks; }
    orderdesk::TotalsPanel Totals() override { return totals; }
    std::string TermsCaption() override { return terms_caption; }
    bool GridShowsVendCode() override { return grid_shows_vend_code; }
    std::string VendorSelectorText() override { return vendor_selector_text; }
    std::string StoreCaption() override { return store_caption; }
    int StoreNumber() override { return store_number; }
    bool DirectPrint() override { return direct_print; }
    // Leaves the report untouched and only notes the form name, so a test can check which forms
    // were asked for and in what order.
    void TranslatePrintCaptions(platform::report::Report&, std::string_view form_name) override {
        translated_forms.emplace_back(form_name);
    }
    orderdesk::QtySoldPeriod& QtySold() override { return qty_sold; }
    std::array<std::string, 9> SerialFormTexts() override { return serial_texts; }
    const bo::TI_L_PORDERlangtype* PorderLanguage() override { return porder_language; }

    // ---- what the tests set ----
    bool alt_currency = false;
    bool casavel = false;
    std::optional<double> order_discount;
    std::map<std::string, std::string> display_texts; // header display texts by field
    std::string store_list_text;
    orderdesk::PordersSettings settings;
    orderdesk::TaxCodeList tax_codes{{"0", {}}};
    std::string tax1_name = "GST", tax2_name = "PST";
    orderdesk::AltCurrencyMarks alt_marks;
    orderdesk::TotalsPanel totals;
    std::string terms_caption = "TERMS";
    bool grid_shows_vend_code = false;
    std::string vendor_selector_text;
    std::string store_caption = "Store";
    int store_number = 0;
    bool direct_print = false;
    orderdesk::QtySoldPeriod qty_sold;
    std::array<std::string, 9> serial_texts;
    std::vector<std::string> translated_forms;
    // Not owned: a record set here must outlive its use by the helpers, and it is null until a
    // test sets one.
    const bo::TI_L_PORDERlangtype* porder_language = nullptr; // the workbench's language record

private:
    // Table name and index name are both set before the table is opened.
    static void open(bo::TOrvantaTable& table, const char* name, const char* index) {
        table.SetTableName(name);
        table.SetIndexName(index);
        table.Open();
    }
    // Reads the working table's current row, with 0 for a column the file does not have.
    double line_column(const char* name) {
        platform::data::Field* field = working_.FindField(name);
        return field ? field->AsFloat() : 0;
    }

    // The tables are declared before the wrappers because members are initialised in declaration
    // order and the wrappers are built over the tables' addresses. Destruction runs the other way,
    // so the wrappers go first.
    bo::TOrvantaTable orders_, details_, working_, plu_, styles_, vendors_;
    bo::TTablePlu second_plu_;
    orderdesk::TQryPOrderSerialNumbers serials_;
    orderdesk::TPOrdersTablefields header_;
    orderdesk::TPDetailsTablefields saved_;
    orderdesk::TPWDet_Tablefields lines_;
    bo::TPLU_Tablefields items_;
    bo::TStyle_Tablefields style_fields_;
    bo::TVendor_Tablefields vendor_fields_;
};

} // namespace orderdesk_test
