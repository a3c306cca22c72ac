// The "Language:" list of the terminal set-up forms: an empty entry, then the language codes
// that the data directory's per-form language files ("I_*.*") carry as their extensions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class QComboBox;

namespace bo {

// The codes in the order the files are found (names sorted), each once: the first three
// characters of each "I_*" file's extension, upper-cased. Files without an extension and
// those ending in .BAT, .COM, .DAT, .DBF, .DEF, .DLL, .DPL, .EXE, .INI, .LOG, .MDX, .PRN or
// .ZIP are skipped.
std::vector<std::string> LanguageFileCodes(std::string_view data_dir);
// Clears the box and fills it: the empty entry, then LanguageFileCodes.
void FillLanguageList(QComboBox& box, std::string_view data_dir);
// The chosen entry's text, or the typed text when none is chosen; at most 3 characters.
std::string LanguageListChoice(const QComboBox& box);
// Selects the entry of the code in upper case; without one the box's text is the code.
void ShowLanguageChoice(QComboBox& box, std::string_view code);

} // namespace bo
