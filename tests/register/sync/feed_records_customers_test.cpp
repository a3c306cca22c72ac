// The customer records of the change feed: 183/41 (fields, slot tags, delete) and 183/99
// (loyalty) on the register's customer file, in link mode 3 or forced.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "feed_records_fixture.h"
#include "other_register.h"
#include "platform/fs/files.h"
#include "register/core/file_bindings.h"
#include "register/customers/customer_host.h"
#include "register/customers/customer_info.h"
#include "register/data/dates.h"
#include "register/data/record_view.h"
#include "register/sync/feed_records.h"
#include "register/sync/part_sync_dialog.h"
#include "shared/layouts/tablesmith.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace {

using feedfx::Table;
using shared::StoreTagField;

// Writes feed lines to a real customer file and reads the result back through the record layer, so
// each check sees what was stored rather than what the line said. A test builds the file with
// make_customers(), sends the line with apply() or through `pass`, then fetches the customer again
// with customer(). A record fetched before a line is applied does not show that line's changes,
// which is why the tests call customer() anew after each step.
class FeedCustomersTest : public feedfx::FeedRecordsTest {
protected:
    FeedCustomersTest() { fx.set_store_number(StoreTagField::support_network_offline, 3); }

    // The customer file, with customer C1 (SMITH, balance 5); `promotions` false: a file
    // made by an older layout without the promotion codes.
    void make_customers(bool promotions = true) {
        // An ASSERT that fails in this helper returns from the helper only, and the test goes on
        // without an open customer file. The first failure reported is then the one to look at.
        if (promotions) {
            fx.make_table("CUSTOMER");
        } else {
            std::string def = platform::fs::read_file(testsupport::schema_dir() + "/CUSTOMER.DEF");
            const std::size_t at = def.find("PROMOCODE  ");
            ASSERT_NE(at, std::string::npos);
            // Both strings are 11 characters, so the rest of the definition keeps its columns: the
            // added X takes the place of one of the two padding blanks.
            def.replace(at, 11, "XPROMOCODE ");
            platform::fs::write_file(fx.own + "/CUSTOMER.DEF", def);
            shared::TablesmithOptions options;
            options.marker_directory = fx.own;
            options.clock = &fx.clock;
            ASSERT_EQ(shared::build_table("CUSTOMER", fx.own, options).status, shared::BuildStatus::Built);
        }
        fx.add_row(fx.own, "customer.dbf", [](Table& t) {
            t.FieldByName("CODE").SetAsString("C1");
            t.FieldByName("LASTNAME").SetAsString("SMITH");
            t.FieldByName("BALANCE").SetAsFloat(5);
        });
        // Comes last, when the table exists and C1 is in it; customer() and view() need the handle
        // this sets up.
        open_files({"CUSTOMER"});
    }

    // Customer `code` read through the record layer (empty when there is none).
    reg::BpRecord customer(const std::string& code) {
        const int handle = context.Handles.customer.handle;
        reg::BpRecord record = fx.layer.bp_alloc_record(handle);
        // The seek finds its key in the record itself, so CODE is filled in first and the same
        // buffer then receives the row found.
        fx.layer.view(handle, record).set_text("CODE", code);
        if (fx.layer.bp_seek(handle, record) != 1) return {};
        return record;
    }
    // The view works on the record's own bytes: a value set through it is in `record` at once and
    // is what a later write stores. Keep the record alive as long as the view.
    reg::RecordView view(reg::BpRecord& record) {
        return fx.layer.view(context.Handles.customer.handle, record);
    }
};

TEST_F(FeedCustomersTest, TagsChangeTheFoundCustomer) {
    make_customers();
    // After the two type numbers and the customer code, each field is one tag character followed
    // directly by its value. Tags 4 and 7 reach ADDRESS elements 0 and 3, and tag 9 reaches
    // CONTACT element 1. The letter in "Ic" counts from a = 1, so TYPE becomes 3. The unknown tag
    // Z is passed over without failing the line.
    EXPECT_EQ(apply({"183", "41", "C1", "2JONES", "3ANN", "4LINE 1", "7LINE 4", "9CONTACT 2", "a555", "G12.5",
                     "F20260102", "Ic", "Zunknown"}),
              1);
    reg::BpRecord record = customer("C1");
    ASSERT_FALSE(record.empty());
    const reg::RecordView c = view(record);
    EXPECT_EQ(c.text("LASTNAME"), "JONES");
    EXPECT_EQ(c.text("FIRSTNAME"), "ANN");
    EXPECT_EQ(c.text("ADDRESS", 0), "LINE 1");
    EXPECT_EQ(c.text("ADDRESS", 3), "LINE 4");
    EXPECT_EQ(c.text("CONTACT", 1), "CONTACT 2");
    EXPECT_EQ(c.text("PHONE"), "555");
    EXPECT_NEAR(c.number("BALANCE"), 12.5, 0.001);
    EXPECT_EQ(c.date("LASTSALE"), reg::pack_date(2026, 1, 2));
    EXPECT_EQ(c.number("TYPE"), 3);
}

