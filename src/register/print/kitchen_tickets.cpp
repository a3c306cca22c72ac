// The remote ticket header, the kitchen ticket and the kitchen dispatch (see kitchen_tickets.h).
#include "register/print/kitchen_tickets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/devices/ls6_form.h"
#include "register/print/kitchen_copies.h"
#include "register/print/print_host.h"
#include "register/print/print_text.h"
#include "register/print/printed_extras.h"
#include "register/print/printer_output.h"
#include "register/print/receipt_support.h"
#include "shared/layouts/layout_file.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::TermTagField;

constexpr std::int64_t kTicketTextKind = 5;

bool ticket_option(const RegisterContext& context, TermTagField field) {
    return TerminalNumber(context, field) != 0;
}

// The text centred in the ticket's 39 columns, then CR/LF.
void ticket_centred_line(RegisterContext& context, std::string_view text) {
    print_text(context, CentreText(kKitchenTicketColumns, text));
    receipt::crlf(context);
}

void ticket_double_centred(RegisterContext& context, std::string_view text) {
    std::string buffer;
    print_double_centred(context, buffer, text);
}

// Makes the slot and its stream current until the scope ends.
bool ticket_flag_field(const RecordView& view, std::string_view name) {
    if (!view.has_field(name)) return false;
    const shared::LayoutField& field = view.field(name);
    if (field.type == shared::kTypeText || field.type == shared::kTypeTextUpper)
        return !platform::trim(view.text(name)).empty();
    return view.number(name) != 0.0;
}

// The header's time as hours, minutes and seconds (bytes: minutes, hours, hundredths, seconds).
std::string ticket_header_time_text(const shared::ConstSaleFields& header) {
    const std::uint16_t at = header.field("time").offset;
    const auto bytes = header.bytes();
    return platform::format_c("%02d:%02d:%02d", bytes[at + 1], bytes[at], bytes[at + 3]);
}

// The customer's name as kitchen tickets show it: trimmed, and a comma that ends it dropped
// when it is the name's first comma.
std::string ticket_customer_name(std::string name) {
    name = platform::trim(name);
    const std::size_t comma = name.find(',');
    if (comma != std::string::npos && comma + 1 == name.size()) name.pop_back();
    return name;
}

} // namespace

KitchenItem LookUpKitchenItem(RegisterContext& context, std::string_view item_code,
                              std::string_view location_field) {
    KitchenItem item;
    if (platform::trim(item_code).empty()) return item;
    if (print_host(context).load_product(item_code) != 1) return item;
    RecordHandle& items = context.Handles.items;
    if (!items.open() || items.buffer.empty()) return item;
    const RecordView view = context.layer().view(items.handle, items.buffer);
    item.found = true;
    item.noRemote = ticket_flag_field(view, "NOREMOTE");
    item.modifier = ticket_flag_field(view, "MODIFIER");
    if (view.has_field("PLU_DESC") && context.layer().bp_table_has_column(items.handle, "PLU_DESC"))
        item.kitchenText = platform::trim(platform::utf8_to_cp1252(view.text("PLU_DESC")));
    if (!location_field.empty() && ItemTableHasField(context, location_field))
        item.location = static_cast<int>(view.number(platform::upper_text(location_field)));
    return item;
}

bool ItemTableHasField(RegisterContext& context, std::string_view field) {
    RecordHandle& items = context.Handles.items;
    if (!items.open() || items.buffer.empty()) return false;
    const std::string name = platform::upper_text(field);
    const RecordView view = context.layer().view(items.handle, items.buffer);
    return view.has_field(name) && context.layer().bp_table_has_column(items.handle, name);
}

std::string RemoteHeaderNumberText(RegisterContext& context) {
    if (!context.Transaction) return {};
    std::string text = std::as_const(*context.Transaction).header().stored_text("posnum");
    const RegisterSettings& settings = context.settings();
    const std::string caption = platform::trim(platform::utf8_to_cp1252(
        settings.text(settings.terminal_block(), shared::termtag_field(TermTagField::remote_caption))));
    if (!caption.empty()) text = caption + " " + text;
    if (const int table = print_host(context).service_area_table(); table != 0)
        text += "  TABLE " + std::to_string(table);
    return text;
}

void PrintRemoteHeader(RegisterContext& context, int slot) {
    if (!context.Transaction) return;
    OnPrinterChannel on(context, slot);
    const shared::ConstSaleFields header = std::as_const(*context.Transaction).header();
    send_pitch_setup(context);
    const std::string number = RemoteHeaderNumberText(context);
    receipt::crlf(context, static_cast<int>(TerminalNumber(context, TermTagField::si_line_feeds)));

    if (ticket_option(context, TermTagField::remote_posnum)) {
        if (ticket_option(context, TermTagField::remote_posnum_dw)) {
            ticket_double_centred(context, number);
            const std::string dining = platform::utf8_to_cp1252(context.ScreenLayout.orderModeLabel);
            if (!dining.empty()) ticket_double_centred(context, dining);
        } else {
            ticket_centred_line(context, number);
        }
        receipt::crlf(context);
    }
    const std::string name = platform::trim(header.stored_text("custname"));
    if (ticket_option(context, TermTagField::remote_customer_name) && !name.empty()) {
        if (ticket_option(context, TermTagField::remote_customer_name_dw))
            ticket_double_centred(context, name);
        else
            ticket_centred_line(context, name);
        receipt::crlf(context);
    }
    std::string date_time;
    if (ticket_option(context, TermTagField::remote_date)) {
        std::string date;
        format_date(context.data(), date, daynum_to_packed(static_cast<std::int32_t>(header.integer("date"))),
                    7);
        if (ticket_option(context, TermTagField::remote_date_dw))
            ticket_double_centred(context, date);
        else
            date_time = date;
    }
    if (ticket_option(context, TermTagField::remote_time)) {
        const std::string time = ticket_header_time_text(header);
        if (ticket_option(context, TermTagField::remote_time_dw))
            ticket_double_centred(context, time);
        else
            date_time += "  " + time;
    }
    if (!date_time.empty()) ticket_centred_line(context, date_time);
}

