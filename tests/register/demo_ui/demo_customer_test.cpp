// A customer created and edited at the register of a freshly built demo store, through the
// program's own wiring: the customer key, the code typed on the prompt line, the create
// question and the customer form with the rows the demo store lays out; then the taxes of a
// sale for that customer, without and with a tax 1 exemption number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/customers/customer_data_form.h"
#include "register/keys/sale_state_keys.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

using platform::ui::ModalResult;

// Register functions of the keys pressed (touch keys carry these numbers).
constexpr int kDemoCustomerKey = 7; // CUSTOMER_DATA, Shift+F4
constexpr int kDemoCustomerTenderKeyBase = 9;
constexpr const char* kDemoCustomerChocolate = "1003"; // taxed with GST and PST

// The customer form's rows as the demo store lays them out.
constexpr int kRowLastName = 0;
constexpr int kRowFirstName = 1;
constexpr int kRowAddress1 = 2;
constexpr int kRowPhone = 6;
constexpr int kRowTax1Exemption = 8;

class DemoCustomerTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
        // The customer code is typed on the prompt line once its read starts, ended with
        // Return or with the customer key itself (which opens the customer for editing); the
        // create question is answered on the same line.
        reg::ReadHook form_start = std::move(till->prompts.read_start);
        till->prompts.read_start = [this, form_start](reg::T_atget_field& field) {
            if (form_start) form_start(field);
            if (typed_.empty() || !field.Edit()) return;
            const auto [text, edit] = typed_.front();
            typed_.pop_front();
            field.Edit()->selectAll();
            platform::ui::type_text(*field.Edit(), text);
            if (edit)
                platform::ui::press_key(*field.Edit(), platform::ui::vk::F4, platform::ui::shift::Shift);
            else
                platform::ui::press_key(*field.Edit(), platform::ui::vk::Return);
        };
    }

    // The next answer typed on the prompt line.
    void prompt_answer(const std::string& text, bool edit = false) { typed_.emplace_back(text, edit); }

    // The customer form: its rows filled in by `fill`, then OK.
    void customer_form(std::function<void(reg::TCust_DataForm&)> fill) {
        till->ui.expect_dialog([fill = std::move(fill)](QDialog& d) {
            auto* f = dynamic_cast<reg::TCust_DataForm*>(&d);
            EXPECT_NE(f, nullptr) << "the customer form";
            if (!f) return ModalResult::Cancel;
            fill(*f);
            platform::ui::click(*f->BitBtn1);
            return f->GetModalResult();
        });
    }
    static void type_row(reg::TCust_DataForm& f, int row, const std::string& text) {
        platform::ui::Edit* e = f.Edits[static_cast<std::size_t>(row)];
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->isVisibleTo(&f)) << "row " << row + 1 << " is shown";
        platform::ui::set_focus(*e);
        e->selectAll();
        platform::ui::type_text(*e, text);
    }

    // CUSTOMER.DBF of the store's data directory, open.
    std::unique_ptr<platform::data::Table> customer_table() {
        auto t = std::make_unique<platform::data::Table>();
        t->SetDatabaseName(demo.store() + "/data");
        t->SetTableName("CUSTOMER");
        t->Open();
        return t;
    }
    bool find_customer(platform::data::Table& t, const std::string& code) {
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("CODE").AsString()) == code) return true;
        return false;
    }

    // One chocolate bar rung for the customer on the sale and paid in cash; the posted
    // header's taxes and exemption number.
    struct Taxes {
        double tax1 = NAN, tax2 = NAN;
        std::string exemption1;
    };
    Taxes chocolate_sale() {
        demo.key(kDemoCustomerChocolate);
        Taxes out;
        const shared::TransactionBuffer& sale = *till->context.Transaction;
        out.exemption1 = platform::trim(sale.header().text("gstexmpt"));
        out.tax1 = till->context.Sale.totals.tax[0];
        out.tax2 = till->context.Sale.totals.tax[1];
        const std::string due = platform::format_c("%.2f", till->context.Sale.totals.total);
        demo.key(due, kDemoCustomerTenderKeyBase + demostore::kCashTender);
        EXPECT_TRUE(reg::IsSaleClosed(till->context)) << till->ui.transcript();
        return out;
    }

    testsupport::TempDir dir;
    testsupport::DemoTill demo{dir.path(),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    reg::TForm1* form = nullptr;
    testsupport::DemoRegister* till = nullptr;
    std::deque<std::pair<std::string, bool>> typed_;
};

