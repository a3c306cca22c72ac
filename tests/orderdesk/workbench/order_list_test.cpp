// The order list's views, index list and search, the pick lists, the display texts of the
// order and line fields, the header change marks and the window's language texts.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "../support/demo_store_fixture.h"
#include "../support/fake_workbench.h"
#include "build_paths.h"
#include "demo_store.h"
#include "orderdesk/workbench/order_list.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/report/report.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pui = platform::ui;
using platform::data::DataSetState;

// ---- display texts, pure ----

struct DisplayCase {
    // The generator lambda at the end of the suite turns this into the test's name, so it must be
    // unique in the list and hold only letters, digits and underscores.
    const char* name;
    // The call is stored, not its result: the function under test runs inside the test body, so a
    // failure is reported against its own case.
    std::function<std::string()> text;
    std::string expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DisplayCase. Without it a failing case would be printed as raw bytes of the struct.
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds a row with just the fields the text functions look at. The three numbers are source, type
// and status, in that order, and are easy to swap because all are long. The default number is not
// blank on purpose: a blank one, "" or " ", makes the source and status texts empty whatever the
// other fields say.
OrderRow order(long source, long type, long status, bool posted = false, const char* ponum = "PO-00001") {
    OrderRow row;
    row.ponum = ponum;
    row.source = source;
    row.type = type;
    row.status = status;
    // Decides between two words for the same status: with status 1, true gives "RECEIVED" and
    // false gives "PRINTED".
    row.posted = posted;
    return row;
}

// Entry 0 is the blank choice, so real codes start at index 1. V01 carries a name after " - " and
// V02 is a bare code, which covers both shapes the code lookup has to split. The PickListTest
// cases rely on these positions.
const PickList kVendors = {{""}, {"V01 - ACME", VendorEntry{"Net 30", "1"}}, {"V02", VendorEntry{}}};
const PickList kUsers = {{""}, {"7 - ANNA"}};
// The list text is the bare number, while the name is held in the entry's display text. The
// address starts empty so that AddThisStore can be seen filling it.
const PickList kStores = {{""}, {"3", StoreEntry{"3 - Downtown", {}}}};

// The costs are picked so that each route gives a different text. An alternate vendor's unit cost
// is ALT_COST / O_UNITS, 24 / 12 = 2.00; with 0.001 units the division is skipped and the case
// cost 24.00 shows. Another vendor's line shows UNIT_COST, 1.50, or O_COST, 18.00, when the case
// cost is not shown.
LineRow case_line(bool alt, bool shown, double o_units) {
    LineRow line;
    line.alt_vendor = alt;
    line.o_cost_shown = shown;
    line.in_cases = true;
    line.ALT_COST = 24;
    line.O_UNITS = o_units;
    line.UNIT_COST = 1.5;
    line.O_COST = 18;
    return line;
}

class DisplayTexts : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTexts, Shows) {
    EXPECT_EQ(GetParam().text(), GetParam().expected);
}

