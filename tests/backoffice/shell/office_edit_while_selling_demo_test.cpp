// The office edits a record the registers change while they sell, on one demo store: the item
// window holds item 1001 in edit while the registers of terminals 1 and 2 (child programs) ring
// 20 cash sales of it each, then saves a new price; the customer window holds C1 in edit while
// they charge 20 sales each to C1's account, then saves a new address. Every sale's stock and
// balance movement stays, the office's change is saved, and no register met a locked record.
#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/customers/customer_form.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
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
#include "shared/security/password_check.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

namespace pd = platform::data;
namespace ui = platform::ui;

// The day the registers of the tills helper run on.
const platform::TDateTime kSellingDay = platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);
constexpr int kSalesPerTill = 20;
constexpr int kTills = 2;
// Safety net for a hung register (real milliseconds); no line takes that long.
constexpr int kTillLineTimeoutMs = 120000;

// The registers of terminals 1 and 2 on the store, started and signed in one after the other
// (each start-up makes the shared serial-number work table afresh), ready to ring.
class SellingTills {
public:
    SellingTills(const std::string& store, const char* payment) {
        for (int terminal = 1; terminal <= kTills; ++terminal) {
            tills_.push_back(std::make_unique<testsupport::ChildProcess>());
            tills_.back()->start(build_paths::till_sales(), {store, std::to_string(terminal), payment,
                                                             std::to_string(kSalesPerTill), "boxes"});
            const std::optional<std::string> ready = tills_.back()->read_line(kTillLineTimeoutMs);
            if (!ready || *ready != "ready") {
                ADD_FAILURE() << "terminal " << terminal << ": " << ready.value_or("no ready line");
                return;
            }
        }
    }
    ~SellingTills() {
        for (const auto& till : tills_)
            if (till->running()) till->kill();
        for (const auto& till : tills_)
            till->wait();
    }

    // Both told to go at once, then read until each has rung every sale.
    void sell() {
        for (const auto& till : tills_)
            ASSERT_TRUE(till->write_line("go"));
        for (std::size_t t = 0; t < tills_.size(); ++t) {
            for (;;) {
                const std::optional<std::string> line = tills_[t]->read_line(kTillLineTimeoutMs);
                ASSERT_TRUE(line) << "terminal " << t + 1 << " stopped reporting";
                if (*line == "done") break;
                std::istringstream words(*line);
                std::string word, posnum;
                double amount = 0;
                words >> word;
                if (word == "SOLD" && (words >> posnum >> amount)) {
                    ++sold;
                    total += amount;
                } else if (word == "BOX") {
                    boxes.push_back("terminal " + std::to_string(t + 1) + ": " + line->substr(4));
                } else {
                    FAIL() << "terminal " << t + 1 << ": " << *line;
                }
            }
            EXPECT_EQ(tills_[t]->wait(), 0) << "terminal " << t + 1;
        }
    }

    int sold = 0;
    double total = 0;
    std::vector<std::string> boxes; // every box a register showed

private:
    std::vector<std::unique_ptr<testsupport::ChildProcess>> tills_;
};

// storedesk on the demo store, the demo manager signed in through the login window.
struct OfficeDesk {
    explicit OfficeDesk(const std::string& store) {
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
        // The demo store of the registers' tests is built with the smallest hash limits.
        form->Passwords.limits = shared::PasswordHashLimits::minimum();
    }
    ~OfficeDesk() { form.reset(); }

    ui::Form* open(int menu_code) {
        bo::TMenuInfo entry;
        entry.Kind = menu_code;
        return form->Dispatch(entry);
    }
    // A box or error the office showed (none is expected).
    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (const auto& call : script.calls())
            if (call.kind != ui::CallKind::Dialog && call.kind != ui::CallKind::Beep)
                out.push_back(call.text);
        return out;
    }

    ui::ScriptedUi script;
    ui::ScopedUi scoped{script};
    // Real time from the registers' day, so a wait for a lock takes real time as in the program.
    testsupport::RunningClock clock{kSellingDay + platform::encode_time(0, 30, 0)};
    shared::SetupContext setup;
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    std::unique_ptr<bo::TForm1> form;
};

// A field of the row whose key fields hold the texts given, read as another program reads it.
double stored_number(const std::string& data, const char* table, const std::vector<std::string>& key_fields,
                     const std::vector<pd::FieldValue>& key, const char* field) {
    pd::Table t;
    t.SetDatabaseName(data);
    t.SetTableName(table);
    t.SetReadOnly(true);
    t.Open();
    std::string names;
    for (const std::string& name : key_fields)
        names += (names.empty() ? "" : ";") + name;
    if (!t.Locate(names, key)) {
        ADD_FAILURE() << table << " holds no row " << testing::PrintToString(key_fields);
        return NAN;
    }
    return t.FieldByName(field).AsFloat();
}

std::string stored_text(const std::string& data, const char* table, const char* key_field,
                        const std::string& key, const char* field) {
    pd::Table t;
    t.SetDatabaseName(data);
    t.SetTableName(table);
    t.SetReadOnly(true);
    t.Open();
    if (!t.Locate(key_field, {key})) return "(no row " + key + ")";
    return platform::trim(t.FieldByName(field).AsString());
}

// Types into a data box as a person does: the box takes the focus, its text is selected and
// overtyped.
void overtype(QLineEdit& box, const std::string& text) {
    ui::set_focus(box);
    box.selectAll();
    ui::type_text(box, text);
}

class OfficeEditWhileSelling : public ::testing::Test {
protected:
    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, kSellingDay};
    std::string data = store + "/data";
};

