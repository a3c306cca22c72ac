/*
 * Gives the sale its smaller shared rules: tax rates and codes, volume breaks, item and scanner
 * checks, the customer displays, manual tax and the warning-box key. Nothing is kept here between
 * calls; settings, record buffers and the open sale all come from the context passed in, and
 * changes go back into it. Both manual tax routines alter the sale first, then run
 * CalculateSubtotal and after it ShowTotals, so that the totals shown are those of the changed
 * lines. StoreVolumeBreaks reads whatever item record is in the buffer, so the item must have been
 * loaded before it is called.
 */
#include "register/sale/sale_routines.h"

#include <algorithm>
#include <exception>
#include <span>
#include <string>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/tax_model.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

constexpr int kStoreTaxCodes = 12;
constexpr std::size_t kScaleErrorText = 3634;
constexpr std::size_t kDisplayTotalText = 463;
constexpr std::size_t kManualTaxPromptText = 2537;

// "%-*.*s %s": the trimmed text in the room the amount leaves.
std::string display_line(std::string_view text, const std::string& amount, std::int64_t width) {
    // With width 20 and "4.50" the text gets 20 - 4 - 1 = 15 characters, padded or cut, and the
    // line fills the 20 exactly. The floor of 0 matters because printf takes a negative precision
    // as none at all and would print the text uncut.
    const int room = std::max<int>(0, static_cast<int>(width) - static_cast<int>(amount.size()) - 1);
    const std::string trimmed = platform::trim(text);
    std::string line;
    return format_string(line, "%-*.*s %s", room, room, trimmed.c_str(), amount.c_str());
}

std::string amount_or_empty(double amount) {
    // Only an exact zero gives the empty text; 0.004 would still print as "0.00".
    if (amount == 0.0) return {};
    std::string text;
    return format_string(text, "%.2f", amount);
}

} // namespace

double CombinedTaxRate(const RegisterContext& context, int code) {
    // The range check also protects the index below: code 13 would land on the second row's entry
    // for code 1.
    if (code < 1 || code > kStoreTaxCodes) return 0.0;
    const std::span<const std::uint8_t> store = context.settings().store_block();
    double sum = 0.0;
    // Each of the two fields holds two rows of twelve percentages, and a code's rate is the sum of
    // its four entries. Code 3 reads elements 2 and 14 of both fields; entries of 5, 2, 1 and 0.25
    // add up to 8.25 and are answered as 0.0825.
    for (StoreTagField field : {StoreTagField::tax_rate, StoreTagField::tax_rate2})
        for (int row = 0; row < 2; ++row)
            sum += platform::read_real(store, shared::storetag_field(field),
                                       static_cast<std::size_t>(row * kStoreTaxCodes + code - 1));
    return sum / 100.0;
}

int SaleItemTaxCode(RegisterContext& context, std::string_view code) {
    // A code of 0 is answered as 1, because CombinedTaxRate gives 0 a rate of nothing.
    const int taxCode = ItemTaxCode(context, code);
    return taxCode != 0 ? taxCode : 1;
}

void ClearPendingVolumeState(RegisterContext& context) {
    context.Sale.volume = PendingVolumeState{};
}

