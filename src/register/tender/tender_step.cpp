// The tender step (see tender_step.h).
#include "register/core/setting_numbers.h"
#include "register/core/supervisor_caption.h"
#include "register/tender/tender_step.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/ui/ui_service.h"
#include "register/core/card_masks.h"
#include "register/core/client_switches.h"
#include "register/core/diagnostic_log.h"
#include "register/core/form_predicates.h"
#include "register/core/language_block.h"
#include "register/core/main_form_services.h"
#include "register/core/option_readers.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/core/sale_text.h"
#include "register/core/terminal_kinds.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/devices/scale.h"
#include "register/sale/line_edit.h"
#include "register/sale/payment_summary.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/sale/subtotal_hooks.h"
#include "register/sale/tender_checks.h"
#include "register/sale/totals_display.h"
#include "register/signin/jenter.h"
#include "register/tender/pay_type_settings.h"
#include "register/tender/tender_features.h"
#include "register/tender/tender_stages.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

// key_data.h's job of a register function (that header's key-data names clash with
// sale_transaction.h's).
int RunKeyCustomJob(RegisterContext& context, int f);

namespace {

using paysettings::alert;
using paysettings::guarded;
using paysettings::pay_type_of;
using paysettings::tender_of;

using shared::StoreTagField;
using shared::TermTagField;

// Language texts of the step.
namespace step_text {
inline constexpr std::size_t BalanceDue = 540;
inline constexpr std::size_t TenderLabel = 573;
} // namespace step_text

// A pay type whose card prefix is one of these characters is a card tender. The digit 0 is not
// among them, so a prefix of '0' makes no card tender.
constexpr const char* kCardCharacters = "123456789Yy";
constexpr const char* kRewardKeyWarning = "Reward Key has not been pressed";
// The supervisor sign-in of a refund beyond the refund limit.
constexpr int kRefundLimitSlot = 2;
constexpr int kRefundLimitLevel = 1;

std::string lang(const RegisterContext& context, std::size_t position) {
    return context.LanguageTexts.TextAt(position);
}

// Pay types count from 1 and the names from 0, so pay type 1 reads names[0]. The caller must have
// checked the range, as run_steps does in its first step.
std::string pay_type_name(const RegisterContext& context, int pay_type) {
    return context.Tenders.names[static_cast<std::size_t>(pay_type - 1)];
}

// Both values go in as C strings, so the format must hold two %s conversions, for a and then b.
std::string fmt(const char* format, const std::string& a, const std::string& b) {
    std::string out;
    format_string(out, format, a.c_str(), b.c_str());
    return out;
}

// Hands the result back so that a refusal can log its closing line and return in one statement.
int end_by(RegisterContext& context, std::string_view reason, int result) {
    context.LogDiagnostic("end receive payment by " + std::string(reason));
    return result;
}

// A supervisor sign-in with the supervisor caption; true when one signed in.
bool supervisor_allows(RegisterContext& context) {
    ShowSupervisorCaption(context);
    Jenter& jenter = context.jenter();
    // The user file is opened here only when its handle is negative, and closed again only in that
    // case, so a file that was already open stays open for whoever opened it. When the open fails
    // no prompt appears and user stays 0, which counts as a refusal.
    const bool opens = jenter.user_file() < 0;
    int user = 0;
    if (!opens || jenter.user_file_open() >= 0) {
        user = jenter.prompt_user_login(kRefundLimitSlot, kRefundLimitLevel, 0);
        if (opens) jenter.user_file_close();
    }
    context.form().RedrawEntryPrompt();
    return user != 0;
}

bool customer_attached(const RegisterContext& context) {
    return HasCustomer(context, 0);
}

// No transaction gives 0, the same answer as a header whose type is 0. A caller that must tell the
// two apart tests context.Transaction first, as nothing_to_pay does.
std::int64_t transaction_type(const RegisterContext& context) {
    return context.Transaction ? std::as_const(*context.Transaction).header().integer("type") : 0;
}

// Step 3: nothing to pay.
bool nothing_to_pay(RegisterContext& context) {
    const SaleState& sale = context.Sale;
    if (!sale.open || !context.Transaction || context.Transaction->line_count() == 0) return true;
    const std::int64_t type = transaction_type(context);
    // Types 0, 1, 26 and 27 may go on with both amounts at zero. Another type needs a sales or
    // returns amount: type 7 with both at 0.0 stops here even though it has lines.
    if (type != 0 && type != 1 && type != 26 && type != 27 && sale.totals.salesAmount == 0.0 &&
        sale.totals.returnsAmount == 0.0)
        return true;
    // A terminal that demands a customer stops the payment until one is attached, unless
    // OfflineFlag is set or the type is 7 or 32 to 35. The caller cannot tell this from an empty
    // sale and logs "no record" for both.
    const bool paid_out = type == 7 || (type >= 32 && type <= 35);
    return TerminalNumber(context, TermTagField::mandatory_customer_entry) != 0 && !customer_attached(context) &&
           context.OfflineFlag == 0 && !paid_out;
}

// Step 7: the pay type's own restrictions.
bool pay_type_refuses(RegisterContext& context, const TenderRun& run) {
    // Relies on two earlier steps: run.typed and run.tender come from the typed amount, and
    // payment.amountDue from the CalcPaymentSummary call just before this one.
    const int pay = run.payType;
    const auto index = static_cast<std::size_t>(pay - 1);
    const WorkingTotals& totals = context.Sale.totals;
    if (pay == pay_type_of(context, StoreTagField::food_stamp_type) && !run.typed &&
        StoreNumber(context, StoreTagField::allow_exact_food_stamp_tendering) == 0)
        return true;
    // A pay type with this setting needs a typed amount, but only while the total is positive;
    // refunds and zero totals may still use the key alone.
    if (StoreNumber(context, StoreTagField::force_tender, index) != 0 && !run.typed && totals.total > 0.0) return true;
    // The due amount is taken without its sign, so refunds follow the same rule: with -20.00 due,
    // a typed 20.00 passes and 20.01 is refused. An untyped tender is left out because its amount
    // is only set later, in step 16.
    if (StoreNumber(context, StoreTagField::suppress_over_tender, index) != 0 && run.typed &&
        run.tender > std::fabs(context.Sale.payment.amountDue))
        return true;
    if (transaction_type(context) == 6 && pay == pay_type_of(context, StoreTagField::on_acct_type)) return true;
    if (pay == pay_type_of(context, StoreTagField::cheque_type) &&
        StoreNumber(context, StoreTagField::customer_level_cheque_auth_reqd) != 0) {
        if (!customer_attached(context)) return true;
        // The customer file keeps CHEQALLOW as a flag: 0 (or blank) refuses the cheque.
        if (!paysettings::customer_mark_set(context, "CHEQALLOW")) return true;
    }
    return false;
}

bool is_card_tender(const RegisterContext& context, int pay) {
    const char c = context.Tenders.cardPrefix[static_cast<std::size_t>(pay - 1)];
    if (c == 0 || std::string_view(kCardCharacters).find(c) == std::string_view::npos) return false;
    // A credit note on a zero or negative total is no card tender whatever its prefix, so such a
    // refund skips both the swiped-card check and CardEntry.
    return !(pay == pay_type_of(context, StoreTagField::credit_note_type) && context.Sale.totals.total <= 0.0);
}

bool is_foreign(const RegisterContext& context, int pay) {
    const platform::BinaryField& f = shared::storetag_field(StoreTagField::foreign_cash_type);
    const auto block = context.settings().store_block();
    // The setting is six consecutive slots, each with one pay type. The bounds test comes first,
    // so a short store block gives fewer slots instead of a read past its end. Empty slots of 0
    // cannot match, since pay is at least 1 here.
    for (std::size_t k = 0; k < 6; ++k)
        if (f.offset + k < block.size() && block[f.offset + k] == pay) return true;
    return false;
}

// Turns 12.5 into "12.50" and 0.0 into plain "0". The text is then held to kAmountEntryWidth
// characters, with the excess cut from the right.
void rewrite_entry(std::string& entry, double amount) {
    entry = amount == 0.0 ? std::string("0") : format_amount(amount, 2);
    if (entry.size() > kAmountEntryWidth) entry.resize(kAmountEntryWidth);
}

// Runs the numbered steps in order and answers 1 only when FinishPaidSale did. The tender sum is
// first changed in step 17, so the checks and the amount must be settled before it; a refusal
// after that point has to undo the recording itself, as step 18 does.
int run_steps(RegisterContext& context, TenderRun& run) {
    SaleState& sale = context.Sale;
    WorkingTotals& totals = sale.totals;
    const int pay = run.payType;

    // 1.
    context.LogDiagnostic("begin receive payment");
    // Set before the range test, so a refused pay type also stays in tenderPayType. The two
    // receipt flags are cleared so that an earlier tender's values do not carry over.
    sale.tenderPayType = pay;
    sale.receiptPrintFlags[0] = 0;
    sale.receiptPrintFlags[1] = 0;
    // Must come first: later steps index settings and tables by pay - 1, and a pay type of 0 would
    // wrap to a huge index.
    if (pay < 1 || pay > kSaleTenderCount) {
        alert(context);
        return end_by(context, "no record", -1);
    }

    // 2. Refund limit.
    const double limit = StoreReal(context, StoreTagField::refund_transaction_limit);
    // Applies only when money goes back to the customer and a limit is set. With a limit of 50.00,
    // a balance of -50.00 passes and -50.01 asks for a supervisor. The sign-in stands last in the
    // condition so that it opens only when the limit is exceeded.
    if (totals.balanceDue < 0.0 && limit != 0.0 && std::fabs(totals.balanceDue) > std::fabs(limit) &&
        !supervisor_allows(context))
        return end_by(context, "refund limit", -1);

    // 3. Nothing to pay.
    if (nothing_to_pay(context)) {
        alert(context);
        return end_by(context, "no record", -1);
    }

    // 4. Subtotal required.
    if (TerminalNumber(context, TermTagField::subtotal_required) != 0 && !sale.subtotalPressed) {
        AskWarning(context, "123", "Subtotal Required", false);
        alert(context);
        return end_by(context, "subtotal required", -1);
    }

    // 5. Points.
    const int points = pay_type_of(context, StoreTagField::points_type);
    if (pay == points) {
        // Has to run before step 6 parses the entry, because the stage may rewrite that text.
        StageExit exit = PointsPreCheck(context, run);
        // An exit with a reason is logged through end_by; one without a reason returns its result
        // with no closing line. The later stage calls follow the same pattern.
        if (exit.ends) return exit.reason.empty() ? exit.result : end_by(context, exit.reason, exit.result);
    }

    // 6. Typed amount. The maximum is a single-precision setting.
    if (!run.entry.empty()) {
        run.tender = ParseAmountText(run.entry);
        run.typed = true;
        const double maximum = StoreReal(context, StoreTagField::tender_maximum, static_cast<std::size_t>(pay - 1));
        // With a maximum of 500.00, a typed 500.00 passes and 500.01 is refused; a maximum of 0
        // refuses each positive amount. A typed zero is accepted only for points, whose tender may
        // have no money value. The four causes share one log reason.
        if (run.tender > maximum || run.tender > kLargestTypedTender || !CheckFoodStampWholeAmount(context, run) ||
            (run.tender == 0.0 && pay != points)) {
            alert(context);
            return end_by(context, "tender amount beyond max", -1);
        }
    }

    // 7. Pay-type restrictions (the amount due of the totals so far).
    CalcPaymentSummary(context);
    if (pay_type_refuses(context, run)) {
        alert(context);
        return end_by(context, "possible food stamp", -1);
    }

    // 8, 9.
    if (StoreNumber(context, StoreTagField::GC_host) != 0) {
        StageExit exit = RewardGiftCardLines(context, run);
        if (exit.ends) return exit.reason.empty() ? exit.result : end_by(context, exit.reason, exit.result);
    }
    // The order of the conditions matters: the approval question is put only for this client, and
    // the sign-in opens only when approval is needed.
    if (IsClientCasavel(context) && NeedsReissueApproval(context, run) && !supervisor_allows(context)) return -1;

    // 10.
    CalcPaymentSummary(context);

    // 11 to 15.
    run.cardTender = is_card_tender(context, pay);
    if (run.cardTender && run.swipeFlags != 0 && !ValidateCardForPayType(context, run)) {
        beep(context.data());
        return end_by(context, "invalid credit card", -1);
    }
    // The first stage that ends the step keeps the later ones from running. CardEntry is skipped
    // when the tender is no card, when a card was already swiped or when the amount came from the
    // terminal. The other three are called whatever the pay type is, so each must decide for
    // itself whether the run concerns it.
    for (StageExit (*stage)(RegisterContext&, TenderRun&) : {CardEntry, GiftCardTenders, ChequeTender, OnAccountTender}) {
        if (stage == CardEntry && (!run.cardTender || run.swipeFlags != 0 || run.fromTerminal)) continue;
        StageExit exit = stage(context, run);
        if (exit.ends) return exit.reason.empty() ? exit.result : end_by(context, exit.reason, exit.result);
    }

    // 16. The amount when none was typed.
    if (!run.typed) {
        // The foreign test comes first, so a pay type in the foreign slots gets its amount from
        // ForeignAmount and not from the amount due.
        if (is_foreign(context, pay)) {
            StageExit exit = ForeignAmount(context, run);
            if (exit.ends) return exit.reason.empty() ? exit.result : end_by(context, exit.reason, exit.result);
        } else if (pay == pay_type_of(context, StoreTagField::food_stamp_type)) {
            // Food stamps cover only their own part of the sale: with 30.00 due and a foodStampDue
            // of 12.00, the tender becomes 12.00.
            run.tender = totals.foodStampDue;
        } else {
            run.tender = sale.payment.amountDue;
        }
    }
    // Done for typed amounts as well, so the caller gets back the amount in its final form,
    // including changes made by the stages.
    rewrite_entry(run.entry, run.tender);

    // 17. Record the tender.
    tender_of(context, pay) = round_cents(tender_of(context, pay) + run.tender);
    // The condition looks at the food-stamp sum of the whole sale, not at this run's pay type, so
    // a cash tender after a food-stamp one recalculates too. Testing for 0 first keeps an unset
    // pay type from reaching tender_of.
    const int food_stamps = pay_type_of(context, StoreTagField::food_stamp_type);
    if (food_stamps != 0 && StoreNumber(context, StoreTagField::tax_forgiveness_food_stamps) != 0 &&
        tender_of(context, food_stamps) != 0.0) {
        guarded(context, "calculate subtotal ", [&] { CalculateSubtotal(context); });
        guarded(context, "display summary ", [&] { ShowTotals(context); });
        // The target follows the new balance: if the step began with 20.00 and the recalculation
        // leaves 18.60, step 21 asks for 18.60. Without this, the paid test would still compare
        // with the old amount.
        run.amount = std::fabs(totals.balanceDue);
    }

    // 18.
    if (OnAccountCreditCheck(context, run) != 1) {
        // Step 17 has already recorded the tender, so the refusal must clear it here, before a
        // tender line is built; otherwise the next summary would count money that was not
        // accepted. The check can only fail for the on-account pay type itself, so the setting is
        // known to be non-zero.
        tender_of(context, pay_type_of(context, StoreTagField::on_acct_type)) = 0.0;
        return end_by(context, "confirm credit limit", -1);
    }

    // 19. The tender line.
    guarded(context, "tender line ", [&] {
        const std::string description = TenderLineDescription(context, run);
        // The tender itself is kept positive on a refund and only the line carries the sign: 20.00
        // given back on a negative total is written as -20.00.
        const double amount = totals.total < 0.0 ? -run.tender : run.tender;
        BuildDetailLine(context, description, amount, PointsLineCode(context, run));
        if (pay == pay_type_of(context, StoreTagField::credit_note_type)) {
            std::string entry;
            format_string(entry, "%s  %.2f", description.c_str(), amount);
            tender_features(context).AddReceiptPanelEntry(context, entry);
        }
    });

    // 20. Totals and the payment summary.
    guarded(context, "calculate subtotal ", [&] { CalculateSubtotal(context); });
    context.LogDiagnostic("Recv payment calculate summary done");
    guarded(context, "display summary ", [&] { ShowTotals(context); });
    context.LogDiagnostic("Recv payment display summary done");
    // Brings the tendered sum and the amount due up to date with this tender. It must follow the
    // recording and stand before the paid test, which reads both.
    guarded(context, "calculate payment summary ", [&] { CalcPaymentSummary(context); });
    if (sale.payment.tendered != 0.0)
        guarded(context, "display payment summary ", [&] { ShowPaymentSummary(context, run.amount); });

    // 21. Paid, or the amount still due shown.
    int finished = -1;
    // Both sides are rounded to cents so that floating-point residue cannot hold a paid sale open:
    // 29.9999999 tendered against 30.00 counts as paid.
    if (round_cents(sale.payment.tendered) >= round_cents(run.amount)) {
        sale.itemInput.ageVerified = false;
        // The points are worked out before FinishPaidSale, because that call prints and posts the
        // sale.
        guarded(context, "calc points ", [&] { CalcMemberPoints(context); });
        // finished keeps its -1 unless this assignment is reached, so a call that throws counts as
        // not finished.
        guarded(context, "msg ", [&] { finished = FinishPaidSale(context, run); });
    } else {
        const double due = sale.payment.amountDue;
        const std::string caption = lang(context, step_text::BalanceDue);
        guarded(context, "display current ", [&] { tender_features(context).ShowAmountLine(context, caption, due); });
        guarded(context, "display big amount ", [&] { ShowBigAmount(context, caption, due); });
    }

    // 22.
    if (finished != 1) {
        // Also reached when the full amount was tendered but FinishPaidSale did not answer 1. The
        // header is saved either way; the key's custom job runs only while the sale is unfinished.
        guarded(context, "header update ", [&] { SaveHeaderTotals(context); });
        guarded(context, "key data check key ", [&] { RunKeyCustomJob(context, run.function); });
    } else {
        guarded(context, "header update ", [&] { SaveHeaderTotals(context); });
    }

    // 23.
    guarded(context, "ProcesPostTransFlags ", [&] { tender_features(context).ProcesPostTransFlags(context); });
    if (finished == 1) return 1;
    // This -1 does not mean that the tender was dropped. A part payment of 10.00 towards 30.00
    // ends here too, with its sum recorded and its tender line requested.
    context.LogDiagnostic("end receive payment NOT successful");
    return -1;
}

} // namespace

