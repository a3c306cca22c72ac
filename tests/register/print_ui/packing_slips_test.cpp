// Tests of packing slips over a sale built in code: the printer chosen by location and sale
// type, the whole slip on one printer, item-based slips on each flagged printer with the
// flagged lines only, and the packing-slip work table.
#include "register/print/packing_slips.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../print/print_fixture.h"
#include "platform/data/field.h"
#include "register/print/graphics_invoice.h"
#include "register/print/summary_page_report.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace {

namespace report = platform::report;
using T = shared::TermTagField;
using Codes = std::vector<std::string>;

// The item codes of the packing-slip work table.
Codes work_table_codes(reg::RegisterContext& context) {
    // A fresh table object is opened on each call, so the codes are those stored at that moment
    // and not rows kept from an earlier read. Rows come back in table order, which the tests
    // compare with the order of the sale lines.
    reg::TTableTempInvoice rows(context.settings());
    rows.Open();
    Codes codes;
    for (rows.First(); !rows.Eof(); rows.Next())
        codes.push_back(rows.FieldByName("PCode").AsString());
    rows.Close();
    return codes;
}

// One print: the printer and the codes of the rows.
struct pslip_Print {
    // Name of the printer selected when the print was made; empty if the default one was in use.
    std::string printer;
    Codes codes;
    bool operator==(const pslip_Print&) const = default;
};