// Default-constructed, so the expected words in the cases below are the built-in English ones.
const OrderTexts kTexts{};

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayTexts,
    ::testing::Values(
        DisplayCase{"StoreModeStoreSource", [] { return SourceText(order(1, 0, 0), true, kTexts); }, "Store"},
        DisplayCase{"StoreModeHeadOfficeSource", [] { return SourceText(order(0, 0, 0), true, kTexts); },
                    "Head Office"},
        DisplayCase{"HeadOfficeModeAlwaysHeadOffice",
                    [] { return SourceText(order(1, 0, 0), false, kTexts); }, "Head Office"},
        DisplayCase{"SourceWithoutNumber", [] { return SourceText(order(1, 0, 0, false, ""), true, kTexts); },
                    ""},
        DisplayCase{"PostedIsReceived", [] { return StatusText(order(1, 0, 1, true), kTexts); }, "RECEIVED"},
        DisplayCase{"UnpostedIsPrinted", [] { return StatusText(order(1, 0, 1), kTexts); }, "PRINTED"},
        DisplayCase{"StatusTwoIsClosed", [] { return StatusText(order(1, 0, 2), kTexts); }, "CLOSED"},
        DisplayCase{"StatusZeroIsOpen", [] { return StatusText(order(1, 0, 0), kTexts); }, "OPEN"},
        DisplayCase{"StatusWithoutNumber", [] { return StatusText(order(1, 0, 0, false, " "), kTexts); }, ""},
        DisplayCase{"VendorOfTypeOneInList",
                    [] {
                        // Type 1 makes the vendor code count: V01 is looked up in the list and the
                        // whole entry text is shown.
                        OrderRow row = order(1, 1, 0);
                        row.vendor = "V01";
                        return VendorText(row, kVendors, kTexts);
                    },
                    "V01 - ACME"},
        DisplayCase{"VendorOfTypeOneNotInList",
                    [] {
                        OrderRow row = order(1, 1, 0);
                        // An unlisted vendor gives an empty text, not the raw code. Employees and
                        // stores behave differently and fall back to the code itself.
                        row.vendor = "V99";
                        return VendorText(row, kVendors, kTexts);
                    },
                    ""},
        DisplayCase{"VendorOfTypeZeroIsWarehouse",
                    [] {
                        OrderRow row = order(1, 0, 0);
                        // The vendor is filled in here to show that type 0 wins: the code is not
                        // looked up and the warehouse word is shown.
                        row.vendor = "V99";
                        return VendorText(row, kVendors, kTexts);
                    },
                    "Warehouse"},
        DisplayCase{"KnownEmployee",
                    [] {
                        OrderRow row = order(1, 0, 0);
                        row.employee = "7";
                        return EmployeeText(row, kUsers);
                    },
                    "7 - ANNA"},
        DisplayCase{"UnknownEmployee",
                    [] {
                        OrderRow row = order(1, 0, 0);
                        // User 8 is not in kUsers, so the number itself is shown and the column
                        // does not go blank.
                        row.employee = "8";
                        return EmployeeText(row, kUsers);
                    },
                    "8"},
        DisplayCase{"StoreName",
                    [] {
                        OrderRow row = order(1, 0, 0);
                        // The entry's display text is "3 - Downtown"; the expected result is the
                        // name alone, without the number and separator.
                        row.store = "3";
                        return StoreText(row, kStores);
                    },
                    "Downtown"},
        DisplayCase{"UnknownStoreNumber",
                    [] {
                        OrderRow row = order(1, 0, 0);
                        row.store = "4";
                        return StoreText(row, kStores);
                    },
                    "4"},
        DisplayCase{"TypeTextOnlyInHeadOffice",
                    [] {
                        OrderTexts texts;
                        texts.type_two = "Direct";
                        // Both modes are joined with "|" so that one expected string checks them:
                        // "Direct" at a head office, nothing before the end in a store.
                        return TypeText(order(0, 2, 0), true, texts) + "|" +
                               TypeText(order(0, 2, 0), false, texts);
                    },
                    "Direct|"},
        DisplayCase{"TinyPriceIsEmpty", [] { return LineFillerText(0.004); }, ""},
        DisplayCase{"MinusOneCentShows", [] { return LineFillerText(-0.01); }, "-0.01"},
        DisplayCase{"MoneyRoundsToCents", [] { return MoneyText(1234.005) + "|" + MoneyText(-0.001); },
                    "1234.01|0.00"},
        DisplayCase{"AltVendorCaseUnitCost", [] { return LineUnitCostText(case_line(true, true, 12)); },
                    "2.00"},
        DisplayCase{"AltVendorCaseWithoutUnits",
                    [] { return LineUnitCostText(case_line(true, true, 0.001)); }, "24.00"},
        DisplayCase{"OtherVendorCaseUnitCost", [] { return LineUnitCostText(case_line(false, true, 12)); },
                    "1.50"},
        DisplayCase{"CaseCostHiddenShowsCaseCost",
                    [] { return LineUnitCostText(case_line(false, false, 12)); }, "18.00"},
        DisplayCase{"AltVendorCaseCost", [] { return LineCaseCostText(case_line(true, true, 12)); },
                    "24.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pick lists and marks, pure ----

TEST(PickListTest, LookUpsAndDrawing) {
    // An empty name also drops the " - " separator, so the code can still be found by an exact
    // match.
    EXPECT_EQ(CodeAndName("V02", ""), "V02");
    EXPECT_EQ(FindCodeEntry(kVendors, "V01"), 1);
    EXPECT_EQ(FindCodeEntry(kVendors, "V02"), 2);
    // The blank entry 0 is not a match for an empty code; a caller gets -1 and must test for it
    // before indexing.
    EXPECT_EQ(FindCodeEntry(kVendors, ""), -1);
    // Codes are compared whole: "V0" is a prefix of both V01 and V02 and finds neither.
    EXPECT_EQ(FindCodeEntry(kVendors, "V0"), -1);
    EXPECT_EQ(CodeAt(kVendors, 1), "V01");
    // An index past the end gives an empty code instead of reading outside the list.
    EXPECT_EQ(CodeAt(kVendors, 9), "");
    // Searched from the last entry: a repeated code finds the later one.
    const PickList twice = {{""}, {"A - first"}, {"A - second"}};
    EXPECT_EQ(FindCodeEntry(twice, "A"), 2);

    // A store entry is drawn from its display text, not from the list text "3".
    EXPECT_EQ(ComboDrawText(kStores[1]), "3 - Downtown");
    // An index entry is drawn from its caption even when that is empty; it does not fall back to
    // the list text "STATUS". This is why the last index has no visible text when there is no
    // language file.
    EXPECT_EQ(ComboDrawText(PickEntry{"STATUS", IndexEntry{"", "STATUS"}}), "");
    EXPECT_EQ(ComboDrawText(kUsers[1]), "7 - ANNA");
    const PickList autogen = {{"", NamedNumber{"All Stores", -1}}, {"2", NamedNumber{"", 5}}};
    // The separator depends on the name, not on the code: an empty code with a name still gives "
    // - All Stores", while a code without a name is drawn alone.
    EXPECT_EQ(ListBox2DrawText(autogen[0]), " - All Stores");
    EXPECT_EQ(ListBox2DrawText(autogen[1]), "2");

    PickList stores = kStores;
    // Store 9 is not in the list, so it is appended after the blank entry and store 3, at index 2.
    AddThisStore(stores, 9, {"a", "b", "c", "d"});
    ASSERT_EQ(stores.size(), 3u);
    EXPECT_EQ(std::get<StoreEntry>(stores[2].object).address[3], "d");
    // Store 3 is already listed: its address is replaced in place, its display text is kept and no
    // second entry appears.
    AddThisStore(stores, 3, {"w", "x", "y", "z"});
    EXPECT_EQ(stores.size(), 3u);
    EXPECT_EQ(std::get<StoreEntry>(stores[1].object).address[0], "w");
    EXPECT_EQ(std::get<StoreEntry>(stores[1].object).display, "3 - Downtown");
}

TEST(PickListTest, IndexListOffersInvoiceOnlyWithItsTag) {
    // Five entries without an invoice tag, six with one. The second argument is the caption of the
    // last entry, which the drawing check below reads back as "Etat".
    EXPECT_EQ(OrderIndexList({"PONUM", "VENDOR", "DDATE", "DATE", "STATUS"}, "").size(), 5u);
    const PickList six = OrderIndexList({"PONUM", "INVOICE#"}, "Etat");
    ASSERT_EQ(six.size(), 6u);
    // The invoice entry goes in at index 2 and pushes the later ones down, so code that picks an
    // index should search by text and not by a fixed position.
    EXPECT_EQ(six[2].text, "INVOICE#");
    EXPECT_EQ(OrderIndexList({"INVOICE_"}, "")[2].text, "INVOICE_"); // as the table tool stores it
    // The list text follows the tag's spelling, but the key field is INVOICE_ even when the tag is
    // written INVOICE#.
    EXPECT_EQ(std::get<IndexEntry>(six[2].object).key_field, "INVOICE_");
    EXPECT_EQ(ComboDrawText(six[5]), "Etat");
}

TEST(ChangeMarksTest, HeaderAndStatusMarks) {
    HeaderChangeMarks marks;
    // Editing a header field sets the header mark and leaves the status mark alone; both start out
    // false.
    NoteOrderChange(marks, DataSetState::Edit, "VENDOR");
    EXPECT_TRUE(marks.header_changed);
    EXPECT_FALSE(marks.status_changed);
    // Insert counts as editing too. The marks add up across calls, so the header mark set above is
    // still there.
    NoteOrderChange(marks, DataSetState::Insert, "STATUS");
    EXPECT_TRUE(marks.status_changed);
    NoteOrderChange(marks, DataSetState::Edit, "TERMS"); // not a header part
    EXPECT_TRUE(marks.header_changed && marks.status_changed);
    // A call in Browse state clears both marks, even though it names a header field: the record is
    // no longer being edited.
    NoteOrderChange(marks, DataSetState::Browse, "VENDOR");
    EXPECT_FALSE(marks.header_changed || marks.status_changed);
}

// ---- through the window ----

class OrderListWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    // Declared before the scope object that refers to it. Members are destroyed in reverse order,
    // so the scope ends while the scripted UI still exists.
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};

    void SetUp() override {
        BuildDemoStore("[PORDERS]\r\n");
        // The date search reads typed text in this format, so "03/15/2024" means 15 March.
        setup.ShortDateFormat = "mm/dd/yyyy";
        testsupport::write_text_file(dir.file("ponum.dat"), "PO-00123, 123\r\n");
    }
    // Each call builds a new window over the files as they are then. Orders and language files
    // that a test wants to see at start-up must be written before it. The working directory is the
    // one where SetUp put ponum.dat.
    std::unique_ptr<TForm1> Make() {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        return std::make_unique<TForm1>(std::move(services));
    }
    // Adds orders (number, source, status, order date as m/d/yyyy parts).
    struct NewOrder {
        const char* ponum;
        int source, status;
        int month, day;
    };
    // Writes through a table of its own and closes it, so the rows are on disk before a window
    // opens them. With redate_demo the existing orders first get dates ten days apart in March
    // 2024, starting on the 10th.
    void AddOrders(std::initializer_list<NewOrder> orders, bool redate_demo = false) {
        bo::TOrvantaTable table(setup, clock);
        table.SetDatabaseName(data);
        table.SetTableName("PORDERS.DBF");
        // Fixes the order of the walk below by number, so PO-00001 gets the earlier date. Changing
        // DATE does not move a row in this index, so the loop meets each order once.
        table.SetIndexName("PONUM");
        table.Open();
        if (redate_demo) {
            int day = 10;
            for (table.First(); !table.Eof(); table.Next()) {
                table.Edit();
                table.FieldByName("DATE").SetAsDate(platform::encode_date(2024, 3, day));
                table.Post();
                day += 10;
            }
        }
        for (const NewOrder& o : orders) {
            table.Append();
            table.FieldByName("PONUM").SetAsString(o.ponum);
            table.FieldByName("SOURCE").SetAsInteger(o.source);
            table.FieldByName("STATUS").SetAsInteger(o.status);
            table.FieldByName("VENDOR").SetAsString("V100");
            table.FieldByName("DATE").SetAsDate(platform::encode_date(2024, o.month, o.day));
            table.Post();
        }
        table.Close();
    }
    // Lists what the current view lets through, in the current index order. It leaves the cursor
    // at the end of the table, so a test must position it again before reading a record.
    static std::vector<std::string> Listed(platform::data::Table& orders) {
        std::vector<std::string> numbers;
        for (orders.First(); !orders.Eof(); orders.Next())
            numbers.push_back(orders.FieldByName("PONUM").AsString());
        return numbers;
    }
    // A language file of `size` bytes with texts at their offsets.
    void WriteLanguage(std::size_t size, std::initializer_list<std::pair<std::size_t, std::string>> texts) {
        // Zero-filled, so an offset that gets no text reads as an empty string and each copied
        // text is ended by the zero after it. There is no range check: offset plus length must
        // stay within size.
        std::vector<std::uint8_t> image(size, 0);
        for (const auto& [offset, text] : texts)
            std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
        testsupport::write_binary_file(data + "/L_PORDER.ENG", image);
    }
};

