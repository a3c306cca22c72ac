// scratch
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/data/log_files.h"
#include "shared/settings/storetag_layout.h"
#include "temp_dir.h"

namespace {

class DemoRegisterHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        term1 = demo.term(1);
        const std::string path = demo.store() + "/data/storetag.dat";
        const std::string text = platform::fs::read_file(path);
        std::vector<std::uint8_t> record(text.begin(), text.end());
        platform::write_int(record, shared::storetag_field(shared::StoreTagField::support_layaways), 1);
        platform::write_int(record, shared::storetag_field(shared::StoreTagField::support_special_orders), 1);
        platform::fs::write_file(path, std::string(record.begin(), record.end()));
        platform::IniFile ini(term1 + "/tillpoint.INI");
        ini.WriteString("Diagnostic", "LogFile", "YES");
        ini.WriteString("Bookings", "ENABLE", "YES");
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
    }
    std::string diagnostic_log() const {
        const std::string path =
            reg::dated_log_name(term1 + "/" + reg::kDiagnosticLogName, till->clock.now());
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
    std::string term1;
};

TEST_F(DemoRegisterHooksTest, Scratch) {
    demo.key("", 80);
    demo.key("", 81);
    demo.key("", 233);
    std::cout << diagnostic_log() << "\n---\n" << till->ui.transcript() << std::endl;
}

} // namespace
