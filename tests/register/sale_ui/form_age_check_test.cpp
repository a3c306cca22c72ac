// Tests of the age group and gender prompts, driven offscreen through the scripted UI: the
// captions and dates from the store's ages, and the result of each button and of Escape.
#include "register/sale/form_age_check.h"
#include "register/sale/form_gender_select.h"

#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"

namespace {

using platform::ui::ModalResult;

class AgeGroupPromptTest : public testsupport::RegisterContextTest {
protected:
    // The ages go into the store's record and the settings are loaded again, since the prompt
    // takes its ages from the loaded settings. Call it before building the form.
    void set_ages(int majority, int check) {
        fx.set_store_number(shared::StoreTagField::age_of_majority, majority);
        fx.set_store_number(shared::StoreTagField::age_of_check, check);
        context.LoadSettingsRecords();
    }
    // Shows the form through the script: `act` presses a button or a key; answers the result.
    template <class F>
    int run(F& form, const std::function<void(F&)>& act, const std::function<int()>& execute) {
        // Capturing by reference is sound here because `execute` opens the dialog before run
        // returns, while `form` and `act` still exist.
        fx.ui.expect_dialog([&](QDialog&) {
            form.show();
            act(form);
            return form.GetModalResult();
        });
        return execute();
    }
};

// The dates are today's date less the two ages: 2026 - 18 gives June 15 2008 and 2026 - 25 gives
// June 15 2001. Someone born on or before such a date has reached that age today.
TEST_F(AgeGroupPromptTest, CaptionsAndDatesFromTheStoreAges) {
    set_ages(18, 25); // the fixture's today is 15 June 2026
    reg::TFormAgeCheck form(context);
    std::string middle, last, first, majority_date, check_date, majority_age, check_age;
    // The texts are copied while the dialog is open and compared after it closes.
    fx.ui.expect_dialog([&](QDialog&) {
        first = form.ButtonMinor->text().toStdString();
        middle = form.ButtonCheck->text().toStdString();
        last = form.ButtonOver->text().toStdString();
        majority_date = form.LabelMajorityDate->text().toStdString();
        check_date = form.LabelCheckDate->text().toStdString();
        majority_age = form.LabelMajorityAge->text().toStdString();
        check_age = form.LabelCheckAge->text().toStdString();
        return ModalResult::Cancel;
    });
    form.Execute();
    EXPECT_EQ(first, "Minor");
    EXPECT_EQ(middle, "18 - 25");
    EXPECT_EQ(last, "Over 25");
    EXPECT_EQ(majority_date, "June 15 2008");
    EXPECT_EQ(check_date, "June 15 2001");
    // The age labels have a leading blank before the number, unlike the button captions.
    EXPECT_EQ(majority_age, " 18");
    EXPECT_EQ(check_age, " 25");
}

// With the check age at 0 there is no second limit, so "21 - 0" and "Over 0" must not appear and
// the second date stays blank too.
TEST_F(AgeGroupPromptTest, OneAgeAloneLeavesTheMiddleAndLastButtonsBlank) {
    set_ages(21, 0);
    reg::TFormAgeCheck form(context);
    // The "?" can't come from the form, so an empty string at the end proves that the script ran
    // and read a blank caption.
    std::string middle = "?", last = "?", check_date = "?";
    fx.ui.expect_dialog([&](QDialog&) {
        middle = form.ButtonCheck->text().toStdString();
        last = form.ButtonOver->text().toStdString();
        check_date = form.LabelCheckDate->text().toStdString();
        return ModalResult::Cancel;
    });
    form.Execute();
    EXPECT_EQ(middle, "");
    EXPECT_EQ(last, "");
    EXPECT_EQ(check_date, "");
}

// The age groups answer with negative numbers, -1 to -3 from youngest to oldest. Reset gives 9,
// and both Cancel and Escape give 2, so a caller can tell a choice from a close by the sign.
TEST_F(AgeGroupPromptTest, EachButtonAndEscapeGiveTheirResult) {
    set_ages(18, 25);
    struct Case {
        const char* name;
        std::function<void(reg::TFormAgeCheck&)> act;
        int result;
    };
    const Case cases[] = {
        {"Minor", [](reg::TFormAgeCheck& f) { platform::ui::click(*f.ButtonMinor); }, -1},
        {"Check", [](reg::TFormAgeCheck& f) { platform::ui::click(*f.ButtonCheck); }, -2},
        {"Over", [](reg::TFormAgeCheck& f) { platform::ui::click(*f.ButtonOver); }, -3},
        {"Reset", [](reg::TFormAgeCheck& f) { platform::ui::click(*f.ButtonReset); }, 9},
        {"Cancel", [](reg::TFormAgeCheck& f) { platform::ui::click(*f.ButtonCancel); }, 2},
        {"Escape",
         [](reg::TFormAgeCheck& f) {
             // The focus is put on a button with a result of its own, so an Escape that pressed
             // the focused button would give -1 instead of 2.
             platform::ui::set_focus(*f.ButtonMinor);
             platform::ui::press_key(f, platform::ui::vk::Escape);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so that a result left by the previous one can't pass for this
        // one's.
        reg::TFormAgeCheck form(context);
        EXPECT_EQ(run<reg::TFormAgeCheck>(form, c.act, [&] { return form.Execute(); }), c.result);
    }
}

// Follows the age prompt's scheme: the choices are negative, -1 and -2, and Cancel and Escape give
// 2. There is no Reset case here.
TEST_F(AgeGroupPromptTest, GenderButtonsAndEscape) {
    struct Case {
        const char* name;
        std::function<void(reg::TFormGenderSelect&)> act;
        int result;
    };
    const Case cases[] = {
        {"Male", [](reg::TFormGenderSelect& f) { platform::ui::click(*f.ButtonMale); }, -1},
        {"Female", [](reg::TFormGenderSelect& f) { platform::ui::click(*f.ButtonFemale); }, -2},
        {"Cancel", [](reg::TFormGenderSelect& f) { platform::ui::click(*f.ButtonCancel); }, 2},
        {"Escape",
         [](reg::TFormGenderSelect& f) {
             // As in the age prompt, the focus is on a choice, so the 2 must come from Escape
             // itself and not from the focused button.
             platform::ui::set_focus(*f.ButtonMale);
             platform::ui::press_key(f, platform::ui::vk::Escape);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reg::TFormGenderSelect form(context);
        // Read before Execute, so the heading has to be in place once the form is built.
        EXPECT_EQ(form.LabelHeading->text().toStdString(), "Select Gender");
        EXPECT_EQ(run<reg::TFormGenderSelect>(form, c.act, [&] { return form.Execute(); }), c.result);
    }
}

TEST_F(AgeGroupPromptTest, GenderPromptStartsOnCancel) {
    reg::TFormGenderSelect form(context);
    QWidget* focused = nullptr;
    fx.ui.expect_dialog([&](QDialog&) {
        form.show();
        form.activateWindow();
        // focusWidget gives the child that has the focus or would get it when the window is
        // active, so the check doesn't depend on the offscreen window really becoming active.
        focused = form.focusWidget();
        return ModalResult::Cancel;
    });
    form.Execute();
    EXPECT_EQ(focused, form.ButtonCancel);
}

} // namespace
