// The weighing step of item input.
#include "register/sale/item_weighing.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/table_fields.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/devices/scale.h"
#include "register/sale/price_entry.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_routines.h"
#include "register/sale/weight_tare.h"
#include "register/signin/jinput.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// A numeric field of the item, 0 when the layout lacks it.
double item_number(const RecordView& item, std::string_view name) {
    return item.has_field(name) ? item.number(name) : 0.0;
}

double round_weight(double weight) {
    return round_decimals_n(weight, 3);
}

// The net with the sign of the quantity (never minus zero).
double signed_net(double quantity, double net) {
    if (net == 0.0) return 0.0;
    return quantity < 0.0 ? -net : net;
}

// Weighs the item on the scale: true with the weight (negated for a refund).
bool weigh_on_scale(RegisterContext& context, bool negative, double& quantity) {
    // Each reading that is not kScaleValid uses up one try and prompts again. When the tries run
    // out, the result is false and quantity is left untouched.
    for (int attempt = 0; attempt < kScaleTries; ++attempt) {
        context.form().ClearEntryField();
        context.form().SetStatusPanelText(0, context.LanguageTexts.TextAt(kScalePromptText));
        const ScaleReading reading = ReadScale(context, kSaleScaleSeconds);
        if (reading.status != kScaleValid) continue;
        // The scale reports ten-thousandths, so a raw 12344 becomes 1.2344 and is kept as 1.234; a
        // raw 4 rounds to 0, which WeighItemInput treats as a failed weighing.
        quantity = round_weight(reading.weight * 0.0001);
        if (negative) quantity = -quantity;
        scale_device(context, 0);
        return true;
    }
    return false;
}

// The pending tare taken off: asked again with a beep while it is above the weight.
double take_pending_tare(RegisterContext& context, double quantity) {
    // Compares magnitudes, so refunds are checked like sales. The loop ends only once PendingTare
    // is no greater than the weight; a tare equal to the weight passes and gives a net of 0.
    while (std::fabs(quantity) < context.PendingTare) {
        beep(context.data());
        EnterTare(context);
    }
    SaleFeatures& features = sale_features(context);
    features.ShowTareLabel(context, context.PendingTare);
    // With a tare of 0.050, a quantity of 1.250 gives 1.200 and -1.250 gives -1.200.
    const double net = std::fmax(round_weight(std::fabs(quantity) - context.PendingTare), 0.0);
    // Cleared only after the net is worked out; left set, it would be taken off the next scale
    // item too.
    context.PendingTare = 0.0;
    features.ShowTareLabel(context, 0.0);
    return signed_net(quantity, net);
}

// The tare of the tare table taken off (the quantity stands when the tare is not found).
double take_table_tare(RegisterContext& context, const RecordView& item, double quantity) {
    double tare = 0.0;
    // An item without the TARE_TABLE field looks up tare number 0.
    if (!FindTableTare(context, static_cast<std::int64_t>(item_number(item, "TARE_TABLE")), tare))
        return quantity;
    double net = std::fabs(quantity) > tare ? round_weight(std::fabs(quantity) - tare) : quantity;
    if (net < 0.0) net = 0.0;
    return signed_net(quantity, net);
}

// The asked tare taken off: asked again with a beep while the net would not fit the weight;
// Escape keeps the quantity.
double take_asked_tare(RegisterContext& context, double quantity) {
    const double gross = std::fabs(quantity);
    for (;;) {
        context.form().ClearEntryField();
        context.SetEntryText({});
        SalePrompt prompt;
        format_string(prompt.prompt, "%s :", "Tare");
        prompt.picture = 'f';
        prompt.maxLength = kItemTareChars;
        const int key = sale_features(context).ReadPrompt(context, prompt);
        if (TerminalNumber(context, TermTagField::ad_echo_keyboard_input) != 0)
            context.form().ShowLinePrompt({});
        // Tested before the text is read, so anything typed ahead of Escape is ignored.
        if (key == end_code::Escape) return quantity;
        // Empty or non-numeric text reads as a tare of 0.
        const double tare = std::strtod(platform::trim(prompt.text).c_str(), nullptr);
        const double net = round_weight(gross - tare);
        // The first test catches a tare above the weight, the second a negative tare. For a gross
        // of 1.200, a tare of 1.300 gives -0.100 and one of -0.100 gives 1.300, both asked again;
        // 1.200 gives 0 and is accepted.
        if (net < 0.0 || net > gross) {
            beep(context.data());
            continue;
        }
        return signed_net(quantity, net);
    }
}

} // namespace

