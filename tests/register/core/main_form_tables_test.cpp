// Tests of the sale's table wrappers over real tables in a temporary store: rental, message
// and fine rows of the sale, database errors of inserts and of counts, serial numbers, the
// item questions (and the item table's position), rentals out, the summary's work table, the
// sale header's texts and the sign-in journal.
#include "register/core/main_form_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/error.h"
#include "platform/data/query.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/tables/orvanta_utilities.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using platform::data::Table;

// Exercises the free functions that keep a sale's side data in work tables, using real table files
// in a temporary store directory. The functions reach the tables through the context, so a test
// first creates the files it needs, then calls a function and checks its answer or the stored
// rows. The wrapper objects are shared through that context, which makes the item table's open
// state and current record something a look-up can disturb. Settings are loaded in SetUp, and a
// test that changes an option loads them again. The sign-in journal has its own fixture on top of
// this one, because its log object depends on files that exist when it is created.
class mft_TablesTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override { context.LoadSettingsRecords(); }
    reg::MainFormTables& tables() { return reg::main_form_tables(context); }
    // Runs a statement directly, for the tests that need an item table with fewer columns than the
    // store's normal layout.
    void sql(const std::string& statement) {
        platform::data::Query q(&fx.clock);
        q.SQL().Add(statement);
        q.ExecSQL();
    }
    // The items A (message on), B (message never set), C (message off), R (a rental item)
    // and G (a gift card).
    void make_items() {
        // The records go in as A, B, C, R, G, and the position test relies on B coming right after
        // A.
        fx.make_table("PLU");
        struct Item {
            const char* code;
            int serial;
            int message; // -1: not set
        };
        for (const Item& item :
             {Item{"A", 0, 1}, Item{"B", 0, -1}, Item{"C", 0, 0}, Item{"R", 6, -1}, Item{"G", 5, -1}}) {
            fx.add_row(fx.own, "plu.dbf", [&](Table& t) {
                t.FieldByName("code").SetAsString(item.code);
                t.FieldByName("serial_").SetAsInteger(item.serial);
                // With -1 the field is never written, so B differs from C: one has no value at
                // all, the other an explicit false. Both must read as "no message".
                if (item.message >= 0) t.FieldByName("print_mess").SetAsBoolean(item.message == 1);
            });
        }
    }
    // Reads whatever record the shared item table stands on, without moving it, so it shows
    // whether a look-up has changed the position.
    std::string current_item_code() { return tables().Items.FieldByName("code").AsString(); }
};

// ---- Rows of the open sale ----

TEST_F(mft_TablesTest, RentalLinesOfTheSale) {
    // The work table has to exist before the first question. Without it the look-ups raise an
    // error instead of answering false.
    tables().Rentals.CreateTable();
    EXPECT_FALSE(reg::RentalLineExists(context, "P1", "100"));
    EXPECT_FALSE(reg::SaleHasRentalLines(context, "P1"));
    reg::AddRentalLine(context, "P1", "100");
    reg::AddRentalLine(context, "P1", "200");
    // The same second value under another sale number shows that a row is known by the pair:
    // removing P1 with 100, and later clearing P1, must not touch it.
    reg::AddRentalLine(context, "P2", "100");
    EXPECT_TRUE(reg::RentalLineExists(context, "P1", "100"));
    EXPECT_FALSE(reg::RentalLineExists(context, "P1", "300"));
    EXPECT_TRUE(reg::SaleHasRentalLines(context, "P1"));
    reg::RemoveRentalLine(context, "P1", "100");
    EXPECT_FALSE(reg::RentalLineExists(context, "P1", "100"));
    EXPECT_TRUE(reg::RentalLineExists(context, "P1", "200"));
    reg::ClearRentalLines(context, "P1");
    EXPECT_FALSE(reg::RentalLineExists(context, "P1", "200"));
    EXPECT_FALSE(reg::SaleHasRentalLines(context, "P1"));
    EXPECT_TRUE(reg::RentalLineExists(context, "P2", "100")); // another sale's rows stay
}

