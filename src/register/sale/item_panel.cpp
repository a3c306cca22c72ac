// The item panel beside the receipt list (see item_panel.h).
#include "register/sale/item_panel.h"

#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/dialog_look.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/setting_numbers.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/product_lookup.h"
#include "register/sale/receipt_list.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_routines.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::TermTagField;

std::string terminal_text(const RegisterContext& context, TermTagField field) {
    return context.settings().text(context.settings().terminal_block(), shared::termtag_field(field));
}

// The setting is trimmed and upper-cased before it is compared, so "fr " counts as French; every
// other value, blank included, gives the English labels.
bool french(const RegisterContext& context) {
    std::string language = platform::trim(terminal_text(context, TermTagField::language_descriptor));
    for (char& c : language)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return language == "FR";
}

// %g drops trailing zeros and keeps six significant digits: 2.0 reads "2" and 1.50 reads "1.5".
std::string format_g(double value) {
    std::string out;
    return format_string(out, "%g", value);
}

std::string format_money(double value) {
    std::string out;
    return format_string(out, "%.2f", value);
}

// Halves go away from zero, so a stock figure of 12.3456 is shown as 12.346.
double round3(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

// The signed-in user's security has a third level set (the user file's current record).
bool user_has_third_level(RegisterContext& context) {
    const RecordHandle& users = context.Handles.user;
    if (!users.open() || users.buffer.empty()) return false;
    try {
        // The view is laid over a copy, so nothing done through it can alter the signed-in user's
        // record buffer.
        BpRecord copy = users.buffer;
        const RecordView view = context.layer().view(users.handle, copy);
        // Elements count from 0, so 2 is the third level; a user file without SECURITY counts as
        // having none.
        return view.has_field("SECURITY") && view.number("SECURITY", 2) != 0.0;
    } catch (const platform::FatalExitRequested&) {
        // A request to end the program is passed on and not taken for an unreadable record, which
        // the handler below answers with false.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

// Whether the panel looks the item up again, and the option's text for the log.
bool looks_up_item(RegisterContext& context, std::string& option) {
    const RegisterOptionReader reader(context.data());
    option = reader.Text("PLUSEARCH", "SHOW_OHQTY", "");
    if (option == "1") return true;
    if (option == "0") return false;
    // Any other text, such as "2", means no look-up; the user's security decides just when the
    // option is empty.
    return option.empty() && user_has_third_level(context);
}

// A field of the item record buffer (0 / empty when the file is closed or has no such field).
double item_number(RegisterContext& context, std::string_view name) {
    RecordHandle& items = context.Handles.items;
    if (!items.open() || items.buffer.empty()) return 0.0;
    const RecordView view = context.layer().view(items.handle, items.buffer);
    return view.has_field(name) ? view.number(name) : 0.0;
}

// ShowItemPanel compares this with the line's code to learn whose record the buffer holds; a
// closed file gives an empty code, which it does not accept as a match.
std::string item_code(RegisterContext& context) {
    RecordHandle& items = context.Handles.items;
    if (!items.open() || items.buffer.empty()) return {};
    const RecordView view = context.layer().view(items.handle, items.buffer);
    return view.has_field("CODE") ? platform::trim(view.text("CODE")) : std::string();
}

void set_row(MainFormServices& form, int row, std::string_view label, std::string_view value) {
    form.SetCellText(ItemPanelLabelCell(row), label);
    form.SetCellText(ItemPanelValueCell(row), value);
}

} // namespace

std::string ItemPanelLabelCell(int row) {
    return "scr_pos_" + std::to_string(row) + "_20";
}

std::string ItemPanelValueCell(int row) {
    return "scr_pos_" + std::to_string(row) + "_30";
}

void ClearItemPanel(RegisterContext& context) {
    MainFormServices& form = context.form();
    for (int row = 0; row < kItemPanelRows; ++row)
        set_row(form, row, "", "");
    form.ShowProductPicture(nullptr);
}

double CustomerDisplayAmount(RegisterContext& context, int line_index, bool& shown) {
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(line_index);
    const std::int64_t kind = line.integer("type");
    // atoi gives 0 for a blank or non-numeric tax field; that and negative values fall back to tax
    // code 1.
    int tax_code = std::atoi(platform::trim(line.text("tax")).c_str());
    if (tax_code < 1) tax_code = 1;
    // The size check comes first because the tax code is read from the line and may lie beyond the
    // table; such a code counts as not including the deposit.
    const bool deposit_included =
        tax_code < static_cast<int>(context.Taxes.bottleDepositIncluded.size()) &&
        context.Taxes.bottleDepositIncluded[static_cast<std::size_t>(tax_code)] != 0;
    // Kinds 0 to 3 show an amount under every tax code, other kinds just when their tax code's
    // prices include the deposit.
    shown = (kind >= 0 && kind <= 3) || deposit_included;
    if (!shown) return 0.0;
    const double amount = line.real("amount");
    const double quantity = line.real("qty");
    const double deposit = line.real("hashprice");
    const std::int64_t display_price = TerminalNumber(context, TermTagField::customer_display_price);
    if (deposit_included) {
        // Setting 1 takes the deposit back out of an amount that contains it: 10.50 for 2 units
        // with a 0.25 deposit shows 10.00.
        if (display_price == 1) return round_cents(amount - round_cents(quantity * deposit));
        return round_cents(amount);
    }
    // Here the amount lacks the deposit, so it is added to the rounded unit price and multiplied
    // out again. An amount of 10.00 for 3 units with a 0.10 deposit gives 3.33, then 3.43, then
    // 10.29, not 10.30. The quantity test also guards the division.
    if ((kind == 0 || kind == 1) && display_price == 0 && deposit != 0.0 && quantity != 0.0)
        return round_cents(round_cents(round_cents(amount / quantity) + deposit) * quantity);
    return round_cents(amount);
}

// After the early exits for the blank row, rows out of range and text lines, the six rows are
// filled in order, then the picture and the customer display. The optional look-up has to run
// before the quantity and price rows, since both read the item record it loads.
void ShowItemPanel(RegisterContext& context, int row) {
    if (!context.Transaction) return;
    const shared::TransactionBuffer& sale = *context.Transaction;
    const int count = sale.line_count();
    // The row after the last line leaves the cells and the picture as they are; in an empty sale
    // that is row 0.
    if (row == count) {
        ShowItemOnDisplay(context, "", "", 0.0);
        return;
    }
    if (row < 0 || row > count) return;
    const shared::ConstSaleFields line = sale.line(row);
    if (line.integer("type") == kTextLineKind) {
        ClearItemPanel(context);
        return;
    }
    const bool fr = french(context);
    MainFormServices& form = context.form();
    const std::string code = platform::trim(line.text("code"));
    const TItem_Info* item_info =
        context.ReceiptGrid.list ? context.ReceiptGrid.list->ItemInfo(code) : nullptr;
    set_row(form, 0, "Code:", line.text("code"));
    set_row(form, 1, "Desc:", line.text("desc"));
    set_row(form, 2, "UPC:", item_info ? item_info->GetText() : std::string());

    std::string option;
    const bool look_up = looks_up_item(context, option);
    bool found = false;
    if (look_up) {
        context.LogDiagnostic("scr fill LP " + option + " " + code);
        // load_product gets its own copy of the code, so the line's code stays unchanged for the
        // deposit check further down.
        std::string key = code;
        try {
            found = load_product(context, key, false, true, nullptr, line.real("qty")) == 1;
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            // A failed look-up is logged and the panel is still filled, with 0 as the stock on
            // hand.
            context.LogDiagnostic(std::string("scr fill LP except ") + e.what());
        }
    }
    const std::string quantity = format_g(line.real("qty"));
    if (look_up) {
        std::string value;
        // The quantity is padded or cut to six characters so that the stock text starts in the
        // same place: "2" gets five blanks, "12.3456" becomes "12.345".
        format_string(value, fr ? "%-6.6s En Main: %g" : "%-6.6s On Hand: %g", quantity.c_str(),
                      found ? round3(item_number(context, "OH_QTY")) : 0.0);
        set_row(form, 3, fr ? "QTE:" : "Qty:", value);
    } else {
        set_row(form, 3, fr ? "QTE:" : "Qty:", quantity);
    }
    std::string price = format_money(line.real("price"));
    // The item record may hold another item when this one was not looked up: its deposit is
    // shown only when the record is this line's item.
    if (item_code(context) == code && !code.empty()) {
        const double deposit = item_number(context, "BOTTLE_DEP");
        if (deposit != 0.0) price += "  Bottle Deposit: " + format_money(deposit);
    }
    set_row(form, 4, fr ? "Prix:" : "Price:", price);
    set_row(form, 5, fr ? "Montant:" : "Amount:", format_money(line.real("amount")));

    // The item's own picture comes first, then its department's; if neither has one the pointer
    // stays null and the picture is cleared.
    const QImage* picture = nullptr;
    if (item_info && !item_info->Picture().isNull()) {
        picture = &item_info->Picture();
    } else if (context.ReceiptGrid.list) {
        const TItem_Info* dept_info = context.ReceiptGrid.list->DepartmentInfo(line.text("dept"));
        if (dept_info && !dept_info->Picture().isNull()) picture = &dept_info->Picture();
    }
    form.ShowProductPicture(picture);

    bool shown = false;
    const double amount = CustomerDisplayAmount(context, row, shown);
    // A line without a display amount still sends its description and code, with 0.0 as the
    // amount.
    ShowItemOnDisplay(context, line.text("desc"), line.text("code"), shown ? amount : 0.0);
}

void SetPanelPicture(QWidget* panel, QLabel* picture_box, const QImage* picture) {
    if (!panel || !picture_box) return;
    const auto tag_colour = [](const QWidget* widget) {
        // A widget without a "Tag" property yields 0 here, because an unset QVariant converts to
        // 0.
        const auto value = static_cast<std::uint32_t>(widget->property("Tag").toLongLong());
        return QColorFromValue(value);
    };
    const bool has_picture = picture && !picture->isNull();
    QPalette palette = panel->palette();
    // The cast gives both branches of the conditional the same pointer type.
    palette.setColor(QPalette::Window, tag_colour(has_picture ? static_cast<QWidget*>(picture_box) : panel));
    // Qt does not paint a plain child widget's background from its palette unless this is on, so
    // without it the new colour might not show.
    panel->setAutoFillBackground(true);
    panel->setPalette(palette);
    if (has_picture)
        picture_box->setPixmap(QPixmap::fromImage(*picture));
    else
        picture_box->clear();
}

} // namespace reg
