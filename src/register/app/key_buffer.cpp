/*
 * Catches input that arrives while the register is busy, in two ways. KeyTypeAhead queues keys,
 * scans and touch tags in one deque, so their mutual order survives until Take hands them out. The
 * window covers a control between ShowOver and HideAndReplay; its key presses go to keepKey when
 * that is set, otherwise printable characters collect in buffered_ and are replayed into the
 * target.
 */
#include "register/app/key_buffer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QScreen>

#include "register/app/key_injector.h"

namespace reg {
namespace {

// The QPointer empties itself when the window is deleted, so CreateKeyBuffer can make a new one
// after FreeKeyBuffer.
QPointer<TFormKey_Buffer>& key_buffer_instance() {
    static QPointer<TFormKey_Buffer> instance;
    return instance;
}

} // namespace

// The fields are copied because Qt's event is valid only while it is being handled. scan stays
// false and touchTag 0, which marks the entry as a plain key.
void KeyTypeAhead::Keep(const QKeyEvent& press) {
    TypedKey key;
    key.qtKey = press.key();
    key.modifiers = press.modifiers();
    key.text = press.text();
    key.nativeScanCode = press.nativeScanCode();
    key.nativeVirtualKey = press.nativeVirtualKey();
    key.nativeModifiers = press.nativeModifiers();
    keys_.push_back(std::move(key));
}

void KeyTypeAhead::KeepScan(std::string raw_text) {
    TypedKey key;
    key.scan = true;
    key.scanText = std::move(raw_text);
    keys_.push_back(std::move(key));
}

void KeyTypeAhead::KeepTouch(int tag) {
    TypedKey key;
    key.touchTag = tag;
    keys_.push_back(std::move(key));
}

std::optional<TypedKey> KeyTypeAhead::Take() {
    if (keys_.empty()) return std::nullopt;
    TypedKey key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

TFormKey_Buffer::TFormKey_Buffer(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("FormKey_Buffer"));
    // Shown over the prompt without taking the keyboard from the main form: hidden again, it
    // would leave the focus nowhere and the keys typed next would be lost.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screen_width = screen ? screen->geometry().width() : 0;
    // On a screen 1920 wide the left edge is 1819, leaving the last pixel column free.
    setGeometry(screen_width - 101, 0, 100, 40);
    setFocusPolicy(Qt::StrongFocus);
}

void TFormKey_Buffer::ShowOver(QWidget& control, ColorValue color) {
    buffered_.clear();
    const QPoint origin = control.mapToGlobal(QPoint(0, 0));
    setGeometry(origin.x(), origin.y(), control.width(), control.height());
    QPalette p = palette();
    // Red is the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
    p.setColor(QPalette::Window, QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                                        static_cast<int>((color >> 16) & 0xFF)));
    setPalette(p);
    setAutoFillBackground(true);
    show();
    // Lets the window be painted now, before the caller goes on with work that may hold up the
    // event loop.
    QCoreApplication::processEvents();
}

void TFormKey_Buffer::HideAndReplay(QWidget* target) {
    hide();
    if (target) {
        for (char ch : buffered_) {
            InjectCharacter(target, ch);
            QCoreApplication::processEvents();
        }
    }
    buffered_.clear();
}

void TFormKey_Buffer::FormKeyPress(char& key) {
    // The cast matters where char is signed: 0xE9 would be negative there and be dropped as a
    // control character.
    if (static_cast<unsigned char>(key) < 32) return;
    buffered_.push_back(key);
    key = 0;
}

void TFormKey_Buffer::keyPressEvent(QKeyEvent* event) {
    // With keepKey set, buffered_ gets nothing from key presses, so HideAndReplay has none of them
    // to type.
    if (keepKey) {
        keepKey(*event);
        event->accept();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).unicode() < 256) {
        char key = static_cast<char>(text.at(0).unicode());
        FormKeyPress(key);
    }
    event->accept();
}

TFormKey_Buffer* FormKey_Buffer() { return key_buffer_instance(); }

void CreateKeyBuffer() {
    if (!key_buffer_instance()) key_buffer_instance() = new TFormKey_Buffer();
}

void FreeKeyBuffer() {
    TFormKey_Buffer* window = key_buffer_instance();
    if (!window) return;
    if (window->isVisible()) window->close();
    QCoreApplication::processEvents();
    delete window;
}

} // namespace reg
