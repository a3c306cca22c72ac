// Tests of the Moneris POSPAD initialisation and batch close over a pinpad that answers from a
// script: the texts of the window, the printed report on a file slot, the journal lines, the
// host's request after a payment, and the pinpad action of the sale grid.
#include "register/features/pinpad_actions.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/printer_slots.h"
#include "register/core/terminal_kinds.h"
#include "register/devices/moneris_pospad.h"
#include "register/sale/form_paid_out.h"
#include "register/tender/form_pinpad_action.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::ui::ModalResult;
using shared::TermTagField;

// A pinpad whose replies come from the test; it counts its exchanges and remembers the card
// plans asked for.
class pa_FakePospad final : public reg::TMonerisPospad {
public:
    // The model given to the base class agrees with the network service the fixture sets,
    // kAuthMonerisIpp320, so the context and the pinpad describe the same device.
    explicit pa_FakePospad(reg::RegisterContext& context)
        : TMonerisPospad(context, reg::MonerisModel::Ipp320) {}

    bool SendPurchaseRequest() override { return false; }
    std::string WaitForResponse(int) override { return {}; }
    // The call is counted before the scripted text is parsed into InitReply. A test that leaves
    // initReply unset therefore still counts the exchange, but hands an empty text to the parser.
    void InitializePinpad() override {
        ++inits;
        reg::ResponseToMembers(InitReply, initReply);
    }
    void PinpadExtendedConfig(const std::vector<std::string>&) override {}
    void BatchClose() override {
        ++batchCloses;
        reg::ResponseToMembers(BatchCloseReply, batchReply);
    }
    // The plan is recorded exactly as received, trailing blank included, so "V " and "V" would be
    // different keys. Indexing the map adds an empty reply for a plan the test did not script, and
    // the call then goes on with that empty text.
    void RetrieveTotalsByCardPlan(std::string_view plan) override {
        plans.emplace_back(plan);
        reg::ResponseToMembers(CardTotalsReply, planReplies[std::string(plan)]);
    }
    bool AbortTransaction() override { return false; }

    std::string initReply;
    std::string batchReply;
    std::map<std::string, std::string> planReplies;
    int inits = 0;
    int batchCloses = 0;
    std::vector<std::string> plans;
};

// Reply texts of fields given by position.
std::string pa_reply(std::size_t count, const std::map<std::size_t, std::string>& fields) {
    // Positions count from 1, so {1, "099"} lands in all[0], and fields not named stay empty. A
    // position must lie between 1 and count, because nothing checks the index.
    std::vector<std::string> all(count);
    for (const auto& [position, text] : fields)
        all[position - 1] = text;
    return reg::BuildMessage(all);
}

// Common ground for the tests below: a register that is terminal 3 with a pinpad as its network
// service, the scripted pinpad in place of a real one, and helpers that queue dialog answers
// before the code under test runs.
class PinpadActionsTest : public testsupport::RegisterContextTest {
protected:
    // The terminal numbers have to be set before LoadSettingsRecords, which brings them into the
    // context. A test that changes one later must load again. The body runs after the members are
    // built, so the address stored in MonerisSlip already belongs to a finished pinpad.
    PinpadActionsTest() {
        context.Options.DiagnosticLog = true;
        fx.set_terminal_number(TermTagField::network_service, reg::kAuthMonerisIpp320);
        fx.set_terminal_number(TermTagField::terminal_num, 3);
        context.LoadSettingsRecords();
        context.MonerisSlip = &pinpad;
    }
    // A derived destructor runs before that of its base, so the printer slots and the log are
    // closed while the context and the fixture still exist.
    ~PinpadActionsTest() override {
        context.PrinterSlots.reset();
        context.CloseDiagnosticLog();
    }

