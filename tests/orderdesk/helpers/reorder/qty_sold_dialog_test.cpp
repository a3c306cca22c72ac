// The quantity-sold period dialog over the workbench's remembered choices, driven offscreen
// through the scripted interface on 18 March 2026 (a Wednesday).
#include <ostream>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../../support/fake_workbench.h"
#include "orderdesk/helpers/reorder/qty_sold_dialog.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "table_classes_fixture.h"

namespace {

namespace pui = platform::ui;
using orderdesk::TFormQtySoldSinceDate;
using platform::encode_date;

// Each test drives one or two dialogs through run(). The workbench is the only thing that outlives
// a dialog, so a remembered choice seen in a second run must have come through
// workbench->qty_sold.
class QtySoldDialogTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // The time of day is deliberately not midnight: 11:30 adds about 0.479 to the day number,
        // so a picker that kept the time would fail the comparisons with a plain encode_date
        // value.
        clock.set(encode_date(2026, 3, 18) + platform::encode_time(11, 30, 0));
        make_tables({"PORDERS", "PDETAILS", "PLU", "STYLE", "VENDOR"});
        orderdesk_test::create_working_copy(dir.file(orderdesk_test::kWorkingCopy));
        // Built last, since it takes the setup and the clock that the steps above prepare.
        workbench = std::make_unique<orderdesk_test::FakeWorkbench>(setup, clock);
    }

    // Runs the dialog; `while_open` works it and answers how it closes.
    pui::ModalResult run(const std::function<pui::ModalResult(TFormQtySoldSinceDate&)>& while_open) {
        // A new dialog for each call, so no widget state leaks from one run to the next.
        TFormQtySoldSinceDate dialog(*workbench, clock, ui);
        // The handler must be registered before Execute, which blocks until the dialog closes; the
        // checks inside it run while the dialog is open, and its return value decides how it
        // closes.
        ui.expect_dialog([&](QDialog& d) {
            EXPECT_EQ(&d, &dialog);
            return while_open(dialog);
        });
        return dialog.Execute();
    }
    // Clicks the button and reads back the modal result the click left on its form, so the tests
    // report what the button really did instead of naming a result themselves.
    static pui::ModalResult press(pui::Button& button) {
        pui::click(button);
        return pui::Form::of(&button)->GetModalResult();
    }

    pui::ScriptedUi ui;
    // Holds a reference to ui, so it must stay declared after it: members are destroyed in reverse
    // order, and ui has to go last.
    pui::ScopedUi scoped{ui};
    std::unique_ptr<orderdesk_test::FakeWorkbench> workbench;
};

TEST_F(QtySoldDialogTest, FirstUseShowsNeitherChoiceAndTodayAndOkGivesNoPeriod) {
    const double today = encode_date(2026, 3, 18);
    workbench->qty_sold.StartDate = 5; // left from before: OK without "By Date" clears it
    workbench->qty_sold.EndDate = 6;
    const pui::ModalResult result = run([&](TFormQtySoldSinceDate& d) {
        EXPECT_EQ(d.Caption(), "QTY Sold Date Range... ");
        EXPECT_EQ(pui::shown_text(*d.rbByDate), "By Date");
        EXPECT_EQ(pui::shown_text(*d.rbAll), "All");
        EXPECT_EQ(pui::shown_text(*d.Label1), "Since");
        EXPECT_EQ(pui::shown_text(*d.Label2), "Until");
        EXPECT_EQ(pui::shown_text(*d.OKBtn), "OK");
        EXPECT_EQ(pui::shown_text(*d.CancelBtn), "Cancel");
        EXPECT_FALSE(d.rbByDate->isChecked());
        EXPECT_FALSE(d.rbAll->isChecked());
        EXPECT_EQ(d.SinceDate(), today);
        EXPECT_EQ(d.UntilDate(), today);
        // With neither choice made the pickers are still enabled; it is "All" that turns them off.
        EXPECT_TRUE(d.dtpSince->isEnabled());
        EXPECT_LE(d.minimumSizeHint().width(), 1024);
        EXPECT_LE(d.minimumSizeHint().height(), 768);
        pui::save_picture_if_asked(d);
        return press(*d.OKBtn);
    });
    EXPECT_EQ(result, pui::ModalResult::OK);
    // Zero in both dates stands for no period.
    EXPECT_EQ(workbench->qty_sold.StartDate, 0);
    EXPECT_EQ(workbench->qty_sold.EndDate, 0);
    EXPECT_FALSE(workbench->qty_sold.ByDate);
    EXPECT_FALSE(workbench->qty_sold.All);
}

