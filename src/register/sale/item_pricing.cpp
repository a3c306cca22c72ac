/*
 * Prices the item held in the item file's record buffer for a given quantity. PriceItem settles
 * which kind of pricing applies, runs either the regular price rules or the quantity breaks, then
 * the volume discount and the band price, and hands the results back through its pointers. Breaks
 * and volume discounts span several lines: slots in context.Sale hold running counts, and each
 * call charges or discounts the difference its quantity makes. The order and number of calls
 * therefore matter, and the slots must be emptied before a sale is counted afresh.
 * RepriceLoadedLine counts a stored line by sending it through the same path.
 */
#include "register/sale/item_pricing.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/client_switches.h"
#include "register/core/item_prices.h"
#include "register/core/option_readers.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/table_fields.h"
#include "register/core/tax_model.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/price_entry.h"
#include "register/sale/sale_routines.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

// Price levels 1 to 10 use index level - 1, while BASE_FIELD 2 to 5 in the level table uses index
// BASE_FIELD - 2, so both depend on this order.
constexpr const char* kLevelPriceFields[10] = {"A-PRICE", "B-PRICE", "C-PRICE", "D-PRICE", "E-PRICE",
                                               "F-PRICE", "G-PRICE", "H-PRICE", "I-PRICE", "J-PRICE"};
// Item kinds (the item's TYPE, and the kinds the pricing works with).
constexpr int kKindGroup = 1; // a mix-and-match group in its dates
constexpr int kKindOpenPrice = 5;
constexpr int kSerialFuel = 8;
constexpr int kSerialLevelJ = 11;
// While the sale's header has one of these statuses, regular_price does not ask for an open price.
constexpr std::int64_t kClosedStatuses[] = {1, 2, 6, 7};

// For columns that an item file may lack: a missing one counts as 0 and is not read.
double number_or_zero(const RecordView& view, std::string_view name, int element = 0) {
    return view.has_field(name) ? view.number(name, element) : 0.0;
}

std::string trimmed_text(const RecordView& view, std::string_view name) {
    return view.has_field(name) ? platform::trim(view.text(name)) : std::string();
}

// Cuts toward zero, 2.75 to 2 and -2.75 to -2. The value must fit in 16 bits.
std::int16_t whole_units(double value) {
    return static_cast<std::int16_t>(std::trunc(value));
}

// ---- The mix-and-match group file ----

// The MIXMATCH record object, made and opened by its first use; null when it cannot be opened.
TMIXMATCH_DBF* mixmatch_record(RegisterContext& context) {
    // The object is kept even if its file did not open, so later calls do not make a second one
    // but just ask IsOpen again.
    if (!context.MixMatchRecord) context.MixMatchRecord = std::make_unique<TMIXMATCH_DBF>(context.layer());
    if (!context.MixMatchRecord->IsOpen()) return nullptr;
    return context.MixMatchRecord.get();
}

// Positions the MIXMATCH record on the group; its view when found.
bool seek_mixmatch(RegisterContext& context, TMIXMATCH_DBF& record, int group) {
    BpLayer& layer = context.layer();
    const std::span<std::uint8_t> buffer = record.record();
    // The buffer serves as search key and as result: old values are cleared so that CODE alone is
    // set, and after a hit it holds the group's row, which the callers read.
    layer.bp_clear_record(record.handle, buffer);
    layer.view(record.handle, buffer).set_number("CODE", group);
    return layer.bp_seek(record.handle, buffer) == 1;
}

// The group is a mix-and-match group today: found, with a start date that is set, not after
// today, and an end date not before today.
bool group_in_dates(RegisterContext& context, int group) {
    TMIXMATCH_DBF* record = mixmatch_record(context);
    if (record == nullptr || !seek_mixmatch(context, *record, group)) return false;
    if (record->STARTDATE() == nullptr) return false;
    const RecordView view = context.layer().view(record->handle, record->record());
    const PackedDate start = view.date("STARTDATE");
    // A missing end date becomes 0, which lies before any today, so such a group is not in force.
    const PackedDate end = record->ENDDATE() != nullptr ? view.date("ENDDATE") : PackedDate{0};
    const PackedDate today = today_packed(context.data());
    return start != 0 && start <= today && today <= end;
}

// ---- The volume-discount file ----

bool voldisc_file_exists(RegisterContext& context) {
    const RegisterSettings& settings = context.settings();
    // Both spellings are tried because file names are case-sensitive on some systems.
    return platform::fs::file_exists(settings.data_path("VOLDISC.DBF")) ||
           platform::fs::file_exists(settings.data_path("voldisc.dbf"));
}

