// The second receipt and total windows: their making from tillpoint.INI, the receipt window's
// lines built from the transaction buffer, and the total window's line.
#include "register/sale/second_panels.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>

#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/discount_label.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/sale_text.h"
#include "register/data/rounding.h"
#include "register/print/detail_lines.h"
#include "register/sale/customer_panels.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/screen/layout_values.h"
#include "shared/screen/screen_sections.h"

namespace reg {

namespace {

using platform::format_c;

// This is a value of a line's "type" field, a separate set of numbers from the "disctype" values
// below, where 4 means a percent discount on the subtotal. Lines of a lower kind are drawn as
// items, lines of a higher kind are not drawn.
constexpr int kSubtotalDiscountKind = 4;
// The quantity-format bits that the quantity text reads.
constexpr std::uint8_t kQuantityFormatMask = 0x37;

// Discount types of a line.
constexpr int kPercentLineDiscount = 1;
constexpr int kAmountLineDiscount = 2;
constexpr int kPercentSubtotalDiscount = 4;
constexpr int kAmountSubtotalDiscount = 5;
constexpr int kFrequentShopperDiscount = 6;
constexpr int kOnSaleDiscount = 9;
constexpr int kVolumeDiscount = 10;

// True for the types whose item line shows the amount before the discount, leaving the reduction
// to a line of its own. The list must match the types that discount_caption gives a text: a type
// with a caption but not listed here would show no reduction beside it, and one listed here
// without a caption would show the full amount and never mention the discount.
bool shows_regular_amount(int type) {
    return type == kPercentLineDiscount || type == kAmountLineDiscount || type == kFrequentShopperDiscount ||
           type == kOnSaleDiscount || type == kVolumeDiscount;
}

// The English text stands in when the language texts hold nothing at this offset, so a missing
// translation does not leave the caption blank.
std::string language_or(const RegisterContext& context, std::size_t offset, const char* english) {
    std::string text = context.LanguageTexts.TextAt(offset);
    return text.empty() ? std::string(english) : text;
}

// The caption of an item line's discount (empty: the type shows none). Texts are cp1252 bytes.
std::string discount_caption(RegisterContext& context, int type, double percent) {
    switch (type) {
    case kPercentLineDiscount: {
        const std::string label =
            DiscountLabel(context, language_or(context, detail_text::LineDiscount, "Line Discount"));
        // The doubled percent sign prints one: the label "Line Discount" with 15 gives "*Line
        // Discount 15%".
        return format_c("*%s %s%%", label.c_str(), PanelPercentText(percent).c_str());
    }
    case kAmountLineDiscount:
        return "*" + DiscountLabel(context, language_or(context, detail_text::LineDiscount, "Line Discount"));
    case kFrequentShopperDiscount:
        return "*" + language_or(context, detail_text::FrequentShopperDiscount, "Frequent Shopper Discount");
    case kOnSaleDiscount:
        return "*" + DiscountLabel(context, "On Sale Discount");
    case kVolumeDiscount:
        return "*" + DiscountLabel(context, "Volume Discount");
    // The empty text tells item_lines to stop after the item line.
    default:
        return {};
    }
}

// Appends one to three texts for an item. For example, quantity 2 at 10.00 with amount 18.00,
// disctype 1, discount 10 and saleqty 0 gives a quantity line, the item line with 20.00 (2 x
// 10.00), and the discount line with 18.00 - 20.00 = -2.00. With quantity 1 and no discount only
// the item line is left.
void item_lines(RegisterContext& context, const shared::ConstSaleFields& line, int left, int right,
                std::vector<std::string>& out) {
    const double quantity = line.real("qty");
    const double price = line.real("price");
    const double amount = line.real("amount");
    const int type = static_cast<int>(line.integer("disctype"));
    if (quantity != 1.0) {
        // The mask keeps bits 0, 1, 2, 4 and 5 of scale_uom; whatever else the field holds must
        // not reach the quantity formatting.
        const auto flags = static_cast<std::uint8_t>(line.integer("scale_uom") & kQuantityFormatMask);
        out.push_back(format_c("  %s @ %s", FormatQuantityPrice(context, flags, quantity).c_str(),
                               format_unit_price(price).c_str()));
    }
    // The amount before the discount: the stored one when the line holds a discount value.
    double shown = amount;
    // A nonzero saleqty selects the stored orig_amt; otherwise the full amount is worked out again
    // from price and quantity. Types outside the list keep the line's own amount.
    if (shows_regular_amount(type))
        shown = line.real("saleqty") != 0.0 ? line.real("orig_amt") : round_cents(price * quantity);
    const std::string desc = line.stored_text("desc");
    // The description is both padded and cut to exactly `left` characters, which keeps the amounts
    // in one column. The amount is only padded, so one wider than `right` makes the line longer
    // instead of losing digits.
    out.push_back(format_c("%-*.*s %*.2f", left, left, desc.c_str(), right, shown));

    const std::string caption = discount_caption(context, type, line.real("discount"));
    if (caption.empty()) return;
    // Taken as stored amount minus shown amount, so a reduction comes out negative and the two
    // lines add up to what the item costs. Rounding again removes the binary remainder of the
    // subtraction.
    const std::string value = format_amount(round_cents(amount - shown), 2);
    // The leading blank and a caption of `left` - 1 characters fill the same `left` columns as the
    // description above, so the value stands under the item's amount.
    out.push_back(
        format_c(" %-*.*s %*.*s", left - 1, left - 1, caption.c_str(), right, right, value.c_str()));
}

// The line is appended for every discount type. A type other than the two subtotal ones leaves the
// caption blank but still shows its amount, so the reduction stays visible.
void subtotal_discount_line(RegisterContext& context, const shared::ConstSaleFields& line, int left,
                            int right, std::vector<std::string>& out) {
    const int type = static_cast<int>(line.integer("disctype"));
    std::string caption;
    if (type == kPercentSubtotalDiscount || type == kAmountSubtotalDiscount) {
        const std::string label = DiscountLabel(context, "Subtotal Discount");
        caption = type == kPercentSubtotalDiscount
                      ? format_c("** %s %s%%", label.c_str(), PanelPercentText(line.real("discount")).c_str())
                      : format_c("** %s", label.c_str());
    }
    out.push_back(format_c("%-*.*s %*.2f", left, left, caption.c_str(), right, line.real("amount")));
}

// Background and text colours of the memo (its text area) and of the label.
void set_colors(QWidget& widget, QPalette::ColorRole background, QPalette::ColorRole text, const QColor& back,
                const QColor& fore) {
    QPalette palette = widget.palette();
    palette.setColor(background, back);
    palette.setColor(text, fore);
    widget.setPalette(palette);
    // Without this a plain label would not paint the background colour just set in its palette.
    widget.setAutoFillBackground(true);
}

// HEIGHT, LEFT, TOP, WIDTH, COLOR, FONT, FONTCOLOR of the section on the window and its one
// control, then the window shown in front.
void apply_section(RegisterContext& context, const RegisterOptionReader& ini, std::string_view section,
                   const QColor& default_color, QWidget& window, QWidget& control,
                   QPalette::ColorRole background, QPalette::ColorRole text) {
    // A key that is not in the section reads as empty text, from which the layout readers fall
    // back to their defaults.
    const auto value = [&](std::string_view key) { return ini.Text(section, key, ""); };
    const shared::PanelRect rect =
        shared::ReadPanelRect(value, shared::kRegisterPanelRect, shared::LayoutReading::Register);
    window.setGeometry(rect.Left, rect.Top, rect.Width, rect.Height);
    const QColor back = shared::ParseLayoutColor(platform::upper_cp1252(value("COLOR")), default_color);
    // Starts from the control's present font because ParseLayoutFont changes it in place, and an
    // empty FONT must leave it as it is.
    QFont font = control.font();
    shared::ParseLayoutFont(value("FONT"), font, context.fontSizeCorrection);
    control.setFont(font);
    // The default text colour comes from the control's palette, so it has to be read before
    // set_colors replaces that palette.
    const QColor fore =
        shared::ParseLayoutColor(platform::upper_cp1252(value("FONTCOLOR")), control.palette().color(text));
    set_colors(control, background, text, back, fore);
}

// Kept apart from apply_section so that the creators can first store the finished window in the
// context; ShowTotalPanel2 uses it again for a window that already exists.
void show_in_front(QWidget& window) {
    window.show();
    window.raise();
}

} // namespace

std::string PanelPercentText(double percent) {
    std::string text = format_amount(percent, 3);
    if (const auto cut = text.find(".00"); cut != std::string::npos) text.resize(cut);
    return text;
}

// Walks the buffer in line order, and one buffer line can give several texts, so positions in the
// result do not match line numbers in the sale. The texts are still cp1252, one byte per
// character, which the printf column widths depend on.
std::vector<std::string> ReceiptPanel2Lines(RegisterContext& context, const shared::TransactionBuffer& sale,
                                            int left, int right) {
    std::vector<std::string> out;
    for (int i = 0; i < sale.line_count(); ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        const int kind = static_cast<int>(line.integer("type"));
        if (kind < kSubtotalDiscountKind)
            item_lines(context, line, left, right, out);
        else if (kind == kSubtotalDiscountKind)
            subtotal_discount_line(context, line, left, right, out);
        // Text lines (kind 5 and above) show nothing.
    }
    return out;
}

// With widths 20 and 10, the caption "Total" and 12.5, the label " Total :" is padded to 20
// columns, then come a blank and "$12.50" set right in 10.
std::string TotalPanel2Line(int left, int right, std::string_view caption, double amount) {
    const std::string label = format_c("%s :", std::string(caption).c_str());
    const std::string value = format_c("$%.2f", amount);
    return format_c(" %-*.*s %*.*s", left - 1, left - 1, label.c_str(), right, right, value.c_str());
}

void CreateReceiptPanel2(RegisterContext& context, const RegisterOptionReader& ini, std::string_view section,
                         const QColor& default_color) {
    auto panel = std::make_shared<TFormPanelReceipt2>();
    apply_section(context, ini, section, default_color, *panel, *panel->Memo, QPalette::Base, QPalette::Text);
    // The move leaves `panel` empty, so the window is reached through the context from here on. A
    // window made earlier is replaced and the context gives up its hold on it.
    context.ReceiptPanel2 = std::move(panel);
    show_in_front(*context.ReceiptPanel2);
}

void CreateTotalPanel2(RegisterContext& context, const RegisterOptionReader& ini, std::string_view section,
                       const QColor& default_color) {
    auto panel = std::make_shared<TFormPanelTotal2>();
    apply_section(context, ini, section, default_color, *panel, *panel->Label, QPalette::Window,
                  QPalette::WindowText);
    // Done before the window is shown, so that no leftover label text appears on it.
    panel->Label->clear();
    context.TotalPanel2 = std::move(panel);
    show_in_front(*context.TotalPanel2);
}

void ClearReceiptPanel2(RegisterContext& context) {
    if (context.ReceiptPanel2) context.ReceiptPanel2->Clear();
}

void AddReceiptPanel2Line(RegisterContext& context, std::string_view text) {
    if (context.ReceiptPanel2) context.ReceiptPanel2->AddLine(std::string(text));
}

void DrawDiscountLines(RegisterContext& context) {
    if (!context.ReceiptPanel2) return;
    // Cleared before the transaction is checked, so that without an open sale the window ends up
    // empty instead of keeping the last sale's lines.
    context.ReceiptPanel2->Clear();
    if (!context.Transaction) return;
    const ScreenLayoutSettings& layout = context.ScreenLayout;
    // The columns are laid out in cp1252 and each finished line is converted to UTF-8 afterwards.
    // Converting first would make accented letters count as two or more bytes and shift the
    // amounts.
    for (const std::string& line : ReceiptPanel2Lines(
             context, *context.Transaction, layout.receipt2LeftColumnChars, layout.receipt2RightColumnChars))
        context.ReceiptPanel2->AddLine(platform::cp1252_to_utf8(line));
}

void SetTotalPanel2Text(RegisterContext& context, std::string_view text) {
    // The text must be UTF-8, which is what QString::fromStdString reads.
    if (context.TotalPanel2) context.TotalPanel2->Label->setText(QString::fromStdString(std::string(text)));
}

void ClearTotalPanel2(RegisterContext& context) {
    // Only the label is emptied; the window itself stays on the screen.
    SetTotalPanel2Text(context, "");
}

void ShowTotalPanel2(RegisterContext& context) {
    if (!context.TotalPanel2) return;
    const ScreenLayoutSettings& layout = context.ScreenLayout;
    // The caption is held as UTF-8 and goes to cp1252 for the column formatting, then the finished
    // line goes back to UTF-8 for the label.
    const std::string caption = platform::utf8_to_cp1252(context.SaleDisplayTexts.totalLabel);
    SetTotalPanel2Text(context, platform::cp1252_to_utf8(TotalPanel2Line(
                                    layout.total2LeftColumnChars, layout.total2RightColumnChars, caption,
                                    context.Sale.totals.total)));
    show_in_front(*context.TotalPanel2);
}

} // namespace reg
