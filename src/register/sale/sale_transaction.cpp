#include "register/sale/sale_transaction.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "register/core/cash_rounding.h"
#include "register/core/gift_host_state.h"
#include "register/core/journal_files.h"
#include "register/core/key_data.h"
#include "register/core/option_readers.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/sale_text.h"
#include "register/core/serial_line_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/terminal_kinds.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/order_functions.h"
#include "register/sale/register_number.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/totals_display.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// A tender number of the store record that names a tender (1..12); 0 when unset.
int tender_number(const RegisterContext& context, StoreTagField field) {
    const std::int64_t t = StoreNumber(context, field);
    return t >= 1 && t <= kSaleTenderCount ? static_cast<int>(t) : 0;
}

double& tendered(RegisterContext& context, int tender) {
    return context.Sale.totals.tendered[static_cast<std::size_t>(tender - 1)];
}

// +1 for a total of 0 or more, -1 below; paid outs (types 7 and 32 to 35) the other way.
double total_sign(double total, std::int64_t type) {
    double s = total >= 0.0 ? 1.0 : -1.0;
    if (type == 7 || (type >= 32 && type <= 35)) s = -s;
    return s;
}

void reload_store_settings(RegisterContext& context) {
    context.StoreSettings = context.settings().store_tag();
    ReadCashbackProductCode(context);
    ReadSurchargeProductCode(context);
}

// KEYDATA.DAT of the terminal: deleted and written anew as an empty record file.
void recreate_key_data(RegisterContext& context) {
    const std::string path = TerminalDataPath(context, kKeyDataFileName);
    RecordFiles& files = context.recordFiles();
    const int slot = files.recfile_open(path, 2, false, false, false);
    if (slot < 0) {
        context.LogDiagnostic("except unable to open: " + path + " the record file cannot be created");
        return;
    }
    context.LogDiagnostic("keydata opened");
    if (files.recfile_close(slot) != 0) {
        context.LogDiagnostic("except unable to close: " + path + " the record file cannot be closed");
        return;
    }
    context.LogDiagnostic("keydata closed");
}

void print_new_sale_header(RegisterContext& context) {
    SaleFeatures& features = sale_features(context);
    if (TerminalNumber(context, TermTagField::print_mode) == 0) {
        features.PrintHeaderReceipt(context, HeaderPrintTarget::ReceiptPrinter);
        if (TerminalNumber(context, TermTagField::electronic_journal) != 0 &&
            OpenJournalFile(context, kJournalFile) == 1) {
            features.PrintHeaderReceipt(context, HeaderPrintTarget::Journal);
            CloseJournalFile(context, kJournalFile);
        }
        if (TerminalNumber(context, TermTagField::remote_printer) == 3)
            features.PrintHeaderReceipt(context, HeaderPrintTarget::RemoteJournal);
    }
    if (TerminalNumber(context, TermTagField::remote_printer) == 2)
        features.PrintHeaderReceipt(context, HeaderPrintTarget::KitchenRemote);
}

bool quillan_asks_customer(RegisterContext& context) {
    if (!context.Client.IsClientQuillan()) return false;
    const RegisterOptionReader reader(context.data());
    return reader.Text("customer_prompt", "auto_new_trans", "yes") == "yes";
}

} // namespace

int TendersInUse(const RegisterContext& context) {
    return std::clamp(context.Tenders.count, 0, kSaleTenderCount);
}

void ClearWorkingTotals(RegisterContext& context) {
    WorkingTotals& t = context.Sale.totals;
    t.subtotal = 0.0;
    t.total = 0.0;
    t.tax.fill(0.0);
    t.taxBase.fill(0.0);
    t.balanceDue = 0.0;
    t.priorPayments = 0.0;
    t.tips = 0.0;
    t.cashBack = 0.0;
    t.surcharge = 0.0;
    t.deposit = 0.0;
    t.foodStampDue = 0.0;
    t.itemCount = 0.0;
    t.savings = 0.0;
    t.membershipYears = 0.0;
    t.pointsValue = 0.0;
    t.paymentLines = 0.0;
    t.salesAmount = 0.0;
    t.returnsAmount = 0.0;
    t.frequentShopperSavings = 0.0;
    t.onSaleSavings = 0.0;
    t.volumeSavings = 0.0;
}

