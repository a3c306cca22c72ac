// The main window on the demo store: it fits a 1024 x 768 screen and keeps its size across
// resizes and a View; its filter rows show their names; its labels and status panels show
// their texts whole; its date pickers start on today; the report's paid-out lines carry their
// labels. This test program runs on an offscreen screen of 1024 x 768.
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QElapsedTimer>
#include <QPointer>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "fit_screen.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/scripted_ui.h"
#include "register/signin/program_sign_in.h"
#include "shared/security/launch_signature.h"
#include "storetally/entry.h"
#include "storetally/filter_group.h"
#include "storetally/main_window.h"
#include "storetally/summary_window.h"
#include "temp_dir.h"
#include "window_fit.h"

namespace ui = platform::ui;
using storetally::TForm1;

namespace window_fit_test {

constexpr int kScreenWidth = testsupport::kFitScreenWidth;
constexpr int kScreenHeight = testsupport::kFitScreenHeight;
const testsupport::FitScreen kTallyFitScreen;

void run_store_helper(const char* name, const std::vector<std::string>& arguments) {
    testsupport::ChildProcess helper;
    helper.start(testsupport::helper_path(name), arguments);
    helper.close_stdin();
    ASSERT_EQ(helper.wait(), 0) << name;
}

// The demo store, the program's own parts over its first terminal, and the signed-in window.
class DemoWindowTest : public ::testing::Test {
protected:
    testsupport::TempDir tmp;
    std::string store = tmp.file("ds");
    std::string term = store + "/term1";
    std::string programs = store + "/programs";
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    platform::SystemClock clock;
    std::unique_ptr<storetally::StoreTallyProgram> program;
    QPointer<TForm1> window;

    void SetUp() override {
        ASSERT_FALSE(kTallyFitScreen.path.empty()) << "the test needs Qt's offscreen platform";
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(kScreenWidth, kScreenHeight));
        {
            testsupport::ChildProcess builder;
            builder.start(build_paths::demostore_program(), {store});
            builder.close_stdin();
            while (builder.read_line(30000)) {
            }
            ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
        }
        shared::ensure_launch_key(programs);
        run_store_helper("ADD_DAY", {term, "2024", "1", "5"});
        run_store_helper("WRITE_LAUNCH", {term, programs, "1"});
        program = std::make_unique<storetally::StoreTallyProgram>(clock, scripted, term, true);
        window = program->CreateMainWindow();
        window->Show();
        QElapsedTimer waited;
        waited.start();
        while (program->SignIn().user_may_exit("VuvoDeza") == -1 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_FALSE(window.isNull());
        settle();
    }
    void TearDown() override {
        delete window.data();
        program.reset();
    }
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void expect_fits(const char* when) {
        EXPECT_LE(window->frameGeometry().width(), kScreenWidth) << when;
        EXPECT_LE(window->frameGeometry().height(), kScreenHeight) << when;
        EXPECT_GT(window->width(), 0) << when;
    }
};

TEST_F(DemoWindowTest, FitsTheScreenAndKeepsItsSizeAcrossResizesAndAView) {
    expect_fits("opened");
    const QSize opened = window->size();
    for (const QSize& size : {QSize(780, 580), QSize(600, 450), opened}) {
        window->resize(size);
        settle();
        expect_fits("resized");
        EXPECT_EQ(window->size(), size);
        // The middle status panel takes about the room the resize rule leaves it, never more.
        const int middle = window->findChild<QWidget*>("StatusPanel2")->width();
        EXPECT_LE(middle, window->StatusWidth(1));
        EXPECT_GE(middle, window->StatusWidth(1) - 20);
    }
    window->DateRow().writeChecked(true);
    window->DateRow().writeLoText("01/05/2024");
    window->DateRow().writeHiText("01/05/2024");
    window->MM_initiate_daily1Click();
    settle();
    expect_fits("after View");
    EXPECT_EQ(window->size(), opened);
}

// Every row shows its name beside its box, and a ticked row shows its bounds whole.
TEST_F(DemoWindowTest, FilterRowsShowTheirNamesAndBounds) {
    const std::vector<std::string> names = {"Date", "Time", "Terminal#", "Clerk#", "Cashier#"};
    ASSERT_EQ(window->Rows().size(), names.size());
    for (std::size_t n = 0; n < names.size(); ++n) {
        storetally::TFilterGroupInfo& row = *window->Rows()[n];
        row.writeChecked(true);
        if (row.readLoText().find_first_not_of(" _/:") == std::string::npos) row.writeLoText("123");
        if (row.readHiText().find_first_not_of(" _/:") == std::string::npos) row.writeHiText("456");
    }
    settle();
    for (std::size_t n = 0; n < names.size(); ++n) {
        storetally::TFilterGroupInfo& row = *window->Rows()[n];
        SCOPED_TRACE(names[n]);
        QCheckBox* box = row.CheckBox();
        EXPECT_EQ(box->text().toStdString(), names[n]);
        EXPECT_TRUE(box->isVisible());
        // The caption is not clipped: the box has the room its text asks for, inside the row.
        EXPECT_GE(box->width(), box->sizeHint().width());
        EXPECT_TRUE(box->parentWidget()->rect().contains(box->geometry()));
        for (ui::MaskEdit* edit : {row.LoEdit(), row.HiEdit()}) {
            EXPECT_TRUE(edit->isVisible());
            EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 4)
                << edit->text().toStdString();
        }
    }
    EXPECT_LE(window->frameGeometry().width(), kScreenWidth);
}

