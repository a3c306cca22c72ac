// The class library's edit-mask notation, read without any widget: the places of a mask, the
// text a masked entry hands out, and whether an entry was left empty.
//
// A mask is "mask;save;blank". The save part is "0" (literals left out of the text) or "1"
// (kept; the default); the blank part is the character shown in empty places ("_" unless
// given). Places of the mask part:
//   0 digit, required          9 digit, optional        # digit or sign, optional
//   L letter, required         l letter, optional
//   A letter or digit, required  a letter or digit, optional
//   C any character, required  c any character, optional
//   > upper case from here, < lower case, <> neither
//   \ the next character is a literal    _ a literal blank
//   ! (blanks of optional places go first) accepted and has no place
//   anything else, "/" and ":" included, is a literal as written (never a locale's separator).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class MaskPlaceKind { Literal, Digit, DigitOrSign, Letter, LetterOrDigit, AnyCharacter };
enum class MaskCase { Keep, Upper, Lower };

struct MaskPlace {
    MaskPlaceKind kind = MaskPlaceKind::Literal;
    bool required = false;
    char literal = 0; // the literal's character
    MaskCase letter_case = MaskCase::Keep;
};

struct EditMaskSpec {
    std::vector<MaskPlace> places; // one per character of the entry
    bool save_literals = true;
    char blank = '_';
    bool blank_given = false;  // the mask names its blank character
    bool blanks_first = false; // the '!'
    bool empty() const { return places.empty(); }
};

EditMaskSpec parse_edit_mask(std::string_view edit_mask);

// The text of a masked entry from what it shows (one character per place, `parsed.blank` or a
// space in an unfilled place): literals when saved, a space for each unfilled place.
std::string masked_entry_text(const EditMaskSpec& parsed, std::string_view shown);

// True when the text (as masked_entry_text gives it, or as shown) holds only blanks and the
// mask's literals: an entry nobody filled.
bool masked_text_is_blank(const EditMaskSpec& parsed, std::string_view text);

} // namespace platform
