// Fixture of the back office's shell tests: an installation in a temporary folder (the
// current directory "run" with its system record, the program folder "prog" and the data
// folder "data" with the system INI and the user and sign-in tables), a fixed clock and a
// scripted UI.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_paths.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace shell_test {

// 10 March 2026, 09:00:00.
inline platform::TDateTime shell_start() {
    return platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0);
}

class Installation : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(run());
        testsupport::make_dirs(prog());
        testsupport::make_dirs(data());
        shared::TSysTag tag(run(), "SysTag.Dat");
        tag.writewindows_program_directory(prog());
        tag.writedata_directory(data());
        tag.writecompany_name("Corner Store");
        ASSERT_TRUE(tag.Post());
        write_system_ini("LoginName=" + unique_title() + "\r\n", "2=Main Menu\r\n");
        for (const char* table : {"USER", "LOGINOUT", "PLU", "DEPT"})
            build(table);
    }

    std::string run() const { return dir.file("run"); }
    std::string prog() const { return dir.file("prog"); }
    std::string data() const { return dir.file("data"); }
    // A login title no other test's copy listens under.
    std::string unique_title() const { return "Login " + dir.path(); }

    // The system INI and its copy of the language ENG: [String] with ProgName and the extra
    // lines, [MMENU] with its lines.
    void write_system_ini(const std::string& string_lines, const std::string& mmenu_lines) {
        const std::string text =
            "[String]\r\nProgName=Store Desk\r\n" + string_lines + "[MMENU]\r\n" + mmenu_lines;
        testsupport::write_text_file(data() + "/Rarevova.ini", text);
        testsupport::write_text_file(data() + "/Rarevova.ENG", text);
    }

    void build(const char* table) {
        const std::string def = std::string(table) + ".DEF";
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + def, data() + "/" + def, true));
        shared::TablesmithOptions options;
        options.marker_directory = data();
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data(), options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }

    platform::FixedClock clock{shell_start()};
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
};

} // namespace shell_test
