// What the tests of the order prints share: a data directory with the order, item, style,
// matrix and vendor tables and the working copy of the lines, the fake workbench over them,
// a fixture order (header, vendor, two item lines, one style line with three variants), and
// readers of the prepared pages.
#pragma once

#include <QDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../support/fake_workbench.h"
#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/helpers/prints/po_print.h"
#include "platform/report/page_image.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "table_classes_fixture.h"

namespace orderdesk_test {

namespace pr = platform::report;
namespace pui = platform::ui;

// One text drawn on a page, with where (relative to the printable area's top left).
struct PrintedText {
    std::string text;
    double x = 0, y = 0, width = 0;
    pr::FontSpec font;
};

class PrintTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PDETAILS", "PLU", "STYLE", "VENDOR", "MATRIX", "COLOUR", "SIZE", "WIDTH"});
        if (!custom_orders_) make_tables({"PORDERS"});
        create_working_copy(dir.file(kWorkingCopy));
        setup.current_directory = dir.path();
        setup.winprog = dir.file("winprog");
        setup.SysCompanyName = "Orvanta Grocers";
        setup.SysAddress1 = "100 Market Street";
        setup.SysAddress2 = "Riverton, ON K1A 0B1";
        setup.SysAddress3 = "Tel 613-555-0100";
        setup.SysAddress4 = "Fax 613-555-0199";
        fill_fixture();
        adjust_fixture();
        workbench = std::make_unique<FakeWorkbench>(setup, clock);
        ASSERT_TRUE(workbench->OpenOrder("PO-0001"));
    }

    // Changes to the fixture's tables before the workbench opens them.
    virtual void adjust_fixture() {}
    // The row of a table (natural order) whose CODE is code: changed, or deleted without change.
    void edit_row(const char* table, const std::string& code,
                  const std::function<void(bo::TOrvantaTable&)>& change) {
        auto t = open(table, "");
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName("CODE").AsString() == code) {
                if (!change) {
                    t->Delete();
                    return;
                }
                t->Edit();
                change(*t);
                t->Post();
                return;
            }
        ADD_FAILURE() << code << " not in " << table;
    }

    // Rows of a table of the data directory.
    void add_row(const char* table, const std::function<void(bo::TOrvantaTable&)>& fill) {
        auto t = open(table, "");
        t->Append();
        fill(*t);
        t->Post();
    }
    void add_row_to(bo::TOrvantaTable& t, const std::function<void(bo::TOrvantaTable&)>& fill) {
        t.Append();
        fill(t);
        t.Post();
    }
    static void set(bo::TOrvantaTable& t, const char* field, const std::string& value) {
        t.FieldByName(field).SetAsString(value);
    }
    static void set(bo::TOrvantaTable& t, const char* field, double value) {
        t.FieldByName(field).SetAsFloat(value);
    }

    // The fixture order PO-0001 of vendor V100 for store 3, dated 5 March 2026, open.
    void fill_fixture() {
        add_row("PORDERS", [](bo::TOrvantaTable& t) {
            set(t, "PONUM", "PO-0001");
            set(t, "VENDOR", "V100");
            t.FieldByName("DATE").SetAsDateTime(platform::encode_date(2026, 3, 5));
            t.FieldByName("DDATE").SetAsDateTime(platform::encode_date(2026, 3, 20));
            t.FieldByName("STORE_").SetAsInteger(3);
            t.FieldByName("STATUS").SetAsInteger(0);
            t.FieldByName("SOURCE").SetAsInteger(1);
            set(t, "SHIPINFO", "Courier");
            set(t, "FOB", "Origin");
            set(t, "TERMS", "Net 30");
        });
        add_row("VENDOR", [](bo::TOrvantaTable& t) {
            set(t, "CODE", "V100");
            set(t, "NAME", "Acme Foods");
            set(t, "ADDRESS1", "12 Mill Road");
            set(t, "ADDRESS2", "Springfield");
            set(t, "ADDRESS3", "555-0100");
            set(t, "ADDRESS4", "555-0101");
        });
        add_row("VENDOR", [](bo::TOrvantaTable& t) {
            set(t, "CODE", "V200");
            set(t, "NAME", "Other Vendor");
        });
        add_row("STYLE", [](bo::TOrvantaTable& t) {
            set(t, "CODE", "ST1");
            set(t, "DESC", "Fleece");
            set(t, "MATRX_CODE", "M1");
        });
        add_row("MATRIX", [](bo::TOrvantaTable& t) {
            set(t, "CODE", "M1");
            t.FieldByName("XCOMPLEN").SetAsInteger(1);
            set(t, "XCOMPDESC", "Size");
            t.FieldByName("YCOMPLEN").SetAsInteger(2);
            set(t, "YCOMPDESC", "Colour");
            set(t, "Z3COMPDESC", "SCW");
        });
        for (auto [code, desc] : {std::pair{"S", "Small"}, {"M", "Medium"}, {"L", "Large"}})
            add_row("SIZE", [&](bo::TOrvantaTable& t) {
                set(t, "CODE", code);
                set(t, "DESC", desc);
            });
        for (auto [code, desc] : {std::pair{"RD", "Red"}, {"BL", "Blue"}})
            add_row("COLOUR", [&](bo::TOrvantaTable& t) {
                set(t, "CODE", code);
                set(t, "DESC", desc);
            });
        struct Variant {
            const char* code;
            const char* size;
            const char* colour;
            double ordered;
        };
        for (const Variant& v : {Variant{"ST1-S-RD", "S", "RD", 1}, Variant{"ST1-M-RD", "M", "RD", 2},
                                 Variant{"ST1-L-BL", "L", "BL", 3}}) {
            add_row("PLU", [&](bo::TOrvantaTable& t) {
                set(t, "CODE", v.code);
                set(t, "STYLE_", "ST1");
                set(t, "COMPCODE00", v.size);
                set(t, "COMPCODE01", v.colour);
            });
            add_saved_line(v.code, "ST1", v.ordered, 0);
        }
        add_saved_line("1001", nullptr, 4, 0);
        add_saved_line("1002", nullptr, 2, 0);

        add_line({.code = "1001", .desc = "Apples", .ordered = 4, .actual = 2.50});
        add_line({.code = "1002", .desc = "Pears", .ordered = 2, .actual = 1.25});
        add_line(
            {.code = "ST1", .style = "ST1", .desc = "Fleece", .ordered = 6, .actual = 10, .linetype = 2});
    }

    void add_saved_line(const char* code, const char* style, double ordered, double received) {
        add_row("PDETAILS", [&](bo::TOrvantaTable& t) {
            set(t, "PONUM", "PO-0001");
            set(t, "CODE", code);
            if (style) set(t, "STYLE_", style);
            set(t, "ORDERED", ordered);
            set(t, "RECEIVED", received);
        });
    }

    struct Line {
        const char* code = "";
        const char* style = nullptr;
        const char* desc = "";
        const char* comments = "";
        const char* vend_code = nullptr;
        double ordered = 0, received = 0;
        double actual = 0, unit_cost = 0, o_cost = 0, o_units = 0, bottle_dep = 0, alt_cost = 0;
        bool in_cases = false;
        int linetype = 0;
        const char* tax_code = "";
        const char* uom = "EA";
    };
    // A working line; added before the workbench exists or through its open table.
    void add_line(const Line& l) {
        auto fill = [&](bo::TOrvantaTable& t) {
            set(t, "PONUM", "PO-0001");
            set(t, "CODE", l.code);
            if (l.style) set(t, "STYLE_", l.style);
            set(t, "DESC", l.desc);
            set(t, "COMMENTS", l.comments);
            if (l.vend_code) set(t, "VEND_CODE", l.vend_code);
            set(t, "ORDERED", l.ordered);
            set(t, "RECEIVED", l.received);
            set(t, "ACTUALCOST", l.actual);
            set(t, "UNIT_COST", l.unit_cost);
            set(t, "O_COST", l.o_cost);
            set(t, "O_UNITS", l.o_units);
            set(t, "BOTTLE_DEP", l.bottle_dep);
            set(t, "ALT_COST", l.alt_cost);
            t.FieldByName("O_CASES").SetAsBoolean(l.in_cases);
            set(t, "LINETYPE_", static_cast<double>(l.linetype));
            set(t, "TAX_CODE", l.tax_code);
            set(t, "CASE_DESC", l.uom);
        };
        if (workbench) {
            add_row_to(workbench->working(), fill);
        } else {
            auto t = open(kWorkingCopy, "");
            add_row_to(*t, fill);
        }
    }
    // Only these working lines.
    void replace_lines(const std::vector<Line>& lines) {
        bo::TOrvantaTable& t = workbench->working();
        for (t.First(); !t.Eof();)
            t.Delete();
        for (const Line& l : lines)
            add_line(l);
        t.First();
    }
    // Changes the order header.
    void edit_header(const std::function<void(bo::TOrvantaTable&)>& change) {
        bo::TOrvantaTable& t = workbench->orders();
        t.Edit();
        change(t);
        t.Post();
    }

    // Runs the form's Prepare with the preview answered at once; `during` runs while the
    // preview is open. Answers the pages.
    std::shared_ptr<const pr::PreparedReport> run(orderdesk::TPurchaseOrderForm& form,
                                                  const std::function<void()>& during = {}) {
        ui.expect_dialog([&](QDialog&) {
            if (during) during();
            return pui::ModalResult::Cancel;
        });
        EXPECT_TRUE(form.Prepare()) << ui.transcript();
        EXPECT_EQ(ui.pending_answers(), 0u) << ui.transcript();
        EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
        return form.QuickRep2.prepared();
    }
    std::unique_ptr<orderdesk::TPurchaseOrderForm> make_form(bool outstanding = false,
                                                             bool hide_cost = false) {
        auto form = std::make_unique<orderdesk::TPurchaseOrderForm>(*workbench, context);
        form->PrintOutstanding = outstanding;
        form->HideCost = hide_cost;
        return form;
    }
    std::shared_ptr<const pr::PreparedReport> print(bool outstanding = false, bool hide_cost = false) {
        form_ = make_form(outstanding, hide_cost);
        return run(*form_);
    }

    // ---- reading pages ----
    static std::vector<PrintedText> texts(const pr::PreparedReport& report, int page = 1) {
        std::vector<PrintedText> out;
        const pr::PageImage& image = report.pages.at(static_cast<std::size_t>(page - 1));
        for (const pr::DrawOp& op : image.ops)
            if (const auto* text = std::get_if<pr::TextOp>(&op); text && !text->text.empty())
                out.push_back({text->text, text->x - report.page.content_left(),
                               text->y - report.page.content_top(), text->width, text->font});
        return out;
    }
    static std::vector<std::string> words(const pr::PreparedReport& report, int page = 1) {
        std::vector<std::string> out;
        for (const PrintedText& t : texts(report, page))
            out.push_back(t.text);
        return out;
    }
    static bool has(const std::vector<std::string>& words, const std::string& text) {
        return std::find(words.begin(), words.end(), text) != words.end();
    }
    static const PrintedText* find(const std::vector<PrintedText>& all, const std::string& text) {
        for (const PrintedText& t : all)
            if (t.text == text) return &t;
        return nullptr;
    }
    static int band_count(const pr::PageImage& page, const std::string& name) {
        return static_cast<int>(std::count_if(page.bands.begin(), page.bands.end(),
                                              [&](const pr::PlacedBand& b) { return b.name == name; }));
    }
    // The texts of one band as placed on page 1 (the n-th of that name).
    static std::vector<std::string> band_texts(const pr::PreparedReport& report, const std::string& name,
                                               int nth = 0, int page = 1) {
        const pr::PageImage& image = report.pages.at(static_cast<std::size_t>(page - 1));
        const pr::PlacedBand* band = nullptr;
        for (const pr::PlacedBand& b : image.bands)
            if (b.name == name && nth-- == 0) {
                band = &b;
                break;
            }
        std::vector<std::string> out;
        if (!band) return out;
        for (const pr::DrawOp& op : image.ops)
            if (const auto* text = std::get_if<pr::TextOp>(&op);
                text && !text->text.empty() && text->y >= band->top && text->y < band->top + band->height)
                out.push_back(text->text);
        return out;
    }

    bool custom_orders_ = false; // a test builds PORDERS itself before SetUp
    std::unique_ptr<FakeWorkbench> workbench;
    pui::ScriptedUi ui;
    bo::ReportingContext reporting{setup};
    orderdesk::OrderPrintContext context{setup, reporting, ui, clock};
    std::unique_ptr<orderdesk::TPurchaseOrderForm> form_;
};

} // namespace orderdesk_test
