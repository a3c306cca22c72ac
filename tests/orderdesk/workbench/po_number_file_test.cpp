/*
 * Checks how order numbers are formatted and parsed, and the file that keeps the next one as text
 * and value on one line.
 */
#include "orderdesk/workbench/po_number_file.h"

#include "temp_dir.h"

namespace orderdesk {
namespace {

TEST(PoNumberText, PadsToFiveDigitsAndKeepsLongerNumbersWhole) {
    EXPECT_EQ(PoNumberOf(123), "PO-00123");
    EXPECT_EQ(PoNumberOf(123456), "PO-123456");
    EXPECT_EQ(NextPoNumber("PO-00123"), "PO-00124");
    // Surrounding spaces are ignored and the leading zeros drop out of the value.
    EXPECT_EQ(PoNumericSuffix("  PO-00123 "), 123);
    EXPECT_EQ(PoNumericSuffix("PO-ABC"), std::nullopt);
    EXPECT_EQ(NextPoNumber(""), std::nullopt);
}

class PoNumberFileTest : public testsupport::DataDirTest {
protected:
    std::string path() const { return dir.file(kPoNumberFileName); }
};

TEST_F(PoNumberFileTest, MissingOrEmptyFileIsNotInUse) {
    PoNumberFile numbers(path());
    EXPECT_FALSE(numbers.InUse());
    testsupport::write_text_file(path(), "");
    EXPECT_FALSE(numbers.InUse());
}

TEST_F(PoNumberFileTest, ReadsFirstLineAndWritesTheSuccessor) {
    // The spaces around the number are trimmed on reading. WriteAfter later replaces the whole
    // file, so the second line disappears too.
    testsupport::write_text_file(path(), " PO-00123 , 123\r\nignored\r\n");
    PoNumberFile numbers(path());
    const auto stored = numbers.Read();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->number, "PO-00123");
    EXPECT_EQ(stored->value, 123);

    ASSERT_TRUE(numbers.WriteAfter("PO-00123"));
    EXPECT_EQ(testsupport::read_whole_file(path()), "PO-00124, 124\r\n");
}

TEST_F(PoNumberFileTest, TextWithoutDigitsLeavesTheFileAlone) {
    testsupport::write_text_file(path(), "PO-00007, x\r\n");
    PoNumberFile numbers(path());
    // A value that is not a number reads as 0; the line still counts as read.
    EXPECT_EQ(numbers.Read()->value, 0);
    // No successor can be formed, so the write is refused before the file is touched.
    EXPECT_FALSE(numbers.WriteAfter("PO-ABC"));
    EXPECT_EQ(testsupport::read_whole_file(path()), "PO-00007, x\r\n");
}

} // namespace
} // namespace orderdesk
