// Tests of the register's launch parameters and its signed reads and writes of LRUN.SYS.
#include "register/data/launch_params.h"

#include <gtest/gtest.h>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "shared/security/launch_signature.h"
#include "temp_dir.h"

namespace {

std::string text_at(const std::string& file, std::size_t offset) {
    return std::string(file.c_str() + offset); // up to the zero byte
}
int u16_at(const std::string& file, std::size_t offset) {
    return platform::get_u16le(reinterpret_cast<const std::uint8_t*>(file.data()) + offset);
}

class LaunchParamsTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2025, 5, 2) + platform::encode_time(9, 30, 0)};
    platform::ui::ScriptedUi ui;
    std::string keys = dir.file("programs");
    reg::RegisterDataContext context{clock, ui, dir.path()};
    reg::RegisterSettings settings{context};
    reg::LaunchParams params{settings};
    std::string record = dir.file("LRUN.SYS");

    void SetUp() override {
        testsupport::make_dirs(keys);
        shared::ensure_launch_key(keys);
        context.set_launch_key_directory(keys);
    }

    // A record as the back office's menu leaves it: help file, user, menu class and menu.
    std::vector<std::uint8_t> menu_record() {
        std::string image(274, '\0');
        image[0] = 26;
        image.replace(2, 4, "LRUN");
        image.replace(22, 5, "LUSER");
        image.replace(42, 8, "help.hlp");
        image.replace(122, 2, "12");
        image.replace(162, 9, "TFrmItems");
        image.replace(202, 5, "Items");
        return std::vector<std::uint8_t>(image.begin(), image.end());
    }
    void write_record(const std::vector<std::uint8_t>& image, bool sign) {
        testsupport::write_binary_file(record, image);
        if (sign) {
            ASSERT_TRUE(shared::sign_launch_record(image, record, keys, clock));
        }
    }
    std::string param(const char* name) {
        std::string out = "<none>";
        params.lrun_param_get(name, out);
        return out;
    }
};

TEST_F(LaunchParamsTest, SignedRecordHandsOverTheUserAndIsRewrittenSigned) {
    write_record(menu_record(), true);
    EXPECT_EQ(params.lrun_load(0x12345678), 0);
    EXPECT_EQ(params.last_check(), shared::LaunchCheck::Accepted);
    EXPECT_EQ(param("LRUN"), "help.hlp");
    EXPECT_EQ(param("LUSER"), "12");
    EXPECT_EQ(param("LMENUCLASS"), "TFrmItems");
    EXPECT_EQ(param("LMENU"), "Items");
    EXPECT_EQ(params.launch_user(), "12");

    const std::string file = testsupport::read_whole_file(record);
    ASSERT_EQ(file.size(), 274u);
    EXPECT_EQ(u16_at(file, 0), 26);
    EXPECT_EQ(text_at(file, 2), "LRUN");
    EXPECT_EQ(text_at(file, 22), "LUSER");
    EXPECT_EQ(text_at(file, 42), "");
    EXPECT_EQ(text_at(file, 122), "");
    EXPECT_EQ(u16_at(file, 264), 0x5678);
    EXPECT_EQ(shared::check_launch_record_file(record, keys, clock), shared::LaunchCheck::Accepted);
}

TEST_F(LaunchParamsTest, UnsignedOrStaleRecordsGiveNoUser) {
    struct Case {
        const char* what;
        bool sign;
        int age_ms;
        shared::LaunchCheck check;
    };
    const Case cases[] = {
        {"unsigned", false, 0, shared::LaunchCheck::NoSignature},
        {"stale", true, 3 * 60 * 1000, shared::LaunchCheck::Stale},
    };
    for (const Case& c : cases) {
        reg::LaunchParams fresh(settings);
        shared::remove_launch_signature(record);
        write_record(menu_record(), c.sign);
        clock.advance_ms(c.age_ms);
        fresh.lrun_load(1);
        EXPECT_EQ(fresh.last_check(), c.check) << c.what;
        EXPECT_EQ(fresh.launch_user(), "") << c.what;
        std::string out;
        EXPECT_EQ(fresh.lrun_param_get("LMENU", out), 0) << c.what;
        EXPECT_EQ(fresh.lrun_param_get("LRUN", out), -1) << c.what;
        EXPECT_EQ(out, "help.hlp") << c.what;
    }
}

