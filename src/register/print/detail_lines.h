// The receipt text of one sale line, as every place that shows sale lines as text uses it:
// the receipt body and its copies on the printer slots, the electronic journal, the receipt
// text copy, the screen copy and the sale screen's receipt list. It decides which lines show
// where, lays out an item line's columns for the terminal's receipt format (0 to 4) and adds
// the item's sub-lines: the quantity line, kit components, discount, deposit and extra blank
// lines. Output goes through a sink, one call per output line, never with a line end.
//
// Texts are the stored cp1252 bytes of the sale and the item file; widths count those bytes
// and every layout is a C printf format. Paper layouts are 40 columns wide. Output is
// screen-style (the widths of [PANEL_RECEIPT] instead of the paper columns) when the current
// stream is the screen copy, or when the current slot is 0 and the stream is neither the
// electronic journal nor the receipt text copy; the receipt list runs on slot 0.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shared {
class ConstSaleFields;
}

namespace reg {

class RegisterContext;

// The tax mark of a sale line: "1", "2", "B" (both) or empty, as language texts 2918, 2921 and
// 2924 give them; a tax applies when its rate for the line's tax code (1 to the last code) is not
// 0, the shifted rate when the line's shift flag of that tax is set.
std::string SaleLineTaxMark(const RegisterContext& context, const shared::ConstSaleFields& line);

// Where the formatted lines go. The rules that keep lines off the paper (tips, card-slip
// text lines, tags) apply to the printer sink on any slot but 0.
struct DetailSink {
    enum class Kind { Printer, Screen };
    Kind kind = Kind::Printer;
    std::function<void(std::string_view text)> line;
};

// Formats the sale line (0-based index) through the sink. Overrides: see printer_detail.
// 1 when the line was handled (printed, or skipped by a rule: the receipt switched off on a
// slot other than 0 and the remote slot, a gift receipt of another single line, a tip,
// cash-back or surcharge line on the paper, a text line its tag hides); 0 without output
// while another line is still being formatted (the routine is not re-entrant).
int print_detail_(RegisterContext& context, int line, std::optional<std::string_view> quantity_text,
                  const DetailSink& sink, std::optional<std::string_view> amount_text);

// The sale screen's receipt list: logs "call print_detail_() a in TRACPTPtrObj::print_detail()"
// and formats the line with slot 0 current (restored afterwards), appending each output line
// to rows as one row (converted to UTF-8). The answer of print_detail_.
int print_detail(RegisterContext& context, int line, std::vector<std::string>& rows);

// The component rows of a kit, as the kit lines print them: the kit file (in its KITCODE
// order when it has that tag) from the first row at or after the code, each row's CODE
// (cp1252 bytes) and QTY handed to `visit` until a row of another kit or the file's end.
// Answers the rows visited; none when the kit file is not open.
int ForEachKitComponent(RegisterContext& context, const std::string& code,
                        const std::function<void(const std::string& part, double quantity)>& visit);

// The register's language texts of the detail lines (offsets of its language block), each
// replaced by its English default when the block has no text.
namespace detail_text {
inline constexpr std::size_t For = 2374;
inline constexpr std::size_t LineDiscount = 2407;
inline constexpr std::size_t FrequentShopperDiscount = 3565;
inline constexpr std::size_t TaxMark1 = 2918;
inline constexpr std::size_t TaxMark2 = 2921;
inline constexpr std::size_t TaxMarkBoth = 2924;
inline constexpr std::size_t DepositLabel = 4264;
inline constexpr std::size_t ManualWeight = 4771;
} // namespace detail_text

} // namespace reg
