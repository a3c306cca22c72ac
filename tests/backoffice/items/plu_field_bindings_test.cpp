// The item window's field bindings over item tables of the full layout and of reduced ones:
// the controls of optional fields, the label types, the pricing panels, the display and entry
// texts, code entry, the price-group colours and the scanner hooks.
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/items/plu_maintenance_form.h"
#include "fake_shell_host.h"
#include "platform/data/field.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "plu_form_fixture.h"
#include "shared/settings/appltag.h"
#include "shared/settings/termtag.h"

namespace {

using plu_test::PluFormTest;
namespace pd = platform::data;
namespace pu = platform::ui;

// The item layout of the suite with some fields taken out (their index lines with them) or
// some field lines replaced.
std::string item_layout(const std::set<std::string>& drop,
                        const std::vector<std::pair<std::string, std::string>>& replace = {}) {
    // The layout file is taken apart into lines, filtered section by section, then joined again,
    // so the rebuilt table differs from the suite's own only where drop or replace says so.
    std::istringstream in(testsupport::read_whole_file(build_paths::schema_dir() + "/PLU.DEF"));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // getline cuts at the line feed and leaves the carriage return; it is taken off here and
        // put back when the lines are joined, so no line ends up with two.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<std::string> out;
    int section = 0, count_line = -1, kept = 0;
    bool dropped = false;
    // The index is a position in out, not in lines, because dropped lines shift everything after
    // them.
    std::vector<std::pair<int, int>> counts; // line index, count
    for (const std::string& l : lines) {
        if (!l.empty() && l[0] == '#') {
            // A new '#' line closes the section before it. Its count goes on the list now, since
            // count_line and kept are about to restart for the new section.
            if (count_line >= 0) counts.emplace_back(count_line, kept);
            count_line = static_cast<int>(out.size());
            kept = 0;
            ++section;
            out.push_back(l);
            continue;
        }
        // The name is the first 12 columns without trailing blanks. For a blank name
        // find_last_not_of gives npos, npos + 1 wraps to 0, and the erase leaves an empty string.
        std::string name = l.substr(0, std::min<std::size_t>(12, l.size()));
        name.erase(name.find_last_not_of(' ') + 1);
        // Lines before the first '#', and those starting with '!', an apostrophe or '$', are
        // copied as they are and do not count towards the section.
        if (section > 0 && !l.empty() && l[0] != '!' && l[0] != '\'' && l[0] != '$') {
            // A line without a name continues the tag before it.
            if (name.empty()) {
                // A continuation line shares the fate of its tag, which is why dropped must
                // outlive the loop pass that set it. It is not counted, as it adds no tag.
                if (!dropped) out.push_back(l);
                continue;
            }
            // The match is exact and uses the layout's spelling, so a caller has to pass SERIAL?
            // for the field the window knows as SERIAL_.
            dropped = drop.count(name) > 0;
            if (dropped) continue;
            bool replaced = false;
            for (const auto& [field, text] : replace)
                if (field == name) {
                    out.push_back(text);
                    replaced = true;
                }
            // A replaced line still counts as one entry, so the count is raised before the
            // original text is skipped.
            ++kept;
            if (replaced) continue;
        }
        out.push_back(l);
    }
    // The last section has no '#' line after it to close it, so its count is added here.
    if (count_line >= 0) counts.emplace_back(count_line, kept);
    // The number of kept entries is known only once a section has ended, so the '#' lines are
    // rewritten afterwards. A section of five entries that loses two gets "#3".
    for (const auto& [at, n] : counts)
        out[static_cast<std::size_t>(at)] = "#" + std::to_string(n);
    std::string text;
    for (const std::string& l : out)
        text += l + "\r\n";
    return text;
}

// Adds table rebuilding and control lookup to the item window fixture. A test that needs another
// layout calls rebuild_items before open(), so the window binds to the new table.
class PluBindingTest : public PluFormTest {
protected:
    // PLU.DBF rebuilt from the layout, with the items 1001 and 1002.
    void rebuild_items(const std::string& layout) {
        // A fatal failure in a helper only returns from that helper. The macro stops here too, so
        // no items are added to a table that was not built.
        ASSERT_NO_FATAL_FAILURE(rebuild_item_table(layout));
        add_items({"1001", "1002"});
    }
    // The lookup goes by object name through the whole widget tree. A missing control is reported
    // with its name, but the test runs on and gets a null pointer.
    QWidget* find(bo::TFrmPLUman& w, const char* name) {
        QWidget* c = w.findChild<QWidget*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static std::string bound(QWidget* c) {
        // A cross-cast from the widget to its data interface. Null or a plain widget gives the
        // marker text, so a failed comparison shows why.
        auto* data = dynamic_cast<pu::DataControl*>(c);
        return data ? data->DataField() : "(not a data control)";
    }
    static bool tab_shown(bo::TFrmPLUman& w, QWidget* sheet) {
        // For a page that is not in the tab control indexOf gives -1, and isTabVisible answers
        // false for that, so a removed page also counts as not shown.
        return w.PageControl1->isTabVisible(w.PageControl1->indexOf(sheet));
    }
};

TEST_F(PluBindingTest, AReducedTableHidesOrUnbindsTheControlsOfItsMissingFields) {
    std::set<std::string> drop{"SERIAL?",  "PLU_NUM2", "PLU_NUM3",   "PLU_NUM4",
                               "PLU_NUM5", "SOLABELS", "TOBACCO_WT", "ALT_COST"};
    for (int i = 1; i <= 6; ++i)
        drop.insert("NOTES" + std::to_string(i));
    ASSERT_NO_FATAL_FAILURE(rebuild_items(item_layout(drop)));
    // A rate is stored on purpose: without one the alternate cost panel would be hidden anyway,
    // and the last check would not prove that the missing ALT_COST field hides it.
    store_exchange(1.3, "USD");
    bo::TFrmPLUman& w = open();
    ASSERT_EQ(w.LastOpeningStep(), 49) << ui.transcript();
    // isHidden tells whether the control itself was hidden. isVisible would also be false for a
    // control on a tab page that is not in front.
    EXPECT_TRUE(w.DBComboBox2->isHidden());
    EXPECT_TRUE(w.DBComboBox4->isHidden());
    EXPECT_TRUE(w.Label24->isHidden());
    EXPECT_TRUE(w.PanelDBComboBox2->isHidden()) << "no rental panel without SERIAL_";
    // The additional code edits are treated differently from the two controls below: they stay on
    // screen and merely lose their field.
    for (pu::DBEdit* e : w.DBEditP1PLU_NUM) {
        EXPECT_FALSE(e->isHidden()) << e->objectName().toStdString();
        EXPECT_EQ(e->DataField(), "");
    }
    for (const char* name : {"dbedSoLabels", "dbedTobaccoWeight"}) {
        QWidget* c = find(w, name);
        EXPECT_TRUE(c->isHidden()) << name;
        EXPECT_FALSE(c->isEnabled()) << name;
        ASSERT_NE(w.CaptionOf(c), nullptr) << name;
        EXPECT_TRUE(w.CaptionOf(c)->isHidden()) << name;
    }
    EXPECT_FALSE(tab_shown(w, w.NotesSheet));
    EXPECT_TRUE(w.Panel15->isHidden()) << "no alternate cost field";
}

TEST_F(PluBindingTest, TheFullTableBindsItsOptionalControls) {
    store_exchange(1.3, "USD");
    bo::TFrmPLUman& w = open();
    ASSERT_EQ(w.LastOpeningStep(), 49) << ui.transcript();
    EXPECT_FALSE(w.DBComboBox2->isHidden());
    EXPECT_EQ(w.DBComboBox2->DataField(), "SERIAL_");
    EXPECT_EQ(w.DBComboBox4->DataField(), "STATUS");
    // The array starts at the second code, so element 0 belongs to PLU_NUM2, element 1 to PLU_NUM3
    // and so on.
    for (std::size_t i = 0; i < w.DBEditP1PLU_NUM.size(); ++i)
        EXPECT_EQ(w.DBEditP1PLU_NUM[i]->DataField(), "PLU_NUM" + std::to_string(i + 2));
    QWidget* so_labels = find(w, "dbedSoLabels");
    EXPECT_FALSE(so_labels->isHidden());
    EXPECT_TRUE(so_labels->isEnabled());
    EXPECT_EQ(bound(so_labels), "SOLABELS");
    EXPECT_TRUE(tab_shown(w, w.NotesSheet));
    // The comparison is case sensitive, so this expects the lower-case spelling that the control
    // carries.
    EXPECT_EQ(bound(find(w, "dbedNotes6")), "notes6");
    // Alternate cost in the purchase currency.
    EXPECT_FALSE(w.Panel15->isHidden());
    // The caption is the ordinary cost label with the currency code in front, so it is built from
    // that label instead of repeating its wording.
    EXPECT_EQ(w.LabelPanel15DBEdit1->text().toStdString(), "USD " + w.LabelDBEditP2E7->text().toStdString());
    EXPECT_EQ(w.LabelPanel15DBEdit2->text().toStdString(), "USD Exchange Rate");
    EXPECT_EQ(w.Panel15DBEdit2->Text(), "1.3");
    EXPECT_EQ(bound(find(w, "Panel15DBEdit1")), "ALT_COST");
    // A field the table lacks: grey and disabled (the web price has its own row).
    QWidget* parent_pc = find(w, "dbedParentPc");
    EXPECT_TRUE(parent_pc->isEnabled());
    QWidget* member_type = find(w, "dbcmbxMemberType");
    EXPECT_TRUE(member_type->isHidden()) << "only the Quillan edition shows the membership type";
}

TEST_F(PluBindingTest, WithoutAnExchangeRateTheAlternateCostPanelStaysHidden) {
    // The table is the full one with ALT_COST in it, so the zero rate alone must keep the panel
    // hidden.
    store_exchange(0, "USD");
    EXPECT_TRUE(open().Panel15->isHidden());
}

TEST_F(PluBindingTest, LabelTypesComeFromQposbarIni) {
    // Written before the window opens, which is when the list is filled. One entry is split by
    // commas and the other by the byte BA; in both the middle part is the text shown, and "None"
    // comes first without being in the file.
    testsupport::write_text_file(data() + "/QPOSBAR.INI",
                                 "[QPOSBAR]\r\nLabelTypeCount=2\r\nLabelType1=A,Shelf,x\r\n"
                                 "LabelType2=B\xBAPeg\xBAy\r\n");
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(items(*w.DBComboBoxLabelType), (std::vector<std::string>{"None", "Shelf", "Peg"}));
    EXPECT_EQ(bound(w.DBComboBoxLabelType), "LABELTYPE");
}

TEST_F(PluBindingTest, PricingPanelsFollowTheType) {
    setup.SysHeadOffice = true;
    bo::TFrmPLUman& w = open();
    ASSERT_EQ(w.LastOpeningStep(), 49) << ui.transcript();
    auto shown = [&](QWidget* c) { return !c->isHidden(); };
    // One window goes through all the types in turn, so each step also checks that the panels of
    // the type before it are put away. The change handler is called directly after the index is
    // set.
    w.DBComboBoxP1E21->SetItemIndex(2); // split
    w.DBComboBoxP1E21Change();
    EXPECT_TRUE(shown(w.GroupBoxP2L2));
    // The element type of a braced list is deduced and must be the same for each entry, hence the
    // cast of the grid.
    for (QWidget* c : {w.GroupBoxP2L1, w.GroupBoxP2L3, w.GroupBoxP2L4, w.GroupBox4, w.GroupBox4b,
                       static_cast<QWidget*>(w.DBGrid2)})
        EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
    w.DBComboBoxP1E21->SetItemIndex(0); // normal
    w.DBComboBoxP1E21Change();
    EXPECT_TRUE(shown(w.DBGrid2)) << "the zone grid in head-office mode";
    EXPECT_TRUE(shown(w.GroupBoxScale)) << "the table has SENDSCALE";
    EXPECT_TRUE(shown(w.GroupBox4b)) << "the volume group is bound";
    // The same box has two places: here it stands at 701, 0, and for tiered pricing further down
    // it moves to 260, 2. A handler that only showed it would leave it where the previous type put
    // it.
    EXPECT_EQ(w.GroupBoxP2L4->pos(), QPoint(701, 0));
    w.DBComboBoxP1E21->SetItemIndex(6); // scale
    w.DBComboBoxP1E21Change();
    EXPECT_FALSE(shown(w.DBGrid2)) << "scale pricing hides the zone grid even in head-office mode";
    EXPECT_TRUE(shown(w.GroupBoxP2L3));
    EXPECT_FALSE(shown(w.GroupBoxScale));
    w.DBComboBoxP1E21->SetItemIndex(3); // tiered stepwise
    w.DBComboBoxP1E21Change();
    EXPECT_TRUE(shown(w.GroupBoxP2L4));
    EXPECT_EQ(w.GroupBoxP2L4->pos(), QPoint(260, 2));
    EXPECT_TRUE(shown(w.PanelCalcType));
    // With a CALC_TYPE field the grid has a fourth column; its heading is checked at column 3, row
    // 0, as both count from 0.
    EXPECT_EQ(w.StringGridStep->columnCount(), 4);
    EXPECT_EQ(w.StringGridStep->Cells(3, 0), w.Texts().Rate);
}

TEST_F(PluBindingTest, StepwiseWithoutCalcTypeHasThreeColumns) {
    // Without the field there is nothing to choose between, so both the choice panel and the
    // fourth column must be absent.
    ASSERT_NO_FATAL_FAILURE(rebuild_items(item_layout({"CALC_TYPE"})));
    bo::TFrmPLUman& w = open();
    w.DBComboBoxP1E21->SetItemIndex(4);
    w.DBComboBoxP1E21Change();
    EXPECT_TRUE(w.PanelCalcType->isHidden());
    EXPECT_EQ(w.StringGridStep->columnCount(), 3);
}

// ---- display and entry texts ----

struct ShownCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* field;
    double value;
    // Stored in the store settings; it decides between two and four decimals for the cost amounts.
    bool two_implied;
    // Written as PRICE under [PRECISION] in the main ini. The cases expect 0 to show two decimals,
    // the same as 2.
    int price_precision;
    const char* shown;
};

// googletest finds this through the type's namespace and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class PluShownTextTest : public PluBindingTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(PluShownTextTest, NumbersShowInTheirFormat) {
    const ShownCase& c = GetParam();
    shared::TStoreTag store(data(), "StoreTag.Dat");
    // Both settings must be on disk before open(), as the window takes its number formats from
    // them.
    store.writetwo_decimal_places_implied(c.two_implied);
    ASSERT_TRUE(store.Post());
    main_ini("[PRECISION]\r\nPRICE=" + std::to_string(c.price_precision) + "\r\n");
    bo::TFrmPLUman& w = open();
    w.Table1->Edit();
    pd::Field& f = w.Table1->FieldByName(c.field);
    f.SetAsFloat(c.value);
    EXPECT_EQ(f.DisplayText(), c.shown);
    w.Table1->Cancel();
}

