// The order lifecycle: free order numbers, the header's type rule, and through the window
// the new order's number from ponum.dat and the delete of an order.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QCheckBox>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/demo_store_fixture.h"
#include "child_process.h"
#include "orderdesk/workbench/order_file.h"
#include "orderdesk/workbench/order_lifecycle.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/memory_row_source.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/orvanta_table.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

// `taken` holds the numbers already in use, and an empty `expected` means that no number could be
// given.
struct FreeNumberCase {
    const char* name;
    std::string candidate;
    int width;
    std::set<std::string> taken;
    std::string expected;
};
// The test library finds this by the argument's type, so it has to stand in the same namespace as
// the struct. A failing case then shows its name in place of the struct's raw bytes.
void PrintTo(const FreeNumberCase& c, std::ostream* os) {
    *os << c.name;
}

class FreeOrderNumberTest : public ::testing::TestWithParam<FreeNumberCase> {};

// Builds `count` numbers in a row, starting with `first` itself. They are stepped with
// FormatNextCode at the number's own length, so Run("PO-00100", 101) covers PO-00100 to PO-00200.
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

// The last two cases fix the limit of the search: the candidate and 101 steps after it. With
// PO-00100 to PO-00200 taken, the last step gives PO-00201. With that one taken too, the result is
// empty. In "cut_to_width" the blanks go before the cut, since cutting "  000123456" to 4 first
// would leave only "00" behind the blanks. A number ending in a letter is used as it is when free.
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
    // Two fields are enough, since the rule reads and sets only TYPE and VENDOR.
    pd::DataSet header(std::make_unique<pd::MemoryRowSource>(std::vector<pd::FieldDef>{
        {"TYPE", pd::FieldType::SmallInt, 0}, {"VENDOR", pd::FieldType::String, 10}}));
    header.Open();
    // A vendor of blanks counts as none. Type 2 stays as it is with or without a vendor, while
    // types 0 and 1 follow the vendor.
    const struct {
        int type;
        const char* vendor;
        int expected;
    } cases[] = {{1, "", 0}, {1, "  ", 0}, {0, "V100", 1}, {2, "", 2}, {2, "V100", 2}};
    for (const auto& c : cases) {
        header.Append();
        header.FieldByName("TYPE").SetAsInteger(c.type);
        header.FieldByName("VENDOR").SetAsString(c.vendor);
        // The rule is called by hand while the row is still pending, so its change to TYPE goes
        // into that row. This data set has no handler of its own, so Post does not run the rule a
        // second time.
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
    // Order PO-2 has item A twice, with 2 and with 3, so only the quantity tells those two lines
    // apart.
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
    // The quantity decides: the second row has the same order and code, but the search must go on
    // to the fourth. The field read next depends on the cursor being left on the line found.
    ASSERT_TRUE(FindOrderLineQty(lines, "PO-2", 3, "A"));
    EXPECT_EQ(lines.FieldByName("UNP_RCPT").AsFloat(), 3);
    ASSERT_TRUE(FindOrderLineQty(lines, "", 2, "A")); // any order
    EXPECT_EQ(lines.FieldByName("PONUM").AsString(), "PO-2");
    // PO-1 does have item A, but with quantity 1. The line with 2 belongs to PO-2, so a given
    // order number must not be passed over.
    EXPECT_FALSE(FindOrderLineQty(lines, "PO-1", 2, "A"));

    // The check reads TYPE of the current row, so the cursor is placed first. Type 2 is not enough
    // by itself: with false as the first argument the answer is no.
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
    // A failed test shows what the window asked.
    void TearDown() override {
        if (HasFailure()) std::cerr << scripted.transcript();
    }
    // The current directory is the test's own folder, and ponum.dat is looked for there. A test
    // that needs that file, or a set-up value, puts it in place before calling this.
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
        // The codes are entered in falling order and numbered 1 and 2 in NEXT_REC_, so the entry
        // order differs from the code order. Tests that take the first line of the grid count on
        // getting 1002.
        for (const char* code : {"1002", "1001"}) {
            lines.Append();
            lines.FieldByName("PONUM").SetAsString(ponum);
            lines.FieldByName("CODE").SetAsString(code);
            lines.FieldByName("ORDERED").SetAsFloat(3);
            lines.FieldByName("NEXT_REC_").SetAsInteger(++sequence);
            lines.Post();
        }
        // The search leaves the order table on the new order, which the menu commands then act on.
        // If it fails, only this helper is left, not the test.
        ASSERT_TRUE(orders.FindKey({pd::FieldValue{ponum}}));
    }
    // Counts by walking the whole table, so it leaves the lines table at its end. A caller that
    // needs a certain line has to find it again.
    int LinesOf(TForm1& form, const std::string& ponum) {
        pd::Table& lines = *form.Workbench()->Table(WorkbenchTable::SavedLines);
        int n = 0;
        for (lines.First(); !lines.Eof(); lines.Next())
            n += lines.FieldByName("PONUM").AsString() == ponum ? 1 : 0;
        return n;
    }
    // What "Confirm P/O #" showed.
    struct Shown {
        std::string caption, number;
        bool vendor_box = false, store_box = false;
    };
    // One entry for each time the dialog came up, in order. Its size tells whether the dialog
    // appeared again after a refused number.
    std::vector<Shown> shown;
    // Answers "Confirm P/O #" with OK after typing the number (empty: the proposal kept) and
    // choosing the vendor code and the store number (empty: as shown).
    void Confirm(std::string number = "", std::string vendor = "", std::string store = "") {
        // The answer runs later, when the window opens the dialog and this method has long
        // returned. The three texts are therefore captured by value.
        scripted.expect_dialog([this, number, vendor, store](QDialog& dialog) {
            Shown s;
            s.caption = dialog.windowTitle().toStdString();
            auto* edit = dialog.findChild<pui::Edit*>("edPONum");
            // A dialog without this field is not the expected one. It is cancelled and leaves no
            // entry in `shown`, so the size check in the test fails.
            if (!edit) return pui::ModalResult::Cancel;
            // Read before anything is typed, so `number` is what the program proposed and not the
            // clerk's answer.
            s.number = edit->Text();
            auto* vendors = dialog.findChild<QComboBox*>("cbVendor");
            auto* stores = dialog.findChild<QComboBox*>("cbStore");
            s.vendor_box = vendors != nullptr;
            s.store_box = stores != nullptr;
            shown.push_back(s);
            if (!number.empty()) edit->SetText(number);
            // findData gives -1 for a vendor that is not in the list, which clears the choice. A
            // mistyped code in a test then ends as an order without a vendor.
            if (vendors && !vendor.empty())
                vendors->setCurrentIndex(vendors->findData(QString::fromStdString(vendor)));
            if (stores && !store.empty())
                stores->setCurrentIndex(stores->findData(static_cast<qlonglong>(std::stol(store))));
            return pui::ModalResult::OK;
        });
    }
    // The kinds of the order-file records written after `before` (the kind is the third field).
    std::vector<std::string> KindsSince(const std::string& before) {
        // `before` must be the file's earlier text, since only its length is used to skip it. If
        // the file had become shorter, substr would throw.
        const std::string written = testsupport::read_whole_file(data + "/ORDERS.DAT").substr(before.size());
        std::vector<std::string> kinds;
        // A last record without \r\n still counts: `end` is then npos, the record runs to the end
        // of the text, and `start` is set to the size to stop the loop.
        for (std::size_t start = 0; start < written.size();) {
            const std::size_t end = written.find("\r\n", start);
            const std::string record = written.substr(start, end - start);
            const std::size_t first = record.find(kFieldSeparator);
            const std::size_t second = record.find(kFieldSeparator, first + 1);
            const std::size_t third = record.find(kFieldSeparator, second + 1);
            kinds.push_back(record.substr(second + 1, third - second - 1));
            start = end == std::string::npos ? written.size() : end + 2;
        }
        return kinds;
    }
    // A file not yet made reads as empty, so the result can be handed to KindsSince as the earlier
    // text in either case.
    std::string OrdersDat() {
        const std::string path = data + "/ORDERS.DAT";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // Covers the whole test so far and not only the last step, so a second error is expected
    // together with the first.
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
    // PO-00042 and PO-00043 are taken, so the number in the file is stepped twice. PO-00045 is
    // taken as well, to have one the clerk can wrongly type.
    AddOrder(*form, "PO-00042", 0);
    AddOrder(*form, "PO-00043", 0);
    AddOrder(*form, "PO-00045", 0);
    // The proposal is PO-00044; the clerk types PO-00045, which exists: the dialog again.
    Confirm("PO-00045");
    Confirm("PO-00044");
    form->MMNewOrder1Click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Confirm P/O #");
    EXPECT_EQ(shown[0].number, "PO-00044");
    // One message for the typed number that exists. The taken numbers passed over while looking
    // for the proposal raise none.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"PO Number Exists"}));
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00044")}}));
    EXPECT_EQ(form->TablePORDERS->FieldByName("SOURCE").AsInteger(), 1);
    EXPECT_EQ(form->TablePORDERS->FieldByName("STATUS").AsInteger(), 0);
    // No vendor was chosen in the dialog, so the type is 0.
    EXPECT_EQ(form->TablePORDERS->FieldByName("TYPE").AsInteger(), 0);
    EXPECT_TRUE(form->TablePORDERS->FieldByName("POST_COST").AsBoolean());
    // The file gets the number after the one used, without a look at whether it is free: PO-00045
    // already exists. The next search steps past it.
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ponum.dat")), "PO-00045, 45\r\n");
}

