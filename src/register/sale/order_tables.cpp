// Saving, loading and deleting special orders and layaways.
#include "register/sale/order_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/sales_file.h"
#include "register/core/screen_options.h"
#include "register/core/setting_numbers.h"
#include "register/core/tender_facts.h"
#include "register/customers/sale_customer.h"
#include "register/data/settings_files.h"
#include "register/sale/form_date_entry.h"
#include "register/sale/item_input.h"
#include "register/sale/order_functions.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_posting.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/stock_posting.h"
#include "register/tables/orvanta_table.h"
#include "shared/sale/card_field_cipher.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using platform::data::Field;
using platform::data::FieldType;
using platform::data::FieldValue;
using platform::data::Table;
using shared::StoreTagField;
using shared::TermTagField;

// ---- Fields in the table's own type ----

bool is_whole(FieldType type) {
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Word;
}
bool is_real(FieldType type) {
    return type == FieldType::Float || type == FieldType::Currency;
}
bool is_text(FieldType type) {
    return type == FieldType::String || type == FieldType::Memo;
}

// A decimal whole number with blanks around it; 0 for anything else.
std::int64_t whole_or_zero(std::string_view text) {
    const std::string t = platform::trim(text);
    if (t.empty()) return 0;
    std::size_t i = 0;
    const bool negative = t[0] == '-';
    if (t[0] == '-' || t[0] == '+') ++i;
    if (i == t.size()) return 0;
    std::int64_t value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9' || value > 100000000000LL) return 0;
        value = value * 10 + (t[i] - '0');
    }
    return negative ? -value : value;
}

double real_or_zero(std::string_view text) {
    const std::string t = platform::trim(text);
    if (t.empty()) return 0.0;
    char* end = nullptr;
    const double value = std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size() && std::isfinite(value) ? value : 0.0;
}

