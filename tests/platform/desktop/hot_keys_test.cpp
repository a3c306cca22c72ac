// The global hot keys: the recording double, no display, and key grabs on a virtual X
// display pressed through xdotool, with a second client refused the key the first holds.
// Ctrl+Alt+F12, which the server's keyboard map keeps for switching terminals, arrives too.
#include "platform/desktop/hot_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "virtual_display.h"

namespace {

using platform::desktop::HotKeys;
using platform::desktop::kHotKeyAlt;
using platform::desktop::kHotKeyControl;

// Key 3026 is refused because its combination is listed as taken, and 3027 because 13 lies beyond
// the last function key. A refused id must not be pressable afterwards.
TEST(RecordingHotKeysTest, TakesKeysByIdAndRefusesOnesHeldElsewhere) {
    platform::desktop::RecordingHotKeys keys;
    std::vector<int> pressed;
    keys.set_handler([&](int id) { pressed.push_back(id); });
    EXPECT_TRUE(keys.register_key(3025, kHotKeyControl | kHotKeyAlt, 12));
    // Each entry is a pair of modifiers and key number, in the order register_key takes them.
    keys.taken_elsewhere = {{kHotKeyControl, 5}};
    EXPECT_FALSE(keys.register_key(3026, kHotKeyControl, 5));
    EXPECT_FALSE(keys.register_key(3027, kHotKeyControl, 13));
    EXPECT_TRUE(keys.press(3025));
    EXPECT_FALSE(keys.press(3026));
    keys.unregister_key(3025);
    EXPECT_FALSE(keys.press(3025));
    // A single entry shows that the two presses that returned false did not reach the handler
    // either.
    EXPECT_EQ(pressed, std::vector<int>{3025});
}

TEST(NoDisplayHotKeysTest, NothingCanBeTakenWithoutADisplay) {
    const std::unique_ptr<HotKeys> keys = platform::desktop::open_hot_keys(":9999");
    EXPECT_FALSE(keys->supported());
    EXPECT_FALSE(keys->register_key(3025, kHotKeyControl, 1));
    // Without a connection there is no descriptor to wait on, so a caller must check for -1 before
    // polling.
    EXPECT_EQ(keys->socket(), -1);
}

// One virtual display serves the whole suite, so a key still held by one test would be refused to
// the next; each test's HotKeys objects end with the test.
class X11HotKeysTest : public ::testing::Test {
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
    }
    // Presses the keys and reads the presses the hot keys take in, bounded.
    static std::vector<int> press(HotKeys& keys, const std::string& combination, std::size_t expected) {
        std::vector<int> pressed;
        // The handler refers to the local list, so presses may be dispatched only while this
        // function runs. The next call puts its own handler in place.
        keys.set_handler([&](int id) { pressed.push_back(id); });
        EXPECT_EQ(screen_->xdotool({"key", combination}), 0);
        testsupport::wait_until(
            [&] {
                // Presses reach the handler only through dispatching, so the wait itself has to
                // keep calling it.
                keys.dispatch_pending();
                return pressed.size() >= expected;
            },
            expected == 0 ? 500 : 5000);
        // Takes in what arrived after the expected count was reached, so that a surplus delivery
        // can show up as an extra id.
        keys.dispatch_pending();
        return pressed;
    }

    static testsupport::VirtualDisplay* screen_;
    static std::optional<std::string> reason_;
};

testsupport::VirtualDisplay* X11HotKeysTest::screen_ = nullptr;
std::optional<std::string> X11HotKeysTest::reason_;

TEST_F(X11HotKeysTest, ATakenKeyDeliversItsIdAndOnlyWithItsModifiers) {
    const std::unique_ptr<HotKeys> keys = platform::desktop::open_hot_keys();
    ASSERT_TRUE(keys->supported());
    EXPECT_GE(keys->socket(), 0);
    // The same key is taken twice with different modifiers under two ids, so the id that arrives
    // tells which combination was matched.
    ASSERT_TRUE(keys->register_key(3024, kHotKeyControl | kHotKeyAlt, 12));
    ASSERT_TRUE(keys->register_key(3025, kHotKeyAlt, 12));
    ASSERT_TRUE(keys->register_key(3026, kHotKeyControl, 5));
    // Key numbers run from 1 to 12 for F1 to F12; 0 and 13 are the nearest values outside on
    // either side.
    EXPECT_FALSE(keys->register_key(3027, kHotKeyAlt, 0));
    EXPECT_FALSE(keys->register_key(3028, kHotKeyAlt, 13));

    EXPECT_EQ(press(*keys, "alt+F12", 1), std::vector<int>{3025});
    EXPECT_EQ(press(*keys, "ctrl+alt+F12", 1), std::vector<int>{3024});
    EXPECT_EQ(press(*keys, "ctrl+F5", 1), std::vector<int>{3026});
    // F5 was taken with Control only, so neither Alt with F5 nor F5 alone may deliver anything.
    EXPECT_EQ(press(*keys, "alt+F5", 0), std::vector<int>{});
    EXPECT_EQ(press(*keys, "F5", 0), std::vector<int>{});

    keys->unregister_key(3026);
    // The same press delivered 3026 a moment ago, so the empty result comes from giving the key
    // back.
    EXPECT_EQ(press(*keys, "ctrl+F5", 0), std::vector<int>{});
}

TEST_F(X11HotKeysTest, AKeyAnotherClientHoldsIsRefusedUntilItIsGivenBack) {
    const std::unique_ptr<HotKeys> first = platform::desktop::open_hot_keys();
    // A second connection to the same display acts as the other program, since the server grants a
    // key grab to one client at a time.
    const std::unique_ptr<HotKeys> second = platform::desktop::open_hot_keys();
    ASSERT_TRUE(first->register_key(1, kHotKeyControl | kHotKeyAlt, 11));
    EXPECT_FALSE(second->register_key(2, kHotKeyControl | kHotKeyAlt, 11));
    // The refusal concerns the combination and not the key: F11 with Alt alone is still free.
    EXPECT_TRUE(second->register_key(3, kHotKeyAlt, 11));
    first->unregister_key(1);
    // Id 2 failed above and is accepted now, so a refused attempt leaves nothing behind that
    // blocks a later one.
    EXPECT_TRUE(second->register_key(2, kHotKeyControl | kHotKeyAlt, 11));
    EXPECT_EQ(press(*second, "alt+F11", 1), std::vector<int>{3});
    EXPECT_EQ(press(*second, "ctrl+alt+F11", 1), std::vector<int>{2});
}

} // namespace
