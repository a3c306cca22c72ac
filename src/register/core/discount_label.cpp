#include "register/core/discount_label.h"

#include "register/core/register_context.h"

namespace reg {

std::string DiscountLabel(const RegisterContext& context, std::string_view default_text) {
    const int preset = context.DiscountPresetIndex;
    if (preset == 0) return std::string(default_text);
    if (preset < 1 || preset > kPresetDiscountKeys) return {};
    std::string text = context.LanguageTexts.TextAt(kPresetDiscountTextFirst +
                                                    kPresetDiscountTextWidth * static_cast<std::size_t>(preset - 1));
    if (text.size() > kPresetDiscountTextWidth) text.resize(kPresetDiscountTextWidth);
    return text;
}

} // namespace reg
