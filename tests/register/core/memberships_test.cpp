// Tests of park memberships and passes over small real item, customer and store tables: where a
// membership is valid, the member price level, the member discount on passes, the pass
// quantities and the renewal of the membership from the sale's membership lines.
#include "register/core/memberships.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "sale_item_tables.h"

namespace {

using platform::data::Table;
using saleitems::Line;

// Checks the membership rules by putting a member and a handful of items into real tables and
// reading back either an answer or the changed customer record. SetUp builds the item and store
// tables, and member() then adds the customer table, the sale and the link between them. Site,
// expiry and the loaded customer decide the price level, while the pass discount also looks at the
// level set on the sale and at the passes already on it. Renewals write to the customer table, so
// those tests search the record again before they compare. A new sale has an empty header, which
// is why the customer code is set again after each make_sale that needs it.
class MembershipsTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // The number 4 has to match the row written by add_store, since the register finds its own
        // company code through it.
        fx.set_store_number(shared::StoreTagField::store_num, 4);
        context.LoadSettingsRecords();
        // Turned on so that the failed renewal below leaves a line that can be read back.
        context.Options.DiagnosticLog = true;
        saleitems::create_table(fx, fx.own, "plu.dbf",
                                {"code varchar(16)", "membership numeric(2,0)", "membertype numeric(2,0)",
                                 "serial_ numeric(2,0)", "discable logical"},
                                "code", "code");
        // Passes are told apart by serial_: 9 for a day pass, 10 for a second pass and 11 for a
        // season pass. NODISC is a day pass with discable off, HAT is no pass at all, and FAMMEM
        // is the item that sells a membership, with site 2 and type 2.
        add_item("DAY", 0, 0, 9, true);
        add_item("SECOND", 0, 0, 10, true);
        add_item("SEASON", 0, 0, 11, true);
        add_item("NODISC", 0, 0, 9, false);
        add_item("HAT", 0, 0, 0, true);
        add_item("FAMMEM", 2, 2, 0, false);
        saleitems::create_table(fx, fx.own, "stores.dbf", {"store_ numeric(4,0)", "compcode varchar(6)"},
                                "STORE_", "store_");
        today = platform::date_of(fx.clock.now());
    }
    void add_item(const std::string& code, int membership, int type, int serial, bool discable) {
        // The call that leads here is qualified with the namespace because this member function
        // hides the helper of the same name.
        saleitems::add_item(fx, [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("membership").SetAsInteger(membership);
            t.FieldByName("membertype").SetAsInteger(type);
            t.FieldByName("serial_").SetAsInteger(serial);
            t.FieldByName("discable").SetAsBoolean(discable);
        });
    }
    void add_store(const std::string& company) {
        fx.add_row(fx.own, "stores.dbf", [&](Table& t) {
            t.FieldByName("store_").SetAsInteger(4);
            t.FieldByName("compcode").SetAsString(company);
        });
    }
    void make_customers(bool with_expiry) {
        std::vector<std::string> columns = {"code varchar(16)", "lastname varchar(20)",
                                            "membership numeric(2,0)", "membertype numeric(2,0)"};
        // Leaving the column out gives a customer table on which a renewal must fail.
        if (with_expiry) columns.push_back("expiry date");
        saleitems::create_table(fx, fx.sharedData, "customer.dbf", columns, "CODE", "code");
    }
    // The member on the sale with the lines.
    void member(int membership, int type, platform::TDateTime expiry, const std::vector<Line>& lines = {}) {
        make_customers(true);
        saleitems::add_customer(fx, [&](Table& t) {
            t.FieldByName("code").SetAsString("M1");
            t.FieldByName("lastname").SetAsString("Park");
            t.FieldByName("membership").SetAsInteger(membership);
            t.FieldByName("membertype").SetAsInteger(type);
            // An expiry of 0 leaves the date empty instead of storing day zero.
            if (expiry != 0) t.FieldByName("expiry").SetAsDateTime(expiry);
        });
        // The sale is made before the header is filled, since the code belongs to the transaction
        // that make_sale creates.
        saleitems::make_sale(context, lines);
        context.Transaction->header().set_text("custcode", "M1");
        // The code in the header is not enough: without this flag the membership checks treat the
        // sale as having no customer.
        context.Sale.customerLoaded = true;
    }
    platform::TDateTime customer_expiry() {
        reg::TTableCustomer& customers = reg::main_form_tables(context).Customers;
        // The record is searched by its key each time, so the value comes from the member's row
        // wherever the table stood before.
        EXPECT_TRUE(customers.FindKey("M1"));
        return customers.FieldByName("expiry").AsDateTime();
    }
    std::int64_t customer_integer(const char* name) {
        reg::TTableCustomer& customers = reg::main_form_tables(context).Customers;
        EXPECT_TRUE(customers.FindKey("M1"));
        return customers.FieldByName(name).AsInteger();
    }

    platform::TDateTime today = 0.0;
};

