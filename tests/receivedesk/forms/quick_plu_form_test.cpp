// The receiving program's quick item form, driven offscreen through its ShowQuickPluEdit with
// the form driver and the scripted UI over real tables: the discount percentage and actual
// cost it works out when the cost is typed, by each actual-cost definition; its own boxes,
// Edit button and captions; the GAS_ITEM_ default; and what a save reports to the registers.
#include "receivedesk/forms/quick_plu_form.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/fs/files.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/tables/table_classes.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
using Row = std::map<std::string, std::string>;

// A single byte that stands between the parts of a line in the registers' update file; the
// expected lines below are joined with it.
const std::string kSep = "\xBA";

// Lays out what the quick item form needs around it: a start directory whose SysTag.Dat leads to
// the program and data directories, the store's settings, and one terminal that receives the
// updates. A test adds its items, lets run() open the form and drive it, and then checks the saved
// row through saved() and the reported changes through feed(). The item table is left to each
// test, as one of them needs a different layout.
class ReceivingQuickPluTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        testsupport::make_dirs(dir.file("prog"));
        testsupport::make_dirs(dir.file("run"));
        testsupport::make_dirs(terminal());
        // The start directory holds nothing but SysTag.Dat, which names the other two. It must be
        // posted before any form is opened.
        setup.current_directory = dir.file("run");
        shared::TSysTag tag(setup.current_directory, "SysTag.Dat");
        tag.writewindows_program_directory(dir.file("prog"));
        tag.writedata_directory(dir.path());
        ASSERT_TRUE(tag.Post());
        testsupport::write_text_file(dir.file("Rarevova.ini"), "[String]\r\nProgName=Receiving\r\n");
        make_tables({"PLUSTORE", "STORES", "DEPT", "CATEGORY", "VENDOR", "TERMHIST"});
        add("DEPT.DBF", {{"CODE", "1"}, {"NAME", "Dairy"}});
        // Department 12 carries tax code 3 and department 1 none, so a test can tell whether the
        // code came from the item or from its department.
        add("DEPT.DBF", {{"CODE", "12"}, {"NAME", "Grocery"}, {"TAXCODE", "3"}});
        add("STORES.DBF", {{"STORE_", "1"}, {"NAME", "Main"}});
        // A starting state with item percentages; the cost tests write their own definition over
        // it.
        write_store(0, 0);
    }

    // The store's actual-cost definition and global percentage; tax code 3 has the rates 5 %
    // and 8 %.
    void write_store(int definition, float global) {
        // May be called again later in a test, but before the form opens.
        shared::TStoreTag store(dir.path(), "STORETAG.DAT");
        // Changes for the registers land under this directory, where feed() looks for them.
        store.writeTerminalDirs(1, terminal());
        // The rates count tax codes from 0, so position 2 belongs to tax code 3.
        store.writetax_rate(0, 2, 5);
        store.writetax_rate(1, 2, 8);
        store.writeActualCostDefinition(static_cast<std::uint8_t>(definition));
        store.writeActualCostGlobalDiscPerc(global);
        ASSERT_TRUE(store.Post());
    }
    std::string terminal() const { return dir.file("term1"); }
    std::string feed() const {
        // No file reads as an empty text, so a save that reports nothing can be compared with "".
        const std::string path = terminal() + "/UPDATES/UPDATES.PLU";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }

    void add(const std::string& table, const Row& row) {
        // Each row gets its own table object, which is closed on return, so the form doesn't meet
        // it still open.
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (const auto& [name, value] : row) {
            platform::data::Field* f = t.FindField(name);
            // An unknown field name fails the test and leaves before Post, so the row isn't
            // completed.
            ASSERT_NE(f, nullptr) << table << " has no " << name;
            f->SetAsString(value);
        }
        t.Post();
    }
    Row saved(const std::string& code, const std::vector<std::string>& fields) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName("PLU.DBF");
        t.Open();
        // Goes through the whole table without an index. An item that isn't found gives an empty
        // row, on which at() throws, and GoogleTest reports that as a failure.
        for (t.First(); !t.Eof(); t.Next()) {
            if (t.FieldByName("CODE").AsString() != code) continue;
            Row r;
            for (const std::string& f : fields)
                r[f] = t.FieldByName(f).AsString();
            return r;
        }
        return {};
    }

    bool run(const std::string& code, const std::function<void(TFrmQUKPLU_man&)>& script) {
        // Runs inside ShowQuickPluEdit below, so script and the form are alive together; script
        // has to close the form itself, by one of its buttons.
        scripted.expect_dialog([&](QDialog& d) {
            auto& form = dynamic_cast<TFrmQUKPLU_man&>(d);
            // The context must point to the open form, whatever it held before the call.
            EXPECT_EQ(context.FrmQUKPLU_man, &form);
            form.show();
            QApplication::processEvents();
            script(form);
            return form.GetModalResult();
        });
        return receivedesk::ShowQuickPluEdit(context, &owner, code);
    }
    static void type_into(QWidget& box, const std::string& text) {
        ui::set_focus(box);
        // Selected text is replaced by the typing; without this, a new cost would be added to the
        // digits already in the box.
        if (auto* edit = qobject_cast<QLineEdit*>(&box)) edit->selectAll();
        // An editable combo is expected, since lineEdit() is null for any other.
        if (auto* combo = qobject_cast<QComboBox*>(&box)) combo->lineEdit()->selectAll();
        ui::type_text(box, text);
        // Return finishes the entry as a person would, and the events are handled before the
        // caller looks at the values that follow from it.
        ui::press_key(box, ui::vk::Return);
        QApplication::processEvents();
    }
    // Reads the record still being edited, before anything is saved.
    static double number(TFrmQUKPLU_man& f, const char* name) { return f.Table1->FieldByName(name).AsFloat(); }
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : scripted.calls_of(ui::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }

    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    QWidget owner;
    QuickPluContext context{setup, clock, scripted};
};

