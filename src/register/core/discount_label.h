// The text of a discount line: the preset discount key that started the running discount
// function names its own text; without a preset the caller's default text is used.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The register language block's texts of the five preset discount keys, 26 characters each.
inline constexpr std::size_t kPresetDiscountTextFirst = 4415;
inline constexpr std::size_t kPresetDiscountTextWidth = 26;
inline constexpr int kPresetDiscountKeys = 5;

// The label of the running discount (context.DiscountPresetIndex): preset 1 to 5 gives that
// preset's text, 0 the default text, any other value an empty text.
std::string DiscountLabel(const RegisterContext& context, std::string_view default_text);

} // namespace reg
