// The customer account update at sale end (see account_update.h).
#include "register/sale/account_update.h"

#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/binary/record_image.h"
#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/customer_files.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/customers/customer_info.h"
#include "register/customers/sale_customer.h"
#include "register/data/detached_record.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/kept_changes.h"
#include "register/sale/sale_lines.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using platform::TDateTime;
using platform::data::Field;
using shared::StoreTagField;

// Brings a finished sale onto its customer's record. UpdateCustomerAccount loads the customer
// again and tries to lock the record; AccountUpdate then works on the table itself, or on a
// detached copy whose differences are kept for later. Its steps change fields in a record already
// in edit state and, with offline support 3, note what they did as bits in the sale's header. The
// record is posted first, then the promotion detail counters are written, and only after that does
// ExportCustomerInfo run, because it reads the record again from the file.
constexpr int kReceivedOnAccount = 6;
// The slots' field names end in 00 to 09; the loop over them builds the two digits from this
// count.
constexpr int kCustomerPromotionSlots = 10;
constexpr std::int64_t kExportType = 23;

double rc(double x) {
    return round_cents(x);
}

// Lines of any other kind are passed over by the customer promotions and the buy-and-get counters.
bool is_item(std::int64_t kind) {
    return kind >= 0 && kind <= 3;
}

// The marks (UPD_STAT, WELCOME, RENEWAL, CUSTINFO) are logical fields in some tables and
// small numbers (1 set, 0 clear) in others.
bool is_set(const Field& f) {
    switch (f.DataType()) {
    case platform::data::FieldType::SmallInt:
    case platform::data::FieldType::Integer:
    case platform::data::FieldType::Word:
    case platform::data::FieldType::Float:
    case platform::data::FieldType::Currency:
        // A null number counts as a clear mark.
        return !f.IsNull() && f.AsInteger() != 0;
    default:
        return f.AsBoolean();
    }
}

// Writes the mark in the form the field's type takes: true, the text T, or 1 for the remaining
// types.
void set_mark(Field& f) {
    if (f.DataType() == platform::data::FieldType::Boolean)
        f.SetAsBoolean(true);
    else if (f.DataType() == platform::data::FieldType::String ||
             f.DataType() == platform::data::FieldType::Memo)
        f.SetAsString("T");
    else
        f.SetAsInteger(1);
}

// A stored date of 0 counts as empty, the same as null.
bool date_empty(const Field& f) {
    return f.IsNull() || f.AsDate() == 0;
}

// The date y whole years later (29 February goes to the 28th in a year without it).
TDateTime add_years(TDateTime date, int years) {
    const platform::DateParts p = platform::decode_date(date);
    TDateTime out = 0;
    // The day fails to encode only when 29 February has no counterpart: 29 February 2024 plus 1
    // year gives 28 February 2025, plus 4 years 29 February 2028. Negative years count backwards
    // the same way.
    if (!platform::try_encode_date(p.year + years, p.month, p.day, out))
        out = platform::encode_date(p.year + years, p.month, 28);
    return out;
}

// The sale's changes of its customer, made on a record in edit state: the customer table's
// record under its lock, or a detached copy of it when the lock could not be had.
class AccountUpdate {
public:
    // The offline setting and today's date are read once here, so every date written in one run
    // agrees even when midnight passes meanwhile.
    AccountUpdate(RegisterContext& context, platform::data::DataSet& customers)
        : context_(context), customers_(customers), header_(context.Transaction->header()),
          track_(StoreNumber(context, StoreTagField::support_network_offline) == 3),
          today_(platform::date_of(context.clock().now())) {}

