// The key-buffer window: laid over a control, it catches typed characters and replays them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "register/app/key_buffer.h"

namespace {

// Takes the one key-buffer window from creation to release: it is laid over a line edit, sent key
// presses, then hidden while its text goes to the edit.
TEST(KeyBufferTest, CoversTheControlStoresTypedCharactersAndReplaysThemInOrder) {
    reg::CreateKeyBuffer();
    reg::TFormKey_Buffer* buffer = reg::FormKey_Buffer();
    ASSERT_NE(buffer, nullptr);
    reg::CreateKeyBuffer();
    EXPECT_EQ(reg::FormKey_Buffer(), buffer) << "one instance";

    QWidget window;
    window.setGeometry(40, 50, 400, 300);
    QLineEdit target(&window);
    target.setGeometry(10, 20, 150, 24);
    window.show();
    // The expected rectangle uses the target's global position, so the window is shown and its
    // events are handled first.
    QCoreApplication::processEvents();

    buffer->ShowOver(target, 0x00FFFFFF);
    EXPECT_TRUE(buffer->isVisible());
    EXPECT_EQ(buffer->geometry(), QRect(target.mapToGlobal(QPoint(0, 0)), target.size()));

    // Tab and Escape are sent among the printable characters and must not be stored: five presses
    // leave the three characters "1a ".
    for (const char* text : {"1", "\t", "a", " ", "\x1b"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(buffer, &press);
    }
    EXPECT_EQ(buffer->Buffered(), "1a ");

    buffer->HideAndReplay(&target);
    QCoreApplication::processEvents();
    EXPECT_FALSE(buffer->isVisible());
    EXPECT_EQ(target.text().toStdString(), "1a ");
    EXPECT_TRUE(buffer->Buffered().empty());

    reg::FreeKeyBuffer();
    EXPECT_EQ(reg::FormKey_Buffer(), nullptr);
}

} // namespace
