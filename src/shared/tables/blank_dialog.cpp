// The blank dialog that callers fill with their own controls.
#include "shared/tables/blank_dialog.h"

#include <QFrame>
#include <QLabel>

#include "platform/ui/controls.h"
#include "shared/setup/xml_language.h"

namespace bo {

TFormBlankDlg::TFormBlankDlg(const shared::SetupContext& ctx, QWidget* parent)
    : platform::ui::Form(parent, "FormBlankDlg") {
    resize(420, 260);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 404, 200);
    LabelTitle = new QLabel(this);
    LabelTitle->setObjectName("LabelTitle");
    LabelTitle->setGeometry(16, 16, 388, 20);
    BitBtn1 = new platform::ui::Button(this, "BitBtn1", "OK", platform::ui::ModalResult::OK);
    BitBtn1->setGeometry(232, 220, 85, 28);
    BitBtn1->setDefault(true);
    BitBtn2 = new platform::ui::Button(this, "BitBtn2", "Cancel", platform::ui::ModalResult::Cancel);
    BitBtn2->setGeometry(327, 220, 85, 28);
    BitBtn2->Cancel = true;

    SetCaption("");
    LabelTitle->setText(QString());
    language_ = std::make_unique<shared::TXMLLanguage>(ctx, "Custom Dlg");
    language_->Load(static_cast<QAbstractButton*>(BitBtn1));
    language_->Load(static_cast<QAbstractButton*>(BitBtn2));
}

TFormBlankDlg::~TFormBlankDlg() = default;

} // namespace bo
