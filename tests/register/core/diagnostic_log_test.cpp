// Tests of the diagnostic log's free functions over the register fixture: the switch as
// tillpoint.INI gives it, the exact line form on the fixed clock, the day's files, lines kept
// until the switch is read, and a log that cannot be written.
#include "register/core/diagnostic_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register_fixture.h"

namespace {

using testsupport::RegisterContextTest;

class diag_LogTest : public RegisterContextTest {
protected:
    std::string log_path(int day = 15) const {
        return fx.term + "/ZuzLog202606" + std::to_string(day) + ".txt";
    }
    // The ZuzLog files of the working directory.
    std::vector<std::string> log_files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fx.term)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("ZuzLog", 0) == 0) names.push_back(name);
        }
        return names;
    }
    void at(int hour, int minute, int second, int ms, int day = 15) {
        fx.clock.set(platform::encode_date(2026, 6, day) + platform::encode_time(hour, minute, second, ms));
    }
    reg::RegisterDataObjects objects() {
        return {fx.data, fx.settings, fx.layer, fx.recordFiles, fx.totals, fx.launch, fx.prompts, fx.jenter};
    }
};

// ---- The switch ----

struct diag_SwitchCase {
    const char* name;
    std::optional<std::string> value; // none: the key is missing
    bool on;
};

