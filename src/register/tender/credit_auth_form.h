// The card authorization form (TCredit_auth_form) and TForm1::AuthorizeCardTender, which builds
// it over the main form for the one networked tender of a paid sale.
//
// The form's rules live in CreditAuthorization, a headless object over a small view (what
// each field, label and button shows) that the Qt form copies onto its controls after every
// step. The form asks for the authorization from a semi-integrated terminal, the bank driver
// layer or the cheque service (card_auth_requests.h, cheque_authorization.h), or takes a
// number keyed by the clerk (a voice authorization, authed 2). The outcome lands in the
// sale's working card fields (context.Sale.tender) and, when the form closes with OK, in the
// card authorization journal.
//
// The AUTH language block (1585 bytes, "AUTH.<language>") gives the form's texts by offset.
// The signed-in cashier 99 never authorizes anything.
#pragma once

#include <QTimer>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/form.h"
#include "register/tender/card_auth_requests.h"

class QGroupBox;
class QLabel;
class QTabWidget;

namespace platform::ui {
class Button;
class Edit;
class Panel;
class StatusBar;
} // namespace platform::ui

namespace reg {

class RegisterContext;

inline constexpr std::size_t kAuthTextBytes = 1585;
inline constexpr const char* kAuthTextBlock = "AUTH";

// Offsets of the AUTH block's texts.
namespace auth_form_text {
inline constexpr std::size_t AuthNumberLabel = 48;
inline constexpr std::size_t TwoTendersFirst = 682;
inline constexpr std::size_t HeadlineWord = 762;
inline constexpr std::size_t ChequeCaption = 842;
inline constexpr std::size_t NetworkCaption = 851;
inline constexpr std::size_t DebitCaption = 860;
inline constexpr std::size_t OverFloor = 869;
inline constexpr std::size_t UnderFloor = 880;
inline constexpr std::size_t FloorTail = 901;
inline constexpr std::size_t TwoTendersSecond = 917;
inline constexpr std::size_t Approved = 943;
inline constexpr std::size_t ProceedWithout = 969;
inline constexpr std::size_t ReferenceLabel = 1075;
} // namespace auth_form_text

// Register functions the touch keypad carries.
inline constexpr int kFunctionAuthorize = 55;
inline constexpr int kFunctionClear = 162;
// The driver reads the card itself.
inline constexpr std::int32_t kDriverReadsCardsFlag = 0x400;

// What one control shows.
struct AuthControl {
    bool visible = true;
    bool enabled = true;
    bool readOnly = false;
    std::string text;
};

inline AuthControl HiddenControl(std::string text = {}) {
    AuthControl c;
    c.visible = false;
    c.text = std::move(text);
    return c;
}

// The form's controls as the rules leave them; focus names the control to focus ("" none).
struct CreditAuthView {
    std::string caption;
    AuthControl headline;                                     // wscr_pos_1_1
    AuthControl floorLine;                                    // wscr_pos_2_1
    AuthControl referenceLabel = HiddenControl();             // wscr_pos_3_1
    AuthControl reference = HiddenControl();                  // getfield_3_20
    AuthControl authLabel;                                    // wscr_pos_4_1
    AuthControl authField;                                    // getfield_4_20
    AuthControl message = HiddenControl();                    // wscr_pos_6_20
    AuthControl authorizeButton = HiddenControl("Authorize"); // BitBtn2b
    AuthControl okButton = HiddenControl("OK");               // BitBtn1
    AuthControl cancelButton{true, true, false, "Cancel"};    // BitBtn2
    AuthControl cashierOverride;                              // gbxCashierOverride
    AuthControl abortButton{true, true, false, "Abort"};      // bbtnAbort
    AuthControl touchPanel = HiddenControl();                 // PanelTouchScr
    bool okIsCancel = false;                                  // BitBtn1 became a Cancel button
    bool red = false;
    std::string status;
    std::string focus;
};

class CreditAuthorization {
public:
    // The constructor's rules: language, texts, the field's maximum length, the cashier
    // override.
    explicit CreditAuthorization(RegisterContext& context);

    // network_select's steps before the form shows: 1 or -1 when the answer is known
    // without showing the form, 0 to show it.
    int PrepareSelect(int entry_flags);
    // network_select's last step: the answer for the modal result the form closed with.
    int FinishSelect(platform::ui::ModalResult closed);

