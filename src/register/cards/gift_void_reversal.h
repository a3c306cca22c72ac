// Reversal of a voided sale's gift-card operations with the store's gift-card host, and the
// start-up opening of each host's transaction-reference tables.
//
// The tender step sets a gift-card line's flag (byte "stock" of a text line tagged "GC" or
// "GR") when the host carried out the line's card operation, and writes one reference row per
// host operation. Before a sale is voided, every such line and every tender row of the sale is
// reversed with the same host; what was reversed has its flag cleared and its row deleted, so
// a void tried again reverses only what is left. Lines added to the voided sale show cards
// only through the host's mask.
//
// Hosts by GC_host: 1 Givex, 2 Eigen, 3 Mercury prepaid, 4 the store's own cards, 5 ITC; any
// other value is served by no reversal (both entry points answer false).
//
// Exceptions of the table operations and of the host calls are not caught here: they reach
// the void.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace reg {

class RegisterContext;
class TQryGvxTransReference;
class TQryEigenGcTransRefPurchase;
class TQryEigenGcTransRefTender;
class TQryZuzPrePaidTransRefPurchase;
class TQryZuzPrePaidTransRefTender;
class TQryOrvantaGcTransRefPurchase;
class TQryOrvantaGcTransRefTender;
class TQryGiftCard;
class TQryVivEvuvaziTransRefPurchase;
class TQryVivEvuvaziTransRefTender;
class TQryVivEvuvaziOfflineRefTender;

// The gift-card operations a reversal asks of the gift-card dialog; each answers 1 when the
// host accepted (Givex: any non-zero value). The default runs the dialog's operations.
class GiftReversalHost {
public:
    virtual ~GiftReversalHost() = default;
    // CancelGiftHostTransaction: the Givex transaction of that host reference cancelled.
    virtual int CancelGivexTransaction(RegisterContext& context, const std::string& card,
                                       const std::string& host_reference, double amount);
    // TForm3::CardValueOperation: value put on the card.
    virtual int CardValueOperation(RegisterContext& context, const std::string& card, const std::string& kind,
                                   double amount);
    // TForm3::CardRedeemOperation: value taken off the card; redeemed is in/out.
    virtual int RedeemCardValue(RegisterContext& context, const std::string& card, double& redeemed,
                                const std::string& kind, double amount);
};

// The two void entry points (true: the sale may be voided). host null: the dialog's
// operations.
bool CancelGiftCardPurchases(RegisterContext& context, GiftReversalHost* host = nullptr);
bool CancelGiftCardTenders(RegisterContext& context, GiftReversalHost* host = nullptr);

// The void's gift-card step: hosts 1 to 4 reverse the purchases, then (when they all were
// reversed) the tenders; host 5 reverses the tenders and, when they all were reversed,
// deletes the sale's queued offline redemptions; other hosts have nothing to reverse. False:
// the void is abandoned and the sale stays open.
bool ReverseGiftCardsForVoid(RegisterContext& context, GiftReversalHost* host = nullptr);

// The per-host routines the entry points dispatch to. only: the sale lines whose cards the
// purchase routines cancel (null: every gift-card line whose host operation stands).
bool CancelGivexPurchases(RegisterContext& context, GiftReversalHost& host,
                          const std::vector<int>* only = nullptr);
bool CancelGivexTenders(RegisterContext& context, GiftReversalHost& host);
bool CancelEigenPurchases(RegisterContext& context, GiftReversalHost& host,
                          const std::vector<int>* only = nullptr);
bool CancelEigenTenders(RegisterContext& context, GiftReversalHost& host);
bool CancelMercuryPurchases(RegisterContext& context, const std::vector<int>* only = nullptr);
bool CancelMercuryTenders(RegisterContext& context);
bool CancelHousePurchases(RegisterContext& context, GiftReversalHost& host,
                          const std::vector<int>* only = nullptr);
bool CancelHouseTenders(RegisterContext& context, GiftReversalHost& host);
bool CancelItcPurchases(RegisterContext& context, GiftReversalHost& host,
                        const std::vector<int>* only = nullptr);
bool CancelItcTenders(RegisterContext& context, GiftReversalHost& host);

// The Givex reference tables (the query classes name only the shared one).
inline constexpr const char* kGivexPurchaseTable = "GvxTransPurchase.dbf";
inline constexpr const char* kGivexTenderTable = "GvxTransTender.dbf";
std::unique_ptr<TQryGvxTransReference> MakeGivexPurchaseQuery(RegisterContext& context);
std::unique_ptr<TQryGvxTransReference> MakeGivexTenderQuery(RegisterContext& context);

// The reference queries the start-up keeps for the register's run (GiftHostState).
struct GiftReferenceQueries {
    GiftReferenceQueries();
    ~GiftReferenceQueries();
    std::unique_ptr<TQryGvxTransReference> GivexPurchase, GivexTender;
    std::unique_ptr<TQryEigenGcTransRefPurchase> EigenPurchase;
    std::unique_ptr<TQryEigenGcTransRefTender> EigenTender;
    std::unique_ptr<TQryZuzPrePaidTransRefPurchase> MercuryPurchase;
    std::unique_ptr<TQryZuzPrePaidTransRefTender> MercuryTender;
    std::unique_ptr<TQryOrvantaGcTransRefPurchase> HousePurchase;
    std::unique_ptr<TQryOrvantaGcTransRefTender> HouseTender;
    std::unique_ptr<TQryGiftCard> GiftCard;
    std::unique_ptr<TQryVivEvuvaziTransRefPurchase> ItcPurchase;
    std::unique_ptr<TQryVivEvuvaziTransRefTender> ItcTender;
    std::unique_ptr<TQryVivEvuvaziOfflineRefTender> ItcOffline;
};

// The register's set, made on first use.
GiftReferenceQueries& ReferenceQueriesOf(RegisterContext& context);

// Start-up openers: each makes its host's purchase and tender queries again and creates a
// table whose file is missing. The house opener deletes a left-over production index (.CDX)
// of a missing table, creates the index "posnum" with the table, and then makes the store's
// gift-card table and query when there are none yet.
void OpenGivexTransRefs(RegisterContext& context);
void OpenMercuryTransRefs(RegisterContext& context);
void OpenEigenTransRefs(RegisterContext& context);
void OpenHouseTransRefs(RegisterContext& context);

// The start-up step of the host in force: the opener of hosts 1 to 4, InitItc and
// ReplayItcOffline for 5 (itc_link.h); nothing for the others.
void OpenGiftHostReferences(RegisterContext& context);

} // namespace reg
