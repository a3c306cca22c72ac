// The one upward interface of the order helper libraries: what the prints, dialogs and forms
// of the helpers read from the purchase-order workbench (its open order, lines and tables, its
// settings, totals panel and form texts) and the hooks they call on it. The workbench
// implements it once; tests serve it over real tables.
//
// The line rules (code prefix, line cost, line quantity, actual cost) are pure functions here
// that the workbench's members call, so both sides share one rule.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace bo {
class TI_L_PORDERlangtype;
class TPLU_Tablefields;
class TStyle_Tablefields;
class TTablePlu;
class TVendor_Tablefields;
} // namespace bo
namespace platform::report {
class Report;
}

namespace orderdesk {

class TPOrdersTablefields;
class TPWDet_Tablefields;
class TPDetailsTablefields;
class TQryPOrderSerialNumbers;

// ---- the shared line rules ----

// When the text holds "-": everything up to the dash and one character more removed, the rest
// trimmed ("V100 - Acme Foods" gives "Acme Foods"); otherwise the text unchanged.
std::string StripCodePrefix(std::string_view text);

// What the unit cost of a working line is chosen from.
struct LineCostInputs {
    bool head_office_type2 = false; // a head-office order of type 2
    bool in_cases = false;          // O_CASES
    bool use_actual_cost = true;    // the USE_ACTUAL_COST setting
    double ORD_COST = 0, O_COST = 0, ACTUALCOST = 0, UNIT_COST = 0;
};
// The actual cost when the line has one; a line whose actual cost is empty (it reads 0) or 0
// costs its unit cost.
double ActualOrUnitCost(double actual_cost, double unit_cost);
// ORD_COST for a head-office order of type 2; else O_COST for a line ordered in cases; else
// ACTUALCOST (or UNIT_COST when the line has no actual cost) when the actual cost is used;
// else UNIT_COST.
double LineOrderCost(const LineCostInputs& in);

// The reports' quantity modes: the workbench's normal display, the purchase-order print and
// the purchase-order report.
enum class LineQuantityMode { Normal, Print, Report };

struct LineQuantityInputs {
    int status = 0;                // the header's STATUS
    int status_kind = 1;           // POStatusKind: 1 open, 2 printed, 3 closed, 4 received
    bool printed_total_by = false; // the PRINTED_TOTAL_BY setting
    LineQuantityMode mode = LineQuantityMode::Normal;
    double ORDERED = 0, RECEIVED = 0, UNP_RCPT = 0;
};
// STATUS 3 or more: UNP_RCPT + RECEIVED, each rounded to cents. Otherwise rounded to cents:
// ORDERED in print mode, RECEIVED in report mode, else RECEIVED for a closed or received order,
// UNP_RCPT for a printed order under PRINTED_TOTAL_BY, and ORDERED in the other cases.
double LineQuantity(const LineQuantityInputs& in);

// RoundToCents(RoundToCents(actual_cost) * RoundToCents(quantity)).
double LineActualCost(double actual_cost, double quantity);

// ---- the workbench's settings and form texts ----

// Section "PORDERS" of PORDERS.INI, as the helpers read it.
struct PordersSettings {
    bool USE_ACTUAL_COST = true;
    bool ShowShipDate = true;
    bool bottle_deposit = false;
    bool NARROW_RECEIPT = true;
    int POFORMAT = 0; // 0 standard, 1 fashion, 2 and 3 the alternate layouts
    bool PrintRequisitionBy = false;
    bool PrintFaxNumber = false;
    bool EODEnable = false, LCDEnable = false, BDLEnable = false;
    bool PRINTED_TOTAL_BY = false;
    std::array<std::string, 4> BILLTO; // BILLTO_1 to BILLTO_4
    std::string TAX1EXEMPT;
    std::string TAX2EXEMPT; // PSTEXEMPT when empty
};

// One tax code's rates (percent) and minimum amounts; a tax applies to an amount only when
// the amount's absolute value exceeds the minimum.
struct TaxCodeRates {
    double tax1_rate = 0, tax2_rate = 0;
    double tax1_minimum = 0, tax2_minimum = 0;
};
// Keyed by the tax code as text, "0" to "10" ("0" all zero).
using TaxCodeList = std::map<std::string, TaxCodeRates>;

// One label of the totals panel: its caption and the value it shows.
struct TotalsLabel {
    std::string caption;
    std::string value;
};

// The totals panel, with the built-in captions.
struct TotalsPanel {
    TotalsLabel LabelTTLCOST{"Gross Cost:", ""};
    TotalsLabel LabelTTLDISC{"Discount:", ""};
    TotalsLabel LabelSUBTTLCOST{"Net Cost:", ""};
    TotalsLabel LabelTTLTAX1{"TTL Tax1:", ""};
    TotalsLabel LabelTTLTAX2{"TTL Tax2:", ""};
    TotalsLabel LabelTTLFGHT{"Total Freight:", ""};
    TotalsLabel LabelTTLBDEP{"Bottle Deposit:", ""};
    TotalsLabel LabelTTLOrderC{"Total:", ""};
};

// The alternate-currency marks beside the gross cost (LabelTTLACOSTA) and beside the total
// (LabelTTLACOST): their caption (the store's alternate-currency caption) and whether shown.
struct AltCurrencyMarks {
    std::string gross_caption;
    bool gross_shown = false;
    std::string total_caption;
    bool total_shown = false;
};

// The quantity-sold period the workbench's vendor fill asks for (dates as day numbers, 0 for
// none).
struct QtySoldPeriod {
    bool ByDate = false;
    bool All = false;
    double StartDate = 0;
    double EndDate = 0;
};

class WorkbenchHost {
public:
    virtual ~WorkbenchHost() = default;

