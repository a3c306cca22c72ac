// The touch key editor: opening a menu, its key buttons, the grid and its relayout, the key
// property panel with its one change handler, the key commands and saving the open menu.
#include "termsetup/touch_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "backoffice/language/prod_list_form.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/keys.h"
#include "shared/screen/layout_values.h"
#include "shared/screen/screen_info.h"
#include "shared/screen/touch_file.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/orvanta_table.h"
#include "termsetup/data_file_base_info.h"
#include "termsetup/term_controls.h"

namespace termsetup {

namespace {

constexpr const char* kScrollerName = "sDrawbox_0_0Mc";
// DrawKeyFace cuts a caption to this many characters before it measures and draws it; the key line
// itself keeps the full text.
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

// The button-face colour is taken from the button's own palette, so such a key follows the running
// style; any other colour of the line is converted as it is.
QColor key_color(const TouchKeyLine& line, const QWidget& button) {
    const shared::ScreenColor color = line.Color();
    if (color == kButtonFaceColor) return button.palette().color(QPalette::Button);
    return ToQColor(color);
}

} // namespace

// Builds the whole window before it touches the sources, because prepare_tables puts departments
// into ComboBox8f, which build_property_controls has to create first. The closing
// SelectKey(nullptr) empties and disables the property panel; it also takes back the first entry
// that Qt selects by itself when an empty combo box gets its first item.
TForm_TouchScreen::TForm_TouchScreen(platform::ui::UiService& ui, const shared::ScreenInfo& screen,
                                     QWidget* parent, TouchEditorSources sources)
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
    connect(NewButton1, &QAction::triggered, this, [this] { NewKey(); });
    connect(DeleteButton1, &QAction::triggered, this, [this] { DeleteKey(); });

    body_ = new QWidget(this);
    outer->addWidget(body_);
    Panel1 = new QFrame(body_);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kPanelWidth, kPanelHeight);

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

    build_property_controls();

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
    connect(AddButton2, &QAction::triggered, this, [this] { AddKey(); });
    connect(DeleteButton2, &QAction::triggered, this, [this] { DeleteKey(); });
    connect(MoveButton2, &QAction::triggered, this, [this] { MoveKey(); });
    connect(Image2, &QAction::triggered, this, [this] { ChooseImage(); });

    LayoutTimer = new QTimer(this);
    LayoutTimer->setSingleShot(true);
    LayoutTimer->setInterval(kLayoutEditDelayMs);
    connect(LayoutTimer, &QTimer::timeout, this, [this] { ApplyPendingLayoutEdit(); });
    // Typing in the three grid fields does not relayout at once. layout_edit_changed notes the
    // field and restarts LayoutTimer, so the keys are placed anew after a pause in typing.
    for (QLineEdit* edit : {Edit2, Edit3, Edit4})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { layout_edit_changed(edit); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) { menu_chosen(index); });

    // SaveOpenMenu asks its own question, so a No there still lets the window close. ModifierTable
    // is released with the window; from then on action_of_kind writes no modifier action and
    // SelectKey skips the modifier look-up.
    OnClose = [this](platform::ui::CloseAction&) {
        if (!Saved) SaveOpenMenu();
        ModifierTable.reset();
    };
    resize(kPanelWidth + 1 + 400, kPanelHeight + MainMenu1->sizeHint().height());

    prepare_tables(sources);
    ImagesDir = sources.images_dir;
    SelectKey(nullptr);
}

// ClearKeys runs here, in the body, while the child widgets still exist: it ends in
// UpdateKeyCount, which writes to LabelKeyCount and ComboBox7. ProductList has this form as its Qt
// parent, and resetting it here takes it off the parent's list of children before the base class
// deletes those.
TForm_TouchScreen::~TForm_TouchScreen() {
    ClearKeys();
    // Before the language record and the clock they use.
    ProductList.reset();
    ModifierTable.reset();
    Table1.reset();
}

// Only sets the flag that EditPanel reads, so call it before EditPanel; nothing on the screen
// changes here.
void TForm_TouchScreen::SetPanelShown(bool shown) {
    drawing_ = shown;
}

// Sets the background and font of the key area and keeps the font as the fallback for key lines.
// The first two numbers are ignored. Key faces are painted into pixmaps with this font, so call it
// before the keys are loaded: faces that are already painted stay as they are.
void TForm_TouchScreen::SetPanelLook(int, int, const shared::LayoutFont& font, shared::ScreenColor color) {
    QPalette look = sDrawbox_0_0M->palette();
    look.setColor(QPalette::Window, ToQColor(color));
    sDrawbox_0_0M->setPalette(look);
    sDrawbox_0_0M->setFont(ToQFont(font));
    area_font_ = font;
}

// Places the key area to the right of the property panel. dock_ 4 puts it at the right edge over
// the full height, 2 at the bottom over the remaining width, anything else at the top left in its
// own size. These codes are not those of TFormTillpoint::menu_dock_, where 2 is right and 4 is
// bottom. std::max keeps the area from sliding over the property panel when the client is too
// narrow.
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

// Entry point for editing one panel: drops the old keys, sizes the window, loads the section and
// runs modally until the window is closed. FileName has to be set before LoadPanel, since the
// sections and the menu list are read from it. With drawing_ off the window still opens, but
// without a key area.
void TForm_TouchScreen::EditPanel(const std::string& file, const std::string& section, int width, int height,
                                  int alignment) {
    ClearKeys();
    if (drawing_) {
        sDrawbox_0_0M->hide();
        dock_ = alignment == 4 || alignment == 2 ? alignment : 0;
        FileName = file;
        // The client area is the window less its layout's side margins: the body itself is
        // not laid out before the window first shows, so its own width says nothing yet.
        const int right = kPanelWidth + 1 + width;
        const QMargins margins = layout()->contentsMargins();
        const int client = this->width() - margins.left() - margins.right();
        // Widens the window by just the shortage: if the panel needs 1100 and the client has 1000,
        // the window grows by 100. A window that is wide enough keeps its size.
        if (client < right) resize(this->width() + right - client, this->height());
        // Sized by hand because place_area works from body_->size().
        body_->resize(std::max(client, right), std::max(body_->height(), height));
        place_area(width, height);
        // The area is still hidden at this point, which BuildKeys takes as the sign that it may
        // enlarge the area.
        LoadPanel(sDrawbox_0_0M, section, 0);
        sDrawbox_0_0M->show();
    } else {
        sDrawbox_0_0M->hide();
    }
    ShowModal(ui_);
}

// Takes ownership of the file object and refills ComboBox1 with the panel names found in FileName.
// Its signals are blocked, or the refill would reach menu_chosen and load another menu. The former
// position is selected again if the list is still long enough, otherwise nothing is. A null object
// leaves the list untouched.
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
    // The member hides the free function of the same name, so the call has to be qualified.
    // SetIniFile above also fills ComboBox1, which LoadPanel searches right after this call.
    return termsetup::ResolveSection(FileName, name);
}

// Each setText fires textChanged, so the caller has to set loading_ first; without it
// layout_edit_changed would take the loaded values for typing and start the relayout timer.
void TForm_TouchScreen::set_fields(const TouchGridFields& fields) {
    Edit1->setText(QString::fromStdString(fields.Comment));
    Edit2->setText(QString::fromStdString(fields.KeyHeight));
    Edit3->setText(QString::fromStdString(fields.KeyWidth));
    Edit4->setText(QString::fromStdString(fields.Margin));
}

