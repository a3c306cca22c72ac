// The scheduler window's send-keys scripts: the Run Task's keys after its start.
#include <string>

#include "platform/desktop/input_synth.h"
#include "scheduler/send_keys.h"
#include "scheduler/taskwarden_window.h"

namespace scheduler {

void TaskwardenWindow::set_input(std::unique_ptr<platform::desktop::InputSynth> input) {
    if (input) input_ = std::move(input);
}

int TaskwardenWindow::SendKeys(std::string_view script) {
    SendKeyContext context(*input_, clock_, pump_);
    context.turn_off_caps = engine_.preferences().turn_off_caps;
    context.formats.short_date = formats_.short_date;
    context.formats.short_time = formats_.short_time;
    std::string error;
    const int result = SendKeyScript(context, script, &error);
    if (result != kSendKeysSent) LogDetail("Send keys failed: " + error);
    return result;
}

} // namespace scheduler
