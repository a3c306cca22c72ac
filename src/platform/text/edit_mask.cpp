// Reading of the class library's edit masks and of the texts masked entries hand out.
#include "platform/text/edit_mask.h"

namespace platform {

EditMaskSpec parse_edit_mask(std::string_view edit_mask) {
    EditMaskSpec spec;
    std::string_view mask = edit_mask;
    if (const std::size_t semi = edit_mask.find(';'); semi != std::string_view::npos) {
        mask = edit_mask.substr(0, semi);
        std::string_view rest = edit_mask.substr(semi + 1);
        const std::size_t second = rest.find(';');
        const std::string_view save = rest.substr(0, second);
        if (!save.empty()) spec.save_literals = save[0] != '0';
        if (second != std::string_view::npos && second + 1 < rest.size()) {
            spec.blank = rest[second + 1];
            spec.blank_given = true;
        }
    }
    MaskCase letter_case = MaskCase::Keep;
    auto place = [&](MaskPlaceKind kind, bool required) {
        spec.places.push_back(MaskPlace{kind, required, 0, letter_case});
    };
    auto literal = [&](char c) {
        spec.places.push_back(MaskPlace{MaskPlaceKind::Literal, false, c, letter_case});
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
            spec.blanks_first = true;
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
    return spec;
}

std::string masked_entry_text(const EditMaskSpec& spec, std::string_view shown) {
    if (spec.empty()) return std::string(shown);
    std::string out;
    for (std::size_t i = 0; i < spec.places.size(); ++i) {
        const MaskPlace& p = spec.places[i];
        if (p.kind == MaskPlaceKind::Literal) {
            if (spec.save_literals) out += p.literal;
            continue;
        }
        const char c = i < shown.size() ? shown[i] : ' ';
        out += c == spec.blank ? ' ' : c;
    }
    return out;
}

bool masked_text_is_blank(const EditMaskSpec& spec, std::string_view text) {
    for (const char c : text) {
        if (c == ' ' || c == spec.blank) continue;
        bool is_literal = false;
        for (const MaskPlace& p : spec.places)
            if (p.kind == MaskPlaceKind::Literal && p.literal == c) is_literal = true;
        if (!is_literal) return false;
    }
    return true;
}

} // namespace platform
