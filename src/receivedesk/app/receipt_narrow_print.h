// The narrow roll print of a receipt (TReceiptForm): a 3-inch roll whose columns are the
// columns the receipt page's line grid shows, in grid order, so the roll prints what the user
// chose to see. Each column is an output-field description built from a text of four
// comma-separated fields (caption, key, width, kind); a key in parentheses names a field of
// the line's item in PLU.DBF, any other key a field of the stored line (RECDET.DBF). Total
// columns add up under a grand total in the summary. The pages end in the registered preview.
//
// Fitted to the receipt's lines before the layout: the code column grows to hold the longest
// code whole in the report font; a text column that no line fills (the receipt page's
// 60-character reason, as a rule) is left out, so an ordinary receipt stays on a portrait
// roll; the description is 17 characters wide, and a line that keeps no description of its
// own (lines entered by code, style or paste) prints its item's.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orderdesk/helpers/data/order_export_file.h"
#include "platform/report/report.h"

namespace platform::data {
class DataSet;
}
namespace platform::report {
class TextMeasurer;
class TPrinter;
} // namespace platform::report
namespace platform::ui {
class DBGrid;
class UiService;
} // namespace platform::ui

namespace receivedesk {

// One column the line grid shows: its field, the caption the grid gives it, the field's
// display width in characters and whether the field holds text.
struct NarrowGridColumn {
    std::string field;
    std::string display_name;
    int display_width = 10;
    bool text = true;
};

// The grid's shown columns in grid order (the fields of its data set; a column whose field
// the data set lacks is left out).
std::vector<NarrowGridColumn> NarrowColumnsOfGrid(const platform::ui::DBGrid& grid);

// The definition text of a grid column: "caption,key,width,kind". has_line_field tells
// whether the stored line table holds a field of that name.
std::string NarrowColumnDefinition(const NarrowGridColumn& column,
                                   const std::function<bool(const std::string&)>& has_line_field);

// Kinds of a column, from its kind keyword (compared in upper case).
enum class NarrowColumnKind { Text = 0, Date = 1, Number = 2, Total = 9 };
NarrowColumnKind NarrowKindOf(std::string_view keyword);

// A definition text read back field by field: the caption, the key, the width (10 when the
// third field is not a whole number) and the kind keyword in upper case.
std::unique_ptr<orderdesk::TOutputFieldInfo> ParseNarrowColumn(std::string_view definition);

// What the print reads of the receipt header, as the main form shows it.
struct NarrowReceiptHeader {
    std::string idnum;
    double jdate = 0;
    std::string from_store; // FSTORE_ as the header box shows it
    std::string to_store;   // STORE_ as the header box shows it
    std::string status;     // the status text as the list shows it
    bool posted = false;    // POSTED_
    std::string invoice;    // INVOICE_
};

class TReceiptForm {
public:
    TReceiptForm();
    ~TReceiptForm();
    TReceiptForm(const TReceiptForm&) = delete;
    TReceiptForm& operator=(const TReceiptForm&) = delete;

    // ---- inputs, set before Start ----
    NarrowReceiptHeader Header;
    // The stored lines of the receipt (RECDET.DBF); rows of another number are skipped.
    platform::data::DataSet* Lines = nullptr;
    // The item of a code positioned on its row, or null when the item table lacks it.
    std::function<platform::data::DataSet*(const std::string& code)> Item;
    // The columns the line grid shows.
    std::vector<NarrowGridColumn> GridColumns;
    bool SerializedInventory = false;
    bool UseActualCost = false;
    // The receipt's description (the comment caption); printed when not blank.
    std::string Comment;
    // The measurer of the character unit and of the layout (null: the report's default).
    const platform::report::TextMeasurer* Measurer = nullptr;

    // Builds the columns, fills the header, lays the columns out and shows the preview
    // modally through ui (its print on printers when given); false (nothing shown) without
    // a line table.
    bool Start(platform::ui::UiService& ui, platform::report::TPrinter* printers = nullptr);
    // The same up to the laid-out pages, without showing them (null without a line table).
    std::shared_ptr<const platform::report::PreparedReport> Prepare();

    const std::vector<std::unique_ptr<orderdesk::TOutputFieldInfo>>& Columns() const { return columns_; }
    double CharacterUnit() const { return char_unit_; }
    // The summary's caption: "End of Report :" or "Grand Total :".
    std::string SummaryCaption() const;
    platform::report::Label* LabelOf(std::string_view band, std::string_view name) const;

    platform::report::Report QuickRep1;
    platform::report::Band* PageHeaderBand = nullptr;
    platform::report::Band* DetailBand = nullptr;
    platform::report::Band* SummaryBand = nullptr;
    platform::report::Band* PageFooterBand = nullptr;

    // The report's handlers.
    void QuickRep1BeforePrint(bool& print);
    void DetailBand1BeforePrint(bool& print);
    void SummaryBand1BeforePrint(bool& print);

private:
    void build_bands();
    void build_columns();
    void fill_header();
    void layout_columns();
    // Leaves out the text columns no line fills and widens the code to the widest code.
    void fit_columns_to_lines();
    bool next_line(bool first);
    std::string line_text(const std::string& key) const;
    // What a cell reads of the current line.
    struct LineValues {
        double quantity = 0; // RECEIVED + UNP_RCPT
        platform::data::DataSet* item = nullptr;
        double unit_cost = 0;
    };
    LineValues line_values() const;
    std::string cell_text(const orderdesk::TOutputFieldInfo& column, const LineValues& line) const;
    const platform::report::TextMeasurer& measurer() const;

    std::vector<std::unique_ptr<orderdesk::TOutputFieldInfo>> columns_;
    std::vector<platform::report::ReportItem*> header_fixed_;
    double char_unit_ = 6;
    double header_top_ = 0; // top of the column captions
    bool started_ = false;
    bool line_ready_ = false;
};

} // namespace receivedesk