// Makes `section` the open menu: reads its lines, selects its name, fills the grid fields, derives
// the units from them and builds the keys. The earlier keys must be gone already (ClearKeys),
// because BuildKeys starts a new scroll area without deleting the old one. loading_ keeps the grid
// fields from counting as edited while they are filled.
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
        // Three cases follow: no section name gives blank fields; a name missing from the list is
        // a new menu, added to the list and given a grid from the font; a listed name takes its
        // fields from the file.
        if (at < 0 && name.isEmpty()) {
            set_fields({});
        } else if (at < 0) {
            ComboBox1->addItem(name);
            ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
            const QFontMetrics metrics(area->font());
            // A new menu starts from the area's font, with the width of an underscore and the line
            // height. It is not in the file until SaveOpenMenu writes it.
            set_fields(NewMenuFields(metrics.horizontalAdvance(QStringLiteral("_")), metrics.height()));
        } else {
            ComboBox1->setCurrentIndex(at);
            set_fields(FileMenuFields(SectionLines));
        }
    }
    // The units come from the texts in the fields, not from the file lines, so a new menu and a
    // stored one go through the same conversion. The comment plays no part and is passed empty.
    const TouchGrid fields_grid = GridOfFields(
        {"", Edit2->text().toStdString(), Edit3->text().toStdString(), Edit4->text().toStdString()});
    UnitWidth = fields_grid.UnitWidth;
    UnitHeight = fields_grid.UnitHeight;
    Margin = fields_grid.Margin;
    loading_ = false;
    menu_index_ = menu_index;
    // The units and Margin must be set by now, since BuildKeys computes the key rectangles from
    // them.
    BuildKeys();
    UpdateKeyCount();
    area->update();
}

// Returns the scroll area that holds the keys and creates it on first use. Creating it also
// registers it in Entries as the container of the open menu, which is how ClearKeys finds and
// deletes it. That may append to Entries, so no pointer into Entries may be relied on across this
// call.
QScrollArea* TForm_TouchScreen::ensure_scroller() {
    if (Scroller) return Scroller;
    Scroller = new QScrollArea(sDrawbox_0_0M);
    Scroller->setObjectName(QString::fromLatin1(kScrollerName));
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setFont(sDrawbox_0_0M->font());
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    Scroller->setWidget(content);
    // The content does not follow the viewport; BuildKeys, RelayoutKeys and grow_content give it
    // its size.
    Scroller->setWidgetResizable(false);
    Scroller->viewport()->setAutoFillBackground(false);
    sDrawbox_0_0M->layout()->addWidget(Scroller);
    // After ClearKeys the list is empty, so index 0 is out of range and a menu entry is appended.
    // It takes Entries[0], and the first key entry becomes Entries[1], which is position 2 in a
    // tag.
    if (menu_index_ >= 0 && menu_index_ < static_cast<int>(Entries.size())) {
        Entries[static_cast<std::size_t>(menu_index_)].Info.Container = Scroller;
    } else {
        TMenuList_info menu = TMenuList_info::Create(nullptr, TMenuList_info::kMenu, SectionName);
        menu.Container = Scroller;
        Entries.push_back({SectionName, menu});
    }
    return Scroller;
}

// Makes a key button inside a frame of its own. The frame carries the place in the grid and the
// selection border, the button fills it. Scroller must exist, as its font is used. The caller has
// to show the frame: Qt does not show a child that is added to a visible parent.
QToolButton* TForm_TouchScreen::new_key_button(QWidget* content) {
    auto* holder = new QFrame(content);
    holder->setFrameShape(QFrame::NoFrame);
    auto* button = new QToolButton(holder);
    button->setAutoRaise(true);
    button->setFont(Scroller->font());
    button->installEventFilter(this);
    // The tag is read at the click and not captured here, because renumber_keys changes it after a
    // deletion.
    connect(button, &QToolButton::clicked, this,
            [this, button] { KeyClicked(button->property("tag").toInt()); });
    return button;
}

// Enlarges the content so that the holder and a margin fit in; it does not shrink it.
// QRect::right() is the last pixel inside, hence the + 1: a holder at x 100 with width 50 and a
// margin of 5 needs 100 + 50 + 5 = 155.
void TForm_TouchScreen::grow_content(const QWidget* holder) {
    QWidget* content = Scroller ? Scroller->widget() : nullptr;
    if (!content) return;
    const QRect at = holder->geometry();
    content->resize(std::max(content->width(), at.right() + 1 + Margin),
                    std::max(content->height(), at.bottom() + 1 + Margin));
}

// Creates the buttons of the menu just read and records the order of its lines in key_order_, from
// which SaveOpenMenu writes them back. Scroller is set to null without a delete: ClearKeys has
// already deleted the area, and ensure_scroller then builds a new one.
void TForm_TouchScreen::BuildKeys() {
    Scroller = nullptr;
    QWidget* content = ensure_scroller()->widget();
    key_order_.clear();
    int right = 0, bottom = 0;
    for (const TouchKeyPlacement& placed : PlaceTouchKeys(menu_, grid())) {
        if (!placed.Button) {
            // A line that gets no button is kept as text in its place, so saving returns it
            // unchanged and in order.
            key_order_.push_back({nullptr, placed.Line->Text()});
            continue;
        }
        QToolButton* button = new_key_button(content);
        QWidget* holder = button->parentWidget();
        ApplyKeyFields(button, *placed.Line, 0, placed.Number, true, &placed);
        // A key without an entry is drawn but kept as read.
        key_order_.push_back(placed.Entry ? KeySlot{button, {}} : KeySlot{nullptr, placed.Line->Text()});
        holder->show();
        right = std::max(right, holder->geometry().right() + 1 + Margin);
        bottom = std::max(bottom, holder->geometry().bottom() + 1 + Margin);
        if (sDrawbox_0_0M->isHidden()) {
            // The first load grows the area to hold each key.
            sDrawbox_0_0M->resize(std::max(sDrawbox_0_0M->width(), placed.Rect.Width + Margin),
                                  std::max(sDrawbox_0_0M->height(), placed.Rect.Height + Margin));
        }
    }
    // Sets the size outright, so the content reaches just as far as the furthest key plus the
    // margin.
    content->resize(right, bottom);
    // What is shown now equals what was read, so closing or changing the menu asks nothing until
    // something is edited.
    Saved = true;
}

// Moves or sizes the holder according to the changed field: 1 the left edge, 2 the top, 6 the
// width, 7 the height, 0 all four. moveLeft and moveTop keep the size, setWidth and setHeight keep
// the corner, so a change of one field leaves the other three values alone. The button is then
// stretched over the holder.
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

// Paints the key into a pixmap and gives it to the button as an icon of the same size. The size is
// read from the button, so place_button has to come first when width or height changes. The face
// is also kept in the "face" property.
void TForm_TouchScreen::draw_face(QToolButton* button, const TouchKeyLine& line) {
    const int w = button->width(), h = button->height();
    // At least one pixel each way: a pixmap with a zero side is null and cannot be painted on.
    QPixmap face(std::max(1, w), std::max(1, h));
    face.fill(Qt::transparent);
    const shared::LayoutFont font = line.Font(screen_, area_font_);
    QFont qfont = ToQFont(font);
    {
        // The painter lives in a block of its own so that it has finished before the pixmap is
        // copied into the icon.
        QPainter canvas(&face);
        DrawKeyFace(canvas, w, h, line.Justification(), qfont, ToQColor(font.color), key_color(line, *button),
                    line.Caption());
    }
    button->setIcon(QIcon(face));
    button->setIconSize(face.size());
    button->setProperty("face", face);
}

// Brings a button up to date after a change of field `part`, where 0 means all. Fields 3, 12, 13
// and 14 do not show on the key and end here. Fields 1 and 2 move the key with its old face, 6 and
// 7 resize and repaint it, 4, 5 and 8 to 11 repaint it. With `create` it also registers the key in
// Entries, which may move the list in memory, so no key may be selected at that time.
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
        // The tag holds the position of the entry in Entries, which is the way KeyClicked gets
        // back from the button to it. The position in `placed` therefore has to be the one this
        // push_back has just filled.
        button->setProperty("tag", placed->Tag);
    }
    if (appearance) draw_face(button, line);
}