    // The customer record's own fields.
    void change_record() {
        // These steps leave the record in edit state; the caller posts it with CheckBrowseMode.
        balance();
        points();
        membership();
        customer_promotions();
    }

private:
    // Gives null for a column the table lacks, so callers test the result before using it. The
    // function must is for columns used without such a test.
    Field* field(const char* name) const { return customers_.FindField(name); }
    Field& must(const char* name) const { return customers_.FieldByName(name); }
    void changed() { set_mark(must("UPD_STAT")); }
    // The sum is rounded, not just the amount, so binary fractions do not pile up in the stored
    // total: 0.1 plus 0.2 is stored as 0.30.
    void add(const char* name, double amount) { must(name).SetAsFloat(rc(must(name).AsFloat() + amount)); }
    void bit(std::uint8_t b) {
        if (!track_) return;
        // Or-ing keeps the bits of earlier steps: 0x01 for the balance followed by 0x02 for
        // awarded points leaves 0x03.
        header_.set_integer("member_upd", header_.integer("member_upd") | b);
    }

    void balance() {
        // A payment received on account lowers what the customer owes: a total of 50 takes a
        // balance of 120 to 70. The early return keeps the tender part below from touching the
        // balance a second time.
        if (header_.integer("type") == kReceivedOnAccount) {
            add("BALANCE", -header_.real("total"));
            changed();
            bit(kCustUpdBalance);
            return;
        }
        const std::int64_t on_account = StoreNumber(context_, StoreTagField::on_acct_type);
        // The setting numbers the tenders from 1, while payamoun is indexed from 0, so setting 3
        // reads element 2. A number outside the range means no tender is charged to the account.
        if (on_account < 1 || on_account > kSaleTenderCount) return;
        const double paid = header_.real("payamoun", static_cast<std::size_t>(on_account - 1));
        if (paid == 0.0) return;
        // The part of the sale paid with the on-account tender raises the balance; a negative
        // amount lowers it.
        add("BALANCE", paid);
        changed();
        bit(kCustUpdBalance);
    }

    void points() {
        const double awarded = context_.Sale.memberPoints.earned;
        const double redeemed = context_.Sale.memberPoints.redeemed;
        // The purchase total, the transaction count and the cost total move only when the sale
        // earned points; a sale with none earned leaves all three alone, even if points were
        // redeemed.
        if (awarded != 0.0) {
            add("PTS_AWRD", awarded);
            must("LP_JDATE").SetAsDate(today_);
            must("LP_STORE").SetAsInteger(StoreNumber(context_, StoreTagField::store_num));
            add("TOT_PURCH", header_.real("taxable"));
            must("TOT_TRANS").SetAsInteger(must("TOT_TRANS").AsInteger() + 1);
            changed();
            add_costs();
            bit(kCustUpdPointsAwarded);
        }
        if (redeemed != 0.0) {
            add("PTS_REDM", redeemed);
            changed();
            bit(kCustUpdPointsRedeemed);
        }
        if (awarded != 0.0 || redeemed != 0.0) {
            // Both amounts go into the balance in one step: 12 earned and 5 redeemed add 7.
            add("PTS_BAL", rc(awarded - redeemed));
            changed();
        }
    }

    // The cost of each line's item from the item record file.
    void add_costs() {
        RecordHandle& items = context_.Handles.items;
        // Without the item record file the cost total stays as it is, and the rest of the update
        // goes on.
        if (!items.open()) return;
        BpLayer& layer = context_.layer();
        const shared::TransactionBuffer& sale = *context_.Transaction;
        for (int i = 0; i < sale.line_count(); ++i) {
            const shared::ConstSaleFields line = sale.line(i);
            const std::string code = platform::trim(line.text("code"));
            if (code.empty()) continue;
            // The register's shared item buffer serves as the search key here, so the record it
            // held before is lost. Clearing it first leaves nothing of the previous line's item
            // beside the new code.
            layer.bp_clear_record(items.handle, items.buffer);
            RecordView view = layer.view(items.handle, items.buffer);
            view.set_text("CODE", code);
            // A result other than 1 means the code was not found, and the line adds no cost.
            if (layer.bp_seek(items.handle, items.buffer) != 1) continue;
            const double cost = static_cast<float>(view.number("COST"));
            if (cost == 0.0) continue;
            // The line's kind is not looked at: any line whose code is in the item file counts. A
            // cost of 1.25 with quantity 3 adds 3.75, and a negative quantity takes cost off.
            add("TOT_COST", rc(cost * line.real("qty")));
            changed();
        }
    }

