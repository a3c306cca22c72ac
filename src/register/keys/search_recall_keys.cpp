// Customer, search, recall and reprint keys (search_recall_keys.h).
#include "register/keys/search_recall_keys.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "register/core/customer_files.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_services.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/core/touch_layout.h"
#include "register/customers/air_miles.h"
#include "register/customers/customer_edit.h"
#include "register/customers/customer_panel.h"
#include "register/customers/profile_check.h"
#include "register/customers/sale_customer.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "register/keys/cash_office_keys.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_patterns.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/small_operations.h"
#include "register/print/held_sales.h"
#include "register/print/packing_slips.h"
#include "register/print/receipt_print.h"
#include "register/sale/customer_info_form.h"
#include "register/sale/line_edit.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr int kCustomerDataFunctionJob = 7;
constexpr int kReprintFunctionJob = 22;
constexpr int kSearchDescriptionFunction = 36;
constexpr int kSearchOrderFunction = 38;
constexpr int kPreviousSaleFunction = 41;
constexpr int kNextSaleFunction = 42;
constexpr int kReprintRemoteFunction = 71;
constexpr int kReprintSecondaryFunction = 161;
constexpr int kQuotationFunction = 169;
// The copy kinds of PrintTransaction (receipt_print.h).
constexpr int kCopyReprint = 1;
constexpr int kCopyRemote = 2;
constexpr int kCopyQuotation = 3;
// The link mode in which the customer functions also work offline.
constexpr std::int64_t kCustomersOfflineMode = 3;

std::int64_t network_offline_mode(const RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    return settings.number(settings.store_block(),
                           shared::storetag_field(shared::StoreTagField::support_network_offline));
}

// Offline, the customer functions run only in the link mode that keeps the customers local.
bool customers_reachable(const RegisterContext& context) {
    // The setting is read only when the register is offline. With OfflineFlag 1 a setting of 3
    // lets the function run and a setting of 1 refuses it.
    return context.OfflineFlag == 0 || network_offline_mode(context) == kCustomersOfflineMode;
}

// The subtotal is worked out first, so that the totals shown follow the sale as it stands now.
void redraw_totals(RegisterContext& context) {
    CalculateSubtotal(context);
    ShowTotals(context);
}

// The customer-entry mark of the sale, cleared when the entry ends, also by an exception.
class CustomerEntryMark {
public:
    explicit CustomerEntryMark(RegisterContext& context) : context_(context) {
        context_.Sale.customerEntryActive = true;
    }
    // The mark is set to false, not put back to its earlier value, so two marks must not be
    // nested: the inner one's end would clear the outer one's. Copying is deleted for the same
    // reason, as a copy's end would clear the mark early.
    ~CustomerEntryMark() { context_.Sale.customerEntryActive = false; }
    CustomerEntryMark(const CustomerEntryMark&) = delete;
    CustomerEntryMark& operator=(const CustomerEntryMark&) = delete;

private:
    RegisterContext& context_;
};

} // namespace

void CustomerDataKey(RegisterContext& context, FunctionCall&) {
    // The header is refreshed before the offline test, so this happens even when the key is then
    // refused.
    RefreshSaleHeader(context);
    if (!customers_reachable(context)) {
        RefuseFunction(context);
        return;
    }
    int chosen = 0;
    const bool opened = WithCustomerFiles(context, [&] {
        // The mark lives only as long as this lambda, so it is already cleared when the totals are
        // redrawn below.
        CustomerEntryMark mark(context);
        context.SetEntryText("");
        chosen = keys_host(context).InputCustomer(context, "", -1);
    });
    // When the customer files did not open, the key ends quietly, with no redraw and no job.
    if (!opened) return;
    // The totals are redrawn whatever the entry returned. Only a result of 1, a customer chosen,
    // also runs the job.
    redraw_totals(context);
    // The customer's information lines are not shown: the selection stays on the item line.
    SelectShownLine(context);
    if (chosen == 1) RunFunctionJob(context, kCustomerDataFunctionJob);
}

