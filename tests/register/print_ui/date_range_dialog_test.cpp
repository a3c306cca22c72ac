// Tests of the summary's date range dialog and window, driven offscreen through the scripted
// UI: the presets, OK with a time that does not convert, Cancel giving no report, the sticky
// Shift of the keypad, and the window's screen report.
#include "register/print/date_range_dialog.h"

#include <QDialog>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/register_context.h"
#include "register/print/summary_window.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::ui::ModalResult;

class daterange_DialogTest : public testsupport::RegisterContextTest {
protected:
    // Queues the script, then opens the dialog, which runs it. The script works on the concrete
    // form and returns the modal result that ends the dialog; the caller gets the range, or
    // nothing after Cancel.
    std::optional<reg::SummaryDateRange> ask(std::function<ModalResult(reg::TFormDateRange&)> script) {
        // The script is moved into the handler, which therefore owns it for as long as it stays
        // queued.
        fx.ui.expect_dialog(
            [s = std::move(script)](QDialog& d) { return s(dynamic_cast<reg::TFormDateRange&>(d)); });
        return reg::AskSummaryDateRange(context, QColor(Qt::white));
    }
    static std::string text(const platform::ui::Edit& e) { return platform::ui::masked_text(e); }
    // The fixture's fixed day, June 15, 2026, as a sale day number. Day numbers count by one, so
    // the next day is today() + 1.
    static int today() { return shared::sale_day_number(platform::encode_date(2026, 6, 15)); }
};

TEST_F(daterange_DialogTest, PresetsAreTodayAndTheWholeDay) {
    const auto range = ask([](reg::TFormDateRange& f) {
        EXPECT_EQ(text(*f.MaskEditDateFrom), "06/15/2026");
        EXPECT_EQ(text(*f.MaskEditDateTo), "06/15/2026");
        EXPECT_EQ(text(*f.MaskEditTimeFrom), "00:00");
        EXPECT_EQ(text(*f.MaskEditTimeTo), "23:59");
        EXPECT_TRUE(f.PanelTouchScr->isHidden());
        f.show();
        platform::ui::click(*f.BitBtn1);
        return f.GetModalResult();
    });
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->fromDay, today());
    EXPECT_EQ(range->toDay, today());
    EXPECT_EQ(range->fromTime, 0);
    // Times are seconds since midnight: 23:59 gives 82800 + 3540 = 86340.
    EXPECT_EQ(range->toTime, 23 * 3600 + 59 * 60);
}

// One dialog goes through three OK clicks. Each failed conversion leaves the modal result at None
// and puts the focus on the edit to be mended, and the third click returns the range.
TEST_F(daterange_DialogTest, AnHourOf25KeepsTheDialogOpenOnThatEdit) {
    const auto range = ask([](reg::TFormDateRange& f) {
        f.show();
        f.MaskEditTimeFrom->setText("25:00");
        platform::ui::click(*f.BitBtn1);
        EXPECT_EQ(f.GetModalResult(), ModalResult::None) << "still open";
        // focusWidget gives the child that last received the focus within the form, so the check
        // does not need an active window.
        EXPECT_EQ(f.focusWidget(), f.MaskEditTimeFrom);
        // An unreadable to-date is found after the from-time is mended.
        f.MaskEditTimeFrom->setText("09:30");
        // Every digit place of the mask is filled, but February has no 30th, so the conversion
        // itself has to refuse it.
        f.MaskEditDateTo->setText("02/30/2026");
        platform::ui::click(*f.BitBtn1);
        EXPECT_EQ(f.GetModalResult(), ModalResult::None);
        EXPECT_EQ(f.focusWidget(), f.MaskEditDateTo);
        f.MaskEditDateTo->setText("06/16/2026");
        platform::ui::click(*f.BitBtn1);
        return f.GetModalResult();
    });
    ASSERT_TRUE(range.has_value());
    // 09:30 is 32400 + 1800 = 34200 seconds, the mended value and not the preset midnight.
    EXPECT_EQ(range->fromTime, 9 * 3600 + 30 * 60);
    EXPECT_EQ(range->toDay, today() + 1);
}

TEST_F(daterange_DialogTest, CancelGivesNoRangeAndNoReport) {
    EXPECT_FALSE(ask([](reg::TFormDateRange& f) {
                     f.show();
                     platform::ui::click(*f.BitBtn0);
                     return f.GetModalResult();
                 }).has_value());

    // The summary with the date range on: Cancel ends it before any line.
    fx.set_terminal_number(shared::TermTagField::terminal_summary_date_range, 1);
    // The date range option was just written to the terminal's settings; the context sees it only
    // after this load.
    context.LoadSettingsRecords();
    // Forgets the dialog of the first half, so that the count of one at the end covers the
    // summary's own dialogs alone.
    fx.ui.clear();
    fx.ui.expect_dialog([](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormDateRange&>(d);
        f.show();
        platform::ui::click(*f.BitBtn0);
        return f.GetModalResult();
    });
    // The result is false when the range is cancelled. The only dialog recorded is the range
    // dialog itself.
    EXPECT_FALSE(reg::ShowTerminalSummary(context, false));
    EXPECT_EQ(fx.ui.calls_of(platform::ui::CallKind::Dialog).size(), 1u) << "no summary window shown";
}