TEST_F(OrderListWindowTest, ViewsFilterTheListAndAllOrdersReturnsToTheOrder) {
    {
        // The inner scope destroys this window before AddOrders opens the same table.
        auto form = Make();
        form->MMHeadOffice2Click(); // both demo orders are store orders
        EXPECT_TRUE(form->TablePORDERS->IsEmpty());
    }
    // The columns are source, status, month and day: a closed head office order, a closed store
    // order and an open head office order. Together with the demo orders they give each view a
    // different result.
    AddOrders({{"PO-00003", 0, 2, 1, 5}, {"PO-00004", 1, 2, 1, 6}, {"PO-00005", 0, 0, 1, 7}});
    auto form = Make();
    platform::data::Table& orders = *form->TablePORDERS;
    // The start view.
    EXPECT_EQ(Listed(orders), (std::vector<std::string>{"PO-00001", "PO-00002", "PO-00005"}));
    EXPECT_TRUE(form->ViewEntry(OrderView::ActiveStore)->isChecked());
    EXPECT_EQ(form->StatusBar1->PanelText(0), "Active Store P/O's");

    // The head office views also test the source, so of the orders that are not closed only
    // PO-00005 remains. The store views go by status alone and include source 0, as in the start
    // view and in the closed list further down.
    form->MMHeadOffice1Click();
    EXPECT_EQ(Listed(orders), (std::vector<std::string>{"PO-00005"}));
    form->MMHeadOffice2Click();
    EXPECT_EQ(Listed(orders), (std::vector<std::string>{"PO-00003"}));
    EXPECT_EQ(form->StatusBar1->PanelText(0), "Closed HeadOffice P/O's");
    EXPECT_FALSE(form->ViewEntry(OrderView::ActiveStore)->isChecked());
    form->MMStoreOrders2Click();
    EXPECT_EQ(Listed(orders), (std::vector<std::string>{"PO-00003", "PO-00004"}));

    // Listed has run the cursor to the end, so the order has to be found again. The view change
    // must then keep it current.
    ASSERT_TRUE(orders.FindKey({platform::data::FieldValue{std::string("PO-00004")}}));
    form->MMAllOrders1Click();
    EXPECT_EQ(orders.FieldByName("PONUM").AsString(), "PO-00004");
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->StatusBar1->PanelText(0), "All P/O's");
    EXPECT_EQ(Listed(orders).size(), 5u);

    // Unchecking goes to the active store view, not back to the closed store view that was in use
    // before "All".
    pui::click(*form->CheckBox1); // unchecked by the user
    EXPECT_EQ(form->StatusBar1->PanelText(0), "Active Store P/O's");
    EXPECT_EQ(Listed(orders).size(), 3u);
    pui::click(*form->CheckBox1);
    EXPECT_EQ(form->StatusBar1->PanelText(0), "All P/O's");
    // The title is padded to 45 characters and followed by a space, so the part from position 45
    // begins with that space.
    EXPECT_EQ(form->Caption().substr(45), " Purchase Orders");
}