void ClearSaleFigures(RegisterContext& context) {
    ClearWorkingTotals(context);
    WorkingTotals& t = context.Sale.totals;
    t.tendered.fill(0.0);
    t.cashChange = 0.0;
    t.creditNoteChange = 0.0;
    t.giftCertificateChange = 0.0;
    t.foodStampChange = 0.0;
    t.exchange = 0.0;
}

void NewHeaderRecord(RegisterContext& context) {
    SaleState& sale = context.Sale;
    SaleFeatures& features = sale_features(context);
    reload_store_settings(context);
    sale.receiptPrintFlags.fill(0);
    sale.linesPrinted = false;
    sale.flyerCountedLines.clear();
    if (TerminalNumber(context, TermTagField::mandatory_clerk_login) != 0)
        features.ResetClerkSelections(context);
    features.ResetMenuPanel(context);
    sale_features(context).ReopenGivexReferences(context);
    if (sale.receiptListShown) {
        features.CloseDetailMenu(context);
        sale.receiptListShown = false;
        if (sale.totals.paymentLines != 0.0) NotePaymentLines(context);
    }
    ShowItemCount(context);
}

void RestoreLineCount(RegisterContext& context) {
    context.Sale.lineCount = context.Transaction ? context.Transaction->line_count() : 0;
    context.Sale.receiptListShown = true;
    sale_features(context).CalculateSubtotal(context);
}

