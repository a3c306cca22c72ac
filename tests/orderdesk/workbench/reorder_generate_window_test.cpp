// "Generate" of the reorder page in the window on the demo store, offscreen: the demo's reorder
// definition reads the working table of candidates, so the reorder method decides what is
// suggested (the chocolate bar 1003 by its sales), and a generated order never holds a line
// of zero or negative quantity, whichever definition made the suggestions.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/item_list.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/reorder_page.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/systag.h"
#include "shared/tables/orvanta_table.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

constexpr const char* kFirstNumber = "PO-00060";

class ReorderGenerateWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        BuildDemoStore("[PORDERS]\r\n");
        testsupport::write_text_file(dir.file("ponum.dat"), "PO-00060, 60\r\n");
        shared::TSysTag tag(dir.path(), "SysTag.Dat"); // the reorder engine's set-up
        tag.writewindows_program_directory(dir.path());
        tag.writedata_directory(data);
        ASSERT_TRUE(tag.Post());
    }
    void TearDown() override {
        if (HasFailure()) std::cerr << scripted.transcript();
    }
    // One field of an item in PLU.DBF, as posting a receipt or editing the item would leave it.
    void SetItem(const std::string& code, const char* field, double value) {
        pd::Table items;
        items.SetDatabaseName(data);
        items.SetTableName("PLU.DBF");
        items.Open();
        ASSERT_TRUE(items.Locate("CODE", {pd::FieldValue{code}})) << code;
        items.Edit();
        items.FieldByName(field).SetAsFloat(value);
        items.Post();
        items.Close();
    }
    void OpenReorderPage() {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        form->ApplyView(OrderView::All);
        form->AutoGenerate1->click();
        ASSERT_EQ(form->PageControl3->currentWidget(), static_cast<QWidget*>(form->TabSheet2));
    }
    // "By Item Sales Period" over the days from `from_days_ago` to today.
    void ChooseSalesPeriod(int from_days_ago) {
        ReorderPage& page = *form->TabSheet2;
        page.CheckBoxBySales->click();
        int row = -1;
        for (std::size_t i = 0; i < page.FilterGroups().size(); ++i)
            if (page.FilterGroups()[i].get() == page.DateGroup()) row = static_cast<int>(i);
        ASSERT_GE(row, 0) << "the demo definition has no sales date filter";
        ASSERT_TRUE(page.FilterChecks[static_cast<std::size_t>(row)]->isChecked());
        const double today = std::floor(clock.now());
        page.FilterLow[static_cast<std::size_t>(row)]->SetText(
            platform::format_date_time("mm/dd/yyyy", today - from_days_ago));
        page.FilterHigh[static_cast<std::size_t>(row)]->SetText(platform::format_date_time("mm/dd/yyyy", today));
    }
    // "Generate", the new order's number confirmed with its "Ok"; true when an order was made.
    bool Generate() {
        scripted.expect_dialog([](QDialog& dialog) {
            if (auto* ok = dialog.findChild<QPushButton*>("OKBtn")) ok->click();
            return static_cast<pui::ModalResult>(dialog.result());
        });
        form->TabSheet2->Button2->click();
        if (form->PageControl3->currentWidget() != form->Viewing) return false;
        form->DMSave1Click();
        return true;
    }
    // The generated order's lines as stored: code -> ORDERED.
    std::map<std::string, double> OrderLines(const std::string& ponum = kFirstNumber) {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName("PDETAILS");
        t.Open();
        std::map<std::string, double> lines;
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("PONUM").AsString()) == ponum)
                lines[platform::trim(t.FieldByName("CODE").AsString())] += t.FieldByName("ORDERED").AsFloat();
        t.Close();
        return lines;
    }
    bool NothingToReorderSaid() const {
        for (const pui::ScriptedUi::Call& call : scripted.calls_of(pui::CallKind::Information))
            if (call.text == "Nothing to reorder with these choices.") return true;
        return false;
    }
};

// The sales method on the demo: 1003 sold 3 two days ago and 5 a month ago in store 1 (2 more
// in store 2) and 4 a year ago; nothing else sold. 30 on hand covers either period.
struct SalesCase {
    const char* name;
    int from_days_ago;
    double on_hand;  // 1003's OH_QTY
    bool ignore_oh;  // "Ignore OH Qty"
    double expected; // 1003's suggestion, 0 for none (then no order at all)
};

void PrintTo(const SalesCase& c, std::ostream* out) { *out << c.name; }

class ReorderBySalesTest : public ReorderGenerateWindowTest, public ::testing::WithParamInterface<SalesCase> {};

