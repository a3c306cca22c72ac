// Tests of the store's sale counter (random.dat: where it lies, the cycle, odd contents, the
// switches, two register processes counting into one file) and of the survey code and file.
#include "register/core/survey.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using testsupport::RegisterContextTest;

class svy_CounterTest : public RegisterContextTest {
protected:
    void switch_on(int cycle, bool terminal = true) {
        fx.set_terminal_number(shared::TermTagField::support_random_message_cycle, terminal ? 1 : 0);
        fx.set_store_number(shared::StoreTagField::random_message_cycle, cycle);
        context.LoadSettingsRecords();
    }
    std::string counter() const { return fx.sharedData + "/random.dat"; }
    std::optional<std::string> counter_text() const {
        if (!platform::fs::file_exists(counter())) return std::nullopt;
        return testsupport::read_whole_file(counter());
    }
};

struct svy_CycleCase {
    const char* name;
    int cycle;
    std::optional<std::string> start; // none: no file
    std::vector<bool> answers;        // one call per answer
    std::vector<std::string> after;   // the file after each call
};

void PrintTo(const svy_CycleCase& c, std::ostream* os) {
    *os << c.name;
}

class svy_CycleTest : public svy_CounterTest, public ::testing::WithParamInterface<svy_CycleCase> {};

