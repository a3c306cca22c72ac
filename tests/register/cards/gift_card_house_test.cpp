// House gift cards: the rules by kind for activation, add value and redemption on a real
// giftcard.dbf in the store's shared data directory, an activation that finds the card
// activated by another register meanwhile, the record lock against another open of
// the table and against a second register process, the balance screen and its receipt lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "gift_host_fixture.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/cards/gift_card_dialog.h"
#include "register/sale/sale_transaction.h"

namespace {

using platform::encode_date;
using platform::TDateTime;
using platform::ui::ModalResult;

// Both day counts go into the store settings in SetUp and come back in the expected dates. They
// differ, so a rule that reads the wrong one gives a date 7 days off.
constexpr int kHouseRewardDays = 14;
constexpr int kHouseValueDays = 7;

// One card as the tests put it into the table; dates 0 stay empty.
struct HouseCard {
    std::string number;
    double balance = 0;
    TDateTime activated = 0;
    TDateTime effective = 0;
    // A slot with date 0 keeps its date field empty, but its amount is still written, so {0, 0}
    // makes a gap between two filled slots.
    std::vector<std::pair<TDateTime, double>> rewards = {}; // from slot 00 on
};

// A card as read back from the table.
struct HouseRow {
    double balance = 0;
    TDateTime activated = 0;
    TDateTime effective = 0;
    int store = 0;
    std::string transaction;
    std::string customer;
    std::vector<std::pair<TDateTime, double>> rewards;
};

// Builds the field name of one reward slot with a two-digit number: "EFF_DATE" and 0 give
// EFF_DATE00, "EFF_AMT" and 19 give EFF_AMT19.
std::string house_slot(const char* prefix, int slot) {
    return platform::format_c("%s%02d", prefix, slot);
}

class HouseCardTest : public gifttest::GiftHostTest {
protected:
    // Gives each test an empty GIFTCARD table, both waiting periods and an open sale. The customer
    // code CUST42 is not passed to any card call, so where a test finds it on a card, the dialog
    // has taken it from this sale's header.
    void SetUp() override {
        GiftHostTest::SetUp();
        fx.make_table("GIFTCARD", fx.sharedData);
        fx.set_store_number(shared::StoreTagField::GC_days_become_effective, kHouseValueDays);
        fx.set_store_number(shared::StoreTagField::GC_days_reward_become_effective, kHouseRewardDays);
        host(4);
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", "000123");
        context.Transaction->header().set_text("custcode", "CUST42");
        context.Sale.open = true;
    }

    TDateTime today() const { return platform::date_of(fx.clock.now()); }
    void set_today(int year, int month, int day) {
        // The clock stands at 10:30, not midnight, so a date that kept its time of day would
        // differ from the whole-day values expected in the result record.
        fx.clock.set(encode_date(year, month, day) + platform::encode_time(10, 30, 0));
    }

    void add_card(const HouseCard& card) {
        fx.add_row(fx.sharedData, "giftcard.dbf", [&](platform::data::Table& t) {
            t.FieldByName("cardnum").SetAsString(card.number);
            t.FieldByName("balance").SetAsFloat(card.balance);
            if (card.activated != 0) t.FieldByName("date_act").SetAsDateTime(card.activated);
            if (card.effective != 0) t.FieldByName("date_eff").SetAsDateTime(card.effective);
            for (std::size_t i = 0; i < card.rewards.size(); ++i) {
                if (card.rewards[i].first != 0)
                    t.FieldByName(house_slot("EFF_DATE", static_cast<int>(i)))
                        .SetAsDateTime(card.rewards[i].first);
                t.FieldByName(house_slot("EFF_AMT", static_cast<int>(i))).SetAsFloat(card.rewards[i].second);
            }
        });
    }

