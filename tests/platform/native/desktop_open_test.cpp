#include "platform/native/desktop_open.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "temp_dir.h"

namespace {

using platform::native::open_document;
using platform::native::UrlCapture;

// "{dir}" in a target or URL stands for the test's temporary directory.
struct DesktopOpenCase {
    std::string target;
    bool handed_over;
    std::string url; // as handed to the desktop
};

void PrintTo(const DesktopOpenCase& c, std::ostream* os) { *os << "[" << c.target << "]"; }

std::string desktop_open_expand(std::string text, const std::string& dir)
{
    if (auto at = text.find("{dir}"); at != std::string::npos) text.replace(at, 5, dir);
    return text;
}

class DesktopOpenTest : public ::testing::TestWithParam<DesktopOpenCase> {};

TEST_P(DesktopOpenTest, HandsTargetsToTheDesktopHandler)
{
    testsupport::TempDir dir;
    testsupport::write_text_file(dir.file("Receipt 12.txt"), "total 1.00\n");
    UrlCapture capture;

    const auto& c = GetParam();
    EXPECT_EQ(open_document(desktop_open_expand(c.target, dir.path())), c.handed_over);
    if (c.handed_over) {
        ASSERT_EQ(capture.urls().size(), 1u);
        EXPECT_EQ(capture.urls()[0].toString().toStdString(), desktop_open_expand(c.url, dir.path()));
    } else {
        EXPECT_TRUE(capture.urls().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopOpenTest,
    ::testing::Values(DesktopOpenCase{"{dir}/Receipt 12.txt", true, "file://{dir}/Receipt 12.txt"},
                      DesktopOpenCase{"{dir}/missing.pdf", false, ""},
                      DesktopOpenCase{"https://example.com/help?page=2", true, "https://example.com/help?page=2"},
                      DesktopOpenCase{"mailto:office@example.com", true, "mailto:office@example.com"},
                      DesktopOpenCase{"", false, ""}));

} // namespace
