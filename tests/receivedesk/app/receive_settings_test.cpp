// The client edition and transfer hub of storedesk.ini, the log switch and the dated log.
#include "receivedesk/app/receive_settings.h"

#include <gtest/gtest.h>

#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "temp_dir.h"

namespace receivedesk {
namespace {

// Small INI files are written to a temporary data directory, and the tests check what the readers
// make of them. The edition cases take client name and transfer hub from one file, so the hub is
// checked under every name. Logging has two steps: ReadLogSetting only returns the switch, and the
// caller hands it to SetOn before WriteLog can have any effect.
struct EditionCase {
    const char* name;
    const char* client;
    bool casavel;
    bool quillan;
};
void PrintTo(const EditionCase& c, std::ostream* os) {
    *os << c.name;
}

class EditionTest : public testsupport::DataDirTest, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(EditionTest, ClientNameSelectsTheEdition) {
    const EditionCase& c = GetParam();
    testsupport::write_text_file(dir.file("storedesk.ini"), std::string("[client]\r\nname=") + c.client +
                                                                "\r\n[central]\r\ntransferhub=7\r\n");
    const ClientSettings settings = ReadClientSettings(dir.path());
    EXPECT_EQ(settings.IsCasavelEdition(), c.casavel);
    EXPECT_EQ(settings.IsQuillanEdition(), c.quillan);
    EXPECT_EQ(settings.transfer_hub, 7);
}

// The two editions match differently: surrounding blanks defeat IsCasavelEdition, while
// IsQuillanEdition accepts them and lower case as well.
INSTANTIATE_TEST_SUITE_P(Names, EditionTest,
                         ::testing::Values(EditionCase{"Casavel", "Casavel", true, false},
                                           EditionCase{"CasavelInBlanks", " Casavel ", false, false},
                                           EditionCase{"quillan", "quillan", false, true},
                                           EditionCase{"QuillanInBlanks", " Quillan ", false, true},
                                           EditionCase{"Other", "Acme", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST_F on the parameterised fixture runs once and has no parameter, so GetParam() must
// not be called here.
TEST_F(EditionTest, MissingFileGivesNoEditionAndHubZero) {
    const ClientSettings settings = ReadClientSettings(dir.path());
    EXPECT_FALSE(settings.IsCasavelEdition());
    EXPECT_FALSE(settings.IsQuillanEdition());
    EXPECT_EQ(settings.transfer_hub, 0);
    // A hub that is not a number counts as 0, the same as a missing one.
    testsupport::write_text_file(dir.file("storedesk.ini"), "[central]\r\ntransferhub=twelve\r\n");
    EXPECT_EQ(ReadClientSettings(dir.path()).transfer_hub, 0);
}

class ReceiveLogTest : public testsupport::DataDirTest {
protected:
    // Fixed so that the file name can be foretold: year 2026, month 3, day 10 give
    // receivedesk20260310.txt.
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
};

TEST_F(ReceiveLogTest, SwitchYesCreatesTheDatedLogOnFirstLine) {
    testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nlogfile=YES\r\n");
    ASSERT_TRUE(ReadLogSetting(dir.path()));
    ReceiveLog log(dir.path(), clock);
    log.SetOn(true);
    const std::string file = log.FileName();
    EXPECT_NE(file.find("receivedesk20260310.txt"), std::string::npos);
    // Switching on and asking for the name leave the disk alone; the file appears with the first
    // WriteLog.
    EXPECT_FALSE(platform::fs::file_exists(file));
    log.WriteLog("<< start >>");
    // Built from dir rather than FileName(), which shows that the log lies directly in the data
    // directory.
    EXPECT_TRUE(platform::fs::file_exists(dir.file("receivedesk20260310.txt")));
    EXPECT_NE(platform::fs::read_file(file).find("<< start >>"), std::string::npos);
}

TEST_F(ReceiveLogTest, MissingKeyLogsNothing) {
    testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nother=yes\r\n");
    ReceiveLog log(dir.path(), clock);
    // The section exists without its logfile key, so the switch reads false and WriteLog must
    // create no file.
    log.SetOn(ReadLogSetting(dir.path()));
    log.WriteLog("<< start >>");
    EXPECT_FALSE(platform::fs::file_exists(log.FileName()));
    // A directory that does not exist reads as off too.
    EXPECT_FALSE(ReadLogSetting(dir.file("nowhere")));
}

} // namespace
} // namespace receivedesk
