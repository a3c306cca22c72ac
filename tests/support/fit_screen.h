// A 1024 x 768 screen for a test program that checks how its windows fit: Qt's offscreen
// platform takes its screens from a configuration file named in the platform option. Define
// one `testsupport::FitScreen` object at namespace scope in one file of the test program: it
// is made before the application object, and the file goes when the program ends. When
// another platform is asked for (QT_QPA_PLATFORM set to something else), nothing is changed
// and `path` stays empty.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/fs/files.h"

namespace testsupport {

inline constexpr int kFitScreenWidth = 1024;
inline constexpr int kFitScreenHeight = 768;

struct FitScreen {
    FitScreen() {
        const char* asked = std::getenv("QT_QPA_PLATFORM");
        if (asked && std::string(asked) != "offscreen") return;
        path = (std::filesystem::temp_directory_path() /
                ("fit_screen_" + std::to_string(::getpid()) + ".json"))
                   .string();
        platform::fs::write_file(path, "{\"windowFrameMargins\": false, \"screens\": [{\"name\": \"fit\", "
                                       "\"x\": 0, \"y\": 0, \"width\": 1024, \"height\": 768, "
                                       "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).c_str(), 1);
    }
    ~FitScreen() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove(path, ignored);
    }
    FitScreen(const FitScreen&) = delete;
    FitScreen& operator=(const FitScreen&) = delete;
    std::string path;
};

} // namespace testsupport
