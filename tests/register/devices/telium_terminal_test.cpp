// The Telium message layer without a terminal: responses taken into tags, the code tables,
// the authorization record a response fills, the receipt line groups, the masked log text and
// the answers of the card slips' read interface.
#include "register/devices/telium_terminal.h"

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/card_auth_blocks.h"
#include "register/devices/serial_devices.h"
#include "register/devices/telium_transports.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using reg::CardAuthBlock;
using reg::TGlobalTelium;

// Kept as a std::string so that + joins it to literals. It also keeps the hex escape apart from
// the digits that follow: inside one literal, \x1c followed by "400" would be read as a single
// longer escape.
const std::string tm_kFs = "\x1c";

// A response: status and flag, then each field introduced by FS.
std::string tm_response(const std::string& statusAndFlag, const std::vector<std::string>& fields) {
    // The first three characters have fixed places, two for the status and one for the flag, so
    // "990" means status "99" with flag "0". A field is a three-digit tag with its value directly
    // behind it, so "1041250" is tag 104 with the value 1250.
    std::string text = statusAndFlag;
    for (const std::string& field : fields)
        text += tm_kFs + field;
    return text;
}

// Shared base of the tests here: one terminal on the register context, with a store settings image
// the test can write to. The parameterized fixtures below derive from it too, so they get the same
// helpers.
class TeliumMessageTest : public testsupport::RegisterContextTest {
protected:
    // The diagnostic log is switched on because some tests read it back. The terminal gets a bare
    // pointer into the store vector, so the vector must not be resized while the terminal is in
    // use.
    TeliumMessageTest() {
        context.Options.DiagnosticLog = true;
        terminal.StoreSettings = store.data();
    }
    // The terminal holding only this response.
    TGlobalTelium& holding(const std::string& response) {
        // Clearing has to come first, because ParseResponse keeps the tags of earlier responses
        // that the new one doesn't mention. The returned reference is the fixture's own terminal,
        // so a later call changes what an earlier reference sees.
        terminal.ClearTags();
        terminal.ParseResponse(response);
        return terminal;
    }
    // A record as the authorization dialog prepares it, filled from the response.
    CardAuthBlock filled(const std::string& response, std::int32_t cents = 1250) {
        // The amount is set before the response is applied, as a timed out or cancelled response
        // leaves it standing and a negative one has to stay negative.
        CardAuthBlock record;
        record.SetAmount(cents);
        holding(response).FillTransStruct(record);
        return record;
    }
    // The file name holds a fixed day, so the text is found only while the register's clock stands
    // on that day. With no log file the result is empty, and a search in it gives npos like a
    // search for a line that was not logged.
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // Writes one element of the network code array in the store image, where index is the pay type
    // that TenderIndex is expected to return.
    void set_network_code(int index, std::string_view code) {
        platform::write_text(std::span<std::uint8_t>(store),
                             shared::storetag_field(shared::StoreTagField::network_pay_code), code,
                             static_cast<std::size_t>(index));
    }

    // Declared ahead of the terminal and therefore destroyed after it, so the terminal's pointer
    // into it stays valid for the terminal's whole life. Zero bytes stand for pay types without a
    // network code.
    std::vector<std::uint8_t> store = std::vector<std::uint8_t>(shared::kStoreTagSize, 0);
    TGlobalTelium terminal{context};
};

TEST_F(TeliumMessageTest, AResponseGivesStatusFlagAndTagsAndDropsFieldsOfThreeCharactersOrFewer) {
    // "100" is a tag without value and "10" is no field: both dropped, the next field intact.
    TGlobalTelium& t = holding(tm_response("001", {"100", "1010", "10", "400AB12", "302************1111"}));
    // The status and the flag take the first two entries of the code list, with empty values, and
    // the fields follow in message order. The two lists run in parallel, so an index in one
    // belongs to the same index in the other.
    EXPECT_EQ(t.TagCodes, (std::vector<std::string>{"00", "1", "101", "400", "302"}));
    EXPECT_EQ(t.TagValues, (std::vector<std::string>{"", "", "0", "AB12", "************1111"}));
    EXPECT_EQ(t.StatusCode(), "00");
    EXPECT_EQ(t.FlagCharacter(), "1");
    EXPECT_EQ(t.TagValue(400), "AB12");
    EXPECT_EQ(t.TagValueOf("101"), "0");
    // A tag dropped for having no value reads the same as one that was not sent (999): both give
    // an empty text.
    EXPECT_EQ(t.TagValue(100), "");
    EXPECT_EQ(t.TagValue(999), "");

    // Two characters or fewer change nothing.
    t.ParseResponse("99");
    EXPECT_EQ(t.StatusCode(), "00");
    EXPECT_EQ(t.TagCodes.size(), 5u);
}

