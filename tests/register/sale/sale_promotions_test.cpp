// Tests of the promotion a new line leaves pending: the customer's promotion slots and the
// buy/get promotions of the promotion tables, with their counter records.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/data/table.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/main_form_tables.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "sale_lines_fixture.h"

namespace {

using platform::data::Table;

// Every test here starts from an open sale with promotion support on and customer C1 in its
// header, because the look-up needs both. PLU and PROMOS are made in the register's own directory.
// PROMODET is left to the tests, since its absence is one of the cases.
class promo_Test : public linestest::LinesTest {
protected:
    void SetUp() override {
        LinesTest::SetUp();
        fx.make_table("PLU");
        fx.make_table("PROMOS");
        add_item("COLA", 0);
        // CHIP and CRISP share group 7, so a promotion stored under code "7" reaches both through
        // the group. COLA has group 0 and is matched by its own code.
        add_item("CHIP", 7);
        add_item("CRISP", 7);
        add_item("FREE", 0);
        context.SupportPromos = true;
        open_sale(0);
        // The customer code belongs to the header of the sale just opened, so this line has to
        // follow open_sale.
        context.Transaction->header().set_text("custcode", "C1");
    }
    void add_item(const char* code, int group) {
        fx.add_row(fx.own, "PLU.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("group").SetAsInteger(group);
        });
    }
    // The free item is always FREE. The reduction comes either from percent or from price: percent
    // 50 on a 3.99 item is expected as -2.00, while price -1.25 with percent 0 is expected
    // unchanged.
    void add_promo(const char* code, double buy, double get, double percent, double price,
                   platform::TDateTime start = 0, platform::TDateTime end = 0) {
        fx.add_row(fx.own, "PROMOS.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("buyqty").SetAsFloat(buy);
            t.FieldByName("getqty").SetAsFloat(get);
            t.FieldByName("disccode").SetAsString("FREE");
            t.FieldByName("discperc").SetAsFloat(percent);
            t.FieldByName("discprice").SetAsFloat(price);
            // A date of 0 leaves the field unset, and the promotions added that way apply without
            // a date limit on that side.
            if (start != 0) t.FieldByName("startdate").SetAsDate(start);
            if (end != 0) t.FieldByName("enddate").SetAsDate(end);
        });
    }
    // Writes what customer C1 bought and was given before this sale. PROMODET must already exist
    // in the shared directory, and the code may be an item code or a group number such as "7".
    void add_counter(const char* code, double purchased, double given) {
        fx.add_row(fx.sharedData, "PROMODET.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("custcode").SetAsString("C1");
            t.FieldByName("qtypurch").SetAsFloat(purchased);
            t.FieldByName("qtypromo").SetAsFloat(given);
        });
    }
    // Refers to the live state of the sale, so after a further add it shows the outcome of the
    // latest line.
    const reg::PendingPromotion& pending() const { return context.Sale.promotion; }
};

TEST_F(promo_Test, BuyTwoGetOneLeavesOneUnitAndCreatesTheCounterRecord) {
    fx.make_table("PROMODET", fx.sharedData);
    add_promo("COLA", 2, 1, 50, 0);
    ASSERT_EQ(add({.code = "COLA", .qty = 3, .price = 3.99}), 1);
    EXPECT_EQ(pending().code, "FREE");
    EXPECT_DOUBLE_EQ(pending().quantity, 1.0);
    EXPECT_DOUBLE_EQ(pending().amount, -2.0);

    // A separate table object reads the shared file, so the checks see what was stored and not
    // what the register holds in memory.
    Table details;
    details.SetDatabaseName(fx.sharedData);
    details.SetTableName("PROMODET.dbf");
    details.Open();
    ASSERT_EQ(details.RecordCount(), 1);
    EXPECT_EQ(details.FieldByName("code").AsString(), "COLA");
    EXPECT_EQ(details.FieldByName("custcode").AsString(), "C1");
    EXPECT_DOUBLE_EQ(details.FieldByName("buyqty").AsFloat(), 2.0);
    EXPECT_DOUBLE_EQ(details.FieldByName("getqty").AsFloat(), 1.0);
    // The new record starts at 0 although three units are in the sale: the counter holds earlier
    // purchases, and the open sale's units are counted from its lines.
    EXPECT_DOUBLE_EQ(details.FieldByName("qtypurch").AsFloat(), 0.0);
}