int add_filesys_rec(RegisterContext& context, bool new_number) {
    SaleState& sale = context.Sale;
    SaleFeatures& features = sale_features(context);

    sale.voidedLines.Clear();
    sale.kitchenLinesSent = 0;
    // The additional-messages switch belongs to the sale that set it: a void or a parked sale
    // printed next must not carry the last paid sale's message.
    context.AdditionalMessagesWanted = false;
    DropPendingActivation(context); // an activated order stays as it was unless its sale was posted
    if (IsAuthMonerisPospad(context)) features.PinpadNewTransaction(context);
    sale.createdCustomerCode.clear();
    context.ManualTax = false;

    context.LogDiagnostic("reload store tag");
    reload_store_settings(context);
    context.LogDiagnostic("show part sync");
    context.LogDiagnostic("draw current date");
    ShowStatusDate(context);

    sale.open = false;
    sale.customerLoaded = false;
    // A sale parked before this one is no longer the sale on the screen.
    ClearOnHoldNotice(context);
    context.LogDiagnostic("init keydata external");
    sale.externalKeyData.fill(0);

    context.LogDiagnostic("new header record");
    NewHeaderRecord(context);

    context.LogDiagnostic("memset");
    if (!context.Transaction) AllocateTransactionBuffer(context);
    shared::TransactionBuffer& buffer = *context.Transaction;
    buffer.new_transaction();
    shared::SaleFields header = buffer.header();

    if (new_number) {
        sale.notes.clear();
        context.LogDiagnostic("get next posnum");
        sale.posnum = GetNextPosnum(context);
        context.LogDiagnostic("make ltoa");
        sale.posnumText = posnum_to_text(sale.posnum);
        header.set_text("posnum", sale.posnumText);
    }

    sale.ageCheck = AgeCheckInfo{};
    sale.itemInput.ageVerified = false;
    sale.itemInput.firstKitchenLine = 0;
    context.LogDiagnostic("jdate");
    const platform::TDateTime now = context.clock().now();
    header.set_integer("date", shared::sale_day_number(now));
    header.set_time("time", platform::time_of(now));
    context.LogDiagnostic("pay types");
    sale.totals.tendered.fill(0.0);
    context.LogDiagnostic("header");
    header.set_integer("store", StoreNumber(context, StoreTagField::store_num));
    header.set_integer("terminal", TerminalNumber(context, TermTagField::terminal_num) & 0xff);
    header.set_integer("cashier", context.Cashier);
    header.set_integer("clerk", context.Clerk);
    header.set_integer("type", sale.selectedType);
    header.set_integer("status", kOpenSaleStatus);
    buffer.set_line_count(0);
    sale.lineCount = 0;

    context.LogDiagnostic("keydata");
    recreate_key_data(context);

    sale.tender = TenderWorkArea{};
    // A cheque read for the last sale reaches neither this sale's summary nor its authorization.
    context.Cheque = ChequeWorkFields{};
    sale.airMilesNumber.clear();
    sale.promotion = PendingPromotion{};
    sale.totals.cashChange = 0.0;
    sale.totals.creditNoteChange = 0.0;
    sale.totals.giftCertificateChange = 0.0;
    sale.totals.exchange = 0.0;
    sale.points = 0.0;

    context.LogDiagnostic("init giftcard");
    sale_features(context).ResetGiftCardForm(context);
    ClearGiftReceiptLines(context);
    context.LogDiagnostic("giftcard num clear");
    sale.giftCardNumber.clear();

    sale.priceLevel = static_cast<std::uint8_t>(features.PriceTypeByTime(context));
    features.ShowPriceLevelName(context);
    context.LogDiagnostic("Rcpt2Clear from add_filesys_rec");
    features.ClearCustomerReceiptPanel(context);

    context.LogDiagnostic("begin reg hook");
    const std::int64_t paper = TerminalNumber(context, TermTagField::si_paper_type);
    if (new_number && (paper == 1 || paper == 2)) print_new_sale_header(context);
    context.LogDiagnostic("end reg hook");

    sale.open = true;
    if (new_number) RefreshTransactionDisplay(context);

    sale.giftReceipt = sale.selectedType == 0 &&
                       TerminalNumber(context, TermTagField::single_item_gift_receipt) == 0 &&
                       TerminalNumber(context, TermTagField::auto_gift_receipt) != 0;
    sale.giftReceiptLine = -1;

    context.LogDiagnostic("Load Main Menu");
    if (context.touchMenuList.empty()) features.ShowMainMenuPanel(context);
    context.LogDiagnostic("End load main menu");

    context.LogDiagnostic("Show part sync title");
    features.ShowPartSync(context);
    context.LogDiagnostic("end show part sync title");

    if (new_number && !sale.customerEntryActive) {
        const std::uint8_t type = sale.selectedType;
        const bool asks = type == 0 || type == 1 || type == 6 || type == 26 || type == 27;
        if (asks && quillan_asks_customer(context)) features.RequireCustomer(context);
    }
    return 1;
}

int AllocateTransactionBuffer(RegisterContext& context) {
    const std::int64_t configured = TerminalNumber(context, TermTagField::pos_max_details);
    context.MaxDetailLines =
        configured <= 0 ? shared::kSaleDefaultMaxDetails : static_cast<std::int32_t>(configured);
    context.CurrentLine.clear();
    try {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(context.MaxDetailLines);
    } catch (const std::bad_alloc&) {
        context.ui().message_dlg("(Buff) : Not enough memory to execute program.",
                                 platform::ui::DialogType::Error, platform::ui::buttons::OKCancel);
        return -1;
    }
    context.ParseSerialLineText = ParseSerialLineText;
    context.LogDiagnostic("MenuPtr e");
    sale_features(context).AttachReceiptList(context);
    return 0;
}

