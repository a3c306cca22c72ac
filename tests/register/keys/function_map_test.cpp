// The map of the register functions: for every number from 0 to 300 the topic whose handler
// runs (or none) and the number the key custom-job hook receives (or none), checked against
// the dispatcher's handler slots.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "register/keys/function_dispatch.h"
#include "register/keys/function_map.h"

namespace {

using reg::FunctionTopic;

// The rows of the map as the register's function list gives them.
struct funcmap_Row {
    // Function numbers of one topic. A number may stand in one row only, which
    // funcmap_expected_topics checks while it flattens the rows.
    std::vector<int> numbers;
    FunctionTopic topic;
};

// Both ends are included: (77, 79) gives 77, 78, 79. A first above last gives an empty list.
std::vector<int> funcmap_range(int first, int last) {
    std::vector<int> out;
    for (int f = first; f <= last; ++f)
        out.push_back(f);
    return out;
}

// Concatenates in the order given and drops no duplicates, so a number repeated within a row still
// reaches the check for double listing.
std::vector<int> funcmap_join(std::vector<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Turns the rows into a lookup by number. Numbers in no row are left out of the map, and the test
// reads that absence as FunctionTopic::None.
std::map<int, FunctionTopic> funcmap_expected_topics() {
    const std::vector<funcmap_Row> rows = {
        {funcmap_range(1, 55), FunctionTopic::FirstKeys},
        {funcmap_join({{56, 60, 76, 89, 103, 162, 173}, funcmap_range(186, 190), {195, 196, 198, 200, 220, 221, 222}}),
         FunctionTopic::EntryModifiers},
        {funcmap_join({{57, 62}, funcmap_range(77, 79), funcmap_range(83, 88), funcmap_range(95, 100), {102},
                       funcmap_range(166, 168)}),
         FunctionTopic::SaleModes},
        {funcmap_join({{58, 59, 61, 63, 64}, funcmap_range(90, 93), {158, 159}, funcmap_range(174, 178),
                       funcmap_range(191, 194), {219}}),
         FunctionTopic::CashOffice},
        {funcmap_join({{101, 155, 170}, funcmap_range(209, 212), {231}, funcmap_range(234, 236), {254, 255}}),
         FunctionTopic::TenderCards},
        {funcmap_join({{157, 160, 172, 180, 204, 205, 208}, funcmap_range(215, 218), {223}}),
         FunctionTopic::Customers},
        {{156, 163, 164, 165, 182, 183, 213}, FunctionTopic::ProductSearch},
        {funcmap_join({funcmap_range(65, 68), {72, 80, 81, 184, 185, 232, 233}}), FunctionTopic::Orders},
        {funcmap_join({{171, 197, 202, 203, 206, 207}, funcmap_range(224, 229), funcmap_range(237, 253)}),
         FunctionTopic::ClerkAndOther},
        {{71, 161, 169}, FunctionTopic::Reprint},
        {{199}, FunctionTopic::VoidLine},
    };
    std::map<int, FunctionTopic> topics;
    for (const funcmap_Row& row : rows)
        for (int f : row.numbers) {
            // Has to come before the assignment, which would silently replace the earlier topic
            // and hide the double entry.
            EXPECT_EQ(topics.count(f), 0u) << f << " is listed twice";
            topics[f] = row.topic;
        }
    return topics;
}

// The numbers whose hook call names another function.
const std::map<int, int> funcmap_other_jobs = {{71, 22},   {161, 22},  {169, 22},  {199, 6},   {103, 96},
                                               {155, 10},  {158, 95},  {159, 96},  {180, 7},   {223, 7},
                                               {183, 182}, {200, 56},  {213, 163}, {219, 64},  {231, 29}};

TEST(FunctionMapTest, EveryNumberHasItsTopicAndCustomJobNumber) {
    const std::map<int, FunctionTopic> topics = funcmap_expected_topics();
    int none = 0;
    // Runs on past 255 so that 256 to 300 are also shown to have no topic, no handler slot and job
    // number 0.
    for (int f = 0; f <= 300; ++f) {
        const auto topic = topics.find(f);
        const FunctionTopic expected = topic == topics.end() ? FunctionTopic::None : topic->second;
        // Compares names instead of enum values so that a failure prints readable topics; the
        // std::string on one side makes it a comparison of text.
        EXPECT_EQ(reg::FunctionTopicName(reg::FunctionTopicOf(f)), std::string(reg::FunctionTopicName(expected)))
            << f;
        // The dispatcher runs a handler exactly for the numbers that have a topic.
        EXPECT_EQ(reg::FunctionHandlerSlot(f) != 0, expected != FunctionTopic::None) << f;

        // 0 stands for no job. A number with a topic passes itself unless funcmap_other_jobs
        // redirects it: 72 gives 72, 71 gives 22, and 69, which has no topic, stays 0.
        int job = 0;
        if (expected != FunctionTopic::None) {
            const auto other = funcmap_other_jobs.find(f);
            job = other == funcmap_other_jobs.end() ? f : other->second;
        }
        EXPECT_EQ(reg::KeyJobNumber(f), job) << f;
        // The limit keeps the 45 numbers from 256 to 300 out of the count; without it the total
        // would be 109 instead of 64.
        none += f <= 255 && expected == FunctionTopic::None;
    }
    EXPECT_EQ(none, 64);
}

TEST(FunctionMapTest, NamedCasesOfTheCustomJobTable) {
    struct Case {
        int function;
        // The number KeyJobNumber must return for the function, which may differ from the function
        // itself.
        int passes;
        bool runs;
    };
    for (const Case& c : {Case{200, 56, true}, Case{219, 64, true}, Case{213, 163, true}, Case{183, 182, true},
                          Case{191, 191, false}, Case{189, 189, false}, Case{198, 198, false},
                          Case{220, 220, false}, Case{188, 188, true}, Case{104, 0, false}}) {
        EXPECT_EQ(reg::KeyJobNumber(c.function), c.passes) << c.function;
        // The limit applies to the mapped number, not to the key pressed: 213 is above it but
        // passes 163 and runs, while 191 passes itself and does not. The cases 188 (runs) and 189
        // (does not) pin the constant to 188, and 104 fails at the lower end with 0.
        const bool runs = c.passes >= 1 && c.passes <= reg::kLastKeyJobFunction;
        EXPECT_EQ(runs, c.runs) << c.function;
    }
}

TEST(FunctionMapTest, NumbersSharingAHandlerShareATopicOrJoinTheFirstKeys) {
    for (int f = 1; f <= 255; ++f) {
        const int slot = reg::FunctionHandlerSlot(f);
        // Only numbers that borrow another number's handler are of interest; those without a
        // handler or with their own slot say nothing about sharing.
        if (slot == 0 || slot == f) continue;
        const FunctionTopic own = reg::FunctionTopicOf(f);
        const FunctionTopic shared = reg::FunctionTopicOf(slot);
        // Slots up to 55 belong to the FirstKeys topic, yet the numbers borrowing them keep a
        // topic of their own: 71, 161 and 169 use slot 22, and 199 uses slot 6. Above that, both
        // sides must agree, as 167 does with 166.
        if (slot <= 55)
            EXPECT_TRUE(own == FunctionTopic::Reprint || own == FunctionTopic::VoidLine) << f;
        else
            EXPECT_EQ(own, shared) << f;
    }
}

} // namespace