// The VOLDISC record object: made by the first group discount when VOLDISC.DBF exists; null
// when there is no such file or it cannot be opened.
TVOLDISC_DBF* voldisc_record(RegisterContext& context) {
    if (!context.VolumeDiscountRecord) {
        // Nothing is remembered while the file is absent, so each later call looks for it again.
        if (!voldisc_file_exists(context)) return nullptr;
        context.VolumeDiscountRecord = std::make_unique<TVOLDISC_DBF>(context.layer());
    }
    if (!context.VolumeDiscountRecord->IsOpen()) return nullptr;
    return context.VolumeDiscountRecord.get();
}

// ---- What one call works with ----

struct Pricing {
    Pricing(RegisterContext& c, RecordView v, double q) : context(c), item(v), quantity(q) {}
    RegisterContext& context;
    // A view over the shared item record buffer, not a copy: loading another item during a call
    // would change what the remaining steps read.
    RecordView item;
    double quantity;
    std::string code;
    double price = 0.0;
    double forQty = 0.0;
    double total = 0.0;
    // Stays at "priced by item" unless the breaks set the price or the price prompt is cancelled.
    int result = kPricedByItem;
};

// A price level sets quantity breaks aside only if the item has a regular PRICE; PriceItem then
// treats the item as kind 0.
bool level_in_force_over_price(const Pricing& p) {
    return p.context.Sale.priceLevel != 0 && p.item.number("PRICE") != 0.0;
}

// Caps the list of mix-and-match slots at the number of detail lines, with the shared default when
// that number is not set.
std::size_t mixmatch_limit(const RegisterContext& context) {
    return static_cast<std::size_t>(context.MaxDetailLines > 0 ? context.MaxDetailLines
                                                               : shared::kSaleDefaultMaxDetails);
}

// ---- The price-level table (levels above 10) ----

// Seeks the DISCTABL row of the level letter in up to three tries; true when a row stands.
bool seek_level_row(RegisterContext& context, RecordHandle& table, char letter, const std::string& code,
                    const std::string& dept) {
    BpLayer& layer = context.layer();
    // This view follows the buffer, so after a successful seek it reads the row just found.
    const RecordView row = layer.view(table.handle, table.buffer);
    const std::string type(1, letter);
    // Each try selects its tag and clears the buffer first, so that no key field of the previous
    // try remains in the search.
    const auto attempt = [&](const char* tag, const char* field, const std::string& value) {
        layer.bp_select_tag(table.handle, tag);
        layer.bp_clear_record(table.handle, table.buffer);
        RecordView key = layer.view(table.handle, table.buffer);
        key.set_text("TYPE", type);
        if (field != nullptr) key.set_text(field, value);
        return layer.bp_seek(table.handle, table.buffer) == 1;
    };
    // The tries go from narrow to wide: the item's code, its department, then the level letter
    // alone. The first hit wins, so a row for one item overrides its department's row.
    bool found = false;
    if (row.has_field("CODE") && layer.bp_tag_index(table.handle, "CODE") >= 0)
        found = attempt("CODE", "CODE", code);
    if (!found) found = attempt("TYPE", "DEPT", dept);
    if (!found) found = attempt("TYPE", nullptr, {});
    // With the reward programme on, a METHOD 1 row counts as no row at all; the wider tries are
    // not made in its place.
    if (found && row.has_field("METHOD") && row.number("METHOD") == 1.0 &&
        StoreNumber(context, StoreTagField::support_customer_reward_program) != 0)
        found = false;
    return found;
}

