// The system settings record: field table, size rule, width-limited texts and a byte-level
// check of fields at their offsets in the file.
#include "shared/settings/systag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using shared::TSysTag;
using testsupport::read_whole_file;
using testsupport::write_binary_file;

class SysTagTest : public testsupport::DataDirTest {
protected:
    std::string file() const { return dir.file("SysTag.Dat"); }
    std::string posted(TSysTag& rec) {
        EXPECT_TRUE(rec.Post());
        return read_whole_file(file());
    }
};

TEST(SysTagLayout, FieldsAreContiguousAndFillTheRecord) {
    const auto& layout = shared::systag_layout();
    EXPECT_EQ(layout.check_contiguous(), "");
    std::size_t sum = 0;
    for (const auto& f : layout.fields())
        sum += f.size();
    EXPECT_EQ(sum, 1024u);
    EXPECT_EQ(layout.record_size(), 1024u);
}

TEST_F(SysTagTest, MissingFileIsAnInvalidZeroRecord) {
    TSysTag rec(dir.path(), "SysTag.Dat");
    EXPECT_FALSE(rec.Valid());
    EXPECT_EQ(rec.size(), 1024);
    EXPECT_EQ(rec.readcompany_name(), "");
    EXPECT_EQ(rec.readdata_directory(), "");
    EXPECT_EQ(rec.readALIAS(), "");
}

TEST_F(SysTagTest, SizeRule) {
    struct Case {
        std::size_t size;
        bool valid;
        std::size_t posted;
    } cases[] = {{1024, true, 1024}, {1023, false, 1024}, {1100, true, 1100}, {0, false, 1024}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(c.size, 0x41);
        write_binary_file(file(), bytes);
        TSysTag rec(dir.path(), "SysTag.Dat");
        EXPECT_EQ(rec.Valid(), c.valid) << c.size;
        const std::string out = posted(rec);
        ASSERT_EQ(out.size(), c.posted) << c.size;
        EXPECT_EQ(out.substr(0, c.size), std::string(c.size, 'A'));
        EXPECT_EQ(out.substr(c.size).find_first_not_of('\0'), std::string::npos);
    }
}

TEST_F(SysTagTest, WidthLimitedTexts) {
    std::vector<std::uint8_t> bytes(1024, 0);
    bytes[441] = 0x5A;
    bytes[729] = 'Q';
    write_binary_file(file(), bytes);
    TSysTag rec(dir.path(), "SysTag.Dat");
    rec.writePOS_Network_Drive("ABC");
    rec.writemulti_user("XY");
    rec.writedata_directory(std::string(90, 'p'));
    rec.writecompany_name(std::string(40, 'c'));
    rec.writecompany_name("Shop"); // the old tail stays after the new zero byte
    const std::string out = posted(rec);
    EXPECT_EQ(out.substr(726, 3), std::string("AB\0", 3));
    EXPECT_EQ(out[729], 'Q');
    EXPECT_EQ(out.substr(439, 2), std::string("X\0", 2));
    EXPECT_EQ(static_cast<std::uint8_t>(out[441]), 0x5A);
    EXPECT_EQ(out.substr(297, 71), std::string(70, 'p') + '\0');
    EXPECT_EQ(out.substr(0, 31), "Shop" + std::string(1, '\0') + std::string(25, 'c') + '\0');
    EXPECT_EQ(rec.readcompany_name(), "Shop");
    EXPECT_EQ(rec.readdata_directory(), std::string(70, 'p'));
    EXPECT_EQ(rec.readPOS_Network_Drive(), "AB");
}

