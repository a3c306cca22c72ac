// The posting pass over a temporary store: stock, serial numbers, credit notes, allocations,
// the store copy of SALES.DAT, the transaction index, prescriptions, the day-close spill and
// merge, and the resumption of a sale whose posting stopped part way.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "other_register.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sync/customer_totals.h"
#include "register/sync/day_close_handover.h"
#include "register/sync/part_sync_dialog.h"
#include "register/sync/post_sales.h"
#include "register/sync/sync_engine.h"
#include "register_fixture.h"
#include "shared/feed/feed_files.h"
#include "shared/layouts/tablesmith.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

namespace fs = platform::fs;
using platform::data::Table;
using reg::SyncEngine;
using shared::StoreTagField;
using shared::TermTagField;

using Record = std::vector<std::uint8_t>;

// One line of a test sale. Goods lines carry an item code and type 0. The serial, ticket and
// prescription lines in these tests have an empty code and type 5, with the kind in dept and the
// number inside desc.
struct Line {
    std::string code{};
    double qty = 1;
    double amount = 0;
    int type = 0;
    std::string dept{};
    std::string desc{};
};

// A sale in plain values that record_of turns into a stored record. The defaults describe a sale
// no pass has touched, so a test names just the fields it cares about.
struct Sale {
    std::string posnum = "000123";
    int type = 0;
    std::vector<Line> lines{};
    std::string custcode{};
    double total = 0;
    double change = 0;
    // The pay type counts from 1 while the payamoun array counts from 0. record_of subtracts one,
    // so {5, 20.0} lands in element 4.
    std::vector<std::pair<int, double>> tenders{}; // pay type (1..12), amount
    // Nonzero uploaded or inv_upd makes the record look as an earlier pass left it: already copied
    // to the store, or stock already posted. Setting inv_upd alone gives a sale that still waits
    // for its copy.
    int flags_uploaded = 0;
    int flags_inv_upd = 0;
    int member_upd = 0;
    // Equal to the store_num that SetUp puts in the settings, so a sale belongs to the register's
    // own store unless a test says otherwise.
    int store = 3;
};

// Thrown by the stock hook to stop the pass where a killed register would stop.
struct Killed {};

// A small store on disk: two terminal directories, a shared data directory with CUSTOMER and PLU,
// and this register as terminal 1. Tests write sales to the local SALES.DAT, call run_pass, and
// then read tables and files afresh, so they check what was really stored and not what the engine
// holds in memory.
class PostSalesTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // The second terminal exists to receive item changes: a register's posted changes are
        // checked in the other terminal's feed through feed_of(2).
        for (int n = 1; n <= 2; ++n) {
            terminals.push_back(fx.root + "/store/T" + std::to_string(n));
            testsupport::make_dirs(terminals.back() + "/UPDATES");
            fx.set_store_text(StoreTagField::TerminalDirs, terminals.back(), static_cast<std::size_t>(n));
        }
        fx.set_terminal_number(TermTagField::terminal_num, 1);
        fx.set_store_number(StoreTagField::support_network_offline, reg::link_mode::DirectStock);
        fx.set_store_number(StoreTagField::offline_update_onhands, 1);
        fx.set_store_number(StoreTagField::store_num, 3);
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        // The setters change the fixture's settings and the context takes them up here. A test
        // that changes a setting later must call this again before its pass, or the pass runs with
        // the old value.
        context.LoadSettingsRecords();
        // Both switches are needed by the tests that look for messages in
        // fx.diagnostic_log_texts().
        context.Options.PartSyncDiagnostic = true;
        context.Options.DiagnosticLog = true;
        // The table stays empty in most tests but must exist: a pass takes a store directory
        // without CUSTOMER.DBF as offline and posts nothing.
        fx.make_table("CUSTOMER", fx.sharedData);
        fx.make_table("PLU", fx.sharedData);
        add_item("A1", 10);
        add_item("B2", 10);
    }
    void TearDown() override {
        // The record file is closed first, then the customer handle if a test opened one. Tests
        // that open other handles, such as the kit table, close them themselves.
        close_local();
        if (context.Handles.customer.open()) context.layer().bp_close(context.Handles.customer.handle);
        context.Handles.customer.handle = -1;
    }

    void add_item(const std::string& code, double on_hand, int type = 0, int kit = 0) {
        fx.add_row(fx.sharedData, "plu.dbf", [&](Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("OH_QTY").SetAsFloat(on_hand);
            t.FieldByName("ALLOC_QTY").SetAsFloat(0);
            t.FieldByName("TYPE").SetAsInteger(type);
            // FindField gives null when the layout has no such column, so the kit mark is set just
            // where the table can hold it.
            if (platform::data::Field* f = t.FindField("KIT_")) f->SetAsInteger(kit);
        });
    }
    // Opens the table anew for every read, so the value comes from the file as the pass left it.
    // An unknown code is reported as a failure and gives 0, and the test goes on.
    double field_of(const std::string& code, const char* field) {
        Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("plu.dbf");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) return t.FieldByName(field).AsFloat();
        ADD_FAILURE() << "no item " << code;
        return 0;
    }
    double on_hand(const std::string& code) { return field_of(code, "OH_QTY"); }
    // Writes ALLOC_QTY behind the engine's back, as another register's pass or a lost disk write
    // would. An unknown code changes nothing.
    void set_store_allocated(const std::string& code, double value) {
        Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("plu.dbf");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) {
                t.Edit();
                t.FieldByName("ALLOC_QTY").SetAsFloat(value);
                t.Post();
            }
    }
    // An allocation record as a register appends it (ALLOCATE of the register's directory).
    void add_allocation(const std::string& code, double qty) {
        fx.add_row(fx.own, "allocate.dbf", [&](Table& t) {
            // ORDER and STORE_ of 0 and the unset POSNUM are the values allocation_key searches
            // for. Changing one side without the other would make OtherRegister miss the record.
            t.FieldByName("ORDER").SetAsInteger(0);
            t.FieldByName("STORE_").SetAsInteger(0);
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("QTY").SetAsFloat(qty);
        });
    }
    // Fills in the key with which another register finds the same record. The record layer names
    // the column STORE#, while the table class used in add_allocation names it STORE_. The code is
    // captured by value, so the returned function may outlive the argument.
    static std::function<void(reg::RecordView&)> allocation_key(const std::string& code) {
        return [code](reg::RecordView& v) {
            v.set_number("ORDER", 0);
            v.set_number("STORE#", 0);
            v.set_text("POSNUM", "");
            v.set_text("CODE", code);
        };
    }
    // "<code> <qty>" of every allocation record, in record order.
    std::vector<std::string> allocations() {
        Table t(&fx.clock);
        t.SetDatabaseName(fx.own);
        t.SetTableName("allocate.dbf");
        t.Open();
        std::vector<std::string> out;
        // The %g format drops trailing zeros, so a quantity taken over reads "A1 0". A record with
        // an empty code reads " 0", with the leading blank.
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("CODE").AsString() + " " +
                          platform::format_c("%g", t.FieldByName("QTY").AsFloat()));
        return out;
    }
    // Counts by walking from First to Eof, so the figure is the number of rows a reader of the
    // table would really meet.
    std::size_t rows_of(const std::string& directory, const std::string& file) {
        Table t(&fx.clock);
        t.SetDatabaseName(directory);
        t.SetTableName(file);
        t.Open();
        std::size_t n = 0;
        for (t.First(); !t.Eof(); t.Next())
            ++n;
        return n;
    }

    // Builds the bytes of one SALES.DAT record from the plain values. The date is fixed at 15 June
    // 2026 and the clerk at 7, and the transaction index cases depend on both.
    static Record record_of(const Sale& s) {
        shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
        sale.new_transaction();
        shared::SaleFields h = sale.header();
        h.set_text("posnum", s.posnum);
        h.set_integer("date", shared::sale_day_number(platform::encode_date(2026, 6, 15)));
        h.set_integer("type", s.type);
        h.set_integer("clerk", 7);
        h.set_integer("store", s.store);
        h.set_text("custcode", s.custcode);
        h.set_real("total", s.total);
        h.set_real("change", s.change);
        h.set_integer("uploaded", s.flags_uploaded);
        h.set_integer("inv_upd", s.flags_inv_upd);
        h.set_integer("member_upd", s.member_upd);
        for (const auto& [type, amount] : s.tenders)
            h.set_real("payamoun", amount, static_cast<std::size_t>(type - 1));
        for (std::size_t n = 0; n < s.lines.size(); ++n) {
            shared::SaleFields line = sale.line(static_cast<int>(n));
            line.set_text("code", s.lines[n].code);
            line.set_real("qty", s.lines[n].qty);
            line.set_real("amount", s.lines[n].amount);
            line.set_integer("type", s.lines[n].type);
            line.set_text("dept", s.lines[n].dept);
            line.set_text("desc", s.lines[n].desc);
        }
        // The count comes after the lines are filled and before the record is taken, so
        // stored_record covers exactly the lines of the test sale.
        sale.set_line_count(static_cast<int>(s.lines.size()));
        const auto bytes = sale.stored_record();
        return Record(bytes.begin(), bytes.end());
    }

    std::string local_path() const { return reg::sales_file_path(context.settings()); }
    // Appends to SALES.DAT and creates it when it is absent. A second call therefore adds sales
    // behind the earlier ones; tests that need a fresh file remove or rename the old one first. An
    // empty list leaves an empty file.
    void write_sales(const std::vector<Sale>& sales) {
        reg::RecordFiles& files = context.recordFiles();
        const int slot = files.recfile_open(local_path(), 1, true, true, true);
        ASSERT_GE(slot, 0);
        for (const Sale& s : sales)
            ASSERT_EQ(files.recfile_append(slot, record_of(s)), 0);
        files.recfile_close(slot);
    }
    std::vector<Record> records(const std::string& path) {
        std::vector<Record> out;
        // A missing file reads as no records. An empty result therefore covers both a store copy
        // that was not created and one that was created without sales.
        if (!fs::file_exists(path)) return out;
        reg::RecordFiles& files = context.recordFiles();
        const int slot = files.recfile_open(path, 0, true, false, false);
        EXPECT_GE(slot, 0) << path;
        Record r;
        // A result of 1 means a record was read. Any other result, whether the end or an error,
        // ends the loop with what was collected so far.
        for (int read = files.recfile_first(slot, r); read == 1; read = files.recfile_next(slot, r))
            out.push_back(r);
        files.recfile_close(slot);
        return out;
    }
    // Turns stored bytes back into a sale so that header flags can be checked. A record that does
    // not load is reported as a failure here, and the test goes on with the buffer it got.
    static shared::TransactionBuffer loaded(const Record& r) {
        shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
        EXPECT_TRUE(sale.load(r, "SALES.DAT", 0));
        return sale;
    }
    std::string store_copy() const { return terminals[0] + "/SALES.DAT"; }

    void open_local() {
        // Closes what an earlier pass may have left open, so the fixture holds at most one slot of
        // its own on SALES.DAT.
        close_local();
        slot = context.recordFiles().recfile_open(local_path(), 1, true, true, true);
        ASSERT_GE(slot, 0);
    }
    void close_local() {
        if (slot >= 0) context.recordFiles().recfile_close(slot);
        // Setting the slot to -1 makes a second close harmless, which TearDown relies on after a
        // pass that has already closed the file.
        slot = -1;
    }
    // One posting pass, as the dialog runs it.
    void run_pass(reg::SyncEngineHooks hooks = {}) {
        open_local();
        // The order matters: SALES.DAT is open before the engine gets its slot, Prepare succeeds
        // before posting starts, and StartPosting arms the pass that the timer method then runs at
        // once, without a message loop. If a hook throws, the lines after the timer call are
        // skipped and the file stays open.
        SyncEngine engine(context, std::move(hooks));
        ASSERT_EQ(engine.Prepare(), 0);
        engine.SetSalesSlot(slot);
        engine.StartPosting({});
        engine.TimerPartSyncTimer();
        // The slot is taken back from the engine because the pass may have closed and reopened
        // SALES.DAT, as a day close does when it rebuilds the file. Closing the slot from before
        // could then miss the open one.
        slot = engine.SalesSlot();
        close_local();
    }
    std::string feed_of(int terminal) const {
        // Terminals count from 1 and the vector from 0. A feed that was not written reads as an
        // empty string, so a search in it simply finds nothing.
        const std::string path = shared::FeedFiles(terminals[terminal - 1], shared::kItemFeedExtension).feed;
        return fs::file_exists(path) ? fs::read_file(path) : std::string();
    }

    // The register's own customer file with customer C1, opened as the main form opens it; in
    // the store's layout or with one field fewer.
    void make_own_customers(bool store_layout) {
        // An open handle would keep the old file in use while it is deleted and rebuilt, so it is
        // closed first. This lets a test call the method twice, first with the differing layout
        // and then with the store's.
        reg::RecordHandle& own = context.Handles.customer;
        if (own.open()) context.layer().bp_close(own.handle);
        own.handle = -1;
        // rfind with position 0 is a prefix test. It catches table, index and definition in either
        // spelling, so build_table starts without leftovers of the other layout.
        for (const std::string& name : fs::list_directory(fx.own))
            if (name.rfind("customer.", 0) == 0 || name.rfind("CUSTOMER.", 0) == 0)
                fs::remove_file(fx.own + "/" + name);
        std::string def = fs::read_file(testsupport::schema_dir() + "/CUSTOMER.DEF");
        if (!store_layout) {
            const std::size_t fax = def.find("\nFAX ");
            ASSERT_NE(fax, std::string::npos);
            // The search starts with the line break before FAX, so the erase begins one past it
            // and includes the line's own break. With breaks at 100 and 120 it removes the 20
            // characters 101 to 120 and leaves the neighbouring lines intact.
            def.erase(fax + 1, def.find('\n', fax + 1) - fax);
            const std::size_t count = def.find("#68");
            ASSERT_NE(count, std::string::npos);
            // The definition states its number of fields, so the count drops from 68 to 67 along
            // with the removed field. Otherwise count and field list would disagree.
            def.replace(count, 3, "#67");
        }
        fs::write_file(fx.own + "/CUSTOMER.DEF", def);
        shared::TablesmithOptions options;
        // Marker directory and clock are the fixture's own, so the build depends on neither the
        // real working directory nor the real time.
        options.marker_directory = fx.own;
        options.clock = &fx.clock;
        const shared::BuildReport report = shared::build_table("CUSTOMER", fx.own, options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
        fx.add_row(fx.own, "customer.dbf", [](Table& t) {
            t.FieldByName("CODE").SetAsString("C1");
            t.FieldByName("LASTNAME").SetAsString("SMITH");
        });
        // Opened and given a buffer as a pair, since the handle needs both before the engine can
        // use it. TearDown closes the handle.
        own.handle = context.layer().bp_open("CUSTOMER");
        ASSERT_GE(own.handle, 0);
        own.buffer = context.layer().bp_alloc_record(own.handle);
    }

    std::vector<std::string> terminals;
    int slot = -1;
};

