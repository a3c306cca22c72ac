// The "Import Text File" form: shows the import file's name and layout kind for the user to
// confirm, then reads the file through its reader (import_text_reader.h), which holds the
// layout members and every reading rule.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backoffice/language/import_text_reader.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;

namespace platform::ui {
class Button;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
class TXMLLanguage;
} // namespace shared

namespace bo {

// The language files the form's texts come from: the back office's and the receiving
// program's.
inline constexpr const char* kImportDlgLanguageFile = "Custom Import File Dlg";
inline constexpr const char* kReceivingLanguageFile = "Stock Receipts And Transfers";

class Ti_flord1Form : public platform::ui::Form, public ImportTextReader {
    Q_OBJECT
public:
    // Translates the caption, the two labels and the two buttons through the XML language
    // file of that name; no file is open and both boxes are empty.
    explicit Ti_flord1Form(const shared::SetupContext& ctx,
                           std::string_view language_file = kImportDlgLanguageFile,
                           QWidget* parent = nullptr);
    ~Ti_flord1Form() override;

    QLabel* LabelFileName;
    QLabel* LabelFileType;
    QLineEdit* EditFileName;            // read-only
    QLineEdit* EditFileType;            // read-only
    platform::ui::Button* BitBtnOK;     // default button, closes with OK
    platform::ui::Button* BitBtnCancel; // cancel button

    // Shows FileName and the layout kind's text (translated) and runs the form modally; on
    // OK opens the file (OpenImportFile) and answers true, otherwise false.
    bool ShowLayout(platform::ui::UiService& ui);

    shared::TXMLLanguage& Language() { return *language_; }

private:
    std::unique_ptr<shared::TXMLLanguage> language_;
};

// The text of a layout kind: "Fixed Field Length", "2 lines Item then Quantity", otherwise
// "Comma Delimited" (in English; the form translates it).
const char* import_layout_text(int layout_kind);

} // namespace bo
