// The entry modifiers and line edits (entry_modifier_keys.h).
#include "register/core/supervisor_caption.h"
#include "register/keys/entry_modifier_keys.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "register/core/client_switches.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/customers/customer_panel.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/devices/scale.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_map.h"
#include "register/keys/function_patterns.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/select_operation.h"
#include "register/keys/small_operations.h"
#include "register/sale/line_edit.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_routines.h"
#include "register/sale/subtotal_hooks.h"
#include "register/sale/weight_tare.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr int kStatusPanelMode = 5;
constexpr int kFunctionSku = 76;
constexpr int kScaleSeconds = 2;
constexpr int kScalableItemKind = 6;
constexpr const char* kWicCaption = "WIC";

void sale_changed(RegisterContext& context) {
    sale_features(context).CalculateSubtotal(context);
    sale_features(context).ShowTotals(context);
}

void clear_pending_entry(RegisterContext& context) {
    context.MultiplyPending = false;
    context.MultiplyCompanion = false;
    context.MultiplyPrice = 0.0;
}

void clear_refund_mode(RegisterContext& context) {
    context.RefundMode = false;
    context.form().SetStatusPanelText(kStatusPanelMode, "");
}

// The kind of the last line of the open sale; -1 with no lines.
int last_line_kind(const RegisterContext& context) {
    if (!context.Sale.open || !context.Transaction) return -1;
    const shared::TransactionBuffer& buffer = *context.Transaction;
    const int count = buffer.line_count();
    return count > 0 ? static_cast<int>(buffer.line(count - 1).integer("type")) : -1;
}

// The modifier record whose CODE is `code`: its description, or false when there is none.
bool find_modifier(RegisterContext& context, std::string_view code, std::string& description) {
    RecordHandle& file = context.Handles.modifier;
    if (!file.open() || file.buffer.empty()) return false;
    BpLayer& layer = context.layer();
    const std::string wanted = platform::trim(code);
    const std::uint32_t count = layer.bp_reccount(file.handle);
    for (std::uint32_t r = 1; r <= count; ++r) {
        if (layer.bp_read_record(file.handle, r, file.buffer) != 1 || layer.bp_deleted(file.handle)) continue;
        RecordView view = layer.view(file.handle, file.buffer);
        if (!view.has_field("CODE") || platform::trim(view.text("CODE")) != wanted) continue;
        description = view.has_field("DESC") ? platform::trim(view.text("DESC")) : std::string();
        return true;
    }
    return false;
}

void show_in_idle_prompt(RegisterContext& context, const std::string& text) {
    if (context.InfoLine && context.InfoLine->Edit())
        context.InfoLine->Edit()->setText(QString::fromStdString(text));
}

// The next line of the import file, without its line feed and cut to the import width; false
// at the end of the file.
bool read_import_line(std::FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (line.size() > static_cast<std::size_t>(kImportLineChars)) line.resize(kImportLineChars);
    return any;
}

// The fields of an import line split at the first of `separators` found, at most max_fields.
std::vector<std::string> split_import_line(const std::string& line, int max_fields, std::string_view separators) {
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    std::vector<char*> fields(static_cast<std::size_t>(max_fields), nullptr);
    const int n = SplitTextFields(text, fields, max_fields, separators, '\n');
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(fields[static_cast<std::size_t>(i)] ? fields[static_cast<std::size_t>(i)] : "");
    return out;
}