TEST_F(MembershipsTest, AnEllwoodFamilyMemberGetsTheMemberLevelUntilTheExpiryPasses) {
    add_store("ELW");
    // The expiry day itself still counts: a membership that ends today gives level 12, and one
    // that ended yesterday gives 0.
    member(2, 2, today);
    EXPECT_TRUE(reg::IsMembershipValidHere(context));
    EXPECT_EQ(reg::MembershipPriceLevel(context), 12);

    reg::TTableCustomer& customers = reg::main_form_tables(context).Customers;
    ASSERT_TRUE(customers.FindKey("M1"));
    customers.Edit();
    customers.FieldByName("expiry").SetAsDateTime(today - 1);
    // Leaves edit mode and stores the pending change, so the next look-up finds the new date.
    customers.CheckBrowseMode();
    EXPECT_EQ(reg::MembershipPriceLevel(context), 0);
}

struct MembershipsValidCase {
    std::string name;
    int membership;
    std::string company; // empty: this store is not in the stores table
    bool valid;
};
// Lets a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const MembershipsValidCase& c, std::ostream* os) {
    *os << c.name;
}

class MembershipsValidTest : public MembershipsTest,
                             public ::testing::WithParamInterface<MembershipsValidCase> {};

TEST_P(MembershipsValidTest, TheSiteDecidesWhereAMembershipIsValid) {
    const MembershipsValidCase& c = GetParam();
    // Skipping the row, rather than storing an empty company, tests a store that cannot be found
    // in the table.
    if (!c.company.empty()) add_store(c.company);
    // The expiry lies 30 days ahead, so a date can never be the reason for an invalid membership
    // here and the site alone decides.
    member(c.membership, 1, today + 30);
    EXPECT_EQ(reg::IsMembershipValidHere(context), c.valid);
    EXPECT_EQ(reg::MembershipPriceLevel(context), c.valid ? 12 : 0);
}