// Keeps, for every print, the printer and the codes of the rows it printed.
class pslip_Printer : public reg::PageReportPrinter {
public:
    explicit pslip_Printer(reg::RegisterContext& context) : context_(context) {}
    std::vector<pslip_Print> prints;
    std::string selected;
    // These are the same four names the fixture writes to the printer slots, so a slot's name can
    // be found in this list.
    std::vector<std::string> InstalledPrinters() override {
        return {"Secondary", "Primary", "Remote", "Bar"};
    }
    void SelectPrinter(std::string_view name) override { selected = std::string(name); }
    std::string SelectedPrinter() const override { return selected; }
    // The work table is read during the print and not after it, because an item-based run fills
    // the same table again for the next printer. Read at the end, two prints would both show the
    // rows of the last one.
    void Print(report::Report& r) override {
        r.prepare();
        prints.push_back({selected, work_table_codes(context_)});
    }
    // An empty name stands for the default printer, as it does before the first selection.
    void SelectDefaultPrinter() override { selected.clear(); }

private:
    reg::RegisterContext& context_;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages. It
// gives the number of rows only, so two prints that differ just in their codes look alike in the
// message.
void PrintTo(const pslip_Print& p, std::ostream* os) {
    *os << p.printer << " (" << p.codes.size() << " rows)";
}

// One row of the item file. The flags are given in the order primary, secondary, remote, bar,
// which is not the slot order: there secondary is 1 and primary is 2.
struct pslip_Item {
    std::string code;
    bool prim = false, sec = false, rem = false, bar = false;
};

// One sale line. A test that gives only the code gets type 0, an empty tag and a quantity of 1;
// the tag ends up in the line's dept field.
struct pslip_Line {
    std::string code;
    int type = 0;
    std::string tag{};
    double qty = 1;
};

class pslip_Test : public print_SlotTest {
protected:
    // The place of a name in this list decides its slot number, and the expected slots of the
    // parameterized cases rely on it.
    pslip_Test() {
        // Slots 1 secondary, 2 primary, 3 remote, 4 bar.
        write_printers({"Secondary", "Primary", "Remote", "Bar"});
        fx.make_tables({"PLU", "DEPT", "USER"});
        // A1 is flagged for primary only, B2 for primary and remote, C3 for none and D4 for remote
        // only. No item has the secondary or bar flag, so a slip for either of those has no lines.
        items({{"A1", true, false, false, false},
               {"B2", true, false, true, false},
               {"C3", false, false, false, false},
               {"D4", false, false, true, false}});
    }
    void items(const std::vector<pslip_Item>& list) {
        for (const pslip_Item& item : list)
            fx.add_row(fx.own, "plu.dbf", [&](platform::data::Table& t) {
                t.FieldByName("code").SetAsString(item.code);
                t.FieldByName("desc").SetAsString("Item " + item.code);
                t.FieldByName("pslip_prim").SetAsBoolean(item.prim);
                t.FieldByName("pslip_sec").SetAsBoolean(item.sec);
                t.FieldByName("pslip_rem").SetAsBoolean(item.rem);
                t.FieldByName("pslip_bar").SetAsBoolean(item.bar);
            });
    }
    // Replaces the context's transaction with a new one, so a test can call it without lines left
    // from an earlier sale.
    void sale(const std::vector<pslip_Line>& lines, int type = 0) {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        context.Transaction->header().set_integer("type", type);
        context.Transaction->header().set_text("posnum", "1234");
        for (const pslip_Line& l : lines) {
            shared::SaleLine line;
            auto f = line.fields();
            f.set_text("code", l.code);
            // The item file says "Item A1" where the line says "Line A1", so a test can tell which
            // of the two a description was taken from.
            f.set_text("desc", "Line " + l.code);
            f.set_real("qty", l.qty);
            f.set_real("price", 2);
            f.set_integer("type", l.type);
            f.set_text("dept", l.tag);
            context.Transaction->add_line(line);
        }
    }
    // The numbers are written to the terminal settings first and the context loads its records
    // afterwards; in the other order the context would still hold the earlier locations.
    void locations(int packing, int special, int quotation) {
        fx.set_terminal_number(T::packing_slip_print_location, packing);
        fx.set_terminal_number(T::special_order_print_location, special);
        fx.set_terminal_number(T::quotation_print_location, quotation);
        context.LoadSettingsRecords();
    }
};

// One row of the printer choice: the report kind and sale type, the three location settings, the
// slot in use at the register, and last the slot expected.
struct ReportPrinterCase {
    const char* name;
    const char* kind;
    int saleType;
    int packing, special, quotation;
    int currentSlot;
    int slot;
};

void PrintTo(const ReportPrinterCase& c, std::ostream* os) {
    *os << c.name;
}

class pslipReport_Test : public pslip_Test, public ::testing::WithParamInterface<ReportPrinterCase> {};

TEST_P(pslipReport_Test, TheReportPrinterFollowsTheKindAndTheSaleType) {
    const ReportPrinterCase& c = GetParam();
    locations(c.packing, c.special, c.quotation);
    sale({{"A1"}}, c.saleType);
    context.CurrentPrinterSlot = c.currentSlot;
    EXPECT_EQ(reg::PrinterForReport(context, c.kind), c.slot);
}

// A location is not a slot number: location 1 gives slot 1, 2 gives slot 3 and 3 gives slot 4. For
// a packing slip, 4 gives -1 because the items decide, and 7 gives 0. The first case has sale type
// 4 with the kind "packing slip" and still follows the packing location, so the kind goes before
// the sale type. An ordinary sale ignores the locations: it takes the current slot, or slot 2 when
// that is 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, pslipReport_Test,
    ::testing::Values(ReportPrinterCase{"PackingSlipRemote", "packing slip", 4, 2, 0, 0, 1, 3},
                      ReportPrinterCase{"PackingSlipItemBased", "packing slip", 0, 4, 0, 0, 1, -1},
                      ReportPrinterCase{"PackingSlipUnknownLocation", "packing slip", 0, 7, 0, 0, 1, 0},
                      ReportPrinterCase{"PackingSlipBar", "packing slip", 0, 3, 0, 0, 1, 4},
                      ReportPrinterCase{"SpecialOrder", "", 3, 0, 1, 0, 2, 1},
                      ReportPrinterCase{"QuotationOnSecondary", "", 4, 0, 0, 1, 2, 1},
                      ReportPrinterCase{"SaleOnCurrentSlot", "", 0, 0, 0, 0, 3, 3},
                      ReportPrinterCase{"SaleWithoutSlotOnPrimary", "", 0, 3, 3, 3, 0, 2}),
    [](const ::testing::TestParamInfo<ReportPrinterCase>& info) { return std::string(info.param.name); });

