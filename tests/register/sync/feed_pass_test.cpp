// The feed pass: a batch of the change feed applied through the handler table, the rest put
// back ahead of newer lines; the line reader; the busy flag with its kernel lock, the
// recovery of a pass that stopped (in this process, and killed in a helper process); the
// batch limit below 1; the handler table's record tests and the item codes.
//
// Every file the tests look at is terminal 1's UPDATES folder:
//   UPDATES.PLU feed   UPDATES.LAR taken   UPDATES.SAV spill   UPDATES.STA busy
//   UPDATES.POS the progress note of a pass
#include "register/sync/feed_pass.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "register/sync/feed_busy_flag.h"
#include "register/sync/feed_handlers.h"
#include "register_fixture.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"

namespace {

namespace fs = platform::fs;

// "183<BA>1<BA><prefix><n>": an item line whose field 2 names it.
inline std::string item_line(const std::string& prefix, int n) {
    return std::string("183") + shared::kFeedSeparator + "1" + shared::kFeedSeparator + prefix +
           std::to_string(n);
}
// Lines from..to, each with CR LF.
inline std::string item_lines(const std::string& prefix, int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n)
        text += item_line(prefix, n) + "\r\n";
    return text;
}
// Field-2 names prefix<from> .. prefix<to>.
inline std::vector<std::string> names(const std::string& prefix, int from, int to) {
    std::vector<std::string> list;
    for (int n = from; n <= to; ++n)
        list.push_back(prefix + std::to_string(n));
    return list;
}

class FeedPassTest : public testsupport::RegisterContextTest {
protected:
    FeedPassTest() {
        testsupport::make_dirs(terminal + "/UPDATES");
        context.Options.DiagnosticLog = true;
    }

    // A handler ahead of the table that records the line's field 2 (the whole line in
    // `lines`) and applies it; `before` runs first and may raise.
    void record_lines() {
        pass.Handlers().insert(pass.Handlers().begin(), {"recorder", [this](reg::FeedPass& p) {
                                                             if (before) before(p);
                                                             lines.push_back(p.Line());
                                                             seen.push_back(p.FieldText(2));
                                                             return 1;
                                                         }});
    }

    reg::FeedPassEnvironment environment(long limit) {
        reg::FeedPassEnvironment e;
        e.terminal_dir = terminal;
        e.batch_limit = limit;
        e.show_count = [this](long n) { counts.push_back(n); };
        e.pump = [this] {
            ++pumps;
            if (on_pump) on_pump();
        };
        e.log = [this](std::string_view text) { log.emplace_back(text); };
        return e;
    }

    // Passes until the feed is absent (at most `most`); answers how many ran.
    int drain(long limit, int most = 20) {
        int passes = 0;
        while (fs::file_exists(files.feed) && passes < most) {
            pass.ApplyFeed(environment(limit));
            ++passes;
        }
        return passes;
    }

    static std::string text_of(const std::string& path) {
        return fs::file_exists(path) ? fs::read_file(path) : std::string("(none)");
    }
    // No pass at work and nothing left to recover.
    void expect_idle() {
        EXPECT_EQ(text_of(files.busy), "(none)");
        EXPECT_EQ(text_of(note_path), "(none)");
        EXPECT_EQ(text_of(files.spill), "(none)");
    }
    int log_count(const std::string& part) const {
        int n = 0;
        for (const std::string& line : log)
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }

    std::string terminal = dir.file("T1");
    shared::FeedFiles files{terminal, shared::kItemFeedExtension};
    std::string note_path = terminal + "/UPDATES/UPDATES.POS";
    reg::FeedPass pass{context};
    std::function<void(reg::FeedPass&)> before;
    std::function<void()> on_pump;
    std::vector<std::string> lines;
    std::vector<std::string> seen;
    std::vector<long> counts;
    int pumps = 0;
    std::vector<std::string> log;
};

