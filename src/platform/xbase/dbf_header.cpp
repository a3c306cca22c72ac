// Reading, checking and building the .DBF header and its field descriptors.
//
// File layout (all numbers little-endian):
//
//   offset  width  meaning
//   0       1      version: 0x03 dBASE III (also FoxPro 2/FoxBase without memo), 0x83 dBASE III
//                  with .DBT memo, 0x04 dBASE IV, 0x8B dBASE IV with .DBT memo, 0xF5 FoxPro 2
//                  with .FPT memo, 0xFB FoxBase, 0x30/0x31/0x32 Visual FoxPro (.FPT memo)
//   1       3      last update: year - 1900, month, day (some writers store the year
//                  modulo 100: a value below 80 is read as 20YY)
//   4       4      record count
//   8       2      header length: bytes before the first record
//   10      2      record length: 1 (deleted flag) + the field widths
//   12      2      reserved
//   14      1      dBASE IV: incomplete transaction flag
//   15      1      dBASE IV: encryption flag
//   16      12     reserved (multi-user use in dBASE)
//   28      1      table flags: 0x01 production index (.MDX/.CDX) present; Visual FoxPro also
//                  0x02 table has memo fields, 0x04 table belongs to a database container
//   29      1      language driver (code page) identifier; 0x03 = Windows ANSI (cp1252)
//   30      2      reserved
//   32      32*n   field descriptors, one per field:
//                    0   11  name, ASCII, zero padded (at most 10 characters)
//                    11  1   type letter
//                    12  4   FoxPro: offset of the field in the record; dBASE: reserved (0)
//                    16  1   width (low byte of the width for C fields wider than 255)
//                    17  1   decimals (for C fields: high byte of the width, the FoxPro and
//                            Clipper convention for widths above 254)
//                    18  1   Visual FoxPro field flags: 0x01 system, 0x02 nullable, 0x04 binary
//                    19  13  reserved (Visual FoxPro: auto-increment next value and step;
//                            dBASE IV: byte 31 "field is in the production .MDX")
//   32+32n  1      0x0D terminator
//   then    263    Visual FoxPro only: database container backlink (zeros: a free table)
//   header length  records, each: 1 byte deleted flag (' ' live, '*' deleted) then the fields
//   after the last record: 0x1A end-of-file marker
//
// Field types and widths: C character 1..254 (longer where the version allows), N numeric and
// F float 1..20 (decimals below width) as right-aligned ASCII text, D date 8 "YYYYMMDD",
// L logical 1, M memo 10 (ASCII block number; 4 binary little-endian in Visual FoxPro),
// I integer 4, B double 8, Y currency 8 (64-bit count of 1/10000), T date-time 8 (Julian day
// and milliseconds since midnight, two 32-bit numbers); 0 is Visual FoxPro's hidden null-flags
// field.
#include "platform/xbase/dbf_header.h"

#include <cstring>
#include <set>

#include "platform/text/strings.h"
#include "platform/xbase/errors.h"

namespace platform::xbase {

namespace {

std::string hex_byte(std::uint8_t b) {
    static const char* digits = "0123456789ABCDEF";
    std::string s = "0x";
    s += digits[b >> 4];
    s += digits[b & 15];
    return s;
}

[[noreturn]] void corrupt(std::string_view path, const std::string& fault) {
    throw CorruptFileError("table " + std::string(path) + " is damaged: " + fault);
}

// Fixed width of a field type, or 0 when the width is the caller's.
int fixed_width(std::uint8_t version, char type) {
    switch (type) {
    case 'D':
    case 'B':
    case 'Y':
    case 'T':
        return 8;
    case 'L':
        return 1;
    case 'I':
        return 4;
    case 'M':
        return is_visual_foxpro(version) ? 4 : 10;
    default:
        return 0;
    }
}

bool valid_name_char(char c, bool first) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (first) return false;
    return (c >= '0' && c <= '9') || c == '_';
}

} // namespace

