// Tests of the sales history, matrix, counter and volume-discount accessors: the counter's
// next-code rules, taking numbers from two processes at once, the week and month starts,
// the matrix component range, list switching and the text splitter.
#include "shared/tables/history_fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/data/table.h"
#include "platform/ui/record_lock_window.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "table_classes_fixture.h"

namespace bo {
namespace {

class HistoryFieldsTest : public bo_test::TablesTest {
protected:
    std::unique_ptr<TOrvantaTable> table(const char* name, const char* index) {
        auto t = std::make_unique<TOrvantaTable>(setup, clock);
        t->SetTableName(name);
        t->SetIndexName(index);
        t->Open();
        return t;
    }
    platform::ui::RecordLockNotice notice;
    RecordLockWait wait{clock, [](int) {}, notice};
};

// ---- counters ----

struct SetVarCase {
    const char* label;
    const char* value;
    bool stored;
    const char* string; // STRING afterwards ("" when nothing was stored)
    int integer;
};

void PrintTo(const SetVarCase& c, std::ostream* out) { *out << c.label; }

const SetVarCase kSetVars[] = {
    {"NumberRollsOver", "ITEM0999", true, "ITEM1000", 1000},
    {"NoDigitAtTheEnd", "ABC", false, "", 0},
    {"TwoCharacters", "A9", true, "A10", 10},
    {"SecondToLastNoDigit", "AB1", false, "", 0},
    {"DigitsOnly", "99", true, "100", 100},
    {"EmptyStartsTheCount", "", true, "000002", 2},
    {"TooLargeForAnInteger", "X99999999999", true, "X100000000000", 0},
};

class SetVarTest : public HistoryFieldsTest, public ::testing::WithParamInterface<SetVarCase> {};

TEST_P(SetVarTest, StoresTheSuccessorOfAProperCode) {
    const SetVarCase& c = GetParam();
    make_tables({"SYSVARS"});
    auto t = table("SYSVARS", "VARCODE");
    TSysVars_Tablefields f(t.get(), t.get(), &wait);
    EXPECT_EQ(f.SetVar("PLU_CODE", c.value), c.stored);
    EXPECT_EQ(t->State(), platform::data::DataSetState::Browse); // nothing left pending
    EXPECT_EQ(f.VARCODE_Exists("PLU_CODE"), c.stored);
    if (c.stored) {
        EXPECT_EQ(f.STRING().AsString(), c.string);
        EXPECT_EQ(t->FieldByName("INTEGER").AsInteger(), c.integer);
        EXPECT_EQ(t->RecordCount(), 1);
    } else {
        EXPECT_EQ(t->RecordCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, SetVarTest, ::testing::ValuesIn(kSetVars),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(HistoryFieldsTest, SetVarEditsTheExistingRow) {
    make_tables({"SYSVARS"});
    auto t = table("SYSVARS", "VARCODE");
    TSysVars_Tablefields f(t.get(), t.get(), &wait);
    ASSERT_TRUE(f.SetVar("STYLE", "S0001"));
    ASSERT_TRUE(f.SetVar("STYLE", "S0041"));
    EXPECT_EQ(t->RecordCount(), 1);
    ASSERT_TRUE(f.VARCODE_Exists("STYLE"));
    EXPECT_EQ(f.STRING().AsString(), "S0042");
}

TEST(SysVarsCodesTest, NumericSuffixAndNextCode) {
    EXPECT_EQ(TSysVars_Tablefields::NumericSuffix("X"), "0001");
    EXPECT_EQ(TSysVars_Tablefields::NumericSuffix(""), "0001");
    EXPECT_EQ(TSysVars_Tablefields::NumericSuffix("X12"), "12");
    EXPECT_EQ(TSysVars_Tablefields::FormatNextCode("", 8), "000001");
    EXPECT_EQ(TSysVars_Tablefields::FormatNextCode("", 3), "001");
    EXPECT_EQ(TSysVars_Tablefields::FormatNextCode("AB0099", 6), "AB0100");
    EXPECT_EQ(TSysVars_Tablefields::FormatNextCode("PO0041", 20), "PO0042");
}

TEST_F(HistoryFieldsTest, GetNextCodeReadsWithoutStoring) {
    make_tables({"SYSVARS", "PORDERS"});
    auto vars = table("SYSVARS", "VARCODE");
    auto orders = table("PORDERS", "PONUM");
    TSysVars_Tablefields f(vars.get(), vars.get(), &wait);
    platform::data::Field& ponum = orders->FieldByName("PONUM");
    EXPECT_EQ(f.GetNextCode("PONUM", nullptr), "000001");
    EXPECT_EQ(f.GetNextCode("PONUM", &ponum), "000001"); // empty data set
    for (const char* number : {"PO0007", "PO0041"}) {
        orders->Append();
        ponum.SetAsString(number);
        orders->Post();
    }
    orders->First();
    EXPECT_EQ(f.GetNextCode("PONUM", &ponum), "PO0042");
    EXPECT_EQ(ponum.AsString(), "PO0007"); // back where it was
    f.SetVar("PONUM", "PO0100");
    EXPECT_EQ(f.GetNextCode("PONUM", &ponum), "PO0101");
    EXPECT_EQ(f.GetNextCode("PONUM", &ponum), "PO0101");
}

TEST_F(HistoryFieldsTest, TakeNextCodeHandsOutTheStoredCodeAndStoresItsSuccessor) {
    make_tables({"SYSVARS"});
    auto t = table("SYSVARS", "VARCODE");
    TSysVars_Tablefields f(t.get(), t.get(), &wait);
    EXPECT_EQ(f.TakeNextCode("PLU_NUM"), "000001"); // a new counter
    EXPECT_EQ(f.TakeNextCode("PLU_NUM"), "000002");
    f.SetVar("PLU_CODE", "ITEM0998");
    EXPECT_EQ(f.TakeNextCode("PLU_CODE"), "ITEM0999");
    EXPECT_EQ(f.TakeNextCode("PLU_CODE"), "ITEM1000");
    EXPECT_EQ(f.GetNextCode("PLU_CODE"), "ITEM1001");
}

TEST_F(HistoryFieldsTest, TakeNextCodeRefusesAStoredCodeWithoutNumericEnding) {
    make_tables({"SYSVARS"});
    auto t = table("SYSVARS", "VARCODE");
    t->Append();
    t->FieldByName("VARCODE").SetAsString("STYLE");
    t->FieldByName("STRING").SetAsString("ABC");
    t->Post();
    TSysVars_Tablefields f(t.get(), t.get(), &wait);
    EXPECT_EQ(f.TakeNextCode("STYLE"), "");
    EXPECT_EQ(t->State(), platform::data::DataSetState::Browse);
    EXPECT_EQ(f.GetNextCode("STYLE"), "ABC");
}

TEST_F(HistoryFieldsTest, TwoProcessesTakingFiveHundredNumbersEachGetAThousandDistinctNumbers) {
    make_tables({"SYSVARS"});
    {
        auto t = table("SYSVARS", "VARCODE");
        TSysVars_Tablefields f(t.get(), t.get(), &wait);
        ASSERT_TRUE(f.SetVar("PLU_NUM", "000000"));
    }
    testsupport::ChildProcess takers[2];
    for (auto& taker : takers) {
        taker.start(testsupport::helper_path("COUNTER_TAKER"), {dir.path(), "PLU_NUM", "500"});
        ASSERT_EQ(taker.read_line(), "ready");
    }
    for (auto& taker : takers)
        taker.write_line("go");
    std::set<std::string> codes;
    for (auto& taker : takers) {
        std::vector<std::string> own;
        for (;;) {
            auto line = taker.read_line(60000);
            ASSERT_TRUE(line.has_value());
            if (*line == "done") break;
            own.push_back(*line);
        }
        ASSERT_EQ(own.size(), 500u);
        for (std::size_t i = 1; i < own.size(); ++i)
            EXPECT_LT(own[i - 1], own[i]) << "each taker's numbers rise";
        codes.insert(own.begin(), own.end());
        EXPECT_EQ(taker.wait(), 0);
    }
    EXPECT_EQ(codes.size(), 1000u);
    EXPECT_EQ(*codes.begin(), "000001");
    EXPECT_EQ(*codes.rbegin(), "001000");
}

TEST_F(HistoryFieldsTest, TheHolderLoadsAndSavesTheThreeCodes) {
    make_tables({"SYSVARS"});
    {
        auto t = table("SYSVARS", "VARCODE");
        TSysVars_Tablefields f(t.get(), t.get(), &wait);
        f.SetVar("STYLE", "ST0009");
        f.SetVar("PLU_NUM", "41");
    }
    T_SysVarstype vars(setup, clock, &wait);
    EXPECT_EQ(vars.StyleCode, "ST0010");
    EXPECT_EQ(vars.PluCode, "");
    EXPECT_EQ(vars.PluNum, "42");
    vars.PluCode = "A100";
    vars.PluNum = "";
    vars.Save();
    T_SysVarstype again(setup, clock, &wait);
    EXPECT_EQ(again.StyleCode, "ST0011");
    EXPECT_EQ(again.PluCode, "A101");
    EXPECT_EQ(again.PluNum, ""); // the row was deleted
}

TEST_F(HistoryFieldsTest, TheHolderWithoutATableKeepsEmptyCodes) {
    T_SysVarstype vars(setup, clock, &wait);
    vars.StyleCode = "S1";
    vars.Save();
    vars.Load();
    EXPECT_EQ(vars.StyleCode, "S1");
    EXPECT_EQ(vars.PluNum, "");
}

// ---- sales history ----

TEST(SalesHistoryDatesTest, WeekAndMonthStarts) {
    const platform::TDateTime wed = platform::encode_date(2024, 1, 10);
    EXPECT_EQ(TWeekly_DataTablefields::FirstDayOfWeek(1, wed), platform::encode_date(2024, 1, 7));
    EXPECT_EQ(TWeekly_DataTablefields::FirstDayOfWeek(2, wed), platform::encode_date(2024, 1, 8));
    EXPECT_EQ(TWeekly_DataTablefields::FirstDayOfWeek(9, wed), platform::encode_date(2024, 1, 7));
    EXPECT_EQ(TWeekly_DataTablefields::FirstDayOfWeek(4, wed), wed);
    EXPECT_EQ(TWeekly_DataTablefields::FirstDayOfWeek(1, 0), 0);
    const platform::TDateTime at_three = platform::encode_time(15, 0, 0);
    EXPECT_DOUBLE_EQ(TMonthly_DataTablefields::FirstDayOfMonth(platform::encode_date(2024, 3, 17) + at_three),
                     platform::encode_date(2024, 3, 1) + at_three);
    EXPECT_EQ(TMonthly_DataTablefields::FirstDayOfMonth(-3), 0);
}

// The year start and last year's week the sales history windows share: 29 February counts
// as 28 February, and the week is the first day's week of that date.
TEST(SalesHistoryDatesTest, YearStartAndSameWeekLastYear) {
    using platform::encode_date;
    EXPECT_EQ(FirstDayOfYear(encode_date(2026, 3, 18) + 0.75), encode_date(2026, 1, 1));
    EXPECT_EQ(FirstDayOfYear(encode_date(2026, 1, 1)), encode_date(2026, 1, 1));
    EXPECT_EQ(FirstDayOfYear(0), 0);
    EXPECT_EQ(FirstDayOfYear(-2), 0);
    struct Case {
        platform::TDateTime date;
        int first_weekday;
        platform::TDateTime expected;
    };
    const Case cases[] = {
        {encode_date(2026, 3, 18), 1, encode_date(2025, 3, 16)}, // Tuesday 18 March 2025, Sunday weeks
        {encode_date(2026, 3, 18), 2, encode_date(2025, 3, 17)}, // Monday weeks
        {encode_date(2026, 3, 18) + 0.5, 9, encode_date(2025, 3, 16)}, // out of range: Sunday; no time of day
        {encode_date(2028, 2, 29), 1, encode_date(2027, 2, 28)}, // a Sunday
        {encode_date(2028, 2, 29), 2, encode_date(2027, 2, 22)},
        {encode_date(2027, 1, 1), 1, encode_date(2025, 12, 28)},
        {0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameWeekLastYearOf(c.first_weekday, c.date), c.expected) << c.date << " " << c.first_weekday;
}

TEST_F(HistoryFieldsTest, SalesKeysWriteCodeStoreAndDate) {
    make_tables({"MONTHLY"});
    auto t = table("MONTHLY", "C_D_S") /* the tag C/D/S */;
    t->Append();
    t->FieldByName("CODE").SetAsString("4011");
    t->FieldByName("JDATE").SetAsDateTime(platform::encode_date(2026, 2, 1));
    t->FieldByName("STORE_").SetAsInteger(3);
    t->FieldByName("QTY").SetAsFloat(5);
    t->Post();
    TMonthly_DataTablefields f(t.get(), t.get(), &wait);
    f.KeyStore = 3;
    f.KeyDate = platform::encode_date(2026, 2, 1);
    EXPECT_TRUE(f.CODE_Exists("4011"));
    EXPECT_DOUBLE_EQ(f.QTY().AsFloat(), 5);
    f.KeyStore = 4;
    EXPECT_FALSE(f.CODE_Exists("4011"));
}

// ---- matrices and lists ----

TEST_F(HistoryFieldsTest, AMatrixRangeSpansItsComponentsUpToBaseType999) {
    make_tables({"MATRIX", "MATRIX2"});
    auto matrix = table("MATRIX", "CODE");
    auto comps = table("MATRIX2", "CODE");
    matrix->Append();
    matrix->FieldByName("CODE").SetAsString("M1");
    matrix->Post();
    struct Comp {
        const char* code;
        int basetype;
        const char* compcode;
    };
    for (const Comp& c :
         {Comp{"M1", 1, "S"}, Comp{"M1", 999, "ZZ"}, Comp{"M2", 0, "A"}, Comp{"M0", 5, "B"}}) {
        comps->Append();
        comps->FieldByName("CODE").SetAsString(c.code);
        comps->FieldByName("BASETYPE").SetAsInteger(c.basetype);
        comps->FieldByName("COMPCODE").SetAsString(c.compcode);
        comps->Post();
    }
    TMatrix2_Tablefields components(comps.get(), comps.get(), &wait);
    TMatrix_Tablefields f(matrix.get(), matrix.get(), &wait);
    f.Matrix2Fields = &components;
    EXPECT_TRUE(f.CODE_Exists("M1"));
    EXPECT_EQ(comps->RecordCount(), 2);
    comps->Last();
    EXPECT_EQ(components.BASETYPE().AsInteger(), 999);
    EXPECT_FALSE(f.CODE_Exists("M9"));
}

TEST_F(HistoryFieldsTest, SetListTableSwitchesListsAndKeepsTheOpenState) {
    make_tables({"SIZE", "COLOUR"});
    auto t = table("SIZE.DBF", "CODE");
    TMatrixLookup_Tablefields f(t.get(), t.get(), &wait);
    EXPECT_EQ(f.GetListTable(), "SIZE.DBF");
    f.SetListTable("size.dbf"); // the same list: nothing happens
    EXPECT_EQ(t->TableName(), "SIZE.DBF");
    f.SetListTable("COLOUR.DBF");
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(f.GetListTable(), "COLOUR.DBF");
    EXPECT_FALSE(f.CODE_Exists("XL"));
}

TEST_F(HistoryFieldsTest, AccessorsOfAColumnTheTableLacksAnswerTheNullField) {
    make_tables({"VOLDISC"});
    auto t = table("VOLDISC", "CODE");
    t->Append();
    t->FieldByName("CODE").SetAsString("V1");
    t->Post();
    TVOLDISC_Tablefields v(t.get(), t.get(), &wait);
    EXPECT_TRUE(v.CODE_Exists("V1"));
    EXPECT_FALSE(v.CODE_Exists("V2"));
    TMatrixLookup_Tablefields other(t.get(), t.get(), &wait);
    EXPECT_EQ(other.CODE().AsString(), "V1");
    TMonthly_DataTablefields sales(t.get(), t.get(), &wait); // VOLDISC has no JDATE or VALUE
    EXPECT_EQ(&sales.JDATE(), &sales.Nullfield);
    EXPECT_EQ(sales.VALUE().AsFloat(), 0);
}

// ---- the splitter ----

struct SplitCase {
    const char* label;
    const char* text;
    int max_parts;
    std::vector<std::string> parts;
};

TEST(StringObjTest, SplitsAtTheChosenDelimiter) {
    const SplitCase cases[] = {
        {"EmptyPart", "a,b,,c", 99, {"a", "b", "", "c"}},
        {"Limited", "a,b,c", 2, {"a", "b"}},
        {"TrailingDelimiter", "a,b,", 99, {"a", "b", ""}},
        {"Empty", "", 99, {}},
        {"SeparatorBeatsComma",
         "a,b\xBA"
         "c",
         99,
         {"a,b", "c"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.label);
        TStringObj s;
        s.Split(c.text, c.max_parts);
        EXPECT_EQ(s.Parts, c.parts);
    }
}

TEST(StringObjTest, TheDelimiterChosenFirstStays) {
    TStringObj s;
    s.SetText("x\xBAy,z");
    s.SetText("p,q");
    EXPECT_EQ(s.Parts, (std::vector<std::string>{"p,q"}));
    EXPECT_EQ(s.Item(0), "p,q");
    EXPECT_EQ(s.Item(1), "");
    EXPECT_EQ(s.Item(-1), "");
    EXPECT_EQ(s.TextLength(), 3);
}

} // namespace
} // namespace bo
