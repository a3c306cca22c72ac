// Reversal of a voided sale's gift-card operations and the start-up opening of the hosts'
// reference tables (see gift_void_reversal.h).
#include "register/cards/gift_void_reversal.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/cards/dsi_client_x_form.h"
#include "register/cards/gift_card_dialog.h"
#include "register/cards/itc_link.h"
#include "register/cards/mercury_responses.h"
#include "register/core/card_masks.h"
#include "register/core/gift_host_state.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/data/data_context.h"
#include "register/sale/sale_lines.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// Takes back the gift-card operations of a sale at the configured host, and at start-up prepares
// that host's reference tables. Purchases are found through the sale's own text lines whose flag
// is still set; tenders are found through table rows carrying the sale's posnum. A successful
// reversal clears the flag or deletes the row, so a repeated call meets only what is still
// standing. Hosts 1 and 2 go on after a refusal, while 3, 4 and 5 stop at the first one. Card
// operations go through GiftReversalHost, except for Mercury, which sends its voids through a
// payment form.
constexpr std::int64_t kTextLine = 5;
constexpr const char* kTagField = "dept";      // a text line's tag
constexpr const char* kGiftFlagField = "stock"; // set while the host's operation stands
constexpr const char* kGiftCardKind = "GC";
constexpr const char* kHouseCardKind = "GXX";

int gift_host(const RegisterContext& context) {
    return static_cast<int>(GiftStoreSetting(context, shared::StoreTagField::GC_host));
}

std::string money(double value) {
    return platform::format_c("%.2f", value);
}

// The posnum is the key that ties the open sale to its rows in the reference and tender tables.
std::string sale_posnum(const RegisterContext& context) {
    return SaleHeaderText(context, "posnum");
}

// Blanks around a stored value are trimmed, so that they reach neither the host request nor the
// key of a later delete.
std::string field_text(const platform::data::DataSet& data, const char* name) {
    return platform::trim(data.FieldByName(name).AsString());
}

// A gift-card line whose host operation stands: its card (the description after "#: ") and
// extended amount.
struct GiftLine {
    // Position in the sale when the list was collected; clear_gift_flag writes to this position,
    // so lines must not be removed or inserted before it in the meantime.
    int index = 0;
    std::string card;
    // Signed as in the sale: the Mercury, house and ITC routines read 0 or more as value put on
    // the card and less than 0 as value redeemed from it.
    double amount = 0;
};

// only: the lines to consider (null: every line of the sale).
std::vector<GiftLine> standing_gift_lines(const RegisterContext& context, const std::vector<int>* only) {
    // The list is complete before any cancellation starts, so the text lines that the reversals
    // add to the sale are not walked here. Without an open sale it is empty, and the purchase
    // routines then answer true.
    std::vector<GiftLine> lines;
    const shared::TransactionBuffer* sale = context.Transaction.get();
    if (!sale) return lines;
    for (int i = 0; i < sale->line_count(); ++i) {
        if (only && std::find(only->begin(), only->end(), i) == only->end()) continue;
        const auto line = sale->line(i);
        // All three conditions must hold: a text line, a gift tag and a flag that is not 0. A line
        // already cancelled has flag 0 and is left out, which keeps a second attempt from
        // cancelling it twice.
        if (line.integer("type") != kTextLine || !IsGiftCardLineCode(line.text(kTagField)) ||
            line.integer(kGiftFlagField) == 0)
            continue;
        const std::string desc = line.text("desc");
        // The first three characters are the "#: " prefix: "#: 12345" gives card "12345". A
        // description of three characters or fewer gives an empty card, and the line is still
        // listed.
        lines.push_back({i, desc.size() > 3 ? desc.substr(3) : std::string(), line.real("amount")});
    }
    return lines;
}

void clear_gift_flag(RegisterContext& context, const GiftLine& line) {
    context.Transaction->line(line.index).set_integer(kGiftFlagField, 0);
}

// The four lines of the own-card and ITC reversals.
void balance_lines(RegisterContext& context, const std::string& title, const std::string& masked, double balance) {
    AddTextLine(context, title);
    AddTextLine(context, "Card     : " + masked);
    AddTextLine(context, "Balance  : " + money(balance));
    AddTextLine(context, "");
}