    // The text window run modally: its lines are kept (the memo's lines end at its line breaks).
    void expect_memo() {
        // This only queues an answer; the handler runs when the code under test opens its next
        // dialog, so the call must come first. The reference cast throws if that dialog is not the
        // text window. Each window replaces memoLines.
        fx.ui.expect_dialog([this](QDialog& dialog) {
            memoLines = platform::split(dynamic_cast<reg::TFormGeneralMemoDlg&>(dialog).Text(), '\n');
            return ModalResult::OK;
        });
    }
    // The pinpad action dialog answered with an item and OK.
    void expect_action(int item) {
        // The item is captured by value because the handler runs after expect_action has returned.
        // It clicks the real controls and gives back the form's own result, so the button's
        // behaviour is tested too.
        fx.ui.expect_dialog([item](QDialog& dialog) {
            auto& form = dynamic_cast<reg::TFormPinpadAction&>(dialog);
            platform::ui::click(*form.RadioGroup1->Button(item));
            platform::ui::click(*form.BitBtn1);
            return form.GetModalResult();
        });
    }
    // The date is YYMMDDhhmmss, so the default stands for 1 March 2025, 14:30:05. Counts may carry
    // leading zeros ("0012" is reported as 12) and amounts are whole cents ("45678" is reported as
    // 456.78). Fields above 11 stay empty.
    void batch_reply(const std::string& condition, const std::string& date_time = "250301143005") {
        pinpad.batchReply = pa_reply(29, {{1, condition},
                                          {3, date_time},
                                          {4, "001"},
                                          {5, "E"},
                                          {6, "66012345"},
                                          {7, "042"},
                                          {8, "0012"},
                                          {9, "45678"},
                                          {10, "002"},
                                          {11, "1500"}});
    }
    // Key the reply with the padded plan code the report asks for, such as "AX" or "P ". Amounts
    // are in cents, as in the batch reply, and empty texts are allowed.
    void plan_reply(const std::string& plan, const std::string& purchase_count, const std::string& purchase,
                    const std::string& refund_count, const std::string& refund) {
        pinpad.planReplies[plan] =
            pa_reply(26, {{5, purchase_count}, {6, purchase}, {7, refund_count}, {8, refund}});
    }
    // printers.dat with the receipt printer writing to receipt.prn, opened as the current slot.
    void receipt_printer_to_file() {
        // The file is zeroed, and only the second record, one record size from the start, gets a
        // device name. That is the record behind slot 2, as slots count from 1. The file must be
        // on disk before open_printer is called.
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes, reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), "receipt.prn");
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
        context.CurrentPrinterStream = reg::open_printer(context, 2, false);
        ASSERT_NE(context.CurrentPrinterStream, nullptr);
        context.CurrentPrinterSlot = 2;
    }
    std::string receipt_file() {
        // The slot's stream is still open and buffers its output, so without the flush the end of
        // the report could be missing from the file.
        std::fflush(context.PrinterSlots->SlotStream(2));
        return testsupport::read_whole_file(fx.term + "/receipt.prn");
    }
    std::vector<std::string> dialogs_shown() const {
        std::vector<std::string> names;
        for (const auto& call : fx.ui.calls_of(platform::ui::CallKind::Dialog))
            names.push_back(call.text);
        return names;
    }

    // Built from the base fixture's context, which is complete by then, and destroyed before it.
    // The context holds only a pointer to this member, so the fixture remains its owner.
    pa_FakePospad pinpad{context};
    std::vector<std::string> memoLines;
};

// ---- Initialisation ----

struct pa_InitCase {
    const char* condition;
    const char* outcome;
};

// GoogleTest finds this overload by argument type and uses it to describe the parameter of a
// failing case; without it the struct would be printed as raw bytes.
void PrintTo(const pa_InitCase& c, std::ostream* os) {
    *os << "condition \"" << c.condition << "\"";
}

class PinpadInitTest : public PinpadActionsTest, public ::testing::WithParamInterface<pa_InitCase> {};

