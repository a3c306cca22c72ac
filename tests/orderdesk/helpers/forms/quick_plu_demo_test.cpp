// The quick item form on the demo store with another program at the change feed: a second
// process holds terminal 1's feed lock while the form saves a price change; once it lets go,
// each terminal's feed holds the item line once and the register's feed reader takes it.
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

#include "build_paths.h"
#include "child_process.h"
#include "orderdesk/helpers/forms/quick_plu_form.h"
#include "platform/data/dataset.h"
#include "platform/time/clock.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/feed/feed_reader.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "shared/tables/table_classes.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace ui = platform::ui;

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

TEST(QuickPluDemoStore, APriceChangeWaitsForAFeedAnotherProgramHoldsAndReachesBothRegisters) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        builder.close_stdin();
        while (builder.read_line(30000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }
    // The back office's own place beside the terminals: its system record and system INI.
    const std::string office = store + "/office";
    testsupport::make_dirs(office);
    {
        shared::TSysTag tag(office, "SysTag.Dat");
        tag.writewindows_program_directory(store + "/programs");
        tag.writedata_directory(store + "/data");
        ASSERT_TRUE(tag.Post());
    }
    testsupport::write_text_file(store + "/data/Rarevova.ini", "[String]\r\nProgName=Orders\r\n");

    testsupport::ChildProcess holder;
    holder.start(build_paths::feed_holder(), {store + "/term1", "PLU"});
    ASSERT_EQ(holder.read_line(), "LOCKED");

    ui::ScriptedUi scripted;
    ui::ScopedUi scoped(scripted);
    bool saving = false;
    bool released = false;
    scripted.set_pump([&](int) {
        QApplication::processEvents();
        if (!saving || released) return;
        // The form waits for terminal 1's feed now: the other program lets go.
        released = true;
        ASSERT_TRUE(holder.write_line("release"));
        ASSERT_EQ(holder.read_line(), "RELEASED");
    });
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.current_directory = office;
    QuickPluContext context{setup, clock, scripted};
    QWidget owner;
    scripted.expect_dialog([&](QDialog& d) {
        auto& form = dynamic_cast<TFrmQUKPLU_man&>(d);
        form.show();
        QApplication::processEvents();
        ui::press_key(form, ui::vk::F3);
        ui::set_focus(*form.DBEditPRICE);
        form.DBEditPRICE->selectAll();
        ui::type_text(*form.DBEditPRICE, "2.59");
        saving = true;
        ui::click(*form.BitBtn1);
        return form.GetModalResult();
    });
    EXPECT_TRUE(ShowQuickPluEdit(context, &owner, "1001")) << scripted.transcript();
    EXPECT_TRUE(released) << "the save did not wait for the held feed";
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();

    const std::string line = "183\xBA"
                             "1\xBA"
                             "1001\xBA"
                             "5259\r\n";
    for (const char* term : {"term1", "term2"}) {
        const std::string dir = store + "/" + term;
        EXPECT_EQ(count_of(testsupport::read_whole_file(dir + "/UPDATES/UPDATES.PLU"), line), 1) << term;
        // The register's reader takes the feed and finds the one new item line.
        ASSERT_TRUE(shared::take_feed(dir)) << term;
        const std::string taken = testsupport::read_whole_file(dir + "/UPDATES/UPDATES.LAR");
        EXPECT_EQ(count_of(taken, "183\xBA"
                                  "1\xBA"),
                  1)
            << term;
        EXPECT_EQ(count_of(taken, line), 1) << term;
    }
}

} // namespace
} // namespace orderdesk
