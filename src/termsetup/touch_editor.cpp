// The touch key editor: opening a menu, its key buttons, the grid and its relayout.
#include "termsetup/touch_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "shared/screen/screen_info.h"
#include "termsetup/data_file_base_info.h"
#include "termsetup/term_controls.h"

namespace termsetup {

namespace {

constexpr const char* kScrollerName = "sDrawbox_0_0Mc";
constexpr int kMaxCaption = 255;

QLineEdit* grid_edit(QWidget* parent, const char* name, int top, const char* label) {
    auto* caption = new QLabel(QString::fromLatin1(label), parent);
    caption->setGeometry(8, top + 3, 70, 17);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(6);
    edit->setGeometry(80, top, 90, 21);
    return edit;
}

template <class Control>
Control* property_control(QWidget* parent, const char* name, int top, const char* label) {
    if (label) {
        auto* caption = new QLabel(QString::fromLatin1(label), parent);
        caption->setGeometry(8, top + 3, 70, 17);
    }
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(80, top, 90, 21);
    return control;
}

QColor key_color(const TouchKeyLine& line, const QWidget& button) {
    const shared::ScreenColor color = line.Color();
    if (color == kButtonFaceColor) return button.palette().color(QPalette::Button);
    return ToQColor(color);
}

} // namespace

TForm_TouchScreen::TForm_TouchScreen(platform::ui::UiService& ui, const shared::ScreenInfo& screen,
                                     QWidget* parent)
    : Form(parent, "Form_TouchScreen"), ui_(ui), screen_(screen) {
    SetCaption("");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    outer->setMenuBar(MainMenu1);
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    Save1 = file->addAction(QStringLiteral("Save"));
    NewButton1 = file->addAction(QStringLiteral("New Button"));
    DeleteButton1 = file->addAction(QStringLiteral("Delete Button"));
    connect(Save1, &QAction::triggered, this, [this] { SaveOpenMenu(); });
    // The key commands come with the key properties.
    NewButton1->setEnabled(false);
    DeleteButton1->setEnabled(false);

    body_ = new QWidget(this);
    outer->addWidget(body_);
    Panel1 = new QFrame(body_);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kPanelWidth, 560);

    GroupBox1 = new QGroupBox(QStringLiteral("Layout Information"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(4, 4, kPanelWidth - 8, 150);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 20, kPanelWidth - 24, 22);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 46, kPanelWidth - 24, 21);
    Edit2 = grid_edit(GroupBox1, "Edit2", 72, "Key Height");
    Edit3 = grid_edit(GroupBox1, "Edit3", 97, "Key Width");
    Edit4 = grid_edit(GroupBox1, "Edit4", 122, "Margin");

