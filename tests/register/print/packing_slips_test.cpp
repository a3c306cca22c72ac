// Tests of the group total line of the page invoice's line list in its three layouts, the
// count of complete ticket tags, ticket templates merged, printed and removed, and installed
// printers found by name.
#include "register/print/packing_slips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "print_fixture.h"
#include "print_sale.h"
#include "register/core/printer_slots.h"
#include "register/print/printer_output.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::SysTagField;
using shared::TermTagField;

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

struct TotalLineCase {
    const char* name;
    bool unitSize;
    bool withoutPrices;
    // Sets the width of the first column in the unit-size layout. The label column takes up the
    // difference, so the two add up to 27 in both cases: 13 and 14, or 4 and 23.
    int codeLength;
    reg::RegisterContext::InvoiceColumnTotals totals;
    // In the unit-size layout the order after the quantity is deposit, tax, price, extension. A
    // zero price is left blank while the other amounts show 0.00. Without prices only the quantity
    // remains; the plain layout prints the extension 20 without decimals.
    std::string expected;
};

void PrintTo(const TotalLineCase& c, std::ostream* os) {
    *os << c.name;
}

class listTotal_Test : public print_SlotTest, public ::testing::WithParamInterface<TotalLineCase> {};

// Each case is checked twice, first as the returned text and then as printed on a slot, so the two
// functions cannot drift apart.
TEST_P(listTotal_Test, TheGroupTotalLineFollowsItsLayout) {
    const TotalLineCase& c = GetParam();
    fx.set_terminal_number(TermTagField::print_unit_size, c.unitSize ? 1 : 0);
    fx.set_store_number(StoreTagField::product_code_length, c.codeLength);
    context.LoadSettingsRecords();
    // The layout without prices is chosen by the sale's gift receipt switch, not by a setting.
    context.Sale.giftReceipt = c.withoutPrices;
    context.InvoiceColumns = c.totals;
    EXPECT_EQ(reg::ListTotalLineText(context), c.expected);

    write_printers({"p1.prn", "p2.prn"});
    open_slot(2);
    reg::PrintListTotalLine(context);
    // The comparison is exact, so PrintListTotalLine adds no line end; the caller has to supply
    // it.
    EXPECT_EQ(slot_file("p2.prn"), c.expected);
}

// Totals in the order quantity, price (amount column), extension (last column), deposit, tax.
INSTANTIATE_TEST_SUITE_P(
    Layouts, listTotal_Test,
    ::testing::Values(
        // Code column 13 wide, "Total: " in 14; the amount with two decimals, the last column "0.00".
        TotalLineCase{"UnitSize",
                      true,
                      false,
                      13,
                      {3, 12.5, 20, 1.5, 0.25},
                      blanks(13) + " " + "Total: " + blanks(7) + " " + blanks(10) + " " + "   3" + " " +
                          "    1.50" + " " + "    0.25" + " " + "   12.50" + " " + "   20.00"},
        TotalLineCase{"UnitSizeZeroAmount",
                      true,
                      false,
                      4,
                      {0.5, 0, 0, 0, 0},
                      blanks(4) + " " + "Total: " + blanks(16) + " " + blanks(10) + " " + " 0.5" + " " +
                          "    0.00" + " " + "    0.00" + " " + blanks(8) + " " + "    0.00"},
        TotalLineCase{"WithoutPrices",
                      false,
                      true,
                      4,
                      {2.5, 12.5, 20, 0, 0},
                      blanks(16) + " " + blanks(30) + " " + blanks(13) + " " + "    2.5" + "   " + " "},
        TotalLineCase{"Plain",
                      false,
                      false,
                      4,
                      {2.5, 12.5, 20, 0, 0},
                      blanks(16) + " " + blanks(30) + " " + blanks(8) + "12.50" + " " + "    2.5" + "   " +
                          "     20"},
        // All totals 0: the amount column blank, the quantity 0.
        TotalLineCase{"PlainAllZero",
                      false,
                      false,
                      4,
                      {0, 0, 0, 0, 0},
                      blanks(16) + " " + blanks(30) + " " + blanks(13) + " " + "      0" + "   " +
                          "      0"}),
    [](const ::testing::TestParamInfo<TotalLineCase>& info) { return std::string(info.param.name); });

// Only the numbers of opening and closing brackets matter, not their order or pairing. "Name:
// [NAME] [" has two opening and one closing, so 1; "] [x" also gives 1 although nothing is
// enclosed, and "]only closing]" gives 0.
TEST(ticketTags, CompleteTagsAreTheSmallerBracketCount) {
    struct Case {
        const char* line;
        int tags;
    };
    for (const Case& c : {Case{"Name: [NAME] [", 1}, Case{"[a] [b] [c]", 3}, Case{"no tags", 0},
                          Case{"]only closing]", 0}, Case{"] [x", 1}, Case{"[[[date]", 1}})
        EXPECT_EQ(reg::CountTicketTags(c.line), c.tags) << c.line;
}

