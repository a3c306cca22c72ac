// Tests of the pinpad action dialog: its items and default, and the action it answers for
// each choice and way of closing.
#include "register/tender/form_pinpad_action.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"

namespace {

using platform::ui::ModalResult;
using reg::PinpadAction;

TEST(FormPinpadActionTest, OffersThreeActionsWithNoActionChosen) {
    reg::TFormPinpadAction form;
    EXPECT_EQ(form.Caption(), "");
    EXPECT_EQ(form.width(), 292);
    EXPECT_EQ(form.height(), 217);
    ASSERT_EQ(form.RadioGroup1->ItemCount(), 3);
    EXPECT_EQ(form.RadioGroup1->Button(0)->text().toStdString(), "No Action");
    EXPECT_EQ(form.RadioGroup1->Button(1)->text().toStdString(), "Initialize Pinpad");
    EXPECT_EQ(form.RadioGroup1->Button(2)->text().toStdString(), "Batch Close");
    EXPECT_EQ(form.ChosenAction(), PinpadAction::None);
    EXPECT_EQ(form.BitBtn1->text().toStdString(), "OK");
    EXPECT_EQ(form.BitBtn2->text().toStdString(), "Cancel");
}

struct fpa_Case {
    const char* name;
    int item;
    bool ok; // OK pressed, else Cancel
    PinpadAction answer;
};

void PrintTo(const fpa_Case& c, std::ostream* os) {
    *os << c.name;
}

class FormPinpadActionAskTest : public ::testing::TestWithParam<fpa_Case> {};

TEST_P(FormPinpadActionAskTest, AnswersTheChosenItemOnlyAfterOk) {
    const fpa_Case c = GetParam();
    platform::ui::ScriptedUi ui;
    ui.expect_dialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<reg::TFormPinpadAction&>(dialog);
        platform::ui::click(*form.RadioGroup1->Button(c.item));
        platform::ui::click(c.ok ? *form.BitBtn1 : *form.BitBtn2);
        return form.GetModalResult();
    });
    EXPECT_EQ(reg::AskPinpadAction(ui), c.answer);
    EXPECT_EQ(ui.pending_answers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Choices, FormPinpadActionAskTest,
                         ::testing::Values(fpa_Case{"initialize", 1, true, PinpadAction::Initialize},
                                           fpa_Case{"batch_close", 2, true, PinpadAction::BatchClose},
                                           fpa_Case{"no_action", 0, true, PinpadAction::None},
                                           fpa_Case{"initialize_cancelled", 1, false, PinpadAction::None},
                                           fpa_Case{"batch_close_cancelled", 2, false, PinpadAction::None}),
                         [](const ::testing::TestParamInfo<fpa_Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
