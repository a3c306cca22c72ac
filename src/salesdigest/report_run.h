// One sales summary run from the button press to the output: the banded report QuickRep1 (page
// header, range block, group headers and footers per breakout level, summary), the running
// totals every query row adds into, the texts each band prints, and the five outputs (preview,
// print, PDF, text file and comma-separated file). The arithmetic and the texts are plain
// functions over the query rows and the settings, so they are tested without painting; the
// report kit draws the bands.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "platform/report/report.h"
#include "platform/time/datetime.h"

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Field;
class Table;
} // namespace platform::data

namespace salesdigest {

class ReportSettings;
class TForm1;

inline constexpr double kSummHght = 30; // the group band height
inline constexpr double kGroupLabelHeight = 15;
inline constexpr double kDtlHght = kGroupLabelHeight - 2; // the detail line height
inline constexpr double kMediaLineHeight = 19;

// --- the running totals ---

// The amounts of one query row.
struct SaleAmounts {
    int type = 0;
    double taxable = 0;
    std::array<double, 4> tax{}; // TAX3 and TAX4 are 0 when the result has no such column
    double total = 0;
    std::array<double, 12> pay{};
};
// The columns of those amounts in a result, found once per run (TAX3 and TAX4 may be absent).
struct SaleColumns {
    explicit SaleColumns(const platform::data::DataSet& rows);
    const platform::data::DataSet* rows;
    platform::data::Field *type, *taxable, *total;
    std::array<platform::data::Field*, 4> tax{};
    std::array<platform::data::Field*, 12> pay{};
};
// The current row's TYPE, TAXABLE, TAX1 to TAX4, TOTAL and PAYAMOUN00 to PAYAMOUN11.
SaleAmounts ReadSaleAmounts(const SaleColumns& columns);
SaleAmounts ReadSaleAmounts(const platform::data::DataSet& rows);
// Adds the row into all six entries of order: a sale marked Add adds, a sale without Add
// subtracts (and still counts), type 6 goes into RA_TTL, paid-outs into PO_TTL.
void AddToTotals(const bo::TTransTypeList& types, const SaleAmounts& sale, bo::TCombobox3Info& order);
// A footer empties its level except RA_TTL and PO_TTL.
void ResetLevelTotals(bo::TCombobox3DetailInfo& level);
// Every total of all six entries set to 0.
void ClearAllTotals(bo::TCombobox3Info& order);

// --- the texts of a footer or the summary ---

// "%f" (two decimals), blank for 0.
std::string AmountText(double value);

struct TotalsTexts {
    std::string count, amount, total, average;
    std::array<std::string, 4> tax{};
    // One line per tender with a total (only with media totals), else one blank line (a
    // blank and "," for a comma-separated export).
    std::vector<std::string> media_names, media_amounts;
    int media_lines = 0; // the tender lines, 0 when the blank line stands in
};
TotalsTexts MakeTotalsTexts(const bo::TCombobox3DetailInfo& level, bool show_media,
                            const std::array<std::string, 12>& tender_names, bool excel);

// --- the levels ---

// Sets Visible (the row's print-total box) and LastBand (the innermost printed level) of the
// used levels, clears them on the others; answers the innermost printed level, 0 when none.
int MarkLevels(const ReportSettings& settings, bo::TCombobox3Info& order);

// The group value of the current row: "mmm dd/yyyy" for JDATE, else the field's text; empty
// without a field name or such a column.
std::string GroupValueText(const platform::data::DataSet& rows, const std::string& field_name);

struct GroupTexts {
    std::string header, footer, description;
};
// The header, footer and description texts of a level for a group value and its looked-up
// description (empty: none).
GroupTexts MakeGroupTexts(const ReportSettings& settings, const bo::TCombobox3DetailBase& level,
                          const std::string& value, const std::string& description);

// The vertical offset of a band's labels: max(0, round((height - label height) / 2)),
// halves to even.
double LabelOffset(double band_height, double label_height);

// --- the range block ---

struct RangeLine {
    std::string title, value;
};
// The lines of the checked filters with a low or high value, then the transactions line.
std::vector<RangeLine> RangeBlock(const ReportSettings& settings, platform::TDateTime today);

// --- the description look-ups of the levels ---

class LevelLookUps {
public:
    LevelLookUps(const ReportSettings& settings, platform::Clock& clock, bool head_office);
    ~LevelLookUps();
    // Opens the look-up tables of the order's levels (OpenFiles).
    void OpenFiles(const bo::TCombobox3Info& order);
    void CloseFiles();
    // The description of level n (1 to 5) for the current row; empty when there is none.
    std::string Describe(const bo::TCombobox3Info& order, int n, const platform::data::DataSet& rows);

private:
    const ReportSettings& settings_;
    platform::Clock& clock_;
    bool head_office_;
    std::array<std::unique_ptr<platform::data::Table>, 5> tables_;
};

// --- the report layout and its band events ---

struct ReportContext {
    ReportSettings& settings;
    platform::Clock& clock;
    std::string company_name;
    bool head_office = false;
    bool exporting_to_excel = false; // flgExportingToExcel
    std::string product_title{};     // the suite's program name, on the header's left
    // A text or comma-separated file: the column headings keep to one line, so that the
    // file has one heading row.
    bool file_export = false;
};

class TQuickRep1 {
public:
    explicit TQuickRep1(ReportContext context);
    ~TQuickRep1();