// The first case that fits decides: a kept number, a pre-authorized card, a card type from the
// pinpad, then the plain name and label. The pre-auth case also writes a journal line, so a second
// call for the same run would write it twice.
std::string TenderLineDescription(RegisterContext& context, const TenderRun& run) {
    const int pay = run.payType;
    const std::string name = pay_type_name(context, pay);
    const std::string label = lang(context, step_text::TenderLabel);
    const bool itc = !IsItcTender(context, pay).empty();
    if (!run.keptNumber.empty()) {
        if (pay == pay_type_of(context, StoreTagField::giftcard_type) || itc) {
            // The card under its host's mask: ITC's, Givex's, or the general one.
            const std::int64_t host = StoreNumber(context, StoreTagField::GC_host);
            const std::string card = host == 5   ? MaskItcCard(run.keptNumber)
                                     : host == 1 ? MaskGivexCard(run.keptNumber)
                                                 : MaskMercuryCard(run.keptNumber);
            std::string out;
            // The second string is empty, so only its separating space remains: a name "Gift" with
            // a masked card "**1234" gives "Gift :#**1234".
            format_string(out, "%-s %-s:#%s", name.c_str(), "", card.c_str());
            return out;
        }
        std::string out;
        format_string(out, "%-s %-s (%s)", name.c_str(), label.c_str(), run.keptNumber.c_str());
        return out;
    }
    if (MercuryPreAuthMode(context) && run.cardTender) {
        const std::string description = fmt("%-s %-s", name, "PRE-AUTH");
        std::string journal;
        // The description is padded or cut to 17 characters, the name is padded to 5 but not cut,
        // and the amount is right-aligned in 10. "DEBIT PRE-AUTH" with 25.00 gets three spaces of
        // padding, then " DEBIT:" and "     25.00".
        format_string(journal, "%-17.17s %-5s:%10.2f", description.c_str(), name.c_str(), run.tender);
        tender_features(context).WriteJournalLine(context, journal);
        return description;
    }
    TenderFeatures& features = tender_features(context);
    // The pinpad is asked for a card type only on a semi-integrated terminal. A card type of 0
    // falls through to the pay type's own name.
    if (HasSemiIntegratedTerminal(context) && features.PinpadCardType(context, pay) != 0)
        return fmt("%-s %-s", features.PinpadPayTypeName(context, pay), label);
    return fmt("%-s %-s", name, label);
}

