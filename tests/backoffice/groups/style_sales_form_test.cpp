// The style sales window driven offscreen over SALES.DBF, PLU.DBF, STORES.DBF and STYLE.DBF
// built by the table tool, the clock fixed.
#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "backoffice/groups/style_sales_form.h"
#include "backoffice/language/lang_members.h"
#include "build_paths.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/text_dataset.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
using platform::encode_date;

std::string label_text(const QLabel* label) {
    return label->text().toStdString();
}

// Fixture with one style, ST1, sold as two items in two stores and two years. The window is handed
// plain pointers to the setup, clock, ui, table and data source, so it is declared after them and
// goes first.
class StyleSalesWindowTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(data);
        setup.DataDir = data;
        setup.Lang_Ext = "ENG";
        // The fraction 0.4 is a time of day, 09:36. The dates expected below therefore also hold
        // for a clock that carries a time part.
        clock.set(encode_date(2024, 3, 15) + 0.4);
        for (const char* table : {"SALES", "PLU", "STORES", "STYLE"})
            build(table);
        add("STYLE", [](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("ST1");
            t.FieldByName("DESC").SetAsString("Parka");
            t.FieldByName("COST").SetAsFloat(4.0);
        });
        for (int store : {1, 2})
            add("STORES", [store](pd::Table& t) {
                t.FieldByName("STORE_").SetAsInteger(store);
                t.FieldByName("NAME").SetAsString(store == 1 ? "North" : "South");
            });
        // Both items carry the style ST1. A SALES row names only an item, so the PLU rows are what
        // ties a sale to its style.
        for (const char* code : {"A1", "A2"})
            add("PLU", [code](pd::Table& t) {
                t.FieldByName("CODE").SetAsString(code);
                t.FieldByName("STYLE_").SetAsString("ST1");
            });
        // The two sales differ in year and store at once: 2024 belongs to store 1 alone and 2023
        // to store 2 alone. This lets the store choice test read the chosen store from the year
        // totals.
        sale("A1", encode_date(2024, 1, 3), 1, 2, 10.0);
        sale("A2", encode_date(2023, 6, 20), 2, 1, 5.0);
        style.SetDatabaseName(data);
        style.SetTableName("STYLE");
        // With a single STYLE row the opened table stands on ST1, and the window takes its code,
        // description and cost from that row.
        style.Open();
        style_source.SetDataSet(&style);
    }
    // Destroys the window while the table, the clock and the setup it points to still exist.
    void TearDown() override { window.reset(); }

    void build(const char* table) {
        const std::string def = std::string(table) + ".DEF";
        // The definition is copied into the data directory first, because the build works on that
        // directory.
        testsupport::write_text_file(data + "/" + def,
                                     testsupport::read_whole_file(build_paths::schema_dir() + "/" + def));
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data, options);
        // ASSERT_EQ needs a function returning void and leaves only this helper, not the SetUp
        // that called it.
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }
    template <class Fill> void add(const char* table, Fill&& fill) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        t.Append();
        fill(t);
        t.Post();
    }
    void sale(const char* code, platform::TDateTime day, int store, double qty, double value) {
        add("SALES", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("JDATE").SetAsDateTime(day);
            t.FieldByName("STORE_").SetAsInteger(store);
            t.FieldByName("QTY").SetAsFloat(qty);
            t.FieldByName("VALUE").SetAsFloat(value);
        });
    }
    // Writes the language record with just the two caption words filled in. The file extension
    // must match Lang_Ext, set to ENG in SetUp.
    void write_language(const char* ytd, const char* totals) {
        const bo::LangMember& member = bo::lang_member::I_PLUMAN();
        std::vector<std::uint8_t> bytes(member.length, 0);
        bytes[0] = 'P'; // a first key text, so the record counts
        auto put = [&](std::size_t slot, const char* text) {
            // The text is copied without its closing zero. The zero-filled record ends it, so a
            // text must be shorter than its slot.
            const std::size_t at = member.offsets[slot];
            for (std::size_t i = 0; text[i]; ++i)
                bytes[at + i] = static_cast<std::uint8_t>(text[i]);
        };
        put(79, ytd);
        put(80, totals);
        testsupport::write_binary_file(data + "/I_PLUMAN.ENG", bytes);
    }
    // Replaces the window and shows it. The dataset, the source and the directory are set before
    // ShowStyleSales, which fills the grids and labels from them. A reference from an earlier call
    // is no longer valid afterwards.
    bo::TFormStyleMonthlyWeekly& open() {
        window = std::make_unique<bo::TFormStyleMonthlyWeekly>(bo::StyleSalesEnv{&setup, &clock, &ui});
        window->StyleDataSet = &style;
        window->SetStyleDataSource(&style_source);
        window->DataDirectory = data;
        window->ShowStyleSales();
        return *window;
    }

    std::string data = dir.file("data");
    shared::SetupContext setup;
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    pd::Table style;
    pd::DataSource style_source;
    std::unique_ptr<bo::TFormStyleMonthlyWeekly> window;
};

