// The sales history clearing engine (see history_clearing.h).
//
// What each step clears (tables in the data directory; "in range": From <= date <= To; the
// store test applies only when a store is chosen and compares STORE_):
//   0  SALES.DBF on D/S/C          JDATE in range, store        seek to From, stop after To
//   1  salesdigest.DBF on JDATE    JDATE in range, store        seek to From, stop after To
//   2  J*.* of the first terminal  name date in range, store    names in ascending order
//      directory                   = the extension
//   3  PROFILE.DBF on JDATE        JDATE in range, store        whole table
//   4  PHYSHEAD.DBF on IDNUM       STATUS >= 2, JDATE, store    whole table; PHYSDET.DBF on
//                                                               CODE, IDNUM .. IDNUM+high
//   5  RECHEAD.DBF on IDNUM        STATUS >= 2 or (1, TYPE 0),  whole table; RECDET.DBF on
//                                  JDATE, store                 CODE, IDNUM .. IDNUM+high
//   6  PORDERS.DBF on PONUM        STATUS >= 2, DATE, store     whole table; PDETAILS.DBF on
//                                                               PONUM, PONUM .. PONUM+high;
//                                                               head office: PDETSTR.DBF on
//                                                               PONUM, .. PONUM+999+high
//   7  TRANHIST.DBF on TRANSDATE   TRANSDATE in range, store    whole table
//   8  LOGPOLLA.DBF on JDATE       JDATE in range, store        whole table
//   9  customer.dbf                inactive true                whole table, no pack
//  10  plu.dbf -> plu_arch.dbf     status 1, archived first     whole table, no pack
#include "backoffice/daily/history_clearing.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "backoffice/daily/journal_model.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/fs/share_lock.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/table_pack.h"
#include "shared/tables/tablefields_routines.h"