TEST_P(PinpadInitTest, TheClerksInitialisationShowsTheReplyAndItsOutcome) {
    const pa_InitCase c = GetParam();
    // Field 5 is left empty on purpose of the layout: the window has lines for fields 1 to 4 and
    // 6, and none for the fifth.
    pinpad.initReply =
        pa_reply(6, {{1, c.condition}, {2, "90"}, {3, "250301143005"}, {4, "66012345"}, {6, "001"}});
    expect_memo();
    // Mode 1 is the clerk's way in, where the window stays open as a modal dialog; that is why a
    // memo answer has to be queued first.
    reg::InitializePospad(context, 1);

    EXPECT_EQ(pinpad.inits, 1);
    // The waiting text stays at the top and the reply is added beneath it. The condition is shown
    // as it was received, so the empty case ends right after "Condition: ".
    EXPECT_EQ(memoLines, (std::vector<std::string>{"Initializing POSPAD, please wait...", "",
                                                   std::string("Condition: ") + c.condition, "     Type: 90",
                                                   "Date Time: 250301143005", "ECR ID   : 66012345",
                                                   "Response : 001", "", c.outcome}));
}

// The condition is compared as text here: "099" completes but "99" fails. The batch close further
// down differs, as it accepts "7" and "006" alike by their number.
INSTANTIATE_TEST_SUITE_P(Conditions, PinpadInitTest,
                         ::testing::Values(pa_InitCase{"099", "Initialization Completed"},
                                           pa_InitCase{"99", "Initialization Failure"},
                                           pa_InitCase{"", "Initialization Failure"}));

TEST_F(PinpadActionsTest, TheHostsRequestRunsAfterAPaymentWithoutWaitingForTheClerk) {
    pinpad.initReply = pa_reply(6, {{1, "099"}});
    reg::InitPospadIfRequested(context);
    EXPECT_EQ(pinpad.inits, 0) << "not requested";

    // The request is a flag on the pinpad. Running the initialisation clears it, so the next
    // payment does not start another one, while the first call above, with the flag unset, did
    // nothing.
    pinpad.HostInitRequested = true;
    reg::InitPospadIfRequested(context);
    EXPECT_EQ(pinpad.inits, 1);
    EXPECT_FALSE(pinpad.HostInitRequested);
    EXPECT_TRUE(dialogs_shown().empty()) << "the window closes at once";
    EXPECT_EQ(fx.diagnostic_log_texts(), (std::vector<std::string>{"Host requested POSPAD init"}));
}

TEST_F(PinpadActionsTest, TheHostsRequestIsLeftOnATerminalThatIsNoPospad) {
    // Replaces the service chosen by the fixture's constructor. The second load is needed because
    // the context works from the records it loaded earlier.
    fx.set_terminal_number(TermTagField::network_service, 99);
    context.LoadSettingsRecords();
    pinpad.HostInitRequested = true;
    reg::InitPospadIfRequested(context);
    EXPECT_EQ(pinpad.inits, 0);
    // The request is not consumed when the terminal has no such pinpad; the flag stays set.
    EXPECT_TRUE(pinpad.HostInitRequested);
}

// ---- Batch close ----

struct pa_BatchCase {
    const char* condition;
    bool success;
};

void PrintTo(const pa_BatchCase& c, std::ostream* os) {
    *os << "condition \"" << c.condition << "\"";
}

class PinpadBatchConditionTest : public PinpadActionsTest,
                                 public ::testing::WithParamInterface<pa_BatchCase> {};