    void membership() {
        const double years_sold = context_.Sale.totals.membershipYears;
        if (years_sold == 0.0) return;
        // The fraction is cut toward zero, so 1.5 counts as 1 year and -1.5 as -1; negative years
        // move the expiry back.
        const int years = static_cast<int>(std::trunc(years_sold));
        Field* expiry = field("EXPIRY");
        Field* welcome = field("WELCOME");
        Field* renewal = field("RENEWAL");
        // With byte354 set the membership starts afresh: the expiry is counted from today,
        // whatever date the record held.
        if (header_.integer("byte354") != 0) {
            if (Field* f = field("JOINJDATEP")) {
                f->SetAsDate(today_);
                changed();
            }
            if (welcome) {
                set_mark(*welcome);
                changed();
            }
            if (Field* f = field("WL_PRTDATE")) {
                f->Clear();
                changed();
            }
            if (expiry) {
                expiry->SetAsDate(add_years(today_, years));
                changed();
            }
        } else {
            // Kept with the bits already set: the offline replay needs the balance and points
            // changes of this run as well.
            bit(kCustUpdMembership);
            if (Field* joined = field("JOINDATE")) {
                if (date_empty(*joined) && expiry) {
                    if (renewal) set_mark(*renewal);
                    if (Field* f = field("RN_PRTDATE")) f->Clear();
                } else {
                    must("JOINJDATE").SetAsDate(today_);
                }
                changed();
            }
            if (welcome && renewal) {
                // A customer without the welcome mark gets that mark; one who already has it gets
                // the renewal mark instead. Whichever mark is set, the print date belonging to it
                // is cleared along with it.
                if (!is_set(*welcome)) {
                    set_mark(*welcome);
                    if (Field* f = field("WL_PRTDATE")) f->Clear();
                } else {
                    set_mark(*renewal);
                    if (Field* f = field("RN_PRTDATE")) f->Clear();
                }
                changed();
            }
            if (expiry) {
                // Time still left is kept. With today 1 February 2025, one year takes an expiry of
                // 10 March 2025 to 10 March 2026, while one of 10 January 2025 has lapsed and
                // becomes 1 February 2026. An expiry of today still counts as running.
                if (!date_empty(*expiry) && expiry->AsDate() >= today_)
                    expiry->SetAsDate(add_years(expiry->AsDate(), years));
                else
                    expiry->SetAsDate(add_years(today_, years));
                // The record file keeps its own buffer of this customer, apart from the table
                // record being edited, so the mark is set there too.
                mark_record_file_updated();
                changed();
            }
        }
        export_membership(years_sold);
    }

    void mark_record_file_updated() {
        RecordHandle& file = context_.Handles.customer;
        if (!file.open() || file.buffer.empty()) return;
        RecordView view = context_.layer().view(file.handle, file.buffer);
        // Only the buffer in memory changes; nothing is written to the file at this point.
        if (view.has_field("UPD_STAT")) view.set_number("UPD_STAT", 1);
    }

    // Which export the sale asks for; UpdateCustomerAccount runs it once the record is posted,
    // since it rewrites the same record through the record layer and a post of the edit buffer read
    // before it would undo what it applied. A sale of years asks for it on, as often as twice;
    // applying the same file twice changes nothing more, so it runs once.
    void export_membership(double years) {
        Field* info = field("CUSTINFO");
        const std::int64_t type = must("TYPE").AsInteger();
        // Years sold ask for the export unless CUSTINFO is already set and TYPE is already
        // kExportType. Years refunded ask to turn it off only if CUSTINFO is set; in a table
        // without that field, TYPE decides instead. Otherwise export_ stays empty and nothing is
        // run later.
        if (years > 0) {
            if ((info && !is_set(*info)) || type != kExportType) export_ = true;
        } else if (info) {
            if (is_set(*info)) export_ = false;
        } else if (type == kExportType) {
            export_ = false;
        }
        // The bit is noted for every sale or refund of years, even when no export was asked for.
        bit(kCustUpdExport);
    }

