// TForm3, the gift and loyalty card dialog every gift-card screen runs on, and the main
// form's entries that create it: the balance inquiry, the check of a gift card being sold
// and the cancellation of a host transaction.
//
// Gift-card hosts by the store's GC_host: 0 none, 1 Givex, 2 Eigen (host libraries,
// gift_host.h), 3 Mercury prepaid, 4 the store's own cards, 5 ITC, 6 and 7 gift cards
// through the Global and the Paymentech SoftPay terminal.
//
// A dialog lives for one entry call: created (caption empty, lists empty, captions "Card #:"
// and "Card Balance:" or their language texts, the main form's colour, the gift-card pay
// type's name as caption), shown while the host works, shown modally only for the balance
// inquiry, then freed. Screens share one pattern: BitBtn1 hidden, hourglass, SetStatus("  "),
// HostMessage and ListBox1 cleared; progress through SetStatus, results into ListBox1;
// finally BitBtn1 shown and the cursor restored.
//
// The host screens (balance, cancel) are virtual members. The Givex and Eigen library
// screens live in gift_card_library.cpp, the SoftPay terminal's in gift_card_softpay.cpp, and
// the house, Mercury prepaid and Mercury loyalty screens in gift_card_house.cpp,
// gift_card_prepaid.cpp and gift_card_loyalty.cpp.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "register/cards/gift_host.h"
#include "platform/time/datetime.h"
#include "register/core/gift_host_state.h"
#include "register/core/gift_response_records.h"
#include "shared/settings/storetag_layout.h"

class QListWidget;
class QPushButton;
class QFrame;
class QLabel;
class QStatusBar;

namespace reg {

class RegisterContext;

inline constexpr const char* kGiftHostNotAvailable = "Gift card host not available";
inline constexpr std::size_t kMaskCardLimit = 79;

class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(RegisterContext& context, QWidget* parent = nullptr);
    ~TForm3() override;

    // Controls, in the order of the form (objectName as the member's name).
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel = nullptr; // the status bar's one panel
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* bitbtnInfoOnReceipt = nullptr;
    QFrame* Panel2 = nullptr;

    // Members.
    std::string CardNumber;
    std::string Reference;
    std::string CardKind;
    RegisterContext* MainForm = nullptr;
    bool InfoOnReceipt = false;
    GiftResultRecord GiftResult;
    MercuryPrepaidResponse PrepaidResult;
    HouseResultRecord HouseResult;
    ItcResultRecord ItcResult;
    HostMessageBuffer HostMessage{};
    bool HostConnected = false;
    double Balance = 0.0;
    std::string CardCaption = "Card #:";
    std::string BalanceCaption = "Card Balance:";
    std::string PointsCaption;
    std::string PointsBalanceCaption;
    // The Mercury loyalty screens' answer (gift_card_loyalty.cpp).
    MercuryLoyaltyResponse LoyaltyResult;

    // The status panel's text, put (trailing blanks removed) at the head of ListBox2, and
    // pending events processed so that it shows at once.
    void SetStatus(std::string_view text);
    // The status panel's text and ListBox1's lines (for callers and tests).
    std::string StatusText() const;
    std::vector<std::string> ResultLines() const;
    std::vector<std::string> StatusHistory() const;
    void AddResultLine(std::string_view text);

    // ";<number>=..." shows as <number>; any other text as it is.
    static std::string CardFromTrack(std::string_view card);
    // First four and last four characters kept, the others "*"; a text of 80 characters or
    // more is cut to 79 first.
    static std::string MaskCard(std::string_view card);

    // The screen pattern's start and end.
    void BeginScreen();
    void EndScreen();

    // The balance inquiry: shows the dialog, runs the host's balance screen, then shows the
    // dialog modally with "Info On Receipt"; true when it closed with OK.
    bool ShowBalance(const std::string& card, const std::string& reference, std::string& card_buffer);
    // The card of a gift-card item being sold: the card text and the reference are checked,
    // the host is not asked.
    bool ValidateCard(const std::string& card, const std::string& reference);

    // Host screens.
    virtual void check_giftcard_balanceStuff();
    virtual void PrepaidBalanceScreen();
    virtual void HouseBalanceScreen();
    virtual void ItcBalanceCheck();
    virtual void SoftPayBalanceScreen();
    // The ITC requests (gift_card_itc.cpp). The invoice text is not used: redemption and
    // increment send the sale's transaction number. The balance request always answers true;
    // redemption and increment answer the approval. ItcRedeem and ItcIncrement throw
    // platform::Error, before anything is sent, for an amount that is not whole cents.
    bool ItcBalanceRequest(const std::string& card, const std::string& invoice, ItcResultRecord& result,
                           int media_code);
    bool ItcRedeem(const std::string& card, const std::string& invoice, double amount, ItcResultRecord& result);
    bool ItcIncrement(const std::string& card, const std::string& invoice, double amount, ItcResultRecord& result);
    virtual int CancelCard(const std::string& card, const std::string& host_reference, double amount);

