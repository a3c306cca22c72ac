// The signed-in user of the back office: one per process, held by the shell and handed to
// every form that asks who works (the menus, the dispatcher, user maintenance).
#pragma once

#include <string>

namespace bo {

struct Session {
    // The level before any sign-in: everything is governed as for the highest level.
    static constexpr int kLevelBeforeLogin = 9;

    int UserNumber = 0;                    // USER of the signed-in user
    std::string UserName;                  // NAME of the signed-in user
    int SecurityLevel = kLevelBeforeLogin; // 0 to 9
    bool LoggedIn = false;

    // A successful sign-in.
    void SignIn(int number, std::string name, int level) {
        UserNumber = number;
        UserName = std::move(name);
        SecurityLevel = level < 0 ? 0 : (level > 9 ? 9 : level);
        LoggedIn = true;
    }
};

} // namespace bo
