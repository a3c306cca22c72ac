// Two linked registers of a demo store built with the linked option (terminals 3 and 4, each a
// child program in its own folder on tables of its own): the office changes an item's price, a
// customer's points and address, a mix-and-match group's members and a department through its
// own windows, and each register has every change in its own tables after its next sale. Then
// the store's data folder goes away, each register rings three sales, the folder comes back and
// each rings one more: every sale is in its terminal's store copy of SALES.DAT and in the
// store's transaction index once, no two sales share a number, and the item's on-hand in the
// item table and in the store's row of the item-by-store table is the start less every sale.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/customers/customer_form.h"
#include "backoffice/groups/dept_maintenance_form.h"
#include "backoffice/groups/group_member_list.h"
#include "backoffice/groups/mixmatch_maintenance_form.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/prod_list_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "child_process.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/security/password_check.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace pd = platform::data;
namespace ui = platform::ui;

const platform::TDateTime kLinkedDay = platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);
// Safety net for a hung register (real milliseconds).
constexpr int kLinkedLineTimeoutMs = 90000;
constexpr double kLinkedCent = 0.005;

// What the office changes.
constexpr const char* kLinkedItem = "1001"; // WHITE BREAD, untaxed: a sale of it alone costs its price
constexpr double kLinkedNewPrice = 2.79;
constexpr const char* kLinkedCustomer = "C1";
constexpr const char* kLinkedNewAddress = "12 NEW STREET";
constexpr double kLinkedPointsAwarded = 145;
constexpr double kLinkedPointsBalance = 125;
constexpr int kLinkedMixGroup = 5;               // "Three for 1.99"
constexpr const char* kLinkedMixMember = "1003"; // CHOCOLATE BAR, in no group at the start
constexpr int kLinkedDepartment = 5;             // HOUSEHOLD
constexpr const char* kLinkedDepartmentName = "HOME GOODS";

// A sale as the register reported it.
struct LinkedSale {
    int terminal = 0;
    std::string posnum;
    double total = 0;
    int offline = 0;
};

// A field of the row whose key fields hold the values given, read as another program reads it;
// empty when there is no such row.
std::optional<std::string> linked_field(const std::string& directory, const char* table,
                                        const char* key_field, const pd::FieldValue& key, const char* field) {
    pd::Table t;
    t.SetDatabaseName(directory);
    t.SetTableName(table);
    t.SetReadOnly(true);
    t.Open();
    if (!t.Locate(key_field, {key})) return std::nullopt;
    return platform::trim(t.FieldByName(field).AsString());
}

// NAN when there is no such row.
double linked_number(const std::string& directory, const char* table, const char* key_field,
                     const pd::FieldValue& key, const char* field) {
    pd::Table t;
    t.SetDatabaseName(directory);
    t.SetTableName(table);
    t.SetReadOnly(true);
    t.Open();
    if (!t.Locate(key_field, {key})) return NAN;
    return t.FieldByName(field).AsFloat();
}

// OH_QTY of an item in the item table and in the store's row of the item-by-store table.
std::pair<double, double> linked_stock(const std::string& data, const std::string& code) {
    const double item = linked_number(data, "PLU.DBF", "CODE", code, "OH_QTY");
    pd::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("PLUSTORE.DBF");
    t.SetReadOnly(true);
    t.Open();
    double store = NAN;
    if (t.Locate("CODE;STORE_", {code, std::int64_t{demostore::kStoreNumber}}))
        store = t.FieldByName("OH_QTY").AsFloat();
    return {item, store};
}

// The register numbers of the sales in a SALES.DAT, in file order.
std::vector<std::string> linked_sales_file(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& record : testsupport::record_file_records(path)) {
        shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
        if (sale.load(record, "SALES.DAT", 0)) out.push_back(platform::trim(sale.header().text("posnum")));
    }
    return out;
}

// The register numbers of the live rows of the store's transaction index.
std::vector<std::string> linked_transaction_index(const std::string& data) {
    pd::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("TRANSNUM.DBF");
    t.SetReadOnly(true);
    t.Open();
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next())
        out.push_back(platform::trim(t.FieldByName("POSNUM").AsString()));
    return out;
}