// The price of a level above 10 from its DISCTABL row; false (price unchanged) without a row.
bool level_table_price(Pricing& p, int level) {
    RegisterContext& context = p.context;
    // Level 11 is the first letter, index 0; a level beyond the last letter has no row and leaves
    // the price as it was.
    const std::size_t index = static_cast<std::size_t>(level - 11);
    if (index >= kPriceLevelLetters.size()) return false;
    RecordHandle& table = context.Handles.discTabl;
    if (!table.open()) return false;
    const std::string dept = p.item.text("DEPT");
    if (!seek_level_row(context, table, kPriceLevelLetters[index], p.code, dept)) return false;
    const RecordView row = context.layer().view(table.handle, table.buffer);

    // PLUSMINUS 1 adds the percentage, any other value takes it off: 25 percent on a base of 10.00
    // gives 12.50 or 7.50.
    const double sign = row.number("PLUSMINUS") == 1.0 ? 1.0 : -1.0;
    const double percent = row.number("PERCENT");
    // If the tax code look-up fails, the failure is logged and pricing goes on with code 1.
    int tax_code = 1;
    try {
        tax_code = SaleItemTaxCode(context, p.code);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("PriceItem tax code except ") + e.what());
    }
    const double rate = CombinedTaxRate(context, tax_code);
    const std::int64_t auto_calc = StoreNumber(context, StoreTagField::auto_discount_calculation);
    const bool tax_included = StoreTaxIncludedPricing(context, tax_code);
    const bool deposit_included = StorePricesIncludeBottleDeposit(context, tax_code);
    const double bottle = p.item.number("BOTTLE_DEP");

    const int base_field = static_cast<int>(row.number("BASE_FIELD"));
    double base = 0.0;
    double deposit = 0.0;
    double price = 0.0;
    switch (base_field) {
    case 0:
    case 5:
    case 6:
    case 7: {
        const char* field = base_field == 0 ? "COST" : base_field == 5 ? "LANDEDCOST" : base_field == 6 ? "AVG_COST"
                                                                                                   : "ACTUALCOST";
        base = number_or_zero(p.item, field);
        deposit = bottle;
        // A cost that includes tax is brought back to net before the percentage is applied, the
        // deposit coming off first if the cost contains it. At a rate of 0.15 a cost of 11.50
        // becomes 10.00, and plus 20 percent gives 12.00.
        if (auto_calc == 0 && p.item.number("COST__TAX") != 0.0) {
            if (p.item.number("COST__BTTL") != 0.0) base -= deposit;
            const bool keep_tax =
                base_field == 7 && StoreNumber(context, StoreTagField::actualcost_definition) == 2;
            if (!keep_tax) base = base / (rate + 1.0);
        }
        price = round_cents(0.01 * base * percent * sign + base);
        // Tax and deposit go back on for stores whose prices include them, so the 12.00 above
        // becomes 13.80. This follows the rounding, so the percentage does not touch either of
        // them.
        if (auto_calc != 1) {
            if (tax_included) price = price * (rate + 1.0);
            if (deposit_included) price = price + deposit;
        }
        break;
    }
    case 1:
    case 2:
    case 3:
    case 4: {
        base = p.item.number(base_field == 1 ? "PRICE" : kLevelPriceFields[base_field - 2]);
        // The deposit is kept out of the percentage: a price of 5.10 with a 0.10 deposit less 10
        // percent is worked out as 5.00, 4.50 and then 4.60.
        if (deposit_included && auto_calc == 0) deposit = bottle;
        if (deposit != 0.0) base = round_cents(base - deposit);
        price = round_cents(0.01 * base * percent * sign + base);
        if (deposit != 0.0) price = round_cents(price + deposit);
        break;
    }
    default:
        price = 0.0;
        break;
    }

    const double step = row.number("ROUNDVALUE");
    const int method = static_cast<int>(row.number("ROUNDMETHD"));
    // A step of 0 means no rounding and would otherwise be a divisor. With a step of 0.25, method
    // 1 takes 4.60 up to 4.75 and method 2 takes it down to 4.50.
    if (step != 0.0) {
        if (method == 1) price = round_cents(std::floor(price / step) * step + step);
        else if (method == 2) price = round_cents(std::floor(price / step) * step);
    }
    p.price = price;
    return true;
}

// ---- Regular price (kinds 0, 5, 6) ----

