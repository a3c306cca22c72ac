// Tests of the minimum age dialog, driven offscreen through the scripted UI: the close check
// (wrong fields, impossible dates, the age shown, the cut-off), the latest birth date around
// 29 February, the default birth date, the control heights and the touch keys.
#include "register/sale/form_min_age.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register_fixture.h"

namespace {

using platform::ui::ModalResult;

// One row of the close check: today's date, the birth date as typed, and what the dialog must then
// show. The birth date is text, so that rows can hold values that are no numbers.
struct MinAgeCase {
    const char* name;
    platform::DateParts today;
    const char* year;
    const char* month;
    const char* day;
    bool accepted;
    const char* message;
    const char* focus; // the field that gets the focus back, "" when the dialog closes
};

// GoogleTest finds this function by its name and argument type and uses it to print a failing row.
// Without it the row would appear as raw bytes.
void PrintTo(const MinAgeCase& c, std::ostream* out) {
    *out << c.name;
}

// The minimum age is 18 in every row. With today at 15 June 2024 the latest birth date is 15 June
// 2006, so the 16th is refused at 17 years 11 months. A part of the age that is zero is left out,
// so ten days leave just "Actual Age is". A wrong field gets the focus and no message; fields that
// are good one by one but form no date give "Invalid Date". Three times -1 closes the dialog as
// accepted.
const MinAgeCase kMinAgeCases[] = {
    {"exactly_of_age", {2024, 6, 15}, "2006", "6", "15", true, "Actual Age is 18 Years", ""},
    {"one_day_young",
     {2024, 6, 15},
     "2006",
     "6",
     "16",
     false,
     "Actual Age is 17 Years 11 Months",
     "EditYear"},
    {"one_year_no_months", {2024, 6, 15}, "2023", "6", "15", false, "Actual Age is 1 Year", "EditYear"},
    {"years_plural_month_singular",
     {2024, 6, 15},
     "2022",
     "5",
     "15",
     false,
     "Actual Age is 2 Years 1 Month",
     "EditYear"},
    {"ten_days", {2024, 6, 15}, "2024", "6", "5", false, "Actual Age is", "EditYear"},
    {"leap_born_day_before_birthday",
     {2026, 2, 28},
     "2008",
     "2",
     "29",
     false,
     "Actual Age is 17 Years 11 Months",
     "EditYear"},
    {"leap_born_day_after", {2026, 3, 1}, "2008", "2", "29", true, "Actual Age is 18 Years", ""},
    {"all_negative_closes", {2024, 6, 15}, "-1", "-1", "-1", true, "", ""},
    {"month_13", {2024, 6, 15}, "2000", "13", "1", false, "", "EditMonth"},
    {"day_32", {2024, 6, 15}, "2000", "1", "32", false, "", "EditDay"},
    {"year_0", {2024, 6, 15}, "0", "1", "1", false, "", "EditYear"},
    {"year_not_a_number", {2024, 6, 15}, "abc", "1", "1", false, "", "EditYear"},
    {"thirtieth_of_february", {2024, 6, 15}, "2000", "2", "30", false, "Invalid Date", "EditYear"},
    // Today 29 February: the cut-off is 28 February in a year without a 29th.
    {"leap_today_cutoff_day", {2024, 2, 29}, "2006", "2", "28", true, "Actual Age is 18 Years", ""},
    {"leap_today_day_after_cutoff",
     {2024, 2, 29},
     "2006",
     "3",
     "1",
     false,
     "Actual Age is 17 Years 11 Months",
     "EditYear"},
};

class MinAgeFormTest : public testsupport::RegisterContextTest {
protected:
    // What one showing of the dialog gave.
    struct Outcome {
        bool accepted = false;
        std::string message;
        // The object name of the focused control after a refusal; it stays empty when the dialog
        // accepted.
        std::string focus;
    };

