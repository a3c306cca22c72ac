// The finishing of a paid sale (see finish_paid_sale.h).
#include "register/tender/finish_paid_sale.h"
#include "register/core/setting_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "register/cards/gift_void_reversal.h"
#include "register/core/age_check.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/client_switches.h"
#include "register/core/diagnostic_log.h"
#include "register/core/form_predicates.h"
#include "register/core/journal_files.h"
#include "register/core/main_form_services.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/terminal_kinds.h"
#include "register/core/tobacco_tracking.h"
#include "register/customers/air_miles.h"
#include "register/customers/cloth_labels.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/print/card_slip.h"
#include "register/print/held_sales.h"
#include "register/sale/account_update.h"
#include "register/sale/customer_panels.h"
#include "register/sale/online_state.h"
#include "register/sale/payment_summary.h"
#include "register/sale/posting_journal.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_posting.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/stock_posting.h"
#include "register/sale/tender_checks.h"
#include "register/sale/totals_display.h"
#include "register/tables/orvanta_queries.h"
#include "register/tender/bank_driver.h"
#include "register/tender/pay_type_settings.h"
#include "register/tender/roa_payments.h"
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

using paysettings::guarded;
using paysettings::pay_type_of;
using paysettings::tender_of;

using shared::StoreTagField;
using shared::TermTagField;

// Positions come from finish_text, so the wording follows whichever language texts are loaded.
std::string lang(const RegisterContext& context, std::size_t position) {
    return context.LanguageTexts.TextAt(position);
}

// Pay types count from 1 and the names from 0, so pay type 3 reads names[2]. A pay type of 0 or
// above kSaleTenderCount gives an empty text instead of an index outside the list.
std::string pay_type_name(const RegisterContext& context, int pay_type) {
    if (pay_type < 1 || pay_type > kSaleTenderCount) return {};
    return context.Tenders.names[static_cast<std::size_t>(pay_type - 1)];
}

// Joins the two with one space: "Card" and "Paid" give "Card Paid". The format has no widths, so
// nothing is padded or cut, and an empty first text leaves a leading space.
std::string two_texts(const std::string& a, const std::string& b) {
    std::string out;
    format_string(out, "%-s %-s", a.c_str(), b.c_str());
    return out;
}

// The fields write through to the transaction, even when the caller holds them as const. The
// pointer is not tested here; FinishPaidSale returns before any other step when there is no
// transaction.
shared::SaleFields header(RegisterContext& context) {
    return context.Transaction->header();
}

// as_const picks the read-only header, which keeps plain questions about the sale apart from the
// writing access above.
int transaction_type(const RegisterContext& context) {
    return static_cast<int>(std::as_const(*context.Transaction).header().integer("type"));
}

double header_total(const RegisterContext& context) {
    return std::as_const(*context.Transaction).header().real("total");
}

// Only the sign of the total decides. An even exchange with a total of 0.00 counts as a sale, not
// a refund.
bool is_refund(const RegisterContext& context) {
    return header_total(context) < 0.0;
}

// In this code copy 0, flag 0 is the sale's own receipt. Copy 1 is used for declined tenders,
// order copies and gift receipts, and copy 1 with flag 1 for the extra copies of an ordinary sale.
// The callers here ignore the answer.
int print_transaction(RegisterContext& context, int copy, int flag) {
    return sale_features(context).PrintTransaction(context, copy, flag);
}

// Waits on the context's clock, handling window messages meanwhile.
void wait_pumping(RegisterContext& context, int ms) {
    platform::Clock& clock = context.clock();
    const std::int64_t start = clock.ticks_ms();
    while (clock.ticks_ms() - start < ms) {
        SafeProcessMessages(context);
        // The pause is capped at 50 ms so that window messages are soon handled again. A wait of
        // 120 ms with no time spent on messages sleeps 50, 50 and then 20.
        clock.sleep_ms(static_cast<int>(std::min<std::int64_t>(50, ms - (clock.ticks_ms() - start))));
    }
}

// ---- Phase 1: the sale's end jobs ----

