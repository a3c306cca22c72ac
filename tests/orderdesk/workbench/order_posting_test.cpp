// Posting received orders through the order screen over the demo store: stock, history, the
// order file's receipt record, the terminals' change feeds, average cost, kits, unit
// conversion, the code check, posting twice, UnPost, Receive All and a feed that cannot be
// written.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>

#include "../support/demo_store_fixture.h"
#include "child_process.h"
#include "orderdesk/helpers/forms/serial_entry_form.h"
#include "orderdesk/workbench/order_posting.h"
#include "orderdesk/workbench/order_screen_layout.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

using namespace orderdesk;
namespace pd = platform::data;
namespace pui = platform::ui;
namespace fs = std::filesystem;

// One byte parts the fields of the terminals' feeds and of ORDERS.DAT. It is kept as a string so
// that it joins with literals by +; where a single character is needed, the code takes kSep[0].
const std::string kSep(1, '\xBA');
constexpr const char* kOrder = "PO-00002"; // the demo's printed order: 1001 x 24, 1002 x 6

// Drives the real order form over a freshly built store. A test first prepares tables, settings
// and the clock, then calls Make, Open, SetLine and Post in that order, and last reads the outcome
// back through the helpers. Item, SetItem and History open the tables for themselves, so they
// check what reached the files and not what the form holds in memory.
class OrderPostingTest : public orderdesk_test::DemoStoreTest {
protected:
    // Answers the form's dialogs from a queue and records each call. It must stand before scoped,
    // which takes it by reference and is destroyed first.
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    // Posting dates and times come from this clock, so exact values can be expected: LP_DATE as 14
    // March 2026 and TRANSTIME as "09:30:15".
    platform::FixedClock fixed{platform::encode_date(2026, 3, 14) + platform::encode_time(9, 30, 15)};
    std::vector<std::string> logged;

    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
    // The recorded dialogs are printed only after a failure, where an unexpected or missing
    // question is often the cause.
    void TearDown() override {
        if (HasFailure()) std::cerr << scripted.transcript();
    }
    // Settings, the ini file and setup have to be in place before this call, as the tests below do
    // it. The log callback keeps a pointer to the fixture, so the form must not outlive the test;
    // a local unique_ptr in the test body sees to that.
    std::unique_ptr<TForm1> Make() {
        OrderDeskServices services{setup, scripted, fixed};
        services.current_directory = dir.path();
        services.log = [this](const std::string& line) { logged.push_back(line); };
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        return form;
    }
    // The order on the order screen.
    void Open(TForm1& form, const std::string& ponum = kOrder) {
        // All orders are shown first, so that finding the order doesn't depend on the view the
        // form starts with.
        form.ApplyView(OrderView::All);
        // A failed ASSERT leaves only this helper, not the calling test; the test runs on and its
        // later checks fail as well.
        ASSERT_TRUE(form.TablePORDERS->FindKey({pd::FieldValue{ponum}}));
        form.MMOrderDetails1Click();
        ASSERT_EQ(form.PageControl3->currentWidget(), form.Viewing);
    }
    // Sets fields of the order's line of an item (numbers; "O_CASES" and the change marks as flags).
    void SetLine(TForm1& form, const std::string& code,
                 const std::vector<std::pair<const char*, double>>& values) {
        // This is the form's own table, so its event handlers run on Post and its cursor is left
        // on the changed line.
        pd::Table& lines = *form.Workbench()->Table(WorkbenchTable::SavedLines);
        for (lines.First(); !lines.Eof(); lines.Next()) {
            // The table holds lines of more than one order, so the number and the code must both
            // match. The number is always kOrder, even when Open was given another order. Both
            // fields are trimmed before comparing, which takes off any padding.
            if (platform::trim(lines.FieldByName("PONUM").AsString()) != kOrder ||
                platform::trim(lines.FieldByName("CODE").AsString()) != code)
                continue;
            lines.Edit();
            for (const auto& [name, value] : values) {
                pd::Field& f = lines.FieldByName(name);
                // The names are wrapped in std::string because == on two char pointers would
                // compare addresses, not text.
                if (std::string(name) == "O_CASES" || std::string(name) == "COSTCHANGE" ||
                    std::string(name) == "PRICECHANG")
                    f.SetAsBoolean(value != 0);
                else
                    f.SetAsFloat(value);
            }
            lines.Post();
            return;
        }
        // Reached only when no line matched; the failure is recorded here and the caller goes on.
        FAIL() << "no line of " << code;
    }
    // Reads the first matching line of kOrder through the form's table and leaves the cursor on
    // it.
    double LineValue(TForm1& form, const std::string& code, const char* field) {
        pd::Table& lines = *form.Workbench()->Table(WorkbenchTable::SavedLines);
        for (lines.First(); !lines.Eof(); lines.Next())
            if (platform::trim(lines.FieldByName("PONUM").AsString()) == kOrder &&
                platform::trim(lines.FieldByName("CODE").AsString()) == code)
                return lines.FieldByName(field).AsFloat();
        // A value that no test expects, so a missing line shows up as a failed comparison and not
        // as a plausible zero.
        return -999;
    }
    // Items through their own open of PLU.DBF, as another program sees them.
    void SetItem(const std::string& code, const std::vector<std::pair<const char*, double>>& values) {
        // The table object is local to the call, so nothing stays open here while the form works
        // on the same file.
        pd::Table plu;
        plu.SetDatabaseName(data);
        plu.SetTableName("PLU.DBF");
        plu.Open();
        // FindKey searches by the current index, so CODE has to be chosen first.
        plu.SetIndexName("CODE");
        ASSERT_TRUE(plu.FindKey({pd::FieldValue{code}}));
        plu.Edit();
        for (const auto& [name, value] : values)
            plu.FieldByName(name).SetAsFloat(value);
        plu.Post();
    }
    // Gives -999 when the item is missing, and then leaves *null as it was. Callers pass null
    // where an empty field has to be told from a stored number, as for AVG_COST and STEP_PRI02.
    double Item(const std::string& code, const char* field, bool* null = nullptr) {
        pd::Table plu;
        plu.SetDatabaseName(data);
        plu.SetTableName("PLU.DBF");
        plu.Open();
        plu.SetIndexName("CODE");
        if (!plu.FindKey({pd::FieldValue{code}})) return -999;
        if (null) *null = plu.FieldByName(field).IsNull();
        return plu.FieldByName(field).AsFloat();
    }
    // before_null is kept beside before so that a movement without a stock figure can be told from
    // one that started at zero; the head office test relies on it.
    struct HistoryRow {
        std::string code;
        double qty, before, after;
        bool before_null;
        std::string reference, time;
    };
    std::vector<HistoryRow> History() {
        std::vector<HistoryRow> rows;
        pd::Table hist;
        hist.SetDatabaseName(data);
        hist.SetTableName("TRANHIST.DBF");
        // A history file that doesn't exist counts as no rows, so a test may expect an empty
        // history even if nothing has ever been booked.
        if (!platform::fs::file_exists(hist.FullPath())) return rows;
        hist.Open();
        for (hist.First(); !hist.Eof(); hist.Next())
            rows.push_back({platform::trim(hist.FieldByName("CODE").AsString()),
                            hist.FieldByName("QTY").AsFloat(), hist.FieldByName("OH_BEFORE").AsFloat(),
                            hist.FieldByName("OH_AFTER").AsFloat(), hist.FieldByName("OH_BEFORE").IsNull(),
                            platform::trim(hist.FieldByName("REFERENCE").AsString()),
                            platform::trim(hist.FieldByName("TRANSTIME").AsString())});
        return rows;
    }
    // Every terminal's UPDATES.PLU, by terminal folder.
    std::map<std::string, std::string> Feeds() {
        // A terminal without a feed file still gets an entry, with empty text. A loop over the map
        // thus fails for that terminal by name and doesn't pass it over.
        std::map<std::string, std::string> feeds;
        for (const std::string& t : Terminals()) {
            const std::string path = t + "/UPDATES/UPDATES.PLU";
            feeds[t] = platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
        }
        return feeds;
    }
    std::vector<std::string> Terminals() {
        std::vector<std::string> dirs;
        // Only folders whose names begin with "term" count; rfind with position 0 is a starts-with
        // test.
        for (const auto& e : fs::directory_iterator(dir.file("store")))
            if (e.is_directory() && e.path().filename().string().rfind("term", 0) == 0)
                dirs.push_back(e.path().string());
        // A directory iterator gives its entries in no fixed order; sorting makes terminals[0] and
        // terminals[1] the same folders on every run.
        std::sort(dirs.begin(), dirs.end());
        return dirs;
    }
    // Tests keep this text from before a posting and later cut off that many bytes, which leaves
    // just the records the posting appended.
    std::string OrdersDat() {
        const std::string path = data + "/ORDERS.DAT";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // Keeps the order of the calls, so whole lists can be compared, not only counts.
    std::vector<std::string> Texts(pui::CallKind kind) {
        std::vector<std::string> texts;
        for (const auto& call : scripted.calls())
            if (call.kind == kind) texts.push_back(call.text);
        return texts;
    }
    // Reads the row the form's order table stands on, so that cursor must be on the order. In
    // these tests 0 is what UnPost leaves, 1 is a printed or received order and 2 a closed one.
    int Status(TForm1& form) { return form.TablePORDERS->FieldByName("STATUS").AsInteger(); }
    // Posts, keeping the order open ("Close P/O" answered No).
    void Post(TForm1& form) {
        // The answer is queued before the click because the question comes up while the click is
        // still running. Postings that stop with an error don't reach the question, so those tests
        // call DMPostOrder1Click themselves.
        scripted.expect(pui::ModalResult::No);
        form.DMPostOrder1Click("Post Order");
    }
};

// Follows one line through each place a posting writes to. Two cases of 4 units at 10.00 a case
// are 8 units at 2.50, so stock goes from 5 to 13.
TEST_F(OrderPostingTest, ACaseLinePostsUnitsAtTheUnitCostIntoStockHistoryOrderFileAndEveryFeed) {
    ASSERT_GE(Terminals().size(), 1u);
    SetItem("1001", {{"OH_QTY", 5}});
    auto form = Make();
    Open(*form);
    // UNP_RCPT and O_COST count cases here because O_CASES is set. COSTCHANGE is what lets the
    // line's cost replace the item's.
    SetLine(*form, "1001",
            {{"O_CASES", 1}, {"O_UNITS", 4}, {"O_COST", 10.00}, {"UNP_RCPT", 2}, {"COSTCHANGE", 1}});
    const std::string orders_before = OrdersDat();
    Post(*form);
    EXPECT_TRUE(Texts(pui::CallKind::Error).empty());
    EXPECT_DOUBLE_EQ(Item("1001", "OH_QTY"), 13);
    EXPECT_DOUBLE_EQ(Item("1001", "COST"), 2.50);
    EXPECT_DOUBLE_EQ(Item("1001", "LP_DATE"), platform::encode_date(2026, 3, 14));
    const auto rows = History();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, "1001");
    // History is in units, not cases: 2 x 4 = 8, which is also the difference between 5 before and
    // 13 after.
    EXPECT_DOUBLE_EQ(rows[0].qty, 8);
    EXPECT_DOUBLE_EQ(rows[0].before, 5);
    EXPECT_DOUBLE_EQ(rows[0].after, 13);
    EXPECT_EQ(rows[0].reference, kOrder);
    EXPECT_EQ(rows[0].time, "09:30:15");
    // The kind-3 record: store, code, description, quantity, order date, on hand before, ...
    const std::string written = OrdersDat().substr(orders_before.size());
    // The record carries the order's own date and not the posting date, so it is read from the
    // order and not from the clock.
    const std::string date =
        platform::format_date_time("yyyymmdd", form->TablePORDERS->FieldByName("DATE").AsDateTime());
    // Written with commas to be readable and then turned into the file's separator; this works
    // because no field contains a comma itself. The 8 is the quantity in units, the 5 after the
    // date the stock before the posting.
    std::string golden = "5,31,3,0,1,1001,WHITE BREAD,8," + date + ",5,PO-00002,8,1.1,3,1,4,10,,0,,,,\r\n";
    for (char& c : golden)
        if (c == ',') c = kSep[0];
    // Searched for and not compared whole, because a posting appends other records too, such as
    // the totals.
    EXPECT_NE(written.find(golden), std::string::npos) << written;
    // The feed line carries the new stock after its L, not the quantity received: 13, not 8.
    for (const auto& [terminal, feed] : Feeds())
        EXPECT_NE(feed.find("183" + kSep + "1" + kSep + "1001" + kSep + "L13\r\n"), std::string::npos)
            << terminal;
    // The line itself goes on counting in cases, so RECEIVED is 2 although 8 units went into
    // stock. What was to post is set back to 0, which is what keeps a second posting from booking
    // it again.
    EXPECT_DOUBLE_EQ(LineValue(*form, "1001", "RECEIVED"), 2);
    EXPECT_DOUBLE_EQ(LineValue(*form, "1001", "UNP_RCPT"), 0);
    EXPECT_EQ(Status(*form), 1);
    EXPECT_TRUE(form->TablePORDERS->FieldByName("POSTED_").AsBoolean());
    // The cost taken over goes to the head office's receipts file, amounts in cents.
    const std::string receipts = testsupport::read_whole_file(data + "/receipts.dat");
    // The item's record has to open the file, hence the match at position 0.
    EXPECT_EQ(receipts.rfind("183" + kSep + "1" + kSep + "1001" + kSep + "3WHITE BREAD" + kSep, 0), 0u)
        << receipts;
    // The unit cost of 2.50 appears as 250 cents behind a leading 6.
    EXPECT_NE(receipts.find(kSep + "6250" + kSep + "a3" + kSep), std::string::npos) << receipts;
    EXPECT_EQ(receipts.substr(receipts.size() - 2), "\r\n");
}

