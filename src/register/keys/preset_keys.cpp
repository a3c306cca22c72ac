// The preset keys of the keyboard layout (preset_keys.h).
#include "register/core/supervisor_caption.h"
#include "register/keys/preset_keys.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/keyboard_record.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/keys/keys_host.h"
#include "register/keys/return_key_operation.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/price_entry.h"
#include "register/sale/product_lookup.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_routines.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr int kDiscountPresets = 5;
constexpr int kItemKeys = 200;
constexpr int kDepartmentKeys = 100;
constexpr int kModifierKeys = 200;
constexpr int kSearchProductCode = 37;
constexpr int kTouchDepartmentFunction = 181;
constexpr int kFunctionLimits[] = {2, 3, 27, 28, 29, 30, 191, 192, 193, 194, 60};

double double_at(const KeyboardRecord& keys, std::size_t position) {
    std::uint8_t raw[8];
    for (std::size_t i = 0; i < 8; ++i)
        raw[i] = keys.ByteAt(position + i);
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | raw[i];
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The first record of an open file for which `match` holds, left in the file's buffer.
bool find_record(RegisterContext& context, RecordHandle& file, const std::function<bool(RecordView&)>& match) {
    if (!file.open() || file.buffer.empty()) return false;
    BpLayer& layer = context.layer();
    const std::uint32_t count = layer.bp_reccount(file.handle);
    for (std::uint32_t r = 1; r <= count; ++r) {
        if (layer.bp_read_record(file.handle, r, file.buffer) != 1) continue;
        if (layer.bp_deleted(file.handle)) continue;
        RecordView view = layer.view(file.handle, file.buffer);
        if (match(view)) return true;
    }
    return false;
}

std::string field_text(RecordView& view, const char* name) {
    return view.has_field(name) ? platform::trim(view.text(name)) : std::string();
}

double field_number(RecordView& view, const char* name) { return view.has_field(name) ? view.number(name) : 0.0; }

bool find_department(RegisterContext& context, std::string_view code) {
    const std::string wanted = platform::trim(code);
    return find_record(context, context.Handles.dept,
                       [&](RecordView& v) { return field_text(v, "CODE") == wanted; });
}

RecordView department_view(RegisterContext& context) {
    return context.layer().view(context.Handles.dept.handle, context.Handles.dept.buffer);
}

// Step 4 of the department key: the typed amount entered for the department.
void enter_department_amount(RegisterContext& context, std::string_view department, const std::string& text,
                             int& key, bool& refused) {
    double amount = round_cents(ParseAmountText(text));
    ApplyLevelPercent(context, amount, department);
    context.PendingAmount = amount;
    context.ComputedAmount = round_cents(context.Quantity * amount);
    if (std::fabs(context.ComputedAmount) > kDepartmentAmountLimit) {
        refused = true;
        return;
    }
    context.PendingDepartment = std::string(department);
    context.SetEntryText("");
    ClearEntryField(context);
    context.form().SetEntryPromptCaption(context.LanguageTexts.Text(LanguageBlock::DepartmentCaption));
    context.form().ShowLinePrompt(department);
    key = 13;
}

} // namespace

int FunctionLimitSlot(int function) {
    for (int s = 0; s < static_cast<int>(std::size(kFunctionLimits)); ++s)
        if (kFunctionLimits[s] == function) return s;
    return -1;
}

double KeyAmountLimit(const KeyboardRecord& keys, int function, int index) {
    if (function == kDepartmentKeyLimit) {
        return index >= 1 && index <= kDepartmentKeys ? double_at(keys, DepartmentLimitPos(index)) : 0.0;
    }
    if ((function == 2 || function == 3) && index >= 1 && index <= kDiscountPresets)
        return double_at(keys, DiscountLimitPos(index));
    const int slot = FunctionLimitSlot(function);
    return slot < 0 ? 0.0 : double_at(keys, FunctionLimitPos(slot));
}

std::uint16_t DiscountPresetJob(const KeyboardRecord& keys, int k) { return keys.U16At(DiscountJobPos(k)); }

bool DiscountPresetKey(RegisterContext& context, int key, int& function) {
    const KeyboardRecord& keys = context.KeyboardLayout;
    context.DiscountPresetIndex = 0;
    for (int k = 1; k <= kDiscountPresets; ++k) {
        if (key == 0 || keys.DiscountKey(k) != key) continue;
        if (CheckFunctionSecurity(context, key, static_cast<int>(SecurityKind::DiscountPreset)) == -1) continue;
        const std::string entry = context.EntryText();
        ClearEntryField(context);
        std::string amount = entry;
        if (const float value = keys.DiscountValue(k); value != 0.0f) {
            char text[64];
            std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
            amount = text;
        } else {
            context.form().ShowLinePrompt(entry);
        }
        const int kind = keys.DiscountKind(k);
        const bool dollars = kind == 1 || kind == 3;
        function = kind < 2 ? 2 : 3;
        context.SetEntryText((dollars ? "$" : "") + amount);
        context.DiscountKeyJob = DiscountPresetJob(keys, k);
        context.DiscountPresetIndex = static_cast<std::uint8_t>(k);
        return true;
    }
    return false;
}

