// The language code of the per-form language files: the forms pass the set-up context's
// Lang_Ext; the journal viewer and the language editor take the terminal's own instead.
#pragma once

#include <string>
#include <string_view>

namespace bo {

// The language descriptor of TermTag.Dat in `directory` (the current directory when empty),
// upper case and cut to 8 characters; "ENG" when the file is missing or unreadable or the
// descriptor is empty.
std::string terminal_language_code(std::string_view directory = {});

// "<BASE>.<code>", the file of a form's texts in one language.
std::string lang_file_name(std::string_view base, std::string_view code);

} // namespace bo