namespace {

// After a customer search that chose a customer: a finished sale's customer starts a new sale
// that carries it; then the totals and job 7.
void finish_customer_search(RegisterContext& context) {
    // Only a closed sale needs this step. On a sale still being rung up the chosen customer is
    // already on the right header, and only the totals and the job below are left to do. The code
    // and name are copied into strings here so that they outlast the start of the new sale, which
    // uses the same transaction.
    if (IsSaleClosed(context) && context.Transaction) {
        const shared::SaleFields header = context.Transaction->header();
        const std::string code = header.text("custcode");
        const std::string name = header.text("custname");
        // A blank code means there is no customer to carry over, so no new sale is started for it.
        if (!platform::trim(code).empty()) {
            EnsureSaleStarted(context);
            // Starting a sale can leave none open. The customer is then not written anywhere, but
            // the totals and the job still run.
            if (context.Sale.open) {
                // The header is fetched again after the start, so the customer is written to the
                // new sale and not through the view of the finished one. The code must be on the
                // header before _load_customer is called, as the call is given nothing but the
                // context.
                shared::SaleFields started = context.Transaction->header();
                started.set_text("custcode", code);
                started.set_text("custname", name);
                _load_customer(context);
            }
        }
    }
    redraw_totals(context);
    RunFunctionJob(context, kCustomerDataFunctionJob);
}

// A finished sale's customer is not carried over into the search.
void forget_finished_sale_customer(RegisterContext& context) {
    // Blanking both fields before the search means that a code found on the header afterwards was
    // put there by the search, which is what finish_customer_search relies on. A sale still being
    // rung up keeps its customer.
    if (IsSaleClosed(context) && context.Transaction) {
        shared::SaleFields header = context.Transaction->header();
        header.set_text("custcode", "");
        header.set_text("custname", "");
    }
}

std::string header_customer_code(const RegisterContext& context) {
    // No transaction and a header without a customer both give an empty text, so callers test for
    // one case only. The as_const picks the read-only header.
    if (!context.Transaction) return "";
    return platform::trim(std::as_const(*context.Transaction).header().text("custcode"));
}

} // namespace

void CustomerSearchKey(RegisterContext& context, FunctionCall& call) {
    if (!customers_reachable(context)) {
        RefuseFunction(context);
        return;
    }
    int chosen = 0;
    bool sale_shown = false;
    const bool opened = WithCustomerFiles(context, [&] {
        forget_finished_sale_customer(context);
        // Whether a sale is on the screen is noted before either search runs, because the search
        // itself may change it. A finished sale that is still shown counts as open here.
        sale_shown = context.Sale.open;
        if (sale_shown)
            chosen = RunCustomerSearch(context, call.function);
        else
            keys_host(context).SearchTransactions(context, call.function, context.EntryText());
    });
    // The search of stored transactions leaves chosen at 0, so it ends here without the totals or
    // the job.
    if (!opened || !sale_shown || chosen != 1) return;
    finish_customer_search(context);
}

void CustomerLookupKey(RegisterContext& context, FunctionCall& call) {
    if (!customers_reachable(context)) {
        RefuseFunction(context);
        return;
    }
    int chosen = 0;
    // Unlike CustomerSearchKey, this does not look at whether a sale is open: the customer search
    // runs in both cases, and a choice made on a finished sale is carried into a new one by
    // finish_customer_search.
    const bool opened = WithCustomerFiles(context, [&] {
        forget_finished_sale_customer(context);
        chosen = RunCustomerSearch(context, call.function);
    });
    if (!opened || chosen != 1) return;
    finish_customer_search(context);
}

void AirMilesKey(RegisterContext& context, FunctionCall& call) {
    InputAirMiles(context, "");
    // The job runs whatever came of the entry, under the number of the function that was called.
    RunFunctionJob(context, call.function);
}

void CustomerHistoryKey(RegisterContext& context, FunctionCall&) {
    // There is no exception here for the link mode that keeps customers local: offline, the
    // history is refused in every mode.
    if (context.OfflineFlag != 0) {
        RefuseFunction(context);
        return;
    }
    const std::string code = header_customer_code(context);
    // Without a customer on the header nothing happens, not even a refusal.
    if (code.empty()) return;
    // The printer is selected before profile_check, so that the history goes to the primary
    // printer and not to the one last in use.
    SelectPrimaryPrinter(context);
    profile_check(context, code);
}

void CustomerVerificationKey(RegisterContext& context, FunctionCall&) {
    WithCustomerFiles(context, [&] {
        // The header's code counts only while a sale is open. Otherwise the code is empty and the
        // window starts as a search. There is no offline test and no job, and the result is not
        // used.
        ShowMembershipStatus(context, context.Sale.open ? header_customer_code(context) : std::string());
    });
}

void SelectPrimaryPrinter(RegisterContext& context) {
    context.CurrentPrinterSlot = context.PrinterSlotPrimary;
    // Without printer slots only the slot number changes and the current stream stays as it was.
    if (context.PrinterSlots)
        context.CurrentPrinterStream = context.PrinterSlots->SlotStream(context.PrinterSlotPrimary);
}