// The quantity still to post, not the order's status, decides what gets booked. Stock goes 3, 3, 3
// and then 4 over a posting, a repeat, an UnPost and a posting of one more.
TEST_F(OrderPostingTest, PostingAgainBooksNothingAndUnPostLeavesStockSoOnlyNewQuantitiesAreBooked) {
    auto form = Make();
    Open(*form);
    SetLine(*form, "1002", {{"UNP_RCPT", 3}});
    Post(*form);
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 3);
    // The first posting moved the 3 into RECEIVED and emptied UNP_RCPT, so this one finds nothing
    // to book and adds no history row.
    Post(*form);
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 3);
    EXPECT_EQ(History().size(), 1u);
    // UnPost takes back the status and the POSTED_ mark only; stock and the line's RECEIVED stay,
    // as the goods are still there.
    form->DMUnPost1Click();
    EXPECT_EQ(Status(*form), 0);
    EXPECT_FALSE(form->TablePORDERS->FieldByName("POSTED_").AsBoolean());
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 3);
    EXPECT_DOUBLE_EQ(LineValue(*form, "1002", "RECEIVED"), 3);
    SetLine(*form, "1002", {{"UNP_RCPT", 1}});
    Post(*form);
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 4);
    // RECEIVED adds up over postings: the 3 from before and 1 now.
    EXPECT_DOUBLE_EQ(LineValue(*form, "1002", "RECEIVED"), 4);
    // An order posted while open becomes received, not yet posted.
    EXPECT_EQ(Status(*form), 1);
    EXPECT_FALSE(form->TablePORDERS->FieldByName("POSTED_").AsBoolean());
    // UnPost also takes an order back to 0 when it is only received and its POSTED_ mark isn't
    // set.
    form->DMUnPost1Click();
    EXPECT_EQ(Status(*form), 0);
}

