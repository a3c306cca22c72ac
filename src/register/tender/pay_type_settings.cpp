// Settings readers of the tender stages (see pay_type_settings.h).
#include "register/tender/pay_type_settings.h"

#include <cmath>
#include <exception>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/setting_numbers.h"
#include "register/core/register_context.h"
#include "register/data/messages.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/devices/scale.h"
#include "register/sale/sale_hosts.h"

namespace reg::paysettings {

// A field is read only when it lies wholly inside the record: one at offset 100 with width 20
// needs at least 120 bytes, otherwise the answer is empty.
std::string store_text(const RegisterContext& context, shared::StoreTagField id) {
    const platform::BinaryField& f = shared::storetag_field(id);
    const auto block = context.settings().store_block();
    if (block.size() < f.offset + f.width) return {};
    return platform::read_text(block, f);
}

std::string terminal_text(const RegisterContext& context, shared::TermTagField id) {
    const platform::BinaryField& f = shared::termtag_field(id);
    const auto block = context.settings().terminal_block();
    if (block.size() < f.offset + f.width) return {};
    return platform::read_text(block, f);
}

// Numbers outside 1 to kSaleTenderCount also become 0, so a caller must test for 0 before passing
// the result to tender_of.
int pay_type_of(const RegisterContext& context, shared::StoreTagField id) {
    const std::int64_t n = StoreNumber(context, id);
    return n >= 1 && n <= kSaleTenderCount ? static_cast<int>(n) : 0;
}

// Pay types count from 1 and the array from 0: pay type 3 is tendered[2]. There is no range check,
// and 0 would wrap to a huge index. The reference is into the open sale's totals, so assigning to
// it changes the sale.
double& tender_of(RegisterContext& context, int pay_type) {
    return context.Sale.totals.tendered[static_cast<std::size_t>(pay_type - 1)];
}

// Holds at most one key; a layout answer of 0 means the function has none and gives an empty list.
std::vector<int> function_keys(const RegisterContext& context, int function) {
    if (const int key = context.KeyboardLayout.FunctionKey(function); key != 0) return {key};
    return {};
}

int ask(RegisterContext& context, SalePrompt& prompt) {
    return sale_features(context).ReadPrompt(context, prompt);
}

void alert(RegisterContext& context) {
    const std::int64_t count = TerminalNumber(context, shared::TermTagField::alert_plu_does_not_exist);
    // The setting is passed on to the scale device as its argument; 0 leaves the device out, and
    // the beep still sounds.
    if (count != 0) scale_device(context, static_cast<int>(count));
    beep(context.data());
}

void guarded(RegisterContext& context, std::string_view job, const std::function<void()>& body) {
    try {
        // The fatal exit is caught first because the handlers after it would swallow it and the
        // register would carry on.
        body();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        // No space is put between the two texts, so the job text must end with its own: "Points "
        // logs "Points except: ...".
        context.LogDiagnostic(std::string(job) + "except: " + e.what());
    } catch (...) {
        context.LogDiagnostic(std::string(job) + "except: unknown");
    }
}

// Only the space character counts as blank; a tab makes the text filled.
bool blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

bool customer_mark_set(RegisterContext& context, std::string_view name) {
    const RecordHandle& file = context.Handles.customer;
    if (file.handle < 0 || file.buffer.empty()) return false;
    // The view is laid over a copy, so nothing done through it reaches the register's own customer
    // buffer.
    std::vector<std::uint8_t> copy = file.buffer;
    const RecordView view = context.layer().view(file.handle, copy);
    if (!view.has_field(name)) return false;
    try {
        // Text is tried first, and a field that refuses it with platform::Error is read as a
        // number: "Y" or 1 is set, spaces or 0 are not. An error from the number read goes to the
        // caller.
        return !blank(view.text(name));
    } catch (const platform::Error&) {
        return view.number(name) != 0.0;
    }
}

} // namespace reg::paysettings
