/*
 * Answers the sale's calls into printing, customers, pricing, devices and prompts with default
 * member bodies that a derived host may override. Callers fetch the installed host with
 * sale_features and call its virtual members; most bodies hand the context on to a free function
 * of namespace reg, and some do nothing. The class holds no data: what the bodies share lives in
 * the context (the sale, the devices, the main form's tables, the prompts). The name lookups and
 * the scanner's opening log ordinary exceptions and carry on, but let FatalExitRequested through.
 * ReadPrompt asks on the main form's prompt line, or through an input query when there is no entry
 * panel.
 */
#include "register/sale/sale_hosts.h"

#include <QLabel>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/client_switches.h"
#include "register/core/discount_label.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_tables.h"
#include "register/core/media_playback.h"
#include "register/core/prompt_line.h"
#include "register/core/register_context.h"
#include "register/core/screen_texts.h"
#include "register/customers/cloth_labels.h"
#include "register/customers/customer_entry.h"
#include "register/customers/customer_panel.h"
#include "register/customers/sale_customer.h"
#include "register/customers/serial_items.h"
#include "register/data/settings_files.h"
#include "register/devices/serial_devices.h"
#include "register/devices/unified_pos.h"
#include "register/print/kitchen_copies.h"
#include "register/print/printer_detail.h"
#include "register/print/special_order_label.h"
#include "register/sale/coupon_entry.h"
#include "register/sale/discounts.h"
#include "register/sale/item_panel.h"
#include "register/sale/item_pricing.h"
#include "register/sale/line_edit.h"
#include "register/sale/order_pick_lists.h"
#include "register/sale/price_levels.h"
#include "register/sale/second_panels.h"
#include "register/sale/serial_pick.h"
#include "register/sale/special_barcode_entry.h"
#include "register/sale/subtotal.h"
#include "register/sale/tender_checks.h"
#include "register/sale/totals_display.h"
#include "register/signin/jinput.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

// The names are string literals, so the pointer stays valid and is not to be freed. The switch has
// no default label, which lets a compiler warn when a new target is added without a name.
const char* to_string(HeaderPrintTarget target) {
    switch (target) {
    case HeaderPrintTarget::ReceiptPrinter:
        return "receipt printer";
    case HeaderPrintTarget::Journal:
        return "journal";
    case HeaderPrintTarget::RemoteJournal:
        return "remote journal";
    case HeaderPrintTarget::KitchenRemote:
        return "kitchen remote";
    case HeaderPrintTarget::ScreenFile:
        return "screen file";
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer, so the
    // caller still gets a printable text and not a null pointer.
    return "?";
}

void LogNotAvailable(RegisterContext& context, std::string_view what) {
    context.LogDiagnostic(std::string(what) + " not available");
}

int SaleFeatures::PriceTypeByTime(RegisterContext& context) {
    // The reg:: is needed: inside the member the plain name finds the member first, and the call
    // would go back through the virtual function instead of reaching the free one. The other
    // bodies that share a name with their free function depend on it in the same way.
    return reg::PriceTypeByTime(context);
}

void SaleFeatures::ShowPriceLevelName(RegisterContext& context) {
    PriceLevelName(context);
}
void SaleFeatures::ClearCustomerReceiptPanel(RegisterContext& context) {
    ClearReceiptPanel2(context);
}
// The serial numbers chosen in the sale before are free again (with serialized inventory);
// the register keeps no clerk key list of its own to start anew.
void SaleFeatures::ResetClerkSelections(RegisterContext& context) {
    ClearSelectedSerials(context);
}
// Empty bodies, here and further down, make these steps optional: a derived host overrides the
// ones it has a panel or display for, and the sale can call them without asking first.
void SaleFeatures::ResetMenuPanel(RegisterContext&) {}
void SaleFeatures::ShowMainMenuPanel(RegisterContext&) {}
void SaleFeatures::CloseDetailMenu(RegisterContext& context) {
    reg::CloseDetailMenu(context);
}
void SaleFeatures::OpenDetailMenu(RegisterContext& context, int row) {
    reg::OpenDetailMenu(context, row);
}
void SaleFeatures::CalculateSubtotal(RegisterContext& context) {
    reg::CalculateSubtotal(context);
}
void SaleFeatures::ShowTotals(RegisterContext& context) {
    reg::ShowTotals(context);
}
void SaleFeatures::ShowDiscountLines(RegisterContext& context) {
    DrawDiscountLines(context);
}
void SaleFeatures::ShowCustomerPanel(RegisterContext& context) {
    reg::ShowCustomerPanel(context);
}
void SaleFeatures::ResetCustomerDisplay(RegisterContext&) {}

// The guarded load reads the code from the sale's header, where the callers took it from; a
// header without a code clears the loaded flag of the sale before.
void SaleFeatures::LoadCustomer(RegisterContext& context, std::string_view) {
    _load_customer(context);
}

// The customer table is put on the sale's customer again: a panel drawn meanwhile may have
// closed it.
bool SaleFeatures::CustomerNameAndPhone(RegisterContext& context, std::string& last_name,
                                        std::string& phone) {
    // The two texts are meant for use only on true. A sale without a loaded customer leaves them
    // as they were and spares the table search, while a failure at the phone field comes after
    // last_name has been written.
    if (!context.Sale.customerLoaded) return false;
    try {
        TTableCustomer& customers = main_form_tables(context).Customers;
        if (!customers.FindKey(SaleCustomerCode(context))) return false;
        last_name = platform::trim(customers.FieldByName("lastname").AsString());
        phone = platform::trim(customers.FieldByName("phone").AsString());
        return true;
    } catch (const platform::FatalExitRequested&) {
        // Handlers are tried in order, so this one must stay ahead of the std::exception handler:
        // a request to end the program has to travel on and not end as a logged lookup failure.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("customer name and phone except: ") + e.what());
        return false;
    }
}

// Opens a user table of its own for the one search, so no shared table is moved. An unknown user
// and a failed read both give the empty text; only the failed read leaves a line in the log.
std::string SaleFeatures::UserName(RegisterContext& context, int user) {
    try {
        TTableUser users(context.settings());
        if (users.FindCode(user)) return platform::trim(users.FieldByName("name").AsString());
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("user name except: ") + e.what());
    }
    return {};
}