// One row of the average cost table. With avg_null set, the average is expected to end up empty or
// zero, and avg_after isn't looked at.
struct AverageCostCase {
    const char* name;
    double on_hand, avg, unp, freight;
    bool include_freight;
    bool avg_null;
    double avg_after;
};
// GoogleTest finds this by its name and argument type and prints the case's name in messages in
// place of the struct's raw bytes.
void PrintTo(const AverageCostCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes over the store, clock and helpers of the posting tests and adds the case as a parameter.
class AverageCostTest : public OrderPostingTest, public ::testing::WithParamInterface<AverageCostCase> {};

TEST_P(AverageCostTest, TheAverageCostAfterPosting) {
    const AverageCostCase& c = GetParam();
    {
        // The block ends the store tag's life before Make, so the form starts with the setting
        // already written.
        shared::TStoreTag store(data, "STORETAG.DAT");
        store.writeavgcost_include_freight(c.include_freight);
        ASSERT_TRUE(store.Post());
    }
    // COST is set apart from the line's UNIT_COST of 1.10, so an average worked out from the wrong
    // one of the two gives another result.
    SetItem("1001", {{"OH_QTY", c.on_hand}, {"AVG_COST", c.avg}, {"COST", 1.00}});
    auto form = Make();
    Open(*form);
    SetLine(*form, "1001", {{"UNP_RCPT", c.unp}, {"FREIGHT", c.freight}, {"UNIT_COST", 1.10}});
    Post(*form);
    bool null = false;
    const double avg = Item("1001", "AVG_COST", &null);
    // An empty field and a stored zero both count as no average.
    EXPECT_EQ(null || avg == 0, c.avg_null) << avg;
    if (!c.avg_null) {
        // The average is the result of a division, so a tiny rounding difference is allowed.
        EXPECT_NEAR(avg, c.avg_after, 1e-9);
    }
}

// First case: -8 + 8 leaves nothing on hand to spread a cost over. Second: (10 x 1.00 + 10 x 1.10)
// / 20 = 1.05. Third: nothing is received, but stock of 10 with a zero average takes the line's
// cost plus freight, 1.10 + 0.20 = 1.30.
const AverageCostCase kAverageCostCases[] = {
    {"MinusEightPlusEightEmptiesIt", -8, 1.00, 8, 0, false, true, 0},
    {"WeightedByQuantity", 10, 1.00, 10, 0, false, false, 1.05},
    {"ZeroAverageWithStockAndFreightBecomesCostPlusFreight", 10, 0, 0, 0.20, true, false, 1.30},
};
// The case names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Posting, AverageCostTest, ::testing::ValuesIn(kAverageCostCases),
                         [](const ::testing::TestParamInfo<AverageCostCase>& info) {
                             return info.param.name;
                         });

// A price change travels with the posting even if the quantity is 0; stock, history and the order
// file's receipt record are left out.
TEST_F(OrderPostingTest, ALineWithNothingReceivedSendsItsPriceChangeButNoStock) {
    SetItem("1001", {{"OH_QTY", 4}, {"LP_DATE", 0}});
    auto form = Make();
    Open(*form);
    SetLine(*form, "1001", {{"UNP_RCPT", 0}, {"PRICECHANG", 1}, {"PRICE", 3.49}});
    const std::string orders_before = OrdersDat();
    // The "Close P/O" question comes up even though nothing was received, so an answer has to be
    // waiting.
    scripted.expect(pui::ModalResult::No);
    form->DMPostOrder1Click();
    EXPECT_TRUE(History().empty());
    EXPECT_DOUBLE_EQ(Item("1001", "PRICE"), 3.49);
    EXPECT_DOUBLE_EQ(Item("1001", "OH_QTY"), 4);
    // The search starts at the old length, so receipt records already in the file don't count.
    EXPECT_EQ(OrdersDat().find(kSep + "31" + kSep + "3" + kSep, orders_before.size()), std::string::npos);
    // The price goes out in cents behind a leading 5: 3.49 becomes 5349.
    for (const auto& [terminal, feed] : Feeds())
        EXPECT_NE(feed.find("183" + kSep + "1" + kSep + "1001" + kSep + "5349\r\n"), std::string::npos)
            << terminal;
}