// Draws a key as it appears on the screen: background, then caption, with '|' as a line break. 'C'
// centres the caption both ways; 'R' and any other letter keep it at the top, at the right or the
// left. Text that is too large runs over the rectangle, as it is not clipped.
void TForm_TouchScreen::DrawKeyFace(QPainter& canvas, int width, int height, char justification,
                                    const QFont& font, const QColor& font_color, const QColor& color,
                                    const std::string& caption) {
    // QRect takes its corners inclusively, hence the extra - 1. A key of 80 by 40 is filled from
    // (1,1) to (76,36), which is 76 by 36 pixels, and its text rectangle below runs from (3,3) to
    // (73,33).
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
        // The rectangle loses the same amount at the top and the bottom, so its middle stays where
        // it was and the text, drawn from the top, starts lower.
        const int offset = CentredCaptionOffset(height, text_height);
        rect.setTop(rect.top() + offset);
        rect.setBottom(rect.bottom() - offset);
    }
    canvas.drawText(rect, flags, text);
}

// Places and paints the keys in Entries again from their stored lines, after a unit or the margin
// has changed. The lines themselves do not change, since they count in grid cells. The area is
// hidden meanwhile, so the keys are not seen moving one after another. Unlike grow_content this
// can also make the content smaller.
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

// Deletes the scroll area together with the buttons in it and empties the lists. SelectedKey and
// Scroller point into what is deleted, so both are reset too. Nothing is asked or saved here;
// menu_chosen offers to save before it calls this.
void TForm_TouchScreen::ClearKeys() {
    for (auto it = Entries.rbegin(); it != Entries.rend(); ++it) {
        if (it->Info.Kind == TMenuList_info::kMenu && it->Info.Container) {
            it->Info.Container->hide();
            delete it->Info.Container; // with every holder and button in it
        }
    }
    Entries.clear();
    key_order_.clear();
    Scroller = nullptr;
    SelectedKey = nullptr;
    UpdateKeyCount();
}

// Shows the number of key entries and keeps ComboBox7 at the numbers 1 to that count. With no
// entry at all the label is blank; with just the menu entry it reads "of 0 Keys". The list is
// refilled when the count differs, with its signals blocked.
void TForm_TouchScreen::UpdateKeyCount() {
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

// The position in the tag counts from 1, so position 2 is Entries[1]. A tag outside the list or
// one that leads to the menu entry selects nothing.
void TForm_TouchScreen::KeyClicked(int tag) {
    const int position = TouchTagEntryPosition(tag);
    if (position < 1 || position > static_cast<int>(Entries.size())) return;
    TMenuList_info& entry = Entries[static_cast<std::size_t>(position - 1)].Info;
    if (entry.Kind == TMenuList_info::kKey) SelectKey(&entry);
}

// Remembers one edited field at a time. A change in another field first applies the pending one at
// once, so that it is not lost when the pointer is overwritten; more typing in the same field just
// restarts the delay.
void TForm_TouchScreen::layout_edit_changed(QLineEdit* edit) {
    if (loading_) return;
    if (PendingLayoutEdit && PendingLayoutEdit != edit) ApplyPendingLayoutEdit();
    PendingLayoutEdit = edit;
    LayoutTimer->start();
}

// Runs from the timer and also directly from layout_edit_changed, hence the stop at the start. A
// value equal to the present one ends without a relayout, so typing 80, 8 and 80 again within the
// delay leaves the menu unchanged and saved.
void TForm_TouchScreen::ApplyPendingLayoutEdit() {
    LayoutTimer->stop();
    QLineEdit* edit = PendingLayoutEdit;
    PendingLayoutEdit = nullptr;
    if (!edit) return;
    const std::string text = edit->text().toStdString();
    const int value = GridFieldValue(text);
    int* target = edit == Edit3 ? &UnitWidth : edit == Edit2 ? &UnitHeight : &Margin;
    // An emptied margin field keeps the margin in use. An emptied height or width is not exempt
    // and takes whatever GridFieldValue gives for it.
    if (edit == Edit4 && text.empty()) return;
    if (*target == value) return;
    *target = value;
    RelayoutKeys();
    Saved = false;
}

// Switches to another menu. The save has to come first: SaveOpenMenu writes LoadedSection, the
// grid fields and key_order_, which belong to the old menu until LoadPanel and ClearKeys replace
// them. After a No the edits are dropped along with the old keys.
void TForm_TouchScreen::menu_chosen(int index) {
    if (loading_ || index < 0) return;
    // The name is copied before saving, because SaveOpenMenu refills ComboBox1 through SetIniFile
    // and the index could then stand for another menu.
    const std::string name = ComboBox1->itemText(index).toStdString();
    if (!Saved) SaveOpenMenu();
    ClearKeys();
    LoadPanel(sDrawbox_0_0M, name, 0);
    SelectKey(nullptr);
}

// ---- The key properties ----

namespace {

// Positions of fields in a TouchKeyLine. The others appear as plain numbers in property_changed: 1
// column, 2 row, 3 action, 5 key colour, 6 width, 7 height, 8 font, 9 font size, 10 font colour,
// 11 justification. The same numbers serve as `part` in ApplyKeyFields.
constexpr int kCaptionField = 4;
constexpr int kHomeField = 12;
constexpr int kShortCutField = 13;
constexpr int kPictureField = 14;

// The pages of PageControl1, by their sheet number.
enum Sheet { KeyNames = 0, Menus = 1, Empty = 2, Functions = 3, TransMenu = 4, Code = 5, Departments = 6 };

// The order is bound to TouchKeyKind: the index in ComboBox6 is cast to that type and back, so a
// name cannot be moved or inserted without changing the enumeration as well.
const char* const kKindNames[] = {
    "KeyPress",       "SubMenu",        "PrevMenu", "Function", "Trans Menu",
    "Preset Plu",     "Department",     "Modifier", "Program",  "Front End Screen",
    "Current Rental", "Rental History", "",         "",         ""};

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string text_of(const QComboBox* box) {
    return box->currentText().toStdString();
}

// Shows `text` in an editable list: its entry when one matches (any case), else the text alone.
void show_in_list(QComboBox* box, const std::string& text) {
    const int at = text.empty() ? -1 : box->findText(q(text), Qt::MatchFixedString);
    box->setCurrentIndex(at);
    if (at < 0 && box->isEditable()) box->setEditText(q(text));
}

void fill_list(QComboBox* box, const std::vector<std::string>& items) {
    box->clear();
    for (const std::string& item : items)
        box->addItem(q(item));
}

QToolButton* nudge_button(QWidget* parent, const char* name, Qt::ArrowType arrow, int left, int top) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setGeometry(left, top, 22, 21);
    return button;
}

// Turns a stored shortcut code into readable text. The low 13 bits are the virtual key, the bits
// above it Shift, Ctrl and Alt. For 16449 the bit 16384 gives Ctrl and 16449 & 0x1FFF leaves 65,
// the virtual key of A, so the text is "Ctrl+A". A key that Qt does not know gives an empty text.
std::string short_cut_text(int code) {
    Qt::KeyboardModifiers modifiers;
    if (code & 8192) modifiers |= Qt::ShiftModifier;
    if (code & 16384) modifiers |= Qt::ControlModifier;
    if (code & 32768) modifiers |= Qt::AltModifier;
    const Qt::Key key = platform::ui::qt_from_vk(code & 0x1FFF);
    if (key == Qt::Key_unknown) return {};
    return QKeySequence(QKeyCombination(modifiers, key)).toString(QKeySequence::PortableText).toStdString();
}

// Accepts both kinds of slash: "img\\tea.bmp" and "img/tea.bmp" both give "tea.bmp". A path
// without a slash comes back whole.
std::string file_name_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A path that cannot be resolved is passed on as given, so callers can use the result for a file
// test or a dialog folder without handling an error.
std::string resolved_or_same(const std::string& path) {
    try {
        return platform::fs::resolve(path);
    } catch (const platform::Error&) {
        return path;
    }
}

} // namespace

