// The register stopped at each point of posting a cash sale on a demo store (a helper program
// ends itself there through the posting record's crash-point hook) and started again on the
// same store: the start-up finishes the posting so that SALES.DAT holds the sale once, each
// line's stock is taken off once and both totals files hold what one posting makes of them;
// a damaged or cut posting record is refused or dropped without posting anything.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "register/app/main_form.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/kept_changes.h"
#include "register/sale/posting_journal.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

using reg::PostingPoint;

// The sale: the same item on two lines around another, paid in cash with change.
const std::vector<std::string> kPostingItems{"1001", "1003", "1001"};
constexpr const char* kPostingCash = "20.00";
constexpr int kPostingCashFunction = 10;
constexpr int kStoppedCode = 77;

struct CrashCase {
    const char* name;
    PostingPoint point;
    int index;   // the stock write the point follows
    bool posted; // the posting record had begun: the start-up finishes the posting
};

void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << c.name;
}

const CrashCase kCrashCases[] = {
    {"before_the_record", PostingPoint::BeforeRecord, 0, false},
    {"record_written", PostingPoint::RecordWritten, 0, true},
    {"sale_appended_not_marked", PostingPoint::SaleAppended, 0, true},
    {"sale_marked", PostingPoint::SaleMarked, 0, true},
    {"totals_written_not_marked", PostingPoint::TotalsWritten, 0, true},
    {"totals_marked", PostingPoint::TotalsMarked, 0, true},
    {"first_stock_line_locked_not_announced", PostingPoint::StockLocked, 0, true},
    {"first_stock_line_announced_not_written", PostingPoint::StockAnnounced, 0, true},
    {"first_stock_line_written_not_marked", PostingPoint::StockWritten, 0, true},
    {"first_stock_line_marked", PostingPoint::StockMarked, 0, true},
    {"second_stock_line_written_not_marked", PostingPoint::StockWritten, 1, true},
    {"same_item_again_written_not_marked", PostingPoint::StockWritten, 2, true},
    {"same_item_again_announced_not_written", PostingPoint::StockAnnounced, 2, true},
    {"last_stock_line_marked", PostingPoint::StockMarked, 2, true},
    {"stock_done", PostingPoint::StockDone, 0, true},
    {"before_the_record_is_removed", PostingPoint::BeforeRemove, 0, true},
};

const platform::TDateTime kPostingNow = platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);

// What a store holds after the sale: its files' bytes and the items' stock.
struct StoreState {
    std::vector<std::vector<std::uint8_t>> sales;
    std::string summary;
    std::string grand;
    double bread = NAN;     // OH_QTY of 1001
    double chocolate = NAN; // OH_QTY of 1003
};

double on_hand(reg::RegisterContext& context, const std::string& code) {
    reg::RecordHandle& items = context.Handles.items;
    if (!items.open()) return NAN;
    reg::BpLayer& layer = context.layer();
    reg::BpRecord record = layer.bp_alloc_record(items.handle);
    layer.bp_clear_record(items.handle, record);
    layer.view(items.handle, record).set_text("CODE", code);
    if (layer.bp_seek(items.handle, record) != 1) return NAN;
    return layer.view(items.handle, record).number("OH_QTY");
}

// The register started on terminal 1 of the store as the program starts it, with the cashier
// signed in through the dialog.
reg::TForm1& start_register(testsupport::DemoTill& demo) {
    demo.program_hosts = true;
    reg::TForm1& form = demo.open(1, true);
    const demostore::DemoUser& cashier = demostore::demo_users()[1];
    demo.expect_sign_in(cashier.number, cashier.password);
    form.selectOperation = nullptr;
    form.Timer1Timer();
    return form;
}

StoreState state_of(testsupport::DemoTill& demo) {
    StoreState s;
    s.sales = testsupport::record_file_records(demo.term(1) + "/SALES.DAT");
    s.summary = testsupport::read_whole_file(demo.term(1) + "/summary.dat");
    s.grand = testsupport::read_whole_file(demo.term(1) + "/grand.dat");
    s.bread = on_hand(demo.context(), "1001");
    s.chocolate = on_hand(demo.context(), "1003");
    return s;
}

