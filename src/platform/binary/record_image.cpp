// Field tables of fixed-layout binary records, their contiguity check, and the typed
// little-endian accessors over a record image.
#include "platform/binary/record_image.h"

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/fixed_text.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

const char* kind_name(FieldKind kind) {
    switch (kind) {
    case FieldKind::Text:
        return "text";
    case FieldKind::Char:
        return "char";
    case FieldKind::Flag:
        return "flag";
    case FieldKind::Int8:
        return "int8";
    case FieldKind::UInt8:
        return "uint8";
    case FieldKind::Int16:
        return "int16";
    case FieldKind::UInt16:
        return "uint16";
    case FieldKind::Int32:
        return "int32";
    case FieldKind::UInt32:
        return "uint32";
    case FieldKind::Int64:
        return "int64";
    case FieldKind::Float:
        return "float";
    case FieldKind::Double:
        return "double";
    case FieldKind::Bytes:
        return "bytes";
    }
    return "?";
}

// Width an element of the kind must have; 0 for kinds of any positive width.
std::size_t fixed_width(FieldKind kind) {
    switch (kind) {
    case FieldKind::Char:
    case FieldKind::Flag:
    case FieldKind::Int8:
    case FieldKind::UInt8:
        return 1;
    case FieldKind::Int16:
    case FieldKind::UInt16:
        return 2;
    case FieldKind::Int32:
    case FieldKind::UInt32:
    case FieldKind::Float:
        return 4;
    case FieldKind::Int64:
    case FieldKind::Double:
        return 8;
    case FieldKind::Text:
    case FieldKind::Bytes:
        return 0;
    }
    return 0;
}

bool is_real(FieldKind kind) {
    return kind == FieldKind::Float || kind == FieldKind::Double;
}
bool is_raw(FieldKind kind) {
    return kind == FieldKind::Text || kind == FieldKind::Bytes;
}

// The bytes of element `index`, or an empty span when the index is outside the array or
// the element lies beyond the image.
template <typename Byte>
std::span<Byte> element(std::span<Byte> image, const BinaryField& f, std::size_t index) {
    if (index >= f.count || f.width == 0) return {};
    const std::size_t start = f.offset + index * f.width;
    if (start > image.size() || image.size() - start < f.width) return {};
    return image.subspan(start, f.width);
}

std::uint64_t get_le(const std::uint8_t* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = n; i-- > 0;)
        v = (v << 8) | p[i];
    return v;
}

void put_le(std::uint8_t* p, std::size_t n, std::uint64_t v) {
    for (std::size_t i = 0; i < n; ++i, v >>= 8)
        p[i] = static_cast<std::uint8_t>(v);
}

// Element of an integer kind as a signed value (unsigned kinds widen without sign).
std::int64_t int_value(std::span<const std::uint8_t> e, FieldKind kind) {
    const std::uint64_t raw = get_le(e.data(), e.size());
    switch (kind) {
    case FieldKind::Int8:
        return static_cast<std::int8_t>(raw);
    case FieldKind::Int16:
        return static_cast<std::int16_t>(raw);
    case FieldKind::Int32:
        return static_cast<std::int32_t>(raw);
    case FieldKind::Int64:
        return static_cast<std::int64_t>(raw);
    default:
        return static_cast<std::int64_t>(raw);
    }
}

double real_value(std::span<const std::uint8_t> e, FieldKind kind) {
    if (kind == FieldKind::Float) {
        float v;
        const std::uint32_t bits = static_cast<std::uint32_t>(get_le(e.data(), 4));
        std::memcpy(&v, &bits, 4);
        return v;
    }
    double v;
    const std::uint64_t bits = get_le(e.data(), 8);
    std::memcpy(&v, &bits, 8);
    return v;
}

void put_real(std::span<std::uint8_t> e, FieldKind kind, double value) {
    if (kind == FieldKind::Float) {
        const float v = static_cast<float>(value);
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        put_le(e.data(), 4, bits);
    } else {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        put_le(e.data(), 8, bits);
    }
}

} // namespace

BinaryLayout::BinaryLayout(std::string_view name, std::size_t record_size,
                           std::initializer_list<BinaryField> fields)
    : name_(name), record_size_(record_size), fields_(fields) {}

const BinaryField& BinaryLayout::field(std::string_view name) const {
    for (const BinaryField& f : fields_)
        if (f.name == name) return f;
    throw Error("Record layout " + std::string(name_) + " has no field " + std::string(name));
}

