// The return-key operation (return_key_operation.h).
#include "register/keys/return_key_operation.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/strings.h"
#include "register/core/client_switches.h"
#include "register/core/customer_files.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/special_barcodes.h"
#include "register/customers/customer_info.h"
#include "register/customers/sale_customer.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/item_weighing.h"
#include "register/sale/product_lookup.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_posting.h"
#include "register/sale/sale_routines.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/text_lines.h"
#include "register/sale/weight_tare.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/appltag.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr int kFunctionRefund = 34;
constexpr int kFunctionSku = 76;
constexpr int kReturnSaleJob = 9011;
constexpr int kReturnSaleType = 26;
constexpr int kExchangeChoice = 27;
constexpr int kGiftCardSerialKind = 5;
constexpr int kChaseGiftHost = 7;
constexpr int kNetworkServiceB = 'b';
constexpr int kStatusPanelMode = 5;
constexpr std::int64_t kOfflineStoreAndForward = 3;
constexpr int kItemKeys = 200;
constexpr int kDepartmentKeys = 100;
// Bits of the line's byte 125 that the item input sets: the line needs a customer, an expiry date.
constexpr std::uint8_t kNeedsCustomerBit = 0x40;
constexpr std::uint8_t kNeedsExpiryBit = 0x80;

bool keep_leading_zeros(const RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    const auto block = settings.appl_block();
    const platform::BinaryField& field = shared::appltag_field(shared::ApplTagField::allow_leading_zeroes);
    if (block.size() < field.offset + field.width) return false;
    return settings.number(block, field) != 0;
}

// The current record of the item file, when one is loaded.
bool item_view(RegisterContext& context, RecordView*& out, std::optional<RecordView>& holder) {
    RecordHandle& items = context.Handles.items;
    if (!items.open() || items.buffer.empty()) return false;
    holder.emplace(context.layer().view(items.handle, items.buffer));
    out = &*holder;
    return true;
}

std::string item_text(RegisterContext& context, const char* field) {
    std::optional<RecordView> holder;
    RecordView* view = nullptr;
    if (!item_view(context, view, holder) || !view->has_field(field)) return {};
    return platform::trim(view->text(field));
}

double item_number(RegisterContext& context, const char* field) {
    std::optional<RecordView> holder;
    RecordView* view = nullptr;
    if (!item_view(context, view, holder) || !view->has_field(field)) return 0.0;
    return view->number(field);
}

shared::SaleFields line(RegisterContext& context) {
    return context.CurrentLine.fields();
}

std::string line_code(RegisterContext& context) {
    return platform::trim(line(context).text("code"));
}

void show_mode_caption(RegisterContext& context, bool on, LanguageBlock::Position text) {
    context.form().SetStatusPanelText(kStatusPanelMode,
                                      on ? context.LanguageTexts.Text(text) : std::string());
}

// A customer asked for: the touch timer's work for CUSTOMER_DATA, run at once by the main form.
void ask_customer(RegisterContext& context) {
    context.form().PostTouchTimerWork(7);
}

// The serial numbers entered for the line (SNTEMP), in file order: number and price.
std::vector<std::pair<std::string, double>> entered_serials(RegisterContext& context) {
    std::vector<std::pair<std::string, double>> serials;
    RecordHandle& file = context.Handles.snTemp;
    if (!file.open() || file.buffer.empty()) return serials;
    BpLayer& layer = context.layer();
    const std::uint32_t count = layer.bp_reccount(file.handle);
    for (std::uint32_t r = 1; r <= count; ++r) {
        if (layer.bp_read_record(file.handle, r, file.buffer) != 1 || layer.bp_deleted(file.handle)) continue;
        RecordView view = layer.view(file.handle, file.buffer);
        const std::string esn = platform::trim(view.text("ESN"));
        if (!esn.empty()) serials.emplace_back(esn, view.number("PRICE"));
    }
    return serials;
}

bool serial_entered(RegisterContext& context) {
    return context.Sale.serialSource == "FILE";
}

// Step e for a membership line with a customer loaded: the customer (re)loaded when the
// customer files were closed, the membership information applied and the customer file's
// record read again; in offline network mode files opened here are closed again.
void membership_customer(RegisterContext& context, bool positive_line) {
    const bool were_open = context.CustomerBpOpen;
    const auto close_again = [&context] {
        CloseCustomerFiles(context);
        context.CustomerOpeners.CloseCustomerTables(1);
    };
    if (!were_open) {
        OpenCustomerFiles(context);
        if (load_customer(context) != 1) close_again();
    }
    if (context.CustomerBpOpen) {
        ApplyCustomerInfo(context, positive_line);
        RecordHandle& customers = context.Handles.customer;
        if (customers.open() && !customers.buffer.empty())
            context.layer().bp_recno(customers.handle, customers.buffer);
    }
    if (!were_open && StoreNumber(context, shared::StoreTagField::support_network_offline) != 0 &&
        context.CustomerBpOpen)
        close_again();
}

