// The tender step's store features that have a body of their own (see
// tender_features.h).
#include "register/tender/tender_features.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "register/cards/gift_card_dialog.h"
#include "register/core/age_check.h"
#include "register/core/card_masks.h"
#include "register/core/customer_receipts_record.h"
#include "register/core/customer_reward.h"
#include "register/core/form_predicates.h"
#include "register/core/journal_files.h"
#include "register/core/main_form_tables.h"
#include "register/core/memberships.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/core/setting_numbers.h"
#include "register/core/tender_facts.h"
#include "register/core/terminal_kinds.h"
#include "register/core/text_routines_core.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "register/devices/card_swipe.h"
#include "register/devices/moneris_pospad.h"
#include "register/print/card_slip.h"
#include "register/print/custom_labels.h"
#include "register/print/journal_lines.h"
#include "register/print/printed_extras.h"
#include "register/print/printer_output.h"
#include "register/print/receipt_print.h"
#include "register/print/validation_print.h"
#include "register/sale/customer_prompts.h"
#include "register/sale/sale_routines.h"
#include "register/tables/orvanta_queries.h"
#include "register/tender/bank_driver.h"
#include "register/tender/credit_auth_form.h"
#include "register/tender/mercury_flows.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Runs `print` with the current printer slot and stream set to `slot` and its stream; the
// slot and stream before are restored afterwards, also when the print fails.
template <class Print> void on_printer(RegisterContext& context, int slot, std::FILE* stream, Print&& print) {
    const int saved_slot = context.CurrentPrinterSlot;
    std::FILE* const saved_stream = context.CurrentPrinterStream;
    context.CurrentPrinterSlot = slot;
    context.CurrentPrinterStream = stream;
    try {
        print();
    } catch (...) {
        context.CurrentPrinterSlot = saved_slot;
        context.CurrentPrinterStream = saved_stream;
        throw;
    }
    context.CurrentPrinterSlot = saved_slot;
    context.CurrentPrinterStream = saved_stream;
}

// The key-data jobs of the sale left their value files in the working folder, listed in the
// sale's list file: the files and the list go.
void delete_key_job_list(RegisterContext& context) {
    TListJobFileNames list;
    list.SetFileName(
        TListJobFileNames::FileNameFor(context.data().working_directory(), SaleRegisterNumber(context)));
    if (!platform::fs::file_exists(list.FileName())) return;
    list.Load();
    for (const std::string& entry : DeleteListedJobFiles(context.data().working_directory(), list.Entries))
        context.LogDiagnostic("job file not deleted: " + entry);
    list.Entries.clear();
    platform::fs::remove_file(list.FileName(), platform::fs::OnFailure::Report);
}

void delete_reward_references(RegisterContext& context) {
    if (!context.Reward.referenceQuery) OpenRewardReferenceTable(context);
    context.Reward.referenceQuery->DeleteByPosNum(SaleRegisterNumber(context));
}

} // namespace

int TenderFeatures::PinpadCardType(RegisterContext& context, int pay_type) {
    return PayTypeCardCode(context, pay_type);
}

// Each semi-integrated terminal names the special tenders by the store's pay-type names and
// every other one by its own name.
std::string TenderFeatures::PinpadPayTypeName(RegisterContext& context, int pay_type) {
    if (IsAuthSoftPay(context)) return TenderNameOrSoftPay(context, pay_type);
    if (UsesGlobalTelium(context)) return TenderNameOrTelium(context, pay_type);
    if (IsAuthMonerisPospad(context)) return TenderNameOrMoneris(context, pay_type);
    if (pay_type < 1 || pay_type > static_cast<int>(context.Tenders.names.size())) return {};
    return context.Tenders.names[static_cast<std::size_t>(pay_type - 1)];
}

void TenderFeatures::WriteJournalLine(RegisterContext& context, std::string_view line) {
    if (OpenJournalFile(context, kJournalFile) == 0) {
        context.LogDiagnostic("journal line: the journal file could not be opened");
        return;
    }
    on_printer(context, 0, context.JournalStream, [&] { print_text(context, std::string(line) + "\r\n"); });
    CloseJournalFile(context, kJournalFile);
}

