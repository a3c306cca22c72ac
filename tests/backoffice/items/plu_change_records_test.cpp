// The item window's change records over a fixture data directory with two terminals: the
// whole-record line of a new item, the sorted line of an edit, the follow-up fields of TYPE,
// the head-office TERMHIST row and deletion mark, a terminal that cannot be written, and the
// send-all run; the terminals' feeds are read back the way the register's pass takes them.
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/items/plu_change_records.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "backoffice/language/session.h"
#include "build_paths.h"
#include "linked_register.h"
#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_reader.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

struct CentsCase {
    const char* name;
    double value;
    const char* text;
};
void PrintTo(const CentsCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemCentsTextTest : public ::testing::TestWithParam<CentsCase> {};

TEST_P(ItemCentsTextTest, TimesHundredHalvesToEven) {
    EXPECT_EQ(bo::ItemCentsText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, ItemCentsTextTest,
                         ::testing::Values(CentsCase{"Price", 1.25, "125"},
                                           CentsCase{"HalfDown", 0.125, "12"},
                                           CentsCase{"HalfUp", 0.375, "38"}, CentsCase{"Zero", 0, "0"},
                                           CentsCase{"Negative", -2.5, "-250"},
                                           CentsCase{"Large", 2.49, "249"}),
                         [](const auto& info) { return std::string(info.param.name); });

class PluChangeTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(data());
        testsupport::make_dirs(prog());
        std::filesystem::create_symlink(build_paths::tablesmith_program(), prog() + "/tablesmith");
        setup.DataDir = data();
        setup.winprog = prog();
        setup.Lang_Ext = "ENG";
        setup.CompFile = "Rarevova.ini";
        for (const char* t : {"PLU", "DEPT", "SALES", "STORES", "PLUSTORE", "WEEKLY", "SYSVARS", "TERMHIST"})
            build(t);
        copy_layout("KITDETS");
        testsupport::write_text_file(data() + "/Rarevova.ini", "[String]\r\nProgName=Orvanta Demo\r\n");
        testsupport::write_text_file(prog() + "/storedesk.INI", "");
        testsupport::make_dirs(t1());
        testsupport::make_dirs(t2());
    }
    void TearDown() override { window.reset(); }

    std::string data() const { return dir.file("data"); }
    std::string prog() const { return dir.file("prog"); }
    std::string t1() const { return dir.file("term1"); }
    std::string t2() const { return dir.file("term2"); }

    void copy_layout(const char* table) {
        const std::string def = std::string(table) + ".DEF";
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + def, data() + "/" + def, true));
    }
    void build(const char* table) {
        copy_layout(table);
        shared::TablesmithOptions options;
        options.marker_directory = data();
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data(), options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }
    void store(bool updateho = false) {
        shared::TStoreTag s(data(), "StoreTag.Dat");
        s.AllocBuf(static_cast<std::int32_t>(shared::kStoreTagSize));
        s.writestore_num(1);
        s.writeTerminalDirs(1, t1());
        s.writeTerminalDirs(2, t2());
        s.writeupdateho_plu(updateho);
        ASSERT_TRUE(s.Post());
    }
    bo::TFrmPLUman& open() {
        window.reset();
        services = std::make_unique<bo::MainServices>(setup, clock, ui);
        services->ReadMainIniOptions();
        bo::TFrmPLUman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmPLUman>(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()});
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return *window;
    }
    void add_apple(bo::TFrmPLUman& w) {
        w.Table1->Append();
        w.Table1->FieldByName("CODE").SetAsString("123");
        w.Table1->FieldByName("DESC").SetAsString("Apple");
        w.Table1->FieldByName("DEPT").SetAsInteger(5);
        w.Table1->FieldByName("PRICE").SetAsFloat(1.25);
        w.Table1->Post();
    }
    // An item written to PLU.DBF without the window.
    void add_row_directly(const std::string& code, const std::string& desc) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLU");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("DESC").SetAsString(desc);
        t.Post();
    }
    // The lines of a terminal's feed, taken as the register's pass takes them, each split
    // into its fields.
    static std::vector<std::vector<std::string>> take(const std::string& terminal) {
        std::vector<std::vector<std::string>> lines;
        if (!shared::take_feed(terminal)) return lines;
        const std::string text = testsupport::read_whole_file(terminal + "/UPDATES/UPDATES.LAR");
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            std::vector<std::string> fields;
            std::size_t from = at;
            for (;;) {
                const std::size_t sep = text.find('\xBA', from);
                if (sep == std::string::npos || sep > end) {
                    fields.push_back(text.substr(from, end - from));
                    break;
                }
                fields.push_back(text.substr(from, sep - from));
                from = sep + 1;
            }
            lines.push_back(fields);
            at = end + 2;
        }
        return lines;
    }
    static bool holds(const std::vector<std::string>& line, const std::string& item) {
        return std::count(line.begin(), line.end(), item) == 1;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& call : ui.calls_of(pu::CallKind::Custom))
            out.push_back(call.text);
        return out;
    }
    std::vector<std::string> termhist_rows() {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("TERMHIST");
        t.Open();
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("REC_ID").AsString() + "|" + t.FieldByName("CODE").AsString() + "|" +
                          t.FieldByName("DELETE").AsString());
        return out;
    }

    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::MainServices> services;
    std::unique_ptr<bo::TFrmPLUman> window;
};