// Looks a tare up by number in a table opened on first use and then kept in the context. A failed
// open is tried again on the next call. weight is written only when true is returned.
bool FindTableTare(RegisterContext& context, std::int64_t number, double& weight) {
    try {
        if (!context.TareTable) context.TareTable = std::make_unique<TTARE_DBF>(context.layer());
        TTARE_DBF& tares = *context.TareTable;
        if (!tares.IsOpen() && tares.Open() != 1) return false;
        BpLayer& layer = context.layer();
        // The key is set in a cleared record, so nothing from an earlier look-up remains in it
        // when the seek runs.
        layer.bp_clear_record(tares.handle, tares.record());
        RecordView view = layer.view(tares.handle, tares.record());
        view.set_number("TARE_NUM", static_cast<double>(number));
        if (layer.bp_seek(tares.handle, tares.record()) != 1) return false;
        // A successful seek is not enough: the row must carry the number asked for, or another
        // row's weight could be used.
        if (static_cast<std::int64_t>(view.number("TARE_NUM")) != number) return false;
        weight = view.number("WEIGHT");
        return true;
    } catch (const platform::FatalExitRequested&) {
        // Passed on ahead of the general handler, so a fatal exit is not turned into a missing
        // tare. Other standard exceptions are logged and count as not found.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("tare table except ") + e.what());
        return false;
    }
}

// Settles quantity and unit in a fixed order: weighing or refusal, the price of a zero-price item,
// then the tare, which has to come off the weight just read. The fuel unit comes last and
// overrides the earlier one.
WeighingOutcome WeighItemInput(RegisterContext& context, RecordView& item, const WeighingInput& input) {
    WeighingOutcome out{true, input.quantity, input.scaleUom};
    // A refusal hands back the input quantity and unit, whatever has been worked out by then.
    const WeighingOutcome refused{false, input.quantity, input.scaleUom};
    const bool scale_item = static_cast<int>(item_number(item, "TYPE")) == kScaleItemType;
    const bool enforced = item_number(item, "ENFORCED") != 0.0;
    const bool negative = input.refund || input.returnSale;

    if (input.weightMode == kWeightNone) {
        // On a plain sale the scale replaces even an entered quantity; on a refund or return an
        // entered quantity stands and the scale is not read.
        if (!input.reentry && scale_item && enforced && (!input.quantityEntered || !negative)) {
            double weight = 0.0;
            if (!weigh_on_scale(context, negative, weight) || weight == 0.0) {
                ShowScaleError(context);
                return refused;
            }
            out.quantity = weight;
        }
    } else if (input.weightMode == kWeightScaleKey || input.weightMode == kWeightKeyed) {
        // Both weight modes need a scale item, and an enforced one also refuses the scale key
        // mode. Nothing is weighed here: the input quantity goes on to the tare step.
        if (!scale_item || (enforced && input.weightMode == kWeightScaleKey)) {
            beep(context.data());
            return refused;
        }
    }

    if (scale_item) {
        // The prompted price goes into the item record, not the outcome. Any result other than 1
        // leaves the price at zero and the input continues.
        if (item_number(item, "PRICE") == 0.0 &&
            StoreNumber(context, StoreTagField::prompt_zero_price_plu) != 0) {
            double price = 0.0;
            if (PromptPrice(context, price, platform::trim(item.text("CODE")), {}) == 1)
                item.set_number("PRICE", price);
        }
        out.scaleUom = static_cast<std::uint8_t>(TerminalNumber(context, TermTagField::scale_uom));
        // A re-entered line is neither weighed nor tared, and a pending tare stays pending.
        if (!input.reentry) {
            // A pending tare takes the place of the item's own, so at most one tare comes off.
            // Without one, a TARE_TYPE other than 1 or 2 leaves the quantity as it is.
            if (context.PendingTare > 0.0) {
                out.quantity = take_pending_tare(context, out.quantity);
            } else {
                const int tare_type = static_cast<int>(item_number(item, "TARE_TYPE"));
                if (tare_type == 1)
                    out.quantity = take_table_tare(context, item, out.quantity);
                else if (tare_type == 2)
                    out.quantity = take_asked_tare(context, out.quantity);
            }
        }
    }

    if (static_cast<int>(item_number(item, "SERIAL?")) == kFuelSerialKind) {
        // Values other than 1 and 2 keep the unit set so far.
        const std::int64_t gas = TerminalNumber(context, TermTagField::gas_uom);
        if (gas == 1) out.scaleUom = 3;
        if (gas == 2) out.scaleUom = 4;
    }
    return out;
}

} // namespace reg
