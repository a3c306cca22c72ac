// The main window's services: storedesk.INI options and edition switches, sort names, folder
// names and fixed lists, the diagnostic log, the open-forms list, the item table's optional
// fields and the actual-cost recalculation.
#include "backoffice/language/main_services.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/log_file.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "table_classes_fixture.h"

namespace bo {
namespace {

using platform::ui::CallKind;

// Each test gets a temporary store: a program folder for storedesk.INI, and a Systag.dat that
// names the temporary directory as the data directory. The scripted UI records the messages shown,
// so tests can check that there were none.
class MainServicesTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        testsupport::make_dirs(dir.file("prog"));
        setup.winprog = dir.file("prog");
        setup.current_directory = dir.path();
        setup.CompFile = "Rarevova.ini";
        shared::TSysTag tag(dir.path(), "Systag.dat");
        tag.writedata_directory(dir.path());
        ASSERT_TRUE(tag.Post());
    }
    void write_ini(const std::string& text) {
        testsupport::write_text_file(dir.file("prog/storedesk.INI"), text);
    }
    // Built on first use, so a test can write its files and tables first. Later calls return the
    // same object, and that lets a test check that a second reading replaces the first.
    MainServices& services() {
        if (!services_) services_ = std::make_unique<MainServices>(setup, clock, ui);
        return *services_;
    }
    // Replaces the whole INI file before it is read again, so no section of an earlier text
    // remains.
    MainServices& read(const std::string& ini) {
        write_ini(ini);
        services().ReadMainIniOptions();
        return services();
    }

    // The order of these members matters. The scope and the services both take ui, so it has to be
    // constructed before them and destroyed after them.
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    std::unique_ptr<MainServices> services_;
};

TEST_F(MainServicesTest, AMissingIniGivesTheDefaults) {
    MainServices& s = services();
    s.ReadMainIniOptions();
    const MainIniOptions& o = s.Options();
    EXPECT_EQ(s.GetCategorySortBy(), "CODE");
    EXPECT_EQ(s.GetVendorSortBy(), "CODE");
    EXPECT_EQ(s.GetDeptSortBy(), "CODE");
    EXPECT_EQ(s.GetSubDeptSortBy(), "CODE");
    // With no file this option is off, although it is on by default once the file exists.
    EXPECT_FALSE(o.ShowGrid);
    EXPECT_FALSE(o.SalesData);
    EXPECT_FALSE(o.SummaryPage);
    EXPECT_FALSE(o.ShowInventoryHistory);
    EXPECT_FALSE(o.LogFile);
    EXPECT_EQ(o.TimeoutSeconds, 0);
    EXPECT_EQ(o.ClientName, "");
    EXPECT_EQ(o.StatementPdfDir, "");
}

