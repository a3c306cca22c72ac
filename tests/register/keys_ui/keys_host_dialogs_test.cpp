// The neutral keys host opens the register's own dialogs: the expiry-date prompt of an item
// line (its label queued with the sale's transaction number), the cash-in-drawer warning and
// the hosted gift-card step.
#include <gtest/gtest.h>

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "../keys/keys_fixture.h"
#include "fake_keys_host.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/core/custom_label.h"
#include "register/core/terminal_kinds.h"
#include "register/devices/paymentech_softpay.h"
#include "register/keys/keys_host.h"
#include "register/sale/form_drawer_dialogs.h"
#include "register/sale/form_exp_date.h"

namespace {

namespace ui = platform::ui;

// Calls the keys host's dialog methods directly and answers the real forms they open through the
// scripted UI. SetUp installs the host and opens a sale with transaction number 004417, which the
// label test expects to find in the queue. Each form handler has to be queued before the host
// call, because the call returns only after the dialog has closed. The gift-card step opens no
// scripted form and takes its answer from a terminal object placed in the context.
class khdialogs_Test : public keystest::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        context.KeyFunctionHost = std::make_shared<testsupport::FakeKeysHost>();
        open_sale(3);
        context.Transaction->header().set_text("posnum", "004417");
    }
    reg::KeysHost& host() { return reg::keys_host(context); }
};

TEST_F(khdialogs_Test, TheExpiryDatePromptQueuesTheLabelOfTheSale) {
    fx.ui.expect_dialog([](QDialog& d) {
        auto& form = dynamic_cast<reg::TFormExpDate&>(d);
        form.show();
        ui::click(*form.ButtonOK); // the default date
        return form.GetModalResult();
    });
    EXPECT_TRUE(host().ExpiryDate(context, "4011", 30));
    ASSERT_EQ(context.CustomLabelQueue.size(), 1u);
    EXPECT_EQ(context.CustomLabelQueue[0].ItemCode, "4011");
    // The number comes from the sale's header, not from an argument of the call.
    EXPECT_EQ(context.CustomLabelQueue[0].TransactionNumber, "004417");

    fx.ui.expect_dialog([](QDialog& d) {
        auto& form = dynamic_cast<reg::TFormExpDate&>(d);
        form.show();
        ui::press_key(form, ui::vk::Escape);
        return form.GetModalResult();
    });
    // Escape answers false and must queue nothing, so the count stays at the one label from the
    // first prompt.
    EXPECT_FALSE(host().ExpiryDate(context, "4011", 30));
    EXPECT_EQ(context.CustomLabelQueue.size(), 1u);
}

TEST_F(khdialogs_Test, TheCashInDrawerWarningShowsItsTextsAndAnswersOk) {
    for (const bool ok : {true, false}) {
        std::vector<std::string> seen;
        // ok is captured by value and seen by reference; the handler runs inside the host call of
        // the same pass, while both still exist.
        fx.ui.expect_dialog([ok, &seen](QDialog& d) {
            auto& form = dynamic_cast<reg::TFormWarningCashInDrawerLimit&>(d);
            form.show();
            // The texts are read before the form is answered. The first argument appears twice, as
            // the window's caption and in the first label; the second fills the other label.
            seen = {form.Caption(), form.Label1->text().toStdString(), form.Label2->text().toStdString()};
            if (ok)
                ui::click(*form.bbtnOk);
            else
                ui::press_key(form, ui::vk::Escape);
            return form.GetModalResult();
        });
        EXPECT_EQ(host().CashDrawerWarning(context, "Drawer over limit", "Perform FLOAT OUT"), ok);
        EXPECT_EQ(seen,
                  (std::vector<std::string>{"Drawer over limit", "Drawer over limit", "Perform FLOAT OUT"}));
    }
}

TEST_F(khdialogs_Test, AGiftCardLineGoesThroughTheStoresHostAndTakesTheTerminalsAnswer) {
    fx.set_store_number(shared::StoreTagField::GC_host, 7);
    fx.set_terminal_number(shared::TermTagField::network_service, reg::kAuthPaymentechSoftPay);
    // Both numbers are stored before this load, so the context has the gift host and the payment
    // terminal kind when the step runs.
    context.LoadSettingsRecords();
    auto terminal = std::make_shared<reg::TPaymentechSoftPayAuthorize>(context);
    // These texts play the terminal's answer. The result below shows where each goes: 11001 to the
    // card number, 11003 to the amount in cents and 11004 to the authorization. "2500" cents
    // agrees with the line's amount of 25.0.
    terminal->SetTagText(11001, "****1111");
    terminal->SetTagText(11003, "2500");
    terminal->SetTagText(11004, "AUTH42");
    context.SoftPayTerminal = terminal;
    context.CurrentLine.fields().set_real("amount", 25.0);

    // No host library bound: the host has nothing to do and the operation stands.
    context.GiftHost.GiftHostBound = false;
    // The result starts without values, so the three texts checked below must have been filled in
    // during the call.
    reg::GiftCardResult result;
    EXPECT_TRUE(host().GiftCardOperation(context, false, false, result));
    EXPECT_EQ(result.cardNumber, "****1111");
    EXPECT_EQ(result.authorization, "AUTH42");
    EXPECT_EQ(result.amountCents, "2500");
    // The context gives up its share first; the local pointer then destroys the terminal at the
    // end of the test, while the context it was built with still exists.
    context.SoftPayTerminal.reset();
}

} // namespace
