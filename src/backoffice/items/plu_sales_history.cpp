// TFrmPLUman: the item's sales by month and by week, for one store or all stores, with the
// year-to-date, last-year and last-year-week figures beside the grids.
#include <QLabel>
#include <QListWidget>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>

#include "backoffice/items/plu_history.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/xbase/cdx_index.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/text_dataset.h"

namespace bo {

namespace pd = platform::data;
using platform::TDateTime;

// --- Pure period arithmetic ---

int HistoryStoreChoice(bool list_shown, int own_store, const std::vector<std::string>& lines,
                       int selected_line) {
    if (!list_shown) return own_store;
    if (selected_line < 0 || selected_line >= static_cast<int>(lines.size())) return -1;
    const std::string& line = lines[static_cast<std::size_t>(selected_line)];
    const std::string first = platform::trim(line.substr(0, line.find('\t')));
    if (first.empty()) return -1;
    char* end = nullptr;
    const long value = std::strtol(first.c_str(), &end, 10);
    return end && *end == '\0' ? static_cast<int>(value) : -1;
}

namespace {

constexpr std::int64_t kHighStore = 999;

struct PeriodSums {
    double qty = 0;
    double value = 0;
};

// Tags compare by their names in the index file ("C/D/S" is stored as "C_D_S").
bool same_tag(std::string_view a, std::string_view b) {
    return platform::upper_text(platform::xbase::index_tag_name(a)) ==
           platform::upper_text(platform::xbase::index_tag_name(b));
}

bool has_tag(const TOrvantaTable& table, const char* tag) {
    for (const std::string& name : table.IndexNames())
        if (same_tag(name, tag)) return true;
    return false;
}

// Ranges the history table on the item's rows dated `from` (0: from the first) to `to`, in
// the store range. MONTHLY.DBF and WEEKLY.DBF use "C/D/S"; SALES.DBF, which serves when
// MONTHLY.DBF is missing, its "CODE" tag (CODE + JDATE).
void range_period(TOrvantaTable& table, const std::string& code, TDateTime from, TDateTime to, int store) {
    const std::int64_t low = store < 0 ? 0 : store;
    const std::int64_t high = store < 0 ? kHighStore : store;
    if (has_tag(table, "C/D/S")) {
        if (!same_tag(table.IndexName(), "C/D/S")) table.SetIndexName("C/D/S");
        if (from > 0)
            table.SetRange({code, from, low}, {code, to, high});
        else
            table.SetRange({code}, {code, to, high});
        return;
    }
    if (!same_tag(table.IndexName(), "CODE")) table.SetIndexName("CODE");
    if (from > 0)
        table.SetRange({code, from}, {code, to});
    else
        table.SetRange({code}, {code, to});
}

bool other_store(const pd::DataSet& table, int store) {
    if (store < 0) return false;
    const pd::Field* field = table.FindField("STORE_");
    return field && field->AsInteger() != store;
}

// Sums QTY and VALUE of the item's rows from..to (days, both included) of the store.
PeriodSums sum_period(TOrvantaTable* table, const std::string& code, TDateTime from, TDateTime to,
                      int store) {
    PeriodSums sums;
    if (!table || !table->Active()) return sums;
    range_period(*table, code, from, to, store);
    const pd::Field& qty = table->FieldByName("QTY");
    const pd::Field& value = table->FieldByName("VALUE");
    for (table->First(); !table->Eof(); table->Next()) {
        if (other_store(*table, store)) continue;
        sums.qty += qty.AsFloat();
        sums.value += value.AsFloat();
    }
    return sums;
}

// The item's oldest row before `start` (of the store), else `start`.
TDateTime oldest_start(TOrvantaTable* table, const std::string& code, TDateTime start, TDateTime until,
                       int store) {
    if (!table || !table->Active()) return start;
    range_period(*table, code, 0, until, store);
    const pd::Field& date = table->FieldByName("JDATE");
    for (table->First(); !table->Eof(); table->Next()) {
        const TDateTime day = std::floor(date.AsDateTime());
        if (day >= start) break;
        if (!other_store(*table, store) && day > 0) return day;
    }
    return start;
}

// Gives the history table its index back after a load (SALES.DBF is read on its "CODE" tag
// while the window keeps it on "S/C/D").
class KeepIndex {
public:
    explicit KeepIndex(TOrvantaTable* table)
        : table_(table && table->Active() ? table : nullptr), index_(table_ ? table_->IndexName() : "") {}
    ~KeepIndex() {
        try {
            if (table_ && table_->Active() && !same_tag(table_->IndexName(), index_))
                table_->SetIndexName(index_);
        } catch (const std::exception&) {
            // the table stays on the tag the sums used
        }
    }
    KeepIndex(const KeepIndex&) = delete;
    KeepIndex& operator=(const KeepIndex&) = delete;

private:
    TOrvantaTable* table_;
    std::string index_;
};

std::string amount_text(double value) {
    return platform::format_bo("%f", {value});
}
std::string qty_text(double value) {
    return platform::format_bo("%g", {value});
}

void set_text(QLabel* label, const std::string& text) {
    if (label) label->setText(QString::fromStdString(text));
}

} // namespace

TDateTime TFrmPLUman::SameWeekLastYear(TDateTime date) const {
    return SameWeekLastYearOf(FirstWeekDay(), date);
}

int TFrmPLUman::HistoryStore(const QListWidget* box) const {
    const bool shown = box && !box->isHidden();
    int selected = -1;
    if (shown) {
        // A heading row above the store lines is not a line.
        const int extra = box->count() - static_cast<int>(store_lines_.size());
        selected = box->currentRow() - (extra > 0 ? extra : 0);
        if (box->currentRow() < 0) selected = -1;
    }
    return HistoryStoreChoice(shown, flags_.StoreNum, store_lines_, selected);
}

namespace {

// Appends one result row to a history text data set.
void append_row(TTextDataSet& rows, const std::string& month, const std::string& year, TDateTime start,
                const PeriodSums& sums, double average_cost) {
    rows.Append();
    rows.FieldByName("MONTH").SetAsString(month);
    rows.FieldByName("Year").SetAsString(year);
    rows.FieldByName("StartDate").SetAsString(platform::format_date_time("mm/dd/yyyy", start));
    rows.FieldByName("Qty Sold").SetAsString(qty_text(sums.qty));
    rows.FieldByName("Net $ Sold").SetAsString(amount_text(sums.value));
    rows.FieldByName("Avg Cost Sold").SetAsString(amount_text(sums.qty == 0 ? 0 : average_cost * sums.qty));
    rows.Post();
}

} // namespace

void TFrmPLUman::LoadMonthlyHistory() {
    TTextDataSet& rows = *TextDataSetMonthly;
    if (!rows.Active()) rows.Open();
    const int store = HistoryStore(ListBox1);
    const KeepIndex keep(TableMonthly);
    const std::string code = CurrentItemCode();
    const double average_cost =
        plu_fields_ && Table1 && Table1->Active() ? plu_fields_->GetCost(true, false) : 0;
    const TDateTime d = std::floor(env_.clock->now()) + 1;
    TDateTime start = TMonthly_DataTablefields::FirstDayOfMonth(d - 366);
    start = oldest_start(TableMonthly, code, start, d, store);
    const TDateTime y1 = FirstDayOfYear(d - 1);
    const TDateTime y2 = FirstDayOfYear(y1 - 1);
    set_text(LabelThisYtd, std::to_string(platform::decode_date(y1).year) + "  " + HistoryYtdText + " :");
    set_text(LabelLastYear, std::to_string(platform::decode_date(y2).year) + " " + HistoryTotalsText + ":");
    PeriodSums this_year, last_year;
    for (QLabel* l : {LabelThisYtdAmount, LabelLastYearAmount})
        set_text(l, amount_text(0));
    for (QLabel* l : {LabelThisYtdQty, LabelLastYearQty})
        set_text(l, qty_text(0));

    rows.DisableControls();
    try {
        rows.Clear();
        TDateTime q = d;
        while (q > start) {
            q = TMonthly_DataTablefields::FirstDayOfMonth(q - 1);
            const TDateTime e = TMonthly_DataTablefields::FirstDayOfMonth(q + 32) - 1;
            const PeriodSums sums = sum_period(TableMonthly, code, q, e, store);
            const platform::DateParts parts = platform::decode_date(q);
            append_row(rows, platform::format_date_time("mmmm", q), platform::format_c("%.04d", parts.year),
                       q, sums, average_cost);
            PeriodSums* figures = q >= y1 ? &this_year : q >= y2 ? &last_year : nullptr;
            if (!figures) continue;
            figures->qty += sums.qty;
            figures->value += sums.value;
            set_text(q >= y1 ? LabelThisYtdAmount : LabelLastYearAmount, amount_text(figures->value));
            set_text(q >= y1 ? LabelThisYtdQty : LabelLastYearQty, qty_text(figures->qty));
        }
        rows.First();
    } catch (...) {
        rows.EnableControls();
        throw;
    }
    rows.EnableControls();
}

void TFrmPLUman::LoadWeeklyHistory() {
    TTextDataSet& rows = *TextDataSetWeekly;
    if (!rows.Active()) rows.Open();
    TOrvantaTable* table = weekly_table_;
    const int store = HistoryStore(ListBox2);
    const KeepIndex keep(table);
    const std::string code = CurrentItemCode();
    const double average_cost =
        plu_fields_ && Table1 && Table1->Active() ? plu_fields_->GetCost(true, false) : 0;
    const TDateTime today = std::floor(env_.clock->now());
    const TDateTime w = std::floor(TWeekly_DataTablefields::FirstDayOfWeek(FirstWeekDay(), today));
    TDateTime q = w + 1;
    TDateTime start = std::floor(TWeekly_DataTablefields::FirstDayOfWeek(FirstWeekDay(), w + 1 - 57));
    start = oldest_start(table, code, start, q, store);
    const TDateTime b = SameWeekLastYear(today);
    const std::array<TDateTime, 4> weeks{b + 14, b + 7, b, b - 7};
    for (std::size_t i = 0; i < weeks.size(); ++i) {
        set_text(LabelWeekLastYear[i],
                 b > 0 ? platform::format_date_time("mmm dd/yyyy", weeks[i]) : std::string());
        set_text(LabelWeekLastYearAmount[i], amount_text(0));
        set_text(LabelWeekLastYearQty[i], qty_text(0));
    }
    rows.DisableControls();
    try {
        rows.Clear();
        while (q > start) {
            q = std::floor(TWeekly_DataTablefields::FirstDayOfWeek(FirstWeekDay(), q - 1));
            const PeriodSums sums = sum_period(table, code, q, q + 6, store);
            append_row(rows, platform::format_date_time("mmm dd", q), platform::format_date_time("yyyy", q),
                       q, sums, average_cost);
            for (std::size_t i = 0; i < weeks.size(); ++i) {
                if (b <= 0 || q != weeks[i]) continue;
                set_text(LabelWeekLastYearAmount[i], amount_text(sums.value));
                set_text(LabelWeekLastYearQty[i], qty_text(sums.qty));
            }
        }
        rows.First();
    } catch (...) {
        rows.EnableControls();
        throw;
    }
    rows.EnableControls();
}

void TFrmPLUman::RefreshMonthlyHistory() {
    LoadMonthlyHistory();
}

void TFrmPLUman::RefreshWeeklyHistory() {
    LoadWeeklyHistory();
}

} // namespace bo
