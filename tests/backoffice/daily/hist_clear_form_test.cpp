// The history clearing window offscreen with the scripted UI: how it starts (steps disabled,
// dates, the date format, store mode and head-office mode), Ok and its question, the store
// choice, the language texts, Cancel and the refused close while a step runs, and an error
// that ends the run.
#include "backoffice/daily/hist_clear_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using platform::encode_date;

// Runs the history clearing window on tables in a test directory, with the clock fixed at 06:00 on
// 15 June 2026 and a scripted UI answering its question. A test first writes the tables and
// records the window will read, then calls open(), enables steps with choose(), queues the answer
// and clicks Ok; column() reads the tables afterwards. A checked box means a disabled step. A
// closed window is deleted by a deferred event, so freed() delivers that event before it looks at
// the pointer.
const platform::TDateTime kToday = encode_date(2026, 6, 15) + 0.25;

class HistClearFormTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        setup.DataDir = dir.path();
        setup.winprog = dir.path();
        shared::TInventTag appl(dir.path(), "ApplTag.Dat");
        // Sets the default end of the clearing period: 30 days before 15 June 2026 is 16 May.
        appl.writesales_detail_days(30);
        ASSERT_TRUE(appl.Post());
        shared::TStoreTag store(dir.path(), "StoreTag.Dat");
        store.writeTerminalDirs(0, "c:\\term1");
        ASSERT_TRUE(store.Post());
    }
    // Runs before the fixture's members are destroyed, so a window still open goes while the
    // setup, clock and ui it was built on are alive. If the window has already deleted itself the
    // pointer is null, and deleting null does nothing.
    void TearDown() override { delete form.data(); }

    // Copies the table's definition into the test directory and builds the table from it, so it
    // has to come before add(), which opens that table. A failed ASSERT here ends this helper but
    // not the test that called it.
    void build(const std::string& table) {
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                            dir.file(table + ".DEF"), true));
        shared::TablesmithOptions options;
        options.marker_directory = dir.path();
        options.clock = &clock;
        ASSERT_EQ(shared::build_table(table, dir.path(), options).status, shared::BuildStatus::Built);
    }
    void add(const std::string& table, const std::vector<std::map<std::string, pd::FieldValue>>& rows) {
        // The table object lives inside this call, so this process does not keep the file open
        // through it when the window starts to work on it.
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(table + ".DBF");
        t.Open();
        for (const auto& row : rows) {
            t.Append();
            for (const auto& [field, value] : row)
                t.FieldByName(field).SetValue(value);
            t.Post();
        }
    }
    // Opens the table anew and walks it from first to last, so the result shows the rows left on
    // disk, in table order.
    std::vector<std::string> column(const std::string& table, const std::string& field) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(table + ".DBF");
        t.Open();
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName(field).AsString());
        return out;
    }
    // The rows separate the two filters: for store 3 and the year 2020, A and C match, B has
    // another store and D another year.
    void add_sales() {
        build("SALES");
        add("SALES",
            {{{"CODE", std::string("A")}, {"STORE_", std::int64_t{3}}, {"JDATE", encode_date(2020, 3, 3)}},
             {{"CODE", std::string("B")}, {"STORE_", std::int64_t{5}}, {"JDATE", encode_date(2020, 3, 3)}},
             {{"CODE", std::string("C")}, {"STORE_", std::int64_t{3}}, {"JDATE", encode_date(2020, 4, 4)}},
             {{"CODE", std::string("D")}, {"STORE_", std::int64_t{3}}, {"JDATE", encode_date(2022, 4, 4)}}});
    }
    // The window takes its texts, dates and store list from setup and the data directory, so
    // whatever a test wants it to see must be in place before this call.
    bo::TFrm_HistClear& open() {
        form = new bo::TFrm_HistClear(setup, clock, ui, true);
        form->Show();
        return *form;
    }
    // Enables a step and sets its dates.
    void choose(int step, const std::string& from, const std::string& to) {
        bo::TBoxInfo& box = form->Box(step);
        // A click toggles the box, so this enables a step that is still disabled; a second call
        // for the same step would disable it again. The step must be a dated one, as the others
        // have no date boxes.
        pu::click(*box.CheckBox);
        box.FromEdit->SetText(from);
        box.ToEdit->SetText(to);
    }
    bool freed() {
        // Qt holds a deferred delete back until it is asked for by type or control returns to an
        // event loop, and the tests run none. False means the window still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
    }

    shared::SetupContext setup;
    platform::FixedClock clock{kToday};
    pu::ScriptedUi ui;
    // Declared after ui, so it is destroyed before the object it refers to.
    pu::ScopedUi scoped{ui};
    QPointer<bo::TFrm_HistClear> form;
};

