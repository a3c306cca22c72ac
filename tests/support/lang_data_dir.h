// A fixture for the language records: a data directory DATA and a program directory WINPROG
// in the test's temporary folder, with the set-up context naming them.
#pragma once

#include <string>

#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace testsupport {

class LangDataDirTest : public DataDirTest {
protected:
    void SetUp() override {
        make_dirs(dir.file("DATA"));
        make_dirs(dir.file("WINPROG"));
        ctx.DataDir = dir.file("DATA");
        ctx.winprog = dir.file("WINPROG");
        ctx.CompFile = "Rarevova.ini";
    }
    // A file of the data directory.
    std::string data(const std::string& name) const { return dir.file("DATA/" + name); }

    shared::SetupContext ctx;
};

} // namespace testsupport
