// The membership customer-information file.
#include "register/customers/customer_info.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/customers/customer_host.h"
#include "register/customers/sale_customer.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr std::uint8_t kStateCurrent = 1;
constexpr std::uint8_t kStateExpired = 0;
// The field separator of the change feed (0xBA, "º"), as UTF-8.
constexpr std::string_view kFeedSeparator = "\xC2\xBA";

// Reads four bytes, lowest first, from a slot in the customer record. The slot must not be null;
// callers test that first, because a table may lack the field.
std::int32_t day_number(const std::uint8_t* slot) {
    return static_cast<std::int32_t>(platform::get_u32le(slot));
}

// The fields of a line: split at the feed separator when the line holds it, else at commas.
// A generated field stands behind a line feed, which ends a field too.
std::vector<std::string> line_fields(const std::string& line) {
    std::vector<std::string> fields;
    const bool feed = line.find(kFeedSeparator) != std::string::npos;
    std::string field;
    for (std::size_t i = 0; i < line.size();) {
        if (feed ? line.compare(i, kFeedSeparator.size(), kFeedSeparator) == 0 : line[i] == ',') {
            fields.push_back(field);
            field.clear();
            i += feed ? kFeedSeparator.size() : 1;
        } else if (line[i] == '\n') {
            fields.push_back(field);
            field.clear();
            ++i;
        } else {
            field += line[i++];
        }
    }
    fields.push_back(field);
    return fields;
}

// "custinfo.ini" in the directory the store's offline mode asks for; data_path is left on the
// register's own directory afterwards whenever the store works offline in any way.
std::string info_file_path(RegisterContext& context) {
    RegisterDataContext& data = context.data();
    const std::int64_t offline =
        context.settings().number(context.settings().store_block(),
                                  shared::storetag_field(shared::StoreTagField::support_network_offline));
    // The value 0 leaves the directory mode untouched, 3 takes the path in the current mode, and
    // other values switch the mode first. The second switch has to come after data_path, or the
    // path would be built for the wrong directory.
    if (offline != 0 && offline != 3) data.set_data_dir_mode(false, false);
    std::string path = context.settings().data_path("custinfo.ini");
    if (offline != 0) data.set_data_dir_mode(true, false);
    return path;
}

// A missing file and an empty one both give no lines; the caller tells them apart with
// file_exists. The conversion to UTF-8 is needed before line_fields, which looks for the separator
// in its two-byte form.
std::vector<std::string> read_lines(const std::string& path) {
    if (!platform::fs::file_exists(path)) return {};
    std::vector<std::string> lines = platform::split_text_lines(platform::fs::read_file(path));
    for (std::string& line : lines)
        line = platform::cp1252_to_utf8(line);
    return lines;
}

// The line feed lets line_fields split off the added field whichever separator the rest of the
// line uses. An empty line gets none, which avoids an empty field in front.
void append_field(std::string& line, const std::string& field) {
    if (!line.empty()) line += '\n';
    line += field;
}

} // namespace

