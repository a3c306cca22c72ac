// The user card read through a keyboard-wedge reader, as the login and user maintenance take
// it. Settings from Terminal.sys: track 1 data follows "%", track 2 data ";", both end with
// "?". The number is msr_User_ID_Length characters from msr_User_ID_Start (1-based) of the
// data, the password msr_User_PWRD_Length characters from msr_User_PWRD_Start; a non-empty
// msr_User_Sentinel must equal the data's first character. Card data is never logged.
#pragma once

#include <string>

namespace shared {
class TTermTag;
}

namespace bo {

struct UserSwipe {
    bool valid = false;
    long number = 0;
    bool has_password = false; // msr_User_PWRD_Length above 0
    std::string password;
};

class UserCardReader {
public:
    void ReadSettings(const shared::TTermTag& terminal);
    // One typed character (a printable one): true when it ended a swipe (the caller consumes
    // it and takes the swipe); otherwise it is collected while a card track is set.
    bool Key(char key);
    // The swipe of the collected characters; the buffer is emptied.
    UserSwipe Take();
    void Clear() { buffer_.clear(); }
    const std::string& Buffer() const { return buffer_; }

private:
    std::string buffer_;
    int track_ = 0;
    std::string sentinel_;
    int id_start_ = 0, id_length_ = 0, password_start_ = 0, password_length_ = 0;
};

} // namespace bo
