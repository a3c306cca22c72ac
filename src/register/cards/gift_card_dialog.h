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
// The host screens (balance, cancel) are virtual members that answer "not available" here:
// the library screens, the house and Mercury screens and the ITC screens fill them in.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "register/cards/gift_host.h"
#include "register/core/gift_host_state.h"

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
    std::vector<std::uint8_t> PrepaidResult;
    std::vector<std::uint8_t> HouseResult;
    ItcResultRecord ItcResult;
    HostMessageBuffer HostMessage{};
    bool HostConnected = false;
    double Balance = 0.0;
    std::string CardCaption = "Card #:";
    std::string BalanceCaption = "Card Balance:";
    std::string PointsCaption;
    std::string PointsBalanceCaption;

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
    // Ends an open host-library session.
    virtual void CloseHostSession();

public slots:
    void bitbtnInfoOnReceiptClick();

protected:
    // A screen that is not part of this register: its name "not available" on the status
    // line, in the result list and in the diagnostic log.
    void ScreenNotAvailable(std::string_view name);

    RegisterContext& context_;
};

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

// Steps shared by the entries (also used by the value operations): a dialog set up with the
// captions, colour and caption, and the copy of its host's result into the main form.
void PrepareGiftDialog(RegisterContext& context, TForm3& dialog);
void CopyGiftResult(RegisterContext& context, const TForm3& dialog);
// The "Info On Receipt" lines of the balance inquiry, added to the sale.
void AddBalanceReceiptLines(RegisterContext& context, const TForm3& dialog);

} // namespace reg
