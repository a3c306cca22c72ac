// The language file layout rule: LANGTAG.INI entries ordered by position as three-digit text,
// running offsets, entries that take no bytes, 0xBA separators, texts cut to their slot and a
// layout that runs past the record; and the standard texts' defaults laid out by the rule.
#include "shared/settings/lang_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "shared/settings/setup_context.h"
#include "shared/settings/standard_language.h"
#include "shared/settings/sys_file.h"
#include "temp_dir.h"

namespace {

using shared::LangSlot;

struct Placed {
    std::size_t offset;
    std::string bytes; // as they stand in the record (terminating zero included)
};

struct LayoutCase {
    const char* name;
    const char* file_value;
    std::vector<std::string> entries; // the values of keys 1, 2, ...
    std::size_t length;
    std::vector<Placed> placed;       // everything else is zero
    std::vector<std::size_t> offsets; // the slots' offsets in layout order
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class LangLayoutTest : public testsupport::DataDirTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LangLayoutTest, BuildsTheRecordOfASection) {
    const LayoutCase& c = GetParam();
    std::string ini = std::string("[FORM]\r\nFile=") + c.file_value +
                      "\r\ncount=" + std::to_string(c.entries.size()) + "\r\n";
    for (std::size_t i = 0; i < c.entries.size(); ++i)
        ini += std::to_string(i + 1) + "=" + c.entries[i] + "\r\n";
    testsupport::write_text_file(dir.file("LANGTAG.INI"), ini);

    shared::TmyIniFile file(dir.file("LANGTAG.INI"));
    const shared::LangSection section = shared::read_lang_section(file, "FORM");
    std::vector<std::size_t> offsets;
    for (const LangSlot& slot : shared::lang_layout(section.entries))
        offsets.push_back(slot.offset);
    EXPECT_EQ(offsets, c.offsets);

    std::vector<std::uint8_t> expected(c.length, 0);
    for (const Placed& p : c.placed)
        std::memcpy(expected.data() + p.offset, p.bytes.data(), p.bytes.size());
    EXPECT_EQ(shared::build_lang_record(section), expected);
}

const std::string kBa = "\xBA";

INSTANTIATE_TEST_SUITE_P(
    Sections, LangLayoutTest,
    ::testing::Values(
        LayoutCase{"PositionsOrderAsThreeDigitText",
                   "F,40",
                   {"C,101,5", "B,100,6", "D,1000,7", "A,99,4"},
                   40,
                   {{0, std::string("A\0", 2)},
                    {4, std::string("B\0", 2)},
                    {10, std::string("D\0", 2)},
                    {17, std::string("C\0", 2)}},
                   {0, 4, 10, 17}},
        LayoutCase{
            "EqualPositionsKeepTheirOrder",
            "F,20",
            {"First,2,5", "Second,2,8", "Head,1,3"},
            20,
            {{0, std::string("He\0", 3)}, {3, std::string("Firs\0", 5)}, {8, std::string("Second\0", 7)}},
            {0, 3, 8}},
        LayoutCase{"PositionsBelowOneOrNotNumbersTakeNoBytes",
                   "F,16",
                   {"Zero,0,5", "Minus,-3,5", "Word,x,5", "None", "Kept,1,5"},
                   16,
                   {{0, std::string("Kept\0", 5)}},
                   {0}},
        LayoutCase{"AnEntryWithoutWidthTakesNoBytesAndWritesNothing",
                   "F,16",
                   {"Blank,1", "After,2,6"},
                   16,
                   {{0, std::string("After\0", 6)}},
                   {0, 0}},
        LayoutCase{"SeparatorBytesLetATextHoldCommas",
                   "F,20",
                   {"Yes, please" + kBa + "5" + kBa + "12", "One,1,4"},
                   20,
                   {{0, std::string("One\0", 4)}, {4, std::string("Yes, please\0", 12)}},
                   {0, 4}},
        LayoutCase{"ATextLongerThanItsSlotIsCut",
                   "F,12",
                   {"Abcdefgh,1,4", "Xy,2,3"},
                   12,
                   {{0, std::string("Abc\0", 4)}, {4, std::string("Xy\0", 3)}},
                   {0, 4}},
        LayoutCase{"ALayoutRunningPastTheRecordStopsAtItsEnd",
                   "F,8",
                   {"Abcd,1,5", "Efghij,2,7", "Far,3,5"},
                   8,
                   {{0, std::string("Abcd\0", 5)}, {5, "Efg"}},
                   {0, 5, 12}},
        LayoutCase{
            "ALengthThatIsNoNumberIs256", "F,big", {"Abc,1,4"}, 256, {{0, std::string("Abc\0", 4)}}, {0}},
        LayoutCase{"AMissingLengthIs256", "F", {}, 256, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LangSlotWriter, WritesAtMostWidthLessOneBytesAndAZeroInsideTheRecord) {
    std::vector<std::uint8_t> record(10, 0xEE);
    shared::write_lang_slot(record, 2, 4, "Hello");
    EXPECT_EQ(std::string(record.begin() + 2, record.begin() + 6), std::string("Hel\0", 4));
    EXPECT_EQ(record[6], 0xEE); // past the slot: untouched

    shared::write_lang_slot(record, 7, 0, "Zero width");
    shared::write_lang_slot(record, 12, 5, "Past the end");
    EXPECT_EQ(record[7], 0xEE);

    shared::write_lang_slot(record, 8, 6, "Tail");
    EXPECT_EQ(std::string(record.begin() + 8, record.end()), "Ta"); // cut at the record's end

    shared::write_lang_slot(record, 0, 3, "\xC3\xA9t\xC3\xA9"); // "été": stored as cp1252 bytes
    EXPECT_EQ(std::string(record.begin(), record.begin() + 3), std::string("\xE9t\0", 3));
}

// The standard texts' defaults from the section that their own tests use, laid out by the rule:
// the whole image as it stood before the rule was shared.
TEST(LangLayoutStandardTexts, GetDefaultsGivesTheSameImage) {
    testsupport::TempDir dir;
    testsupport::make_dirs(dir.file("DATA"));
    testsupport::make_dirs(dir.file("WINPROG"));
    shared::SetupContext ctx;
    ctx.DataDir = dir.file("DATA");
    ctx.winprog = dir.file("WINPROG");
    ctx.CompFile = "Rarevova.ini";
    testsupport::write_text_file(dir.file("DATA/LANGTAG.INI"),
                                 "[STANDARD LANGUAGE]\r\nFile=LANGUAGE,911\r\ncount=4\r\n"
                                 "1=Yes,2,10\r\n2=No,3,10\r\n3=Header,1,17\r\n4=Skipped,0,10\r\n");
    shared::TI_Standardlangtype lang(ctx, ctx.DataDir, "LANGUAGE.ENG");
    lang.getDefaults();
    std::vector<std::uint8_t> golden(911, 0);
    std::memcpy(golden.data(), "Header", 6);
    std::memcpy(golden.data() + 17, "Yes", 3);
    std::memcpy(golden.data() + 27, "No", 2);
    EXPECT_EQ(std::vector<std::uint8_t>(lang.image().begin(), lang.image().end()), golden);
    EXPECT_TRUE(lang.Valid());
}

} // namespace