// The stale-flag line of UPDATES.LOG.
inline constexpr const char* kStaleFlagText = "UPDATES.STA left by a feed pass that stopped";

constexpr char kSep = shared::kFeedSeparator;

// ---- The batch ----

TEST_F(FeedPassTest, TenLinesWithLimitFourApplyFourAndPutTheOtherSixBack) {
    record_lines();
    fs::write_file(files.feed, item_lines("L", 1, 10));
    fs::write_file(files.taken, "EARLIER PASS\r\n");

    pass.ApplyFeed(environment(4));

    EXPECT_EQ(seen, names("L", 1, 4));
    EXPECT_EQ(counts, (std::vector<long>{1, 2, 3, 4}));
    EXPECT_EQ(pumps, 4);
    EXPECT_EQ(text_of(files.feed), item_lines("L", 5, 10));
    EXPECT_EQ(text_of(files.taken), item_lines("L", 1, 10));
    expect_idle();
    EXPECT_TRUE(log.empty());

    // The next passes go on where this one stopped.
    EXPECT_EQ(drain(4), 2);
    EXPECT_EQ(seen, names("L", 1, 10));
    EXPECT_EQ(text_of(files.taken), item_lines("L", 9, 10));
    expect_idle();
}

TEST_F(FeedPassTest, BlankLinesAreSkippedAndNotCounted) {
    record_lines();
    fs::write_file(files.feed, "\r\n" + item_line("L", 1) + "\r\n\n\r\n" + item_line("L", 2) + "\n\r\n" +
                                   item_line("L", 3) + "\r\n");
    pass.ApplyFeed(environment(2));
    EXPECT_EQ(seen, names("L", 1, 2));
    EXPECT_EQ(counts, (std::vector<long>{1, 2}));
    // The spill starts at the first line past the batch, blank lines and all, unchanged.
    EXPECT_EQ(text_of(files.feed), "\r\n" + item_line("L", 3) + "\r\n");
}

TEST_F(FeedPassTest, EndRecordAloneCountsAsAppliedAndStampsTheLastUpdate) {
    struct Case {
        std::string line;
        bool applied;
    };
    for (const Case& c : {Case{"99", true}, Case{std::string("99") + kSep, false}, Case{"99,1", false}}) {
        SCOPED_TRACE(c.line);
        fs::remove_file(fx.ini_path());
        counts.clear();
        fs::write_file(files.feed, c.line + "\r\n");
        pass.ApplyFeed(environment(5));
        EXPECT_EQ(counts, std::vector<long>{1});
        EXPECT_EQ(platform::IniFile(fx.ini_path()).ReadString("PARTSYNC", "LastUpdated_Date", "none"),
                  c.applied ? "20260615" : "none");
        EXPECT_EQ(platform::IniFile(fx.ini_path()).ReadString("PARTSYNC", "LastUpdated_Time", "none"),
                  c.applied ? "1403" : "none");
    }
}

// ---- The line reader and the fields ----

TEST_F(FeedPassTest, EachLineChoosesItsSeparator) {
    std::vector<std::vector<std::string>> fields;
    pass.Handlers().insert(pass.Handlers().begin(), {"fields", [&](reg::FeedPass& p) {
                                                         std::vector<std::string> f;
                                                         for (int n = 0; n < p.FieldCount(); ++n)
                                                             f.push_back(p.FieldText(n));
                                                         fields.push_back(f);
                                                         return 1;
                                                     }});
    std::string many = "F0";
    for (int n = 1; n <= 120; ++n)
        many += kSep + ("F" + std::to_string(n));
    const std::string sep(1, kSep);
    fs::write_file(files.feed, "183,1,ABC\r\n" + ("183" + sep + "1" + sep + "A,B") + "\r\n" +
                                   ("A" + sep + sep) + "\r\n" + "A,,\r\n" + many + "\r\n");
    pass.ApplyFeed(environment(10));

    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], (std::vector<std::string>{"183", "1", "ABC"}));
    EXPECT_EQ(fields[1], (std::vector<std::string>{"183", "1", "A,B"}));
    EXPECT_EQ(fields[2], (std::vector<std::string>{"A", "", ""}));
    EXPECT_EQ(fields[3], (std::vector<std::string>{"A", "", ""}));
    // 120 separators: 99 fields, the text after the 99th separator dropped.
    ASSERT_EQ(fields[4].size(), 99u);
    EXPECT_EQ(fields[4].front(), "F0");
    EXPECT_EQ(fields[4].back(), "F98");
}