bool SaleFeatures::RepriceStoredLine(RegisterContext& context, int slot, double* point_value) {
    return RepriceLoadedLine(context, slot, point_value);
}

void SaleFeatures::RequireCustomer(RegisterContext& context) {
    reg::RequireCustomer(context, 1);
}

int SaleFeatures::EnterCustomer(RegisterContext& context) {
    return InputCustomer(context, "", -1);
}

std::string SaleFeatures::ChooseCustomerSpecialOrder(RegisterContext& context,
                                                     std::string_view customer_code) {
    // The client that keeps contracts lists its order master instead of the special orders.
    std::unique_ptr<TQrySpecial> query;
    // Only the query's class differs between the two clients. TQryBntOrdMt is held as a
    // TQrySpecial, so the same dialog function serves both, and the query lives until that
    // function has returned the chosen order.
    if (IsClientBrantel(context))
        query = std::make_unique<TQryBntOrdMt>(context.settings());
    else
        query = std::make_unique<TQrySpecial>(context.settings());
    return SpecialOrdersOnCustomer(context, *query, customer_code);
}

void SaleFeatures::RefreshCashRounding(RegisterContext&) {}
void SaleFeatures::ShowPartSync(RegisterContext&) {}
void SaleFeatures::AttachReceiptList(RegisterContext&) {}
void SaleFeatures::RefreshSecondMonitor(RegisterContext&) {}

void SaleFeatures::PrintOrderKitchenCopy(RegisterContext& context) {
    PrintSpecialOrderKitchenCopy(context);
}

void SaleFeatures::PrintSpecialOrderLabels(RegisterContext& context) {
    reg::PrintSpecialOrderLabels(context);
}

void SaleFeatures::PrintDetailLine(RegisterContext& context, int line_index, std::string_view quantity_text,
                                   std::string_view amount_text) {
    // Turns the host's "empty means none" into the optional that printer_detail takes: "2" arrives
    // as a text, "" as nullopt. The optional holds a view and no copy, so the caller's text must
    // last through the call, as it does here.
    const auto given = [](std::string_view text) {
        return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
    };
    printer_detail(context, line_index, given(quantity_text), given(amount_text));
}

void SaleFeatures::ClearCustomerTotalPanel(RegisterContext& context) {
    ClearTotalPanel2(context);
}
void SaleFeatures::ShowTotalPanel(RegisterContext& context) {
    ShowTotalPanel2(context);
}

void SaleFeatures::RegisterHook(RegisterContext& context, int event, int line_index) {
    // The event number is passed on unchecked; this body does not itself limit the hook to event
    // 0.
    PrintClothLabels(context, event, line_index);
}

void SaleFeatures::RefreshItemPanel(RegisterContext& context) {
    const int row = SelectedLineIndex(context);
    // A negative index means that no line is selected; the panel is then left showing what it had.
    if (row >= 0) ShowItemPanel(context, row);
}
void SaleFeatures::RefreshScreen(RegisterContext&) {}

void SaleFeatures::QuickAddProduct(RegisterContext& context, std::string_view code) {
    context.QuickAdd.addProduct(context, code);
}