TEST_F(PluChangeTest, NewItemSendsItsWholeRecordToEveryTerminal) {
    store();
    bo::TFrmPLUman& w = open();
    add_apple(w);
    for (const std::string& terminal : {t1(), t2()}) {
        const auto lines = take(terminal);
        ASSERT_EQ(lines.size(), 1u) << terminal;
        const auto& line = lines[0];
        ASSERT_GE(line.size(), 3u);
        EXPECT_EQ(line[0], "183");
        EXPECT_EQ(line[1], "1");
        EXPECT_EQ(line[2], "123");
        EXPECT_TRUE(holds(line, "3Apple"));
        EXPECT_TRUE(holds(line, "45"));
        EXPECT_TRUE(holds(line, "5125"));
        // Field order of the table: DESC (3) before DEPT (4) before PRICE (5).
        const auto pos = [&](const char* item) {
            return std::find(line.begin(), line.end(), item) - line.begin();
        };
        EXPECT_LT(pos("3Apple"), pos("45"));
        EXPECT_LT(pos("45"), pos("5125"));
    }
    EXPECT_FALSE(platform::fs::file_exists(data() + "/RECEIPTS.DAT"));
    EXPECT_TRUE(w.ChangeLists().empty());
}

TEST_F(PluChangeTest, NewItemWithUpdateHoPluAlsoWritesTheReceiptsLine) {
    store(true);
    bo::TFrmPLUman& w = open();
    add_apple(w);
    const std::string receipts = testsupport::read_whole_file(data() + "/RECEIPTS.DAT");
    EXPECT_EQ(receipts.rfind("183\xBA"
                             "1\xBA"
                             "123\xBA",
                             0),
              0u);
}

TEST_F(PluChangeTest, ATypedFreightReachesTheReceiptsLineButNotTheRegisters) {
    store(true);
    bo::TFrmPLUman& w = open();
    add_apple(w);
    take(t1());
    testsupport::write_text_file(data() + "/RECEIPTS.DAT", "");
    w.Table1->Edit();
    w.Table1->FieldByName("FREIGHT").SetAsFloat(0.5);
    w.Table1->Post();
    const std::string receipts = testsupport::read_whole_file(data() + "/RECEIPTS.DAT");
    EXPECT_NE(receipts.find("\xBAV50"), std::string::npos) << receipts;
    for (const auto& line : take(t1()))
        for (const std::string& item : line)
            EXPECT_NE(item, "V50");
}

TEST_F(PluChangeTest, AnEditSendsItsLastValuesSortedWithTheMandatoryFields) {
    store();
    bo::TFrmPLUman& w = open();
    add_apple(w);
    take(t1());
    take(t2());
    // Nothing changed: nothing written.
    w.Table1->Edit();
    w.Table1->Post();
    EXPECT_TRUE(take(t1()).empty());

    w.Table1->Edit();
    w.Table1->FieldByName("PRICE").SetAsFloat(0.125);
    w.Table1->FieldByName("PRICE").SetAsFloat(0.375);
    w.Table1->Post();
    const auto lines = take(t1());
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> items(lines[0].begin() + 3, lines[0].end());
    EXPECT_EQ(std::count(items.begin(), items.end(), "538"), 1);
    EXPECT_TRUE(holds(items, "3Apple"));
    EXPECT_TRUE(holds(items, "45"));
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        return platform::lower_text(a) < platform::lower_text(b);
    }));
}

