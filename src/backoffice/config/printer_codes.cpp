// The printer definition codes.
#include "backoffice/config/printer_codes.h"

#include <cstdio>

#include "backoffice/config/control_values.h"
#include "platform/text/strings.h"

namespace bo {

// Converts a printer code between its counted bytes, the text of ten grid cells and the raw string
// of a table field. Byte 0 of a code is the count and bytes 1 to 10 match grid columns 1 to 10.
// The functions keep no state, and the order of these names fixes which CODES field each one
// labels.
const std::array<const char*, kPrinterFunctionCount> kPrinterFunctionNames = {
    "Initialize",       "10 Pitch",         "12 Pitch",      "17 Pitch",
    "Double Width  ON", "Double Width OFF", "Form Feed",     "CR/LF",
    "Bold  ON",         "Bold OFF",         "Open Drawer 1", "Open Drawer 2",
    "6 Lines Per Inch", "8 Lines Per Inch", "Cutter",        "Validate  OPEN",
    "Validate CLOSE"};

// Row 0 gives CODES01 and row 16 gives CODES17.
std::string CodeFieldName(int row) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "CODES%.2d", row + 1);
    return buf;
}

namespace {
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}
} // namespace

std::uint8_t CodeCellByte(std::string_view cell) {
    const std::string t = platform::trim(cell);
    if (t.empty()) return 0;
    // Numbers win over characters: 1 is byte 1, while a double quote before it gives 49. 300 is
    // cut to 44.
    if (const auto n = TryStrToInt(t); n && *n >= 0) return static_cast<std::uint8_t>(*n & 0xFF);
    if (t[0] == '$') {
        int value = 0;
        // Reached when the text is no valid number: $1G gives 1 * 16 + 0 = 16.
        for (std::size_t i = 1; i < t.size() && i <= 2; ++i)
            value = value * 16 + hex_value(t[i]);
        return static_cast<std::uint8_t>(value);
    }
    if (t[0] == '"') return t.size() > 1 ? static_cast<std::uint8_t>(t[1]) : 0;
    return static_cast<std::uint8_t>(t[0]);
}

PrinterCode ReadCodeRow(const std::array<std::string, kCodeCells>& cells) {
    PrinterCode code{};
    int count = 0;
    // Going right to left, the first filled cell sets the count: 27, empty, $45 gives the bytes 3,
    // 27, 0, 69.
    for (int col = kCodeCells; col >= 1; --col) {
        const std::string t = platform::trim(cells[col - 1]);
        if (t.empty()) {
            code[col] = 0;
            continue;
        }
        if (count == 0) count = col;
        code[col] = CodeCellByte(t);
    }
    code[0] = static_cast<std::uint8_t>(count);
    return code;
}

std::string CodeByteText(std::uint8_t value, bool hex) {
    char buf[8];
    std::snprintf(buf, sizeof buf, hex ? "$%.2x" : "%.3d", static_cast<unsigned>(value));
    return buf;
}

PrinterCode CodeFromField(std::string_view raw) {
    PrinterCode code{};
    // A short field leaves the remaining bytes 0, so an empty one has count 0.
    for (std::size_t i = 0; i < raw.size() && i < kCodeBytes; ++i)
        code[i] = static_cast<std::uint8_t>(raw[i]);
    if (code[0] > kCodeCells) code[0] = kCodeCells;
    return code;
}

// The explicit length keeps zero bytes inside the code; the result has eleven bytes.
std::string CodeToField(const PrinterCode& code) {
    return std::string(reinterpret_cast<const char*>(code.data()), code.size());
}

} // namespace bo