// Runs the helper register on the store, stopped at `point` (nullopt: not stopped): its exit
// code, and the register number it reported.
struct ChildRun {
    int code = -1;
    std::string posnum;
};

ChildRun run_register(const std::string& store, std::optional<CrashCase> stop) {
    testsupport::ChildProcess child;
    std::vector<std::string> args{store, std::to_string(stop ? static_cast<int>(stop->point) : -1),
                                  std::to_string(stop ? stop->index : 0), kPostingCash};
    args.insert(args.end(), kPostingItems.begin(), kPostingItems.end());
    child.start(testsupport::helper_path("POSTING_CRASH"), args);
    ChildRun run;
    for (std::optional<std::string> line = child.read_line(60000); line; line = child.read_line(60000)) {
        std::istringstream in(*line);
        std::string word;
        in >> word;
        if (word == "open") in >> run.posnum;
        if (word == "failed") ADD_FAILURE() << *line;
    }
    run.code = child.wait();
    return run;
}

std::string posnum_of(const std::vector<std::uint8_t>& record) {
    shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
    if (!sale.load(record, "SALES.DAT", 0)) return {};
    return platform::trim(sale.header().text("posnum"));
}

class DemoPostingTest : public ::testing::Test {
protected:
    // One store where the sale is posted without a stop: the figures every stopped posting
    // must end with, and the stock before the sale.
    static void SetUpTestSuite() {
        reference_dir_ = new testsupport::TempDir;
        const std::string store = reference_dir_->file("demo");
        testsupport::DemoTill demo(store, kPostingNow);
        start_register(demo);
        fresh_ = new StoreState(state_of(demo));
        demo.close();
        const ChildRun run = run_register(store, std::nullopt);
        ASSERT_EQ(run.code, 0);
        start_register(demo);
        reference_ = new StoreState(state_of(demo));
        demo.close();
    }
    static void TearDownTestSuite() {
        delete reference_;
        delete fresh_;
        delete reference_dir_;
    }

    void SetUp() override { ASSERT_TRUE(reference_ && fresh_); }

    std::string term_file(const std::string& name) const { return demo.term(1) + "/" + name; }

    static testsupport::TempDir* reference_dir_;
    static StoreState* fresh_;
    static StoreState* reference_;

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, kPostingNow};
};

testsupport::TempDir* DemoPostingTest::reference_dir_ = nullptr;
StoreState* DemoPostingTest::fresh_ = nullptr;
StoreState* DemoPostingTest::reference_ = nullptr;

TEST_F(DemoPostingTest, AnUnstoppedPostingTakesEachLineOffOnceAndLeavesNoRecord) {
    ASSERT_EQ(reference_->sales.size(), 1u);
    EXPECT_NEAR(reference_->bread, fresh_->bread - 2.0, 0.0005);
    EXPECT_NEAR(reference_->chocolate, fresh_->chocolate - 1.0, 0.0005);
    EXPECT_NE(reference_->summary, fresh_->summary);
    EXPECT_NE(reference_->grand, fresh_->grand);
    EXPECT_FALSE(platform::fs::file_exists(reference_dir_->file("demo/term1/POSTING.DAT")));
}

class DemoPostingCrashTest : public DemoPostingTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(DemoPostingCrashTest, TheStartUpFinishesThePostingOnce) {
    const CrashCase& c = GetParam();
    const ChildRun run = run_register(store, c);
    ASSERT_EQ(run.code, kStoppedCode) << "the register was not stopped at " << c.name;
    EXPECT_EQ(platform::fs::file_exists(term_file(reg::kPostingRecordFileName)),
              c.point != PostingPoint::BeforeRecord);

    start_register(demo);
    const std::vector<std::string> boxes = demo.box_texts();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_FALSE(platform::fs::file_exists(term_file(reg::kPostingRecordFileName)));

