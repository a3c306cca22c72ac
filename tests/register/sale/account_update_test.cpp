// Tests of the customer account update at sale end: who is updated at all, the balance, the
// points with the purchase totals, membership dates and marks, the customer's promotion slots,
// the buy-and-get counters, the change bits and a failure half-way.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/core/main_form_tables.h"
#include "register/sale/account_update.h"
#include "shared/layouts/tablesmith.h"
#include "subtotal_fixture.h"

namespace {

using platform::TDateTime;
using platform::data::Table;
using shared::StoreTagField;

// Runs reg::UpdateCustomerAccount on a real CUSTOMER table holding one customer, C1, and then
// checks what reached the table, the log and the header's change bits. A test builds the table
// with customer_table(), adds the record with customer(), sets up the sale through the context and
// the header, and calls the update. It then reads the result back with stored(), bits() or
// exports(). The table must exist before the record is added, and the starting amounts written by
// customer() are the base of the expected sums below.
class account_Test : public subtotaltest::SubtotalTest {
protected:
    void SetUp() override {
        SubtotalTest::SetUp();
        // The same code that customer() writes to the table, so the sale and the record belong
        // together.
        header_text("custcode", "C1");
        header_int("date", shared::sale_day_number(today));
        context.Sale.customerLoaded = true;
    }
    // The customer table, made from its layout less the named fields.
    void customer_table(std::initializer_list<std::string_view> without = {}) {
        // Works on a copy of the real layout, so a test can leave fields out while the rest stays
        // as the layout defines it.
        std::istringstream in(platform::fs::read_file(testsupport::schema_dir() + "/CUSTOMER.DEF"));
        std::string out;
        std::string line;
        int removed = 0;
        while (std::getline(in, line)) {
            bool drop = false;
            for (std::string_view name : without)
                if (line.rfind(std::string(name) + " ", 0) == 0) drop = true;
            if (drop) {
                ++removed;
                continue;
            }
            out += line + "\n";
        }
        // The field count line ("#" and the number) of the field list.
        const std::size_t count = out.find("\n#") + 1;
        // When no such line is found, find() gives npos, and adding 1 wraps that to 0, which is
        // what this check catches.
        ASSERT_NE(count, 0u);
        // Looks for either line-end character, because getline strips only the newline and a
        // carriage return would still be in the text.
        const std::size_t count_end = out.find_first_of("\r\n", count);
        const int fields = std::stoi(out.substr(count + 1, count_end - count - 1));
        // The count has to match the lines that are left. With one field removed, "#100" becomes
        // "#99"; replace() copes with the shorter number because it is given the old length.
        out.replace(count, count_end - count, "#" + std::to_string(fields - removed));
        platform::fs::write_file(fx.sharedData + "/CUSTOMER.DEF", out);
        shared::TablesmithOptions options;
        options.marker_directory = fx.sharedData;
        options.clock = &fx.clock;
        ASSERT_EQ(shared::build_table("CUSTOMER", fx.sharedData, options).status, shared::BuildStatus::Built);
    }
    // Adds C1 with known starting values: balance 100, points 50, four transactions and purchases
    // of 400. The fill function runs last, so a test can add fields or override these; left empty,
    // it is skipped.
    void customer(const std::function<void(Table&)>& fill = {}) {
        fx.add_row(fx.sharedData, "CUSTOMER.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString("C1");
            t.FieldByName("balance").SetAsFloat(100);
            t.FieldByName("pts_bal").SetAsFloat(50);
            t.FieldByName("tot_trans").SetAsInteger(4);
            t.FieldByName("tot_purch").SetAsFloat(400);
            // Starts out false, so a true found later was set by the update.
            t.FieldByName("upd_stat").SetAsBoolean(false);
            if (fill) fill(t);
        });
    }
    // The customer's record as the table now holds it.
    std::unique_ptr<Table> stored() {
        // The context's own table is closed first and a second one opened on the same file, so the
        // checks see what was written and not a record buffer of the code under test. Tests may
        // call the update again afterwards.
        main_form_tables(context).Customers.Close();
        auto t = std::make_unique<Table>(&fx.clock);
        t->SetDatabaseName(fx.sharedData);
        t->SetTableName("CUSTOMER.dbf");
        t->Open();
        // One record means that the update edited C1 and appended nothing, and that the fields
        // read by the caller are C1's.
        EXPECT_EQ(t->RecordCount(), 1);
        return t;
    }
    void offline_support(int mode) {
        // Keeps the store setting and the open mark in step. In the first test an offline sale is
        // refused with mode 2 and goes through with mode 3.
        store(StoreTagField::support_network_offline, mode);
        context.CustomerBpOpen = mode != 0;
    }
    int bits() const {
        // The const access needs as_const, because a const method does not make the object behind
        // a pointer const.
        return static_cast<int>(std::as_const(*context.Transaction).header().integer("member_upd"));
    }