// Opened on the screen: inside it, every label and status panel ("Ver 1.0 beta " too) whole,
// and both date pickers on today while the Date row keeps its own texts.
TEST_F(DemoWindowTest, OpensInsideTheScreenWithItsTextsWholeAndItsDatePickersOnToday) {
    window->DateRow().writeChecked(true);
    const std::string low = window->DateRow().readLoText();
    const std::string high = window->DateRow().readHiText();
    settle();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    std::string cut;
    for (const std::string& line : testsupport::cut_labels(*window))
        cut += line + "\n";
    EXPECT_EQ(cut, "");
    auto* version = window->findChild<QLabel*>("StatusPanel3");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text().toStdString(), "Ver 1.0 beta ");
    EXPECT_TRUE(window->findChild<QWidget*>("StatusBar1")->rect().contains(version->geometry()));

    const platform::DateParts today = platform::decode_date(clock.now());
    for (const char* name : {"DateTimePicker1", "DateTimePicker2"}) {
        auto* picker = window->findChild<QDateTimeEdit*>(name);
        ASSERT_NE(picker, nullptr) << name;
        EXPECT_TRUE(picker->isVisible()) << name;
        EXPECT_EQ(picker->date(), QDate(today.year, today.month, today.day)) << name;
    }
    EXPECT_EQ(window->DateRow().readLoText(), low);
    EXPECT_EQ(window->DateRow().readHiText(), high);

    // The first picker's calendar, opened as a user opens it (a press on its arrow), shows
    // today's month.
    auto* picker = window->findChild<QDateTimeEdit*>("DateTimePicker1");
    const QPointF arrow(picker->width() - 4, picker->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, arrow, picker->mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(picker, &press);
    settle();
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->yearShown(), today.year);
    EXPECT_EQ(calendar->monthShown(), today.month);
    ui::save_picture_if_asked(*window);
    calendar->window()->setObjectName("DateTimePicker1Calendar");
    ui::save_picture_if_asked(*calendar->window());
    calendar->window()->hide();
    settle();
    EXPECT_EQ(window->DateRow().readLoText(), low);
}

// The demo's language file names no paid-out kind: every paid-out line still carries its label,
// and the demo's paid outs of kind 2 (5.00 yesterday, 7.25 today) land on "Paid Out 2".
TEST_F(DemoWindowTest, PaidOutLinesOfTheDemoStoreCarryTheirLabels) {
    ASSERT_EQ(window->RunStoreSummary(1), 0) << scripted.transcript();
    const std::string printed = testsupport::read_whole_file(term + "/RECEIPT.PRN");
    auto row25 = [](const std::string& label, double value) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%s : %12.2f",
                      storetally::TFormSummary::PadLabel(25, label).c_str(), value);
        return std::string(buffer) + "\r\n";
    };
    EXPECT_NE(printed.find(row25("Paid Out 2", 12.25)), std::string::npos) << printed;
    for (const char* label : {"Paid Out 1", "Paid Out 3", "Paid Out 4", "Paid Out 5"})
        EXPECT_NE(printed.find(row25(label, 0)), std::string::npos) << label << "\n" << printed;
    // No line starts with the dots of an empty label.
    EXPECT_EQ(printed.find("\n ...."), std::string::npos) << printed;
    EXPECT_NE(printed.rfind(" ....", 0), 0u) << printed;
}

} // namespace window_fit_test