// A linked register: the helper program on its terminal, signed in and ringing on request.
class LinkedTill {
public:
    LinkedTill(const std::string& store, int terminal) : terminal_(terminal) {
        child_.start(testsupport::helper_path("LINKED_TILL"), {store, std::to_string(terminal)});
        const std::optional<std::string> ready = child_.read_line(kLinkedLineTimeoutMs);
        if (!ready || *ready != "ready")
            ADD_FAILURE() << "terminal " << terminal << ": " << ready.value_or("no ready line");
    }
    ~LinkedTill() {
        if (child_.running()) child_.kill();
        child_.wait();
    }
    // Rings the items and tenders the sale in cash; the sale as reported, or nothing (a failure
    // is added) when the register did not report one.
    std::optional<LinkedSale> sell(const std::string& codes) {
        if (!child_.write_line("sale " + codes)) {
            ADD_FAILURE() << "terminal " << terminal_ << " takes no more sales";
            return std::nullopt;
        }
        const std::optional<std::string> line = child_.read_line(kLinkedLineTimeoutMs);
        std::istringstream words(line.value_or(""));
        std::string word;
        LinkedSale sale;
        sale.terminal = terminal_;
        if (!(words >> word >> sale.posnum >> sale.total >> sale.offline) || word != "SOLD") {
            ADD_FAILURE() << "terminal " << terminal_ << ", sale of " << codes << ": "
                          << line.value_or("no answer");
            return std::nullopt;
        }
        return sale;
    }
    int finish() {
        child_.close_stdin();
        return child_.wait();
    }

private:
    int terminal_;
    testsupport::ChildProcess child_;
};

// storedesk on the demo store, the demo manager signed in through the login window.
struct LinkedOffice {
    explicit LinkedOffice(const std::string& store) {
        setup.current_directory = store + "/office";
        setup.program_file = store + "/programs/storedesk";
        const demostore::DemoUser& manager = demostore::demo_users()[0];
        script.expect_dialog([&manager](QDialog& d) {
            auto& login = static_cast<bo::TForm_Login&>(d);
            login.Edit1->setText(QString::number(manager.number));
            login.Edit2->setText(QString::fromStdString(manager.password));
            login.Button1Click();
            return login.GetModalResult();
        });
        form = std::make_unique<bo::TForm1>(setup, clock, script, session, hooks);
        form->Passwords.limits = shared::PasswordHashLimits::minimum();
    }
    ui::Form* open(int menu_code) {
        bo::TMenuInfo entry;
        entry.Kind = menu_code;
        return form->Dispatch(entry);
    }
    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (const auto& call : script.calls())
            if (call.kind != ui::CallKind::Dialog && call.kind != ui::CallKind::Beep)
                out.push_back(call.text);
        return out;
    }

    ui::ScriptedUi script;
    ui::ScopedUi scoped{script};
    testsupport::RunningClock clock{kLinkedDay + platform::encode_time(0, 30, 0)};
    shared::SetupContext setup;
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    std::unique_ptr<bo::TForm1> form;
};

void overtype(QLineEdit& box, const std::string& text) {
    ui::set_focus(box);
    box.selectAll();
    ui::type_text(box, text);
}

