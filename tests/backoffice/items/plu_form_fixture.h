// The item window over a data directory built from the suite's layouts: the fixture of the
// item window's tests.
#pragma once

#include "backoffice/items/casavel_prompt.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/items/product_lookup.h"
#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/text_dataset.h"
#include "temp_dir.h"
#include <QApplication>
#include <QTabBar>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace plu_test {

namespace pd = platform::data;
namespace pu = platform::ui;

// SetUp() lays down the directories, tables and INI files. A test then adds its rows, options and
// setup values, and calls open() last, because open() creates the services and the window from
// what is there at that moment.
class PluFormTest : public testsupport::DataDirTest {
protected:
    // The order matters: directories before the link and the files in them, the setup paths before
    // use, each layout before its table, and the PLU table before the items.
    void SetUp() override {
        testsupport::make_dirs(data());
        testsupport::make_dirs(prog());
        // The table tool, where the window's program directory has it.
        std::filesystem::create_symlink(build_paths::tablesmith_program(), prog() + "/tablesmith");
        setup.DataDir = data();
        setup.winprog = prog();
        setup.Lang_Ext = "ENG";
        setup.CompFile = "Rarevova.ini";
        for (const char* t : {"PLU", "DEPT", "CATEGORY", "MIXMATCH", "VENDOR", "SALES", "STORES", "PLUSTORE",
                              "WEEKLY", "SYSVARS"})
            build(t);
        // Just the layout is copied; no KITDETS table is built.
        copy_layout("KITDETS");
        system_ini("ProgName=Orvanta Demo\r\n");
        main_ini("");
        // One of the three items has an empty code, so its description is "Item " with nothing
        // after it.
        add_items({"", "1001", "1002"});
    }
    // Destroys the window while the services, the scripted UI and the clock it points to still
    // exist.
    void TearDown() override { window.reset(); }

    std::string data() const { return dir.file("data"); }
    std::string prog() const { return dir.file("prog"); }

    void copy_layout(const char* table) {
        const std::string def = std::string(table) + ".DEF";
        // A failed assertion returns from this helper alone. The caller goes on, so later failures
        // may be consequences of this one.
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + def, data() + "/" + def, true));
    }
    void build(const char* table) {
        copy_layout(table);
        shared::TablesmithOptions options;
        // The tool's markers stay in the test's own directory, and its time comes from the fixed
        // clock rather than from the machine.
        options.marker_directory = data();
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data(), options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }
    // `more` follows the [String] lines directly, so it can open sections of its own;
    // `string_lines` must then end with a line break.
    void system_ini(const std::string& string_lines, const std::string& more = {}) {
        testsupport::write_text_file(data() + "/Rarevova.ini", "[String]\r\n" + string_lines + more);
    }
    // This file lies in the program directory, while the one written by system_ini() lies in the
    // data directory.
    void main_ini(const std::string& text) { testsupport::write_text_file(prog() + "/storedesk.INI", text); }

    // Opens the table anew for each row and runs `fill` between Append() and Post(). Fields that
    // `fill` doesn't set stay blank, which the tests of a missing pricing type depend on.
    template <class Fill> void add(const char* table, Fill&& fill) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName(table);
        t.Open();
        t.Append();
        fill(t);
        t.Post();
    }
    void add_items(const std::vector<std::string>& codes) {
        for (const std::string& code : codes)
            add("PLU", [&](pd::Table& t) {
                t.FieldByName("CODE").SetAsString(code);
                t.FieldByName("DESC").SetAsString("Item " + code);
            });
    }
    // Both values are written first and stored by the single Post(), whose result is checked.
    void store_exchange(double rate, const std::string& currency) {
        shared::TStoreTag store(data(), "StoreTag.Dat");
        store.writepurch_exchange_rate(rate);
        store.writepurch_exchange_desc(currency);
        ASSERT_TRUE(store.Post());
    }

    // PLU.DBF built again from `layout` (the items table's layout text), without items.
    void rebuild_item_table(const std::string& layout) {
        // The layout goes too, as a different one takes its place. Tests that need items must add
        // them afterwards.
        for (const char* f : {"PLU.DBF", "PLU.CDX", "PLU.DEF"})
            std::filesystem::remove(data() + "/" + f);
        testsupport::write_text_file(data() + "/PLU.DEF", layout);
        shared::TablesmithOptions options;
        options.marker_directory = data();
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table("PLU", data(), options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }

    // May be called several times in a test. Each call destroys the earlier window, so references
    // from an earlier call must not be used again.
    bo::TFrmPLUman& open() {
        // The old window holds a pointer to the services replaced in the next statement, so it has
        // to go first.
        window.reset();
        services = std::make_unique<bo::MainServices>(setup, clock, ui);
        services->ReadMainIniOptions();
        services->ProbePluFields(); // as the menu does before it opens the window
        bo::TFrmPLUman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmPLUman>(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()});
        // The unique_ptr owns the window. With the attribute on, Qt would delete it on close and
        // the pointer would delete it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return *window;
    }
    static std::vector<std::string> items(const pu::ComboBox& c) {
        std::vector<std::string> out;
        for (int i = 0; i < c.ItemCount(); ++i)
            out.push_back(c.Items(i));
        return out;
    }
    // The texts of the recorded Custom calls, in the order calls_of() gives them.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& call : ui.calls_of(pu::CallKind::Custom))
            out.push_back(call.text);
        return out;
    }

    // Members are destroyed in reverse order, so the window goes first, then the services, the UI
    // and the clock. Keep this order: both later objects hold pointers to the earlier ones.
    shared::SetupContext setup;
    // 10 March 2026, 09:00. Tests that need another day set the clock before they call open().
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    // Declared after `ui`, so it ends before the object it refers to.
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::MainServices> services;
    std::unique_ptr<bo::TFrmPLUman> window;
};

} // namespace plu_test
