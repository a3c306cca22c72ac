// The detail-line tests' fixture: the printing fixture with an item file and kit file of the
// record layer (PLU and KITDETS of the register's own directory), a department table, a host
// whose item look-up seeks the item file and whose department look-up reads the department
// table, and sale lines built field by field.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "print_fixture.h"
#include "register/core/main_form_tables.h"
#include "register/data/record_view.h"
#include "register/print/detail_lines.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"

namespace {

// Gives the detail-line code real tables to look things up in and captures the lines it formats. A
// test fills items, kits and departments, builds the sale with sale(), and calls on_paper,
// on_journal or on_list. The formatter may call back into detail_Host, which seeks the item file
// through the record layer that the fixture opened. The host keeps a reference to the same context
// that holds it, so the context must outlive the host. The result of the latest formatting call is
// left in last_result.
class detail_Host : public print_RecordingHost {
public:
    explicit detail_Host(reg::RegisterContext& context) : context_(context) {}

    // Looks the item up by key and leaves the record that was found in the shared item buffer. It
    // returns 1 when found and 0 otherwise, also when items() was never called and the file is not
    // open.
    int load_product(std::string_view code) override {
        ++lookups;
        // Runs before the seek, so a test can change state in the middle of a look-up. It runs
        // even when the item file is closed.
        if (during_lookup) during_lookup();
        reg::RecordHandle& items = context_.Handles.items;
        if (!items.open()) return 0;
        reg::BpLayer& layer = context_.layer();
        // The seek takes its key from the buffer, so the previous record is cleared before CODE is
        // set.
        layer.bp_clear_record(items.handle, items.buffer);
        layer.view(items.handle, items.buffer).set_text("CODE", code);
        // Another result than 1 counts as not found.
        return layer.bp_seek(items.handle, items.buffer) == 1 ? 1 : 0;
    }
    // A blank code is refused before the conversion, since atoi would turn it into 0 and search
    // for department 0. When the department is not found, out stays untouched.
    bool FindDepartment(std::string_view code, Department& out) override {
        reg::TTableDept& departments = reg::main_form_tables(context_).Departments;
        if (platform::trim(code).empty() || !departments.FindCode(std::atoi(std::string(code).c_str())))
            return false;
        out.name = platform::trim(departments.FieldByName("name").AsString());
        // FindField gives null for a missing column. That lets hasAccumSr tell a table without
        // accum_sr from one where the value is false.
        const auto* accum = departments.FindField("accum_sr");
        out.hasAccumSr = accum != nullptr;
        // A null field value counts as false.
        out.accumSr = accum && !accum->IsNull() && accum->AsBoolean();
        return true;
    }
    void AddSecondPanelLine(std::string_view text) override { secondPanel.emplace_back(text); }
    bool AutomaticCopy() override { return automaticCopy; }

    int lookups = 0;
    std::function<void()> during_lookup;
    std::vector<std::string> secondPanel;
    bool automaticCopy = false;

private:
    reg::RegisterContext& context_;
};

struct detail_Item {
    std::string code{};
    std::string desc{};
    double price = 0;
    int dept = 1;
    std::string family{};
    std::string size{};
    double deposit = 0;
    std::string taxCode{};
    bool kitPrint = false;
    bool per100g = false;
    std::string desc2{};
};

struct detail_Kit {
    std::string kit{};
    std::string component{};
    double qty = 1;
};

// The values go into the sale line as given. Nothing here multiplies price by quantity, so a test
// must set amount itself.
struct detail_Line {
    std::string code{};
    std::string desc{};
    double price = 0;
    double qty = 1;
    double amount = 0;
    int type = 0;
    std::string tag{}; // department of an item line, tag of a text line
    int input = 1;     // the item-input flag
    std::string tax = "1";
    int discKind = 0;
    double discount = 0;
    double split = 0;
    int measure = 0;
    double deposit = 0;
    double origAmount = 0;
};

class detail_Test : public print_SlotTest {
protected:
    detail_Test() {
        // Must come before LoadSettingsRecords below, or the context would not know of it.
        fx.set_system_text(shared::SysTagField::multi_user, "Y"); // the item file is open twice
        detailHost = std::make_shared<detail_Host>(context);
        context.PrintingHost = detailHost;
        context.LoadSettingsRecords();
        fx.make_table("PLU");
    }
    ~detail_Test() override {
        // A test that never called items() or kits() has no open handle, so each handle is checked
        // before it is closed.
        for (reg::RecordHandle* h : {&context.Handles.items, &context.Handles.kitDets})
            if (h->open()) context.layer().bp_close(h->handle);
        // fclose must not be given a null pointer, and the journal exists only after a journal
        // line was formatted.
        if (journal) std::fclose(journal);
    }

