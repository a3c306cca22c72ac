// The relay of the register's changes into the other terminals' feeds: the lines of each
// kind and their appending under each target's feed lock.
#include "register/sync/relay_to_terminals.h"

#include <cstdio>
#include <exception>

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/sync/sync_engine.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_writer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Element count of the SEARCH and PROMO arrays of a customer. Slots run 0 to 9, so the slot number
// written before a value stays a single digit.
constexpr int kSlots = 10;

std::string fixed2(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The cast cuts toward zero instead of rounding: 3.9 gives "3" and -3.9 gives "-3". The value has
// to fit a long long.
std::string integer(double value) {
    return std::to_string(static_cast<long long>(value));
}

// Zero padding keeps the width fixed: 2024, 3, 7 gives "20240307".
std::string eight_digits(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

// A date field of a table as eight digits; empty when there is none or it cannot be decoded.
std::string table_date(const platform::data::Field& field) {
    if (field.IsNull()) return {};
    try {
        const platform::TDateTime value = field.AsDateTime();
        // A stored zero counts as no date, the same as null; otherwise it would go out as the day
        // the date count starts from.
        if (value == 0) return {};
        const platform::DateParts parts = platform::decode_date(value);
        return eight_digits(parts.year, parts.month, parts.day);
    } catch (const platform::Error&) {
        // Only a platform::Error ends here as an empty date, so one bad date does not cost the
        // whole record.
        return {};
    }
}

// Month and day are checked before formatting, so a damaged packed value yields an empty text like
// a zero date does, and loyalty_record then leaves the field out.
std::string packed_date_text(PackedDate date) {
    if (date == 0) return {};
    const int month = packed_month(date);
    const int day = packed_day(date);
    if (month < 1 || month > 12 || day < 1 || day > 31) return {};
    return eight_digits(packed_year4(date), month, day);
}

// Turns a null pointer into an exception naming the table, which RelayToTerminals logs. It checks
// the pointer alone; the caller must already have the table on the record to be relayed.
const platform::data::DataSet& need(const platform::data::DataSet* table, const char* what) {
    if (!table) throw platform::Error(std::string("relay: no current record of the ") + what);
    return *table;
}

std::string text_of(const platform::data::DataSet& table, const char* name) {
    return platform::trim(table.FieldByName(name).AsString());
}

// Carries the quantities as they stand in the table now, not the change made to them, so the relay
// has to run after the item's new values are in `plu`.
shared::FeedRecord stock_record(const platform::data::DataSet& plu) {
    shared::FeedRecord record(shared::kTaggedRecordCode, 2);
    record.add_key("code", text_of(plu, "code"));
    record.add_tagged("oh_qty", "L", fixed2(plu.FieldByName("oh_qty").AsFloat()));
    record.add_tagged("ALLOC_QTY", "M", fixed2(plu.FieldByName("ALLOC_QTY").AsFloat()));
    return record;
}

// These fields are added without tags, so each one is added even when its text is empty, and the
// order of the calls below is the order of the fields in the record.
shared::FeedRecord serial_record(const platform::data::DataSet& sn) {
    shared::FeedRecord record(184, 1);
    const auto text = [&](const char* name) { record.add(name, text_of(sn, name)); };
    const auto number = [&](const char* name) { record.add(name, integer(sn.FieldByName(name).AsFloat())); };
    const auto date = [&](const char* name) { record.add(name, table_date(sn.FieldByName(name))); };
    text("code");
    text("esn");
    number("status");
    number("type");
    record.add("price", fixed2(sn.FieldByName("price").AsFloat()));
    date("date_rcvd");
    number("store_rcvd");
    date("date_retn");
    number("returntype");
    date("date_sold");
    number("store_sold");
    text("trans_sold");
    text("cust_sold");
    date("date_redm");
    number("store_redm");
    text("trans_redm");
    text("cust_redm");
    return record;
}

// The store customer record of the relay.
struct Customer {
    // Both members refer to objects of the caller's RelaySources, so a Customer must not outlive
    // them. The view is made anew from the buffer at each call.
    const BpLayer& layer;
    RecordHandle& file;
    RecordView view() const { return layer.view(file.handle, file.buffer); }
    bool has_column(const char* name) const { return layer.bp_table_has_column(file.handle, name); }
    std::string code() const { return platform::trim(view().text("CODE")); }
};

Customer need_customer(const RelaySources& sources) {
    // The buffer is tested as well as the handle: an open file with an empty buffer has no record
    // to take values from.
    if (!sources.layer || !sources.customer || !sources.customer->open() || sources.customer->buffer.empty())
        throw platform::Error("relay: no store customer record");
    return Customer{*sources.layer, *sources.customer};
}

shared::FeedRecord customer_record(const Customer& c) {
    shared::FeedRecord record(shared::kTaggedRecordCode, 41);
    record.add_key("CODE", c.code());
    return record;
}

// A blank value adds nothing, so a tag absent from the record means the field was blank when it
// was relayed.
void add_text(shared::FeedRecord& record, const RecordView& view, const char* name, std::string_view tag,
              int element = 0) {
    const std::string value = platform::trim(view.text(name, element));
    if (!value.empty()) record.add_tagged(name, tag, value);
}

void add_balance(shared::FeedRecord& record, const RecordView& view) {
    record.add_tagged("BALANCE", "G", relay_number(round_cents(view.number("BALANCE"))));
}

shared::FeedRecord customer_full(const Customer& c) {
    const RecordView view = c.view();
    shared::FeedRecord record = customer_record(c);
    record.add_tagged("STORE#", "1", integer(view.number("STORE#")));
    add_text(record, view, "LASTNAME", "2");
    add_text(record, view, "FIRSTNAME", "3");
    for (int line = 0; line < 4; ++line)
        add_text(record, view, "ADDRESS", std::string(1, static_cast<char>('4' + line)), line);
    add_text(record, view, "CONTACT", "8", 0);
    add_text(record, view, "CONTACT", "9", 1);
    add_text(record, view, "PHONE", "A");
    add_text(record, view, "FAX", "B");
    add_text(record, view, "GSTEXEMPT", "C");
    add_text(record, view, "PSTEXEMPT", "D");
    add_balance(record, view);
    // The first element's column stands for the whole array; a customer table without it is
    // relayed without search keys.
    if (c.has_column("SEARCH00"))
        for (int slot = 0; slot < kSlots; ++slot) {
            const std::string key = platform::trim(view.text("SEARCH", slot));
            // The slot goes before the key because blank slots are skipped: a key ABC in slot 3 is
            // sent as "3:ABC".
            if (!key.empty()) record.add_tagged("SEARCH", "S", std::to_string(slot) + ":" + key);
        }
    return record;
}

shared::FeedRecord customer_balance(const Customer& c) {
    shared::FeedRecord record = customer_record(c);
    add_balance(record, c.view());
    return record;
}

shared::FeedRecord customer_promotions(const Customer& c) {
    const RecordView view = c.view();
    shared::FeedRecord record = customer_record(c);
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string code = platform::trim(view.text("PROMOCODE", slot));
        // The code alone decides whether a slot is sent. With codes in slots 0 and 2, three fields
        // starting "0:" and three starting "2:" go out, and nothing for slot 1.
        if (code.empty()) continue;
        const std::string digit = std::to_string(slot) + ":";
        record.add_tagged("PROMOCODE", "M", digit + code);
        record.add_tagged("PROMOSOLD", "P", digit + relay_number(view.number("PROMOSOLD", slot)));
        record.add_tagged("PROMOSTAT", "R", digit + integer(view.number("PROMOSTAT", slot)));
    }
    return record;
}

// Without `full` only the redeemed points and the balance are sent, under the same tags as in the
// full form.
shared::FeedRecord loyalty_record(const Customer& c, bool full) {
    const RecordView view = c.view();
    shared::FeedRecord record(shared::kTaggedRecordCode, 99);
    record.add_key("CODE", c.code());
    if (full) record.add_tagged("PTS-AWRD", "2", relay_number(view.number("PTS-AWRD")));
    record.add_tagged("PTS-REDM", "3", relay_number(view.number("PTS-REDM")));
    record.add_tagged("PTS-BAL", "4", relay_number(view.number("PTS-BAL")));
    if (full) {
        const std::string joined = packed_date_text(view.date("LP-JDATE"));
        if (!joined.empty()) record.add_tagged("LP-JDATE", "5", joined);
        record.add_tagged("LP-STORE", "6", integer(view.number("LP-STORE")));
        record.add_tagged("TOT-PURCH", "7", relay_number(view.number("TOT-PURCH")));
        record.add_tagged("TOT-TRANS", "b", integer(view.number("TOT-TRANS")));
    }
    return record;
}

} // namespace

// Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 gives "0.3". Trailing
// zeros go too, so 12.50 becomes "12.5", and from 1e15 upward the text has an exponent.
std::string relay_number(double value) {
    if (value == 0) return "0"; // minus zero too
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Builds the records from whatever the sources hold at the moment of the call, and throws when the
// source a kind needs is missing. A new customer gives two records, the customer fields first and
// the loyalty fields second.
std::vector<shared::FeedRecord> RelayRecords(int kind, const RelaySources& sources) {
    switch (kind) {
    case relay_kind::Stock:
        return {stock_record(need(sources.item, "store product table"))};
    case relay_kind::Serial:
        return {serial_record(need(sources.serial, "serial master"))};
    case relay_kind::NewCustomer: {
        const Customer c = need_customer(sources);
        return {customer_full(c), loyalty_record(c, true)};
    }
    case relay_kind::Balance:
        return {customer_balance(need_customer(sources))};
    case relay_kind::PointsRedeemed:
        return {loyalty_record(need_customer(sources), false)};
    case relay_kind::Points:
        return {loyalty_record(need_customer(sources), true)};
    case relay_kind::Promotions:
        return {customer_promotions(need_customer(sources))};
    default:
        throw platform::Error("relay: unknown kind " + std::to_string(kind));
    }
}

// Decides before any record is built. Promotions without an open customer file are passed over
// quietly, while the other customer kinds get true here and then throw in need_customer. An
// unknown kind also gets true, so that RelayRecords reports it.
bool RelayWanted(SyncEngine& engine, int kind, const RelaySources& sources) {
    if (kind == relay_kind::Stock)
        return StoreNumber(engine.context(), shared::StoreTagField::offline_update_onhands) != 0;
    if (kind == relay_kind::Promotions)
        return sources.layer && sources.customer && sources.customer->open() &&
               sources.layer->bp_table_has_column(sources.customer->handle, "PROMOCOD00");
    return true;
}

// Encodes the change once, then appends the same lines to the feed of every other terminal that
// has a directory. Failures are logged instead of returned.
int RelayToTerminals(SyncEngine& engine, int kind, const RelaySources& sources,
                     const shared::FeedLockWait& wait) {
    const auto log = [&](const std::string& text) {
        engine.LogLine(text);
        engine.context().LogDiagnostic(text);
    };
    try {
        if (!RelayWanted(engine, kind, sources)) return 0;
        std::vector<std::string> lines;
        // All lines are encoded before the first feed is touched, so a field that cannot be
        // written stops the relay with no terminal having received part of it.
        for (const shared::FeedRecord& record : RelayRecords(kind, sources))
            for (std::string& line : shared::encode_feed_lines(record))
                lines.push_back(std::move(line));
        const int own =
            static_cast<int>(TerminalNumber(engine.context(), shared::TermTagField::terminal_num));
        for (int terminal = 1; terminal < kTerminalDirectories; ++terminal) {
            // The register's own feed is left out, since the change was made here.
            if (terminal == own) continue;
            const std::string directory = engine.TerminalDirectory(terminal);
            if (directory.empty()) continue;
            // Each target has its own try: when terminal 2 cannot be written, that is logged and
            // terminal 3 still gets the lines.
            try {
                shared::append_feed_lines(directory, shared::kItemFeedExtension, lines, wait);
            } catch (const std::exception& e) {
                log("relay " + std::to_string(kind) + ": terminal " + std::to_string(terminal) +
                    " not written: " + e.what());
            }
        }
    } catch (const shared::FeedLineError& e) {
        // This handler has to stand before the general one, which would otherwise take the error
        // and lose the field's name.
        log("relay " + std::to_string(kind) + ": field " + e.field() + " cannot be written: " + e.what());
    } catch (const platform::FatalExitRequested&) {
        // A fatal exit that reaches this level is passed on to the caller, not logged as a failed
        // relay.
        throw;
    } catch (const std::exception& e) {
        log("relay " + std::to_string(kind) + " except: " + e.what());
    }
    // The result is 0 whether the lines were written, were not wanted or failed; a failure shows
    // only in the log.
    return 0;
}

} // namespace reg
