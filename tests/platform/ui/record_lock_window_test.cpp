// Tests of the record-lock window: shown once without blocking, its texts replaced on the
// next show, closed and freed.
#include "platform/ui/record_lock_window.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "platform/ui/form_driver.h"

namespace platform::ui {
namespace {

TEST(RecordLockWindowTest, ShowsOneWindowWithItsTextsAndClosesIt) {
    RecordLockNotice notice;
    EXPECT_EQ(notice.Window(), nullptr);
    ASSERT_TRUE(notice.Show("Waiting", "Record already locked", "DEPT (\"10\",\"GROCERY\")"));
    TRecLock_MessgDlg* window = notice.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->Caption(), "Waiting");
    EXPECT_EQ(shown_text(*window->Label1), "Record already locked");
    EXPECT_EQ(shown_text(*window->Edit1), "DEPT (\"10\",\"GROCERY\")");
    ASSERT_TRUE(notice.Show("Waiting", "Record already locked", "PLU (\"1\")"));
    EXPECT_EQ(notice.Window(), window); // the same window
    EXPECT_EQ(shown_text(*window->Edit1), "PLU (\"1\")");
    notice.Close();
    EXPECT_EQ(notice.Window(), nullptr);
    notice.Close(); // none: nothing happens
}

} // namespace
} // namespace platform::ui
