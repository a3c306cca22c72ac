// The customer update record for head office: record 183, sub-code 41, the customer's CODE
// and one tagged field per customer column, appended to receipts.dat of the store's shared
// data directory through the change feed's writer (which splits a long record into complete
// lines with the same head).
#pragma once

#include <string>
#include <string_view>

namespace platform::data {
class DataSet;
}

namespace reg {

class RegisterContext;

// Finds the customer by code in the customer table and appends its record; nothing when the
// customer is not found or receipts.dat cannot be opened. A value holding the separator or a
// line break raises shared::FeedLineError naming the column (the caller logs it); a column
// that cannot be read raises its error, except MEMBERSHIP, MEMBERTYPE and EXPIRY, which are
// then left out.
void WriteCustomerReceiptsRecord(RegisterContext& context, std::string_view customer_code);

// The prefix followed by the tagged fields of the table's current record, in their order.
std::string BuildCustomerFields(platform::data::DataSet& customers, std::string_view prefix);

// One tagged field as the line holds it (the separator, the tag, the value), or empty when
// the column is left out: missing or null, unless `always` (then the tag with an empty value).
// Booleans "1"/"0", dates yyyymmdd, integers in decimal or, in letter mode, "A".."Y" for 1..25
// and "0" otherwise; any other column its text.
std::string TaggedFieldText(platform::data::DataSet& customers, std::string_view column, std::string_view tag,
                            bool letter_mode, bool always);

// Every "," replaced by the separator byte 0xBA.
std::string CommasToSeparators(std::string_view text);

} // namespace reg
