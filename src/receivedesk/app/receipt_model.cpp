/*
 * Turns the codes of a receipt (type, status, list view) into the texts the form shows, and list
 * positions back into codes. BuildReceiptTypes fills texts and codes in step, one digit per text,
 * and the ReceiptTypes lookups rely on that pairing to get from a list position to a code and
 * back. The remaining functions keep no state; their results depend on the arguments and the
 * translation sources passed in.
 */
#include "receivedesk/app/receipt_model.h"

#include <cmath>
#include <cstdio>

#include "receivedesk/data/xfer_lang.h"

namespace receivedesk {

int ReceiptTypes::PositionToCode(int position) const {
    if (position < 0 || position >= static_cast<int>(codes.size())) return -1;
    const char c = codes[static_cast<std::size_t>(position)];
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// Positions and codes differ once the list is shortened: with codes "1", code 1 is at position 0
// and code 0 gives -1.
int ReceiptTypes::CodeToPosition(int code) const {
    if (code < 0 || code > 9) return -1;
    const std::size_t at = codes.find(static_cast<char>('0' + code));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string ReceiptTypes::TypeText(int code) const {
    const int position = CodeToPosition(code);
    if (position < 0 || position >= static_cast<int>(texts.size())) return {};
    return texts[static_cast<std::size_t>(position)];
}

ReceiptTypes BuildReceiptTypes(bool mandatory_po, bool casavel, const Translate& translate,
                               const TL_XferLangtype* language) {
    ReceiptTypes types;
    types.codes = mandatory_po ? "1" : (casavel ? "0123" : "012");
    for (const char digit : types.codes) {
        const int code = digit - '0';
        // The digits run from 0 to 3 at most, so each is a valid index into the four type texts.
        std::string text = translate(kReceiptTypeTexts[code]);
        if (code == 3 && language) {
            const std::string first = language->CustomerText();
            const std::string second = language->CustomerTransferText();
            if (!first.empty() && !second.empty()) text = first + " " + second;
        }
        types.texts.push_back(std::move(text));
    }
    return types;
}

std::string ReceiptStatusText(bool status_null, int status, bool has_number, const Translate& translate,
                              const TL_XferLangtype* language) {
    if (!has_number) return {};
    // The missing number is tested first, so a null status becomes 0 only for a numbered receipt.
    if (status_null) status = 0;
    if (status < 0 || status > 4) return {};
    if (language) {
        const std::string texts[] = {language->StatusOpenText(), language->StatusPostedText(),
                                     language->StatusReceivedText(), language->StatusCancelledText(),
                                     language->StatusSentText()};
        if (!texts[status].empty()) return texts[status];
    }
    return translate(kReceiptStatusTexts[status]);
}

ReceiptFilter ReceiptFilter::For(ReceiptView view) {
    switch (view) {
    case ReceiptView::All:
        // With the filter off Accepts ignores the two statuses, but it still refuses types other
        // than 1.
        return {false, 0, 4};
    case ReceiptView::Open:
        return {true, 0, 4};
    case ReceiptView::Posted:
        // A view of a single status names it twice, because Accepts compares with both values.
        return {true, 1, 1};
    case ReceiptView::Closed:
        return {true, 2, 2};
    }
    return {};
}

bool ReceiptFilter::Accepts(int type, int status) const {
    if (type != 1) return false;
    return !on || status == first || status == second;
}

std::string ReceiptListCaption(std::string_view title, ReceiptView view, std::string_view view_caption) {
    if (view != ReceiptView::All) return std::string(title);
    return std::string(title) + "  [" + std::string(view_caption) + "]";
}

std::string QtyAsIntegerBlankZero(double value) {
    const double whole = std::round(value);
    // The test follows the rounding, so 0.4 and -0.4 give an empty text and no "-0" appears; 2.5
    // gives "3".
    if (whole == 0) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", whole);
    return text;
}

std::string DollarValueText(double value) {
    char text[64];
    // "%f" writes six decimals, so 12.5 becomes "12.500000".
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

} // namespace receivedesk