TEST_F(OrderLifecycleWindowTest, WithoutPonumDatTheCounterGivesAndRecordsTheNumber) {
    auto form = Make();
    OrderWorkbench& bench = *form->Workbench();
    // The number handed over counts as used: the search goes on from B0042, finds it taken by the
    // order below, and proposes B0043.
    ASSERT_TRUE(bench.StoreCounter("B0041"));
    AddOrder(*form, "B0042", 0);
    Confirm();
    form->MMNewOrder1Click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, "B0043");
    EXPECT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("B0043")}}));
    // The counter has moved on past the number used. Without a ponum.dat the program does not make
    // one either.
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
    // The store is checked before a number is asked for, so this attempt ends with the message and
    // without a dialog.
    form->MMNewOrder1Click();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid WareHouse"}));
    // The own store is put back, so that the next refusal can only come from the numbers.
    bench.Options().store_num = own_store;

    // PO-00010 and the 101 numbers after it taken.
    for (int n = 10; n <= 111; ++n) {
        // The loop takes 102 numbers, PO-00010 to PO-00111, which is the candidate and all the
        // steps the search makes after it.
        orders.Append();
        orders.FieldByName("PONUM").SetAsString(PoNumberOf(n));
        orders.Post();
    }
    form->MMNewOrder1Click();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Invalid WareHouse", "code invalid"}));
    // The 102 orders are the ones posted by the loop. Neither refusal left a header behind, and
    // the file with the next number was not moved on.
    EXPECT_EQ(orders.RecordCount(), before + 102);
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Dialog).empty());
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ponum.dat")), "PO-00010, 10\r\n");
}

TEST_F(OrderLifecycleWindowTest, LeavingTheOrderScreenMakesAVendorlessOrderAWarehouseOrder) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 0);
    // A header written without the type rule (by an older program).
    pd::Table& orders = *form->TablePORDERS;
    // With the handler in place the post would set TYPE back to 0 and the case could not be built.
    // Moving from a handler does not promise to empty it, so it is cleared explicitly.
    auto rule = std::move(orders.BeforePost);
    orders.BeforePost = nullptr;
    orders.Edit();
    orders.FieldByName("VENDOR").SetAsString("");
    orders.FieldByName("TYPE").SetAsInteger(1);
    orders.Post();
    // The rule is back before the screen is opened. Type 1 without a vendor is now in the table,
    // and leaving the screen has to put it right.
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
    scripted.expect(pui::ModalResult::Cancel); // the dialog's window closed
    form->MMNewOrder1Click();
    EXPECT_EQ(form->TablePORDERS->RecordCount(), before);
    // The number is not used up by a cancelled dialog and will be proposed again.
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ponum.dat")), "PO-00042, 42\r\n");
}

