// Tests of the small printed pieces: the invoice's two-row headings, the signature line,
// kitchen printer numbers and channels, the previous-balance facts,
// department files, the retain-copy notice, the terminal's receipt texts and the card slip
// with its journal copy, on printer slots that are files.
#include "register/print/printed_extras.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "fake_sale_hosts.h"
#include "platform/fs/files.h"
#include "print_fixture.h"
#include "print_sale.h"
#include "register/core/card_slip_sources.h"
#include "register/core/journal_files.h"
#include "register/print/page_invoice.h"
#include "shared/settings/storetag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// One pair of heading texts with the rows expected from it. The rows list only their leading
// entries; padded() supplies the rest.
struct HeadingCase {
    const char* first;
    const char* second;
    std::vector<std::string> top;
    std::vector<std::string> bottom;
};
// GoogleTest finds this by its name and the argument's namespace, and uses it to show a failing
// case as its two texts.
void PrintTo(const HeadingCase& c, std::ostream* os) {
    *os << '"' << c.first << "\" + \"" << c.second << '"';
}

// Unused entries are a single blank, not an empty string, so a row of four captions ends in six "
// " entries. A list longer than ten would be cut to ten.
std::vector<std::string> padded(std::vector<std::string> items) {
    items.resize(10, " ");
    return items;
}

class extras_Headings : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(extras_Headings, SplitIntoTopAndBottomRowsOfTenEntries) {
    const HeadingCase& c = GetParam();
    std::vector<std::string> top, bottom;
    reg::SplitHeadingTexts(c.first, c.second, top, bottom);
    EXPECT_EQ(top, padded(c.top));
    EXPECT_EQ(bottom, padded(c.bottom));
}

// The second text continues the columns of the first. In the first case the columns are
// "Code|Item", "Description", "Qty" and "Price|Unit": a "|" puts its left part on top and its
// right part below, and a column without one leaves "" on top. In the second case the last caption
// keeps its trailing blank, as "Amount ".
INSTANTIATE_TEST_SUITE_P(Texts, extras_Headings,
                         ::testing::Values(
                             // Commas: a caption without "|" goes to the bottom row only.
                             HeadingCase{"Code|Item,Description",
                                         "Qty,Price|Unit",
                                         {"Code", "", "", "Price"},
                                         {"Item", "Description", "Qty", "Unit"}},
                             // Blanks: runs of blanks give no empty entries.
                             HeadingCase{"Code  Item|Desc",
                                         "  Qty   Amount ",
                                         {"", "Item", "", ""},
                                         {"Code", "Desc", "Qty", "Amount "}},
                             // A comma in the first text only: the blank inside the second text stays.
                             HeadingCase{"A,B", "Unit Price", {"", "", ""}, {"A", "B", "Unit Price"}}));

TEST(extras_Pieces, SignatureLineFillsThirtyEightColumnsAndPrinterKindsMap) {
    // The text, the three characters " : " and the underscores make up 38 columns: 9 + 3 + 26.
    EXPECT_EQ(reg::SignatureLineText("Signature"), "Signature : " + std::string(26, '_'));
    // At 35 characters the text and " : " already fill the 38 columns, so no underscore follows. A
    // longer text is not cut either: 40 characters give a line of 43.
    EXPECT_EQ(reg::SignatureLineText(std::string(35, 'S')), std::string(35, 'S') + " : ");
    EXPECT_EQ(reg::SignatureLineText(std::string(40, 'S')), std::string(40, 'S') + " : ");
    EXPECT_EQ(reg::SignatureLineText(""), " : " + std::string(35, '_'));

    // Kinds 1 and 2 swap their printers, 0, 3 and 4 keep their number, and the other values tried,
    // including a negative one, fall back to printer 3.
    const int kinds[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 4}, {5, 3}, {7, 3}, {-1, 3}};
    for (const auto& [kind, printer] : kinds)
        EXPECT_EQ(reg::KitchenPrinterNumber(kind), printer) << kind;
}

