/*
 * Fills the work line for an item or a department sale and works out its amount. An ItemLineState
 * passes through: a builder settles the price, writes it with the tax, points and discount marks
 * to context.CurrentLine, and leaves totals and unit discounts in the state. ComputeLineAmount
 * must run after a builder has returned 1, since it reads both the line and the state. The item
 * record must already be in the shared buffer; the department record is sought here, because it
 * supplies the type, the fallback tax code and the minimum age.
 */
#include "register/sale/item_line.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/client_switches.h"
#include "register/core/form_predicates.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/core/setting_numbers.h"
#include "register/core/tobacco_tracking.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/devices/scale.h"
#include "register/sale/item_input.h"
#include "register/sale/item_pricing.h"
#include "register/sale/price_entry.h"
#include "register/sale/product_lookup.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_routines.h"
#include "register/sale/serial_pick.h"
#include "register/signin/jenter.h"
#include "register/tables/orvanta_queries.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Beep sounds of the alerts (the message-box sound kinds).
constexpr int kExclamationBeep = 0x30;
constexpr int kDepartmentCodeChars = 4;
constexpr int kSerialKindRental = 6;
constexpr int kSerialKindPropertyRental = 7;
constexpr int kSerialKindFuel = 8;
constexpr int kFuelItemType = 5;
constexpr int kOpenPriceItemType = 5;
// These two bits share the scale_uom byte with the weighing unit, so they are added with OR and
// must not replace what the weighing step stored.
constexpr std::uint8_t kRentalUomBit = 0x40;
constexpr std::uint8_t kPropertyRentalUomBit = 0x80;

double round_qty(double x) {
    return round_decimals_n(x, 3);
}

// round_cents(unit x quantity) for a unit price in whole cents and a quantity in whole
// thousandths taken on the exact decimal product (19.90 x 0.250 is 4.975 on paper, but a
// double product lies just below it); other values as plain doubles.
double cents_times_quantity(double unit, double quantity) {
    // Works in whole numbers so that halves round up reliably. For 19.90 x 0.250, c is 1990 and t
    // is 250; the product 497500 plus 500, divided by 1000, gives 498, that is 4.98. Negative
    // products round on their magnitude, so a return mirrors its sale.
    const double cents = unit * 100.0;
    const double thousandths = quantity * 1000.0;
    const long long c = std::llround(cents);
    const long long t = std::llround(thousandths);
    // A unit price with parts of a cent, such as 0.333, cannot be a whole number of cents and
    // takes the plain route. The limits of 1000000000 keep c * t within 10^18, which fits a long
    // long.
    if (std::fabs(cents - static_cast<double>(c)) > 1e-6 ||
        std::fabs(thousandths - static_cast<double>(t)) > 1e-6 || std::llabs(c) > 1000000000LL ||
        std::llabs(t) > 1000000000LL)
        return round_cents(unit * quantity);
    const long long product = c * t; // in 1/100000
    const long long magnitude = (std::llabs(product) + 500) / 1000;
    const double r = static_cast<double>(product < 0 ? -magnitude : magnitude) / 100.0;
    return r == 0.0 ? 0.0 : r;
}

// An optional field of a record: 0 (or empty) when the layout has none.
double opt_number(const RecordView& view, std::string_view name) {
    return view.has_field(name) ? view.number(name) : 0.0;
}

RecordView item_view(RegisterContext& context) {
    RecordHandle& items = context.Handles.items;
    return context.layer().view(items.handle, items.buffer);
}

RecordView department_view(RegisterContext& context) {
    RecordHandle& dept = context.Handles.dept;
    return context.layer().view(dept.handle, dept.buffer);
}