// Five kits of 2 x 1003 and 3 x 1004 bring in 10 and 15 of the components, while the kit's own
// stock stays at 1. The history has rows for the two components and none for the kit.
TEST_F(OrderPostingTest, AKitMovesItsComponentsNotItself) {
    {
        // The kit setting and the component rows are both written before the form is made.
        shared::TStoreTag store(data, "STORETAG.DAT");
        store.writesupport_kit_handling(true);
        ASSERT_TRUE(store.Post());
        pd::Table kits;
        kits.SetDatabaseName(data);
        kits.SetTableName("KITDETS.DBF");
        kits.Open();
        for (const auto& [code, qty] : {std::pair{"1003", 2.0}, std::pair{"1004", 3.0}}) {
            kits.Append();
            kits.FieldByName("KITCODE").SetAsString("1001");
            kits.FieldByName("CODE").SetAsString(code);
            kits.FieldByName("QTY").SetAsFloat(qty);
            kits.Post();
        }
    }
    // Kit handling needs the item's KIT_ mark as well as the store setting; the stock of 1 is
    // there to show that it isn't touched.
    SetItem("1001", {{"OH_QTY", 1}, {"KIT_", 2}});
    auto form = Make();
    Open(*form);
    SetLine(*form, "1001", {{"UNP_RCPT", 5}});
    Post(*form);
    EXPECT_DOUBLE_EQ(Item("1001", "OH_QTY"), 1);
    EXPECT_DOUBLE_EQ(Item("1003", "OH_QTY"), 10);
    EXPECT_DOUBLE_EQ(Item("1004", "OH_QTY"), 15);
    const auto rows = History();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code, "1003");
    EXPECT_EQ(rows[1].code, "1004");
}

// The 11 pounds are booked as 5 kilos in stock and in history. The average still comes from the
// 11: 11 x 2.20 / 11 = 2.20, where dividing the same amount by 5 kilos would give 4.84.
TEST_F(OrderPostingTest, PoundsReceivedAddKilosOnHandWhileTheAverageUsesTheReceivedQuantity) {
    SetItem("1001", {{"OH_QTY", 0}, {"UOM_CONV", 1}, {"AVG_COST", 0}, {"COST", 0}});
    auto form = Make();
    Open(*form);
    SetLine(*form, "1001", {{"UNP_RCPT", 11}, {"UNIT_COST", 2.20}});
    Post(*form);
    EXPECT_DOUBLE_EQ(Item("1001", "OH_QTY"), 5);
    EXPECT_DOUBLE_EQ(Item("1001", "AVG_COST"), 2.20);
    ASSERT_EQ(History().size(), 1u);
    EXPECT_DOUBLE_EQ(History()[0].qty, 5);
}

TEST_F(OrderPostingTest, WithTheCodeCheckOnAnUnknownCodePostsNothing) {
    // Replaces the ini file before Make, so that the form starts with the code check on.
    testsupport::write_text_file(data + "/Rarevova.ini", "[PORDERS]\r\nAUTOPLUCREATE=1\r\n");
    auto form = Make();
    Open(*form);
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    // Added straight to the saved lines, so that a code which isn't in PLU.DBF gets into the
    // order.
    lines.Append();
    lines.FieldByName("PONUM").SetAsString(kOrder);
    lines.FieldByName("CODE").SetAsString("ZZ9");
    lines.FieldByName("ORDERED").SetAsFloat(1);
    lines.FieldByName("UNP_RCPT").SetAsFloat(1);
    lines.Post();
    // A good line beside the bad one: that it stays unbooked below shows that the codes are
    // checked before anything is posted.
    SetLine(*form, "1001", {{"UNP_RCPT", 4}});
    // No answer is queued, because the posting ends before it would ask to close the order.
    form->DMPostOrder1Click();
    // One message names the code and a second one ends the posting.
    EXPECT_EQ(Texts(pui::CallKind::Error), (std::vector<std::string>{"code invalid: ZZ9", "code invalid"}));
    EXPECT_DOUBLE_EQ(Item("1001", "OH_QTY"), 0);
    EXPECT_TRUE(History().empty());
    EXPECT_DOUBLE_EQ(LineValue(*form, "1001", "UNP_RCPT"), 4);
    // Leaving early has to clear the busy state too, or the window would remain locked in the
    // middle of a posting.
    EXPECT_FALSE(form->Workbench()->Busy());
}

// Feeds are written terminal by terminal, and one failure doesn't undo the booking or hold up the
// others. It leads to a warning and a log line, not to an error.
TEST_F(OrderPostingTest, AFeedThatCannotBeWrittenIsNamedWhileTheOthersGetTheLine) {
    const auto terminals = Terminals();
    // The test needs one terminal to break and another to compare with.
    ASSERT_GE(terminals.size(), 2u);
    // The first terminal's UPDATES is a plain file: no feed can be written there.
    fs::remove_all(terminals[0] + "/UPDATES");
    testsupport::write_text_file(terminals[0] + "/UPDATES", "not a folder");
    auto form = Make();
    Open(*form);
    SetLine(*form, "1002", {{"UNP_RCPT", 2}});
    Post(*form);
    // Stock and status come out as in an undisturbed posting.
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 2);
    EXPECT_EQ(Status(*form), 1);
    const auto warnings = Texts(pui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // The warning has to name the terminal's folder, so that someone can tell which register
    // missed the change.
    EXPECT_NE(warnings[0].find(fs::path(terminals[0]).filename().string()), std::string::npos) << warnings[0];
    EXPECT_FALSE(logged.empty());
    const std::string other = testsupport::read_whole_file(terminals[1] + "/UPDATES/UPDATES.PLU");
    EXPECT_NE(other.find("183" + kSep + "1" + kSep + "1002" + kSep + "L2\r\n"), std::string::npos);
}

