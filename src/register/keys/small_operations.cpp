// Small operations beside the register functions.
#include "register/keys/small_operations.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdio>

#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/keys/function_prompt.h"
#include "register/keys/keys_host.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "register/signin/jinput.h"
#include "register/tender/authorization_dialogs.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Key 156 has no case of its own in PromptCardNumber. It ends the prompt, and the text typed so
// far is the answer.
inline constexpr int kCardPromptKey = 156;
// Limits scanned and swiped text only: typed text is held to 20 characters by the prompt, and a
// pinpad account is not cut.
inline constexpr std::size_t kCardNumberLength = 25;

} // namespace

// The text lines must be in the transaction before this runs. The subtotal is calculated first, so
// that the totals, the print and the log come after the recalculation.
void ShowPrintAndLogTransaction(RegisterContext& context) {
    ShowTransactionInfoLine(context);
    CalculateSubtotal(context);
    ShowTotals(context);
    KeysHost& host = keys_host(context);
    host.PrintTransaction(context, 0);
    host.LogSale(context, true);
}

int PostSingleLineTransaction(RegisterContext& context, int type, std::string_view text,
                              std::string_view reference) {
    // The transaction is dereferenced below without a null test, so it must exist once this call
    // returns.
    add_filesys_rec(context, true);
    sale_features(context).OpenDetailMenu(context, 0);
    context.SaleHeaderPrinted = true;
    PrintHeaderToScreenFile(context);

    // The fields object works on the buffer itself: nothing is stored back afterwards. Type,
    // status and reference are set before the closing steps print and log the transaction.
    shared::SaleFields header = context.Transaction->header();
    header.set_integer("type", type);
    header.set_integer("status", 7);
    header.set_text("reference", reference);

    BuildDetailLine(context, text, 0.0, "");

    ShowPrintAndLogTransaction(context);
    return 0;
}

void ToggleLineTaxFlags(RegisterContext& context, int kind) {
    static const char* const kFlags[] = {"tax1shift", "tax2shift", "tax3shift", "tax4shift"};
    // The range test also protects the table lookup below, where kind 1 to 4 becomes index 0 to 3.
    if (kind < 1 || kind > 4 || !context.Transaction) return;
    shared::TransactionBuffer& buffer = *context.Transaction;
    for (int i = 0; i < buffer.line_count(); ++i) {
        shared::SaleFields line = buffer.line(i);
        if (line.integer("type") >= 4) continue;
        const char* flag = kFlags[kind - 1];
        // Any value other than 0 becomes 0, and 0 becomes 1, so a second call brings a 0 or 1 back
        // to what it was.
        line.set_integer(flag, line.integer(flag) != 0 ? 0 : 1);
    }
}

int SplitTextFields(std::span<char> text, std::span<char*> fields, int max_fields,
                    std::string_view separators, char end_char) {
    const int most = std::min<int>(max_fields, static_cast<int>(fields.size()));
    if (most <= 0 || text.empty()) return 0;
    int count = 0;
    // The first field counts before the scan starts, so a text that begins with a zero byte still
    // answers 1, with an empty field.
    fields[count++] = text.data();
    char separator = 0;
    for (char& c : text) {
        if (c == '\0') break;
        if (c == '\n' || c == end_char) {
            c = '\0';
            break;
        }
        // With separators ",;" the text "a,b;c" settles on the comma and gives "a" and "b;c"; the
        // semicolon is then an ordinary character.
        if (separator == 0 && separators.find(c) != std::string_view::npos) separator = c;
        if (separator != 0 && c == separator) {
            c = '\0';
            // At the limit the separator is still zeroed, so "a,b,c" with two fields gives "a" and
            // "b", not "b,c". A separator in the last byte of the span starts no field, because
            // its pointer would lie outside the text.
            if (count == most || &c + 1 == text.data() + text.size()) break;
            fields[count++] = &c + 1;
        }
    }
    return count;
}

// Example: ";12345=2512?" loses the two marks, becomes "12345=2512" and is cut at "=" to "12345".
// A text without these marks comes back unchanged.
std::string PinpadTrackAccount(std::string_view track) {
    std::string account(track);
    if (const std::size_t semi = account.find(';'); semi != std::string::npos) account.erase(semi, 1);
    if (const std::size_t mark = account.find('?'); mark != std::string::npos) account.erase(mark, 1);
    if (const std::size_t equals = account.find('='); equals != std::string::npos) account.resize(equals);
    return account;
}

std::string PromptCardNumber(RegisterContext& context) {
    FunctionPrompt prompt;
    char caption[64];
    std::snprintf(caption, sizeof caption, "%s : ", "Card#");
    prompt.caption = caption;
    prompt.maxLength = 20;
    prompt.exitKeys = {end_code::ScannerData, end_code::CardData, kCardPromptKey};
    prompt.deviceKeys = true;
    const int key = RunFunctionPrompt(context, prompt);

    std::string number = prompt.text;
    switch (key) {
    case end_code::Enter:
        if (number.empty()) {
            RegisterSettings& settings = context.settings();
            // The pinpad is read only after Enter on an empty answer; with pp_port 0 the answer
            // stays empty.
            if (settings.number(settings.terminal_block(),
                                shared::termtag_field(shared::TermTagField::pp_port)) != 0)
                number = PinpadTrackAccount(keys_host(context).ReadPinpadCard(context));
        }
        break;
    case end_code::Escape:
        number.clear();
        break;
    case end_code::ScannerData:
        number = context.prompts().scan_buffer.substr(0, kCardNumberLength);
        break;
    case end_code::CardData:
        // A swiped track is only cut to length here; it does not pass through PinpadTrackAccount
        // as a pinpad track does.
        number = sale_features(context).SwipedTrack(context, 1).substr(0, kCardNumberLength);
        break;
    default:
        break;
    }
    return number;
}

std::string PromptAuthorizationNumber(RegisterContext& context, QWidget* owner) {
    return PromptAuthorizationCode(context, owner);
}

} // namespace reg
