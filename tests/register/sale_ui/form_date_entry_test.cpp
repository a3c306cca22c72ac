// Tests of the date and time prompt, driven offscreen through the scripted UI: the pickers
// start at today and now; OK gives the picked date and time to the minute, any other close
// today at midnight.
#include "register/sale/form_date_entry.h"

#include <QDateEdit>
#include <QDialog>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register_fixture.h"

namespace {

using platform::ui::ModalResult;

// The tests set the fixture's clock before they build the form, because the pickers take their
// starting values from it in the constructor.
class DateEntryPromptTest : public testsupport::RegisterContextTest {};

TEST_F(DateEntryPromptTest, PickersStartAtNow) {
    // A TDateTime holds the day in its whole part and the time of day in its fraction, so a date
    // and a time are joined by adding them.
    fx.clock.set(platform::encode_date(2024, 3, 9) + platform::encode_time(8, 7, 6));
    reg::TFormDateEntry form(context);
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 9));
    EXPECT_EQ(form.DateTimePicker2->time(), QTime(8, 7, 6));
}

TEST_F(DateEntryPromptTest, OkGivesThePickedDateAndTimeWithoutSeconds) {
    fx.clock.set(platform::encode_date(2024, 3, 9) + platform::encode_time(8, 7, 6));
    reg::TFormDateEntry form(context);
    fx.ui.expect_dialog([&](QDialog&) {
        form.DateTimePicker1->setDate(QDate(2024, 12, 31));
        // The seconds are cut off, not rounded: 23:58:59 gives 23:58:00. Rounding up would give
        // 23:59.
        form.DateTimePicker2->setTime(QTime(23, 58, 59));
        platform::ui::click(*form.ButtonOK);
        return form.GetModalResult();
    });
    platform::TDateTime value = 0;
    // OK answers 1, and the picked moment comes back through the argument.
    EXPECT_EQ(form.Execute(value), 1);
    EXPECT_EQ(platform::format_date_time("yyyy-mm-dd hh:nn:ss.zzz", value), "2024-12-31 23:58:00.000");
}

TEST_F(DateEntryPromptTest, AnyOtherCloseGivesTodayAtMidnight) {
    fx.clock.set(platform::encode_date(2024, 3, 9) + platform::encode_time(8, 7, 6));
    for (ModalResult close : {ModalResult::Cancel, ModalResult::None, ModalResult::Abort}) {
        reg::TFormDateEntry form(context);
        fx.ui.expect_dialog([&](QDialog&) {
            // Another day is picked before the close, to show that the pickers are ignored unless
            // OK was pressed.
            form.DateTimePicker1->setDate(QDate(2025, 1, 2));
            return close;
        });
        platform::TDateTime value = 0;
        EXPECT_EQ(form.Execute(value), static_cast<int>(close));
        // The argument is overwritten on these closes too: it goes from 0 to the clock's day with
        // the 8:07:06 dropped. A caller must therefore look at the result to know whether a date
        // was chosen.
        EXPECT_EQ(value, platform::encode_date(2024, 3, 9)) << close;
    }
}

} // namespace