void PrintRemoteHeaderRemote(RegisterContext& context) {
    PrintRemoteHeader(context, context.PrinterSlotRemote);
}

void SendToKitchen(RegisterContext& context) {
    if (!ticket_option(context, TermTagField::kitchen_video)) return;
    switch (TerminalNumber(context, TermTagField::kitchen_system)) {
    case 0:
        PrintKitchenTicket(context);
        break;
    case 1:
        SendKitchenDisplayOrder(context);
        break;
    default:
        break;
    }
}

void PrintKitchenTicket(RegisterContext& context) {
    if (!context.Transaction) return;
    OnPrinterChannel on(context, context.PrinterSlotRemote);
    const shared::TransactionBuffer& sale = std::as_const(*context.Transaction);
    send_pitch_setup(context);
    ticket_double_centred(context, sale.header().stored_text("posnum"));
    receipt::crlf(context);
    const std::string name = ticket_customer_name(sale.header().stored_text("custname"));
    if (!name.empty()) {
        ticket_double_centred(context, name);
        receipt::crlf(context);
    }

    const int sent_before = context.Sale.kitchenLinesSent;
    const int width =
        std::max(0, static_cast<int>(TerminalNumber(context, TermTagField::double_width_line_width)) - 4);
    const bool colour = context.Options.RemotePrinterColor;
    const auto modifier_line = [&](const std::string& description) {
        const std::string text = ".  " + description;
        if (colour)
            print_double_width_colour_line(context, text);
        else
            print_double_width_line(context, text);
    };
    bool item_printed = false;
    for (int i = 0; i < sale.line_count(); ++i) {
        if (sent_before > 0 && i == sent_before) print_rule_line_remote(context);
        const shared::ConstSaleFields line = sale.line(i);
        const std::int64_t kind = line.integer("type");
        if (kind >= 0 && kind <= 3) {
            context.LogDiagnostic("display kitchen LP");
            const KitchenItem item = LookUpKitchenItem(context, line.text("code"));
            item_printed = item.sent();
            if (!item_printed) continue;
            const std::string description = line.stored_text("desc");
            if (item.modifier)
                modifier_line(description);
            else
                print_double_width_line(context, platform::format_c("%-3.0f %-*.*s", line.real("qty"), width,
                                                                    width, description.c_str()));
        } else if (kind == kTicketTextKind) {
            if (item_printed && platform::trim(line.text("dept")) == "MOD")
                modifier_line(line.stored_text("desc"));
        } else {
            item_printed = false;
        }
    }
    feed_and_cut_remote(context);
    context.Sale.kitchenLinesSent = sale.line_count();
}

namespace {

void send_display_order(RegisterContext& context) {
    TFormLs6* display = context.KitchenDisplay;
    if (display == nullptr || !display->LS6) throw std::runtime_error("the kitchen display link is not open");
    Ls6Control& ls6 = *display->LS6;
    // A control that is not installed refuses every call; its reason is the error.
    const auto checked = [&ls6](int answer) {
        if (!ls6.installed()) throw std::runtime_error(ls6.last_error());
        return answer;
    };
    if (!context.Transaction) return;
    const shared::TransactionBuffer& sale = std::as_const(*context.Transaction);
    const auto header = sale.header();
    const std::string order = std::to_string(header.integer("terminal")) + "-" +
                              platform::trim(platform::cp1252_to_utf8(header.stored_text("posnum")));
    const auto station = static_cast<std::int16_t>(display->Station);
    if (checked(ls6.KsGetStatus(station)) == 0) {
        ls6.KmAddStation(station, display->KdsAddress, static_cast<std::int16_t>(display->KdsPort));
        ls6.KmRun();
    }
    display->ResetKdsColour();
    if (checked(ls6.KitchenAddNewOrder(station, order)) == 0) return;

    bool item_sent = false;
    int attribute = 0;
    for (int i = 0; i < sale.line_count(); ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        const std::int64_t kind = line.integer("type");
        const std::string description = platform::cp1252_to_utf8(line.stored_text("desc"));
        if (kind >= 0 && kind <= 3) {
            item_sent = LookUpKitchenItem(context, line.text("code")).sent();
            if (!item_sent) continue;
            attribute = display->NextKdsColour();
            ls6.KitchenAddOrderItem(station, order, attribute, description,
                                    static_cast<int>(std::trunc(line.real("qty"))));
        } else if (kind == kTicketTextKind) {
            if (item_sent && platform::trim(line.text("dept")) == "MOD")
                ls6.KitchenAddModifier(station, order, attribute, description, 1);
        } else {
            item_sent = false;
        }
    }
}

} // namespace

void SendKitchenDisplayOrder(RegisterContext& context) {
    try {
        send_display_order(context);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Except eNet: ") + e.what());
    }
}

} // namespace reg
