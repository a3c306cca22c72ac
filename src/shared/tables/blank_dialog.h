// The blank dialog: a modal form with a bevel, a title and OK/Cancel buttons that callers
// fill with their own controls, sized and captioned by them.
#pragma once

#include <memory>

#include "platform/ui/form.h"

class QFrame;
class QLabel;

namespace platform::ui {
class Button;
}
namespace shared {
struct SetupContext;
class TXMLLanguage;
} // namespace shared

namespace bo {

class TFormBlankDlg : public platform::ui::Form {
    Q_OBJECT
public:
    // Caption and title start empty; the button captions are translated through the
    // language file of the section "Custom Dlg".
    explicit TFormBlankDlg(const shared::SetupContext& ctx, QWidget* parent = nullptr);
    ~TFormBlankDlg() override;

    QFrame* Bevel1;
    QLabel* LabelTitle;
    platform::ui::Button* BitBtn1; // "OK", closes with OK
    platform::ui::Button* BitBtn2; // "Cancel", closes with Cancel (also Esc)

    shared::TXMLLanguage& Language() { return *language_; }

private:
    std::unique_ptr<shared::TXMLLanguage> language_;
};

} // namespace bo
