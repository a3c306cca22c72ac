// The records of the change feed that the register applies: one function per record of the
// handler table (feed_handlers.h), each called once the line has passed its entry's tests;
// 1 when the line was applied, 0 when it was not. A raising handler has changed nothing: a
// product-table record in edit or insert is cancelled, a record buffer is not written.
//
// Field values: feed lines hold cp1252 bytes; texts are cut to their field's width in those
// bytes. A number that does not read is 0 unless a record skips the field instead.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

} // namespace reg
