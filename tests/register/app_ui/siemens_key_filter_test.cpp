// The Siemens keyboard's key filter: its scan codes become function keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <tuple>
#include <vector>

#include "register/app/siemens_key_filter.h"
#include "temp_dir.h"

namespace {

// Records the key events a widget gets: type, Qt key, alt held.
class SiemensRecorder : public QWidget {
public:
    std::vector<std::tuple<QEvent::Type, int, bool>> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { record(*e); }
    void keyReleaseEvent(QKeyEvent* e) override { record(*e); }

private:
    void record(const QKeyEvent& e) {
        keys.emplace_back(e.type(), e.key(), (e.modifiers() & Qt::AltModifier) != 0);
    }
};

void send_native(QWidget& target, quint32 native, int qt_key = Qt::Key_unknown) {
    QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier, native, 0, 0);
    QApplication::sendEvent(&target, &press);
}

TEST(SiemensKeyFilterTest, ScanCodesBecomeFunctionKeysAndOtherKeysPass) {
    reg::SiemensKeyFilter filter;
    SiemensRecorder target;
    target.installEventFilter(&filter);

    send_native(target, 67); // set-1 3B
    send_native(target, 68); // 3C: F15 with alt
    send_native(target, 199); // 6C: F14 with alt
    send_native(target, 38, Qt::Key_A); // an ordinary key
    using T = std::tuple<QEvent::Type, int, bool>;
    EXPECT_EQ(target.keys, (std::vector<T>{
                               T{QEvent::KeyPress, Qt::Key_F19, false}, T{QEvent::KeyRelease, Qt::Key_F19, false},
                               T{QEvent::KeyPress, Qt::Key_F15, true}, T{QEvent::KeyRelease, Qt::Key_F15, true},
                               T{QEvent::KeyPress, Qt::Key_F14, true}, T{QEvent::KeyRelease, Qt::Key_F14, true},
                               T{QEvent::KeyPress, Qt::Key_A, false}}));
    ASSERT_NE(reg::FindSiemensKey(82), nullptr);
    EXPECT_EQ(reg::FindSiemensKey(82)->scanCode, 0x4A);
}

TEST(SiemensKeyFilterTest, InstalledOnlyWhenTheMarkerFileExists) {
    testsupport::TempDir dir;
    EXPECT_EQ(reg::InstallSiemensKeyFilter(dir.path()), nullptr);
    testsupport::write_text_file(dir.path() + "/SEIMENS.KEY", "");
    reg::SiemensKeyFilter* filter = reg::InstallSiemensKeyFilter(dir.path());
    ASSERT_NE(filter, nullptr);
    SiemensRecorder target;
    send_native(target, 75); // 43: F15
    ASSERT_EQ(target.keys.size(), 2u);
    EXPECT_EQ(std::get<1>(target.keys[0]), Qt::Key_F15);
    QApplication::instance()->removeEventFilter(filter);
    delete filter;
}

} // namespace
