// Tests of the customer statement function: nothing without a customer, Cancel in the date
// dialog builds nothing, OK saves the date, builds the table and previews the report on
// printer slot 1's printer, whose first page renders to PDF; a failure while building is shown.
#include "register/customers/customer_statement_run.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/report/pdf_output.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/print/customer_statement.h"
#include "register/print/page_printing.h"
#include "register/tables/orvanta_queries.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

namespace report = platform::report;

// Keeps the reports it was asked to preview, with the printer selected then.
class csflow_Printer : public reg::PageReportPrinter {
public:
    // The prepared pages are held here by shared pointer, so a test can look at them after the run
    // has returned.
    struct Job {
        std::string printer;
        std::shared_ptr<const report::PreparedReport> pages;
    };
    // "Default" is deliberately absent from this list, so a test can tell the starting selection
    // from a printer picked by name.
    std::vector<std::string> installed{"Office Laser"};
    std::string selected = "Default";
    std::vector<Job> previews;

    std::vector<std::string> InstalledPrinters() override { return installed; }
    void SelectPrinter(std::string_view name) override { selected = std::string(name); }
    std::string SelectedPrinter() const override { return selected; }
    void Print(report::Report&) override {}
    void Preview(report::Report& r, platform::ui::UiService&) override {
        // The selection is copied at this moment because the run puts the old one back before it
        // returns. The report is prepared here too, while the caller's report object still exists.
        previews.push_back({selected, r.prepare()});
    }
    void SelectDefaultPrinter() override { selected = "Default"; }
};

class csflow_StatementTest : public testsupport::RegisterContextTest {
protected:
    // `printer` is declared further down but is already set, since member initialisers run before
    // this body. The sales and profile tables go to the shared directory, PLU and DEPT to the
    // fixture's default one.
    csflow_StatementTest() {
        context.PageReports = printer;
        fx.make_tables({"SALESDIGEST", "PROFILE"}, fx.sharedData);
        fx.make_tables({"PLU", "DEPT"});
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
    }
    // This body runs before the base fixture is destroyed, so the statement table and the printer
    // slots are let go while the fixture is still there.
    ~csflow_StatementTest() override {
        state.Table.reset();
        context.PrinterSlots.reset();
    }

    // Writes a full-size printer file of zeros and fills in the device name of the first record
    // alone; the other slots stay blank.
    void first_printer(const std::string& device) {
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        std::span<std::uint8_t> record(bytes.data(), reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), device);
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
    // Queues the answer to the date dialog, so it must be called before CustomerStatement. The
    // date is set to 1 June 2026 for Cancel as well, which lets a test show that a cancelled date
    // is not saved.
    void answer(bool ok) {
        fx.ui.expect_dialog([ok](QDialog& d) {
            auto& f = dynamic_cast<reg::TFormCustStatementDate&>(d);
            f.DateTimePicker1->setDate(QDate(2026, 6, 1));
            f.show();
            platform::ui::click(ok ? *f.BitBtn1 : *f.BitBtn2);
            return f.GetModalResult();
        });
    }
    // Reads the ini file anew on each call. The date is stored month first, so 1 June 2026 reads
    // "06/01/2026"; a missing entry reads as an empty string.
    std::string start_date() const {
        return platform::IniFile(fx.ini_path()).ReadString("CUSTOMER_STATEMENT", "StartDate", "");
    }
    std::string table_path() { return reg::TQryTempCustStatement(fx.settings).FullPathToTable(); }

    std::shared_ptr<csflow_Printer> printer = std::make_shared<csflow_Printer>();
    reg::CustomerStatementState state;
};

// The first run has no customer code and no queued answer, so even the date dialog must not
// appear.
TEST_F(csflow_StatementTest, NothingWithoutACustomerAndCancelBuildsNothing) {
    reg::CustomerStatement(context, state);
    EXPECT_TRUE(fx.ui.calls().empty());

    context.Transaction->header().set_text("custcode", "C100");
    // An older saved date that differs from the one `answer` picks. After Cancel it must still be
    // there unchanged.
    fx.set_option("CUSTOMER_STATEMENT", "StartDate", "05/04/2026");
    answer(false);
    reg::CustomerStatement(context, state);
    EXPECT_EQ(state.Info.StatementStartDate, 0);
    EXPECT_EQ(start_date(), "05/04/2026");
    EXPECT_FALSE(platform::fs::file_exists(table_path()));
    EXPECT_TRUE(printer->previews.empty());
}

