// Section settings files: the cached reader (remembered section and key lines, the rules
// of a key line, no reload), writes through the platform INI, typed and secure sections.
#include "shared/settings/sys_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/settings/sys_text.h"
#include "temp_dir.h"

namespace {

using shared::TmyIniFile;
using shared::TSysFile;
using testsupport::read_whole_file;
using testsupport::write_text_file;

class SysFileTest : public testsupport::DataDirTest {
protected:
    std::string ini() const { return dir.file("Rarevova.ini"); }
};

TEST_F(SysFileTest, CachedReadsFollowTheKeyLineRules) {
    write_text_file(ini(), "[String]\r\nProgName=Store Desk\r\nBlank =x\r\nlower=value\r\n"
                           "Quoted=\"q\"\r\n\r\n[Other]\r\nProgName=Other\r\n");
    TmyIniFile f(ini());
    EXPECT_EQ(f.ReadString("string", "PROGNAME", "d"), "Store Desk");
    EXPECT_EQ(f.ReadString("String", "Blank", "d"), "d"); // a blank before "=" hides the key
    EXPECT_EQ(f.ReadString("String", "LOWER", "d"), "value");
    EXPECT_EQ(f.ReadString("String", "Quoted", "d"), "\"q\""); // cached reads keep quotes
    EXPECT_EQ(f.ReadString("Other", "ProgName", "d"), "Other");
    EXPECT_EQ(f.ReadString("String", "Missing", "d"), "d");
    EXPECT_EQ(f.ReadString("Nowhere", "ProgName", "d"), "d");
    EXPECT_TRUE(f.read_only());
}

TEST_F(SysFileTest, TrailingBlanksComeBackOnlyFromTheScan) {
    write_text_file(ini(), "[S]\r\nA=1\r\nName=Main St   \r\n");
    TmyIniFile f(ini());
    EXPECT_EQ(f.ReadString("S", "Name", ""), "Main St   "); // found by the scan
    EXPECT_EQ(f.ReadString("S", "Name", ""), "Main St");    // found at the remembered line
}

TEST_F(SysFileTest, KeysReadOutOfOrderAreStillFound) {
    write_text_file(ini(), "[S]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\n[T]\r\nA=9\r\n");
    TmyIniFile f(ini());
    for (const char* key : {"A", "B", "C", "D", "A", "D", "B", "B"})
        EXPECT_EQ(f.ReadString("S", key, "?"), std::string(1, static_cast<char>('1' + (key[0] - 'A'))))
            << key;
    EXPECT_EQ(f.ReadString("T", "A", "?"), "9");
    EXPECT_EQ(f.ReadString("S", "D", "?"), "4");
}

// A section whose first keys are missing never answers from the line remembered in the
// section read before it.
TEST_F(SysFileTest, AKeyLineOfTheFormerSectionIsNotReadInTheNext) {
    write_text_file(ini(), "[S]\r\nC1=0\r\n[T]\r\nC2=x\r\n");
    TmyIniFile f(ini());
    EXPECT_EQ(f.ReadString("S", "C1", "?"), "0");
    EXPECT_EQ(f.ReadString("T", "A1", "?"), "?");
    EXPECT_EQ(f.ReadString("T", "C1", "?"), "?");
    EXPECT_EQ(f.ReadString("T", "C2", "?"), "x");
}

TEST_F(SysFileTest, TheCacheIsNotReloadedUntilAWrite) {
    write_text_file(ini(), "[S]\r\nA=old\r\n");
    TmyIniFile f(ini());
    write_text_file(ini(), "[S]\r\nA=new\r\nB=b\r\n");
    EXPECT_EQ(f.ReadString("S", "A", ""), "old");
    EXPECT_EQ(f.ReadString("S", "B", "none"), "none");
    f.WriteString("S", "C", "c");
    EXPECT_FALSE(f.read_only());
    EXPECT_EQ(f.ReadString("S", "A", ""), "new"); // now the file answers
    EXPECT_EQ(f.ReadString("S", "B", ""), "b");
    EXPECT_EQ(read_whole_file(ini()), "[S]\r\nA=new\r\nB=b\r\nC=c\r\n");
}

TEST_F(SysFileTest, AMissingFileReadsAsOneSectionNamedAfterIt) {
    TmyIniFile f(ini());
    EXPECT_EQ(f.ReadString("String", "ProgName", "dflt"), "dflt");
    std::vector<std::string> names;
    f.ReadSection("", names);
    EXPECT_EQ(names, std::vector<std::string>{ini()});
}

TEST_F(SysFileTest, ReadSectionListsKeysOrSections) {
    write_text_file(ini(), "[A]\r\nx=1\r\n;comment=no\r\nnot a key\r\n\r\ny=2\r\n[B]\r\nz=3\r\n");
    TmyIniFile f(ini());
    std::vector<std::string> list;
    f.ReadSection("a", list);
    EXPECT_EQ(list, (std::vector<std::string>{"x", "y"}));
    f.ReadSection("", list);
    EXPECT_EQ(list, (std::vector<std::string>{"A", "B"}));
    f.ReadSection("None", list);
    EXPECT_TRUE(list.empty());
    f.WriteString("C", "w", "1"); // after a write the platform INI lists
    f.ReadSection("", list);
    EXPECT_EQ(list, (std::vector<std::string>{"A", "B", "C"}));
    f.ReadSection("A", list);
    EXPECT_EQ(list, (std::vector<std::string>{"x", "y"}));
}

TEST_F(SysFileTest, BooleansAndIntegersAreIntegerTexts) {
    write_text_file(ini(), "[S]\r\nyes=yes\r\ntwo=2\r\nzero=0\r\nneg=-7\r\nhex=$1F\r\nword=abc\r\n"
                           "big=99999999999\r\nallbits=$FFFFFFFF\r\n");
    TmyIniFile f(ini());
    struct Case {
        const char* key;
        bool as_bool;
        long as_int;
    } cases[] = {
        {"yes", false, 0},    {"two", true, 2},  {"zero", false, 0},
        {"neg", true, -7},    {"hex", true, 31}, {"word", false, 0},
        {"missing", true, 5}, {"big", false, 0}, {"allbits", true, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.ReadBool("S", c.key, true), c.as_bool) << c.key;
        EXPECT_EQ(f.ReadInteger("S", c.key, 5), c.as_int) << c.key;
    }
}

TEST_F(SysFileTest, TypedSectionsRoundTrip) {
    {
        TSysFile sys("Rarevova", dir.path());
        sys.WString("ProgName", "Store Desk");
        sys.WInteger("Copies", 3);
        sys.WBoolean("AutoEdit", true);
    }
    EXPECT_EQ(read_whole_file(ini()), "[String]\r\nProgName=Store Desk\r\n\r\n[Integer]\r\nCopies=3\r\n\r\n"
                                      "[Boolean]\r\nAutoEdit=1\r\n");
    TSysFile sys("Rarevova.ini", dir.path());
    EXPECT_EQ(sys.RString("progname"), "Store Desk");
    EXPECT_EQ(sys.RInteger("Copies"), 3);
    EXPECT_TRUE(sys.RBoolean("AutoEdit"));
    EXPECT_EQ(sys.RString("Missing"), "");
    EXPECT_EQ(sys.RInteger("Missing"), 0);
    EXPECT_FALSE(sys.RBoolean("Missing"));
}

TEST_F(SysFileTest, SecureEntriesAreScrambledOnDisk) {
    {
        TSysFile sys("Rarevova.ini", dir.path());
        sys.WSString("abc", "Password1");
        sys.WSInteger("abc", 42);
        sys.WSBoolean("abc", true);
    }
    const std::string on_disk = read_whole_file(ini());
    EXPECT_NE(on_disk.find("[String]\r\nJVbda=Qtxs2`rnc\r\n"), std::string::npos) << on_disk;
    EXPECT_NE(on_disk.find("[Integer]\r\nJVbda=42\r\n"), std::string::npos) << on_disk;
    EXPECT_NE(on_disk.find("[Boolean]\r\nJVbda=1\r\n"), std::string::npos) << on_disk;
    TSysFile sys("Rarevova.ini", dir.path());
    EXPECT_EQ(sys.RSString("abc"), "Password1");
    EXPECT_EQ(sys.RSInteger("abc"), 42);
    EXPECT_TRUE(sys.RSBoolean("abc"));
    EXPECT_EQ(sys.RString("abc"), ""); // the plain key is another key
}

TEST_F(SysFileTest, SectionNamesClearsAndVariables) {
    write_text_file(ini(), "[Boolean]\r\nB=1\r\n[Integer]\r\nI=2\r\n[Vars]\r\nV=var\r\n");
    TSysFile sys("Rarevova.ini", dir.path());
    EXPECT_EQ(sys.GSectName(1), "Boolean");
    EXPECT_EQ(sys.GSectName(2), "Integer");
    EXPECT_EQ(sys.GSectName(3), "String");
    EXPECT_EQ(sys.GSectName(4), "");
    sys.SSectName(0, "Ignored");
    sys.SSectName(2, "Counts");
    EXPECT_EQ(sys.GSectName(2), "Counts");
    EXPECT_EQ(sys.RVariable("V"), "var");
    EXPECT_EQ(sys.RString("V"), "var"); // the string section stays "Vars"
    sys.SSectClear(1);
    sys.SSectClear(9);
    EXPECT_FALSE(sys.RBoolean("B"));
    EXPECT_EQ(read_whole_file(ini()), "[Integer]\r\nI=2\r\n[Vars]\r\nV=var\r\n");
}

} // namespace
