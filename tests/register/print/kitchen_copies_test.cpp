// Tests of the kitchen copies on printer slots that are files: the copy by item (quantities added
// up by code, the send marker, the Quillan sent marks and voids, the barcode directives), the
// copy by print location (modifiers with their item, the order-type texts, "default_loc", slots
// with nothing new, a failing ticket, long sales), the colour line, the code template and the
// choice by the remote printer's type.
#include "register/print/kitchen_copies.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kitchen_fixture.h"
#include "platform/ui/scripted_ui.h"
#include "register/print/print_text.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::TermTagField;

// A plain kitchen line: "%-3.0f %-39.39s".
std::string plain(const char* quantity, const std::string& description) {
    // The quantity fills three columns and the description 39, so with the space between them a
    // line has 43 columns; longer texts are cut.
    return ticket_padded(quantity, 3) + " " + ticket_padded(description, 39);
}

// The remote header with the fixture's terminal (no header option on): the pitch set-up.
const std::string kHeader = "<1><2><13>";

class kitchenCopy_Test : public kitchen_Test {
protected:
    kitchenCopy_Test() {
        terminal(TermTagField::remote_details, 1);
        // N is the item kept off the kitchen printer. Codes that are missing here, such as Q,
        // stand for items the look-up does not find.
        items({{.code = "A", .desc = "Soup"},
               {.code = "B", .desc = "Salad"},
               {.code = "N", .desc = "Water", .noRemote = true}});
    }
    void quillan() {
        fx.set_option("CLIENT", "NAME", "quillan");
        context.ReadConstructionOptions();
    }
};

// The soup before the marker line is left out. The two after it add up to 1 + 2 = 3 and print at
// the place of the first, ahead of the salad. N is barred by its item record and Q has none, so
// neither prints.
TEST_F(kitchenCopy_Test, LinesOfOneItemAfterTheLastSendArePrintedOnceWithTheirQuantitiesAdded) {
    sale({{.code = "A", .desc = "Soup"},
          {.desc = "sent", .qty = 0, .type = 4, .tag = "S1"},
          {.code = "A", .desc = "Soup", .qty = 1},
          {.code = "B", .desc = "Salad"},
          {.code = "N", .desc = "Water"},
          {.code = "A", .desc = "Soup", .qty = 2},
          {.code = "Q", .desc = "Unknown"}});
    EXPECT_EQ(reg::print_kitchen_copy(context), 0);
    EXPECT_EQ(slot_bytes(3),
              kHeader + "<8>" + plain("3", "Soup") + "<8><8>" + plain("1", "Salad") + "<8><8>" + "<8>");
    EXPECT_FALSE(sent(2)) << "only the Quillan edition marks the lines";
    const std::string log = diagnostic_log();
    EXPECT_NE(log.find("print kitchen copy START"), std::string::npos);
    EXPECT_NE(log.find("print kitchen copy LP"), std::string::npos);
}

// The three sales run in one test, so new_bytes compares just what each print added. Without a
// line to send not even the header appears, whereas with the details switched off the header and
// feed still do.
TEST_F(kitchenCopy_Test, DoubleWidthLinesAndNothingPrintedWithoutNewLinesOrDetails) {
    terminal(TermTagField::remote_details_dw, 1);
    sale({{.code = "A", .desc = "Soup", .qty = 2}, {.code = "N", .desc = "Water"}});
    reg::print_kitchen_copy(context);
    EXPECT_EQ(new_bytes(3), kHeader + "<8>" + ticket_dw("2   Soup") + "<8>");

    sale({{.code = "N", .desc = "Water"}, {.code = "A", .desc = "Soup", .qty = 0}});
    reg::print_kitchen_copy(context);
    EXPECT_EQ(new_bytes(3), "") << "no new line with a quantity";

    terminal(TermTagField::remote_details, 0);
    sale({{.code = "A", .desc = "Soup"}});
    reg::print_kitchen_copy(context);
    EXPECT_EQ(new_bytes(3), kHeader + "<8>" + "<8>") << "header and feed without the details";
}

