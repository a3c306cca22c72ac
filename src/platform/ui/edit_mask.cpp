// Translation of the class library's edit masks to Qt input masks.
#include "platform/ui/edit_mask.h"

#include <QLineEdit>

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

} // namespace

std::string qt_input_mask(std::string_view edit_mask) {
    std::string_view mask = edit_mask;
    char blank = ' ';
    if (const std::size_t semi = edit_mask.find(';'); semi != std::string_view::npos) {
        mask = edit_mask.substr(0, semi);
        const std::string_view rest = edit_mask.substr(semi + 1);
        if (const std::size_t second = rest.find(';');
            second != std::string_view::npos && second + 1 < rest.size())
            blank = rest[second + 1];
    }
    if (mask.empty()) return {};
    std::string out;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        switch (c) {
        case '#':
            out += '#';
            break;
        case '0':
            out += '9';
            break;
        case '9':
            out += '0';
            break;
        case 'L':
            out += 'A';
            break;
        case 'l':
            out += 'a';
            break;
        case 'A':
            out += 'N';
            break;
        case 'a':
            out += 'n';
            break;
        case 'C':
            out += 'X';
            break;
        case 'c':
            out += 'x';
            break;
        case '!':
            break;
        case '>':
            out += '>';
            break;
        case '<':
            if (i + 1 < mask.size() && mask[i + 1] == '>') {
                out += '!';
                ++i;
            } else {
                out += '<';
            }
            break;
        case '\\':
            if (i + 1 < mask.size()) append_literal(out, mask[++i]);
            break;
        default:
            append_literal(out, c);
            break;
        }
    }
    out += ';';
    out += blank;
    return out;
}

void set_edit_mask(QLineEdit& box, std::string_view edit_mask) {
    box.setInputMask(QString::fromStdString(qt_input_mask(edit_mask)));
}

std::string masked_text(const QLineEdit& box) {
    if (box.inputMask().isEmpty()) return box.text().toStdString();
    // The shown text holds the literals and the blank character in each empty place.
    return box.displayText().toStdString();
}

} // namespace platform::ui
