/*
 * Fixes where each value sits in the byte images exchanged with the card-authorization driver, and
 * reads and writes those values through the tables. Each class hands out one layout table, and its
 * accessors look a field up there by name before touching the shared byte buffer. The driver
 * writes into the same bytes through raw pointers, so offsets and widths must not move. Array
 * accessors check their number first: out of range, readers give 0 and setters do nothing.
 * DateText and TerminateTexts write closing zero bytes themselves, so they belong after the driver
 * call and before the text is used.
 */
#include "register/devices/tsrrtf_buffers.h"

namespace reg {

using platform::BinaryLayout;
using K = platform::FieldKind;

namespace {

// The last byte of date_text: it starts at 93 and is 11 wide, so 93 + 11 - 1 = 103. Change it
// together with that row of the layout.
constexpr std::size_t kDateEndByte = 103;

} // namespace

const BinaryLayout& TsrrtfResponse::layout() {
    // A row gives name, offset, width and kind, with an element count where the field is an array.
    // The rows join without gaps and end at 230 + 99 = 329, so a changed width shifts every later
    // offset. The table is built on the first call and shared afterwards.
    static const BinaryLayout l("TsrrtfResponse", 329,
                                {
                                    {"status", 0, 1, K::Char},
                                    {"text_a", 1, 17, K::Text},
                                    {"text_b", 18, 34, K::Text},
                                    {"account", 52, 21, K::Text},
                                    {"expiry", 73, 5, K::Text},
                                    {"digits", 78, 1, K::UInt8, 4},
                                    {"reference", 82, 11, K::Text},
                                    {"date_text", 93, 11, K::Text},
                                    {"reserved_104", 104, 6, K::Bytes},
                                    {"sign_text", 110, 15, K::Text},
                                    {"text_c", 125, 13, K::Text},
                                    {"text_d", 138, 9, K::Text},
                                    {"text_e", 147, 41, K::Text},
                                    {"message", 188, 41, K::Text},
                                    {"indicator", 229, 1, K::Char},
                                    {"reserved_230", 230, 99, K::Bytes},
                                });
    return l;
}

std::uint8_t TsrrtfResponse::Digit(int number) const {
    // Digits are numbered from 1 but stored from index 0, so digit 3 is read from byte 80. A 0 may
    // mean the character '0', a non-digit byte or a number out of range; callers cannot tell these
    // apart.
    if (number < 1 || number > 4) return 0;
    const auto c = platform::read_int(bytes_, f("digits"), static_cast<std::size_t>(number - 1));
    return (c >= '0' && c <= '9') ? static_cast<std::uint8_t>(c - '0') : 0;
}

std::string TsrrtfResponse::DateText() {
    // This changes the buffer itself, which is why the method is not const. An eleventh character,
    // if the driver wrote one, is lost for later readers too.
    bytes_[kDateEndByte] = 0;
    return text_at(f("date_text"));
}

const BinaryLayout& TsrrtfTotals::layout() {
    // Both arrays hold twelve 4-byte integers: counts fill bytes 4 to 51 and amounts 52 to 99,
    // directly before text_1 at 100.
    static const BinaryLayout l("TsrrtfTotals", 260,
                                {
                                    {"reserved_0", 0, 4, K::Bytes},
                                    {"counts", 4, 4, K::Int32, 12},
                                    {"amounts", 52, 4, K::Int32, 12},
                                    {"text_1", 100, 17, K::Text},
                                    {"text_2", 117, 143, K::Text},
                                });
    return l;
}

std::int32_t TsrrtfTotals::Count(int position) const {
    // Positions start at 0 here, while the request block below numbers its plans from 1. Position
    // 11 is the last, at bytes 48 to 51.
    if (position < 0 || position >= kPositions) return 0;
    return static_cast<std::int32_t>(
        platform::read_int(bytes_, f("counts"), static_cast<std::size_t>(position)));
}

std::int32_t TsrrtfTotals::Amount(int position) const {
    if (position < 0 || position >= kPositions) return 0;
    return static_cast<std::int32_t>(
        platform::read_int(bytes_, f("amounts"), static_cast<std::size_t>(position)));
}

const BinaryLayout& DriverTotalsRequest::layout() {
    // The fields are packed, so counts start at the odd offset 25 and are not aligned for a 32-bit
    // integer. Go through read_int and write_int rather than casting a pointer into the bytes.
    static const BinaryLayout l("DriverTotalsRequest", 268,
                                {
                                    {"request_type", 0, 4, K::Int32},
                                    {"function", 4, 4, K::Int32},
                                    {"totals_text_1", 8, 17, K::Text},
                                    {"counts", 25, 4, K::Int32, 12},
                                    {"amounts", 73, 4, K::Int32, 12},
                                    {"result", 121, 4, K::Int32},
                                    {"totals_text_2", 125, 143, K::Text},
                                });
    return l;
}

std::int32_t DriverTotalsRequest::Count(int plan) const {
    // Plan 1 is element 0 and plan 12 is element 11, at bytes 69 to 72. Without the check, plan 0
    // would turn into a huge index when -1 is cast to size_t.
    if (plan < 1 || plan > kPlans) return 0;
    return static_cast<std::int32_t>(
        platform::read_int(bytes_, f("counts"), static_cast<std::size_t>(plan - 1)));
}

void DriverTotalsRequest::SetCount(int plan, std::int32_t v) {
    if (plan < 1 || plan > kPlans) return;
    platform::write_int(bytes_, f("counts"), v, static_cast<std::size_t>(plan - 1));
}

std::int32_t DriverTotalsRequest::Amount(int plan) const {
    if (plan < 1 || plan > kPlans) return 0;
    return static_cast<std::int32_t>(
        platform::read_int(bytes_, f("amounts"), static_cast<std::size_t>(plan - 1)));
}

void DriverTotalsRequest::SetAmount(int plan, std::int32_t v) {
    // The amounts end at byte 120 and result begins at 121, so the range check above also keeps a
    // wrong plan away from the neighbouring field.
    if (plan < 1 || plan > kPlans) return;
    platform::write_int(bytes_, f("amounts"), v, static_cast<std::size_t>(plan - 1));
}

const BinaryLayout& CardPlanQuery::layout() {
    // The single byte of card_plan puts the fields behind it at odd offsets, from 9 up to result
    // at 173.
    static const BinaryLayout l("CardPlanQuery", 177,
                                {
                                    {"request_type", 0, 4, K::Int32},
                                    {"function", 4, 4, K::Int32},
                                    {"card_plan", 8, 1, K::UInt8},
                                    {"query_text_1", 9, 4, K::Text},
                                    {"query_text_2", 13, 80, K::Text},
                                    {"query_text_3", 93, 80, K::Text},
                                    {"result", 173, 4, K::Int32},
                                });
    return l;
}

const platform::BinaryField& CardPlanQuery::text_field(int number) {
    switch (number) {
    case 1:
        return f("query_text_1");
    case 2:
        return f("query_text_2");
    // Numbers other than 1 and 2 all land here, so 0 or 4 also selects the third text instead of
    // failing.
    default:
        return f("query_text_3");
    }
}

char* CardPlanQuery::driver_text(int number) {
    // The pointer leads into this object's own bytes and carries no length: the room is 4 bytes
    // for text 1 and 80 for texts 2 and 3. It must not be used after the object is gone.
    return reinterpret_cast<char*>(bytes_.data() + text_field(number).offset);
}

void CardPlanQuery::TerminateTexts() {
    for (int number = 1; number <= 3; ++number) {
        const platform::BinaryField& field = text_field(number);
        // The bytes zeroed are 12, 92 and 172. Text 1 can therefore keep at most 3 characters and
        // the others 79, even if the driver filled the whole field.
        bytes_[field.offset + field.width - 1] = 0;
    }
}

} // namespace reg