std::uint32_t read_u32le(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

std::uint16_t read_u16le(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t(b[0] | b[1] << 8);
}

void write_u32le(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void write_u16le(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

bool is_visual_foxpro(std::uint8_t version) {
    return version == 0x30 || version == 0x31 || version == 0x32;
}

bool is_dbase4(std::uint8_t version) {
    return version == 0x04 || version == 0x8B;
}

bool is_known_version(std::uint8_t version) {
    switch (version) {
    case 0x03:
    case 0x83:
    case 0x04:
    case 0x8B:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return is_visual_foxpro(version);
    }
}

bool uses_fpt_memo(std::uint8_t version) {
    return version == 0xF5 || version == 0xFB || is_visual_foxpro(version);
}

bool allows_long_character(std::uint8_t version) {
    return version == 0x03 || version == 0x83 || version == 0xF5 || version == 0xFB;
}

bool version_has_type(std::uint8_t version, char type) {
    switch (type) {
    case 'C':
    case 'N':
    case 'F':
    case 'D':
    case 'L':
    case 'M':
        return true;
    case 'I':
    case 'B':
    case 'Y':
    case 'T':
    case '0':
        return is_visual_foxpro(version);
    default:
        return false;
    }
}

DbfHeader parse_file_header(std::string_view bytes, std::string_view path) {
    if (bytes.size() < static_cast<std::size_t>(kFileHeaderSize))
        corrupt(path, "the file is shorter than the 32-byte header (" + std::to_string(bytes.size()) +
                          " bytes): truncated");
    DbfHeader h;
    h.version = static_cast<std::uint8_t>(bytes[0]);
    if (!is_known_version(h.version))
        corrupt(path, "unknown version byte " + hex_byte(h.version) + " (not a dBASE or FoxPro table)");
    const int stored_year = static_cast<unsigned char>(bytes[1]);
    h.update_year = stored_year < 80 ? 2000 + stored_year : 1900 + stored_year;
    h.update_month = static_cast<unsigned char>(bytes[2]);
    h.update_day = static_cast<unsigned char>(bytes[3]);
    h.record_count = read_u32le(bytes.data() + 4);
    h.header_length = read_u16le(bytes.data() + 8);
    h.record_length = read_u16le(bytes.data() + 10);
    h.table_flags = static_cast<std::uint8_t>(bytes[28]);
    h.language_driver = static_cast<std::uint8_t>(bytes[29]);
    if (h.header_length < kFileHeaderSize + 1)
        corrupt(path, "header length " + std::to_string(h.header_length) + " is too small for any field");
    if (h.record_length < 2)
        corrupt(path, "record length " + std::to_string(h.record_length) + " is too small for any field");
    return h;
}

DbfHeader parse_dbf_header(std::string_view bytes, std::string_view path) {
    DbfHeader h = parse_file_header(bytes, path);
    if (bytes.size() < static_cast<std::size_t>(h.header_length))
        corrupt(path, "the file ends (" + std::to_string(bytes.size()) + " bytes) inside the header of " +
                          std::to_string(h.header_length) + " bytes: truncated");
    const std::size_t hl = static_cast<std::size_t>(h.header_length);
    std::size_t pos = kFileHeaderSize;
    int offset = 1;
    std::set<std::string> names;
    while (pos < hl && bytes[pos] != kFieldTerminator) {
        if (pos + kDescriptorSize > hl)
            corrupt(path, "field descriptor " + std::to_string(h.fields.size() + 1) +
                              " runs past the header length " + std::to_string(h.header_length) +
                              " (no 0x0D terminator)");
        const char* d = bytes.data() + pos;
        const int number = static_cast<int>(h.fields.size()) + 1;
        DbfField f;
        std::size_t name_len = 0;
        while (name_len < 11 && d[name_len] != '\0')
            ++name_len;
        f.info.name = platform::upper_cp1252(std::string_view(d, name_len));
        while (!f.info.name.empty() && f.info.name.back() == ' ')
            f.info.name.pop_back();
        const std::string label = "field " + std::to_string(number) + " (" + f.info.name + ")";
        if (f.info.name.empty()) corrupt(path, "field " + std::to_string(number) + " has no name");
        f.info.type = static_cast<char>(platform::upper_cp1252(static_cast<unsigned char>(d[11])));
        int width = static_cast<unsigned char>(d[16]);
        int decimals = static_cast<unsigned char>(d[17]);
        f.vfp_flags = static_cast<std::uint8_t>(d[18]);
        if (!version_has_type(h.version, f.info.type)) {
            std::string shown = (d[11] >= 0x20 && d[11] < 0x7F) ? std::string("'") + d[11] + "'"
                                                                : hex_byte(static_cast<std::uint8_t>(d[11]));
            corrupt(path, label + " has unknown type " + shown + " for version " + hex_byte(h.version));
        }
        if (f.info.type == 'C') {
            width += decimals * 256;
            decimals = 0;
        }
        if (width == 0) corrupt(path, label + " has width 0");
        const int fixed = fixed_width(h.version, f.info.type);
        if (fixed != 0 && width != fixed)
            corrupt(path, label + " of type " + std::string(1, f.info.type) + " has width " +
                              std::to_string(width) + " instead of " + std::to_string(fixed));
        if ((f.info.type == 'N' || f.info.type == 'F') && decimals >= width && decimals != 0)
            corrupt(path, label + " has " + std::to_string(decimals) + " decimals in width " +
                              std::to_string(width));
        if (!names.insert(f.info.name).second) corrupt(path, label + " repeats the name of another field");
        f.info.length = width;
        f.info.decimals =
            (f.info.type == 'N' || f.info.type == 'F' || f.info.type == 'B' || f.info.type == 'Y') ? decimals
                                                                                                   : 0;
        f.offset = offset;
        offset += width;
        h.fields.push_back(std::move(f));
        pos += kDescriptorSize;
    }
    if (pos >= hl)
        corrupt(path, "no 0x0D field terminator within the header length " + std::to_string(h.header_length));
    if (h.fields.empty()) corrupt(path, "the header describes no field");
    if (offset != h.record_length)
        corrupt(path, "record length " + std::to_string(h.record_length) +
                          " does not match the fields (1 + widths = " + std::to_string(offset) + ")");
    return h;
}

DbfHeader make_dbf_header(const std::vector<FieldSpec>& fields, const CreateOptions& options,
                          std::string_view path) {
    const std::string where = "table " + std::string(path) + ": ";
    if (fields.empty()) throw FieldValueError(where + "a table needs at least one field");
    std::uint8_t family = static_cast<std::uint8_t>(options.version);
    bool has_memo = false;
    for (const auto& f : fields)
        has_memo |= (platform::upper_cp1252(static_cast<unsigned char>(f.type)) == 'M');

    DbfHeader h;
    switch (family) {
    case 0x03:
    case 0x83:
        h.version = has_memo ? 0x83 : 0x03;
        break;
    case 0x04:
    case 0x8B:
        h.version = has_memo ? 0x8B : 0x04;
        break;
    case 0xF5:
        h.version = has_memo ? 0xF5 : 0x03;
        break;
    case 0x30:
        h.version = 0x30;
        break;
    default:
        throw FieldValueError(where + "cannot create tables of version " + hex_byte(family));
    }
    h.language_driver = options.language_driver;
    if (is_visual_foxpro(h.version) && has_memo) h.table_flags |= kVfpMemoFlag;

    std::set<std::string> names;
    int offset = 1;
    for (const auto& wanted : fields) {
        DbfField f;
        f.info.name = platform::upper_cp1252(wanted.name);
        f.info.type = static_cast<char>(platform::upper_cp1252(static_cast<unsigned char>(wanted.type)));
        const std::string label = where + "field " + (f.info.name.empty() ? "(no name)" : f.info.name);
        if (f.info.name.empty() || f.info.name.size() > 10)
            throw FieldValueError(label + ": a field name has 1 to 10 characters");
        for (std::size_t i = 0; i < f.info.name.size(); ++i)
            if (!valid_name_char(f.info.name[i], i == 0))
                throw FieldValueError(label +
                                      ": a field name holds letters, digits and _ and starts with a letter");
        if (!names.insert(f.info.name).second) throw FieldValueError(label + ": the name is given twice");
        if (!version_has_type(h.version, f.info.type) || f.info.type == '0')
            throw FieldValueError(label + ": type '" + std::string(1, wanted.type) +
                                  "' is not available in version " + hex_byte(h.version));
        const int fixed = fixed_width(h.version, f.info.type);
        if (fixed != 0) {
            f.info.length = fixed;
            f.info.decimals = 0;
            if (f.info.type == 'B') f.info.decimals = wanted.decimals;
            if (f.info.type == 'Y') f.info.decimals = 4;
        } else if (f.info.type == 'C') {
            const int max = allows_long_character(h.version) ? 65534 : 254;
            if (wanted.length < 1 || wanted.length > max)
                throw FieldValueError(label + ": a character field is 1 to " + std::to_string(max) + " wide");
            f.info.length = wanted.length;
        } else { // N F
            if (wanted.length < 1 || wanted.length > 20)
                throw FieldValueError(label + ": a numeric field is 1 to 20 wide");
            if (wanted.decimals < 0 || (wanted.decimals > 0 && wanted.decimals > wanted.length - 2) ||
                wanted.decimals > 18)
                throw FieldValueError(label + ": " + std::to_string(wanted.decimals) +
                                      " decimals do not fit in width " + std::to_string(wanted.length));
            f.info.length = wanted.length;
            f.info.decimals = wanted.decimals;
        }
        f.offset = offset;
        offset += f.info.length;
        if (offset > 65535) throw FieldValueError(where + "the record is longer than 65535 bytes");
        h.fields.push_back(std::move(f));
    }
    h.record_length = offset;
    std::size_t hl = kFileHeaderSize + kDescriptorSize * fields.size() + 1;
    if (is_visual_foxpro(h.version)) hl += kVfpBacklinkSize;
    if (hl > 65535) throw FieldValueError(where + "too many fields for one header");
    h.header_length = static_cast<int>(hl);
    return h;
}

std::string encode_update_and_count(int year, int month, int day, std::uint32_t count) {
    std::string out(7, '\0');
    int yy = year >= 1900 ? year - 1900 : 0;
    out[0] = static_cast<char>(yy > 255 ? 255 : yy);
    out[1] = static_cast<char>(month);
    out[2] = static_cast<char>(day);
    write_u32le(out.data() + 3, count);
    return out;
}

std::string build_dbf_header(const DbfHeader& h) {
    std::string out(static_cast<std::size_t>(h.header_length), '\0');
    out[0] = static_cast<char>(h.version);
    std::string uc = encode_update_and_count(h.update_year, h.update_month, h.update_day, h.record_count);
    std::memcpy(out.data() + 1, uc.data(), uc.size());
    write_u16le(out.data() + 8, static_cast<std::uint16_t>(h.header_length));
    write_u16le(out.data() + 10, static_cast<std::uint16_t>(h.record_length));
    out[28] = static_cast<char>(h.table_flags);
    out[29] = static_cast<char>(h.language_driver);
    const bool fox = uses_fpt_memo(h.version) || h.version == 0x03;
    std::size_t pos = kFileHeaderSize;
    for (const auto& f : h.fields) {
        char* d = out.data() + pos;
        std::memcpy(d, f.info.name.data(), std::min<std::size_t>(f.info.name.size(), 10));
        d[11] = f.info.type;
        if (fox) write_u32le(d + 12, static_cast<std::uint32_t>(f.offset));
        if (f.info.type == 'C') {
            d[16] = static_cast<char>(f.info.length & 0xFF);
            d[17] = static_cast<char>(f.info.length >> 8);
        } else {
            d[16] = static_cast<char>(f.info.length);
            d[17] = static_cast<char>(f.info.decimals);
        }
        d[18] = static_cast<char>(f.vfp_flags);
        pos += kDescriptorSize;
    }
    out[pos] = kFieldTerminator;
    return out;
}

} // namespace platform::xbase