    if (!c.posted) {
        // Nothing was written: the sale comes back open from the mirror and posts whole when
        // tendered again.
        const StoreState now = state_of(demo);
        EXPECT_TRUE(now.sales.empty());
        EXPECT_EQ(now.summary, fresh_->summary);
        EXPECT_DOUBLE_EQ(now.bread, fresh_->bread);
        EXPECT_FALSE(reg::IsSaleClosed(demo.context()));
        EXPECT_EQ(platform::trim(demo.context().Transaction->header().text("posnum")), run.posnum);
        demo.key(kPostingCash, kPostingCashFunction);
        const StoreState tendered = state_of(demo);
        ASSERT_EQ(tendered.sales.size(), 1u) << demo.till().ui.transcript();
        EXPECT_EQ(posnum_of(tendered.sales[0]), run.posnum);
        EXPECT_NEAR(tendered.bread, reference_->bread, 0.0005);
        EXPECT_NEAR(tendered.chocolate, reference_->chocolate, 0.0005);
        EXPECT_EQ(tendered.grand, reference_->grand);
        return;
    }

    // The posting finished: the sale once, the stock once per line, the totals as one posting
    // makes them, and the sale not brought back open.
    const StoreState now = state_of(demo);
    ASSERT_EQ(now.sales.size(), 1u);
    EXPECT_EQ(now.sales[0], reference_->sales[0]);
    EXPECT_EQ(posnum_of(now.sales[0]), run.posnum);
    EXPECT_NEAR(now.bread, reference_->bread, 0.0005);
    EXPECT_NEAR(now.chocolate, reference_->chocolate, 0.0005);
    EXPECT_EQ(now.summary, reference_->summary);
    EXPECT_EQ(now.grand, reference_->grand);
    EXPECT_TRUE(reg::IsSaleClosed(demo.context()));

    // Started once more, nothing is posted again; the next sale takes the next number.
    demo.close();
    start_register(demo);
    const StoreState again = state_of(demo);
    EXPECT_EQ(again.sales.size(), 1u);
    EXPECT_NEAR(again.bread, reference_->bread, 0.0005);
    EXPECT_EQ(again.summary, reference_->summary);
    demo.key("1003");
    EXPECT_EQ(platform::trim(demo.context().Transaction->header().text("posnum")),
              std::to_string(std::stoi(run.posnum) + 1));
}

INSTANTIATE_TEST_SUITE_P(Points, DemoPostingCrashTest, ::testing::ValuesIn(kCrashCases),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DemoPostingTest, ARecordCutShortBeforeTheSaleWasWholeIsDroppedAndNothingPosted) {
    const ChildRun run =
        run_register(store, CrashCase{"record_written", PostingPoint::RecordWritten, 0, true});
    ASSERT_EQ(run.code, kStoppedCode);
    const std::string path = term_file(reg::kPostingRecordFileName);
    const std::string bytes = testsupport::read_whole_file(path);
    ASSERT_GT(bytes.size(), 100u);
    testsupport::write_text_file(path, bytes.substr(0, bytes.size() - 50));

    start_register(demo);
    const std::vector<std::string> boxes = demo.box_texts();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_FALSE(platform::fs::file_exists(path));
    const StoreState now = state_of(demo);
    EXPECT_TRUE(now.sales.empty());
    EXPECT_EQ(now.summary, fresh_->summary);
    EXPECT_DOUBLE_EQ(now.bread, fresh_->bread);
    EXPECT_FALSE(reg::IsSaleClosed(demo.context())) << "the sale comes back open from the mirror";
}

struct DamageCase {
    const char* name;
    PostingPoint point;
    std::size_t offset;      // the byte changed (counted from the start of the record)
    const char* replacement; // or the whole record replaced by this text
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

const DamageCase kDamageCases[] = {
    {"sale_entry_fails_its_check", PostingPoint::SaleMarked, 40, nullptr},
    {"not_a_posting_record", PostingPoint::SaleMarked, 0, "not a posting record at all"},
};

class DemoPostingDamageTest : public DemoPostingTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DemoPostingDamageTest, ADamagedRecordIsRefusedNamedAndKeptAside) {
    const DamageCase& c = GetParam();
    const ChildRun run = run_register(store, CrashCase{c.name, c.point, 0, true});
    ASSERT_EQ(run.code, kStoppedCode);
    const std::string path = term_file(reg::kPostingRecordFileName);
    std::string bytes = testsupport::read_whole_file(path);
    if (c.replacement) {
        bytes = c.replacement;
    } else {
        ASSERT_LT(c.offset, bytes.size());
        bytes[c.offset] = static_cast<char>(bytes[c.offset] ^ 0x5A);
    }
    testsupport::write_text_file(path, bytes);
    const std::vector<std::vector<std::uint8_t>> before =
        testsupport::record_file_records(term_file("SALES.DAT"));

