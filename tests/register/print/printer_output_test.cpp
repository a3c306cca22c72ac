// Tests of the printing routines on file slots: every control code of printers.dat is the
// text "<n>", so a slot's file shows codes and text in the order they were sent.
#include "register/print/printer_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "print_fixture.h"

namespace {

using testsupport::read_whole_file;

// With no spooled printer set, a control call writes its code once and leaves the stream open:
// code 8 gives <8>, and three repeats of code 5 give <5><5><5>. The n-th name given to
// write_printers belongs to slot n, so p2.prn receives them.
TEST_F(print_SlotTest, CodeWithoutSpooledPrinterIsSentOnce) {
    write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    open_slot(2);
    EXPECT_EQ(reg::reg_printer_control(context, 2, 8), 0);
    EXPECT_EQ(reg::reg_printer_control_repeat(context, 2, 5, 3), 0);
    EXPECT_EQ(slot_file("p2.prn"), "<8><5><5><5>");
}

// Slots 2 and 3 name the same file but for letter case, and that match keeps the primary open.
// Each code is then followed by the initialise code 1 on the same stream: 5 becomes <5><1> and 6
// becomes <6><1>.
TEST_F(print_SlotTest, SpooledPrimarySharingTheRemoteNameIsInitialisedAfterEveryCode) {
    write_printers({"p1.prn", "p2.prn", "P2.PRN", "p4.prn"});
    spooled(true);
    open_slot(2);
    EXPECT_EQ(reg::reg_printer_control(context, 2, 5), 0);
    print("TOTAL");
    EXPECT_EQ(reg::reg_printer_control(context, 2, 6), 0);
    EXPECT_EQ(slot_file("p2.prn"), "<5><1>TOTAL<6><1>");
    const std::string log = diagnostic_log();
    EXPECT_EQ(log.find("primary printer closed"), std::string::npos) << log;
    // The retry line is logged even here, with the count 0, because no try had to be repeated.
    EXPECT_NE(log.find("primary printer re-open retry: 0"), std::string::npos) << log;
}

TEST_F(print_SlotTest, SpooledPrimaryWithItsOwnNameIsClosedAndOpenedAgain) {
    write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    spooled(true);
    open_slot(2);
    print("BODY");
    EXPECT_EQ(reg::reg_printer_control(context, 2, 8), 0);
    // The re-open created the file afresh and initialised it; the current stream follows it.
    EXPECT_NE(context.CurrentPrinterStream, nullptr);
    EXPECT_EQ(context.CurrentPrinterStream, context.PrinterSlots->SlotStream(2));
    print("NEXT");
    // BODY and the <8> sent after it are gone, because opening the file again empties it.
    EXPECT_EQ(slot_file("p2.prn"), "<1>NEXT");
    EXPECT_NE(diagnostic_log().find("primary printer closed"), std::string::npos);
}

TEST_F(print_SlotTest, PrimaryThatNeverReopensFailsAfterAThousandTries) {
    // The folder nodir does not exist, so each attempt to open the slot 2 file fails and the loop
    // runs to its limit.
    write_printers({"p1.prn", "nodir/p2.prn", "p3.prn", "p4.prn"});
    spooled(true);
    const std::int64_t before = fx.clock.ticks_ms();
    fx.ui.expect(platform::ui::ModalResult::OK); // the error box has OK and Cancel
    EXPECT_EQ(reg::reg_printer_control(context, 2, 8), -1);
    // Each failed try pauses 1 ms on the test clock, so 1000 tries move it by exactly 1000 ms.
    EXPECT_EQ(fx.clock.ticks_ms() - before, 1000);
    const std::string log = diagnostic_log();
    EXPECT_NE(log.find("primary printer re-open retry: 1000"), std::string::npos) << log;
    EXPECT_NE(log.find("primary printer re-open failure"), std::string::npos) << log;
    ASSERT_EQ(error_texts().size(), 1u);
    EXPECT_NE(error_texts()[0].find("RE-OPEN PRINTER 2"), std::string::npos);
}

TEST_F(print_SlotTest, SecondaryCurrentWithoutStreamFails) {
    write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    spooled(true);
    open_slot(3);
    // The current slot is moved to 1, which has no stream, while the code is addressed to slot 3.
    // The spooled check looks at the current slot, so the call answers -1 and the message names
    // printer 1, not 3.
    context.CurrentPrinterSlot = 1;
    fx.ui.expect(platform::ui::ModalResult::OK);
    EXPECT_EQ(reg::reg_printer_control(context, 3, 8), -1);
    ASSERT_EQ(error_texts().size(), 1u);
    EXPECT_NE(error_texts()[0].find("PRINTER 1"), std::string::npos);
    open_slot(1);
    EXPECT_EQ(reg::reg_printer_control(context, 3, 8), 0);
    spooled(false);
    context.PrinterSlots->close_printer(1);
    EXPECT_EQ(reg::reg_printer_control(context, 3, 8), 0); // the rule is the spooled printer's
}

// One row of the feed table. A setting of 4 sends three <8>, 1 sends none, and 0 still sends one;
// the cutter code <15> follows when the cutter is on.
struct print_FeedCase {
    const char* name;
    int feeds;
    bool cutter;
    const char* expected;
};
// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const print_FeedCase& c, std::ostream* os) {
    *os << c.name;
}

