// Synthesised input: the recording double's layout and Caps Lock, the layer without a
// display, and XTest under Xvfb typing into the typing helper's field and clicking its button.
#include "platform/desktop/input_synth.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "child_process.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace {

namespace desktop = platform::desktop;
namespace dkeys = platform::desktop::keys;

// Covers the double's character table first and then its Caps Lock, which is a state of its own
// beside the key being held.
TEST(InputDoubleTest, TheLayoutGivesKeyAndShiftStateAndCapsLockToggles) {
    desktop::RecordingInputSynth input;
    struct Row {
        char32_t ch;
        std::optional<desktop::CharacterKey> key;
    };
    // The key is the unshifted one, with 1 as the shift state where Shift is needed: 'Z' is key
    // 'z' with 1, and '&' is key '7' with 1. Characters off the keyboard become X key symbols: up
    // to U+00FF the code point itself, above that 0x01000000 plus the code point, so U+2310 gives
    // 0x01002310.
    const Row rows[] = {{U'a', desktop::CharacterKey{'a', 0}},  {U'Z', desktop::CharacterKey{'z', 1}},
                        {U'7', desktop::CharacterKey{'7', 0}},  {U'&', desktop::CharacterKey{'7', 1}},
                        {U'{', desktop::CharacterKey{'[', 1}},  {U'©', desktop::CharacterKey{0xa9, 0}},
                        {U'⌐', desktop::CharacterKey{0x01002310, 0}}};
    for (const Row& row : rows)
        EXPECT_EQ(input.key_for_character(row.ch), row.key) << static_cast<unsigned>(row.ch);
    input.untypable = {U'é'};
    EXPECT_EQ(input.key_for_character(U'é'), std::nullopt);

    EXPECT_FALSE(input.caps_lock_on());
    input.key_down(dkeys::CapsLock);
    EXPECT_TRUE(input.key_is_down(dkeys::CapsLock));
    input.key_up(dkeys::CapsLock);
    // After the release the lock is on although the key is no longer held; the two must not be
    // mixed up.
    EXPECT_TRUE(input.caps_lock_on());
    EXPECT_FALSE(input.key_is_down(dkeys::CapsLock));
    input.mouse_move(5, 6);
    input.mouse_button(desktop::MouseButton::Right, true);
    // The log holds actions only, in call order: the queries made above leave no entry. The move
    // has 0 in the key's place, followed by its coordinates.
    const std::vector<desktop::RecordingInputSynth::Event> expected = {
        {"down", dkeys::CapsLock}, {"up", dkeys::CapsLock}, {"move", 0, 5, 6}, {"right down"}};
    EXPECT_EQ(input.events, expected);
}

// Each coordinate is multiplied by 65535 and divided by the screen's extent. For 100 of 1024 that
// is 6399.9, rounded to 6400, and for 200 of 768 it is 17066.4, rounded to 17066.
TEST(AbsolutePointTest, PixelsScaleToTheAbsoluteRangeRoundingHalvesToEven) {
    struct Case {
        long long x, y;
        desktop::ScreenSize screen;
        desktop::AbsolutePoint want;
    };
    const Case cases[] = {
        {0, 0, {1024, 768}, {0, 0}},
        {1024, 768, {1024, 768}, {65535, 65535}},
        {100, 200, {1024, 768}, {6400, 17066}},
        {512, 384, {1024, 768}, {32768, 32768}},  // 32767.5 both ways: to the even 32768
        {1, 3, {6, 6}, {10922, 32768}},           // 10922.5 goes down to the even neighbour
        {-10, 2000, {1024, 768}, {-640, 170664}}, // off the screen: kept as computed
    };
    for (const Case& c : cases) {
        // Names the point and the screen in a failure message, as the cases share one check.
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " on " << c.screen.width << "x" << c.screen.height);
        EXPECT_EQ(desktop::ToAbsolutePoint(c.x, c.y, c.screen), c.want);
    }
}

TEST(InputUnsupportedTest, WithoutADisplayNothingIsSent) {
    const std::unique_ptr<desktop::InputSynth> input = desktop::open_input_synth(":9999");
    EXPECT_FALSE(input->supported());
    EXPECT_FALSE(input->key_down('a'));
    EXPECT_FALSE(input->mouse_move(1, 1));
    EXPECT_EQ(input->key_for_character(U'a'), std::nullopt);
    // The width is 0 without a display, so a caller that scales by it must look at supported()
    // first.
    EXPECT_EQ(input->screen_size().width, 0);
}