    // A fixed day, so the expiry cases can be laid out before, on and after it.
    const TDateTime today = platform::encode_date(2026, 6, 15);
    // The membership exports asked for, in order ("on" or "off").
    std::vector<std::string> exports() const {
        std::vector<std::string> out;
        for (const std::string& line : log_lines())
            if (line.rfind("ExportCustomerInfo ", 0) == 0) out.push_back(line.substr(19));
        return out;
    }
};

TEST_F(account_Test, NothingForUser99OfflineOrWithoutCustomer) {
    customer_table();
    customer();
    store(StoreTagField::on_acct_type, 2);
    // The account type counts from one and the payment slots from zero: type 2 goes with slot 1
    // here, and type 1 with slot 0 in later tests.
    context.Transaction->header().set_real("payamoun", 15.0, 1);

    // Each cause is undone before the next one is set, so every -1 below comes from a single
    // cause.
    context.Cashier = 99;
    EXPECT_EQ(reg::UpdateCustomerAccount(context), -1);
    context.Cashier = 1;
    context.OfflineFlag = 1;
    offline_support(2);
    EXPECT_EQ(reg::UpdateCustomerAccount(context), -1);
    context.OfflineFlag = 0;
    context.Sale.customerLoaded = false;
    EXPECT_EQ(reg::UpdateCustomerAccount(context), -1);
    // One check covers all three refused calls, since any of them going through would have added
    // 15.
    EXPECT_DOUBLE_EQ(stored()->FieldByName("balance").AsFloat(), 100.0);

    // Offline with store-and-forward support the customer is updated and the change noted.
    context.Sale.customerLoaded = true;
    context.OfflineFlag = 1;
    offline_support(3);
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    auto t = stored();
    // 100 + 15: the payment is added once, by the only call that was let through.
    EXPECT_DOUBLE_EQ(t->FieldByName("balance").AsFloat(), 115.0);
    EXPECT_TRUE(t->FieldByName("upd_stat").AsBoolean());
    EXPECT_EQ(bits(), reg::kCustUpdBalance);
}

TEST_F(account_Test, ReceivedOnAccountSubtractsTheTotalAndCountsEvenZero) {
    customer_table();
    customer();
    offline_support(3);
    // With this type the total is taken off the balance, and no account payment needs to be set.
    header_int("type", 6);
    header_real("total", 0);
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    auto t = stored();
    EXPECT_DOUBLE_EQ(t->FieldByName("balance").AsFloat(), 100.0);
    // A total of 0 leaves the balance alone, yet the record is still marked and the balance bit
    // set.
    EXPECT_TRUE(t->FieldByName("upd_stat").AsBoolean());
    EXPECT_EQ(bits(), reg::kCustUpdBalance);

    header_real("total", 40);
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    // 100 - 40, as the first call took nothing off.
    EXPECT_DOUBLE_EQ(stored()->FieldByName("balance").AsFloat(), 60.0);
}

