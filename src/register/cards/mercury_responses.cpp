/*
 * Copies a Mercury answer into the prepaid or loyalty record and judges whether a command status
 * means approval. Both store functions pass through one template for the fields the records share,
 * and the loyalty one then adds its own two. Nothing is kept between calls, and the approval test
 * is separate: storing an answer does not check it.
 */
#include "register/cards/mercury_responses.h"

#include <cctype>
#include <string>

namespace reg {

namespace {

// Record needs only these setter names, so a field added here must have its setter in both record
// types.
template <typename Record>
void store_common(const TDSIClientXForm& form, const DSIClientX::XMLSnippet& response, Record& record) {
    record.setReturnCode(form.GetDSIXReturnCode(response));
    record.setAccountNumber(form.GetAcctNo(response));
    record.setInvoiceNumber(form.GetInvoiceNo(response));
    record.setCmdStatus(form.GetCmdStatus(response));
    record.setTextResponse(form.GetTextResponse(response));
    record.setRefNo(form.GetRefNo(response));
    record.setAuthCode(form.GetAuthCode(response));
    record.setBalance(form.GetBalance(response));
    record.setAuthorizedAmount(form.GetAuthorizedAmount(response));
}

} // namespace

bool CmdStatusApproved(std::string_view cmd_status) {
    std::string lower(cmd_status);
    // The cast matters because std::tolower is undefined for negative values other than EOF.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("approved") != std::string::npos;
}

void StoreMercuryPrepaidResponse(const TDSIClientXForm& form, const DSIClientX::XMLSnippet& response,
                                 MercuryPrepaidResponse& record) {
    store_common(form, response, record);
}

void StoreMercuryLoyaltyResponse(const TDSIClientXForm& form, const DSIClientX::XMLSnippet& response,
                                 double requested, MercuryLoyaltyResponse& record) {
    store_common(form, response, record);
    // Comes from the caller, while the authorized amount is read from the answer.
    record.setRequestedAmount(requested);
    record.setTotalPointsBalance(form.GetTotalPointsBalance(response));
}

} // namespace reg