    void customer_promotions() {
        // The first slot's field stands for all of them: a table that has it must have every field
        // of the ten slots, since they are then read without a test.
        if (!field("PROMOCOD00")) return;
        const std::optional<TDateTime> sale_date = header_.date("date");
        // A sale without a date counts as day 0, which lies before any later start date, so only
        // slots without such a start can take its lines.
        const double sale_day = sale_date ? *sale_date : 0.0;
        const shared::TransactionBuffer& sale = *context_.Transaction;
        for (int i = 0; i < sale.line_count(); ++i) {
            const shared::ConstSaleFields line = sale.line(i);
            // Holds the part of the line's quantity that no slot has taken yet.
            double rest = line.real("qty");
            if (!is_item(line.integer("type")) || rest == 0.0) continue;
            const std::string code = platform::trim(line.text("code"));
            for (int n = 0; n < kCustomerPromotionSlots; ++n) {
                const std::string nn = (n < 10 ? "0" : "") + std::to_string(n);
                Field& state = must(("PROMOSTA" + nn).c_str());
                const std::string slot_code = platform::trim(must(("PROMOCOD" + nn).c_str()).AsString());
                const Field& start = must(("PROMODAT" + nn).c_str());
                // Only slots in state 1 take quantity; a slot that reaches its quota is moved to
                // state 2 below and is skipped from then on.
                if (state.AsInteger() != 1 || slot_code.empty() || slot_code != code) continue;
                if (!start.IsNull() && sale_day < start.AsDate()) continue;
                Field& sold = must(("PROMOSOL" + nn).c_str());
                const double quota = must(("PROMOQTY" + nn).c_str()).AsFloat();
                const double total = sold.AsFloat() + rest;
                // With a quota of 10, 8 already sold and a line of 5, the total of 13 is too much:
                // the slot is filled to 10 and 3 go on to the next matching slot. A negative
                // quantity that keeps the total within the quota is taken off this slot in full.
                if (total <= quota) {
                    sold.SetAsFloat(total);
                    rest = 0.0;
                } else {
                    rest = total - quota;
                    sold.SetAsFloat(quota);
                }
                bit(kCustUpdPromotion);
                if (sold.AsFloat() >= quota) state.SetAsInteger(2);
                // Stops once the quantity is placed; what is left after the last slot is counted
                // nowhere.
                if (!(rest > 0.0)) break;
            }
        }
    }

public:
    // The membership export the sale asked for (on or off), none when it asked for nothing.
    std::optional<bool> export_request() const { return export_; }

