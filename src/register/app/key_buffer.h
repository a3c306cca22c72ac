// The key-buffer window: a small borderless window that the key path lays exactly over the
// prompt's edit while it processes a key, so that what the clerk types meanwhile is caught
// (every character of code 32 or above) and typed into the prompt afterwards, in order.
// One instance lives from the start-up to the shutdown (CreateKeyBuffer, FreeKeyBuffer).
#pragma once

#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "register/core/main_form_services.h"

class QKeyEvent;

namespace reg {

// One key typed (or one code scanned) while the register could not take it: what is needed to
// hand it to the idle prompt later exactly as it came.
struct TypedKey {
    int qtKey = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;
    quint32 nativeScanCode = 0;
    quint32 nativeVirtualKey = 0;
    quint32 nativeModifiers = 0;
    // A scanned code instead of a key: the scanner's raw text.
    bool scan = false;
    std::string scanText;
    // A touch key instead of a key: the pressed touch key's tag (never 0).
    int touchTag = 0;
};

// The register's type-ahead: the keys, scans and touch keys that arrived while a step ran, in
// the order they came, until the idle prompt is ready for them.
class KeyTypeAhead {
public:
    void Keep(const QKeyEvent& press);
    void KeepScan(std::string raw_text);
    void KeepTouch(int tag);
    std::optional<TypedKey> Take();
    bool Empty() const { return keys_.empty(); }
    std::size_t Size() const { return keys_.size(); }
    const std::deque<TypedKey>& Keys() const { return keys_; }
    void Clear() { keys_.clear(); }

private:
    std::deque<TypedKey> keys_;
};

class TFormKey_Buffer : public QWidget {
    Q_OBJECT
public:
    // 100 by 40 pixels at the screen's top right (left = screen width - 101, top 0), hidden.
    explicit TFormKey_Buffer(QWidget* owner = nullptr);

    // Empties the buffered characters, covers the control exactly (same screen position and
    // size) in the colour, shows the window and processes pending events.
    void ShowOver(QWidget& control, ColorValue color);
    // Hides the window and, with a target, types the buffered characters into it in order
    // (pending events processed after each); the buffer is emptied.
    void HideAndReplay(QWidget* target);

    const std::string& Buffered() const { return buffered_; }
    // FormKeyPress: a character of code 32 or above is stored and swallowed.
    void FormKeyPress(char& key);
    // Where the window hands every key press it receives (the main form's type-ahead, which
    // keeps Return, function keys and the rest too); without one it stores characters only.
    std::function<void(const QKeyEvent& press)> keepKey;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string buffered_;
};

// The register's key-buffer window (null until CreateKeyBuffer).
TFormKey_Buffer* FormKey_Buffer();
// Creates it when there is none.
void CreateKeyBuffer();
// Closes it when visible, processes pending events and frees it.
void FreeKeyBuffer();

} // namespace reg