TEST_F(mft_TablesTest, ItemMessageLinesOfTheSale) {
    tables().ItemMessages.CreateTable();
    EXPECT_TRUE(platform::fs::file_exists(fx.own + "/CurrTransPluAdditionalMessages.dbf"));
    EXPECT_FALSE(reg::SaleHasItemMessageLines(context, "P1"));
    reg::AddItemMessageLine(context, "P1", "100");
    reg::AddItemMessageLine(context, "P1", "200");
    reg::AddItemMessageLine(context, "P2", "100");
    reg::RemoveItemMessageLine(context, "P1", "100");
    // One of P1's two rows has been removed, so the sale still has a message line through 200. The
    // answer turns false once the rest is cleared.
    EXPECT_TRUE(reg::SaleHasItemMessageLines(context, "P1"));
    reg::ClearItemMessageLines(context, "P1");
    EXPECT_FALSE(reg::SaleHasItemMessageLines(context, "P1"));
    EXPECT_TRUE(reg::SaleHasItemMessageLines(context, "P2"));
    // The rental rows are another table.
    tables().Rentals.CreateTable();
    // P2 still has a message row at this point, so a true answer here would mean that the two
    // kinds of row were mixed up.
    EXPECT_FALSE(reg::SaleHasRentalLines(context, "P2"));
}

TEST_F(mft_TablesTest, FinesCountEveryRowOfThePair) {
    tables().FinesApplied.CreateTable();
    EXPECT_EQ(reg::CountCustomerFines(context, "P1", "C1"), 0);
    reg::AddCustomerFine(context, "P1", "C1", 2.5);
    // The same fine is added twice on purpose: equal rows are kept apart and counted as 2, and no
    // key merges them.
    reg::AddCustomerFine(context, "P1", "C1", 2.5);
    reg::AddCustomerFine(context, "P1", "C2", 1.0);
    EXPECT_EQ(reg::CountCustomerFines(context, "P1", "C1"), 2);
    EXPECT_EQ(reg::CountCustomerFines(context, "P1", "C2"), 1);
    EXPECT_EQ(reg::CountCustomerFines(context, "P2", "C1"), 0);
    // Removal works on the pair of sale and customer, so both equal rows go in one call, while
    // C2's fine on the same sale stays.
    reg::RemoveCustomerFines(context, "P1", "C1");
    EXPECT_EQ(reg::CountCustomerFines(context, "P1", "C1"), 0);
    EXPECT_EQ(reg::CountCustomerFines(context, "P1", "C2"), 1);
}

TEST_F(mft_TablesTest, InsertsSwallowDatabaseErrorsAndCountsRaiseThem) {
    // No work tables at all.
    EXPECT_NO_THROW(reg::AddRentalLine(context, "P1", "100"));
    EXPECT_NO_THROW(reg::AddItemMessageLine(context, "P1", "100"));
    EXPECT_NO_THROW(reg::AddCustomerFine(context, "P1", "C1", 1.0));
    // Questions and clearing must not hide a database error, since a false or 0 would look like a
    // real answer. A caller has to be ready for platform::Error here, unlike with the three
    // inserts above.
    EXPECT_THROW(reg::RentalLineExists(context, "P1", "100"), platform::Error);
    EXPECT_THROW(reg::SaleHasItemMessageLines(context, "P1"), platform::Error);
    EXPECT_THROW(reg::CountCustomerFines(context, "P1", "C1"), platform::Error);
    EXPECT_THROW(reg::ClearRentalLines(context, "P1"), platform::Error);
}

TEST_F(mft_TablesTest, SelectedSerialsAreClearedOnlyWithSerializedInventory) {
    reg::TQrySerialNumberAlreadySelected& serials = tables().SelectedSerials;
    serials.CreateTable();
    serials.Insert("100", "ESN1");
    serials.Insert("200", "ESN2");
    // With the option off the call leaves both rows alone. After the option is set and the
    // settings are loaded again, the same call empties the table.
    reg::ClearSelectedSerials(context);
    EXPECT_EQ(serials.Count(), 2);
    fx.set_store_number(shared::StoreTagField::support_serialized_inventory, 1);
    context.LoadSettingsRecords();
    reg::ClearSelectedSerials(context);
    EXPECT_EQ(serials.Count(), 0);
}