TEST_F(PostSalesTest, TwoSalesArePostedCopiedIndexedOnceAndTheStoreIsMarkedOpen) {
    fx.make_table("TRANSNUM", fx.sharedData);
    Sale first{.posnum = "000001", .lines = {{"A1", 2, 5.0}, {"B2", 1, 3.0}}, .custcode = "C9", .total = 8.0};
    Sale second{.posnum = "000002", .lines = {{"A1", 1, 2.5}, {"B2", 3, 9.0}}, .total = 11.5};
    write_sales({first, second});
    // Taken before the pass because the pass sets inv_upd and uploaded in the local records. The
    // later comparison shows that the store copy lacks those marks.
    const std::vector<Record> before = records(local_path());
    // The text is CLOSE, not the CLOSED that holds copies back in WhatStopsOrLimitsThePass. With
    // CLOSE the pass goes on and rewrites the file to OPEN.
    fs::write_file(terminals[0] + "/STATUS.DAT", "CLOSE");

    run_pass();

    // Both sales hold both items: A1 goes 10 - 2 - 1 = 7 and B2 goes 10 - 1 - 3 = 6.
    EXPECT_DOUBLE_EQ(on_hand("A1"), 7);
    EXPECT_DOUBLE_EQ(on_hand("B2"), 6);
    const std::vector<Record> local = records(local_path());
    ASSERT_EQ(local.size(), 2u);
    for (const Record& r : local) {
        EXPECT_NE(loaded(r).header().integer("inv_upd"), 0);
        EXPECT_NE(loaded(r).header().integer("uploaded"), 0);
    }
    // The store copy holds the records exactly as they were read.
    EXPECT_EQ(records(store_copy()), before);
    EXPECT_EQ(fs::read_file(terminals[0] + "/STATUS.DAT"), "OPEN");
    // The change reached the other terminal's feed.
    EXPECT_NE(feed_of(2).find("A1"), std::string::npos);
    {
        Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("transnum.dbf");
        t.Open();
        t.First();
        ASSERT_FALSE(t.Eof());
        EXPECT_EQ(t.FieldByName("POSNUM").AsString(), "000001");
        EXPECT_EQ(t.FieldByName("CLERK").AsString(), "7");
        EXPECT_EQ(t.FieldByName("CUSTCODE").AsString(), "C9");
        // AMOUNT is a text column with more decimals than are compared here, so the first four
        // characters are enough to tell 8.00.
        EXPECT_EQ(t.FieldByName("AMOUNT").AsString().substr(0, 4), "8.00");
    }
    EXPECT_EQ(rows_of(fx.sharedData, "transnum.dbf"), 2u);
    // The progress file exists to resume a sale that stopped part way. Left behind after a
    // complete pass, it could make the next one skip lines.
    EXPECT_FALSE(fs::file_exists(context.data().local_file(reg::kPostingProgressFileName)));

    // A second pass reads both and changes nothing.
    run_pass();
    EXPECT_DOUBLE_EQ(on_hand("A1"), 7);
    EXPECT_EQ(records(store_copy()).size(), 2u);
    EXPECT_EQ(rows_of(fx.sharedData, "transnum.dbf"), 2u);
    // Compares whole records, so the second pass may not alter even a flag in the local file.
    EXPECT_EQ(records(local_path()), local);
}

