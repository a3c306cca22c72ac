// The purchase order report of the open order (TPurchaseDetailReportForm): one line per
// working line with its ordered, received and short quantities, cost, amount and deposit,
// then the totals block with the units, the net cost, deposits, freight, the order's discount,
// the two taxes and the grand total. Letter, portrait; the preview opens from Prepare.
#pragma once

#include <array>
#include <string>

#include "orderdesk/helpers/prints/po_print.h"
#include "platform/report/report.h"

namespace orderdesk {

class WorkbenchHost;

// One line's money in the report.
struct ReportLineMoney {
    double quantity = 0; // q: the workbench's line quantity in its report mode
    double amount = 0, deposit = 0, freight = 0, tax1 = 0, tax2 = 0, net = 0;
};

class TPurchaseDetailReportForm {
public:
    // Builds the layout and runs FormCreate.
    TPurchaseDetailReportForm(WorkbenchHost& host, const OrderPrintContext& context);
    TPurchaseDetailReportForm(const TPurchaseDetailReportForm&) = delete;
    TPurchaseDetailReportForm& operator=(const TPurchaseDetailReportForm&) = delete;

    // The program's current printer, the texts of the report, then the workbench's caption hook.
    void FormCreate();
    // Binds the line band to the working lines and runs the preview until it is closed. A
    // database error while the report runs is shown and ends the report: false.
    bool Prepare();

    void QuickRep3BeforePrint(bool& print);
    void QRSubDetail1BeforePrint(bool& print);
    void GroupFooterBand1BeforePrint(bool& print);
    void GroupFooterBand1AfterPrint(bool printed);

    // The money of the current working line by the report's rules.
    ReportLineMoney LineMoney();

    // Shows the column of CONFIRMED values (titled "Order").
    bool ShowOrderColumn = false;

    // The texts the caption hook may replace.
    std::string TitleText = "Purchase Report";
    std::string PostedText = "Posted";
    std::string CostTaxText = "Cost Includes GST";
    std::string CostDepositText = "Cost Includes Bottle Deposit";

    // Running totals of one generation.
    double OrderedTotal = 0, ReceivedTotal = 0, ShortTotal = 0, NetCostTotal = 0, FreightTotal = 0,
           DepositTotal = 0, Tax1Total = 0, Tax2Total = 0, Discount = 0;

    platform::report::Report QuickRep3{"QuickRep3"};
    platform::report::Band* PageHeaderBand1;
    platform::report::Band* ChildBand1; // the column titles
    platform::report::Band* TitleBand1;
    platform::report::Band* GroupHeaderBand1;
    platform::report::Band* QRSubDetail1; // one per line
    platform::report::Band* GroupFooterBand1; // the totals

    // Page header.
    platform::report::Label *QRLabelProgram, *QRLabelStore, *QRLabelComments, *QRLabelTitle, *QRLabelCompany,
        *QRLabelDateTime;
    platform::report::SystemData* QRSysDataPage;
    // Column titles.
    platform::report::Label *QRLabelOrderTitle, *QRLabelConfTitle;
    // Title band.
    platform::report::Label *QRLabelVendCode, *QRLabelVendName;
    std::array<platform::report::Label*, 4> QRLabelVendAddr{};
    platform::report::Label *QRLabelPONum, *QRLabelInvoice, *QRLabelPODate, *QRLabelReference;
    platform::report::Memo* QRMemoOrder;
    platform::report::Shape* QRShapeTitleRule;
    // Line band.
    platform::report::Label *QRLabelCode, *QRLabelComment, *QRLabelDesc, *QRLabelUOM, *QRLabelConfirmed,
        *QRLabelOrdered, *QRLabelReceived, *QRLabelShort, *QRLabelCost, *QRLabelAmount, *QRLabelDeposit;
    // Totals.
    platform::report::Label *QRLabelDepositCaption, *QRLabelDepositTotal, *QRLabelFreightCaption,
        *QRLabelFreightTotal, *QRLabelDiscountCaption, *QRLabelDiscountTotal, *QRLabelUnitsCaption,
        *QRLabelOrderedTotal, *QRLabelReceivedTotal, *QRLabelShortTotal, *QRLabelCostCaption,
        *QRLabelNetCostTotal;
    std::array<platform::report::Label*, 3> TaxRowCaptions{}; // rows at 86, 102, 118
    std::array<platform::report::Label*, 3> TaxRowValues{};

private:
    void build_layout();
    void fill_vendor();
    void fill_memo();

    WorkbenchHost& host_;
    OrderPrintContext context_;
    std::string tax1_caption_, tax2_caption_;
};

// The workbench's calling protocol: creates the form, sets ShowOrderColumn, runs Prepare,
// frees the form.
bool PrintPurchaseOrderReport(WorkbenchHost& host, const OrderPrintContext& context, bool show_order_column);

} // namespace orderdesk