    // The table opened on its own, positioned on the card (fails the test when it is missing).
    void open_card(platform::data::Table& t, const std::string& number) {
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("giftcard.dbf");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("cardnum").AsString()) == number) return;
        FAIL() << "card " << number << " not in the table";
    }

    // Opens a table object of its own, so the checks see what was posted to the file and not the
    // record the dialog has loaded. An empty date comes back as 0, as in HouseCard.
    HouseRow read_card(const std::string& number) {
        platform::data::Table t(&fx.clock);
        open_card(t, number);
        auto date = [&](const std::string& name) {
            const auto& f = t.FieldByName(name);
            return f.IsNull() ? 0.0 : platform::date_of(f.AsDateTime());
        };
        HouseRow row;
        row.balance = t.FieldByName("balance").AsFloat();
        row.activated = date("date_act");
        row.effective = date("date_eff");
        row.store = static_cast<int>(t.FieldByName("store_act").AsInteger());
        row.transaction = platform::trim(t.FieldByName("trans_act").AsString());
        row.customer = platform::trim(t.FieldByName("cust_act").AsString());
        for (int slot = 0; slot < 20; ++slot)
            row.rewards.emplace_back(date(house_slot("EFF_DATE", slot)),
                                     t.FieldByName(house_slot("EFF_AMT", slot)).AsFloat());
        t.Close();
        return row;
    }

    int card_count() {
        platform::data::Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("giftcard.dbf");
        t.Open();
        int count = 0;
        for (t.First(); !t.Eof(); t.Next())
            ++count;
        t.Close();
        return count;
    }

    // Returns the descriptions of the sale's lines in order; line codes are appended to codes when
    // it is given, without clearing it first. std::as_const is needed for read-only access, since
    // a const method does not make the object behind context.Transaction const.
    std::vector<std::string> sale_texts(std::vector<std::string>* codes = nullptr) const {
        std::vector<std::string> texts;
        for (int i = 0; i < context.Transaction->line_count(); ++i) {
            const auto line = std::as_const(*context.Transaction).line(i);
            texts.push_back(line.text("desc"));
            if (codes) codes->push_back(line.text("code"));
        }
        return texts;
    }

    // Each call makes a fresh form with its own HouseResult, while the sale, the options and the
    // host state live in the shared context. The kind is set before any card call because the
    // rules for dates, slots and balance depend on it.
    std::unique_ptr<reg::TForm3> dialog(const std::string& kind) {
        auto form = std::make_unique<reg::TForm3>(context);
        form->CardKind = kind;
        return form;
    }
};

// Runs each case on March 10. GIM is effective at once, GXX keeps the April 1 date the card
// already had, GC waits 7 days until March 17 and GR 14 days until March 24. With several dates
// allowed, GR leaves the balance at 0, is effective at once, and puts the 50 into slot 00 dated
// March 24.
TEST_F(HouseCardTest, ActivationSetsTheCardAndItsEffectiveDateByKind) {
    set_today(2024, 3, 10);
    const TDateTime march10 = encode_date(2024, 3, 10);
    const TDateTime april1 = encode_date(2024, 4, 1);
    struct Case {
        const char* kind;
        bool multiple_dates;
        double balance;
        TDateTime effective;
        double slot00;
        TDateTime slot00_date;
    };
    const Case cases[] = {
        {"GIM", false, 50, march10, 0, 0},
        {"GXX", false, 50, april1, 0, 0},
        {"GR", true, 0, march10, 50, march10 + kHouseRewardDays},
        {"GR", false, 50, march10 + kHouseRewardDays, 0, 0},
        {"GC", false, 50, march10 + kHouseValueDays, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.multiple_dates ? " with several dates" : ""));
        context.Options.RewardsMultipleEffectiveDates = c.multiple_dates;
        const std::string number = "7000" + std::to_string(++n);
        // Reward slot 01 holds an old amount: the reward activation clears it, its date stays.
        add_card({number, 0, 0, april1, {{0, 0}, {encode_date(2023, 1, 1), 9.5}}});
        reg::HouseResultRecord result;
        // The amount goes in as -50, yet 50 is expected on the card and in appliedAmount(), so an
        // activation drops the sign.
        ASSERT_TRUE(dialog(c.kind)->HouseActivate(number, "000123", -50, result));
        const HouseRow row = read_card(number);
        EXPECT_DOUBLE_EQ(row.balance, c.balance);
        EXPECT_EQ(row.activated, march10);
        EXPECT_EQ(row.effective, c.effective);
        EXPECT_EQ(row.store, 1);
        EXPECT_EQ(row.transaction, "000123");
        EXPECT_EQ(row.customer, "CUST42");
        EXPECT_DOUBLE_EQ(row.rewards[0].second, c.slot00);
        if (c.slot00 != 0) {
            EXPECT_EQ(row.rewards[0].first, c.slot00_date);
        }
        EXPECT_DOUBLE_EQ(row.rewards[1].second, c.multiple_dates ? 0.0 : 9.5);
        EXPECT_EQ(row.rewards[1].first, encode_date(2023, 1, 1));
        EXPECT_DOUBLE_EQ(result.appliedAmount(), 50);
        EXPECT_DOUBLE_EQ(result.balance(), c.balance);
        EXPECT_EQ(result.effectiveDate(), c.effective);
    }
}

