// Fixed-layout binary records: a byte image plus a table of fields (offset, width, kind).
// Accessors read and write little-endian values at those offsets; no struct is ever cast
// over the bytes. An array index outside the field leaves the image unchanged on write and
// reads as empty text or zero.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FieldKind {
    Text, // zero-terminated cp1252 text of `width` bytes (see fixed_text.h)
    Char, // one 8-bit character
    Flag, // one byte, true when nonzero
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    Float,  // IEEE single
    Double, // IEEE double
    Bytes,  // raw bytes, not text
};

// One field: `width` is the width of one element; `count` > 1 makes it an array whose
// elements follow each other.
struct BinaryField {
    std::string_view name;
    std::size_t offset;
    std::size_t width;
    FieldKind kind;
    std::size_t count = 1;

    std::size_t size() const { return width * count; }
};

// A record's field table. Field names are matched exactly.
class BinaryLayout {
public:
    BinaryLayout(std::string_view name, std::size_t record_size, std::initializer_list<BinaryField> fields);

    std::string_view name() const { return name_; }
    std::size_t record_size() const { return record_size_; }
    const std::vector<BinaryField>& fields() const { return fields_; }
    // Throws platform::Error naming the layout and the field when absent.
    const BinaryField& field(std::string_view name) const;

    // Empty when the fields, taken in order of offset, follow each other without gap or
    // overlap from offset 0 and end exactly at record_size, each width suits its kind
    // (Char/Flag/Int8/UInt8 1, Int16/UInt16 2, Int32/UInt32/Float 4, Int64/Double 8, Text and
    // Bytes any) and no name is listed twice; otherwise a message naming the first fault.
    std::string check_contiguous() const;

private:
    std::string_view name_;
    std::size_t record_size_;
    std::vector<BinaryField> fields_;
};

// Typed little-endian accessors on a byte image. Out-of-range indices are ignored on write
// and read as zero or empty; a field that lies beyond the image likewise.
// Text accessors work on Text fields (see fixed_text.h) and Char fields (one cp1252 byte;
// zero reads as empty). Integer and real accessors work on every numeric kind (Char, Flag
// and the integer kinds read as integers; unsigned kinds widen without sign; a real written
// to an integer kind is truncated) and do nothing on Text and Bytes. A flag reads true when
// any byte of the element is nonzero. read_bytes/write_bytes see the raw element bytes of
// any kind; a shorter value is padded with zero bytes.
std::string read_text(std::span<const std::uint8_t> image, const BinaryField& f, std::size_t index = 0);
void write_text(std::span<std::uint8_t> image, const BinaryField& f, std::string_view utf8,
                std::size_t index = 0);

std::int64_t read_int(std::span<const std::uint8_t> image, const BinaryField& f, std::size_t index = 0);
void write_int(std::span<std::uint8_t> image, const BinaryField& f, std::int64_t value,
               std::size_t index = 0);

double read_real(std::span<const std::uint8_t> image, const BinaryField& f, std::size_t index = 0);
void write_real(std::span<std::uint8_t> image, const BinaryField& f, double value, std::size_t index = 0);

bool read_flag(std::span<const std::uint8_t> image, const BinaryField& f, std::size_t index = 0);
void write_flag(std::span<std::uint8_t> image, const BinaryField& f, bool value, std::size_t index = 0);

std::string read_bytes(std::span<const std::uint8_t> image, const BinaryField& f, std::size_t index = 0);
void write_bytes(std::span<std::uint8_t> image, const BinaryField& f, std::string_view bytes,
                 std::size_t index = 0);

// Plain little-endian helpers for code that walks other binary formats.
std::uint16_t get_u16le(const std::uint8_t* p);
std::uint32_t get_u32le(const std::uint8_t* p);
std::uint64_t get_u64le(const std::uint8_t* p);
void put_u16le(std::uint8_t* p, std::uint16_t v);
void put_u32le(std::uint8_t* p, std::uint32_t v);
void put_u64le(std::uint8_t* p, std::uint64_t v);

} // namespace platform
