// Card field protection: the key file, round trips, what the stored form shows, plain values
// of older records, the masked form without the key, refusals, and the buffer's card fields.
#include "shared/sale/card_field_cipher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/time/datetime.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

using shared::CardField;
using shared::CardFieldCipher;
using testsupport::read_whole_file;

std::array<std::uint8_t, 32> fixed_key(std::uint8_t seed) {
    std::array<std::uint8_t, 32> key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(seed + 17 * i);
    return key;
}

bool all_digits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---------------------------------------------------------------------------------------------
// Key file

class CardKeyFile : public testsupport::DataDirTest {
protected:
    void SetUp() override { testsupport::make_dirs(prog()); }
    std::string prog() const { return dir.file("prog"); }
};

TEST_F(CardKeyFile, IsCreatedOncePrivateAndRandom) {
    ASSERT_TRUE(shared::ensure_card_key(prog()));
    const std::string key = read_whole_file(dir.file("prog/CARDS.KEY"));
    EXPECT_EQ(key.size(), 32u);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("prog/CARDS.KEY").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(shared::ensure_card_key(prog()));
    EXPECT_EQ(read_whole_file(dir.file("prog/CARDS.KEY")), key);

    testsupport::make_dirs(dir.file("other"));
    ASSERT_TRUE(shared::ensure_card_key(dir.file("other")));
    EXPECT_NE(read_whole_file(dir.file("other/CARDS.KEY")), key);
}

TEST_F(CardKeyFile, InAMissingFolderFailsNamingTheFile) {
    try {
        shared::ensure_card_key(dir.file("missing"));
        FAIL() << "should throw";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("CARDS.KEY"), std::string::npos) << e.what();
    }
}

TEST_F(CardKeyFile, AnotherProgramWithTheSameFileReadsWhatOneStored) {
    ASSERT_TRUE(shared::ensure_card_key(prog()));
    const CardFieldCipher writer = CardFieldCipher::from_program_directory(prog());
    ASSERT_TRUE(writer.has_key());
    const std::string stored = writer.protect(CardField::Number, "4929804463621234");
    const CardFieldCipher reader = CardFieldCipher::from_program_directory(prog());
    EXPECT_EQ(reader.reveal(CardField::Number, stored), "4929804463621234");

    // A file that is not a key gives a cipher without one.
    testsupport::write_text_file(dir.file("bad/CARDS.KEY"), "short");
    EXPECT_FALSE(CardFieldCipher::from_program_directory(dir.file("bad")).has_key());
    EXPECT_FALSE(CardFieldCipher::from_program_directory(dir.file("missing")).has_key());
}

// ---------------------------------------------------------------------------------------------
// Round trips and the stored form

struct RoundTripCase {
    const char* label;
    CardField field;
    const char* plain;
    const char* masked; // what a reader without the key sees
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.label;
}

const RoundTripCase kRoundTrips[] = {
    {"number_16_digits", CardField::Number, "4929804463621234", "************1234"},
    {"number_19_digits", CardField::Number, "6011000990139424123", "***************4123"},
    {"number_12_digits_keeps_its_tail", CardField::Number, "501234567890", "********7890"},
    {"number_11_digits_hidden_whole", CardField::Number, "12345678901", "***********"},
    {"number_1_digit", CardField::Number, "7", "*"},
    {"number_2_digits", CardField::Number, "70", "**"},
    {"number_all_zeros", CardField::Number, "0000000000000000", "************0000"},
    {"expiry_mmyy", CardField::Expiry, "1227", "****"},
    {"expiry_with_slash", CardField::Expiry, "12/27", "**/**"},
    {"expiry_one_digit", CardField::Expiry, "9", "*"},
};

class CardRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CardRoundTrip, StoredFormFitsHidesTheDigitsAndReadsBack) {
    const RoundTripCase& c = GetParam();
    const CardFieldCipher cipher(fixed_key(1));
    const std::string plain = c.plain;
    const std::string stored = cipher.protect(c.field, plain);
    const std::size_t width = c.field == CardField::Number ? 21 : 7;

    EXPECT_LE(stored.size() + 1, width) << stored;
    EXPECT_EQ(stored.front(), '~');
    EXPECT_TRUE(CardFieldCipher::is_enciphered(stored));
    EXPECT_EQ(stored.size(), plain.size() + 1);
    // Readable characters stay in place, hidden ones are digits again.
    const std::string masked = c.masked;
    for (std::size_t i = 0; i < masked.size(); ++i) {
        if (masked[i] == '*')
            EXPECT_TRUE(stored[i + 1] >= '0' && stored[i + 1] <= '9') << stored;
        else
            EXPECT_EQ(stored[i + 1], masked[i]) << stored;
    }
    // No run of hidden digits of the value shows in the stored form.
    const std::size_t hidden = static_cast<std::size_t>(std::count(masked.begin(), masked.end(), '*'));
    if (hidden >= 6 && c.field == CardField::Number) {
        EXPECT_EQ(stored.find(plain.substr(0, 6)), std::string::npos) << stored;
    }