// Creates the key property controls, fills their lists and connects them, in that order: while the
// fixed lists are filled no handler is attached, so filling cannot look like an edit.
void TForm_TouchScreen::build_property_controls() {
    GroupBox2 = new QGroupBox(QStringLiteral("Key Properties"), Panel1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(4, 158, kPanelWidth - 8, kPanelHeight - 162);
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
    SpeedButton2->setText(QStringLiteral("X"));
    SpeedButton2->setGeometry(148, 295, 22, 21);
    ComboBox6 = property_control<QComboBox>(GroupBox2, "ComboBox6", 320, "Function");
    PageControl1 = new QStackedWidget(GroupBox2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 345, kPanelWidth - 24, 40);
    const int page_width = kPanelWidth - 24;
    // addWidget appends, so a page gets its index from the order of the calls; `number` merely
    // names it. The calls below must therefore follow the order of the Sheet values.
    auto sheet = [this](int number) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(number));
        PageControl1->addWidget(page);
        return page;
    };
    auto in_sheet = [](auto* control, const char* name, int width) {
        control->setObjectName(QString::fromLatin1(name));
        control->setGeometry(0, 0, width, 21);
        return control;
    };
    ComboBox8a = in_sheet(new QComboBox(sheet(KeyNames)), "ComboBox8a", page_width);
    ComboBox8b = in_sheet(new QComboBox(sheet(Menus)), "ComboBox8b", page_width);
    // This page stays blank but has to be added, or the pages after it would each sit one index
    // too low.
    sheet(Empty);
    ComboBox8c = in_sheet(new QComboBox(sheet(Functions)), "ComboBox8c", page_width);
    Edit8d = in_sheet(new QLineEdit(sheet(TransMenu)), "Edit8d", page_width);
    QWidget* code_sheet = sheet(Code);
    Edit8e = in_sheet(new QLineEdit(code_sheet), "Edit8e", page_width - 26);
    bbtnOpenFileDialog = new QToolButton(code_sheet);
    bbtnOpenFileDialog->setObjectName(QStringLiteral("bbtnOpenFileDialog"));
    bbtnOpenFileDialog->setText(QStringLiteral("..."));
    bbtnOpenFileDialog->setGeometry(page_width - 24, 0, 24, 21);
    bbtnOpenFileDialog->hide();
    ComboBox8f = in_sheet(new QComboBox(sheet(Departments)), "ComboBox8f", page_width);

    UpButton = nudge_button(GroupBox2, "UP", Qt::UpArrow, 80, 390);
    DownButton = nudge_button(GroupBox2, "DOWN", Qt::DownArrow, 104, 390);
    LeftButton = nudge_button(GroupBox2, "LEFT", Qt::LeftArrow, 128, 390);
    RightButton = nudge_button(GroupBox2, "RIGHT", Qt::RightArrow, 152, 390);
    // "Key", its number and "of N Keys" share one row: the short caption leaves the count
    // the room of a three-digit number.
    auto* key_caption = new QLabel(QStringLiteral("Key"), GroupBox2);
    key_caption->setGeometry(8, 421, 30, 17);
    ComboBox7 = new QComboBox(GroupBox2);
    ComboBox7->setObjectName(QStringLiteral("ComboBox7"));
    ComboBox7->setGeometry(40, 418, 48, 21);
    LabelKeyCount = new QLabel(GroupBox2);
    LabelKeyCount->setObjectName(QStringLiteral("LabelKeyCount"));
    LabelKeyCount->setGeometry(92, 421, kPanelWidth - 8 - 92 - 4, 17);

    // The lists and the input rules.
    for (QComboBox* box : {ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox8a, ComboBox8f})
        box->setEditable(true);
    fill_list(ComboBox2, TouchKeyColorNames());
    fill_list(ComboBox3, screen_.FontFamilies());
    fill_list(ComboBox4, TouchFontColorNames());
    fill_list(ComboBox5, TouchJustifications());
    fill_list(ComboBox6, {std::begin(kKindNames), std::end(kKindNames)});
    fill_list(ComboBox8a, TouchKeyNames());
    fill_list(ComboBox8c, TouchFunctionNames());
    // Limits the characters, not their order, so "1.-" can still be typed; TouchNumberEdit decides
    // later whether such a text is stored.
    auto* number = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), this);
    for (QLineEdit* edit : {Edit6, Edit7, Edit9, Edit10}) {
        edit->setMaxLength(6);
        edit->setValidator(number);
    }
    Edit11->setMaxLength(6);
    Edit11->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), this));
    edKeyCode->installEventFilter(this);
    Edit8e->installEventFilter(this);

    // One change handler for every property.
    for (QLineEdit* edit : {Edit5, Edit6, Edit7, Edit9, Edit10, Edit11, Edit8d, Edit8e})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { property_changed(edit); });
    // These lists can be typed into, so they report each change of text. ComboBox8b and ComboBox8c
    // are limited to their entries and report a change of index.
    for (QComboBox* box : {ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox8a, ComboBox8f})
        connect(box, &QComboBox::currentTextChanged, this, [this, box] { property_changed(box); });
    for (QComboBox* box : {ComboBox8b, ComboBox8c})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { property_changed(box); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { property_changed(CheckBox1); });
    connect(ComboBox6, &QComboBox::currentIndexChanged, this, [this](int kind) { kind_chosen(kind); });
    // `activated` is sent for a choice by the user alone. SelectKey sets this box too, and with
    // currentIndexChanged that would call back into the selection.
    connect(ComboBox7, &QComboBox::activated, this, [this](int index) { KeyNumberChosen(index); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { ClearShortCut(); });
    connect(bbtnOpenFileDialog, &QToolButton::clicked, this, [this] { ChooseProgram(); });
    connect(UpButton, &QToolButton::clicked, this, [this] { Nudge(0, -1); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Nudge(0, 1); });
    connect(LeftButton, &QToolButton::clicked, this, [this] { Nudge(-1, 0); });
    connect(RightButton, &QToolButton::clicked, this, [this] { Nudge(1, 0); });
}