TEST_F(HouseCardTest, ACardActivatedElsewhereMeanwhileIsLoadedNotActivatedAgain) {
    // Another register activates the card with 40.00 after this one found it not activated and
    // before it locks the record: this amount is added as onto any activated card.
    const TDateTime earlier = today() - 3;
    struct Case {
        const char* kind;
        bool multiple_dates;
        double balance;
        double slot00, slot01;
    };
    // A dated reward goes into the next free slot.
    const Case cases[] = {{"GC", false, 60, 0, 0}, {"GR", true, 0, 40, 20}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        context.Options.RewardsMultipleEffectiveDates = c.multiple_dates;
        const std::string number = "7100" + std::to_string(++n);
        add_card({number, 0});
        auto form = dialog(c.kind);
        ASSERT_TRUE(form->HouseNotActivated(number));
        bool activated = false;
        // BeforeEdit runs just before the dialog's edit locks the record, which is the gap in
        // which another register can still write. The hook uses a second table object without a
        // hook of its own, so its Edit does not call back into this one.
        context.GiftHost.GiftCardTable->BeforeEdit = [&](platform::data::DataSet&) {
            // Were the hook to act again on a later edit, it would overwrite the amounts the
            // dialog has written.
            if (activated) return;
            activated = true;
            platform::data::Table other(&fx.clock);
            open_card(other, number);
            other.Edit();
            other.FieldByName("balance").SetAsFloat(c.multiple_dates ? 0 : 40);
            if (c.multiple_dates) other.FieldByName("EFF_AMT00").SetAsFloat(40);
            other.FieldByName("date_act").SetAsDateTime(earlier);
            other.FieldByName("date_eff").SetAsDateTime(earlier);
            other.FieldByName("trans_act").SetAsString("000777");
            // Post writes the row and ends this edit, so the dialog's own Edit, which follows,
            // finds the record free.
            other.Post();
        };

        reg::HouseResultRecord result;
        bool loaded = false;
        ASSERT_TRUE(form->HouseActivate(number, "000123", 20, result, &loaded));
        // The hook holds references to this round's locals, such as number and activated, so it
        // has to be gone before they go out of scope.
        context.GiftHost.GiftCardTable->BeforeEdit = nullptr;
        ASSERT_TRUE(activated);
        EXPECT_TRUE(loaded);
        const HouseRow row = read_card(number);
        EXPECT_DOUBLE_EQ(row.balance, c.balance);
        EXPECT_DOUBLE_EQ(row.rewards[0].second, c.slot00);
        EXPECT_DOUBLE_EQ(row.rewards[1].second, c.slot01);
        EXPECT_EQ(row.activated, earlier);
        // The first activation keeps its date and transaction; if the dialog had activated the
        // card again, 000123 and today's date would stand here.
        EXPECT_EQ(row.transaction, "000777");
        // For GC the previous balance is the 40 the other register wrote, not the 0 this one saw
        // earlier.
        EXPECT_DOUBLE_EQ(result.previousBalance(), c.multiple_dates ? 0 : 40);
        EXPECT_DOUBLE_EQ(result.balance(), c.balance);
        EXPECT_DOUBLE_EQ(result.appliedAmount(), 20);
    }
}

// HouseNotActivated answers false for a number that is not in the table as well, so false alone
// does not mean that the card is active. The row count of 1 shows that neither call appended the
// unknown number.
TEST_F(HouseCardTest, AnUnknownCardIsNeitherActivatedNorAdded) {
    add_card({"11112222", 0});
    reg::HouseResultRecord result;
    auto form = dialog("GC");
    EXPECT_FALSE(form->HouseActivate("99990000", "000123", 20, result));
    EXPECT_FALSE(form->HouseAddValue("99990000", "000123", 20, result));
    EXPECT_FALSE(form->HouseNotActivated("99990000"));
    EXPECT_TRUE(form->HouseNotActivated("11112222"));
    EXPECT_EQ(card_count(), 1);
}