TEST_F(OrderLifecycleWindowTest, OnlyOpenOrdersAreDeletedLinesFirst) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 1);
    // Status 1 is refused at once. No answer is scripted for a question, and both lines stay.
    form->MMDeleteOrder1Click();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Order Has Been Posted"}));
    EXPECT_EQ(LinesOf(*form, "PO-00007"), 2);

    AddOrder(*form, "PO-00008", 0);
    const std::string orders_dat = data + "/ORDERS.DAT";
    // Read after AddOrder, so the records of the order's own save are left out and only those of
    // the delete are compared.
    const std::string before = testsupport::read_whole_file(orders_dat);
    scripted.expect(pui::ModalResult::Cancel);
    form->MMDeleteOrder1Click();
    EXPECT_EQ(LinesOf(*form, "PO-00008"), 2);
    scripted.expect(pui::ModalResult::OK);
    form->MMDeleteOrder1Click();
    const auto questions = scripted.calls_of(pui::CallKind::Confirmation);
    // Calling back() on an empty list is undefined, so the test stops here if no question was
    // asked.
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
    // One record for the whole order. The two lines that go with it write none of their own.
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
    // Goes to the first row on each call, since sorting changes which line that is.
    const auto first_code = [&] {
        grid.First();
        return platform::trim(grid.FieldByName("CODE").AsString());
    };
    EXPECT_EQ(first_code(), "1002"); // the original order
    sort->click();
    // The caption names what the next press will do, not the order shown now. While the lines are
    // sorted by code it offers the original order, and the second press brings back both.
    EXPECT_EQ(sort->text().toStdString(), "Sort by Original Order");
    EXPECT_EQ(first_code(), "1001");
    sort->click();
    EXPECT_EQ(sort->text().toStdString(), "Sort by Product Code");
    EXPECT_EQ(first_code(), "1002");
}

// ---- the copy quantities, the default vendor, the special-order check and sales ----

TEST(CopyQuantityTest, CloneAndBackOrderQuantitiesFollowTheOrdersState) {
    // Quantity 10 is copied in full while the order is open, and also at status 1 as long as
    // nothing is posted. Once posted, status 1 gives 6 and the later states give 4.
    const struct {
        int status;
        bool posted;
        double expected;
    } clones[] = {{0, false, 10}, {1, false, 10}, {1, true, 6}, {2, true, 4}, {3, true, 4}};
    for (const auto& c : clones)
        EXPECT_EQ(CloneQuantity(c.status, c.posted, 10, 4, 2), c.expected) << c.status << " " << c.posted;
    // Lines ordered 10/received 10 and ordered 5/received 2: only the second, with 3.
    EXPECT_FALSE(BackOrderQuantity(10, 10).has_value());
    // The rest is ordered less received, 5 - 2 = 3. A line received in full or beyond, such as 6
    // of 5, gives no value at all rather than 0 or a negative number, so it is left out of the
    // back order.
    EXPECT_EQ(BackOrderQuantity(5, 2), 3);
    EXPECT_FALSE(BackOrderQuantity(5, 6).has_value());
}