TEST_F(HistClearFormTest, EveryStepStartsDisabledFrom1980ToTodayLessTheHistory) {
    auto& w = open();
    EXPECT_EQ(w.ActivePage(), bo::kHistOpeningPage);
    std::vector<std::string> pages;
    for (int i = 0; i < w.Notebook1->count(); ++i)
        pages.push_back(w.Notebook1->widget(i)->objectName().toStdString());
    EXPECT_EQ(pages, (std::vector<std::string>{"Opening Page", "Processing1 Page", "Processing2 Page",
                                               "New Page", "Finishing Page"}));
    EXPECT_EQ(w.Caption(), "Sales History Clearing");
    // The window has written its choice into the setup object passed to it, so the change is seen
    // outside the window too.
    EXPECT_EQ(setup.ShortDateFormat, "mm/dd/yyyy");
    // Stored as c:\term1; the window has put it in upper case and closed it with a backslash.
    EXPECT_EQ(w.TerminalDirectory(), "C:\\TERM1\\");
    ASSERT_EQ(w.BoxList().size(), 11u);
    const auto& texts = bo::hist_clear_step_texts();
    for (int step = 0; step < bo::kHistClearStepCount; ++step) {
        SCOPED_TRACE(step);
        const bo::TBoxInfo& box = w.Box(step);
        EXPECT_TRUE(box.CheckBox->isChecked());
        EXPECT_EQ(box.Group->title().toStdString(), texts[step].group);
        EXPECT_EQ(box.ClearedCaption, "Cleared");
        // Steps without a period have null date boxes, and the next line skips the remaining
        // checks for them.
        EXPECT_EQ(box.FromEdit != nullptr, bo::hist_clear_step_is_dated(step));
        if (box.FromEdit == nullptr) continue;
        EXPECT_EQ(box.FromEdit->Text(), "01/01/1980");
        EXPECT_EQ(box.ToEdit->Text(), "05/16/2026");
        EXPECT_EQ(box.FromEdit->EditMask(), "!99/99/0000;1;_");
        EXPECT_FALSE(box.FromEdit->isEnabled());
        EXPECT_FALSE(box.ToEdit->isEnabled());
    }
    // Unchecking a dated box enables its two dates; checking it again disables them.
    pu::click(*w.Box(3).CheckBox);
    EXPECT_TRUE(w.Box(3).FromEdit->isEnabled());
    EXPECT_TRUE(w.Box(3).ToEdit->isEnabled());
    pu::click(*w.Box(3).CheckBox);
    EXPECT_FALSE(w.Box(3).ToEdit->isEnabled());
    // Store mode: no store choice, no update log group, the inactive groups moved up.
    EXPECT_TRUE(w.ComboBox1->isHidden());
    EXPECT_TRUE(w.Label1->isHidden());
    EXPECT_TRUE(w.Box(bo::kClearSalesUpdateLog).Group->isHidden());
    // The customer group takes the place of the hidden update log group, and the item group
    // follows 40 below it.
    EXPECT_EQ(w.Box(bo::kClearInactiveCustomers).Group->y(), w.Box(bo::kClearSalesUpdateLog).Group->y());
    EXPECT_EQ(w.Box(bo::kClearInactiveItems).Group->y() - w.Box(bo::kClearInactiveCustomers).Group->y(), 40);
}