TEST_F(FeedPassTest, LongLinesAreReadInPiecesOf599Bytes) {
    record_lines();
    const std::string long_line(700, 'x');
    const std::string full_line(599, 'y');
    fs::write_file(files.feed, long_line + "\r\n" + full_line + "\r\nB\r\nC\rD\r\nE");
    pass.ApplyFeed(environment(10));

    std::vector<std::size_t> sizes;
    for (const std::string& line : lines)
        sizes.push_back(line.size());
    // 700 = 599 + 101; a 599-byte line's CR LF is a blank piece of its own.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{599, 101, 599, 1, 3, 1}));
    EXPECT_EQ(lines[3], "B");
    EXPECT_EQ(lines[4], "C\rD"); // only the CR before the LF is dropped
    EXPECT_EQ(lines[5], "E");    // the last line needs no line end
    EXPECT_EQ(counts.back(), 6);
}

TEST_F(FeedPassTest, FieldNumbersReadTheIntegerTheyStartWith) {
    pass.SetLine(std::string("183") + kSep + " 41" + kSep + "TS" + kSep + "-7x" + kSep + "");
    EXPECT_EQ(pass.FieldCount(), 5);
    EXPECT_EQ(pass.FieldInt(0), 183);
    EXPECT_EQ(pass.FieldInt(1), 41);
    EXPECT_EQ(pass.FieldInt(2), 0);
    EXPECT_EQ(pass.FieldInt(3), -7);
    EXPECT_EQ(pass.FieldInt(4), 0);
    EXPECT_EQ(pass.FieldInt(9), 0);
    EXPECT_EQ(pass.FieldText(9), "");
    pass.SetLine("");
    EXPECT_EQ(pass.FieldCount(), 0);
}

TEST_F(FeedPassTest, ItemCodesLoseTheirLeadingZerosUnlessKept) {
    struct Case {
        const char* text;
        const char* dropped;
    };
    for (const Case& c : {Case{"000123", "123"}, Case{"123", "123"}, Case{"A012", "A012"},
                          Case{" 012", " 012"}, Case{"000", ""}, Case{"", ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reg::feed_item_code(c.text, false), c.dropped);
        EXPECT_EQ(reg::feed_item_code(c.text, true), c.text);
    }
    // The pass takes the setting from its environment.
    std::vector<std::string> codes;
    pass.Handlers().insert(pass.Handlers().begin(), {"codes", [&](reg::FeedPass& p) {
                                                         codes.push_back(p.FieldCode(2));
                                                         return 1;
                                                     }});
    for (bool keep : {false, true}) {
        fs::write_file(files.feed, item_line("00", 42) + "\r\n");
        reg::FeedPassEnvironment e = environment(5);
        e.keep_zeros = keep;
        pass.ApplyFeed(e);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"42", "0042"}));
}

// ---- Limit below 1, handlers that raise, entries still to come ----

TEST_F(FeedPassTest, LimitBelowOneLeavesTheFeedAsItWas) {
    record_lines();
    fs::write_file(files.feed, item_lines("L", 1, 3));
    fs::write_file(files.taken, "EARLIER PASS\r\n");
    for (long limit : {0L, -2L}) {
        SCOPED_TRACE(limit);
        log.clear();
        pass.ApplyFeed(environment(limit));
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(text_of(files.feed), item_lines("L", 1, 3));
        EXPECT_EQ(text_of(files.taken), "EARLIER PASS\r\n");
        expect_idle();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "feed batch limit " + std::to_string(limit) +
                              " below 1: no line applied, the feed left as it is");
    }
    // Nothing waiting: nothing to say.
    fs::remove_file(files.feed);
    log.clear();
    pass.ApplyFeed(environment(0));
    EXPECT_TRUE(log.empty());
}

