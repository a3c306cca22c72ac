// The sort rows through which the smart receipt and the smart invoice group a sale's lines:
// one text row a sale line, its fields separated by tabs, sorted as text without regard to
// case and split again to print.
#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace reg {

// The first N tab-separated fields of a row; the last takes the rest of the row, and fields
// the row lacks stay empty.
template <std::size_t N> std::array<std::string, N> SplitGroupedRow(const std::string& row) {
    std::array<std::string, N> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t tab = i + 1 < N ? row.find('\t', start) : std::string::npos;
        fields[i] = row.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// Row order: the rows as cp1252 text, case-blind (never the locale).
bool GroupedRowBefore(const std::string& a, const std::string& b);

// Line types 4 to 8 are not items.
inline bool IsItemLineType(int type) {
    return type < 4 || type > 8;
}

// A field read as a number: its leading number, 0 when it holds none.
inline double GroupedRowNumber(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

} // namespace reg
