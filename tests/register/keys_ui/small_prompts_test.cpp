// Tests of the card-number prompt (the pinpad read, Escape) and of the authorization box.
#include <gtest/gtest.h>

#include <QDialog>

#include <string>

#include "../keys/keys_fixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/keys/small_operations.h"
#include "register/signin/jinput.h"
#include "register/tender/authorization_dialogs.h"

namespace {

namespace ui = platform::ui;
using keystest::KeysTest;

class SmallPromptsTest : public KeysTest {
protected:
    // The card prompt runs in its own dialog (the fake main form has no entry panel): OK ends
    // it with Enter and the typed text, Cancel with Escape.
    void answer_card_prompt(const std::string& typed, ui::ModalResult result) {
        // The lambda runs later, when the prompt opens its dialog and this helper has already
        // returned, so it must hold copies of the text and the result.
        fx.ui.expect_dialog([typed, result](QDialog& d) {
            auto* edit = d.findChild<QLineEdit*>();
            EXPECT_NE(edit, nullptr);
            if (edit) edit->setText(QString::fromStdString(typed));
            return result;
        });
    }
};

// An empty field confirmed with Enter, together with a configured pinpad port, triggers the read.
// The result is the part of the track between the semicolon and the equals sign; the expiry after
// it is dropped.
TEST_F(SmallPromptsTest, EnterOnAnEmptyCardNumberReadsThePinpad) {
    terminal(shared::TermTagField::pp_port, 1);
    host->pinpadTrack = ";4111111111111111=2512?";
    answer_card_prompt("", ui::ModalResult::OK);
    EXPECT_EQ(reg::PromptCardNumber(context), "4111111111111111");
    EXPECT_EQ(host->count("ReadPinpadCard"), 1);
    for (const std::string& line : log_lines())
        EXPECT_EQ(line.find("4111"), std::string::npos) << "a card number is never logged: " << line;
}

TEST_F(SmallPromptsTest, CardNumberTypedEscapedOrWithoutPinpad) {
    answer_card_prompt("6011000000000004", ui::ModalResult::OK);
    EXPECT_EQ(reg::PromptCardNumber(context), "6011000000000004");
    // The text is in the field when the dialog is cancelled, so the empty result shows that Escape
    // discards what was typed.
    answer_card_prompt("6011", ui::ModalResult::Cancel);
    EXPECT_EQ(reg::PromptCardNumber(context), "");
    answer_card_prompt("", ui::ModalResult::OK);
    EXPECT_EQ(reg::PromptCardNumber(context), "") << "no pinpad port: nothing read";
    // The count covers all three prompts: a typed number, a cancelled one and an empty one without
    // a port.
    EXPECT_EQ(host->count("ReadPinpadCard"), 0);
}

TEST_F(SmallPromptsTest, AuthorizationNumberOnOkOnly) {
    struct Case {
        ui::ModalResult result;
        const char* answer;
    };
    // Both cases type the same number, so the dialog's result alone decides between "A12345" and
    // an empty answer.
    for (const Case& c : {Case{ui::ModalResult::OK, "A12345"}, Case{ui::ModalResult::Cancel, ""}}) {
        fx.ui.expect_dialog([&c](QDialog& d) {
            // A cast to a reference throws if another dialog opens, so the test cannot go on with
            // the wrong box.
            auto& box = dynamic_cast<reg::TFormAuthorizationPrompt&>(d);
            box.edAuth->setText("A12345");
            return c.result;
        });
        EXPECT_EQ(reg::PromptAuthorizationNumber(context), c.answer);
    }
}

} // namespace