TEST_F(StyleSalesWindowTest, ShowsMonthsWeeksAndTotalsWithTheLanguageWords) {
    write_language("YTD", "Totals");
    bo::TFormStyleMonthlyWeekly& w = open();
    EXPECT_EQ(w.Caption(), "Style: ST1   Parka");
    EXPECT_TRUE(w.isVisible());
    // March 2024 back to March 2023 makes thirteen rows, as the current month appears for both
    // years.
    EXPECT_EQ(w.TextDataSetMonthly->RecordCount(), 13);
    // The caption is the year, two blanks, the word and " :", while last year's has one blank and
    // a bare colon.
    EXPECT_EQ(label_text(w.lblYTD), "2024  YTD :");
    EXPECT_EQ(label_text(w.lblYTDValue), "10.00");
    EXPECT_EQ(label_text(w.lblYTDQty), "2");
    EXPECT_EQ(label_text(w.lblLastYear), "2023 Totals:");
    EXPECT_EQ(label_text(w.lblLastYearValue), "5.00");
    EXPECT_EQ(label_text(w.lblLastYearQty), "1");
    // January 2024, the third row: 2, 10.00 and 2 x 4.
    w.TextDataSetMonthly->First();
    w.TextDataSetMonthly->Next();
    w.TextDataSetMonthly->Next();
    EXPECT_EQ(w.TextDataSetMonthly->FieldByName("MONTH").AsString(), "January");
    // The grid fields show quantities with two decimals, unlike the total labels, where the same 2
    // has none.
    EXPECT_EQ(w.TextDataSetMonthly->FieldByName("Qty Sold").DisplayText(), "2.00");
    EXPECT_EQ(w.TextDataSetMonthly->FieldByName("Net $ Sold").DisplayText(), "10.00");
    EXPECT_EQ(w.TextDataSetMonthly->FieldByName("Avg Cost Sold").DisplayText(), "8.00");
    EXPECT_EQ(w.DBGridMonthly->CellText(2, 0), "January");
    // The weekly grid reaches back to the week of 20 June 2023.
    w.TextDataSetWeekly->Last();
    EXPECT_EQ(w.TextDataSetWeekly->FieldByName("MONTH").AsString(), "Jun 18");
    EXPECT_EQ(w.TextDataSetWeekly->FieldByName("Year").AsString(), "2023");
}

TEST_F(StyleSalesWindowTest, WordsStayEmptyWithoutRecordAndAppearOnTheNextCall) {
    bo::TFormStyleMonthlyWeekly& w = open();
    EXPECT_EQ(label_text(w.lblYTD), "2024   :");
    EXPECT_EQ(label_text(w.lblLastYear), "2023 :");
    // The same window is shown again after the file appears, so the words have to be read on each
    // call and not once at construction.
    write_language("YTD", "Totals");
    w.ShowStyleSales();
    EXPECT_EQ(label_text(w.lblYTD), "2024  YTD :");
    EXPECT_EQ(label_text(w.lblLastYear), "2023 Totals:");
}