std::string cut(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

// A tax code text "1".."10" from a number, empty outside that range.
std::string tax_code_text(double value) {
    // Out-of-range codes turn into empty text on purpose: the builders read empty as "no code
    // here" and fall back to the department's code or to "1".
    const long code = std::lround(value);
    return code >= 1 && code <= 10 ? std::to_string(code) : std::string();
}

// The alerts of a found item or a department: the scale's alert command and the exclamation
// beep.
void sound_alert(RegisterContext& context) {
    const std::int64_t alert = TerminalNumber(context, TermTagField::alert_plu_does_exist);
    if (alert == 0) return;
    scale_device(context, alert > 1 ? static_cast<int>(alert) : 0);
    beep_kind(context.data(), kExclamationBeep);
}

// The kit scan check's deleter: a form that closed deletes itself; one still open is closed
// and freed with the sale.
void release_kit_form(TFormShooter* form) {
    if (form == nullptr || form->Closed()) return;
    // Cleared before the delete, so that a close during destruction cannot schedule a second
    // deletion of the same form.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    delete form;
}

bool kit_form_open(const RegisterContext& context) {
    const auto& form = context.Sale.itemInput.kitScanForm;
    return form && !form->Closed();
}

// A.1: true when the open kit scan check took the code (no line then).
bool kit_scan_check(RegisterContext& context, const ItemLineState& state) {
    // Returns true only when an already open form took the code as a component. A kit that opens a
    // new form returns false, because its own line must still be built. Returns and zero
    // quantities skip the check, and a failed table look-up counts as no kit.
    if (!IsSerialScanner(context) || !SupportsKitHandling(context) || !(state.quantity > 0.0)) return false;
    ItemInputState& input = context.Sale.itemInput;
    if (kit_form_open(context)) {
        input.kitScanForm->ScannedCode = state.code;
        input.kitScanForm->ScanComponent();
        return true;
    }
    bool components = false;
    try {
        TQryPlu items(context.settings());
        items.FindCode(state.code);
        const bool kit = items.IsSingleKit();
        items.Close();
        if (kit) {
            TQryKitdets kits(context.settings());
            kits.FindKit(state.code);
            components = !kits.Eof();
            kits.Close();
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("kit check except ") + e.what());
        components = false;
    }
    if (!components) return false;
    std::shared_ptr<TFormShooter> form(new TFormShooter(context), release_kit_form);
    form->KitCode = state.code;
    // A form works on whole kits, so a quantity of 2.7 asks for the components of 2.
    form->KitQuantity = static_cast<int>(std::trunc(state.quantity));
    form->SendToScanner = [&context](std::string_view bytes) {
        sale_features(context).ScannerSend(context, bytes);
    };
    form->OnClosed = [&context] { context.Sale.itemInput.kitScanForm.reset(); };
    // Stored before the form is shown, so codes scanned while it is up reach it through
    // kit_form_open. OnClosed drops this reference again.
    input.kitScanForm = form;
    form->ShowKit();
    return false;
}

// A.4: false when the line is refused.
bool membership_step(RegisterContext& context, const RecordView& item) {
    shared::SaleFields line = context.CurrentLine.fields();
    ItemInputState& input = context.Sale.itemInput;
    const int membership = static_cast<int>(opt_number(item, "MEMBERSHIP"));
    // Packs the membership into the high half of pts_item and keeps the points in the low half: 5
    // points and membership 2 give 0x25. BuildItemLine must therefore have written the points
    // first.
    const auto with_bits = [&] {
        const auto points = static_cast<std::uint8_t>(line.integer("pts_item"));
        line.set_integer("pts_item", (points & 0x0F) | ((membership & 0x0F) << 4));
    };
    if (membership == 0) {
        input.membershipChecked = false;
        return true;
    }
    if (IsClientLodgeTarr(context)) {
        if (!SaleHasLoadedCustomer(context)) {
            input.membershipChecked = false;
            WarnCustomerFirst(context);
            return false;
        }
        if (!SaleCustomerTypeAccepted(context)) {
            input.membershipChecked = false;
            return false;
        }
        input.membershipChecked = true;
        with_bits();
        return true;
    }
    // The customer was already asked for in input_detail, so this edition accepts the item here
    // either way and leaves pts_item as it is.
    if (IsClientQuillan(context)) {
        if (SaleHasLoadedCustomer(context)) input.membershipChecked = true;
        return true;
    }
    input.membershipChecked = true;
    with_bits();
    return true;
}

// The unit price of a serial total (rules 4 and 5): the total, the price per unit.
void price_from_serial_total(ItemLineState& state, double& price) {
    state.total = state.serialTotal;
    // A serial total of 50.00 for a quantity of -2 gives a price of 25.00 and a total of -50.00:
    // the price stays positive and the total takes the sign. A zero quantity gives price 0 instead
    // of a division by zero.
    price = state.quantity == 0.0 ? 0.0 : std::fabs(round_qty(state.serialTotal / state.quantity));
    if (state.quantity < 0.0) state.total = -std::fabs(state.total);
    state.priced = true;
}

// The pricing step for the price, the price-for quantity, the total and the quantity: false
// when cancelled. A given price and price-for quantity stand unless the step priced the line
// or gives its own.
bool run_pricing_step(RegisterContext& context, ItemLineState& state, double& price) {
    double unit = 0.0;
    double for_qty = 0.0;
    double total = 0.0;
    const int result = PriceItem(context, state.quantity, &unit, &for_qty, &total);
    if (result == kPriceRefused) return false;
    // A group price belongs to the whole quantity and need not divide evenly into units. Setting
    // priced makes ComputeLineAmount keep this total instead of multiplying price by quantity.
    if (result == kPricedByGroup) {
        state.priced = true;
        state.total = total;
    }
    if (price == 0.0 || result == kPricedByGroup) price = unit;
    if (for_qty != 0.0) state.forQty = for_qty;
    return true;
}

// A.7.3: the random-weight line.
void random_weight_price(RegisterContext& context, ItemLineState& state, const RecordView& item,
                         double& price) {
    shared::SaleFields line = context.CurrentLine.fields();
    const double embedded = context.Sale.embeddedAmount;
    const bool reverse = state.refund || state.returnSale;
    // With an entered quantity the embedded amount is the price of one package: 3 packages of 4.50
    // make 13.50. With a quantity of 1 or -1 it is the whole total, and the weight is worked back
    // from the item's price.
    if (std::fabs(state.quantity) != 1.0) {
        price = reverse ? -embedded : embedded;
        state.total = round_cents(state.quantity * price);
    } else {
        price = item.number("PRICE");
        if (item.has_field("SALE_PRICE") && item.has_field("SALE_SDATE") && item.has_field("SALE_EDATE")) {
            const double sale_price = item.number("SALE_PRICE");
            const PackedDate today = today_packed(context.data());
            const bool no_event =
                !item.has_field("EVENT_CODE") || std::atof(item.text("EVENT_CODE").c_str()) == 0.0;
            // A sale price counts only if it is lower than the regular one, no event code is set
            // and today lies within its dates, both ends included.
            if (sale_price != 0.0 && no_event && sale_price < price && item.date("SALE_SDATE") <= today &&
                today <= item.date("SALE_EDATE"))
                price = sale_price;
        }
        state.total = embedded;
        if (price != 0.0) {
            // An embedded 6.00 at 4.00 per unit gives a quantity of 1.5, rounded to thousandths.
            state.quantity = round_qty(state.total / price);
            // A PRICE100 item is priced per hundred, so the quotient is scaled down: 6.00 at 1.20
            // gives 5, stored as 0.5. ComputeLineAmount uses the matching factor of 10 on the
            // price.
            if (opt_number(item, "PRICE100") != 0.0) state.quantity = round_qty(0.1 * state.quantity);
        } else {
            // Without an item price no weight can be worked out, so the embedded amount is sold as
            // one piece and the line is marked in senior1.
            line.set_integer("senior1", 1);
            price = embedded;
            state.quantity = 1.0;
            if (reverse) {
                state.quantity = -1.0;
                price = -embedded;
            }
        }
    }
    sale_features(context).DepartmentAutoPrice(context, state.total, platform::trim(item.text("DEPT")));
    line.set_real("price", price);
    if (static_cast<int>(item.number("TYPE")) == 6)
        line.set_integer("scale_uom", TerminalNumber(context, TermTagField::scale_uom) & 0xff);
    state.priced = true;
}

// A.7.4: the refund price entry. False when cancelled.
bool refund_price_entry(RegisterContext& context, ItemLineState& state, const RecordView& item,
                        double& price) {
    const int serial = static_cast<int>(opt_number(item, "SERIAL?"));
    const bool pending = context.Sale.volume.pending;
    if (!pending && serial != kSerialKindGiftCard) {
        // The suggestion is built in two stages: the pricing step first, then the refund table,
        // whose price replaces it when a row matches today.
        if (StoreNumber(context, StoreTagField::suggest_refund_price) != 0) {
            if (!run_pricing_step(context, state, price)) return false;
            LookUpRefundPrice(context, price, state.code);
        }
        // A rental gets no suggested price. What the clerk enters is turned negative afterwards,
        // so an entry of 5.00 becomes -5.00.
        if (serial == kSerialKindRental) price = 0.0;
        const int type = static_cast<int>(item.number("TYPE"));
        if (type == 0 || type == kOpenPriceItemType) {
            if (PromptPrice(context, price, state.code, "") != 1) return false;
            if (serial == kSerialKindRental) price = -price;
        }
    }
    if (serial == kSerialKindGiftCard && state.serialTotal != 0.0) price_from_serial_total(state, price);
    context.CurrentLine.fields().set_real("price", price);
    return true;
}

// A.7.5: the regular pricing and the regular prices the pricing step left. False when
// cancelled.
bool regular_pricing(RegisterContext& context, ItemLineState& state, const RecordView& item, double& price) {
    SaleState& sale = context.Sale;
    shared::SaleFields line = context.CurrentLine.fields();
    // The pricing step leaves its regular prices in these fields, so they are zeroed first; a
    // value from the previous item would give this line a false discount.
    sale.levelRegularPrice = 0.0;
    sale.onSaleRegularPrice = 0.0;
    sale.stepRegularPrice = 0.0;
    if (state.serialTotal != 0.0) {
        price_from_serial_total(state, price);
    } else if (price == 0.0 || state.forQty != 0.0) {
        const double given = price;
        if (!run_pricing_step(context, state, price)) return false;
        // For fuel, the price given is the amount of money and not a unit price: 20.00 at an item
        // price of 4.00 gives a quantity of 5 and a total of 20.00.
        if (static_cast<int>(opt_number(item, "SERIAL?")) == kSerialKindFuel &&
            static_cast<int>(item.number("TYPE")) == kFuelItemType) {
            state.total = given != 0.0 ? given : price;
            price = item.number("PRICE");
            state.quantity = price == 0.0 ? 0.0 : round_qty(state.total / price);
            state.priced = true;
        }
    } else {
        // The given price stands. This call is made for the regular prices it leaves in
        // context.Sale, which the discounts below need, and its result is not used.
        PriceItem(context, state.quantity);
    }

    const double quantity = std::fabs(state.quantity);
    const bool level_on = TerminalNumber(context, TermTagField::frequent_shopper_discount) != 0;
    const bool sale_on = TerminalNumber(context, TermTagField::on_sale_discount) != 0;
    const bool step_on = TerminalNumber(context, TermTagField::stepwise_discount) != 0;
    // The first regular price that is not 0 wins, in the order level, sale, step, so a line
    // records one kind of discount here.
    if (const double p = sale.levelRegularPrice; p != 0.0) {
        if (level_on) {
            line.set_real("price", p);
            // With a regular price of 10.00, a level price of 8.00 and a quantity of 3, the line
            // shows 10.00 and a discount of 6.00. The unit discount of 2.00 brings the amount down
            // in ComputeLineAmount.
            state.unitDiscount = round_cents(p - price);
            line.set_real("discount", round_cents(quantity * state.unitDiscount));
            line.set_integer("disctype", 6);
        } else {
            line.set_real("price", price);
            // Here the line already carries the reduced price, so the saving is recorded for
            // information. state.unitDiscount is left alone, or the amount would be reduced twice.
            line.set_real("discount", round_cents(round_cents(p - price) * quantity));
            line.set_integer("disctype", 7);
        }
    } else if (const double s = sale.onSaleRegularPrice; s != 0.0) {
        if (sale_on) {
            line.set_real("price", s);
            state.unitDiscount = round_cents(s - price);
            line.set_real("discount", round_cents(quantity * state.unitDiscount));
            line.set_integer("disctype", 9);
        } else {
            line.set_real("price", price);
        }
    } else if (const double w = sale.stepRegularPrice; w != 0.0) {
        if (step_on) {
            line.set_real("price", w);
            // Taken over the whole quantity, since steps have no single unit saving: 3 at a
            // regular 5.00 against a total of 12.00 record 3.00.
            line.set_real("discount", round_cents(quantity * w - state.total));
            line.set_integer("disctype", 10);
        } else {
            line.set_real("price", price);
        }
    } else {
        line.set_real("price", price);
    }
    return true;
}

// The flags of the line's tax code, the shift bytes cleared (A.9 and B.5).
void set_tax_flags(RegisterContext& context) {
    shared::SaleFields line = context.CurrentLine.fields();
    for (const char* shift : {"tax1shift", "tax2shift", "tax3shift", "tax4shift"})
        line.set_integer(shift, 0);
    // Call this after the tax text is final, as the flags are not updated by later changes to it.
    // A code outside the rate table gets rate 0, which clears its flags instead of reading past
    // the array.
    const int code = std::atoi(line.text("tax").c_str());
    static constexpr const char* kFlags[] = {"gst", "pst", "tax3", "tax4"};
    for (int t = 0; t < kTaxCount; ++t) {
        const double rate = code >= 0 && code <= kTaxCodes ? context.Taxes.taxes[t].rate[code] : 0.0;
        line.set_integer(kFlags[t], rate != 0.0 ? 1 : 0);
    }
}

// The department's automatic discount percentage: DISCOUNT% above 0 and at most 100.
void department_discount(RegisterContext& context, ItemLineState& state, const RecordView& dept) {
    const double percent = opt_number(dept, "DISCOUNT%");
    if (!(percent > 0.0 && percent <= 100.0)) return;
    shared::SaleFields line = context.CurrentLine.fields();
    // With disctype 1 the discount field holds the percentage, not money; the money goes to
    // unitDiscount. At 10 percent a price of 4.99 gives 0.499, rounded to 0.50 for each unit.
    line.set_real("discount", percent);
    line.set_integer("disctype", 1);
    state.unitDiscount = round_cents(line.real("price") * percent * 0.01);
}

} // namespace

