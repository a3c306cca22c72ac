// The key-buffer window: a small borderless window that the key path lays exactly over the
// prompt's edit while it processes a key, so that what the clerk types meanwhile is caught
// (every character of code 32 or above) and typed into the prompt afterwards, in order.
// One instance lives from the start-up to the shutdown (CreateKeyBuffer, FreeKeyBuffer).
#pragma once

#include <QWidget>

#include <string>

#include "register/core/main_form_services.h"

namespace reg {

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