// The second description of the current item as an information line (print_desc2 on).
void add_desc2_line(RegisterContext& context) {
    if (TerminalNumber(context, shared::TermTagField::print_desc2) == 0) return;
    const std::string desc2 = item_text(context, "DESC2");
    if (!desc2.empty()) BuildDetailLine(context, desc2, 0.0, "I");
}

ItemInputOptions input_options(const RegisterContext& context) {
    ItemInputOptions options;
    options.voidMode = context.VoidMode;
    options.scaleState = context.ScaleState;
    options.refundMode = context.RefundMode;
    options.pendingAmount = context.PendingAmount;
    options.secondFactor = context.MultiplyQuantity;
    options.quantity = context.Quantity;
    return options;
}

bool count_line(RegisterContext& context, shared::TotalsField count, shared::TotalsField amount_field) {
    const double amount = round_cents(line(context).real("amount"));
    const TotalsUpdate update =
        UpdateTotals(context, [&](const shared::TerminalTotals& terminal, const shared::GrandTotals&) {
            terminal.add_one(count);
            terminal.set_amount(amount_field, round_cents(terminal.amount(amount_field) - amount));
        });
    return update == TotalsUpdate::Written;
}

// Step i's jobs: the item key's job (when the entry is one of the item keys and no department
// text was used), then the job of the department key of the item's department.
void run_line_jobs(RegisterContext& context, const std::string& entry, bool department_used) {
    KeysHost& host = keys_host(context);
    const KeyboardRecord& keys = context.KeyboardLayout;
    std::string department = item_text(context, "DEPT");
    if (department.empty()) department = platform::trim(line(context).text("dept"));
    int department_job = 0;
    for (int d = 1; d <= kDepartmentKeys && !department.empty(); ++d) {
        if (platform::trim(keys.DepartmentCode(d)) == department) {
            department_job = keys.DepartmentJob(d);
            break;
        }
    }
    if (!department_used && !entry.empty()) {
        for (int r = 1; r <= kItemKeys; ++r) {
            if (platform::trim(keys.PresetItemCode(r)) == entry) {
                if (keys.PresetItemJob(r) != 0) host.RunCustomJob(context, keys.PresetItemJob(r));
                break;
            }
        }
    }
    if (department_job != 0) host.RunCustomJob(context, department_job);
}

// Step k: the tag-along items of the line's item, at most tagalong_limit of them.
void add_tagalongs(RegisterContext& context) {
    KeysHost& host = keys_host(context);
    const std::int64_t limit = StoreNumber(context, shared::StoreTagField::tagalong_limit);
    std::string tagalong = item_text(context, "TAGALONG");
    for (std::int64_t n = 0; n < limit && !tagalong.empty(); ++n) {
        context.SetEntryText(tagalong);
        context.PendingAmount = 0.0;
        context.PendingDepartment.clear();
        std::string code = tagalong;
        tagalong.clear();
        if (host.InputDetail(context, code, context.PendingDepartment, input_options(context)) <= 0) break;
        context.LogDiagnostic("reg return key op3 LP");
        std::string lookup = line_code(context);
        if (load_product(context, lookup, false, true, nullptr, context.Quantity) != 1) break;
        tagalong = item_text(context, "TAGALONG");
        if (CheckItemNeedsManager(context, 2) < 0) continue;
        AccumulateLinePoints(context);
        add_detail(context);
        add_desc2_line(context);
    }
}

// Step g. False when the host refused (nothing more is done for the entry).
bool gift_card_step(RegisterContext& context, std::vector<std::string>& kept) {
    if (static_cast<int>(item_number(context, "SERIAL?")) != kGiftCardSerialKind) return true;
    if (StoreNumber(context, shared::StoreTagField::GC_host) != kChaseGiftHost ||
        TerminalNumber(context, shared::TermTagField::network_service) != kNetworkServiceB)
        return true;
    const double amount = line(context).real("amount");
    const bool redeem = amount < 0.0;
    const bool reload = !redeem && static_cast<int>(item_number(context, "INV_TYPE")) == 1;
    GiftCardResult result;
    if (!keys_host(context).GiftCardOperation(context, reload, redeem, result)) return false;
    line(context).set_integer("stock", 1);
    char added[32];
    std::snprintf(added, sizeof added, "%.2f", std::atof(result.amountCents.c_str()) * 0.01);
    if (redeem) {
        kept = {"Card #  : " + result.cardNumber, "Auth #  : " + result.authorization,
                std::string("Redeemed: ") + added, ""};
    } else {
        kept = {"Card #: " + result.cardNumber, "Auth #: " + result.authorization,
                std::string("Added : ") + added, ""};
    }
    return true;
}

