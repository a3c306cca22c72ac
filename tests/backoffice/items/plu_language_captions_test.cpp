// The item window's language captions (I_PLUMAN.ENG and LANGUAGE.ENG of the data directory),
// the vendor groups by installation, the captions lists, the page and tab settings of
// i_plumn.ini, and the status and Keep Package texts, all through the window's opening.
#include <QLabel>
#include <QTabWidget>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/ui/db_controls.h"
#include "plu_form_fixture.h"
#include "shared/tables/orvanta_table.h"

namespace {

using plu_test::PluFormTest;

// A language record of `length` bytes holding the texts (UTF-8 here, cp1252 in the file).
std::vector<std::uint8_t> lang_record(std::size_t length, const std::map<std::size_t, std::string>& texts) {
    // The zero fill ends each text, as no terminator is written, and makes every offset not given
    // read as an empty text.
    std::vector<std::uint8_t> record(length, 0);
    for (const auto& [offset, text] : texts) {
        // Converting first makes offsets and lengths count file bytes: "Commandé" is 9 bytes in
        // UTF-8 but 8 in cp1252.
        const std::string bytes = platform::utf8_to_cp1252(text);
        // A text running past the record's end is cut there. The map goes by rising offset, so a
        // text long enough to reach the next offset is overwritten from that point on.
        for (std::size_t i = 0; i < bytes.size() && offset + i < length; ++i)
            record[offset + i] = static_cast<std::uint8_t>(bytes[i]);
    }
    return record;
}

// Writes the language and option files into the test's data directory, then reads the result back
// from the window. The files have to be written before open() for the opening to see them. The
// readers go through `window`, so after a second open() they report on the newer form.
class PluCaptionsTest : public PluFormTest {
protected:
    void item_texts(std::size_t length, const std::map<std::size_t, std::string>& texts) {
        testsupport::write_binary_file(data() + "/I_PLUMAN.ENG", lang_record(length, texts));
    }
    // These texts go to the second language file, whose offsets are independent of those in
    // I_PLUMAN.ENG. It has a fixed 1823 bytes, so a short item file does not shorten it.
    void standard_texts(const std::map<std::size_t, std::string>& texts) {
        testsupport::write_binary_file(data() + "/LANGUAGE.ENG", lang_record(1823, texts));
    }
    void options(const std::string& text) { testsupport::write_text_file(data() + "/i_plumn.ini", text); }
    // Labels are tried before group boxes. An unknown name fails the test but does not stop it,
    // and the empty result then usually fails the comparison as well.
    std::string caption(const char* name) const {
        if (auto* label = window->findChild<QLabel*>(name)) return label->text().toStdString();
        if (auto* box = window->findChild<QGroupBox*>(name)) return box->title().toStdString();
        ADD_FAILURE() << "no captioned control " << name;
        return {};
    }
    std::string tab(int page) const { return window->PageControl1->tabText(page).toStdString(); }
    QWidget* widget(const char* name) const { return window->findChild<QWidget*>(name); }
};

TEST_F(PluCaptionsTest, AShortFileKeepsTheDesignButTheTextsOfEveryCaseWithinItApply) {
    // With 2317 bytes all five texts lie inside the file, yet 0, 31 and 1339 are not applied:
    // window caption, first tab and Label1 keep their design. The texts at 44 and 1141 are applied
    // all the same.
    item_texts(2317, {{0, "Articles"}, {31, "Cod"}, {1339, "Fiche"}, {1141, "Ref"}, {44, "Rayon"}});
    standard_texts({{1223, "Etat"}});
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.Caption(), "PLU Maintenance ( Orvanta Demo )");
    EXPECT_EQ(tab(0), "Page 1");
    EXPECT_EQ(caption("Label1"), "Code:");
    EXPECT_EQ(caption("LabelP1E12b"), "Code:");
    // The texts of every case: within the file, and past its end (empty: the design stays).
    EXPECT_EQ(caption("Label63"), "Rayon");
    EXPECT_EQ(caption("Label83"), "Ref");
    // This label's text sits at 3757 in the full file, past the 2317 bytes written here, so it
    // reads as empty and the designed caption stays.
    EXPECT_EQ(caption("lblQtyOnOrder"), "On Order:");
    // The text at 1223 comes from LANGUAGE.ENG, so the short item file has no effect on it.
    EXPECT_EQ(caption("Label113"), "Etat");
}