TEST_F(pslip_Test, LocationTwoPrintsTheWholeSlipOnTheRemotePrinter) {
    locations(2, 0, 0);
    // C3 has no printer flag but is expected on the slip, since a whole slip does not look at the
    // flags. The third line, of type 5 with no code, is expected to stay out.
    sale({{"A1"}, {"C3"}, {"", 5, "X"}});
    pslip_Printer printer(context);
    reg::PrintPackingSlip(context, printer);
    ASSERT_EQ(printer.prints.size(), 1u);
    EXPECT_EQ(printer.prints[0].printer, "Remote");
    EXPECT_EQ(printer.prints[0].codes, (Codes{"A1", "C3"}));
}

TEST_F(pslip_Test, ItemBasedSlipsGoToEachFlaggedPrinterWithItsLinesOnly) {
    locations(4, 0, 0);
    // A1 goes to primary and B2 to both primary and remote. C3 has no flag and NOPE is not in the
    // item file. D4 is flagged for remote, yet its tag "9Z" keeps it out, so the remote slip holds
    // B2 alone.
    sale({{"A1"}, {"C3"}, {"B2", 0, "", 2}, {"D4", 0, "9Z"}, {"NOPE"}});
    pslip_Printer printer(context);
    reg::PrintPackingSlip(context, printer);
    // The order of the prints is checked too. Secondary and bar have no flagged lines and so get
    // no print, not an empty one.
    EXPECT_EQ(printer.prints, (std::vector<pslip_Print>{{"Primary", {"A1", "B2"}}, {"Remote", {"B2"}}}));
}

TEST_F(pslip_Test, AnUnknownLocationPrintsOnSlotZeroWhichHasNoPrinter) {
    locations(7, 0, 0);
    sale({{"A1"}});
    pslip_Printer printer(context);
    reg::PrintPackingSlip(context, printer);
    EXPECT_TRUE(printer.prints.empty());
}

TEST_F(pslip_Test, TheWorkTableHoldsTheFlaggedLinesAndIsMadeAnewEachTime) {
    // Only the first and last lines count for the primary flag. The two of type 5 drop out, as do
    // those tagged "T" and "Z1", and C3 has no flag. The tags "12" and "7" do not exclude a line,
    // nor does type 1, so the result is 2.
    sale({{"A1", 0, "12", 3},
          {"B2", 5, "X"},
          {"B2", 5, "C"},
          {"B2", 0, "T"},
          {"A1", 0, "Z1"},
          {"C3"},
          {"B2", 1, "7", 2}});
    EXPECT_EQ(reg::BuildPackingSlipTable(context, reg::kPackingSlipPrimaryFlag), 2);
    reg::TTableTempInvoice rows(context.settings());
    rows.Open();
    rows.First();
    // The field is expected to be null, which is a stronger check than an empty text.
    EXPECT_TRUE(rows.FieldByName("Directive").IsNull());
    EXPECT_EQ(rows.FieldByName("Type").AsInteger(), 0);
    EXPECT_EQ(rows.FieldByName("Dept").AsString(), "12");
    EXPECT_EQ(rows.FieldByName("Descript").AsString(), "Line A1");
    EXPECT_DOUBLE_EQ(rows.FieldByName("Price").AsFloat(), 2);
    EXPECT_DOUBLE_EQ(rows.FieldByName("Qty").AsFloat(), 3);
    rows.Next();
    EXPECT_EQ(rows.FieldByName("PCode").AsString(), "B2");
    EXPECT_EQ(rows.FieldByName("Type").AsInteger(), 1);
    rows.Close();

    // No item has the bar flag, so this build returns 0. The empty table then shows that the two
    // rows of the primary build were removed and not added to.
    EXPECT_EQ(reg::BuildPackingSlipTable(context, reg::kPackingSlipBarFlag), 0);
    EXPECT_TRUE(work_table_codes(context).empty());
}

} // namespace
