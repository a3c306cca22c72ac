// Cheque authorization against a stand-in GCS_AUTH library built by the tests: the settings
// block, the set-up and release calls, the answers of ordinal 4, the service without the
// library, and a library that is missing or lacks its set-up entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "register/tender/cheque_authorization.h"
#include "tender_test_env.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Each subdirectory holds one variant of the fake library. The tests below use "full" and
// "no_setup".
const std::string kGcsFakes = build_paths::gcs_fakes();

// The fake library and the tests talk through files named in environment variables. The fake logs
// its calls in one and leaves the settings block it was given in the other.
class ChequeAuthTest : public tendertest::TenderTest {
protected:
    void SetUp() override {
        TenderTest::SetUp();
        calls_file = dir.file("gcs_calls.txt");
        settings_file = dir.file("gcs_settings.bin");
        ::setenv("GCS_FAKE_LOG", calls_file.c_str(), 1);
        ::setenv("GCS_FAKE_SETTINGS", settings_file.c_str(), 1);
        ::unsetenv("GCS_FAKE_ANSWER");
        fx.set_terminal_number(TermTagField::chk_service, 1);
        // Sixteen characters, more than the settings block and the request keep. Both end up with
        // CHK-TERM-000.
        fx.set_terminal_text(TermTagField::chk_terminal_num, "CHK-TERM-0001XYZ");
        fx.set_terminal_text(TermTagField::chk_phone_number, "18005550199");
        fx.set_terminal_number(TermTagField::terminal_num, 7);
        fx.set_terminal_number(TermTagField::md_port, 2);
        fx.set_terminal_number(TermTagField::md_baud, 2400);
        fx.set_terminal_number(TermTagField::md_parity, 1);
        fx.set_terminal_number(TermTagField::md_data_bits, 7);
        fx.set_terminal_number(TermTagField::md_stop_bits, 2);
        fx.set_terminal_number(TermTagField::md_irq, 4);
        fx.set_store_number(StoreTagField::CC_DelayLevel, 5);
        // Loaded after the last setter, so the context works from the values above. A test that
        // changes a setting later has to load again.
        context.LoadSettingsRecords();
        context.Sale.posnumText = "104233";
        context.Sale.tender.cardNumber = "";
        context.Cheque.identification = "DL 12345678 ON";
        // Twenty-one characters for a field of 21 bytes that also needs its NUL, so the final O is
        // lost. The two codes below are each one character too long as well.
        context.Cheque.micr = "T021000021T123456789O";
        context.Cheque.chequeCode = "0001234";
        context.Cheque.shortCode = "042";
    }
    // Environment variables belong to the whole process, so they are removed here. A leftover
    // answer would otherwise steer the fake in a later test.
    void TearDown() override {
        TenderTest::TearDown();
        ::unsetenv("GCS_FAKE_LOG");
        ::unsetenv("GCS_FAKE_SETTINGS");
        ::unsetenv("GCS_FAKE_ANSWER");
    }

    // Every variant is installed under the same file name, so the register finds whichever one the
    // test chose. Swapping variants means removing the installed file first.
    void install_gcs(const char* variant) {
        install(kGcsFakes + "/" + variant + "/libgcs_auth.so", "libgcs_auth.so");
    }

    // One line per call, the ordinal first and then its arguments. A missing file means the
    // library was never called and gives an empty list, not a failure.
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        if (!platform::fs::file_exists(calls_file)) return lines;
        std::istringstream in(testsupport::read_whole_file(calls_file));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string calls_file;
    std::string settings_file;
    reg::ChequeAuthorizationForm form;
};

// An empty string from check_contiguous is the good answer. The size matters because the test
// below compares the block byte by byte at fixed offsets.
TEST(ChequeAuthLayout, SettingsBlockTableFillsItsBytes) {
    EXPECT_EQ(reg::GcsSettingsBlock::layout().check_contiguous(), "");
    EXPECT_EQ(reg::GcsSettingsBlock::layout().record_size(), 549u);
}

