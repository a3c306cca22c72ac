// The drawer status question to the receipt printer and the wait behind the drawer window.
#include "register/features/drawer_close_watch.h"

#include <QLabel>
#include <QPalette>

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/core/dialog_look.h"
#include "register/core/layout_widgets.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/sale/form_drawer_dialogs.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// No answer from the port.
constexpr int kNoAnswer = 255;

// The main form disabled for the guard's life, enabled again however the wait ends.
class MainFormDisabled {
public:
    explicit MainFormDisabled(MainFormServices& form) : form_(form) { form_.SetFormEnabled(false); }
    ~MainFormDisabled() { form_.SetFormEnabled(true); }
    MainFormDisabled(const MainFormDisabled&) = delete;
    MainFormDisabled& operator=(const MainFormDisabled&) = delete;

private:
    MainFormServices& form_;
};

// The label's background, text colour and font from the warning.
void apply_label_look(QLabel& label, const TDrawerOpenWarning& warning) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, QColorFromValue(warning.LabelColor));
    palette.setColor(QPalette::WindowText, QColorFromValue(warning.FontColor));
    label.setPalette(palette);
    label.setFont(WidgetFont(warning.LabelFont, label.font()));
}

} // namespace

bool CompulsoryDrawerClose(const RegisterContext& context) {
    return TerminalNumber(context, shared::TermTagField::compulsory_drawer_close) != 0;
}

bool IsDrawerOpen(RegisterContext& context) {
    if (!CompulsoryDrawerClose(context)) return false;
    PrinterSlotTable* printers = context.PrinterSlots.get();
    if (printers == nullptr || !printers->HasPrimaryPort()) return false;
    platform::ui::UiService& ui = context.ui();
    platform::Clock& clock = context.clock();

    printers->PurgePrimaryPort();
    ui.pump_events(0);
    for (const char byte : kDrawerStatusRequest)
        printers->WritePrimaryPort(std::string_view(&byte, 1));
    ui.pump_events(0);

    // Pumped events may close the printer; the port then answers nothing.
    const std::int64_t sent = clock.ticks_ms();
    int answer = printers->ReadPrimaryPortByte();
    while (answer == kNoAnswer && clock.ticks_ms() - sent <= kDrawerAnswerWindowMs) {
        ui.pump_events(0);
        answer = printers->ReadPrimaryPortByte();
    }
    return answer == 0;
}

void ShowDrawerState(RegisterContext& context, const TDrawerOpenWarning& warning) {
    if (!IsDrawerOpen(context)) return;
    MainFormDisabled disabled(context.form());
    auto window = std::make_unique<TFormCashDrawerState>(context);
    apply_label_look(*window->lblDefault, warning);
    window->move(warning.Left, warning.Top);
    window->resize(warning.Width, warning.Height);
    window->ShowContent(warning.ImageName, kDrawerOpenText);
    window->Show();
    platform::Clock& clock = context.clock();
    while (IsDrawerOpen(context))
        clock.sleep_ms(kDrawerWatchPauseMs);
}

} // namespace reg
