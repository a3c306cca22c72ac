// The sale lines voided after they reached a kitchen printer: VoidLine keeps a copy of each
// such line (code, description, quantity and the rest of its 141-byte image) so that the next
// kitchen ticket prints it as a void; the kitchen tickets clear the list once printed, and a
// new or voided sale starts with it empty.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "shared/sale/transaction_buffer.h"

namespace reg {

// Owned copies of the voided lines, in the order they were voided.
class TVoidedLines {
public:
    using Line = std::array<std::uint8_t, shared::kSaleLineSize>;
    // Appends a copy of the whole line (a shorter image is zero-filled).
    void Add(std::span<const std::uint8_t> line);
    void Clear() { lines_.clear(); }
    std::size_t Count() const { return lines_.size(); }
    const Line& operator[](std::size_t index) const { return lines_[index]; }
    // The fields of a kept line by name (code, desc, qty, ...).
    shared::ConstSaleFields fields(std::size_t index) const {
        return {lines_[index], shared::kSaleLineFields};
    }

private:
    std::vector<Line> lines_;
};

} // namespace reg
