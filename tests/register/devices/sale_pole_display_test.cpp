// The sale's customer display over a socat pseudo-terminal pair: what an item line, an amount
// line of the tender and the display's blanking send to a pole display on its port, with the
// display's own control codes around each row.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "pty_pair.h"
#include "register/core/register_context.h"
#include "register/devices/serial_devices.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_routines.h"
#include "register/tender/tender_features.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "serial_test_env.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::TermTagField;

// What the display shows is written between codes the test can read: code 0 "@" at opening,
// code 2 "S" before the select character, codes 3 to 5 "<1>" to "<3>" before rows 1 to 3, code
// 6 "|" after each row.
class pole_SaleTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        env.map(4, pair.near_path());
        for (const auto& [field, value] : {std::pair{TermTagField::ad_port, 4}, {TermTagField::ad_baud, 9600},
                                           {TermTagField::ad_data_bits, 8}, {TermTagField::ad_stop_bits, 1},
                                           {TermTagField::ad_width, 20}, {TermTagField::ad_PeriodIsChar, 1}})
            fx.set_terminal_number(field, value);
        const std::string path = fx.term + "/termtag.dat";
        std::string text = platform::fs::read_file(path);
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        const std::pair<int, std::string> codes[] = {{0, "@"}, {2, "S"}, {3, "<1>"}, {4, "<2>"}, {5, "<3>"}, {6, "|"}};
        for (const auto& [index, code] : codes)
            platform::write_bytes(std::span<std::uint8_t>(bytes), shared::termtag_field(TermTagField::ad_control),
                                  std::string(1, static_cast<char>(code.size())) + code,
                                  static_cast<std::size_t>(index));
        fx.write_file(fx.term, "termtag.dat", bytes);
        context.LoadSettingsRecords();
        // The register's language block, its total caption (text 463) "TOTAL".
        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        std::memcpy(context.LanguageTexts.bytes().data() + 463, "TOTAL", 6);
        context.SaleFeatureHost = std::make_shared<testsupport::FakeSaleFeatures>();
        devices = std::make_shared<reg::SerialDevices>();
        devices->TerminalSettings = context.TerminalSettings;
        devices->Directory = pair.dir().path();
        context.Devices = devices;
    }
    void TearDown() override {
        context.Devices.reset();
        devices.reset();
    }
    void rows(int height, bool echo) {
        fx.set_terminal_number(TermTagField::ad_height, height);
        fx.set_terminal_number(TermTagField::ad_echo_keyboard_input, echo ? 1 : 0);
        context.LoadSettingsRecords();
        devices->TerminalSettings = context.TerminalSettings;
        ASSERT_EQ(devices->pole_display_open(), 0);
        ASSERT_EQ(pair.far_read(1, 2000), "@");
    }
    // Everything the display got within the pause (the writes are done when the call returns).
    std::string received() { return pair.far_read(4096, 300); }

    testsupport::PtyPair pair;
    devicestest::PortTestEnv env{pair.dir().path()};
    std::shared_ptr<reg::SerialDevices> devices;
};

struct pole_Case {
    const char* label;
    int height;
    bool echo;
    std::string expected;
};
void PrintTo(const pole_Case& c, std::ostream* os) { *os << c.label; }

class pole_ItemTest : public pole_SaleTest, public ::testing::WithParamInterface<pole_Case> {};

// The item line, and beneath it the select code, the second row's character and the sale's
// total; with the typed keys echoed on row 1 the item goes to row 2.
TEST_P(pole_ItemTest, AnItemLineReachesTheDisplayBetweenItsRowCodes) {
    const pole_Case& c = GetParam();
    rows(c.height, c.echo);
    if (HasFatalFailure()) return;
    context.Sale.totals.total = 12.5;

    reg::ShowItemOnDisplay(context, "MILK 2L", "1001", 4.5);

    EXPECT_EQ(received(), c.expected);
}

const pole_Case kItemCases[] = {
    {"one row", 1, false, "<1>MILK 2L         4.50|"},
    {"two rows", 2, false, "<1>MILK 2L         4.50|S3<2>TOTAL          12.50|"},
    {"three rows: the third is blanked", 3, false,
     "<1>MILK 2L         4.50|S3<2>TOTAL          12.50|<3>                    |"},
    {"two rows echoing the keys", 2, true, "<2>MILK 2L         4.50|"},
};
INSTANTIATE_TEST_SUITE_P(Displays, pole_ItemTest, ::testing::ValuesIn(kItemCases));

TEST_F(pole_SaleTest, TheTendersChangeAndAmountDueShowWithTheTotal) {
    rows(2, false);
    if (HasFatalFailure()) return;
    context.Sale.totals.total = 8.48;
    testsupport::FakeTenderFeatures tender;

    tender.ShowAmountLine(context, "Change", 1.52);
    EXPECT_EQ(received(), "<1>Change          1.52|S3<2>TOTAL           8.48|");
    tender.ShowAmountLine(context, "Amount Due", 3.48);
    EXPECT_EQ(received(), "<1>Amount Due      3.48|S3<2>TOTAL           8.48|");
    EXPECT_EQ(reg::sale_features(context).PoleDisplayClear(context, 7), -1);
    EXPECT_EQ(received(), "");
}

TEST_F(pole_SaleTest, WithoutASelectCodeTheSecondRowFollowsAtOnceAndADisplayOfNoPortGetsNothing) {
    const std::string path = fx.term + "/termtag.dat";
    std::string text = platform::fs::read_file(path);
    text[shared::termtag_field(TermTagField::ad_control).offset + 2 * 7] = '\0';
    fx.write_file(fx.term, "termtag.dat", std::vector<std::uint8_t>(text.begin(), text.end()));
    rows(2, false);
    if (HasFatalFailure()) return;
    reg::SaleFeatures& features = reg::sale_features(context);
    EXPECT_EQ(features.PoleDisplayClear(context, 2), 0);
    reg::ShowItemOnDisplay(context, "", "", 0.0);
    EXPECT_EQ(received(), "<1>                    |<2>TOTAL               |");

    devices->pole_display_close();
    context.Devices.reset();
    EXPECT_EQ(features.PoleDisplayClear(context, 2), 0);
    EXPECT_EQ(features.PoleDisplayWrite(context, 1, "X", false), -1);
}

} // namespace