    GroupBox2 = new QGroupBox(QStringLiteral("Key Properties"), Panel1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(4, 158, kPanelWidth - 8, 398);
    Edit5 = property_control<QLineEdit>(GroupBox2, "Edit5", 20, "Caption");
    ComboBox2 = property_control<QComboBox>(GroupBox2, "ComboBox2", 45, "Colour");
    Edit6 = property_control<QLineEdit>(GroupBox2, "Edit6", 70, "Column");
    Edit7 = property_control<QLineEdit>(GroupBox2, "Edit7", 95, "Row");
    Edit9 = property_control<QLineEdit>(GroupBox2, "Edit9", 120, "Height");
    Edit10 = property_control<QLineEdit>(GroupBox2, "Edit10", 145, "Width");
    ComboBox3 = property_control<QComboBox>(GroupBox2, "ComboBox3", 170, "Font");
    Edit11 = property_control<QLineEdit>(GroupBox2, "Edit11", 195, "Font Size");
    ComboBox4 = property_control<QComboBox>(GroupBox2, "ComboBox4", 220, "Colour");
    ComboBox5 = property_control<QComboBox>(GroupBox2, "ComboBox5", 245, "Justification");
    CheckBox1 = new QCheckBox(QStringLiteral("Return to Home Menu"), GroupBox2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(8, 270, kPanelWidth - 24, 21);
    edKeyCode = property_control<QLineEdit>(GroupBox2, "edKeyCode", 295, "Keyboard:");
    edKeyCode->setGeometry(80, 295, 66, 21);
    SpeedButton2 = new QToolButton(GroupBox2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(148, 295, 22, 21);
    ComboBox6 = property_control<QComboBox>(GroupBox2, "ComboBox6", 320, "Function");
    PageControl1 = new QStackedWidget(GroupBox2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 345, kPanelWidth - 24, 40);
    ComboBox7 = property_control<QComboBox>(GroupBox2, "ComboBox7", 372, "Key");
    ComboBox7->setGeometry(80, 372, 40, 21);
    LabelKeyCount = new QLabel(GroupBox2);
    LabelKeyCount->setObjectName(QStringLiteral("LabelKeyCount"));
    LabelKeyCount->setGeometry(124, 375, 50, 17);
    for (QWidget* control : GroupBox2->findChildren<QWidget*>())
        control->setEnabled(false);
    GroupBox2->setEnabled(false);

    sDrawbox_0_0M = new QFrame(body_);
    sDrawbox_0_0M->setObjectName(QStringLiteral("sDrawbox_0_0M"));
    sDrawbox_0_0M->setAutoFillBackground(true);
    QPalette white = sDrawbox_0_0M->palette();
    white.setColor(QPalette::Window, Qt::white);
    sDrawbox_0_0M->setPalette(white);
    sDrawbox_0_0M->setGeometry(kPanelWidth + 1, 0, 400, 400);
    auto* area_layout = new QVBoxLayout(sDrawbox_0_0M);
    area_layout->setContentsMargins(0, 0, 0, 0);

    PopupMenu1 = new QMenu(this);
    AddButton2 = PopupMenu1->addAction(QStringLiteral("Add Button"));
    DeleteButton2 = PopupMenu1->addAction(QStringLiteral("Delete Button"));
    MoveButton2 = PopupMenu1->addAction(QStringLiteral("Move Button"));
    Image2 = PopupMenu1->addAction(QStringLiteral("Image"));
    for (QAction* action : PopupMenu1->actions())
        action->setEnabled(false);
    sDrawbox_0_0M->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sDrawbox_0_0M, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(sDrawbox_0_0M->mapToGlobal(at)); });

    LayoutTimer = new QTimer(this);
    LayoutTimer->setSingleShot(true);
    LayoutTimer->setInterval(kLayoutEditDelayMs);
    connect(LayoutTimer, &QTimer::timeout, this, [this] { ApplyPendingLayoutEdit(); });
    for (QLineEdit* edit : {Edit2, Edit3, Edit4})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { layout_edit_changed(edit); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) { menu_chosen(index); });

    OnClose = [this](platform::ui::CloseAction&) {
        if (!Saved) SaveOpenMenu();
    };
    resize(kPanelWidth + 1 + 400, 560 + MainMenu1->sizeHint().height());
}

TForm_TouchScreen::~TForm_TouchScreen() {
    ClearKeys();
}

void TForm_TouchScreen::SetPanelShown(bool shown) {
    drawing_ = shown;
}

void TForm_TouchScreen::SetPanelLook(int, int, const shared::LayoutFont& font, shared::ScreenColor color) {
    QPalette look = sDrawbox_0_0M->palette();
    look.setColor(QPalette::Window, ToQColor(color));
    sDrawbox_0_0M->setPalette(look);
    sDrawbox_0_0M->setFont(ToQFont(font));
    area_font_ = font;
}

void TForm_TouchScreen::place_area(int width, int height) {
    const int left = kPanelWidth + 1;
    const QSize client = body_->size();
    switch (dock_) {
    case 4:
        sDrawbox_0_0M->setGeometry(std::max(left, client.width() - width), 0, width, client.height());
        break;
    case 2:
        sDrawbox_0_0M->setGeometry(left, std::max(0, client.height() - height), client.width() - left,
                                   height);
        break;
    default:
        sDrawbox_0_0M->setGeometry(left, 0, width, height);
        break;
    }
}

