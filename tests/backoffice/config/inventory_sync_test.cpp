// The forced inventory synchronisation: store and territory rows added and removed, the
// duplicates pass, the row steps, the pack, the stores table's failures, the batches and the
// log, and the window's activations.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <memory>

#include "backoffice/config/inventory_sync.h"
#include "backoffice/config/inventory_sync_form.h"
#include "config_fixture.h"
#include "platform/xbase/dbf_table.h"
#include "shared/tables/orvanta_table.h"

namespace config_test {
namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// Fixture with the three inventory tables built empty in a fresh directory. The add_ helpers that
// go through a table open it for themselves and drop it on return, so no handle of theirs is left
// open when a run starts.
class InvFixTest : public ConfigWindowTest {
protected:
    void SetUp() override {
        ConfigWindowTest::SetUp();
        for (const char* table : {"PLU", "PLUSTORE", "PLUZONE"})
            build(table);
    }

    // The caller owns the opened table. Used as a temporary, as in table("PLU.DBF")->..., it lives
    // to the end of that statement; kept in a variable it stays open, which WindowActivations uses
    // to hold a row.
    std::unique_ptr<pd::Table> table(const char* name, const char* index = "") {
        auto t = std::make_unique<pd::Table>(&clock);
        t->SetDatabaseName(dir.path());
        t->SetTableName(name);
        t->SetIndexName(index);
        t->Open();
        return t;
    }
    void add_stores(std::initializer_list<int> numbers) {
        auto t = table("STORES.DBF");
        for (int n : numbers) {
            t->Append();
            t->FieldByName("STORE_").SetAsInteger(n);
            t->Post();
        }
    }
    void add_territories(std::initializer_list<const char*> codes) {
        auto t = table("TERRITRY.DBF");
        for (const char* c : codes) {
            t->Append();
            t->FieldByName("COMPCODE").SetAsString(c);
            t->Post();
        }
    }
    // BIN_ and REORD_LVL get recognisable values, "BIN-A" and 4.5 for item "A". add_row leaves
    // both blank, so a test can tell a store row the run created from an item apart from one that
    // was there before.
    void add_item(const std::string& code, double oh = 0, const std::string& plu_num = {}) {
        auto t = table("PLU.DBF");
        t->Append();
        t->FieldByName("CODE").SetAsString(code);
        t->FieldByName("PLU_NUM").SetAsString(plu_num);
        t->FieldByName("BIN_").SetAsString("BIN-" + code);
        t->FieldByName("REORD_LVL").SetAsFloat(4.5);
        t->FieldByName("OH_QTY").SetAsFloat(oh);
        t->Post();
    }
    // An item the code index does not hold (a second item of a code, as older programs
    // left): a record written into the file behind the engine's back (CODE and PLU_NUM are
    // the first two fields, 16 characters each).
    void add_unindexed_item(const std::string& code, const std::string& plu_num) {
        const std::string path = dir.file("PLU.DBF");
        std::string bytes = testsupport::read_whole_file(path);
        // Reads a little-endian 16-bit number. The casts to unsigned char stop bytes of 0x80 and
        // above from being sign-extended.
        const auto u16 = [&](std::size_t at) {
            return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                            (static_cast<unsigned char>(bytes[at + 1]) << 8));
        };
        // In the DBF header the record count takes bytes 4 to 7, the header length bytes 8 and 9,
        // and the record length bytes 10 and 11.
        const std::size_t count = u16(4) | (u16(6) << 16), header = u16(8), length = u16(10);
        // Byte 0 of a record is its deletion flag, and a blank there means the record is live.
        // CODE therefore starts at 1 and PLU_NUM at 17. Both values must stay within 16
        // characters, or they run into the next field.
        std::string record(length, ' ');
        record.replace(1, code.size(), code);
        record.replace(17, plu_num.size(), plu_num);
        bytes.resize(header + count * length); // drop the end-of-file mark
        bytes += record;
        bytes += '\x1a';
        // The header count must grow with the file, or readers would stop before the new record.
        // It is written low byte first: 3 becomes 03 00 00 00. The index isn't touched, which is
        // what leaves the item out of it.
        const std::size_t n = count + 1;
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        testsupport::write_binary_file(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    void add_row(const std::string& code, int store, double oh = 0) {
        auto t = table("PLUSTORE.DBF");
        t->Append();
        t->FieldByName("CODE").SetAsString(code);
        t->FieldByName("STORE_").SetAsInteger(store);
        t->FieldByName("OH_QTY").SetAsFloat(oh);
        t->Post();
    }
    void add_zone(const std::string& code, const char* territory) {
        auto t = table("PLUZONE.DBF");
        t->Append();
        t->FieldByName("CODE").SetAsString(code);
        t->FieldByName("COMPCODE").SetAsString(territory);
        t->Post();
    }

    // The callback captures the fixture, so a run must not outlive it. Texts from several runs
    // pile up in shown; a test that looks at a later run clears it first.
    std::unique_ptr<bo::TInvFixRun> make_run() {
        auto run = std::make_unique<bo::TInvFixRun>(setup, clock, ui);
        run->OnShowCode = [this](const std::string& text) { shown.push_back(text); };
        return run;
    }
    // A whole run: start, then batches until the finish.
    void run_all(bo::TInvFixRun& run) {
        run.Start();
        int batches = 0;
        while (run.Batch())
            ASSERT_LT(++batches, 10000);
        run.CloseTables();
    }
    // Log() has the newest line first; reversing it lets the tests list events in the order they
    // happened.
    std::vector<std::string> log_of(const bo::TInvFixRun& run) const {
        return std::vector<std::string>(run.Log().rbegin(), run.Log().rend()); // oldest first
    }

    std::vector<std::string> shown;
};

TEST_F(InvFixTest, NewStoreAddsOneRowPerItemWithTheItemsValues) {
    // Store 3 has no rows yet, while stores 1 and 2 have one for both items. On hand is 9 in the
    // items and equals the store number in the old rows, so the source of a value shows in the
    // result.
    add_stores({1, 2, 3});
    add_item("A", 9);
    add_item("B", 9);
    for (const char* code : {"A", "B"})
        for (int store : {1, 2})
            add_row(code, store, store);
    auto run = make_run();
    run_all(*run);
    EXPECT_EQ(run->Stores(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(log_of(*run), (std::vector<std::string>{"Store 3 Code A Added", "Store 3 Code B Added"}));
    // The new rows take bin and reorder level from the item but start with 0 on hand, not the
    // item's 9. The old rows keep their blanks, which shows that the run doesn't refresh rows that
    // exist.
    EXPECT_EQ(rows("PLUSTORE.DBF", {"CODE", "STORE_", "OH_QTY", "BIN_", "REORD_LVL"}),
              (std::vector<std::string>{"A|1|1||", "A|2|2||", "B|1|1||", "B|2|2||", "A|3|0|BIN-A|4.5",
                                        "B|3|0|BIN-B|4.5"}));
    EXPECT_FALSE(run->RowsDeleted());
    // Outside head-office mode the items' on hand stays and PLUZONE.DBF is untouched.
    EXPECT_EQ(rows("PLU.DBF", {"CODE", "OH_QTY", "FILLER"}), (std::vector<std::string>{"A|9|", "B|9|"}));
    EXPECT_TRUE(rows("PLUZONE.DBF", {"CODE"}).empty());
}

TEST_F(InvFixTest, DeletedStoreRowsAreRemovedAndTheTablePacked) {
    // Store 2 is not in the stores table, so its 20 rows have to go and the 20 of store 1 stay.
    add_stores({1});
    for (int i = 0; i < 20; ++i) {
        const std::string code = "I" + std::to_string(i);
        add_item(code);
        add_row(code, 1);
        add_row(code, 2);
    }
    const auto before = platform::fs::file_size(dir.file("PLUSTORE.DBF"));
    auto run = make_run();
    run_all(*run);
    EXPECT_TRUE(run->RowsDeleted());
    // The front of the log is the last removal. Codes compare as text, so I9 comes after I19 and
    // is the last of the twenty.
    EXPECT_EQ(run->Log().front(), "Store 2 Code I9 Removed");
    EXPECT_EQ(run->Log().size(), 20u);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Packing InvStr.dbf Table"), shown.end());
    // Deleting a DBF record just marks it. The smaller file and an engine count of 20, not 40,
    // show that the pack took the records out; the count through STORE# shows that the index
    // agrees with the packed file.
    EXPECT_LT(platform::fs::file_size(dir.file("PLUSTORE.DBF")), before);
    EXPECT_EQ(table("PLUSTORE.DBF")->engine()->record_count(), 20u);
    EXPECT_EQ(table("PLUSTORE.DBF", "STORE#")->RecordCount(), 20);
}

TEST_F(InvFixTest, DuplicatedCodesGetCodesOfTheirOwn) {
    add_stores({1});
    // The first record of a code keeps it. The second A1 becomes "A1~", and its PLU_NUM gets the
    // mark in front: "~222".
    add_item("A1", 0, "111");
    add_unindexed_item("A1", "222");
    // This code fills all 16 characters, so a mark can't be appended and has to replace the last
    // one. That gives "ABCDEFGHIJKLMNO~", which the next item already has, so the duplicate ends
    // up as "ABCDEFGHIJKLMN~~".
    add_item("ABCDEFGHIJKLMNOP");
    add_item("ABCDEFGHIJKLMNO~"); // the shortened code is taken too
    add_unindexed_item("ABCDEFGHIJKLMNOP", "333");
    add_unindexed_item("", "444"); // no code: only unmarked
    auto run = make_run();
    run_all(*run);
    EXPECT_EQ(rows("PLU.DBF", {"CODE", "PLU_NUM", "FILLER"}),
              (std::vector<std::string>{"A1|111|", "A1~|~222|", "ABCDEFGHIJKLMNOP||", "ABCDEFGHIJKLMNO~||",
                                        "ABCDEFGHIJKLMN~~|~333|", "444|"}));
    const auto log = log_of(*run);
    EXPECT_NE(std::find(log.begin(), log.end(), "Duplicated Code:A1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Duplicated Code:ABCDEFGHIJKLMNOP"), log.end());
    // Only the indexed items got store rows.
    EXPECT_EQ(rows("PLUSTORE.DBF", {"CODE"}),
              (std::vector<std::string>{"A1", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO~"}));
}

TEST_F(InvFixTest, HeadOfficeKeepsTerritoryRowsAndSumsOnHand) {
    setup.SysHeadOffice = true;
    add_stores({1, 2});
    add_territories({"T1", "T2"});
    // The 99 must be replaced by the sum of the store rows, 2 + 5 = 7.
    add_item("A", 99);
    add_row("A", 1, 2);
    add_row("A", 2, 5);
    add_zone("A", "T1");
    // T9 is no territory, and the GONE row below belongs to no item; both rows must go. T2 has no
    // row for A, so one must be added.
    add_zone("A", "T9");
    add_zone("GONE", "T1");
    auto run = make_run();
    run_all(*run);
    EXPECT_EQ(run->Territories(), (std::vector<std::string>{"T1", "T2"}));
    EXPECT_EQ(rows("PLUZONE.DBF", {"CODE", "COMPCODE"}), (std::vector<std::string>{"A|T1", "A|T2"}));
    // Three rows plus the added one make 4 records in the file, of which two are marked deleted
    // and two are live.
    EXPECT_EQ(table("PLUZONE.DBF")->engine()->record_count(), 4u); // deleted, not packed
    EXPECT_EQ(rows("PLU.DBF", {"OH_QTY"}), (std::vector<std::string>{"7"}));
    const auto log = log_of(*run);
    EXPECT_EQ(log, (std::vector<std::string>{"Territory T9 Code A Removed", "Territory T2 Code A Added",
                                             "Territory T1 Code GONE Removed"}));
    // The flag stays false although territory rows were removed; here it stands for removed store
    // rows, the ones that lead to a pack.
    EXPECT_FALSE(run->RowsDeleted());
}

// A row of an item that is gone is removed in the store-row step; when the rows are no more
// than stores times items the step looks at the last row only.
TEST_F(InvFixTest, StoreRowStep) {
    add_stores({1});
    add_item("A");
    add_item("B");
    add_row("A", 1);
    // Three rows against 1 store times 2 items is more than expected, so the step goes through the
    // rows and finds GONE in the middle.
    add_row("GONE", 1);
    add_row("B", 1);
    {
        auto run = make_run();
        run_all(*run);
        EXPECT_EQ(log_of(*run), (std::vector<std::string>{"Store 1 Code GONE Removed"}));
        EXPECT_EQ(rows("PLUSTORE.DBF", {"CODE"}), (std::vector<std::string>{"A", "B"}));
    }
    shown.clear();
    // Now there are 2 rows for 1 x 2, so the step shows just the last one, B. What follows the
    // step's caption in shown is what the step itself looked at.
    auto run = make_run();
    run_all(*run);
    const auto verify = std::find(shown.begin(), shown.end(), "Verifying Store Inventory Counts");
    ASSERT_NE(verify, shown.end());
    EXPECT_EQ(std::vector<std::string>(verify + 1, shown.end()), (std::vector<std::string>{"B"}));
}

TEST_F(InvFixTest, StoresTableFailures) {
    add_item("A");
    add_row("A", 1);
    {
        // Empty: store "0" is the only store.
        auto run = make_run();
        run_all(*run);
        EXPECT_EQ(run->Stores(), (std::vector<std::string>{"0"}));
        // With store "0" as the single store, the row of store 1 counts as one of a deleted store
        // and is replaced by a row for 0.
        EXPECT_EQ(rows("PLUSTORE.DBF", {"CODE", "STORE_"}), (std::vector<std::string>{"A|0"}));
    }
    ASSERT_TRUE(platform::fs::remove_file(dir.file("STORES.DBF")));
    // Whole-file copies, compared byte for byte below, show that the failed start changed neither
    // table, not even by marking the items.
    const std::string plu = testsupport::read_whole_file(dir.file("PLU.DBF"));
    const std::string rows_before = testsupport::read_whole_file(dir.file("PLUSTORE.DBF"));
    auto run = make_run();
    try {
        run->Start();
        FAIL() << "started without a stores table";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("STORES.DBF"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(run->InProgress());
    // Closing must also work after a start that failed part way.
    run->CloseTables();
    EXPECT_EQ(testsupport::read_whole_file(dir.file("PLU.DBF")), plu);
    EXPECT_EQ(testsupport::read_whole_file(dir.file("PLUSTORE.DBF")), rows_before);
}

TEST_F(InvFixTest, BatchesAndLog) {
    add_stores({1});
    // Codes C100 to C139 have equal length, so their text order is also their numeric order and
    // the log lines can be predicted.
    for (int i = 0; i < 40; ++i)
        add_item("C" + std::to_string(100 + i));
    auto run = make_run();
    run->Start();
    const int pumps = ui.pump_count();
    ASSERT_TRUE(run->Batch());
    EXPECT_EQ(run->ItemsCounted(), 30);
    EXPECT_EQ(ui.pump_count() - pumps, 6); // after records 1, 6, 11, 16, 21, 26
    // The second batch counts the remaining 10 items and still returns true, because the run has
    // steps left after the items.
    ASSERT_TRUE(run->Batch());
    EXPECT_EQ(run->ItemsCounted(), 40);
    // 40 lines were added but the log keeps the newest 25, C115 to C139.
    ASSERT_EQ(run->Log().size(), 25u);
    EXPECT_EQ(run->Log().front(), "Store 1 Code C139 Added");
    EXPECT_EQ(run->Log().back(), "Store 1 Code C115 Added");
    run->CloseTables();

    bo::TInvFixRun drawn(setup, clock, ui);
    drawn.AddLogLine("a much longer line");
    drawn.AddLogLine("short");
    // The newest line comes first. The trailing blanks are part of the compared text.
    EXPECT_EQ(drawn.DrawnLogLines(),
              (std::vector<std::string>{"short             ", "a much longer line          "}));
}

// The window: activating it during a run goes on with the run; a failure in a batch stops
// the timer and the next activation starts over from the mark pass.
TEST_F(InvFixTest, WindowActivations) {
    add_stores({1});
    add_item("A");
    add_item("B");
    add_row("A", 2);
    bo::TFormInvFix form(bo::MaintenanceEnv{&setup, &clock, &ui});
    EXPECT_EQ(form.Caption(), "Force Inventory Syncronization");
    // Another open holds the row of the deleted store: its removal fails.
    auto holder = table("PLUSTORE.DBF");
    // Edit locks the one row there is, and the lock lasts until holder is reset. It must be taken
    // before the form starts its run.
    holder->First();
    holder->Edit();
    form.FormActivate();
    EXPECT_TRUE(form.Run().InProgress());
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 50);
    form.FormActivate(); // no new run
    EXPECT_TRUE(form.Run().InProgress());
    // The test calls the timer's handler itself instead of waiting 50 ms. This one tick reaches
    // the locked row, reports the error and ends the run.
    form.Timer1Timer();
    EXPECT_FALSE(form.Run().InProgress());
    EXPECT_FALSE(form.Timer1->isActive());
    ASSERT_EQ(errors().size(), 1u) << ui.transcript();
    // Both items still carry the mark from the start of the run, since the failure came before it
    // was cleared.
    EXPECT_EQ(rows("PLU.DBF", {"FILLER"}), (std::vector<std::string>{"~", "~"}));
    holder.reset();
    form.FormActivate(); // starts over
    // A count of 0 shows a new run from the beginning, not the old one carried on.
    EXPECT_EQ(form.Run().ItemsCounted(), 0);
    while (form.Run().InProgress())
        form.Timer1Timer();
    // Still the one error from the first run: with the lock gone, the second run adds none.
    EXPECT_EQ(errors().size(), 1u) << ui.transcript();
    EXPECT_EQ(rows("PLUSTORE.DBF", {"CODE", "STORE_"}), (std::vector<std::string>{"A|1", "B|1"}));
    EXPECT_EQ(rows("PLU.DBF", {"FILLER"}), (std::vector<std::string>{"", ""}));
}

} // namespace
} // namespace config_test
