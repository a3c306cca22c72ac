// The user card reader (see user_card.h).
#include "backoffice/shell/user_card.h"

#include "shared/settings/sys_file.h"
#include "shared/settings/termtag.h"

namespace bo {

// Collects keyboard-wedge characters until a swipe ends, then cuts the user number and password
// out of them. ReadSettings must come first, as a track of 0 makes Key collect nothing; Key
// returns true at the closing "?", and Take then parses and empties the buffer.
void UserCardReader::ReadSettings(const shared::TTermTag& terminal) {
    track_ = terminal.readmsr_User_Track();
    sentinel_ = terminal.readmsr_User_Sentinel();
    id_start_ = terminal.readmsr_User_ID_Start();
    id_length_ = terminal.readmsr_User_ID_Length();
    password_start_ = terminal.readmsr_User_PWRD_Start();
    password_length_ = terminal.readmsr_User_PWRD_Length();
    buffer_.clear();
}

bool UserCardReader::Key(char key) {
    if (track_ <= 0) return false;
    // Without a start mark in the buffer, "?" ends nothing and is not collected.
    if (key == '?' && !buffer_.empty())
        return buffer_.find('%') != std::string::npos || buffer_.find(';') != std::string::npos;
    buffer_ += key;
    return false;
}

UserSwipe UserCardReader::Take() {
    std::string data;
    bool valid = false;
    if (const auto at = buffer_.find('%'); at != std::string::npos) {
        data = buffer_.substr(at + 1);
        valid = track_ == 1;
    } else if (const auto semi = buffer_.find(';'); semi != std::string::npos) {
        data = buffer_.substr(semi + 1);
        valid = track_ == 2;
    }
    valid = valid && id_length_ > 0 && (sentinel_.empty() || (!data.empty() && data[0] == sentinel_[0]));
    buffer_.clear();
    UserSwipe swipe;
    if (!valid) return swipe;
    const auto part = [&](int start, int length) {
        // Turns the 1-based start into an offset: start 3, length 4 on "AB1234" gives offset 2 and
        // "1234". A start of 0 counts as 1; one past the data gives an empty part.
        const std::size_t from = start > 0 ? static_cast<std::size_t>(start - 1) : 0;
        return from < data.size() ? data.substr(from, static_cast<std::size_t>(length)) : std::string();
    };
    swipe.valid = true;
    long number = 0;
    swipe.number = shared::ini_text_to_integer(part(id_start_, id_length_), number) ? number : 0;
    swipe.has_password = password_length_ > 0;
    if (swipe.has_password) swipe.password = part(password_start_, password_length_);
    return swipe;
}

} // namespace bo