struct DefaultVendorCase {
    const char* name;
    DefaultVendorInputs in;
    std::string expected;
};
void PrintTo(const DefaultVendorCase& c, std::ostream* os) {
    *os << c.name;
}
class DefaultVendorTest : public ::testing::TestWithParam<DefaultVendorCase> {};
TEST_P(DefaultVendorTest, ComesFromTheFilterOrTheItemList) {
    EXPECT_EQ(DefaultVendor(GetParam().in), GetParam().expected);
}
// The first line names the columns in braces and the rows follow, with tabs between the fields.
// Its vendor V200 is not the V100 of the filter, so the result tells which of the two was used.
const std::vector<std::string> kVendorList{"{vendor}\t{CODE}\t{UNITS}\t{QTY}", "V200\t1001\t1\t5"};
// The filter counts only when it names a single vendor. From V100 to V300 it gives no single
// answer, and the first row of the list decides with V200. With the page not shown the result is
// empty even though both sources could answer. A list without the vendor column, or with the
// column line alone, gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultVendorTest,
    ::testing::Values(
        DefaultVendorCase{"page_not_shown", {false, true, "V100", "V100", kVendorList}, ""},
        DefaultVendorCase{"filter_one_vendor", {true, true, "V100", "V100", kVendorList}, "V100"},
        DefaultVendorCase{"filter_range_uses_list", {true, true, "V100", "V300", kVendorList}, "V200"},
        DefaultVendorCase{
            "list_without_vendor_column", {true, false, "", "", {"{CODE}\t{UNITS}", "1001\t1"}}, ""},
        DefaultVendorCase{"list_of_one_line", {true, false, "", "", {kVendorList[0]}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomerOrderCheckTest, EachSourceAnswersInItsTurn) {
    std::vector<std::string> asked;
    // Builds a source that notes who was asked and for which code. `name` and `answer` are
    // captured by value because they are gone once this outer call returns, while `asked` lives as
    // long as the test.
    const auto source = [&](const char* name, bool answer) {
        return [&asked, name, answer](const std::string& code) {
            asked.push_back(std::string(name) + ":" + code);
            return answer;
        };
    };
    // All three sources are available here. The first says yes, and the table and the query must
    // not be asked.
    CustomerOrderSources sources{true, source("brantel", true), true, source("table", false),
                                 source("query", false)};
    EXPECT_TRUE(ItemOnCustomerOrder(sources, "1001"));
    // Now the table is the first in turn, and its no is final: the query is not tried as a second
    // opinion.
    sources.brantel = false;
    EXPECT_FALSE(ItemOnCustomerOrder(sources, "1002"));
    sources.customer_table_has_code = false;
    sources.count_query = source("query", true);
    EXPECT_TRUE(ItemOnCustomerOrder(sources, "1003"));
    // One entry for each check, which shows that exactly one source was asked every time.
    EXPECT_EQ(asked, (std::vector<std::string>{"brantel:1001", "table:1002", "query:1003"}));
    // The pieces are compared one by one, so their breaks and blanks count as well. Joined, they
    // form one statement that matches the two tables by posnum and takes the item code as the
    // parameter :pcode.
    EXPECT_EQ(
        CustomerOrderCountSql("H.DBF", "D.DBF"),
        (std::vector<std::string>{" select count(code) as CountCode from H.DBF h , ", "D.DBF d ",
                                  " where trim(h.posnum) = trim(d.posnum) ", " and trim(d.code) = :pcode "}));
}

TEST(QtySoldOfTest, ReadsTheItemsRowOrZero) {
    // Without a data set, as when no sales are loaded, the quantity is 0.
    EXPECT_EQ(QtySoldOf(nullptr, "1001"), 0);
    pd::DataSet sold(std::make_unique<pd::MemoryRowSource>(std::vector<pd::FieldDef>{
        {"code", pd::FieldType::String, 16}, {"qty", pd::FieldType::Float, 12, 2}}));
    sold.Open();
    for (const auto& [code, qty] : {std::pair{"1001", 4.5}, std::pair{"1002", 7.0}}) {
        sold.Append();
        sold.FieldByName("code").SetAsString(code);
        sold.FieldByName("qty").SetAsFloat(qty);
        sold.Post();
    }
    // The code has a trailing blank and still finds its row, so padded codes can be passed in. A
    // code without a row gives 0 and no error.
    EXPECT_EQ(QtySoldOf(&sold, "1002 "), 7.0);
    EXPECT_EQ(QtySoldOf(&sold, "9999"), 0);
}

// ---- the window's shared operations ----

TEST_F(OrderLifecycleWindowTest, MessageBoxButtonsCarryTheScreenAndSetUpWords) {
    // The no word comes first and the yes word second. Only those two captions come from here:
    // Cancel, Ok, Abort, Retry and Ignore stay as they are.
    setup.Bool_Lang = {"Non", "Oui"};
    auto form = Make();
    // Each row gives the button set, the caption to press, the captions in the order they are
    // found, and the number the press must return, such as 7 for the no button.
    const struct {
        pui::Buttons buttons;
        const char* press;
        std::vector<std::string> captions;
        int result;
    } cases[] = {{pui::buttons::YesNo, "Non", {"Oui", "Non"}, 7},
                 {pui::buttons::YesNoCancel, "Oui", {"Oui", "Non", "Cancel"}, 6},
                 {pui::buttons::OKCancel, "Cancel", {"Ok", "Cancel"}, 2},
                 {pui::buttons::AbortRetryIgnore, "Ignore", {"Abort", "Retry", "Ignore"}, 5},
                 {pui::buttons::OKIgnore, "Ok", {"Ok", "Ignore"}, 1}};
    for (const auto& c : cases) {
        std::vector<std::string> captions;
        std::string title, text;
        // The locals can be captured by reference because ShowMessageDlg runs the dialog before
        // this turn of the loop ends.
        scripted.expect_dialog([&](QDialog& dialog) {
            title = dialog.windowTitle().toStdString();
            text = dialog.findChild<QLabel*>("Message")->text().toStdString();
            QPushButton* pressed = nullptr;
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                captions.push_back(button->text().toStdString());
                if (captions.back() == c.press) pressed = button;
            }
            // The real button is clicked and the dialog's own result returned, so the link between
            // button and number is tested too. If no button has the caption, nothing is pressed
            // and the result does not match.
            if (pressed) pressed->click();
            return static_cast<pui::ModalResult>(dialog.result());
        });
        EXPECT_EQ(form->ShowMessageDlg("Go on?", pui::DialogType::Confirmation, 0, c.buttons), c.result)
            << c.press;
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(title, "Confirm");
        EXPECT_EQ(text, "Go on?");
    }
}

TEST_F(OrderLifecycleWindowTest, AddReplaceAnswersOneTwoOrThree) {
    auto form = Make();
    // The answers are used up in the order given, one for each AskAddReplace call below: Yes gives
    // 1, No gives 2 and a closed dialog 3.
    scripted.expect(pui::ModalResult::Yes);
    scripted.expect(pui::ModalResult::No);
    scripted.expect(pui::ModalResult::Cancel); // closed
    // The last answer presses the button itself, which shows that Replace leads to the same 2 as a
    // plain No.
    scripted.expect_dialog([](QDialog& dialog) {
        dialog.findChild<QPushButton*>("Replace")->click();
        return static_cast<pui::ModalResult>(dialog.result());
    });
    EXPECT_EQ(form->AskAddReplace(), 1);
    EXPECT_EQ(form->AskAddReplace(), 2);
    EXPECT_EQ(form->AskAddReplace(), 3);
    EXPECT_EQ(form->AskAddReplace(), 2);
    EXPECT_EQ(scripted.calls_of(pui::CallKind::Dialog).front().caption, "Warning");
}

TEST_F(OrderLifecycleWindowTest, BusyMarkRefusesClosingAndDisablesTheButtons) {
    auto form = Make();
    form->ShowBusy(true, "Splitting orders");
    ASSERT_NE(form->BusyWindow(), nullptr);
    EXPECT_TRUE(form->BusyWindow()->isVisible());
    EXPECT_EQ(form->BusyWindow()->findChild<QLabel*>("BusyText")->text().toStdString(), "Splitting orders");
    EXPECT_FALSE(form->BitBtn3->isEnabled());
    bool can_close = true;
    // The query answers through its argument: true goes in and must come back false. Further down
    // the false goes in and must come back true, so both answers are really set.
    form->FormCloseQuery(can_close);
    EXPECT_FALSE(can_close);
    // The refresh message does nothing while busy.
    form->PostRefresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->RefreshCount(), 0);
    form->ShowBusy(false, "");
    EXPECT_FALSE(form->BusyWindow()->isVisible());
    EXPECT_TRUE(form->BitBtn3->isEnabled());
    form->FormCloseQuery(can_close);
    EXPECT_TRUE(can_close);
    form->PostRefresh();
    // The refresh is posted as a message and runs only when the events are processed. The count of
    // 1 also shows that the one refused while busy was not kept for later.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->RefreshCount(), 1);
}

// ---- new headers ----

TEST_F(OrderLifecycleWindowTest, NewHeaderTakesTheSettingsAndTheVendorsDetails) {
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00042, 42\r\n");
    {
        // The block ends the IniFile before the form is made, so that the settings are written
        // when the form reads them. One of the three is 0, to show that an off setting is taken
        // over as well.
        platform::IniFile ini(data + "/PORDERS.INI");
        ini.WriteString("PORDERS", "COST__RETL", "1");
        ini.WriteString("PORDERS", "COST__TAX", "1");
        ini.WriteString("PORDERS", "COST__BTTL", "0");
    }
    auto form = Make();
    Confirm("", "V200");
    form->MMNewOrder1Click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].vendor_box);
    EXPECT_FALSE(shown[0].store_box); // store mode
    pd::Table& orders = *form->TablePORDERS;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00042")}}));
    const auto text = [&](const char* f) { return platform::trim(orders.FieldByName(f).AsString()); };
    const auto flag = [&](const char* f) { return orders.FieldByName(f).AsBoolean(); };
    EXPECT_EQ(text("VENDOR"), "V200");
    // The chosen vendor makes this type 1.
    EXPECT_EQ(orders.FieldByName("TYPE").AsInteger(), 1);
    EXPECT_EQ(orders.FieldByName("EMPLOYEE_").AsInteger(), form->SignedInUser());
    EXPECT_EQ(orders.FieldByName("DATE").AsDate(), platform::date_of(clock.now()));
    EXPECT_EQ(orders.FieldByName("DDATE").AsDate(), platform::date_of(clock.now()));
    EXPECT_TRUE(flag("COST__RETL"));
    EXPECT_TRUE(flag("COST__TAX"));
    EXPECT_FALSE(flag("COST__BTTL"));
    EXPECT_TRUE(flag("POST_COST"));
    EXPECT_FALSE(flag("POSTED_"));
    EXPECT_EQ(text("VendAddr00"), "9 Harbour Road");
    EXPECT_EQ(text("TERMS"), "Net 30");
    // V200 is billed in the alternate currency: exempt from both taxes.
    EXPECT_TRUE(flag("TAX1EXEMPT"));
    EXPECT_TRUE(flag("TAX2EXEMPT"));
    EXPECT_FALSE(flag("DISCTYPE"));
    EXPECT_FALSE(flag("DISCGROSS"));
    // In store mode the address comes from the shipping options. At a head office it comes from
    // the chosen store's record.
    EXPECT_EQ(text("ADDRESS00"), platform::trim(form->Workbench()->Options().shipping[0]));
}

