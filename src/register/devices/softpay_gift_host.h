// The main form's questions about gift cards sold through a SoftPay terminal: whether the
// store's gift-card host (GC_host) is the SoftPay host of the terminal's own kind (6 with
// Global SoftPay, 7 with Paymentech SoftPay), whether a tender key is the gift-card tender,
// and which lines of the open sale are gift cards the terminal has activated. The sale, void,
// tender and gift-card code ask them to choose the SoftPay gift-card path.
//
// Lines are counted from 0; an index outside the sale's lines (or no open sale) answers
// false. A gift-card line is an item line (not a text line, kind 5) whose item the item table
// marks as a gift card (serial_ 5); its activated flag is the line's `stock` byte, which the
// sale sets when the terminal approved the card's activation.
#pragma once

namespace reg {

class RegisterContext;

// GC_host 6 on a Global SoftPay terminal, or GC_host 7 on a Paymentech SoftPay terminal.
bool IsGiftHostSoftPay(const RegisterContext& context);
// GC_host 7 on a Paymentech SoftPay terminal.
bool IsGiftHostPaymentechSoftPay(const RegisterContext& context);
// GC_host 6 on a Global SoftPay terminal.
bool IsGiftHostGlobalSoftPay(const RegisterContext& context);
// A SoftPay terminal serving either SoftPay gift-card host: the same answer as
// IsGiftHostSoftPay.
bool UsesSoftPayGiftHost(const RegisterContext& context);
// The key is not 0 and is the tender number.
bool MatchesTenderKey(int tender, int key);

// The line is an item line whose code the item table finds as a gift-card item; a missing
// item, or an item table that cannot be read, is no gift card.
bool IsGiftCardLine(RegisterContext& context, int index);
// A gift-card line whose activated flag is set.
bool IsActivatedGiftCardLine(RegisterContext& context, int index);
// With a SoftPay gift-card host, some item line of the open sale is an activated gift card.
bool HasActivatedGiftCard(RegisterContext& context);

} // namespace reg
