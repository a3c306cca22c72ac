// The routes into the item quick add and edit form.
#include "register/quickadd/quick_add_routes.h"

#include <cstdint>
#include <string>

#include "platform/text/strings.h"
#include "register/core/line_tags.h"
#include "register/quickadd/quick_add_form.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

// The highest line kind whose line is an item the form can edit.
constexpr std::int64_t kLastEditableLineKind = 3;

int open_form(RegisterContext& context, int mode, std::string_view code) {
    TFormQuickAdd form(context);
    return form.Prepare(mode, std::string(code));
}

} // namespace

int QuickAddProduct(RegisterContext& context, std::string_view code) {
    return open_form(context, TFormQuickAdd::AddMode, code);
}

int QuickEditSaleLine(RegisterContext& context) {
    if (!context.Transaction) return 0;
    const shared::TransactionBuffer& sale = *context.Transaction;
    const int lines = sale.line_count();
    const int selected = SelectedLineIndex(context);
    if (lines < 1 || selected < 0 || selected >= lines) return 0;
    const std::int64_t kind = sale.line(selected).integer("type") & 0xFF;
    if (kind > kLastEditableLineKind) return 0;
    return QuickEditItem(context, platform::trim(sale.line(selected).text("code")));
}

int QuickEditItem(RegisterContext& context, std::string_view code) {
    return open_form(context, TFormQuickAdd::EditMode, code);
}

QuickAddRoutes MakeQuickAddRoutes() {
    return QuickAddRoutes{QuickAddProduct, QuickEditSaleLine, QuickEditItem};
}

} // namespace reg