// The first `width` characters of a UTF-8 text.
std::string cut_chars(std::string_view text, int width) {
    if (width <= 0) return std::string(text);
    std::size_t i = 0;
    for (int n = 0; i < text.size() && n < width; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return std::string(text.substr(0, i));
}

void put_text(Table& table, std::string_view name, std::string_view text) {
    Field* f = table.FindField(name);
    if (!f) return;
    const FieldType type = f->DataType();
    if (type == FieldType::Boolean)
        f->SetAsBoolean(!platform::trim(text).empty());
    else if (is_whole(type))
        f->SetAsInteger(whole_or_zero(text));
    else if (is_real(type))
        f->SetAsFloat(real_or_zero(text));
    else if (is_text(type))
        f->SetAsString(cut_chars(text, f->Size()));
}

void put_whole(Table& table, std::string_view name, std::int64_t value) {
    Field* f = table.FindField(name);
    if (!f) return;
    const FieldType type = f->DataType();
    if (type == FieldType::Boolean)
        f->SetAsBoolean(value != 0);
    else if (is_whole(type))
        f->SetAsInteger(value);
    else if (is_real(type))
        f->SetAsFloat(static_cast<double>(value));
    else if (is_text(type))
        f->SetAsString(cut_chars(std::to_string(value), f->Size()));
}

void put_real(Table& table, std::string_view name, double value) {
    Field* f = table.FindField(name);
    if (!f) return;
    const FieldType type = f->DataType();
    if (type == FieldType::Boolean) {
        f->SetAsBoolean(value != 0.0);
    } else if (is_whole(type)) {
        f->SetAsInteger(std::llround(value));
    } else if (is_real(type)) {
        f->SetAsFloat(value);
    } else if (is_text(type)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", value);
        f->SetAsString(cut_chars(text, f->Size()));
    }
}

void put_date(Table& table, std::string_view name, platform::TDateTime value) {
    Field* f = table.FindField(name);
    if (f && (f->DataType() == FieldType::Date || f->DataType() == FieldType::DateTime)) f->SetAsDateTime(value);
}

// A logical field read as a text: "Y" for true, empty for false.
inline constexpr const char* kLogicalTrueText = "Y";

std::optional<std::string> get_text(Table& table, std::string_view name) {
    Field* f = table.FindField(name);
    if (!f) return std::nullopt;
    if (f->IsNull()) return std::string();
    const FieldType type = f->DataType();
    if (type == FieldType::Boolean) return std::string(f->AsBoolean() ? kLogicalTrueText : "");
    // A text kept in a number column: 0 stands for the empty text it was written from.
    if (is_whole(type)) return f->AsInteger() == 0 ? std::string() : std::to_string(f->AsInteger());
    return platform::trim_right(f->AsString());
}

std::optional<std::int64_t> get_whole(Table& table, std::string_view name) {
    Field* f = table.FindField(name);
    if (!f) return std::nullopt;
    if (f->IsNull()) return 0;
    const FieldType type = f->DataType();
    if (type == FieldType::Boolean) return f->AsBoolean() ? 1 : 0;
    if (is_whole(type)) return f->AsInteger();
    if (is_real(type)) return std::llround(f->AsFloat());
    if (is_text(type)) return whole_or_zero(f->AsString());
    return 0;
}

std::optional<double> get_real(Table& table, std::string_view name) {
    Field* f = table.FindField(name);
    if (!f) return std::nullopt;
    if (f->IsNull()) return 0.0;
    const FieldType type = f->DataType();
    if (type == FieldType::Boolean) return f->AsBoolean() ? 1.0 : 0.0;
    if (is_whole(type)) return static_cast<double>(f->AsInteger());
    if (is_real(type)) return f->AsFloat();
    if (is_text(type)) return real_or_zero(f->AsString());
    return 0.0;
}

// ---- Buffer fields to and from the table ----

// One buffer field (element `index` of an array) into the table column `column`.
void put_field(Table& table, std::string_view column, shared::ConstSaleFields fields, const shared::SaleField& field,
               std::size_t index = 0) {
    switch (field.type) {
    case shared::SaleFieldType::Text:
        put_text(table, column, fields.text(field.name));
        break;
    case shared::SaleFieldType::Float:
    case shared::SaleFieldType::Double:
        put_real(table, column, fields.real(field.name, index));
        break;
    case shared::SaleFieldType::Time:
        break;
    default:
        put_whole(table, column, fields.integer(field.name, index));
        break;
    }
}

// The table column into one buffer field; nothing when the table has no such column.
void get_field(Table& table, std::string_view column, shared::SaleFields fields, const shared::SaleField& field,
               std::size_t index = 0) {
    switch (field.type) {
    case shared::SaleFieldType::Text:
        if (auto v = get_text(table, column)) fields.set_text(field.name, *v);
        break;
    case shared::SaleFieldType::Float:
    case shared::SaleFieldType::Double:
        if (auto v = get_real(table, column)) fields.set_real(field.name, *v, index);
        break;
    case shared::SaleFieldType::Time:
        break;
    default:
        if (auto v = get_whole(table, column)) fields.set_integer(field.name, *v, index);
        break;
    }
}

std::string column_of(const shared::SaleField& field, std::size_t index = 0) {
    return shared::sale_order_column_name(field, index);
}

// Header fields copied as they are, both ways (the loader takes "terminal" apart).
constexpr const char* kHeaderCopied[] = {
    "store",    "cashier",  "clerk",   "type",     "status",   "gstexmpt", "pstexmpt", "tax3exmpt",
    "tax4exmpt", "authed",  "authnum", "subtotal", "foid",     "discount", "taxable",  "tax1",
    "tax2",     "tax3",     "tax4",    "change",   "exchange", "uploaded", "reference", "flag1",
    "flag2",    "flag3",    "inv_upd", "empl_sale", "custcode", "custname",
};

// Line fields of a line row.
constexpr const char* kLineCopied[] = {
    "code",      "desc",      "hashprice", "pts_item",  "pts_dep",  "dept",      "type",      "stock",
    "tax",       "gst",       "pst",       "tax3",      "tax4",     "tax3shift", "tax4shift", "subdisc",
    "price",     "sale",      "tax1shift", "tax2shift", "qty",      "saleqty",   "discount",  "disctype",
    "amount",    "clerk",     "scale_uom", "void",      "priceover", "refund",   "nondisc",   "orig_amt",
    "senior1",   "keydatrec", "senior2",
};

// A card field in its stored form; masked when the stored form is wider than the column.
void put_card_field(Table& table, std::string_view column, shared::CardField kind, const std::string& stored) {
    Field* f = table.FindField(column);
    if (!f) return;
    if (is_text(f->DataType()) && f->Size() > 0 && static_cast<int>(stored.size()) > f->Size())
        put_text(table, column, shared::CardFieldCipher::masked(kind, stored));
    else
        put_text(table, column, stored);
}

void get_card_field(RegisterContext& context, Table& table, std::string_view name, bool number) {
    const std::optional<std::string> text = get_text(table, name);
    if (!text || text->empty()) return;
    shared::TransactionBuffer& sale = *context.Transaction;
    try {
        sale.header().set_text(name, *text);
    } catch (const platform::Error&) {
        // A plain value of an older row: stored through the cipher, never kept in the clear.
        if (number)
            sale.set_card_number(context.CardCipher, *text);
        else
            sale.set_card_expiry(context.CardCipher, *text);
    }
}

std::string two_digits_time(platform::TDateTime moment) {
    const platform::TimeParts t = platform::decode_time(moment);
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d", t.hour % 100, t.minute % 100);
    return text;
}

// ---- Saving ----

void write_header_row(RegisterContext& context, TOrvantaTable& header, platform::TDateTime saved_at,
                      platform::TDateTime pickup) {
    shared::TransactionBuffer& sale = *context.Transaction;
    const shared::ConstSaleFields h = std::as_const(sale).header();
    header.Append();
    if (header.FindField("ServArea")) {
        const std::int32_t area = SaleServiceArea(context);
        put_whole(header, "ServArea", area < 1 ? 0 : area);
        SetSaleServiceArea(context, 0);
    }
    put_text(header, "posnum", h.text("posnum"));
    put_date(header, "date", saved_at);
    put_date(header, "paydate", pickup);
    put_text(header, "time", two_digits_time(pickup));
    put_whole(header, "terminal", h.integer("terminal"));
    for (const char* name : kHeaderCopied) {
        const shared::SaleField& field = shared::sale_header_field(name);
        put_field(header, column_of(field), h, field);
    }
    put_card_field(header, "cardnum", shared::CardField::Number, h.text("cardnum"));
    put_card_field(header, "expiry", shared::CardField::Expiry, h.text("expiry"));
    const shared::SaleField& pay = shared::sale_header_field("payamoun");
    for (int t = 0; t < TendersInUse(context); ++t)
        put_field(header, column_of(pay, static_cast<std::size_t>(t)), h, pay, static_cast<std::size_t>(t));
    put_whole(header, "det_rec", h.integer("det_rec"));
    put_real(header, "total", h.real("total"));
    put_real(header, "payments", 0.0);
    put_real(header, "balance", h.real("total"));
    header.Post();
}

void count_created_order(RegisterContext& context, int kind, double total) {
    using shared::TotalsField;
    const TotalsField count =
        kind == kSpecialOrderKind ? TotalsField::special_created_count : TotalsField::layaway_created_count;
    const TotalsField amount = kind == kSpecialOrderKind ? TotalsField::special_created : TotalsField::layaway_created;
    UpdateTotals(context, [&](const shared::TerminalTotals& terminal, const shared::GrandTotals&) {
        terminal.add_one(count);
        terminal.set_amount(amount, terminal.amount(amount) + total);
    });
}

int append_to_sales_file(RegisterContext& context) {
    int sales_slot = -1;
    SalesFileForm form = RegisterSalesFileForm(context, sales_slot);
    return add_sales_dat(form, *context.Transaction);
}

// A row left half-written by a failed append is dropped.
void cancel_quietly(Table& table) {
    try {
        if (table.State() == platform::data::DataSetState::Insert ||
            table.State() == platform::data::DataSetState::Edit)
            table.Cancel();
    } catch (const std::exception&) {
    }
}

// ---- Loading ----

std::string posnum_of(Table& header) {
    return platform::trim(get_text(header, "posnum").value_or(std::string()));
}

void load_header(RegisterContext& context, TOrvantaTable& header) {
    shared::TransactionBuffer& sale = *context.Transaction;
    const shared::SaleFields h = sale.header();
    const std::string posnum = posnum_of(header);
    h.set_text("posnum", posnum);
    h.set_integer("date", shared::sale_day_number(context.clock().now()));
    if (Field* f = header.FindField("paydate"); f && !f->IsNull() && f->AsDateTime() >= 1.0)
        h.set_integer("paydate", shared::sale_day_number(f->AsDateTime()));
    std::uint8_t hours = 0, minutes = 0, seconds = 0;
    ParseTimeText(get_text(header, "time").value_or(std::string()), hours, minutes, seconds);
    if (hours < 24 && minutes < 60 && seconds < 60)
        h.set_time("time", platform::encode_time(hours, minutes, seconds));
    h.set_integer("terminal", TerminalNumber(context, TermTagField::terminal_num) & 0xff);
    for (const char* name : kHeaderCopied) {
        const shared::SaleField& field = shared::sale_header_field(name);
        get_field(header, column_of(field), h, field);
    }
    get_card_field(context, header, "cardnum", true);
    get_card_field(context, header, "expiry", false);
    const shared::SaleField& pay = shared::sale_header_field("payamoun");
    for (int t = 0; t < TendersInUse(context); ++t)
        get_field(header, column_of(pay, static_cast<std::size_t>(t)), h, pay, static_cast<std::size_t>(t));
    context.Sale.posnumText = posnum;
    context.Sale.posnum = static_cast<std::int32_t>(whole_or_zero(posnum));
}

// Puts the line table on the rows of one order, in linenum order.
void select_order_lines(TOrvantaTable& lines, const std::string& posnum) {
    lines.EnsureActive();
    lines.SetIndexName("POSNUM");
    lines.SetRange({FieldValue(posnum), FieldValue(std::int64_t{kOrderFirstLine})},
                   {FieldValue(posnum), FieldValue(std::int64_t{kOrderLastLine})});
    lines.First();
}

int copy_order(RegisterContext& context, TOrvantaTable& header, TOrvantaTable& lines) {
    shared::TransactionBuffer& sale = *context.Transaction;
    const shared::SaleFields h = sale.header();
    if (header.FindField("ServArea"))
        h.set_integer("det_rec", get_whole(header, "ServArea").value_or(0));
    else
        h.set_integer("det_rec", get_whole(header, "det_rec").value_or(0));
    h.set_real("total", get_real(header, "total").value_or(0.0));

    const std::int64_t scale_unit = TerminalNumber(context, TermTagField::scale_uom);
    int highest = 0;
    int count = 0;
    select_order_lines(lines, posnum_of(header));
    for (; !lines.Eof(); lines.Next()) {
        if (count >= sale.capacity_lines()) break;
        const shared::SaleFields line = sale.line(count);
        for (const char* name : kLineCopied) {
            const shared::SaleField& field = shared::sale_line_field(name);
            get_field(lines, column_of(field), line, field);
        }
        // A logical unit flag stands for the scale's own unit.
        if (Field* f = lines.FindField("scale_uom"); f && f->DataType() == FieldType::Boolean)
            line.set_integer("scale_uom", f->AsBoolean() ? scale_unit : 0);
        highest = std::max(highest, static_cast<int>(get_whole(lines, "linenum").value_or(0)));
        ++count;
    }
    lines.CancelRange();
    sale.set_line_count(count);
    context.Sale.lineCount = count;
    return highest;
}

// A department text that is a number other than 0.
bool is_item_department(std::string_view dept) {
    const std::string t = platform::trim(dept);
    if (t.empty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return whole_or_zero(t) != 0;
}

int reprice_order(RegisterContext& context, TOrvantaTable& header, TOrvantaTable& lines, bool posting_payment) {
    shared::TransactionBuffer& sale = *context.Transaction;
    const shared::SaleFields h = sale.header();
    h.set_integer("det_rec", get_whole(header, "det_rec").value_or(0));
    h.set_integer("shipto", 0);
    load_customer(context);

    const bool skip_zero_qty = TerminalNumber(context, TermTagField::suppress_zero_qty) != 0;
    const std::string posnum = posnum_of(header);
    int highest = 0;
    context.Sale.orderLoading = true;
    struct Payment {
        std::string desc;
        double amount;
    };
    std::vector<Payment> payments;
    try {
        select_order_lines(lines, posnum);
        for (; !lines.Eof(); lines.Next()) {
            highest = std::max(highest, static_cast<int>(get_whole(lines, "linenum").value_or(0)));
            const std::string dept = get_text(lines, "dept").value_or(std::string());
            if (platform::trim(dept) == "P") {
                payments.push_back({get_text(lines, "desc").value_or(std::string()),
                                    get_real(lines, "amount").value_or(0.0)});
                continue;
            }
            if (!is_item_department(dept)) continue;
            const double qty = get_real(lines, "qty").value_or(0.0);
            if (skip_zero_qty && qty == 0.0) continue;
            std::string code = platform::trim(get_text(lines, "code").value_or(std::string()));
            ItemInputRequest request;
            request.quantity = qty;
            if (input_detail(context, code, "", request) == 1) add_detail(context);
        }
        lines.CancelRange();
        context.Sale.orderLoading = false;
    } catch (...) {
        context.Sale.orderLoading = false;
        lines.CancelRange();
        throw;
    }
    if (!payments.empty()) {
        AddTextLine(context, "");
        for (const Payment& p : payments)
            BuildDetailLine(context, p.desc, p.amount, "P");
    }
    if (!posting_payment) {
        sale_features(context).CalculateSubtotal(context);
        SaveHeaderTotals(context);
        const double total = std::as_const(sale).header().real("total");
        // The payments as the row holds them under its lock: another register may have
        // posted one since the order was read.
        header.Edit();
        const double paid = get_real(header, "payments").value_or(0.0);
        put_real(header, "total", total);
        put_real(header, "balance", total - paid);
        header.Post();
    }
    return highest;
}

} // namespace

platform::TDateTime AskPickupDate(RegisterContext& context) {
    TFormDateEntry form(context);
    form.SetCaption("Enter " + SpecialOrderOptions(context).CaptionPickupDate);
    platform::TDateTime value = 0;
    form.Execute(value);
    return value;
}

void ClearOrderBuffers(RegisterContext& context) {
    SaleState& sale = context.Sale;
    sale.open = false;
    sale.customerLoaded = false;
    sale.orderLoading = false;
    sale.lineCount = 0;
    ClearSaleFigures(context);
    sale.mixMatchSlots.clear();
    sale.volumeSlots.clear();
    sale.extraTender = 0.0;
    sale.extraTenderSecond = 0.0;
    if (context.Transaction) {
        context.Transaction->new_transaction();
        context.Transaction->set_line_count(0);
    }
    for (std::string& value : context.PresetPromptValues)
        value.clear();
    // The price level back to the terminal's default when one was chosen, and the screen of
    // the cleared transaction: the information line, the totals, the receipt list.
    if (sale.priceLevel != 0)
        sale.priceLevel = static_cast<std::uint8_t>(TerminalNumber(context, TermTagField::price_type_default));
    ShowTransactionInfoLine(context);
    ResetHeader(context, 0);
}

void ParseTimeText(std::string_view text, std::uint8_t& hours, std::uint8_t& minutes, std::uint8_t& seconds) {
    hours = minutes = seconds = 0;
    const std::string_view t = text.substr(0, std::min<std::size_t>(text.size(), 6));
    if (t.size() != 6 && t.size() != 4) return;
    for (char c : t)
        if (c < '0' || c > '9') return;
    const auto pair = [&](std::size_t at) { return static_cast<std::uint8_t>((t[at] - '0') * 10 + (t[at + 1] - '0')); };
    hours = pair(0);
    minutes = pair(2);
    if (t.size() == 6) seconds = pair(4);
}

int SaveOrder(RegisterContext& context, int kind, TOrvantaTable& header, TOrvantaTable& lines) {
    shared::TransactionBuffer& sale = *context.Transaction;
    SaleFeatures& features = sale_features(context);
    const platform::TDateTime now = context.clock().now();

    // 1. The pickup date and the saved time.
    platform::TDateTime pickup = now;
    if (SpecialOrderOptions(context).PickupDatePrompt) pickup = AskPickupDate(context);

    // 2. Kind, status and reference.
    const bool special = kind == kSpecialOrderKind;
    const shared::SaleFields h = sale.header();
    h.set_integer("type", special ? kSpecialOrderType : kLayawayType);
    const std::int64_t copies =
        StoreNumber(context, special ? StoreTagField::special_copies : StoreTagField::layaway_copies);
    h.set_integer("status", kSavedOrderStatus);
    h.set_text("reference", h.text("posnum"));
    ShowTransactionInfoLine(context);

    // 3. Printing.
    if (TerminalNumber(context, TermTagField::special_order_exclusivity) == 0) {
        if (TerminalNumber(context, TermTagField::disable_special_order_auto_print) == 0) {
            features.PrintTransaction(context, 0, 0);
            for (std::int64_t c = 1; c < copies; ++c)
                features.PrintTransaction(context, 1, 0);
        } else {
            features.PrintTotalsToScreenFile(context);
        }
    }

    // 4. The stock allocated to the order, 5. the kitchen copy.
    AllocateOrderStock(context, 0, 1);
    if (special && TerminalNumber(context, TermTagField::remote_printer) == 4) features.PrintOrderKitchenCopy(context);

    if (context.Cashier != 99) {
        // 6. SALES.DAT.
        h.set_integer("kind", shared::kTransactionRecordKind);
        SaveHeaderTotals(context);
        if (append_to_sales_file(context) != 0) context.LogDiagnostic("SaveOrder: SALES.DAT append failed");

        // 7. The header row, then the line rows.
        const std::string posnum = platform::trim(h.text("posnum"));
        bool header_written = false;
        try {
            header.EnsureActive();
            write_header_row(context, header, now, pickup);
            header_written = true;
        } catch (const std::exception& e) {
            cancel_quietly(header);
            context.LogDiagnostic(std::string("SaveOrder header except ") + e.what());
            context.ui().error("", std::string("Header : ") + e.what());
        }
        if (header_written) {
            try {
                lines.EnsureActive();
                for (int i = 0; i < sale.line_count(); ++i)
                    AppendOrderLineRow(context, lines, posnum, i + 1, i);
            } catch (const std::exception& e) {
                cancel_quietly(lines);
                context.LogDiagnostic(std::string("SaveOrder repeat except b ") + e.what());
                context.ui().error("", std::string("repeat except b ") + e.what());
            }
            // 8. The order counted in the terminal totals.
            count_created_order(context, kind, std::as_const(sale).header().real("total"));
        }
    }

    // 9. The labels.
    features.PrintSpecialOrderLabels(context);
    return 0;
}

int LoadOrder(RegisterContext& context, TOrvantaTable& header, TOrvantaTable& lines, bool posting_payment) {
    DropPendingActivation(context);
    try {
        if (!context.Transaction) AllocateTransactionBuffer(context);
        shared::TransactionBuffer& sale = *context.Transaction;
        sale.new_transaction();
        context.Sale.lineCount = 0;
        const std::int64_t stored_terminal = get_whole(header, "terminal").value_or(0);
        load_header(context, header);
        context.Sale.open = true;
        if (stored_terminal > 0) return copy_order(context, header, lines);
        return reprice_order(context, header, lines, posting_payment);
    } catch (const std::exception& e) {
        context.Sale.orderLoading = false;
        context.LogDiagnostic(std::string("LoadOrder except ") + e.what());
        ClearOrderBuffers(context);
        return 0;
    }
}

int HighestOrderLine(TOrvantaTable& lines, std::string_view posnum) {
    int highest = 0;
    select_order_lines(lines, std::string(posnum));
    try {
        for (; !lines.Eof(); lines.Next())
            highest = std::max(highest, static_cast<int>(get_whole(lines, "linenum").value_or(0)));
    } catch (...) {
        lines.CancelRange();
        throw;
    }
    lines.CancelRange();
    return highest;
}

void AppendOrderLineRow(RegisterContext& context, TOrvantaTable& lines, std::string_view posnum, int linenum,
                        int index) {
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(index);
    lines.Append();
    put_text(lines, "posnum", posnum);
    put_whole(lines, "linenum", linenum);
    for (const char* name : kLineCopied) {
        const shared::SaleField& field = shared::sale_line_field(name);
        put_field(lines, column_of(field), line, field);
    }
    lines.Post();
}

void DeleteOrder(RegisterContext& context, TOrvantaTable& header, TOrvantaTable& lines) {
    (void)context;
    const std::string posnum = posnum_of(header);
    select_order_lines(lines, posnum);
    while (!lines.Eof())
        lines.Delete();
    lines.CancelRange();
    header.Delete();
}

} // namespace reg