    platform::report::Report QuickRep1{"QuickRep1"};
    ReportContext context;
    LevelLookUps lookups;

    void QuickRep1BeforePrint();
    void QuickRep1SetDefaults();
    void QuickRep1FillRanges();
    void QuickRep1AdjustBandHeight(int n, double height);
    void QuickRep1AdjustHeaderBand(int n);
    void DetailBand1BeforePrint();
    bool QRGroup1BeforePrint(int n);
    void QRGFooter1BeforePrint(int n);
    void SummaryBand1BeforePrint();

    bo::TCombobox3Info& Order() const;
    int InnermostLevel() const { return innermost_; }

    // The items the band events fill (design names).
    struct TotalsLabels {
        platform::report::Label *count = nullptr, *amount = nullptr, *total = nullptr, *average = nullptr;
        std::array<platform::report::Label*, 4> tax{};
        platform::report::Memo *media_names = nullptr, *media_amounts = nullptr;
    };
    struct LevelItems {
        platform::report::Band* header = nullptr;
        platform::report::Band* footer = nullptr;
        platform::report::Label* header_text = nullptr;
        platform::report::Label* footer_text = nullptr;
        platform::report::Label* description = nullptr;
        TotalsLabels totals;
    };
    std::array<LevelItems, 5> levels{};
    platform::report::Band* PageHeaderBand1 = nullptr;
    platform::report::Band* TitleBand1 = nullptr;
    platform::report::Band* DetailBand1 = nullptr;
    platform::report::Band* SummaryBand1 = nullptr;
    platform::report::Label *QRLabelTitle = nullptr, *QRLabelProduct = nullptr, *QRLabelStore = nullptr,
                            *QRLabelStore2 = nullptr, *QRLabelCompany = nullptr, *QRLabelDateTime = nullptr;
    platform::report::SystemData* QRSysDataPage = nullptr;
    platform::report::Label* QRLabelLevel = nullptr; // the first column header
    platform::report::Label* QRLabelName = nullptr;
    // A column header over a right-aligned amount column: its caption on the lower line when
    // it fits the column's width, else wrapped at a blank onto two lines, so that no caption
    // runs into its neighbour.
    struct ColumnHeading {
        platform::report::Label* upper = nullptr;
        platform::report::Label* lower = nullptr;
        bool one_line = false; // the whole caption on the lower line
        void set(const std::string& caption);
        void enable(bool on);
    };
    ColumnHeading QRLabelCount, QRLabelAmount, QRLabelTotal, QRLabelAverage, QRLabelMedia, QRLabelMediaAmount;
    std::array<ColumnHeading, 4> QRLabelTax{};
    platform::report::Memo *RangeTitles = nullptr, *RangeValues = nullptr;
    platform::report::Label* SummaryCaption = nullptr;
    TotalsLabels summary;
    platform::report::Label *RACaption = nullptr, *RAValue = nullptr, *POCaption = nullptr,
                            *POValue = nullptr;
    std::vector<platform::report::Shape*> media_rules;

private:
    void build();
    TotalsLabels add_totals(platform::report::Band& band);
    ColumnHeading add_heading(platform::report::Band& band, const std::string& name, double left,
                              double width);
    void fill_totals(const TotalsLabels& labels, const bo::TCombobox3DetailInfo& entry);
    int innermost_ = 0;
    std::unique_ptr<SaleColumns> columns_;
};

// --- the run ---

// The output state of the window for one button press.
struct OutputState {
    std::string FullExportFileName;    // the text or comma-separated file
    std::string FullExportFileNamePdf; // the PDF file
    bool flgExportingToExcel = false;
    bool text_export = false; // the text export filter is attached
    double font_size = 0;     // the report font during a file export (0: the design's)
    bool file_page = false;   // the page made 8.5 by 11 inches, right margin 0
};

// The report run (DoReport): true when it ended without an error (an empty result or a stop
// at the work table counts as completed, as nothing failed).
bool DoReport(TForm1& form, OutputState& state, bool PreView, int aExportFormat);

// The button actions: each answers false when its output failed (the message was shown).
bool PrintPdf(TForm1& form, OutputState& state);
bool RunPdfOutput(TForm1& form, const std::string& file);
bool RunFileOutput(TForm1& form, bool excel);

} // namespace salesdigest