class ticketTemplate_Test : public print_SlotTest {
protected:
    ticketTemplate_Test() {
        write_printers({"p1.prn", "p2.prn"});
        printsale::make_items(fx, {{"A1", "Widget", "Blue", 2.5}});
        printsale::make_sale(context, {{"A1", 3}});
    }
    // The merged ticket is written to this file before it is printed. Both tests check that it is
    // gone afterwards.
    std::string output() const { return fx.own + "/" + reg::kTicketOutputFile; }
    // The cutter setting is loaded before the ticket is printed, and slot 2 is opened first
    // because PrintTemplateTicket is given no slot and writes to the current one.
    void print(const std::string& template_path, bool cutter) {
        fx.set_terminal_number(TermTagField::auto_cutter, cutter ? 1 : 0);
        context.LoadSettingsRecords();
        open_slot(2);
        reg::PrintTemplateTicket(context, template_path, "A1", "", 0);
    }
};

TEST_F(ticketTemplate_Test, FieldsAreFilledPrintedThenFedCutAndTheFileRemoved) {
    const std::string path = fx.own + "/ticket.prn";
    testsupport::write_text_file(path,
                                 "Item: [description]\r\n[description][NAME]\r\nName: [NAME] [\r\nplain\r\n");
    print(path, true);
    // A value fills exactly the width of its tag: [description] is 13 characters long, so "Widget"
    // gets 7 blanks and the text behind it keeps its column. The unknown [NAME] keeps its word and
    // has its brackets blanked, and the lone bracket stays as it is. Four line feeds follow, then
    // code 15 for the cutter.
    EXPECT_EQ(slot_file("p2.prn"), "Item: Widget       \r\n"
                                   "Widget        NAME \r\n"
                                   "Name:  NAME  [\r\n"
                                   "plain\r\n"
                                   "<8><8><8><8><15>");
    EXPECT_FALSE(platform::fs::file_exists(output()));
}

// Starts with an old output file and a template that does not exist. The old text must neither be
// printed in place of the ticket nor stay on disk for the next one.
TEST_F(ticketTemplate_Test, AFailureIsLoggedAndTheOldFileIsRemovedAnyway) {
    testsupport::write_text_file(output(), "left over");
    print(fx.own + "/missing.prn", false);
    EXPECT_EQ(slot_file("p2.prn"), "<8><8><8><8>") << "nothing printed but the feeds, no cut";
    EXPECT_FALSE(platform::fs::file_exists(output()));
}

// ---- Installed printers by name ----

// The system's printers as the printer slot table lists them; nothing is ever printed.
class installed_Windows : public reg::WindowsPrinterOutput {
public:
    // Public so that a test can change the list while the slot table is using this object.
    std::vector<std::string> printers{"EPSON TM-T88", "HP LaserJet 4"};
    int windows_printer_setup(int, std::string_view, std::int16_t) override { return 0; }
    void windows_print_spool(int, std::FILE*) override {}
    void windows_abort_job(int) override {}
    void SetPrinterSlotFont(int, const reg::FontSpec&) override {}
    void windows_set_value(int, std::int16_t) override {}
    std::vector<std::string> installed_printers() override { return printers; }
};

// The whole name, trimmed and in any case; a prefix or an empty name is no printer.
TEST_F(print_SlotTest, AWindowsPrinterExistsByItsWholeNameInAnyCase) {
    write_printers({"p1.prn", "p2.prn"});
    installed_Windows windows;
    context.PrinterSlots = std::make_unique<reg::PrinterSlotTable>(context);
    context.PrinterSlots->SetWindowsOutput(windows);
    EXPECT_TRUE(context.PrinterSlots->IsInstalledWindowsPrinter("  epson tm-t88 "));
    EXPECT_TRUE(context.PrinterSlots->IsInstalledWindowsPrinter("HP LASERJET 4"));
    EXPECT_FALSE(context.PrinterSlots->IsInstalledWindowsPrinter("EPSON"));
    EXPECT_FALSE(context.PrinterSlots->IsInstalledWindowsPrinter(""));
    windows.printers.clear();
    // The same name was found a moment ago, so the table asks for the list on each call and does
    // not keep a copy.
    EXPECT_FALSE(context.PrinterSlots->IsInstalledWindowsPrinter("EPSON TM-T88"));
}

} // namespace
