// The item's monthly and weekly sales history over SALES.DBF and PLU.DBF built from the suite's
// layouts, on 18 March 2026 (a Wednesday): the months and weeks listed, one store's or every
// store's sums, the year lines, the last-year week lines, the language captions and the
// item's cost, and the window's modal run and closing.
#include <ostream>
#include <QLabel>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "orderdesk/helpers/reorder/monthly_weekly_form.h"
#include "platform/data/field.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/text_dataset.h"
#include "table_classes_fixture.h"

namespace {

namespace pui = platform::ui;
using orderdesk::TFormMonthlyWeekly;
using platform::encode_date;
using platform::TDateTime;

// One listed month or week as text, so that a check also covers the number format shown to the
// user.
struct HistoryRowText {
    std::string name, year, qty, amount, cost;
};

// Fixture for the history window: it writes sales and items into real table files, then loads the
// form over that directory. Each test must add its rows and settings before load(), because the
// form reads them while loading.
class MonthlyWeeklyFormTest : public bo_test::TablesTest {
protected:
    // The base set-up comes first, and the tables must exist before item() can add its row. The
    // clock stands at 15:00 rather than midnight, so the listed months and weeks must come out
    // right with a time of day in "now". Item 2001 costs 2.5, the factor behind the expected cost
    // figures.
    void SetUp() override {
        TablesTest::SetUp();
        clock.set(encode_date(2026, 3, 18) + platform::encode_time(15, 0, 0));
        make_tables({"SALES", "PLU"});
        item("2001", 2.5);
    }
    // AVG_COST and COST get the same value, so these tests do not show which of the two the form
    // uses.
    void item(const char* code, double avg_cost) {
        add_row("PLU", {{"CODE", code}, {"DESC", "Lamp"}, {"AVG_COST", std::to_string(avg_cost)},
                        {"COST", std::to_string(avg_cost)}});
    }
    // Appends one sales row. The table object is local and is gone on return, so no handle from
    // here is left when the form opens the file.
    void sale(const char* code, TDateTime day, int store, double qty, double value) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName("SALES.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("JDATE").SetAsDateTime(day);
        t.FieldByName("STORE_").SetAsInteger(store);
        t.FieldByName("QTY").SetAsFloat(qty);
        t.FieldByName("VALUE").SetAsFloat(value);
        t.Post();
    }
    void system_ini(const std::string& text) { testsupport::write_text_file(dir.file("Rarevova.ini"), text); }

    // The window over the data directory, loaded for the item and store.
    TFormMonthlyWeekly& load(const char* code = "2001", int store = -1) {
        // Replaces the form of an earlier call, so a reference returned before is no longer valid.
        // Item, directory and store must be set before Load(), which works from them; store -1
        // takes in every store.
        form = std::make_unique<TFormMonthlyWeekly>(setup, clock, ui);
        form->ItemCode = code;
        form->DataDir = dir.path();
        form->StoreNumber = store;
        form->Load();
        return *form;
    }
    // Reads the names as plain values and the figures through DisplayText(), which gives "2.00"
    // where the bare number would be 2.
    static std::vector<HistoryRowText> rows_of(bo::TTextDataSet& rows) {
        std::vector<HistoryRowText> out;
        for (rows.First(); !rows.Eof(); rows.Next())
            out.push_back({rows.FieldByName("MONTH").AsString(), rows.FieldByName("Year").AsString(),
                           rows.FieldByName("Qty Sold").DisplayText(), rows.FieldByName("Net $ Sold").DisplayText(),
                           rows.FieldByName("Avg Cost Sold").DisplayText()});
        // The walk ends past the last row; going back to the first leaves the dataset usable for
        // checks on the current row.
        rows.First();
        return out;
    }
    static std::string text(QLabel* label) { return pui::shown_text(*label); }

