// The Casavel new-item prompt. Its labels take the item form's name, model, size and colour
// captions (texts 3797, 3817, 1509 and 1974 of I_PLUMAN) when they have 1 to 255 characters.
#include "backoffice/items/casavel_prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "backoffice/language/lang_records.h"
#include "platform/data/dataset.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/tables/orvanta_utils.h"

namespace bo {

namespace {
constexpr std::size_t kNameText = 3797;
constexpr std::size_t kModelText = 3817;
constexpr std::size_t kSizeText = 1509;
constexpr std::size_t kColorText = 1974;
} // namespace

// The data set and the UI service are held by reference and the texts by plain pointer, so all
// three must outlive the prompt.
TFormCasavelInitCreatePrompt::TFormCasavelInitCreatePrompt(platform::data::DataSet& items,
                                                           const TI_PLUMANlangtype* texts,
                                                           platform::ui::UiService& ui, QWidget* parent)
    : Form(parent, "FormCasavelInitCreatePrompt"), items_(items), texts_(texts), ui_(ui) {
    using platform::ui::Button;
    using platform::ui::Edit;
    using platform::ui::ModalResult;
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked back, so
    // the dialog shows no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout;
    // Takes the label and edit members by reference and creates the controls into them, one grid
    // row per call. The members are unset until their row has run.
    auto row = [&](QLabel*& label, Edit*& edit, const char* label_name, const char* caption,
                   const char* edit_name, int r) {
        label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(label_name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit = new Edit(this, edit_name);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
    };
    row(lblName, edName, "lblName", "Name:", "edName", 0);
    row(lblModel, edModel, "lblModel", "Model:", "edModel", 1);
    row(lblSize, edSize, "lblSize", "Size:", "edSize", 2);
    row(lblColor, edColor, "lblColor", "Colour:", "edColor", 3);
    btnOK = new Button(this, "btnOK", "OK", ModalResult::OK);
    btnOK->setDefault(true);
    btnCancel = new Button(this, "btnCancel", "Cancel", ModalResult::Cancel);
    btnCancel->Cancel = true;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The fields are written from the close event, where the modal result already tells OK from
    // Cancel.
    OnClose = [this](platform::ui::CloseAction&) { FormClose(); };
}

platform::ui::ModalResult TFormCasavelInitCreatePrompt::Execute() {
    // The captions are set before the dialog shows. Without a language record the English ones
    // from the constructor stay.
    if (texts_) {
        TOrvantaUtils::SetCaption(lblName, texts_->text_at(kNameText));
        TOrvantaUtils::SetCaption(lblModel, texts_->text_at(kModelText));
        TOrvantaUtils::SetCaption(lblSize, texts_->text_at(kSizeText));
        TOrvantaUtils::SetCaption(lblColor, texts_->text_at(kColorText));
    }
    return ShowModal(ui_);
}

std::string TFormCasavelInitCreatePrompt::JoinedDescription(const std::string& name, const std::string& model,
                                                            const std::string& size,
                                                            const std::string& color) {
    // Empty parts keep their blanks: "Shirt", "", "M", "Red" gives "Shirt  M Red" with two blanks
    // after the name, and four empty parts give three blanks.
    return name + " " + model + " " + size + " " + color;
}

void TFormCasavelInitCreatePrompt::FormClose() {
    using platform::data::DataSetState;
    if (GetModalResult() != platform::ui::ModalResult::OK) return;
    // Fields accept values only while the record is being edited or inserted; in another state the
    // entries are dropped without a message.
    if (items_.State() != DataSetState::Edit && items_.State() != DataSetState::Insert) return;
    try {
        // The order decides what remains when a field is missing: in a table without "model", the
        // description, size and name are written but the colour is not.
        items_.FieldByName("desc").SetAsString(
            JoinedDescription(edName->Text(), edModel->Text(), edSize->Text(), edColor->Text()));
        items_.FieldByName("size").SetAsString(edSize->Text());
        items_.FieldByName("name").SetAsString(edName->Text());
        items_.FieldByName("model").SetAsString(edModel->Text());
        items_.FieldByName("color").SetAsString(edColor->Text());
    } catch (const std::exception&) {
        // A field the table lacks ends the writing; the fields already written stay.
    }
}

} // namespace bo