// Opens what the editor looks things up in. Without a setup it leaves the default tender captions
// and no tables, and the users of Table1, ModifierTable and ProductList test for null. The item
// list, the pay types, the departments and the item table each have their own try block, so a
// failure in one does not stop the next.
void TForm_TouchScreen::prepare_tables(const TouchEditorSources& sources) {
    TenderNames = TouchTenderCaptions({});
    if (!sources.setup) return;
    shared::SetupContext& setup = *sources.setup;
    platform::Clock* clock = sources.clock;
    // The tables are given a reference to the clock, so a clock made here is kept in a member and
    // has to outlive them; the destructor releases the tables first.
    if (!clock) {
        own_clock_ = std::make_unique<platform::SystemClock>();
        clock = own_clock_.get();
    }
    const std::string dir = setup.DosData;
    Table1 = std::make_unique<bo::TOrvantaTable>(setup, *clock);
    Table1->SetDatabaseName(dir);
    Table1->SetReadOnly(true);
    // The table object is made just when its file is there. A null ModifierTable is the mark that
    // action_of_kind checks before it writes a modifier action.
    if (platform::fs::file_exists(resolved_or_same(shared::SysAddBackSlash(dir) + "MODIFIER.DBF"))) {
        ModifierTable = std::make_unique<bo::TOrvantaTable>(setup, *clock);
        ModifierTable->SetDatabaseName(dir);
        ModifierTable->SetTableName("MODIFIER.DBF");
        ModifierTable->SetReadOnly(true);
    }
    try {
        language_ = std::make_unique<bo::ProdListLanguage>();
        bo::ProdListEnv env;
        env.setup = &setup;
        env.ui = &ui_;
        env.language = language_.get();
        ProductList = std::make_unique<bo::TFormProdList>(env, bo::TFormProdList::Variant::ScreenSetup, this);
    } catch (const std::exception&) {
        // No item table to pick from: the double click finds nothing.
        ProductList.reset();
    }

    std::array<std::string, 12> pay_types;
    try {
        const shared::TStoreTag store(dir, "StoreTag.Dat");
        for (std::size_t n = 0; n < pay_types.size(); ++n)
            pay_types[n] = platform::trim_right(store.readpay_type(static_cast<int>(n)));
    } catch (const std::exception&) {
        // Names read before the failure are dropped too, so the captions come either from the
        // whole set or from none of it.
        pay_types = {};
    }
    TenderNames = TouchTenderCaptions(pay_types);

    try {
        Table1->SetTableName("DEPT.DBF");
        Table1->SetIndexName("CODE");
        Table1->Open();
        for (Table1->First(); !Table1->Eof(); Table1->Next()) {
            const std::string code = platform::trim(Table1->FieldByName("Code").AsString());
            // A department without a code is left out, since the code is what the key's action
            // holds.
            if (code.empty()) continue;
            ComboBox8f->addItem(
                q(TouchDepartmentEntry(code, platform::trim(Table1->FieldByName("Name").AsString()))));
        }
    } catch (const std::exception&) {
        // No departments to list.
    }
    try {
        // Table1 serves twice: it has listed the departments and from here on stays on the item
        // table for SelectKey and action_of_kind. The index belongs to the former table and is
        // cleared before the name changes.
        Table1->Close();
        Table1->SetIndexName("");
        Table1->SetTableName("PLU.DBF");
        Table1->Open();
    } catch (const std::exception&) {
        // Item look-ups find nothing.
    }
}

void TForm_TouchScreen::set_panel_enabled(bool enabled) {
    GroupBox2->setEnabled(enabled);
    for (QWidget* control : GroupBox2->findChildren<QWidget*>())
        control->setEnabled(enabled);
}

// Empties the property panel and disables it. filling_ keeps property_changed and kind_chosen from
// treating the emptied controls as edits.
void TForm_TouchScreen::clear_panel() {
    filling_ = true;
    for (QLineEdit* edit : {Edit5, Edit6, Edit7, Edit9, Edit10, Edit11, edKeyCode, Edit8d, Edit8e})
        edit->clear();
    for (QComboBox* box : {ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8a,
                           ComboBox8b, ComboBox8c, ComboBox8f}) {
        box->setCurrentIndex(-1);
        if (box->isEditable()) box->setEditText(QString());
    }
    CheckBox1->setChecked(false);
    PageControl1->setCurrentIndex(Empty);
    bbtnOpenFileDialog->hide();
    set_panel_enabled(false);
    filling_ = false;
}

// Shows the selection on the holder frame, so the painted face of the button needs no redraw. Null
// is accepted, for an entry without a control.
void TForm_TouchScreen::set_border(QWidget* button, bool on) {
    if (!button) return;
    if (auto* holder = qobject_cast<QFrame*>(button->parentWidget()))
        holder->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
}

// Returns null for a button that was drawn without an entry. The pointer leads into Entries and
// holds until that list grows or loses an element.
TMenuEntry* TForm_TouchScreen::entry_of(QWidget* button) {
    for (TMenuEntry& entry : Entries)
        if (entry.Info.Kind == TMenuList_info::kKey && entry.Info.Control == button) return &entry;
    return nullptr;
}

// Offers the menus a key can open: the names in ComboBox1 without the one being edited, compared
// regardless of case.
void TForm_TouchScreen::fill_menu_names() {
    ComboBox8b->clear();
    for (int i = 0; i < ComboBox1->count(); ++i) {
        const QString name = ComboBox1->itemText(i);
        if (name.compare(q(LoadedSection), Qt::CaseInsensitive) != 0) ComboBox8b->addItem(name);
    }
}

// Makes `entry` the edited key and shows its line in the panel; null, or a line with three fields
// or fewer, blanks the panel instead. The whole filling runs under filling_, so nothing is written
// back to the line. The former SelectedKey is still used here to remove its border, so whoever
// deletes that key has to clear the pointer first.
void TForm_TouchScreen::SelectKey(TMenuList_info* entry) {
    if (SelectedKey) set_border(SelectedKey->Control, false);
    plu_found_ = {};
    SelectedKey = entry;
    const TouchKeyLine line(entry ? entry->Text : std::string());
    if (!entry || line.Fields().size() <= 3) {
        for (QToolButton* button : KeyButtons())
            set_border(button, false);
        clear_panel();
        // The clicked cell is forgotten as well. Callers that still need it, such as AddKey, must
        // use it before they drop the selection.
        ClickColumn = ClickRow = 0;
        return;
    }
    filling_ = true;
    set_panel_enabled(true);
    Edit5->setText(q(line.Field(4)));
    Edit6->setText(q(TouchNumberText(line.Column())));
    Edit7->setText(q(TouchNumberText(line.Row())));
    KeyShortCut = line.ShortCut();
    edKeyCode->setText(line.ShortCutField().empty() ? QString() : q(short_cut_text(KeyShortCut)));
    const int number_at = ComboBox7->findText(QString::number(entry->KeyNumber));
    ComboBox7->setCurrentIndex(number_at);

    ComboBox8a->setEditText(q(line.Field(3)));
    const TouchKeyAction action = line.KeyAction();
    const int kind = static_cast<int>(action.Kind);
    // This fires kind_chosen, which returns at once under filling_. The page and its value are
    // therefore set by the switch below.
    ComboBox6->setCurrentIndex(kind);
    bbtnOpenFileDialog->hide();
    switch (action.Kind) {
    case TouchKeyKind::KeyPress:
        PageControl1->setCurrentIndex(KeyNames);
        break;
    case TouchKeyKind::SubMenu:
        PageControl1->setCurrentIndex(Menus);
        // The list has to be filled before the search, as it depends on the open menu.
        fill_menu_names();
        ComboBox8b->setCurrentIndex(ComboBox8b->findText(q(action.Value), Qt::MatchFixedString));
        break;
    case TouchKeyKind::Function:
        PageControl1->setCurrentIndex(Functions);
        ComboBox8c->setCurrentIndex(ComboBox8c->findText(q(platform::upper_text(action.Value))));
        break;
    case TouchKeyKind::TransMenu:
        PageControl1->setCurrentIndex(TransMenu);
        Edit8d->setText(q(action.Value));
        break;
    case TouchKeyKind::PresetPlu:
        PageControl1->setCurrentIndex(Code);
        Edit8e->setText(q(action.Value));
        if (Table1) {
            try {
                if (!Table1->Active()) Table1->Open();
                // Notes the code as already found. look_up then skips it, so a caption the user
                // has given to this key is not replaced by the item's description as long as the
                // code stays the same.
                if (Table1->Locate("CODE", {action.Value})) plu_found_ = {true, action.Value};
            } catch (const std::exception&) {
                plu_found_ = {};
            }
        }
        break;
    case TouchKeyKind::Department: {
        PageControl1->setCurrentIndex(Departments);
        int found = -1;
        // Searches from the end, so of two entries with the same code the later one is chosen. A
        // code that is not listed is shown as plain text.
        for (int i = ComboBox8f->count() - 1; i >= 0 && found < 0; --i)
            if (TouchDepartmentOf(ComboBox8f->itemText(i).toStdString()).Code == action.Value) found = i;
        ComboBox8f->setCurrentIndex(found);
        if (found < 0) ComboBox8f->setEditText(q(action.Value));
        break;
    }
    case TouchKeyKind::Modifier:
        PageControl1->setCurrentIndex(Code);
        Edit8e->setText(q(action.Value));
        if (ModifierTable) {
            modifier_found_ = {};
            // As with the item code, this marks the modifier as found without touching the
            // caption, hence the false.
            look_up(*ModifierTable, true, modifier_found_, action.Value, false);
        }
        break;
    case TouchKeyKind::Program:
        PageControl1->setCurrentIndex(Code);
        Edit8e->setText(q(action.Value));
        bbtnOpenFileDialog->show();
        break;
    default:
        PageControl1->setCurrentIndex(Empty);
        break;
    }

    Edit9->setText(q(TouchNumberText(line.Height())));
    Edit10->setText(q(TouchNumberText(line.Width())));
    // An empty colour field is shown as SILVER, but the line keeps it empty until the user changes
    // the colour.
    show_in_list(ComboBox2, line.Field(5).empty() ? std::string("SILVER") : line.Field(5));
    show_in_list(ComboBox3, line.Field(8));
    Edit11->setText(line.Field(9).empty() ? QString()
                                          : q(TouchNumberText(shared::TouchNumber(line.Field(9)))));
    const shared::LayoutFont font = line.Font(screen_, area_font_);
    // When the line names no font from the list, the panel shows the family and size the key is
    // really drawn with, as worked out from the area's font.
    if (ComboBox3->currentIndex() < 0) {
        show_in_list(ComboBox3, font.family);
        Edit11->setText(QString::number(font.point_size));
    }
    std::string font_color = line.Field(10);
    if (font_color.empty()) {
        const std::vector<std::string> names = TouchFontColorNames();
        const auto& table = shared::kLayoutColors;
        // The colour serves as an index into kLayoutColors, so the range is tested first. A colour
        // that ComboBox4 does not offer leaves the box empty.
        const bool listed =
            font.color >= 0 && font.color < static_cast<int>(table.size()) &&
            std::find(names.begin(), names.end(), std::string(table[font.color].name)) != names.end();
        font_color = listed ? std::string(table[font.color].name) : std::string();
    }
    show_in_list(ComboBox4, font_color);
    const char justification = line.Justification();
    // Follows the order of the list: 0 left, 1 centre, 2 right.
    ComboBox5->setCurrentIndex(justification == 'C' ? 1 : justification == 'R' ? 2 : 0);
    CheckBox1->setChecked(line.ReturnsHome());
    filling_ = false;
    set_border(entry->Control, true);
}