// Walks the open data set's rows from the first: step answers whether the row was reversed;
// a reversed row is deleted. Stops after a failed row when stop_on_failure. Answers false
// when any row failed.
bool walk_rows(platform::data::DataSet& rows, bool stop_on_failure,
               const std::function<bool(platform::data::DataSet&)>& step) {
    bool all = true;
    rows.First();
    // The count is taken once, before rows are deleted, and limits the walk to one step for each
    // row present at the start.
    const std::int64_t count = rows.IsEmpty() ? 0 : rows.RecordCount();
    for (std::int64_t k = 0; k < count && !rows.IsEmpty(); ++k) {
        // With rows A, B and C where B fails: A is deleted and B becomes current; B fails and Next
        // moves to C; C is deleted. B is left and the answer is false. With stop_on_failure the
        // walk ends at B, leaving B and C. Calling Next after a delete as well would skip a row.
        if (step(rows)) {
            rows.Delete(); // the next row becomes current
        } else {
            all = false;
            if (stop_on_failure) break;
            rows.Next();
        }
    }
    return all;
}

// ---- Mercury prepaid ----

using PrepaidVoid = DSIClientX::XMLSnippet (TDSIClientXForm::*)(const std::string&, const std::string&, double,
                                                                const std::string&, const std::string&,
                                                                const std::string&, const std::string&);

// One void on a payment form of its own pointed at the prepaid hosts; the answer goes into
// the main form's prepaid record and the seven lines into the sale. Answers the approval.
bool mercury_void(RegisterContext& context, PrepaidVoid request, const char* title, const std::string& card,
                  double amount, const std::string& ref_no, const std::string& auth_code) {
    // A reference to the context's record, so the answer outlives the form, which is destroyed at
    // the end of the inner block. Each void overwrites the answer of the one before.
    MercuryPrepaidResponse& record = context.GiftHost.LastPrepaidResult;
    {
        const auto form = std::make_unique<TDSIClientXForm>(context, context.data().working_directory());
        form->ServerIPConfig(form->Settings.PrepaidHosts, 0);
        // The request is a pointer to a member function, so the three kinds of void share this one
        // call. The sale's posnum and the clerk go along with the reference and authorisation code
        // of the original operation; these two are empty when the caller found no purchase row.
        const DSIClientX::XMLSnippet reply = ((*form).*request)(card, std::string(), amount, sale_posnum(context),
                                                                std::to_string(context.Clerk), ref_no, auth_code);
        StoreMercuryPrepaidResponse(*form, reply, record);
    }
    // Approval is read from the stored record, and the seven lines are added whether or not the
    // host approved, so a refusal also shows its response text in the sale.
    const bool approved = CmdStatusApproved(record.cmdStatus());
    AddTextLine(context, title);
    AddTextLine(context, "Card     : " + MaskMercuryCard(card));
    AddTextLine(context, "Balance  : " + money(record.balance()));
    AddTextLine(context, "Host     : " + record.textResponse());
    AddTextLine(context, "RefNo    : " + record.refNo());
    AddTextLine(context, "AuthCode : " + record.authCode());
    AddTextLine(context, "");
    return approved;
}

// The Givex reference queries over their own tables.
class GivexReferenceQuery : public TQryGvxTransReference {
public:
    // One class serves both Givex tables; the table name passed in decides whether purchases or
    // tenders are read.
    GivexReferenceQuery(RegisterSettings& settings, const char* table) : TQryGvxTransReference(settings, table) {}
};

// An own-card or ITC tender table walked on its posnum index over the sale's rows.
template <class Table>
bool walk_tender_table(RegisterContext& context, const std::function<bool(platform::data::DataSet&)>& step) {
    Table table(context.settings());
    table.EnsureActive();
    // The range below applies to the index in use, so the posnum index is chosen first. Equal
    // lower and upper bounds limit the walk, and with it the deletes, to rows of this sale.
    table.SetIndexName("posnum");
    const std::string posnum = sale_posnum(context);
    table.SetRange({platform::data::FieldValue(posnum)}, {platform::data::FieldValue(posnum)});
    // Passing true makes the first refused row end the walk; that row and those after it stay in
    // the table for another attempt.
    const bool all = walk_rows(table, true, step);
    table.Close();
    return all;
}

} // namespace