TEST_F(ChequeAuthTest, LoadingSetsTheLibraryUpAndReleaseShutsItDown) {
    install_gcs("full");
    ASSERT_NE(reg::cheque_library(context), nullptr);
    // Loading alone makes both set-up calls, ordinal 1 and then ordinal 3 with argument 3, before
    // any cheque is sent.
    EXPECT_EQ(calls(), (std::vector<std::string>{"1", "3 3"}));

    const std::string settings = testsupport::read_whole_file(settings_file);
    ASSERT_EQ(settings.size(), 549u);
    // Starting from zeros means the final comparison also proves that every byte not set below is
    // zero.
    std::string want(549, '\0');
    want.replace(0, 12, "CHK-TERM-000"); // 13 bytes: cut to 12 and a NUL
    want.replace(13, 11, "18005550199");
    want[66] = 5;
    want[70] = 7;
    // Bytes 136 to 144 hold the md settings in the order SetUp gives them: port 2, baud 2400,
    // parity 1, data bits 7, stop bits 2, irq 4.
    want[136] = 2;
    // Low byte first: 2400 is 0x0960, so byte 137 is 0x60 and byte 138 is 0x09. Bytes 139 and 140
    // stay zero.
    want[137] = static_cast<char>(2400 & 0xFF);
    want[138] = static_cast<char>(2400 >> 8);
    want[141] = 1;
    want[142] = 7;
    want[143] = 2;
    want[144] = 4;
    EXPECT_EQ(settings, want);

    // Dropping the pointer is what triggers the shutdown: ordinal 3 with argument 1, then ordinal
    // 2. The log is cumulative, so the set-up lines are still in front.
    context.ChequeAuthLibrary.reset();
    EXPECT_EQ(calls(), (std::vector<std::string>{"1", "3 3", "3 1", "2"}));
}

// answer is what the fake returns from ordinal 4. code and approved are the result code and return
// value that must follow from it, and label becomes the test name.
struct ChequeAnswerCase {
    const char* label;
    int answer;
    char code;
    int approved;
};
// Without this GoogleTest would print the struct as raw bytes in a failure message.
void PrintTo(const ChequeAnswerCase& c, std::ostream* os) {
    *os << "answer " << c.answer;
}

class ChequeAuthAnswerTest : public ChequeAuthTest, public ::testing::WithParamInterface<ChequeAnswerCase> {};

TEST_P(ChequeAuthAnswerTest, LibraryAnswerGivesTheResultCode) {
    install_gcs("full");
    ::setenv("GCS_FAKE_ANSWER", std::to_string(GetParam().answer).c_str(), 1);
    // A stale number shows that kind 1 always overwrites the field here: an approval puts in
    // OK4321, while a decline or no answer leaves it empty.
    context.Sale.tender.authNumber = "OLD";
    EXPECT_EQ(reg::AuthorizeCheque(context, form, 1, 0, 25.10), GetParam().approved);

    const reg::ChequeAuthRequest& request = context.ChequeRequest;
    EXPECT_EQ(request.ResultCode(), GetParam().code);
    EXPECT_EQ(request.Message(), "fake answer " + std::to_string(GetParam().answer));
    EXPECT_EQ(request.Approval(), GetParam().approved ? "OK4321" : "");
    EXPECT_EQ(context.Sale.tender.authNumber, request.Approval());
    EXPECT_EQ(request.RequestType(), 6);
    EXPECT_EQ(request.Function(), 50);
    EXPECT_EQ(request.TerminalNumber(), "CHK-TERM-000");
    EXPECT_EQ(request.TransactionNumber(), 104233);
    EXPECT_EQ(request.Amount(), 2510);
    EXPECT_EQ(request.Identification(), "DL 12345678 ON");
    EXPECT_EQ(request.MicrText(), "T021000021T123456789"); // cut to its 21 bytes
    // Seven characters cut to six, and below it three cut to two. The log line further down shows
    // that the library received the short code in its cut form.
    EXPECT_EQ(request.ChequeCode(), "000123");
    EXPECT_EQ(request.ShortCode(), "04");
    const auto log = calls();
    // Two set-up calls and one cheque call. This is an ASSERT because log[2] is read next.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2],
              "4 posnum=104233 zeros=000 id=DL 12345678 ON micr=T021000021T123456789 short=04 cents=2510");
    // The library's message went through the driver layer to the form's status line.
    EXPECT_EQ(form.StatusLine, "checking cheque");
}

