// The customer, device and print hosts the register program installs, driven over the real main
// window and real files: each member reaches the routine it stands for (a line in the sale, the
// item record, a status text, a dialog), the customer entry adds its "C" lines, a serial item
// reaches the sale's item look-up, and a receipt's customer reload loads the sale's customer.
#include <QDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/native/process_launcher.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/app/register_entry.h"
#include "register/core/card_slip_sources.h"
#include "register/core/form_predicates.h"
#include "register/core/register_context.h"
#include "register/customers/customer_entry.h"
#include "register/customers/customer_host.h"
#include "register/customers/customer_panel.h"
#include "register/customers/product_inquiry.h"
#include "register/customers/serial_items.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/devices/device_host.h"
#include "register/devices/scale.h"
#include "register/print/print_host.h"
#include "register/print/receipt_closing.h"
#include "register/sale/sale_customer_host.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_print_host.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/totals_display.h"
#include "register/sale/weight_tare.h"
#include "register/tender/mercury_flows.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::ui::ModalResult;

// A scale that always reads 1.25.
class hosts_Scale : public reg::ScaleStandIn {
public:
    int Read(reg::ScaleReading& reading, int) override {
        reading = {reg::kScaleValid, 12500};
        return reading.status;
    }
    int Command(int) override { return 0; }
};

// A Telium terminal's last result: a Visa purchase of 12.34.
class hosts_Telium : public reg::TeliumSlipSource {
public:
    bool PrintsSlip() const override { return false; }
    std::string Tag(int code) const override {
        if (code == 301) return "VISA";
        if (code == 104) return "1234";
        return {};
    }
    bool Approved() const override { return true; }
    bool SignatureRequired() const override { return false; }
    bool DebitCard() const override { return false; }
    bool Refund() const override { return false; }
    bool DisclaimersWanted() const override { return false; }
    std::string EntryModeText() const override { return {}; }
    std::string StatusText() const override { return {}; }
    std::string VerificationText() const override { return {}; }
    std::string DateText() const override { return {}; }
    std::string TimeText() const override { return {}; }
    std::vector<std::string> ReceiptTexts(int) const override { return {}; }
};

// What was written to a temporary stream; the stream is closed.
std::string hosts_read_and_close(std::FILE* out) {
    std::rewind(out);
    std::string text;
    char chunk[256];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, out)) > 0)
        text.append(chunk, n);
    std::fclose(out);
    return text;
}

class hosts_Fixture : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        fx.make_tables({"CUSTOMER"}, fx.sharedData);
        fx.make_tables({"CUSTOMER", "PLU", "DEPT", "MESSAGES"});
        fx.set_option("Diagnostic", "LogFile", "yes");
        context.LoadSettingsRecords();
        context.Options.DiagnosticLog = true;
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        form->launcher = std::make_shared<platform::native::RecordingLauncher>();
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
        reg::InstallRegisterHosts(*form, context);
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        open_file(context.Handles.items, "PLU");
        open_file(context.Handles.dept, "DEPT");
        open_file(context.Handles.messages, "MESSAGES");
        add_record(context.Handles.dept, "CODE", [](reg::RecordView& v) {
            v.set_text("CODE", "10");
            v.set_text("NAME", "GROCERY");
            v.set_text("TAXCODE", "1");
        });
        add_record(context.Handles.items, "CODE", [](reg::RecordView& v) {
            v.set_text("CODE", "100");
            v.set_text("DESC", "PHONE");
            v.set_text("DEPT", "10");
            v.set_number("PRICE", 2.5);
            v.set_number("SERIAL?", 1);
        });
        add_record(context.Handles.messages, "CODE", [](reg::RecordView& v) {
            v.set_text("CODE", "116");
            v.set_text("LINE1", "SERIAL PRICE DIFFERS");
        });
    }
    void TearDown() override {
        for (reg::RecordHandle* h :
             {&context.Handles.items, &context.Handles.dept, &context.Handles.messages})
            if (h->open()) fx.layer.bp_close(h->handle);
        context.TeliumSlip = nullptr;
        context.InfoLine.reset();
        form.reset();
        context.CloseDiagnosticLog();
    }

    void open_file(reg::RecordHandle& file, const char* name) {
        file.handle = fx.layer.bp_open(name);
        ASSERT_GE(file.handle, 0) << name;
        file.buffer = fx.layer.bp_alloc_record(file.handle);
    }
    void add_record(reg::RecordHandle& file, const char* tag,
                    const std::function<void(reg::RecordView&)>& fill) {
        fx.layer.bp_clear_record(file.handle, file.buffer);
        reg::RecordView v = fx.layer.view(file.handle, file.buffer);
        fill(v);
        ASSERT_EQ(fx.layer.bp_append(file.handle, file.buffer), 1);
        fx.layer.bp_select_tag(file.handle, tag);
    }
    // A customer in the customer table and in the customer record file.
    void add_customer(const std::string& code, const std::string& last, double balance) {
        for (const std::string& dir : {fx.sharedData, fx.own})
            fx.add_row(dir, "CUSTOMER.DBF", [&](platform::data::Table& t) {
                t.FieldByName("code").SetAsString(code);
                t.FieldByName("lastname").SetAsString(last);
                t.FieldByName("balance").SetAsFloat(balance);
                t.FieldByName("bus_name").SetAsString(last + " PLUMBING");
            });
    }

    reg::CustomerHost& customers() { return reg::customer_host(context); }
    int line_count() const { return context.Transaction->line_count(); }
    shared::ConstSaleFields line(int i) const { return std::as_const(*context.Transaction).line(i); }
    // "description|department" of each line of the sale.
    std::vector<std::string> lines() const {
        std::vector<std::string> texts;
        for (int i = 0; i < line_count(); ++i)
            texts.push_back(line(i).text("desc") + "|" + line(i).text("dept"));
        return texts;
    }
    std::string item_code() {
        reg::RecordHandle& items = context.Handles.items;
        return fx.layer.view(items.handle, items.buffer).text("CODE");
    }
    std::string last_box() const {
        const auto calls = fx.ui.calls();
        return calls.empty() ? std::string() : calls.back().text;
    }

    std::unique_ptr<reg::TForm1> form;
};

