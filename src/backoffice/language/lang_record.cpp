// The per-form language records: texts read by offset, the defaults built from LANGTAG.INI
// and the member's validity and length rule.
#include "backoffice/language/lang_record.h"

#include <algorithm>
#include <exception>

#include "platform/text/cp1252.h"
#include "shared/settings/lang_layout.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace bo {

// Prepares the image of a per-form language file and reads texts from it. LangRecord's
// constructors call settle_lang_record once the base has loaded the file; for an empty image with
// a defaults section it takes the bytes from lang_default_record. Text reads then go through
// lang_text_at, whose bounds check makes an offset past the image an empty text.
std::string lang_text_at(std::span<const std::uint8_t> image, std::size_t offset) {
    if (offset >= image.size()) return {};
    const auto begin = image.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, image.end(), std::uint8_t{0});
    return platform::cp1252_to_utf8(std::string(begin, end));
}

std::vector<std::uint8_t> lang_default_record(std::string_view directory, std::string_view section) {
    try {
        shared::TmyIniFile ini(shared::SysAddBackSlash(directory) + shared::LangINIFileName);
        return shared::build_lang_record(shared::read_lang_section(ini, section));
    } catch (const std::exception&) {
        // LANGTAG.INI that cannot be read: as a missing one.
        return std::vector<std::uint8_t>(shared::kLangDefaultRecordBytes, 0);
    }
}

bool settle_lang_record(shared::TTess_Conf_readwrite& record, const LangMember& member,
                        std::string_view directory) {
    std::size_t length = static_cast<std::size_t>(std::max(record.size(), 0));
    if (length == 0 && member.has_defaults()) {
        const std::vector<std::uint8_t> built = lang_default_record(directory, member.defaults_section);
        if (!built.empty()) {
            // The buffer is sized first, as the copy writes straight into it.
            record.AllocBuf(static_cast<std::int32_t>(built.size()));
            std::copy(built.begin(), built.end(), record.GetBuf());
        }
        length = built.size();
    }
    if (static_cast<std::size_t>(std::max(record.size(), 0)) < member.length)
        record.AllocBuf(static_cast<std::int32_t>(member.length));
    // Judges the length before zero filling: an I_CUSMAN file of 1000 bytes grows to 2276 but
    // stays invalid, as 1000 is below 1138.
    return length >= member.valid_from();
}

} // namespace bo
