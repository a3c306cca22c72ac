// Tests of the page invoice on a file slot whose code n prints as "<n>": the header, the line
// shapes and their counting, the page checks, totals, gift-receipt mode, the unit-size layout,
// kit components, the trailer files and the final feed, the grouped body and the receipt
// dispatch's invoice route.
#include "register/print/page_invoice.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "detail_fixture.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/print/card_slip.h"
#include "register/print/printer_output.h"
#include "register/print/receipt_print.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::SysTagField;
using shared::TermTagField;
using Lines = std::vector<std::string>;

// The printed text cut at its CR/LF codes.
Lines invoice_lines(const std::string& file) {
    Lines lines;
    std::size_t start = 0;
    for (std::size_t end = file.find("<8>"); end != std::string::npos; end = file.find("<8>", start)) {
        lines.push_back(file.substr(start, end - start));
        start = end + 3;
    }
    lines.push_back(file.substr(start));
    return lines;
}

// Counts matches that do not overlap. The part must not be empty, because the search would then
// never move on.
std::size_t invoice_count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Looks inside single lines, so a text running over a line end is not found. Leading blanks in the
// text ask for at least that many before it.
bool invoice_has(const Lines& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The host of the detail tests with the options' services of the invoice: a department
// total line showing the group's name and column totals, fixed two-row headings, and the
// additional-messages switch.
class invoice_Host : public detail_Host {
public:
    using detail_Host::detail_Host;
    // Prints each column total behind a letter, so a test can read the sums straight from the
    // paper. The quantity uses %g and shows 3 rather than 3.00.
    void print_department_total_line(reg::RegisterContext& context, std::string_view name) override {
        const auto& c = context.InvoiceColumns;
        char text[160];
        std::snprintf(text, sizeof text, "TOTAL %s q=%g x=%.2f d=%.2f t=%.2f", std::string(name).c_str(), c.quantity,
                      c.extension, c.deposit, c.tax);
        reg::print_text(context, text);
    }
    // Both rows have ten entries, one for each column, with empty texts where a column has no
    // second word.
    void split_column_headings(reg::RegisterContext&, std::vector<std::string>& top,
                               std::vector<std::string>& bottom) override {
        top = {"ITEM", "DESCRIPTION", "SIZE", "QTY", "DEP", "TAX", "UNIT", "EXT", " ", " "};
        bottom = {"CODE", "", "", "", "", "", "PRICE", "PRICE", " ", " "};
    }
    bool additional_messages_wanted(reg::RegisterContext&) override { return additional; }
    bool additional = false;
};

class invoice_Test : public detail_Test {
protected:
    // Sets up an invoice on 60-line pages with two taxes and two tenders. The order matters:
    // printers and texts first, then the settings and their load, and the panel options after the
    // load, which could otherwise replace them.
    invoice_Test() {
        host2 = std::make_shared<invoice_Host>(context);
        context.PrintingHost = host2;
        write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
        // The block is loaded before text() writes into its bytes, so the load cannot overwrite
        // the words set here.
        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        text(0, "Trans #");
        text(9, "Clerk");
        text(18, "Cashier");
        text(27, "Item");
        text(68, "Price");
        text(109, "Subtotal");
        text(125, "Total");
        text(221, "Tendered");
        text(237, "Change");
        text(681, "SALE");
        text(4264, "Deposit");
        fx.set_terminal_number(TermTagField::si_paper_type, 0);
        fx.set_terminal_number(TermTagField::si_page_len, 60);
        fx.set_terminal_number(TermTagField::si_text_page_len, 0);
        fx.set_store_text(StoreTagField::tax_name, "GST");
        fx.set_store_text(StoreTagField::tax_name, "PST", 1);
        fx.set_store_text(StoreTagField::pay_type, "CASH");
        fx.set_store_text(StoreTagField::pay_type, "VISA", 1);
        // Taxes 2 to 4 are hidden when zero but tax 1 is not, so a sale without tax prints a GST
        // line of 0.00 and no PST line.
        for (auto field : {StoreTagField::tax_suppress_zero2, StoreTagField::tax_suppress_zero3,
                           StoreTagField::tax_suppress_zero4})
            fx.set_store_number(field, 1);
        context.LoadSettingsRecords();
        context.Options.PanelReceipt.ShowDate = true;
        context.Options.PanelReceipt.ShowTime = true;
        context.Tenders.count = 2;
        context.ClerkName = "ANNA";
        context.CashierName = "BOB";
        open_slot(2);
    }
    // Copies the word with its closing zero byte to a fixed place in the language block. Nothing
    // checks the length, so a word must fit before the next position in use: "Trans #" takes 8
    // bytes from 0, and the next word starts at 9.
    void text(std::size_t position, const char* value) {
        std::memcpy(context.LanguageTexts.bytes().data() + position, value, std::strlen(value) + 1);
    }
    void canned(const std::string& name, const std::string& body) {
        testsupport::write_text_file(fx.own + "/" + name, body);
    }
    // The lines as a finished sale of `type`, number 1234 of terminal 3 on 5 January 2024.
    void invoice_sale(const std::vector<detail_Line>& lines, int type = 0) {
        sale(lines);
        auto h = context.Transaction->header();
        h.set_text("posnum", "1234");
        // The header keeps its date as a day number in which 1 January 1980 is day 1, so 5 January
        // 2024 is stored as 16076. Without the + 1 the invoice would show the day before.
        h.set_integer("date", static_cast<std::int64_t>(platform::encode_date(2024, 1, 5) -
                                                        platform::encode_date(1980, 1, 1) + 1));
        h.set_integer("terminal", 3);
        h.set_integer("type", type);
        h.set_integer("status", 1);
    }
    // Puts the whole total into the first tender, so the sale is paid exactly by one tender and
    // leaves no change.
    void cash_totals(double total) {
        auto& t = context.Sale.totals;
        t.subtotal = total;
        t.total = total;
        t.tendered[0] = total;
    }
    std::string primary() { return slot_file("p2.prn"); }
    // The slot file only grows. Tests that print more than once note its size first and look at
    // what follows.
    std::string since(std::size_t start) { return primary().substr(start); }

    std::shared_ptr<invoice_Host> host2;
};

const std::string kRule(80, '=');

TEST_F(invoice_Test, FirstPrintGoldenHeaderStampsTheTimeAndCountsItsLines) {
    invoice_sale({{.code = "1001", .desc = "MILK", .price = 4.95, .qty = 1, .amount = 4.95}});
    cash_totals(4.95);
    reg::PrintPageInvoice(context, reg::copy_kind::First);
    const std::string out = primary();
    // The set-up codes fill the first 10 characters and end no line, so they are cut off before
    // the text is split into lines.
    ASSERT_EQ(out.substr(0, 10), "<1><2><13>");
    const Lines lines = invoice_lines(out.substr(10));
    const Lines head = {"", "", "", "", "", "", "", "", "", kRule,
                        "Trans #:1234 Clerk:ANNA  Cashier:BOB Jan 5/2024 14:03:09 3  ", kRule, ""};
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 13), head);
    // These four rows are blank but not empty: each is printed as 35 blanks, which a comparison
    // with "" would miss.
    for (int i = 13; i < 17; ++i)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)], std::string(35, ' ')) << i;
    // The title is framed with dashes to the full 80 columns: 37, the 6 characters of " SALE ",
    // and 37 again.
    EXPECT_EQ(lines[21], std::string(37, '-') + " SALE " + std::string(37, '-'));
    EXPECT_EQ(lines[22], "Item" + std::string(36, ' ') + "Price" + std::string(35, ' '));
    EXPECT_EQ(lines[23], "");
    EXPECT_EQ(lines[24], "1001             MILK                                    4.95       1       4.95");
    const auto time = platform::decode_time(context.Transaction->header().time("time"));
    // invoice_sale sets no time, so the value read back here was written into the header by the
    // first print: 14:03:09 becomes 140309.
    EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 140309);

    // The header alone counts 19 lines; SHOW_DATE off blanks the date.
    context.Options.PanelReceipt.ShowDate = false;
    const std::size_t before = primary().size();
    // 24 lines stand before the first item, which is at index 24 above. The company block makes up
    // five of them, and they are left out of the count while no company is printed, which gives
    // 19.
    EXPECT_EQ(reg::PrintPageInvoiceHeader(context, reg::copy_kind::First), 19);
    EXPECT_TRUE(invoice_has(invoice_lines(since(before)),
                            "Trans #:1234 Clerk:ANNA  Cashier:BOB  14:03:09 3  "));
}

