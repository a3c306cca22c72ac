// An order line takes "ordered in cases" from its item as a flag: the demo store's coffee
// (1004, bought by the case of 12) and its bar (1003, bought singly), each added to an order
// through the purchase-order window and read back from the stored line.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/orvanta_table.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

// Sets an order line's item code in the window's own line table and checks the flag and case size
// twice: on the record still being edited, and in the stored table once the window is gone. A
// separate test reads the same fields straight from the item table, so wrong demo data can be told
// from a failed copy. Both paths start from the store built in SetUp and share its setup, clock
// and scripted user interface.
class OrderLineCasesTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};

    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
    void TearDown() override {
        // The transcript is printed only after a failed check, so passing runs stay quiet.
        if (HasFailure()) std::cerr << scripted.transcript();
    }
    std::unique_ptr<TForm1> MakeOrderWindow() {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        form->ApplyView(OrderView::All);
        return form;
    }
    // The flag and case size of a stored record, read through a table of its own.
    struct CaseFields {
        // While this is false the other fields hold just their defaults, so a test must check it
        // before it compares them.
        bool found = false;
        pd::FieldType type = pd::FieldType::String;
        bool in_cases = false;
        double units = 0;
    };
    CaseFields StoredCases(const char* table, const char* index, const std::string& key) {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.SetIndexName(index);
        t.Open();
        CaseFields out;
        if (t.FindKey({pd::FieldValue{key}})) {
            out.found = true;
            out.type = t.FieldByName("O_CASES").DataType();
            out.in_cases = t.FieldByName("O_CASES").AsBoolean();
            out.units = t.FieldByName("O_UNITS").AsFloat();
        }
        t.Close();
        return out;
    }
};

TEST_F(OrderLineCasesTest, TheDemoItemsHoldTheFlagInTheItemTable) {
    const CaseFields coffee = StoredCases("PLU.DBF", "CODE", "1004");
    ASSERT_TRUE(coffee.found);
    EXPECT_EQ(coffee.type, pd::FieldType::Boolean);
    EXPECT_TRUE(coffee.in_cases);
    EXPECT_DOUBLE_EQ(coffee.units, 12);
    const CaseFields bar = StoredCases("PLU.DBF", "CODE", "1003");
    ASSERT_TRUE(bar.found);
    EXPECT_FALSE(bar.in_cases);
}

struct CaseLine {
    const char* name;
    const char* code;
    bool in_cases;
    double units;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const CaseLine& c, std::ostream* out) {
    *out << c.name;
}

class OrderLineCasesCopy : public OrderLineCasesTest, public testing::WithParamInterface<CaseLine> {};

TEST_P(OrderLineCasesCopy, ANewLineKeepsItsItemsFlag) {
    const CaseLine& c = GetParam();
    auto form = MakeOrderWindow();
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    lines.Append();
    lines.FieldByName("PONUM").SetAsString("PO-00009");
    // The test sets nothing but the code; O_CASES and O_UNITS are never assigned here. The two
    // checks that follow run before Post, so the copy has to happen as the code is set.
    lines.FieldByName("CODE").SetAsString(c.code);
    EXPECT_EQ(lines.FieldByName("O_CASES").AsBoolean(), c.in_cases);
    EXPECT_DOUBLE_EQ(lines.FieldByName("O_UNITS").AsFloat(), c.units);
    lines.FieldByName("ORDERED").SetAsFloat(2);
    lines.Post();
    // Destroys the window before the file is read, so the values below come from the table and not
    // from a record the window still holds.
    form.reset();

    bo::TOrvantaTable stored(setup, clock);
    stored.SetDatabaseName(data);
    stored.SetTableName("PDETAILS.DBF");
    stored.Open();
    // Without this flag the loop would pass when no line of PO-00009 was stored, since its checks
    // would not run at all.
    bool found = false;
    for (stored.First(); !stored.Eof(); stored.Next()) {
        if (platform::trim(stored.FieldByName("PONUM").AsString()) != "PO-00009") continue;
        found = true;
        EXPECT_EQ(platform::trim(stored.FieldByName("CODE").AsString()), c.code);
        EXPECT_EQ(stored.FieldByName("O_CASES").AsBoolean(), c.in_cases);
        EXPECT_DOUBLE_EQ(stored.FieldByName("O_UNITS").AsFloat(), c.units);
    }
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(Items, OrderLineCasesCopy,
                         testing::Values(CaseLine{"ByTheCaseOfTwelve", "1004", true, 12},
                                         CaseLine{"Singly", "1003", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orderdesk
