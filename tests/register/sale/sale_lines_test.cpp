// Tests of adding a sale line: the running-total and line limits, where a line goes, printing
// on the fly to a receipt slot and the journal, the kitchen and video recorder texts, text
// lines, the receipt header read back from SCREEN.PRN and the message-table warning.
#include "register/sale/sale_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fake_sale_hosts.h"
#include "platform/fs/files.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/sale_print_host.h"
#include "sale_lines_fixture.h"

namespace {

using platform::ui::ModalResult;
using shared::TermTagField;
using lines_Test = linestest::LinesTest;

// ---- Running-total limit ----

struct lines_TotalCase {
    const char* name;
    double subtotal;
    double amount;
    int kind;
    int expected;
};
void PrintTo(const lines_TotalCase& c, std::ostream* out) {
    *out << c.name;
}

class lines_TotalTest : public linestest::LinesTest, public testing::WithParamInterface<lines_TotalCase> {};

TEST_P(lines_TotalTest, TheRunningTotalStaysWithinFiveMillionExceptForTextLines) {
    const lines_TotalCase& c = GetParam();
    open_sale(1);
    context.Sale.totals.subtotal = c.subtotal;
    EXPECT_EQ(add({.kind = c.kind, .desc = "NEW", .amount = c.amount}), c.expected);
    EXPECT_EQ(count(), c.expected == 1 ? 2 : 1);
    if (c.expected == -1) {
        EXPECT_TRUE(logged("add_detail over amount abort"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, lines_TotalTest,
                         testing::Values(lines_TotalCase{"ItemPastTheLimit", 4999950.0, 100.0, 0, -1},
                                         lines_TotalCase{"TextLineIsNotTested", 4999950.0, 100.0, 5, 1},
                                         lines_TotalCase{"ExactlyFiveMillion", 4999900.0, 100.0, 0, 1},
                                         lines_TotalCase{"NegativePastTheLimit", -4999950.0, -100.0, 1, -1},
                                         lines_TotalCase{"CouponPastTheLimit", 4999999.0, 2.0, 6, -1}),
                         [](const testing::TestParamInfo<lines_TotalCase>& info) { return info.param.name; });

TEST_F(lines_Test, ARefusedFirstLineOpensNoTransaction) {
    ASSERT_FALSE(context.Sale.open);
    EXPECT_EQ(add({.amount = 5000000.01}), -1);
    EXPECT_FALSE(context.Sale.open);
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(logged("get next posnum"));
}

TEST_F(lines_Test, TheFirstLineOpensTheTransactionAndComesFirst) {
    EXPECT_EQ(add({.desc = "FIRST", .amount = 2.5}), 1);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_TRUE(context.Sale.receiptListShown);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(context.Sale.lineCount, 1);
    EXPECT_EQ(desc(0), "FIRST");
    EXPECT_DOUBLE_EQ(context.Sale.totals.subtotal, 2.5);
    EXPECT_TRUE(logged("get next posnum"));
    EXPECT_TRUE(logged("add_detail() done"));
}

// ---- Line limits ----

TEST_F(lines_Test, AtMaxDetailsOnlyTextLinesGoOn) {
    open_sale(200);
    EXPECT_EQ(add({.desc = "ITEM"}), 0);
    EXPECT_EQ(count(), 200);
    const auto boxes = fx.ui.calls();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Maximum details exceeded");
    EXPECT_TRUE(logged("add_detail() over MaxDetails abort"));

    EXPECT_EQ(add({.kind = 5, .desc = "NOTE"}), 1);
    EXPECT_EQ(count(), 201);
    EXPECT_EQ(desc(200), "NOTE");
}

TEST_F(lines_Test, FourHundredFiftyLinesRefuseEvenATextLineSilently) {
    max_details(400);
    open_sale(450);
    const std::size_t boxes = fx.ui.calls().size();
    EXPECT_EQ(add({.kind = 5, .desc = "NOTE"}), 0);
    EXPECT_EQ(count(), 450);
    EXPECT_EQ(fx.ui.calls().size(), boxes);
    EXPECT_TRUE(logged("add_detail() over default abort"));
}

TEST_F(lines_Test, AFullBufferBelowFourHundredFiftyRefusesATextLine) {
    max_details(100);
    ASSERT_EQ(context.Transaction->capacity_lines(), 150);
    open_sale(150);
    EXPECT_EQ(add({.kind = 5, .desc = "NOTE"}), 0);
    EXPECT_EQ(count(), 150);
    EXPECT_TRUE(logged("add_detail() over default abort"));
}

// ---- Where the line goes ----

TEST_F(lines_Test, WithoutPrintingOnTheFlyTheLineFollowsTheSelectedLineAndItsTextLines) {
    terminal(TermTagField::si_paper_type, 0);
    open_sale(2);
    // L0, its two text lines, L1.
    context.Transaction->set_line_count(1);
    shared::SaleLine text;
    text.fields().set_integer("type", 5);
    text.fields().set_text("desc", "T1");
    context.Transaction->add_line(text);
    text.fields().set_text("desc", "T2");
    context.Transaction->add_line(text);
    shared::SaleLine item;
    item.fields().set_text("desc", "L1");
    context.Transaction->add_line(item);
    context.Sale.lineCount = 4;
    select(0);

    EXPECT_EQ(add({.desc = "NEW"}), 1);
    ASSERT_EQ(count(), 5);
    EXPECT_EQ(desc(0), "L0");
    EXPECT_EQ(desc(1), "T1");
    EXPECT_EQ(desc(2), "T2");
    EXPECT_EQ(desc(3), "NEW");
    EXPECT_EQ(desc(4), "L1");
    EXPECT_EQ(features->calls.back(), "open 3");
    EXPECT_TRUE(logged("MenuPtr k"));
}

TEST_F(lines_Test, WithNothingSelectedTheLineGoesToTheEnd) {
    terminal(TermTagField::si_paper_type, 3);
    open_sale(3);
    EXPECT_EQ(add({.desc = "NEW"}), 1);
    EXPECT_EQ(desc(3), "NEW");
}

TEST_F(lines_Test, PrintingOnTheFlyAppendsAndPrintsToTheReceiptAndTheJournal) {
    const std::string journal = journal_dir() + "/JOURNAL.DAT";
    write_printers({"SLIP.TXT", "RECEIPT.TXT", "REMOTE.TXT", ""});
    terminal(TermTagField::si_paper_type, 1);
    terminal(TermTagField::print_mode, 0);
    terminal(TermTagField::electronic_journal, 1);
    open_sale(3);
    select(0);

    EXPECT_EQ(add({.desc = "NEW"}), 1);
    EXPECT_EQ(desc(3), "NEW");
    EXPECT_EQ(slot_file("RECEIPT.TXT"), "LINE NEW\r\n");
    ASSERT_TRUE(platform::fs::file_exists(journal));
    EXPECT_EQ(testsupport::read_whole_file(journal), "LINE NEW\r\n");
    EXPECT_EQ(slot_file("REMOTE.TXT"), "");
    EXPECT_TRUE(logged("Add detail print_detail() EJ"));
    // The current printer output is what it was.
    EXPECT_EQ(context.CurrentPrinterStream, nullptr);
    // The receipt's end prints only what is left; the next sale starts with nothing printed.
    EXPECT_TRUE(context.Sale.linesPrinted);
    reg::add_filesys_rec(context, true);
    EXPECT_FALSE(context.Sale.linesPrinted);
}

TEST_F(lines_Test, BufferedPrintingPrintsNothing) {
    write_printers({"SLIP.TXT", "RECEIPT.TXT", "REMOTE.TXT", ""});
    terminal(TermTagField::si_paper_type, 1);
    terminal(TermTagField::print_mode, 1);
    open_sale(1);
    EXPECT_EQ(add({.desc = "NEW"}), 1);
    EXPECT_EQ(slot_file("RECEIPT.TXT"), "");
    EXPECT_FALSE(logged("begin receipt print on the fly"));
    EXPECT_FALSE(context.Sale.linesPrinted);
}

TEST_F(lines_Test, TheDefaultPrinterSinkIsTheReceiptFormatter) {
    context.SaleFeatureHost = std::make_shared<testsupport::FakeSaleFeatures>();
    write_printers({"SLIP.TXT", "RECEIPT.TXT", "", ""});
    terminal(TermTagField::si_paper_type, 1);
    open_sale(1);
    // A text line prints from the line alone (an item line would look the item up).
    EXPECT_EQ(add({.kind = 5, .code = "", .desc = "THANK YOU", .amount = 0.0, .dept = ""}), 1);
    EXPECT_EQ(desc(1), "THANK YOU");
    // The fixture's printer record writes control code 8 as "<8>".
    EXPECT_EQ(slot_file("RECEIPT.TXT"), " THANK YOU                            <8>");
    EXPECT_TRUE(logged("call print_detail_() b in TForm1::printer_detail()"));
}

// ---- Stored fields ----

TEST_F(lines_Test, AStoredLineStartsWithoutItsSubtotalShareAndAGxLineIsVoid) {
    open_sale(0);
    set_work({.desc = "GIFT", .dept = "GX"});
    const shared::SaleFields work = context.CurrentLine.fields();
    work.set_real("subdisc", 3.0);
    work.set_integer("keydatrec", 7);
    work.set_integer("senior2", 1);
    work.set_integer("senior1", 1);
    ASSERT_EQ(reg::add_detail(context), 1);
    EXPECT_EQ(line(0).real("subdisc"), 0.0);
    EXPECT_EQ(line(0).integer("keydatrec"), 0);
    EXPECT_EQ(line(0).integer("senior2"), 0);
    EXPECT_EQ(line(0).integer("senior1"), 1);
    EXPECT_EQ(line(0).integer("void"), 1);
}

// ---- Kitchen output ----

TEST_F(lines_Test, KitchenVideoSendsModifiersAndItemsInDoubleWidth) {
    write_printers({"SLIP.TXT", "RECEIPT.TXT", "KITCHEN.TXT", ""});
    terminal(TermTagField::remote_printer, 2);
    terminal(TermTagField::kitchen_video, 1);
    terminal(TermTagField::double_width_line_width, 20);
    open_sale(0);
    ASSERT_EQ(add({.code = "B1", .desc = "BURGER", .qty = 2.0}), 1);
    EXPECT_EQ(reg::KitchenLineText(context, 0), "2   BURGER          ");
    ASSERT_EQ(add({.kind = 5, .desc = "EXTRA CHEESE", .dept = "MOD "}), 1);
    EXPECT_EQ(reg::KitchenLineText(context, 1), ".  EXTRA CHEESE");
    ASSERT_EQ(add({.kind = 5, .desc = "A NOTE", .dept = "X"}), 1);
    EXPECT_EQ(reg::KitchenLineText(context, 2), "");
    ASSERT_EQ(add({.code = "Z", .desc = "NOTHING", .qty = 0.0}), 1);

    EXPECT_EQ(slot_file("KITCHEN.TXT"), "<2><5>2   BURGER          <6><8>"
                                        "<2><5>.  EXTRA CHEESE     <6><8>");
    EXPECT_TRUE(logged("kitchen detail inside add_detail kitchen video"));
}

TEST_F(lines_Test, TheBixolonDirectiveWritesTheItemCodeBetweenItsMarks) {
    write_printers({"SLIP.TXT", "RECEIPT.TXT", "KITCHEN.TXT", ""});
    fx.set_option("remote_printer", "directive", " Bixolon ");
    terminal(TermTagField::remote_printer, 2);
    terminal(TermTagField::double_width_line_width, 14);
    open_sale(0);
    ASSERT_EQ(add({.code = "B1", .desc = "BURGER", .qty = 1.0}), 1);
    EXPECT_EQ(slot_file("KITCHEN.TXT"), "<2><5>1   BURGER    <6><8>bcodebegin<8>B1<8>bcodeend<8>");
    EXPECT_TRUE(logged("bixolon"));
}

TEST_F(lines_Test, TheKitchenWidthIsNeverNegative) {
    terminal(TermTagField::double_width_line_width, 2);
    open_sale(0);
    context.Transaction->add_line(shared::SaleLine());
    context.Transaction->line(0).set_real("qty", 3.0);
    context.Transaction->line(0).set_text("desc", "SOUP");
    EXPECT_EQ(reg::KitchenLineText(context, 0), "3   ");
}

// ---- Video recorder texts ----

TEST_F(lines_Test, ADiscountedLineShowsItsRegularValueAndTheDiscount) {
    open_sale(0);
    shared::SaleLine l;
    const shared::SaleFields f = l.fields();
    f.set_real("qty", 2.0);
    f.set_text("desc", "SHIRT");
    f.set_real("price", 10.0);
    f.set_real("amount", 15.0);
    f.set_integer("disctype", 1);
    context.Transaction->add_line(l);
    f.set_integer("void", 1);
    f.set_integer("disctype", 0);
    context.Transaction->add_line(l);
    f.set_integer("type", 4);
    f.set_text("desc", "SUBTOTAL DISC");
    f.set_real("amount", -3.0);
    context.Transaction->add_line(l);

    const std::vector<reg::DvrText> discounted = reg::DvrLineTexts(context, 0);
    ASSERT_EQ(discounted.size(), 2u);
    EXPECT_FALSE(discounted[0].detail);
    EXPECT_EQ(discounted[0].text, "2.00 SHIRT                             20.00");
    EXPECT_TRUE(discounted[1].detail);
    EXPECT_EQ(discounted[1].text, "          Discount                     -5.00");

    const std::vector<reg::DvrText> voided = reg::DvrLineTexts(context, 1);
    ASSERT_EQ(voided.size(), 1u);
    EXPECT_EQ(voided[0].text, "[VOID LINE] 2.00 SHIRT                             15.00");

    const std::vector<reg::DvrText> discount = reg::DvrLineTexts(context, 2);
    ASSERT_EQ(discount.size(), 1u);
    EXPECT_TRUE(discount[0].detail);
    EXPECT_EQ(discount[0].text, "     SUBTOTAL DISC                     -3.00");
}

// ---- Text lines ----

TEST_F(lines_Test, ALongDescriptionIsCutAndItsRestBecomesTheCode) {
    open_sale(0);
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ";
    ASSERT_EQ(reg::BuildDetailLine(context, forty, 0.0, ""), 0);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(line(0).integer("type"), 5);
    EXPECT_EQ(desc(0), forty.substr(0, 30));
    EXPECT_EQ(line(0).text("code"), forty.substr(30));
    // With a department the rest is dropped.
    ASSERT_EQ(reg::BuildDetailLine(context, forty, 0.0, "R"), 0);
    EXPECT_EQ(line(1).text("code"), "");
    EXPECT_EQ(line(1).text("dept"), "R");
}

TEST_F(lines_Test, APointsLineCarriesItsPointsInTheDiscount) {
    open_sale(0);
    ASSERT_EQ(reg::BuildDetailLineEx(context, "BONUS", 0.0, "T12.5", 2.0), 0);
    EXPECT_EQ(line(0).text("dept"), "T");
    EXPECT_DOUBLE_EQ(line(0).real("discount"), 12.5);
    EXPECT_DOUBLE_EQ(line(0).real("qty"), 2.0);
    EXPECT_EQ(desc(0), "BONUS (12.50 PTS)");
    ASSERT_EQ(reg::BuildDetailLine(context, "NONE", 0.0, "T"), 0);
    EXPECT_EQ(desc(1), "NONE");
    ASSERT_EQ(reg::AddTextLine(context, "THANK YOU"), 0);
    EXPECT_EQ(desc(2), "THANK YOU");
    EXPECT_EQ(line(2).text("dept"), "");
}

// ---- SCREEN.PRN ----

TEST_F(lines_Test, TheScreenFileBecomesTextLinesUpToByte26) {
    open_sale(0);
    const std::string long_line = "123456789012345678901234567890ABCDEFGHIJKLMNO"; // 45 characters
    testsupport::write_text_file(fx.term + "/SCREEN.PRN",
                                 "X$TOTAL\r\n" + long_line + "\r\n\x1aIGNORED\r\nAFTER\r\n");
    EXPECT_EQ(reg::LoadScreenFileLines(context), 2);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(line(0).text("dept"), "X$");
    EXPECT_EQ(desc(0), "TOTAL");
    EXPECT_EQ(line(1).text("dept"), "X");
    EXPECT_EQ(desc(1), long_line.substr(0, 30));
    EXPECT_EQ(line(1).text("code"), "ABCDEFGHIJ");
    EXPECT_EQ(line(1).integer("type"), 5);
    EXPECT_FALSE(platform::fs::file_exists(fx.term + "/SCREEN.PRN"));
    EXPECT_EQ(features->calls.back(), "open 1");
}

TEST_F(lines_Test, OnlyTheCardSlipOfTheScreenFileComesBackWhenAsked) {
    open_sale(0);
    testsupport::write_text_file(fx.term + "/SCREEN.PRN",
                                 "WHITE BREAD\r\nX$VISA ****1234\r\nTOTAL\r\nX$APPROVED\r\n");
    EXPECT_EQ(reg::LoadScreenFileLines(context, true), 2);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(desc(0), "VISA ****1234");
    EXPECT_EQ(desc(1), "APPROVED");
    EXPECT_EQ(line(1).text("dept"), "X$");
    EXPECT_FALSE(platform::fs::file_exists(fx.term + "/SCREEN.PRN"));
}

TEST_F(lines_Test, AScreenFileLineLongerThan49CharactersIsReadInChunks) {
    open_sale(0);
    testsupport::write_text_file(fx.term + "/SCREEN.PRN", std::string(60, 'A') + "\n");
    EXPECT_EQ(reg::LoadScreenFileLines(context), 2);
    EXPECT_EQ(line(1).text("desc"), std::string(11, 'A'));
}

TEST_F(lines_Test, TheScreenFileStopsAtMaxDetails) {
    open_sale(199);
    testsupport::write_text_file(fx.term + "/SCREEN.PRN", "ONE\r\nTWO\r\n");
    EXPECT_EQ(reg::LoadScreenFileLines(context), 1);
    EXPECT_EQ(count(), 200);
}

TEST_F(lines_Test, TheFirstLineCopiesTheReceiptHeaderBeforeIt) {
    features->header = {"MY STORE", "X$WELCOME"};
    EXPECT_EQ(add({.desc = "ITEM"}), 1);
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(desc(0), "MY STORE");
    EXPECT_EQ(line(1).text("dept"), "X$");
    EXPECT_EQ(desc(2), "ITEM");
    EXPECT_FALSE(platform::fs::file_exists(fx.term + "/SCREEN.PRN"));
}

// ---- Message-table warning ----

class lines_WarningTest : public lines_Test {
protected:
    void SetUp() override {
        LinesTest::SetUp();
        fx.make_table("MESSAGES");
        reg::RecordHandle& file = context.Handles.messages;
        file.handle = fx.layer.bp_open("MESSAGES");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        add_message("124", "NOT ELIGIBLE", "", "FOR WIC");
        add_message("106", "CODE NOT FOUND", "A VERY LONG SECOND LINE OF TEXT", "");
        ASSERT_GE(fx.layer.bp_select_tag(file.handle, "CODE"), 0);
    }
    void add_message(const char* code, const char* l1, const char* l2, const char* l3) {
        reg::RecordHandle& file = context.Handles.messages;
        fx.layer.bp_clear_record(file.handle, file.buffer);
        reg::RecordView view = fx.layer.view(file.handle, file.buffer);
        view.set_text("CODE", code);
        view.set_text("LINE1", l1);
        view.set_text("LINE2", l2);
        view.set_text("LINE3", l3);
        ASSERT_EQ(fx.layer.bp_append(file.handle, file.buffer), 1);
    }
};

TEST_F(lines_WarningTest, AnUnknownCodeWithoutTextShowsNothing) {
    EXPECT_EQ(reg::AskWarning(context, "999", "", false), -1);
    EXPECT_TRUE(fx.ui.calls().empty());
    EXPECT_EQ(reg::AskWarning(context, "", "", false), -1);
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(lines_WarningTest, AFoundCodeShowsItsLinesAndTheCodeWithCancelAlone) {
    fx.ui.expect(ModalResult::Cancel);
    fx.ui.expect(ModalResult::Cancel);
    EXPECT_EQ(reg::AskWarning(context, "124", "", false), 0);
    ASSERT_EQ(fx.ui.calls().size(), 1u);
    const auto& box = fx.ui.calls().front();
    EXPECT_EQ(box.text, "\rNOT ELIGIBLE\rFOR WIC\r\r124");
    EXPECT_EQ(box.buttons, platform::ui::Buttons{ModalResult::Cancel});
    EXPECT_EQ(box.default_button, ModalResult::None);
    EXPECT_TRUE(features->pole.empty());
    // An unknown code with a text shows the text.
    EXPECT_EQ(reg::AskWarning(context, "555", "PLEASE CHECK", false), 0);
    EXPECT_EQ(fx.ui.calls().back().text, "PLEASE CHECK\r\r555");
}

TEST_F(lines_WarningTest, CodeNotFoundShowsThePoleLinesAndYesOpensTheQuickAdd) {
    terminal(TermTagField::ad_height, 2);
    terminal(TermTagField::ad_width, 20);
    fx.ui.expect(ModalResult::Yes);
    EXPECT_EQ(reg::AskWarning(context, "106", "0123456", false), 0);
    const auto& box = fx.ui.calls().back();
    EXPECT_EQ(box.buttons, platform::ui::buttons::YesNo);
    EXPECT_EQ(box.text, "0123456\rCODE NOT FOUND\rA VERY LONG SECOND LINE OF TEXT\r\r106");
    EXPECT_EQ(features->pole, (std::vector<std::string>{"1:CODE NOT FOUND", "2:A VERY LONG SECOND L"}));
    EXPECT_EQ(features->quickAdd, std::vector<std::string>{"0123456"});

    fx.ui.expect(ModalResult::No);
    EXPECT_EQ(reg::AskWarning(context, "106", "777", false), 0);
    EXPECT_EQ(features->quickAdd.size(), 1u);
}

} // namespace

namespace {

TEST_F(lines_Test, WhileAnOrderLoadsTheFirstLineOnlyMarksTheSaleOpen) {
    context.Transaction->new_transaction();
    context.Sale.orderLoading = true;
    EXPECT_EQ(add({.desc = "ORDERED"}), 1);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(desc(0), "ORDERED");
    EXPECT_FALSE(logged("get next posnum"));
}

TEST_F(lines_Test, ARemoteJournalGetsTheLineToo) {
    write_printers({"SLIP.TXT", "RECEIPT.TXT", "REMOTE.TXT", ""});
    terminal(TermTagField::si_paper_type, 2);
    terminal(TermTagField::remote_printer, 3);
    open_sale(0);
    EXPECT_EQ(add({.desc = "NEW"}), 1);
    EXPECT_EQ(slot_file("RECEIPT.TXT"), "LINE NEW\r\n");
    EXPECT_EQ(slot_file("REMOTE.TXT"), "LINE NEW\r\n");
    EXPECT_TRUE(logged("Add detail print_detail() remote journal"));
}

TEST_F(lines_Test, ThePrintingHostAddsItsTextLinesThroughTheSale) {
    open_sale(1);
    reg::InstallSalePrintHost(context);
    reg::print_host(context).AddTextLine("APPROVED 123456");
    reg::print_host(context).BuildDetailLine("TOTAL TENDER", 12.5, "P");
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(desc(1), "APPROVED 123456");
    EXPECT_EQ(line(1).integer("type"), 5);
    EXPECT_EQ(desc(2), "TOTAL TENDER");
    EXPECT_EQ(line(2).text("dept"), "P");
    EXPECT_DOUBLE_EQ(line(2).real("amount"), 12.5);
}

// Printing reads department names and kinds through the host: a hash department, a plain one
// with the senior-discount mark, and a code the file does not have.
TEST_F(lines_Test, ThePrintingHostFindsDepartmentsInTheDepartmentFile) {
    fx.make_table("DEPT");
    reg::RecordHandle& dept = context.Handles.dept;
    dept.handle = fx.layer.bp_open("DEPT");
    ASSERT_GE(dept.handle, 0);
    dept.buffer = fx.layer.bp_alloc_record(dept.handle);
    struct Row {
        int code;
        const char* name;
        int type;
        int accum;
    };
    for (const Row& r : {Row{7, "GROCERY", 0, 1}, Row{15, "BOTTLES", 2, 0}}) {
        fx.layer.bp_clear_record(dept.handle, dept.buffer);
        reg::RecordView view = fx.layer.view(dept.handle, dept.buffer);
        view.set_number("CODE", r.code);
        view.set_text("NAME", r.name);
        view.set_number("TYPE", r.type);
        view.set_number("ACCUM_SR", r.accum);
        ASSERT_EQ(fx.layer.bp_append(dept.handle, dept.buffer), 1);
    }
    ASSERT_GE(fx.layer.bp_select_tag(dept.handle, "CODE"), 0);
    reg::InstallSalePrintHost(context);
    reg::PrintHost::Department found;
    ASSERT_TRUE(reg::print_host(context).FindDepartment("15", found));
    EXPECT_EQ(found.name, "BOTTLES");
    EXPECT_EQ(found.type, 2);
    EXPECT_TRUE(found.hasAccumSr);
    EXPECT_FALSE(found.accumSr);
    ASSERT_TRUE(reg::print_host(context).FindDepartment("7", found));
    EXPECT_EQ(found.name, "GROCERY");
    EXPECT_EQ(found.type, 0);
    EXPECT_TRUE(found.accumSr);
    EXPECT_FALSE(reg::print_host(context).FindDepartment("99", found));
}

} // namespace

namespace {

TEST_F(lines_Test, APrintingFailureIsLoggedAndTheLineStays) {
    write_printers({"SLIP.TXT", "RECEIPT.TXT", "", ""});
    terminal(TermTagField::si_paper_type, 1);
    open_sale(1);
    features->printFails = true;
    EXPECT_EQ(add({.desc = "NEW"}), 1);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(desc(1), "NEW");
    EXPECT_TRUE(logged("receipt print on the fly except printer jammed"));
    EXPECT_TRUE(logged("add_detail() done"));
    EXPECT_EQ(context.CurrentPrinterStream, nullptr);
}

} // namespace