TEST_F(LaunchParamsTest, ChangedRecordIsRefused) {
    auto image = menu_record();
    write_record(image, true);
    image[123] = '1'; // user 12 becomes 11 after signing
    testsupport::write_binary_file(record, image);
    params.lrun_load(1);
    EXPECT_EQ(params.last_check(), shared::LaunchCheck::BadSignature);
    EXPECT_EQ(params.launch_user(), "");
}

TEST_F(LaunchParamsTest, SaveWritesTheParametersCutToTheirSlotsAndSigns) {
    params.lrun_load(7); // missing file: created, nothing taken
    EXPECT_TRUE(platform::fs::file_exists(record));
    params.lrun_param_set("LRUN", "menu.hlp");
    params.lrun_param_set("LUSER", std::string(50, 'u'));
    params.lrun_param_set("LMENUCLASS", "TFrmCustomers");
    params.lrun_param_set("LMENU", std::string(70, 'm'));
    clock.advance_ms(1000);
    EXPECT_EQ(params.lrun_save(reg::WindowPlacement{480, 10, 20, 640}), 0);
    EXPECT_FALSE(params.loaded());

    const std::string file = testsupport::read_whole_file(record);
    ASSERT_EQ(file.size(), 274u);
    EXPECT_EQ(u16_at(file, 0), 26);
    EXPECT_EQ(text_at(file, 2), "LRUN");
    EXPECT_EQ(text_at(file, 22), "LUSER");
    EXPECT_EQ(text_at(file, 42), "menu.hlp");
    EXPECT_EQ(text_at(file, 122), std::string(39, 'u'));
    EXPECT_EQ(text_at(file, 162), "TFrmCustomers");
    EXPECT_EQ(text_at(file, 202), std::string(59, 'm'));
    EXPECT_EQ(u16_at(file, 266), 480);
    EXPECT_EQ(u16_at(file, 268), 10);
    EXPECT_EQ(u16_at(file, 270), 20);
    EXPECT_EQ(u16_at(file, 272), 640);
    EXPECT_EQ(shared::check_launch_record_file(record, keys, clock), shared::LaunchCheck::Accepted);

    // A save without a load writes nothing.
    params.lrun_param_set("LRUN", "other.hlp");
    params.lrun_save(std::nullopt);
    EXPECT_EQ(text_at(testsupport::read_whole_file(record), 42), "menu.hlp");
}

TEST_F(LaunchParamsTest, SaveWhileClosingDownLeavesThePlacementZero) {
    params.lrun_load(7);
    params.lrun_save(std::nullopt);
    const std::string file = testsupport::read_whole_file(record);
    EXPECT_EQ(file.substr(266, 8), std::string(8, '\0'));
}

TEST_F(LaunchParamsTest, ParameterTable) {
    EXPECT_EQ(params.lrun_param_set("LUSER", "5"), -1);
    EXPECT_EQ(param("LUSER"), "5");
    EXPECT_EQ(params.lrun_param_set("LUSER", "6"), -1);
    EXPECT_EQ(param("LUSER"), "6");
    EXPECT_EQ(params.lrun_param_set("LUSER", ""), -1); // removes it
    EXPECT_EQ(param("LUSER"), "<none>");
    EXPECT_EQ(params.lrun_param_set("NEW", ""), -1); // nothing stored
    EXPECT_EQ(param("NEW"), "<none>");

    // Names are cut to 19 characters, values to 79.
    params.lrun_param_set(std::string(25, 'N'), std::string(100, 'v'));
    EXPECT_EQ(param(std::string(19, 'N').c_str()), std::string(79, 'v'));

    params.lrun_param_clear();
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(params.lrun_param_set("P" + std::to_string(i), "x"), -1) << i;
    EXPECT_EQ(params.lrun_param_set("P30", "x"), 0); // a 31st is not stored
    EXPECT_EQ(param("P30"), "<none>");
    EXPECT_EQ(params.lrun_param_set("P3", ""), -1);
    EXPECT_EQ(params.lrun_param_set("P30", "x"), -1); // takes the freed entry
    params.lrun_param_clear();
    EXPECT_EQ(param("P0"), "<none>");
}

} // namespace
