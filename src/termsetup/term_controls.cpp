// The shared control kinds of the settings pages.
#include "termsetup/term_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "shared/screen/layout_values.h"

namespace termsetup {

namespace {

// Builds the widgets the settings pages are assembled from and turns layout colours and fonts into
// Qt ones. Colours travel as list indexes: TColorList fills its items from the layout colour
// table, the swatch delegate draws them from the item's decoration, and ColorAt turns an index
// back into a colour. The edit fields filter keys before QLineEdit sees them, so the order of the
// tests in keyPressEvent matters. WithBrowseButton joins a named field to its button, which the
// space bar then clicks.
bool is_enter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

void ColorSwatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The option arrives const, and initStyleOption has to write the item's own state and palette
    // into it, hence the copy.
    QStyleOptionViewItem look(option);
    initStyleOption(&look, index);
    painter->save();
    if (look.state & QStyle::State_Selected) painter->fillRect(look.rect, look.palette.highlight());
    // For a 16-pixel row at (0, 0) the swatch is 24 by 12 at (2, 2) and the text starts at x = 30,
    // the same 30 that sizeHint adds to the width.
    const QRect swatch(look.rect.left() + 2, look.rect.top() + 2, 24, look.rect.height() - 4);
    painter->fillRect(swatch, index.data(Qt::DecorationRole).value<QColor>());
    painter->setPen(Qt::black);
    painter->drawRect(swatch);
    painter->setPen(look.state & QStyle::State_Selected ? look.palette.highlightedText().color()
                                                        : look.palette.text().color());
    painter->drawText(look.rect.adjusted(swatch.width() + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize ColorSwatchDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 30, 16);
}

TColorList::TColorList(QWidget* parent, const QString& name) : QComboBox(parent) {
    setObjectName(name);
    setItemDelegate(new ColorSwatchDelegate(this));
    for (const shared::LayoutColor& c : shared::kLayoutColors)
        addItem(QString::fromLatin1(c.name.data(), static_cast<int>(c.name.size())),
                QVariant::fromValue(shared::ColorOfIndex(c.number)));
    // Item i must be table entry i, which holds because the loop above adds the table in order to
    // an empty list.
    for (int i = 0; i < count(); ++i)
        setItemData(i, shared::to_qcolor(shared::kLayoutColors[static_cast<std::size_t>(i)]),
                    Qt::DecorationRole);
}

// setCurrentIndex emits currentIndexChanged but not activated, so a selection made in code is not
// taken for a user's pick.
void TColorList::SelectColor(shared::ScreenColor color) {
    setCurrentIndex(ColorIndexOf(color));
}

// No selection (-1) counts as entry 0.
shared::ScreenColor TColorList::ColorAt(int index) const {
    return shared::ColorOfIndex(index < 0 ? 0 : index);
}

int ColorIndexOf(shared::ScreenColor color) {
    return shared::ColorToIndex(color);
}

TBrowseField::TBrowseField(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    setReadOnly(true);
}

void TBrowseField::keyPressEvent(QKeyEvent* event) {
    // Enter stops here; passed to the base class it could travel on to a dialog and press its
    // default button.
    if (is_enter(event)) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        if (BrowseButton) BrowseButton->click();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TFontField::TFontField(QWidget* parent, const QString& name) : TBrowseField(parent, name) {
    // Until SetFieldFont runs, the widget's own family stands in, so restyle has a name to build a
    // font from.
    font_.family = font().family().toStdString();
    restyle();
}

void TFontField::SetFieldFont(const shared::LayoutFont& font) {
    // The font is stored before setText, because textChanged fires inside that call and its
    // listeners may read FieldFont().
    font_ = font;
    restyle();
    setText(QString::fromStdString(font.family));
}

void TFontField::SetBackground(shared::ScreenColor color) {
    const bool changed = color != background_;
    background_ = color;
    restyle();
    // Listeners hear only of a different colour; setting the same one again just restyles.
    if (changed && OnChange) OnChange();
}

void TFontField::restyle() {
    setFont(ToQFont(font_));
    QPalette look = palette();
    look.setColor(QPalette::Base, ToQColor(background_));
    look.setColor(QPalette::Text, ToQColor(font_.color));
    setPalette(look);
}

QColor ToQColor(shared::ScreenColor color) {
    if (color == shared::kSystemTextColor) return QColor(Qt::black);
    // Red sits in bits 16 to 23, green in 8 to 15, blue in the low byte: 0x102030 gives (16, 32,
    // 48).
    return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

QFont ToQFont(const shared::LayoutFont& font) {
    QFont f(QString::fromStdString(font.family));
    // Qt refuses sizes of zero or less, so such a font keeps the default size.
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
    connect(UseDefaultCoordinates, &QCheckBox::toggled, this, [this] { UpdateCoordinates(); });
    // An unchecked box emits no toggled signal at the start, so the initial enabled state is set
    // by hand.
    UpdateCoordinates();
}

void TGenericMultiMonitor::UpdateCoordinates() {
    const bool on = UseDefaultCoordinates->isChecked();
    DefaultLeft->setEnabled(on);
    DefaultTop->setEnabled(on);
}

TNumberField::TNumberField(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    setMaxLength(5);
    // The menu's paste would pass the filter.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TNumberField::keyPressEvent(QKeyEvent* event) {
    if (is_enter(event)) {
        focusNextChild();
        return;
    }
    // Paste has to be tested before the filter: its key text is empty or a control character, so
    // it would pass and the base class would insert the whole clipboard. Here "1a2-3" arrives as
    // "123", cut to the room left by the maximum length.
    if (event->matches(QKeySequence::Paste)) {
        if (const QClipboard* clipboard = QApplication::clipboard()) insert(DigitsOf(clipboard->text()));
        return;
    }
    if (!IsNumberFieldText(event->text())) return;
    QLineEdit::keyPressEvent(event);
}

bool IsNumberFieldText(const QString& text) {
    for (const QChar c : text)
        if (!(c.unicode() < 0x20 || c.unicode() == 0x7F || (c >= u'0' && c <= u'9'))) return false;
    return true;
}

QString DigitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9') digits += c;
    return digits;
}

QLineEdit* NewNumberField(QWidget* parent, const QString& name) {
    return new TNumberField(parent, name);
}

QWidget* WithBrowseButton(QWidget* parent, QLineEdit* field, QToolButton*& button) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    field->setParent(row);
    layout->addWidget(field, 1);
    button = new QToolButton(row);
    // The field needs its object name by now: "Edit1" gives "Edit1Button".
    button->setObjectName(field->objectName() + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    layout->addWidget(button);
    // A plain QLineEdit has no link to keep; its button is reached only through the reference.
    if (auto* browse = qobject_cast<TBrowseField*>(field)) browse->BrowseButton = button;
    return row;
}

} // namespace termsetup
