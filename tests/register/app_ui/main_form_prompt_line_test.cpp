// The questions the register functions and the sale ask on the real main form: they run on
// the prompt line (no dialog), the keyboard types into them and ends them on Enter, Escape or
// an exit key, and the screen's touch keys type into them too: digits, Enter, and a function
// key that ends the question with its function.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <ostream>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "register/app/main_form.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/keyboard_record.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register/keys/function_prompt.h"
#include "register/sale/sale_hosts.h"
#include "register/signin/jinput.h"
#include "register/signin/key_table.h"
#include "register_fixture.h"
#include "temp_dir.h"

namespace {

namespace vk = platform::ui::vk;
namespace shift = platform::ui::shift;

// Register functions of the tests: the layaway menu key (the order browse's prompt ends on it)
// and the clerk key of the touch menu.
constexpr int kLayawayMenus = 80;
constexpr int kChangeClerk = 4;

// Keys and clicks as the window system delivers them: through the application, so that its
// event filters and its focus rules see them.
void key_click(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString& text = {}) {
    ASSERT_NE(widget, nullptr) << "no widget has the keyboard";
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void key_clicks(QWidget* widget, const std::string& text) {
    for (char ch : text) {
        const Qt::Key key = ch == '.' ? Qt::Key_Period : static_cast<Qt::Key>(QChar(ch).toUpper().unicode());
        key_click(widget, key, Qt::NoModifier, QString(QChar(ch)));
    }
}

// A click on the widget's middle (the focus a click moves under the window system is the real
// program's test's: demo_prompt_line_test).
void mouse_click(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

bool wait_for(const std::function<bool()>& done, int bound_ms = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class PromptLineTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(1024, 768);
        form->sDrawbox_0_40->setGeometry(4, 4, 1012, 64);
        form->sDrawbox_0_0M->setGeometry(572, 404, 444, 288);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(wait_for([&] { return form->isActiveWindow(); }));
    }
    void TearDown() override {
        context.InfoLine.reset();
        form.reset();
    }

    // Runs `steps` once the question reads on the prompt line (its edit shown), from the event
    // loop that its read keeps running.
    void while_reading(std::function<void()> steps) {
        auto* timer = new QTimer(form.get());
        timer->setInterval(1);
        QObject::connect(timer, &QTimer::timeout, form.get(), [this, timer, steps = std::move(steps)] {
            reg::T_atget_field* reading = context.prompts().reading;
            if (!reading || !reading->Edit() || !reading->Edit()->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            steps();
        });
        timer->start();
        // A question the steps did not end is ended (Escape) so that the test ends.
        QTimer::singleShot(10000, form.get(), [this] {
            reg::T_atget_field* reading = context.prompts().reading;
            if (!reading || !reading->Edit()) return;
            ADD_FAILURE() << "the question did not end";
            key_click(reading->Edit(), Qt::Key_Escape);
        });
    }
    // The edit of the question that reads: the keyboard's focus.
    QWidget* question_edit() const {
        reg::T_atget_field* reading = context.prompts().reading;
        return reading ? reading->Edit() : nullptr;
    }
    void map_key(int function, int vk_key, platform::ui::ShiftState state) {
        context.KeyboardLayout.SetU16At(reg::FunctionKeySlot(function),
                                        static_cast<std::uint16_t>(reg::TranslateKey(vk_key, state, false)));
    }
    // The main menu of the touch layout, on: the digits 3 and 5, the backspace, Enter and the
    // clerk key.
    void touch_main_menu() {
        testsupport::write_text_file(fx.term + "/touch.ini",
                                     "[PANEL_MAINMENU]\nKEYCOUNT=5\nKEY01=0,0,3,3\nKEY02=1,0,5,5\n"
                                     "KEY03=2,0,[BS],<-\nKEY04=3,0,[ENTER],ENTER\n"
                                     "KEY05=4,0,CHANGE_CLERK[FUNC],CLERK\n");
        reg::FreeTouchIniCache(context);
        reg::SetTouchCellWidth(context, 60);
        reg::SetTouchCellHeight(context, 50);
        reg::SetComponentTag(*form->sDrawbox_0_0M, 1);
        form->sDrawbox_0_0M->show();
        form->RegisterTouchHooks();
        form->ShowMainMenuPanel();
    }
    QAbstractButton* touch_key(const char* caption_tag) {
        const int wanted = std::string(caption_tag) == "ENTER" ? vk::Return
                           : std::string(caption_tag) == "BS"  ? vk::Back
                           : std::string(caption_tag) == "CLERK"
                               ? (reg::touch_tag::Function | kChangeClerk)
                               : caption_tag[0];
        for (QAbstractButton* key : form->sDrawbox_0_0M->findChildren<QAbstractButton*>())
            if (reg::TouchKeyTag(*key) == wanted && key->isVisible()) return key;
        ADD_FAILURE() << "no touch key " << caption_tag;
        return nullptr;
    }
    void click(const char* caption_tag) {
        if (QAbstractButton* key = touch_key(caption_tag)) {
            mouse_click(key);
        }
    }

    std::unique_ptr<reg::TForm1> form;
};

// A question ended from the keyboard: what is typed, the key that ends it, and what the
// question answers.
struct KeyEndCase {
    const char* name;
    const char* typed;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int answer;        // the end code
    const char* text;  // the text afterwards (the starting text is "7")
};

void PrintTo(const KeyEndCase& c, std::ostream* out) {
    *out << c.name;
}

class PromptLineKeyTest : public PromptLineTest, public ::testing::WithParamInterface<KeyEndCase> {};

TEST_P(PromptLineKeyTest, TheQuestionReadsOnThePromptLineAndEndsOnItsKeys) {
    const KeyEndCase& c = GetParam();
    reg::FunctionPrompt prompt;
    prompt.caption = "Amount :";
    prompt.text = "7";
    prompt.maxLength = 9;
    prompt.inputKind = 'f';
    prompt.exitKeys = {reg::TranslateKey(vk::F9, shift::None, false)};
    bool on_line = false;
    while_reading([&] {
        QWidget* edit = question_edit();
        ASSERT_NE(edit, nullptr);
        on_line = form->sDrawbox_0_40->isAncestorOf(edit) && edit->isVisible() && edit->hasFocus() &&
                  QApplication::activeModalWidget() == nullptr;
        key_clicks(QApplication::focusWidget(), c.typed);
        key_click(QApplication::focusWidget(), c.key, c.modifiers);
    });
    EXPECT_EQ(reg::RunFunctionPrompt(context, prompt), c.answer);
    EXPECT_TRUE(on_line) << "the question reads in the prompt panel, focused, without a dialog";
    EXPECT_EQ(prompt.text, c.text);
    EXPECT_EQ(context.prompts().reading, nullptr);
    for (QWidget* child : form->sDrawbox_0_40->findChildren<QWidget*>(QStringLiteral("atget_panel")))
        EXPECT_TRUE(child->isHidden()) << "the question leaves the prompt line";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PromptLineKeyTest,
    ::testing::Values(KeyEndCase{"enter", "42", Qt::Key_Return, Qt::NoModifier, 13, "42"},
                      KeyEndCase{"escape_keeps_the_text", "42", Qt::Key_Escape, Qt::NoModifier, 27, "7"},
                      KeyEndCase{"exit_key", "1.5", Qt::Key_F9, Qt::NoModifier, 256 + 67, "1.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptLineTest, ASalePromptOnTheFormAnswersItsExitKeyWithTheTypedText) {
    // The order browse's prompt with the key of LAYAWAY_MENUS (Ctrl+F6) among its exit keys.
    map_key(kLayawayMenus, vk::F6, shift::Ctrl);
    reg::SalePrompt prompt;
    prompt.caption = "Find Order";
    prompt.prompt = "Find Order";
    prompt.text = ">";
    prompt.maxLength = 16;
    prompt.tag = "FIND_LAYAWAY";
    prompt.exitKeys = {reg::KeyCodeForFunction(context, kLayawayMenus)};
    std::string keypad;
    std::string caption;
    while_reading([&] {
        keypad = context.prompts().reading->KeypadName;
        caption = context.prompts().reading->PromptLabel()->text().toStdString();
        key_click(QApplication::focusWidget(), Qt::Key_End);
        key_clicks(QApplication::focusWidget(), "2.00");
        key_click(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier);
    });
    EXPECT_EQ(reg::sale_features(context).ReadPrompt(context, prompt),
              reg::KeyCodeForFunction(context, kLayawayMenus));
    EXPECT_EQ(prompt.text, ">2.00");
    EXPECT_EQ(keypad, "FIND_LAYAWAY") << "the tag names the touch keypad";
    EXPECT_EQ(caption, "Find Order");
}

TEST_F(PromptLineTest, TouchKeysTypeIntoTheQuestionAndEnterEndsIt) {
    touch_main_menu();
    // The sign-in covers the touch menu; a layout without a keypad for the question uncovers it.
    form->OpenMenuOverlay();
    reg::FunctionPrompt prompt;
    prompt.caption = "Clerk # :";
    prompt.maxLength = 4;
    prompt.inputKind = 'n';
    prompt.keypad = "LOGIN";
    bool uncovered = false;
    bool kept_focus = false;
    while_reading([&] {
        uncovered = form->sDrawbox_0_0Mb->isHidden();
        click("3");
        click("5");
        click("BS");
        click("5");
        QApplication::processEvents();
        kept_focus = question_edit() && question_edit()->hasFocus();
        click("ENTER");
    });
    EXPECT_EQ(reg::RunFunctionPrompt(context, prompt), 13);
    EXPECT_EQ(prompt.text, "35");
    EXPECT_TRUE(uncovered) << "the touch menu's keys can be pressed";
    EXPECT_TRUE(kept_focus) << "a touch key leaves the question its focus (losing it would end it)";
}

TEST_F(PromptLineTest, ATouchFunctionKeyEndsTheQuestionWithItsFunction) {
    touch_main_menu();
    reg::FunctionPrompt prompt;
    prompt.caption = "Clerk # :";
    prompt.maxLength = 4;
    prompt.inputKind = 'n';
    prompt.exitKeys = {reg::end_code::KeypadFunction + kChangeClerk};
    while_reading([&] { click("CLERK"); });
    EXPECT_EQ(reg::RunFunctionPrompt(context, prompt), reg::end_code::KeypadFunction + kChangeClerk);
    EXPECT_TRUE(context.touchMenuList.size() >= 1u);
    EXPECT_EQ(form->Timer_Touch_Scr->isActive(), false) << "the clerk key's function did not start";
}

} // namespace

namespace {

// Keys typed while the register was busy wait for what asks next: two questions asked one
// after the other on the prompt line get them in order, each up to its Return, and the Return
// that ends a question goes no further (nothing is left for the idle prompt).
TEST_F(PromptLineTest, KeysTypedAheadAnswerTheQuestionsAskedNextInOrder) {
    context.InputGate = reg::RegisterContext::InputGateState::Closed;
    QWidget* typed_into = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    key_clicks(typed_into, "12");
    key_click(typed_into, Qt::Key_Return);
    key_clicks(typed_into, "34");
    key_click(typed_into, Qt::Key_Return);
    ASSERT_EQ(form->TypeAheadKeys().Size(), 6u) << "the keys wait while the register is busy";
    context.InputGate = reg::RegisterContext::InputGateState::Open;

    const auto ask = [&](const char* caption) {
        reg::FunctionPrompt prompt;
        prompt.caption = caption;
        prompt.maxLength = 6;
        prompt.inputKind = 'n';
        const int key = reg::RunFunctionPrompt(context, prompt);
        return std::make_pair(key, prompt.text);
    };
    // A question that nobody answers is ended so that the test ends.
    QTimer::singleShot(10000, form.get(), [this] {
        if (QWidget* edit = question_edit()) key_click(edit, Qt::Key_Escape);
    });
    EXPECT_EQ(ask("User No. :"), std::make_pair(13, std::string("12")));
    EXPECT_EQ(ask("Password :"), std::make_pair(13, std::string("34")));
    EXPECT_TRUE(form->TypeAheadKeys().Empty()) << "an end key was kept for the idle prompt";
}

} // namespace
