// The tare window's change lines applied by a register: posts and deletes write the tare
// record to terminal 1's UPDATES.PLU, and the register's feed pass over that terminal folder
// applies them to the register's own tare file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/daily/small_table_forms.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/sync/feed_pass.h"
#include "register_fixture.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// Puts the 0xBA separator between fields and none before the first or after the last, then ends
// the line with CR LF. {"107", "30"} becomes 107, 0xBA, 30, CR LF.
std::string tare_feed_line(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? std::string(1, '\xBA') : std::string()) + fields[i];
    return line + "\r\n";
}

// Appends one row through its own table handle and closes it again, so the row is posted before
// the window or the feed pass opens the file. The fixture uses it for both the office's and the
// register's copy.
void add_tare(const std::string& directory, int number, double weight) {
    pd::Table t;
    t.SetDatabaseName(directory);
    t.SetTableName("TARE.DBF");
    t.Open();
    t.Append();
    t.FieldByName("TARE_NUM").SetAsInteger(number);
    t.FieldByName("WEIGHT").SetAsFloat(weight);
    t.Post();
    t.Close();
}

// The register's tares as number -> weight, in file order.
std::vector<std::pair<int, double>> tares_of(const std::string& directory) {
    std::vector<std::pair<int, double>> out;
    pd::Table t;
    t.SetDatabaseName(directory);
    t.SetTableName("TARE.DBF");
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        out.emplace_back(static_cast<int>(t.FieldByName("TARE_NUM").AsInteger()), t.FieldByName("WEIGHT").AsFloat());
    return out;
}

class OfficeTareToRegisterTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(data);
        testsupport::make_dirs(terminal + "/UPDATES");
        setup.DataDir = data;
        setup.winprog = data;
        setup.Lang_Ext = "ENG";
        // The layout has to lie in the data directory before build_table runs, since that
        // directory is what the call is given.
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/TARE.DEF", data + "/TARE.DEF", true));
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        ASSERT_EQ(shared::build_table("TARE", data, options).status, shared::BuildStatus::Built);
        shared::TStoreTag store(data, "StoreTag.Dat");
        // Terminal 1 is pointed at the same folder that feed() reads and register_pass() hands to
        // the pass.
        store.writeTerminalDirs(1, terminal);
        ASSERT_TRUE(store.Post());
        add_tare(data, 3, 0.25);

        till.set_system_text(shared::SysTagField::multi_user, "Y");
        till.make_table("TARE");
        // Both sides start with tare 3 at 0.25, so a later difference in the register's file comes
        // from the applied feed.
        add_tare(till.own, 3, 0.25);
        bo::TFrmtareman::SetCalledFromMenu(true);
    }
    // The window was given the addresses of setup, clock and ui, so it goes while they still
    // exist.
    void TearDown() override { window.reset(); }

    bo::TFrmtareman& open() {
        window = std::make_unique<bo::TFrmtareman>(bo::MaintenanceEnv{&setup, &clock, &ui});
        // The unique_ptr owns the window. With delete-on-close left on, Qt would delete it too.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    // A feed file that does not exist reads as an empty string, so a test expecting "" accepts
    // both a missing and an empty file.
    std::string feed() const {
        const std::string path = terminal + "/UPDATES/UPDATES.PLU";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    void register_pass() {
        reg::FeedPassEnvironment environment;
        environment.terminal_dir = terminal;
        environment.batch_limit = 100;
        pass.ApplyFeed(environment);
    }

    std::string data = dir.file("data");
    std::string terminal = dir.file("t1");
    shared::SetupContext setup;
    platform::FixedClock clock{0};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::TFrmtareman> window;
    testsupport::RegisterFixture till{dir.file("till")};
    // Stays below till, because members are initialised in declaration order and the pass is built
    // from till.context.
    reg::FeedPass pass{till.context};
};

TEST_F(OfficeTareToRegisterTest, ChangedNewAndDeletedTaresReachTheRegistersTareFile) {
    bo::TFrmtareman& w = open();
    pd::Table& t = *w.Table1;
    // F3 opens the edit and the next F2 posts it; the second F2 starts a new record and the third
    // posts that one.
    pu::press_key(w, pu::vk::F3);
    t.FieldByName("WEIGHT").SetAsFloat(0.4);
    pu::press_key(w, pu::vk::F2);
    pu::press_key(w, pu::vk::F2);
    t.FieldByName("TARE_NUM").SetAsInteger(5);
    t.FieldByName("WEIGHT").SetAsFloat(1.25);
    pu::press_key(w, pu::vk::F2);
    ASSERT_EQ(t.State(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(feed(), tare_feed_line({"107", "30", "1", "3", "0.4"}) + tare_feed_line({"107", "30", "1", "5", "1.25"}));
    register_pass();
    EXPECT_EQ(tares_of(till.own), (std::vector<std::pair<int, double>>{{3, 0.4}, {5, 1.25}}));

    // The cursor is on the new tare 5 after the insert, so tare 3 has to be located before F4 can
    // delete it.
    ASSERT_TRUE(t.Locate("TARE_NUM", {std::int64_t{3}}));
    ui.expect(pu::ModalResult::Yes);
    pu::press_key(w, pu::vk::F4);
    // The delete line carries X where the weight stood. It is alone in the file, which shows that
    // the first pass took the two earlier lines out.
    EXPECT_EQ(feed(), tare_feed_line({"107", "30", "1", "3", "X"}));
    register_pass();
    EXPECT_EQ(tares_of(till.own), (std::vector<std::pair<int, double>>{{5, 1.25}}));
}

// The edit must still post normally, hence the Browse check; what is missing in this mode is the
// line to the terminal.
TEST_F(OfficeTareToRegisterTest, HeadOfficeModeSendsNoTareLine) {
    setup.SysHeadOffice = true;
    bo::TFrmtareman& w = open();
    pu::press_key(w, pu::vk::F3);
    w.Table1->FieldByName("WEIGHT").SetAsFloat(0.4);
    pu::press_key(w, pu::vk::F2);
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(feed(), "");
}

} // namespace