// One cost typed into an item, by one definition.
struct CostCase {
    const char* name;
    // As the cases show: 0 takes the item's own percentage, 1 the store's global one, 2 takes
    // deposit and taxes out of the cost. Another number leaves both fields alone.
    int definition;
    float global;
    Row item; // empty: a new item N1 (department 12 typed first)
    const char* cost;
    // Expected in the form as soon as the cost is entered; the saved figure may be rounded.
    double disc_perc;
    double actual_cost;
};

void PrintTo(const CostCase& c, std::ostream* os) {
    *os << c.name << " (definition " << c.definition << ", cost " << c.cost << ")";
}

// An item in department 12 without a tax code or percentage, which extra can add to or override.
// By its department it falls under tax code 3.
Row item(Row extra) {
    Row row{{"CODE", "A1"}, {"PLU_NUM", "A1"}, {"DESC", "Item"}, {"DEPT", "12"}, {"COST", "1.00"}};
    for (auto& [k, v] : extra)
        row[k] = v;
    return row;
}

class QuickPluCostTest : public ReceivingQuickPluTest, public ::testing::WithParamInterface<CostCase> {
protected:
    void SetUp() override {
        ReceivingQuickPluTest::SetUp();
        make_tables({"PLU"});
    }
};

TEST_P(QuickPluCostTest, TheCostSetsTheDiscountPercentageAndTheActualCost) {
    const CostCase& c = GetParam();
    write_store(c.definition, c.global);
    const bool is_new = c.item.empty();
    if (!is_new) add("PLU.DBF", c.item);
    const std::string code = is_new ? "N1" : "A1";
    EXPECT_TRUE(run(code, [&](TFrmQUKPLU_man& f) {
        // A new item can be typed into at once, but an existing one opens read-only until Edit is
        // clicked.
        if (is_new)
            type_into(*f.DBComboDEPT, "12");
        else
            ui::click(*f.bbtnEdit);
        type_into(*f.DBEditCOST, c.cost);
        EXPECT_NEAR(number(f, "DISC_PERC"), c.disc_perc, 1e-9);
        EXPECT_NEAR(number(f, "ACTUALCOST"), c.actual_cost, 1e-9);
        ui::click(*f.BitBtn1);
    })) << scripted.transcript();
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
    const Row row = saved(code, {"DISC_PERC", "ACTUALCOST"});
    // The stored percentage may be rounded to two decimals: 1.30 / 11.30 * 100 is 11.5044, saved
    // as 11.50, which is off by 0.0044 and within the margin.
    EXPECT_NEAR(std::stod(row.at("DISC_PERC")), c.disc_perc, 0.005 + 1e-9);
    EXPECT_NEAR(std::stod(row.at("ACTUALCOST")), c.actual_cost, 1e-9);
    // Only the cost is reported: the worked-out fields make no change entry.
    const std::string cents = std::to_string(static_cast<long>(std::stod(c.cost) * 100 + 0.5));
    // In each part a digit runs straight into its value, so department 12 reads "412" and a cost
    // of 11.30 reads "61130". A new item also reports its code and department, an existing one
    // just the cost.
    const std::string line =
        is_new ? "183" + kSep + "1" + kSep + "N1" + kSep + "2N1" + kSep + "412" + kSep + "6" + cents + "\r\n"
               : "183" + kSep + "1" + kSep + "A1" + kSep + "6" + cents + "\r\n";
    // Compared whole, so an extra entry for the percentage or the actual cost would fail.
    EXPECT_EQ(feed(), line);
}