TEST_F(OrderLifecycleWindowTest, AtAHeadOfficeTheChosenStoreTakesTheOrderAndGivesItsAddress) {
    setup.SysHeadOffice = true;
    {
        // The store's address is changed and the table closed before the form is built, so the
        // form finds the new address from the start.
        bo::TOrvantaTable stores(setup, clock);
        stores.SetDatabaseName(data);
        stores.SetTableName("STORES.DBF");
        stores.Open();
        ASSERT_TRUE(stores.Locate("STORE_", {pd::FieldValue{std::int64_t{2}}}));
        stores.Edit();
        stores.FieldByName("ADDRESS00").SetAsString("2 North Road");
        stores.Post();
        stores.Close();
    }
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00042, 42\r\n");
    auto form = Make();
    Confirm("", "", "2");
    form->MMNewOrder1Click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].store_box);
    pd::Table& orders = *form->TablePORDERS;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00042")}}));
    EXPECT_EQ(orders.FieldByName("STORE_").AsInteger(), 2);
    EXPECT_EQ(platform::trim(orders.FieldByName("ADDRESS00").AsString()), "2 North Road");
    // The order belongs to store 2 and is made at the head office, and it is marked for sending.
    EXPECT_TRUE(orders.FieldByName("SENDUPDATE").AsBoolean());
}

TEST_F(OrderLifecycleWindowTest, CounterCandidatesWithoutPonumDat) {
    auto form = Make();
    pd::Table& orders = *form->TablePORDERS;
    OrderLifecycle lifecycle(*form->Workbench());
    // Deletes the first order until none is left, since the highest existing number would
    // otherwise decide the proposal.
    while (!orders.IsEmpty()) {
        orders.First();
        orders.Delete();
    }
    // With no ponum.dat, no counter and no order to go by, numbering starts at 000001.
    EXPECT_EQ(lifecycle.ProposeNumber(), "000001");
    orders.Append();
    orders.FieldByName("PONUM").SetAsString("A0999");
    orders.Post();
    // The existing order number is stepped on, and the carry runs through all the digits: A0999
    // becomes A1000 with the letter kept.
    EXPECT_EQ(lifecycle.ProposeNumber(), "A1000");
    // A counter ending in a letter is used and not advanced.
    pd::Table& counters = *form->Workbench()->Table(WorkbenchTable::Counters);
    // The counter's row is found under PORDERS. It goes before the number derived from the orders,
    // which would still be A1000.
    counters.Append();
    counters.FieldByName("VARCODE").SetAsString("PORDERS");
    counters.FieldByName("STRING").SetAsString("A12B");
    counters.Post();
    Confirm();
    form->MMNewOrder1Click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, "A12B");
    EXPECT_TRUE(orders.FindKey({pd::FieldValue{std::string("A12B")}}));
    EXPECT_EQ(form->Workbench()->CounterNumber(), "A12B");
}

// ---- copies ----

TEST_F(OrderLifecycleWindowTest, BackOrderAndCloneCopyTheHeaderUnderTheirDescriptions) {
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00050, 50\r\n");
    auto form = Make();
    AddOrder(*form, "PO-00007", 1);
    pd::Table& orders = *form->TablePORDERS;
    orders.Edit();
    orders.FieldByName("TERMS").SetAsString("Net 10");
    orders.FieldByName("COST__TAX").SetAsBoolean(true);
    orders.FieldByName("FOB").SetAsString("Dock 4");
    // Store 2 is not the own store, so the copies show where their store comes from: the two made
    // with Button9Click take the own store, and the list's "Clone" keeps 2.
    orders.FieldByName("STORE_").SetAsInteger(2);
    orders.Post();
    // The item list of the copy is built and imported into the new order by their hooks.
    std::vector<int> built;
    int imported = 0;
    // Takes the place of the real item list builder. It notes which lines were asked for and
    // leaves a small list in the form, as the import step expects one.
    form->Workbench()->ScreenHooks().BuildItemList = [&](int kind) {
        built.push_back(kind);
        form->ItemList = {"{CODE}\t{UNITS}\t{QTY}\t{DESC}", "1001\t1\t3\tWHITE BREAD"};
    };
    form->Workbench()->ScreenHooks().ImportItemList = [&] { ++imported; };
    const struct {
        bool back_order;
        const char* number;
        const char* description;
    } cases[] = {{true, "PO-00050", "Back Order for PO-00007"},
                 {false, "PO-00051", "Copy Of Order PO-00007"}};
    for (const auto& c : cases) {
        // Making a copy moves the order table to the new order, so the source has to be found
        // again before each copy.
        ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00007")}}));
        Confirm();
        form->Button9Click(c.back_order);
        ASSERT_FALSE(shown.empty());
        // The vendor comes from the source order, so the dialog does not ask for it.
        EXPECT_FALSE(shown.back().vendor_box);
        EXPECT_EQ(shown.back().number, c.number);
        ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string(c.number)}}));
        EXPECT_EQ(platform::trim(orders.FieldByName("STORENAME").AsString()), c.description);
        EXPECT_EQ(platform::trim(orders.FieldByName("VENDOR").AsString()), "V100");
        EXPECT_EQ(platform::trim(orders.FieldByName("TERMS").AsString()), "Net 10");
        EXPECT_EQ(platform::trim(orders.FieldByName("FOB").AsString()), "Dock 4");
        EXPECT_TRUE(orders.FieldByName("COST__TAX").AsBoolean());
        EXPECT_EQ(orders.FieldByName("TYPE").AsInteger(), 1);
        // The source has status 1, but its copy starts as an open order.
        EXPECT_EQ(orders.FieldByName("STATUS").AsInteger(), 0);
        EXPECT_EQ(orders.FieldByName("STORE_").AsInteger(), form->Workbench()->StoreNumber());
    }
    EXPECT_TRUE(form->BitBtn3->isEnabled());
    EXPECT_EQ(built, (std::vector<int>{2, -1})); // the back order takes the outstanding lines, the clone all
    EXPECT_EQ(imported, 2);

    // "Clone" of the list keeps the source's store and description and shows the vendor box.
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00007")}}));
    orders.Edit();
    orders.FieldByName("STORENAME").SetAsString("Weekly order");
    orders.Post();
    Confirm();
    form->Button3->click();
    // The third dialog of the test: two came from the loop above. ponum.dat has moved on with each
    // copy, so this order gets PO-00052.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown.back().vendor_box);
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00052")}}));
    // The source's own description is kept, without the "Copy Of Order" text that the other clone
    // writes.
    EXPECT_EQ(platform::trim(orders.FieldByName("STORENAME").AsString()), "Weekly order");
    EXPECT_EQ(orders.FieldByName("STORE_").AsInteger(), 2);
    EXPECT_EQ(platform::trim(orders.FieldByName("TERMS").AsString()), "Net 10");
}

