// Page 1's department and vendor lists and its tax code box show the current item's own
// values and store what the user chooses or types: a list that showed its first entry for
// every item would tell the manager a vendor the item does not have, and a new item's
// department chosen from it would be lost on the save.
#include <QKeyEvent>

#include "plu_form_fixture.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"

namespace plu_test {
namespace {

class PluPageOneListsTest : public PluFormTest {
protected:
    void SetUp() override {
        PluFormTest::SetUp();
        for (const auto& [code, name] : {std::pair<int, const char*>{1, "GROCERY"}, {5, "HOUSEHOLD"}})
            add("DEPT", [&](pd::Table& t) {
                t.FieldByName("CODE").SetAsInteger(code);
                t.FieldByName("NAME").SetAsString(name);
            });
        add("VENDOR", [](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("V100");
            t.FieldByName("NAME").SetAsString("Acme Foods");
        });
        // 1001: department 1, no vendor, tax code 3; 1002: department 5, vendor V100, no tax code.
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLU");
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            const std::string code = platform::trim(t.FieldByName("CODE").AsString());
            if (code != "1001" && code != "1002") continue;
            t.Edit();
            t.FieldByName("DEPT").SetAsInteger(code == "1001" ? 1 : 5);
            t.FieldByName("VENDOR").SetAsString(code == "1001" ? "" : "V100");
            t.FieldByName("TAX_CODE").SetAsString(code == "1001" ? "3" : "");
            t.Post();
        }
    }
    static void type_into(QWidget* w, const std::string& text) {
        for (const char c : text) {
            const QString typed(QChar::fromLatin1(c));
            QKeyEvent event(QEvent::KeyPress, c >= '0' && c <= '9' ? Qt::Key_0 + (c - '0') : Qt::Key_A, Qt::NoModifier,
                            typed);
            QApplication::sendEvent(w, &event);
        }
    }
    static void choose(pu::ComboBox* combo, const std::string& item) {
        const int index = combo->IndexOf(item);
        ASSERT_GE(index, 0) << item;
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    pu::DBEdit* tax_box(bo::TFrmPLUman& w) { return w.findChild<pu::DBEdit*>("DBEditP1TaxCode"); }
};

TEST_F(PluPageOneListsTest, TheListsAndTheTaxCodeShowEachItemsOwnValues) {
    bo::TFrmPLUman& w = open();
    ASSERT_NE(tax_box(w), nullptr) << "Page 1 has no tax code box";
    auto* caption = w.findChild<QLabel*>("LabelP1TaxCode");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text().toStdString(), "Tax Code:");
    EXPECT_EQ(caption->buddy(), tax_box(w));
    struct Case {
        const char* code;
        const char* department;
        const char* vendor;
        const char* tax;
    };
    const Case cases[] = {
        {"1001", "1 - GROCERY", "", "3"},
        {"1002", "5 - HOUSEHOLD", "V100 - Acme Foods", ""},
        {"1001", "1 - GROCERY", "", "3"}, // back again: nothing kept from the other item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(w.Table1->FindKey({std::string(c.code)}));
        EXPECT_EQ(w.DBComboBoxP1E2->currentText().toStdString(), c.department);
        EXPECT_EQ(w.DBComboBoxP1E12->currentText().toStdString(), c.vendor);
        EXPECT_EQ(tax_box(w)->Text(), c.tax);
    }
}

TEST_F(PluPageOneListsTest, ANewItemKeepsTheDepartmentChosenAndTheTaxCodeTyped) {
    bo::TFrmPLUman& w = open();
    ASSERT_NE(tax_box(w), nullptr);
    w.Table1->Insert();
    w.Table1->FieldByName("CODE").SetAsString("6001");
    w.Table1->FieldByName("DESC").SetAsString("SPONGES 3PK");
    ASSERT_NO_FATAL_FAILURE(choose(w.DBComboBoxP1E2, "5 - HOUSEHOLD"));
    type_into(tax_box(w), "1");
    w.Table1->Post();
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Browse) << ui.transcript();

    // A stored item edited: its vendor chosen, its department and tax code kept.
    ASSERT_TRUE(w.Table1->FindKey({std::string("1001")}));
    w.Table1->Edit();
    ASSERT_NO_FATAL_FAILURE(choose(w.DBComboBoxP1E12, "V100 - Acme Foods"));
    w.Table1->Post();

    // The table read again by another cursor.
    struct Stored {
        const char* code;
        long long department;
        const char* vendor;
        const char* tax;
    };
    for (const Stored& s : {Stored{"6001", 5, "", "1"}, Stored{"1001", 1, "V100", "3"}, Stored{"1002", 5, "V100", ""}}) {
        SCOPED_TRACE(s.code);
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLU");
        t.SetIndexName("CODE");
        t.Open();
        ASSERT_TRUE(t.FindKey({pd::FieldValue(std::string(s.code))}));
        EXPECT_EQ(t.FieldByName("DEPT").AsInteger(), s.department);
        EXPECT_EQ(platform::trim(t.FieldByName("VENDOR").AsString()), s.vendor);
        EXPECT_EQ(platform::trim(t.FieldByName("TAX_CODE").AsString()), s.tax);
    }
}

} // namespace
} // namespace plu_test