std::string field_at(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

// The Quillan edition's import: the first line alone, with its three text fields.
void import_first_line(RegisterContext& context, std::FILE* file) {
    std::string line;
    if (!read_import_line(file, line)) return;
    KeysHost& host = keys_host(context);
    context.Sale.itemInput.importingLines = true;
    const std::vector<std::string> fields = split_import_line(line, 5, ",");
    std::string code = platform::trim(field_at(fields, 0));
    context.SetEntryText(code);
    AddTextLine(context, "");
    ItemInputOptions options;
    options.voidMode = context.VoidMode;
    options.scaleState = context.ScaleState;
    options.refundMode = context.RefundMode;
    options.pendingAmount = ParseAmountText(field_at(fields, 1));
    options.secondFactor = 1.0;
    options.quantity = 1.0;
    const int result = host.InputDetail(context, code, "", options);
    if (result != -1 && result != 0) {
        add_detail(context);
        for (std::size_t i = 2; i < 5; ++i)
            AddTextLine(context, platform::trim(field_at(fields, i)));
        AddTextLine(context, "");
    }
    context.Sale.itemInput.importingLines = false;
}

// Every line of the file an item: code and quantity.
void import_every_line(RegisterContext& context, std::FILE* file) {
    KeysHost& host = keys_host(context);
    std::string line;
    while (read_import_line(file, line)) {
        const std::vector<std::string> fields = split_import_line(line, 4, ",\r");
        std::string code = field_at(fields, 0);
        const double quantity = std::atof(field_at(fields, 1).c_str());
        context.SetEntryText(code);
        ItemInputOptions options;
        options.voidMode = context.VoidMode;
        options.scaleState = context.ScaleState;
        options.refundMode = context.RefundMode;
        options.pendingAmount = context.PendingAmount;
        options.secondFactor = context.MultiplyPrice;
        options.quantity = quantity;
        const int result = host.InputDetail(context, code, "", options);
        if (result == -1) {
            // An unknown code becomes an open item when the clerk may enter one; the open-item
            // entry adds its own line.
            if (CheckFunctionSecurity(context, kFunctionSku, static_cast<int>(SecurityKind::Function)) != -1)
                host.EnterOpenItem(context, context.EntryText(), context.VoidMode, context.RefundMode, quantity);
        } else if (result != 0) {
            add_detail(context);
        }
    }
}

} // namespace

double WeightQuantity(long long weight) {
    // weight / 10 is the weight in thousandths; rounding it avoids the error of x 0.0001.
    return std::round(static_cast<double>(weight) / 10.0) / 1000.0;
}

long long TypedWeight(double amount) {
    return static_cast<long long>(std::trunc(amount * 10000.0));
}

void LineEditKey(RegisterContext& context, FunctionCall& call) {
    int kind = 0;
    switch (call.function) {
    case 56:
        kind = kEditPriceOverride;
        break;
    case 186:
        kind = kEditTax3Shift;
        break;
    case 187:
        kind = kEditTax4Shift;
        break;
    case 200:
        kind = kEditQuantityAdjust;
        break;
    case 220:
        kind = kEditPriceAdjust;
        break;
    default:
        return;
    }
    if (call.function == 220) {
        // A supervisor authorizes the adjustment; a refusal ends without a sound.
        ShowSupervisorCaption(context);
        if (keys_host(context).SupervisorApproval(context, 2, 1, false) <= 0) return;
    }
    const bool open = RefreshHeaderSaleOpen(context);
    const bool tax_toggle = kind == kEditTax3Shift || kind == kEditTax4Shift;
    if (!open && !tax_toggle) {
        RefuseFunction(context);
        return;
    }
    keys_host(context).EditDetail(context, kind, tax_toggle ? std::string() : context.EntryText());
    RunFunctionJob(context, KeyJobNumber(call.function));
}

void ManualTaxKey(RegisterContext& context, FunctionCall& call) {
    if (IsSaleClosed(context) || context.ManualTax) return;
    ManualTaxAllLines(context);
    RunFunctionJob(context, KeyJobNumber(call.function));
}

void SkuKey(RegisterContext& context, FunctionCall& call) {
    RefreshSaleHeader(context);
    const bool refund = context.RefundMode;
    if (refund) context.Quantity = -context.Quantity;
    keys_host(context).EnterOpenItem(context, context.EntryText(), context.VoidMode, refund, context.Quantity);
    if (refund) clear_refund_mode(context);
    clear_pending_entry(context);
    RunFunctionJob(context, KeyJobNumber(call.function));
}

void ScaleKey(RegisterContext& context, FunctionCall& call) {
    const std::string entry = context.EntryText();
    const double typed = entry.empty() ? 0.0 : ParseAmountText(entry);
    if (typed != 0.0) {
        ClearEntryField(context);
        context.Quantity = WeightQuantity(TypedWeight(typed));
        context.MultiplyPending = true;
        context.ScaleState = kScaleStateTyped;
        return;
    }
    ClearEntryField(context);
    context.ui().pump_events(0);
    if (context.InfoLine) SetInfoLineCaption(context, context.LanguageTexts.Text(LanguageBlock::ScaleCaption));
    const ScaleReading reading = ReadScale(context, kScaleSeconds);
    if (reading.status != kScaleValid) {
        ShowScaleError(context);
        return;
    }
    context.Quantity = WeightQuantity(reading.weight);
    context.MultiplyPending = true;
    context.ScaleState = kScaleStateWeighed;
    scale_device(context, 0);
    RunFunctionJob(context, KeyJobNumber(call.function));
}

