// Tests of the stock and allocation posting of a sale's lines: on hand and allocated
// quantities, kits, pack breaking, the per-store record, the allocation file and the serial
// and ticket lines.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/table_fields.h"
#include "register/data/record_view.h"
#include "register/sale/posting_journal.h"
#include "register/sale/stock_posting.h"
#include "shared/settings/systag_layout.h"
#include "subtotal_fixture.h"

namespace {

using platform::data::Table;
using shared::StoreTagField;

// Each test seeds table rows, opens the record files on the context's handles, adds sale lines and
// calls AllocateOrderStock. The results are then read back through separate tables, so the checks
// see what was written to the files and not the register's record buffers.
class stock_Test : public subtotaltest::SubtotalTest {
protected:
    void SetUp() override {
        SubtotalTest::SetUp();
        fx.set_system_text(shared::SysTagField::multi_user, "Y"); // the item file is open twice
        context.LoadSettingsRecords();
        fx.make_tables({"PLU", "KITDETS", "PLUSTORE"});
        // The sale's store must match the store number that store_row writes, or the per-store
        // record would not be the one for this sale.
        header_int("store", 3);
    }
    // A test that stops before its files are open still gets here, so only handles that did open
    // are closed.
    void TearDown() override {
        for (reg::RecordHandle* h :
             {&context.Handles.items, &context.Handles.kitDets, &context.Handles.itemsByStore})
            if (h->open()) fx.layer.bp_close(h->handle);
    }
    // Opens the record files once every row is written.
    void open_files() {
        open(context.Handles.items, "PLU");
        open(context.Handles.kitDets, "KITDETS");
        open(context.Handles.itemsByStore, "PLUSTORE");
    }
    // A failed assertion leaves this helper only, not the test that called it; the buffer is then
    // never allocated for that handle.
    void open(reg::RecordHandle& h, const char* name) {
        h.handle = fx.layer.bp_open(name);
        ASSERT_GE(h.handle, 0) << name;
        h.buffer = fx.layer.bp_alloc_record(h.handle);
    }
    // The parent fields describe pack breaking: with parent CASE, parent quantity 1 and child
    // quantity 6, taking one CASE off its on hand adds six of this item.
    void item(const char* code, double on_hand, int kit = 0, const char* parent = "", double parent_qty = 0,
              double child_qty = 0) {
        fx.add_row(fx.own, "PLU.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("oh_qty").SetAsFloat(on_hand);
            t.FieldByName("alloc_qty").SetAsFloat(0);
            t.FieldByName("kit_").SetAsInteger(kit);
            t.FieldByName("parent_pc").SetAsString(parent);
            t.FieldByName("parent_qty").SetAsFloat(parent_qty);
            t.FieldByName("child_qty").SetAsFloat(child_qty);
        });
    }
    // The quantity is per single kit, so a line selling 2 kits with a component quantity of 3
    // moves 6 of the component.
    void component(const char* kit, const char* code, double qty) {
        fx.add_row(fx.own, "KITDETS.dbf", [&](Table& t) {
            t.FieldByName("kitcode").SetAsString(kit);
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("qty").SetAsFloat(qty);
        });
    }
    void store_row(const char* code, double on_hand) {
        fx.add_row(fx.own, "PLUSTORE.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("store_").SetAsInteger(3);
            t.FieldByName("oh_qty").SetAsFloat(on_hand);
        });
    }
    // Opens the table afresh on each call, so it reads the current file contents. Codes are
    // trimmed before comparing because character fields come back padded. The first matching row
    // wins. A missing code records a failure as well as returning 0, so a check that expects 0
    // can't pass by accident.
    double value(const char* file, const char* code, const char* field) {
        Table t(&fx.clock);
        t.SetDatabaseName(fx.own);
        t.SetTableName(file);
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("code").AsString()) == code)
                return t.FieldByName(field).AsFloat();
        ADD_FAILURE() << code << " not in " << file;
        return 0;
    }
    double on_hand(const char* code) { return value("PLU.dbf", code, "oh_qty"); }
    double allocated(const char* code) { return value("PLU.dbf", code, "alloc_qty"); }
};

