// The named slots of the customer record: custom-field captions and their print flags.
#include "backoffice/language/lang_records.h"

namespace bo {

std::string TI_CUSTAGtype::custom_caption(int n) const {
    if (n < 1 || n > kCustomFields) return {};
    return text_at(custom_caption_offset(n));
}

bool TI_CUSTAGtype::print_flag(int index) const {
    if (index < 0 || index >= kCustomFields) return false;
    const auto bytes = image();
    const std::size_t at = kPrintFlagOffset + static_cast<std::size_t>(index);
    return at < bytes.size() && bytes[at] == 'Y';
}

} // namespace bo
