// The customer reward step run by the subtotal key: the reward the customer earned, less what
// the sale's reward reference row says was applied already, is loaded onto one of the store's
// own gift cards within the sale (the reward product at that price, its "GR" card line) and
// balanced by a line of the rebate department at minus the amount; the reference row then
// holds the whole earned reward. The reads it uses are register/core's (customer_reward.h).
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The sale routines the reward step enters its lines through. The default runs the sale's
// own: input_detail, add_detail, BuildDetailLine and VoidLine (register/sale).
class RewardSaleEntry {
public:
    virtual ~RewardSaleEntry() = default;
    // Item entry of a code (empty for a department line) or a department (empty for an item),
    // quantity 1 at the unit price; 1 ready for AddLine, anything else refused.
    virtual int InputLine(RegisterContext& context, std::string& code, std::string_view department, double price);
    // Adds the entered line to the sale.
    virtual void AddLine(RegisterContext& context);
    // Adds a tagged text line.
    virtual void AddTaggedLine(RegisterContext& context, std::string_view description, double amount,
                               std::string_view tag);
    // Voids line `index` of the sale as the void-line key does (the line selected first).
    virtual void VoidSaleLine(RegisterContext& context, int index);
};

// The reward step (always true). Each step is logged, from "begin customer reward" to "end
// customer reward". When the rebate department line is refused, the reward product line and
// its "GR" line just added are voided again ("reward department refused") and no reference row
// is written, so the next subtotal applies the reward once.
bool ApplyCustomerReward(RegisterContext& context);
bool ApplyCustomerReward(RegisterContext& context, RewardSaleEntry& sale);

} // namespace reg