// ---- lines ----

TEST_F(OrderLifecycleWindowTest, DelRemovesTheWorkingLineAndItsOrderLine) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 0);
    form->ApplyView(OrderView::All);
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00007")}}));
    form->ButtonP8B8->click(); // "Edit"
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    auto* del = form->Panel23b->findChild<QPushButton*>(ControlInfo(OrderControl::Del).name);
    pd::DataSet& grid = *form->DBGrid2->DataSource()->GetDataSet();
    // The first row is 1002, the line AddOrder entered first. The cursor is set again before each
    // press, so the test does not depend on where a cancelled delete leaves it.
    grid.First();
    scripted.expect(pui::ModalResult::Cancel);
    del->click();
    EXPECT_EQ(LinesOf(*form, "PO-00007"), 2);
    grid.First();
    scripted.expect(pui::ModalResult::OK);
    del->click();
    EXPECT_EQ(scripted.calls_of(pui::CallKind::Confirmation).back().text, "delete record: 1002?");
    // The line is gone from the saved lines and from the grid's working lines alike. If only one
    // of them lost it, the two would no longer agree.
    EXPECT_EQ(LinesOf(*form, "PO-00007"), 1);
    EXPECT_EQ(grid.RecordCount(), 1);
    grid.First();
    EXPECT_EQ(platform::trim(grid.FieldByName("CODE").AsString()), "1001");
    EXPECT_TRUE(del->isEnabled());
    // The grid's Insert key inserts no line.
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(form->DBGrid2, &insert);
    EXPECT_EQ(grid.State(), pd::DataSetState::Browse);
    EXPECT_EQ(grid.RecordCount(), 1);
}

TEST_F(OrderLifecycleWindowTest, CompressDeletesOnlyTheEmptyLines) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 0);
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    for (lines.First(); !lines.Eof(); lines.Next())
        if (platform::trim(lines.FieldByName("CODE").AsString()) == "1002") {
            lines.Edit();
            lines.FieldByName("ORDERED").SetAsFloat(0);
            lines.Post();
        }
    form->ApplyView(OrderView::All);
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00007")}}));
    form->ButtonP8B8->click();
    // No answer is scripted, as compressing asks no question. The empty line must leave both the
    // saved lines and the grid.
    form->Panel23b->findChild<QPushButton*>(ControlInfo(OrderControl::Compress).name)->click();
    EXPECT_EQ(LinesOf(*form, "PO-00007"), 1);
    pd::DataSet& grid = *form->DBGrid2->DataSource()->GetDataSet();
    ASSERT_EQ(grid.RecordCount(), 1);
    grid.First();
    EXPECT_EQ(platform::trim(grid.FieldByName("CODE").AsString()), "1001");
}

TEST_F(OrderLifecycleWindowTest, CopyToClipboardAddsLinesUnderOneColumnLine) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 0);
    form->ApplyView(OrderView::All);
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00007")}}));
    form->ButtonP8B8->click();
    // Text that is not a line list. The first copy replaces it and writes the column line, and the
    // second finds that column line and adds only its row below.
    QGuiApplication::clipboard()->setText("something else");
    auto* copy = form->DBGrid2->findChild<QAction*>("DBGrid2PopupMenuCopyToClpbrd");
    ASSERT_NE(copy, nullptr);
    pd::DataSet& grid = *form->DBGrid2->DataSource()->GetDataSet();
    grid.First();
    copy->trigger();
    grid.Next();
    copy->trigger();
    // The lines were added with their codes, so they carry their items' descriptions.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "{CODE}\t{UNITS}\t{QTY}\t{DESC}\t{VENDOR}\r\n1002\t\t3\tRICE 2KG\tV100\r\n"
              "1001\t\t3\tWHITE BREAD\tV100\r\n");
}

// ---- closing ----

TEST_F(OrderLifecycleWindowTest, ClosingRunsTheInvoiceDialogFirst) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 1);
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    // Gives both lines a receipt of 2 that is still open, so that closing has something to clear.
    for (lines.First(); !lines.Eof(); lines.Next()) {
        lines.Edit();
        lines.FieldByName("UNP_RCPT").SetAsFloat(2);
        lines.Post();
    }
    form->ApplyView(OrderView::All);
    pd::Table& orders = *form->TablePORDERS;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00007")}}));
    form->ButtonP8B8->click();
    auto* close = form->Panel23b->findChild<QPushButton*>(ControlInfo(OrderControl::ClosePurchaseOrder).name);
    // Cancelling the invoice dialog stops the closing: the order keeps status 1 and can be closed
    // later.
    scripted.expect(pui::ModalResult::Cancel);
    close->click();
    EXPECT_EQ(scripted.calls_of(pui::CallKind::Dialog).back().text, "InvoiceDetailsDialog");
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00007")}}));
    EXPECT_EQ(orders.FieldByName("STATUS").AsInteger(), 1);

    // Read after the cancelled attempt, so the kinds below belong to the real closing alone.
    const std::string before = OrdersDat();
    scripted.expect(pui::ModalResult::OK);
    close->click();
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00007")}}));
    EXPECT_EQ(orders.FieldByName("STATUS").AsInteger(), 2);
    for (lines.First(); !lines.Eof(); lines.Next())
        EXPECT_EQ(lines.FieldByName("UNP_RCPT").AsFloat(), 0);
    const auto kinds = KindsSince(before);
    // Only the totals record is asked for, wherever it stands among the records written.
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "4"), kinds.end()) << ::testing::PrintToString(kinds);
    // The refresh waits in the event queue until the events are processed. One refresh is counted
    // over both presses.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->RefreshCount(), 1);
    EXPECT_TRUE(close->isEnabled());
}

