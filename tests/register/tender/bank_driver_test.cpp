// The bank driver's set-up and probe against the stand-in card-authorization driver and a
// recording request hook, and the pay type of a card code.
#include <gtest/gtest.h>

#include <string>

#include "build_paths.h"
#include "platform/ui/scripted_ui.h"
#include "register/tender/bank_driver.h"
#include "tender_test_env.h"

namespace {

namespace ui = platform::ui;
using shared::StoreTagField;
using shared::TermTagField;

// Runs LoadBankDriver and ProbeBankDriver against a fake driver library and checks the request
// blocks that reach the hook in `requests`. A test writes settings, picks the authorization type
// with service(), scripts the driver's replies with driver_answers() and queues an answer for an
// error box it expects. It then compares the result, the requests, the error texts and the log.
// The probe cases reuse this set-up with a table of driver names, while the pay code cases at the
// end read settings only and need no driver.
class BankDriverTest : public tendertest::TenderTest {
protected:
    // The library goes in under the name the load looks for; the missing-driver test deletes that
    // same file to get its -1.
    void SetUp() override {
        TenderTest::SetUp();
        install(build_paths::cdca_fake_full(), "libcdcauth.so");
    }

    // A driver that accepts the set-up, names itself `name` with the flags `flags` and answers
    // `line` to the line opening (with `line_text`).
    void driver_answers(std::string name, std::int32_t flags, std::int32_t line, std::string line_text = {}) {
        // The lambda is stored in `answer` and runs after this method has returned, so it captures
        // its texts and numbers by value; references would dangle. One lambda serves the whole
        // exchange and picks the reply by the request type in the first four bytes.
        answer = [=](std::span<std::uint8_t> block) {
            const auto type = static_cast<std::int32_t>(platform::get_u32le(block.data()));
            if (type == reg::kDriverSetupRequestType) {
                // Offset 327 holds the driver's answer to the set-up, read back later through
                // SetupAnswer(). A 1 lets the load go on to the identity request; left at 0, the
                // load ends after this one block.
                platform::put_u32le(block.data() + 327, 1);
                return 0;
            }
            // Both replies share one shape: a 32-bit number at offset 8 and a text of 48 bytes
            // right behind it at 8 + 4 = 12. The identity puts flags and name there, the line
            // opening its result and message.
            platform::BinaryField value{"answer_value", 8, 4, platform::FieldKind::Int32};
            platform::BinaryField text{"answer_text", 12, 48, platform::FieldKind::Text};
            if (type == reg::kDriverIdentityRequestType) {
                platform::write_int(block, value, flags);
                platform::write_text(block, text, name);
            } else {
                platform::write_int(block, value, line);
                platform::write_text(block, text, line_text);
            }
            return 0;
        };
    }

    // Keeps the order in which the boxes appeared, so comparing the whole vector also catches a
    // second, unexpected box.
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : fx.ui.calls_of(ui::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }
};

// Type 0 counts as success for both calls: they return 0 without loading the library or sending a
// block.
TEST_F(BankDriverTest, NoAuthorizationTypeTalksToNoDriver) {
    service(0);
    EXPECT_EQ(reg::LoadBankDriver(context), 0);
    EXPECT_EQ(reg::ProbeBankDriver(context), 0);
    EXPECT_TRUE(requests.empty());
    EXPECT_NE(log_text().find("Load bank driver 1"), std::string::npos);
    EXPECT_EQ(log_text().find("Load bank driver 2"), std::string::npos);
    EXPECT_FALSE(reg::tsrrtf_binding(context).loaded());
}

// A library that cannot be found gives -1 from both calls, unlike the 1 of a driver that is found
// but refuses. The single scripted OK answers the box of the load.
TEST_F(BankDriverTest, MissingDriverIsReportedAndNothingIsSent) {
    std::filesystem::remove(drivers + "/libcdcauth.so");
    service(2);
    fx.ui.expect(ui::ModalResult::OK);
    EXPECT_EQ(reg::LoadBankDriver(context), -1);
    EXPECT_EQ(errors(), std::vector<std::string>{"Couldn't find Banvora driver."});
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(reg::ProbeBankDriver(context), -1);
    EXPECT_TRUE(requests.empty());
}

// No driver_answers() here, so the set-up block comes back without its 1. The load reports the
// wrong driver and asks for neither identity nor line.
TEST_F(BankDriverTest, RefusedSetupStopsAfterTheSetupBlock) {
    service(2);
    fx.ui.expect(ui::ModalResult::OK);
    EXPECT_EQ(reg::LoadBankDriver(context), 1); // the hook leaves the set-up answer at 0
    EXPECT_EQ(errors(), std::vector<std::string>{"Incorrect authorization driver found."});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, 18);
    EXPECT_EQ(requests[0].function, 1);
    EXPECT_EQ(requests[0].bytes.size(), 544u);
}