// The two numbers passed are factors for on hand and allocated. With -1 and 0, A goes 10 - 3 = 7
// and B goes 10 + 2 = 12, while allocated stays put. A's store record goes 4 - 3 = 1. B has no
// store record and NOSUCH has no item, yet the call still returns 0.
TEST_F(stock_Test, ASaleLowersOnHandAndAReturnRaisesIt) {
    item("A", 10);
    item("B", 10);
    store_row("A", 4);
    open_files();
    add({.qty = 3, .code = "A"});
    add({.qty = -2, .code = "B"});
    add({.qty = 5, .code = "NOSUCH"});
    EXPECT_EQ(reg::AllocateOrderStock(context, -1, 0), 0);
    EXPECT_DOUBLE_EQ(on_hand("A"), 7.0);
    EXPECT_DOUBLE_EQ(on_hand("B"), 12.0);
    EXPECT_DOUBLE_EQ(allocated("A"), 0.0);
    EXPECT_DOUBLE_EQ(value("PLUSTORE.dbf", "A", "oh_qty"), 1.0);
}

TEST_F(stock_Test, User99MovesNothing) {
    item("A", 10);
    open_files();
    add({.qty = 3, .code = "A"});
    context.Cashier = 99;
    // Both factors are set, so a move of either quantity would show: on hand would be 7 and
    // allocated -3.
    reg::AllocateOrderStock(context, -1, -1);
    EXPECT_DOUBLE_EQ(on_hand("A"), 10.0);
    EXPECT_DOUBLE_EQ(allocated("A"), 0.0);
}

// With factors 0 and 1 only allocation moves. Two kits of 3 give each component 2 * 3 = 6. D
// belongs to another kit and must stay at 0, which shows that the component search keeps to the
// kit's own code.
TEST_F(stock_Test, ASavedKitAllocatesItsComponentsAndLeavesTheKitAlone) {
    store_value(StoreTagField::support_kit_handling, 1);
    item("KIT", 5, 2);
    item("C1", 10);
    item("C2", 10);
    item("C3", 10);
    item("D", 10);
    for (const char* c : {"C1", "C2", "C3"})
        component("KIT", c, 3);
    component("OTHER", "D", 1);
    open_files();
    add({.qty = 2, .code = "KIT"});
    reg::AllocateOrderStock(context, 0, 1);
    for (const char* c : {"C1", "C2", "C3"}) {
        EXPECT_DOUBLE_EQ(allocated(c), 6.0) << c;
        EXPECT_DOUBLE_EQ(on_hand(c), 10.0) << c;
    }
    EXPECT_DOUBLE_EQ(allocated("KIT"), 0.0);
    EXPECT_DOUBLE_EQ(on_hand("KIT"), 5.0);
    EXPECT_DOUBLE_EQ(allocated("D"), 0.0);
}

TEST_F(stock_Test, AShortItemBreaksAParentPackEvenOnAnAllocationOnlyCall) {
    // CAN starts below zero, and that alone triggers the break, since the on hand factor is 0. One
    // CASE is opened: -2 + 6 = 4 cans and 4 - 1 = 3 cases. The line's single can is then counted
    // as allocated.
    item("CAN", -2, 0, "CASE", 1, 6);
    item("CASE", 4);
    open_files();
    add({.qty = 1, .code = "CAN"});
    reg::AllocateOrderStock(context, 0, 1);
    EXPECT_DOUBLE_EQ(on_hand("CAN"), 4.0);
    EXPECT_DOUBLE_EQ(on_hand("CASE"), 3.0);
    EXPECT_DOUBLE_EQ(allocated("CAN"), 1.0);
}

