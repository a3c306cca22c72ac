// The graphic invoice: the sale printed as a report page (TFormQrGraphicsInvoice) on a page
// printer, and the dispatch of the graphic invoice and graphic summary to a printer slot.
//
// Before each preparation the sale is copied into the work table TempInvoice.dbf (recreated
// by local SQL), one row per printed line plus the summary rows, and the detail band prints
// that table row by row. The same form prints three documents chosen by its kind text: the
// invoice (empty), the packing slip ("packing slip") and the product-based packing slip
// ("packing slip plu based", whose rows the packing-slip print writes beforehand).
//
// Page ends: a counting pass prepares the report once and keeps, for every page, the last
// detail row that fitted on it; the printing pass then draws a bottom rule under those rows,
// except under the last page's last row (the summary band's top rule closes the table).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"

namespace reg {

class AuthTexts;
class PageReportPrinter;
class RegisterContext;
class TQryTempInvoice;
class TTableDept;
class TTablePlu;
class TTableTempInvoice;
class TTableTempVuvoDeza;

// Register language texts of the graphic invoice (offsets of its language block).
namespace graphics_text {
inline constexpr std::size_t ClerkLabel = 9;
inline constexpr std::size_t Headings = 27;
inline constexpr std::size_t SecondHeadings = 68;
inline constexpr std::size_t TotalDue = 125;
inline constexpr std::size_t Change = 237;
inline constexpr std::size_t Signature = 333;
inline constexpr std::size_t Subtotal = 463;
inline constexpr std::size_t SaleTitle = 681;
inline constexpr std::size_t CustomerNameLabel = 1406;
inline constexpr std::size_t Deposit = 4264;
inline constexpr std::size_t ShipToHeading = 5522;
inline constexpr std::size_t BillToHeading = 5543;
// The card-slip block's transaction-number caption.
inline constexpr std::size_t TransactionLabel = 794;
} // namespace graphics_text

// Kind texts and work tables.
inline constexpr const char* kPackingSlipKind = "packing slip";
inline constexpr const char* kPackingSlipPluKind = "packing slip plu based";
inline constexpr const char* kDeptSortTable = "TempSortDept.dbf";
// Directives of the rows the form adds.
namespace invoice_directive {
inline constexpr const char* Summary = "summary";
inline constexpr const char* Subtotal = "summary subtotal";
inline constexpr const char* TotalDue = "summary total due";
inline constexpr const char* Blank = "blank";
inline constexpr const char* DeptHeading = "deptgroupheader";
} // namespace invoice_directive

// Heights and widths of the layout, in report units (pixels).
inline constexpr double kInvoiceTitleBandHeight = 290;
inline constexpr double kInvoiceAddressFrameHeight = 160;
inline constexpr double kInvoiceCompanyInfoExGrowth = 40;
inline constexpr double kInvoiceDetailBandHeight = 18;
inline constexpr double kInvoiceSummaryMargin = 15; // above and below the memo
inline constexpr double kInvoiceMemoLineHeight = 20;
inline constexpr double kInvoiceMemoWidth = 720;
inline constexpr double kInvoiceDescriptionWidth = 260;
inline constexpr double kInvoiceWideDescriptionWidth = 350; // without the size column
// Left edges of the two address blocks; "billtoshipto" swaps them.
inline constexpr double kInvoiceLeftBlock = 9;
inline constexpr double kInvoiceRightBlock = 399;

class TFormQrGraphicsInvoice {
public:
    // Opens nothing yet: the item and department tables and the card-slip block are taken
    // here, the work tables made by FormCreate (called from here).
    explicit TFormQrGraphicsInvoice(RegisterContext& context);
    ~TFormQrGraphicsInvoice();
    TFormQrGraphicsInvoice(const TFormQrGraphicsInvoice&) = delete;
    TFormQrGraphicsInvoice& operator=(const TFormQrGraphicsInvoice&) = delete;

    // Set by the caller before the first preparation.
    std::string Kind;
    std::string CompanyName;
    std::array<std::string, 4> CompanyAddress;

    // Counting pass and page ends (see above); the detail rows printed in this preparation.
    bool CountingPass = false;
    std::vector<int> PageEnds;
    int DetailCount = 0;
    bool SizeColumn = false;
    std::vector<std::string> StoreMessages, OnAccountMessages, SalesTrailer;

    platform::report::Report QuickRep{"QuickRep"};
    platform::report::Band* qrTitleBand = nullptr;
    platform::report::Band* qrColumnHeaderBand = nullptr;
    platform::report::Band* qrDetailBand = nullptr;
    platform::report::Band* qrSummaryBand = nullptr;

