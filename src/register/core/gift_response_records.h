// The result records of the gift-card screens that the main form keeps a copy of: the Mercury
// prepaid response, its loyalty variant, and the house gift-card result. Each is a byte image
// with typed accessors; the dialog's record and the main form's copy are the same layout and
// are copied whole.
//
// Mercury prepaid response (texts zero-terminated, cut to leave room for the zero byte):
//   0    80  DSIX return code
//   80   80  account number
//   160  8   balance (double)
//   168  88  area; the loyalty variant keeps the requested amount (double) at its start
//   256  88  invoice number
//   344  80  command status
//   424  80  text response
//   504  8   authorized amount (double)
//   512  80  reference number
//   592  81  authorization code
//   673  1   prepaid: new-issue flag (set by the value operation: 1 after an issue)
//   673  8   loyalty: total points balance (double)
//
// House gift-card result (no padding):
//   0    1   success, 1 after a redemption
//   1    8   previous balance
//   9    8   balance
//   17   8   applied amount
//   25   8   redeemed amount
//   33   81  message (80 characters and a zero byte)
//   114  8   activation date (day number, 0 for none)
//   122  8   effective date
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/binary/record_image.h"
#include "platform/time/datetime.h"

namespace reg {

inline constexpr std::size_t kMercuryPrepaidResponseBytes = 674;
inline constexpr std::size_t kMercuryLoyaltyResponseBytes = 681;
inline constexpr std::size_t kHouseResultBytes = 130;

const platform::BinaryLayout& mercury_prepaid_response_layout();
const platform::BinaryLayout& mercury_loyalty_response_layout();
const platform::BinaryLayout& house_result_layout();

// The fields both Mercury records share, over an image of either size and layout.
template <std::size_t Size, const platform::BinaryLayout& (*Layout)()> class MercuryResponseImage {
public:
    std::array<std::uint8_t, Size>& bytes() { return bytes_; }
    const std::array<std::uint8_t, Size>& bytes() const { return bytes_; }
    void clear() { bytes_.fill(0); }
    // Nothing was ever stored (every byte 0).
    bool empty() const;

    std::string returnCode() const { return text("return_code"); }
    std::string accountNumber() const { return text("account_number"); }
    double balance() const { return real("balance"); }
    std::string invoiceNumber() const { return text("invoice_number"); }
    std::string cmdStatus() const { return text("cmd_status"); }
    std::string textResponse() const { return text("text_response"); }
    double authorizedAmount() const { return real("authorized"); }
    std::string refNo() const { return text("ref_no"); }
    std::string authCode() const { return text("auth_code"); }

    void setReturnCode(std::string_view v) { setText("return_code", v); }
    void setAccountNumber(std::string_view v) { setText("account_number", v); }
    void setBalance(double v) { setReal("balance", v); }
    void setInvoiceNumber(std::string_view v) { setText("invoice_number", v); }
    void setCmdStatus(std::string_view v) { setText("cmd_status", v); }
    void setTextResponse(std::string_view v) { setText("text_response", v); }
    void setAuthorizedAmount(double v) { setReal("authorized", v); }
    void setRefNo(std::string_view v) { setText("ref_no", v); }
    void setAuthCode(std::string_view v) { setText("auth_code", v); }

    bool operator==(const MercuryResponseImage&) const = default;

protected:
    std::string text(std::string_view name) const;
    double real(std::string_view name) const;
    void setText(std::string_view name, std::string_view value);
    void setReal(std::string_view name, double value);

    std::array<std::uint8_t, Size> bytes_{};
};

class MercuryPrepaidResponse
    : public MercuryResponseImage<kMercuryPrepaidResponseBytes, &mercury_prepaid_response_layout> {
public:
    bool newIssue() const;
    void setNewIssue(bool issued);
};

class MercuryLoyaltyResponse
    : public MercuryResponseImage<kMercuryLoyaltyResponseBytes, &mercury_loyalty_response_layout> {
public:
    double requestedAmount() const { return real("requested"); }
    double totalPointsBalance() const { return real("total_points"); }
    void setRequestedAmount(double v) { setReal("requested", v); }
    void setTotalPointsBalance(double v) { setReal("total_points", v); }
};

class HouseResultRecord {
public:
    std::array<std::uint8_t, kHouseResultBytes>& bytes() { return bytes_; }
    const std::array<std::uint8_t, kHouseResultBytes>& bytes() const { return bytes_; }
    void clear() { bytes_.fill(0); }

    bool success() const;
    double previousBalance() const;
    double balance() const;
    double appliedAmount() const;
    double redeemedAmount() const;
    std::string message() const;
    platform::TDateTime activationDate() const;
    platform::TDateTime effectiveDate() const;

    void setSuccess(bool success);
    void setPreviousBalance(double amount);
    void setBalance(double amount);
    void setAppliedAmount(double amount);
    void setRedeemedAmount(double amount);
    void setMessage(std::string_view text);
    void setActivationDate(platform::TDateTime date);
    void setEffectiveDate(platform::TDateTime date);

    bool operator==(const HouseResultRecord&) const = default;

private:
    std::array<std::uint8_t, kHouseResultBytes> bytes_{};
};

} // namespace reg