// Steps e to l for a ready line. False when the operation is to return at once.
bool add_ready_line(RegisterContext& context, std::string& code, const std::string& trimmed_entry,
                    bool department_used) {
    KeysHost& host = keys_host(context);
    context.LogDiagnostic("reg return key op LP");
    std::string lookup = line_code(context).empty() ? code : line_code(context);
    load_product(context, lookup, false, true, nullptr, context.Quantity);
    if (CheckItemNeedsManager(context, 2) < 0) return true;
    AccumulateLinePoints(context);

    // e. Membership lines and lines that need a customer.
    const std::uint8_t flags = static_cast<std::uint8_t>(context.CurrentLine.bytes()[125]);
    const bool membership = (line(context).integer("pts_item") & 0xF0) != 0;
    if (membership) {
        if (context.Sale.customerLoaded) {
            const bool positive = line(context).real("amount") >= 0.0 && line(context).integer("void") == 0 &&
                                  line(context).integer("refund") == 0;
            membership_customer(context, positive);
        } else {
            ask_customer(context);
        }
    } else if ((flags & kNeedsCustomerBit) != 0 && !context.Sale.customerLoaded) {
        ask_customer(context);
    }

    // f. The expiry date.
    if ((flags & kNeedsExpiryBit) != 0) {
        int days = static_cast<int>(line(context).real("qty"));
        const int rental = static_cast<int>(item_number(context, "RENTALDAYS"));
        if (rental != 0) days *= rental;
        if (host.ExpiryDate(context, item_text(context, "CODE"), days) && !context.Sale.customerLoaded)
            ask_customer(context);
    }

    // g. Gift cards of the hosted service.
    std::vector<std::string> kept;
    if (!gift_card_step(context, kept)) return false;

    // h. The line, its prescription number, and the kept lines printed after it.
    add_detail(context);
    if (context.PrescriptionLine) {
        AddPrescriptionNumberLine(context, context.PrescriptionNumber);
        context.PrescriptionLine = false;
    }
    for (const std::string& text : kept)
        context.form().PrintReceiptLine(text);
    context.ui().pump_events(0);
    if (context.Transaction) {
        const std::int64_t type = context.Transaction->header().integer("type");
        if (type == 1 || type == kReturnSaleType || type == 28) {
            context.ReceiptLineCode = line_code(context);
            const auto serials = serial_entered(context) ? entered_serials(context)
                                                         : std::vector<std::pair<std::string, double>>{};
            context.ReceiptSerialNumber = serials.empty() ? std::string() : serials.front().first;
        }
    }

    // i. Follow-up lines and jobs.
    if (!trimmed_entry.empty()) add_desc2_line(context);
    if (StoreNumber(context, shared::StoreTagField::GC_host) != 0 && !context.GiftCardNumbers.empty()) {
        context.LogDiagnostic("MenuPtr L");
        const double share =
            line(context).real("amount") / static_cast<double>(context.GiftCardNumbers.size());
        for (const std::string& number : context.GiftCardNumbers)
            BuildDetailLine(context, "#: " + number, share, "GC");
        context.GiftCardNumbers.clear();
    }
    if (serial_entered(context)) {
        context.LogDiagnostic("reg return key op2 LP");
        std::string reload = line_code(context);
        load_product(context, reload, false, true, nullptr, context.Quantity);
        for (const auto& [esn, price] : entered_serials(context)) {
            char text[64];
            std::snprintf(text, sizeof text, "%s:%s", "SN", esn.c_str());
            BuildDetailLine(context, text, price, "E");
        }
    }
    if (context.Transaction && context.Transaction->header().integer("type") == kReturnSaleType)
        host.RunCustomJob(context, kReturnSaleJob);
    run_line_jobs(context, trimmed_entry, department_used);

    // j. Refund and void totals.
    const int kind = static_cast<int>(line(context).integer("type"));
    // A totals file that could not be written was reported to the clerk by the totals update;
    // the line stays in the sale.
    if (context.RefundMode) {
        if (kind < 4 && !CountRefundLine(context)) context.LogDiagnostic("refund totals not written");
        host.RunKeyCustomJob(context, kFunctionRefund);
    } else if (context.VoidMode) {
        if (!CountVoidLine(context)) context.LogDiagnostic("void totals not written");
    }

    // k. Tag-along items.
    const std::string item_code = item_text(context, "CODE");
    if (line_code(context) == item_code || (TerminalNumber(context, shared::TermTagField::print_desc2) != 0 &&
                                            !item_text(context, "DESC2").empty()))
        add_tagalongs(context);

    // l. The modifier keypad of the line's code.
    host.ModifierKeypad(context, line_code(context));
    return true;
}