void StoreVolumeBreaks(RegisterContext& context, int slot) {
    // Slots are numbered from 1 while the list is indexed from 0. With a lower number, a closed
    // item file or an empty buffer, the list stays as it was.
    if (slot < 1) return;
    RecordHandle& items = context.Handles.items;
    if (!items.open() || items.buffer.empty()) return;
    std::vector<MixMatchSlot>& list = context.Sale.mixMatchSlots;
    // The list only grows here, and slots skipped on the way get default values. The reference to
    // the entry is taken after the resize, which may move the elements.
    if (list.size() < static_cast<std::size_t>(slot)) list.resize(static_cast<std::size_t>(slot));
    MixMatchSlot& entry = list[static_cast<std::size_t>(slot - 1)];
    const RecordView item = context.layer().view(items.handle, items.buffer);
    entry.baseQty = static_cast<std::int16_t>(item.number("BASE_QTY"));
    entry.basePrice = static_cast<float>(item.number("BASE_PRICE"));
    entry.unitPrice = static_cast<float>(item.number("UNIT_PRICE"));
    // The slot may hold an earlier entry, so the method is reset and all ten steps are
    // overwritten, leaving nothing of the old one in these fields.
    entry.method = 0;
    for (int step = 0; step < 10; ++step) {
        entry.stepQty[static_cast<std::size_t>(step)] =
            static_cast<std::int16_t>(item.number("STEP_QTY", step));
        entry.stepPrice[static_cast<std::size_t>(step)] = static_cast<float>(item.number("STEP_PRICE", step));
    }
}

bool IsCollectedSerialKind(int kind) {
    return kind >= 1 && kind <= 5;
}

bool IsSerialScanner(const RegisterContext& context) {
    const std::int64_t type = TerminalNumber(context, TermTagField::bc_scanner_type);
    return type == 1 || type == 2;
}

bool ItemHasDesc2(RegisterContext& context, std::string_view code) {
    // With the setting off the answer is false without touching the item table.
    if (TerminalNumber(context, TermTagField::print_desc2) == 0) return false;
    TTablePlu& items = main_form_tables(context).Items;
    bool has = false;
    try {
        if (items.FindCode(code)) {
            const platform::data::Field* desc2 = items.FindField("DESC2");
            has = desc2 != nullptr && !platform::trim(desc2->AsString()).empty();
        }
    } catch (const platform::FatalExitRequested&) {
        // A request to end the program must reach the caller, so it is caught ahead of the general
        // handler, which turns other failures into a log line and the answer false.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("ItemHasDesc2 except ") + e.what());
    }
    // Reached after a hit, a miss or a logged failure alike, so that this check does not leave the
    // shared item table on another record.
    items.RestorePosition();
    return has;
}

std::string RightAlign(std::string_view text, int width) {
    // Text that already fills the width is returned whole, never cut. The test for width <= 0
    // comes first because a negative width cast to size_t would become huge. "4.50" in width 8
    // gets four leading spaces.
    if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return std::string(text);
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + std::string(text);
}

void ShowScaleError(RegisterContext& context) {
    beep(context.data());
    context.ui().message_dlg(context.LanguageTexts.TextAt(kScaleErrorText), platform::ui::DialogType::Error,
                             platform::ui::buttons::OK);
}

void ShowItemOnDisplay(RegisterContext& context, std::string_view description, std::string_view,
                       double amount) {
    SaleFeatures& features = sale_features(context);
    const std::string third;
    const std::int64_t width = TerminalNumber(context, TermTagField::ad_width);
    const std::string line1 = display_line(description, amount_or_empty(amount), width);
    std::int64_t rows = TerminalNumber(context, TermTagField::ad_height);
    if (rows > kMaxDisplayRows) {
        // The lowered row count is written back to the terminal settings in memory, so later
        // readers of that block get it too.
        platform::write_int(context.settings().terminal_block(),
                            shared::termtag_field(TermTagField::ad_height), kMaxDisplayRows);
        rows = kMaxDisplayRows;
    }
    if (rows == 1) {
        features.PoleDisplayWrite(context, 1, line1, false);
    } else if (rows > 1) {
        // With the echo setting off, the item takes row 1 and the sale total row 2; with it on,
        // the item moves to row 2 and row 1 is not touched.
        if (TerminalNumber(context, TermTagField::ad_echo_keyboard_input) == 0) {
            features.PoleDisplayWrite(context, 1, line1, false);
            features.PoleDisplayClear(context, 2);
            // This is the total as last calculated; nothing is recalculated here. A zero total
            // leaves just its label on the row.
            const std::string total = amount_or_empty(context.Sale.totals.total);
            features.PoleDisplayWrite(
                context, 2, display_line(context.LanguageTexts.TextAt(kDisplayTotalText), total, width),
                false);
            features.PoleDisplayWrite(context, 3, third, false);
        } else {
            features.PoleDisplayWrite(context, 2, line1, false);
            features.PoleDisplayWrite(context, 3, third, false);
        }
    }
    // The UnifiedPOS line display: the item text on the top row, its price right-justified below.
    features.LineDisplayClear(context);
    // Rows count from 0 here but from 1 on the pole display. This part runs whatever the pole's
    // row count, and shows a zero price as "0.00" where the pole leaves it blank.
    features.LineDisplayText(context, 0, description);
    std::string shown;
    features.LineDisplayTextRightJustified(context, 1, format_string(shown, "%.2f", amount));
}