class print_Feed : public print_SlotTest, public ::testing::WithParamInterface<print_FeedCase> {};

TEST_P(print_Feed, SendsLineFeedsThenTheCut) {
    write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    terminal(shared::TermTagField::si_line_feeds, GetParam().feeds);
    terminal(shared::TermTagField::auto_cutter, GetParam().cutter ? 1 : 0);
    open_slot(3);
    reg::feed_and_cut_remote(context);
    EXPECT_EQ(slot_file("p3.prn"), GetParam().expected);
}

// The last argument turns each case's name into the test's suffix, so the names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(print, print_Feed,
                         ::testing::Values(print_FeedCase{"NoFeedsGiveOne", 0, true, "<8><15>"},
                                           print_FeedCase{"OneGivesNone", 1, true, "<15>"},
                                           print_FeedCase{"FourGiveThree", 4, true, "<8><8><8><15>"},
                                           print_FeedCase{"NoCutter", 4, false, "<8><8><8>"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(print_SlotTest, FeedAndCutWithTheCutterAfterTheFeeds) {
    write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    terminal(shared::TermTagField::si_line_feeds, 4);
    terminal(shared::TermTagField::auto_cutter, 1);
    open_slot(2);
    reg::feed_and_cut(context, 2);
    EXPECT_EQ(slot_file("p2.prn"), "<8><8><8><15>");
}

// Pitch setup sends code 1, then one code for si_cpi and one for si_lpi. The expected strings show
// the mapping: si_cpi 10, 12 and 17 give codes 2, 3 and 4, and si_lpi 6 and 8 give 13 and 14. Slot
// 1 gets nothing.
TEST_F(print_SlotTest, PitchSetupOnlyOnThePrimaryAndRemoteSlots) {
    write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    terminal(shared::TermTagField::si_cpi, 12);
    terminal(shared::TermTagField::si_lpi, 8);
    open_slot(1);
    reg::send_pitch_setup(context);
    open_slot(2);
    reg::send_pitch_setup(context);
    terminal(shared::TermTagField::si_cpi, 17);
    terminal(shared::TermTagField::si_lpi, 6);
    open_slot(3);
    reg::send_pitch_setup(context);
    terminal(shared::TermTagField::si_cpi, 10);
    reg::send_pitch_setup(context);
    EXPECT_EQ(slot_file("p1.prn"), "");
    EXPECT_EQ(slot_file("p2.prn"), "<1><3><14>");
    EXPECT_EQ(slot_file("p3.prn"), "<1><4><13><1><2><13>");
}

TEST_F(print_SlotTest, DoubleWidthLineOnSlotZeroIsFortyColumnsWithoutCodes) {
    write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    open_slot(0);
    // Slot 0 is a text file, so no width codes are written and the line ends in CR LF. Each line
    // is exactly 40 columns: HELLO takes 35 blanks, and 45 x's lose their last five.
    reg::print_double_width_line(context, "HELLO");
    reg::print_double_width_line(context, std::string(45, 'x'));
    EXPECT_EQ(slot_file("KESTO.PRN"),
              "HELLO" + std::string(35, ' ') + "\r\n" + std::string(40, 'x') + "\r\n");
}

TEST_F(print_SlotTest, DoubleWidthLineOnAPrinterUsesTheTerminalWidth) {
    write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    terminal(shared::TermTagField::double_width_line_width, 10);
    open_slot(2);
    // Width 10 cuts the 12 characters of HELLO WORLD! to HELLO WORL and fills HI with eight
    // blanks. Codes 2 and 5 go before the text, 6 and 8 after it.
    reg::print_double_width_line(context, "HELLO WORLD!");
    // With this option on, the pitch setup <1><2><13> follows the line; the first line, printed
    // before the change, lacks it.
    context.Options.ReceiptPrinter.CasualInit = true;
    reg::print_double_width_line(context, "HI");
    EXPECT_EQ(slot_file("p2.prn"), "<2><5>HELLO WORL<6><8>"
                                   "<2><5>HI        <6><8><1><2><13>");
}

TEST_F(print_SlotTest, DoubleCentredFillsTheBuffer) {
    write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    open_slot(0);
    std::string buffer;
    // The text is centred in 20 columns, half of slot 0's 40: ABC gets (20 - 3) / 2 = 8 blanks in
    // front. The buffer receives this line without the filling to 40 columns that the file shows.
    reg::print_double_centred(context, buffer, "ABC");
    EXPECT_EQ(buffer, std::string(8, ' ') + "ABC");
    // The 26 letters exceed 20 columns, so A to T are kept. The buffer's earlier content is
    // replaced, not extended.
    reg::print_double_centred(context, buffer, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(buffer, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(slot_file("KESTO.PRN"), std::string(8, ' ') + "ABC" + std::string(29, ' ') + "\r\n" +
                                          "ABCDEFGHIJKLMNOPQRST" + std::string(20, ' ') + "\r\n");
    // Without any stream nothing is written and nothing is raised.
    context.CurrentPrinterStream = nullptr;
    reg::print_double_centred(context, buffer, "X");
}

TEST_F(print_SlotTest, CentredLinesRulesSpacesAndPrimaryLines) {
    write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    open_slot(3);
    // Opened last, slot 2 becomes the current one and takes the centred lines, while slot 3 stays
    // open for the remote rule.
    open_slot(2);
    EXPECT_EQ(reg::print_centred_line(context, "ABC", false, 40), 1);
    // Empty text prints nothing and answers -1 unless the flag is true; then a bare line end goes
    // out and the answer is 1.
    EXPECT_EQ(reg::print_centred_line(context, "", false, 40), -1);
    EXPECT_EQ(reg::print_centred_line(context, "", true, 40), 1);
    // Text wider than the given width is not cut: its eight characters go out whole, without
    // leading blanks.
    EXPECT_EQ(reg::print_centred_line(context, "TOO WIDE", false, 4), 1);
    reg::print_spaces(context, 3);
    reg::print_primary_line(context, "PRIMARY");
    reg::print_rule_line_remote(context);
    // With MachineType 1 the primary line is dropped, so the expected file ends at PRIMARY<8>.
    terminal(shared::TermTagField::MachineType, 1);
    reg::print_primary_line(context, "NOT ON CASIO");
    EXPECT_EQ(slot_file("p2.prn"), std::string(18, ' ') + "ABC<8><8>TOO WIDE<8>   PRIMARY<8>");
    EXPECT_EQ(slot_file("p3.prn"), std::string(40, '*') + "<8>");
}

} // namespace
