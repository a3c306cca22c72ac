// Tests of the customer statement's forms: the start-date dialog driven through the scripted
// UI (OK gives the picker's date, Cancel the zero date) and the report over a statement table
// built in the working directory, laid out on the report kit's page model (title block from
// the company identity and the sale's customer, rows with empty dates, signed amounts and
// empty cells for 0).
#include "register/print/customer_statement.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/data/field.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/register_context.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

namespace report = platform::report;
using platform::ui::ModalResult;

// A zero amount or date becomes an empty string, not "0.00" or a day, which is what leaves a
// report cell blank. Other amounts get two decimals and keep their sign, so 12.5 reads "12.50" and
// -20 reads "-20.00".
TEST(CustomerStatementTextTest, AmountsAndDates) {
    EXPECT_EQ(reg::StatementAmountText(0), "");
    EXPECT_EQ(reg::StatementAmountText(12.5), "12.50");
    EXPECT_EQ(reg::StatementAmountText(-20), "-20.00");
    EXPECT_EQ(reg::StatementAmountText(1234.5), "1234.50") << "no thousands separator";
    EXPECT_EQ(reg::StatementDateText(0), "");
    EXPECT_EQ(reg::StatementDateText(platform::encode_date(2026, 6, 1)), "Jun 01/2026");
}

// Adds nothing to the base fixture; it gives the dialog tests a suite name of their own while
// context and fx still come from RegisterContextTest.
class statement_DateTest : public testsupport::RegisterContextTest {};

TEST_F(statement_DateTest, OkGivesThePickersDateAndCancelTheZeroDate) {
    // Both ways of closing run through one script. Each pass builds its own form, so the date
    // picked in the OK pass cannot carry over into the Cancel pass.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        reg::TFormCustStatementDate form(context);
        form.SetDate(platform::encode_date(2026, 3, 9));
        // The script has to be queued before AskStartDate opens the dialog. The cast is to a
        // reference, so a dialog of another class throws instead of being tested by mistake.
        fx.ui.expect_dialog([ok](QDialog& d) {
            auto& f = dynamic_cast<reg::TFormCustStatementDate&>(d);
            EXPECT_EQ(f.Caption(), "Customer Statement Date");
            EXPECT_EQ(f.Label1->text().toStdString(), "Display customer transactions from :");
            EXPECT_EQ(f.DateTimePicker1->date(), QDate(2026, 3, 9));
            EXPECT_EQ(f.BitBtn1->text().toStdString(), "OK");
            EXPECT_EQ(f.BitBtn2->text().toStdString(), "Cancel");
            // The picker is moved off March 9 in both passes. That makes the Cancel pass prove
            // that an edited date is dropped, and not just that an untouched one is.
            f.DateTimePicker1->setDate(QDate(2026, 4, 1));
            f.show();
            platform::ui::click(ok ? *f.BitBtn1 : *f.BitBtn2);
            return f.GetModalResult();
        });
        // OK must give April 1, the date set inside the script, and not the March 9 that SetDate
        // put there. Cancel gives 0, the value StatementDateText shows as empty.
        EXPECT_EQ(form.AskStartDate(), ok ? platform::encode_date(2026, 4, 1) : 0.0);
    }
}

// No SetDate call here, so the date is the form's own preset. The expected day is fixed, so the
// test holds only while the fixture's clock stands at June 15, 2026.
TEST_F(statement_DateTest, ThePickerStartsAtToday) {
    reg::TFormCustStatementDate form(context);
    EXPECT_EQ(form.Date(), platform::encode_date(2026, 6, 15));
}

class statement_ReportTest : public testsupport::RegisterContextTest {
protected:
    // The table is created before rows is built on it, and it is not opened here: add and run open
    // it when they need it. The customer goes into the transaction header because the report's
    // title reads code and name from the sale, not from the statement rows.
    statement_ReportTest() {
        reg::TQryTempCustStatement create(context.settings());
        create.CreateTable();
        rows = std::make_unique<reg::TTableTempCustStatement>(context.settings());
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        context.Transaction->header().set_text("custcode", "C100");
        context.Transaction->header().set_text("custname", "Gagnon, Luc");
    }
    // Closes the table only if a test opened it. As a member of the derived class, rows is then
    // destroyed before the base fixture and the context whose settings it was built with.
    ~statement_ReportTest() override {
        if (rows->Active()) rows->Close();
    }
    // Tests fill this by position: date, number, description, then charges, HST, total, credits
    // and balance. An empty date means that the field is not written at all.
    struct Row {
        std::optional<platform::TDateTime> date;
        std::string posnum, desc;
        double charges = 0, hst = 0, total = 0, credits = 0, balance = 0;
    };
    // Opens the table on first use and writes one record between Append and Post. Zero amounts are
    // stored as zeros, so a blank amount cell in the report comes from its formatting and not from
    // a field left unset.
    void add(const Row& row) {
        rows->EnsureActive();
        rows->Append();
        if (row.date) rows->FieldByName("JDate").SetAsDate(*row.date);
        rows->FieldByName("PosNum").SetAsString(row.posnum);
        rows->FieldByName("Desc_").SetAsString(row.desc);
        rows->FieldByName("Charges").SetAsFloat(row.charges);
        rows->FieldByName("HST").SetAsFloat(row.hst);
        rows->FieldByName("Total").SetAsFloat(row.total);
        rows->FieldByName("Credits").SetAsFloat(row.credits);
        rows->FieldByName("Balance").SetAsFloat(row.balance);
        rows->Post();
    }
    // The detail labels' captions of every printed row.
    std::vector<std::vector<std::string>> run(reg::TFormQrCustStatement& form) {
        std::vector<std::vector<std::string>> printed;
        // The same labels serve every row, so their captions must be copied while the row is
        // current; after prepare they could only show the last one. The flag tells whether the
        // band was really printed, and a band that was not is left out.
        form.QRBand3->after_print = [&](report::Band&, bool did) {
            if (!did) return;
            printed.push_back({form.QRLabelDate->caption, form.QRLabelPosNum->caption, form.QRLabelDesc->caption,
                               form.QRLabelCharges->caption, form.QRLabelHst->caption, form.QRLabelTotal->caption,
                               form.QRLabelCredits->caption, form.QRLabelBalance->caption});
        };
        rows->EnsureActive();
        // The form gets a plain pointer, while the fixture keeps ownership. The table is opened
        // and attached before prepare, which walks its rows.
        form.QuickRep.set_data_set(rows.get());
        // Kept in the fixture so that page_texts can read the finished pages after run has
        // returned.
        prepared = form.QuickRep.prepare();
        return printed;
    }
    // Collects the non-empty texts of the first page in drawing order. It needs an earlier run,
    // since prepared is null until then, and at(0) throws if the report came out without a page.
    std::vector<std::string> page_texts() const {
        std::vector<std::string> out;
        for (const auto& op : prepared->pages.at(0).ops)
            if (const auto* t = std::get_if<report::TextOp>(&op); t && !t->text.empty()) out.push_back(t->text);
        return out;
    }

