// The program, front-screen, barcode-reprint, system-specs and shelf-label functions
// (program_label_keys.h).
#include "register/keys/program_label_keys.h"

#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/line_tags.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/customers/serial_items.h"
#include "register/keys/keys_host.h"
#include "register/sale/form_drawer_dialogs.h"
#include "register/sale/sale_hosts.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

// The item fields the label program reads, as they stood before the label.
struct LabelFields {
    double freight = 0.0;
    double price = 0.0;
    std::string code5;
};

LabelFields read_label_fields(TTableNetPlu& items) {
    return {items.FieldByName("freight").AsFloat(), items.FieldByName("c_price").AsFloat(),
            items.FieldByName("plu_num5").AsString()};
}

void write_label_fields(TTableNetPlu& items, const LabelFields& fields) {
    edit_and_post(items, [&] {
        items.FieldByName("freight").SetAsFloat(fields.freight);
        items.FieldByName("c_price").SetAsFloat(fields.price);
        items.FieldByName("plu_num5").SetAsString(fields.code5);
    });
}

} // namespace

std::vector<std::string> ProgramEntryWords(std::string_view entry) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : entry) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

std::string LabelCode(std::string_view code, double amount) {
    if (code.size() >= 6) return "";
    std::string label = "20000000000";
    label.replace(6 - code.size(), code.size(), code);
    const std::string cents = platform::format_c("%.0f", amount * 100.0);
    if (cents.size() < 6) label.replace(11 - cents.size(), cents.size(), cents);
    return label;
}

void SystemSpecsKey(RegisterContext& context, FunctionCall&) {
    ShowSystemSpecs(context);
}

void ProgramKey(RegisterContext& context, FunctionCall&) {
    std::vector<std::string> words = ProgramEntryWords(context.EntryText());
    if (words.empty()) {
        context.LogDiagnostic("PROGRAM: no program named");
        return;
    }
    const std::string program = std::move(words.front());
    words.erase(words.begin());
    keys_host(context).RunProgramWait(context, program, words);
}

void FrontScreenKey(RegisterContext& context, FunctionCall&) {
    sale_features(context).ShowMainMenuPanel(context);
}

void BarcodeReprintKey(RegisterContext& context, FunctionCall&) {
    keys_host(context).PrintGraphicsInvoice(context, context.PrinterSlotExtended);
}

void PrintLabelKey(RegisterContext& context, FunctionCall&) {
    if (!context.Transaction) return;
    const int lines = context.Transaction->line_count();
    const int index = SelectedLineIndex(context);
    if (lines <= 0 || index < 0 || index >= lines) return;
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(index);
    const std::string code = platform::trim(line.text("code"));
    const double quantity = line.real("qty");
    const double amount = line.real("amount");

    platform::fs::write_file(platform::fs::join(context.data().working_directory(), kLabelListFile),
                             "{CODE},{QTY},{DESC},{VENDOR},{PRICE}\r\n" + code + ",1,,,1.00\r\n");

    // The label program reads the label's values from the item record; they are put back
    // afterwards so that no other program sees them as the item's own.
    TTableNetPlu items(context.settings());
    const bool found = items.FindCode(code);
    LabelFields kept;
    if (found) {
        kept = read_label_fields(items);
        write_label_fields(items, {quantity, amount, LabelCode(code, amount)});
    }
    const auto restore = [&] {
        if (found && items.FindCode(code)) write_label_fields(items, kept);
    };
    try {
        keys_host(context).RunProgramWait(context, kLabelProgram, {});
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

} // namespace reg
