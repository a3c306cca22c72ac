// The item entry's prescription and lottery barcodes (see special_barcode_entry.h).
#include "register/sale/special_barcode_entry.h"

#include "register/core/register_context.h"
#include "register/core/special_barcodes.h"
#include "register/customers/code_trimming.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

// Recognises prescription and lottery codes with the readers held by the context and hands back
// what the sale line needs. Each parse function clears its reader first, then tests the code, and
// fills its outputs after a successful parse; an answer of 0 leaves them untouched.
int ParsePrescriptionBarcode(RegisterContext& context, std::string_view code, bool reentry, double& amount) {
    context.PrescriptionLine = false;
    TPrescriptionBarcode* reader = context.PrescriptionBarcode.get();
    if (reader == nullptr) return 0;
    reader->Clear();
    if (!reader->IsPrescriptionBarcode(code) || reentry) return 0;
    reader->Parse(code);
    amount = reader->Amount;
    context.PrescriptionNumber = reader->RxNumber;
    // Set after Parse, so an error thrown there leaves the mark false, as the first line of the
    // function put it.
    context.PrescriptionLine = true;
    return 1;
}

std::string PrescriptionProductCode(RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    std::string code = settings.text(
        settings.store_block(), shared::storetag_field(shared::StoreTagField::prescription_product_code));
    normalize_code(context, code);
    return code;
}

int ParseLotteryBarcode(RegisterContext& context, std::string_view code, bool reentry, std::string& item_code,
                        double& amount) {
    TLotteryBarcode* reader = context.LotteryBarcode.get();
    if (reader == nullptr) return 0;
    reader->Clear();
    if (!reader->IsLotteryBarcode(code) || reentry) return 0;
    reader->Parse(code);
    item_code = reader->ItemCode;
    // Trimmed like a typed item code so that both spellings of the same item compare equal.
    normalize_code(context, item_code);
    amount = reader->Amount;
    return 1;
}

} // namespace reg