// Cost follows the two-decimals flag: 1.5 shows as 1.50 with it and 1.5000 without. Price follows
// its precision: 3 gives 1.500. Quantities show no needless decimals, so 3 stays 3, and a discount
// of 12.34 is cut to one decimal, 12.3.
INSTANTIATE_TEST_SUITE_P(
    Texts, PluShownTextTest,
    ::testing::Values(ShownCase{"MoneyTwoImplied", "AVG_COST", 1.5, true, 0, "1.50"},
                      ShownCase{"MoneyFourDecimals", "AVG_COST", 1.5, false, 0, "1.5000"},
                      ShownCase{"PricePrecision3", "PRICE", 1.5, false, 3, "1.500"},
                      ShownCase{"PricePrecision0", "PRICE", 1.5, false, 0, "1.50"},
                      ShownCase{"PricePrecision2", "PRICE", 1.5, false, 2, "1.50"},
                      ShownCase{"OnHandFraction", "OH_QTY", 2.5, false, 0, "2.5"},
                      ShownCase{"OnHandWhole", "OH_QTY", 3, false, 0, "3"},
                      ShownCase{"DiscountPercent", "DISC_PERC", 12.34, false, 0, "12.3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluBindingTest, YesNoKitAndAvailableTexts) {
    bo::TFrmPLUman& w = open();
    w.Table1->Edit();
    // The field stores the opposite of what is shown: true means not discountable and reads "No",
    // and typing "Yes" stores false.
    pd::Field& non_disc = w.Table1->FieldByName("NON_DISC");
    non_disc.SetAsBoolean(true);
    EXPECT_EQ(non_disc.DisplayText(), "No");
    non_disc.SetText("Yes");
    EXPECT_FALSE(non_disc.AsBoolean());
    // The yes word decides by its first letter.
    pd::Field& enforced = w.Table1->FieldByName("ENFORCED");
    ASSERT_EQ(enforced.DataType(), pd::FieldType::Boolean);
    // Index 0 holds the word for no and index 1 the word for yes. With "Oui" in place a small o
    // counts as yes, while y, the English letter, now means no.
    setup.Bool_Lang = {"Non", "Oui"};
    enforced.SetText("o");
    EXPECT_TRUE(enforced.AsBoolean());
    EXPECT_EQ(enforced.DisplayText(), "Oui");
    enforced.SetText("y");
    EXPECT_FALSE(enforced.AsBoolean());
    enforced.SetText("");
    EXPECT_FALSE(enforced.AsBoolean());
    // Kits.
    pd::Field& kit = w.Table1->FieldByName("KIT_");
    // One letter is enough to pick a kit type, and text that matches none, such as "Maybe", falls
    // back to 1.
    kit.SetText("D");
    EXPECT_EQ(kit.AsInteger(), 2);
    kit.SetText("Order in Kits");
    EXPECT_EQ(kit.AsInteger(), 3);
    EXPECT_EQ(kit.DisplayText(), "Order in Kits");
    kit.SetText("Maybe");
    EXPECT_EQ(kit.AsInteger(), 1);
    // The available quantity beside the allocated one.
    w.Table1->FieldByName("OH_QTY").SetAsFloat(5);
    pd::Field& alloc = w.Table1->FieldByName("ALLOC_QTY");
    alloc.SetAsFloat(1.5);
    EXPECT_EQ(alloc.DisplayText(), "1.5");
    // 5 on hand less 1.5 allocated leaves 3.5; the trailing blank is part of the label's text.
    EXPECT_EQ(w.LabelAvailable->text().toStdString(), "3.5 ");
    w.Table1->Cancel();
}

TEST_F(PluBindingTest, LogicalItemPointsOfferTwoChoices) {
    // The new line makes the points field logical. It must begin with the field name padded to 12
    // columns, like the line it replaces.
    ASSERT_NO_FATAL_FAILURE(rebuild_items(item_layout(
        {}, {{"ITEM_PTS", "ITEM_PTS    points                            0                       1"}})));
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(items(*w.DBComboBoxP1C32), (std::vector<std::string>{"NONE", "SINGLE"}));
    w.Table1->Edit();
    pd::Field& points = w.Table1->FieldByName("ITEM_PTS");
    ASSERT_EQ(points.DataType(), pd::FieldType::Boolean);
    points.SetAsBoolean(false);
    EXPECT_EQ(points.DisplayText(), "NONE");
    // Typed text outside the two choices still counts as points given, so TRIPLE is stored as true
    // and reads back as SINGLE.
    points.SetText("TRIPLE");
    EXPECT_TRUE(points.AsBoolean());
    EXPECT_EQ(points.DisplayText(), "SINGLE");
    w.Table1->Cancel();
}

// ---- code entry ----

TEST_F(PluBindingTest, TheFirstCodeOfANewItemDropsLeadingZerosAndEarlierChanges) {
    bo::TFrmPLUman& w = open();
    w.Table1->Append();
    w.Table1->FieldByName("DESC").SetAsString("Early");
    ASSERT_FALSE(w.ChangeLists().empty());
    pd::Field& code = w.Table1->FieldByName("CODE");
    // SetText is the path of typed entry, where the zeros are stripped. The first code of a new
    // item also restarts the change list: DESC goes, and the defaults set at that moment, DISCABLE
    // and TYPE, are recorded once each.
    code.SetText("000123");
    EXPECT_EQ(code.AsString(), "123");
    const auto& fields = w.ChangeLists().full.fields;
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "DESC"), 0) << "earlier changes dropped";
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "DISCABLE"), 1);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "TYPE"), 1);
    EXPECT_EQ(w.Table1->FieldByName("TYPE").AsInteger(), 0);
    // A code of nothing but zeros has no digit left after stripping and ends up empty, not as a
    // single 0.
    code.SetText("000");
    EXPECT_EQ(code.AsString(), "");
    w.Table1->FieldByName("PLU_NUM2").SetText("0042");
    EXPECT_EQ(w.Table1->FieldByName("PLU_NUM2").AsString(), "42");
    w.Table1->Cancel();
}

