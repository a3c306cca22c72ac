// Customer codes and the customer form's display conversions.
//
// New customers are numbered from NextCustomerNum.dat in the data directory (its first line
// the next number). A generated code is "New-Cust " followed by the number text exactly as the
// file holds it, or in the Brantel edition "TW-", the year of the clock, "-" and the number
// with at least five digits. A code whose first eight characters are "new-cust" (any case) is
// a placeholder: the customer may get another code later.
//
// The number is taken under the file's lock (NextCustomerNumberFile): the first line is read,
// a code that already names a customer moves the number on (at most 1,000 steps), and the
// file is rewritten with the number after the one taken, all before the lock is let go, so
// two back offices never take one number and a number is never given twice.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"

namespace bo {

class NextCustomerNumberFile;

inline constexpr const char* kNewCustPrefix = "New-Cust ";
inline constexpr const char* kTextAirMileInvalid = "Air Mile Card# is Invalid";
// Numbers tried past codes that already exist before the code is asked for instead.
inline constexpr int kNewCustomerCodeSteps = 1000;

// The generated code of the number text (as it stands in the file).
std::string FormatNewCustomerCode(const std::string& number_text, bool brantel, platform::TDateTime now);
// A placeholder code ("new-cust" in its first eight characters, any case).
bool IsNewCustPlaceholder(std::string_view code);
// A text that starts with "0" without its leading zeros (zeros only give an empty text).
std::string DropLeadZeros(std::string_view text);

// The first line of the number file when it holds a number above 0, else empty (also without
// a file).
std::string ReadNextCustomerNumber(NextCustomerNumberFile& file);
// The rule of the advance after a new customer got `code`: when the code is the generated code
// of the number now in the file, the file is rewritten with that number plus 1; otherwise (a
// typed code, or the file moved on meanwhile) the file is left. True when it was rewritten.
bool AdvanceNextCustomerNumber(NextCustomerNumberFile& file, const std::string& code,
                               const std::function<std::string(const std::string&)>& format);
// Takes a generated code under one lock: the number read, moved past codes `exists` finds,
// then advanced. Empty (and the file untouched) when there is no file, no number above 0 or
// no free code within kNewCustomerCodeSteps numbers: the code is then asked for.
std::string TakeNewCustomerCode(NextCustomerNumberFile& file,
                                const std::function<std::string(const std::string&)>& format,
                                const std::function<bool(const std::string&)>& exists);

// The air miles card check: 11 characters, the weighted sum of the first ten (6 5 4 3 8 7 6 5
// 4 3; a non-digit counts 0) modulo 11 gives the eleventh ("0" for 0 and 1, else 11 - r).
bool IsValidAirMilesCard(std::string_view card);
// The card swipe of the code edit and the search box: on "?" with a "%" in the text, the at
// most 10 characters after the first "%"; nullopt when the key is typed as it is.
std::optional<std::string> CardSwipeText(const std::string& text, char key);

// The pricing type: the combo's items "None", "A".."Z", "aa".."zz"; the stored number of a
// text, and the text of a stored number ("None" for a number that is no item).
const std::vector<std::string>& PricingTypeItems();
std::int64_t PricingTypeValue(std::string_view text);
std::string PricingTypeText(std::int64_t value);
// BIRTHDATE: eight digits, empty at 0 or less; a typed text stores its integer value, 0 when
// it is no number.
std::string BirthDateText(std::int64_t value);
std::int64_t BirthDateValue(std::string_view text);
// SHIFTSCAN: "None", "Shift Scan 1".."Shift Scan 9".
const std::vector<std::string>& ShiftScanItems();
std::int64_t ShiftScanValue(std::string_view text);
std::string ShiftScanText(std::int64_t value);
// A number with thousands separators and two decimals (",0.00"), never by the locale.
std::string CommaAmountText(double value);

} // namespace bo
