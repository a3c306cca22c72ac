// The order lifecycle: free order numbers, the header's type rule, and through the window
// the new order's number from ponum.dat and the delete of an order.
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/i_ordr1p.h"
#include "orderdesk/workbench/order_file.h"
#include "orderdesk/workbench/order_lifecycle.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/memory_row_source.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/history_fields.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

struct FreeNumberCase {
    const char* name;
    std::string candidate;
    int width;
    std::set<std::string> taken;
    std::string expected;
};
void PrintTo(const FreeNumberCase& c, std::ostream* os) {
    *os << c.name;
}

class FreeOrderNumberTest : public ::testing::TestWithParam<FreeNumberCase> {};

std::set<std::string> Run(const std::string& first, int count) {
    std::set<std::string> numbers;
    std::string n = first;
    for (int i = 0; i < count; ++i) {
        numbers.insert(n);
        n = bo::TSysVars_Tablefields::FormatNextCode(n, static_cast<int>(n.size()));
    }
    return numbers;
}

TEST_P(FreeOrderNumberTest, StepsPastTakenNumbers) {
    const FreeNumberCase& c = GetParam();
    EXPECT_EQ(
        FreeOrderNumber(c.candidate, c.width, [&](const std::string& n) { return c.taken.count(n) > 0; }),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeOrderNumberTest,
    ::testing::Values(FreeNumberCase{"free", "PO-00042", 12, {}, "PO-00042"},
                      FreeNumberCase{"two_taken", "PO-00042", 12, {"PO-00042", "PO-00043"}, "PO-00044"},
                      FreeNumberCase{"cut_to_width", "  000123456", 4, {}, "0001"},
                      FreeNumberCase{"letter_ending_used", "A12B", 12, {}, "A12B"},
                      FreeNumberCase{"empty", "", 12, {}, ""},
                      FreeNumberCase{"last_step_free", "PO-00100", 12, Run("PO-00100", 101), "PO-00201"},
                      FreeNumberCase{"all_taken", "PO-00100", 12, Run("PO-00100", 102), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OrderTypeRuleTest, VendorDecidesTheTypeUnlessMultiStore) {
    pd::DataSet header(std::make_unique<pd::MemoryRowSource>(std::vector<pd::FieldDef>{
        {"TYPE", pd::FieldType::SmallInt, 0}, {"VENDOR", pd::FieldType::String, 10}}));
    header.Open();
    const struct {
        int type;
        const char* vendor;
        int expected;
    } cases[] = {{1, "", 0}, {1, "  ", 0}, {0, "V100", 1}, {2, "", 2}, {2, "V100", 2}};
    for (const auto& c : cases) {
        header.Append();
        header.FieldByName("TYPE").SetAsInteger(c.type);
        header.FieldByName("VENDOR").SetAsString(c.vendor);
        TablePOBeforePost(header);
        EXPECT_EQ(header.FieldByName("TYPE").AsInteger(), c.expected) << c.type << " '" << c.vendor << "'";
        header.Post();
    }
}

TEST(OrderLineSearchTest, FindsTheLineByOrderCodeAndQuantity) {
    pd::DataSet lines(std::make_unique<pd::MemoryRowSource>(
        std::vector<pd::FieldDef>{{"PONUM", pd::FieldType::String, 12},
                                  {"CODE", pd::FieldType::String, 16},
                                  {"UNP_RCPT", pd::FieldType::Float, 9, 3},
                                  {"TYPE", pd::FieldType::SmallInt, 0}}));
    lines.Open();
    const struct {
        const char* ponum;
        const char* code;
        double unp;
    } rows[] = {{"PO-1", "A", 1}, {"PO-2", "A", 2}, {"PO-2", "B", 2}, {"PO-2", "A", 3}};
    for (const auto& r : rows) {
        lines.Append();
        lines.FieldByName("PONUM").SetAsString(r.ponum);
        lines.FieldByName("CODE").SetAsString(r.code);
        lines.FieldByName("UNP_RCPT").SetAsFloat(r.unp);
        lines.Post();
    }
    EXPECT_TRUE(FindOrderLine(lines, "PO-2", "B"));
    EXPECT_FALSE(FindOrderLine(lines, "PO-1", "B"));
    ASSERT_TRUE(FindOrderLineQty(lines, "PO-2", 3, "A"));
    EXPECT_EQ(lines.FieldByName("UNP_RCPT").AsFloat(), 3);
    ASSERT_TRUE(FindOrderLineQty(lines, "", 2, "A")); // any order
    EXPECT_EQ(lines.FieldByName("PONUM").AsString(), "PO-2");
    EXPECT_FALSE(FindOrderLineQty(lines, "PO-1", 2, "A"));

    lines.First();
    lines.Edit();
    lines.FieldByName("TYPE").SetAsInteger(2);
    lines.Post();
    EXPECT_TRUE(IsMultiStoreOrder(true, lines));
    EXPECT_FALSE(IsMultiStoreOrder(false, lines));
}

class OrderLifecycleWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};

    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
    std::unique_ptr<TForm1> Make() {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        return form;
    }
    void AddOrder(TForm1& form, const std::string& ponum, long status) {
        pd::Table& orders = *form.TablePORDERS;
        orders.Append();
        orders.FieldByName("PONUM").SetAsString(ponum);
        orders.FieldByName("STORE_").SetAsInteger(form.Workbench()->StoreNumber());
        orders.FieldByName("STATUS").SetAsInteger(status);
        orders.FieldByName("VENDOR").SetAsString("V100");
        orders.Post();
        pd::Table& lines = *form.Workbench()->Table(WorkbenchTable::SavedLines);
        long sequence = 0;
        for (const char* code : {"1002", "1001"}) {
            lines.Append();
            lines.FieldByName("PONUM").SetAsString(ponum);
            lines.FieldByName("CODE").SetAsString(code);
            lines.FieldByName("ORDERED").SetAsFloat(3);
            lines.FieldByName("NEXT_REC_").SetAsInteger(++sequence);
            lines.Post();
        }
        ASSERT_TRUE(orders.FindKey({pd::FieldValue{ponum}}));
    }
    int LinesOf(TForm1& form, const std::string& ponum) {
        pd::Table& lines = *form.Workbench()->Table(WorkbenchTable::SavedLines);
        int n = 0;
        for (lines.First(); !lines.Eof(); lines.Next())
            n += lines.FieldByName("PONUM").AsString() == ponum ? 1 : 0;
        return n;
    }
    std::vector<std::string> Errors() {
        std::vector<std::string> texts;
        for (const auto& call : scripted.calls())
            if (call.kind == pui::CallKind::Error) texts.push_back(call.text);
        return texts;
    }
};

TEST_F(OrderLifecycleWindowTest, NewOrderTakesTheNextFreeNumberFromPonumDat) {
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00042, 42\r\n");
    auto form = Make();
    AddOrder(*form, "PO-00042", 0);
    AddOrder(*form, "PO-00043", 0);
    AddOrder(*form, "PO-00045", 0);
    // The proposal is PO-00044; the clerk types PO-00045, which exists: the dialog again.
    scripted.expect_input("PO-00045");
    scripted.expect_input("PO-00044");
    form->MMNewOrder1Click();
    const auto inputs = scripted.calls_of(pui::CallKind::InputQuery);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].caption, "Confirm P/O #");
    EXPECT_EQ(inputs[0].value, "PO-00044");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"PO Number Exists"}));
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00044")}}));
    EXPECT_EQ(form->TablePORDERS->FieldByName("SOURCE").AsInteger(), 1);
    EXPECT_EQ(form->TablePORDERS->FieldByName("STATUS").AsInteger(), 0);
    EXPECT_EQ(form->TablePORDERS->FieldByName("TYPE").AsInteger(), 0);
    EXPECT_TRUE(form->TablePORDERS->FieldByName("POST_COST").AsBoolean());
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ponum.dat")), "PO-00045, 45\r\n");
}