TEST_F(PluChangeTest, TypeTwoSendsTheSplitPricingFields) {
    store();
    bo::TFrmPLUman& w = open();
    add_apple(w);
    take(t1());
    w.Table1->Edit();
    w.Table1->FieldByName("TYPE").SetAsInteger(2);
    w.Table1->Post();
    const auto lines = take(t1());
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines[0];
    EXPECT_TRUE(holds(line, "13"));
    for (const char* field : {"BASE_QTY", "BASE_PRICE", "UNIT_PRICE"}) {
        const std::string code = bo::ItemChangeCode(field);
        ASSERT_FALSE(code.empty()) << field;
        EXPECT_TRUE(std::any_of(line.begin() + 3, line.end(), [&](const std::string& item) {
            return item.rfind(code, 0) == 0;
        })) << field;
    }
}

TEST_F(PluChangeTest, HeadOfficeMarksTermHistAndWritesNoLine) {
    store();
    setup.SysHeadOffice = true;
    bo::TFrmPLUman& w = open();
    add_apple(w);
    EXPECT_TRUE(take(t1()).empty());
    EXPECT_FALSE(platform::fs::file_exists(data() + "/RECEIPTS.DAT"));
    auto rows = termhist_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "183,1|123|False");
    w.Table1->Delete();
    rows = termhist_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "183,1|123|True");
    EXPECT_TRUE(take(t1()).empty()) << "no deletion line in head-office mode";
}

TEST_F(PluChangeTest, AnUnwritableTerminalIsNamedAndTheEntriesAreKept) {
    store();
    testsupport::write_text_file(t2() + "/UPDATES", "not a folder");
    bo::TFrmPLUman& w = open();
    add_apple(w);
    EXPECT_EQ(take(t1()).size(), 1u);
    const auto shown = messages();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("term2"), std::string::npos) << shown.back();
    EXPECT_FALSE(w.ChangeLists().empty());
    // The item is saved.
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "123");
    // Terminal 2 writable again: the next post sends the kept entries.
    std::filesystem::remove(t2() + "/UPDATES");
    testsupport::make_dirs(t2() + "/UPDATES");
    w.Table1->Edit();
    w.Table1->Post();
    EXPECT_EQ(take(t2()).size(), 1u);
    EXPECT_TRUE(w.ChangeLists().empty());
}

TEST_F(PluChangeTest, SendAllItemsWritesOneWholeLinePerItemAndStepsTheProgress) {
    store();
    bo::TFrmPLUman& w = open();
    for (const char* code : {"1", "2", "3"}) {
        w.Table1->Append();
        w.Table1->FieldByName("CODE").SetAsString(code);
        w.Table1->Post();
    }
    take(t1());
    std::vector<int> steps;
    w.SendAllProgress = [&](int done, int total) {
        EXPECT_EQ(total, 3);
        steps.push_back(done);
    };
    w.SendAllItems();
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3}));
    const auto lines = take(t1());
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i][2], std::to_string(i + 1));
}

TEST_F(PluChangeTest, SendAllItemsStopsAtAValueThatCannotTravelAfterSendingTheItemsBefore) {
    store();
    bo::TFrmPLUman& w = open();
    for (const char* code : {"1", "2", "3"}) {
        w.Table1->Append();
        w.Table1->FieldByName("CODE").SetAsString(code);
        w.Table1->FieldByName("DESC").SetAsString(std::string(code) == "2" ? "SAKE 15\xC2\xBA" : "RICE");
        try {
            w.Table1->Post();
        } catch (const shared::FeedLineError&) {
            // item 2 cannot be sent as it is typed: saved here without its line
            w.Table1->Cancel();
            add_row_directly(code, "SAKE 15\xC2\xBA");
        }
    }
    take(t1());
    try {
        w.SendAllItems();
        ADD_FAILURE() << "item 2 was sent";
    } catch (const shared::FeedLineError& e) {
        EXPECT_EQ(e.field(), "DESC");
    }
    const auto lines = take(t1());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][2], "1");
}

