// The small dialogs of the settings pages: the screen-area query and the font dialog. Both run
// modally through the UI service, so tests answer them from a script.
#pragma once

#include <QDialog>

#include "shared/screen/layout_font.h"

class QCheckBox;
class QDialogButtonBox;
class QFontComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace platform::ui {
class UiService;
}

namespace termsetup {

class TColorList;

// "Screen Area": digit-only "Width" and "Height", OK and Cancel.
class TForm_Area_Query : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Area_Query(QWidget* parent = nullptr);
    // Shows the two values and runs modally; on OK each value becomes its field's integer (the
    // old value where the field is not one) and true is answered; on Cancel nothing changes.
    bool Ask(platform::ui::UiService& ui, int& Width, int& Height);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1; // Width
    QLineEdit* Edit2; // Height
    QDialogButtonBox* Buttons;
};

// The font dialog: family, size, style and colour.
class TForm_FontQuery : public QDialog {
    Q_OBJECT
public:
    explicit TForm_FontQuery(QWidget* parent = nullptr);
    // Runs with the font shown; on OK the font becomes the chosen one and true is answered.
    bool Ask(platform::ui::UiService& ui, shared::LayoutFont& font);

    QFontComboBox* Family;
    QSpinBox* Size;
    QCheckBox* Bold;
    QCheckBox* Italic;
    QCheckBox* Underline;
    TColorList* FontColor;
    QDialogButtonBox* Buttons;
};

} // namespace termsetup
