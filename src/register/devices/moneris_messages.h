// The messages between the register and a Moneris POSPAD pinpad (Verifone Vx810 or Ingenico
// iPP320): the framing, the request and reply records, the field encodings, the code sets of a
// purchase reply and the queries over it. Pure code: the connection lives with the pinpad
// object.
//
// A message is a list of text fields, each followed by 0x1C, the last by 0x04; nothing is
// escaped. On the wire the fields are Windows-1252 bytes; here they are UTF-8 texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/time/datetime.h"

namespace reg {

inline constexpr char kMonFieldEnd = '\x1C';
inline constexpr char kMonMessageEnd = '\x04';

// A request field that holds a framing byte: sending it would change the message's fields.
class MonerisMessageError : public platform::Error {
public:
    using platform::Error::Error;
};

// The wire bytes of a message: each field followed by 0x1C, the last by 0x04; no fields give
// the empty text. Throws MonerisMessageError naming the field (1-based) that holds 0x1C or 0x04.
std::string BuildMessage(const std::vector<std::string>& fields);
// The fields of wire bytes: 0x1C and 0x04 each end a field (an empty one counts); characters
// after the last terminator form one more field when there are any.
std::vector<std::string> SplitMessage(std::string_view wire);

enum class MonerisModel { Vx810, Ipp320 };

// A request or reply: an ordered list of text fields in wire order (positions are 1-based).
class TMonRecord {
public:
    explicit TMonRecord(std::size_t count) : fields_(count) {}
    std::size_t Count() const { return fields_.size(); }
    // The field at a 1-based position; the empty text outside the record.
    const std::string& Field(std::size_t position) const;
    // Sets the field at a 1-based position; outside the record nothing changes.
    void SetField(std::size_t position, std::string_view text);
    const std::vector<std::string>& Fields() const { return fields_; }
    // Every field becomes the empty text.
    void Clear();

protected:
    // For records whose length follows the pinpad model.
    void Resize(std::size_t count);

private:
    std::vector<std::string> fields_;
};

// Reads a reply (wire bytes, already trimmed by the wait) into its record: the record is
// cleared, then field i of the reply fills position i for every i within both counts.
void ResponseToMembers(TMonRecord& record, std::string_view reply);

// ---- Requests ----

// Purchase ("00") or refund ("04") of an amount in cents (its absolute value is sent): Build
// gives the record the model's length, Vx810 7 fields, iPP320 11 fields (the third "0").
class TMonPurchaseRequest : public TMonRecord {
public:
    TMonPurchaseRequest() : TMonRecord(11) {}
    void Build(MonerisModel model, bool refund, std::int64_t amount_cents);
};

// The display request: "42", "99" and four lines of exactly 16 characters (cut or padded).
class TMonDisplayMessageRequest : public TMonRecord {
public:
    TMonDisplayMessageRequest() : TMonRecord(6) {}
    void SetLines(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4);
};

std::vector<std::string> InitializationRequest(std::string_view terminal_id, std::string_view merchant_id);
// iPP320: the typed configuration texts as they are.
std::vector<std::string> ConfigurationRequest(const std::vector<std::string>& texts);
std::vector<std::string> BatchCloseRequest(MonerisModel model);
// iPP320: totals of one card plan ("V ", "M ", "AX", "P ").
std::vector<std::string> CardTotalsRequest(std::string_view card_plan);
std::vector<std::string> AbortRequest();

// ---- Replies ----

// The named fields of a purchase reply; a field the model does not send reads empty.
enum class MonPurchaseField {
    ConditionCode, DateTime, Amount, CardNumber, Expiry, IsoCode, ResponseCode, AuthNumber,
    SlipDetail1, SlipDetail2, LanguageCode, EntryMode, CardKind, CardName, CvmIndicator, EmvAid,
    AppLabel, AppName, Tvr, Balance, Tip, Cashback, Surcharge, CardTypeCode, EntryIndicator, FfDt, Tsi,
};

class TMonPurchaseResponse : public TMonRecord {
public:
    explicit TMonPurchaseResponse(MonerisModel model = MonerisModel::Vx810);
    MonerisModel Model() const { return model_; }
    // Switches the model: the record takes that model's length, cleared.
    void SetModel(MonerisModel model);
    // The 1-based position of a named field for this model; 0 when the model does not send it.
    std::size_t PositionOf(MonPurchaseField field) const;
    const std::string& Get(MonPurchaseField field) const;

    // Code sets and queries over the reply.
    bool IsApproved() const;
    bool IsCompleted() const;
    bool IsPinpadTimedOut() const;
    bool IsUserCancelled() const;
    bool IsCardRemoved() const;
    bool IsDeclinedByCard() const;
    bool IsConditionNotCompleted() const;
    bool IsResponseNotCompleted() const;
    bool IsIsoNotApproved() const;
    bool IsCreditCard() const;
    bool IsDebitCard() const;
    bool IsReplyEnglish() const;
    bool IsReplyFrench() const;
    bool IsHostInitRequested() const;
    bool IsCvmSignature() const;
    bool IsCvmPin() const;
    bool IsCvmBoth() const;
    bool IsChipCardSwiped() const;
    bool IsChipMalfunction() const;
    bool IsEntryIndicatorH() const;
    bool IsSwipedEntry() const;
    bool HasChipData() const;
    // English receipt: the reply says English, or it says neither and the terminal's
    // language descriptor is not French.
    bool IsEnglishReceipt(std::string_view language_descriptor) const;

private:
    MonerisModel model_;
};

// The terminal's language descriptor, upper-cased, is not "FR".
bool IsRegisterEnglish(std::string_view language_descriptor);

class TMonInitializationResponse : public TMonRecord {
public:
    TMonInitializationResponse() : TMonRecord(6) {}
};
class TMonConfigurationResponse : public TMonRecord {
public:
    TMonConfigurationResponse() : TMonRecord(2) {}
};
class TMonBatchCloseResponse : public TMonRecord {
public:
    TMonBatchCloseResponse() : TMonRecord(29) {}
};
class TMonRetrieveCardTotalsResponse : public TMonRecord {
public:
    TMonRetrieveCardTotalsResponse() : TMonRecord(26) {}
};
class TMonCommonResponse : public TMonRecord {
public:
    TMonCommonResponse() : TMonRecord(3) {}
};

// ---- Field encodings ----

// An amount, count or code read as an integer; `fallback` when the text is not a number.
std::int64_t MonerisNumber(std::string_view text, std::int64_t fallback = 0);
// 12 digits yymmddhhnnss, the year 2000 + yy; anything else, or an impossible date or time,
// gives the zero date-time (30 December 1899).
platform::TDateTime DecodePinpadDateTime(std::string_view text);
// Whole cents as "0.00" (the digits 1234 give 12.34; not a number gives 0.00).
std::string FormatCentsAmount(std::string_view text);
// A count as "0" (not a number gives 0).
std::string FormatCount(std::string_view text);

} // namespace reg