TEST_F(PluChangeTest, PriceHistoryRowsAndAverageCost) {
    build("PRICECHG");
    testsupport::write_text_file(prog() + "/storedesk.INI",
                                 "[PLU_MAINTENANCE]\r\nPriceChangeHistory=yes\r\n");
    store();
    bo::TFrmPLUman& w = open();
    bo::Session user;
    user.SignIn(4, "Dana", 1);
    w.SignedInUser = &user;
    w.Table1->Append();
    w.Table1->FieldByName("CODE").SetAsString("123");
    w.Table1->FieldByName("PRICE").SetAsFloat(1.25);
    w.Table1->FieldByName("COST").SetAsFloat(0.504);
    w.Table1->Post();
    EXPECT_DOUBLE_EQ(w.Table1->FieldByName("AVG_COST").AsFloat(), 0.5);
    // An edit that changes neither price nor cost adds no row; a price change adds one.
    w.Table1->Edit();
    w.Table1->FieldByName("DESC").SetAsString("Apple");
    w.Table1->Post();
    w.Table1->Edit();
    w.Table1->FieldByName("PRICE").SetAsFloat(2.49);
    w.Table1->Post();

    pd::Table h;
    h.SetDatabaseName(data());
    h.SetTableName("PRICECHG");
    h.Open();
    ASSERT_EQ(h.RecordCount(), 2);
    struct Row {
        double old_price, new_price;
        int source;
    };
    std::vector<Row> rows;
    for (h.First(); !h.Eof(); h.Next()) {
        EXPECT_EQ(h.FieldByName("CODE").AsString(), "123");
        const std::string time = h.FieldByName("TIME").AsString();
        EXPECT_EQ(time.size(), 8u) << time; // hh:nn:ss in an 8-character field
        EXPECT_EQ(time.substr(0, 3), "09:");
        EXPECT_EQ(h.FieldByName("CLERK_").AsInteger(), 4);
        EXPECT_EQ(h.FieldByName("NAME").AsString(), "Dana");
        EXPECT_EQ(h.FieldByName("STORE_").AsInteger(), 1);
        rows.push_back({h.FieldByName("OLDPRICE").AsFloat(), h.FieldByName("NEWPRICE").AsFloat(),
                        static_cast<int>(h.FieldByName("SOURCE").AsInteger())});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.source > b.source; });
    EXPECT_EQ(rows[0].source, 101);
    EXPECT_DOUBLE_EQ(rows[0].old_price, 0);
    EXPECT_DOUBLE_EQ(rows[0].new_price, 1.25);
    EXPECT_EQ(rows[1].source, 1);
    EXPECT_DOUBLE_EQ(rows[1].old_price, 1.25);
    EXPECT_DOUBLE_EQ(rows[1].new_price, 2.49);
}

// --- The record life cycle: store and zone rows, the code checks, delete and cancel ---

class PluLifeCycleTest : public PluChangeTest {
protected:
    void SetUp() override {
        PluChangeTest::SetUp();
        for (const char* t : {"PLUZONE", "TERRITRY"})
            build(t);
    }
    void stores(const std::vector<int>& numbers) {
        for (int n : numbers)
            add_row("STORES", [&](pd::Table& t) {
                t.FieldByName("STORE_").SetAsInteger(n);
                t.FieldByName("NAME").SetAsString("Store " + std::to_string(n));
            });
    }
    void store_row(const std::string& code, int store, double on_hand) {
        add_row("PLUSTORE", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("STORE_").SetAsInteger(store);
            t.FieldByName("OH_QTY").SetAsFloat(on_hand);
        });
    }
    template <class Fill> void add_row(const char* table, Fill&& fill) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName(table);
        t.Open();
        t.Append();
        fill(t);
        t.Post();
    }
    // Store rows by code: "code|store|on hand" ("-" for an empty on-hand quantity).
    std::vector<std::string> store_rows() {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLUSTORE");
        t.Open();
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next()) {
            const pd::Field& q = t.FieldByName("OH_QTY");
            out.push_back(platform::trim(t.FieldByName("CODE").AsString()) + "|" +
                          std::to_string(t.FieldByName("STORE_").AsInteger()) + "|" +
                          (q.IsNull() ? std::string("-") : platform::float_to_str(q.AsFloat())));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& call : ui.calls_of(pu::CallKind::Warning))
            out.push_back(call.text);
        return out;
    }
};

TEST_F(PluLifeCycleTest, ANewItemGetsARowForEveryStoreAndLeftoverRowsLoseTheirStock) {
    store();
    stores({1, 2, 3});
    store_row("123", 2, 7);
    store_row("999", 1, 4);
    bo::TFrmPLUman& w = open();
    add_apple(w);
    EXPECT_EQ(store_rows(), (std::vector<std::string>{"123|1|-", "123|2|-", "123|3|-", "999|1|4"}));
    // An edit keeps the stock of the item's rows.
    {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLUSTORE");
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            t.Edit();
            t.FieldByName("OH_QTY").SetAsFloat(3);
            t.Post();
        }
    }
    w.Table1->Edit();
    w.Table1->FieldByName("DESC").SetAsString("Green apple");
    w.Table1->Post();
    EXPECT_EQ(store_rows(), (std::vector<std::string>{"123|1|3", "123|2|3", "123|3|3", "999|1|3"}));
    // The store grid follows the item; outside head-office mode it leaves out the own store 1.
    EXPECT_EQ(w.TablePLUStore->RecordCount(), 2);
}

