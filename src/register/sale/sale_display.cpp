/*
 * Paints the register's sale state into named cells and status panels of the main form: the
 * transaction info rows, date and terminal, item count, big amount and customer total line. The
 * functions keep no state of their own; they read the context's sale, transaction, terminal
 * settings and display texts, and write through its form services. Two flags in the sale steer the
 * painting: bigWindowShown marks the big window as already prepared, and receiptListShown decides
 * whether a full refresh reaches the totals and the detail list. RefreshTransactionDisplay is the
 * entry that repaints several areas together, while the others update one area each.
 */
#include "register/sale/sale_display.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/tender_facts.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_hosts.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::TermTagField;

constexpr int kTerminalPanel = 2;
constexpr int kItemCountPanel = 4;
constexpr int kDatePanel = 8;
constexpr int kValueGap = 5;
constexpr int kBigAmountInset = 4;
constexpr int kCustomerPromptWidth = 24;
constexpr int kCustomerAmountWidth = 12;
constexpr int kDatePicture = 7;
constexpr const char* kInfoPanel = "Panel_TransInfo";
constexpr const char* kItemCountLabel = "ItemCountLabel";
constexpr const char* kItemCountValue = "ItemCountValue";
constexpr const char* kBigWindow = "Panel_BigAmount";
constexpr const char* kBigPrompt = "BigAmountPrompt";
constexpr const char* kBigValue = "BigAmountValue";
constexpr const char* kBigDollar = "BigDollar";
constexpr const char* kCustomerTotal = "CustomerTotal";
constexpr const char* kPromptPanel = "Panel_Prompt";

// An empty label also hides its label cell, while the value cell keeps its visibility and just
// takes the new text. Rows without a caption therefore pass "" as the label.
void set_row(RegisterContext& context, int row, std::string_view label, std::string_view value) {
    MainFormServices& form = context.form();
    form.SetCellText(InfoLabelCell(row), label);
    form.SetCellVisible(InfoLabelCell(row), !label.empty());
    form.SetCellText(InfoValueCell(row), value);
}

// The three types named here have fixed texts that win over the table; other types index
// typeNames. A type below zero or past the end of the table gives an empty text, so an unknown
// number in a header cannot read outside it.
std::string type_text(const RegisterContext& context, std::int64_t type) {
    switch (type) {
    case 17:
        return "PREV PAYM";
    case 30:
        return "Time In";
    case 31:
        return "Time Out";
    default:
        break;
    }
    const auto& names = context.SaleDisplayTexts.typeNames;
    return type >= 0 && type < static_cast<std::int64_t>(names.size()) ? names[static_cast<std::size_t>(type)]
                                                                       : std::string();
}

// Status 3 yields no text even when the table has a name for it, and the caller then leaves out
// the " / " part as well. Numbers outside the table are treated the same way.
std::string status_text(const RegisterContext& context, std::int64_t status) {
    const auto& names = context.SaleDisplayTexts.statusNames;
    if (status == 3 || status < 0 || status >= static_cast<std::int64_t>(names.size())) return {};
    return names[static_cast<std::size_t>(status)];
}

// The user's name: the signed-in one's, or the header's other user from the user file.
std::string user_text(RegisterContext& context, std::int64_t header_user, std::int32_t signed_in) {
    return sale_features(context).UserName(
        context, static_cast<int>(header_user != signed_in ? header_user : signed_in));
}

std::string date_time_text(RegisterContext& context, const shared::ConstSaleFields& header) {
    std::string date;
    format_date(context.data(), date, daynum_to_packed(static_cast<std::int32_t>(header.integer("date"))),
                kDatePicture);
    std::string time;
    try {
        const platform::TimeParts t = platform::decode_time(header.time("time"));
        format_string(time, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    } catch (const std::exception&) {
        // A time that cannot be decoded is shown as midnight, so the row still appears with its
        // date.
        time = "00:00:00";
    }
    std::string out;
    format_string(out, "%s  %s", date.c_str(), time.c_str());
    return out;
}

} // namespace

// The number is appended as it is, so row 0 is "TransInfoLabel0"; the form's cells must carry
// these names.
std::string InfoLabelCell(int row) {
    return "TransInfoLabel" + std::to_string(row);
}

std::string InfoValueCell(int row) {
    return "TransInfoValue" + std::to_string(row);
}

std::string TerminalDataPath(const RegisterContext& context, std::string_view name) {
    const std::int64_t terminal = TerminalNumber(context, TermTagField::terminal_num);
    const std::string folder = context.settings().terminal_directory(static_cast<int>(terminal));
    // A terminal without a folder of its own falls back to the local data file of the same name.
    return folder.empty() ? context.data().local_file(name) : path_join(folder, name);
}

