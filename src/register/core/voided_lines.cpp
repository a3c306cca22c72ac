// The voided lines kept for the kitchen tickets (see voided_lines.h).
#include "register/core/voided_lines.h"

#include <algorithm>

namespace reg {

void TVoidedLines::Add(std::span<const std::uint8_t> line) {
    Line copy{};
    std::copy_n(line.begin(), std::min(line.size(), copy.size()), copy.begin());
    lines_.push_back(copy);
}

} // namespace reg
