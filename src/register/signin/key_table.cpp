// The register's key table and its look-ups (see key_table.h).
#include "register/signin/key_table.h"

namespace reg {

namespace {

constexpr std::int16_t X = kExtendedKey;

// Letter rows: lower case, upper case, place in the alphabet (M: 156), Alt = 256 + the key's
// scan code of scan-code set 1.
constexpr KeyTableRow letter(char upper, std::int16_t scan) {
    const std::int16_t place = static_cast<std::int16_t>(upper - 'A' + 1);
    return {static_cast<std::int16_t>(upper), static_cast<std::int16_t>(upper - 'A' + 'a'),
            static_cast<std::int16_t>(upper), upper == 'M' ? std::int16_t(156) : place,
            static_cast<std::int16_t>(X + scan)};
}

// F1 to F10: 256 + 59.., Shift 256 + 84.., Ctrl 256 + 94.., Alt 256 + 104...
constexpr KeyTableRow f_low(int n) {
    return {static_cast<std::int16_t>(0x70 + n - 1), static_cast<std::int16_t>(X + 58 + n),
            static_cast<std::int16_t>(X + 83 + n), static_cast<std::int16_t>(X + 93 + n),
            static_cast<std::int16_t>(X + 103 + n)};
}

// F13 to F24: 201 to 212 in every column; Alt+F13 to Alt+F16 are 213 to 216.
constexpr KeyTableRow f_high(int n) {
    const std::int16_t code = static_cast<std::int16_t>(201 + n - 13);
    return {static_cast<std::int16_t>(0x70 + n - 1), code, code, code,
            n <= 16 ? static_cast<std::int16_t>(213 + n - 13) : code};
}

} // namespace

const std::array<KeyTableRow, kKeyTableRows + 1> atget_key_table = {{
    {8, 8, 8, 127, 185},
    {9, 9, X + 15, 155, 180},
    {13, 13, 13, 10, 172},
    {27, 27, 27, 27, X + 1},
    {32, 32, 32, 32, 32},
    {48, 48, 41, 190, 129},
    {49, 49, 33, 191, X + 120},
    {50, 50, 64, X + 3, X + 121},
    {51, 51, 35, 192, X + 122},
    {52, 52, 36, 193, X + 123},
    {53, 53, 37, 194, X + 124},
    {54, 54, 94, 30, X + 125},
    {55, 55, 38, 195, X + 126},
    {56, 56, 42, 196, X + 127},
    {57, 57, 40, 197, X + 128},
    letter('A', 30),
    letter('B', 48),
    letter('C', 46),
    letter('D', 32),
    letter('E', 18),
    letter('F', 33),
    letter('G', 34),
    letter('H', 35),
    letter('I', 23),
    letter('J', 36),
    letter('K', 37),
    letter('L', 38),
    letter('M', 50),
    letter('N', 49),
    letter('O', 24),
    letter('P', 25),
    letter('Q', 16),
    letter('R', 19),
    letter('S', 31),
    letter('T', 20),
    letter('U', 22),
    letter('V', 47),
    letter('W', 17),
    letter('X', 45),
    letter('Y', 21),
    letter('Z', 44),
    {33, X + 73, X + 73, X + 132, 163},
    {34, X + 81, X + 81, X + 118, 169},
    {35, X + 79, X + 79, X + 117, 167},
    {36, X + 71, X + 71, X + 119, 161},
    {37, X + 75, X + 75, X + 115, 164},
    {38, X + 72, X + 72, 140, 162},
    {39, X + 77, X + 77, X + 116, 166},
    {40, X + 80, X + 80, 141, 168},
    {45, X + 82, X + 82, 142, 170},
    {46, X + 83, X + 83, 143, 171},
    {96, 48, X + 82, X + 146, -1},
    {97, 49, X + 79, X + 117, -1},
    {98, 50, X + 80, X + 145, -1},
    {99, 51, X + 81, X + 118, -1},
    {100, 52, X + 75, X + 115, -1},
    {101, 53, X + 76, 139, 165},
    {102, 54, X + 77, X + 116, -1},
    {103, 55, X + 71, X + 119, -1},
    {104, 56, X + 72, X + 141, -1},
    {105, 57, X + 73, X + 132, -1},
    {106, 42, 42, 146, 175},
    {107, 43, 43, 144, 173},
    {109, 45, 45, 145, 174},
    {110, 46, 46, X + 83, X + 147},
    {111, 47, 47, 147, 176},
    f_low(1),
    f_low(2),
    f_low(3),
    f_low(4),
    f_low(5),
    f_low(6),
    f_low(7),
    f_low(8),
    f_low(9),
    f_low(10),
    {122, 131, 0, 148, 177},
    {123, 132, 0, 149, 178},
    f_high(13),
    f_high(14),
    f_high(15),
    f_high(16),
    f_high(17),
    f_high(18),
    f_high(19),
    f_high(20),
    f_high(21),
    f_high(22),
    f_high(23),
    f_high(24),
    {220, 92, 124, 28, 184},
    {191, 47, 63, 147, 176},
    {189, 45, 95, 31, X + 130},
    {187, 61, 43, 198, X + 131},
    {219, 91, 123, 27, 188},
    {221, 93, 125, 29, 189},
    {186, 59, 58, 153, 186},
    {222, 39, 34, 154, 187},
    {188, 44, 60, 151, 182},
    {190, 46, 62, 152, 183},
    {192, 96, 126, 150, 181},
    {-1, 0, 0, 0, 0},
}};

int TranslateKey(int vk, platform::ui::ShiftState shift, bool capital) {
    namespace s = platform::ui::shift;
    for (const KeyTableRow& row : atget_key_table) {
        if (row.vk == -1) break;
        if (row.vk != vk) continue;
        if (shift & s::Alt) return row.alt;
        if (shift & s::Ctrl) return row.ctrl;
        const bool shifted = (shift & s::Shift) != 0;
        return shifted != capital ? row.shift : row.plain;
    }
    return 0;
}

int key_to_char(int vk, unsigned mask) {
    platform::ui::ShiftState shift = platform::ui::shift::None;
    if (mask & key_mask::Shift) shift |= platform::ui::shift::Shift;
    if (mask & key_mask::Ctrl) shift |= platform::ui::shift::Ctrl;
    if (mask & key_mask::Alt) shift |= platform::ui::shift::Alt;
    const bool capital = (mask & key_mask::CapsLock) && vk >= 'A' && vk <= 'Z';
    return TranslateKey(vk, shift, capital) & 0xFF;
}

} // namespace reg
