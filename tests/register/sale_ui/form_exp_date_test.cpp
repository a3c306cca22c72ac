// Tests of the expiry date prompt and its month names, driven offscreen through the scripted
// UI: the default date, the field checks with their messages, the caption, the label queue,
// Enter and Escape through the dialog's key hook, and Months' look-ups and errors.
#include "register/sale/form_exp_date.h"
#include "register/sale/months.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/core/custom_label.h"
#include "register/core/register_context.h"
#include "register_fixture.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

// Index takes a month number or the start of a month name, in upper or lower case. The first three
// letters decide: "SEPT" gives 9 and "mayday" gives 5, while "ma" fits both March and May and is
// an argument error, as "ju" is for June and July.
TEST(ExpDateMonthsTest, NamesAndIndexes) {
    reg::Months months;
    EXPECT_EQ(months.Name(1), "January");
    EXPECT_EQ(months.Name(12), "December");
    EXPECT_THROW(months.Name(0), reg::MonthRangeError);
    EXPECT_THROW(months.Name(13), reg::MonthRangeError);
    struct Case {
        const char* text;
        int index; // 0: range error, -1: argument error
    };
    // Text that reads as a whole number outside 1 to 12 ("0", "13", "-2") is a range error. Text
    // that is neither a number nor a month ("9x", "xyz", "") is an argument error.
    const Case cases[] = {{"9", 9},         {"09", 9},   {"sep", 9}, {"SEPT", 9}, {"September", 9},
                          {"sEpTeMbEr", 9}, {"june", 6}, {"Jun", 6}, {"mar", 3},  {"mayday", 5},
                          {"0", 0},         {"13", 0},   {"-2", 0},  {"ma", -1},  {"", -1},
                          {"ju", -1},       {"xyz", -1}, {"9x", -1}};
    // The sign of index picks the expectation: above 0 a month, 0 a range error, below 0 an
    // argument error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.index > 0) {
            EXPECT_EQ(months.Index(c.text), c.index);
        } else if (c.index == 0) {
            EXPECT_THROW(months.Index(c.text), reg::MonthRangeError);
        } else {
            EXPECT_THROW(months.Index(c.text), reg::MonthArgumentError);
        }
    }
    // The loop above has checked the exception types for "13" and "ma". Here both are caught
    // through platform::Error, the base that callers can rely on, to check their wording.
    try {
        months.Index("13");
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Month index should be in the range of 1-12.");
    }
    try {
        months.Index("ma");
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Incorrect month value argument.");
    }
}

class ExpDatePromptTest : public testsupport::RegisterContextTest {
protected:
    // The fixture's today is 15 June 2026.
    std::unique_ptr<reg::TFormExpDate> make(int days = 0) {
        // days is added to the fixture's today to give the default date. The two strings come back
        // as the first and the last value of the label that OK queues.
        return std::make_unique<reg::TFormExpDate>(context, days, "4011", "000123");
    }
    // Types text into a field and leaves it for the next one, as the clerk does.
    static void enter(QWidget& field, const std::string& text, QWidget& next) {
        // A field is checked when it loses the focus, so it must have the focus before the text
        // goes in. Without this step the move to next would not count as leaving the field.
        platform::ui::set_focus(field);
        // The month is an editable combo box and the day and year are Edit controls. The
        // static_cast below holds because callers pass just these three fields.
        if (auto* combo = qobject_cast<QComboBox*>(&field))
            combo->setEditText(QString::fromStdString(text));
        else
            static_cast<platform::ui::Edit&>(field).SetText(text);
        platform::ui::set_focus(next);
    }
    // The scripted UI records message boxes instead of showing them. fx.ui.clear() starts the
    // record again, so a count covers what happened since then.
    std::vector<platform::ui::ScriptedUi::Call> errors() const { return fx.ui.calls_of(CallKind::Error); }
};

TEST_F(ExpDatePromptTest, OpensOnTheDefaultDate) {
    auto today = make(0);
    EXPECT_EQ(today->Caption(), "Expiration Date (06/15/2026)");
    EXPECT_EQ(today->ComboBoxMonth->currentText().toStdString(), "June");
    EXPECT_EQ(today->EditDay->Text(), "15");
    EXPECT_EQ(today->EditYear->Text(), "2026");
    today.reset();
    // Twenty days after 15 June: 15 days reach 30 June and 5 more give 5 July. The day is padded
    // to two digits and the month is shown by name.
    auto later = make(20);
    EXPECT_EQ(later->Caption(), "Expiration Date (07/05/2026)");
    EXPECT_EQ(later->ComboBoxMonth->currentText().toStdString(), "July");
    EXPECT_EQ(later->EditDay->Text(), "05");
    EXPECT_TRUE(errors().empty());
}