TEST_P(svy_CycleTest, AnswersAndCountsLeftInTheFile) {
    const svy_CycleCase& c = GetParam();
    switch_on(c.cycle);
    if (c.start) testsupport::write_text_file(counter(), *c.start);
    ASSERT_EQ(c.answers.size(), c.after.size());
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
        EXPECT_EQ(reg::RandomMessageDue(context), c.answers[i]) << "call " << i + 1;
        EXPECT_EQ(counter_text(), c.after[i]) << "call " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counter, svy_CycleTest,
    ::testing::Values(
        svy_CycleCase{
            "CycleOfThree", 3, "0\r\n", {false, false, true, false}, {"1\r\n", "2\r\n", "0\r\n", "1\r\n"}},
        svy_CycleCase{"CycleOfOne", 1, "0\r\n", {true, true}, {"0\r\n", "0\r\n"}},
        svy_CycleCase{"NotANumberCountsAsZero", 3, "abc\r\n", {false}, {"1\r\n"}},
        svy_CycleCase{"NotANumberWithCycleOfOne", 1, "12x", {true}, {"0\r\n"}},
        svy_CycleCase{"EmptyFileBecomesOne", 3, "", {false, false}, {"1\r\n", "2\r\n"}},
        svy_CycleCase{"EmptyFileWithCycleOfOne", 1, "", {false, true}, {"1\r\n", "0\r\n"}},
        svy_CycleCase{"MissingFileStartsAtZero", 3, std::nullopt, {false}, {"1\r\n"}},
        svy_CycleCase{"MissingFileWithCycleOfOne", 1, std::nullopt, {true}, {"0\r\n"}},
        svy_CycleCase{"OnlyTheFirstLineCounts", 10, "5\n99\n", {false}, {"6\r\n"}},
        svy_CycleCase{"BlanksAroundTheCount", 10, " 7 \r\n", {false}, {"8\r\n"}},
        svy_CycleCase{"CountAtTheCycleAlready", 3, "9\r\n", {true}, {"0\r\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct svy_OffCase {
    const char* name;
    int cycle;
    bool terminal;
};

void PrintTo(const svy_OffCase& c, std::ostream* os) {
    *os << c.name;
}

class svy_OffTest : public svy_CounterTest, public ::testing::WithParamInterface<svy_OffCase> {};

TEST_P(svy_OffTest, FalseAndTheFileUntouched) {
    switch_on(GetParam().cycle, GetParam().terminal);
    EXPECT_FALSE(reg::RandomMessageDue(context));
    EXPECT_FALSE(platform::fs::file_exists(counter())); // not even made
    testsupport::write_text_file(counter(), "2\r\n");
    EXPECT_FALSE(reg::RandomMessageDue(context));
    EXPECT_EQ(counter_text(), "2\r\n");
}

INSTANTIATE_TEST_SUITE_P(Counter, svy_OffTest,
                         ::testing::Values(svy_OffCase{"CycleZero", 0, true},
                                           svy_OffCase{"TerminalSwitchOff", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(svy_CounterTest, WithoutTheSharedDirectoryTheRegistersTableDirectoryHoldsIt) {
    switch_on(5);
    EXPECT_EQ(reg::RandomCounterPath(context), fx.sharedData + "\\random.dat");
    fx.set_system_text(shared::SysTagField::data_directory, fx.root + "/gone");
    EXPECT_EQ(reg::RandomCounterPath(context), fx.own + "\\random.dat");
    EXPECT_FALSE(reg::RandomMessageDue(context));
    EXPECT_EQ(testsupport::read_whole_file(fx.own + "/random.dat"), "1\r\n");
    EXPECT_FALSE(platform::fs::file_exists(counter()));
}

TEST_F(svy_CounterTest, AFolderInThePlaceOfTheFileReachesTheCaller) {
    switch_on(5);
    testsupport::make_dirs(counter());
    EXPECT_THROW(reg::RandomMessageDue(context), platform::Error);
}

TEST_F(svy_CounterTest, CreateKeepsAFileMadeMeanwhileAndResetLeavesOneLine) {
    reg::CreateRandomCounter(counter());
    EXPECT_EQ(counter_text(), "0\r\n");
    testsupport::write_text_file(counter(), "4\r\n");
    reg::CreateRandomCounter(counter());
    EXPECT_EQ(counter_text(), "4\r\n");
    std::vector<std::string> lines{"4", "x", ""};
    reg::ResetRandomCounter(lines);
    EXPECT_EQ(lines, std::vector<std::string>{"0"});
}

TEST_F(svy_CounterTest, TwoRegistersCountingTogetherLoseNoSale) {
    constexpr int kEach = 500;
    switch_on(1000);
    testsupport::ChildProcess a, b;
    a.start(testsupport::helper_path("RANDOM_COUNTER"), {fx.term, std::to_string(kEach)});
    b.start(testsupport::helper_path("RANDOM_COUNTER"), {fx.term, std::to_string(kEach)});
    ASSERT_EQ(a.read_line(), "ready");
    ASSERT_EQ(b.read_line(), "ready");
    a.write_line("go");
    b.write_line("go");
    const std::optional<std::string> from_a = a.read_line(120000);
    const std::optional<std::string> from_b = b.read_line(120000);
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    ASSERT_TRUE(from_a && from_b);
    // 1000 sales with a cycle of 1000: exactly one survey, and the count back at 0.
    const std::vector<std::string> answers{*from_a, *from_b};
    EXPECT_TRUE((answers == std::vector<std::string>{"due 1 failed 0", "due 0 failed 0"}) ||
                (answers == std::vector<std::string>{"due 0 failed 0", "due 1 failed 0"}))
        << *from_a << " / " << *from_b;
    EXPECT_EQ(counter_text(), "0\r\n");
}

// ---- Survey code and file ----

class svy_SurveyTest : public RegisterContextTest {
protected:
    void SetUp() override {
        fx.set_store_number(shared::StoreTagField::store_num, 7);
        context.LoadSettingsRecords();
        fx.clock.set(platform::encode_date(2024, 1, 5) + platform::encode_time(13, 45, 10));
        context.Transaction = std::make_unique<shared::TransactionBuffer>(10);
        set_number("42");
    }
    void set_number(std::string_view posnum) { context.Transaction->header().set_text("posnum", posnum); }
    void write_template(std::string_view text) { testsupport::write_text_file(fx.own + "/survey.prn", text); }
    std::optional<std::string> survey_file() const {
        if (!platform::fs::file_exists(fx.own + "/SURVEY.TMP")) return std::nullopt;
        return platform::fs::read_file(fx.own + "/SURVEY.TMP"); // the printer's spelling
    }
    reg::TSurveyRevelbox survey{context};
};

TEST_F(svy_SurveyTest, PartsOfTheCode) {
    EXPECT_EQ(survey.StoreText(), "007");
    EXPECT_EQ(survey.YearText(), "24");
    EXPECT_EQ(survey.MonthText(), "01");
    EXPECT_EQ(survey.DayText(), "05");
    EXPECT_EQ(survey.HourText(), "13");
    EXPECT_EQ(survey.TransactionText(), "000042");
    fx.clock.set(platform::encode_date(2031, 12, 30) + platform::encode_time(0, 5, 0));
    EXPECT_EQ(survey.YearText() + survey.MonthText() + survey.DayText() + survey.HourText(), "31123000");
    fx.set_store_number(shared::StoreTagField::store_num, 1234);
    context.LoadSettingsRecords();
    EXPECT_EQ(survey.StoreText(), "1234");
}

TEST_F(svy_SurveyTest, CharAtCountsFromOne) {
    EXPECT_EQ(reg::TSurvey::CharAt("abc", 1), "a");
    EXPECT_EQ(reg::TSurvey::CharAt("abc", 3), "c");
    EXPECT_EQ(reg::TSurvey::CharAt("abc", 4), "");
    EXPECT_EQ(reg::TSurvey::CharAt("abc", 0), "");
    EXPECT_EQ(reg::TSurvey::CharAt("", 1), "");
}

TEST_F(svy_SurveyTest, CodeTakesEveryCharacterOnceInTheFixedOrder) {
    // Texts 007, 24, 01, 05, 13, 000042; picks T6 S3 D1 Y2 T1 M2 H1 S1 T4 D2 Y1 T3 H2 M1 S2 T5 T2.
    EXPECT_EQ(survey.SurveyCode(), "27040110052030040");
    // Six distinct transaction digits show each position's place in the code.
    set_number("123456");
    const std::string code = survey.SurveyCode();
    EXPECT_EQ(code, "67041110452330052");
    ASSERT_EQ(code.size(), 17u);
    EXPECT_EQ(std::string({code[4], code[16], code[11], code[8], code[15], code[0]}), "123456");
    EXPECT_EQ(std::string({code[7], code[14], code[1]}), "007");
    EXPECT_EQ(std::string({code[10], code[3], code[13], code[5], code[2], code[9], code[6], code[12]}),
              "24010513");
}

TEST_F(svy_SurveyTest, LongerTextsGiveOnlyThePickedPositionsAndShorterOnesNothingMore) {
    set_number("9876543");
    std::string code = survey.SurveyCode();
    ASSERT_EQ(code.size(), 17u);
    EXPECT_EQ(std::string({code[4], code[16], code[11], code[8], code[15], code[0]}),
              "987654"); // no 7th digit
    fx.set_store_number(shared::StoreTagField::store_num, 1234);
    context.LoadSettingsRecords();
    code = survey.SurveyCode();
    EXPECT_EQ(std::string({code[7], code[14], code[1]}), "123");
}

struct svy_TemplateCase {
    const char* name;
    std::string templ;
    std::optional<std::string> written; // none: no survey.tmp
};

void PrintTo(const svy_TemplateCase& c, std::ostream* os) {
    *os << c.name;
}

class svy_TemplateTest : public svy_SurveyTest, public ::testing::WithParamInterface<svy_TemplateCase> {};

TEST_P(svy_TemplateTest, SurveyFileFromTheTemplate) {
    write_template(GetParam().templ);
    survey.PrepareSurveyFile();
    EXPECT_EQ(survey_file(), GetParam().written);
}

const std::string svy_kCode = "27040110052030040";

INSTANTIATE_TEST_SUITE_P(
    Survey, svy_TemplateTest,
    ::testing::Values(
        svy_TemplateCase{"TokenReplaced", "Code: [SURVEY] end\r\n", "Code: " + svy_kCode + " end\r\n"},
        svy_TemplateCase{"OnlyTheFirstBracketedLine", "Thank you\r\nA [X] b\r\nC [Y] d\r\n",
                         "Thank you\r\nA " + svy_kCode + " b\r\nC [Y] d\r\n"},
        svy_TemplateCase{"OnlyTheFirstTokenOfTheLine", "[A] and [B]\n", svy_kCode + " and [B]\r\n"},
        svy_TemplateCase{"EmptyToken", "x[]y", "x" + svy_kCode + "y\r\n"},
        svy_TemplateCase{"NoClosingBracket", "x[y\r\n", "x" + svy_kCode + "y\r\n"},
        svy_TemplateCase{"ClosingBracketFirst", "a]b[c\r\n", "ab" + svy_kCode + "c\r\n"},
        svy_TemplateCase{"NoBracket", "Thank you\r\nCome again\r\n", std::nullopt},
        svy_TemplateCase{"EmptyTemplate", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(svy_SurveyTest, NoSurveyForTheExcludedSales) {
    write_template("Code: [SURVEY]\r\n");
    for (int type : {26, 27}) {
        context.Transaction->header().set_integer("type", type);
        survey.PrepareSurveyFile();
        EXPECT_EQ(survey_file(), std::nullopt) << "type " << type;
    }
    context.Transaction->header().set_integer("type", 0);
    context.SaleHasKind4Line = true;
    survey.PrepareSurveyFile();
    EXPECT_EQ(survey_file(), std::nullopt);
    context.SaleHasKind4Line = false;
    survey.PrepareSurveyFile();
    EXPECT_EQ(survey_file(), "Code: " + svy_kCode + "\r\n");
}

TEST_F(svy_SurveyTest, MissingTemplateWritesNothingAndRemoveDeletesTheFile) {
    survey.PrepareSurveyFile();
    EXPECT_EQ(survey_file(), std::nullopt);
    EXPECT_NO_THROW(survey.RemoveSurveyFile()); // nothing to delete
    write_template("[S]");
    survey.PrepareSurveyFile();
    ASSERT_EQ(survey_file(), svy_kCode + "\r\n");
    survey.RemoveSurveyFile();
    EXPECT_EQ(survey_file(), std::nullopt);
}

} // namespace