void regular_price(Pricing& p, int kind) {
    RegisterContext& context = p.context;
    SaleState& sale = context.Sale;
    const RecordView& item = p.item;
    const double item_price = item.number("PRICE");
    p.price = RoundByStoreDecimals(context, item_price);

    const std::string event = trimmed_text(item, "EVENT_CODE");
    const double org_price = item.number("ORG_PRICE");
    // An event item already carries its event price in PRICE, so ORG_PRICE is noted as the regular
    // price it is compared with.
    if (!event.empty() && org_price != 0.0) sale.onSaleRegularPrice = org_price;

    const bool discable = item.number("DISCABLE") != 0.0;
    const int serial = static_cast<int>(item.number("SERIAL?"));
    const bool override_prices = IsCustomerSalePriceOverride(context);
    // These items take J-PRICE whatever the customer's level, or PRICE if J-PRICE is 0, and this
    // is the one regular path that also sets a total.
    if (discable && serial == kSerialLevelJ) {
        const double j = item.number("J-PRICE");
        p.price = j != 0.0 ? j : item_price;
        p.total = p.quantity * p.price;
    } else if ((discable && event.empty()) || override_prices) {
        const int level = sale.priceLevel;
        // Must be noted before the level's price overwrites p.price.
        if (level != 0) sale.levelRegularPrice = p.price;
        if (override_prices) {
            // The override starts from ORG_PRICE, but a level of 1 to 10 still replaces it two
            // steps below.
            p.price = org_price;
            sale.levelRegularPrice = p.price;
        }
        if (level >= 1 && level <= 10) p.price = item.number(kLevelPriceFields[level - 1]);
        // A level price of 0 normally means that none was entered, so PRICE is used, unless one of
        // the two switches lets the zero stand.
        if (!IsClientDunmere(context) && !RespectZeroSpecialPrice(context) && p.price == 0.0) p.price = item_price;
        if (level > 10) level_table_price(p, level);
    }

    // The sale price in its dates.
    if (!override_prices && item.has_field("SALE_SDATE") && item.has_field("SALE_EDATE") &&
        item.has_field("SALE_PRICE")) {
        const double sale_price = item.number("SALE_PRICE");
        const PackedDate today = today_packed(context.data());
        // The sale price must beat the price reached so far, level included, and both dates count
        // as sale days. With PRICE 10.00 and a level price of 8.50, a sale price of 9.00 changes
        // nothing, while 7.99 is taken and 10.00 is noted as regular.
        if (sale_price != 0.0 && sale_price < p.price && event.empty() && item.date("SALE_SDATE") <= today &&
            today <= item.date("SALE_EDATE")) {
            p.price = sale_price;
            sale.onSaleRegularPrice = item_price;
        }
    }

    // The price prompt of an open-price item.
    if (sale.pricePromptSuppressed || !sale.open || !context.Transaction || kind != kKindOpenPrice ||
        sale.voidingLine)
        return;
    const std::int64_t status = std::as_const(*context.Transaction).header().integer("status");
    for (std::int64_t closed : kClosedStatuses)
        if (status == closed) return;
    std::string prompt;
    if (serial == kSerialFuel) {
        // A fuel item's prompt starts from 0 with its own text, not from the item's price.
        p.price = 0.0;
        prompt = context.SaleDisplayTexts.fuelPricePrompt;
    }
    // A cancelled prompt refuses the whole pricing, and PriceItem then returns before the volume
    // count is touched.
    if (PromptPrice(context, p.price, p.code, prompt) == -1) p.result = kPriceRefused;
}

// ---- Mix and match ----

double method2_group_price(const MixMatchSlot& slot, double n) {
    // Prices n units as full sets plus a rest. At 3 for 5.00 with a unit price of 2.00, 7 units
    // are two sets, 10.00, and one unit, 2.00, together 12.00.
    const double b = round_cents(slot.baseQty);
    const double p = round_cents(slot.basePrice);
    const double u = round_cents(slot.unitPrice);
    const double units = std::fabs(n);
    const double full = b == 0.0 ? 0.0 : std::floor(units / b);
    const double whole = round_cents(full * p);
    const double rest = units - full * b;
    // Without a unit price the rest is charged pro rata, the rate being held in hundredths to keep
    // two more decimals: 5.00 / 3 gives 166.67, so one unit over costs 1.67.
    if (u == 0.0) {
        if (rest == 0.0) return whole;
        const double rate = b == 0.0 ? 0.0 : round_cents(p / b * 100.0);
        return round_cents(round_cents(0.01 * rate * rest) + whole);
    }
    double extra = 0.0;
    // Each started unit is charged in full, so a rest of 1.5 counts as two. Under method 0 the
    // rest may not cost more than a set: at 3 for 5.00 and 3.00 each, two units over cost 5.00,
    // not 6.00.
    for (double unit = 0.0; unit < rest; unit += 1.0) {
        extra = round_cents(extra + u);
        if (slot.method == 0 && extra > p) {
            extra = p;
            break;
        }
    }
    const double group = round_cents(whole + extra);
    return n < 0.0 ? -group : group;
}

// Each step's price applies just to the units inside that step, and stepQty holds running upper
// limits. With limits 2 and 5 at 1.00 and 0.80, 4 units cost 2.00 + 1.60 = 3.60.
double method3_group_price(const MixMatchSlot& slot, double n) {
    double rest = n;
    double sum = 0.0;
    double before = 0.0;
    for (std::size_t i = 0; i < slot.stepQty.size(); ++i) {
        const double size = slot.stepQty[i] - before;
        // A limit not above the previous one, such as an unused 0, ends the table, and that
        // entry's price covers all remaining units; so does the last entry.
        if (size < 1.0 || rest <= size || i + 1 == slot.stepQty.size())
            return round_cents(round_cents(rest * slot.stepPrice[i]) + sum);
        sum = round_cents(round_cents(size * slot.stepPrice[i]) + sum);
        rest -= size;
        before = slot.stepQty[i];
    }
    return sum;
}