// The run works on a copy of the entry. The copy is written back after refusals as well as
// successes, but an exception leaves the caller's text as it was.
int receive_payment(RegisterContext& context, double amount, int pay_type, std::string& entry, int swipe_flags,
                    int function, bool from_terminal) {
    TenderRun run;
    run.amount = amount;
    run.payType = pay_type;
    run.entry = entry;
    run.swipeFlags = swipe_flags;
    run.function = function;
    run.fromTerminal = from_terminal;
    const int result = run_steps(context, run);
    entry = run.entry;
    return result;
}

int StartPayment(RegisterContext& context, double amount, int pay_type, std::string& entry, int swipe_flags,
                 int function, bool from_terminal) {
    MainFormServices& form = context.form();
    SaleState& sale = context.Sale;
    // The returns and the fatal-exit path below each call this by hand. A return added without it
    // would leave the key handling as the payment left it.
    const auto restore = [&] {
        context.LogDiagnostic("call RestoreTermKey() c");
        form.RestoreTermKey();
    };
    int result = -1;
    try {
        guarded(context, "close menu ", [&] { form.CloseMenuOverlay(); });
        // The last line has index line_count() - 1, so an empty sale must be ruled out first.
        if (context.Transaction && context.Transaction->line_count() > 0)
            guarded(context, "open detail menu ", [&] { OpenDetailMenu(context, context.Transaction->line_count() - 1); });
        // With the reward key required, the payment stops only when a customer is attached and the
        // subtotal was not pressed. The membership test hangs on the else, so it is not made at
        // all while the reward key is required; its refusal shows no message.
        if (sale.rewardKeyRequired) {
            if (customer_attached(context) && !sale.subtotalPressed) {
                context.ui().message_box(kRewardKeyWarning, "", platform::ui::box_flags::OK);
                restore();
                return -1;
            }
        } else if (IsClientQuillan(context) && sale.membershipItem && !SaleHasCustomer(context)) {
            restore();
            return -1;
        }
        if (IsAuthMonerisPospad(context))
            guarded(context, "clear pinpad ", [&] { tender_features(context).ClearPinpadResponses(context); });

        // Stays set until the pending messages have been processed, so handlers run from there
        // still see a payment under way. The fatal-exit catch resets it itself because it leaves
        // before the normal reset.
        context.inPayment = true;
        try {
            result = receive_payment(context, amount, pay_type, entry, swipe_flags, function, from_terminal);
        } catch (const platform::FatalExitRequested&) {
            context.inPayment = false;
            throw;
        } catch (const std::exception& e) {
            // The exception ends here and result keeps its -1, so the caller sees an unfinished
            // payment and the clean-up below still runs.
            context.LogDiagnostic(std::string("receive payment except: ") + e.what());
        } catch (...) {
            context.LogDiagnostic("receive payment except: unknown");
        }
        guarded(context, "process messages ", [&] { SafeProcessMessages(context); });
        context.inPayment = false;
    } catch (const platform::FatalExitRequested&) {
        restore();
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("StartPayment except: ") + e.what());
    }
    restore();
    if (sale.cardAuthAborted && form.HasTouchPanel()) form.RepaintForm();
    return result;
}

} // namespace reg
