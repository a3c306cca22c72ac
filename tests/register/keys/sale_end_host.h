// The keys host of the void, park, subtotal and tender tests: the recording host of
// keys_fixture.h, which also records the calls of the void sale, void line, park sale,
// subtotal and tender keys, answers from its fields and throws where a test asks it to.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "keys_fixture.h"
#include "platform/text/format.h"
#include "register/core/register_context.h"
#include "register/keys/function_prompt.h"
#include "shared/sale/transaction_buffer.h"

namespace keystest {

// Most overrides pass through record(), which notes the call and then throws if the test asked for
// it. RunKeyCustomJob and LogSale take their readings and go on to RecordingKeysHost instead, so
// an entry in throws does not act on them through this class.
class SaleEndHost : public RecordingKeysHost {
public:
    // Calls that throw std::runtime_error(throwMessage) instead of running.
    std::map<std::string, bool> throws;
    // One text serves whichever call throws, so a test can look for it in a message or the log.
    std::string throwMessage = "step failed";
    // Answers.
    bool journalOpens = true;
    bool giftCardsReleased = true;
    int heldSaleResult = 0; // 0 written, -1 failure reported
    // When set, WriteHeldSale runs the version of reg::KeysHost, and heldSaleResult plays no part.
    bool runRealHeldWrite = false;
    bool rewardApplied = true;
    bool authNumberRequired = false;
    std::string authAnswer;
    std::string cardTrack;
    bool captureSucceeds = true;
    std::string captureResponse;
    // The card as it was handed over. It is kept here because the recorded call names only the
    // tip.
    std::string capturedCard;
    // The header's type and status when LogSale ran; the texts sent to the video recorder.
    int loggedType = -1;
    // Both values stay -1 until LogSale runs with a transaction present; a later run overwrites
    // them.
    int loggedStatus = -1;
    std::vector<std::string> dvrTexts;
    // Beeps already given when the key custom job ran (the fixture's UI).
    std::function<int()> beepCount;
    // Stays -1 if no job ran or no beepCount was given. With several jobs the last one counts.
    int beepsAtJob = -1;

    // The beeps are counted before the job is passed on, so a test can tell whether a sound came
    // before or after it.
    int RunKeyCustomJob(reg::RegisterContext& context, int f) override {
        if (beepCount) beepsAtJob = beepCount();
        return RecordingKeysHost::RunKeyCustomJob(context, f);
    }
    // Type and status are read before the call is passed on, so they are the values at the moment
    // of logging even if later steps change the header.
    int LogSale(reg::RegisterContext& context, bool write_key_data) override {
        if (context.Transaction) {
            // The const view selects the read-only header(), so looking at the header here cannot
            // write to it.
            loggedType = static_cast<int>(std::as_const(*context.Transaction).header().integer("type"));
            loggedStatus = static_cast<int>(std::as_const(*context.Transaction).header().integer("status"));
        }
        return RecordingKeysHost::LogSale(context, write_key_data);
    }

