// Air Miles at the register: the collector number of the sale (keyed or swiped with the
// AIR_MILES key, checked by its check digit, matched to a customer) with the store's bonus
// offers from AIRMILES.DAT, and the miles a sale earns, added at tender as information lines.
//
// AIRMILES.DAT (data directory), one offer per line in fixed columns (1-based); a line shorter
// than a column reads that column as blank, and a cap, minimum or offer that is not a whole
// number reads as 0:
//   1-8    offer code; "--------" marks a separator line that cannot be chosen
//   1-10   the key by which the award finds the offer (trailing blanks ignored)
//   12-16  "C" custom miles, "D" double, "T" triple, "Q" quadruple (column 12), or bonus miles
//   17-21  cap of one award line (0 or blank: unchanged)
//   22-26  minimum sale amount for standard miles (0 or blank: unchanged)
//
// Information lines (kind in the line's department field): "A" "<label> #:<number>" when the
// number changes; "B" a numeric offer with its miles, "BC" a custom offer with the keyed
// miles, "BD", "BT", "BQ" a bonus offer (0); at tender "B" lines with the standard miles and
// the extra miles of a bonus offer.
//
// The collector number is the only datum of a swiped card kept here; it is never logged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

// Register text: the Air Miles label.
inline constexpr std::size_t kAirMilesLabelText = 4404;
inline constexpr const char* kAirMilesFile = "AIRMILES.DAT";
inline constexpr std::size_t kAirMilesNumberChars = 11;
// Coded messages: a number of the wrong length, a wrong check digit.
inline constexpr const char* kAirMilesLengthMessage = "200";
inline constexpr const char* kAirMilesCheckDigitMessage = "201";
inline constexpr const char* kAirMilesSeparator = "--------";
// The award's limits before any offer changes them.
inline constexpr int kAirMilesDefaultCap = 999;

// 1 when character 11 is the check digit of characters 1 to 10 (weights 6 5 4 3 8 7 6 5 4 3,
// remainder modulo 11; check 0 for remainders 0 and 1, else 11 - r; a character that is not
// a digit counts 0), -1 otherwise (also for fewer than 11 characters).
int CheckAirMilesNumber(std::string_view number);

// Columns first..last (1-based) of a line; blank where the line is shorter.
std::string AirMilesColumns(std::string_view line, std::size_t first, std::size_t last);
// A column range read as a whole number (blanks around it allowed); 0 when it is not one.
int AirMilesColumnNumber(std::string_view line, std::size_t first, std::size_t last);

// The lines of AIRMILES.DAT, read whole (CR LF, LF or CR end a line); empty when the file is
// missing or cannot be read.
std::vector<std::string> ReadAirMilesFile(RegisterContext& context);

// The AIR_MILES key: the number handed in, or (empty) the prompt for it; then the customer
// match and the offer pick list. -1 when the prompt ended with Esc, otherwise 1.
int InputAirMiles(RegisterContext& context, const std::string& number);

// The tender step's award: the standard miles of the sale's net total and the extra miles of
// its bonus offer as "B" lines, then the sale's member points recomputed. Nothing without a
// collector number.
void AwardAirMiles(RegisterContext& context);

} // namespace reg
