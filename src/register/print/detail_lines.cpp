// The receipt text of sale lines (see detail_lines.h and printer_detail.h).
#include "register/print/detail_lines.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>

#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/client_switches.h"
#include "register/core/diagnostic_log.h"
#include "register/core/discount_label.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/tax_model.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/print/code_template.h"
#include "register/print/print_host.h"
#include "register/print/printer_detail.h"
#include "register/print/printer_output.h"
#include "register/sale/text_lines.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Line types.
constexpr int kSubtotalDiscountLine = 4;
// The dispatch in print_detail_ sends types 6, 7 and 8 to the amount line and everything outside 4
// to 8 to the item line.
constexpr int kTextLine = 5;

// Marks the context's sale-line formatting busy for one call. The register prints on its main
// thread only, so a call that finds it set came from inside that formatting.
class FormattingGuard {
public:
    // The flag is set without looking at its old value, so the caller has to test it first. A
    // second guard built inside a running call would clear the flag on its way out while the outer
    // call still works.
    explicit FormattingGuard(RegisterContext& context) : busy_(context.DetailLineBusy) { busy_ = true; }
    // Cleared in the destructor so that an exception from a sink or a table read can't leave the
    // register refusing every later line as busy.
    ~FormattingGuard() { busy_ = false; }
    // A copy would clear the flag when it dies, before the formatting it belongs to has ended.
    FormattingGuard(const FormattingGuard&) = delete;
    FormattingGuard& operator=(const FormattingGuard&) = delete;

private:
    bool& busy_;
};

// A store text as its bytes, up to the first zero.
std::string store_bytes(const RegisterContext& context, StoreTagField id) {
    return stored_block_text(context.settings().store_block(), shared::storetag_field(id));
}

// A text field of a sale line as its stored bytes, up to the first zero.
std::string line_bytes(const shared::ConstSaleFields& line, std::string_view name) {
    const shared::SaleField& f = line.field(name);
    const char* s = reinterpret_cast<const char*>(line.bytes().data() + f.offset);
    // A value that fills its field has no closing zero, so the length is bounded by the field
    // width and the read can't run into the next field.
    return std::string(s, strnlen(s, f.width));
}

// A number at the front of a column text, after blanks and the receipt currency; 0 when the
// text holds no number there.
double column_number(std::string_view text, std::string_view currency) {
    // Blanks are skipped both before and after the currency, so with the currency "$" the texts "
    // $12.50" and "$ 12.50" both give 12.5.
    auto skip_blanks = [&] {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
    };
    skip_blanks();
    if (!currency.empty() && text.starts_with(currency)) text.remove_prefix(currency.size());
    skip_blanks();
    // from_chars takes a leading minus but no leading plus, so the plus is dropped by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    // Parsing stops at the first character that can't belong to the number, so a quantity text
    // with a unit behind it, such as "1.5 lb", still yields 1.5. The decimal point doesn't depend
    // on the locale.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0.0;
}

// A language text, or the default when the block has none.
std::string language_text(const RegisterContext& context, std::size_t offset, std::string_view fallback) {
    std::string text = context.LanguageTexts.TextAt(offset);
    return text.empty() ? std::string(fallback) : text;
}

// The running discount's label: the preset discount key's own text, else the fallback.
std::string discount_label(RegisterContext& context, const std::string& fallback) {
    return DiscountLabel(context, fallback);
}

// What the line's item file record adds, once load_product has found the item.
struct ItemFacts {
    // False leaves all the other facts at their defaults, so code that reads them without testing
    // this flag sees an item with no size, no second description and no kit.
    bool loaded = false;
    bool per100g = false;
    bool kitPrint = false;
    std::string size;
    std::string desc2;
    bool modifier = false;
};

std::string record_bytes(const RecordView& view, std::string_view name) {
    // The receipt formats cut and pad by bytes. In cp1252 each character is one byte, so a width
    // such as %-30.30s is also a number of columns; UTF-8 text would break the alignment.
    return platform::utf8_to_cp1252(view.text(name));
}

ItemFacts read_item_facts(RegisterContext& context) {
    ItemFacts facts;
    RecordHandle& items = context.Handles.items;
    // With no open item table or no record buffer there is nothing to view, and the line prints
    // from its own fields alone.
    if (!items.open() || items.buffer.empty()) return facts;
    const RecordView view = context.layer().view(items.handle, items.buffer);
    facts.loaded = true;
    // Each field is looked up before it is read, so an item table without the optional columns
    // simply leaves the fact at its default.
    facts.per100g = view.has_field("PRICE100") && view.number("PRICE100") != 0;
    facts.kitPrint = view.has_field("KITPRINT") && view.number("KITPRINT") != 0;
    if (view.has_field("SIZE")) facts.size = record_bytes(view, "SIZE");
    if (view.has_field("DESC2")) facts.desc2 = record_bytes(view, "DESC2");
    if (view.has_field("MODIFIER") && context.layer().bp_table_has_column(items.handle, "MODIFIER"))
        facts.modifier = view.is_set("MODIFIER");
    return facts;
}

