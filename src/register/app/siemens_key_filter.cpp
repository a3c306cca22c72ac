/*
 * Translates a Siemens keyboard's extra keys into function keys for the whole application. The
 * install function puts the filter on the application object, so it sees a key event before its
 * receiver does, looks the native scan code up in a fixed table and sends the replacement itself.
 */
#include "register/app/siemens_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/fs/files.h"

namespace reg {
namespace {

constexpr int kNativeOffset = 8;

// From 0x66 on the key number no longer equals the set 1 code, so both are listed: 0x66 is 102,
// but its key number is 185, which gives native 193.
constexpr SiemensKey kSiemensKeys[] = {
    {0x3B, 59 + kNativeOffset, Qt::Key_F19, false},  {0x3C, 60 + kNativeOffset, Qt::Key_F15, true},
    {0x3D, 61 + kNativeOffset, Qt::Key_F17, false},  {0x3E, 62 + kNativeOffset, Qt::Key_F21, false},
    {0x3F, 63 + kNativeOffset, Qt::Key_F16, false},  {0x40, 64 + kNativeOffset, Qt::Key_F20, false},
    {0x41, 65 + kNativeOffset, Qt::Key_F18, false},  {0x42, 66 + kNativeOffset, Qt::Key_F13, false},
    {0x43, 67 + kNativeOffset, Qt::Key_F15, false},  {0x4A, 74 + kNativeOffset, Qt::Key_F14, false},
    {0x66, 185 + kNativeOffset, Qt::Key_F22, false}, {0x69, 188 + kNativeOffset, Qt::Key_F23, false},
    {0x6A, 189 + kNativeOffset, Qt::Key_F24, false}, {0x6B, 190 + kNativeOffset, Qt::Key_F13, true},
    {0x6C, 191 + kNativeOffset, Qt::Key_F14, true},
};

} // namespace

// The result points into the static table, so it stays valid for the whole run and must not be
// freed.
const SiemensKey* FindSiemensKey(unsigned native_code) {
    for (const SiemensKey& key : kSiemensKeys)
        if (static_cast<unsigned>(key.nativeCode) == native_code) return &key;
    return nullptr;
}

bool SiemensKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // The keys it sends itself carry the same scan code: they pass.
    if (sending_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* press = static_cast<QKeyEvent*>(event);
    const SiemensKey* key = FindSiemensKey(press->nativeScanCode());
    if (!key) return QObject::eventFilter(watched, event);
    const Qt::KeyboardModifiers modifiers = key->alt ? Qt::AltModifier : Qt::NoModifier;
    const quint32 scan = press->nativeScanCode();
    // sendEvent runs the application's filters before it returns; without this flag the
    // replacement, carrying the same scan code, would be translated again without end.
    sending_ = true;
    QKeyEvent down(QEvent::KeyPress, key->qtKey, modifiers, scan, 0, 0);
    QCoreApplication::sendEvent(watched, &down);
    // Events queued by the press are handled before the release goes out.
    QCoreApplication::processEvents();
    QKeyEvent up(QEvent::KeyRelease, key->qtKey, modifiers, scan, 0, 0);
    QCoreApplication::sendEvent(watched, &up);
    sending_ = false;
    return true;
}

SiemensKeyFilter* InstallSiemensKeyFilter(const std::string& directory) {
    if (!QCoreApplication::instance()) return nullptr;
    if (!platform::fs::file_exists(directory + "/" + kSiemensKeyMarker)) return nullptr;
    auto* filter = new SiemensKeyFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
    return filter;
}

} // namespace reg