void sale_end_jobs(RegisterContext& context) {
    TenderFeatures& features = tender_features(context);
    SaleState& sale = context.Sale;
    // The member update and the key jobs share one guard, so an exception in the first skips the
    // others. Each pay type with a tender runs the job of function pay + 9: pay type 1 runs
    // function 10, pay type 4 runs function 13.
    guarded(context, "pay amount key data job ", [&] {
        if (IsClientQuillan(context)) features.RunSaleEndJob(context, SaleEndJob::MemberUpdate);
        for (int pay = 1; pay <= kSaleTenderCount; ++pay)
            if (tender_of(context, pay) != 0.0) RunKeyCustomJob(context, pay + 9);
    });
    if (IsClientQuillan(context) && sale.membershipItem)
        features.RunSaleEndJob(context, SaleEndJob::Memberships);
    // From here on each job has a guard and a log name of its own, so the jobs do not depend on
    // each other's success. Those tied to a store setting test it inside the guard, which also
    // covers a failing read of the setting.
    guarded(context, "delete list key job ",
            [&] { features.RunSaleEndJob(context, SaleEndJob::DeleteKeyJobList); });
    guarded(context, "update customer tobacco ", [&] { PostTobaccoPurchases(context); });
    guarded(context, "delete customer GcReward TransRef ", [&] {
        if (StoreNumber(context, StoreTagField::support_customer_reward_program) != 0)
            features.RunSaleEndJob(context, SaleEndJob::CustomerRewardReferences);
    });
    guarded(context, "reset random message ",
            [&] { features.RunSaleEndJob(context, SaleEndJob::RandomMessage); });
    guarded(context, "additional message message ",
            [&] { features.RunSaleEndJob(context, SaleEndJob::AdditionalMessage); });
    guarded(context, "release serial number log ", [&] {
        if (StoreNumber(context, StoreTagField::support_serialized_inventory) != 0)
            features.RunSaleEndJob(context, SaleEndJob::SerialNumberLog);
    });
    guarded(context, "removed fines applied ",
            [&] { features.RunSaleEndJob(context, SaleEndJob::RemovedFines); });
    guarded(context, "any rental ", [&] { features.RunSaleEndJob(context, SaleEndJob::AnyRental); });
    guarded(context, "trans rental ", [&] { features.RunSaleEndJob(context, SaleEndJob::TransRental); });
    // A change of 0 shows no line here; common_end shows the balance due of 0.00 in that case.
    guarded(context, "display current detail ", [&] {
        const double change = sale.totals.cashChange;
        if (change != 0.0) features.ShowAmountLine(context, lang(context, finish_text::Change), change);
    });
}

// ---- Phase 2 ----

// The authorized card belongs to another pay type: the tender moves there, with a reversal
// line for the first pay type and a tender line for the new one.
void move_tender_to_card_pay_type(RegisterContext& context, double amount) {
    SaleFinishState& finish = sale_finish(context);
    // The networked pay type counts from 1. Without one in range there is no tender to move.
    const int networked = finish.networkedPayType;
    if (networked < 1 || networked > kSaleTenderCount) return;
    // PayTypeOfCardCode takes and answers pay types counted from 0: pay type 3 goes in as 2, and
    // an answer of 4 means pay type 5. An answer of -1 becomes 0 and is turned away by the range
    // test below, as is a card that already matches.
    const int matching = PayTypeOfCardCode(context, finish.cardType, networked - 1) + 1;
    if (matching == networked || matching < 1 || matching > kSaleTenderCount) return;
    const std::string label = lang(context, finish_text::TenderLabel);
    // Refunds carry their tender lines with the opposite sign. Moving 50.00 on a sale writes
    // -50.00 for the first pay type and 50.00 for an empty new one; on a refund the same amounts
    // give 50.00 and -50.00.
    const double sign = is_refund(context) ? -1.0 : 1.0;
    const double moved = tender_of(context, networked);
    BuildDetailLine(context, two_texts(pay_type_name(context, networked), label), -sign * moved, "T");
    // Added rather than assigned, so an amount the matching pay type already holds is kept. The
    // old tender is cleared only after it has been read into moved.
    tender_of(context, matching) += moved;
    tender_of(context, networked) = 0.0;
    // Later readers of the finish state must find the pay type that now holds the card tender.
    finish.networkedPayType = matching;
    BuildDetailLine(context, two_texts(pay_type_name(context, matching), label),
                    sign * tender_of(context, matching), "T");
    // Calculated before it is shown, because the move has changed two of the tenders the summary
    // is made from.
    guarded(context, "calc pay summ ", [&] { CalcPaymentSummary(context); });
    guarded(context, "display pay summ ", [&] { ShowPaymentSummary(context, amount); });
}