    // Shows the dialog once for the given today and typed birth date, clicks OK and reports what
    // came of it. A refused dialog is then cancelled, so that ShowModal can return.
    Outcome run(const platform::DateParts& today, const char* year, const char* month, const char* day) {
        reg::TFormMin_Age form(context);
        const platform::TDateTime t = platform::encode_date(today.year, today.month, today.day);
        form.SetToday(t);
        // The cut-off date and the minimum age are set by separate calls, so the same 18 goes into
        // both to keep them in agreement.
        form.SetLatestBirthDate(reg::TFormMin_Age::LatestBirthDateFor(t, 18));
        form.SetMinimumAge(18);
        Outcome outcome;
        fx.ui.expect_dialog([&](QDialog&) {
            form.show();
            platform::ui::set_focus(*form.EditYear);
            form.EditYear->SetText(year);
            form.EditMonth->SetText(month);
            form.EditDay->SetText(day);
            platform::ui::click(*form.BitBtnOK);
            // The outcome is read inside the script, straight after OK, because a click on Cancel
            // would replace the modal result.
            outcome.accepted = form.GetModalResult() == ModalResult::OK;
            outcome.message = form.LabelMessage->text().toStdString();
            if (!outcome.accepted) {
                // focusWidget() may be null when nothing in the form has the focus, which is then
                // reported as an empty name.
                outcome.focus = form.focusWidget() ? form.focusWidget()->objectName().toStdString() : "";
                platform::ui::click(*form.BitBtnCancel);
            }
            return form.GetModalResult();
        });
        const ModalResult result = form.ShowModal(fx.ui);
        // What ShowModal returns must agree with what the script saw: OK for an accepted date,
        // Cancel for a refused one.
        EXPECT_EQ(result, outcome.accepted ? ModalResult::OK : ModalResult::Cancel);
        return outcome;
    }
};

// Adds the table row as a parameter to the fixture, which keeps run() and the register context
// available to the test.
class MinAgeCheckTest : public MinAgeFormTest, public ::testing::WithParamInterface<MinAgeCase> {};

TEST_P(MinAgeCheckTest, ClosesOnlyForAnOldEnoughCustomer) {
    const MinAgeCase& c = GetParam();
    const Outcome outcome = run(c.today, c.year, c.month, c.day);
    EXPECT_EQ(outcome.accepted, c.accepted);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.focus, c.focus);
    // The dialog tells of a refusal in its own label, so no error box may have been opened.
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Error).empty()) << fx.ui.transcript();
}

