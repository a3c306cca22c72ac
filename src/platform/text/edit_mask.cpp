// Reading of the class library's edit masks and of the texts masked entries hand out.
#include "platform/text/edit_mask.h"

namespace platform {

EditMaskSpec parse_edit_mask(std::string_view edit_mask) {
    EditMaskSpec parsed;
    std::string_view mask = edit_mask;
    if (const std::size_t semi = edit_mask.find(';'); semi != std::string_view::npos) {
        mask = edit_mask.substr(0, semi);
        std::string_view rest = edit_mask.substr(semi + 1);
        const std::size_t second = rest.find(';');
        const std::string_view save = rest.substr(0, second);
        if (!save.empty()) parsed.save_literals = save[0] != '0';
        if (second != std::string_view::npos && second + 1 < rest.size()) {
            parsed.blank = rest[second + 1];
            parsed.blank_given = true;
        }
    }
    MaskCase letter_case = MaskCase::Keep;
    auto place = [&](MaskPlaceKind kind, bool required) {
        parsed.places.push_back(MaskPlace{kind, required, 0, letter_case});
    };
    auto literal = [&](char c) {
        parsed.places.push_back(MaskPlace{MaskPlaceKind::Literal, false, c, letter_case});
    };
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        switch (c) {
        case '0':
            place(MaskPlaceKind::Digit, true);
            break;
        case '9':
            place(MaskPlaceKind::Digit, false);
            break;
        case '#':
            place(MaskPlaceKind::DigitOrSign, false);
            break;
        case 'L':
        case 'l':
            place(MaskPlaceKind::Letter, c == 'L');
            break;
        case 'A':
        case 'a':
            place(MaskPlaceKind::LetterOrDigit, c == 'A');
            break;
        case 'C':
        case 'c':
            place(MaskPlaceKind::AnyCharacter, c == 'C');
            break;
        case '>':
            letter_case = MaskCase::Upper;
            break;
        case '<':
            if (i + 1 < mask.size() && mask[i + 1] == '>') {
                letter_case = MaskCase::Keep;
                ++i;
            } else {
                letter_case = MaskCase::Lower;
            }
            break;
        case '!':
            parsed.blanks_first = true;
            break;
        case '_':
            literal(' ');
            break;
        case '\\':
            if (i + 1 < mask.size()) literal(mask[++i]);
            break;
        default:
            literal(c);
            break;
        }
    }
    return parsed;
}

std::string masked_entry_text(const EditMaskSpec& parsed, std::string_view shown) {
    if (parsed.empty()) return std::string(shown);
    std::string out;
    for (std::size_t i = 0; i < parsed.places.size(); ++i) {
        const MaskPlace& p = parsed.places[i];
        if (p.kind == MaskPlaceKind::Literal) {
            if (parsed.save_literals) out += p.literal;
            continue;
        }
        const char c = i < shown.size() ? shown[i] : ' ';
        out += c == parsed.blank ? ' ' : c;
    }
    return out;
}

bool masked_text_is_blank(const EditMaskSpec& parsed, std::string_view text) {
    for (const char c : text) {
        if (c == ' ' || c == parsed.blank) continue;
        bool is_literal = false;
        for (const MaskPlace& p : parsed.places)
            if (p.kind == MaskPlaceKind::Literal && p.literal == c) is_literal = true;
        if (!is_literal) return false;
    }
    return true;
}

} // namespace platform
