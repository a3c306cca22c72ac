// The coupon entry (see coupon_entry.h).
#include "register/sale/coupon_entry.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/core/error.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/table_fields.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/form_paid_out.h"
#include "register/sale/line_edit.h"
#include "register/sale/product_lookup.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

// Turns a coupon into a line of the sale. When the store validates coupons, the code is looked up
// and the coupon's own terms settle the amount; otherwise, or when a manual coupon is allowed, the
// amount is the caller's or the clerk's. CouponEntry then holds the amount against the subtotal
// and the function limit, fills CurrentLine, has add_detail book it and refreshes the totals. The
// checks in validate read the record that seek_coupon left in the coupon table, so no other seek
// in that table may come between them.
constexpr int kEscape = 27;
constexpr int kEnter = 13;
// Lines of a type below this count as items when a linked coupon looks for its goods.
constexpr int kItemKindLimit = 4;
// A coupon of another type than these three gets no amount, and validate then asks for a code
// again.
constexpr int kCouponTypeFixed = 0;
constexpr int kCouponTypeSubtotalPercent = 1;
constexpr int kCouponTypeLinePercent = 2;

std::string store_text(const RegisterContext& context, StoreTagField field) {
    return context.settings().text(context.settings().store_block(), shared::storetag_field(field));
}

void warn(RegisterContext& context, const char* code) {
    AskWarning(context, code, "", true);
}

// Both kinds count, so a coupon entered under one function also uses up its limit under the other.
bool is_coupon_line(std::int64_t kind) {
    return kind == kCouponLineKind1 || kind == kCouponLineKind2;
}

// The coupon tables, opened on their CODE tags the first time a validated coupon is entered.
TCOUPON_DBF& coupon_table(RegisterContext& context) {
    if (!context.CouponTable) context.CouponTable = std::make_shared<TCOUPON_DBF>(context.layer());
    return *context.CouponTable;
}
TCOUPDETS_DBF& coupon_items(RegisterContext& context) {
    if (!context.CouponItems) context.CouponItems = std::make_shared<TCOUPDETS_DBF>(context.layer());
    return *context.CouponItems;
}

bool seek_coupon(RegisterContext& context, const std::string& code) {
    TCOUPON_DBF& coupons = coupon_table(context);
    if (!coupons.IsOpen()) return false;
    BpLayer& layer = context.layer();
    // Cleared first so that the key is made of the code alone and not of leftovers from the last
    // record.
    layer.bp_clear_record(coupons.handle, coupons.record());
    layer.view(coupons.handle, coupons.record()).set_text("CODE", code);
    // On success the record found stays in the table's buffer, where validate reads its fields.
    return layer.bp_seek(coupons.handle, coupons.record()) == 1;
}

// The item is listed for the coupon in COUPDETS.
bool linked_item(RegisterContext& context, const std::string& coupon, const std::string& item) {
    TCOUPDETS_DBF& items = coupon_items(context);
    if (!items.IsOpen() || item.empty()) return false;
    BpLayer& layer = context.layer();
    layer.bp_clear_record(items.handle, items.record());
    // The view serves twice: it carries the key into the seek and then shows the record found.
    RecordView view = layer.view(items.handle, items.record());
    view.set_text("COUPCODE", coupon);
    view.set_text("CODE", item);
    if (layer.bp_seek(items.handle, items.record()) != 1) return false;
    // Compared once more, so that a record that merely lies near the key does not pass as a link.
    return platform::trim(view.text("COUPCODE")) == coupon && platform::trim(view.text("CODE")) == item;
}

// The code the clerk gives: typed, scanned (cut to 16 characters) or picked from the coupon
// list after Enter on an empty code. False on Escape.
bool ask_code(RegisterContext& context, int function, std::string& code) {
    SalePrompt prompt;
    prompt.prompt = "Coupon# :";
    prompt.picture = 'x';
    prompt.maxLength = 20;
    prompt.tag = "coupon code";
    prompt.exitKeys = {kSwipeKey};
    // 0 means that the function has no key in this layout, so there is nothing to add.
    if (const int key = context.KeyboardLayout.FunctionKey(function); key != 0)
        prompt.exitKeys.push_back(key);
    SaleFeatures& features = sale_features(context);
    const int key = features.ReadPrompt(context, prompt);
    if (key == kEscape) return false;
    code = prompt.text;
    if (key == kSwipeKey) {
        // After a swipe the prompt's text is dropped and the code comes from the track.
        code = features.SwipedTrack(context, 1);
        if (code.size() > kCouponCodeChars) code.resize(kCouponCodeChars);
        context.SetEntryText(code);
    } else if (key == kEnter && platform::trim(code).empty()) {
        try {
            ExecuteCouponSelect(context, code);
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("coupon list except ") + e.what());
            // A list that fails counts as no code given, which validate turns into a manual coupon
            // or a refusal.
            code.clear();
        }
    }
    code = platform::trim(code);
    // True covers an empty code too; the caller has to test for it.
    return true;
}