// The row's name becomes part of the test's name. GoogleTest allows just letters, digits and
// underscores there and needs the names to be unique, which binds new rows too.
INSTANTIATE_TEST_SUITE_P(BirthDates, MinAgeCheckTest, ::testing::ValuesIn(kMinAgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MinAgeFormTest, LatestBirthDateKeepsTheDayOrTakesThe28th) {
    using reg::TFormMin_Age;
    // The 0.6 is a time of day, as a date value counts days and keeps the time in its fraction.
    // The result must be the bare date.
    EXPECT_EQ(TFormMin_Age::LatestBirthDateFor(platform::encode_date(2024, 6, 15) + 0.6, 18),
              platform::encode_date(2006, 6, 15));
    // 2006 has no 29 February, so the 28th is taken. Twenty years back is 2004, a leap year, and
    // the 29th stays.
    EXPECT_EQ(TFormMin_Age::LatestBirthDateFor(platform::encode_date(2024, 2, 29), 18),
              platform::encode_date(2006, 2, 28));
    EXPECT_EQ(TFormMin_Age::LatestBirthDateFor(platform::encode_date(2024, 2, 29), 20),
              platform::encode_date(2004, 2, 29));
}

TEST_F(MinAgeFormTest, DefaultBirthDateMinimumAgeAndControlHeights) {
    reg::TFormMin_Age form(context);
    form.SetToday(platform::encode_date(2024, 6, 5));
    form.SetMinimumAge(21);
    // Counts 21 years back from the today set above: 5 June 2024 gives 5 June 2003. Month and day
    // are filled in without a leading zero.
    form.SetDefaultBirthDate(21);
    EXPECT_EQ(form.LabelMinAgeValue->text().toStdString(), "21");
    EXPECT_EQ(form.EditYear->Text(), "2003");
    EXPECT_EQ(form.EditMonth->Text(), "6");
    EXPECT_EQ(form.EditDay->Text(), "5");
    EXPECT_EQ(form.Caption(), "");
    EXPECT_EQ(form.PanelHeading->Caption(), "Age Verification");

    QFont big = form.font();
    // A font large enough that the controls' own heights no longer hold a line of text and have to
    // grow.
    big.setPointSize(28);
    form.setFont(big);
    // The height a control needs is one line of the form's font and 2 pixels more.
    const int wanted = QFontMetrics(big).height() + 2;
    const int year_width = form.EditYear->width();
    form.FitControlHeights();
    // The casts give the list one element type, as the four controls are of different classes.
    for (QWidget* control : {static_cast<QWidget*>(form.EditYear), static_cast<QWidget*>(form.EditDay),
                             static_cast<QWidget*>(form.LabelMessage), static_cast<QWidget*>(form.BitBtnOK)})
        EXPECT_EQ(control->height(), wanted) << control->objectName().toStdString();
    // Fitting changes heights and leaves the width alone.
    EXPECT_EQ(form.EditYear->width(), year_width);
    // A control already higher keeps its height.
    form.PanelHeading->resize(form.PanelHeading->width(), wanted + 30);
    form.FitControlHeights();
    EXPECT_EQ(form.PanelHeading->height(), wanted + 30);
}

TEST_F(MinAgeFormTest, TouchKeysTypeIntoTheActiveField) {
    // Three keys side by side in one row. The third value is what a key types, so KEY01 types 1
    // and KEY02 types 2, and [SHIFT] is a key that latches instead.
    testsupport::write_text_file(
        fx.term + "/touch.ini",
        "[DATE_ENTRY]\nKEYCOUNT=3\nKEY01=0,0,1,One\nKEY02=1,0,2,Two\nKEY03=2,0,[SHIFT],Shift\n");
    // Drops any layout read earlier, so that the file just written is the one used.
    reg::FreeTouchIniCache(context);
    reg::TFormMin_Age form(context);
    // The rest of the test works on the keys, so it stops here if none were added.
    ASSERT_EQ(form.AddTouchKeys(), 1);
    EXPECT_FALSE(form.PanelTouchScr->isHidden());
    // The form must have grown far enough to hold the whole panel.
    EXPECT_GE(form.height(), form.PanelTouchScr->y() + form.PanelTouchScr->height());
    // findChildren lists the buttons in the order they were added to the panel, so keys[0] is
    // KEY01 and keys[2] is Shift.
    const QList<QAbstractButton*> keys = form.PanelTouchScr->findChildren<QAbstractButton*>();
    ASSERT_EQ(keys.size(), 3);

    form.show();
    platform::ui::set_focus(*form.EditDay);
    // Key 2 and then key 1, so the day reads "21": typed text is added at the end, in the order of
    // the clicks.
    keys[1]->click();
    keys[0]->click();
    EXPECT_EQ(form.EditDay->Text(), "21");
    // With a button active the keys type nothing.
    platform::ui::set_focus(*form.BitBtnOK);
    keys[0]->click();
    EXPECT_EQ(form.EditDay->Text(), "21");
    EXPECT_EQ(form.EditYear->Text(), "");
    // The Shift key latches for the dialog class, across dialogs.
    platform::ui::set_focus(*form.EditDay);
    keys[2]->click();
    // The latch is held in the register context under the dialog's class name. It therefore
    // outlives this form, and the phone dialog's own latch is not touched.
    EXPECT_TRUE(context.DialogKeypadLatches.of("TFormMin_Age").shift);
    EXPECT_FALSE(context.DialogKeypadLatches.of("TFormPhone_Num").shift);
}

} // namespace