TEST_F(DemoCustomerTest, ACustomerCreatedAtTheRegisterPaysEveryTaxUntilItHasAnExemptionNumber) {
    // A new code: the register asks whether to create it and shows the customer form.
    prompt_answer("C200");
    prompt_answer("Y"); // the create question
    customer_form([](reg::TCust_DataForm& f) {
        EXPECT_EQ(f.Edit1Code->Text(), "C200");
        type_row(f, kRowLastName, "BROWN");
        type_row(f, kRowFirstName, "ALICE");
        type_row(f, kRowAddress1, "12 ELM STREET");
        type_row(f, kRowPhone, "555-0101");
    });
    demo.key("", kDemoCustomerKey);
    ASSERT_EQ(till->ui.pending_answers(), 0u) << till->ui.transcript();
    ASSERT_TRUE(till->context.Sale.customerLoaded) << till->ui.transcript();
    {
        auto t = customer_table();
        ASSERT_TRUE(find_customer(*t, "C200")) << "the new customer is in CUSTOMER.DBF";
        EXPECT_EQ(platform::trim(t->FieldByName("LASTNAME").AsString()), "BROWN");
        EXPECT_EQ(platform::trim(t->FieldByName("FIRSTNAME").AsString()), "ALICE");
        EXPECT_EQ(platform::trim(t->FieldByName("ADDRESS00").AsString()), "12 ELM STREET");
        EXPECT_EQ(platform::trim(t->FieldByName("PHONE").AsString()), "555-0101");
        EXPECT_EQ(platform::trim(t->FieldByName("GSTEXEMPT").AsString()), "");
        EXPECT_TRUE(t->FieldByName("UPD_STAT").AsBoolean());
        EXPECT_EQ(t->FieldByName("STORE_").AsInteger(), demostore::kStoreNumber);
    }
    const Taxes plain = chocolate_sale();
    EXPECT_DOUBLE_EQ(plain.tax1, 0.06) << "GST of 1.25 at 5 %";
    EXPECT_DOUBLE_EQ(plain.tax2, 0.09) << "PST of 1.25 at 7 %";
    EXPECT_EQ(plain.exemption1, "");

    // The customer key with the code typed and the key again: the customer form edits it.
    prompt_answer("C200", true);
    customer_form([](reg::TCust_DataForm& f) {
        EXPECT_EQ(platform::trim(f.Edits[kRowLastName]->Text()), "BROWN") << "the form shows the customer";
        type_row(f, kRowTax1Exemption, "GST-44021");
    });
    demo.key("", kDemoCustomerKey);
    ASSERT_EQ(till->ui.pending_answers(), 0u) << till->ui.transcript();
    ASSERT_TRUE(till->context.Sale.customerLoaded) << till->ui.transcript();
    {
        auto t = customer_table();
        ASSERT_TRUE(find_customer(*t, "C200"));
        EXPECT_EQ(platform::trim(t->FieldByName("GSTEXEMPT").AsString()), "GST-44021");
    }
    const Taxes exempt = chocolate_sale();
    EXPECT_DOUBLE_EQ(exempt.tax1, 0.0) << "no GST for the exempt customer";
    EXPECT_DOUBLE_EQ(exempt.tax2, 0.09) << "PST still charged";
    EXPECT_EQ(exempt.exemption1, "GST-44021") << "the sale header holds the exemption number";
}

} // namespace
