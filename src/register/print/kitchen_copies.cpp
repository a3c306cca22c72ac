// Kitchen copies by item and by print location (see kitchen_copies.h).
#include "register/print/kitchen_copies.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/client_switches.h"
#include "register/core/option_objects.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/remote_items.h"
#include "register/core/setting_numbers.h"
#include "register/data/rounding.h"
#include "register/print/code_template.h"
#include "register/print/kitchen_tickets.h"
#include "register/print/printed_extras.h"
#include "register/print/printer_output.h"
#include "register/print/receipt_support.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::TermTagField;

constexpr std::int64_t kCopyTextKind = 5;
constexpr const char* kCopyVoidText = "***Void***";
// Codes 16 and 17 switch a kitchen printer to its second colour and back.
constexpr int kCopyColourOn = print_code::ValidateOpen;
constexpr int kCopyColourOff = print_code::ValidateClose;

bool remote_option(const RegisterContext& context, TermTagField field) {
    return TerminalNumber(context, field) != 0;
}

int copy_double_width(const RegisterContext& context) {
    return static_cast<int>(TerminalNumber(context, TermTagField::double_width_line_width));
}

void send_code(RegisterContext& context, int code_number) {
    reg_printer_control(context, context.CurrentPrinterSlot, code_number);
}

// Kinds 4 to 8 are the amount, text and coupon lines; all others are items.
bool copy_is_item_kind(std::int64_t kind) {
    return kind < 4 || kind > 8;
}

// The line after the sale's last send marker (0 when there is none).
int copy_first_unsent_line(const shared::TransactionBuffer& sale) {
    int start = 0;
    for (int i = 0; i < sale.line_count(); ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        if (!copy_is_item_kind(line.integer("type")) && platform::trim(line.text("dept")).starts_with('S'))
            start = i + 1;
    }
    return start;
}

bool copy_is_sent(const shared::ConstSaleFields& line) {
    return line.integer("senior2") != 0;
}

// "%-3.0f %-*.*s": a quantity and a description in the width.
std::string copy_quantity_line(double quantity, int width, const std::string& description) {
    width = std::max(width, 0);
    return platform::format_c("%-3.0f %-*.*s", quantity, width, width, description.c_str());
}

// A kitchen line: double width (at the double-width line width) or plain in 39 columns and CR/LF.
void copy_kitchen_line(RegisterContext& context, bool double_width_lines, double quantity,
                       const std::string& description) {
    if (double_width_lines) {
        print_double_width_line(context,
                                copy_quantity_line(quantity, copy_double_width(context), description));
    } else {
        print_text(context, copy_quantity_line(quantity, kKitchenTicketColumns, description));
        receipt::crlf(context);
    }
}

// A voided line: "***Void***" and the line with its quantity negated.
void copy_void_lines(RegisterContext& context, bool double_width_lines, const shared::ConstSaleFields& line) {
    if (double_width_lines) {
        print_double_width_line(context, kCopyVoidText);
    } else {
        print_text(context, kCopyVoidText);
        receipt::crlf(context);
    }
    copy_kitchen_line(context, double_width_lines, -line.real("qty"), line.stored_text("desc"));
}

// The item's barcode in the form of the remote printer's directive.
void copy_item_barcode(RegisterContext& context, const std::string& item_code) {
    const TRemotePrinterEx& printer = context.Options.RemotePrinter;
    if (printer.DirectiveIs("bixolon")) {
        for (const std::string& part : {std::string("bcodebegin"), item_code, std::string("bcodeend")}) {
            print_text(context, part);
            receipt::crlf(context);
        }
    } else if (printer.DirectiveIs("epson")) {
        print_code_template(context, context.CurrentPrinterStream, kBarcodeTemplateFile, item_code);
    }
}

// ---- By location ----

struct CopyLocationPrint {
    RegisterContext& context;
    bool everyItemRemote = false;
    std::string field;

