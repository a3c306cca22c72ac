// The customer's rental notice from RENTALS.DBF.
#include "register/core/rental_notice.h"

#include <cstdio>
#include <cstring>

#include "platform/time/clock.h"
#include "register/core/form_predicates.h"
#include "register/core/register_context.h"
#include "register/core/table_fields.h"
#include "register/core/tobacco_tracking.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"

namespace reg {

namespace {

// Day numbers are 32-bit in the record; the notice compares their low 16 bits.
std::int32_t field_int32(const std::uint8_t* field) {
    // A null field pointer reads as 0, which the scan then takes as "not returned" for RETDATE and
    // as an overdue day for DUEDATE. The bytes are copied out with memcpy because a field may
    // start at an unaligned place in the record buffer.
    if (field == nullptr) return 0;
    std::int32_t value = 0;
    std::memcpy(&value, field, sizeof value);
    return value;
}

double field_double(const std::uint8_t* field) {
    if (field == nullptr) return 0.0;
    double value = 0.0;
    std::memcpy(&value, field, sizeof value);
    return value;
}

// A text read as a whole decimal number; 0 when it is not one.
int number_or_zero(std::string_view text) {
    if (text.empty()) return 0;
    int value = 0;
    for (char c : text) {
        // One character that is no digit makes the whole text 0, so "1 " gives 0 and not 1. The
        // callers pass at most two characters, so the value cannot overflow.
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

bool RentalIsOverdue(std::uint16_t due_day, std::string_view due_time, std::uint16_t today,
                     platform::TDateTime now) {
    if (due_day < today) return true;
    // The length test also protects the substr(2, 2) below, which throws when the text is shorter
    // than two characters. Three characters are enough: "093" reads as 9 hours and 3 minutes.
    if (due_day != today || due_time.size() <= 2) return false;
    const int hours = number_or_zero(due_time.substr(0, 2));
    const int minutes = number_or_zero(due_time.substr(2, 2));
    if (hours > 23 || minutes > 59) return false;
    const platform::TimeParts parts = platform::decode_time(now);
    // Both times become milliseconds since midnight. A due time of "1430" is 870 minutes or
    // 52,200,000 ms, and since the comparison is strict the rental is late from 14:30:00.001 on.
    const long long now_ms = ((parts.hour * 60LL + parts.minute) * 60 + parts.second) * 1000 + parts.ms;
    const long long due_ms = (hours * 60LL + minutes) * 60 * 1000;
    return due_ms < now_ms;
}

CustomerRentalStanding ScanCustomerRentals(RegisterContext& context, std::string_view customer_code) {
    CustomerRentalStanding standing;
    RegisterDataContext& data = context.data();
    const bool alternate = data.alternate_dirs();
    const bool windows = data.windows_dirs();
    // The directory mode is shared by the register, so it is switched only around the table's
    // constructor and put back before the first return; otherwise a failed open would leave other
    // code in the wrong mode.
    data.set_data_dir_mode(false, false);
    TRENTALS_DBF rentals(context.layer(), "RENTALS", "CUSTCODE");
    data.set_data_dir_mode(alternate, windows);
    if (!rentals.IsOpen() || rentals.buffer == nullptr) return standing;
    standing.scanned = true;

    BpLayer& layer = context.layer();
    const std::span<std::uint8_t> record = rentals.record();
    // Cut to 16 bits like the due day below, so both sides compare in the same range. Day and time
    // are taken once, before the loop, and judge all of the customer's rentals by the same moment.
    const std::uint16_t today = static_cast<std::uint16_t>(packed_to_daynum(today_packed(context.data())));
    const platform::TDateTime now = context.clock().now();

    // The texts through a view (it knows their widths), the numbers through the accessors.
    RecordView view = layer.view(rentals.handle, record);
    if (rentals.CUSTCODE() == nullptr) return standing;
    layer.bp_first(rentals.handle, record);
    layer.bp_clear_record(rentals.handle, record);
    view.set_text("CUSTCODE", customer_code);
    std::string wanted = view.text("CUSTCODE");
    while (!wanted.empty() && wanted.back() == ' ')
        wanted.pop_back();
    // A near seek may stop on another customer's record. The loop tests the code before it counts
    // anything, so such a landing leaves the standing without fines or overdue rentals.
    if (layer.bp_seek_near(rentals.handle, record) != 1) return standing;
    const bool has_due_time = rentals.DUETIME() != nullptr;
    while (view.text("CUSTCODE") == wanted) {
        // Finding a late rental does not end the walk, because the fines of the remaining records
        // still have to be added.
        if (field_int32(rentals.RETDATE()) == 0 &&
            RentalIsOverdue(static_cast<std::uint16_t>(field_int32(rentals.DUEDATE())),
                            has_due_time ? view.text("DUETIME") : std::string(), today, now))
            standing.overdue = true;
        const double fine = field_double(rentals.FINE());
        const std::uint8_t* paid = rentals.PAID();
        // Fines count for returned rentals too, and a missing PAID field counts as unpaid.
        // Negative fines lower the sum: 2.50, 1.25 and -1.00 give 2.75.
        if (fine != 0.0 && !(paid != nullptr && paid[0] == 'P'))
            standing.fines = round_cents(standing.fines + fine);
        if (layer.bp_next(rentals.handle, record) != 1 || layer.bp_last_status() == kBpAtEnd) break;
    }
    return standing;
}

void RentalNotice(RegisterContext& context, std::string_view customer_code, std::string* notice) {
    if (customer_code.empty() || notice == nullptr) return;
    const CustomerRentalStanding standing = ScanCustomerRentals(context, customer_code);
    if (!standing.scanned) return;
    if (TobaccoTrackingActive(context) || !RentalsInUse(context)) return;
    // Fines win over lateness: with 3.75 owed and a late rental only the fine is shown. A sum of 0
    // or below falls through to the overdue test.
    if (standing.fines > 0.0) {
        char text[64];
        std::snprintf(text, sizeof text, "Fine: $%.02f", standing.fines);
        *notice = text;
    } else if (standing.overdue) {
        *notice = "Rental Overdue";
    }
}

} // namespace reg