namespace bo {

namespace {

const std::array<HistClearStepTexts, kHistClearStepCount> kStepTexts = {{
    {"Clear Sales Summary", "Clearing_sales_history", "number_of_sales"},
    {"Clear Sales Invoice Summary", "Clearing_sales_history", "number_of_sales"},
    {"Clear Journal Files", "Clearing Journal Files", "Number of Files"},
    {"Clear Customer Profile History ", "Clearing Customer Profile History", "Number of Records"},
    {"Clear Closed Physical Counts ", "Clearing Physical Count History", "Number of Physical Counts"},
    {"Clear Closed Transfers and Receipts", "Clearing Stock Transfer History", "Number of Transfers"},
    {"Clear Closed Orders", "Clearing Stock Orders History", "Number of Orders"},
    {"Clear Inventory Movement", "Clear Inventory Movement", "Number of Records"},
    {"Clear Sales Update Log", "Clear Sales Update Log", "Number of Records"},
    {"Customer Inactive", "Clear Inactive Customer", "Number of Records"},
    {"PLU Inactive", "Clear Inactive PLU", "Number of Records"},
}};

constexpr const char* kCounting = "Counting";

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int day_of(platform::TDateTime value) {
    return static_cast<int>(std::floor(value));
}

} // namespace

const std::array<HistClearStepTexts, kHistClearStepCount>& hist_clear_step_texts() {
    return kStepTexts;
}

platform::TDateTime hist_clear_default_date() {
    return platform::encode_date(1980, 1, 1);
}

platform::TDateTime journal_name_date(std::string_view name) {
    const std::string upper = platform::upper_text(name);
    const std::size_t dot = upper.find('.');
    const std::string stem = upper.substr(0, dot);
    const std::string date = stem.size() > 1 ? stem.substr(1) : std::string();
    if (date.size() < 6) return hist_clear_default_date();
    const std::string yy = date.substr(0, 2), mm = date.substr(2, 2), dd = date.substr(4, 2);
    if (!all_digits(yy) || !all_digits(mm) || !all_digits(dd)) return hist_clear_default_date();
    int year = std::stoi(yy);
    year += year < 80 ? 2000 : 1900;
    platform::TDateTime out = 0;
    if (!platform::try_encode_date(year, std::stoi(mm), std::stoi(dd), out)) return hist_clear_default_date();
    return out;
}

int journal_name_store(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return 0;
    const std::string_view ext = name.substr(dot + 1, 6);
    if (!all_digits(ext)) return 0;
    return std::stoi(std::string(ext));
}

THistClearEngine::THistClearEngine(shared::SetupContext& setup, platform::Clock& clock,
                                   platform::ui::UiService& ui, HistClearProgress& progress)
    : setup_(setup), clock_(clock), ui_(ui), progress_(progress),
      table1_(std::make_unique<TTablePack>(setup, clock, ui)),
      table2_(std::make_unique<TTablePack>(setup, clock, ui)),
      table3_(std::make_unique<TTablePack>(setup, clock, ui)),
      customers_(std::make_unique<TTableCustomer>(setup, clock)),
      items_(std::make_unique<TTablePlu>(setup, clock)),
      archive_(std::make_unique<TTablePlu_Arch>(setup, clock)) {}

THistClearEngine::~THistClearEngine() = default;

std::string THistClearEngine::Run(const std::vector<HistClearPlan>& plan) {
    busy_ = true;
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{busy_};
    try {
        for (const HistClearPlan& step : plan)
            RunStep(step);
    } catch (const std::exception& e) {
        running_ = false;
        return e.what();
    }
    return {};
}

void THistClearEngine::RunStep(const HistClearPlan& plan) {
    running_ = true;
    cleared_ = 0;
    from_ = plan.from;
    to_ = plan.to;
    switch (plan.step) {
    case kClearSalesSummary:
        seek_step(plan, "SALES.DBF", "D/S/C", "Sales");
        break;
    case kClearInvoiceSummary:
        seek_step(plan, "salesdigest.DBF", "JDATE", "Salesdigest");
        break;
    case kClearJournalFiles:
        journal_step(plan);
        break;
    case kClearCustomerProfile:
        full_scan_step(plan, "PROFILE.DBF", "JDATE", "JDATE");
        break;
    case kClearPhysicalCounts:
    case kClearReceipts:
    case kClearOrders:
        header_step(plan);
        break;
    case kClearMovement:
        full_scan_step(plan, "TRANHIST.DBF", "TRANSDATE", "TRANSDATE");
        break;
    case kClearSalesUpdateLog:
        full_scan_step(plan, "LOGPOLLA.DBF", "JDATE", "JDATE");
        break;
    case kClearInactiveCustomers:
        inactive_customers_step();
        break;
    case kClearInactiveItems:
        inactive_items_step();
        break;
    default:
        break;
    }
}

void THistClearEngine::process_messages() {
    ui_.pump_events(0);
}

void THistClearEngine::count_one() {
    ++cleared_;
    progress_.ShowCleared(std::to_string(cleared_));
}

void THistClearEngine::show_total(platform::data::Table& table) {
    progress_.ShowCounts(kCounting, "0");
    process_messages();
    progress_.ShowCounts(std::to_string(table.RecordCount()), "0");
}

bool THistClearEngine::in_range(platform::data::Table& table, std::string_view date_field) const {
    const int day = day_of(table.FieldByName(date_field).AsDate());
    return day >= day_of(from_) && day <= day_of(to_);
}

bool THistClearEngine::store_matches(platform::data::Table& table) const {
    return Store == -1 || table.FieldByName("STORE_").AsInteger() == Store;
}

void THistClearEngine::point(TTablePack& table, std::string_view name, std::string_view index) {
    table.Close();
    table.SetDatabaseName(setup_.DataDir);
    table.SetTableName(std::string(name));
    table.SetIndexName(index);
}

void THistClearEngine::open_or_rebuild(TTablePack& table, std::string_view rebuild_name) {
    try {
        table.Open();
        return;
    } catch (const std::exception&) {
    }
    TableCreationContext context{clock_, ui_, setup_.DataDir};
    CreateTableFromDef(rebuild_name, setup_.DataDir, setup_.winprog, context);
    table.Open();
}

void THistClearEngine::open_if_available(TTablePack& table) {
    TableCreationContext context{clock_, ui_, setup_.DataDir};
    if (!CheckTableAvailable(&table, false, setup_.winprog, context)) return;
    try {
        table.Open();
        return;
    } catch (const std::exception&) {
    }
    if (CheckTableAvailable(&table, true, setup_.winprog, context)) table.Open();
}

void THistClearEngine::delete_scan(platform::data::Table& table, bool counted, const RecordTest& test) {
    if (!table.Active() || !test) return;
    table.First();
    while (running_ && !table.Eof()) {
        const bool marked = test();
        if (running_ && marked) {
            table.Delete();
            if (counted) count_one();
        } else {
            table.Next();
        }
        process_messages();
    }
}

void THistClearEngine::pack(TTablePack& table) {
    PackTableExclusively(table);
}

void THistClearEngine::seek_step(const HistClearPlan& plan, std::string_view name, std::string_view index,
                                 std::string_view rebuild_name) {
    TTablePack& t = *table1_;
    point(t, name, index);
    open_or_rebuild(t, rebuild_name);
    progress_.ShowProgressPage(plan.step);

    // The nearest key at From, the other key fields empty.
    t.SetKey();
    t.FieldByName("JDATE").SetAsDate(from_);
    t.GotoNearest();
    if (!t.Eof() && day_of(t.FieldByName("JDATE").AsDate()) < day_of(from_)) t.Next();
    show_total(t);

    while (running_ && !t.Eof()) {
        if (day_of(t.FieldByName("JDATE").AsDate()) > day_of(to_)) {
            running_ = false;
        } else if (!store_matches(t)) {
            t.Next();
        } else {
            // Delete keeping the position: remember the record and the one after it, delete,
            // and go back to the one after it.
            const platform::data::Bookmark here = t.GetBookmark();
            t.Next();
            if (t.Eof()) {
                t.GotoBookmark(here);
                t.Delete();
                count_one();
                process_messages();
                break; // the table's last record ends the scan
            }
            const platform::data::Bookmark next = t.GetBookmark();
            t.GotoBookmark(here);
            t.Delete();
            t.GotoBookmark(next);
            count_one();
        }
        process_messages();
    }
    t.Close();
    pack(t);
}

void THistClearEngine::full_scan_step(const HistClearPlan& plan, std::string_view name,
                                      std::string_view index, std::string_view date_field) {
    TTablePack& t = *table1_;
    point(t, name, index);
    if (plan.step == kClearCustomerProfile)
        open_or_rebuild(t, "PROFILE");
    else
        open_if_available(t);
    progress_.ShowProgressPage(plan.step);
    if (t.Active()) show_total(t);
    const std::string field(date_field);
    delete_scan(t, true, [&] { return in_range(t, field) && store_matches(t); });
    t.Close();
    pack(t);
}

void THistClearEngine::delete_details(TTablePack& table,
                                      const std::vector<std::pair<std::string, std::string>>& start,
                                      const std::vector<std::pair<std::string, std::string>>& end) {
    if (!table.Active()) {
        try {
            table.Open();
        } catch (const std::exception&) {
            return; // the header is still deleted
        }
    }
    table.SetRangeStart();
    for (const auto& [field, value] : start)
        table.FieldByName(field).SetAsString(value);
    std::string high;
    GetHighSortValue(&table, high, collation_);
    table.SetRangeEnd();
    for (const auto& [field, value] : end)
        table.FieldByName(field).SetAsString(value);
    table.FieldByName("CODE").SetAsString(high);
    table.ApplyRange();
    delete_scan(table, false, [] { return true; });
}

void THistClearEngine::header_step(const HistClearPlan& plan) {
    TTablePack& header = *table1_;
    TTablePack& details = *table2_;
    TTablePack& stores = *table3_;
    progress_.ShowProgressPage(plan.step);

    std::string key, date_field = "JDATE";
    if (plan.step == kClearPhysicalCounts) {
        point(header, "PHYSHEAD.DBF", "IDNUM");
        point(details, "PHYSDET.DBF", "CODE");
        key = "IDNUM";
    } else if (plan.step == kClearReceipts) {
        point(header, "RECHEAD.DBF", "IDNUM");
        point(details, "RECDET.DBF", "CODE");
        key = "IDNUM";
    } else {
        point(header, "PORDERS.DBF", "PONUM");
        point(details, "PDETAILS.DBF", "PONUM");
        point(stores, "PDETSTR.DBF", "PONUM");
        key = "PONUM";
        date_field = "DATE";
    }
    try {
        header.Open();
    } catch (const std::exception&) {
        return; // the step does nothing more
    }
    show_total(header);

    const bool orders = plan.step == kClearOrders;
    delete_scan(header, true, [&] {
        const std::int64_t status = header.FieldByName("STATUS").AsInteger();
        bool closed = status >= 2;
        if (plan.step == kClearReceipts && status == 1 && header.FieldByName("TYPE").AsInteger() == 0)
            closed = true;
        if (!closed || !in_range(header, date_field) || !store_matches(header)) return false;
        const std::string id = header.FieldByName(key).AsString();
        delete_details(details, {{key, id}}, {{key, id}});
        if (orders && HeadOffice) delete_details(stores, {{key, id}}, {{key, id}, {"STORE_", "999"}});
        return true;
    });

    if (stores.Active()) pack(stores);
    if (details.Active()) pack(details);
    header.Close();
    pack(header);
}

void THistClearEngine::journal_step(const HistClearPlan& plan) {
    progress_.ShowProgressPage(plan.step);
    if (TerminalDirectory.empty()) {
        // Without a first terminal directory no file anywhere is touched.
        progress_.ShowCounts(kHistClearNoTerminalDir, "0");
        return;
    }
    std::vector<std::string> names;
    for (const std::string& name : platform::fs::list_directory(TerminalDirectory))
        if (journal::MatchesMask(name, journal::kJournalMask) &&
            platform::fs::file_exists(platform::fs::join(TerminalDirectory, name)))
            names.push_back(name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::upper_text(a) < platform::upper_text(b);
    });
    progress_.ShowCounts(std::to_string(names.size()), "0");

