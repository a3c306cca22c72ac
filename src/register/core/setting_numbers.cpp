// Numbers of the settings records (see setting_numbers.h).
#include "register/core/setting_numbers.h"

#include <cmath>
#include <cstddef>
#include <span>

#include "platform/binary/record_image.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"

namespace reg {

namespace {

double finite_real(std::span<const std::uint8_t> block, const platform::BinaryField& field, int index) {
    if (index < 0) return 0.0;
    const double value = platform::read_real(block, field, static_cast<std::size_t>(index));
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

std::int64_t StoreNumber(const RegisterContext& context, shared::StoreTagField field, int index) {
    RegisterSettings& settings = context.settings();
    return settings.number(settings.store_block(), shared::storetag_field(field), index);
}

std::int64_t TerminalNumber(const RegisterContext& context, shared::TermTagField field, int index) {
    RegisterSettings& settings = context.settings();
    return settings.number(settings.terminal_block(), shared::termtag_field(field), index);
}

double StoreReal(const RegisterContext& context, shared::StoreTagField field, int index) {
    return finite_real(context.settings().store_block(), shared::storetag_field(field), index);
}

double TerminalReal(const RegisterContext& context, shared::TermTagField field, int index) {
    const RegisterSettings& settings = context.settings();
    return finite_real(settings.terminal_block(), shared::termtag_field(field), index);
}

} // namespace reg
