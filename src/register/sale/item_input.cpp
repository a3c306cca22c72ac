/*
 * Turns an entered code or department number into a filled work line, or stops with a result that
 * tells refused from not found. input_detail drives it in a fixed order: resolve the code, apply
 * the limits, stock and rental rules, decode special barcodes, load, price and weigh the item,
 * then hand an ItemLineState to the line builder and compute the amount. The steps share
 * context.Sale.itemInput, the item record buffer in context.Handles and context.CurrentLine, so
 * each relies on what earlier ones wrote there. Side records for rentals and messages come last,
 * once nothing can refuse the entry any more.
 */
#include "register/sale/item_input.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/core/client_switches.h"
#include "register/core/dialog_look.h"
#include "register/core/file_bindings.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/rental_notice.h"
#include "register/core/setting_numbers.h"
#include "register/core/tobacco_tracking.h"
#include "register/customers/customer_entry.h"
#include "register/customers/customer_host.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/devices/scale.h"
#include "register/sale/form_min_age.h"
#include "register/sale/item_line.h"
#include "register/sale/price_entry.h"
#include "register/sale/product_lookup.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/serial_pick.h"
#include "register/sale/special_barcode_entry.h"
#include "register/signin/jenter.h"
#include "register/tables/ohqty_plu.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

constexpr int kQuestionBeep = 0x20;
constexpr int kRentalSerialKind = 6;
constexpr std::uint8_t kKeyedWeightBit = 0x10;
constexpr const char* kInsufficientQtyText = "Insufficient QTY\rProceed...?";
constexpr const char* kNoDepartmentText = "ERROR : PLU not associated with a Department";

std::string store_text(const RegisterContext& context, StoreTagField field) {
    return platform::trim(
        context.settings().text(context.settings().store_block(), shared::storetag_field(field)));
}

// A missing column reads as 0, which does not mean the same to each check: without QTY_REQ no
// quantity rule applies, but without WIC an item is refused in WIC mode.
double opt_number(const RecordView& view, std::string_view name) {
    return view.has_field(name) ? view.number(name) : 0.0;
}

// The view lies over the shared item buffer, so a PRICE set through it in input_detail is what
// BuildItemLine reads later.
RecordView item_view(RegisterContext& context) {
    RecordHandle& items = context.Handles.items;
    return context.layer().view(items.handle, items.buffer);
}

bool item_record_usable(const RegisterContext& context) {
    const RecordHandle& items = context.Handles.items;
    return items.open() && !items.buffer.empty();
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// What the item table tells of the entered code (step 2).
struct TableItem {
    // While false, the code stays as entered, the membership, stock, rental and message steps are
    // skipped, and the random-weight decoder gets its turn.
    bool known = false;
    std::string code;
    int membership = 0;
    int serial = 0;
    bool printMessage = false;
    std::string desc;
    std::string desc2;
};

// Copies from the item table what the early steps need, so they do not go back to it. A blank
// code, as in a department sale, is returned unknown without a look-up. A failure is logged, not
// raised, and the caller gets whatever was read up to then.
TableItem resolve_code(RegisterContext& context, const std::string& entered) {
    TableItem item;
    const std::string code = platform::trim(entered);
    if (code.empty()) return item;
    try {
        TTablePlu& items = main_form_tables(context).Items;
        if (!items.FindAnyNumber(code)) return item;
        item.known = true;
        item.code = platform::trim(items.FieldByName("code").AsString());
        // A whole number, or 1 and 0 for a logical field.
        const auto integer = [&](const char* name) {
            const platform::data::Field* f = items.FindField(name);
            if (f == nullptr || f->IsNull()) return 0;
            try {
                return static_cast<int>(f->AsInteger());
            } catch (const platform::FatalExitRequested&) {
                throw;
            } catch (const std::exception&) {
                return f->AsBoolean() ? 1 : 0;
            }
        };
        const auto text = [&](const char* name) {
            const platform::data::Field* f = items.FindField(name);
            return f != nullptr ? platform::trim(f->AsString()) : std::string();
        };
        item.membership = integer("membership");
        item.serial = integer("serial_");
        const platform::data::Field* message = items.FindField("print_mess");
        item.printMessage = message != nullptr && !message->IsNull() && message->AsBoolean();
        item.desc = text("desc");
        item.desc2 = text("desc2");
    } catch (const platform::FatalExitRequested&) {
        // Passed on ahead of the general handler, so that it is not logged and dropped as a failed
        // look-up. The other try blocks here follow the same order.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("input_detail lookup except ") + e.what());
    }
    return item;
}

// Step 5: false when the clerk does not proceed.
bool stock_step(RegisterContext& context, const std::string& code, double quantity) {
    // Starts as available, so a stock look-up that throws is logged and does not stop the sale.
    bool available = true;
    try {
        TOhQtyPlu_Frnt stock(context.settings());
        stock.ItemCode = code;
        stock.ShortQty = quantity;
        // Stock has to cover the lines already on the sale as well: with 3 of the code on open
        // lines and 2 entered now, AskedQty is 5 while ShortQty is 2.
        stock.AskedQty = SaleQuantityOfCode(context, code) + quantity;
        available = stock.IsQtyAvailable();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("input_detail stock except ") + e.what());
    }
    if (available) return true;
    sale_features(context).PlayMediaFile(
        context, ImagesFolder(context.settings().data_path("")) + kInsufficientQtySound, 1);
    return context.ui().confirm("", kInsufficientQtyText, platform::ui::buttons::YesNo) ==
           platform::ui::ModalResult::Yes;
}