TEST_F(FeedCustomersTest, AnImpossibleDateGivesNoDateAndTypeTakesADigit) {
    make_customers();
    // Month 13 makes the date impossible, yet the line still counts as applied and its next field,
    // I4, is stored.
    EXPECT_EQ(apply({"183", "41", "C1", "F20261301", "I4"}), 1);
    reg::BpRecord record = customer("C1");
    EXPECT_EQ(view(record).date("LASTSALE"), 0);
    EXPECT_EQ(view(record).number("TYPE"), 4);
    // 1 January 2080 is a real calendar date but is also stored as no date, so a valid month and
    // day are not enough.
    EXPECT_EQ(apply({"183", "41", "C1", "F20800101"}), 1);
    record = customer("C1");
    EXPECT_EQ(view(record).date("LASTSALE"), 0);
}

TEST_F(FeedCustomersTest, Tag1XDeletesTheCustomer) {
    make_customers();
    // The delete wins although a name change stands before it in the same line.
    EXPECT_EQ(apply({"183", "41", "C1", "2JONES", "1X"}), 1);
    EXPECT_TRUE(customer("C1").empty());
    // A lower-case x deletes too, and deleting a code that is not on file counts as applied
    // without adding a customer C9.
    EXPECT_EQ(apply({"183", "41", "C9", "1x"}), 1);
    EXPECT_TRUE(customer("C9").empty());
}

TEST_F(FeedCustomersTest, ANewCustomerIsAppended) {
    make_customers();
    // Tag 1 has two readings: followed by X it deletes, followed by a number it sets the store, so
    // "17" means store 7.
    EXPECT_EQ(apply({"183", "41", "C2", "2BROWN", "17"}), 1);
    reg::BpRecord record = customer("C2");
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(view(record).text("LASTNAME"), "BROWN");
    EXPECT_EQ(view(record).number("STORE#"), 7);
    // A code of 16 characters is refused and the line returns 0, instead of being filed under a
    // shortened code.
    EXPECT_EQ(apply({"183", "41", std::string(16, 'C'), "2LONG"}), 0);
}

// The digit between letter and colon is the element, counted from 0: "M3:XYZ" goes to PROMOCODE
// element 3. "MA:QQQ" has no digit and "M1" no colon, so neither is a slot and element 1 stays
// empty. The other fields of the line still apply.
TEST_F(FeedCustomersTest, SlotTagsNeedADigitAndAColon) {
    make_customers();
    EXPECT_EQ(
        apply({"183", "41", "C1", "M0:ABC", "M3:XYZ", "MA:QQQ", "M1", "O0:4", "S2:FIND", "R1:2", "Q4:NEG"}),
        1);
    reg::BpRecord record = customer("C1");
    const reg::RecordView c = view(record);
    EXPECT_EQ(c.text("PROMOCODE", 0), "ABC");
    EXPECT_EQ(c.text("PROMOCODE", 3), "XYZ");
    EXPECT_EQ(c.text("PROMOCODE", 1), "");
    EXPECT_EQ(c.number("PROMOQTY", 0), 4);
    EXPECT_EQ(c.text("SEARCH", 2), "FIND");
    EXPECT_EQ(c.number("PROMOSTAT", 1), 2);
}