TEST_F(PluCaptionsTest, AFullFileReplacesCaptionsByTheirRules) {
    item_texts(4637, {{0, "Articles"},
                      {31, "Cod"},
                      {1011, "Forcer"},
                      {1141, "Ref"},
                      {1339, "Fiche"},
                      {3757, "Commandé"},
                      {1573, "Fournisseur"},
                      {3007, "Qté"}});
    // The tax name has to be posted before open(), because the opening takes it from the store
    // record for LabelGrp4E3.
    shared::TStoreTag store(data(), "StoreTag.Dat");
    store.writetax_name(0, "TPS");
    ASSERT_TRUE(store.Post());
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.Caption(), "Articles ( Orvanta Demo )");
    EXPECT_EQ(tab(0), "Fiche");
    // The code edit's label: the caption pass gives the text as it is (1 to 255); the field
    // texts that follow in the opening label the code edit with a colon.
    EXPECT_EQ(caption("Label1"), "Cod:");
    EXPECT_EQ(caption("LabelP2L5"), "Forcer:"); // a colon added
    // The one text at 1141 serves four labels: the three vendor code labels get it with a colon,
    // Label83 without.
    for (const char* name : {"LabelP1E12b", "LabelP1E13b", "LabelP1E14b"})
        EXPECT_EQ(caption(name), "Ref:") << name;
    EXPECT_EQ(caption("Label83"), "Ref");
    // Running the caption pass alone, without the field texts that follow it in the opening, puts
    // back the plain text: "Cod:" becomes "Cod". This shows that the colon comes from the later
    // step and that the order of the two matters.
    w.ApplyLanguageCaptions();
    EXPECT_EQ(caption("Label1"), "Cod");
    EXPECT_EQ(caption("lblQtyOnOrder"), "Commandé");
    EXPECT_EQ(caption("GroupBoxP1E12"), "Fournisseur");
    EXPECT_EQ(caption("GroupBoxP2E12"), "Fournisseur");
    EXPECT_EQ(caption("lblQtyBackOrder"), "Back Order:"); // an empty text leaves its caption
    EXPECT_EQ(caption("LabelGrp4E3"), "TPS");             // the first tax's name
    // Column 1 of the heading row takes the text at 3007. Column 2 has no text in this file, so
    // its English heading stays.
    EXPECT_EQ(w.StringGridStep->Cells(1, 0), "Qté");
    EXPECT_EQ(w.StringGridStep->Cells(2, 0), "Price");
    // The vendor field's display label follows its group.
    EXPECT_EQ(w.Table1->FieldByName("VENDOR").DisplayLabel(), "Fournisseur");
}

TEST_F(PluCaptionsTest, AMissingFileLeavesEveryCaptionAsDesigned) {
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.Caption(), "PLU Maintenance ( Orvanta Demo )");
    EXPECT_EQ(tab(0), "Page 1");
    // Qt looks up object names by exact case, so the small p in GroupBoxp2E13 is needed. With a
    // capital the lookup finds nothing and caption() reports a failure.
    for (const auto& [name, design] : std::map<std::string, std::string>{{"Label1", "Code:"},
                                                                         {"LabelP2L5", "Enforced? (y/n):"},
                                                                         {"Label63", "Department:"},
                                                                         {"lblQtyOnOrder", "On Order:"},
                                                                         {"GroupBoxp2E13", "Vendor 2"}})
        EXPECT_EQ(caption(name.c_str()), design) << name;
    EXPECT_EQ(plu_test::PluFormTest::items(*w.DBComboBox4),
              (std::vector<std::string>{"ACTIVE", "INACTIVE", "NPC", "DISCONTINUE"}));
}