// Step 6 for a rental item: false after the refusal's message.
bool rental_step(RegisterContext& context, const TableItem& item) {
    // The tests stop at the first refusal, so the clerk gets one message. The rental line itself
    // is not added here but at the end of input_detail, when the entry can no longer be refused.
    platform::ui::UiService& ui = context.ui();
    if (!RentalsInUse(context)) {
        ui.warning("", "System does not allow rentals");
        return false;
    }
    if (ItemOnOpenRental(context, item.code)) {
        ui.warning("", "This product is Out On Rental");
        return false;
    }
    const std::string posnum = SaleRegisterNumber(context);
    if (RentalLineExists(context, posnum, item.code)) {
        ui.warning("", "This rental: " + item.code + "\r" + item.desc + "\r" + item.desc2 +
                           "\ris already in current transaction");
        return false;
    }
    const std::string customer = SaleCustomerCode(context);
    // The customer's notice: a summary the customer host holds, written over by the rentals
    // table's own notice when there is one.
    std::string notice = customer_host(context).LoadRentals(customer);
    RentalNotice(context, customer, &notice);
    notice = lower(notice);
    if (notice.find("overdue") != std::string::npos) {
        ui.warning("", "Overdue Movie Must Be Returned");
        return false;
    }
    // A fine in the notice blocks the rental while CountCustomerFines gives 0 for this register
    // and customer; another count lets it through. An overdue notice, tested first, has no such
    // exception.
    if (notice.find("fine") != std::string::npos && CountCustomerFines(context, posnum, customer) == 0) {
        ui.warning("", "Outstanding Fine Must Be Paid");
        return false;
    }
    return true;
}