bool ShowMembershipStatus(RegisterContext& context, const std::string& code) {
    QWidget* main_form = context.prompts().host().MainForm();
    TCust_InfoForm form(context, main_form);
    if (main_form) form.SetColor(main_form->palette().color(QPalette::Window));
    form.setWindowTitle(QStringLiteral("Membership Status"));
    if (context.form().HasTouchPanel() && form.PanelTouchScr) {
        TouchKeyHandlers handlers;
        // The handler holds the form by reference. Both are locals of this function, and the form
        // is declared first, so it outlives the handlers.
        handlers.click = [&form](QAbstractButton&, int tag) { form.SpeedButton0Click(tag); };
        platform::ui::Panel& touch = *form.PanelTouchScr;
        // The window grows only when the keypad got at least one key: it becomes as wide as the
        // wider of the two and taller by the keypad's height. With no keys the panel is hidden and
        // the size stays.
        if (BuildTouchKeypad(context, touch, kCustomerInfoTouchSection, handlers) > 0) {
            form.resize(std::max(form.width(), touch.width()), form.height() + touch.height());
            touch.show();
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                const int bottom = screen->geometry().height();
                // The added height can push the window off the bottom, so it moves to the top when
                // it would end within 20 pixels of the edge. On a screen 768 high the limit is
                // 748: a window at 200 with a height of 560 ends at 760 and moves to 0.
                if (form.y() + form.height() > bottom - 20) form.move(form.x(), 0);
            }
        } else {
            touch.hide();
        }
    }
    RecordHandle& customers = context.Handles.customer;
    // The window reads through the register's own customer handle and buffer, so the caller must
    // have the customer files open, as CustomerVerificationKey does with WithCustomerFiles.
    return form.ShowCustomer(customers.handle, customers.buffer, code);
}

void PackingSlipKey(RegisterContext& context, FunctionCall&) {
    context.LogDiagnostic("begin key print packing slip");
    PrintPackingSlip(context);
}

void CustomerEditKey(RegisterContext& context, FunctionCall&) {
    // Each of these cases ends the key silently: no sale, a finished sale, or a sale without a
    // customer. The panel is redrawn only when the edit returns 1.
    if (!context.Sale.open || IsSaleClosed(context) || !SaleHasCustomer(context)) return;
    if (EditCustomer(context, header_customer_code(context)) == 1) ShowCustomerPanel(context);
}

void CustomerStatementKey(RegisterContext& context, FunctionCall&) {
    if (!SaleHasCustomer(context)) return;
    keys_host(context).CustomerStatement(context);
}

void OrderNumberSearchKey(RegisterContext& context, FunctionCall&) {
    // The special-orders setting is tested before the link, so a store without special orders gets
    // no refusal even when offline.
    RegisterSettings& settings = context.settings();
    if (settings.number(settings.store_block(),
                        shared::storetag_field(shared::StoreTagField::support_special_orders)) == 0)
        return;
    if (context.OfflineFlag != 0) {
        RefuseFunction(context);
        return;
    }
    // The search closes the customer files itself when it starts.
    if (OpenCustomerFiles(context) == -1) return;
    keys_host(context).SearchTransactions(context, kSearchOrderFunction, context.EntryText());
}

void ProductSearchKey(RegisterContext& context, FunctionCall& call) {
    // The table of extra searches is tried first and supplies both the field and the job.
    // Functions 36 and 37 are not in it and fall through to the lines below, where the job is the
    // function's own number.
    const ProductSearchFunction* search = FindProductSearchFunction(call.function);
    RefreshSaleHeader(context);
    if (search) {
        RunProductSearch(context, search->field, call.keyCode);
        RunFunctionJob(context, search->job);
        return;
    }
    // Only function 36 searches by description; any other number that reaches this line searches
    // by code.
    RunProductSearch(context, call.function == kSearchDescriptionFunction ? "DESC" : "CODE", call.keyCode);
    RunFunctionJob(context, call.function);
}

const ProductSearchFunction* FindProductSearchFunction(int function) {
    // Each row is function, field, job. The job is not always the function's own number: 183
    // searches "COMMENTS" and runs job 182, and 213 searches "VENDOR" and runs job 163. The table
    // is static, so the returned pointer stays valid, and a null result means the function is not
    // listed.
    static constexpr ProductSearchFunction kSearches[] = {
        {156, "DESC", 156},  {163, "DEPT", 163},     {164, "CATEGORY", 164}, {165, "STYLE#", 165},
        {182, "DESC2", 182}, {183, "COMMENTS", 182}, {213, "VENDOR", 163},
    };
    for (const ProductSearchFunction& search : kSearches)
        if (search.function == function) return &search;
    return nullptr;
}

