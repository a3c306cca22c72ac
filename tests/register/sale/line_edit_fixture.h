// The line-editing tests' fixture: item input's fixture (item, department and message files,
// the sale buffer) plus the terminal totals files of terminal 0, a feature host that records the
// gift-card and coupon calls, a main form that records the key handler's steps and the
// product picture, stored lines built field by field, and the selection of a line.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "fake_main_form.h"
#include "item_input_fixture.h"
#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/sale/line_edit.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

// Each call is kept as one line of text, so a test that compares the whole list checks the
// arguments, the order and the number of calls together.
class edit_Features : public input_Features {
public:
    std::vector<std::string> calls;
    // Answer of both the gift-card call and the refund call: with 0 the void under test gives -1,
    // with 1 it goes on.
    int giftAnswer = 1;
    int GiftCardTransaction(reg::RegisterContext&, std::string_view code, double amount) override {
        // std::to_string writes a double with six decimals, so 25.0 is recorded as "25.000000" and
        // expected texts must be spelled that way.
        calls.push_back("gift " + std::string(code) + " " + std::to_string(amount));
        return giftAnswer;
    }
    int SoftPayAddValueDialog(reg::RegisterContext&, std::string_view card, std::string_view kind,
                              double amount) override {
        calls.push_back("refund " + std::string(card) + " " + std::string(kind) + " " +
                        std::to_string(amount));
        return giftAnswer;
    }
    int CouponEntry(reg::RegisterContext&, std::string_view amount_text, int function) override {
        // The amount is recorded as it was received, so the caller's own formatting is checked
        // too, such as "-1.50".
        calls.push_back("coupon " + std::string(amount_text) + " " + std::to_string(function));
        return 0;
    }
};

class edit_Form : public testsupport::FakeMainForm {
public:
    std::vector<std::string> steps;
    const QImage* picture = nullptr;
    // Tells a call with a null picture apart from no call at all; the pointer alone is null in
    // both cases.
    bool pictureShown = false;
    bool ShowProductPicture(const QImage* shown) override {
        picture = shown;
        pictureShown = true;
        return true;
    }
    void AddLinePoints() override { steps.emplace_back("points"); }
    void AddPendingMixMatchLine() override { steps.emplace_back("mixmatch"); }
};

// A stored line's fields.
struct edit_Line {
    int kind = 0;
    std::string code = "A1";
    double qty = 1.0;
    double price = 5.0;
    std::string dept = "10";
    std::string desc = "ITEM";
    // Stored as given and not worked out from qty and price, so a test that changes the quantity
    // must pass the amount as well; 9.0 for 2 x 5.0 makes a discounted line.
    double amount = 5.0;
};

class edit_Test : public input_Test {
protected:
    std::string terminal_dir = fx.root + "/TERM0";

    void SetUp() override {
        input_Test::SetUp();
        // The fixture's pointer and the context's host are set to the same object, so what the
        // sale code calls is what the tests read through `edit`.
        features = edit;
        context.SaleFeatureHost = edit;
        context.setForm(form);
        testsupport::make_dirs(terminal_dir);
        fx.set_store_text(shared::StoreTagField::TerminalDirs, terminal_dir);
        // Paper type 1 with print mode 0 is the starting point of the tests here; those for other
        // printing change one of the two through set_terminal.
        fx.set_terminal_number(shared::TermTagField::si_paper_type, 1);
        fx.set_terminal_number(shared::TermTagField::print_mode, 0);
        context.LoadSettingsRecords();
        context.Cashier = 5;
        // A fatal failure in SetUp keeps the test body from running, so no test reads a summary
        // file that was not opened.
        ASSERT_NE(fx.totals.open_totals(0), nullptr);
        add_department("10", 0);
        add_department("20", 2);
        add_item("A1", 5.0);
        context.Transaction->new_transaction();
        context.Sale.open = true;
    }
    // `form` is a member of this class and is destroyed before the base fixture, so the context
    // must be given the base's form again first.
    ~edit_Test() override { context.setForm(fx.form); }

public:
    using input_Test::add_item;

    void set_terminal(shared::TermTagField field, std::int64_t value) {
        fx.set_terminal_number(field, value);
        context.LoadSettingsRecords();
    }
    void set_store(shared::StoreTagField field, std::int64_t value) {
        fx.set_store_number(field, value);
        context.LoadSettingsRecords();
    }

    // Appends a stored line; `fill` sets further fields.
    int store(const edit_Line& l, const std::function<void(const shared::SaleFields&)>& fill = {}) {
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        f.set_integer("type", l.kind);
        f.set_text("code", l.code);
        f.set_text("desc", l.desc);
        f.set_text("dept", l.dept);
        f.set_text("tax", "1");
        f.set_real("qty", l.qty);
        f.set_real("price", l.price);
        f.set_real("amount", l.amount);
        // Runs after the standard fields, so a test can override them as well as add others.
        if (fill) fill(f);
        context.Transaction->add_line(line);
        context.Sale.lineCount = context.Transaction->line_count();
        // The index of the new line, which is the row that select() takes.
        return context.Transaction->line_count() - 1;
    }
    // A text line of a department.
    int store_text(const std::string& dept, const std::string& desc = "TEXT") {
        return store({5, "", 0.0, 0.0, dept, desc, 0.0});
    }
    // Sets the grid's state directly instead of opening the menu. The last shown line comes from
    // the count at this moment, so store the lines first.
    void select(int row) {
        context.ReceiptGrid.hasGrid = true;
        context.ReceiptGrid.lastShownLine = count() - 1;
        context.ReceiptGrid.currentRow = row;
    }
    int count() const { return context.Transaction->line_count(); }
    shared::ConstSaleFields at(int i) const { return std::as_const(*context.Transaction).line(i); }
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        // Text lines have no code and are listed by department; a line with neither gives an empty
        // string.
        for (int i = 0; i < count(); ++i)
            out.push_back(at(i).text("code").empty() ? at(i).text("dept") : at(i).text("code"));
        return out;
    }

    using Bytes = std::vector<std::uint8_t>;
    Bytes summary() const {
        const std::string text = platform::fs::read_file(terminal_dir + "/summary.dat");
        return Bytes(text.begin(), text.end());
    }
    // The summary with the single at `count_at` raised by one and the double after it set.
    static Bytes with_void(Bytes bytes, std::size_t count_at, double amount) {
        // Copied with memcpy because an offset such as 2730 is not a multiple of four. The double
        // is replaced and not added to, so the result fits the first void counted in that bucket.
        float count = 0.0f;
        std::memcpy(&count, bytes.data() + count_at, sizeof count);
        count += 1.0f;
        std::memcpy(bytes.data() + count_at, &count, sizeof count);
        std::memcpy(bytes.data() + count_at + 4, &amount, sizeof amount);
        return bytes;
    }

    std::shared_ptr<edit_Features> edit = std::make_shared<edit_Features>();
    edit_Form form;
};

} // namespace