TEST_F(PostSalesTest, TheSaleComesOffTheStoresOwnRowByStoreAsWellAsTheItem) {
    fx.make_table("PLUSTORE", fx.sharedData);
    // Store 3 is the store of the test sales. Store 4 has the same item and must keep its 10,
    // which shows that the row is chosen by store and not by code alone.
    for (const int store : {3, 4})
        fx.add_row(fx.sharedData, "plustore.dbf", [store](Table& t) {
            t.FieldByName("CODE").SetAsString("A1");
            t.FieldByName("STORE_").SetAsInteger(store);
            t.FieldByName("OH_QTY").SetAsFloat(10);
        });
    // Reads on-hand by store number into a map, so the checks do not depend on the order of the
    // rows.
    const auto by_store = [this] {
        std::map<int, double> out;
        Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("plustore.dbf");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out[t.FieldByName("STORE_").AsInteger()] = t.FieldByName("OH_QTY").AsFloat();
        return out;
    };
    // B2 has no row by store: its item alone changes.
    write_sales({Sale{.posnum = "000001", .lines = {{"A1", 2, 5.0}, {"B2", 1, 3.0}}},
                 Sale{.posnum = "000002", .lines = {{"A1", -0.5, -1.25}}}});
    run_pass();
    // A1 sells 2 and takes back 0.5, so 10 - 2 + 0.5 = 8.5 in the item table and in the row of
    // store 3 alike.
    EXPECT_DOUBLE_EQ(on_hand("A1"), 8.5);
    EXPECT_DOUBLE_EQ(on_hand("B2"), 9);
    EXPECT_EQ(by_store(), (std::map<int, double>{{3, 8.5}, {4, 10}}));
    // Posted once: a second pass changes neither.
    run_pass();
    EXPECT_DOUBLE_EQ(on_hand("A1"), 8.5);
    EXPECT_EQ(by_store(), (std::map<int, double>{{3, 8.5}, {4, 10}}));
}

// The transaction index: a row per sale. Rows already there for the posted sale's date and
// number (posnum 000123, clerk 7, customer C9, total 8.00 on 15 June 2026) and how many rows
// the index holds after the posting.
struct IndexRow {
    // AMOUNT is kept as text with six decimals, so a total of 8.00 has to be written "8.000000" to
    // count as the same sale. The day defaults to that of record_of.
    std::string posnum;
    std::string clerk;
    std::string custcode;
    std::string amount;
    int day = 15;
};
// rows_after equals the number of rows before when the sale is already indexed, and one more when
// it is not.
struct IndexCase {
    const char* name;
    std::vector<IndexRow> before;
    std::size_t rows_after;
};
void PrintTo(const IndexCase& c, std::ostream* out) { *out << c.name; }