// Writes the changed control into its field of the selected key's line through store_field. It
// does nothing while the panel is being filled or when no key is selected. The controls of the
// pages share the last branch, since together with the kind in ComboBox6 they make up the one
// action field.
void TForm_TouchScreen::property_changed(QObject* control) {
    if (filling_ || !SelectedKey) return;
    const TouchKeyLine line(SelectedKey->Text);
    // TouchNumberEdit gets the stored text and the typed one and may return nothing; the field
    // then keeps its value.
    auto number = [&](int field, const QLineEdit* edit) {
        if (const auto text = TouchNumberEdit(line.Field(field), edit->text().toStdString()))
            store_field(field, *text);
    };
    if (control == Edit6) {
        number(1, Edit6);
    } else if (control == Edit7) {
        number(2, Edit7);
    } else if (control == Edit10) {
        number(6, Edit10);
    } else if (control == Edit9) {
        number(7, Edit9);
    } else if (control == Edit5) {
        store_field(kCaptionField, Edit5->text().toStdString());
    } else if (control == Edit11) {
        store_field(9, Edit11->text().toStdString());
    } else if (control == ComboBox2) {
        store_field(5, text_of(ComboBox2));
    } else if (control == ComboBox3) {
        store_field(8, text_of(ComboBox3));
    } else if (control == ComboBox4) {
        store_field(10, text_of(ComboBox4));
    } else if (control == ComboBox5) {
        if (const auto letter = TouchJustificationLetter(text_of(ComboBox5))) store_field(11, *letter);
    } else if (control == CheckBox1) {
        store_field(kHomeField, CheckBox1->isChecked() ? "HOME" : "");
    } else if (control == ComboBox8a || control == ComboBox8b || control == ComboBox8c || control == Edit8d ||
               control == Edit8e || control == ComboBox8f || control == ComboBox6) {
        const std::string action = action_of_kind(ComboBox6->currentIndex());
        // An empty action means that the kind has nothing to write yet, and the key keeps its
        // former action.
        if (!action.empty()) store_field(3, action);
    }
}

// Builds the action text from the kind and the control on its page. It is not a plain query: for a
// function, item, department or modifier it may also set the caption. That is not lost when the
// caller stores the action afterwards, because store_field parses the key's current text again
// each time. An index of -1, with no kind chosen, ends in the default branch.
std::string TForm_TouchScreen::action_of_kind(int kind) {
    const std::string code = Edit8e->text().toStdString();
    switch (static_cast<TouchKeyKind>(kind)) {
    case TouchKeyKind::KeyPress:
        return TouchKeyActionText(TouchKeyKind::KeyPress, text_of(ComboBox8a));
    case TouchKeyKind::SubMenu:
        return TouchKeyActionText(TouchKeyKind::SubMenu, text_of(ComboBox8b));
    case TouchKeyKind::Function: {
        const std::string name = text_of(ComboBox8c);
        if (name.empty()) return {};
        store_caption(TouchFunctionCaption(name, TenderNames));
        return TouchKeyActionText(TouchKeyKind::Function, name);
    }
    case TouchKeyKind::TransMenu:
        return TouchKeyActionText(TouchKeyKind::TransMenu, Edit8d->text().toStdString());
    case TouchKeyKind::PresetPlu:
        // Without Table1 the code is still written, just with no caption looked up. A modifier
        // differs: without its table no action is written.
        if (Table1) look_up(*Table1, false, plu_found_, code, true);
        return TouchKeyActionText(TouchKeyKind::PresetPlu, code);
    case TouchKeyKind::Department: {
        const TouchDepartmentChoice choice = TouchDepartmentOf(text_of(ComboBox8f));
        if (choice.Caption) store_caption(*choice.Caption);
        return TouchKeyActionText(TouchKeyKind::Department, choice.Code);
    }
    case TouchKeyKind::Modifier:
        if (!ModifierTable) return {};
        look_up(*ModifierTable, true, modifier_found_, code, true);
        return TouchKeyActionText(TouchKeyKind::Modifier, code);
    case TouchKeyKind::Program:
        return TouchKeyActionText(TouchKeyKind::Program, code);
    case TouchKeyKind::PrevMenu:
    case TouchKeyKind::FrontEndScreen:
        return TouchKeyActionText(static_cast<TouchKeyKind>(kind), "");
    default:
        // The rental kinds write no action.
        return {};
    }
}

// Finds a code in the table and, if asked, takes its DESC as the key's caption. `state` remembers
// the last code found. Changing 123 to 12 and back: if 12 is not found the state is cleared, so
// 123 is looked up again and sets the caption anew. An error while reading counts as not found.
bool TForm_TouchScreen::look_up(bo::TOrvantaTable& table, bool close_after, LookUpState& state,
                                const std::string& code, bool caption) {
    if (state.Found && state.Code == code) return false;
    bool found = false;
    std::string desc;
    try {
        if (!table.Active()) {
            table.Open();
            // The index is set after each opening, because this table is closed again at the end;
            // the item table comes with close_after false and stays open.
            if (close_after) table.SetIndexName("code");
        }
        found = table.Locate("CODE", {code});
        if (found) desc = platform::trim_right(table.FieldByName("DESC").AsString());
    } catch (const std::exception&) {
        found = false;
    }
    if (close_after) {
        try {
            table.Close();
        } catch (const std::exception&) {
        }
    }
    state = found ? LookUpState{true, code} : LookUpState{};
    if (found && caption) store_caption(desc);
    return found;
}

