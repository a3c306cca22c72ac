// Tests of the graphic invoice over a sale built in code: the invoice rows and what each detail
// row prints, the department grouping, the address blocks, the page-end rules over three
// pages, the summary band, and the dispatch to a slot's printer with a recording printer
// (not installed, logo, PDF, printer selection) and through the receipt print's graphics
// route into journal.dat.
#include "register/print/graphics_invoice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "../print/print_fixture.h"
#include "platform/fs/files.h"
#include "platform/report/page_image.h"
#include "register/core/card_slip_sources.h"
#include "register/print/card_slip.h"
#include "register/print/journal_lines.h"
#include "register/print/receipt_print.h"
#include "register/print/summary_page_report.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"

namespace {

namespace report = platform::report;
using S = shared::StoreTagField;
using T = shared::TermTagField;

// One sale line as the tests write it, in the order the initialisers use. In the sales below, type
// 0 marks an item and type 5 a text or special line.
struct ginv_Line {
    std::string code;
    std::string desc;
    double qty = 1;
    double price = 0;
    double amount = 0;
    int type = 0;
    // Goes into the line's dept field. For an item this is the department number, such as "3"; on
    // the type 5 lines it carries a mark such as "pvb" or "X", which decides how the line is
    // shown.
    std::string tag{};
};

// What one detail row printed.
struct ginv_Row {
    std::string code, desc, qty, amount;
    // The band's print flag as the form's own handler left it. A row can be in the invoice table
    // and still be false here.
    bool printed = true;
};

// Keeps what the dispatch asked of the printer.
class ginv_Printer : public reg::PageReportPrinter {
public:
    // Empty unless a test fills it, so every printer counts as not installed by default.
    std::vector<std::string> installed;
    std::vector<std::string> printedOn;
    // Stands for the selection made before the dispatch. Tests compare it afterwards to see that
    // the dispatch put it back.
    std::string selected = "Office Laser";
    std::vector<std::string> InstalledPrinters() override { return installed; }
    void SelectPrinter(std::string_view name) override { selected = std::string(name); }
    std::string SelectedPrinter() const override { return selected; }
    // Lays the report out, as a real print would, and notes which printer was selected at that
    // moment. The order of selecting and printing therefore shows up in printedOn.
    void Print(report::Report& r) override {
        r.prepare();
        printedOn.push_back(selected);
    }
    // Clears the name, so a dispatch that ended on the default printer instead of the earlier one
    // would fail the "Office Laser" checks.
    void SelectDefaultPrinter() override { selected.clear(); }
};

class ginv_Test : public print_SlotTest {
protected:
    // Settings and language are loaded first, since text() then patches the loaded language
    // buffer. The tables must exist before add_dept writes to one. Number order and name order of
    // the two departments are opposite (1 is Zinc, 3 is Apples), so the grouping tests can tell
    // one sorting from the other.
    ginv_Test() {
        fx.set_terminal_number(T::terminal_num, 3);
        context.LoadSettingsRecords();
        context.LoadLanguage();
        fx.make_tables({"DEPT", "PLU", "USER"});
        add_dept(1, "Zinc");
        add_dept(3, "Apples");
        text(reg::graphics_text::Subtotal, "Subtotal");
        text(reg::graphics_text::TotalDue, "Total Due");
    }

