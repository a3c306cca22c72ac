// The figures of the style sales window: the sales selection of one style (daily sums of
// SALES.DBF joined to PLU.DBF by item code) and its bucketing into months, weeks, the
// year-to-date and last-year totals and the four weeks of a year ago. Plain functions over
// the selection rows, so the window only shows what they answer.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"

namespace shared {
struct SetupContext;
}
namespace platform {
class Clock;
}

namespace bo {

// One row of the selection: a day's sums (of one store in head-office mode).
struct StyleSalesRow {
    platform::TDateTime jdate = 0;
    double qty = 0;
    double val = 0;
    int store = 0;
};

// One grid row.
struct StyleSalesLine {
    std::string month; // the month's long name, or the week's first day as "mmm dd"
    std::string year;  // four digits
    platform::TDateTime start = 0;
    double qty = 0;
    double val = 0;
    double cost = 0; // qty x the style's cost
};

// A label pair under "This Week Last Year".
struct LastYearWeek {
    platform::TDateTime start = 0;
    std::string date; // "mmm dd/yyyy"
    std::string value = "0.00";
    std::string qty = "0";
};

struct StyleSalesFigures {
    std::vector<StyleSalesLine> monthly; // newest first
    std::vector<StyleSalesLine> weekly;  // newest first
    std::string ytd_caption, ytd_value, ytd_qty;
    std::string last_caption, last_value, last_qty;
    std::array<LastYearWeek, 4> last_year; // W + 14, W + 7, W, W - 7
};

// The first day of the month holding the date 365 days before `today`.
platform::TDateTime StyleSalesBeginMonth(platform::TDateTime today);
// The same date one year before; 29 February gives 28 February.
platform::TDateTime SameDateLastYear(platform::TDateTime today);

// The grids and labels for the rows (in jdate order), as on `now`. store -1 counts every
// store; first_week_day outside 1 to 7 counts as 1 (Sunday). The words are the summary
// labels' words (texts 79 and 80 of the item-maintenance language record, or empty).
StyleSalesFigures BucketStyleSales(const std::vector<StyleSalesRow>& rows, platform::TDateTime now,
                                   int first_week_day, int store, double cost, std::string_view ytd_word,
                                   std::string_view totals_word);

// The selection statement over the data directory's SALES.DBF and PLU.DBF; the style code
// (:stylecode) and the first day (:beginmonth) enter only as parameters.
std::string StyleSalesSql(std::string_view data_dir, bool head_office);

// Runs the selection and reads its rows (rows whose jdate cannot be read are skipped). A
// table that cannot be opened raises the data layer's DataError naming the file.
std::vector<StyleSalesRow> ReadStyleSales(const shared::SetupContext& setup, platform::Clock& clock,
                                          std::string_view style_code, bool head_office);

} // namespace bo