// The office's points edit as it reached the registers in the report: the whole line, with
// its 0xBA separators, through the pass's line splitter.
TEST_F(FeedCustomersTest, TheOfficesPointsLineMovesAwardedAndBalance) {
    make_customers();
    reg::BpRecord before = customer("C1");
    // The values are set only after the locked reread, because the reread fills the buffer from
    // the file and would overwrite anything set earlier.
    ASSERT_EQ(fx.layer.bp_lock_reread(context.Handles.customer.handle, before, "CUSTOMER"), 1);
    view(before).set_number("PTS-AWRD", 120);
    view(before).set_number("PTS-BAL", 100);
    view(before).set_number("PTS-REDM", 20);
    ASSERT_GE(fx.layer.bp_write_release(context.Handles.customer.handle, before), 0);
    // The literal is cut after each \xBA because a hex escape takes in every hex digit that
    // follows: joined up, "\xBAC1" would be read as one escape. The values are new totals, not
    // amounts to add: N145 turns 120 awarded into 145, P125 turns the balance of 100 into 125, and
    // the 20 redeemed, which the line does not mention, stays.
    pass.SetLine("183\xBA" "41\xBA" "C1\xBA" "K1\xBA" "N145\xBA" "P125");
    EXPECT_EQ(pass.ApplyLine(), 1);
    reg::BpRecord record = customer("C1");
    const reg::RecordView c = view(record);
    EXPECT_NEAR(c.number("PTS-AWRD"), 145, 0.001);
    EXPECT_NEAR(c.number("PTS-BAL"), 125, 0.001);
    EXPECT_NEAR(c.number("PTS-REDM"), 20, 0.001);
    EXPECT_EQ(c.number("UPD_STAT"), 1);
    EXPECT_EQ(c.text("LASTNAME"), "SMITH");
}

// One line holding each reading of the letters: the slot form of M to S, the office's field
// codes (upper case, and the five lower-case ones, which are not taken for capitals), Z1: to
// Z4: and a notes line. The customer file of the suite's layout has no postal code: Z4: is
// skipped and the rest applies.
TEST_F(FeedCustomersTest, OfficeCodesAndSlotsEachLandInTheirField) {
    make_customers();
    // The lower-case codes alone: their capitals' fields (account status, birth date, the
    // points) stay as they were.
    EXPECT_EQ(apply({"183", "41", "C1", "e20271231", "m9", "n8", "o7", "p3"}), 1);
    {
        reg::BpRecord record = customer("C1");
        const reg::RecordView c = view(record);
        EXPECT_EQ(c.text("STATUS"), "");
        EXPECT_EQ(c.number("BIRTHDATE"), 0);
        EXPECT_EQ(c.number("PTS-AWRD"), 0);
        EXPECT_EQ(c.number("PTS-REDM"), 0);
        EXPECT_EQ(c.number("PTS-BAL"), 0);
        EXPECT_EQ(c.text("EMAIL"), "9");
        EXPECT_EQ(c.text("TX3EXEMPT"), "8");
        EXPECT_EQ(c.text("TX4EXEMPT"), "7");
        EXPECT_EQ(c.number("SHIFTSCAN"), 3);
        EXPECT_EQ(c.date("EXPIRY"), reg::pack_date(2027, 12, 31));
    }
    EXPECT_EQ(apply({"183", "41", "C1", "M6151990", "M2:PROMO", "N250", "N2:20260301", "O30", "O2:4", "P220",
                     "P2:3", "Q20260110", "Q2:NEG", "R9", "R2:1", "S14", "S2:KEY", "L20200202", "J1", "T99.5",
                     "U40.25", "V59.25", "W1", "X0", "Y12345678902", "Z1:5", "Z2:6", "Z3:1", "Z4:K1A 0B1",
                     "%NOTES2:SECOND", "e20271231", "mann@example.com", "nT3", "oT4", "p2", "E30 DAYS",
                     "a555-0101"}),
              1);
    reg::BpRecord record = customer("C1");
    ASSERT_FALSE(record.empty());
    const reg::RecordView c = view(record);
    struct Number {
        const char* field;
        // Element of an array field, counted from 0; plain fields use 0.
        int element;
        double value;
    };
    for (const Number& n : {Number{"BIRTHDATE", 0, 6151990}, Number{"PTS-AWRD", 0, 250}, Number{"PTS-REDM", 0, 30},
                            Number{"PTS-BAL", 0, 220}, Number{"LP-STORE", 0, 9}, Number{"TOT-TRANS", 0, 14},
                            Number{"MAINTAIN", 0, 1}, Number{"TOT-PURCH", 0, 99.5}, Number{"TOT-COST", 0, 40.25},
                            Number{"RUNGP", 0, 59.25}, Number{"MEMBER", 0, 1}, Number{"CHEQALLOW", 0, 0},
                            Number{"MEMBERSHIP", 0, 5}, Number{"MEMBERTYPE", 0, 6}, Number{"INACTIVE", 0, 1},
                            Number{"SHIFTSCAN", 0, 2}, Number{"PROMOQTY", 2, 4}, Number{"PROMOSOLD", 2, 3},
                            Number{"PROMOSTAT", 2, 1}}) {
        // Names the field in a failure message, since the whole table is checked by one EXPECT
        // line.
        SCOPED_TRACE(n.field);
        EXPECT_NEAR(c.number(n.field, n.element), n.value, 0.001);
    }
    struct Text {
        const char* field;
        int element;
        const char* value;
    };
    for (const Text& t : {Text{"PROMOCODE", 2, "PROMO"}, Text{"PROMONEG", 2, "NEG"}, Text{"SEARCH", 2, "KEY"},
                          Text{"AIRMILES#", 0, "12345678902"}, Text{"NOTES2", 0, "SECOND"},
                          Text{"EMAIL", 0, "ann@example.com"}, Text{"TX3EXEMPT", 0, "T3"},
                          Text{"TX4EXEMPT", 0, "T4"}, Text{"STATUS", 0, "30 DAYS"}, Text{"PHONE", 0, "555-0101"},
                          Text{"NOTES1", 0, ""}}) {
        SCOPED_TRACE(t.field);
        EXPECT_EQ(c.text(t.field, t.element), t.value);
    }
    // These fields hold packed dates and are compared with pack_date(), unlike BIRTHDATE above,
    // which is compared as the plain number 6151990.
    EXPECT_EQ(c.date("PROMODATE", 2), reg::pack_date(2026, 3, 1));
    EXPECT_EQ(c.date("LP-JDATE"), reg::pack_date(2026, 1, 10));
    EXPECT_EQ(c.date("JOINJDATE"), reg::pack_date(2020, 2, 2));
    EXPECT_EQ(c.date("EXPIRY"), reg::pack_date(2027, 12, 31));
    // An empty slot clears it.
    EXPECT_EQ(apply({"183", "41", "C1", "M2:", "R2:"}), 1);
    record = customer("C1");
    EXPECT_EQ(view(record).text("PROMOCODE", 2), "");
    EXPECT_EQ(view(record).number("PROMOSTAT", 2), 0);
    // "M2:" with nothing after the colon is still the slot form; read as the office's code M it
    // would have changed the birth date.
    EXPECT_NEAR(view(record).number("BIRTHDATE"), 6151990, 0.001);
}

