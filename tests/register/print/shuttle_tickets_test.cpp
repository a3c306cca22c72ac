// Tests of the shuttle tickets: ticket codes, the ride's ends read from descriptions and items,
// centred texts, and the bytes of the transfer slip and the ticket receipt.
#include "register/print/shuttle_tickets.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/time/datetime.h"
#include "print_fixture.h"
#include "print_sale.h"
#include "register/core/main_form_tables.h"
#include "register/print/print_text.h"

namespace {

using shared::TermTagField;

// One ticket code with the answers expected from the three code checks. A code can be a ticket of
// one kind or no ticket at all; no row is both one way and return.
struct CodeCase {
    const char* code;
    bool ticket;
    bool oneWay;
    bool returnTrip;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CodeCase. Without it a failing case would be shown as raw bytes instead of its code.
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << "code \"" << c.code << "\"";
}

class ticketCode_Test : public testing::TestWithParam<CodeCase> {};

TEST_P(ticketCode_Test, KindOfCode) {
    const CodeCase& c = GetParam();
    EXPECT_EQ(reg::IsTicketCode(c.code), c.ticket);
    EXPECT_EQ(reg::IsOneWayTicketCode(c.code), c.oneWay);
    EXPECT_EQ(reg::IsReturnTicketCode(c.code), c.returnTrip);
}

// The rows mark the edges of the rule: "5ABR" shows that letters may stand between the digit and
// the final R, while "15R" is refused although it ends in R. The final letter must be upper case,
// and neither the digit nor the letter is enough alone.
INSTANTIATE_TEST_SUITE_P(
    Codes, ticketCode_Test,
    testing::Values(CodeCase{"5S", true, true, false}, CodeCase{"5", false, false, false},
                    CodeCase{"15R", false, false, false}, CodeCase{"5ABR", true, false, true},
                    CodeCase{"5s", false, false, false}, CodeCase{"5X", false, false, false},
                    CodeCase{"", false, false, false}, CodeCase{"S", false, false, false}));

TEST(ticketEnds, OriginAndDestinationOfDescriptions) {
    struct Case {
        const char* description;
        const char* origin;
        const char* destination;
    };
    // For " from " the ends swap places: the origin is the text after it. The "Ferry Dock" row
    // shows that the words match in any case, that "rtrn" and the text behind it are cut, and that
    // outer blanks are trimmed. A description with neither word gives two empty ends, not an
    // error.
    for (const Case& c : {
             Case{"Airport to Downtown Single", "Airport", "Downtown"},
             Case{"Downtown from Airport RTRN", "Airport", "Downtown"},
             // "single" and what follows it are dropped before the ends are looked for.
             Case{"Coach Single to Airport", "", ""},
             Case{"Coach pass", "", ""},
             Case{"  Ferry Dock TO Old Town  rtrn extra", "Ferry Dock", "Old Town"},
             // " to " is looked for before " from ".
             Case{"Mill from Quay to Bay", "Mill from Quay", "Bay"},
             Case{"Airport to Downtown", "Airport", "Downtown"},
         }) {
        EXPECT_EQ(reg::TicketOrigin(c.description), c.origin) << c.description;
        EXPECT_EQ(reg::TicketDestination(c.description), c.destination) << c.description;
    }
}

TEST(ticketEnds, CentredTexts) {
    struct Case {
        int width;
        std::string text;
        std::string centred;
    };
    const std::string forty(40, 'x');
    // Only the left side is padded, by half the width less half the text, each rounded down: "or
    // call" in 39 gives 19 - 3 = 16 blanks. Text wider than the line comes back whole, neither cut
    // nor padded.
    for (const Case& c : {
             Case{39, forty, forty},
             Case{39, "or call", std::string(16, ' ') + "or call"},
             Case{39, "", std::string(19, ' ')},
             Case{10, "abcd", "   abcd"},
             Case{0, "ab", "ab"},
         })
        EXPECT_EQ(reg::CentreText(c.width, c.text), c.centred) << c.text;
}

class shuttle_Test : public print_SlotTest {
protected:
    shuttle_Test() {
        // "5XR" has a return code but a description that names no ends, and "PLAIN" is an item
        // that is no ticket.
        printsale::make_items(fx, {{"5S", "Airport to Downtown Single"},
                                   {"5R", "Downtown from Airport RTRN"},
                                   {"5XR", "Coach return"},
                                   {"PLAIN", "Coffee"}});
        fx.make_table("STORES", fx.own);
        fx.add_row(fx.own, "stores.dbf", [](platform::data::Table& t) {
            t.FieldByName("store_").SetAsInteger(3);
            t.FieldByName("name").SetAsString("Harbour Quay");
        });
        // This number selects the store row added above, whose name the slip and the receipt
        // print.
        fx.set_store_number(shared::StoreTagField::store_num, 3);
        // The helper title() has 20 written into it, so the two must change together.
        fx.set_terminal_number(TermTagField::double_width_line_width, 20);
        fx.set_terminal_number(TermTagField::auto_cutter, 1);
        // Store and terminal numbers take effect through this load, so a test that changes one
        // calls it again. The shuttle options below are set after it and still reach the print.
        context.LoadSettingsRecords();
        fx.set_option(reg::kShuttleOperatorSection, reg::kShuttleBookingWebKey, "www.example.com/book");
        fx.set_option(reg::kShuttleOperatorSection, reg::kShuttleTelephoneKey, "555-0100");
        fx.set_option(reg::kShuttleOperatorSection, reg::kShuttleContactLineKey,
                      "Call 555-0100 for e-mail help");
        fx.set_option(reg::kShuttleOperatorSection, reg::kShuttleEmailKey, "rides@example.com");
        // 15 June 2026, 09:05.
        fx.clock.set(platform::encode_date(2026, 6, 15) + platform::encode_time(9, 5, 0));
        write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
    }
    // Switches the edition on for tests that need it. The client name is an option that has to be
    // read again after it is set.
    void northvale() {
        fx.set_option("CLIENT", "NAME", "Northvale Transit");
        context.ReadConstructionOptions();
    }
    // The header fields are set after make_sale, on the transaction then held by the context. They
    // come out as "Trans#: 1234" and "Sold By: 7".
    void sale(const std::vector<printsale::Line>& lines) {
        printsale::make_sale(context, lines);
        auto header = context.Transaction->header();
        header.set_text("posnum", "1234");
        header.set_integer("clerk", 7);
    }
    // A title: double width, the text centred in 20 and padded to 20.
    static std::string title(const std::string& text) {
        // The text must not exceed 20 characters, as the unsigned subtraction would wrap.
        // "Transfer Slip" has 13, so it gets 3 blanks before it and 4 after it.
        std::string line = std::string((20 - text.size()) / 2, ' ') + text;
        line.resize(20, ' ');
        return "<2><5>" + line + "<6><8>";
    }
    // A line centred in 39 columns and its line end.
    static std::string centred(const std::string& text) {
        // Holds for texts of up to 39 characters. An empty text still gives 19 blanks before the
        // line end.
        return std::string(19 - text.size() / 2, ' ') + text + "<8>";
    }
    static std::string feeds(int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += "<8>";
        return out;
    }
};

TEST_F(shuttle_Test, ShuttleLinesNeedTheNorthvaleEdition) {
    EXPECT_FALSE(reg::IsShuttleTicketLine(context, "5S"));
    northvale();
    EXPECT_TRUE(reg::IsShuttleTicketLine(context, "5S"));
    EXPECT_TRUE(reg::IsShuttleTicketLine(context, "5R"));
    EXPECT_FALSE(reg::IsShuttleTicketLine(context, "15R"));
}

TEST_F(shuttle_Test, EndsOfAnItemLeaveTheItemTableWhereItWas) {
    // The item table is parked on "PLAIN" first, so that both a lookup that succeeds and one that
    // fails ("GONE") must put the cursor back.
    reg::TTablePlu& items = reg::main_form_tables(context).Items;
    ASSERT_TRUE(items.FindCode("PLAIN"));
    EXPECT_EQ(reg::TicketOriginOfItem(context, "5R"), "Airport");
    EXPECT_EQ(reg::TicketDestinationOfItem(context, "5S"), "Downtown");
    EXPECT_EQ(reg::TicketOriginOfItem(context, "GONE"), "");
    EXPECT_EQ(reg::TicketDestinationOfItem(context, "GONE"), "");
    EXPECT_EQ(platform::trim(items.FieldByName("code").AsString()), "PLAIN");
}

TEST_F(shuttle_Test, TransferSlipBytes) {
    sale({{"5S", 1, 0, "", "", 12.5}});
    open_slot(1);
    // Slot 1 is made current again after slot 2 has been opened. The slip must go to slot 2 all
    // the same, then leave the current slot number and stream as they were.
    std::FILE* before = context.CurrentPrinterStream;
    open_slot(2);
    context.CurrentPrinterSlot = 1;
    context.CurrentPrinterStream = before;
    reg::PrintTransferSlip(context, 0);
    EXPECT_EQ(context.CurrentPrinterSlot, 1);
    EXPECT_EQ(context.CurrentPrinterStream, before);
    // A title carries its own line end, so the "<8>" after it makes an empty line. The closing
    // "<15>" appears because the fixture turns the cutter on.
    const std::string expected =
        title("Transfer Slip") + "<8>" + "Issued: Jun 15/2026 09:05<8><8>" + "Harbour Quay<8><8>" +
        "Reference#: 1  1234<8><8>" + "Between Airport and Downtown<8>" + feeds(4) +
        "Please submit to Driver upon boarding.<8><8>" + "For return trip book online at<8><8>" + "<11>" +
        centred("www.example.com/book") + "<12>" + centred("or call") + title("555-0100") + "<8>" +
        title("2 Hours in advance") + "<8>" + centred("No Cash Value") + "<8>" + centred("Non-Refundable") +
        "<8>" + centred("Valid for 30 days from date of issue") + feeds(5) + "<15>";
    EXPECT_EQ(slot_file("p2.prn"), expected);
    EXPECT_EQ(slot_file("p1.prn"), "");
}

TEST_F(shuttle_Test, TicketReceiptBytes) {
    // Both numbers sit on a half to pin the rounding: quantity 2.5 prints as 3 and 45.125 as
    // $45.13. Index 1 picks the second line of the sale, the return ticket.
    sale({{"PLAIN", 1}, {"5R", 2.5, 0, "", "", 45.125}});
    open_slot(2);
    reg::PrintTicketReceipt(context, 1);
    std::string expected = title("Receipt Only") + "<8>";
    // Each text gets a second line end below, so the receipt is double spaced; the empty entries
    // are lines of 19 blanks, not bare feeds.
    for (const char* text : {"Harbour Shuttle Link",
                             "Jun 15/2026 09:05",
                             "Between Airport and Downtown",
                             "Return",
                             "Ticket QTY: 3",
                             "Location: Harbour Quay",
                             "Trans#: 1234",
                             "Amount: $45.13",
                             "Sold By: 7",
                             "Ticket is Sold By Glenmore Harbour",
                             "Vorariz: a division of NT",
                             "Transportation Ltd. Tickets purchased",
                             "are non-refundable and subject to",
                             "Conditions of Carriage",
                             "",
                             "One Way Tickets are valid for 30 days",
                             "from date of issue. Return tickets are",
                             "valid for 90 days from date of issue.",
                             "",
                             "For Questions or concerns please",
                             "Call 555-0100 for e-mail help",
                             "rides@example.com",
                             "",
                             "Thank You"})
        expected += centred(text) + "<8>";
    expected += feeds(5) + "<15>";
    EXPECT_EQ(slot_file("p2.prn"), expected);
}

TEST_F(shuttle_Test, MissingStoreAndSettingsLeaveTheirLinesEmpty) {
    // No store row has number 9, so the name is empty.
    fx.set_store_number(shared::StoreTagField::store_num, 9);
    fx.set_terminal_number(TermTagField::auto_cutter, 0);
    context.LoadSettingsRecords();
    fx.set_option(reg::kShuttleOperatorSection, reg::kShuttleBookingWebKey, "");
    sale({{"5XR", 1, 0, "", "", 3}});
    open_slot(2);
    reg::PrintTicketReceipt(context, 0);
    const std::string receipt = slot_file("p2.prn");
    // The whole "Location:" line turns blank, label included, whereas "Between  and " keeps its
    // words around the two empty ends. Matching one unbroken string also checks the order of the
    // lines.
    EXPECT_NE(receipt.find(centred("Between  and ") + "<8>" + centred("Return") + "<8>" +
                           centred("Ticket QTY: 1") + "<8>" + centred("") + "<8>" + centred("Trans#: 1234")),
              std::string::npos)
        << receipt;
    // Checked with the cutter set to 0.
    EXPECT_EQ(receipt.find("<15>"), std::string::npos);
    reg::PrintTransferSlip(context, 0);
    // The slip is added to the same slot's file, so this text holds the receipt followed by the
    // slip.
    const std::string both = slot_file("p2.prn");
    // Four line ends in a row are the two after the date and the two after the empty store name.
    EXPECT_NE(both.find("Issued: Jun 15/2026 09:05<8><8><8><8>Reference#"), std::string::npos) << both;
    EXPECT_NE(both.find("<11>" + centred("") + "<12>"), std::string::npos) << both;
}

// With this setting the ticket lines are held back, both when printed directly and inside a slip,
// but the slip's title still comes out.
TEST_F(shuttle_Test, AMachineTypeTerminalPrintsNoTicketLines) {
    fx.set_terminal_number(TermTagField::MachineType, 1);
    context.LoadSettingsRecords();
    sale({{"5S", 1}});
    open_slot(2);
    reg::PrintTicketLine(context, "Hello");
    reg::PrintTransferSlip(context, 0);
    const std::string slip = slot_file("p2.prn");
    EXPECT_EQ(slip.find("Hello"), std::string::npos);
    EXPECT_EQ(slip.find("Reference#"), std::string::npos);
    EXPECT_NE(slip.find(title("Transfer Slip")), std::string::npos);
}

} // namespace