TEST_F(OrderListWindowTest, IndexListAndIncrementalDateSearch) {
    AddOrders({}, true); // PO-00001 on 03/10/2024, PO-00002 on 03/20/2024
    auto form = Make();
    ASSERT_EQ(form->ComboBox2->ItemCount(), 6); // the demo table has the INVOICE# tag
    EXPECT_EQ(form->ComboBox2ItemText(0), "P/O #");
    // The list holds index names, while ComboBox2ItemText gives what is drawn: the stored "PONUM"
    // appears as "P/O #".
    EXPECT_EQ(form->ComboBox2->Items(form->ComboBox2->ItemIndex()), "PONUM");
    EXPECT_EQ(form->ComboBox2ItemText(5), ""); // no language file
    EXPECT_EQ(form->Edit2->Text(), "PO-00001");

    form->ComboBox2->SetItemIndex(form->ComboBox2->IndexOf("DATE"));
    form->ComboBox2Change(form->ComboBox2);
    EXPECT_EQ(form->TablePORDERS->IndexName(), "DATE");
    // The field follows the table's cursor, so the same reference shows which order each search
    // has landed on.
    platform::data::Field& ponum = form->TablePORDERS->FieldByName("PONUM");
    form->TablePORDERS->First();
    ASSERT_EQ(ponum.AsString(), "PO-00001");
    form->Edit2->setText("03/1");
    // The partial date "03/1" leaves the cursor on the order of 03/10.
    form->Edit2Change(form->Edit2);
    EXPECT_EQ(ponum.AsString(), "PO-00001");
    form->Edit2->setText("03/15/2024");
    form->Edit2Change(form->Edit2);
    // No order has the date 03/15/2024, so the search stops at the next later one, 03/20, which is
    // PO-00002.
    EXPECT_EQ(ponum.AsString(), "PO-00002");
}