void PreviousSaleKey(RegisterContext& context, FunctionCall&) {
    // Anything but kHeldLoaded is refused, and then no totals are shown and no copy is printed.
    // The job at the end runs in both cases.
    if (PreviousHeldSale(context, "") != kHeldLoaded) {
        RefuseFunction(context);
    } else {
        ShowLoadedSaleTotals(context);
        RegisterSettings& settings = context.settings();
        const bool auto_copy =
            settings.number(settings.terminal_block(),
                            shared::termtag_field(shared::TermTagField::auto_copies_onhold)) != 0;
        // The automatic copy needs the terminal's setting and receipts switched on. PrintMark is 0
        // only while the copy prints and goes back to 1 afterwards.
        if (auto_copy && !context.Sale.receiptOff) {
            context.PrintMark = 0;
            keys_host(context).PrintTransaction(context, kCopyReprint);
            context.PrintMark = 1;
        }
    }
    RunFunctionJob(context, kPreviousSaleFunction);
}

void NextSaleKey(RegisterContext& context, FunctionCall&) {
    // Works like PreviousSaleKey in the other direction, but without the automatic copy.
    if (NextHeldSale(context) != kHeldLoaded)
        RefuseFunction(context);
    else
        ShowLoadedSaleTotals(context);
    RunFunctionJob(context, kNextSaleFunction);
}

namespace {

constexpr const char* kReprintSaleOpenText =
    "This sale is not finished, so it has no receipt to copy yet.\n"
    "Tender or void it first: a copy then prints the last finished sale.";
constexpr const char* kReprintNoSaleText = "There is no finished sale to print a copy of.";

// Transaction types that record no sale: the no sale (15), a parked sale (16, which is held,
// not finished), the reports (PRINT_SUMMARY, the clerk and the cashier report) and the reprint
// record. A copy passes over them to the sale before.
constexpr std::int64_t kTypeNoSale = 15;
constexpr std::int64_t kTypeOnHold = 16;
bool records_no_sale(std::int64_t type) {
    // The report types are tested as a range with both ends included, so a new type numbered
    // between them would also be passed over by the copy keys.
    return type == kTypeNoSale || type == kTypeOnHold ||
           (type >= kTypeSummaryPrinted && type <= kTypeCashierReport) || type == kTypeReprintRecord;
}

// Whether the transaction buffer holds a finished sale to copy: one still on the screen after
// its end, or brought back by the browse keys. A screen the clear-screen step or the next key
// has cleared keeps a blank header, which names no sale.
bool finished_sale_shown(const RegisterContext& context) {
    // The transaction is tested for null before its header is read below. A closed screen whose
    // header is blank or of a passed-over type gives false, which sends ReprintKey on to
    // SALES.DAT.
    if (!context.Sale.open || !context.Transaction || !IsSaleClosed(context)) return false;
    const shared::ConstSaleFields header = std::as_const(*context.Transaction).header();
    return !platform::trim(header.text("posnum")).empty() && !records_no_sale(header.integer("type"));
}

// The last finished sale of SALES.DAT brought back to the screen as the browse keys show a
// stored sale; false when the file has none.
bool show_last_finished_sale(RegisterContext& context) {
    const std::string path = sales_file_path(context.settings());
    if (path.empty()) return false;
    RecordFiles& files = context.recordFiles();
    const int slot = files.recfile_open(path, 0, true, false, false);
    if (slot < 0) return false;
    std::vector<std::uint8_t> record;
    std::int64_t position = 0;
    bool found = false;
    // The file is read from its end backwards, so the first record that passes both tests is the
    // latest sale. A result other than 1 ends the loop with found still false.
    for (int read = files.recfile_last(slot, record); read == 1; read = files.recfile_prev(slot, record)) {
        // A record shorter than a header is skipped, because the view below spans the full header
        // size and would run past its end.
        if (record.size() < shared::kSaleHeaderSize) continue;
        const shared::ConstSaleFields header{std::span<const std::uint8_t>(record.data(), shared::kSaleHeaderSize),
                                             shared::kSaleHeaderFields};
        if (records_no_sale(header.integer("type"))) continue;
        // The position is taken while the file is still open and standing at this record. It is
        // needed after the close, for the load and for BrowsePosition.
        position = files.recfile_tell(slot);
        found = true;
        break;
    }
    files.recfile_close(slot);
    // The record is already in memory, so the file can be closed before the load. The transaction
    // is not tested here: the caller must have made sure that there is one, as ReprintKey does
    // first.
    if (!found || !context.Transaction->load(record, kSalesFileName, position)) return false;
    // The screen state changes only after a successful load. Resetting lastShownLine and marking
    // the receipt area has the receipt drawn again for the loaded sale, and the header's totals
    // are loaded before they are shown.
    context.BrowsePosition = position;
    context.ReceiptGrid.lastShownLine = -1;
    context.MarkAreaChanged(ScreenArea::Receipt);
    LoadHeaderTotals(context);
    ShowLoadedSaleTotals(context);
    return true;
}

void tell_clerk(RegisterContext& context, const char* text) {
    namespace ui = platform::ui;
    show_message_dialog(context.ui(), context.prompts().host().MainForm(), text, ui::DialogType::Information,
                        {ui::ModalResult::OK}, 0);
}

} // namespace