// The first print marks both lines. In the second the salad shows 3 and not 4, because the marked
// line is not added again, and the voided soup follows as -2 under its own heading. Printing must
// also empty the list of voided lines, otherwise the third print would repeat the void.
TEST_F(kitchenCopy_Test, QuillanMarksWhatItSentAndPrintsLaterVoidsNegated) {
    quillan();
    sale({{.code = "A", .desc = "Soup", .qty = 2}, {.code = "B", .desc = "Salad"}});
    reg::print_kitchen_copy(context);
    EXPECT_EQ(new_bytes(3),
              kHeader + "<8>" + plain("2", "Soup") + "<8><8>" + plain("1", "Salad") + "<8><8><8>");
    EXPECT_TRUE(sent(0));
    EXPECT_TRUE(sent(1));

    add({{.code = "B", .desc = "Salad", .qty = 3}});
    void_line(0);
    reg::print_kitchen_copy(context);
    EXPECT_EQ(new_bytes(3), kHeader + "<8>" + plain("3", "Salad") + "<8><8>" + "<8>" + "***Void***<8>" +
                                plain("-2", "Soup") + "<8>" + "<8>");
    EXPECT_EQ(context.Sale.voidedLines.Count(), 0u);

    reg::print_kitchen_copy(context);
    EXPECT_EQ(new_bytes(3), "") << "a line sent once is not sent again";
}

struct DirectiveCase {
    const char* name;
    const char* directive;
    // The bytes expected between the item's line and the closing feed; empty when the directive
    // adds nothing.
    std::string afterLine;
};

// GoogleTest finds this overload by the type's namespace and uses it to show a parameter by name
// in its messages.
void PrintTo(const DirectiveCase& c, std::ostream* os) {
    *os << c.name;
}

class kitchenDirective_Test : public kitchenCopy_Test, public ::testing::WithParamInterface<DirectiveCase> {};

TEST_P(kitchenDirective_Test, TheItemsBarcodeFollowsItsLine) {
    // The template is written for all cases, but just the first expects its text. There [LENGTH]
    // becomes the byte 1, the length of the code "A", and [DATA] the code itself.
    testsupport::write_text_file(fx.own + "/BARCODE.PRN", "\x1b[LENGTH][DATA]\r\nend\r\n");
    context.Options.RemotePrinter.Directive = GetParam().directive;
    sale({{.code = "A", .desc = "Soup"}});
    reg::print_kitchen_copy(context);
    EXPECT_EQ(slot_bytes(3), kHeader + "<8>" + plain("1", "Soup") + "<8><8>" + GetParam().afterLine + "<8>");
}

// The directives have blanks around them or differ in case, so the match has to allow for both. In
// the first expected text the "A" is a separate literal, since a hex escape takes in every hex
// digit after it and \x01A would be a single byte.
INSTANTIATE_TEST_SUITE_P(
    Directives, kitchenDirective_Test,
    ::testing::Values(DirectiveCase{"Epson", " EPSON ", std::string("\x1b\x01") + "A\r\nend\r\n"},
                      DirectiveCase{"Bixolon", "bixolon", "bcodebegin<8>A<8>bcodeend<8>"},
                      DirectiveCase{"None", "", ""}),
    [](const ::testing::TestParamInfo<DirectiveCase>& info) { return std::string(info.param.name); });

// The lines past index 127 would be lost if the line index were held in a signed byte. All 200 add
// up to one printed line, whose quantity just fills its three columns, and the marks are checked
// at 127 and at the last line.
TEST_F(kitchenCopy_Test, ALongSaleSendsItsLinesPastTheHundredAndTwentySeventh) {
    quillan();
    sale({});
    for (int i = 0; i < 200; ++i)
        add({{.code = "A", .desc = "Soup"}});
    reg::print_kitchen_copy(context);
    EXPECT_EQ(slot_bytes(3), kHeader + "<8>" + plain("200", "Soup") + "<8><8><8>");
    EXPECT_TRUE(sent(127));
    EXPECT_TRUE(sent(199));
}

// The header is followed by the transaction number, centred in 20 columns, and the line is double
// width although that option is not set here.
TEST_F(kitchenCopy_Test, WithKitchenVideoTheSaleGoesToTheKitchenInstead) {
    terminal(TermTagField::kitchen_video, 1);
    sale({{.code = "A", .desc = "Soup"}});
    reg::print_kitchen_copy(context);
    EXPECT_EQ(slot_bytes(3), kHeader + ticket_centred20("1234") + "<8>" + ticket_dw("1   Soup") + "<8>");
}

// ---- By print location ----

