// Plain controls: panel, edit, combo box with item objects, radio group, grids, button with
// modal result, status bar.
#include "platform/ui/controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QColor>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include "platform/text/cp1252.h"
#include "platform/ui/form.h"

namespace platform::ui {

namespace {

void set_name(QWidget* widget, const std::string& name) {
    if (!name.empty()) widget->setObjectName(QString::fromStdString(name));
}

// Paints list items through a callback when one is set.
class CallbackDelegate : public QStyledItemDelegate {
public:
    using Paint = std::function<bool(QPainter&, const QModelIndex&, const QRect&, bool)>;
    CallbackDelegate(QObject* parent, Paint paint) : QStyledItemDelegate(parent), paint_(std::move(paint)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        if (selected) painter->fillRect(option.rect, option.palette.highlight());
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        const bool drawn = paint_(*painter, index, option.rect, selected);
        painter->restore();
        if (!drawn) QStyledItemDelegate::paint(painter, option, index);
    }

private:
    Paint paint_;
};

} // namespace

// --- Colours ---

namespace {
// Controls whose colour is their text area's (the palette's base role).
bool has_text_area(const QWidget& control) {
    return qobject_cast<const QLineEdit*>(&control) || qobject_cast<const QAbstractScrollArea*>(&control) ||
           qobject_cast<const QComboBox*>(&control);
}
} // namespace

void set_color(QWidget& control, const QColor& color) {
    QPalette p = control.palette();
    if (has_text_area(control)) {
        p.setColor(QPalette::Base, color);
    } else {
        p.setColor(QPalette::Window, color);
        p.setColor(QPalette::Button, color);
        control.setAutoFillBackground(true);
    }
    control.setPalette(p);
}

QColor color_of(const QWidget& control) {
    return control.palette().color(has_text_area(control) ? QPalette::Base : QPalette::Window);
}

QColor button_face_color() {
    return QApplication::palette().color(QPalette::Button);
}

QColor window_color() {
    return QApplication::palette().color(QPalette::Base);
}

// --- Panel ---

Panel::Panel(QWidget* parent, const std::string& name)
    : QFrame(parent), caption_(new QLabel(this)), row_(nullptr) {
    set_name(this, name);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(2, 2, 2, 2);
    row_->addWidget(caption_);
    SetBevel(Bevel::Raised);
}

std::string Panel::Caption() const {
    return caption_->text().toStdString();
}

void Panel::SetCaption(const std::string& caption) {
    caption_->setText(QString::fromStdString(caption));
}

void Panel::SetAlignment(Qt::Alignment alignment) {
    caption_->setAlignment(alignment);
}

void Panel::SetBevel(Bevel bevel) {
    setFrameShape(bevel == Bevel::None ? QFrame::NoFrame : QFrame::Panel);
    setFrameShadow(bevel == Bevel::Lowered ? QFrame::Sunken : QFrame::Raised);
}

// --- Edit ---

namespace {

// The virtual key of a punctuation character on a US keyboard (0 for others), for key events
// that carry only the character.
int punctuation_vk(QChar ch) {
    static constexpr struct {
        char ch;
        int vk;
    } kKeys[] = {{';', 186}, {':', 186}, {'=', 187},  {'+', 187}, {',', 188},  {'<', 188},
                 {'-', 189}, {'_', 189}, {'.', 190},  {'>', 190}, {'/', 191},  {'?', 191},
                 {'`', 192}, {'~', 192}, {'[', 219},  {'{', 219}, {'\\', 220}, {'|', 220},
                 {']', 221}, {'}', 221}, {'\'', 222}, {'"', 222}};
    for (const auto& k : kKeys)
        if (ch == QLatin1Char(k.ch)) return k.vk;
    return 0;
}

// The cp1252 byte of a key's text of one character, or -1 when the text is not one character
// that cp1252 holds (the C1 controls that stand in for its five unused bytes included).
int stored_byte(const QString& text) {
    const QList<uint> points = text.toUcs4();
    if (points.size() != 1) return -1;
    const char32_t cp = points.front();
    if (cp >= 0x80 && cp <= 0x9F) return -1;
    return platform::cp1252_byte(cp);
}

} // namespace

Edit::Edit(QWidget* parent, const std::string& name) : QLineEdit(parent) {
    set_name(this, name);
}

bool Edit::run_key_handlers(QKeyEvent& event, QString& replaced) {
    const QString text = event.text();
    if (OnKeyDown) {
        int vk = vk_of(event);
        if (vk == 0 && text.size() == 1) vk = punctuation_vk(text[0]);
        int key = vk;
        OnKeyDown(key, shift_of(event));
        if (key == 0 && vk != 0) return true;
    }
    return RunKeyPress(OnKeyPress, event, replaced);
}

bool RunKeyPress(const std::function<void(char& key)>& handler, const QKeyEvent& event, QString& replaced) {
    const QString text = event.text();
    if (!handler || text.isEmpty()) return false;
    const int byte = stored_byte(text);
    if (byte < 0) return true; // nothing the suite's text can hold
    char ch = static_cast<char>(byte);
    handler(ch);
    if (ch == 0) return true;
    if (ch != static_cast<char>(byte))
        replaced = QChar(static_cast<char16_t>(platform::cp1252_code_point(static_cast<unsigned char>(ch))));
    return false;
}

bool Edit::event(QEvent* event) {
    if (event->type() != QEvent::KeyPress || (!OnKeyDown && !OnKeyPress)) return QLineEdit::event(event);
    auto* key_event = static_cast<QKeyEvent*>(event);
    QString replaced;
    try {
        if (run_key_handlers(*key_event, replaced)) {
            event->accept();
            return true;
        }
    } catch (const std::exception& e) {
        report_error(e);
        event->accept();
        return true;
    }
    if (replaced.isEmpty()) return QLineEdit::event(event);
    QKeyEvent changed(QEvent::KeyPress, key_event->key(), key_event->modifiers(), replaced);
    const bool handled = QLineEdit::event(&changed);
    event->setAccepted(changed.isAccepted());
    return handled;
}

void Edit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (!OnEnter || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    try {
        OnEnter();
    } catch (const std::exception& e) {
        report_error(e);
    }
}

void Edit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (!OnExit || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    try {
        OnExit();
    } catch (const std::exception& e) {
        report_error(e);
    }
}

void Edit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (!OnDblClick) return;
    try {
        OnDblClick();
    } catch (const std::exception& e) {
        report_error(e);
    }
}