TEST_F(account_Test, PointsAwardedCarryThePurchaseTotalsAndTheCost) {
    customer_table();
    customer();
    offline_support(3);
    fx.make_table("PLU");
    fx.add_row(fx.own, "PLU.dbf", [](Table& t) {
        t.FieldByName("code").SetAsString("A");
        t.FieldByName("cost").SetAsFloat(1.25);
    });
    // The item file is opened by hand here so that the update can look up costs; the test closes
    // it again at its end.
    reg::RecordHandle& items = context.Handles.items;
    items.handle = fx.layer.bp_open("PLU");
    ASSERT_GE(items.handle, 0);
    items.buffer = fx.layer.bp_alloc_record(items.handle);
    add({.amount = 6.0, .qty = 3, .code = "A"});
    // This code has no PLU row, so it adds nothing to the cost.
    add({.amount = 2.0, .qty = 1, .code = "NOCOST"});
    store(StoreTagField::store_num, 7);

    // No points: the purchase totals stay.
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    {
        auto t = stored();
        EXPECT_EQ(t->FieldByName("tot_trans").AsInteger(), 4);
        EXPECT_DOUBLE_EQ(t->FieldByName("tot_purch").AsFloat(), 400.0);
        EXPECT_DOUBLE_EQ(t->FieldByName("tot_cost").AsFloat(), 0.0);
        EXPECT_TRUE(t->FieldByName("lp_jdate").IsNull());
        EXPECT_EQ(bits(), 0);
    }

    // The sum of the two items, 6 + 2, which becomes the addition to the purchase total.
    header_real("taxable", 8.0);
    context.Sale.memberPoints.earned = 5.0;
    context.Sale.memberPoints.redeemed = 2.0;
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    {
        auto t = stored();
        EXPECT_DOUBLE_EQ(t->FieldByName("pts_awrd").AsFloat(), 5.0);
        EXPECT_DOUBLE_EQ(t->FieldByName("pts_redm").AsFloat(), 2.0);
        // 50 + 5 earned - 2 redeemed.
        EXPECT_DOUBLE_EQ(t->FieldByName("pts_bal").AsFloat(), 53.0);
        EXPECT_EQ(t->FieldByName("tot_trans").AsInteger(), 5);
        EXPECT_DOUBLE_EQ(t->FieldByName("tot_purch").AsFloat(), 408.0);
        // Three units of A at 1.25; the item without a PLU row counts as no cost.
        EXPECT_DOUBLE_EQ(t->FieldByName("tot_cost").AsFloat(), 3.75);
        EXPECT_EQ(t->FieldByName("lp_store").AsInteger(), 7);
        EXPECT_DOUBLE_EQ(t->FieldByName("lp_jdate").AsDate(), today);
        EXPECT_EQ(bits(), reg::kCustUpdPointsAwarded | reg::kCustUpdPointsRedeemed);
    }

    // A refund awarding negative points still counts as a transaction.
    header_real("taxable", -8.0);
    context.Sale.memberPoints.earned = -5.0;
    context.Sale.memberPoints.redeemed = 0.0;
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    auto t = stored();
    EXPECT_DOUBLE_EQ(t->FieldByName("pts_awrd").AsFloat(), 0.0);
    // 53 - 5. The awarded total likewise falls from 5 to 0, and purchases go from 408 back to 400.
    EXPECT_DOUBLE_EQ(t->FieldByName("pts_bal").AsFloat(), 48.0);
    EXPECT_EQ(t->FieldByName("tot_trans").AsInteger(), 6);
    EXPECT_DOUBLE_EQ(t->FieldByName("tot_purch").AsFloat(), 400.0);
    fx.layer.bp_close(items.handle);
}

// One row of the expiry table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct account_ExpiryCase {
    const char* name;
    TDateTime expiry; // 0: empty
    double years;
    TDateTime expected;
};
// GoogleTest finds this by its argument type, so it has to stay in the same namespace; without it,
// failures would show the raw bytes of the case.
void PrintTo(const account_ExpiryCase& c, std::ostream* out) {
    *out << c.name;
}

class account_ExpiryTest : public account_Test, public testing::WithParamInterface<account_ExpiryCase> {};

TEST_P(account_ExpiryTest, MembershipExtendsAFutureExpiryAndRestartsAPastOne) {
    const account_ExpiryCase& c = GetParam();
    customer_table();
    customer([&](Table& t) {
        // For 0 nothing is written, so the field stays empty instead of holding a zero date.
        if (c.expiry != 0) t.FieldByName("expiry").SetAsDate(c.expiry);
        t.FieldByName("welcome").SetAsInteger(1);
        t.FieldByName("type").SetAsInteger(23);
    });
    context.Sale.totals.membershipYears = c.years;
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    auto t = stored();
    // Whole years are added to the old expiry when that lies in the future, and to today
    // otherwise.
    EXPECT_DOUBLE_EQ(t->FieldByName("expiry").AsDate(), c.expected);
    // customer() leaves this field unset, so the 1 comes from the update.
    EXPECT_EQ(t->FieldByName("renewal").AsInteger(), 1);
}