ItemFacts load_item(RegisterContext& context, const std::string& code) {
    // The facts are read from the shared item buffer that load_product fills, so they must be
    // taken right after it. Any result other than 1 returns empty facts without looking at that
    // buffer, which may hold another item.
    if (print_host(context).load_product(platform::cp1252_to_utf8(code)) != 1) return {};
    return read_item_facts(context);
}

// The printing state one call works in.
struct Environment {
    const DetailSink* sink = nullptr;
    int slot = 0;
    bool paperSlot = false;  // the printer sink on a slot other than 0
    bool screenCopy = false; // the current stream is the screen copy
    bool screenStyle = false;
    bool gift = false;
    int left = 0;
    int right = 0;
    std::string currency;
    int format = 0;

    // One call is one receipt line; the sink adds whatever ends the line, so the text carries no
    // line break.
    void emit(const std::string& text) const { sink->line(text); }
};

Environment environment(RegisterContext& context, const DetailSink& sink) {
    Environment env;
    env.sink = &sink;
    env.slot = context.CurrentPrinterSlot;
    env.paperSlot = sink.kind == DetailSink::Kind::Printer && env.slot != 0;
    std::FILE* stream = context.CurrentPrinterStream;
    // The null test matters: with no current stream and no screen stream open, two null pointers
    // would otherwise compare equal and pass for the screen copy. The two tests below guard
    // against the same.
    env.screenCopy = stream != nullptr && stream == context.ScreenStream;
    const bool journal = stream != nullptr && stream == context.JournalStream;
    const bool text_copy = stream != nullptr && stream == context.ReceiptCopyStream;
    // Slot 0 alone doesn't mean the screen, since the journal and the text copy can be written
    // under it too. Those two keep the fixed paper columns, while the screen uses the configured
    // panel widths.
    env.screenStyle = env.screenCopy || (env.slot == 0 && !journal && !text_copy);
    env.gift = context.Sale.giftReceipt;
    env.left = context.Options.PanelReceipt.LeftColumnWidth;
    env.right = context.Options.PanelReceipt.RightColumnWidth;
    env.currency = context.Options.ReceiptCurrency.substr(0, 2);
    env.format = static_cast<int>(TerminalNumber(context, TermTagField::receipt_format));
    return env;
}

void print_extra_lines(RegisterContext& context, const Environment& env) {
    // The line holds one blank rather than nothing, so the sink gets a text to print for each
    // extra linefeed.
    for (int i = 0; i < context.Options.ExtraLinefeedsAfterItems; ++i)
        env.emit(" ");
}

// ---- Subtotal-discount and amount lines ----

void print_subtotal_discount(RegisterContext& context, const Environment& env,
                             const shared::ConstSaleFields& line) {
    // Kind 4 carries a percentage, which is shown beside the label, and kind 5 an amount, which
    // needs only the label. Another kind leaves the text empty, but the line with its amount is
    // still printed.
    const int kind = static_cast<int>(line.integer("disctype"));
    const double amount = line.real("amount");
    std::string text;
    const std::string label = discount_label(context, "Subtotal Discount");
    if (kind == 4) {
        std::string percent = format_amount(line.real("discount"), 3);
        // A whole percentage loses its decimals: "10.000" is cut to "10", while "7.500" holds no
        // ".00" and stays as it is.
        if (const auto cut = percent.find(".00"); cut != std::string::npos) percent.resize(cut);
        text = platform::format_c("** %s %s%%", label.c_str(), percent.c_str());
    } else if (kind == 5) {
        text = platform::format_c("** %s", label.c_str());
    }
    // A gift receipt shows the label without the amount. The other two forms differ only in their
    // widths: the panel's own columns for format 2 on the screen, else 27 and 8.
    if (env.gift)
        env.emit(platform::format_c(" %-27.27s", text.c_str()));
    else if (env.format == 2 && env.screenStyle)
        env.emit(platform::format_c("%-*.*s %*.2f", env.left, env.left, text.c_str(), env.right, amount));
    else
        env.emit(platform::format_c(" %-27.27s %8.2f", text.c_str(), amount));
}

void print_amount_line(const Environment& env, const shared::ConstSaleFields& line) {
    const std::string desc = line_bytes(line, "desc");
    const double amount = line.real("amount");
    // A line without an amount is pure text and may use 37 columns; with an amount, or on a gift
    // receipt, the text is cut to 27.
    if (amount == 0.0)
        env.emit(platform::format_c(" %-37.37s", desc.c_str()));
    else if (env.gift)
        env.emit(platform::format_c(" %-27.27s", desc.c_str()));
    else
        env.emit(platform::format_c(" %-27.27s %8.2f", desc.c_str(), amount));
}

// ---- Text lines ----

