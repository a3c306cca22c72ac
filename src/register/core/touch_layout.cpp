// Touch key panels: building, faces and tear-down.
#include "register/core/touch_layout.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "register/core/function_names.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/screen/layout_values.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr const char* kTagProperty = "touchTag";
constexpr int kDefaultFontSize = 8;
constexpr int kFirstTenderFunction = 10;
constexpr int kLastTenderFunction = 21;

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool is_installed_family(const QString& name) {
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(),
                       [&](const QString& family) { return family.compare(name, Qt::CaseInsensitive) == 0; });
}

// What a key draws: its face (the same size as the key) over the style's bevel.
struct KeyFace {
    QImage image;
    std::function<void(QAbstractButton&, int, platform::ui::ShiftState)> keyDown;
};

// A focusable key (push button).
class TouchPushKey : public QPushButton {
public:
    explicit TouchPushKey(QWidget* parent) : QPushButton(parent) {}
    KeyFace face;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        painter.drawImage(0, 0, face.image);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (face.keyDown)
            face.keyDown(*this, platform::ui::vk_of(*event), platform::ui::shift_of(*event));
        else
            QPushButton::keyPressEvent(event);
    }
};

// A flat speed key (tool button) that never takes the focus.
class TouchSpeedKey : public QToolButton {
public:
    explicit TouchSpeedKey(QWidget* parent) : QToolButton(parent) {
        setAutoRaise(true);
        setFocusPolicy(Qt::NoFocus);
    }
    KeyFace face;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        painter.drawImage(0, 0, face.image);
    }
};

KeyFace* face_of(QAbstractButton& key) {
    if (auto* push = dynamic_cast<TouchPushKey*>(&key)) return &push->face;
    if (auto* speed = dynamic_cast<TouchSpeedKey*>(&key)) return &speed->face;
    return nullptr;
}

// Keeps a panel filling its parent.
class FillParent : public QObject {
public:
    FillParent(QWidget& panel, QWidget& parent) : QObject(&panel), panel_(panel) {
        parent.installEventFilter(this);
        panel_.setGeometry(parent.rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == panel_.parentWidget())
            panel_.setGeometry(panel_.parentWidget()->rect());
        return false;
    }

private:
    QWidget& panel_;
};

int whole(std::string_view text) {
    return static_cast<int>(std::trunc(TouchNumber(text)));
}

// The caption's first bracketed part ("[" up to the next "]") replaced by `with`.
std::string replace_first_bracket(const std::string& text, const std::string& with) {
    const std::size_t open = text.find('[');
    if (open == std::string::npos) return text;
    const std::size_t close = text.find(']', open);
    if (close == std::string::npos) return text;
    return text.substr(0, open) + with + text.substr(close + 1);
}

std::string format_price(double price, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, price);
    return text;
}

// The item's price for an item key's caption ("" when the item is not found).
std::string item_price_text(RegisterContext& context, const std::string& code) {
    TTablePlu& items = main_form_tables(context).Items;
    std::string text;
    if (items.FindCode(code)) {
        const int decimals = items.FieldByName("serial_").AsInteger() == 8 ? 3 : 2;
        text = format_price(items.FieldByName("price").AsFloat(), decimals);
    }
    items.RestorePosition();
    return text;
}

// Whether the off-menu table takes the item off the menu (a record with a non-empty remove).
bool item_off_menu(RegisterContext& context, const std::string& code) {
    if (!context.touchOffMenu) context.touchOffMenu = std::make_unique<TTableOffMenu>(context.settings());
    TTableOffMenu& table = *context.touchOffMenu;
    table.EnsureActive();
    table.SetIndexName("code");
    table.SetKey();
    table.FieldByName("code").SetAsString(code);
    if (!table.GotoKey()) return false;
    return !platform::trim(table.FieldByName("remove").AsString()).empty();
}

// The store's tender name `n` (0..11).
std::string tender_name(RegisterContext& context, int n) {
    RegisterSettings& settings = context.settings();
    return settings.text(settings.store_block(), shared::storetag_field(shared::StoreTagField::pay_type), n);
}

// The native path of an existing file of the images folder, or "" (no folder, no such file,
// or a path that cannot be resolved).
QString image_path(const RegisterContext& context, const std::string& name) {
    const std::string folder = TouchImagesFolder(context.data().working_directory());
    if (folder.empty()) return {};
    try {
        const std::string path = platform::fs::join(folder, name);
        if (!platform::fs::file_exists(path)) return {};
        return qs(platform::fs::resolve(path));
    } catch (const platform::Error&) {
        return {};
    }
}