// The expired case ends one year from today, not one year from the old date. For an expiry of
// today both starting points give the same result. The 1.5 years count as one.
INSTANTIATE_TEST_SUITE_P(
    Cases, account_ExpiryTest,
    testing::Values(account_ExpiryCase{"FutureExpiry", platform::encode_date(2026, 9, 1), 1,
                                       platform::encode_date(2027, 9, 1)},
                    account_ExpiryCase{"ExpiresToday", platform::encode_date(2026, 6, 15), 2,
                                       platform::encode_date(2028, 6, 15)},
                    account_ExpiryCase{"Expired", platform::encode_date(2025, 1, 1), 1,
                                       platform::encode_date(2027, 6, 15)},
                    account_ExpiryCase{"Empty", 0, 1, platform::encode_date(2027, 6, 15)},
                    account_ExpiryCase{"FractionDropped", platform::encode_date(2026, 9, 1), 1.5,
                                       platform::encode_date(2027, 9, 1)}),
    [](const testing::TestParamInfo<account_ExpiryCase>& info) { return info.param.name; });

TEST_F(account_Test, ANewMemberIsWelcomedAndAnExistingOneKeepsItsEarlierBits) {
    customer_table();
    customer();
    offline_support(3);
    context.Sale.totals.membershipYears = 1;
    header_int("byte354", 1);
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    {
        auto t = stored();
        EXPECT_EQ(t->FieldByName("welcome").AsInteger(), 1);
        EXPECT_DOUBLE_EQ(t->FieldByName("expiry").AsDate(), platform::encode_date(2027, 6, 15));
        // Compared as a whole and not as a mask, so the membership bit must be absent for a new
        // member.
        EXPECT_EQ(bits(), reg::kCustUpdExport);
        // Asked for twice (CUSTINFO clear, type not 23), applied once.
        EXPECT_EQ(exports(), (std::vector<std::string>{"on"}));
    }

    // Sold to an existing customer after a balance change: the balance bit stays.
    header_int("byte354", 0);
    // Cleared so that the bits checked next can only come from the second call.
    header_int("member_upd", 0);
    store(StoreTagField::on_acct_type, 1);
    context.Transaction->header().set_real("payamoun", 20.0, 0);
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    EXPECT_EQ(bits(), reg::kCustUpdBalance | reg::kCustUpdMembership | reg::kCustUpdExport);
    auto t = stored();
    EXPECT_EQ(t->FieldByName("renewal").AsInteger(), 1);
}