    // Overwrites a language text in place and ends it with a zero byte: "Subtotal" takes 8 bytes
    // and the zero goes to offset + 8. The offset plus the length and the zero must fit inside the
    // buffer, which the caller has to see to.
    void text(std::size_t offset, std::string_view value) {
        auto bytes = context.LanguageTexts.bytes();
        std::memcpy(bytes.data() + offset, value.data(), value.size());
        bytes[offset + value.size()] = 0;
    }
    void add_dept(int code, const std::string& name) {
        fx.add_row(fx.own, "dept.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsInteger(code);
            t.FieldByName("name").SetAsString(name);
        });
    }
    // Replaces the context's transaction with a new one, so header fields beyond these have to be
    // set after this call. The total goes into taxable as well, which leaves no tax in the sale.
    // It is taken as given and not added up from the lines.
    void sale(const std::vector<ginv_Line>& lines, double total = 0, const std::string& posnum = "1234") {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        auto h = context.Transaction->header();
        h.set_text("posnum", posnum);
        h.set_real("taxable", total);
        h.set_real("total", total);
        for (const ginv_Line& l : lines) {
            // A new line each time round, so no field of the line before is carried over.
            shared::SaleLine line;
            auto f = line.fields();
            f.set_text("code", l.code);
            f.set_text("desc", l.desc);
            f.set_real("qty", l.qty);
            f.set_real("price", l.price);
            f.set_real("amount", l.amount);
            f.set_integer("type", l.type);
            f.set_text("dept", l.tag);
            context.Transaction->add_line(line);
        }
    }
    // Prepares the form's report, recording each detail row.
    std::shared_ptr<const report::PreparedReport> prepare(reg::TFormQrGraphicsInvoice& form) {
        rows.clear();
        // This takes the place of the band's hook, so it has to call the form's own handler
        // itself. That call comes first: it fills the captions and decides whether the row prints,
        // and only then are they worth recording.
        form.qrDetailBand->before_print = [&form, this](report::Band& band, bool& print) {
            form.qrDetailBandBeforePrint(band, print);
            rows.push_back({form.qrlblCode->caption, form.qrlblDesc->caption, form.qrlblQty->caption,
                            form.qrlblAmount->caption, print});
        };
        return form.QuickRep.prepare();
    }
    // Drops the rows that were in the table but not printed, and keeps the rest in order.
    std::vector<ginv_Row> printed_rows() const {
        std::vector<ginv_Row> out;
        for (const ginv_Row& r : rows)
            if (r.printed) out.push_back(r);
        return out;
    }
    // The device goes into the second entry, the one the tests reach through PrinterSlotPrimary.
    void primary_printer(const std::string& device) { write_printers({"", device}); }
    // Path of a file in the terminal's directory, where the dispatch leaves its text, PDF and
    // journal files.
    std::string local(const std::string& name) const { return fx.term + "/" + name; }

    std::vector<ginv_Row> rows;
};

TEST_F(ginv_Test, RowsPrintQuantitiesTextLinesAndLeaveOutSkippedAndBalanceLines) {
    // Two items with a whole and a broken quantity, a previous balance, a long text line, and then
    // lines whose marks should keep them off the invoice. The text line holds its first 20
    // characters in desc and the rest in code.
    sale({{"A1", "Two of these", 2, 5, 10},
          {"A2", "Half and one", 1.5, 2, 3},
          {"", "Previous Balance", 0, 0, 40, 5, "pvb"},
          {"tinued text", "A long text line con", 0, 0, 0, 5, ""},
          {"", "Hidden X", 0, 0, 0, 5, "X"},
          {"", "Hidden C", 0, 0, 0, 5, "C"},
          {"", "Tender", 0, 0, 0, 5, "T"},
          {"", "Zone", 0, 0, 0, 0, "9Z"}},
         13);
    reg::TFormQrGraphicsInvoice form(context);
    prepare(form);
    const std::vector<ginv_Row> shown = printed_rows();
    ASSERT_GE(shown.size(), 3u);
    // A whole quantity prints without decimals; 1.5 prints as "1.50".
    EXPECT_EQ(shown[0].qty, "2");
    EXPECT_EQ(shown[0].amount, "10.00");
    EXPECT_EQ(shown[1].qty, "1.50");
    // desc and code are joined into one text, and the code column stays empty so that the second
    // half is not printed twice.
    EXPECT_EQ(shown[2].desc, "A long text line continued text");
    EXPECT_EQ(shown[2].code, "");
    EXPECT_EQ(shown[2].amount, "") << "a text line shows no figures";
    for (const ginv_Row& r : shown)
        for (const char* hidden : {"Hidden X", "Hidden C", "Tender", "Zone", "Previous Balance"})
            EXPECT_NE(r.desc, hidden);
    int unprinted = 0;
    for (const ginv_Row& r : rows)
        unprinted += r.printed ? 0 : 1;
    // Two ways of hiding a line differ here. The previous balance becomes a row whose print flag
    // is turned off, while the lines marked X, C, T and 9Z never become rows; otherwise the count
    // would be higher.
    EXPECT_EQ(unprinted, 1) << "the previous-balance row is in the table but not printed";
    EXPECT_EQ(shown.back().desc, "Total Due");
    // The total is the 13 given to the sale, 10 + 3 for the two items. The previous balance of 40
    // is not part of it.
    EXPECT_EQ(shown.back().amount, "13.00");
}

struct ginv_GroupCase {
    const char* name;
    bool byName;
    std::vector<std::string> expected; // descriptions in order, headings included
};
// GoogleTest finds this by argument type and prints the case's name in messages instead of the
// struct's raw bytes.
void PrintTo(const ginv_GroupCase& c, std::ostream* os) { *os << c.name; }

