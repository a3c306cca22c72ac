/*
 * Runs the Paymentech side of SoftPay on top of TGlobalSoftPay: it fills numbered tags, lets the
 * base exchange them with the terminal, and judges the tags that come back. Authorizations set the
 * application and type here and pass to AuthorizeWithTags, while the gift-card operations share
 * one procedure that sends the request and checks the answer itself. The tags are shared state of
 * the object, so ClearFields has to run before a request is filled, and results must be read
 * before the next request.
 */
#include "register/devices/paymentech_softpay.h"

#include <cmath>

#include "platform/text/format.h"
#include "register/core/card_auth_blocks.h"
#include "register/data/rounding.h"

namespace reg {

namespace {

constexpr int kDeclineTag = 11005;
constexpr int kAccountTypeTag = 11006;
constexpr int kSaleType = 1;
constexpr int kRefundApplication = 1;
constexpr int kRefundType = 16;

} // namespace

int TPaymentechSoftPayAuthorize::TransactionCode(int applicationCode, int transactionType) {
    // The base table wins, so a type listed in both keeps the base's code. 0 means that no code
    // was found and is what lets the table below answer.
    if (const int code = TGlobalSoftPay::TransactionCode(applicationCode, transactionType); code != 0)
        return code;
    // Types 261 and 262 give the same codes as kReloadCode and kActivateCode, which the gift-card
    // operations send directly. A change to one place needs the same change in the other.
    switch (transactionType) {
    case 0:
        return 1918894093;
    case 261:
        return 1918894085;
    case 262:
        return 1918894209;
    case 263:
        return 1918894392;
    case 264:
        return 1918894211;
    case 265:
        return 1918894087;
    case 268:
        return 1918894091;
    case 269:
        return 1918894213;
    case 270:
        return 1918894215;
    default:
        return 0;
    }
}

bool TPaymentechSoftPayAuthorize::IsGiftCardAccount() {
    // The comparison is on the text as received, so "012" or an empty tag does not count as a gift
    // card.
    return TagText(kAccountTypeTag) == "12";
}

// Unlike the Global test there is no purge of its own before the request: SendRequest empties
// and purges the port before it writes.
bool TPaymentechSoftPayAuthorize::SendTest() {
    std::string code;
    if (IsVx570())
        code = "99";
    else if (IsVx810() || IsVx820())
        code = "err";
    else
        return true;
    return RunTest(code, kTestAnswer, false);
}

// Clears the tags first, then sets only the application and type; AuthorizeWithTags takes over
// from there. The sign of the amount picks the pair.
void TPaymentechSoftPayAuthorize::GetAuthorize(CardAuthBlock& record) {
    Log("SoftPay: " + IntText(record.TransactionNumber()));
    ClearFields();
    // An amount of zero counts as a sale. The application comes from the virtual ApplicationId,
    // which is 260 here.
    if (record.Amount() >= 0) {
        SetTagText(10001, IntText(ApplicationId()));
        SetTagText(10002, IntText(kSaleType));
    } else if (GiftTenderActive) {
        // A negative amount in a gift-card tender goes out as 264 / 262, because the money is to
        // be loaded onto the card.
        SetTagText(10001, IntText(kGiftApplication));
        SetTagText(10002, IntText(kActivateType));
    } else {
        SetTagText(10001, IntText(kRefundApplication));
        SetTagText(10002, IntText(kRefundType));
    }
    AuthorizeWithTags(record);
}

// One exchange for activation, redemption and reload; the three differ only in log text,
// application, type and code. The answer's tags stay in the object afterwards for the caller to
// read.
bool TPaymentechSoftPayAuthorize::GiftCardOperation(std::string_view logText, int application, int type,
                                                    int code, double amount) {
    // The log keeps the sign, but tag 10007 carries the absolute value: -5.00 is logged as such
    // and sent as 500.
    Log(std::string(logText) + platform::format_c("%.2f", round_cents(amount)));
    ClearFields();
    SetTagText(10001, IntText(application));
    SetTagText(10002, IntText(type));
    SetTagText(10022, IntText(code));
    // Whole cents, rounded half away from zero (0.29 is 28.999... cents as a double).
    SetTagText(10007, IntText(static_cast<int>(std::llround(round_cents(std::fabs(amount)) * 100.0))));
    SetTagText(10010, IntText(SaleClerk()));
    std::string text;
    // The flag is a member and may still be true from an earlier answer. Without this reset, a
    // closed port or an empty answer could be judged by the previous exchange.
    LastResponseAccepted = false;
    if (SendRequest() == 0)
        text = ReceiveResponse();
    else
        Log("SoftPay: the port is not available");
    // An empty text is not parsed; the flag then stays false and the operation is refused below.
    if (IsNonEmpty(text)) ParseResponse(text);
    // An answer that failed the check-byte rules is read for its texts, but a damaged frame
    // must never count as an approval of a card operation.
    if (!LastResponseAccepted) {
        if (IsApproved()) Log("SoftPay: an approval in an answer not accepted is ignored");
        return false;
    }
    return IsApproved();
}

bool TPaymentechSoftPayAuthorize::ActivateGiftCard(double amount) {
    return GiftCardOperation("Paymentech GC Activate: ", kGiftApplication, kActivateType, kActivateCode,
                             amount);
}

bool TPaymentechSoftPayAuthorize::RedeemGiftCard(double amount) {
    return GiftCardOperation("Paymentech redeem: ", kApplicationId, kRedeemType, kRedeemCode, amount);
}

bool TPaymentechSoftPayAuthorize::AddGiftCardValue(double amount) {
    return GiftCardOperation("Paymentech GC Activate: ", kGiftApplication, kReloadType, kReloadCode, amount);
}

// The texts are the terminal's own, spelling included.
std::string TPaymentechSoftPayAuthorize::ResponseCodeText(int code) {
    // The switch needs exact numbers, and the gaps in the list (2 to 6, for example) fall through
    // to the empty text, so callers must expect an empty result.
    switch (code) {
    case 0:
        return "Approved Transaction";
    case 1:
        return "Approved-Completion as Standard Redemption";
    case 7:
        return "Field Edit Errors";
    case 8:
        return "Unrecognized Merchant Number";
    case 9:
        return "Merchant Not Active";
    case 11:
        return "Error in Processing - Try Again";
    case 12:
        return "System Error - Try Again";
    case 14:
        return "Illegal Account Number";
    case 15:
        return "Account Not Active / Card Not Found";
    case 16:
        return "Declined - Card Expired";
    case 17:
        return "Declined - Card Deactivated";
    case 18:
        return "Declined - Card Stolen";
    case 19:
        return "Declined - Card Lost";
    case 20:
        return "Declined - Call Voice";
    case 40:
        return "Account Already On File - Card Previously Activated";
    case 41:
        return "Amount Out of Limit";
    case 42:
        return "Amount Incorrect";
    case 43:
        return "Incorrect Transaction";
    case 44:
        return "Unable to Void Transaction";
    case 45:
        return "Insufficient Fund";
    case 46:
        return "Maximum Redemptions Occured for Day";
    case 47:
        return "Block Activation Failed due to Card Range Error";
    case 48:
        return "Block Activation Failed due to Incorrect Flags";
    case 51:
        return "Amount Mismatch";
    case 52:
        return "Decined = Issuance does not meet minimum amount required";
    case 53:
        return "Declined - no riginal auth found, redemption declined";
    case 54:
        return "Declined - outstanding auth, funds on hold";
    default:
        return {};
    }
}

std::string TPaymentechSoftPayAuthorize::DeclineText() {
    // The tag belongs to the latest answer, so this has to be called before ClearFields starts
    // another request.
    return ResponseText(TagText(kDeclineTag));
}

std::string TPaymentechSoftPayAuthorize::ResponseText(std::string_view text) {
    // Both steps are separate virtual-style hooks of the terminal: the text becomes a number
    // first, then the number picks the text. "51" would thus lead to "Amount Mismatch".
    return ResponseCodeText(ResponseCodeNumber(text));
}

} // namespace reg