TEST_F(TeliumMessageTest, ARepeatedTagKeepsItsFirstValueInOneMessageAndTakesALaterResponsesValue) {
    // Tag 101 comes twice in this message, and the first value, " 13", wins over " 99". The blank
    // belongs to the value, as nothing is trimmed.
    TGlobalTelium& t = holding(tm_response("99 ", {"400", "101 13", "7001ST LINE", "101 99"}));
    EXPECT_EQ(t.TagValue(101), " 13");
    // The second response is parsed without clearing, so the two rules meet: 101 is replaced
    // because it comes from a new message, while 400 takes "OK77" and ignores the repeat at the
    // end of the same message.
    t.ParseResponse(tm_response("000", {"400OK77", "101 0", "102250301", "400NOT-THIS"}));
    EXPECT_EQ(t.StatusCode(), "00");
    EXPECT_EQ(t.FlagCharacter(), "0");
    EXPECT_EQ(t.TagValue(101), " 0");       // the later response's value
    EXPECT_EQ(t.TagValue(400), "OK77");     // first of this message
    EXPECT_EQ(t.TagValue(700), "1ST LINE"); // still held until the tags are cleared
    EXPECT_EQ(t.TagValue(102), "250301");
    t.ClearTags();
    EXPECT_TRUE(t.TagCodes.empty());
    EXPECT_TRUE(t.TagValues.empty());
    EXPECT_EQ(t.StatusCode(), "");
}

TEST_F(TeliumMessageTest, FieldTagAndValueSplitAfterThreeCharacters) {
    EXPECT_EQ(terminal.FieldTag("40"), "");
    EXPECT_EQ(terminal.FieldTag("400"), "400");
    EXPECT_EQ(terminal.FieldValue("400"), "");
    EXPECT_EQ(terminal.FieldTag("400X"), "400");
    EXPECT_EQ(terminal.FieldValue("400X"), "X");
}

// One row of the card code table: the value of tag 300, and the code and card kind expected for
// it.
struct tm_CardCase {
    const char* tag300; // nullptr: no tag
    int cardCode;
    bool credit;
    bool debit;
};

// PrintToStringParamName makes the test names from this text, so it may hold only letters, digits
// and underscores and must differ for each case. The null text needs its own word because
// streaming a null char pointer is undefined.
void PrintTo(const tm_CardCase& c, std::ostream* os) {
    *os << "tag300_" << (c.tag300 ? c.tag300 : "none");
}

// Uses WithParamInterface rather than TestWithParam, because the base is a gtest fixture already
// and TestWithParam would bring in a second Test base.
class TeliumCardCodeTest : public TeliumMessageTest, public ::testing::WithParamInterface<tm_CardCase> {};

TEST_P(TeliumCardCodeTest, TagThreeHundredGivesTheNetworkCardCodeAndTheCardKind) {
    const tm_CardCase& c = GetParam();
    TGlobalTelium& t = holding(c.tag300 ? tm_response("000", {std::string("300") + c.tag300}) : "000");
    EXPECT_EQ(t.CardCode(), c.cardCode);
    EXPECT_EQ(t.IsCreditCard(), c.credit);
    EXPECT_EQ(t.IsDebitCard(), c.debit);
}

// Codes and kinds don't follow from each other. Values 1 and 8 share card code 2, value 9 is
// neither credit nor debit, and a missing tag still gives code 2 but no kind.
INSTANTIATE_TEST_SUITE_P(Codes, TeliumCardCodeTest,
                         ::testing::Values(tm_CardCase{"0", 12, false, true},
                                           tm_CardCase{"1", 2, true, false}, tm_CardCase{"2", 1, true, false},
                                           tm_CardCase{"3", 3, true, false}, tm_CardCase{"4", 6, true, false},
                                           tm_CardCase{"5", 4, true, false}, tm_CardCase{"8", 2, true, false},
                                           tm_CardCase{"9", 9, false, false},
                                           tm_CardCase{nullptr, 2, false, false}),
                         ::testing::PrintToStringParamName());

