// The sales summary's report settings without a window: the layout file's filters and
// orders, the saved choices of DEFAULT.EXQ, the report-definition file, the transaction
// captions of POSTYPES, the master fields, the box rules and the command line's dates.
#include "salesdigest/report_settings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "digest_store.h"
#include "platform/fs/files.h"
#include "platform/xbase/dbf_table.h"
#include "salesdigest/param_dates.h"
#include "shared/settings/sys_file.h"

namespace salesdigest_test {

namespace {

using salesdigest::KeyFilter;
using salesdigest::ReportSettings;

// Runs ReportSettings over files in the fixture's folders. A test writes its layout and defaults
// first and then calls make(), which reads them.
class SettingsTest : public DigestStore {
protected:
    void SetUp() override {
        DigestStore::SetUp();
        // The folders get a closing slash here, while WorkDir below is passed without one.
        setup.DataDir = data + "/";
        setup.winprog = prog + "/";
        setup.CompFile = "Rarevova.ini";
    }
    // Builds settings the way a program start does: fill in the environment, construct, then load.
    // Files written after this call have no effect on the returned object unless a test loads them
    // explicitly.
    ReportSettings make(bool greywold = false) {
        salesdigest::DigestEnvironment env;
        // The environment holds a pointer to the fixture's setup. The setup must outlive the
        // settings, and a test can change it before the next make().
        env.setup = &setup;
        env.clock = &clock;
        env.WorkDir = work;
        env.RepIniFile = "salesdigest.INI";
        env.greywold_parks = greywold;
        ReportSettings settings(std::move(env));
        settings.SetDefaults();
        return settings;
    }
    // Returns the names in list order, so comparing the result also checks the order of the
    // filters.
    static std::vector<std::string> captions(const ReportSettings& s) {
        std::vector<std::string> names;
        for (const auto& group : s.FilterGroupList)
            names.push_back(group.Name);
        return names;
    }
};

// No DEFAULT.EXQ is written here, so these are the values a first start gets. Note the contrast:
// transaction types start with each box on, tender types with each box off.
TEST_F(SettingsTest, WithoutSavedChoicesTotalsAreOnBreaksOffAllTypesOnAndNoTender) {
    write_layout(kTwoOrders);
    ReportSettings s = make();
    for (int n = 0; n < salesdigest::kLevels; ++n) {
        EXPECT_TRUE(s.PrintTotal[n]) << n;
        EXPECT_FALSE(s.PageBreak[n]) << n;
    }
    EXPECT_TRUE(s.AllTransactionTypes);
    for (bool on : s.TransTypes)
        EXPECT_TRUE(on);
    EXPECT_FALSE(s.ShowMediaTotals);
    for (bool on : s.TenderTypes)
        EXPECT_FALSE(on);
    EXPECT_FALSE(s.AllTenderTypes);
    EXPECT_EQ(s.DefOutPutType, 1);
    // The size is asserted because the lines below index into the list.
    ASSERT_EQ(s.ComboBox3.size(), 2u);
    EXPECT_EQ(s.ComboBox3[0].Text, "Store and Clerk");
    EXPECT_EQ(s.ComboBox3[1].Text, "By Date");
    EXPECT_EQ(s.ComboBox3[1].Info->Caption, "Date");
    EXPECT_EQ(s.ComboBox3Index, 0);
    EXPECT_EQ(s.LevelsShown, 2);
    EXPECT_EQ(s.LevelCaptions[1], "Clerk");
    EXPECT_EQ(captions(s), (std::vector<std::string>{"Date", "Terminal#", "Clerk", "Customer"}));
    // This is a position in FilterGroupList, not a flag; 0 means that Date is the first group.
    EXPECT_EQ(s.DateFilterObj, 0);
    EXPECT_EQ(s.FilterGroupList[0].EditMask, "!99/99/9999;1;_");
    EXPECT_EQ(s.FilterGroupList[0].Alias, "M");
    // Terminal# accepts digits only, whereas Customer at position 3 takes free text.
    EXPECT_EQ(s.FilterGroupList[1].Keys, KeyFilter::Digits);
    EXPECT_EQ(s.FilterGroupList[3].Keys, KeyFilter::None);
    EXPECT_EQ(s.TenderCaptions[3], "");
    EXPECT_EQ(s.StoreLine, "Store#: 0");
    EXPECT_EQ(s.SummaryLabel, "Grand Total:");
}

TEST_F(SettingsTest, AnOrderIndexOutsideTheListReadsSectionZeroAndThenSelectsTheFirst) {
    write_layout(std::string(kTwoOrders) + "[salesdigest]\r\nBreakoutCount=3\r\nBreakout3=Third\r\n");
    // C1=5 points past the end of the orders, so the values come from section 00: A1=0 turns off
    // the first total and B2=1 turns on the second page break. The keys count from 1 and the
    // arrays from 0. A3=0 stands in section 01 only to show that this section is ignored.
    write_defaults("[salesdigest]\r\nC1=5\r\n[salesdigest00]\r\nA1=0\r\nB2=1\r\n[salesdigest01]\r\nA3=0\r\n");
    ReportSettings s = make();
    EXPECT_FALSE(s.PrintTotal[0]); // from section 00
    EXPECT_TRUE(s.PageBreak[1]);
    EXPECT_TRUE(s.PrintTotal[2]); // section 01 was not read
    EXPECT_EQ(s.ComboBox3Index, 0);
}

TEST_F(SettingsTest, SavedFilterValuesAndLayoutFilterDefinitions) {
    // A filter is defined by caption, field, length and type. The "x" is no number and makes the
    // length fall back to 10. VENDOR is not among the known fields, and the Store filter is left
    // out because this setup is not a head office.
    write_layout("[salesdigest]\r\nFilterCount=4\r\n"
                 "Filter1=Date,JDATE,10,date\r\n"
                 "Filter2=Amount,TOTAL,x,Number\r\n"
                 "Filter3=Vendor,VENDOR,8,txt\r\n"
                 "Filter4=Store,STORE_,3,num\r\n");
    // A saved filter is its check mark, lower value and upper value, separated by the byte BA. The
    // literals are split after each separator because a hex escape takes in the hex digits that
    // follow it: "\xBA03" would be read as one escape. C1 in the first section is the order's
    // index, while C1 in section 00 is the first filter.
    write_defaults("[salesdigest]\r\nC1=0\r\n[salesdigest00]\r\nC1=1\xBA"
                   "03/01/2024\xBA\r\nC2=0\xBA"
                   "5\xBA"
                   "9\r\n");
    ReportSettings s = make();
    ASSERT_EQ(captions(s), (std::vector<std::string>{"Date", "Amount", "Vendor"})); // no Store in a store
    EXPECT_TRUE(s.FilterGroupList[0].Checked);
    // The saved value ends with a separator, so the lower date is set and the upper one is empty.
    EXPECT_EQ(s.FilterGroupList[0].LoText, "03/01/2024");
    EXPECT_EQ(s.FilterGroupList[0].HiText, "");
    // In a Delphi edit mask 0 demands a digit and 9 lets it be left out, so this mask differs from
    // the 9999 form in the first two places of the year.
    EXPECT_EQ(s.FilterGroupList[0].EditMask, "!99/99/0099;1;_");
    EXPECT_EQ(s.FilterGroupList[0].Keys, KeyFilter::Digits);
    EXPECT_EQ(s.DateFilterObj, 0);
    // The values 5 and 9 were saved with a check mark of 0, and the filter stays off despite
    // having them.
    EXPECT_FALSE(s.FilterGroupList[1].Checked);
    EXPECT_EQ(s.FilterGroupList[1].MaxLength, 10); // not a number
    EXPECT_EQ(s.FilterGroupList[1].Keys, KeyFilter::Digits);
    const salesdigest::FilterGroup& vendor = s.FilterGroupList[2];
    EXPECT_EQ(vendor.MaxLength, 8);
    EXPECT_EQ(vendor.Keys, KeyFilter::None);
    EXPECT_EQ(vendor.EditMask, "");
    EXPECT_EQ(vendor.MasterIndex, -1); // no such field: no alias
    EXPECT_EQ(vendor.Alias, "");
}

TEST_F(SettingsTest, TwelveFilterDefinitionsMakeTenGroups) {
    std::string layout = "[salesdigest]\r\nFilterCount=12\r\n";
    // Twelve definitions are two more than the list takes. The groups F11 and F12 are dropped, and
    // F10 at index 9 is the last.
    for (int n = 1; n <= 12; ++n)
        layout += "Filter" + std::to_string(n) + "=F" + std::to_string(n) + ",TOTAL,5,num\r\n";
    write_layout(layout);
    ReportSettings s = make();
    ASSERT_EQ(s.FilterGroupList.size(), 10u);
    EXPECT_EQ(s.FilterGroupList[9].Name, "F10");
    // No additional group named "More" is created for the definitions that did not fit.
    EXPECT_EQ(s.GetFilterPanelInfo("More"), nullptr);
}

TEST_F(SettingsTest, StoreAndTerritoryFiltersOnlyAtAHeadOffice) {
    // One row for a plain store, one for a head office, one for the greywold_parks switch. The
    // head office puts Store and Territory in front; the switch adds Shift# at the end.
    const struct {
        bool head_office;
        bool greywold;
        std::vector<std::string> filters;
    } cases[] = {
        {false, false, {"Date", "Terminal#", "Clerk", "Customer"}},
        {true, false, {"Store", "Territory", "Date", "Terminal#", "Clerk", "Customer"}},
        {false, true, {"Date", "Terminal#", "Clerk", "Customer", "Shift#"}},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, for example "1/0" for the head office.
        SCOPED_TRACE(std::to_string(c.head_office) + "/" + std::to_string(c.greywold));
        // Must be set before make(), because the filters and master fields are built from it
        // there.
        setup.SysHeadOffice = c.head_office;
        ReportSettings s = make(c.greywold);
        EXPECT_EQ(captions(s), c.filters);
        // -1 says that there is no store filter. At a head office it is the first group, so its
        // position is 0.
        EXPECT_EQ(s.StoreFilterObj, c.head_office ? 0 : -1);
        const int store = s.MasterFieldsList.IndexOf("STORE_");
        // A negative index would be passed to Objects() in the next line, so the test stops here
        // if the field is absent.
        ASSERT_GE(store, 0);
        // The STORE_ field exists in both kinds of setup; only at a head office does it get a
        // table to look names up in.
        EXPECT_EQ(s.MasterFieldsList.Objects(store)->LookUpTable, c.head_office ? "STORES.DBF" : "");
        EXPECT_EQ(s.MasterFieldsList.IndexOf("SHIFT_") >= 0, c.greywold);
        const int clerk = s.MasterFieldsList.IndexOf("CLERK_");
        ASSERT_GE(clerk, 0);
        EXPECT_EQ(s.MasterFieldsList.Objects(clerk)->LookUpTable, "USER.DBF");
        EXPECT_EQ(s.MasterFieldsList.Objects(clerk)->LookUpListField, "NAME");
    }
}

TEST_F(SettingsTest, TwoClerkFieldsGiveTheKeysClerkAndClerkOne) {
    // STORES.DBF serves as a lookup table at a head office, so its fields come into play only with
    // this switch on.
    setup.SysHeadOffice = true;
    platform::fs::remove_file(data + "/STORES.DBF");
    // The index belongs to the table that was just removed and would not fit the new one, so it is
    // removed as well.
    platform::fs::remove_file(data + "/STORES.CDX");
    platform::xbase::DbfTable::create(data + "/STORES.DBF", {{"CLERK_", 'N', 4, 0}, {"NAME", 'C', 20, 0}});
    ReportSettings s = make();
    // The second field of the same name gets the key CLERK_ plus _1, hence the two underscores.
    // Its FieldName stays CLERK_, so the key must not be used as the column's name.
    const int second = s.MasterFieldsList.IndexOf("CLERK__1");
    ASSERT_GE(second, 0);
    EXPECT_EQ(s.MasterFieldsList.Objects(second)->FieldName, "CLERK_");
    EXPECT_GE(s.MasterFieldsList.IndexOf("CLERK_"), 0);
    // The field that was entered first keeps the plain key, which makes the order of entry matter.
    EXPECT_LT(s.MasterFieldsList.IndexOf("CLERK_"), second);
}

TEST_F(SettingsTest, PosTypesCaptionTheFourTypeBoxes) {
    // With a comma, the part before it is the type's own caption and the part after it labels the
    // box: "SL,Sale Total" gives SL and Sale Total. Without a comma the box shows the single text.
    // The four boxes stand for the types 0, 1, 26 and 27.
    std::string ini =
        "[POSTYPES]\r\nCOUNT=30\r\n0=SL,Sale Total\r\n1=Refund\r\n26=RT,Returned\r\n27=Swap\r\n";
    write_system_ini(ini);
    ReportSettings s = make();
    EXPECT_EQ(s.TransTypeCaptions, (std::array<std::string, 4>{"Sale Total", "Refund", "Returned", "Swap"}));
    EXPECT_EQ(s.AllTransactionTypesExtraWidth, 20);
    EXPECT_TRUE(s.AllTransactionTypes); // re-evaluated with every box checked
    EXPECT_EQ(s.TransTypeInfoList.Objects(0)->Caption, "SL");
}

TEST_F(SettingsTest, TransactionAndTenderBoxRules) {
    // No layout or defaults are written, so the test starts with each transaction type on and each
    // tender off.
    ReportSettings s = make();
    s.TransCheckBoxClick(0, false);
    EXPECT_FALSE(s.AllTransactionTypes);
    EXPECT_TRUE(s.TransTypes[1]); // the others stay
    // Ticking the one box that was missing completes the set, and the "all" box comes back on by
    // itself.
    s.TransCheckBoxClick(0, true);
    EXPECT_TRUE(s.AllTransactionTypes);
    // Switching "all" off clears the four boxes as well, in contrast to clearing a single box,
    // which leaves the others alone.
    s.AllTransactionTypesChange(false);
    EXPECT_EQ(s.TransTypes, (std::array<bool, 4>{false, false, false, false}));
    // Three of four boxes are not enough; only the fourth, ticked below, sets the "all" flag.
    for (int n = 0; n < 3; ++n)
        s.TransCheckBoxClick(n, true);
    EXPECT_FALSE(s.AllTransactionTypes);
    s.TransCheckBoxClick(3, true);
    EXPECT_TRUE(s.AllTransactionTypes);

    // The tenders follow the same rule with twelve boxes: eleven leave the flag off and the
    // twelfth sets it.
    for (int n = 0; n < 11; ++n)
        s.TenderTypeClick(n, true);
    EXPECT_FALSE(s.AllTenderTypes);
    s.TenderTypeClick(11, true);
    EXPECT_TRUE(s.AllTenderTypes);
    s.TenderTypeClick(4, false);
    EXPECT_FALSE(s.AllTenderTypes);
    // Ticking "all" must bring back box 4, which was cleared just before.
    s.AllTenderTypesClick(true);
    EXPECT_TRUE(s.TenderTypes[4]);
}

TEST_F(SettingsTest, SavedChoicesComeBackInANewStart) {
    write_layout(kTwoOrders);
    {
        // This object lives only inside the block, so what the second one knows can come only from
        // the files.
        ReportSettings s = make();
        s.ComboBox3Index = 1;
        s.ShowMediaTotals = true;
        s.PrintTotal = {true, false, true, false, true};
        s.PageBreak = {false, true, false, false, true};
        s.FilterGroupList[0].Checked = true;
        // The two trailing blanks are there to be trimmed; the saved text and the reloaded value
        // below have none.
        s.FilterGroupList[0].LoText = "03/01/2024  ";
        s.FilterGroupList[0].HiText = "03/31/2024";
        s.FilterGroupList[2].Checked = true;
        s.FilterGroupList[2].LoText = "5";
        s.AllTransactionTypesChange(true);
        // This must come after AllTransactionTypesChange(true), which would tick the box again.
        // Clearing it also turns the "all" flag off, as checked after the reload.
        s.TransCheckBoxClick(1, false);
        s.TenderTypeClick(0, true);
        s.TenderTypeClick(11, true);
        s.SaveDialogInitialDir = "exports";
        s.SaveReportDefaults();
    }
    const std::string text = defaults_text();
    EXPECT_NE(text.find("C1=1\xBA"
                        "03/01/2024\xBA"
                        "03/31/2024\r\n"),
              std::string::npos)
        << text;
    // The choices for the order at index 1 go to section 02, whereas those for index 0 are kept in
    // section 00. The section number is therefore not simply the index.
    EXPECT_NE(text.find("[salesdigest02]"), std::string::npos);
    // Tender keys count from 0, so 11 is the last of the twelve boxes.
    EXPECT_NE(text.find("TenderTypeChkBx11=1"), std::string::npos);
    // Transaction type keys count from 1, so D2 is the box at index 1 that was cleared above.
    EXPECT_NE(text.find("D2=0"), std::string::npos);
    // The save folder is kept in the program's own INI file in the work folder, apart from the
    // report choices.
    EXPECT_NE(testsupport::read_whole_file(work + "/salesdigest.INI").find("SaveDialogInitialDir=exports"),
              std::string::npos);

    ReportSettings s = make();
    EXPECT_EQ(s.ComboBox3Index, 1);
    EXPECT_TRUE(s.ShowMediaTotals);
    EXPECT_EQ(s.PrintTotal, (std::array<bool, 5>{true, false, true, false, true}));
    EXPECT_EQ(s.PageBreak, (std::array<bool, 5>{false, true, false, false, true}));
    EXPECT_TRUE(s.FilterGroupList[0].Checked);
    EXPECT_EQ(s.FilterGroupList[0].LoText, "03/01/2024");
    EXPECT_EQ(s.FilterGroupList[0].HiText, "03/31/2024");
    EXPECT_FALSE(s.FilterGroupList[1].Checked);
    EXPECT_EQ(s.FilterGroupList[2].LoText, "5");
    // Three of the four types were saved as ticked, so the flag must come back off together with
    // them.
    EXPECT_FALSE(s.AllTransactionTypes);
    EXPECT_EQ(s.TransTypes, (std::array<bool, 4>{true, false, true, true}));
    EXPECT_TRUE(s.TenderTypes[0]);
    EXPECT_FALSE(s.TenderTypes[1]);
    EXPECT_TRUE(s.TenderTypes[11]);
}

TEST_F(SettingsTest, AReportDefinitionDefaultsToCheckedAndReadsTheSecondSection) {
    write_layout(kTwoOrders);
    write_defaults("[salesdigest]\r\nC1=0\r\nC2=0\r\n");
    ReportSettings s = make();
    // The same missing key has opposite meanings: in DEFAULT.EXQ it leaves the page break off, in
    // a report definition it turns it on. This line records the state before the definition is
    // loaded.
    EXPECT_FALSE(s.PageBreak[0]); // DEFAULT.EXQ without B1
    // C1=1 selects the order at index 1, whose choices stand in section 02. Section 01 is present
    // with A2=0 to prove that it is passed over. Keys left out of section 02, such as A2, D1 and
    // B1, test the default.
    testsupport::write_text_file(work + "/daily.ini", "[salesdigest]\r\nC1=1\r\n[salesdigest01]\r\nA2=0\r\n"
                                                      "[salesdigest02]\r\nA1=0\r\nD=0\r\nD3=0\r\n"
                                                      "TenderTypeChkBx04=0\r\nC3=1\xBA"
                                                      "7\xBA"
                                                      "9\r\n");
    s.LoadReportDefinition(work + "/daily.ini");
    EXPECT_EQ(s.ComboBox3Index, 1);
    EXPECT_TRUE(s.ShowMediaTotals); // default checked
    EXPECT_FALSE(s.PrintTotal[0]);
    EXPECT_TRUE(s.PrintTotal[1]); // section 01 is not read
    EXPECT_TRUE(s.PageBreak[0]);  // a definition without B1 turns the break on
    EXPECT_FALSE(s.AllTransactionTypes);
    // Only D3=0 was given, which is index 2. D=0 switches off the "all" flag without clearing the
    // four boxes.
    EXPECT_EQ(s.TransTypes, (std::array<bool, 4>{true, true, false, true}));
    EXPECT_FALSE(s.TenderTypes[4]);
    EXPECT_TRUE(s.TenderTypes[5]);
    // Filters do not follow the rule that a missing key means checked: section 02 has no C1, and
    // the first filter stays off.
    EXPECT_FALSE(s.FilterGroupList[0].Checked);
    EXPECT_TRUE(s.FilterGroupList[2].Checked);
    EXPECT_EQ(s.FilterGroupList[2].HiText, "9");
}

TEST_F(SettingsTest, ABadReportDefinitionNamesTheFileAndTheKey) {
    ReportSettings s = make();
    // C1 must be a number, so the word in its place has to be reported and not taken as 0.
    testsupport::write_text_file(work + "/bad.ini", "[salesdigest]\r\nC1=first\r\n");
    // A missing file is one message of its own; a bad C1 names the file, the key and the value.
    const struct {
        std::string path;
        std::string exact;
        std::vector<std::string> parts;
    } cases[] = {{work + "/missing.ini", "Report definition " + work + "/missing.ini not found", {}},
                 {work + "/bad.ini", "", {work + "/bad.ini", "C1", "'first'"}}};
    for (const auto& c : cases) {
        // Returning without an exception is recorded as a failure. An exception of another type is
        // not caught here and fails the test through GoogleTest.
        try {
            s.LoadReportDefinition(c.path);
            ADD_FAILURE() << c.path;
        } catch (const salesdigest::ReportDefinitionError& error) {
            const std::string text = error.what();
            // An empty text means that the wording is not fixed for this case, and only the listed
            // parts must occur in it.
            if (!c.exact.empty()) {
                EXPECT_EQ(text, c.exact);
            }
            for (const std::string& part : c.parts)
                EXPECT_NE(text.find(part), std::string::npos) << text;
        }
    }
}

// --- the command line's dates ---

struct DateCase {
    const char* name;
    std::vector<std::string> args;
    // Midnight of the day on which the program is supposed to run; the test adds the time itself.
    platform::TDateTime today;
    salesdigest::DateRange expected;
};

void PrintTo(const DateCase& c, std::ostream* out) {
    *out << c.name;
}

class ParamDateTest : public ::testing::TestWithParam<DateCase> {};

// Each case is a full command line and the range it must give. The first argument is the
// definition's name and takes no part in the dates.
TEST_P(ParamDateTest, GivesTheRangeInTheShortDateFormat) {
    const DateCase& c = GetParam();
    // A TDateTime counts days, so 0.5 makes it noon. The time of day must have no influence on the
    // range.
    platform::FixedClock clock(c.today + 0.5);
    EXPECT_EQ(salesdigest::setParamDate(c.args, clock, "mm/dd/yyyy"), c.expected);
}

// "lastweek" is the seven days up to yesterday: on March 5, 2024 it runs from February 27 to March
// 4, across the leap day. "lastmonth" is the whole previous calendar month, so March 31, 2023
// gives February 1 to 28 and January gives December of the year before. The switch is
// case-sensitive: "/D" is no switch, and both arguments are passed through as if they were typed
// dates. An unknown keyword or a lone argument gives an empty range.
INSTANTIATE_TEST_SUITE_P(
    Keywords, ParamDateTest,
    ::testing::Values(
        DateCase{
            "today", {"d", "/d", "today"}, platform::encode_date(2024, 3, 15), {"03/15/2024", "03/15/2024"}},
        DateCase{"yesterday",
                 {"d", "/d", "yesterday"},
                 platform::encode_date(2024, 3, 1),
                 {"02/29/2024", "02/29/2024"}},
        DateCase{"lastweek",
                 {"d", "/d", "lastweek"},
                 platform::encode_date(2024, 3, 5),
                 {"02/27/2024", "03/04/2024"}},
        DateCase{"lastmonth_leap",
                 {"d", "/d", "lastmonth"},
                 platform::encode_date(2024, 3, 15),
                 {"02/01/2024", "02/29/2024"}},
        DateCase{"lastmonth_plain",
                 {"d", "/d", "lastmonth"},
                 platform::encode_date(2023, 3, 31),
                 {"02/01/2023", "02/28/2023"}},
        DateCase{"lastmonth_year_end",
                 {"d", "/d", "lastmonth"},
                 platform::encode_date(2024, 1, 10),
                 {"12/01/2023", "12/31/2023"}},
        DateCase{"lastyear",
                 {"d", "/d", "lastyear"},
                 platform::encode_date(2024, 7, 4),
                 {"01/01/2023", "12/31/2023"}},
        DateCase{"unknown_keyword", {"d", "/d", "someday"}, platform::encode_date(2024, 3, 15), {"", ""}},
        DateCase{
            "upper_case_switch", {"d", "/D", "today"}, platform::encode_date(2024, 3, 15), {"/D", "today"}},
        DateCase{"typed_dates",
                 {"d", "03/01/2024", "03/02/2024"},
                 platform::encode_date(2024, 3, 15),
                 {"03/01/2024", "03/02/2024"}},
        DateCase{"one_argument", {"d"}, platform::encode_date(2024, 3, 15), {"", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls keyword_range directly with the first day, the leap day and the last day of 2024. February
// 29 has no counterpart in 2023, so stepping back one year from the given day would not be enough.
TEST(DateRangeList, LastYearOnAnyDayOf2024) {
    for (const platform::TDateTime day :
         {platform::encode_date(2024, 1, 1), platform::encode_date(2024, 2, 29),
          platform::encode_date(2024, 12, 31)})
        EXPECT_EQ(salesdigest::keyword_range("lastyear", day, "mm/dd/yyyy"),
                  (salesdigest::DateRange{"01/01/2023", "12/31/2023"}));
}

} // namespace

} // namespace salesdigest_test
