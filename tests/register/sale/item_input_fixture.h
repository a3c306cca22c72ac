// The item input tests' fixture: a sale over a temporary directory with item, department and
// message files (record layer), the sale's side tables, features that answer prompts from a
// script and record sounds, scanner bytes and decoders, and a customer host whose rental notice
// the test sets.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/table_fields.h"
#include "register/customers/customer_host.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/item_input.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/tables/table_classes.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "sale_fixture.h"
#include "shared/layouts/tablesmith.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/systag_layout.h"

namespace {

using input_Fill = std::function<void(reg::RecordView&)>;

class input_Features : public testsupport::FakeSaleFeatures {
public:
    // Key and text of each coming prompt's reply, used from the front. A test queues them with
    // answer() before the input that will ask.
    std::deque<std::pair<int, std::string>> answers;
    std::vector<reg::SalePrompt> prompts;
    std::vector<std::string> sounds;
    std::string scannerBytes;
    std::vector<std::string> scannerEvents;
    bool prescription = false;
    double prescriptionAmount = 0.0;
    // Keeps a copy of the prompt before its text is overwritten with the scripted reply, so
    // prompts shows what the cashier would have been offered. With no reply left it returns 27,
    // the key the refund tests use to cancel, and leaves the text alone; an unplanned prompt
    // therefore ends as a cancel and does not hang the test.
    int ReadPrompt(reg::RegisterContext&, reg::SalePrompt& prompt) override {
        prompts.push_back(prompt);
        if (answers.empty()) return 27;
        auto [key, text] = answers.front();
        answers.pop_front();
        prompt.text = text;
        return key;
    }
    void PlayMediaFile(reg::RegisterContext&, std::string_view file, int) override {
        sounds.emplace_back(file);
    }
    void ScannerSend(reg::RegisterContext&, std::string_view bytes) override { scannerBytes += bytes; }
    void ScannerClose(reg::RegisterContext&) override { scannerEvents.emplace_back("close"); }
    void ScannerOpen(reg::RegisterContext&) override { scannerEvents.emplace_back("open"); }
    // The amount is written even when the answer is false, so it is 0.0 unless a test sets
    // prescriptionAmount.
    bool DecodePrescriptionBarcode(reg::RegisterContext&, std::string_view, bool, double& amount) override {
        amount = prescriptionAmount;
        return prescription;
    }
};

class input_Customers : public reg::CustomerHost {
public:
    std::string notice;
    // Gives the same notice whatever customer is asked for; an empty one stands for a customer
    // with nothing overdue or owed.
    std::string LoadRentals(std::string_view) override { return notice; }
};

// Builds on the sale fixture and adds open record files plus the scripted hosts. Tests put rows in
// with the add_ helpers, call input() or input_qty(), then read line(), boxes() and the features'
// records.
class input_Test : public saletest::SaleTest {
protected:
    void SetUp() override {
        fx.set_system_text(shared::SysTagField::multi_user, "Y"); // the item file is shared with its table
        SaleTest::SetUp();
        context.SaleFeatureHost = features;
        context.CustomersHost = customers;
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        // The rental and fine tests name this same number when they add or look up side table
        // rows, so the two must stay equal.
        context.Transaction->header().set_text("posnum", "000123");
        make_item_file();
        fx.make_tables({"DEPT", "MESSAGES"});
        open_file(context.Handles.items, "PLU");
        open_file(context.Handles.dept, "DEPT");
        open_file(context.Handles.messages, "MESSAGES");
        // Each message's text carries its own code, so a test can tell from a box which message
        // was shown, for example "MESSAGE 110" before "MESSAGE 106".
        for (const char* code : {"106", "110", "124"}) {
            reg::RecordHandle& m = context.Handles.messages;
            fx.layer.bp_clear_record(m.handle, m.buffer);
            reg::RecordView v = fx.layer.view(m.handle, m.buffer);
            v.set_text("CODE", code);
            v.set_text("LINE1", std::string("MESSAGE ") + code);
            ASSERT_EQ(fx.layer.bp_append(m.handle, m.buffer), 1);
        }
        fx.layer.bp_select_tag(context.Handles.messages.handle, "CODE");
        // The outer index is the tax and the rate index is the line's tax code. A line with code 1
        // so comes out with gst 1 and pst 0, and one with code 2 has pst 1.
        for (int t = 0; t < 4; ++t)
            context.Taxes.taxes[t].rate[1] = t == 0 ? 5.0 : 0.0; // code 1: tax 1 only
        context.Taxes.taxes[1].rate[2] = 7.0;                    // code 2: tax 2
    }
    // Runs while the base fixture's members still exist, so the record layer can still close the
    // files. The open() check passes over a handle that was never opened, such as refTable in most
    // tests, or that a test closed itself and set to -1.
    ~input_Test() override {
        context.Sale.itemInput.kitScanForm.reset();
        context.MixMatchRecord.reset();
        context.VolumeDiscountRecord.reset();
        context.MixMatchTable.reset();
        for (reg::RecordHandle* h : {&context.Handles.items, &context.Handles.dept, &context.Handles.messages,
                                     &context.Handles.refTable})
            if (h->open()) fx.layer.bp_close(h->handle);
        context.SaleTables.reset();
        context.CloseDiagnosticLog();
    }