TEST_F(TeliumMessageTest, CodeTextsAreUpperCasedAndEmptyOutsideTheirTables) {
    // Split after three characters, the fields are tag 101 value 10, tag 306 value 4 and tag 312
    // value 3. The next response uses values 17, 7 and 4, for which the lookups give an empty text
    // rather than an error.
    TGlobalTelium& t = holding(tm_response("000", {"10110", "3064", "3123"}));
    EXPECT_EQ(t.StatusText(), "DECLINED BY ACCQUIRER");
    EXPECT_EQ(t.CardEntryModeText(), "CHIP FALLBACK SWIPE");
    EXPECT_EQ(t.VerificationText(), "PIN & SIGNATURE");
    EXPECT_TRUE(t.SignatureRequired());
    EXPECT_FALSE(t.IsSwiped());

    // The return value isn't needed: t refers to the same terminal, which now holds the new
    // response.
    holding(tm_response("000", {"10117", "3067", "3124"}));
    EXPECT_EQ(t.StatusText(), "");
    EXPECT_EQ(t.CardEntryModeText(), "");
    EXPECT_EQ(t.VerificationText(), "");
    EXPECT_FALSE(t.SignatureRequired());

    holding(tm_response("000", {"1010", "3060", "3121"}));
    EXPECT_EQ(t.StatusText(), "APPROVED");
    EXPECT_EQ(t.CardEntryModeText(), "SWIPED");
    EXPECT_EQ(t.VerificationText(), "VERIFIED BY PIN");
    EXPECT_TRUE(t.IsSwiped());
    // Tag 306 missing or no number counts as swiped too.
    EXPECT_TRUE(holding("000").IsSwiped());
    EXPECT_TRUE(holding(tm_response("000", {"306x"})).IsSwiped());
}

TEST_F(TeliumMessageTest, StatusPredicatesReadTheStatusCodeAndTagsHundredAndFourHundred) {
    EXPECT_FALSE(terminal.IsReceiptRequest()); // nothing held yet
    EXPECT_FALSE(terminal.IsTerminalReady());
    EXPECT_TRUE(holding("990").IsReceiptRequest());
    EXPECT_TRUE(holding("300").IsTerminalReady());
    EXPECT_TRUE(holding("950").IsNotSemiIntegrated());
    EXPECT_TRUE(holding("130").IsTimedOut());
    EXPECT_TRUE(holding("120").IsCancelled());
    // A cancellation shows in two ways, as status 12 or as value 12 in tag 101 under status 00.
    EXPECT_TRUE(holding(tm_response("000", {"10112"})).IsCancelled());
    // Approval takes both a status of 00 or 01 and an authorization in tag 400. A bare "400" is
    // dropped as a field without value, so the next line is not approved, and status 10 is refused
    // even with an authorization.
    EXPECT_TRUE(holding(tm_response("010", {"400A1"})).IsApproved());
    EXPECT_FALSE(holding(tm_response("000", {"400"})).IsApproved());
    EXPECT_FALSE(holding(tm_response("100", {"400A1"})).IsApproved());
    EXPECT_TRUE(holding(tm_response("000", {"1003"})).IsRefund());
    EXPECT_FALSE(holding(tm_response("000", {"1000"})).IsRefund());
}

// A text of tag 102 or 103 with the date or time expected from it.
struct tm_DateCase {
    const char* text;
    bool time;            // a time text (tag 103) instead of a date text
    const char* expected; // "dd mmm yyyy" or "hh:nn:ss"; empty: 0
};

// Becomes part of the test name, so an empty text gets a word of its own and the prefix tells
// dates from times.
void PrintTo(const tm_DateCase& c, std::ostream* os) {
    *os << (c.time ? "time_" : "date_") << (*c.text ? c.text : "empty");
}

class TeliumTagDateTest : public TeliumMessageTest, public ::testing::WithParamInterface<tm_DateCase> {};

TEST_P(TeliumTagDateTest, SixDigitsGiveTheDateOrTimeAndAnythingElseZero) {
    const tm_DateCase& c = GetParam();
    const platform::TDateTime value = c.time ? terminal.TagTime(c.text) : terminal.TagDate(c.text);
    // An unusable text gives exactly zero and raises nothing. Usable values are compared as
    // formatted text, which avoids comparing floating point fractions of a day.
    if (*c.expected == 0) {
        EXPECT_EQ(value, 0.0);
    } else {
        EXPECT_EQ(platform::format_date_time(c.time ? "hh:nn:ss" : "dd mmm yyyy", value), c.expected);
    }
}

