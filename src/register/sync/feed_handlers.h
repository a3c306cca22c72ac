// The handler table of the feed pass: one entry per record the register applies, in the
// order they are tried. Each entry tests the line's record code, sub-code (and field 2 where
// the record has a further key) and field count, and answers 0 without touching anything
// when the line is not its own.
#pragma once

#include <string>
#include <vector>

#include "register/sync/feed_pass.h"

namespace reg {

// What a line must hold for one record of the table. Empty lists accept any value.
struct FeedRecordTest {
    int code = 0;                    // field 0 as an integer
    const char* code_text = nullptr; // field 0 as text instead ("TS")
    std::vector<long> sub_codes;     // field 1
    std::vector<long> field2;        // field 2 (the further key)
    int min_fields = 0;              // at least this many fields
    bool exact = false;              // exactly min_fields fields
};

bool matches(const FeedPass& pass, const FeedRecordTest& test);

// The standard table. The record "99" alone is complete (it counts as applied); the other
// entries hand the lines that pass their tests to their record's handler (feed_records.h).
std::vector<FeedPass::Handler> standard_feed_handlers();

// The name of the first entry of the standard table whose tests the current line passes
// (the entry that is handed the line); empty when none.
std::string matching_feed_record(const FeedPass& pass);

// Names of the entries, in the table's order.
std::vector<std::string> standard_feed_handler_names();

} // namespace reg