TEST_F(OrderListWindowTest, PickListsDisplayTextsAndChangeMarks) {
    auto form = Make();
    OrderWorkbench& bench = *form->Workbench();
    const PickList& vendors = bench.VendorList();
    // The blank entry plus the two demo vendors, V100 and V200.
    ASSERT_EQ(vendors.size(), 3u);
    EXPECT_EQ(vendors[0].text, "");
    EXPECT_EQ(vendors[1].text, "V100 - Acme Foods");
    EXPECT_EQ(std::get<VendorEntry>(vendors[1].object).terms, "Net 30");
    EXPECT_EQ(std::get<VendorEntry>(vendors[2].object).alt_flag, "1");
    EXPECT_EQ(bench.AutoGenVendors().size(), 3u);
    // Agrees with the alt_flag "1" held in V200's list entry above.
    EXPECT_TRUE(bench.VendorAltCurrency("V200"));
    EXPECT_EQ(ListBox2DrawText(bench.AutoGenStores().front()), " - All Stores");
    // Store mode: this store's entry carries the shipping lines.
    const int own = FindCodeEntry(bench.StoreList(), std::to_string(bench.Options().store_num));
    // The lookup gives -1 when the store is missing, which the cast below would turn into a huge
    // index.
    ASSERT_GE(own, 0);
    EXPECT_EQ(std::get<StoreEntry>(bench.StoreList()[static_cast<std::size_t>(own)].object).address,
              bench.Options().shipping);
    EXPECT_EQ(bench.Users().front().text, "");

    // The order fields' display handlers over the demo order (store source, V100's, open).
    platform::data::Table& orders = *form->TablePORDERS;
    EXPECT_EQ(orders.FieldByName("PONUM").AsString(), "PO-00001");
    EXPECT_EQ(orders.FieldByName("SOURCE").DisplayText(), "Store");
    EXPECT_EQ(orders.FieldByName("STATUS").DisplayText(), "OPEN");
    EXPECT_EQ(orders.FieldByName("VENDOR").DisplayText(), "V100 - Acme Foods");
    // DisplayText goes through the handler and Text does not, so an editor on this field works
    // with the number and not with the word "OPEN".
    EXPECT_EQ(orders.FieldByName("STATUS").Text(), "0"); // the edit text stays the value
    // rfind with position 0 is a starts-with test: only the "1 - " prefix is fixed here, not the
    // employee's name.
    EXPECT_EQ(orders.FieldByName("EMPLOYEE_").DisplayText().rfind("1 - ", 0), 0u)
        << orders.FieldByName("EMPLOYEE_").DisplayText();
    platform::data::Table& vendor_table = *bench.Table(WorkbenchTable::Vendors);
    vendor_table.First();
    EXPECT_EQ(vendor_table.FieldByName("NAME").DisplayText(), "V100 - Acme Foods");
    bo::TOrvantaTable users(setup, clock);
    users.SetDatabaseName(data);
    users.SetTableName("USER.DBF");
    users.Open();
    // This table is opened by the test, so the NAME handler has to be attached to it by hand. The
    // expected text is built from the row's own fields and does not depend on the demo names.
    BindUserNameText(users);
    users.First();
    EXPECT_EQ(users.FieldByName("NAME").DisplayText(),
              CodeAndName(users.FieldByName("USER").AsString(), users.FieldByName("NAME").AsString()));
    EXPECT_EQ(bench.SerialFormTexts()[1], "Quantity: ");

    // The change marks are set only while the record is being edited or inserted, so Edit has to
    // come first.
    orders.Edit();
    orders.FieldByName("VENDOR").SetAsString("V200");
    EXPECT_TRUE(bench.ChangeMarks().header_changed);
    EXPECT_FALSE(bench.ChangeMarks().status_changed);
    orders.FieldByName("STATUS").SetAsInteger(1);
    EXPECT_TRUE(bench.ChangeMarks().status_changed);
    // Drops the edits, so neither the vendor nor the status reaches the table.
    orders.Cancel();
}