// Dates are read as yymmdd with the century 20, so 991231 falls in 2099. Rejected are month 13, 30
// February, lengths other than six, a letter among the digits, and the time 246000 with hour 24
// and minute 60.
INSTANTIATE_TEST_SUITE_P(Texts, TeliumTagDateTest,
                         ::testing::Values(tm_DateCase{"250301", false, "01 Mar 2025"},
                                           tm_DateCase{"991231", false, "31 Dec 2099"},
                                           tm_DateCase{"251301", false, ""}, tm_DateCase{"250230", false, ""},
                                           tm_DateCase{"2503011", false, ""}, tm_DateCase{"2503", false, ""},
                                           tm_DateCase{"25a301", false, ""}, tm_DateCase{"", false, ""},
                                           tm_DateCase{"143005", true, "14:30:05"},
                                           tm_DateCase{"246000", true, ""}, tm_DateCase{"1430", true, ""}),
                         ::testing::PrintToStringParamName());

TEST_F(TeliumMessageTest, AnApprovedCreditResponseFillsTheRecord) {
    // Some literals are split in two to set the tag apart from its value; the compiler joins them,
    // so "300" "2" is the field 3002. The money fields are whole cents: 104 is the amount 1250,
    // 105 the tip 200, 106 the cashback 50 and 107 the surcharge 5.
    const std::string response =
        tm_response("000", {"300"
                            "2",
                            "302"
                            "************1111",
                            "3031", "3060", "400AB1234", "1041250", "105200", "10650", "1075",
                            "500"
                            "B0042",
                            "102"
                            "250301",
                            "103"
                            "143005"});
    CardAuthBlock record = filled(response);
    EXPECT_EQ(record.Result(), 1);
    EXPECT_EQ(record.ResponseText(), "Approved");
    EXPECT_EQ(record.Approval(), "AB1234");
    EXPECT_EQ(record.RequestType(), reg::kCardRequestType);
    // Function 33 goes with a credit card; the debit cases further down expect 37.
    EXPECT_EQ(record.Function(), 33);
    EXPECT_EQ(record.Amount(), 1250);
    EXPECT_EQ(record.Tip(), 200);
    EXPECT_EQ(record.Cashback(), 50);
    EXPECT_EQ(record.Surcharge(), 5);
    EXPECT_TRUE(record.Swiped());
    EXPECT_EQ(record.CardNumber(), "************1111");
    // The response carries no expiry, and the record shows none.
    EXPECT_EQ(record.Expiry(), "");
    EXPECT_EQ(record.JournalText2(), "B0042"); // the batch number
    EXPECT_TRUE(record.French());              // tag 303
    EXPECT_EQ(record.DateText(), "01 Mar 2025");
    EXPECT_EQ(record.TimeText(), "14:30:05");
    EXPECT_NE(log_text().find("filled trans structure"), std::string::npos);
}

// One response with the state of the record after it. The expected function 0 and an unchanged
// amount show that the response was not taken over.
struct tm_FillCase {
    const char* name;
    std::string response;
    std::int32_t cents; // the record's amount before
    int result;
    const char* message;
    int function; // 0: left as it was
    int accountKind;
    std::int32_t amount; // the record's amount after
};

// Shapes how gtest prints the case. The test names come from the lambda at the end of the
// instantiation.
void PrintTo(const tm_FillCase& c, std::ostream* os) {
    *os << c.name;
}

class TeliumFillTest : public TeliumMessageTest, public ::testing::WithParamInterface<tm_FillCase> {};

TEST_P(TeliumFillTest, TheResponseDecidesMessageFunctionAccountAndAmount) {
    const tm_FillCase& c = GetParam();
    CardAuthBlock record = filled(c.response, c.cents);
    EXPECT_EQ(record.Result(), c.result);
    EXPECT_EQ(record.ResponseText(), c.message);
    EXPECT_EQ(record.Function(), c.function);
    EXPECT_EQ(record.AccountKind(), c.accountKind);
    EXPECT_EQ(record.Amount(), c.amount);
}