TEST_F(invoice_Test, CopyMarkerCompanyBlockAndCustomerCodeLines) {
    fx.set_system_text(SysTagField::company_name, "CORNER STORE");
    fx.set_system_text(SysTagField::address1, "12 MAIN ST");
    fx.set_terminal_number(TermTagField::return_address, 2);
    context.LoadSettingsRecords();
    text(365, "COPY");
    text(317, "Account");
    invoice_sale({});
    context.Transaction->header().set_text("custcode", "C42");
    const int n = reg::PrintPageInvoiceHeader(context, reg::copy_kind::Reprint);
    const Lines lines = invoice_lines(primary());
    EXPECT_EQ(n, 24); // the five company lines are counted when printed
    // The marker line belongs to the copy kind passed in; the blanks before it add up to 73.
    EXPECT_EQ(lines[3], std::string(45, ' ') + std::string(17, ' ') + std::string(11, ' ') + "COPY");
    // The company lines agree with centring in 76 columns: 12 characters leave 32 blanks in front
    // and 10 leave 33. The address line that is not set still prints, as 38 blanks.
    EXPECT_EQ(lines[4], std::string(32, ' ') + "CORNER STORE");
    EXPECT_EQ(lines[5], std::string(33, ' ') + "12 MAIN ST");
    EXPECT_EQ(lines[6], std::string(38, ' '));
    EXPECT_TRUE(invoice_has(lines, std::string(47, ' ') + " Account: C42            "));
}

