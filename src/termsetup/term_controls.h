// The control kinds the settings pages share: the colour list, the font field with its "..."
// button, the digit-only number field and the multi-monitor frame.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <functional>

#include "shared/screen/layout_font.h"

class QCheckBox;
class QColor;
class QFont;
class QToolButton;

namespace termsetup {

// Paints a colour list's item: a swatch of its colour and its name, 16 pixels high.
class ColorSwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A drop-down list of the 18 colours of the layout's colour table (item index = colour
// number), each item carrying its colour. Pages whose panel has no font keep the panel's
// colour with the list itself (HeldColor).
class TColorList : public QComboBox {
    Q_OBJECT
public:
    TColorList(QWidget* parent, const QString& name);
    // Selects the colour's entry (ColorIndexOf).
    void SelectColor(shared::ScreenColor color);
    // The colour of an entry (its table colour).
    shared::ScreenColor ColorAt(int index) const;
    shared::ScreenColor HeldColor = shared::kSilver;
};

// The list index of a colour: its table number; 0 for a colour outside the table.
int ColorIndexOf(shared::ScreenColor color);

// A read-only field with a "..." button beside it (set by the page that places it): the space
// bar presses the button, Enter moves the focus on, nothing can be typed.
class TBrowseField : public QLineEdit {
    Q_OBJECT
public:
    TBrowseField(QWidget* parent, const QString& name);
    QToolButton* BrowseButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A read-only edit showing a font: its text the font's name, its font the font and its
// background the panel's colour. It keeps the font as given, so the font comes back unchanged.
class TFontField : public TBrowseField {
    Q_OBJECT
public:
    TFontField(QWidget* parent, const QString& name);
    void SetFieldFont(const shared::LayoutFont& font);
    const shared::LayoutFont& FieldFont() const { return font_; }
    void SetBackground(shared::ScreenColor color);
    shared::ScreenColor Background() const { return background_; }
    // Runs after the background changes (the text's changes report through textChanged).
    std::function<void()> OnChange;

private:
    void restyle();
    shared::LayoutFont font_;
    shared::ScreenColor background_ = shared::kWhite;
};

// The widget colour of a layout colour; black for the system's text colour.
QColor ToQColor(shared::ScreenColor color);
// The widget font of a layout font (family, point size, styles).
QFont ToQFont(const shared::LayoutFont& font);

// The multi-monitor frame of a panel page, captioned "Multi-Monitor".
class TGenericMultiMonitor : public QGroupBox {
    Q_OBJECT
public:
    TGenericMultiMonitor(QWidget* parent, const QString& name);
    QCheckBox* CreateSecondaryInstance;
    QCheckBox* UseDefaultCoordinates;
    QLineEdit* DefaultLeft;
    QLineEdit* DefaultTop;
    // Enables "Left" and "Top" while "Use Default Coordinates" is checked.
    void UpdateCoordinates();
};

// A number field: at most 5 characters; digits and control characters pass, Enter moves the
// focus to the next control, every other key is swallowed, and pasted text keeps its digits.
class TNumberField : public QLineEdit {
    Q_OBJECT
public:
    TNumberField(QWidget* parent, const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

QLineEdit* NewNumberField(QWidget* parent, const QString& name);
// Whether a typed text may enter a number field: empty (a key without text), a control
// character or a digit.
bool IsNumberFieldText(const QString& text);
// The digits of a text, in order.
QString DigitsOf(const QString& text);
// The read-only field and its "..." button on one row; the button is named after the field.
QWidget* WithBrowseButton(QWidget* parent, QLineEdit* field, QToolButton*& button);

} // namespace termsetup