TEST_F(FeedCustomersTest, PromotionTagsNeedTheFileToHaveThem) {
    make_customers(false);
    // The field for M0 is absent from this file, so that tag is dropped, while the name change in
    // the same line is still made and the line returns 1.
    EXPECT_EQ(apply({"183", "41", "C1", "M0:ABC", "2JONES"}), 1);
    reg::BpRecord record = customer("C1");
    EXPECT_EQ(view(record).text("LASTNAME"), "JONES");
    EXPECT_EQ(view(record).text("XPROMOCODE", 0), "");
}

TEST_F(FeedCustomersTest, OutsideLinkMode3OnlyAForcedLineApplies) {
    fx.set_store_number(StoreTagField::support_network_offline, 2);
    fx.settings.store_tag();
    make_customers();
    EXPECT_EQ(apply({"183", "41", "C1", "2JONES"}), 0);
    EXPECT_EQ(apply({"183", "99", "C1", "9Y"}), 0);
    reg::BpRecord record = customer("C1");
    EXPECT_EQ(view(record).text("LASTNAME"), "SMITH");

    // The record functions work on the line held by `pass`, so SetLine() comes before each call.
    // The second argument, true, forces the line past the link mode check that returned 0 above.
    pass.SetLine(feedfx::feed_line({"183", "41", "C1", "2JONES"}));
    EXPECT_EQ(reg::ApplyCustomerRecordLine(pass, true), 1);
    pass.SetLine(feedfx::feed_line({"183", "99", "C1", "9Y"}));
    EXPECT_EQ(reg::ApplyCustomerPointsLine(pass, true), 1);
    record = customer("C1");
    EXPECT_EQ(view(record).text("LASTNAME"), "JONES");
    EXPECT_EQ(view(record).number("MEMBER"), 1);
}

