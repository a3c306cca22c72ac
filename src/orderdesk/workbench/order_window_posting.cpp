// The order screen's posting commands: "Post Order" / "Post P/O", "Qty All" / "Receive All"
// and "UnPost", over the headless posting (order_posting.h).
#include <QMenu>
#include <QAction>
#include <QCoreApplication>

#include <cmath>

#include "orderdesk/helpers/data/po_queries.h"
#include "orderdesk/helpers/data/serial_master_fields.h"
#include "orderdesk/helpers/forms/serial_entry_form.h"
#include "orderdesk/workbench/order_lifecycle.h"
#include "orderdesk/workbench/order_posting.h"
#include "orderdesk/workbench/order_screen_layout.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "shared/tables/orvanta_table.h"

namespace orderdesk {

namespace ui = platform::ui;
namespace pd = platform::data;

namespace {

// Any answer other than Yes, including a closed dialog, counts as no.
bool is_yes(int answer) {
    return answer == static_cast<int>(ui::ModalResult::Yes);
}

} // namespace

// Saves and posts the current order, then asks whether to close it. Errors up to the posting
// result end the command before the order's date and status are touched. Single failures reported
// by a finished posting only give a warning, and the command goes on.
void TForm1::DMPostOrder1Click(const std::string& caption) {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    if (workbench_->Busy()) return;
    QAction* post_entry = MainMenu3Order->findChild<QAction*>(ControlInfo(OrderControl::MenuPostPO).name);
    const std::string ponum = platform::trim(TablePORDERS->FieldByName("PONUM").AsString());
    ShowBusy(true, caption);
    if (post_entry) post_entry->setEnabled(false);
    // Undoes the busy state and the disabled menu entry on every way out. end_busy is also called
    // early so that messages appear without the busy state, and its flag makes the second call do
    // nothing. The menu entry stays off until the method ends, so it cannot start another posting
    // while a question is open.
    struct Finish {
        TForm1* form;
        QAction* entry;
        bool busy = true;
        void end_busy() {
            if (busy) form->ShowBusy(false, {});
            busy = false;
        }
        ~Finish() {
            end_busy();
            if (entry) entry->setEnabled(true);
        }
    } finish{this, post_entry};
    // The callback lets the window handle events during a long posting. User input can arrive that
    // way too, which is why the busy test above and the disabled menu entry are needed.
    OrderPosting posting(*workbench_, services_.clock, [] { QCoreApplication::processEvents(); });
    PostingResult result;
    try {
        if (workbench_->Options().support_serialized_inventory) posting.PostSerialNumbers(ponum);
        // Header first, then lines, and both before the posting, so it works on what the user last
        // entered. A refused header ends the command here.
        if (!SaveOrderHeader()) return;
        DMSave1Click();
        result = posting.PostCurrentOrder();
    } catch (const std::exception& error) {
        finish.end_busy();
        services_.ui.error(kOrderTitle, std::string(kPostingError) + ": " + error.what());
        services_.ui.error(kOrderTitle, kPostingError);
        return;
    }
    // The outcomes are tested in this order: a failed loop, invalid codes, then a general error.
    // Each of them returns before the order's header is changed.
    if (result.loop_failed) {
        finish.end_busy();
        services_.ui.error(kOrderTitle, std::string(kPostingError) + ": " + result.loop_code);
        return;
    }
    if (!result.codes_valid) {
        finish.end_busy();
        const std::string invalid = workbench_->Texts().Text(kCodeInvalid);
        for (const std::string& code : result.invalid_codes)
            services_.ui.error(kOrderTitle, invalid + ": " + code);
        services_.ui.error(kOrderTitle, invalid);
        return;
    }
    finish.end_busy();
    if (result.error) {
        services_.ui.error(kOrderTitle, kErrorPostingOrder + result.last_error);
        if (services_.log) services_.log(kErrorPostingOrder + result.last_error);
        return;
    }
    try {
        workbench_->RebuildLinesAndTotals();
    } catch (const std::exception&) {
        // The lines are posted; the screen is rebuilt again below.
    }
    if (!result.failures.empty()) {
        // The lines count as received (their stock is written); what went wrong is told once.
        const std::string text =
            "Order " + ponum + " was posted, but these need attention:\n" + result.FailureText();
        if (services_.log)
            for (const PostingFailure& f : result.failures)
                services_.log("posting " + ponum + ": " + (f.code.empty() ? "" : f.code + ": ") + f.text);
        services_.ui.warning(kPostingWarningTitle, text);
    }
    bool back_order = false;
    try {
        // If nothing was received, the date and status stay as they are and no question is asked.
        if (result.received_total > 0) {
            TablePORDERS->Edit();
            TablePORDERS->FieldByName("DDATE").SetAsDateTime(services_.clock.now());
            TablePORDERS->Post();
            if (is_yes(ShowMessageDlg("Close P/O", ui::DialogType::Confirmation, 0, ui::buttons::YesNo))) {
                OrderLifecycle(*workbench_).CloseCurrentOrder();
                // A back order is offered only once the order has been closed and some quantity is
                // still short.
                if (result.shortfall_total > 0 &&
                    is_yes(ShowMessageDlg("Create Back Order", ui::DialogType::Confirmation, 0,
                                          ui::buttons::YesNo))) {
                    back_order = true;
                    Button9Click(true);
                }
            } else {
                TablePORDERS->Edit();
                const int status = TablePORDERS->FieldByName("STATUS").AsInteger();
                // An order without a vendor that is posted for the first time changes from TYPE 1
                // to 0.
                if (status < 1 && platform::trim(TablePORDERS->FieldByName("VENDOR").AsString()).empty() &&
                    TablePORDERS->FieldByName("TYPE").AsInteger() == 1)
                    TablePORDERS->FieldByName("TYPE").SetAsInteger(0);
                // Uses the status from before this posting. With 0, POSTED_ becomes false and
                // STATUS 1; the next posting finds 1 and sets POSTED_ to true. Writing STATUS
                // first would not change this, as the old value is held in status.
                TablePORDERS->FieldByName("POSTED_").SetAsBoolean(status > 0);
                TablePORDERS->FieldByName("STATUS").SetAsInteger(1);
                TablePORDERS->Post();
            }
        }
    } catch (const std::exception& error) {
        // A header left in edit state by the error is cancelled, so the next command finds the
        // table browsing.
        if (TablePORDERS->State() != pd::DataSetState::Browse) TablePORDERS->Cancel();
        services_.ui.error(kOrderTitle, error.what());
    }
    // Opens the order again to show its new state, unless Button9Click has just been called for a
    // back order.
    if (!back_order && workbench_->Page() == WorkbenchPage::Viewing) MMOrderDetails1Click();
}

void TForm1::DMReceiveAll1Click() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    if (workbench_->Busy()) return;
    ShowBusy(true, {});
    setEnabled(false);
    // Ends the busy state and enables the window again, also when an error is thrown.
    struct Finish {
        TForm1* form;
        ~Finish() {
            form->ShowBusy(false, {});
            form->setEnabled(true);
        }
    } finish{this};
    try {
        // Saved first, so that ReceiveAllLines starts from the quantities the user has typed.
        DMSave1Click();
        ReceiveAllLines(*workbench_);
        workbench_->RebuildLinesAndTotals();
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
    }
}