TEST_F(FeedPassTest, AHandlerThatRaisesLeavesItsLineNotAppliedAndTheNextLineGoesOn) {
    record_lines();
    before = [](reg::FeedPass& p) {
        if (p.FieldText(2)[0] == 'X') throw std::runtime_error("boom");
    };
    fs::write_file(files.feed,
                   item_line("L", 1) + "\r\n" + item_line("X", 2) + "\r\n" + item_line("L", 3) + "\r\n");
    pass.ApplyFeed(environment(5));
    EXPECT_EQ(seen, (std::vector<std::string>{"L1", "L3"}));
    EXPECT_EQ(counts, (std::vector<long>{1, 2, 3})); // counted all the same
    EXPECT_EQ(fx.diagnostic_log_texts(), std::vector<std::string>{"recorder except: boom"});
    expect_idle();

    // A pass whose only line raised applied nothing: no stamp.
    fs::remove_file(fx.ini_path());
    fs::write_file(files.feed, item_line("X", 4) + "\r\n");
    pass.ApplyFeed(environment(5));
    EXPECT_EQ(platform::IniFile(fx.ini_path()).ReadString("PARTSYNC", "LastUpdated_Date", "none"), "none");
}

TEST_F(FeedPassTest, EntriesThatApplyNothingLetTheirLinesBeReadAndCountedAndLeaveNoStamp) {
    // Entries ahead of the table for records 51 and 52 that read their lines and apply none.
    std::vector<std::string> read;
    for (const char* code : {"52", "51"})
        pass.Handlers().insert(pass.Handlers().begin(),
                               {std::string("record ") + code, [code, &read](reg::FeedPass& p) {
                                    if (p.FieldText(0) == code) read.push_back(code + (":" + p.FieldText(1)));
                                    return 0;
                                }});
    const std::string sep(1, kSep);
    const std::string feed =
        "51" + sep + "C1\r\n" + "51" + sep + "C2\r\n" + "52" + sep + "C1\r\n" + "55" + sep + "1\r\n";
    for (int round = 1; round <= 2; ++round) {
        fs::write_file(files.feed, feed);
        pass.ApplyFeed(environment(10));
    }
    const std::vector<std::string> once = {"51:C1", "51:C2", "52:C1"};
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(fx.diagnostic_log_texts().empty());
    EXPECT_EQ(counts, (std::vector<long>{1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(platform::IniFile(fx.ini_path()).ReadString("PARTSYNC", "LastUpdated_Date", "none"), "none");
}

// ---- The handler table's record tests ----

struct RecordCase {
    const char* name;
    std::vector<std::string> fields; // joined with 0xBA
    const char* entry;               // the entry that takes the line; "" none
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class FeedRecordTestTable : public FeedPassTest, public ::testing::WithParamInterface<RecordCase> {};

std::vector<std::string> fields_of(std::initializer_list<const char*> head, int total) {
    std::vector<std::string> f(head.begin(), head.end());
    while (static_cast<int>(f.size()) < total)
        f.push_back("v" + std::to_string(f.size()));
    return f;
}

TEST_P(FeedRecordTestTable, OnlyItsEntryTakesTheLine) {
    const RecordCase& c = GetParam();
    std::string line = c.fields.front();
    for (std::size_t n = 1; n < c.fields.size(); ++n)
        line += kSep + c.fields[n];
    pass.SetLine(line);
    EXPECT_EQ(reg::matching_feed_record(pass), c.entry);
    // The end record alone applies without a table to change.
    if (std::string(c.entry) == "end record 99") {
        EXPECT_EQ(pass.ApplyLine(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, FeedRecordTestTable,
    ::testing::Values(
        RecordCase{"Item181", fields_of({"181", "2"}, 11), "old item record 181"},
        RecordCase{"Item181TooShort", fields_of({"181", "2"}, 10), ""},
        RecordCase{"Item181BadType", fields_of({"181", "5"}, 11), ""},
        RecordCase{"Item182", {"182", "1"}, "old item record 182"},
        RecordCase{"Item182OtherSub", {"182", "2", "x"}, ""},
        RecordCase{"Item183Units", {"183", "2", "CODE"}, "item record 183/1-2"},
        RecordCase{"Item183TooShort", {"183", "1"}, ""},
        RecordCase{"Serial184", fields_of({"184", "1"}, 5), "serial record 184"},
        RecordCase{"Serial184TooShort", fields_of({"184", "1"}, 4), ""},
        RecordCase{"Item81", fields_of({"81"}, 5), "old item record 81"},
        RecordCase{"Department183", {"183", "21", "D"}, "department record 183/21"},
        RecordCase{"Department10", fields_of({"10"}, 11), "department record 10"},
        RecordCase{"Tare", fields_of({"107", "30", "1"}, 5), "tare record 107/30"},
        RecordCase{"TareOtherKey", fields_of({"107", "30", "2"}, 5), ""},
        RecordCase{"MixPriceGroup", fields_of({"107", "21", "1"}, 7), "mix-and-match price group 107/20-21"},
        RecordCase{"MixPriceGroupTooShort", fields_of({"107", "20", "1"}, 6), ""},
        RecordCase{"MixSteps", fields_of({"107", "20", "3"}, 6), "mix-and-match quantity steps 107/20-21"},
        RecordCase{"MixStepsOtherKey", fields_of({"107", "20", "4"}, 6), ""},
        RecordCase{"MixOld92", fields_of({"92"}, 5), "mix-and-match price group 92"},
        RecordCase{"End99", {"99"}, "end record 99"}, RecordCase{"End99WithMore", {"99", ""}, ""},
        RecordCase{"ExchangeRate", fields_of({"106", "10", "2"}, 4), "exchange rate record 106/10"},
        RecordCase{"ExchangeRateOtherKey", fields_of({"106", "10", "3"}, 4), ""},
        RecordCase{"Tax", fields_of({"106", "20", "1"}, 4), "tax record 106/20"},
        RecordCase{"OnHand", fields_of({"105", "10", "1"}, 5), "on-hand record 105/10"},
        RecordCase{"Customer", {"183", "41", "C"}, "customer record 183/41"},
        RecordCase{"Loyalty", {"183", "99", "C"}, "loyalty record 183/99"},
        RecordCase{"SerialTagged", {"TS", "x"}, "serial record TS"},
        RecordCase{"SerialTaggedLowerCase", {"ts", "x"}, ""},
        RecordCase{"UnknownCode", {"55", "1", "x"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedPassTest, CommaLinesReachTheirEntriesToo) {
    pass.SetLine("183,41,C");
    EXPECT_EQ(reg::matching_feed_record(pass), "customer record 183/41");
    EXPECT_EQ(pass.FieldText(2), "C");
}

// ---- The record files ----

TEST_F(FeedPassTest, RecordFilesHaveTheCodeIndexDuringThePassAndTheirOwnAfter) {
    fx.make_table("PLU");
    reg::RecordHandle& items = context.Handles.items;
    items.handle = fx.layer.bp_open("PLU");
    ASSERT_GE(items.handle, 0);
    const int code_tag = fx.layer.bp_tag_index(items.handle, "CODE");
    const int desc_tag = fx.layer.bp_tag_index(items.handle, "DESC");
    ASSERT_GE(code_tag, 0);
    ASSERT_GE(desc_tag, 0);
    ASSERT_NE(code_tag, desc_tag);
    fx.layer.bp_select_index(items.handle, desc_tag);

    int tag_in_pass = -1;
    std::size_t buffer_in_pass = 0;
    pass.Handlers().insert(pass.Handlers().begin(),
                           {"files", [&](reg::FeedPass& p) {
                                tag_in_pass = fx.layer.bp_current_tag(items.handle);
                                buffer_in_pass = p.FileRecord(reg::FeedRecordFile::Items).size();
                                EXPECT_TRUE(p.FileRecord(reg::FeedRecordFile::Customers).empty());
                                return 1;
                            }});
    fs::write_file(files.feed, item_lines("L", 1, 1));
    pass.ApplyFeed(environment(5));

    EXPECT_EQ(tag_in_pass, code_tag);
    EXPECT_EQ(buffer_in_pass, static_cast<std::size_t>(fx.layer.bp_record_size(items.handle)));
    EXPECT_EQ(fx.layer.bp_current_tag(items.handle), desc_tag);
    EXPECT_TRUE(pass.FileRecord(reg::FeedRecordFile::Items).empty());
    fx.layer.bp_close(items.handle);
    items.handle = -1;
}

TEST_F(FeedPassTest, APassAskedForWhileOneRunsDoesNothing) {
    record_lines();
    fs::write_file(files.feed, item_lines("L", 1, 3));
    reg::FeedPass other(context);
    other.Handlers().insert(other.Handlers().begin(), {"other", [](reg::FeedPass&) {
                                                           ADD_FAILURE() << "a second pass applied a line";
                                                           return 1;
                                                       }});
    on_pump = [&] {
        fs::append_file(files.feed, item_lines("M", pumps, pumps));
        pass.ApplyFeed(environment(10));  // the same pass, from its own pump
        other.ApplyFeed(environment(10)); // another pass of this process
    };
    pass.ApplyFeed(environment(10));
    EXPECT_EQ(seen, names("L", 1, 3));
    on_pump = nullptr;
    drain(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"L1", "L2", "L3", "M1", "M2", "M3"}));
    expect_idle();
}

// ---- A pass that stopped ----

TEST_F(FeedPassTest, AFailureOutsideTheHandlersIsFinishedByTheNextPass) {
    record_lines();
    fs::write_file(files.feed, item_lines("L", 1, 8));
    on_pump = [this] {
        if (pumps == 2) throw platform::FileError("the pump failed");
    };
    EXPECT_THROW(pass.ApplyFeed(environment(4)), platform::FileError);
    EXPECT_EQ(text_of(files.busy), "1"); // left for the recovery
    EXPECT_NE(text_of(note_path), "(none)");
    // A pass held by nobody is no live pass: the next one goes on.
    on_pump = nullptr;
    pass.ApplyFeed(environment(4));
    EXPECT_EQ(log_count(kStaleFlagText), 1);
    EXPECT_EQ(seen, names("L", 1, 6));
    EXPECT_EQ(drain(4), 1);
    EXPECT_EQ(seen, names("L", 1, 8));
    expect_idle();
    EXPECT_EQ(log_count(kStaleFlagText), 1);
}

// The state a pass leaves when it stops at each step; the next passes finish its work.
struct StoppedCase {
    const char* name;
    char stage;        // the note; 0: none
    int applied;       // "A": lines of UPDATES.LAR handled
    bool taken;        // UPDATES.LAR holds L1..L4
    std::string spill; // UPDATES.SAV as left
    std::string feed;  // UPDATES.PLU as left
    std::vector<std::string> expected;
};

void PrintTo(const StoppedCase& c, std::ostream* os) {
    *os << c.name;
}

class FeedStoppedPassTest : public FeedPassTest, public ::testing::WithParamInterface<StoppedCase> {};

TEST_P(FeedStoppedPassTest, TheNextPassesHandleEveryLineOnce) {
    const StoppedCase& c = GetParam();
    record_lines();
    if (c.taken) fs::write_file(files.taken, item_lines("L", 1, 4));
    if (!c.spill.empty()) fs::write_file(files.spill, c.spill);
    if (!c.feed.empty()) fs::write_file(files.feed, c.feed);
    fs::write_file(files.busy, "1");
    if (c.stage) {
        std::uint64_t value = 0;
        if (c.stage == 'A') value = item_lines("L", 1, c.applied).size();
        if (c.stage == 'S') value = item_lines("L", 3, 4).size();
        reg::FeedProgressNote note;
        note.open(note_path);
        note.write({static_cast<reg::FeedStage>(c.stage), value});
    }
    pass.ApplyFeed(environment(10));
    EXPECT_EQ(log_count(kStaleFlagText), 1);
    drain(10);
    EXPECT_EQ(seen, c.expected);
    expect_idle();
    EXPECT_EQ(text_of(files.feed), "(none)");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FeedStoppedPassTest,
    ::testing::Values(
        // Stopped before any note: the feed was not taken.
        StoppedCase{"BeforeTheTake", 0, 0, false, "", item_lines("L", 1, 3), names("L", 1, 3)},
        // Taking, and the take had not happened: the last pass's file is gone, the feed whole.
        StoppedCase{"TakingNotTaken", 'T', 0, false, "", item_lines("L", 1, 3), names("L", 1, 3)},
        // Taking, and the feed was taken: all of it is applied, then the newer lines.
        StoppedCase{"TakingTaken", 'T', 0, true, "", item_lines("L", 5, 6), names("L", 1, 6)},
        // Applying: the lines after the note, then the newer ones; a half-written spill is
        // written again.
        StoppedCase{"Applying", 'A', 2, true, item_lines("L", 3, 3) + "183", item_lines("L", 5, 5),
                    names("L", 3, 5)},
        // Applying, and the taken file was removed by hand since: the feed goes on.
        StoppedCase{"ApplyingWithoutTheTakenFile", 'A', 2, false, "", item_lines("L", 5, 5),
                    names("L", 5, 5)},
        // Spilled, with a put-back stopped half-way (part of the newer line appended): the
        // spill goes back once, ahead of the newer line.
        StoppedCase{"SpilledPutBackHalfWay", 'S', 0, true,
                    item_lines("L", 3, 4) + item_line("L", 5).substr(0, 4), item_lines("L", 5, 5),
                    names("L", 3, 5)},
        // Spilled and put back: nothing more to do for it.
        StoppedCase{"SpilledPutBack", 'S', 0, true, "", item_lines("L", 3, 5), names("L", 3, 5)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Other processes ----

class FeedPassProcessTest : public FeedPassTest {
protected:
    void start_holder() {
        holder.start(testsupport::helper_path("BUSY_HOLDER"), {terminal});
        ASSERT_EQ(holder.read_line(), std::optional<std::string>("HELD"));
    }
    testsupport::ChildProcess holder;
};

TEST_F(FeedPassProcessTest, ALivePassOfAnotherProcessKeepsThisPassOut) {
    record_lines();
    fs::write_file(files.feed, item_lines("L", 1, 3));
    fs::write_file(files.taken, "EARLIER PASS\r\n");
    start_holder();

    pass.ApplyFeed(environment(10));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(text_of(files.feed), item_lines("L", 1, 3));
    EXPECT_EQ(text_of(files.taken), "EARLIER PASS\r\n");
    EXPECT_EQ(text_of(files.busy), "1");
    pass.ClearBusyFlag(); // not this pass's, and its holder lives
    EXPECT_EQ(text_of(files.busy), "1");

    ASSERT_TRUE(holder.write_line("clear"));
    EXPECT_EQ(holder.read_line(), std::optional<std::string>("CLEARED"));
    pass.ApplyFeed(environment(10));
    EXPECT_EQ(seen, names("L", 1, 3));
    EXPECT_TRUE(log.empty());
    expect_idle();
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
}

TEST_F(FeedPassProcessTest, AKilledHoldersFlagIsStaleAndRemoved) {
    record_lines();
    fs::write_file(files.feed, item_lines("L", 1, 3));
    start_holder();
    holder.kill();
    EXPECT_EQ(holder.wait(), 128 + SIGKILL);
    EXPECT_EQ(text_of(files.busy), "1");

    pass.ApplyFeed(environment(10));
    EXPECT_EQ(log_count(kStaleFlagText), 1);
    EXPECT_EQ(seen, names("L", 1, 3));
    expect_idle();
}

TEST_F(FeedPassProcessTest, LinesAppendedWhilePassesRunAreEachHandledOnceInOrder) {
    record_lines();
    testsupport::ChildProcess writer;
    writer.start(testsupport::helper_path("FEED_APPENDER"), {terminal});
    int written = 0;
    auto write_more = [&] {
        ASSERT_TRUE(writer.write_line("100"));
        written += 100;
        EXPECT_EQ(writer.read_line(), std::optional<std::string>("WROTE " + std::to_string(written)));
    };
    write_more();
    // Three passes, each with 100 lines appended by the other process while it works (after
    // its first line, between its take and its put-back).
    int first_pump = 0;
    on_pump = [&] {
        if (pumps == first_pump + 1) write_more();
    };
    for (int n = 0; n < 3; ++n) {
        first_pump = pumps;
        pass.ApplyFeed(environment(60));
    }
    EXPECT_EQ(written, 400);
    EXPECT_EQ(seen.size(), 180u);
    on_pump = nullptr;
    write_more();
    writer.close_stdin();
    EXPECT_EQ(writer.wait(), 0);
    drain(60);
    EXPECT_EQ(seen, names("A", 1, 500));
    expect_idle();
}

struct KilledCase {
    const char* name;
    long limit;
    const char* point; // "pump": killed after the line's pump; "handler": inside its handler
    int line;
    std::vector<std::string> killed_pass; // what the killed pass had applied
    std::vector<std::string> next_passes;
};

void PrintTo(const KilledCase& c, std::ostream* os) {
    *os << c.name;
}

class FeedKilledPassTest : public FeedPassProcessTest, public ::testing::WithParamInterface<KilledCase> {};

TEST_P(FeedKilledPassTest, TheNextPassLogsTheStaleFlagAndFinishesTheWork) {
    const KilledCase& c = GetParam();
    record_lines();
    std::string feed;
    for (int n = 1; n <= 10; ++n)
        feed += item_line("K", n) + "\r\n";
    fs::write_file(files.feed, feed);

    testsupport::ChildProcess killed;
    killed.start(testsupport::helper_path("KILLED_PASS"),
                 {dir.file("killed"), terminal, std::to_string(c.limit), c.point, std::to_string(c.line)});
    EXPECT_EQ(killed.wait(), 128 + SIGKILL);
    EXPECT_EQ(platform::split_text_lines(text_of(terminal + "/APPLIED.TXT")), c.killed_pass);
    EXPECT_EQ(text_of(files.busy), "1");

    pass.ApplyFeed(environment(c.limit));
    EXPECT_EQ(log_count(kStaleFlagText), 1);
    drain(c.limit);
    EXPECT_EQ(seen, c.next_passes);
    expect_idle();
    EXPECT_EQ(text_of(files.feed), "(none)");
    EXPECT_EQ(log_count(kStaleFlagText), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kills, FeedKilledPassTest,
    ::testing::Values(
        KilledCase{"AfterThreeLines", 10, "pump", 3, names("K", 1, 3), names("K", 4, 10)},
        // Killed inside the handler of line 4: that line alone is applied again.
        KilledCase{"InsideTheFourthLine", 10, "handler", 4, names("K", 1, 4), names("K", 4, 10)},
        // With a batch of 4 the recovery applies a batch and spills the rest as usual.
        KilledCase{"AfterThreeLinesOfABatchOfFour", 4, "pump", 3, names("K", 1, 3), names("K", 4, 10)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
