// The Casavel edition's new-item prompt: asks for the item's name, model, size and colour and,
// on OK while the item is being edited or inserted, builds the description from them.
#pragma once

#include <string>

#include "platform/ui/form.h"

class QLabel;

namespace platform::data {
class DataSet;
}
namespace platform::ui {
class Button;
class Edit;
class UiService;
} // namespace platform::ui

namespace bo {

class TI_PLUMANlangtype;

class TFormCasavelInitCreatePrompt : public platform::ui::Form {
    Q_OBJECT
public:
    // `items`: the item form's item data set; `texts`: its language record (null: the English
    // captions stay).
    TFormCasavelInitCreatePrompt(platform::data::DataSet& items, const TI_PLUMANlangtype* texts,
                                 platform::ui::UiService& ui, QWidget* parent = nullptr);

    // Sets the label texts and runs the dialog; answers its modal result.
    platform::ui::ModalResult Execute();

    // Writes the fields when closed with OK while the item is in edit or insert state.
    void FormClose();

    // The description the four parts give: name, model, size and colour joined by blanks.
    static std::string JoinedDescription(const std::string& name, const std::string& model,
                                         const std::string& size, const std::string& color);

    QLabel* lblName;
    QLabel* lblModel;
    QLabel* lblSize;
    QLabel* lblColor;
    platform::ui::Edit* edName;
    platform::ui::Edit* edModel;
    platform::ui::Edit* edSize;
    platform::ui::Edit* edColor;
    platform::ui::Button* btnOK;
    platform::ui::Button* btnCancel;

private:
    platform::data::DataSet& items_;
    const TI_PLUMANlangtype* texts_;
    platform::ui::UiService& ui_;
};

} // namespace bo