TEST_F(PluBindingTest, AllowedLeadingZerosAreKept) {
    {
        // The block closes the settings object before the window opens and reads the same file.
        shared::TInventTag appl(data(), "ApplTag.Dat");
        appl.writeallow_leading_zeroes(true);
        ASSERT_TRUE(appl.Post());
    }
    bo::TFrmPLUman& w = open();
    ASSERT_TRUE(w.LeadingZeros());
    w.Table1->Append();
    w.Table1->FieldByName("CODE").SetText("000123");
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "000123");
    w.Table1->Cancel();
}

// ---- price-group colours ----

TEST_F(PluBindingTest, PriceGroupColours) {
    const double today = platform::encode_date(2026, 3, 10);
    // Adds a price group with its first and last day. Dates are day numbers, so today - 1 is
    // yesterday.
    auto group = [&](int code, double start, double end) {
        add("MIXMATCH", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsInteger(code);
            t.FieldByName("STARTDATE").SetAsDateTime(start);
            t.FieldByName("ENDDATE").SetAsDateTime(end);
        });
    };
    group(1, today - 10, today - 1); // ended yesterday
    group(2, today - 1, today + 1);  // running
    bo::TFrmPLUman& w = open();
    auto colours = [&](const char* value) {
        w.Table1->Edit();
        w.Table1->FieldByName("GROUP").SetAsString(value);
        w.ShowPriceGroupState();
        // The palette is copied before Cancel, so whatever the label does when the edit is undone
        // cannot change the colours returned.
        const QPalette p = w.LabelPriceGroup->palette();
        w.Table1->Cancel();
        return std::pair{p.color(QPalette::Window), p.color(QPalette::WindowText)};
    };
    // A group that has ended gets the same warning colours as one that does not exist, and an
    // empty group falls back to the label's button colour with black text.
    EXPECT_EQ(colours("1"), (std::pair{QColor(Qt::darkRed), QColor(Qt::white)}));
    EXPECT_EQ(colours("2"), (std::pair{QColor(Qt::green), QColor(Qt::white)}));
    EXPECT_EQ(colours("9"), (std::pair{QColor(Qt::darkRed), QColor(Qt::white)})) << "a missing group";
    const auto empty = colours("");
    EXPECT_EQ(empty.first, w.LabelPriceGroup->palette().color(QPalette::Button));
    EXPECT_EQ(empty.second, QColor(Qt::black));
}

