// XML language files: element names from English captions, look-up-or-add, the merge with
// the file on disk, a malformed file left alone, and translating a small form's controls.
#include "shared/setup/xml_language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

using shared::TXMLLanguage;
using shared::TXMLLanguageBase;
using testsupport::read_whole_file;
using testsupport::write_text_file;

TEST(TextToNodeName, EscapesEnglishCaptions) {
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"Print...", "Print_x002E__x002E__x002E_"},
        {"Zoom:", "Zoom_x003A_"},
        {"Grand Total", "Grand_x0020_Total"},
        {"1st Page", "_x0031_st_x0020_Page"},
        {"9", "_x0039_"},
        {"12", "_x0031_2"},             // only the first digit is escaped as a leading digit
        {"Caf\xC3\xA9", "Caf\xC3\xA9"}, // accented letters stay
        {"\xC3\x89l\xC3\xA8ve-1", "\xC3\x89l\xC3\xA8ve_x002D_1"}, //
        {"Qty/Price (%)", "Qty_x002F_Price_x0020__x0028__x0025__x0029_"},
        {"Prix \xE2\x82\xAC", "Prix_x0020__x20AC_"}, // a symbol outside ASCII keeps the name valid XML
        {"snake_case", "snake_case"},
        {"&Save", "_x0026_Save"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TXMLLanguageBase::TextToNodeName(c.text), c.name) << c.text;
}

class XmlLanguageTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        ctx.DataDir = dir.file("DATA");
        ctx.Lang_Ext = "FRA";
        testsupport::make_dirs(ctx.DataDir);
    }
    std::string file() const { return dir.file("DATA/Language/Customer.FRA"); }
    void write_file(const std::string& elements) {
        write_text_file(file(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration><Language>" +
                                    elements + "</Language></Configuration>\n");
    }
    shared::SetupContext ctx;
};

