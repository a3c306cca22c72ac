// The legacy password digest, its two salts and the scrambler: known digests that stored
// users depend on, the salt codes, the 14-character and zero-byte cut-offs, and the
// scrambler's bytes and round trip.
#include "shared/security/password_digest.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/error.h"
#include "platform/time/datetime.h"

namespace {

using shared::TOrvantaEncryption;
using shared::TOrvantaMd5;

std::string bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

std::string with_salt(std::string text, unsigned char date_salt, unsigned char time_salt) {
    text += static_cast<char>(date_salt);
    text += static_cast<char>(time_salt);
    return text;
}

TEST(PasswordDigest, KnownDigests) {
    // Digests that stored user tables hold; the first is the published worked example.
    struct Case {
        const char* name;
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"abc", "abc", "D27A14143E9788C0BCF90B0F5530B4F8"},
        {"ABC is lowercased first", "ABC", "D27A14143E9788C0BCF90B0F5530B4F8"},
        {"empty text", "", "944BE545547FDDA40AF5E235781957E8"},
        {"14 characters whole", "abcdefghijklmn", "B5CCC80A3A452DBB26EC89D6B7C9195D"},
        {"only the first 14 characters count", "abcdefghijklmnop", "B5CCC80A3A452DBB26EC89D6B7C9195D"},
        {"a zero byte ends the text", std::string("abc\0def", 7), "D27A14143E9788C0BCF90B0F5530B4F8"},
        {"salted empty password", with_salt("", 157, 13), "2430DCC0C62E75186C8C6BEAD8597D6E"},
        {"salted password", with_salt("secret7", 172, 18), "71E2B5A9EAA791BAC2B5F4DAC6A44152"},
        {"salted password in capitals", with_salt("SECRET7", 172, 18), "71E2B5A9EAA791BAC2B5F4DAC6A44152"},
        {"e acute is not folded",
         with_salt("Caf\xE9"
                   "123",
                   172, 18),
         "8DFDBAB70ECEBD991520FE4ED8AA8532"},
        {"E acute is not folded",
         with_salt("CAF\xC9"
                   "123",
                   172, 18),
         "DBF08692CEC195F82C8C3A7E608CCAAC"},
    };
    const TOrvantaMd5 md5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(md5.Encrypt(c.text), c.digest);
    }
}

TEST(PasswordDigest, KeepCaseDigestsCapitalsAsTheyAre) {
    TOrvantaMd5 md5;
    EXPECT_FALSE(md5.KeepCase);
    md5.KeepCase = true;
    EXPECT_EQ(md5.Encrypt("abc"), "D27A14143E9788C0BCF90B0F5530B4F8");
    EXPECT_NE(md5.Encrypt("ABC"), "D27A14143E9788C0BCF90B0F5530B4F8");
}

TEST(PasswordDigest, DecryptIsAnError) {
    EXPECT_THROW(TOrvantaMd5().Decrypt("ABC"), platform::Error);
}

TEST(PasswordDigest, DateSaltCodes) {
    struct Case {
        const char* name;
        platform::TDateTime date;
        int code;
    };
    const Case cases[] = {
        {"day 0", 0, 0},
        {"day 255 is used as it is", 255, 255},
        {"day 256 is divided", 256, 1},
        {"exact multiple of 255", 40035, 157},
        {"the time of day is cut off", 40035.99, 157},
        {"first day of 2010", platform::encode_date(2010, 1, 1), 157},
        {"last day of 2020", platform::encode_date(2020, 12, 31), 173},
        {"day before 1899-12-30 keeps its low byte", -1, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TOrvantaMd5::DateToSaltChar(c.date), c.code);
    }
}

TEST(PasswordDigest, TimeSaltCodes) {
    struct Case {
        const char* text;
        int code;
    };
    const Case cases[] = {{"143005", 13}, {"000000", 0},  {"235959", 33},
                          {"999999", 54}, {"12ab34", 10}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TOrvantaMd5::TextToSaltChar(c.text), c.code);
    }
}

TEST(PasswordDigest, JoinSaltAppendsInListOrder) {
    EXPECT_EQ(TOrvantaMd5::JoinSalt("pw", {"a", "bc", ""}), "pwabc");
    EXPECT_EQ(TOrvantaMd5::JoinSalt("pw", {}), "pw");
}

