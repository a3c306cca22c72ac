// The markdown dialog (see markdown_confirm.h).
#include "backoffice/groups/markdown_confirm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>
#include <limits>

#include "backoffice/language/main_services.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace pu = platform::ui;

namespace {

// The label is created as a child of `parent`, so Qt deletes it with the dialog. The object name
// lets code find the widget by name.
QLabel* markdown_label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TFormMarkdownConfirm::TFormMarkdownConfirm(QWidget* parent) : pu::Form(parent, "FormMarkdownConfirm") {
    SetCaption("Markdowns");
    auto* grid = new QGridLayout(this);
    LabelDate = markdown_label(this, "LabelDate", "Markdown Date:");
    MaskEditDate = new pu::MaskEdit(this);
    MaskEditDate->setObjectName("MaskEditDate");
    MaskEditDate->SetEditMask(kMarkdownDateMask);
    // The date is for display only: the box takes no typing, and without a focus policy the Tab
    // key and the mouse pass it by.
    MaskEditDate->setReadOnly(true);
    MaskEditDate->setFocusPolicy(Qt::NoFocus);
    LabelDateHint = markdown_label(this, "LabelDateHint", " MM    DD   YYYY");
    LabelPrice = markdown_label(this, "LabelPrice", "Markdown Price:");
    EditPrice = new pu::Edit(this, "EditPrice");
    LabelFirstReceipt = markdown_label(this, "LabelFirstReceipt", "Date of First Receipt:");
    LabelFirstReceiptValue = markdown_label(this, "LabelFirstReceiptValue", "");
    LabelOrigPrice = markdown_label(this, "LabelOrigPrice", "Original Price:");
    LabelOrigPriceValue = markdown_label(this, "LabelOrigPriceValue", "");
    grid->addWidget(LabelDate, 0, 0);
    grid->addWidget(MaskEditDate, 0, 1);
    grid->addWidget(LabelDateHint, 1, 1);
    grid->addWidget(LabelPrice, 2, 0);
    grid->addWidget(EditPrice, 2, 1);
    grid->addWidget(LabelFirstReceipt, 3, 0);
    grid->addWidget(LabelFirstReceiptValue, 3, 1);
    grid->addWidget(LabelOrigPrice, 4, 0);
    grid->addWidget(LabelOrigPriceValue, 4, 1);
    // OK carries its modal result itself and has no click handler here; the price is checked in
    // FormCloseQuery, which can still refuse the close. Cancel is given no result, because its
    // handler has to set the Cancelled flag first.
    bbtnOK = new pu::Button(this, "bbtnOK", "OK", pu::ModalResult::OK);
    bbtnOK->setDefault(true);
    bbtnCancel = new pu::Button(this, "bbtnCancel", "Cancel");
    bbtnCancel->Cancel = true;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    // The button row sits in grid row 5 and spans one row and both columns.
    grid->addLayout(buttons, 5, 0, 1, 2);
    connect(bbtnCancel, &QPushButton::clicked, this, [this] { bbtnCancelClick(); });
    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool& can_close) { FormCloseQuery(can_close); };
    setMinimumWidth(340);
}

TFormMarkdownConfirm::~TFormMarkdownConfirm() = default;

// Clears Cancelled first, so a dialog shown a second time does not start with the flag of an
// earlier Cancel. Both tests must hold for an acceptance: the result must be OK and the flag must
// still be clear.
bool TFormMarkdownConfirm::Execute(pu::UiService& ui) {
    Cancelled = false;
    const pu::ModalResult result = ShowModal(ui);
    return result == pu::ModalResult::OK && !Cancelled;
}

void TFormMarkdownConfirm::FormShow() {
    // The text must have the shape of kMarkdownDateMask: two digits, two digits and four digits
    // with slashes, such as 03/07/2024.
    MaskEditDate->SetText(platform::format_date_time("mm/dd/yyyy", platform::date_of(MarkdownDate)));
    // Each showing starts again from Price, not from what was typed last time. With the whole text
    // selected, the first key typed replaces it.
    EditPrice->SetText(platform::format_bo("%.2f", {Price}));
    EditPrice->selectAll();
    EditPrice->setFocus();
    // Cleared before the table is looked at, so values of an earlier style do not stay when
    // StyleTable is null or its fields are empty.
    LabelFirstReceiptValue->clear();
    LabelOrigPriceValue->clear();
    if (!StyleTable) return;
    try {
        // A missing field, a null and a zero date all leave the label empty.
        if (platform::data::Field* first = StyleTable->FindField("DATE1RCPT"); first && !first->IsNull()) {
            const platform::TDateTime date = first->AsDateTime();
            if (date != 0)
                LabelFirstReceiptValue->setText(
                    QString::fromStdString(platform::format_date_time("mm/dd/yyyy", date)));
        }
        // An original price of 0 counts as not recorded and shows nothing, not "0.00".
        if (platform::data::Field* orig = StyleTable->FindField("ORIGPRICE"); orig && !orig->IsNull()) {
            const double value = orig->AsFloat();
            if (value != 0) LabelOrigPriceValue->setText(QString::fromStdString(platform::format_bo("%.2f", {value})));
        }
    } catch (const std::exception&) {
        // A field that cannot be read leaves its label empty.
        LabelFirstReceiptValue->clear();
        // One failed read empties both labels, even if the receipt date had already been filled
        // in.
        LabelOrigPriceValue->clear();
    }
}

// Decides whether the dialog may close. Cancelled is tested first, so text that is not a number
// cannot hold the dialog open after Cancel.
void TFormMarkdownConfirm::FormCloseQuery(bool& can_close) {
    if (Cancelled) {
        can_close = true;
        return;
    }
    // NaN as the fallback tells unreadable text from a real zero: "0" gives 0 and is taken, while
    // "abc" gives NaN and refuses the close.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double value = shared::StrToFloatDef(platform::trim(EditPrice->Text()), nan);
    if (std::isnan(value)) {
        can_close = false;
        return;
    }
    MarkdownPrice = value;
    if (Services) Services->SetMarkdownPrice(value);
    can_close = true;
}

void TFormMarkdownConfirm::bbtnCancelClick() {
    // The flag is set before the modal result, so that a close query that follows finds it and
    // skips the price check.
    Cancelled = true;
    SetModalResult(pu::ModalResult::Cancel);
}

} // namespace bo