bool ManualTaxAllLines(RegisterContext& context) {
    // Once the flag is set a further call changes nothing and answers false, as it does with no
    // open transaction.
    if (context.ManualTax || !context.Transaction) return false;
    context.ManualTax = true;
    shared::TransactionBuffer& buffer = *context.Transaction;
    for (int i = 0; i < buffer.line_count(); ++i) {
        const shared::SaleFields line = buffer.line(i);
        // The line object writes through to the transaction buffer. Text lines keep their tax
        // field; every other kind is set to code 2.
        if (line.integer("type") != kTextLineKind) line.set_text("tax", "2");
    }
    CalculateSubtotal(context);
    ShowTotals(context);
    return true;
}

int AddManualTaxLine(RegisterContext& context, std::string_view amount_text, bool reverse, bool reverse2) {
    double amount = 0.0;
    if (!amount_text.empty()) {
        amount = round_cents(ParseAmountText(amount_text));
    } else {
        std::string prompt;
        format_string(prompt, "%s :", context.LanguageTexts.TextAt(kManualTaxPromptText).c_str());
        std::string typed;
        // Leaving the prompt answers 0, the same as a line added; -1 is kept for a refused limit
        // check.
        if (!context.ui().input_query("", prompt, typed)) return 0;
        amount = round_cents(ParseAmountText(typed.substr(0, std::min<std::size_t>(typed.size(), 10))));
    }
    // The check sees the amount as entered, before any sign change, and comes before the work line
    // is cleared, so a refusal leaves both the work line and the sale as they were.
    if (sale_features(context).CheckFunctionLimit(context, amount, kManualTaxFunction, 0) == -1) return -1;

    const RegisterSettings& settings = context.settings();
    const std::int64_t code =
        settings.number(settings.store_block(), shared::storetag_field(StoreTagField::manual_tax_code));
    const std::string description =
        settings.text(settings.store_block(), shared::storetag_field(StoreTagField::manual_tax_desc));
    // Cleared first so that no field of the previous entry goes into the sale with this line;
    // add_detail is called once the fields below are filled.
    context.CurrentLine.clear();
    const shared::SaleFields work = context.CurrentLine.fields();
    work.set_text("desc", platform::trim_right(description));
    work.set_integer("type", kManualTaxKind);
    work.set_text("tax", std::to_string(code == 0 ? 1 : code));
    // Either flag negates the amount and both together still negate it once: 2.50 becomes -2.50.
    work.set_real("amount", reverse || reverse2 ? -amount : amount);
    add_detail(context);
    CalculateSubtotal(context);
    ShowTotals(context);
    return 0;
}

WarningKeyAction WarningBoxKey(RegisterContext& context, std::int32_t mapped_key) {
    // The clerk timeout restarts for every key that comes here, including those passed on.
    context.prompts().host().RestartClerkTimeout();
    // A mapped key of 0 is passed on without looking up a function for it.
    if (mapped_key != 0 && FunctionForKey(context, mapped_key) == kWarningCancelFunction)
        return WarningKeyAction::Cancel;
    return WarningKeyAction::PassOn;
}

} // namespace reg
