// The item label on the primary receipt printer.
#include "register/customers/item_label.h"

#include <cstdio>
#include <string>

#include "platform/text/strings.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/print/printer_output.h"
#include "register/tables/table_classes.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

// Prints a label in two stages: the item's description and price are copied out of the table, and
// then the texts and control codes go to the primary printer's slot. The price text is built in a
// function of its own, apart from table and printer.
std::string ItemLabelPriceText(double price) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.2f", price);
    std::string text = std::string("$") + digits;
    // A price of 4.5 gives "$4.50", five characters, so five blanks go in front. The size test
    // also keeps the unsigned subtraction from wrapping on a longer text.
    if (text.size() < kItemLabelPriceWidth) text.insert(0, kItemLabelPriceWidth - text.size(), ' ');
    return text;
}

void PrintItemLabel(RegisterContext& context, std::string_view code) {
    std::string description;
    double price = 0.0;
    {
        // The block ends the table object's life before printing starts. An unknown code returns
        // from here, before the context's current printer is changed.
        TTablePlu items(context.settings());
        items.SetReadOnly(true);
        if (!items.FindKey(code)) return;
        description = items.FieldByName("desc").AsString();
        price = items.FieldByName("price").AsFloat();
    }

    const int slot = context.PrinterSlotPrimary;
    // print_text is handed no slot, unlike the control calls, so the current slot and stream are
    // set together before the first text goes out.
    context.CurrentPrinterSlot = slot;
    context.CurrentPrinterStream = context.PrinterSlots ? context.PrinterSlots->SlotStream(slot) : nullptr;
    RegisterSettings& settings = context.settings();
    const auto feeds = settings.number(settings.terminal_block(),
                                       shared::termtag_field(shared::TermTagField::si_line_feeds));

    reg_printer_control(context, slot, print_code::CrLf);
    reg_printer_control(context, slot, print_code::Pitch12);
    print_text(context, description);
    reg_printer_control_repeat(context, slot, print_code::CrLf, 2);
    reg_printer_control(context, slot, print_code::Pitch17);
    print_text(context, code);
    reg_printer_control_repeat(context, slot, print_code::CrLf, 2);
    reg_printer_control(context, slot, print_code::Pitch10);
    print_text(context, ItemLabelPriceText(price));
    for (std::int64_t i = 0; i < feeds; ++i)
        reg_printer_control(context, slot, print_code::CrLf);
    reg_printer_control(context, slot, print_code::Cutter);
}

} // namespace reg
