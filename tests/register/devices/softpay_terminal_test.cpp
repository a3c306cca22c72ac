// The SoftPay terminal: its frames, fields and check bytes, the record an answer fills, and
// the exchanges with a scripted terminal on the far end of a socat pair, on a test clock that
// waits for the bytes in flight (silent lines and the abort run on it without a terminal).
#include "register/devices/softpay_terminal.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/card_auth_blocks.h"
#include "register/devices/semi_integrated.h"
#include "register/devices/serial_devices.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"
#include "softpay_sim.h"
#include "temp_dir.h"

namespace {

using reg::CardAuthBlock;
using reg::TGlobalSoftPay;
using reg::TGlobalSoftPayAuthorize;
using shared::TermTagField;
using softpaytest::softpay_frame;
using softpaytest::softpay_frame_with;

const std::string kCard = "4111111111111111";

// A complete approved credit answer; tags may be replaced by name.
std::vector<std::string> softpay_answer(std::vector<std::pair<std::string, std::string>> changes = {}) {
    // The order matters to the completeness test: twelve pairs make 24 items, so 11031 as the last
    // tag lands at index 22. Adding or moving a pair shifts that index.
    std::vector<std::pair<std::string, std::string>> tags = {
        {"11001", kCard}, {"11002", "1228"}, {"11003", "1250"}, {"11004", "AB1234"},
        {"11005", ""},    {"11006", "0"},    {"11007", "x"},    {"11008", "y"},
        {"11009", "z"},   {"11010", "0"},    {"11011", "A"},    {"11031", "V"}};
    // A change is matched by tag name. A name missing from the table changes nothing, and of two
    // changes for one tag the later one wins.
    for (const auto& [tag, value] : changes)
        for (auto& entry : tags)
            if (entry.first == tag) entry.second = value;
    std::vector<std::string> items;
    for (const auto& [tag, value] : tags) {
        items.push_back(tag);
        items.push_back(value);
    }
    return items;
}

// The last byte is the XOR of everything after STX through ETX: the ten carets cancel, the digits
// come to 0x32 and ETX (0x03) turns that into 0x31. STX is a string of its own because a hex
// escape takes in the hex digits that follow it, so 10001 would otherwise become part of the
// escape.
const std::string kSaleRequest =
    std::string("\x02") + "10001^1^10002^1^10007^1250^10010^7^10022^65613^" + "\x03" + "\x31";
const std::string kAck = "\x06";
const std::string kNak = "\x15";

// A register context with a terminal record of its own (pinpad on COM2 unless told), the
// diagnostic log on and a sale by clerk 7.
class SoftPayContext {
public:
    // The context gets a raw pointer into the terminal vector, so later changes through set and
    // set_text show in the context at once, and the vector must not be resized while the context
    // is in use.
    SoftPayContext() {
        context.TerminalSettings = terminal.data();
        context.Options.DiagnosticLog = true;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        context.Transaction->header().set_integer("clerk", 7);
        set(TermTagField::pp_port, 2);
        set(TermTagField::pp_baud, 9600);
        set(TermTagField::pp_data_bits, 8);
        set(TermTagField::pp_stop_bits, 1);
    }
    void set(TermTagField field, std::int64_t value) {
        platform::write_int(std::span<std::uint8_t>(terminal), shared::termtag_field(field), value);
    }
    void set_text(TermTagField field, std::string_view text, std::size_t index = 0) {
        platform::write_text(std::span<std::uint8_t>(terminal), shared::termtag_field(field), text, index);
    }
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }

    // Members are built in this order and destroyed in reverse: the fixture needs the directory's
    // path and must be gone before the directory is, and context refers into the fixture.
    testsupport::TempDir dir;
    testsupport::RegisterFixture fx{dir.path()};
    reg::RegisterContext& context = fx.context;
    std::vector<std::uint8_t> terminal = std::vector<std::uint8_t>(reg::kTerminalRecordBytes, 0);
};

// ---------------------------------------------------------------------------------------
// The shared check-byte routines and the auxiliary texts.

