/*
 * Brings the reward loaded for a customer up to the amount earned, so that repeated subtotals load
 * only the difference. The step finds the sale's reference row, takes the amount recorded there
 * off the earned reward, and enters the rest as two lines that cancel out, the reward product and
 * the rebate department. The row is written only after both lines were accepted, because its
 * amount is what the next run compares with. Sale calls go through a RewardSaleEntry, so a caller
 * can pass its own, and the reference table stays open to reuse through context.Reward.
 */
#include "register/cards/customer_reward_step.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "register/core/customer_reward.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/item_input.h"
#include "register/sale/line_edit.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

// Only spaces are trimmed. A setting that is blank throughout is answered as empty before substr
// could be given npos.
std::string store_code(const RegisterContext& context, StoreTagField field) {
    std::string text = context.settings().text(context.settings().store_block(), shared::storetag_field(field));
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Both a missing transaction and one without lines give -1, so a negative index means there is no
// line to work on.
int last_line(const RegisterContext& context) {
    return context.Transaction ? context.Transaction->line_count() - 1 : -1;
}

// Opened on first use and then shared through context.Reward, so the lookup before the lines and
// the write after them use one table object.
TTableCustomerGcRewardTransReference& reference_table(RegisterContext& context) {
    if (!context.Reward.referenceTable) OpenRewardReferenceTable(context);
    return *context.Reward.referenceTable;
}

// Writes the sale's reference row: the found row edited, or a new row of the sale; Amount the
// whole earned reward.
void write_reference_row(RegisterContext& context, const std::string& posnum, bool found, double earned) {
    TTableCustomerGcRewardTransReference& table = reference_table(context);
    // An earlier write ends with Close while the table object stays in context.Reward, so the
    // table may be inactive here.
    table.EnsureActive();
    // The row found before the lines were entered is sought again: the cursor stands on it.
    if (found) found = table.LocatePosnum(posnum);
    // When the second search misses, found has turned false and a new row is appended instead of
    // editing whatever the cursor stands on.
    if (found) {
        context.LogDiagnostic("TransRef enter Edit");
        table.Edit();
        context.LogDiagnostic("TransRef entered Edit");
    } else {
        context.LogDiagnostic("TransfRef enter append");
        table.Append();
        context.LogDiagnostic("TransfRef entered append");
        table.FieldByName("PosNum").SetAsString(posnum);
    }
    // With 5.00 on the row and 8.00 earned, 3.00 is loaded and 8.00 is stored. Storing 3.00 would
    // make the next subtotal load another 5.00.
    table.FieldByName("Amount").SetAsFloat(earned);
    context.LogDiagnostic("TransfRef enter post");
    table.Post();
    context.LogDiagnostic("TransfRef costed");
    table.Close();
    context.LogDiagnostic("TransfRef closed");
}

} // namespace

int RewardSaleEntry::InputLine(RegisterContext& context, std::string& code, std::string_view department,
                               double price) {
    ItemInputRequest request;
    request.price = price;
    request.quantity = 1.0;
    return input_detail(context, code, department, request);
}

void RewardSaleEntry::AddLine(RegisterContext& context) {
    add_detail(context);
}

void RewardSaleEntry::AddTaggedLine(RegisterContext& context, std::string_view description, double amount,
                                    std::string_view tag) {
    BuildDetailLine(context, description, amount, tag);
}

void RewardSaleEntry::VoidSaleLine(RegisterContext& context, int index) {
    // VoidLine is given no index and works on the selected line, so the selection has to come
    // first.
    sale_features(context).OpenDetailMenu(context, index);
    VoidLine(context, false);
}

bool ApplyCustomerReward(RegisterContext& context) {
    RewardSaleEntry sale;
    return ApplyCustomerReward(context, sale);
}

bool ApplyCustomerReward(RegisterContext& context, RewardSaleEntry& sale) {
    context.LogDiagnostic("begin customer reward");
    if (StoreNumber(context, StoreTagField::support_customer_reward_program) == 0 ||
        !context.Sale.customerLoaded)
        return true;
    CustomerRewardState& reward = context.Reward;
    const double earned = reward.earned;
    double to_apply = earned;

    const std::string posnum = SaleRegisterNumber(context);
    bool found = false;
    try {
        found = reference_table(context).LocatePosnum(posnum);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Gc Reward Trans Ref except: ") + e.what());
        found = false;
    }
    if (found) {
        try {
            const double applied = reference_table(context).FieldByName("Amount").AsFloat();
            // An unchanged reward ends the step here, which is why pressing subtotal again adds no
            // further lines.
            if (applied == earned) return true;
            to_apply = earned - applied;
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("trans ref found except: ") + e.what());
        }
    }
    // Subtracting doubles can leave a residue far below a cent, and rounding first lets the zero
    // test below catch it. The result is negative when the reward has dropped since: 5.00 earned
    // against 8.00 applied gives -3.00.
    to_apply = round_cents(to_apply);
    reward.toApply = to_apply;
    if (to_apply == 0.0) return true;

    reward.inProgress = true;
    const std::string product = store_code(context, StoreTagField::customer_reward_gc_product_code);
    const std::string dept = std::to_string(StoreNumber(context, StoreTagField::customer_reward_rebate_dept));
    context.LogDiagnostic("input detail code " + product);
    // InputLine takes the code by reference and may change it, so a copy goes in and product stays
    // intact for the log lines.
    std::string code = product;
    if (sale.InputLine(context, code, "", to_apply) == 1) {
        context.LogDiagnostic("add detail start for Code " + product);
        sale.AddLine(context);
        context.LogDiagnostic("add detail done for Code " + product);
        // The item line: the last line that is not a text line (the entry may add its own).
        const int item_line = context.Transaction ? ParentItemLine(*context.Transaction, last_line(context)) : -1;
        const std::vector<std::string>& cards = context.Sale.giftCards;
        sale.AddTaggedLine(context, "#: " + (cards.empty() ? std::string() : cards.front()), to_apply, "GR");
        const int tag_line = last_line(context);

        context.LogDiagnostic("input detail dept " + dept);
        std::string no_code;
        // An empty code together with a department asks for a department line. Its negated price
        // cancels the product line: 5.00 and -5.00 sum to zero.
        const int entered = sale.InputLine(context, no_code, dept, -to_apply);
        context.LogDiagnostic("input detail dept done ");
        if (entered == 1) {
            context.LogDiagnostic("add detail start for Dept " + dept);
            sale.AddLine(context);
            context.LogDiagnostic("add detail done for Dept " + dept);
            try {
                write_reference_row(context, posnum, found, earned);
            } catch (const platform::FatalExitRequested&) {
                throw;
            } catch (const std::exception& e) {
                context.LogDiagnostic(std::string("TransfRef except: ") + e.what());
            }
        } else {
            // Without its balancing line the reward would be paid by the customer: the two
            // lines just added are voided again, and no row says the reward was applied.
            context.LogDiagnostic("reward department refused");
            // The comparison holds only when a line follows the item line. Without it, a tag line
            // that was never added would make both calls void the same line.
            if (tag_line > item_line) sale.VoidSaleLine(context, tag_line);
            if (item_line >= 0) sale.VoidSaleLine(context, item_line);
        }
    }
    reward.inProgress = false;
    context.LogDiagnostic("end customer reward");
    return true;
}

} // namespace reg