// Stores the caption and mirrors it in Edit5 with signals blocked, so it does not come back
// through property_changed. The field is read back instead of showing `caption`, since the line
// may hold it in the form TouchFieldText gives it.
void TForm_TouchScreen::store_caption(const std::string& caption) {
    store_field(kCaptionField, caption);
    const QSignalBlocker quiet(Edit5);
    Edit5->setText(q(TouchKeyLine(SelectedKey ? SelectedKey->Text : std::string()).Field(kCaptionField)));
}

// The one place where an edit in the panel reaches the key's line. It parses the current text,
// replaces the field, puts the text back into the entry and passes the field number on as `part`:
// 6 resizes and repaints the key, 1 just moves it. The content then grows if the key reaches
// beyond it.
void TForm_TouchScreen::store_field(int field, const std::string& text) {
    if (!SelectedKey) return;
    TouchKeyLine line(SelectedKey->Text);
    // Compared in stored form, so setting a field to what it already holds neither repaints the
    // key nor marks the menu as changed.
    if (line.Field(field) == TouchFieldText(text)) return;
    line.SetField(field, text);
    SelectedKey->Text = line.Text();
    if (field != kHomeField && SelectedKey->Control) {
        auto* button = static_cast<QToolButton*>(SelectedKey->Control);
        ApplyKeyFields(button, line, field, SelectedKey->KeyNumber, false);
        grow_content(button->parentWidget());
    }
    Saved = false;
}

// Shows the page for a newly chosen kind and empties its control. The key keeps its old action
// until a value is entered there: going from Function to Department changes nothing in the line
// before ComboBox8f changes.
void TForm_TouchScreen::kind_chosen(int kind) {
    if (filling_) return;
    bbtnOpenFileDialog->hide();
    // The blockers last until the function returns, so emptying a control below does not write a
    // half-made action.
    const QSignalBlocker quiet_a(ComboBox8a), quiet_b(ComboBox8b), quiet_c(ComboBox8c), quiet_d(Edit8d),
        quiet_e(Edit8e), quiet_f(ComboBox8f);
    switch (static_cast<TouchKeyKind>(kind)) {
    case TouchKeyKind::KeyPress:
        PageControl1->setCurrentIndex(KeyNames);
        ComboBox8a->setCurrentIndex(-1);
        ComboBox8a->setEditText(QString());
        return;
    case TouchKeyKind::SubMenu:
        PageControl1->setCurrentIndex(Menus);
        fill_menu_names();
        ComboBox8b->setCurrentIndex(-1);
        return;
    case TouchKeyKind::Function:
        PageControl1->setCurrentIndex(Functions);
        ComboBox8c->setCurrentIndex(-1);
        return;
    case TouchKeyKind::TransMenu:
        PageControl1->setCurrentIndex(TransMenu);
        Edit8d->clear();
        return;
    case TouchKeyKind::PresetPlu:
    case TouchKeyKind::Modifier:
    case TouchKeyKind::Program:
        PageControl1->setCurrentIndex(Code);
        Edit8e->clear();
        if (static_cast<TouchKeyKind>(kind) == TouchKeyKind::Program) bbtnOpenFileDialog->show();
        return;
    case TouchKeyKind::Department:
        PageControl1->setCurrentIndex(Departments);
        ComboBox8f->setCurrentIndex(-1);
        ComboBox8f->setEditText(QString());
        return;
    default:
        PageControl1->setCurrentIndex(Empty);
        // These kinds have no value to wait for, so the action is written at once. For the rental
        // kinds action_of_kind returns an empty text and the line stays as it is.
        property_changed(ComboBox6);
        return;
    }
}

// Handles a click at `at`, in coordinates of the scrolled content: notes the grid cell, selects a
// key under the point and enables the fitting menu actions. A click on free space leaves the
// selection alone, which is what lets Move Button bring the selected key to that cell. With `open`
// false the menu is not shown.
void TForm_TouchScreen::KeyPopup(QPoint at, bool open) {
    // With a margin of 4 and a unit of 40, x = 130 gives (130 - 4) / 40 = 3. A unit of 0 would
    // divide by zero, so the former cell is kept.
    if (UnitWidth != 0) ClickColumn = (at.x() - Margin) / UnitWidth;
    if (UnitHeight != 0) ClickRow = (at.y() - Margin) / UnitHeight;
    QToolButton* under = nullptr;
    for (QToolButton* button : KeyButtons())
        if (button->parentWidget()->geometry().contains(at)) under = button;
    if (under) {
        TMenuEntry* entry = entry_of(under);
        SelectKey(entry ? &entry->Info : nullptr);
    }
    AddButton2->setEnabled(!under);
    DeleteButton2->setEnabled(under != nullptr);
    MoveButton2->setEnabled(!under && SelectedKey);
    Image2->setEnabled(SelectedKey != nullptr);
    if (open) PopupMenu1->popup(QCursor::pos());
}

// Adds a key at the clicked cell, modelled on the selected key if there is one, and selects it.
// The placement is filled in by hand, the way BuildKeys gets it from PlaceTouchKeys, so both go
// through ApplyKeyFields.
void TForm_TouchScreen::AddKey() {
    if (filling_) return;
    std::optional<TouchKeyLine> selected;
    if (SelectedKey) selected = TouchKeyLine(SelectedKey->Text);
    // Has to come before the selection is dropped: SelectKey(nullptr) sets ClickColumn and
    // ClickRow back to 0.
    const TouchKeyLine line(TouchAddedKeyLine(selected ? &*selected : nullptr, ClickColumn, ClickRow));
    // The entry list grows: the selection is let go first.
    SelectKey(nullptr);
    QWidget* content = ensure_scroller()->widget();
    QToolButton* button = new_key_button(content);
    const TouchKeyAction action = line.KeyAction();
    TouchKeyPlacement placed;
    placed.Line = &line;
    placed.Number = static_cast<int>(key_order_.size()) + 1;
    placed.Button = true;
    placed.Entry = !action.Action.empty();
    // Counted after ensure_scroller, which may itself append the menu entry. With the menu and
    // three keys in Entries the new key gets position 5.
    placed.EntryPosition = static_cast<int>(Entries.size()) + 1;
    placed.Tag = TouchKeyTag(placed.EntryPosition, action.Modifiers, line.ReturnsHome());
    ApplyKeyFields(button, line, 0, placed.Number, true, &placed);
    key_order_.push_back({button, {}});
    button->parentWidget()->show();
    grow_content(button->parentWidget());
    Saved = false;
    UpdateKeyCount();
    SelectKey(&Entries.back().Info);
}

// The command comes from the File menu and has no clicked point, so the key goes to cell 0, 0.
void TForm_TouchScreen::NewKey() {
    ClickColumn = ClickRow = 0;
    AddKey();
}

// Works through the edit fields: each setText reaches property_changed, which stores the value and
// moves the key. The panel and the line thus stay in step.
void TForm_TouchScreen::MoveKey() {
    if (!SelectedKey) return;
    Edit6->setText(QString::number(ClickColumn));
    Edit7->setText(QString::number(ClickRow));
}

// Brings numbers and tags back in line after an entry has been removed. A key's number is its
// place in key_order_, where lines kept as text count too; its tag holds its place in Entries.
void TForm_TouchScreen::renumber_keys() {
    for (std::size_t i = 0; i < key_order_.size(); ++i)
        if (TMenuEntry* entry = key_order_[i].Button ? entry_of(key_order_[i].Button) : nullptr)
            entry->Info.KeyNumber = static_cast<int>(i) + 1;
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const TMenuList_info& info = Entries[i].Info;
        if (info.Kind != TMenuList_info::kKey || !info.Control) continue;
        const int tag = info.Control->property("tag").toInt();
        // Replaces the position and keeps the other bits of the tag. Without this, KeyClicked
        // would select the neighbour, as the entries behind the deleted one have moved up.
        info.Control->setProperty("tag", (tag & ~kTagEntryMask) | kTagKey | static_cast<int>(i + 1));
    }
}