// A cost of 20.00 less 10 % is 18.00, and 9.99 less 12.5 % is 8.74125, kept as 8.74. With rates of
// 5 % and 8 %, 11.30 / 1.13 = 10.00. In the case of 24 units the deposit of 24 * 0.10 = 2.40 comes
// off before the taxes: 13.70 - 2.40 = 11.30, again 10.00. The percentage is then worked back from
// the two costs. The new item stays at 11.30 although its department has tax code 3.
const CostCase kCostCases[] = {
    {"GlobalPercentage", 1, 10, item({}), "20.00", 10, 18.00},
    {"ItemPercentage", 0, 0, item({{"DISC_PERC", "12.5"}}), "9.99", 12.5, 8.74},
    {"NoItemPercentageKeepsTheCost", 0, 0, item({}), "9.99", 0, 9.99},
    {"TaxesOfTheItemsCode", 2, 0, item({{"TAX_CODE", "3"}, {"DEPT", "1"}}), "11.30", (11.30 - 10.00) / 11.30 * 100,
     10.00},
    {"DepositPerUnitOfACase", 2, 0,
     item({{"TAX_CODE", "3"}, {"BOTTLE_DEP", "0.10"}, {"O_CASES", "T"}, {"O_UNITS", "24"}}), "13.70",
     (13.70 - 10.00) / 13.70 * 100, 10.00},
    {"EmptyTaxCodeTakesTheDepartments", 2, 0, item({}), "11.30", (11.30 - 10.00) / 11.30 * 100, 10.00},
    {"ANewItemKeepsItsCost", 2, 0, {}, "11.30", 0, 11.30},
    {"AnUnknownDefinitionChangesNothing", 7, 10, item({{"DISC_PERC", "12.5"}, {"ACTUALCOST", "5.55"}}), "20.00",
     12.5, 5.55},
};

INSTANTIATE_TEST_SUITE_P(Definitions, QuickPluCostTest, ::testing::ValuesIn(kCostCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceivingQuickPluTest, SecondDescriptionAndEditButtonInAnItemTableWithoutFuelFlag) {
    // An item table of before the fuel flag, with its code index.
    shared::LayoutResult layout = shared::read_layout(build_paths::schema_dir() + "/PLU.DEF");
    ASSERT_TRUE(layout.ok());
    std::vector<platform::xbase::FieldSpec> fields;
    // Leaves out the flag under either spelling of its name; the other fields keep the layout of
    // the schema file.
    for (const shared::TableField& f : layout.layout().table_fields)
        if (f.name != "GAS_ITEM#" && f.name != "GAS_ITEM_") fields.push_back({f.name, f.type, f.width, f.decimals});
    make_custom_table("PLU", fields, {{"CODE", "CODE"}});
    add("PLU.DBF", item({}));
    // Written before the form is opened, so that the caption of its Edit button can come from it.
    testsupport::write_text_file(dir.file("Language/Stock Receipts And Transfers.ENG"),
                                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration><Language>"
                                 "<Edit>Modifier</Edit></Language></Configuration>\n");
    // Some value other than null, not a real form. After the call the context must hold null,
    // which shows that the earlier value is not put back.
    TFrmQUKPLU_man* earlier = reinterpret_cast<TFrmQUKPLU_man*>(&owner);
    context.FrmQUKPLU_man = earlier;
    EXPECT_TRUE(run("A1", [&](TFrmQUKPLU_man& f) {
        // A failed ASSERT here leaves the script alone; run() still goes on to return the form's
        // result.
        ASSERT_NE(f.DBEditDESC2, nullptr);
        EXPECT_EQ(f.LabelDESC2->text().toStdString(), "2nd Line Description:");
        EXPECT_EQ(f.DBEditTAX_CODE, nullptr);
        EXPECT_EQ(f.findChild<QWidget*>("DBEditTAX_CODE"), nullptr);
        EXPECT_TRUE(f.DBNavigator1->isHidden());
        EXPECT_FALSE(f.bbtnEdit->isHidden());
        EXPECT_EQ(f.bbtnEdit->text().toStdString(), "Modifier");
        // Edit does two things that belong together: it puts the record into edit state and
        // unlocks the boxes. Both are checked on either side of the click.
        EXPECT_TRUE(f.DBEditDESC2->ReadOnly());
        ui::click(*f.bbtnEdit);
        EXPECT_EQ(f.Table1->State(), platform::data::DataSetState::Edit);
        EXPECT_FALSE(f.DBEditDESC2->ReadOnly());
        type_into(*f.DBEditDESC2, "Second line");
        ui::click(*f.BitBtn1);
    })) << scripted.transcript();
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
    EXPECT_EQ(saved("A1", {"DESC2"}).at("DESC2"), "Second line");
    EXPECT_EQ(feed(), ""); // the second description is not reported
    EXPECT_EQ(context.FrmQUKPLU_man, nullptr);
}

// The script types just a department and saves, so the flag can come only from the form's own
// default. "False" is how the logical field reads as text; an unset field would not give it.
TEST_F(ReceivingQuickPluTest, ANewItemSavedGetsTheFuelFlagOff) {
    make_tables({"PLU"});
    EXPECT_TRUE(run("N1", [&](TFrmQUKPLU_man& f) {
        type_into(*f.DBComboDEPT, "12");
        ui::click(*f.BitBtn1);
    })) << scripted.transcript();
    EXPECT_EQ(saved("N1", {"GAS_ITEM_"}).at("GAS_ITEM_"), "False");
}

} // namespace
} // namespace receivedesk
