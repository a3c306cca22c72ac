// Prescription, lottery and held-order barcodes (see special_barcodes.h).
#include "register/core/special_barcodes.h"

#include <algorithm>
#include <cctype>

#include "platform/binary/record_image.h"
#include "platform/data/data_errors.h"
#include "register/core/text_routines_core.h"
#include "register/data/rounding.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::TermTagField;

int setting(std::span<const std::uint8_t> record, TermTagField field) {
    return static_cast<int>(platform::read_int(record, shared::termtag_field(field)));
}

bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

std::string CodePiece(std::string_view code, int start, int length) {
    const std::size_t from = static_cast<std::size_t>(std::max(start, 1) - 1);
    if (length <= 0 || from >= code.size()) return {};
    return std::string(code.substr(from, static_cast<std::size_t>(length)));
}

// ---- TPrescriptionBarcode ----

TPrescriptionBarcode::TPrescriptionBarcode(std::span<const std::uint8_t> terminal_record) {
    if (terminal_record.empty()) return;
    Sentinel =
        platform::read_text(terminal_record, shared::termtag_field(TermTagField::prescription_sentinal));
    NumberStart = setting(terminal_record, TermTagField::prescription_start_position);
    NumberLength = setting(terminal_record, TermTagField::prescription_length);
    AmountStart = setting(terminal_record, TermTagField::prescription_amount_start_position);
    AmountLength = setting(terminal_record, TermTagField::prescription_amount_length);
    CentsStart = setting(terminal_record, TermTagField::prescription_cents_start_position);
}

int TPrescriptionBarcode::MinimumLength() const {
    return static_cast<int>(Sentinel.size()) + NumberLength + AmountLength;
}

bool TPrescriptionBarcode::IsPrescriptionBarcode(std::string_view code) const {
    return static_cast<int>(code.size()) >= MinimumLength() && code.starts_with(Sentinel);
}

void TPrescriptionBarcode::Parse(std::string_view code) {
    RxNumber = CodePiece(code, NumberStart, NumberLength);
    Dollars = SafeStrToFloat(CodePiece(code, AmountStart, CentsStart - AmountStart));
    const std::string cents = CodePiece(code, CentsStart, 2);
    if (!all_digits(cents))
        throw platform::data::ConversionError("'0." + cents +
                                              "' is not a valid amount of cents in the prescription barcode");
    Cents = SafeStrToFloat("0." + cents);
    Amount = Dollars + Cents;
}

void TPrescriptionBarcode::Clear() {
    RxNumber.clear();
    Dollars = Cents = Amount = 0.0;
}

// ---- TLotteryBarcode ----

void TLotteryBarcode::Clear() {
    Kind.clear();
    ItemCode.clear();
    Amount = 0.0;
}

bool TLotteryBarcode::Recognise(std::string_view code) {
    if (code.size() > 3) {
        if (code.starts_with("22"))
            Kind = "22";
        else if (code.starts_with("980"))
            Kind = "980";
    }
    return !Kind.empty();
}

bool TLotteryBarcode::IsLotteryBarcode(std::string_view code) {
    return Recognise(code) && code.size() > 11;
}

void TLotteryBarcode::Parse(std::string_view code) {
    ItemCode.clear();
    Amount = 0.0;
    if (Kind == "22") {
        ItemCode = CodePiece(code, 3, 4);
        Amount = round_cents(SafeStrToFloat(CodePiece(code, 7, 6)) * 0.01);
    } else if (Kind == "980") {
        ItemCode = CodePiece(code, 4, 4);
        Amount = round_cents(SafeStrToFloat(CodePiece(code, 8, 5)) * -0.01);
    }
}

// ---- Held orders ----

bool IsHeldOrderBarcode(std::string_view text) {
    return text.size() >= 4 && std::toupper(static_cast<unsigned char>(text[0])) == 'O' &&
           std::toupper(static_cast<unsigned char>(text[1])) == 'H';
}

std::string HeldOrderNumber(std::string_view text) {
    return text.size() <= 2 ? std::string() : std::string(text.substr(2));
}

} // namespace reg
