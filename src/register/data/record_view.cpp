// Typed access to the fields of a record-layer record buffer.
#include "register/data/record_view.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "register/data/record_layer.h"

namespace reg {

namespace {

bool is_date(const shared::LayoutField& f) {
    return (f.type == shared::kTypeChar && f.sub_type == shared::kSubDate) ||
           (f.type == shared::kTypeDateInt &&
            (f.sub_type == shared::kSubPackedDate || f.sub_type == shared::kSubDayNumber));
}

bool is_text(const shared::LayoutField& f) {
    return f.type == shared::kTypeText || f.type == shared::kTypeTextUpper ||
           f.type == shared::kTypeNumberText ||
           (f.type == shared::kTypeChar && f.sub_type != shared::kSubLogical &&
            f.sub_type != shared::kSubSmallInt && f.sub_type != shared::kSubDate);
}

bool is_number(const shared::LayoutField& f) {
    switch (f.type) {
    case shared::kTypeChar:
        return f.sub_type == shared::kSubLogical || f.sub_type == shared::kSubSmallInt;
    case shared::kTypeNumberText:
    case shared::kTypeInt:
    case shared::kTypeLong:
    case shared::kTypeFloat:
    case shared::kTypeDouble:
        return true;
    case shared::kTypeDateInt:
        return !is_date(f);
    default:
        return false;
    }
}

} // namespace

RecordView::RecordView(const BpLayer& layer, int handle, std::span<std::uint8_t> record)
    : layer_(layer), handle_(handle), record_(record) {
    const int size = layer_.bp_record_size(handle_);
    if (static_cast<int>(record_.size()) < size)
        throw platform::Error("record of " + layer_.bp_file_name(handle_) + ": the buffer holds " +
                              std::to_string(record_.size()) + " bytes, the layout needs " +
                              std::to_string(size));
}

const shared::LayoutField& RecordView::field(std::string_view name) const {
    const std::vector<shared::LayoutField>& fields = layer_.layout(handle_).fields;
    const auto where = reinterpret_cast<std::uintptr_t>(name.data());
    int& found = found_[((where >> 2) ^ (where >> 7)) % found_.size()];
    if (found >= 0 && static_cast<std::size_t>(found) < fields.size()) {
        const std::string& known = fields[static_cast<std::size_t>(found)].name;
        if (known.size() == name.size() && std::memcmp(known.data(), name.data(), name.size()) == 0)
            return fields[static_cast<std::size_t>(found)];
    }
    found = layer_.bp_field_index(handle_, name);
    return fields[static_cast<std::size_t>(found)];
}

bool RecordView::has_field(std::string_view name) const {
    return layer_.bp_find_field(handle_, name) >= 0;
}

void RecordView::wrong_kind(const shared::LayoutField& f, const char* kind) const {
    throw platform::Error("field " + f.name + " of " + layer_.bp_file_name(handle_) + " (type " +
                          std::to_string(f.type) + ", sub-type " + std::to_string(f.sub_type) +
                          ") holds no " + kind);
}

std::uint8_t* RecordView::at(const shared::LayoutField& f, int element, const char* kind) const {
    const int elements =
        f.type == shared::kTypeChar && f.sub_type == shared::kSubDate ? f.table_elements : f.count;
    if (element < 0 || element >= elements)
        throw platform::Error("field " + f.name + " of " + layer_.bp_file_name(handle_) + ": element " +
                              std::to_string(element) + " is outside 0 to " + std::to_string(elements - 1) +
                              " (reading " + kind + ")");
    const int step = f.type == shared::kTypeChar && f.sub_type == shared::kSubDate ? 4 : f.element_size;
    return record_.data() + f.offset + element * step;
}

bool RecordView::is_set(std::string_view name, int element) const {
    const shared::LayoutField& f = field(name);
    // A text field that holds a decimal integer is a number here.
    if (f.type != shared::kTypeNumberText && is_text(f)) {
        const std::string t = text(name, element);
        return t.find_first_not_of(" \t") != std::string::npos;
    }
    if (is_date(f)) return date(name, element) != 0;
    return number(name, element) != 0;
}

std::string RecordView::text(std::string_view name, int element) const {
    const shared::LayoutField& f = field(name);
    if (!is_text(f)) wrong_kind(f, "text");
    const std::uint8_t* p = at(f, element, "text");
    const char* s = reinterpret_cast<const char*>(p);
    if (f.sub_type == shared::kSubRaw && f.type != shared::kTypeChar)
        return std::string(s, static_cast<std::size_t>(f.element_size));
    return platform::cp1252_to_utf8(
        std::string_view(s, strnlen(s, static_cast<std::size_t>(f.element_size))));
}

double RecordView::number(std::string_view name, int element) const {
    const shared::LayoutField& f = field(name);
    if (!is_number(f)) wrong_kind(f, "number");
    const std::uint8_t* p = at(f, element, "a number");
    switch (f.type) {
    case shared::kTypeChar:
        return f.sub_type == shared::kSubLogical ? (*p != 0 ? 1 : 0) : static_cast<std::int8_t>(*p);
    case shared::kTypeNumberText: {
        const char* s = reinterpret_cast<const char*>(p);
        return std::atol(std::string(s, strnlen(s, static_cast<std::size_t>(f.element_size))).c_str());
    }
    case shared::kTypeFloat: {
        std::uint32_t bits = platform::get_u32le(p);
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    case shared::kTypeDouble: {
        std::uint64_t bits = platform::get_u64le(p);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    default:
        return static_cast<std::int32_t>(platform::get_u32le(p));
    }
}

PackedDate RecordView::date(std::string_view name, int element) const {
    const shared::LayoutField& f = field(name);
    if (!is_date(f)) wrong_kind(f, "date");
    const std::uint8_t* p = at(f, element, "a date");
    if (f.type == shared::kTypeChar) {
        if (p[0] == 0 && p[1] == 0 && p[3] == 0) return 0;
        return pack_date(p[1], p[0], p[3]);
    }
    const auto v = static_cast<std::int32_t>(platform::get_u32le(p));
    return f.sub_type == shared::kSubDayNumber ? daynum_to_packed(v) : static_cast<PackedDate>(v & 0xFFFF);
}

void RecordView::set_text(std::string_view name, std::string_view utf8, int element) {
    const shared::LayoutField& f = field(name);
    if (!is_text(f)) wrong_kind(f, "text");
    std::uint8_t* p = at(f, element, "text");
    const std::string bytes = platform::utf8_to_cp1252(utf8);
    const auto size = static_cast<std::size_t>(f.element_size);
    std::memset(p, 0, size);
    const bool whole = f.sub_type == shared::kSubRaw && f.type != shared::kTypeChar;
    const std::size_t keep = whole || f.type == shared::kTypeChar ? size : size - 1;
    std::memcpy(p, bytes.data(), std::min(bytes.size(), keep));
}

void RecordView::set_number(std::string_view name, double value, int element) {
    const shared::LayoutField& f = field(name);
    if (!is_number(f)) wrong_kind(f, "number");
    std::uint8_t* p = at(f, element, "a number");
    switch (f.type) {
    case shared::kTypeChar:
        *p = f.sub_type == shared::kSubLogical ? (value != 0 ? 1 : 0)
                                               : static_cast<std::uint8_t>(static_cast<std::int8_t>(value));
        break;
    case shared::kTypeNumberText: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
        std::memset(p, 0, static_cast<std::size_t>(f.element_size));
        std::memcpy(p, buf, std::min(std::strlen(buf), static_cast<std::size_t>(f.element_size)));
        break;
    }
    case shared::kTypeFloat: {
        const float v = static_cast<float>(value);
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        platform::put_u32le(p, bits);
        break;
    }
    case shared::kTypeDouble: {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        platform::put_u64le(p, bits);
        break;
    }
    default:
        platform::put_u32le(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
        break;
    }
}

void RecordView::set_date(std::string_view name, PackedDate value, int element) {
    const shared::LayoutField& f = field(name);
    if (!is_date(f)) wrong_kind(f, "date");
    std::uint8_t* p = at(f, element, "a date");
    if (f.type == shared::kTypeChar) {
        p[0] = static_cast<std::uint8_t>(value == 0 ? 0 : packed_month(value));
        p[1] = static_cast<std::uint8_t>(value == 0 ? 0 : packed_year2(value));
        p[2] = 0;
        p[3] = static_cast<std::uint8_t>(value == 0 ? 0 : packed_day(value));
        return;
    }
    const std::int32_t v = f.sub_type == shared::kSubDayNumber ? packed_to_daynum(value) : value;
    platform::put_u32le(p, static_cast<std::uint32_t>(v));
}

} // namespace reg