TEST_F(PluLifeCycleTest, CodeChecksOfANewItem) {
    store();
    bo::TFrmPLUman& w = open();
    add_apple(w);
    // Typing the code of another item is refused at once; the typed value stays.
    w.Table1->Append();
    EXPECT_THROW(w.Table1->FieldByName("CODE").SetAsString("123"), pd::DataError);
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "123");
    try {
        w.Table1->Post();
        ADD_FAILURE() << "a second item 123 was posted";
    } catch (const pd::DataError& e) {
        EXPECT_STREQ(e.what(), "Already Exists");
    }
    // A new code gives an empty PLU_NUM the code.
    w.Table1->FieldByName("CODE").SetAsString("124");
    EXPECT_EQ(w.Table1->FieldByName("PLU_NUM").AsString(), "124");
    // No code while the table holds items.
    w.Table1->FieldByName("CODE").SetAsString("");
    try {
        w.Table1->Post();
        ADD_FAILURE() << "an item without a code was posted";
    } catch (const pd::DataError& e) {
        EXPECT_STREQ(e.what(), "Code Invalid");
    }
    // Cancel: nothing kept of the new record.
    w.Table1->FieldByName("DESC").SetAsString("Pear");
    EXPECT_TRUE(w.InsertingItem());
    EXPECT_FALSE(w.ChangeLists().empty());
    w.Table1->Cancel();
    EXPECT_FALSE(w.InsertingItem());
    EXPECT_TRUE(w.ChangeLists().empty());
    EXPECT_EQ(w.Table1->RecordCount(), 1);
    EXPECT_EQ(w.CurrentCode(), "123");
    EXPECT_DOUBLE_EQ(w.RememberedPrice(), 1.25);
}

TEST_F(PluLifeCycleTest, AUsedNumberIsRefusedWithUniqueUpc1) {
    store();
    {
        shared::TStoreTag s(data(), "StoreTag.Dat");
        s.writeunique_upc1(true);
        ASSERT_TRUE(s.Post());
    }
    bo::TFrmPLUman& w = open();
    add_apple(w);
    w.Table1->Append();
    w.Table1->FieldByName("CODE").SetAsString("200");
    ui.expect(pu::ModalResult::Abort);
    w.Table1->FieldByName("PLU_NUM").SetAsString("123");
    EXPECT_EQ(warnings(), (std::vector<std::string>{"UPC#1: 123\rAlready Exists"})) << ui.transcript();
    EXPECT_EQ(w.Table1->FieldByName("PLU_NUM").AsString(), "");
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Insert);
}

TEST_F(PluLifeCycleTest, DeletingAnItemWithStockAsksFirstAndTakesItsStoreRows) {
    store();
    bo::TFrmPLUman& w = open();
    add_apple(w);
    store_row("123", 1500, 1);
    store_row("999", 1, 4);
    w.Table1->Edit();
    w.Table1->FieldByName("OH_QTY").SetAsFloat(2.5);
    w.Table1->Post();
    // Abort: no delete, and no second question.
    ui.expect(pu::ModalResult::Abort);
    w.AskDelete();
    ASSERT_EQ(warnings(), (std::vector<std::string>{"Confirm Delete Item 123\rWith On Hand Qty: 2.5"}))
        << ui.transcript();
    const auto question = ui.calls_of(pu::CallKind::Warning).back();
    EXPECT_EQ(question.default_button, pu::ModalResult::Abort);
    EXPECT_TRUE(question.buttons.has(pu::ModalResult::OK));
    EXPECT_EQ(w.Table1->RecordCount(), 1);
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Confirmation).empty());
    // OK, then the window's own question: the item goes with its rows up to store 9999.
    ui.expect(pu::ModalResult::OK);
    ui.expect(pu::ModalResult::Yes);
    w.AskDelete();
    EXPECT_EQ(w.Table1->RecordCount(), 0) << ui.transcript();
    EXPECT_EQ(store_rows(), (std::vector<std::string>{"999|1|4"}));
    // Store mode: the registers' deletion line comes last.
    const auto lines = take(t1());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), (std::vector<std::string>{"183", "1", "123", "40"}));
    EXPECT_FALSE(w.InsertingItem());
}

