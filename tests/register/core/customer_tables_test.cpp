// Tests of the customer record files and tables by link mode: what each mode opens, from
// which directory, what a missing file answers and shows or logs, the customer-list file
// behind CUST_LST.PRN, the close and the ship-to address table, over real tables.
#include "register/core/customer_tables.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register_fixture.h"

namespace {

using shared::StoreTagField;
using testsupport::RegisterContextTest;

// Opens the customer files through the register's two calls, OpenCustomerBpFile for the record
// files and OpenCustomerTables for the tables, and checks what is open under each link mode. A
// test creates the table files, picks the mode with store(), queues answers for expected boxes and
// then makes the calls in that order. Results are 0 for success, 1 when offline-capable mode 2
// cannot reach the shared data, and -1 for a failure shown to the user. State is read from
// context.Handles, the table set and the main form's tables, and failures also from the diagnostic
// log.
class ct_CustomerTablesTest : public RegisterContextTest {
protected:
    void SetUp() override {
        context.Options.DiagnosticLog = true;
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        // Ties the openers kept in the context to this fixture's table set, so that they can later
        // be called with the reopen flag alone.
        reg::InstallCustomerOpeners(context, set);
    }

    // The link mode is held in support_network_offline as a number, not a yes or no.
    // LoadSettingsRecords has to follow the changes, so a test calls this before it opens
    // anything.
    void store(int link, bool special, bool layaway) {
        fx.set_store_number(StoreTagField::support_network_offline, link);
        fx.set_store_number(StoreTagField::support_special_orders, special ? 1 : 0);
        fx.set_store_number(StoreTagField::support_layaways, layaway ? 1 : 0);
        context.LoadSettingsRecords();
    }

    void make_shared(std::initializer_list<std::string_view> names) { fx.make_tables(names, fx.sharedData); }