// Accepted means that amount and description come from the coupon table. Manual leaves the
// caller's amount text untouched. Refused ends the entry.
enum class Validation { Accepted, Manual, Refused };

// The validation loop: the coupon's amount text and description on acceptance.
Validation validate(RegisterContext& context, int function, std::string& amount_text, std::string& code,
                    std::string& description) {
    const shared::TransactionBuffer& sale = *context.Transaction;
    // Trouble with the coupon itself (unknown, expired, below its minimum, no amount) asks for
    // another code. A limit that is used up or a missing linked item ends the entry instead.
    for (;;) {
        if (!ask_code(context, function, code)) return Validation::Refused;
        if (code.empty()) {
            return StoreNumber(context, StoreTagField::coupon_allow_manual) != 0 ? Validation::Manual
                                                                                 : Validation::Refused;
        }
        if (!seek_coupon(context, code)) {
            warn(context, "117");
            continue;
        }
        TCOUPON_DBF& coupon = coupon_table(context);
        const PackedDate expiry = coupon.Expiry();
        // An expiry of 0 means none, and a coupon is still taken on its last day, as only an
        // earlier date is rejected.
        if (expiry != 0 && expiry < today_packed(context.data())) {
            warn(context, "118");
            continue;
        }
        // The minimum is compared with the sale's working subtotal.
        const double minimum = coupon.SubMin();
        if (minimum != 0.0 && minimum > context.Sale.totals.subtotal) {
            warn(context, "124");
            continue;
        }
        const int type = coupon.Type();
        const double value = coupon.Value();
        double amount = 0.0;
        if (type == kCouponTypeFixed) {
            amount = value;
        } else if (type == kCouponTypeSubtotalPercent && value > 0.0) {
            // The value is a percentage: 10 on a subtotal of 45.50 gives 4.55.
            amount = round_cents(context.Sale.totals.subtotal * value * 0.01);
        } else if (type == kCouponTypeLinePercent && value > 0.0) {
            // Without a selected line the amount stays 0, which beeps and asks again. With one, 15
            // on a line of 19.99 gives 2.9985, rounded to 3.00.
            const int selected = SelectedLineIndex(context);
            if (selected >= 0 && selected < sale.line_count())
                amount = round_cents(sale.line(selected).real("amount") * value * 0.01);
        }
        if (amount == 0.0) {
            beep(context.data());
            continue;
        }
        // CouponEntry reads this text with ParseAmountText, so the decimals must be there: a bare
        // "5" would be taken as 5 cents.
        amount_text = platform::format_c("%.2f", amount);
        description = platform::trim(coupon.Desc());

        const std::int64_t limit = coupon.TransLimit();
        const bool linked = coupon.Linked() != 0;
        // With neither a limit nor linked items there is nothing to count, and the walks through
        // the lines are skipped.
        if (limit == 0 && !linked) return Validation::Accepted;
        int held = 0;
        for (int i = 0; i < sale.line_count(); ++i) {
            const shared::ConstSaleFields line = sale.line(i);
            if (is_coupon_line(line.integer("type")) && platform::trim(line.text("code")) == code) ++held;
        }
        // With a limit of 2 the second coupon is taken and the third, finding two held, is
        // refused.
        if (limit != 0 && held >= limit) {
            warn(context, "120");
            return Validation::Refused;
        }
        if (!linked) return Validation::Accepted;
        double quantity = 0.0;
        for (int i = 0; i < sale.line_count(); ++i) {
            const shared::ConstSaleFields line = sale.line(i);
            // Quantities are added up, not lines, so one line of 3 units counts 3. The seek uses
            // the link table's own record and leaves the coupon's fields readable for the limit
            // below.
            if (line.integer("type") < kItemKindLimit &&
                linked_item(context, code, platform::trim(line.text("code"))))
                quantity += line.real("qty");
        }
        if (quantity == 0.0) {
            warn(context, "119");
            return Validation::Refused;
        }
        const std::int64_t per_unit = coupon.ItemLimit();
        // Each linked unit carries its own allowance: with a limit of 1 and 2 units sold, one
        // coupon held lets a second in, and two held refuse the next.
        if (per_unit != 0 && static_cast<double>(per_unit) * quantity <= held) {
            warn(context, "121");
            return Validation::Refused;
        }
        return Validation::Accepted;
    }
}

} // namespace