// Every text field at its documented offset, written through the accessors and read raw,
// then written raw and read through the accessors.
TEST_F(SysTagTest, FieldsLieAtTheirOffsets) {
    struct Case {
        const char* field;
        std::size_t offset;
        void (TSysTag::*write)(std::string_view);
        std::string (TSysTag::*read)() const;
    } cases[] = {
        {"company_name", 0, &TSysTag::writecompany_name, &TSysTag::readcompany_name},
        {"address1", 31, &TSysTag::writeaddress1, &TSysTag::readaddress1},
        {"address4", 124, &TSysTag::writeaddress4, &TSysTag::readaddress4},
        {"program_directory", 155, &TSysTag::writeprogram_directory, &TSysTag::readprogram_directory},
        {"standard_program_directory", 226, &TSysTag::writestandard_program_directory,
         &TSysTag::readstandard_program_directory},
        {"data_directory", 297, &TSysTag::writedata_directory, &TSysTag::readdata_directory},
        {"standard_data_directory", 368, &TSysTag::writestandard_data_directory,
         &TSysTag::readstandard_data_directory},
        {"alternate_program_directory", 442, &TSysTag::writealternate_program_directory,
         &TSysTag::readalternate_program_directory},
        {"alternate_data_directory", 513, &TSysTag::writealternate_data_directory,
         &TSysTag::readalternate_data_directory},
        {"windows_program_directory", 584, &TSysTag::writewindows_program_directory,
         &TSysTag::readwindows_program_directory},
        {"standard_windows_directory", 655, &TSysTag::writestandard_windows_directory,
         &TSysTag::readstandard_windows_directory},
        {"MANAGER_Network_Drive", 729, &TSysTag::writeMANAGER_Network_Drive,
         &TSysTag::readMANAGER_Network_Drive},
        {"DBF_TYPE", 732, &TSysTag::writeDBF_TYPE, &TSysTag::readDBF_TYPE},
        {"ALIAS", 734, &TSysTag::writeALIAS, &TSysTag::readALIAS},
    };
    {
        TSysTag rec(dir.path(), "SysTag.Dat");
        for (const Case& c : cases)
            (rec.*c.write)("Z");
        const std::string out = posted(rec);
        for (const Case& c : cases)
            EXPECT_EQ(out.substr(c.offset, 2), std::string("Z\0", 2)) << c.field;
    }
    std::vector<std::uint8_t> bytes(1024, 0);
    for (const Case& c : cases)
        bytes[c.offset] = 'K';
    write_binary_file(file(), bytes);
    TSysTag rec(dir.path(), "SysTag.Dat");
    for (const Case& c : cases)
        EXPECT_EQ((rec.*c.read)(), "K") << c.field;
}

TEST_F(SysTagTest, TextsAreStoredAsWindows1252) {
    TSysTag rec(dir.path(), "SysTag.Dat");
    rec.writecompany_name("Caf\xC3\xA9 \xE2\x82\xAC"); // "Café €"
    const std::string out = posted(rec);
    EXPECT_EQ(out.substr(0, 7), std::string("Caf\xE9 \x80\0", 7));
    EXPECT_EQ(rec.readcompany_name(), "Caf\xC3\xA9 \xE2\x82\xAC");
}

TEST_F(SysTagTest, RefreshOfAShorterFileKeepsTheRecordSize) {
    TSysTag rec(dir.path(), "SysTag.Dat");
    rec.writeALIAS("STORE");
    ASSERT_TRUE(rec.Post());
    write_binary_file(file(), {'N', 'e', 'w'});
    rec.Refresh();
    EXPECT_EQ(rec.size(), 1024);
    EXPECT_FALSE(rec.Valid());
    EXPECT_EQ(rec.readcompany_name(), "New");
    EXPECT_EQ(rec.readALIAS(), "");
}

TEST_F(SysTagTest, DataFileNames) {
    TSysTag rec(dir.path(), "SysTag.Dat");
    rec.writedata_directory("F:\\STORE\\DATA");
    EXPECT_EQ(shared::sysmake_data_filename(rec, ""), "F:\\STORE\\DATA\\");
    EXPECT_EQ(shared::sysmake_data_filename(rec, "PLU.DBF"), "F:\\STORE\\DATA\\PLU.DBF");
    EXPECT_EQ(shared::sysmake_pathname("", "PLU.DBF"), "PLU.DBF");
    EXPECT_EQ(shared::sysmake_pathname("C:\\", "PLU.DBF"), "C:\\PLU.DBF");
}

} // namespace
