// Tests of the idle prompt: built once in the entry area with its exit keys, the multiply
// caption, the clear and double-zero keys, Enter handed to the key path, and the characters
// that the key-buffer window caught replayed into the prompt.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../keys/keys_fixture.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/keyboard_record.h"
#include "register/keys/key_input_path.h"
#include "register/keys/select_operation.h"
#include "register/signin/jinput.h"

namespace {

namespace ui = platform::ui;
namespace vk = platform::ui::vk;
using keystest::KeysTest;
using keystest::RecordingKeysHost;

// Runs the idle prompt over an empty keyboard layout, so each test decides which functions have a
// key. Keys are assigned before SelectOperation, because that call builds the prompt with its list
// of exit keys and later calls keep the same prompt. After it, type fills the edit box and press
// sends a key through the prompt's key handler. A code that gets as far as item entry is recorded
// by selectop_Host, so an empty enteredCodes means that the prompt dealt with the key itself or
// left it alone.
constexpr int selectop_kClear = 162;
constexpr int selectop_kDoubleZero = 43;
constexpr int selectop_kMultiply = 1;

class selectop_Host : public RecordingKeysHost {
public:
    std::vector<std::string> enteredCodes;
    int InputDetail(reg::RegisterContext&, std::string& code, const std::string&,
                    const reg::ItemInputOptions&) override {
        // The code is noted and 0 returned without adding an item, so a test sees what was entered
        // and nothing more happens to the sale.
        enteredCodes.push_back(code);
        return 0;
    }
};

class selectop_Test : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        keys = std::make_shared<selectop_Host>();
        context.KeyFunctionHost = keys;
        context.Cashier = 5;
        // A register whose sales can start: its terminal directory and totals.
        const std::string terminal_dir = fx.root + "/T1";
        testsupport::make_dirs(terminal_dir);
        fx.set_store_text(shared::StoreTagField::TerminalDirs, terminal_dir);
        // The directory must exist and be loaded into the settings before the totals are opened in
        // the next step.
        context.LoadSettingsRecords();
        ASSERT_NE(fx.totals.open_totals(0), nullptr);
        // An empty keyboard layout.
        const std::string layout_path = fx.root + "/keybdtag.dat";
        // The file has its full size but holds only zeros, so it loads (0 is success) and no
        // function has a key code of its own until assign_key writes one.
        platform::fs::write_file(layout_path, std::string(reg::kKeyboardFileBytes, '\0'));
        ASSERT_EQ(context.KeyboardLayout.Load(layout_path), 0);
        area = std::make_unique<ui::Panel>(nullptr);
        area->resize(400, 30);
        // The form only borrows the panel; area owns it, as it has no parent widget.
        fx.form.prompt_panel = area.get();
    }
    void TearDown() override {
        // The prompt sits in the area panel, so it is released while the panel still exists. The
        // form's pointer is cleared next, because area is destroyed with the fixture.
        context.InfoLine.reset();
        fx.form.prompt_panel = nullptr;
    }
    // The register's key code of a virtual key, made the key of a function in the layout.
    int assign_key(int function, int virtual_key) {
        // The layout stores the register's own key codes, not virtual keys, hence the translation
        // first. The code is returned so that a test can look for it in the exit keys.
        const int code = reg::translate_key(context.prompts(), virtual_key, 0);
        context.KeyboardLayout.SetU16At(reg::KeyboardRecord::FunctionKeyPos(function), static_cast<std::uint16_t>(code));
        return code;
    }
    QLineEdit* edit() const { return context.InfoLine ? context.InfoLine->Edit() : nullptr; }
    // There is no edit box before SelectOperation has run; calling this earlier would go through a
    // null pointer.
    void type(const char* text) { edit()->setText(QString::fromLatin1(text)); }
    // A key pressed in the prompt's edit box: true when the prompt swallowed it.
    bool press(int virtual_key) {
        int key = virtual_key;
        // The handler takes the key by reference and sets it to 0 when it has used it, which is
        // how a swallowed key is told from one left to the form.
        reg::PromptFieldKeyDown(context, key, 0);
        return key == 0;
    }
    std::string caption() const { return reg::InfoLineCaption(context); }

    std::shared_ptr<selectop_Host> keys;
    std::unique_ptr<ui::Panel> area;
};