TEST_F(FeedCustomersTest, LoyaltyFieldsNeverDelete) {
    make_customers();
    // "1X", a delete under 183/41, leaves the customer on file here and JOINJDATE at 0. The
    // leading digit is the tag: "2100" is tag 2 with 100 points awarded, "4250.5" is tag 4 with a
    // balance of 250.5. Tags 5 and 6 without a value do not fail the line.
    EXPECT_EQ(apply({"183", "99", "C1", "9YES", "1X", "2100", "4250.5", "5", "6", "b12", "e20270101",
                     "g20260101", "j2", "x9"}),
              1);
    reg::BpRecord record = customer("C1");
    ASSERT_FALSE(record.empty());
    const reg::RecordView c = view(record);
    EXPECT_EQ(c.number("MEMBER"), 1);
    EXPECT_EQ(c.date("JOINJDATE"), 0);
    EXPECT_NEAR(c.number("PTS-AWRD"), 100, 0.001);
    EXPECT_NEAR(c.number("PTS-BAL"), 250.5, 0.001);
    EXPECT_EQ(c.number("TOT-TRANS"), 12);
    EXPECT_EQ(c.date("EXPIRY"), reg::pack_date(2027, 1, 1));
    EXPECT_EQ(c.date("WL_PRTDATE"), reg::pack_date(2026, 1, 1));
    EXPECT_EQ(c.number("WARNING"), 2);
    // Tag 9 works both ways: a value starting with Y makes the customer a member, and NO takes the
    // membership back.
    EXPECT_EQ(apply({"183", "99", "C1", "9NO"}), 1);
    record = customer("C1");
    EXPECT_EQ(view(record).number("MEMBER"), 0);
}