void RepeatKey(RegisterContext& context, FunctionCall& call) {
    const bool scalable_refused =
        last_line_kind(context) == kScalableItemKind &&
        TerminalNumber(context, shared::TermTagField::allow_scalable_item_repeat) == 0;
    if (keys_host(context).marks.noRepeat || scalable_refused) {
        RefuseFunction(context);
    } else if (!context.RepeatCodeText.empty()) {
        context.SetEntryText(context.RepeatCodeText);
        if (!context.RepeatPreviousDepartment.empty()) {
            context.PendingDepartment = context.RepeatPreviousDepartment;
            context.PendingAmount = ParseAmountText(context.EntryText());
            context.SetEntryText("");
        }
        if (context.RepeatQuantity != 0.0) context.Quantity = context.RepeatQuantity;
        if (context.RepeatSecondFactor != 0.0) context.MultiplyQuantity = context.RepeatSecondFactor;
        call.keyCode = 13;
    }
    RunFunctionJob(context, KeyJobNumber(call.function));
}

void ClearKey(RegisterContext& context, FunctionCall&) {
    clear_pending_entry(context);
}

void TaxShiftAllKey(RegisterContext& context, FunctionCall& call) {
    if (!RefreshHeaderSaleOpen(context)) {
        RefuseFunction(context);
        return;
    }
    switch (call.function) {
    case 173:
        for (int kind = 1; kind <= 4; ++kind)
            ToggleLineTaxFlags(context, kind);
        break;
    case 188:
        ToggleLineTaxFlags(context, 3);
        break;
    default:
        ToggleLineTaxFlags(context, 4);
        break;
    }
    sale_changed(context);
    RunFunctionJob(context, KeyJobNumber(call.function));
}

void ImportKey(RegisterContext& context, FunctionCall&) {
    RefreshSaleHeader(context);
    context.MultiplyPrice = 0.0;
    context.RefundMode = false;
    context.ScaleState = 0;
    context.VoidMode = false;
    const std::string path = context.data().local_file(kImportFileName);
    if (!platform::fs::file_exists(path)) return;
    std::FILE* file = platform::fs::open_stream(path, "rb");
    if (!file) {
        RefuseFunction(context);
        return;
    }
    if (IsClientQuillan(context))
        import_first_line(context, file);
    else
        import_every_line(context, file);
    std::fclose(file);
    const std::string done = context.data().local_file(kImportDoneFileName);
    platform::fs::remove_file(done);
    platform::fs::rename_file(path, done);
}

void ModifierKey(RegisterContext& context, FunctionCall&) {
    if (StoreNumber(context, shared::StoreTagField::support_modifiers) == 0) return;
    const std::string entry = context.EntryText();
    std::string description;
    if (!find_modifier(context, entry, description)) return;
    context.EntryCopy = entry;
    char text[kModifierTextChars + 1];
    std::snprintf(text, sizeof text, "%-27.27s", description.c_str());
    context.SetEntryText(text);
    ClearEntryField(context);
    show_in_idle_prompt(context, text);
    RefreshSaleHeader(context);
    AddSaleTextLine(context, text, "MOD");
    // A for-here or to-go modifier sets the sale's dining text.
    ScreenLayoutSettings& layout = context.ScreenLayout;
    const std::string described = platform::trim(description);
    for (const std::string* dining : {&layout.forHereLabel, &layout.toGoLabel}) {
        const std::string label = platform::trim(*dining);
        if (label.empty() || described != label || layout.orderModeLabel == *dining) continue;
        layout.orderModeLabel = *dining;
        ShowTransactionInfoLine(context);
    }
}

void TareOverrideKey(RegisterContext& context, FunctionCall&) {
    if (context.PendingTare != 0.0)
        context.PendingTare = 0.0;
    else
        EnterTare(context);
    sale_features(context).ShowTareLabel(context, context.PendingTare);
}

void WicFlagKey(RegisterContext& context, FunctionCall& call) {
    RefreshSaleHeader(context);
    context.WicMode = !context.WicMode;
    CalcMemberPoints(context);
    ShowCustomerPanel(context);
    context.form().SetStatusPanelText(kStatusPanelMode, context.WicMode ? kWicCaption : "");
    if (context.WicMode) RunFunctionJob(context, KeyJobNumber(call.function));
}

void FixedQuantityKey(RegisterContext& context, FunctionCall& call) {
    context.Quantity = call.function == 221 ? 6.0 : 12.0;
    context.MultiplyPending = true;
}

} // namespace reg