// ---- The dialog's operations ----

int GiftReversalHost::CancelGivexTransaction(RegisterContext& context, const std::string& card,
                                             const std::string& host_reference, double amount) {
    // Callers take 0 as a refusal and any other value as success, unlike the two operations below,
    // where only 1 counts as success.
    return CancelGiftHostTransaction(context, card, host_reference, amount);
}

int GiftReversalHost::CardValueOperation(RegisterContext& context, const std::string& card, const std::string& kind,
                                         double amount) {
    return TForm3::CardValueOperation(context, &card, kind, amount);
}

// The redeemed amount is passed by reference and may be changed by the call. The callers here set
// it to the amount beforehand and judge the outcome by the answer alone.
int GiftReversalHost::RedeemCardValue(RegisterContext& context, const std::string& card, double& redeemed,
                                      const std::string& kind, double amount) {
    return TForm3::CardRedeemOperation(context, &card, redeemed, kind, amount);
}

std::unique_ptr<TQryGvxTransReference> MakeGivexPurchaseQuery(RegisterContext& context) {
    return std::make_unique<GivexReferenceQuery>(context.settings(), kGivexPurchaseTable);
}

std::unique_ptr<TQryGvxTransReference> MakeGivexTenderQuery(RegisterContext& context) {
    return std::make_unique<GivexReferenceQuery>(context.settings(), kGivexTenderTable);
}

// ---- Entry points ----

bool CancelGiftCardPurchases(RegisterContext& context, GiftReversalHost* host) {
    GiftReversalHost dialog;
    GiftReversalHost& use = host ? *host : dialog;
    // A host without a case answers false here, so a caller that treats such a store as having
    // nothing to reverse must test the host first, as ReverseGiftCardsForVoid does.
    switch (gift_host(context)) {
    case 1: return CancelGivexPurchases(context, use);
    case 3: return CancelMercuryPurchases(context);
    case 2: return CancelEigenPurchases(context, use);
    case 4: return CancelHousePurchases(context, use);
    case 5: return CancelItcPurchases(context, use);
    default: return false;
    }
}

bool CancelGiftCardTenders(RegisterContext& context, GiftReversalHost* host) {
    GiftReversalHost dialog;
    GiftReversalHost& use = host ? *host : dialog;
    switch (gift_host(context)) {
    case 1: return CancelGivexTenders(context, use);
    case 3: return CancelMercuryTenders(context);
    case 2: return CancelEigenTenders(context, use);
    case 4: return CancelHouseTenders(context, use);
    case 5: return CancelItcTenders(context, use);
    default: return false;
    }
}

// True lets the void of the sale count as reversed. Hosts outside 1 to 5 have nothing to take back
// and answer true at once.
bool ReverseGiftCardsForVoid(RegisterContext& context, GiftReversalHost* host) {
    const int gc_host = gift_host(context);
    // Purchases go first, and the && leaves the tenders untouched when a purchase was refused.
    // What was already cancelled stays cancelled and is not met again by a later call.
    if (gc_host >= 1 && gc_host <= 4) return CancelGiftCardPurchases(context, host) && CancelGiftCardTenders(context, host);
    if (gc_host != 5) return true;
    // The offline entries of the sale are deleted only after all its tenders are reversed; after a
    // refusal they stay.
    if (!CancelGiftCardTenders(context, host)) return false;
    DeleteItcOfflineEntries(context, sale_posnum(context));
    return true;
}

// ---- Givex: every line and row is tried; false when any was refused ----

