// The register's gift-card host state, one set per register: whether a host is bound and
// which, the "host unavailable" state of a named host whose library could not be loaded, the
// pending gift-card receipt lines, and the main form's copies of each host's last result.
//
// Binding and the host library live in register/cards (gift_host.h); the state is plain data
// here because the sale clears the pending lines and the receipt prints them.
//
// The 103-byte result record of the Givex and Eigen libraries:
//   0  1   result code (0 accepted; 2 no such card, 40 a new card, 19 after an add value)
//   1  4   balance in cents, signed
//   5  4   points in hundredths, signed (Givex)
//   9  10  expiry date text
//   19 80  host message; the text before its first ":" is the host's transaction reference
//   99 4   redeemed amount in cents, signed
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "register/core/gift_response_records.h"

namespace reg {

class RegisterContext;
class GiftHostLink;
class TTableGiftCard;
struct GiftReferenceQueries;

inline constexpr std::size_t kGiftResultBytes = 103;

const platform::BinaryLayout& gift_result_layout();

// The library result record as a byte image with typed accessors. Texts are read no further
// than their field, whatever the library left there.
class GiftResultRecord {
public:
    std::array<std::uint8_t, kGiftResultBytes>& bytes() { return bytes_; }
    const std::array<std::uint8_t, kGiftResultBytes>& bytes() const { return bytes_; }
    std::uint8_t* data() { return bytes_.data(); }
    void clear() { bytes_.fill(0); }

    int resultCode() const;
    std::int32_t balanceCents() const;
    std::int32_t points() const;
    std::string expiry() const;
    std::string hostMessage() const;
    std::int32_t redeemedCents() const;

    void setResultCode(int code);
    void setBalanceCents(std::int32_t cents);
    void setPoints(std::int32_t points);
    void setExpiry(std::string_view text);
    void setHostMessage(std::string_view text);
    void setRedeemedCents(std::int32_t cents);

    bool operator==(const GiftResultRecord&) const = default;

private:
    std::array<std::uint8_t, kGiftResultBytes> bytes_{};
};

// The ITC screens' result record, fields in order without padding; texts keep a zero byte
// at the end of their field (a longer text is cut):
//   0    1    approved flag, 0 or 1
//   1    8    available balance, currency units (double)
//   9    8    increment amount (double)
//   17   8    redemption amount (double)
//   25   97   display message
//   122  4    error code, signed
//   126  255  error message
//   381  255  receipt message
//   636  255  screen message
inline constexpr std::size_t kItcResultBytes = 891;

const platform::BinaryLayout& itc_result_layout();

class ItcResultRecord {
public:
    std::array<std::uint8_t, kItcResultBytes>& bytes() { return bytes_; }
    const std::array<std::uint8_t, kItcResultBytes>& bytes() const { return bytes_; }
    void clear() { bytes_.fill(0); }

    bool approved() const;
    double availableBalance() const;
    double incrementAmount() const;
    double redemptionAmount() const;
    std::string displayMessage() const;
    std::int32_t errorCode() const;
    std::string errorMessage() const;
    std::string receiptMessage() const;
    std::string screenMessage() const;

    void setApproved(bool approved);
    void setAvailableBalance(double amount);
    void setIncrementAmount(double amount);
    void setRedemptionAmount(double amount);
    void setDisplayMessage(std::string_view text);
    void setErrorCode(std::int32_t code);
    void setErrorMessage(std::string_view text);
    void setReceiptMessage(std::string_view text);
    void setScreenMessage(std::string_view text);

    bool operator==(const ItcResultRecord&) const = default;

private:
    std::array<std::uint8_t, kItcResultBytes> bytes_{};
};

class TDataModuleItc;
class TListItcValidCardNumbers;
class TTableVivEvuvaziOfflineRefTender;

// Why no host serves gift cards.
enum class GiftHostStatus {
    None,        // GC_host 0 or above 7: nothing to bind
    Bound,       // a host 1 to 7 is bound
    Unavailable, // GC_host 1 or 2 whose library could not be loaded
    Clerk99,     // clerk 99 is signed in: no host serves that clerk
};

struct GiftHostState {
    bool GiftHostBound = false;
    int GiftHostKind = 0; // GC_host taken at binding
    GiftHostStatus Status = GiftHostStatus::None;
    // The failure of the last bind attempt (library name and folder searched), for the
    // start-up message; empty when there was none.
    std::string BindFailure;
    bool UnavailableShown = false; // the start-up message was shown
    // The loaded library and its entries (register/cards); null for hosts 3 to 7.
    std::shared_ptr<GiftHostLink> Library;
    // Pending gift-card receipt lines: the list exists while a host is bound.
    std::optional<std::vector<std::string>> GiftReceiptLines;

    // The main form's copies of the hosts' last results, each the whole record of its
    // dialog (gift_response_records.h for the prepaid and house records).
    GiftResultRecord LastGivexResult;
    GiftResultRecord LastEigenResult;
    MercuryPrepaidResponse LastPrepaidResult;
    HouseResultRecord LastHouseResult;
    ItcResultRecord LastItcResult;
    // The ITC control's data module and the list of cards that may be accepted while the ITC
    // host cannot be reached (register/cards/itc_control.h), made by the ITC start-up; while
    // there is no module the ITC operations answer as for a control that is not installed.
    std::shared_ptr<TDataModuleItc> ItcModule;
    std::shared_ptr<TListItcValidCardNumbers> ItcValidCards;
    // The ITC offline queue table, opened by the first queued redemption and kept open.
    std::shared_ptr<TTableVivEvuvaziOfflineRefTender> ItcOfflineTable;
    // The Mercury loyalty screens' last answer, copied whole after every balance or
    // redemption; the receipt's points box reads it.
    MercuryLoyaltyResponse LastLoyaltyResponse;
    // The store's gift-card table giftcard.dbf of the house host, made by its first use.
    std::shared_ptr<TTableGiftCard> GiftCardTable;
    // The hosts' reference queries kept by the start-up (register/cards/gift_void_reversal.h).
    std::shared_ptr<GiftReferenceQueries> ReferenceQueries;

    // The language texts of the card-number and balance captions (empty: the dialog's own).
    std::string CardCaptionText;
    std::string BalanceCaptionText;
};

// TForm1::ClearGiftReceiptLines: when a host is bound and the list exists, empties it.
void ClearGiftReceiptLines(RegisterContext& context);

} // namespace reg
