// A purchase-order receipt posted through the main form marks the order it names, over tables
// made by tablesmith in a temporary store on a fixed clock with the scripted UI: the received
// quantities of the order's lines (cases for a line ordered in cases), the header moved on as
// the ordering program's posting moves it, the receipts that leave an order alone, a second
// posting that adds nothing twice, and an order line another program holds.
#include "receivedesk/app/receive_form.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/storetag.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
namespace pd = platform::data;

// One order line as stored.
struct MarkedOrderLine {
    double ordered = 0, received = 0, unposted = 0;
};
// The defaults of -1 are what order_header returns when no row has the number, so a missing header
// cannot pass for an expected status or type of 0.
struct MarkedOrderHeader {
    int status = -1;
    bool posted = false;
    int type = -1;
    // Tells only whether DDATE holds a value other than null or zero; the tests do not compare the
    // date itself.
    bool dated = false;
};

// Each test first adds its rows, then opens the receipt through the form, clicks Post and reads
// the tables back with the helpers below. The form is a local of the test body, so it is gone
// before the fixture's scripted UI is destroyed.
class OrderReceiptMarksTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        setup.DosData = dir.file("alt");
        testsupport::make_dirs(setup.DosData);
        // PORDERS and PDETAILS are left out of this list on purpose: order_tables() makes them, so
        // a test that does not call it runs on a store without order tables.
        make_tables({"RECHEAD", "RECDET", "PLU", "PLUSTORE", "TRANHIST", "KITDETS", "STORES", "SNMASTER",
                     "GIFTCARD", "SYSVARS"});
        // This store is number 1, the default store of receipt() below. An order of store 2 is
        // therefore another store's.
        shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        store.writestore_num(1);
        ASSERT_TRUE(store.Post());
        for (int n : {1, 2})
            add_row("STORES.DBF", {{"STORE_", std::to_string(n)}, {"NAME", "Store " + std::to_string(n)}});
        // Turns the log file on, which the tests that search log_text() for a note depend on.
        testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nlogfile=yes\r\n");
        // Each item starts with 1 on hand, so 11 arrived must leave 12. The order of the codes
        // matters too: A becomes record 1 of PLU.DBF, and a later test locks it by that number.
        for (const char* code : {"A", "B", "C"})
            add_row("PLU.DBF", {{"CODE", code}, {"OH_QTY", "1"}, {"PRICE", "9.5"}, {"COST", "2"}});
    }
    void order_tables(bool tagged = true) {
        if (tagged) {
            make_tables({"PORDERS", "PDETAILS"});
        } else {
            make_table_without("PORDERS", {});
            make_table_without("PDETAILS", {});
        }
    }
    // The new header has POSTED_ false and no DDATE, so a header that later reads as posted or
    // dated got that from the posting. Rows are numbered as they are added: the first order made
    // is record 1.
    void order(const std::string& ponum, int status, int store, const std::string& vendor = "V100",
               int type = 0) {
        add_row("PORDERS.DBF", {{"PONUM", ponum},
                                {"STATUS", std::to_string(status)},
                                {"STORE_", std::to_string(store)},
                                {"VENDOR", vendor},
                                {"TYPE", std::to_string(type)},
                                {"POSTED_", "F"}});
    }
    // With per_case 0 the line counts items and the two case fields stay unwritten. Otherwise
    // ordered and received count cases of per_case items each.
    void order_line(const std::string& ponum, const std::string& code, double ordered, double received = 0,
                    double unposted = 0, double per_case = 0) {
        std::vector<std::pair<std::string, std::string>> row = {{"PONUM", ponum},
                                                                 {"CODE", code},
                                                                 {"ORDERED", GeneralNumber(ordered)},
                                                                 {"RECEIVED", GeneralNumber(received)},
                                                                 {"UNP_RCPT", GeneralNumber(unposted)}};
        if (per_case != 0) {
            row.push_back({"O_CASES", "T"});
            row.push_back({"O_UNITS", GeneralNumber(per_case)});
        }
        add_row("PDETAILS.DBF", row);
    }
    // STATUS 0 is a receipt not yet posted; receipt_posted() looks for 1. The order is named by
    // INVOICE_, and the cases below show it being followed for rcpt_type 1 and ignored for 0.
    void receipt(const std::string& idnum, int rcpt_type, const std::string& reference, int store = 1) {
        add_row("RECHEAD.DBF", {{"IDNUM", idnum},
                                {"TYPE", "1"},
                                {"RCPT_TYPE", std::to_string(rcpt_type)},
                                {"INVOICE_", reference},
                                {"STATUS", "0"},
                                {"STORE_", std::to_string(store)},
                                {"FSTORE_", "0"}});
    }
    // The arrived quantity goes into UNP_RCPT of the receipt's line. PDETAILS has a field of the
    // same name, which belongs to the order and is a separate figure.
    void receipt_line(const std::string& idnum, const std::string& code, double quantity) {
        add_row("RECDET.DBF",
                {{"IDNUM", idnum}, {"CODE", code}, {"UNP_RCPT", GeneralNumber(quantity)}, {"UNIT_COST", "2"}});
    }
    // Brings the form to the receipt's page, ready for a click on ButtonPost. The checks are
    // EXPECT and not ASSERT because an ASSERT can only be used in a function that returns void.
    std::unique_ptr<TForm1> open_receipt(const std::string& idnum) {
        ReceiveDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
        auto form = std::make_unique<TForm1>(std::move(services));
        EXPECT_FALSE(form->EndRequested()) << scripted.transcript();
        form->show();
        // The button acts on the receipt the master table stands on, so the row has to be found
        // before the click.
        EXPECT_TRUE(form->TableMaster->Locate("IDNUM", {pd::FieldValue(idnum)})) << idnum;
        form->ButtonP8B8Click();
        EXPECT_TRUE(form->ReceiptPageShown()) << scripted.transcript();
        return form;
    }
    // Walks the whole table and compares the order number itself instead of seeking by a key, so
    // it also works on order tables made without tags. The result is keyed by item: two lines of
    // one order with the same code would leave only the later one.
    std::map<std::string, MarkedOrderLine> order_lines(const std::string& ponum) {
        std::map<std::string, MarkedOrderLine> out;
        auto t = open("PDETAILS.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (platform::trim(t->FieldByName("PONUM").AsString()) == ponum)
                out[platform::trim(t->FieldByName("CODE").AsString())] = {t->FieldByName("ORDERED").AsFloat(),
                                                                          t->FieldByName("RECEIVED").AsFloat(),
                                                                          t->FieldByName("UNP_RCPT").AsFloat()};
        return out;
    }
    MarkedOrderHeader order_header(const std::string& ponum) {
        auto t = open("PORDERS.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (platform::trim(t->FieldByName("PONUM").AsString()) == ponum) {
                // A null POSTED_ counts as not posted.
                const pd::Field& posted = t->FieldByName("POSTED_");
                return {static_cast<int>(t->FieldByName("STATUS").AsInteger()),
                        !posted.IsNull() && posted.AsBoolean(), static_cast<int>(t->FieldByName("TYPE").AsInteger()),
                        !t->FieldByName("DDATE").IsNull() && t->FieldByName("DDATE").AsFloat() != 0};
            }
        return {};
    }
    double on_hand(const std::string& code) {
        auto t = open("PLU.DBF", "CODE");
        EXPECT_TRUE(t->FindKey({pd::FieldValue(code)})) << code;
        return t->FieldByName("OH_QTY").AsFloat();
    }
    // A receipt that is not in the table also gives false.
    bool receipt_posted(const std::string& idnum) {
        auto t = open("RECHEAD.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (platform::trim(t->FieldByName("IDNUM").AsString()) == idnum)
                return t->FieldByName("STATUS").AsInteger() == 1;
        return false;
    }
    // Gives an empty text when the form has no log or its file does not exist, so a search for a
    // note then fails as a plain test failure.
    std::string log_text(TForm1& form) {
        if (!form.Log()) return {};
        const std::string real = platform::fs::resolve(form.Log()->FileName());
        return platform::fs::file_exists(real) ? platform::fs::read_file(real) : std::string();
    }
    // Collects the error messages since the last scripted.clear(), in the order they were
    // recorded. The tests clear just before clicking Post so that nothing from opening the form is
    // counted.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& call : scripted.calls_of(ui::CallKind::Error))
            out.push_back(call.text);
        return out;
    }

    ui::ScriptedUi scripted;
    // Has to stay below scripted: members are built in order of declaration and destroyed in
    // reverse, so scripted exists for as long as this does.
    ui::ScopedUi scoped{scripted};
};