void Edit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (char_case_ != CharCase::Normal && !text.isEmpty()) {
        const QString cased = char_case_ == CharCase::Upper ? text.toUpper() : text.toLower();
        if (cased != text) {
            QKeyEvent changed(event->type(), event->key(), event->modifiers(), cased);
            QLineEdit::keyPressEvent(&changed);
            event->setAccepted(changed.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// --- ComboBox ---

ComboBox::ComboBox(QWidget* parent, const std::string& name) : QComboBox(parent) {
    set_name(this, name);
    view()->setItemDelegate(new CallbackDelegate(
        this, [this](QPainter& p, const QModelIndex& index, const QRect& rect, bool selected) {
            if (!OnDrawItem) return false;
            OnDrawItem(p, index.row(), rect, selected);
            return true;
        }));
}

ComboBox::~ComboBox() = default;

int ComboBox::AddItem(const std::string& item, std::unique_ptr<ItemObject> object) {
    std::string shown = object ? object->shown_text() : std::string();
    if (shown.empty()) shown = item;
    objects_.push_back(std::move(object));
    addItem(QString::fromStdString(shown), QString::fromStdString(item));
    return count() - 1;
}

void ComboBox::Clear() {
    clear();
    objects_.clear();
}

std::string ComboBox::Items(int index) const {
    return itemData(index).toString().toStdString();
}

ItemObject* ComboBox::Objects(int index) const {
    if (index < 0 || index >= static_cast<int>(objects_.size())) return nullptr;
    return objects_[static_cast<std::size_t>(index)].get();
}

int ComboBox::IndexOf(const std::string& item) const {
    return findData(QString::fromStdString(item));
}

std::string ComboBox::ShownText(int index) const {
    return itemText(index).toStdString();
}

// --- RadioGroup ---

RadioGroup::RadioGroup(QWidget* parent, const std::string& name)
    : QGroupBox(parent), group_(new QButtonGroup(this)) {
    set_name(this, name);
    group_->setExclusive(true);
    new QGridLayout(this);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        if (!item_clicked(id)) return;
        if (OnClick) OnClick(id);
    });
}

void RadioGroup::SetItems(const std::vector<std::string>& captions, int columns) {
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    auto* grid = static_cast<QGridLayout*>(layout());
    const int per_column = columns < 1 ? static_cast<int>(captions.size())
                                       : (static_cast<int>(captions.size()) + columns - 1) / columns;
    for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
        auto* b = new QRadioButton(QString::fromStdString(captions[static_cast<std::size_t>(i)]), this);
        group_->addButton(b, i);
        grid->addWidget(b, per_column ? i % per_column : i, per_column ? i / per_column : 0);
    }
}

