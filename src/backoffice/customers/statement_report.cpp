// The account statement report: tables, figures, aging, closing, the PDF file name and the
// output. The bands are laid out in statement_report_layout.cpp.
#include "backoffice/customers/statement_report.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "backoffice/reporting/explicit_preview_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/report.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/xml_language.h"
#include "shared/tables/record_lock_wait.h"
#include "shared/tables/table_creation.h"

namespace bo {

namespace pd = platform::data;
namespace rpt = platform::report;

namespace {

// Produces one customer's account statement and, when asked, closes it. PrintStatement drives the
// run: it loads the type names, finds the customer, takes over the previous balance, totals and
// ages the open AR.DBF lines, then sends the report to PDF, preview or printer. CloseStatement
// follows that output, marks the lines as history and writes the STATMAST.DBF record and the
// customer's balance through tables of its own. The steps share code_, cutoff_, aging_ and the
// totals, so they depend on PrintStatement's order. Failures travel as exceptions and end as the
// outcome's error text.
std::string sm_trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Only a to z change, whatever the locale; other bytes stay as they are.
std::string sm_upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A field the table does not have reads as empty text, so callers can ask for optional columns.
std::string sm_field_text(pd::DataSet& set, const char* name) {
    pd::Field* f = set.FindField(name);
    return f ? sm_trim(f->AsString()) : std::string();
}

// The class library's RoundTo for whole days.
int sm_days(double value) {
    // Halves go up: 30.5 gives 31, 30.4 gives 30.
    return static_cast<int>(std::floor(value + 0.5));
}

// A failure of one statement, answered to the caller.
class StatementFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// CloseStatement hands out numbers below this, 9998 at most, and ReadPreviousStatement skips
// records numbered above it.
constexpr int kHighStatementNumber = 9999;

} // namespace

std::string TQrepArColumnStyle::Money(double value) {
    // An amount that would round to zero becomes a plain 0, so -0.004 does not print with a minus
    // sign.
    if (std::fabs(value) < 0.005) value = 0;
    return platform::format_bo("%.2n", {value});
}

std::string TQrepArColumnStyle::DisplayAmount(double value) {
    // Less than a cent either way gives a blank cell; 0.01 itself is printed.
    if (value > -0.01 && value < 0.01) return {};
    return Money(value);
}

TQrepArColumnStyle::TQrepArColumnStyle(StatementEnv env) : env_(std::move(env)) {
    // These three are dereferenced below without another check. A null lock_wait is allowed and
    // gets a replacement owned by this object.
    if (!env_.setup || !env_.clock || !env_.ui) throw std::invalid_argument("statement report: incomplete environment");
    if (!env_.lock_wait) {
        own_wait_ = std::make_unique<RecordLockWait>();
        env_.lock_wait = own_wait_.get();
    }
    creation_ = std::make_unique<TableCreationContext>(
        TableCreationContext{*env_.clock, *env_.ui, env_.setup->current_directory});
    language_ = std::make_unique<shared::TXMLLanguageBase>(*env_.setup, kLanguageTitle);
    const auto make = [&](const char* file, const char* index) {
        auto table = std::make_unique<pd::Table>(env_.clock);
        table->SetDatabaseName(env_.setup->DataDir);
        table->SetTableName(file);
        table->SetName(file);
        (void)index;
        return table;
    };
    table_ar_ = make("AR.DBF", "CUSTDATE");
    table_types_ = make("ARTYPES.DBF", "TYPECODE");
    table_customer_ = make("CUSTOMER.DBF", "CODE");
    table_statmast_ = make("STATMAST.DBF", "INV_CUST");
    // This table only feeds the address block; CloseStatement changes BALANCE through a separate
    // table object.
    table_customer_->SetReadOnly(true);
    // These fields are filled by calc_fields and not stored in AR.DBF. The numeric ones serve the
    // totals, the Disp ones are ready-made text for the report.
    for (const char* name : {"Charge", "Payment", "CalcAmount"})
        table_ar_->AddCalculatedField({name, pd::FieldType::Float});
    for (const char* name : {"DispAmount", "DispTax1", "DispTax2", "DispCharge", "DispPayment", "DispTrans"})
        table_ar_->AddCalculatedField({name, pd::FieldType::String, 30});
    table_ar_->OnCalcFields = [this](pd::DataSet& set) { calc_fields(set); };
    // The filter reads code_ and cutoff_ each time it tests a record, so both must be set before
    // filtering is switched on. A line passes when it is posted, not yet history, of this customer
    // and dated on the cutoff day or earlier. open_line in CloseStatement tests the same
    // conditions; change both together, or the lines closed will differ from the lines printed.
    table_ar_->OnFilterRecord = [this](pd::DataSet& set, bool& accept) {
        accept = !set.FieldByName("HISTORY").AsBoolean() && set.FieldByName("POSTED_AR").AsBoolean() &&
                 sm_trim(set.FieldByName("CUSTCODE").AsString()) == code_ &&
                 platform::date_of(set.FieldByName("JDATE").AsDate()) <= platform::date_of(cutoff_);
    };
    report_ = std::make_unique<rpt::Report>("QuickRepDetl");
    report_->set_clock(env_.clock);
    build_report();
    apply_texts();
}

TQrepArColumnStyle::~TQrepArColumnStyle() {
    try {
        // An exception leaving a destructor would end the program, so a failure to close is
        // dropped here.
        close_tables();
    } catch (...) {
    }
}

std::string TQrepArColumnStyle::text(const char* english) const {
    return language_->Load(english);
}

platform::TDateTime TQrepArColumnStyle::today() const {
    return platform::date_of(env_.clock->now());
}

void TQrepArColumnStyle::log(const std::string& line) const {
    if (env_.diagnostic_log) env_.diagnostic_log(line);
}

bool TQrepArColumnStyle::open_table(pd::Table& table) {
    // A table that is already open is left as it is, with its current index and range.
    if (table.Active()) return true;
    return TryOpenTable(&table, env_.setup->winprog, *creation_);
}

void TQrepArColumnStyle::close_tables() {
    for (pd::Table* t : {table_customer_.get(), table_statmast_.get(), table_ar_.get(), table_types_.get()}) {
        if (!t || !t->Active()) continue;
        try {
            // A pending edit is discarded before closing, and a failing Cancel must not keep the
            // table from being closed.
            if (t->State() != pd::DataSetState::Browse) t->Cancel();
        } catch (...) {
        }
        t->Close();
    }
}

// Splits TOTAMT into a charge or a payment by DR_CR. A credit of 50 gives Charge 0, Payment 50 and
// CalcAmount 0, so its charge and amount cells come out blank.
void TQrepArColumnStyle::calc_fields(pd::DataSet& set) {
    const bool credit = set.FieldByName("DR_CR").AsInteger() != 0;
    const double total = set.FieldByName("TOTAMT").AsFloat();
    const double charge = credit ? 0 : total;
    const double payment = credit ? total : 0;
    const double amount = credit ? 0 : set.FieldByName("AMOUNT").AsFloat();
    set.FieldByName("Charge").SetAsFloat(charge);
    set.FieldByName("Payment").SetAsFloat(payment);
    set.FieldByName("CalcAmount").SetAsFloat(amount);
    set.FieldByName("DispAmount").SetAsString(DisplayAmount(amount));
    // A missing tax column counts as 0 instead of raising an error.
    const auto tax = [&](const char* name) {
        pd::Field* f = set.FindField(name);
        return f ? f->AsFloat() : 0.0;
    };
    set.FieldByName("DispTax1").SetAsString(
        DisplayAmount(tax("TAXAMTS00") + tax("TAXAMTS02") + tax("TAXAMTS03")));
    set.FieldByName("DispTax2").SetAsString(DisplayAmount(tax("TAXAMTS01")));
    set.FieldByName("DispCharge").SetAsString(DisplayAmount(charge));
    set.FieldByName("DispPayment").SetAsString(DisplayAmount(payment));
    const std::string type = platform::int_to_str(set.FieldByName("TRANSTYPE").AsInteger());
    // LoadTransTypes must have filled trans_types_ before the lines are read; a type without an
    // entry shows its number.
    const auto found = trans_types_.find(type);
    set.FieldByName("DispTrans").SetAsString(found != trans_types_.end() ? found->second : type);
}

// --- the named steps ---

void TQrepArColumnStyle::LoadTransTypes() {
    trans_types_.clear();
    if (!open_table(*table_types_)) throw StatementFailure("ARTYPES.DBF cannot be opened");
    for (table_types_->First(); !table_types_->Eof(); table_types_->Next()) {
        const std::string key = platform::int_to_str(table_types_->FieldByName("TYPECODE").AsInteger());
        std::string name = sm_field_text(*table_types_, "ABR_NAME");
        // The short name is preferred; NAME stands in when ABR_NAME is empty or absent.
        if (name.empty()) name = sm_field_text(*table_types_, "NAME");
        trans_types_[key] = name;
    }
    table_types_->Close();
}

// Leaves the table on the matching record, from which FillCustomerBlock reads. Only a table that
// cannot be opened is a failure; for an unknown code the result is false and the statement goes on
// without an address.
bool TQrepArColumnStyle::OpenCustomer(const std::string& code) {
    customer_found_ = false;
    if (!open_table(*table_customer_)) throw StatementFailure("CUSTOMER.DBF cannot be opened");
    table_customer_->SetIndexName("CODE");
    table_customer_->SetRange({pd::FieldValue{sm_upper(code)}}, {pd::FieldValue{sm_upper(code)}});
    // The range narrows the search, but the trimmed codes must also be equal, ignoring case.
    for (table_customer_->First(); !table_customer_->Eof(); table_customer_->Next())
        if (sm_upper(sm_trim(table_customer_->FieldByName("CODE").AsString())) == sm_upper(code)) {
            customer_found_ = true;
            break;
        }
    return customer_found_;
}

void TQrepArColumnStyle::ReadPreviousStatement() {
    has_previous_ = false;
    prev_balance_ = 0;
    if (!open_table(*table_statmast_)) throw StatementFailure("STATMAST.DBF cannot be opened");
    table_statmast_->SetIndexName("INV_CUST");
    table_statmast_->SetRange({pd::FieldValue{code_}}, {pd::FieldValue{code_}});
    const platform::TDateTime last_day = today();
    platform::TDateTime prev_date = 0;
    for (table_statmast_->First(); !table_statmast_->Eof(); table_statmast_->Next()) {
        if (sm_trim(table_statmast_->FieldByName("CUSTCODE").AsString()) != code_) continue;
        const platform::TDateTime date = platform::date_of(table_statmast_->FieldByName("INV_DATE").AsDate());
        // Statements dated after today are passed over, whatever the cutoff date is.
        if (date > last_day) continue;
        if (table_statmast_->FieldByName("INV_NUM").AsInteger() > kHighStatementNumber) continue;
        has_previous_ = true;
        // Each accepted record overwrites the one before, so the last one in INV_CUST order
        // supplies the previous balance.
        prev_balance_ = table_statmast_->FieldByName("NEW_BAL").AsFloat();
        prev_date = date;
    }
    table_statmast_->CancelRange();
    // The old balance is aged as one amount from its statement date. It goes in as a debit; a
    // negative balance is turned into a credit by AgeAmount.
    if (has_previous_) AgeAmount(false, prev_balance_, prev_date);
}

void TQrepArColumnStyle::TableArSetRangeAndFilter(bool on) {
    // PrintStatement also calls this during clean-up, when AR.DBF may never have been opened.
    if (!table_ar_->Active()) return;
    if (on) {
        // The index serves the range by customer and date; the filter then drops the history and
        // unposted lines inside it.
        table_ar_->SetIndexName("CUSTDATE");
        table_ar_->SetRange({pd::FieldValue{code_}, pd::FieldValue{0.0}},
                            {pd::FieldValue{code_}, pd::FieldValue{platform::encode_date(2030, 1, 1)}});
        table_ar_->SetFiltered(true);
    } else {
        table_ar_->SetFiltered(false);
        table_ar_->CancelRange();
    }
}

// Adds to totals and aging that PrintStatement has zeroed. The previous balance must be aged
// before this, so that payments found here can be set against it.
void TQrepArColumnStyle::OpenArLines() {
    if (!open_table(*table_ar_)) throw StatementFailure("AR.DBF cannot be opened");
    TableArSetRangeAndFilter(true);
    for (table_ar_->First(); !table_ar_->Eof(); table_ar_->Next()) {
        charges_total_ += table_ar_->FieldByName("Charge").AsFloat();
        payments_total_ += table_ar_->FieldByName("Payment").AsFloat();
        AgeAmount(table_ar_->FieldByName("DR_CR").AsInteger() == 1, table_ar_->FieldByName("TOTAMT").AsFloat(),
                  table_ar_->FieldByName("JDATE").AsDate());
    }
    // The loop leaves the table at its end; the report needs it back on the first line.
    table_ar_->First();
}

// Books one amount into the aging. A credit pays off positive buckets from Over90 down to Current,
// and a debit fills negative ones in the same order. With 40 in Days31To60 and 100 in Current, a
// credit of 60 clears the 40 and leaves 80 in Current. Each booking moves the buckets and the
// balance by the same amount, so the buckets together add up to the balance.
void TQrepArColumnStyle::AgeAmount(bool credit, double amount, platform::TDateTime date) {
    aging_.in_use = true;
    // Age runs from today, not from cutoff_. Day 30 is still Current and day 31 is not; a date in
    // the future gives a negative age and also lands in Current.
    const int age = sm_days(today() - platform::date_of(date));
    const int own = age <= 30 ? TStatementAging::Current
                    : age <= 60 ? TStatementAging::Days31To60
                    : age <= 90 ? TStatementAging::Days61To90
                                : TStatementAging::Over90;
    // A negative charge counts as a credit and a negative credit as a charge: a debit of -25 is
    // booked as a credit of 25. The code below relies on amount not being negative.
    if (amount < 0) {
        amount = -amount;
        credit = !credit;
    }
    aging_.balance += credit ? -amount : amount;
    // The count follows the entry's own age, even when its money is set against other buckets.
    aging_.count[own] += 1;
    aging_.total_count += 1;
    auto& bucket = aging_.amount;
    if (credit) {
        double c = amount;
        for (int b = TStatementAging::Over90; b >= TStatementAging::Current && c != 0; --b) {
            if (bucket[b] <= 0) continue;
            if (c >= bucket[b]) {
                c -= bucket[b];
                bucket[b] = 0;
            } else {
                bucket[b] -= c;
                c = 0;
            }
        }
        // What no open bucket could absorb stays in the entry's own bucket as a negative amount,
        // where a later debit can use it up.
        bucket[own] -= c;
    } else {
        double d = amount;
        for (int b = TStatementAging::Over90; b >= TStatementAging::Current && d != 0; --b) {
            if (bucket[b] >= 0) continue;
            const double n = -bucket[b];
            if (d >= n) {
                bucket[b] = 0;
                d -= n;
            } else {
                // The debit covers only part of this credit: 30 against a bucket of -50 leaves -20
                // and nothing more to book.
                bucket[b] = d - n;
                d = 0;
            }
        }
        bucket[own] += d;
    }
}

void TQrepArColumnStyle::FillCustomerBlock() {
    block_.fill({});
    account_name_.clear();
    std::size_t next = 0;
    // Empty values take no slot, so the printed lines close up without gaps; values beyond the
    // last slot are dropped.
    const auto put = [&](const std::string& value) {
        if (value.empty() || next >= block_.size()) return;
        block_[next++] = value;
    };
    pd::DataSet& c = *table_customer_;
    put(sm_field_text(c, "BUS_NAME"));
    std::string name = sm_field_text(c, "LASTNAME");
    const std::string first = sm_field_text(c, "FIRSTNAME");
    if (!first.empty()) name += ", " + first;
    account_name_ = name;
    put(name);
    for (const char* field : {"ADDRESS00", "ADDRESS01", "ADDRESS02", "ADDRESS03", "POSTALCODE"})
        put(sm_field_text(c, field));
    const std::string phone = sm_field_text(c, "PHONE");
    if (!phone.empty()) put("TEL: " + phone);
    const std::string fax = sm_field_text(c, "FAX");
    if (!fax.empty()) put("FAX: " + fax);
}

// Finds a free name in PdfDir, creating the folder when needed. An empty result means there is no
// usable folder; PrintStatement then writes nothing and does not close the statement.
std::string TQrepArColumnStyle::PdfFileName(const std::string& code) {
    const std::string folder = sm_trim(PdfDir);
    if (folder.empty()) return {};
    try {
        if (!platform::fs::directory_exists(folder) &&
            !platform::fs::make_directory(folder, platform::fs::OnFailure::Report))
            return {};
        if (!platform::fs::directory_exists(folder)) return {};
    } catch (const std::exception&) {
        return {};
    }
    std::string base = folder;
    if (base.back() != '\\') base += '\\';
    base += code + "~" + platform::format_date_time("yyyymmdd", today());
    // The counter keeps earlier files of the same day: if the name ending in ~0.PDF exists, ~1.PDF
    // is tried, and so on until a name is free.
    for (int n = 0;; ++n) {
        std::string name = base + "~" + platform::int_to_str(n) + ".PDF";
        if (!platform::fs::file_exists(name)) return name;
    }
}

// Relies on prev_balance_ from ReadPreviousStatement, while charges and payments are added up
// afresh from the lines actually closed here. Throws when a lock cannot be had or no number is
// free.
StatementClosing TQrepArColumnStyle::CloseStatement(const std::string& code, platform::TDateTime cutoff,
                                                    platform::TDateTime now) {
    StatementClosing out;
    const platform::TimeParts time = platform::decode_time(now);
    // The time of day becomes the first number to try: 14:35 gives 14 * 100 + 35 = 1435.
    const int first_number = time.hour * 100 + time.minute;
    out.date = cutoff > 0 ? platform::date_of(cutoff) : platform::date_of(now);
    // The stamp is the date and the time, or 0000 for the time when a cutoff date was given. It is
    // written into every line closed here.
    out.stamp = platform::format_date_time("yyyymmdd", out.date) + "," +
                (cutoff > 0 ? std::string("0000") : platform::format_date_time("hhnn", now));
    const platform::TDateTime last_line_date = out.date;
    RecordLockWait& wait = *env_.lock_wait;

    // The statement's lines, walked on the customer's range and closed one by one under
    // their locks; each is read again under its lock before it is changed.
    const auto open_line = [&](pd::DataSet& line) {
        return !line.FieldByName("HISTORY").AsBoolean() && line.FieldByName("POSTED_AR").AsBoolean() &&
               sm_trim(line.FieldByName("CUSTCODE").AsString()) == code &&
               platform::date_of(line.FieldByName("JDATE").AsDate()) <= last_line_date;
    };
    // A table object of its own, so walking and editing the lines does not move table_ar_, which
    // the report is bound to.
    pd::Table ar(env_.clock);
    ar.SetDatabaseName(env_.setup->DataDir);
    ar.SetTableName("AR.DBF");
    ar.SetName("AR.DBF");
    ar.Open();
    ar.SetIndexName("CUSTDATE");
    ar.SetRange({pd::FieldValue{code}, pd::FieldValue{0.0}},
                {pd::FieldValue{code}, pd::FieldValue{platform::encode_date(2030, 1, 1)}});
    for (ar.First(); !ar.Eof(); ar.Next()) {
        if (!open_line(ar)) continue;
        if (wait.Table_RecLocked(ar))
            throw StatementFailure("an AR.DBF line of " + code + " stays locked by another user");
        wait.ProcessMessages();
        ar.Edit(); // the line's lock; the line is read again under it
        // Another user may have closed or changed the line between the first test and the lock;
        // such a line is released and not counted.
        if (!open_line(ar)) {
            ar.Cancel();
            continue;
        }
        const bool credit = ar.FieldByName("DR_CR").AsInteger() != 0;
        const double total = ar.FieldByName("TOTAMT").AsFloat();
        ar.FieldByName("HISTORY").SetAsBoolean(true);
        ar.FieldByName("NARRATIVE").SetAsString(out.stamp);
        ar.Post();
        (credit ? out.payments : out.charges) += total;
        ++out.lines_closed;
    }
    ar.Close();

    out.prev_bal = prev_balance_;
    // For example, 100 brought forward plus 80 in charges less 30 in payments gives 150.
    out.new_bal = out.prev_bal + out.charges - out.payments;

    // The statement record: numbered from "hhnn" upwards with the first number this customer
    // and date do not hold yet, under the append lock so no other closing takes it meanwhile.
    pd::Table stat(env_.clock);
    stat.SetDatabaseName(env_.setup->DataDir);
    stat.SetTableName("STATMAST.DBF");
    stat.SetName("STATMAST.DBF");
    stat.Open();
    // The lock is taken before the numbers in use are read and is held until the new record is
    // posted.
    if (!stat.LockAppends(RecordLockWait::kWaitMs))
        throw StatementFailure("STATMAST.DBF is being added to by another user");
    // Gives the append lock back on every way out, exceptions included. It is declared after stat
    // and so destroyed before it, while the table object still exists.
    struct AppendsBack {
        pd::Table& t;
        ~AppendsBack() {
            try {
                t.UnlockAppends();
            } catch (...) {
            }
        }
    } appends_back{stat};
    stat.SetIndexName("INV_CUST");
    stat.SetRange({pd::FieldValue{code}}, {pd::FieldValue{code}});
    std::vector<std::int64_t> taken;
    for (stat.First(); !stat.Eof(); stat.Next())
        if (sm_trim(stat.FieldByName("CUSTCODE").AsString()) == code &&
            platform::date_of(stat.FieldByName("INV_DATE").AsDate()) == out.date)
            taken.push_back(stat.FieldByName("INV_NUM").AsInteger());
    stat.CancelRange();
    int number = first_number;
    // If 1435 and 1436 are taken, 1437 is used. Numbers simply count on and need not remain a
    // valid time, so 1459 is followed by 1460.
    while (number < kHighStatementNumber && std::find(taken.begin(), taken.end(), number) != taken.end())
        ++number;
    if (number >= kHighStatementNumber)
        throw StatementFailure("no free statement number for " + code + " on " + out.stamp);
    out.number = number;

    // The record is prepared first but posted only after the customer's balance, so a failure
    // there can still cancel it.
    stat.Append();
    try {
        stat.FieldByName("INV_NUM").SetAsInteger(number);
        stat.FieldByName("CUSTCODE").SetAsString(code);
        stat.FieldByName("INV_DATE").SetAsDate(out.date);
        stat.FieldByName("PREV_BAL").SetAsFloat(out.prev_bal);
        stat.FieldByName("CHARGES").SetAsFloat(out.charges);
        stat.FieldByName("PAYMENTS").SetAsFloat(out.payments);
        stat.FieldByName("NEW_BAL").SetAsFloat(out.new_bal);

        // The customer's balance, under the customer's lock.
        pd::Table cust(env_.clock);
        cust.SetDatabaseName(env_.setup->DataDir);
        cust.SetTableName("CUSTOMER.DBF");
        cust.SetName("CUSTOMER.DBF");
        cust.Open();
        cust.SetIndexName("CODE");
        // When no customer has the code, the balance update is skipped and the statement record is
        // still written.
        if (cust.FindKey({pd::FieldValue{sm_upper(code)}}) &&
            sm_upper(sm_trim(cust.FieldByName("CODE").AsString())) == sm_upper(code)) {
            // The exception goes to the catch below, which drops the unposted statement record and
            // passes the error on.
            if (wait.Table_RecLocked(cust))
                throw StatementFailure("customer " + code + " stays locked by another user");
            wait.ProcessMessages();
            cust.Edit();
            cust.FieldByName("BALANCE").SetAsFloat(out.new_bal);
            cust.Post();
        }
        cust.Close();
        stat.Post();
    } catch (...) {
        // A failure of Cancel is swallowed so that the original error is the one rethrown.
        try {
            stat.Cancel();
        } catch (...) {
        }
        throw;
    }
    out.done = true;
    return out;
}

// --- the statement operation ---

void TQrepArColumnStyle::do_preview() {
    SetBoxPenWidth(false);
    // A preview_output callback replaces the built-in preview altogether.
    if (preview_output) {
        preview_output(*report_);
        return;
    }
    if (env_.reporting) {
        QPointer<TMyPrevForm> window = ShowReportPreview(*env_.reporting, report_->prepare(), kReportTitle);
        // Waits here while the window is visible, handling events meanwhile, since returning would
        // let PrintStatement go on to close the statement. The QPointer turns null if the window
        // is destroyed, which also ends the wait.
        while (window && window->isVisible())
            env_.ui->pump_events(50);
        return;
    }
    report_->preview_modal(*env_.ui);
}

void TQrepArColumnStyle::do_print() {
    SetBoxPenWidth(true);
    // The printer choice is set before the callback test, so print_output sees it too.
    report_->printer.name = PrinterName;
    report_->printer.index = PrinterIndex;
    if (print_output) {
        print_output(*report_);
        return;
    }
    if (env_.printer)
        report_->print(*env_.printer);
    else
        report_->print();
}

// Runs one statement from reading to output. Exceptions derived from std::exception do not reach
// the caller but set ok to false with the error text. If the closing fails after the output,
// produced and pdf_file keep their values, so ok must be checked as well.
StatementOutcome TQrepArColumnStyle::PrintStatement(const std::string& code_in, platform::TDateTime cutoff,
                                                    bool close, bool printer_available) {
    StatementOutcome outcome;
    code_ = sm_trim(code_in);
    // A statement without a cutoff date runs to the day of the run.
    cutoff_ = cutoff > 0 ? platform::date_of(cutoff) : today();
    std::string stamp;
    try {
        LoadTransTypes();
        OpenCustomer(code_);
        // Reset before ReadPreviousStatement and OpenArLines, which both add to the aging;
        // otherwise amounts from an earlier statement on the same object would be carried in.
        aging_.reset();
        prev_balance_ = charges_total_ = payments_total_ = balance_ = 0;
        has_previous_ = false;
        ReadPreviousStatement();
        OpenArLines();
        outcome.detail_lines = static_cast<int>(table_ar_->RecordCount());
        if (customer_found_) {
            FillCustomerBlock();
        } else {
            block_.fill({});
            // An unknown customer still gets a statement, headed by the word for account and the
            // code.
            account_name_ = text("Account") + " " + code_;
            block_[0] = account_name_;
        }
        balance_ = prev_balance_ + charges_total_ - payments_total_;
        report_->set_data_set(table_ar_.get());
        apply_styles();
        // A PDF file is written by the report itself, so an office without a printer still
        // gets its statement files (and closes them when asked); only printing and the
        // preview depend on a printer.
        if (printer_available || OutputMode == StatementOutput::Pdf) {
            switch (OutputMode) {
            case StatementOutput::Pdf: {
                const std::string file = PdfFileName(code_);
                if (!file.empty()) {
                    SetBoxPenWidth(false);
                    report_->export_pdf(file);
                    outcome.pdf_file = file;
                    outcome.produced = true;
                }
                break;
            }
            case StatementOutput::Preview:
                do_preview();
                outcome.produced = true;
                break;
            case StatementOutput::Print:
                do_print();
                outcome.produced = true;
                break;
            }
            // Closing needs actual output: with no usable PDF folder, produced is false and the
            // lines stay open.
            if (close && outcome.produced) {
                // The clock is read once, so the stamp for the log and the one CloseStatement
                // builds cannot fall in different minutes.
                const platform::TDateTime now = env_.clock->now();
                const platform::TDateTime date = cutoff > 0 ? platform::date_of(cutoff) : platform::date_of(now);
                // Worked out before the call so that the log can name the closing even when
                // CloseStatement throws.
                stamp = platform::format_date_time("yyyymmdd", date) + "," +
                        (cutoff > 0 ? std::string("0000") : platform::format_date_time("hhnn", now));
                outcome.closing = CloseStatement(code_, cutoff, now);
            }
        } else {
            // Without a printer, print and preview requests both end in a preview, and the
            // statement is not closed even if close is set.
            do_preview();
            outcome.produced = true;
        }
    } catch (const std::exception& error) {
        outcome.ok = false;
        outcome.error = error.what();
        log("Statement of customer " + code_ + " failed" + (stamp.empty() ? std::string() : " (closing " + stamp + ")") +
            ": " + outcome.error);
    }
    // The report lets go of table_ar_ before the range is lifted and the tables are closed. This
    // clean-up runs after success and after a caught failure alike.
    report_->set_data_set(nullptr);
    try {
        TableArSetRangeAndFilter(false);
    } catch (...) {
    }
    close_tables();
    return outcome;
}

} // namespace bo