struct DateFormatCase {
    const char* name;
    // The format in setup before the window opens; chosen is what the window replaces it with, and
    // to_text is the default end date written that way.
    const char* program_format;
    const char* chosen;
    const char* to_text;
};
void PrintTo(const DateFormatCase& c, std::ostream* os) {
    *os << c.program_format;
}

// Adds the parameter to the existing fixture, so these tests have setup, open() and the clean-up
// in TearDown as well.
class HistClearDateFormatTest : public HistClearFormTest,
                                public ::testing::WithParamInterface<DateFormatCase> {};

TEST_P(HistClearDateFormatTest, TheShortDateFormatFollowsItsFirstLetter) {
    // Has to come before open(), which reads this format and overwrites it.
    setup.ShortDateFormat = GetParam().program_format;
    auto& w = open();
    // A first letter m, in either case, gives month first. Any other letter in these cases gives
    // day first, even the y of yyyy-mm-dd.
    EXPECT_EQ(setup.ShortDateFormat, GetParam().chosen);
    EXPECT_EQ(w.Box(0).ToEdit->Text(), GetParam().to_text);
    // The dates read back in that format; a text that does not convert is 01/01/1980.
    EXPECT_EQ(w.ReadDate(w.Box(0).ToEdit), encode_date(2026, 5, 16));
    // 99 is neither a month nor a day, so this text fails to convert in both orders.
    w.Box(0).FromEdit->SetText("99/99/2020");
    EXPECT_EQ(w.ReadDate(w.Box(0).FromEdit), encode_date(1980, 1, 1));
}

const DateFormatCase kDateFormats[] = {
    {"MonthFirst", "m/d/yy", "mm/dd/yyyy", "05/16/2026"},
    {"UpperMonthFirst", "MM/DD/YYYY", "mm/dd/yyyy", "05/16/2026"},
    {"DayFirst", "d/m/yy", "dd/mm/yyyy", "16/05/2026"},
    {"YearFirst", "yyyy-mm-dd", "dd/mm/yyyy", "16/05/2026"},
};
INSTANTIATE_TEST_SUITE_P(Formats, HistClearDateFormatTest, ::testing::ValuesIn(kDateFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistClearFormTest, OkWithEveryStepDisabledClosesWithoutAsking) {
    auto& w = open();
    pu::click(*w.Button1);
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Confirmation).empty());
    EXPECT_TRUE(freed());
}

TEST_F(HistClearFormTest, AnsweringCancelToTheQuestionClearsNothing) {
    add_sales();
    auto& w = open();
    choose(bo::kClearSalesSummary, "01/01/2020", "12/31/2020");
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    ui.expect(pu::ModalResult::Cancel);
    pu::click(*w.Button1);
    ASSERT_EQ(ui.calls_of(pu::CallKind::Confirmation).size(), 1u);
    EXPECT_EQ(ui.calls_of(pu::CallKind::Confirmation)[0].text, "Are You Sure");
    EXPECT_EQ(w.ActivePage(), bo::kHistOpeningPage);
    EXPECT_EQ(column("SALES", "CODE").size(), 4u);
}

