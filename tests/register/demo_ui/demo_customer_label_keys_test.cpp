// The demo store with the program's hosts: the customer, order, rental, program and shelf-label
// functions reached through the key path. The outside programs are scripts in the register's
// program folder that record what they were given; the diagnostic log names no missing routine
// on the way.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/data/log_files.h"
#include "register/sale/receipt_list.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

constexpr int kLabelRoadTextLine = 5;

// The "... not available" lines of a diagnostic log.
std::vector<std::string> label_road_not_available(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(" not available") != std::string::npos) out.push_back(line);
    return out;
}

class DemoCustomerLabelKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        term1 = demo.term(1);
        platform::IniFile ini(term1 + "/tillpoint.INI");
        ini.WriteString("Diagnostic", "LogFile", "YES");
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
        // The register's program folder: the scripts below.
        programs = tmp.file("programs");
        testsupport::make_dirs(programs);
        till->context.ProgramFileName = programs + "/tillpoint";
    }

    void script(const std::string& name, const std::string& body) {
        const std::string path = programs + "/" + name;
        platform::fs::write_file(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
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
    std::string programs;
};

TEST_F(DemoCustomerLabelKeysTest, TheRoadReachesTheBuiltFunctions) {
    // PROGRAM: the first word from the program folder, the rest its arguments, no shell.
    script("report.sh", "for a in \"$@\"; do echo \"$a\"; done > \"" + programs + "/report.args\"\n");
    demo.key("report.sh a b", 202);
    ASSERT_TRUE(platform::fs::file_exists(programs + "/report.args")) << diagnostic_log();
    EXPECT_EQ(platform::fs::read_file(programs + "/report.args"), "a\nb\n");
    demo.key("report.sh x;rm -rf y", 202);
    EXPECT_EQ(platform::fs::read_file(programs + "/report.args"), "x;rm\n-rf\ny\n");

    // Functions that only answer a message or nothing on this store.
    demo.key("", 181);
    demo.key("", 232);
    demo.key("", 233);
    demo.key("12", 68); // layaways off: silent
    demo.key("", 203);

    // The shelf label of a line: the label program sees ITEM.LST and the label code.
    const std::string seen = programs + "/label.seen";
    script("LABELS.BAT", "cat ITEM.LST > \"" + seen + "\"\n");
    demo.key("1001");
    const shared::TransactionBuffer& sale = *till->context.Transaction;
    int item = -1;
    for (int i = 0; i < sale.line_count(); ++i)
        if (sale.line(i).integer("type") != kLabelRoadTextLine) item = i;
    ASSERT_GE(item, 0) << till->ui.transcript();
    till->context.ReceiptGrid.list->SetCurrentRow(item);
    std::string code5_before;
    {
        reg::TTableNetPlu items(till->context.settings());
        ASSERT_TRUE(items.FindCode("1001"));
        code5_before = items.FieldByName("plu_num5").AsString();
    }
    demo.key("", 229);
    ASSERT_TRUE(platform::fs::file_exists(seen)) << diagnostic_log();
    EXPECT_EQ(platform::fs::read_file(seen), "{CODE},{QTY},{DESC},{VENDOR},{PRICE}\r\n1001,1,,,1.00\r\n");
    {
        reg::TTableNetPlu items(till->context.settings());
        ASSERT_TRUE(items.FindCode("1001"));
        EXPECT_EQ(items.FieldByName("plu_num5").AsString(), code5_before) << "the item's code is put back";
    }

    const std::vector<std::string> missing = label_road_not_available(diagnostic_log());
    std::string unexpected;
    for (const std::string& line : missing)
        if (line.find("Windows printer output not available") == std::string::npos) unexpected += line + "\n";
    EXPECT_EQ(unexpected, "") << "routines missing on the road";
}

} // namespace
