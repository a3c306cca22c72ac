// What the card-authorization driver link tests share: a register over a temporary
// directory with the diagnostic log on, a drivers folder of the test's own into which a
// stand-in driver (cdca_fake/cdca_fake_driver.cpp) is copied under the DLL name wanted, the
// file the stand-in records its calls in, and the registry INI of the test.
#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "build_paths.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/diagnostic_log.h"
#include "register/devices/card_driver_link.h"
#include "register/devices/cctag_profile.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace cdcatest {

inline const std::string kFakesFolder = build_paths::cdca_fakes();

class CdcaTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        drivers = dir.file("drivers");
        testsupport::make_dirs(drivers);
        calls_file = dir.file("driver_calls.txt");
        registry = dir.file("registry.ini");
        ::setenv("CDCA_FAKE_LOG", calls_file.c_str(), 1);
        ::unsetenv("CDCA_FAKE_INIT_RESULT");
        ::unsetenv("CDCA_FAKE_PROMPT");
        reg::SetDiagnosticLog(context, true);
        reg::TsrrtfBinding& binding = reg::tsrrtf_binding(context);
        binding.driversFolder = drivers;
        binding.registryFile = registry;
    }
    void TearDown() override {
        reg::tsrrtf_unload(context);
        ::unsetenv("CDCA_FAKE_LOG");
        ::unsetenv("CDCA_FAKE_INIT_RESULT");
        ::unsetenv("CDCA_FAKE_PROMPT");
    }

    // Copies a built stand-in ("full", "no_init", "minimal") into the drivers folder as
    // file_name; answers its path there.
    std::string install(std::string_view variant, std::string_view file_name = "libcdcauth.so") {
        const std::string target = drivers + "/" + std::string(file_name);
        std::filesystem::copy_file(kFakesFolder + "/" + std::string(variant) + "/libcdcauth.so", target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }

    // The library at path is mapped into the process.
    static bool mapped(const std::string& path) {
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr) return false;
        ::dlclose(handle);
        return true;
    }

    // The terminal's network_service, read again by the context.
    void service(int code) {
        fx.set_terminal_number(shared::TermTagField::network_service, code);
        context.LoadSettingsRecords();
    }

    // The stand-in's calls, one line each.
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        if (!platform::fs::file_exists(calls_file)) return lines;
        std::istringstream in(testsupport::read_whole_file(calls_file));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The diagnostic log of the fixture's day.
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }

    std::string cctag_file() const { return fx.term + "/CCTAG.DAT"; }

    // Element `index` of a text field of termtag.dat or storetag.dat.
    void terminal_text_at(shared::TermTagField field, std::size_t index, std::string_view text) {
        edit(fx.term + "/termtag.dat", 1405, [&](std::vector<std::uint8_t>& b) {
            platform::write_text(b, shared::termtag_field(field), text, index);
        });
    }
    void store_text_at(shared::StoreTagField field, std::size_t index, std::string_view text) {
        edit(fx.own + "/storetag.dat", 6739, [&](std::vector<std::uint8_t>& b) {
            platform::write_text(b, shared::storetag_field(field), text, index);
        });
    }

    std::string drivers;
    std::string calls_file;
    std::string registry;

private:
    template <class Change> static void edit(const std::string& path, std::size_t size, Change change) {
        std::vector<std::uint8_t> bytes(size, 0);
        if (platform::fs::file_exists(path)) {
            const std::string held = testsupport::read_whole_file(path);
            std::copy_n(held.begin(), std::min(held.size(), size), bytes.begin());
        }
        change(bytes);
        testsupport::write_binary_file(path, bytes);
    }
};

} // namespace cdcatest
