#include "register/app/key_injector.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace reg {
namespace {

void post_key(QWidget* target, QEvent::Type type, int qt_key, Qt::KeyboardModifiers modifiers,
              const QString& text = {}) {
    QCoreApplication::postEvent(target, new QKeyEvent(type, qt_key, modifiers, text));
}

QString key_text(int vk, platform::ui::ShiftState shift) {
    const bool with_shift = (shift & platform::ui::shift::Shift) != 0;
    if ((shift & (platform::ui::shift::Ctrl | platform::ui::shift::Alt)) != 0) return {};
    if (vk >= 'A' && vk <= 'Z') return QString(QChar(with_shift ? vk : vk - 'A' + 'a'));
    if (vk >= '0' && vk <= '9' && !with_shift) return QString(QChar(vk));
    if (vk == platform::ui::vk::Space) return QStringLiteral(" ");
    return {};
}

} // namespace

void InjectKeyStroke(int vk, platform::ui::ShiftState shift, QWidget* target) {
    if (!target) target = QApplication::focusWidget();
    if (!target) return;
    using platform::ui::shift::Alt;
    using platform::ui::shift::Ctrl;
    using platform::ui::shift::Shift;
    Qt::KeyboardModifiers held = Qt::NoModifier;
    if (shift & Shift) post_key(target, QEvent::KeyPress, Qt::Key_Shift, held |= Qt::ShiftModifier);
    if (shift & Ctrl) post_key(target, QEvent::KeyPress, Qt::Key_Control, held |= Qt::ControlModifier);
    if (shift & Alt) post_key(target, QEvent::KeyPress, Qt::Key_Alt, held |= Qt::AltModifier);
    const int qt_key = platform::ui::qt_from_vk(vk);
    const QString text = key_text(vk, shift);
    post_key(target, QEvent::KeyPress, qt_key, held, text);
    post_key(target, QEvent::KeyRelease, qt_key, held, text);
    if (shift & Alt) {
        held.setFlag(Qt::AltModifier, false);
        post_key(target, QEvent::KeyRelease, Qt::Key_Alt, held);
    }
    if (shift & Ctrl) {
        held.setFlag(Qt::ControlModifier, false);
        post_key(target, QEvent::KeyRelease, Qt::Key_Control, held);
    }
    if (shift & Shift) {
        held.setFlag(Qt::ShiftModifier, false);
        post_key(target, QEvent::KeyRelease, Qt::Key_Shift, held);
    }
}

void InjectCharacter(QWidget* target, char ch) {
    if (!target) return;
    const unsigned char byte = static_cast<unsigned char>(ch);
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(&byte), 1);
    const int qt_key = text.at(0).toUpper().unicode();
    post_key(target, QEvent::KeyPress, qt_key, Qt::NoModifier, text);
    post_key(target, QEvent::KeyRelease, qt_key, Qt::NoModifier, text);
}

} // namespace reg