TEST_F(invoice_Test, ThirtyItemLinesCountSixtyAndOtherShapesCountAsTheirLines) {
    std::vector<detail_Line> lines(30, {.code = "1001", .desc = "MILK", .price = 1, .qty = 1, .amount = 1});
    lines.push_back({.desc = "NOTE", .type = 5});                        // 30: two
    lines.push_back({.code = "", .desc = "SUB DISC", .amount = -1, .type = 4}); // 31: one
    lines.push_back({.code = "1001", .desc = "MILK", .price = 2, .qty = 1, .amount = 1.8, .discKind = 1,
                     .discount = 10});                                  // 32: item two, percent one
    lines.push_back({.code = "1001", .desc = "MILK", .price = 2, .qty = 1, .amount = 1.5, .discKind = 2,
                     .discount = 0.5});                                 // 33: item two, amount two
    lines.push_back({.desc = "HIDDEN", .type = 5, .tag = "X$"});        // 34: not printed
    invoice_sale(lines);
    // The line function takes the lines used so far and returns the new total, so the caller must
    // pass the result on from line to line.
    int counter = 0;
    for (int i = 0; i < 30; ++i)
        counter = reg::PrintPageInvoiceLine(context, i, counter);
    EXPECT_EQ(counter, 60);
    // Each call below starts from 0, so the result is what that line alone takes. A discounted
    // item takes one line more for a percentage and two more for an amount; the hidden line
    // returns the counter unchanged.
    const int expected[] = {2, 1, 3, 4, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(reg::PrintPageInvoiceLine(context, 30 + i, 0), expected[i]) << 30 + i;
    const Lines out = invoice_lines(primary());
    EXPECT_TRUE(invoice_has(out, std::string(16, ' ') + " NOTE"));
    // The discount shown is the difference between the full price and the line's amount: 1.80 -
    // 2.00 is -0.20, and 1.50 - 2.00 in the next check is -0.50.
    EXPECT_TRUE(invoice_has(out, " * Line Discount 10.000%" + std::string(46, ' ') + "     -0.20"));
    EXPECT_TRUE(invoice_has(out, " * Line Discount" + std::string(54, ' ') + "     -0.50"));
    EXPECT_FALSE(invoice_has(out, "HIDDEN"));
}

TEST_F(invoice_Test, TaxMarkStandsInColumnThirtyOfTheDescription) {
    // The mark ends in column 30 whatever its length, so "T1" takes columns 29 and 30. A short
    // description is padded to 31 characters; a longer one keeps its length and loses the
    // characters under the mark. An empty mark only pads.
    EXPECT_EQ(reg::OverlayRight("MILK", "B"), "MILK" + std::string(25, ' ') + "B ");
    EXPECT_EQ(reg::OverlayRight(std::string(40, 'D'), "T1"), std::string(28, 'D') + "T1" + std::string(10, 'D'));
    EXPECT_EQ(reg::OverlayRight("MILK", ""), "MILK" + std::string(27, ' '));

    invoice_sale({{.code = "A", .tax = "1"}, {.code = "B", .tax = "0"}, {.code = "C", .tax = "2"}});
    context.Transaction->line(2).set_integer("tax1shift", 1);
    // With this flag set, tax 1 of the third line is looked up in shiftRate instead of rate. The
    // entry for code 2 there is 0, so only tax 2 is left to mark.
    context.Taxes.taxes[0].rate[1] = 5; // tax 1 of code 1
    context.Taxes.taxes[1].rate[1] = 7; // tax 2 of code 1
    context.Taxes.taxes[0].shiftRate[2] = 0;
    context.Taxes.taxes[1].rate[2] = 7;
    // Both taxes have a rate above zero for code 1, and one letter then stands for the two.
    EXPECT_EQ(reg::TaxMarkOfLine(context, 0), "B");
    EXPECT_EQ(reg::TaxMarkOfLine(context, 1), "B"); // a code below 1 counts as 1
    EXPECT_EQ(reg::TaxMarkOfLine(context, 2), "2"); // the flagged tax 1 reads the exempt table
    context.Taxes.taxes[1].rate[1] = 0;
    // With tax 2 at zero only tax 1 applies, and its mark is read from this place in the language
    // block.
    text(2918, "G");
    EXPECT_EQ(reg::TaxMarkOfLine(context, 0), "G");
    EXPECT_TRUE(reg::IsItemLineType(0) && reg::IsItemLineType(3) && reg::IsItemLineType(9));
    EXPECT_FALSE(reg::IsItemLineType(4) || reg::IsItemLineType(8));
}

TEST_F(invoice_Test, BodyBreaksAtThePageLengthAndPrintsTheHeaderAgainUnlessNbLiquor) {
    invoice_sale({});
    const std::size_t start = primary().size();
    // With a page length of 60, a count of 59 still goes on and is returned unchanged, and nothing
    // is printed.
    EXPECT_EQ(reg::InvoicePageCheck(context, 59, 0), 59);
    EXPECT_EQ(primary().size(), start);
    // At 60 the page is ejected and the header printed again, and the returned 19 is the count at
    // which the new page begins. The two rules found below belong to that one header.
    EXPECT_EQ(reg::InvoicePageCheck(context, 60, 0), 19);
    EXPECT_TRUE(since(start).starts_with("<7><8><8><8>"));
    EXPECT_EQ(invoice_count(since(start), kRule), 2u);

    terminal(TermTagField::nbliquor_format, 1);
    fx.set_terminal_number(TermTagField::auto_cutter, 1);
    context.LoadSettingsRecords();
    const std::size_t second = primary().size();
    // In this format the break prints no header, so the new page starts counting at 0. With the
    // cutter switched on, code 15 is the whole output.
    EXPECT_EQ(reg::InvoicePageCheck(context, 61, 0), 0);
    EXPECT_EQ(since(second), "<15>");

    // The contract text breaks five lines earlier, feeding to the page's end first.
    const std::size_t third = primary().size();
    EXPECT_EQ(reg::TrailerPageCheck(context, 54), 54);
    EXPECT_EQ(reg::TrailerPageCheck(context, 55), 0);
    // The limit here is 55, five below the page length. The five line feeds bring the count from
    // 55 to 60 before the cut, so each page keeps its full length.
    EXPECT_EQ(since(third), "<8><8><8><8><8><15>");
}

TEST_F(invoice_Test, TitleIsCentredBetweenDashesAndAQuotationOfASaleSaysSo) {
    invoice_sale({});
    reg::PrintPageInvoiceHeader(context, reg::copy_kind::Quotation);
    // The title is 11 characters wide with its blanks, which leaves 69 dashes; the odd one goes to
    // the right, 34 and 35.
    EXPECT_TRUE(invoice_has(invoice_lines(primary()), std::string(34, '-') + " Quotation " + std::string(35, '-')));
}

TEST_F(invoice_Test, TaxesTendersAndTheDepositDepartmentLine) {
    fx.set_store_text(StoreTagField::bottle_deposit_dept, "9");
    context.LoadSettingsRecords();
    // The second line's tag holds its department, and 9 is the department set as bottle deposit
    // above. Its description stays off the page, although its 0.10 is part of the total of 5.05.
    invoice_sale({{.code = "1001", .desc = "MILK", .price = 4.95, .qty = 1, .amount = 4.95},
                  {.code = "DEP", .desc = "BOTTLE DEPOSIT", .price = 0.1, .qty = 1, .amount = 0.1, .tag = "9"}});
    cash_totals(5.05);
    reg::PrintPageInvoice(context, reg::copy_kind::First);
    Lines out = invoice_lines(primary());
    EXPECT_FALSE(invoice_has(out, "BOTTLE DEPOSIT"));
    // The amounts are set to end in column 80: 64 blanks, 6 for the name and 10 for the figure.
    // The zero shows because tax 1 is the one tax not suppressed.
    EXPECT_TRUE(invoice_has(out, std::string(64, ' ') + " GST :      0.00"));
    EXPECT_FALSE(invoice_has(out, " PST :"));
    EXPECT_TRUE(invoice_has(out, std::string(63, ' ') + " CASH :      5.05"));
    EXPECT_FALSE(invoice_has(out, "Tendered"));
    EXPECT_TRUE(out.back().ends_with("<7>"));

    // The first tax suppressed at zero; two tenders add the total tendered.
    fx.set_store_number(StoreTagField::tax_suppress_zero1, 1);
    context.LoadSettingsRecords();
    // Splits the payment over two tenders, 3.00 and 2.05. A sum line of 5.05 then appears, which
    // would only repeat the tender line when there is one.
    context.Sale.totals.tendered[0] = 3;
    context.Sale.totals.tendered[1] = 2.05;
    const std::size_t start = primary().size();
    reg::PrintPageInvoice(context, reg::copy_kind::Reprint);
    out = invoice_lines(since(start));
    EXPECT_FALSE(invoice_has(out, " GST :"));
    EXPECT_TRUE(invoice_has(out, std::string(53, ' ') + "       Tendered :      5.05"));
}

TEST_F(invoice_Test, GiftReceiptHidesPricesTotalsMessagesAndTheSlipButKeepsTheTrailers) {
    fx.set_store_text(StoreTagField::si_message, "THANK YOU");
    fx.set_store_text(StoreTagField::si_layaway_message, "LAYAWAY TERMS");
    context.LoadSettingsRecords();
    canned("CONTRACT.PRN", "CONTRACT TERMS   \r\n");
    canned("SALES.PRN", "SALES TRAILER\r\n");
    // The sale is of type 2, for which the layaway message prints. It stays on a gift receipt,
    // while the general message does not.
    invoice_sale({{.code = "1001", .desc = "MILK", .price = 4.95, .qty = 1, .amount = 4.95}}, 2);
    cash_totals(4.95);
    context.Sale.giftReceipt = true;
    reg::PrintPageInvoice(context, reg::copy_kind::First);
    const Lines out = invoice_lines(primary());
    EXPECT_TRUE(invoice_has(out, "1001             MILK" + std::string(41, ' ') + "      1   "));
    EXPECT_FALSE(invoice_has(out, "4.95"));
    EXPECT_FALSE(invoice_has(out, "Total"));
    EXPECT_FALSE(invoice_has(out, "THANK YOU"));
    EXPECT_TRUE(invoice_has(out, std::string(33, ' ') + "LAYAWAY TERMS"));
    EXPECT_TRUE(invoice_has(out, "CONTRACT TERMS"));
    // The file's line ends in three blanks, and they are cut off when the text is printed.
    EXPECT_FALSE(invoice_has(out, "CONTRACT TERMS "));
    EXPECT_TRUE(invoice_has(out, "SALES TRAILER"));
}

TEST_F(invoice_Test, UnitSizeLayoutShowsDepositAndTaxAndAddsThemToTheColumns) {
    items({{.code = "BEER", .desc = "LAGER", .price = 2.0, .size = "355ML", .taxCode = "1"}});
    terminal(TermTagField::print_unit_size, 1);
    tax1_on_code_1();
    invoice_sale({{.code = "BEER", .desc = "LAGER", .price = 2.0, .qty = 6, .amount = 12.0, .deposit = 0.1}});
    // The line function adds to these sums and does not reset them, so they must start at zero for
    // the checks below.
    context.InvoiceColumns = {};
    EXPECT_EQ(reg::PrintPageInvoiceLine(context, 0, 0), 2);
    // D = 0.60, T = 2.00 x 5% x 6 = 0.60; the deposit folded into the unit price and extension.
    const std::string expected = "   6 BEER LAGER                   355ML          0.60     0.60     2.10    12.60";
    // The deposit of 0.10 is added to the unit price, 2.00 to 2.10, and six of them to the
    // extension, 12.00 to 12.60. The tax has its own column and is not added to the extension.
    EXPECT_EQ(invoice_lines(primary()).at(0), expected);
    EXPECT_DOUBLE_EQ(context.InvoiceColumns.deposit, 0.6);
    EXPECT_DOUBLE_EQ(context.InvoiceColumns.tax, 0.6);
    EXPECT_DOUBLE_EQ(context.InvoiceColumns.quantity, 6);
    EXPECT_DOUBLE_EQ(context.InvoiceColumns.extension, 12.6);

    // The client name option switches to another column order: the quantity follows the size, and
    // the price stands before deposit and tax. The extension is then 12.00, without the deposit,
    // though the unit price still includes it.
    fx.set_option("CLIENT", "NAME", "Marlow Liquor");
    const std::size_t start = primary().size();
    reg::PrintPageInvoiceLine(context, 0, 0);
    EXPECT_EQ(invoice_lines(since(start)).at(0),
              "BEER LAGER                   355ML         6     2.10     0.60     0.60    12.00");
}

TEST_F(invoice_Test, KitComponentsFollowTheirLineWithOneBlankLine) {
    store(StoreTagField::support_kit_handling, 1);
    items({{.code = "KIT", .desc = "GIFT BOX", .price = 10, .kitPrint = true},
           {.code = "SOAP", .desc = "LAVENDER SOAP", .price = 2}});
    // Quantities are for one kit and are multiplied by the three sold: 2 x 3 gives 6 soaps and 1 x
    // 3 gives 3 of GONE, which has no item record.
    kits({{"KIT", "SOAP", 2}, {"KIT", "GONE", 1}});
    invoice_sale({{.code = "KIT", .desc = "GIFT BOX", .price = 10, .qty = 3, .amount = 30}});
    EXPECT_EQ(reg::PrintPageInvoiceLine(context, 0, 0), 5);
    const Lines out = invoice_lines(primary());
    ASSERT_GE(out.size(), 4u);
    // The component found shows its description, the one missing its code.
    Lines components = {out[1], out[2]};
    // The test does not fix the order in which components print, so both sides are compared
    // sorted.
    std::sort(components.begin(), components.end());
    // A description is padded to 30 columns but a code standing in for it only to 16, hence the
    // different trailing blanks.
    EXPECT_EQ(components, (Lines{std::string(16, ' ') + "      3 GONE            ",
                                 std::string(16, ' ') + "      6 LAVENDER SOAP" + std::string(17, ' ')}));
    EXPECT_EQ(out[3], "");
}

TEST_F(invoice_Test, TrailerLinesMoveTheFinalFeedAndEachInvoiceFillsOnePage) {
    fx.set_terminal_number(TermTagField::return_address, 1);
    context.LoadSettingsRecords();
    invoice_sale({{.code = "", .desc = "SUB DISC", .amount = -1, .type = 4}}, 15);
    auto crlfs = [&](const std::string& text) { return invoice_count(text, "<8>"); };

    reg::PrintPageInvoice(context, reg::copy_kind::First);
    const std::string first = primary();
    // The feed at the end fills the page to its 60 lines, so the next invoice begins at the top of
    // the form.
    EXPECT_EQ(crlfs(first), 60u);
    EXPECT_TRUE(first.ends_with("<8><7>"));
    reg::PrintPageInvoice(context, reg::copy_kind::First);
    // The same count again shows that the line counter starts afresh and carries nothing over from
    // the invoice before.
    EXPECT_EQ(crlfs(since(first.size())), 60u);

    canned("SALES.PRN", "ONE\r\nTWO\r\nTHREE\r\n");
    const std::size_t start = primary().size();
    reg::PrintPageInvoice(context, reg::copy_kind::First);
    const std::string third = since(start);
    // The three trailer lines come out with the file's own CR LF and not as code 8, so 57 codes
    // and 3 line ends still make 60 lines.
    EXPECT_EQ(crlfs(third), 57u);
    EXPECT_EQ(invoice_count(third, "\r\n"), 3u);
}

// ---- The grouped body ----

class invoice_SmartTest : public invoice_Test {
protected:
    // Paper type 3 selects the grouped body. WIDGET is put in department 7, which is not in the
    // list, and BOTTLE in the bottle deposit department 9, to test items that get no heading of
    // their own.
    invoice_SmartTest() {
        terminal(TermTagField::si_paper_type, 3);
        fx.set_store_text(StoreTagField::bottle_deposit_dept, "9");
        context.LoadSettingsRecords();
        departments({{2, "DAIRY"}, {10, "PRODUCE"}, {9, "DEPOSITS"}});
        items({{.code = "MILK", .desc = "MILK", .price = 3, .dept = 2},
               {.code = "APPLE", .desc = "APPLE", .price = 1, .dept = 10},
               {.code = "WIDGET", .desc = "WIDGET", .price = 5, .dept = 7},
               {.code = "BOTTLE", .desc = "BOTTLE", .price = 0.1, .dept = 9}});
    }
    // Prints the grouped body alone, without the invoice header. It returns everything on the
    // slot, so it should be called once per test, before anything else prints there.
    Lines body() {
        const int counter = reg::PrintSmartInvoice(context, reg::copy_kind::First, 0);
        (void)counter;
        return invoice_lines(primary());
    }
    // Builds the expected row of the plain layout. The code stands in for the description too, as
    // the items tested have both alike. The extension is not padded here, so it must be passed
    // with its own leading blanks.
    static std::string item(const char* code, const char* price, const char* qty, const char* ext) {
        char text[120];
        std::snprintf(text, sizeof text, "%-16.16s %-30.30s %13.13s %7.7s   %s", code, code, price, qty, ext);
        return text;
    }
};

TEST_F(invoice_SmartTest, RowsCarryTheKeysAndTheMergeKeepsTheFirstPlace) {
    invoice_sale({{.code = "MILK", .desc = "MILK", .price = 3, .qty = 1, .amount = 3},
                  {.desc = "CHILLED", .type = 5},
                  {.code = "MILK", .desc = "MILK", .price = 3, .qty = 2, .amount = 6}});
    std::vector<std::string> rows = reg::BuildSmartInvoiceRows(context);
    ASSERT_EQ(rows.size(), 3u);
    // The key fields are padded so that text order matches number order: "   2" sorts before "
    // 10", where "2" would come after "10". The last four fields are the line's index, its type,
    // quantity and amount.
    EXPECT_EQ(rows[0], "   2\t      \t            MILK\t000\t000\t1.000\t3.000");
    // A note has no code of its own, so it carries the keys of the item above and stays with it
    // when the rows are sorted. Its quantity and amount are empty.
    EXPECT_EQ(rows[1], "   2\t      \t            MILK\t001\t005\t\t");
    reg::SortAndMergeSmartInvoiceRows(rows);
    // The third line has the same keys as the first, so they become one row: 1 + 2 is 3 and 3 + 6
    // is 9. It keeps index 000, which holds it in front of its note.
    EXPECT_EQ(rows, (std::vector<std::string>{"   2\t      \t            MILK\t000\t000\t3.000\t9.000",
                                              "   2\t      \t            MILK\t001\t005\t\t"}));

    const Lines out = body();
    // The set-up codes are sent again after the heading, whose own codes 9 and 10 surround the
    // name, before the first item is printed.
    EXPECT_EQ(out, (Lines{"", "<9>   DAIRY<10>", "<1><2><13>" + item("MILK", "3.00", "3", "    9.00"),
                          std::string(17, ' ') + "CHILLED" + std::string(23, ' '), "", "TOTAL DAIRY q=3 x=9.00 d=0.00 t=0.00", ""}));
}

TEST_F(invoice_SmartTest, DepartmentsSortByNumberAndUnknownOrDepositDepartmentsJoinTheGroupBefore) {
    // Sold in the order 10, 7, 2, 9 so that the printed order can only come from sorting.
    invoice_sale({{.code = "APPLE", .desc = "APPLE", .price = 1, .qty = 1, .amount = 1},
                  {.code = "WIDGET", .desc = "WIDGET", .price = 5, .qty = 1, .amount = 5},
                  {.code = "MILK", .desc = "MILK", .price = 3, .qty = 1, .amount = 3},
                  {.code = "BOTTLE", .desc = "BOTTLE", .price = 0.1, .qty = 1, .amount = 0.1}});
    const Lines out = body();
    Lines headings, totals;
    for (const std::string& line : out) {
        if (line.find("<9>") != std::string::npos) headings.push_back(line);
        if (line.starts_with("TOTAL")) totals.push_back(line);
    }
    EXPECT_EQ(headings, (Lines{"<9>   DAIRY<10>", "<9>   PRODUCE<10>"}));
    // Dairy (2) first; the unknown department 7 joins it; the deposit department 9 follows
    // without a heading and joins it too.
    EXPECT_EQ(totals, (Lines{"TOTAL DAIRY q=3 x=8.10 d=0.00 t=0.00", "TOTAL PRODUCE q=1 x=1.00 d=0.00 t=0.00"}));
    const std::string all = primary();
    EXPECT_LT(all.find("MILK "), all.find("WIDGET "));
    EXPECT_LT(all.find("WIDGET "), all.find("PRODUCE"));
}

TEST_F(invoice_SmartTest, PageInvoiceUsesTheGroupedBodyAndLogsItsFailure) {
    invoice_sale({{.code = "MILK", .desc = "MILK", .price = 3, .qty = 1, .amount = 3},
                  {.code = "MILK", .desc = "MILK", .price = 3, .qty = 2, .amount = 6}});
    cash_totals(9);
    reg::PrintPageInvoice(context, reg::copy_kind::First);
    EXPECT_EQ(invoice_count(primary(), "DAIRY"), 2u); // the heading and the total line
    // Two sale lines of the same item give a single printed row, which shows that the rows were
    // merged on the way through PrintPageInvoice.
    EXPECT_EQ(invoice_count(primary(), "MILK             MILK"), 1u);

    class Failing : public invoice_Host {
    public:
        using invoice_Host::invoice_Host;
        // Fails in the middle of the grouped body, after the group's items have been printed.
        void print_department_total_line(reg::RegisterContext&, std::string_view) override {
            throw std::runtime_error("no totals");
        }
    };
    context.PrintingHost = std::make_shared<Failing>(context);
    const std::size_t start = primary().size();
    reg::PrintPageInvoice(context, reg::copy_kind::Reprint);
    // The totals are printed after the body, so finding them shows that the exception did not end
    // the invoice.
    EXPECT_NE(since(start).find("Total :"), std::string::npos);
    EXPECT_NE(diagnostic_log().find("print smart invoice except: no totals"), std::string::npos);
}

// ---- The receipt dispatch ----

TEST_F(invoice_Test, DispatchPrintsTheInvoiceOnThePrimaryJournalAndTextCopyButNotTheScreenCopy) {
    fx.set_terminal_number(TermTagField::electronic_journal, 1);
    fx.set_store_number(StoreTagField::support_network_offline, 1); // the journal in JOURNAL.TMP
    context.LoadSettingsRecords();
    invoice_sale({{.code = "1001", .desc = "MILK", .price = 4.95, .qty = 1, .amount = 4.95}});
    cash_totals(4.95);
    // No slot is current when the dispatch starts, so it has to select the primary printer itself.
    context.CurrentPrinterSlot = 0;
    context.CurrentPrinterStream = nullptr;
    EXPECT_EQ(reg::PrintTransaction(context, reg::copy_kind::First, 0), 1);
    // Gives a fixed text for an absent file, so a copy that was never written fails the check
    // below with a readable message.
    auto file = [&](const std::string& name) {
        const std::string path = fx.term + "/" + name;
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string("<missing>");
    };
    EXPECT_NE(primary().find("SALE"), std::string::npos);
    EXPECT_TRUE(primary().ends_with("<7>"));
    // The text copy is named after the sale's number and its date, 1234 and 20240105.
    for (const char* copy : {"JOURNAL.TMP", "T-1234-20240105.TXT"})
        EXPECT_NE(file(copy).find(" SALE "), std::string::npos) << copy;
    // Holds whether the screen file is absent or was written without the invoice.
    EXPECT_EQ(file("SCREEN.PRN").find("SALE"), std::string::npos);

    // The secondary printer's copy as a page invoice.
    terminal(TermTagField::si_paper_type_lpt2, 1);
    open_slot(1);
    // The slot is open but not current, so PrintSecondaryCopy has to choose slot 1 on its own, as
    // the output in p1.prn shows.
    context.CurrentPrinterSlot = 0;
    reg::PrintSecondaryCopy(context, reg::copy_kind::Reprint);
    EXPECT_NE(slot_file("p1.prn").find(" SALE "), std::string::npos);
}

} // namespace