class PostSalesIndexTest : public PostSalesTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(PostSalesIndexTest, EachSaleIsIndexedOnce) {
    const IndexCase& c = GetParam();
    fx.make_table("TRANSNUM", fx.sharedData);
    for (const IndexRow& row : c.before)
        fx.add_row(fx.sharedData, "transnum.dbf", [&](Table& t) {
            t.FieldByName("JDATE").SetAsDateTime(platform::encode_date(2026, 6, row.day));
            t.FieldByName("POSNUM").SetAsString(row.posnum);
            t.FieldByName("CLERK").SetAsString(row.clerk);
            t.FieldByName("CUSTCODE").SetAsString(row.custcode);
            t.FieldByName("AMOUNT").SetAsString(row.amount);
        });
    write_sales({Sale{.posnum = "000123", .lines = {{"A1", 1, 8.0}}, .custcode = "C9", .total = 8.0}});
    run_pass();
    EXPECT_EQ(rows_of(fx.sharedData, "transnum.dbf"), c.rows_after);
    // The copy to the store is made either way: finding the sale in the index already does not
    // stop it.
    EXPECT_EQ(records(store_copy()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PostSalesIndexTest,
    ::testing::Values(
        IndexCase{"same_sale_again", {{"000123", "7", "C9", "8.000000"}}, 1},
        IndexCase{"same_sale_behind_others",
                  {{"000123", "3", "", "5.000000"}, {"000123", "7", "C8", "8.000000"}, {"000123", "7", "C9", "8.000000"}},
                  3},
        IndexCase{"other_sale_same_number", {{"000123", "3", "", "5.000000"}}, 2},
        IndexCase{"other_customer_same_number", {{"000123", "7", "C8", "8.000000"}}, 2},
        IndexCase{"other_amount_same_number", {{"000123", "7", "C9", "8.500000"}}, 2},
        IndexCase{"same_fields_other_day", {{"000123", "7", "C9", "8.000000", 14}}, 2},
        IndexCase{"same_fields_other_number", {{"000124", "7", "C9", "8.000000"}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A pass stopped after the copy and the index but before the sale was marked copied posts it
// again: the index keeps one row of it, and another terminal's sale of the same number and
// day (numbers unique by terminal) gets its own.
TEST_F(PostSalesTest, ASalePostedAgainAfterAStopIsIndexedOnce) {
    fx.make_table("TRANSNUM", fx.sharedData);
    const Sale sale{.posnum = "000007", .lines = {{"A1", 1, 4.0}}, .custcode = "C1", .total = 4.0};
    write_sales({sale});
    run_pass();
    ASSERT_EQ(rows_of(fx.sharedData, "transnum.dbf"), 1u);

    // The local file as the stop left it: stock posted, the copy not marked.
    fs::remove_file(local_path());
    // inv_upd is set and uploaded is not, so the next pass leaves the stock alone and repeats the
    // copy and the index step. On hand staying at 9 proves the first half, the single index row
    // the second.
    Sale again = sale;
    again.flags_inv_upd = 1;
    write_sales({again});
    run_pass();
    EXPECT_EQ(rows_of(fx.sharedData, "transnum.dbf"), 1u);
    EXPECT_DOUBLE_EQ(on_hand("A1"), 9);

    // The other terminal's sale 000007 of the day.
    fs::remove_file(local_path());
    // Number and day are the same, but customer and amount differ, so this is a sale of its own.
    // The index goes from one row to two.
    write_sales({Sale{.posnum = "000007", .lines = {{"B2", 1, 6.0}}, .total = 6.0}});
    run_pass();
    EXPECT_EQ(rows_of(fx.sharedData, "transnum.dbf"), 2u);
}

// The item type decides to how many decimals on-hand is rounded. Selling 0.3333 of 10 leaves
// 9.6667, kept as 9.667 for type 6 and as 9.67 for type 0. A return has a negative quantity, so 10
// - (-2) gives 12.
struct StockCase {
    const char* name;
    int item_type;
    double qty;
    double expected;
};
void PrintTo(const StockCase& c, std::ostream* os) {
    *os << c.name;
}

class PostSalesStockTest : public PostSalesTest, public ::testing::WithParamInterface<StockCase> {};

TEST_P(PostSalesStockTest, TheLineQuantityChangesOnHandRoundedToTheItemsDecimals) {
    add_item("X", 10, GetParam().item_type);
    write_sales({Sale{.lines = {{"X", GetParam().qty, 1.0}}}});
    run_pass();
    // The tolerance is far below the last kept decimal. It absorbs the binary form of 9.667 but
    // would still catch a missing or wrong rounding step.
    EXPECT_NEAR(on_hand("X"), GetParam().expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Lines, PostSalesStockTest,
                         ::testing::Values(StockCase{"Sale", 0, 3, 7}, StockCase{"Return", 0, -2, 12},
                                           StockCase{"TypeSixKeepsThreeDecimals", 6, 0.3333, 9.667},
                                           StockCase{"OtherTypesKeepTwo", 0, 0.3333, 9.67}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PostSalesTest, AKitParentChangesOnlyItsComponents) {
    fx.set_store_number(StoreTagField::support_kit_handling, 1);
    context.LoadSettingsRecords();
    // The last argument marks the item as a kit parent. Its own stock of 5 must stay as it is
    // while the components change.
    add_item("KIT", 5, 0, 2);
    fx.make_table("KITDETS");
    fx.add_row(fx.own, "kitdets.dbf", [](Table& t) {
        t.FieldByName("KITCODE").SetAsString("KIT");
        t.FieldByName("CODE").SetAsString("A1");
        t.FieldByName("QTY").SetAsFloat(2);
    });
    fx.add_row(fx.own, "kitdets.dbf", [](Table& t) {
        t.FieldByName("KITCODE").SetAsString("KIT");
        t.FieldByName("CODE").SetAsString("B2");
        t.FieldByName("QTY").SetAsFloat(6);
    });
    // The engine finds the components through this handle in the context, so the test opens it and
    // gives it a buffer as the program would. TearDown does not know it, hence the close at the
    // end of the test.
    reg::RecordHandle& kits = context.Handles.kitDets;
    kits.handle = context.layer().bp_open("KITDETS");
    ASSERT_GE(kits.handle, 0);
    kits.buffer = context.layer().bp_alloc_record(kits.handle);

    write_sales({Sale{.lines = {{"KIT", 2, 10.0}}}});
    run_pass();
    EXPECT_DOUBLE_EQ(on_hand("KIT"), 5);
    // Two kits take 2 x 2 = 4 of A1, leaving 6, and 2 x 6 = 12 of B2, leaving -2. Stock may go
    // below zero; the pass does not stop at 0.
    EXPECT_DOUBLE_EQ(on_hand("A1"), 6);
    EXPECT_DOUBLE_EQ(on_hand("B2"), -2);
    context.layer().bp_close(kits.handle);
    kits.handle = -1;
}

TEST_F(PostSalesTest, ChangeGivenAsACreditNoteRecordsItsSerialNumber) {
    fx.set_store_number(StoreTagField::support_serialized_inventory, 1);
    fx.set_store_number(StoreTagField::credit_note_type, 5);
    fx.set_store_number(StoreTagField::cash_type, 1);
    context.LoadSettingsRecords();
    fx.make_table("SNMASTER", fx.sharedData);
    // 20.00 is paid with type 5, which is the credit note type set above, for a total of 15.00.
    // The change of 5.00 becomes a new note, which is why PRICE is 5 and not 20.
    write_sales({Sale{.lines = {{"A1", 1, 15.0}}, .total = 15.0, .change = 5.0, .tenders = {{5, 20.0}}}});
    run_pass();
    Table t(&fx.clock);
    t.SetDatabaseName(fx.sharedData);
    t.SetTableName("snmaster.dbf");
    t.Open();
    t.First();
    ASSERT_FALSE(t.Eof());
    // The serial number is the store number, a dash and the sale number. Setting and sale both say
    // store 3, so this value does not tell which of the two is used.
    EXPECT_EQ(t.FieldByName("ESN").AsString(), "3-000123");
    EXPECT_EQ(t.FieldByName("TYPE").AsInteger(), 3);
    EXPECT_EQ(t.FieldByName("STATUS").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(t.FieldByName("PRICE").AsFloat(), 5.0);
    t.Next();
    EXPECT_TRUE(t.Eof());
    // The new serial record is also passed on to the other terminal through its feed.
    EXPECT_NE(feed_of(2).find("3-000123"), std::string::npos);
}

TEST_F(PostSalesTest, SerialLinesPostBySaleState) {
    fx.set_store_number(StoreTagField::support_serialized_inventory, 1);
    // The status a returned serial number gets. RET1 starts at 0 and is expected at 1 at the end.
    fx.set_store_number(StoreTagField::serialized_status_upon_return, 1);
    context.LoadSettingsRecords();
    fx.make_table("SNMASTER", fx.sharedData);
    for (const char* esn : {"E1", "T1", "RET1"})
        fx.add_row(fx.sharedData, "snmaster.dbf", [&](Table& t) {
            // The ticket has no item code, so it can be found by its serial number alone.
            t.FieldByName("CODE").SetAsString(std::string(esn) == "T1" ? "" : "A1");
            t.FieldByName("ESN").SetAsString(esn);
            t.FieldByName("STATUS").SetAsInteger(0);
        });
    // The serial number is cut out of the description in three forms: after "SN:", inside the
    // brackets of "TICKET (T1)", and between the colon and the bracket of "KIT:K9(Q2 R0)". K9 is
    // not among the seeded rows, so posting has to add it.
    write_sales(
        {Sale{.posnum = "000010",
              .lines = {{"A1", 1, 9.0},
                        {"", 1, 9.0, 5, "E", "SN:E1"},
                        {"", 1, 4.0, 5, "T", "TICKET (T1)"},
                        {"", 2, 3.0, 5, "K", "KIT:K9(Q2 R0)"}}},
         Sale{.posnum = "000011", .type = 27, .lines = {{"A1", -1, -9.0}, {"", 1, 0.0, 5, "E", "SN:RET1"}}}});
    run_pass();

    Table t(&fx.clock);
    t.SetDatabaseName(fx.sharedData);
    t.SetTableName("snmaster.dbf");
    t.Open();
    // Maps each serial number to its status and to "sold/redeemed" sale numbers. "000010/" thus
    // means sold in sale 000010 and not redeemed, and "/000010" the reverse.
    std::map<std::string, std::pair<int, std::string>> found;
    for (t.First(); !t.Eof(); t.Next())
        found[t.FieldByName("ESN").AsString()] = {static_cast<int>(t.FieldByName("STATUS").AsInteger()),
                                                  t.FieldByName("TRANS_SOLD").AsString() + "/" +
                                                      t.FieldByName("TRANS_REDM").AsString()};
    // Three rows were seeded and K9 was added, which makes four. The other lines must have updated
    // their rows and not added new ones.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found["E1"], std::make_pair(2, std::string("000010/")));
    EXPECT_EQ(found["T1"], std::make_pair(3, std::string("/000010")));
    EXPECT_EQ(found["K9"], std::make_pair(2, std::string("000010/")));
    // A type-27 sale whose goods line is negative posts as a return.
    EXPECT_EQ(found["RET1"].first, 1);
}

TEST_F(PostSalesTest, SerialNumbersWaitWhenTheMasterIsTheOnlyCopy) {
    fx.set_store_number(StoreTagField::support_serialized_inventory, 1);
    // With this method the pass adds nothing to SNMASTER, not even the unknown K9, while the stock
    // of the goods line in the same sale is still posted.
    fx.set_store_number(StoreTagField::sn_sync_method, 1);
    context.LoadSettingsRecords();
    fx.make_table("SNMASTER", fx.sharedData);
    write_sales({Sale{.lines = {{"A1", 1, 9.0}, {"", 2, 3.0, 5, "K", "KIT:K9(Q2 R0)"}}}});
    run_pass();
    EXPECT_EQ(rows_of(fx.sharedData, "snmaster.dbf"), 0u);
    EXPECT_DOUBLE_EQ(on_hand("A1"), 9);
}

TEST_F(PostSalesTest, WhatStopsOrLimitsThePass) {
    write_sales({Sale{.lines = {{"A1", 1, 1.0}}}});
    // Offline: no CUSTOMER.DBF in the store's data directory.
    for (const char* ext : {".dbf", ".DBF", ".cdx", ".CDX"})
        fs::remove_file(fx.sharedData + "/customer" + ext);
    run_pass();
    // The sale stays in the local file with its stock unposted, so the pass after CUSTOMER is back
    // takes it up: on hand falls to 9 there.
    EXPECT_DOUBLE_EQ(on_hand("A1"), 10);
    EXPECT_FALSE(fs::file_exists(store_copy()));

    // Closed: stock is posted, nothing is copied and STATUS.DAT keeps what it says.
    fx.make_table("CUSTOMER", fx.sharedData);
    fs::write_file(terminals[0] + "/STATUS.DAT", "CLOSED");
    run_pass();
    EXPECT_DOUBLE_EQ(on_hand("A1"), 9);
    EXPECT_TRUE(records(store_copy()).empty());
    EXPECT_EQ(fs::read_file(terminals[0] + "/STATUS.DAT"), "CLOSED");
    // Leaving uploaded at 0 is what lets the later pass, with the store open again, make the copy.
    // inv_upd is set by then and keeps the stock from being posted twice.
    EXPECT_EQ(loaded(records(local_path())[0]).header().integer("uploaded"), 0);

    // Open again: the copy happens now, the stock not again.
    fs::write_file(terminals[0] + "/STATUS.DAT", "OPEN");
    run_pass();
    EXPECT_DOUBLE_EQ(on_hand("A1"), 9);
    EXPECT_EQ(records(store_copy()).size(), 1u);
}

TEST_F(PostSalesTest, ALocalFileThatIsTheStoresCopyIsNeverCopiedOntoItselfButIsIndexedOnce) {
    // Makes terminal 1's directory in the store the same as the register's own, so the local
    // SALES.DAT and the store copy are one file.
    fx.set_store_text(StoreTagField::TerminalDirs, fx.term, 1);
    context.LoadSettingsRecords();
    fx.make_table("TRANSNUM", fx.sharedData);
    write_sales({Sale{.posnum = "000001", .lines = {{"A1", 1, 1.0}}, .total = 1.0},
                 Sale{.posnum = "000002", .lines = {{"B2", 1, 1.0}}, .total = 1.0}});
    run_pass();
    EXPECT_DOUBLE_EQ(on_hand("A1"), 9);
    ASSERT_EQ(records(local_path()).size(), 2u);
    // As no copy was made, the flag stays 0 and the sales come up again in every pass. The match
    // in the index is what keeps the second pass from adding rows three and four.
    EXPECT_EQ(loaded(records(local_path())[0]).header().integer("uploaded"), 0);
    EXPECT_EQ(rows_of(fx.sharedData, "transnum.dbf"), 2u);
    run_pass();
    EXPECT_EQ(records(local_path()).size(), 2u);
    EXPECT_EQ(rows_of(fx.sharedData, "transnum.dbf"), 2u);
}

TEST_F(PostSalesTest, ASaleThatFailsHoldsBackTheCopiesOfTheRestOfThePass) {
    write_sales({Sale{.posnum = "000001", .lines = {{"A1", 1, 1.0}}},
                 Sale{.posnum = "000002", .lines = {{"B2", 1, 1.0}}}});
    // The first sale's stock step fails (the queue of link mode 4 refuses it).
    fx.set_store_number(StoreTagField::support_network_offline, reg::link_mode::StoreAndForward);
    context.LoadSettingsRecords();
    // Accepts nothing: a false from Store makes the stock step of the sale fail. Forward does
    // nothing, as nothing is queued.
    struct RefusingQueue final : reg::StoreAndForwardLink {
        void Forward() override {}
        bool Store(const std::string&, const std::string&, const std::string&, double) override {
            return false;
        }
    };
    reg::SyncEngineHooks hooks;
    // The factory is called for the engine's link in mode 4, so the test decides which queue the
    // pass talks to.
    hooks.make_store_and_forward = [](SyncEngine&) { return std::make_unique<RefusingQueue>(); };
    run_pass(hooks);
    EXPECT_TRUE(records(store_copy()).empty());
    bool logged = false;
    // The message must name sale, item and quantity, so that the log tells which line was refused.
    for (const std::string& line : fx.diagnostic_log_texts())
        logged |= line.find("sale 000001 item A1 qty 1:") != std::string::npos;
    EXPECT_TRUE(logged);

    // The next pass copies both.
    fx.set_store_number(StoreTagField::support_network_offline, reg::link_mode::DirectStock);
    context.LoadSettingsRecords();
    run_pass();
    // Neither sale was marked as copied, so both come up again. In mode 2 the stock step goes
    // through and the copies follow.
    EXPECT_EQ(records(store_copy()).size(), 2u);
}

TEST_F(PostSalesTest, LinkModeFourQueuesGoodsLinesAndForwardsAfterTheSale) {
    fx.set_store_number(StoreTagField::support_network_offline, reg::link_mode::StoreAndForward);
    context.LoadSettingsRecords();
    std::vector<std::string> events;
    // Writes down calls instead of sending anything. It keeps a reference to the test's list,
    // which outlives the queue because run_pass destroys the engine before it returns.
    struct Queue final : reg::StoreAndForwardLink {
        explicit Queue(std::vector<std::string>& e) : events(e) {}
        void Forward() override { events.push_back("forward"); }
        bool Store(const std::string& posnum, const std::string& code, const std::string& esn,
                   double qty) override {
            // The brackets make an empty serial number visible as "[]". The quantity is cut to a
            // whole number, which is enough for the 2 and 1 used here.
            events.push_back(posnum + " " + code + " [" + esn + "] " + std::to_string(static_cast<int>(qty)));
            return true;
        }
        std::vector<std::string>& events;
    };
    reg::SyncEngineHooks hooks;
    hooks.make_store_and_forward = [&](SyncEngine&) { return std::make_unique<Queue>(events); };
    write_sales({Sale{.lines = {{"A1", 2, 1.0}, {"B2", 1, 1.0}}}});
    run_pass(hooks);
    // In this mode the goods lines go to the queue and the store's item table is left alone, so on
    // hand stays at 10.
    EXPECT_DOUBLE_EQ(on_hand("A1"), 10);
    // The preparation forwards too; the sale's lines are queued, then forwarded.
    EXPECT_EQ(events, (std::vector<std::string>{"forward", "000123 A1 [] 2", "000123 B2 [] 1", "forward"}));
}

TEST_F(PostSalesTest, AllocationsAreTakenOverRelayedAndLeftAtZero) {
    // The four records cover two known items, an empty code and ZZ, which has no item in the
    // store. The last two have nowhere to go and are still set to 0, so that later passes do not
    // meet them again.
    fx.make_table("ALLOCATE");
    for (const auto& [code, qty] : {std::pair<const char*, double>{"A1", 2}, {"B2", 3}, {"", 4}, {"ZZ", 5}})
        add_allocation(code, qty);
    run_pass();
    EXPECT_DOUBLE_EQ(field_of("A1", "ALLOC_QTY"), 2);
    EXPECT_DOUBLE_EQ(field_of("B2", "ALLOC_QTY"), 3);
    // The file stays for the registers that add to it; every quantity taken is 0 there.
    EXPECT_EQ(allocations(), (std::vector<std::string>{"A1 0", "B2 0", " 0", "ZZ 0"}));
    EXPECT_FALSE(fs::file_exists(fx.own + "/" + reg::kAllocationHandOverFileName));
    EXPECT_NE(feed_of(2).find("B2"), std::string::npos);
    bool dropped = false;
    for (const std::string& line : fx.diagnostic_log_texts())
        dropped = dropped || line.find("allocation of ZZ (+5.000) dropped") != std::string::npos;
    // A quantity that cannot be handed over is set to 0 all the same, so the log line with code
    // and amount is the trace that remains of it.
    EXPECT_TRUE(dropped);

    // A register adds to a record taken before: the next pass takes that, and only that.
    testsupport::OtherRegister other(context.settings(), "ALLOCATE", "ORDER", allocation_key("A1"));
    other.lock();
    // Adds to the stored quantity as a register does: the record goes from 0 to 4. The first of
    // the next passes takes the 4 and the second finds 0, so A1 ends at 2 + 4 = 6 and not at 10.
    other.write([](reg::RecordView& v) { v.set_number("QTY", v.number("QTY") + 4); });
    run_pass();
    run_pass();
    EXPECT_DOUBLE_EQ(field_of("A1", "ALLOC_QTY"), 6);
    EXPECT_DOUBLE_EQ(field_of("B2", "ALLOC_QTY"), 3);
}

TEST_F(PostSalesTest, AnAllocationLockedByARegisterWaitsForALaterPassUnasked) {
    fx.make_table("ALLOCATE");
    add_allocation("A1", 2);
    add_allocation("B2", 3);
    testsupport::OtherRegister other(context.settings(), "ALLOCATE", "ORDER", allocation_key("A1"));
    other.lock(); // a register writing A1's record through the whole pass
    // Any question to the user would show up in fx.ui.calls(), so the empty list proves that the
    // busy record was skipped without asking.
    fx.ui.require_answers_for_all(true);
    run_pass();
    EXPECT_TRUE(fx.ui.calls().empty());
    EXPECT_DOUBLE_EQ(field_of("A1", "ALLOC_QTY"), 0);
    EXPECT_DOUBLE_EQ(field_of("B2", "ALLOC_QTY"), 3);
    // The record still holds its 2 because the pass could not take it. The write makes it 3 and
    // ends the lock, and the next pass takes all 3 at once.
    other.write([](reg::RecordView& v) { v.set_number("QTY", v.number("QTY") + 1); });
    run_pass();
    EXPECT_DOUBLE_EQ(field_of("A1", "ALLOC_QTY"), 3);
    EXPECT_EQ(allocations(), (std::vector<std::string>{"A1 0", "B2 0"}));
}

// A pass killed after each step of A1's hand-over (2 allocated); a register then adds 5 to
// the record before the next pass. That pass finishes or undoes the hand-over and takes what
// the record holds: ALLOC_QTY gets each quantity once.
enum class Meanwhile {
    // What happens between the kill and the next pass, besides the 5 that a register adds in each
    // of the cases.
    Nothing,
    StoreItemChanged, // another register's pass adds 10 to ALLOC_QTY: the images cannot tell
    RestartLostItem,  // the machine restarted and the item's write did not reach the disk
};

// One point of death and what follows it. The base sum is 2 handed over plus 5 added later, so 7
// is expected wherever nobody else touches the item.
struct KilledHandOverCase {
    const char* name;
    reg::AllocationStep step;
    Meanwhile meanwhile;
    double allocated; // ALLOC_QTY after the next pass
    bool logged;      // the cut-short hand-over named in the diagnostic log
};

void PrintTo(const KilledHandOverCase& c, std::ostream* out) {
    *out << c.name;
}

class PostSalesKilledHandOverTest : public PostSalesTest,
                                    public ::testing::WithParamInterface<KilledHandOverCase> {};

TEST_P(PostSalesKilledHandOverTest, EachQuantityReachesTheItemOnce) {
    const KilledHandOverCase& c = GetParam();
    fx.make_table("ALLOCATE");
    add_allocation("A1", 2);
    // No sales, but SALES.DAT must exist for the pass to be opened, both in the child process and
    // in this one.
    write_sales({});
    testsupport::ChildProcess killed;
    killed.start(testsupport::helper_path("KILLED_ALLOCATION"),
                 {fx.root, std::to_string(static_cast<int>(c.step))});
    // The child works on this test's own directory and dies by a real signal, so no destructor or
    // close of its own runs. 128 plus the signal number tells that end from a normal exit or an
    // error exit with 2.
    EXPECT_EQ(killed.wait(), 128 + SIGKILL);
    const std::string hand_over = fx.own + "/" + reg::kAllocationHandOverFileName;
    // The hand-over record must survive the kill after every step tested here: it is what the next
    // pass works from.
    ASSERT_TRUE(fs::file_exists(hand_over));

    testsupport::OtherRegister other(context.settings(), "ALLOCATE", "ORDER", allocation_key("A1"));
    other.lock();
    // Before the allocation is written the record goes from 2 to 7; after that step it goes from 0
    // to 5, with 2 already in the item. Either way 7 is the right sum, but the next pass must know
    // which case it has.
    other.write([](reg::RecordView& v) { v.set_number("QTY", v.number("QTY") + 5); });
    if (c.meanwhile == Meanwhile::StoreItemChanged)
        set_store_allocated("A1", field_of("A1", "ALLOC_QTY") + 10);
    if (c.meanwhile == Meanwhile::RestartLostItem) {
        // Puts the item back to 0 as if its write had been lost, while the allocation record was
        // already cleared. The 2 now exists in the hand-over file alone, and the pass has to add
        // it again to the 5 of the record.
        set_store_allocated("A1", 0);
        std::string text = fs::read_file(hand_over);
        // The first line of the hand-over file ends with a blank and the mark of the running boot.
        // rfind from the line break finds that last blank, and the replacement covers just the
        // mark, so the record looks written before a restart.
        const std::size_t boot = text.rfind(' ', text.find('\n'));
        text.replace(boot + 1, text.find('\n') - boot - 1, "an-earlier-boot");
        fs::write_file(hand_over, text);
    }

    run_pass();
    EXPECT_DOUBLE_EQ(field_of("A1", "ALLOC_QTY"), c.allocated);
    EXPECT_EQ(allocations(), std::vector<std::string>{"A1 0"});
    EXPECT_FALSE(fs::file_exists(hand_over));
    bool logged = false;
    for (const std::string& line : fx.diagnostic_log_texts())
        logged = logged || line.find("hand-over of A1 (+2.000) cut short") != std::string::npos;
    EXPECT_EQ(logged, c.logged);
    // One more pass must change nothing, which shows that the first one finished the hand-over
    // completely.
    run_pass();
    EXPECT_DOUBLE_EQ(field_of("A1", "ALLOC_QTY"), c.allocated);
}

// In item_written_then_changed the item holds 2 + 10 = 12 and the record 2 + 5 = 7, of which 2 is
// already in. The right result is 12 + 5 = 17; taking the whole record would give 19. This is the
// one case where the log must name the hand-over.
INSTANTIATE_TEST_SUITE_P(
    Steps, PostSalesKilledHandOverTest,
    ::testing::Values(
        KilledHandOverCase{"recorded", reg::AllocationStep::Recorded, Meanwhile::Nothing, 7, false},
        KilledHandOverCase{"item_written", reg::AllocationStep::ItemWritten, Meanwhile::Nothing, 7, false},
        KilledHandOverCase{"item_marked", reg::AllocationStep::ItemMarked, Meanwhile::Nothing, 7, false},
        KilledHandOverCase{"allocation_written", reg::AllocationStep::AllocationWritten, Meanwhile::Nothing,
                           7, false},
        KilledHandOverCase{"item_written_then_changed", reg::AllocationStep::ItemWritten,
                           Meanwhile::StoreItemChanged, 17, true},
        KilledHandOverCase{"allocation_written_item_lost", reg::AllocationStep::AllocationWritten,
                           Meanwhile::RestartLostItem, 7, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Another register saves 300 orders of one A1 each while this one runs posting passes: the
// store's ALLOC_QTY ends exactly 300 higher and the allocation record at 0.
TEST_F(PostSalesTest, AllocationsARegisterAddsDuringThePassesAreAllTakenOnce) {
    constexpr int kOrders = 300;
    fx.make_table("ALLOCATE");
    // This PLU is the register's own, next to the store's from SetUp. The other process works with
    // the same root.
    fx.make_table("PLU");
    fx.add_row(fx.own, "plu.dbf", [](Table& t) {
        t.FieldByName("CODE").SetAsString("A1");
        t.FieldByName("OH_QTY").SetAsFloat(1000);
        t.FieldByName("ALLOC_QTY").SetAsFloat(0);
    });
    write_sales({});
    testsupport::ChildProcess other;
    other.start(testsupport::helper_path("ALLOCATING_REGISTER"), {fx.root, "A1", std::to_string(kOrders)});
    // The child says READY when it is set up and then waits for "go", so its orders and this
    // register's passes really overlap.
    ASSERT_EQ(other.read_line(), "READY");
    // This register's waits for a lock sleep for real while the other one runs.
    fx.clock.set_on_sleep([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    other.write_line("go");
    int passes = 0;
    std::optional<std::string> done;
    // Asks for the child's answer without waiting, so passes keep running until DONE arrives. The
    // limit of 10000 ends the loop if the child hangs; done then stays empty and the next check
    // fails.
    while (!(done = other.read_line(0)) && passes < 10000) {
        run_pass();
        ++passes;
    }
    EXPECT_EQ(done, "DONE");
    EXPECT_EQ(other.wait(), 0);
    // Takes what the child added after the last pass of the loop had gone by. Without it the sum
    // could fall short of 300.
    run_pass();
    EXPECT_GT(passes, 0);
    EXPECT_DOUBLE_EQ(field_of("A1", "ALLOC_QTY"), kOrders);
    EXPECT_EQ(allocations(), std::vector<std::string>{"A1 0"});
}

TEST_F(PostSalesTest, APrescriptionIsListedOnce) {
    fx.set_terminal_number(TermTagField::support_prescription_barcode, 1);
    // Goods lines with this code are the prescriptions sold. The amount for the list comes from
    // that line, the number from the type 5 line after it.
    fx.set_store_text(StoreTagField::prescription_product_code, "RX");
    context.LoadSettingsRecords();
    add_item("RX", 100);
    fx.make_table("RXLIST", fx.sharedData);
    write_sales({Sale{
        .posnum = "000050", .lines = {{"RX", 1, 12.5}, {"", 0, 0.0, 5, "Rx", "RX# 778899"}}, .total = 12.5}});
    run_pass();
    {
        Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("rxlist.dbf");
        t.Open();
        t.First();
        ASSERT_FALSE(t.Eof());
        EXPECT_EQ(t.FieldByName("RXNUM").AsString(), "778899");
        EXPECT_DOUBLE_EQ(t.FieldByName("RXAMOUNT").AsFloat(), 12.5);
        EXPECT_EQ(t.FieldByName("POSNUM").AsString(), "000050");
    }
    // The same prescription in a later sale is not listed again.
    write_sales({Sale{.posnum = "000051", .lines = {{"RX", 1, 12.5}, {"", 0, 0.0, 5, "Rx", "RX# 778899"}}}});
    run_pass();
    // The second sale has another sale number but the same prescription number, and the list stays
    // at one row. So it is the prescription number that counts.
    EXPECT_EQ(rows_of(fx.sharedData, "rxlist.dbf"), 1u);
}

TEST_F(PostSalesTest, AStoppedSaleGoesOnFromTheLineAfterTheLastPosted) {
    add_item("C3", 10);
    add_item("D4", 10);
    write_sales({Sale{.lines = {{"A1", 1, 1.0}, {"B2", 1, 1.0}, {"C3", 1, 1.0}, {"D4", 1, 1.0}}}});
    reg::SyncEngineHooks hooks;
    // The line number counts from 0, so the pass stops after B2 is posted and before C3. The
    // exception leaves run_pass with SALES.DAT still open.
    hooks.stock_line_posted = [](std::int64_t, int line) {
        if (line == 1) throw Killed{};
    };
    EXPECT_THROW(run_pass(hooks), Killed);
    context.recordFiles().recfile_close(slot); // what the end of the process does
    // The exception also skipped the engine's own closes, so all slots are closed by hand. A slot
    // left open could keep its file locked against the next pass.
    for (int s = 0; s < reg::kRecordFileSlots; ++s)
        context.recordFiles().recfile_close(s);
    slot = -1;
    EXPECT_DOUBLE_EQ(on_hand("A1"), 9);
    EXPECT_DOUBLE_EQ(on_hand("B2"), 9);
    EXPECT_DOUBLE_EQ(on_hand("C3"), 10);
    // The progress record is what tells the next pass that two lines are done. The sale's inv_upd
    // flag covers the whole sale and cannot say that.
    ASSERT_TRUE(reg::ReadPostingProgress(context).has_value());

    run_pass();
    for (const char* code : {"A1", "B2", "C3", "D4"})
        EXPECT_DOUBLE_EQ(on_hand(code), 9) << code;
    EXPECT_FALSE(reg::ReadPostingProgress(context).has_value());
    EXPECT_EQ(records(store_copy()).size(), 1u);
}

TEST_F(PostSalesTest, ARegisterKilledInsideASaleGoesOnWithTheNextLineAfterItStarts) {
    // A root of its own, because the helper sets up its store itself on the first run and skips
    // that on the second, when the terminal directory is already there.
    const std::string root = dir.file("killed");
    testsupport::ChildProcess killed;
    killed.start(testsupport::helper_path("KILLED_POSTING"), {root, "1"});
    EXPECT_EQ(killed.wait(), 128 + SIGKILL);
    // Like on_hand, but for the helper's store. An unknown code gives -1, which none of the checks
    // below expects.
    const auto on_hand_in = [&](const std::string& code) {
        Table t(&fx.clock);
        t.SetDatabaseName(root + "/shared");
        t.SetTableName("plu.dbf");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) return t.FieldByName("OH_QTY").AsFloat();
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(on_hand_in("A1"), 9);
    EXPECT_DOUBLE_EQ(on_hand_in("B2"), 9);
    EXPECT_DOUBLE_EQ(on_hand_in("C3"), 10);

    testsupport::ChildProcess next;
    // No line has the number -1, so this run gets to its end. It is a new process, so all it can
    // know of the earlier one is what lies on disk.
    next.start(testsupport::helper_path("KILLED_POSTING"), {root, "-1"});
    EXPECT_EQ(next.read_line(), "DONE");
    EXPECT_EQ(next.wait(), 0);
    // The store's stock is exactly one sale lower.
    for (const char* code : {"A1", "B2", "C3", "D4"})
        EXPECT_DOUBLE_EQ(on_hand_in(code), 9) << code;
}

TEST_F(PostSalesTest, AnRLineAlwaysRecordsARedemption) {
    fx.set_store_number(StoreTagField::support_serialized_inventory, 1);
    context.LoadSettingsRecords();
    // Both serial tables start empty, so each row found later was made by this pass.
    fx.make_table("SNMASTER", fx.sharedData);
    fx.make_table("SNREDEEM", fx.sharedData);
    write_sales({Sale{.posnum = "000020",
                      .lines = {{"A1", 1, 9.0},
                                {"", 1, 0.0, 5, "R", "PASS:R7(Q1 R0)"},
                                {"", 1, 0.0, 5, "K", "PASS:K7(Q1 R0)"}}}});
    run_pass();

    // The unknown serial gets its quantity record; only the "R" line is redeemed.
    Table master(&fx.clock);
    master.SetDatabaseName(fx.sharedData);
    master.SetTableName("snmaster.dbf");
    master.Open();
    std::map<std::string, int> types;
    for (master.First(); !master.Eof(); master.Next())
        types[master.FieldByName("ESN").AsString()] =
            static_cast<int>(master.FieldByName("TYPE").AsInteger());
    // R7 and K7 both get a master record of type 4. The lines differ in dept alone, which isolates
    // R as the reason for the redemption.
    EXPECT_EQ(types, (std::map<std::string, int>{{"K7", 4}, {"R7", 4}}));
    Table redeemed(&fx.clock);
    redeemed.SetDatabaseName(fx.sharedData);
    redeemed.SetTableName("snredeem.dbf");
    redeemed.Open();
    redeemed.First();
    ASSERT_FALSE(redeemed.Eof());
    EXPECT_EQ(redeemed.FieldByName("ESN").AsString(), "R7");
    EXPECT_EQ(redeemed.FieldByName("POSNUM").AsString(), "000020");
    EXPECT_DOUBLE_EQ(redeemed.FieldByName("QTY_REDM").AsFloat(), 1);
    redeemed.Next();
    EXPECT_TRUE(redeemed.Eof());

    // A second pass redeems nothing again.
    run_pass();
    // The sale is posted by now, so a repeated pass must not add a second redemption row for R7.
    EXPECT_EQ(rows_of(fx.sharedData, "snredeem.dbf"), 1u);
}

TEST_F(PostSalesTest, ACustomerStepThatRaisesHoldsBackTheLaterCopiesUntilTheNextPass) {
    // In this mode the pass posts customers as well as stock, so the customer flags of the first
    // sale come into play.
    fx.set_store_number(StoreTagField::support_network_offline, reg::link_mode::DirectStockAndCustomers);
    context.LoadSettingsRecords();
    // The register's customer file in a layout that is not the store's: copying the new
    // customer raises.
    make_own_customers(false);
    write_sales({Sale{.posnum = "000001",
                      .lines = {{"A1", 1, 1.0}},
                      .custcode = "C1",
                      .member_upd = reg::customer_update::NewCustomer | reg::customer_update::Balance},
                 Sale{.posnum = "000002", .lines = {{"B2", 1, 1.0}}}});
    run_pass();
    // Stock went on for both; neither was copied.
    EXPECT_DOUBLE_EQ(on_hand("A1"), 9);
    EXPECT_DOUBLE_EQ(on_hand("B2"), 9);
    // The second sale has no customer and no error of its own. It is held back because copies keep
    // the order of the sales: it may not reach the store before the one that failed.
    EXPECT_TRUE(records(store_copy()).empty());
    bool logged = false;
    for (const std::string& line : fx.diagnostic_log_texts())
        logged |= line.find("customer of sale 000001 not posted") != std::string::npos;
    EXPECT_TRUE(logged);
    // The failed copy leaves no half-written customer row in the store's table.
    EXPECT_EQ(rows_of(fx.sharedData, "customer.dbf"), 0u);

    // With the layouts alike the next pass copies the customer and both sales, stock once.
    make_own_customers(true);
    run_pass();
    // Still 9 after the second pass: the stock was marked as posted in the first one, so only the
    // customer and the copies are made up for.
    EXPECT_DOUBLE_EQ(on_hand("A1"), 9);
    EXPECT_DOUBLE_EQ(on_hand("B2"), 9);
    const std::vector<Record> copied = records(store_copy());
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(loaded(copied[0]).header().text("posnum"), "000001");
    EXPECT_EQ(loaded(copied[1]).header().text("posnum"), "000002");
    EXPECT_EQ(rows_of(fx.sharedData, "customer.dbf"), 1u);
    // The bit is cleared in the local record once the customer is in the store, so a later pass
    // does not add C1 again.
    EXPECT_EQ(loaded(records(local_path())[0]).header().integer("member_upd") &
                  reg::customer_update::NewCustomer,
              0);
}

TEST_F(PostSalesTest, LinkModeThreeWithoutAStoreCustomerFileSaysSoAndPostsNothing) {
    fx.set_store_number(StoreTagField::support_network_offline, reg::link_mode::DirectStockAndCustomers);
    context.LoadSettingsRecords();
    // CUSTOMER.DBF is there (the store is online) but is no table.
    for (const char* ext : {".dbf", ".DBF", ".cdx", ".CDX"})
        fs::remove_file(fx.sharedData + "/customer" + ext);
    // The file is there, so the store does not count as offline, but opening it as a table fails.
    // This separates the two conditions.
    fs::write_file(fx.sharedData + "/CUSTOMER.DBF", "not a table");
    write_sales({Sale{.lines = {{"A1", 1, 1.0}}}});
    run_pass();
    bool told = false;
    for (const auto& call : fx.ui.calls())
        told |= call.text.find("CUSTOMER") != std::string::npos;
    // Unlike the offline case, this one is told to the user, with the table's name in the text.
    // The transcript helps when the message changes.
    EXPECT_TRUE(told) << fx.ui.transcript();
    EXPECT_DOUBLE_EQ(on_hand("A1"), 10);
    EXPECT_EQ(loaded(records(local_path())[0]).header().integer("inv_upd"), 0);
}

// --- the day-close spill and the merge ---

TEST_F(PostSalesTest, TheSpillKeepsOnlyUnsentSalesAndResetsTheTotalsOfAClosedDay) {
    // Sale 000001 is already in the store and may go. Sale 000002 has its stock posted but lacks
    // its copy, so dropping it would lose it.
    write_sales({Sale{.posnum = "000001", .lines = {{"A1", 1, 1.0}}, .flags_uploaded = 1, .flags_inv_upd = 1},
                 Sale{.posnum = "000002", .lines = {{"A1", 1, 1.0}}, .flags_inv_upd = 1}});
    fs::write_file(terminals[0] + "/QVMCLOSE.DAT", "CLOSED by the day close");
    fs::write_file(context.data().local_file("journal.dat"), "old journal");
    // Totals of the day, in the working directory.
    context.data().set_totals_local();
    // Filled with bytes other than zero, so that a reset shows. The totals are then opened before
    // the pass, as in a running register, and the reset has to reach the open file.
    fs::write_file(context.data().local_file("summary.dat"), std::string(reg::kTotalsBytes, '\x01'));
    fs::write_file(context.data().local_file("grand.dat"), std::string(reg::kGrandTotalsBytes, '\x02'));
    ASSERT_NE(context.totals().open_totals(1), nullptr);
    run_pass();
    EXPECT_FALSE(fs::file_exists(terminals[0] + "/QVMCLOSE.DAT"));
    EXPECT_FALSE(fs::file_exists(context.data().local_file("journal.dat")));
    EXPECT_FALSE(fs::file_exists(context.data().local_file(reg::kSalesSpillFileName)));
    EXPECT_EQ(fs::read_file(context.data().local_file("summary.dat")), std::string(reg::kTotalsBytes, '\0'));
    // Only the unsent sale stayed, and the pass went on as open and copied it.
    const std::vector<Record> local = records(local_path());
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(loaded(local[0]).header().text("posnum"), "000002");
    EXPECT_EQ(records(store_copy()).size(), 1u);
}

TEST_F(PostSalesTest, AnOpenMarkerSpillsWithoutResettingTheTotals) {
    write_sales({Sale{.lines = {{"A1", 1, 1.0}}, .flags_uploaded = 1, .flags_inv_upd = 1}});
    // The marker's text decides: OPEN still clears out the sent sales, but leaves summary.dat with
    // its old bytes. Only a text beginning with CLOSED, as in the test before, resets it.
    fs::write_file(terminals[0] + "/QVMCLOSE.DAT", "OPEN");
    context.data().set_totals_local();
    fs::write_file(context.data().local_file("summary.dat"), std::string(reg::kTotalsBytes, '\x01'));
    ASSERT_NE(context.totals().open_totals(1), nullptr);
    run_pass();
    EXPECT_TRUE(records(local_path()).empty());
    // All sales were sent, so none is carried over, yet an empty SALES.DAT must remain for the
    // next sale.
    EXPECT_TRUE(fs::file_exists(local_path()));
    EXPECT_EQ(fs::read_file(context.data().local_file("summary.dat")),
              std::string(reg::kTotalsBytes, '\x01'));
}

TEST_F(PostSalesTest, TheSpillClearsTheOutputOfJobsMarkedForIt) {
    // The date is part of a file name below: with 31 January 2024 on the clock, "$DATE$.TXT"
    // stands for 20240131.TXT.
    fx.clock.set(platform::encode_date(2024, 1, 31) + platform::encode_time(9, 0, 0));
    fx.make_table("KEYDATA");
    struct Job {
        int number;
        const char* out;
        const char* no_save;
    };
    // All three jobs have CLEAR_ set. Job 1 names its output file, job 2 has none and is known by
    // its custom job, whose file is PROMPTS.dat in the shared directory, and job 3 has NO_SAVE_
    // set and its file is expected to stay.
    for (const Job& job : {Job{1, "$DATE$.TXT", ""}, Job{2, "", ""}, Job{3, "KEEP.TXT", "Y"}})
        fx.add_row(fx.own, "keydata.dbf", [&](Table& t) {
            t.FieldByName("JOB_").SetAsInteger(job.number);
            t.FieldByName("OUT_FILE").SetAsString(job.out);
            t.FieldByName("CUSTOM_JOB").SetAsString(job.number == 2 ? "PROMPTS" : "");
            t.FieldByName("NO_SAVE_").SetAsString(job.no_save);
            t.FieldByName("CLEAR_").SetAsString("Y");
        });
    fs::write_file(fx.own + "/20240131.TXT", "day");
    fs::write_file(fx.sharedData + "/PROMPTS.dat", "prompts");
    const std::string keep = fx.root + "/KEEP.TXT";
    fs::write_file(keep, "kept");
    fs::write_file(terminals[0] + "/QVMCLOSE.DAT", "CLOSED");
    run_pass();
    EXPECT_FALSE(fs::file_exists(fx.own + "/20240131.TXT"));
    EXPECT_FALSE(fs::file_exists(fx.sharedData + "/PROMPTS.dat"));
    EXPECT_TRUE(fs::file_exists(keep));
}

TEST_F(PostSalesTest, ASpillThatStoppedAfterTheRenameLosesAndDoublesNoSale) {
    // A spill stopped after its rename: SALESTMP.DAT holds the day, one of them unsent, and
    // a sale rung up since started a new SALES.DAT.
    write_sales({Sale{.posnum = "000001", .lines = {{"A1", 1, 1.0}}, .flags_uploaded = 1, .flags_inv_upd = 1},
                 Sale{.posnum = "000002", .lines = {{"A1", 1, 1.0}}, .flags_inv_upd = 1}});
    // The rename puts the day's file where an interrupted spill leaves it, and the write_sales
    // that follows then starts a new SALES.DAT.
    ASSERT_TRUE(fs::rename_file(local_path(), context.data().local_file(reg::kSalesSpillFileName)));
    // The unsent sale also already carried (a spill stopped after writing the new file).
    write_sales({Sale{.posnum = "000002", .lines = {{"A1", 1, 1.0}}, .flags_inv_upd = 1},
                 Sale{.posnum = "000003", .lines = {{"A1", 1, 1.0}}}});
    fs::write_file(terminals[0] + "/QVMCLOSE.DAT", "CLOSED");
    run_pass();
    const std::vector<Record> local = records(local_path());
    // Four records in two files come down to two: 000001 was sent and goes, 000002 is in both
    // files and is kept once, 000003 is new. The unsent sale of the old day stays ahead of the
    // newer one.
    ASSERT_EQ(local.size(), 2u);
    EXPECT_EQ(loaded(local[0]).header().text("posnum"), "000002");
    EXPECT_EQ(loaded(local[1]).header().text("posnum"), "000003");
    EXPECT_FALSE(fs::file_exists(context.data().local_file(reg::kSalesSpillFileName)));
    // Sale 3's stock only was posted by the pass.
    EXPECT_DOUBLE_EQ(on_hand("A1"), 9);
}

TEST_F(PostSalesTest, TheMergeAppendsTheJournalAndCopiesTheFilesToTheStore) {
    fs::write_file(context.data().local_file("JOURNAL.DAT"), "one\r\n");
    fs::write_file(context.data().local_file("JOURNAL.TMP"), "two\r\n");
    fs::write_file(context.data().local_file("GRAND.DAT"), "grand");
    run_pass();
    EXPECT_EQ(fs::read_file(context.data().local_file("JOURNAL.DAT")), "one\r\ntwo\r\n");
    EXPECT_FALSE(fs::file_exists(context.data().local_file("JOURNAL.TMP")));
    EXPECT_EQ(fs::read_file(terminals[0] + "/JOURNAL.DAT"), "one\r\ntwo\r\n");
    EXPECT_EQ(fs::read_file(terminals[0] + "/GRAND.DAT"), "grand");

    // A JOURNAL.DAT that cannot be opened keeps JOURNAL.TMP for the next pass.
    fs::remove_file(context.data().local_file("JOURNAL.DAT"));
    // A directory with the name of the journal makes opening it as a file fail on any system. The
    // text in JOURNAL.TMP must then stay, since deleting it would lose it.
    testsupport::make_dirs(fx.term + "/JOURNAL.DAT");
    fs::write_file(context.data().local_file("JOURNAL.TMP"), "three\r\n");
    run_pass();
    EXPECT_EQ(fs::read_file(context.data().local_file("JOURNAL.TMP")), "three\r\n");
}

// --- through the program's wiring ---

TEST_F(PostSalesTest, TheProgramsDialogRunsThePostingPass) {
    write_sales({Sale{.lines = {{"A1", 4, 1.0}}}});
    // The program gets the dialog through its base type. The cast gives access to the window class
    // and fails the test if another kind was made.
    const auto dialog = std::dynamic_pointer_cast<reg::TPartSyncDlg>(reg::MakePartSyncDialog(context));
    ASSERT_TRUE(dialog);
    open_local();
    ASSERT_EQ(dialog->Prepare(context), 0);
    dialog->SetSalesSlot(slot);
    dialog->StartPartSync({});
    // Calls the timer's method directly in place of the message loop. The slot is read back
    // afterwards for the same reason as in run_pass.
    dialog->Engine().TimerPartSyncTimer();
    slot = dialog->SalesSlot();
    close_local();
    EXPECT_DOUBLE_EQ(on_hand("A1"), 6);
    EXPECT_EQ(records(store_copy()).size(), 1u);
    // A step that the program had not connected would leave "not available" in the log, so not one
    // line may contain it.
    for (const std::string& line : fx.diagnostic_log_texts())
        EXPECT_EQ(line.find("not available"), std::string::npos) << line;
}

} // namespace
