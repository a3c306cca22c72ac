// The records of the change feed that the register applies: one function per record of the
// handler table (feed_handlers.h), each called once the line has passed its entry's tests;
// 1 when the line was applied, 0 when it was not. A raising handler has changed nothing: a
// product-table record in edit or insert is cancelled, a record buffer is not written.
//
// Field values: feed lines hold cp1252 bytes; texts are cut to their field's width in those
// bytes. A number that does not read is 0 unless a record skips the field instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::data {
class Field;
class Table;
} // namespace platform::data

namespace reg {

class FeedPass;

// No byte above 127 (an empty text passes).
bool feed_ascii(std::string_view bytes);
// The first `width` bytes as UTF-8 (for the record views and the table fields).
std::string feed_text(std::string_view bytes, std::size_t width);
// A decimal number with a point, blanks around it allowed; nothing when the text is not one.
std::optional<double> feed_number_value(std::string_view text);
// The same, 0 when the text is not a number.
double feed_number(std::string_view text);
// A date of eight digits year, month, day as the register's packed date; nothing when the text
// is not one or the year is outside 1980 to 2079.
std::optional<std::uint16_t> feed_packed_date(std::string_view text);

// Writers of a table's fields by name (case ignored): false when the value cannot be applied
// (the table lacks the field, or the value does not read), and the caller skips it. Texts are
// cut to the given width and to the field's; amounts are divided by 100 when in_cents.
struct FeedTableFields {
    platform::data::Table& table;
    bool in_cents = false;

    platform::data::Field* field(std::string_view name) const;
    bool text(std::string_view name, std::string_view bytes, std::size_t width) const;
    bool number(std::string_view name, std::string_view value) const;
    bool amount(std::string_view name, std::string_view value) const;
    bool integer(std::string_view name, std::string_view value) const;
    // True when the value is "1"; a logical field or a number.
    bool flag(std::string_view name, std::string_view value) const;
    bool flag(std::string_view name, bool on) const;
};

// Items: the register's item file (181, 182, 81) and the product table (183/1-2).
int ApplyOldItemRecord181(FeedPass& pass);
int ApplyOldItemRecord182(FeedPass& pass);
int ApplyOldItemRecord81(FeedPass& pass);
int ApplyItemRecord183(FeedPass& pass);

// Departments, tare, mix and match (feed_records_groups.cpp).
int ApplyDepartmentRecord183(FeedPass& pass);
int ApplyDepartmentRecord10(FeedPass& pass);
int ApplyTareRecord(FeedPass& pass);
int ApplyMixMatchGroupRecord(FeedPass& pass);
int ApplyMixMatchStepsRecord(FeedPass& pass);
int ApplyMixMatchGroupRecord92(FeedPass& pass);

// Store settings, on hand and serial numbers (feed_records_store.cpp).
int ApplyExchangeRateRecord(FeedPass& pass);
int ApplyTaxRecord(FeedPass& pass);
int ApplyOnHandRecord(FeedPass& pass);
int ApplySerialRecord184(FeedPass& pass);
int ApplySerialRecordTs(FeedPass& pass);

// Customers (feed_records_customers.cpp): applied in link mode 3 only unless `force` (the
// customer information step); a known customer is changed from its record read again under
// its lock, in the buffer the pass was pointed at.
int ApplyCustomerRecordLine(FeedPass& pass, bool force);
int ApplyCustomerPointsLine(FeedPass& pass, bool force);
// The table's entries: not forced.
int ApplyCustomerRecord41(FeedPass& pass);
int ApplyCustomerPointsRecord99(FeedPass& pass);

} // namespace reg
