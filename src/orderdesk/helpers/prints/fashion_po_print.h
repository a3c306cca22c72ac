// The fashion purchase order print (TPOFashionForm): a landscape Letter page on which every
// working line of the order prints as one row, and every style line is followed by the grid of
// its quantities, one row per colour and width and one column per size (21 columns on the
// page; further sizes count in the row totals only). The summary shows the print's own totals
// for a posted order and the workbench's totals panel otherwise. The form reads everything from
// the workbench while the report runs and posts nothing; each run opens the report preview.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "orderdesk/helpers/prints/po_print.h"
#include "platform/report/report.h"

namespace bo {
class TMatrix_Tablefields;
class TMatrix2_Tablefields;
class TMatrixLookup_Tablefields;
class TOrvantaTable;
class TStringObj;
} // namespace bo
namespace platform::report {
class TextMeasurer;
}

namespace orderdesk {

class WorkbenchHost;

// The component codes of one matrix axis, each with its description, and the axis the list
// serves: 'C' colour, 'S' size, 'W' width, 0 while unassigned. Codes compare without regard to
// case.
class TMyStringList {
public:
    TMyStringList();
    ~TMyStringList();
    TMyStringList(const TMyStringList&) = delete;
    TMyStringList& operator=(const TMyStringList&) = delete;

    int Count() const { return static_cast<int>(codes_.size()); }
    // The position of the code, -1 when the list lacks it.
    int IndexOf(const std::string& code) const;
    // Appends the code with its description; answers its position.
    int Add(const std::string& code, const std::string& description);
    const std::string& Code(int index) const { return codes_.at(static_cast<std::size_t>(index)); }
    // The entry's description; empty out of range.
    std::string Description(int index) const;

    char Axis = 0;

private:
    std::vector<std::string> codes_;
    std::vector<std::unique_ptr<bo::TStringObj>> objects_;
};

// The money of one working line as the fashion print and the wide receipt count it, for the
// quantity q: the unit cost u (ALT_COST for an alternate-currency vendor, else O_COST in cases,
// else UNIT_COST), deposit, cost u x q, freight, the two taxes and the net cost.
struct FashionLineMoney {
    double unit = 0, deposit = 0, cost = 0, freight = 0, tax1 = 0, tax2 = 0, net = 0;
};
FashionLineMoney FashionLineAmounts(WorkbenchHost& host, double q);

// The value of a totals-panel text when it is a plain number (digits, a point, a minus sign;
// blanks around it allowed), rounded to cents; any other text counts as 0.
double PlainAmount(const std::string& text);

class TPOFashionForm {
public:
    static constexpr int SizeColumns = 21;
    static constexpr int GridLabelCount = 24;

    // Builds the layout and runs FormCreate.
    TPOFashionForm(WorkbenchHost& host, const OrderPrintContext& context);
    ~TPOFashionForm();
    TPOFashionForm(const TPOFashionForm&) = delete;
    TPOFashionForm& operator=(const TPOFashionForm&) = delete;

    // The program's current printer, the label lists, the detail band's designed height, the
    // workbench's caption hook.
    void FormCreate();
    // Opens MATRIX.DBF, MATRIX2.DBF and the component list, runs the preview until it is
    // closed, closes them. A table that cannot be opened, or a database error while the report
    // runs, is shown in an error box and the print ends: false.
    bool Prepare();

    // The report's handlers.
    void QuickRep2BeforePrint(bool& print);
    void QRBand2BeforePrint(bool& print);
    void QRSubDetail1NeedData(bool& more);
    void QRSubDetail1BeforePrint();
    void QRBand3BeforePrint(bool& print);

    // Fills the grid of one style from the positioned matrix record, its component rows and
    // the order's saved lines of the style; true when the grid has at least one row. Needs the
    // tables Prepare opens.
    bool BuildStyleGrid(const std::string& style, const std::string& matrix_code);

    // The column of size k (1 to 21): left and width.
    static double SizeColumnLeft(int k);
    static double SizeColumnWidth(int k);

    // The measurer of the size captions (the reports' default when null).
    const platform::report::TextMeasurer* Measurer = nullptr;