TEST_F(selectop_Test, ThePromptIsBuiltOnceInTheEntryAreaWithItsExitKeys) {
    const int clear = assign_key(selectop_kClear, vk::F5);
    const int double_zero = assign_key(selectop_kDoubleZero, vk::F6);
    EXPECT_EQ(reg::SelectOperation(context), 0);
    ASSERT_NE(context.InfoLine, nullptr);
    reg::T_atget_field* field = context.InfoLine.get();
    // Order counts in this comparison: Enter comes first, then the clear key, then the double-zero
    // key.
    EXPECT_EQ(field->ExitKeys(), (std::vector<int>{13, clear, double_zero}));
    EXPECT_EQ(field->Owner(), area.get());
    EXPECT_EQ(edit()->maxLength(), 35);
    EXPECT_FALSE(edit()->hasFrame());
    EXPECT_EQ(context.prompts().clear_key, clear);
    EXPECT_EQ(context.prompts().double_zero_key, double_zero);
    EXPECT_FALSE(field->Panel()->isHidden());
    EXPECT_EQ(context.InputGate, reg::RegisterContext::InputGateState::Open);
    EXPECT_TRUE(logged("call RestoreTermKey() a"));

    EXPECT_EQ(reg::SelectOperation(context), 0);
    EXPECT_EQ(context.InfoLine.get(), field) << "built once";
}

TEST_F(selectop_Test, TheExitQuestionIsPaddedToItsFullWidth) {
    std::string block(reg::kLanguageBlockBytes, '\0');
    block.replace(reg::LanguageBlock::ExitQuestion, 5, "Exit?");
    block.replace(reg::LanguageBlock::ExitQuestion + 31, 4, "Next");
    // The same block goes into all three folders, so the load finds it whichever of them it reads.
    for (const std::string& folder : {fx.term, fx.own, fx.sharedData})
        platform::fs::write_file(folder + "/I_REG.ENG", block);
    context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.ENG");
    reg::SelectOperation(context);
    // The question is filled up to 30 characters: 5 typed and 25 blanks. The next text begins at
    // offset 31, so one blank too many would eat the byte between the two, and more would
    // overwrite "Next".
    EXPECT_EQ(context.LanguageTexts.Text(reg::LanguageBlock::ExitQuestion), "Exit?" + std::string(25, ' '));
    EXPECT_EQ(context.LanguageTexts.TextAt(reg::LanguageBlock::ExitQuestion + 31), "Next") << "the next text stays";
}

TEST_F(selectop_Test, WithoutLayoutKeysTheExitKeysAreEnterAnd375) {
    reg::SelectOperation(context);
    ASSERT_NE(context.InfoLine, nullptr);
    // With no keys assigned the list has two entries, not three.
    EXPECT_EQ(context.InfoLine->ExitKeys(), (std::vector<int>{13, 375}));
}

TEST_F(selectop_Test, MultiplyShowsItsCaptionAndTheClearKeyEmptiesIt) {
    // A language block whose unit text is "kg".
    std::string block(reg::kLanguageBlockBytes, '\0');
    block.replace(reg::LanguageBlock::MultiplyUnitText, 2, "kg");
    for (const std::string& folder : {fx.term, fx.own, fx.sharedData})
        platform::fs::write_file(folder + "/I_REG.ENG", block);
    context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.ENG");
    ASSERT_EQ(context.LanguageTexts.Text(reg::LanguageBlock::MultiplyUnitText), "kg");
    assign_key(selectop_kClear, vk::F5);
    // Handle_KeyPress wants the register's key code, so it is looked up by function here, while
    // press further down takes a virtual key.
    const int multiply = reg::KeyCodeForFunction(context, selectop_kMultiply);
    reg::SelectOperation(context);

    context.SetEntryText("3");
    reg::Handle_KeyPress(context, multiply);
    EXPECT_EQ(caption(), "3 @  ");
    EXPECT_EQ(fx.form.entry_prompt_caption, "3 @  ");
    context.SetEntryText("2");
    // The first number stays in the caption and the second joins it with the unit text: 3, then 2,
    // gives "3 @ 2 kg" and two blanks.
    reg::Handle_KeyPress(context, multiply);
    EXPECT_EQ(caption(), "3 @ 2 kg  ");
    EXPECT_TRUE(context.MultiplyPending);

    type("5");
    EXPECT_TRUE(press(vk::F5));
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(edit()->text(), "");
    // The quantity goes back to 1, not 0, so the next item counts once.
    EXPECT_DOUBLE_EQ(context.Quantity, 1.0);
    EXPECT_FALSE(context.MultiplyPending);
    EXPECT_FALSE(context.Sale.itemInput.quantityEntered);
}