namespace {

void apply_customer_info(RegisterContext& context, bool force) {
    CustomerHost& host = customer_host(context);
    const CustomerFieldSlots& slots = context.Fields.Customer;
    std::uint8_t state = kStateCurrent;
    std::string path = info_file_path(context);

    const std::int32_t today = packed_to_daynum(today_packed(context.data()));
    // The expiry day itself already counts as expired: with today and expiry both at day 45000 the
    // test holds. A day number of 0 passes as well. A forced call skips the test and keeps the
    // current state.
    if (!force && slots.EXPIRY && today >= day_number(slots.EXPIRY)) {
        force = true;
        state = kStateExpired;
        // Cuts the four characters ".ini", so the path ends in "custinfo.EXP". The cut depends on
        // the length of the extension in info_file_path.
        path = path.substr(0, path.size() - 4) + ".EXP";
    }
    if (!force) return;

    std::vector<std::string> lines = read_lines(path);
    if (lines.empty() && !platform::fs::file_exists(path))
        context.LogDiagnostic("customer information file " + path + " not found");
    // Worked out before any line is applied, since applying may fill these fields. A missing slot
    // does not count as unset.
    const bool join_unset = slots.JOINJDATE && day_number(slots.JOINJDATE) == 0;
    const bool expiry_unset = slots.EXPIRY && day_number(slots.EXPIRY) == 0;
    if (join_unset || expiry_unset) {
        // The dates belong to the second line, the one sent as sub-code 99, so the list is filled
        // up to two lines. They are thus applied even when the file is missing.
        while (lines.size() < 2)
            lines.emplace_back();
        const std::string date = platform::format_date_time("yyyymmdd", context.clock().now());
        if (join_unset) append_field(lines[1], "1" + date);
        if (expiry_unset) append_field(lines[1], "e" + date);
    }

    if (!lines.empty() && host.SyncDialogPresent()) {
        try {
            host.BeginApplyingUpdates();
        } catch (const std::exception&) {
            // The dialog's begin step may fail; the lines are applied all the same.
        }
        RecordHandle& file = context.Handles.customer;
        // The dialog's earlier record pointer is kept and put back once the lines are done, so
        // that it works on its own record again.
        std::uint8_t* previous = host.SetSyncCustomerRecord(file.buffer.data());
        // The state goes onto the record as it stands under its lock (the slots point into
        // the record buffer, which the lock reads again).
        if (slots.CUSTINFO && *slots.CUSTINFO != state && LockSaleCustomerRecord(context) == 1) {
            if (*slots.CUSTINFO != state) {
                *slots.CUSTINFO = state;
                if (state == kStateExpired) {
                    if (slots.WELCOME) *slots.WELCOME = 0;
                    if (slots.RENEWAL) *slots.RENEWAL = 0;
                }
                if (context.layer().bp_write_release(file.handle, file.buffer) != 1) {
                    context.LogDiagnostic("customer record not written: membership state");
                }
            } else {
                // The write above releases the lock itself. If the record read under the lock
                // already has the state, nothing is written and the lock must be released here.
                context.layer().bp_unlock_record(file.handle);
            }
        }
        const std::string code = context.Transaction ? context.Transaction->header().text("custcode") : "";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Blank lines are skipped but still counted, so the second line keeps its sub-code:
            // "a,b" there becomes "183", "99", the code, "a", "b".
            if (lines[i].empty()) continue;
            std::vector<std::string> fields{"183", i == 1 ? "99" : "41", code};
            for (std::string& field : line_fields(lines[i]))
                fields.push_back(std::move(field));
            // The points applier is tried only if the customer applier answers 0, and the line is
            // logged only if both do. One rejected line does not stop the rest.
            if (host.ApplyCustomerRecord(fields, force) == 0 && host.ApplyCustomerPointsRecord(fields, force) == 0)
                context.LogDiagnostic("customer information line " + std::to_string(i + 1) + " of " + path +
                                      " not applied");
        }
        host.SetSyncCustomerRecord(previous);
        host.EndApplyingUpdates();
    } else if (!lines.empty()) {
        context.LogDiagnostic("customer information of " + path + " not applied: no synchronisation dialog");
    }

    // The customer is loaded again so that the sale and its totals follow the changed record. This
    // also happens when no line was applied, but not after the early return above.
    _load_customer(context);
    host.ShowTotals();
}

} // namespace

void ApplyCustomerInfo(RegisterContext& context, bool force) {
    // Needs a customer loaded on the sale and an open customer record file, because the field
    // slots point into that file's record buffer. Otherwise the call does nothing.
    if (!context.Sale.customerLoaded || !context.CustomerBpOpen) return;
    try {
        apply_customer_info(context, force);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("ApplyCustomerInfo except: ") + e.what());
    }
}

} // namespace reg
