// "Recalculate Costs" and "Recalculate Actual Cost" through storedesk on the demo store: the
// demo manager opens Setup > Store from the menu, recalculates the demo vendor's items at the
// demo's exchange rate, and another process reading PLU.DBF sees the new costs.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "backoffice/config/store_customer_pages.h"
#include "backoffice/config/store_form.h"
#include "backoffice/config/store_form_rules.h"
#include "backoffice/config/store_message_option_pages.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/time/clock.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

// The costs another program reads: code -> "O_COST COST LANDEDCOST".
std::map<std::string, std::string> demo_costs_seen_elsewhere(const std::string& data) {
    // The costs are read by a child process, so the map shows what has reached the file and not
    // what this process may still hold in memory. The function returns a value, which rules out
    // the ASSERT macros, hence EXPECT.
    testsupport::ChildProcess reader;
    reader.start(testsupport::helper_path("PLU_COST_PROBE"), {data, "read"});
    EXPECT_GT(reader.pid(), 0);
    std::map<std::string, std::string> out;
    // Ends at "END" or when no line arrives. Each line is split at its first blank: "1004 60.0000
    // 5.0000 5.1000" gives the key 1004 and the value "60.0000 5.0000 5.1000". A code that came
    // twice would keep its last line.
    for (;;) {
        const auto line = reader.read_line(10000);
        if (!line || *line == "END") break;
        std::istringstream in(*line);
        std::string code, rest;
        in >> code;
        std::getline(in >> std::ws, rest);
        out[code] = rest;
    }
    EXPECT_EQ(reader.wait(), 0);
    return out;
}

TEST(StoreCostsDemoStore, TheManagerRecalculatesTheDemoItemsCostsFromTheStoreMenu) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        ASSERT_GT(builder.pid(), 0);
        builder.close_stdin();
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0);
    }
    const std::string data = store + "/data";
    const auto before = demo_costs_seen_elsewhere(data);
    // Makes sure the item is in the demo data before anything is recalculated; at() further down
    // throws for a code that is not in the map.
    ASSERT_EQ(before.count("1003"), 1u);

    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped(ui);
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    // The login answer is queued ahead of FormCreate, and the later answers likewise ahead of the
    // clicks that ask for them.
    ui.expect_dialog([](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QStringLiteral("1"));
        login.Edit2->setText(QStringLiteral("manager1"));
        login.Button1Click();
        return login.GetModalResult();
    });
    auto main = std::make_unique<bo::TForm1>(setup, clock, ui, session, hooks);
    ASSERT_TRUE(main->FormCreate()) << ui.transcript();
    bo::TMenuInfo* entry = nullptr;
    for (int i = 0; i < main->MenuUtil()->Count(); ++i)
        if (main->MenuUtil()->Entry(i).Caption == "Store") entry = &main->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    auto* form = dynamic_cast<bo::TStor_frm*>(main->Dispatch(*entry));
    ASSERT_NE(form, nullptr) << ui.transcript();
    auto* rate = form->findChild<QLineEdit*>(QStringLiteral("EditGrp28E2"));
    ASSERT_NE(rate, nullptr);
    // 1.25 has an exact binary value, so comparing the doubles with EXPECT_EQ is reliable here; a
    // rate such as 1.3 would depend on how both sides were rounded.
    EXPECT_EQ(rate->text().toDouble(), 1.25);

    // Confirmed: the vendor's items get their costs in the store's currency.
    ui.expect_dialog([](QDialog&) { return platform::ui::ModalResult::OK; });
    // The probe reads the file straight after this call, so the recalculation must be complete and
    // written by the time click() returns.
    form->MessagePages->Button1->click();
    EXPECT_TRUE(ui.calls_of(platform::ui::CallKind::Error).empty()) << ui.transcript();
    const auto after = demo_costs_seen_elsewhere(data);
    // Cuts O_COST off and compares the other two: from "x 1.0000 1.0500" the part after the first
    // blank is "1.0000 1.0500". COST and LANDEDCOST are thus pinned, while the alternate cost is
    // left open.
    EXPECT_EQ(after.at("1003").substr(after.at("1003").find(' ') + 1), "1.0000 1.0500");
    EXPECT_EQ(after.at("1004"), "60.0000 5.0000 5.1000");
    EXPECT_EQ(after.at("1001"), before.at("1001")) << "an item without an alternate cost keeps its costs";

    // "Recalculate Actual Cost" answered Abort changes nothing.
    form->findChild<QComboBox*>(QStringLiteral("cmbxActualCostDefinition"))->setCurrentIndex(1);
    ui.expect(platform::ui::ModalResult::Abort);
    form->MessagePages->bbtnActualCostUpdate->click();
    // Compares the whole maps, so a changed, added or missing item anywhere in PLU.DBF is noticed,
    // not just the three codes looked at above.
    EXPECT_EQ(demo_costs_seen_elsewhere(data), after);
    // With no Information message recorded up to here, the single one found after the OK run must
    // belong to that run.
    EXPECT_TRUE(ui.calls_of(platform::ui::CallKind::Information).empty()) << ui.transcript();
    // OK runs the main window's recalculation to its end.
    ui.expect(platform::ui::ModalResult::OK);
    form->MessagePages->bbtnActualCostUpdate->click();
    const auto infos = ui.calls_of(platform::ui::CallKind::Information);
    ASSERT_EQ(infos.size(), 1u) << ui.transcript();
    EXPECT_EQ(infos[0].text, "Actual Cost Calculation Complete");

    // The receivables choice shows the demo's A/R types.
    form->CustomerPages->ComboBoxGrp10E1->setCurrentIndex(1);
    // The grid cells below are filled from this table, so an inactive one stops the test here,
    // with the transcript, before misleading cell comparisons.
    ASSERT_TRUE(form->ArTypes().Active()) << ui.transcript();
    EXPECT_EQ(form->Rules->DBGrid1->CellText(0, 1), "INVOICE");
    EXPECT_EQ(form->Rules->DBGrid1->CellText(0, 3), "Debit");
    EXPECT_EQ(form->Rules->DBGrid1->CellText(2, 4), "Receipt");
    form->setProperty("Tag", -1);
    // The store window is closed before the main window that dispatched it is destroyed; the
    // setup, session and scripted UI outlive both.
    form->Close();
    main.reset();
}

} // namespace
} // namespace shell_test