// Step 18: the four item checks, all evaluated; false when any failed (after the last beep).
bool item_checks(RegisterContext& context, const RecordView& item, double quantity) {
    // Failures are collected in a flag instead of returned at once, so the clerk sees all the
    // problems of one entry before it is refused.
    const ItemInputState& input = context.Sale.itemInput;
    bool failed = false;
    const int required = static_cast<int>(opt_number(item, "QTY_REQ"));
    // QTY_REQ 1 demands an entered quantity and 2 forbids one; other values set no rule. An item
    // with 2 passes when its code comes alone and fails after a quantity was keyed.
    if ((required == 1 && !input.quantityEntered) || (required == 2 && input.quantityEntered)) failed = true;
    if (quantity < 0.0 && TerminalNumber(context, TermTagField::block_negative_qty) != 0) {
        context.form().SetEntryPromptCaption(context.LanguageTexts.Text(LanguageBlock::SupervisorPrompt) +
                                             " :");
        Jenter& jenter = context.jenter();
        // The user file is opened here if it was closed, and then closed again after the login; a
        // file that was already open stays open.
        const bool opened = jenter.user_file() < 0;
        int user = 0;
        if (!opened || jenter.user_file_open() >= 0) {
            user = jenter.prompt_user_login(kNegativeQtySlot, kNegativeQtyLevel, 0);
            if (opened) jenter.user_file_close();
        }
        context.form().RedrawEntryPrompt();
        // user is still 0 when the user file would not open, so that case refuses the negative
        // quantity just as a login that returns 0 does.
        if (user == 0) failed = true;
    }
    if (context.WicMode && opt_number(item, "WIC") == 0.0) {
        AskWarning(context, "124", "", true);
        failed = true;
    }
    if (std::atoi(platform::trim(item.text("DEPT")).c_str()) == 0) {
        beep(context.data());
        context.ui().message_box(kNoDepartmentText, "", platform::ui::box_flags::OK);
        failed = true;
    }
    if (failed) beep(context.data());
    return !failed;
}

// Step 22 without a department: the not-found alert.
void not_found_alert(RegisterContext& context, const std::string& entered) {
    const std::int64_t alert = TerminalNumber(context, TermTagField::alert_plu_does_not_exist);
    if (alert == 0) {
        beep_kind(context.data(), kQuestionBeep);
        return;
    }
    SaleFeatures& features = sale_features(context);
    scale_device(context, static_cast<int>(alert));
    beep_kind(context.data(), kQuestionBeep);
    // The scanner is closed while the warning is up, and it must be opened again on the way out
    // even when a reward in progress skips the warning.
    features.ScannerClose(context);
    if (!context.Reward.inProgress) AskWarning(context, "106", entered, false);
    features.ScannerOpen(context);
}

const char* flag_text(bool on) {
    return on ? "TRUE" : "FALSE";
}

} // namespace

double SaleQuantityOfCode(const RegisterContext& context, std::string_view code) {
    if (!context.Transaction) return 0.0;
    const shared::TransactionBuffer& buffer = *context.Transaction;
    const std::string wanted = platform::trim(std::string(code));
    double total = 0.0;
    const int count = buffer.line_count();
    for (int i = 0; i < count; ++i) {
        const shared::ConstSaleFields line = buffer.line(i);
        if (line.integer("type") == kTextLineKind || line.integer("void") != 0) continue;
        // Quantities are summed with their sign: lines of 3 and -1 and a voided line of 2 give 2.
        // Both codes are trimmed, so padding does not hide a match.
        if (platform::trim(line.text("code")) == wanted) total += line.real("qty");
    }
    return total;
}

int LookUpRefundPrice(RegisterContext& context, double& price, std::string_view code) {
    if (!platform::fs::file_exists(context.settings().data_path("reftable.dbf"))) return 0;
    try {
        BpLayer& layer = context.layer();
        RecordHandle& file = context.Handles.refTable;
        if (!file.open()) {
            file.handle = layer.bp_open("REFTABLE");
            if (file.handle < 0) return 0;
            file.buffer = layer.bp_alloc_record(file.handle);
        }
        const std::string key = platform::trim(std::string(code));
        const int day = packed_day(today_packed(context.data()));
        RecordView row = layer.view(file.handle, file.buffer);
        layer.bp_select_tag_name(file.handle, "CODE");
        // The record buffer doubles as the search key, so it is cleared before CODE and DAYS go
        // in; values of an earlier row would otherwise stay in it.
        layer.bp_clear_record(file.handle, file.buffer);
        row.set_text("CODE", key);
        // The key is the code and the day of the month: an item has a row for each day it names.
        row.set_number("DAYS", day);
        // The row found is compared with both key parts before its price is used. On the 15th, a
        // row of the same code for day 14 does not count and price keeps the caller's value.
        if (layer.bp_seek(file.handle, file.buffer) == 1 && platform::trim(row.text("CODE")) == key &&
            static_cast<int>(row.number("DAYS")) == day)
            price = row.number("REFUND");
        return 1;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("LookUpRefundPrice except ") + e.what());
        return 0;
    }
}

