// The ITC stored-value host link: the data module holding the ITC POS API control's three
// objects (connection, transaction, response), the list of card numbers that may be accepted
// while the host cannot be reached, the offline queue writer and the small text and amount
// helpers of the ITC operations.
//
// The control itself is outside this system; the register touches only the members below.
// ItcPosApi is written from those members. The shipped connection reports "ITC control not
// installed" as an error of its request call; tests give the module a scripted fake.
//
// One module serves the register's whole run: the transaction's properties persist between
// requests (a balance request leaves the previous transaction number on it) and the response
// is the last answer received.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"

namespace reg {

class RegisterContext;

// The request being built (the control's transaction object).
struct ItcTransaction {
    std::int16_t MediaCode = 0;
    std::int32_t Amount = 0; // cents: positive redeems, negative adds value, 0 asks the balance
    std::string CardNumber;
    platform::TDateTime DateTime = 0.0;
    std::int32_t TransactionNumber = 0;
};

// The answer of the last request (the control's response object).
struct ItcResponse {
    std::int16_t Success = 0; // non-zero when the host approved
    std::int32_t ErrorCode = 0;
    std::string ErrorMessage;
    std::string ReceiptMessage;
    std::string ScreenMessage;
    std::int32_t AmountAvailable = 0; // cents
};

// The control's connection object: its settings and the request call, which blocks until the
// host answers and throws (platform::Error or a standard exception) when the call fails.
class ItcPosApi {
public:
    virtual ~ItcPosApi() = default;
    std::string ServerIP;
    std::int32_t ServerPort = 0;
    std::string DeviceID;
    std::int32_t ReceiveTimeout = 0;
    virtual ItcResponse SendRequest(const ItcTransaction& transaction) = 0;
};

inline constexpr const char* kItcNotInstalled = "ITC control not installed";

// The connection of a register without the ITC control: every request fails with
// kItcNotInstalled.
class ItcControlNotInstalled : public ItcPosApi {
public:
    ItcResponse SendRequest(const ItcTransaction& transaction) override;
};

// TDataModuleItc: the three objects. A request sets Transaction's properties and calls
// Request(), which sends them and makes the answer the Response.
class TDataModuleItc {
public:
    // Without a connection the module uses ItcControlNotInstalled.
    explicit TDataModuleItc(std::unique_ptr<ItcPosApi> connection = nullptr);

    ItcPosApi& PosApi() { return *pos_api_; }
    ItcTransaction Transaction;
    ItcResponse Response;

    void Request();

private:
    std::unique_ptr<ItcPosApi> pos_api_;
};

// The register's module, or a failure as for a control that is not installed when the ITC
// start-up has made none.
TDataModuleItc& ItcModule(RegisterContext& context);

// TListItcValidCardNumbers: card numbers one a line, read once from "ItcValidNumbers.txt" of
// the register's current directory and never written.
class TListItcValidCardNumbers {
public:
    inline static constexpr const char* kFileName = "ItcValidNumbers.txt";

    // Reads the list from path; a missing or unreadable file leaves it empty. Line ends CR LF
    // or LF; trailing CRs are not part of the number.
    void Load(std::string_view path);
    // True when card is not empty and a line equals it, letter case ignored.
    bool IsValid(std::string_view card) const;
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// TForm1::ListHasText.
bool ListHasText(const std::vector<std::string>& list, std::string_view text);

// Whether card may be accepted offline: on the register's valid list (none loaded: no card).
bool IsValidItcCard(RegisterContext& context, std::string_view card);

// TForm1::CleanItcMessage: every control byte (below 32) and 127 becomes a blank, then leading and
// trailing blanks are removed. Bytes 128..255 stay, so accented text survives.
std::string CleanItcMessage(std::string_view text);

// TForm1::ItcCents: amount times 100, written with 15 significant digits and read back as a
// whole number. An amount that is not a whole number of cents, or whose cents do not fit 32
// bits, throws platform::Error naming the amount.
std::int32_t ItcCents(double amount);

// One redemption accepted while the host could not be reached (TItcTransInfo).
struct TItcTransInfo {
    std::int16_t MediaCode = 0;
    std::int32_t TenderKey = 0;
    double Amount = 0.0; // as the caller passed it
    std::string CardNum;
    platform::TDateTime TransDate = 0.0;
    std::int32_t PosNum = 0;
};

// TForm1::QueueItcOffline: appends the entry to "VivEvuvaziOfflineTender.dbf" (opened when
// closed, created when missing) and posts it; the table stays open for the run. Table errors
// reach the caller.
void QueueItcOffline(RegisterContext& context, const TItcTransInfo& entry);

} // namespace reg
