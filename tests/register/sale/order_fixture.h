// The order tests' fixture: a register on terminal 2 with its terminal directory (SALES.DAT,
// the totals), the order tables of the store's data directory, a sale to save, readers of the
// saved rows, of SALES.DAT and of the terminal totals, and a sale host that records the
// printing and label steps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "fake_sale_hosts.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/data/record_file.h"
#include "register/data/totals_files.h"
#include "register/sale/sale_hosts.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"
#include "sale_fixture.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace ordertest {

using Bytes = std::vector<std::uint8_t>;

// Records the steps of the sale host that saving and paying orders take.
class OrderRecordingHost : public testsupport::FakeSaleFeatures {
public:
    // Entries stand in call order, so a test can check the last step with back() or count one kind
    // of step with std::count.
    std::vector<std::string> steps;
    // Leaves "print copy,flag" as its entry, for example "print 1,0" for copy 1 with flag 0, and
    // answers 0.
    int PrintTransaction(reg::RegisterContext&, int copy, int flag) override {
        steps.push_back("print " + std::to_string(copy) + "," + std::to_string(flag));
        return 0;
    }
    void PrintTotalsToScreenFile(reg::RegisterContext&) override { steps.push_back("totals to screen"); }
    void PrintOrderKitchenCopy(reg::RegisterContext&) override { steps.push_back("kitchen copy"); }
    void PrintSpecialOrderLabels(reg::RegisterContext&) override { steps.push_back("labels"); }
    // The target goes into the entry by name, so tests build the text they expect with the same
    // reg::to_string.
    bool PrintHeaderReceipt(reg::RegisterContext&, reg::HeaderPrintTarget target) override {
        steps.push_back(std::string("header ") + reg::to_string(target));
        return true;
    }
    // The prompt answers: the key that ends each prompt and the text typed; a prompt beyond
    // them is answered Escape. The prompts' tags and field labels are kept.
    std::deque<std::pair<int, std::string>> answers;
    // These lists grow by one entry per prompt, also for a prompt that falls back to Escape, so
    // the same index in the three of them means the same prompt.
    std::vector<std::string> prompt_tags;
    std::vector<std::string> prompt_labels;
    // The register number of the sale each prompt was shown over.
    std::vector<std::string> shown_orders;
    // Records the prompt first and only then looks for an answer. With the queue empty it returns
    // 27 and leaves prompt.text as the caller set it.
    int ReadPrompt(reg::RegisterContext& context, reg::SalePrompt& prompt) override {
        prompt_tags.push_back(prompt.tag);
        prompt_labels.push_back(prompt.prompt);
        // A prompt shown with no transaction open leaves an empty entry, which keeps the three
        // lists in step.
        shown_orders.push_back(context.Transaction ? context.Transaction->header().text("posnum") : "");
        if (answers.empty()) return 27;
        const auto [key, text] = answers.front();
        answers.pop_front();
        // A prompt ends only on Enter, Escape, its exit keys and (as the prompt line ends) a
        // touch key of a register function.
        const bool touch_function =
            key > reg::end_code::KeypadFunction && key <= reg::end_code::KeypadFunction + 0xFFF;
        // Guards against a scripted key that could not end this prompt. ADD_FAILURE marks the test
        // failed without leaving the function, so the prompt is still answered, with Escape, and
        // the code under test runs on. The unusable answer has been taken off the queue by then.
        if (key != 13 && key != 27 && !touch_function &&
            std::find(prompt.exitKeys.begin(), prompt.exitKeys.end(), key) == prompt.exitKeys.end()) {
            ADD_FAILURE() << "the prompt \"" << prompt.caption << "\" does not end on key " << key;
            return 27;
        }
        prompt.text = text;
        return key;
    }
};

// Base of the order tests. SetUp brings the register to a known state (terminal 2, cashier 5,
// clerk 8, two tenders), the table and sale helpers fill in the data, and the readers look at the
// files afresh after the code under test has run.
class OrderTest : public saletest::SaleTest {
protected:
    // Built from fx, which belongs to the base class and is therefore constructed before this
    // member.
    std::string terminal_dir = fx.root + "/TERM";

