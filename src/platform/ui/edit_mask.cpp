// Translation of the class library's edit masks to Qt input masks, and the masked line edit.
#include "platform/ui/edit_mask.h"

#include <string_view>

namespace platform::ui {

namespace {

// Characters a Qt input mask reads as mask characters (a literal one needs a backslash).
bool qt_mask_character(char c) {
    static constexpr std::string_view kQtMaskCharacters = "AaNnXx90DdHhBb#><![]{}\\;";
    return kQtMaskCharacters.find(c) != std::string_view::npos;
}

void append_literal(std::string& out, char c) {
    if (qt_mask_character(c)) out += '\\';
    out += c;
}

char qt_place(const MaskPlace& p) {
    switch (p.kind) {
    case MaskPlaceKind::Digit:
        return p.required ? '9' : '0';
    case MaskPlaceKind::DigitOrSign:
        return '#';
    case MaskPlaceKind::Letter:
        return p.required ? 'A' : 'a';
    case MaskPlaceKind::LetterOrDigit:
        return p.required ? 'N' : 'n';
    case MaskPlaceKind::AnyCharacter:
        return p.required ? 'X' : 'x';
    case MaskPlaceKind::Literal:
        break;
    }
    return p.literal;
}

// Qt's mask for the parsed places with `blank` in empty places; a case switch is written
// where the case of the places changes.
std::string qt_mask_of(const EditMaskSpec& parsed, char blank) {
    if (parsed.empty()) return {};
    std::string out;
    MaskCase shown = MaskCase::Keep;
    for (const MaskPlace& p : parsed.places) {
        if (p.letter_case != shown) {
            out += p.letter_case == MaskCase::Upper ? '>' : p.letter_case == MaskCase::Lower ? '<' : '!';
            shown = p.letter_case;
        }
        if (p.kind == MaskPlaceKind::Literal)
            append_literal(out, p.literal);
        else
            out += qt_place(p);
    }
    out += ';';
    out += blank;
    return out;
}

} // namespace

std::string qt_input_mask(std::string_view edit_mask) {
    const EditMaskSpec parsed = parse_edit_mask(edit_mask);
    return qt_mask_of(parsed, parsed.blank_given ? parsed.blank : ' ');
}

void set_edit_mask(QLineEdit& box, std::string_view edit_mask) {
    box.setInputMask(QString::fromStdString(qt_input_mask(edit_mask)));
}

std::string masked_text(const QLineEdit& box) {
    if (box.inputMask().isEmpty()) return box.text().toStdString();
    // The shown text holds the literals and the blank character in each empty place.
    return box.displayText().toStdString();
}

// ---- MaskEdit ----

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

void MaskEdit::SetEditMask(std::string_view edit_mask) {
    mask_text_ = std::string(edit_mask);
    spec_ = parse_edit_mask(edit_mask);
    setInputMask(QString::fromStdString(qt_mask_of(spec_, spec_.blank)));
}

std::string MaskEdit::Text() const {
    if (!IsMasked()) return text().toStdString();
    return masked_entry_text(spec_, EditText());
}

void MaskEdit::SetText(std::string_view text) {
    setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

std::string MaskEdit::EditText() const {
    if (!IsMasked()) return text().toStdString();
    return displayText().toStdString();
}

bool MaskEdit::IsBlank() const {
    return IsMasked() ? masked_text_is_blank(spec_, EditText()) : text().isEmpty();
}

} // namespace platform::ui