void ReprintKey(RegisterContext& context, FunctionCall& call) {
    if (!context.Transaction) {
        RefuseFunction(context);
        return;
    }
    if (call.function == kQuotationFunction) {
        // A quotation prints the sale being rung up.
        if (!context.Sale.open) {
            RefuseFunction(context);
            return;
        }
    } else if (!finished_sale_shown(context)) {
        // A copy is of the last finished sale: never of a sale still being rung up, whose
        // receipt has not printed, and, with the screen cleared since, of the last sale
        // SALES.DAT holds.
        if (context.Sale.open && !IsSaleClosed(context)) {
            // An open, unfinished sale is turned away before SALES.DAT is touched, because loading
            // the stored sale would replace the one being rung up in the transaction.
            context.LogDiagnostic("Reprint refused: the sale is not finished");
            tell_clerk(context, kReprintSaleOpenText);
            return;
        }
        if (!show_last_finished_sale(context)) {
            context.LogDiagnostic("Reprint refused: no finished sale in SALES.DAT");
            tell_clerk(context, kReprintNoSaleText);
            return;
        }
    }
    KeysHost& host = keys_host(context);
    // Every refusal has returned by now, so none leaves these flags changed. Receipts are switched
    // on for the copy even if the clerk has them off, and the earlier state is put back after the
    // switch.
    context.PrintMark = 0;
    const bool receipt_was_off = context.Sale.receiptOff;
    context.Sale.receiptOff = false;

    switch (call.function) {
    case kReprintRemoteFunction:
        host.PrintTransaction(context, kCopyRemote);
        break;
    case kReprintSecondaryFunction:
        PrintSecondaryCopy(context, kCopyReprint);
        break;
    case kQuotationFunction: {
        // The header is a view into the live sale, so the type is changed only for the print and
        // then put back. Otherwise the open sale would go on as a quotation.
        shared::SaleFields header = context.Transaction->header();
        const std::int64_t type = header.integer("type");
        header.set_integer("type", kTypeQuotation);
        host.PrintTransaction(context, kCopyQuotation);
        header.set_integer("type", type);
        break;
    }
    default: {
        context.LogDiagnostic("Reprint Primary");
        SelectPrimaryPrinter(context);
        // This mark is set only around the primary copy; the remote copy, the secondary copy and
        // the quotation print without it.
        host.marks.reprint = true;
        host.PrintTransaction(context, kCopyReprint);
        host.marks.reprint = false;
        context.PrintMark = 1;
        RegisterSettings& settings = context.settings();
        // Only the primary copy is logged, and only when the store's setting is on. PrintMark is
        // already back at 1 when the record is posted, and the number of the copied sale is taken
        // into a string before that.
        if (settings.number(settings.store_block(),
                            shared::storetag_field(shared::StoreTagField::log_reprints)) != 0) {
            ClearEntryField(context);
            const std::string reprinted = context.Transaction->header().text("posnum");
            PostSingleLineTransaction(context, kTypeReprintRecord,
                                      context.LanguageTexts.TextAt(kReprintTextPosition), reprinted);
        }
        break;
    }
    }

    if (receipt_was_off) context.Sale.receiptOff = true;
    context.PrintMark = 1;
    // The job is 22 for all the functions handled here, so a quotation (169) also runs job 22 and
    // not one of its own. Refused calls return earlier and run no job.
    RunFunctionJob(context, kReprintFunctionJob);
}

} // namespace reg