    bool IsHostedGiftHost(reg::RegisterContext&) override { return true; }
    void DeleteTransactionFines(reg::RegisterContext&, std::string_view posnum,
                                std::string_view customer) override {
        record("DeleteTransactionFines " + std::string(posnum) + " " + std::string(customer));
    }
    void ClearCustomerRentalFlag(reg::RegisterContext&) override { record("ClearCustomerRentalFlag"); }
    void ReleaseTransactionRentals(reg::RegisterContext&, std::string_view posnum) override {
        record("ReleaseTransactionRentals " + std::string(posnum));
    }
    void ReleaseSerialReservations(reg::RegisterContext&) override { record("ReleaseSerialReservations"); }
    void ClearAccountCells(reg::RegisterContext&) override { record("ClearAccountCells"); }
    void AbortPrintJob(reg::RegisterContext&, int slot) override {
        record("AbortPrintJob " + std::to_string(slot));
    }
    // The call is recorded whatever the answer, so a test that sets a refusal can still see that
    // the step was tried.
    bool ReleaseSaleGiftCards(reg::RegisterContext&) override {
        record("ReleaseSaleGiftCards");
        return giftCardsReleased;
    }
    void ReopenPrinter(reg::RegisterContext&) override { record("ReopenPrinter"); }
    void ReopenPrimaryPrinter(reg::RegisterContext&, int slot, int code) override {
        record("ReopenPrimaryPrinter " + std::to_string(slot) + " " + std::to_string(code));
    }
    void PrintGraphicsInvoice(reg::RegisterContext&, int slot) override {
        record("PrintGraphicsInvoice " + std::to_string(slot));
    }
    // The suffix from where() tells the destination: "PrintReceiptHeader journal" while the
    // journal is open, otherwise "PrintReceiptHeader slot 0" for printer slot 0.
    void PrintReceiptHeader(reg::RegisterContext& context) override {
        record("PrintReceiptHeader" + where(context));
    }
    void PrintReceiptBody(reg::RegisterContext& context) override {
        record("PrintReceiptBody" + where(context));
    }
    // The amount is fixed to two decimals so that tests can compare text: 1.5 is recorded as 1.50.
    void PrintTextFile(reg::RegisterContext& context, std::string_view name, double amount) override {
        record("PrintTextFile " + std::string(name) + " " + platform::format_c("%.2f", amount) +
               where(context));
    }
    void BreakReceipt(reg::RegisterContext& context, std::string_view) override {
        record("BreakReceipt" + where(context));
    }
    // A refused opening leaves journal false, so later prints are recorded with their slot. If the
    // test makes this call throw, journal keeps its former value, because record() comes first.
    bool OpenJournal(reg::RegisterContext&) override {
        record("OpenJournal");
        journal = journalOpens;
        return journalOpens;
    }
    // If this call is made to throw, the journal still counts as open, and later prints are
    // recorded as going to it.
    void CloseJournal(reg::RegisterContext&) override {
        record("CloseJournal");
        journal = false;
    }
    // The text goes to dvrTexts and not into the recorded call, which names only the kind and the
    // code.
    void SendDvrText(reg::RegisterContext&, int kind, int code, std::string_view text) override {
        record("SendDvrText " + std::to_string(kind) + " " + std::to_string(code));
        dvrTexts.emplace_back(text);
    }
    void StartRefreshTimer(reg::RegisterContext&) override { record("StartRefreshTimer"); }
    void ShowDrawerState(reg::RegisterContext&) override { record("ShowDrawerState"); }
    int RunPartSync(reg::RegisterContext&, int quiet, int mode) override {
        record("RunPartSync " + std::to_string(quiet) + " " + std::to_string(mode));
        return 0;
    }
    // This and the next query, like the two before VoidLine, answer no without being recorded, so
    // they leave no trace in the call order.
    bool IsRentalItem(reg::RegisterContext&, std::string_view, std::string_view) override { return false; }
    bool IsReservedRental(reg::RegisterContext&, std::string_view, std::string_view) override {
        return false;
    }
    bool LineHasSerials(reg::RegisterContext&) override { return false; }
    bool IsGiftCardLineSelected(reg::RegisterContext&) override { return false; }
    // Records the selected grid row and reports 1, but takes no line out of the transaction.
    int VoidLine(reg::RegisterContext& context) override {
        record("VoidLine " + std::to_string(reg_selected(context)));
        return 1;
    }
    void SendKitchenOrder(reg::RegisterContext&) override { record("SendKitchenOrder"); }
    // Recorded before the choice between the real and the scripted write, so the call order reads
    // the same in both.
    int WriteHeldSale(reg::RegisterContext& context) override {
        record("WriteHeldSale");
        if (runRealHeldWrite) return reg::KeysHost::WriteHeldSale(context);
        return heldSaleResult;
    }
    bool ProcessCustomerGiftReward(reg::RegisterContext&) override {
        record("ProcessCustomerGiftReward");
        return rewardApplied;
    }
    void RunFlyerEvent(reg::RegisterContext&) override { record("RunFlyerEvent"); }
    void ShowCurrentDetail(reg::RegisterContext&, std::string_view, std::string_view,
                           double amount) override {
        record("ShowCurrentDetail " + platform::format_c("%.2f", amount));
    }
    int RequireCustomer(reg::RegisterContext&) override {
        record("RequireCustomer");
        return 1;
    }
    bool IsTenderAuthNumberRequired(reg::RegisterContext&, int index) override {
        record("IsTenderAuthNumberRequired " + std::to_string(index));
        return authNumberRequired;
    }
    std::string PromptAuthorizationNumber(reg::RegisterContext&) override {
        record("PromptAuthorizationNumber");
        return authAnswer;
    }
    std::string ReadCardTrack(reg::RegisterContext&) override {
        record("ReadCardTrack");
        return cardTrack;
    }
    // The response is filled in on a failure too, so a test can give the text that goes with a
    // refusal.
    bool CapturePreAuthorization(reg::RegisterContext&, double tip, const std::string& card,
                                 const std::string&, std::string& response) override {
        record("CapturePreAuthorization " + platform::format_c("%.2f", tip));
        capturedCard = card;
        response = captureResponse;
        return captureSucceeds;
    }
    // AUTHORIZE's prompts, answered in order: the text typed and the key that ends it.
    std::deque<std::pair<std::string, int>> promptAnswers;
    std::vector<std::string> promptCaptions;
    // The caption is noted before the check, so an unexpected prompt shows in the list as well. It
    // throws std::logic_error, which differs from the std::runtime_error of requested failures and
    // so cannot be mistaken for one.
    int ReadPrompt(reg::RegisterContext&, reg::FunctionPrompt& prompt) override {
        promptCaptions.push_back(prompt.caption);
        if (promptAnswers.empty()) throw std::logic_error("a prompt nobody answers: " + prompt.caption);
        const auto answer = promptAnswers.front();
        promptAnswers.pop_front();
        // A prompt ended by 27, Escape, keeps the text it had; what the script gives as typed is
        // dropped.
        if (answer.second != 27) prompt.text = answer.first;
        return answer.second;
    }
    void PrintGratuitySlip(reg::RegisterContext&, double tip) override {
        record("PrintGratuitySlip " + platform::format_c("%.2f", tip));
    }
    void RegisterCardNumber(reg::RegisterContext&) override { record("RegisterCardNumber"); }
    void CheckOnline(reg::RegisterContext&) override { record("CheckOnline"); }
    void UpdateCustomerAccount(reg::RegisterContext&) override { record("UpdateCustomerAccount"); }
    void AllocateOrderStock(reg::RegisterContext&) override { record("AllocateOrderStock"); }

    // Follows OpenJournal and CloseJournal and is read by where().
    bool journal = false;

private:
    // Gives -1 when there is no grid or it has shown no line yet, so that a stale currentRow is
    // not reported.
    static int reg_selected(reg::RegisterContext& context) {
        return context.ReceiptGrid.hasGrid && context.ReceiptGrid.lastShownLine >= 0
                   ? context.ReceiptGrid.currentRow
                   : -1;
    }
    std::string where(reg::RegisterContext& context) const {
        return journal ? " journal" : " slot " + std::to_string(context.CurrentPrinterSlot);
    }
    // The call is stored before the throw, so a failing step still appears in calls. The name is
    // the text up to the first blank: "RunPartSync 1 0" is looked up as RunPartSync, and a call
    // without arguments is taken whole. An entry set to false does not throw.
    void record(const std::string& call) {
        calls.push_back(call);
        const std::string name = call.substr(0, call.find(' '));
        if (throws.count(name) != 0 && throws.at(name)) throw std::runtime_error(throwMessage);
    }
};

} // namespace keystest