TEST_F(HistClearFormTest, HeadOfficeClearsOnlyTheChosenStore) {
    // Set before open(): the store choice and the update log group are shown in head-office mode
    // and hidden otherwise.
    setup.SysHeadOffice = true;
    build("STORES");
    // Added with store 5 first, while the list expected below is in order of store number after
    // its All Stores entry.
    add("STORES", {{{"STORE_", std::int64_t{5}}, {"NAME", std::string("SOUTH")}},
                   {{"STORE_", std::int64_t{3}}, {"NAME", std::string("NORTH")}}});
    add_sales();
    auto& w = open();
    EXPECT_FALSE(w.ComboBox1->isHidden());
    EXPECT_FALSE(w.ComboBox1->isEditable());
    EXPECT_FALSE(w.Box(bo::kClearSalesUpdateLog).Group->isHidden());
    std::vector<std::string> entries;
    for (int i = 0; i < w.ComboBox1->ItemCount(); ++i)
        entries.push_back(w.ComboBox1->ShownText(i));
    EXPECT_EQ(entries, (std::vector<std::string>{"All Stores", "3 - NORTH", "5 - SOUTH"}));
    EXPECT_EQ(w.ComboBox1->ItemIndex(), 0);

    // Entry 1 is "3 - NORTH", since entry 0 stands for all the stores.
    w.ComboBox1->SetItemIndex(1);
    choose(bo::kClearSalesSummary, "01/01/2020", "12/31/2020");
    ui.expect(pu::ModalResult::OK);
    pu::click(*w.Button1);
    EXPECT_EQ(w.ActivePage(), bo::kHistFinishingPage) << ui.transcript();
    // B stays because of its store and D because of its date; the count of 2 below is A and C.
    EXPECT_EQ(column("SALES", "CODE"), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(w.LabelCount->text().toStdString(), "number_of_sales");
    EXPECT_EQ(w.GroupBoxProgress->title().toStdString(), "Clearing_sales_history");
    EXPECT_EQ(w.LabelClearedValue->text().toStdString(), "2");
    pu::click(*w.Button3);
    EXPECT_TRUE(freed());
}

TEST_F(HistClearFormTest, TheLanguageRecordReplacesTheTexts) {
    // The record is a block of 431 bytes in which each text starts at a fixed offset; the pairs
    // below give the offset and the text.
    std::vector<std::uint8_t> record(431, 0);
    const std::vector<std::pair<std::size_t, std::string>> texts = {
        {31, "Vidé"},           {80, "Nettoyage"},        {101, "ventes"},
        {122, "Effacement"},    {143, "factures"},        {169, "Effacement 2"},
        {293, "Résumé ventes"}, {329, "Résumé factures"}, {380, "Tâche terminée"}};
    for (const auto& [offset, text] : texts) {
        const std::string stored = text; // the record holds cp1252 bytes
        std::string bytes;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(stored[i]);
            // Turns UTF-8 into cp1252 for the accented letters used here: é is C3 A9, so C3 is
            // dropped and A9 + 40 gives E9. This works for the letters from U+00C0 to U+00FF; any
            // other character beyond ASCII would come out wrong.
            if (c == 0xC3) {
                bytes += static_cast<char>(static_cast<unsigned char>(stored[++i]) + 0x40);
            } else {
                bytes += static_cast<char>(c);
            }
        }
        std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    // Written before open(), which loads the texts. The expected values below are UTF-8 again, so
    // the window has to convert them back.
    testsupport::write_binary_file(dir.file("I_CLEAR.ENG"), record);
    auto& w = open();
    EXPECT_EQ(w.Caption(), "Nettoyage");
    EXPECT_EQ(w.Box(0).Group->title().toStdString(), "Résumé ventes");
    EXPECT_EQ(w.Box(1).Group->title().toStdString(), "Résumé factures");
    // The texts put in the record do not reach this step, which keeps its built-in English title.
    EXPECT_EQ(w.Box(2).Group->title().toStdString(), "Clear Journal Files");
    EXPECT_EQ(w.Box(0).CountCaption, "ventes");
    EXPECT_EQ(w.Box(0).Title, "Effacement");
    EXPECT_EQ(w.Box(1).CountCaption, "factures");
    EXPECT_EQ(w.Box(1).Title, "Effacement 2");
    EXPECT_EQ(w.Box(2).Title, "Clearing Journal Files");
    for (const auto& box : w.BoxList())
        EXPECT_EQ(box->ClearedCaption, "Vidé");
    EXPECT_EQ(w.LabelFinish->text().toStdString(), "Tâche terminée");
}

TEST_F(HistClearFormTest, CancelEndsTheRunningStepAndClosingIsRefusedUntilTheEnd) {
    build("PROFILE");
    build("PHYSHEAD");
    // Five matching rows, so that stopping after the second leaves some to be found.
    std::vector<std::map<std::string, pd::FieldValue>> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back({{"CUST_ID", "C" + std::to_string(i)}, {"JDATE", encode_date(2020, 2, 2)}});
    add("PROFILE", rows);
    add("PHYSHEAD",
        {{{"IDNUM", std::string("P1")}, {"STATUS", std::int64_t{2}}, {"JDATE", encode_date(2020, 2, 2)}}});
    auto& w = open();
    choose(bo::kClearCustomerProfile, "01/01/2020", "12/31/2020");
    choose(bo::kClearPhysicalCounts, "01/01/2020", "12/31/2020");
    // Starts as true, so the check after the run also fails if the callback never gets to the
    // Close call.
    bool close_answered = true;
    bool cancelled = false;
    // The UI calls this during the run, which lets the test press buttons between two rows.
    ui.set_pump([&](int) {
        // Waits until two rows are cleared, then acts once; the flag keeps later calls from
        // pressing Cancel again.
        if (cancelled || w.LabelClearedValue->text() != "2") return;
        // Asked while the step runs, so the window answers false and stays on its progress page.
        close_answered = w.Close();
        EXPECT_EQ(w.ActivePage(), bo::kHistProcessing2Page);
        pu::click(*w.Button4);
        cancelled = true;
    });
    ui.expect(pu::ModalResult::OK);
    pu::click(*w.Button1);
    EXPECT_FALSE(close_answered);
    // The refused Close must leave no deferred delete behind, or the window would go at this
    // point.
    EXPECT_FALSE(freed());
    // 5 - 2 = 3: the rows cleared before Cancel are not brought back, and the rest of the step is
    // left undone.
    EXPECT_EQ(column("PROFILE", "CUST_ID").size(), 3u);
    EXPECT_TRUE(column("PHYSHEAD", "IDNUM").empty()); // the next step ran
    EXPECT_EQ(w.ActivePage(), bo::kHistFinishingPage);
    EXPECT_TRUE(w.Close());
    EXPECT_TRUE(freed());
}

TEST_F(HistClearFormTest, AnErrorEndsTheRunWithItsMessageOnTheProgressPage) {
    build("PROFILE");
    add("PROFILE", {{{"CUST_ID", std::string("C1")}, {"JDATE", encode_date(2020, 2, 2)}}});
    build("TRANHIST");
    add("TRANHIST", {{{"CODE", std::string("A")}, {"TRANSDATE", encode_date(2020, 2, 2)}}});
    testsupport::ChildProcess holder;
    // A second process keeps the table open, which makes the pack in this step fail.
    holder.start(testsupport::helper_path("FILE_HOLDER"), {"table", dir.path(), "PROFILE.DBF"});
    // Waits for the helper to report the table as open; starting the run earlier could let the
    // step finish before the table is held.
    ASSERT_EQ(holder.read_line(), "ready");
    auto& w = open();
    choose(bo::kClearCustomerProfile, "01/01/2020", "12/31/2020");
    // This step comes after the customer profile in the run, so its untouched row shows that the
    // error stopped everything that followed.
    choose(bo::kClearMovement, "01/01/2020", "12/31/2020");
    ui.expect(pu::ModalResult::OK);
    pu::click(*w.Button1);
    const auto errors = ui.calls_of(pu::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << ui.transcript();
    // rfind with position 0 tests the start of the text; the rest of the message may vary.
    EXPECT_EQ(errors[0].text.rfind("Table Pack Error: 10253.", 0), 0u) << errors[0].text;
    EXPECT_EQ(w.ActivePage(), bo::kHistProcessing2Page);
    EXPECT_EQ(column("TRANHIST", "CODE").size(), 1u); // the later step did not run
    // Tells the helper to let go of the table and end, and wait() sees it finished before the test
    // goes on.
    holder.write_line("quit");
    holder.wait();
    // Not running any more: the window closes.
    EXPECT_TRUE(w.Close());
    EXPECT_TRUE(freed());
}

} // namespace
