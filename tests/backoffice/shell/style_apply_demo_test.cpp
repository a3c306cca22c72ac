// The style window of the real back office on a demo store, reached from the manager's menu:
// the "Apply" button beside the price gives the demo style's price to its items and tells the
// terminals, and "Markdown" on the Pricing page records the markdown with the signed-in
// manager's number.
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/groups/markdown_confirm.h"
#include "backoffice/groups/style_maintenance_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

// Runs the demo store builder as a child process, adds two items straight to the store's PLU
// table, and then drives the back office's main form over those files with scripted answers. The
// test logs in, finds the Styles entry, dispatches it and works on the window that comes back.
// Results are checked in the open window and also through new table objects opened on the same
// files. The order matters: items have to exist before the price is applied, and an answer has to
// be queued before the call that asks for it.
void style_apply_demo_store(const std::string& store) {
    testsupport::ChildProcess builder;
    builder.start(build_paths::demostore_program(), {store});
    builder.close_stdin();
    // The output is read to its end before wait(), so the child can't stall on a full pipe.
    while (builder.read_line(60000)) {
    }
    // A fatal assertion in a helper leaves only the helper, which is why the test wraps this call
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
}

// Two items of the demo style S00001, added as the Analysis page would make them.
void style_apply_demo_items(const std::string& data) {
    platform::data::Table items;
    items.SetDatabaseName(data);
    items.SetTableName("PLU.DBF");
    items.Open();
    const std::pair<const char*, const char*> made[] = {{"S00001BLKM", "BLK"}, {"S00001WHTM", "WHT"}};
    for (const auto& [code, colour] : made) {
        items.Append();
        items.FieldByName("CODE").SetAsString(code);
        items.FieldByName("DESC").SetAsString("Demo Tee");
        items.FieldByName("STYLE_").SetAsString("S00001");
        items.FieldByName("COMPCODE00").SetAsString("M");
        items.FieldByName("COMPCODE01").SetAsString(colour);
        // The starting price differs from both 9.99 and 15, so each later check proves a change.
        items.FieldByName("PRICE").SetAsFloat(12.99);
        items.Post();
    }
}

// Opens its own table on each call, so it reads the posted price and not the window's buffer. A
// missing code gives -1, which matches none of the expected prices.
double style_apply_demo_price(const std::string& data, const std::string& code) {
    platform::data::Table items;
    items.SetDatabaseName(data);
    items.SetTableName("PLU.DBF");
    items.SetIndexName("CODE");
    items.Open();
    if (!items.FindKey({platform::data::FieldValue{code}})) return -1;
    return items.FieldByName("PRICE").AsFloat();
}

TEST(StyleApplyDemoStore, TheManagerAppliesTheStylePriceAndMarksTheStyleDown) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(style_apply_demo_store(store));
    const std::string data = store + "/data";
    style_apply_demo_items(data);

    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    ui.expect_dialog([](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QStringLiteral("1"));
        login.Edit2->setText(QStringLiteral("manager1"));
        login.Button1Click();
        return login.GetModalResult();
    });
    auto form = std::make_unique<bo::TForm1>(setup, clock, ui, session, hooks);
    ASSERT_TRUE(form->FormCreate()) << ui.transcript();
    ASSERT_EQ(session.UserNumber, 1);

    const bo::TMenuInfo* entry = nullptr;
    for (int i = 0; i < form->MenuUtil()->Count(); ++i)
        if (form->MenuUtil()->Entry(i).Caption == "Styles") entry = &form->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->Kind, bo::kMenuCodeStyles);
    // The cast gives null if another kind of window was opened, and the QPointer turns null once
    // the window is destroyed.
    QPointer<bo::TFrmSTYLEman> w = dynamic_cast<bo::TFrmSTYLEman*>(form->Dispatch(*entry));
    ASSERT_NE(w, nullptr) << ui.transcript();
    w->FormActivate();
    ASSERT_EQ(w->Table1->FieldByName("CODE").AsString(), "S00001");

    // "Apply" beside the price, with 9.99.
    ui.expect_input("9.99");
    platform::ui::click(*w->Button1);
    const auto asked = ui.calls_of(platform::ui::CallKind::InputQuery);
    ASSERT_EQ(asked.size(), 1u) << ui.transcript();
    // The recorded value is the price offered for editing, 12.99, not the answer 9.99.
    EXPECT_EQ(asked[0].value, "12.99");
    // 9.99 has no exact binary form, so the comparison is made at float precision; 15 is exact and
    // is compared as a double further down.
    EXPECT_FLOAT_EQ(static_cast<float>(style_apply_demo_price(data, "S00001BLKM")), 9.99f);
    EXPECT_FLOAT_EQ(static_cast<float>(style_apply_demo_price(data, "S00001WHTM")), 9.99f);
    const std::string feed = testsupport::read_whole_file(store + "/term1/UPDATES/UPDATES.PLU");
    // The literal is cut after each \xBA because a hex escape takes every hex digit that follows:
    // "\xBA2" would be read as one escape.
    EXPECT_NE(feed.find("183\xBA" "2\xBA" "S00001BLKM\xBA" "59.99\r\n"), std::string::npos) << feed;
    EXPECT_NE(feed.find("183\xBA" "2\xBA" "S00001WHTM\xBA" "59.99\r\n"), std::string::npos) << feed;

    // "Markdown" on the Pricing page, with 15.00.
    w->PageControl1->setCurrentWidget(w->TabSheetPricing);
    // Widgets on a hidden tab page count as not visible, so this holds only once the Pricing page
    // is current.
    ASSERT_TRUE(w->bbtnMarkdown->isVisible());
    ui.expect_dialog([](QDialog& d) {
        auto& dialog = static_cast<bo::TFormMarkdownConfirm&>(d);
        dialog.FormShow();
        dialog.EditPrice->SetText("15.00");
        dialog.bbtnOK->click();
        return dialog.GetModalResult();
    });
    platform::ui::click(*w->bbtnMarkdown);
    {
        platform::data::Table markdowns;
        markdowns.SetDatabaseName(data);
        markdowns.SetTableName("MARKDOWN.DBF");
        markdowns.Open();
        ASSERT_EQ(markdowns.RecordCount(), 1) << ui.transcript();
        markdowns.First();
        // Only the day is compared, because the system clock moves on between the click and this
        // check.
        EXPECT_EQ(platform::format_date_time("mm/dd/yyyy", markdowns.Fields(0).AsDateTime()),
                  platform::format_date_time("mm/dd/yyyy", clock.now()));
        EXPECT_EQ(markdowns.Fields(1).AsString(), "S00001");
        EXPECT_DOUBLE_EQ(markdowns.Fields(2).AsFloat(), 15);
        EXPECT_EQ(markdowns.Fields(3).AsInteger(), 1) << "the signed-in demo manager";
    }
    EXPECT_DOUBLE_EQ(style_apply_demo_price(data, "S00001BLKM"), 15);
    // The open window has to show the new price too, not just the item rows on disk.
    EXPECT_DOUBLE_EQ(w->Table1->FieldByName("PRICE").AsFloat(), 15);
    EXPECT_DOUBLE_EQ(form->Services().MarkdownPrice(), 15);
    w->Close();
    form.reset();
}

} // namespace
} // namespace shell_test