bool text_line_shown(RegisterContext& context, const Environment& env, const std::string& tag) {
    // "PIF" has to be let through here, because the test of the first letter below would keep it
    // off the paper as a P tag.
    if (tag.empty() || tag == "PIF") return true;
    const char first = tag.front();
    // Tags starting with C, except "CP", are hidden on every output, the screen included. "CP"
    // itself is dropped further down, but only on a paper slot.
    if (first == 'C' && tag != "CP") return false;
    if (!env.paperSlot) return true;
    if (first == 'T' || first == 'G' || first == 'P' || first == 'C' || tag == "B") return false;
    // On paper an X line waits until the transaction has one of the four statuses below and is
    // marked as authorised; on the other outputs it has already been accepted above.
    if (first == 'X' && context.Transaction) {
        const auto header = context.Transaction->header();
        const auto mode = header.integer("status");
        const bool finished = mode == 1 || mode == 2 || mode == 6 || mode == 7;
        if (!finished || header.integer("authed") == 0) return false;
    }
    return true;
}

void print_text_line(RegisterContext& context, const Environment& env, const shared::ConstSaleFields& line) {
    // On a text line the "dept" field holds a tag that decides where the line appears and how it
    // is laid out, not a department.
    const std::string tag = line_bytes(line, "dept");
    if (!text_line_shown(context, env, tag)) return;
    const std::string desc = line_bytes(line, "desc");
    // The house gift-card host's code marks the line's origin; it is no continuation.
    std::string code = line_bytes(line, "code");
    if (code == kHouseGiftCardLineCode) code.clear();
    const double amount = line.real("amount");
    // The full panel width is both columns plus the blank between them: 28 and 8 give 37.
    const int panel = env.left + env.right + 1;
    const char first = tag.empty() ? '\0' : tag.front();
    // These lines take the whole width and show no amount. A code that is still set here is the
    // rest of a long text, which is why it is appended to the description.
    if (first == 'X' || first == 'G' || !code.empty() || desc.size() >= 30) {
        // For one client the code is left off and only the description is printed.
        const std::string text = IsClientZididede(context) ? desc : desc + code;
        if (env.screenCopy)
            env.emit(platform::format_c("%-*.*s", panel, panel, text.c_str()));
        else
            env.emit(platform::format_c("%-40.40s", text.c_str()));
    } else if (amount != 0.0) {
        // An E line hides its amount on every output, just as a gift receipt does for all text
        // lines.
        if (env.gift || first == 'E') {
            if (env.screenCopy)
                env.emit(platform::format_c("%-*.*s", panel, panel, desc.c_str()));
            else
                env.emit(platform::format_c(" %-27.27s", desc.c_str()));
        } else if (env.screenStyle) {
            env.emit(platform::format_c("%-*.*s %*.2f", env.left, env.left, desc.c_str(), env.right, amount));
            // Only the screen copy feeds the second panel, with that panel's own column widths.
            // Text lines without an amount, and those that take the whole width, don't reach it
            // from here.
            if (env.screenCopy) {
                const auto& widths = context.Options.PanelReceipt;
                print_host(context).AddSecondPanelLine(platform::cp1252_to_utf8(
                    platform::format_c("%-*.*s %*.2f", widths.SecondLeftColumnWidth, widths.SecondLeftColumnWidth,
                              desc.c_str(), widths.SecondRightColumnWidth, amount)));
            }
        } else {
            env.emit(platform::format_c(" %-27.27s %8.2f", desc.c_str(), amount));
        }
    } else {
        env.emit(platform::format_c(" %-37.37s", desc.c_str()));
    }
    // Reached only by lines that were shown; a hidden line returned earlier and adds no linefeeds
    // either.
    print_extra_lines(context, env);
}

// ---- Item lines ----

bool is_service_line(const RegisterContext& context, int type, const std::string& code) {
    if (type >= kSubtotalDiscountLine) return false;
    for (StoreTagField field : {StoreTagField::tips_product_code, StoreTagField::cashback_product_code,
                                StoreTagField::surcharge_product_code}) {
        const std::string service = store_bytes(context, field);
        // A store code that isn't set is skipped; otherwise an item line with an empty code would
        // match it and vanish from the paper.
        if (!service.empty() && service == code) return true;
    }
    return false;
}

// The tax code as a number, raised to 1 and kept within the rate tables.
int line_tax_code(const shared::ConstSaleFields& line) {
    // An empty or non-numeric tax field gives 0 and so counts as code 1. The result indexes the
    // rate arrays in tax_column, so both bounds must hold.
    const int code = std::atoi(line_bytes(line, "tax").c_str());
    if (code < 1) return 1;
    return code > kTaxCodes ? kTaxCodes : code;
}

std::string tax_column(const RegisterContext& context, const shared::ConstSaleFields& line) {
    const auto code = static_cast<std::size_t>(line_tax_code(line));
    auto applies = [&](int tax, std::string_view flag) {
        const TaxColumn& column = context.Taxes.taxes[static_cast<std::size_t>(tax)];
        // A tax applies when its rate for the line's code isn't zero. The shift flag, kept per tax
        // on the line, selects which of the two rate tables is asked.
        return (line.integer(flag) != 0 ? column.shiftRate[code] : column.rate[code]) != 0.0;
    };
    const bool tax1 = applies(0, "tax1shift");
    const bool tax2 = applies(1, "tax2shift");
    // Both taxes together have a mark of their own, so this case must come before the single ones.
    // With neither, the column stays empty.
    if (tax1 && tax2) return language_text(context, detail_text::TaxMarkBoth, "B");
    if (tax1) return language_text(context, detail_text::TaxMark1, "1");
    if (tax2) return language_text(context, detail_text::TaxMark2, "2");
    return {};
}