TEST_F(OrderPostingTest, PendingSerialNumbersMoveIntoTheMasterWithOneReceiveTime) {
    {
        shared::TStoreTag store(data, "STORETAG.DAT");
        store.writesupport_serialized_inventory(true);
        ASSERT_TRUE(store.Post());
    }
    auto form = Make();
    Open(*form);
    for (const char* esn : {"SN-1", "SN-2", "SN-3"})
        ASSERT_TRUE(form->Workbench()->SerialNumbers().InsertSerial(kOrder, "1001", esn));
    // A number waiting under another order, for the same item, to show that the move goes by order
    // and not by item alone.
    ASSERT_TRUE(form->Workbench()->SerialNumbers().InsertSerial("PO-00001", "1001", "SN-9"));
    SetLine(*form, "1001", {{"UNP_RCPT", 3}});
    // Time passes between entering the numbers and posting them. The check on DATE_RCVD below
    // compares the day only, and one minute from 09:30 stays within it.
    fixed.advance_ms(60000);
    Post(*form);
    pd::Table master;
    master.SetDatabaseName(data);
    master.SetTableName("SNMASTER.DBF");
    master.Open();
    std::vector<std::string> serials;
    // Each row of the master is checked, so a stray number from another order would show up in the
    // list as well.
    for (master.First(); !master.Eof(); master.Next()) {
        serials.push_back(platform::trim(master.FieldByName("ESN").AsString()));
        EXPECT_EQ(platform::trim(master.FieldByName("CODE").AsString()), "1001");
        EXPECT_EQ(master.FieldByName("TYPE").AsInteger(), 1);
        EXPECT_EQ(master.FieldByName("STATUS").AsInteger(), 0);
        EXPECT_EQ(master.FieldByName("STORE_RCVD").AsInteger(), form->Workbench()->StoreNumber());
        EXPECT_TRUE(master.FieldByName("UPDATE").AsBoolean());
        EXPECT_DOUBLE_EQ(platform::date_of(master.FieldByName("DATE_RCVD").AsDateTime()),
                         platform::date_of(fixed.now()));
    }
    EXPECT_EQ(serials, (std::vector<std::string>{"SN-1", "SN-2", "SN-3"}));
    // The numbers are moved, not copied: after the posting the pending entry is gone.
    EXPECT_FALSE(form->Workbench()->SerialNumbers().SerialExists(kOrder, "1001", "SN-1"));
    // Another order's pending serial number stays.
    EXPECT_TRUE(form->Workbench()->SerialNumbers().SerialExists("PO-00001", "1001", "SN-9"));
}

TEST_F(OrderPostingTest, AtAHeadOfficeAStoreWithoutAStockRowGetsHistoryOnlyAndTheItemTheSumOfItsRows) {
    {
        pd::Table rows;
        rows.SetDatabaseName(data);
        rows.SetTableName("PLUSTORE.DBF");
        rows.Open();
        // The loop has no step of its own, because deleting a row already brings the cursor to the
        // next one; a further Next would skip a row.
        for (rows.First(); !rows.Eof();) {
            if (platform::trim(rows.FieldByName("CODE").AsString()) != "1001") {
                rows.Next();
                continue;
            }
            // Takes away the stock row of store 1, the store the posting books for.
            if (rows.FieldByName("STORE_").AsInteger() == 1) {
                rows.Delete();
                continue;
            }
            rows.Edit();
            rows.FieldByName("OH_QTY").SetAsFloat(7);
            rows.Post();
            rows.Next();
        }
    }
    // Set before Make, so that the form works as a head office from the start.
    setup.SysHeadOffice = true;
    const auto feeds_before = Feeds();
    auto form = Make();
    Open(*form);
    SetLine(*form, "1001", {{"UNP_RCPT", 3}});
    Post(*form);
    const auto rows = History();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].qty, 3);
    // Without a stock row there is no figure to start from, so the field is left empty and not
    // filled with 0.
    EXPECT_TRUE(rows[0].before_null);
    // The item's stock is the sum of its remaining rows, here 7; the 3 received has no row to go
    // to and isn't added.
    EXPECT_DOUBLE_EQ(Item("1001", "OH_QTY"), 7);
    // At a head office the posting leaves the terminals' feeds as they were.
    EXPECT_EQ(Feeds(), feeds_before);
}

