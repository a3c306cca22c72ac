// The card-number prompt of the register functions from 56 up: the answer goes to the entry
// line; Escape empties it; Enter on an empty field reads the pinpad only where the function
// asks for it.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include <ostream>
#include <string>

#include "../keys/keys_fixture.h"
#include "platform/ui/controls.h"
#include "register/keys/function_patterns.h"

namespace {

namespace ui = platform::ui;

struct cardprompt_Case {
    const char* name;
    const char* typed;
    ui::ModalResult result;
    bool pinpad;
    const char* entry;
    int key;
    int pinpadReads;
};

void PrintTo(const cardprompt_Case& c, std::ostream* os) { *os << c.name; }

class cardprompt_Test : public keystest::KeysTest, public ::testing::WithParamInterface<cardprompt_Case> {};

TEST_P(cardprompt_Test, AnswerGoesToTheEntryLine) {
    const cardprompt_Case& c = GetParam();
    host->pinpadTrack = ";6000111122223333=2512?";
    context.SetEntryText("old");
    // The prompt runs in its own dialog (the fake main form has no entry panel): OK ends it
    // with Enter and the typed text, Cancel with Escape.
    fx.ui.expect_dialog([&c](QDialog& d) {
        auto* edit = d.findChild<QLineEdit*>();
        EXPECT_NE(edit, nullptr);
        if (edit) edit->setText(QString::fromStdString(c.typed));
        return c.result;
    });
    reg::CardNumberPromptOptions options;
    options.caption = "Gift Card : ";
    options.maxLength = 19;
    options.pinpadOnEmptyEnter = c.pinpad;
    EXPECT_EQ(reg::RunCardNumberPrompt(context, options), c.key);
    EXPECT_EQ(context.EntryText(), c.entry);
    EXPECT_EQ(host->count("ReadPinpadCard"), c.pinpadReads);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, cardprompt_Test,
    ::testing::Values(cardprompt_Case{"Typed", "6011000000000004", ui::ModalResult::OK, true, "6011000000000004", 13, 0},
                      cardprompt_Case{"Escaped", "6011", ui::ModalResult::Cancel, true, "", 27, 0},
                      cardprompt_Case{"EmptyReadsPinpad", "", ui::ModalResult::OK, true, "6000111122223333", 13, 1},
                      cardprompt_Case{"EmptyWithoutPinpad", "", ui::ModalResult::OK, false, "", 13, 0}),
    [](const ::testing::TestParamInfo<cardprompt_Case>& info) { return std::string(info.param.name); });

} // namespace
