// The standard printed purchase order of the open order (TPurchaseOrderForm): company
// identity, "To:" and "Ship To:" boxes, the order's dates and terms, one line per ordered item
// with the style-matrix rows under style lines, the notes and the totals box, on Letter paper.
// The form reads everything from the workbench while the report runs and posts nothing; each
// run opens the report preview, from which the user prints on the program's current printer.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orderdesk/helpers/prints/style_matrix_rows.h"
#include "platform/report/report.h"

namespace bo {
class TI_L_PORDERlangtype;
class TMatrix_Tablefields;
class TMatrixLookup_Tablefields;
class TOrvantaTable;
class TOrvantaUtils;
struct ReportingContext;
} // namespace bo
namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}

namespace orderdesk {

class WorkbenchHost;
struct TotalsLabel;
struct TotalsPanel;

// What an order print needs of its program: the set-up (data directory, head-office mode,
// language, company identity), the report helpers' context (the program's current printer),
// the UI service and the clock.
struct OrderPrintContext {
    shared::SetupContext& setup;
    bo::ReportingContext& reporting;
    platform::ui::UiService& ui;
    platform::Clock& clock;
    // The PDF copy of a purchase order or outstanding print of the standard layout that ran,
    // given the report (empty: no copy is made).
    std::function<void(platform::report::Report&)> pdf_copy{};
};

// Opens a table of the matrix prints, ordered by CODE, into `table`; one that cannot be opened
// is reported under the caption and answers false.
bool OpenPrintTable(const OrderPrintContext& context, std::unique_ptr<bo::TOrvantaTable>& table,
                    const char* file, const char* caption);

// The discount and net cost rows of the totals box: the discount only when there is one, the
// net cost when there is a discount or the first currency line shows; with the discount
// taken off the gross (DISCGROSS) the discount comes first.
void AddDiscountRows(std::vector<TotalsLabel>& rows, const TotalsPanel& totals, bool disc_gross,
                     bool discount, bool currency_first);

// The system's grey-text colour (the staff copy's title) and the shading of hidden costs.
inline constexpr platform::report::Rgb kGrayTextColor = 0x808080;
inline constexpr platform::report::Rgb kSilverColor = 0xC0C0C0;

// Numbers and dates as the order prints show them.
std::string amount_text(double value);   // two decimals
std::string quantity_text(double value); // up to 15 significant digits, no trailing zeros
std::string order_date_text(double day); // "mmm dd/yyyy" with English month names; empty for 0

class TPurchaseOrderForm {
public:
    // Builds the layout and runs FormCreate.
    TPurchaseOrderForm(WorkbenchHost& host, const OrderPrintContext& context);
    virtual ~TPurchaseOrderForm();
    TPurchaseOrderForm(const TPurchaseOrderForm&) = delete;
    TPurchaseOrderForm& operator=(const TPurchaseOrderForm&) = delete;

    // Language texts, the program's current printer, the logo.
    void FormCreate();
    // The logo of the images folder into the logo frame: whether one was loaded.
    virtual bool LoadLogo();
    // Opens MATRIX.DBF and the component list, runs the preview until it is closed, closes
    // them. A table that cannot be opened, or a database error while the report runs, is shown
    // in an error box and the print ends: false, so that the caller ends its command too.
    bool Prepare();
    virtual void SetTermsCaption();
    virtual void FillNotes();

    // The report's handlers: start of a generation, each line, the summary.
    virtual void QuickRep2BeforePrint(bool& print);
    virtual void QRBand2BeforePrint(bool& print);
    virtual void QRBand3BeforePrint(bool& print);

    bool PrintOutstanding = false;
    bool HideCost = false;
    double NetCostTotal = 0;
    std::unique_ptr<bo::TI_L_PORDERlangtype> LangTexts;
    std::unique_ptr<bo::TOrvantaUtils> Utils;
    // The component-list accessor; exists only while Prepare runs.
    bo::TMatrixLookup_Tablefields* MatrixLookup() const { return lookup_fields_.get(); }

    platform::report::Report QuickRep2{"QuickRep2"};
    platform::report::Band* PageHeaderBand;
    platform::report::Band* TitleBand;
    platform::report::Band* ColumnHeaderBand;
    platform::report::Band* QRBand2; // one per line
    platform::report::Band* QRBand3; // the summary
    platform::report::Band* PageFooterBand;