// A received quantity typed on a working line asks for serial numbers only when the store keeps
// them, the order is printed and the item is serial-numbered; 2.6 received asks for 3.
TEST_F(OrderPostingTest, TypingAReceivedQuantityAsksForSerialNumbersOnlyWhenNeeded) {
    // The cases change one condition at a time: the setting off with a printed order, the setting
    // on with an open one, then both as needed.
    const struct {
        const char* name;
        bool setting;
        const char* order;
        int dialogs;
    } cases[] = {
        {"setting off", false, "PO-00002", 0},
        {"open order", true, "PO-00001", 0},
        {"printed order", true, "PO-00002", 1},
    };
    SetItem("1001", {{"SERIAL_", 1}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the calls of the case before, so the dialog count below belongs to this case
        // alone.
        scripted.clear();
        {
            shared::TStoreTag store(data, "STORETAG.DAT");
            store.writesupport_serialized_inventory(c.setting);
            ASSERT_TRUE(store.Post());
        }
        auto form = Make();
        Open(*form, c.order);
        // Stays at -1 if no dialog comes up or if it is a different one, so the check for 3 can't
        // pass by accident.
        double asked = -1;
        if (c.dialogs)
            scripted.expect_dialog([&](QDialog& d) {
                // Any other dialog gives a null pointer here and is cancelled without touching
                // asked.
                auto* entry = dynamic_cast<TFrm_StrcptESN*>(&d);
                if (entry) asked = entry->TextDataItem->FieldByName("ctrlQTY").AsFloat();
                return pui::ModalResult::Cancel;
            });
        // The question hangs on the working lines, the ones edited on screen; the other tests
        // write to the saved lines instead.
        pd::Table& working = *form->Workbench()->Table(WorkbenchTable::Working);
        ASSERT_TRUE(working.Locate("CODE", {pd::FieldValue{std::string("1001")}}));
        working.Edit();
        working.FieldByName("UNP_RCPT").SetAsFloat(2.6);
        working.Post();
        EXPECT_EQ(static_cast<int>(Texts(pui::CallKind::Dialog).size()), c.dialogs);
        if (c.dialogs) {
            EXPECT_DOUBLE_EQ(asked, 3);
            EXPECT_EQ(form->LastSerialCount(), 3);
        }
    }
}

// Another writer holds a terminal's feed lock when the posting writes: the posting waits with
// the window's events running, and once the lock is free its line follows the pending line the
// other writer left, in the feed itself.
TEST_F(OrderPostingTest, AFeedLockHeldByAnotherProgramIsWaitedForAndItsPendingLinesGoFirst) {
    const auto terminals = Terminals();
    ASSERT_GE(terminals.size(), 1u);
    testsupport::ChildProcess holder;
    // A second process is used so that the lock is held by a real other program. Its pending line
    // is given with commas and turns up in the feed with the file's separator.
    holder.start(testsupport::helper_path("FEED_LOCK_HOLDER"), {terminals[0], "183,1,1005,L99"});
    // Waits until the lock is really held; without this the posting could get there first and
    // nothing would be tested.
    ASSERT_EQ(holder.read_line(), "held");
    bool released = false;
    // Runs whenever the posting sleeps while waiting for the lock. The first time it tells the
    // holder to let go, and later calls do nothing.
    fixed.set_on_sleep([&](int) {
        if (released) return;
        released = true;
        holder.write_line("go");
        // Reading the reply makes sure the lock is free before the posting tries again.
        EXPECT_EQ(holder.read_line(), "released");
    });
    auto form = Make();
    Open(*form);
    SetLine(*form, "1002", {{"UNP_RCPT", 2}});
    Post(*form);
    EXPECT_EQ(holder.wait(), 0);
    // Shows that the posting did have to wait; if it ignored the lock it would not sleep and
    // released would still be false.
    EXPECT_TRUE(released);
    EXPECT_TRUE(Texts(pui::CallKind::Warning).empty());
    const std::string feed = testsupport::read_whole_file(terminals[0] + "/UPDATES/UPDATES.PLU");
    const std::size_t pending = feed.find("183" + kSep + "1" + kSep + "1005" + kSep + "L99\r\n");
    const std::size_t posted = feed.find("183" + kSep + "1" + kSep + "1002" + kSep + "L2\r\n");
    ASSERT_NE(pending, std::string::npos) << feed;
    ASSERT_NE(posted, std::string::npos) << feed;
    // The order matters because each L line carries a whole stock figure: for the same item the
    // later line must be the newer one.
    EXPECT_LT(pending, posted);
    // The pending file is gone once its lines are in the feed, so they can't be added a second
    // time.
    EXPECT_FALSE(platform::fs::file_exists(terminals[0] + "/UPDATES/PENDING.PLU"));
}

// A register sells the item while the posting is about to book it: the posting waits for the
// register's lock and books on what the register left, so neither change is lost.
TEST_F(OrderPostingTest, ARegisterSaleDuringThePostingIsNotLost) {
    SetItem("1002", {{"OH_QTY", 10}});
    testsupport::ChildProcess till;
    // The helper gets the data folder, the item and the quantity to sell.
    till.start(testsupport::helper_path("REGISTER_STOCK_SALE"), {data, "1002", "1"});
    ASSERT_EQ(till.read_line(), "locked");
    bool sold = false;
    // As with the feed lock, the first sleep lets the sale go through, and the reply confirms it
    // before the posting carries on.
    fixed.set_on_sleep([&](int) {
        if (sold) return;
        sold = true;
        till.write_line("go");
        EXPECT_EQ(till.read_line(), "sold");
    });
    auto form = Make();
    Open(*form);
    SetLine(*form, "1002", {{"UNP_RCPT", 5}});
    Post(*form);
    EXPECT_EQ(till.wait(), 0);
    EXPECT_TRUE(sold);
    // 10 - 1 + 5 = 14. Had the posting counted from the 10 it could see before the wait, the
    // result would be 15 and the sale lost.
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 14);
    const auto rows = History();
    ASSERT_EQ(rows.size(), 1u);
    // History starts from the register's 9, so before and after agree with the stock file.
    EXPECT_DOUBLE_EQ(rows[0].before, 9);
    EXPECT_DOUBLE_EQ(rows[0].after, 14);
}

// A line whose own save fails ends the posting: the lines before it keep what they received,
// the failed one keeps its quantity to post, and the order's status stays.
TEST_F(OrderPostingTest, ALineThatCannotBeSavedEndsThePostingWithTheError) {
    auto form = Make();
    Open(*form);
    SetLine(*form, "1001", {{"UNP_RCPT", 2}});
    SetLine(*form, "1002", {{"UNP_RCPT", 3}});
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    // The form's own handler is kept, to be called for the saves that should succeed and to be put
    // back afterwards.
    auto before_post = lines.BeforePost;
    lines.BeforePost = [before_post](pd::DataSet& line) {
        // RECEIVED above 0 picks out the save made by the posting.
        if (platform::trim(line.FieldByName("CODE").AsString()) == "1002" &&
            line.FieldByName("RECEIVED").AsFloat() > 0)
            throw std::runtime_error("the disk is full");
        if (before_post) before_post(line);
    };
    form->DMPostOrder1Click();
    // Put back while the table still exists, so that the made-up failure doesn't outlast the
    // posting.
    lines.BeforePost = before_post;
    EXPECT_EQ(Texts(pui::CallKind::Error),
              (std::vector<std::string>{"Error Posting Order: the disk is full"}));
    EXPECT_DOUBLE_EQ(LineValue(*form, "1001", "RECEIVED"), 2);
    EXPECT_DOUBLE_EQ(LineValue(*form, "1002", "RECEIVED"), 0);
    EXPECT_DOUBLE_EQ(LineValue(*form, "1002", "UNP_RCPT"), 3);
    // 1 is the status the printed order had before, not one given by the posting.
    EXPECT_EQ(Status(*form), 1);
    EXPECT_FALSE(form->TablePORDERS->FieldByName("POSTED_").AsBoolean());
    EXPECT_FALSE(form->Workbench()->Busy());
}

// The codes of the received-line records (kind 3) in an order file's text, in file order.
std::vector<std::string> ReceiptCodes(const std::string& content) {
    std::vector<std::string> codes;
    const std::string kind3 = "5" + kSep + "31" + kSep + "3" + kSep;
    for (std::size_t start = 0; start < content.size();) {
        std::size_t end = content.find("\r\n", start);
        // A last record without a line end is taken up to the end of the text; start then goes
        // past the size and the loop ends.
        if (end == std::string::npos) end = content.size();
        const std::string record = content.substr(start, end - start);
        if (record.rfind(kind3, 0) == 0) {
            // 5, 31, 3, 0, store, code, ...
            std::size_t at = 0;
            // Each turn steps past one separator. In 5,31,3,0,1,1001 five turns bring at to 2, 5,
            // 7, 9 and 11, where the code begins.
            for (int i = 0; i < 5; ++i)
                at = record.find(kSep, at) + 1;
            codes.push_back(record.substr(at, record.find(kSep, at) - at));
        }
        start = end + 2;
    }
    return codes;
}