    // The buy-and-get counters of the promotion detail table (records of their own).
    void buy_and_get_counters() {
        if (!context_.SupportPromos) return;
        MainFormTables& tables = main_form_tables(context_);
        TTablePromoDet& details = tables.PromoDetails;
        TTablePromos& promos = tables.Promos;
        const std::string customer = platform::trim(must("CODE").AsString());
        details.EnsureActive();
        promos.EnsureActive();
        // FindKey below searches the active index, so the promotions must be ordered by CODE
        // before the loop starts.
        promos.SetIndexName("CODE");
        const shared::TransactionBuffer& sale = *context_.Transaction;
        for (details.First(); !details.Eof(); details.Next()) {
            if (platform::trim(details.FieldByName("CUSTCODE").AsString()) != customer) continue;
            const std::string group = platform::trim(details.FieldByName("CODE").AsString());
            if (group.empty()) continue;
            // Finding the key also makes that promotion the current record, which the given item's
            // code and the date test that follow are read from.
            if (!promos.platform::data::Table::FindKey({platform::data::FieldValue(group)})) continue;
            const std::string given = platform::trim(promos.FieldByName("DISCCODE").AsString());
            if (!PromoInDate(context_, promos)) continue;
            double bought = 0.0;
            double got = 0.0;
            std::string previous;
            bool first = true;
            for (int i = 0; i < sale.line_count(); ++i) {
                const shared::ConstSaleFields line = sale.line(i);
                // Skipped lines do not update previous, so a line of another kind between two
                // items does not break their adjacency.
                if (!is_item(line.integer("type"))) continue;
                const std::string code = platform::trim(line.text("code"));
                const std::string key = ItemPromoGroup(context_, code);
                const double qty = line.real("qty");
                if (key == group) bought += qty;
                // The given item counts as received only directly after an item of the group. If
                // it belongs to the group itself, it was just added to bought and is taken out
                // again: 2 bought followed by 1 given makes 3, then 2 bought and 1 got.
                if (code == given && !first && previous == group) {
                    got += qty;
                    bought -= qty;
                }
                previous = key;
                first = false;
            }
            // Without a net change the detail record is neither edited nor posted.
            if (bought == 0.0 && got == 0.0) continue;
            details.Edit();
            if (bought != 0.0)
                details.FieldByName("QTYPURCH")
                    .SetAsFloat(details.FieldByName("QTYPURCH").AsFloat() + bought);
            if (got != 0.0)
                details.FieldByName("QTYPROMO").SetAsFloat(details.FieldByName("QTYPROMO").AsFloat() + got);
            // Each detail record is posted on its own, so a failure further on leaves the earlier
            // ones changed.
            details.Post();
        }
    }

private:
    RegisterContext& context_;
    // A reference to the customer table or to the detached copy, which has to outlive this object.
    platform::data::DataSet& customers_;
    shared::SaleFields header_;
    bool track_;
    TDateTime today_;
    std::optional<bool> export_;
};

// The customer fields a sale moves by an amount (balances, points, purchase totals, the
// promotion slots' sold quantities); a kept change adds to them what the sale added, while it
// sets the others (dates, marks, store) to what the sale set.
bool is_movement(const std::string& name) {
    const std::string upper = platform::upper_text(name);
    for (const char* movement :
         {"BALANCE", "PTS_AWRD", "PTS_REDM", "PTS_BAL", "TOT_PURCH", "TOT_TRANS", "TOT_COST"})
        if (upper == movement) return true;
    // Matching by prefix covers the sold quantity of every slot, PROMOSOL00 to PROMOSOL09.
    return upper.rfind("PROMOSOL", 0) == 0;
}

double number_of(const platform::data::FieldValue& v) {
    // Null and text values fall through to 0, so a balance that was null and is now 25 is kept as
    // a movement of 25.
    if (const auto* whole = std::get_if<std::int64_t>(&v)) return static_cast<double>(*whole);
    if (const auto* number = std::get_if<double>(&v)) return *number;
    return 0.0;
}

// Another program holds the customer's record: the sale's changes of it are worked out on a
// detached copy of the record as read and kept (kept_changes.h), to be made once the record is
// free; the sale goes on.
std::optional<bool> keep_account_change(RegisterContext& context, TTableCustomer& customers) {
    // The edits below reach only this copy, while the bits noted in the sale's header are set just
    // as for the real record.
    DetachedRecord copy(customers);
    platform::data::DataSet& record = copy.dataset();
    record.Edit();
    AccountUpdate update(context, record);
    update.change_record();
    record.CheckBrowseMode();
    KeptChange kept;
    kept.table = KeptTable::Customer;
    kept.code = platform::trim(record.FieldByName("CODE").AsString());
    kept.posnum = platform::trim(std::as_const(*context.Transaction).header().text("posnum"));
    for (const int i : copy.changed()) {
        const platform::data::Field& field = record.Fields(i);
        // Values as read, indexed by field position like the record's own fields.
        const platform::data::FieldValue& before = copy.original()[static_cast<std::size_t>(i)];
        // If the balance was read as 100 and the sale made it 120, plus 20 is kept. Should the
        // other program leave 130, applying the change gives 150 instead of overwriting its work.
        if (is_movement(field.FieldName()))
            kept.fields.push_back({field.FieldName(), true, number_of(field.Value()) - number_of(before)});
        else
            kept.fields.push_back({field.FieldName(), false, 0.0, field.Value()});
    }
    // A sale that changed no customer field keeps nothing. When the change cannot be kept, that is
    // only logged and the sale goes on.
    if (!kept.fields.empty() && !KeepChange(context, kept))
        context.LogDiagnostic("cust balance Except: customer " + kept.code +
                              " is locked by another user; the sale's change of it was not made");
    // The counters live in records of another table, so the lock on the customer does not hold
    // them back.
    update.buy_and_get_counters();
    return update.export_request();
}

} // namespace