// Joins the invoice fixture with the case parameter, so the grouping tests use the same
// departments and helpers.
class ginv_GroupTest : public ginv_Test, public ::testing::WithParamInterface<ginv_GroupCase> {};

TEST_P(ginv_GroupTest, PaperTypeFiveGroupsItemRowsUnderDepartmentHeadings) {
    fx.set_terminal_number(T::si_paper_type, 5);
    if (GetParam().byName) fx.set_option("Graphical_Invoice", "smart", "DEPT_NAME");
    // Paper type and grouping option are both written before this load, and the form is built
    // after it.
    context.LoadSettingsRecords();
    // The Zinc line stands between the two Apples lines, so the department 3 items are gathered
    // only if grouping really reorders the rows.
    sale({{"C3", "Carrot", 1, 1, 1, 0, "3"}, {"Z1", "Zinc plate", 1, 2, 2, 0, "1"}, {"C4", "Cress", 1, 3, 3, 0, "3"}},
         6);
    reg::TFormQrGraphicsInvoice form(context);
    prepare(form);
    std::vector<std::string> descs;
    for (const ginv_Row& r : printed_rows())
        descs.push_back(r.desc);
    ASSERT_GE(descs.size(), GetParam().expected.size());
    // Only the leading rows, up to the subtotal, are compared. The rows between it and the closing
    // total are left open, and the last one is checked on its own.
    descs.resize(GetParam().expected.size());
    EXPECT_EQ(descs, GetParam().expected);
    EXPECT_EQ(printed_rows().back().desc, "Total Due") << "the summary rows follow the groups";
}