// Another register makes the customer's counter record while this one waits for the table's
// append lock: there is one record, and its purchases count for this sale's promotion. An
// append lock held past the wait makes no record and says so.
TEST_F(promo_Test, TheCounterRecordAnotherRegisterMadeMeanwhileIsTheOneUsed) {
    fx.make_table("PROMODET", fx.sharedData);
    add_promo("COLA", 2, 1, 50, 0);
    Table other(&fx.clock);
    other.SetDatabaseName(fx.sharedData);
    other.SetTableName("PROMODET.dbf");
    other.Open();
    // The other register holds the append lock before the line is added, so the register has to
    // wait on the clock, and that sleep runs the callback below.
    ASSERT_TRUE(other.LockAppends(0));
    bool added = false;
    fx.clock.set_on_sleep([&](int) {
        // The callback may run on several sleeps. Without this flag it would append a second
        // record and break the count of one.
        if (added) return;
        added = true;
        other.Append();
        other.FieldByName("code").SetAsString("COLA");
        other.FieldByName("custcode").SetAsString("C1");
        other.FieldByName("qtypurch").SetAsFloat(4.0);
        other.Post();
        // The lock is released after the post, so the record is already stored when the waiting
        // register gets its turn.
        other.UnlockAppends();
    });
    ASSERT_EQ(add({.code = "COLA", .qty = 3, .price = 3.99}), 1);
    // The callback holds references to local variables, and the second half needs a wait during
    // which nobody releases the lock.
    fx.clock.set_on_sleep({});
    EXPECT_TRUE(added) << "the register waited for the append lock";
    other.Refresh();
    EXPECT_EQ(other.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(pending().quantity, 3.0) << "4 bought before, 3 now: 3 free";

    add_item("SODA", 0);
    add_promo("SODA", 2, 1, 50, 0);
    ASSERT_TRUE(other.LockAppends(0));
    // The line itself must still be added when the counter record cannot be made; what is lost is
    // the promotion.
    ASSERT_GE(add({.code = "SODA", .desc = "SODA", .qty = 3}), 1);
    other.UnlockAppends();
    EXPECT_EQ(other.RecordCount(), 1);
    // Stops the test here if no message was shown, because back() on an empty list is undefined.
    ASSERT_FALSE(fx.ui.calls().empty());
    EXPECT_NE(fx.ui.calls().back().text.find("Unable to create PROMODET record: \rProduct Code  : SODA"),
              std::string::npos)
        << fx.ui.calls().back().text;
    other.Close();
}

// One row of the table below: the counter record before the sale, an optional earlier line, the
// new line and the units that should be pending.
struct promo_HistoryCase {
    const char* name;
    double purchased; // before this sale
    double given;
    double earlierQty; // a line of the group already in the sale
    double qty;
    double expected; // 0: none pending
};
// Without this, gtest would print a failing case as raw bytes.
void PrintTo(const promo_HistoryCase& c, std::ostream* out) {
    *out << c.name;
}

class promo_HistoryTest : public promo_Test, public testing::WithParamInterface<promo_HistoryCase> {};

// The earlier line is CHIP and the tested line CRISP, with counter and promotion under "7", so the
// expected numbers hold only if purchases are added up by group.
TEST_P(promo_HistoryTest, EntitledUnitsCountEverythingBoughtLessWhatWasGiven) {
    const promo_HistoryCase& c = GetParam();
    fx.make_table("PROMODET", fx.sharedData);
    add_counter("7", c.purchased, c.given);
    add_promo("7", 2, 1, 0, -1.25);
    // A quantity of 0 stands for no earlier line, so none is added.
    if (c.earlierQty != 0) {
        ASSERT_EQ(add({.code = "CHIP", .qty = c.earlierQty}), 1);
    }
    ASSERT_EQ(add({.code = "CRISP", .qty = c.qty}), 1);
    if (c.expected == 0) {
        EXPECT_FALSE(pending().pending());
    } else {
        EXPECT_EQ(pending().code, "FREE");
        EXPECT_DOUBLE_EQ(pending().quantity, c.expected);
        EXPECT_DOUBLE_EQ(pending().amount, -1.25);
    }
}

// With buy 2 get 1, six units after two given leave nothing, and the seventh makes one due. Two
// units with four given would be negative and count as none. Eleven units earn several, but a line
// of one unit can take just one.
INSTANTIATE_TEST_SUITE_P(Cases, promo_HistoryTest,
                         testing::Values(promo_HistoryCase{"NothingOwed", 5, 2, 0, 1, 0},
                                         promo_HistoryCase{"OneOwed", 5, 2, 0, 2, 1},
                                         promo_HistoryCase{"MoreGivenThanEarned", 1, 4, 0, 1, 0},
                                         promo_HistoryCase{"EarlierLineOfTheGroupCounts", 0, 0, 2, 1, 1},
                                         promo_HistoryCase{"CappedAtTheLineQuantity", 10, 0, 0, 1, 1}),
                         [](const testing::TestParamInfo<promo_HistoryCase>& info) {
                             // gtest accepts only letters, digits and underscores here, so the
                             // case names are written as single words.
                             return info.param.name;
                         });

TEST_F(promo_Test, APromotionOutOfItsDatesGivesNothing) {
    // The counter table exists and three units satisfy buy 1 get 1, so the dates are what keeps
    // the promotion back.
    fx.make_table("PROMODET", fx.sharedData);
    add_promo("COLA", 1, 1, 50, 0, platform::encode_date(2026, 6, 1), platform::encode_date(2026, 6, 10));
    ASSERT_EQ(add({.code = "COLA", .qty = 3}), 1);
    EXPECT_FALSE(pending().pending());
}

TEST_F(promo_Test, WithoutSupportOrCustomerNothingIsLookedUp) {
    // PROMODET is not made here. An attempt to create a counter record would show a message, so
    // the empty call list at the end proves that the look-up stopped earlier.
    add_promo("COLA", 1, 1, 50, 0);
    context.SupportPromos = false;
    ASSERT_EQ(add({.code = "COLA", .qty = 3}), 1);
    EXPECT_FALSE(pending().pending());
    context.SupportPromos = true;
    context.Transaction->header().set_text("custcode", "");
    ASSERT_EQ(add({.code = "COLA", .qty = 3}), 1);
    EXPECT_FALSE(pending().pending());
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(promo_Test, ACounterRecordThatCannotBeMadeAddsTheLineWithoutPromotion) {
    add_promo("COLA", 2, 1, 50, 0); // no PROMODET table in the shared data directory
    ASSERT_EQ(add({.code = "COLA", .desc = "COLA", .qty = 3}), 1);
    EXPECT_EQ(desc(0), "COLA");
    EXPECT_FALSE(pending().pending());
    ASSERT_EQ(fx.ui.calls().size(), 1u);
    const std::string text = fx.ui.calls().front().text;
    EXPECT_NE(text.find("\rUnable to create PROMODET record: \rProduct Code  : COLA\rCustomer Code : C1"),
              std::string::npos)
        << text;
}

// Adds an open CUSTOMER record to the promotion fixture. No PROMOS rows are added, so whatever
// becomes pending comes from the customer's slots.
class promo_CustomerSlotTest : public promo_Test {
protected:
    void SetUp() override {
        promo_Test::SetUp();
        fx.make_table("CUSTOMER");
        reg::RecordHandle& file = context.Handles.customer;
        file.handle = fx.layer.bp_open("CUSTOMER");
        ASSERT_GE(file.handle, 0);
        // The buffer is allocated for the opened file, so the handle must be valid first. The
        // slots are written into this buffer and never saved to the file.
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        today = shared::sale_day_number(fx.clock.now());
        // The sale's date and the slots' start dates come from the same day number, so today - 1
        // has begun and today + 1 has not.
        context.Transaction->header().set_integer("date", today);
    }
    // Fills array element n, counted from 0, of the promotion fields. The start is given as a day
    // number and converted to the packed form that the date field stores.
    void slot(int n, const char* code, int status, double allowed, double sold, const char* discount, int start) {
        reg::RecordHandle& file = context.Handles.customer;
        reg::RecordView view = fx.layer.view(file.handle, file.buffer);
        view.set_text("PROMOCODE", code, n);
        view.set_number("PROMOSTAT", status, n);
        view.set_number("PROMOQTY", allowed, n);
        view.set_number("PROMOSOLD", sold, n);
        view.set_text("PROMONEG", discount, n);
        view.set_date("PROMODATE", reg::daynum_to_packed(start), n);
    }
    int today = 0;
};

TEST_F(promo_CustomerSlotTest, AnActiveSlotGivesWhatIsLeftOfItsAllowance) {
    slot(0, "COLA", 1, 5, 2, "42", today - 1);
    // Five allowed less two sold leaves three, so a line of four gets three. With these four
    // counted, six are used and the second line gets nothing.
    ASSERT_EQ(add({.code = "COLA", .qty = 4}), 1);
    EXPECT_EQ(pending().code, "42");
    EXPECT_DOUBLE_EQ(pending().quantity, 3.0);
    // The first line's units now count against the allowance.
    ASSERT_EQ(add({.code = "COLA", .qty = 4}), 1);
    EXPECT_FALSE(pending().pending());
}

TEST_F(promo_CustomerSlotTest, InactiveOrFutureSlotsGiveNothing) {
    // Both slots have their full allowance of five left, so the status of the first and the start
    // date of the second are what rule them out.
    slot(0, "COLA", 0, 5, 0, "42", today - 1);
    slot(1, "COLA", 1, 5, 0, "43", today + 1);
    ASSERT_EQ(add({.code = "COLA", .qty = 1}), 1);
    EXPECT_FALSE(pending().pending());
}

} // namespace
