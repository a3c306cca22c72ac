// The accounts-receivable settings record and its holder.
#include "shared/settings/acctag.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace shared {

const platform::BinaryLayout& acctag_layout() {
    using K = platform::FieldKind;
    static const platform::BinaryLayout layout("ACCTAGtype", kAccTagSize,
                                               {
                                                   {"reserved1", 0, 112, K::Bytes},
                                                   {"NextBatch", 112, 8, K::Bytes},
                                                   {"InvoiceType", 120, 2, K::Int16},
                                                   {"reserved2", 122, 566, K::Bytes},
                                                   {"CreditNoteType", 688, 2, K::Int16},
                                                   {"reserved3", 690, 58, K::Bytes},
                                                   {"ReceiptType", 748, 2, K::Int16},
                                                   {"reserved4", 750, 274, K::Bytes},
                                               });
    return layout;
}

namespace {
const platform::BinaryField& field(std::string_view name) {
    return acctag_layout().field(name);
}
} // namespace

TACCTag::TACCTag(std::string_view BaseDir, std::string_view Name) : TTess_Conf_readwrite(BaseDir, Name) {
    init_record(kAccTagSize);
}

void TACCTag::writeNextBatch(std::int16_t value) {
    const std::string text = std::to_string(value).substr(0, 5);
    const auto& f = field("NextBatch");
    std::uint8_t* at = GetBuf() + f.offset;
    std::fill(at, at + f.width, std::uint8_t{0});
    std::copy(text.begin(), text.end(), at);
}

std::int32_t TACCTag::readNextBatch() const {
    const auto& f = field("NextBatch");
    const char* at = reinterpret_cast<const char*>(GetBuf() + f.offset);
    std::size_t n = 0;
    while (n < f.width && at[n] != '\0')
        ++n;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(at, at + n, value);
    return ec == std::errc() && end == at + n ? value : 0;
}

std::int16_t TACCTag::readInvoiceType() const {
    return static_cast<std::int16_t>(get_int(field("InvoiceType")));
}
void TACCTag::writeInvoiceType(std::int16_t value) {
    put_int(field("InvoiceType"), 0, value);
}
std::int16_t TACCTag::readCreditNoteType() const {
    return static_cast<std::int16_t>(get_int(field("CreditNoteType")));
}
void TACCTag::writeCreditNoteType(std::int16_t value) {
    put_int(field("CreditNoteType"), 0, value);
}
std::int16_t TACCTag::readReceiptType() const {
    return static_cast<std::int16_t>(get_int(field("ReceiptType")));
}
void TACCTag::writeReceiptType(std::int16_t value) {
    put_int(field("ReceiptType"), 0, value);
}

TRECVBLE::TRECVBLE(std::string_view ProgramDir, std::string_view DataDir)
    : program_dir_(ProgramDir), acctag_(std::make_unique<TACCTag>(DataDir, kAccTagFileName)) {
    SetDataDirectory(DataDir, "SYS");
}

} // namespace shared