void TenderFeatures::AddReceiptPanelEntry(RegisterContext&, std::string_view) {}
void TenderFeatures::ShowAmountLine(RegisterContext& context, std::string_view caption, double amount) {
    // The detail line is the customer display's item line: the caption and the amount, with
    // the sale's total beneath on a display of two rows or more.
    ShowItemOnDisplay(context, caption, "", amount);
}
void TenderFeatures::ClearPinpadResponses(RegisterContext& context) {
    if (TMonerisPospad* pinpad = MonerisPospadOf(context)) pinpad->ClearAllResponseMembers();
}

void TenderFeatures::ProcesPostTransFlags(RegisterContext&) {}

void TenderFeatures::PrintCardSlipCopy(RegisterContext& context, int copy, bool flag) {
    PrintCardSlipWithJournalCopy(context, copy, flag ? 1 : 0);
}

int TenderFeatures::ReadMagCard(RegisterContext& context, int pay_type) {
    return reg::ReadMagCard(context, pay_type);
}

std::string TenderFeatures::ReadMercuryCard(RegisterContext& context) {
    return AccountFromTrack2(ReadCardThroughPinpad(context));
}

int TenderFeatures::CardValueOperation(RegisterContext& context, const std::string* card,
                                       const std::string& kind, double amount) {
    return TForm3::CardValueOperation(context, card, kind, amount);
}

int TenderFeatures::CardRedeemOperation(RegisterContext& context, const std::string* card, double& redeemed,
                                        const std::string& kind, double amount) {
    return TForm3::CardRedeemOperation(context, card, redeemed, kind, amount);
}

void TenderFeatures::PrintTextLines(RegisterContext& context, const std::vector<std::string>& lines) {
    PrintLinesOnPrimary(context, lines);
}

int TenderFeatures::AuthorizeCardTender(RegisterContext& context, int, int swipe_flags) {
    return reg::AuthorizeCardTender(context, swipe_flags);
}

int TenderFeatures::MercuryVoiceAuth(RegisterContext& context, CardAuthBlock& block, bool swiped,
                                     const std::string& auth_number) {
    return mercury_voice_auth(context, block, swiped, auth_number);
}

void TenderFeatures::RunSaleEndJob(RegisterContext& context, SaleEndJob job) {
    switch (job) {
    case SaleEndJob::MemberUpdate: {
        // The customer created during the sale goes to head office once the sale is paid.
        const std::string code = NewCustomerCode(context);
        if (!code.empty()) WriteCustomerReceiptsRecord(context, code);
        SetNewCustomerCode(context, "");
        break;
    }
    case SaleEndJob::Memberships:
        ProcessMemberships(context);
        break;
    case SaleEndJob::DeleteKeyJobList:
        delete_key_job_list(context);
        break;
    case SaleEndJob::CustomerRewardReferences:
        delete_reward_references(context);
        break;
    case SaleEndJob::RandomMessage:
        // The receipt's first print on the primary printer advances the random message's
        // counter and prints the survey (receipt_closing.cpp); advancing it here as well
        // would count every sale twice.
        break;
    case SaleEndJob::AdditionalMessage: {
        // The start-up makes the table; without it no item of the sale was recorded.
        const std::string posnum = SaleRegisterNumber(context);
        context.AdditionalMessagesWanted =
            platform::fs::file_exists(main_form_tables(context).ItemMessages.FullPathToTable()) &&
            SaleHasItemMessageLines(context, posnum);
        if (context.AdditionalMessagesWanted) ClearItemMessageLines(context, posnum);
        break;
    }
    case SaleEndJob::SerialNumberLog:
        ClearSelectedSerials(context);
        break;
    case SaleEndJob::RemovedFines:
        // The fines the sale charged are marked paid by the sale's posting (LogSale runs
        // MarkPostedSaleFinesPaid), so a sale that is declined or voided leaves them unpaid.
        break;
    case SaleEndJob::AnyRental:
        finish.anyRental = RentalsInUse(context) && SaleHasRentalLines(context, SaleRegisterNumber(context));
        break;
    case SaleEndJob::TransRental:
        // The rental records are written by the sale's stock posting (RentalUpdate of each
        // rental line); the sale's own list of rental lines is released here.
        if (finish.anyRental) ClearRentalLines(context, SaleRegisterNumber(context));
        break;
    case SaleEndJob::BarcodeLabels:
        // Only a sale that queued labels asks for the barcode printer (so a store without one
        // sees no error box after every sale). The queue is emptied even when the print fails,
        // so that no label of this sale is printed with the next one.
        if (context.CustomLabelQueue.empty()) break;
        try {
            print_custom_labels(context);
        } catch (...) {
            context.CustomLabelQueue.clear();
            throw;
        }
        context.CustomLabelQueue.clear();
        break;
    case SaleEndJob::EmailReceipt:
        if (context.Options.Email.SupportSendReceiptByEmail) EmailReceipt(context);
        break;
    case SaleEndJob::AgeCheck:
        WriteAgeCheckRecordIfComplete(context);
        break;
    }
}

