// The feed pass's handler table and the record tests of its entries.
#include "register/sync/feed_handlers.h"

#include <algorithm>

#include "register/sync/feed_records.h"

namespace reg {

namespace {

// An empty list sets no condition and accepts every value.
bool one_of(const std::vector<long>& values, long value) {
    return values.empty() || std::find(values.begin(), values.end(), value) != values.end();
}

struct Entry {
    const char* name;
    // For example {107, nullptr, {20, 21}, {2, 3}, 6} wants 107 in the first field, 20 or 21 in
    // the second, 2 or 3 in the third, and at least six fields.
    FeedRecordTest test;
    bool complete; // applies the line (no table to change): answers 1 once the test passes
    int (*apply)(FeedPass&) = nullptr; // the record's handler (feed_records.h)
};

// Built on the first call and shared by the three functions below. The order counts:
// matching_feed_record answers the first entry that fits, and the handlers are handed out in the
// same order.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> table = {
        {"old item record 181", {181, nullptr, {0, 1, 2, 3, 4}, {}, 11}, false, ApplyOldItemRecord181},
        {"old item record 182", {182, nullptr, {1}, {}, 0}, false, ApplyOldItemRecord182},
        {"item record 183/1-2", {183, nullptr, {1, 2}, {}, 3}, false, ApplyItemRecord183},
        {"serial record 184", {184, nullptr, {1}, {}, 5}, false, ApplySerialRecord184},
        {"old item record 81", {81, nullptr, {}, {}, 5}, false, ApplyOldItemRecord81},
        {"department record 183/21", {183, nullptr, {21}, {}, 3}, false, ApplyDepartmentRecord183},
        {"department record 10", {10, nullptr, {}, {}, 11}, false, ApplyDepartmentRecord10},
        {"tare record 107/30", {107, nullptr, {30}, {1}, 5}, false, ApplyTareRecord},
        {"mix-and-match price group 107/20-21",
         {107, nullptr, {20, 21}, {1}, 7},
         false,
         ApplyMixMatchGroupRecord},
        {"mix-and-match quantity steps 107/20-21",
         {107, nullptr, {20, 21}, {2, 3}, 6},
         false,
         ApplyMixMatchStepsRecord},
        {"mix-and-match price group 92", {92, nullptr, {}, {}, 5}, false, ApplyMixMatchGroupRecord92},
        {"end record 99", {99, nullptr, {}, {}, 1, true}, true},
        {"exchange rate record 106/10", {106, nullptr, {10}, {1, 2}, 4}, false, ApplyExchangeRateRecord},
        {"tax record 106/20", {106, nullptr, {20}, {1, 2}, 4}, false, ApplyTaxRecord},
        {"on-hand record 105/10", {105, nullptr, {10}, {1}, 5}, false, ApplyOnHandRecord},
        {"customer record 183/41", {183, nullptr, {41}, {}, 3}, false, ApplyCustomerRecord41},
        {"loyalty record 183/99", {183, nullptr, {99}, {}, 3}, false, ApplyCustomerPointsRecord99},
        {"serial record TS", {0, "TS", {}, {}, 0}, false, ApplySerialRecordTs},
    };
    return table;
}

} // namespace

// Field numbers start at 0, so each field tested needs a count one higher; the count is checked
// before the field is read.
bool matches(const FeedPass& pass, const FeedRecordTest& test) {
    const int count = pass.FieldCount();
    if (count == 0) return false;
    // When code_text is set the numeric code is ignored, which is why the TS entry can carry 0.
    if (test.code_text ? pass.FieldText(0) != test.code_text : pass.FieldInt(0) != test.code) return false;
    if (!test.sub_codes.empty() && (count < 2 || !one_of(test.sub_codes, pass.FieldInt(1)))) return false;
    if (!test.field2.empty() && (count < 3 || !one_of(test.field2, pass.FieldInt(2)))) return false;
    // An exact test refuses extra fields: a line of 99 alone is the end record, 99 with a second
    // field is not. A minimum of 0 adds no condition.
    return test.exact ? count == test.min_fields : count >= test.min_fields;
}

std::vector<FeedPass::Handler> standard_feed_handlers() {
    std::vector<FeedPass::Handler> handlers;
    for (const Entry& entry : entries()) {
        const std::string name = entry.name;
        const FeedRecordTest test = entry.test;
        if (entry.complete) {
            // There is nothing to apply, so a match alone answers 1.
            handlers.push_back({name, [test](FeedPass& pass) { return matches(pass, test) ? 1 : 0; }});
        } else {
            // The test runs before the handler, so apply sees only lines of its own record type. A
            // line that does not fit answers 0; otherwise the handler's own answer is passed on.
            // Test and function pointer are captured by value.
            handlers.push_back({name, [test, apply = entry.apply](FeedPass& pass) {
                                    return matches(pass, test) ? apply(pass) : 0;
                                }});
        }
    }
    return handlers;
}

std::string matching_feed_record(const FeedPass& pass) {
    for (const Entry& entry : entries())
        if (matches(pass, entry.test)) return entry.name;
    // An empty name means that no entry fits the line.
    return {};
}

// Names come in table order, so position n here belongs to handler n of standard_feed_handlers.
std::vector<std::string> standard_feed_handler_names() {
    std::vector<std::string> names;
    for (const Entry& entry : entries())
        names.emplace_back(entry.name);
    return names;
}

} // namespace reg
