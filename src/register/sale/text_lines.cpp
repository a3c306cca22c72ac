// Text-only lines of the sale (see text_lines.h).
#include "register/sale/text_lines.h"

#include "register/core/register_context.h"
#include "register/sale/sale_lines.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

void AddTextLineOf(RegisterContext& context, std::string_view text) {
    AddTextLine(context, text);
}

void AddTaggedTextLine(RegisterContext& context, std::string_view description, std::string_view tag) {
    BuildDetailLine(context, description, 0.0, tag);
}

void AddPrescriptionNumberLine(RegisterContext& context, std::string_view number) {
    AddTaggedTextLine(context, "Rx: " + std::string(number), "Rx");
}

void AddMemoLine(RegisterContext& context, std::string_view text) {
    AddTaggedTextLine(context, text, kMemoLineTag);
}

int AddTextLines(RegisterContext& context, const std::vector<std::string>* texts) {
    if (texts == nullptr) return 0;
    for (const std::string& text : *texts)
        AddTextLine(context, text);
    return 0;
}

int AddMemoLines(RegisterContext& context, const std::vector<std::string>* texts) {
    if (texts == nullptr) return 0;
    for (const std::string& text : *texts)
        AddMemoLine(context, text);
    return 0;
}

void AddCashCountLines(RegisterContext& context) {
    // A copy: the list belongs to the sale state, which adding lines may touch.
    const std::vector<std::string> lines = context.Sale.cashCountList;
    AddTextLine(context, "");
    AddTextLines(context, &lines);
    AddTextLine(context, "");
}

void AddCodedTextLine(RegisterContext& context, std::string_view code, std::string_view description,
                      std::string_view tag) {
    context.CurrentLine.clear();
    const shared::SaleFields work = context.CurrentLine.fields();
    work.set_integer("type", kTextLineKind);
    work.set_text("dept", tag);
    work.set_text("desc", description); // the field keeps the first 30 characters
    work.set_text("code", code);
    work.set_real("qty", 0.0);
    work.set_real("amount", 0.0);
    add_detail(context);
}

} // namespace reg
