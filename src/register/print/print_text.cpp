// Small text helpers of the printed layouts.
#include "register/print/print_text.h"

namespace reg {

std::string CentreText(int width, std::string_view text) {
    const long blanks = width / 2 - static_cast<long>(text.size() / 2);
    std::string centred = blanks > 0 ? std::string(static_cast<std::size_t>(blanks), ' ') : std::string();
    centred += text;
    return centred;
}

} // namespace reg