struct QtySoldCase {
    const char* name;
    double since;
    double until;
};
// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const QtySoldCase& c, std::ostream* os) { *os << c.name; }

class QtySoldByDate : public QtySoldDialogTest, public ::testing::WithParamInterface<QtySoldCase> {};

// "By Date" and OK hand the pickers' dates over, also when Since is after Until (a period
// without days); the choice is remembered for the next time.
TEST_P(QtySoldByDate, OkWritesThePickersDates) {
    const QtySoldCase& c = GetParam();
    const pui::ModalResult result = run([&](TFormQtySoldSinceDate& d) {
        // Goes through "All" first. The pickers start enabled, so without this detour the checks
        // after the click on "By Date" would pass even if that click enabled nothing.
        pui::click(*d.rbAll);
        EXPECT_FALSE(d.dtpSince->isEnabled());
        EXPECT_FALSE(d.Label2->isEnabled());
        pui::click(*d.rbByDate);
        EXPECT_TRUE(d.dtpSince->isEnabled());
        EXPECT_TRUE(d.dtpUntil->isEnabled());
        EXPECT_TRUE(d.Label1->isEnabled());
        EXPECT_FALSE(d.rbAll->isChecked());
        d.SetSinceDate(c.since);
        d.SetUntilDate(c.until);
        return press(*d.OKBtn);
    });
    EXPECT_EQ(result, pui::ModalResult::OK);
    // The dates are stored as picked, neither swapped nor rejected: Since_after_until leaves 15
    // March as the start and 1 March as the end.
    EXPECT_EQ(workbench->qty_sold.StartDate, c.since);
    EXPECT_EQ(workbench->qty_sold.EndDate, c.until);
    EXPECT_TRUE(workbench->qty_sold.ByDate);
    EXPECT_FALSE(workbench->qty_sold.All);
    // The next question starts from the remembered choice, with both pickers on today.
    run([&](TFormQtySoldSinceDate& d) {
        EXPECT_TRUE(d.rbByDate->isChecked());
        EXPECT_FALSE(d.rbAll->isChecked());
        EXPECT_EQ(d.SinceDate(), encode_date(2026, 3, 18));
        return press(*d.CancelBtn);
    });
}

// The last argument turns each case's name into part of the test's name, where GoogleTest accepts
// only letters, digits and underscores; names must also be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, QtySoldByDate,
    ::testing::Values(QtySoldCase{"In_order", encode_date(2026, 3, 1), encode_date(2026, 3, 15)},
                      QtySoldCase{"Since_after_until", encode_date(2026, 3, 15), encode_date(2026, 3, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtySoldDialogTest, CancelClearsThePeriodAndKeepsByDate) {
    workbench->qty_sold.ByDate = true;
    workbench->qty_sold.StartDate = encode_date(2026, 1, 1);
    workbench->qty_sold.EndDate = encode_date(2026, 1, 31);
    const pui::ModalResult result = run([&](TFormQtySoldSinceDate& d) {
        EXPECT_TRUE(d.rbByDate->isChecked());
        // Moves the picker so that three outcomes can be told apart after Cancel: 1 March would
        // mean the edit was taken over, 1 January that the old period was kept, and 0 that it was
        // cleared.
        d.SetSinceDate(encode_date(2026, 3, 1));
        return press(*d.CancelBtn);
    });
    EXPECT_EQ(result, pui::ModalResult::Cancel);
    EXPECT_EQ(workbench->qty_sold.StartDate, 0);
    EXPECT_EQ(workbench->qty_sold.EndDate, 0);
    // Cancel drops the dates but not the remembered choice.
    EXPECT_TRUE(workbench->qty_sold.ByDate);
}

// "All" with OK: no period, the dates stay off, and "All" is remembered.
TEST_F(QtySoldDialogTest, AllGivesNoPeriodAndIsRemembered) {
    run([&](TFormQtySoldSinceDate& d) {
        pui::click(*d.rbAll);
        return press(*d.OKBtn);
    });
    EXPECT_EQ(workbench->qty_sold.StartDate, 0);
    EXPECT_TRUE(workbench->qty_sold.All);
    EXPECT_FALSE(workbench->qty_sold.ByDate);
    run([&](TFormQtySoldSinceDate& d) {
        EXPECT_TRUE(d.rbAll->isChecked());
        // Nothing was clicked in this second dialog, so the pickers are off because opening it
        // applied the remembered choice.
        EXPECT_FALSE(d.dtpSince->isEnabled());
        EXPECT_FALSE(d.dtpUntil->isEnabled());
        return press(*d.CancelBtn);
    });
}

} // namespace
