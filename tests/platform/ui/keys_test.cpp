// Tests of the mapping between Qt's keys and the virtual key codes the suite's handlers use.
#include "platform/ui/keys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

TEST(KeysTest, SpecialKeysMapBothWays) {
    struct Case {
        int vk;
        Qt::Key qt;
    };
    const Case cases[] = {
        {vk::F1, Qt::Key_F1},
        {vk::F12, Qt::Key_F12},
        {vk::Escape, Qt::Key_Escape},
        {vk::Return, Qt::Key_Return},
        {vk::Prior, Qt::Key_PageUp},
        {vk::Next, Qt::Key_PageDown},
        {vk::Home, Qt::Key_Home},
        {vk::End, Qt::Key_End},
        {vk::Left, Qt::Key_Left},
        {vk::Up, Qt::Key_Up},
        {vk::Right, Qt::Key_Right},
        {vk::Down, Qt::Key_Down},
        {vk::Delete, Qt::Key_Delete},
        {'A', Qt::Key_A},
        {'7', Qt::Key_7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vk_from_qt(c.qt), c.vk) << c.vk;
        EXPECT_EQ(qt_from_vk(c.vk), c.qt) << c.vk;
    }
    EXPECT_EQ(vk_from_qt(Qt::Key_Enter), vk::Return); // the keypad's Enter too
    EXPECT_EQ(vk_from_qt(Qt::Key_F13), 0);
    EXPECT_EQ(qt_from_vk(0xFF), Qt::Key_unknown);
}

TEST(KeysTest, ShiftStateOfAKeyEvent) {
    QKeyEvent alt_f2(QEvent::KeyPress, Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(vk_of(alt_f2), vk::F2);
    EXPECT_EQ(shift_of(alt_f2), shift::Alt);
    EXPECT_EQ(shift_from_qt(Qt::ShiftModifier | Qt::ControlModifier), shift::Shift | shift::Ctrl);
    EXPECT_EQ(qt_from_shift(shift::Shift | shift::Alt | shift::Ctrl),
              Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
}

} // namespace
} // namespace platform::ui
