// The Telium and Moneris terminal slips.
#include "register/print/terminal_slips.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/card_slip_sources.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/terminal_kinds.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/print/print_host.h"
#include "register/print/printer_output.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

std::string ts_term_text(const RegisterContext& context, shared::TermTagField field) {
    RegisterSettings& settings = context.settings();
    return settings.text(settings.terminal_block(), shared::termtag_field(field));
}

// Both slips use this test on a debit sale. When it holds they print the approval label with a
// blank value, and they remember having done so to add the si_line_feeds blank lines near the end.
bool ts_response_blank(std::int32_t code) {
    return code == -1 || code == -2 || code == 0 || code == -60;
}

// Signed whole cents as dollars, rounded to cents, without sign.
double ts_dollars(std::int64_t cents) {
    // The sign is dropped because the callers express it through the label instead: -1250 cents
    // prints as 12.50 beside a refund label.
    return std::abs(round_cents(static_cast<double>(cents) / 100.0));
}

// Just "2" and "1" select an account; an empty or other value gives the default account text.
std::string ts_account_name(const AuthTexts& texts, std::string_view account) {
    return texts.at(account == "2"   ? auth_text::ChequingText
                    : account == "1" ? auth_text::SavingsText
                                     : auth_text::DefaultAccountText);
}

// The refund test comes first, so a refund whose kind is 2 prints as a refund and not as a
// completion.
std::size_t ts_transaction_text(bool refund, std::uint8_t kind) {
    return refund ? auth_text::RefundText : kind == 2 ? auth_text::CompletionText : auth_text::PurchaseText;
}

// The pre-chit feed and cut of the customer copy.
void ts_pre_chit(RegisterContext& context, SlipWriter& out, const SlipTenders& tenders) {
    const CardAuthorization& auth = context.CardSlip.auth;
    using F = shared::TermTagField;
    // There must be something from a card to separate: a card number, a licence number, an
    // approval text or a debit tender. Both cutter settings must be non-zero as well. The feed
    // precedes the cut so that the lines already printed are moved past the cutter.
    if ((!auth.cardNumber.empty() || !auth.licenceNumber.empty() || !auth.approvalText.empty() ||
         tenders.debit) &&
        TerminalNumber(context, F::auto_cutter) != 0 && TerminalNumber(context, F::auto_cut_pre_chit) != 0) {
        out.crlf(5);
        reg_printer_control(context, context.CurrentPrinterSlot, print_code::Cutter);
    }
}

// A title from the slip texts wins. Otherwise it is built from the store's cheque tender, where
// cheque_type counts from one and Tenders.names from zero, so 3 reads names[2]. The range check
// guards that index; an unset type leaves the name empty.
std::string ts_conversion_title(RegisterContext& context, const AuthTexts& texts) {
    std::string title = texts.at(auth_text::ConversionTitle);
    if (!title.empty()) return title;
    RegisterSettings& settings = context.settings();
    const std::int64_t cheque =
        settings.number(settings.store_block(), shared::storetag_field(shared::StoreTagField::cheque_type));
    const std::string name = cheque >= 1 && cheque <= kMaxTenders
                                 ? context.Tenders.names[static_cast<std::size_t>(cheque - 1)]
                                 : std::string();
    return name + " Conversion";
}

// The card lines both slips share: card type, masked number and expiry, or the cheque lines.
void ts_card_lines(RegisterContext& context, SlipWriter& out, const AuthTexts& texts,
                   const SlipTenders& tenders, std::string_view card_name, bool debit, bool current,
                   bool copy) {
    const CardAuthorization& auth = context.CardSlip.auth;
    if (tenders.cheque) {
        // Both strings stay empty when there is no cheque line. The account label is then printed
        // without a value and the masked card number takes the place of the cheque number. A
        // cheque line that yields no number gets no "#" line.
        std::string parsed, number;
        if (!auth.chequeLine.empty()) ParseChequeLine(auth.chequeLine, parsed, true, number);
        out.label(register_account_label(context), parsed);
        if (!number.empty())
            out.label("#", number);
        else if (auth.chequeLine.empty())
            out.label("#", MaskCardNumber(auth.cardNumber, copy, 3));
        return;
    }
    out.label(texts.at(auth_text::CardTypeLabel), card_name_printed(card_name));
    // The last argument selects the masking: 0 for a credit card, 1 for debit, 2 for the licence
    // number and 3 in the cheque case. Both slips pass their merchant flag as copy, so the two
    // copies can be masked differently.
    out.label(texts.at(debit ? auth_text::DebitCardLabel : auth_text::CardLabel),
              MaskCardNumber(auth.cardNumber, copy, debit ? 1 : 0));
    // Debit slips have no expiry line. On a credit slip the label appears even when the card data
    // is not current, but its value stays blank unless the authorization type shows all details.
    if (!debit && !AuthTypeHidesExpiry(context))
        out.label(texts.at(auth_text::ExpiryLabel), current || AuthTypeShowsAllDetails(context)
                                                        ? MaskExpiry(context, auth.expiry, copy, false)
                                                        : std::string());
}

