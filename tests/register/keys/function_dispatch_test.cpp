// Tests of the register function dispatcher: the numbers that do nothing, the shared handler
// slots, the result, the refusal, the custom-job hooks and the stepwise running of steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "keys_fixture.h"
#include "platform/core/error.h"
#include "register/keys/clerk_account_keys.h"
#include "register/keys/function_dispatch.h"

namespace {

using keystest::KeysTest;

// Sends function numbers through Reg_Function_operation and checks what they leave behind: the
// result, the key code, the log, the recorded host calls, the beeps and the open transaction.
// dispatch() makes one call with fixed arguments and keeps the key code in last_key, which the
// next call overwrites, so it has to be read in between. Other tests go straight to the slot
// lookup, RefuseFunction, the job helpers or RunStep. GoogleTest builds a new fixture per test,
// but numbers looped over inside one test share its context.
class DispatchTest : public KeysTest {
protected:
    int dispatch(int f) {
        int function = f;
        int tender_flags = 4;
        int asked = 0;
        // 99 is a marker: a function that leaves the key code alone hands it back, so last_key ==
        // 99 means untouched.
        int key = 99;
        int card_position = 2;
        const int result =
            reg::Reg_Function_operation(context, function, tender_flags, asked, key, card_position);
        EXPECT_EQ(function, f) << "the function number is never changed";
        last_key = key;
        return result;
    }
    int last_key = 0;
};

TEST_F(DispatchTest, NumbersThatDoNothingChangeNothingLogNothingAndRunNoJob) {
    // Five of these lie outside 1 to 255; the other thirteen, with 104 to 153 added below, are
    // gaps inside the range.
    std::vector<int> numbers = {0,  -3, -1, 256, 300, 69,  70,  73,  74,
                                75, 82, 94, 154, 179, 181, 201, 214, 230};
    for (int f = 104; f <= 153; ++f)
        numbers.push_back(f);
    open_sale(3);
    context.SetEntryText("1234");
    // A copy, not a view, because the transaction's own bytes are what a function could change
    // during the loop.
    const std::vector<std::uint8_t> before(context.Transaction->bytes().begin(),
                                           context.Transaction->bytes().end());
    for (int f : numbers) {
        EXPECT_EQ(dispatch(f), 0) << f;
        EXPECT_EQ(last_key, 99) << f;
    }
    EXPECT_TRUE(new_log_lines().empty()) << new_log_lines().front();
    EXPECT_TRUE(host->calls.empty()) << host->calls.front();
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(context.EntryText(), "1234");
    EXPECT_TRUE(context.Sale.open);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), context.Transaction->bytes().begin()));
}

TEST_F(DispatchTest, ExactlySixtyFourNumbersOfTheRangeDoNothing) {
    int none = 0;
    for (int f = 0; f <= 255; ++f) {
        EXPECT_EQ(reg::IsDoNothingFunction(f), reg::FunctionHandlerSlot(f) == 0) << f;
        none += reg::IsDoNothingFunction(f);
    }
    // The count is number 0, the thirteen single gaps listed in the first test and the fifty from
    // 104 to 153: 1 + 13 + 50 = 64.
    EXPECT_EQ(none, 64);
}

TEST_F(DispatchTest, SharedGroupsReachOneHandlerThatSeesItsNumber) {
    struct Group {
        int slot;
        std::vector<int> numbers;
    };
    std::vector<Group> groups = {{6, {6, 199}},
                                 {22, {22, 71, 161, 169}},
                                 {101, {101, 234, 235}},
                                 {166, {166, 167}},
                                 {226, {226, 227, 228}}};
    // Extends the 226 group through back(), so that group must stay last in the list; it ends with
    // 3 + 17 = 20 numbers.
    for (int f = 237; f <= 253; ++f)
        groups.back().numbers.push_back(f);
    for (const Group& g : groups) {
        for (int f : g.numbers) {
            EXPECT_EQ(reg::FunctionHandlerSlot(f), g.slot) << f;
            EXPECT_EQ(reg::FunctionHandlerOf(reg::FunctionHandlerSlot(f)), reg::FunctionHandlerOf(g.slot))
                << f;
        }
    }
    // A number outside the groups has its own slot.
    for (int f : {1, 5, 7, 55, 56, 171, 189, 200, 229, 236, 254, 255})
        EXPECT_EQ(reg::FunctionHandlerSlot(f), f) << f;

    // Both numbers of the void-line group reach its handler.
    EXPECT_EQ(dispatch(6), 0);
    EXPECT_EQ(dispatch(199), 0);
    const std::vector<std::string> lines = log_lines();
    // One log line per dispatch: 6 and 199 together give two, which shows that 199 runs the
    // handler and not just that it shares the slot.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "key_void_line"), 2);
}