void TForm_TouchScreen::EditPanel(const std::string& file, const std::string& section, int width, int height,
                                  int alignment) {
    ClearKeys();
    if (drawing_) {
        sDrawbox_0_0M->hide();
        dock_ = alignment == 4 || alignment == 2 ? alignment : 0;
        FileName = file;
        const int right = kPanelWidth + 1 + width;
        if (body_->width() < right) resize(this->width() + right - body_->width(), this->height());
        body_->resize(std::max(body_->width(), right), std::max(body_->height(), height));
        place_area(width, height);
        LoadPanel(sDrawbox_0_0M, section, 0);
        sDrawbox_0_0M->show();
    } else {
        sDrawbox_0_0M->hide();
    }
    ShowModal(ui_);
}

void TForm_TouchScreen::SetIniFile(std::unique_ptr<Tmy_IniFile> file) {
    IniFile = std::move(file);
    if (!IniFile) return;
    const QSignalBlocker quiet(ComboBox1);
    const int index = ComboBox1->currentIndex();
    ComboBox1->clear();
    for (const std::string& name : ReadTouchPanelNames(FileName))
        ComboBox1->addItem(QString::fromStdString(name));
    ComboBox1->setCurrentIndex(index < ComboBox1->count() ? index : -1);
}

std::string TForm_TouchScreen::ResolveSection(const std::string& name) {
    // Sections are always read from FileName; the file object is only opened here when none is.
    if (!IniFile) SetIniFile(std::make_unique<Tmy_IniFile>(FileName));
    return termsetup::ResolveSection(FileName, name);
}

void TForm_TouchScreen::set_fields(const TouchGridFields& fields) {
    Edit1->setText(QString::fromStdString(fields.Comment));
    Edit2->setText(QString::fromStdString(fields.KeyHeight));
    Edit3->setText(QString::fromStdString(fields.KeyWidth));
    Edit4->setText(QString::fromStdString(fields.Margin));
}

void TForm_TouchScreen::LoadPanel(QFrame* area, const std::string& section, int menu_index) {
    SectionName = section;
    LoadedSection = ResolveSection(section);
    menu_ = ReadTouchMenu(FileName, section);
    SectionLines = menu_.Lines;
    loading_ = true;
    {
        const QSignalBlocker quiet_list(ComboBox1);
        const QString name = QString::fromStdString(LoadedSection).toUpper();
        const int at = ComboBox1->findText(name, Qt::MatchFixedString);
        if (at < 0 && name.isEmpty()) {
            set_fields({});
        } else if (at < 0) {
            ComboBox1->addItem(name);
            ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
            const QFontMetrics metrics(area->font());
            set_fields(NewMenuFields(metrics.horizontalAdvance(QStringLiteral("_")), metrics.height()));
        } else {
            ComboBox1->setCurrentIndex(at);
            set_fields(FileMenuFields(SectionLines));
        }
    }
    const TouchGrid fields_grid = GridOfFields(
        {"", Edit2->text().toStdString(), Edit3->text().toStdString(), Edit4->text().toStdString()});
    UnitWidth = fields_grid.UnitWidth;
    UnitHeight = fields_grid.UnitHeight;
    Margin = fields_grid.Margin;
    loading_ = false;
    menu_index_ = menu_index;
    BuildKeys();
    update_key_count();
    area->update();
}