// ---- The program's hosts ----

TEST_F(hosts_Fixture, TheProgramInstallsTheSalesCustomerPrintAndTenderHosts) {
    EXPECT_NE(dynamic_cast<reg::SaleCustomerHost*>(&reg::customer_host(context)), nullptr);
    EXPECT_NE(dynamic_cast<reg::CustomerPrintHost*>(&reg::print_host(context)), nullptr);
    EXPECT_NE(dynamic_cast<reg::SalePrintHost*>(&reg::print_host(context)), nullptr);
    EXPECT_NE(dynamic_cast<reg::TenderDeviceHost*>(&reg::device_host(context)), nullptr);
}

// ---- The customer entry and serial items through the program's hosts ----

TEST_F(hosts_Fixture, EnteringACustomerOpensTheSaleAndAddsTheCustomersLines) {
    add_customer("C1", "SMITH", 0.0);
    ASSERT_FALSE(context.Sale.open);
    EXPECT_EQ(reg::InputCustomer(context, "C1", -1), 1);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_TRUE(context.Sale.customerLoaded);
    const std::string name = std::as_const(*context.Transaction).header().text("custname");
    ASSERT_FALSE(name.empty());
    std::vector<std::string> customer_lines;
    for (const std::string& l : lines())
        if (l.size() > 2 && l.compare(l.size() - 2, 2, "|C") == 0) customer_lines.push_back(l);
    EXPECT_EQ(customer_lines, (std::vector<std::string>{" : C1|C", name + "|C"}));
}

TEST_F(hosts_Fixture, ASerialItemReachesTheSalesItemLookUp) {
    // The serial's stock price differs from the price asked: only the item look-up lets it in.
    fx.make_table("SNMASTER");
    fx.add_row(fx.own, "snmaster.dbf", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("100");
        t.FieldByName("esn").SetAsString("AB1");
        t.FieldByName("status").SetAsInteger(0);
        t.FieldByName("price").SetAsFloat(9.99);
    });
    EXPECT_EQ(reg::ValidateSerialNumbers(context, "100", "AB1", 0, 5.0, true), 1);
    EXPECT_EQ(item_code(), "100");
    EXPECT_TRUE(fx.ui.calls().empty()) << last_box();
}

TEST_F(hosts_Fixture, AReceiptOfASaleWithACustomerReloadsTheCustomer) {
    add_customer("C7", "SMITH", 12.5);
    shared::SaleFields header = context.Transaction->header();
    header.set_text("custcode", "C7");
    header.set_text("custname", "SMITH");
    header.set_integer("status", 1);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    context.CurrentPrinterSlot = 0;
    context.CurrentPrinterStream = out;
    reg::print_receipt_closing(context, false, 0);
    context.CurrentPrinterStream = nullptr;
    const std::string printed = hosts_read_and_close(out);
    EXPECT_TRUE(context.Sale.customerLoaded);
    EXPECT_DOUBLE_EQ(context.CustomerBalance, 12.5);
    EXPECT_NE(printed.find("SMITH PLUMBING"), std::string::npos) << printed;
}