// The pre-authorization: the sale parked in ONHOLD.DAT with status 0 and cleared. When the
// append keeps failing (HoldTransaction has told the clerk) the sale stays as it is.
void park_pre_authorization(RegisterContext& context) {
    // Set and saved before the hold, so that the parked record carries status 0.
    header(context).set_integer("status", 0);
    SaveHeaderTotals(context);
    // Any answer but 0 is a failed hold. Leaving here skips the receipt and the clearing, so the
    // sale remains in the transaction, and its status 0 is one that authorize_and_post accepts on
    // another try.
    if (HoldTransaction(context) != 0) return;
    const RecordHandle& held = context.Handles.onHold;
    // The file position is taken straight after the append, before the receipt and the clearing
    // run.
    if (held.open()) PushHeldPosition(context, context.recordFiles().recfile_tell(held.handle));
    context.LogDiagnostic("print invoice receipt PreAuth");
    print_transaction(context, 0, 0);
    SafeProcessMessages(context);
    // Comes last, since the receipt above is printed from the transaction that this empties.
    tender_features(context).ClearTransaction(context);
}

// The membership expiry of the attached customer: its EXPIRY date, else today.
std::string membership_expiry(RegisterContext& context) {
    // 0 stands for no date. It remains 0 when no customer file is open, the buffer is empty or the
    // record has no EXPIRY field, and today's date then takes its place.
    PackedDate day = 0;
    const RecordHandle& file = context.Handles.customer;
    if (file.handle >= 0 && !file.buffer.empty()) {
        // The view works on a copy, so the customer file's own buffer is not touched.
        std::vector<std::uint8_t> copy = file.buffer;
        const RecordView view = context.layer().view(file.handle, copy);
        if (view.has_field("EXPIRY")) day = view.date("EXPIRY");
    }
    if (day == 0) day = today_packed(context.data());
    std::string out;
    format_date(context.data(), out, day, kMembershipDatePicture);
    return out;
}

void print_validation(RegisterContext& context, std::string_view job) {
    guarded(context, job, [&] { tender_features(context).PrintReceiptTrailer(context); });
}

// The sale is posted: LogSale under a guard of its own, so that a failure is told to the clerk
// and the jobs after it still run. The posting record stays open for the stock posting. Where
// the sale's record went in SALES.DAT is kept for reading a paid order's sale back.
void post_sale(RegisterContext& context, PostingJournal& journal) {
    SaleFinishState& finish = sale_finish(context);
    // 0 means that no position is known. Clearing it first keeps a failed posting from leaving the
    // previous sale's position behind.
    finish.postedPosition = 0;
    try {
        // The sales file's append moves the browse position to the record it wrote.
        const std::int64_t before = context.BrowsePosition;
        LogSale(context, true, journal);
        // An unchanged browse position means that no new record was seen, and postedPosition then
        // remains 0.
        if (context.BrowsePosition != before) finish.postedPosition = context.BrowsePosition;
    } catch (const platform::FatalExitRequested&) {
        // A request to end the program passes on up and is not told to the clerk as a failed
        // posting.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("LogSale except: ") + e.what());
        // After the message the function returns normally, so finish_authorized goes on with the
        // labels and the stock and still answers 1.
        context.ui().error("Sale not posted",
                           std::string("The sale could not be posted: ") + e.what() +
                               ". It was printed but not recorded in SALES.DAT or the totals.");
    }
}