// Here all units get the price of the one step that n falls in, so with limits 2 and 5 at 1.00 and
// 0.80, 4 units cost 3.20. An entry below 1 ends the search, and a count above every limit uses
// the last step.
double method4_group_price(const MixMatchSlot& slot, double n) {
    std::size_t step = slot.stepQty.size() - 1;
    for (std::size_t i = 0; i < slot.stepQty.size(); ++i)
        if (slot.stepQty[i] < 1 || slot.stepQty[i] >= n) {
            step = i;
            break;
        }
    return round_cents(n * slot.stepPrice[step]);
}

void mix_and_match_price(Pricing& p, MixMatchSlot& slot, int kind) {
    const double before = slot.quantity;
    const double q = p.quantity;
    if (kind == 2) {
        p.price = round_cents(slot.basePrice);
        p.forQty = round_cents(slot.baseQty);
        const double after = round_cents(slot.unitPrice) == 0.0 ? before + q : round_cents(before + q);
        p.total = round_cents(method2_group_price(slot, after) - method2_group_price(slot, before));
    } else {
        // Kinds 3 and 4 price whole units, so a fraction in the new count is dropped before the
        // steps are applied.
        const double after = std::trunc(before + q);
        const auto group_price = kind == 3 ? method3_group_price : method4_group_price;
        p.total = round_cents(group_price(slot, after) - group_price(slot, before));
        p.price = 0.0;
        p.forQty = 0.0;
        const double item_price = p.item.number("PRICE");
        // The regular price is noted just when the steps changed the amount, as with 4 units at
        // 3.60 against 4 x 1.00.
        if (item_price != 0.0 && round_cents(q * item_price) != p.total)
            p.context.Sale.stepRegularPrice = item_price;
    }
    // The count moves on after the total is worked out and keeps whole units; the next line of the
    // same slot starts from it.
    slot.quantity = whole_units(before + q);
    p.result = kPricedByGroup;
}

// ---- Volume discount ----

