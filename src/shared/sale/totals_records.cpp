// The terminal and grand totals records: the layout check and the typed views.
#include "shared/sale/totals_records.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/core/error.h"

namespace shared {

namespace {

void check_size(std::size_t actual, std::size_t expected, const char* record) {
    if (actual != expected)
        throw platform::Error(std::string(record) + " record of " + std::to_string(actual) +
                              " bytes; it has " + std::to_string(expected));
}

// The byte offset of one element, after checking the entry's kind and the index.
std::size_t element_offset(const BinaryField& f, FieldKind kind, int index) {
    if (f.kind != kind)
        throw platform::Error("totals entry " + std::string(f.name) + " is " +
                              (f.kind == FieldKind::Float ? "a count" : "an amount"));
    if (index < 0 || static_cast<std::size_t>(index) >= f.count)
        throw platform::Error("totals entry " + std::string(f.name) + " has no element " +
                              std::to_string(index));
    return f.offset + f.width * static_cast<std::size_t>(index);
}

} // namespace

std::string totals_layout_problem(std::span<const BinaryField> fields, std::size_t record_size) {
    std::vector<const BinaryField*> sorted;
    for (const BinaryField& f : fields) {
        const bool typed =
            (f.kind == FieldKind::Float && f.width == 4) || (f.kind == FieldKind::Double && f.width == 8);
        if (!typed) return std::string(f.name) + " is neither a 4-byte count nor an 8-byte amount";
        if (f.count == 0) return std::string(f.name) + " has no elements";
        if (f.offset + f.size() > record_size)
            return std::string(f.name) + " ends at " + std::to_string(f.offset + f.size()) + ", beyond the " +
                   std::to_string(record_size) + "-byte record";
        sorted.push_back(&f);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const BinaryField* a, const BinaryField* b) { return a->offset < b->offset; });
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const BinaryField& before = *sorted[i - 1];
        const BinaryField& after = *sorted[i];
        if (before.offset + before.size() > after.offset)
            return std::string(before.name) + " overlaps " + std::string(after.name);
    }
    return {};
}

ConstTerminalTotals::ConstTerminalTotals(std::span<const std::uint8_t> image) : image_(image) {
    check_size(image.size(), kTerminalTotalsSize, "a terminal totals");
}

float ConstTerminalTotals::count(TotalsField f, int index) const {
    const BinaryField& field = totals_field(f);
    const std::size_t at = element_offset(field, FieldKind::Float, index);
    const std::uint32_t bits = platform::get_u32le(image_.data() + at);
    return std::bit_cast<float>(bits);
}

double ConstTerminalTotals::amount(TotalsField f, int index) const {
    const BinaryField& field = totals_field(f);
    const std::size_t at = element_offset(field, FieldKind::Double, index);
    return std::bit_cast<double>(platform::get_u64le(image_.data() + at));
}

TerminalTotals::TerminalTotals(std::span<std::uint8_t> image) : ConstTerminalTotals(image), out_(image) {}

void TerminalTotals::set_count(TotalsField f, float value, int index) const {
    const std::size_t at = element_offset(totals_field(f), FieldKind::Float, index);
    platform::put_u32le(out_.data() + at, std::bit_cast<std::uint32_t>(value));
}

void TerminalTotals::set_amount(TotalsField f, double value, int index) const {
    const std::size_t at = element_offset(totals_field(f), FieldKind::Double, index);
    platform::put_u64le(out_.data() + at, std::bit_cast<std::uint64_t>(value));
}

void TerminalTotals::add_one(TotalsField f, int index) const {
    set_count(f, count(f, index) + 1.0f, index);
}

void TerminalTotals::clear() const {
    std::fill(out_.begin(), out_.end(), std::uint8_t{0});
}

ConstGrandTotals::ConstGrandTotals(std::span<const std::uint8_t> image) : image_(image) {
    check_size(image.size(), kGrandTotalsSize, "a grand totals");
}

double ConstGrandTotals::amount(GrandField f) const {
    return std::bit_cast<double>(platform::get_u64le(image_.data() + grand_field(f).offset));
}

GrandTotals::GrandTotals(std::span<std::uint8_t> image) : ConstGrandTotals(image), out_(image) {}

void GrandTotals::set_amount(GrandField f, double value) const {
    platform::put_u64le(out_.data() + grand_field(f).offset, std::bit_cast<std::uint64_t>(value));
}

} // namespace shared