// 4.3: the authorized sale finished and posted. Answers 1.
int finish_authorized(RegisterContext& context) {
    SaleState& sale = context.Sale;
    SaleFinishState& finish = sale_finish(context);
    TenderFeatures& features = tender_features(context);

    // This job and the lines for points, membership and air miles come before the totals are saved
    // and the receipt is printed, so that lines added here are part of both.
    guarded(context, "reg hook not PreAuth ",
            [&] { PrintClothLabels(context, register_event::SaleLogging, 0); });
    guarded(context, "Points Awarded: ", [&] {
        const double earned = sale.memberPoints.earned;
        if (earned != 0.0) BuildDetailLine(context, "Points Awarded", earned, "Z");
    });
    // The clerk points of the subtotal: the amount they were computed on and the points.
    guarded(context, "Clerk Points Awarded ", [&] {
        // One value other than 0 is enough to write both lines, which keeps C1 and C2 a pair:
        // 40.00 eligible with 0 points awarded still gives a C2 line of 0.
        if (sale.pointsEligible != 0.0 || sale.pointsAwarded != 0.0) {
            BuildDetailLine(context, lang(context, finish_text::ClerkPointsFirst), sale.pointsEligible, "C1");
            BuildDetailLine(context, lang(context, finish_text::ClerkPointsSecond), sale.pointsAwarded, "C2");
        }
    });
    guarded(context, "Membership Awarded ", [&] {
        if (finish.membershipFee == 0.0) return;
        const std::string code = std::as_const(*context.Transaction).header().text("custcode");
        std::string description;
        format_string(description, "Membership:%s ", code.c_str());
        BuildDetailLine(context, description, finish.membershipFee, "CM");
        shared::TransactionBuffer& buffer = *context.Transaction;
        const int last = buffer.line_count() - 1;
        // The expiry date goes into the code field of the membership line just built. The test for
        // "CM" makes sure that the last line really is that one, so another line's code is not
        // overwritten if none was added.
        if (last >= 0 && HasCustomer(context, 0) && std::as_const(buffer).line(last).text("dept") == "CM")
            buffer.line(last).set_text("code", membership_expiry(context));
    });
    guarded(context, "Finalize air miles ", [&] { AwardAirMiles(context); });

    // The clock is read once for both fields. Two readings around midnight could pair one day's
    // date with the next day's time.
    const platform::TDateTime now = context.clock().now();
    const shared::SaleFields h = header(context);
    h.set_integer("status", 1);
    h.set_integer("date", shared::sale_day_number(now));
    h.set_time("time", platform::time_of(now));
    h.set_integer("cashier", context.Cashier);
    h.set_integer("clerk", context.Clerk);
    SaveHeaderTotals(context);

    // Set before the printing and the posting, so the sale counts as finished even when LogSale
    // fails afterwards.
    finish.finished = true;
    const std::uint8_t authed = sale.tender.authed;
    // The receipt is printed with authed at 0, and the kept value is put back right after it for
    // the steps that follow.
    sale.tender.authed = 0;
    context.LogDiagnostic("print invoice receipt not PreAuth");
    guarded(context, "print invoice receipt not PreAuth ", [&] { print_transaction(context, 0, 0); });
    sale.tender.authed = authed;

    features.RunSaleEndJob(context, SaleEndJob::EmailReceipt);

    const int cheque = pay_type_of(context, StoreTagField::cheque_type);
    // A cheque type of 0 means none is set. It must be tested before tender_of, because pay types
    // count from 1.
    if (TerminalNumber(context, TermTagField::compulsory_validation_cheque) != 0 && cheque != 0 &&
        tender_of(context, cheque) != 0.0)
        print_validation(context, "cheque type ");
    const int certificate = pay_type_of(context, StoreTagField::gift_certificate_type);
    if (TerminalNumber(context, TermTagField::compulsory_validation_gift_certificate) != 0 &&
        certificate != 0 && tender_of(context, certificate) != 0.0)
        print_validation(context, "gift cert printer validation ");
    // The three validations are independent. A refund of -20.00 paid by cheque prints two trailers
    // when both of those settings are on.
    if (TerminalNumber(context, TermTagField::compulsory_validation_refund) != 0 &&
        header_total(context) < 0.0)
        print_validation(context, "refund print validation ");

    if (finish.debitReceipt) guarded(context, " ", [&] { features.PrintDebitReceipt(context); });
    guarded(context, " ", [&] { features.RunSaleEndJob(context, SaleEndJob::BarcodeLabels); });

    guarded(context, "check online status ", [&] { CheckOnline(context); });
    guarded(context, "Update customer balance ", [&] { UpdateCustomerAccount(context); });
    // The sale record, the totals and the stock of its lines go under one posting record, so
    // that a register stopped in the middle finishes the posting at its next start-up. A
    // failing label print does not keep the stock from being posted.
    PostingJournal journal(context);
    // Set, like the stock plan below, before LogSale runs, so that the posting record already
    // covers the stock when the sale is written. A plan that fails does not hold up the posting of
    // the sale.
    journal.set_stock_follows(true);
    guarded(context, "sale stock plan ", [&] { journal.plan_stock(PlanOrderStock(context, -1, 0)); });
    post_sale(context, journal);
    guarded(context, "sale logged labels ",
            [&] { PrintClothLabels(context, register_event::SaleLogged, 0); });
    // Uses the same arguments as the plan above, so planned and posted stock concern the same
    // lines. The two calls must be changed together.
    guarded(context, "sale logged stock ", [&] { AllocateOrderStock(context, -1, 0, &journal); });
    // Must follow the stock posting. Ended earlier, the record could not be used to finish a stock
    // posting that was interrupted.
    EndSalePosting(context, journal);
    if (finish.pendingClerk != 0) {
        const int clerk = finish.pendingClerk;
        // Cleared before the sign-in, so that a failing one is not repeated after the next sale.
        // The sign-in itself waits until here because the header above takes its clerk from
        // context.Clerk.
        finish.pendingClerk = 0;
        guarded(context, "clerk sign in ", [&] { context.form().ClerkSignIn(1, 3, false, clerk); });
    }
    WriteAgeCheckRecordIfComplete(context);
    return 1;
}