TEST_F(OrderListWindowTest, WorkingLinesShowTheirCostsAndTitles) {
    // The window creates and opens this run's working table.
    auto form = Make();
    OrderWorkbench& bench = *form->Workbench();
    platform::data::Table& working = *bench.Table(WorkbenchTable::Working);
    ASSERT_TRUE(working.Active());
    working.Append();
    working.FieldByName("UNIT_COST").SetAsFloat(1.5);
    // Below half a cent, so the price column shows nothing instead of "0.00".
    working.FieldByName("PRICE").SetAsFloat(0.004);
    working.FieldByName("ORD_COST").SetAsFloat(12.345);
    working.Post();
    EXPECT_EQ(working.FieldByName("UNIT_COST").DisplayText(), "1.50");
    EXPECT_EQ(working.FieldByName("PRICE").DisplayText(), "");
    EXPECT_EQ(working.FieldByName("ORD_COST").DisplayText(), "12.35"); // the order's vendor is not alternate
    EXPECT_EQ(working.FieldByName("DESC").DisplayLabel(), "Description");
    EXPECT_EQ(working.FieldByName("DESC").DisplayWidth(), 20);
    EXPECT_EQ(working.FieldByName("O_COST").DisplayLabel(), "Case Cost");
    EXPECT_EQ(form->TablePORDERS->FieldByName("EMPLOYEE_").DisplayLabel(), "Employee");
    EXPECT_EQ(form->TablePORDERS->FieldByName("EMPLOYEE_").DisplayWidth(), 20);
}