// ---- multi-store orders ----

TEST_F(OrderLifecycleWindowTest, CreateMultiStorePoMakesATypeTwoOrderConfirmedWithoutTheStoreList) {
    setup.SysHeadOffice = true;
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00042, 42\r\n");
    auto form = Make();
    Confirm("", "V100");
    form->btnCreateMultiStorePO->click();
    ASSERT_EQ(shown.size(), 1u);
    // The order is meant for several stores, so the dialog offers no store to choose, although
    // this is a head office. The plain new order below does show the list.
    EXPECT_FALSE(shown[0].store_box);
    EXPECT_TRUE(shown[0].vendor_box);
    pd::Table& orders = *form->TablePORDERS;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00042")}}));
    EXPECT_EQ(orders.FieldByName("TYPE").AsInteger(), 2);
    EXPECT_TRUE(IsMultiStoreOrder(true, orders));
    // Without a vendor a plain new order is a warehouse order; a multi-store one keeps its type.
    Confirm();
    form->MMNewOrder1Click();
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00043")}}));
    EXPECT_EQ(orders.FieldByName("TYPE").AsInteger(), 0);
    EXPECT_TRUE(shown.back().store_box);
}

TEST_F(OrderLifecycleWindowTest, SplittingAMultiStoreOrderMakesOneOrderPerStoreWithQuantities) {
    setup.SysHeadOffice = true;
    {
        bo::TOrvantaTable stores(setup, clock);
        stores.SetDatabaseName(data);
        stores.SetTableName("STORES.DBF");
        stores.Open();
        // Adds store 3, so that slot 2 has a store to stand for.
        stores.Append();
        stores.FieldByName("STORE_").SetAsInteger(3);
        stores.FieldByName("NAME").SetAsString("Demo East");
        stores.Post();
        stores.Close();
    }
    auto form = Make();
    pd::Table& orders = *form->TablePORDERS;
    orders.Append();
    orders.FieldByName("PONUM").SetAsString("PO-00009");
    orders.FieldByName("VENDOR").SetAsString("V100");
    orders.FieldByName("TYPE").SetAsInteger(2);
    orders.FieldByName("STORE_").SetAsInteger(1);
    orders.Post();
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    // Each row gives an item's quantity for the five store slots. Slot 0 adds up to 5 over two
    // items, slot 2 to 7 over two items, and slots 1, 3 and 4 are empty.
    const struct {
        const char* code;
        double slots[5];
    } rows[] = {{"1001", {4, 0, 2, 0, 0}}, {"1002", {0, 0, 5, 0, 0}}, {"1003", {1, 0, 0, 0, 0}}};
    for (const auto& r : rows) {
        lines.Append();
        lines.FieldByName("PONUM").SetAsString("PO-00009");
        lines.FieldByName("CODE").SetAsString(r.code);
        lines.FieldByName("DESC").SetAsString(std::string("Item ") + r.code);
        // The same 7 on every line, though no slot holds it. The new orders must take their
        // quantities from the slots, and a 7 in one of them would show that this field was used.
        lines.FieldByName("ORDERED").SetAsFloat(7);
        for (int s = 0; s < 5; ++s)
            lines.FieldByName("STOREQTY0" + std::to_string(s)).SetAsFloat(r.slots[s]);
        lines.Post();
    }
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00009")}}));
    EXPECT_EQ(orders.FieldByName("TYPE").AsInteger(), 2);
    // Numbering goes on from PO-00009, and a number is used only for a store that gets an order.
    // Store 2 is passed over, so store 3 has PO-00011 with no gap.
    form->bbtnCreateAllPOClick();
    // Slot 0 is store 1 and slot 2 store 3; slot 1 (store 2) has no quantities.
    const struct {
        const char* ponum;
        long store;
        std::vector<std::pair<std::string, double>> lines;
    } made[] = {{"PO-00010", 1, {{"1001", 4}, {"1003", 1}}}, {"PO-00011", 3, {{"1001", 2}, {"1002", 5}}}};
    for (const auto& m : made) {
        ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string(m.ponum)}})) << m.ponum;
        EXPECT_EQ(orders.FieldByName("STORE_").AsInteger(), m.store);
        EXPECT_EQ(orders.FieldByName("TYPE").AsInteger(), 1);
        EXPECT_EQ(platform::trim(orders.FieldByName("VENDOR").AsString()), "V100");
        EXPECT_TRUE(orders.FieldByName("SENDUPDATE").AsBoolean());
        std::vector<std::pair<std::string, double>> got;
        for (lines.First(); !lines.Eof(); lines.Next())
            if (platform::trim(lines.FieldByName("PONUM").AsString()) == m.ponum) {
                got.emplace_back(platform::trim(lines.FieldByName("CODE").AsString()),
                                 lines.FieldByName("ORDERED").AsFloat());
                EXPECT_EQ(platform::trim(lines.FieldByName("DESC").AsString()), "Item " + got.back().first);
            }
        // The lists are compared whole, so an item with 0 in a store's slot must not appear: 1002
        // is missing from store 1's order and 1003 from store 3's.
        EXPECT_EQ(got, m.lines) << m.ponum;
    }
    EXPECT_FALSE(orders.FindKey({pd::FieldValue{std::string("PO-00012")}}));
    // The source order is kept as it was, with its three lines and type 2.
    EXPECT_EQ(LinesOf(*form, "PO-00009"), 3);
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00009")}}));
    EXPECT_EQ(orders.FieldByName("TYPE").AsInteger(), 2);
    // The header events are back: the type rule applies again.
    EXPECT_TRUE(static_cast<bool>(orders.BeforePost));
    EXPECT_TRUE(static_cast<bool>(orders.AfterScroll));
}

// ---- vendor rules, leaving, printing and the special-order query ----