// ---- Item questions ----

TEST_F(mft_TablesTest, PrintMessageOfAnItemLeavesTheItemTableOnItsRecord) {
    make_items();
    reg::TTablePlu& items = tables().Items;
    items.Open();
    // The table is moved off its first record, because a look-up that simply went back to the
    // start would go unnoticed if the test stood on A.
    items.Next(); // on B
    ASSERT_EQ(current_item_code(), "B");
    struct Case {
        const char* code;
        bool message;
    };
    // NOSUCH matters most for the position: a failed search must also bring the table back to B.
    for (const Case& c : {Case{"A", true}, Case{"B", false}, Case{"C", false}, Case{"NOSUCH", false}}) {
        EXPECT_EQ(reg::ItemHasPrintMessage(context, c.code), c.message) << c.code;
        EXPECT_EQ(current_item_code(), "B") << "after " << c.code;
    }
}

TEST_F(mft_TablesTest, PrintMessageOpensAClosedItemTable) {
    make_items();
    ASSERT_FALSE(tables().Items.Active());
    EXPECT_TRUE(reg::ItemHasPrintMessage(context, "A"));
    // The look-up opens the table if needed and leaves it open, so later code finds it active.
    // ItemTableHasNotes behaves differently and restores the closed state.
    EXPECT_TRUE(tables().Items.Active());
}

TEST_F(mft_TablesTest, NotesFieldAndTheTablesOpenState) {
    make_items();
    EXPECT_TRUE(reg::ItemTableHasNotes(context)); // the store's item layout has the note lines
    EXPECT_FALSE(tables().Items.Active());
    // Both starting states are tried: a closed table is closed again afterwards, and an open one
    // must not be closed under its user.
    tables().Items.Open();
    EXPECT_TRUE(reg::ItemTableHasNotes(context));
    EXPECT_TRUE(tables().Items.Active());
    tables().Items.Close();

    // The index file is removed along with the table, so that no index of the old layout is left
    // beside the new one-column table.
    platform::fs::remove_file(fx.own + "/plu.dbf");
    platform::fs::remove_file(fx.own + "/plu.cdx");
    sql("create table '" + fx.own + "/plu.dbf' (code varchar(16))");
    EXPECT_FALSE(reg::ItemTableHasNotes(context)); // an older item table without them
    EXPECT_FALSE(tables().Items.Active());
}

TEST_F(mft_TablesTest, SerialKindsOfItems) {
    make_items();
    // R has the kind 6 and G the kind 5, so the check wants the exact number and not just any kind
    // above zero. A code that is not in the table answers false.
    EXPECT_TRUE(reg::ItemIsSerialType6(context, "R"));
    EXPECT_FALSE(reg::ItemIsSerialType6(context, "G"));
    EXPECT_FALSE(reg::ItemIsSerialType6(context, "NOSUCH"));

    context.Transaction = std::make_unique<shared::TransactionBuffer>(10);
    shared::TransactionBuffer& sale = *context.Transaction;
    for (const char* code : {" G ", "R", "NOSUCH"}) {
        shared::SaleLine line;
        line.fields().set_text("code", code);
        sale.add_line(line);
    }
    EXPECT_TRUE(reg::SelectedLineIsSerialType5(context, 0)); // the code is trimmed
    EXPECT_FALSE(reg::SelectedLineIsSerialType5(context, 1));
    EXPECT_FALSE(reg::SelectedLineIsSerialType5(context, 2));
    EXPECT_FALSE(reg::SelectedLineIsSerialType5(context, 3)); // past the last line
    EXPECT_FALSE(reg::SelectedLineIsSerialType5(context, -1));
    // With no sale open there is no line to read, and the same index 0 that was true before must
    // now answer false without touching the missing buffer.
    context.Transaction.reset();
    EXPECT_FALSE(reg::SelectedLineIsSerialType5(context, 0));
}

