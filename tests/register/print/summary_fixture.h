// The summary and held-list tests' fixture: a register whose SALES.DAT and ONHOLD.DAT lie in
// the working directory (network-offline store), store 12, terminal 3, and transaction
// records built in code and appended to either file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/time/datetime.h"
#include "print_fixture.h"
#include "register/core/register_context.h"
#include "register/data/record_file.h"
#include "register/print/held_sales.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace summarytest {

using S = shared::StoreTagField;
using T = shared::TermTagField;

// One line of a record.
struct Line {
    int type = 0;
    double amount = 0;
    double qty = 1;
    std::string code{};
    bool taxed = false;
    std::string dept{}; // the department text
    int stock = 0;      // the posting mark
    std::string tax{};  // the tax code text
    double deposit = 0; // the unit deposit
    int clerk = 0;
    double price = 0;    // the unit price
    double discount = 0; // the line's discount amount
    int disctype = 0;    // the discount kind
};

// One transaction record.
struct Record {
    int type = 0;
    int state = 1;
    double net = 0;
    double gross = 0;
    std::string posnum = "000001";
    int clerk = 1;
    int cashier = 1;
    int day = 0; // 0: the fixture's today
    int hour = 10, minute = 0, second = 0;
    std::vector<double> tenders{};
    std::vector<Line> lines{};
    double tax1 = 0;
};

class SummaryTest : public print_SlotTest {
protected:
    SummaryTest() {
        fx.set_store_number(S::support_network_offline, 1);
        fx.set_store_number(S::store_num, 12);
        fx.set_terminal_number(T::terminal_num, 3);
        context.LoadSettingsRecords();
        store_text_at(S::TerminalDirs, 3, fx.term);
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
    }

    // Element `index` of an array text field of the store record.
    void store_text_at(S field, int index, const std::string& text) {
        const std::string path = fx.own + "/storetag.dat";
        const std::string bytes_text = testsupport::read_whole_file(path);
        std::vector<std::uint8_t> bytes(bytes_text.begin(), bytes_text.end());
        platform::write_text(bytes, shared::storetag_field(field), text, static_cast<std::size_t>(index));
        testsupport::write_binary_file(path, bytes);
        context.LoadSettingsRecords();
    }

    static int today() { return shared::sale_day_number(platform::encode_date(2026, 6, 15)); }

    static shared::TransactionBuffer buffer_of(const Record& r) {
        shared::TransactionBuffer b = shared::TransactionBuffer::for_reading();
        auto h = b.header();
        h.set_text("posnum", r.posnum);
        h.set_integer("type", r.type);
        h.set_integer("status", r.state);
        h.set_integer("clerk", r.clerk);
        h.set_integer("cashier", r.cashier);
        h.set_integer("date", r.day == 0 ? today() : r.day);
        h.set_time("time", platform::encode_time(r.hour, r.minute, r.second, 0));
        h.set_real("taxable", r.net);
        h.set_real("total", r.gross);
        h.set_real("tax1", r.tax1);
        for (std::size_t n = 0; n < r.tenders.size(); ++n)
            h.set_real("payamoun", r.tenders[n], n);
        for (const Line& l : r.lines) {
            shared::SaleLine line;
            auto f = line.fields();
            f.set_integer("type", l.type);
            f.set_real("amount", l.amount);
            f.set_real("qty", l.qty);
            f.set_text("code", l.code);
            f.set_integer("gst", l.taxed ? 1 : 0);
            f.set_text("dept", l.dept);
            f.set_integer("stock", l.stock);
            f.set_text("tax", l.tax);
            f.set_real("hashprice", l.deposit);
            f.set_integer("clerk", l.clerk);
            f.set_real("price", l.price);
            f.set_real("discount", l.discount);
            f.set_integer("disctype", l.disctype);
            b.add_line(line);
        }
        return b;
    }

    // Appends the records to a record file of the working directory.
    void append(const char* file, const std::vector<Record>& records) {
        reg::RecordFiles& files = context.recordFiles();
        const int slot = files.recfile_open(fx.term + "/" + file, 1, false, false, true);
        ASSERT_GE(slot, 0);
        for (const Record& r : records) {
            shared::TransactionBuffer b = buffer_of(r);
            ASSERT_EQ(files.recfile_append(slot, b.stored_record()), 0);
        }
        files.recfile_close(slot);
    }
    void sales(const std::vector<Record>& records) { append("SALES.DAT", records); }
    // Held records, and ONHOLD.DAT opened as the start-up does.
    void held(const std::vector<Record>& records) {
        append("ONHOLD.DAT", records);
        open_held();
    }
    void open_held() {
        if (context.Handles.onHold.open()) return;
        context.Handles.onHold.handle =
            context.recordFiles().recfile_open(fx.term + "/ONHOLD.DAT", 1, false, true, true);
        ASSERT_GE(context.Handles.onHold.handle, 0);
    }
    void close_held() {
        if (context.Handles.onHold.open()) context.recordFiles().recfile_close(context.Handles.onHold.handle);
        context.Handles.onHold.handle = -1;
    }
    ~SummaryTest() override { close_held(); }

    // The records of a record file of the working directory.
    std::vector<shared::TransactionBuffer> read_all(const char* file) {
        std::vector<shared::TransactionBuffer> out;
        reg::RecordFiles& files = context.recordFiles();
        const int slot = files.recfile_open(fx.term + "/" + file, 0, false, false, false);
        if (slot < 0) return out;
        std::vector<std::uint8_t> record;
        for (int r = files.recfile_first(slot, record); r >= 1; r = files.recfile_next(slot, record)) {
            out.push_back(shared::TransactionBuffer::for_reading());
            out.back().load(record, file, 0);
        }
        files.recfile_close(slot);
        return out;
    }
};

} // namespace summarytest