// Deletes the files named GIFTCARD whatever their extension or case. A missing table then gives
// the same message as an unknown number. HouseReadCard reports into the record passed in,
// HouseRedeem into the form's own HouseResult.
TEST_F(HouseCardTest, AMissingTableCountsAsNotFound) {
    for (const auto& entry : std::filesystem::directory_iterator(fx.sharedData))
        if (platform::upper_cp1252(entry.path().stem().string()) == "GIFTCARD")
            std::filesystem::remove(entry.path());
    auto form = dialog("GC");
    reg::HouseResultRecord result;
    EXPECT_FALSE(form->HouseReadCard("11112222", "000123", result));
    EXPECT_EQ(result.message(), "Gift Card Number Not Found");
    EXPECT_FALSE(form->HouseRedeem("11112222", "000123", 5));
    EXPECT_EQ(form->HouseResult.message(), "Gift Card Number Not Found");
    EXPECT_FALSE(form->HouseActivate("11112222", "000123", 5, result));
}

TEST_F(HouseCardTest, ACardLockedElsewhereIsRetriedThenLoggedAndLeftAsItWas) {
    add_card({"1234567890125678", 10, today(), today()});
    platform::data::Table other(&fx.clock);
    open_card(other, "1234567890125678");
    other.Edit(); // another register holds the card
    const int sleeps = fx.clock.sleeps();
    reg::HouseResultRecord result;
    EXPECT_FALSE(dialog("GC")->HouseAddValue("1234567890125678", "000123", 25, result));
    EXPECT_GE(fx.clock.sleeps() - sleeps, 4); // the table layer's retries, on the register's clock
    // Cancel drops the edit without writing, so the 10 read below shows that the refused call
    // changed nothing.
    other.Cancel();
    other.Close();
    EXPECT_DOUBLE_EQ(read_card("1234567890125678").balance, 10);
    const std::string log = log_text();
    // The log line carries the transaction, the first and last four digits and the amount:
    // 1234567890125678 becomes 1234********5678.
    EXPECT_NE(log.find("000123  1234********5678  25.00"), std::string::npos) << log;
    EXPECT_EQ(log.find("1234567890125678"), std::string::npos) << "the card number is masked";
    // The lock is released: the next change goes through.
    EXPECT_TRUE(dialog("GC")->HouseAddValue("1234567890125678", "000123", 25, result));
    // 10 + 25 = 35 rather than 60, so the refused first call was not applied later.
    EXPECT_DOUBLE_EQ(read_card("1234567890125678").balance, 35);
}

// Each card starts with balance 10 and gets 20. GIM pulls a later effective date forward to today
// and leaves an earlier one. GR without several dates takes the later of the old date and today +
// 14: 30 days ago becomes today + 14, while 30 days ahead stays. GXX and GC leave the date alone.
// The dated GR changes neither balance nor effective date.
TEST_F(HouseCardTest, AddValueFollowsTheKindRules) {
    const TDateTime now = today();
    const TDateTime later = now + 30;
    const TDateTime earlier = now - 30;
    struct Case {
        const char* kind;
        bool multiple_dates;
        TDateTime effective_before;
        double balance;
        TDateTime effective;
    };
    const Case cases[] = {
        {"GIM", false, later, 30, now},   {"GIM", false, earlier, 30, earlier},
        {"GXX", false, later, 30, later}, {"GR", false, earlier, 30, now + kHouseRewardDays},
        {"GR", false, later, 30, later},  {"GR", true, later, 10, later}, // into the first free slot
        {"GC", false, later, 30, later}, // another kind leaves the effective date
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " effective " + std::to_string(c.effective_before - now));
        context.Options.RewardsMultipleEffectiveDates = c.multiple_dates;
        const std::string number = "8000" + std::to_string(++n);
        // Slots 00 and 01 are taken, so the first free one is 02; a rule that wrote to slot 00
        // regardless would change the 1 checked at the end of the loop.
        add_card({number, 10, earlier, c.effective_before, {{earlier, 1}, {earlier, 2}}});
        reg::HouseResultRecord result;
        ASSERT_TRUE(dialog(c.kind)->HouseAddValue(number, "000123", 20, result));
        const HouseRow row = read_card(number);
        EXPECT_DOUBLE_EQ(row.balance, c.balance);
        EXPECT_EQ(row.effective, c.effective);
        EXPECT_DOUBLE_EQ(result.previousBalance(), 10);
        EXPECT_DOUBLE_EQ(result.balance(), c.balance);
        EXPECT_DOUBLE_EQ(result.appliedAmount(), 20);
        const bool slotted = c.multiple_dates;
        EXPECT_DOUBLE_EQ(row.rewards[2].second, slotted ? 20.0 : 0.0);
        if (slotted) {
            EXPECT_EQ(row.rewards[2].first, now + kHouseRewardDays);
        }
        EXPECT_DOUBLE_EQ(row.rewards[0].second, 1);
    }
}