TEST_F(OrderLifecycleWindowTest, ScrollingToAnOrderTakesItsVendorsAlternateCurrencyOnTheOrderScreen) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 0);
    pd::Table& orders = *form->TablePORDERS;
    orders.Edit();
    orders.FieldByName("VENDOR").SetAsString("V200"); // billed in the alternate currency
    orders.Post();
    form->ApplyView(OrderView::All);
    // A reference to the live setting, so each check below sees the value as the last scroll left
    // it.
    bool& flag = form->Workbench()->Costing().options.alt_currency;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00007")}}));
    EXPECT_FALSE(flag); // the list page
    form->ButtonP8B8->click();
    // Goes to another order first, because the flag follows the scrolling: the search for PO-00007
    // then really moves the cursor and applies that order's vendor.
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00001")}})); // V100
    EXPECT_FALSE(flag);
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00007")}}));
    EXPECT_TRUE(flag);
}

TEST_F(OrderLifecycleWindowTest, LeavingAClosedOrderChecksViewAllWithoutChangingTheView) {
    auto form = Make();
    // Shows closed orders too, as the order added next has status 2 and has to be found in the
    // view.
    form->ApplyView(OrderView::All);
    AddOrder(*form, "PO-00007", 2);
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00007")}}));
    form->ButtonP8B8->click();
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    // Both marks are cleared so that a change on leaving can be seen. Afterwards the check box is
    // set again and the menu entry is not, which is how the mark is told from a change of view.
    form->ViewEntry(OrderView::All)->setChecked(false);
    form->CheckBox1->setChecked(false);
    // "Save" posts the pending header edit; "Exit" goes back to the list.
    form->TablePORDERS->Edit();
    form->TablePORDERS->FieldByName("FOB").SetAsString("Dock 9");
    form->MainMenu3File->findChild<QAction*>("DMSave1")->trigger();
    EXPECT_EQ(form->TablePORDERS->State(), pd::DataSetState::Browse);
    EXPECT_EQ(platform::trim(form->TablePORDERS->FieldByName("FOB").AsString()), "Dock 9");
    form->MainMenu3File->findChild<QAction*>("DMOpeningScreen1")->trigger();
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Opening);
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_FALSE(form->ViewEntry(OrderView::All)->isChecked());
}

TEST_F(OrderLifecycleWindowTest, PrintScreenPrintsTheWindowOnTheProgramsPrinter) {
    // Stands in for the installed printers and puts the output of "Office" into the test's folder
    // as a PDF file.
    auto installed = std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Office"}, "Office", dir.path());
    platform::report::TPrinter printer(installed);
    // Built here and not through Make, because the printer has to be in the services before the
    // form exists. It is declared before the form and so outlives it.
    OrderDeskServices services{setup, scripted, clock};
    services.current_directory = dir.path();
    services.printer = &printer;
    TForm1 form(std::move(services));
    form.Show();
    QAction* print = form.MainMenu3Order->findChild<QAction*>("mnuPrintScreen");
    ASSERT_NE(print, nullptr);
    print->trigger();
    EXPECT_TRUE(Errors().empty());
    const std::string pdf = installed->pdf_file("Office");
    ASSERT_TRUE(platform::fs::file_exists(pdf)) << pdf;
    // A PDF file begins with these four characters, so this tells a real print from an empty file.
    EXPECT_EQ(testsupport::read_whole_file(pdf).substr(0, 4), "%PDF");
}

TEST_F(OrderLifecycleWindowTest, AnItemOnASpecialOrderIsFoundByTheCountingQuery) {
    // Adds one row to a table and closes it again. Both rows get the same POSNUM, which is what
    // the counting query matches the two tables by. The first table's row is added without a code.
    const auto add = [&](const char* table, const char* code) {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        t.Append();
        t.FieldByName("POSNUM").SetAsString("S-1");
        if (code) t.FieldByName("CODE").SetAsString(code);
        t.Post();
        t.Close();
    };
    add("SPECIAL.dbf", nullptr);
    add("SPECDETS.dbf", "1001");
    auto form = Make();
    EXPECT_TRUE(form->ItemOnCustomerOrder("1001"));
    EXPECT_FALSE(form->ItemOnCustomerOrder("1002"));
    EXPECT_EQ(form->QtySoldOf("1001"), 0); // no sales loaded
}

// ---- two programs taking numbers ----

class OrderNumbersBetweenProgramsTest : public orderdesk_test::DemoStoreTest {
protected:
    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
};

TEST_F(OrderNumbersBetweenProgramsTest, TwoProgramsTakingNumbersFromOnePonumDatNeverShareOne) {
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00042, 42\r\n");
    // Two programs with 200 numbers each use 400 in all. This is far more than the 101 steps of
    // one search, so the shared file has to move on as numbers are taken.
    constexpr int kCount = 200;
    testsupport::ChildProcess first, second;
    for (testsupport::ChildProcess* child : {&first, &second})
        child->start(testsupport::helper_path("ORDER_NUMBER_TAKER"),
                     {data, dir.path(), std::to_string(kCount)});
    // Both programs must have reported ready before either is told to go. Started one after the
    // other, the first could be done before the second takes a number, and they would not compete.
    ASSERT_EQ(first.read_line(), "ready");
    ASSERT_EQ(second.read_line(), "ready");
    first.write_line("go");
    second.write_line("go");
    EXPECT_EQ(first.read_line(240000), "done");
    EXPECT_EQ(second.read_line(240000), "done");
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);

    bo::TOrvantaTable orders(setup, clock);
    orders.SetDatabaseName(data);
    orders.SetTableName("PORDERS.DBF");
    orders.Open();
    // A multiset keeps equal numbers. Its size counts the orders, and the size of the plain set
    // below counts the different numbers: both being 400 means that none was given twice and none
    // is missing.
    std::multiset<std::string> numbers;
    for (orders.First(); !orders.Eof(); orders.Next()) {
        const std::string number = platform::trim(orders.FieldByName("PONUM").AsString());
        // Leaves out the orders the demo store came with, such as PO-00001. Comparing as text
        // works because the digits are padded to the same length.
        if (number >= "PO-00042") numbers.insert(number);
    }
    EXPECT_EQ(numbers.size(), 2u * kCount);
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), 2u * kCount);
    // The file started at 42 and 400 numbers were used, so the next one is 442.
    EXPECT_EQ(testsupport::read_whole_file(dir.file("ponum.dat")), "PO-00442, 442\r\n");
}

} // namespace
} // namespace orderdesk
