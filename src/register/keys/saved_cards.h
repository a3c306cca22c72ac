// The saved-card list of AUTHORIZE: while the digest mode is on, the card of a sale put on
// hold after a card pre-authorization is kept here (one entry per held sale: its transaction
// number, card number and expiry date) until the sale is captured. The list lives in memory
// only: it is never logged or written to a file, an entry is wiped when it is deleted and the
// whole list when it is cleared or destroyed (the register's close).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class SavedCardList {
public:
    SavedCardList() = default;
    SavedCardList(const SavedCardList&) = delete;
    SavedCardList& operator=(const SavedCardList&) = delete;
    ~SavedCardList();

    // Adds the line "<posnum>,<card>,<expiry>".
    void Add(std::string_view posnum, std::string_view card, std::string_view expiry);
    // TForm1::FindSavedCard: whether the list holds a line of that transaction number.
    bool Find(std::string_view posnum) const;
    // TForm1::SavedCardLine: the card number and expiry of that transaction's line; false
    // when there is none.
    bool Card(std::string_view posnum, std::string& card, std::string& expiry) const;
    // TForm1::DeleteSavedCard: that transaction's line wiped and removed.
    void Delete(std::string_view posnum);
    // Every line wiped and removed.
    void Clear();
    std::size_t Count() const { return lines_.size(); }

private:
    std::vector<std::string> lines_;
};

// Overwrites a text's characters with zeros, in a way the compiler keeps.
void WipeText(std::string& text);

} // namespace reg