// 5: the card tender declined: reversed, its slip printed, the tender cleared.
void decline(RegisterContext& context, double amount) {
    SaleState& sale = context.Sale;
    SaleFinishState& finish = sale_finish(context);
    TenderFeatures& features = tender_features(context);
    const int networked = finish.networkedPayType;
    const bool mercury = IsAuthMercury(context);

    if (networked >= 1 && networked <= kSaleTenderCount) {
        const std::string label = lang(context, finish_text::TenderLabel);
        // The pre-authorization wording is tested first and so wins over the terminal's. With a
        // semi-integrated terminal the line has the plain tender label without the pay type's
        // name.
        std::string description;
        if (MercuryPreAuthMode(context))
            description = two_texts(pay_type_name(context, networked), "PRE-AUTH");
        else if (HasSemiIntegratedTerminal(context))
            description = label;
        else
            description = two_texts(pay_type_name(context, networked), label);
        const double tender = tender_of(context, networked);
        // The line takes back the tender, so its sign is the opposite of the tender line's: a
        // declined 50.00 gives -50.00 on a sale and 50.00 on a refund.
        BuildDetailLine(context, description, is_refund(context) ? tender : -tender, "T");
    }

    if (finish.debitReceipt) guarded(context, " ", [&] { features.PrintDebitReceipt(context); });
    const std::int64_t paper = TerminalNumber(context, TermTagField::si_paper_type);
    // Paper types 0 and 3 count as roll paper. The other types print the slip in its other form
    // and then the transaction as well.
    const bool roll = paper == 0 || paper == 3;
    if (!mercury) guarded(context, "print auth info ", [&] { PrintCardSlip(context, !roll, 0, false, 0); });
    if (!roll) {
        const std::int64_t service = TerminalNumber(context, TermTagField::network_service);
        // The printer is reopened before the transaction print, and only with an automatic cutter,
        // outside Mercury and for services other than 14 and 21.
        if (!mercury && TerminalNumber(context, TermTagField::auto_cutter) != 0 && service != 14 &&
            service != 21)
            ReopenPrimaryPrinter(context, context.CurrentPrinterSlot, 15);
        context.LogDiagnostic("print invoice receipt not invoice format");
        guarded(context, "print ...not invoice format ", [&] { print_transaction(context, 1, 0); });
    }
    if (TerminalNumber(context, TermTagField::electronic_journal) != 0) {
        guarded(context, "open journal ", [&] {
            // An answer of 0 means that the journal did not open, so there is nothing to write or
            // close. The journal's slip does not depend on the paper type or on Mercury, unlike
            // the printed one.
            if (OpenJournalFile(context, 0) == 0) return;
            guarded(context, "print auth info ", [&] { PrintCardSlip(context, true, 0, false, 0); });
            CloseJournalFile(context, 0);
        });
    }

    // The tender, card number and expiry are cleared only now, because the reversal line needed
    // the amount and the slips are printed before the card fields go. The summary is calculated
    // afterwards and so no longer contains the declined tender.
    if (networked >= 1 && networked <= kSaleTenderCount) tender_of(context, networked) = 0.0;
    sale.tender.cardNumber.clear();
    sale.tender.expiry.clear();
    guarded(context, "header update ", [&] { SaveHeaderTotals(context); });
    guarded(context, "calculate payment summary ", [&] { CalcPaymentSummary(context); });
    guarded(context, "display payment summary ", [&] { ShowPaymentSummary(context, amount); });
}

