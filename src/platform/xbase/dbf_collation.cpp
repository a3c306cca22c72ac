// Key comparison and the high sort value of a table's collation.
//
// The high sort value ends a range of text keys ("every key starting with X" ends at X
// followed by it). The back office names collations by two-character identifiers taken from
// the language driver; the table below is the correspondence between the .DBF header's
// language-driver byte (offset 29) and those identifiers, with the high value of each:
//
//   driver byte                         code page            identifier  high value
//   0x01  U.S. MS-DOS                   437                  "43"        0xA0 0xA0
//   0x65  Russian MS-DOS                866                  "86"        0xA0 0xA0
//   0x66  Nordic MS-DOS                 865                  "86"        0xA0 0xA0
//   0x7A  Chinese (PRC) Windows         936                  "93"        0xC7 0xC7
//   0x7B  Japanese Windows              932                  "93"        0xC7 0xC7
//   0x79  Korean Windows                949                  "94"        0xC7 0xC7
//   0x78  Chinese (Taiwan) Windows      950                  "95"        0xC7 0xC7
//   anything else (0x00 none, 0x03/0x57/0x58/0x59 cp1252 ...)  none     0xFF 0xFF
//
// The identifier is the code page's second and third digit, the characters the driver names
// carry ("DB437US0" gives "43"). Every other table, the suite's own cp1252 tables included,
// compares in plain byte order, where 0xFF 0xFF sorts after every text. The identifiers of the
// back office's table without a driver byte here ("c ", " 1", "c9", " D", "SI") belong to
// drivers no .DBF language byte names; a table never gets them.
#include "platform/xbase/dbf_collation.h"

#include <cstring>

namespace platform::xbase {

namespace {

constexpr std::uint16_t ident(char low, char high) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(low) |
                                      (static_cast<unsigned char>(high) << 8));
}

} // namespace

int compare_keys(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::uint16_t collation_identifier(std::uint8_t language_driver) {
    switch (language_driver) {
    case 0x01:
        return ident('4', '3');
    case 0x65:
    case 0x66:
        return ident('8', '6');
    case 0x7A:
    case 0x7B:
        return ident('9', '3');
    case 0x79:
        return ident('9', '4');
    case 0x78:
        return ident('9', '5');
    default:
        return 0;
    }
}

std::string high_sort_value_for(std::uint8_t language_driver) {
    switch (collation_identifier(language_driver)) {
    case ident('4', '3'):
    case ident('8', '6'):
        return "\xA0\xA0";
    case ident('9', '3'):
    case ident('9', '4'):
    case ident('9', '5'):
        return "\xC7\xC7";
    default:
        return "\xFF\xFF";
    }
}

} // namespace platform::xbase