// One forwarded member, driven once; `effect` answers what the routine left behind.
struct hosts_Case {
    const char* member;
    std::string (*effect)(hosts_Fixture& test);
    const char* expected;
};

void PrintTo(const hosts_Case& c, std::ostream* os) {
    *os << c.member;
}

class hosts_Member : public hosts_Fixture, public ::testing::WithParamInterface<hosts_Case> {
public:
    // Accessors the case functions use.
    reg::RegisterContext& ctx() { return context; }
    testsupport::RegisterFixture& files() { return fx; }
    reg::TForm1& window() { return *form; }
    using hosts_Fixture::add_customer;
    using hosts_Fixture::customers;
    using hosts_Fixture::item_code;
    using hosts_Fixture::last_box;
    using hosts_Fixture::lines;
};

std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts)
        all += (all.empty() ? "" : ";") + text;
    return all;
}

const hosts_Case kHostCases[] = {
    {"CustomerHost::StartSale",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.customers().StartSale();
         const shared::ConstSaleFields header = std::as_const(*m.ctx().Transaction).header();
         return std::to_string(header.integer("status")) + " " + (header.text("posnum").empty() ? "-" : "#");
     },
     "3 #"},
    {"CustomerHost::BuildDetailLine",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.customers().BuildDetailLine("SMITH", 0.0, "C");
         return m.lines().back();
     },
     "SMITH|C"},
    {"CustomerHost::load_product",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         return std::to_string(m.customers().load_product("100")) + " " + m.item_code();
     },
     "1 100"},
    {"CustomerHost::input_detail and add_detail",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         const int ready = m.customers().input_detail("100", "", 4.0, 2.0);
         const int added = m.customers().add_detail();
         const shared::ConstSaleFields l =
             std::as_const(*m.ctx().Transaction).line(m.ctx().Transaction->line_count() - 1);
         char text[64];
         std::snprintf(text, sizeof text, "%d %d %s x%.0f @%.2f", ready, added, l.text("code").c_str(),
                       l.real("qty"), l.real("price"));
         return std::string(text);
     },
     "1 1 100 x2 @4.00"},
    {"CustomerHost::AskWarning",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.files().ui.expect(ModalResult::Cancel);
         const int shown = m.customers().AskWarning("116", "", false);
         const bool message = m.last_box().find("SERIAL PRICE DIFFERS") != std::string::npos;
         return std::to_string(shown) + (message ? " message" : " none");
     },
     "0 message"},
    {"CustomerHost::ShowTotals",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.ctx().Sale.totals.subtotal = 12.34;
         m.customers().ShowTotals();
         return m.window().CellText(reg::SummaryValueCell(reg::kFirstTotalsLine));
     },
     "12.34"},
    {"CustomerHost::ShowPriceType",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.ctx().Sale.priceLevel = 11;
         m.customers().ShowPriceType();
         return m.window().StatusPanelText(6);
     },
     "K-Price"},
    {"CustomerHost::customer_reward",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.files().set_store_number(shared::StoreTagField::support_customer_reward_program, 1);
         m.ctx().LoadSettingsRecords();
         m.ctx().Reward.earned = 2.5;
         reg::SetCustomerPair(m.ctx(), reg::kCustomerRewardPair, "");
         return m.ctx().CustomerPanel.pairs[reg::kCustomerRewardPair].value;
     },
     "2.50"},
    {"CustomerHost::rentals_available and LoadRentals",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.files().make_table("RENTALS", m.files().sharedData);
         m.files().add_row(m.files().sharedData, "RENTALS.DBF", [](platform::data::Table& r) {
             r.FieldByName("code").SetAsString("DVD1");
             r.FieldByName("custcode").SetAsString("C1");
             r.FieldByName("status").SetAsString("I");
             r.FieldByName("fine").SetAsFloat(3.75);
         });
         m.files().set_store_number(shared::StoreTagField::support_rentals, 1);
         m.ctx().LoadSettingsRecords();
         m.ctx().RentalsEnabled = true;
         return std::string(m.customers().rentals_available() ? "rentals " : "none ") +
                m.customers().LoadRentals("C1");
     },
     "rentals Fine: $3.75"},
    {"CustomerHost::SetDialogOpen",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.customers().StartSale(); // an open sale keeps the flag as it is set
         m.customers().SetDialogOpen(true);
         const int while_open = m.customers().load_product("100");
         m.customers().SetDialogOpen(false);
         return std::to_string(while_open) + " " + std::to_string(m.customers().load_product("100"));
     },
     "0 1"},
    {"CustomerHost::ReadScaleAndShow",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.ctx().ScaleReplacement = std::make_shared<hosts_Scale>();
         m.window().SetCellVisible(reg::kScalePanel, true);
         const reg::ScaleReading reading = m.customers().ReadScaleAndShow(2);
         return std::to_string(reading.weight) + " " + m.window().CellText(reg::kScaleValueLabel);
     },
     "12500 1.25"},
    {"CustomerHost::show_product_inquiry",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.customers().load_product("100");
         std::string shown = "none";
         m.files().ui.expect_dialog([&shown](QDialog& d) {
             shown = dynamic_cast<reg::TJ_invInqForm*>(&d) ? "inquiry" : "other";
             return ModalResult::Cancel;
         });
         m.customers().show_product_inquiry();
         return shown;
     },
     "inquiry"},
    {"DeviceHost::StartPayment",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.customers().input_detail("100", "", 2.5, 1.0);
         m.customers().add_detail();
         // The store's largest cash tender (the sale's first line read the settings again).
         platform::write_real({m.ctx().settings().store_tag_ptr(), reg::kRegStoreTagBytes},
                              shared::storetag_field(shared::StoreTagField::tender_maximum), 1000.0, 0);
         // A part payment in cash: the tender is taken and the sale stays open (-1).
         const int result = reg::device_host(m.ctx()).StartPayment(1.0, 1, "1.00", 0, 10, 0);
         char text[64];
         std::snprintf(text, sizeof text, "%d %.2f", result, m.ctx().Sale.totals.tendered[0]);
         return std::string(text);
     },
     "-1 1.00"},
    {"DeviceHost::PrintTeliumCardRecord",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         static hosts_Telium terminal;
         m.ctx().TeliumSlip = &terminal;
         reg::device_host(m.ctx()).PrintTeliumCardRecord();
         std::string found;
         for (const std::string& l : m.lines())
             if (l.rfind("Card Type", 0) == 0 || l.rfind("Amount", 0) == 0)
                 found += (found.empty() ? "" : ";") + l;
         return found;
     },
     "Card Type : VISA|;Amount    : 12.34|"},
    // The screen copy holds the whole receipt; only the card slip's lines come back.
    {"PrintHost::LoadScreenCopyIntoSale",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.customers().StartSale();
         const int before = m.ctx().Transaction->line_count();
         platform::fs::write_file(m.ctx().data().local_file(reg::kScreenFileName),
                                  "X$CARD ****1234\r\nTOTAL\r\n");
         reg::print_host(m.ctx()).LoadScreenCopyIntoSale(m.ctx());
         std::vector<std::string> added = m.lines();
         added.erase(added.begin(), added.begin() + before);
         return joined(added);
     },
     "CARD ****1234|X$"},
    {"PrintHost::PrintClosingText",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.ctx().LoadLanguage();
         auto bytes = m.ctx().LanguageTexts.bytes();
         const std::string closing = "CANCELLED";
         std::copy(closing.begin(), closing.end(), bytes.begin() + 2201);
         bytes[2201 + closing.size()] = 0;
         std::FILE* out = std::tmpfile();
         m.ctx().CurrentPrinterSlot = 0;
         m.ctx().CurrentPrinterStream = out;
         reg::print_host(m.ctx()).PrintClosingText(m.ctx(), 2201);
         m.ctx().CurrentPrinterStream = nullptr;
         const std::string printed = hosts_read_and_close(out);
         const std::size_t at = printed.find(" CANCELLED ");
         return at == std::string::npos ? printed : printed.substr(at - 14, 14 + 11 + 15);
     },
     "-------------- CANCELLED ---------------"},
    {"PrintHost::_load_customer",
     [](hosts_Fixture& t) {
         auto& m = static_cast<hosts_Member&>(t);
         m.add_customer("C7", "SMITH", 12.5);
         m.ctx().Transaction->header().set_text("custcode", "C7");
         const int loaded = reg::print_host(m.ctx())._load_customer();
         char text[64];
         std::snprintf(text, sizeof text, "%d %s %.2f", loaded, m.ctx().Sale.customerLoaded ? "loaded" : "-",
                       m.ctx().CustomerBalance);
         return std::string(text);
     },
     "1 loaded 12.50"},
};

TEST_P(hosts_Member, ReachesItsRoutine) {
    const hosts_Case& c = GetParam();
    EXPECT_EQ(c.effect(*this), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Forwarded, hosts_Member, ::testing::ValuesIn(kHostCases));

} // namespace