Qt::Alignment alignment_of(std::string_view field) {
    const char c = field.empty() ? 'L' : field[0];
    if (c == 'C' || c == 'c') return Qt::AlignHCenter;
    if (c == 'R' || c == 'r') return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Draws the caption in (3, 3) to (width - 6, height - 6); a centred caption that fits is
// centred vertically.
void draw_caption(QPainter& painter, const QString& caption, Qt::Alignment align, int width, int height) {
    QRect rect(QPoint(3, 3), QPoint(width - 6 - 1, height - 6 - 1));
    const int flags = static_cast<int>(align) | Qt::AlignTop | Qt::TextWordWrap;
    if (align & Qt::AlignHCenter) {
        const int text_height = painter.fontMetrics().boundingRect(rect, flags, caption).height();
        if (text_height < rect.height() + 3) {
            const int shift = ((height - 6) - 3 - text_height) / 2 - 1;
            rect.adjust(0, shift, 0, -shift);
        }
    }
    painter.drawText(rect, flags, caption);
}

// The drawn face: the colour fill and the caption.
QImage drawn_face(int width, int height, const QColor& colour, const QString& caption, Qt::Alignment align,
                  const QFont& font, const QColor& font_colour) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(1, 1), QPoint(width - 3 - 1, height - 3 - 1)), colour);
    painter.setFont(font);
    painter.setPen(font_colour);
    draw_caption(painter, caption, align, width, height);
    return image;
}

