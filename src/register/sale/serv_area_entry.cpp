// The table number dialog.
#include "register/sale/serv_area_entry.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>

#include <algorithm>
#include <string>

#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/dialog_look.h"
#include "register/core/register_context.h"
#include "register/core/tender_facts.h"
#include "register/core/touch_layout.h"

namespace reg {

// Runs a small modal dialog that turns typed or touched digits into the service area of the open
// sale. The constructor lays out the controls and hooks the key and close events, and AddTouchKeys
// may then widen the form before it is shown. Keyboard and touch input both end up as the combo's
// text, which ChosenArea reads on demand. FormClose uses that reading to hold back an OK without a
// number, and AskServiceArea uses it again to store the result.
TFormServAreaEntry::TFormServAreaEntry(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormServAreaEntry"), context_(context) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    KeyPreview = true;
    gbxServArea = new QGroupBox("Service Area", this);
    gbxServArea->setObjectName("gbxServArea");
    gbxServArea->setGeometry(8, 8, 180, 60);
    cmbxServArea = new platform::ui::ComboBox(gbxServArea, "cmbxServArea");
    cmbxServArea->setEditable(true);
    cmbxServArea->setGeometry(12, 24, 156, 24);
    bbtnOk = new platform::ui::Button(this, "bbtnOk", "OK", platform::ui::ModalResult::OK);
    bbtnOk->setDefault(true);
    bbtnOk->setGeometry(8, 80, 85, 25);
    bbtnCancel = new platform::ui::Button(this, "bbtnCancel", "Cancel", platform::ui::ModalResult::Cancel);
    bbtnCancel->setGeometry(103, 80, 85, 25);
    PanelTouchScr = new platform::ui::Panel(this, "PanelTouchScr");
    // The panel waits at zero width just past the right edge of the 196 wide form, so the dialog
    // keeps its plain size when no touch keys are built.
    PanelTouchScr->setGeometry(196, 0, 0, 114);
    PanelTouchScr->hide();
    resize(196, 114);
    TakeMainFormLook(context_, *this);
    OnKeyDown = [this](int& key, platform::ui::ShiftState) { FormKeyDown(key); };
    OnCloseQuery = [this](bool& can_close) { FormClose(can_close); };
    FormCreate();
}

void TFormServAreaEntry::FormCreate() {
    for (int area = 1; area <= 30; ++area)
        cmbxServArea->AddItem(std::to_string(area));
    // A Qt combo makes the first item added to it current, so without these two lines the dialog
    // would open with "1" already chosen and OK would accept it.
    cmbxServArea->setCurrentIndex(-1);
    cmbxServArea->setEditText("");
    cmbxServArea->setFocus();
}

void TFormServAreaEntry::FormKeyDown(int& key) {
    if (key != platform::ui::vk::Escape) return;
    key = 0;
    bbtnCancel->click();
}

int TFormServAreaEntry::ChosenArea() const {
    return platform::whole_number_or_zero(cmbxServArea->currentText().toStdString());
}

void TFormServAreaEntry::FormClose(bool& can_close) {
    // Cancel passes without a look at the text, so a half-typed number cannot keep the dialog
    // open.
    if (GetModalResult() != platform::ui::ModalResult::OK) return;
    if (ChosenArea() != 0) return;
    can_close = false;
    SetActiveControl(cmbxServArea);
}

int TFormServAreaEntry::AddTouchKeys() {
    TouchKeyHandlers handlers;
    handlers.click = [this](QAbstractButton&, int tag) { TouchKeyClick(tag); };
    if (BuildTouchKeypad(context_, *PanelTouchScr, kServAreaTouchSection, handlers) <= 0) {
        PanelTouchScr->hide();
        return 0;
    }
    PanelTouchScr->SetCaption("");
    PanelTouchScr->move(196, 0);
    // The form grows sideways by the keypad and never gets lower: a keypad 200 wide and 300 high
    // gives 396 by 300, one 100 high leaves the height at 114.
    resize(196 + PanelTouchScr->width(), std::max(height(), PanelTouchScr->height()));
    PanelTouchScr->show();
    return 1;
}

void TFormServAreaEntry::TouchKeyClick(int tag) {
    // The latches come from the context under this dialog's name, not from the form, which lasts
    // for one question.
    platform::ui::dialog_keypad_key(PanelTouchScr, tag, context_.DialogKeypadLatches.of("TFormServAreaEntry"),
                                    platform::ui::focus_control_step(*cmbxServArea));
}

bool AskServiceArea(RegisterContext& context) {
    TFormServAreaEntry form(context);
    form.AddTouchKeys();
    form.gbxServArea->setTitle("Table #");
    const std::int32_t current = SaleServiceArea(context);
    // An area of 0 stands for none, so the combo then stays empty and OK is refused until a number
    // is entered.
    if (current != 0) form.cmbxServArea->setEditText(QString::number(current));
    if (form.ShowModal(context.ui()) != platform::ui::ModalResult::OK) return false;
    // FormClose let OK through, so the number stored here is not 0.
    SetSaleServiceArea(context, form.ChosenArea());
    return true;
}

} // namespace reg
