// Codes at the register's prompt that are not item codes: the pharmacy prescription barcode
// (the prescription number and the amount to charge), the lottery barcode (an item code and
// the amount of a ticket sold, "22", or a prize paid out, "980") and the held-order barcode
// ("OH" and the register number of a held sale).
//
// The prescription barcode's settings are bytes 1335 to 1346 of the terminal record:
//   1335  1  non-zero: prescription barcodes are recognised
//   1336  6  the sentinel that starts every prescription barcode (zero-terminated when shorter)
//   1342  1  1-based position of the prescription number
//   1343  1  its length
//   1344  1  1-based position of the dollars
//   1345  1  length of the amount (dollars and cents)
//   1346  1  1-based position of the two cents digits
//
// Positions are 1-based; a position before the first character counts as the first, and a
// piece that reaches past the end of the code reads what is there (possibly nothing).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace reg {

class TPrescriptionBarcode {
public:
    // Reads the settings from a terminal record; an empty record leaves everything 0.
    explicit TPrescriptionBarcode(std::span<const std::uint8_t> terminal_record = {});

    // Sentinel length plus the number and amount lengths.
    int MinimumLength() const;
    // At least MinimumLength characters and the sentinel at its start (case matters).
    bool IsPrescriptionBarcode(std::string_view code) const;
    // RxNumber, Dollars, Cents and Amount from the code. Cents that are not two digits of a
    // number raise platform::data::ConversionError; dollars that are not a number count 0.
    void Parse(std::string_view code);
    void Clear();

    std::string Sentinel;
    int NumberStart = 0;
    int NumberLength = 0;
    int AmountStart = 0;
    int AmountLength = 0;
    int CentsStart = 0;

    std::string RxNumber;
    double Dollars = 0.0;
    double Cents = 0.0;
    double Amount = 0.0;
};

class TLotteryBarcode {
public:
    void Clear();
    // A code longer than 3 characters starting "22" (Kind "22") or else "980" (Kind "980").
    bool Recognise(std::string_view code);
    // Recognised and longer than 11 characters.
    bool IsLotteryBarcode(std::string_view code);
    // Kind "22": ItemCode the 4 characters from position 3, Amount the 6 from position 7 in
    // cents; kind "980": ItemCode from position 4, Amount minus the 5 from position 8 in
    // cents. Rounded to cents; an amount that is not a number counts 0. The code is kept as
    // read (the caller trims it).
    void Parse(std::string_view code);

    std::string Kind;
    std::string ItemCode;
    double Amount = 0.0;
};

// At least 4 characters starting "OH" in any case.
bool IsHeldOrderBarcode(std::string_view text);
// The text from its third character; empty for 2 characters or fewer.
std::string HeldOrderNumber(std::string_view text);

// The `length` characters from 1-based `start` (a start below 1 counts as 1), cut at the end
// of the text.
std::string CodePiece(std::string_view code, int start, int length);

} // namespace reg