bool ItemPresetKey(RegisterContext& context, int& key) {
    const KeyboardRecord& keys = context.KeyboardLayout;
    for (int r = 1; r <= kItemKeys; ++r) {
        if (key == 0 || keys.PresetItemKey(r) != key) continue;
        const std::string quantity_text = platform::trim(context.EntryText());
        std::string code = platform::trim(keys.PresetItemCode(r));
        context.SetEntryText(code);
        ClearEntryField(context);
        context.form().ShowLinePrompt(code);
        context.LogDiagnostic("_handle key press LP");
        if (load_product(context, code, false, true, nullptr, context.Quantity) == 1) {
            key = 13;
            if (!quantity_text.empty()) {
                context.Quantity = round_cents(ParseAmountText(quantity_text));
                context.MultiplyPending = true;
            }
        } else {
            key = KeyCodeForFunction(context, kSearchProductCode);
        }
        return true;
    }
    return false;
}

namespace {

// The touch department key of function 181 with key 0: the department key whose code is the
// pending department text, or that department entered by code. True when it was entered.
bool touch_department(RegisterContext& context, int function, int& key, bool& refused) {
    const KeyboardRecord& keys = context.KeyboardLayout;
    if (function == kTouchDepartmentFunction && key == 0) {
        const std::string pending = platform::trim(context.PendingDepartment);
        for (int d = 1; d <= kDepartmentKeys && key == 0; ++d)
            if (!pending.empty() && platform::trim(keys.DepartmentCode(d)) == pending) key = keys.DepartmentKey(d);
        if (key == 0 && std::atoi(pending.c_str()) != 0) {
            EnterDepartmentKey(context, pending, key, refused, -1);
            if (context.MustExit) refused = true;
            return true;
        }
    }
    return false;
}

bool department_by_key(RegisterContext& context, int& key, bool& refused) {
    const KeyboardRecord& keys = context.KeyboardLayout;
    for (int d = 1; d <= kDepartmentKeys; ++d) {
        if (key == 0 || keys.DepartmentKey(d) != key) continue;
        EnterDepartmentKey(context, platform::trim(keys.DepartmentCode(d)), key, refused, d);
        return true;
    }
    return false;
}

// One search of the preset stage under its exception guard; false when it failed.
template <class Search> bool guarded(RegisterContext& context, const char* letter, Search&& search, bool& matched) {
    try {
        matched = search();
        return true;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("_Handle_Key_Press Except ") + letter + ": " + e.what());
        matched = false;
        return false;
    }
}

} // namespace

bool DepartmentPresetKey(RegisterContext& context, int function, int& key, bool& refused) {
    if (touch_department(context, function, key, refused)) return true;
    return department_by_key(context, key, refused);
}

bool PresetKeySearch(RegisterContext& context, int& key, int& function) {
    bool refused = false;
    bool matched = false;
    guarded(context, "c", [&] { return DiscountPresetKey(context, key, function); }, matched);
    if (!matched) guarded(context, "d", [&] { return ItemPresetKey(context, key); }, matched);
    if (!matched) guarded(context, "e", [&] { return touch_department(context, function, key, refused); }, matched);
    if (!matched) guarded(context, "f", [&] { return department_by_key(context, key, refused); }, matched);
    if (!matched) guarded(context, "g", [&] { return ModifierPresetKey(context, key, refused); }, matched);
    if (!refused) return false;
    // The refused key.
    try {
        beep(context.data());
        context.PendingAmount = 0.0;
        context.ComputedAmount = 0.0;
        context.form().SetEntryPromptCaption("");
        context.PendingDepartment.clear();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("_Handle_Key_Press Except h: ") + e.what());
    }
    return true;
}