    KitchenItem item(std::string_view item_code) const {
        return LookUpKitchenItem(context, item_code, everyItemRemote ? std::string_view() : field);
    }
    int slot_of(const KitchenItem& item) const {
        return KitchenPrinterNumber(everyItemRemote ? 3 : item.location);
    }
};

// A line a location ticket takes: the sale line, its item (none for "MOD" and "MMO" lines)
// and its tag.
struct CopyTakenLine {
    int index = 0;
    KitchenItem item;
    std::string tag;
};

bool copy_is_order_type_text(const RegisterContext& context, const std::string& description) {
    const std::string text = platform::trim(description);
    for (const std::string* label : {&context.ScreenLayout.forHereLabel, &context.ScreenLayout.toGoLabel}) {
        const std::string order_type = platform::trim(platform::utf8_to_cp1252(*label));
        if (!order_type.empty() && text == order_type) return true;
    }
    return false;
}

// One taken line of a location ticket (remote_details on).
void copy_print_location_line(RegisterContext& context, const CopyTakenLine& taken, bool double_width_lines) {
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(taken.index);
    const bool mod_line = taken.tag == "MOD";
    const bool memo_line = taken.tag == "MMO";
    const bool modifier_item = !mod_line && !memo_line && taken.item.modifier;
    const std::string description = !mod_line && !memo_line && !taken.item.kitchenText.empty()
                                        ? taken.item.kitchenText
                                        : line.stored_text("desc");
    const bool modifier = mod_line || modifier_item;
    const int width = double_width_lines ? copy_double_width(context) : kKitchenTicketColumns;

    std::string text;
    if (modifier) {
        if (!copy_is_order_type_text(context, description)) text = "    " + description;
    } else if (memo_line) {
        if (!context.Options.RemotePrinterMemo) return;
        text = "    " + description;
    } else {
        text = platform::format_c("%-.0f %-*.*s", line.real("qty"), std::max(width, 0), std::max(width, 0),
                                  description.c_str());
    }

    const bool colour = context.Options.RemotePrinterColor;
    if (double_width_lines) {
        if (text.empty()) return;
        send_code(context, print_code::DoubleWidthOn);
        if (colour && modifier) send_code(context, kCopyColourOn);
        print_text(context,
                   platform::format_c("%-*.*s", std::max(width, 0), std::max(width, 0), text.c_str()));
        if (colour && modifier) send_code(context, kCopyColourOff);
        send_code(context, print_code::DoubleWidthOff);
        receipt::crlf(context);
        return;
    }
    // Plain lines: only modifier items take the second colour; an order-type "MOD" line is an
    // empty line.
    if (colour && modifier_item) send_code(context, kCopyColourOn);
    print_text(context, text);
    if (colour && modifier_item) send_code(context, kCopyColourOff);
    receipt::crlf(context);
}

} // namespace