bool CancelGivexPurchases(RegisterContext& context, GiftReversalHost& host, const std::vector<int>* only) {
    bool all = true;
    const std::string posnum = sale_posnum(context);
    for (const GiftLine& line : standing_gift_lines(context, only)) {
        const auto query = MakeGivexPurchaseQuery(context);
        std::string reference;
        // Only the first matching row is used. Without a match the reference stays empty, and the
        // cancellation is still tried with the card and amount.
        if (query->Select(posnum, line.card) > 0) {
            query->First();
            reference = field_text(*query, "TransRef");
        }
        query->Close();
        // The amount goes to the host without its sign, so a line of -25.00 is cancelled as 25.00.
        // Flag and row are cleared only after success, which keeps a refused line standing with
        // its reference.
        if (host.CancelGivexTransaction(context, line.card, reference, std::fabs(line.amount)) != 0) {
            clear_gift_flag(context, line);
            query->Delete(posnum, line.card, reference);
        } else {
            all = false;
        }
    }
    return all;
}

bool CancelGivexTenders(RegisterContext& context, GiftReversalHost& host) {
    struct Row {
        std::string card, reference;
        double amount;
    };
    const std::string posnum = sale_posnum(context);
    const auto query = MakeGivexTenderQuery(context);
    // The rows are copied and the query closed before the first cancellation, so the deletes by
    // key below cannot disturb a walk in progress.
    std::vector<Row> rows;
    if (query->SelectByPosNum(posnum) > 0) {
        for (query->First(); !query->Eof(); query->Next())
            rows.push_back({field_text(*query, "CardNum"), field_text(*query, "TransRef"),
                            query->FieldByName("Amount").AsFloat()});
    }
    query->Close();
    bool all = true;
    for (const Row& row : rows) {
        if (host.CancelGivexTransaction(context, row.card, row.reference, row.amount) == 0) {
            all = false;
            continue;
        }
        // The delete names posnum, card and reference together, so another tender of the same card
        // in this sale, with a different reference, keeps its row.
        query->Delete(posnum, row.card, row.reference);
        AddTextLine(context, "Cancel redeem: " + MaskGivexCard(row.card));
        AddTextLine(context, "Ref: " + row.reference + " Amt: " + money(row.amount));
    }
    return all;
}

// ---- Eigen: every line and row is tried; false when any was refused ----

bool CancelEigenPurchases(RegisterContext& context, GiftReversalHost& host, const std::vector<int>* only) {
    bool all = true;
    const std::string posnum = sale_posnum(context);
    for (const GiftLine& line : standing_gift_lines(context, only)) {
        TQryEigenGcTransRefPurchase query(context.settings());
        const bool found = query.Select(posnum, line.card) > 0;
        if (found) query.First();
        AddTextLine(context, "Cancel add value: ");
        double redeemed = std::fabs(line.amount);
        // Value added to the card is taken off by a redeem for the same amount without its sign: a
        // line of 25.00 redeems 25.00. Only an answer of 1 clears the flag.
        if (host.RedeemCardValue(context, line.card, redeemed, kGiftCardKind, std::fabs(line.amount)) == 1) {
            clear_gift_flag(context, line);
            // The cast picks the data set's own Delete, which removes the current row. The query
            // must therefore stay open on the row found by First until here, and is closed only
            // afterwards.
            if (found) static_cast<platform::data::DataSet&>(query).Delete(); // the row found
        } else {
            all = false;
        }
        query.Close();
    }
    return all;
}

bool CancelEigenTenders(RegisterContext& context, GiftReversalHost& host) {
    TQryEigenGcTransRefTender query(context.settings());
    query.SelectByPosNum(sale_posnum(context));
    // Passing false makes the walk go on after a refused row. The step's answer decides whether
    // walk_rows deletes the row, so the step must not delete it itself.
    const bool all = walk_rows(query, false, [&](platform::data::DataSet& row) {
        const std::string card = field_text(row, "CardNum");
        const double amount = row.FieldByName("Amount").AsFloat();
        // The reversal is the opposite operation: a tender of 15.00 puts 15.00 back on the card,
        // and a refund stored as -15.00 takes 15.00 off it. Both amounts are sent without a sign.
        if (amount >= 0) {
            AddTextLine(context, "Cancel redeem ");
            return host.CardValueOperation(context, card, kGiftCardKind, std::fabs(amount)) == 1;
        }
        AddTextLine(context, "Cancel add value ");
        double redeemed = std::fabs(amount);
        return host.RedeemCardValue(context, card, redeemed, kGiftCardKind, std::fabs(amount)) == 1;
    });
    query.Close();
    return all;
}