TEST_F(HouseCardTest, ARewardOnAFullCardGoesIntoTheLastSlotWithTheNewDate) {
    context.Options.RewardsMultipleEffectiveDates = true;
    const TDateTime old = today() - 100;
    HouseCard card{"5555", 10, old, old};
    for (int slot = 0; slot < 20; ++slot)
        card.rewards.emplace_back(old + slot, slot == 19 ? 1.25 : 5.0);
    add_card(card);
    reg::HouseResultRecord result;
    ASSERT_TRUE(dialog("GR")->HouseAddValue("5555", "000123", 2.333, result));
    const HouseRow row = read_card("5555");
    // 1.25 + 2.333 = 3.583, kept as 3.58 in whole cents. The slot has one date, so the old 1.25
    // now waits until today + 14 as well.
    EXPECT_DOUBLE_EQ(row.rewards[19].second, 3.58);
    EXPECT_EQ(row.rewards[19].first, today() + kHouseRewardDays);
    EXPECT_EQ(row.rewards[18].first, old + 18);
    EXPECT_DOUBLE_EQ(row.balance, 10);
}

// A redemption larger than the balance succeeds with what is there: 30 asked of 25 gives 25, so
// the caller has to read redeemedAmount() to know what is still to pay. At balance 0 the next call
// fails. GR takes the full amount instead: 25 - 30 = -5.
TEST_F(HouseCardTest, RedemptionTakesWhatTheBalanceCoversThenRefuses) {
    const TDateTime old = today() - 30;
    add_card({"6001", 25, old, old});
    add_card({"6002", 25, old, old});
    auto form = dialog("GC");
    ASSERT_TRUE(form->HouseRedeem("6001", "000123", 30));
    EXPECT_TRUE(form->HouseResult.success());
    EXPECT_DOUBLE_EQ(form->HouseResult.redeemedAmount(), 25);
    EXPECT_DOUBLE_EQ(form->HouseResult.previousBalance(), 25);
    EXPECT_DOUBLE_EQ(form->HouseResult.balance(), 0);
    EXPECT_DOUBLE_EQ(read_card("6001").balance, 0);
    EXPECT_FALSE(form->HouseRedeem("6001", "000123", 30));
    EXPECT_EQ(form->HouseResult.message(), "Gift Card Balance is Zero");

    ASSERT_TRUE(form->HouseRedeem("6002", "000123", 10.10));
    EXPECT_DOUBLE_EQ(read_card("6002").balance, 14.90);

    // A reward redemption may take the balance below 0.
    add_card({"6003", 25, old, old});
    auto reward = dialog("GR");
    ASSERT_TRUE(reward->HouseRedeem("6003", "000123", 30));
    EXPECT_DOUBLE_EQ(reward->HouseResult.redeemedAmount(), 30);
    EXPECT_DOUBLE_EQ(read_card("6003").balance, -5);
}