class extras_Test : public print_SlotTest {
protected:
    extras_Test() {
        write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
        context.LoadSettingsRecords();
    }
    // The journal is closed here, before the base destructors take down the slots and the fixture.
    ~extras_Test() override { reg::CloseJournalFile(context, reg::kJournalFile); }
    // Builds a DEPT table with one row for each code and leaves it open in the context's
    // department handle, positioned on the CODE tag, where the code under test uses it.
    void departments(std::initializer_list<const char*> codes) {
        reg::RecordHandle& file = context.Handles.dept;
        fx.make_table("DEPT");
        file.handle = fx.layer.bp_open("DEPT");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        for (const char* code : codes) {
            // The one record buffer serves every row, so it is cleared to keep values of the
            // previous row out of the next.
            fx.layer.bp_clear_record(file.handle, file.buffer);
            reg::RecordView view = fx.layer.view(file.handle, file.buffer);
            // The layout decides how the code is stored: a field of type 15 takes a number,
            // otherwise text. In the numeric case std::stod throws on a code that does not start
            // with a number.
            if (view.field("CODE").type == 15)
                view.set_number("CODE", std::stod(code));
            else
                view.set_text("CODE", code);
            ASSERT_EQ(fx.layer.bp_append(file.handle, file.buffer), 1);
        }
        ASSERT_GE(fx.layer.bp_select_tag(file.handle, "CODE"), 0);
    }
};

// The slots are opened out of order and slot 2 stays current, so a channel must be chosen by its
// number and not by opening order or by the current slot.
TEST_F(extras_Test, PrinterChannelsFollowThePrinterNumbers) {
    open_slot(1);
    open_slot(3);
    open_slot(4);
    open_slot(2);
    EXPECT_EQ(reg::PrinterChannel(context, 0), nullptr);
    for (int printer : {1, 2, 3, 4})
        EXPECT_EQ(reg::PrinterChannel(context, printer), context.PrinterSlots->SlotStream(printer))
            << printer;
    // An unknown number falls back to the stream of slot 3, while 0 above gives no channel at all.
    EXPECT_EQ(reg::PrinterChannel(context, 9), context.PrinterSlots->SlotStream(3));
}

TEST_F(extras_Test, PreviousBalanceFactsComeFromTheSale) {
    fx.set_store_number(StoreTagField::on_acct_type, 3);
    context.LoadSettingsRecords();
    // Two previous-balance lines are present to show that the first one's 42.5 is returned, not
    // the sum of 49.5.
    printsale::make_sale(context, {{.code = "A1", .amount = 10.0},
                                   {.type = 5, .tag = "pvb", .desc = "Previous Balance", .amount = 42.5},
                                   {.type = 5, .tag = "pvb", .amount = 7.0}});
    auto header = context.Transaction->header();
    header.set_real("total", 55.25);
    header.set_integer("type", 0);
    EXPECT_TRUE(reg::HasPreviousBalanceLine(context));
    EXPECT_DOUBLE_EQ(reg::PreviousBalanceLineAmount(context), 42.5);
    EXPECT_FALSE(reg::HasOnAccountTender(context));
    EXPECT_DOUBLE_EQ(reg::RoaAmount(context), 0.0);
    // The index counts from 0, so the on-account tender, set to 3 above, has its amount at index
    // 2.
    header.set_real("payamoun", 20.0, 2);
    EXPECT_DOUBLE_EQ(reg::OnAccountTenderAmount(context), 20.0);
    EXPECT_TRUE(reg::HasOnAccountTender(context));
    // The total counts as the received-on-account amount only after the type changes from 0 to 6;
    // with type 0 the same 55.25 gave 0.
    header.set_integer("type", 6);
    EXPECT_DOUBLE_EQ(reg::RoaAmount(context), 55.25);

    EXPECT_FALSE(reg::PrintsPreviousBalance(context)); // no customer
    header.set_text("custcode", "C100");
    EXPECT_FALSE(reg::PrintsPreviousBalance(context)); // switches off
    // Both switches are needed: with a customer and this one alone the answer is still no.
    terminal(TermTagField::double_width_on_acct_trans, 1);
    EXPECT_FALSE(reg::PrintsPreviousBalance(context));
    terminal(TermTagField::double_width_on_acct_balance, 1);
    EXPECT_TRUE(reg::PrintsPreviousBalance(context));

    // This replaces the transaction and destroys the old one, so the header view taken above must
    // not be used from here on.
    printsale::make_sale(context, {{.code = "A1", .amount = 10.0}});
    EXPECT_FALSE(reg::HasPreviousBalanceLine(context));
    EXPECT_DOUBLE_EQ(reg::PreviousBalanceLineAmount(context), 0.0);
}