    start_register(demo);
    const std::vector<std::string> boxes = demo.box_texts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(path.substr(path.rfind('/') + 1)), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("damaged"), std::string::npos) << boxes[0];
    EXPECT_FALSE(platform::fs::file_exists(path));
    EXPECT_EQ(testsupport::read_whole_file(term_file(reg::kRefusedPostingRecordFileName)), bytes);
    // Nothing of it was posted: SALES.DAT, the totals and the stock as the stopped register
    // left them.
    const StoreState now = state_of(demo);
    EXPECT_EQ(now.sales, before);
    EXPECT_EQ(now.summary, fresh_->summary);
    EXPECT_DOUBLE_EQ(now.bread, fresh_->bread);
}

INSTANTIATE_TEST_SUITE_P(Damage, DemoPostingDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

TEST_F(DemoPostingTest, TotalsAnotherProgramChangedMeanwhileAreLeftAsTheyAreAndNamed) {
    const ChildRun run = run_register(store, CrashCase{"sale_marked", PostingPoint::SaleMarked, 0, true});
    ASSERT_EQ(run.code, kStoppedCode);
    // Another program writes the terminal totals before the register starts again.
    std::string changed = testsupport::read_whole_file(term_file("summary.dat"));
    ASSERT_EQ(changed.size(), 3558u);
    changed[2654] = static_cast<char>(changed[2654] ^ 0x01);
    testsupport::write_text_file(term_file("summary.dat"), changed);

    start_register(demo);
    const std::vector<std::string> boxes = demo.box_texts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("summary.dat"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(run.posnum), std::string::npos) << boxes[0];
    EXPECT_FALSE(platform::fs::file_exists(term_file(reg::kPostingRecordFileName)));
    // The terminal totals keep the other program's figures; the rest of the posting is done.
    const StoreState now = state_of(demo);
    EXPECT_EQ(now.summary, changed);
    EXPECT_EQ(now.grand, reference_->grand);
    ASSERT_EQ(now.sales.size(), 1u);
    EXPECT_NEAR(now.bread, reference_->bread, 0.0005);
    EXPECT_NEAR(now.chocolate, reference_->chocolate, 0.0005);
}

// The one file of that name under a folder (empty when there is none or more than one).
std::string only_file_named(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && platform::upper_cp1252(entry.path().filename().string()) == name)
            found.push_back(entry.path().string());
    return found.size() == 1 ? found[0] : std::string();
}

// Another program (another register) takes `quantity` of the item off its on-hand.
void take_off_another_program(const std::string& store, const std::string& item, double quantity) {
    const std::string items = only_file_named(store, "PLU.DBF");
    ASSERT_FALSE(items.empty());
    std::unique_ptr<platform::xbase::DbfTable> table = platform::xbase::DbfTable::open(items);
    const platform::xbase::ProductionIndex index = platform::xbase::open_production_index(*table);
    const int code = table->find_field("CODE");
    const int on_hand = table->find_field("OH_QTY");
    for (std::uint32_t r = 1; r <= table->record_count(); ++r) {
        table->go_to(r);
        if (table->get_text(code) != item) continue;
        table->set_double(on_hand, table->get_double(on_hand) - quantity);
        table->write();
    }
}

// Stopped before a stock line's write was announced under its lock (the machine still up),
// while another register sells the same item: the start-up puts the sale's change onto what
// the other register left, without a question.
TEST_F(DemoPostingTest, AStockLineNotYetAnnouncedGoesOntoWhatAnotherRegisterLeft) {
    const ChildRun run = run_register(
        store, CrashCase{"first_stock_line_locked_not_announced", PostingPoint::StockLocked, 0, true});
    ASSERT_EQ(run.code, kStoppedCode);
    ASSERT_NO_FATAL_FAILURE(take_off_another_program(store, "1001", 2.0));

    start_register(demo);
    const std::vector<std::string> boxes = demo.box_texts();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_FALSE(platform::fs::file_exists(term_file(reg::kPostingRecordFileName)));
    const StoreState now = state_of(demo);
    EXPECT_NEAR(now.bread, reference_->bread - 2.0, 0.0005) << "both registers' loaves are off";
    EXPECT_NEAR(now.chocolate, reference_->chocolate, 0.0005);
    EXPECT_EQ(now.summary, reference_->summary);
    ASSERT_EQ(now.sales.size(), 1u);
}