void SaveHeaderTotals(RegisterContext& context) {
    if (!context.Transaction) return;
    shared::TransactionBuffer& buffer = *context.Transaction;
    shared::SaleFields header = buffer.header();
    const WorkingTotals& t = context.Sale.totals;
    const double s = total_sign(t.total, header.integer("type"));

    header.set_real("subtotal", 0.0);
    header.set_real("taxable", round_cents(t.subtotal));
    header.set_real("tax1", round_cents(t.tax[0]));
    header.set_real("tax2", round_cents(t.tax[1]));
    header.set_real("tax3", round_cents(t.tax[2]));
    header.set_real("tax4", round_cents(t.tax[3]));
    header.set_real("total", round_cents(t.total));
    header.set_real("change", s * round_cents(t.cashChange + t.creditNoteChange + t.giftCertificateChange));
    header.set_real("exchange", round_cents(s * t.exchange));
    const int tenders = TendersInUse(context);
    for (int n = 1; n <= tenders; ++n)
        header.set_real("payamoun", round_cents(s * t.tendered[static_cast<std::size_t>(n - 1)]),
                        static_cast<std::size_t>(n - 1));

    auto take_out = [&](int tender, double change) {
        if (change == 0.0 || tender == 0) return;
        const auto index = static_cast<std::size_t>(tender - 1);
        header.set_real("payamoun", round_cents(header.real("payamoun", index) - s * change), index);
    };
    if (t.cashChange != 0.0) {
        const int cheque = tender_number(context, StoreTagField::cheque_type);
        const bool to_cheque = context.Client.IsClientQuillan() && cheque != 0 &&
                               t.tendered[static_cast<std::size_t>(cheque - 1)] > 0.0;
        take_out(to_cheque ? cheque : tender_number(context, StoreTagField::cash_type), t.cashChange);
    }
    take_out(tender_number(context, StoreTagField::food_stamp_type), t.foodStampChange);
    take_out(tender_number(context, StoreTagField::credit_note_type), t.creditNoteChange);
    take_out(tender_number(context, StoreTagField::gift_certificate_type), t.giftCertificateChange);

    const TenderWorkArea& tender = context.Sale.tender;
    try {
        buffer.set_card_number(context.CardCipher, tender.cardNumber);
        buffer.set_card_expiry(context.CardCipher, tender.expiry);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("SaveHeaderTotals card except ") + e.what());
    }
    header.set_text("authnum", tender.authNumber);
    header.set_integer("authed", tender.authed);
}

