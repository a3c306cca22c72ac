// What the receipt sections share (receipt_print.cpp, receipt_closing.cpp): settings reads,
// printf into a text, the current stream's output, the receipt-off rule and the register's
// language texts. Internal to register/print.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/print/printer_output.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg::receipt {

using F = shared::TermTagField;
using S = shared::StoreTagField;

// Primary output types (terminal si_paper_type) and print modes.
namespace output_type {
inline constexpr int Invoice = 0;
inline constexpr int Receipt = 1;
inline constexpr int SmartReceipt = 2;
inline constexpr int SmartInvoice = 3;
inline constexpr int GraphicsInvoice = 4;
inline constexpr int SmartGraphicsInvoice = 5;
} // namespace output_type

inline std::int64_t term(const RegisterContext& context, F field) {
    RegisterSettings& settings = context.settings();
    return settings.number(settings.terminal_block(), shared::termtag_field(field));
}
inline std::int64_t store(const RegisterContext& context, S field, int index = 0) {
    RegisterSettings& settings = context.settings();
    return settings.number(settings.store_block(), shared::storetag_field(field), index);
}
inline std::string store_text(const RegisterContext& context, S field, int index = 0) {
    RegisterSettings& settings = context.settings();
    return settings.text(settings.store_block(), shared::storetag_field(field), index);
}
// A store text field as its stored bytes, up to the first zero.
inline std::string store_bytes(const RegisterContext& context, S field, std::size_t index = 0) {
    return stored_block_text(context.settings().store_block(), shared::storetag_field(field), index);
}
inline std::string system_text(const RegisterContext& context, shared::SysTagField field) {
    RegisterSettings& settings = context.settings();
    return settings.text(settings.system_block(), shared::systag_field(field));
}

inline int output_type_of(const RegisterContext& context) {
    return static_cast<int>(term(context, F::si_paper_type));
}
inline bool receipt_output(const RegisterContext& context) {
    const int type = output_type_of(context);
    return type == output_type::Receipt || type == output_type::SmartReceipt;
}

// printf into a text of any length.
__attribute__((format(printf, 1, 2))) inline std::string fmt(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n), '\0');
    va_start(args, format);
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

inline void crlf(RegisterContext& context, int count = 1) {
    for (int i = 0; i < count; ++i)
        reg_printer_control(context, context.CurrentPrinterSlot, print_code::CrLf);
}
// The text, then CR/LF.
inline void line(RegisterContext& context, std::string_view text) {
    print_text(context, text);
    crlf(context);
}

inline std::string lang(const RegisterContext& context, std::size_t offset) {
    return context.LanguageTexts.TextAt(offset);
}

inline bool into_screen_copy(const RegisterContext& context) {
    return context.CurrentPrinterStream != nullptr && context.CurrentPrinterStream == context.ScreenStream;
}
// The receipt panel's width (left + right + 1), or 0 when either column width is unset.
inline int panel_width(const RegisterContext& context) {
    const auto& panel = context.Options.PanelReceipt;
    if (panel.LeftColumnWidth <= 0 || panel.RightColumnWidth <= 0) return 0;
    return panel.LeftColumnWidth + panel.RightColumnWidth + 1;
}

// The receipt-off rule of a section: with the receipt switched off on a slot other than 0
// and the remote slot, a register with a video recorder link prints into a discarding
// stream on slot 0 (the recorder still gets its texts), and one without prints nothing.
// The slot and stream are restored when the scope ends.
class ReceiptOffScope {
public:
    explicit ReceiptOffScope(RegisterContext& context);
    ~ReceiptOffScope();
    ReceiptOffScope(const ReceiptOffScope&) = delete;
    ReceiptOffScope& operator=(const ReceiptOffScope&) = delete;
    bool skip() const { return skip_; }
    bool discarding() const { return discard_ != nullptr; }

private:
    RegisterContext& context_;
    bool skip_ = false;
    std::FILE* discard_ = nullptr;
    int slot_ = 0;
    std::FILE* stream_ = nullptr;
};

// A banner: (38 - length) / 2 "-", a space, the text, a space and "-" to `width` columns.
std::string banner(std::string_view text, int width);

} // namespace reg::receipt