// Another register of the store holds C1 locked when the line comes: it posts a sale on
// account (balance 5 to 20) and lets go while this register waits, or keeps the lock.
struct CustomerLockCase {
    const char* name;
    std::vector<std::string> fields;
    // True: the other register writes balance 20 and releases the lock. False: it keeps the lock
    // throughout.
    bool lets_go;
    // Expected result of the line: 1 when the lock is released in time, 0 when it is not.
    int applied;
    const char* lastname;
    double member;
    double balance;
};
// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CustomerLockCase; without it a failing case is not printed by its name.
void PrintTo(const CustomerLockCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface and not TestWithParam, because the fixture already brings in testing::Test
// and a second copy of that base would be ambiguous.
class CustomerLockTest : public FeedCustomersTest, public ::testing::WithParamInterface<CustomerLockCase> {};

TEST_P(CustomerLockTest, TheLineGoesOntoTheCustomerAsTheLockHolderLeftIt) {
    const CustomerLockCase& c = GetParam();
    make_customers();
    // Switched on before the line is applied, as the check at the end searches the diagnostic log
    // for the lock message.
    context.Options.DiagnosticLog = true;
    testsupport::OtherRegister other(fx.settings, "CUSTOMER", "CODE",
                                     [](reg::RecordView& v) { v.set_text("CODE", "C1"); });
    if (c.lets_go)
        other.hold_then_write(fx.clock, [](reg::RecordView& v) { v.set_number("BALANCE", 20); });
    else
        other.lock();
    EXPECT_EQ(apply(c.fields), c.applied);
    reg::BpRecord record = customer("C1");
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(view(record).text("LASTNAME"), c.lastname);
    EXPECT_EQ(view(record).number("MEMBER"), c.member);
    // The check that catches a lost update: a line written from a copy read before the lock was
    // granted would put the balance back from 20 to 5, even with the name or membership right.
    EXPECT_NEAR(view(record).number("BALANCE"), c.balance, 0.001);
    bool logged = false;
    for (const std::string& line : fx.diagnostic_log_texts())
        if (line.find("customer C1 not changed: its record is locked") != std::string::npos) logged = true;
    // The message is expected exactly when the lock was kept; a wait that ends well must not log
    // it.
    EXPECT_EQ(logged, !c.lets_go);
}

// Values follow the order of the struct: name, fields, lets_go, applied, then LASTNAME, MEMBER and
// BALANCE as expected on file. The lambda turns the name into the test's suffix, so names must be
// unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomerLockTest,
    ::testing::Values(
        CustomerLockCase{
            "FieldsKeepTheBalancePostedMeanwhile", {"183", "41", "C1", "2JONES"}, true, 1, "JONES", 0, 20},
        CustomerLockCase{
            "LoyaltyKeepsTheBalancePostedMeanwhile", {"183", "99", "C1", "9Y"}, true, 1, "SMITH", 1, 20},
        CustomerLockCase{
            "AHeldLockLeavesTheFieldsAsTheyAre", {"183", "41", "C1", "2JONES"}, false, 0, "SMITH", 0, 5},
        CustomerLockCase{
            "AHeldLockLeavesTheLoyaltyAsItIs", {"183", "99", "C1", "9Y"}, false, 0, "SMITH", 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedCustomersTest, AForcedLineReadsAgainTheCustomerItsBufferHolds) {
    make_customers();
    // The customer information step's buffer holds C1 as read before another register
    // posted to it.
    reg::BpRecord held = customer("C1");
    ASSERT_FALSE(held.empty());
    // `pass` gets a bare pointer into `held`, so `held` must not be reassigned or go out of scope
    // until the pointer is taken back at the end of the test.
    pass.SetCustomerRecord(held.data());
    testsupport::OtherRegister other(fx.settings, "CUSTOMER", "CODE",
                                     [](reg::RecordView& v) { v.set_text("CODE", "C1"); });
    // From here the file says 20 while `held` still says 5. Writing the line from `held` as it
    // stands would undo the other register's posting.
    other.write([](reg::RecordView& v) { v.set_number("BALANCE", 20); });

    pass.SetLine(feedfx::feed_line({"183", "41", "C1", "2JONES"}));
    EXPECT_EQ(reg::ApplyCustomerRecordLine(pass, true), 1);
    reg::BpRecord record = customer("C1");
    EXPECT_EQ(view(record).text("LASTNAME"), "JONES");
    EXPECT_NEAR(view(record).number("BALANCE"), 20, 0.001);
    EXPECT_NEAR(view(held).number("BALANCE"), 20, 0.001) << "the buffer holds the record as written";
    // `pass` belongs to the fixture and outlives `held`, so the pointer is cleared before the
    // buffer is destroyed.
    pass.SetCustomerRecord(nullptr);
}

} // namespace

namespace {

// The customer information step of a register whose synchronisation dialog was made by the
// program's factory: its lines reach the dialog's 183/41 and 183/99 records.
class CustomerInfoThroughTheDialogTest : public FeedCustomersTest {
protected:
    CustomerInfoThroughTheDialogTest() {
        context.CustomersHost = std::make_shared<reg::CustomerHost>();
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        context.Sale.open = true;
    }
};

TEST_F(CustomerInfoThroughTheDialogTest, ALineOfTheFileChangesTheCustomerOnFile) {
    make_customers();
    // A reference, so the seek below loads C1 into the context's own buffer, not into a copy the
    // information step would not see.
    reg::RecordHandle& file = context.Handles.customer;
    reg::BindCustomerFields(context);
    context.CustomerBpOpen = true;
    // C1 loaded, as the sale's customer.
    fx.layer.bp_clear_record(file.handle, file.buffer);
    fx.layer.view(file.handle, file.buffer).set_text("CODE", "C1");
    ASSERT_EQ(fx.layer.bp_seek(file.handle, file.buffer), 1);
    // The sale's customer is given in three places that must agree: the file buffer, the
    // transaction header and the customerLoaded flag.
    context.Transaction->header().set_text("custcode", "C1");
    context.Sale.customerLoaded = true;
    // The bytes spell "A1,B2" and a line end: comma-separated fields, each a letter and its value,
    // so A gives PHONE "1" and B gives FAX "2".
    fx.write_file(fx.own, "custinfo.ini", {'A', '1', ',', 'B', '2', '\r', '\n'});

    // The local pointer keeps the dialog alive while the customer information is applied; the
    // factory has already made it known to the customer host.
    std::shared_ptr<reg::PartSyncDialog> dialog = reg::MakePartSyncDialog(context);
    ASSERT_TRUE(context.CustomersHost->SyncDialogPresent());
    reg::ApplyCustomerInfo(context, true);
    reg::BpRecord record = customer("C1");
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(view(record).text("PHONE"), "1");
    EXPECT_EQ(view(record).text("FAX"), "2");
    EXPECT_EQ(view(record).text("LASTNAME"), "SMITH");
    // The join date and expiry still 0 were stamped through the 183/99 record.
    EXPECT_EQ(view(record).date("JOINJDATE"), reg::pack_date(2026, 6, 15));

    // Releasing this pointer ends the dialog, and the host then reports none, so the host must not
    // keep it alive by itself.
    dialog.reset();
    EXPECT_FALSE(context.CustomersHost->SyncDialogPresent());
}

} // namespace