void TForm_TouchScreen::BuildKeys() {
    Scroller = new QScrollArea(sDrawbox_0_0M);
    Scroller->setObjectName(QString::fromLatin1(kScrollerName));
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setFont(sDrawbox_0_0M->font());
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    Scroller->setWidget(content);
    Scroller->setWidgetResizable(false);
    Scroller->viewport()->setAutoFillBackground(false);
    sDrawbox_0_0M->layout()->addWidget(Scroller);
    if (menu_index_ >= 0 && menu_index_ < static_cast<int>(Entries.size())) {
        Entries[static_cast<std::size_t>(menu_index_)].Info.Container = Scroller;
    } else {
        TMenuList_info menu = TMenuList_info::Create(nullptr, TMenuList_info::kMenu, SectionName);
        menu.Container = Scroller;
        Entries.push_back({SectionName, menu});
    }
    int right = 0, bottom = 0;
    for (const TouchKeyPlacement& placed : PlaceTouchKeys(menu_, grid())) {
        if (!placed.Button) continue;
        auto* holder = new QFrame(content);
        holder->setFrameShape(QFrame::NoFrame);
        auto* button = new QToolButton(holder);
        button->setAutoRaise(true);
        button->setFont(Scroller->font());
        ApplyKeyFields(button, *placed.Line, 0, placed.Number, true, &placed);
        connect(button, &QToolButton::clicked, this,
                [this, button] { KeyClicked(button->property("tag").toInt()); });
        holder->show();
        right = std::max(right, holder->geometry().right() + 1 + Margin);
        bottom = std::max(bottom, holder->geometry().bottom() + 1 + Margin);
        if (sDrawbox_0_0M->isHidden()) {
            // The first load grows the area to hold each key.
            sDrawbox_0_0M->resize(std::max(sDrawbox_0_0M->width(), placed.Rect.Width + Margin),
                                  std::max(sDrawbox_0_0M->height(), placed.Rect.Height + Margin));
        }
    }
    content->resize(right, bottom);
    Saved = true;
}

void TForm_TouchScreen::place_button(QToolButton* button, const TouchKeyLine& line, int part) {
    QWidget* holder = button->parentWidget();
    const TouchKeyLine::Rect r = line.Geometry(grid());
    QRect at = holder->geometry();
    if (part == 0 || part == 1) at.moveLeft(r.Left);
    if (part == 0 || part == 2) at.moveTop(r.Top);
    if (part == 0 || part == 6) at.setWidth(r.Width);
    if (part == 0 || part == 7) at.setHeight(r.Height);
    holder->setGeometry(at);
    button->setGeometry(0, 0, at.width(), at.height());
}

void TForm_TouchScreen::draw_face(QToolButton* button, const TouchKeyLine& line) {
    const int w = button->width(), h = button->height();
    QPixmap face(std::max(1, w), std::max(1, h));
    face.fill(Qt::transparent);
    const shared::LayoutFont font = line.Font(screen_, area_font_);
    QFont qfont = ToQFont(font);
    {
        QPainter canvas(&face);
        DrawKeyFace(canvas, w, h, line.Justification(), qfont, ToQColor(font.color), key_color(line, *button),
                    line.Caption());
    }
    button->setIcon(QIcon(face));
    button->setIconSize(face.size());
    button->setProperty("face", face);
}

void TForm_TouchScreen::ApplyKeyFields(QToolButton* button, const TouchKeyLine& line, int part,
                                       int key_number, bool create, const TouchKeyPlacement* placed) {
    if (part == 3 || part == 12 || part == 13 || part == 14) return;
    if (part == 0 || part == 1 || part == 2 || part == 6 || part == 7) place_button(button, line, part);
    const bool appearance = part == 0 || (part >= 4 && part <= 11);
    if (appearance && create && placed && placed->Entry) {
        TMenuList_info info = TMenuList_info::Create(button, TMenuList_info::kKey, line.Text());
        info.MenuIndex = 0;
        info.KeyNumber = key_number;
        Entries.push_back({line.KeyAction().Action, info});
        button->setProperty("tag", placed->Tag);
    }
    if (appearance) draw_face(button, line);
}

void TForm_TouchScreen::DrawKeyFace(QPainter& canvas, int width, int height, char justification,
                                    const QFont& font, const QColor& font_color, const QColor& color,
                                    const std::string& caption) {
    canvas.fillRect(QRect(QPoint(1, 1), QPoint(width - 3 - 1, height - 3 - 1)), color);
    canvas.setFont(font);
    canvas.setPen(font_color);
    int flags = Qt::TextDontClip | Qt::AlignTop;
    const bool centred = justification == 'C' || justification == 'c';
    if (centred)
        flags |= Qt::AlignHCenter;
    else if (justification == 'R' || justification == 'r')
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    QString text = QString::fromStdString(caption).left(kMaxCaption);
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    QRect rect(QPoint(3, 3), QPoint(width - 6 - 1, height - 6 - 1));
    const int text_height = canvas.boundingRect(rect, flags, text).height();
    if (centred) {
        const int offset = CentredCaptionOffset(height, text_height);
        rect.setTop(rect.top() + offset);
        rect.setBottom(rect.bottom() - offset);
    }
    canvas.drawText(rect, flags, text);
}