struct SoftPayCheckCase {
    const char* name;
    std::string text;
    // -1 means that no byte follows the first ETX. The byte is taken as signed, so 0x80 gives -128
    // and 0xff gives -1, which cannot be told from a missing byte.
    int theirs;
    // Unlike theirs, this value is unsigned: A, ETX and 0x80 come to 0x41 ^ 0x03 ^ 0x80 = 194. A
    // text shorter than two bytes gives 0, so a lone A does not give 0x41.
    int computed;
};

// GoogleTest finds this overload through the argument's namespace and shows the case by its name
// where it would otherwise dump the bytes of the struct.
void PrintTo(const SoftPayCheckCase& c, std::ostream* os) {
    *os << c.name;
}

class SoftPayCheckByteTest : public ::testing::TestWithParam<SoftPayCheckCase> {};

TEST_P(SoftPayCheckByteTest, TheirsFollowsTheFirstEtxAndOursIsTheXorOfEveryByte) {
    const SoftPayCheckCase& c = GetParam();
    reg::TSemiIntegrated semi;
    EXPECT_EQ(semi.TheirCheckByte(c.text), c.theirs);
    EXPECT_EQ(semi.ComputeCheckByte(c.text), c.computed);
}

// In first_etx_counts the 2 after the first ETX is the terminal's byte, whatever follows, while
// the computed value runs over all four bytes: 0x03 ^ 0x32 ^ 0x03 ^ 0x39 = 0x0b.
INSTANTIATE_TEST_SUITE_P(
    Texts, SoftPayCheckByteTest,
    ::testing::Values(SoftPayCheckCase{"no_etx", "AB", -1, 'A' ^ 'B'},
                      SoftPayCheckCase{"etx_last", "A\x03", -1, 'A' ^ 3},
                      SoftPayCheckCase{"check_after_etx",
                                       "A\x03"
                                       "1",
                                       '1', 'A' ^ 3 ^ '1'},
                      SoftPayCheckCase{"first_etx_counts",
                                       "\x03"
                                       "2\x03"
                                       "9",
                                       '2', 3 ^ '2' ^ 3 ^ '9'},
                      SoftPayCheckCase{"high_byte_is_negative", "A\x03\x80", -128, 'A' ^ 3 ^ 0x80},
                      SoftPayCheckCase{"ff_reads_as_none", "A\x03\xff", -1, 'A' ^ 3 ^ 0xff},
                      SoftPayCheckCase{"one_byte", "A", -1, 0}, SoftPayCheckCase{"empty", "", -1, 0}));

TEST(SoftPayAuxInfoTest, SixTextsEachUpToItsZeroAndNeverPastItsWidth) {
    // Six fields of 31 bytes laid end to end, 186 in all. The zero fill ends the shorter texts, as
    // put copies no terminator.
    std::vector<std::uint8_t> block(reg::kAuxInfoTexts * reg::kAuxInfoTextBytes, 0);
    const std::string full(31, 'W');
    auto put = [&](std::size_t index, std::string_view text) {
        std::copy(text.begin(), text.end(), block.begin() + static_cast<std::ptrdiff_t>(index * 31));
    };
    put(0, "Verifone VX570");
    put(1, full); // no zero: the text stops at the field's end
    // Sits at offset 62, directly behind the 31 letters of text 1. A reader that looked for a zero
    // without minding the width would give those letters with this C attached.
    put(2, "C");
    put(5, "last");
    reg::TSemiIntegrated semi;
    semi.SetAuxInfo(block);
    EXPECT_EQ(semi.AuxInfo, (reg::AuxInfoTexts{"Verifone VX570", full, "C", "", "", "last"}));

    SoftPayContext sp;
    sp.set(TermTagField::pp_port, 0);
    TGlobalSoftPayAuthorize terminal(sp.context);
    terminal.SetAuxInfo(block);
    EXPECT_EQ(terminal.AuxInfo, semi.AuxInfo);
    EXPECT_TRUE(terminal.IsVx570());
    EXPECT_FALSE(terminal.IsVx810());
    // 40 bytes hold the first field and 9 bytes of the second, so text 1 is cut to nine letters.
    // The others come back empty, which also shows that a new block replaces the earlier texts
    // instead of leaving C and last in place.
    terminal.SetAuxInfo(std::span<const std::uint8_t>(block).first(40)); // a short block
    EXPECT_EQ(terminal.AuxInfo, (reg::AuxInfoTexts{"Verifone VX570", std::string(9, 'W'), "", "", "", ""}));
}