// ---- Mercury prepaid: the first refusal ends the walk ----

bool CancelMercuryPurchases(RegisterContext& context, const std::vector<int>* only) {
    const std::string posnum = sale_posnum(context);
    for (const GiftLine& line : standing_gift_lines(context, only)) {
        TQryZuzPrePaidTransRefPurchase query(context.settings());
        std::string ref_no, auth_code;
        bool new_issue = false;
        if (query.Select(posnum, line.card) > 0) {
            query.First();
            ref_no = field_text(query, "RefNo");
            auth_code = field_text(query, "AuthCode");
            // Read before the query is closed, because it decides below which kind of void is
            // sent. Without a row it stays false, and an added value is voided as a reload.
            new_issue = query.FieldByName("NewIssue").AsBoolean();
        }
        query.Close();
        PrepaidVoid request = &TDSIClientXForm::PrePaidVoidSale;
        const char* title = "Cancel Gift Card Redeem";
        // A line of 25.00 is voided as an issue when the card was new, else as a reload; a line of
        // -10.00 is voided as a sale. The title follows the same choice.
        if (line.amount >= 0) {
            request = new_issue ? &TDSIClientXForm::PrePaidVoidIssue : &TDSIClientXForm::PrePaidVoidReload;
            title = new_issue ? "Cancel New Gift Card" : "Cancel Gift Card Increment";
        }
        // A refusal returns before the flag and the row are touched, so this line and those after
        // it remain standing.
        if (!mercury_void(context, request, title, line.card, line.amount, ref_no, auth_code)) return false;
        clear_gift_flag(context, line);
        query.Delete(posnum, line.card, ref_no);
    }
    return true;
}

bool CancelMercuryTenders(RegisterContext& context) {
    TQryZuzPrePaidTransRefTender query(context.settings());
    query.SelectByPosNum(sale_posnum(context));
    const bool all = walk_rows(query, true, [&](platform::data::DataSet& row) {
        const std::string card = field_text(row, "CardNum");
        const double amount = row.FieldByName("Amount").AsFloat();
        const std::string ref_no = field_text(row, "RefNo");
        const std::string auth_code = field_text(row, "AuthCode");
        // An amount of 0 or more was paid with the card, so the sale is voided. The negative case
        // was a refund that loaded the card, so the reload is voided instead.
        if (amount >= 0)
            return mercury_void(context, &TDSIClientXForm::PrePaidVoidSale, "Cancel Gift Card Tender", card, amount,
                                ref_no, auth_code);
        return mercury_void(context, &TDSIClientXForm::PrePaidVoidReload, "Cancel refund to Gift Card ", card,
                            amount, ref_no, auth_code);
    });
    query.Close();
    return all;
}

// ---- The store's own cards: the first refusal ends the walk ----

bool CancelHousePurchases(RegisterContext& context, GiftReversalHost& host, const std::vector<int>* only) {
    const std::string posnum = sale_posnum(context);
    for (const GiftLine& line : standing_gift_lines(context, only)) {
        TQryOrvantaGcTransRefPurchase query(context.settings());
        std::string ref_no;
        bool new_issue = false;
        if (query.Select(posnum, line.card) > 0) {
            query.First();
            // The reference is not sent to the card operation; it is kept for the delete, which
            // needs it as part of the key after the query is closed.
            ref_no = field_text(query, "RefNo");
            new_issue = query.FieldByName("NewIssue").AsBoolean();
        }
        query.Close();
        bool done = false;
        const char* title = "Cancel Gift Card Redeem";
        if (line.amount >= 0) {
            title = new_issue ? "Cancel New Gift Card" : "Cancel Gift Card Add Value";
            double redeemed = line.amount;
            done = host.RedeemCardValue(context, line.card, redeemed, kHouseCardKind, line.amount) == 1;
        } else {
            done = host.CardValueOperation(context, line.card, kHouseCardKind, line.amount) == 1;
        }
        // The flag and the row are settled before the balance lines are added and before a refusal
        // returns, so a finished reversal is recorded in both places first.
        if (done) {
            clear_gift_flag(context, line);
            query.Delete(posnum, line.card, ref_no);
        }
        // The balance comes from the last house result in the context, so these lines must follow
        // the card operation. They are added for a refused line too.
        balance_lines(context, title, MaskHouseCard(line.card), context.GiftHost.LastHouseResult.balance());
        if (!done) return false;
    }
    return true;
}