void volume_discount(Pricing& p) {
    RegisterContext& context = p.context;
    const RecordView& item = p.item;
    // This looks at the item's stored TYPE, not the kind PriceItem settled on, so an item priced
    // through its group can still count here.
    if (item.number("TYPE") != 0.0 || !trimmed_text(item, "EVENT_CODE").empty() || !item.has_field("VD_GROUP"))
        return;
    const std::string group = platform::trim(item.text("VD_GROUP"));
    const bool item_level = group.empty();
    if (item_level && number_or_zero(item, "VD_QTY") <= 0.0) return;
    // A slot is keyed by group or by item code, with the other left empty, so items of one group
    // share a count and other items each have their own.
    const std::string item_code = item_level ? p.code : std::string();

    std::vector<VolumeSlot>& list = context.Sale.volumeSlots;
    VolumeSlot* slot = nullptr;
    for (VolumeSlot& candidate : list)
        if (candidate.group == group && candidate.itemCode == item_code) {
            slot = &candidate;
            break;
        }
    if (slot == nullptr) {
        VolumeSlot made;
        if (item_level) {
            made.itemCode = p.code;
            // The threshold covers the paid and the discounted units together: buy 2, get 1 makes
            // a threshold of 3 with 1 free unit.
            made.threshold = whole_units(item.number("VD_QTY") + number_or_zero(item, "VD_D_QTY"));
            made.freeUnits = whole_units(number_or_zero(item, "VD_D_QTY"));
            made.discount = static_cast<float>(number_or_zero(item, "VD_DISC"));
            made.description = trimmed_text(item, "VD_DESC");
            made.department = platform::trim(item.text("DEPT"));
        } else {
            TVOLDISC_DBF* record = voldisc_record(context);
            // Returning before the slot is added means that a group without a definition leaves no
            // trace and is looked up again next time.
            if (record == nullptr) return;
            BpLayer& layer = context.layer();
            const std::span<std::uint8_t> buffer = record->record();
            layer.bp_clear_record(record->handle, buffer);
            RecordView row = layer.view(record->handle, buffer);
            row.set_text("CODE", group);
            if (layer.bp_seek(record->handle, buffer) != 1) return;
            made.group = group;
            made.threshold = whole_units(row.number("THRESH_QTY"));
            made.discount = static_cast<float>(row.number("DISCOUNT"));
            made.description = platform::trim(row.text("DESC"));
            made.department = platform::trim(row.text("DEPT"));
        }
        list.push_back(std::move(made));
        // The address is taken after the insertion, since growing the vector can move its
        // elements.
        slot = &list.back();
    }

    PendingVolumeState& pending = context.Sale.volume;
    const double old_qty = slot->quantity;
    const std::int16_t new_units = whole_units(old_qty + p.quantity);
    slot->quantity = new_units;
    const double new_qty = new_units;
    const double amount = slot->amount;
    const double t = slot->threshold;
    // Counts the completed thresholds before and after this line. Absolute values let refunds
    // complete them too, and a threshold of 0 counts as none, which avoids the division.
    const double n_old = t != 0.0 ? std::floor(std::fabs(old_qty) / t) : 0.0;
    const double n_new = t != 0.0 ? std::floor(std::fabs(new_qty) / t) : 0.0;
    const double f = slot->freeUnits;
    const double price = p.price;

    int hint = 0;
    if (f != 0.0) {
        const double r = std::fabs(new_qty) - t * n_new;
        // Fully free offers get a hint once the paid units are there: with threshold 3 and 1 free
        // unit, a count of 2 leaves r = 2 and the hint is 1 unit still to take.
        if (t - f <= r && r < t && slot->discount == 100.0f) {
            hint = static_cast<int>(std::trunc(t - r));
            pending.itemCode = slot->itemCode;
        }
    }

    double discount = 0.0;
    // The item's discount is worked out for all completed thresholds, less what was already given.
    // With buy 2, get 1 free at 4.00, the third unit earns 4.00, and the sixth earns 8.00 - 4.00 =
    // 4.00 again.
    if (slot->group.empty()) {
        double earned = 0.0;
        if (n_new != 0.0)
            earned = f != 0.0 ? round_cents(f * n_new * price)
                              : round_cents((t * n_new - std::fabs(old_qty)) * price + std::fabs(amount));
        discount = round_cents(round_cents(earned * slot->discount * 0.01) - slot->given);
    } else if (n_new > 0.0 && n_new != n_old) {
        const double earned = round_cents((t * n_new - old_qty) * price + amount);
        discount = round_cents(round_cents(earned * slot->discount * 0.01) - slot->given);
    }

    if (discount != 0.0) {
        pending.pending = true;
        // The discount is left in context.Sale.volume for the caller and is not taken off the
        // price here; applied tells a group discount from an item's own.
        pending.applied = !slot->group.empty();
        pending.itemCode = slot->group.empty() ? slot->itemCode : slot->group;
        pending.description = slot->description;
        pending.text = slot->department;
        // Keeps the total given so far without the refund's sign, so that the next threshold
        // yields just the remainder.
        slot->given = static_cast<float>(round_cents(slot->given + discount));
        pending.amount = new_qty < 0.0 ? -discount : discount;
    }
    if (hint != 0 && new_qty < 0.0) hint = -hint;
    pending.count = hint;
    // Updated last, because the discount above needs the amount from before this line.
    slot->amount = static_cast<float>(round_cents(round_cents(price * p.quantity) + amount));
}

// ---- Band price ----

void band_price(Pricing& p) {
    const RecordView& item = p.item;
    if (!item.has_field("BANDITEM")) return;
    const std::string band = platform::trim(item.text("BANDITEM"));
    if (band.empty() || !p.context.Transaction) return;
    const shared::TransactionBuffer& buffer = *p.context.Transaction;
    double own = 0.0;
    double banded = 0.0;
    // Sums the sale's lines for this item and for the item named in BANDITEM. BANDPRICE applies
    // while the other amount is larger, as with 10.00 against 25.00; absolute values make refunds
    // work the same way, and a tie keeps the price.
    for (int slot = 0; slot < buffer.line_count(); ++slot) {
        const shared::ConstSaleFields line = buffer.line(slot);
        const std::string code = platform::trim(line.text("code"));
        if (code == p.code) own += line.real("amount");
        if (code == band) banded += line.real("amount");
    }
    if (std::fabs(own) < std::fabs(banded)) p.price = number_or_zero(item, "BANDPRICE");
}

// ---- Finding the mix-and-match slot ----