TEST_F(DemoPostingTest, StockAnotherProgramChangedMeanwhileIsLeftAsItIsAndNamed) {
    const ChildRun run = run_register(
        store, CrashCase{"first_stock_line_written_not_marked", PostingPoint::StockWritten, 0, true});
    ASSERT_EQ(run.code, kStoppedCode);
    // Another program takes two loaves off before the register starts again.
    ASSERT_NO_FATAL_FAILURE(take_off_another_program(store, "1001", 2.0));

    start_register(demo);
    const std::vector<std::string> boxes = demo.box_texts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("item 1001 of line"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("PLU"), std::string::npos) << boxes[0];
    EXPECT_FALSE(platform::fs::file_exists(term_file(reg::kPostingRecordFileName)));
    // The changed record is left as it is; the lines not yet posted are posted once.
    const StoreState now = state_of(demo);
    EXPECT_NEAR(now.bread, reference_->bread - 2.0, 0.0005);
    EXPECT_NEAR(now.chocolate, reference_->chocolate, 0.0005);
    EXPECT_EQ(now.summary, reference_->summary);
    ASSERT_EQ(now.sales.size(), 1u);
}

namespace {

// The back office holding one item's record lock in the store's item table (a helper process),
// until released or gone.
class OfficeHoldsItem {
public:
    OfficeHoldsItem(const std::string& store, const std::string& code) {
        const std::string items = only_file_named(store, "PLU.DBF");
        EXPECT_FALSE(items.empty());
        child_.start(testsupport::helper_path("RECORD_LOCK_HOLDER"), {items, "CODE", code});
        const std::optional<std::string> line = child_.read_line();
        EXPECT_TRUE(line && *line == "locked") << line.value_or("(nothing)");
    }
    void release() {
        child_.write_line("release");
        const std::optional<std::string> line = child_.read_line();
        EXPECT_TRUE(line && *line == "released") << line.value_or("(nothing)");
    }

private:
    testsupport::ChildProcess child_;
};

constexpr const char* kLockedRecordText = "locked by another user";

// A cash sale of one loaf rung and tendered through the key path.
void sell_a_loaf(testsupport::DemoTill& demo) {
    demo.key("1001");
    demo.key(kPostingCash, kPostingCashFunction);
    EXPECT_TRUE(reg::IsSaleClosed(demo.context())) << demo.till().ui.transcript();
}

} // namespace

// While the back office holds the loaf's record, two sales of it are posted without a box and
// without their stock change, which is kept; once the office lets go, the register's idle
// handler makes both changes, once each.
TEST_F(DemoPostingTest, SalesOfAnItemTheOfficeHoldsKeepTheirStockForTheNextRetry) {
    reg::TForm1& form = start_register(demo);
    const double start = on_hand(demo.context(), "1001");
    OfficeHoldsItem office(store, "1001");
    sell_a_loaf(demo);
    sell_a_loaf(demo);
    for (const std::string& text : demo.box_texts())
        EXPECT_EQ(text.find(kLockedRecordText), std::string::npos) << text;
    EXPECT_EQ(demo.till().ui.transcript().find(kLockedRecordText), std::string::npos);
    EXPECT_EQ(state_of(demo).sales.size(), 2u);
    EXPECT_DOUBLE_EQ(on_hand(demo.context(), "1001"), start);
    EXPECT_TRUE(platform::fs::file_exists(term_file(reg::kKeptChangesFileName)));

    office.release();
    demo.till().clock.advance_ms(reg::kKeptRetryIdleMs);
    form.ApplicationIdle();
    EXPECT_DOUBLE_EQ(on_hand(demo.context(), "1001"), start - 2.0);
    EXPECT_FALSE(platform::fs::file_exists(term_file(reg::kKeptChangesFileName)));
    form.ApplicationIdle();
    EXPECT_DOUBLE_EQ(on_hand(demo.context(), "1001"), start - 2.0);
    EXPECT_TRUE(demo.box_texts().empty()) << demo.box_texts().front();
}