TEST_F(mft_TablesTest, SerialKindIsFalseWhenItCannotBeRead) {
    // No item table, then an item table without serial_.
    EXPECT_FALSE(reg::ItemIsSerialType6(context, "R"));
    // The row for R does exist in this table, so the false answer comes from the missing column
    // and not from an unknown code.
    sql("create table '" + fx.own + "/plu.dbf' (code varchar(16), desc_ varchar(30))");
    sql("create index code on '" + fx.own + "/plu.dbf' (code)");
    fx.add_row(fx.own, "plu.dbf", [](Table& t) { t.FieldByName("code").SetAsString("R"); });
    EXPECT_FALSE(reg::ItemIsSerialType6(context, "R"));
    // The same missing column is met through a sale line this time, because the check on a
    // selected line is a separate function and must also answer false.
    context.Transaction = std::make_unique<shared::TransactionBuffer>(10);
    shared::SaleLine line;
    line.fields().set_text("code", "R");
    context.Transaction->add_line(line);
    EXPECT_FALSE(reg::SelectedLineIsSerialType5(context, 0));
}

TEST_F(mft_TablesTest, ItemOnOpenRentalLooksAtTheStoresRentals) {
    fx.make_table("RENTALS", fx.sharedData);
    // DVD1 gets no return date, and that empty date is what makes the rental open. DVD2 has one
    // and counts as returned.
    fx.add_row(fx.sharedData, "rentals.dbf", [](Table& t) { t.FieldByName("code").SetAsString("DVD1"); });
    fx.add_row(fx.sharedData, "rentals.dbf", [&](Table& t) {
        t.FieldByName("code").SetAsString("DVD2");
        t.FieldByName("retdate").SetAsDate(platform::encode_date(2026, 6, 1));
    });
    EXPECT_TRUE(reg::ItemOnOpenRental(context, "DVD1"));
    EXPECT_FALSE(reg::ItemOnOpenRental(context, "DVD2")); // returned
    EXPECT_FALSE(reg::ItemOnOpenRental(context, "DVD3"));
}

TEST_F(mft_TablesTest, TempVuvoDezaIsMadeAgainEmpty) {
    const std::string path = fx.own + "/tempvuvodeza.DBF";
    // The first call has to work with no file to delete. The second one then finds a file holding
    // a row and must leave an empty table.
    reg::RecreateTempVuvoDeza(context); // no file yet
    ASSERT_TRUE(platform::fs::file_exists(path));
    fx.add_row(fx.own, "tempvuvodeza.DBF", [](Table& t) {
        t.FieldByName("Directive").SetAsString("TOTAL");
        t.FieldByName("Line").SetAsString("a line");
    });
    reg::RecreateTempVuvoDeza(context);
    Table t(&fx.clock);
    t.SetDatabaseName(fx.own);
    t.SetTableName("tempvuvodeza.DBF");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
    // An empty table is not enough: both columns have to be there again, since FindField gives a
    // null pointer for a name it does not know.
    EXPECT_NE(t.FindField("Directive"), nullptr);
    EXPECT_NE(t.FindField("Line"), nullptr);
}

TEST_F(mft_TablesTest, HeaderTextsOfTheOpenSale) {
    // No sale exists yet, so both texts are empty rather than an error. Once there is a sale they
    // come straight from its header.
    EXPECT_EQ(reg::SaleRegisterNumber(context), "");
    EXPECT_EQ(reg::SaleCustomerCode(context), "");
    context.Transaction = std::make_unique<shared::TransactionBuffer>(10);
    context.Transaction->header().set_text("posnum", "1234");
    context.Transaction->header().set_text("custcode", "C77");
    EXPECT_EQ(reg::SaleRegisterNumber(context), "1234");
    EXPECT_EQ(reg::SaleCustomerCode(context), "C77");
}

// ---- Sign-in journal ----

