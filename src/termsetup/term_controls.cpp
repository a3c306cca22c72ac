// The shared control kinds of the settings pages.
#include "termsetup/term_controls.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>

#include "shared/screen/layout_values.h"

namespace termsetup {

namespace {

QColor qcolor_of(shared::ScreenColor color) {
    if (color == shared::kSystemTextColor) return QColor(Qt::black);
    return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

} // namespace

TColorList::TColorList(QWidget* parent, const QString& name) : QComboBox(parent) {
    setObjectName(name);
    for (const shared::LayoutColor& c : shared::kLayoutColors)
        addItem(QString::fromLatin1(c.name.data(), static_cast<int>(c.name.size())),
                QVariant::fromValue(shared::ColorOfIndex(c.number)));
    for (int i = 0; i < count(); ++i)
        setItemData(i, shared::to_qcolor(shared::kLayoutColors[static_cast<std::size_t>(i)]),
                    Qt::DecorationRole);
}

void TColorList::SelectColor(shared::ScreenColor color) {
    setCurrentIndex(ColorIndexOf(color));
}

int ColorIndexOf(shared::ScreenColor color) {
    return shared::ColorToIndex(color);
}

TFontField::TFontField(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    setReadOnly(true);
    font_.family = font().family().toStdString();
    restyle();
}

void TFontField::SetFieldFont(const shared::LayoutFont& font) {
    font_ = font;
    restyle();
    setText(QString::fromStdString(font.family));
}

void TFontField::SetBackground(shared::ScreenColor color) {
    const bool changed = color != background_;
    background_ = color;
    restyle();
    if (changed && OnChange) OnChange();
}

void TFontField::restyle() {
    setFont(ToQFont(font_));
    QPalette look = palette();
    look.setColor(QPalette::Base, qcolor_of(background_));
    look.setColor(QPalette::Text, qcolor_of(font_.color));
    setPalette(look);
}

QFont ToQFont(const shared::LayoutFont& font) {
    QFont f(QString::fromStdString(font.family));
    if (font.point_size > 0) f.setPointSize(font.point_size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

TGenericMultiMonitor::TGenericMultiMonitor(QWidget* parent, const QString& name) : QGroupBox(parent) {
    setObjectName(name);
    setTitle(QStringLiteral("Multi-Monitor"));
    auto* grid = new QGridLayout(this);
    CreateSecondaryInstance = new QCheckBox(QStringLiteral("Create Secondary Instance"), this);
    CreateSecondaryInstance->setObjectName(name + QStringLiteral("CreateSecondaryInstance"));
    UseDefaultCoordinates = new QCheckBox(QStringLiteral("Use Default Coordinates"), this);
    UseDefaultCoordinates->setObjectName(name + QStringLiteral("UseDefaultCoordinates"));
    DefaultLeft = NewNumberField(this, name + QStringLiteral("Left"));
    DefaultTop = NewNumberField(this, name + QStringLiteral("Top"));
    grid->addWidget(CreateSecondaryInstance, 0, 0, 1, 2);
    grid->addWidget(UseDefaultCoordinates, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Left"), this), 2, 0);
    grid->addWidget(DefaultLeft, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Top"), this), 3, 0);
    grid->addWidget(DefaultTop, 3, 1);
}

QLineEdit* NewNumberField(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(5);
    return edit;
}

} // namespace termsetup