// Timeout and cancellation come before everything else: the timed_out case has an authorization
// and an amount of 999, yet function stays 0 and the amount 1250. A decline still sets the
// function. For debit cards tag 305 maps crosswise, value 1 to account kind 2 and value 2 to kind
// 1. In refund_negated tag 104 carries 1250 without a sign, and the record, prepared with -1250,
// ends at -1250.
INSTANTIATE_TEST_SUITE_P(
    Responses, TeliumFillTest,
    ::testing::Values(
        tm_FillCase{"declined_without_authorization", tm_response("000", {"3002", "400", "1041250"}), 1250, 0,
                    "Declined", 33, 0, 1250},
        tm_FillCase{"debit_savings", tm_response("000", {"3000", "3051", "400D1", "1041250"}), 1250, 1,
                    "Approved", 37, 2, 1250},
        tm_FillCase{"debit_chequing", tm_response("000", {"3000", "3052", "400D1", "1041250"}), 1250, 1,
                    "Approved", 37, 1, 1250},
        tm_FillCase{"refund_negated", tm_response("000", {"3002", "400R1", "1041250", "105100"}), -1250, 1,
                    "Approved", 33, 0, -1250},
        tm_FillCase{"timed_out", tm_response("130", {"3002", "400X", "104999"}), 1250, 0, "Pinpad Timed Out",
                    0, 0, 1250},
        tm_FillCase{"cancelled_status", tm_response("120", {"3002", "104999"}), 1250, 0, "User Cancelled", 0,
                    0, 1250},
        tm_FillCase{"cancelled_tag_101", tm_response("000", {"10112", "3002", "400X", "104999"}), 1250, 0,
                    "User Cancelled", 0, 0, 1250}),
    [](const ::testing::TestParamInfo<tm_FillCase>& info) { return std::string(info.param.name); });

TEST_F(TeliumMessageTest, AnImpossibleDateLeavesTheTextsEmptyAndAShortDateTagIsLogged) {
    // Month 13 has the right length, so it merely gives no date, and the valid time 143005 is left
    // out along with it.
    CardAuthBlock month13 = filled(tm_response("000", {"3002", "400A", "102251301", "103143005"}));
    EXPECT_EQ(month13.Result(), 1);
    EXPECT_EQ(month13.DateText(), "");
    EXPECT_EQ(month13.TimeText(), "");
    // Has to be checked before the short date is filled, since that fill writes the very line that
    // must be absent here.
    EXPECT_EQ(log_text().find("Fill Trans Struct except"), std::string::npos);

    // A date tag of the wrong length does raise inside the fill, where it is caught and logged.
    // What was set before that point stays, so the record is still approved and has its card
    // number.
    CardAuthBlock shortDate = filled(tm_response("000", {"3002", "302****4242", "400A",
                                                         "102"
                                                         "2503",
                                                         "103143005"}));
    EXPECT_EQ(shortDate.Result(), 1);
    EXPECT_EQ(shortDate.CardNumber(), "****4242"); // set before the date
    EXPECT_EQ(shortDate.DateText(), "");
    EXPECT_EQ(shortDate.TimeText(), "");
    const std::string log = log_text();
    EXPECT_NE(log.find("Fill Trans Struct except: tag 102"), std::string::npos) << log;
}

TEST_F(TeliumMessageTest, ReceiptLinesAreGroupedByTagRangeSkippingEmptyTags) {
    // The fields sit on both ends of each range: A is 700 to 706, B 707 to 713, C 714 to 718 and D
    // 719 to 725. C is shorter, with five tags instead of seven. 699 and 726 lie just outside, and
    // 705 has no value and leaves no blank line.
    TGlobalTelium& t = holding(tm_response("990", {"700A0", "706A6", "705", "707B0", "713B6", "714C0",
                                                   "718C4", "719D0", "725D6", "726none", "699none"}));
    // Parsing alone fills no receipt lines; they appear when CollectReceiptLines is called.
    EXPECT_FALSE(t.HasTerminalReceipt());
    t.CollectReceiptLines();
    EXPECT_EQ(t.ReceiptLinesA, (std::vector<std::string>{"A0", "A6"}));
    EXPECT_EQ(t.ReceiptLinesB, (std::vector<std::string>{"B0", "B6"}));
    EXPECT_EQ(t.ReceiptLinesC, (std::vector<std::string>{"C0", "C4"}));
    EXPECT_EQ(t.ReceiptLinesD, (std::vector<std::string>{"D0", "D6"}));
    EXPECT_TRUE(t.HasTerminalReceipt());
    // Groups are numbered from zero here, so 1 is the B group.
    EXPECT_EQ(t.ReceiptTexts(1), t.ReceiptLinesB);
    // Collecting again starts from empty lists.
    holding("990").CollectReceiptLines();
    EXPECT_TRUE(t.ReceiptLinesA.empty());
    EXPECT_FALSE(t.HasTerminalReceipt());
}