TEST_F(extras_Test, DepartmentFilesPrintOnceEachInOrderOfFirstAppearance) {
    departments({"5", "7", "12"});
    testsupport::write_text_file(fx.own + "/dept5.PRN", "FIVE\r\n");
    testsupport::write_text_file(fx.own + "/dept7.PRN", "SEVEN\r\n");
    testsupport::write_text_file(fx.own + "/dept9.PRN", "NINE\r\n");
    // Department 5 appears twice but is listed once, and "07" matches code 7, so the tag is
    // compared as a number. Department 9 has a file but no table row, and 12 has a row but appears
    // only on a text line and has no file; neither is listed.
    printsale::make_sale(context, {{.code = "A", .tag = "5"},
                                   {.code = "B", .tag = "07"},
                                   {.code = "C", .tag = "5"},
                                   {.type = 5, .tag = "12", .desc = "text line"},
                                   {.code = "D", .tag = "9"}, // no such department
                                   {.code = "E", .tag = "X"}});
    EXPECT_EQ(reg::DepartmentFileNames(context), (std::vector<std::string>{"dept5.PRN", "dept7.PRN"}));
    open_slot(2);
    reg::PrintDepartmentFiles(context);
    // The files reach the printer with their own CR LF bytes, not with the slot's "<8>" line end.
    EXPECT_EQ(slot_file("p2.prn"), "FIVE\r\nSEVEN\r\n");
}

// Each notice line begins with the line end "<8>" and none follows the last one, so the signature
// text continues directly after the French notice. A caller has to end the line itself.
TEST_F(extras_Test, RetainCopyNoticesAndSignatureLineAreLeftUnended) {
    open_slot(2);
    EXPECT_EQ(reg::PrintRetainCopyNotice(context), 4);
    EXPECT_EQ(reg::PrintRetainCopyNoticeFr(context), 4);
    reg::PrintSignatureLine(context, "Signature");
    EXPECT_EQ(slot_file("p2.prn"), "<8>*Important*<8>*Retain this copy for your records*"
                                   "<8>*IMPORTANT*<8>*Conserver cette copie pour vos dossiers*"
                                   "Signature : " +
                                       std::string(26, '_'));
}

// A Telium terminal with given receipt-text blocks.
class extras_Telium : public reg::TeliumSlipSource {
public:
    // Indexed directly by ReceiptTexts without a range check, so the list number must be 0 to 3.
    std::vector<std::string> blocks[4];
    bool PrintsSlip() const override { return true; }
    std::string Tag(int) const override { return {}; }
    bool Approved() const override { return true; }
    bool SignatureRequired() const override { return false; }
    bool DebitCard() const override { return false; }
    bool Refund() const override { return false; }
    bool DisclaimersWanted() const override { return false; }
    std::string EntryModeText() const override { return {}; }
    std::string StatusText() const override { return {}; }
    std::string VerificationText() const override { return {}; }
    std::string DateText() const override { return {}; }
    std::string TimeText() const override { return {}; }
    std::vector<std::string> ReceiptTexts(int list) const override { return blocks[list]; }
};

TEST_F(extras_Test, TerminalReceiptTextsPrintBlocksWithTheirExtraLineEnds) {
    open_slot(2);
    // Without a terminal the call returns 0 and writes nothing, as the file contents checked at
    // the end confirm.
    EXPECT_EQ(reg::PrintTerminalReceiptTexts(context, true), 0); // no terminal
    extras_Telium telium;
    telium.blocks[0] = {"A1", "A2"};
    telium.blocks[2] = {"C1"};
    telium.blocks[3] = {"D1"};
    // The context keeps a plain pointer to this local object, so it is cleared again before the
    // test body ends.
    context.TeliumSlip = &telium;
    // The result counts the line ends written: one after A1, one after A2 and an extra one closing
    // the block make 3. Block 2 is left out because the flag is false.
    EXPECT_EQ(reg::PrintTerminalReceiptTexts(context, false), 3);
    // With the flag true, C1 adds one line end without an extra one, giving 4. The text D1 of
    // block 3 is never printed.
    EXPECT_EQ(reg::PrintTerminalReceiptTexts(context, true), 4);
    // Block 1 also closes with an extra line end, so B1 adds two to the 3 of block 0.
    telium.blocks[1] = {"B1"};
    EXPECT_EQ(reg::PrintTerminalReceiptTexts(context, false), 5);
    context.TeliumSlip = nullptr;
    EXPECT_EQ(slot_file("p2.prn"), "A1<8>A2<8><8>"
                                   "A1<8>A2<8><8>C1<8>"
                                   "A1<8>A2<8><8>B1<8><8>");
}