TEST_F(MainServicesTest, OptionValuesOfThePresentFile) {
    // The mixed spellings show that "yes" is matched without regard to case. The spaces around
    // "code" are there to be trimmed.
    MainServices& s = read("[SUMMARY_PAGE]\r\nCAPTION=Today\r\nShowGrid=YES\r\n"
                           "[PLU_MAINTENANCE]\r\nSupportIngredients=Yes\r\nSupportNutrifacts=true\r\n"
                           "ShowInventoryHistory=no\r\nCategorySortBy= code \r\nVendorSortBy=NAME\r\n"
                           "[DIAGNOSTIC]\r\nLOGFILE=yes\r\nTimeoutSeconds=600\r\n");
    const MainIniOptions& o = s.Options();
    EXPECT_TRUE(o.SummaryPage);
    EXPECT_EQ(o.SummaryPageCaption, "Today");
    EXPECT_TRUE(o.SalesData); // "yes" by default once the section exists
    EXPECT_TRUE(o.ShowGrid);
    EXPECT_FALSE(o.ShowInventoryHistory);
    EXPECT_TRUE(o.SupportIngredients);
    EXPECT_FALSE(o.SupportNutrifacts); // only "yes" switches on
    EXPECT_TRUE(o.LogFile);
    EXPECT_EQ(o.TimeoutSeconds, 600);
    EXPECT_EQ(s.GetVendorSortBy(), "NAME");
    EXPECT_EQ(s.GetDeptSortBy(), "CODE");
    // The value is trimmed but keeps its case. IsCategorySortBy ignores both the case and the
    // outer spaces, so callers should compare through it and not by the text.
    EXPECT_EQ(s.GetCategorySortBy(), "code");
    EXPECT_TRUE(s.IsCategorySortBy("CODE"));
    EXPECT_TRUE(s.IsCategorySortBy(" Code"));
    EXPECT_FALSE(s.IsCategorySortBy("DESC"));

    // Reads into the same object. The summary page and sales data, switched on above, must go back
    // to off because their section is gone.
    read("[DIAGNOSTIC]\r\nTimeoutSeconds=ten\r\n");
    // A value that is not a number gives 0, the same as no entry.
    EXPECT_EQ(s.Options().TimeoutSeconds, 0);
    EXPECT_FALSE(s.Options().SummaryPage);
    EXPECT_FALSE(s.Options().SalesData);
    EXPECT_TRUE(s.Options().ShowGrid); // the file exists: "yes" by default
    EXPECT_TRUE(s.Options().ShowInventoryHistory);
}

TEST_F(MainServicesTest, EditionSwitchesFollowTheClientName) {
    struct Case {
        const char* client;
        const char* on; // the one switch that is on, or ""
    };
    // The case is ignored, and most of the rows accept words around the name or another spelling.
    // The last client is matched as a whole name: with " inc" added it turns nothing on.
    for (const Case& c : {Case{"The TideMoor Co", "tidemoor"}, Case{"tide moor marine", "tidemoor"},
                          Case{"TIDE_MOOR", "tidemoor"}, Case{"Zididede Regional Parks", "zididede"},
                          Case{"dunmere", "dunmere"}, Case{"Brantel Ltd", "brantel"},
                          Case{"Greywold Parks", "greywold"}, Case{"casavel", "casavel"},
                          Case{"QUILLAN", "quillan"}, Case{"quillan inc", ""}, Case{"Corner Store", ""}}) {
        SCOPED_TRACE(c.client);
        // The same services object is read again for each row, so a switch left on by the row
        // before would show up here.
        MainServices& s = read(std::string("[CLIENT]\r\nNAME=") + c.client + "\r\n");
        const std::string on = c.on;
        // Each of the seven switches is compared in every row, so a client that turns on two of
        // them fails.
        EXPECT_EQ(s.isClientTidemoor(), on == "tidemoor");
        EXPECT_EQ(s.isClientZididede(), on == "zididede");
        EXPECT_EQ(s.isClientDunmere(), on == "dunmere");
        EXPECT_EQ(s.isClientBrantel(), on == "brantel");
        EXPECT_EQ(s.isClientGreywoldParks(), on == "greywold");
        EXPECT_EQ(s.isClientCasavel(), on == "casavel");
        EXPECT_EQ(s.isClientQuillan(), on == "quillan");
    }
}

