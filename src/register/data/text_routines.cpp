// The register's small text routines and TStringObj.
#include "register/data/text_routines.h"

namespace reg {

std::string& trim_blanks(std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return text;
    }
    const std::size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
    return text;
}

int cut_ends(std::string& text, int front, int back) {
    const long keep = static_cast<long>(text.size()) - std::max(front, 0) - std::max(back, 0);
    if (keep <= 0) {
        text.clear();
        return 0;
    }
    text = text.substr(static_cast<std::size_t>(std::max(front, 0)), static_cast<std::size_t>(keep));
    return static_cast<int>(text.size());
}

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.emplace_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

void prepare_file_handles() {}

void TStringObj::SetText(std::string_view text) {
    text_ = text;
    Split(text_, kItemLimit);
}

void TStringObj::Parse() {
    Split(text_, kItemLimit);
}

std::string TStringObj::Item(int n) const {
    if (n < 0 || n >= static_cast<int>(items_.size())) return {};
    return items_[static_cast<std::size_t>(n)];
}

void TStringObj::Split(std::string_view text, int limit) {
    items_.clear();
    if (text.empty()) return;
    if (separator_ == 0) separator_ = text.find('\xBA') != std::string_view::npos ? '\xBA' : ',';
    std::size_t at = 0;
    while (static_cast<int>(items_.size()) < limit) {
        const std::size_t cut = text.find(separator_, at);
        if (cut == std::string_view::npos) {
            items_.emplace_back(text.substr(at));
            break;
        }
        items_.emplace_back(text.substr(at, cut - at));
        at = cut + 1;
    }
}

} // namespace reg