TEST_F(OrderPostingTest, EveryPostedLineLeavesItsReceiptRecordInTheOrderFile) {
    auto form = Make();
    Open(*form);
    SetLine(*form, "1001", {{"UNP_RCPT", 2}});
    SetLine(*form, "1002", {{"UNP_RCPT", 3}});
    const std::string before = OrdersDat();
    Post(*form);
    EXPECT_TRUE(Texts(pui::CallKind::Error).empty());
    EXPECT_DOUBLE_EQ(Item("1001", "OH_QTY"), 2);
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 3);
    const std::string written = OrdersDat().substr(before.size());
    // The records follow the order of the lines, one for each line posted.
    EXPECT_EQ(ReceiptCodes(written), (std::vector<std::string>{"1001", "1002"})) << written;
    // The header's totals record closes the posting.
    EXPECT_NE(written.find("5" + kSep + "31" + kSep + "4" + kSep + kOrder + kSep), std::string::npos);
}

// The kinds of an order file's records in file order, a totals record (kind 4) as "4:" and
// its status.
std::vector<std::string> RecordKinds(const std::string& content) {
    std::vector<std::string> kinds;
    for (const std::string& record : platform::split_text_lines(content)) {
        const std::vector<std::string> fields = platform::split(record, kSep[0]);
        // Records of another type, and those too short to have a status field, are passed over.
        if (fields.size() < 5 || fields[0] != "5" || fields[1] != "31") continue;
        // The status is the fifth field: a record 5,31,4,PO-00002,1 gives "4:1", while a received
        // line gives just "3".
        kinds.push_back(fields[2] == "4" ? "4:" + fields[4] : fields[2]);
    }
    return kinds;
}

// The posting sends the order's totals and status (kind 4) after its received lines, before
// the "Close P/O" question; the close answered Yes then sends the closed status.
TEST_F(OrderPostingTest, ThePostingSendsTheOrdersTotalsAfterItsLinesAndTheCloseSendsTheClosedStatus) {
    auto form = Make();
    Open(*form);
    // Both lines arrive in full, 24 and 6, so closing the order raises no question about a back
    // order.
    SetLine(*form, "1001", {{"UNP_RCPT", 24}});
    SetLine(*form, "1002", {{"UNP_RCPT", 6}});
    const std::string before = OrdersDat();
    std::string at_question;
    // Reads the order file at the moment of the question, which separates what the posting wrote
    // from what the close adds afterwards.
    scripted.expect_dialog([&](QDialog&) {
        at_question = OrdersDat().substr(before.size());
        return pui::ModalResult::Yes;
    });
    form->DMPostOrder1Click("Post Order");
    EXPECT_TRUE(Texts(pui::CallKind::Error).empty());
    const std::vector<std::string> asked = RecordKinds(at_question);
    // The next check takes the first three entries, so it must not run on a shorter list.
    ASSERT_GE(asked.size(), 3u) << at_question;
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 3),
              (std::vector<std::string>{"3", "3", "4:1"}))
        << at_question;
    const std::string written = OrdersDat().substr(before.size());
    const std::vector<std::string> kinds = RecordKinds(written);
    ASSERT_GE(kinds.size(), 4u) << written;
    // The close writes after the posting, so the last record has to carry the closed status.
    EXPECT_EQ(kinds.back(), "4:2") << written;
    EXPECT_EQ(Status(*form), 2);
}

TEST_F(OrderPostingTest, AReceiptRecordThatCannotBeWrittenStopsThePostingAfterItsLine) {
    auto form = Make();
    Open(*form);
    SetLine(*form, "1001", {{"UNP_RCPT", 2}});
    SetLine(*form, "1002", {{"UNP_RCPT", 3}});
    // The order file's disk is full: it opens, but nothing can be written to it.
    const std::string orders = data + "/ORDERS.DAT";
    const std::string kept = OrdersDat();
    ASSERT_TRUE(platform::fs::remove_file(orders));
    // Writes to /dev/full fail with "No space left on device", though opening it works. Linking to
    // it under the order file's name gives a full disk for this one file only.
    fs::create_symlink("/dev/full", orders);
    // No answer is queued, as the posting stops before the question.
    form->DMPostOrder1Click("Post Order");
    const auto errors = Texts(pui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Error Posting Order: the received line of 1001 was not written", 0), 0u)
        << errors[0];
    EXPECT_NE(errors[0].find("ORDERS.DAT"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("No space left on device"), std::string::npos) << errors[0];
    // The line that was reached is booked whole; the next one is untouched.
    EXPECT_DOUBLE_EQ(Item("1001", "OH_QTY"), 2);
    EXPECT_DOUBLE_EQ(LineValue(*form, "1001", "RECEIVED"), 2);
    EXPECT_DOUBLE_EQ(LineValue(*form, "1001", "UNP_RCPT"), 0);
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 0);
    EXPECT_DOUBLE_EQ(LineValue(*form, "1002", "RECEIVED"), 0);
    EXPECT_DOUBLE_EQ(LineValue(*form, "1002", "UNP_RCPT"), 3);
    ASSERT_EQ(History().size(), 1u);
    // The feeds got the line's new stock too, although its receipt record failed.
    for (const auto& [terminal, feed] : Feeds())
        EXPECT_NE(feed.find("1001" + kSep + "L2\r\n"), std::string::npos) << terminal;
    EXPECT_EQ(Status(*form), 1);
    EXPECT_FALSE(form->TablePORDERS->FieldByName("POSTED_").AsBoolean());
    EXPECT_FALSE(form->Workbench()->Busy());

    // With room again, posting once more books the rest, with its record.
    ASSERT_TRUE(platform::fs::remove_file(orders));
    testsupport::write_text_file(orders, kept);
    Post(*form);
    EXPECT_DOUBLE_EQ(Item("1001", "OH_QTY"), 2);
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 3);
    // Only 1002 leaves a record now. The quantity to post of 1001 was already cleared, so it isn't
    // booked again and its missing record isn't made up for.
    EXPECT_EQ(ReceiptCodes(OrdersDat().substr(kept.size())), (std::vector<std::string>{"1002"}));
}

// The Order menu's "Receive All", "Post P/O" and "UnPost" reach the same commands.
TEST_F(OrderPostingTest, TheOrderMenuReceivesPostsAndUnposts) {
    auto form = Make();
    Open(*form);
    const auto entry = [&](const char* name) {
        // Looks the entry up by object name inside the Order menu, so an action of the same name
        // elsewhere doesn't count.
        QAction* action = form->MainMenu3Order->findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    };
    entry("ReceiveAll1")->trigger();
    EXPECT_DOUBLE_EQ(LineValue(*form, "1001", "UNP_RCPT"), 24);
    QAction* post = entry("PostPO1");
    // Triggering a disabled action does nothing in Qt, so this check tells a greyed-out entry from
    // a posting that failed.
    ASSERT_TRUE(post->isEnabled());
    scripted.expect(pui::ModalResult::No); // "Close P/O"
    post->trigger();
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 6);
    EXPECT_TRUE(post->isEnabled());
    EXPECT_TRUE(form->TablePORDERS->FieldByName("POSTED_").AsBoolean());
    entry("UnPost1")->trigger();
    EXPECT_EQ(Status(*form), 0);
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 6);
}

