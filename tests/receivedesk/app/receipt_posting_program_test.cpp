// Posting through the program's own wiring: the form the program's entry makes in an office
// start directory of a demo store; the open demo receipt, with a typed line added, posted by
// the "Post Receipt" button and by the Receipt menu's "Post Receipt".
#include <QAction>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "companion_office.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/entry.h"
#include "receivedesk/app/receive_form.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
namespace pd = platform::data;

// Each test gets an office built afresh. The helpers read results back through tables of their own
// and straight from the files, so the checks see what was stored, not what the form holds in
// memory.
class PostingProgramTest : public testsupport::CompanionOfficeTest {
protected:
    // A failed ASSERT inside build_office only returns from build_office. The wrapper turns it
    // into a fatal failure of SetUp, so the test body does not run on a half-built office.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(build_office()); }
    // Must run before the program is made: the record goes into the office directory, which
    // post_demo_receipt then gives the program as its current directory. The launch key is ensured
    // first, then the record is filled and posted.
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
    // A snapshot of stock by trimmed item code, taken once before and once after posting. Callers
    // look codes up with at(), so a code missing from the table throws instead of reading as zero.
    std::map<std::string, double> on_hands(platform::Clock& clock) {
        std::map<std::string, double> out;
        pd::Table items(&clock);
        items.SetDatabaseName(data);
        items.SetTableName("PLU.DBF");
        items.Open();
        for (items.First(); !items.Eof(); items.Next())
            out[platform::trim(items.FieldByName("CODE").AsString())] = items.FieldByName("OH_QTY").AsFloat();
        return out;
    }
    int status_of(platform::Clock& clock, const std::string& idnum) {
        pd::Table headers(&clock);
        headers.SetDatabaseName(data);
        headers.SetTableName("RECHEAD.DBF");
        headers.Open();
        // EXPECT is used because ASSERT needs a void function. If the receipt is not found, the
        // failure is recorded and the read below still takes place on whatever row is current.
        EXPECT_TRUE(headers.Locate("IDNUM", {pd::FieldValue(idnum)}));
        return static_cast<int>(headers.FieldByName("STATUS").AsInteger());
    }
    static int line_count(const std::string& text) {
        int n = 0;
        // Counts CR LF pairs, so text after the last pair is not a line: "a\r\nb" gives 1, and an
        // empty text gives 0.
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++n;
        return n;
    }
    std::string read(const std::string& path) {
        const std::string real = platform::fs::resolve(path);
        // A file that does not exist yet reads as empty text, so a feed or receipts file first
        // created by the posting needs no special case.
        return platform::fs::file_exists(real) ? platform::fs::read_file(real) : std::string();
    }
    std::string feed_of(const std::string& terminal_dir) {
        std::string d = terminal_dir;
        // A terminal directory may or may not end in a backslash. Both "T1\" and "T1" give
        // "T1\UPDATES\UPDATES.PLU".
        if (!d.empty() && d.back() == '\\') d.pop_back();
        return read(d + "\\UPDATES\\UPDATES.PLU");
    }