void TForm1::DMUnPost1Click() {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    // A header that cannot be saved stops the command before anything is unposted.
    if (!SaveOrderHeader()) return;
    try {
        // The order is opened again only if UnPostOrder returns true and the order page is
        // showing.
        if (UnPostOrder(*workbench_) && workbench_->Page() == WorkbenchPage::Viewing) MMOrderDetails1Click();
    } catch (const std::exception& error) {
        if (TablePORDERS->State() != pd::DataSetState::Browse) TablePORDERS->Cancel();
        services_.ui.error(kOrderTitle, error.what());
    }
}

// ---- received serial numbers ----

void TForm1::BindSerialEntry(pd::Table& working) {
    // The handler captures this window, so the field must not report changes after the window is
    // gone. A table without this field is left alone.
    if (pd::Field* f = working.FindField("UNP_RCPT"))
        f->OnChange = [this](pd::Field& field) { TablePWdetUNP_RCPTChange(field); };
}

void TForm1::TablePWdetUNP_RCPTChange(pd::Field&) {
    // Posting and Receive All set the quantities themselves; the dialog is for typed ones.
    if (!workbench_ || workbench_->Busy()) return;
    pd::Table* working = workbench_->Table(WorkbenchTable::Working);
    if (!working || !working->Active()) return;
    if (NeedsSerialNumbers()) EnterSerialNumbers(platform::trim(working->FieldByName("CODE").AsString()));
}