void LoadHeaderTotals(RegisterContext& context) {
    if (!context.Transaction) return;
    shared::TransactionBuffer& buffer = *context.Transaction;
    const shared::ConstSaleFields header = std::as_const(buffer).header();
    SaleState& sale = context.Sale;
    WorkingTotals& t = sale.totals;

    t.subtotal = header.real("taxable");
    t.tax = {header.real("tax1"), header.real("tax2"), header.real("tax3"), header.real("tax4")};
    t.total = header.real("total");
    t.cashChange = header.real("change");
    t.foodStampChange = 0.0;
    t.exchange = header.real("exchange");

    const std::int64_t type = header.integer("type");
    const double s = total_sign(t.total, type);
    const int tenders = TendersInUse(context);
    for (int n = 1; n <= tenders; ++n)
        tendered(context, n) = round_cents(s * header.real("payamoun", static_cast<std::size_t>(n - 1)));

    const int cash = tender_number(context, StoreTagField::cash_type);
    if (t.cashChange != 0.0 && (cash == 0 || tendered(context, cash) == 0.0)) {
        const int credit_note = tender_number(context, StoreTagField::credit_note_type);
        const int gift_certificate = tender_number(context, StoreTagField::gift_certificate_type);
        if (credit_note != 0 && tendered(context, credit_note) != 0.0) {
            t.creditNoteChange = t.cashChange;
            t.cashChange = 0.0;
            tendered(context, credit_note) =
                round_cents(tendered(context, credit_note) + s * t.creditNoteChange);
        } else if (gift_certificate != 0 && tendered(context, gift_certificate) != 0.0) {
            t.giftCertificateChange = t.cashChange;
            t.cashChange = 0.0;
            tendered(context, gift_certificate) =
                round_cents(tendered(context, gift_certificate) + s * t.giftCertificateChange);
        }
    }
    if (t.cashChange != 0.0 && cash != 0)
        tendered(context, cash) = round_cents(tendered(context, cash) + s * t.cashChange);

    sale.tender.cardNumber = buffer.card_number(context.CardCipher);
    sale.tender.expiry = buffer.card_expiry(context.CardCipher);
    sale.tender.authNumber = header.text("authnum");
    sale.tender.authed = static_cast<std::uint8_t>(header.integer("authed"));

    SaleFeatures& features = sale_features(context);
    sale.externalKeyData.fill(0);
    NewHeaderRecord(context);
    sale.open = true;
    sale_features(context).ResetGiftCardForm(context);
    ClearGiftReceiptLines(context);
    sale.giftCardNumber.clear();
    sale.priceLevel = static_cast<std::uint8_t>(features.PriceTypeByTime(context));
    features.ShowPriceLevelName(context);
    features.LoadCustomer(context, header.text("custcode"));
    RestoreLineCount(context);

    if (header.integer("status") == kOpenSaleStatus) {
        sale.selectedType = static_cast<std::uint8_t>(type);
        if (type == 1 || type == 26 || type == 28) sale.voidState = true;
    }

    sale.giftReceiptLine = -1;
    sale.promotion = PendingPromotion{};
    sale.points = 0.0;
    for (int slot = 0; slot < buffer.line_count(); ++slot) {
        const shared::ConstSaleFields line = std::as_const(buffer).line(slot);
        const std::int64_t kind = line.integer("type");
        if (kind < 4) {
            double point_value = 0.0;
            if (features.RepriceStoredLine(context, slot, &point_value))
                sale.points += round_cents(line.real("qty") * point_value);
        } else if (kind == 5 && line.text("dept") == "A" && line.integer("void") == 0) {
            const std::string desc = line.text("desc");
            const std::size_t colon = desc.find(':');
            if (colon != std::string::npos) sale.airMilesNumber = desc.substr(colon + 1, 11);
        }
    }

    RefreshTransactionDisplay(context);
    features.ShowDiscountLines(context);
    features.ShowTotalPanel(context);
    features.ShowTotals(context);
}

void ResetHeader(RegisterContext& context, int panel_set) {
    SaleState& sale = context.Sale;
    SaleFeatures& features = sale_features(context);
    sale.lineCount = 0;
    if (context.Transaction) {
        shared::TransactionBuffer& buffer = *context.Transaction;
        buffer.set_line_count(0);
        shared::SaleFields header = buffer.header();
        for (const char* text : {"posnum", "custcode", "custname"})
            header.set_text(text, "");
        for (const char* amount : {"subtotal", "discount", "taxable", "tax1", "tax2", "tax3", "tax4", "total",
                                   "change", "exchange"})
            header.set_real(amount, 0.0);
        for (std::size_t n = 0; n < static_cast<std::size_t>(kSaleTenderCount); ++n)
            header.set_real("payamoun", 0.0, n);
    }
    // The totals panels show the cleared header, not the figures of the sale that was on the
    // screen (a finished or voided sale, or the last sale loaded at start-up).
    ClearSaleFigures(context);
    features.ShowTotals(context);
    features.ShowPriceLevelName(context);
    ShowItemCount(context);
    features.OpenDetailMenu(context, 0);
    ClearBigAmount(context);
    ClearInfoRows(context, panel_set);
    features.ResetCustomerDisplay(context);
    sale.lastTender.fill(0.0);
    ShowRoundedRow(context);
}

void ResetHeaderDefault(RegisterContext& context, int panel_set) {
    ResetHeader(context, panel_set);
}

void SavePrevCustomerInfo(RegisterContext& context, PrevCustomerInfo& info) {
    std::string code;
    if (context.Transaction) code = std::as_const(*context.Transaction).header().text("custcode");
    std::string last_name;
    std::string phone;
    if (!code.empty() && sale_features(context).CustomerNameAndPhone(context, last_name, phone)) {
        info = PrevCustomerInfo{code, last_name, phone};
        return;
    }
    info.code.clear();
}

} // namespace reg