TEST_F(OrderListWindowTest, ShortLanguageFileLeavesTheEnglishTexts) {
    // All three texts fit in the 1674 bytes, the last one ending at byte 335, yet none is used: a
    // file that is too short is refused as a whole, not read as far as it goes.
    WriteLanguage(1674, {{0, "Commande"}, {31, "Commande"}, {330, "Copier"}});
    auto form = Make();
    EXPECT_EQ(form->Caption().substr(45), " Purchase Orders");
    EXPECT_EQ(form->Button3->text().toStdString(), "Clone");
    // LanguageText gives only what the language file supplied, hence empty here. Text, used in the
    // next test, falls back to the English words.
    EXPECT_EQ(form->Workbench()->Texts().LanguageText("P/O #:"), "");
    EXPECT_EQ(form->ViewEntry(OrderView::All)->text().toStdString(), "All P/O's");
}

TEST_F(OrderListWindowTest, ValidLanguageFileReplacesTexts) {
    // The words differ so that each check shows which offset it came from: 0 feeds the caption, 70
    // the order number, 319 the "All" view, 379 the last index entry, 406 the vendor label and
    // 1639 the warehouse. Offsets not listed stay empty.
    WriteLanguage(3350, {{0, "Commande"},
                         {31, "Bon de commande"},
                         {70, "No"},
                         {319, "Toutes"},
                         {379, "Etat"},
                         {406, "Fournisseur"},
                         {1639, "Entrepot"}});
    auto form = Make();
    char title[128];
    // Built with the same 45-character padding as the window's caption, so the whole title can be
    // compared.
    std::snprintf(title, sizeof title, "%-45s %s", shared::APPTitle, "Commande");
    EXPECT_EQ(form->Caption(), title);
    const WindowTexts& texts = form->Workbench()->Texts();
    // The colon is not part of the stored text "No"; it is carried over from the English key.
    EXPECT_EQ(texts.LanguageText("P/O #:"), "No:");
    EXPECT_EQ(texts.Text("P/O #"), "No");
    EXPECT_EQ(texts.Text("Warehouse"), "Entrepot");
    EXPECT_EQ(texts.Text("Cost"), "Cost"); // an empty slot keeps the English text
    EXPECT_EQ(form->Button3->text().toStdString(), "Clone");
    EXPECT_EQ(form->ViewEntry(OrderView::All)->text().toStdString(), "Toutes");
    EXPECT_EQ(form->ComboBox2ItemText(5), "Etat");
    // A warehouse order (no vendor, type 0) names the warehouse in the language's word.
    form->TablePORDERS->Edit();
    // The demo order belongs to a vendor, so both fields are changed to make it a warehouse order.
    // Type 0 is what selects the warehouse word.
    form->TablePORDERS->FieldByName("VENDOR").SetAsString("");
    form->TablePORDERS->FieldByName("TYPE").SetAsInteger(0);
    form->TablePORDERS->Post();
    EXPECT_EQ(form->TablePORDERS->FieldByName("VENDOR").DisplayText(), "Entrepot");

    // A print form's labels take the language texts where those are not empty.
    platform::report::Report report;
    auto& band = report.add_band(platform::report::BandKind::PageHeader, "PageHeader");
    // The reference is used again after another label is added and after the translation, so the
    // band must keep its elements in place.
    auto& vendor = band.add<platform::report::Label>("QRLabelVendor");
    vendor.caption = "Vendor:";
    auto& cost = band.add<platform::report::Label>("QRLabelCost");
    cost.caption = "Cost";
    // Labels are found by their names for the given form. "Vendor:" becomes "Fournisseur:" with
    // its colon kept, while "Cost" has an empty slot and stays as it is.
    form->Workbench()->TranslatePrintCaptions(report, "TPurchaseOrderForm");
    EXPECT_EQ(vendor.caption, "Fournisseur:");
    EXPECT_EQ(cost.caption, "Cost");
}

} // namespace
} // namespace orderdesk
