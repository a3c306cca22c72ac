// A typed view over one record buffer of a record-layer file: fields by name and element,
// values as text, number or date, so that register code never computes offsets by hand.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "register/data/dates.h"
#include "shared/layouts/layout_file.h"

namespace reg {

class BpLayer;

// Kinds of value a field holds in the record.
//   Text:   types 10 and 12 (zero-terminated cp1252 text; UTF-8 here), type 0 sub-type 0 or
//           above 3 (one character), type 15 (a decimal integer kept as text) and the raw
//           sub-type 9 (bytes as they are).
//   Number: type 0 sub-types 1 (0 or 1) and 2 (signed byte), 20, 21, 30, 31, 120 other.
//   Date:   type 0 sub-type 3 (month, year % 100, 0, day), 120 sub-type 5 (packed date) and
//           6 (day number); read and written as packed dates (0: no date).
// An unknown field name ends the program as bp_field_index does. Reading a field as a kind it
// does not hold (or an element past its count) throws platform::Error naming the field and
// the file.
class RecordView {
public:
    RecordView(const BpLayer& layer, int handle, std::span<std::uint8_t> record);

    std::span<std::uint8_t> record() const { return record_; }
    const shared::LayoutField& field(std::string_view name) const;
    bool has_field(std::string_view name) const;

    std::string text(std::string_view name, int element = 0) const;
    // Whether a flag is set, whichever way the file keeps it: a number (a logical among them)
    // other than 0, or a text that is not blank. A date is set when it is not 0.
    bool is_set(std::string_view name, int element = 0) const;
    double number(std::string_view name, int element = 0) const;
    PackedDate date(std::string_view name, int element = 0) const;

    // Text longer than the field keeps what fits before the terminating zero (type 15 and the
    // raw sub-type fill the whole width).
    void set_text(std::string_view name, std::string_view utf8, int element = 0);
    // Whole-number kinds take the value rounded towards zero; type 15 writes it with "%d".
    void set_number(std::string_view name, double value, int element = 0);
    void set_date(std::string_view name, PackedDate value, int element = 0);

private:
    std::uint8_t* at(const shared::LayoutField& f, int element, const char* kind) const;
    [[noreturn]] void wrong_kind(const shared::LayoutField& f, const char* kind) const;

    const BpLayer& layer_;
    int handle_;
    std::span<std::uint8_t> record_;
    // Fields found before, by where their name was seen (a guess, checked against the name):
    // a pass reading the same few fields of many records finds each once.
    mutable std::array<int, 32> found_ = [] {
        std::array<int, 32> none;
        none.fill(-1);
        return none;
    }();
};

} // namespace reg