    // The suite's item file (its QTY_REQ holds 0, 1 or 2).
    void make_item_file() { fx.make_table("PLU"); }
    // The file must have been made first. A failed assertion here returns from this helper only,
    // not from the calling test, and leaves the buffer unallocated.
    void open_file(reg::RecordHandle& file, const char* name) {
        file.handle = fx.layer.bp_open(name);
        ASSERT_GE(file.handle, 0) << name;
        file.buffer = fx.layer.bp_alloc_record(file.handle);
    }
    // An item of department 10 (unless the fill says otherwise).
    void add_item(const std::string& code, double price, const input_Fill& fill = {}) {
        reg::RecordHandle& items = context.Handles.items;
        // The one buffer serves each append, so without the clear a field set by an earlier item,
        // such as STATUS or QTY_REQ, would carry over into this one.
        fx.layer.bp_clear_record(items.handle, items.buffer);
        reg::RecordView v = fx.layer.view(items.handle, items.buffer);
        v.set_text("CODE", code);
        v.set_text("DESC", "ITEM " + code);
        v.set_text("DEPT", "10");
        v.set_number("PRICE", price);
        v.set_number("DISCABLE", 1);
        // Runs after the defaults so that it can replace them, as the tests do with DEPT.
        if (fill) fill(v);
        ASSERT_EQ(fx.layer.bp_append(items.handle, items.buffer), 1);
        fx.layer.bp_select_tag(items.handle, "CODE");
    }
    // DISCABLE is left unset here, unlike in add_item, so a department line comes out as nondisc
    // unless the fill sets it. A type of 1 makes the department's sales negative.
    void add_department(const std::string& code, int type, const input_Fill& fill = {}) {
        reg::RecordHandle& dept = context.Handles.dept;
        fx.layer.bp_clear_record(dept.handle, dept.buffer);
        reg::RecordView v = fx.layer.view(dept.handle, dept.buffer);
        v.set_text("CODE", code);
        v.set_text("NAME", "DEPT " + code);
        v.set_number("TYPE", type);
        v.set_text("TAXCODE", "1");
        if (fill) fill(v);
        ASSERT_EQ(fx.layer.bp_append(dept.handle, dept.buffer), 1);
        fx.layer.bp_select_tag(dept.handle, "CODE");
    }
    // A stored line of the sale.
    void add_sale_line(const std::string& code, double qty, bool voided = false, int kind = 0) {
        // Goes straight into the transaction without any item check. This is how a test gives the
        // sale earlier quantities, since input() leaves its result in the current line and does
        // not add it to the sale.
        shared::SaleLine line;
        shared::SaleFields f = line.fields();
        f.set_text("code", code);
        f.set_real("qty", qty);
        f.set_integer("type", kind);
        f.set_integer("void", voided ? 1 : 0);
        context.Transaction->add_line(line);
    }

    int input(std::string code, const reg::ItemInputRequest& request = {}, std::string department = {}) {
        // Kept in a member because input_detail may replace the code it is given: after "ALT1" is
        // entered, last_code reads "1001".
        last_code = code;
        return reg::input_detail(context, last_code, department, request);
    }
    int input_qty(const std::string& code, double quantity) {
        reg::ItemInputRequest request;
        request.quantity = quantity;
        return input(code, request);
    }
    // The line the latest input built. It is overwritten by the next input, so check it before
    // calling input() again.
    shared::SaleFields line() { return context.CurrentLine.fields(); }
    void answer(int key, std::string value = {}) { features->answers.emplace_back(key, std::move(value)); }

    // Texts of the boxes shown, in order.
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        // Beeps and dialogs are left out, so an empty result does not mean the input was silent;
        // beeps() counts those. The list covers the whole test, not just the last input.
        for (const auto& call : fx.ui.calls())
            if (call.kind != platform::ui::CallKind::Beep && call.kind != platform::ui::CallKind::Dialog)
                texts.push_back(call.text);
        return texts;
    }
    bool box_shown(const std::string& part) const {
        for (const std::string& text : boxes())
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
    std::size_t beeps() const { return fx.ui.calls_of(platform::ui::CallKind::Beep).size(); }

    // Held here as well as by the context, so a test can script the replies and read the records
    // through the real type.
    std::shared_ptr<input_Features> features = std::make_shared<input_Features>();
    std::shared_ptr<input_Customers> customers = std::make_shared<input_Customers>();
    std::string last_code;
};

} // namespace
