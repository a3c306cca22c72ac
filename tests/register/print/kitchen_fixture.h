// The kitchen tickets' fixture: the printing fixture with its four file slots open (control code
// n written as "<n>"), an item file of the record layer made from the suite's PLU layout (with
// the kitchen fields NOREMOTE, PLU_DESC, MODIFIER, SAPRINTLOC and SOPRINTLOC), a host whose item
// look-up seeks that file and who answers the service area's table, and sale lines built field
// by field. Double-width lines are 20 columns.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/table.h"
#include "print_fixture.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace {

class kitchen_Host : public print_RecordingHost {
public:
    explicit kitchen_Host(reg::RegisterContext& context) : context_(context) {}
    int load_product(std::string_view code) override {
        ++lookups;
        if (during_lookup) during_lookup(lookups);
        reg::RecordHandle& items = context_.Handles.items;
        if (!items.open()) return 0;
        reg::BpLayer& layer = context_.layer();
        layer.bp_clear_record(items.handle, items.buffer);
        layer.view(items.handle, items.buffer).set_text("CODE", code);
        return layer.bp_seek(items.handle, items.buffer) == 1 ? 1 : 0;
    }
    int service_area_table() override { return table; }

    int table = 0;
    int lookups = 0;
    std::function<void(int)> during_lookup;

private:
    reg::RegisterContext& context_;
};

struct kitchen_Item {
    std::string code{};
    std::string desc{};
    bool noRemote = false;
    std::string kitchenDesc{}; // PLU_DESC
    std::string modifier{};    // MODIFIER (a group: the item is a modifier)
    int saleLocation = 0;      // SAPRINTLOC
    int orderLocation = 0;     // SOPRINTLOC
};

struct kitchen_Line {
    std::string code{};
    std::string desc{};
    double qty = 1;
    int type = 0;
    std::string tag{}; // department of an item line, tag of a text line
    bool sent = false; // senior2
};

// Output pieces with the fixture's codes: a text in a width, a double-width line of 20 columns,
// a double-centred text, and the pitch set-up of the remote (or primary) slot.
inline std::string ticket_padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}
inline std::string ticket_dw(std::string_view text) {
    return "<2><5>" + ticket_padded(text, 20) + "<6><8>";
}
inline std::string ticket_centred20(std::string_view text) {
    return ticket_dw(std::string((20 - std::min<std::size_t>(text.size(), 20)) / 2, ' ') + std::string(text));
}
inline std::string ticket_pitch() {
    return "<1><2><13>";
}

class kitchen_Test : public print_SlotTest {
protected:
    kitchen_Test() {
        kitchenHost = std::make_shared<kitchen_Host>(context);
        context.PrintingHost = kitchenHost;
        write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
        terminal(shared::TermTagField::double_width_line_width, 20);
        for (int slot = 1; slot <= 4; ++slot)
            EXPECT_NE(reg::open_printer(context, slot, false), nullptr) << slot;
        fx.make_table("PLU");
    }
    ~kitchen_Test() override {
        if (context.Handles.items.open()) context.layer().bp_close(context.Handles.items.handle);
    }

    void items(const std::vector<kitchen_Item>& list) {
        reg::RecordHandle& file = context.Handles.items;
        if (file.open()) context.layer().bp_close(file.handle);
        for (const kitchen_Item& item : list)
            fx.add_row(fx.own, "plu.dbf", [&](platform::data::Table& t) {
                t.FieldByName("code").SetAsString(item.code);
                t.FieldByName("desc").SetAsString(item.desc);
                t.FieldByName("noremote").SetAsBoolean(item.noRemote);
                t.FieldByName("plu_desc").SetAsString(item.kitchenDesc);
                t.FieldByName("modifier").SetAsString(item.modifier);
                t.FieldByName("saprintloc").SetAsInteger(item.saleLocation);
                t.FieldByName("soprintloc").SetAsInteger(item.orderLocation);
            });
        reg::BpLayer& layer = context.layer();
        file.handle = layer.bp_open("PLU");
        ASSERT_GE(file.handle, 0);
        file.buffer = layer.bp_alloc_record(file.handle);
        layer.bp_select_index(file.handle, layer.bp_tag_index(file.handle, "CODE"));
    }

    // A sale of transaction 1234 with the lines.
    void sale(const std::vector<kitchen_Line>& lines) {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        context.Transaction->header().set_text("posnum", "1234");
        add(lines);
    }
    void add(const std::vector<kitchen_Line>& lines) {
        for (const kitchen_Line& l : lines) {
            shared::SaleLine line;
            auto f = line.fields();
            f.set_text("code", l.code);
            f.set_text("desc", l.desc);
            f.set_real("qty", l.qty);
            f.set_integer("type", l.type);
            f.set_text("dept", l.tag);
            f.set_integer("senior2", l.sent ? 1 : 0);
            context.Transaction->add_line(line);
        }
    }
    // The line voided after it was sent, kept as VoidLine keeps it.
    void void_line(int index) {
        shared::SaleFields line = context.Transaction->line(index);
        context.Sale.voidedLines.Add(line.bytes());
        line.set_integer("void", 1);
    }
    bool sent(int index) const {
        return std::as_const(*context.Transaction).line(index).integer("senior2") != 0;
    }

    // What a slot's file holds, and the part written since the last call.
    std::string slot_bytes(int slot) { return slot_file("p" + std::to_string(slot) + ".prn"); }
    std::string new_bytes(int slot) {
        const std::string all = slot_bytes(slot);
        std::string& seen = seen_[static_cast<std::size_t>(slot)];
        const std::string fresh = all.substr(seen.size());
        seen = all;
        return fresh;
    }

    std::shared_ptr<kitchen_Host> kitchenHost;

private:
    std::string seen_[5];
};

} // namespace
