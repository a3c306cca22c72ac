// The weighing tests' fixture: a sale over a temporary directory with an item file, a tare
// table (record file and table), a scripted scale standing in for the driver, prompts answered
// from a script, a main form that counts the scale timer's starts and the entry field's
// clears, and the language texts the weighing shows.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake_main_form.h"
#include "fake_sale_hosts.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/core/table_fields.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/devices/scale.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "sale_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

// Overrides just the two calls the weighing tests count; the rest behaves as in the fake form it
// derives from.
class weigh_Form : public testsupport::FakeMainForm {
public:
    int timerStarts = 0;
    int entryClears = 0;
    void StartScaleTimer() override { ++timerStarts; }
    void ClearEntryField() override { ++entryClears; }
};

// A scale answering from a script of readings (no weight once the script is used up); every
// reading and driver command is recorded.
class weigh_Scale : public reg::ScaleStandIn {
public:
    std::deque<reg::ScaleReading> script;
    std::vector<int> seconds;
    std::vector<int> commands;
    // The wait is recorded first, so a read is counted even when the script is empty. The reading
    // is preset to no weight and then replaced by the next scripted one, and the returned status
    // is the one in the reading.
    int Read(reg::ScaleReading& reading, int wait) override {
        seconds.push_back(wait);
        reading = reg::ScaleReading{reg::kScaleNoWeight, 0};
        if (!script.empty()) {
            reading = script.front();
            script.pop_front();
        }
        return reading.status;
    }
    // Answers 0 to each command, so a test checks which commands were sent, not how a refused one
    // is handled.
    int Command(int command) override {
        commands.push_back(command);
        return 0;
    }
};

class weigh_Features : public testsupport::FakeSaleFeatures {
public:
    std::deque<std::pair<int, std::string>> answers;
    std::vector<reg::SalePrompt> prompts;
    std::vector<double> tareLabels;
    std::vector<int> voided;
    // The prompt is recorded before the answer is filled in, so the kept copy shows what the
    // caller passed. With no answers left it returns 27 and leaves the prompt's text alone, so an
    // unexpected extra prompt does not wait for input.
    int ReadPrompt(reg::RegisterContext&, reg::SalePrompt& prompt) override {
        prompts.push_back(prompt);
        if (answers.empty()) return 27;
        // This binds to a copy of the front entry; a reference would be left dangling by the
        // pop_front that follows.
        auto [key, text] = answers.front();
        answers.pop_front();
        prompt.text = text;
        return key;
    }
    void ShowTareLabel(reg::RegisterContext&, double tare) override { tareLabels.push_back(tare); }
    // Marks the line void but keeps it in the transaction, so line indexes stay valid after the
    // call.
    int VoidLine(reg::RegisterContext& context, int line_index) override {
        voided.push_back(line_index);
        context.Transaction->line(line_index).set_integer("void", 1);
        return 0;
    }
};

// One row for make_items. The defaults let a test name only the fields that matter to it; the
// price is 1.0 unless given.
struct weigh_Item {
    std::string code;
    int type = 0;
    int enforced = 0;
    double price = 1.0;
    int tareType = 0;
    int tareTable = 0;
    int serial = 0;
};

// Language text positions the weighing shows.
inline constexpr std::size_t kWeighScalePrompt = 3597;
inline constexpr std::size_t kWeighScaleError = 3634;

class weigh_Test : public saletest::SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        context.setForm(form);
        context.ScaleReplacement = scale;
        context.SaleFeatureHost = features;
        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        text(kWeighScalePrompt, "PLACE ITEM ON SCALE");
        text(kWeighScaleError, "SCALE ERROR");
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    }
    // This body runs before the base fixture is torn down, so the layer in fx is still there to
    // close the item file. The open() check covers tests that never called make_items.
    ~weigh_Test() override {
        context.TareTable.reset();
        if (context.Handles.items.open()) fx.layer.bp_close(context.Handles.items.handle);
        context.SaleTables.reset();
        context.CloseDiagnosticLog();
    }
    void text(std::size_t position, const char* value) {
        std::memcpy(context.LanguageTexts.bytes().data() + position, value, std::strlen(value) + 1);
    }

    // Call this once per test, since it puts a new handle and buffer in the context. The same
    // buffer serves all rows and is cleared before each, so no field carries over from the row
    // before.
    void make_items(const std::vector<weigh_Item>& rows) {
        fx.make_table("PLU");
        reg::RecordHandle& items = context.Handles.items;
        items.handle = fx.layer.bp_open("PLU");
        ASSERT_GE(items.handle, 0);
        items.buffer = fx.layer.bp_alloc_record(items.handle);
        for (const weigh_Item& row : rows) {
            fx.layer.bp_clear_record(items.handle, items.buffer);
            reg::RecordView v = fx.layer.view(items.handle, items.buffer);
            v.set_text("CODE", row.code);
            v.set_text("DESC", "ITEM " + row.code);
            v.set_number("TYPE", row.type);
            v.set_number("ENFORCED", row.enforced);
            v.set_number("PRICE", row.price);
            v.set_number("TARE_TYPE", row.tareType);
            v.set_number("TARE_TABLE", row.tareTable);
            v.set_number("SERIAL?", row.serial);
            ASSERT_EQ(fx.layer.bp_append(items.handle, items.buffer), 1);
        }
        // Selected after the rows are in, so that later lookups go by item code.
        fx.layer.bp_select_tag(items.handle, "CODE");
    }
    // The tare table: (number, weight) rows.
    void make_tares(const std::vector<std::pair<int, double>>& rows) {
        fx.make_table("TARE");
        for (const auto& [number, weight] : rows)
            fx.add_row(fx.own, "TARE.DBF", [&](platform::data::Table& t) {
                t.FieldByName("tare_num").SetAsInteger(number);
                t.FieldByName("weight").SetAsFloat(weight);
            });
    }
    // The item's record, current in the item file.
    reg::RecordView item(const std::string& code) {
        EXPECT_EQ(reg::SeekLocalItem(context, code), 1) << code;
        return fx.layer.view(context.Handles.items.handle, context.Handles.items.buffer);
    }
    void answer(int key, std::string value = {}) { features->answers.emplace_back(key, std::move(value)); }
    // Counts beeps in pairs by whole division: four calls give 2, and five also give 2.
    std::size_t beeps() const { return fx.ui.calls_of(platform::ui::CallKind::Beep).size() / 2; }
    std::vector<std::string> error_boxes() const {
        std::vector<std::string> texts;
        for (const auto& call : fx.ui.calls_of(platform::ui::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }

    weigh_Form form;
    // The context is given these same objects in SetUp, so a test can add readings and answers, or
    // look at the records, while the sale is running.
    std::shared_ptr<weigh_Scale> scale = std::make_shared<weigh_Scale>();
    std::shared_ptr<weigh_Features> features = std::make_shared<weigh_Features>();
};

} // namespace
