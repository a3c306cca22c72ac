// Standard language texts: English fallbacks, texts from a file (short, empty, full-width),
// the process-wide yes/no/busy words kept in step with their INI files, and LANGTAG.INI.
#include "shared/settings/standard_language.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

using shared::SetupContext;
using shared::TI_Standardlangtype;
using testsupport::read_whole_file;
using testsupport::write_binary_file;
using testsupport::write_text_file;

class StandardLanguageTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(dir.file("DATA"));
        testsupport::make_dirs(dir.file("WINPROG"));
        ctx.DataDir = dir.file("DATA");
        ctx.winprog = dir.file("WINPROG");
        ctx.CompFile = "Rarevova.ini";
    }
    std::string lang_file() const { return dir.file("DATA/LANGUAGE.FRA"); }
    // A record image with texts at their offsets.
    static std::vector<std::uint8_t>
    record(std::size_t size, std::initializer_list<std::pair<std::size_t, const char*>> texts) {
        std::vector<std::uint8_t> bytes(size, 0);
        for (const auto& [offset, text] : texts)
            std::memcpy(bytes.data() + offset, text, std::strlen(text));
        return bytes;
    }
    SetupContext ctx;
};

TEST_F(StandardLanguageTest, WithoutAFileTheEnglishTextsApply) {
    TI_Standardlangtype lang(ctx, ctx.DataDir, "LANGUAGE.FRA");
    struct Case {
        std::string actual;
        const char* expected;
    } cases[] = {
        {lang.yes(), "Yes"},
        {lang.no(), "No"},
        {lang.close(), "Close"},
        {lang.top_of_page(), "Top"},
        {lang.store_num(), "Store#"},
        {lang.MR_by(), "by"},
        {lang.delete_(), "Delete"},
        {lang.task_is_busy(), "Task Is Busy"},
        {lang.Done(), ""},
        {lang.Manager_Mode(), ""},
        {lang.M1_standard_language(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    EXPECT_FALSE(lang.Valid());
    EXPECT_FALSE(platform::fs::file_exists(dir.file("DATA/Rarevova.ini"))); // no INI touched
    EXPECT_EQ(ctx.Bool_Lang[1], "Yes");
}

TEST_F(StandardLanguageTest, ATextFileGivesItsTextsAndEmptyOnesStayEmpty) {
    // 900 bytes: texts up to offset 899; yes/no/busy as the context already has them
    write_binary_file(
        lang_file(),
        record(900, {{17, "Yes"}, {27, "No"}, {37, "Fermer"}, {57, "Task is Busy!"}, {545, "Zoom avant"}}));
    TI_Standardlangtype lang(ctx, ctx.DataDir, "LANGUAGE.FRA");
    EXPECT_EQ(lang.close(), "Fermer");
    EXPECT_EQ(lang.zoom(), "Zoom avant");
    EXPECT_EQ(lang.print(), "");        // empty in the file: no English mixed in
    EXPECT_EQ(lang.Manager_Mode(), ""); // beyond the file
    // the words equal the context's: neither INI file is written
    EXPECT_FALSE(platform::fs::file_exists(dir.file("DATA/Rarevova.ini")));
    EXPECT_FALSE(platform::fs::file_exists(dir.file("WINPROG/storedesk.INI")));
}

TEST_F(StandardLanguageTest, ChangedWordsAreWrittenToBothIniFiles) {
    write_binary_file(lang_file(), record(1823, {{17, "Oui"}, {27, "Non"}, {57, "Occup\xE9"}}));
    TI_Standardlangtype lang(ctx, ctx.DataDir, "LANGUAGE.FRA");
    EXPECT_EQ(ctx.Bool_Lang[0], "Non");
    EXPECT_EQ(ctx.Bool_Lang[1], "Oui");
    EXPECT_EQ(ctx.Message_Lang[0], "Occup\xC3\xA9");
    EXPECT_EQ(read_whole_file(dir.file("DATA/Rarevova.ini")), "[String]\r\nLANG_NO=Non\r\nLANG_YES=Oui\r\n");
    EXPECT_EQ(read_whole_file(dir.file("WINPROG/storedesk.INI")),
              "[String]\r\nLANG_task_is_busy=Occup\xE9\r\n");
}

TEST_F(StandardLanguageTest, AnEmptyFileEmptiesTheWordsAndUsesTheEnglishTexts) {
    write_binary_file(lang_file(), {});
    TI_Standardlangtype lang(ctx, ctx.DataDir, "LANGUAGE.FRA");
    EXPECT_EQ(lang.yes(), "Yes");
    EXPECT_EQ(ctx.Bool_Lang[0], "");
    EXPECT_EQ(ctx.Message_Lang[0], "");
    EXPECT_EQ(read_whole_file(dir.file("DATA/Rarevova.ini")), "[String]\r\nLANG_NO=\r\nLANG_YES=\r\n");
}

TEST_F(StandardLanguageTest, AFullWidthTextReadsAllItsBytes) {
    auto bytes = record(1823, {{17, "Yes"}, {27, "No"}, {57, "Task is Busy!"}});
    std::memset(bytes.data() + 37, 'C', 10); // "close" fills its 10 bytes, no zero byte
    bytes[47] = 'D';                         // and "date" follows at once
    write_binary_file(lang_file(), bytes);
    TI_Standardlangtype lang(ctx, ctx.DataDir, "LANGUAGE.FRA");
    EXPECT_EQ(lang.close(), "CCCCCCCCCC");
    EXPECT_EQ(lang.date(), "D");
}

TEST_F(StandardLanguageTest, AFileLongerThanTheRecordCountsItsFirstBytes) {
    auto bytes = record(2000, {{17, "Yes"}, {27, "No"}, {57, "Task is Busy!"}, {1793, "Gerant"}});
    std::memset(bytes.data() + 1823, 'X', 2000 - 1823);
    write_binary_file(lang_file(), bytes);
    TI_Standardlangtype lang(ctx, ctx.DataDir, "LANGUAGE.FRA");
    EXPECT_EQ(lang.Manager_Mode(), "Gerant");
}

TEST_F(StandardLanguageTest, GetDefaultsLaysOutTheEntriesByPosition) {
    // key order 3, 1, 2 with positions 1, 2, 3; an entry with position 0 is left out
    write_text_file(dir.file("DATA/LANGTAG.INI"),
                    "[STANDARD LANGUAGE]\r\nFile=LANGUAGE,911\r\ncount=4\r\n"
                    "1=Yes,2,10\r\n2=No,3,10\r\n3=Header,1,17\r\n4=Skipped,0,10\r\n");
    TI_Standardlangtype lang(ctx, ctx.DataDir, "LANGUAGE.ENG");
    lang.getDefaults();
    EXPECT_TRUE(lang.Valid());
    EXPECT_EQ(lang.size(), 911);
    ASSERT_TRUE(lang.Post());
    const std::string out = read_whole_file(dir.file("DATA/LANGUAGE.ENG"));
    ASSERT_EQ(out.size(), 911u);
    EXPECT_EQ(out.substr(0, 7), std::string("Header\0", 7));
    EXPECT_EQ(out.substr(17, 4), std::string("Yes\0", 4));
    EXPECT_EQ(out.substr(27, 3), std::string("No\0", 3));
    EXPECT_EQ(out.find("Skipped"), std::string::npos);
    TI_Standardlangtype reread(ctx, ctx.DataDir, "LANGUAGE.ENG");
    EXPECT_EQ(reread.M1_standard_language(), "Header");
    EXPECT_EQ(reread.no(), "No");
}

TEST_F(StandardLanguageTest, GetDefaultsLengthRules) {
    struct Case {
        const char* file_value;
        const char* entry;
        int size;
        bool valid;
    } cases[] = {
        {"LANGUAGE,910", "1=Yes,1,10", 910, false},
        {"LANGUAGE,911", "1=Yes,1,10", 911, true},
        {"LANGUAGE,big", "1=Yes,1,10", 256, false}, // not a number: 256
        {"LANGUAGE\xBA"
         "1823",
         "1=A,B\xBA"
         "1\xBA"
         "5",
         1823, true}, // 0xBA separators (cp1252 on disk)
    };
    for (const Case& c : cases) {
        write_text_file(dir.file("DATA/LANGTAG.INI"), std::string("[STANDARD LANGUAGE]\r\nFile=") +
                                                          c.file_value + "\r\ncount=1\r\n" + c.entry +
                                                          "\r\n");
        TI_Standardlangtype lang(ctx, ctx.DataDir, "LANGUAGE.ENG");
        lang.getDefaults();
        EXPECT_EQ(lang.size(), c.size) << c.file_value;
        EXPECT_EQ(lang.Valid(), c.valid) << c.file_value;
    }
    // with 0xBA separators "A,B" is one text
    TI_Standardlangtype lang(ctx, ctx.DataDir, "LANGUAGE.ENG");
    lang.getDefaults();
    ASSERT_TRUE(lang.Post());
    EXPECT_EQ(read_whole_file(dir.file("DATA/LANGUAGE.ENG")).substr(0, 4), std::string("A,B\0", 4));
}

} // namespace
