// Tests of the receipt: the main print over its destinations on file slots, the header by
// copy kind, the totals table, the card-slip lines held for the pending card copy, hidden
// zero-priced items, P lines, and the closing's tenders, credit note, canned files and
// messages.
#include "register/print/receipt_print.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/io/port_names.h"
#include "platform/time/datetime.h"
#include "print_fixture.h"
#include "print_sale.h"
#include "pty_pair.h"
#include "register/core/dvr_link.h"
#include "register/print/card_slip.h"
#include "register/print/printer_output.h"
#include "register/print/receipt_closing.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"

namespace {

using shared::StoreTagField;
using shared::SysTagField;
using shared::TermTagField;

// One sale line in short form. The defaults describe a plain item: type 0, quantity 1, no price.
// The tests use type 5 for text lines, where the tag tells the kinds apart, such as X$ for card
// slip lines, P for P lines and B for points lines.
struct receipt_Line {
    std::string code{};
    std::string desc{};
    int type = 0;
    double price = 0;
    double qty = 1;
    double amount = 0;
    // sale() stores this in the line's dept field, so a rebate line is tagged with its department
    // number, 42, in the same way as a slip line is tagged X$.
    std::string tag{};
};

// resize both fills and cuts, so the result is exactly width characters long: text longer than its
// column loses its end.
std::string receipt_pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The receipt of two_line_cash_sale on a file or device slot whose code n is "<n>".
std::string golden_cash_sale() {
    // The length 14 is given because the logo bytes hold a zero, where a plain C string would end:
    // ten characters of <1><2><13> plus the four bytes of LOGO.PRN. The welcome line ends in CR
    // LF, copied from its file, while printed lines end in code 8. After the cut <15>, the pitch
    // codes <2><13> close the print.
    return std::string("<1><2><13>\x1bL\0\xff", 14) + "WELCOME [$0.00  ]\r\n"
                                                      "              CORNER STORE<8>"
                                                      "               12 MAIN ST<8>"
                                                      "<8>"
                                                      "Jan 5/2024  14:03:09  #1234  3<8>"
                                                      "Clerk: 7  Cashier: ANNA<8><8>"
                                                      "1001           $4.95       1    $4.95   <8>"
                                                      "1002          $12.00       1   $12.00   <8>"
                                                      "                           ----------<8>"
                                                      "                  Subtotal:    $16.95<8>"
                                                      "                       GST:     $0.85<8>"
                                                      "                           ----------<8>"
                                                      "                     Total:    $17.80<8>"
                                                      "   Tender :          CASH :    $20.00<8>"
                                                      "                    Change:     $2.20<8>"
                                                      "<8>"
                                                      "<8>"
                                                      "<8><8>"
                                                      "<15>"
                                                      "<2><13>";
}

// Sets up a store, terminal and language block in which a plain cash sale prints the golden
// receipt. Tests change single settings from here. Those that change a stored record call
// LoadSettingsRecords again so that the context sees it, whereas context.Options is changed
// directly in memory.
class receipt_Test : public print_SlotTest {
protected:
    receipt_Test() {
        write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
        printsale::make_items(fx, {});
        // The block has to be loaded before the text() calls, which overwrite single entries of it
        // in memory.
        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        text(9, "Clerk");
        text(18, "Cashier");
        text(109, "Subtotal");
        text(125, "Total");
        text(141, "Payments");
        text(157, "Paid");
        text(365, "REPRINT");
        text(670, "SALE");
        text(1792, "Printing");
        text(4849, "Quotation");
        text(reg::closing_text::TenderLabel, "Tender");
        text(reg::closing_text::ChangeLabel, "Change");
        fx.set_system_text(SysTagField::company_name, "CORNER STORE");
        fx.set_system_text(SysTagField::address1, "12 MAIN ST");
        fx.set_terminal_number(TermTagField::si_paper_type, 1);
        fx.set_terminal_number(TermTagField::si_line_feeds, 2);
        fx.set_terminal_number(TermTagField::double_width_line_width, 20);
        fx.set_terminal_number(TermTagField::auto_cutter, 1);
        fx.set_terminal_number(TermTagField::clerk_format, 1);
        fx.set_terminal_number(TermTagField::cashier_format, 0);
        fx.set_store_number(StoreTagField::support_network_offline, 1);
        fx.set_store_text(StoreTagField::tax_name, "GST");
        // Taxes 2 to 4 get their flag so that their zero amounts leave no line: ShowTax2 is on
        // below, yet the golden receipt shows GST alone.
        for (auto field : {StoreTagField::tax_suppress_zero2, StoreTagField::tax_suppress_zero3,
                           StoreTagField::tax_suppress_zero4})
            fx.set_store_number(field, 1);
        // Reads the records written above into the context, so it has to follow those calls.
        context.LoadSettingsRecords();
        context.Options.PanelReceipt.ShowDate = true;
        context.Options.PanelReceipt.ShowTime = true;
        context.Options.ShowSubtotal = true;
        context.Options.ShowTax1 = true;
        context.Options.ShowTax2 = true;
        context.Options.ReceiptCurrency = "$";
        // Pay types count from 1 and these arrays from 0: pay type 1 is CASH at index 0 and pay
        // type 2 is VISA at index 1. The amounts in tendered[] use the same indices.
        context.Tenders.count = 2;
        context.Tenders.names[0] = "CASH";
        context.Tenders.names[1] = "VISA";
        context.Clerk = 7;
        context.Cashier = 3;
        context.CashierName = "ANNA";
        // Slot 2 stays open on its file, but slot 0 without a stream is then made current, so
        // PrintTransaction has to select its printer itself. Tests that call a single section open
        // slot 2 again to make it current.
        open_slot(2);
        context.CurrentPrinterSlot = 0;
        context.CurrentPrinterStream = nullptr;
    }
    // Copies the text with its closing zero to a position in the language block. Positions are
    // byte offsets, not entry numbers: Clerk at 9 takes bytes 9 to 14 and so ends before the entry
    // at 18. The position and the text must fit inside the block.
    void text(std::size_t position, const char* value) {
        std::memcpy(context.LanguageTexts.bytes().data() + position, value, std::strlen(value) + 1);
    }
    // Canned texts go to the own folder, while LOGO.PRN and the files that working_file() reads
    // are in the term folder.
    void canned(const std::string& name, const std::string& body) {
        testsupport::write_text_file(fx.own + "/" + name, body);
    }
    // A finished sale (state 1) of these lines, number 1234 of terminal 3 on 5 January 2024.
    void sale(const std::vector<receipt_Line>& lines, int type = 0, int state = 1) {
        // A new buffer replaces the previous sale, so header fields and line views taken before
        // this call no longer count. context.Sale.totals is left as it was; each test sets the
        // amounts it needs.
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        auto h = context.Transaction->header();
        h.set_text("posnum", "1234");
        // Dates are stored as a day count in which 1 January 1980 is day 1, hence the + 1: 5
        // January 2024 lies 16075 days later and is stored as 16076.
        h.set_integer("date", static_cast<std::int64_t>(platform::encode_date(2024, 1, 5) -
                                                        platform::encode_date(1980, 1, 1) + 1));
        h.set_integer("terminal", 3);
        h.set_integer("type", type);
        // The tests pass 1 for a finished sale, 2 for a special order and 3 for a quotation.
        h.set_integer("status", state);
        for (const receipt_Line& l : lines) {
            shared::SaleLine line;
            auto f = line.fields();
            f.set_text("code", l.code);
            f.set_text("desc", l.desc);
            f.set_integer("type", l.type);
            f.set_real("price", l.price);
            f.set_real("qty", l.qty);
            f.set_real("amount", l.amount);
            f.set_text("dept", l.tag);
            context.Transaction->add_line(line);
        }
    }
    void two_line_cash_sale() {
        sale({{"1001", "MILK", 0, 4.95, 1, 4.95}, {"1002", "BREAD", 0, 12.00, 1, 12.00}});
        // sale() adds nothing up, so the totals are set by hand and must agree: 4.95 + 12.00 =
        // 16.95, with 0.85 tax 17.80, and 20.00 paid leaves 2.20 change.
        auto& t = context.Sale.totals;
        t.subtotal = 16.95;
        t.tax[0] = 0.85;
        t.total = 17.80;
        t.tendered[0] = 20.00;
        t.cashChange = 2.20;
    }
    std::string primary() { return slot_file("p2.prn"); }
    std::string working_file(const std::string& name) {
        const std::string path = fx.term + "/" + name;
        // The file is probed first so that a missing file, answered as "<missing>", can be told
        // from an empty one.
        std::FILE* probe = std::fopen(path.c_str(), "rb");
        if (probe == nullptr) return "<missing>";
        std::fclose(probe);
        return testsupport::read_whole_file(path);
    }
    // The section printed into an in-memory stream as slot 0 paper output (the text copy).
    std::string on_text_copy(const std::function<void()>& print) { return on_slot_zero(print, false); }
    // The same into the screen copy (the lines the sale screen's receipt list takes over).
    std::string on_screen_copy(const std::function<void()>& print) { return on_slot_zero(print, true); }
    // Runs one section with a temporary file as slot 0 and returns the bytes written. The current
    // stream, the slot's stream and one copy stream are all the same file; the two kinds of copy
    // differ only in whether ScreenStream or ReceiptCopyStream holds it.
    std::string on_slot_zero(const std::function<void()>& print, bool screen) {
        std::FILE* out = std::tmpfile();
        context.CurrentPrinterSlot = 0;
        context.CurrentPrinterStream = out;
        (screen ? context.ScreenStream : context.ReceiptCopyStream) = out;
        context.PrinterSlots->SetSlotStream(0, out);
        print();
        // The slot and the context streams are cleared before fclose, so nothing keeps a pointer
        // to a closed file.
        context.PrinterSlots->SetSlotStream(0, nullptr);
        context.ReceiptCopyStream = nullptr;
        context.ScreenStream = nullptr;
        context.CurrentPrinterStream = nullptr;
        // A stream that was written needs repositioning before it is read; rewind also writes out
        // what is still buffered.
        std::rewind(out);
        std::string text;
        char chunk[512];
        std::size_t n;
        // The loop appends by count and not as a C string, so zero bytes in the output are kept.
        while ((n = std::fread(chunk, 1, sizeof chunk, out)) > 0)
            text.append(chunk, n);
        std::fclose(out);
        return text;
    }
};

// One call fills four outputs: the printer on slot 2, compared byte for byte, and three files in
// which the total is looked for. The text copy takes its name from the sale's number and date.
TEST_F(receipt_Test, CashSaleGoldenReceiptOnThePrimaryAndTheJournalDestinations) {
    fx.set_terminal_number(TermTagField::electronic_journal, 1);
    context.LoadSettingsRecords();
    // The zero and 0xff bytes prove that the logo is sent as raw bytes: handled as a C string it
    // would end after the second byte.
    fx.write_file(fx.term, "LOGO.PRN", {0x1b, 'L', 0x00, 0xff});
    // The run of seven dollar signs is a field of fixed width. The amount is put in at the left
    // and filled with blanks to seven places, which gives [$0.00  ].
    canned("HEADER.PRN", "WELCOME [$$$$$$$]\r\n");
    two_line_cash_sale();

    EXPECT_EQ(reg::PrintTransaction(context, reg::copy_kind::First, 0), 1);

    const std::string expected = golden_cash_sale();
    EXPECT_EQ(primary(), expected);
    for (const char* copy : {"JOURNAL.TMP", "SCREEN.PRN", "T-1234-20240105.TXT"})
        EXPECT_NE(working_file(copy).find("Total:"), std::string::npos) << copy;
    // The same date line ends in CR LF in a file where the printer gets code 8.
    EXPECT_NE(working_file("JOURNAL.TMP").find("Jan 5/2024  14:03:09  #1234  3\r\n"), std::string::npos);
    EXPECT_EQ(context.form().StatusPanelText(0), "");
}

TEST_F(receipt_Test, ReprintPrintsTheCopyHeaderAndBannerAFirstPrintNeither) {
    canned("HEADER.PRN", "FIRST HEADER\r\n");
    canned("HEADER.CPY", "COPY HEADER\r\n");
    two_line_cash_sale();
    // print_header_receipt writes to the current printer, and the constructor left slot 0 without
    // a stream as the current one, so slot 2 is opened again first.
    open_slot(2);
    reg::print_header_receipt(context, reg::copy_kind::First, 0);
    const std::string first = primary();
    EXPECT_NE(first.find("FIRST HEADER"), std::string::npos);
    EXPECT_EQ(first.find("COPY HEADER"), std::string::npos);
    EXPECT_EQ(first.find("REPRINT"), std::string::npos);

    reg::print_header_receipt(context, reg::copy_kind::Reprint, 0);
    // The slot file keeps growing, so the second header is whatever follows the length of the
    // first.
    const std::string both = primary().substr(first.size());
    EXPECT_NE(both.find("COPY HEADER"), std::string::npos);
    EXPECT_EQ(both.find("FIRST HEADER"), std::string::npos);
    // The banner fills 40 columns: 15 dashes, a blank, the 7 letters, a blank and 16 dashes.
    EXPECT_NE(both.find("--------------- REPRINT ----------------<8><8>"), std::string::npos);
}

// The header in the screen copy (the sale screen's own receipt header) opens with the store's
// name and its address, centred as on paper; the header files, the titles and the date line
// stay on paper. A store without a name leaves no empty line: its address comes first.
struct receipt_ScreenHeaderCase {
    // Becomes the test's name suffix, so it may hold only letters, digits and underscores.
    const char* label;
    const char* company;
    std::string expected; // the screen copy
    std::string paper;    // the same lines on the receipt printer (its line end is "<8>")
};
void PrintTo(const receipt_ScreenHeaderCase& c, std::ostream* os) {
    *os << c.label << " (\"" << c.company << "\")";
}

class receipt_ScreenHeader : public receipt_Test,
                             public ::testing::WithParamInterface<receipt_ScreenHeaderCase> {};

// The same sale and settings are printed twice, first as the screen copy and then on slot 2, so a
// difference between the two comes from the destination alone.
TEST_P(receipt_ScreenHeader, OpensWithTheStoresNameLikeThePaper) {
    const receipt_ScreenHeaderCase& c = GetParam();
    fx.set_system_text(SysTagField::company_name, c.company);
    context.LoadSettingsRecords();
    canned("HEADER.PRN", "WELCOME\r\n");
    two_line_cash_sale();

    const std::string screen =
        on_screen_copy([&] { reg::print_header_receipt(context, reg::copy_kind::First, 0); });

    EXPECT_EQ(screen, c.expected);
    open_slot(2);
    reg::print_header_receipt(context, reg::copy_kind::First, 0);
    EXPECT_NE(primary().find(c.paper), std::string::npos) << primary();
}

// The blanks in front are (40 - length) / 2: 14 for the 12-character name and 15 for the
// 10-character address. In the nameless case the paper still gets an empty line, seen as <8>
// straight after the header file, while the screen copy leaves it out.
const receipt_ScreenHeaderCase kScreenHeaderCases[] = {
    {"named_store", "CORNER STORE",
     "              CORNER STORE\r\n"
     "               12 MAIN ST\r\n"
     "Clerk: 7  Cashier: ANNA\r\n\r\n",
     "              CORNER STORE<8>               12 MAIN ST<8>"},
    {"store_without_a_name", "",
     "               12 MAIN ST\r\n"
     "Clerk: 7  Cashier: ANNA\r\n\r\n",
     "WELCOME\r\n<8>               12 MAIN ST<8>"},
};
INSTANTIATE_TEST_SUITE_P(Stores, receipt_ScreenHeader, ::testing::ValuesIn(kScreenHeaderCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Location 1 sends the quotation to slot 1 instead of the receipt printer, so slot 1 has to be
// open as well. The last check holds the print to leaving the header's type at 0.
TEST_F(receipt_Test, QuotationPrintsItsTitleAtTheQuotationLocationAndKeepsTheSaleType) {
    fx.set_terminal_number(TermTagField::quotation_print_location, 1);
    context.LoadSettingsRecords();
    open_slot(1);
    context.CurrentPrinterSlot = 0;
    sale({{"1001", "MILK", 0, 4.95, 1, 4.95}}, 0, 3);

    reg::PrintTransaction(context, reg::copy_kind::Quotation, 0);

    EXPECT_NE(slot_file("p1.prn").find("Quotation"), std::string::npos);
    EXPECT_EQ(primary(), "");
    EXPECT_EQ(context.Transaction->header().integer("type"), 0);
}

// Turning the receipt off affects the paper alone: not even an initialise code reaches slot 2, yet
// the journal and the text copy hold the totals.
TEST_F(receipt_Test, ReceiptOffWithoutRecorderLeavesThePrimaryEmptyButWritesTheJournal) {
    fx.set_terminal_number(TermTagField::electronic_journal, 1);
    context.LoadSettingsRecords();
    context.Sale.receiptOff = true;
    two_line_cash_sale();

    reg::PrintTransaction(context, reg::copy_kind::First, 0);

    EXPECT_EQ(primary(), "");
    EXPECT_NE(working_file("JOURNAL.TMP").find("Total:"), std::string::npos);
    EXPECT_NE(working_file("T-1234-20240105.TXT").find("Total:"), std::string::npos);
}

// The graphics invoice of a slot whose printer is not installed is its text export in the
// file of the printer's name (graphics_invoice_test.cpp), never the receipt.
TEST_F(receipt_Test, GraphicsOutputTypeTakesTheGraphicsRoute) {
    two_line_cash_sale();
    // Paper type 4 selects the graphics invoice: the item's text appears, but neither the
    // receipt's total line nor a cut code at the end.
    fx.set_terminal_number(TermTagField::si_paper_type, 4);
    context.LoadSettingsRecords();
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    EXPECT_EQ(primary().find("Total:"), std::string::npos);
    EXPECT_NE(primary().find("MILK"), std::string::npos);
    EXPECT_FALSE(primary().ends_with("<15>"));
}

// Paper type 0 leads to the page invoice, which has no receipt total but also ends in the cut
// code, and type 1 leads to the receipt. The type of the second printer has no say in that choice.
TEST_F(receipt_Test, OtherOutputTypesLeaveTheReceiptRouteAlone) {
    two_line_cash_sale();
    // The page invoice prints its page (page_invoice_test.cpp), not the receipt.
    fx.set_terminal_number(TermTagField::si_paper_type, 0);
    context.LoadSettingsRecords();
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    EXPECT_EQ(primary().find("Total:"), std::string::npos);
    EXPECT_TRUE(primary().ends_with("<15>"));
    // Both prints land in the same file. Searching from this offset keeps the invoice out of the
    // second check.
    const std::size_t invoice = primary().size();
    // A graphics secondary printer does not change the primary receipt.
    fx.set_terminal_number(TermTagField::si_paper_type, 1);
    fx.set_terminal_number(TermTagField::si_paper_type_lpt2, 3);
    context.LoadSettingsRecords();
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    EXPECT_NE(primary().find("Total:", invoice), std::string::npos);
}

// The sale's tax of 0.85 is still part of the total but gets no line of its own, and the upper of
// the golden receipt's two rules goes away with the lines it closes.
TEST_F(receipt_Test, TotalsWithoutSubtotalAndTaxesHoldOneRuleAndTheTotal) {
    context.Options.ShowSubtotal = false;
    context.Options.ShowTax1 = false;
    context.Options.ShowTax2 = false;
    fx.set_store_number(StoreTagField::tax_suppress_zero3, 1);
    fx.set_store_number(StoreTagField::tax_suppress_zero4, 1);
    context.LoadSettingsRecords();
    two_line_cash_sale();
    EXPECT_EQ(on_text_copy([&] { reg::PrintReceiptTotals(context, reg::copy_kind::First); }),
              "                           ----------\r\n"
              "                     Total:    $17.80\r\n");

    // Tips, surcharge and cash back are not part of totals.total. They follow it as lines of their
    // own, and a second TOTAL sums them: 17.80 + 2.00 + 0.50 + 20.00 = 40.30.
    context.Sale.totals.tips = 2;
    context.Sale.totals.surcharge = 0.5;
    context.Sale.totals.cashBack = 20;
    EXPECT_EQ(on_text_copy([&] { reg::PrintReceiptTotals(context, reg::copy_kind::First); }),
              "                           ----------\r\n"
              "                     Total:    $17.80\r\n"
              "                       TIP:      2.00\r\n"
              "                 SURCHARGE:      0.50\r\n"
              "                  CASHBACK:     20.00\r\n"
              "                     TOTAL:     40.30\r\n");
}

// While a card copy is pending, lines tagged X$ are kept out of the body and written to
// $ccrcpt.prn, with the description in 30 columns and the code in 10. PrintPendingCardCopy later
// sends that text to its destinations.
TEST_F(receipt_Test, CardSlipLinesWaitInThePendingCopyAndPrintOncePerDestination) {
    sale({{"1001", "MILK", 0, 4.95, 1, 4.95},
          {"", "VISA ****1234", 5, 0, 0, 0, "X$"},
          {"APPR", "APPROVED", 5, 0, 0, 0, "X$"}});
    context.Transaction->header().set_integer("authed", 1);
    context.Sale.totals.total = 4.95;
    context.CardSlip.copyPending = true;
    open_slot(2);
    reg::print_transaction_body_receipt(context, reg::copy_kind::First);
    EXPECT_EQ(primary().find("APPROVED"), std::string::npos);
    const std::string pending = working_file("$ccrcpt.prn");
    EXPECT_EQ(pending,
              "VISA ****1234                           \r\nAPPROVED                      APPR      \r\n");
    // Back to no current printer, so the pending copy has to reach slot 2 by itself.
    context.CurrentPrinterSlot = 0;
    context.CurrentPrinterStream = nullptr;

    const std::size_t before = primary().size();
    EXPECT_EQ(reg::PrintPendingCardCopy(context), 0);
    EXPECT_EQ(primary().substr(before), pending + "<8><8><15>");
    // The screen copy puts the tag X$ before each slip line; the paper and the text copy go
    // without it.
    EXPECT_EQ(working_file("SCREEN.PRN"), "X$VISA ****1234                           \r\nX$APPROVED          "
                                          "            APPR      \r\n\r\n\r\n");
    EXPECT_EQ(working_file("T-1234-20240105.TXT"), pending + "\r\n\r\n");
    // The file and the flag go together: once the copy is printed both are cleared, so a second
    // call finds nothing to print and answers -1.
    EXPECT_EQ(working_file("$ccrcpt.prn"), "<missing>");
    EXPECT_FALSE(context.CardSlip.copyPending);
    EXPECT_EQ(reg::PrintPendingCardCopy(context), -1);
}

// A sale paid with the house gift card: the tender marked the header's card byte, the host's
// lines (code "GCC") and a card authorisation's own text line stand in the sale, with a card
// slip line.
TEST_F(receipt_Test, HouseGiftCardLinesPrintOnTheReceiptAndTheJournalOfACardSale) {
    // Three kinds of type 5 lines meet in one card sale. Those with code GCC print in the body,
    // the one with neither code nor tag is left out, and the one tagged X$ goes to the pending
    // card copy.
    fx.set_terminal_number(TermTagField::electronic_journal, 1);
    context.LoadSettingsRecords();
    const std::vector<std::string> house = {"Gift Card Redeem", "Card    : 603599******1234",
                                            "Balance : 25.00", "Redeemed: 4.95", "Balance : 20.05"};
    std::vector<receipt_Line> lines = {{"1001", "MILK", 0, 4.95, 1, 4.95}};
    for (const std::string& text : house)
        lines.push_back({"GCC", text, 5});
    lines.push_back({"", "Auth#     : 004411", 5});
    lines.push_back({"", "VISA ****1234", 5, 0, 0, 0, "X$"});
    sale(lines);
    context.Transaction->header().set_integer("authed", 3);
    context.Sale.totals.total = 4.95;
    context.Sale.totals.tendered[4] = 4.95;
    context.CardSlip.copyPending = true;

    EXPECT_EQ(reg::PrintTransaction(context, reg::copy_kind::First, 0), 1);

    std::string paper_block;
    std::string journal_block;
    for (const std::string& text : house) {
        // Each line is printed one column in and filled to 38 columns. Joining the lines into one
        // block checks their order too, which matters because Balance occurs twice with different
        // amounts, before and after the redemption.
        paper_block += receipt_pad(" " + text, 38) + "<8>";
        journal_block += receipt_pad(" " + text, 38) + "\r\n";
    }
    const std::string receipt = primary();
    EXPECT_NE(receipt.find("1001"), std::string::npos);
    EXPECT_NE(receipt.find(paper_block), std::string::npos) << receipt;
    const std::string journal = working_file("JOURNAL.TMP");
    EXPECT_NE(journal.find(journal_block), std::string::npos) << journal;
    for (const std::string& copy : {receipt, journal, working_file("SCREEN.PRN")}) {
        // GCC only marks the lines for the printing code and must not show up in the text itself.
        EXPECT_EQ(copy.find("GCC"), std::string::npos) << copy;
        // The card authorisation's line and the slip's line stay off the body.
        EXPECT_EQ(copy.find("Auth#"), std::string::npos) << copy;
        EXPECT_EQ(copy.find("VISA ****1234"), std::string::npos) << copy;
    }
    EXPECT_NE(working_file("SCREEN.PRN").find("Gift Card Redeem"), std::string::npos);
    // Just the tagged line waits for the card copy; the gift card lines are already on the receipt
    // and are not repeated there.
    EXPECT_EQ(working_file("$ccrcpt.prn"), "VISA ****1234                           \r\n");
}

// The price of 0 keeps BAG out of the printed body, but the sale is not altered: its line count is
// still 2.
TEST_F(receipt_Test, HiddenZeroPricedItemStaysOnTheSaleOnly) {
    fx.set_terminal_number(TermTagField::hide_zero_priced_items_on_receipt, 1);
    context.LoadSettingsRecords();
    sale({{"1001", "MILK", 0, 4.95, 1, 4.95}, {"FREE", "BAG", 0, 0, 1, 0}});
    const std::string body = on_text_copy([&] { reg::print_transaction_body_receipt(context, 0); });
    EXPECT_NE(body.find("1001"), std::string::npos);
    EXPECT_EQ(body.find("FREE"), std::string::npos);
    EXPECT_EQ(context.Transaction->line_count(), 2);
}

// The sum in paymentLines decides whether the section prints. At 0 it writes nothing and answers
// -1, although a P line is in the sale; at 25 it prints the heading, the line, a rule and the sum,
// and answers 0.
TEST_F(receipt_Test, PLinesPrintTheirHeadingAndTotalOrAnswerMinusOne) {
    sale({{"", "DEPOSIT PAID", 5, 0, 0, 25, "P"}});
    EXPECT_EQ(on_text_copy([&] { EXPECT_EQ(reg::PrintPLines(context), -1); }), "");
    context.Sale.totals.paymentLines = 25;
    EXPECT_EQ(on_text_copy([&] { EXPECT_EQ(reg::PrintPLines(context), 0); }),
              "Payments :\r\n"
              " DEPOSIT PAID                   25.00\r\n"
              "                           ----------\r\n"
              "                      Paid:     25.00\r\n");
}

// A serial printer must receive the same bytes as a file slot, zero byte included, so both tests
// compare with golden_cash_sale().
TEST_F(receipt_Test, SerialPrimaryPeerReceivesTheGoldenBytes) {
    testsupport::PtyPair pty;
    // The old table goes before the printer names change. The new one needs its port map before
    // slot 2 is opened, because only then does COM1 lead to the near end of the pseudo-terminal.
    context.PrinterSlots.reset();
    write_printers({"p1.prn", "COM1", "p3.prn", "p4.prn"});
    platform::io::PortMap ports;
    ports.set_device(1, pty.near_path());
    context.PrinterSlots = std::make_unique<reg::PrinterSlotTable>(context);
    context.PrinterSlots->SetPortMap(ports);
    ASSERT_NE(reg::open_printer(context, 2, false), nullptr);
    fx.write_file(fx.term, "LOGO.PRN", {0x1b, 'L', 0x00, 0xff});
    canned("HEADER.PRN", "WELCOME [$$$$$$$]\r\n");
    two_line_cash_sale();

    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    // Pushes out what the stream still buffers, so that the far end can read the whole receipt.
    std::fflush(context.PrinterSlots->SlotStream(2));

    const std::string expected = golden_cash_sale();
    EXPECT_EQ(pty.far_read(expected.size()), expected);
}

// A missing folder does not fail the print: the text copy stays in the working folder and the log
// tells why. Once the folder exists, the next print moves the file there, so it is gone from the
// working folder.
TEST_F(receipt_Test, TextCopyMovesIntoTheWebPortalFolderOrStaysWhenItIsMissing) {
    const std::string portal = fx.root + "/portal";
    fx.set_option("WEBPORTAL", "DESTINATION", portal);
    two_line_cash_sale();
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    EXPECT_NE(working_file("T-1234-20240105.TXT"), "<missing>");
    EXPECT_NE(diagnostic_log().find("web portal folder missing"), std::string::npos);

    ASSERT_TRUE(platform::fs::make_directory(portal));
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    EXPECT_EQ(working_file("T-1234-20240105.TXT"), "<missing>");
    EXPECT_NE(testsupport::read_whole_file(portal + "/T-1234-20240105.TXT").find("Total:"),
              std::string::npos);
}

// ---- Closing ----

class receipt_ClosingTest : public receipt_Test {
protected:
    // Runs the closing section as the text copy on slot 0, with CR LF line ends. The flag is false
    // for a first print and true for a copy.
    std::string closing(bool copy = false) {
        return on_text_copy([&] { reg::print_receipt_closing(context, copy, 0); });
    }
};

// A single tender equal to the total needs no sum. Two tenders of 4.00 and 6.00 are followed by a
// rule and their sum, 10.00.
TEST_F(receipt_ClosingTest, OneExactTenderHasNoRuleTwoTendersTheRuleAndTotal) {
    sale({});
    context.Sale.totals.total = 10;
    context.Sale.totals.tendered[0] = 10;
    std::string text = closing();
    EXPECT_NE(text.find("   Tender :          CASH :    $10.00\r\n"), std::string::npos);
    EXPECT_EQ(text.find("----------"), std::string::npos);

    context.Sale.totals.tendered[0] = 4;
    context.Sale.totals.tendered[1] = 6;
    text = closing();
    // The caption stands on the first tender alone; the second tender's name is set in the same
    // column below it.
    EXPECT_NE(text.find("   Tender :          CASH :     $4.00\r\n"
                        "                     VISA :     $6.00\r\n"
                        "                           ----------\r\n" +
                        std::string(27, ' ') + "    $10.00\r\n"),
              std::string::npos);
}

// A negative first tender takes its caption from the option. The tender names keep their column:
// Refunded is two letters longer than Tender, so the gap after it is two blanks shorter.
TEST_F(receipt_ClosingTest, RefundFirstTenderShowsThePaidOutCaption) {
    fx.set_option("PAID_OUT", "CaptionTender", "Refunded");
    sale({});
    context.Sale.totals.total = -5;
    context.Sale.totals.tendered[0] = -5;
    EXPECT_NE(closing().find("   Refunded :        CASH :    $-5.00\r\n"), std::string::npos);
}

// The change of 15 - 10 = 5 goes out as a credit note. The canned file with its amount prints both
// times, but the number made of store 5 and sale 1234, (#5-1234), is left off the copy.
TEST_F(receipt_ClosingTest, ChangeAsCreditNotePrintsItsLineBlockAndFileAlsoOnCopies) {
    fx.set_store_number(StoreTagField::credit_note_type, 2);
    fx.set_store_number(StoreTagField::store_num, 5);
    fx.set_terminal_number(TermTagField::double_width_credit_note, 1);
    context.LoadSettingsRecords();
    canned("CREDNOTE.PRN", "NOTE [$$$$$$$]\r\n");
    sale({});
    context.Sale.totals.total = 10;
    context.Sale.totals.tendered[0] = 15;
    context.Sale.totals.creditNoteChange = 5;
    const std::string first = closing();
    EXPECT_NE(first.find("               Credit Note:      5.00\r\n"), std::string::npos);
    EXPECT_NE(first.find("CREDIT NOTE"), std::string::npos);
    EXPECT_NE(first.find("(#5-1234)"), std::string::npos);
    EXPECT_NE(first.find("NOTE [$5.00  ]\r\n"), std::string::npos);
    const std::string copy = closing(true);
    EXPECT_EQ(copy.find("(#5-1234)"), std::string::npos);
    EXPECT_NE(copy.find("NOTE [$5.00  ]\r\n"), std::string::npos);
}

// For a sale of type 19 the canned file is not printed by the closing. Its lines are handed to the
// host one by one, without their CR LF, and so become lines of the sale.
TEST_F(receipt_ClosingTest, CancelledSaleAddsItsCannedLinesToTheSale) {
    canned("CANCEL.PRN", "SALE CANCELLED\r\nNO CHARGE\r\n");
    sale({}, 19);
    const std::string text = closing();
    EXPECT_EQ(text.find("SALE CANCELLED"), std::string::npos);
    // Asserted and not just expected, since the checks below index into the vector.
    ASSERT_EQ(host->lines.size(), 2u);
    EXPECT_EQ(host->lines[0].text, "SALE CANCELLED");
    EXPECT_EQ(host->lines[1].text, "NO CHARGE");
}

TEST_F(receipt_ClosingTest, MessagesUpToTheLastSetOneWithEmptyLinesBetween) {
    const std::string path = fx.own + "/storetag.dat";
    fx.set_store_text(StoreTagField::si_message, "THANK YOU");
    {
        // Sets the message at index 2 by editing the record on disk. The span shares the string's
        // memory, so write_text changes the bytes in place before they are written back to the
        // file.
        std::string bytes = testsupport::read_whole_file(path);
        std::span<std::uint8_t> record(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
        platform::write_text(record, shared::storetag_field(StoreTagField::si_message), "COME AGAIN", 2);
        testsupport::write_text_file(path, bytes);
    }
    // Has to come after the edit, so that the context picks up both messages.
    context.LoadSettingsRecords();
    sale({});
    // The unset message between the two keeps its place as an empty line, because a later one is
    // set.
    EXPECT_NE(closing().find("               THANK YOU\r\n\r\n               COME AGAIN\r\n"),
              std::string::npos);
}

// With the receipt off the tender lines disappear, but the signature line and the return text of
// this type 26 sale still go to the printer.
TEST_F(receipt_ClosingTest, ReceiptOffStillPrintsSignatureAndCannedFiles) {
    fx.set_store_number(StoreTagField::pay_print_signature, 1);
    context.LoadSettingsRecords();
    text(reg::closing_text::SignatureLabel, "Sign");
    canned("RETURN.PRN", "RETURN POLICY\r\n");
    sale({}, 26);
    context.Sale.totals.total = 10;
    context.Sale.totals.tendered[0] = 10;
    context.Sale.receiptOff = true;
    open_slot(2);
    reg::print_receipt_closing(context, false, 0);
    const std::string out = primary();
    EXPECT_NE(out.find("Sign : ________________________"), std::string::npos);
    EXPECT_NE(out.find("RETURN POLICY"), std::string::npos);
    EXPECT_EQ(out.find("Tender"), std::string::npos);

    // With the flexible chit printing on, nothing of it prints.
    context.Options.FlexibleFinancialChitPrinting = true;
    // The length before the second print, so that the check sees just what that print added.
    const std::size_t before = out.size();
    reg::print_receipt_closing(context, false, 0);
    EXPECT_EQ(primary().substr(before).find("RETURN POLICY"), std::string::npos);
}

// The authed value 5 selects this layout. The caption is joined to the tender's name and the
// amount has no dollar sign, unlike an ordinary tender line. Empty Tip and Total lines to fill in
// follow, then the signature line, although this test does not set pay_print_signature.
TEST_F(receipt_ClosingTest, OpenPreAuthorizationShowsTheTenderNameAndTheTipLines) {
    sale({});
    context.Transaction->header().set_integer("authed", 5);
    context.Transaction->header().set_real("foid", 12.5);
    context.Sale.totals.total = 12.5;
    context.Sale.totals.tendered[1] = 12.5;
    text(reg::closing_text::SignatureLabel, "Sign");
    const std::string out = closing();
    EXPECT_NE(out.find("   PRE-AUTH-CAPTURED VISA :     12.50\r\n"), std::string::npos);
    EXPECT_NE(out.find(std::string(17, ' ') + "Tip:" + std::string(15, '_') + "\r\n\r\n" +
                       std::string(15, ' ') + "Total:" + std::string(15, '_') + "\r\n"),
              std::string::npos);
    EXPECT_NE(out.find("Sign : " + std::string(26, '_') + "\r\n"), std::string::npos);
}

// With a recorder device set, the receipt-off rule is weaker than in the test without one: that
// test expects an empty file, while this one rules out the receipt's text and leaves room for
// control codes.
TEST_F(receipt_Test, ReceiptOffWithRecorderDiscardsThePaperOutput) {
    fx.set_terminal_number(TermTagField::dvr_device, 1);
    fx.set_terminal_number(TermTagField::electronic_journal, 1);
    context.LoadSettingsRecords();
    context.Sale.receiptOff = true;
    two_line_cash_sale();
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    EXPECT_EQ(primary().find("Total:"), std::string::npos);
    EXPECT_EQ(primary().find("CORNER STORE"), std::string::npos);
    EXPECT_NE(working_file("JOURNAL.TMP").find("Total:"), std::string::npos);
}

// The customer's name comes from the sale's header and the rest from the row that custcode points
// to. Each part has a fixed width: 40 for the two names, 35 for address lines and 15 for the
// phone. address01 is left unset and takes no line.
TEST_F(receipt_ClosingTest, CustomerBlockShowsNameBusinessAddressAndPhone) {
    fx.make_table("CUSTOMER", fx.sharedData);
    fx.add_row(fx.sharedData, "customer.dbf", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("C100");
        t.FieldByName("bus_name").SetAsString("ACME LTD");
        t.FieldByName("address00").SetAsString("1 HILL RD");
        t.FieldByName("address02").SetAsString("SPRINGFIELD");
        t.FieldByName("phone").SetAsString("555-0101");
    });
    fx.set_terminal_number(TermTagField::customer_address_on_receipt, 1);
    fx.set_terminal_number(TermTagField::print_customer_phone_number, 1);
    context.LoadSettingsRecords();
    sale({});
    context.Transaction->header().set_text("custcode", "C100");
    context.Transaction->header().set_text("custname", "JANE DOE");
    const std::string out = closing();
    EXPECT_NE(out.find(receipt_pad("JANE DOE", 40) + "\r\n" + receipt_pad("ACME LTD", 40) + "\r\n" +
                       receipt_pad("1 HILL RD", 35) + "\r\n" + receipt_pad("SPRINGFIELD", 35) + "\r\n" +
                       receipt_pad("555-0101", 15) + "\r\n"),
              std::string::npos);
}

// on_acct_type counts pay types from 1, so type 2 is the amount in tendered[1]. The texts are
// centred in 20 columns, with 6 blanks before CHARGED and 7 before 30.00, and then filled to 40.
TEST_F(receipt_ClosingTest, OnAccountChargeAndBalancePrintDoubleWidth) {
    fx.set_store_number(StoreTagField::on_acct_type, 2);
    fx.set_terminal_number(TermTagField::double_width_on_acct_trans, 1);
    fx.set_terminal_number(TermTagField::double_width_on_acct_balance, 1);
    context.LoadSettingsRecords();
    text(reg::closing_text::BalanceOwingLabel, "OWING");
    sale({});
    context.Sale.totals.total = 30;
    context.Sale.totals.tendered[1] = 30;
    const std::string out = closing();
    // Slot 0 prints the double-width lines in 40 columns.
    EXPECT_NE(out.find("\r\n" + receipt_pad("      CHARGED", 40) + "\r\n" + receipt_pad("       30.00", 40) +
                       "\r\n"),
              std::string::npos);
    EXPECT_NE(out.find("\r\n" + receipt_pad("       OWING", 40) + "\r\n" + receipt_pad("       30.00", 40) +
                       "\r\n"),
              std::string::npos);
}

// Printing hands the host a line with the customer's earlier balance. Three things are needed
// together: a first print, an amount in the on-account tender and a customer code on the sale.
TEST_F(receipt_ClosingTest, AFirstPrintOfAnOnAccountCustomerSaleAddsThePreviousBalanceAReprintNot) {
    fx.set_store_number(StoreTagField::on_acct_type, 2);
    fx.set_terminal_number(TermTagField::double_width_on_acct_trans, 1);
    fx.set_terminal_number(TermTagField::double_width_on_acct_balance, 1);
    context.LoadSettingsRecords();
    sale({});
    context.Transaction->header().set_text("custcode", "C100");
    context.Sale.totals.tendered[1] = 30;
    context.CustomerBalance = 125.5;
    const print_RecordingHost::Line previous{"Previous Balance", 125.5, "pvb"};

    // The reprint goes first, while the host's list is still empty; after a first print, a line
    // added by mistake could not be told apart.
    reg::PrintTransaction(context, reg::copy_kind::Reprint, 0);
    EXPECT_TRUE(host->lines.empty());
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    ASSERT_FALSE(host->lines.empty());
    EXPECT_EQ(host->lines.front(), previous);

    // Without the on-account tender, or without the customer, no line.
    host->lines.clear();
    context.Sale.totals.tendered[1] = 0;
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    EXPECT_TRUE(host->lines.empty());
    // The amount is put back before the customer is removed, so each check has a single condition
    // missing.
    context.Sale.totals.tendered[1] = 30;
    context.Transaction->header().set_text("custcode", "");
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    EXPECT_TRUE(host->lines.empty());
}

// With the cycle at 1, the first sale already gets both the survey and the random message. The
// survey is read from survey.prn, and no survey.tmp may be left behind.
TEST_F(receipt_ClosingTest, SurveyOfTheNthSalePrintsOnTheFirstPrimaryPrint) {
    fx.set_terminal_number(TermTagField::support_random_message_cycle, 1);
    fx.set_store_number(StoreTagField::random_message_cycle, 1);
    context.LoadSettingsRecords();
    canned("survey.prn", "SURVEY CODE [CODE]\r\n");
    canned("RANDOM.PRN", "TELL US HOW WE DID\r\n");
    sale({});
    open_slot(2);
    reg::print_receipt_closing(context, false, 0);
    const std::string out = primary();
    EXPECT_NE(out.find("SURVEY CODE "), std::string::npos);
    EXPECT_NE(out.find("TELL US HOW WE DID"), std::string::npos);
    // working_file() starts in the term folder, so the path climbs out of it to reach the own
    // folder beside it.
    EXPECT_EQ(working_file("../own/survey.tmp"), "<missing>");
}

// ---- Points, customer fields, rentals, editions and the direct primary printer ----

class receipt_CustomerTest : public receipt_ClosingTest {
protected:
    // customer.dbf of the shared data with customer C100, named JANE DOE on the sale.
    void customer(const std::function<void(platform::data::Table&)>& fill) {
        fx.make_table("CUSTOMER", fx.sharedData);
        // The code is set before fill runs, so a test adds just the columns it needs to a row that
        // on_sale() can already refer to.
        fx.add_row(fx.sharedData, "customer.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString("C100");
            fill(t);
        });
    }
    // Call this after sale(), which replaces the transaction and with it the header fields set
    // here.
    void on_sale() {
        context.Transaction->header().set_text("custcode", "C100");
        context.Transaction->header().set_text("custname", "JANE DOE");
    }
    // Label and print flag of user-defined customer field n (1 to 10).
    void customer_field(int n, const char* label, char print) {
        // Fields count from 1 and the arrays from 0. Labels stand LabelSlot bytes apart and flags
        // one byte apart, so field 4 has its label at FirstLabel + 3 * LabelSlot and its flag at
        // FirstPrintFlag + 3. A label must fit its slot together with its closing zero.
        const std::size_t index = static_cast<std::size_t>(n - 1);
        std::memcpy(context.CusmanTexts.data() + reg::customer_field_text::FirstLabel +
                        reg::customer_field_text::LabelSlot * index,
                    label, std::strlen(label) + 1);
        context.CusmanTexts[reg::customer_field_text::FirstPrintFlag + index] =
            static_cast<std::uint8_t>(print);
    }
};

TEST_F(receipt_CustomerTest, MemberGetsThePointsBoxAndThePointsLinesFollowIt) {
    customer([](platform::data::Table& t) { t.FieldByName("member").SetAsBoolean(true); });
    fx.set_store_number(StoreTagField::points_loyalty_program, 1);
    context.LoadSettingsRecords();
    text(reg::closing_text::SalePointsLabel, "Earned");
    text(reg::closing_text::PointsBalanceLabel, "Balance");
    text(reg::closing_text::PointsLabel, "Points");
    sale({{"", "BONUS WEEKEND", 5, 0, 0, 50, "B"}, {"", "DOUBLE", 5, 0, 0, 25, "B"}});
    on_sale();
    // The order here is earned, redeemed, previous and balance, and the numbers agree: 100 + 12.5
    // - 20 = 92.5. The box prints them in another order, with the previous points first.
    context.Sale.memberPoints = {12.5, 20, 100, 92.5};
    const std::string stars(40, '*');
    // Descriptions are cut to 8 characters, so BONUS WEEKEND shows as BONUS WE. The total adds the
    // amounts of the lines tagged B, 50 + 25 = 75, and each row is 40 columns wide.
    const std::string lines = "*        Points (BONUS WE):        50  *\r\n"
                              "*          Points (DOUBLE):        25  *\r\n"
                              "*             Total Points:        75  *\r\n" +
                              stars + "\r\n";
    // A single row of stars serves as the bottom of the box and the top of the points lines.
    EXPECT_NE(closing().find(stars + "\r\n" +
                             "*           Previous Points:    100.00 *\r\n"
                             "*                    Earned:     12.50 *\r\n"
                             "*           Points Redeemed:     20.00 *\r\n"
                             "*                   Balance:     92.50 *\r\n" +
                             stars + "\r\n" + lines),
              std::string::npos);

    // No box for a layaway payment: the points lines open their own row.
    sale({{"", "BONUS WEEKEND", 5, 0, 0, 50, "B"}, {"", "DOUBLE", 5, 0, 0, 25, "B"}}, 10);
    // The new sale has a new header, so the customer has to be set on it again.
    on_sale();
    const std::string layaway = closing();
    EXPECT_EQ(layaway.find("Previous Points"), std::string::npos);
    EXPECT_NE(layaway.find(stars + "\r\n" + lines), std::string::npos);
}

TEST_F(receipt_CustomerTest, MercuryLoyaltyLinkPrintsTheAccountsPointsOrNoBox) {
    // Answers in place of the loyalty service. The array holds earned, previous and balance, with
    // 1000 + 150 = 1150, and the result true lets the box be printed from these numbers.
    struct MercuryHost : print_RecordingHost {
        bool MercuryLoyaltyPoints(reg::RegisterContext&, double (&points)[3]) override {
            points[0] = 150;
            points[1] = 1000;
            points[2] = 1150;
            return true;
        }
    };
    customer([](platform::data::Table& t) { t.FieldByName("member").SetAsBoolean(true); });
    fx.set_store_number(StoreTagField::points_loyalty_program, 1);
    fx.set_terminal_number(TermTagField::network_service, 94);
    fx.set_option("Mercury", "Loyalty", "true");
    context.LoadSettingsRecords();
    text(reg::closing_text::SalePointsLabel, "Earned");
    text(reg::closing_text::PointsBalanceLabel, "Balance");
    sale({});
    on_sale();
    const std::string stars(40, '*');
    // Without the service's answer there is no box.
    EXPECT_EQ(closing().find('*'), std::string::npos);

    // The host is exchanged between two prints of the same sale, so its answer alone makes the box
    // appear. These points print as whole numbers with the earned ones first, unlike the store's
    // own box.
    context.PrintingHost = std::make_shared<MercuryHost>();
    EXPECT_NE(closing().find(stars + "\r\n" +
                             "*                    Earned:       150  *\r\n"
                             "*           Previous Points:      1000  *\r\n"
                             "*                   Balance:      1150  *\r\n" +
                             stars + "\r\n"),
              std::string::npos);
}

// The points and the program are both there, but the customer's member flag is false. One search
// for a star is enough, since the box's rows begin and end with one.
TEST_F(receipt_CustomerTest, NonMemberHasNoPointsBox) {
    customer([](platform::data::Table& t) { t.FieldByName("member").SetAsBoolean(false); });
    fx.set_store_number(StoreTagField::points_loyalty_program, 1);
    context.LoadSettingsRecords();
    sale({});
    on_sale();
    context.Sale.memberPoints = {12.5, 0, 100, 112.5};
    EXPECT_EQ(closing().find('*'), std::string::npos);
}

TEST_F(receipt_CustomerTest, UserFieldsMarkedForPrintingFollowTheCustomerName) {
    customer([](platform::data::Table& t) {
        t.FieldByName("search00").SetAsString("RED");
        t.FieldByName("search01").SetAsString("TALL");
        // Field n reads its value from the search column numbered n - 1, so search03 is field 4.
        // Its 22 characters are cut to 16, which is why the line ends in SINC.
        t.FieldByName("search03").SetAsString("GOLD MEMBER SINCE 2001");
    });
    customer_field(1, "Colour", 'Y');
    // Height has a value but no print mark, and Size below has a mark but no value; neither gives
    // a line.
    customer_field(2, "Height", 'N');
    customer_field(3, "Size", 'Y'); // no value
    customer_field(4, "Tier", 'Y');
    sale({});
    on_sale();
    EXPECT_NE(
        closing().find(receipt_pad("JANE DOE", 40) + "\r\n\r\nColour: RED\r\nTier: GOLD MEMBER SINC\r\n\r\n"),
        std::string::npos);

    // Without a flag set nothing of it prints.
    customer_field(1, "Colour", 'N');
    // Field 3 stays marked, yet its empty value keeps it out, so the name is followed by one empty
    // line and no field.
    customer_field(4, "Tier", 'N');
    EXPECT_NE(closing().find(receipt_pad("JANE DOE", 40) + "\r\n\r\n"), std::string::npos);
    EXPECT_EQ(closing().find("RED"), std::string::npos);
}

// The contract text prints on each closing that is checked for it, whatever the line is. The
// rental text needs more: rentals running and a line that is marked as rental and not voided.
TEST_F(receipt_ClosingTest, RentalSalePrintsTheRentalContractAndEverySaleTheContractFile) {
    fx.set_store_number(StoreTagField::support_rentals, 1);
    context.LoadSettingsRecords();
    context.RentalsEnabled = true;
    canned("RENTAL.PRN", "RENTAL AGREEMENT [$$$$$$$$]\r\n");
    canned("RENTAL.CPY", "RENTAL COPY [$$$$$$$$]\r\n");
    canned("CONTRACT.PRN", "TERMS [$$$$$$$$]\r\n");
    sale({{"R1", "CANOE", 0, 40, 1, 40}});
    // The amount fields take the header's total, not context.Sale.totals: 42.5 fills the eight
    // places as $42.50 and two blanks.
    context.Transaction->header().set_real("total", 42.5);
    EXPECT_EQ(closing().find("RENTAL"), std::string::npos);
    EXPECT_NE(closing().find("TERMS [$42.50  ]\r\n"), std::string::npos);

    // This is a view into the stored line, so the set calls through it change the sale that the
    // next closing prints.
    auto rental = context.Transaction->line(0);
    rental.set_integer("scale_uom", reg::kRentalLineFlag);
    EXPECT_NE(closing().find("RENTAL AGREEMENT [$42.50  ]\r\n"), std::string::npos);
    // A copy takes its text from RENTAL.CPY instead of RENTAL.PRN, with the same amount filled in.
    EXPECT_NE(closing(true).find("RENTAL COPY [$42.50  ]\r\n"), std::string::npos);

    // A voided rental line or rentals not run: no contract.
    rental.set_integer("void", 1);
    EXPECT_EQ(closing().find("RENTAL"), std::string::npos);
    rental.set_integer("void", 0);
    context.RentalsEnabled = false;
    EXPECT_EQ(closing().find("RENTAL"), std::string::npos);
}

TEST_F(receipt_ClosingTest, SpecialOrderPrintsItsPickupDateAfterTheTitle) {
    text(941, "SPECIAL ORDER");
    context.Options.SpecialOrderCaptionPickupDate = "Pickup Date";
    // Type 3 with state 2 brings up the special order title, which fills 40 columns with 12 dashes
    // before it and 13 after it.
    sale({}, 3, 2);
    // The pickup date uses the same day count as the sale's date: 12 January 2024 is day 16083. It
    // prints with its weekday, Friday.
    context.Transaction->header().set_integer(
        "paydate", static_cast<std::int64_t>(platform::encode_date(2024, 1, 12) -
                                             platform::encode_date(1980, 1, 1) + 1));
    EXPECT_NE(
        closing().find("------------ SPECIAL ORDER -------------\r\nPickup Date Friday, 01/12/2024\r\n"),
        std::string::npos);
}

// For this client name a gift receipt drops the reward card by its product code, the rebate by its
// department 42 and the other text line as well, while the ordinary item stays. Without the gift
// flag all four lines print.
TEST_F(receipt_Test, LodgeTarrGiftReceiptLeavesOutTheRewardLines) {
    fx.set_option("CLIENT", "NAME", "The Lodge Tarr Camp");
    fx.set_store_number(StoreTagField::customer_reward_rebate_dept, 42);
    fx.set_store_text(StoreTagField::customer_reward_gc_product_code, "RWDGC");
    context.LoadSettingsRecords();
    sale({{"1001", "MILK", 0, 4.95, 1, 4.95},
          {"RWDGC", "REWARD CARD", 0, 10, 1, 10},
          {"", "REBATE", 5, 0, 0, -10, "42"},
          {"", "CAMP NOTE", 5, 0, 0, 0, "Z"}});
    // Prints the body afresh at each call, so the changes made to the sale and the options in
    // between take effect.
    auto body = [&] { return on_text_copy([&] { reg::print_transaction_body_receipt(context, 1); }); };
    std::string out = body();
    for (const char* text : {"1001", "RWDGC", "REBATE", "CAMP NOTE"})
        EXPECT_NE(out.find(text), std::string::npos) << text;

    context.Sale.giftReceipt = true;
    out = body();
    EXPECT_NE(out.find("1001"), std::string::npos);
    for (const char* text : {"RWDGC", "REBATE", "CAMP NOTE"})
        EXPECT_EQ(out.find(text), std::string::npos) << text;

    // Another edition prints every line of the gift receipt.
    fx.set_option("CLIENT", "NAME", "corner store");
    // The new client name works without another LoadSettingsRecords, so it is looked up while the
    // body prints.
    out = body();
    for (const char* text : {"RWDGC", "REBATE", "CAMP NOTE"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
}

TEST_F(receipt_Test, BraskSubtotalHoldsTheHiddenSecondTax) {
    context.Options.ShowTax2 = false;
    two_line_cash_sale();
    // This tax has an amount but no line of its own. The special edition adds it to the subtotal,
    // 16.95 + 1.20 = 18.15, while the plain one leaves the subtotal at 16.95.
    context.Sale.totals.tax[1] = 1.20;
    const std::string plain = on_text_copy([&] { reg::PrintReceiptTotals(context, 0); });
    EXPECT_NE(plain.find("Subtotal:    $16.95\r\n"), std::string::npos);
    // The edition is set straight on the context, so sale and options are the same in both prints.
    context.Client = reg::ClientEdition("brask");
    const std::string brask = on_text_copy([&] { reg::PrintReceiptTotals(context, 0); });
    EXPECT_NE(brask.find("Subtotal:    $18.15\r\n"), std::string::npos);
    // With the second tax shown the subtotal is the plain one.
    context.Options.ShowTax2 = true;
    EXPECT_NE(on_text_copy([&] { reg::PrintReceiptTotals(context, 0); }).find("Subtotal:    $16.95\r\n"),
              std::string::npos);
}

// An automatic copy with just the signature setting leaves out the store's message and still
// prints the signature line. With the details setting on as well, both are there.
TEST_F(receipt_ClosingTest, AutomaticSignatureCopyWithoutDetailsGoesStraightToTheSignature) {
    struct AutomaticHost : print_RecordingHost {
        bool AutomaticCopy() override { return true; }
    };
    context.PrintingHost = std::make_shared<AutomaticHost>();
    fx.set_store_number(StoreTagField::pay_print_signature, 1);
    fx.set_store_text(StoreTagField::si_message, "THANK YOU");
    fx.set_terminal_number(TermTagField::auto_copies_signature, 1);
    context.LoadSettingsRecords();
    text(reg::closing_text::SignatureLabel, "Sign");
    sale({});
    context.Sale.totals.total = 10;
    context.Sale.totals.tendered[0] = 10;
    std::string out = closing(true);
    EXPECT_NE(out.find("Sign : "), std::string::npos);
    EXPECT_EQ(out.find("THANK YOU"), std::string::npos);

    fx.set_terminal_number(TermTagField::auto_copies_details, 1);
    context.LoadSettingsRecords();
    out = closing(true);
    EXPECT_NE(out.find("THANK YOU"), std::string::npos);
    EXPECT_NE(out.find("Sign : "), std::string::npos);
}

class receipt_DirectTest : public receipt_Test {
protected:
    // The primary printer on LPT1, printed into a spool file whose folder appears on the
    // `appear_at`-th event pump (never for 0).
    void direct_primary(int appear_at) {
        // The old table goes first, so the one built next starts from the new names, and LPT1 has
        // its spool path before anything is printed.
        context.PrinterSlots.reset();
        write_printers({"p1.prn", "LPT1", "p3.prn", "p4.prn"});
        context.PrinterSlots = std::make_unique<reg::PrinterSlotTable>(context);
        context.PrinterSlots->SetParallelPorts({{1, spool + "/lpt1.out"}});
        // With direct printing the primary is closed and opened again around each destination,
        // which is what these tests count.
        context.Options.PrintDirect = true;
        // The pump runs while the register waits between tries. The count is raised before it is
        // compared, so it starts at 1: with 3, the folder appears during the third wait and the
        // fourth try succeeds.
        fx.ui.set_pump([this, appear_at](int) {
            if (++pumps == appear_at) platform::fs::make_directory(spool);
        });
    }
    // Flushes slot 2 if it is open, so that the file holds what has been printed so far. Until the
    // folder exists there is no file and the answer is "<missing>".
    std::string spooled() {
        if (std::FILE* stream = context.PrinterSlots->SlotStream(2)) std::fflush(stream);
        return platform::fs::file_exists(spool + "/lpt1.out")
                   ? testsupport::read_whole_file(spool + "/lpt1.out")
                   : "<missing>";
    }
    // The folder is only named here, not made. Until it exists the spool file cannot be created
    // and each open fails.
    std::string spool = fx.root + "/spool";
    int pumps = 0;
};

TEST_F(receipt_DirectTest, PrimaryReopensAroundEachDestinationAndWaitsForItsDevice) {
    direct_primary(3);
    fx.write_file(fx.term, "LOGO.PRN", {0x1b, 'L', 0x00, 0xff});
    canned("HEADER.PRN", "WELCOME [$$$$$$$]\r\n");
    two_line_cash_sale();
    // The clock's count of pauses runs on from the set-up, so the test compares it with the value
    // before the print.
    const int sleeps = fx.clock.sleeps();

    reg::PrintTransaction(context, reg::copy_kind::First, 0);

    // Three tries failed before the device came: three 1 ms pauses on the clock. Every
    // re-open initialises the printer: before and after the receipt, after the screen copy
    // and after the text copy.
    EXPECT_EQ(fx.clock.sleeps() - sleeps, 3);
    // The receipt is still there after three later re-opens, so opening this device again adds to
    // the file and does not empty it.
    EXPECT_EQ(spooled(), "<1>" + golden_cash_sale() + "<1><1><1>");
    EXPECT_NE(working_file("T-1234-20240105.TXT").find("Total:"), std::string::npos);
}

TEST_F(receipt_DirectTest, PrimaryThatNeverOpensGivesUpAfterItsTriesAndTheCopiesPrint) {
    direct_primary(0);
    two_line_cash_sale();
    const int sleeps = fx.clock.sleeps();

    reg::PrintTransaction(context, reg::copy_kind::First, 0);

    EXPECT_EQ(spooled(), "<missing>");
    // The primary is tried again around several destinations, so up to four full rounds of tries
    // are allowed. The lower bound shows that at least one round ran to its limit.
    EXPECT_LE(fx.clock.sleeps() - sleeps, 4 * reg::kPrimaryReopenTries);
    EXPECT_GE(fx.clock.sleeps() - sleeps, reg::kPrimaryReopenTries - 1);
    EXPECT_NE(diagnostic_log().find("primary printer re-open failure"), std::string::npos);
    // The printer that could not be opened does not stop the text copy.
    EXPECT_NE(working_file("T-1234-20240105.TXT").find("Total:"), std::string::npos);
}

TEST_F(receipt_Test, OnAccountSaleAlsoPrintsTheSecondaryReceiptCopy) {
    fx.set_store_number(StoreTagField::on_acct_type, 2);
    fx.set_terminal_number(TermTagField::si_paper_type_lpt2, 2);
    context.LoadSettingsRecords();
    two_line_cash_sale();
    // The whole amount moves from cash to pay type 2, which on_acct_type marks as on account, and
    // nothing is left as change.
    context.Sale.totals.tendered[0] = 0;
    context.Sale.totals.tendered[1] = 17.80;
    context.Sale.totals.cashChange = 0;
    open_slot(1);
    context.CurrentPrinterSlot = 0;
    context.CurrentPrinterStream = nullptr;

    // The option alone makes the difference: sale, settings and the open slot 1 are the same for
    // both prints.
    fx.set_option("ON_ACCOUNT", "SECONDARY_PRINTER", "no");
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    EXPECT_EQ(slot_file("p1.prn"), "");

    fx.set_option("ON_ACCOUNT", "SECONDARY_PRINTER", "yes");
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    const std::string secondary = slot_file("p1.prn");
    EXPECT_NE(secondary.find("CORNER STORE"), std::string::npos);
    EXPECT_NE(secondary.find("1002"), std::string::npos);
    EXPECT_NE(secondary.find("   Tender :          VISA :    $17.80<8>"), std::string::npos);
}

// The lines wait in the gift host and are emptied by the closing that prints them, so a second
// closing finds none. The list itself stays in place, only without entries.
TEST_F(receipt_ClosingTest, FinishedSalePrintsThePendingGiftCardLinesOnce) {
    context.GiftHost.GiftHostBound = true;
    context.GiftHost.GiftReceiptLines = std::vector<std::string>{"Gift Card: 1234", "Balance  : 5.00"};
    sale({});
    context.Sale.totals.total = 10;
    context.Sale.totals.tendered[0] = 10;
    open_slot(2);
    reg::print_receipt_closing(context, false, 0);
    const std::string first = primary();
    EXPECT_NE(first.find("Gift Card: 1234<8>Balance  : 5.00<8>"), std::string::npos);
    EXPECT_TRUE(context.GiftHost.GiftReceiptLines->empty());
    reg::print_receipt_closing(context, false, 0);
    EXPECT_EQ(primary().substr(first.size()).find("Gift Card"), std::string::npos);
}

TEST_F(receipt_Test, RecorderGetsTheClosingTenderLinesOncePerSale) {
    // The recorder: a listening socket whose queue takes the register's connection; the test
    // accepts and reads it once the receipt is done.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Zero-initialised, so the port is 0 and the system picks a free one. getsockname then tells
    // which, and ntohs turns it into the number stored in the settings.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    fx.set_terminal_number(TermTagField::dvr_device, 2);
    fx.set_terminal_text(TermTagField::dvr_address, "127.0.0.1");
    fx.set_terminal_number(TermTagField::dvr_port, ntohs(address.sin_port));
    fx.set_terminal_number(TermTagField::dvr_pos_emulation, 2);
    // The journal is switched on so that several destinations print the closing; with one alone, a
    // line sent more than once could not show up.
    fx.set_terminal_number(TermTagField::electronic_journal, 1);
    context.LoadSettingsRecords();
    context.DvrConnectWaitMs = 5000;
    context.DvrSendWaitMs = 5000;
    reg::OpenDvrLink(context);
    two_line_cash_sale();

    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    // Closes the register's end of the connection. Without this the read loop below would wait for
    // more data instead of ending on 0 bytes.
    context.DvrSocket.reset();

    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    std::string received;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(peer, chunk, sizeof chunk)) > 0)
        received.append(chunk, static_cast<std::size_t>(n));
    ::close(peer);
    ::close(listener);
    auto count = [&](const std::string& text) {
        int found = 0;
        // The search goes on one character after each hit, so a line that was sent again is
        // counted again.
        for (std::size_t at = received.find(text); at != std::string::npos; at = received.find(text, at + 1))
            ++found;
        return found;
    };
    // The primary printer and three journal copies print the closing; the recorder gets its
    // tender and change lines once.
    EXPECT_EQ(count("Tender :          CASH :    $20.00\r\n"), 1) << received;
    EXPECT_EQ(count("         Change:     $2.20\r\n"), 1) << received;
}

// The drawer after the sale: the cash tender's drawer (pay_open_drawer 1: the default drawer,
// here drawer 1, control code 11 on the receipt printer) opens once on the first print, ahead
// of what that print sends; a copy opens nothing. Lines printed while the sale ran leave the
// header and lines out of the first print only.
struct receipt_DrawerCase {
    const char* label;
    int print_mode;     // 0 continuous (lines printed as they are rung), 1 buffered
    bool lines_printed; // the sale's lines went out while it ran
    int copy;
    bool cash;          // paid in cash, else by card (whose pay type opens no drawer)
    bool kick;
    bool header;        // the print holds the receipt's header
};
void PrintTo(const receipt_DrawerCase& c, std::ostream* os) { *os << c.label; }

// The rows vary the copy kind, the tender and the print mode. In the last one nothing was printed
// while the sale ran and the print is a copy, so the header is expected although the mode is
// continuous.
const receipt_DrawerCase kDrawerCases[] = {
    {"buffered cash sale", 1, false, reg::copy_kind::First, true, true, true},
    {"buffered reprint", 1, false, reg::copy_kind::Reprint, true, false, true},
    {"buffered card sale", 1, false, reg::copy_kind::First, false, false, true},
    {"continuous cash sale", 0, true, reg::copy_kind::First, true, true, false},
    {"continuous reprint", 0, false, reg::copy_kind::Reprint, true, false, true},
};

class receipt_DrawerTest : public receipt_Test, public ::testing::WithParamInterface<receipt_DrawerCase> {};

TEST_P(receipt_DrawerTest, TheFirstPrintOpensTheTendersDrawerAheadOfItsText) {
    const receipt_DrawerCase& c = GetParam();
    fx.set_terminal_number(TermTagField::print_mode, c.print_mode);
    fx.set_store_number(StoreTagField::pay_open_drawer, 1); // pay type 1, cash
    fx.set_store_number(StoreTagField::cash_type, 1);
    context.LoadSettingsRecords();
    two_line_cash_sale();
    // Clears the cash amount so that VISA, pay type 2, is the only tender; the drawer setting
    // above was made for pay type 1.
    if (!c.cash) {
        context.Sale.totals.tendered = {};
        context.Sale.totals.tendered[1] = 17.80;
        context.Sale.totals.cashChange = 0.0;
    }
    context.Sale.linesPrinted = c.lines_printed;

    reg::PrintTransaction(context, c.copy, 0);

    const std::string printed = primary();
    // Code 11 opens the drawer, so npos means that it stayed shut.
    const std::size_t kick = printed.find("<11>");
    EXPECT_EQ(kick != std::string::npos, c.kick) << printed;
    // Looks for a second opening behind the first. If there was none, the search starts at 0 and
    // finds none again, so the check holds in both cases.
    EXPECT_EQ(printed.find("<11>", kick == std::string::npos ? 0 : kick + 1), std::string::npos) << printed;
    const std::size_t header = printed.find("CORNER STORE");
    EXPECT_EQ(header != std::string::npos, c.header) << printed;
    if (c.kick) {
        // The order is checked against the subtotal because the continuous first print has no
        // header to compare with, yet still sends its totals.
        EXPECT_LT(kick, printed.find("Subtotal:")) << printed;
        if (c.header) EXPECT_LT(kick, header) << printed;
    }
    // After a first print the flag must be down, so that a later copy is not cut short by it.
    // Reprints are not held to this.
    EXPECT_FALSE(context.Sale.linesPrinted && c.copy == reg::copy_kind::First);
}

// No name generator is given: the labels hold blanks, which test names may not, so the cases are
// numbered and PrintTo shows the label.
INSTANTIATE_TEST_SUITE_P(Prints, receipt_DrawerTest, ::testing::ValuesIn(kDrawerCases));

// Follows one sale through both prints. The first print uses up the mark that the lines are
// already out, so the copy holds header and lines in full and leaves the drawer shut.
TEST_F(receipt_Test, AfterTheFirstPrintOfLinesPrintedOnTheFlyACopyPrintsThemWithoutTheDrawer) {
    fx.set_store_number(StoreTagField::pay_open_drawer, 1);
    fx.set_store_number(StoreTagField::cash_type, 1);
    context.LoadSettingsRecords();
    two_line_cash_sale();
    context.Sale.linesPrinted = true;
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    // The copy is added to the same file, so it begins at this length.
    const std::size_t first = primary().size();

    reg::PrintTransaction(context, reg::copy_kind::Reprint, 0);

    const std::string copy = primary().substr(first);
    EXPECT_EQ(copy.find("<11>"), std::string::npos) << copy;
    EXPECT_NE(copy.find("1001"), std::string::npos) << copy;
    EXPECT_NE(copy.find("CORNER STORE"), std::string::npos) << copy;
}

} // namespace
