// The item quick add and edit form on the demo store as it is built, reached through the
// register's own wiring (InstallRegisterHosts, no routes handed in): an unknown item code asks
// to add it, Yes opens the form laid out by the store's I_PLUMN.INI, Save puts the item into
// the store's item table and the other terminals' feeds, and the code then rings; without a
// usable layout file the clerk is told which file; QUICK_EDIT edits the selected line's item.
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/quickadd/quick_add_form.h"
#include "register/quickadd/quick_add_routes.h"
#include "shared/feed/feed_files.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace demo_quick_add_road_test {

using platform::ui::CallKind;
using platform::ui::ModalResult;

constexpr int kQuickEditFunction = 225;
constexpr int kManager = 0;
constexpr int kCashier = 1;
// The demo store's question for an item code not on file (message 106 of MESSAGES).
const std::string kNotOnFile = "99999\rITEM NOT ON FILE\rAdd it to the item file now?\r\r106";
const platform::TDateTime kRoadNow = platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);

// One item row of the store's PLU.DBF, read by its layout's field types.
struct StoredItem {
    bool found = false;
    std::string description;
    double price = 0.0;
    long long department = 0;
    std::string tax_code;
};

class DemoQuickAddRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::IniFile(demo.term(1) + "/tillpoint.INI").WriteString("Diagnostic", "LogFile", "YES");
        // The program's wiring, and nothing handed in besides it.
        demo.program_hosts = true;
    }
    void start(int user) {
        reg::TForm1& form = demo.open(1, true);
        const demostore::DemoUser& who = demostore::demo_users()[static_cast<std::size_t>(user)];
        demo.expect_sign_in(who.number, who.password);
        ASSERT_EQ(form.begin_stuff(), who.number) << ui().transcript();
    }
    platform::ui::ScriptedUi& ui() { return demo.till().ui; }
    shared::TransactionBuffer& sale() { return *demo.context().Transaction; }

    void expect_form(std::function<ModalResult(reg::TFormQuickAdd&)> script) {
        ui().expect_dialog([this, s = std::move(script)](QDialog& d) {
            ++opened;
            return s(dynamic_cast<reg::TFormQuickAdd&>(d));
        });
    }
    // The sale's line of the code, -1 when it has none.
    int line_of(const std::string& code) {
        for (int i = 0; i < sale().line_count(); ++i)
            if (platform::trim(sale().line(i).text("code")) == code) return i;
        return -1;
    }
    StoredItem stored_item(const std::string& code) {
        platform::data::Table items(nullptr);
        items.SetDatabaseName(store + "/data");
        items.SetTableName("PLU.DBF");
        items.Open();
        StoredItem item;
        for (items.First(); !items.Eof(); items.Next()) {
            if (platform::trim(items.FieldByName("CODE").AsString()) != code) continue;
            item.found = true;
            item.description = platform::trim(items.FieldByName("DESC").AsString());
            item.price = items.FieldByName("PRICE").AsFloat();
            item.department = items.FieldByName("DEPT").AsInteger();
            item.tax_code = platform::trim(items.FieldByName("TAX_CODE").AsString());
        }
        items.Close();
        return item;
    }
    std::string item_feed(int terminal) {
        const std::string path = shared::FeedFiles(demo.term(terminal), shared::kItemFeedExtension).feed;
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    std::vector<std::string> warnings() {
        std::vector<std::string> texts;
        for (const auto& call : ui().calls_of(CallKind::Warning))
            texts.push_back(call.text);
        return texts;
    }
    // The log's "not available" notes but the printer slots' (they print to files here).
    std::vector<std::string> unavailable() {
        std::vector<std::string> lines;
        for (const std::string& name : platform::fs::list_directory(demo.term(1))) {
            if (name.rfind("ZuzLog", 0) != 0) continue;
            for (const std::string& line :
                 platform::split_text_lines(platform::fs::read_file(demo.term(1) + "/" + name)))
                if (line.find("not available") != std::string::npos &&
                    line.find("Windows printer output") == std::string::npos)
                    lines.push_back(line);
        }
        return lines;
    }
    static std::string label(const reg::TFormQuickAdd& f, int row) {
        return f.lblQuickAdd[row - 1]->text().toStdString();
    }
    static std::vector<std::string> box_items(const reg::TFormQuickAdd& f, int row) {
        std::vector<std::string> items;
        for (int i = 0; i < f.DBcbQuickAdd[row - 1]->count(); ++i)
            items.push_back(f.DBcbQuickAdd[row - 1]->itemText(i).toStdString());
        return items;
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, kRoadNow};
    int opened = 0;
};