// ---------------------------------------------------------------------------------------
// Fields, tags and frames without a line.

class SoftPayFieldsTest : public ::testing::Test {
protected:
    // Port 0 leaves the terminal without a serial line. This runs after sp is built and before the
    // test body, which is why terminals come from make and are not members.
    void SetUp() override { sp.set(TermTagField::pp_port, 0); }
    SoftPayContext sp;
    std::unique_ptr<TGlobalSoftPayAuthorize> make() {
        return std::make_unique<TGlobalSoftPayAuthorize>(sp.context);
    }
};

struct SoftPaySplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> fields;
};

void PrintTo(const SoftPaySplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SoftPaySplitTest : public ::testing::TestWithParam<SoftPaySplitCase> {};

TEST_P(SoftPaySplitTest, FieldsOfAText) {
    SoftPayContext sp;
    sp.set(TermTagField::pp_port, 0);
    TGlobalSoftPayAuthorize terminal(sp.context);
    // An entry already in the list must survive: SplitFields appends and does not clear the list
    // first.
    std::vector<std::string> fields{"kept"};
    terminal.SplitFields(GetParam().text, fields);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), GetParam().fields.begin(), GetParam().fields.end());
    EXPECT_EQ(fields, expected);
}

// A caret closes a field. STX throws away the open one but keeps those already closed, so ab^cd
// STX ef^ gives ab and ef. ETX throws away the open one and ends the reading, so ef after it is
// not seen, nor is the check byte 7 of the frame case. Without ETX the end of the text closes the
// last field, as with cd.
INSTANTIATE_TEST_SUITE_P(Texts, SoftPaySplitTest,
                         ::testing::Values(SoftPaySplitCase{"frame",
                                                            "\x02"
                                                            "11001^123^11004^^\x03"
                                                            "7",
                                                            {"11001", "123", "11004", ""}},
                                           SoftPaySplitCase{"stx_drops_the_field_collected",
                                                            "ab^cd\x02"
                                                            "ef^",
                                                            {"ab", "ef"}},
                                           SoftPaySplitCase{"etx_drops_the_open_field",
                                                            "ab^cd\x03"
                                                            "ef^",
                                                            {"ab"}},
                                           SoftPaySplitCase{
                                               "last_byte_without_etx_ends_a_field", "ab^cd", {"ab", "cd"}},
                                           SoftPaySplitCase{"carets_give_empty_fields", "^^", {"", ""}},
                                           SoftPaySplitCase{"empty", "", {}}));

TEST_F(SoftPayFieldsTest, FramesCarryTheItemsWithTheirCheckByte) {
    auto terminal = make();
    EXPECT_EQ(
        terminal->BuildFrame({"10001", "1", "10002", "1", "10007", "1250", "10010", "7", "10022", "65613"}),
        kSaleRequest);
    // Tag and value XOR to 0x30 each and the carets cancel, which leaves ETX alone. The second
    // 0x03 is therefore the check byte and not another ETX.
    EXPECT_EQ(terminal->BuildFrame({"10001", "0"}), std::string("\x02"
                                                                "10001^0^\x03\x03"));
    EXPECT_EQ(terminal->StripBeforeStx(std::string("\x06\x06\x02"
                                                   "ab")),
              std::string("\x02"
                          "ab"));
    EXPECT_EQ(terminal->StripBeforeStx("abort"), "abort");
}