TEST(PasswordDigest, SaltedDigestFollowsTheCallingOrder) {
    const platform::TDateTime day = 44000; // date salt 172
    EXPECT_EQ(shared::password_salt(day, "091530"), (std::vector<std::string>{bytes({172}), bytes({18})}));
    EXPECT_EQ(shared::salted_password_digest("Secret7", day + 0.4, "091530"),
              "71E2B5A9EAA791BAC2B5F4DAC6A44152");

    const TOrvantaMd5 md5;
    // A time salt of 0 ends the text before it; a date salt of 0 ends it before both.
    EXPECT_EQ(shared::salted_password_digest("abc1234", day, "000000"),
              md5.Encrypt("abc1234" + bytes({172})));
    EXPECT_EQ(shared::salted_password_digest("abc1234", day, "000000"), "45176708A0B557CF9D1341E198CF98B6");
    EXPECT_EQ(shared::salted_password_digest("abc1234", 0, "120000"), md5.Encrypt("abc1234"));
    EXPECT_EQ(shared::salted_password_digest("abc1234", 0, "120000"), "26B4DE486021BD81BBD80290BBB48BA5");

    // 12 characters and two salts are digested whole; with 13 the time salt falls off.
    EXPECT_EQ(shared::salted_password_digest("abcdefghijkl", day, "091530"),
              "4FC532B8DB82598FFAE48DB186A5077F");
    EXPECT_EQ(shared::salted_password_digest("abcdefghijklm", day, "091530"),
              "005E7CD7C3A62ED71819B272A2FB1000");
    EXPECT_EQ(shared::salted_password_digest("abcdefghijklm", day, "091530"),
              shared::salted_password_digest("abcdefghijklm", day, "000001"));
}

TEST(PasswordScrambler, KnownBytesWithTheDefaultBase) {
    const TOrvantaEncryption scrambler(shared::kDefaultScramblerBase);
    EXPECT_EQ(scrambler.Encrypt("SECRET7"), bytes({0x80, 0x73, 0x64, 0x61, 0x71, 0x61, 0x71, 0x11}));
    // '!' at position 2 equals its key 0x21: the marker stands there instead of a zero byte.
    EXPECT_EQ(scrambler.Encrypt("A!B"), bytes({0x80, 0x61, 0x80, 0x60}));
    EXPECT_EQ(scrambler.Decrypt(bytes({0x80, 0x61, 0x80, 0x60})), "A!B");
    EXPECT_EQ(scrambler.Encrypt(""), bytes({0x80}));
}

TEST(PasswordScrambler, RoundTripOverSevenBitTextForEveryBase) {
    std::string text;
    for (int c = 1; c < 0x80; ++c)
        text += static_cast<char>(c);
    for (int base = 0; base < 256; ++base) {
        SCOPED_TRACE(base);
        const TOrvantaEncryption scrambler(static_cast<std::uint8_t>(base));
        const std::string scrambled = scrambler.Encrypt(text);
        ASSERT_EQ(scrambled.size(), text.size() + 1);
        EXPECT_EQ(scrambled.find('\0'), std::string::npos);
        EXPECT_EQ(scrambler.Decrypt(scrambled), text);
    }
}

TEST(PasswordScrambler, DecryptEdges) {
    const TOrvantaEncryption scrambler(shared::kDefaultScramblerBase);
    EXPECT_EQ(scrambler.Decrypt(""), "");
    EXPECT_EQ(scrambler.Decrypt(bytes({0x80})), "");
    // Characters above 0x7F come back without their top bit.
    EXPECT_EQ(scrambler.Decrypt(scrambler.Encrypt("\xC9")), "\x49");
    // Another base does not turn the text back.
    EXPECT_NE(TOrvantaEncryption(0x40).Decrypt(scrambler.Encrypt("SECRET7")), "SECRET7");
}

TEST(PasswordScrambler, BaseOperationsAnswerAnEmptyText) {
    const shared::TOrvantaEncryptionBase base;
    EXPECT_EQ(base.Encrypt("SECRET7"), "");
    EXPECT_EQ(base.Decrypt("\x80SECRET7"), "");
}

} // namespace