// Phase 2 (types posted by the finishing): 1 when the sale was finished, else -1.
int authorize_and_post(RegisterContext& context, TenderRun& run) {
    SaleState& sale = context.Sale;
    SaleFinishState& finish = sale_finish(context);
    const std::int64_t status = std::as_const(*context.Transaction).header().integer("status");
    // A sale with another status is turned away before a card is asked for or anything is printed.
    if (status != 0 && status != kOpenSaleStatus) return -1;
    context.LogDiagnostic("before network_select() pos on hold or pos new");

    bool authorized = false;
    if (finish.forcedTender) {
        context.LogDiagnostic("Receive Payment Force tender");
        // The general approval fields are filled first; the forced number and authed 1 are then
        // set over them and hold whatever the fill left there. With authed 1 the sale also does
        // not take the pre-authorization branch below.
        FillForcedTenderApproval(context);
        header(context).set_text("authnum", finish.forcedAuthNumber);
        sale.tender.authNumber = finish.forcedAuthNumber;
        sale.tender.authed = 1;
        authorized = true;
        // The forced tender covers this sale only: a later card tender is authorized again.
        finish.forcedTender = false;
        finish.forcedAuthNumber.clear();
    } else {
        // Only the answer 1 is an approval. A cancelled, declined or failed request leads to
        // decline alike.
        authorized = tender_features(context).AuthorizeCardTender(context, 0, run.swipeFlags) == 1;
    }

    if (!authorized) {
        decline(context, run.amount);
        return -1;
    }
    context.LogDiagnostic("network select true");
    // Runs before the pre-authorization test, so that a parked sale also holds its tender under
    // the card's own pay type.
    move_tender_to_card_pay_type(context, run.amount);
    if (sale.tender.authed == 5) {
        park_pre_authorization(context);
        // Answers -1 although the card was approved: the sale is parked and cleared, so
        // FinishPaidSale must not go on to copies and gift receipts for it.
        return -1;
    }
    return finish_authorized(context);
}

// Prints `count` extra copies of the receipt (copy flags set); the debit receipt after each
// when requested.
void extra_copies(RegisterContext& context, int count, std::string_view log, int copy, int flag,
                  std::string_view job, bool debit_after) {
    // A count of 0 or below prints nothing. order_payment relies on this, since its count can be
    // -1.
    for (int i = 0; i < count; ++i) {
        context.LogDiagnostic(log);
        guarded(context, job, [&] { print_transaction(context, copy, flag); });
        if (debit_after && sale_finish(context).debitReceipt)
            guarded(context, "debit receipt ", [&] { tender_features(context).PrintDebitReceipt(context); });
    }
}

// The largest pay_copies of the pay types with a tender.
int largest_pay_copies(RegisterContext& context) {
    // The settings are indexed from 0, hence pay - 1. The largest value is taken, not the sum: two
    // pay types asking for 1 and 3 copies give 3.
    int copies = 0;
    for (int pay = 1; pay <= kSaleTenderCount; ++pay)
        if (tender_of(context, pay) != 0.0)
            copies = std::max(copies, static_cast<int>(StoreNumber(context, StoreTagField::pay_copies,
                                                                   static_cast<std::size_t>(pay - 1))));
    return copies;
}

// The special order or layaway paid by the sale: its copies, the order updated from the sale,
// and the posted sale brought back into the transaction.
void order_payment(RegisterContext& context, int kind) {
    TenderFeatures& features = tender_features(context);
    const bool layaway = kind == 1;
    // Kept across the clearing and reloading below, which replace the sale's data; common_end
    // still needs the change for the big amount.
    const double change = context.Sale.totals.cashChange;
    if (layaway) {
        const int layaway_copies = static_cast<int>(StoreNumber(context, StoreTagField::layaway_copies));
        // The first layaway copy is not counted, and the pay types' copies are added: 3 layaway
        // copies and a largest pay_copies of 1 print 2 + 1 = 3. A setting of 0 or 1 adds none of
        // its own.
        const int copies = (layaway_copies > 1 ? layaway_copies - 1 : 0) + largest_pay_copies(context);
        extra_copies(context, copies, "print invoice receipt layaway copies", 1, 0, "layaway col ", false);
    } else {
        // Special orders also leave out one copy but do not add the pay types' copies: a setting
        // of 3 prints 2, and 0 gives -1, which prints nothing.
        const int copies = static_cast<int>(StoreNumber(context, StoreTagField::special_copies)) - 1;
        extra_copies(context, copies, "print invoice receipt extra copies", 1, 0,
                     "print invoice receipt extra copies ", false);
    }
    const char* prefix = layaway ? "layaway " : "";
    // The order of these steps matters: the order is updated while the sale is still in the
    // transaction, the buffers are then cleared, the posted sale is read back, and its totals are
    // loaded last.
    guarded(context, std::string(prefix) + "_open customer filessystem ",
            [&] { features.UpdateOrderFromSale(context, kind, header_total(context)); });
    guarded(context, std::string(prefix) + "clear order buffers ",
            [&] { tender_features(context).ClearTransaction(context); });
    guarded(context, layaway ? "sales dat " : "open sales dat ", [&] { features.ReloadPostedSale(context); });
    guarded(context, "bring up new order ", [&] { LoadHeaderTotals(context); });
    context.Sale.totals.cashChange = change;
}