TEST_F(PluCaptionsTest, TheStatusListTranslatesActiveAndInactiveAndKeepsTheOtherStatuses) {
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("2001");
        // STATUS holds a position in the status list counted from 0, so 2 stands for the third
        // entry, "NPC". The field shows and accepts the list's words but stores the number.
        t.FieldByName("STATUS").SetAsInteger(2);
    });
    item_texts(4637, {{1846, "Actif"}, {1857, "Inactif"}});
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(items(*w.DBComboBox4), (std::vector<std::string>{"Actif", "Inactif", "NPC", "DISCONTINUE"}));
    // The break leaves the table standing on item 2001. If the item is not found the loop ends at
    // Eof, which the next assertion catches before the field is used.
    for (w.Table1->First(); !w.Table1->Eof(); w.Table1->Next())
        if (w.Table1->FieldByName("CODE").AsString() == "2001") break;
    ASSERT_FALSE(w.Table1->Eof());
    pd::Field& status = w.Table1->FieldByName("STATUS");
    EXPECT_EQ(status.Text(), "NPC");
    w.Table1->Edit();
    // Typed words are looked up in the translated list: "Inactif" is entry 1 and "DISCONTINUE"
    // entry 3. The English word for entry 1 is no longer in that list.
    status.SetText("Inactif");
    EXPECT_EQ(status.AsInteger(), 1);
    status.SetText("DISCONTINUE");
    EXPECT_EQ(status.AsInteger(), 3);
    w.Table1->Cancel();
}

TEST_F(PluCaptionsTest, TheMonthlyAndWeeklyPagesTakeTheirTextsOrTheirDefaults) {
    // The heading at 1868 is left out on purpose. "Cumul" and "Totaux" are in the file, but
    // without that heading the history keeps "YTD" and "Totals".
    item_texts(4637, {{1881, "Cumul"}, {1892, "Totaux"}, {1903, "Semaine"}, {1916, "L'an passé"}});
    bo::TFrmPLUman& w = open();
    // No heading for the monthly page: its default and the English history texts.
    EXPECT_EQ(tab(5), "Page 6");
    EXPECT_EQ(w.HistoryYtdText, "YTD");
    EXPECT_EQ(w.HistoryTotalsText, "Totals");
    EXPECT_EQ(tab(6), "Semaine");
    EXPECT_EQ(caption("Label27"), "L'an passé:");

    // Now the heading at 1868 is there, so the same two history texts are used. The weekly texts
    // at 1903 and 1916 are gone from the rewritten file, so page 6 and Label27 return to their
    // defaults instead of keeping those of the first window.
    item_texts(4637, {{1868, "Mois"}, {1881, "Cumul"}, {1892, "Totaux"}});
    bo::TFrmPLUman& again = open();
    EXPECT_EQ(tab(5), "Mois");
    EXPECT_EQ(again.HistoryYtdText, "Cumul");
    EXPECT_EQ(again.HistoryTotalsText, "Totaux");
    EXPECT_EQ(tab(6), "Page 7");
    EXPECT_EQ(caption("Label27"), "This Week Last Year");
}

TEST_F(PluCaptionsTest, TheFormsOwnTextsAndListsComeFromTheLanguage) {
    item_texts(4637,
               {{2914, "Tous"}, {3229, "Aucun"}, {3265, "Demander"}, {3244, "Obligatoire"}, {133, "Normal"}});
    standard_texts({{17, "Oui"}, {27, "Non"}, {277, "Supprimer?"}, {477, "Premier"}});
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.Texts().AllStores, "Tous");
    EXPECT_EQ(w.Texts().None, "Aucun");
    EXPECT_EQ(w.TextDeleteRecord, "Supprimer?");
    // The list is put together from both files: "Non" is at 27 of LANGUAGE.ENG, the other two in
    // the item file. Offsets do not follow list order, as entry 1 comes from 3265 and entry 2 from
    // 3244.
    EXPECT_EQ(items(*w.DBComboBoxQTY_REQ), (std::vector<std::string>{"Non", "Demander", "Obligatoire"}));
    // The kit list's entry 0 stays.
    EXPECT_EQ(items(*w.DBComboBox5),
              (std::vector<std::string>{"NO", "YES Track", "Yes No Track", "Order By Kit"}));
    EXPECT_EQ(items(*w.dbcmbxWicEligible), (std::vector<std::string>{"Non", "Oui"}));
    // Entries are translated one by one: entry 0 has a text at 133, while entry 1 has none in this
    // file and keeps its English words.
    EXPECT_EQ(w.DBComboBoxP1E21->ShownText(0), "Normal");
    EXPECT_EQ(w.DBComboBoxP1E21->ShownText(1), "Mix & Match Pricing");
    EXPECT_EQ(w.DBComboBoxP2E8E->ShownText(0), "Aucun");
    EXPECT_EQ(w.DBNavigator1->Hint(pu::NavigateButton::First), "Premier");
    // Hints are replaced even by an empty text; 8 and 9 keep theirs.
    EXPECT_EQ(w.DBNavigator1->Hint(pu::NavigateButton::Next), "");
    EXPECT_EQ(w.DBNavigator1->Hint(pu::NavigateButton::Refresh), "Refresh");
}