// Copies the loaded item to the work line, settles the price, then adds what the department
// contributes. A result of 0 means that no line should be added: the kit check took the code, the
// membership was refused or the clerk cancelled a price. The amount is still 0 on return and waits
// for ComputeLineAmount.
int BuildItemLine(RegisterContext& context, ItemLineState& state) {
    if (kit_scan_check(context, state)) return 0;

    // A.2: the good-read alerts.
    sound_alert(context);
    if (IsSerialScanner(context)) {
        const char ack = kScanAcknowledge;
        sale_features(context).ScannerSend(context, std::string_view(&ack, 1));
    }

    // A.3: the item's fields.
    RecordView item = item_view(context);
    shared::SaleFields line = context.CurrentLine.fields();
    line.set_real("discount", 0.0);
    line.set_real("amount", 0.0);
    line.set_text("code", cut(platform::trim(item.text("CODE")), shared::sale_line_field("code").width - 1));
    line.set_text("desc", cut(item.text("DESC"), 30));
    line.set_text("dept", cut(platform::trim(item.text("DEPT")), kDepartmentCodeChars));
    line.set_real("hashprice", opt_number(item, "BOTTLE_DEP"));
    // Masked to the low half of the byte, because membership_step puts its bits into the high
    // half.
    line.set_integer("pts_item", static_cast<std::int64_t>(opt_number(item, "ITEM_PTS")) & 0x0F);
    line.set_integer("pts_dep", static_cast<std::int64_t>(opt_number(item, "BOTDEP_PTS")) & 0xFF);

    if (!membership_step(context, item)) return 0;

    // A.5: kind bits and the no-discount mark.
    const int serial = static_cast<int>(opt_number(item, "SERIAL?"));
    std::uint8_t uom = static_cast<std::uint8_t>(line.integer("scale_uom"));
    if (serial == kSerialKindRental) uom |= kRentalUomBit;
    if (serial == kSerialKindPropertyRental) uom |= kPropertyRentalUomBit;
    line.set_integer("scale_uom", uom);
    const bool event = item.has_field("EVENT_CODE") && std::atof(item.text("EVENT_CODE").c_str()) != 0.0;
    if (opt_number(item, "NON_DISC") != 0.0 || event) line.set_integer("nondisc", 1);

    // A.6: the tax code.
    if (item.has_field("TAX_CODE"))
        line.set_text("tax", tax_code_text(std::atof(item.text("TAX_CODE").c_str())));
    if (context.ManualTax) line.set_text("tax", "2");

    // A.7: the price.
    ItemInputState& input = context.Sale.itemInput;
    double price = state.price;
    const bool refund_entry =
        StoreNumber(context, StoreTagField::price_entry_refund) != 0 && (state.refund || state.returnSale);
    // The sources are tried from most to least specific. A prescription or lottery amount from the
    // barcode must win over the item's own price, and the regular pricing is the fallback.
    if (input.prescriptionLine) {
        price = input.prescriptionAmount;
        line.set_real("price", price);
        state.total = state.quantity * price;
    } else if (input.lotteryLine) {
        price = input.lotteryAmount;
        line.set_real("price", price);
        state.total = state.quantity * price;
    } else if (state.randomWeight) {
        random_weight_price(context, state, item, price);
    } else if (refund_entry && state.forQty == 0.0) {
        if (!refund_price_entry(context, state, item, price)) return 0;
    } else {
        if (!regular_pricing(context, state, item, price)) return 0;
    }
    state.price = line.real("price");

    // A.8: the common part.
    line.set_integer("stock", 1);
    // Written after the pricing, which may have changed the quantity, as for random-weight items
    // and fuel.
    line.set_real("qty", state.quantity);
    line.set_real("saleqty", state.forQty);
    line.set_integer("type", 0);
    if (opt_number(item, "CLERKSPLIT") != 0.0) {
        Jenter& jenter = context.jenter();
        const bool opened = jenter.user_file() < 0;
        int clerk = 0;
        if (!opened || jenter.user_file_open() >= 0) {
            clerk = jenter.prompt_user_login(kClerkSplitSlot, kClerkSplitLevel, login_flags::Force);
            if (opened) jenter.user_file_close();
        }
        line.set_integer("clerk", clerk);
    }
    state.price100 = opt_number(item, "PRICE100") != 0.0;
    const std::string department = platform::trim(line.text("dept"));
    // An item whose department is not found still gets its line, with type 0, no minimum age and
    // no department discount.
    if (SeekDepartment(context, department) == 1) {
        RecordView dept = department_view(context);
        const int kind = static_cast<int>(dept.number("TYPE"));
        line.set_integer("type", kind);
        line.set_integer("sale", opt_number(item, "FS_EXMPT") != 0.0
                                     ? 0
                                     : static_cast<std::int64_t>(dept.number("STAMP")));
        if (platform::trim(line.text("tax")).empty())
            line.set_text("tax", tax_code_text(std::atof(dept.text("TAXCODE").c_str())));
        state.minimumAge = static_cast<int>(opt_number(dept, "MIN_AGE"));
        const bool eligible =
            StoreNumber(context, StoreTagField::location) != 1 || item.number("TYPE") == 0.0;
        if (!state.randomWeight && !refund_entry && eligible) department_discount(context, state, dept);
    }

    // A.9: taxes and WIC shifts.
    if (platform::trim(line.text("tax")).empty()) line.set_text("tax", "1");
    set_tax_flags(context);
    if (context.WicMode && opt_number(item, "WIC") != 0.0) {
        static constexpr const char* kFlags[][2] = {
            {"gst", "tax1shift"}, {"pst", "tax2shift"}, {"tax3", "tax3shift"}, {"tax4", "tax4shift"}};
        for (const auto& [flag, shift] : kFlags) {
            // For a WIC item each tax that applies is moved from its flag to the shift field: gst
            // 1 and tax1shift 0 become 0 and 1. set_tax_flags has to run first, since it clears
            // the shifts and sets the flags.
            if (line.integer(flag) == 1 && line.integer(shift) == 0) {
                line.set_integer(flag, 0);
                line.set_integer(shift, 1);
            }
        }
    }
    return 1;
}

