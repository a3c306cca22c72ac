// The terminal's language code and the language file names.
#include "backoffice/language/language_code.h"

#include <algorithm>
#include <exception>

#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "shared/settings/termtag.h"

namespace bo {

namespace {

constexpr std::size_t kCodeCharacters = 8;

} // namespace

std::string terminal_language_code(std::string_view directory) {
    std::string code;
    try {
        const shared::TTermTag tag(directory, shared::kTermTagFileName);
        const auto image = tag.image();
        // The descriptor reads as a zero-terminated text from its offset; a full field runs on.
        const std::size_t from = shared::termtag_field(shared::TermTagField::language_descriptor).offset;
        if (from < image.size()) {
            const auto begin = image.begin() + static_cast<std::ptrdiff_t>(from);
            const auto end = std::find(
                begin, begin + static_cast<std::ptrdiff_t>(std::min(kCodeCharacters, image.size() - from)),
                std::uint8_t{0});
            code = platform::trim(platform::cp1252_to_utf8(platform::upper_cp1252(std::string(begin, end))));
        }
    } catch (const std::exception&) {
        code.clear(); // an unreadable file: as a missing one
    }
    return code.empty() ? std::string("ENG") : code;
}

std::string lang_file_name(std::string_view base, std::string_view code) {
    std::string name(base);
    name += '.';
    name += code;
    return name;
}

} // namespace bo