TEST_P(ReorderBySalesTest, GenerateOrdersWhatTheItemSoldLessWhatIsOnHand) {
    const SalesCase& c = GetParam();
    if (c.on_hand != 0) ASSERT_NO_FATAL_FAILURE(SetItem("1003", "OH_QTY", c.on_hand));
    ASSERT_NO_FATAL_FAILURE(OpenReorderPage());
    ASSERT_NO_FATAL_FAILURE(ChooseSalesPeriod(c.from_days_ago));
    if (c.ignore_oh) form->TabSheet2->chkbxIgnoreOhQty->click();
    const bool made = Generate();
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty());
    if (c.expected == 0) {
        EXPECT_FALSE(made);
        EXPECT_TRUE(NothingToReorderSaid());
        EXPECT_TRUE(OrderLines().empty());
        return;
    }
    ASSERT_TRUE(made);
    const std::map<std::string, double> expected{{"1003", c.expected}};
    EXPECT_EQ(OrderLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Demo, ReorderBySalesTest,
                         ::testing::Values(SalesCase{"NovemberDecember", 60, 0, false, 8},
                                           SalesCase{"TheYear", 364, 0, false, 12},
                                           SalesCase{"OnHandCounted", 60, 30, false, 0},
                                           SalesCase{"OnHandCountedForTheYear", 364, 30, false, 0},
                                           SalesCase{"OnHandIgnored", 60, 30, true, 8},
                                           SalesCase{"OnHandIgnoredForTheYear", 364, 30, true, 12}),
                         [](const ::testing::TestParamInfo<SalesCase>& info) { return std::string(info.param.name); });

// By item reorder level, the demo's default: an item is suggested only below its level.
TEST_F(ReorderGenerateWindowTest, ByReorderLevelOnlyTheItemBelowItsLevelIsOrdered) {
    ASSERT_NO_FATAL_FAILURE(SetItem("1003", "REORD_LVL", 10));
    ASSERT_NO_FATAL_FAILURE(SetItem("1003", "OH_QTY", 4));
    ASSERT_NO_FATAL_FAILURE(SetItem("1004", "OH_QTY", 132)); // above its level of 0
    ASSERT_NO_FATAL_FAILURE(OpenReorderPage());
    ASSERT_TRUE(form->TabSheet2->CheckBoxByItem->isChecked());
    ASSERT_TRUE(Generate());
    const std::map<std::string, double> expected{{"1003", 6}};
    EXPECT_EQ(OrderLines(), expected);
}

// A definition that reports on the item table itself hands over every item with its level less
// its stock, zero and negative figures too: the order takes only the positive ones, and makes
// no order when none is left.
TEST_F(ReorderGenerateWindowTest, SuggestionsOfNothingOrLessNeverBecomeOrderLines) {
    testsupport::write_text_file(data + "/i_reord2.INI",
                                 "[i_reord2]\r\nTITLE=Reorder\r\nTableCount=1\r\n"
                                 "Table1=P:PLU\r\nBreakoutCount=1\r\nBreakout1=By Item\r\n"
                                 "OutputCount=2\r\nOUTPUT1=Code,P:CODE,16\r\n"
                                 "OUTPUT2=Qty,(QTY),8,TOTAL\r\n[i_reord201]\r\n"
                                 "FieldCount=1\r\nField1=Item,CODE\r\nDetailed=1\r\n");
    ASSERT_NO_FATAL_FAILURE(SetItem("1003", "OH_QTY", 30));  // -30
    ASSERT_NO_FATAL_FAILURE(SetItem("1004", "OH_QTY", 132)); // -132, in cases of 12: -11
    {
        ASSERT_NO_FATAL_FAILURE(OpenReorderPage());
        EXPECT_FALSE(Generate());
        EXPECT_TRUE(NothingToReorderSaid());
        EXPECT_TRUE(OrderLines().empty());
        form.reset();
    }
    ASSERT_NO_FATAL_FAILURE(SetItem("1005", "REORD_LVL", 7));
    ASSERT_NO_FATAL_FAILURE(OpenReorderPage());
    ASSERT_TRUE(Generate());
    const std::map<std::string, double> expected{{"1005", 7}};
    EXPECT_EQ(OrderLines(), expected);
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty());
}

// The list filter itself.
TEST(GeneratedOrderList, LinesOrderingNothingAreDropped) {
    const struct {
        std::vector<std::string> list, kept;
        bool lines_left;
    } cases[] = {
        {{"{CODE}\t{UNITS}\t{QTY}", "A\t1\t8", "B\t1\t0", "C\t12\t-11", "D\t1\t0.0004", "E\t1\t0.001"},
         {"{CODE}\t{UNITS}\t{QTY}", "A\t1\t8", "E\t1\t0.001"},
         true},
        {{"{VENDOR}\t{CODE}\t{UNITS}\t{QTY}", "V100\tA\t1\t-2", "V100\tB\t1\t3", "V200\tC\t1\t"},
         {"{VENDOR}\t{CODE}\t{UNITS}\t{QTY}", "V100\tB\t1\t3"},
         true},
        {{"{CODE}\t{UNITS}\t{QTY}", "A\t1\t-30"}, {"{CODE}\t{UNITS}\t{QTY}"}, false},
        // No quantity column: every line would order nothing.
        {{"{CODE}\t{DESC}", "A\tBAR"}, {"{CODE}\t{DESC}"}, false},
        {{"A\tBAR"}, {}, false},
        {{}, {}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> list = c.list;
        EXPECT_EQ(DropLinesOrderingNothing(list), c.list.size() - c.kept.size());
        EXPECT_EQ(list, c.kept);
        EXPECT_EQ(ItemListHasDataLines(list), c.lines_left);
    }
    EXPECT_TRUE(ItemListHasDataLines({"A\t1\t2"}));
}

} // namespace
} // namespace orderdesk
