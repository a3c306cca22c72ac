// The receiving program's posting as the registers see it: a two-line receipt (a plain item
// and a serial-numbered one) posted by the program's form on a demo store whose terminals keep
// their own copies of the store's tables, then terminal 1's feed pass in another process (the
// register's synchronisation dialog, as its feed timer runs it) applies the on-hand line to
// the register's own item table, while terminal 2's feed keeps both lines for its own pass.
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "companion_office.h"
#include "demo_register.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/entry.h"
#include "receivedesk/app/line_feeds.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_form.h"
#include "register/sync/sync_engine.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
namespace pd = platform::data;

const std::string SYNC_SEP = "\xBA";
constexpr const char* kPlainCode = "1001";
constexpr const char* kSerialCode = "1005";
constexpr const char* kSerial = "SN-0001";

class PostingSyncTest : public testsupport::CompanionOfficeTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(build_office());
        // Each terminal on its own copy of the tables, its feed applied up to 1000 lines a pass.
        testsupport::make_demo_store_synchronise(store, reg::link_mode::DirectStock);
        {
            shared::TStoreTag tag(data, "STORETAG.DAT");
            tag.writesupport_serialized_inventory(true);
            ASSERT_TRUE(tag.Post());
        }
        platform::SystemClock clock;
        set_fields("PLU.DBF", "CODE", kSerialCode, {{"SERIAL_", "1"}});
        add_receipt_row("RECHEAD.DBF", {{"IDNUM", "000009"},
                                        {"STORE_", "1"},
                                        {"FSTORE_", "0"},
                                        {"TYPE", "1"},
                                        {"STATUS", "0"},
                                        {"RCPT_TYPE", "0"},
                                        {"POSTED_", "F"}});
        add_receipt_row("RECDET.DBF",
                        {{"IDNUM", "000009"}, {"CODE", kPlainCode}, {"UNP_RCPT", "3"}, {"UNIT_COST", "1.1"}});
        add_receipt_row("RECDET.DBF", {{"IDNUM", "000009"},
                                       {"CODE", kSerialCode},
                                       {"STYLE_", kSerialCode},
                                       {"ESN", kSerial},
                                       {"UNP_RCPT", "1"},
                                       {"UNIT_COST", "1.1"}});
    }
    void sign_launch() {
        platform::SystemClock now;
        ASSERT_TRUE(shared::ensure_launch_key(prog));
        shared::TLRUNTag record(office, shared::kLRUNFileName, prog, now);
        record.AllocBuf(shared::kLRUNTagSize);
        record.writeeofmarker(26);
        record.writename(0, "LRUN");
        record.writename(1, "LUSER");
        record.writedata(1, "1");
        ASSERT_TRUE(record.Post());
    }
    void add_receipt_row(const std::string& table,
                         const std::vector<std::pair<std::string, std::string>>& row) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (const auto& [name, value] : row) {
            pd::Field* field = FindLayoutField(t, name);
            ASSERT_NE(field, nullptr) << table << " " << name;
            field->SetAsString(value);
        }
        t.Post();
    }
    void set_fields(const std::string& table, const char* key, const std::string& value,
                    const std::vector<std::pair<std::string, std::string>>& fields) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName(key).AsString()) == value) {
                t.Edit();
                for (const auto& [name, text] : fields)
                    t.FieldByName(name).SetAsString(text);
                t.Post();
                return;
            }
        ADD_FAILURE() << value << " not in " << table;
    }
    double store_on_hand(const std::string& code) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("PLU.DBF");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("CODE").AsString()) == code)
                return t.FieldByName("OH_QTY").AsFloat();
        ADD_FAILURE() << code;
        return -1;
    }
    std::string feed_of(int terminal) {
        const std::string path =
            platform::fs::resolve(store + "/term" + std::to_string(terminal) + "/UPDATES/UPDATES.PLU");
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    std::string ask(const std::string& request) {
        EXPECT_TRUE(terminal1.write_line(request));
        return terminal1.read_line(30000).value_or("<nothing>");
    }

    testsupport::ChildProcess terminal1;
};

TEST_F(PostingSyncTest, TerminalOnesFeedPassTakesThePostedOnHandAndTerminalTwoKeepsItsLines) {
    sign_launch();
    const std::string feed1_before = feed_of(1), feed2_before = feed_of(2);
    {
        platform::SystemClock clock;
        ui::ScriptedUi scripted;
        ui::ScopedUi scoped(scripted);
        shared::SetupContext setup;
        setup.current_directory = office;
        ReceiveDeskProgram program(clock, scripted, setup, false);
        std::unique_ptr<TForm1> form(program.CreateMainWindow());
        ASSERT_FALSE(form->EndRequested()) << scripted.transcript();
        ASSERT_TRUE(form->Settings().serialized_inventory);
        form->show();
        ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {pd::FieldValue(std::string("000009"))}));
        ui::click(*form->ButtonP8B8); // "Edit"
        ASSERT_TRUE(form->ReceiptPageShown()) << scripted.transcript();
        scripted.clear();
        ui::click(*form->ButtonPost);
        ASSERT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
        ASSERT_TRUE(scripted.calls_of(ui::CallKind::Warning).empty()) << scripted.transcript();
    }
    const double posted_on_hand = store_on_hand(kPlainCode);
    const std::string on_hand_line =
        "183" + SYNC_SEP + "2" + SYNC_SEP + kPlainCode + SYNC_SEP + "L" + GeneralNumber(posted_on_hand);
    const std::string serial_line =
        "184" + SYNC_SEP + "1" + SYNC_SEP + kSerialCode + SYNC_SEP + kSerial + SYNC_SEP + "0";
    // Both terminals' feeds got both lines.
    for (int t : {1, 2}) {
        const std::string feed = feed_of(t);
        EXPECT_NE(feed.find(on_hand_line + "\r\n"), std::string::npos) << t << ": " << feed;
        EXPECT_NE(feed.find(serial_line), std::string::npos) << t << ": " << feed;
    }
    const std::string feed2_after_posting = feed_of(2);

    terminal1.start(testsupport::helper_path("TERMINAL_FEED"), {store, "1"});
    ASSERT_EQ(terminal1.read_line(30000), std::optional<std::string>("ready"));
    ASSERT_NE(ask("onhand " + std::string(kPlainCode)), "ONHAND " + GeneralNumber(posted_on_hand));
    ASSERT_EQ(ask("serial " + std::string(kSerialCode) + " " + kSerial), "UNKNOWN");
    EXPECT_EQ(ask("pass"), "PASSED");
    EXPECT_EQ(ask("onhand " + std::string(kPlainCode)), "ONHAND " + GeneralNumber(posted_on_hand));
    EXPECT_EQ(ask("serial " + std::string(kSerialCode) + " " + kSerial), "KNOWN");
    terminal1.close_stdin();
    EXPECT_EQ(terminal1.wait(), 0);
    // Terminal 1's pass took its feed; terminal 2's still holds both lines for its own pass.
    EXPECT_EQ(feed_of(1).find(on_hand_line), std::string::npos) << feed_of(1);
    EXPECT_EQ(feed_of(2), feed2_after_posting);
    EXPECT_NE(feed_of(2).find(serial_line), std::string::npos);
}

} // namespace
} // namespace receivedesk