int print_kitchen_copy(RegisterContext& context) {
    context.LogDiagnostic("print kitchen copy START");
    if (remote_option(context, TermTagField::kitchen_video)) {
        SendToKitchen(context);
        return 0;
    }
    if (!context.Transaction) return 0;
    shared::TransactionBuffer& sale = *context.Transaction;
    OnPrinterChannel on(context, context.PrinterSlotRemote);
    const bool quillan = IsClientQuillan(context);
    TVoidedLines& voided = context.Sale.voidedLines;

    // 1. The new lines after the last send marker.
    std::vector<int> fresh;
    bool any = false;
    for (int i = copy_first_unsent_line(sale); i < sale.line_count(); ++i) {
        const shared::SaleFields line = sale.line(i);
        if (!copy_is_item_kind(line.integer("type"))) continue;
        context.LogDiagnostic("print kitchen copy LP");
        if (!LookUpKitchenItem(context, line.text("code")).sent()) continue;
        if (quillan && copy_is_sent(line)) continue;
        fresh.push_back(i);
        if (line.real("qty") == 0.0) continue;
        if (quillan) line.set_integer("senior2", 1);
        any = true;
    }
    // 2.
    if (!any && voided.Count() == 0) return 0;

    // 3. The header.
    PrintRemoteHeader(context, context.PrinterSlotRemote);
    receipt::crlf(context);

    // 4. Each item once, its quantities added up.
    const bool details = remote_option(context, TermTagField::remote_details);
    const bool double_width_lines = remote_option(context, TermTagField::remote_details_dw);
    std::vector<bool> done(fresh.size(), false);
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        if (done[k]) continue;
        done[k] = true;
        const shared::ConstSaleFields line = std::as_const(sale).line(fresh[k]);
        double total = line.real("qty");
        if (total == 0.0) continue;
        const std::string item_code = line.stored_text("code");
        for (std::size_t j = k + 1; j < fresh.size(); ++j) {
            if (done[j]) continue;
            const shared::ConstSaleFields later = std::as_const(sale).line(fresh[j]);
            if (later.stored_text("code") != item_code) continue;
            total = round_cents(total + later.real("qty"));
            done[j] = true;
        }
        if (total == 0.0 || !details) continue;
        const std::string description = line.stored_text("desc");
        if (double_width_lines) {
            print_double_width_line(context,
                                    copy_quantity_line(total, copy_double_width(context), description));
        } else {
            print_text(context, copy_quantity_line(total, kKitchenTicketColumns, description));
            receipt::crlf(context, 2);
        }
        copy_item_barcode(context, platform::trim(item_code));
    }

    // 5. The voids.
    if (quillan && voided.Count() > 0) {
        receipt::crlf(context);
        for (std::size_t v = 0; v < voided.Count(); ++v)
            copy_void_lines(context, double_width_lines, voided.fields(v));
        voided.Clear();
    }

    // 6.
    feed_and_cut_remote(context);
    return 0;
}

