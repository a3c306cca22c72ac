// Marking a customer's rental fines paid in RENTALS.DBF of the store's data directory.
#include "register/sale/rental_fines.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/sale/sale_transaction.h"
#include "sale_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace {

class fines_Test : public saletest::SaleTest {
protected:
    // Builds on the base set-up, which loads the settings records, so it has to run first.
    void SetUp() override {
        SaleTest::SetUp();
        // mark_for writes the customer into the transaction header, so the buffer must exist
        // before a test body starts. ASSERT ends the set-up at once on a nonzero answer.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    }
    void make_rentals() {
        fx.make_table("RENTALS", fx.sharedData);
        // Each row rules out one mistake: DVD2 is CUST1's but has no fine, DVD3 has a fine of
        // another customer, and DVD4's customer code holds an apostrophe.
        const std::vector<std::tuple<const char*, const char*, double>> rows = {
            {"DVD1", "CUST1", 2.5}, {"DVD2", "CUST1", 0.0}, {"DVD3", "CUST2", 1.0}, {"DVD4", "O'HARA", 3.0}};
        for (const auto& [code, customer, fine] : rows)
            fx.add_row(fx.sharedData, "RENTALS.DBF", [&](platform::data::Table& t) {
                t.FieldByName("code").SetAsString(code);
                t.FieldByName("custcode").SetAsString(customer);
                t.FieldByName("fine").SetAsFloat(fine);
            });
    }
    // "code=paid" of every row, in file order.
    std::vector<std::string> paid_marks() {
        // Reads RENTALS.DBF through a table of its own, so the tests compare what reached the file
        // and not a state held by the object under test.
        platform::data::Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("RENTALS.DBF");
        t.Open();
        std::vector<std::string> marks;
        for (t.First(); !t.Eof(); t.Next())
            marks.push_back(platform::trim(t.FieldByName("code").AsString()) + "=" +
                            platform::trim(t.FieldByName("paid").AsString()));
        t.Close();
        return marks;
    }
    bool mark_for(const char* customer) {
        // The customer is handed over through the sale header, not as an argument, so it must be
        // set before MarkFinesPaid runs.
        context.Transaction->header().set_text("custcode", customer);
        reg::TRentalRecordsRemoval removal(context);
        return removal.MarkFinesPaid();
    }
};

TEST_F(fines_Test, OnlyTheCustomersFinedRowsAreMarkedPaid) {
    make_rentals();
    EXPECT_TRUE(mark_for("CUST1")) << testing::PrintToString(log_lines());
    // DVD2 stays blank because its fine is 0.0, DVD3 because it belongs to CUST2.
    EXPECT_EQ(paid_marks(), (std::vector<std::string>{"DVD1=P", "DVD2=", "DVD3=", "DVD4="}));
    // The customer code is a value, never SQL text.
    EXPECT_TRUE(mark_for("O'HARA"));
    // DVD1 keeps the mark of the first call, since both calls work on the same file.
    EXPECT_EQ(paid_marks(), (std::vector<std::string>{"DVD1=P", "DVD2=", "DVD3=", "DVD4=P"}));
}

TEST_F(fines_Test, ACustomerWithoutFinesSucceedsAndChangesNothing) {
    make_rentals();
    EXPECT_TRUE(mark_for("CUST9"));
    EXPECT_EQ(paid_marks(), (std::vector<std::string>{"DVD1=", "DVD2=", "DVD3=", "DVD4="}));
}

TEST_F(fines_Test, TheTableIsNamedByItsFullPathAndAMissingTableAnswersFalse) {
    // make_rentals is not called here, so the data directory has no RENTALS.DBF.
    reg::TRentalRecordsRemoval removal(context);
    EXPECT_EQ(removal.TableName, "RENTALS.DBF");
    EXPECT_EQ(removal.TablePath, removal.TableDirectory + "\\RENTALS.DBF");
    EXPECT_FALSE(removal.MarkFinesPaid());
    EXPECT_FALSE(removal.MarkFinesPaid()); // a freed query is made again and fails again
    // The failure is told by the return value alone; no call reaches the scripted user interface.
    EXPECT_TRUE(fx.ui.calls().empty());
}

// ---- Fines of a posted sale ----

class fines_PostedTest : public fines_Test {
protected:
    void SetUp() override {
        fines_Test::SetUp();
        fx.set_store_text(shared::StoreTagField::fines_product_code, "FINES");
        // The base set-up loaded the settings before the fines code was set, so they are loaded
        // again.
        context.LoadSettingsRecords();
        make_rentals();
        context.Transaction->header().set_text("posnum", "000123");
        reg::main_form_tables(context).FinesApplied.CreateTable();
        // Sale 000123 records CUST1 once and O'HARA twice; the CUST2 fine belongs to sale 000999
        // and must not be touched.
        reg::AddCustomerFine(context, "000123", "CUST1", 2.5);
        reg::AddCustomerFine(context, "000123", "O'HARA", 3.0);
        reg::AddCustomerFine(context, "000123", "O'HARA", 3.0);
        reg::AddCustomerFine(context, "000999", "CUST2", 1.0);
    }
    // TearDown runs before the destructors, so the sale tables are released while the context and
    // its fixture still exist.
    void TearDown() override { context.SaleTables.reset(); }
    void add_line(const char* code, bool voided = false) {
        shared::SaleLine line;
        shared::SaleFields f = line.fields();
        f.set_text("code", code);
        f.set_real("qty", 1);
        f.set_integer("void", voided ? 1 : 0);
        context.Transaction->add_line(line);
    }
};

TEST_F(fines_PostedTest, ASaleWithAFinesLineMarksTheCustomersItRecorded) {
    add_line("DVD7");
    add_line("FINES");
    // Three fines are recorded under 000123, yet the answer is 2: the second O'HARA entry adds
    // nothing. DVD3 stays blank because its fine was recorded under 000999.
    EXPECT_EQ(reg::MarkPostedSaleFinesPaid(context), 2);
    EXPECT_EQ(paid_marks(), (std::vector<std::string>{"DVD1=P", "DVD2=", "DVD3=", "DVD4=P"}));
}

TEST_F(fines_PostedTest, ASaleWithoutAFinesLineMarksNothing) {
    add_line("DVD7");
    // The voided line carries the fines code but does not count as a fines line, so the answer is
    // 0 although fines are recorded for this sale.
    add_line("FINES", true); // voided
    EXPECT_EQ(reg::MarkPostedSaleFinesPaid(context), 0);
    EXPECT_EQ(paid_marks(), (std::vector<std::string>{"DVD1=", "DVD2=", "DVD3=", "DVD4="}));
}

} // namespace
