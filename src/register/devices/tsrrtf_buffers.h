// The byte images that the card-authorization driver reads and writes, and the two request
// blocks of its totals and card-plan queries. Offsets are fixed because the driver library
// works on the bytes; integers are 32-bit little-endian, texts zero-terminated.
//
// TsrrtfResponse (329 bytes), cleared before every card or cheque request and filled by the
// driver:
//   0   1  status character     mapped to the result (debit and extended debit)
//   1   17 response text A
//   18  34 response text B      (at most 16 characters reach the card block)
//   52  21 account number
//   73  5  expiry
//   78  4  status digits 1..4   characters '0'..'9'; the fourth is the card-data flag
//   82  11 approval reference
//   93  11 date text            10 characters; byte 103 is zeroed before the text is read
//   104 6  reserved
//   110 15 sign text
//   125 13 response text C
//   138 9  response text D
//   147 41 response text E
//   188 41 message text
//   229 1  indicator            the character '1' is read by the payment form
//   230 99 reserved
//
// TsrrtfTotals (260 bytes), cleared before a totals call:
//   0   4  reserved
//   4   48 counts               12 x int32 in the driver's card order
//   52  48 amounts              12 x int32, cents, same order
//   100 17 totals text 1
//   117 143 totals text 2
//
// DriverTotalsRequest (request type 4, 268 bytes; fields packed in order)
//   0   4  request type         4
//   4   4  function             153 totals by card plan, 159 totals in the driver's order
//   8   17 totals text 1        out
//   25  48 counts               out: 12 x int32, register card plans 1..12
//   73  48 amounts              out: 12 x int32, cents
//   121 4  result               out
//   125 143 totals text 2       out
//
// CardPlanQuery (request type 5, 177 bytes; fields packed in order)
//   0   4  request type         5
//   4   4  function             154 (flag 0) or 155 (flag 1)
//   8   1  card plan            register card plan 0..12
//   9   4  query text 1         passed to the driver, which may fill it
//   13  80 query text 2
//   93  80 query text 3
//   173 4  result               out
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/binary/record_image.h"
#include "register/core/card_auth_blocks.h"

namespace reg {

inline constexpr std::int32_t kDriverTotalsRequestType = 4;
inline constexpr std::int32_t kCardPlanQueryRequestType = 5;

class TsrrtfResponse : public LaidOutBlock<329, TsrrtfResponse> {
public:
    static const platform::BinaryLayout& layout();

    char Status() const { return static_cast<char>(int_at(f("status"))); }
    std::string TextA() const { return text_at(f("text_a")); }
    std::string TextB() const { return text_at(f("text_b")); }
    std::string Account() const { return text_at(f("account")); }
    std::string Expiry() const { return text_at(f("expiry")); }
    // Status digit 1..4 as a number: '0'..'9' give 0..9, any other byte 0.
    std::uint8_t Digit(int number) const;
    std::string Reference() const { return text_at(f("reference")); }
    // Zeroes byte 103 first, so the text ends after at most 10 characters.
    std::string DateText();
    std::string SignText() const { return text_at(f("sign_text")); }
    std::string TextC() const { return text_at(f("text_c")); }
    std::string TextD() const { return text_at(f("text_d")); }
    std::string TextE() const { return text_at(f("text_e")); }
    std::string Message() const { return text_at(f("message")); }
    char Indicator() const { return static_cast<char>(int_at(f("indicator"))); }

    // The buffer as the driver's "resp" argument.
    char* driver_buffer() { return reinterpret_cast<char*>(bytes_.data()); }
};

class TsrrtfTotals : public LaidOutBlock<260, TsrrtfTotals> {
public:
    static constexpr int kPositions = 12;
    static const platform::BinaryLayout& layout();

    // Position 0..11 in the driver's card order.
    std::int32_t Count(int position) const;
    std::int32_t Amount(int position) const;
    std::string Text1() const { return text_at(f("text_1")); }
    std::string Text2() const { return text_at(f("text_2")); }

    char* driver_buffer() { return reinterpret_cast<char*>(bytes_.data()); }
};

class DriverTotalsRequest : public DriverRequestBlock<268, DriverTotalsRequest> {
public:
    static constexpr int kPlans = 12;
    static const platform::BinaryLayout& layout();

    std::string TotalsText1() const { return text_at(f("totals_text_1")); }
    void SetTotalsText1(std::string_view v) { set_text(f("totals_text_1"), v); }
    // Register card plan 1..12; other plans read 0 and are not written.
    std::int32_t Count(int plan) const;
    void SetCount(int plan, std::int32_t v);
    std::int32_t Amount(int plan) const;
    void SetAmount(int plan, std::int32_t v);
    std::int32_t Result() const { return int_at(f("result")); }
    void SetResult(std::int32_t v) { set_int(f("result"), v); }
    std::string TotalsText2() const { return text_at(f("totals_text_2")); }
    void SetTotalsText2(std::string_view v) { set_text(f("totals_text_2"), v); }
};

class CardPlanQuery : public DriverRequestBlock<177, CardPlanQuery> {
public:
    static const platform::BinaryLayout& layout();

    std::uint8_t CardPlan() const { return static_cast<std::uint8_t>(int_at(f("card_plan"))); }
    void SetCardPlan(std::uint8_t v) { set_int(f("card_plan"), v); }
    std::string QueryText(int number) const { return text_at(text_field(number)); }
    void SetQueryText(int number, std::string_view v) { set_text(text_field(number), v); }
    std::int32_t Result() const { return int_at(f("result")); }
    void SetResult(std::int32_t v) { set_int(f("result"), v); }

    // Query text 1..3 in place, handed to the driver to read and fill.
    char* driver_text(int number);
    // Ends each query text with a zero byte at its last position.
    void TerminateTexts();

private:
    static const platform::BinaryField& text_field(int number);
};

} // namespace reg