// The item file's deposit of the item that ShowsBottleDeposit left current.
double shown_deposit(RegisterContext& context) {
    // The value comes from whichever item record is current, so the call belongs directly after
    // ShowsBottleDeposit; another item lookup in between could yield a different item's deposit.
    const auto& field = main_form_tables(context).Items.FieldByName("bottle_dep");
    return field.IsNull() ? 0.0 : field.AsFloat();
}

void print_kit_components(RegisterContext& context, const Environment& env, const std::string& code,
                          double quantity) {
    BpLayer& layer = context.layer();
    RecordHandle& items = context.Handles.items;
    BpRecord component;
    // The components are looked up in a record of their own, so the shared item buffer with the
    // kit itself isn't overwritten. If the table is closed the record stays empty and the
    // components print by code.
    if (items.open()) component = layer.bp_alloc_record(items.handle);
    const int printed = ForEachKitComponent(context, code, [&](const std::string& part, double per_kit) {
        // The component's count per kit times the kits sold: 2 kits with 3 of a part print 6. A
        // returned kit gives negative counts.
        const double count = quantity * per_kit;
        bool known = false;
        if (!component.empty()) {
            // The record is cleared before the code is set, so nothing left from the previous
            // component can take part in the seek.
            layer.bp_clear_record(items.handle, component);
            RecordView item = layer.view(items.handle, component);
            item.set_text("CODE", platform::cp1252_to_utf8(part));
            if (layer.bp_seek(items.handle, component) == 1) {
                env.emit(platform::format_c("%2s %6.0f %-30.30s", "", count, record_bytes(item, "DESC").c_str()));
                known = true;
            }
        }
        // A component that the item file doesn't hold is still listed, by its code in place of its
        // description.
        if (!known) env.emit(platform::format_c("%2s %6.0f %-16.16s", "", count, part.c_str()));
    });
    // An empty line closes the list, only if at least one component was printed.
    if (printed > 0) env.emit("");
}

void print_discount_line(RegisterContext& context, const Environment& env,
                         const shared::ConstSaleFields& line, double regular,
                         std::optional<std::string_view> amount_text) {
    const int kind = static_cast<int>(line.integer("disctype"));
    const double amount = line.real("amount");
    const double quantity = line.real("qty");
    const double value = line.real("discount");
    if (kind == 1) {
        const std::string label =
            discount_label(context, language_text(context, detail_text::LineDiscount, "Line Discount"));
        const std::string text = platform::format_c("* %s %s%%", label.c_str(), format_amount(value, 3).c_str());
        // The discount is what the line lost against its regular amount, so it's negative on a
        // sale: 9.00 charged for a regular 10.00 gives -1.00. Taking the difference makes the
        // printed lines add up even where a percentage wouldn't come out in whole cents.
        const double discount = round_cents(amount - regular);
        if (env.gift)
            env.emit(platform::format_c(" %-27.27s", text.c_str()));
        else if (env.format == 2 && env.screenStyle)
            env.emit(platform::format_c(" %-*.*s %*.*s", env.left - 1, env.left - 1, text.c_str(), env.right,
                               env.right, format_amount(discount, 2).c_str()));
        else
            env.emit(platform::format_c(" %-27.27s %8.2f", text.c_str(), discount));
        return;
    }
    std::string label;
    switch (kind) {
    case 2:
        label = discount_label(context, language_text(context, detail_text::LineDiscount, "Line Discount"));
        break;
    case 9:
        label = discount_label(context, "On Sale Discount");
        break;
    case 10:
        label = discount_label(context, "Volume Discount");
        break;
    case 6: {
        label = language_text(context, detail_text::FrequentShopperDiscount, "Frequent Shopper Discount");
        const int measure = line.integer("scale_uom") & 0x07;
        // Only measures 1 and 2 have a unit text here, at index 0 and 1; for others the label
        // stays without a price per unit.
        if (measure == 1 || measure == 2) {
            // The stored discount covers the whole line, so it is divided by the quantity: 3.00 on
            // 2 units reads "@ $1.50/" and the unit. A zero quantity gives 0 instead of a division
            // by zero.
            const double per_unit = quantity == 0.0 ? 0.0 : round_cents(value / quantity);
            label = platform::format_c("%s @ $%s/%s", label.c_str(), format_unit_price(per_unit).c_str(),
                              platform::utf8_to_cp1252(context.SaleDisplayTexts.units[measure - 1]).c_str());
        }
        break;
    }
    default:
        // Any other kind, an undiscounted line included, prints no discount line at all.
        return;
    }
    if (env.gift) {
        env.emit(platform::format_c(" * %-25.25s", label.c_str()));
    } else if (TerminalNumber(context, TermTagField::si_paper_type) == 2 &&
               context.CurrentPrinterSlot == context.PrinterSlotPrimary) {
        double merged = 0.0;
        // With this paper type on the primary slot the discount is taken from the caller's amount
        // text, from its 17th character on. A shorter text, or none, leaves 0.
        if (amount_text && amount_text->size() > 16) merged = column_number(amount_text->substr(16), {});
        env.emit(platform::format_c(" * %-25.25s %8.2f", label.c_str(), amount >= 0.0 ? -merged : merged));
    } else {
        // The discount is stored without the direction of the sale. On a sale it is printed
        // negated, so 1.50 shows as -1.50; on a line with a negative amount it keeps its stored
        // sign.
        const std::string discount = format_amount(amount >= 0.0 ? -value : value, 2);
        if (env.format == 2 && env.screenStyle)
            env.emit(platform::format_c(" * %-*.*s %*.*s", env.left - 3, env.left - 3, label.c_str(), env.right,
                               env.right, discount.c_str()));
        else
            env.emit(platform::format_c(" * %-25.25s %8.8s", label.c_str(), discount.c_str()));
    }
}

