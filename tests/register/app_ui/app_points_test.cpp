// The points dialogs reached as the program wires them (InstallRegisterHosts over the real main
// window): the register functions QUICK_POINTS (254) and PONTEL_AWARD_POINTS (255) through the
// dispatcher and the installed keys host, each dialog answered by the scripted UI.
#include <gtest/gtest.h>

#include <QDialog>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/native/process_launcher.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/app_keys_host.h"
#include "register/app/main_form.h"
#include "register/app/register_entry.h"
#include "register/core/register_context.h"
#include "register/features/points_forms.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/keys_host.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using platform::ui::ModalResult;

// Fixture with the program's hosts installed, one customer, C001, in the shared tables and a sale
// for that customer in the transaction buffer. The values set here are the ones the tests expect
// back from the dialogs and the points file.
class apppoints_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // The fixed clock makes the points record predictable: it is written with 03/10/2024 and
        // 13:05.
        fx.clock.set(platform::encode_date(2024, 3, 10) + platform::encode_time(13, 5, 0));
        fx.make_tables({"CUSTOMER"}, fx.sharedData);
        fx.add_row(fx.sharedData, "customer.dbf", [](platform::data::Table& t) {
            t.FieldByName("CODE").SetAsString("C001");
            t.FieldByName("firstname").SetAsString("Ann");
            t.FieldByName("lastname").SetAsString("Smith");
            // The two balances start at different values, so a mix-up between the fields would
            // show in the result.
            t.FieldByName("PTS_AWRD").SetAsFloat(1.0);
            t.FieldByName("PTS_BAL").SetAsFloat(2.0);
        });
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        form->launcher = std::make_shared<platform::native::RecordingLauncher>();
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
        reg::InstallRegisterHosts(*form, context);
        context.LoadSettingsRecords();
        // If the buffer cannot be allocated, this ends SetUp before Transaction is used; the test
        // body is then skipped, but TearDown still runs.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        const shared::SaleFields header = context.Transaction->header();
        header.set_text("posnum", "004711");
        header.set_integer("store", 1);
        header.set_integer("terminal", 2);
        header.set_integer("cashier", 7);
        header.set_integer("clerk", 7);
        header.set_text("custcode", "C001");
        header.set_real("subtotal", 20.5);
        context.Sale.customerLoaded = true;
    }
    void TearDown() override {
        context.InfoLine.reset();
        form.reset();
    }
    // Sends a function number through the dispatcher as a key would. The other arguments are fresh
    // zeroed variables, so no run inherits state from an earlier one.
    void run_function(int number) {
        int function = number;
        int flags = 0;
        int asked = 0;
        int key = 0;
        int position = 0;
        reg::Reg_Function_operation(context, function, flags, asked, key, position);
    }
    // Reads the balances through a table object of its own, so the check sees what was stored and
    // not what a dialog holds. It opens on the first row, the only one the fixture added. The pair
    // is PTS_AWRD, then PTS_BAL.
    std::pair<double, double> stored_points() {
        platform::data::Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("customer.dbf");
        t.Open();
        return {t.FieldByName("PTS_AWRD").AsFloat(), t.FieldByName("PTS_BAL").AsFloat()};
    }

    std::unique_ptr<reg::TForm1> form;
};

TEST_F(apppoints_Test, QuickPointsKeyAwardsThePointsOfTheSalesCustomer) {
    ASSERT_NE(dynamic_cast<reg::AppKeysHost*>(&reg::keys_host(context)), nullptr);
    // The answer is queued before the function runs and is called when the dialog comes up. The
    // cast to a reference throws if another dialog type appears, and the returned modal result is
    // what the program gets as the dialog's outcome.
    fx.ui.expect_dialog([](QDialog& dialog) {
        auto& points = dynamic_cast<reg::TFormQuickPoints&>(dialog);
        points.show();
        EXPECT_EQ(points.DBText1->text().toStdString(), "Smith");
        points.Edit1->SetText("12.5");
        points.Edit2->SetText("birthday");
        platform::ui::click(*points.btnSave);
        return points.GetModalResult();
    });
    run_function(254);

    // An answer still pending would mean that no dialog opened, and the expectations inside the
    // callback would never have run.
    EXPECT_EQ(fx.ui.pending_answers(), 0u) << "no dialog";
    // The award is added to both fields: 1.0 + 12.5 = 13.5 and 2.0 + 12.5 = 14.5. These values are
    // exact in binary, so comparing for equality works.
    EXPECT_EQ(stored_points(), std::make_pair(13.5, 14.5));
    // The record takes the transaction number, store 1, terminal 2, cashier and clerk 7 and the
    // customer code from the sale header. The entered 12.5 is written with two decimals, and the
    // line ends with a carriage return and line feed.
    EXPECT_EQ(platform::fs::read_file(fx.term + "/point.dat"),
              "4,92,9013,004711,03/10/2024,13:05,1,2,7,7,C001,12.50,birthday\r\n");
}

TEST_F(apppoints_Test, PontelKeyOpensThePartnerDialogWithTheSale) {
    std::string transaction;
    std::string amount;
    fx.ui.expect_dialog([&](QDialog& dialog) {
        // Both texts are read before show, so the dialog must already hold the sale's values when
        // it is handed over. They are copied into strings outside the callback for the checks
        // after the function returns.
        auto& pontel = dynamic_cast<reg::TFormPontelPoints&>(dialog);
        transaction = pontel.edtTransactionNumber->Text();
        amount = pontel.edtAmount->Text();
        pontel.show();
        platform::ui::click(*pontel.btnClose);
        return pontel.GetModalResult();
    });
    run_function(255);

    EXPECT_EQ(fx.ui.pending_answers(), 0u) << "no dialog";
    EXPECT_EQ(transaction, "004711");
    // The header's subtotal of 20.5 appears with two decimals.
    EXPECT_EQ(amount, "20.50");
}

} // namespace