void TForm_TouchScreen::RelayoutKeys() {
    sDrawbox_0_0M->hide();
    int right = 0, bottom = 0;
    for (const TMenuEntry& entry : Entries) {
        if (entry.Info.Kind != TMenuList_info::kKey || !entry.Info.Control) continue;
        auto* button = static_cast<QToolButton*>(entry.Info.Control);
        ApplyKeyFields(button, TouchKeyLine(entry.Info.Text), 0, entry.Info.KeyNumber, false);
        const QRect at = button->parentWidget()->geometry();
        right = std::max(right, at.right() + 1 + Margin);
        bottom = std::max(bottom, at.bottom() + 1 + Margin);
    }
    if (Scroller && Scroller->widget()) Scroller->widget()->resize(right, bottom);
    sDrawbox_0_0M->show();
}

void TForm_TouchScreen::ClearKeys() {
    for (auto it = Entries.rbegin(); it != Entries.rend(); ++it) {
        if (it->Info.Kind == TMenuList_info::kMenu && it->Info.Container) {
            it->Info.Container->hide();
            delete it->Info.Container; // with every holder and button in it
        }
    }
    Entries.clear();
    Scroller = nullptr;
    SelectedKey = nullptr;
    update_key_count();
}

void TForm_TouchScreen::update_key_count() {
    const int keys = static_cast<int>(std::count_if(Entries.begin(), Entries.end(), [](const TMenuEntry& e) {
        return e.Info.Kind == TMenuList_info::kKey;
    }));
    LabelKeyCount->setText(Entries.empty() ? QString() : QStringLiteral("of %1 Keys").arg(keys));
    if (ComboBox7->count() != keys) {
        const QSignalBlocker quiet(ComboBox7);
        ComboBox7->clear();
        for (int n = 1; n <= keys; ++n)
            ComboBox7->addItem(QString::number(n));
    }
}

std::vector<QToolButton*> TForm_TouchScreen::KeyButtons() const {
    const QList<QToolButton*> found = sDrawbox_0_0M->findChildren<QToolButton*>();
    return {found.begin(), found.end()};
}

void TForm_TouchScreen::KeyClicked(int tag) {
    const int position = TouchTagEntryPosition(tag);
    if (position < 1 || position > static_cast<int>(Entries.size())) return;
    SelectedKey = &Entries[static_cast<std::size_t>(position - 1)].Info;
}

void TForm_TouchScreen::SaveOpenMenu() {
    // The open menu's edits are not written yet: they are dropped.
    Saved = true;
}

void TForm_TouchScreen::layout_edit_changed(QLineEdit* edit) {
    if (loading_) return;
    if (PendingLayoutEdit && PendingLayoutEdit != edit) ApplyPendingLayoutEdit();
    PendingLayoutEdit = edit;
    LayoutTimer->start();
}

void TForm_TouchScreen::ApplyPendingLayoutEdit() {
    LayoutTimer->stop();
    QLineEdit* edit = PendingLayoutEdit;
    PendingLayoutEdit = nullptr;
    if (!edit) return;
    const std::string text = edit->text().toStdString();
    const int value = GridFieldValue(text);
    int* target = edit == Edit3 ? &UnitWidth : edit == Edit2 ? &UnitHeight : &Margin;
    if (edit == Edit4 && text.empty()) return;
    if (*target == value) return;
    *target = value;
    RelayoutKeys();
    Saved = false;
}

void TForm_TouchScreen::menu_chosen(int index) {
    if (loading_ || index < 0) return;
    const std::string name = ComboBox1->itemText(index).toStdString();
    if (!Saved) SaveOpenMenu();
    ClearKeys();
    LoadPanel(sDrawbox_0_0M, name, 0);
    SelectedKey = nullptr;
}

} // namespace termsetup
