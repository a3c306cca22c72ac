// The import file form: the confirmation of the file and its layout kind.
#include "backoffice/language/import_file_form.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/ui/controls.h"
#include "shared/setup/xml_language.h"

namespace bo {

// Asks the user to confirm an import file and then opens it through the reader the form inherits
// from. The caller sets FileName, LayoutKind and the other layout members first; ShowLayout
// displays those two and edits nothing. One language object translates the widgets at construction
// and the layout text at each showing. A true answer means OK was pressed, so IsOpen still has to
// be asked: OpenImportFile returns quietly when the name is empty or the file does not exist.
const char* import_layout_text(int layout_kind) {
    switch (layout_kind) {
    case ImportFixedLength:
        return "Fixed Field Length";
    case ImportTwoLines:
        return "2 lines Item then Quantity";
    default:
        return "Comma Delimited";
    }
}

namespace {

QLineEdit* make_box(QWidget* parent, const char* name, int top) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setGeometry(96, top, 300, 24);
    return box;
}

} // namespace

Ti_flord1Form::Ti_flord1Form(const shared::SetupContext& ctx, std::string_view language_file, QWidget* parent)
    : platform::ui::Form(parent, "i_flord1Form") {
    setFixedSize(410, 130);
    SetCaption("Import Text File");
    LabelFileName = new QLabel("File Name:", this);
    LabelFileName->setObjectName("LabelFileName");
    LabelFileName->setGeometry(12, 16, 80, 20);
    LabelFileType = new QLabel("File Type:", this);
    LabelFileType->setObjectName("LabelFileType");
    LabelFileType->setGeometry(12, 50, 80, 20);
    EditFileName = make_box(this, "EditFileName", 14);
    EditFileType = make_box(this, "EditFileType", 48);
    BitBtnOK = new platform::ui::Button(this, "BitBtnOK", "OK", platform::ui::ModalResult::OK);
    BitBtnOK->setGeometry(216, 92, 85, 28);
    BitBtnOK->setDefault(true);
    BitBtnCancel =
        new platform::ui::Button(this, "BitBtnCancel", "Cancel", platform::ui::ModalResult::Cancel);
    BitBtnCancel->setGeometry(311, 92, 85, 28);
    BitBtnCancel->Cancel = true;

    // Comes after the widgets are built, because the Load calls below are handed their pointers.
    language_ = std::make_unique<shared::TXMLLanguage>(ctx, std::string(language_file));
    language_->LoadForm(this);
    language_->Load(LabelFileName);
    language_->Load(LabelFileType);
    language_->Load(static_cast<QAbstractButton*>(BitBtnOK));
    language_->Load(static_cast<QAbstractButton*>(BitBtnCancel));
}

Ti_flord1Form::~Ti_flord1Form() {
    // The reader's own destructor closes again; that second call returns at once, as IsOpen is
    // then false.
    CloseImportFile();
}

bool Ti_flord1Form::ShowLayout(platform::ui::UiService& ui) {
    EditFileName->setText(QString::fromStdString(FileName));
    EditFileType->setText(QString::fromStdString(language_->Load(import_layout_text(LayoutKind))));
    if (ShowModal(ui) != platform::ui::ModalResult::OK) return false;
    // Errors of opening or of the first record leave ShowLayout as exceptions.
    OpenImportFile();
    return true;
}

} // namespace bo