TEST_F(ExpDatePromptTest, FieldChecksRewriteTheValueAndTheCaptionOrReport) {
    struct Case {
        const char* name;
        const char* field; // Month, Day or Year
        const char* text;
        const char* shown; // the field afterwards ("" when refused)
        const char* caption;
    };
    // Each case changes one field of a form that opens on 06/15/2026. A refused value empties the
    // field, but the caption keeps the last good date. An accepted one is rewritten in full form,
    // such as "7" to "07".
    const Case cases[] = {
        {"month sep", "Month", "sep", "September", "Expiration Date (09/15/2026)"},
        {"month SEPT", "Month", "SEPT", "September", "Expiration Date (09/15/2026)"},
        {"month 9", "Month", "9", "September", "Expiration Date (09/15/2026)"},
        {"month 0", "Month", "0", "", "Expiration Date (06/15/2026)"},
        {"month 13", "Month", "13", "", "Expiration Date (06/15/2026)"},
        {"month ma", "Month", "ma", "", "Expiration Date (06/15/2026)"},
        {"day 7", "Day", "7", "07", "Expiration Date (06/07/2026)"},
        {"day 31", "Day", "31", "31", "Expiration Date (06/31/2026)"},
        {"day 0", "Day", "0", "", "Expiration Date (06/15/2026)"},
        {"day 32", "Day", "32", "", "Expiration Date (06/15/2026)"},
        {"day x", "Day", "x", "", "Expiration Date (06/15/2026)"},
        {"year 2031", "Year", "2031", "2031", "Expiration Date (06/15/2031)"},
        {"year 999", "Year", "999", "", "Expiration Date (06/15/2026)"},
        {"year 20x1", "Year", "20x1", "", "Expiration Date (06/15/2026)"},
    };
    const std::map<std::string, std::string> messages = {
        {"Month", "Please enter correct month value.\nValid values: 1 - 12, January - December, Jan - Dec."},
        {"Day", "Please enter correct day value.\nValid values: 1 - 31."},
        {"Year", "Please enter correct year value.\nValid values: Four digit year."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is emptied for each case, so that the error count below belongs to this case
        // alone.
        fx.ui.clear();
        auto form = make();
        form->show();
        const std::string field = c.field;
        // The casts give the conditional one common type, since the month box and the two edits
        // are of different classes.
        QWidget& box = field == "Month" ? static_cast<QWidget&>(*form->ComboBoxMonth)
                       : field == "Day" ? static_cast<QWidget&>(*form->EditDay)
                                        : static_cast<QWidget&>(*form->EditYear);
        // The OK button just receives the focus here and is not clicked, so what follows comes
        // from leaving the field and not from OK's own handling.
        enter(box, c.text, *form->ButtonOK);
        EXPECT_EQ(platform::ui::shown_text(box), c.shown);
        EXPECT_EQ(form->Caption(), c.caption);
        // An empty shown marks a refused value, as no accepted case leaves its field empty.
        if (std::string(c.shown).empty()) {
            // ASSERT stops the test before errors()[0] would be read from an empty list.
            ASSERT_EQ(errors().size(), 1u) << fx.ui.transcript();
            EXPECT_EQ(errors()[0].caption, "Incorrect " + field + " Value");
            EXPECT_EQ(errors()[0].text, messages.at(field));
            // The focus had moved on to ButtonOK, so finding it in the field shows that the
            // refusal brought it back.
            EXPECT_EQ(form->focusWidget(), &box);
        } else {
            EXPECT_TRUE(errors().empty()) << fx.ui.transcript();
        }
    }
    // The three fields are not checked together.
    fx.ui.clear();
    auto form = make();
    form->show();
    // "feb" turns the date into 02/15/2026, then "31" passes the day check, which looks just at 1
    // to 31. The result is 02/31/2026 with no message.
    enter(*form->ComboBoxMonth, "feb", *form->EditDay);
    enter(*form->EditDay, "31", *form->ButtonOK);
    EXPECT_EQ(form->Caption(), "Expiration Date (02/31/2026)");
    EXPECT_TRUE(errors().empty());
}

TEST_F(ExpDatePromptTest, OkQueuesOneLabelAndEscapeNone) {
    auto form = make();
    // The script is handed over before Execute, which runs it in place of a person at the dialog.
    // The script's return value is the result the dialog ends with.
    fx.ui.expect_dialog([&](QDialog&) {
        form->show();
        // Each call leaves its field for the next one, so the three values are checked and
        // rewritten before OK is clicked.
        enter(*form->ComboBoxMonth, "9", *form->EditDay);
        enter(*form->EditDay, "7", *form->EditYear);
        enter(*form->EditYear, "2031", *form->ButtonOK);
        platform::ui::click(*form->ButtonOK);
        return form->GetModalResult();
    });
    // Execute returns the result as a number: 1 for OK, and 2 for Escape further down.
    EXPECT_EQ(form->Execute(), 1);
    ASSERT_EQ(context.CustomLabelQueue.size(), 1u);
    // The label holds the month as the number "09", although the field shows the name September.
    EXPECT_EQ(context.CustomLabelQueue[0], reg::CustomLabel("4011", "07", "09", "2031", "000123"));

    auto other = make();
    fx.ui.expect_dialog([&](QDialog&) {
        other->show();
        platform::ui::set_focus(*other->EditDay);
        platform::ui::press_key(*other->EditDay, platform::ui::vk::Escape);
        return other->GetModalResult();
    });
    EXPECT_EQ(other->Execute(), 2);
    // The one label is still that of the first dialog, so Escape added nothing.
    EXPECT_EQ(context.CustomLabelQueue.size(), 1u);
}

TEST_F(ExpDatePromptTest, OkWithAnEmptyFieldReportsItAndStaysOpen) {
    auto form = make();
    bool stayed = false;
    fx.ui.expect_dialog([&](QDialog&) {
        form->show();
        // Both day and year are emptied, yet one message is expected below. OK stops at the first
        // wrong field, and the day comes before the year.
        form->EditDay->clear();
        form->EditYear->clear();
        platform::ui::click(*form->ButtonOK);
        // The result has to be read here, between OK and Escape, because Escape then replaces it.
        stayed = form->GetModalResult() == ModalResult::None;
        platform::ui::press_key(*form, platform::ui::vk::Escape);
        return form->GetModalResult();
    });
    EXPECT_EQ(form->Execute(), 2);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(errors().size(), 1u) << fx.ui.transcript();
    EXPECT_EQ(errors()[0].caption, "Incorrect Day Value");
    EXPECT_TRUE(context.CustomLabelQueue.empty());
}

TEST_F(ExpDatePromptTest, EnterChecksTheFocusedFieldThenActsAsOk) {
    auto form = make();
    fx.ui.expect_dialog([&](QDialog&) {
        form->show();
        platform::ui::set_focus(*form->ComboBoxMonth);
        form->ComboBoxMonth->setEditText("dec");
        // The focus stays in the month box, so no focus change triggers the check. The key hook
        // has to check "dec" itself before it acts as OK, otherwise the label would not get month
        // 12.
        platform::ui::press_key(*form->ComboBoxMonth, platform::ui::vk::Return);
        return form->GetModalResult();
    });
    EXPECT_EQ(form->Execute(), 1);
    ASSERT_EQ(context.CustomLabelQueue.size(), 1u);
    EXPECT_EQ(context.CustomLabelQueue[0].Month, "12");
    EXPECT_EQ(context.CustomLabelQueue[0].Day, "15");

    // A wrong value in the focused field: its box, and the dialog stays open.
    auto wrong = make();
    // Clears the record of the first dialog's run, so the single error counted at the end is the
    // one for "45".
    fx.ui.clear();
    fx.ui.expect_dialog([&](QDialog&) {
        wrong->show();
        platform::ui::set_focus(*wrong->EditDay);
        wrong->EditDay->SetText("45");
        platform::ui::press_key(*wrong->EditDay, platform::ui::vk::Return);
        // Enter on the refused value neither closes the dialog nor keeps the text: the result
        // stays None and the field is emptied.
        EXPECT_EQ(wrong->GetModalResult(), ModalResult::None);
        EXPECT_EQ(wrong->EditDay->Text(), "");
        platform::ui::press_key(*wrong->EditDay, platform::ui::vk::Escape);
        return wrong->GetModalResult();
    });
    EXPECT_EQ(wrong->Execute(), 2);
    ASSERT_EQ(errors().size(), 1u) << fx.ui.transcript();
    EXPECT_EQ(errors()[0].caption, "Incorrect Day Value");
    // One label again, the December one queued by the first dialog.
    EXPECT_EQ(context.CustomLabelQueue.size(), 1u);

    // The key hook is gone once the dialog has ended: Escape no longer sets its result.
    platform::ui::press_key(*form->EditYear, platform::ui::vk::Escape);
    // form ended with OK earlier in this test. A hook still in place would have changed that to
    // Cancel.
    EXPECT_EQ(form->GetModalResult(), ModalResult::OK);
}

} // namespace
