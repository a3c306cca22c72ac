// Small text helpers of the printed layouts: a text centred in a column width.
#pragma once

#include <string>
#include <string_view>

namespace reg {

// The text after (width / 2 - length / 2) blanks (integer divisions; none when that is not
// positive). Nothing is added after it and nothing is cut.
std::string CentreText(int width, std::string_view text);

} // namespace reg
