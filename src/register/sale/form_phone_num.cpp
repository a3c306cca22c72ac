// The masked value dialog of the phone number prompt.
#include "register/sale/form_phone_num.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"

namespace reg {

namespace {

int bottom(const QWidget& w) {
    return w.y() + w.height();
}

} // namespace

TFormPhone_Num::TFormPhone_Num(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormPhone_Num"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 8, 289, 16);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName("MaskEdit1");
    MaskEdit1->setGeometry(16, 34, 289, 24);
    BitBtn1 = new platform::ui::Button(this, "BitBtn1", "OK", platform::ui::ModalResult::OK);
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(56, 62, 100, 26);
    BitBtn2 = new platform::ui::Button(this, "BitBtn2", "Cancel", platform::ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    BitBtn2->setGeometry(166, 62, 100, 26);
    PanelTouchScr = new platform::ui::Panel(this, "PanelTouchScr");
    PanelTouchScr->setGeometry(0, 98, 321, 0);
    PanelTouchScr->hide();
    resize(321, 98);
    setTabOrder(MaskEdit1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    // FormCreate.
    SetCaption("");
    Label1->clear();
    MaskEdit1->setInputMask(QString());
    MaskEdit1->clear();
}

void TFormPhone_Num::SpeedButton0Click(int tag) {
    platform::ui::dialog_keypad_key(PanelTouchScr, tag, context_.DialogKeypadLatches.of("TFormPhone_Num"),
                                    platform::ui::active_edit_step(*this));
}

bool IsMainFormWindow(const QWidget* widget) {
    if (!widget) return false;
    const char* name = widget->metaObject()->className();
    const char* last = std::strrchr(name, ':');
    return std::strcmp(last ? last + 1 : name, "TForm1") == 0;
}

int ask_phone_number(RegisterContext& context, QWidget* owner, const std::string& caption,
                     const std::string& prompt, std::string& value, const std::string& mask) {
    TFormPhone_Num form(context);
    int h = form.Label1->height();
    if (owner) {
        form.SetColor(platform::ui::color_of(*owner));
        form.setFont(owner->font());
        h = QFontMetrics(owner->font()).height() + 2; // the text height of "|_"
    }
    form.SetCaption(caption);
    form.Label1->setText(QString::fromStdString(prompt));
    form.Label1->resize(form.Label1->width(), h);
    form.MaskEdit1->move(form.MaskEdit1->x(), bottom(*form.Label1) + 10);
    platform::ui::set_edit_mask(*form.MaskEdit1, mask);
    form.MaskEdit1->setText(QString::fromStdString(value));
    form.MaskEdit1->resize(form.MaskEdit1->width(), h + 8);
    const int buttons_top = bottom(*form.MaskEdit1) + 4;
    form.BitBtn1->setGeometry(form.BitBtn1->x(), buttons_top, form.BitBtn1->width(), h + 10);
    form.BitBtn2->setGeometry(form.BitBtn2->x(), buttons_top, form.BitBtn2->width(), h + 10);
    form.resize(form.width(), bottom(*form.BitBtn1) + 10);

    if (IsMainFormWindow(owner) && context.form().HasTouchPanel()) {
        TouchKeyHandlers handlers;
        handlers.click = [&form](QAbstractButton&, int tag) { form.SpeedButton0Click(tag); };
        if (BuildTouchKeypad(context, *form.PanelTouchScr, kPhoneNumberTouchSection, handlers) > 0) {
            form.resize(form.width(), form.height() + form.PanelTouchScr->height());
            form.PanelTouchScr->setGeometry(0, bottom(*form.BitBtn1) + 5, form.width(),
                                            form.PanelTouchScr->height());
            form.PanelTouchScr->SetCaption("");
            form.PanelTouchScr->show();
        } else {
            form.PanelTouchScr->hide(); // the builder shows its parent even without keys
        }
    }

    form.MaskEdit1->setFocus(Qt::OtherFocusReason);
    if (form.ShowModal(context.ui()) != platform::ui::ModalResult::OK) return 0;
    value = platform::ui::masked_text(*form.MaskEdit1);
    return 1;
}

} // namespace reg