// Answer 7 shows that approval does not depend on the library returning exactly 1. The codes are
// characters, so a decline is '0' and not the number 0.
INSTANTIATE_TEST_SUITE_P(Answers, ChequeAuthAnswerTest,
                         ::testing::Values(ChequeAnswerCase{"NoAnswer", -1, 'Z', 0},
                                           ChequeAnswerCase{"Declined", 0, '0', 0},
                                           ChequeAnswerCase{"Approved", 7, '1', 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ChequeAuthTest, KindOtherThanOneLeavesTheAuthorizationNumber) {
    install_gcs("full");
    context.Sale.tender.authNumber = "OLD";
    // The cheque is still approved with kind 2. Only the copying of the approval number into the
    // tender is left out.
    EXPECT_EQ(reg::AuthorizeCheque(context, form, 2, 0, 10.0), 1);
    EXPECT_EQ(context.Sale.tender.authNumber, "OLD");
}

TEST_F(ChequeAuthTest, ServiceOtherThanOneFillsTheRequestWithoutTheLibrary) {
    // The library is present on purpose, so the empty call log proves that the service setting
    // kept it out and not a missing file.
    install_gcs("full");
    fx.set_terminal_number(TermTagField::chk_service, 2);
    context.LoadSettingsRecords();
    form.StatusLine = "left over";
    EXPECT_EQ(reg::AuthorizeCheque(context, form, 1, 0, 12.34), 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(context.ChequeAuthLibrary, nullptr);
    EXPECT_EQ(form.StatusLine, "");
    // The request was filled but never answered, which reads as -1. An answer of -1 from the
    // library gives 'Z' instead.
    EXPECT_EQ(context.ChequeRequest.ResultCode(), -1);
    EXPECT_EQ(context.ChequeRequest.Amount(), 1234);
    EXPECT_EQ(context.ChequeRequest.Identification(), "DL 12345678 ON");
    // as_const picks the const overload of bytes(), so the request is only read here.
    const auto b = std::as_const(context.ChequeRequest).bytes();
    EXPECT_EQ(b[8], 8);
    EXPECT_EQ(b[9], 0);
    EXPECT_EQ(b[10], 40);
}

TEST_F(ChequeAuthTest, MissingOrIncompleteLibraryIsTriedAgainAtTheNextCheque) {
    // No library: not approved, nothing kept.
    EXPECT_EQ(reg::AuthorizeCheque(context, form, 1, 0, 5.0), 0);
    EXPECT_EQ(context.ChequeRequest.ResultCode(), -1);
    EXPECT_EQ(context.ChequeAuthLibrary, nullptr);

    // A library without ordinal 1 is released again.
    install_gcs("no_setup");
    // The file loads but cannot be set up, so the result is the same as with no file at all.
    EXPECT_EQ(reg::AuthorizeCheque(context, form, 1, 0, 5.0), 0);
    // The pointer has to stay null. A half-loaded library kept here would stop the next cheque
    // from trying again.
    EXPECT_EQ(context.ChequeAuthLibrary, nullptr);
    EXPECT_TRUE(calls().empty());

    // The next cheque finds the whole library.
    std::filesystem::remove(drivers + "/libgcs_auth.so");
    // Same context and form as the two failed attempts, so success here shows that neither left
    // anything behind that blocks a retry.
    install_gcs("full");
    EXPECT_EQ(reg::AuthorizeCheque(context, form, 1, 0, 5.0), 1);
    EXPECT_NE(context.ChequeAuthLibrary, nullptr);
    // Ordinal 1 comes first in the log, so this load went through the set-up like any first one.
    EXPECT_EQ(calls().front(), "1");
}

} // namespace
