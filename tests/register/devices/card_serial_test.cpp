// The serial card reader and the cheque reader over socat pseudo-terminal pairs: the far end
// plays the reader, the receiver catches message 1277 on the GUI thread and reads CardData
// as the key handler would.
#include "register/devices/card_reader.h"
#include "register/devices/cheque_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "card_test_rig.h"
#include "pty_pair.h"
#include "serial_test_env.h"

namespace {

using shared::TermTagField;

// One pair as COM3 and a register whose readers use it. The context (the base) outlives the
// registry; the destructor gives the readers' ports back before the registry frees them.
class CardSerialRig : public cardtest::CardRig {
public:
    CardSerialRig() : env(pair.dir().path()) {
        env.map(3, pair.near_path());
        for (const auto field : {TermTagField::msr_baud, TermTagField::chk_baud})
            set(field, 9600);
        for (const auto field : {TermTagField::msr_data_bits, TermTagField::chk_data_bits})
            set(field, 8);
        for (const auto field : {TermTagField::msr_stop_bits, TermTagField::chk_stop_bits})
            set(field, 1);
    }
    ~CardSerialRig() {
        // The readers give their port back while the registry still holds it.
        reg::magcard_close(context);
        reg::cheque_reader_close(context);
    }
    reg::TCardData card() { return reg::card_data(context).Read(); }