std::string SaleFeatures::DiscountLabel(RegisterContext& context, int) {
    // The text is looked up on each call, so a change of language texts takes effect at once. An
    // empty entry is replaced before the call, so reg::DiscountLabel is never given an empty
    // fallback. The line index plays no part.
    std::string fallback = context.LanguageTexts.TextAt(static_cast<std::size_t>(kLineDiscountText));
    if (fallback.empty()) fallback = "Discount";
    return reg::DiscountLabel(context, fallback);
}

int SaleFeatures::PoleDisplayWrite(RegisterContext& context, int row, std::string_view text,
                                   bool clear_first) {
    if (!context.Devices) return -1;
    // Clearing is a write of an empty text to the same row, so it has to come before the real
    // text. Its result is dropped; the caller gets the result of the second write only.
    if (clear_first) context.Devices->pole_display_line(row, "", false);
    return context.Devices->pole_display_line(row, text, false);
}

int SaleFeatures::PoleDisplayClear(RegisterContext& context, int row) {
    // Without devices this answers 0 where PoleDisplayWrite answers -1, so a caller must not test
    // the two results alike.
    if (!context.Devices) return 0;
    // The display's own select code and the row's character (control code 2, "1" + row): the
    // row's text that follows replaces what it showed.
    return context.Devices->pole_display_select(row);
}

void SaleFeatures::LineDisplayClear(RegisterContext& context) {
    // A register without UnifiedPOS displays has a null pointer here; this call and the two text
    // calls below then do nothing and log nothing.
    if (context.UnifiedPOS) context.UnifiedPOS->ClearText();
}

void SaleFeatures::LineDisplayText(RegisterContext& context, int row, std::string_view text) {
    if (context.UnifiedPOS) context.UnifiedPOS->DisplayTextAt(row, std::string(text));
}

void SaleFeatures::LineDisplayTextRightJustified(RegisterContext& context, int row, std::string_view text) {
    if (context.UnifiedPOS) context.UnifiedPOS->DisplayTextRightJustified(row, std::string(text));
}

void SaleFeatures::ResetGiftCardForm(RegisterContext&) {}
void SaleFeatures::ReopenGivexReferences(RegisterContext&) {}

SaleFeatures& sale_features(RegisterContext& context) {
    // Thrown so that callers can use the reference without a null test. The host stays owned by
    // the context, and calls through the reference reach the overrides of the derived class.
    if (!context.SaleFeatureHost) throw std::logic_error("SaleFeatures is not installed");
    return *context.SaleFeatureHost;
}

} // namespace reg