TEST_F(selectop_Test, TheDoubleZeroKeyTypesTwoZeros) {
    assign_key(selectop_kDoubleZero, vk::F6);
    reg::SelectOperation(context);
    type("12");
    EXPECT_TRUE(press(vk::F6));
    // The zeros are added to the text already typed, 12 becoming 1200, and Enter is still needed
    // to enter it.
    EXPECT_EQ(edit()->text(), "1200");
    EXPECT_TRUE(keys->enteredCodes.empty()) << "no key reached the key path";
}

TEST_F(selectop_Test, EnterHandsThePromptsTextToTheKeyPath) {
    reg::SelectOperation(context);
    type("123");
    EXPECT_TRUE(press(vk::Return));
    EXPECT_EQ(context.AcceptedKey, 13);
    EXPECT_EQ(keys->enteredCodes, std::vector<std::string>{"123"});
    EXPECT_TRUE(logged("Reg_Function_operation(0, 0, 0, 13, 0)"));
    EXPECT_EQ(edit()->text(), "") << "the prompt waits for the next entry";
    // The code outlives the emptied edit box: it is kept as the text for a repeat.
    EXPECT_EQ(context.RepeatCodeText, "123");
    EXPECT_FALSE(context.InfoLine->Panel()->isHidden());
}

TEST_F(selectop_Test, AnotherKeyIsLeftToTheForm) {
    reg::SelectOperation(context);
    type("7");
    // A letter is not among the exit keys, so it comes back unchanged and no key is accepted.
    EXPECT_FALSE(press('A'));
    EXPECT_TRUE(keys->enteredCodes.empty());
    EXPECT_EQ(context.AcceptedKey, 0);
}

TEST_F(selectop_Test, KeysCaughtByTheKeyBufferWindowAreReplayedIntoThePrompt) {
    reg::SelectOperation(context);
    fx.form.key_buffer_window = true;
    QWidget* shown_over = nullptr;
    fx.form.replay_key_buffer = [&](QWidget* target) {
        shown_over = target;
        // The text is inserted, not set, so the result "45" also proves that "123" was gone before
        // the replay; otherwise both would stand in the box.
        if (auto* line = qobject_cast<QLineEdit*>(target)) line->insert(QStringLiteral("45"));
    };
    // Calls made while the prompt was built are dropped, so the ones found below belong to the
    // Enter key.
    fx.form.clear_calls();
    type("123");
    press(vk::Return);
    EXPECT_EQ(shown_over, edit());
    EXPECT_EQ(edit()->text(), "45");
    const auto& calls = fx.form.calls;
    const auto show = std::find(calls.begin(), calls.end(), "ShowKeyBufferOver");
    const auto hide = std::find(calls.begin(), calls.end(), "HideKeyBufferAndReplay");
    // Both calls must be found before their places are compared, as a missing one would stand at
    // the end of the list and make the order meaningless.
    ASSERT_NE(show, calls.end());
    ASSERT_NE(hide, calls.end());
    EXPECT_LT(show - calls.begin(), hide - calls.begin());
}

TEST_F(selectop_Test, KillTermKeyHidesThePromptAndRestoreTermKeyShowsIt) {
    reg::SelectOperation(context);
    type("9");
    // Hiding does three things together: the panel goes, the typed 9 is emptied and the input gate
    // closes. The prompt object itself stays, so RestoreTermKey can show it again without building
    // a new one.
    reg::KillTermKey(context);
    EXPECT_TRUE(context.InfoLine->Panel()->isHidden());
    EXPECT_EQ(edit()->text(), "");
    EXPECT_EQ(context.InputGate, reg::RegisterContext::InputGateState::Closed);
    reg::RestoreTermKey(context);
    EXPECT_FALSE(context.InfoLine->Panel()->isHidden());
    EXPECT_EQ(context.InputGate, reg::RegisterContext::InputGateState::Open);
}

} // namespace
