// The per-sale resets, the modifier keypad, the pending volume line and the department's
// automatic amount, each reached through the register functions' host that the program
// installs (InstallRegisterHosts) on the real main window, over item, department and modifier
// files in a temporary data directory.
#include <QAbstractButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../core/record_tables.h"
#include "platform/text/strings.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/app/register_entry.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/keys/keys_host.h"
#include "register/sale/item_input.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/systag_layout.h"

namespace {

// Tests the per-sale resets and line-entering services of the installed host through a table of
// cases, each split into arrange, drive and check steps. SetUp writes and loads the settings,
// fills small item, department and modifier files, allocates the sale buffer and installs the
// hosts on a real main window. The steps of a case share what they need through the fixture: the
// context, the sale's lines, a computed amount and a count of popup rounds. A single test body
// runs the three steps, then searches the diagnostic log for services reported as not available.
class KeysHostResets;

// One service: what the world holds before, the host call, and what it must leave.
struct ResetCase {
    const char* name;
    // A fatal failure in this step ends the case before the host is called.
    std::function<void(KeysHostResets&)> arrange;
    std::function<void(KeysHostResets&)> drive;
    // Compares the context and the sale's lines with what the call must leave. Some checks also
    // call the host again to show that nothing more happens.
    std::function<void(KeysHostResets&)> check;
};

// Lets GoogleTest name the case in its messages; the struct's functions have no printable form.
void PrintTo(const ResetCase& c, std::ostream* out) {
    *out << c.name;
}

// The using declarations below make the base's context and scripted fixture public, because the
// table's lambdas work on them from outside the class.
class KeysHostResets : public testsupport::RegisterContextTest,
                       public ::testing::WithParamInterface<ResetCase> {
public:
    using RegisterContextTest::context;
    using RegisterContextTest::fx;

    // Settings are written before they are loaded, files are made before they are opened, and
    // records are added before the form and its hosts come into use.
    void SetUp() override {
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        fx.set_option("Diagnostic", "LogFile", "yes");
        context.LoadSettingsRecords();
        // The test body reads this log for its last check, so logging is switched on in the loaded
        // options as well as in the written ones.
        context.Options.DiagnosticLog = true;
        fx.make_tables({"PLU", "DEPT", "MODIFIER"});
        // Item keys of a touch layout look their items up in the off-menu table.
        rectab::build_table_from(fx, "OFFMENU",
                                 "$Off menu\r\n#2\r\n" + rectab::ruler(rectab::kFieldColumns) +
                                     "CODE        item code                         12        17   16\r\n"
                                     "REMOVE      taken off the menu when set       10        2    1\r\n"
                                     "#1\r\n" +
                                     rectab::ruler(rectab::kTagColumns) +
                                     "CODE        CODE              0\r\n");
        // The handles opened here are the ones the register code itself uses, so records added
        // through them are what the services find.
        rectab::open_into(fx, "PLU", context.Handles.items);
        rectab::open_into(fx, "DEPT", context.Handles.dept);
        rectab::open_into(fx, "MODIFIER", context.Handles.modifier);
        // Both items below belong to department 10, whose code appears as the department of their
        // sale lines.
        add(context.Handles.dept, {{"CODE", "10"}, {"NAME", "GROCERY"}, {"TAXCODE", "0"}});
        // The prices 1.50 and 0.75 come back as the line amounts in the checks.
        add(context.Handles.items, {{"CODE", "123"}, {"DESC", "SODA"}, {"DEPT", "10"}}, {{"PRICE", 1.50}});
        add(context.Handles.items, {{"CODE", "456"}, {"DESC", "CHEESE"}, {"DEPT", "10"}}, {{"PRICE", 0.75}});
        add(context.Handles.modifier, {{"CODE", "M1"}, {"DESC", "NO ONIONS"}});
        // Makes the code index the active one of the item file, since the cases enter items by
        // their code.
        fx.layer.bp_select_tag(context.Handles.items.handle, "CODE");
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        reg::InstallRegisterHosts(*form, context);
    }
    // The form goes before the files it may read from are closed.
    void TearDown() override {
        context.InfoLine.reset();
        form.reset();
        context.touchOffMenu.reset();
        // SetUp can stop early on a failed check, so a handle is closed only if it was opened.
        for (reg::RecordHandle* h :
             {&context.Handles.items, &context.Handles.dept, &context.Handles.modifier})
            if (h->open()) fx.layer.bp_close(h->handle);
        context.SaleTables.reset();
    }

    // Appends one record with the given text and number fields. The file must be open, and its
    // buffer is overwritten.
    void add(reg::RecordHandle& file, const std::vector<std::pair<std::string, std::string>>& texts,
             const std::vector<std::pair<std::string, double>>& numbers = {}) {
        // The buffer is shared by successive records of a file; without clearing it, a field not
        // named here would keep the previous record's value.
        fx.layer.bp_clear_record(file.handle, file.buffer);
        reg::RecordView v = fx.layer.view(file.handle, file.buffer);
        for (const auto& [name, text] : texts)
            v.set_text(name, text);
        for (const auto& [name, value] : numbers)
            v.set_number(name, value);
        ASSERT_EQ(fx.layer.bp_append(file.handle, file.buffer), 1);
    }

    reg::KeysHost& host() { return reg::keys_host(context); }

    // A sale of `count` units of item 123 at 1.50.
    void sale_of_soda(int count) {
        // Comes before the first item, as the lines belong to the sale begun here.
        reg::add_filesys_rec(context, true);
        for (int i = 0; i < count; ++i) {
            std::string code = "123";
            // Each unit is put in and added by itself, so three units make three lines of quantity
            // 1 at 1.50, not one line of quantity 3.
            ASSERT_EQ(reg::input_detail(context, code, "", reg::ItemInputRequest{}), 1);
            ASSERT_EQ(reg::add_detail(context), 1);
        }
    }

    struct Line {
        std::string code;
        std::string desc;
        std::string dept;
        double amount;
        double qty;
        int nondisc;
        // Compares each field, the doubles exactly and without tolerance, so one wrong flag or
        // cent fails the whole list.
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines() const {
        std::vector<Line> out;
        const shared::TransactionBuffer& sale = *context.Transaction;
        for (int i = 0; i < sale.line_count(); ++i) {
            const auto l = sale.line(i);
            // Text is trimmed so that padding in the buffer's fields does not count as a
            // difference.
            out.push_back({platform::trim(l.text("code")), platform::trim(l.text("desc")),
                           platform::trim(l.text("dept")), l.real("amount"), l.real("qty"),
                           static_cast<int>(l.integer("nondisc"))});
        }
        return out;
    }

    // The popup's keys, while it waits.
    std::vector<QAbstractButton*> popup_keys() const {
        // Stays empty while no popup is up. The keys come in the order of Qt's child list, which
        // the keypad case relies on to pick them by position.
        std::vector<QAbstractButton*> keys;
        if (auto* panel = form->sDrawbox_0_0M->findChild<QScrollArea*>(QStringLiteral("PopupMenu")))
            for (QAbstractButton* k : panel->findChildren<QAbstractButton*>())
                keys.push_back(k);
        return keys;
    }

    std::unique_ptr<reg::TForm1> form;
    // Carries the result from the drive step to the check. Ten percent of the subtotal 6.24 is
    // 0.624, which must arrive as 0.62.
    double computed = 0.0;
    // Counts the rounds in which a popup waited, and its value before each step up also tells
    // which key to press.
    int pumps = 0;
};

// GoogleTest uses this to print both lists when they differ, so a failure shows the fields.
std::ostream& operator<<(std::ostream& out, const KeysHostResets::Line& l) {
    return out << "{" << l.code << ", " << l.desc << ", " << l.dept << ", " << l.amount << ", " << l.qty
               << ", " << l.nondisc << "}";
}

const ResetCase kResetCases[] = {
    {"ClearSaleCardList_empties_the_hosts_card_entries",
     [](KeysHostResets& t) {
         t.context.GiftHost.GiftHostBound = true;
         // The list sits in an optional. The reset must empty the list and leave the optional
         // filled, which the check tests in that order.
         t.context.GiftHost.GiftReceiptLines.emplace(std::vector<std::string>{"Card #: 6001", "Auth #: 77"});
     },
     [](KeysHostResets& t) { t.host().ClearSaleCardList(t.context); },
     [](KeysHostResets& t) {
         ASSERT_TRUE(t.context.GiftHost.GiftReceiptLines.has_value());
         EXPECT_TRUE(t.context.GiftHost.GiftReceiptLines->empty());
     }},
    {"ResetSaleState_empties_the_sales_lists_and_pending_entries",
     [](KeysHostResets& t) {
         // Each field that the check looks at first gets a value other than its default, so one
         // the reset forgot would show.
         reg::SaleState& sale = t.context.Sale;
         sale.giftCards = {"6001"};
         t.context.GiftCardNumbers = {"6002"};
         sale.mixMatchSlots.resize(1);
         sale.volumeSlots.resize(2);
         sale.volume.pending = true;
         sale.volume.itemCode = "123";
         // A voided line is stored as raw bytes of one full line; only the entry's presence
         // matters, not its content.
         sale.voidedLines.Add(std::vector<std::uint8_t>(shared::kSaleLineSize, 'v'));
         sale.kitchenLinesSent = 3;
         sale.promotion.code = "PROMO";
         sale.itemInput.ageVerified = true;
         sale.itemInput.quantityEntered = true;
         sale.ageCheck.AgeCode = 3;
     },
     [](KeysHostResets& t) { t.host().ResetSaleState(t.context); },
     [](KeysHostResets& t) {
         const reg::SaleState& sale = t.context.Sale;
         EXPECT_TRUE(sale.giftCards.empty());
         EXPECT_TRUE(t.context.GiftCardNumbers.empty());
         EXPECT_TRUE(sale.mixMatchSlots.empty());
         EXPECT_TRUE(sale.volumeSlots.empty());
         EXPECT_FALSE(sale.volume.pending);
         EXPECT_TRUE(sale.volume.itemCode.empty());
         EXPECT_EQ(sale.voidedLines.Count(), 0u);
         EXPECT_EQ(sale.kitchenLinesSent, 0);
         EXPECT_FALSE(sale.promotion.pending());
         EXPECT_FALSE(sale.itemInput.ageVerified);
         EXPECT_EQ(sale.ageCheck.AgeCode, 0);
         // What the key path told the item input about the entry at hand stays.
         EXPECT_TRUE(sale.itemInput.quantityEntered);
     }},
    {"DepartmentAutoAmount_takes_its_percent_of_the_subtotal",
     [](KeysHostResets& t) { t.context.Sale.totals.subtotal = 6.24; },
     [](KeysHostResets& t) { t.computed = t.host().DepartmentAutoAmount(t.context, 2, 10.0); },
     [](KeysHostResets& t) { EXPECT_DOUBLE_EQ(t.computed, 0.62); }},
    {"AddPendingLine_enters_the_volume_discount_and_covers_the_lines",
     [](KeysHostResets& t) {
         // The helper uses ASSERT, which returns only from the helper, so its failure has to be
         // passed on from here.
         ASSERT_NO_FATAL_FAILURE(t.sale_of_soda(3));
         reg::PendingVolumeState& pending = t.context.Sale.volume;
         pending.pending = true;
         pending.itemCode = "123";
         pending.description = "3 FOR 10% OFF";
         pending.text = "10";
         // Three sodas at 1.50 make 4.50, and ten percent of that is 0.45.
         pending.amount = 0.45;
     },
     [](KeysHostResets& t) { t.host().AddPendingLine(t.context); },
     [](KeysHostResets& t) {
         using Line = KeysHostResets::Line;
         // The discount enters as its own line under the item's code and department with quantity
         // 0, followed by a text line with the description. The three sodas it covers are now
         // marked 1 in nondisc, while the text line is not.
         EXPECT_EQ(t.lines(), (std::vector<Line>{{"123", "SODA", "10", 1.50, 1.0, 1},
                                                 {"123", "SODA", "10", 1.50, 1.0, 1},
                                                 {"123", "SODA", "10", 1.50, 1.0, 1},
                                                 {"123", "SODA", "10", -0.45, 0.0, 1},
                                                 {"", "3 FOR 10% OFF", "", 0.0, 0.0, 0}}));
         // With the flag cleared, the discount is no longer waiting to be entered.
         EXPECT_FALSE(t.context.Sale.volume.pending);
     }},
    {"AddPendingLine_enters_the_free_units_still_owed",
     [](KeysHostResets& t) {
         ASSERT_NO_FATAL_FAILURE(t.sale_of_soda(2));
         reg::PendingVolumeState& pending = t.context.Sale.volume;
         // The pending flag stays off here; the count alone makes the service enter another unit.
         pending.itemCode = "123";
         pending.count = 1; // one unit still owed before the free one: it is entered
     },
     [](KeysHostResets& t) { t.host().AddPendingLine(t.context); },
     [](KeysHostResets& t) {
         using Line = KeysHostResets::Line;
         // The owed unit joins the two sodas as an ordinary line at full price, and none is marked
         // as discounted.
         EXPECT_EQ(t.lines(), (std::vector<Line>{{"123", "SODA", "10", 1.50, 1.0, 0},
                                                 {"123", "SODA", "10", 1.50, 1.0, 0},
                                                 {"123", "SODA", "10", 1.50, 1.0, 0}}));
         // Entering the one owed unit takes the count from 1 to 0.
         EXPECT_EQ(t.context.Sale.volume.count, 0);
     }},
    {"ModifierKeypad_adds_the_chosen_item_and_modifier_until_Esc",
     [](KeysHostResets& t) {
         ASSERT_NO_FATAL_FAILURE(t.sale_of_soda(1));
         reg::SetComponentTag(*t.form->sDrawbox_0_0M, 1); // the touch menu is on
         t.form->sDrawbox_0_0M->resize(400, 300);
         // The section is named after the item code 123. Its three keys enter item 456, enter
         // modifier M1 and leave the keypad.
         rectab::write_text_file(t.fx.term + "/touch.ini",
                                 "[123]\r\nKEYCOUNT=3\r\nKEY01=0,0,456[PLU],Cheese\r\n"
                                 "KEY02=1,0,M1[MOD],No onions\r\nKEY03=2,0,[ESCAPE],Esc\r\n");
         // The file has just been written, so an earlier cached reading must go or the new section
         // would not be seen.
         reg::FreeTouchIniCache(t.context);
         // Each popup waits for one key: the cheese, then the modifier, then Esc.
         t.fx.ui.set_pump([&t](int) {
             // The keys are looked up anew in each round, since pointers kept from an earlier
             // popup might no longer be valid.
             const auto keys = t.popup_keys();
             // Rounds 0, 1 and 2 press the first, second and third key: cheese, modifier, Esc.
             const std::size_t pick = static_cast<std::size_t>(t.pumps++);
             if (keys.size() == 3 && pick < 3)
                 platform::ui::click(*keys[pick]);
             else if (!keys.empty())
                 platform::ui::click(*keys.back());
         });
     },
     [](KeysHostResets& t) { t.host().ModifierKeypad(t.context, "123"); },
     [](KeysHostResets& t) {
         using Line = KeysHostResets::Line;
         // One round per popup shows that the keypad came back after the item and after the
         // modifier, and ended with Esc.
         EXPECT_EQ(t.pumps, 3);
         // The modifier becomes a line without code, amount or quantity, told by MOD in the
         // department field.
         EXPECT_EQ(t.lines(), (std::vector<Line>{{"123", "SODA", "10", 1.50, 1.0, 0},
                                                 {"456", "CHEESE", "10", 0.75, 1.0, 0},
                                                 {"", "NO ONIONS", "MOD", 0.0, 0.0, 0}}));
         // No keypad for a line whose code names no section.
         t.host().ModifierKeypad(t.context, "456");
         // Section 456 does not exist in the file, so no popup may open and the count stays at 3.
         EXPECT_EQ(t.pumps, 3);
     }},
};

// The host call is made between a checked arrangement and the check, so a case that fails to
// arrange never reaches the service.
TEST_P(KeysHostResets, TheProgramsHostRunsTheService) {
    const ResetCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.arrange(*this));
    c.drive(*this);
    c.check(*this);
    // A service that is not connected can leave the expected state by chance; its "not available"
    // line in the log fails the case even then.
    for (const std::string& line : fx.diagnostic_log_texts())
        EXPECT_EQ(line.find("not available"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Services, KeysHostResets, ::testing::ValuesIn(kResetCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
