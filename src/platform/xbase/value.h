// Values of the xBase expression language and the record interface that expressions and
// index tags read from. Text values are cp1252 bytes, as stored on disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::xbase {

enum class ValueType { Character, Numeric, Date, Logical };

struct Value {
    ValueType type = ValueType::Character;
    std::string text;        // Character: cp1252 bytes, blanks kept
    double number = 0.0;     // Numeric
    double date = 0.0;       // Date: day number of platform/time (TDateTime, whole days)
    bool empty_date = false; // Date: the empty date, distinct from every day
    bool logical = false;    // Logical

    static Value of_text(std::string bytes);
    static Value of_number(double n);
    static Value of_date(double day_number);
    static Value empty_date_value();
    static Value of_logical(bool b);
};

// How a field looks to an expression: the dBASE type letter (C N F D L M I B Y T), the
// stored width and the decimals.
struct FieldInfo {
    std::string name;   // upper case as stored in the descriptor
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

// One record as expressions see it. The table's record buffer implements it; tests use
// small fakes. Field look-up is case-insensitive.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual int find_field(std::string_view name) const = 0; // -1 when absent
    virtual const FieldInfo& field_info(int index) const = 0;
    // The field's value in the type expressions give it: C and M -> Character (memo text),
    // N F I B Y -> Numeric (blank -> 0), D -> Date (blank -> empty date), L -> Logical,
    // T -> Date (the day part).
    virtual Value field_value(int index) const = 0;
    virtual bool is_deleted() const = 0;
    virtual std::uint32_t record_number() const = 0;
};

} // namespace platform::xbase
