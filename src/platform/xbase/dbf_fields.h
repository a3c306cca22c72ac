// Field values inside a .DBF record image: reading and writing each field type as text,
// numbers, dates and logicals, with the checks that refuse a value that does not fit.
// The byte forms of the types are written down in dbf_fields.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/dbf_header.h"
#include "platform/xbase/value.h"

namespace platform::xbase {

// A field of one table, as the codec needs it for its work and its messages.
struct FieldRef {
    const DbfField& field;
    std::string_view table; // path, for messages
    bool vfp = false;       // Visual FoxPro forms (binary memo pointer)
};

// The empty form of the field: blanks for text forms, zero bytes for binary forms.
void blank_field(const FieldRef& f, char* p);
// Blank character, numeric, date and logical fields (and memo fields with no block; empty T).
bool field_is_null(const FieldRef& f, const char* p);

// Readers. Numbers of N F I B Y; nullopt when blank. Text that is not a number throws
// FieldValueError naming the field.
std::optional<double> read_number(const FieldRef& f, const char* p);
std::optional<std::int64_t> read_integer(const FieldRef& f, const char* p);
// Day numbers of D (whole days) and T (with the time of day); nullopt for the empty date.
std::optional<double> read_date(const FieldRef& f, const char* p);
std::optional<bool> read_logical(const FieldRef& f, const char* p);
// Display text (UTF-8) of every type but M: C without trailing blanks, N F as stored without
// blanks, D as YYYYMMDD, L as T/F, I B Y as decimal numbers, T as YYYYMMDDhhmmss.
std::string read_text(const FieldRef& f, const char* p);
// The value that expressions see (never throws: unreadable numbers read 0, bad dates empty).
// M fields are the table's business (their text lives in the memo file).
Value read_value(const FieldRef& f, const char* p);

// Memo pointer of an M field: 0 when none (and when the field holds no block number).
std::uint32_t read_memo_block(const FieldRef& f, const char* p);
// False when an M field holds text that is neither blank nor a block number (damage).
bool holds_memo_pointer(const FieldRef& f, const char* p);
void write_memo_block(const FieldRef& f, char* p, std::uint32_t block);

// Writers. Each checks first and writes only a value that fits; otherwise FieldValueError
// naming the table and field, with the record image unchanged.
void write_text(const FieldRef& f, char* p, std::string_view utf8);
void write_integer(const FieldRef& f, char* p, std::int64_t value);
void write_double(const FieldRef& f, char* p, double value);
void write_logical(const FieldRef& f, char* p, std::optional<bool> value);
void write_date(const FieldRef& f, char* p, std::optional<double> day_number);
void write_raw(const FieldRef& f, char* p, std::string_view bytes);

// Formats a number right-aligned in `width` with `decimals`; nullopt when it does not fit.
std::optional<std::string> format_numeric(double value, int width, int decimals);

} // namespace platform::xbase