void print_item_line(RegisterContext& context, const Environment& env, int index,
                     const shared::ConstSaleFields& line, std::optional<std::string_view> quantity_text,
                     std::optional<std::string_view> amount_text) {
    const std::string code = line_bytes(line, "code");
    const std::string desc = line_bytes(line, "desc");
    const int type = static_cast<int>(line.integer("type"));
    // Lines of the store's tip, cashback and surcharge codes are kept off the paper but still show
    // on the screen. Returning here, ahead of the item lookup, also skips their discount line and
    // extra linefeeds.
    if (env.paperSlot && is_service_line(context, type, code)) return;

    ItemFacts item;
    if (line.integer("stock") == 1) {
        LogDiagnostic(context, "print detail LP");
        item = load_item(context, code);
        LogDiagnostic(context,
                      (item.loaded ? "plu_is_valid " : "NOT plu_is_valid ") + platform::cp1252_to_utf8(code));
    }
    (void)index;

    const double price = line.real("price");
    const double quantity = line.real("qty");
    const double split = line.real("saleqty");
    const int kind = static_cast<int>(line.integer("disctype"));
    const auto measure_flags = static_cast<std::uint8_t>(line.integer("scale_uom"));
    // The mask drops the other bits of the field, so measure can differ from the raw value. The
    // formatting functions below are given the whole flags, not this masked number.
    const int measure = measure_flags & 0x37;
    const bool measured = measure != 0;
    // With 0x11 the masked value is 17 and the weight counts as manual; with 0x01 the line is
    // measured but not manual, and 16 exactly isn't manual either.
    const bool manual_weight = measure > 16;
    const bool amount_only = line.integer("senior1") != 0;
    const double deposit_per_unit = line.real("hashprice");

    // The regular amount R.
    double regular = line.real("amount");
    if (kind == 1 || kind == 2 || kind == 6 || kind == 9 || kind == 10) {
        // A split price can't be rebuilt as price times quantity, because the price covers several
        // pieces, so the stored original amount is used.
        if (split != 0.0)
            regular = line.real("orig_amt");
        else if (item.per100g)
            regular = round_decimals_n(round_decimals_n(price * quantity, 3) * 10.0, 3);
        else
            regular = round_cents(price * quantity);
    }
    const std::string mark =
        TerminalNumber(context, TermTagField::frequent_shopper_flag) != 0 && (kind == 6 || kind == 7) ? "*"
                                                                                                      : "";

    std::string qty_column;
    // A zero quantity leaves the column empty, which later also keeps the deposit from being
    // folded in and the unit price from being derived. A measured return shows its weight without
    // the minus; the unit price below carries the sign instead.
    if (quantity != 0.0)
        qty_column = platform::utf8_to_cp1252(
            FormatQuantityPrice(context, measure_flags, measured && quantity < 0.0 ? -quantity : quantity));
    const std::string tax = tax_column(context, line);

    std::string unit_column;
    if (split != 0.0) {
        // When split prices are suppressed the column stays empty on purpose: further down a price
        // per piece is worked out from the amount and the quantity.
        if (TerminalNumber(context, TermTagField::suppress_split_price_on_receipt) == 0)
            unit_column =
                platform::format_c("%-g %s %s", split, language_text(context, detail_text::For, "for").c_str(),
                          format_unit_price(price, env.currency).c_str());
    } else if (measured) {
        unit_column = platform::utf8_to_cp1252(
            FormatUnitPrice(context, measure_flags, quantity < 0.0 ? -price : price));
    } else if (item.loaded && item.per100g) {
        unit_column = platform::format_c("%g/100g", price);
    } else {
        unit_column = format_unit_price(price, env.currency);
    }

    const bool shows_deposit = ShowsBottleDeposit(context, platform::cp1252_to_utf8(code));
    double item_deposit = 0.0;
    std::string amount_column;
    if (shows_deposit) {
        // Read at once, while the item found by ShowsBottleDeposit is still the current record;
        // the tax code lookup on the next line may move it.
        item_deposit = shown_deposit(context);
        if (StorePricesIncludeBottleDeposit(context, ItemTaxCode(context, platform::cp1252_to_utf8(code)))) {
            // The price contains the deposit, so it is taken out of both columns and printed
            // separately at the end. With a price of 1.10, a deposit of 0.10 and 2 pieces, the
            // columns show 2.00 and 1.00.
            amount_column = platform::format_c("%8.2f", regular - item_deposit * quantity);
            unit_column = platform::format_c("%8.2f", price - item_deposit);
        } else {
            amount_column = platform::format_c("%8.2f", regular);
        }
    } else {
        amount_column = platform::format_c("%8.8s", FormatCurrencyAmount(context, regular, 2).c_str());
    }

    // Texts given by the caller replace the computed columns before the steps below, which read
    // their numbers back from the columns. On a gift receipt the amount text is ignored and the
    // computed amount is kept for coding.
    if (quantity_text) qty_column = std::string(*quantity_text);
    if (amount_text && !env.gift) amount_column = std::string(*amount_text);

    // The deposit folded into the unit price and amount.
    if (TerminalNumber(context, TermTagField::show_bottle_deposit_details) == 0 && !env.screenCopy &&
        !StorePricesIncludeBottleDeposit(context, line_tax_code(line)) && deposit_per_unit != 0.0 &&
        !env.gift && !qty_column.empty()) {
        // Read from the column and not from the line, so a quantity text passed in by the caller
        // sets the divisor.
        const double shown_quantity = column_number(qty_column, {});
        if (shown_quantity != 0.0) {
            const double unit =
                round_cents(column_number(amount_column, env.currency) / shown_quantity + deposit_per_unit);
            unit_column = format_unit_price(unit, env.currency);
            // The amount is rebuilt from the rounded unit price so that both agree on the receipt.
            // With 2 pieces at 2.40 and a deposit of 0.05 each, the unit becomes 1.25 and the
            // amount 2.50.
            const double folded = round_cents(unit * shown_quantity);
            amount_column = env.currency.empty() ? platform::format_c("%8.2f", folded)
                                                 : platform::format_c("%s%7.2f", env.currency.c_str(), folded);
        }
    }
    // Fills a unit price that is still empty, as with a suppressed split price: 6 pieces for 10.00
    // show 1.67 each. A zero quantity leaves it empty.
    if (unit_column.empty() && !amount_column.empty() && !qty_column.empty()) {
        const double shown_quantity = column_number(qty_column, {});
        if (shown_quantity != 0.0)
            unit_column = format_unit_price(
                round_cents(column_number(amount_column, env.currency) / shown_quantity), env.currency);
    }
    // This must follow all the arithmetic above, because column_number needs the plain digits of
    // both columns.
    if (env.gift) {
        CodeGiftReceiptDigits(context, unit_column);
        CodeGiftReceiptDigits(context, amount_column);
    }

    // First line F, main text M and last line L of the receipt format.
    int desc_width = static_cast<int>(TerminalNumber(context, TermTagField::si_desc_len));
    if (desc_width == 0) desc_width = 35;
    const std::string manual_label = language_text(context, detail_text::ManualWeight, "Manual Weight");
    auto with_size = [&] {
        if (!item.loaded) return desc;
        // A description of exactly 30 bytes gets 31 columns so that a blank still parts it from
        // the size; a shorter one is padded to 30.
        const int w = desc.size() >= 30 ? 31 : 30;
        return platform::format_c("%-*.*s%-10.10s", w, w, desc.c_str(), item.size.c_str());
    };
    std::string first, main_text, last;
    // A first or last width of 0 means the text's own length, filled in after the switch. The main
    // width starts at 16, the room for a code, and formats that lead with the description may
    // widen it.
    int first_width = 0, main_width = 16, last_width = 0;
    switch (env.format) {
    case 0:
        if (manual_weight) first = manual_label;
        main_text = code;
        break;
    case 1:
        if (manual_weight) first = manual_label;
        main_text = code;
        last = with_size();
        last_width = desc_width;
        break;
    case 2: {
        main_text = desc;
        main_width = desc_width;
        const std::string quantity_line = platform::format_c("  %s @ %s", qty_column.c_str(), unit_column.c_str());
        if (manual_weight) {
            // Nothing is lost: the label first, then the description with the amount, then
            // the weight at its price.
            first = manual_label;
            last = quantity_line;
        } else {
            // A single piece needs no "quantity @ price" line, as its price is the amount. Split
            // prices, other quantities and measured goods get one, unless a measured single is
            // marked amount only.
            const bool single = quantity == 1.0 || quantity == -1.0;
            bool wanted = split != 0.0 || !single || (measured && !amount_only);
            if (quantity_text) {
                // The caller's quantity may differ from the stored one, for example when it stands
                // for several lines, so it can ask for the line by itself.
                const double given = column_number(*quantity_text, {});
                if (given != 1.0 && given != -1.0) wanted = true;
            }
            // For one client a measured line with a quantity other than one leaves the weight line
            // out. The test comes last and so overrides the reasons collected above.
            if (wanted && IsClientCopperfield(context) && !single && measured && !amount_only) wanted = false;
            if (wanted) last = quantity_line;
        }
        break;
    }
    case 3:
        if (manual_weight) {
            first = manual_label;
            main_text = with_size();
            main_width = desc_width;
            last = code;
            last_width = 16;
        } else {
            first = desc;
            first_width = desc_width;
            main_text = code;
        }
        break;
    case 4:
    default:
        main_text = desc;
        break;
    }
    if (first_width == 0) first_width = static_cast<int>(first.size());
    if (last_width == 0) last_width = static_cast<int>(last.size());
    // Double width is a matter of the printer, so it never applies to the screen, and below it
    // affects just the first line of format 3 and the last line of format 1.
    const bool double_width =
        env.paperSlot && TerminalNumber(context, TermTagField::double_width_description) != 0;

    if (!first.empty()) {
        if (env.format == 3 && double_width)
            print_double_width_line(context, first);
        else
            env.emit(platform::format_c("%-*.*s", first_width, first_width, first.c_str()));
    }

    if (env.format == 2) {
        if (env.screenStyle) {
            // A modifier is set in by one blank under its item and its column is one narrower, so
            // the amounts stay aligned. A zero amount is left blank.
            if (item.loaded && item.modifier) {
                const std::string shown = platform::trim(amount_column) == "0.00" ? "" : amount_column;
                env.emit(platform::format_c(" %-*.*s %*.*s", env.left - 1, env.left - 1, main_text.c_str(), env.right,
                                   env.right, shown.c_str()));
            } else {
                env.emit(platform::format_c("%-*.*s %*.*s", env.left, env.left, main_text.c_str(), env.right,
                                   env.right, amount_column.c_str()));
            }
        } else {
            // The widths add up to 40 columns: 28, a blank, 8 for the amount, 1 for the shopper
            // mark and 2 for the tax mark.
            env.emit(platform::format_c("%-28.28s %8.8s%1.1s%2.2s", main_text.c_str(), amount_column.c_str(),
                               mark.c_str(), tax.c_str()));
        }
    } else {
        const int w = std::min(static_cast<int>(main_text.size()), main_width);
        // Main text and unit price share 20 columns with at least one blank between them. Text of
        // 16 bytes and a price of "1.25" make 20, so the text moves to a line of its own, uncut,
        // and the figures follow below.
        if (w + static_cast<int>(unit_column.size()) < 20) {
            env.emit(platform::format_c("%-*.*s%*.*s %7.7s %8.8s%1.1s%2.2s", w, w, main_text.c_str(), 20 - w, 20 - w,
                               unit_column.c_str(), qty_column.c_str(), amount_column.c_str(), mark.c_str(),
                               tax.c_str()));
        } else {
            env.emit(main_text);
            env.emit(platform::format_c("%20.20s %7.7s %8.8s%1.1s%2.2s", unit_column.c_str(), qty_column.c_str(),
                               amount_column.c_str(), mark.c_str(), tax.c_str()));
        }
    }

    if (!last.empty()) {
        if (env.format == 1 && double_width)
            print_double_width_line(context, last);
        else
            env.emit(platform::format_c("%-*.*s", last_width, last_width, last.c_str()));
    }

    if (SupportsKitHandling(context)) {
        LogDiagnostic(context, "print detail2 LP " + platform::cp1252_to_utf8(code));
        // Lines that weren't looked up above are loaded now, as a kit needs the item's flag. The
        // facts then also count for the linefeed test at the end.
        if (!item.loaded) item = load_item(context, code);
        if (item.loaded && item.kitPrint) print_kit_components(context, env, code, quantity);
    }

    // The regular amount goes along because a percentage discount is printed as the difference
    // between it and the line's amount.
    print_discount_line(context, env, line, regular, amount_text);

    // The deposit for the whole line, such as 0.10 on 2 pieces as 0.20, unless the terminal hides
    // it.
    if (shows_deposit && TerminalNumber(context, TermTagField::hide_deposit_details) == 0)
        env.emit(platform::format_c(" %-27.27s %8.2f",
                           language_text(context, detail_text::DepositLabel, "Deposit").c_str(),
                           item_deposit * quantity));

    // An item with a second description gets no extra linefeeds here; a blank one counts as none.
    if (!(item.loaded && !platform::trim(item.desc2).empty())) print_extra_lines(context, env);
}

} // namespace