TEST_F(DemoQuickAddRoadTest, AnUnknownCodeOpensTheStoresFormWhoseSaveMakesAnItemThatRings) {
    start(kCashier);
    // The not-on-file question, answered Yes, then the form on the code.
    ui().expect(ModalResult::Yes);
    expect_form([](reg::TFormQuickAdd& f) {
        EXPECT_EQ(f.Caption(), "PLU Quick Add");
        const std::vector<std::string> captions = {"Item Code:", "Alternate Code:", "Description:", "Price:",
                                                   "Department:", "Tax Code:", "On Hand:", "Price Type:"};
        EXPECT_EQ(f.RowsInUse(), static_cast<int>(captions.size()));
        for (std::size_t row = 1; row <= captions.size(); ++row)
            EXPECT_EQ(label(f, static_cast<int>(row)), captions[row - 1]) << "row " << row;
        // The department and the price type are chosen from lists, the others typed.
        EXPECT_FALSE(f.DBcbQuickAdd[4]->isHidden());
        EXPECT_EQ(box_items(f, 5).front(), "1 - GROCERY");
        EXPECT_FALSE(f.DBcbQuickAdd[7]->isHidden());
        EXPECT_EQ(box_items(f, 8).front(), "NORMAL");
        EXPECT_FALSE(f.DBedtQuickAdd[2]->isHidden());
        // The code in both code rows, the store's defaults in the new item.
        EXPECT_EQ(f.DBedtQuickAdd[0]->Text(), "99999");
        EXPECT_EQ(f.DBedtQuickAdd[1]->Text(), "99999");
        EXPECT_EQ(f.TablePLU->FieldByName("DEPT").AsInteger(), 1);
        EXPECT_EQ(f.DBedtQuickAdd[5]->Text(), "3");
        f.DBedtQuickAdd[2]->TakeText("QUICK BREAD");
        f.DBedtQuickAdd[3]->TakeText("2.5");
        platform::ui::click(*f.btnOk);
        EXPECT_EQ(f.DBedtQuickAdd[0]->Text(), "") << "the form starts the next item";
        platform::ui::click(*f.btnDone);
        return f.GetModalResult();
    });
    demo.key("99999");
    ASSERT_EQ(opened, 1) << ui().transcript();
    EXPECT_EQ(line_of("99999"), -1) << "the unknown code itself rang nothing";

    const StoredItem item = stored_item("99999");
    ASSERT_TRUE(item.found) << "the store's item table holds the new item";
    EXPECT_EQ(item.description, "QUICK BREAD");
    EXPECT_NEAR(item.price, 2.5, 0.001);
    EXPECT_EQ(item.department, 1);
    EXPECT_EQ(item.tax_code, "3");
    // Every other terminal's feed learns it; this terminal's own does not.
    const std::string line = "183\xBA"
                             "1\xBA"
                             "99999\xBA"
                             "299999\xBA"
                             "3QUICK BREAD\xBA"
                             "41\xBA"
                             "5250\xBA\r\n";
    for (int terminal = 2; terminal <= demostore::kTerminalCount; ++terminal)
        EXPECT_EQ(item_feed(terminal), line) << "terminal " << terminal;
    EXPECT_EQ(item_feed(1), "");

    // The code now rings as the item.
    demo.key("99999");
    const int rung = line_of("99999");
    ASSERT_GE(rung, 0) << ui().transcript();
    EXPECT_EQ(platform::trim(sale().line(rung).text("desc")), "QUICK BREAD");
    EXPECT_NEAR(sale().line(rung).real("amount"), 2.5, 0.001);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(warnings(), std::vector<std::string>{kNotOnFile}) << ui().transcript();
    EXPECT_EQ(unavailable(), std::vector<std::string>{});
}