TEST_F(OrderLifecycleWindowTest, WithoutPonumDatTheCounterGivesAndRecordsTheNumber) {
    auto form = Make();
    OrderWorkbench& bench = *form->Workbench();
    ASSERT_TRUE(bench.StoreCounter("B0041"));
    AddOrder(*form, "B0042", 0);
    scripted.expect_input("B0043");
    form->MMNewOrder1Click();
    const auto inputs = scripted.calls_of(pui::CallKind::InputQuery);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].value, "B0043");
    EXPECT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("B0043")}}));
    EXPECT_EQ(bench.CounterNumber(), "B0044");
    EXPECT_FALSE(platform::fs::file_exists(dir.file("ponum.dat")));
}

TEST_F(OrderLifecycleWindowTest, NoHeaderWithoutTheOwnStoreOrAFreeNumber) {
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00010, 10\r\n");
    auto form = Make();
    pd::Table& orders = *form->TablePORDERS;
    OrderWorkbench& bench = *form->Workbench();
    const int own_store = bench.Options().store_num;
    bench.Options().store_num = 9999; // not in the store list
    const auto before = orders.RecordCount();
    form->MMNewOrder1Click();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid WareHouse"}));
    bench.Options().store_num = own_store;

    // PO-00010 and the 101 numbers after it taken.
    for (int n = 10; n <= 111; ++n) {
        orders.Append();
        orders.FieldByName("PONUM").SetAsString(PoNumberOf(n));
        orders.Post();
    }
    form->MMNewOrder1Click();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid WareHouse", "code invalid"}));
    EXPECT_EQ(orders.RecordCount(), before + 102);
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::InputQuery).empty());
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ponum.dat")), "PO-00010, 10\r\n");
}

