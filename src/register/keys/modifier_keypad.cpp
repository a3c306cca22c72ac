// The modifier keypad of a sale line (modifier_keypad.h).
#include "register/keys/modifier_keypad.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <span>
#include <string>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/main_form_services.h"
#include "register/core/popup_keypad.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/item_input.h"
#include "register/sale/sale_lines.h"

namespace reg {

namespace {

// The item file holds the code with a description.
bool described_item(RegisterContext& context, const std::string& code) {
    // A seek answer other than 1 counts as not found. The record is then read from the shared
    // items buffer, so this check has to come before the view is built.
    if (SeekLocalItem(context, code) != 1) return false;
    RecordHandle& items = context.Handles.items;
    const RecordView item = context.layer().view(items.handle, items.buffer);
    return item.has_field("DESC") && !platform::trim(item.text("DESC")).empty();
}

// The description of a modifier code, when the modifier file holds it.
bool modifier_description(RegisterContext& context, const std::string& code, std::string& description) {
    // Reads the file from record 1 to the record count, with no index. Unreadable and deleted
    // records are passed over, and the first trimmed CODE that equals `code` wins. Each read
    // overwrites the shared modifier buffer.
    RecordHandle& file = context.Handles.modifier;
    if (!file.open() || file.buffer.empty()) return false;
    BpLayer& layer = context.layer();
    const std::uint32_t count = layer.bp_reccount(file.handle);
    for (std::uint32_t r = 1; r <= count; ++r) {
        if (layer.bp_read_record(file.handle, r, file.buffer) != 1 || layer.bp_deleted(file.handle)) continue;
        const RecordView view = layer.view(file.handle, file.buffer);
        if (!view.has_field("CODE") || platform::trim(view.text("CODE")) != code) continue;
        // A match without a DESC field still answers true, with an empty description, so the
        // caller adds a blank modifier line.
        description = view.has_field("DESC") ? platform::trim(view.text("DESC")) : std::string();
        return true;
    }
    return false;
}

// The item file is asked first, so a code held by both files becomes an item line.
void add_chosen(RegisterContext& context, std::string code) {
    if (described_item(context, code)) {
        ItemInputRequest request;
        request.quantity = 1.0;
        if (input_detail(context, code, "", request) > 0) add_detail(context);
        return;
    }
    std::string description;
    if (!modifier_description(context, code, description)) return;
    char text[32];
    // "Extra cheese" (12 characters) gets 15 blanks after it; the 27 characters and the closing
    // zero fit in the 32 bytes.
    std::snprintf(text, sizeof text, "%-27.27s", description.c_str());
    BuildDetailLine(context, text, 0.0, "MOD");
}

} // namespace

void RunModifierKeypad(RegisterContext& context, std::string_view code) {
    const std::string section = platform::trim(code);
    MainFormServices& form = context.form();
    if (section.empty() || !form.HasTouchPanel()) return;
    try {
        for (;;) {
            QWidget* area = form.MenuAreaWidget();
            if (area == nullptr) return;
            // Text and key start afresh on each pass. With key preset to 27, a layout that leaves
            // it untouched ends the loop.
            std::array<char, 18> text{};
            int key = 27;
            // A layout without the section builds nothing and answers at once.
            const int answer =
                BuildKeypadLayout(context, *area, std::span<char>(text.data(), text.size()), section, key);
            if (answer < 0 || key == 27) return;
            const std::string chosen = platform::trim(text.data());
            // A key that yields no text adds nothing, and the keypad is shown again.
            if (!chosen.empty()) add_chosen(context, chosen);
        }
    } catch (const platform::FatalExitRequested&) {
        // Passed on to the caller, where the handler below would log and swallow it.
        throw;
    } catch (const std::exception& e) {
        // Other exceptions end the keypad with a log line, and the caller sees a normal return.
        context.LogDiagnostic(std::string("modifier keypad except: ") + e.what());
    }
}

} // namespace reg