void clear_entry_modes(RegisterContext& context) {
    context.RefundMode = false;
    show_mode_caption(context, false, LanguageBlock::RefundCaption);
    context.ScaleState = 0;
    context.MultiplyPending = false;
    context.MultiplyCompanion = false;
    context.MultiplyPrice = 0.0;
    context.PendingTare = 0.0;
}

} // namespace

bool ReadScaleQuantity(RegisterContext& context, double& quantity) {
    const ScaleReading reading = ReadScale(context, kSaleScaleSeconds);
    if (reading.status != kScaleValid) {
        ShowScaleError(context);
        return false;
    }
    quantity = std::round(reading.weight * 0.0001 * 1000.0) / 1000.0;
    context.prompts().devices().scale_signal(0);
    return true;
}

bool IsItemForbiddingType(int type) {
    switch (type) {
    case 6:
    case 7:
    case 10:
    case 13:
    case 15:
    case 20:
    case 21:
    case 22:
    case 23:
    case 25:
    case 32:
    case 33:
    case 34:
    case 35:
        return true;
    default:
        return false;
    }
}

std::string NormaliseItemCode(std::string_view code, bool keep_leading_zeros_set) {
    std::string out(code);
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
        out.pop_back();
    if (!keep_leading_zeros_set) {
        const std::size_t first = out.find_first_not_of('0');
        out.erase(0, first == std::string::npos ? out.size() : first);
    }
    return out;
}

void AccumulateLinePoints(RegisterContext& context) {
    const double value = item_number(context, "POINTVAL");
    if (value == 0.0) return;
    shared::SaleFields current = line(context);
    if (current.integer("type") >= 4) return;
    if (line_code(context) != item_text(context, "CODE")) return;
    context.Sale.points = round_cents(context.Sale.points + round_cents(value * current.real("qty")));
    current.set_integer("points_mark", 1);
}

bool CountRefundLine(RegisterContext& context) {
    if (context.Cashier == 99) return true;
    const int kind = static_cast<int>(line(context).integer("type"));
    if (kind < 2)
        return count_line(context, shared::TotalsField::refund_count, shared::TotalsField::refund_amount);
    if (kind < 4)
        return count_line(context, shared::TotalsField::refund_hash_count,
                          shared::TotalsField::refund_hash_amount);
    return true;
}

bool CountVoidLine(RegisterContext& context) {
    if (context.Cashier == 99) return true;
    const int kind = static_cast<int>(line(context).integer("type"));
    if (kind < 2)
        return count_line(context, shared::TotalsField::void_count, shared::TotalsField::void_amount);
    if (kind < 4)
        return count_line(context, shared::TotalsField::void_hash_count,
                          shared::TotalsField::void_hash_amount);
    return true;
}