class byLocation_Test : public kitchen_Test {
protected:
    // T and S have a modifier group, so they print as modifiers of the item before them. D has a
    // kitchen description, which shows whether a ticket takes its text from the item file or from
    // the sale line.
    byLocation_Test() {
        terminal(TermTagField::remote_details, 1);
        // Locations: 1 the primary (slot 2), 2 the secondary (slot 1), 3 the remote, 4 the fourth.
        items({{.code = "K", .desc = "Steak", .saleLocation = 3},
               {.code = "D", .desc = "Beer", .kitchenDesc = "PINT", .saleLocation = 4},
               {.code = "P", .desc = "Pie", .saleLocation = 1},
               {.code = "T", .desc = "Takeaway", .modifier = "ORDER", .saleLocation = 3},
               {.code = "S", .desc = "Sauce", .modifier = "EXTRA", .saleLocation = 3},
               {.code = "N", .desc = "Bag", .noRemote = true, .saleLocation = 4},
               {.code = "Z", .desc = "Gift card", .saleLocation = 0}});
        context.ScreenLayout.forHereLabel = "FOR HERE";
        context.ScreenLayout.toGoLabel = "TO GO";
    }
    // "%-.0f %-39.39s" plain and the same at 20 between codes 5 and 6 in double width.
    static std::string item(const char* quantity, const std::string& description) {
        // Unlike in plain(), the quantity is not padded here, so the description starts right
        // after it and one space.
        return std::string(quantity) + " " + ticket_padded(description, 39) + "<8>";
    }
    // The text is cut twice: the description to 20 columns, then quantity and description together
    // to 20, so a long description loses its end to the quantity.
    static std::string item_dw(const char* quantity, const std::string& description) {
        return "<5>" + ticket_padded(std::string(quantity) + " " + ticket_padded(description, 20), 20) +
               "<6><8>";
    }
    static std::string end() { return "<8>"; }
};

// A text line goes with the item above it: RARE follows the steak to slot 3, NO HEAD the beer to
// slot 4, and PAPER stays behind with the bag.
TEST_F(byLocation_Test, EachItemGoesToItsLocationsTicketWithItsModifiers) {
    sale({{.code = "K", .desc = "Steak"},
          {.desc = "RARE", .qty = 0, .type = 5, .tag = "MOD"},
          {.code = "D", .desc = "Beer", .qty = 2},
          {.desc = "NO HEAD", .qty = 0, .type = 5, .tag = "MOD"},
          {.desc = "memo", .qty = 0, .type = 5, .tag = "MMO"},
          {.code = "N", .desc = "Bag"},
          {.desc = "PAPER", .qty = 0, .type = 5, .tag = "MOD"},
          {.code = "Z", .desc = "Gift card"}});
    reg::print_remote_by_location(context, "SaPrintLoc");
    EXPECT_EQ(slot_bytes(3), kHeader + "<8>" + item("1", "Steak") + "    RARE<8>" + end());
    // The fourth printer is not the remote one: no pitch set-up there. PLU_DESC replaces the
    // description; the memo line waits for the memo option.
    EXPECT_EQ(slot_bytes(4), "<8>" + item("2", "PINT") + "    NO HEAD<8>" + end());
    EXPECT_EQ(slot_bytes(2), "");
    EXPECT_EQ(slot_bytes(1), "");
    for (const int line : {0, 1, 2, 3, 4})
        EXPECT_TRUE(sent(line)) << line;
    EXPECT_FALSE(sent(5)) << "noremote";
    EXPECT_FALSE(sent(6)) << "the modifier of an item not sent";
    EXPECT_FALSE(sent(7)) << "location 0";

    reg::print_remote_by_location(context, "SaPrintLoc");
    EXPECT_EQ(slot_bytes(3), kHeader + "<8>" + item("1", "Steak") + "    RARE<8>" + end()) << "nothing again";
}

// TO GO equals one of the order-type labels and leaves no trace in double width. The sauce, an
// item with a modifier group, is indented, has no quantity and stands between the colour codes 16
// and 17; the memo is printed without them.
TEST_F(byLocation_Test, DoubleWidthLeavesOutTheOrderTypeTextsAndColoursModifiers) {
    terminal(TermTagField::remote_details_dw, 1);
    context.Options.RemotePrinterColor = true;
    context.Options.RemotePrinterMemo = true;
    sale({{.code = "K", .desc = "Steak"},
          {.desc = "TO GO", .qty = 0, .type = 5, .tag = "MOD"},
          {.code = "S", .desc = "Sauce"},
          {.desc = "note", .qty = 0, .type = 5, .tag = "MMO"}});
    reg::print_remote_by_location(context, "SaPrintLoc");
    EXPECT_EQ(slot_bytes(3), kHeader + "<8>" + item_dw("1", "Steak") + "<5><16>" +
                                 ticket_padded("    Sauce", 20) + "<17><6><8>" + "<5>" +
                                 ticket_padded("    note", 20) + "<6><8>" + end());
}

