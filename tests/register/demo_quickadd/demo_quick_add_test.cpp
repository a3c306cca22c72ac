// The item quick add and edit form on a demo store, reached as the program wires it: register
// functions 224 and 225 behind the supervisor sign-in, the not-an-item warning answered Yes,
// the product inquiry's Quick Edit, and an item added on register 1 that register 2's feed pass
// (a helper program, another process) creates in its own item table.
#include <QDialog>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/customers/customer_host.h"
#include "register/quickadd/quick_add_form.h"
#include "register/quickadd/quick_add_routes.h"
#include "register/sync/part_sync_dialog.h"
#include "shared/feed/feed_files.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

constexpr int kQuickAddFunction = 224;
constexpr int kQuickEditFunction = 225;
constexpr int kManager = 0;
constexpr int kCashier = 1;

const platform::TDateTime kQuickAddNow = platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);

class DemoQuickAddTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::write_text_file(store + "/data/I_PLUMN.INI", "[I_PLUMN]\nQuickAddCount=4\n"
                                                                  "QuickAdd1=Code,CODE,16,x\n"
                                                                  "QuickAdd2=Number,PLU_NUM,16,x\n"
                                                                  "QuickAdd3=Description,DESC,30,x\n"
                                                                  "QuickAdd4=Price,PRICE,10,x\n");
        platform::IniFile ini(demo.term(1) + "/tillpoint.INI");
        ini.WriteString("Diagnostic", "LogFile", "YES");
        // An entered code that is no item asks the not-an-item question.
        shared::TTermTag tag(demo.term(1), "termtag.dat");
        tag.writealert_plu_does_not_exist(1);
        ASSERT_TRUE(tag.Post());
        demo.program_hosts = true;
        // As the program opens the register.
        demo.quick_add_routes = reg::MakeQuickAddRoutes();
        demo.part_sync_factory = reg::MakePartSyncDialog;
    }

    // Terminal 1 through its start-up, signed in as a demo user.
    void start(int user) {
        reg::TForm1& form = demo.open(1, true);
        const demostore::DemoUser& who = demostore::demo_users()[static_cast<std::size_t>(user)];
        demo.expect_sign_in(who.number, who.password);
        ASSERT_EQ(form.begin_stuff(), who.number) << ui().transcript();
    }
    platform::ui::ScriptedUi& ui() { return demo.till().ui; }
    reg::RegisterContext& context() { return demo.context(); }

    // The next quick form, run by the script; `opened` counts the forms shown.
    void expect_form(std::function<ModalResult(reg::TFormQuickAdd&)> script) {
        ui().expect_dialog([this, s = std::move(script)](QDialog& d) {
            ++opened;
            return s(dynamic_cast<reg::TFormQuickAdd&>(d));
        });
    }
    // One question of the prompt line answered: the text typed, then Enter or Escape.
    void answer_prompt(const std::string& typed, bool ok) { demo.expect_prompt_line(typed, ok); }
    static std::string code_of(reg::TFormQuickAdd& f) { return f.TablePLU->FieldByName("CODE").AsString(); }

    // The diagnostic log's lines of the day that hold the text.
    std::vector<std::string> log_lines_with(const std::string& text) {
        std::vector<std::string> found;
        for (const std::string& name : platform::fs::list_directory(demo.term(1))) {
            if (name.rfind("ZuzLog", 0) != 0) continue;
            for (const std::string& line :
                 platform::split_text_lines(platform::fs::read_file(demo.term(1) + "/" + name)))
                if (line.find(text) != std::string::npos) found.push_back(line);
        }
        return found;
    }

    // What the log names as not available, but the notice that this machine has no desktop
    // printer for the printer slots, which print to their files instead.
    std::vector<std::string> unavailable() {
        std::vector<std::string> lines;
        for (const std::string& line : log_lines_with("not available"))
            if (line.find("Windows printer output not available") == std::string::npos)
                lines.push_back(line);
        return lines;
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, kQuickAddNow};
    int opened = 0;
};

TEST_F(DemoQuickAddTest, QuickAddAsksTheSupervisorAndACancelledSignInOpensNothing) {
    start(kCashier);
    // The supervisor is asked at the prompt line; nobody signs in.
    answer_prompt("", false);
    demo.key("", kQuickAddFunction);
    EXPECT_EQ(opened, 0) << ui().transcript();

    // The manager signs in (number, then password): the add form opens with no code.
    const demostore::DemoUser& manager = demostore::demo_users()[kManager];
    answer_prompt(std::to_string(manager.number), true);
    answer_prompt(manager.password, true);
    expect_form([](reg::TFormQuickAdd& f) {
        EXPECT_EQ(f.Caption(), "PLU Quick Add");
        EXPECT_EQ(code_of(f), "");
        return ModalResult::Cancel;
    });
    demo.key("", kQuickAddFunction);
    EXPECT_EQ(opened, 1) << ui().transcript();
    EXPECT_TRUE(log_lines_with("function 224").empty());
}

