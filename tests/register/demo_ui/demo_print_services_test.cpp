// The demo register's printing host as the program installs it: a ticket template filled from
// the store's item file and printed on the current printer, and the page invoice's group
// total line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/app/main_form.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/print/packing_slips.h"
#include "register/print/print_host.h"
#include "register/tables/table_classes.h"
#include "temp_dir.h"

namespace {

// Both tests drive the print host directly once a cashier is signed in, and compare the exact
// bytes it writes.
class DemoPrintServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo.program_hosts = true;
        form = &demo.open(1, true);
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        // The sign-in answers are queued first because begin_stuff consumes them and returns the
        // number of the cashier who signed in.
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << demo.till().ui.transcript();
    }
    // What the action writes on a printer stream of its own.
    template <typename Action> std::string printed(Action action) {
        reg::RegisterContext& context = demo.context();
        std::FILE* out = std::tmpfile();
        std::FILE* before = context.CurrentPrinterStream;
        context.CurrentPrinterStream = out;
        action(context);
        // The earlier stream goes back before the temporary file is closed, so the context is not
        // left pointing at a closed stream.
        context.CurrentPrinterStream = before;
        // Reading after writing on one stream needs a reposition, and the text has to be read from
        // its start.
        std::rewind(out);
        std::string text;
        // An int keeps EOF distinct from a 0xFF byte.
        for (int c = std::getc(out); c != EOF; c = std::getc(out))
            text.push_back(static_cast<char>(c));
        std::fclose(out);
        return text;
    }

    // Declared before demo, whose initializer uses it, and so destroyed after it.
    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    reg::TForm1* form = nullptr;
};

TEST_F(DemoPrintServicesTest, ATicketTemplateIsFilledFromTheItemFileAndPrinted) {
    reg::RegisterContext& context = demo.context();
    reg::TTablePlu& items = reg::main_form_tables(context).Items;
    ASSERT_TRUE(items.FindCode("1001"));
    std::string desc = items.FieldByName("DESC").AsString();
    // The expected text is cut or padded to 13 characters, the length of the "[description]"
    // marker itself; a 5-letter description gains 8 spaces.
    desc = desc.substr(0, 13);
    desc.resize(13, ' ');
    const std::string path = context.settings().data_path("PASS.PRN");
    platform::fs::write_file(path, "[description]\r\nAdmit one\r\n");

    const std::string text = printed(
        [&](reg::RegisterContext& c) { reg::print_host(c).PrintTemplateTicket(path, "1001", "", 0); });
    // Without "Admit one" find gives npos and the whole text is compared, so the check still
    // fails.
    EXPECT_EQ(text.substr(0, text.find("Admit one")), desc + "\r\n") << text;
    EXPECT_NE(text.find("Admit one\r\n"), std::string::npos) << text;
    // The intermediate ticket file must be gone once printing ends.
    EXPECT_FALSE(platform::fs::file_exists(context.settings().data_path(reg::kTicketOutputFile)));
}

TEST_F(DemoPrintServicesTest, TheGroupTotalLineShowsTheColumnTotals) {
    reg::RegisterContext& context = demo.context();
    context.InvoiceColumns = {2, 0, 7.5, 0, 0};
    const std::string text = printed(
        [](reg::RegisterContext& c) { reg::print_host(c).print_department_total_line(c, "Grocery"); });
    // 62 blanks, then 2 and 7.5 each right-aligned in 7 places with 3 blanks between: 79
    // characters, with no group name, zeros or line end.
    EXPECT_EQ(text, std::string(16 + 1 + 30 + 1 + 13 + 1, ' ') + "      2" + "   " + "    7.5");
}

} // namespace