TEST_F(stock_Test, TheAllocationFileIsMadeFromItsTemplateThenUpdated) {
    store_value(StoreTagField::support_network_offline, 2);
    item("A", 10);
    open_files();
    // The template has to be in the register's directory before the first call, which makes
    // ALLOCATE.DEF from it. The check below confirms that no earlier step had already made that
    // file.
    platform::fs::write_file(fx.own + "/PROTEMP.DEF",
                             platform::fs::read_file(testsupport::schema_dir() + "/PROTEMP.DEF"));
    ASSERT_FALSE(platform::fs::file_exists(fx.own + "/ALLOCATE.DEF"));
    add({.qty = 2, .code = "A"});
    reg::AllocateOrderStock(context, 0, 1);
    EXPECT_TRUE(platform::fs::file_exists(fx.own + "/ALLOCATE.DEF"));
    // The second call must find the row of the first and add to it: one record with 2 + 2 = 4, not
    // two records of 2. The item file's allocated quantity rises to the same 4.
    reg::AllocateOrderStock(context, 0, 1);

    Table t(&fx.clock);
    t.SetDatabaseName(fx.own);
    t.SetTableName("ALLOCATE.dbf");
    t.Open();
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(platform::trim(t.FieldByName("code").AsString()), "A");
    EXPECT_DOUBLE_EQ(t.FieldByName("qty").AsFloat(), 4.0);
    EXPECT_DOUBLE_EQ(allocated("A"), 4.0);
}

// A completed sale's stock posting under a posting record, the program ended after each of
// its record writes (the crash-point hook ends it as the fatal-exit handler does in tests),
// then finished from the record: every plain item, kit component and per-store record moves
// once, and the short item's parent pack is broken once.
struct StockStop {
    const char* name;
    int write; // the record write after which the program ends
};

// Found by GoogleTest through argument lookup, so a failing case shows its name instead of raw
// bytes.
void PrintTo(const StockStop& c, std::ostream* os) {
    *os << c.name;
}

// The numbers count from zero in the order of the sale lines set up below: A, the kit's two
// components, A again, then CAN. Adding or moving a line there shifts these numbers.
const StockStop kStockStops[] = {
    {"first_item", 0},           {"its_store_record", 1}, {"first_kit_component", 2},
    {"second_kit_component", 3}, {"same_item_again", 4},  {"its_store_record_again", 5},
    {"short_item", 6},
};

// The hook receives only a point and an index, so the chosen write reaches it through this
// variable. Indexes start at zero, so -1 stops nowhere.
int stock_stop_write = -1;

// Throws out of the posting call once the chosen record is already written, leaving later records
// untouched. Other posting points pass through.
void stop_after_write(reg::PostingPoint point, int index) {
    if (point == reg::PostingPoint::StockWritten && index == stock_stop_write)
        throw platform::FatalExitRequested(1, "stopped while posting the stock");
}

class stock_StopTest : public stock_Test, public ::testing::WithParamInterface<StockStop> {
protected:
    void SetUp() override {
        stock_Test::SetUp();
        testsupport::make_dirs(fx.root + "/TERM0");
        fx.set_store_text(StoreTagField::TerminalDirs, fx.root + "/TERM0");
        context.LoadSettingsRecords();
        // This changes only the store record in memory, so it comes after the settings load, which
        // would fill that record again.
        store_value(StoreTagField::support_kit_handling, 1);
        item("A", 10);
        store_row("A", 4);
        item("KIT", 5, 2);
        item("C1", 10);
        item("C2", 10);
        component("KIT", "C1", 2);
        component("KIT", "C2", 1);
        item("CAN", 1, 0, "CASE", 1, 6);
        item("CASE", 4);
        open_files();
        // A is sold on two lines so that recovery has to tell the two writes apart. Skipping A
        // because it had already moved once would lose the second line, and repeating the first
        // would take 3 too many.
        add({.qty = 3, .code = "A"});
        add({.qty = 2, .code = "KIT"});
        add({.qty = 1, .code = "A"});
        add({.qty = 3, .code = "CAN"});
    }
    // The hook is global and would outlive this test, so it is removed before the files are
    // closed.
    void TearDown() override {
        reg::SetPostingCrashHook(nullptr);
        stock_Test::TearDown();
    }
};