TEST_F(csflow_StatementTest, OkBuildsAndPreviewsOnTheFirstSlotsPrinter) {
    first_printer("Office Laser");
    context.Transaction->header().set_text("custcode", "C100");
    context.Transaction->header().set_text("custname", "Gagnon, Luc");
    // A sale of 2 June, one day after the chosen start date and under the customer's code, so that
    // it belongs on the statement. Its number and amount are looked for on the page below.
    fx.add_row(fx.sharedData, "salesdigest.dbf", [](platform::data::Table& t) {
        t.FieldByName("posnum").SetAsString("0001-000001");
        t.FieldByName("jdate").SetAsDate(platform::encode_date(2026, 6, 2));
        t.FieldByName("type").SetAsInteger(0);
        t.FieldByName("total").SetAsFloat(9.25);
        t.FieldByName("custcode").SetAsString("C100");
    });
    answer(true);
    reg::CustomerStatement(context, state);
    EXPECT_EQ(start_date(), "06/01/2026");
    EXPECT_TRUE(platform::fs::file_exists(table_path()));
    // Fatal on purpose, because the next lines read previews[0].
    ASSERT_EQ(printer->previews.size(), 1u);
    EXPECT_EQ(printer->previews[0].printer, "Office Laser");
    EXPECT_EQ(printer->selected, "Default") << "the selection is put back";

    std::vector<std::string> texts;
    // A page is a list of drawing operations of several kinds; the text ones alone are collected.
    // at(0) throws when the report has no page, which fails the test instead of reading past the
    // end.
    for (const auto& op : printer->previews[0].pages->pages.at(0).ops)
        if (const auto* t = std::get_if<report::TextOp>(&op)) texts.push_back(t->text);
    // The comparison is with a whole text operation, so "Total" is not satisfied by a longer text
    // that contains it.
    for (const char* text : {"CUSTOMER STATEMENT", "Date", "Trans#", "Description", "Sales Charges", "HST",
                             "Total", "Credits", "Balance", "0001-000001", "9.25"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    const std::string pdf = fx.term + "/statement.pdf";
    ASSERT_TRUE(report::write_pdf(*printer->previews[0].pages, pdf));
    EXPECT_GT(platform::fs::file_size(pdf), 0);
}

TEST_F(csflow_StatementTest, AFailureWhileBuildingIsShownAfterTheDateWasSaved) {
    first_printer("Office Laser");
    // Takes away the sales table the constructor made, so that building fails. The name is lowered
    // first because its case on disk may differ, and the prefix ends in a dot so that any
    // extension matches.
    for (const auto& entry : std::filesystem::directory_iterator(fx.sharedData)) {
        std::string name = entry.path().filename().string();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.rfind("salesdigest.", 0) == 0) std::filesystem::remove(entry.path());
    }
    context.Transaction->header().set_text("custcode", "C100");
    answer(true);
    // The second queued answer is for the error message, which follows the date dialog.
    fx.ui.expect(platform::ui::ModalResult::OK);
    reg::CustomerStatement(context, state);
    EXPECT_EQ(start_date(), "06/01/2026");
    EXPECT_TRUE(printer->previews.empty());
    ASSERT_FALSE(fx.ui.calls().empty());
    // rfind with position 0 tests for a beginning. What follows the carriage return is the error's
    // own text and is left open.
    EXPECT_EQ(fx.ui.calls().back().text.rfind("Unable to generate Customer Statement\r", 0), 0u)
        << fx.ui.calls().back().text;
}

// The one installed printer is "Office Laser", so the slot's device is not found. The table is
// built all the same; just the preview is left out.
TEST_F(csflow_StatementTest, APrinterThatIsNotInstalledGetsNoPreview) {
    first_printer("Somewhere Else");
    context.Transaction->header().set_text("custcode", "C100");
    answer(true);
    reg::CustomerStatement(context, state);
    EXPECT_TRUE(platform::fs::file_exists(table_path()));
    EXPECT_TRUE(printer->previews.empty());
}

} // namespace