bool ModifierPresetKey(RegisterContext& context, int key, bool& refused) {
    const KeyboardRecord& keys = context.KeyboardLayout;
    for (int m = 1; m <= kModifierKeys; ++m) {
        if (key == 0 || static_cast<std::uint8_t>(keys.ModifierKey(m)) != key) continue;
        const std::string code = platform::trim(keys.ModifierCode(m));
        std::string description;
        const bool found = !code.empty() && find_record(context, context.Handles.modifier, [&](RecordView& v) {
            if (field_text(v, "CODE") != code) return false;
            description = field_text(v, "DESC");
            return true;
        });
        if (!found) {
            refused = true;
            return true;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%-27.27s", description.c_str());
        context.SetEntryText(text);
        ClearEntryField(context);
        context.form().ShowLinePrompt(text);
        RefreshSaleHeader(context);
        BuildDetailLine(context, text, 0.0, "MOD");
        return true;
    }
    return false;
}

void EnterDepartmentKey(RegisterContext& context, std::string_view department, int& key, bool& refused,
                        int index) {
    const bool known = find_department(context, department);
    // 2. A weighed department waits for its weight.
    bool weighed = false;
    if (known) {
        RecordView view = department_view(context);
        weighed = field_number(view, "SCALE") == 1.0;
    }
    if (weighed && context.ScaleState != 15) {
        context.form().SetEntryPromptCaption(context.LanguageTexts.Text(LanguageBlock::ScaleCaption));
        if (!ReadScaleQuantity(context, context.Quantity)) return;
        context.MultiplyPending = true;
        context.ScaleState = 1;
    }

    // 3. The department's automatic amount of an empty entry.
    context.ComputedAmount = 0.0;
    if (platform::trim(context.EntryText()).empty() && known) {
        RefreshSaleHeader(context);
        RecordView view = department_view(context);
        const int auto_type = static_cast<int>(field_number(view, "AUTOTYPE"));
        if (auto_type >= 1 && auto_type <= 3) {
            const double computed = keys_host(context).DepartmentAutoAmount(context, auto_type,
                                                                            field_number(view, "AUTO%"));
            if (computed != 0.0) {
                char text[64];
                std::snprintf(text, sizeof text, "%.2f", computed);
                context.SetEntryText(text);
            }
        }
    }

    // 4. The typed amount.
    const std::string entry = platform::trim(context.EntryText());
    if (!entry.empty()) {
        if (index >= 1 &&
            CheckFunctionSecurity(context, key, static_cast<int>(SecurityKind::DepartmentKey)) == -1) {
            refused = true;
        } else {
            enter_department_amount(context, department, entry, key, refused);
        }
    } else if (TerminalNumber(context, shared::TermTagField::prompt_zero_price_dept) != 0) {
        // 5. An item of the department chosen from the look-up.
        std::string chosen;
        if (keys_host(context).DepartmentItemSearch(context, department, chosen)) {
            context.SetEntryText(chosen);
            context.PendingAmount = 0.0;
            context.ComputedAmount = 0.0;
            context.PendingDepartment.clear();
            key = 13;
            keys_host(context).RunKeyCustomJob(context, 156);
        }
        return;
    } else {
        // 6. The price asked for with the department's name.
        double price = 0.0;
        std::string caption(department);
        if (known) {
            RecordView view = department_view(context);
            caption = field_text(view, "NAME");
        }
        if (PromptPrice(context, price, caption, "") == 1) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f", price);
            enter_department_amount(context, department, text, key, refused);
        } else {
            refused = true;
        }
    }

    // 7. The department key's limit.
    if (!refused && index >= 1 &&
        CheckKeyAmountLimit(context, context.ComputedAmount, kDepartmentKeyLimit, index) == -1)
        refused = true;
}

int CheckKeyAmountLimit(RegisterContext& context, double amount, int function, int index) {
    if (amount == 0.0) return 1;
    int limit_index = index;
    if (function == 2 || function == 3) limit_index = context.DiscountPresetIndex;
    const double limit = KeyAmountLimit(context.KeyboardLayout, function, limit_index);
    if (limit == 0.0 || std::fabs(amount) <= limit) return 1;
    context.prompts().devices().scale_signal(
        static_cast<int>(TerminalNumber(context, shared::TermTagField::alert_plu_does_not_exist)));
    ShowSupervisorCaption(context);
    return keys_host(context).SupervisorApproval(context, 2, 1, true) > 0 ? 1 : -1;
}

bool ApplyLevelPercent(RegisterContext& context, double& amount, std::string_view department) {
    const int level = context.Sale.priceLevel;
    if (level < 11 || level > 26) return false;
    const std::string letter(1, static_cast<char>('K' + (level - 11)));
    const std::string dept = platform::trim(department);
    RecordHandle& table = context.Handles.discTabl;
    bool found = find_record(context, table, [&](RecordView& v) {
        return field_text(v, "TYPE") == letter && field_text(v, "DEPT") == dept;
    });
    // Else the letter alone: the first row of that letter, whatever its department.
    if (!found) found = find_record(context, table, [&](RecordView& v) { return field_text(v, "TYPE") == letter; });
    if (!found) return false;
    RecordView view = context.layer().view(table.handle, table.buffer);
    if (static_cast<int>(field_number(view, "BASE_FIELD")) != 1) return false;
    const double sign = static_cast<int>(field_number(view, "PLUSMINUS")) == 1 ? 1.0 : -1.0;
    amount = round_cents(amount + amount * field_number(view, "PERCENT") * 0.01 * sign);
    return true;
}

void SetPendingDepartment(RegisterContext& context, std::string_view text) {
    context.PendingDepartment = std::string(text);
}

} // namespace reg