void ExportCustomerInfo(RegisterContext& context, bool on) {
    context.LogDiagnostic(std::string("ExportCustomerInfo ") + (on ? "on" : "off"));
    if (!context.Transaction || !context.Sale.customerLoaded || !context.CustomerBpOpen) {
        context.LogDiagnostic("customer information not applied: no customer loaded or the customer files closed");
        return;
    }
    // The sale's own changes were just posted to the customer's record: the record file's
    // buffer is read again, so that the expiry test and the fields the lines leave alone see
    // them.
    RecordHandle& file = context.Handles.customer;
    const std::string code = platform::trim(std::as_const(*context.Transaction).header().text("custcode"));
    // Without an open record file, a filled buffer or a customer code there is nothing to look up,
    // and the information is applied without reading the record again.
    if (file.open() && !file.buffer.empty() && !code.empty()) {
        BpLayer& layer = context.layer();
        // The search uses the buffer itself as its key, so it is cleared and given only the code
        // before the seek fills it with the stored record.
        layer.bp_clear_record(file.handle, file.buffer);
        layer.view(file.handle, file.buffer).set_text("CODE", code);
        if (layer.bp_seek(file.handle, file.buffer) != 1) {
            context.LogDiagnostic("customer information not applied: customer " + code +
                                  " not in the customer record file");
            return;
        }
    }
    ApplyCustomerInfo(context, on);
}

int UpdateCustomerAccount(RegisterContext& context) {
    if (context.Cashier == 99 || !context.Transaction) return -1;
    if (StoreNumber(context, StoreTagField::support_network_offline) != 3 && context.OfflineFlag != 0)
        return -1;
    if (!context.Sale.customerLoaded) return -1;
    TTableCustomer& customers = main_form_tables(context).Customers;
    std::optional<bool> membership_export;
    try {
        if (OpenCustomerFiles(context) == -1) return -1;
        load_customer(context);
        // Tested again because the load just before may have changed the answer given above.
        if (context.Sale.customerLoaded) {
            bool busy = false;
            try {
                customers.Edit(); // the table's few tries: the bounded wait
            } catch (const platform::data::RecordLockedError&) {
                // Only a held lock leads to the kept change; any other failure of Edit goes to the
                // outer handler.
                busy = true;
            }
            if (busy) {
                membership_export = keep_account_change(context, customers);
            } else {
                AccountUpdate update(context, customers);
                update.change_record();
                // Posts the customer's record before the counters, so a failure among them can no
                // longer undo the sale's balance and points.
                customers.CheckBrowseMode();
                update.buy_and_get_counters();
                membership_export = update.export_request();
            }
        }
    } catch (const platform::FatalExitRequested&) {
        // Handlers are tried in order, so this one has to stand before the general one for a
        // requested exit to reach the caller.
        throw;
    } catch (const std::exception& e) {
        // The record's pending changes must not ride along with the next post elsewhere.
        try {
            // Cancel may fail too; its error is dropped so that the first one still gets logged.
            if (customers.Active()) customers.Cancel();
        } catch (const std::exception&) {
        }
        context.LogDiagnostic(std::string("cust balance Except: ") + e.what());
        // Returning here skips the export and the screen refresh, even if the customer's record
        // was already posted.
        return 0;
    }
    // Tests whether a request exists, not its value: a request of false still runs, as the off
    // case.
    if (membership_export) ExportCustomerInfo(context, *membership_export);
    context.MarkAreaChanged(ScreenArea::AccountInfo);
    return 0;
}

} // namespace reg