// Items > PLU Maintenance: item 1001 found by its code and opened from the product list, which
// puts it into edit; 40 sales of it meanwhile; then a new price typed and Save pressed.
TEST_F(OfficeEditWhileSelling, TheItemWindowsSaveKeepsEverySalesStockAndTakesTheNewPrice) {
    const double item_stock = stored_number(data, "PLU.DBF", {"CODE"}, {std::string("1001")}, "OH_QTY");
    const std::vector<pd::FieldValue> own_row{std::string("1001"), std::int64_t{demostore::kStoreNumber}};
    const double store_stock = stored_number(data, "PLUSTORE.DBF", {"CODE", "STORE_"}, own_row, "OH_QTY");
    ASSERT_FALSE(std::isnan(item_stock) || std::isnan(store_stock));
    SellingTills tills(store, "cash");
    ASSERT_FALSE(HasFailure());

    OfficeDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.script.transcript();
    auto* w = dynamic_cast<bo::TFrmPLUman*>(desk.open(bo::kMenuCodePluMaintenance));
    ASSERT_NE(w, nullptr) << desk.script.transcript();
    overtype(*w->Edit2, "1001");
    ui::press_key(*w->Edit2, ui::vk::Return);
    ASSERT_EQ(platform::trim(w->Table1->FieldByName("CODE").AsString()), "1001") << desk.script.transcript();
    ui::set_focus(*w->DBGridProdList);
    ui::press_key(*w->DBGridProdList, ui::vk::Return);
    ASSERT_EQ(w->Table1->State(), pd::DataSetState::Edit) << desk.script.transcript();
    EXPECT_EQ(w->PageControl2->currentWidget(), w->TabSheet10);
    EXPECT_EQ(w->Table1->RecordLockState(), pd::Table::LockState::Free) << "the edit holds no lock";

    ASSERT_NO_FATAL_FAILURE(tills.sell());
    EXPECT_EQ(tills.sold, kTills * kSalesPerTill);
    EXPECT_TRUE(tills.boxes.empty()) << testing::PrintToString(tills.boxes);

    auto& price = ui::control<ui::DBEdit>(*w, "DBEditP1E3");
    ASSERT_EQ(price.DataField(), "PRICE");
    overtype(price, "2.59");
    ui::click(*w->DBNavigator1->Button(ui::NavigateButton::Post));
    EXPECT_EQ(w->Table1->State(), pd::DataSetState::Browse) << desk.script.transcript();
    EXPECT_TRUE(desk.boxes().empty()) << desk.script.transcript();

    const double sold = kTills * kSalesPerTill;
    EXPECT_DOUBLE_EQ(stored_number(data, "PLU.DBF", {"CODE"}, {std::string("1001")}, "OH_QTY"),
                     item_stock - sold);
    EXPECT_DOUBLE_EQ(stored_number(data, "PLUSTORE.DBF", {"CODE", "STORE_"}, own_row, "OH_QTY"),
                     store_stock - sold);
    EXPECT_DOUBLE_EQ(stored_number(data, "PLU.DBF", {"CODE"}, {std::string("1001")}, "PRICE"), 2.59);
    // The window shows the item as saved.
    EXPECT_DOUBLE_EQ(w->Table1->FieldByName("OH_QTY").AsFloat(), item_stock - sold);
    w->Close();
}

// Customers: C1 put into edit with the navigator while the registers charge 40 sales to C1's
// account; then a new first address line typed and saved with the navigator's Save.
TEST_F(OfficeEditWhileSelling, TheCustomerWindowsSaveKeepsTheBalanceTheSalesMade) {
    const double balance = stored_number(data, "CUSTOMER.DBF", {"CODE"}, {std::string("C1")}, "BALANCE");
    ASSERT_FALSE(std::isnan(balance));
    SellingTills tills(store, "account");
    ASSERT_FALSE(HasFailure());

    OfficeDesk desk(store);
    ASSERT_TRUE(desk.form->FormCreate()) << desk.script.transcript();
    auto* w = dynamic_cast<bo::TFrmCustman*>(desk.open(bo::kCustomersMenuCode));
    ASSERT_NE(w, nullptr) << desk.script.transcript();
    ASSERT_EQ(platform::trim(w->Table1->FieldByName("CODE").AsString()), "C1");
    ui::click(*w->DBNavigator1->Button(ui::NavigateButton::Edit));
    ASSERT_EQ(w->Table1->State(), pd::DataSetState::Edit) << desk.script.transcript();

    ASSERT_NO_FATAL_FAILURE(tills.sell());
    EXPECT_EQ(tills.sold, kTills * kSalesPerTill);
    EXPECT_GT(tills.total, 0);
    EXPECT_TRUE(tills.boxes.empty()) << testing::PrintToString(tills.boxes);

    overtype(*w->DBEdit7, "12 NEW STREET");
    ui::click(*w->DBNavigator1->Button(ui::NavigateButton::Post));
    EXPECT_EQ(w->Table1->State(), pd::DataSetState::Browse) << desk.script.transcript();
    EXPECT_TRUE(desk.boxes().empty()) << desk.script.transcript();

    EXPECT_NEAR(stored_number(data, "CUSTOMER.DBF", {"CODE"}, {std::string("C1")}, "BALANCE"),
                balance + tills.total, 0.005);
    EXPECT_EQ(stored_text(data, "CUSTOMER.DBF", "CODE", "C1", "ADDRESS00"), "12 NEW STREET");
    w->Close();
}

} // namespace
} // namespace shell_test