TEST_P(stock_StopTest, FinishedFromTheRecordEachRecordMovesOnce) {
    const std::string record = reg::PostingRecordPath(context);
    ASSERT_FALSE(record.empty());
    {
        // The scope ends the first journal without finish, so its record stays on disk as it would
        // after a stopped program. The journal must begin before the posting call that writes
        // under it.
        reg::PostingJournal journal(context);
        journal.set_stock_follows(true);
        ASSERT_TRUE(journal.begin({.record = context.Transaction->stored_record(), .stock = true}));
        stock_stop_write = GetParam().write;
        reg::SetPostingCrashHook(stop_after_write);
        EXPECT_THROW(reg::AllocateOrderStock(context, -1, 0, &journal), platform::FatalExitRequested);
        // Removed before recovery, or the hook could stop the second run as well.
        reg::SetPostingCrashHook(nullptr);
    }
    ASSERT_TRUE(platform::fs::file_exists(record));

    // A new journal knows only what it loads from the file; an empty string from load means
    // success. The stock flag set on the first journal must come back with it, and the second call
    // uses the same factors as the first.
    reg::PostingJournal recovered(context);
    ASSERT_EQ(recovered.load(record), "");
    EXPECT_TRUE(recovered.stock_follows());
    EXPECT_EQ(reg::AllocateOrderStock(context, -1, 0, &recovered), 0);
    // The message after the check is evaluated only when the check fails, so front is not called
    // on an empty list.
    EXPECT_TRUE(recovered.problems().empty()) << recovered.problems().front();
    recovered.finish();
    EXPECT_FALSE(platform::fs::file_exists(record));

    // Whichever write was the last before the stop, the totals are the same: A 10 - 3 - 1 = 6, its
    // store record 4 - 4 = 0, C1 10 - 2 * 2 = 6 and C2 10 - 2 * 1 = 8. A repeated or skipped write
    // would change one of them.
    EXPECT_DOUBLE_EQ(on_hand("A"), 6.0);
    EXPECT_DOUBLE_EQ(value("PLUSTORE.dbf", "A", "oh_qty"), 0.0);
    EXPECT_DOUBLE_EQ(on_hand("C1"), 6.0);
    EXPECT_DOUBLE_EQ(on_hand("C2"), 8.0);
    EXPECT_DOUBLE_EQ(on_hand("KIT"), 5.0);
    EXPECT_DOUBLE_EQ(on_hand("CAN"), 4.0); // 1 - 3, then one pack of 6 broken
    EXPECT_DOUBLE_EQ(on_hand("CASE"), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Writes, stock_StopTest, ::testing::ValuesIn(kStockStops),
                         [](const ::testing::TestParamInfo<StockStop>& info) {
                             // These names become part of the test names, so they must be unique
                             // and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// Adds serial records with known statuses, so a test can see which sale lines change them. The
// settings are written and loaded before any posting takes place.
class stock_SerialTest : public stock_Test {
protected:
    void SetUp() override {
        stock_Test::SetUp();
        fx.set_store_number(StoreTagField::support_serialized_inventory, 1);
        fx.set_store_number(StoreTagField::sn_sync_method, 0);
        context.LoadSettingsRecords();
        fx.make_table("SNMASTER");
        for (const auto& [esn, status] :
             std::vector<std::pair<const char*, int>>{{"GC-1", 2}, {"GC-2", 2}, {"SN5", 0}})
            fx.add_row(fx.own, "snmaster.dbf", [&](Table& t) {
                t.FieldByName("esn").SetAsString(esn);
                t.FieldByName("status").SetAsInteger(status);
            });
        open_files();
    }
    std::string status(const char* esn) {
        Table t(&fx.clock);
        t.SetDatabaseName(fx.own);
        t.SetTableName("snmaster.dbf");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("esn").AsString()) == esn)
                return t.FieldByName("status").AsString();
        // No seeded record has this status, so a missing serial fails the comparison instead of
        // looking like a real value.
        return "?";
    }
};

// All three lines are void. The ticket line still takes GC-1 from 2 to 3, while the phone and pass
// lines leave SN5 at 0 and GC-2 at 2, and no redemption file appears. The serials are read from
// the description, which is set after add because Line has no field for it.
TEST_F(stock_SerialTest, AVoidTicketStillPostsButOtherVoidSerialLinesDoNot) {
    add({.kind = 5, .amount = 30, .code = "", .dept = "T", .voided = true});
    context.Transaction->line(0).set_text("desc", "Gift Cert (GC-1)");
    add({.kind = 5, .amount = 0, .code = "", .dept = "E", .voided = true});
    context.Transaction->line(1).set_text("desc", "Phone:SN5");
    add({.kind = 5, .amount = 0, .code = "", .dept = "R", .voided = true});
    context.Transaction->line(2).set_text("desc", "Pass:GC-2(Q1R1)");
    reg::AllocateOrderStock(context, -1, 0);
    EXPECT_EQ(platform::trim(status("GC-1")), "3");
    EXPECT_EQ(platform::trim(status("SN5")), "0");
    EXPECT_EQ(platform::trim(status("GC-2")), "2");
    EXPECT_FALSE(platform::fs::file_exists(fx.own + "/snredeem.dbf"));
}

} // namespace

