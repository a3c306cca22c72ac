#include "register/core/card_masks.h"

#include <cstddef>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/strings.h"

namespace reg {

namespace {

std::string card_middle_mask(std::string_view card) {
    std::string out(card);
    if (out.empty()) return out;
    for (std::size_t i = 6; i < 11 && i < out.size(); ++i)
        out[i] = '*';
    out.back() = '*';
    return out;
}

std::string card_keep_ends_mask(std::string_view card, std::size_t limit) {
    if (card.size() <= limit) return std::string(card);
    const std::size_t n = card.size();
    std::string out(n, '*');
    if (n >= 15) {
        out.replace(0, 6, card.substr(0, 6));
        out.replace(n - 4, 4, card.substr(n - 4));
    } else {
        const std::size_t keep = n / 2;
        out.replace(n - keep, keep, card.substr(n - keep));
    }
    return out;
}

bool has_card_label(std::string_view line) {
    return line.find("Card Number :") != std::string_view::npos ||
           line.find("Numero Carte :") != std::string_view::npos;
}

} // namespace

std::string MaskGivexCard(std::string_view card) {
    return card_middle_mask(card);
}
std::string MaskEigenCard(std::string_view card) {
    return card_middle_mask(card);
}
std::string MaskMercuryCard(std::string_view card) {
    return card_keep_ends_mask(card, 1);
}
std::string MaskHouseCard(std::string_view card) {
    return card_keep_ends_mask(card, 4);
}
std::string MaskItcCard(std::string_view card) {
    return card_keep_ends_mask(card, 4);
}

std::string MaskReceiptCardLine(std::string_view line) {
    std::string out(line);
    const std::size_t digit = out.find_first_of("0123456789");
    if (digit == std::string::npos) return out;
    // 0-based: the first digit at `digit`; the first masked character is 4 further on, the
    // last masked one is the fourth from the end.
    const std::size_t first = digit + 4;
    if (out.size() < 4) return out;
    const std::size_t last_end = out.size() - 4; // one past the last masked character
    for (std::size_t i = first; i < last_end; ++i)
        out[i] = '*';
    return out;
}

void MaskCardReceiptCopy(std::string_view path) {
    if (!platform::fs::file_exists(path)) return;
    std::vector<std::string> lines = platform::split_text_lines(platform::fs::read_file(path));
    bool changed = false;
    for (std::string& line : lines) {
        if (!has_card_label(line)) continue;
        std::string masked = MaskReceiptCardLine(line);
        if (masked != line) {
            line = std::move(masked);
            changed = true;
        }
    }
    if (changed) platform::fs::write_file(path, platform::join_text_lines(lines));
}

} // namespace reg
