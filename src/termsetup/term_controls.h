// The control kinds the settings pages share: the colour list, the font field and the
// multi-monitor frame. Here they hold their values; the pickers behind them come later.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <functional>

#include "shared/screen/layout_font.h"

class QCheckBox;
class QFont;

namespace termsetup {

// A drop-down list of the 18 colours of the layout's colour table (item index = colour
// number), each item carrying its colour. Pages whose panel has no font keep the panel's
// colour with the list itself (HeldColor).
class TColorList : public QComboBox {
    Q_OBJECT
public:
    TColorList(QWidget* parent, const QString& name);
    // Selects the colour's entry (ColorIndexOf).
    void SelectColor(shared::ScreenColor color);
    shared::ScreenColor HeldColor = shared::kSilver;
};

// The list index of a colour: its table number; 0 for a colour outside the table.
int ColorIndexOf(shared::ScreenColor color);

// A read-only edit showing a font: its text the font's name, its font the font and its
// background the panel's colour. It keeps the font as given, so the font comes back unchanged.
class TFontField : public QLineEdit {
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
};

// A number field: at most 5 characters.
QLineEdit* NewNumberField(QWidget* parent, const QString& name);

} // namespace termsetup
