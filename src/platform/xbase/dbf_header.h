// The .DBF file header and field descriptors: reading them with every check a damaged file
// needs, and building them for a new table. The byte layout is written down in dbf_header.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/value.h"

namespace platform::xbase {

// Table file versions (first header byte).
enum class DbfVersion : std::uint8_t {
    DBase3 = 0x03,      // dBASE III, and FoxPro 2 / FoxBase tables without memo
    DBase3Memo = 0x83,  // dBASE III with a .DBT memo
    DBase4 = 0x04,      // dBASE IV
    DBase4Memo = 0x8B,  // dBASE IV with a .DBT memo
    FoxPro2Memo = 0xF5, // FoxPro 2 with a .FPT memo
    FoxBase = 0xFB,     // FoxBase (read only as found)
    VisualFoxPro = 0x30,
};

// A field as the caller asks for it when creating a table.
struct FieldSpec {
    std::string name; // at most 10 characters; stored upper case
    char type = 'C';  // C N F D L M, and I B Y T where the version has them
    int length = 0;   // ignored for D L M I B Y T (fixed by the type)
    int decimals = 0;
};

// What a table is created as. The version names the family; the memo variant of the version
// byte follows the fields (FoxPro2Memo without a memo field is written as 0x03, the byte
// FoxPro 2 itself writes; DBase3 and DBase4 with a memo field become 0x83 and 0x8B).
struct CreateOptions {
    DbfVersion version = DbfVersion::FoxPro2Memo;
    std::uint8_t language_driver = 0x03; // Windows ANSI, cp1252
    int memo_block_size = 64;            // .FPT block size; a .DBT rounds it up to a multiple of 512
    bool exclusive = false;              // how the new table is held open after creation
};

// One field as laid out in the record.
struct DbfField {
    FieldInfo info;             // name, type, full width (long C fields included), decimals
    int offset = 0;             // from the start of the record (byte 0 is the deleted flag)
    std::uint8_t vfp_flags = 0; // Visual FoxPro field flags (descriptor byte 18)
};

struct DbfHeader {
    std::uint8_t version = 0x03;
    int update_year = 0; // last update date, 0 when never set
    int update_month = 0;
    int update_day = 0;
    std::uint32_t record_count = 0;
    int header_length = 0;
    int record_length = 0;
    std::uint8_t table_flags = 0; // byte 28: 0x01 production index, 0x02 memo (VFP), 0x04 DBC (VFP)
    std::uint8_t language_driver = 0;
    std::vector<DbfField> fields;
};

// Facts about version bytes.
bool is_known_version(std::uint8_t version);
bool is_visual_foxpro(std::uint8_t version); // 0x30, 0x31, 0x32
bool is_dbase4(std::uint8_t version);        // 0x04, 0x8B
// Whether the version keeps memos in a .FPT (FoxPro) rather than a .DBT (dBASE).
bool uses_fpt_memo(std::uint8_t version);
// Whether character fields may be wider than 254 bytes (width's high byte in the decimals).
bool allows_long_character(std::uint8_t version);
// Whether the version has the field type (C N F D L M everywhere; I B Y T in Visual FoxPro).
bool version_has_type(std::uint8_t version, char type);

constexpr int kFileHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr int kVfpBacklinkSize = 263;
constexpr char kFieldTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr std::uint8_t kProductionIndexFlag = 0x01;
constexpr std::uint8_t kVfpMemoFlag = 0x02;

// Reads the fixed 32 bytes at the start: header length, record length, count and version.
// `bytes` must hold at least 32 bytes. Throws CorruptFileError naming `path`.
DbfHeader parse_file_header(std::string_view bytes, std::string_view path);

// Reads the whole header (header_length bytes) with its descriptors and checks it: known
// version, every field of a known type and a width that type allows, the terminator within the
// header length, and a record length equal to the flag byte plus the field widths. Throws
// CorruptFileError naming `path` and the fault.
DbfHeader parse_dbf_header(std::string_view bytes, std::string_view path);

// Builds the header of a new table from the caller's fields; throws FieldValueError naming the
// field for a bad name, a type the version lacks or an impossible width.
DbfHeader make_dbf_header(const std::vector<FieldSpec>& fields, const CreateOptions& options,
                          std::string_view path);

// The header bytes of `header` (its header_length bytes, descriptors, terminator and, for
// Visual FoxPro, the empty database backlink).
std::string build_dbf_header(const DbfHeader& header);

// Bytes 1-3 (last update) and 4-7 (record count) as stored.
std::string encode_update_and_count(int year, int month, int day, std::uint32_t count);

// Little-endian helpers shared by the table code.
std::uint32_t read_u32le(const char* p);
std::uint16_t read_u16le(const char* p);
void write_u32le(char* p, std::uint32_t v);
void write_u16le(char* p, std::uint16_t v);

} // namespace platform::xbase
