// Tests of the item tickets: shuttle tickets of the coach operator's edition (transfer slips and
// ticket receipts read back from the primary printer's file), template tickets for kit lines
// through a recording print host, printed lines, and sales without a ticket.
#include "register/print/item_tickets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "fake_sale_hosts.h"
#include "print_fixture.h"
#include "print_sale.h"

namespace {

using printsale::Item;
using printsale::Line;

// Template tickets are recorded with the slot and stream current at the time.
class tickets_Host : public testsupport::FakePrintHost {
public:
    // The host refers to the context instead of copying it, so a recorded call sees the slot and
    // stream as they are when the ticket prints. The context must outlive the host.
    explicit tickets_Host(reg::RegisterContext& context) : context_(context) {}
    std::vector<std::string> calls;
    std::vector<std::pair<int, std::FILE*>> outputs;

    // The barcode stands in square brackets so that a ticket without barcode data still shows, as
    // "[]". The number at the end is the index of the sale line handed in.
    void PrintTemplateTicket(std::string_view path, std::string_view code, std::string_view barcode,
                             int line) override {
        record("template " + std::string(path) + " " + std::string(code) + " [" + std::string(barcode) +
               "] " + std::to_string(line));
    }

private:
    void record(std::string call) {
        calls.push_back(std::move(call));
        outputs.emplace_back(context_.CurrentPrinterSlot, context_.CurrentPrinterStream);
    }
    reg::RegisterContext& context_;
};

class tickets_Test : public print_SlotTest {
protected:
    // The initializer of tickets runs after the base has built the context and before this body,
    // so the host can be installed here. PASS.PRN is written and GONE.PRN is not, which leaves
    // NOFILE as the item whose template is missing.
    tickets_Test() {
        context.PrintingHost = tickets;
        write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
        printsale::make_items(fx, {{"5S", "Airport to Town Single"},
                                   {"5R", "Town to Airport Rtrn"},
                                   {"KIT", "Festival pass", "", 0, "PASS.PRN"},
                                   {"NOFILE", "Parking", "", 0, "GONE.PRN"},
                                   {"PLAIN", "Coffee"}});
        testsupport::write_text_file(fx.own + "/PASS.PRN", "[description]\r\n");
    }
    // A kit parser whose serial is the text after "SN:".
    void install_kit_parser() {
        context.ParseSerialLineText = [](std::string_view text, std::string& serial, double&, double&) {
            const auto at = text.find("SN:");
            // "Pass SN:AB-12" gives the serial "AB-12". A text without the marker gives an empty
            // serial, which has no hyphen, so the parser returns false.
            serial = at == std::string_view::npos ? "" : std::string(text.substr(at + 3));
            return serial.find('-') != std::string::npos;
        };
    }
    std::string template_path() const { return context.settings().data_path("PASS.PRN"); }
    void northvale() {
        fx.set_option("CLIENT", "NAME", "Northvale Transit");
        context.ReadConstructionOptions();
    }
    // The shuttle tickets printed on the primary printer, in order: "slip <origin>-<destination>"
    // for a transfer slip, "receipt <quantity>" for a ticket receipt.
    std::vector<std::string> shuttle_prints() {
        const std::string out = slot_file("p2.prn");
        // One alternation finds both kinds of ticket, so the matches keep the order of the file.
        // Group 3 takes part only in a receipt match, which is how the loop tells them apart.
        static const std::regex item(R"(<8>Between (\w*) and (\w*)<8>|Ticket QTY: (\d+))");
        std::vector<std::string> prints;
        // The iterator points into out, so the text has to stay in a local variable for the whole
        // loop.
        for (auto it = std::sregex_iterator(out.begin(), out.end(), item); it != std::sregex_iterator();
             ++it) {
            const std::smatch& m = *it;
            if (m[3].matched)
                prints.push_back("receipt " + m[3].str());
            else
                prints.push_back("slip " + m[1].str() + "-" + m[2].str());
        }
        return prints;
    }