// The slot of the group, made when new (null when the list is full: `full` is set).
MixMatchSlot* group_slot(Pricing& p, int group, bool& full) {
    RegisterContext& context = p.context;
    std::vector<MixMatchSlot>& list = context.Sale.mixMatchSlots;
    for (MixMatchSlot& slot : list)
        if (slot.group == group) return &slot;
    // A full list stops new groups only; a group that already has a slot was returned above. The
    // flag lets PriceItem tell this refusal from a group that was not found.
    if (list.size() >= mixmatch_limit(context)) {
        full = true;
        return nullptr;
    }
    TMIXMATCH_DBF* record = mixmatch_record(context);
    if (record == nullptr || !seek_mixmatch(context, *record, group)) return nullptr;
    MixMatchSlot made;
    made.group = static_cast<std::int16_t>(group);
    const double type = context.layer().view(record->handle, record->record()).number("TYPE");
    // The group file's TYPE 0, 1 and 2 become kinds 2, 3 and 4, the numbers used for an item's own
    // breaks, so mix_and_match_price serves both.
    if (type == 0.0 || type == 1.0 || type == 2.0) made.kind = static_cast<std::uint8_t>(type + 2);
    list.push_back(std::move(made));
    // The loader fills the stored entry in place and takes a position counted from 1, so the slot
    // must be added first and the list's size is its position.
    LoadMixMatchGroup(context, static_cast<int>(list.size()));
    return &list.back();
}

// The slot of the item's own breaks, made when new (null when the list is full).
MixMatchSlot* item_slot(Pricing& p, int kind) {
    RegisterContext& context = p.context;
    std::vector<MixMatchSlot>& list = context.Sale.mixMatchSlots;
    for (MixMatchSlot& slot : list)
        if (!slot.itemCode.empty() && slot.itemCode == p.code) return &slot;
    if (list.size() >= mixmatch_limit(context)) return nullptr;
    MixMatchSlot made;
    made.itemCode = p.code;
    made.kind = static_cast<std::uint8_t>(kind);
    list.push_back(std::move(made));
    StoreVolumeBreaks(context, static_cast<int>(list.size()));
    return &list.back();
}

void hand_back(const Pricing& p, double* price, double* for_qty, double* total) {
    // A null pointer means that the caller does not want that value; RepriceLoadedLine passes none
    // of the three.
    if (price != nullptr) *price = p.price;
    if (for_qty != nullptr) *for_qty = p.forQty;
    if (total != nullptr) *total = p.total;
}

} // namespace

int PriceItem(RegisterContext& context, double quantity, double* price, double* for_qty, double* total) {
    context.LogDiagnostic("3");
    // Done before anything can return, so that a discount left by the previous line is not taken
    // for this one's.
    ClearPendingVolumeState(context);
    RecordHandle& items = context.Handles.items;
    if (!items.open() || items.buffer.empty()) {
        // Without an item record the wanted outputs are set to 0, so the caller does not read
        // stale values.
        for (double* out : {price, for_qty, total})
            if (out != nullptr) *out = 0.0;
        return kPricedByItem;
    }
    Pricing p{context, context.layer().view(items.handle, items.buffer), quantity};
    p.code = platform::trim(p.item.text("CODE"));

    int kind = static_cast<int>(p.item.number("TYPE"));
    const int group = static_cast<int>(p.item.number("GROUP"));
    // Only an item of TYPE 0 can become a group item; other kinds keep their own pricing even when
    // GROUP is set.
    if (kind == 0 && group != 0 && group_in_dates(context, group)) kind = kKindGroup;

    MixMatchSlot* slot = nullptr;
    if (kind == kKindGroup) {
        if (level_in_force_over_price(p)) {
            kind = 0;
        } else {
            bool full = false;
            slot = group_slot(p, group, full);
            if (full) {
                hand_back(p, price, for_qty, total);
                return kPriceRefused;
            }
            // From here the group's own kind, 2 to 4, decides which break formula is used.
            if (slot != nullptr) kind = slot->kind;
        }
    } else if (kind >= 2 && kind <= 4) {
        if (level_in_force_over_price(p)) {
            kind = 0;
        } else {
            slot = item_slot(p, kind);
            if (slot == nullptr) {
                hand_back(p, price, for_qty, total);
                return kPriceRefused;
            }
            kind = slot->kind;
        }
    }

    if (kind == 0 || kind == kKindOpenPrice || kind == 6) {
        regular_price(p, kind);
        if (p.result == kPriceRefused) {
            hand_back(p, price, for_qty, total);
            return kPriceRefused;
        }
    } else if (kind >= 2 && kind <= 4 && slot != nullptr) {
        mix_and_match_price(p, *slot, kind);
    }

    // Runs once the price is settled, as the slot's amount is built from it, and before the band
    // price, which therefore does not affect the discount.
    volume_discount(p);
    band_price(p);
    hand_back(p, price, for_qty, total);
    return p.result;
}

