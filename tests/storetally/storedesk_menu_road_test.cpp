// The store summary started from the real storedesk's menu in a real window on a fresh demo
// store: it signs in from the launch record the menu wrote and leaves that record as it found
// it, so that the sales summary run unattended in the same office afterwards is signed in by
// it and writes its report. A screenshot of the store summary with its date pickers is kept
// beside the test program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "office_road.h"
#include "platform/fs/files.h"
#include "temp_dir.h"

namespace storedesk_menu_road_test {
namespace {

constexpr const char* kSummaryTitle = "Store Summary Report";

class StoreSummaryFromMenuRoad : public testsupport::OfficeRoad {
protected:
    // The lines of the office's dated store summary logs.
    std::string summary_log() const {
        std::string text;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(office, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("storetally", 0) == 0 && entry.path().extension() == ".txt")
                text += testsupport::read_whole_file(entry.path().string());
        }
        return text;
    }
    bool summary_shown() {
        for (const std::string& title : window_titles())
            if (title.rfind(kSummaryTitle, 0) == 0) return true;
        return false;
    }
};

TEST_F(StoreSummaryFromMenuRoad, TheMenusLaunchRecordStillSignsInAnUnattendedSalesSummary) {
    ASSERT_NO_FATAL_FAILURE(start_screen_and_store());
    if (IsSkipped()) return;
    start_in_office(build_paths::storedesk_program());
    ASSERT_NO_FATAL_FAILURE(sign_in_as_manager());

    // Reports (one right of Setup) > Store Summary (its first entry).
    ASSERT_NO_FATAL_FAILURE(open_first_menu());
    key("Right");
    key("Return");
    ASSERT_TRUE(testsupport::wait_until([&] { return summary_shown(); }, 30000))
        << "the store summary did not open from the menu";
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return summary_log().find("Signed in user 1") != std::string::npos; }, 20000))
        << summary_log();
    settle(800);
    keep_screen("store_summary_from_menu.png");

    // The record is still the menu's: signed, fresh and naming the manager.
    const std::string record = office + "/LRUN.SYS";
    const std::string bytes = testsupport::read_whole_file(record);
    ASSERT_GE(bytes.size(), 126u);
    EXPECT_EQ(std::string(bytes.c_str() + 122), "1") << "the user slot of the launch record";

    // The sales summary nobody watches, in the same office: signed in, its report written.
    testsupport::ChildProcess digest;
    digest.start("/bin/sh", {"-c", "cd '" + office + "' && QT_QPA_PLATFORM=offscreen exec '" +
                                       build_paths::salesdigest_program() + "' daily /d yesterday Weekly 2>&1"});
    digest.close_stdin();
    std::string output;
    while (const std::optional<std::string> line = digest.read_line(60000))
        output += *line + "\n";
    EXPECT_EQ(digest.wait(), 0) << output;
    EXPECT_TRUE(platform::fs::file_exists(office + "/Weekly.pdf")) << output;
    EXPECT_EQ(output.find("sign-in is needed"), std::string::npos) << output;
}

} // namespace
} // namespace storedesk_menu_road_test