    // ---- House gift cards: giftcard.dbf of the store's shared data directory
    // (gift_card_house.cpp). Amounts are in currency units, their absolute value is used;
    // CardKind chooses the rules ("GIM", "GXX", "GR", any other). Each change is one Edit
    // (which locks the record and reads it again) and one Post of the table layer, and every
    // test and new value is taken from the record as read by the Edit. A card that is not in
    // the table (or a table that cannot be searched) is "not found"; no card is ever added.
    // True when the card exists and is activated; else the result's message says why.
    bool HouseReadCard(const std::string& card, const std::string& reference, HouseResultRecord& result);
    // True when the record was posted. A failure is logged in two lines (reference, masked
    // card and amount; then the message). A card that another register activated after it was
    // found not activated gets the amount added as HouseAddValue adds it, and `loaded` (when
    // given) is set.
    bool HouseActivate(const std::string& card, const std::string& reference, double amount,
                       HouseResultRecord& result, bool* loaded = nullptr);
    bool HouseAddValue(const std::string& card, const std::string& reference, double amount,
                       HouseResultRecord& result);
    // True when the card exists and has no activation date.
    bool HouseNotActivated(const std::string& card);
    // Into HouseResult; true when an amount was taken. Exceptions reach the caller.
    bool HouseRedeem(const std::string& card, const std::string& reference, double amount);
    // The card's pending rewards as "GCC" text lines of the sale, closed by the total of
    // HouseResult's balance and the rewards; nothing when no slot holds an amount.
    void AddPendingRewardLines(const std::string& card);
    // "n/a" for no date (0), else "mmm dd yyyy" ("Mar 10 2024").
    static std::string FormatCardDate(platform::TDateTime date);

    // ---- Mercury prepaid cards (gift_card_prepaid.cpp): each request runs on a payment form
    // of its own, pointed at the prepaid hosts, and fills the record from the answer. Issue,
    // reload and redemption answer whether the command status holds "approved" (any case);
    // failures of the form or its control reach the caller.
    void PrepaidBalance(const std::string& card, const std::string& reference, MercuryPrepaidResponse& result);
    bool PrepaidIssue(const std::string& card, const std::string& reference, double amount);
    bool PrepaidReload(const std::string& card, const std::string& reference, double amount);
    bool PrepaidRedeem(const std::string& card, const std::string& reference, double amount);

    // ---- Mercury loyalty points (gift_card_loyalty.cpp) ----
    // With a card: the balance screen, then the dialog modally with "Info On Receipt"; true
    // when it closed with OK. Without a card: false, nothing asked.
    bool LoyaltyBalanceDialog(const std::string& card, const std::string& invoice, std::string& card_field);
    void LoyaltyBalanceScreen();
    // One request each, its answer into the record (LoyaltyResult for the subtraction); the
    // invoice "0" is sent for an empty invoice text.
    void LoyaltyBalanceRequest(const std::string& card, const std::string& invoice, MercuryLoyaltyResponse& result);
    bool LoyaltySubtractRequest(const std::string& card, const std::string& invoice, double points);
    // Ends an open host-library session.
    virtual void CloseHostSession();

    // ---- Givex and Eigen cards through the host library (gift_card_library.cpp) ----
    // The reference of the first four is the sale's posnum; CancelCard takes the host's
    // reference of the transaction being cancelled. Amounts are currency units, handed to the
    // library as whole cents. A screen opens a library session only when none is open.
    // The silent balance read before a redemption: the balance, 0 on any failure; the session
    // stays open for CloseHostSession. The card buffer is not written.
    double ReadBalance(const std::string& card, const std::string& reference, std::string& card_buffer);
    // The value screens close their session whatever the outcome; an exception of the entry
    // call or of the block's lines is dropped and answers false. On success ListBox1 holds the
    // screen's receipt block (Givex or Eigen layout by GiftHostKind).
    bool RedeemCard(const std::string& card, const std::string& reference, double amount);
    // Clerk 99 is refused at once. A refusal stays on screen two seconds (the context's clock).
    bool ActivateCard(const std::string& card, const std::string& reference, double amount);
    bool AddCardValue(const std::string& card, const std::string& reference, double amount);

    // ---- Gift cards on the SoftPay terminal (gift_card_softpay.cpp) ----
    // The terminal reads the card itself: the card and reference texts are not used. Each
    // answers the terminal's approval; false without a terminal.
    bool SoftPayActivate(const std::string& card, const std::string& reference, double amount);
    bool SoftPayRedeem(const std::string& card, const std::string& reference, double amount);
    bool SoftPayAddValue(const std::string& card, const std::string& reference, double amount);