    EXPECT_EQ(cipher.reveal(c.field, stored), plain);
    EXPECT_EQ(cipher.protect(c.field, plain), stored); // equal values, equal stored forms
    EXPECT_EQ(CardFieldCipher().reveal(c.field, stored), masked);
    EXPECT_EQ(CardFieldCipher::masked(c.field, stored), masked);
    // Another key reads other digits.
    if (hidden >= 4) {
        EXPECT_NE(CardFieldCipher(fixed_key(2)).reveal(c.field, stored), plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CardRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CardCipher, HiddenDigitsAreMixedNotSubstitutedOneByOne) {
    // Over many numbers: a hidden digit keeps its value about one time in ten (as chance
    // would have it), and changing one hidden digit changes most of the stored ones, so a
    // known number and its stored form tell nothing about the digits of another number.
    const CardFieldCipher cipher(fixed_key(3));
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> digit(0, 9);
    int kept = 0, compared = 0, changed_after_one = 0, stored_compared = 0;
    for (int n = 0; n < 400; ++n) {
        std::string number;
        for (int i = 0; i < 16; ++i)
            number += static_cast<char>('0' + digit(random));
        const std::string stored = cipher.protect(CardField::Number, number);
        for (std::size_t i = 0; i < 12; ++i, ++compared)
            kept += stored[i + 1] == number[i];

        std::string neighbour = number;
        neighbour[n % 12] = static_cast<char>('0' + (neighbour[n % 12] - '0' + 1) % 10);
        const std::string other = cipher.protect(CardField::Number, neighbour);
        for (std::size_t i = 0; i < 12; ++i, ++stored_compared)
            changed_after_one += stored[i + 1] != other[i + 1];
        EXPECT_EQ(cipher.reveal(CardField::Number, other), neighbour);
    }
    EXPECT_GT(kept, compared * 5 / 100);
    EXPECT_LT(kept, compared * 15 / 100);
    EXPECT_GT(changed_after_one, stored_compared * 80 / 100);

    // The readable tail takes part: the same hidden digits with another tail look unrelated.
    const std::string a = cipher.protect(CardField::Number, "4929804463621234");
    const std::string b = cipher.protect(CardField::Number, "4929804463621235");
    EXPECT_NE(a.substr(1, 12), b.substr(1, 12));
}

TEST(CardCipher, PlainAndMaskedValuesOfOlderRecordsReadAsTheyStand) {
    const CardFieldCipher with_key(fixed_key(1));
    const CardFieldCipher without_key;
    for (const CardFieldCipher* cipher : {&with_key, &without_key}) {
        EXPECT_EQ(cipher->reveal(CardField::Number, "4111111111111111"), "4111111111111111");
        EXPECT_EQ(cipher->reveal(CardField::Number, "************1111"), "************1111");
        EXPECT_EQ(cipher->reveal(CardField::Expiry, "1225"), "1225");
        EXPECT_EQ(cipher->reveal(CardField::Number, ""), "");
    }
    // A damaged stored form reads as its masked form, never as made-up digits.
    EXPECT_EQ(with_key.reveal(CardField::Number, "~12AB5678901234"), "**********1234");
    EXPECT_EQ(with_key.reveal(CardField::Number, "~12345678901234567890"), "****************7890");
    EXPECT_EQ(with_key.reveal(CardField::Expiry, "~12x4"), "**x*");
}

struct RefusedCase {
    const char* label;
    CardField field;
    const char* value;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.label;
}

const RefusedCase kRefused[] = {
    {"number_20_digits", CardField::Number, "12345678901234567890"},
    {"number_with_space", CardField::Number, "4111 1111 1111 1111"},
    {"number_track_text", CardField::Number, "4111111111111111=2512"},
    {"number_with_marker", CardField::Number, "~4111111111111111"},
    {"expiry_6_characters", CardField::Expiry, "12/2027"},
    {"expiry_letters", CardField::Expiry, "DEC27"},
    {"expiry_separators_only", CardField::Expiry, "/"},
};

class CardRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CardRefused, WithAndWithoutTheKeyAndWithoutTheValueInTheMessage) {
    const RefusedCase& c = GetParam();
    for (const CardFieldCipher& cipher : {CardFieldCipher(fixed_key(1)), CardFieldCipher()}) {
        try {
            cipher.protect(c.field, c.value);
            FAIL() << "accepted";
        } catch (const shared::CardValueError& e) {
            const std::string value = c.value;
            if (std::any_of(value.begin(), value.end(), ::isdigit)) {
                EXPECT_EQ(std::string(e.what()).find(value), std::string::npos) << e.what();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CardRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CardCipher, WithoutTheKeyAWriterStoresTheMaskedForm) {
    const CardFieldCipher cipher;
    EXPECT_EQ(cipher.protect(CardField::Number, "4929804463621234"), "************1234");
    EXPECT_EQ(cipher.protect(CardField::Expiry, "12/27"), "**/**");
    EXPECT_EQ(cipher.protect(CardField::Number, ""), "");
}

// ---------------------------------------------------------------------------------------------
// The buffer's card fields

class SaleCardFields : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(dir.file("prog"));
        ASSERT_TRUE(shared::ensure_card_key(dir.file("prog")));
    }
    CardFieldCipher cipher() const { return CardFieldCipher::from_program_directory(dir.file("prog")); }
    static std::string field_bytes(const shared::TransactionBuffer& b, std::size_t offset,
                                   std::size_t width) {
        return std::string(reinterpret_cast<const char*>(b.bytes().data() + offset), width);
    }
};

TEST_F(SaleCardFields, HeaderHoldsOnlyTheStoredForm) {
    shared::TransactionBuffer buffer(200);
    buffer.set_card_number(cipher(), "6011000990139424123");
    buffer.set_card_expiry(cipher(), "0528");
    const std::string number = field_bytes(buffer, 117, 21);
    const std::string expiry = field_bytes(buffer, 138, 7);
    EXPECT_EQ(number[0], '~');
    EXPECT_EQ(number[20], '\0');
    EXPECT_EQ(number.find("601100099013942"), std::string::npos);
    EXPECT_EQ(number.substr(16, 4), "4123");
    EXPECT_EQ(expiry[0], '~');
    EXPECT_EQ(expiry[5], '\0');
    EXPECT_TRUE(all_digits(expiry.substr(1, 4)));
    EXPECT_EQ(buffer.card_number(cipher()), "6011000990139424123");
    EXPECT_EQ(buffer.card_expiry(cipher()), "0528");
    // The generic getter gives the stored form, for copies into other tables.
    EXPECT_EQ(buffer.header().text("cardnum"), number.substr(0, 20));

    // Register number, date, time and terminal are restamped after the card is stored.
    buffer.header().set_text("posnum", "000777");
    buffer.header().set_date("date", platform::encode_date(2030, 1, 2));
    buffer.header().set_time("time", platform::encode_time(23, 59, 59, 990));
    buffer.header().set_integer("terminal", 9);
    EXPECT_EQ(buffer.card_number(cipher()), "6011000990139424123");
    EXPECT_EQ(buffer.card_expiry(cipher()), "0528");
}

TEST_F(SaleCardFields, TwentyDigitsAreRefusedAndTheFieldKeepsItsValue) {
    shared::TransactionBuffer buffer(200);
    buffer.set_card_number(cipher(), "4929804463621234");
    const std::string before = field_bytes(buffer, 117, 21);
    EXPECT_THROW(buffer.set_card_number(cipher(), "49298044636212340000"), shared::CardValueError);
    EXPECT_EQ(field_bytes(buffer, 117, 21), before);
}

TEST_F(SaleCardFields, AnOlderRecordWithPlainDigitsAndAReaderWithoutTheKeyFile) {
    // A stored record as an older file holds it, card fields in the clear.
    std::vector<std::uint8_t> older(359, 0);
    older[0] = 1;
    std::memcpy(older.data() + 117, "4111111111111111", 16);
    std::memcpy(older.data() + 138, "1225", 4);
    shared::TransactionBuffer reader = shared::TransactionBuffer::for_reading();
    ASSERT_TRUE(reader.load(older, "SALES.DAT", 32));
    EXPECT_EQ(reader.card_number(cipher()), "4111111111111111");
    EXPECT_EQ(reader.card_expiry(cipher()), "1225");

    // A record written with the key, read in an installation without the key file.
    shared::TransactionBuffer writer(200);
    writer.set_card_number(cipher(), "4929804463621234");
    writer.set_card_expiry(cipher(), "1227");
    const CardFieldCipher keyless = CardFieldCipher::from_program_directory(dir.path());
    ASSERT_FALSE(keyless.has_key());
    ASSERT_TRUE(reader.load(writer.stored_record(), "SALES.DAT", 32));
    EXPECT_EQ(reader.card_number(keyless), "************1234");
    EXPECT_EQ(reader.card_expiry(keyless), "****");
}

} // namespace
