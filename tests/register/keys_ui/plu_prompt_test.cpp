// The PLU key's product-code prompt on an empty entry line: a typed code ended by Enter is
// entered as an item (key 13), Escape enters nothing (the key becomes the PLU key's own code).
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include <string>

#include "../keys/keys_fixture.h"
#include "platform/ui/form_driver.h"
#include "register/core/keyboard_mapping.h"
#include "register/keys/function_dispatch.h"

namespace {

namespace ui = platform::ui;

class PluPromptTest : public keystest::KeysTest {
protected:
    int press_plu() {
        context.SetEntryText("");
        int function = 9;
        int tender_flags = 0;
        int asked = 0;
        int key = 0;
        int card_position = 0;
        reg::Reg_Function_operation(context, function, tender_flags, asked, key, card_position);
        return key;
    }
    void answer(const std::string& typed, ui::ModalResult result) {
        fx.ui.expect_dialog([typed, result](QDialog& d) {
            auto* edit = d.findChild<QLineEdit*>();
            EXPECT_NE(edit, nullptr);
            if (edit) edit->setText(QString::fromStdString(typed));
            return result;
        });
    }
};

TEST_F(PluPromptTest, TypedCodeIsEnteredAndEscapeEntersNothing) {
    answer("123", ui::ModalResult::OK);
    EXPECT_EQ(press_plu(), 13);
    EXPECT_EQ(context.EntryText(), "123");
    EXPECT_TRUE(logged("prompt key plu"));

    answer("456", ui::ModalResult::Cancel);
    const int key = press_plu();
    EXPECT_EQ(key, reg::KeyCodeForFunction(context, 9));
    EXPECT_NE(key, 13);
    EXPECT_EQ(context.EntryText(), "");
    EXPECT_EQ(host->count("RunKeyCustomJob 9"), 2);
}

} // namespace
