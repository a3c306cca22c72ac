// The register language block: file name, folder choice, loading and padding.
#include "register/core/language_block.h"

#include <algorithm>
#include <cstring>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/data/settings_files.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

// Loads one language's texts into a fixed-size byte block and reads strings out of it by position.
// The caller derives the file name from the terminal's descriptor, LoadLanguageBlock picks the
// folder and fills the block, and pad_language_texts can then widen some texts in place. Padding
// and reading check the block's size, so before a load or after FreeLanguageBlock they change
// nothing and read empty.
std::string language_file_name(std::string_view descriptor) {
    if (descriptor.empty()) return "I_REG.E40";
    return "I_REG." + std::string(descriptor.substr(0, 4));
}

bool french_language_descriptor(std::string_view descriptor) {
    return descriptor.size() >= 2 && platform::upper_text(descriptor.substr(0, 2)) == "FR";
}

std::string form_language_code(const RegisterSettings& settings) {
    const std::string descriptor = settings.text(
        settings.terminal_block(), shared::termtag_field(shared::TermTagField::language_descriptor));
    return !descriptor.empty() && descriptor[0] != '\0' ? descriptor : "ENG";
}

namespace {

void pad_text(std::span<std::uint8_t> block, std::size_t position, std::size_t width) {
    // The terminator goes to position + width, so that byte must exist too: the text at 1844 ends
    // its 30 characters at 1873 and puts its zero at 1874, just before the supervisor prompt at
    // 1875.
    if (position + width >= block.size()) return;
    std::uint8_t* text = block.data() + position;
    std::uint8_t* end = std::find(text, text + width, std::uint8_t{0});
    std::fill(end, text + width, static_cast<std::uint8_t>(' '));
    text[width] = 0;
}

} // namespace

void pad_language_texts(std::span<std::uint8_t> block) {
    pad_text(block, LanguageBlock::kWideTextFirst, LanguageBlock::kWideTextWidth);
    for (std::size_t k = 0; k < 13; ++k)
        pad_text(block, LanguageBlock::kWideTextTable + 31 * k, LanguageBlock::kWideTextWidth);
    for (std::size_t position : LanguageBlock::kNarrowTexts)
        pad_text(block, position, LanguageBlock::kNarrowTextWidth);
}

std::uint8_t* LanguageBlock::LoadLanguageBlock(const RegisterSettings& settings, std::string_view file_name) {
    // Later loads skip this choice, even for another file name.
    if (!folder_) {
        const std::string data = settings.data_directory();
        const std::string program = settings.program_directory();
        if (platform::fs::file_exists(path_join(data, file_name)))
            folder_ = data;
        else if (platform::fs::file_exists(path_join(program, file_name)))
            folder_ = program;
        else
            folder_ = data;
    }
    path_ = path_join(*folder_, file_name);
    // Zeroing before the read keeps texts of an earlier load from showing behind a shorter file.
    // The size stays the same, so reloading keeps the storage and earlier pointers until
    // FreeLanguageBlock.
    block_.assign(kLanguageBlockBytes, 0);
    try {
        if (platform::fs::file_exists(path_)) {
            const std::string bytes = platform::fs::read_file(path_);
            // A 4000-byte file leaves bytes 4000 to 5803 zero; anything past 5804 is dropped.
            std::memcpy(block_.data(), bytes.data(), std::min(bytes.size(), block_.size()));
        }
    } catch (const platform::Error&) {
        // An unreadable file reads as a missing one: every text empty.
    }
    return block_.data();
}

void LanguageBlock::FreeLanguageBlock() {
    // The chosen folder and path survive the release.
    block_.clear();
    block_.shrink_to_fit();
}

std::string LanguageBlock::TextAt(std::size_t position) const {
    if (position >= block_.size()) return {};
    const auto* start = block_.data() + position;
    const auto* end = std::find(start, block_.data() + block_.size(), std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(start), static_cast<std::size_t>(end - start));
}

bool LanguageBlock::PromptTextsPresent() const {
    return ByteAt(IdleCaption) != 0 || ByteAt(SaleCaption) != 0 || ByteAt(AlternativeCaption) != 0 ||
           ByteAt(FourthPromptText) != 0;
}

} // namespace reg