namespace reg {

namespace {

// Whether a prompt's tag names a touch keypad (capitals, digits and underscores) rather than
// the field's role ("price prompt", "QTY ADJUST" has a blank).
bool names_keypad(const std::string& tag) {
    // Without this test the loop would run zero times and an empty tag would count as a keypad
    // name; as it is, PromptLineOf files it as an empty role.
    if (tag.empty()) return false;
    // Plain range tests keep the answer independent of the locale. "YES_NO" passes, "QTY ADJUST"
    // fails at its blank and "price prompt" at its first small letter.
    for (char c : tag)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

} // namespace

FunctionPrompt PromptLineOf(const SalePrompt& prompt) {
    FunctionPrompt line;
    const std::string caption = platform::trim(prompt.caption);
    const std::string asked = platform::trim(prompt.prompt);
    // Trimming serves the comparison, so that blanks alone do not make two texts differ. Caption
    // "Price" with prompt "Enter amount" gives "Price  Enter amount"; caption " Qty " with prompt
    // "Qty" gives "Qty" once; an empty prompt leaves the caption alone, and when both are empty
    // the line has no caption.
    if (asked.empty())
        line.caption = prompt.caption;
    else if (caption.empty() || caption == asked)
        line.caption = prompt.prompt;
    else
        line.caption = caption + "  " + prompt.prompt;
    line.text = prompt.text;
    line.maxLength = prompt.maxLength;
    line.inputKind = prompt.picture;
    line.exitKeys = prompt.exitKeys;
    line.readOnly = prompt.readOnly;
    // The tag fills exactly one of the two fields, and the other keeps its default.
    if (names_keypad(prompt.tag))
        line.keypad = prompt.tag;
    else
        line.role = prompt.tag;
    return line;
}

int SaleFeatures::ReadPrompt(RegisterContext& context, SalePrompt& prompt) {
    if (context.form().EntryPanel()) {
        FunctionPrompt line = PromptLineOf(prompt);
        const int key = RunPromptLine(context, line);
        // The prompt line worked on its own copy, so Escape (27) leaves the caller's starting text
        // as it was. An exit key or a touch key stores the typed text just as Enter does, and the
        // caller tells them apart by the returned key.
        if (key != 27 && !prompt.readOnly) prompt.text = line.text;
        return key;
    }
    // A copy again, so that Cancel leaves prompt.text alone. This route uses neither picture, exit
    // keys nor tag, and can answer only 13 or 27.
    std::string value = prompt.text;
    if (!context.ui().input_query(prompt.caption, prompt.prompt, value)) return 27;
    // Must come before the text is stored: the query lets the user type, and a read-only prompt
    // has to give its text back unchanged.
    if (prompt.readOnly) return 13;
    // The query is not told the limit, so the entry is cut afterwards: with maxLength 20, 25 typed
    // characters keep the first 20. The count is in bytes, and a maxLength of 0 or less means no
    // limit.
    if (prompt.maxLength > 0 && value.size() > static_cast<std::size_t>(prompt.maxLength))
        value.resize(static_cast<std::size_t>(prompt.maxLength));
    prompt.text = value;
    return 13;
}

int SaleFeatures::ValidateSerialNumbers(RegisterContext& context, std::string_view item_code,
                                        std::string_view serial, int kind, double price, bool positive) {
    return reg::ValidateSerialNumbers(context, item_code, serial, kind, price, positive);
}

bool SaleFeatures::PickSerialNumber(RegisterContext& context, const SerialPickRequest& request,
                                    std::string& esn) {
    TFormESN_Search form(context);
    form.setWindowTitle(QString::fromStdString(request.title));
    form.LabelDesc->setText(QString::fromStdString(request.description));
    // The form is given the address of the main form's own list and not a copy, so it works with
    // the serials already selected in this register. It has to be set before Execute runs the
    // form.
    form.Selected = &main_form_tables(context).SelectedSerials;
    TTableSnMasterFrnt serials(context.settings());
    // On false esn is not touched, so the caller's earlier value stands.
    if (!form.Execute(request.itemCode, request.status, serials)) return false;
    esn = form.Result;
    return true;
}

std::string SaleFeatures::SwipedTrack(RegisterContext& context, int track) {
    // The scanner text is copied and not emptied, so a second call gives the same swipe until
    // something else changes the buffer.
    return track == 1 ? context.prompts().scan_buffer : std::string();
}

int SaleFeatures::VoidLine(RegisterContext& context, int line_index) {
    // The callers correct the line the receipt list has selected.
    if (line_index != SelectedLineIndex(context)) {
        context.LogDiagnostic("VoidLine: line " + std::to_string(line_index) + " is not selected");
        return -1;
    }
    return reg::VoidLine(context, true);
}

void SaleFeatures::ShowTareLabel(RegisterContext& context, double tare) {
    reg::ShowTareLabel(context, tare);
}

int SaleFeatures::PriceLevelChangeAllowed(RegisterContext& context) {
    return CheckPriceLevelChange(context);
}

void SaleFeatures::PlayMediaFile(RegisterContext& context, std::string_view file, int times) {
    reg::PlayMediaFile(context, file, times);
}

bool SaleFeatures::DepartmentAutoPrice(RegisterContext&, double&, std::string_view) {
    // The total is left as it came in, and false tells the caller that no automatic price was
    // applied.
    return false;
}

bool SaleFeatures::DecodePrescriptionBarcode(RegisterContext& context, std::string_view code, bool reentry,
                                             double& amount) {
    // Only a result of 1 counts as a decoded code; any other becomes false. The amount goes to the
    // reader by reference, so it is to be used only on true. The lottery decoder below follows the
    // same rule.
    return ParsePrescriptionBarcode(context, code, reentry, amount) == 1;
}

bool SaleFeatures::DecodeLotteryBarcode(RegisterContext& context, std::string_view code, bool reentry,
                                        std::string& item_code, double& amount) {
    return ParseLotteryBarcode(context, code, reentry, item_code, amount) == 1;
}

void SaleFeatures::ScannerSend(RegisterContext& context, std::string_view bytes) {
    if (context.Devices) context.Devices->barcode_scanner_send(bytes);
}

void SaleFeatures::ScannerClose(RegisterContext& context) {
    if (context.Devices) context.Devices->barcode_scanner_close();
}

void SaleFeatures::ScannerOpen(RegisterContext& context) {
    if (!context.Devices) return;
    // Only opening is guarded: a scanner that cannot be opened is logged and the sale goes on
    // without it, while an exception from sending or closing reaches the caller.
    try {
        context.Devices->barcode_scanner_open();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("barcode_scanner_open except ") + e.what());
    }
}

int SaleFeatures::CouponEntry(RegisterContext& context, std::string_view amount_text, int function) {
    return reg::CouponEntry(context, amount_text, function, false, false);
}

} // namespace reg
