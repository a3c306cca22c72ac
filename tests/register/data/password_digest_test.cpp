// Tests that the register's sign-in digest is the shared digest of the back office.
#include "register/data/password_digest.h"

#include <gtest/gtest.h>

#include "platform/time/datetime.h"

namespace {

TEST(RegisterPasswordDigest, KnownVectorsComeFromTheSharedDigest) {
    struct Case {
        const char* what;
        std::string typed;
        platform::TDateTime created;
        const char* time;
        const char* digest;
    };
    // Salts of 0 end the digested text, so these are the plain digests of the text.
    const Case cases[] = {
        {"abc", "abc", 0, "000000", "D27A14143E9788C0BCF90B0F5530B4F8"},
        {"capitals fold", "ABC", 0, "000000", "D27A14143E9788C0BCF90B0F5530B4F8"},
        {"14 characters", "abcdefghijklmnop", 0, "000000", "B5CCC80A3A452DBB26EC89D6B7C9195D"},
        {"date salt only", "abc1234", 44000, "000000", "45176708A0B557CF9D1341E198CF98B6"},
        {"both salts", "Secret7", 44000.4, "091530", "71E2B5A9EAA791BAC2B5F4DAC6A44152"},
        {"time salt falls off", "abcdefghijklm", 44000, "091530", "005E7CD7C3A62ED71819B272A2FB1000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reg::sign_in_digest(c.typed, c.created, c.time), c.digest) << c.what;
        EXPECT_EQ(reg::sign_in_digest(c.typed, c.created, c.time),
                  shared::salted_password_digest(c.typed, c.created, c.time))
            << c.what;
    }
}

TEST(RegisterPasswordDigest, AccentedCapitalIsNotFoldedAndMatchesTheBackOffice) {
    // "É" is one cp1252 byte (0xC9) in the stored form.
    const std::string digest = reg::sign_in_digest("\xC3\x89t\xC3\xA9", 44000, "091530");
    EXPECT_EQ(digest, shared::salted_password_digest("\xC9t\xE9", 44000, "091530"));
    EXPECT_NE(digest, reg::sign_in_digest("\xC3\xA9t\xC3\xA9", 44000, "091530"));
}

TEST(RegisterPasswordDigest, DateOnAnExactMultipleOf255GivesTheExactQuotient) {
    EXPECT_EQ(reg::TOrvantaMd5::DateToSaltChar(40035), 157);
    reg::TOrvantaMd5 md5;
    EXPECT_EQ(reg::sign_in_digest("pw", 40035, "000000"), md5.Encrypt(std::string("pw") + char(157)));
}

TEST(RegisterPasswordDigest, SignInAcceptsCapitalsAgainstAStoredDigest) {
    shared::StoredPassword user;
    user.created_date = 44000;
    user.created_time = "091530";
    user.password = reg::sign_in_digest("secret7", user.created_date, user.created_time);
    const shared::PasswordCheckRules rules(shared::kDefaultScramblerBase,
                                           shared::PasswordHashLimits::minimum());
    const shared::PasswordCheck check = reg::check_sign_in(user, "SECRET7", rules);
    EXPECT_EQ(check.match, shared::PasswordMatch::Current);
    EXPECT_TRUE(check.store_modern());
    EXPECT_EQ(reg::check_sign_in(user, "secret8", rules).match, shared::PasswordMatch::None);
}

} // namespace