void print_remote_by_location(RegisterContext& context, std::string_view location_field) {
    if (remote_option(context, TermTagField::kitchen_video)) {
        SendToKitchen(context);
        return;
    }
    if (!context.Transaction) return;
    shared::TransactionBuffer& sale = *context.Transaction;
    const CopyLocationPrint where{context,
                                  platform::same_text(platform::trim(location_field), kDefaultLocationField),
                                  std::string(location_field)};
    TVoidedLines& voided = context.Sale.voidedLines;

    // 1. The slots, in order of first use: new items, then voids.
    std::vector<int> slots;
    const auto list = [&slots](int slot) {
        if (slot > 0 && std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
    };
    for (int i = 0; i < sale.line_count(); ++i) {
        const shared::ConstSaleFields line = std::as_const(sale).line(i);
        if (!copy_is_item_kind(line.integer("type")) || copy_is_sent(line) || line.real("qty") == 0.0)
            continue;
        const KitchenItem item = where.item(line.text("code"));
        if (item.sent()) list(where.slot_of(item));
    }
    std::vector<int> void_slots;
    for (std::size_t v = 0; v < voided.Count(); ++v) {
        const KitchenItem item = where.item(voided.fields(v).text("code"));
        void_slots.push_back(item.found ? where.slot_of(item) : 0);
        list(void_slots.back());
    }

    const bool details = remote_option(context, TermTagField::remote_details);
    const bool double_width_lines = remote_option(context, TermTagField::remote_details_dw);
    const int start = copy_first_unsent_line(sale);
    for (const int slot : slots) {
        try {
            OnPrinterChannel on(context, slot);
            // 2.1 The lines of this slot: its new items and the "MOD" and "MMO" lines after them.
            std::vector<CopyTakenLine> taken;
            int item_slot = -1;
            for (int i = start; i < sale.line_count(); ++i) {
                const shared::ConstSaleFields line = std::as_const(sale).line(i);
                const std::int64_t kind = line.integer("type");
                const std::string tag = platform::trim(line.text("dept"));
                if (kind == kCopyTextKind) {
                    if ((tag == "MOD" || tag == "MMO") && !copy_is_sent(line) && item_slot == slot)
                        taken.push_back({i, KitchenItem{}, tag});
                    continue;
                }
                if (!copy_is_item_kind(kind)) continue;
                const KitchenItem item = where.item(line.text("code"));
                // Modifiers follow their own item: one that is not sent takes its modifiers along.
                item_slot = item.sent() ? where.slot_of(item) : -1;
                if (item_slot == slot && !copy_is_sent(line)) taken.push_back({i, item, tag});
            }
            std::vector<std::size_t> slot_voids;
            for (std::size_t v = 0; v < voided.Count(); ++v)
                if (void_slots[v] == slot) slot_voids.push_back(v);
            // 2.2
            if (taken.empty() && slot_voids.empty()) continue;
            for (const CopyTakenLine& line : taken)
                sale.line(line.index).set_integer("senior2", 1);

            // 2.3 to 2.6
            PrintRemoteHeader(context, slot);
            receipt::crlf(context);
            if (details)
                for (const CopyTakenLine& line : taken)
                    copy_print_location_line(context, line, double_width_lines);
            if (!slot_voids.empty()) {
                receipt::crlf(context);
                for (const std::size_t v : slot_voids)
                    copy_void_lines(context, double_width_lines, voided.fields(v));
            }
            PrintBarcodeTemplate(context, slot, context.CurrentPrinterStream, kBarcodeTemplateFile);
            feed_and_cut(context, slot);
        } catch (const std::exception& e) {
            context.ui().show_message(std::to_string(slot) + ": " + e.what());
            return;
        }
    }
    // 3.
    voided.Clear();
}

int print_double_width_colour_line(RegisterContext& context, std::string_view text) {
    const std::string value(text);
    try {
        const int slot = context.CurrentPrinterSlot;
        if (slot == 0) {
            print_text(context, platform::format_c("%-*.*s", kPaperColumns, kPaperColumns, value.c_str()));
            receipt::crlf(context);
            return 0;
        }
        send_code(context, print_code::Pitch10);
        send_code(context, print_code::DoubleWidthOn);
        send_code(context, kCopyColourOn);
        const int width = std::max(copy_double_width(context), 0);
        print_text(context, platform::format_c("%-*.*s", width, width, value.c_str()));
        send_code(context, kCopyColourOff);
        send_code(context, print_code::DoubleWidthOff);
        receipt::crlf(context);
        if (context.Options.ReceiptPrinter.CasualInit) send_pitch_setup(context);
    } catch (const std::exception&) {
        // Printing never stops a sale.
    }
    return 0;
}

int print_code_template(RegisterContext& context, std::FILE* stream, std::string_view template_name,
                        std::string_view code_text) {
    std::string bytes;
    try {
        if (ExpandCodeTemplate(context, template_name, code_text, true, bytes) != 0) return -1;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("print_code_template except: ") + e.what());
        return -1;
    }
    if (stream != nullptr && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream);
    return 0;
}

bool RemotePrintNeeded(RegisterContext& context) {
    return SaleHasRemoteItems(context, [&](std::string_view code) -> std::optional<bool> {
        const KitchenItem item = LookUpKitchenItem(context, code);
        if (!item.found) return std::nullopt;
        return item.noRemote;
    });
}

void PrintKitchenCopies(RegisterContext& context) {
    switch (TerminalNumber(context, TermTagField::remote_printer)) {
    case 1:
        if (RemotePrintNeeded(context)) print_kitchen_copy(context);
        break;
    case 4:
        if (ItemTableHasField(context, kSaleLocationField))
            print_remote_by_location(context, kSaleLocationField);
        break;
    default:
        break;
    }
}

void PrintSpecialOrderKitchenCopy(RegisterContext& context) {
    if (IsClientQuillan(context))
        print_remote_by_location(context, kDefaultLocationField);
    else if (ItemTableHasField(context, kSpecialOrderLocationField))
        print_remote_by_location(context, kSpecialOrderLocationField);
    else
        print_kitchen_copy(context);
}

} // namespace reg