std::string BinaryLayout::check_contiguous() const {
    std::vector<const BinaryField*> sorted;
    for (const BinaryField& f : fields_)
        sorted.push_back(&f);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const BinaryField* a, const BinaryField* b) { return a->offset < b->offset; });
    const std::string layout = "Record layout " + std::string(name_) + ": ";
    std::size_t expected = 0;
    const BinaryField* previous = nullptr;
    for (const BinaryField* f : sorted) {
        const std::string field = "field " + std::string(f->name);
        for (const BinaryField* g : sorted)
            if (g != f && g->name == f->name) return layout + field + " is listed twice";
        const std::size_t want = fixed_width(f->kind);
        if (f->width == 0 || (want != 0 && f->width != want))
            return layout + field + " has width " + std::to_string(f->width) +
                   ", which does not suit its kind " + kind_name(f->kind);
        if (f->count == 0) return layout + field + " has no elements";
        if (f->offset > expected)
            return layout + "gap of " + std::to_string(f->offset - expected) + " bytes before " + field +
                   " at offset " + std::to_string(f->offset);
        if (f->offset < expected)
            return layout + field + " at offset " + std::to_string(f->offset) + " overlaps field " +
                   std::string(previous->name) + ", which ends at offset " + std::to_string(expected);
        expected = f->offset + f->size();
        previous = f;
    }
    if (expected != record_size_)
        return layout + "fields end at offset " + std::to_string(expected) + " but the record size is " +
               std::to_string(record_size_);
    return {};
}

std::string read_text(std::span<const std::uint8_t> image, const BinaryField& f, std::size_t index) {
    if (f.kind != FieldKind::Text && f.kind != FieldKind::Char) return {};
    return read_fixed_text(element(image, f, index));
}

void write_text(std::span<std::uint8_t> image, const BinaryField& f, std::string_view utf8,
                std::size_t index) {
    const auto e = element(image, f, index);
    if (e.empty()) return;
    if (f.kind == FieldKind::Text) {
        write_fixed_text(e, utf8);
    } else if (f.kind == FieldKind::Char) {
        const std::string bytes = utf8_to_cp1252(utf8);
        e[0] = bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]);
    }
}

std::int64_t read_int(std::span<const std::uint8_t> image, const BinaryField& f, std::size_t index) {
    const auto e = element(image, f, index);
    if (e.empty() || is_raw(f.kind)) return 0;
    if (is_real(f.kind)) return static_cast<std::int64_t>(real_value(e, f.kind));
    return int_value(e, f.kind);
}

void write_int(std::span<std::uint8_t> image, const BinaryField& f, std::int64_t value, std::size_t index) {
    const auto e = element(image, f, index);
    if (e.empty() || is_raw(f.kind)) return;
    if (is_real(f.kind))
        put_real(e, f.kind, static_cast<double>(value));
    else
        put_le(e.data(), e.size(), static_cast<std::uint64_t>(value));
}

double read_real(std::span<const std::uint8_t> image, const BinaryField& f, std::size_t index) {
    const auto e = element(image, f, index);
    if (e.empty() || is_raw(f.kind)) return 0;
    if (is_real(f.kind)) return real_value(e, f.kind);
    return static_cast<double>(int_value(e, f.kind));
}

void write_real(std::span<std::uint8_t> image, const BinaryField& f, double value, std::size_t index) {
    const auto e = element(image, f, index);
    if (e.empty() || is_raw(f.kind)) return;
    if (is_real(f.kind))
        put_real(e, f.kind, value);
    else
        put_le(e.data(), e.size(), static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

bool read_flag(std::span<const std::uint8_t> image, const BinaryField& f, std::size_t index) {
    const auto e = element(image, f, index);
    return std::any_of(e.begin(), e.end(), [](std::uint8_t b) { return b != 0; });
}

void write_flag(std::span<std::uint8_t> image, const BinaryField& f, bool value, std::size_t index) {
    write_int(image, f, value ? 1 : 0, index);
}

std::string read_bytes(std::span<const std::uint8_t> image, const BinaryField& f, std::size_t index) {
    const auto e = element(image, f, index);
    return std::string(e.begin(), e.end());
}

void write_bytes(std::span<std::uint8_t> image, const BinaryField& f, std::string_view bytes,
                 std::size_t index) {
    const auto e = element(image, f, index);
    const std::size_t n = std::min(e.size(), bytes.size());
    std::memcpy(e.data(), bytes.data(), n);
    std::fill(e.begin() + n, e.end(), std::uint8_t{0});
}

std::uint16_t get_u16le(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(get_le(p, 2));
}
std::uint32_t get_u32le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(get_le(p, 4));
}
std::uint64_t get_u64le(const std::uint8_t* p) {
    return get_le(p, 8);
}
void put_u16le(std::uint8_t* p, std::uint16_t v) {
    put_le(p, 2, v);
}
void put_u32le(std::uint8_t* p, std::uint32_t v) {
    put_le(p, 4, v);
}
void put_u64le(std::uint8_t* p, std::uint64_t v) {
    put_le(p, 8, v);
}

} // namespace platform
