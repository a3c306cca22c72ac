// The register library's beeps, message boxes and bounded text composition.
#include "register/data/messages.h"

#include <cstdarg>
#include <cstdio>

#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/data/data_context.h"

namespace reg {

namespace ui = platform::ui;

namespace {
constexpr int kBeepPauseMs = 100;
}

void beep(const RegisterDataContext& context) {
    context.ui().beep();
    context.ui().beep();
    context.clock().sleep_ms(kBeepPauseMs);
}

void beep_kind(const RegisterDataContext& context, int /*kind*/) {
    context.ui().beep();
    context.ui().beep();
    context.clock().sleep_ms(kBeepPauseMs);
}

int error_box(const RegisterDataContext& context, const std::string& text) {
    const ui::ModalResult r = context.ui().message_dlg(text, ui::DialogType::Error, ui::buttons::OKCancel);
    return r == ui::ModalResult::Cancel ? 0 : 1;
}

int show_message(const RegisterDataContext& context, int kind, const std::string& text) {
    ui::DialogType type = ui::DialogType::Information;
    if (kind == 1)
        type = ui::DialogType::Confirmation;
    else if (kind == 2)
        type = ui::DialogType::Warning;
    else if (kind == 3)
        type = ui::DialogType::Error;
    context.ui().message_dlg(text, type, ui::buttons::OK);
    return 32;
}

int integrity_box(const RegisterDataContext& context, const std::string& text) {
    const ui::ModalResult r =
        context.ui().message_dlg(text + "\nFilesystem integrity questionable.", ui::DialogType::Error,
                                 ui::Buttons{ui::ModalResult::Cancel, ui::ModalResult::Ignore});
    return r == ui::ModalResult::Cancel ? 0 : 1;
}

std::string& format_string(std::string& out, const char* format, ...) {
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        out.clear();
    else
        out.assign(buffer);
    return out;
}

} // namespace reg