TEST_F(OrderLifecycleWindowTest, LeavingTheOrderScreenMakesAVendorlessOrderAWarehouseOrder) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 0);
    // A header written without the type rule (by an older program).
    pd::Table& orders = *form->TablePORDERS;
    auto rule = std::move(orders.BeforePost);
    orders.BeforePost = nullptr;
    orders.Edit();
    orders.FieldByName("VENDOR").SetAsString("");
    orders.FieldByName("TYPE").SetAsInteger(1);
    orders.Post();
    orders.BeforePost = std::move(rule);
    form->ButtonP8B8->click(); // "Edit"
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    form->Panel23b->findChild<QPushButton*>(ControlInfo(OrderControl::Close).name)->click();
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Opening);
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00007")}}));
    EXPECT_EQ(orders.FieldByName("TYPE").AsInteger(), 0);
}

TEST_F(OrderLifecycleWindowTest, CancellingTheConfirmationMakesNoOrder) {
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00042, 42\r\n");
    auto form = Make();
    const auto before = form->TablePORDERS->RecordCount();
    scripted.expect_input("PO-00042", false);
    form->MMNewOrder1Click();
    EXPECT_EQ(form->TablePORDERS->RecordCount(), before);
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ponum.dat")), "PO-00042, 42\r\n");
}

TEST_F(OrderLifecycleWindowTest, OnlyOpenOrdersAreDeletedLinesFirst) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 1);
    form->MMDeleteOrder1Click();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Order Has Been Posted"}));
    EXPECT_EQ(LinesOf(*form, "PO-00007"), 2);

    AddOrder(*form, "PO-00008", 0);
    const std::string orders_dat = data + "/ORDERS.DAT";
    const std::string before = testsupport::read_whole_file(orders_dat);
    scripted.expect(pui::ModalResult::Cancel);
    form->MMDeleteOrder1Click();
    EXPECT_EQ(LinesOf(*form, "PO-00008"), 2);
    scripted.expect(pui::ModalResult::OK);
    form->MMDeleteOrder1Click();
    const auto questions = scripted.calls_of(pui::CallKind::Confirmation);
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back().text, "Delete Order num: PO-00008?");
    EXPECT_EQ(LinesOf(*form, "PO-00008"), 0);
    EXPECT_FALSE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00008")}}));
    EXPECT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00007")}}));
    const std::string written = testsupport::read_whole_file(orders_dat).substr(before.size());
    // The kind is the third field of each record.
    std::vector<std::string> kinds;
    for (std::size_t start = 0; start < written.size();) {
        const std::size_t end = written.find("\r\n", start);
        const std::string record = written.substr(start, end - start);
        const std::size_t first = record.find(kFieldSeparator);
        const std::size_t second = record.find(kFieldSeparator, first + 1);
        const std::size_t third = record.find(kFieldSeparator, second + 1);
        kinds.push_back(record.substr(second + 1, third - second - 1));
        start = end == std::string::npos ? written.size() : end + 2;
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"5"}));
}

TEST_F(OrderLifecycleWindowTest, SortByProductCodeTogglesTheLineOrderAndItsCaption) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 0);
    form->ApplyView(OrderView::All);
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00007")}}));
    form->ButtonP8B8->click(); // "Edit"
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    auto* sort = form->Panel23b->findChild<QPushButton*>(ControlInfo(OrderControl::SortByProductCode).name);
    ASSERT_NE(sort, nullptr);
    pd::DataSet& grid = *form->DBGrid2->DataSource()->GetDataSet();
    const auto first_code = [&] {
        grid.First();
        return platform::trim(grid.FieldByName("CODE").AsString());
    };
    EXPECT_EQ(first_code(), "1002"); // the original order
    sort->click();
    EXPECT_EQ(sort->text().toStdString(), "Sort by Original Order");
    EXPECT_EQ(first_code(), "1001");
    sort->click();
    EXPECT_EQ(sort->text().toStdString(), "Sort by Product Code");
    EXPECT_EQ(first_code(), "1002");
}

} // namespace
} // namespace orderdesk