std::string SaleLineTaxMark(const RegisterContext& context, const shared::ConstSaleFields& line) {
    return tax_column(context, line);
}

int print_detail_(RegisterContext& context, int line, std::optional<std::string_view> quantity_text,
                  const DetailSink& sink, std::optional<std::string_view> amount_text) {
    // 0 means only that the formatting was busy; a line that is skipped on purpose returns 1, as a
    // printed one does. The test has to stand before the guard, which would otherwise reset the
    // outer call's flag.
    if (context.DetailLineBusy) return 0;
    FormattingGuard guard(context);
    const int slot = context.CurrentPrinterSlot;
    // With the receipt switched off, only slot 0 and the remote slot still get their lines.
    if (slot != 0 && slot != context.PrinterSlotRemote && context.Sale.receiptOff) return 1;
    // The gift receipt line counts from 1 and the index from 0, so a setting of 3 lets through
    // index 2 alone. With 0 all lines pass.
    if (context.Sale.giftReceipt && context.Sale.giftReceiptLine > 0 &&
        line + 1 != context.Sale.giftReceiptLine)
        return 1;
    if (!context.Transaction || line < 0 || line >= context.Transaction->line_count()) return 1;

    // Taken once per call, so the slot and the stream must already be set when the call begins.
    const Environment env = environment(context, sink);
    const shared::ConstSaleFields fields = std::as_const(*context.Transaction).line(line);
    switch (fields.integer("type")) {
    case kSubtotalDiscountLine:
        print_subtotal_discount(context, env, fields);
        break;
    case kTextLine:
        print_text_line(context, env, fields);
        break;
    case 6:
    case 7:
    case 8:
        print_amount_line(env, fields);
        break;
    default:
        print_item_line(context, env, line, fields, quantity_text, amount_text);
        break;
    }
    return 1;
}