    void items(const std::vector<detail_Item>& list) {
        for (const detail_Item& item : list)
            fx.add_row(fx.own, "plu.dbf", [&](platform::data::Table& t) {
                t.FieldByName("code").SetAsString(item.code);
                t.FieldByName("desc").SetAsString(item.desc);
                t.FieldByName("desc2").SetAsString(item.desc2);
                t.FieldByName("price").SetAsFloat(item.price);
                t.FieldByName("dept").SetAsInteger(item.dept);
                t.FieldByName("family").SetAsString(item.family);
                t.FieldByName("size").SetAsString(item.size);
                t.FieldByName("bottle_dep").SetAsFloat(item.deposit);
                t.FieldByName("tax_code").SetAsString(item.taxCode);
                t.FieldByName("kitprint").SetAsBoolean(item.kitPrint);
                t.FieldByName("price100").SetAsBoolean(item.per100g);
            });
        // Opened after the rows are written. The CODE index is the one load_product seeks on.
        open_record_file(context.Handles.items, "PLU", "CODE");
    }
    void kits(const std::vector<detail_Kit>& list) {
        // The kit table is made here and not in the constructor, so a test without kits runs
        // without one.
        fx.make_table("KITDETS");
        for (const detail_Kit& kit : list)
            fx.add_row(fx.own, "kitdets.dbf", [&](platform::data::Table& t) {
                t.FieldByName("kitcode").SetAsString(kit.kit);
                t.FieldByName("code").SetAsString(kit.component);
                t.FieldByName("qty").SetAsFloat(kit.qty);
            });
        // Indexed by the kit's code, not the component's, so one key leads to the components of a
        // kit.
        open_record_file(context.Handles.kitDets, "KITDETS", "KITCODE");
    }
    struct Department {
        int code = 0;
        std::string name{};
        bool accumSr = false;
    };
    // Creates the table and adds one row per department; FindDepartment then finds them by their
    // numeric code.
    void departments(const std::vector<Department>& list) {
        fx.make_table("DEPT");
        for (const Department& d : list)
            fx.add_row(fx.own, "dept.dbf", [&](platform::data::Table& t) {
                t.FieldByName("code").SetAsInteger(d.code);
                t.FieldByName("name").SetAsString(d.name);
                t.FieldByName("accum_sr").SetAsBoolean(d.accumSr);
            });
    }

    // Replaces the whole transaction, so a second call does not add to the first one's lines.
    void sale(const std::vector<detail_Line>& lines) {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        for (const detail_Line& l : lines) {
            shared::SaleLine line;
            auto f = line.fields();
            f.set_text("code", l.code);
            f.set_text("desc", l.desc);
            f.set_real("price", l.price);
            f.set_real("qty", l.qty);
            f.set_real("amount", l.amount);
            f.set_integer("type", l.type);
            // Several members have other names in the record: tag goes to "dept", input to
            // "stock", split to "saleqty", measure to "scale_uom" and deposit to "hashprice".
            f.set_text("dept", l.tag);
            f.set_integer("stock", l.input);
            f.set_text("tax", l.tax);
            f.set_integer("disctype", l.discKind);
            f.set_real("discount", l.discount);
            f.set_real("saleqty", l.split);
            f.set_integer("scale_uom", l.measure);
            f.set_real("hashprice", l.deposit);
            f.set_real("orig_amt", l.origAmount);
            context.Transaction->add_line(line);
        }
    }

    // Tax 1 on tax code 1 for lines without the shift flag.
    void tax1_on_code_1() { context.Taxes.taxes[0].rate[1] = 5.0; }

    // Writes the setting and loads the records again, since the context would otherwise keep the
    // old value.
    void store(shared::StoreTagField field, std::int64_t value) {
        fx.set_store_number(field, value);
        context.LoadSettingsRecords();
    }
    void store_text(shared::StoreTagField field, std::string_view text) {
        fx.set_store_text(field, text);
        context.LoadSettingsRecords();
    }

    // The line formatted with a capturing sink of that kind on the slot; the stream is the
    // journal when asked.
    std::vector<std::string> format(int line, reg::DetailSink::Kind kind = reg::DetailSink::Kind::Printer,
                                    int slot = 2, bool on_journal = false,
                                    std::optional<std::string_view> quantity = std::nullopt,
                                    std::optional<std::string_view> amount = std::nullopt) {
        std::vector<std::string> out;
        // The sink holds a reference to the local vector, so it must not be used after this call.
        const reg::DetailSink sink{kind, [&out](std::string_view text) { out.emplace_back(text); }};
        context.CurrentPrinterSlot = slot;
        if (on_journal) {
            // Created at the first journal line and reused afterwards; the destructor closes it.
            if (!journal) journal = std::tmpfile();
            context.JournalStream = journal;
            // The current stream and the journal stream are set to the same file, which marks the
            // line as one for the journal.
            context.CurrentPrinterStream = journal;
        } else {
            // Clears a stream left by an earlier journal call, so that the next line does not
            // still count as a journal line.
            context.CurrentPrinterStream = nullptr;
        }
        last_result = reg::print_detail_(context, line, quantity, sink, amount);
        return out;
    }
    // On the primary printer (slot 2), the journal (slot 0, journal stream), the receipt list.
    std::vector<std::string> on_paper(int line) { return format(line); }
    std::vector<std::string> on_journal(int line) {
        return format(line, reg::DetailSink::Kind::Printer, 0, true);
    }
    // Sets neither slot nor stream, so both stay as the previous format() call left them.
    std::vector<std::string> on_list(int line) {
        std::vector<std::string> rows;
        last_result = reg::print_detail(context, line, rows);
        return rows;
    }

    // Builds expected text with printf rules. The result is cut at 255 characters, as the buffer
    // needs one byte for the terminating zero.
    static std::string printf_text(const char* format, auto... args) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, format, args...);
        return buffer;
    }

    // The same object as context.PrintingHost, kept under its own type so that tests can reach
    // lookups, during_lookup and secondPanel.
    std::shared_ptr<detail_Host> detailHost;
    std::FILE* journal = nullptr;
    // Stays at -1 until a line has been formatted.
    int last_result = -1;

private:
    // Opens the table, allocates its record buffer and selects the index, in that order because
    // the later steps need the handle.
    void open_record_file(reg::RecordHandle& file, const char* name, const char* tag) {
        reg::BpLayer& layer = context.layer();
        file.handle = layer.bp_open(name);
        // A fatal assertion leaves just this function, which must therefore return void. The test
        // is marked as failed, but its body carries on.
        ASSERT_GE(file.handle, 0) << name;
        file.buffer = layer.bp_alloc_record(file.handle);
        layer.bp_select_index(file.handle, layer.bp_tag_index(file.handle, tag));
    }
};

} // namespace