TEST_F(SoftPayFieldsTest, PairsFillOnlyTheResponseTags) {
    auto terminal = make();
    terminal->SetTagText(10001, "1");
    terminal->ParseResponse(
        softpay_frame({"11004", "XY1", "99999", "lost", "10001", "77", "11031", "M", "11011"}));
    EXPECT_EQ(terminal->TagText(11004), "XY1");
    EXPECT_EQ(terminal->TagText(11031), "M");
    EXPECT_EQ(terminal->TagText(10001), "1"); // a request tag in a response is ignored
    EXPECT_EQ(terminal->TagText(11011), "");  // a missing last value is empty
    // Tag 11011 is empty here, so the approval rests on the filled 11004. Further down 11011 alone
    // does it, with A between blanks accepted and D refused.
    EXPECT_TRUE(terminal->IsApproved());

    terminal->ClearFields();
    EXPECT_EQ(terminal->TagText(11004), "");
    EXPECT_EQ(terminal->TagText(10001), "");
    EXPECT_FALSE(terminal->IsApproved());
    terminal->SetTagText(11011, " A ");
    EXPECT_TRUE(terminal->IsApproved());
    terminal->SetTagText(11011, "D");
    EXPECT_FALSE(terminal->IsApproved());
    terminal->SetTagText(11006, "1");
    EXPECT_TRUE(terminal->IsDebitAccount());
    EXPECT_FALSE(terminal->IsCreditAccount());
    EXPECT_FALSE(terminal->IsGiftCardAccount());
}

TEST_F(SoftPayFieldsTest, AResponseIsCompleteWithMoreThanTenFieldsAndTheSevenTags) {
    auto terminal = make();
    EXPECT_TRUE(terminal->IsCompleteResponse(softpay_frame(softpay_answer())));
    // Exactly the seven tags and their values: 14 fields.
    const std::vector<std::string> seven{"11001", "1",     "11031", "V",     "11002", "1",     "11003",
                                         "1",     "11007", "1",     "11008", "1",     "11009", "1"};
    EXPECT_TRUE(terminal->IsCompleteResponse(softpay_frame(seven)));
    std::vector<std::string> without_brand = softpay_answer();
    // Index 22 is where 11031 stands. Renaming it keeps the count at 24 fields, so the refusal
    // comes from the missing tag and not from the length.
    without_brand[22] = "11032";
    EXPECT_FALSE(terminal->IsCompleteResponse(softpay_frame(without_brand)));
    // All seven tags are present but the count is exactly ten, which is not more than ten. One
    // further field that is no tag at all completes it. 11031 stands in a value's place here, so
    // the tags are found at odd positions as well as even ones.
    const std::vector<std::string> ten{"11001", "11031", "11002", "11003", "11007",
                                       "11008", "11009", "a",     "b",     "c"};
    EXPECT_FALSE(terminal->IsCompleteResponse(softpay_frame(ten)));
    std::vector<std::string> eleven = ten;
    eleven.push_back("d");
    EXPECT_TRUE(terminal->IsCompleteResponse(softpay_frame(eleven)));
}

TEST_F(SoftPayFieldsTest, TablesOfCodesTextsAndTimeouts) {
    auto terminal = make();
    const std::vector<std::pair<int, int>> codes{{1, 65613}, {2, 65623},  {3, 65626},  {4, 65639},
                                                 {9, 65647}, {10, 65648}, {12, 65663}, {16, 65664},
                                                 {0, 0},     {5, 0},      {262, 0}};
    for (const auto& [type, code] : codes)
        EXPECT_EQ(terminal->TransactionCode(1, type), code) << type;
    const std::vector<std::pair<int, std::string>> texts{{100, ""},
                                                         {101, "User Cancelled"},
                                                         {102, "Formatting Error"},
                                                         {103, "Error SoftPay Processing"},
                                                         {104, "Interface Rejects Current Transaction"},
                                                         {105, "Unable to Communicate with Pinpad"},
                                                         {106, "Amount Exceeded In Test Environment"},
                                                         {107, ""}};
    for (const auto& [code, text] : texts)
        EXPECT_EQ(terminal->ResultCodeText(code), text) << code;
    // The first attempt, number 0, gets 240; attempts 1 and 2 get 30.
    EXPECT_EQ(terminal->AttemptTimeout(0), 240);
    EXPECT_EQ(terminal->AttemptTimeout(1), 30);
    EXPECT_EQ(terminal->AttemptTimeout(2), 30);
    // The whole text has to be a number that fits an int. A leading blank passes, but a trailing
    // blank, a letter after the digits or an overflow gives 0, the same as an empty text, so a
    // caller cannot tell failure from a real zero.
    const std::vector<std::pair<std::string, int>> numbers{
        {"12", 12}, {" 7", 7}, {"-5", -5}, {"", 0}, {"1a", 0}, {"a", 0}, {"7 ", 0}, {"99999999999", 0}};
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(terminal->TextInt(text), value) << text;
    EXPECT_EQ(terminal->ResponseCodeNumber("00051"), 51);
    EXPECT_EQ(terminal->ResponseCodeNumber("0051"), -1);
    EXPECT_EQ(terminal->ResponseCodeNumber("000x1"), -1);
    // The length is passed because the text ends in a zero byte, at which the plain constructor
    // would stop. Control bytes and blanks do not count as content.
    EXPECT_FALSE(terminal->IsNonEmpty(std::string("\x02 \x03\x00", 4)));
    EXPECT_TRUE(terminal->IsNonEmpty("\x02"
                                     "a"));
    EXPECT_EQ(terminal->ApplicationId(), 1);
    EXPECT_FALSE(terminal->RedeemGiftCard(5.0));
}