// Less received than ordered: closing at "Close P/O" asks "Create Back Order", whose Yes makes
// the back order; the posted order is closed.
TEST_F(OrderPostingTest, ClosingWithAShortfallOffersTheBackOrder) {
    // The file with the order numbers is written before Make, as the back order needs a number of
    // its own.
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00050, 50\r\n");
    auto form = Make();
    Open(*form);
    // 10 of the 24 ordered, and nothing of 1002, leave a shortfall on both lines.
    SetLine(*form, "1001", {{"UNP_RCPT", 10}});
    std::vector<std::string> questions;
    // The same answer is queued twice, once for each question; answers are used up in the order
    // they were queued.
    for (int i = 0; i < 2; ++i)
        scripted.expect_dialog([&](QDialog& box) {
            std::string text;
            // A message box can hold several labels, such as one for its icon; those without text
            // are skipped.
            for (const QLabel* label : box.findChildren<QLabel*>())
                if (!label->text().isEmpty()) text = label->text().toStdString();
            questions.push_back(text);
            return pui::ModalResult::Yes;
        });
    scripted.expect_dialog([](QDialog&) { return pui::ModalResult::OK; }); // "Confirm P/O #"
    form->DMPostOrder1Click("Post Order");
    // The two questions (the form's message box), then the new order's confirmation.
    EXPECT_EQ(Texts(pui::CallKind::Dialog),
              (std::vector<std::string>{"MessageDlg", "MessageDlg", "ConfirmNewOrder"}));
    // An answer left over would mean that one of the three dialogs didn't come up.
    EXPECT_EQ(scripted.pending_answers(), 0u);
    EXPECT_EQ(questions, (std::vector<std::string>{"Close P/O", "Create Back Order"}));
    EXPECT_DOUBLE_EQ(Item("1001", "OH_QTY"), 10);
    pd::Table orders;
    orders.SetDatabaseName(data);
    orders.SetTableName("PORDERS.DBF");
    orders.Open();
    int back_orders = 0;
    for (orders.First(); !orders.Eof(); orders.Next()) {
        const std::string ponum = platform::trim(orders.FieldByName("PONUM").AsString());
        if (ponum == kOrder) {
            EXPECT_EQ(orders.FieldByName("STATUS").AsInteger(), 2);
        }
        // The back order has a number of its own, so it is recognised by the store name that
        // points back to the first order.
        if (platform::trim(orders.FieldByName("STORENAME").AsString()) ==
            std::string("Back Order for ") + kOrder)
            ++back_orders;
    }
    EXPECT_EQ(back_orders, 1);
}

// Step-priced items (TYPE 3 or 4) get their step prices again from the rates once the line's
// cost is taken over: off the price, mark-up on cost or margin on cost; the first empty rate
// ends the steps.
TEST_F(OrderPostingTest, StepPricesFollowTheCalculationType) {
    // Rates of 10 and 50 with price 10 and cost 2.00. Type 1: 10 x 0.90 = 9.00 and 10 x 0.50 =
    // 5.00. Type 2: 2.00 x 1.10 = 2.20 and 2.00 x 1.50 = 3.00. Type 3: 2.00 / 0.90 = 2.22 rounded
    // to cents, and 2.00 / 0.50 = 4.00.
    const struct {
        int calc;
        double step0, step1;
    } cases[] = {{1, 9.00, 5.00}, {2, 2.20, 3.00}, {3, 2.22, 4.00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calc);
        // The third step gets a price but no rate, so the old 7.77 has to be cleared and not left
        // standing.
        SetItem("1001", {{"TYPE", 3},
                         {"CALC_TYPE", static_cast<double>(c.calc)},
                         {"PRICE", 10},
                         {"STEP_RAT00", 10},
                         {"STEP_RAT01", 50},
                         {"STEP_PRI02", 7.77}});
        auto form = Make();
        Open(*form);
        // Types 2 and 3 start from the cost, so they come out right only if the line's 2.00 is
        // taken over before the steps are worked out.
        SetLine(*form, "1001", {{"UNP_RCPT", 1}, {"UNIT_COST", 2.00}, {"COSTCHANGE", 1}});
        Post(*form);
        EXPECT_DOUBLE_EQ(Item("1001", "COST"), 2.00);
        EXPECT_DOUBLE_EQ(Item("1001", "STEP_PRI00"), c.step0);
        EXPECT_DOUBLE_EQ(Item("1001", "STEP_PRI01"), c.step1);
        bool null = false;
        Item("1001", "STEP_PRI02", &null);
        EXPECT_TRUE(null);
    }
}

// The program's own wiring: "Qty All" then "Post Order" on the order screen, closing the order
// when asked, without a back order as everything arrived.
TEST_F(OrderPostingTest, QtyAllThenPostOrderThroughTheButtons) {
    auto form = Make();
    Open(*form);
    auto* qty_all = form->findChild<QPushButton*>("btnQtyAll");
    auto* post = form->findChild<QPushButton*>("btnPostOrder");
    // Both pointers are used below, so a missing button must end the test here.
    ASSERT_TRUE(qty_all && post);
    qty_all->click();
    EXPECT_DOUBLE_EQ(LineValue(*form, "1001", "UNP_RCPT"), 24);
    EXPECT_DOUBLE_EQ(LineValue(*form, "1002", "UNP_RCPT"), 6);
    scripted.expect(pui::ModalResult::Yes); // "Close P/O"
    post->click();
    EXPECT_DOUBLE_EQ(Item("1001", "OH_QTY"), 24);
    EXPECT_DOUBLE_EQ(Item("1002", "OH_QTY"), 6);
    EXPECT_EQ(History().size(), 2u);
    for (const auto& [terminal, feed] : Feeds()) {
        EXPECT_NE(feed.find("1001" + kSep + "L24\r\n"), std::string::npos) << terminal;
        EXPECT_NE(feed.find("1002" + kSep + "L6\r\n"), std::string::npos) << terminal;
    }
    // Status reads the current row, so the order is looked up again after the close.
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string(kOrder)}}));
    EXPECT_EQ(Status(*form), 2);
    EXPECT_FALSE(form->Workbench()->Busy());
}

} // namespace