TEST_F(DemoQuickAddTest, QuickEditBeepsWithoutASaleAndEditsTheSelectedGoodsLine) {
    start(kManager);
    const std::size_t beeps = ui().calls_of(CallKind::Beep).size();
    demo.key("", kQuickEditFunction);
    EXPECT_GT(ui().calls_of(CallKind::Beep).size(), beeps) << ui().transcript();
    EXPECT_EQ(opened, 0);

    demo.key("1001");
    ASSERT_TRUE(context().Sale.open);
    shared::TransactionBuffer& sale = *context().Transaction;
    int line = -1;
    for (int i = 0; i < sale.line_count(); ++i)
        if (platform::trim(sale.line(i).text("code")) == "1001") line = i;
    ASSERT_GE(line, 0);
    context().ReceiptGrid.currentRow = line;
    expect_form([](reg::TFormQuickAdd& f) {
        EXPECT_EQ(f.Caption(), "PLU Quick Edit");
        EXPECT_EQ(code_of(f), "1001");
        return ModalResult::Cancel;
    });
    demo.key("", kQuickEditFunction);
    EXPECT_EQ(opened, 1);

    // A line of kind 4 is no goods line: nothing opens.
    sale.line(line).set_integer("type", 4);
    demo.key("", kQuickEditFunction);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(log_lines_with("function 225").empty());
}

TEST_F(DemoQuickAddTest, TheNotAnItemWarningAndTheInquiryOpenTheForm) {
    start(kManager);
    ui().expect(ModalResult::Yes);
    expect_form([](reg::TFormQuickAdd& f) {
        EXPECT_EQ(f.Caption(), "PLU Quick Add");
        EXPECT_EQ(code_of(f), "99999");
        EXPECT_EQ(f.TablePLU->FieldByName("PLU_NUM").AsString(), "99999");
        return ModalResult::Cancel;
    });
    demo.key("99999");
    EXPECT_EQ(opened, 1) << ui().transcript();

    // The product inquiry's Quick Edit, through the program's customer host.
    expect_form([](reg::TFormQuickAdd& f) {
        EXPECT_EQ(f.Caption(), "PLU Quick Edit");
        EXPECT_EQ(code_of(f), "1001");
        return ModalResult::Cancel;
    });
    EXPECT_EQ(reg::customer_host(context()).QuickEditItem("1001"), 0);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(unavailable(), std::vector<std::string>{});
}

TEST_F(DemoQuickAddTest, AnItemAddedOnRegisterOneReachesRegisterTwosItemTableThroughItsFeedPass) {
    // The store works offline: its registers apply up to 100 feed lines a pass.
    {
        const std::string path = store + "/data/storetag.dat";
        std::string text = platform::fs::read_file(path);
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        platform::write_int(bytes, shared::storetag_field(shared::StoreTagField::support_network_offline), 3);
        platform::write_int(bytes, shared::storetag_field(shared::StoreTagField::offline_update_iterations),
                            100);
        platform::fs::write_file(path, std::string(bytes.begin(), bytes.end()));
    }
    // Terminal 2 keeps its own copy of the register's tables and settings, made before the
    // item exists.
    const std::string local = demo.term(2) + "/local";
    std::filesystem::copy(store + "/data", local, std::filesystem::copy_options::recursive);
    {
        shared::TSysTag sys(demo.term(2), "systag.dat");
        sys.writealternate_data_directory(local);
        ASSERT_TRUE(sys.Post());
        platform::IniFile ini(demo.term(2) + "/tillpoint.INI");
        ini.WriteString("Diagnostic", "LogFile", "YES");
        ini.WriteString("Diagnostic", "PartSync", "YES");
    }

    start(kManager);
    expect_form([](reg::TFormQuickAdd& f) {
        f.DBedtQuickAdd[0]->TakeText("123");
        f.DBedtQuickAdd[1]->TakeText("123");
        f.DBedtQuickAdd[2]->TakeText("QUICK BREAD");
        f.DBedtQuickAdd[3]->TakeText("2.5");
        platform::ui::click(*f.btnOk);
        EXPECT_EQ(code_of(f), "") << "the next item";
        return ModalResult::Cancel;
    });
    demo.key("", kQuickAddFunction);
    ASSERT_EQ(opened, 1);
    const std::string feed = shared::FeedFiles(demo.term(2), shared::kItemFeedExtension).feed;
    ASSERT_TRUE(platform::fs::file_exists(feed));
    EXPECT_NE(platform::fs::read_file(feed).find("183\xBA"
                                                 "1\xBA"
                                                 "123\xBA"),
              std::string::npos);
    // Register 1's own item file is the store's table itself in the demo store: its append
    // meets the item just posted and is refused, silently, so no POS.PLU line follows.
    EXPECT_FALSE(platform::fs::file_exists(demo.term(1) + "/POS.PLU"));
    EXPECT_TRUE(ui().calls_of(CallKind::Warning).empty()) << ui().transcript();
    EXPECT_EQ(unavailable(), std::vector<std::string>{}) << "the road reached every routine it calls";
    demo.close();

    testsupport::ChildProcess till;
    till.start(testsupport::helper_path("FEED_PASS_TILL"), {store});
    const std::optional<std::string> answer = till.read_line(120000);
    EXPECT_EQ(answer.value_or("<nothing>"), "applied");
    EXPECT_EQ(till.wait(), 0);
    EXPECT_TRUE(!platform::fs::file_exists(feed) || platform::fs::read_file(feed).empty())
        << "the feed pass took the line";

    platform::data::Table items(nullptr);
    items.SetDatabaseName(local);
    items.SetTableName("PLU.DBF");
    items.Open();
    bool found = false;
    for (items.First(); !items.Eof(); items.Next()) {
        if (platform::trim(items.FieldByName("CODE").AsString()) != "123") continue;
        found = true;
        EXPECT_EQ(platform::trim(items.FieldByName("DESC").AsString()), "QUICK BREAD");
        EXPECT_NEAR(items.FieldByName("PRICE").AsFloat(), 2.5, 0.001);
    }
    items.Close();
    EXPECT_TRUE(found) << "register 2's own item table holds the new item";
}

} // namespace