void ShowTransactionInfoLine(RegisterContext& context) {
    const SaleState& sale = context.Sale;
    const SaleTexts& texts = context.SaleDisplayTexts;
    // Both conditions are needed: the header is read through Transaction below, and a sale that is
    // not open must not leave the previous sale's rows on screen.
    if (!sale.open || !context.Transaction) {
        for (int row = 0; row < kInfoRows; ++row)
            set_row(context, row, "", " ");
        return;
    }
    const shared::ConstSaleFields header = std::as_const(*context.Transaction).header();
    const std::int64_t type = header.integer("type");
    const std::string reference = header.text("reference");

    // The order number of a received-on-account sale follows the register number.
    std::string number = header.text("posnum");
    const std::string order = SaleOrderReference(context);
    if (!order.empty()) format_string(number, "%s (%s)", header.text("posnum").c_str(), order.c_str());
    // Short numbers are padded with blanks to six characters and longer ones are never cut: "123"
    // becomes "123" plus three blanks, while "123 (A5)" stays as it is.
    if (number.size() < 7) number.resize(std::max<std::size_t>(number.size(), 6), ' ');
    set_row(context, 0, texts.transactionLabel, number);

    std::string kind = type_text(context, type);
    const std::string status = status_text(context, header.integer("status"));
    // The time clock types 30 and 31 show their name alone; for other types a status text follows,
    // as in "PREV PAYM / " and the status name.
    if (!status.empty() && type != 30 && type != 31) kind += " / " + status;
    set_row(context, 1, "", kind);

    // A cashier_format above 1 keeps the cashier off the screen; clerk_format does the same for
    // the clerk row below.
    if (TerminalNumber(context, TermTagField::cashier_format) > 1)
        set_row(context, 2, "", "");
    else
        set_row(context, 2, texts.cashierLabel,
                user_text(context, header.integer("cashier"), context.Cashier));
    if (TerminalNumber(context, TermTagField::clerk_format) > 1)
        set_row(context, 3, "", "");
    else
        set_row(context, 3, texts.clerkLabel, user_text(context, header.integer("clerk"), context.Clerk));

    // The last row has two uses. With a reference it shows that reference under the layaway or
    // special order label chosen by type, or goes blank for other types; without one it shows the
    // sale's date and time.
    if (!reference.empty()) {
        if (type == 2 || (type >= 10 && type <= 12))
            set_row(context, 4, texts.layawayLabel, reference);
        else if (type == 3 || type == 13 || type == 14 || type == 17 || type == 18)
            set_row(context, 4, texts.specialOrderLabel, reference);
        else
            set_row(context, 4, "", " ");
    } else {
        set_row(context, 4, "", date_time_text(context, header));
    }
    context.MarkAreaChanged(ScreenArea::TransInfo);
}

void ShowStatusDate(RegisterContext& context) {
    context.form().SetStatusPanelText(kDatePanel, StatusDateText(context.clock().now()));
    std::string terminal;
    format_string(terminal, "#%i", static_cast<int>(TerminalNumber(context, TermTagField::terminal_num)));
    context.form().SetStatusPanelText(kTerminalPanel, terminal);
}

void ShowItemCount(RegisterContext& context) {
    const std::int64_t counter = TerminalNumber(context, TermTagField::item_counter);
    // The counter is painted for settings 1 and 3; with any other value the cells and the panel
    // are left untouched.
    if (counter != 1 && counter != 3) return;
    const double count = context.Sale.totals.itemCount;
    MainFormServices& form = context.form();
    if (count == 0.0) {
        form.SetStatusPanelText(kItemCountPanel, "");
        form.SetCellText(kItemCountLabel, "");
        form.SetCellText(kItemCountValue, "");
        return;
    }
    std::string amount;
    // %g drops trailing zeros, so a count of 3.0 reads "3" and 2.5 reads "2.5".
    format_string(amount, "%-g", count);
    std::string text;
    format_string(text, "%s: %s", context.SaleDisplayTexts.itemCountLabel.c_str(), amount.c_str());
    form.SetStatusPanelText(kItemCountPanel, text);
    ShowLabelledValue(context, context.SaleDisplayTexts.itemCountLabel, static_cast<int>(count));
}