int ReturnKeyOperation(RegisterContext& context, bool& refused) {
    KeysHost& host = keys_host(context);
    const std::string entry = context.EntryText();
    const std::string trimmed = platform::trim(entry);

    // A sale is in progress while its transaction is open and not finished: the posted sale the
    // screen still shows after its tender (a payment on an order among them) takes no items, the
    // next item starts a new sale.
    const bool in_progress = !IsSaleClosed(context);

    // 1. Held-order recall by an "OH" code.
    if (IsHeldOrderBarcode(entry) && !in_progress) {
        host.RecallHeldOrder(context, HeldOrderNumber(entry));
        return 0;
    }

    // 2 and 3.
    if (!in_progress && trimmed.empty()) ResetHeaderDefault(context, 0);
    if (in_progress) {
        context.LogDiagnostic("order is active");
        if (IsItemForbiddingType(static_cast<int>(context.Transaction->header().integer("type"))))
            refused = true;
    }

    // 4. Nothing to add.
    if (refused || (context.PendingDepartment.empty() && entry.empty())) {
        context.LogDiagnostic("invalid || no dept || no prompt info");
        if (context.TransactionTypeChoice == kExchangeChoice && entry.empty()) {
            context.LogDiagnostic("POS_SWAP && no prompt info");
            context.VoidMode = !context.VoidMode;
            context.LogDiagnostic("show_void begin");
            show_mode_caption(context, context.VoidMode, LanguageBlock::VoidCaption);
            context.LogDiagnostic("show_void done");
        } else {
            beep(context.data());
        }
        context.LogDiagnostic("done show void");
        clear_entry_modes(context);
        return 0;
    }

    // 5 and 6.
    context.LogDiagnostic("valid || has dept || has prompt info");
    context.LogDiagnostic("ensure active order");
    RefreshSaleHeader(context);
    context.LogDiagnostic("done ensure active order");
    context.LogDiagnostic("original product code: " + entry);
    std::string code = NormaliseItemCode(entry, keep_leading_zeros(context));
    context.LogDiagnostic("valid product code: " + code);

    // 7. Returns and voids take a negative quantity.
    if ((context.RefundMode || context.VoidMode) && context.Quantity > 0.0)
        context.Quantity = -context.Quantity;

    // 8. Shift-scan digits.
    context.LogDiagnostic("begin shift scan");
    for (std::size_t i = 0; i < kShiftScanFlags; ++i)
        if (context.ShiftScanFlags[i] != 0) code += static_cast<char>('1' + i);
    context.LogDiagnostic("end shift scan");

    // 9. No transaction yet: the customer-profile line of a code entered at the phone prompt.
    // The line needs the sale, which is started here as step a would start it.
    if (!context.Sale.open) {
        context.LogDiagnostic("not record DLoaded");
        if (StoreNumber(context, shared::StoreTagField::customer_profile) != 0) {
            context.LogDiagnostic("customer profile");
            if (!context.ProfileCustomerCode.empty()) {
                context.TransactionTypeChoice = 0;
                EnsureSaleStarted(context);
                BuildDetailLine(context, context.ProfileCustomerCode, 0.0, "CP");
                context.ProfileCustomerCode.clear();
            }
            context.LogDiagnostic("customer profile done");
        }
    }

    // 10. The weight of a weighed department.
    if (context.ScaleState == 1) {
        context.LogDiagnostic("get scale");
        if (!ReadScaleQuantity(context, context.Quantity)) context.Quantity = 0.0;
        context.LogDiagnostic("get scale done");
    }

    // 11. The line, again while the item input asks for a repeat.
    const bool department_used = !context.PendingDepartment.empty();
    context.GiftCardNumbers.clear();
    context.RepeatEntry = false;
    do {
        context.RepeatEntry = false;
        if (!context.Sale.open) {
            context.TransactionTypeChoice = 0;
            EnsureSaleStarted(context);
        }
        context.LogDiagnostic("calling input_detail()");
        if (context.MultiplyPrice != 0.0) context.PendingAmount = context.MultiplyPrice;
        int result = host.InputDetail(context, code, context.PendingDepartment, input_options(context));
        // c. Dunmere: an unknown code opens the product search by code on the entry line.
        std::string chosen;
        if (result == -1 && IsClientDunmere(context) &&
            host.ProductCodeSearch(context, context.EntryText(), chosen)) {
            context.SetEntryText(chosen);
            code = chosen;
            result = host.InputDetail(context, code, context.PendingDepartment, input_options(context));
        }
        if (result == -1) {
            if (CheckFunctionSecurity(context, kFunctionSku, static_cast<int>(SecurityKind::Function)) != -1)
                host.EnterOpenItem(context, code, context.VoidMode, context.RefundMode, context.Quantity);
        } else if (result > 0) {
            if (!add_ready_line(context, code, trimmed, department_used)) return 0;
        }
    } while (context.RepeatEntry);

    // 12 and 13. The pending line and the promotion item.
    context.GiftCardNumbers.clear();
    host.AddPendingLine(context);
    if (context.Sale.promotion.pending()) {
        std::string promo = context.Sale.promotion.code;
        ItemInputOptions options = input_options(context);
        options.pendingAmount = context.Sale.promotion.amount;
        options.quantity = context.Sale.promotion.quantity;
        context.Sale.promotion = {};
        if (host.InputDetail(context, promo, std::string(), options) > 0) add_detail(context);
        context.Sale.promotion = {};
    }

    // 14.
    clear_entry_modes(context);
    return 0;
}

} // namespace reg