class mft_JournalTest : public mft_TablesTest {
protected:
    void SetUp() override {
        // The terminal number is stored before the base SetUp, because that is where the settings
        // are loaded. Set afterwards, it would not be in the loaded settings that give the rows
        // their station 3.
        fx.set_terminal_number(shared::TermTagField::terminal_num, 3);
        mft_TablesTest::SetUp();
        fx.make_table("USER");
        fx.add_row(fx.own, "user.dbf", [](Table& t) {
            t.FieldByName("user").SetAsInteger(5);
            t.FieldByName("name").SetAsString("Marie");
        });
    }
    // The journal belongs in the store's shared directory, not in the register's own.
    std::string journal() const { return fx.sharedData + "/loginout.dbf"; }
};

TEST_F(mft_JournalTest, RowsOfSignInAndSignOut) {
    // The file must be in place before CreateMainFormTables, which decides there whether the log
    // is enabled.
    fx.make_table("LOGINOUT", fx.sharedData);
    reg::CreateMainFormTables(context);
    ASSERT_TRUE(context.UserInOutLog->Enabled);
    reg::LogUserIn(context, 5);
    // The clock is moved between the two calls so that the rows differ in time: 18:30:00 must be
    // stored as the text 183000, on the same date.
    fx.clock.set(platform::encode_date(2026, 6, 15) + platform::encode_time(18, 30, 0));
    reg::LogUserOut(context, 6); // no such user

    Table t(&fx.clock);
    t.SetDatabaseName(fx.sharedData);
    t.SetTableName("loginout.dbf");
    t.Open();
    ASSERT_EQ(t.RecordCount(), 2);
    struct Row {
        int user;
        const char* name;
        const char* time;
        int in_out;
    };
    t.First();
    // A sign-in is written with InOut 1 and a sign-out with 0. User 6 has no row in the user
    // table, yet the event is still recorded, with an empty name.
    for (const Row& row : {Row{5, "Marie", "140309", 1}, Row{6, "", "183000", 0}}) {
        EXPECT_EQ(t.FieldByName("user").AsInteger(), row.user);
        EXPECT_EQ(t.FieldByName("name").AsString(), row.name);
        EXPECT_EQ(t.FieldByName("orig").AsString(), "Terminal");
        EXPECT_EQ(t.FieldByName("station").AsInteger(), 3);
        EXPECT_DOUBLE_EQ(t.FieldByName("LogDate").AsDate(), platform::encode_date(2026, 6, 15));
        EXPECT_EQ(t.FieldByName("LogTime").AsString(), row.time);
        EXPECT_EQ(t.FieldByName("InOut").AsInteger(), row.in_out);
        t.Next();
    }
}

TEST_F(mft_JournalTest, NothingWithoutTheJournalFile) {
    fx.make_table("LOGINOUT"); // in the register's own directory, not the store's
    reg::CreateMainFormTables(context);
    EXPECT_FALSE(context.UserInOutLog->Enabled);
    reg::LogUserIn(context, 5);
    reg::LogUserOut(context, 5);
    EXPECT_FALSE(platform::fs::file_exists(journal()));
    // The file in the register's own directory is opened as well, to show that the calls did not
    // fall back to it.
    Table t(&fx.clock);
    t.SetDatabaseName(fx.own);
    t.SetTableName("loginout.dbf");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
}

TEST_F(mft_JournalTest, ErrorsAreSwallowed) {
    // There is no EXPECT_NO_THROW around this call, but an exception would still fail the test.
    reg::LogUserIn(context, 5); // no journal object yet
    fx.make_table("LOGINOUT", fx.sharedData);
    reg::CreateMainFormTables(context);
    // With the user table gone the name look-up cannot work. Signing in has to go on all the same.
    platform::fs::remove_file(fx.own + "/user.dbf");
    EXPECT_NO_THROW(reg::LogUserIn(context, 5));
    // The log was enabled while the file existed and nothing has reset that since, so this call
    // does try to write and has to swallow the error.
    platform::fs::remove_file(journal()); // gone since start-up
    EXPECT_NO_THROW(reg::LogUserOut(context, 5));
}

} // namespace