    // The order matters: the terminal directory is made and the store texts are written before
    // set_terminal, which loads the settings and opens the totals.
    void SetUp() override {
        SaleTest::SetUp();
        testsupport::make_dirs(terminal_dir);
        // The eight entries name the same directory, so the terminal numbers that the tests use
        // lead to one SALES.DAT and one summary.dat.
        for (int t = 0; t < 8; ++t)
            fx.set_store_text(shared::StoreTagField::TerminalDirs, terminal_dir, static_cast<std::size_t>(t));
        fx.set_store_text(shared::StoreTagField::pay_type, "CASH", 0);
        fx.set_store_text(shared::StoreTagField::pay_type, "VISA", 1);
        set_terminal(2);
        context.Cashier = 5;
        context.Clerk = 8;
        context.Options.SpecialOrderPickupDatePrompt = false;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        // The context gets the same object that the test holds, so steps and answers can be
        // reached through host.
        context.SaleFeatureHost = host;
    }

    // The number is written before the settings are loaded, so the loaded records carry it. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void set_terminal(int number) {
        fx.set_terminal_number(shared::TermTagField::terminal_num, number);
        context.LoadSettingsRecords();
        // Set after the load, so the load cannot replace it. Two matches the two pay types written
        // by SetUp, CASH at 0 and VISA at 1.
        context.Tenders.count = 2;
        ASSERT_NE(fx.totals.open_totals(number), nullptr);
    }

    // The query is given no database name, so statements must name their tables by full path, as
    // shared_path does.
    void sql(const std::string& statement) {
        platform::data::Query q(&fx.clock);
        q.SQL().Add(statement);
        q.ExecSQL();
    }
    // The single quotes are part of the result, ready to be placed in a statement.
    std::string shared_path(const std::string& file) const { return "'" + fx.sharedData + "/" + file + "'"; }

    // Order tables of a store that keeps dept as text, with the optional columns and the kinds
    // of disctype and scale_uom given.
    struct TableShape {
        // The two flags decide whether a column exists at all; the two texts are the SQL types of
        // columns that are there in either case.
        bool servArea = true;
        bool employeeSale = true;
        std::string disctype = "numeric(2,0)";
        std::string scaleUom = "numeric(2,0)";
    };
    void make_order_tables(const std::string& header_file, const std::string& lines_file,
                           const TableShape& shape) {
        std::string head = "posnum varchar(12), date date, paydate date, time varchar(6), store numeric(4,0), "
                           "terminal numeric(4,0), cashier numeric(4,0), clerk numeric(4,0), type numeric(2,0), "
                           "status numeric(2,0), custcode varchar(16), custname varchar(30), det_rec numeric(8,0), "
                           "reference varchar(30), total numeric(11,2), payments numeric(11,2), "
                           "balance numeric(11,2)";
        // Optional columns bring their own leading comma, so any combination of the flags gives a
        // valid column list.
        if (shape.servArea) head += ", ServArea numeric(4,0)";
        if (shape.employeeSale) head += ", EMPL_SALE logical";
        sql("create table " + shared_path(header_file) + " (" + head + ")");
        sql("create index POSNUM on " + shared_path(header_file) + " (posnum)");
        sql("create index CUSTCODE on " + shared_path(header_file) + " (custcode)");
        sql("create index CUSTNAME on " + shared_path(header_file) + " (custname)");
        sql("create table " + shared_path(lines_file) +
            " (posnum varchar(12), linenum numeric(4,0), code varchar(16), desc varchar(30), dept varchar(4), "
            "type numeric(2,0), qty numeric(9,3), amount numeric(11,2), disctype " +
            shape.disctype + ", scale_uom " + shape.scaleUom + ")");
        // With linenum as the second key part the rows of one order are sorted by line. While the
        // table holds a single order, Last() is therefore its highest line number.
        sql("create index POSNUM on " + shared_path(lines_file) + " (posnum, linenum)");
    }
    void make_order_tables(const std::string& header_file, const std::string& lines_file) {
        make_order_tables(header_file, lines_file, TableShape{});
    }

    // A sale of two item lines and a text line, with its header.
    void make_sale(const std::string& posnum = "000123") {
        shared::TransactionBuffer& sale = *context.Transaction;
        // Starts from a new transaction, so a test may call make_sale repeatedly, as the loops
        // over several cases do.
        sale.new_transaction();
        const shared::SaleFields h = sale.header();
        h.set_text("posnum", posnum);
        h.set_integer("terminal", 2);
        h.set_integer("store", 4);
        h.set_integer("cashier", 5);
        h.set_integer("clerk", 8);
        h.set_text("custcode", "C100");
        h.set_text("custname", "Carter Jane");
        // The figures agree with each other: the lines give 25.00 + 12.50 = 37.50, and 1.88 tax
        // makes 39.38, the total that the payment tests count down from.
        h.set_real("subtotal", 37.5);
        h.set_real("tax1", 1.88);
        h.set_real("total", 39.38);
        // Tender 1 is VISA in the pay types of SetUp; the same 5.00 stands in
        // context.Sale.totals.tendered[1] below.
        h.set_real("payamoun", 5.0, 1);
        h.set_integer("empl_sale", 1);
        h.set_integer("flag2", 1);
        // The running sale in the context repeats the header's number and amounts, so code reading
        // either one sees the same sale.
        context.Sale.open = true;
        context.Sale.posnumText = posnum;
        context.Sale.totals.subtotal = 37.5;
        context.Sale.totals.tax[0] = 1.88;
        context.Sale.totals.total = 39.38;
        context.Sale.totals.tendered[1] = 5.0;
        set_line(0, "ITEM1", "Blue widget", "3", 0, 2.0, 12.5, 25.0);
        set_line(1, "ITEM2", "Red widget", "7", 1, 1.0, 12.5, 12.5);
        set_line(2, "", "Deliver Friday", "", 5, 0.0, 0.0, 0.0);
        sale.set_line_count(3);
        context.Sale.lineCount = 3;
    }
    // Writes line i in place without touching the line count, so a caller adding lines must raise
    // the count itself.
    void set_line(int i, const char* code, const char* desc, const char* dept, int kind, double qty, double price,
                  double amount) {
        const shared::SaleFields f = context.Transaction->line(i);
        f.set_text("code", code);
        f.set_text("desc", desc);
        f.set_text("dept", dept);
        f.set_integer("type", kind);
        f.set_text("tax", kind == 5 ? "" : "1");
        f.set_real("qty", qty);
        f.set_real("saleqty", qty);
        f.set_real("price", price);
        f.set_real("amount", amount);
        // A text line (kind 5) ends here with its basic fields and a blank tax; the values below
        // belong to item lines.
        if (kind == 5) return;
        f.set_real("hashprice", 0.25f);
        f.set_integer("pts_item", 3);
        f.set_integer("gst", 1);
        f.set_integer("stock", 1);
        f.set_real("discount", 1.5);
        // Differs between the lines (9 on the first, 1 on others), as does keydatrec (41, 42 and
        // so on), so values swapped between lines would show.
        f.set_integer("disctype", i == 0 ? 9 : 1);
        f.set_integer("clerk", 8);
        f.set_integer("nondisc", 1);
        f.set_real("orig_amt", 26.5f);
        f.set_integer("keydatrec", 41 + i);
        f.set_integer("approver", 77);
    }

    // Every row of a table of the data directory, read through a plain table.
    int row_count(const std::string& file) {
        // A table object of its own leaves the position, index and range of the test's tables
        // alone.
        platform::data::Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName(file);
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof(); t.Next())
            ++n;
        return n;
    }

    // The key look-up of the table's own class (the register's table classes have one by text).
    static bool find_key(platform::data::Table& table, const std::string& value) {
        // Searches the index that is current on the table, so callers select POSNUM first. A hit
        // leaves the table on the row found.
        return table.FindKey({platform::data::FieldValue(value)});
    }

    // Returns the records in file order: after one saved order, [0] is that order and [1] the next
    // record posted. A missing file and one that cannot be opened both give an empty list.
    std::vector<Bytes> sales_records() {
        std::vector<Bytes> out;
        const std::string path = terminal_dir + "/SALES.DAT";
        if (!platform::fs::file_exists(path)) return out;
        const int slot = fx.recordFiles.recfile_open(path, 0, false, false, false);
        if (slot < 0) return out;
        Bytes record;
        for (int r = fx.recordFiles.recfile_first(slot, record); r == 1; r = fx.recordFiles.recfile_next(slot, record))
            out.push_back(record);
        fx.recordFiles.recfile_close(slot);
        return out;
    }
    // Covers just the first kSaleHeaderSize bytes, so the record must be at least that long.
    static shared::ConstSaleFields header_of(const Bytes& record) {
        return shared::ConstSaleFields({record.data(), shared::kSaleHeaderSize}, shared::kSaleHeaderFields);
    }

    // Read from disk at each call, so a test sees the totals as last written and not a copy held
    // in memory.
    Bytes summary() const {
        const std::string text = platform::fs::read_file(terminal_dir + "/summary.dat");
        return Bytes(text.begin(), text.end());
    }
    float totals_count(shared::TotalsField field) const {
        const Bytes b = summary();
        return shared::ConstTerminalTotals(b).count(field);
    }
    double totals_amount(shared::TotalsField field) const {
        const Bytes b = summary();
        return shared::ConstTerminalTotals(b).amount(field);
    }

    std::shared_ptr<OrderRecordingHost> host = std::make_shared<OrderRecordingHost>();
};

} // namespace ordertest