void ts_licence_line(RegisterContext& context, SlipWriter& out, const AuthTexts& texts, bool copy) {
    const CardAuthorization& auth = context.CardSlip.auth;
    if (auth.licenceNumber.empty()) return;
    // The province is put in front unmasked: "ON" gives "ON-" followed by the masked licence
    // number.
    const std::string prefix = auth.licenceProvince.empty() ? std::string() : auth.licenceProvince + "-";
    out.label(texts.at(auth_text::LicenceLabel), prefix + MaskCardNumber(auth.licenceNumber, copy, 2));
}

// Labels for the three optional amounts, each in a plain and a negative wording. The callers fill
// it by position, so a field inserted in the middle would shift their texts without a compile
// error.
struct ExtraTexts {
    const char* tip;
    const char* refundTip;
    const char* cashback;
    const char* refundCashback;
    const char* surcharge;
    const char* refundSurcharge;
};

// Amount, extras and total of the card data, without sign.
void ts_amount_lines(SlipWriter& out, const AuthTexts& texts, const ExtraTexts& extra) {
    const CardAuthorization& auth = out.context().CardSlip.auth;
    const bool refund = auth.amountCents < 0;
    out.amount(texts.at(refund ? auth_text::RefundAmountLabel : auth_text::PurchaseAmountLabel),
               ts_dollars(auth.amountCents));
    // The wording follows the sign of each amount itself, not that of the purchase, and a zero
    // amount leaves its line out.
    auto line = [&](std::int32_t cents, const char* plain, const char* negative) {
        if (cents != 0) out.amount(cents < 0 ? negative : plain, ts_dollars(cents));
    };
    line(auth.tipCents, extra.tip, extra.refundTip);
    line(auth.cashbackCents, extra.cashback, extra.refundCashback);
    line(auth.surchargeCents, extra.surcharge, extra.refundSurcharge);
    // Without extras the total would merely repeat the amount line. For 2000 cents with a tip of
    // 300 and a surcharge of 100 it prints 24.00. The cast makes the whole addition run in 64
    // bits.
    if (auth.tipCents != 0 || auth.cashbackCents != 0 || auth.surchargeCents != 0)
        out.amount("TOTAL", ts_dollars(static_cast<std::int64_t>(auth.amountCents) + auth.tipCents +
                                       auth.cashbackCents + auth.surchargeCents));
}

// The signature and phone lines of a slip's disclaimer block.
void ts_signature_lines(RegisterContext& context, SlipWriter& out, const AuthTexts& texts) {
    // The capture of a pre-authorization gets no signature line here, but the phone line depends
    // on its own setting alone and can still follow.
    if (!SaleIsPreAuthCapture(context)) out.signature(texts.at(auth_text::SignatureLabel));
    if (TerminalNumber(context, shared::TermTagField::phone_number_on_receipt) != 0)
        out.signature(texts.at(auth_text::SecondSignatureLabel));
}

} // namespace