// The register killed while it makes a kept change at its start-up (a helper process ending
// itself there), then started again: the change is made once.
class DemoKeptKillTest : public DemoPostingTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(DemoKeptKillTest, AKeptChangeIsMadeOnceWhereverItsRetryIsKilled) {
    start_register(demo);
    const double start = on_hand(demo.context(), "1001");
    {
        OfficeHoldsItem office(store, "1001");
        sell_a_loaf(demo);
        demo.close();
        office.release();
    }
    const ChildRun run = run_register(store, GetParam());
    ASSERT_EQ(run.code, kStoppedCode) << "the register was not stopped at " << GetParam().name;
    ASSERT_TRUE(platform::fs::file_exists(term_file(reg::kKeptChangesFileName)));

    start_register(demo);
    const std::vector<std::string> boxes = demo.box_texts();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_DOUBLE_EQ(on_hand(demo.context(), "1001"), start - 1.0);
    EXPECT_FALSE(platform::fs::file_exists(term_file(reg::kKeptChangesFileName)));
    EXPECT_EQ(state_of(demo).sales.size(), 1u);
}

const CrashCase kKeptKillCases[] = {
    {"announced_not_written", PostingPoint::KeptAnnounced, 0, true},
    {"written_not_marked", PostingPoint::KeptWritten, 0, true},
    {"marked_file_not_removed", PostingPoint::KeptMarked, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Points, DemoKeptKillTest, ::testing::ValuesIn(kKeptKillCases),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

struct MirrorKill {
    const char* name;
    int write; // the write point of the mirror's rewrite (current_sale_mirror.h)
};

void PrintTo(const MirrorKill& c, std::ostream* os) {
    *os << c.name;
}

const MirrorKill kMirrorKills[] = {
    {"side_record_written", 0},
    {"first_write_of_the_mirror", 1},
    {"second_write_of_the_mirror", 2},
    {"third_write_of_the_mirror", 3},
};

const std::vector<std::string> kMirrorItems{"1001", "1003", "1002"};

} // namespace

// The register killed inside the open-sale mirror's rewrite after its third key (a helper
// process ending itself at one write point of it), then started again: the sale comes back
// open with all three lines, whole.
class DemoMirrorKillTest : public DemoPostingTest, public ::testing::WithParamInterface<MirrorKill> {};

TEST_P(DemoMirrorKillTest, TheStartUpBringsTheSaleBackWholeWithTheLastKey) {
    testsupport::ChildProcess child;
    std::vector<std::string> args{store, std::to_string(GetParam().write)};
    args.insert(args.end(), kMirrorItems.begin(), kMirrorItems.end());
    child.start(testsupport::helper_path("MIRROR_CRASH"), args);
    std::string posnum;
    for (std::optional<std::string> line = child.read_line(60000); line; line = child.read_line(60000)) {
        if (line->rfind("open ", 0) == 0) posnum = line->substr(5);
        if (line->rfind("failed", 0) == 0) ADD_FAILURE() << *line;
    }
    ASSERT_EQ(child.wait(), kStoppedCode) << "the register was not stopped at " << GetParam().name;
    ASSERT_FALSE(posnum.empty());

    start_register(demo);
    const std::vector<std::string> boxes = demo.box_texts();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const shared::TransactionBuffer& sale = *demo.context().Transaction;
    EXPECT_FALSE(reg::IsSaleClosed(demo.context()));
    EXPECT_EQ(platform::trim(sale.header().text("posnum")), posnum);
    std::vector<std::string> items;
    for (int i = 0; i < sale.line_count(); ++i)
        if (sale.line(i).integer("type") <= 3) items.push_back(platform::trim(sale.line(i).text("code")));
    EXPECT_EQ(items, kMirrorItems);
}

INSTANTIATE_TEST_SUITE_P(Writes, DemoMirrorKillTest, ::testing::ValuesIn(kMirrorKills),
                         [](const ::testing::TestParamInfo<MirrorKill>& info) {
                             return std::string(info.param.name);
                         });