// A speed key's picture face: the picture on a glyph of at least (width - 5) x (height - 5),
// the caption lines laid over it top-down at the left edge, combined by AND so dark text shows.
// Answers a null image when the picture cannot be loaded.
QImage picture_face(const QString& path, int width, int height, const QString& caption, const QFont& font,
                    const QColor& font_colour) {
    QImage picture;
    if (!picture.load(path)) return {};
    const bool bmp = path.toLower().contains(".bmp");
    QSize glyph_size(std::max(width - 5, 1), std::max(height - 5, 1));
    if (bmp) glyph_size = glyph_size.expandedTo(picture.size());
    QImage glyph(glyph_size, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    {
        QPainter painter(&glyph);
        painter.drawImage(0, 0, picture);
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        painter.setFont(font);
        painter.setPen(font_colour);
        const QFontMetrics metrics(font);
        int y = 0;
        for (const QString& line : caption.split('|')) {
            painter.drawText(0, y + metrics.ascent(), line);
            y += metrics.height();
        }
    }
    QImage face(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.drawImage((width - glyph.width()) / 2, (height - glyph.height()) / 2, glyph);
    return face;
}

} // namespace

int TouchKeyTag(const QWidget& key) {
    return key.property(kTagProperty).toInt();
}

void ConfigureTouchKey(RegisterContext& context, QAbstractButton& key, const std::vector<std::string>& fields,
                       int number, QFont* font, bool show_previous, int menu_index, KeypadList* list) {
    // Place, caption, font, alignment.
    const TouchKeyRect rect =
        TouchKeyGeometry(fields, context.touchCellWidth, context.touchCellHeight, context.touchMargin);
    std::string caption = platform::trim_left(TouchField(fields, 3));
    QColor font_colour = Qt::black;
    if (font) {
        const QString name = qs(TouchField(fields, 7));
        if (!name.isEmpty() && is_installed_family(name))
            font->setFamily(name);
        else
            font->setFamily(QFontDatabase::systemFont(QFontDatabase::TitleFont).family());
        const double size = TouchNumber(TouchField(fields, 8));
        const int points =
            TouchField(fields, 8).empty() || size < 1 ? kDefaultFontSize : static_cast<int>(size);
        font->setPointSize(points);
        font_colour = shared::ParseLayoutColor(upper_ascii(platform::trim(TouchField(fields, 9))), Qt::black);
        key.setFont(*font);
    }
    const Qt::Alignment align = alignment_of(TouchField(fields, 10));

    // Action, tag and list entry.
    TouchAction action = ParseTouchAction(TouchField(fields, 2));
    int tag = action.tag;
    if (upper_ascii(platform::trim(TouchField(fields, 11))) == "HOME") tag |= touch_tag::Home;
    if (list && action.kind != touch_kind::None) {
        KeypadEntry entry;
        entry.section = action.text;
        entry.kind = action.kind;
        entry.parent = menu_index;
        entry.button = &key;
        entry.key = number;
        list->push_back(std::move(entry));
        tag |= static_cast<int>(list->size()) & touch_tag::NumberMask;
    }
    key.setProperty(kTagProperty, tag);
    if (action.kind == touch_kind::PreviousMenu) key.setVisible(show_previous);

    // Tender names, item prices and off-menu items.
    const std::string picture = TouchPictureField(fields);
    const int function = (tag & touch_tag::Function) ? (tag & touch_tag::NumberMask) : 0;
    if (function >= kFirstTenderFunction && function <= kLastTenderFunction && picture.empty() &&
        (caption.empty() || upper_ascii(caption).find("TENDER") != std::string::npos))
        caption = tender_name(context, function - kFirstTenderFunction);
    if (action.tag_word == "[PLU]") {
        const std::string code = replace_first_bracket(platform::trim_left(TouchField(fields, 2)), "");
        if (upper_ascii(caption).find("[PRICE]") != std::string::npos)
            caption = replace_first_bracket(caption, item_price_text(context, code));
        if (item_off_menu(context, code)) key.setVisible(false);
    }

    // Size and face.
    key.setGeometry(rect.left, rect.top, rect.width, rect.height);
    key.setText(qs(caption));
    const QFont face_font = font ? *font : key.font();
    const QString face_caption = qs(caption);
    KeyFace* face = face_of(key);
    const bool speed = dynamic_cast<TouchSpeedKey*>(&key) != nullptr;
    QImage image;
    if (speed && !picture.empty()) {
        const QString path = image_path(context, picture);
        if (!path.isEmpty())
            image = picture_face(path, rect.width, rect.height, face_caption, face_font, font_colour);
    }
    if (image.isNull()) {
        const QColor colour =
            shared::ParseLayoutColor(upper_ascii(platform::trim_left(TouchField(fields, 4))),
                                     QApplication::palette().color(QPalette::Button));
        QString lines = face_caption;
        lines.replace('|', '\n');
        image = drawn_face(rect.width, rect.height, colour, lines, align, face_font, font_colour);
    }
    if (face) face->image = image;
    key.update();

    // The shortcut list (speed keys of a menu).
    const std::string shortcut = TouchShortcutField(fields);
    if (speed && list && !shortcut.empty() && menu_index >= 0 && menu_index < static_cast<int>(list->size()))
        context.touchShortcutList.push_back(
            {(*list)[static_cast<std::size_t>(menu_index)].section + ":" + shortcut, &key});
}

int BuildTouchKeys(RegisterContext& context, const std::vector<std::string>& lines, QWidget& parent,
                   std::string_view name, const TouchKeyHandlers& handlers, KeypadList* list, int menu_index,
                   bool focusable) {
    return BuildTouchKeyFields(context, lines, nullptr, parent, name, handlers, list, menu_index, focusable);
}

int BuildTouchKeyFields(RegisterContext& context, const std::vector<std::string>& lines,
                        const std::vector<std::vector<std::string>>* keys, QWidget& parent,
                        std::string_view name, const TouchKeyHandlers& handlers, KeypadList* list,
                        int menu_index, bool focusable) {
    const std::string kAbsent = "\x01";
    const int count = TouchKeyCount(lines);
    if (count <= 0) return 0;
    if (const std::string size = TmyIniFile::ReadSectionValue(lines, "SIZE", kAbsent); size != kAbsent) {
        const std::vector<std::string> parts = SplitTouchKeyLine(size);
        SetTouchCellWidth(context, whole(TouchField(parts, 0)));
        SetTouchCellHeight(context, whole(TouchField(parts, 1)));
    }
    if (const std::string margin = TmyIniFile::ReadSectionValue(lines, "MARGIN", kAbsent); margin != kAbsent)
        SetTouchMargin(context, whole(margin));

    // The scrolling panel and the surface the keys sit on.
    auto* panel = new QScrollArea(&parent);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setWidgetResizable(false);
    panel->setObjectName(qs(name));
    // A press on the keypad (between its keys, or on a key that takes no focus) leaves the
    // focus where it is: the prompt the keys type into keeps it.
    panel->setFocusPolicy(Qt::NoFocus);
    auto* surface = new QWidget;
    panel->setWidget(surface);
    new FillParent(*panel, parent);

    const std::string background = TmyIniFile::ReadSectionValue(lines, "BACKGROUND", "");
    if (const QString path = background.empty() ? QString() : image_path(context, background);
        !path.isEmpty()) {
        QPixmap pixmap;
        if (pixmap.load(path)) {
            auto* label = new QLabel(surface);
            label->setPixmap(pixmap);
            label->setScaledContents(false);
            label->setGeometry(0, 0, pixmap.width(), pixmap.height());
            label->lower();
        }
    }

    if (list) {
        if (menu_index >= 0 && menu_index < static_cast<int>(list->size())) {
            KeypadEntry& entry = (*list)[static_cast<std::size_t>(menu_index)];
            entry.panel = panel;
            if (!entry.host) entry.host = &parent;
        } else {
            KeypadEntry entry;
            entry.section = std::string(name);
            entry.kind = touch_kind::Menu;
            entry.panel = panel;
            entry.host = &parent;
            list->push_back(std::move(entry));
            menu_index = static_cast<int>(list->size()) - 1;
        }
    }

    int right = 0, bottom = 0;
    for (int i = 1; i <= count; ++i) {
        const std::vector<std::string> fields =
            keys ? (i <= static_cast<int>(keys->size()) ? (*keys)[static_cast<std::size_t>(i - 1)]
                                                        : std::vector<std::string>{})
                 : SplitTouchKeyLine(TmyIniFile::ReadSectionValue(lines, TouchKeyName(i), ""));
        if (fields.size() < 3) continue;
        if (list && ParseTouchAction(fields[2]).keyboard_tag) continue;
        QAbstractButton* key = nullptr;
        if (focusable) {
            auto* push = new TouchPushKey(surface);
            push->face.keyDown = handlers.keyDown;
            key = push;
        } else {
            key = new TouchSpeedKey(surface);
            if (!context.forcedTenderSection.empty()) {
                const std::string action = platform::lower_text(fields[2]);
                if (action.find(platform::lower_text(context.forcedTenderSection)) != std::string::npos)
                    context.forcedTenderKey = std::make_unique<TouchKeyRef>(TouchKeyRef{key});
            }
        }
        QFont font = surface->font();
        ConfigureTouchKey(context, *key, fields, i, &font, menu_index >= 0, menu_index, list);
        if (handlers.click) {
            const auto click = handlers.click;
            QObject::connect(key, &QAbstractButton::clicked, key,
                             [key, click] { click(*key, TouchKeyTag(*key)); });
        }
        right = std::max(right, key->geometry().right() + 1);
        bottom = std::max(bottom, key->geometry().bottom() + 1);
        if (!parent.isVisible()) {
            const int need_width = key->geometry().right() + 1 + context.touchMargin;
            const int need_height = key->geometry().bottom() + 1 + context.touchMargin;
            parent.resize(std::max(parent.width(), need_width), std::max(parent.height(), need_height));
            parent.setProperty(kTagProperty, std::max(parent.property(kTagProperty).toInt(), need_width));
        }
    }
    surface->resize(right + context.touchMargin, bottom + context.touchMargin);
    panel->setGeometry(parent.rect());
    // A panel made inside a parent that is already on screen stays hidden until shown.
    panel->show();
    return 1;
}

int BuildTouchKeypad(RegisterContext& context, QWidget& parent, std::string_view section,
                     const TouchKeyHandlers& handlers, KeypadList* list, int menu_index, bool focusable) {
    const std::vector<std::string> lines = TouchSectionLines(context, section);
    const int built = BuildTouchKeys(context, lines, parent, section, handlers, list, menu_index, focusable);
    parent.update();
    parent.show();
    return built;
}

void DestroyTouchMenu(KeypadList& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    {
        KeypadEntry& entry = list[static_cast<std::size_t>(index)];
        if (entry.kind != touch_kind::Menu || !entry.panel) return;
        QWidget* panel = entry.panel;
        panel->hide();
        panel->setParent(nullptr);
        delete panel; // with every control on it
        entry.panel = nullptr;
    }
    for (int k = static_cast<int>(list.size()) - 1; k > index; --k) {
        if (list[static_cast<std::size_t>(k)].parent != index) continue;
        if (list[static_cast<std::size_t>(k)].kind == touch_kind::Menu) DestroyTouchMenu(list, k);
        list.erase(list.begin() + k);
    }
    if (list[static_cast<std::size_t>(index)].parent < 0) list.erase(list.begin() + index);
}

KeypadBuilder TouchKeypadBuilder(RegisterContext& context) {
    return [&context](QWidget& host, const std::string& section, KeypadList& list, int parent,
                      T_atget_field& field) {
        QPointer<T_atget_field> target(&field);
        TouchKeyHandlers handlers;
        handlers.click = [target](QAbstractButton&, int tag) {
            if (target) target->OnKeypadKey(tag);
        };
        BuildTouchKeypad(context, host, section, handlers, &list, parent, false);
    };
}

} // namespace reg
