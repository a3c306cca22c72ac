// The sale's host that the program installs (reg::InstallRegisterHosts over the real main
// window): each member that reaches a routine of another folder, driven once, with what that
// routine leaves behind (a total, a screen cell, a file row read back, a terminal request).
#include "register/app/app_sale_features.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/native/controls.h"
#include "platform/native/process_launcher.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/app/register_entry.h"
#include "register/cards/dsi_client_x.h"
#include "register/cards/gift_host.h"
#include "register/cards/gift_void_reversal.h"
#include "register/core/discount_label.h"
#include "register/core/keyboard_record.h"
#include "register/core/language_block.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/devices/moneris_pospad.h"
#include "register/devices/paymentech_softpay.h"
#include "register/keys/preset_keys.h"
#include "register/sale/order_pick_lists.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/totals_display.h"
#include "register/signin/enter_exit_dlg.h"
#include "register/tables/orvanta_queries.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::data::Table;
using platform::ui::ModalResult;

// The Paymentech terminal of gift cards, its requests kept and every one approved.
class appsale_Terminal : public reg::TPaymentechSoftPayAuthorize {
public:
    using TPaymentechSoftPayAuthorize::TPaymentechSoftPayAuthorize;
    // Holds the requests in arrival order as text, so a case compares the whole list and thereby
    // proves the kind of request, its amount and that nothing else was sent.
    std::vector<std::string> received;

    // The three overrides differ just in the word they hand to note, and that word is what lets a
    // case tell an activation from a redemption or an added value.
    bool ActivateGiftCard(double amount) override { return note("activate", amount); }
    bool RedeemGiftCard(double amount) override { return note("redeem", amount); }
    bool AddGiftCardValue(double amount) override { return note("add", amount); }

private:
    // Formats with two decimals, so "activate" with 25.0 is kept as "activate 25.00" and 7.5 as
    // "7.50". The constant true is the approval that the overrides pass on to the gift routines.
    bool note(const char* what, double amount) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.2f", what, amount);
        received.emplace_back(text);
        return true;
    }
};

// The Datacap control of the Mercury pinpad: every Canadian request answered with a card's
// track 2.
class appsale_Dsi : public reg::TDSICLientX {
public:
    // Takes the same control name that drive_mercury_card_read registers the object under.
    appsale_Dsi() : TDSICLientX(reg::kDSIClientXControl) {}
    bool installed() const override { return true; }
    QString ServerIPConfig(const QString&, std::int16_t) override { return QStringLiteral("<RStream/>"); }
    // The plain request answers with an empty string, so a card number seen by a case must have
    // come through ProcessCanadianTransaction.
    QString ProcessTransaction(const QString&, std::int16_t, const QString&, const QString&) override {
        return {};
    }
    QString ProcessCanadianTransaction(const QString&, std::int16_t, const QString&,
                                       const QString&) override {
        // Counted so that a case can require exactly one request, not merely a right answer.
        ++requests;
        // In track 2 the card number stands between ';' and '=', so this reply carries
        // 4500123412341234. What follows the '=' must not appear in the result the case expects.
        return QStringLiteral("<RStream><CmdResponse><CmdStatus>Success</CmdStatus><Track2>"
                              ";4500123412341234=2812101123?9</Track2></CmdResponse></RStream>");
    }
    int requests = 0;
};

// Declared ahead because the two types need each other: appsale_Case holds a function taking the
// fixture, and the fixture derives from WithParamInterface of appsale_Case.
class appsale_Test;