// One SlipWriter starts at the caller's line count and carries it through to the return. Text that
// helpers print outside the writer is added with add_lines, so the caller's page layout stays in
// step. A missing terminal or a std::exception answers the starting count.
int print_telium_slip(RegisterContext& context, bool wide, int lines, bool merchant,
                      const PageCheck& page_check) {
    const TeliumSlipSource* terminal = context.TeliumSlip;
    if (terminal == nullptr) return lines;
    try {
        using F = shared::TermTagField;
        const CardAuthorization& auth = context.CardSlip.auth;
        const SlipTenders tenders = slip_tenders(context);
        const bool has_card = !auth.cardNumber.empty();
        const bool copy = merchant;
        SlipWriter out(context, lines);
        // The cut must come before the first line of this slip, or it would fall inside it. A wide
        // page invoice and the merchant copy go without it.
        if (!wide && !merchant) ts_pre_chit(context, out, tenders);
        // This flag gates much of the detail below: entry mode, account, extras, sequence, host
        // fields and chip tags. Without it the slip falls back on the tender amounts and on the
        // English texts.
        const bool current = card_data_current(context);
        const bool french = auth.french && current;
        const AuthTexts texts(context, french);

        if (has_card) {
            out.crlf();
            if (terminal->Tag(600) == "1") {
                out.centred("DEMO MODE");
                out.crlf();
            }
            if (tenders.debit) out.centred(french ? "RELEVE D'OPERATION" : "TRANSACTION RECORD");
            out.text_file("CHITADDR.PRN");
            if (tenders.cheque) {
                out.centred(ts_conversion_title(context, texts));
                out.crlf();
            }
            out.date_line();
            // The page check receives the count so far and its answer becomes the new count. It is
            // called again further down, ahead of the disclaimers and signatures.
            if (wide && page_check) out.set_lines(page_check(out.lines()));
            ts_card_lines(context, out, texts, tenders, tenders.cardTenderName, tenders.debit, current, copy);
            if (current) {
                out.label(texts.at(auth_text::AccountTypeLabel), terminal->EntryModeText());
                if (tenders.debit)
                    out.label(texts.at(auth_text::AccountLabel), ts_account_name(texts, terminal->Tag(305)));
                out.label(texts.at(auth_text::TransactionTypeLabel),
                          texts.at(ts_transaction_text(auth.amountCents < 0, auth.transactionKind)));
                ts_amount_lines(out, texts,
                                {"Tip Amount", "Refund Tip Amount", "Cashback Amount", "CR Cashback Amt",
                                 "Surcharge Amt", "CR Surcharge $$"});
            } else {
                // With no current card data, the sign of the sale's header amount tells a refund
                // from a purchase instead of auth.amountCents.
                out.label(
                    texts.at(auth_text::TransactionTypeLabel),
                    texts.at(tenders.headerAmount < 0 ? auth_text::RefundText : auth_text::PurchaseText));
                if (tenders.cheque)
                    out.amount(texts.at(auth_text::PurchaseAmountLabel), tenders.chequeAmount);
            }
        }
        ts_licence_line(context, out, texts, copy);
        if (const std::string order = terminal->Tag(111); !order.empty())
            out.label(french ? "#COMMANDE" : "ORDER#", order);
        if (!auth.approvalText.empty() && auth.approvalText != " ")
            out.label(texts.at(auth_text::ApprovalLabel), auth.approvalText);
        bool response_printed = false;
        // The response code asks for this line independently of the approval text above, so both
        // can appear. The flag triggers the extra feed at the end.
        if (tenders.debit && current && ts_response_blank(auth.responseCode)) {
            out.label(texts.at(auth_text::ApprovalLabel), " ");
            response_printed = true;
        }
        if (current) {
            if (!auth.sequence.empty()) {
                std::string number = auth.sequence;
                // pop_back needs a non-empty string, which the test above ensures. It works on a
                // local copy, so the shared card data keeps its full sequence; a one-character
                // sequence leaves the label without a value.
                if (TerminalNumber(context, F::suppress_last_char_sequence_num) != 0) number.pop_back();
                out.label(texts.at(auth_text::SequenceLabel), number);
            }
            for (int i = 0; i < 4; ++i)
                if (!auth.hostFields[static_cast<std::size_t>(i)].empty())
                    out.label(texts.at(auth_text::HostField[i]),
                              auth.hostFields[static_cast<std::size_t>(i)]);
            auto tag_line = [&](std::string_view label, int tag) {
                if (const std::string value = terminal->Tag(tag); !value.empty()) out.label(label, value);
            };
            if (merchant) tag_line("Merchant ID", 602);
            tag_line("Host Message", 402);
            tag_line("Batch#", 500);
            tag_line("Sequence#", 113);
            tag_line("Ref#", 112);
            tag_line("Retrieval Ref#", 404);
            tag_line("Trace#", 406);
            tag_line("AVS", 407);
            tag_line("CVV", 408);
            if (const std::string text = terminal->Tag(311); !text.empty()) out.line(text);
            tag_line("AID", 308);
            tag_line("TVR", 309);
            tag_line("TSI", 310);
            // Tag 312 merely decides whether the line appears; the wording comes from
            // VerificationText().
            if (!terminal->Tag(312).empty()) out.label("CVM", terminal->VerificationText());
            if (!auth.hostMessage.empty()) {
                out.crlf();
                out.centred(auth.hostMessage);
            }
        }
        if (has_card) {
            out.clerk_lines();
            out.crlf(2);
        }
        // This line does not depend on a card number or on current data, so a slip without card
        // lines still states the decision. Empty tags 403 and 401 leave just the word between the
        // dashes.
        std::string result;
        format_string(result, "     %s%s%s", terminal->Tag(403).c_str(),
                      terminal->Approved() ? " - APPROVED - " : " - DECLINED - ", terminal->Tag(401).c_str());
        out.line(result);
        if (terminal->Approved()) out.line("          THANK YOU");
        // This signature is requested by the terminal itself. It is separate from the one that
        // ts_signature_lines prints below under the register's settings.
        if (merchant && terminal->SignatureRequired()) {
            out.crlf();
            out.signature(texts.at(auth_text::SignatureLabel));
            out.crlf();
        }
        if (wide && page_check) out.set_lines(page_check(out.lines()));
        // Credit slips and on-account sales get this block. The disclaimer inside still needs a
        // card number, so an on-account sale without a card can end up with signature lines alone.
        if ((has_card && !tenders.debit && !tenders.cheque) || tenders.onAccount) {
            out.crlf();
            if (has_card && terminal->DisclaimersWanted()) {
                const int width = wide ? 80 : 40;
                out.add_lines(auth.amountCents < 0 ? PrintRefundDisclaimer(context, texts, width)
                                                   : PrintPurchaseDisclaimer(context, texts, width));
            }
            // Two routes lead to the signature lines: the customer copy with print_signature_line
            // set, or either copy when details are kept off copies and auto_copies_signature is
            // set.
            if ((!merchant && TerminalNumber(context, F::print_signature_line) != 0) ||
                (context.CardSlip.noDetailsOnCopies &&
                 TerminalNumber(context, F::auto_copies_signature) != 0))
                ts_signature_lines(context, out, texts);
        }
        if (tenders.cheque && platform::fs::file_exists(context.settings().data_path("CHECK.PRN")))
            out.text_file("CHECK.PRN");
        // The feed stands ahead of the closing lines here, while the Moneris slip puts it after
        // them.
        if (response_printed) out.crlf(static_cast<int>(TerminalNumber(context, F::si_line_feeds)));
        out.add_lines(print_host(context).PrintTerminalClosingLines(context, merchant));
        return out.lines();
    } catch (const std::exception& error) {
        context.LogDiagnostic(std::string("print_telium_slip except: ") + error.what());
        return lines;
    }
}

