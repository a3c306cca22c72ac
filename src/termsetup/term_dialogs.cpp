// The screen-area query and the font dialog of the settings pages.
#include "termsetup/term_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/ui_service.h"
#include "shared/screen/layout_values.h"
#include "termsetup/term_controls.h"

namespace termsetup {

namespace ui = platform::ui;

namespace {

// Runs two small modal dialogs that edit values owned by the caller. Each constructor only builds
// controls; Ask loads them from its arguments, runs the dialog through the UI service, and writes
// the arguments back after OK alone. Since Ask reloads the controls each time, a dialog object can
// be asked again. The buttons made here end the dialog through QDialog's accept and reject.
QDialogButtonBox* ok_cancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(QStringLiteral("Buttons"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The field's integer, or `old` when it is not one.
int integer_or(const QLineEdit* field, int old) {
    // toInt reports failure for an empty field, so clearing "Width" keeps the old width instead of
    // turning it into 0.
    bool ok = false;
    const int value = field->text().toInt(&ok);
    return ok ? value : old;
}

} // namespace

TForm_Area_Query::TForm_Area_Query(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_Area_Query"));
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Screen Area"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(GroupBox1);
    Edit1 = NewNumberField(GroupBox1, QStringLiteral("Edit1"));
    Edit2 = NewNumberField(GroupBox1, QStringLiteral("Edit2"));
    form->addRow(QStringLiteral("Width"), Edit1);
    form->addRow(QStringLiteral("Height"), Edit2);
    layout->addWidget(GroupBox1);
    Buttons = ok_cancel(this);
    layout->addWidget(Buttons);
}

bool TForm_Area_Query::Ask(ui::UiService& service, int& Width, int& Height) {
    Edit1->setText(QString::number(Width));
    Edit2->setText(QString::number(Height));
    // This return comes before the first write to Width or Height, which is what leaves both
    // untouched on Cancel.
    if (service.run_modal(*this) != ui::ModalResult::OK) return false;
    Width = integer_or(Edit1, Width);
    Height = integer_or(Edit2, Height);
    return true;
}

TForm_FontQuery::TForm_FontQuery(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_FontQuery"));
    setWindowTitle(QStringLiteral("Font"));
    auto* form = new QFormLayout(this);
    Family = new QFontComboBox(this);
    Family->setObjectName(QStringLiteral("Family"));
    Size = new QSpinBox(this);
    Size->setObjectName(QStringLiteral("Size"));
    // setValue clamps to this range, so a font of 240 points is shown, and after OK returned, as
    // 200.
    Size->setRange(1, 200);
    Bold = new QCheckBox(QStringLiteral("Bold"), this);
    Bold->setObjectName(QStringLiteral("Bold"));
    Italic = new QCheckBox(QStringLiteral("Italic"), this);
    Italic->setObjectName(QStringLiteral("Italic"));
    Underline = new QCheckBox(QStringLiteral("Underline"), this);
    Underline->setObjectName(QStringLiteral("Underline"));
    FontColor = new TColorList(this, QStringLiteral("FontColor"));
    form->addRow(QStringLiteral("Font:"), Family);
    form->addRow(QStringLiteral("Size:"), Size);
    form->addRow(Bold);
    form->addRow(Italic);
    form->addRow(Underline);
    form->addRow(QStringLiteral("Color:"), FontColor);
    Buttons = ok_cancel(this);
    form->addRow(Buttons);
}

bool TForm_FontQuery::Ask(ui::UiService& service, shared::LayoutFont& font) {
    // The edit text is set after the font: the combo box may settle on another family when the
    // named one is not installed, and the stored name must survive an OK without edits.
    Family->setCurrentFont(ToQFont(font));
    Family->setEditText(QString::fromStdString(font.family));
    // A size of zero or less means none is set; the default is shown, and OK makes it the font's
    // explicit size.
    Size->setValue(font.point_size > 0 ? font.point_size : shared::kDefaultLayoutFontSize);
    Bold->setChecked(font.bold);
    Italic->setChecked(font.italic);
    Underline->setChecked(font.underline);
    // The system's text colour has no entry: black stands for it.
    FontColor->SelectColor(font.color == shared::kSystemTextColor ? shared::kBlack : font.color);
    if (service.run_modal(*this) != ui::ModalResult::OK) return false;
    font.family = Family->currentText().toStdString();
    font.point_size = Size->value();
    font.bold = Bold->isChecked();
    font.italic = Italic->isChecked();
    font.underline = Underline->isChecked();
    // The colour comes back as a table colour. A system text colour shown as black therefore
    // returns as the table's black after OK.
    font.color = FontColor->ColorAt(FontColor->currentIndex());
    return true;
}

} // namespace termsetup