// Site 1 is valid even without a store row, whereas sites 2 and 3 need the matching company code.
// Site 2 therefore fails when the row is missing, and 0 is no membership anywhere.
INSTANTIATE_TEST_SUITE_P(Sites, MembershipsValidTest,
                         ::testing::Values(MembershipsValidCase{"AllParksAtEllwood", 1, "ELW", true},
                                           MembershipsValidCase{"AllParksWithoutAStoreRow", 1, "", true},
                                           MembershipsValidCase{"EllwoodAtEllwood", 2, "ELW", true},
                                           MembershipsValidCase{"StonehollowAtEllwood", 3, "ELW", false},
                                           MembershipsValidCase{"StonehollowAtStonehollow", 3, "FNWL", true},
                                           MembershipsValidCase{"EllwoodWithoutAStoreRow", 2, "", false},
                                           MembershipsValidCase{"NoMembership", 0, "ELW", false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MembershipsTest, WithoutACustomerNoMembershipIsValid) {
    add_store("ELW");
    member(1, 1, today);
    // The code M1 stays in the header, and site 1 would be valid everywhere, so this flag alone
    // turns the answer to false.
    context.Sale.customerLoaded = false;
    EXPECT_FALSE(reg::IsMembershipValidHere(context));
    EXPECT_EQ(reg::MembershipPriceLevel(context), 0);
}

TEST_F(MembershipsTest, AnIndividualMemberGetsOneDayPassAndNeverASecondPass) {
    member(1, 1, today, {Line("HAT")});
    // The discount is given at the member level only, so the level is set by hand here. With 0
    // even the plain HAT is refused.
    context.Sale.priceLevel = 12;
    // An individual may have one day pass. The sale holds just a HAT, so none is used up yet.
    // NODISC has the same pass kind but is refused because its own discable is off.
    EXPECT_TRUE(reg::IsMemberPassDiscountable(context, "DAY"));
    EXPECT_FALSE(reg::IsMemberPassDiscountable(context, "SECOND"));
    EXPECT_TRUE(reg::IsMemberPassDiscountable(context, "HAT")) << "not a pass: its discable";
    EXPECT_FALSE(reg::IsMemberPassDiscountable(context, "NODISC"));

    saleitems::make_sale(context, {Line("DAY")});
    context.Transaction->header().set_text("custcode", "M1");
    EXPECT_FALSE(reg::IsMemberPassDiscountable(context, "DAY")) << "the second day pass";
    // The day pass on the sale uses up the day pass allowance but does not block a season pass.
    EXPECT_TRUE(reg::IsMemberPassDiscountable(context, "SEASON"));

    context.Sale.priceLevel = 0;
    EXPECT_FALSE(reg::IsMemberPassDiscountable(context, "HAT")) << "not at the member level";
}

TEST_F(MembershipsTest, AFamilyMemberGetsDayAndSecondPassesUntilFour) {
    // Day and second passes are added together against the limit of four: 2 + 1 = 3 leaves room
    // for either kind, while 2 + 2 = 4 below refuses both.
    member(2, 2, today, {Line("DAY", 2), Line("SECOND", 1)});
    context.Sale.priceLevel = 12;
    EXPECT_EQ(reg::PassQuantityOnSale(context, 9), 2);
    EXPECT_EQ(reg::PassQuantityOnSale(context, 10), 1);
    EXPECT_TRUE(reg::IsMemberPassDiscountable(context, "DAY"));
    EXPECT_TRUE(reg::IsMemberPassDiscountable(context, "SECOND"));

    saleitems::make_sale(context, {Line("DAY", 2), Line("SECOND", 2)});
    context.Transaction->header().set_text("custcode", "M1");
    EXPECT_FALSE(reg::IsMemberPassDiscountable(context, "DAY"));
    EXPECT_FALSE(reg::IsMemberPassDiscountable(context, "SECOND"));
    EXPECT_TRUE(reg::IsMemberPassDiscountable(context, "SEASON"));
}

TEST_F(MembershipsTest, PassQuantitiesTruncateAndSkipTextLines) {
    // The third line is a text line and GONE has no item row, so their quantities 4 and 3 must not
    // be added.
    member(1, 1, today, {Line("DAY", 1.5), Line("DAY", 1.6), Line("DAY", 4, 5), Line("GONE", 3)});
    // The running total is cut after each line: 1.5 becomes 1, then 1 + 1.6 = 2.6 becomes 2.
    // Summing first would give 3.1 and so 3.
    EXPECT_EQ(reg::PassQuantityOnSale(context, 9), 2); // trunc(trunc(1.5) + 1.6)
    // The kind 0 asks for any pass at all. It is true for SEASON with its 11, but false for HAT,
    // although HAT's own serial_ is 0 too.
    EXPECT_TRUE(reg::IsPassKind(context, "SEASON", 0));
    EXPECT_TRUE(reg::IsPassKind(context, "SEASON", 11));
    EXPECT_FALSE(reg::IsPassKind(context, "HAT", 0));
    EXPECT_FALSE(reg::IsPassKind(context, "GONE", 0));
}

TEST_F(MembershipsTest, TwoMembershipLinesRenewALapsedMembershipForTwoYearsFromToday) {
    // The old membership ended 400 days ago, so the first line counts a year from today, and the
    // second adds a year to that new expiry.
    member(0, 0, today - 400, {Line("FAMMEM", 1), Line("HAT"), Line("FAMMEM", 1)});
    EXPECT_TRUE(reg::SaleHasMembershipItem(context));
    EXPECT_FALSE(reg::IsMembershipItemLine(context, 1));
    reg::ProcessMemberships(context);
    const platform::DateParts now = platform::decode_date(today);
    EXPECT_EQ(customer_expiry(), platform::encode_date(now.year + 2, now.month, now.day));
    EXPECT_EQ(customer_integer("membership"), 2);
    EXPECT_EQ(customer_integer("membertype"), 2);
    const std::string receipts = platform::fs::read_file(fx.sharedData + "/receipts.dat");
    // rfind with position 0 tests only whether the file starts with this text. The literal is
    // split after \xBA because a hex escape takes in all the hex digits that follow, and "41"
    // would become part of it.
    EXPECT_EQ(receipts.rfind("183\xBA"
                             "41\xBA"
                             "M1",
                             0),
              0u)
        << "the head-office record of each renewal";
}

TEST_F(MembershipsTest, AHalfQuantitySetsSiteAndTypeAndOnlyMovesALapsedExpiryToToday) {
    // A quantity of 0.5 is cut to 0 years. Site and type are still written, but an expiry 10 days
    // ahead stays where it is.
    member(0, 0, today + 10, {Line("FAMMEM", 0.5)});
    reg::ProcessMemberships(context);
    EXPECT_EQ(customer_expiry(), today + 10);
    EXPECT_EQ(customer_integer("membership"), 2);

    reg::TTableCustomer& customers = reg::main_form_tables(context).Customers;
    ASSERT_TRUE(customers.FindKey("M1"));
    customers.Edit();
    customers.FieldByName("expiry").SetAsDateTime(today - 3);
    customers.CheckBrowseMode();
    // The sale is the same, but the expiry is now 3 days past. Zero years from today gives today.
    reg::ProcessMemberships(context);
    EXPECT_EQ(customer_expiry(), today);
}

TEST_F(MembershipsTest, ARenewalThatFailsIsLoggedAndCancelled) {
    // A customer table without the expiry column cannot be renewed.
    make_customers(false);
    saleitems::add_customer(fx, [](Table& t) { t.FieldByName("code").SetAsString("M1"); });
    saleitems::make_sale(context, {Line("FAMMEM", 1)});
    context.Transaction->header().set_text("custcode", "M1");
    context.Sale.customerLoaded = true;
    EXPECT_NO_THROW(reg::ProcessMemberships(context));
    // A half-done edit must not remain: site 2 from FAMMEM would show here if it had been stored
    // before the missing column was met.
    EXPECT_EQ(customer_integer("membership"), 0) << "the edit was cancelled";
    // The log is closed before its lines are read back from the fixture.
    context.CloseDiagnosticLog();
    bool logged = false;
    for (const std::string& line : fx.diagnostic_log_texts())
        logged = logged || line.rfind("process membership QUILLAN except: ", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST(MembershipsRenewal, TwentyNinthOfFebruaryBecomesTheTwentyEighth) {
    const platform::TDateTime leap = platform::encode_date(2024, 2, 29);
    // The arguments are today, the old expiry and the years. The old date has lapsed, so counting
    // starts from today: 2025 has no 29 February and gives the 28th, while 2028 is a leap year and
    // keeps the 29th.
    EXPECT_EQ(reg::RenewedExpiry(leap, leap - 10, 1), platform::encode_date(2025, 2, 28));
    EXPECT_EQ(reg::RenewedExpiry(leap, leap - 10, 4), platform::encode_date(2028, 2, 29));
    // With an expiry still ahead and no years to add, the date comes back unchanged.
    EXPECT_EQ(reg::RenewedExpiry(leap, leap + 1, 0), leap + 1);
}

TEST(MembershipsNames, SiteAndTypeTexts) {
    EXPECT_EQ(reg::MembershipSiteName(0), "N/A");
    EXPECT_EQ(reg::MembershipSiteName(1), "All Parks");
    EXPECT_EQ(reg::MembershipSiteName(2), "Ellwood");
    EXPECT_EQ(reg::MembershipSiteName(3), "Stonehollow");
    // Numbers outside the known range give an empty text instead of an error, whereas 0 has a text
    // of its own.
    EXPECT_EQ(reg::MembershipSiteName(4), "");
    EXPECT_EQ(reg::MembershipTypeName(1), "Individual");
    EXPECT_EQ(reg::MembershipTypeName(2), "Family");
    EXPECT_EQ(reg::MembershipTypeName(-1), "");
}

TEST_F(MembershipsTest, TheCustomerPanelRowsMoveLeftAndWiden) {
    // Gives the cells known starting places, with the top at ten times the row number, so the
    // expected values can be worked out by hand.
    for (int row = 13; row <= 15; ++row) {
        fx.form.SetCellGeometry("scr_pos_" + std::to_string(row) + "_60", {200, 10 * row, 60, 12});
        fx.form.SetCellGeometry("scr_pos_" + std::to_string(row) + "_70", {300, 10 * row, 90, 12});
    }
    reg::WidenCustomerPanelRows(context);
    // Both columns move 80 to the left. The second is also widened by 80, so its right edge stays
    // put: 300 + 90 = 390 and 220 + 170 = 390. Tops and heights do not change.
    EXPECT_EQ(fx.form.CellGeometry("scr_pos_14_60"), (reg::ScreenRect{120, 140, 60, 12}));
    EXPECT_EQ(fx.form.CellGeometry("scr_pos_15_70"), (reg::ScreenRect{220, 150, 170, 12}));
}

TEST_F(MembershipsTest, TheNewCustomerCodeIsKeptForTheSale) {
    reg::SetNewCustomerCode(context, "N77");
    EXPECT_EQ(reg::NewCustomerCode(context), "N77");
}

} // namespace