    std::shared_ptr<tickets_Host> tickets = std::make_shared<tickets_Host>(context);
};

// The quantities show two roundings. 5R at 1.5 gives two slips, as it does at 1, but a receipt for
// 2; 5S at 0.5 gives no slip but a receipt for 1. Slips follow the whole units, two for each 5R,
// while receipts round a half up. PLAIN and the unknown code GONE add nothing.
TEST_F(tickets_Test, ShuttleLinesPrintASlipPerUnitThenTheirReceipt) {
    northvale();
    open_slot(2);
    printsale::make_sale(context, {{"5S", 2}, {"PLAIN", 3}, {"5R", 1.5}, {"5S", 0.5}, {"GONE", 4}});
    reg::PrintItemTickets(context);
    EXPECT_EQ(shuttle_prints(),
              (std::vector<std::string>{"slip Airport-Town", "slip Airport-Town", "receipt 2",
                                        "slip Town-Airport", "slip Town-Airport", "receipt 2", "receipt 1"}));
    EXPECT_TRUE(tickets->calls.empty());
    EXPECT_NE(diagnostic_log().find("print ticket LP"), std::string::npos);
}

TEST_F(tickets_Test, AVoidedRideGetsNoTickets) {
    northvale();
    open_slot(2);
    printsale::make_sale(context, {{"5S", 1}, {"5R", 1}});
    // The flag is set on the finished sale, so the 5S line is still there and has to be passed
    // over by its void field.
    context.Transaction->line(0).set_integer("void", 1);
    reg::PrintItemTickets(context);
    EXPECT_EQ(shuttle_prints(),
              (std::vector<std::string>{"slip Town-Airport", "slip Town-Airport", "receipt 1"}));
}

TEST_F(tickets_Test, WithoutTheNorthvaleEditionNoShuttleTicketPrints) {
    open_slot(2);
    printsale::make_sale(context, {{"5S", 2}, {"5R", 1}});
    reg::PrintItemTickets(context);
    EXPECT_EQ(slot_file("p2.prn"), "");
}

TEST_F(tickets_Test, ShuttleTicketsPrintOnThePrimarySlotAndTheCurrentPrinterComesBack) {
    northvale();
    // The slot opened last becomes the current one, so slot 1 must come last: the tickets then
    // have to switch to slot 2 and back again.
    open_slot(3);
    open_slot(2);
    open_slot(1);
    std::FILE* before = context.CurrentPrinterStream;
    printsale::make_sale(context, {{"5S", 1}});
    reg::PrintItemTickets(context);
    EXPECT_EQ(shuttle_prints(), (std::vector<std::string>{"slip Airport-Town", "receipt 1"}));
    EXPECT_EQ(slot_file("p3.prn"), "");
    EXPECT_EQ(slot_file("p1.prn"), "");
    EXPECT_EQ(context.CurrentPrinterSlot, 1);
    EXPECT_EQ(context.CurrentPrinterStream, before);
}

TEST_F(tickets_Test, TemplateItemPrintsItsTicketForTheKitLineAfterIt) {
    install_kit_parser();
    printsale::make_sale(context, {{"KIT", 1},
                                   {"", 0, 5, "MOD", "no kit"},
                                   {"", 0, 5, "K", "Pass SN:AB-12"},
                                   {"", 0, 5, "K", "Pass SN:AB-13", 0, true},
                                   {"", 0, 5, "K", "Pass"}});
    reg::PrintItemTickets(context);
    EXPECT_EQ(tickets->calls, (std::vector<std::string>{"template " + template_path() + " KIT [AB-12] 2",
                                                        "template " + template_path() + " KIT [] 4"}));
}

TEST_F(tickets_Test, NothingPrintsWithoutAQualifyingLine) {
    northvale();
    open_slot(2);
    struct Case {
        const char* name;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases = {
        {"PlainItemsOnly", {{"PLAIN", 2}, {"GONE", 1}}},
        // A template item without quantity does not count, so its kit line prints nothing.
        {"TemplateItemWithoutQuantity", {{"KIT", 0}, {"", 0, 5, "K", "Pass SN:AB-12"}}},
        // A ticket code as a text line is no item line.
        {"TicketCodeOnATextLine", {{"5S", 1, 5}}},
        {"NoLines", {}},
    };
    for (const Case& c : cases) {
        printsale::make_sale(context, c.lines);
        reg::PrintItemTickets(context);
        EXPECT_TRUE(tickets->calls.empty()) << c.name;
    }
    // Without a transaction the call must return without printing. The check of the slot's file
    // after it covers the earlier cases too, as nothing empties the file between them.
    context.Transaction.reset();
    reg::PrintItemTickets(context);
    EXPECT_TRUE(tickets->calls.empty());
    EXPECT_EQ(slot_file("p2.prn"), "");
}

// The 5S line is skipped because it is flagged as printed, and the kit line because the template
// of NOFILE does not exist.
TEST_F(tickets_Test, PrintedLinesAndMissingTemplatesAreSkipped) {
    northvale();
    open_slot(2);
    printsale::make_sale(
        context,
        {{"5S", 1, 0, "", "", 0, true}, {"5R", 1}, {"NOFILE", 1}, {"", 0, 5, "K", "Parking SN:P-1"}});
    reg::PrintItemTickets(context);
    EXPECT_EQ(shuttle_prints(),
              (std::vector<std::string>{"slip Town-Airport", "slip Town-Airport", "receipt 1"}));
    EXPECT_TRUE(tickets->calls.empty());
}

// The text has a serial, but with no parser installed it is not read. A quantity of 2 still gives
// one ticket, as the kit line counts and not the units.
TEST_F(tickets_Test, WithoutAKitParserTheTemplateTicketHasNoBarcodeData) {
    printsale::make_sale(context, {{"KIT", 2}, {"", 0, 5, "K", "Pass SN:AB-12"}});
    reg::PrintItemTickets(context);
    EXPECT_EQ(tickets->calls, (std::vector<std::string>{"template " + template_path() + " KIT [] 1"}));
}

} // namespace