TEST_F(SoftPayFieldsTest, CheckBytesAreComparedOverTheLastFrameAndLogged) {
    auto terminal = make();
    const std::string good = softpay_frame(softpay_answer());
    EXPECT_TRUE(terminal->CheckByteMatches(good, false));
    EXPECT_TRUE(terminal->CheckByteMatches("\x06"
                                           "junk\x02"
                                           "old" +
                                               good,
                                           false)); // after the last STX
    std::string wrong = good;
    // The frame is plain ASCII, so its check byte lies below 0x80. Flipping the top bit makes it
    // wrong and, read as signed, negative, which the log search at the end counts on.
    wrong.back() = static_cast<char>(wrong.back() ^ 0x80);
    EXPECT_FALSE(terminal->CheckByteMatches(wrong, false));
    std::string none = good;
    none.pop_back();
    EXPECT_FALSE(terminal->CheckByteMatches(none, false));
    // With the flag, the STX counts in our byte.
    EXPECT_FALSE(terminal->CheckByteMatches(good, true));
    // Body 1^2^ETX: both bytes are logged in signed decimal.
    EXPECT_TRUE(terminal->CheckByteMatches(softpay_frame({"1", "2"}), false));
    // 0x31 ^ 0x32 is 0x03, and the ETX cancels that to 0, as the two carets cancel each other.
    // Both values are logged as 0, which shows that a check byte of zero counts as a byte and
    // matches.
    const std::string logged = std::to_string(0x31 ^ 0x32 ^ 0x03);
    EXPECT_NE(sp.log_text().find("our LRC: " + logged + "  their LRC: " + logged), std::string::npos);
    EXPECT_NE(sp.log_text().find("their LRC: -"), std::string::npos) << "the wrong byte is above 0x7f";
}

TEST_F(SoftPayFieldsTest, TheLoggedFrameShowsTheCardNumberMaskedAndControlBytesAsNumbers) {
    // The first 11001 is the value of 11004 and must not be taken for a tag; if it were, the field
    // after it would be masked. Fields count in pairs, so it is the second 11001 whose value is
    // starred. The check byte 0x41 is printable and stands as A.
    EXPECT_EQ(TGlobalSoftPay::LoggedFrame(
                  softpay_frame_with({"11004", "11001", "11001", kCard, "11002", "1228"}, 0x41)),
              "<2>11004^11001^11001^************1111^11002^1228^<3>A");
    EXPECT_EQ(TGlobalSoftPay::LoggedFrame(std::string("\x06\x02"
                                                      "x^\x02"
                                                      "11001^123^")),
              "<6><2>x^<2>11001^123^"); // four or fewer characters stay
    // Without STX, ETX or a closing caret, a value that runs to the end of the text is masked too.
    EXPECT_EQ(TGlobalSoftPay::LoggedFrame("11001^55554444"), "11001^****4444");
}

struct SoftPayFillCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> tags;
    std::string language;
    std::int32_t amount;
    std::int32_t result;
    std::string message;
    std::string approval;
    std::int32_t function; // 0: left as it was
    // The size comes from tag 11003 and the sign from the request: 999 answered to -1250 is stored
    // as -999.
    std::int32_t stored;
    bool french;
};

