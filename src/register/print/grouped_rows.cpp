// The smart receipt's and smart invoice's row order (see grouped_rows.h).
#include "register/print/grouped_rows.h"

#include <algorithm>

#include "platform/text/cp1252.h"

namespace reg {

bool GroupedRowBefore(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return platform::upper_cp1252(static_cast<unsigned char>(x)) <
               platform::upper_cp1252(static_cast<unsigned char>(y));
    });
}

} // namespace reg