// ---- which receipts mark which order ----

struct OrderMarkCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits only.
    const char* name;
    bool tagged;                 // the order tables have their tags
    // An order_store of 0 is accepted as an order of the receipt's own store; another store's
    // number is not.
    int order_status, order_store;
    const char* order_vendor;
    int order_type;
    int rcpt_type;
    const char* reference;
    int receipt_store;
    double a_per_case;                      // A ordered in cases of this many (0: in items)
    std::map<std::string, double> arrived;  // the receipt's lines
    // An item missing from this map is expected to have received 0.
    std::map<std::string, double> received; // RECEIVED of the order's lines after posting
    MarkedOrderHeader header;               // the order's header after posting
    const char* log_note;                   // in the posting's log ("" none)
};
// GoogleTest finds this by the type's namespace and prints the case's name in failures; without it
// the struct would be shown as raw bytes.
void PrintTo(const OrderMarkCase& c, std::ostream* os) {
    *os << c.name;
}
class OrderReceiptMarkCasesTest : public OrderReceiptMarksTest,
                                  public ::testing::WithParamInterface<OrderMarkCase> {};

// PO1 is the order a receipt may mark. PO2 is a bystander that must come through every case
// unchanged.
TEST_P(OrderReceiptMarkCasesTest, PostingTheReceiptMarksTheOrderItNamesOnly) {
    const OrderMarkCase& c = GetParam();
    order_tables(c.tagged);
    order("PO1", c.order_status, c.order_store, c.order_vendor, c.order_type);
    // The amount is the same either way: 2 cases of 6 are 12 items.
    order_line("PO1", "A", c.a_per_case ? 2 : 12, 0, 0, c.a_per_case);
    order_line("PO1", "B", 5, 0, 2); // the clerk's typed quantity stays his
    // Same store, same status and also item A, so a posting that matched by item and not by order
    // number would show up here.
    order("PO2", 1, 1);
    order_line("PO2", "A", 7);
    receipt("000001", c.rcpt_type, c.reference, c.receipt_store);
    for (const auto& [code, quantity] : c.arrived)
        receipt_line("000001", code, quantity);
    auto form = open_receipt("000001");
    scripted.clear();
    ui::click(*form->ButtonPost);
    // Holds for the cases that leave the order alone as well: the user sees no error, and the
    // reason goes to the log only.
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
    EXPECT_TRUE(receipt_posted("000001")) << scripted.transcript();
    // The stock moved once, by what arrived.
    for (const auto& [code, quantity] : c.arrived)
        EXPECT_DOUBLE_EQ(on_hand(code), 1 + quantity) << code;
    const auto lines = order_lines("PO1");
    // Stops here if a line is missing, since at() below would throw.
    ASSERT_EQ(lines.size(), 2u);
    for (const char* code : {"A", "B"}) {
        const auto it = c.received.find(code);
        EXPECT_DOUBLE_EQ(lines.at(code).received, it == c.received.end() ? 0 : it->second) << code;
    }
    // The receipt is counted in RECEIVED alone. UNP_RCPT keeps what order_line() put there, 0 for
    // A and 2 for B.
    EXPECT_DOUBLE_EQ(lines.at("A").unposted, 0);
    EXPECT_DOUBLE_EQ(lines.at("B").unposted, 2);
    EXPECT_DOUBLE_EQ(order_lines("PO2").at("A").received, 0);
    const MarkedOrderHeader h = order_header("PO1");
    EXPECT_EQ(h.status, c.header.status);
    EXPECT_EQ(h.posted, c.header.posted);
    EXPECT_EQ(h.type, c.header.type);
    EXPECT_EQ(h.dated, c.header.dated);
    const MarkedOrderHeader other = order_header("PO2");
    EXPECT_EQ(other.status, 1);
    EXPECT_FALSE(other.posted);
    if (*c.log_note) EXPECT_NE(log_text(*form).find(c.log_note), std::string::npos) << log_text(*form);
}

