// TForm3's house gift cards: the store's own cards in giftcard.dbf, shared by every register
// of the store. A card is found by its number, then changed by one Edit and one Post of the
// table layer; the Edit takes the record's lock and reads the record again, and every test
// and new value below is taken from that read, so two registers working on one card never
// both spend the same balance. The layer retries a refused Edit or Post on the register's
// clock.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "register/cards/gift_card_dialog.h"
#include "register/core/card_masks.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/data/rounding.h"
#include "register/sale/sale_lines.h"
#include "register/sale/text_lines.h"
#include "register/tables/table_classes.h"

namespace reg {

namespace {

using platform::TDateTime;
using platform::data::DataSetState;
using platform::data::Field;

constexpr int kRewardSlots = 20;
constexpr const char* kNotFound = "Gift Card Number Not Found";
constexpr const char* kNotActivated = "Gift Card Not Activated";

std::string slot_name(const char* prefix, int slot) {
    return platform::format_c("%s%02d", prefix, slot);
}

std::string money(double value) {
    return platform::format_c("%.2f", value);
}

TTableGiftCard& gift_card_table(RegisterContext& context) {
    std::shared_ptr<TTableGiftCard>& table = context.GiftHost.GiftCardTable;
    if (!table) table = std::make_shared<TTableGiftCard>(context.settings());
    return *table;
}

// Any failure of the look-up (the table cannot be opened, has no cardnum) counts as not found.
bool find_card(TTableGiftCard& table, const std::string& card) {
    try {
        return table.FindCard(card);
    } catch (const std::exception&) {
        return false;
    }
}

TDateTime today(const RegisterContext& context) {
    return platform::date_of(context.clock().now());
}

// A date field as a day number; 0 for an empty date or a missing field.
TDateTime date_value(TTableGiftCard& table, const std::string& name) {
    const Field* field = table.FindField(name);
    if (field == nullptr || field->IsNull()) return 0;
    return platform::date_of(field->AsDateTime());
}

double number(TTableGiftCard& table, const std::string& name) {
    return table.FieldByName(name).AsFloat();
}

int days_become_effective(const RegisterContext& context) {
    return static_cast<int>(GiftStoreSetting(context, shared::StoreTagField::GC_days_become_effective));
}
int days_reward_become_effective(const RegisterContext& context) {
    return static_cast<int>(
        GiftStoreSetting(context, shared::StoreTagField::GC_days_reward_become_effective));
}

// The pending rewards of the current record.
std::vector<HouseReward> pending_rewards(TTableGiftCard& table) {
    std::vector<HouseReward> rewards;
    for (int slot = 0; slot < kRewardSlots; ++slot) {
        const double amount = number(table, slot_name("EFF_AMT", slot));
        if (amount != 0) rewards.push_back({date_value(table, slot_name("EFF_DATE", slot)), amount});
    }
    return rewards;
}

// Gives up an edit that was not posted, so that the record's lock is released.
void cancel_edit(TTableGiftCard& table) noexcept {
    try {
        if (table.State() == DataSetState::Edit) table.Cancel();
    } catch (const std::exception&) {
    }
}

} // namespace

std::string TForm3::FormatCardDate(TDateTime date) {
    if (date == 0) return "n/a";
    return platform::format_date_time("mmm dd yyyy", date);
}

bool HousePendingRewards(RegisterContext& context, const std::string& card,
                         std::vector<HouseReward>& rewards) {
    TTableGiftCard& table = gift_card_table(context);
    if (!find_card(table, card)) return false;
    rewards = pending_rewards(table);
    return true;
}

bool TForm3::HouseReadCard(const std::string& card, const std::string&, HouseResultRecord& result) {
    result.clear();
    TTableGiftCard& table = gift_card_table(context_);
    if (!find_card(table, card)) {
        result.setMessage(kNotFound);
        return false;
    }
    const TDateTime activated = date_value(table, "date_act");
    if (activated == 0) {
        result.setMessage(kNotActivated);
        return false;
    }
    result.setBalance(number(table, "balance"));
    result.setActivationDate(activated);
    result.setEffectiveDate(date_value(table, "date_eff"));
    return true;
}

bool TForm3::HouseNotActivated(const std::string& card) {
    TTableGiftCard& table = gift_card_table(context_);
    if (!find_card(table, card)) return false;
    return date_value(table, "date_act") == 0;
}

namespace {

// The two log lines of a failed activation or add value.
void log_value_failure(RegisterContext& context, const std::string& reference, const std::string& card,
                       double amount, const std::exception& e) {
    LogDiagnostic(context, reference + "  " + TForm3::MaskCard(card) + "  " + money(amount));
    LogDiagnostic(context, e.what());
}

// Adds the amount to the card the table is editing by the kind's rules; the balance before
// it goes into the result.
void add_value(RegisterContext& context, const std::string& kind, TTableGiftCard& table, double amount,
               HouseResultRecord& result) {
    const double previous = number(table, "balance");
    result.setPreviousBalance(previous);
    const TDateTime now = today(context);
    Field& balance = table.FieldByName("balance");
    if (kind == "GIM") {
        balance.SetAsFloat(previous + amount);
        const TDateTime current = date_value(table, "date_eff");
        if (current == 0 || current > now) table.FieldByName("date_eff").SetAsDateTime(now);
    } else if (kind == "GR") {
        const TDateTime due = now + days_reward_become_effective(context);
        if (context.Options.RewardsMultipleEffectiveDates) {
            int free_slot = -1;
            for (int slot = 0; slot < kRewardSlots && free_slot < 0; ++slot)
                if (number(table, slot_name("EFF_AMT", slot)) == 0) free_slot = slot;
            if (free_slot >= 0) {
                table.FieldByName(slot_name("EFF_DATE", free_slot)).SetAsDateTime(due);
                table.FieldByName(slot_name("EFF_AMT", free_slot)).SetAsFloat(amount);
            } else {
                // Every slot is taken: the last one takes the reward and its date.
                const int last = kRewardSlots - 1;
                table.FieldByName(slot_name("EFF_DATE", last)).SetAsDateTime(due);
                Field& last_amount = table.FieldByName(slot_name("EFF_AMT", last));
                last_amount.SetAsFloat(round_cents(last_amount.AsFloat() + amount));
            }
        } else {
            balance.SetAsFloat(previous + amount);
            if (due > date_value(table, "date_eff")) table.FieldByName("date_eff").SetAsDateTime(due);
        }
    } else {
        // "GXX" and every other kind: the effective date stays as it is.
        balance.SetAsFloat(previous + amount);
    }
}

} // namespace

bool TForm3::HouseActivate(const std::string& card, const std::string& reference, double amount,
                           HouseResultRecord& result, bool* loaded) {
    amount = std::fabs(amount);
    result.clear();
    if (loaded) *loaded = false;
    TTableGiftCard& table = gift_card_table(context_);
    if (!find_card(table, card)) return false;
    bool posted = false;
    try {
        table.Edit();
        if (date_value(table, "date_act") != 0) {
            // Another register activated the card after it was looked at: this amount is
            // loaded onto it as onto any activated card, and its activation stays.
            add_value(context_, CardKind, table, amount, result);
            if (loaded) *loaded = true;
        } else {
            const TDateTime now = today(context_);
            table.FieldByName("balance").SetAsFloat(amount);
            table.FieldByName("date_act").SetAsDateTime(now);
            table.FieldByName("store_act").SetAsInteger(1);
            table.FieldByName("trans_act").SetAsString(reference);
            table.FieldByName("cust_act").SetAsString(SaleHeaderText(context_, "custcode"));
            Field& effective = table.FieldByName("date_eff");
            const TDateTime current = date_value(table, "date_eff");
            if (CardKind == "GIM") {
                if (current == 0 || current > now) effective.SetAsDateTime(now);
            } else if (CardKind == "GXX") {
                // the effective date stays
            } else if (CardKind == "GR" && context_.Options.RewardsMultipleEffectiveDates) {
                table.FieldByName("balance").SetAsFloat(0);
                effective.SetAsDateTime(now);
                table.FieldByName("EFF_DATE00").SetAsDateTime(now + days_reward_become_effective(context_));
                table.FieldByName("EFF_AMT00").SetAsFloat(amount);
                for (int slot = 1; slot < kRewardSlots; ++slot)
                    table.FieldByName(slot_name("EFF_AMT", slot)).SetAsFloat(0);
            } else if (CardKind == "GR") {
                effective.SetAsDateTime(now + days_reward_become_effective(context_));
            } else {
                effective.SetAsDateTime(now + days_become_effective(context_));
            }
        }
        const double balance = number(table, "balance");
        const TDateTime effective_date = date_value(table, "date_eff");
        table.Post();
        posted = true;
        result.setAppliedAmount(amount);
        result.setEffectiveDate(effective_date);
        result.setBalance(balance);
        return true;
    } catch (const std::exception& e) {
        cancel_edit(table);
        log_value_failure(context_, reference, card, amount, e);
        return posted;
    }
}

bool TForm3::HouseAddValue(const std::string& card, const std::string& reference, double amount,
                           HouseResultRecord& result) {
    amount = std::fabs(amount);
    result.clear();
    TTableGiftCard& table = gift_card_table(context_);
    if (!find_card(table, card)) return false;
    bool posted = false;
    try {
        table.Edit();
        add_value(context_, CardKind, table, amount, result);
        const double new_balance = number(table, "balance");
        const TDateTime effective_date = date_value(table, "date_eff");
        table.Post();
        posted = true;
        result.setAppliedAmount(amount);
        result.setEffectiveDate(effective_date);
        result.setBalance(new_balance);
        return true;
    } catch (const std::exception& e) {
        cancel_edit(table);
        log_value_failure(context_, reference, card, amount, e);
        return posted;
    }
}

bool TForm3::HouseRedeem(const std::string& card, const std::string&, double amount) {
    amount = std::fabs(amount);
    HouseResult.clear();
    TTableGiftCard& table = gift_card_table(context_);
    if (!find_card(table, card)) {
        HouseResult.setMessage(kNotFound);
        return false;
    }
    table.Edit();
    try {
        const TDateTime activated = date_value(table, "date_act");
        TDateTime effective = date_value(table, "date_eff");
        if (effective == 0) effective = activated + days_become_effective(context_);
        if (activated == 0) {
            cancel_edit(table);
            HouseResult.setMessage(kNotActivated);
            return false;
        }
        if (today(context_) < effective && CardKind != "GR" && CardKind != "GXX") {
            cancel_edit(table);
            HouseResult.setMessage("Effective Date is " +
                                   platform::format_date_time("mmm dd yyyy", effective));
            return false;
        }
        const double previous = number(table, "balance");
        double redeemed = amount;
        double balance = 0;
        if (CardKind == "GR") {
            // A reward redemption may take the balance below 0.
            balance = round_cents(previous - amount);
        } else if (previous <= 0) {
            cancel_edit(table);
            HouseResult.setMessage("Gift Card Balance is Zero");
            return false;
        } else if (previous >= amount) {
            balance = round_cents(previous - amount);
        } else {
            redeemed = previous;
            balance = 0;
        }
        table.FieldByName("balance").SetAsFloat(balance);
        table.Post();
        HouseResult.setSuccess(true);
        HouseResult.setPreviousBalance(previous);
        HouseResult.setBalance(balance);
        HouseResult.setRedeemedAmount(redeemed);
        return true;
    } catch (...) {
        cancel_edit(table);
        throw;
    }
}

void TForm3::AddPendingRewardLines(const std::string& card) {
    std::vector<HouseReward> rewards;
    if (!HousePendingRewards(context_, card, rewards) || rewards.empty()) return;
    AddCodedTextLine(context_, kHouseGiftCardLineCode, "Pending Rewards :");
    double pending = 0;
    for (const HouseReward& reward : rewards) {
        AddCodedTextLine(context_, kHouseGiftCardLineCode,
                         FormatCardDate(reward.date) + "     : " + money(reward.amount));
        pending = round_cents(pending + reward.amount);
    }
    AddCodedTextLine(context_, kHouseGiftCardLineCode,
                     "Total Rewards   : " + money(HouseResult.balance() + pending));
}

void TForm3::HouseBalanceScreen() {
    BeginScreen();
    if (CardNumber.empty()) {
        SetStatus("Invalid Card #");
        AddResultLine(StatusHistory().front());
    } else {
        try {
            const std::string shown = CardFromTrack(CardNumber);
            AddResultLine("Card   :" + shown);
            if (HouseReadCard(CardNumber, Reference, HouseResult)) {
                AddResultLine("");
                AddResultLine("Balance:  " + money(HouseResult.balance()));
                AddResultLine("");
                if (context_.Options.RewardsMultipleEffectiveDates) {
                    std::vector<HouseReward> rewards;
                    if (HousePendingRewards(context_, shown, rewards) && !rewards.empty()) {
                        AddResultLine("Pending Rewards :");
                        double pending = 0;
                        for (const HouseReward& reward : rewards) {
                            AddResultLine(FormatCardDate(reward.date) + "     : " + money(reward.amount));
                            pending = round_cents(pending + reward.amount);
                        }
                        AddResultLine("Total Pending   : " + money(pending));
                        AddResultLine("Total Rewards   : " + money(HouseResult.balance() + pending));
                    }
                } else {
                    AddResultLine("Activation Date: " + FormatCardDate(HouseResult.activationDate()));
                    AddResultLine("Effective  Date: " + FormatCardDate(HouseResult.effectiveDate()));
                }
            } else {
                AddResultLine("");
                AddResultLine(HouseResult.message());
            }
        } catch (const std::exception&) {
            // The screen shows what it had written.
        }
    }
    SetStatus("");
    EndScreen();
}

} // namespace reg