TEST_F(extras_Test, CardSlipGoesToThePrimaryPrinterAndToTheJournal) {
    // These two settings produce the end of the slip checked below: two line feeds as "<8><8>",
    // then the cutter code "<15>".
    terminal(TermTagField::si_line_feeds, 2);
    terminal(TermTagField::auto_cutter, 1);
    open_slot(2);
    // Slot 1 is made current last, so the checks on slot 2 prove that the call itself switches to
    // the primary printer.
    open_slot(1); // another printer is current before
    // This terminal has no journal directory: no journal copy, 0, the primary printer current.
    EXPECT_EQ(reg::PrintCardSlipWithJournalCopy(context, 0, 0), 0);
    EXPECT_EQ(context.CurrentPrinterSlot, 2);
    EXPECT_EQ(context.CurrentPrinterStream, context.PrinterSlots->SlotStream(2));
    // Kept before the second call, because the slot file grows: afterwards it must hold exactly
    // this slip twice.
    const std::string once = slot_file("p2.prn");
    EXPECT_TRUE(once.ends_with("<8><8><15>")) << once;
    EXPECT_EQ(slot_file("p1.prn"), "");

    // An offline-capable store keeps its journal in JOURNAL.TMP: the slip is copied there.
    fx.set_store_number(StoreTagField::support_network_offline, 1);
    context.LoadSettingsRecords();
    // The same call now returns 2 instead of 0, and the paper slip is unchanged by the copying.
    EXPECT_EQ(reg::PrintCardSlipWithJournalCopy(context, 0, 0), 2);
    EXPECT_EQ(context.CurrentPrinterSlot, 2);
    EXPECT_EQ(slot_file("p2.prn"), once + once);
    const std::string journal = testsupport::read_whole_file(fx.term + "/JOURNAL.TMP");
    // The journal gets real CR LF line ends where the printer got its "<8>" codes, and the cutter
    // code is not copied.
    EXPECT_TRUE(journal.ends_with("\r\n\r\n")) << journal;
    EXPECT_EQ(journal.find("<15>"), std::string::npos);
}

// The printing host's own members reach these pieces unless a host replaces them.
TEST_F(extras_Test, ThePrintingHostsDefaultMembersPrintThesePieces) {
    // A separate host without the fixture's recorder, called directly, so its inherited members do
    // the printing.
    testsupport::FakePrintHost plain;
    departments({"5"});
    testsupport::write_text_file(fx.own + "/dept5.PRN", "FIVE\r\n");
    printsale::make_sale(context, {{.code = "A", .tag = "05"}});
    extras_Telium telium;
    telium.blocks[0] = {"A1"};
    telium.blocks[2] = {"C1"};
    context.TeliumSlip = &telium;
    context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
    // Overwrites one text inside the loaded language block. The terminating zero is copied too, so
    // the rest of a longer earlier text is not read; the block must be loaded first and the value
    // must fit in its place.
    auto text = [&](std::size_t position, const char* value) {
        std::memcpy(context.LanguageTexts.bytes().data() + position, value, std::strlen(value) + 1);
    };
    text(reg::invoice_text::Headings, "Code|Item,Description");
    text(reg::invoice_text::SecondHeadings, "Qty,Price|Unit");
    open_slot(2);

    plain.PrintDepartmentMessages(context);
    // Block 0 gives two line ends, its own and the extra one, and block 2 gives one, which makes
    // 3.
    EXPECT_EQ(plain.PrintTerminalClosingLines(context, true), 3);
    plain.PrintRegisterSignatureLine(context, "Sign");
    context.TeliumSlip = nullptr;
    // "Sign" takes 4 columns and " : " takes 3, leaving 31 underscores of the 38.
    EXPECT_EQ(slot_file("p2.prn"), "FIVE\r\nA1<8><8>C1<8>Sign : " + std::string(31, '_'));
    std::vector<std::string> top, bottom;
    // The headings come from the two language texts set above, the same pair as in the first
    // heading case, so the same rows are expected.
    plain.split_column_headings(context, top, bottom);
    EXPECT_EQ(top, padded({"Code", "", "", "Price"}));
    EXPECT_EQ(bottom, padded({"Item", "Description", "Qty", "Unit"}));
}

} // namespace
