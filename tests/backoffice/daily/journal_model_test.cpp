// Tests of the journal viewer's model: names, captions and the listing order of the files,
// and the classification of journal lines with their bookmarks.
#include "backoffice/daily/journal_model.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

namespace jr = bo::journal;

// ---- Names and captions ----

struct CaptionCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and made of letters
    // and digits.
    const char* name;
    const char* file;
    std::int64_t size;
    // When set, the caption is led by the store number from the file's extension, as in "Store 2 -
    // ".
    bool head_office;
    const char* caption;
};

// GoogleTest finds this by argument lookup and uses it to describe a failing case; without it the
// struct would be printed as raw bytes.
void PrintTo(const CaptionCase& c, std::ostream* os) {
    *os << c.file << " " << c.size << (c.head_office ? " head office" : "");
}

class JournalCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(JournalCaptionTest, CaptionsTheFile) {
    const CaptionCase& c = GetParam();
    EXPECT_EQ(jr::JournalNodeCaption(c.file, c.size, c.head_office), c.caption);
}

// Sizes below 1048576 are cut to whole K: 5000 / 1024 is 4.88 and shows 4K, and 1048575 still
// shows 1023K. From there on they show M with one decimal: 2000000 / 1048576 is 1.907, shown as
// 1.9M. The six digits are year, month and day. If they form no real date, as with month 13 or
// February 29 in 2025, the digits themselves are shown. Letters other than J keep the whole name
// before the dot.
INSTANTIATE_TEST_SUITE_P(
    Names, JournalCaptionTest,
    ::testing::Values(CaptionCase{"Nineties", "J991231.001", 5000, false, "Dec 31 99   4K"},
                      CaptionCase{"TwentyTwenties", "J250115.002", 2000000, false, "Jan 15 25   1.9M"},
                      CaptionCase{"JustBelowAMegabyte", "J250115.002", 1048575, false, "Jan 15 25   1023K"},
                      CaptionCase{"AMegabyte", "J250115.002", 1048576, false, "Jan 15 25   1.0M"},
                      CaptionCase{"HeadOffice", "J250115.002", 5000, true, "Store 2 - Jan 15 25   4K"},
                      CaptionCase{"NoValidDate", "J251345.001", 0, false, "251345   0K"},
                      CaptionCase{"LeapDay", "J240229.001", 0, false, "Feb 29 24   0K"},
                      CaptionCase{"NoLeapDay", "J250229.001", 0, false, "250229   0K"},
                      CaptionCase{"OtherLetter", "L250115.003", 2048, true, "Store 3 - L250115   2K"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name needs six digits after its first character; the extension may be missing, and then the
// store is 0, as it is for an extension that is no number. Blanks around the number are ignored.
TEST(JournalNames, OnlyDigitsInCharactersTwoToSevenAreListedAndTheStoreComesFromTheExtension) {
    EXPECT_TRUE(jr::IsJournalName("J250115.001"));
    EXPECT_TRUE(jr::IsJournalName("L250115"));
    EXPECT_FALSE(jr::IsJournalName("J2501AB.001"));
    // One digit short: five digits after the letter are not enough.
    EXPECT_FALSE(jr::IsJournalName("J25011"));
    EXPECT_FALSE(jr::IsJournalName("JOURNAL.DAT"));
    EXPECT_EQ(jr::JournalStoreNumber("J250115.012"), 12);
    EXPECT_EQ(jr::JournalStoreNumber("J250115. 7 "), 7);
    EXPECT_EQ(jr::JournalStoreNumber("J250115.ABC"), 0);
    EXPECT_EQ(jr::JournalStoreNumber("J250115"), 0);
    // The caption reads three characters of the extension, the sort key sixteen.
    EXPECT_EQ(jr::JournalStoreNumber("J250115.0012"), 1);
    // The store enters as 999 minus its number, here 999 - 12 = 987. The 2 before the date marks
    // the years from 2000 and a 1 the nineties, so that 99 ranks below 25. Sorting these keys
    // downwards puts small stores and new dates first.
    EXPECT_EQ(jr::JournalSortKey("J250115.0012", jr::SortOrder::StoreDate), "987,2250115.0012");
    // Here the date and extension lead, so within one date .002 ranks above .001 before the store
    // part is reached.
    EXPECT_EQ(jr::JournalSortKey("J991231.001", jr::SortOrder::DateStore), "1991231.001,998");
}

// Holds valid names of two stores and two letters, two names that are no journals and a folder, so
// each listing test also shows what is left out.
class JournalListTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        for (const char* name : {"J250114.001", "J250115.001", "J250114.002", "J250115.002", "JOURNAL.DAT",
                                 "J2501AB.001", "L250115.001", "j991231.001"})
            testsupport::write_text_file(dir.file(name), "x\r\n");
        // The name would pass as a journal, but it is a folder and must not be listed.
        testsupport::make_dirs(dir.file("J250116.001"));
    }
    // Keeps the order of the listing, since that order is what the tests compare.
    std::vector<std::string> names(jr::SortOrder order, const char* mask = jr::kJournalMask) {
        std::vector<std::string> out;
        for (const jr::JournalFile& f : jr::ListJournalFiles(dir.path(), mask, order))
            out.push_back(f.name);
        return out;
    }
};

// The mask matches the lower-case "j991231.001" too. It is store 1's oldest file because its key
// starts its date with 1, not 2.
TEST_F(JournalListTest, StoreDateListsEachStoreNewestFirstInStoreOrder) {
    EXPECT_EQ(names(jr::SortOrder::StoreDate),
              (std::vector<std::string>{"J250115.001", "J250114.001", "j991231.001", "J250115.002",
                                        "J250114.002"}));
}

// Both files of January 15 come before those of January 14; the 1999 file ends up last.
TEST_F(JournalListTest, DateStoreListsNewestDatesFirstAndTheLargerStoreFirstWithinADate) {
    EXPECT_EQ(names(jr::SortOrder::DateStore),
              (std::vector<std::string>{"J250115.002", "J250115.001", "J250114.002", "J250114.001",
                                        "j991231.001"}));
}

TEST_F(JournalListTest, TheMaskChoosesTheLetterAndAMissingFolderListsNothing) {
    EXPECT_EQ(names(jr::SortOrder::StoreDate, jr::kLogMask), (std::vector<std::string>{"L250115.001"}));
    EXPECT_TRUE(
        jr::ListJournalFiles(dir.file("missing"), jr::kJournalMask, jr::SortOrder::StoreDate).empty());
    const auto files = jr::ListJournalFiles(dir.path(), "L*.*", jr::SortOrder::StoreDate);
    ASSERT_EQ(files.size(), 1u);
    // The files hold "x\r\n", which is three bytes.
    EXPECT_EQ(files[0].size, 3);
    EXPECT_EQ(files[0].store, 1);
}

// ---- Classification ----

// One letter per shown line: S summary, H header or invoice, B body, X exception, O other,
// P plain.
std::string classes_of(const jr::JournalView& view) {
    // A line whose class has no case below adds no letter, so the string would come out shorter
    // than the expected one and the test would fail.
    std::string out;
    for (const jr::JournalLine& line : view.lines) {
        switch (line.cls) {
        case jr::LineClass::Summary:
            out += 'S';
            break;
        case jr::LineClass::Header:
            out += 'H';
            break;
        case jr::LineClass::Body:
            out += 'B';
            break;
        case jr::LineClass::Exception:
            out += 'X';
            break;
        case jr::LineClass::Other:
            out += 'O';
            break;
        case jr::LineClass::Plain:
            out += 'P';
            break;
        }
    }
    return out;
}

// A journal with the class of each line and its three bookmark lists, all as zero-based rows.
struct ClassifyCase {
    const char* name;
    std::vector<std::string> lines;
    const char* classes;
    std::vector<int> summaries;
    std::vector<int> transactions;
    std::vector<int> exceptions;
    // Defaults to false, so a case can leave it out; the one with the brace sets it.
    bool plain = false;
};

void PrintTo(const ClassifyCase& c, std::ostream* os) {
    *os << c.name;
}

// Every line gets its CR LF, so a "" at the end of a case is a blank line that must be classified
// too.
std::string journal_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class JournalClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(JournalClassifyTest, ClassifiesEveryLineAndBookmarks) {
    const ClassifyCase& c = GetParam();
    const std::string text = journal_text(c.lines);
    jr::JournalReadOptions options;
    // A fixed 4 GiB keeps the choice of plain display independent of the machine that runs the
    // test. The ull suffix matters: shifting a 32-bit 1 by 32 is undefined.
    options.physical_memory = 1ull << 32;
    const jr::JournalView view = jr::ClassifyJournal(text, static_cast<std::int64_t>(text.size()), options);
    // An ASSERT, because the loop below indexes view.lines with the expected count.
    ASSERT_EQ(view.lines.size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(view.lines[i].text, c.lines[i]);
    EXPECT_EQ(classes_of(view), c.classes);
    // In the summary block the "$$$$$" lines at rows 0 and 1 are bookmarked, but the closing
    // "$$$$$ END" at row 3 is not, though it is shown as a summary.
    EXPECT_EQ(view.summaries, c.summaries);
    // Invoices are shown as headers but are not transactions: their cases expect an empty list
    // here.
    EXPECT_EQ(view.transactions, c.transactions);
    // A negative amount counts before the separator and not after it: in the first sale "COUPON
    // -2.50" at row 4 is an exception, while "CHANGE -2.50" at row 6 is body. "--2" is not taken
    // as negative.
    EXPECT_EQ(view.exceptions, c.exceptions);
    EXPECT_EQ(view.plain, c.plain);
}

// The four letters and fourteen blanks put the dashes at zero-based column 18, the same place as
// in the VOID line of the first sale case. That place is what tells a column separator from a
// sale's own separator at column 0.
const std::string kColumns = "ITEM" + std::string(14, ' ') + "---------- QTY";

// The cases probe where a block begins and ends. A sale runs from its header to the first blank
// line after its separator, or to the second blank line of its body if no separator comes. A dated
// line right after a column separator opens no sale, though the one two lines further on does. An
// invoice also turns the line before it into a header, unless a column separator stands close
// above.
INSTANTIATE_TEST_SUITE_P(
    Journals, JournalClassifyTest,
    ::testing::Values(
        ClassifyCase{"SummaryBlock",
                     {"$$$$$ TERMINAL 1", "$$$$$ DEPT SUMMARY", "TOTAL 10.00", "$$$$$ END", "after"},
                     "SSSSO",
                     {0, 1},
                     {},
                     {}},
        ClassifyCase{"SaleWithNegativeBeforeTheSeparator",
                     {"01/15/25 10:00 #1234", "CASHIER 1", "", "BREAD 2.00", "COUPON -2.50", "----------",
                      "CHANGE -2.50", "", "VOID" + std::string(14, ' ') + "---------- 1"},
                     "HHBBXBBOX",
                     {},
                     {0},
                     {4, 8}},
        ClassifyCase{"DoubleMinusIsNoNegativeAmount",
                     {"01/15/25 10:00 #1", "", "ITEM --2", "----------", ""},
                     "HBBBO",
                     {},
                     {0},
                     {}},
        ClassifyCase{"BodyEndsAtItsSecondBlankLine",
                     {"01/15/25 10:00 #1", "", "ITEM 1.00", "", "ITEM -1.00", "", "after"},
                     "HBBBXOO",
                     {},
                     {0},
                     {4}},
        ClassifyCase{"HeaderLikeLineAfterAColumnSeparator",
                     {kColumns, "01/15/25 10:00 #2", "plain", "01/15/25 10:05 #3", ""},
                     "OOOHB",
                     {},
                     {3},
                     {}},
        ClassifyCase{"InvoiceRestylesTheLineBeforeIt",
                     {"CUSTOMER COPY", "INVOICE 1001", "ITEM -3.00", "", "ITEM 2.00", "----------",
                      "TOTAL 2.00", "", "after"},
                     "HHXBBBBOO",
                     {},
                     {},
                     {2}},
        ClassifyCase{"InvoiceFollowedByABlankLine", {"INVOICE", "", "after"}, "HOO", {}, {}, {}},
        ClassifyCase{"InvoiceWithinFourLinesOfAColumnSeparatorIsNoInvoice",
                     {kColumns, "INVOICE 7", "x"},
                     "OOO",
                     {},
                     {},
                     {}},
        // Within four lines of a column separator the invoice text is no invoice block, but
        // after a sale it is still shown green.
        ClassifyCase{"InvoiceTextAfterASaleAndAColumnSeparator",
                     {"01/15/25 10:00 #1", "", "A", "----------", "", kColumns, "INVOICE COPY"},
                     "HBBBOXH",
                     {},
                     {0},
                     {5}},
        ClassifyCase{"BraceOnTheFirstLineShowsThePlainFile",
                     {"{\"kind\":1}", "$$$$$ SUMMARY", "01/15/25 10:00 #1", "A -1.00"},
                     "PPPP",
                     {},
                     {},
                     {},
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalRead, LinesEndAtCrLfOrLfAndTheLastLineCountsWithoutAnEnd) {
    jr::JournalReadOptions options;
    options.physical_memory = 1ull << 32;
    const jr::JournalView view = jr::ClassifyJournal("A\r\nB\nC\r\n\r\nD", 12, options);
    ASSERT_EQ(view.lines.size(), 5u);
    // A bare line feed ends a line as well as CR LF does, and neither is kept in the text.
    EXPECT_EQ(view.lines[1].text, "B");
    // Two line ends in a row leave an empty line between them; it is not skipped.
    EXPECT_EQ(view.lines[3].text, "");
    EXPECT_EQ(view.lines[4].text, "D");
    // cp1252 on disk, UTF-8 shown.
    EXPECT_EQ(jr::ClassifyJournal("CAF\xC9", 4, options).lines.at(0).text, "CAF\xC3\x89");
}

TEST(JournalRead, AFileTooLargeForTheMemoryIsShownPlain) {
    // The limit of 1250 is the size plus a quarter: 1000 + 250. Memory counts after 1024 is taken
    // off, and 2000 - 1024 leaves 976.
    EXPECT_TRUE(jr::ShowsPlain("x", 1000, 2000));  // 2000 - 1024 below 1250
    EXPECT_FALSE(jr::ShowsPlain("x", 1000, 2274)); // 1250 is not below 1250
    // A brace need not stand at the start of the first line; here it is the second character, with
    // plenty of memory.
    EXPECT_TRUE(jr::ShowsPlain("a{b", 1, 1u << 30));
    EXPECT_GT(jr::PhysicalMemory(), 0u);
}

TEST(JournalRead, EachLineTheMainLoopTakesIsHandedOnWithTheLastRow) {
    jr::JournalReadOptions options;
    options.physical_memory = 1ull << 32;
    std::vector<std::pair<std::string, int>> seen;
    // The line is copied into a string because a string_view does not own its text and may not be
    // valid once the call returns.
    options.on_line = [&seen](std::string_view line, int row) { seen.emplace_back(std::string(line), row); };
    int pumps = 0;
    options.pump = [&pumps] { ++pumps; };
    const std::string text =
        journal_text({"[SC_A.BMP]", "01/15/25 10:00 #1", "", "A", "----------", "", "[SC_B.BMP]"});
    // Seven lines go in and three come out. Rows 1 to 5 belong to the sale and are consumed
    // together, so the callback does not see them one by one.
    jr::ClassifyJournal(text, static_cast<std::int64_t>(text.size()), options);
    // The sale is one block: its header line is handed on with the block's last row.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                        {"[SC_A.BMP]", 0}, {"01/15/25 10:00 #1", 5}, {"[SC_B.BMP]", 6}}));
    // The pump ran once for the whole text, not once for each line.
    EXPECT_EQ(pumps, 1);
}

TEST(JournalRead, AnUnreadableFileGivesAnEmptyView) {
    testsupport::TempDir tmp;
    // The file does not exist in the new temporary folder; loading it must give an empty view and
    // not throw.
    EXPECT_TRUE(jr::LoadJournalFile(tmp.file("none"), 0, {}).lines.empty());
}

} // namespace