TEST_F(StyleSalesWindowTest, HeadOfficeStoreChoiceRefillsWithoutANewQuery) {
    setup.SysHeadOffice = true;
    bo::TFormStyleMonthlyWeekly& w = open();
    ASSERT_NE(w.QryStores(), nullptr);
    EXPECT_EQ(w.SelectedStore(), -1);
    EXPECT_EQ(label_text(w.lblYTDQty), "2");
    EXPECT_EQ(label_text(w.lblLastYearQty), "1");
    // Moving through the stores while the all-stores box is checked must not change the selection,
    // which stays at -1.
    w.QryStores()->Last(); // store 2
    EXPECT_EQ(w.SelectedStore(), -1);
    // Unchecking the box takes the store from the current row of QryStores, left on store 2 by the
    // move above.
    w.chkbxAllStores->click();
    EXPECT_EQ(w.SelectedStore(), 2);
    EXPECT_EQ(label_text(w.lblStoreName), "South");
    // Store 2 sold only on 20 June 2023, so this year drops to 0 and last year keeps its 5.00.
    EXPECT_EQ(label_text(w.lblYTDQty), "0");
    EXPECT_EQ(label_text(w.lblLastYearValue), "5.00");
    w.QryStores()->First(); // moving selects store 1
    EXPECT_EQ(w.SelectedStore(), 1);
    EXPECT_EQ(label_text(w.lblYTDValue), "10.00");
    EXPECT_EQ(label_text(w.lblLastYearQty), "0");
    w.chkbxAllStores->click();
    EXPECT_EQ(w.SelectedStore(), -1);
    EXPECT_EQ(label_text(w.lblStoreName), "All Stores");
    // The figures were filled four times: on opening, on the first click, on the move and on the
    // second click. One opened selection served them all, so its rows must carry the store.
    EXPECT_EQ(w.SelectionOpens(), 1);
}

TEST_F(StyleSalesWindowTest, MissingItemTableLeavesEmptyGridsAndCloseHides) {
    // The file is removed after SetUp has built it, so the failure comes when the window reads its
    // sales.
    ASSERT_TRUE(platform::fs::remove_file(data + "/PLU.DBF"));
    bo::TFormStyleMonthlyWeekly& w = open();
    // A failed selection leaves no rows at all, whereas a style without sales would still list
    // thirteen months of zeros.
    EXPECT_EQ(w.TextDataSetMonthly->RecordCount(), 0);
    ASSERT_FALSE(ui.calls().empty());
    EXPECT_NE(ui.calls().back().text.find("PLU"), std::string::npos) << ui.transcript();
    // Closing only hides the window. The fixture still owns it, so it can be asked for its
    // visibility afterwards.
    w.bitbtnCloseClick();
    EXPECT_FALSE(w.isVisible());
}

struct WeekDayCase {
    const char* name;
    const char* ini_value;
    platform::TDateTime first_week; // of Friday 15 March 2024
};

// GoogleTest finds this overload beside the struct and prints the case name in place of the raw
// bytes.
void PrintTo(const WeekDayCase& c, std::ostream* os) {
    *os << c.name;
}

class StyleSalesWeekStartTest : public StyleSalesWindowTest,
                                public ::testing::WithParamInterface<WeekDayCase> {};

TEST_P(StyleSalesWeekStartTest, FirstWeekDayOfTheSystemIni) {
    // Written before open(), because the first week day has to be known when the weeks are laid
    // out.
    testsupport::write_text_file(data + "/Rarevova.ini",
                                 std::string("[String]\r\nFirstWeekDay=") + GetParam().ini_value + "\r\n");
    bo::TFormStyleMonthlyWeekly& w = open();
    // From Sunday 10 March 2024 back to Sunday 18 June 2023 is 266 days or 38 weeks, so 39 rows
    // with both ends. Monday weeks run from 11 March to 19 June, which gives the same count.
    EXPECT_EQ(w.TextDataSetWeekly->RecordCount(), 9 + 30); // back to the week of 20 June 2023
    w.TextDataSetWeekly->First();
    EXPECT_EQ(w.TextDataSetWeekly->FieldByName("StartDate").AsDateTime(), GetParam().first_week);
}

// Day 2 is Monday, which puts Friday 15 March in the week of the 11th. Both 9 and x fall back to
// Sunday, the 10th. The names become part of the test names, so they may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Days, StyleSalesWeekStartTest,
                         ::testing::Values(WeekDayCase{"Monday", "2", encode_date(2024, 3, 11)},
                                           WeekDayCase{"OutOfRange", "9", encode_date(2024, 3, 10)},
                                           WeekDayCase{"NotANumber", "x", encode_date(2024, 3, 10)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