    // Members are destroyed in reverse order: the form goes first, then the scope, then the
    // scripted UI that both refer to. Keep this order of declaration.
    pui::ScriptedUi ui;
    pui::ScopedUi scoped{ui};
    std::unique_ptr<TFormMonthlyWeekly> form;
};

// A recent first sale still gives a full minimum list: March 2026 back to March 2025 is 13 months,
// and nine weeks run from 15 March back 56 days to 18 January.
TEST_F(MonthlyWeeklyFormTest, ItemFirstSoldLastMonthListsThirteenMonthsAndNineWeeks) {
    sale("2001", encode_date(2026, 2, 10), 1, 4, 20);
    sale("2001", encode_date(2026, 3, 16), 1, 2, 10);
    // Were sales not limited to the item, this row would stretch the list back to January 2024.
    sale("2002", encode_date(2024, 1, 5), 1, 9, 9); // another item's older sale
    TFormMonthlyWeekly& f = load();
    EXPECT_EQ(f.Caption(), "Monthly and Weekly Sales");
    EXPECT_EQ(f.ItemCost(), 2.5);
    const auto months = rows_of(*f.TextDataSetMonthly);
    ASSERT_EQ(months.size(), 13u);
    EXPECT_EQ(months.front().name, "March");
    EXPECT_EQ(months.front().year, "2026");
    EXPECT_EQ(months.front().qty, "2.00");
    EXPECT_EQ(months.front().amount, "10.00");
    // Quantity 2 times the item cost of 2.5.
    EXPECT_EQ(months.front().cost, "5.00");
    EXPECT_EQ(months[1].name, "February");
    EXPECT_EQ(months[1].qty, "4.00");
    EXPECT_EQ(months[1].amount, "20.00");
    EXPECT_EQ(months.back().name, "March");
    EXPECT_EQ(months.back().year, "2025");
    // A month without sales shows 0.00 in its three number columns.
    EXPECT_EQ(months[5].qty, "0.00");
    EXPECT_EQ(months[5].amount, "0.00");
    EXPECT_EQ(months[5].cost, "0.00");
    const auto weeks = rows_of(*f.TextDataSetWeekly);
    ASSERT_EQ(weeks.size(), 9u);
    // 18 March 2026 is a Wednesday and weeks start on Sunday by default, so the current week is
    // named after 15 March and takes in the sale of the 16th.
    EXPECT_EQ(weeks.front().name, "Mar 15");
    EXPECT_EQ(weeks.front().year, "2026");
    EXPECT_EQ(weeks.front().qty, "2.00");
    EXPECT_EQ(weeks.back().name, "Jan 18");
    // The newest rows are current; StartDate is hidden and the grids show five columns.
    EXPECT_EQ(f.TextDataSetMonthly->RecNo(), 1);
    // StartDate holds the row's real first day, while the visible columns hold only the month name
    // and year. Being hidden, it is not among the grid's five columns.
    EXPECT_FALSE(f.TextDataSetMonthly->FieldByName("StartDate").Visible());
    EXPECT_EQ(f.TextDataSetMonthly->FieldByName("StartDate").AsDateTime(), encode_date(2026, 3, 1));
    EXPECT_EQ(f.dbgMonthly->Columns().size(), 5u);
    EXPECT_EQ(f.dbgMonthly->Columns()[0].title, "Month");
    EXPECT_EQ(f.dbgWeekly->Columns()[0].title, "Date");
    EXPECT_EQ(f.dbgMonthly->Columns()[3].title, "$ Sold");
}

// An older first sale lengthens both lists. June 2023 to March 2026 is 33 months apart, so 34 rows
// with both ends counted.
TEST_F(MonthlyWeeklyFormTest, ItemFirstSoldYearsAgoListsBackToItsFirstSale) {
    sale("2001", encode_date(2023, 6, 14), 1, 1, 3); // a Wednesday: its week began on 11 June
    sale("2001", encode_date(2026, 3, 2), 1, 1, 3);
    TFormMonthlyWeekly& f = load();
    const auto months = rows_of(*f.TextDataSetMonthly);
    // March 2026 back to June 2023.
    ASSERT_EQ(months.size(), 34u);
    EXPECT_EQ(months.back().name, "June");
    EXPECT_EQ(months.back().year, "2023");
    EXPECT_EQ(months.back().qty, "1.00");
    const auto weeks = rows_of(*f.TextDataSetWeekly);
    const TDateTime first_week = encode_date(2023, 6, 11);
    const TDateTime this_week = encode_date(2026, 3, 15);
    // Dates count in days: 1008 days between the two Sundays make 144 weeks, and the one added
    // counts the first week too, giving 145 rows.
    ASSERT_EQ(weeks.size(), static_cast<std::size_t>((this_week - first_week) / 7 + 1));
    EXPECT_EQ(weeks.back().name, "Jun 11");
    EXPECT_EQ(weeks.back().year, "2023");
    EXPECT_EQ(weeks.back().qty, "1.00");
}

// The system ini text to write and what must follow from it. An empty text means that no ini file
// is written at all.
struct WeekStartCase {
    const char* name;
    const char* ini;
    const char* first_row;
    int first_week_day;
};
void PrintTo(const WeekStartCase& c, std::ostream* os) { *os << c.name; }

class MonthlyWeeklyWeekStart : public MonthlyWeeklyFormTest,
                               public ::testing::WithParamInterface<WeekStartCase> {};

// The item has no sales here, and nine weeks are listed all the same.
TEST_P(MonthlyWeeklyWeekStart, FirstWeekDayOfTheSystemIni) {
    const WeekStartCase& c = GetParam();
    if (*c.ini) system_ini(c.ini);
    TFormMonthlyWeekly& f = load();
    EXPECT_EQ(f.FirstWeekDay(), c.first_week_day);
    const auto weeks = rows_of(*f.TextDataSetWeekly);
    ASSERT_EQ(weeks.size(), 9u);
    EXPECT_EQ(weeks.front().name, c.first_row);
}

// Days count from 1 for Sunday to 7 for Saturday. Seen from Wednesday 18 March, the latest Monday
// is the 16th, the latest Saturday the 14th and the latest Sunday the 15th. A number out of range,
// such as 9, falls back to 1, as does a missing setting or file.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonthlyWeeklyWeekStart,
    ::testing::Values(WeekStartCase{"Monday", "[String]\r\nFirstWeekDay=2\r\n", "Mar 16", 2},
                      WeekStartCase{"Out_of_range", "[String]\r\nFirstWeekDay=9\r\n", "Mar 15", 1},
                      WeekStartCase{"Saturday", "[String]\r\nFirstWeekDay=7\r\n", "Mar 14", 7},
                      WeekStartCase{"No_setting", "[String]\r\nProgName=Orders\r\n", "Mar 15", 1},
                      WeekStartCase{"No_ini", "", "Mar 15", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct StoreCase {
    const char* name;
    int store;
    const char* march_qty;
    const char* march_amount;
};
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name << " (store " << c.store << ")"; }

class MonthlyWeeklyStores : public MonthlyWeeklyFormTest, public ::testing::WithParamInterface<StoreCase> {};

// The rows around item 2001 carry large figures, so a read that starts too early or runs on too
// far into another item or store shows at once in the sums.
TEST_P(MonthlyWeeklyStores, OneStoreOrEveryStore) {
    const StoreCase& c = GetParam();
    sale("2001", encode_date(2026, 3, 3), 1, 5, 50);
    sale("2001", encode_date(2026, 3, 17), 2, 2, 14);
    sale("2001", encode_date(2026, 3, 17), 3, 1, 7);
    sale("2000", encode_date(2026, 3, 17), 2, 40, 400); // other items around the key
    sale("2002", encode_date(2026, 3, 17), 2, 40, 400);
    sale("1000", encode_date(2026, 3, 17), 1, 60, 600); // a lower code ahead of store 1's rows
    sale("2001", encode_date(2026, 3, 5), 5, 10, 100);  // after a store without rows
    sale("3000", encode_date(2026, 3, 5), 6, 70, 700);
    TFormMonthlyWeekly& f = load("2001", c.store);
    const auto months = rows_of(*f.TextDataSetMonthly);
    ASSERT_EQ(months.size(), 13u);
    EXPECT_EQ(months.front().qty, c.march_qty);
    EXPECT_EQ(months.front().amount, c.march_amount);
}

// The figures for all stores are the item's four rows: 5 + 2 + 1 + 10 = 18 pieces and 50 + 14 + 7
// + 100 = 171. Store 7 has no rows and gives zeros, not an error or an empty list.
INSTANTIATE_TEST_SUITE_P(Cases, MonthlyWeeklyStores,
                         ::testing::Values(StoreCase{"Store_2", 2, "2.00", "14.00"},
                                           StoreCase{"Store_1", 1, "5.00", "50.00"},
                                           StoreCase{"Store_without_sales", 7, "0.00", "0.00"},
                                           StoreCase{"Store_5", 5, "10.00", "100.00"},
                                           StoreCase{"All_stores", -1, "18.00", "171.00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With every store, the first sale in index order is the lowest-numbered store's.
TEST_F(MonthlyWeeklyFormTest, AllStoresStartAtTheLowestStoresFirstSale) {
    sale("2001", encode_date(2026, 3, 10), 1, 1, 1);
    sale("2001", encode_date(2024, 1, 10), 2, 1, 1);
    // Store 1 first sold in March 2026, so the list keeps its minimum of 13 months although store
    // 2 sold in 2024.
    EXPECT_EQ(rows_of(*load().TextDataSetMonthly).size(), 13u);
    // With store 2 alone its own first sale counts: 26 months lie between January 2024 and March
    // 2026, and both ends are listed.
    EXPECT_EQ(rows_of(*load("2001", 2).TextDataSetMonthly).size(), 27u); // March 2026 back to January 2024
}

TEST_F(MonthlyWeeklyFormTest, YearLinesAndLanguageCaptions) {
    // The language file is built as zero bytes with texts placed at fixed positions. put() copies
    // over existing bytes and never grows the buffer, so position plus length must stay within its
    // 4637 bytes. Whatever is not put stays zero.
    std::vector<std::uint8_t> texts(4637, 0);
    const auto put = [&](std::size_t at, const std::string& s) { std::copy(s.begin(), s.end(), texts.begin() + at); };
    put(1881, "YTD");
    put(1892, "Last Yr");
    testsupport::write_binary_file(dir.file("I_PLUMAN.ENG"), texts);
    sale("2001", encode_date(2026, 2, 10), 1, 3, 12.5);
    sale("2001", encode_date(2026, 2, 20), 1, 1.5, 6);
    TFormMonthlyWeekly& f = load();
    EXPECT_EQ(f.ThisYearCaption, "YTD");
    EXPECT_EQ(text(f.LabelThisYtd), "2026  YTD :");
    EXPECT_EQ(text(f.LabelLastYear), "2025 Last Yr:");
    // The two February sales add up to 12.5 + 6 = 18.50 and 3 + 1.5 = 4.5. Amounts show two
    // decimals; quantities on these lines show only the decimals they need, unlike the grid's
    // "4.00".
    EXPECT_EQ(text(f.LabelThisYtdAmount), "18.50");
    EXPECT_EQ(text(f.LabelThisYtdQty), "4.5");
    EXPECT_EQ(text(f.LabelLastYearAmount), "0.00");
    EXPECT_EQ(text(f.LabelLastYearQty), "0");
}

TEST_F(MonthlyWeeklyFormTest, WithoutLanguageTextsTheCaptionsAreEmpty) {
    sale("2001", encode_date(2025, 4, 2), 1, 2, 8);  // last year, listed
    sale("2001", encode_date(2025, 3, 2), 1, 5, 20); // last year, before the listed months
    TFormMonthlyWeekly& f = load();
    // With no language file the year, the blanks and the colon of the line remain around the empty
    // caption.
    EXPECT_EQ(text(f.LabelThisYtd), "2026   :");
    EXPECT_EQ(text(f.LabelLastYear), "2025 :");
    EXPECT_EQ(text(f.LabelThisYtdAmount), "0.00");
    // Every listed month of last year counts (the first sale's month is listed too).
    EXPECT_EQ(text(f.LabelLastYearAmount), "28.00");
    // Both sales fall within the thirteen months from March 2025 to March 2026, so the amounts
    // give 20 + 8 = 28 and the quantities 5 + 2 = 7.
    EXPECT_EQ(text(f.LabelLastYearQty), "7");
}

// Last year's week of a listed week shows its figures in the right one of the four lines;
// 18 March 2025 falls in the week of Sunday 16 March 2025.
TEST_F(MonthlyWeeklyFormTest, LastYearWeekLines) {
    sale("2001", encode_date(2025, 1, 2), 1, 1, 1);   // lists the weeks back to 29 December 2024
    sale("2001", encode_date(2025, 3, 25), 1, 3, 30); // week of 23 March: L + 7
    sale("2001", encode_date(2025, 3, 10), 1, 2, 9);  // week of 9 March: L - 7
    TFormMonthlyWeekly& f = load();
    // A year before 18 March 2026 is 18 March 2025, a Tuesday, whose week began on Sunday the
    // 16th. This is the L of the sales above.
    EXPECT_EQ(f.SameWeekLastYear(encode_date(2026, 3, 18)), encode_date(2025, 3, 16));
    // The lines run from newest to oldest: L + 14, L + 7, L and L - 7 days. The sale of 25 March
    // lies in the week of the 23rd, so it must show at index 1; the sale of 10 March lies in the
    // week of the 9th, at index 3.
    const char* dates[] = {"Mar 30/2025", "Mar 23/2025", "Mar 16/2025", "Mar 09/2025"};
    const char* amounts[] = {"0.00", "30.00", "0.00", "9.00"};
    const char* qtys[] = {"0", "3", "0", "2"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(f.LabelWeekLastYear[i]), dates[i]);
        EXPECT_EQ(text(f.LabelWeekLastYearAmount[i]), amounts[i]);
        EXPECT_EQ(text(f.LabelWeekLastYearQty[i]), qtys[i]);
    }
}

// Without a listed week a year back, the lines keep their dates and zeros: with every store
// the list starts at the lowest store's first sale, so store 2's sale of last year is not
// in a listed week.
TEST_F(MonthlyWeeklyFormTest, LastYearWeekLinesStayZeroWhenTheWeekIsNotListed) {
    sale("2001", encode_date(2025, 3, 25), 2, 3, 30);
    sale("2001", encode_date(2026, 3, 4), 1, 1, 2);
    TFormMonthlyWeekly& f = load();
    EXPECT_EQ(rows_of(*f.TextDataSetWeekly).size(), 9u);
    // The date comes from the calendar and needs no listed row, while the nine listed weeks reach
    // back only to 18 January 2026.
    EXPECT_EQ(text(f.LabelWeekLastYear[1]), "Mar 23/2025");
    EXPECT_EQ(text(f.LabelWeekLastYearAmount[1]), "0.00");
    EXPECT_EQ(text(f.LabelWeekLastYearQty[1]), "0");
}

// The window fits a 1024 x 768 screen with its grids, year lines and "Close" inside it, each
// figure beside its caption.
TEST_F(MonthlyWeeklyFormTest, WindowFitsTheScreen) {
    sale("2001", encode_date(2026, 2, 10), 1, 4, 20);
    sale("2001", encode_date(2026, 3, 16), 1, 2, 10);
    TFormMonthlyWeekly& f = load();
    // The minimum size is checked besides the actual one, because a window whose layout needs more
    // room than the screen could not be made to fit by resizing.
    EXPECT_LE(f.minimumSizeHint().width(), 1024);
    EXPECT_LE(f.minimumSizeHint().height(), 768);
    EXPECT_LE(f.width(), 1024);
    EXPECT_LE(f.height(), 768);
    // Showing the window makes the layout place its controls; the positions read below depend on
    // that.
    f.show();
    const QRect window = f.rect();
    // A control's own position is relative to its direct parent, so it is mapped to the window
    // before rectangles are compared.
    const auto rect_of = [&](QWidget* w) { return QRect(w->mapTo(&f, QPoint(0, 0)), w->size()); };
    for (QWidget* w : std::initializer_list<QWidget*>{f.dbgMonthly, f.dbgWeekly, f.btnClose, f.LabelThisYtd,
                                                      f.LabelLastYearQty, f.LabelWeekLastYearQty[3]})
        EXPECT_TRUE(window.contains(rect_of(w))) << w->objectName().toStdString();
    // Strictly less, so that caption and figure share no pixel column; the equal centres further
    // down put them on one line.
    EXPECT_LT(rect_of(f.LabelThisYtd).right(), rect_of(f.LabelThisYtdAmount).left());
    EXPECT_LT(rect_of(f.LabelWeekLastYear[0]).right(), rect_of(f.LabelWeekLastYearAmount[0]).left());
    EXPECT_EQ(rect_of(f.LabelThisYtd).center().y(), rect_of(f.LabelThisYtdAmount).center().y());
    pui::save_picture_if_asked(f);
    f.hide();
}

// Item 9999 has a sale but no row in PLU. Its quantity and amount still come from the sales, and
// the cost is 4 times 0.
TEST_F(MonthlyWeeklyFormTest, ItemMissingFromTheItemTableCostsNothing) {
    sale("9999", encode_date(2026, 3, 3), 1, 4, 40);
    TFormMonthlyWeekly& f = load("9999");
    EXPECT_EQ(f.ItemCost(), 0);
    const auto months = rows_of(*f.TextDataSetMonthly);
    ASSERT_EQ(months.size(), 13u);
    EXPECT_EQ(months.front().qty, "4.00");
    EXPECT_EQ(months.front().amount, "40.00");
    EXPECT_EQ(months.front().cost, "0.00");
}

TEST_F(MonthlyWeeklyFormTest, PrepareShowsTheWindowModallyAndCloseOrEscEndsIt) {
    sale("2001", encode_date(2026, 3, 3), 1, 4, 40);
    for (const bool by_esc : {false, true}) {
        SCOPED_TRACE(by_esc ? "Esc" : "Close");
        // Built by hand and not through load(), since Prepare() does the loading itself: the
        // handler below finds 13 months without any call of Load().
        form = std::make_unique<TFormMonthlyWeekly>(setup, clock, ui);
        form->ItemCode = "2001";
        form->DataDir = dir.path();
        // The handler must be registered before Prepare() is called, because it runs while the
        // modal window is open and its return value ends that run.
        ui.expect_dialog([&](QDialog& d) {
            EXPECT_EQ(&d, form.get());
            EXPECT_EQ(form->TextDataSetMonthly->RecordCount(), 13);
            EXPECT_EQ(pui::shown_text(*form->btnClose), "Close");
            form->dbgMonthly->RefreshRows();
            EXPECT_EQ(form->dbgMonthly->CellText(0, 0), "March");
            EXPECT_EQ(form->dbgMonthly->CellText(0, 2), "4.00");
            // Quantity 4 times the item cost of 2.5.
            EXPECT_EQ(form->dbgMonthly->CellText(0, 4), "10.00");
            if (by_esc) {
                // The Esc run shows the window first, so the key goes to a visible form and the
                // check for invisibility below proves that Esc closed it.
                d.show();
                pui::press_key(*form, pui::vk::Escape);
            } else {
                pui::click(*form->btnClose);
            }
            EXPECT_FALSE(form->isVisible());
            return form->GetModalResult();
        });
        // Closing by button and by Esc give the same result, so a caller cannot tell the two
        // apart.
        EXPECT_EQ(form->Prepare(), pui::ModalResult::Cancel);
        form.reset(); // closes the tables
    }
    // Nothing was written: the sales table holds its one row.
    auto sales = open("SALES.DBF", "");
    EXPECT_EQ(sales->RecordCount(), 1);
}

} // namespace
