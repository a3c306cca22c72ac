// The subtotal tests' fixture: an open sale in a real transaction buffer, lines built field by
// field, store values written into the store record in memory, and a tax table filled directly.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/binary/record_image.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "sale_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace subtotaltest {

// One sale line: the fields the subtotal reads.
struct Line {
    // Stored as the line's type field. The defaults make a plain taxable sale of one item, so a
    // test names only the fields it cares about.
    int kind = 0;
    double amount = 0.0;
    double qty = 1.0;
    std::string tax = "1";
    std::string code = "ITEM";
    std::string dept = "10";
    double discount = 0.0;
    int disctype = 0;
    bool nondisc = false;
    float deposit = 0.0f; // hashprice
    bool foodStamp = false;
    // For example, 5 has bits 0 and 2 set, so taxes 1 and 3 use their shift rate.
    int shift = 0; // bit t-1: taxed at the shift rate of tax t
    int scaleUom = 0;
    bool refund = false;
    bool voided = false;
};

// Tests fill the header, lines, store values and tax rates, then call run and read the results
// from the context's sale. Everything works on the one context, so values set before run stay
// until the test replaces them.
class SubtotalTest : public saletest::SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        // The buffer must exist before a transaction is started in it, and the header helpers and
        // add all write through it.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        header_int("type", 0);
        // Empties the tax table, so only rates and columns that a test sets can affect its totals.
        context.Taxes = {};
    }

    void header_int(std::string_view name, std::int64_t value) {
        context.Transaction->header().set_integer(name, value);
    }
    void header_real(std::string_view name, double value) {
        context.Transaction->header().set_real(name, value);
    }
    void header_text(std::string_view name, std::string_view value) {
        context.Transaction->header().set_text(name, value);
    }

    // Builds the line through a field view, appends it and returns its slot, counted from zero.
    // Callers use the slot to set fields that Line lacks or to read results back.
    int add(const Line& l) {
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        f.set_integer("type", l.kind);
        f.set_real("amount", l.amount);
        f.set_real("qty", l.qty);
        f.set_text("tax", l.tax);
        f.set_text("code", l.code);
        f.set_text("dept", l.dept);
        f.set_real("discount", l.discount);
        f.set_integer("disctype", l.disctype);
        f.set_integer("nondisc", l.nondisc ? 1 : 0);
        f.set_real("hashprice", l.deposit);
        f.set_integer("sale", l.foodStamp ? 1 : 0);
        // The mask binds tighter than the conditional, so this tests one bit and stores 0 or 1,
        // never the mask's own value such as 4 or 8.
        f.set_integer("tax1shift", l.shift & 1 ? 1 : 0);
        f.set_integer("tax2shift", l.shift & 2 ? 1 : 0);
        f.set_integer("tax3shift", l.shift & 4 ? 1 : 0);
        f.set_integer("tax4shift", l.shift & 8 ? 1 : 0);
        f.set_integer("scale_uom", l.scaleUom);
        f.set_integer("refund", l.refund ? 1 : 0);
        f.set_integer("void", l.voided ? 1 : 0);
        context.Transaction->add_line(line);
        return context.Transaction->line_count() - 1;
    }
    double line_real(int slot, std::string_view name) const {
        // Reads through the const form of line, so a check doesn't ask for a writable one.
        return std::as_const(*context.Transaction).line(slot).real(name);
    }

    // A store value in the record in memory (element `index` of an array field).
    void store_value(shared::StoreTagField field, std::int64_t value, std::size_t index = 0) {
        platform::write_int(store_bytes(), shared::storetag_field(field), value, index);
    }
    void store_string(shared::StoreTagField field, std::string_view text, std::size_t index = 0) {
        platform::write_bytes(store_bytes(), shared::storetag_field(field), text, index);
    }

    // Rates of code c, taxes 1..4.
    void rates(int c, double r1, double r2, double r3 = 0, double r4 = 0) {
        const double r[4] = {r1, r2, r3, r4};
        for (int t = 0; t < 4; ++t)
            context.Taxes.taxes[static_cast<std::size_t>(t)].rate[static_cast<std::size_t>(c)] = r[t];
    }
    // Takes taxes as 1 to 4 and subtracts one for the array; 0 would turn into a huge index. The
    // row helper below uses its numbers unshifted.
    reg::TaxColumn& tax(int t) { return context.Taxes.taxes[static_cast<std::size_t>(t - 1)]; }
    double row(int r, int c) const {
        return context.Sale.taxCodeTotals[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    }

    const reg::WorkingTotals& totals() const { return context.Sale.totals; }
    int run() { return reg::CalculateSubtotal(context); }

private:
    // A view over the settings' own record, not a copy, so writes through it are what the register
    // code reads next.
    std::span<std::uint8_t> store_bytes() {
        return {context.settings().store_tag_ptr(), reg::kRegStoreTagBytes};
    }
};

} // namespace subtotaltest
