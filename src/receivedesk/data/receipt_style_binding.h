// The receiving program's lines behind the style matrix entry: the working receipt line of the
// style and the saved receipt lines (RECDET.DBF), with the transferred, unposted and received
// quantities; no cost columns and no line sequence.
#pragma once

#include <string>

#include "orderdesk/helpers/data/style_line_binding.h"
#include "receivedesk/data/receipt_fields.h"

namespace receivedesk {

class ReceiptStyleBinding final : public orderdesk::StyleLineBinding {
public:
    // Neither accessor is owned; the saved lines are searched and written on their data set.
    ReceiptStyleBinding(TREC_DetTablefields& working, TREC_DetTablefields& saved);

    std::string DocumentNumber() override;
    std::string QuantityFieldName(int mode) const override;
    std::string OkCaption() const override { return "&OK"; }
    // The saved line of IDNUM + code with an empty third key part.
    bool FindSavedLine(const std::string& code) override;

protected:
    bo::TBaseTablefields& Working() override { return working_; }
    bo::TBaseTablefields* Saved() override { return &saved_; }
    void FillNewSavedLine(const std::string& style, const std::string& code, double q) override;

private:
    TREC_DetTablefields& working_;
    TREC_DetTablefields& saved_;
};

} // namespace receivedesk