bool CancelHouseTenders(RegisterContext& context, GiftReversalHost& host) {
    // The step answers only whether the card operation gave 1; the table, its range, the delete of
    // the row and the stop after a refusal are left to walk_tender_table.
    return walk_tender_table<TTableOrvantaGcTransRefTender>(context, [&](platform::data::DataSet& row) {
        const std::string card = field_text(row, "CardNum");
        const double amount = row.FieldByName("Amount").AsFloat();
        bool done = false;
        const char* title = "Cancel Gift Card Tender";
        if (amount >= 0) {
            done = host.CardValueOperation(context, card, kHouseCardKind, amount) == 1;
        } else {
            title = "Cancel refund to Gift Card ";
            double redeemed = amount;
            done = host.RedeemCardValue(context, card, redeemed, kHouseCardKind, amount) == 1;
        }
        balance_lines(context, title, MaskHouseCard(card), context.GiftHost.LastHouseResult.balance());
        return done;
    });
}

// ---- ITC: the first refusal ends the walk ----

bool CancelItcPurchases(RegisterContext& context, GiftReversalHost& host, const std::vector<int>* only) {
    // No reference row is read or deleted for these lines: the flag in the sale is the only mark
    // of a standing operation that this routine uses and clears.
    for (const GiftLine& line : standing_gift_lines(context, only)) {
        bool done = false;
        const char* title = "Cancel ITC Redeem Value";
        if (line.amount >= 0) {
            title = "Cancel ITC Add Value";
            double redeemed = line.amount;
            done = host.RedeemCardValue(context, line.card, redeemed, kGiftCardKind, line.amount) == 1;
        } else {
            done = host.CardValueOperation(context, line.card, kGiftCardKind, line.amount) == 1;
        }
        if (done) clear_gift_flag(context, line);
        // Added after the operation, for a success as well as a refusal, because the balance shown
        // is that of the last ITC result.
        balance_lines(context, title, MaskItcCard(line.card), context.GiftHost.LastItcResult.availableBalance());
        if (!done) return false;
    }
    return true;
}

bool CancelItcTenders(RegisterContext& context, GiftReversalHost& host) {
    return walk_tender_table<TTableVivEvuvaziTransRefTender>(context, [&](platform::data::DataSet& row) {
        const std::string card = field_text(row, "CardNum");
        const double amount = row.FieldByName("Amount").AsFloat();
        if (amount >= 0) {
            // The text line is added before the host is asked, so it appears in the sale even when
            // the operation is refused and the row stays.
            AddTextLine(context, "Cancel Tender");
            return host.CardValueOperation(context, card, kGiftCardKind, amount) == 1;
        }
        AddTextLine(context, "Cancel refund");
        double redeemed = amount;
        return host.RedeemCardValue(context, card, redeemed, kGiftCardKind, amount) == 1;
    });
}

// ---- Start-up ----

GiftReferenceQueries::GiftReferenceQueries() = default;
GiftReferenceQueries::~GiftReferenceQueries() = default;

GiftReferenceQueries& ReferenceQueriesOf(RegisterContext& context) {
    auto& queries = context.GiftHost.ReferenceQueries;
    // Created at the first request and then kept in the context, so the opening routines all fill
    // the same object.
    if (!queries) queries = std::make_shared<GiftReferenceQueries>();
    return *queries;
}

namespace {

template <class Query> void create_when_missing(Query& query) {
    CreateTableIfMissing(query);
}

} // namespace