// The line of a sale by department number, priced with what the caller gave. A missing department
// beeps and returns -1 with the work line partly filled. stock is 2 here, against 1 for an item
// line.
int BuildDepartmentLine(RegisterContext& context, ItemLineState& state) {
    sound_alert(context);
    shared::SaleFields line = context.CurrentLine.fields();
    line.set_integer("stock", 2);
    line.set_real("qty", state.quantity);
    line.set_real("saleqty", state.forQty);
    line.set_real("price", state.price);
    if (SeekDepartment(context, state.department) != 1) {
        beep(context.data());
        return -1;
    }
    RecordView dept = department_view(context);
    line.set_text("dept", cut(state.department, kDepartmentCodeChars));
    // A line without a code is named after the department. If an unknown code was entered, the
    // description comes from the item buffer, or stays empty when none is loaded.
    if (platform::trim(line.text("code")).empty()) {
        line.set_text("desc", cut(dept.text("NAME"), 30));
    } else {
        RecordHandle& items = context.Handles.items;
        const std::string desc =
            items.open() && !items.buffer.empty() ? item_view(context).text("DESC") : std::string();
        line.set_text("desc", cut(desc, 30));
    }
    line.set_text("tax", "1");
    line.set_integer("type", static_cast<std::int64_t>(dept.number("TYPE")));
    line.set_integer("sale", static_cast<std::int64_t>(dept.number("STAMP")));
    const std::string tax = tax_code_text(std::atof(dept.text("TAXCODE").c_str()));
    if (!tax.empty()) line.set_text("tax", tax);
    if (opt_number(dept, "DEPT_PTS") != 0.0) line.set_integer("pts_item", 1);
    set_tax_flags(context);
    line.set_real("discount", 0.0);
    state.minimumAge = static_cast<int>(opt_number(dept, "MIN_AGE"));
    if (opt_number(dept, "DISCABLE") != 0.0)
        department_discount(context, state, dept);
    else
        line.set_integer("nondisc", 1);
    return 1;
}