TEST_F(PluLifeCycleTest, ADeletionLineThatMissesATerminalIsToldAndTheOthersGetIt) {
    store();
    bo::TFrmPLUman& w = open();
    add_apple(w);
    take(t1());
    take(t2());
    std::filesystem::remove_all(t2() + "/UPDATES");
    testsupport::write_text_file(t2() + "/UPDATES", "not a folder");
    ui.expect(pu::ModalResult::Yes);
    w.AskDelete();
    EXPECT_EQ(w.Table1->RecordCount(), 0) << ui.transcript();
    EXPECT_EQ(take(t1()), (std::vector<std::vector<std::string>>{{"183", "1", "123", "40"}}));
    const auto shown = messages();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("did not reach every register"), std::string::npos) << shown.back();
    EXPECT_NE(shown.back().find("term2"), std::string::npos) << shown.back();
}

TEST_F(PluLifeCycleTest, ADeletedItemLeavesTheLinkedRegistersOwnItemFile) {
    store();
    testsupport::LinkedRegister till(dir.file("till1"), t1());
    till.make_tables({"PLU"});
    bo::TFrmPLUman& w = open();
    add_apple(w);
    ASSERT_TRUE(till.take_feed());
    ASSERT_TRUE(till.find_row("plu.dbf", "CODE", "123"));
    // A delete answered No sends nothing.
    ui.expect(pu::ModalResult::No);
    w.AskDelete();
    EXPECT_EQ(w.Table1->RecordCount(), 1);
    EXPECT_FALSE(till.take_feed());
    ui.expect(pu::ModalResult::Yes);
    w.AskDelete();
    EXPECT_EQ(w.Table1->RecordCount(), 0) << ui.transcript();
    const auto other = take(t2());
    ASSERT_FALSE(other.empty());
    EXPECT_EQ(other.back(), (std::vector<std::string>{"183", "1", "123", "40"}));
    ASSERT_TRUE(till.take_feed());
    EXPECT_FALSE(till.find_row("plu.dbf", "CODE", "123"));
    // An item the register never had stays absent there.
    add_row_directly("555", "Pear");
    w.Table1->Refresh();
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("555")}));
    ui.expect(pu::ModalResult::Yes);
    w.AskDelete();
    EXPECT_EQ(w.Table1->RecordCount(), 0) << ui.transcript();
    ASSERT_TRUE(till.take_feed());
    EXPECT_FALSE(till.find_row("plu.dbf", "CODE", "555"));
}

TEST_F(PluLifeCycleTest, HeadOfficeMakesDisabledZoneRowsAndDeletesThem) {
    store();
    setup.SysHeadOffice = true;
    for (const char* zone : {"N", "S"})
        add_row("TERRITRY", [&](pd::Table& t) {
            t.FieldByName("COMPCODE").SetAsString(zone);
            t.FieldByName("NAME").SetAsString(std::string("Zone ") + zone);
        });
    bo::TFrmPLUman& w = open();
    add_apple(w);
    auto zone_rows = [&] {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLUZONE");
        t.Open();
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(platform::trim(t.FieldByName("CODE").AsString()) + "|" +
                          platform::trim(t.FieldByName("COMPCODE").AsString()) + "|" +
                          t.FieldByName("ENABLED").AsString());
        return out;
    };
    EXPECT_EQ(zone_rows(), (std::vector<std::string>{"123|N|False", "123|S|False"}));
    // A second post adds no rows.
    w.Table1->Edit();
    w.Table1->FieldByName("DESC").SetAsString("Green apple");
    w.Table1->Post();
    EXPECT_EQ(zone_rows().size(), 2u);
    ui.expect(pu::ModalResult::Yes);
    w.AskDelete();
    EXPECT_TRUE(zone_rows().empty());
}

TEST_F(PluLifeCycleTest, ThePostWritesItsDiagnosticLines) {
    store();
    testsupport::write_text_file(prog() + "/storedesk.INI", "[DIAGNOSTIC]\r\nLOGFILE=YES\r\n");
    setup.current_directory = prog();
    bo::TFrmPLUman& w = open();
    add_apple(w);
    const std::string log = testsupport::read_whole_file(prog() + "/storedesk20260310.txt");
    std::size_t at = 0;
    for (const char* line : {"Before insert", "After Insert disable controls", "Set default non NULL values",
                             "Open SysVars", "Open SysVars done", "After Scroll manual by after insert",
                             "After Scroll begin", "13", "DS update data", "Before post begin",
                             "Before post done", "After Scroll manual by After post", "After Post done"}) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
}

} // namespace