TEST_F(daterange_DialogTest, KeysMoveTheFocusAndRefuseOtherCharacters) {
    ask([](reg::TFormDateRange& f) {
        f.show();
        platform::ui::set_focus(*f.MaskEditDateFrom);
        // Return and Down both move forward and Up moves back: from-date, from-time, to-date, then
        // from-time again.
        platform::ui::press_key(*f.MaskEditDateFrom, platform::ui::vk::Return);
        EXPECT_EQ(f.focusWidget(), f.MaskEditTimeFrom);
        platform::ui::press_key(*f.MaskEditTimeFrom, platform::ui::vk::Down);
        EXPECT_EQ(f.focusWidget(), f.MaskEditDateTo);
        platform::ui::press_key(*f.MaskEditDateTo, platform::ui::vk::Up);
        EXPECT_EQ(f.focusWidget(), f.MaskEditTimeFrom);
        // The handlers take the character by reference and refuse it by setting it to 0. A letter
        // is refused in a time, while a colon passes in a time but not in a date.
        char key = 'a';
        f.MaskEditTimeFromKeyPress(key);
        EXPECT_EQ(key, 0);
        key = ':';
        f.MaskEditTimeFromKeyPress(key);
        EXPECT_EQ(key, ':');
        key = ':';
        f.MaskEditDateFromKeyPress(key);
        EXPECT_EQ(key, 0);
        // Return is swallowed as a character too; moving the focus is the work of the key event
        // tested above.
        key = '\r';
        f.MaskEditDateFromKeyPress(key);
        EXPECT_EQ(key, 0);
        return ModalResult::Cancel;
    });
}

TEST_F(daterange_DialogTest, StickyShiftAppliesToOneKeyOnly) {
    ask([this](reg::TFormDateRange& f) {
        f.show();
        f.PanelTouchScr->show();
        platform::ui::set_focus(*f.MaskEditDateFrom);
        // The latches belong to the context and are kept under the form's class name. This
        // reference sees each change as the keys are pressed.
        platform::ui::KeypadLatches& latches = context.DialogKeypadLatches.of("TFormDateRange");
        // Shift sets the latch, '1' uses it up, and '2' shows that it does not come back.
        f.SpeedButton0Click(platform::ui::vk::Shift);
        EXPECT_TRUE(latches.shift);
        f.SpeedButton0Click('1');
        EXPECT_FALSE(latches.shift) << "cleared by the next key";
        f.SpeedButton0Click('2');
        EXPECT_FALSE(latches.shift);
        // A tag that is no key does nothing.
        f.SpeedButton0Click(0x10000 | platform::ui::vk::Shift);
        EXPECT_FALSE(latches.shift);
        return ModalResult::Cancel;
    });
}

TEST_F(daterange_DialogTest, WindowShowsTheScreenReport) {
    // Filled inside the script, because the memo can only be read while the window exists; the
    // checks on the text follow after the call.
    std::vector<std::string> shown;
    // The date range option is not set in this test, so the first dialog to open is the summary
    // window.
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormSummary&>(d);
        EXPECT_TRUE(f.Memo1->isReadOnly());
        // Without wrapping, one memo line is one report line, and the columns stay aligned.
        EXPECT_EQ(f.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(f.Caption(), " Terminal Summary Report ");
        const QStringList lines = f.Memo1->toPlainText().split('\n');
        for (const QString& l : lines)
            shown.push_back(l.toStdString());
        EXPECT_EQ(f.MemoLineCount(), static_cast<int>(lines.size()));
        f.show();
        f.FormResize();
        // The button's right edge stays 2 pixels inside the panel: in a panel 800 wide it would
        // end at 798.
        EXPECT_EQ(f.BitBtn1->x() + f.BitBtn1->width(), f.PanelTop->width() - 2);
        platform::ui::set_focus(*f.Memo1);
        // Escape closes the window from within the memo. The call still returns true, unlike a
        // cancelled date range.
        platform::ui::press_key(*f.Memo1, platform::ui::vk::Escape);
        return f.GetModalResult();
    });
    EXPECT_TRUE(reg::ShowTerminalSummary(context, false));
    // Guards the index below, and fails early if the report is nearly empty.
    ASSERT_GT(shown.size(), 10u);
    EXPECT_EQ(shown[0], "") << "the empty line before the report";
    EXPECT_NE(std::find(shown.begin(), shown.end(), "-------- Terminal Summary Report -------"), shown.end());
}

} // namespace