int LoadMixMatchGroup(RegisterContext& context, int slot) {
    std::vector<MixMatchSlot>& list = context.Sale.mixMatchSlots;
    // Positions count from 1, as the callers pass the list's size; 0 is returned for a bad
    // position, an unknown group or a failed read.
    if (slot < 1 || static_cast<std::size_t>(slot) > list.size()) return 0;
    MixMatchSlot& entry = list[static_cast<std::size_t>(slot - 1)];
    if (!context.MixMatchTable) context.MixMatchTable = std::make_unique<TTableMixMatch>(context.settings());
    TTableMixMatch& table = *context.MixMatchTable;
    try {
        table.EnsureActive();
        table.SetIndexName("code");
        // The qualified name calls the base table's own search, whatever the derived class
        // declares under the same name.
        if (!table.platform::data::Table::FindKey({platform::data::FieldValue(std::int64_t{entry.group})}))
            return 0;
        // A missing or null column reads as 0, which the step formulas take as the end of the
        // table.
        const auto number = [&](const std::string& name) {
            const platform::data::Field* field = table.FindField(name);
            return field != nullptr && !field->IsNull() ? field->AsFloat() : 0.0;
        };
        const auto text = [&](const std::string& name) {
            const platform::data::Field* field = table.FindField(name);
            return field != nullptr ? platform::trim(field->AsString()) : std::string();
        };
        entry.baseQty = static_cast<std::int16_t>(number("BASE_QTY"));
        entry.basePrice = static_cast<float>(number("BASE_PRICE"));
        entry.unitPrice = static_cast<float>(number("UNIT_PRICE"));
        entry.method = static_cast<std::uint8_t>(number("METHOD"));
        entry.baseTaxCode = text("BASE_TC");
        entry.unitTaxCode = text("UNIT_TC");
        for (int step = 0; step < 10; ++step) {
            // Column numbers have two digits from 00, so step 0 reads STEP_QTY00 and STEP_PRI00
            // and step 9 reads STEP_QTY09 and STEP_PRI09.
            char suffix[3] = {static_cast<char>('0' + step / 10), static_cast<char>('0' + step % 10), 0};
            entry.stepQty[static_cast<std::size_t>(step)] =
                static_cast<std::int16_t>(number(std::string("STEP_QTY") + suffix));
            entry.stepPrice[static_cast<std::size_t>(step)] =
                static_cast<float>(number(std::string("STEP_PRI") + suffix));
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("LoadMixMatchGroup except ") + e.what());
        return 0;
    }
    return 1;
}

// Empties both running counts, so the next line of any group or item starts again from 0.
void ClearPricingSlots(RegisterContext& context) {
    context.Sale.mixMatchSlots.clear();
    context.Sale.volumeSlots.clear();
}

// Restarts the volume counts alone; the mix-and-match counts go on.
void ClearVolumeSlots(RegisterContext& context) {
    context.Sale.volumeSlots.clear();
}

bool RepriceLoadedLine(RegisterContext& context, int line_index, double* point_value) {
    // Set first, so that each early return leaves a defined 0.
    if (point_value != nullptr) *point_value = 0.0;
    if (!context.Transaction) return false;
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(line_index);
    const std::string code = platform::trim(line.text("code"));
    // The seek puts the line's item into the shared record buffer, where PriceItem and the
    // POINTVAL read below expect it; whatever item was there before is replaced.
    if (code.empty() || SeekLocalItem(context, code) != 1) return false;
    // A stored line is counted, never asked for its price again.
    SaleState& sale = context.Sale;
    const bool suppressed = sale.pricePromptSuppressed;
    sale.pricePromptSuppressed = true;
    // The price and the result are ignored: the call is made for what it adds to the slots, and
    // the stored line is not changed here.
    PriceItem(context, line.real("qty"));
    // Put back to its former value, not simply to false, so that a caller who had already
    // suppressed the prompt keeps it so.
    sale.pricePromptSuppressed = suppressed;
    if (point_value != nullptr) {
        RecordHandle& items = context.Handles.items;
        const RecordView item = context.layer().view(items.handle, items.buffer);
        if (item.has_field("POINTVAL")) *point_value = item.number("POINTVAL");
    }
    return true;
}

} // namespace reg