// True only when serial numbers are supported, the order's STATUS is 1 and the item is marked in
// SERIAL_. The check moves the Items table to the line's item. During closing it answers false, so
// no dialog opens then.
bool TForm1::NeedsSerialNumbers() {
    if (!workbench_ || !workbench_->Options().support_serialized_inventory || closing_) return false;
    if (!TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return false;
    if (TablePORDERS->FieldByName("STATUS").AsInteger() != 1) return false;
    pd::Table* working = workbench_->Table(WorkbenchTable::Working);
    pd::Table* items = workbench_->Table(WorkbenchTable::Items);
    if (!working || !items || !items->Active()) return false;
    const std::string code = platform::trim(working->FieldByName("CODE").AsString());
    if (code.empty() || !items->FindKey({pd::FieldValue{code}})) return false;
    const pd::Field* serial = items->FindField("SERIAL_");
    if (!serial || serial->IsNull()) return false;
    // SERIAL_ may hold a number or a yes/no value. A number above 0 counts as yes; if it cannot be
    // read as a number, it is read as a boolean.
    try {
        return serial->AsFloat() > 0;
    } catch (const std::exception&) {
        return serial->AsBoolean();
    }
}

void TForm1::EnterSerialNumbers(const std::string& code) {
    try {
        pd::Table& working = *workbench_->Table(WorkbenchTable::Working);
        const double unp = working.FieldByName("UNP_RCPT").AsFloat();
        // Rounds to the nearest whole count, so 2.6 asks for 3 serial numbers.
        last_serial_count_ = static_cast<int>(std::lround(unp));
        // Declared before the fields and the form that use it, so it is destroyed after both.
        bo::TOrvantaTable master(services_.setup, services_.clock);
        master.SetTableName("SNMASTER.DBF");
        master.Open();
        master.SetIndexName("CODE");
        TSNMaster_Tablefields fields(&master, &master);
        TFrm_StrcptESN form(services_.ui, services_.setup, SerialEntryVariant::PurchaseOrder,
                            workbench_->SerialFormTexts(), this);
        form.Workbench = workbench_.get();
        form.AddSerialNumber(code, last_serial_count_, &fields, TablePORDERS->FieldByName("TYPE").AsInteger(),
                             workbench_->Items());
    } catch (const std::exception&) {
        // The received quantity stands; the serial numbers can be entered again.
    }
}

// Only looks the number up. False can also mean that there is no workbench.
bool TForm1::FindPOSerialNumber(const std::string& ponum, const std::string& code, const std::string& esn) {
    return workbench_ && workbench_->SerialNumbers().SerialExists(ponum, code, esn);
}

// Unlike FindPOSerialNumber, this one inserts the serial number and returns whether that worked.
bool TForm1::FindPOSerialNumber2(const std::string& ponum, const std::string& code, const std::string& esn) {
    return workbench_ && workbench_->SerialNumbers().InsertSerial(ponum, code, esn);
}

} // namespace orderdesk