    // The demo receipt 000001 opened with "Edit", 1004 typed with quantity 2 and added, then
    // posted by `post`; the receipt, the stock, the receipts file and the feeds checked.
    void post_demo_receipt(const std::function<void(TForm1&)>& post) {
        sign_launch();
        platform::SystemClock clock;
        ui::ScriptedUi scripted;
        // Declared after the scripted UI it refers to, so it is destroyed first.
        ui::ScopedUi scoped(scripted);
        shared::SetupContext setup;
        setup.current_directory = office;
        ReceiveDeskProgram program(clock, scripted, setup, false);
        // The form is declared after the program, setup, UI and clock, so it is destroyed before
        // them at every exit, including an early return from a failed ASSERT.
        std::unique_ptr<TForm1> form(program.CreateMainWindow());
        ASSERT_FALSE(form->EndRequested()) << scripted.transcript();
        form->show();
        ASSERT_TRUE(form->RadioOpen->isChecked());
        const std::vector<std::string> terminals = form->Settings().terminal_dirs;
        ASSERT_FALSE(terminals.empty());
        // The demo store may already hold feed lines, so each terminal's text is kept in the order
        // of `terminals` and only what follows it is counted later.
        std::vector<std::string> feeds_before;
        for (const std::string& t : terminals)
            feeds_before.push_back(feed_of(t));
        const std::string receipts_before = read(data + "\\RECEIPTS.DAT");
        const auto before = on_hands(clock);

        // "Edit" opens the current receipt, so the right one must be current before the click.
        ASSERT_EQ(form->ReceiptNumber(), "000001");
        ui::click(*form->ButtonP8B8); // "Edit"
        ASSERT_TRUE(form->ReceiptPageShown()) << scripted.transcript();
        ui::set_focus(*form->EditCode);
        ui::type_text(*form->EditCode, "1004");
        ui::press_key(*form->EditCode, ui::vk::Return);
        ui::type_text(*form->EditQty, "2");
        ui::press_key(*form->EditQty, ui::vk::Return);
        ui::click(*form->Button5); // "Add"
        // Three lines come with the receipt (1001, 1002 and 1003), and the typed 1004 makes four.
        ASSERT_EQ(form->TableDetail->RecordCount(), 4) << scripted.transcript();
        ASSERT_FALSE(form->ButtonPost->isHidden());
        // Drops the calls made while opening and typing, so the error and warning checks below
        // cover the posting alone.
        scripted.clear();
        // The caller supplies only the way the command is started; everything before and after is
        // shared. An ASSERT that fails inside the callback leaves only the callback, and the
        // checks below still run.
        post(*form);

        EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
        EXPECT_TRUE(scripted.calls_of(ui::CallKind::Warning).empty()) << scripted.transcript();
        EXPECT_EQ(status_of(clock, "000001"), 1);
        EXPECT_TRUE(form->RadioAll->isChecked());
        EXPECT_EQ(form->View(), ReceiptView::All);
        const auto after = on_hands(clock);
        // Compared with the snapshot, not with fixed numbers, so the demo store's starting stock
        // may change without touching this test.
        EXPECT_DOUBLE_EQ(after.at("1004"), before.at("1004") + 2);
        for (const char* code : {"1001", "1002", "1003"})
            EXPECT_DOUBLE_EQ(after.at(code), before.at(code) + 12) << code;
        EXPECT_EQ(line_count(read(data + "\\RECEIPTS.DAT")), line_count(receipts_before) + 4);
        for (std::size_t n = 0; n < terminals.size(); ++n) {
            const std::string feed = feed_of(terminals[n]);
            // rfind with position 0 tests for a prefix: the earlier feed text must still be there
            // unchanged, with new lines only appended. The substr below relies on this having
            // held.
            ASSERT_EQ(feed.rfind(feeds_before[n], 0), 0u) << terminals[n];
            const std::string added = feed.substr(feeds_before[n].size());
            EXPECT_EQ(line_count(added), 4) << terminals[n] << ": " << added;
            // The literal is split because a hex escape takes in every hex digit that follows, so
            // "\xBA1004" would be read as one oversized escape. The check covers the code between
            // two separators and the L after it, not the quantity.
            EXPECT_NE(added.find("\xBA"
                                 "1004"
                                 "\xBA"
                                 "L"),
                      std::string::npos)
                << added;
        }
        EXPECT_TRUE(form->ButtonPost->isHidden());
    }
};

TEST_F(PostingProgramTest, ThePostReceiptButtonPostsTheDemoReceipt) {
    post_demo_receipt([](TForm1& form) { ui::click(*form.ButtonPost); });
}

TEST_F(PostingProgramTest, TheReceiptMenusPostReceiptRunsTheSameCommand) {
    post_demo_receipt([](TForm1& form) {
        // Triggering the action directly would work even if it were in no menu, so its place in
        // the Receipt menu is checked first. It must also be enabled, because trigger() does
        // nothing on a disabled action.
        ASSERT_TRUE(form.MenuReceipt->actions().contains(form.PostReceipt1));
        ASSERT_TRUE(form.PostReceipt1->isEnabled());
        form.PostReceipt1->trigger();
    });
}

} // namespace
} // namespace receivedesk