// The office's four changes, each through its window as the manager makes it.
void change_in_the_office(const std::string& store) {
    LinkedOffice desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.script.transcript();

    // Items > PLU Maintenance: the item's new price.
    auto* items = dynamic_cast<bo::TFrmPLUman*>(desk.open(bo::kMenuCodePluMaintenance));
    ASSERT_NE(items, nullptr) << desk.script.transcript();
    overtype(*items->Edit2, kLinkedItem);
    ui::press_key(*items->Edit2, ui::vk::Return);
    ui::set_focus(*items->DBGridProdList);
    ui::press_key(*items->DBGridProdList, ui::vk::Return);
    ASSERT_EQ(items->Table1->State(), pd::DataSetState::Edit) << desk.script.transcript();
    overtype(ui::control<ui::DBEdit>(*items, "DBEditP1E3"), "2.79");
    ui::click(*items->DBNavigator1->Button(ui::NavigateButton::Post));
    ASSERT_EQ(items->Table1->State(), pd::DataSetState::Browse) << desk.script.transcript();
    items->Close();

    // Customers: the first address line and the points.
    auto* customers = dynamic_cast<bo::TFrmCustman*>(desk.open(bo::kCustomersMenuCode));
    ASSERT_NE(customers, nullptr) << desk.script.transcript();
    ASSERT_EQ(platform::trim(customers->Table1->FieldByName("CODE").AsString()), kLinkedCustomer);
    ui::click(*customers->DBNavigator1->Button(ui::NavigateButton::Edit));
    ASSERT_EQ(customers->Table1->State(), pd::DataSetState::Edit) << desk.script.transcript();
    overtype(*customers->DBEdit7, kLinkedNewAddress);
    customers->Table1->FieldByName("PTS_AWRD").SetAsFloat(kLinkedPointsAwarded);
    customers->Table1->FieldByName("PTS_BAL").SetAsFloat(kLinkedPointsBalance);
    ui::click(*customers->DBNavigator1->Button(ui::NavigateButton::Post));
    ASSERT_EQ(customers->Table1->State(), pd::DataSetState::Browse) << desk.script.transcript();
    customers->Close();

    // Groups > Mix and Match: the chocolate bar joins the group ("Add Item", the product list).
    auto* groups = dynamic_cast<bo::TFrmMixnman*>(desk.open(bo::kMenuCodeMixMatch));
    ASSERT_NE(groups, nullptr) << desk.script.transcript();
    ASSERT_TRUE(groups->Table1->Locate("CODE", {std::int64_t{kLinkedMixGroup}}));
    desk.script.expect_dialog([](QDialog& shown) {
        auto& list = static_cast<bo::TFormProdList&>(shown);
        list.show();
        QApplication::processEvents();
        EXPECT_TRUE(list.TablePLU->Locate("CODE", {std::string(kLinkedMixMember)}));
        list.BitBtnOk->click();
        list.hide();
        return list.GetModalResult();
    });
    groups->ButtonAddItem->click();
    EXPECT_EQ(groups->Members().Codes(), (std::vector<std::string>{kLinkedMixMember}))
        << desk.script.transcript();
    groups->Close();

    // Groups > Departments: a new name.
    auto* departments = dynamic_cast<bo::TFrmDeptman*>(desk.open(bo::kMenuCodeDepartments));
    ASSERT_NE(departments, nullptr) << desk.script.transcript();
    ASSERT_TRUE(departments->Table1->Locate("CODE", {std::int64_t{kLinkedDepartment}}));
    ui::press_key(*departments, ui::vk::F3);
    ASSERT_EQ(departments->Table1->State(), pd::DataSetState::Edit) << desk.script.transcript();
    departments->Table1->FieldByName("NAME").SetAsString(kLinkedDepartmentName);
    ui::press_key(*departments, ui::vk::F2);
    ASSERT_EQ(departments->Table1->State(), pd::DataSetState::Browse) << desk.script.transcript();
    departments->Close();
    EXPECT_TRUE(desk.boxes().empty()) << desk.script.transcript();
}

// Every change of the office, in the tables in `directory`.
void expect_office_changes_in(const std::string& directory) {
    SCOPED_TRACE(directory);
    EXPECT_NEAR(linked_number(directory, "PLU.DBF", "CODE", std::string(kLinkedItem), "PRICE"),
                kLinkedNewPrice, kLinkedCent);
    EXPECT_EQ(linked_field(directory, "CUSTOMER.DBF", "CODE", std::string(kLinkedCustomer), "ADDRESS00"),
              kLinkedNewAddress);
    EXPECT_NEAR(linked_number(directory, "CUSTOMER.DBF", "CODE", std::string(kLinkedCustomer), "PTS_AWRD"),
                kLinkedPointsAwarded, kLinkedCent);
    EXPECT_NEAR(linked_number(directory, "CUSTOMER.DBF", "CODE", std::string(kLinkedCustomer), "PTS_BAL"),
                kLinkedPointsBalance, kLinkedCent);
    EXPECT_NEAR(linked_number(directory, "PLU.DBF", "CODE", std::string(kLinkedMixMember), "GROUP"),
                kLinkedMixGroup, kLinkedCent);
    EXPECT_EQ(linked_field(directory, "DEPT.DBF", "CODE", std::int64_t{kLinkedDepartment}, "NAME"),
              kLinkedDepartmentName);
}