// A header of status 1 stays 1 and becomes posted, even when the order is short (11 of 12). A
// header of status 0 moves to 1 but stays unposted, and the one of type 1 also becomes type 0.
// Both ways it gets a date. In the case with cases, 9 items arrive for a line in cases of 6, so
// RECEIVED is 9 / 6 = 1.5 while the stock still moves by 9. An item that is not on the order is
// noted in the log and does not stop the others; if no item matches, the header is left as it was.
INSTANTIATE_TEST_SUITE_P(
    Receipts, OrderReceiptMarkCasesTest,
    ::testing::Values(
        OrderMarkCase{"PrintedOrderOneLineShort", true, 1, 1, "V100", 0, 1, "PO1", 1, 0,
                      {{"A", 11}, {"B", 5}}, {{"A", 11}, {"B", 5}}, {1, true, 0, true}, ""},
        OrderMarkCase{"OrderOfThisStoreByNumberZero", true, 1, 0, "V100", 0, 1, "PO1", 1, 0,
                      {{"A", 12}}, {{"A", 12}}, {1, true, 0, true}, ""},
        OrderMarkCase{"OpenOrderBecomesPrintedAsTheOrderingProgramLeavesIt", true, 0, 1, "V100", 0, 1, "PO1", 1,
                      0, {{"B", 3}}, {{"B", 3}}, {1, false, 0, true}, ""},
        OrderMarkCase{"OpenWarehouseOrderWithoutVendorBecomesAStoreOrder", true, 0, 1, "", 1, 1, "PO1", 1, 0,
                      {{"B", 3}}, {{"B", 3}}, {1, false, 0, true}, ""},
        OrderMarkCase{"LineOrderedInCasesCountsCases", true, 1, 1, "V100", 0, 1, "PO1", 1, 6, {{"A", 9}},
                      {{"A", 1.5}}, {1, true, 0, true}, ""},
        OrderMarkCase{"OrderTablesWithoutTags", false, 1, 1, "V100", 0, 1, "PO1", 1, 0, {{"A", 11}},
                      {{"A", 11}}, {1, true, 0, true}, ""},
        OrderMarkCase{"ItemNotOnTheOrder", true, 1, 1, "V100", 0, 1, "PO1", 1, 0, {{"A", 4}, {"C", 2}},
                      {{"A", 4}}, {1, true, 0, true}, "item C is not on order PO1"},
        OrderMarkCase{"NoItemOfTheOrderLeavesItAlone", true, 1, 1, "V100", 0, 1, "PO1", 1, 0, {{"C", 2}}, {},
                      {1, false, 0, false}, "item C is not on order PO1"},
        OrderMarkCase{"NoSuchOrder", true, 1, 1, "V100", 0, 1, "PO9", 1, 0, {{"A", 4}}, {},
                      {1, false, 0, false}, "no open order PO9 of store 1"},
        OrderMarkCase{"ClosedOrder", true, 2, 1, "V100", 0, 1, "PO1", 1, 0, {{"A", 4}}, {},
                      {2, false, 0, false}, "no open order PO1"},
        OrderMarkCase{"OrderOfAnotherStore", true, 1, 2, "V100", 0, 1, "PO1", 1, 0, {{"A", 4}}, {},
                      {1, false, 0, false}, "no open order PO1"},
        OrderMarkCase{"ReceiptThatIsNoPurchaseOrder", true, 1, 1, "V100", 0, 0, "PO1", 1, 0, {{"A", 4}}, {},
                      {1, false, 0, false}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The receipt names PO1 as usual, but order_tables() is not called. The stock still goes from 1 to
// 5.
TEST_F(OrderReceiptMarksTest, AStoreWithoutOrderTablesPostsAsBefore) {
    receipt("000001", 1, "PO1");
    receipt_line("000001", "A", 4);
    auto form = open_receipt("000001");
    scripted.clear();
    ui::click(*form->ButtonPost);
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
    EXPECT_TRUE(receipt_posted("000001"));
    EXPECT_DOUBLE_EQ(on_hand("A"), 5);
    // Posting must not create the order table either.
    EXPECT_FALSE(platform::fs::file_exists(dir.file("PORDERS.DBF")));
}

// ---- posting again ----

TEST_F(OrderReceiptMarksTest, ALineLeftUnpostedIsCountedOnTheOrderWhenItIsPostedAndNothingTwice) {
    order_tables();
    order("PO1", 1, 1);
    order_line("PO1", "A", 12);
    order_line("PO1", "B", 5);
    receipt("000001", 1, "PO1");
    receipt_line("000001", "A", 11);
    receipt_line("000001", "B", 5);
    auto form = open_receipt("000001");
    {
        // Item A (record 1 of PLU.DBF) held by another program: only B posts.
        testsupport::ChildProcess holder;
        holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("PLU.DBF"), "1"});
        // Waiting for the helper's word makes sure the lock is held before the click; otherwise
        // the posting could get to the record first.
        ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
        scripted.clear();
        ui::click(*form->ButtonPost);
        // Closing its input lets the helper end. Waiting for it here means the lock is gone before
        // the second posting.
        holder.close_stdin();
        EXPECT_EQ(holder.wait(), 0);
    }
    auto lines = order_lines("PO1");
    EXPECT_DOUBLE_EQ(lines.at("A").received, 0);
    EXPECT_DOUBLE_EQ(lines.at("B").received, 5);
    // One line counted is enough to mark the header, though A is still outstanding.
    EXPECT_TRUE(order_header("PO1").posted);
    // Posted again: A now, B not a second time.
    scripted.clear();
    // The same form and the same receipt. Counting B again would give 10 received and 11 on hand
    // instead of 5 and 6.
    ui::click(*form->ButtonPost);
    EXPECT_TRUE(receipt_posted("000001")) << scripted.transcript();
    lines = order_lines("PO1");
    EXPECT_DOUBLE_EQ(lines.at("A").received, 11);
    EXPECT_DOUBLE_EQ(lines.at("B").received, 5);
    EXPECT_DOUBLE_EQ(on_hand("A"), 12);
    EXPECT_DOUBLE_EQ(on_hand("B"), 6);
    // A posted receipt is refused; the order keeps its figures.
    scripted.clear();
    // If this third click were to post, A would come to 22 received and 23 on hand.
    ui::click(*form->ButtonPost);
    EXPECT_EQ(order_lines("PO1").at("A").received, 11);
    EXPECT_DOUBLE_EQ(on_hand("A"), 12);
}

// ---- an order line another program holds ----

TEST_F(OrderReceiptMarksTest, AnOrderLineAnotherProgramHoldsIsReportedAndTheStockMovesOnce) {
    order_tables();
    order("PO1", 1, 1);
    order_line("PO1", "A", 12); // record 1
    order_line("PO1", "B", 5);
    receipt("000001", 1, "PO1");
    receipt_line("000001", "A", 11);
    receipt_line("000001", "B", 5);
    auto form = open_receipt("000001");
    testsupport::ChildProcess holder;
    // Locks the order's line for A and not the item, so the stock can move while the order's count
    // cannot.
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("PDETAILS.DBF"), "1"});
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    scripted.clear();
    ui::click(*form->ButtonPost);
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    const auto shown = errors();
    // Exactly one message: neither line B nor the header may add another.
    ASSERT_EQ(shown.size(), 1u) << scripted.transcript();
    EXPECT_EQ(shown[0], "the line A of order PO1 is locked by another user (PDETAILS.DBF)");
    // The receipt posted whole; the order counts what it could write.
    EXPECT_TRUE(receipt_posted("000001"));
    // The stock of A moves although its order line was not written: a held order line does not
    // hold back the receipt.
    EXPECT_DOUBLE_EQ(on_hand("A"), 12);
    EXPECT_DOUBLE_EQ(on_hand("B"), 6);
    const auto lines = order_lines("PO1");
    EXPECT_DOUBLE_EQ(lines.at("A").received, 0);
    EXPECT_DOUBLE_EQ(lines.at("B").received, 5);
    // Line B alone was enough to mark the header.
    EXPECT_TRUE(order_header("PO1").posted);
    // The message shown to the user is in the log too, after "except: ".
    EXPECT_NE(log_text(*form).find("except: the line A of order PO1 is locked"), std::string::npos);
}

// The counterpart of the test above, with the lines free and the header held.
TEST_F(OrderReceiptMarksTest, AnOrderHeaderAnotherProgramHoldsIsReportedAndItsLinesStayCounted) {
    order_tables();
    order("PO1", 1, 1); // record 1
    order_line("PO1", "A", 12);
    receipt("000001", 1, "PO1");
    receipt_line("000001", "A", 12);
    auto form = open_receipt("000001");
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("PORDERS.DBF"), "1"});
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    scripted.clear();
    ui::click(*form->ButtonPost);
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    // Comparing the whole list checks both the wording and that nothing else was reported.
    EXPECT_EQ(errors(), std::vector<std::string>{"the order PO1 is locked by another user (PORDERS.DBF)"})
        << scripted.transcript();
    EXPECT_TRUE(receipt_posted("000001"));
    // The line keeps its 12 although the header could not be written; the count is not taken back.
    EXPECT_DOUBLE_EQ(order_lines("PO1").at("A").received, 12);
    EXPECT_FALSE(order_header("PO1").posted);
}

} // namespace
} // namespace receivedesk