int print_moneris_slip(RegisterContext& context, int lines, bool merchant) {
    const MonerisSlipSource* pinpad = context.MonerisSlip;
    if (pinpad == nullptr) return lines;
    try {
        using F = shared::TermTagField;
        const CardAuthorization& auth = context.CardSlip.auth;
        // One response object serves the whole slip, so its lines all describe the same
        // transaction.
        const MonerisResponse response = pinpad->LastResponse();
        const SlipTenders tenders = slip_tenders(context);
        const bool has_card = !auth.cardNumber.empty();
        // Debit is taken from the response's account code here, not from the sale's tender. The
        // pre-chit cut and the signature block still look at tenders.debit.
        const bool debit = response.accountCode < 3;
        const bool current = card_data_current(context);
        // The two copies can differ in language. The merchant's follows the terminal setting,
        // upper-cased and tested for a leading "FR", so "fra" counts as French; the customer's
        // follows response language code 4 or 5.
        const bool french =
            merchant ? platform::upper_text(ts_term_text(context, F::language_descriptor)).rfind("FR", 0) == 0
                     : response.languageCode == 4 || response.languageCode == 5;
        const bool ipp320 = IsAuthMonerisIpp320(context);
        SlipWriter out(context, lines);
        if (!merchant) ts_pre_chit(context, out, tenders);
        const AuthTexts texts(context, french);

        if (has_card) {
            out.crlf();
            out.centred(french ? "RELEVE DE TRANSACTION" : "TRANSACTION RECORD");
            out.text_file("CHITADDR.PRN");
            out.date_line();
            ts_card_lines(context, out, texts, tenders, response.cardName, debit, current, merchant);
            if (current) {
                out.label(texts.at(auth_text::AccountTypeLabel), response.entryText);
                if (debit)
                    out.label(texts.at(auth_text::AccountLabel),
                              response.accountChosen
                                  ? response.accountName
                                  : std::string(french ? "DEFAUT FLASH" : "FLASH DEFAULT"));
                out.label(texts.at(auth_text::TransactionTypeLabel),
                          texts.at(ts_transaction_text(auth.amountCents < 0, auth.transactionKind)));
                ts_amount_lines(out, texts,
                                french ? ExtraTexts{"POURBOIRE", "REFUND TIP", "RETRAIT DE FOND",
                                                    "REFUND CASHBACK", "FRAIS", "REFUND SURCHARGE"}
                                       : ExtraTexts{"TIP", "REFUND TIP", "CASHBACK", "REFUND CASHBACK",
                                                    "SURCHARGE", "REFUND SURCHARGE"});
            } else {
                out.label(
                    texts.at(auth_text::TransactionTypeLabel),
                    texts.at(tenders.headerAmount < 0 ? auth_text::RefundText : auth_text::PurchaseText));
            }
        }
        ts_licence_line(context, out, texts, merchant);
        std::string approval;
        // "%.15s" cuts the label to fifteen characters. The line is printed even when the approval
        // text is empty.
        format_string(approval, "%.15s : %s", texts.at(auth_text::SequenceLabel).c_str(),
                      response.approvalText.c_str());
        out.line(approval);
        if (!merchant && response.balanceCard && !response.approved)
            out.amount("Balance", static_cast<double>(response.balanceCents) / 100.0);
        // A refusal by the card and a removed card have their own lines further down, so the two
        // codes are left out for them.
        if (!response.declinedByCard && !response.cardRemoved) {
            out.label("ISO", response.isoCode);
            out.label("Moneris", response.monerisCode);
        }
        if (pinpad->PrintsHostMessage() && !auth.hostMessage.empty()) out.centred(auth.hostMessage);
        if (current) {
            auto field = [&](std::string_view label, const std::string& value) {
                if (!value.empty()) out.label(label, value);
            };
            field("APP Name", response.appName);
            field("APP Label", response.appLabel);
            field("EMV AID", response.aid);
            if (ipp320) {
                if (!(response.visa && response.verificationKind == "H")) field("TVR", response.tvr);
                field("TSI", response.tsi);
                if (merchant) field("FF/DT", response.ffdt);
            } else {
                field("TVR", response.tvr);
            }
        }
        if (has_card) out.clerk_lines();
        out.crlf();
        // In the ipp320 case the wording is put together here from verificationKind; other pinpads
        // supply a ready message. The PIN test is separate, so its line can stand beside the "F"
        // or "Q" one.
        if (ipp320) {
            if (response.verificationKind == "F")
                out.line(french ? " CARTE A PUCE GLISSEE " : " CHIP CARD SWIPED ");
            if (merchant && response.pinVerified) out.line(french ? "Verifiee Par NIP" : "Verified by PIN");
            if (response.verificationKind == "Q")
                out.line(french ? " Defaillance carte a puce " : " Chip Card Malfunction ");
        } else if (!response.verificationMessage.empty()) {
            out.line(response.verificationMessage);
        }
        out.crlf(2);
        if (!response.approved) {
            // declinedByCard is tested first, so with both flags set just the 990 line appears.
            // decisionText, if there is one, follows in either case.
            if (response.declinedByCard) {
                out.centred(french ? " REFUSEE PAR LA CARTE - 990" : " DECLINED BY CARD - 990 ", 39);
                out.crlf(2);
            } else if (response.cardRemoved) {
                out.centred(french ? " CARTEE RETIREE - 991 " : " CARD REMOVED - 991 ", 39);
                out.crlf(2);
            }
        }
        if (!response.decisionText.empty()) out.centred(response.decisionText, 39);
        bool response_printed = false;
        if (debit && response.approved && current && ts_response_blank(auth.responseCode)) {
            out.label(texts.at(auth_text::ApprovalLabel), " ");
            response_printed = true;
        }
        if (merchant && response.approved && !tenders.debit && !tenders.cheque) {
            const bool refund = auth.amountCents < 0;
            if (response.disclaimersWanted)
                out.add_lines(refund ? PrintRefundDisclaimer(context, texts, 40)
                                     : PrintPurchaseDisclaimer(context, texts, 40));
            if (!SaleIsPreAuthCapture(context)) {
                // The host prints this signature line outside the writer, hence the add_lines(1)
                // that keeps the count right. A Mastercard refund gets no signature, and the
                // remaining cases print the pinpad's own signature block.
                if (refund && response.visa) {
                    out.line("*Customer*");
                    print_host(context).PrintRegisterSignatureLine(context,
                                                                   texts.at(auth_text::SignatureLabel));
                    out.add_lines(1);
                } else if (!(refund && response.mastercard)) {
                    for (const std::string& line : response.signatureBlock)
                        out.line(line);
                }
            }
            if (TerminalNumber(context, F::phone_number_on_receipt) != 0)
                out.signature(texts.at(auth_text::SecondSignatureLabel));
        }
        if (!merchant) out.add_lines(print_host(context).PrintTerminalClosingLines(context, false));
        if (response_printed) out.crlf(static_cast<int>(TerminalNumber(context, F::si_line_feeds)));
        return out.lines();
    } catch (const std::exception& error) {
        context.LogDiagnostic(std::string("print_moneris_slip except: ") + error.what());
        return lines;
    }
}

} // namespace reg
