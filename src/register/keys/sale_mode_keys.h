// The sale modes, price types, shift scans and transaction types: GIFT_RECEIPT (57),
// VOID_STATE (62), SHIFT_SCAN1 to SHIFT_SCAN9 (77 to 79, 95 to 100), RECEIPT_ON_OFF (83),
// PRICE_TYPE_A to PRICE_TYPE_NULL and PRICE_TYPE_MENUS (84 to 88), GIFT_CERTIFICATE (102) and
// TRANS_TYPE_VOID, TRANS_TYPE_RETURN and TRANS_TYPE_EXCHANGE (166 to 168). They set modes that
// shape the sale that follows, or open a void, return or exchange against an earlier receipt
// (original_receipt_lookup.h) or the sale of a gift certificate.
#pragma once

#include <cstdint>

namespace reg {

class RegisterContext;
struct FunctionCall;

// Transaction types the transaction-type functions open.
inline constexpr std::uint8_t kVoidTransaction = 1;
inline constexpr std::uint8_t kReturnTransaction = 26;
inline constexpr std::uint8_t kExchangeTransaction = 27;
inline constexpr std::uint8_t kGiftCertificateTransaction = 23;
// The custom jobs of a return and of an exchange.
inline constexpr int kReturnJob = 9012;
inline constexpr int kExchangeJob = 9010;
// The status-bar panel of the receipt state and of the gift-receipt request.
inline constexpr int kReceiptStatePanel = 3;

// The price-type lock of the lodge tarr edition: with a customer attached whose record in the
// customer table has a "type" of 1 or more, the price type may not change (and nothing sounds).
bool PriceTypeLocked(RegisterContext& context);

void GiftReceiptKey(RegisterContext& context, FunctionCall& call);     // 57
void VoidStateKey(RegisterContext& context, FunctionCall& call);       // 62
void ShiftScanKey(RegisterContext& context, FunctionCall& call);       // 77 to 79, 95 to 99
void ValidationFormKey(RegisterContext& context, FunctionCall& call);  // 100
void ReceiptOnOffKey(RegisterContext& context, FunctionCall& call);    // 83
void PriceTypeKey(RegisterContext& context, FunctionCall& call);       // 84, 85, 86, 88
void PriceTypeMenuKey(RegisterContext& context, FunctionCall& call);   // 87
void GiftCertificateKey(RegisterContext& context, FunctionCall& call); // 102
void TransTypeKey(RegisterContext& context, FunctionCall& call);       // 166, 167
void ExchangeKey(RegisterContext& context, FunctionCall& call);        // 168

} // namespace reg