// Removes the selected key from key_order_, from Entries and from the screen, then selects the key
// that moves into its place. With menu, A, B and C in Entries, deleting B at index 2 brings C to
// index 2, and C is selected; after deleting C nothing is.
void TForm_TouchScreen::DeleteKey() {
    if (!SelectedKey) return;
    std::size_t at = 0;
    while (at < Entries.size() && &Entries[at].Info != SelectedKey)
        ++at;
    if (at == Entries.size() || SelectedKey->Kind != TMenuList_info::kKey) return;
    QWidget* button = SelectedKey->Control;
    // Cleared before the entry and its button go, because SelectKey below would otherwise take the
    // border off a deleted widget.
    SelectedKey = nullptr;
    key_order_.erase(std::remove_if(key_order_.begin(), key_order_.end(),
                                    [button](const KeySlot& slot) { return slot.Button == button; }),
                     key_order_.end());
    Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(at));
    if (button) delete button->parentWidget(); // the holder with its button
    // Count and numbers come before the new selection, since SelectKey looks up the key's number
    // in ComboBox7.
    UpdateKeyCount();
    renumber_keys();
    if (at < Entries.size() && Entries[at].Info.Kind == TMenuList_info::kKey)
        SelectKey(&Entries[at].Info);
    else
        SelectKey(nullptr);
    Saved = false;
}

void TForm_TouchScreen::ChooseImage() {
    if (!SelectedKey) return;
    platform::ui::FileDialogRequest request;
    request.mode = platform::ui::FileDialogMode::Open;
    request.filter = "Pictures|*.bmp;*.jpg|All Files|*.*";
    request.initial_dir = resolved_or_same(ImagesDir);
    const std::optional<std::string> chosen = ui_.file_dialog(request);
    if (!chosen) return;
    // The line gets the bare file name without its folder. A cancelled dialog changes nothing.
    KeyImageName = file_name_of(*chosen);
    store_field(kPictureField, KeyImageName);
}

// Takes a pressed key as the shortcut, shows it as text and stores it as "sckey" plus the code in
// decimal, so a code of 16449 becomes "sckey16449".
void TForm_TouchScreen::CaptureShortCut(int vk, bool shift, bool ctrl, bool alt) {
    edKeyCode->clear();
    ui_.pump_events(0);
    KeyShortCut = TouchShortCutCode(vk, shift, ctrl, alt);
    edKeyCode->setText(q(short_cut_text(KeyShortCut)));
    if (!filling_) store_field(kShortCutField, "sckey" + std::to_string(KeyShortCut));
}

void TForm_TouchScreen::ClearShortCut() {
    edKeyCode->clear();
    KeyShortCut = 0;
    // No shortcut is stored as code 0, not as an empty field.
    if (!filling_) store_field(kShortCutField, "sckey0");
}

// Moves the key by a tenth of a grid cell. UP passes dy -1, so -0.1 is applied to the row in
// Edit7; a step with dy 0 goes to the column in Edit6. The new text in the edit field reaches the
// line through property_changed.
void TForm_TouchScreen::Nudge(int dx, int dy) {
    if (filling_ || !SelectedKey) return;
    QLineEdit* edit = dy != 0 ? Edit7 : Edit6;
    const double delta = 0.1 * (dy != 0 ? dy : dx);
    if (const auto text = TouchNudged(edit->text().toStdString(), delta)) edit->setText(q(*text));
}

void TForm_TouchScreen::LookUpProduct() {
    if (!ProductList) return;
    const std::string code = ProductList->SelectProduct("");
    // Setting the text counts as an edit, so property_changed stores the code, and for an item key
    // the caption follows from the table.
    if (!code.empty()) Edit8e->setText(q(code));
}

// Opens the dialog where the present program lies: "tools/run.exe" gives the folder "tools" and
// the name "run.exe". Unlike ChooseImage this keeps the whole path that was chosen.
void TForm_TouchScreen::ChooseProgram() {
    platform::ui::FileDialogRequest request;
    request.mode = platform::ui::FileDialogMode::Open;
    request.filter = "All Files|*.*";
    const std::string current = Edit8e->text().toStdString();
    const std::size_t slash = current.find_last_of("/\\");
    if (slash != std::string::npos) request.initial_dir = resolved_or_same(current.substr(0, slash));
    request.file_name = file_name_of(current);
    const std::optional<std::string> chosen = ui_.file_dialog(request);
    if (chosen) Edit8e->setText(q(*chosen));
}

// The number is matched against KeyNumber and not used as an index into Entries, which also holds
// the menu entry. A number without a key clears the selection.
void TForm_TouchScreen::KeyNumberChosen(int index) {
    const int number = ComboBox7->itemText(index).toInt();
    for (TMenuEntry& entry : Entries) {
        if (entry.Info.Kind == TMenuList_info::kKey && entry.Info.KeyNumber == number) {
            SelectKey(&entry.Info);
            return;
        }
    }
    SelectKey(nullptr);
}

// Asks first, and a No returns with Saved as it was. The lines go out in the order of key_order_:
// kept text as it was read, keys with the present text of their entry. If writing fails the error
// is shown and the menu still counts as changed.
void TForm_TouchScreen::SaveOpenMenu() {
    if (ui_.message_dlg("Save Changes", platform::ui::DialogType::Confirmation,
                        platform::ui::buttons::YesNo) != platform::ui::ModalResult::Yes)
        return;
    std::vector<std::string> lines;
    for (const KeySlot& slot : key_order_) {
        if (!slot.Button) {
            lines.push_back(slot.Line);
        } else if (const TMenuEntry* entry = entry_of(slot.Button)) {
            lines.push_back(entry->Info.Text);
        }
    }
    // With no menu chosen there is no section to write under, so the file is left alone.
    if (ComboBox1->currentIndex() >= 0 && !LoadedSection.empty()) {
        const TouchGridFields fields{Edit1->text().toStdString(), Edit2->text().toStdString(),
                                     Edit3->text().toStdString(), Edit4->text().toStdString()};
        try {
            WriteTouchMenu(FileName, TouchMenuForSave(LoadedSection, fields, lines));
        } catch (const std::exception& error) {
            // The changes stay unsaved; the file is as it was.
            ui_.error("Error", error.what());
            return;
        }
    }
    // Read again because the file may now hold a section that it did not have before.
    SetIniFile(std::make_unique<Tmy_IniFile>(FileName));
    Saved = true;
}

// Serves the shortcut field, the code field and the key area. Returning true ends the event here;
// the rest goes on to the base class.
bool TForm_TouchScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edKeyCode && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int vk = platform::ui::vk_of(*key);
        // Shift, Ctrl, Alt or Meta alone is not a shortcut yet; it counts as a modifier once
        // another key is pressed with it.
        const bool modifier_only = key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control ||
                                   key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta;
        if (vk != 0 && !modifier_only && edKeyCode->isEnabled())
            CaptureShortCut(vk, key->modifiers() & Qt::ShiftModifier, key->modifiers() & Qt::ControlModifier,
                            key->modifiers() & Qt::AltModifier);
        // True for each key press, captured or not, so nothing is typed into the field as ordinary
        // text.
        return true;
    }
    if (watched == Edit8e && event->type() == QEvent::MouseButtonDblClick) {
        LookUpProduct();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* content = Scroller ? Scroller->widget() : nullptr;
        if (widget && content && widget == content) {
            KeyPopup(mouse->position().toPoint());
            return true;
        }
        // A left release on a key is left to the button, whose click selects it through
        // KeyClicked. Other mouse buttons open the menu; the point is mapped from the button to
        // the content, as KeyPopup expects.
        if (widget && content && qobject_cast<QToolButton*>(widget) && mouse->button() != Qt::LeftButton) {
            KeyPopup(widget->mapTo(content, mouse->position().toPoint()));
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

} // namespace termsetup