TEST_F(account_Test, APromotionSlotFillsUpAndSpillsIntoTheNextMatchingSlot) {
    customer_table();
    customer([&](Table& t) {
        for (int n : {0, 2}) {
            // Slots 00 and 02 are for COLA, with slot 01 for CHIP between them. The single leading
            // zero suits one-digit slot numbers only.
            const std::string nn = "0" + std::to_string(n);
            t.FieldByName("promosta" + nn).SetAsInteger(1);
            t.FieldByName("promocod" + nn).SetAsString("COLA");
            t.FieldByName("promodat" + nn).SetAsDate(today - 1);
            t.FieldByName("promoqty" + nn).SetAsFloat(10);
            t.FieldByName("promosol" + nn).SetAsFloat(n == 0 ? 8 : 0);
        }
        t.FieldByName("promosta01").SetAsInteger(1);
        t.FieldByName("promocod01").SetAsString("CHIP");
        t.FieldByName("promoqty01").SetAsFloat(10);
    });
    offline_support(3);
    add({.amount = 5.0, .qty = 5, .code = "COLA"});
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    auto t = stored();
    // Slot 00 had room for 10 - 8 = 2 of the five units. The other 3 pass over the CHIP slot and
    // land in slot 02.
    EXPECT_DOUBLE_EQ(t->FieldByName("promosol00").AsFloat(), 10.0);
    // A full slot moves from status 1 to 2, while slot 02, at 3 of 10, keeps status 1.
    EXPECT_EQ(t->FieldByName("promosta00").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(t->FieldByName("promosol01").AsFloat(), 0.0);
    EXPECT_DOUBLE_EQ(t->FieldByName("promosol02").AsFloat(), 3.0);
    EXPECT_EQ(t->FieldByName("promosta02").AsInteger(), 1);
    EXPECT_EQ(bits(), reg::kCustUpdPromotion);
}

TEST_F(account_Test, ATableWithoutPromotionSlotsSkipsThem) {
    // These are the layout's names; in the table the slot fields appear as promocod00, promosta00
    // and so on.
    customer_table({"PROMOCODE", "PROMODATE", "PROMOQTY", "PROMOSOLD", "PROMONEG", "PROMOSTAT"});
    customer();
    offline_support(3);
    // The same item that filled slots in the test above, so only the missing fields make the
    // difference.
    add({.amount = 5.0, .qty = 5, .code = "COLA"});
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    EXPECT_EQ(bits(), 0);
}

TEST_F(account_Test, BuyAndGetCountersAddTheGroupsUnitsAndTheGivenUnits) {
    customer_table();
    customer();
    fx.make_tables({"PLU", "PROMOS"});
    fx.make_table("PROMODET", fx.sharedData);
    for (const auto& [code, group] : std::vector<std::pair<const char*, int>>{{"CHIP", 7}, {"FREE", 7}})
        fx.add_row(fx.own, "PLU.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("group").SetAsInteger(group);
        });
    fx.add_row(fx.own, "PROMOS.dbf", [](Table& t) {
        // The promotion's code is the item group's number as text, which ties it to the PLU rows
        // with group 7.
        t.FieldByName("code").SetAsString("7");
        t.FieldByName("disccode").SetAsString("FREE");
    });
    // The second customer's row is a control: it has the same promotion and must stay at 1 and 1.
    for (const char* customer_code : {"C1", "C2"})
        fx.add_row(fx.sharedData, "PROMODET.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString("7");
            t.FieldByName("custcode").SetAsString(customer_code);
            t.FieldByName("qtypurch").SetAsFloat(1);
            t.FieldByName("qtypromo").SetAsFloat(1);
        });
    context.SupportPromos = true;
    add({.amount = 4.0, .qty = 2, .code = "CHIP"});
    add({.amount = 0.0, .qty = 1, .code = "FREE"}); // the given unit, of the group itself
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    // Closed before the file is read through a separate table, as stored() does for the customers.
    main_form_tables(context).PromoDetails.Close();

    Table t(&fx.clock);
    t.SetDatabaseName(fx.sharedData);
    t.SetTableName("PROMODET.dbf");
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
        // Trimmed because the field may come back padded with blanks.
        const bool ours = platform::trim(t.FieldByName("custcode").AsString()) == "C1";
        // 1 + 2 CHIP units. The FREE unit is in the same group but goes to the other counter, 1 +
        // 1; counted as bought, it would make 4 here.
        EXPECT_DOUBLE_EQ(t.FieldByName("qtypurch").AsFloat(), ours ? 3.0 : 1.0);
        EXPECT_DOUBLE_EQ(t.FieldByName("qtypromo").AsFloat(), ours ? 2.0 : 1.0);
    }
}

TEST_F(account_Test, AFailureHalfWayCancelsTheEditAndWritesNothing) {
    // Without this field the points step fails after the balance has already been changed in the
    // record being edited.
    customer_table({"PTS-AWRD"});
    customer();
    store(StoreTagField::on_acct_type, 1);
    context.Transaction->header().set_real("payamoun", 20.0, 0);
    context.Sale.memberPoints.earned = 5.0;
    // The failure does not reach the caller: the update still returns 0 and the log line is what
    // tells of it.
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    EXPECT_TRUE(logged("cust balance Except: "));
    reg::TTableCustomer& customers = main_form_tables(context).Customers;
    // Must be checked before stored(), which closes this table and so would hide an edit left
    // open.
    EXPECT_NE(customers.State(), platform::data::DataSetState::Edit);
    auto t = stored();
    // Still 100 and not 120, so the balance change made before the failure was dropped with the
    // rest.
    EXPECT_DOUBLE_EQ(t->FieldByName("balance").AsFloat(), 100.0);
    EXPECT_FALSE(t->FieldByName("upd_stat").AsBoolean());
}

} // namespace