    std::string log() {
        // The log is closed before it is read, so the result does not depend on what an open file
        // has written out so far. Tests go on working with the context after this and may read the
        // log again.
        context.CloseDiagnosticLog();
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    bool logged(std::string_view text) { return log().find(text) != std::string::npos; }

    // OK for the next n boxes.
    void answer_boxes(int n) {
        for (int i = 0; i < n; ++i)
            fx.ui.expect(platform::ui::ModalResult::OK);
    }
    // Looks for the name in capitals with a blank on each side, so a name at the very start or end
    // of the text, or one followed by a file extension, does not count.
    bool box_names_customer() const {
        for (const auto& call : fx.ui.calls())
            if (call.text.find(" CUSTOMER ") != std::string::npos) return true;
        return false;
    }

    // The customer table belongs to the main form's tables and not to the set, as PromoDetails
    // does, so checking the set alone would miss both.
    reg::TTableCustomer& customers() { return reg::main_form_tables(context).Customers; }
    reg::CustomerTableSet& tables() { return set; }

    // Built from the context of the base class, which the language constructs before this member
    // and destroys after it.
    reg::CustomerTableSet set{context};
    reg::RecordHandles& h() { return context.Handles; }
};

// What one open (start-up or reopen) touches in each link mode.
struct ct_ModeCase {
    // The first group is input: link mode, order switches, bookings and the reopen flag. Then come
    // the results of the two open calls, and last which files and tables must be open afterwards.
    // The cases are filled by position, so a new member has to go into each of them at the same
    // place.
    const char* name;
    int link;
    bool special, layaway, bookings, reopen;
    int bp_result, table_result;
    bool customer, specials, layaways, bookings_open, promodet_open;
};

void PrintTo(const ct_ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class ct_ModeTest : public ct_CustomerTablesTest, public ::testing::WithParamInterface<ct_ModeCase> {};

TEST_P(ct_ModeTest, OpensWhatTheLinkModeAndSwitchesSay) {
    const ct_ModeCase& c = GetParam();
    // All the files exist in every case, so whatever stays closed was left closed by the mode or a
    // switch and not for want of a file.
    make_shared({"CUSTOMER", "SPECIAL", "SPECDETS", "LAYAWAY", "LAYDETS", "BOOKINGS", "PROMODET"});
    store(c.link, c.special, c.layaway);
    context.Options.BookingsEnabled = c.bookings;

    EXPECT_EQ(reg::OpenCustomerBpFile(context, c.reopen), c.bp_result);
    EXPECT_EQ(reg::OpenCustomerTables(context, set, c.reopen), c.table_result);

    // Each file is opened twice over, as a record handle and as a table, and the two must agree.
    EXPECT_EQ(h().customer.open(), c.customer);
    EXPECT_EQ(customers().Active(), c.customer);
    EXPECT_EQ(h().special.open(), c.specials);
    EXPECT_EQ(h().specialDetails.open(), c.specials);
    EXPECT_EQ(tables().Special.Active(), c.specials);
    EXPECT_EQ(tables().SpecialDetails.Active(), c.specials);
    EXPECT_EQ(context.SpecialBpOpen, c.specials);
    EXPECT_EQ(h().layaway.open(), c.layaways);
    EXPECT_EQ(h().layawayDetails.open(), c.layaways);
    EXPECT_EQ(tables().Layaways.Active(), c.layaways);
    EXPECT_EQ(context.LayawayBpOpen, c.layaways);
    EXPECT_EQ(tables().Bookings.Active(), c.bookings_open);
    EXPECT_EQ(tables().BookingsTableOpen, c.bookings_open);
    EXPECT_EQ(reg::main_form_tables(context).PromoDetails.Active(), c.promodet_open);
    EXPECT_EQ(tables().PromoDetTableOpen, c.promodet_open);
    EXPECT_TRUE(fx.ui.calls().empty());
    EXPECT_TRUE(logged("customer tables opened"));
    // The register's table directory is selected again afterwards.
    EXPECT_TRUE(fx.data.alternate_dirs());
    // Messages must be on again when the calls return, or later failures elsewhere would go
    // unseen.
    EXPECT_TRUE(fx.layer.messages_on());
}

// Bookings do not depend on the order switches: offline_no_orders has specials and layaways closed
// but bookings open. Mode 5 opens promotion details just as mode 2 does, while mode 0 leaves them
// closed although the file is there.
INSTANTIATE_TEST_SUITE_P(
    Modes, ct_ModeTest,
    ::testing::Values(
        // Link 0 opens the record files and their tables and, when bookings are on, the
        // bookings table; promotion details are the offline-capable modes' own.
        ct_ModeCase{"shared_all", 0, true, true, true, false, 0, 0, true, true, true, true, false},
        ct_ModeCase{"shared_no_bookings", 0, true, true, false, false, 0, 0, true, true, true, false, false},
        ct_ModeCase{"offline_all", 2, true, true, true, true, 0, 0, true, true, true, true, true},
        ct_ModeCase{"offline_no_orders", 2, false, false, true, true, 0, 0, true, false, false, true, true},
        ct_ModeCase{"offline_no_bookings", 5, false, false, false, true, 0, 0, true, false, false, false,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ct_CustomerTablesTest, SharedModeMissingSpecialFileIsFatalAndNamesCustomer) {
    make_shared({"CUSTOMER", "SPECDETS", "LAYAWAY", "LAYDETS"});
    store(0, true, true);
    answer_boxes(3); // the record layer's box for SPECIAL, then the cannot-open box twice
    EXPECT_EQ(reg::OpenCustomerBpFile(context, false), -1);
    // The box names CUSTOMER although the missing file is SPECIAL.
    EXPECT_TRUE(box_names_customer());
    EXPECT_FALSE(context.SpecialBpOpen);
    // The customer file was opened before the failure and stays marked open, so a result of -1
    // does not mean that nothing is open.
    EXPECT_TRUE(context.CustomerBpOpen);

    const std::size_t boxes = fx.ui.calls().size();
    EXPECT_EQ(reg::OpenCustomerTables(context, set, false), -1);
    EXPECT_GT(fx.ui.calls().size(), boxes);
    EXPECT_TRUE(logged("Open Special Except: "));
    // The closing log line is written only when the call gets to its end, which a fatal failure in
    // this mode prevents.
    EXPECT_FALSE(logged("customer tables opened"));
}

TEST_F(ct_CustomerTablesTest, LocalCustomerModeOpensTheOwnCustomerAtStartUpOnly) {
    // The customer file exists only in the register's own directory and the order files only in
    // the shared one, so a look in the wrong place would fail.
    fx.make_table("CUSTOMER"); // the register's own table directory
    make_shared({"SPECIAL", "SPECDETS", "LAYAWAY", "LAYDETS", "PROMODET"});
    store(3, true, true);

    EXPECT_EQ(reg::OpenCustomerBpFile(context, false), 0);
    EXPECT_EQ(reg::OpenCustomerTables(context, set, false), 0);
    ASSERT_TRUE(h().customer.open());
    EXPECT_EQ(customers().DatabaseName(), fx.own);
    EXPECT_TRUE(customers().Active());
    // Kept to compare after the close and reopen below: the same handle shows that the customer
    // file was left alone.
    const int customer_handle = h().customer.handle;

    // The operation's close leaves the customer file and table; a reopen leaves them too
    // and opens the order files again.
    reg::CloseCustomerTables(context, set);
    EXPECT_TRUE(customers().Active());
    EXPECT_FALSE(tables().Special.Active());
    EXPECT_FALSE(tables().Layaways.Active());
    EXPECT_EQ(reg::OpenCustomerBpFile(context, true), 0);
    EXPECT_EQ(reg::OpenCustomerTables(context, set, true), 0);
    EXPECT_EQ(h().customer.handle, customer_handle);
    EXPECT_TRUE(tables().Special.Active());
    EXPECT_TRUE(tables().Layaways.Active());
    EXPECT_TRUE(h().special.open());
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(ct_CustomerTablesTest, LocalCustomerModeWithoutTheOwnCustomerFileFails) {
    make_shared({"CUSTOMER"}); // only in the shared data: not where this mode looks
    // Both order switches are off, which leaves the customer file as the only possible cause of
    // the failure.
    store(3, false, false);
    answer_boxes(3); // the record layer's box for CUSTOMER, then the cannot-open box twice
    EXPECT_EQ(reg::OpenCustomerBpFile(context, false), -1);
    EXPECT_TRUE(box_names_customer());
    EXPECT_EQ(reg::OpenCustomerTables(context, set, false), -1);
    EXPECT_TRUE(logged("Open customer: "));
}

TEST_F(ct_CustomerTablesTest, OfflineModeWithUnreachableSharedDataAnswersOneWithoutBoxes) {
    // The path is never created, so each open in the shared data fails. In mode 2 this is an
    // expected state, which is why no box answers are queued.
    fx.set_system_text(shared::SysTagField::data_directory, fx.root + "/unreachable");
    store(2, true, true);
    EXPECT_EQ(reg::OpenCustomerBpFile(context, true), 1);
    // Taken after the first call, so that only the waiting done by OpenCustomerTables is counted.
    const int sleeps = fx.clock.sleeps();
    const std::int64_t ticks = fx.clock.ticks_ms();
    EXPECT_EQ(reg::OpenCustomerTables(context, set, true), 1);
    // Every table open is tried 5 times, 50 ms apart on the clock: customer, promotion
    // details, special orders and their lines, layaways and their lines.
    EXPECT_EQ(fx.clock.sleeps() - sleeps, 6 * 4);
    // Five tries have four pauses between them, so six tables make 24 pauses, and at 50 ms each
    // that is 1200 ms on the fixture's clock.
    EXPECT_EQ(fx.clock.ticks_ms() - ticks, 6 * 4 * 50);
    EXPECT_TRUE(fx.ui.calls().empty());
    EXPECT_FALSE(context.CustomerBpOpen);
    EXPECT_FALSE(context.SpecialBpOpen);
    EXPECT_FALSE(context.LayawayBpOpen);
    EXPECT_TRUE(fx.layer.messages_on());
    const std::string text = log();
    // The record files log the "off line" lines and the tables the "Except" lines. "customer
    // tables opened" is in the list too: in this mode it marks the end of the call, not success.
    for (const char* line :
         {"CB Customer off line", "CB SPECIAL off line", "CB specdets off line", "CB Layaway off line",
          "CB Laydets off line", "Open customer Except b: ", "Open PROMODET Except: ",
          "Open Special Except: ", "Open Laway Except: ", "customer tables opened"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(ct_CustomerTablesTest, TheCustomerListOpensOnlyWhileItsMarkerFileExists) {
    make_shared({"CUSTOMER", "CUST_LST", "PROMODET"});
    store(2, false, false);
    const std::string marker = fx.term + "/CUST_LST.PRN";
    // The marker is written empty, since its presence alone decides.
    fx.write_file(fx.term, "CUST_LST.PRN", {});
    EXPECT_EQ(reg::OpenCustomerBpFile(context, true), 0);
    EXPECT_TRUE(h().customerList.open());
    EXPECT_FALSE(h().customerList.buffer.empty());

    reg::CloseCustomerTables(context, set);
    EXPECT_FALSE(h().customerList.open());
    // The buffer is there only while the list is open: the close must empty it along with the
    // handle.
    EXPECT_TRUE(h().customerList.buffer.empty());
    EXPECT_FALSE(customers().Active());
    EXPECT_TRUE(logged("customer tables closed"));

    // The CUST_LST table file stays where it is, so the list remaining closed below is due to the
    // missing marker alone.
    ASSERT_TRUE(platform::fs::remove_file(marker));
    EXPECT_EQ(reg::OpenCustomerBpFile(context, true), 0);
    EXPECT_EQ(reg::OpenCustomerTables(context, set, true), 0);
    EXPECT_FALSE(h().customerList.open());
}

TEST_F(ct_CustomerTablesTest, TheShipToTableOpensOnlyWhenItsFileExists) {
    store(2, false, false);
    EXPECT_FALSE(reg::OpenShipAddrTable(context, set));
    // A missing ship-to file is a normal case: the answer is false and nothing about it goes to
    // the log.
    EXPECT_FALSE(logged("ShipAddr"));

    make_shared({"SHIPADDR"});
    EXPECT_TRUE(reg::OpenShipAddrTable(context, set));
    EXPECT_TRUE(tables().ShipAddresses.Active());
    // Opening a table that is already open answers true again, so callers need not check first.
    EXPECT_TRUE(reg::OpenShipAddrTable(context, set));
    reg::CloseShipAddrTable(set);
    EXPECT_FALSE(tables().ShipAddresses.Active());
}

TEST_F(ct_CustomerTablesTest, InstalledOpenersServeTheRetryingOpen) {
    make_shared({"CUSTOMER", "PROMODET"});
    store(2, false, false);
    // These go through the functions installed in SetUp, which already know the context and the
    // table set.
    ASSERT_EQ(context.CustomerOpeners.OpenCustomerBpFile(true), 0);
    ASSERT_EQ(context.CustomerOpeners.OpenCustomerTables(true), 0);
    context.CustomerOpeners.CloseCustomerTables(1);
    // In mode 2 the close takes the customer table with it, unlike mode 3, where the register's
    // own customer table stays open.
    EXPECT_FALSE(customers().Active());
}

} // namespace
