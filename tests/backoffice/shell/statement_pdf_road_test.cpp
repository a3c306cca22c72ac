// The real storedesk in a real window on a fresh demo store with no printer: the manager signs
// in, Reports > Statement Printing, "PDF" and OK on the count box write C1's statement file
// into the store's statement folder; Items > Customers opens on C1, the "A/R" tab's
// "A/R Statement" lists it and "View" hands that file to the desktop's opener (a recording
// xdg-open first on the program's PATH). Screenshots of both windows are kept beside the test
// program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "office_road.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace statement_pdf_road_test {
namespace {

// Places relative to the main window (shown at the screen's top left without a window
// manager), in the maximised windows: the statement run's "PDF" and "Close", the customer
// form's "A/R" tab, its "A/R Statement", the statement list's first line and "View".
constexpr int kPdfX = 273, kPdfY = 355;
constexpr int kRunCloseX = 601, kRunCloseY = 355;
constexpr int kArTabX = 107, kArTabY = 258;
constexpr int kArStatementX = 83, kArStatementY = 375;
constexpr int kFirstStatementX = 400, kFirstStatementY = 373;
constexpr int kViewX = 394, kViewY = 666;

class StatementPdfRoad : public testsupport::OfficeRoad {};

TEST_F(StatementPdfRoad, PdfWritesC1sStatementAndItsArTabListsAndViewsIt) {
    ASSERT_NO_FATAL_FAILURE(start_screen_and_store());
    if (IsSkipped()) return;
    // The desktop's opener: a script that writes the file it is asked to open.
    const std::string bin = tmp.file("bin");
    const std::string opened = tmp.file("opened.txt");
    testsupport::write_text_file(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    start_in_office(build_paths::storedesk_program(), {}, {bin});

    ASSERT_NO_FATAL_FAILURE(sign_in_as_manager());

    // Reports (one right of Setup) > Statement Printing (its third entry).
    ASSERT_NO_FATAL_FAILURE(open_first_menu());
    key("Right");
    key("Down");
    key("Down");
    key("Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    keep_screen("statement_printing.png");

    // "PDF", then OK on "1 Active Customers Found" (its default button): the file is written.
    const std::string folder = store + "/statements";
    const auto statement_files = [&] {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        return names;
    };
    ASSERT_NO_FATAL_FAILURE(click(kPdfX, kPdfY));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(statement_files().empty()) << "written before the count box was answered";
    key("Return");
    ASSERT_TRUE(testsupport::wait_until([&] { return !statement_files().empty(); }, 20000))
        << "no statement file was written";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<std::string> files = statement_files();
    ASSERT_EQ(files.size(), 1u);
    const std::string& name = files.front();
    EXPECT_EQ(name.rfind("C1~", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("C1~yyyymmdd~0.PDF").size()) << name;
    EXPECT_EQ(name.substr(name.size() - 6), "~0.PDF") << name;
    {
        testsupport::ChildProcess pdftotext;
        pdftotext.start("/usr/bin/pdftotext", {"-layout", folder + "/" + name, tmp.file("c1.txt")});
        ASSERT_EQ(pdftotext.wait(), 0);
        const std::string text = testsupport::read_whole_file(tmp.file("c1.txt"));
        for (const char* part : {"STATEMENT", "JONES", "INV1001", "25.00"})
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }

    // Close, then Items (three right of Setup) > Customers (its fourth entry), which opens on C1.
    ASSERT_NO_FATAL_FAILURE(click(kRunCloseX, kRunCloseY));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_NO_FATAL_FAILURE(open_first_menu());
    for (const char* step : {"Right", "Right", "Right", "Down", "Down", "Down", "Return"})
        key(step);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));

    // The A/R tab, "A/R Statement", the first (only) line, "View".
    ASSERT_NO_FATAL_FAILURE(click(kArTabX, kArTabY));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_NO_FATAL_FAILURE(click(kArStatementX, kArStatementY));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    keep_screen("customer_ar_statements.png");
    ASSERT_NO_FATAL_FAILURE(click(kFirstStatementX, kFirstStatementY));
    ASSERT_NO_FATAL_FAILURE(click(kViewX, kViewY));
    ASSERT_TRUE(testsupport::wait_until([&] { return platform::fs::file_exists(opened); }, 10000))
        << "\"View\" opened nothing: the list holds no statement of C1";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::string> lines = platform::split_text_lines(testsupport::read_whole_file(opened));
    ASSERT_EQ(lines.size(), 1u);
    std::string target = lines.front();
    if (target.rfind("file://", 0) == 0) target = target.substr(7);
    EXPECT_EQ(std::filesystem::canonical(target), std::filesystem::canonical(folder + "/" + name)) << lines.front();
}

} // namespace
} // namespace statement_pdf_road_test