// Follows each setting from the terminal and store records into the named field of the set-up
// block, then checks the order of the exchange: set-up, identity (7/2), line opening (1/16). The
// aux lines count from 0, so index 5 is the sixth.
TEST_F(BankDriverTest, SetupBlockCarriesTheSettingsAndTheDriverLineOpens) {
    fx.set_terminal_number(TermTagField::md_port, 2);
    fx.set_terminal_number(TermTagField::md_baud, 9600);
    fx.set_terminal_number(TermTagField::md_irq, 4);
    fx.set_terminal_number(TermTagField::md_address, 0x3F8);
    fx.set_terminal_number(TermTagField::pp_port, 3);
    fx.set_terminal_number(TermTagField::pp_baud, 19200);
    fx.set_terminal_number(TermTagField::CC_TermNum, 17);
    terminal_text_at(TermTagField::cc_auxinfo, 5, "AUX SIX");
    fx.set_store_text(StoreTagField::network_phone_number, "5551234");
    fx.set_store_number(StoreTagField::CC_DelayLevel, 3);
    fx.set_store_text(StoreTagField::CC_ServerDirectory, "X:\\HOST");
    service(2);
    driver_answers("FAKE BANK", 0x1234, 0);

    EXPECT_EQ(reg::LoadBankDriver(context), 0);
    EXPECT_TRUE(errors().empty());
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].type, 7);
    EXPECT_EQ(requests[1].function, 2);
    EXPECT_EQ(requests[2].type, 1);
    EXPECT_EQ(requests[2].function, 16);
    EXPECT_EQ(context.DriverCapabilityFlags, 0x1234);
    EXPECT_NE(log_text().find("Load bank driver 12"), std::string::npos);

    const reg::BankDriverSetup& setup = context.DriverSetup;
    EXPECT_EQ(setup.Number("modem_port"), 2);
    EXPECT_EQ(setup.Number("modem_baud"), 9600);
    EXPECT_EQ(setup.Number("modem_irq"), 4);
    EXPECT_EQ(setup.Number("modem_address"), 0x3F8);
    EXPECT_EQ(setup.Number("pinpad_port"), 3);
    EXPECT_EQ(setup.Number("pinpad_baud"), 19200);
    EXPECT_EQ(setup.Number("terminal_number"), 17);
    EXPECT_EQ(setup.Number("delay_level"), 3);
    EXPECT_EQ(setup.HostPhoneNumber(), "5551234");
    EXPECT_EQ(setup.AuxLine(5), "AUX SIX");
    EXPECT_EQ(setup.ServerDirectory(), "X:\\HOST");
    EXPECT_EQ(setup.SetupAnswer(), 1);

    // The status routine is registered: driver texts reach status panel 0.
    reg::driver_message(context, "Dialing host");
    EXPECT_EQ(fx.form.status_panels[0], "Dialing host");
}

// The flags the driver reports, 0x1234, do not survive for this type: the context ends up with
// exactly kDriverReadsCards.
TEST_F(BankDriverTest, MercuryTypeReadsCardsItself) {
    service('^');
    driver_answers("MERCURY", 0x1234, 0);
    EXPECT_EQ(reg::LoadBankDriver(context), 0);
    EXPECT_EQ(context.DriverCapabilityFlags, reg::kDriverReadsCards);
}

// A line result of 0 means open; here -3 makes the load return 1. The driver's text follows the
// fixed prefix, and the same string goes to the error box and to JournalText. The log stops at
// marker 11, since 12 is written only once the line is open.
TEST_F(BankDriverTest, LineThatDoesNotOpenShowsTheModemError) {
    service(2);
    driver_answers("FAKE BANK", 0, -3, "NO DIAL TONE");
    fx.ui.expect(ui::ModalResult::OK);
    EXPECT_EQ(reg::LoadBankDriver(context), 1);
    EXPECT_EQ(errors(), std::vector<std::string>{"Modem Error -- NO DIAL TONE"});
    EXPECT_EQ(context.JournalText, "Modem Error -- NO DIAL TONE");
    EXPECT_NE(log_text().find("Load bank driver 11"), std::string::npos);
    EXPECT_EQ(log_text().find("Load bank driver 12"), std::string::npos);
}

