// The customer reward program's reads: the start-up check of its set-up, the reward a known
// customer earns from the sale's lines (the customer's type and the items' departments priced
// through DiscTabl.dbf), the reward reference table that remembers what was already applied to
// a sale, and the small tests of reward lines, products and cards that the sale, the tender and
// the receipt use. The reward step that enters the lines is register/cards'
// (customer_reward_step.h). State lives in context.Reward (customer_reward_state.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;
class TTablePlu;

// Constructor step: the reward reference query, the table made through it when its file is
// missing, and the reward reference table object; both kept in context.Reward.
void OpenRewardReferenceTable(RegisterContext& context);

// The text equals the store's customer_reward_rebate_dept as decimal text.
bool IsRewardRebateDept(const RegisterContext& context, std::string_view text);
// The code is not empty and equals the store's customer_reward_gc_product_code.
bool IsRewardGcProduct(const RegisterContext& context, std::string_view code);

// The start-up check: false without a box when the program is off; otherwise false when the
// gift-card host is not the store's own cards (4), the reward product is not in the item
// table or the rebate department not in the department table, each adding its lines; the
// lines are shown (ShowSetupWarnings) only with show set.
bool CheckRewardSetup(RegisterContext& context, bool show);
// One warning box: the lines joined by CR LF, the single button Abort.
void ShowSetupWarnings(RegisterContext& context, const std::vector<std::string>& lines);

// The customer type text: 1..26 "A".."Z", 33..58 "AA".."ZZ", anything else "None".
std::string CustomerTypeText(int type);

// Recomputes context.Reward.earned: 0 without a loaded customer or when the sale's customer
// is not in the customer table; else the sum of CustomerRewardForLine over the sale's item
// lines (text lines, the reward product and items not found left out). Table errors reach
// the caller (the subtotal logs them).
void ComputeCustomerReward(RegisterContext& context);
// The reward of one line: the DiscTabl.dbf row of (type text, the item's department), or else
// (type text, empty department): amount x percent x 0.01, negated for plusminus 1, 0 for any
// plusminus but 0 and 1; 0 without a row. The table is opened and closed around the look-up.
double CustomerRewardForLine(RegisterContext& context, TTablePlu& item, double amount, std::string_view type_text);

// The tag, trimmed of blanks, is "GR".
bool IsRewardLineCode(std::string_view tag);
// A line of the open sale that is not voided carries a "GR" tag.
bool SaleHasRewardLine(const RegisterContext& context);
// giftcard.dbf holds the card number; false on any error.
bool IsKnownHouseCard(RegisterContext& context, std::string_view card_number);

} // namespace reg