struct UomCase {
    const char* name;
    // One number carries both units. In the cases below the low four bits give the price marker
    // and the high four the mix marker, 1 being LB and 2 KG: 0x21 gives " / LB" and " / KG", 0x02
    // gives " / KG" and nothing. A 0 or a 3 gives an empty marker.
    int default_uom;
    const char* price_marker;
    const char* mix_marker;
};
// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the struct's raw bytes.
void PrintTo(const UomCase& c, std::ostream* os) {
    *os << c.name;
}

class PluUnitMarkerTest : public PluCaptionsTest, public ::testing::WithParamInterface<UomCase> {};

TEST_P(PluUnitMarkerTest, TheDefaultUnitsMarkThePrices) {
    shared::TStoreTag store(data(), "StoreTag.Dat");
    store.writeDefault_uom(GetParam().default_uom);
    // The unit must be in the store file before open(), since the markers are checked straight
    // after the opening.
    ASSERT_TRUE(store.Post());
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.GroupBoxLabelP2L3->text().toStdString(), GetParam().price_marker);
    EXPECT_EQ(w.LabelDBEditP2L3E1b->text().toStdString(), GetParam().mix_marker);
}

INSTANTIATE_TEST_SUITE_P(Units, PluUnitMarkerTest,
                         ::testing::Values(UomCase{"LbAndKg", 0x21, " / LB", " / KG"},
                                           UomCase{"KgOnly", 0x02, " / KG", ""},
                                           UomCase{"None", 0x00, "", ""}, UomCase{"Unknown", 0x33, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct VendorCase {
    const char* name;
    const char* multivendor;
    bool head_office;
    // True when either condition holds, multi-vendor setting or head office: the HeadOffice case
    // has MULTIVENDOR=0 and still expects the second and third vendors.
    bool several;
};
void PrintTo(const VendorCase& c, std::ostream* os) {
    *os << c.name;
}

class PluVendorGroupsTest : public PluCaptionsTest, public ::testing::WithParamInterface<VendorCase> {};

TEST_P(PluVendorGroupsTest, TheSecondAndThirdVendorsFollowTheInstallation) {
    const VendorCase& c = GetParam();
    system_ini("ProgName=Orvanta Demo\r\nMULTIVENDOR=" + std::string(c.multivendor) + "\r\n");
    setup.SysHeadOffice = c.head_office;
    bo::TFrmPLUman& w = open();
    for (const char* name : {"GroupBoxp2E13", "GroupBoxP2E14", "GroupBoxP1E13", "GroupBoxP1E14"})
        EXPECT_EQ(widget(name)->isHidden(), !c.several) << name;
    // The data binding is reached by a cross cast from QWidget to the DataControl interface. This
    // needs dynamic_cast, as the two types are not in one line of inheritance from QWidget's side.
    auto field_of = [this](const char* name) {
        return dynamic_cast<pu::DataControl*>(widget(name))->DataField();
    };
    // Hiding a group is not enough: its edits must also lose their field name, so that a hidden
    // control is not bound to the second or third vendor's field.
    EXPECT_EQ(field_of("DBEditP2E13b"), c.several ? "VENDOR_2" : "");
    EXPECT_EQ(field_of("DBEditP2E14b"), c.several ? "VENDOR_3" : "");
    EXPECT_EQ(field_of("DBEditP1E13b"), c.several ? "VENDCODE2" : "");
    EXPECT_EQ(field_of("DBEditP1E14b"), c.several ? "VENDCODE3" : "");
    EXPECT_EQ(field_of("DBEditP2E12b"), "VENDOR");
    EXPECT_EQ(field_of("DBEditP1E12b"), "VENDCODE1");
    // The zone page depends on head office alone, so the MultiVendor case shows the extra vendors
    // but not this page.
    EXPECT_EQ(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabSheet5())), c.head_office);
}

INSTANTIATE_TEST_SUITE_P(Installations, PluVendorGroupsTest,
                         ::testing::Values(VendorCase{"OneVendor", "0", false, false},
                                           VendorCase{"MultiVendor", "1", false, true},
                                           VendorCase{"HeadOffice", "0", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluCaptionsTest, CaptionsListsHoldThePagesCaptionedLabelsAndGroupsInOrder) {
    bo::TFrmPLUman& w = open();
    const bo::TListCaptionsLists* lists = w.CaptionsLists();
    ASSERT_NE(lists, nullptr);
    ASSERT_EQ(lists->Count(), w.PageControl1->count());
    const bo::TListControlCaptions* page1 = lists->Page(0);
    std::vector<std::string> names;
    for (int i = 0; i < page1->Count(); ++i) {
        QWidget* c = page1->Items(i);
        EXPECT_TRUE(page1->LiesOnPage(c));
        EXPECT_FALSE(bo::ControlCaption(*c).empty());
        names.push_back(c->objectName().toStdString());
    }
    // Labels and group boxes of the page, nested ones included, in component order; edits
    // and the other pages' labels are not.
    auto position = [&](const std::string& n) {
        // An absent name gives names.size(). Below, "less than size" therefore means present and
        // "equal to size" means absent, and the chain of three comparisons proves both the order
        // and the presence of all three names.
        return std::find(names.begin(), names.end(), n) - names.begin();
    };
    EXPECT_LT(position("Label1"), position("GroupBoxP1E12"));
    EXPECT_LT(position("GroupBoxP1E12"), position("LabelP1E12b"));
    EXPECT_LT(position("LabelP1E12b"), static_cast<long>(names.size()));
    EXPECT_EQ(position("DBEditP1E12b"), static_cast<long>(names.size()));
    EXPECT_EQ(position("Label52"), static_cast<long>(names.size()));
    EXPECT_EQ(page1->FindByName("Label63"), nullptr);
    // A blank caption or a negative tag keeps a control out.
    auto* blank = new QLabel("  ", w.TabSheet(1));
    auto* tagged = new QLabel("Tagged", w.TabSheet(1));
    tagged->setProperty("Tag", -1);
    auto* kept = new QLabel("Kept", w.TabSheet(1));
    // page1 was filled at the opening, before the three labels were made, so it gives the count to
    // compare with. A fresh list may grow by one only, and the new label comes last because it is
    // the newest component. The labels belong to the sheet, which deletes them.
    bo::TListControlCaptions list(w.TabSheet(1));
    list.Fill(w);
    EXPECT_EQ(list.Count(), page1->Count() + 1);
    EXPECT_EQ(list.Items(list.Count() - 1), kept);
    (void)blank;
}

TEST_F(PluCaptionsTest, PageSettingsHideCaptionedControlsByNameOrPosition) {
    {
        bo::TFrmPLUman& w = open();
        const bo::TListControlCaptions* page = w.CaptionsLists()->Page(1);
        // These checks make the later ones meaningful: position 3 must exist, be visible by design
        // and not be Label52 itself. Otherwise hiding by name and hiding by position would look
        // the same.
        ASSERT_GT(page->Count(), 4);
        ASSERT_FALSE(page->Items(3)->isHidden());
        ASSERT_NE(page->Items(3)->objectName(), "Label52");
    }
    // By name, whatever the position; a name not on the page is ignored.
    options("[PageNum1]\r\ncontrol3=0,Label52\r\ncontrol4=0,Label63\r\n");
    bo::TFrmPLUman& w = open();
    EXPECT_TRUE(widget("Label52")->isHidden());
    EXPECT_FALSE(widget("Label52")->isEnabled());
    // The combo beside the label is hidden along with it, although the settings name just the
    // label.
    EXPECT_TRUE(widget("DBComboBoxP2E7E")->isHidden());
    EXPECT_FALSE(w.CaptionsLists()->Page(1)->Items(3)->isHidden());
    EXPECT_FALSE(widget("Label63")->isHidden());

    // By position.
    options("[PageNum1]\r\ncontrol3=0\r\n");
    bo::TFrmPLUman& by_position = open();
    // Positions count from 0, so control3 is the fourth captioned control of the page.
    QWidget* fourth = by_position.CaptionsLists()->Page(1)->Items(3);
    EXPECT_TRUE(fourth->isHidden());
    EXPECT_FALSE(widget("Label52")->isHidden());

    // After the options dialog: "1" shows it again, enabled.
    options("[PageNum1]\r\ncontrol3=1\r\n");
    // The settings file is read again on this call, so a change takes effect in the open window.
    // The argument is the page index, matching [PageNum1].
    by_position.ApplyPageControls(1);
    EXPECT_FALSE(fourth->isHidden());
    EXPECT_TRUE(fourth->isEnabled());
}

TEST_F(PluCaptionsTest, TheDefaultShowsNothingTheOpeningHid) {
    bo::TFrmPLUman& w = open();
    // Hidden at opening: the additional-messages caption (no description in the store
    // settings) and the zone page (not head office); the defaults of "1" leave them so.
    ASSERT_NE(w.CaptionsLists()->Page(0)->FindByName("lblAdditionalMessages"), nullptr);
    EXPECT_TRUE(w.lblAdditionalMessages->isHidden());
    EXPECT_FALSE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabSheet5())));
    // Both passes run again with no settings file written by the test. The label is in page 0's
    // list, so the pass does reach it, and a default "1" must not be taken as an order to show.
    w.ApplyPageControls(0);
    w.ApplyTabVisibility();
    EXPECT_TRUE(w.lblAdditionalMessages->isHidden());
    EXPECT_FALSE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabSheet5())));
}

