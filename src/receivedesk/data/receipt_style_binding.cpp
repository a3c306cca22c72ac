/*
 * Links the style matrix entry to two sets of receipt lines: the receipt number is read from the
 * current row of the working lines and then used to find or fill a line among the saved ones. The
 * working data set must therefore stand on a row of the right receipt before either step.
 */
#include "receivedesk/data/receipt_style_binding.h"

#include "platform/data/dataset.h"
#include "platform/data/field.h"

namespace receivedesk {

ReceiptStyleBinding::ReceiptStyleBinding(TREC_DetTablefields& working, TREC_DetTablefields& saved)
    : working_(working), saved_(saved) {}

std::string ReceiptStyleBinding::DocumentNumber() {
    platform::data::Field* field = working_.Table ? working_.Table->FindField("IDNUM") : nullptr;
    return field ? field->AsString() : std::string();
}

std::string ReceiptStyleBinding::QuantityFieldName(int mode) const {
    switch (mode) {
    case 0:
    case 9:
        return "XFER_QTY";
    case 1:
        return "UNP_RCPT";
    case 2:
        return "RECEIVED";
    default:
        return {};
    }
}

bool ReceiptStyleBinding::FindSavedLine(const std::string& code) {
    return saved_.Line_Exists(DocumentNumber(), code, "");
}

void ReceiptStyleBinding::FillNewSavedLine(const std::string& style, const std::string& code, double /*q*/) {
    // Only the identifying fields are set here; the quantity is not written and the row is not
    // posted.
    saved_.Table->FieldByName("IDNUM").SetAsString(DocumentNumber());
    saved_.Table->FieldByName("STYLE_").SetAsString(style);
    saved_.Table->FieldByName("CODE").SetAsString(code);
}

} // namespace receivedesk