TEST_F(DispatchTest, TheResultIsZeroForEveryNumber) {
    // Filled beforehand so that the empty value checked after the loop proves it was cleared on
    // the way.
    context.EntryCopy = "saved";
    // The functions that sign a person in, ask for a customer, a comment or a postal code, open
    // a window of their own or close the register are run by their own tests.
    const std::set<int> asks_or_closes = {4,   7,   29,  32,  39,  40,  61,  157,
                                          171, 172, 180, 185, 197, 217, 219, 223};
    // Starts and ends one step outside 0 to 255, so both out-of-range sides are covered. The
    // context is not reset between numbers, so each one runs on the state left by those before it.
    for (int f = -1; f <= 256; ++f) {
        if (asks_or_closes.count(f) != 0 || reg::ClerkKeyNumber(f) != 0) continue;
        // Scripted answers have to be queued before the dispatch that opens the prompt, and only
        // for numbers that ask.
        if (f == 27 || f == 28) fx.ui.expect_input("", false); // the coupon keys' prompt, cancelled
        if (f == 196) fx.ui.expect_input("", false);           // the tare entry, cancelled
        if (f == 30 || f == 58 || f == 59 || (f >= 191 && f <= 194))
            fx.ui.expect_input("", false); // the amount of a paid out or float, cancelled
        if (f == 31) fx.ui.expect(platform::ui::ModalResult::Cancel); // no totals file: not counted
        EXPECT_EQ(dispatch(f), 0) << f;
    }
    EXPECT_EQ(context.EntryCopy, "");
}

TEST_F(DispatchTest, RefusalIsTheBeepAlone) {
    context.SetEntryText("77");
    reg::RefuseFunction(context);
    // A single refusal counts as two beeps here.
    EXPECT_EQ(beeps(), 2) << fx.ui.transcript();
    EXPECT_EQ(context.EntryText(), "77");
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Warning).empty());
}

TEST_F(DispatchTest, DiscountKeyJobTakesThePlaceOfTheFunctionsJob) {
    reg::RunDiscountOrFunctionJob(context, 2);
    // Once set, the job number stays in force: 2 and 36 both run job 17, while RunFunctionJob with
    // 5 ignores it and still passes its own number.
    context.DiscountKeyJob = 17;
    reg::RunDiscountOrFunctionJob(context, 2);
    reg::RunDiscountOrFunctionJob(context, 36);
    reg::RunFunctionJob(context, 5);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"RunKeyCustomJob 2", "RunCustomJob 17",
                                                     "RunCustomJob 17", "RunKeyCustomJob 5"}));
}

TEST_F(DispatchTest, AFailedStepIsLoggedAndTheChainGoesOn) {
    std::vector<std::string> ran;
    EXPECT_FALSE(reg::RunStep(context, "print header", "print header receipt",
                              [&] { throw platform::Error("boom"); }));
    EXPECT_FALSE(reg::RunStep(context, "totals", "Fines Applied", [&] { throw std::out_of_range("range"); }));
    EXPECT_TRUE(reg::RunStep(context, "next step", "next", [&] { ran.push_back("next"); }));
    EXPECT_EQ(ran, std::vector<std::string>{"next"});
    // The step's name is logged first, whether or not it succeeds; a failure adds a second line
    // made of the other text, " except: " and the exception's message. The successful step
    // therefore leaves one line and the failed ones two.
    EXPECT_EQ(new_log_lines(),
              (std::vector<std::string>{"print header", "print header receipt except: boom", "totals",
                                        "Fines Applied except: range", "next step"}));
}

TEST_F(DispatchTest, AnExceptionOutsideTheFamilyPassesThrough) {
    // An int is not derived from std::exception, so RunStep neither logs it as a failed step nor
    // turns it into false; the caller has to deal with it.
    EXPECT_THROW(reg::RunStep(context, "step", "step", [] { throw 42; }), int);
}

} // namespace