TEST_F(PluCaptionsTest, TabHeadingsHideAndRenamePagesAndReplaceTheLanguageHeading) {
    item_texts(4637, {{1621, "Tarifs"}, {1448, "Fiche 2"}});
    // Key numbers are page indexes from 0: TabVisible1 hides the second tab and TabCaption2 names
    // the third. The 256 characters for page 3 are over the accepted length.
    options("[TabHeadings]\r\nTabVisible1=0\r\nTabCaption2=Prices\r\nTabCaption3=" + std::string(256, 'x') +
            "\r\nTabVisible13=1\r\n");
    bo::TFrmPLUman& w = open();
    EXPECT_FALSE(w.PageControl1->isTabVisible(1));
    EXPECT_EQ(tab(2), "Prices");
    EXPECT_EQ(tab(3), "Page 4"); // too long: the heading stays
    // Without ingredient support the Ingredient page stays hidden whatever the settings say.
    EXPECT_FALSE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.IngredientsSheet)));

    // A page hidden by the settings comes back when they say 1, unlike a page that the opening
    // itself has hidden.
    options("[TabHeadings]\r\nTabVisible1=1\r\n");
    w.ApplyTabVisibility();
    EXPECT_TRUE(w.PageControl1->isTabVisible(1));
}

TEST_F(PluCaptionsTest, TheIngredientPageShowsWithIngredientSupport) {
    main_ini("[PLU_MAINTENANCE]\r\nSupportIngredients=yes\r\n");
    bo::TFrmPLUman& w = open();
    const int page = w.PageControl1->indexOf(w.IngredientsSheet);
    EXPECT_TRUE(w.PageControl1->isTabVisible(page));
    // The key is built from the page's index, which indexOf() gives for hidden tabs too, so the
    // test holds if pages are added or moved.
    options("[TabHeadings]\r\nTabVisible" + std::to_string(page) + "=0\r\n");
    w.ApplyTabVisibility();
    EXPECT_FALSE(w.PageControl1->isTabVisible(page));
}

// Keep Package shown and entered through the item table's keep_pack field and its list.
TEST_F(PluCaptionsTest, KeepPackYesWordStoresTrueAnythingElseFalse) {
    bo::TFrmPLUman& w = open();
    pd::Field* keep = w.Table1->FindField("KEEP_PACK");
    ASSERT_NE(keep, nullptr);
    w.Table1->Last();
    w.Table1->Edit();
    // "yes" and "Y" show that case and length do not matter for a yes. An empty entry or the
    // French "Oui" stores false, and the field then shows "Yes" or "No" whatever was typed.
    for (const auto& [entry, stored] : std::vector<std::pair<std::string, bool>>{
             {"yes", true}, {"N", false}, {"Y", true}, {"", false}, {"Oui", false}}) {
        keep->SetText(entry);
        EXPECT_EQ(keep->AsBoolean(), stored) << entry;
        EXPECT_EQ(keep->Text(), stored ? "Yes" : "No") << entry;
    }
    w.Table1->Cancel();
    EXPECT_EQ(dynamic_cast<pu::DataControl*>(widget("dbcmbxKeep_Pack"))->DataField(), "keep_pack");
}

} // namespace
