// The stock movement through the program's own wiring: the form the program's entry makes in
// an office start directory of a demo store, with the stock tables its start opens, moves the
// demo receipt's first line into stock with its history row and a feed line per terminal.
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companion_office.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/entry.h"
#include "receivedesk/app/line_feeds.h"
#include "receivedesk/app/receive_form.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
namespace pd = platform::data;

class LineStockProgramTest : public testsupport::CompanionOfficeTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(build_office()); }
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
    double on_hand(platform::Clock& clock, const std::string& code) {
        pd::Table items(&clock);
        items.SetDatabaseName(data);
        items.SetTableName("PLU.DBF");
        items.SetIndexName("CODE");
        items.Open();
        EXPECT_TRUE(items.FindKey({pd::FieldValue{code}})) << code;
        return items.FieldByName("OH_QTY").AsFloat();
    }
    std::string feed_of(const std::string& terminal_dir) {
        std::string dir = terminal_dir;
        if (!dir.empty() && dir.back() == '\\') dir.pop_back();
        const std::string path = platform::fs::resolve(dir + "\\UPDATES\\UPDATES.PLU");
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
};

TEST_F(LineStockProgramTest, TheFirstLineOfTheOpenDemoReceiptMovesIntoStockWithHistoryAndFeeds) {
    sign_launch();
    platform::SystemClock clock;
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped(scripted);
    shared::SetupContext setup;
    setup.current_directory = office;
    ReceiveDeskProgram program(clock, scripted, setup, false);
    std::unique_ptr<TForm1> form(program.CreateMainWindow());
    ASSERT_FALSE(form->EndRequested()) << scripted.transcript();
    // The start opened the posting's stock tables.
    ASSERT_TRUE(form->TablePluStore && form->TablePluStore->Active());
    ASSERT_TRUE(form->TableTranHist && form->TableTranHist->Active());
    ASSERT_TRUE(form->TableKitDets && form->TableKitDets->Active());
    // The from-store list names the stores a movement may touch.
    EXPECT_TRUE(form->StoreKnown(1));
    EXPECT_FALSE(form->StoreKnown(0));
    EXPECT_FALSE(form->StoreKnown(99));
    const std::vector<std::string> terminals = form->Settings().terminal_dirs;
    ASSERT_FALSE(terminals.empty());
    std::vector<std::string> feeds_before;
    for (const std::string& t : terminals)
        feeds_before.push_back(feed_of(t));

    ASSERT_EQ(form->ReceiptNumber(), "000001");
    ui::click(*form->ButtonP8B8); // "Edit": the receipt's stored lines ranged on it
    ASSERT_TRUE(form->ReceiptPageShown()) << scripted.transcript();
    bo::TOrvantaTable& line = *form->TableDetail_org;
    line.First();
    const std::string code = platform::trim(line.FieldByName("CODE").AsString());
    ASSERT_EQ(code, "1001");
    line.Edit();
    line.FieldByName("UNP_RCPT").SetAsFloat(5);
    line.Post();
    const double before = on_hand(clock, code);
    const int history_before = form->TableTranHist->RecordCount();

    ReceiptsFile receipts(data);
    receipts.Open();
    form->PostLineStock(receipts);

    EXPECT_DOUBLE_EQ(on_hand(clock, code), before + 5);
    EXPECT_EQ(form->TableTranHist->RecordCount(), history_before + 1);
    {
        pd::Table history(&clock);
        history.SetDatabaseName(data);
        history.SetTableName("TRANHIST.DBF");
        history.Open();
        history.Last();
        EXPECT_EQ(platform::trim(history.FieldByName("CODE").AsString()), code);
        EXPECT_EQ(history.FieldByName("TYPE").AsInteger(), 1);
        EXPECT_DOUBLE_EQ(history.FieldByName("QTY").AsFloat(), 5);
        EXPECT_EQ(platform::trim(history.FieldByName("REFERENCE").AsString()), "000001");
        EXPECT_DOUBLE_EQ(history.FieldByName("OH_AFTER").AsFloat(), before + 5);
    }
    const std::string sep = "\xBA";
    const std::string expected =
        "183" + sep + "2" + sep + code + sep + "L" + GeneralNumber(before + 5) + "\r\n";
    for (std::size_t n = 0; n < terminals.size(); ++n)
        EXPECT_EQ(feed_of(terminals[n]), feeds_before[n] + expected) << terminals[n];
    line.Refresh();
    EXPECT_TRUE(line.FieldByName("POSTED_").AsBoolean());
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
}

} // namespace
} // namespace receivedesk
