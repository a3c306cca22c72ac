// The main form's readers of a Mercury prepaid or loyalty answer: every field of the record
// (gift_response_records.h) from the answer's elements through the payment form's accessors;
// a text is cut to its field with its zero byte, a missing number reads 0. The prepaid
// record's new-issue flag is left as it is (the value operation sets it).
#pragma once

#include <string_view>

#include "register/cards/dsi_client_x_form.h"
#include "register/core/gift_response_records.h"

namespace reg {

void StoreMercuryPrepaidResponse(const TDSIClientXForm& form, const DSIClientX::XMLSnippet& response,
                                 MercuryPrepaidResponse& record);
// The same fields into the loyalty record, with the amount the request carried and the
// answer's total points balance.
void StoreMercuryLoyaltyResponse(const TDSIClientXForm& form, const DSIClientX::XMLSnippet& response,
                                 double requested, MercuryLoyaltyResponse& record);

// A Mercury answer is approved when its command status, lower-cased, holds "approved".
bool CmdStatusApproved(std::string_view cmd_status);

// The names the gift-card screens call them by.
inline void ReadPrepaidResponse(const TDSIClientXForm& form, const DSIClientX::XMLSnippet& response,
                                MercuryPrepaidResponse& record) {
    StoreMercuryPrepaidResponse(form, response, record);
}
inline void ReadLoyaltyResponse(const TDSIClientXForm& form, MercuryLoyaltyResponse& record,
                                const DSIClientX::XMLSnippet& response, double requested) {
    StoreMercuryLoyaltyResponse(form, response, requested, record);
}

} // namespace reg