TEST_F(MainServicesTest, FoldersNamesAndFixedLists) {
    MainServices& s = services();
    EXPECT_EQ(s.ReadStatementPdfDir(), "");
    // The file is written after the services exist and after a first, empty answer. The folder is
    // therefore looked up on each call and not remembered.
    testsupport::write_text_file(dir.file("ArStatement.ini"), "[general]\r\nPdfDir=C:\\PDF\r\n");
    EXPECT_EQ(s.ReadStatementPdfDir(), "C:\\PDF");
    EXPECT_EQ(s.ReadProgName(), "");
    // The file name is the CompFile set in SetUp, and its folder is the current directory set
    // there.
    testsupport::write_text_file(dir.file("Rarevova.ini"), "[String]\r\nProgName=Store Desk\r\n");
    EXPECT_EQ(s.ReadProgName(), "Store Desk");
    // The separator is a fixed backslash, whatever the platform's own one is.
    EXPECT_EQ(s.GetNotesDirectory(), dir.path() + "\\NOTES");
    EXPECT_FALSE(s.TermHistExists());
    // A single character is no valid table. The check asks for the file's existence and does not
    // open it.
    testsupport::write_text_file(dir.file("TERMHIST.DBF"), "x");
    EXPECT_TRUE(s.TermHistExists());
    EXPECT_FALSE(MainServices::ReadComputerName().empty());

    QComboBox box;
    // The old entry shows that filling clears the box first: the count below is 4, not 5. The
    // second fill replaces the first in the same way.
    box.addItem("old");
    MainServices::FillMembershipSiteItems(box);
    ASSERT_EQ(box.count(), 4);
    EXPECT_EQ(box.itemText(1).toStdString(), "ALL PARKS");
    EXPECT_EQ(box.itemText(3).toStdString(), "FNWL");
    MainServices::FillMembershipTypeItems(box);
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(2).toStdString(), "FAMILY");

    platform::ui::DBNavigator navigator;
    MainServices::SetNavigatorCaptions(navigator);
    using platform::ui::NavigateButton;
    EXPECT_EQ(navigator.Caption(NavigateButton::Insert), "Add");
    EXPECT_EQ(navigator.Caption(NavigateButton::Delete), "Del");
    EXPECT_EQ(navigator.Caption(NavigateButton::Edit), "Edit");
    EXPECT_EQ(navigator.Caption(NavigateButton::Post), "Sav");
    // The picture is removed, which leaves the short caption as the button's face.
    EXPECT_TRUE(navigator.Button(NavigateButton::Insert)->icon().isNull());
}

TEST_F(MainServicesTest, TheOpenFormsListKeepsOneEntryPerForm) {
    TListForms list;
    QWidget a, b;
    list.AddForm(&a);
    // Adding a form a second time changes nothing, so one removal is enough to take it off the
    // list.
    list.AddForm(&a);
    list.AddForm(&b);
    ASSERT_EQ(list.Count(), 2);
    list.RemoveForm(&a);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), &b);
    // Removing a form that is no longer listed is allowed and leaves the other entry in place.
    list.RemoveForm(&a);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(MainServicesTest, TheDiagnosticLogIsWrittenOnlyWithItsSwitch) {
    // The log's name carries a date, so the expected path is built from the same clock that the
    // services use.
    const std::string log = dir.file(shared::TOrvantaLogFile::dated_name("storedesk.txt", clock.now()));
    read("[DIAGNOSTIC]\r\nLOGFILE=no\r\n").WriteDiagnosticLog("first");
    EXPECT_FALSE(platform::fs::file_exists(log));
    read("[DIAGNOSTIC]\r\nLOGFILE=Yes\r\n").WriteDiagnosticLog("second");
    services().WriteDiagnosticLog("third");
    const std::string text = testsupport::read_whole_file(log);
    EXPECT_EQ(text.find("first"), std::string::npos);
    // A line is two spaces, the text, three spaces and CR LF. Finding both lines shows that the
    // second call appends and does not overwrite.
    EXPECT_NE(text.find("  second   \r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  third   \r\n"), std::string::npos) << text;
}

TEST_F(MainServicesTest, ProbingAnOlderItemTableSetsOnlyTheFieldsItHas) {
    make_table_without("PLU", {"DISC_PERC", "WEBSITE", "CLASSIFY"});
    MainServices& s = services();
    s.ProbePluFields();
    EXPECT_FALSE(s.HasPluField("DISC_PERC"));
    // Field names are looked up without regard to case, for absent fields here and for a present
    // one below.
    EXPECT_FALSE(s.HasPluField("website"));
    EXPECT_FALSE(s.HasPluField("CLASSIFY"));
    EXPECT_TRUE(s.HasPluField("ACTUALCOST"));
    EXPECT_TRUE(s.HasPluField("rentaldays"));
    // Probing again without the table must clear the flags set before. It is not treated as an
    // error.
    platform::fs::remove_file(dir.file("PLU.DBF"));
    s.ProbePluFields();
    EXPECT_FALSE(s.HasPluField("ACTUALCOST"));
}

