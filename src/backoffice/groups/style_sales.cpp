// The style sales selection and its bucketing into months and weeks.
#include "backoffice/groups/style_sales.h"

#include <cmath>
#include <exception>

#include "platform/data/query.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/history_fields.h"

namespace bo {

namespace {

using platform::TDateTime;

std::string two_decimals(double value) {
    return platform::format_c("%.2f", value);
}

// The backslash between directory and file is added here, and the double quotes let a full path
// stand as a table name in the statement: C:\Data and PLU.DBF give "C:\Data\PLU.DBF", quotes
// included.
std::string quoted_table(std::string_view dir, std::string_view file) {
    return "\"" + std::string(dir) + "\\" + std::string(file) + "\"";
}

TDateTime first_of_month(int year, int month) {
    return platform::encode_date(year, month, 1);
}

// Sums of the rows dated from `from` up to the day before `to`.
void sum_range(const std::vector<StyleSalesRow>& rows, int store, TDateTime from, TDateTime to, double& qty,
               double& val) {
    // Both results are cleared first, so a range without matching rows answers zero and callers
    // can reuse their variables. The range is half-open, so neighbouring months or weeks never
    // count a row twice.
    qty = 0;
    val = 0;
    for (const StyleSalesRow& row : rows) {
        // Rows read outside head-office mode keep store 0, so for them a filter other than -1 or 0
        // matches nothing.
        if (store != -1 && row.store != store) continue;
        // The time of day is dropped, so a row stamped in the afternoon still belongs to its own
        // day.
        const TDateTime day = platform::date_of(row.jdate);
        if (day < from || day >= to) continue;
        qty += row.qty;
        val += row.val;
    }
}

StyleSalesLine make_line(std::string month, TDateTime start, double qty, double val, double cost) {
    StyleSalesLine line;
    line.month = std::move(month);
    line.year = platform::format_date_time("yyyy", start);
    line.start = start;
    line.qty = qty;
    line.val = val;
    // The cost follows the sign of the quantity: -2 at a cost of 5 gives -10.
    line.cost = qty == 0 ? 0.0 : qty * cost;
    return line;
}

} // namespace

TDateTime StyleSalesBeginMonth(TDateTime today) {
    // On 15 March 2023 this gives 1 March 2022, so the monthly grid has 13 lines. On 31 December
    // 2024, a leap year, 365 days back is 1 January 2024, which leaves 12 lines and nothing in the
    // last-year total.
    return TMonthly_DataTablefields::FirstDayOfMonth(platform::date_of(today) - 365);
}

TDateTime SameDateLastYear(TDateTime today) {
    const platform::DateParts d = platform::decode_date(today);
    // The day is capped to the target month's length, so encode_date gets a day that exists: 29
    // February 2024 becomes min(29, 28) of February 2023.
    const int day = std::min(d.day, platform::days_in_month(d.year - 1, d.month));
    return platform::encode_date(d.year - 1, d.month, day);
}

StyleSalesFigures BucketStyleSales(const std::vector<StyleSalesRow>& rows, TDateTime now, int first_week_day,
                                   int store, double cost, std::string_view ytd_word,
                                   std::string_view totals_word) {
    if (first_week_day < 1 || first_week_day > 7) first_week_day = 1;
    StyleSalesFigures out;
    const TDateTime today = platform::date_of(now);
    const platform::DateParts t = platform::decode_date(today);

    // Months, newest first, down to the month of beginmonth.
    const TDateTime begin = StyleSalesBeginMonth(today);
    const TDateTime this_year = first_of_month(t.year, 1);
    const TDateTime last_year = first_of_month(t.year - 1, 1);
    double ytd_qty = 0, ytd_val = 0, last_qty = 0, last_val = 0;
    int year = t.year, month = t.month;
    // The month and year are stepped at the end of the body, before the loop expression recomputes
    // g from them. Since begin is itself the first of a month, its month is the last line made.
    for (TDateTime g = first_of_month(year, month); g >= begin; g = first_of_month(year, month)) {
        const TDateTime next = month == 12 ? first_of_month(year + 1, 1) : first_of_month(year, month + 1);
        double qty = 0, val = 0;
        sum_range(rows, store, g, next, qty, val);
        out.monthly.push_back(make_line(platform::format_date_time("mmmm", g), g, qty, val, cost));
        // The two totals are built from the monthly lines, so last year's holds only the months
        // the loop reaches: on 15 March 2023 that is March to December 2022.
        if (g >= this_year) {
            ytd_qty += qty;
            ytd_val += val;
        } else if (g >= last_year) {
            last_qty += qty;
            last_val += val;
        }
        if (--month == 0) {
            month = 12;
            --year;
        }
    }
    out.ytd_caption = std::to_string(t.year) + "  " + std::string(ytd_word) + " :";
    out.ytd_value = two_decimals(ytd_val);
    out.ytd_qty = platform::float_to_str(ytd_qty);
    out.last_caption = std::to_string(t.year - 1) + " " + std::string(totals_word) + ":";
    out.last_value = two_decimals(last_val);
    out.last_qty = platform::float_to_str(last_qty);

    // Weeks: S back to S - 56, further back to the week of the oldest row.
    const TDateTime s = TWeekly_DataTablefields::FirstDayOfWeek(first_week_day, today);
    // Both dates are taken back to the same weekday, so w lies a whole number of weeks before s.
    // With weeks starting on Sunday, 13 March 2024 gives s = 10 March 2024 and w = 12 March 2023,
    // 52 weeks apart.
    const TDateTime w = TWeekly_DataTablefields::FirstDayOfWeek(first_week_day, SameDateLastYear(today));
    const TDateTime offsets[4] = {14, 7, 0, -7};
    for (int i = 0; i < 4; ++i) {
        out.last_year[i].start = w + offsets[i];
        out.last_year[i].date = platform::format_date_time("mmm dd/yyyy", w + offsets[i]);
    }
    // Without older rows the grid still gets nine weeks, s and the eight before it.
    TDateTime oldest = s - 56;
    if (!rows.empty()) {
        // Only the front row is looked at, so the rows must come in date order, as the selection's
        // order by delivers them.
        const TDateTime first = platform::date_of(rows.front().jdate);
        if (first < oldest) oldest = TWeekly_DataTablefields::FirstDayOfWeek(first_week_day, first);
    }
    // The half day of slack keeps a small rounding difference in the day numbers from dropping the
    // oldest week.
    for (TDateTime p = s; p >= oldest - 0.5; p -= 7) {
        double qty = 0, val = 0;
        sum_range(rows, store, p, p + 7, qty, val);
        out.weekly.push_back(make_line(platform::format_date_time("mmm dd", p), p, qty, val, cost));
        for (LastYearWeek& label : out.last_year) {
            // Week starts are seven days apart, so half a day of tolerance can match only one
            // week. A label whose week lies before the oldest line keeps its "0.00" and "0".
            if (std::fabs(label.start - p) < 0.5) {
                label.value = two_decimals(val);
                label.qty = platform::float_to_str(qty);
            }
        }
    }
    return out;
}

std::string StyleSalesSql(std::string_view data_dir, bool head_office) {
    // The style's items are chosen once and the sales scanned once: SALES has no index on
    // CODE alone, so a row-by-row join would read the sales table once per item.
    std::string sql = "select s.jdate, sum(s.qty) as qty, sum(s.value) as val";
    if (head_office) sql += ", s.store_";
    sql += " from " + quoted_table(data_dir, "SALES.DBF") + " s";
    // Testing membership with "in" also counts a sales row once, even if its code occurs more than
    // once among the style's items.
    sql += " where s.code in (select p.code from " + quoted_table(data_dir, "PLU.DBF") +
           " p where p.style_ = :stylecode) and s.jdate >= :beginmonth";
    // BucketStyleSales relies on jdate being the leading sort key.
    sql += head_office ? " group by s.jdate, s.store_ order by s.jdate, s.store_"
                       : " group by s.jdate order by s.jdate";
    return sql;
}

std::vector<StyleSalesRow> ReadStyleSales(const shared::SetupContext& setup, platform::Clock& clock,
                                          std::string_view style_code, bool head_office) {
    platform::data::Query query(&clock);
    query.SetDatabaseName(setup.DataDir);
    query.SQL().SetText(StyleSalesSql(setup.DataDir, head_office));
    query.ParamByName("stylecode").SetAsString(style_code);
    // BucketStyleSales derives the same first month from its own now, so it should be given the
    // same day as this clock; otherwise its oldest month may have no rows selected.
    query.ParamByName("beginmonth").SetAsDate(StyleSalesBeginMonth(clock.now()));
    query.Open();
    std::vector<StyleSalesRow> rows;
    for (query.First(); !query.Eof(); query.Next()) {
        StyleSalesRow row;
        // Only the date is guarded: an error raised while reading a quantity, value or store ends
        // the whole read.
        try {
            const platform::data::Field& jdate = query.FieldByName("jdate");
            if (jdate.IsNull()) continue;
            row.jdate = jdate.AsDateTime();
        } catch (const std::exception&) {
            continue; // a day that cannot be read is skipped
        }
        // A zero or negative day at the front would stretch the weekly grid back to that date.
        if (row.jdate <= 0) continue;
        row.qty = query.FieldByName("qty").AsFloat();
        row.val = query.FieldByName("val").AsFloat();
        if (head_office) row.store = static_cast<int>(query.FieldByName("store_").AsInteger());
        rows.push_back(row);
    }
    query.Close();
    return rows;
}

} // namespace bo