    std::size_t next = 0;
    while (next < names.size() && day_of(journal_name_date(names[next])) < day_of(from_))
        ++next;
    int kept = 0;
    std::string first_kept;
    for (; next < names.size() && running_; ++next) {
        const std::string& name = names[next];
        if (day_of(journal_name_date(name)) > day_of(to_)) break;
        if (Store == -1 || journal_name_store(name) == Store) {
            const std::string path = platform::fs::join(TerminalDirectory, name);
            // A file another program holds open stays, as the file system of the registers
            // keeps a file that is open.
            if (!platform::fs::share_conflicts(path, platform::fs::ShareMode::Exclusive) &&
                platform::fs::remove_file(path, platform::fs::OnFailure::Report)) {
                count_one();
            } else {
                if (kept++ == 0) first_kept = name;
            }
        }
        process_messages();
    }
    if (kept > 0)
        ui_.warning("Warning", std::to_string(kept) +
                                   " journal file(s) could not be deleted, the first being " + first_kept);
}

void THistClearEngine::inactive_customers_step() {
    TTableCustomer& t = *customers_;
    if (!t.Active()) {
        t.SetDatabaseName(setup_.DataDir);
        t.Open();
    }
    if (platform::data::Field* inactive = t.FindField("inactive")) {
        progress_.ShowProgressPage(kClearInactiveCustomers);
        show_total(t);
        t.First();
        while (!t.Eof()) {
            if (inactive->AsBoolean()) {
                t.Delete();
                count_one();
            } else {
                t.Next();
            }
            process_messages();
        }
    }
    t.Close();
}

void THistClearEngine::inactive_items_step() {
    const std::string layout = platform::fs::join(setup_.DataDir, "plu_arch.def");
    if (!platform::fs::file_exists(layout)) return;
    TTablePlu& items = *items_;
    TTablePlu_Arch& archive = *archive_;
    try {
        TableCreationContext context{clock_, ui_, setup_.DataDir};
        archive.SetDatabaseName(setup_.DataDir);
        if (!archive.TableExists()) CreateTableFromDef("plu_arch", setup_.DataDir, setup_.winprog, context);
        if (!items.Active()) {
            items.SetDatabaseName(setup_.DataDir);
            items.Open();
        }
        archive.EnsureActive();
    } catch (const std::exception&) {
        return; // the step ends silently
    }
    progress_.ShowProgressPage(kClearInactiveItems);
    show_total(items);
    items.First();
    while (!items.Eof()) {
        if (items.FieldByName("status").AsInteger() == 1) {
            const std::string code = items.FieldByName("code").AsString();
            if (archive.FindRecordByCode(code)) archive.Delete();
            archive.Append();
            archive.CopyAllFieldsFrom(items);
            archive.Post();
            items.Delete();
            count_one();
        } else {
            items.Next();
        }
        process_messages();
    }
}

} // namespace bo