bool CheckMinimumAge(RegisterContext& context, int minimum_age) {
    if (minimum_age <= 0) return true;
    TFormMin_Age form(context);
    TakeMainFormColourAndFont(context, form);
    // The clock is read once, so the form's today and its cut-off birth date agree even if
    // midnight passes.
    const platform::TDateTime today = context.clock().now();
    form.SetToday(today);
    form.SetLatestBirthDate(TFormMin_Age::LatestBirthDateFor(today, minimum_age));
    form.SetMinimumAge(minimum_age);
    form.SetDefaultBirthDate(minimum_age);
    if (context.form().HasTouchPanel()) form.AddTouchKeys();
    return form.ShowModal(context.ui()) == platform::ui::ModalResult::OK;
}

// Runs the entry from code to finished line and returns at the first refusal. Three strings must
// be kept apart: entered is what came in and is shown when nothing is found, code goes back to the
// caller, and resolved is what the line is built from. The prescription and lottery steps change
// resolved and leave code alone. A refusal may leave the work line partly filled, so it is valid
// only with kItemInputReady.
int input_detail(RegisterContext& context, std::string& code, std::string_view department,
                 const ItemInputRequest& request) {
    ItemInputState& input = context.Sale.itemInput;
    SaleFeatures& features = sale_features(context);
    const std::string dept(department);
    const std::string entered = code;
    double quantity = request.quantity;
    double price = request.price;

    // 1, 2: the code resolved to the item's primary code.
    context.LogDiagnostic("input_detail() " + code + " " + dept);
    const TableItem table = resolve_code(context, code);
    std::string resolved = table.known ? table.code : code;
    if (table.known) code = resolved;

    // 3: the membership customer of the Quillan edition.
    if (IsClientQuillan(context) && table.known && table.membership > 0 && !SaleHasLoadedCustomer(context) &&
        InputCustomer(context, std::string(), -1) != 1)
        return kItemInputRefused;

    // 4: the tobacco limit.
    bool tobacco_exceeded = false;
    // A tobacco check that throws is logged and treated as within the limit.
    try {
        tobacco_exceeded = TobaccoLimitExceeded(context, resolved, quantity);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("input_detail tobacco except ") + e.what());
    }
    if (tobacco_exceeded) {
        beep(context.data());
        features.PlayMediaFile(context, kTobaccoLimitSound, 1);
        return kItemInputRefused;
    }

    // 5: the on-hand stock.
    if (StoreNumber(context, StoreTagField::warn_on_hand_going_negative) != 0 && table.known &&
        quantity > 0.0 && !platform::trim(resolved).empty() && !stock_step(context, resolved, quantity))
        return kItemInputRefused;

    // 6: rentals and the additional message.
    bool rental_line = false;
    bool message_line = false;
    // The rental comes first: a rental item that also has a message gets the rental record and no
    // message line.
    if (table.known && table.serial == kRentalSerialKind) {
        if (!rental_step(context, table)) return kItemInputRefused;
        rental_line = true;
    } else if (table.known && table.printMessage) {
        message_line = true;
    }

    // 7 to 9: the prescription, lottery and random-weight codes.
    input.prescriptionLine = false;
    // The marks of the previous entry are cleared here, because BuildItemLine picks the price
    // source by them and would otherwise price this item with an old barcode's amount.
    input.prescriptionAmount = 0.0;
    input.lotteryLine = false;
    input.lotteryCode.clear();
    input.lotteryAmount = 0.0;
    input.randomWeightLine = false;
    if (TerminalNumber(context, TermTagField::support_prescription_barcode) != 0) {
        double amount = 0.0;
        // The decoder is called on a re-entry too, but its result is then ignored, so an existing
        // line keeps its code and price.
        if (features.DecodePrescriptionBarcode(context, resolved, request.reentry, amount) &&
            !request.reentry) {
            input.prescriptionLine = true;
            input.prescriptionAmount = amount;
            resolved = PrescriptionProductCode(context);
            price = amount;
        }
    }
    if (context.Options.SupportLottery) {
        std::string lottery_code;
        double amount = 0.0;
        if (features.DecodeLotteryBarcode(context, resolved, request.reentry, lottery_code, amount) &&
            !request.reentry) {
            input.lotteryLine = true;
            input.lotteryCode = lottery_code;
            input.lotteryAmount = amount;
            resolved = lottery_code;
        }
    }
    // Tried only for codes the item table does not know, so an item stored under such a number is
    // sold as itself. On success resolved follows the rewritten code.
    if (!table.known &&
        DecodeRandomWeightCode(context, code, request.refund, request.reentry, request.returnSale) == 1) {
        input.randomWeightLine = true;
        resolved = code;
    }
    // 10.
    context.LogDiagnostic(std::string("flgPrescriptionInd=") + flag_text(input.prescriptionLine));
    context.LogDiagnostic(input.lotteryLine ? "flgLotterInd=TRUE" : "flgLotteryInd=FALSE");
    context.LogDiagnostic(std::string("RandomWeightInd=") + flag_text(input.randomWeightLine));

    // 11: the work line.
    context.CurrentLine.clear();
    shared::SaleFields line = context.CurrentLine.fields();
    line.set_integer("clerk", context.Clerk);
    line.set_text("code", resolved);
    // A department sale skips the look-up, so this starting value sends it on to
    // BuildDepartmentLine below.
    int result = kItemInputNotFound;
    double serial_total = 0.0;
    const bool item_search = dept.empty();

    if (item_search) {
        // 13: the look-up.
        context.LogDiagnostic("input detail LP");
        result = load_product(context, resolved, !request.reentry, request.forced, &serial_total, quantity);
        const bool usable = item_record_usable(context);
        const bool found = result == 1 && usable;
        if (usable) {
            RecordView item = item_view(context);

            // 14: amounts from a numeric touch key are cents.
            if (found && item.number("PRICE") == 0.0 && input.quantityFromTouchKey) {
                // With no price, a touch-key quantity of 250 becomes a price of 2.50 for a
                // quantity of 1. With a price of 250, the price becomes 2.50 and the quantity
                // stands.
                if (price != 0.0) {
                    price = round_cents(price * 0.01);
                } else {
                    price = round_cents(quantity * 0.01);
                    quantity = 1.0;
                }
            }
            // 15: the first kitchen line of a table-service sale.
            if (result != 0 && input.tableServiceOpen && input.firstKitchenLine == 0 &&
                opt_number(item, "NOREMOTE") == 0.0 && item.number("TYPE") < 4.0 && context.Transaction)
                input.firstKitchenLine = context.Transaction->line_count();
            // 16: imported lines bring their price.
            if (found && input.importingLines) item.set_number("PRICE", price);
            // 17: zero price.
            if (found && item.number("PRICE") == 0.0 && item.number("TYPE") == 0.0) {
                // Serial kinds up to the gift card take the given price without a prompt on a
                // re-entry or when their serials brought a total. Otherwise they go through the
                // tests below like a plain item.
                const int serial = static_cast<int>(opt_number(item, "SERIAL?"));
                const std::string rounding_code =
                    store_text(context, StoreTagField::cash_rounding_product_code);
                if (serial >= 1 && serial <= kSerialKindGiftCard &&
                    (request.reentry || serial_total != 0.0)) {
                    item.set_number("PRICE", price);
                } else if (platform::trim(resolved) == rounding_code) {
                    // The cash-rounding item keeps its price of 0.
                } else if (!request.reentry &&
                           StoreNumber(context, StoreTagField::prompt_zero_price_plu) != 0) {
                    double asked = 0.0;
                    if (PromptPrice(context, asked, resolved, "") != 1) return kItemInputRefused;
                    // Written into the record buffer, where the line builder finds it. Passing it
                    // to SetLocalItemPrice is a separate step under its own setting.
                    item.set_number("PRICE", asked);
                    if (StoreNumber(context, StoreTagField::update_zero_price_plu) != 0)
                        SetLocalItemPrice(context, platform::trim(item.text("CODE")), asked);
                }
            }
            // 18: the item checks.
            if (found && !item_checks(context, item, quantity)) return kItemInputRefused;
            // 19: weighing.
            if (found && !input.randomWeightLine) {
                WeighingInput weighing;
                weighing.reentry = request.reentry;
                weighing.refund = request.refund;
                weighing.returnSale = request.returnSale;
                weighing.weightMode = request.weightMode;
                weighing.quantity = quantity;
                weighing.quantityEntered = input.quantityEntered;
                weighing.scaleUom = static_cast<std::uint8_t>(line.integer("scale_uom"));
                const WeighingOutcome weighed = WeighItemInput(context, item, weighing);
                if (!weighed.accepted) return kItemInputRefused;
                // The weighed quantity replaces the requested one for the rest of the entry. The
                // unit must be on the line before BuildItemLine, which adds its rental bits to
                // that byte.
                quantity = weighed.quantity;
                line.set_integer("scale_uom", weighed.scaleUom);
            }
        }
    }

    // 20: the fines item.
    const std::string fines_code = store_text(context, StoreTagField::fines_product_code);
    // An empty setting is ruled out first, since it would equal the blank code of a department
    // sale. The result of this second load decides how the line is built.
    if (!fines_code.empty() && fines_code == platform::trim(resolved)) {
        result = load_product(context, resolved, !request.reentry, request.forced, &serial_total, quantity);
        line.set_text("code", resolved);
    }

    // 21, 22: the line.
    ItemLineState state;
    state.refund = request.refund;
    state.returnSale = request.returnSale;
    state.price = price;
    state.forQty = request.forQty;
    state.quantity = quantity;
    state.serialTotal = serial_total;
    state.code = platform::trim(resolved);
    state.department = platform::trim(dept);
    state.randomWeight = input.randomWeightLine;
    if (result == 1 && item_record_usable(context)) {
        if (BuildItemLine(context, state) != 1) return kItemInputRefused;
    } else {
        // While a kit scan check is open, a code that gave no item is refused without the
        // not-found alert.
        if (input.kitScanForm && !input.kitScanForm->Closed()) return kItemInputRefused;
        if (dept.empty()) {
            not_found_alert(context, entered);
            return result;
        }
        if (BuildDepartmentLine(context, state) != 1) return kItemInputNotFound;
    }

    // 23: the minimum age, once per sale.
    if (state.minimumAge > 0 && !input.ageVerified) {
        // Asked after the line is built, because the builder reads the age from the department
        // record.
        if (!CheckMinimumAge(context, state.minimumAge)) {
            beep(context.data());
            return kItemInputRefused;
        }
        input.ageVerified = true;
    }
    // 24, 25: the refund and weight marks.
    if (request.refund) line.set_integer("refund", 1);
    if (request.weightMode != kWeightNone) {
        std::int64_t uom = TerminalNumber(context, TermTagField::scale_uom) & 0xff;
        // With a terminal unit of 0x02, a scale-key weight stores 0x02 and a keyed one 0x12.
        if (request.weightMode != kWeightScaleKey) uom |= kKeyedWeightBit;
        line.set_integer("scale_uom", uom);
    }
    // 26: the amount.
    ComputeLineAmount(context, state);
    // 27: the side records.
    if (rental_line) AddRentalLine(context, SaleRegisterNumber(context), state.code);
    // The rental and message records are written last, so an entry refused at an earlier step
    // leaves none behind.
    if (message_line) AddItemMessageLine(context, SaleRegisterNumber(context), state.code);
    return kItemInputReady;
}

} // namespace reg
