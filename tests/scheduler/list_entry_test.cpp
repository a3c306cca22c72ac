// The daily event list's entries: which events get one and what it holds.
#include "scheduler/list_entry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "moments.h"
#include "platform/core/error.h"
#include "platform/time/clock.h"

namespace {

using platform::TDateTime;
using schedtest::at;

struct OfferCase {
    const char* name;
    const char* repeat_kind;
    int run_now;
    TDateTime next_run;
    int expected;
};

void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name << ": repeat kind \"" << c.repeat_kind << "\", run now " << c.run_now;
}

class OfferListEntryTest : public ::testing::TestWithParam<OfferCase> {
protected:
    platform::FixedClock clock{at(2026, 3, 6, 10)};
};

TEST_P(OfferListEntryTest, AddsOnlyEventsThatCanFallDueSoon) {
    const OfferCase& c = GetParam();
    scheduler::ListEntryOffer offer;
    offer.identity = "05/03/26 09:03:07";
    offer.repeat_kind = c.repeat_kind;
    offer.run_now = c.run_now;
    offer.next_run = c.next_run;
    scheduler::EventList list;
    EXPECT_EQ(scheduler::OfferListEntry(offer, clock, list), c.expected);
    EXPECT_EQ(list.size(), static_cast<std::size_t>(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Offers, OfferListEntryTest,
                         ::testing::Values(OfferCase{"today", "2", 0, at(2026, 3, 6, 23, 59), 1},
                                           OfferCase{"tomorrow", "2", 0, at(2026, 3, 7), 1},
                                           OfferCase{"day_after_tomorrow", "2", 0, at(2026, 3, 8), 0},
                                           OfferCase{"yesterday", "2", 0, at(2026, 3, 5, 23, 59), 0},
                                           OfferCase{"day_after_tomorrow_run_now", "2", 1, at(2026, 3, 8), 1},
                                           OfferCase{"run_now_kind", "9", 0, at(2026, 3, 8), 1},
                                           OfferCase{"logon_kind", "16", 0, 0.0, 1},
                                           OfferCase{"kind_with_a_leading_zero", "09", 0, at(2026, 3, 8), 0},
                                           OfferCase{"kind_17", "17", 0, at(2026, 3, 8), 0},
                                           OfferCase{"kind_with_a_leading_zero_today", "09", 0,
                                                     at(2026, 3, 6, 12), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListEntryTest, TheEntryHoldsTheOfferedValuesAndTheRunsHourAndMinute) {
    const platform::FixedClock clock{at(2026, 3, 6, 10)};
    scheduler::ListEntryOffer offer;
    offer.identity = "05/03/26 09:03:07";
    offer.repeat_kind = "2";
    offer.keep_run_now = "0";
    offer.file_name = "202635937.INI";
    offer.owner_name = "anna";
    offer.run_user_name = "bert";
    offer.delete_after_run_now = 1;
    offer.credentials = 2;
    offer.run_user_only = 1;
    offer.run_logged_on = 0;
    offer.run_logged_off = 1;
    offer.kind = "1";
    offer.executed_at = at(2026, 3, 5, 8, 5);
    offer.executed = 1;
    offer.next_run = at(2026, 3, 7, 8, 5);
    scheduler::EventList list;
    list.emplace_back();
    ASSERT_EQ(scheduler::OfferListEntry(offer, clock, list), 1);
    ASSERT_EQ(list.size(), 2u);
    const scheduler::EventListEntry& e = list.back();
    EXPECT_DOUBLE_EQ(e.identity, at(2026, 3, 5, 9, 3, 7));
    EXPECT_EQ(e.file_name, "202635937.INI");
    EXPECT_EQ(e.kind, "1");
    EXPECT_EQ(e.repeat_kind, "2");
    EXPECT_EQ(e.keep_run_now, "0");
    EXPECT_DOUBLE_EQ(e.next_run, at(2026, 3, 7, 8, 5));
    EXPECT_EQ(e.next_run_hour, "8");
    EXPECT_EQ(e.next_run_minute, "5");
    EXPECT_EQ(e.executed, 1);
    EXPECT_DOUBLE_EQ(e.executed_at, at(2026, 3, 5, 8, 5));
    EXPECT_EQ(e.credentials, 2);
    EXPECT_EQ(e.run_logged_off, 1);
    EXPECT_EQ(e.run_logged_on, 0);
    EXPECT_EQ(e.run_user_name, "bert");
    EXPECT_EQ(e.owner_name, "anna");
    EXPECT_EQ(e.run_user_only, 1);
    EXPECT_EQ(e.run_now, 0);
    EXPECT_EQ(e.delete_after_run_now, 1);
}

TEST(ListEntryTest, AnIdentityThatIsNoDateTimeAddsNothingAndRaises) {
    const platform::FixedClock clock{at(2026, 3, 6, 10)};
    scheduler::ListEntryOffer offer;
    offer.identity = "0";
    offer.repeat_kind = "2";
    offer.next_run = at(2026, 3, 6, 12);
    scheduler::EventList list;
    EXPECT_THROW(scheduler::OfferListEntry(offer, clock, list), platform::FormatError);
    EXPECT_TRUE(list.empty());
    offer.next_run = at(2026, 3, 9); // left out before the identity matters
    EXPECT_EQ(scheduler::OfferListEntry(offer, clock, list), 0);
}

} // namespace