void ShowLabelledValue(RegisterContext& context, std::string_view label, int number) {
    MainFormServices& form = context.form();
    if (!form.CellVisible(kInfoPanel) || !form.CellVisible(kItemCountLabel) ||
        !form.CellVisible(kItemCountValue))
        return;
    form.SetCellText(kItemCountLabel, std::string(label) + ":");
    form.SetCellText(kItemCountValue, std::to_string(number));
    // Geometry is read after the texts are set, so a caption cell that sizes itself to its text is
    // measured at its new width.
    const ScreenRect panel = form.CellGeometry(kInfoPanel);
    const ScreenRect caption = form.CellGeometry(kItemCountLabel);
    ScreenRect value = form.CellGeometry(kItemCountValue);
    value.left = caption.left + caption.width + kValueGap;
    // The caption's left margin is repeated on the right. With a panel 200 wide and a caption at
    // 8, 60 wide, the value starts at 73 and gets 200 - 73 - 8 = 119. The floor of 0 keeps a long
    // caption from giving a negative width.
    value.width = std::max(0, panel.width - value.left - caption.left);
    form.SetCellGeometry(kItemCountValue, value);
}

int ShowBigAmount(RegisterContext& context, std::string_view prompt, double amount) {
    std::string text;
    format_string(text, "%.2f", amount);
    // The limit counts the sign, point and decimals but not the "$". The test comes before any
    // cell is written, so a result of -1 means the display is unchanged.
    if (text.size() > static_cast<std::size_t>(kBigAmountMaxChars)) return -1;
    MainFormServices& form = context.form();
    SaleState& sale = context.Sale;
    // Only the big window depends on this setting; the dollar text and the customer line below are
    // written either way.
    if (sale.bigWindowEnabled) {
        form.SetCellVisible(kBigWindow, true);
        if (!sale.bigWindowShown) {
            form.SetCellText(kBigPrompt, "");
            form.SetCellText(kBigValue, "");
            sale.bigWindowShown = true;
        }
        form.SetCellText(kBigPrompt, std::string(prompt) + ":");
        form.SetCellText(kBigValue, text);
        const ScreenRect window = form.CellGeometry(kBigWindow);
        const ScreenRect caption = form.CellGeometry(kBigPrompt);
        ScreenRect value = form.CellGeometry(kBigValue);
        value.left = caption.left + caption.width + kValueGap;
        value.width = std::max(0, window.width - value.left - kBigAmountInset);
        form.SetCellGeometry(kBigValue, value);
        sale_features(context).RefreshCashRounding(context);
    }
    ShowDollarText(context, "$" + text);
    std::string caption;
    format_string(caption, "%s :", std::string(prompt).c_str());
    std::string dollars;
    format_string(dollars, "$%.2f", amount);
    std::string line;
    // Each column is both padded and cut to its width. A prompt of up to 22 characters keeps its "
    // :", a longer one loses it; "$12.50" is set right with six blanks before it.
    format_string(line, " %-*.*s %*.*s", kCustomerPromptWidth, kCustomerPromptWidth, caption.c_str(),
                  kCustomerAmountWidth, kCustomerAmountWidth, dollars.c_str());
    form.SetCellText(kCustomerTotal, line);
    return 0;
}

void ShowDollarText(RegisterContext& context, std::string_view text) {
    context.form().SetCellText(kBigDollar, text);
}

void ShowTwoLineMessage(RegisterContext& context, std::string_view first, std::string_view second) {
    show_message(context.data(), 0, std::string(first) + "\r" + std::string(second));
}

void NotePaymentLines(RegisterContext& context) {
    context.form().SetCellText(kPromptPanel, "");
    // The flag is recomputed on each call, so it drops back to false once the sale is closed or
    // has no payment lines.
    context.Sale.paymentLinesNoted = context.Sale.open && context.Sale.totals.paymentLines != 0.0;
}

void RefreshTransactionDisplay(RegisterContext& context) {
    SaleFeatures& features = sale_features(context);
    ShowTransactionInfoLine(context);
    features.ShowCustomerPanel(context);
    if (context.Sale.receiptListShown) {
        features.ShowTotals(context);
        // The list opens at the last line: five lines give index 4, and an empty sale gives 0
        // rather than -1.
        features.OpenDetailMenu(context, std::max(0, context.Sale.lineCount - 1));
    }
}

// Clears texts only: the window's visibility, bigWindowShown and the customer total line stay as
// they were.
void ClearBigAmount(RegisterContext& context) {
    context.form().SetCellText(kBigPrompt, "");
    context.form().SetCellText(kBigValue, "");
    context.form().SetCellText(kBigDollar, "");
}

// Set 1 clears rows 0 to 2, set 2 clears row 3 to the last, and any other value clears them all.
void ClearInfoRows(RegisterContext& context, int panel_set) {
    const int first = panel_set == 2 ? 3 : 0;
    const int last = panel_set == 1 ? 2 : kInfoRows - 1;
    for (int row = first; row <= last; ++row)
        set_row(context, row, "", " ");
}

} // namespace reg