TEST_F(HouseCardTest, RedemptionWaitsForTheEffectiveDateExceptForRewardsAndGxx) {
    add_card({"7001", 40, today(), 0});
    add_card({"7002", 40, 0, 0});
    EXPECT_FALSE(dialog("GC")->HouseRedeem("7002", "000123", 5));
    auto gc = dialog("GC");
    EXPECT_FALSE(gc->HouseRedeem("7001", "000123", 5));
    // The expected date is fixed text while the card is activated on today(), so this test depends
    // on the day at which the fixture's clock starts.
    EXPECT_EQ(gc->HouseResult.message(), "Effective Date is Jun 22 2026");
    for (const char* kind : {"GXX", "GR"}) {
        auto form = dialog(kind);
        EXPECT_TRUE(form->HouseRedeem("7001", "000123", 5)) << kind;
    }
    EXPECT_DOUBLE_EQ(read_card("7001").balance, 30);
    auto missing = dialog("GC");
    EXPECT_FALSE(missing->HouseRedeem("7003", "000123", 5));
    EXPECT_EQ(missing->HouseResult.message(), "Gift Card Number Not Found");
    // GXX skips the effective date but not the activation check, so a card with no activation date
    // is still refused.
    auto inactive = dialog("GXX");
    EXPECT_FALSE(inactive->HouseRedeem("7002", "000123", 5));
    EXPECT_EQ(inactive->HouseResult.message(), "Gift Card Not Activated");
}

TEST_F(HouseCardTest, CardDatesShowAsMonthDayAndYear) {
    EXPECT_EQ(reg::TForm3::FormatCardDate(0), "n/a");
    EXPECT_EQ(reg::TForm3::FormatCardDate(encode_date(2024, 3, 10)), "Mar 10 2024");
    EXPECT_EQ(reg::TForm3::FormatCardDate(encode_date(2026, 12, 1)), "Dec 01 2026");
}

// Two processes work on one card of 300.00 through the same file, so the record lock has to hold
// between processes and not just between table objects. Each child reports the cents it redeemed;
// a balance spent twice would push the sum above 30000, an amount taken but not reported would
// leave it below.
TEST_F(HouseCardTest, TwoRegistersRedeemingOneCardNeverSpendTheSameBalance) {
    add_card({"9999000011112222", 300, today() - 10, today() - 10});
    testsupport::ChildProcess first;
    testsupport::ChildProcess second;
    const std::string helper = testsupport::helper_path("HOUSE_REDEEMER");
    for (testsupport::ChildProcess* child : {&first, &second}) {
        child->start(helper, {dir.path(), "9999000011112222", "1000", "20"});
        // Both children must have reported ready before either gets its go, so that start-up time
        // does not let one finish before the other begins.
        ASSERT_EQ(child->read_line(30000), std::optional<std::string>("ready"));
    }
    first.write_line("go");
    second.write_line("go");
    long long total = 0;
    for (testsupport::ChildProcess* child : {&first, &second}) {
        const std::optional<std::string> done = child->read_line(120000);
        ASSERT_TRUE(done.has_value());
        std::istringstream words(*done);
        std::string word;
        long long cents = -1;
        words >> word >> cents;
        ASSERT_EQ(word, "done") << *done;
        total += cents;
        EXPECT_EQ(child->wait(), 0);
    }
    EXPECT_EQ(total, 30000);
    EXPECT_DOUBLE_EQ(read_card("9999000011112222").balance, 0);
}

// Slot 01 is empty and leaves no line. With several dates allowed the pending total is 3 + 4.25 =
// 7.25, and the grand total adds the balance: 12.50 + 7.25 = 19.75.
TEST_F(HouseCardTest, TheBalanceScreenListsTheCardAndItsDatesOrItsRewards) {
    const TDateTime act = encode_date(2026, 5, 1);
    add_card({"4001", 12.5, act, 0, {{encode_date(2026, 7, 1), 3}, {0, 0}, {encode_date(2026, 8, 1), 4.25}}});
    auto form = dialog("GC");
    form->CardNumber = "4001";
    form->HouseBalanceScreen();
    EXPECT_EQ(form->ResultLines(),
              (std::vector<std::string>{"Card   :4001", "", "Balance:  12.50", "",
                                        "Activation Date: May 01 2026", "Effective  Date: n/a"}));
    EXPECT_TRUE(form->BitBtn1->isVisibleTo(form.get()));
    EXPECT_EQ(form->StatusText(), "");

    // The same form is asked again with another option, so the option is read on each call and the
    // lines are replaced, not added to.
    context.Options.RewardsMultipleEffectiveDates = true;
    form->HouseBalanceScreen();
    EXPECT_EQ(form->ResultLines(),
              (std::vector<std::string>{
                  "Card   :4001", "", "Balance:  12.50", "", "Pending Rewards :", "Jul 01 2026     : 3.00",
                  "Aug 01 2026     : 4.25", "Total Pending   : 7.25", "Total Rewards   : 19.75"}));

    form->CardNumber = "4009";
    form->HouseBalanceScreen();
    EXPECT_EQ(form->ResultLines(),
              (std::vector<std::string>{"Card   :4009", "", "Gift Card Number Not Found"}));
    form->CardNumber.clear();
    form->HouseBalanceScreen();
    EXPECT_EQ(form->ResultLines(), (std::vector<std::string>{"Invalid Card #"}));
}