// Phase 3 for the other types: extra copies, the screen after the sale, gift receipts.
void copies_and_gift_receipts(RegisterContext& context) {
    SaleState& sale = context.Sale;
    int copies = largest_pay_copies(context);
    const int cash = pay_type_of(context, StoreTagField::cash_type);
    // A total of 0.00 may have no tender that asks for copies, so the cash type's setting is used
    // when it is above 0. With cash set to 2 copies an even exchange prints 2.
    if (header_total(context) == 0.0 && cash != 0) {
        const auto cash_copies = static_cast<int>(
            StoreNumber(context, StoreTagField::pay_copies, static_cast<std::size_t>(cash - 1)));
        if (cash_copies > 0) copies = cash_copies;
    }
    // A void or return copy is only a fallback. When the pay types already ask for copies, these
    // settings add nothing.
    if (copies == 0) {
        const int type = transaction_type(context);
        if ((type == 1 && StoreNumber(context, StoreTagField::void_copy) != 0) ||
            ((type == 26 || type == 27) && StoreNumber(context, StoreTagField::return_copy) != 0))
            copies = 1;
    }
    // The debit receipt, when there is one, is printed after each copy, so every set handed out is
    // complete.
    extra_copies(context, copies, "print invoice receipt layaway 2", 1, 1, "Extra Receipt: ", true);
    guarded(context, "draw header fields ", [&] { ShowTransactionInfoLine(context); });
    guarded(context, "display summary before print ", [&] {
        sale.paymentSummaryShown = false;
        ShowTotals(context);
    });
    if (context.Options.ProceedToCounter)
        guarded(context, "proceed to counter ", [&] {
            TFormAnyPanel panel(context);
            panel.ShowSection("PROCEED_TO_COUNTER");
        });
    sale.subtotalPressed = false;

    if (sale.giftReceipt) {
        context.LogDiagnostic("print invoice receipt not Gift Receipt");
        // Line -1 prints the gift receipt for the sale as a whole and not for a chosen line. The
        // earlier choice is put back afterwards.
        const int single = sale.giftReceiptLine;
        sale.giftReceiptLine = -1;
        guarded(context, "print invoice receipt not Gift Receipt ",
                [&] { print_transaction(context, 1, 0); });
        sale.giftReceiptLine = single;
        guarded(context, " ", [&] { ShowOnlineClock(context); });
        sale.giftReceipt = false;
    } else {
        wait_pumping(context, kGiftReceiptWaitMs);
        // The loop runs over a copy of the list, so a print that changes the finish state cannot
        // disturb it. Each pass selects one line and then restores the earlier selection. These
        // single receipts are printed only when no receipt for the whole sale was asked for.
        const std::vector<int> lines = sale_finish(context).giftReceiptLines;
        for (const int line : lines) {
            context.LogDiagnostic("print invoice receipt Gift index");
            const int single = sale.giftReceiptLine;
            sale.giftReceiptLine = line;
            guarded(context, " ", [&] { print_transaction(context, 1, 0); });
            sale.giftReceiptLine = single;
        }
    }
    guarded(context, "reg cancel shift ", [&] { tender_features(context).CancelShift(context); });
}

// The transaction type chooses the path: 13 is a special order and 10 a layaway, each only while
// its store setting is on. With the setting off the same type gets the ordinary copies.
void after_finish(RegisterContext& context) {
    const int type = transaction_type(context);
    if (type == 13 && StoreNumber(context, StoreTagField::support_special_orders) != 0)
        order_payment(context, 0);
    else if (type == 10 && StoreNumber(context, StoreTagField::support_layaways) != 0)
        order_payment(context, 1);
    else
        copies_and_gift_receipts(context);
}