TEST_P(PinpadBatchConditionTest, SuccessOnlyForSixSevenAndNinetyNine) {
    const pa_BatchCase c = GetParam();
    batch_reply(c.condition);
    const std::vector<std::string> lines = reg::MonerisBatchCloseLines(context, &pinpad);

    // A failed close gives exactly five lines, the shortest report expected here. The check also
    // guards the indexing below, since ASSERT ends the test if there are fewer.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Moneris Batch Close ( Terminal 3 )");
    EXPECT_EQ(lines[1], "");
    if (c.success) {
        // The reply's 250301143005 becomes the date Mar/01 2025, and its hour 14 becomes 02 with
        // "pm".
        EXPECT_EQ(lines[2], "                    Date : Mar/01 2025");
        EXPECT_EQ(lines[3], "                    Time : 02:30:05 pm");
        // After a successful close the totals are fetched plan by plan in this order, with codes
        // two characters wide. The report's blocks follow the same order.
        EXPECT_EQ(pinpad.plans, (std::vector<std::string>{"V ", "M ", "AX", "P "}));
    } else {
        // The whole report is compared, which shows that no date or totals follow a failure. The
        // plan list stays empty because the pinpad is not asked for totals after a refused close.
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "Moneris Batch Close ( Terminal 3 )", "", " ",
                             std::string(" *** FAILED *** : Condition Code = ") + c.condition, " "}));
        EXPECT_TRUE(pinpad.plans.empty());
    }
}

// Conditions count by number, so "006" and "7" both pass. An empty condition fails just as "0"
// does, and "008" shows that the neighbour of an accepted value is refused.
INSTANTIATE_TEST_SUITE_P(Conditions, PinpadBatchConditionTest,
                         ::testing::Values(pa_BatchCase{"006", true}, pa_BatchCase{"7", true},
                                           pa_BatchCase{"99", true}, pa_BatchCase{"0", false},
                                           pa_BatchCase{"", false}, pa_BatchCase{"008", false}));

TEST_F(PinpadActionsTest, TheReportIsShownPrintedAndJournalledWithTheCardPlans) {
    // The three line feeds come out as empty lines at the end of the report. Together with the
    // blank line that closes the last plan's block they make the four empty lines ending the
    // expected text.
    fx.set_terminal_number(TermTagField::si_line_feeds, 3);
    context.LoadSettingsRecords();
    batch_reply("006");
    // Net is purchases less refunds in cents: 12345 - 2345 = 10000, reported as 100.00. The last
    // plan covers a negative net, 999 - 1999 = -1000 or -10.00, and the "AX" reply shows that
    // empty fields are reported as zero.
    plan_reply("V ", "7", "12345", "1", "2345");
    plan_reply("M ", "2", "1000", "0", "0");
    plan_reply("AX", "", "", "", "");
    plan_reply("P ", "3", "999", "1", "1999");
    receipt_printer_to_file();
    expect_memo();

    reg::MonerisBatchClose(context, 1);

    const std::vector<std::string> expected{
        "Moneris Batch Close ( Terminal 3 )",
        "",
        "                    Date : Mar/01 2025",
        "                    Time : 02:30:05 pm",
        "                Response : 001",
        "                Language : E",
        "                  ECR ID : 66012345",
        "                   Batch : 042",
        "          Purchase Count : 12",
        "            Purchase Amt : 456.78",
        "            Refund Count : 2",
        "           Refund Amount : 15.00",
        "",
        "--- VISA -----------------------",
        "",
        "     Visa Purchase Count : 7",
        "    Visa Purchase Amount : 123.45",
        "       Visa Refund Count : 1",
        "      Visa Refund Amount : 23.45",
        "         Visa Net Amount : 100.00",
        "",
        "--- M/C ------------------------",
        "",
        "      M/C Purchase Count : 2",
        "     M/C Purchase Amount : 10.00",
        "        M/C Refund Count : 0",
        "       M/C Refund Amount : 0.00",
        "          M/C Net Amount : 10.00",
        "",
        "--- AMEX -----------------------",
        "",
        "     AMEX Purchase Count : 0",
        "    AMEX Purchase Amount : 0.00",
        "       AMEX Refund Count : 0",
        "      AMEX Refund Amount : 0.00",
        "         AMEX Net Amount : 0.00",
        "",
        "--- DEBIT -----------------------",
        "",
        "    Debit Purchase Count : 3",
        "   Debit Purchase Amount : 9.99",
        "      Debit Refund Count : 1",
        "     Debit Refund Amount : 19.99",
        "        Debit Net Amount : -10.00",
        "",
        "",
        "",
        "",
    };
    EXPECT_EQ(memoLines, expected);
    const std::string printed = receipt_file();
    std::size_t at = 0;
    // Each search starts where the previous match ended, so the lines must appear in report order,
    // while other bytes, such as printer controls, may stand between them.
    for (const std::string& line : expected) {
        const std::size_t found = printed.find(line + "\r\n", at);
        ASSERT_NE(found, std::string::npos) << "printed: " << line;
        at = found + line.size();
    }
    // The journal holds the same lines as the window, with one empty line added before and one
    // after.
    std::vector<std::string> journal{""};
    journal.insert(journal.end(), expected.begin(), expected.end());
    journal.push_back("");
    EXPECT_EQ(testsupport::read_whole_file(fx.term + "/journal.dat"), platform::join_text_lines(journal));
}