TEST_F(TeliumMessageTest, TheTenderIndexIsThePayTypeWhoseNetworkCodeIsTheCardCode) {
    // The codes compared are those CardCode gives, not the raw tag values: 3002 gives card code 1,
    // found at 5 and 7, where the lowest index wins. 3000 gives 12, found at 2, and 3003 gives 3,
    // which no pay type has.
    set_network_code(2, "12");
    set_network_code(5, "1");
    set_network_code(7, "1");
    EXPECT_EQ(holding(tm_response("000", {"3002"})).TenderIndex(), 5);
    EXPECT_EQ(holding(tm_response("000", {"3000"})).TenderIndex(), 2);
    EXPECT_EQ(holding(tm_response("000", {"3003"})).TenderIndex(), -1);
    // Without store settings there is no table to search, and the answer is -1 as for an unknown
    // code.
    terminal.StoreSettings = nullptr;
    EXPECT_EQ(holding(tm_response("000", {"3002"})).TenderIndex(), -1);
}

TEST_F(TeliumMessageTest, TheCardNumberOfALoggedTextShowsItsLastFourOnly) {
    // The 16 digits become twelve stars and the last four. The FS behind the field shows that the
    // number is complete, which is what allows its end to be shown.
    EXPECT_EQ(TGlobalTelium::MaskedText(tm_response("000", {"3024111111111111111", "400A1"})),
              tm_response("000", {"302************1111", "400A1"}));
    // Right after the flag, and a field not yet ended (more may follow) masked whole.
    EXPECT_EQ(TGlobalTelium::MaskedText("0003024111111111111111"), "000302****************");
    // A request passes unchanged, as its only field is tag 001 and not the card number's 302.
    EXPECT_EQ(TGlobalTelium::MaskedText("00" + tm_kFs + "0011250"), "00" + tm_kFs + "0011250");
}

TEST_F(TeliumMessageTest, RequestsAreJoinedByFsAndTheSerialFrameAddsItsCheckByte) {
    EXPECT_EQ(terminal.BuildMessage({"00", "0011250"}), "00" + tm_kFs + "0011250");
    EXPECT_EQ(terminal.BuildMessage({"990"}), "990");
    reg::TGlobalTeliumSerial serial(context); // no pinpad port: nothing opened
    // The frame is STX, the message, ETX and a check byte, the XOR of everything after STX up to
    // and including ETX. Here the digits give 0x37, with FS 0x2B, and with ETX 0x28. The literals
    // are split so that a hex escape doesn't take in the digits after it.
    EXPECT_EQ(serial.BuildMessage({"00", "0011250"}), "\x02"
                                                      "00" +
                                                          tm_kFs +
                                                          "0011250"
                                                          "\x03"
                                                          "\x28");
}

TEST_F(TeliumMessageTest, TheSlipInterfaceAnswersFromTheHeldResponse) {
    holding(tm_response("000", {"1003", "3000", "3121",
                                "306"
                                "1",
                                "400A1", "102250301", "103143005",
                                "600"
                                "1"}));
    // The interface is a view of the same terminal object, so the response loaded further down
    // changes its answers without a new reference.
    const reg::TeliumSlipSource& slip = terminal;
    EXPECT_EQ(slip.Tag(600), "1");
    EXPECT_TRUE(slip.Approved());
    EXPECT_TRUE(slip.Refund());
    EXPECT_TRUE(slip.DebitCard());
    EXPECT_EQ(slip.EntryModeText(), "CHIP");
    EXPECT_EQ(slip.DateText(), "01 Mar 2025");
    EXPECT_EQ(slip.TimeText(), "14:30:05");
    EXPECT_FALSE(slip.DisclaimersWanted()); // verified by PIN
    // Tag 312 with value 2 brings the disclaimers back, where value 1 had suppressed them. The
    // four-digit date, which makes the record fill raise, gives an empty text through this
    // interface.
    holding(tm_response("000", {"3122", "1022503"}));
    EXPECT_TRUE(slip.DisclaimersWanted());
    EXPECT_EQ(slip.DateText(), ""); // a short date never raises here
}

} // namespace