    void AuthorizationSequence();
    void Authorize();
    // FormClose's rules for closing with the result: whether the form may close.
    bool CloseQuery(platform::ui::ModalResult result);
    // FormKeyDown on a register key code (the key table's translation); enter tells that the
    // key was Enter and focused the name of the focused control. True when the key was used.
    bool KeyCode(int code, bool enter);
    // An AUTHORIZE (55) or CLEAR (162) key of the touch keypad.
    void TouchFunction(int function);
    void AuthFieldEnter();
    void RefundAuthNumber();
    void AbortRequest();
    void ShowStatus(const std::string& text);

    // The label rule of offsets 48 and 1075.
    std::string Label(std::size_t offset) const;
    std::string Text(std::size_t offset) const;

    CreditAuthView view;
    CreditAuthForm request;

    std::string LanguageCode = "ENG";
    std::vector<std::uint8_t> Texts;
    bool KeyDecoder = false;
    bool Authorized = false;
    int EntryFlags = 0;
    int PayType = 0;
    int NetworkOption = 0;
    bool OverFloor = false;
    bool FloorPrompt = false;
    bool WaitingForSwipe = false;
    bool ExpectAuthorizeKey = false;
    std::string PayCode;
    double Amount = 0.0;
    double FloorLimit = 0.0;
    int NetworkedCount = 0;
    int MaxLength = 6;
    int CancelKey = 27;
    int ClearKey = 0;
    int AuthorizeKey = 0;

    // How the rules reach the form: close with a result (answers whether it closed), post a
    // window message to the form.
    std::function<bool(platform::ui::ModalResult)> close;
    std::function<void(int)> post;

private:
    bool RequestClose(platform::ui::ModalResult result);
    void SetButtonsAfterField();
    void PrepareJournalBlock();
    void Journal();
    std::string Cut(const std::string& text) const;

    RegisterContext& context_;
    platform::ui::ModalResult pendingClose_ = platform::ui::ModalResult::None;
};

class TCredit_auth_form : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TCredit_auth_form(RegisterContext& context, QWidget* parent = nullptr);
    ~TCredit_auth_form() override;

    // network_select: 1 when the tender may go on, -1 when cancelled, declined or failed.
    // An exception raised while the form shows ends the form and reaches the caller.
    int network_select(int entry_flags);

    void FormShow();
    void FormDestroy();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void BitBtn2bClick();
    void getfield_4_20Enter();
    void SpeedButton0Click(int tag);
    void TimerRefund1Timer();
    void bbtnAbortClick();
    void AuthorizationSequence();
    void ShowStatus(const std::string& text);

    // Copies the view onto the controls.
    void Refresh();

    CreditAuthorization auth;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    platform::ui::Panel* Panel1;
    QLabel* wscr_pos_0_1;
    QLabel* wscr_pos_1_1;
    QLabel* wscr_pos_2_1;
    QLabel* wscr_pos_3_1;
    platform::ui::Edit* getfield_3_20;
    QLabel* wscr_pos_4_1;
    platform::ui::Edit* getfield_4_20;
    QLabel* wscr_pos_6_20;
    platform::ui::Button* BitBtn2b;
    platform::ui::Button* BitBtn1;
    platform::ui::Button* BitBtn2;
    QGroupBox* gbxCashierOverride;
    platform::ui::Button* bbtnAbort;
    platform::ui::Panel* PanelTouchScr;
    platform::ui::StatusBar* StatusBar1;
    QTimer* TimerRefund1;

    // The height of the page above the touch keypad and the status line.
    static constexpr int kPageHeight = 184;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a step of the rules; an exception ends the form (Cancel) and is kept for
    // network_select.
    template <class Step> void Run(Step&& step);
    std::string FocusedName() const;
    void place_status_line();

    RegisterContext& context_;
    std::exception_ptr failure_;
    bool shownOnce_ = false;
    bool refreshing_ = false;
    bool closed_ = false;
};

// TForm1::AuthorizeCardTender: 1 when the tender may go on (authorized, nothing to
// authorize, or a number accepted), -1 when cancelled, declined or failed; after an exception
// the Moneris pinpad's fail-safe answer (1 approved, 0 not) or -1. No exception leaves it.
int AuthorizeCardTender(RegisterContext& context, int entry_flags);

} // namespace reg