// In plain width the order-type text is blanked but its line feed remains, and for an item such as
// T the colour codes remain too. The blanks around FOR HERE show that the label is compared
// trimmed. RARE, a text line, gets no colour.
TEST_F(byLocation_Test, PlainWidthPrintsAnOrderTypeModifierAsAnEmptyLineAndColoursOnlyModifierItems) {
    context.Options.RemotePrinterColor = true;
    sale({{.code = "K", .desc = "Steak"},
          {.desc = " FOR HERE ", .qty = 0, .type = 5, .tag = "MOD"},
          {.desc = "RARE", .qty = 0, .type = 5, .tag = "MOD"},
          {.code = "T", .desc = "TO GO"},
          {.code = "S", .desc = "Sauce"}});
    reg::print_remote_by_location(context, "SaPrintLoc");
    EXPECT_EQ(slot_bytes(3), kHeader + "<8>" + item("1", "Steak") + "<8>" + "    RARE<8>" + "<16><17><8>" +
                                 "<16>    Sauce<17><8>" + end());
}

// The items' own locations are ignored, so even Z, whose location 0 otherwise keeps it off the
// tickets, is printed. The beer still takes its kitchen description.
TEST_F(byLocation_Test, TheDefaultLocationSendsEveryItemToTheRemotePrinter) {
    sale({{.code = "P", .desc = "Pie"}, {.code = "D", .desc = "Beer"}, {.code = "Z", .desc = "Gift card"}});
    reg::print_remote_by_location(context, "DEFAULT_LOC");
    EXPECT_EQ(slot_bytes(3),
              kHeader + "<8>" + item("1", "Pie") + item("1", "PINT") + item("1", "Gift card") + end());
    EXPECT_EQ(slot_bytes(2), "");
    EXPECT_EQ(slot_bytes(4), "");
}

TEST_F(byLocation_Test, ASlotWithNothingNewIsPassedOverAndTheSlotsAfterItStillPrint) {
    // The pie before the send marker lists the primary printer first, but is not new.
    sale({{.code = "P", .desc = "Pie"},
          {.desc = "sent", .qty = 0, .type = 7, .tag = "S"},
          {.code = "K", .desc = "Steak"},
          {.code = "D", .desc = "Beer"},
          {.code = "D", .desc = "Beer", .sent = true}});
    // The second beer was already sent, so its void is due on the ticket of its location, slot 4,
    // and not on slot 3. The void block uses the description of the sale line, "Beer", while the
    // new beer prints as PINT.
    void_line(4);
    reg::print_remote_by_location(context, "SaPrintLoc");
    EXPECT_EQ(slot_bytes(2), "");
    EXPECT_EQ(slot_bytes(3), kHeader + "<8>" + item("1", "Steak") + end());
    EXPECT_EQ(slot_bytes(4),
              "<8>" + item("1", "PINT") + "<8>" + "***Void***<8>" + plain("-1", "Beer") + "<8>" + end());
    EXPECT_EQ(context.Sale.voidedLines.Count(), 0u);
}

TEST_F(byLocation_Test, AFailingTicketShowsItsSlotAndEndsThePrint) {
    sale({{.code = "K", .desc = "Steak"}, {.code = "D", .desc = "Beer"}});
    // The steak's bytes are added directly and its void field stays 0, so it counts both as a new
    // line and as a voided one. That makes the three look-ups before the tickets: steak, beer and
    // voided steak.
    context.Sale.voidedLines.Add(std::as_const(*context.Transaction).line(0).bytes());
    // Three look-ups list the slots; the first of the remote ticket fails.
    kitchenHost->during_lookup = [](int call) {
        if (call == 4) throw std::runtime_error("paper out");
    };
    reg::print_remote_by_location(context, "SaPrintLoc");
    const auto shown = fx.ui.calls_of(platform::ui::CallKind::Custom);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "3: paper out");
    // The look-up fails before anything is written, so not even the header reaches slot 3. The
    // voided line stays in the list, as the list is emptied only by a print that gets through.
    EXPECT_EQ(slot_bytes(3), "");
    EXPECT_EQ(slot_bytes(4), "") << "the print ends at the failing slot";
    EXPECT_EQ(context.Sale.voidedLines.Count(), 1u);
}

TEST_F(byLocation_Test, ALongSaleSendsItsLinesPastTheHundredAndTwentySeventh) {
    sale({});
    for (int i = 0; i < 200; ++i)
        add({{.code = i < 127 ? "K" : "D", .desc = "x"}});
    reg::print_remote_by_location(context, "SaPrintLoc");
    std::string fourth = "<8>";
    for (int i = 127; i < 200; ++i)
        fourth += item("1", "PINT");
    EXPECT_EQ(slot_bytes(4), fourth + end());
    EXPECT_TRUE(sent(127));
    EXPECT_TRUE(sent(199));
}

