// The coach operator's edition of the demo register: a ride sold at the till prints its
// transfer slip and ticket receipt on the receipt printer after the receipt.
#include <gtest/gtest.h>

#include <string>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/datetime.h"
#include "register/app/main_form.h"
#include "register/print/shuttle_tickets.h"
#include "temp_dir.h"

namespace {

// TENDER_n is register function 9 + n.
constexpr int kShuttleTenderKeyBase = 9;

// The two tests share everything set up here except the client name given to open(), so a
// difference in what prints comes from that name alone.
class DemoShuttleTicketTest : public ::testing::Test {
protected:
    // Adds a one-way ride to the store's items and opens terminal 1 as the program does.
    void open(const std::string& client) {
        {
            // The ride is posted and the table closed, in a scope of its own, before the register
            // opens the store. Append() starts a new record, the field values fill it, and Post()
            // writes it.
            platform::data::Table items;
            items.SetDatabaseName(demo.store() + "/data");
            items.SetTableName("PLU.DBF");
            items.Open();
            items.Append();
            items.FieldByName("code").SetAsString("5S");
            items.FieldByName("desc").SetAsString("Airport to Downtown Single");
            items.FieldByName("dept").SetAsInteger(1);
            items.FieldByName("price").SetAsFloat(12.5);
            items.FieldByName("tax_code").SetAsString("3");
            items.Post();
            items.Close();
        }
        platform::IniFile ini(demo.term(1) + "/tillpoint.INI");
        // The contact line below is written for whichever client is given, so its presence does
        // not set the editions apart.
        ini.WriteString("CLIENT", "NAME", client);
        ini.WriteString(reg::kShuttleOperatorSection, reg::kShuttleContactLineKey, "Call 555-0100");
        demo.program_hosts = true;
        reg::TForm1& form = demo.open(1, true);
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        // ASSERT_EQ returns from the function it stands in, which is why open() has to return
        // void.
        ASSERT_EQ(form.begin_stuff(), cashier.number) << demo.till().ui.transcript();
    }
    // Receipt, slip and ticket are all looked for in this one printer file of terminal 1, so their
    // order on paper can be compared as offsets in the string.
    std::string receipt() const { return platform::fs::read_file(demo.term(1) + "/RECEIPT.PRN"); }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
};

TEST_F(DemoShuttleTicketTest, ARideSoldPrintsItsSlipAndTicketAfterTheReceipt) {
    open("Northvale Transit");
    demo.key("5S");
    // 20.00 is more than the ride's 12.50 price, so the cash tender completes the sale and the
    // printing follows.
    demo.key("20.00", kShuttleTenderKeyBase + demostore::kCashTender);
    const std::string printed = receipt();
    // Both place names also stand in the item's description, "Airport to Downtown Single".
    const std::size_t slip = printed.find("Between Airport and Downtown");
    ASSERT_NE(slip, std::string::npos) << printed;
    // The last digit of the minutes is left open: the clock starts at 09:00, and any time up to
    // 09:09 matches.
    EXPECT_NE(printed.find("Issued: Jun 15/2026 09:0"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Please submit to Driver upon boarding."), std::string::npos);
    EXPECT_NE(printed.find("or call"), std::string::npos);
    const std::size_t ticket = printed.find("Harbour Shuttle Link");
    // This must stop the test when the heading is missing: npos is the largest size_t, so the
    // order check below would pass with it.
    ASSERT_NE(ticket, std::string::npos) << printed;
    EXPECT_LT(slip, ticket);
    // The searches from here on start at the ticket's heading. The receipt and the slip come
    // earlier in the file or may hold the same amount, and a match there must not count for the
    // ticket.
    EXPECT_NE(printed.find("One-Way", ticket), std::string::npos);
    EXPECT_NE(printed.find("Amount: $12.50", ticket), std::string::npos);
    EXPECT_NE(printed.find("Call 555-0100", ticket), std::string::npos);
}

TEST_F(DemoShuttleTicketTest, AnotherEditionPrintsNoTickets) {
    open("Demo Store");
    demo.key("5S");
    demo.key("20.00", kShuttleTenderKeyBase + demostore::kCashTender);
    const std::string printed = receipt();
    // Shows that the sale did print a receipt; on an empty file the two checks for absent text
    // would pass without proving anything.
    EXPECT_NE(printed.find("12.50"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Harbour Shuttle Link"), std::string::npos);
    EXPECT_EQ(printed.find("Transfer Slip"), std::string::npos);
}

} // namespace
