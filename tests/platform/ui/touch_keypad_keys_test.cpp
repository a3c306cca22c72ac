// Tests of the dialogs' keypad key handler: the tag's key and modifiers, the Shift, Ctrl and
// Alt latches, the keys that are no key, the per-class latch sets and the dialog's steps
// before the key (hidden keypad, focus step).
#include "platform/ui/touch_keypad_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"

namespace platform::ui {
namespace {

// Key presses that reached a control: the virtual key and the shift state.
struct KeypadStroke {
    int key = 0;
    ShiftState shift = shift::None;
    friend bool operator==(const KeypadStroke&, const KeypadStroke&) = default;
};

void PrintTo(const KeypadStroke& s, std::ostream* out) {
    *out << "key " << s.key << " shift " << s.shift;
}

class KeypadStrokeRecorder : public QObject {
public:
    std::vector<KeypadStroke> strokes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            strokes.push_back({vk_of(*key), shift_of(*key)});
        }
        return QObject::eventFilter(watched, event);
    }
};

class KeypadKeysTest : public ::testing::Test {
protected:
    void SetUp() override { edit.installEventFilter(&recorder); }
    std::vector<KeypadStroke> sent() const { return recorder.strokes; }

    QLineEdit edit;
    KeypadStrokeRecorder recorder;
    KeypadLatches latches;
};

TEST_F(KeypadKeysTest, LatchesTurnTheNextKeyAndAreUsedUp) {
    struct Case {
        const char* name;
        std::vector<int> tags;
        std::vector<KeypadStroke> strokes;
        std::string text;
    };
    const Case cases[] = {
        {"plain letter", {'A'}, {{'A', shift::None}}, "a"},
        {"tag asks for shift", {'A' | keypad_tag::Shift}, {{'A', shift::Shift}}, "A"},
        {"shift latch shifts the next letter once",
         {vk::Shift, 'A', 'B'},
         {{'A', shift::Shift}, {'B', shift::None}},
         "Ab"},
        {"shift tapped twice is off again", {vk::Shift, vk::Shift, 'A'}, {{'A', shift::None}}, "a"},
        {"shift latch inverts a shifted key",
         {vk::Shift, 'A' | keypad_tag::Shift},
         {{'A', shift::None}},
         "a"},
        {"ctrl and alt latches",
         {vk::Control, vk::Menu, 'C', 'D'},
         {{'C', shift::Ctrl | shift::Alt}, {'D', shift::None}},
         ""},
        {"alt latch with a key asking for ctrl",
         {vk::Menu, '7' | keypad_tag::Ctrl},
         {{'7', shift::Ctrl | shift::Alt}},
         ""},
        {"digit", {'5'}, {{'5', shift::None}}, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.strokes.clear();
        latches = {};
        edit.clear();
        for (int tag : c.tags)
            send_keypad_key(tag, latches, &edit);
        EXPECT_EQ(sent(), c.strokes);
        if (!c.text.empty()) {
            EXPECT_EQ(edit.text().toStdString(), c.text);
        }
        EXPECT_EQ(latches, KeypadLatches{}) << "every latch used up or tapped off";
    }
}

TEST_F(KeypadKeysTest, TagsThatAreNoKeyDoNothingAndKeepTheLatches) {
    latches.shift = true;
    for (int tag : {0x20000 | 'A', 0x10000 | 3, 0x40000 | 12, 0, keypad_tag::Shift}) {
        EXPECT_FALSE(send_keypad_key(tag, latches, &edit)) << tag;
    }
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(latches.shift);
    // A key with no target uses the latch up without sending.
    EXPECT_FALSE(send_keypad_key('A', latches, nullptr));
    EXPECT_FALSE(latches.shift);
}

TEST_F(KeypadKeysTest, EachDialogClassKeepsItsOwnLatches) {
    KeypadLatchRegistry registry;
    send_keypad_key(vk::Shift, registry.of("TFormPhone_Num"), &edit);
    send_keypad_key(vk::Control, registry.of("TFormMin_Age"), &edit);
    EXPECT_EQ(registry.of("TFormPhone_Num"), (KeypadLatches{true, false, false}));
    EXPECT_EQ(registry.of("TFormMin_Age"), (KeypadLatches{false, true, false}));
    EXPECT_EQ(registry.of("TFormExpDate"), KeypadLatches{});
    // The same set is found again: a later dialog of the class sees the latch.
    send_keypad_key('Q', registry.of("TFormPhone_Num"), &edit);
    EXPECT_EQ(sent(), (std::vector<KeypadStroke>{{'Q', shift::Shift}}));
    EXPECT_EQ(registry.of("TFormMin_Age"), (KeypadLatches{false, true, false}));
}

TEST_F(KeypadKeysTest, DialogStepsBeforeTheKey) {
    QWidget form;
    QWidget panel(&form);
    auto* box = new QLineEdit(&form);
    box->installEventFilter(&recorder);
    auto* other = new QWidget(&form);
    other->setFocusPolicy(Qt::StrongFocus);
    form.show();

    // The keypad hidden: nothing happens, not even a latch.
    panel.hide();
    EXPECT_FALSE(dialog_keypad_key(&panel, vk::Shift, latches, focus_control_step(*box)));
    EXPECT_FALSE(dialog_keypad_key(nullptr, '1', latches, focus_control_step(*box)));
    EXPECT_EQ(latches, KeypadLatches{});
    panel.show();

    // The focus step gives the box the focus before the key.
    set_focus(*other);
    EXPECT_TRUE(dialog_keypad_key(&panel, '1', latches, focus_control_step(*box)));
    EXPECT_EQ(box->text().toStdString(), "1");

    // The active-edit step takes no key while a control that is no edit is active.
    set_focus(*other);
    EXPECT_FALSE(dialog_keypad_key(&panel, '2', latches, active_edit_step(form)));
    EXPECT_FALSE(dialog_keypad_key(&panel, vk::Shift, latches, active_edit_step(form)));
    EXPECT_EQ(latches, KeypadLatches{});
    set_focus(*box);
    EXPECT_TRUE(dialog_keypad_key(&panel, '2', latches, active_edit_step(form)));
    EXPECT_EQ(box->text().toStdString(), "12");
}

} // namespace
} // namespace platform::ui