TEST(MainServicesDemoStore, ProbingTheDemoStoresItemTableSetsExactlyTheFlagsOfItsFields) {
    testsupport::TempDir dir;
    testsupport::ChildProcess builder;
    builder.start(build_paths::demostore_program(), {dir.path()});
    // Closing its input lets the builder see the end of input instead of waiting for more.
    builder.close_stdin();
    // The output is read to its end before the wait, since a child with a full pipe would block
    // and never exit.
    while (builder.read_line(30000)) {
    }
    ASSERT_EQ(builder.wait(), 0);
    shared::SetupContext setup;
    setup.DataDir = dir.file("data");
    platform::FixedClock clock{bo_test::fixture_start()};
    platform::ui::ScriptedUi ui;
    MainServices s(setup, clock, ui);
    s.ProbePluFields();

    platform::data::Table plu;
    plu.SetDatabaseName(setup.DataDir);
    plu.SetTableName("PLU");
    plu.Open();
    int present = 0;
    for (std::size_t i = 0; i < kPluOptionalFields.size(); ++i) {
        // The flags run parallel to kPluOptionalFields, so one index serves both. The trace names
        // the field in a failure.
        SCOPED_TRACE(kPluOptionalFields[i]);
        const bool has = plu.FindField(kPluOptionalFields[i]) != nullptr;
        EXPECT_EQ(s.PluFieldFlags()[i], has);
        present += has;
    }
    // Without this the loop would also pass if neither side found a single field.
    EXPECT_GT(present, 0);
}

// Items with a cost, a deposit and a tax code, in PLU.DBF and DEPT.DBF of the data directory.
class RecalcTest : public MainServicesTest {
protected:
    void SetUp() override {
        MainServicesTest::SetUp();
        make_tables({"PLU", "DEPT"});
        // The second argument counts tax codes from 0, so code 2 is index 1. Its two rates add up
        // to 13 %.
        store.writetax_rate(0, 1, 5.0f); // tax code 2: 5 % and 8 %
        store.writetax_rate(1, 1, 8.0f);
        services().SetStoreTag(&store);
    }
    // An empty disc leaves DISC_PERC unset, while "0" would store a value.
    void add_item(const char* code, const char* cost, const char* deposit = "0", const char* tax_code = "2",
                  const char* disc = "") {
        auto plu = open("PLU", "CODE");
        plu->Append();
        plu->FieldByName("CODE").SetAsString(code);
        plu->FieldByName("COST").SetAsString(cost);
        plu->FieldByName("BOTTLE_DEP").SetAsString(deposit);
        plu->FieldByName("TAX_CODE").SetAsString(tax_code);
        if (*disc) plu->FieldByName("DISC_PERC").SetAsString(disc);
        plu->Post();
    }
    // ACTUALCOST and DISC_PERC of an item.
    std::pair<double, double> item(const char* code) {
        auto plu = open("PLU", "CODE");
        // SetKey starts a search key for the CODE index, and GotoKey looks for an exact match.
        plu->SetKey();
        plu->FieldByName("CODE").SetAsString(code);
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(plu->GotoKey()) << code;
        return {plu->FieldByName("ACTUALCOST").AsFloat(), plu->FieldByName("DISC_PERC").AsFloat()};
    }
    shared::TStoreTag store{"", ""};
};