    std::unique_ptr<reg::TTableTempCustStatement> rows;
    std::shared_ptr<const report::PreparedReport> prepared;
};

TEST_F(statement_ReportTest, RowsShowTheirDatesNumbersAndNonZeroAmounts) {
    const platform::TDateTime june1 = platform::encode_date(2026, 6, 1);
    // The figures form a small account: an item of 12.50 plus 1.63 HST gives 14.13, and a payment
    // of 20.00 brings the balance to -5.87. The report only prints what the table holds, so these
    // sums are done here by hand. The second row has no date, and the fourth has nothing but
    // zeros.
    add({june1, "000123", "Sale on account", 0, 1.63, 14.13, 0, 14.13});
    add({std::nullopt, "000123", "Birthday cake", 12.5, 0, 0, 0, 0});
    add({platform::encode_date(2026, 6, 3), "000124", "Payment", 0, 0, 0, -20, -5.87});
    add({platform::encode_date(2026, 6, 4), "000125", "Note", 0, 0, 0, 0, 0});
    reg::TFormQrCustStatement form(context);
    const auto printed = run(form);
    using V = std::vector<std::string>;
    // Asserted rather than expected, because the lines below index four rows.
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[0], (V{"Jun 01/2026", "000123", "Sale on account", "", "1.63", "14.13", "", "14.13"}));
    // An undated row prints an empty date cell instead of repeating the date of the row above.
    EXPECT_EQ(printed[1], (V{"", "000123", "Birthday cake", "12.50", "", "", "", ""}));
    EXPECT_EQ(printed[2], (V{"Jun 03/2026", "000124", "Payment", "", "", "", "-20.00", "-5.87"}));
    // A row with only zeros is still printed, with its date, number and description.
    EXPECT_EQ(printed[3], (V{"Jun 04/2026", "000125", "Note", "", "", "", "", ""}));
}

TEST_F(statement_ReportTest, TheTitleShowsTheCompanyAndTheSalesCustomer) {
    add({platform::encode_date(2026, 6, 1), "000123", "Sale", 0, 0, 10, 0, 10});
    reg::TFormQrCustStatement form(context);
    // Set after the form is built and before run, so that prepare lays out these lines. The third
    // address line is empty on purpose; page_texts drops empty texts, so it is not among the
    // wanted ones.
    form.Company = {"Harbour Foods", {"12 Quay St", "Lunenburg NS", "", "902-555-0100"}};
    run(form);
    const std::vector<std::string> texts = page_texts();
    // Each wanted string must equal a whole text on the page. "Customer Code : C100" is therefore
    // one text, label and value together. Order and position are not checked here.
    for (const std::string want : {"Harbour Foods", "12 Quay St", "Lunenburg NS", "902-555-0100", "CUSTOMER STATEMENT",
                                   "Customer Code : C100", "Customer Name : Gagnon, Luc", "Date", "Trans#",
                                   "Description", "Sales Charges", "HST", "Total", "Credits", "Balance"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
    EXPECT_EQ(form.QuickRep.page.paper, report::PaperSize::Letter);
    // 12.7 mm is half an inch.
    EXPECT_DOUBLE_EQ(form.QuickRep.page.left_mm, 12.7);
    EXPECT_EQ(form.QRLabelCompany->alignment, report::HAlign::Center);
    // The label's middle, left plus half its width, must fall on the middle of the content area.
    // Centred alignment alone would not show this, as it only places the text inside the label.
    EXPECT_DOUBLE_EQ(form.QRLabelCompany->left + form.QRLabelCompany->width / 2,
                     form.QuickRep.page.content_width() / 2);
}

TEST_F(statement_ReportTest, TheCompanyIdentityComesFromTheSystemSettings) {
    fx.set_system_text(shared::SysTagField::company_name, "Harbour Foods");
    fx.set_system_text(shared::SysTagField::address2, "Lunenburg NS");
    // The values are written to the settings first and reach the context through this load, so it
    // has to come before CompanyIdentityOf.
    context.LoadSettingsRecords();
    const reg::CompanyIdentity company = reg::CompanyIdentityOf(context);
    EXPECT_EQ(company.name, "Harbour Foods");
    // Only the second address line was set. It stays at index 1 and the first remains empty, so
    // lines keep their places and do not move up to fill a gap.
    EXPECT_EQ(company.address[0], "");
    EXPECT_EQ(company.address[1], "Lunenburg NS");
}

} // namespace
