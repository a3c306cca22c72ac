// A companion program's office over a fresh demo store: the store in <dir>/store (its small
// hash limits), and an office start directory <dir>/office whose system record names its own
// program folder <dir>/office/programs and the store's data folder, with a system INI that
// names the program. The tests of the programs that run in an office start directory share it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "build_paths.h"
#include "demo_store.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace testsupport {

class CompanionOfficeTest : public DataDirTest {
protected:
    std::string store = dir.file("store");
    std::string office = dir.file("office");
    std::string prog = dir.file("office/programs");
    std::string data = dir.file("store/data");

    // Builds the store and the office; `string_lines` are added to the system INI's [String]
    // section after the program's name.
    void build_office(const std::string& string_lines = "") {
        demostore::BuildOptions options;
        options.schema_directory = build_paths::schema_dir();
        options.minimum_hash_limits = true;
        const demostore::BuildResult built = demostore::build_demo_store(store, options);
        ASSERT_TRUE(built.ok) << built.message;
        make_dirs(prog);
        shared::TSysTag tag(office, "SysTag.Dat");
        tag.writewindows_program_directory(prog);
        tag.writeprogram_directory(prog);
        tag.writedata_directory(data);
        tag.writecompany_name("Demo Store");
        ASSERT_TRUE(tag.Post());
        write_text_file(data + "/Rarevova.ini", "[String]\r\nProgName=Store Desk\r\n" + string_lines);
    }
};

} // namespace testsupport
