// The steps the register functions share (function_patterns.h).
#include "register/keys/function_patterns.h"

#include <string>

#include "register/core/customer_files.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/register_context.h"
#include "register/customers/customer_entry.h"
#include "register/data/settings_files.h"
#include "register/keys/function_prompt.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/small_operations.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "register/signin/jinput.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

bool RefreshHeaderSaleOpen(RegisterContext& context) {
    RefreshSaleHeader(context);
    return context.Sale.open;
}

void StartSale(RegisterContext& context) {
    if (context.Sale.open) return;
    add_filesys_rec(context, true);
    sale_features(context).OpenDetailMenu(context, 0);
    context.SaleHeaderPrinted = true;
    PrintHeaderToScreenFile(context);
}

void AddSaleTextLine(RegisterContext& context, std::string_view text, std::string_view code, double amount) {
    BuildDetailLine(context, text, amount, code.substr(0, 3));
}

int ProductSearchMatchFlag(std::string_view field) {
    for (std::string_view matching : {"DESC", "DEPT", "DESC2", "COMMENTS", "VENDOR"})
        if (field == matching) return 1;
    return 0;
}

void RunProductSearch(RegisterContext& context, std::string_view field, int& key_code) {
    std::string code;
    const bool chosen = keys_host(context).ProductSearch(context, field, context.EntryText(),
                                                         ProductSearchMatchFlag(field) != 0, code);
    if (!chosen) {
        context.SetEntryText("");
        return;
    }
    context.SetEntryText(code);
    key_code = 13;
}

int RunCardNumberPrompt(RegisterContext& context, const CardNumberPromptOptions& options) {
    FunctionPrompt prompt;
    prompt.caption = options.caption;
    prompt.maxLength = options.maxLength;
    prompt.exitKeys = {end_code::ScannerData, end_code::CardData, kCardPromptExtraKey};
    prompt.deviceKeys = true;
    const int key = RunFunctionPrompt(context, prompt);
    const auto cut = [](std::string text, int length) {
        if (length > 0 && static_cast<int>(text.size()) > length) text.resize(static_cast<std::size_t>(length));
        return text;
    };
    std::string number = prompt.text;
    switch (key) {
    case end_code::Enter:
        if (number.empty() && options.pinpadOnEmptyEnter)
            number = PinpadTrackAccount(keys_host(context).ReadPinpadCard(context));
        break;
    case end_code::Escape:
        number.clear();
        break;
    case end_code::ScannerData:
        number = cut(context.prompts().scan_buffer, options.maxLength);
        break;
    case end_code::CardData:
        number = cut(sale_features(context).SwipedTrack(context, 1),
                     options.swipeLength > 0 ? options.swipeLength : options.maxLength);
        break;
    default:
        break;
    }
    context.SetEntryText(number);
    return key;
}

int RunCustomerSearch(RegisterContext& context, int function) {
    return keys_host(context).InputCustomer(context, context.EntryText(),
                                            KeyCodeForFunction(context, function));
}

bool WithCustomerFiles(RegisterContext& context, const std::function<void()>& work) {
    if (OpenCustomerFiles(context) == -1) return false;
    work();
    RegisterSettings& settings = context.settings();
    if (settings.number(settings.store_block(),
                        shared::storetag_field(shared::StoreTagField::support_network_offline)) != 0) {
        CloseCustomerFiles(context);
        keys_host(context).CloseCustomerTables(context);
    }
    return true;
}

bool IsSpecialAmountType(int type) {
    return type == 6 || type == 23 || (type >= 32 && type <= 35);
}

int RunSpecialAmountEntry(RegisterContext& context, int type, bool negative) {
    if (!IsSpecialAmountType(type)) return -1;
    return keys_host(context).SpecialAmountEntry(context, type, negative);
}

} // namespace reg