    testsupport::PtyPair pair;
    devicestest::PortTestEnv env;
};

std::vector<std::string> serial_fields(const reg::TCardData& d, int first, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(d.Field(first + i));
    return out;
}

// --- Card reader ---

struct SerialCardCase {
    const char* name;
    std::string sent;
    int posts;
    int flags;
    std::vector<std::string> track1;
    std::vector<std::string> track2;
};

void PrintTo(const SerialCardCase& c, std::ostream* os) {
    *os << c.name;
}

class SerialCardTest : public ::testing::TestWithParam<SerialCardCase> {};

TEST_P(SerialCardTest, FramesSplitAndPost) {
    const SerialCardCase& c = GetParam();
    CardSerialRig rig;
    rig.set(TermTagField::msr_reader_port, 3);
    ASSERT_EQ(reg::magcard_open(rig.context), 0);
    ASSERT_TRUE(rig.context.MagCardReader);
    ASSERT_TRUE(rig.context.MagCardReader->Port()->IsOpen());
    EXPECT_FALSE(rig.context.MagCardReader->PortShared());

    rig.pair.far_write(c.sent);
    EXPECT_TRUE(cardtest::pump_until([&] { return rig.receiver.posts >= c.posts; }));
    cardtest::pump_for(150); // nothing more comes
    EXPECT_EQ(rig.receiver.posts, c.posts);
    const reg::TCardData d = rig.card();
    EXPECT_EQ(d.flags, c.flags);
    ASSERT_EQ(d.track1Count, static_cast<int>(c.track1.size()));
    ASSERT_EQ(d.track2Count, static_cast<int>(c.track2.size()));
    EXPECT_EQ(serial_fields(d, 0, d.track1Count), c.track1);
    EXPECT_EQ(serial_fields(d, 10, d.track2Count), c.track2);
    if (c.flags == 0) {
        EXPECT_EQ(d.RawText(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SerialCardTest,
    ::testing::Values(SerialCardCase{"EightBytesDropped", ";123456?", 0, 0, {}, {}},
                      SerialCardCase{"NineBytesParsed", ";41=2512?", 1, 2, {}, {"41", "2512"}},
                      // The "?" of track 1 stays in the frame: both tracks come as one text.
                      SerialCardCase{"BothTracksOneFrame",
                                     "%B41^DOE/JOHN^2512?;41=2512?",
                                     1,
                                     3,
                                     {"B41", "DOE/JOHN", "2512"},
                                     {"41", "2512"}},
                      // A frame that yields no field leaves CardData empty, nothing of the card before.
                      SerialCardCase{
                          "ForeignFirstCharacterAfterAGoodCard", ";41=2512?X;1234567?", 2, 0, {}, {}}));

TEST(SerialCardOpenTest, NoPortNoReader) {
    CardSerialRig rig;
    EXPECT_EQ(reg::magcard_open(rig.context), -1);
    EXPECT_FALSE(rig.context.MagCardReader);
    EXPECT_EQ(reg::magcard_close(rig.context), -1);
}

TEST(SerialCardOpenTest, CloseGivesTheBorrowedPortBackItsHandler) {
    CardSerialRig rig;
    rig.set(TermTagField::msr_reader_port, 3);
    int otherBytes = 0;
    reg::TSerialObj& port =
        reg::serial_open("COM3", 9600, 0, 8, 1, nullptr, [&](reg::TSerialObj&) { ++otherBytes; });
    const reg::RxHandlerRef other = port.RxHandler();
    port.Open("");
    ASSERT_EQ(reg::magcard_open(rig.context), 0);
    EXPECT_TRUE(rig.context.MagCardReader->PortShared());
    EXPECT_NE(port.RxHandler(), other);
    EXPECT_EQ(reg::magcard_close(rig.context), 0);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.RxHandler(), other);
    port.Close();
}

// Two threads: the far end sends 1,000 cards while the GUI thread reads CardData on every
// 1277. Each card's expiry field is its account number reversed, so a field of another card
// shows.
TEST(SerialCardStressTest, ThousandCardsNeverShowAFieldOfAnother) {
    CardSerialRig rig;
    rig.set(TermTagField::msr_reader_port, 3);
    ASSERT_EQ(reg::magcard_open(rig.context), 0);
    constexpr int kCards = 1000;
    int mixed = 0;
    int read = 0;
    rig.receiver.onCard = [&] {
        const reg::TCardData d = reg::card_data(rig.context).Read();
        ++read;
        const std::string account = d.Field(10);
        const std::string expiry = d.Field(11);
        if (d.track2Count != 2 || account.size() != 16 ||
            std::string(account.rbegin(), account.rend()) != expiry)
            ++mixed;
    };
    std::thread writer([&] {
        for (int i = 0; i < kCards; ++i) {
            char account[32];
            std::snprintf(account, sizeof account, "%016lld", 1000003LL * (i + 1));
            const std::string a(account);
            rig.pair.far_write(";" + a + "=" + std::string(a.rbegin(), a.rend()) + "?");
            if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_TRUE(cardtest::pump_until([&] { return rig.receiver.posts >= kCards; }, 60000));
    writer.join();
    cardtest::pump_for(100);
    EXPECT_EQ(rig.receiver.posts, kCards);
    EXPECT_EQ(read, kCards);
    EXPECT_EQ(mixed, 0);
}

// --- Cheque reader ---

const std::string kChequeStx(1, reg::kStx);
const std::string kChequeEtx(1, reg::kEtx);

struct SerialChequeCase {
    const char* name;
    int readerType;
    std::string sent;
    int posts;
    std::vector<std::string> fields;
};

void PrintTo(const SerialChequeCase& c, std::ostream* os) {
    *os << c.name;
}

class SerialChequeTest : public ::testing::TestWithParam<SerialChequeCase> {};

TEST_P(SerialChequeTest, FramesSplitAndPost) {
    const SerialChequeCase& c = GetParam();
    CardSerialRig rig;
    rig.set(TermTagField::chk_reader_port, 3);
    rig.set(TermTagField::chk_reader_type, c.readerType);
    // A card read before: the cheque replaces it whole.
    reg::TCardData before;
    before.SetRawText(";41=25?");
    reg::magcard_parse(before, reg::tmag_card_class(0, false), ';');
    reg::card_data(rig.context).Write(before);
    ASSERT_EQ(reg::cheque_reader_open(rig.context), 0);
    ASSERT_TRUE(rig.context.ChequeReader->Port()->IsOpen());

    rig.pair.far_write(c.sent);
    EXPECT_TRUE(cardtest::pump_until([&] { return rig.receiver.posts >= c.posts; }));
    cardtest::pump_for(150);
    EXPECT_EQ(rig.receiver.posts, c.posts);
    EXPECT_EQ(rig.context.ChequeReader->LinesRead(), c.posts);
    const reg::TCardData d = rig.card();
    if (c.posts == 0) {
        EXPECT_EQ(d.flags, 2); // the card stays
        return;
    }
    EXPECT_EQ(d.flags, 8);
    ASSERT_EQ(d.track2Count, static_cast<int>(c.fields.size()));
    EXPECT_EQ(serial_fields(d, 10, d.track2Count), c.fields);
}

const std::vector<std::string> kChequeTransitFields = {"123456789", " 12345678", " 1001"};
const std::vector<std::string> kChequeEarlyFields = {"12345-678", " 1234-567", "001234"};

INSTANTIATE_TEST_SUITE_P(
    Frames, SerialChequeTest,
    ::testing::Values(
        SerialChequeCase{"StxEtx", 1, kChequeStx + "T123456789T 12345678O 1001" + kChequeEtx, 1,
                         kChequeTransitFields},
        SerialChequeCase{"EarlyOnUs", 1, kChequeStx + "O001234O T12345D678T 1234D567O" + kChequeEtx, 1,
                         kChequeEarlyFields},
        SerialChequeCase{"LowerCase", 1, kChequeStx + "t123456789t 12345678o 1001" + kChequeEtx, 1,
                         kChequeTransitFields},
        SerialChequeCase{"EarlyOnUsLowerCase", 1, kChequeStx + "o001234o t12345d678t 1234d567o" + kChequeEtx,
                         1, kChequeEarlyFields},
        // A CR at the start begins the line, one after 12 or more bytes ends it.
        SerialChequeCase{"CrFramed", 1, "\rT123456789T 12345678O 1001\r", 1, kChequeTransitFields},
        // A CR with fewer than 12 bytes buffered begins the line again.
        SerialChequeCase{"EarlyCrRestartsTheLine", 1, "12\rT123456789T 12345678O 1001\r", 1,
                         kChequeTransitFields},
        // A line without a start byte gets one.
        SerialChequeCase{"NoStartByte", 1, "T123456789T 12345678O 1001" + kChequeEtx, 1,
                         kChequeTransitFields},
        SerialChequeCase{"EightByteFrame", 1, kChequeStx + "T1234T" + kChequeEtx, 0, {}},
        SerialChequeCase{"NineByteFrame", 1, kChequeStx + "T12345T" + kChequeEtx, 1, {"12345"}},
        SerialChequeCase{"ReaderType2", 2, kChequeStx + "T123456789T 12345678O 1001" + kChequeEtx, 0, {}}));

TEST(SerialChequeOpenTest, NeedsPortAndType) {
    CardSerialRig rig;
    rig.set(TermTagField::chk_reader_port, 3);
    EXPECT_EQ(reg::cheque_reader_open(rig.context), -1); // type 0
    rig.set(TermTagField::chk_reader_port, 0);
    rig.set(TermTagField::chk_reader_type, 1);
    EXPECT_EQ(reg::cheque_reader_open(rig.context), -1);
    EXPECT_FALSE(rig.context.ChequeReader);
    EXPECT_EQ(reg::cheque_reader_close(rig.context), -1);
    rig.set(TermTagField::chk_reader_port, 3);
    ASSERT_EQ(reg::cheque_reader_open(rig.context), 0);
    reg::TSerialObj* port = rig.context.ChequeReader->Port();
    EXPECT_EQ(port->SettingsFile(), "MAGCARD.DCB");
    EXPECT_EQ(reg::cheque_reader_close(rig.context), 0);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_FALSE(port->HasRxHandler());
}

} // namespace