// A function other than kCouponFunctionSecond is treated as the first coupon. The checks that can
// return -1 all come before CurrentLine is cleared, so a refusal leaves the working line alone.
int CouponEntry(RegisterContext& context, std::string_view amount_text, int function, bool reverse,
                bool reverse2) {
    context.LogDiagnostic("coupon entry " + std::to_string(function));
    if (!context.Transaction) return -1;
    const bool first = function != kCouponFunctionSecond;
    std::string text(amount_text);
    std::string code;
    std::string description;
    bool validated = false;
    if (StoreNumber(context, StoreTagField::coupon_validation) != 0) {
        const Validation result = validate(context, function, text, code, description);
        if (result == Validation::Refused) return -1;
        validated = result == Validation::Accepted;
    }

    double amount = 0.0;
    // Holds the caller's amount or, after validation, the coupon's, which replaces it; the clerk
    // is asked only when both are missing.
    if (!text.empty()) {
        amount = round_cents(ParseAmountText(text));
    } else {
        context.form().ClearEntryField();
        SalePrompt prompt;
        prompt.prompt = context.LanguageTexts.TextAt(kCouponAmountText) + " :";
        prompt.picture = 'f';
        prompt.maxLength = 10;
        prompt.tag = "coupon amount";
        if (const int key = context.KeyboardLayout.FunctionKey(function); key != 0) prompt.exitKeys = {key};
        if (sale_features(context).ReadPrompt(context, prompt) == kEscape) return -1;
        amount = round_cents(ParseAmountText(prompt.text));
    }
    if (amount == 0.0) return -1;
    // Compared by size, so a coupon of 5.00 also fits a subtotal of -20.00. One that equals the
    // subtotal passes.
    if (std::fabs(amount) > std::fabs(context.Sale.totals.subtotal)) {
        beep(context.data());
        return -1;
    }
    if (sale_features(context).CheckFunctionLimit(context, amount, function, 0) == -1) return -1;

    const std::int64_t tax_code =
        StoreNumber(context, first ? StoreTagField::coupon1_tax_code : StoreTagField::coupon2_tax_code);
    // Nothing of the item entered before may carry over into the coupon's line.
    context.CurrentLine.clear();
    const shared::SaleFields work = context.CurrentLine.fields();
    work.set_integer("type", first ? kCouponLineKind1 : kCouponLineKind2);
    work.set_text("tax", tax_code == 0 ? std::string() : std::to_string(tax_code));
    // A coupon of the table without a description of its own takes its kind's, so that its
    // line on the receipt says what the amount is.
    if (!validated || description.empty())
        description = platform::trim_right(
            store_text(context, first ? StoreTagField::coupon1_desc : StoreTagField::coupon2_desc));
    work.set_text("desc", description);
    work.set_integer("sale", StoreNumber(context, first ? StoreTagField::coupon1_food_stampable
                                                        : StoreTagField::coupon2_food_stampable) != 0);
    // The tax code is the position in the rate lists: each flag is set when its tax has a rate
    // other than 0 there. Code 0 or one beyond the list sets no flag.
    if (tax_code > 0 && tax_code < static_cast<std::int64_t>(context.Taxes.taxes[0].rate.size())) {
        const char* flags[4] = {"gst", "pst", "tax3", "tax4"};
        for (int t = 0; t < 4; ++t)
            work.set_integer(flags[t],
                             context.Taxes.taxes[t].rate[static_cast<std::size_t>(tax_code)] != 0.0);
    }
    work.set_real("qty", 1.0);
    work.set_real("price", amount);
    // The price stays positive and the amount carries the sign: a coupon of 5.00 books -5.00.
    // Either reverse flag makes it 5.00, and both together do not cancel out.
    work.set_real("amount", reverse || reverse2 ? amount : -amount);
    // validate counts the coupons held by this code, so a manual coupon, which gets none here,
    // does not use up a limit.
    if (validated) work.set_text("code", code);
    // The line has to be in the sale before the subtotal is worked out, and the subtotal before it
    // is shown.
    add_detail(context);
    CalculateSubtotal(context);
    ShowTotals(context);
    return 0;
}

} // namespace reg