// Reads quantity, price and price-for quantity back from the line, so it works on what the builder
// finally stored. A total marked as priced is kept; otherwise it is computed from the price-for
// quantity or per unit. A unit discount then takes precedence over that total.
void ComputeLineAmount(RegisterContext& context, const ItemLineState& state) {
    shared::SaleFields line = context.CurrentLine.fields();
    const double qty = line.real("qty");
    const double price = line.real("price");
    const double for_qty = line.real("saleqty");
    double total = state.total;
    if (round_cents(for_qty) != 0.0 && !state.priced) {
        // For a price of 2.00 for 3, a quantity of 5 gives 3.33. Rounding is done on the positive
        // amount and the sign put back, so a return cancels its sale exactly.
        total = round_cents(std::fabs(qty) * price / for_qty);
        if (qty < 0.0) total = -total;
    }
    if (for_qty == 0.0 && !state.priced) {
        // A price of 1.20 per hundred becomes 12.00 for one unit of the stored quantity, so 0.5
        // gives 6.00.
        const double unit = state.price100 ? round_cents(price * 10.0) : price;
        total = cents_times_quantity(unit, qty);
    }
    const int kind = static_cast<int>(line.integer("type"));
    if ((kind == 1 || kind == 3) && platform::trim(line.text("code")).empty()) total = -total;
    // A price of 10.00 with a unit discount of 2.00 and a quantity of 3 gives 24.00.
    const double amount = state.unitDiscount != 0.0 ? round_cents((price - state.unitDiscount) * qty) : total;
    line.set_real("amount", amount);
    // Narrowed to single precision, so orig_amt may differ from amount in the last digits and
    // should not be compared with it for exact equality.
    line.set_real("orig_amt", static_cast<float>(amount));
}

} // namespace reg
