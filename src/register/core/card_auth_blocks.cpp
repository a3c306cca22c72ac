#include "register/core/card_auth_blocks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

using platform::BinaryLayout;
using K = platform::FieldKind;

namespace {

constexpr std::string_view kDriverParameters{"\x08\x00\x28", 3};
constexpr std::string_view kMaskedCardNumber = "***************";

} // namespace

const BinaryLayout& CardAuthBlock::layout() {
    static const BinaryLayout l("CardAuthBlock", 576,
                                {
                                    {"request_type", 0, 4, K::Int32},
                                    {"function", 4, 4, K::Int32},
                                    {"driver_parameters", 8, 3, K::Bytes},
                                    {"reserved_11", 11, 1, K::Bytes},
                                    {"terminal_number", 12, 13, K::Text},
                                    {"reserved_25", 25, 7, K::Bytes},
                                    {"transaction_number", 32, 4, K::Int32},
                                    {"amount", 36, 4, K::Int32},
                                    {"swiped", 40, 1, K::UInt8},
                                    {"card_number", 41, 21, K::Text},
                                    {"expiry", 62, 5, K::Text},
                                    {"reserved_67", 67, 81, K::Bytes},
                                    {"track", 148, 41, K::Text},
                                    {"approval", 189, 11, K::Text},
                                    {"result", 200, 4, K::Int32},
                                    {"response_text", 204, 41, K::Text},
                                    {"journal_text_1", 245, 17, K::Text},
                                    {"journal_text_2", 262, 11, K::Text},
                                    {"card_type_code", 273, 1, K::UInt8},
                                    {"account_kind", 274, 1, K::UInt8},
                                    {"french", 275, 1, K::UInt8},
                                    {"driver_text_1", 276, 17, K::Text},
                                    {"driver_text_2", 293, 17, K::Text},
                                    {"date_text", 310, 13, K::Text},
                                    {"time_text", 323, 9, K::Text},
                                    {"reserved_332", 332, 52, K::Bytes},
                                    {"pinpad_flag", 384, 1, K::UInt8},
                                    {"driver_text_3", 385, 39, K::Text},
                                    {"tip", 424, 4, K::Int32},
                                    {"cashback", 428, 4, K::Int32},
                                    {"surcharge", 432, 4, K::Int32},
                                    {"gift_amount", 436, 4, K::Int32},
                                    {"reserved_440", 440, 136, K::Bytes},
                                });
    return l;
}

void CardAuthBlock::SetDriverParameters() {
    platform::write_bytes(bytes_, f("driver_parameters"), kDriverParameters);
}

const BinaryLayout& BankDriverSetup::layout() {
    static const BinaryLayout l("BankDriverSetup", 544,
                                {
                                    {"request_type", 0, 4, K::Int32},
                                    {"function", 4, 4, K::Int32},
                                    {"modem_port", 8, 1, K::UInt8},
                                    {"modem_baud", 9, 4, K::Int32},
                                    {"modem_parity", 13, 1, K::UInt8},
                                    {"modem_data_bits", 14, 1, K::UInt8},
                                    {"modem_stop_bits", 15, 1, K::UInt8},
                                    {"modem_irq", 16, 1, K::UInt8},
                                    {"modem_address", 17, 4, K::Int32},
                                    {"pinpad_type", 21, 1, K::UInt8},
                                    {"pinpad_port", 22, 1, K::UInt8},
                                    {"pinpad_baud", 23, 4, K::Int32},
                                    {"pinpad_parity", 27, 1, K::UInt8},
                                    {"pinpad_data_bits", 28, 1, K::UInt8},
                                    {"pinpad_stop_bits", 29, 1, K::UInt8},
                                    {"pinpad_irq", 30, 1, K::UInt8},
                                    {"pinpad_address", 31, 4, K::Int32},
                                    {"host_phone_number", 35, 15, K::Text},
                                    {"pay_code_modes", 50, 1, K::UInt8, 12},
                                    {"phone_type", 62, 1, K::UInt8},
                                    {"routing_address", 63, 21, K::Text},
                                    {"delay_level", 84, 1, K::UInt8},
                                    {"flag", 85, 1, K::UInt8},
                                    {"aux_lines", 86, 31, K::Text, 6},
                                    {"terminal_number", 272, 4, K::Int32},
                                    {"server_directory", 276, 51, K::Text},
                                    {"setup_answer", 327, 4, K::Int32},
                                    {"reserved_331", 331, 213, K::Bytes},
                                });
    return l;
}

std::uint8_t BankDriverSetup::PayCodeMode(int code) const {
    if (code < 1 || code > kPayCodeCount) return 0;
    return static_cast<std::uint8_t>(platform::read_int(bytes_, f("pay_code_modes"), code - 1));
}