void TenderFeatures::PrintReceiptTrailer(RegisterContext& context) {
    PrintValidation(context);
}

void TenderFeatures::PrintDebitReceipt(RegisterContext& context) {
    const std::string path = context.data().local_file(kCardReceiptCopyFile);
    if (!platform::fs::file_exists(path)) {
        context.LogDiagnostic("debit receipt: the card receipt " + path + " is not there; nothing printed");
        return;
    }
    const std::int64_t service = TerminalNumber(context, shared::TermTagField::network_service);
    if (service == 14 || service == 21) MaskCardReceiptCopy(path);
    if (PrintPendingCardCopy(context) != 0)
        context.LogDiagnostic("debit receipt: the card receipt " + path + " could not be read");
}

void TenderFeatures::UpdateCustomerDisplay(RegisterContext&) {}

void TenderFeatures::ReloadPostedSale(RegisterContext& context) {
    const std::int64_t position = finish.postedPosition;
    if (position <= 0) {
        context.LogDiagnostic("posted sale not read back: the sale was not written to SALES.DAT");
        return;
    }
    if (!context.Transaction) return;
    const std::string path = sales_file_path(context.settings());
    if (path.empty())
        throw platform::FileError("SALES.DAT: the terminal's directory is not set in the store settings");
    RecordFiles& files = context.recordFiles();
    const int slot = files.recfile_open(path, 0, true, false, false);
    if (slot < 0) throw platform::FileError(path + ": cannot be opened to read the posted sale back");
    std::vector<std::uint8_t> record;
    const bool read = files.recfile_seek(slot, position) == 0 && files.recfile_read_at(slot, record) == 1;
    files.recfile_close(slot);
    if (!read)
        throw platform::FileError(path + ": the posted sale at position " + std::to_string(position) +
                                  " cannot be read");
    if (!context.Transaction->load(record, "SALES.DAT", position))
        throw platform::FormatError(path + ": the record at position " + std::to_string(position) +
                                    " is not a sale");
}

SaleFinishState& sale_finish(RegisterContext& context) {
    return tender_features(context).finish;
}

bool IsTenderAuthNumberRequired(RegisterContext& context, int pay_type) {
    if (pay_type < 1 || pay_type > kMaxTenders || !tender_features(context).finish.forcedTender) return false;
    return StoreNumber(context, shared::StoreTagField::giftcard_type) != pay_type;
}

MercuryState& mercury_state(RegisterContext& context) {
    return tender_features(context).mercury;
}

TenderFeatures& tender_features(RegisterContext& context) {
    if (!context.TenderFeatureHost) throw std::logic_error("TenderFeatures is not installed");
    return *context.TenderFeatureHost;
}

} // namespace reg