void OpenGivexTransRefs(RegisterContext& context) {
    GiftReferenceQueries& queries = ReferenceQueriesOf(context);
    queries.GivexPurchase = MakeGivexPurchaseQuery(context);
    queries.GivexTender = MakeGivexTenderQuery(context);
    create_when_missing(*queries.GivexPurchase);
    create_when_missing(*queries.GivexTender);
}

void OpenMercuryTransRefs(RegisterContext& context) {
    GiftReferenceQueries& queries = ReferenceQueriesOf(context);
    // Both old queries are let go before their replacements are made, so this routine can be run
    // again on the same context.
    queries.MercuryPurchase.reset();
    queries.MercuryTender.reset();
    queries.MercuryPurchase = std::make_unique<TQryZuzPrePaidTransRefPurchase>(context.settings());
    queries.MercuryTender = std::make_unique<TQryZuzPrePaidTransRefTender>(context.settings());
    create_when_missing(*queries.MercuryPurchase);
    create_when_missing(*queries.MercuryTender);
}

void OpenEigenTransRefs(RegisterContext& context) {
    GiftReferenceQueries& queries = ReferenceQueriesOf(context);
    queries.EigenPurchase.reset();
    queries.EigenTender.reset();
    queries.EigenPurchase = std::make_unique<TQryEigenGcTransRefPurchase>(context.settings());
    queries.EigenTender = std::make_unique<TQryEigenGcTransRefTender>(context.settings());
    create_when_missing(*queries.EigenPurchase);
    create_when_missing(*queries.EigenTender);
}

void OpenHouseTransRefs(RegisterContext& context) {
    GiftReferenceQueries& queries = ReferenceQueriesOf(context);
    queries.HousePurchase.reset();
    queries.HouseTender.reset();
    queries.HousePurchase = std::make_unique<TQryOrvantaGcTransRefPurchase>(context.settings());
    queries.HouseTender = std::make_unique<TQryOrvantaGcTransRefTender>(context.settings());
    // The two queries have different classes; the casts to their common base give the list one
    // element type, so one loop handles both tables.
    for (TQryOrvantaGcTransReference* query :
         {static_cast<TQryOrvantaGcTransReference*>(queries.HousePurchase.get()),
          static_cast<TQryOrvantaGcTransReference*>(queries.HouseTender.get())}) {
        // An existing table is left as it is, with its index; the steps below are for a table that
        // has to be made.
        if (platform::fs::file_exists(query->FullPathToTable())) continue;
        // An index left without its table would be taken for the new table's.
        const std::string index = platform::fs::ChangeFileExt(query->FullPathToTable(), ".CDX");
        if (platform::fs::file_exists(index)) platform::fs::remove_file(index);
        try {
            query->CreateTable();
        } catch (const std::exception&) {
            // Another register of the store, starting at the same time, made it meanwhile
            // (with its index).
            if (platform::fs::file_exists(query->FullPathToTable())) continue;
            // The table is still not there, so the failure is a real one and goes on to the
            // caller.
            throw;
        }
        // Reached only when this call made the table itself; the index of a table made by another
        // register is left to that register.
        query->CreateIndex();
    }
    // Unlike the two reference queries above, which are replaced at each call, the gift-card table
    // and query are kept when they already exist.
    if (!context.GiftHost.GiftCardTable) context.GiftHost.GiftCardTable = std::make_shared<TTableGiftCard>(context.settings());
    if (!queries.GiftCard) queries.GiftCard = std::make_unique<TQryGiftCard>(context.settings());
}

void OpenGiftHostReferences(RegisterContext& context) {
    switch (gift_host(context)) {
    case 1: OpenGivexTransRefs(context); break;
    case 2: OpenEigenTransRefs(context); break;
    case 3: OpenMercuryTransRefs(context); break;
    case 4: OpenHouseTransRefs(context); break;
    case 5:
        // Host 5 opens no reference queries here. The link is set up first, and the entries
        // recorded offline are replayed after it.
        InitItc(context);
        ReplayItcOffline(context);
        break;
    default: break;
    }
}

} // namespace reg