void BankDriverSetup::SetPayCodeMode(int code, std::uint8_t mode) {
    if (code < 1 || code > kPayCodeCount) return;
    platform::write_int(bytes_, f("pay_code_modes"), mode, code - 1);
}

const BinaryLayout& BankDriverRequest::layout() {
    static const BinaryLayout l("BankDriverRequest", 60,
                                {
                                    {"request_type", 0, 4, K::Int32},
                                    {"function", 4, 4, K::Int32},
                                    {"answer_value", 8, 4, K::Int32},
                                    {"answer_text", 12, 48, K::Text},
                                });
    return l;
}

const BinaryLayout& ChequeAuthRequest::layout() {
    static const BinaryLayout l("ChequeAuthRequest", 216,
                                {
                                    {"request_type", 0, 4, K::Int32},
                                    {"function", 4, 4, K::Int32},
                                    {"driver_parameters", 8, 3, K::Bytes},
                                    {"reserved_11", 11, 1, K::Bytes},
                                    {"terminal_number", 12, 13, K::Text},
                                    {"reserved_25", 25, 3, K::Bytes},
                                    {"transaction_number", 28, 4, K::Int32},
                                    {"amount", 32, 4, K::Int32},
                                    {"swiped", 36, 1, K::UInt8},
                                    {"card_number", 37, 21, K::Text},
                                    {"expiry", 58, 5, K::Text},
                                    {"identification", 63, 51, K::Text},
                                    {"micr_text", 114, 21, K::Text},
                                    {"cheque_code", 135, 7, K::Text},
                                    {"short_code", 142, 3, K::Text},
                                    {"approval", 145, 11, K::Text},
                                    {"result_code", 156, 4, K::Int32},
                                    {"message", 160, 56, K::Text},
                                });
    return l;
}

void ChequeAuthRequest::SetDriverParameters() {
    platform::write_bytes(bytes_, f("driver_parameters"), kDriverParameters);
}

std::int32_t AmountToCents(double amount) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", amount * 100.0);
    return static_cast<std::int32_t>(std::strtol(text, nullptr, 10));
}

void write_block_text(std::span<std::uint8_t> image, const platform::BinaryField& field,
                      std::string_view text, std::size_t index) {
    if (index >= field.count) return;
    const std::size_t start = field.offset + index * field.width;
    if (start + field.width > image.size()) return;
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(start), field.width, std::uint8_t{0});
    platform::write_text(image, field, text, index);
}

std::int32_t bank_driver_request(RegisterContext& context, std::span<std::uint8_t> block) {
    if (context.driver_request_hook) return context.driver_request_hook(context, block);
    if (block.size() < 4) return 0;
    // No driver layer: the request's answer reads 0.
    const auto type = static_cast<std::int32_t>(platform::get_u32le(block.data()));
    std::size_t answer = 0;
    if (type == kDriverSetupRequestType && block.size() == BankDriverSetup::kSize)
        answer = BankDriverSetup::layout().field("setup_answer").offset;
    else if (block.size() == BankDriverRequest::kSize)
        answer = BankDriverRequest::layout().field("answer_value").offset;
    else if (type == kCardRequestType && block.size() == CardAuthBlock::kSize)
        answer = CardAuthBlock::layout().field("result").offset;
    else if (type == kChequeRequestType && block.size() == ChequeAuthRequest::kSize)
        answer = ChequeAuthRequest::layout().field("result_code").offset;
    if (answer != 0) platform::put_u32le(block.data() + answer, 0);
    return 0;
}

std::int32_t SaleTransactionNumber(const RegisterContext& context) {
    std::string text = context.Sale.posnumText;
    if (context.Transaction) text = std::as_const(*context.Transaction).header().text("posnum");
    return static_cast<std::int32_t>(std::strtol(platform::trim(text).c_str(), nullptr, 10));
}

void FillForcedTenderApproval(RegisterContext& context) {
    CardAuthBlock& block = context.CardAuth;
    CardAuthBlock& result = context.CardAuthResult;
    block.Clear();
    result.SetResult(1);
    result.SetResponseText("Approved");
    result.SetTransactionNumber(SaleTransactionNumber(context));
    RegisterSettings& settings = context.settings();
    const std::string language =
        settings.text(std::as_const(settings).terminal_block(),
                      shared::termtag_field(shared::TermTagField::language_descriptor));
    result.SetFrench(platform::lower_text(language) == "fr");
    block.SetCardNumber(kMaskedCardNumber);
    result.SetCardNumber(kMaskedCardNumber);
    result.SetExpiry("****");
    block.SetExpiry("");
    result.SetApproval(block.Approval());
}

} // namespace reg