// The sale's rows of the gift-card host in use, deleted from its purchase and tender tables.
void delete_gift_card_references(RegisterContext& context) {
    // Read from the transaction as it is now. After an order payment that is the posted sale read
    // back, which is why this must run after after_finish.
    const std::string posnum = std::as_const(*context.Transaction).header().text("posnum");
    const std::int64_t host = StoreNumber(context, StoreTagField::GC_host);
    RegisterSettings& settings = context.settings();
    // One host is in use at a time, and a number outside 1 to 5 deletes nothing.
    switch (host) {
    case 1:
        guarded(context, "GVX Ref ", [&] {
            MakeGivexPurchaseQuery(context)->DeleteByPosNum(posnum);
            MakeGivexTenderQuery(context)->DeleteByPosNum(posnum);
        });
        break;
    case 2:
        guarded(context, "Eigen GC ", [&] {
            TQryEigenGcTransRefPurchase(settings).DeleteByPosNum(posnum);
            TQryEigenGcTransRefTender(settings).DeleteByPosNum(posnum);
        });
        break;
    case 3:
        // The two tables have separate guards here, so the tender rows are still tried after a
        // failure on the purchase rows. The other hosts handle both tables under one guard.
        guarded(context, "ZuzPrePaidTransRefPurchase ",
                [&] { TQryZuzPrePaidTransRefPurchase(settings).DeleteByPosNum(posnum); });
        guarded(context, "ZuzPrePaidTransRefTender ",
                [&] { TQryZuzPrePaidTransRefTender(settings).DeleteByPosNum(posnum); });
        break;
    case 4:
        guarded(context, "Orvanta GC ", [&] {
            TQryOrvantaGcTransRefPurchase(settings).DeleteByPosNum(posnum);
            TQryOrvantaGcTransRefTender(settings).DeleteByPosNum(posnum);
        });
        break;
    case 5:
        guarded(context, "ITC Ref ", [&] {
            TQryVivEvuvaziTransRefPurchase(settings).DeleteByPosNum(posnum);
            TQryVivEvuvaziTransRefTender(settings).DeleteByPosNum(posnum);
        });
        break;
    default:
        break;
    }
}

// Phase 4: the common end of a successful finish. Answers 1.
int common_end(RegisterContext& context) {
    const double change = context.Sale.totals.cashChange;
    guarded(context, "display big amount ", [&] {
        // The sign is turned for a refund, so a change of -5.00 shows as 5.00.
        if (change != 0.0)
            ShowBigAmount(context, lang(context, finish_text::Change), is_refund(context) ? -change : change);
        else
            ShowBigAmount(context, lang(context, finish_text::BalanceDue), 0.0);
    });
    delete_gift_card_references(context);
    // These payments belong to transaction type 6 and are processed for two clients only.
    if (transaction_type(context) == 6 && (IsClientBrantel(context) || IsClientCasavel(context)))
        guarded(context, "ProcesRoaPayments ", [&] { ProcesRoaPayments(context); });
    guarded(context, "ProcesPostTransFlags ",
            [&] { tender_features(context).ProcesPostTransFlags(context); });
    context.LogDiagnostic("end receive payment return success");
    return 1;
}

} // namespace

// Answers 1 when the sale went through to its common end, and -1 when there is no transaction or
// the tender was declined, parked or failed. The end jobs run before the outcome is known, so they
// also run for a sale that is then declined.
int FinishPaidSale(RegisterContext& context, TenderRun& run) {
    if (!context.Transaction) return -1;
    // Both values may still describe the previous sale. Only finish_authorized sets finished
    // again, so it remains false after a declined or parked tender.
    sale_finish(context).finished = false;
    sale_finish(context).postedPosition = 0;
    sale_end_jobs(context);

    int result = 1;
    if (IsTenderedType(transaction_type(context))) {
        // Set to -1 first, so that an exception caught by the guard counts as a failure and not as
        // a finished sale.
        result = -1;
        guarded(context, "msg ", [&] { result = authorize_and_post(context, run); });
        // Runs after success and failure alike, so a declined sale also has its changed totals
        // saved.
        guarded(context, "header update ", [&] { SaveHeaderTotals(context); });
        tender_features(context).UpdateCustomerDisplay(context);
    } else {
        // Not marked finished: the tender step's closing for an unfinished sale runs here.
        tender_features(context).UpdateCustomerDisplay(context);
        guarded(context, "header update ", [&] { SaveHeaderTotals(context); });
        // Nothing here changes the result, which remains 1: these types go on to the copies and
        // the common end even when a guarded job fails.
        guarded(context, "key data check key ", [&] { RunKeyCustomJob(context, run.function); });
    }
    // Copies, order updates, gift receipts and the deletion of gift-card rows are only for a sale
    // that went through.
    if (result != 1) return -1;
    after_finish(context);
    return common_end(context);
}

} // namespace reg