    // Title band.
    platform::report::Label* qrlblTitle = nullptr;
    platform::report::Label* qrlblTransCaption = nullptr;
    platform::report::Label* qrlblTransNo = nullptr;
    platform::report::Label* qrlblDateCaption = nullptr;
    platform::report::Label* qrlblDate = nullptr;
    platform::report::Label* qrlblClerkCaption = nullptr;
    platform::report::Label* qrlblClerk = nullptr;
    platform::report::Label* qrlblCustNameCaption = nullptr;
    platform::report::Label* qrlblCustName = nullptr;
    platform::report::Label* qrlblCompanyName = nullptr;
    std::array<platform::report::Label*, 4> qrlblCompanyAddress{};
    std::vector<platform::report::Label*> CompanyInfoExLabels;
    platform::report::Picture* qrimgLogo = nullptr;
    // The two address blocks: frame, heading, name, four address lines and three more lines
    // that stay empty.
    struct AddressBlock {
        platform::report::Shape* frame = nullptr;
        platform::report::Label* heading = nullptr;
        platform::report::Label* name = nullptr;
        std::array<platform::report::Label*, 4> address{};
        std::array<platform::report::Label*, 3> extra{};
        double left() const;
    };
    AddressBlock ShipTo, BillTo;

    // Column header: two caption rows over code, description, price, quantity, amount and
    // tax code; the size column's captions apart.
    std::array<std::array<platform::report::Label*, 6>, 2> qrlblHeading{};
    platform::report::Label* qrlblSizeHeading1 = nullptr;
    platform::report::Label* qrlblSizeHeading2 = nullptr;

    // Detail band.
    platform::report::Label* qrlblCode = nullptr;
    platform::report::Label* qrlblDesc = nullptr;
    platform::report::Label* qrlblSize = nullptr;
    platform::report::Label* qrlblPrice = nullptr;
    platform::report::Label* qrlblQty = nullptr;
    platform::report::Label* qrlblAmount = nullptr;
    platform::report::Label* qrlblTaxCode = nullptr;
    platform::report::Shape* qrshpAmountRule = nullptr;
    std::vector<platform::report::Shape*> DetailRules;

    // Summary band.
    platform::report::Memo* qrmemoSummary = nullptr;

    void FormCreate();
    void QuickRepBeforePrint(platform::report::Report& report, bool& print);
    void QuickRepEndPage(platform::report::Report& report);
    void qrDetailBandBeforePrint(platform::report::Band& band, bool& print);
    void qrSummaryBandBeforePrint(platform::report::Band& band, bool& print);
    void FormDestroy();

    // The logo picture shown and loaded (the path goes to the diagnostic log).
    void LoadLogo(const std::string& path);
    // Deletes the file, writes the text export of a fresh preparation into it (an error
    // while preparing is ignored) and drops the prepared pages; answers the path.
    std::string ExportText(const std::string& path);
    // The report as "<transaction number>.pdf" in the working directory (the number trimmed
    // and made a plain file name); answers the path.
    std::string ExportPdf(std::string_view transaction_number);
    // The counting pass: prepares once with CountingPass set, then clears it.
    void CountPageEnds();

    // The title by kind and transaction type.
    std::string Title() const;
    // The rows table (open after a preparation).
    TTableTempInvoice& Rows() { return *table_; }

private:
    void build_title_band();
    void build_column_header();
    void build_detail_band();
    void build_summary_band();
    void place_columns(bool size_column);
    void recreate_rows();
    void build_rows(bool packing_slip);
    void append_summary_rows();
    void group_by_department();
    void fill_addresses();
    void fill_column_captions();
    std::string clerk_text() const;
    std::string department_name(std::string_view dept);
    std::string product_size(std::string_view code);
    bool signature_due() const;

    RegisterContext& context_;
    std::unique_ptr<TQryTempInvoice> query_;
    std::unique_ptr<TTableTempInvoice> table_;
    std::unique_ptr<TTablePlu> products_;
    std::unique_ptr<TTableDept> departments_;
    std::unique_ptr<AuthTexts> auth_;
};

// The pages of the graphic invoice on a slot's printer (its printer record's name). Nothing
// without a name. Exports the report to TempInvoiceExport.txt; when no installed printer has
// that name (exact, any case), exports it to a file of the working directory named like the
// printer and prints nothing; otherwise prepares it on that printer and previews it
// ([diagnostic] GraphicalInvoice "preview"), writes it as PDF ([graphical_invoice] Export
// "pdf") or prints it. The printer selected before is selected again. Answers 1.
int PrintGraphicsInvoice(RegisterContext& context, int slot, int copy, std::string_view title,
                         PageReportPrinter& printer);
// The same on the context's page printer.
int PrintGraphicsInvoice(RegisterContext& context, int slot, int copy, std::string_view title);

// The terminal summary's pages on a slot's printer: "Printer Name: " logged; with a name the
// summary report exported to TempInvoiceExport.txt, then printed on that printer when
// installed ("found printer: ") or exported to the file its name gives. The printer selected
// before is selected again. Answers 1.
int PrintGraphicsSummary(RegisterContext& context, TTableTempVuvoDeza& lines, int slot, std::string_view title,
                         PageReportPrinter& printer);

} // namespace reg
