// The new-password rule: at least 7 characters with a letter and a digit.
#include "shared/tables/password_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordRulesTest, IsValidPasswordNeedsLengthLetterAndDigit) {
    struct Case {
        const char* password;
        bool valid;
    } cases[] = {
        {"abcdefg", false}, // seven letters, no digit
        {"abc123", false},  // six characters with letters and digits
        {"abcd123", true},  // seven with both
        {"1234567", false}, // digits only
        {"A1......", true}, // any other characters count toward the length
        {"", false},
        {"passw0rd-long-enough", true},
        {"\xC3\xA9\xC3\xA9\xC3\xA9"
         "1234",
         false}, // accented letters are not letters A-Z
    };
    bo::TOrvantaPci pci;
    for (const Case& c : cases)
        EXPECT_EQ(pci.IsValidPassword(c.password), c.valid) << c.password;
}

} // namespace