TEST_F(PinpadActionsTest, AFailedBatchCloseIsPrintedAndJournalledTooWithoutAWindowInModeTwo) {
    batch_reply("008");
    // Mode 2 leaves out the window, so no memo answer is queued. The journal is written all the
    // same, and a failure is recorded there like a success.
    reg::MonerisBatchClose(context, 2);

    EXPECT_TRUE(dialogs_shown().empty());
    EXPECT_EQ(testsupport::read_whole_file(fx.term + "/journal.dat"),
              platform::join_text_lines({"", "Moneris Batch Close ( Terminal 3 )", "", " ",
                                         " *** FAILED *** : Condition Code = 008", " ", ""}));
}

// ---- The sale grid's pinpad action ----

TEST_F(PinpadActionsTest, ADoubleClickWithoutShiftDoesNothing) {
    reg::DrawGrid_RCPTDblClick(context, false);
    // The call list is empty, so not even the action dialog was opened.
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(PinpadActionsTest, OnATerminalThatIsNoPospadTheChosenActionDoesNothing) {
    fx.set_terminal_number(TermTagField::network_service, 99);
    context.LoadSettingsRecords();
    // Item 1 is the initialisation and item 2 the batch close; both are tried, since each has to
    // be turned down on this terminal.
    for (int item : {1, 2}) {
        expect_action(item);
        reg::DrawGrid_RCPTDblClick(context, true);
    }
    EXPECT_EQ(dialogs_shown(), (std::vector<std::string>{"FormPinpadAction", "FormPinpadAction"}));
    EXPECT_EQ(pinpad.inits, 0);
    EXPECT_EQ(pinpad.batchCloses, 0);
    // Even a failed batch close writes the journal, so a missing file confirms that none was
    // begun.
    EXPECT_FALSE(platform::fs::file_exists(fx.term + "/journal.dat"));
}

TEST_F(PinpadActionsTest, OnAPospadTheChosenActionRunsForTheClerk) {
    pinpad.initReply = pa_reply(6, {{1, "099"}});
    // Answers are used in the order they were queued: first the action dialog, then the window
    // that the chosen action opens.
    expect_action(1);
    expect_memo();
    reg::DrawGrid_RCPTDblClick(context, true);
    EXPECT_EQ(pinpad.inits, 1);
    EXPECT_EQ(memoLines.back(), "Initialization Completed");

    batch_reply("99");
    expect_action(2);
    expect_memo();
    reg::DrawGrid_RCPTDblClick(context, true);
    EXPECT_EQ(pinpad.batchCloses, 1);
    EXPECT_EQ(memoLines.front(), "Moneris Batch Close ( Terminal 3 )");

    // Item 0 starts neither action, so the sum stays at the one initialisation and one batch close
    // from above. The final check proves that no queued answer was left over.
    expect_action(0);
    reg::DrawGrid_RCPTDblClick(context, true);
    EXPECT_EQ(pinpad.inits + pinpad.batchCloses, 2);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

} // namespace
