// Tests of the sale-end jobs the neutral tender features carry out: the head-office record of
// the customer created during the sale, the e-mail receipt only with its option on, and the
// age verification record of a complete answer.
#include "register/tender/tender_features.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/memberships.h"
#include "register/core/register_context.h"
#include "register/sale/customer_panels.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

// Runs one sale-end job at a time through RunSaleEndJob, without a whole sale around it. What a
// job did is read from what it leaves behind: a file under the fixture's directories, the calls
// kept by the scripted screen, or the state of the context, which both runs of a test share.
class endjobs_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        context.Transaction = std::make_unique<shared::TransactionBuffer>(500);
        context.Transaction->header().set_text("posnum", "1042");
    }
    // Builds the customer table from nothing and gives it one row. The path stands in single
    // quotes inside the SQL because it holds slashes and a dot. The firstname column is left
    // unset.
    void make_customer(const std::string& code) {
        const std::string path = "'" + fx.sharedData + "/customer.dbf'";
        // The table has to come first, because the index statement names it. A new Query for each
        // statement starts with empty SQL text, so the second run does not carry the first
        // statement along.
        for (const std::string& statement :
             {"create table " + path + " (code varchar(16), lastname varchar(20), firstname varchar(20))",
              "create index CODE on " + path + " (code)"}) {
            platform::data::Query q(&fx.clock);
            q.SQL().Add(statement);
            q.ExecSQL();
        }
        fx.add_row(fx.sharedData, "customer.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("lastname").SetAsString("New");
        });
    }
    testsupport::FakeTenderFeatures features;
};

TEST_F(endjobs_Test, TheCustomerCreatedDuringTheSaleGoesToHeadOfficeOnce) {
    make_customer("N1");
    // The code must be that of the row just made; the last name New in the expected record can
    // only come from that row.
    reg::SetNewCustomerCode(context, "N1");
    features.RunSaleEndJob(context, reg::SaleEndJob::MemberUpdate);
    // The literal is split after each \xBA because a hex escape takes in every hex digit that
    // follows: written in one piece, \xBA41 would be read as a single character value.
    EXPECT_EQ(platform::fs::read_file(fx.sharedData + "/receipts.dat"), "183\xBA"
                                                                        "41\xBA"
                                                                        "N1\xBA"
                                                                        "2New\xBA"
                                                                        "3\r\n");
    // The job empties the code it has dealt with, so a second run in the same context has no new
    // customer left to report.
    EXPECT_EQ(reg::NewCustomerCode(context), "");
    const std::string first = platform::fs::read_file(fx.sharedData + "/receipts.dat");
    features.RunSaleEndJob(context, reg::SaleEndJob::MemberUpdate);
    // The whole content is compared, so a second record and a rewritten first one would both fail
    // here.
    EXPECT_EQ(platform::fs::read_file(fx.sharedData + "/receipts.dat"), first) << "nothing more";
}

TEST_F(endjobs_Test, TheEmailReceiptIsAskedOnlyWithItsOption) {
    features.RunSaleEndJob(context, reg::SaleEndJob::EmailReceipt);
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Dialog).empty());

    context.Options.Email.SupportSendReceiptByEmail = true;
    // The answer has to be queued before the job runs. The cast to a reference throws if some
    // other dialog is opened, so it also checks which form is shown.
    fx.ui.expect_dialog([](QDialog& d) {
        auto& form = dynamic_cast<reg::TFormPostalCode&>(d);
        platform::ui::click(*form.bbtnCancel);
        return form.GetModalResult();
    });
    features.RunSaleEndJob(context, reg::SaleEndJob::EmailReceipt);
    // The count covers the whole test; the run without the option added nothing to it.
    EXPECT_EQ(fx.ui.calls_of(platform::ui::CallKind::Dialog).size(), 1u);
}

// Neither code is set at the first run, so no file may appear. With both codes set, the same job
// creates it.
TEST_F(endjobs_Test, ACompleteAgeAnswerIsRecorded) {
    features.RunSaleEndJob(context, reg::SaleEndJob::AgeCheck);
    EXPECT_FALSE(platform::fs::file_exists(fx.own + "/AgeCheck.dat"));
    context.Sale.ageCheck.AgeCode = 1;
    context.Sale.ageCheck.GenderCode = 2;
    features.RunSaleEndJob(context, reg::SaleEndJob::AgeCheck);
    EXPECT_TRUE(platform::fs::file_exists(fx.own + "/AgeCheck.dat"));
}

TEST_F(endjobs_Test, TheLabelQueueAsksForTheBarcodePrinterOnlyWhenItHoldsLabelsAndIsAlwaysEmptied) {
    // No labels: no error box although no barcode printer is configured.
    features.RunSaleEndJob(context, reg::SaleEndJob::BarcodeLabels);
    // Calls of every kind are checked here, not only error boxes; the transcript shows on failure
    // what was called.
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();

    // No barcode printer: the error box, and the labels of this sale are gone.
    context.CustomLabelQueue.emplace_back("HALL1", "07", "09", "2031", "1042");
    features.RunSaleEndJob(context, reg::SaleEndJob::BarcodeLabels);
    EXPECT_EQ(fx.ui.calls_of(platform::ui::CallKind::Error).size(), 1u);
    // The queue is emptied although nothing was printed, so labels of one sale cannot turn up with
    // the next.
    EXPECT_TRUE(context.CustomLabelQueue.empty());

    // A printer that is not installed: the failure reaches the caller, the queue is emptied.
    platform::IniFile ini(fx.own + "/FRNT Settings.ini");
    ini.WriteString("BARCODE PRINTER", "Barcode Printer Name", "No Such Label Printer 7f3a");
    ini.WriteString("BARCODE PRINTER", "Barcode Printer Port", "USB001");
    context.CustomLabelQueue.emplace_back("HALL1", "07", "09", "2031", "1042");
    // The queue must be emptied on the way out of the exception too; clearing it only after a
    // successful print would fail the next check.
    EXPECT_THROW(features.RunSaleEndJob(context, reg::SaleEndJob::BarcodeLabels), platform::Error);
    EXPECT_TRUE(context.CustomLabelQueue.empty());
}

} // namespace
