// Tests of window messages as Qt custom events: posted, queued and received with their
// number and parameters.
#include "platform/ui/window_messages.h"

#include <QCoreApplication>
#include <QObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/error.h"

namespace platform::ui {
namespace {

using ::testing::HasSubstr;

struct Received {
    int number;
    qintptr wparam;
    qintptr lparam;
    bool operator==(const Received&) const = default;
};

// A receiver that keeps every window message it gets, the way a form's event() would.
class Receiver : public QObject {
public:
    bool event(QEvent* e) override {
        if (const WindowMessageEvent* message = as_window_message(e)) {
            received.push_back({message->number(), message->wparam(), message->lparam()});
            return true;
        }
        return QObject::event(e);
    }
    std::vector<Received> received;
};

TEST(WindowMessagesTest, PostedMessagesArriveInOrderWithTheirParameters) {
    Receiver form;
    Receiver edit;
    EXPECT_TRUE(post_window_message(&form, WM_REGISTER_START_UP));
    EXPECT_TRUE(post_window_message(&form, WM_SCAN_FOCUS_ENTERED, reinterpret_cast<qintptr>(&edit), 0));
    EXPECT_TRUE(post_window_message(&form, WM_SCANNER_READ, 1, -5));
    EXPECT_TRUE(form.received.empty()) << "posting must not deliver at once";

    QCoreApplication::sendPostedEvents(&form);

    const std::vector<Received> expected = {
        {1124, 0, 0},
        {1043, reinterpret_cast<qintptr>(&edit), 0},
        {1046, 1, -5},
    };
    EXPECT_EQ(form.received, expected);
    EXPECT_TRUE(edit.received.empty());
}

TEST(WindowMessagesTest, EveryNumberOfTheSuiteTravelsAsItsOwnEventType) {
    Receiver window;
    std::vector<Received> expected;
    for (int number : kWindowMessageNumbers) {
        ASSERT_TRUE(post_window_message(&window, number, number, -number));
        expected.push_back({number, number, -number});
    }
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(window.received, expected);
}

TEST(WindowMessagesTest, PostingToNoReceiverAnswersFalse) {
    EXPECT_FALSE(post_window_message(nullptr, WM_CARD_DATA));
}

TEST(WindowMessagesTest, NumberBelowQtsCustomRangeIsRefusedNamingIt) {
    Receiver form;
    try {
        post_window_message(&form, 999);
        FAIL() << "expected platform::Error";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("999"));
    }
}

TEST(WindowMessagesTest, OtherEventsAreNotWindowMessages) {
    QEvent plain(QEvent::Timer);
    QEvent custom(window_message_type(WM_CARD_DATA));
    WindowMessageEvent message(WM_CARD_DATA, 3, 4);
    EXPECT_EQ(as_window_message(&plain), nullptr);
    EXPECT_EQ(as_window_message(&custom), nullptr);
    EXPECT_EQ(as_window_message(&message), &message);
}

TEST(WindowMessagesTest, DeviceMessagesAndTheirKeysAreDistinct) {
    const std::set<int> messages = {WM_DEVICE_KEY, WM_CARD_DATA, WM_SCANNER_DATA};
    const std::set<int> keys = {VK_DEVICE, VK_CARD_DATA, VK_SCANNER_DATA};
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(keys.size(), 3u);
    // Each device message is the private base plus its key code.
    EXPECT_EQ(WM_DEVICE_KEY - WM_USER, VK_DEVICE);
    EXPECT_EQ(WM_CARD_DATA - WM_USER, VK_CARD_DATA);
    EXPECT_EQ(WM_SCANNER_DATA - WM_USER, VK_SCANNER_DATA);
}

} // namespace
} // namespace platform::ui