    // The running totals of a generation.
    double TotalNetCost = 0, TotalDeposit = 0, TotalFreight = 0, TotalTax1 = 0, TotalTax2 = 0;
    // The unit cost of the line being printed, for the grid rows' amounts.
    double LineUnitCost = 0;
    // The grid: row 0 the size descriptions (columns 3 on), rows 1 to GridRowCount the colour
    // and width rows (0 total, 1 colour, 2 width, 3 on the sizes).
    std::vector<std::vector<std::string>> Grid;
    int GridRowCount = 0;
    int GridRow = -1;

    platform::report::Report QuickRep2{"QuickRep2"};
    platform::report::Band* TitleBand;
    platform::report::Band* PageHeaderBand;
    platform::report::Band* ColumnHeaderBand;
    platform::report::Band* QRBand2;      // one per working line
    platform::report::Band* QRSubDetail1; // one per grid row
    platform::report::Band* QRBand3;      // the summary
    platform::report::Band* PageFooterBand;
    double DesignedDetailHeight = 0;

    // Title band.
    platform::report::Label *QRLabelCompany, *QRLabelTitle, *QRLabelCurrency;
    platform::report::Label *QRLabelVendCode, *QRLabelVendName;
    std::array<platform::report::Label*, 4> QRLabelVendAddr{};
    platform::report::Label *QRLabelStore, *QRLabelShipName;
    std::array<platform::report::Label*, 4> QRLabelShipAddr{};
    platform::report::Label* QRLabelBillTo;
    std::array<platform::report::Label*, 4> QRLabelBillLines{};
    platform::report::Label *QRLabelPONum, *QRLabelPODate, *QRLabelReqBy, *QRLabelShipBy, *QRLabelShipVia,
        *QRLabelFOB, *QRLabelTerms;
    std::array<platform::report::Label*, 2> ExemptCaptions{};
    std::array<platform::report::Label*, 2> ExemptValues{};
    // Page header.
    platform::report::Label *QRLabelPHCompany, *QRLabelPHPONum;
    // Detail band: row 1, then the captions of row 2.
    platform::report::Label *QRLabelCode, *QRLabelDesc, *QRLabelVendorCode, *QRLabelAmount, *QRLabelQty;
    platform::report::Label *QRLabelCostCaption, *QRLabelQtyCaption;
    // By position: 0 the line's quantity, 1 "Colour", 2 "Width", 3 to 23 the size captions.
    std::array<platform::report::Label*, GridLabelCount> HeaderLabels{};
    // A grid row: its amount, then by position 0 the row total, 1 colour, 2 width, 3 to 23 sizes.
    platform::report::Label* QRLabelRowAmount;
    std::array<platform::report::Label*, GridLabelCount> GridLabels{};
    // Summary band.
    static constexpr int TotalRows = 8;
    platform::report::Shape* QRShapeTotals;
    std::array<platform::report::Label*, TotalRows> TotalCaptions{};
    std::array<platform::report::Label*, TotalRows> TotalValues{};
    std::array<platform::report::Shape*, TotalRows - 1> TotalSeparators{};
    platform::report::Label *QRLabelCurrencyFirst, *QRLabelCurrencyLast;

private:
    void build_layout();
    void clear_grid();
    void fill_vendor();
    void fill_ship_to();
    void fill_bill_to();
    void fill_exemptions();
    void prepare_style_grid();
    void fill_size_captions();
    std::string component_description(char axis, const std::string& code);

    WorkbenchHost& host_;
    OrderPrintContext context_;
    // Numeric sums behind the grid's cells and row totals.
    std::vector<std::vector<double>> sums_;
    std::unique_ptr<bo::TOrvantaTable> table_matrix_, table_matrix2_, matrix_lookup_;
    std::unique_ptr<bo::TMatrix_Tablefields> matrix_fields_;
    std::unique_ptr<bo::TMatrix2_Tablefields> matrix2_fields_;
    std::unique_ptr<bo::TMatrixLookup_Tablefields> lookup_fields_;
};

// The workbench's calling protocol for the fashion print of POFORMAT 1 ("Print Purchase Order"
// and "Print Outstanding" alike): creates the form, runs Prepare (until the preview closes)
// and frees it. False when the print ended on an error.
bool PrintFashionOrder(WorkbenchHost& host, const OrderPrintContext& context);

} // namespace orderdesk
