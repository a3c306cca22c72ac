// Tests of the sign-in captions file SECURE.<language>: both captions, the language
// extension, a caption filling its 11 bytes, and a missing file.
#include "register/signin/secure_captions.h"

#include <gtest/gtest.h>

#include "platform/binary/record_image.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

class SecureCaptionsTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context{clock, ui, dir.path()};
    reg::RegisterSettings settings{context};

    void SetUp() override {
        std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), dir.path());
        testsupport::write_binary_file(dir.file("systag.dat"), sys);
        settings.read_system_tag();
    }
    void write_block(const char* name, const std::string& user, const std::string& password) {
        std::string block(22, '\0');
        block.replace(0, user.size(), user);
        block.replace(11, password.size(), password);
        testsupport::write_binary_file(dir.file(name), std::vector<std::uint8_t>(block.begin(), block.end()));
    }
};

TEST_F(SecureCaptionsTest, ReadsBothCaptionsOfTheLanguage) {
    write_block("SECURE.ENG", "User No:", "Password:");
    write_block("SECURE.FRA", "Usager \xE9:", "Mot:"); // cp1252 e acute
    struct Case {
        const char* language;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"", "User No:", "Password:"},
        {"ENG", "User No:", "Password:"},
        {"FRA", "Usager \xC3\xA9:", "Mot:"},
        {"ESP", "", ""},
    };
    for (const Case& c : cases) {
        const reg::SecureCaptions captions = reg::load_secure_captions(settings, c.language);
        EXPECT_EQ(captions.user_number, c.user) << "'" << c.language << "'";
        EXPECT_EQ(captions.password, c.password) << "'" << c.language << "'";
    }
}

TEST_F(SecureCaptionsTest, CaptionFillingItsWidthStopsAtItsEnd) {
    write_block("SECURE.ENG", "ABCDEFGHIJK", "pw");
    const reg::SecureCaptions captions = reg::load_secure_captions(settings, "ENG");
    EXPECT_EQ(captions.user_number, "ABCDEFGHIJK");
    EXPECT_EQ(captions.password, "pw");
}

TEST_F(SecureCaptionsTest, WrittenBlockReadsBackCutToItsFields) {
    struct Case {
        const char* user;
        const char* password;
        const char* user_read;
        const char* password_read;
    };
    const Case cases[] = {
        {"User No.:", "Password:", "User No.:", "Password:"},
        {"Usager \xC3\xA9:", "", "Usager \xC3\xA9:", ""},
        {"A caption too long", "ABCDEFGHIJK", "A caption t", "ABCDEFGHIJK"},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> block = reg::secure_captions_block({c.user, c.password});
        ASSERT_EQ(block.size(), reg::kSecureBlockSize);
        testsupport::write_binary_file(dir.file("SECURE.ENG"), block);
        const reg::SecureCaptions captions = reg::load_secure_captions(settings, "ENG");
        EXPECT_EQ(captions.user_number, c.user_read) << c.user;
        EXPECT_EQ(captions.password, c.password_read) << c.user;
    }
}

} // namespace
