// The modern stored form (format, known answers, case folding, limits) and the one password
// check over the modern, digest, scrambled and empty forms, with the password history.
// Modern forms are made with the lowest Argon2id limits so the tests stay fast.
#include "shared/security/password_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "shared/security/password_digest.h"

namespace {

using shared::PasswordForm;
using shared::PasswordHashLimits;
using shared::PasswordMatch;

const PasswordHashLimits kFast = PasswordHashLimits::minimum();
constexpr platform::TDateTime kCreated = 44000.5; // date salt 172
constexpr const char* kCreatedTime = "091530";    // time salt 18

// Stored values as the table gives them: UTF-8 text of the field's cp1252 bytes.
std::string scrambled(std::string_view upper_password, std::uint8_t base = shared::kDefaultScramblerBase) {
    return platform::cp1252_to_utf8(
        shared::TOrvantaEncryption(base).Encrypt(platform::utf8_to_cp1252(upper_password)));
}
std::string digest(std::string_view password) {
    return shared::salted_password_digest(platform::utf8_to_cp1252(password), kCreated, kCreatedTime);
}
std::string modern(std::string_view password) {
    return shared::make_modern_password(password, kFast);
}

shared::StoredPassword user(std::string password, std::array<std::string, 4> history = {}) {
    return {std::move(password), std::move(history), kCreated, kCreatedTime};
}

shared::PasswordCheckRules rules(shared::EmptyPassword empty = shared::EmptyPassword::Refuses) {
    return {shared::kDefaultScramblerBase, kFast, empty};
}

bool is_base64(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
}

TEST(ModernPassword, FormatFitsTheField) {
    const std::string a = modern("Secret7");
    ASSERT_EQ(a.size(), shared::kPasswordFieldWidth);
    EXPECT_EQ(a.substr(0, 2), "$A");
    for (char c : a.substr(2))
        EXPECT_TRUE(is_base64(c)) << "character '" << c << "' of " << a;
    // 16 hash bytes in 22 characters: the last one carries 2 bits, the rest are zero.
    EXPECT_NE(std::string("AQgw").find(a.back()), std::string::npos) << a;
    EXPECT_EQ(shared::password_form(a), PasswordForm::Modern);
    EXPECT_FALSE(shared::is_legacy_password(a));
    // A fresh random salt each time.
    EXPECT_NE(modern("Secret7").substr(2, 8), a.substr(2, 8));
}

TEST(ModernPassword, KnownAnswers) {
    // Salt bytes in characters 2..9, the Argon2id hash of the lowercased text (salt padded
    // with ten zero bytes) in 10..31: stored users depend on this exact layout.
    const std::array<std::uint8_t, 6> salt1 = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(shared::make_modern_password("Secret7", salt1, kFast), "$AAQIDBAUGmaB5N+US7x3xoIDRyhOD/g");
    EXPECT_EQ(shared::make_modern_password("SECRET7", salt1, kFast), "$AAQIDBAUGmaB5N+US7x3xoIDRyhOD/g");
    const std::array<std::uint8_t, 6> salt2 = {0xFB, 0xFF, 0xBF, 0x00, 0x10, 0x83};
    EXPECT_EQ(shared::make_modern_password("Secret7", salt2, PasswordHashLimits::interactive()),
              "$A+/+/ABCDyJoaikB60XvIOQDyTq9y/Q");
}

TEST(ModernPassword, LimitsOutOfRangeAreReported) {
    PasswordHashLimits too_small = kFast;
    too_small.mem = 1024;
    EXPECT_THROW(shared::make_modern_password("Secret7", too_small), platform::Error);
}

TEST(PasswordForms, RecognisedByShape) {
    const std::string hex = digest("secret7");
    struct Case {
        const char* name;
        std::string stored;
        PasswordForm form;
        bool legacy;
    };
    const Case cases[] = {
        {"nothing", "", PasswordForm::Empty, false},
        {"blanks only", "        ", PasswordForm::Empty, false},
        {"scrambled marker only", scrambled(""), PasswordForm::Empty, false},
        {"zeroed raw field", std::string(12, '\0'), PasswordForm::Empty, false},
        {"scrambled", scrambled("SECRET7"), PasswordForm::Scrambled, true},
        {"scrambled laid in a raw field",
         std::string(1, '\0') + scrambled("SECRET7").substr(3) + std::string(3, '\0'),
         PasswordForm::Scrambled, true},
        {"digest", hex, PasswordForm::Digest, true},
        {"digest with field blanks", hex + "   ", PasswordForm::Digest, true},
        {"digest in small letters", "d27a14143e9788c0bcf90b0f5530b4f8", PasswordForm::Unknown, false},
        {"digest cut short", hex.substr(0, 31), PasswordForm::Unknown, false},
        {"modern", "$AAQIDBAUGmaB5N+US7x3xoIDRyhOD/g", PasswordForm::Modern, false},
        {"modern with a foreign character", "$AAQIDBAUGmaB5N+US7x3xoIDRyhOD-g", PasswordForm::Unknown, false},
        {"modern cut short", "$AAQIDBAUGmaB5N+US7x3xoIDRyhOD/", PasswordForm::Unknown, false},
        {"plain text", "secret7", PasswordForm::Unknown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shared::password_form(c.stored), c.form);
        EXPECT_EQ(shared::is_legacy_password(c.stored), c.legacy);
    }
}

TEST(PasswordCheck, EachFormAcceptsItsPasswordAndRejectsOthers) {
    struct Case {
        const char* name;
        std::string stored;
        const char* typed;
        PasswordMatch match;
        PasswordForm form;
    };
    const std::string modern_value = modern("Secret7");
    const std::string digest_value = digest("secret7");
    const std::string scrambled_value = scrambled("SECRET7");
    const Case cases[] = {
        {"modern, as typed", modern_value, "Secret7", PasswordMatch::Current, PasswordForm::Modern},
        {"modern, other case", modern_value, "sECRET7", PasswordMatch::Current, PasswordForm::Modern},
        {"modern, wrong", modern_value, "Secret8", PasswordMatch::None, PasswordForm::Modern},
        {"modern, prefix", modern_value, "Secret", PasswordMatch::None, PasswordForm::Modern},
        {"modern, empty", modern_value, "", PasswordMatch::None, PasswordForm::Modern},
        {"digest, small letters", digest_value, "secret7", PasswordMatch::Current, PasswordForm::Digest},
        {"digest, capitals", digest_value, "SECRET7", PasswordMatch::Current, PasswordForm::Digest},
        {"digest, wrong", digest_value, "secret8", PasswordMatch::None, PasswordForm::Digest},
        {"digest of another user's salt",
         shared::salted_password_digest("secret7", kCreated + 1000, kCreatedTime), "secret7",
         PasswordMatch::None, PasswordForm::Digest},
        {"scrambled, capitals", scrambled_value, "SECRET7", PasswordMatch::Current, PasswordForm::Scrambled},
        {"scrambled, small letters", scrambled_value, "secret7", PasswordMatch::Current,
         PasswordForm::Scrambled},
        {"scrambled, wrong", scrambled_value, "secret8", PasswordMatch::None, PasswordForm::Scrambled},
        {"scrambled, prefix", scrambled_value, "secret", PasswordMatch::None, PasswordForm::Scrambled},
        {"scrambled, longer", scrambled_value, "secret77", PasswordMatch::None, PasswordForm::Scrambled},
        {"scrambled with another base", scrambled("SECRET7", 0x40), "SECRET7", PasswordMatch::None,
         PasswordForm::Scrambled},
        {"scrambled laid in a raw field",
         std::string(1, '\0') + scrambled_value.substr(3) + std::string(4, '\0'), "secret7",
         PasswordMatch::Current, PasswordForm::Scrambled},
        {"scrambled accented, as set",
         scrambled("CAF\xC3\xA9"
                   "12"),
         "caf\xC3\xA9"
         "12",
         PasswordMatch::Current, PasswordForm::Scrambled},
        {"unknown form never matches", "secret7", "secret7", PasswordMatch::None, PasswordForm::Unknown},
        {"empty refuses any text", "", "secret7", PasswordMatch::None, PasswordForm::Empty},
        {"empty refuses no text", "", "", PasswordMatch::None, PasswordForm::Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const shared::PasswordCheck result = shared::check_password(user(c.stored), c.typed, rules());
        EXPECT_EQ(result.match, c.match);
        EXPECT_EQ(result.code(), static_cast<int>(c.match));
        EXPECT_EQ(result.form, c.form);
    }
}

TEST(PasswordCheck, ModernFormsCompareWithTheLimitsTheyWereMadeWith) {
    PasswordHashLimits other = kFast;
    other.ops += 1;
    const shared::StoredPassword stored = user(modern("Secret7"));
    EXPECT_EQ(shared::check_password(stored, "Secret7", {shared::kDefaultScramblerBase, other}).code(), 0);
    EXPECT_EQ(shared::check_password(stored, "Secret7", rules()).code(), 1);
}

TEST(PasswordCheck, EmptyPasswordCanAcceptAnyText) {
    const auto any = rules(shared::EmptyPassword::AcceptsAny);
    for (const std::string& stored : {std::string(), scrambled(""), std::string(12, '\0')}) {
        EXPECT_EQ(shared::check_password(user(stored), "whatever1", any).code(), 1);
        EXPECT_EQ(shared::check_password(user(stored), "", any).code(), 1);
        EXPECT_FALSE(shared::check_password(user(stored), "", any).store_modern());
    }
}

TEST(PasswordCheck, LegacyFormsAskToBeStoredAgain) {
    struct Case {
        const char* name;
        std::string stored;
        bool store_modern;
    };
    const Case cases[] = {
        {"digest", digest("secret7"), true},
        {"scrambled", scrambled("SECRET7"), true},
        {"modern", modern("secret7"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shared::check_password(user(c.stored), "secret7", rules()).store_modern(), c.store_modern);
        EXPECT_FALSE(shared::check_password(user(c.stored), "wrong99", rules()).store_modern());
    }
    // A legacy value matched in the history is not the current password: nothing to store.
    const shared::StoredPassword moved = user(modern("Newpass1"), {digest("secret7")});
    const shared::PasswordCheck old = shared::check_password(moved, "secret7", rules());
    EXPECT_EQ(old.match, PasswordMatch::Previous);
    EXPECT_FALSE(old.store_modern());
}

TEST(PasswordCheck, HistoryInEveryForm) {
    const shared::StoredPassword stored =
        user(modern("Current1"), {digest("previous1"), scrambled("PREVIOUS2"), "", modern("Previous4")});
    struct Case {
        const char* typed;
        PasswordMatch match;
    };
    const Case cases[] = {
        {"Current1", PasswordMatch::Current},
        {"PREVIOUS1", PasswordMatch::Previous},
        {"previous2", PasswordMatch::Previous},
        {"previous4", PasswordMatch::Previous},
        {"", PasswordMatch::None},
        {"Previous3", PasswordMatch::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // An empty history value never matches, even where an empty password would.
        EXPECT_EQ(shared::check_password(stored, c.typed, rules(shared::EmptyPassword::AcceptsAny)).match,
                  c.match);
    }
}

TEST(PasswordCheck, CurrentWinsOverTheSameValueInTheHistory) {
    const std::string value = digest("secret7");
    const shared::StoredPassword stored = user(value, {value, value, "", ""});
    EXPECT_EQ(shared::check_password(stored, "secret7", rules()).code(), 1);
}

TEST(PasswordCheck, LegacyUserMovesToTheModernForm) {
    // What a caller does after accepting a legacy form: store the typed password again in
    // the modern form, the old value moving into the history.
    shared::StoredPassword stored = user(scrambled("SECRET7"));
    const shared::PasswordCheck first = shared::check_password(stored, "Secret7", rules());
    ASSERT_TRUE(first.store_modern());
    stored.history = {stored.password, "", "", ""};
    stored.password = shared::make_modern_password("Secret7", kFast);

    const shared::PasswordCheck again = shared::check_password(stored, "secret7", rules());
    EXPECT_EQ(again.code(), 1);
    EXPECT_EQ(again.form, PasswordForm::Modern);
    EXPECT_FALSE(again.store_modern());
    EXPECT_EQ(shared::check_password(stored, "Other123", rules()).code(), 0);
}

} // namespace