TEST(DemoLinkedTest, LinkedRegistersTakeTheOfficesChangesAndLoseNoSaleThroughAnOutage) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("demo");
    testsupport::DemoTill demo(store, kLinkedDay, /*linked=*/true);
    const std::string data = store + "/data";
    const std::string away = store + "/data.away";
    const auto start_bread = linked_stock(data, kLinkedItem);
    const auto start_chocolate = linked_stock(data, kLinkedMixMember);
    ASSERT_FALSE(std::isnan(start_bread.first) || std::isnan(start_bread.second));
    ASSERT_FALSE(std::isnan(start_chocolate.first) || std::isnan(start_chocolate.second));

    // The linked registers are up (one after the other) when the office makes its changes.
    std::map<int, std::unique_ptr<LinkedTill>> tills;
    for (int terminal : demostore::kLinkedTerminals) {
        tills[terminal] = std::make_unique<LinkedTill>(store, terminal);
        ASSERT_FALSE(HasFailure());
    }
    ASSERT_NO_FATAL_FAILURE(change_in_the_office(store));
    {
        SCOPED_TRACE("the office's own tables");
        expect_office_changes_in(data);
    }

    std::vector<LinkedSale> sold;
    double bread = 0;
    double chocolate = 0;
    const auto ring = [&](LinkedTill& till, const std::string& codes) -> std::optional<LinkedSale> {
        std::optional<LinkedSale> sale = till.sell(codes);
        if (sale) {
            sold.push_back(*sale);
            std::istringstream words(codes);
            for (std::string code; words >> code;)
                (code == kLinkedItem ? bread : chocolate) += 1;
        }
        return sale;
    };

    // 1. The next sale: each register synchronises after it and has every change.
    for (int terminal : demostore::kLinkedTerminals) {
        ASSERT_TRUE(ring(*tills[terminal], kLinkedItem));
        EXPECT_EQ(sold.back().offline, 0) << "terminal " << terminal;
        expect_office_changes_in(demostore::register_folder(store, terminal) + "/data");
    }

    // 2. The store's data folder cannot be reached: three sales each, on the registers' own
    // tables; the first rings the office's new price.
    fs::rename(data, away);
    for (int terminal : demostore::kLinkedTerminals) {
        SCOPED_TRACE("terminal " + std::to_string(terminal) + " without the store's data folder");
        const std::optional<LinkedSale> first = ring(*tills[terminal], kLinkedItem);
        ASSERT_TRUE(first);
        EXPECT_NEAR(first->total, kLinkedNewPrice, kLinkedCent);
        ASSERT_TRUE(ring(*tills[terminal], std::string(kLinkedItem) + " " + kLinkedMixMember));
        ASSERT_TRUE(ring(*tills[terminal], kLinkedItem));
        EXPECT_EQ(sold.back().offline, 1);
    }

    // 3. The folder is back: one more sale each posts them all.
    fs::rename(away, data);
    for (int terminal : demostore::kLinkedTerminals) {
        ASSERT_TRUE(ring(*tills[terminal], kLinkedItem));
        EXPECT_EQ(sold.back().offline, 0) << "terminal " << terminal << " back online at its synchronisation";
    }
    for (int terminal : demostore::kLinkedTerminals)
        EXPECT_EQ(tills[terminal]->finish(), 0) << "terminal " << terminal;

    // Every sale once in its terminal's store copy of SALES.DAT and in the transaction index,
    // under a number no other sale has.
    ASSERT_EQ(sold.size(), 10u);
    std::map<std::string, int> numbers;
    for (const LinkedSale& sale : sold)
        ++numbers[sale.posnum];
    for (const auto& [posnum, times] : numbers)
        EXPECT_EQ(times, 1) << "register number " << posnum << " rung " << times << " times";
    std::map<std::string, int> indexed;
    for (const std::string& posnum : linked_transaction_index(data))
        ++indexed[posnum];
    for (int terminal : demostore::kLinkedTerminals) {
        std::map<std::string, int> copied;
        for (const std::string& posnum : linked_sales_file(demo.term(terminal) + "/SALES.DAT"))
            ++copied[posnum];
        for (const LinkedSale& sale : sold) {
            if (sale.terminal != terminal) continue;
            EXPECT_EQ(copied[sale.posnum], 1)
                << "sale " << sale.posnum << " of terminal " << terminal << " in the store's SALES.DAT copy";
            EXPECT_EQ(indexed[sale.posnum], 1)
                << "sale " << sale.posnum << " of terminal " << terminal << " in TRANSNUM.DBF";
        }
        EXPECT_EQ(copied.size(), 5u) << "terminal " << terminal;
    }

    // The stock: the start less every sale, in the item table and in the store's row.
    const auto end_bread = linked_stock(data, kLinkedItem);
    const auto end_chocolate = linked_stock(data, kLinkedMixMember);
    EXPECT_NEAR(end_bread.first, start_bread.first - bread, kLinkedCent) << "PLU " << kLinkedItem;
    EXPECT_NEAR(end_bread.second, start_bread.second - bread, kLinkedCent) << "PLUSTORE " << kLinkedItem;
    EXPECT_NEAR(end_chocolate.first, start_chocolate.first - chocolate, kLinkedCent)
        << "PLU " << kLinkedMixMember;
    EXPECT_NEAR(end_chocolate.second, start_chocolate.second - chocolate, kLinkedCent)
        << "PLUSTORE " << kLinkedMixMember;
}

} // namespace