// Goes through GiftCardBalance, which opens the dialog; the button then puts the lines into the
// sale. The number shows its first six and last four digits there. A card without rewards gets no
// reward lines even when several dates are allowed.
TEST_F(HouseCardTest, InfoOnReceiptAddsTheCardBalanceAndPendingRewards) {
    ASSERT_TRUE(reg::BindGiftHost(context));
    const TDateTime act = encode_date(2026, 5, 1);
    add_card({"1234567890123456",
              12.5,
              act,
              act,
              {{encode_date(2026, 7, 1), 3}, {0, 0}, {encode_date(2026, 8, 1), 4.25}}});
    add_card({"2234567890123456", 8, act, act});
    struct Case {
        const char* card;
        bool multiple_dates;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"1234567890123456",
         true,
         {"Gift Card: 123456******3456", "Balance  : 12.50", "Pending Rewards : ", "Jul 01 2026     : 3.00",
          "Aug 01 2026     : 4.25", "Total Pending   : 7.25", "Total Rewards   : 19.75"}},
        {"2234567890123456", true, {"Gift Card: 223456******3456", "Balance  : 8.00"}},
        {"2234567890123456",
         false,
         {"Gift Card: 223456******3456", "Balance  : 8.00", "Activation Date : May 01 2026",
          "Effective  Date : May 01 2026"}},
        {"9234567890123456", false, {"Gift Card: 923456******3456", "Gift Card Number Not Found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        context.Options.RewardsMultipleEffectiveDates = c.multiple_dates;
        // Lines of earlier cases stay in the sale, so the count before the call marks where this
        // case's lines begin.
        const int before = context.Transaction->line_count();
        // Registered before the call, because the dialog opens and closes inside GiftCardBalance.
        // The reference cast throws if some other dialog comes up.
        fx.ui.expect_dialog([](QDialog& d) {
            dynamic_cast<reg::TForm3&>(d).bitbtnInfoOnReceipt->click();
            return ModalResult::OK;
        });
        std::string buffer = c.card;
        EXPECT_EQ(reg::GiftCardBalance(context, buffer), 1);
        std::vector<std::string> texts = sale_texts();
        texts.erase(texts.begin(), texts.begin() + before);
        EXPECT_EQ(texts, c.lines);
    }
    // The last case was the unknown card, so the kept record must show its message and 0, not the
    // 8.00 of the card before.
    EXPECT_DOUBLE_EQ(context.GiftHost.LastHouseResult.balance(), 0);
    EXPECT_EQ(context.GiftHost.LastHouseResult.message(), "Gift Card Number Not Found");
}

TEST_F(HouseCardTest, PendingRewardLinesCarryTheirCodeAndTheTotal) {
    add_card({"3001", 10, today(), today(), {{encode_date(2026, 7, 1), 3}, {encode_date(2026, 8, 1), 4.25}}});
    add_card({"3002", 10, today(), today()});
    auto form = dialog("GR");
    // The total line needs a balance, and no card was read on this form, so it is set by hand: 10
    // + 3 + 4.25 = 17.25. A card without pending rewards adds no line, not even the heading.
    form->HouseResult.setBalance(10);
    form->AddPendingRewardLines("3002");
    EXPECT_EQ(context.Transaction->line_count(), 0);
    form->AddPendingRewardLines("3001");
    std::vector<std::string> codes;
    EXPECT_EQ(sale_texts(&codes),
              (std::vector<std::string>{"Pending Rewards :", "Jul 01 2026     : 3.00",
                                        "Aug 01 2026     : 4.25", "Total Rewards   : 17.25"}));
    EXPECT_EQ(codes, std::vector<std::string>(4, "GCC"));
}

} // namespace