    // ---- The value operations of the sale and the tender (gift_card_operations.cpp) ----
    // Each runs one gift-card exchange on a dialog of its own, by the store's GC_host: the
    // dialog shows the exchange, a failure is confirmed on it modally once, the host's lines
    // go into the sale as text lines (house lines with the code "GCC"), and the host's result
    // record is copied into the context whatever happened. Not re-entrant: one operation at a
    // time. The card may be absent (null) only while gift cards run through a SoftPay terminal.
    // Both answer 1 when done or when no host is bound (nothing happens then), -1 otherwise;
    // -1 with "Gift card host not available" while the store's host is unavailable.
    //
    // Puts the amount on the card: add value or activation (Givex, Eigen, house, ITC), reload
    // or issue (Mercury), activation on the Paymentech terminal.
    static int CardValueOperation(RegisterContext& context, const std::string* card, const std::string& kind,
                                  double amount);
    // Takes value off the card: the redeemed amount when it is not 0 on entry, else the
    // amount (the Paymentech terminal always takes the amount). On success the redeemed
    // amount is what the host took, which may be less; the Eigen branch caps it at the
    // card's balance before it redeems.
    static int CardRedeemOperation(RegisterContext& context, const std::string* card, double& redeemed,
                                   const std::string& kind, double amount);

public Q_SLOTS:
    void bitbtnInfoOnReceiptClick();

protected:
    RegisterContext& context_;
};

// A pending reward of a house card: an effective-dated slot that holds an amount.
struct HouseReward {
    platform::TDateTime date = 0;
    double amount = 0;
};
// The slots EFF_AMT00..EFF_AMT19 of the card that hold an amount, in slot order, with their
// EFF_DATE; false when the card is not found.
bool HousePendingRewards(RegisterContext& context, const std::string& card, std::vector<HouseReward>& rewards);

// TForm1::LoyaltyPointsBalance (MercuryLoyaltyBalance): the points balance dialog for the
// card in the field; "Info On Receipt" adds the card and the balance as sale lines. 0 without
// a field, else 1. The answer is copied into the context whatever happened.
int LoyaltyPointsBalance(RegisterContext& context, std::string* card_field);
inline int MercuryLoyaltyBalance(RegisterContext& context, std::string* card_field) {
    return LoyaltyPointsBalance(context, card_field);
}
// TForm1::RedeemLoyaltyPoints: subtracts the points at the host; approved, 1 and nine sale
// lines; otherwise -1, no lines, and the dialog stays until the clerk closes it. The answer is
// copied into the context whatever happened.
int RedeemLoyaltyPoints(RegisterContext& context, const std::string& card, const std::string& invoice,
                        double points);

// TForm1::SoftPayAddValueDialog (RefundCard): puts the amount back onto a gift card through
// the Paymentech SoftPay terminal (host 7). 1 when no host is bound (nothing to do) or the
// terminal approved; -1 for any other host, a refusal (shown modally with the terminal's
// error text) or an error. The kind text is not used.
int SoftPayAddValueDialog(RegisterContext& context, const std::string& card, const std::string& kind, double amount);

// TForm1::ReferenceText: the host's reference of a transaction, the message text before its
// first ":" (the whole text when it has none).
std::string GiftHostReference(std::string_view message);

// TForm1::GiftHostUsesSoftPay: gift cards run through the SoftPay terminal (host 6 on a
// Global SoftPay terminal, host 7 on a Paymentech SoftPay terminal); the terminal reads the
// card then.
bool GiftHostUsesSoftPay(const RegisterContext& context);

// TForm1::GiftCardBalance: 1 when a host is bound and the inquiry ran, else 0.
int GiftCardBalance(RegisterContext& context, std::string& card_buffer);
// TForm1::CheckSoldGiftCard (CheckCardForSale): 1 when the card may be sold (or no host is
// bound), -1 otherwise; -1 with "Gift card host not available" while the store's host is
// unavailable.
int CheckSoldGiftCard(RegisterContext& context, const std::string& card, double amount);
inline int CheckCardForSale(RegisterContext& context, const std::string& card, double amount) {
    return CheckSoldGiftCard(context, card, amount);
}
// TForm1::CancelGiftHostTransaction: 1 when the host cancelled, else 0.
int CancelGiftHostTransaction(RegisterContext& context, const std::string& card, const std::string& host_reference,
                              double amount);

// Small readers the screens share: a number of the store settings, a text of the open sale's
// header (empty without a sale), and the normal cursor back (every hourglass undone).
std::int64_t GiftStoreSetting(const RegisterContext& context, shared::StoreTagField field);
std::string SaleHeaderText(const RegisterContext& context, const char* name);
void RestoreNormalCursor();

// Steps shared by the entries (also used by the value operations): a dialog set up with the
// captions, colour and caption, and the copy of its host's result into the main form.
void PrepareGiftDialog(RegisterContext& context, TForm3& dialog);
void CopyGiftResult(RegisterContext& context, const TForm3& dialog);
// The "Info On Receipt" lines of the balance inquiry, added to the sale.
void AddBalanceReceiptLines(RegisterContext& context, const TForm3& dialog);
// The house card's lines of them: the masked card, then HouseResult's message, or its balance
// followed by the pending rewards (with several effective dates) or the two dates.
void AddHouseBalanceLines(RegisterContext& context, const TForm3& dialog);

} // namespace reg