// ---- Small routines ----

TEST_F(kitchen_Test, TheColourLineOnAPrinterAndOnSlotZero) {
    context.Options.ReceiptPrinter.CasualInit = true;
    open_slot(3);
    EXPECT_EQ(reg::print_double_width_colour_line(context, "NO ONIONS"), 0);
    EXPECT_EQ(slot_bytes(3), "<2><5><16>" + ticket_padded("NO ONIONS", 20) + "<17><6><8>" + ticket_pitch());

    open_slot(0);
    reg::print_double_width_colour_line(context, "NO ONIONS");
    EXPECT_EQ(slot_file("KESTO.PRN"), ticket_padded("NO ONIONS", 40) + "\r\n");
}

TEST_F(kitchen_Test, TheCodeTemplateKeepsItsLineEndsAndAMissingOneIsMinusOne) {
    // [OTHER] is no known field and is replaced by nothing. The literal is split after \x1a
    // because the "a" of "after" would otherwise be read as part of the hex escape; the expected
    // text is split after \x04 for the same reason.
    testsupport::write_text_file(fx.own + "/CODE.PRN", "[LENGTH][DATA][OTHER]\r\nx\r\n\x1a"
                                                       "after\r\n");
    open_slot(3);
    EXPECT_EQ(reg::print_code_template(context, context.CurrentPrinterStream, "CODE.PRN", "4011"), 0);
    EXPECT_EQ(slot_bytes(3), "\x04"
                             "4011\r\nx\r\n")
        << "a line that begins with byte 26 ends it";
    EXPECT_EQ(reg::print_code_template(context, context.CurrentPrinterStream, "MISSING.PRN", "4011"), -1);
}

// ---- The choice by the remote printer's type ----

struct RemoteTypeCase {
    const char* name;
    int remotePrinter;
    const char* code;
    // Whether slot 3 receives anything at all; the content of the ticket is left to the other
    // tests.
    bool printed;
};

void PrintTo(const RemoteTypeCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture by location is the base because its item K belongs to slot 3, so the copy by item
// and the copy by location both end up in the one file that is checked.
class remoteType_Test : public byLocation_Test, public ::testing::WithParamInterface<RemoteTypeCase> {};

TEST_P(remoteType_Test, BufferedTypesPrintTheirKitchenCopy) {
    const RemoteTypeCase& c = GetParam();
    terminal(TermTagField::remote_printer, c.remotePrinter);
    sale({{.code = c.code, .desc = "Line"}});
    reg::PrintKitchenCopies(context);
    EXPECT_EQ(!slot_bytes(3).empty(), c.printed);
}

INSTANTIATE_TEST_SUITE_P(Types, remoteType_Test,
                         ::testing::Values(RemoteTypeCase{"BufferedWithAKitchenItem", 1, "K", true},
                                           RemoteTypeCase{"BufferedWithOnlyNoRemoteItems", 1, "N", false},
                                           RemoteTypeCase{"BufferedTwoByLocation", 4, "K", true},
                                           RemoteTypeCase{"Continuous", 2, "K", false},
                                           RemoteTypeCase{"Journal", 3, "K", false},
                                           RemoteTypeCase{"None", 0, "K", false}),
                         [](const ::testing::TestParamInfo<RemoteTypeCase>& info) {
                             // GoogleTest builds the test's name from this text, so names must be
                             // unique and made of letters and digits.
                             return std::string(info.param.name);
                         });

// The cake has sale location 1 and order location 4, so a ticket on slot 4 proves that the order
// location was used.
TEST_F(byLocation_Test, ASpecialOrderGoesByItsOwnLocationOrByTheDefaultForQuillan) {
    items({{.code = "O", .desc = "Cake", .saleLocation = 1, .orderLocation = 4}});
    sale({{.code = "O", .desc = "Cake"}});
    reg::PrintSpecialOrderKitchenCopy(context);
    EXPECT_EQ(new_bytes(4), "<8>" + item("1", "Cake") + end()) << "by SOPRINTLOC";
    EXPECT_EQ(new_bytes(3), "");

    fx.set_option("CLIENT", "NAME", "quillan");
    context.ReadConstructionOptions();
    // The sale is built anew because the first print marked its line as sent, and a marked line
    // would not print again.
    sale({{.code = "O", .desc = "Cake"}});
    reg::PrintSpecialOrderKitchenCopy(context);
    EXPECT_EQ(new_bytes(3), kHeader + "<8>" + item("1", "Cake") + end()) << "by default_loc";
    EXPECT_EQ(new_bytes(4), "");
}

} // namespace
