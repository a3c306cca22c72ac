// What the gift-card tests share: a register over a temporary directory with the diagnostic
// log on, a drivers folder of the test's own into which a stand-in gift host library
// (gift_fake/gift_fake_library.cpp) is copied, and the file the stand-in records its calls in.
#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "build_paths.h"
#include "platform/fs/files.h"
#include "register/cards/gift_host.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/devices/card_driver_link.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace gifttest {

inline const std::string kGiftFakes = build_paths::gift_fakes();

class GiftHostTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        drivers = dir.file("drivers");
        testsupport::make_dirs(drivers);
        calls_file = dir.file("gift_calls.txt");
        ::setenv("GIFT_FAKE_LOG", calls_file.c_str(), 1);
        ::unsetenv("GIFT_FAKE_RESULT");
        reg::SetDiagnosticLog(context, true);
        reg::tsrrtf_binding(context).driversFolder = drivers;
        context.Clerk = 1;
    }
    void TearDown() override {
        reg::UnbindGiftHost(context);
        ::unsetenv("GIFT_FAKE_LOG");
        ::unsetenv("GIFT_FAKE_RESULT");
    }

    // Copies a built stand-in ("givex", "eigen", "givex_no_init") into the drivers folder;
    // answers its path there.
    std::string install(std::string_view variant) {
        const std::string file = variant == "eigen" ? "libeig_api.so" : "libgvx_api.so";
        const std::string target = drivers + "/" + file;
        std::filesystem::copy_file(kGiftFakes + "/" + std::string(variant) + "/" + file, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }

    // The store's gift-card host, read again by the context.
    void host(int gc_host) {
        fx.set_store_number(shared::StoreTagField::GC_host, gc_host);
        context.LoadSettingsRecords();
    }

    // The library at path is mapped into the process.
    static bool mapped(const std::string& path) {
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr) return false;
        ::dlclose(handle);
        return true;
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

    std::string drivers;
    std::string calls_file;
};

} // namespace gifttest