int RadioGroup::ItemCount() const {
    return static_cast<int>(group_->buttons().size());
}

int RadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* b = group_->button(index)) return b->setChecked(true);
    group_->setExclusive(false); // lets the checked button be cleared
    for (QAbstractButton* b : group_->buttons())
        b->setChecked(false);
    group_->setExclusive(true);
}

QAbstractButton* RadioGroup::Button(int index) const {
    return group_->button(index);
}

bool RadioGroup::item_clicked(int) {
    return true;
}

// --- StringGrid ---

StringGrid::StringGrid(QWidget* parent, const std::string& name) : QTableWidget(parent) {
    set_name(this, name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void StringGrid::SetSize(int col_count, int row_count) {
    setColumnCount(col_count);
    setRowCount(row_count);
    SetFixed(fixed_cols_, fixed_rows_);
}

void StringGrid::SetFixed(int fixed_cols, int fixed_rows) {
    fixed_cols_ = fixed_cols;
    fixed_rows_ = fixed_rows;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            style_cell(c, r);
}

void StringGrid::style_cell(int col, int row) {
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    const bool fixed = col < fixed_cols_ || row < fixed_rows_;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (!fixed) flags |= Qt::ItemIsSelectable;
    if (!fixed && editing_) flags |= Qt::ItemIsEditable;
    it->setFlags(flags);
    it->setBackground(fixed ? palette().button() : palette().base());
}

std::string StringGrid::Cells(int col, int row) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text().toStdString() : std::string();
}

void StringGrid::SetCells(int col, int row, const std::string& text) {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount()) return;
    if (!item(row, col)) style_cell(col, row);
    item(row, col)->setText(QString::fromStdString(text));
}

void StringGrid::SetEditing(bool on) {
    editing_ = on;
    setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    SetFixed(fixed_cols_, fixed_rows_);
}

// --- DrawGrid ---

DrawGrid::DrawGrid(QWidget* parent, const std::string& name) : QTableWidget(parent) {
    set_name(this, name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CallbackDelegate(
        this, [this](QPainter& p, const QModelIndex& index, const QRect& rect, bool selected) {
            if (!OnDrawCell) return false;
            OnDrawCell(p, index.column(), index.row(), rect, selected);
            return true;
        }));
}

// --- Button ---

Button::Button(QWidget* parent, const std::string& name, const std::string& caption, ModalResult result)
    : QPushButton(QString::fromStdString(caption), parent), result_(result) {
    set_name(this, name);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (result_ == ModalResult::None) return;
        if (Form* form = Form::of(this)) form->SetModalResult(result_);
    });
}

// --- StatusBar ---

StatusBar::StatusBar(QWidget* parent, const std::string& name) : QStatusBar(parent) {
    set_name(this, name);
    setSizeGripEnabled(false);
}

int StatusBar::AddPanel(int width) {
    auto* label = new QLabel(this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    if (width > 0) label->setMinimumWidth(width);
    addPermanentWidget(label, width > 0 ? 0 : 1);
    panels_.push_back(label);
    return static_cast<int>(panels_.size()) - 1;
}

std::string StatusBar::PanelText(int index) const {
    if (index < 0 || index >= PanelCount()) return {};
    return panels_[static_cast<std::size_t>(index)]->text().toStdString();
}

void StatusBar::SetPanelText(int index, const std::string& text) {
    if (index < 0 || index >= PanelCount()) return;
    panels_[static_cast<std::size_t>(index)]->setText(QString::fromStdString(text));
}

int StatusBar::PanelGapsWidth() const {
    // QStatusBar's own layout: 2 pixels before the first permanent widget, 6 between two.
    return panels_.empty() ? 0 : 2 + 6 * (PanelCount() - 1);
}

} // namespace platform::ui
