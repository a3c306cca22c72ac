// The named slots of the customer record: custom-field captions and their print flags.
#include "backoffice/language/lang_records.h"

#include "platform/text/fixed_text.h"

namespace bo {

// Captions count from 1, and the ten slots run without gaps up to the flags: caption 2 starts at
// 1113 + 21 = 1134, and caption 10 ends at 1322.
std::string TI_CUSTAGtype::custom_caption(int n) const {
    if (n < 1 || n > kCustomFields) return {};
    return text_at(custom_caption_offset(n));
}

// Flags count from 0, unlike the captions: index 9 is the byte at 1332. An image too short to hold
// the byte reads as not printing.
bool TI_CUSTAGtype::print_flag(int index) const {
    if (index < 0 || index >= kCustomFields) return false;
    const auto bytes = image();
    const std::size_t at = kPrintFlagOffset + static_cast<std::size_t>(index);
    return at < bytes.size() && bytes[at] == 'Y';
}

void TI_CUSTAGtype::write_custom_caption(int n, const std::string& text) {
    if (n < 1 || n > kCustomFields) return;
    const auto bytes = image();
    const std::size_t at = custom_caption_offset(n);
    // The whole slot has to fit, because a 21-byte span is cut from the image next.
    if (at + kCustomCaptionBytes > bytes.size()) return;
    platform::write_fixed_text(bytes.subspan(at, kCustomCaptionBytes), text);
}

void TI_CUSTAGtype::write_print_flag(int index, bool prints) {
    if (index < 0 || index >= kCustomFields) return;
    const auto bytes = image();
    const std::size_t at = kPrintFlagOffset + static_cast<std::size_t>(index);
    if (at < bytes.size()) bytes[at] = prints ? 'Y' : 'N';
}

// With ten flags from 1323 on, this is the byte at 1333.
void TI_CUSTAGtype::end_print_flags() {
    const auto bytes = image();
    const std::size_t at = kPrintFlagOffset + static_cast<std::size_t>(kCustomFields);
    if (at < bytes.size()) bytes[at] = 0;
}

} // namespace bo