// One row of the table at the end. The member text also becomes the test's name, so it has to be
// unique and made of letters, digits or underscores, as GoogleTest requires.
struct appsale_Case {
    const char* member;
    void (*drive)(appsale_Test& t);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// appsale_Case. Without it a failing case would show the struct's raw bytes in place of the
// member.
void PrintTo(const appsale_Case& c, std::ostream* os) {
    *os << c.member;
}

// Builds a register with the real main window and an open sale for each case, and offers the
// helpers that set up tables, settings and terminals. The drive functions do their work through
// its public members.
class appsale_Test : public testsupport::RegisterContextTest,
                     public ::testing::WithParamInterface<appsale_Case> {
public:
    // The cases below are free functions of the table.
    using testsupport::RegisterContextTest::context;
    using testsupport::RegisterContextTest::fx;

    // The order matters: the system setting is written before the records are loaded, the window
    // exists and is known to the context before the hosts are installed on it, and the transaction
    // buffer is allocated before the header is filled.
    void SetUp() override {
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        context.LoadSettingsRecords();
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        // From here to programChainExit the window's ways to the outside are replaced: launches
        // are recorded, no process is ever reported running, pauses return at once and a chained
        // program yields -1. A case thus neither waits nor starts anything.
        form->launcher = std::make_shared<platform::native::RecordingLauncher>();
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
        reg::InstallRegisterHosts(*form, context);
        // context.Transaction is used on the next lines, so a failed allocation has to end the
        // setup here.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", "000123");
        context.Transaction->header().set_integer("status", 3);
        context.Sale.open = true;
    }
    // Undoes what a case may have left in the context. The DISCTABL handle is closed just when a
    // case opened it, the gift host is unbound before its terminal is dropped, and the window goes
    // last because the context was given a reference to it.
    void TearDown() override {
        if (context.Handles.discTabl.open()) fx.layer.bp_close(context.Handles.discTabl.handle);
        reg::UnbindGiftHost(context);
        context.SoftPayTerminal.reset();
        context.SaleTables.reset();
        context.InfoLine.reset();
        form.reset();
    }

    // Asks the context anew on each call, so a case reaches the host that InstallRegisterHosts put
    // there and not an object made by the test.
    reg::SaleFeatures& features() { return reg::sale_features(context); }

    // For statements that return no rows. The query runs on the fixture's clock.
    void sql(const std::string& statement) {
        platform::data::Query q(&fx.clock);
        q.SQL().Add(statement);
        q.ExecSQL();
    }
    // Counts the dialogs since the fixture began, not since the last call, so a case compares
    // running totals: 0 after the first check, 1 after the second.
    std::size_t dialogs() const { return fx.ui.calls_of(platform::ui::CallKind::Dialog).size(); }

    // An item line of the open sale.
    void add_line(const char* code, double qty, double price) {
        // The fields object writes into CurrentLine itself. It may therefore be taken before the
        // clear, and the values set through it travel with CurrentLine when that is added to the
        // transaction.
        shared::SaleFields line = context.CurrentLine.fields();
        context.CurrentLine.clear();
        line.set_text("code", code);
        line.set_real("qty", qty);
        line.set_real("price", price);
        // The amount is stored, not left to be derived later: 2 at 5.00 gives 10.00.
        line.set_real("amount", qty * price);
        context.Transaction->add_line(context.CurrentLine);
    }

    // Customer C42 in the customer table, on the sale's header.
    void customer_c42() {
        // The table is made in both the shared and the register's own directory and gets the same
        // row in each, so the lookup gives the same customer whichever of the two it reads.
        fx.make_tables({"CUSTOMER"}, fx.sharedData);
        fx.make_tables({"CUSTOMER"}, fx.own);
        for (const std::string& directory : {fx.sharedData, fx.own})
            fx.add_row(directory, "customer.dbf", [](Table& t) {
                t.FieldByName("code").SetAsString("C42");
                t.FieldByName("lastname").SetAsString("SMITH");
                t.FieldByName("firstname").SetAsString("ANN");
                t.FieldByName("phone").SetAsString("555-0101");
                t.FieldByName("balance").SetAsFloat(12.5);
            });
        context.Transaction->header().set_text("custcode", "C42");
    }

    // The keyboard layout with one function's amount limit.
    void function_limit(int function, double limit) {
        // A complete file of zeros is built first, so the one limit written below is its sole
        // non-zero content.
        std::vector<char> bytes(reg::kKeyboardFileBytes, 0);
        // The function number is turned into a slot and the slot into a byte position. The double
        // is copied bytewise because that position need not be aligned for a double.
        std::memcpy(&bytes[reg::FunctionLimitPos(reg::FunctionLimitSlot(function))], &limit, sizeof limit);
        const std::string path = context.data().local_file(reg::kKeyboardFileName);
        platform::fs::write_file(path, std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(context.KeyboardLayout.Load(path), 0);
    }

    // Gift cards through the Paymentech SoftPay terminal (host 7).
    void softpay_gift_host() {
        // Settings come first, since they take effect with LoadSettingsRecords, and the terminal
        // must be in the context before BindGiftHost is called. A case that reads
        // terminal->received has to call this helper beforehand.
        fx.set_store_number(shared::StoreTagField::GC_host, 7);
        fx.set_terminal_number(shared::TermTagField::network_service, reg::kAuthPaymentechSoftPay);
        context.LoadSettingsRecords();
        terminal = std::make_shared<appsale_Terminal>(context);
        context.SoftPayTerminal = terminal;
        ASSERT_TRUE(reg::BindGiftHost(context));
    }

    std::unique_ptr<reg::TForm1> form;
    // Shared with the context, so the recorded requests stay readable here. It is null until
    // softpay_gift_host has run.
    std::shared_ptr<appsale_Terminal> terminal;
};

// ---- The members, each with its routine's effect ----

void drive_check_function_limit(appsale_Test& t) {
    // SUBTOTAL_DISCOUNT limited to 0.50: 0.40 passes at once; 1.00 asks for a supervisor,
    // and a cancelled sign-in refuses it.
    t.fx.make_table("USER");
    t.function_limit(3, 0.50);
    EXPECT_EQ(t.features().CheckFunctionLimit(t.context, 0.40, 3, 0), 1);
    EXPECT_EQ(t.dialogs(), 0u);
    // The answer is queued before the call that opens the dialog. The cast to a reference throws
    // if a dialog of another type appears, so the case cannot pass on the wrong one.
    t.fx.ui.expect_dialog([](QDialog& d) {
        auto& sign_in = dynamic_cast<reg::TEnterExitDlg&>(d);
        sign_in.Button3->click();
        return sign_in.GetModalResult();
    });
    EXPECT_EQ(t.features().CheckFunctionLimit(t.context, 1.00, 3, 0), -1);
    EXPECT_EQ(t.dialogs(), 1u);
}

void drive_department_auto_price(appsale_Test& t) {
    // Price level L (12) with a DISCTABL row taking 10% off the department's prices.
    t.fx.make_tables({"DISCTABL"});
    // Fills the context's own handle, which is where the routine looks for the open table.
    // TearDown closes it.
    reg::RecordHandle& table = t.context.Handles.discTabl;
    table.handle = t.fx.layer.bp_open("DISCTABL");
    ASSERT_GE(table.handle, 0);
    table.buffer = t.fx.layer.bp_alloc_record(table.handle);
    // The buffer is cleared before fields are set, so columns not named below hold blanks and not
    // leftover memory. The view writes into this same buffer, which bp_append then stores.
    t.fx.layer.bp_clear_record(table.handle, table.buffer);
    reg::RecordView row = t.fx.layer.view(table.handle, table.buffer);
    row.set_text("TYPE", "L");
    row.set_text("DEPT", "12");
    row.set_number("BASE_FIELD", 1);
    row.set_number("PLUSMINUS", 0);
    row.set_number("PERCENT", 10);
    ASSERT_EQ(t.fx.layer.bp_append(table.handle, table.buffer), 1);
    t.context.Sale.priceLevel = 12;
    double total = 20.0;
    // The total is passed by reference and changed in place: 20.00 less 10 percent is 18.00. The
    // row matches because its TYPE letter L stands for level 12 and its DEPT equals the department
    // given.
    EXPECT_TRUE(t.features().DepartmentAutoPrice(t.context, total, "12"));
    EXPECT_DOUBLE_EQ(total, 18.0);
}

void drive_validate_serial_numbers(appsale_Test& t) {
    t.fx.make_table("SNMASTER");
    // Both certificates get the same price, so the status alone decides between them: 3 is refused
    // with -1 and 2 is accepted with 1.
    const struct {
        const char* esn;
        int status;
    } certificates[] = {{"GC-REDEEMED", 3}, {"GC-SOLD", 2}};
    for (const auto& c : certificates)
        t.fx.add_row(t.fx.own, "snmaster.dbf", [&](Table& table) {
            table.FieldByName("esn").SetAsString(c.esn);
            table.FieldByName("status").SetAsInteger(c.status);
            table.FieldByName("price").SetAsFloat(25.0);
        });
    EXPECT_EQ(t.features().ValidateSerialNumbers(t.context, "", "GC-REDEEMED", 2, 25.0, true), -1);
    EXPECT_EQ(t.features().ValidateSerialNumbers(t.context, "", "GC-SOLD", 2, 25.0, true), 1);
}

void drive_calculate_subtotal(appsale_Test& t) {
    // 2 at 5.00 plus 1 at 2.50 makes 12.50. The total is expected to equal the subtotal because no
    // tax applies to these lines.
    t.add_line("A1", 2, 5.00);
    t.add_line("B2", 1, 2.50);
    t.features().CalculateSubtotal(t.context);
    EXPECT_DOUBLE_EQ(t.context.Sale.totals.subtotal, 12.50);
    EXPECT_DOUBLE_EQ(t.context.Sale.totals.total, 12.50);
}

void drive_show_totals(appsale_Test& t) {
    t.context.Sale.totals.subtotal = 10.00;
    // Two of the four taxes are zero and take no line on the screen. The total therefore stands
    // three lines below the first: subtotal at +0, the taxes at +1 and +2, the total at +3.
    t.context.Sale.totals.tax = {0.50, 0.30, 0, 0};
    t.context.Sale.totals.total = 10.80;
    t.features().ShowTotals(t.context);
    // Subtotal, tax 1, tax 2, total.
    EXPECT_EQ(t.form->CellText(reg::SummaryValueCell(reg::kFirstTotalsLine)), "10.00");
    EXPECT_EQ(t.form->CellText(reg::SummaryValueCell(reg::kFirstTotalsLine + 3)), "10.80");
}

void drive_load_customer(appsale_Test& t) {
    t.customer_c42();
    t.features().LoadCustomer(t.context, "C42");
    EXPECT_TRUE(t.context.Sale.customerLoaded);
    EXPECT_DOUBLE_EQ(t.context.CustomerBalance, 12.5);
}

void drive_customer_name_and_phone(appsale_Test& t) {
    t.customer_c42();
    std::string last_name;
    std::string phone;
    // The customer's code is already on the header here, which shows that the answer depends on
    // LoadCustomer having run and not on the code alone.
    EXPECT_FALSE(t.features().CustomerNameAndPhone(t.context, last_name, phone)) << "no customer loaded yet";
    t.features().LoadCustomer(t.context, "C42");
    reg::main_form_tables(t.context).Customers.Close(); // as a panel drawn meanwhile leaves it
    EXPECT_TRUE(t.features().CustomerNameAndPhone(t.context, last_name, phone));
    EXPECT_EQ(last_name, "SMITH");
    EXPECT_EQ(phone, "555-0101");
}

void drive_show_customer_panel(appsale_Test& t) {
    t.customer_c42();
    // The panel shows the loaded customer, so the load has to come first. The balance 12.5 is then
    // expected as text with two decimals.
    t.features().LoadCustomer(t.context, "C42");
    t.features().ShowCustomerPanel(t.context);
    // The customer's balance in its pair.
    const reg::CustomerPanelPair& balance = t.context.CustomerPanel.pairs[1];
    EXPECT_TRUE(balance.visible);
    EXPECT_EQ(balance.value, "12.50");
}

void drive_user_name(appsale_Test& t) {
    t.fx.make_table("USER");
    t.fx.add_row(t.fx.own, "user.dbf", [](Table& table) {
        table.FieldByName("user").SetAsInteger(5);
        table.FieldByName("name").SetAsString("ALICE");
    });
    EXPECT_EQ(t.features().UserName(t.context, 5), "ALICE");
    // An unknown user gives an empty name and not an error, so callers can show the result without
    // a check.
    EXPECT_EQ(t.features().UserName(t.context, 6), "");
}

void drive_choose_customer_special_order(appsale_Test& t) {
    std::string columns = "posnum varchar(12), custcode varchar(16), date date, time varchar(6), "
                          "total numeric(11,2), payments numeric(11,2), balance numeric(11,2)";
    // Adds twelve numbered columns, roaamt00 to roaamt11, to the column list before the table is
    // created.
    for (int n = 0; n < 12; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, ", roaamt%02d numeric(11,2)", n);
        columns += name;
    }
    t.sql("create table '" + t.fx.sharedData + "/SPECIAL.DBF' (" + columns + ")");
    // The order of another customer goes in first. Getting 000420 back, and not 000070, shows that
    // the list was narrowed to C42 before its current row was taken.
    for (const char* customer : {"C7", "C42"})
        t.fx.add_row(t.fx.sharedData, "SPECIAL.DBF", [&](Table& table) {
            table.FieldByName("posnum").SetAsString(std::string(customer) == "C42" ? "000420" : "000070");
            table.FieldByName("custcode").SetAsString(customer);
            table.FieldByName("total").SetAsFloat(80.0);
        });
    // Confirms without moving the selection, so the dialog's initial row is what gets returned.
    t.fx.ui.expect_dialog([](QDialog& d) {
        auto& orders = dynamic_cast<reg::TFormSpecialOrdersOnCustomer&>(d);
        orders.bbtnOk->click();
        return orders.GetModalResult();
    });
    EXPECT_EQ(t.features().ChooseCustomerSpecialOrder(t.context, "C42"), "000420");
}

void drive_discount_label(appsale_Test& t) {
    reg::LanguageBlock& texts = t.context.LanguageTexts;
    // The block is loaded before it is patched, because loading afterwards would overwrite the
    // text put in below.
    texts.LoadLanguageBlock(t.context.settings(), "I_REG.E40");
    const char staff[] = "STAFF 10%";
    // Preset numbers count from 1, so preset 2 lies one width after the first: first + (2 - 1) *
    // width. The copy of sizeof staff bytes includes the terminating zero, which ends the label at
    // "STAFF 10%".
    std::memcpy(texts.bytes().data() + reg::kPresetDiscountTextFirst + reg::kPresetDiscountTextWidth, staff,
                sizeof staff);
    t.context.DiscountPresetIndex = 2;
    EXPECT_EQ(t.features().DiscountLabel(t.context, 0), "STAFF 10%");
    // With no preset chosen the label falls back to the general word, even though the preset's
    // text is still in the block.
    t.context.DiscountPresetIndex = 0;
    EXPECT_EQ(t.features().DiscountLabel(t.context, 0), "Discount");
}

void drive_card_value_operation(appsale_Test& t) {
    t.softpay_gift_host();
    EXPECT_EQ(t.features().CardValueOperation(t.context, nullptr, "GC", 25.0), 1);
    EXPECT_EQ(t.terminal->received, std::vector<std::string>{"activate 25.00"});
}

void drive_card_redeem_operation(appsale_Test& t) {
    t.softpay_gift_host();
    double redeemed = 0.0;
    EXPECT_EQ(t.features().CardRedeemOperation(t.context, nullptr, redeemed, "GC", 7.5), 1);
    EXPECT_EQ(t.terminal->received, std::vector<std::string>{"redeem 7.50"});
}

void drive_gift_card_transaction(appsale_Test& t) {
    // The void of a card sold in this sale takes its amount back off the card.
    t.softpay_gift_host();
    // The void sends a redemption, not a request of its own kind: 25.00 sold is expected as
    // "redeem 25.00".
    EXPECT_EQ(t.features().GiftCardTransaction(t.context, "GC", 25.0), 1);
    EXPECT_EQ(t.terminal->received, std::vector<std::string>{"redeem 25.00"});
}

void drive_softpay_add_value_dialog(appsale_Test& t) {
    t.softpay_gift_host();
    EXPECT_EQ(t.features().SoftPayAddValueDialog(t.context, "6000111122223333", "GC", 10.0), 1);
    EXPECT_EQ(t.terminal->received, std::vector<std::string>{"add 10.00"});
}

void drive_check_card_for_sale(appsale_Test& t) {
    t.softpay_gift_host();
    EXPECT_EQ(t.features().CheckCardForSale(t.context, "6000111122223333", 25.0), 1);
    // An empty card number is refused with -1 while the same amount on a numbered card is
    // accepted.
    EXPECT_EQ(t.features().CheckCardForSale(t.context, "", 25.0), -1);
}

void drive_pinpad_new_transaction(appsale_Test& t) {
    auto pinpad = std::make_shared<reg::TMonerisVx810Ip>(t.context);
    // A field is filled beforehand so that the empty value checked later proves a clearing and not
    // merely an unused reply.
    pinpad->PurchaseReply.SetField(1, "027");
    t.form->Objects().MonerisPinpad = pinpad;
    t.features().PinpadNewTransaction(t.context);
    EXPECT_EQ(pinpad->PurchaseReply.Field(1), "");
    t.form->Objects().MonerisPinpad.reset();
}

void drive_mercury_card_read(appsale_Test& t) {
    auto dsi = std::make_shared<appsale_Dsi>();
    // Registers the control under its name for the length of this function; when the guard goes
    // out of scope the registration ends, so later cases do not meet it.
    platform::native::ScopedControl guard(reg::kDSIClientXControl, dsi);
    t.fx.set_terminal_number(shared::TermTagField::pp_port, 3);
    // The network service is kept as a number, so the character's code is stored. Both terminal
    // settings take effect with the reload below.
    t.fx.set_terminal_number(shared::TermTagField::network_service, '_');
    t.context.LoadSettingsRecords();
    EXPECT_EQ(t.features().MercuryCardRead(t.context), "4500123412341234");
    EXPECT_EQ(dsi->requests, 1);
}

void drive_reset_clerk_selections(appsale_Test& t) {
    t.fx.set_store_number(shared::StoreTagField::support_serialized_inventory, 1);
    t.context.LoadSettingsRecords();
    reg::TQrySerialNumberAlreadySelected& selected = reg::main_form_tables(t.context).SelectedSerials;
    selected.CreateTable();
    selected.Insert("A1", "S-100");
    // Makes sure there is something to clear, since a count of 0 at the end would otherwise prove
    // nothing.
    ASSERT_EQ(selected.Count(), 1);
    t.features().ResetClerkSelections(t.context);
    EXPECT_EQ(selected.Count(), 0);
}

void drive_reopen_givex_references(appsale_Test& t) {
    // The same reference serves both calls: the first leaves the pointers null without a Givex
    // host, the second, after the host setting is changed and reloaded, has to fill them and
    // create the tables on disk.
    reg::GiftReferenceQueries& queries = reg::ReferenceQueriesOf(t.context);
    t.features().ReopenGivexReferences(t.context);
    EXPECT_EQ(queries.GivexPurchase, nullptr) << "no Givex host";
    t.fx.set_store_number(shared::StoreTagField::GC_host, 1);
    t.context.LoadSettingsRecords();
    t.features().ReopenGivexReferences(t.context);
    ASSERT_NE(queries.GivexPurchase, nullptr);
    ASSERT_NE(queries.GivexTender, nullptr);
    EXPECT_TRUE(platform::fs::file_exists(queries.GivexPurchase->FullPathToTable()));
    EXPECT_TRUE(platform::fs::file_exists(queries.GivexTender->FullPathToTable()));
}

TEST_P(appsale_Test, MemberReachesItsRoutine) {
    // The pointer form of the cast gives null for another type, so a case stops here unless the
    // program's own host is installed.
    ASSERT_NE(dynamic_cast<reg::AppSaleFeatures*>(&features()), nullptr);
    GetParam().drive(*this);
}

// Each row becomes one test named after its member. A new drive function runs only once it has a
// row here.
INSTANTIATE_TEST_SUITE_P(
    Members, appsale_Test,
    ::testing::Values(appsale_Case{"CheckFunctionLimit", drive_check_function_limit},
                      appsale_Case{"PinpadNewTransaction", drive_pinpad_new_transaction},
                      appsale_Case{"DepartmentAutoPrice", drive_department_auto_price},
                      appsale_Case{"ValidateSerialNumbers", drive_validate_serial_numbers},
                      appsale_Case{"CalculateSubtotal", drive_calculate_subtotal},
                      appsale_Case{"ShowTotals", drive_show_totals},
                      appsale_Case{"LoadCustomer", drive_load_customer},
                      appsale_Case{"CustomerNameAndPhone", drive_customer_name_and_phone},
                      appsale_Case{"ShowCustomerPanel", drive_show_customer_panel},
                      appsale_Case{"UserName", drive_user_name},
                      appsale_Case{"ChooseCustomerSpecialOrder", drive_choose_customer_special_order},
                      appsale_Case{"DiscountLabel", drive_discount_label},
                      appsale_Case{"CardValueOperation", drive_card_value_operation},
                      appsale_Case{"CardRedeemOperation", drive_card_redeem_operation},
                      appsale_Case{"GiftCardTransaction", drive_gift_card_transaction},
                      appsale_Case{"SoftPayAddValueDialog", drive_softpay_add_value_dialog},
                      appsale_Case{"CheckCardForSale", drive_check_card_for_sale},
                      appsale_Case{"MercuryCardRead", drive_mercury_card_read},
                      appsale_Case{"ResetClerkSelections", drive_reset_clerk_selections},
                      appsale_Case{"ReopenGivexReferences", drive_reopen_givex_references}),
    [](const ::testing::TestParamInfo<appsale_Case>& info) { return std::string(info.param.member); });

} // namespace
