// A sale's customer totals in the store customer record: balance, points (threshold, bases,
// redemption, maximum, no points), promotions with the spill to the next slot, the bits
// cleared and the change relayed.
#include "register/sync/customer_totals.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "other_register.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/data/dates.h"
#include "relay_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using shared::StoreTagField;
namespace bits = reg::customer_update;

// One row of the table below. The test checks store and sale for null before calling them, so a
// case may leave them out, while customer goes straight to open_customer. An expect name such as
// "PROMOSOLD#1" reads slot 1, and a name without '#' reads slot 0.
struct TotalsCase {
    const char* name;
    std::function<void(testsupport::RegisterFixture&)> store;
    std::function<void(reg::RecordView&)> customer;
    std::function<void(shared::TransactionBuffer&)> sale;
    // Starting value of the header's member_upd. The test writes it after the sale callback has
    // run, so a value set inside that callback would be overwritten.
    std::uint8_t update;
    std::vector<std::pair<std::string, double>> expect; // field (slot after '#') and value
    std::uint8_t update_after;
    std::string relayed_head; // the start of terminal 1's feed; empty: nothing relayed
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TotalsCase. Without it a failure would print the bytes of the struct instead of the case name.
void PrintTo(const TotalsCase& c, std::ostream* os) {
    *os << c.name;
}

// Percentage 10 turns a base of 100 into 10 points, and 100 gives one point per unit. The cases
// pair based_on 0 with the header's taxable amount and 1 with sums over the sale lines. Both tests
// call this before LoadSettingsRecords.
void points_store(testsupport::RegisterFixture& fx, double percentage, int based_on) {
    fx.set_store_number(StoreTagField::points_loyalty_program, 1);
    fx.set_store_number(StoreTagField::points_calculation_based_on, based_on);
    fx.set_store_real(StoreTagField::points_percentage, percentage);
}

// The points cases depend on this flag: EmptyMemberChangesNoPoints leaves it out and expects the
// points fields to stay as they were.
void member(reg::RecordView& c) {
    c.set_number("MEMBER", 1);
}

// The multiplier defaults to 0, and such a line adds nothing to the points base through its
// amount. The promotion cases rely on code and qty instead.
shared::SaleLine goods(const char* code, double qty, double amount, int multiplier = 0) {
    shared::SaleLine line;
    line.fields().set_text("code", code);
    line.fields().set_integer("type", 0);
    line.fields().set_real("qty", qty);
    line.fields().set_real("amount", amount);
    line.fields().set_integer("pts_item", multiplier);
    return line;
}

// Discount and amount are given different values on purpose, because dept decides which one counts
// as points redeemed: "T" takes the discount, "BC" the amount.
shared::SaleLine redemption(const char* dept, double discount, double amount) {
    shared::SaleLine line;
    line.fields().set_integer("type", 5);
    line.fields().set_text("dept", dept);
    line.fields().set_real("discount", discount);
    line.fields().set_real("amount", amount);
    return line;
}

// Fills one promotion slot for ITEM7 with status 1, which the spill case expects to turn into 2
// once sold reaches quantity. The default from of 0 sets no start date, so the slot already
// applies on the day of the sale.
void promo_slot(reg::RecordView& c, int slot, double quantity, double sold, reg::PackedDate from = 0) {
    c.set_text("PROMOCODE", "ITEM7", slot);
    c.set_number("PROMOQTY", quantity, slot);
    c.set_number("PROMOSOLD", sold, slot);
    c.set_number("PROMOSTAT", 1, slot);
    c.set_date("PROMODATE", from, slot);
}

// The literal is cut after each \xBA because a hex escape takes in all hex digits that follow:
// "\xBA41" or "\xBAC1" would be read as one oversized character.
const std::string kG = "183\xBA"
                       "41\xBA"
                       "C1\xBA";
// Head of the loyalty line. What follows it in the cases is a one-digit field tag and its value,
// so "210" is tag 2 with 10 points awarded.
const std::string kL = "183\xBA"
                       "99\xBA"
                       "C1\xBA";

class CustomerTotalsTest : public relayfx::RelayTest, public testing::WithParamInterface<TotalsCase> {};

// Runs one sale through PostCustomerTotals and checks four results: the customer fields, the bits
// left in member_upd, the return value and the line relayed to terminal 1.
TEST_P(CustomerTotalsTest, PostsClearsAndRelays) {
    const TotalsCase& c = GetParam();
    // The store settings have to be in place before LoadSettingsRecords on the next line, or the
    // case would run with the settings loaded without them.
    if (c.store) c.store(fx);
    context.LoadSettingsRecords();
    reg::RecordView view = open_customer(c.customer);
    context.Handles.customer.handle = fx.layer.bp_open("CUSTOMER");
    context.Handles.customer.buffer = fx.layer.bp_alloc_record(context.Handles.customer.handle);
    fx.make_table("PLU", fx.sharedData);
    engine.NetPlu().Open();

    shared::TransactionBuffer sale(50);
    sale.new_transaction();
    sale.header().set_text("custcode", "C1");
    // The sale is dated 15 June 2026. The promotion case with start dates depends on this day,
    // with one slot starting on it and the other a day later.
    sale.header().set_integer("date", shared::sale_day_number(platform::encode_date(2026, 6, 15)));
    if (c.sale) c.sale(sale);
    // Set last, so that the bits under test are exactly those of the case.
    sale.header().set_integer("member_upd", c.update);

    // True is expected in each case, also where no field changes, such as an empty member or type
    // 10. The answer tells that the groups were dealt with, not that something was posted.
    EXPECT_TRUE(reg::PostCustomerTotals(engine, sale));
    for (const auto& [name, value] : c.expect) {
        // Without a '#' find gives npos; the slot is then 0 and substr(0, npos) returns the whole
        // name. "PROMOSTAT#1" splits into PROMOSTAT and slot 1.
        const std::size_t hash = name.find('#');
        const int slot = hash == std::string::npos ? 0 : std::stoi(name.substr(hash + 1));
        EXPECT_NEAR(view.number(name.substr(0, hash), slot), value, 0.001) << name;
    }
    // A group's bit is cleared even if it awarded nothing, so the sale is not taken up again for
    // it. In the last case Bit20 and Bit80 go while NewCustomer stays, as that bit belongs to
    // CopyNewCustomer.
    EXPECT_EQ(sale.header().integer("member_upd"), c.update_after);
    // Only the start of the feed is compared, so a case need not spell out the rest of the line.
    EXPECT_EQ(feed_of(1).substr(0, c.relayed_head.size()), c.relayed_head);
    // An empty head equals the empty prefix of whatever the feed holds, so the comparison above
    // proves nothing here. This check is the one that shows nothing was relayed.
    if (c.relayed_head.empty()) {
        EXPECT_EQ(feed_of(1), "");
    }
}

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomerTotalsTest,
    testing::Values(TotalsCase{"PaymentOnAccountLowersTheBalance",
                               nullptr,
                               [](reg::RecordView& c) { c.set_number("BALANCE", 80); },
                               [](shared::TransactionBuffer& s) {
                                   // A type 6 sale is a payment on account and takes its total off
                                   // the balance: 80 - 50 = 30, relayed as "G30".
                                   s.header().set_integer("type", 6);
                                   s.header().set_real("total", 50);
                               },
                               bits::Balance,
                               {{"BALANCE", 30}},
                               0,
                               kG + "G30\r\n"},
                    TotalsCase{"OnAccountTenderRaisesTheBalance",
                               [](testsupport::RegisterFixture& fx) {
                                   // Tender type 3 goes with payamoun slot 2 in the sale below, as
                                   // slots count from 0. The 20 tendered there is added to the
                                   // balance: 80 + 20 = 100.
                                   fx.set_store_number(StoreTagField::on_acct_type, 3);
                               },
                               [](reg::RecordView& c) { c.set_number("BALANCE", 80); },
                               [](shared::TransactionBuffer& s) { s.header().set_real("payamoun", 20, 2); },
                               bits::Balance,
                               {{"BALANCE", 100}},
                               0,
                               kG + "G100\r\n"},
                    TotalsCase{"ThresholdCutsTheBase",
                               [](testsupport::RegisterFixture& fx) {
                                   points_store(fx, 10, 0);
                                   // The threshold is not subtracted; the base is cut down to
                                   // whole multiples of it. 120 holds two times 50, so the base is
                                   // 100 and 10 percent gives 10 points. Subtracting would give 7.
                                   // TOT-PURCH still takes the full 120.
                                   fx.set_store_real(StoreTagField::points_threshhold, 50);
                               },
                               member,
                               [](shared::TransactionBuffer& s) { s.header().set_real("taxable", 120); },
                               bits::Points,
                               {{"PTS-AWRD", 10}, {"PTS-BAL", 10}, {"TOT-PURCH", 120}, {"TOT-TRANS", 1}},
                               0,
                               kL + "210"},
                    TotalsCase{"LinesBaseSumsMultipliersAndDeposits",
                               [](testsupport::RegisterFixture& fx) { points_store(fx, 100, 1); },
                               member,
                               [](shared::TransactionBuffer& s) {
                                   // Amount 10 with multiplier 2 puts 20 into the base.
                                   s.add_line(goods("A", 1, 10, 2));
                                   shared::SaleLine deposit = goods("B", 4, 3);
                                   // A deposit line counts quantity times hashprice, here 4 * 0.5
                                   // = 2. Its amount of 3 has multiplier 0 and adds nothing, so
                                   // the award is 20 + 2 = 22 at 100 percent.
                                   deposit.fields().set_integer("pts_dep", 1);
                                   deposit.fields().set_real("hashprice", 0.5);
                                   s.add_line(deposit);
                                   shared::SaleLine voided = goods("C", 1, 100, 1);
                                   // The void flag keeps this line out; with it the award would be
                                   // 122.
                                   voided.fields().set_integer("void", 1);
                                   s.add_line(voided);
                               },
                               bits::MorePoints,
                               {{"PTS-AWRD", 22}, {"PTS-BAL", 22}},
                               0,
                               kL + "222"},
                    TotalsCase{"EmptyMemberChangesNoPoints",
                               [](testsupport::RegisterFixture& fx) { points_store(fx, 10, 0); },
                               [](reg::RecordView& c) { c.set_number("PTS-BAL", 7); },
                               [](shared::TransactionBuffer& s) {
                                   // Both a base of 100 and a redemption of 3 are present, so a
                                   // member would get 10 points and lose 3. This customer's member
                                   // field is empty, and the balance of 7 has to stay.
                                   s.header().set_real("taxable", 100);
                                   s.add_line(redemption("T", 3, 0));
                               },
                               bits::Points | bits::MorePoints,
                               {{"PTS-BAL", 7}, {"PTS-AWRD", 0}, {"PTS-REDM", 0}},
                               0,
                               ""},
                    TotalsCase{"Type10AwardsNothing",
                               [](testsupport::RegisterFixture& fx) { points_store(fx, 10, 0); },
                               member,
                               [](shared::TransactionBuffer& s) {
                                   // The taxable amount of 100 would be worth 10 points at this
                                   // percentage, so the zero award comes from the type alone.
                                   s.header().set_integer("type", 10);
                                   s.header().set_real("taxable", 100);
                               },
                               bits::Points,
                               {{"PTS-AWRD", 0}},
                               0,
                               ""},
                    TotalsCase{"ReturnWithStatus6AwardsNothing",
                               [](testsupport::RegisterFixture& fx) { points_store(fx, 10, 0); },
                               member,
                               [](shared::TransactionBuffer& s) {
                                   // Type 2 is tested together with status 6. The base of 100 is
                                   // there to show that the pair, not an empty sale, stops the
                                   // award.
                                   s.header().set_integer("type", 2);
                                   s.header().set_integer("status", 6);
                                   s.header().set_real("taxable", 100);
                               },
                               bits::Points,
                               {{"PTS-AWRD", 0}},
                               0,
                               ""},
                    TotalsCase{"MaximumTakesOffTheExcess",
                               [](testsupport::RegisterFixture& fx) {
                                   points_store(fx, 100, 0);
                                   // The limit holds for the balance after the award. The sale is
                                   // worth 10 points, 95 + 10 = 105 is 5 too many, so 5 are
                                   // awarded and the balance ends at 100.
                                   fx.set_store_real(StoreTagField::points_awarded_total_maximum, 100);
                               },
                               [](reg::RecordView& c) {
                                   member(c);
                                   c.set_number("PTS-BAL", 95);
                               },
                               [](shared::TransactionBuffer& s) { s.header().set_real("taxable", 10); },
                               bits::Points,
                               {{"PTS-AWRD", 5}, {"PTS-BAL", 100}},
                               0,
                               kL + "25"},
                    TotalsCase{"RedemptionSumsTAndBCLines",
                               [](testsupport::RegisterFixture& fx) { points_store(fx, 0, 0); },
                               [](reg::RecordView& c) {
                                   member(c);
                                   c.set_number("PTS-BAL", 100);
                               },
                               [](shared::TransactionBuffer& s) {
                                   // The "T" line redeems its discount of 3 and the "BC" line its
                                   // amount of 2, together 5, which takes the balance from 100 to
                                   // 95. Swapping the two fields would give 18. With percentage 0
                                   // no award blurs the result.
                                   s.add_line(redemption("T", 3, 9));
                                   s.add_line(redemption("BC", 9, 2));
                               },
                               bits::Points,
                               {{"PTS-REDM", 5}, {"PTS-BAL", 95}, {"PTS-AWRD", 0}},
                               0,
                               kL + "35\xBA"
                                    "495\r\n"},
                    TotalsCase{
                        "PromotionSpillsToTheNextSlot",
                        nullptr,
                        [](reg::RecordView& c) {
                            // Slot 0 has room for one more (4 of 5). Of the 3 items sold it takes
                            // 1, is full and gets status 2; the other 2 go to slot 1, which keeps
                            // status 1.
                            promo_slot(c, 0, 5, 4);
                            promo_slot(c, 1, 10, 0);
                        },
                        [](shared::TransactionBuffer& s) { s.add_line(goods("ITEM7", 3, 30)); },
                        bits::Promotions,
                        {{"PROMOSOLD#0", 5}, {"PROMOSTAT#0", 2}, {"PROMOSOLD#1", 2}, {"PROMOSTAT#1", 1}},
                        0,
                        kG + "M0:ITEM7"},
                    TotalsCase{"APromotionStartingAfterTheSaleIsSkipped",
                               nullptr,
                               [](reg::RecordView& c) {
                                   // Slot 0 starts the day after the sale and is passed over,
                                   // although it has room. Slot 1 starts on the very day of the
                                   // sale, which counts as started, and takes all 3.
                                   promo_slot(c, 0, 5, 0, reg::pack_date(26, 6, 16));
                                   promo_slot(c, 1, 10, 0, reg::pack_date(26, 6, 15));
                               },
                               [](shared::TransactionBuffer& s) { s.add_line(goods("ITEM7", 3, 30)); },
                               bits::Promotions,
                               {{"PROMOSOLD#0", 0}, {"PROMOSOLD#1", 3}},
                               0,
                               kG + "M0:ITEM7"},
                    TotalsCase{"Bit20ClearsItselfAnd80",
                               nullptr,
                               nullptr,
                               nullptr,
                               bits::Bit20 | bits::Bit80 | bits::NewCustomer,
                               {},
                               bits::NewCustomer,
                               ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Another register posting to C1 (balance 80, points 10) while this one replays its sale: a
// payment on account of 50 that awards 10 points. The other register's change (balance 100,
// points 50) is written after this register looked the customer up, or while it waits for
// the lock; or the other register keeps the lock.
enum class Other { WritesAfterTheLookUp, WritesDuringTheWait, KeepsTheLock };

// balance and points are what the other register must read from the file afterwards; ran is the
// expected answer of PostCustomerTotals.
struct RaceCase {
    const char* name;
    Other other;
    bool ran;
    double balance;
    double points;
    std::uint8_t update_after;
    int logged; // lines telling of a group not posted
};
void PrintTo(const RaceCase& c, std::ostream* os) {
    *os << c.name;
}

class CustomerTotalsRaceTest : public relayfx::RelayTest, public testing::WithParamInterface<RaceCase> {};

// The expected numbers tell a fresh read from a stale one. Onto the other register's change the
// sale gives 100 - 50 = 50 and 50 + 10 = 60; onto the values looked up first it would give 30 and
// 20 and lose that change.
TEST_P(CustomerTotalsRaceTest, EachGroupPostsOntoTheRecordAsItIsNow) {
    const RaceCase& c = GetParam();
    points_store(fx, 10, 0);
    context.LoadSettingsRecords();
    // The refusals are counted from the diagnostic log at the end, so it has to be on.
    context.Options.DiagnosticLog = true;
    // The look-up must come before the other register acts, so that this register's buffer is out
    // of date when the posting starts.
    const reg::RecordView view = open_customer([](reg::RecordView& v) {
        member(v);
        v.set_number("BALANCE", 80);
        v.set_number("PTS-BAL", 10);
    });
    testsupport::OtherRegister other(fx.settings, "CUSTOMER", "CODE",
                                     [](reg::RecordView& v) { v.set_text("CODE", "C1"); });
    const auto change = [](reg::RecordView& v) {
        v.set_number("BALANCE", 100);
        v.set_number("PTS-BAL", 50);
    };
    switch (c.other) {
    case Other::WritesAfterTheLookUp:
        other.write(change);
        break;
    case Other::WritesDuringTheWait:
        // The other register holds the lock first and writes later. It is given the fixture's
        // clock, so its change can land while the posting is still waiting.
        other.hold_then_write(fx.clock, change);
        break;
    case Other::KeepsTheLock:
        other.lock();
        break;
    }

    shared::TransactionBuffer sale(50);
    sale.new_transaction();
    sale.header().set_text("custcode", "C1");
    sale.header().set_integer("type", 6);
    sale.header().set_real("total", 50);
    sale.header().set_real("taxable", 100);
    // Two bits make two groups, each posted for itself. That is why the held lock expects two log
    // lines and not one.
    sale.header().set_integer("member_upd", bits::Balance | bits::Points);

    EXPECT_EQ(reg::PostCustomerTotals(engine, sale), c.ran);
    // Read back by the other register, from the file.
    other.layer.bp_unlock_record(other.handle);
    // The seek works on a copy of the key record. It must succeed before the view below is read,
    // hence the ASSERT.
    reg::BpRecord record = other.record;
    ASSERT_EQ(other.layer.bp_seek(other.handle, record), 1);
    const reg::RecordView stored = other.layer.view(other.handle, record);
    EXPECT_NEAR(stored.number("BALANCE"), c.balance, 0.001);
    EXPECT_NEAR(stored.number("PTS-BAL"), c.points, 0.001);
    if (c.ran) {
        EXPECT_NEAR(view.number("BALANCE"), c.balance, 0.001) << "the buffer holds what was written";
    }
    // When the lock was not obtained both bits must survive, since they are what tells a later
    // pass that the totals are still owed.
    EXPECT_EQ(sale.header().integer("member_upd"), c.update_after);
    int logged = 0;
    for (const std::string& line : fx.diagnostic_log_texts())
        if (line.find("of customer C1 not posted: the store customer record is locked") != std::string::npos)
            ++logged;
    EXPECT_EQ(logged, c.logged);
    if (!c.ran) {
        EXPECT_EQ(feed_of(1), "") << "nothing relayed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CustomerTotalsRaceTest,
    testing::Values(RaceCase{"AChangeAfterTheLookUpIsKept", Other::WritesAfterTheLookUp, true, 50, 60, 0, 0},
                    RaceCase{"AChangeDuringTheWaitIsKept", Other::WritesDuringTheWait, true, 50, 60, 0, 0},
                    RaceCase{"AHeldLockPostsNothingAndKeepsTheBits", Other::KeepsTheLock, false, 80, 10,
                             bits::Balance | bits::Points, 2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The register's own customer file (C1 SMITH, phone 555, balance 9) and the store customer
// file opened as the posting pass opens it.
class NewCustomerTest : public relayfx::RelayTest {
protected:
    // Returns void because the ASSERT macros return from the function they stand in. A failed one
    // ends only this helper; the calling test goes on.
    void make_files(bool in_store) {
        fx.make_table("CUSTOMER");
        fx.add_row(fx.own, "customer.dbf", [](relayfx::Table& t) {
            t.FieldByName("CODE").SetAsString("C1");
            t.FieldByName("LASTNAME").SetAsString("SMITH");
            t.FieldByName("PHONE").SetAsString("555");
            t.FieldByName("BALANCE").SetAsFloat(9);
        });
        fx.make_table("CUSTOMER", fx.sharedData);
        if (in_store)
            fx.add_row(fx.sharedData, "customer.dbf", [](relayfx::Table& t) {
                // The values are chosen to show where a field came from. The local row has no
                // first name, so KEEP must survive a copy; this row has no phone, so 555 can only
                // come from the local file; the balances 40 and 9 differ.
                t.FieldByName("CODE").SetAsString("C1");
                t.FieldByName("LASTNAME").SetAsString("OLD");
                t.FieldByName("FIRSTNAME").SetAsString("KEEP");
                t.FieldByName("BALANCE").SetAsFloat(40);
            });
        context.Handles.customer.handle = fx.layer.bp_open("CUSTOMER");
        ASSERT_GE(context.Handles.customer.handle, 0);
        ASSERT_TRUE(reg::OpenStoreCustomers(engine));
        sale.new_transaction();
    }
    // Changes the code and the bits only. Other header fields, such as type and total, keep their
    // values from an earlier use of the same sale.
    void set_sale(const char* code, std::uint8_t update) {
        sale.header().set_text("custcode", code);
        sale.header().set_integer("member_upd", update);
    }
    // The store's row of C1 read back from its file.
    std::string store_text(const std::string& field) {
        // Opens the file anew on each call, so it sees what was written and not a buffer of the
        // engine. It reads the first row only, which suffices while the store file holds at most
        // one customer.
        relayfx::Table table;
        table.SetDatabaseName(fx.sharedData);
        table.SetTableName("customer.dbf");
        table.Open();
        table.First();
        return table.Eof() ? "<none>" : platform::trim(table.FieldByName(field).AsString());
    }

    shared::TransactionBuffer sale{50};
    // Whether the sale's customer is in the store file. The tests set it from FindSaleCustomer,
    // and CopyNewCustomer turns it to true when it appends the row.
    bool known = false;
};

// NewCustomer alone is not enough: without the Balance bit the copy answers false, leaves the bit
// set and appends no row.
TEST_F(NewCustomerTest, WithoutTheBalanceBitNothingHappens) {
    make_files(false);
    set_sale("C1", bits::NewCustomer);
    EXPECT_FALSE(reg::CopyNewCustomer(engine, sale, known));
    EXPECT_EQ(sale.header().integer("member_upd"), bits::NewCustomer);
    EXPECT_EQ(store_text("CODE"), "<none>");
}

TEST_F(NewCustomerTest, AKnownCustomerTakesOnlyTheNonEmptyLocalFields) {
    make_files(true);
    set_sale("C1", bits::NewCustomer | bits::Balance | bits::Bit80);
    known = reg::FindSaleCustomer(engine, sale);
    ASSERT_TRUE(known);
    EXPECT_TRUE(reg::CopyNewCustomer(engine, sale, known));
    EXPECT_EQ(store_text("LASTNAME"), "SMITH");
    EXPECT_EQ(store_text("FIRSTNAME"), "KEEP");
    EXPECT_EQ(store_text("PHONE"), "555");
    // The store's balance is the one that counts. The local 9 is not empty, yet it must not
    // replace the 40.
    EXPECT_EQ(store_text("BALANCE"), "40");
    // The copy clears NewCustomer and Bit80 but leaves Balance, which the posting of the totals
    // still needs.
    EXPECT_EQ(sale.header().integer("member_upd"), bits::Balance);
}

TEST_F(NewCustomerTest, AMissingCustomerIsAppendedWithZeroTotalsAndRelayed) {
    make_files(false);
    set_sale("C1", bits::NewCustomer | bits::Balance);
    known = reg::FindSaleCustomer(engine, sale);
    ASSERT_FALSE(known);
    EXPECT_TRUE(reg::CopyNewCustomer(engine, sale, known));
    EXPECT_TRUE(known);
    EXPECT_EQ(store_text("LASTNAME"), "SMITH");
    // The local balance of 9 is not carried over: a new store row starts at zero and the sale's
    // totals are posted onto it afterwards.
    EXPECT_EQ(store_text("BALANCE"), "0");
    EXPECT_TRUE(reg::FindSaleCustomer(engine, sale));
    // Ten characters are the whole head: four for "183" with its separator, three for "41" and
    // three for "C1".
    EXPECT_EQ(feed_of(3).substr(0, 10), std::string("183\xBA"
                                                    "41\xBA"
                                                    "C1\xBA"));
    // The loyalty line follows somewhere after the customer line, so it is searched for and not
    // expected at a fixed place.
    EXPECT_NE(feed_of(3).find(std::string("183\xBA"
                                          "99\xBA"
                                          "C1")),
              std::string::npos);
}

TEST_F(NewCustomerTest, ACodeMissingLocallyClearsItsBitsAndAnswersTrue) {
    make_files(false);
    set_sale("C9", bits::NewCustomer | bits::Balance | bits::Bit80 | bits::Points);
    // True although nothing was copied: there is no local row to copy, so this step is finished
    // and its two bits go. known stays false, which tells the caller that no store row exists.
    EXPECT_TRUE(reg::CopyNewCustomer(engine, sale, known));
    EXPECT_FALSE(known);
    EXPECT_EQ(sale.header().integer("member_upd"), bits::Balance | bits::Points);
    // Found in neither place: the caller posts no totals and the bits stay for the next pass.
    EXPECT_FALSE(reg::FindSaleCustomer(engine, sale));
    EXPECT_EQ(store_text("CODE"), "<none>");
}

// Another register changes the store's C1 after this register looked it up (balance 70,
// first name NEW) or keeps it locked: the copy goes onto the record as it is then, or is not
// made and its bits stay.
struct CopyRaceCase {
    const char* name;
    // True: the other register holds the lock throughout the copy. False: it has written its
    // change and the copy can go ahead.
    bool keeps_lock;
    bool answered;
    const char* lastname;
    const char* firstname;
    const char* balance;
    std::uint8_t update_after;
};
void PrintTo(const CopyRaceCase& c, std::ostream* os) {
    *os << c.name;
}

class NewCustomerRaceTest : public NewCustomerTest, public testing::WithParamInterface<CopyRaceCase> {};

TEST_P(NewCustomerRaceTest, AKnownCustomerTakesTheLocalFieldsOntoItsRecordAsItIsNow) {
    const CopyRaceCase& c = GetParam();
    make_files(true);
    context.Options.DiagnosticLog = true;
    set_sale("C1", bits::NewCustomer | bits::Balance | bits::Bit80);
    known = reg::FindSaleCustomer(engine, sale);
    ASSERT_TRUE(known);
    // The store's file, opened as the other register opens it.
    reg::RegisterDataContext& data = context.data();
    // The directory mode is shared state of the context. It is switched only while the other
    // register opens its file and put back before CopyNewCustomer runs, which has to find the mode
    // that make_files left.
    const bool alternate = data.alternate_dirs();
    const bool windows = data.windows_dirs();
    data.set_data_dir_mode(false, false);
    testsupport::OtherRegister other(fx.settings, "CUSTOMER", "CODE",
                                     [](reg::RecordView& v) { v.set_text("CODE", "C1"); });
    data.set_data_dir_mode(alternate, windows);
    if (c.keeps_lock)
        other.lock();
    else
        other.write([](reg::RecordView& v) {
            // Neither value may be lost. The local row has no first name, so NEW stays, and the
            // balance is never taken from the local row, so 70 stays; only LASTNAME changes, from
            // OLD to SMITH.
            v.set_number("BALANCE", 70);
            v.set_text("FIRSTNAME", "NEW");
        });

    EXPECT_EQ(reg::CopyNewCustomer(engine, sale, known), c.answered);
    other.layer.bp_unlock_record(other.handle);
    EXPECT_EQ(store_text("LASTNAME"), c.lastname);
    EXPECT_EQ(store_text("FIRSTNAME"), c.firstname);
    EXPECT_EQ(store_text("BALANCE"), c.balance);
    EXPECT_EQ(sale.header().integer("member_upd"), c.update_after);
    bool logged = false;
    for (const std::string& line : fx.diagnostic_log_texts())
        if (line.find("posting pass: fields of customer C1 not posted") != std::string::npos) logged = true;
    // Compared both ways: a held lock must leave a log line, and a copy that went through must
    // leave none.
    EXPECT_EQ(logged, c.keeps_lock);
}

INSTANTIATE_TEST_SUITE_P(Cases, NewCustomerRaceTest,
                         testing::Values(CopyRaceCase{"AChangeAfterTheLookUpIsKept", false, true, "SMITH",
                                                      "NEW", "70", bits::Balance},
                                         CopyRaceCase{"AHeldLockCopiesNothingAndKeepsTheBits", true, false,
                                                      "OLD", "KEEP", "40",
                                                      bits::NewCustomer | bits::Balance | bits::Bit80}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The order shows in the balance. The copy first appends C1 with balance 0, then the payment of 5
// is posted onto that row, giving -5, and both bits are gone.
TEST_F(NewCustomerTest, OneSaleRunsTheStepsInOrder) {
    make_files(false);
    set_sale("C1", bits::NewCustomer | bits::Balance);
    sale.header().set_integer("type", 6);
    sale.header().set_real("total", 5);
    EXPECT_TRUE(reg::PostSaleCustomer(engine, sale));
    EXPECT_EQ(store_text("BALANCE"), "-5");
    EXPECT_EQ(sale.header().integer("member_upd"), 0);

    // C9 is not in the store file and has no NewCustomer bit to bring it there. Type and total are
    // still those of the first sale, so only the missing customer stops the posting, and the
    // Balance bit stays.
    set_sale("C9", bits::Balance);
    EXPECT_FALSE(reg::PostSaleCustomer(engine, sale));
    EXPECT_EQ(sale.header().integer("member_upd"), bits::Balance);
    reg::CloseStoreCustomers(engine);
    EXPECT_FALSE(engine.StoreCustomer().open());
}

} // namespace