namespace {

// Pairs a network offline setting with whether a rental record is expected under it.
struct stock_RentalCase {
    const char* name;
    int offline;
    bool sent;
};
void PrintTo(const stock_RentalCase& c, std::ostream* out) {
    *out << c.name;
}

class stock_RentalTest : public stock_Test, public testing::WithParamInterface<stock_RentalCase> {};

TEST_P(stock_RentalTest, ARentalLineGoesOutOnlyWithBatchOrNoOfflineSupport) {
    const stock_RentalCase& c = GetParam();
    fx.set_store_number(StoreTagField::support_rentals, 1);
    fx.set_store_number(StoreTagField::support_network_offline, c.offline);
    context.LoadSettingsRecords();
    context.RentalsEnabled = true;
    // With offline support 0 the rentals table is kept in the shared data directory, otherwise in
    // the register's own. Creating and reading it in the same place keeps a count of 0 from merely
    // meaning that the wrong directory was checked.
    const std::string directory = c.offline == 0 ? fx.sharedData : fx.own;
    fx.make_table("RENTALS", directory);
    item("FILM", 5);
    open_files();
    const int slot = add({.qty = 1, .code = "FILM"});
    // This bit is what makes the line a rental. The second line is the same item without it, so a
    // count of 1 shows that the bit decides and not the item.
    context.Transaction->line(slot).set_integer("scale_uom", 0x40);
    add({.qty = 1, .code = "FILM"}); // not marked as a rental line
    reg::AllocateOrderStock(context, -1, 0);
    // Both lines lower the stock in every case, 5 - 1 - 1 = 3, whether or not a rental record goes
    // out.
    EXPECT_DOUBLE_EQ(on_hand("FILM"), 3.0);

    Table t(&fx.clock);
    t.SetDatabaseName(directory);
    t.SetTableName("RENTALS.dbf");
    t.Open();
    EXPECT_EQ(t.RecordCount(), c.sent ? 1 : 0);
}

// Only settings 0 and 1 write the record; 2 and 3 must leave the table empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, stock_RentalTest,
    testing::Values(stock_RentalCase{"NoOfflineSupport", 0, true}, stock_RentalCase{"BatchUpdating", 1, true},
                    stock_RentalCase{"RealTime", 2, false}, stock_RentalCase{"StoreAndForward", 3, false}),
    [](const testing::TestParamInfo<stock_RentalCase>& info) { return info.param.name; });

} // namespace