TEST_F(RecalcTest, FromAPercent) {
    add_item("A", "11.30");
    add_item("B", "20.00");
    QProgressBar bar;
    // At 0 percent the cost is copied as it is. Both items still count as changed, and the bar
    // ends at its maximum.
    RecalcOutcome done = services().RecalcActualCosts(RecalcMode::FromPercent, &bar, 0);
    EXPECT_TRUE(done.completed);
    EXPECT_EQ(done.changed, 2);
    EXPECT_EQ(done.total, 2);
    EXPECT_EQ(bar.maximum(), 2);
    EXPECT_EQ(bar.value(), 2);
    EXPECT_DOUBLE_EQ(item("A").first, 11.30);
    EXPECT_DOUBLE_EQ(item("A").second, 0);

    // The progress bar is optional. 11.30 less 10 percent is 10.17, and the percent is stored
    // beside it.
    done = services().RecalcActualCosts(RecalcMode::FromPercent, nullptr, 10);
    EXPECT_TRUE(done.completed);
    EXPECT_DOUBLE_EQ(item("A").first, 10.17);
    EXPECT_DOUBLE_EQ(item("A").second, 10);
    EXPECT_DOUBLE_EQ(item("B").first, 18.00);
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
}

TEST_F(RecalcTest, FromTheTaxes) {
    add_item("A", "11.30");
    add_item("D", "11.40", "0.10");
    add_item("Z", "0", "0", "2", "7");
    add_item("U", "5.00", "0", "0");
    const RecalcOutcome done = services().RecalcActualCosts(RecalcMode::FromTaxes, nullptr, 0);
    EXPECT_TRUE(done.completed);
    EXPECT_EQ(done.changed, 4);
    // Both rates are taken out of the cost together: 11.30 / 1.13 = 10.00.
    EXPECT_DOUBLE_EQ(item("A").first, 10.00);
    // 1.30 / 11.30 x 100 = 11.504..., stored in the field's two decimals.
    EXPECT_NEAR(item("A").second, 11.504, 0.005);
    // 11.40 - 0.10 = 11.30, and 11.30 / 1.13 = 10.00. Dividing before the deposit is taken off
    // would give a different cost.
    EXPECT_DOUBLE_EQ(item("D").first, 10.00); // the deposit comes off first
    EXPECT_DOUBLE_EQ(item("Z").first, 0);
    EXPECT_DOUBLE_EQ(item("Z").second, 0);   // cost 0 clears the percent
    EXPECT_DOUBLE_EQ(item("U").first, 5.00); // no taxes
    EXPECT_DOUBLE_EQ(item("U").second, 0);
}

TEST_F(RecalcTest, ALockedItemEndsTheWalkWithItsMessageAndTheAnswerSaysHowFarItGot) {
    add_item("A", "10.00");
    add_item("B", "20.00");
    add_item("C", "30.00");
    // A second process holds the record lock on B, as another workstation would.
    testsupport::ChildProcess holder;
    holder.start(build_paths::record_holder(), {dir.path(), "PLU"});
    ASSERT_EQ(holder.read_line(), "ready");
    holder.write_line("lock B");
    // Waiting for this answer makes sure that the lock is in place before the walk begins.
    ASSERT_EQ(holder.read_line(), "ok");

    // A is halved to 5.00 and saved before the walk meets B. It stops there, so one of three items
    // is changed and C is not reached.
    const RecalcOutcome done = services().RecalcActualCosts(RecalcMode::FromPercent, nullptr, 50);
    EXPECT_FALSE(done.completed);
    EXPECT_EQ(done.total, 3);
    EXPECT_EQ(done.changed, 1);
    // One message and no more: the walk neither asks again nor goes on to the next item.
    ASSERT_EQ(ui.calls().size(), 1u) << ui.transcript();
    EXPECT_FALSE(ui.calls()[0].text.empty());
    holder.write_line("quit");
    holder.wait();
    EXPECT_DOUBLE_EQ(item("A").first, 5.00);
    // B and C still show 0 because their ACTUALCOST was not filled in when they were added. The
    // change to A is kept, not rolled back.
    EXPECT_DOUBLE_EQ(item("B").first, 0);
    EXPECT_DOUBLE_EQ(item("C").first, 0);
}

} // namespace
} // namespace bo
