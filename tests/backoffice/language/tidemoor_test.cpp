// The Tidemoor edition's marine category codes read from a program INI file.
#include "backoffice/language/tidemoor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

class TidemoorTest : public testsupport::DataDirTest {
protected:
    std::string ini(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        testsupport::write_text_file(path, text);
        return path;
    }
};

struct TidemoorCodeCase {
    const char* ini_text;
    const char* code;
    bool marine;
};

TEST_F(TidemoorTest, CodesMatchExactlyAndAnEmptyCodeMatchesNothing) {
    // One case a line: the INI text, the code asked about, whether it is marine.
    // clang-format off
    const std::vector<TidemoorCodeCase> cases = {
        {"[category]\r\nBoat=10\r\n", "10", true},
        {"[category]\r\nBoat=10\r\n", "", false},
        {"[category]\r\nBoat=10\r\n", "1", false},
        {"[category]\r\nBoat=10\r\n", "100", false},
        {"[category]\r\nBoat=10\r\n", " 10", false},
        {"[category]\r\nBoat=10\r\n", "10 ", false},
        {"[category]\r\nMotor=ab\r\n", "AB", false},
        {"[category]\r\nMotor=ab\r\n", "ab", true},
        {"[category]\r\nMotor2=M2\r\n", "M2", true},
        {"[category]\r\nTrailer=TRL\r\n", "TRL", true},
        {"[CATEGORY]\r\nboat=B1\r\n", "B1", true}, // section and key names as INI files compare them
        {"[other]\r\nBoat=10\r\n", "10", false},
        {"[category]\r\nBoat=\r\n", "", false},
    };
    // clang-format on
    for (const TidemoorCodeCase& c : cases) {
        bo::TTidemoor marine;
        marine.LoadCategories(ini("storedesk.INI", c.ini_text));
        EXPECT_EQ(marine.IsMarineCategory(c.code), c.marine) << c.ini_text << " code '" << c.code << "'";
    }
}

TEST_F(TidemoorTest, TheFourKeysFillTheirOwnCodes) {
    bo::TTidemoor marine;
    EXPECT_EQ(marine.BoatCategory(), "");
    marine.LoadCategories(ini("storedesk.INI",
                              "[CLIENT]\r\nNAME=Tidemoor\r\n[category]\r\nTrailer=T9\r\n"
                              "Motor2=M2\r\nMotor=M1\r\nBoat=B0\r\nLabour=LB\r\nParts=PT\r\n"));
    EXPECT_EQ(marine.BoatCategory(), "B0");
    EXPECT_EQ(marine.MotorCategory(), "M1");
    EXPECT_EQ(marine.Motor2Category(), "M2");
    EXPECT_EQ(marine.TrailerCategory(), "T9");
    EXPECT_FALSE(marine.IsMarineCategory("LB")) << "labour is not a marine category";
    EXPECT_FALSE(marine.IsMarineCategory("PT"));
}

TEST_F(TidemoorTest, AMissingFileKeepsTheCodesAndASecondFileReplacesThem) {
    bo::TTidemoor marine;
    marine.LoadCategories(dir.file("none/storedesk.INI"));
    for (const std::string& code :
         {marine.BoatCategory(), marine.MotorCategory(), marine.Motor2Category(), marine.TrailerCategory()})
        EXPECT_EQ(code, "");
    EXPECT_FALSE(marine.IsMarineCategory(""));
    EXPECT_FALSE(marine.IsMarineCategory("10"));

    marine.LoadCategories(ini("first.INI", "[category]\r\nBoat=10\r\nMotor=20\r\nTrailer=40\r\n"));
    marine.LoadCategories(dir.file("missing.INI"));
    EXPECT_EQ(marine.BoatCategory(), "10") << "a missing file changes nothing";
    EXPECT_EQ(marine.TrailerCategory(), "40");

    // The second file gives Boat and Motor2 only: those codes are its own, the others empty.
    marine.LoadCategories(ini("second.INI", "[category]\r\nBoat=11\r\nMotor2=33\r\n"));
    EXPECT_EQ(marine.BoatCategory(), "11");
    EXPECT_EQ(marine.MotorCategory(), "");
    EXPECT_EQ(marine.Motor2Category(), "33");
    EXPECT_EQ(marine.TrailerCategory(), "");
    EXPECT_FALSE(marine.IsMarineCategory("20"));
    EXPECT_FALSE(marine.IsMarineCategory("40"));
    EXPECT_TRUE(marine.IsMarineCategory("33"));
}

} // namespace