// ---- scanner hooks ----

class PluScannerTest : public PluBindingTest {
protected:
    void SetUp() override {
        PluBindingTest::SetUp();
        // The working directory belongs to the whole process, so it is kept here and restored in
        // TearDown; otherwise later tests would run in this test's program directory.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(prog());
    }
    void TearDown() override {
        PluBindingTest::TearDown();
        std::filesystem::current_path(previous);
    }
    void reader_port(int port) {
        // Has to run before open(), because the window finds out at opening whether there is a
        // reader. Port 0 stands for none.
        shared::TTermTag term(prog(), "Terminal.sys");
        term.writebc_reader_port(static_cast<std::uint8_t>(port));
        ASSERT_TRUE(term.Post());
    }
    void focus(QWidget* c, QEvent::Type type) {
        // The event is sent straight to the control and handled before sendEvent returns, so the
        // test does not depend on the window having real keyboard focus.
        QFocusEvent event(type);
        QCoreApplication::sendEvent(c, &event);
    }
    std::filesystem::path previous;
    // The window is given only the address of this object; as a fixture member it lasts until
    // after TearDown.
    testsupport::FakeShellHost shell;
};

TEST_F(PluScannerTest, TheCodeEditBecomesTheScannerTargetWhileFocused) {
    ASSERT_NO_FATAL_FAILURE(reader_port(1));
    bo::TFrmPLUman& w = open();
    ASSERT_TRUE(w.ScannerPresent());
    w.Shell = &shell;
    focus(w.DBEditP1E1, QEvent::FocusIn);
    EXPECT_EQ(shell.paste_target, w.DBEditP1E1);
    // The order matters: the scanner is started first and then told where to paste.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"StartScanner", "SetScannerPasteTarget DBEditP1E1"}));
    focus(w.DBEditP1E1, QEvent::FocusOut);
    EXPECT_EQ(shell.paste_target, nullptr);
    focus(w.Edit2, QEvent::FocusIn);
    EXPECT_EQ(shell.paste_target, w.Edit2);
}

TEST_F(PluScannerTest, WithoutAReaderNothingIsSent) {
    ASSERT_NO_FATAL_FAILURE(reader_port(0));
    bo::TFrmPLUman& w = open();
    EXPECT_FALSE(w.ScannerPresent());
    w.Shell = &shell;
    focus(w.DBEditP1E1, QEvent::FocusIn);
    // The handlers are also called directly, so the check for a reader is proved inside them and
    // not just in the way focus events reach them.
    w.Edit2Enter(w.DBEditP1E1);
    w.Edit2Exit(w.DBEditP1E1);
    EXPECT_TRUE(shell.calls.empty());
}

} // namespace