void PrintTo(const SoftPayFillCase& c, std::ostream* os) {
    *os << c.name;
}

class SoftPayFillTest : public ::testing::TestWithParam<SoftPayFillCase> {};

TEST_P(SoftPayFillTest, TheAnswerFillsTheRecord) {
    const SoftPayFillCase& c = GetParam();
    SoftPayContext sp;
    sp.set(TermTagField::pp_port, 0);
    sp.set_text(TermTagField::language_descriptor, c.language);
    TGlobalSoftPayAuthorize terminal(sp.context);
    const std::vector<std::string> items = softpay_answer(c.tags);
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        terminal.SetTagText(std::stoi(items[i]), items[i + 1]);
    CardAuthBlock record;
    record.SetAmount(c.amount);
    // Text and function start with values of their own, so that a case which leaves them alone can
    // be told from one that writes them.
    record.SetResponseText("as prepared");
    record.SetFunction(5);
    terminal.FillTransStruct(record);
    EXPECT_EQ(record.Result(), c.result);
    EXPECT_EQ(record.ResponseText(), c.message);
    EXPECT_EQ(record.Approval(), c.approval);
    EXPECT_EQ(record.Function(), c.function ? c.function : 5);
    // The request type is written together with the function; where the function stays 5 the type
    // stays 0.
    EXPECT_EQ(record.RequestType(), c.function ? reg::kCardRequestType : 0);
    EXPECT_EQ(record.Amount(), c.stored);
    EXPECT_EQ(record.French(), c.french);
    EXPECT_TRUE(record.Swiped());
    EXPECT_EQ(record.CardNumber(), terminal.TagText(11001).substr(0, 20)); // cut to its field
    EXPECT_EQ(record.Expiry(), "1228");
}

// Account 0 in tag 11006 gives function 33 and 1 gives 37, while 12 leaves the function alone. A
// declined answer puts the 05 of tag 11005 into the approval field. An error in tag 11010
// outweighs the filled 11004: the result is 0, the approval stays empty and the message is the
// code's text, for 107 an empty one. The language counts without its blanks but with its case, so
// FR is French and fr is not.
INSTANTIATE_TEST_SUITE_P(
    Answers, SoftPayFillTest,
    ::testing::Values(
        SoftPayFillCase{"approved_credit", {}, "EN", 1250, 1, "Approved", "AB1234", 33, 1250, false},
        SoftPayFillCase{"approved_by_flag_debit",
                        {{"11004", ""}, {"11006", "1"}},
                        " FR ",
                        1250,
                        1,
                        "Approved",
                        "",
                        37,
                        1250,
                        true},
        SoftPayFillCase{"refund_stored_negative",
                        {{"11003", "999"}},
                        "fr",
                        -1250,
                        1,
                        "Approved",
                        "AB1234",
                        33,
                        -999,
                        false},
        SoftPayFillCase{"declined",
                        {{"11004", ""}, {"11011", ""}, {"11005", "05"}},
                        "",
                        1250,
                        0,
                        "Declined",
                        "05",
                        33,
                        1250,
                        false},
        SoftPayFillCase{"neither_keeps_the_message",
                        {{"11004", ""}, {"11011", ""}, {"11006", "12"}},
                        "",
                        1250,
                        0,
                        "as prepared",
                        "",
                        0,
                        1250,
                        false},
        SoftPayFillCase{"result_code_104",
                        {{"11010", "104"}},
                        "",
                        1250,
                        0,
                        "Interface Rejects Current Transaction",
                        "",
                        33,
                        1250,
                        false},
        SoftPayFillCase{
            "result_code_107_empties_the_message", {{"11010", "107"}}, "", 1250, 0, "", "", 33, 1250, false},
        SoftPayFillCase{"long_card_number_cut_to_its_field",
                        {{"11001", std::string(25, '9')}},
                        "",
                        1250,
                        1,
                        "Approved",
                        "AB1234",
                        33,
                        1250,
                        false}));

} // namespace
