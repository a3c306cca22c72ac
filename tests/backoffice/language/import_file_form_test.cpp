// The import file form: the layout kind's text, the texts from its XML language file (its
// own or the receiving program's), the file opened only on OK, and positions in the file.
#include "backoffice/language/import_file_form.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/xml_language.h"
#include "temp_dir.h"

namespace {

using platform::ui::ModalResult;

class ImportFormTest : public testsupport::DataDirTest {
protected:
    // The data folder has to be known before a form is built, because the form takes its
    // translated texts in its constructor.
    void SetUp() override { ctx.DataDir = dir.path(); }
    // The file name is fixed, so a second call in one test replaces the first file.
    std::string import_file(const std::string& bytes) {
        const std::string path = dir.file("order.txt");
        testsupport::write_text_file(path, bytes);
        return path;
    }
    // A language file translating each English text to "[text]".
    void write_language(const std::string& file, std::initializer_list<const char*> texts) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration><Language>";
        for (const char* text : texts) {
            // Texts such as "File Name:" can't be element names as they stand. Using the language
            // class's own conversion keeps the names in step with the ones it looks up.
            const std::string node = shared::TXMLLanguageBase::TextToNodeName(text);
            xml += "<" + node + ">[" + text + "]</" + node + ">";
        }
        xml += "</Language></Configuration>\n";
        testsupport::write_text_file(dir.file("Language/" + file + ".FRA"), xml);
        // Selects the file just written by its extension. Call this helper before constructing the
        // form, or its labels are already set in English.
        ctx.Lang_Ext = "FRA";
    }
    // Answers the modal run with `answer`, noting the two boxes.
    void answer(ModalResult result) {
        // Only registers the handler; it runs later, when ShowLayout shows the dialog. Call this
        // before ShowLayout. The cast holds because the import form is the only dialog these tests
        // show.
        ui.expect_dialog([this, result](QDialog& shown) {
            auto& form = static_cast<bo::Ti_flord1Form&>(shown);
            // The box texts are copied while the dialog is up, so a test can compare them after
            // ShowLayout has returned.
            shown_name = form.EditFileName->text().toStdString();
            shown_type = form.EditFileType->text().toStdString();
            (result == ModalResult::OK ? form.BitBtnOK : form.BitBtnCancel)->click();
            // Returns what the clicked button set on the form, not the result asked for, so the
            // buttons' own results are tested as well.
            return form.GetModalResult();
        });
    }
    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    std::string shown_name, shown_type;
};

struct KindCase {
    const char* name;
    int kind;
    const char* text;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class ImportFormKindTest : public ImportFormTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ImportFormKindTest, ShowsTheFileAndTheKindsTextAndOpensNothingOnCancel) {
    bo::Ti_flord1Form form(ctx);
    // The file really exists, so a form that stays closed is due to Cancel and not to a failed
    // open.
    form.FileName = import_file("A1,5\r\n");
    form.LayoutKind = GetParam().kind;
    answer(ModalResult::Cancel);
    EXPECT_FALSE(form.ShowLayout(ui));
    EXPECT_EQ(shown_name, form.FileName);
    EXPECT_EQ(shown_type, GetParam().text);
    EXPECT_FALSE(form.IsOpen());
    // A closed form counts as being at the end, so a loop that reads until the end stops at once.
    EXPECT_TRUE(form.AtImportEnd());
}

// Kind 7 stands for a number without a text of its own; it shows the comma text, as kind 1 does.
INSTANTIATE_TEST_SUITE_P(Kinds, ImportFormKindTest,
                         ::testing::Values(KindCase{"Fixed", 0, "Fixed Field Length"},
                                           KindCase{"Comma", 1, "Comma Delimited"},
                                           KindCase{"TwoLines", 2, "2 lines Item then Quantity"},
                                           KindCase{"OtherKind", 7, "Comma Delimited"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportFormTest, StartsClosedWithEmptyBoxesAndACommaSeparator) {
    bo::Ti_flord1Form form(ctx);
    EXPECT_EQ(form.Caption(), "Import Text File");
    EXPECT_EQ(form.LabelFileName->text(), "File Name:");
    EXPECT_EQ(form.EditFileName->text(), "");
    EXPECT_EQ(form.EditFileType->text(), "");
    EXPECT_TRUE(form.EditFileName->isReadOnly());
    EXPECT_EQ(form.Separator, ',');
    EXPECT_FALSE(form.KeepLeadingZeros);
    EXPECT_FALSE(form.IsOpen());
    // Asking for the record without an open file gives an empty string.
    EXPECT_EQ(form.CurrentRecord(), "");
    EXPECT_TRUE(form.BitBtnCancel->Cancel);
}

TEST_F(ImportFormTest, OkOpensTheFileAtItsFirstRecord) {
    bo::Ti_flord1Form form(ctx);
    form.FileName = import_file("A1,5\r\nB2,3\r\n");
    // Fields are counted from 1: in "A1,5" field 1 is the code A1 and field 2 the quantity 5.
    form.CodeField = 1;
    form.QtyField = 2;
    answer(ModalResult::OK);
    ASSERT_TRUE(form.ShowLayout(ui));
    ASSERT_TRUE(form.IsOpen());
    EXPECT_EQ(form.GetItemCode(), "A1");
    EXPECT_EQ(form.GetQuantity(), "5");
    // Opening has already read the first record, so the position is past its 6 bytes: four
    // characters, CR and LF.
    EXPECT_EQ(form.GetPosition(), 6);
    // Positions outside the file are moved to its nearest end: -5 becomes 0, and 1 << 20 becomes
    // 12, the size of two records of 6 bytes.
    form.SetPosition(-5);
    EXPECT_EQ(form.GetPosition(), 0);
    form.SetPosition(1 << 20);
    EXPECT_EQ(form.GetPosition(), 12);
    // Moving the position loads nothing by itself; the next read fetches the record that starts
    // there, B2.
    form.SetPosition(6);
    form.ReadNextRecord();
    EXPECT_EQ(form.GetItemCode(), "B2");
}

TEST_F(ImportFormTest, TextsComeFromItsLanguageFile) {
    write_language(bo::kImportDlgLanguageFile,
                   {"Import Text File", "File Name:", "File Type:", "OK", "Cancel", "Fixed Field Length"});
    bo::Ti_flord1Form form(ctx);
    EXPECT_EQ(form.Caption(), "[Import Text File]");
    EXPECT_EQ(form.LabelFileName->text(), "[File Name:]");
    EXPECT_EQ(form.LabelFileType->text(), "[File Type:]");
    EXPECT_EQ(form.BitBtnOK->text(), "[OK]");
    EXPECT_EQ(form.BitBtnCancel->text(), "[Cancel]");
    // The kind is set after construction, so its text is looked up when the layout is shown and
    // not together with the labels.
    form.LayoutKind = bo::ImportFixedLength;
    answer(ModalResult::Cancel);
    form.ShowLayout(ui);
    EXPECT_EQ(shown_type, "[Fixed Field Length]");
}

TEST_F(ImportFormTest, TheReceivingProgramPassesItsOwnLanguageFile) {
    // The form's default language file is not written here, so a translated text can only come
    // from the file passed to the constructor.
    write_language(bo::kReceivingLanguageFile, {"Comma Delimited", "File Name:"});
    bo::Ti_flord1Form form(ctx, bo::kReceivingLanguageFile);
    EXPECT_EQ(form.LabelFileName->text(), "[File Name:]");
    answer(ModalResult::Cancel);
    form.ShowLayout(ui);
    EXPECT_EQ(shown_type, "[Comma Delimited]");
}

} // namespace
