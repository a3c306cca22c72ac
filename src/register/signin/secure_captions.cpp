// Reading the sign-in page's captions (layout in secure_captions.h).
#include "register/signin/secure_captions.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/text/cp1252.h"
#include "register/data/settings_files.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

std::string caption_at(const std::vector<std::uint8_t>& block, std::size_t offset) {
    const char* start = reinterpret_cast<const char*>(block.data()) + offset;
    return platform::cp1252_to_utf8(std::string(start, strnlen(start, kSecureCaptionWidth)));
}

} // namespace

std::vector<std::uint8_t> secure_captions_block(const SecureCaptions& captions) {
    std::vector<std::uint8_t> block(kSecureBlockSize, 0);
    std::size_t offset = 0;
    for (const std::string* caption : {&captions.user_number, &captions.password}) {
        const std::string bytes = platform::utf8_to_cp1252(*caption);
        std::memcpy(block.data() + offset, bytes.data(), std::min(bytes.size(), kSecureCaptionWidth));
        offset += kSecureCaptionWidth;
    }
    return block;
}

SecureCaptions load_secure_captions(const RegisterSettings& settings, const std::string& language) {
    const std::vector<std::uint8_t> block =
        settings.load_language_block(kSecureBlockSize, "SECURE", language);
    return {caption_at(block, 0), caption_at(block, kSecureCaptionWidth)};
}

SecureCaptions load_secure_captions(const RegisterSettings& settings) {
    std::string language;
    const auto block = settings.terminal_block();
    const auto& field = shared::termtag_field(shared::TermTagField::language_descriptor);
    if (block.size() >= field.offset + field.width) language = settings.text(block, field);
    return load_secure_captions(settings, language);
}

} // namespace reg