// Option 3 gives a code mode 1, option 2 gives mode 2 and option 1 leaves it at 0. Codes 0 and 13
// lie outside the range 1 to 12 and must leave no trace, although their option is 2.
TEST_F(BankDriverTest, PayCodeModesFollowTheNetworkOptions) {
    // pay type: code, option
    store_text_at(StoreTagField::network_pay_code, 0, "3");
    store_number_at(StoreTagField::network_option, 0, 3);
    store_text_at(StoreTagField::network_pay_code, 1, "5");
    store_number_at(StoreTagField::network_option, 1, 2);
    store_text_at(StoreTagField::network_pay_code, 2, "13");
    store_number_at(StoreTagField::network_option, 2, 2);
    store_text_at(StoreTagField::network_pay_code, 3, "0");
    store_number_at(StoreTagField::network_option, 3, 2);
    store_text_at(StoreTagField::network_pay_code, 4, "7");
    store_number_at(StoreTagField::network_option, 4, 1);
    store_text_at(StoreTagField::network_pay_code, 5, "12");
    store_number_at(StoreTagField::network_option, 5, 2);
    service(2);
    driver_answers("FAKE BANK", 0, 0);
    ASSERT_EQ(reg::LoadBankDriver(context), 0);

    const reg::BankDriverSetup& setup = context.DriverSetup;
    // Indexed by the code itself, so element 0 is a filler that the loop skips.
    const std::uint8_t want[13] = {0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 2};
    for (int code = 1; code <= 12; ++code)
        EXPECT_EQ(setup.PayCodeMode(code), want[code]) << "code " << code;
    // Code 13 wrote nothing past the twelve mode bytes.
    EXPECT_EQ(std::as_const(setup).bytes()[62], 0);
}

struct BankProbeCase {
    const char* label;
    const char* name;
    bool closed;
};
// Found by GoogleTest through argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const BankProbeCase& c, std::ostream* os) {
    *os << '"' << c.name << '"';
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one BankDriverTest already has.
class BankDriverProbeTest : public BankDriverTest, public ::testing::WithParamInterface<BankProbeCase> {};

// The probe sends no set-up block: it asks for the identity first and closes the driver with 1/17
// unless the name fits. The result is 0 either way, so only the number of requests tells the two
// outcomes apart.
TEST_P(BankDriverProbeTest, OnlyADataTranDriverStaysOpen) {
    service(2);
    driver_answers(GetParam().name, 0, 0);
    EXPECT_EQ(reg::ProbeBankDriver(context), 0);
    ASSERT_EQ(requests.size(), GetParam().closed ? 2u : 1u);
    EXPECT_EQ(requests[0].type, 7);
    EXPECT_EQ(requests[0].function, 2);
    if (GetParam().closed) {
        EXPECT_EQ(requests[1].type, 1);
        EXPECT_EQ(requests[1].function, 17);
    }
}

// Labels are kept apart from the names because a test name may hold only letters, digits and
// underscores, and "DataTran 4.2" has a blank and a dot.
INSTANTIATE_TEST_SUITE_P(Names, BankDriverProbeTest,
                         ::testing::Values(BankProbeCase{"DataTranWithVersion", "DataTran 4.2", false},
                                           BankProbeCase{"DataTranAlone", "DataTran", false},
                                           BankProbeCase{"ShortOfDataTran", "DataTra", true},
                                           BankProbeCase{"LowerCaseDataTran", "datatran 4.2", true},
                                           BankProbeCase{"OtherDriver", "FAKE BANK", true}),
                         [](const auto& info) { return std::string(info.param.label); });

struct BankPayCodeCase {
    const char* label;
    int code;
    int expected;
};
void PrintTo(const BankPayCodeCase& c, std::ostream* os) {
    *os << "code " << c.code;
}

class BankDriverPayCodeTest : public tendertest::TenderTest,
                              public ::testing::WithParamInterface<BankPayCodeCase> {};

// Code 4 stands at index 3 and again, with a leading blank, at index 6; the lower index wins. Code
// 0 yields the default even though index 2 holds "0". The default 9 is none of the indexes filled
// here, so it cannot be mistaken for a match.
TEST_P(BankDriverPayCodeTest, FirstPayTypeWithTheCodeOrTheDefault) {
    store_text_at(StoreTagField::network_pay_code, 2, "0");
    store_text_at(StoreTagField::network_pay_code, 3, "4");
    store_text_at(StoreTagField::network_pay_code, 6, " 4");
    store_text_at(StoreTagField::network_pay_code, 8, "11");
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::PayTypeOfCardCode(context, GetParam().code, 9), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, BankDriverPayCodeTest,
                         ::testing::Values(BankPayCodeCase{"CodeZero", 0, 9},
                                           BankPayCodeCase{"FirstOfTwoMatches", 4, 3},
                                           BankPayCodeCase{"TwoDigitCode", 11, 8},
                                           BankPayCodeCase{"NoMatch", 7, 9}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
