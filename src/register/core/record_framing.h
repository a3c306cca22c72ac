// The framing that the register's redo records (the posting record POSTING.DAT, the kept
// changes PENDING.DAT and the open-sale mirror's side record) share: little-endian payload
// writing and reading, the CRC-32, and entries of kind, payload length, payload and CRC-32.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"

namespace reg::framing {

inline constexpr std::size_t kEntryHead = 5; // kind (u8) and payload length (u32)
inline constexpr std::size_t kEntryTail = 4; // CRC-32

// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320), a byte at a time by table.
inline constexpr std::array<std::uint32_t, 256> kCrc32Table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        table[n] = c;
    }
    return table;
}();

inline std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) {
    crc = ~crc;
    for (const std::uint8_t byte : bytes)
        crc = kCrc32Table[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

class Writer {
public:
    void u8(std::uint8_t v) { out.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void i64(std::int64_t v) {
        const auto bits = static_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            u8(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void f64(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i)
            u8(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void text(std::string_view s) {
        u16(static_cast<std::uint16_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    void bytes(std::span<const std::uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); }
    std::vector<std::uint8_t> out;
};

// Reads a payload; a read past its end throws (the record is damaged).
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
    std::uint8_t u8() { return take(1)[0]; }
    std::uint16_t u16() {
        const auto b = take(2);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    std::uint32_t u32() {
        const auto b = take(4);
        return platform::get_u32le(b.data());
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t i64() {
        const auto b = take(8);
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | b[static_cast<std::size_t>(i)];
        return static_cast<std::int64_t>(bits);
    }
    double f64() {
        const auto b = take(8);
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | b[static_cast<std::size_t>(i)];
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string text() {
        const auto b = take(u16());
        return {b.begin(), b.end()};
    }
    std::vector<std::uint8_t> bytes(std::size_t n) {
        const auto b = take(n);
        return {b.begin(), b.end()};
    }
    bool at_end() const { return at_ == in_.size(); }

private:
    std::span<const std::uint8_t> take(std::size_t n) {
        if (n > in_.size() - at_) throw std::runtime_error("an entry is shorter than its contents");
        const auto b = in_.subspan(at_, n);
        at_ += n;
        return b;
    }
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
};

// One entry as the records hold it: kind, payload length, payload, CRC-32 of the three.
inline std::vector<std::uint8_t> framed_entry(char kind, const std::vector<std::uint8_t>& payload) {
    Writer entry;
    entry.u8(static_cast<std::uint8_t>(kind));
    entry.u32(static_cast<std::uint32_t>(payload.size()));
    entry.bytes(payload);
    entry.u32(crc32(entry.out));
    return std::move(entry.out);
}

// Walks the entries of `bytes` from offset `at`, handing each whole one (its kind and payload)
// to `visit`, which answers a problem or nothing. A last entry cut short (its writer stopped
// while writing it) ends the walk quietly; `whole_end` is then the end of the entries before
// it. Answers the first problem: a damaged entry that is not the last, or what `visit` said.
inline std::string
walk_entries(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t& whole_end,
             const std::function<std::string(char kind, std::span<const std::uint8_t>)>& visit) {
    whole_end = at;
    while (at < bytes.size()) {
        const std::size_t left = bytes.size() - at;
        if (left < kEntryHead + kEntryTail) break;
        const std::uint32_t length = platform::get_u32le(bytes.data() + at + 1);
        if (length > left - kEntryHead - kEntryTail) break;
        const std::size_t end = at + kEntryHead + length;
        const bool last = end + kEntryTail == bytes.size();
        if (crc32(bytes.subspan(at, kEntryHead + length)) != platform::get_u32le(bytes.data() + end)) {
            if (last) break;
            return "entry at byte " + std::to_string(at) + " fails its check";
        }
        std::string problem;
        try {
            problem = visit(static_cast<char>(bytes[at]), bytes.subspan(at + kEntryHead, length));
        } catch (const std::exception& e) {
            problem = "entry at byte " + std::to_string(at) + ": " + e.what();
        }
        if (!problem.empty()) return problem;
        at = end + kEntryTail;
        whole_end = at;
    }
    return {};
}

} // namespace reg::framing