// The tests share one display and with it the keyboard state, so every key pressed has to be
// released and Caps Lock put back before a test ends.
class X11InputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        screen_ = new testsupport::VirtualDisplay();
        reason_ = screen_->start();
    }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    void SetUp() override {
        if (reason_) GTEST_SKIP() << "no virtual display: " << *reason_;
        input = desktop::open_input_synth();
        ASSERT_TRUE(input->supported());
    }
    // Types one character per byte, which holds for ASCII text. A failed ASSERT leaves only this
    // function, not the test that called it.
    void type(const std::string& text) {
        for (char c : text) {
            // The cast keeps a byte above 0x7f from being widened as a negative number where char
            // is signed.
            const std::optional<desktop::CharacterKey> key = input->key_for_character(static_cast<unsigned char>(c));
            ASSERT_TRUE(key) << c;
            // Shift goes down before the key and up after it, for this character alone; left down,
            // it would change the ones that follow. In "Hello 1" only the H is wrapped this way.
            if (key->shift_state == 1) input->key_down(dkeys::ShiftL);
            input->key_down(key->key);
            input->key_up(key->key);
            if (key->shift_state == 1) input->key_up(dkeys::ShiftL);
        }
    }
    // The first line of the helper that begins with `start`, skipping the others.
    static std::optional<std::string> line_starting(testsupport::ChildProcess& helper, const std::string& start) {
        for (;;) {
            // Each read has its own limit, so the wait starts anew with every skipped line. An
            // empty result means that no further line came.
            const std::optional<std::string> line = helper.read_line(5000);
            if (!line || line->rfind(start, 0) == 0) return line;
        }
    }

    static testsupport::VirtualDisplay* screen_;
    static std::optional<std::string> reason_;
    std::unique_ptr<desktop::InputSynth> input;
};

testsupport::VirtualDisplay* X11InputTest::screen_ = nullptr;
std::optional<std::string> X11InputTest::reason_;

TEST_F(X11InputTest, TheHelpersFieldGetsTheTypedTextAndItsButtonTheClick) {
    const desktop::ScreenSize size = input->screen_size();
    EXPECT_EQ(size.width, 1024);
    EXPECT_EQ(size.height, 768);
    testsupport::ChildProcess helper;
    helper.start(testsupport::helper_path("TYPING_HELPER"), {});
    // The helper reports ready only after it has asked for the input focus and synchronised with
    // the server, so typing must not start before this line.
    const std::optional<std::string> ready = helper.read_line(10000);
    ASSERT_TRUE(ready && ready->rfind("ready", 0) == 0);
    // The line holds the window's id and the button's centre in screen pixels, which is where the
    // click has to go.
    std::istringstream in(*ready);
    std::string word;
    unsigned long window = 0;
    int x = 0, y = 0;
    in >> word >> window >> x >> y;

    type("Hello 1");
    // The helper reports the field after every character, so the six shorter lines from "text H"
    // to "text Hello " are passed over first.
    EXPECT_EQ(line_starting(helper, "text Hello 1"), std::optional<std::string>("text Hello 1"));
    input->key_down(dkeys::Return);
    input->key_up(dkeys::Return);
    EXPECT_EQ(line_starting(helper, "enter"), std::optional<std::string>("enter Hello 1"));

    // mouse_move takes the absolute range of 0 to 65535 and not pixels. Adding 0.5 before the cast
    // rounds to the nearest value: x = 251 on a width of 1024 gives 16063.75 and is sent as 16064.
    input->mouse_move(static_cast<int>(x * 65535.0 / size.width + 0.5), static_cast<int>(y * 65535.0 / size.height + 0.5));
    // The pointer has to be in place first, because the helper checks the position of the press
    // against the button's box.
    input->mouse_button(desktop::MouseButton::Left, true);
    input->mouse_button(desktop::MouseButton::Left, false);
    EXPECT_EQ(line_starting(helper, "clicked"), std::optional<std::string>("clicked"));
    // The helper's event loop has no end of its own, so it is killed and then waited for.
    helper.kill();
    helper.wait();
}

TEST_F(X11InputTest, CapsLockAndHeldKeysAreReadBack) {
    // The starting state is read and not assumed to be off. The second toggle brings it back, so
    // other tests on this display type with the lock unchanged.
    const bool before = input->caps_lock_on();
    input->key_down(dkeys::CapsLock);
    input->key_up(dkeys::CapsLock);
    EXPECT_NE(input->caps_lock_on(), before);
    input->key_down(dkeys::CapsLock);
    input->key_up(dkeys::CapsLock);
    EXPECT_EQ(input->caps_lock_on(), before);

    input->key_down(dkeys::ShiftL);
    EXPECT_TRUE(input->key_is_down(dkeys::ShiftL));
    input->key_up(dkeys::ShiftL);
    EXPECT_FALSE(input->key_is_down(dkeys::ShiftL));
    // A character the layout has no key for.
    EXPECT_EQ(input->key_for_character(U'⌐'), std::nullopt);
    const std::optional<desktop::CharacterKey> capital = input->key_for_character(U'Q');
    ASSERT_TRUE(capital);
    // As with the double, a capital is given as its lower-case key with shift state 1.
    EXPECT_EQ(*capital, (desktop::CharacterKey{'q', 1}));
}

} // namespace