void PrintTo(const diag_SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class diag_SwitchTest : public diag_LogTest, public ::testing::WithParamInterface<diag_SwitchCase> {};

TEST_P(diag_SwitchTest, OnlyYesOrTrueInAnyCaseWritesTheLog) {
    if (GetParam().value) fx.set_option("Diagnostic", "LogFile", *GetParam().value);
    // Case and blanks of the section and key do not matter; the swapped pair is not the switch.
    fx.set_option("LogFile", "Diagnostic", "yes");
    const bool on = reg::ReadDiagnosticLogOption(context);
    EXPECT_EQ(on, GetParam().on);
    reg::SetDiagnosticLog(context, on);
    reg::LogDiagnostic(context, "phase 1");
    reg::LogDiagnostic(context, "phase 2");
    if (GetParam().on) {
        EXPECT_EQ(log_files(), std::vector<std::string>{"ZuzLog20260615.txt"});
        EXPECT_EQ(testsupport::read_whole_file(log_path()),
                  "02:03:09:000pm  phase 1   \r\n02:03:09:000pm  phase 2   \r\n");
    } else {
        EXPECT_TRUE(log_files().empty());
        EXPECT_EQ(context.diagnosticLogFile(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Diagnostic, diag_SwitchTest,
    ::testing::Values(diag_SwitchCase{"Absent", std::nullopt, false}, diag_SwitchCase{"NO", "NO", false},
                      diag_SwitchCase{"no", "no", false}, diag_SwitchCase{"One", "1", false},
                      diag_SwitchCase{"on", "on", false}, diag_SwitchCase{"Empty", "", false},
                      diag_SwitchCase{"y", "y", false}, diag_SwitchCase{"Yes", "Yes", true},
                      diag_SwitchCase{"YES", "YES", true}, diag_SwitchCase{"true", "true", true},
                      diag_SwitchCase{"TRUE", "TRUE", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(diag_LogTest, CallsBeforeTheSwitchIsReadWriteNothing) {
    fx.set_option("Diagnostic", "LogFile", "yes");
    reg::LogDiagnostic(context, "constructor step");
    context.ReadCreationOptions();
    reg::LogDiagnostic(context, "after the switch");
    EXPECT_EQ(testsupport::read_whole_file(log_path()), "02:03:09:000pm  after the switch   \r\n");
}

// ---- Line form ----

struct diag_LineCase {
    const char* name;
    int hour, minute, second, ms;
    const char* text;
    const char* line;
};

void PrintTo(const diag_LineCase& c, std::ostream* os) {
    *os << c.name;
}

class diag_LineTest : public diag_LogTest, public ::testing::WithParamInterface<diag_LineCase> {};

TEST_P(diag_LineTest, TwelveHourStampTextAndTail) {
    const diag_LineCase& c = GetParam();
    reg::SetDiagnosticLog(context, true);
    at(c.hour, c.minute, c.second, c.ms);
    reg::LogDiagnostic(context, c.text);
    EXPECT_EQ(testsupport::read_whole_file(log_path()), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Diagnostic, diag_LineTest,
    ::testing::Values(diag_LineCase{"Evening", 21, 5, 3, 42, "add_detail() start",
                                    "09:05:03:042pm  add_detail() start   \r\n"},
                      diag_LineCase{"Midnight", 0, 0, 0, 5, "x", "12:00:00:005am  x   \r\n"},
                      diag_LineCase{"HalfPastNoon", 12, 30, 15, 250, "x", "12:30:15:250pm  x   \r\n"},
                      diag_LineCase{"OnePm", 13, 0, 0, 0, "x", "01:00:00:000pm  x   \r\n"},
                      diag_LineCase{"Morning", 11, 59, 59, 999, "x", "11:59:59:999am  x   \r\n"},
                      diag_LineCase{"EmptyText", 9, 1, 2, 3, "", "09:01:02:003am     \r\n"},
                      diag_LineCase{"TextKeptAsItIs", 10, 0, 0, 0, "  err except: a\tb  ",
                                    "10:00:00:000am    err except: a\tb     \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Files of the day ----

TEST_F(diag_LogTest, LinesOnBothSidesOfMidnightGoToTwoFiles) {
    reg::SetDiagnosticLog(context, true);
    at(23, 59, 59, 990);
    reg::LogDiagnostic(context, "before");
    at(0, 0, 0, 10, 16);
    reg::LogDiagnostic(context, "after");
    reg::LogDiagnostic(context, "after again");
    EXPECT_EQ(testsupport::read_whole_file(log_path(15)), "11:59:59:990pm  before   \r\n");
    EXPECT_EQ(testsupport::read_whole_file(log_path(16)),
              "12:00:00:010am  after   \r\n12:00:00:010am  after again   \r\n");
}

TEST_F(diag_LogTest, ASecondStartTheSameDayAppends) {
    reg::SetDiagnosticLog(context, true);
    reg::LogDiagnostic(context, "first run");
    fx.clock.advance_ms(1500);
    {
        reg::RegisterContext restarted(objects(), fx.form);
        reg::SetDiagnosticLog(restarted, true);
        reg::LogDiagnostic(restarted, "second run");
    } // the second run ends first: its file is closed
    reg::LogDiagnostic(context, "first run again");
    EXPECT_EQ(testsupport::read_whole_file(log_path()),
              "02:03:09:000pm  first run   \r\n02:03:10:500pm  second run   \r\n"
              "02:03:10:500pm  first run again   \r\n");
}

// ---- A log that cannot be written ----

TEST_F(diag_LogTest, AFullDiskLosesTheLinesQuietly) {
    std::filesystem::create_symlink("/dev/full", log_path()); // every write fails (no space)
    reg::SetDiagnosticLog(context, true);
    EXPECT_NO_THROW(reg::LogDiagnostic(context, "lost"));
    EXPECT_NO_THROW(reg::LogDiagnostic(context, "lost too"));
    EXPECT_NE(context.diagnosticLogFile(), nullptr);
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(diag_LogTest, AMissingWorkingDirectoryLeavesTheRegisterWithoutALog) {
    std::filesystem::remove_all(fx.term);
    reg::SetDiagnosticLog(context, true);
    EXPECT_NO_THROW(reg::LogDiagnostic(context, "lost"));
    std::filesystem::create_directory(fx.term);
    // The open is tried again only on a later day.
    EXPECT_NO_THROW(reg::LogDiagnostic(context, "lost too"));
    EXPECT_TRUE(log_files().empty());
    fx.clock.advance_ms(24LL * 3600 * 1000);
    reg::LogDiagnostic(context, "next day");
    EXPECT_EQ(testsupport::read_whole_file(log_path(16)), "02:03:09:000pm  next day   \r\n");
    EXPECT_TRUE(fx.ui.calls().empty());
}

// ---- Lines kept until the switch is read ----

TEST_F(diag_LogTest, KeptLinesAreWrittenInOrderWhenTheSwitchComesOn) {
    reg::LogDiagnosticDeferred(context, "[RECEIPT_PRINTER] EXTRA_LINEFEEDS_AFTER_ITEMS: 'x'");
    reg::LogDiagnosticDeferred(context, "second note");
    EXPECT_TRUE(log_files().empty());
    fx.clock.advance_ms(2000);
    reg::SetDiagnosticLog(context, true);
    EXPECT_EQ(testsupport::read_whole_file(log_path()),
              "02:03:11:000pm  [RECEIPT_PRINTER] EXTRA_LINEFEEDS_AFTER_ITEMS: 'x'   \r\n"
              "02:03:11:000pm  second note   \r\n");
    reg::LogDiagnosticDeferred(context, "once on, at once");
    reg::LogDiagnostic(context, "plain");
    EXPECT_EQ(testsupport::read_whole_file(log_path()),
              "02:03:11:000pm  [RECEIPT_PRINTER] EXTRA_LINEFEEDS_AFTER_ITEMS: 'x'   \r\n"
              "02:03:11:000pm  second note   \r\n02:03:11:000pm  once on, at once   \r\n"
              "02:03:11:000pm  plain   \r\n");
}

TEST_F(diag_LogTest, KeptLinesGoFirstWhenTheSwitchIsSetDirectly) {
    reg::LogDiagnosticDeferred(context, "kept");
    context.Options.DiagnosticLog = true;
    reg::LogDiagnostic(context, "next");
    EXPECT_EQ(testsupport::read_whole_file(log_path()),
              "02:03:09:000pm  kept   \r\n02:03:09:000pm  next   \r\n");
}

TEST_F(diag_LogTest, KeptLinesAreDroppedWhenTheSwitchIsReadOff) {
    reg::LogDiagnosticDeferred(context, "kept");
    reg::SetDiagnosticLog(context, reg::ReadDiagnosticLogOption(context)); // no switch in the file
    EXPECT_TRUE(context.DeferredDiagnosticLines.empty());
    reg::LogDiagnosticDeferred(context, "after the switch was read");
    EXPECT_TRUE(context.DeferredDiagnosticLines.empty());
    context.Options.DiagnosticLog = true; // even a later switch finds nothing kept
    reg::LogDiagnostic(context, "only");
    EXPECT_EQ(testsupport::read_whole_file(log_path()), "02:03:09:000pm  only   \r\n");
}

TEST_F(diag_LogTest, ReadingTheSwitchOnWritesTheKeptLines) {
    fx.set_option("Diagnostic", "LogFile", "TRUE");
    reg::LogDiagnosticDeferred(context, "kept by a reader");
    reg::SetDiagnosticLog(context, reg::ReadDiagnosticLogOption(context));
    EXPECT_EQ(testsupport::read_whole_file(log_path()), "02:03:09:000pm  kept by a reader   \r\n");
}

} // namespace
