// The scale panel's reading, the tare entry and a line's tare change.
#include "register/sale/weight_tare.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/core/setting_numbers.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/signin/jinput.h"
#include "register/tables/orvanta_queries.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::TermTagField;

// The unit text of the terminal's scale_uom (1 and 2), else empty.
std::string scale_unit_text(const RegisterContext& context) {
    const std::int64_t uom = TerminalNumber(context, TermTagField::scale_uom);
    if (uom != 1 && uom != 2) return {};
    return context.SaleDisplayTexts.units[static_cast<std::size_t>(uom - 1)];
}

int weight_decimals(const RegisterContext& context) {
    return context.WeightDecimals >= 3 ? 3 : 2;
}

// The weight of tare `number` in TARE.DBF; false when there is no such tare (or no table).
bool find_tare_weight(RegisterContext& context, std::int64_t number, double& weight) {
    try {
        TQryTare tares(context.settings());
        if (tares.FindTare(static_cast<int>(number)) <= 0) return false;
        weight = tares.FieldByName("weight").AsFloat();
        tares.Close();
        return true;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("tare look-up except ") + e.what());
        return false;
    }
}

} // namespace

ScaleReading ReadScale(RegisterContext& context, int seconds) {
    ScaleReading reading = scale_read(context, seconds);
    if (reading.weight < 0) reading.weight = 0;
    MainFormServices& form = context.form();
    if (!form.CellVisible(kScalePanel)) return reading;
    context.MarkAreaChanged(ScreenArea::Scale);
    const int decimals = weight_decimals(context);
    const std::string& no_weight = context.NoWeightText;
    std::string text;
    if (reading.status != kScaleValid && reading.status != kScaleNoWeight) {
        form.SetCellText(kScaleValueLabel, no_weight.empty() ? std::string("0.00") : no_weight);
        form.StartScaleTimer();
        return reading;
    }
    if (reading.status == kScaleNoWeight) {
        if (!no_weight.empty())
            text = no_weight;
        else
            text = (decimals == 3 ? "0.000" : "0.00") + scale_unit_text(context);
    } else if (reading.weight == 0 && !no_weight.empty()) {
        text = no_weight;
    } else {
        const double weight = round_decimals_n(reading.weight / 10000.0, decimals);
        format_string(text, "%.*f%s", decimals, weight, scale_unit_text(context).c_str());
    }
    form.SetCellText(kScaleValueLabel, text);
    form.StartScaleTimer();
    return reading;
}

int ReadTareEntry(RegisterContext& context, double& tare) {
    SalePrompt prompt;
    format_string(prompt.prompt, "%s :", "Tare");
    prompt.picture = 'f';
    prompt.maxLength = kTareEntryChars;
    const int key = sale_features(context).ReadPrompt(context, prompt);
    if (TerminalNumber(context, TermTagField::ad_echo_keyboard_input) != 0) context.form().ShowLinePrompt({});
    if (key == end_code::Escape) return 1;
    const std::string text = platform::trim(prompt.text);
    const double value = std::strtod(text.c_str(), nullptr);
    if (value < 0.0) {
        beep(context.data());
        return -1;
    }
    if (text.find('.') != std::string::npos) {
        tare = value;
        return 0;
    }
    double weight = 0.0;
    if (!find_tare_weight(context, std::strtoll(text.c_str(), nullptr, 10), weight) || weight < 0.0) {
        beep(context.data());
        return -1;
    }
    tare = weight;
    return 0;
}

int EnterTare(RegisterContext& context) {
    context.PendingTare = 0.0;
    double tare = 0.0;
    if (ReadTareEntry(context, tare) != 0) return -1;
    context.PendingTare = tare;
    return 0;
}

int ChangeLineTare(RegisterContext& context, int line_index) {
    if (!context.Transaction || line_index < 0 || line_index >= context.Transaction->line_count()) return -1;
    shared::SaleFields line = context.Transaction->line(line_index);

    // The tare the line was weighed with: its item's tare number in the tare table.
    RecordHandle& items = context.Handles.items;
    if (SeekLocalItem(context, platform::trim(line.text("code"))) != 1) return -1;
    double old_tare = 0.0;
    try {
        const RecordView item = context.layer().view(items.handle, items.buffer);
        if (!find_tare_weight(context, static_cast<std::int64_t>(item.number("TARE_TABLE")), old_tare))
            return -1;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("line tare except ") + e.what());
        return -1;
    }

    double new_tare = 0.0;
    if (ReadTareEntry(context, new_tare) != 0) return -1;
    const double quantity = line.real("qty");
    const double gross = quantity > old_tare ? quantity + old_tare : quantity;
    if (!(gross > new_tare)) {
        beep(context.data());
        return -1;
    }
    const double net = round_cents(gross - new_tare);
    const auto retare = [net](const shared::SaleFields& fields) {
        fields.set_real("qty", net);
        fields.set_real("amount", round_cents(net * fields.real("price")));
        fields.set_real("saleqty", 0.0);
        fields.set_real("discount", 0.0);
        fields.set_integer("disctype", 0);
        fields.set_integer("priceover", 1);
    };
    const std::int64_t print_mode = TerminalNumber(context, TermTagField::print_mode);
    if (print_mode == 0) {
        // The copy is taken before the void marks the line.
        shared::SaleLine copy;
        const auto stored = std::as_const(*context.Transaction).line(line_index).bytes();
        std::copy(stored.begin(), stored.end(), copy.fields().bytes().begin());
        if (sale_features(context).VoidLine(context, line_index) < 0) return -1;
        context.CurrentLine = copy;
        retare(context.CurrentLine.fields());
        add_detail(context);
    } else if (print_mode == 1) {
        retare(line);
    }
    return 0;
}

} // namespace reg
