// Numbers for the texts of a pass over many rows (codes, store and code keys).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orderdesk {

// Numbers for the texts of a pass: each new text gets the next number. The texts are kept
// back to back in one buffer and found by open addressing, for passes over millions of rows.
class TextNumbers {
public:
    // The text's number, and whether it is new.
    std::pair<std::uint32_t, bool> number_of(std::string_view text) {
        if ((count() + 1) * 2 > slots_.size()) grow();
        const std::size_t hash = std::hash<std::string_view>{}(text);
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        for (; slots_[i] != kEmpty; i = (i + 1) & mask) {
            const std::uint32_t n = slots_[i];
            if (hashes_[n] == hash && this->text(n) == text) return {n, false};
        }
        const auto n = static_cast<std::uint32_t>(count());
        slots_[i] = n;
        hashes_.push_back(hash);
        bytes_.append(text);
        ends_.push_back(bytes_.size());
        return {n, true};
    }
    // The text's number when it has one.
    std::optional<std::uint32_t> find(std::string_view text) const {
        if (slots_.empty()) return std::nullopt;
        const std::size_t hash = std::hash<std::string_view>{}(text);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask; slots_[i] != kEmpty; i = (i + 1) & mask) {
            const std::uint32_t n = slots_[i];
            if (hashes_[n] == hash && this->text(n) == text) return n;
        }
        return std::nullopt;
    }
    std::size_t count() const { return hashes_.size(); }
    void clear() {
        slots_.clear();
        hashes_.clear();
        ends_.clear();
        bytes_.clear();
    }
    std::string_view text(std::uint32_t n) const {
        const std::size_t begin = n == 0 ? 0 : ends_[n - 1];
        return std::string_view(bytes_).substr(begin, ends_[n] - begin);
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    void grow() {
        slots_.assign(std::max<std::size_t>(1024, slots_.size() * 2), kEmpty);
        const std::size_t mask = slots_.size() - 1;
        for (std::uint32_t n = 0; n < count(); ++n) {
            std::size_t i = hashes_[n] & mask;
            while (slots_[i] != kEmpty)
                i = (i + 1) & mask;
            slots_[i] = n;
        }
    }
    std::vector<std::uint32_t> slots_;
    std::vector<std::size_t> hashes_;
    std::vector<std::size_t> ends_;
    std::string bytes_;
};

// Sums by text, for the one-pass sums of a run.
class TextSums {
public:
    // The text's sum, a new one starting at 0.
    double& operator[](std::string_view text) {
        const auto [n, added] = texts_.number_of(text);
        if (added) sums_.push_back(0);
        return sums_[n];
    }
    // The text's sum; null when it has none.
    const double* find(std::string_view text) const {
        const auto n = texts_.find(text);
        return n ? &sums_[*n] : nullptr;
    }
    bool empty() const { return sums_.empty(); }
    void clear() {
        texts_.clear();
        sums_.clear();
    }

private:
    TextNumbers texts_;
    std::vector<double> sums_;
};

} // namespace orderdesk