    // ---- the open order and its tables ----
    // The header accessor, standing on the current order.
    virtual TPOrdersTablefields& OrderHeader() = 0;
    // Whether the order's vendor is an alternate-currency vendor (ALT_FLAG).
    virtual bool OrderAltCurrency() = 0;
    // The working copy of the order's lines, in the workbench's order.
    virtual TPWDet_Tablefields& WorkingLines() = 0;
    // The saved lines (PDETAILS.DBF), ranged to the current order.
    virtual TPDetailsTablefields& SavedLines() = 0;
    virtual bo::TPLU_Tablefields& Items() = 0;
    // The second item table of the look-ups.
    virtual bo::TTablePlu& SecondItems() = 0;
    virtual bo::TStyle_Tablefields& Styles() = 0;
    // VENDOR.DBF, standing on the vendor last selected.
    virtual bo::TVendor_Tablefields& Vendors() = 0;
    virtual TQryPOrderSerialNumbers& SerialNumbers() = 0;
    // 1 open, 2 printed, 3 closed, 4 received.
    virtual int POStatusKind() = 0;

    // ---- display texts and line rules ----
    // The display text of a header field (EMPLOYEE_, VENDOR, SOURCE, STATUS, STORE_, SHIPINFO,
    // FOB, TERMS, CASE_DESC, ...).
    virtual std::string HeaderDisplayText(std::string_view field) = 0;
    // The store list's entry of the order's store after its first "- ", else the number.
    virtual std::string TablePOSTORE_GetText() = 0;
    virtual bool isClientCasavelPO() = 0;
    // Any of VendAddr00 to VendAddr03, trimmed, not empty.
    virtual bool HasVendorAddress() = 0;
    std::string StripCodePrefix(std::string_view text) const { return orderdesk::StripCodePrefix(text); }
    // The rules on the current working line; any error gives 0.
    virtual double LineOrderCost() = 0;
    virtual double LineQuantity(LineQuantityMode mode = LineQuantityMode::Normal) = 0;
    virtual double LineActualCost() = 0;
    // The order discount as the order screen works it out (0 or negative): the amount, or the
    // percentage of the cost bases of the lines at their current line quantities.
    virtual double OrderDiscount() = 0;

    // ---- settings and panels ----
    virtual const PordersSettings& Settings() = 0;
    virtual const TaxCodeList& TaxCodes() = 0;
    // Tax 1 or tax 2's name from the store settings.
    virtual std::string TaxName(int tax) = 0;
    virtual AltCurrencyMarks AltCurrency() = 0;
    virtual TotalsPanel Totals() = 0;
    // The caption of the terms field's label.
    virtual std::string TermsCaption() = 0;
    virtual bool GridShowsVendCode() = 0;
    virtual std::string VendorSelectorText() = 0;
    virtual std::string StoreCaption() = 0;
    virtual int StoreNumber() = 0;
    // The direct-print command is running.
    virtual bool DirectPrint() = 0;

    // ---- hooks ----
    // Each print form passes its report at creation; the workbench replaces its captions by
    // the language texts where those are not empty. form_name: the form's class name.
    virtual void TranslatePrintCaptions(platform::report::Report& form, std::string_view form_name) = 0;
    // The period of the quantity-sold dialog, read and written by it.
    virtual QtySoldPeriod& QtySold() = 0;
    // The nine texts of the serial-number form.
    virtual std::array<std::string, 9> SerialFormTexts() = 0;
    // The workbench's purchase-order language record; null when none is loaded.
    virtual const bo::TI_L_PORDERlangtype* PorderLanguage() { return nullptr; }
};

} // namespace orderdesk