// A layout file the form cannot use, and the message that names it.
struct LayoutCase {
    const char* name;
    bool present;       // I_PLUMN.INI left in the data directory, with `text`
    const char* text;
    bool no_rows;       // the no-rows message, else the missing-file one
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class DemoQuickAddLayoutTest : public DemoQuickAddRoadTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DemoQuickAddLayoutTest, AnUnknownCodeTellsTheClerkWhichFileTheFormLacks) {
    const LayoutCase& c = GetParam();
    const std::string path = store + "/data/I_PLUMN.INI";
    if (c.present)
        testsupport::write_text_file(path, c.text);
    else
        platform::fs::remove_file(path);
    start(kCashier);
    // Yes to the question; no form may open (the scripted UI refuses a dialog not queued).
    ui().expect(ModalResult::Yes);
    demo.key("99999");
    EXPECT_EQ(opened, 0);
    const std::string expected = c.no_rows ? reg::QuickAddNoRowsText(path) : reg::QuickAddLayoutMissingText(path);
    const std::vector<std::string> shown = {kNotOnFile, expected};
    EXPECT_EQ(warnings(), shown) << ui().transcript();
    EXPECT_NE(expected.find(path), std::string::npos);
    EXPECT_FALSE(stored_item("99999").found);
    EXPECT_EQ(line_of("99999"), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoQuickAddLayoutTest,
    ::testing::Values(LayoutCase{"Missing", false, "", false},
                      LayoutCase{"NoRowCounted", true, "[I_PLUMN]\nQuickAdd1=Item Code,CODE,16,\n", true},
                      LayoutCase{"RowsOfUnknownFields", true,
                                 "[I_PLUMN]\nQuickAddCount=2\nQuickAdd1=Code,NO_SUCH,16,\nQuickAdd2=Code, CODE,16,\n",
                                 true}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(DemoQuickAddRoadTest, QuickEditOpensTheSelectedLinesItemAndItsSaveChangesWhatRings) {
    start(kManager);
    demo.key("1001");
    demo.key("1002");
    const int rice = line_of("1002");
    ASSERT_GE(rice, 0) << ui().transcript();
    ASSERT_GE(line_of("1001"), 0);
    demo.context().ReceiptGrid.currentRow = rice;
    expect_form([](reg::TFormQuickAdd& f) {
        EXPECT_EQ(f.Caption(), "PLU Quick Edit");
        EXPECT_EQ(f.DBedtQuickAdd[0]->Text(), "1002");
        EXPECT_EQ(f.DBedtQuickAdd[2]->Text(), "RICE 2KG");
        EXPECT_TRUE(f.btnDone->isHidden());
        f.DBedtQuickAdd[3]->TakeText("6.49");
        platform::ui::click(*f.btnOk);
        return f.GetModalResult();
    });
    demo.key("", kQuickEditFunction);
    ASSERT_EQ(opened, 1) << ui().transcript();
    EXPECT_NEAR(stored_item("1002").price, 6.49, 0.001);

    // The item rings at its new price; the line rung before keeps its own.
    const int before = sale().line_count();
    demo.key("1002");
    ASSERT_EQ(sale().line_count(), before + 1) << ui().transcript();
    EXPECT_NEAR(sale().line(before).real("amount"), 6.49, 0.001);
    EXPECT_NEAR(sale().line(rice).real("amount"), 5.99, 0.001);
    EXPECT_EQ(unavailable(), std::vector<std::string>{});
}

} // namespace demo_quick_add_road_test