int printer_detail(RegisterContext& context, int line, std::optional<std::string_view> quantity_text,
                   std::optional<std::string_view> amount_text) {
    LogDiagnostic(context, "call print_detail_() b in TForm1::printer_detail()");
    const DetailSink sink{DetailSink::Kind::Printer, [&context](std::string_view text) {
                              print_text(context, text);
                              // The line end goes to the slot that is current when the line is
                              // printed, the same one the environment was built from.
                              reg_printer_control(context, context.CurrentPrinterSlot, print_code::CrLf);
                          }};
    if (print_detail_(context, line, quantity_text, sink, amount_text) != 0) return 1;
    LogDiagnostic(context, "print_detail_ busy " + std::to_string(line));
    return 0;
}

int print_detail(RegisterContext& context, int line, std::vector<std::string>& rows) {
    LogDiagnostic(context, "call print_detail_() a in TRACPTPtrObj::print_detail()");
    // Rows are appended to what the caller already has, converted to UTF-8 for the screen.
    const DetailSink sink{DetailSink::Kind::Screen,
                          [&rows](std::string_view text) { rows.push_back(platform::cp1252_to_utf8(text)); }};
    const int saved = context.CurrentPrinterSlot;
    // Slot 0 gives the screen layout and gets past the switched-off receipt. It is set in the
    // shared context, so it must be put back on both ways out, also when formatting throws.
    context.CurrentPrinterSlot = 0;
    int result = 0;
    try {
        result = print_detail_(context, line, std::nullopt, sink, std::nullopt);
    } catch (...) {
        context.CurrentPrinterSlot = saved;
        throw;
    }
    context.CurrentPrinterSlot = saved;
    return result;
}