    // Page header.
    platform::report::Label* QRLabelPHCompany;
    platform::report::SystemData* QRSysDataPage;
    platform::report::Label* QRLabelPHPONumCaption;
    platform::report::Label* QRLabelPHPONum;
    // Title band.
    platform::report::Label* QRLabelCompany;
    std::array<platform::report::Label*, 4> QRLabelCompanyAddr{};
    platform::report::Picture* QRImageLogo;
    platform::report::Label* QRLabelTitle; // "PURCHASE ORDER"
    platform::report::Label* QRLabelCurrency;
    platform::report::Label* QRLabelCopy;
    platform::report::Label* QRLabelVendCode;
    platform::report::Label* QRLabelVendName;
    std::array<platform::report::Label*, 4> QRLabelVendAddr{};
    platform::report::Label* QRLabelStore;
    platform::report::Label* QRLabelShipName;
    std::array<platform::report::Label*, 4> QRLabelShipAddr{};
    // The right-hand block: caption and value of each row.
    struct BlockRow {
        platform::report::Label* caption;
        platform::report::Label* value;
    };
    BlockRow PONumberRow, PODateRow, RequisitionRow, ShipByRow, ShipViaRow, FOBRow, TermsRow;
    std::array<platform::report::Label*, 3> QRLabelTermsLines{};
    BlockRow Exempt1Row, Exempt2Row, CancelRow;
    platform::report::Shape* QRShapeBlockRule;
    // Column header.
    platform::report::Label* QRLabelProductCode;
    platform::report::Label* QRLabelComments;
    // Detail band.
    platform::report::Label *QRLabelCode, *QRLabelDesc, *QRLabelLineComments, *QRLabelUOM, *QRLabelQty,
        *QRLabelCost, *QRLabelAmount;
    // Summary band.
    platform::report::Memo* QRMemoNotes;
    platform::report::Shape* QRShapeTotals;
    static constexpr int TotalRows = 8;
    std::array<platform::report::Label*, TotalRows> TotalCaptions{};
    std::array<platform::report::Label*, TotalRows> TotalValues{};
    std::array<platform::report::Shape*, 7> TotalSeparators{}; // at 20, 40, ... 140
    platform::report::Label* QRLabelCurrencyFirst;
    platform::report::Label* QRLabelCurrencyLast;

    StyleMatrixRows MatrixRows;

protected:
    // For the other layouts built on this one: the layout with the matrix rows' columns, without
    // FormCreate (each layout runs its own).
    TPurchaseOrderForm(WorkbenchHost& host, const OrderPrintContext& context, const MatrixRowLayout& matrix);
    // Loads the logo (LoadLogo); the Casavel client's logo takes the company name's place at
    // the top left, 139 x 42.
    void place_logo();

    // A line's amount a, deposit d and the cost its cost column shows.
    struct LineMoney {
        double amount = 0, deposit = 0, cost = 0;
    };
    // The standard rule: the line cost under USE_ACTUAL_COST, else by cases and units (the
    // alternate currency's ALT_COST); q the line's quantity.
    virtual LineMoney line_money(double q);
    // The code, description, comments and unit-of-measure cells of the current line.
    virtual void fill_line_texts();
    // Before the report runs: the ship-by row by the ShowShipDate setting.
    virtual void prepare_bands();
    // Runs the report: the preview until it is closed. False when the output failed (the
    // failure already shown).
    virtual bool run_output();
    // The notes at the start of a generation.
    virtual void generation_notes() { FillNotes(); }

    void fill_vendor();
    void fill_ship_to();
    void fill_block_rows();
    // A column of the order header that the table may lack: its text, empty when absent.
    std::string header_column(const char* name) const;

    WorkbenchHost& host_;
    // The "To:" block takes the vendor address kept on the order when it has one.
    bool use_order_vendor_address_ = true;
    // The right-hand block's vertical rule: its top and its designed end (the last terms line).
    double block_rule_top_ = 130;
    double block_rule_end_ = 292;

private:
    void build_layout();

protected:
    OrderPrintContext context_;

private:
    std::unique_ptr<bo::TOrvantaTable> table_matrix_;
    std::unique_ptr<bo::TOrvantaTable> matrix_lookup_;
    std::unique_ptr<bo::TMatrix_Tablefields> matrix_fields_;
    std::unique_ptr<bo::TMatrixLookup_Tablefields> lookup_fields_;
};

// The "Ship To" box of the order prints: "(#store)", the head office's store name or the
// company name, and the order's delivery address, else (outside head office) the company's.
void FillShipToBox(WorkbenchHost& host, const shared::SetupContext& setup, platform::report::Label& store,
                   platform::report::Label& name, const std::array<platform::report::Label*, 4>& address);

enum class PurchaseOrderPrintKind { PurchaseOrder, Outstanding, StaffCopy };

// The workbench's calling protocol for this print: creates the form, sets PrintOutstanding
// and HideCost (the staff copy: costs hidden and the title "[ STAFF COPY ]" in grey), runs
// Prepare (until the preview closes) and frees the form. hide_cost: the order's "Hide Cost on
// Output" box, for the purchase order and the outstanding print. False when the print ended on
// an error.
bool PrintStandardPurchaseOrder(WorkbenchHost& host, const OrderPrintContext& context,
                                PurchaseOrderPrintKind kind, bool hide_cost = false);

} // namespace orderdesk
