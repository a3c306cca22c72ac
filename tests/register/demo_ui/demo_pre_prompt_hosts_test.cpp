// The demo store with the program's hosts: what the register does between two keys reaches the
// window's routines. Without a touch menu the docked areas are laid out again, and in the
// Zididede edition the customer the front end searched (the pre-entry details' "custcode" row)
// comes onto the sale.
#include <gtest/gtest.h>

#include <string>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

class DemoPrePromptHostsTest : public ::testing::Test {
protected:
    void SetUp() override {
        term1 = demo.term(1);
        platform::IniFile ini(term1 + "/tillpoint.INI");
        // No touch menu, and the receipt docked on the left.
        ini.WriteString("PANEL_MAINMENU", "VISIBLE", "NO");
        ini.WriteString("PANEL_RECEIPT", "ALIGNMENT", "LEFT");
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
    }

    std::string header_customer() const {
        return platform::trim(std::as_const(*till->context.Transaction).header().text("custcode"));
    }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
    std::string term1;
};

TEST_F(DemoPrePromptHostsTest, TheDockedReceiptIsLaidOutAgainBeforeTheNextKey) {
    ASSERT_FALSE(form->HasTouchPanel());
    const QRect docked = form->sDrawbox_0_0->geometry();
    ASSERT_GT(docked.height(), 10);
    form->sDrawbox_0_0->setGeometry(300, 300, 10, 10);
    demo.key("1001");
    EXPECT_EQ(form->sDrawbox_0_0->geometry(), docked);
}

TEST_F(DemoPrePromptHostsTest, TheZididedeEditionTakesTheSearchedCustomer) {
    demo.key("1001");
    EXPECT_EQ(header_customer(), "");

    // The front end's pre-entry details name the customer it searched.
    const std::string path = reg::TTablePreEntryDetails(till->context.settings()).FullPathToTable();
    // The store's tables come from their layouts.
    ASSERT_TRUE(platform::fs::file_exists(path));
    platform::data::Table t(&till->clock);
    t.SetDatabaseName(path.substr(0, path.find_last_of("/\\")));
    t.SetTableName(path.substr(path.find_last_of("/\\") + 1));
    t.Open();
    t.Append();
    t.FieldByName("directive").SetAsString("custcode");
    t.FieldByName("descript").SetAsString(" C1001 ");
    t.Post();
    t.Close();

    // Other editions leave it.
    demo.key("1002");
    EXPECT_EQ(header_customer(), "");

    platform::IniFile(term1 + "/tillpoint.INI").WriteString("CLIENT", "NAME", "Zididede Region Stores");
    demo.key("1003");
    EXPECT_EQ(header_customer(), "C1001");
}

} // namespace