// By number, department 1 (Zinc) comes before 3 (Apples); by name, Apples comes first. The items
// under each heading stay the same. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Grouping, ginv_GroupTest,
    ::testing::Values(ginv_GroupCase{"ByDepartment", false, {"Zinc", "Zinc plate", "Apples", "Carrot", "Cress", "Subtotal"}},
                      ginv_GroupCase{"ByDepartmentName", true, {"Apples", "Carrot", "Cress", "Zinc", "Zinc plate", "Subtotal"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ginv_Test, AddressLayoutBillToShipToSwapsTheBlocks) {
    {
        reg::TFormQrGraphicsInvoice form(context);
        EXPECT_EQ(form.ShipTo.left(), reg::kInvoiceLeftBlock);
        EXPECT_EQ(form.BillTo.left(), reg::kInvoiceRightBlock);
    }
    // The option is changed after the first form was built. The blocks take their places while the
    // form is constructed, as neither form is prepared here, so a second form is needed to see the
    // swap.
    context.Options.InvoiceAddressLayout = "ShipTo BillToShipTo";
    reg::TFormQrGraphicsInvoice form(context);
    EXPECT_EQ(form.ShipTo.left(), reg::kInvoiceRightBlock);
    EXPECT_EQ(form.BillTo.left(), reg::kInvoiceLeftBlock);
    // The labels inside the blocks move along with the blocks' own left edges.
    EXPECT_GT(form.ShipTo.name->left, form.BillTo.name->left);
}

TEST_F(ginv_Test, CustomerAddressesFillBothBlocks) {
    // Customers live in the shared data directory, unlike the department table, which is in the
    // terminal's own.
    fx.make_table("CUSTOMER", fx.sharedData);
    fx.add_row(fx.sharedData, "customer.dbf", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("C100");
        t.FieldByName("address00").SetAsString("1 Main St");
        t.FieldByName("address01").SetAsString("Townsville");
    });
    sale({{"A1", "Item", 1, 1, 1}}, 1);
    // Set after sale(), which replaces the whole transaction. The code is the key to the customer
    // record; the printed name comes from this header and not from the record, which has none.
    context.Transaction->header().set_text("custcode", "C100");
    context.Transaction->header().set_text("custname", "JANE DOE");
    reg::TFormQrGraphicsInvoice form(context);
    prepare(form);
    EXPECT_EQ(form.BillTo.name->caption, "JANE DOE    (C100)");
    EXPECT_EQ(form.ShipTo.name->caption, "JANE DOE    (C100)");
    EXPECT_EQ(form.BillTo.address[0]->caption, "1 Main St");
    EXPECT_EQ(form.ShipTo.address[1]->caption, "Townsville") << "no ship-to record: the customer's address";
}

// Over three pages the last row of pages 1 and 2 is ruled below; the last page's last row is
// not (only the summary band's top rule closes the table there).
TEST_F(ginv_Test, PageEndRulesUnderTheLastRowOfEveryPageButTheLast) {
    std::vector<ginv_Line> lines;
    for (int i = 1; i <= 100; ++i)
        lines.push_back({"I" + std::to_string(i), "Item " + std::to_string(i), 1, 1, 1});
    sale(lines, 100);
    reg::TFormQrGraphicsInvoice form(context);
    // Runs before prepare because a row has to know, when it is drawn, whether it is the last one
    // on its page. Three pages give two page ends, as the last page does not count as one.
    form.CountPageEnds();
    const auto prepared = prepare(form);
    ASSERT_EQ(prepared->pages.size(), 3u);
    EXPECT_EQ(form.PageEnds.size(), 2u);

    auto rules_at = [&](const report::PageImage& page, double y) {
        // Counts the horizontal lines at exactly this height that are wider than 600, which keeps
        // shorter lines out. The comparison is exact, so the caller passes a band's top plus
        // height as the layout computed it.
        int count = 0;
        for (const auto& op : page.ops)
            if (const auto* l = std::get_if<report::LineOp>(&op))
                if (l->y1 == y && l->y2 == y && l->x2 - l->x1 > 600) ++count;
        return count;
    };
    for (const auto& page : prepared->pages) {
        const report::PlacedBand* last = nullptr;
        const report::PlacedBand* summary = nullptr;
        int details = 0;
        // Leaves last on the page's final detail band and summary on the summary band, or null on
        // a page without one.
        for (const auto& b : page.bands) {
            if (b.kind == report::BandKind::Detail) last = &b, ++details;
            if (b.kind == report::BandKind::Summary) summary = &b;
        }
        ASSERT_NE(last, nullptr) << page.number;
        const double bottom = last->top + last->height;
        // When the summary band starts right where the last row ends, its top rule lies at the
        // same height and is counted too. One line is then expected, and none if the band starts
        // elsewhere or is on another page.
        const int summary_rule = summary && summary->top == bottom ? 1 : 0;
        if (page.number < 3)
            EXPECT_EQ(rules_at(page, bottom), 1) << "page " << page.number;
        else
            EXPECT_EQ(rules_at(page, bottom), summary_rule) << "the last page's last row";
        // No other row of the page is ruled below.
        for (const auto& b : page.bands) {
            if (b.kind == report::BandKind::Detail && &b != last) {
                // Shows that the rule belongs to the page end and is not drawn under every row.
                EXPECT_EQ(rules_at(page, b.top + b.height), 0) << "page " << page.number;
            }
        }
    }
}

TEST_F(ginv_Test, SummaryBandIsOnePixelWithoutMessagesAndGrowsWithThem) {
    sale({{"A1", "Item", 1, 1, 1}}, 1);
    {
        reg::TFormQrGraphicsInvoice form(context);
        const auto prepared = prepare(form);
        const report::PlacedBand* summary = nullptr;
        for (const auto& b : prepared->pages.back().bands)
            if (b.kind == report::BandKind::Summary) summary = &b;
        ASSERT_NE(summary, nullptr);
        // Without messages the band is kept at a height of 1 and not removed, so it is still there
        // among the page's bands.
        EXPECT_EQ(summary->height, 1);
        EXPECT_FALSE(form.qrmemoSummary->enabled);
    }
    fx.set_store_text(S::si_message, "Thank you", 0);
    fx.set_store_text(S::si_message_new, "Come again", 1);
    // Both messages must be loaded before the second form is built. One comes from the older field
    // and the other from the newer one, and they print in that order.
    context.LoadSettingsRecords();
    reg::TFormQrGraphicsInvoice form(context);
    const auto prepared = prepare(form);
    EXPECT_TRUE(form.qrmemoSummary->enabled);
    EXPECT_EQ(form.qrmemoSummary->lines, (std::vector<std::string>{"Thank you", "Come again"}));
    // Two lines of 20 each plus 30 make 70.
    EXPECT_EQ(form.qrSummaryBand->height, 2 * 20 + 30);
}

// ---- Dispatch ----

TEST_F(ginv_Test, AnUninstalledPrinterGetsATextFileOfItsNameAndNoPrint) {
    // The recording printer's list is empty, so this device is not installed. The dispatch then
    // writes the invoice as text to a file named after the device, and writes the export file as
    // well.
    primary_printer("Back Room");
    sale({{"A1", "Widget", 1, 4, 4}}, 4);
    ginv_Printer printer;
    EXPECT_EQ(reg::PrintGraphicsInvoice(context, context.PrinterSlotPrimary, 0, "", printer), 1);
    EXPECT_TRUE(printer.printedOn.empty());
    ASSERT_TRUE(platform::fs::file_exists(local("Back Room")));
    EXPECT_NE(testsupport::read_whole_file(local("Back Room")).find("Widget"), std::string::npos);
    EXPECT_TRUE(platform::fs::file_exists(local(reg::kPageReportExportFile)));
    // Nothing was printed, and the earlier selection still stands.
    EXPECT_EQ(printer.selected, "Office Laser");
}

TEST_F(ginv_Test, AnInstalledPrinterPrintsWithoutAMissingLogoAndTheSelectionComesBack) {
    primary_printer("front desk");
    fx.set_option("graphics_invoice", "LogoFileName", "nologo.bmp");
    sale({{"A1", "Widget", 1, 4, 4}}, 4);
    ginv_Printer printer;
    printer.installed = {"Office Laser", "Front Desk"};
    reg::PrintGraphicsInvoice(context, context.PrinterSlotPrimary, 0, "", printer);
    // The installed name is "Front Desk" but the slot says "front desk". The match ignores case,
    // and the printer is selected by the slot's spelling. The logo file named above does not
    // exist, which must not stop the print.
    EXPECT_EQ(printer.printedOn, (std::vector<std::string>{"front desk"})) << "found by name in any case";
    EXPECT_EQ(printer.selected, "Office Laser");
}

TEST_F(ginv_Test, ASlotNamingACupsQueuePrintsOnThatPrinter) {
    primary_printer("CUPS:Front Desk");
    sale({{"A1", "Widget", 1, 4, 4}}, 4);
    ginv_Printer printer;
    printer.installed = {"Office Laser", "Front Desk"};
    reg::PrintGraphicsInvoice(context, context.PrinterSlotPrimary, 0, "", printer);
    // The prefix is taken off before the printer is looked up and selected.
    EXPECT_EQ(printer.printedOn, (std::vector<std::string>{"Front Desk"}));
    // No text file under the slot's name, nor under one with the colon replaced, so the slot was
    // not handled as an uninstalled printer.
    EXPECT_FALSE(platform::fs::file_exists(local("CUPS:Front Desk")));
    EXPECT_FALSE(platform::fs::file_exists(local("CUPS_Front Desk")));
    EXPECT_EQ(printer.selected, "Office Laser");
}

TEST_F(ginv_Test, ThePdfOptionWritesTheTransactionNumberAsAFile) {
    primary_printer("Front Desk");
    fx.set_option("graphical_invoice", "Export", "pdf");
    sale({{"A1", "Widget", 1, 4, 4}}, 4, "1234");
    ginv_Printer printer;
    // The printer is installed here, so the empty printedOn below is due to the PDF option and not
    // to a missing printer.
    printer.installed = {"Front Desk"};
    reg::PrintGraphicsInvoice(context, context.PrinterSlotPrimary, 0, "", printer);
    EXPECT_TRUE(printer.printedOn.empty());
    // The file is named after the sale's posnum, "1234".
    EXPECT_TRUE(platform::fs::file_exists(local("1234.pdf")));
}

TEST_F(ginv_Test, AFirstGraphicsPrintAppendsTheExportToTheJournal) {
    primary_printer("Front Desk");
    fx.set_terminal_number(T::si_paper_type, 4);
    context.LoadSettingsRecords();
    sale({{"A1", "Widget", 1, 4, 4}}, 4);
    // Shared, because the context holds the printer for the receipt print while the test keeps its
    // own pointer to read the result.
    auto printer = std::make_shared<ginv_Printer>();
    printer->installed = {"Front Desk"};
    context.PageReports = printer;
    reg::PrintTransaction(context, reg::copy_kind::First, 0);
    EXPECT_EQ(printer->printedOn.size(), 1u);
    const std::string journal = testsupport::read_whole_file(local(reg::kJournalAppendFile));
    const std::string exported = testsupport::read_whole_file(local(reg::kPageReportExportFile));
    // rfind with position 0 tests only the start of the text. The journal must open with five
    // empty lines and a rule of 96 equals signs, and the exported invoice follows.
    EXPECT_EQ(journal.rfind("\r\n\r\n\r\n\r\n\r\n" + std::string(96, '=') + "\r\n", 0), 0u) << journal.substr(0, 120);
    EXPECT_NE(journal.find("Widget"), std::string::npos);
    EXPECT_FALSE(exported.empty());
}

} // namespace
