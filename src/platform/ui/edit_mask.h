// The class library's edit masks on Qt's line edits: one translation of the mask notation to
// a QLineEdit input mask, and the masked box's text as the class library hands it out.
//
// Mask notation (the part before the first ';'; a second part "0" or "1" tells whether the
// literals are kept in the text, a third gives the blank character):
//   #  a digit or a sign, may stay blank      -> Qt '#'
//   0  a digit, required                      -> Qt '9'
//   9  a digit, may stay blank                -> Qt '0'
//   L  a letter, required / l may stay blank  -> Qt 'A' / 'a'
//   A  a letter or digit, required / a blank  -> Qt 'N' / 'n'
//   C  any character, required / c blank      -> Qt 'X' / 'x'
//   >  upper case from here, < lower case, <> neither
//   \  the next character is a literal; '!' (blank side) is dropped
//   anything else is a literal, escaped where Qt would read it as a mask character.
// Qt takes the blank character from the translation (";" and the blank, a space by default).
#pragma once

#include <QLineEdit>

#include <string>
#include <string_view>

#include "platform/text/edit_mask.h"

namespace platform::ui {

// The Qt input mask of a class-library edit mask; "" for an empty mask (no mask).
std::string qt_input_mask(std::string_view edit_mask);

// Sets the box's mask from a class-library edit mask.
void set_edit_mask(QLineEdit& box, std::string_view edit_mask);

// The box's text with its literals and a blank in each place left empty (the box's own text
// without a mask).
std::string masked_text(const QLineEdit& box);

// The class library's masked edit box. Its Qt mask shows the mask's own blank character
// ("_" unless the mask gives one) in empty places.
//   EditText  what the box shows: literals and the blank character ("__/__/____")
//   Text      the entry's text: literals when the mask saves them, a space for each empty
//             place ("  /  /    ")
class MaskEdit : public QLineEdit {
public:
    explicit MaskEdit(QWidget* parent = nullptr);

    const std::string& EditMask() const { return mask_text_; }
    void SetEditMask(std::string_view edit_mask); // "" removes the mask
    bool IsMasked() const { return !spec_.empty(); }
    std::string Text() const;
    void SetText(std::string_view text); // with or without the literals
    std::string EditText() const;
    // Only blanks and literals (or nothing, without a mask).
    bool IsBlank() const;

private:
    std::string mask_text_;
    EditMaskSpec spec_;
};

} // namespace platform::ui
