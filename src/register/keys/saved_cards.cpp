// AUTHORIZE's saved-card list, kept in memory only.
#include "register/keys/saved_cards.h"

#include <algorithm>

namespace reg {

namespace {

// The transaction number of a line: the text before its first ",".
std::string_view saved_card_posnum(std::string_view line) {
    // With no comma in the line, find gives npos and substr returns the whole line, so such a line
    // is matched as a bare number.
    return line.substr(0, line.find(','));
}

} // namespace

// The loop runs before clear because clear sets the size to zero, after which there would be
// nothing left to count. An empty text passes through unchanged.
void WipeText(std::string& text) {
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = 0;
    text.clear();
}

SavedCardList::~SavedCardList() {
    Clear();
}

void SavedCardList::Add(std::string_view posnum, std::string_view card, std::string_view expiry) {
    std::string line;
    // The 2 is for the two commas, so the line is built in one allocation and no partly built copy
    // is left behind by a regrowth.
    line.reserve(posnum.size() + card.size() + expiry.size() + 2);
    line.append(posnum).append(",").append(card).append(",").append(expiry);
    lines_.push_back(std::move(line));
}

bool SavedCardList::Find(std::string_view posnum) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& line) { return saved_card_posnum(line) == posnum; });
}

bool SavedCardList::Card(std::string_view posnum, std::string& card, std::string& expiry) const {
    for (const std::string& line : lines_) {
        if (saved_card_posnum(line) != posnum) continue;
        const std::size_t first = line.find(',');
        const std::size_t second = line.find(',', first + 1);
        // For "17,5500,1226", first is 2 and second is 7, so the card is the 4 characters from
        // position 3, "5500", and the expiry is "1226". Without a second comma the rest of the
        // line is the card and the expiry is empty.
        card = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        expiry = second == std::string::npos ? std::string() : line.substr(second + 1);
        return true;
    }
    return false;
}

void SavedCardList::Delete(std::string_view posnum) {
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (saved_card_posnum(*it) != posnum) continue;
        // Wiped before the erase, which itself zeroes nothing. The erase invalidates the iterator,
        // so the function returns at once, and a second line with the same number would stay.
        WipeText(*it);
        lines_.erase(it);
        return;
    }
}

void SavedCardList::Clear() {
    for (std::string& line : lines_)
        WipeText(line);
    lines_.clear();
}

} // namespace reg