int ForEachKitComponent(RegisterContext& context, const std::string& code,
                        const std::function<void(const std::string& part, double quantity)>& visit) {
    BpLayer& layer = context.layer();
    RecordHandle& kits = context.Handles.kitDets;
    if (!kits.open() || kits.buffer.empty()) return 0;
    // The walk below relies on the records of one kit standing together, which the KITCODE index
    // provides; without that tag the current order is used.
    if (const int tag = layer.bp_tag_index(kits.handle, "KITCODE"); tag >= 0)
        layer.bp_select_index(kits.handle, tag);
    layer.bp_clear_record(kits.handle, kits.buffer);
    RecordView kit = layer.view(kits.handle, kits.buffer);
    kit.set_text("KITCODE", platform::cp1252_to_utf8(code));
    // The code is read back from the record, so it has passed through the field in the same way as
    // the stored codes it is compared with, and padding at the end doesn't matter.
    const std::string wanted = platform::trim_right(record_bytes(kit, "KITCODE"));
    int visited = 0;
    for (int found = layer.bp_seek_near(kits.handle, kits.buffer); found == 1;
         found = layer.bp_next(kits.handle, kits.buffer)) {
        // At the end the record layer reads the last record again.
        if (layer.bp_last_status() == kBpAtEnd) break;
        // The near seek can land on a later kit when this one has no records, and the walk runs on
        // past the last component; either way the first foreign code ends it.
        if (platform::trim_right(record_bytes(kit, "KITCODE")) != wanted) break;
        // The view reads the shared kit buffer that the walk advances in, so the visitor must not
        // move or overwrite that record.
        visit(record_bytes(kit, "CODE"), kit.number("QTY"));
        ++visited;
    }
    return visited;
}

} // namespace reg
