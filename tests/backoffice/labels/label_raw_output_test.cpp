// Tests of the text label printer's raw target: a plain file keeps every run byte for byte, a
// device (a pseudo-terminal) is opened for each run and closed after it, and targets that
// cannot be used are reported with their name while the output is discarded.
#include "backoffice/labels/label_raw_output.h"

#include <dirent.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <vector>

#include "backoffice/labels/text_label_printer.h"
#include "label_test_support.h"
#include "pty_pair.h"

namespace bo {
namespace {

using label_test::LabelFormatTest;
using ::testing::HasSubstr;

// Descriptors of this process open on the file at path.
int descriptors_open_on(const std::string& path) {
    // Counts by comparing link texts: Linux lists each open descriptor of the process in
    // /proc/self/fd as a symbolic link to what it refers to. The comparison is by name, so path
    // must be absolute and free of symbolic links or nothing matches.
    int count = 0;
    DIR* fds = ::opendir("/proc/self/fd");
    // -1 can't pass for a count, so it fails the checks for 0 as well as those for 1.
    if (fds == nullptr) return -1;
    while (const dirent* entry = ::readdir(fds)) {
        std::error_code error;
        const auto target =
            std::filesystem::read_symlink(std::string("/proc/self/fd/") + entry->d_name, error);
        // The entries "." and ".." are no symbolic links, so read_symlink reports an error for
        // them and they are skipped. The descriptor opendir itself holds is listed too, but it
        // leads to the fd folder and so never equals a device path.
        if (!error && target == path) ++count;
    }
    ::closedir(fds);
    return count;
}

// Three items, each asked for its description and price in turn.
struct RawLabelItems {
    // The counters index these vectors through at(), so a fourth request throws instead of reading
    // past the end.
    std::vector<std::string> descriptions{"Bananas", "Milk", "Bread"};
    std::vector<double> prices{0.5, 3.25, 12};
    std::size_t text_calls = 0;
    std::size_t number_calls = 0;
};

TEST_F(LabelFormatTest, PlainFileHoldsEveryRunByteForByte) {
    // The map is set in the set-up section and still holds for the labels, which turns Bananas
    // into BAnAnAs. The \\n in the label section is the format's own line end; the real line feed
    // after it prints nothing.
    write_format("[27]@[$MAP,'a,'A]\n;;GRID 1\n", "[DESC] x[QTY]\\n[PRICE,7,R,2,$]\n");
    testsupport::write_text_file(raw_path(), "an older print job\r\n");
    RawLabelItems items;
    {
        // The inner block destroys the printer before the file is compared, since the closing
        // blank line belongs to the expected bytes.
        TTextBarcodePrn printer(
            setup, nullptr, raw_path(), "SHELF",
            [&](const std::string&, int) { return items.prices.at(items.number_calls++); },
            [&](const std::string&, int) { return items.descriptions.at(items.text_calls++); });
        EXPECT_EQ(testsupport::read_whole_file(raw_path()), "") << "emptied when the printer object opens it";
        printer.PrintLabels(2);
        printer.PrintLabels(1);
        printer.PrintLabels(12);
        EXPECT_EQ(printer.raw_target_error(), "");
    }
    // The set-up bytes 27 and @ come once, before the first label, and the blank line once, after
    // the last. Prices are padded to 7 columns with the dollar sign counted: "$0.50" has 5
    // characters and gets 2 spaces, "$12.00" has 6 and gets 1.
    const std::string expected = "\x1B@\r\n"
                                 "BAnAnAs x2\r\n"
                                 "  $0.50\r\n"
                                 "Milk x1\r\n"
                                 "  $3.25\r\n"
                                 "BreAd x12\r\n"
                                 " $12.00\r\n"
                                 " \r\n";
    EXPECT_EQ(testsupport::read_whole_file(raw_path()), expected);
}

TEST_F(LabelFormatTest, PseudoTerminalGetsOneJobPerRun) {
    testsupport::PtyPair pty;
    // The links under /proc/self/fd carry the resolved name, so the device is named by its
    // canonical path here too.
    const std::string device = std::filesystem::canonical(pty.near_path()).string();
    write_format("INIT\n", "LABEL\\n[DESC]\n");
    std::vector<int> open_while_asked;
    {
        TTextBarcodePrn printer(setup, nullptr, device, "SHELF", values.number_callback(),
                                [&](const std::string&, int) {
                                    // The text callback runs in the middle of a run, which makes
                                    // it the place to see whether the job is open at that moment.
                                    open_while_asked.push_back(descriptors_open_on(device));
                                    return std::string("ABC");
                                });
        EXPECT_EQ(descriptors_open_on(device), 0) << "a device is not held open between runs";
        for (int label = 1; label <= 3; ++label) {
            printer.PrintLabels(1);
            // Only the first job carries the set-up text, although the device is opened anew for
            // every label.
            const std::string expected = (label == 1 ? "INIT\r\n" : "") + std::string("LABEL\r\nABC\r\n");
            EXPECT_EQ(pty.far_read(expected.size()), expected) << "label " << label;
            EXPECT_EQ(descriptors_open_on(device), 0) << "the job of label " << label << " is closed";
        }
        EXPECT_EQ(printer.raw_target_error(), "");
    }
    // The closing blank line reaches the device once the printer is destroyed, not after each run.
    EXPECT_EQ(pty.far_read(3), " \r\n");
    // One entry per label, as INIT asks for no text. A count of 2 would mean that an earlier job
    // was still open.
    EXPECT_EQ(open_while_asked, (std::vector<int>{1, 1, 1})) << "each run's job is open during the run";
}

TEST_F(LabelFormatTest, TargetInAMissingFolderDiscardsTheOutput) {
    write_format("SETUP\n", "[DESC]\n");
    const std::string target = dir.file("no such folder/labels.prn");
    {
        TTextBarcodePrn printer(setup, nullptr, target, "SHELF", values.number_callback(),
                                values.text_callback());
        // The error is already there after construction, before anything is printed.
        EXPECT_THAT(printer.raw_target_error(), HasSubstr("no such folder/labels.prn"));
        EXPECT_NO_THROW(printer.PrintLabels(1));
        EXPECT_EQ(printer.line_buffer(), "") << "nothing is kept for a target that takes nothing";
        // The page size stays at 66 lines and 256 columns, the same as for a usable raw file, so
        // fields that print these numbers keep their values.
        EXPECT_EQ(printer.lines_per_page(), 66);
        EXPECT_EQ(printer.chars_per_line(), 256);
    }
    EXPECT_FALSE(std::filesystem::exists(target));
}

struct UnsupportedTargetCase {
    const char* name;
    const char* target;
};

void PrintTo(const UnsupportedTargetCase& c, std::ostream* out) {
    *out << c.name << " " << c.target;
}

class LabelUnsupportedTargetTest : public LabelFormatTest,
                                   public ::testing::WithParamInterface<UnsupportedTargetCase> {};

// HasSubstr compares case, so the message has to repeat the target as it was given: "lpt2:" in
// small letters and with its colon.
TEST_P(LabelUnsupportedTargetTest, IsReportedByName) {
    const UnsupportedTargetCase& c = GetParam();
    write_format("SETUP\n", "[DESC]\n");
    TTextBarcodePrn printer(setup, nullptr, c.target, "SHELF", values.number_callback(),
                            values.text_callback());
    printer.PrintLabels(1);
    EXPECT_THAT(printer.raw_target_error(), HasSubstr(c.target));
    EXPECT_THAT(printer.raw_target_error(), HasSubstr("not supported here"));
}

const UnsupportedTargetCase kUnsupportedTargetCases[] = {
    {"ParallelPort", "LPT1"},
    {"ParallelPortWithColon", "lpt2:"},
    {"PrinterDevice", "PRN"},
    {"PrinterShare", "\\\\office\\zebra"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LabelUnsupportedTargetTest, ::testing::ValuesIn(kUnsupportedTargetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A bad queue name shows only at the first write, unlike a bad file path, which is reported on
// construction. Writing again and ending the job after the failure must leave the error text in
// place.
TEST_F(LabelFormatTest, CupsQueueWithoutANameFailsAtTheFirstJob) {
    LabelRawOutput output("cups:");
    EXPECT_TRUE(output.active()) << "a queue is only opened for a job";
    output.write("label");
    EXPECT_FALSE(output.active());
    EXPECT_THAT(output.error(), HasSubstr("cups:"));
    output.write("more");
    output.end_job();
    EXPECT_THAT(output.error(), HasSubstr("no CUPS queue named"));
}

} // namespace
} // namespace bo
