// The receipt model as the receiving form shows it: the receipt types with their digit
// string, the status texts and the list filter.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace receivedesk {

class TL_XferLangtype;

// A text translated through the form's language texts (the English text as key).
using Translate = std::function<std::string(std::string_view)>;

inline constexpr const char* kReceiptTypeTexts[] = {"DIRECT FROM VENDOR", "PURCHASE ORDER", "STORE TRANSFER",
                                                    "CUSTOMER TRANSFER"};
inline constexpr const char* kReceiptStatusTexts[] = {"OPEN", "POSTED", "RECEIVED", "CANCELLED", "SENT"};

// The receipt types offered: the texts and one digit per text giving its code.
struct ReceiptTypes {
    std::vector<std::string> texts;
    std::string codes;

    // The digit at the position; -1 outside the string or for a character that is no digit.
    int PositionToCode(int position) const;
    // The position of the code's digit; -1 when absent.
    int CodeToPosition(int code) const;
    // The text of the code's position; empty for a code the list does not offer.
    std::string TypeText(int code) const;
};

// The list as offered: code 1 only while the PO number is mandatory, else 0, 1, 2 and, in the
// Casavel edition, 3 (its text the receiving language's two customer-transfer texts joined
// by a blank when both are non-empty).
ReceiptTypes BuildReceiptTypes(bool mandatory_po, bool casavel, const Translate& translate,
                               const TL_XferLangtype* language);

// The status text: the receiving language's non-empty text, else the translated English
// one; a null status of a numbered receipt is "OPEN"; a receipt without a number shows
// nothing, nor does a status outside 0 to 4.
std::string ReceiptStatusText(bool status_null, int status, bool has_number, const Translate& translate,
                              const TL_XferLangtype* language);

// The list's choices: "All Orders", "Open Orders" (0 and 4), "Posted Orders" (1) and the
// hidden "Closed Orders" (2).
enum class ReceiptView { All, Open, Posted, Closed };
inline constexpr const char* kReceiptViewCaptions[] = {"All Orders", "Open Orders", "Posted Orders",
                                                       "Closed Orders"};

struct ReceiptFilter {
    bool on = true;
    int first = 0;
    int second = 4;

    static ReceiptFilter For(ReceiptView view);
    // Only TYPE 1 rows; with the filter on, only those whose status is one of the two.
    bool Accepts(int type, int status) const;
};

// "%s  [%s]" for "All Orders", the title alone otherwise.
std::string ReceiptListCaption(std::string_view title, ReceiptView view, std::string_view view_caption);

// What the new-receipt dialog hands back for the new header: the type code, the stores, the
// reference and the receipt number (the proposed one unless the user changed it).
struct NewReceiptValues {
    int type_code = 0;
    int to_store = 0;
    int from_store = 0;
    std::string reference;
    std::string number;
};

// A quantity as a whole number, zero as an empty text.
std::string QtyAsIntegerBlankZero(double value);
// A money value shown with "%f".
std::string DollarValueText(double value);

} // namespace receivedesk