TEST_F(XmlLanguageTest, LookUpAddsMissingTextsOnceAndSavesANewFile) {
    {
        TXMLLanguageBase lang(ctx, "Customer");
        EXPECT_EQ(lang.GetFullLangFilename(), dir.file("DATA") + "\\Language\\Customer.FRA");
        EXPECT_EQ(lang.Load("Print..."), "Print...");
        EXPECT_EQ(lang.Load("print..."), "print..."); // handed out before (any case): not added again
        EXPECT_EQ(lang.Load("Print..."), "Print...");
        EXPECT_EQ(lang.Load("", "Empty name"), "Empty name");
        EXPECT_EQ(lang.Translations("Zoom:"), "Zoom:");
        EXPECT_EQ(lang.GetLanguageNode().childNodes().count(), 2);
    }
    const std::string saved = read_whole_file(file()); // the folder was created
    EXPECT_NE(saved.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Print_x002E__x002E__x002E_>Print...</Print_x002E__x002E__x002E_>"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("<Zoom_x003A_>Zoom:</Zoom_x003A_>"), std::string::npos) << saved;
}

TEST_F(XmlLanguageTest, TranslationsComeFromTheFileAndEmptyTextsStayEmpty) {
    write_file(
        "<Save>Enregistrer</Save><Grand_x0020_Total>Total g\xC3\xA9n\xC3\xA9ral</Grand_x0020_Total><Blank/>");
    TXMLLanguageBase lang(ctx, "Customer");
    EXPECT_EQ(lang.Load("Save"), "Enregistrer");
    EXPECT_EQ(lang.Load("Grand Total"), "Total g\xC3\xA9n\xC3\xA9ral");
    EXPECT_EQ(lang.Load("Blank"), "");
    QStringList list{"Save", "Other"};
    lang.Load(list);
    EXPECT_EQ(list, (QStringList{"Enregistrer", "Other"}));
    QStringList shown{"x", "y", "z"};
    lang.Load(shown, {"Save", "Grand Total"});
    EXPECT_EQ(shown[0].toStdString(), "Enregistrer");
    EXPECT_EQ(shown[1].toStdString(), "Total g\xC3\xA9n\xC3\xA9ral");
    EXPECT_EQ(shown[2].toStdString(), "z");
}

TEST_F(XmlLanguageTest, SaveMergesWithElementsOnlyOnDisk) {
    write_file("<Save>Enregistrer</Save>");
    {
        TXMLLanguageBase lang(ctx, "Customer");
        lang.Load("Save");
        lang.Load("Close");
        // Meanwhile a translator edits the file: a new element, and Save changed.
        write_file("<Save>Sauver</Save><Close>Fermer</Close><Delete>Supprimer</Delete>");
    }
    TXMLLanguageBase reread(ctx, "Customer");
    reread.SetAutoSave(false);
    EXPECT_EQ(reread.Load("Delete"), "Supprimer"); // only on disk: kept
    EXPECT_EQ(reread.Load("Save"), "Enregistrer"); // held by the object: its text wins
    EXPECT_EQ(reread.Load("Close"), "Close");      // the object's English text replaced the disk's
}

TEST_F(XmlLanguageTest, AMalformedFileIsLeftAsItIsAndEnglishIsUsed) {
    const std::string broken = "<Configuration><Language><Save>Enregistrer</Save>";
    write_text_file(file(), broken);
    {
        TXMLLanguageBase lang(ctx, "Customer");
        EXPECT_EQ(lang.Load("Save"), "Save");
    }
    EXPECT_EQ(read_whole_file(file()), broken);
}

TEST_F(XmlLanguageTest, NothingIsWrittenWithoutAFileNameOrWithoutLookUps) {
    {
        TXMLLanguageBase none(ctx);
        EXPECT_EQ(none.Load("Save"), "Save");
        TXMLLanguageBase idle(ctx, "Customer");
    }
    EXPECT_FALSE(platform::fs::file_exists(file()));
    EXPECT_TRUE(platform::fs::list_directory(dir.file("DATA/Language")).empty());
}

TEST_F(XmlLanguageTest, ConvertOldIniFileFormat) {
    TXMLLanguageBase lang(ctx);
    EXPECT_EQ(lang.ConvertOldIniFileFormat("PORDERS.INI"), "PORDERS.INI"); // neither file
    write_text_file(dir.file("DATA/PORDERS.INI"), "[A]\r\nx=1\r\n");
    EXPECT_EQ(lang.ConvertOldIniFileFormat("PORDERS.INI"), "PORDERS.FRA");
    EXPECT_EQ(read_whole_file(dir.file("DATA/PORDERS.FRA")), "[A]\r\nx=1\r\n");
    write_text_file(dir.file("DATA/PORDERS.FRA"), "[A]\r\nx=2\r\n");
    EXPECT_EQ(lang.ConvertOldIniFileFormat("PORDERS.INI"), "PORDERS.FRA"); // exists: kept
    EXPECT_EQ(read_whole_file(dir.file("DATA/PORDERS.FRA")), "[A]\r\nx=2\r\n");
}

// A control of a later library (a report label) with its own caption.
class ReportLabel : public QObject {
public:
    explicit ReportLabel(QObject* parent) : QObject(parent) {}
    QString caption;
};

TEST_F(XmlLanguageTest, TranslatesAFormsControls) {
    write_file("<Customer>Client</Customer><Name_x003A_>Nom :</Name_x003A_><Save>Enregistrer</Save>"
               "<General>G\xC3\xA9n\xC3\xA9ral</General><Active>Actif</Active><Options>Choix</Options>"
               "<Cash>Comptant</Cash><Find>Chercher</Find><Page_x0020_total>Total de page</Page_x0020_total>"
               "<Hidden>Cach\xC3\xA9</Hidden>");
    QDialog form;
    form.setObjectName("FrmCustomer");
    form.setWindowTitle("Customer");
    auto* label = new QLabel("Name:", &form);
    label->setObjectName("Label1");
    auto* unknown = new QLabel("Phone:", &form);
    unknown->setObjectName("Label2");
    auto* unnamed = new QLabel("Hidden", &form); // no name: skipped
    auto* save = new QPushButton("Save", &form);
    save->setObjectName("BtnSave");
    auto* excluded = new QPushButton("Save", &form);
    excluded->setObjectName("BtnKeep");
    auto* find = new QToolButton(&form);
    find->setObjectName("SpeedFind");
    find->setText("Find");
    find->setToolTip("Find");
    auto* pages = new QTabWidget(&form);
    pages->setObjectName("PageControl1");
    auto* general = new QWidget;
    general->setObjectName("TabGeneral");
    pages->addTab(general, "General");
    auto* notes = new QWidget;
    notes->setObjectName("TabNotes");
    pages->addTab(notes, "Notes");
    auto* box = new QGroupBox("Options", general);
    box->setObjectName("GroupBox1");
    auto* active = new QCheckBox("Active", box);
    active->setObjectName("CheckActive");
    auto* combo = new QComboBox(general);
    combo->setObjectName("ComboTender");
    combo->addItems({"Cash", "Cheque"});
    auto* report_label = new ReportLabel(&form);
    report_label->setObjectName("QRLabel1");
    report_label->caption = "Page total";

    {
        TXMLLanguage lang(ctx, "Customer");
        lang.ExcludedComponents().push_back(excluded);
        lang.add_translator([](QObject& component, TXMLLanguage& language) {
            auto* report = dynamic_cast<ReportLabel*>(&component);
            if (!report) return false;
            report->caption = QString::fromStdString(language.Load(report->caption.toStdString()));
            return true;
        });
        lang.Load(&form);
        lang.Load(&form); // a second pass changes nothing and adds nothing
    }

    EXPECT_EQ(form.windowTitle().toStdString(), "Client");
    EXPECT_EQ(label->text().toStdString(), "Nom :");
    EXPECT_EQ(unknown->text().toStdString(), "Phone:"); // untranslated: as it was
    EXPECT_EQ(unnamed->text().toStdString(), "Hidden");
    EXPECT_EQ(save->text().toStdString(), "Enregistrer");
    EXPECT_EQ(excluded->text().toStdString(), "Save");
    EXPECT_EQ(find->text().toStdString(), "Chercher");
    EXPECT_EQ(find->toolTip().toStdString(), "Chercher");
    EXPECT_EQ(pages->tabText(0).toStdString(), "G\xC3\xA9n\xC3\xA9ral");
    EXPECT_EQ(pages->tabText(1).toStdString(), "Notes");
    EXPECT_EQ(box->title().toStdString(), "Choix");
    EXPECT_EQ(active->text().toStdString(), "Actif");
    EXPECT_EQ(combo->itemText(0).toStdString(), "Comptant");
    EXPECT_EQ(combo->itemText(1).toStdString(), "Cheque");
    EXPECT_EQ(report_label->caption.toStdString(), "Total de page");

    // English texts the file lacked were added once, translations were not added as English
    const std::string saved = read_whole_file(file());
    for (const char* added :
         {"<Phone_x003A_>Phone:</Phone_x003A_>", "<Notes>Notes</Notes>", "<Cheque>Cheque</Cheque>"})
        EXPECT_NE(saved.find(added), std::string::npos) << added << "\n" << saved;
    for (const char* absent : {"Enregistrer>", "<Nom", "<Client>", "<Chercher>"})
        EXPECT_EQ(saved.find(absent), std::string::npos) << absent << "\n" << saved;
}

TEST_F(XmlLanguageTest, TranslatesTheSuitesOwnControlsAndLeavesDataAlone) {
    write_file("<Totals>Totaux</Totals><Cash>Comptant</Cash><Card>Carte</Card><Tender>Paiement</Tender>"
               "<Ready>Pr\xC3\xAAt</Ready><Next_x0020_record>Fiche suivante</Next_x0020_record>"
               "<Smith>Dupont</Smith>");
    platform::ui::Form form(nullptr, "FrmTotals");
    form.SetCaption("Totals");
    auto* panel = new platform::ui::Panel(&form, "Panel1");
    panel->SetCaption("Totals");
    auto* group = new platform::ui::RadioGroup(&form, "RadioTender");
    group->setTitle("Tender");
    group->SetItems({"Cash", "Card"});
    auto* status = new platform::ui::StatusBar(&form, "StatusBar1");
    status->AddPanel(50);
    status->SetPanelText(0, "Ready");
    auto* navigator = new platform::ui::DBNavigator(&form, "DBNavigator1");
    auto* data_label = new platform::ui::DBText(&form, "DBTextName");
    data_label->setText("Smith"); // a value shown from a record, not a caption

    {
        TXMLLanguage lang(ctx, "Customer");
        lang.Load(&form);
    }

    EXPECT_EQ(form.Caption(), "Totaux");
    EXPECT_EQ(panel->Caption(), "Totaux");
    EXPECT_EQ(group->title().toStdString(), "Paiement");
    EXPECT_EQ(group->Button(0)->text().toStdString(), "Comptant");
    EXPECT_EQ(group->Button(1)->text().toStdString(), "Carte");
    EXPECT_EQ(status->PanelText(0), "Pr\xC3\xAAt");
    EXPECT_EQ(navigator->Hint(platform::ui::NavigateButton::Next), "Fiche suivante");
    EXPECT_EQ(navigator->Hint(platform::ui::NavigateButton::First), "First record");
    EXPECT_EQ(navigator->Caption(platform::ui::NavigateButton::Next), ">"); // the glyph stays
    EXPECT_EQ(data_label->text().toStdString(), "Smith");
    const std::string saved = read_whole_file(file());
    EXPECT_NE(saved.find("<First_x0020_record>First record</First_x0020_record>"), std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("_x003E_"), std::string::npos) << saved; // no glyph became a text
}

TEST_F(XmlLanguageTest, FieldLabelsAndGridColumnTitles) {
    write_file("<Code>Code</Code><Description>Libell\xC3\xA9</Description><Price>Prix</Price>");
    using namespace platform::data;
    auto rows = std::make_unique<MemoryRowSource>(std::vector<FieldDef>{{"CODE", FieldType::String, 4},
                                                                        {"DESCR", FieldType::String, 20},
                                                                        {"PRICE", FieldType::Float, 10, 2}});
    rows->add_row({std::string("A1"), std::string("Apples"), 1.5});
    DataSet ds(std::move(rows));
    DataSource source;
    source.SetDataSet(&ds);
    ds.Open();
    ds.FieldByName("DESCR").SetDisplayLabel("Description");
    platform::ui::Form form(nullptr, "FrmItems");
    auto* grid = new platform::ui::DBGrid(&form, "DBGrid1");
    grid->SetColumns({{"CODE", "Code"}, {"PRICE", "Price"}});
    grid->SetDataSource(&source);
    {
        TXMLLanguage lang(ctx, "Customer");
        lang.Load(&ds.FieldByName("DESCR"));
        lang.Load(&form);
    }
    EXPECT_EQ(ds.FieldByName("DESCR").DisplayLabel(), "Libell\xC3\xA9");
    ASSERT_EQ(grid->Columns().size(), 2u);
    EXPECT_EQ(grid->Columns()[1].title, "Prix");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text().toStdString(), "Prix");
    EXPECT_EQ(grid->CellText(0, 0), "A1"); // the data stays
    platform::ui::unbind_data_controls(form);
}

} // namespace
