// TForm1::LoadScreenLayout and TForm1::ApplyDefaultScreenLayout: the window and its areas as
// the layout sections of tillpoint.INI place them, read once while the window is built.
#include "register/app/screen_layout.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/core/client_switches.h"
#include "register/core/layout_widgets.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/register_timer.h"
#include "register/core/slide_show_window.h"
#include "register/core/touch_ini.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_display.h"
#include "register/sale/second_panels.h"
#include "shared/screen/layout_values.h"
#include "shared/screen/screen_sections.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

// ---- Rules without a window ----

bool LayoutOneOrYes(std::string_view text) {
    // The text is not trimmed, and "true" does not count here, unlike in SearchDesc2Switch.
    return text == "1" || platform::lower_cp1252(text) == "yes";
}

// Three states: 0 and 1 are explicit choices, 255 stands for a missing key or any other text, so
// the reader of the setting can tell "not set" from "off".
std::uint8_t SearchColumnSwitch(std::string_view text) {
    if (text == "0") return 0;
    if (text == "1") return 1;
    return 255;
}

// Accepts "1", "yes" and "true" in any case; a missing key is false, with no separate "not set"
// state as in SearchColumnSwitch.
bool SearchDesc2Switch(std::string_view text) {
    const std::string upper = platform::upper_cp1252(text);
    return text == "1" || upper == "YES" || upper == "TRUE";
}

// substr stops at the end of the text, so a shorter label passes unchanged and an empty one stays
// empty.
std::string OrderModeLabel(std::string_view text) {
    return std::string(text.substr(0, kOrderModeLabelMax));
}

// A missing key gives 2; numbers outside the range are pulled in, so "0" gives 2 and "5" gives 3.
int ScaleDecimals(std::string_view text) {
    return std::clamp(shared::ReadLayoutInt(text, 2), 2, 3);
}

TouchUnits TouchUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    TouchUnits units;
    units.width = static_cast<int>(metrics.horizontalAdvance(QLatin1Char('_')) * 9.75);
    units.height = static_cast<int>(metrics.height() * 2.6);
    units.margin = units.height / 10;
    return units;
}

// The correction brings the size to 8, within 6 either way: 11 pixels give -3 and 14 give -6, but
// 15 would need -7 and gives 0, that is, no correction at all rather than the nearest limit.
int FontSizeCorrectionFor(int pixel_size) {
    const int correction = 8 - pixel_size;
    return correction < -6 || correction > 6 ? 0 : correction;
}

// Keeps the last digit of the minute and the seconds: minute 37, second 45 gives 745. The value
// runs from 0 to 959 and starts over every ten minutes.
int ClockValue(int minute, int second) {
    return (minute % 10) * 100 + second;
}

// The spare panel's own width is left out of the sum, since it is what is being worked out. With a
// client width of 800 and 650 used by gaps and the other nine panels, 150 remain; a full bar gives
// 0, not a negative width.
int SpareStatusWidth(int client_width, const int (&widths)[10], int gaps) {
    int used = gaps;
    for (int panel = 0; panel < 10; ++panel)
        used += panel == kStatusSparePanel ? 0 : widths[panel];
    return used < client_width ? client_width - used : 0;
}

// ---- The reader ----

namespace {

// The row comes first: row 18, column 40 is "scr_pos_18_40". Cell() finds the labels by these
// names, so the format must match theirs.
std::string cell_name(int row, int column) {
    return "scr_pos_" + std::to_string(row) + "_" + std::to_string(column);
}

int text_height(const QFont& font) {
    return QFontMetrics(font).height();
}

int text_width(const QFont& font, const char* text) {
    return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(text));
}

QColor area_color(const QWidget& area) {
    return area.palette().color(QPalette::Window);
}

// A child widget does not paint its Window colour by itself; without the auto-fill flag the new
// colour would not show.
void set_area_color(QWidget& area, const QColor& color) {
    QPalette palette = area.palette();
    palette.setColor(QPalette::Window, color);
    area.setPalette(palette);
    area.setAutoFillBackground(true);
}

QColor font_color(const QWidget& area) {
    return area.palette().color(QPalette::WindowText);
}

// Both roles are set because labels draw with WindowText, while edits and item views draw with
// Text.
void set_font_color(QWidget& area, const QColor& color) {
    QPalette palette = area.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    area.setPalette(palette);
}

// Packs red into the lowest byte and blue into the third: red 255, green 128, blue 0 gives
// 0x0080FF. Alpha is dropped.
ColorValue color_value(const QColor& color) {
    return static_cast<ColorValue>(color.red()) | (static_cast<ColorValue>(color.green()) << 8) |
           (static_cast<ColorValue>(color.blue()) << 16);
}

// The size is in points; Qt reports -1 here for a font whose size was set in pixels.
FontSpec spec_of(const QFont& font) {
    return {font.family().toStdString(),
            font.pointSize(),
            font.bold(),
            font.italic(),
            font.underline(),
            font.strikeOut()};
}

} // namespace

// One section's keys as the layout reads them.
class TForm1::LayoutSection {
public:
    // Holds references to the form and the reader, so a section must not outlive them;
    // LoadScreenLayout keeps its sections as locals.
    LayoutSection(TForm1& form, const RegisterOptionReader& ini, std::string section)
        : form_(form), ini_(ini), section_(std::move(section)) {}

    // A missing key reads as empty text, which leaves the choice of default to the parser or to
    // the def argument of Int.
    std::string Text(std::string_view key) const { return ini_.Text(section_, key, ""); }
    std::string Upper(std::string_view key) const { return platform::upper_cp1252(Text(key)); }
    int Int(std::string_view key, int def) const { return shared::ReadLayoutInt(Text(key), def); }
    bool Visible() const { return LayoutVisible(Text("VISIBLE")); }

    // The area's present colour goes in as the fallback, so colours set on an area beforehand act
    // as its defaults.
    void Color(QWidget& area, std::string_view key = "COLOR") const {
        set_area_color(area, shared::ParseLayoutColor(Upper(key), area_color(area)));
    }
    void FontColor(QWidget& area) const {
        set_font_color(area, shared::ParseLayoutColor(Upper("FONTCOLOR"), font_color(area)));
    }
    void Border(QFrame& area) const { ApplyPanelBorder(Upper("BORDER"), area); }
    // Starts from the font the area has now and uses the form's size correction, which must
    // therefore be worked out before the first call.
    void Font(QWidget& area) const {
        QFont font = area.font();
        shared::ParseLayoutFont(Text("FONT"), font, form_.context_.fontSizeCorrection);
        area.setFont(font);
    }
    // HEIGHT (50), LEFT (0), TOP (0), WIDTH (50), then the form grows to hold the area.
    void Geometry(QWidget& area) const {
        const shared::PanelRect rect =
            shared::ReadPanelRect([this](std::string_view key) { return Text(key); },
                                  shared::kRegisterPanelRect, shared::LayoutReading::Register);
        area.setGeometry(rect.Left, rect.Top, rect.Width, rect.Height);
        // The window grows as the areas are placed, so the INI file need not state a window size
        // that fits them.
        form_.grow_to_hold(area.geometry());
    }
    // COLOR, BORDER, geometry, FONT, FONTCOLOR: the keys of a text area.
    void TextArea(platform::ui::Panel& area) const {
        Color(area);
        Border(area);
        Geometry(area);
        Font(area);
        FontColor(area);
    }
    // A picture name as given when that file exists, else in the picture folder, else empty.
    std::string Picture(std::string_view key) const { return form_.resolve_picture(Text(key)); }

private:
    TForm1& form_;
    const RegisterOptionReader& ini_;
    std::string section_;
};

// Grows the window and never shrinks it. The right side gets 5 spare pixels: an area at left 400
// and 300 wide needs a window 705 wide. Below the area bottom_extra is added instead.
void TForm1::grow_to_hold(const QRect& area, int bottom_extra) {
    resize(std::max(width(), area.left() + area.width() + 5),
           std::max(height(), area.top() + area.height() + bottom_extra));
}

// The name as given wins over the picture folder. A failing file check counts as "not found", so a
// bad name in the INI costs the picture and not the start of the register.
std::string TForm1::resolve_picture(const std::string& name) const {
    if (name.empty()) return {};
    try {
        if (platform::fs::file_exists(name)) return name;
        const std::string in_folder = platform::fs::join(pictureFolder_, name);
        if (platform::fs::file_exists(in_folder)) return in_folder;
    } catch (const std::exception&) {
    }
    return {};
}

// Lays out two columns of labels. The first row is placed by hand, the others are stacked from the
// row above, so the first row needs its final geometry before the loop runs.
void TForm1::layout_text_rows(LayoutSection& ini, platform::ui::Panel& area, int label_column,
                              int value_column, int first_row, int last_row) {
    ini.TextArea(area);
    const int row_height = text_height(area.font()) + 2;
    QLabel* first_label = Cell(cell_name(first_row, label_column));
    first_label->resize(first_label->width(), row_height);
    // The minimum is five rows whatever the number of rows asked for; the summary passes eight (18
    // to 25) and checks for itself what still fits.
    if (area.height() < 5 * row_height) area.resize(area.width(), 5 * row_height);
    const int top_margin = ini.Int("TOP_MARGIN", 5);
    const int left_margin = ini.Int("LEFT_MARGIN", 3);
    const int right_margin = ini.Int("RIGHT_MARGIN", 3);
    const int value_width = ini.Int("RIGHT_COLUMN_WIDTH", 50);
    QLabel* first_value = Cell(cell_name(first_row, value_column));
    // The value column stands against the right margin and the label fills what is left. In an
    // area 300 wide with the default margins, the value starts at 247 and is 50 wide, and the
    // label runs from 3 for 244 pixels.
    first_value->setGeometry(area.width() - value_width - right_margin, top_margin, value_width, row_height);
    first_label->setGeometry(left_margin, top_margin, first_value->x() - left_margin, row_height);
    for (int row = first_row + 1; row <= last_row; ++row) {
        for (int column : {label_column, value_column})
            StackLabelBelow(*Cell(cell_name(row - 1, column)), *Cell(cell_name(row, column)));
    }
    area.raise();
    // The labels start empty; their texts come later, from the code that shows the sale.
    for (int row = first_row; row <= last_row; ++row)
        for (int column : {label_column, value_column})
            Cell(cell_name(row, column))->clear();
}

// A single row with a caption and an amount. The cells take the font's pixel size as height, not
// the taller line height used for the text rows.
void TForm1::layout_total_area(LayoutSection& ini, platform::ui::Panel& area, int caption_column,
                               int amount_column, int row) {
    ini.TextArea(area);
    const int top_margin = ini.Int("TOP_MARGIN", 5);
    const int left_margin = ini.Int("LEFT_MARGIN", 5);
    const int right_margin = ini.Int("RIGHT_MARGIN", 5);
    const int char_height = QFontInfo(area.font()).pixelSize();
    QLabel* caption = Cell(cell_name(row, caption_column));
    caption->clear();
    // The caption keeps its width, and the amount below keeps its left edge and width; just their
    // top and height, and the caption's left, are set here.
    caption->setGeometry(left_margin, top_margin, caption->width(), char_height);
    QLabel* amount = Cell(cell_name(row, amount_column));
    amount->clear();
    amount->setGeometry(amount->x(), top_margin, amount->width(), char_height);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setProperty("rightMargin", right_margin);
    // The right-justified amount stands that far inside the area's right edge, whatever width
    // the code that fills it gives the cell.
    amount->setContentsMargins(0, 0, right_margin, 0);
}

// The settings live in the register context, so code that has the context but not the form reads
// the same values.
ScreenLayoutSettings& TForm1::LayoutSettings() {
    return context_.ScreenLayout;
}

// The steps build on each other. The font correction of step 3 serves later fonts, the receipt's
// colours from step 17 are the defaults of steps 20 and 22, the built-in layout of step 27
// overrides what was read, and the status bar is measured after that. Keep the order when adding a
// step.
void TForm1::LoadScreenLayout() {
    RegisterContext& context = context_;
    auto& settings = context.settings();
    ScreenLayoutSettings& layout = LayoutSettings();

    // 1. The picture folder, the title and the caption of VERSION.DAT.
    const std::string data_dir = settings.text(
        settings.system_block(), shared::systag_field(shared::SysTagField::alternate_data_directory));
    // IMAGES is appended without a separator, so this relies on ExtractFilePath leaving one at the
    // end.
    pictureFolder_ = platform::fs::ExtractFilePath(data_dir) + "IMAGES\\";
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kRegisterTitle));
    std::string caption;
    // A missing, empty or unreadable VERSION.DAT leaves the caption empty, and step 3 then builds
    // it from the VERSION key of MAIN_FORM.
    try {
        const std::string program_dir = settings.text(
            settings.system_block(), shared::systag_field(shared::SysTagField::alternate_program_directory));
        const std::string version = path_join(program_dir, "VERSION.DAT");
        if (platform::fs::file_exists(version)) {
            std::string line = platform::fs::read_file(version);
            line = line.substr(0, line.find_first_of("\r\n"));
            // At most 80 bytes of the first line go into the title.
            line = line.substr(0, 80);
            if (!line.empty()) caption = platform::trim_right(std::string(kRegisterTitle) + " " + line);
        }
    } catch (const std::exception&) {
    }

    // 2. tillpoint.INI of the working directory.
    const RegisterOptionReader reader(context.data());
    // Stays false when the check itself fails, so an INI that cannot be looked up leads to the
    // built-in layout, just like a missing one.
    bool ini_exists = false;
    try {
        ini_exists = platform::fs::file_exists(reader.path());
    } catch (const std::exception&) {
    }

    // 3. The window.
    LayoutSection main_form(*this, reader, "MAIN_FORM");
    if (caption.empty())
        caption = platform::trim_right(std::string(kRegisterTitle) + " " + main_form.Text("VERSION"));
    setWindowTitle(QString::fromStdString(caption));
    main_form.Color(*this);
    // The starting size. The areas placed below can only enlarge it, so it has to be set before
    // the first of them.
    resize(600, 420);
    const QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    setFont(title_font);
    const int title_pixels = QFontInfo(title_font).pixelSize();
    // Must come before main_form.Font, the first reader of the correction. A title font of 13
    // pixels gives -5; an unknown pixel size gives 0.
    context.fontSizeCorrection = title_pixels > 0 ? FontSizeCorrectionFor(title_pixels) : 0;
    main_form.Font(*this);
    main_form.FontColor(*this);

    // 4. Transaction information.
    LayoutSection trans_info(*this, reader, "PANEL_TRANS_INFO");
    sDrawbox_17_40->setVisible(trans_info.Visible());
    // isHidden tells whether the panel itself was hidden. isVisible would not do here: it is also
    // false for a shown panel as long as its window is not on the screen.
    if (!sDrawbox_17_40->isHidden()) layout_text_rows(trans_info, *sDrawbox_17_40, 40, 50, 18, 22);

    // 5. Summary.
    LayoutSection summary(*this, reader, "PANEL_SUMMARY");
    // Cleared before the panel is looked at, so a hidden summary leaves taxes 3 and 4 switched
    // off, whatever its keys say.
    context.ThirdTaxShown = false;
    layout.summaryShowTax3 = false;
    layout.summaryShowTax4 = false;
    sDrawbox_17_60->setVisible(summary.Visible());
    if (!sDrawbox_17_60->isHidden()) {
        layout.summaryShowTax3 = LayoutOneOrYes(summary.Text("SHOW_TAX3"));
        context.ThirdTaxShown = layout.summaryShowTax3;
        layout.summaryShowTax4 = LayoutOneOrYes(summary.Text("SHOW_TAX4"));
        layout_text_rows(summary, *sDrawbox_17_60, 60, 70, 18, 25);
        // Row 23 is hidden, label and value together, when its first 10 pixels do not fit inside
        // the area, so that no cut-off line shows at the bottom.
        if (Cell("scr_pos_23_60")->y() + 10 >= sDrawbox_17_60->height()) {
            Cell("scr_pos_23_60")->hide();
            Cell("scr_pos_23_70")->hide();
        }
    }

    // 6 and 7. Total and item count.
    LayoutSection total(*this, reader, "PANEL_TOTAL");
    sDrawbox_7_40->setVisible(total.Visible());
    if (!sDrawbox_7_40->isHidden()) {
        sDrawbox_7_40->setEnabled(true);
        layout_total_area(total, *sDrawbox_7_40, 40, 60, 7);
    }
    LayoutSection item_count(*this, reader, "PANEL_ITEMCOUNT");
    sDrawbox_7_80->setVisible(item_count.Visible());
    if (!sDrawbox_7_80->isHidden()) layout_total_area(item_count, *sDrawbox_7_80, 80, 90, 7);

    // 8. The second total window.
    LayoutSection total2(*this, reader, "PANEL_TOTAL_2");
    // Opening this window needs an explicit "true" or "yes", in any case and with blanks around it
    // allowed; a missing key means no window. The column widths below are stored either way.
    const std::string total2_enabled =
        platform::lower_cp1252(platform::trim(reader.Text("PANEL_TOTAL_2", "Enabled", "false")));
    layout.total2LeftColumnChars = total2.Int("LEFT_COLUMN_CHARACTER_WIDTH", 0);
    layout.total2RightColumnChars = total2.Int("RIGHT_COLUMN_CHARACTER_WIDTH", 0);
    if (total2_enabled == "true" || total2_enabled == "yes") {
        // An installed hook takes the place of the built-in window.
        if (openTotalWindow2)
            openTotalWindow2();
        else
            CreateTotalPanel2(context, reader, "PANEL_TOTAL_2", area_color(*sDrawbox_0_0));
    }

    // 9. Account information.
    LayoutSection account(*this, reader, "PANEL_ACCOUNT_INFO");
    sDrawbox_10_40->setVisible(account.Visible());
    if (!sDrawbox_10_40->isHidden()) {
        platform::ui::Panel& area = *sDrawbox_10_40;
        account.TextArea(area);
        const int row_height = text_height(area.font()) + 4;
        // Room for six rows and 5 pixels at least: with text 16 high the rows are 20 and the area
        // is no lower than 125.
        if (area.height() < 6 * row_height + 5) area.resize(area.width(), 6 * row_height + 5);
        const int top_margin = account.Int("TOP_MARGIN", 5);
        const int left_margin = account.Int("LEFT_MARGIN", 3);
        const int right_margin = account.Int("RIGHT_MARGIN", 3);
        QLabel* label = Cell("scr_pos_10_40");
        // The first column spans the whole width and lies under the other two, which start hidden;
        // a long text may use the full line as long as they stay so.
        label->setGeometry(left_margin, top_margin, area.width() - left_margin - right_margin, row_height);
        QLabel* right = Cell("scr_pos_10_70");
        right->setGeometry(area.width() - right->width() - right_margin, label->y(), right->width(),
                           row_height);
        QLabel* middle = Cell("scr_pos_10_60");
        // Wide enough for this caption in the area's font. The column ends exactly where the right
        // one starts.
        const int middle_width = text_width(area.font(), "Price Type:");
        middle->setGeometry(right->x() - middle_width, label->y(), middle_width, row_height);
        // Row 10 is complete by now in its three columns; the other six rows take their place from
        // it.
        for (int row = 11; row <= 16; ++row)
            for (int column : {40, 60, 70})
                StackLabelBelow(*Cell(cell_name(row - 1, column)), *Cell(cell_name(row, column)));
        for (int row = 10; row <= 16; ++row) {
            Cell(cell_name(row, 40))->clear();
            Cell(cell_name(row, 60))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Cell(cell_name(row, 60))->hide();
            Cell(cell_name(row, 70))->setIndent(6);
            Cell(cell_name(row, 70))->hide();
        }
        // The e-mail line under the seven rows, across the area.
        lblCustEmail->setGeometry(left_margin, Cell("scr_pos_16_40")->y() + row_height,
                                  area.width() - left_margin - right_margin, row_height);
        lblCustEmail->clear();
        if (IsClientQuillan(context)) {
            for (int row = 13; row <= 15; ++row) {
                QLabel* mid = Cell(cell_name(row, 60));
                // For this client the middle cells of rows 13 to 15 move 80 pixels left. The value
                // cells start 80 further left and grow by 80, so their right edge stays where it
                // was.
                mid->move(mid->x() - 80, mid->y());
                QLabel* value = Cell(cell_name(row, 70));
                value->setGeometry(value->x() - 80, value->y(), value->width() + 80, value->height());
            }
        }
    }

    // 10. Customer picture.
    LayoutSection customer_image(*this, reader, "PANEL_CUSTOMER_IMAGE");
    sDrawbox_Customer_Image->setVisible(customer_image.Visible());
    if (!sDrawbox_Customer_Image->isHidden()) {
        picture_area(customer_image, *sDrawbox_Customer_Image);
        // contentsRect leaves out the frame, so the picture does not cover the border that
        // picture_area has just applied.
        Image_Customer_Image->setGeometry(sDrawbox_Customer_Image->contentsRect());
        Image_Customer_Image->setAlignment(Qt::AlignCenter);
    }

    // 11. Terminal picture.
    LayoutSection terminal_image(*this, reader, "PANEL_TERMINAL_IMAGE");
    sDrawbox_Main_Image->setVisible(terminal_image.Visible());
    if (!sDrawbox_Main_Image->isHidden()) {
        terminal_image.Color(*sDrawbox_Main_Image);
        terminal_image.Border(*sDrawbox_Main_Image);
        terminal_image.Geometry(*sDrawbox_Main_Image);
        Image_Main_Image->setGeometry(0, 0, sDrawbox_Main_Image->width(), sDrawbox_Main_Image->height());
        const std::string picture = terminal_image.Picture("IMAGE");
        if (!picture.empty()) {
            // The reader is used rather than loading a pixmap by name because it can say why a
            // picture failed; that reason goes to the diagnostic log, the area stays blank and the
            // layout goes on.
            QImageReader image_reader(QString::fromStdString(platform::fs::resolve(picture)));
            const QImage image = image_reader.read();
            if (image.isNull()) {
                Image_Main_Image->clear();
                context.LogDiagnostic(kPictureLoadError + image_reader.errorString().toStdString());
            } else {
                Image_Main_Image->setPixmap(QPixmap::fromImage(image));
            }
        }
    }

    // The clock ticks every second once the start-up switches it on.
    Timerdraw_time->setInterval(1000);

    // 12. Slide show and screen saver.
    LayoutSection slides(*this, reader, "PANEL_SLIDESHOW");
    // A tag of -1 marks a timer as not in use and 0 as ready. Both start as unused and turn ready
    // below when the slide show is visible and has something to show. Nothing here starts them.
    SetComponentTag(*SlideShow_Timer, -1);
    SetComponentTag(*TimerScrnSaver, -1);
    sDrawbox_Slide_Show->setVisible(slides.Visible());
    if (!sDrawbox_Slide_Show->isHidden()) {
        slides.Color(*sDrawbox_Slide_Show);
        slides.Border(*sDrawbox_Slide_Show);
        slides.Geometry(*sDrawbox_Slide_Show);
        Image_Slide_Show->setGeometry(0, 0, sDrawbox_Slide_Show->width(), sDrawbox_Slide_Show->height());
        Image_Slide_Show->setAlignment(Qt::AlignCenter);
        SetComponentTag(*SlideShow_Timer, 0);
        // PAUSE is in seconds; without the key a slide stays for 2000 ms.
        SlideShow_Timer->setInterval(slides.Int("PAUSE", 2) * 1000);
        const int saver_minutes = slides.Int("SCREEN_SAVER", 0);
        if (saver_minutes > 0) {
            SetComponentTag(*TimerScrnSaver, 0);
            std::int64_t timeout = 0;
            try {
                timeout = settings.number(settings.terminal_block(),
                                          shared::termtag_field(shared::TermTagField::cashier_timeout));
            } catch (const std::exception&) {
            }
            // The terminal's cashier time-out, in seconds, wins over the INI's minutes: a time-out
            // of 90 gives 90000 ms, and with none set a SCREEN_SAVER of 5 gives 300000 ms. A
            // time-out that cannot be read counts as none.
            TimerScrnSaver->setInterval(timeout > 0 ? static_cast<int>(timeout * 1000)
                                                    : saver_minutes * 60000);
        }
        ClearSlideList();
        const int count = slides.Int("IMAGECOUNT", 0);
        // The keys count from IMAGE1. A name that leads to no file is skipped, so the list may be
        // shorter than IMAGECOUNT.
        for (int i = 1; i <= count; ++i) {
            const std::string picture = slides.Picture("IMAGE" + std::to_string(i));
            if (!picture.empty()) AddSlide(picture);
        }
        if (SlideCount() > 0) {
            ShowSlide(0);
        } else {
            // Without one usable picture both timers go back to unused, and the test below then
            // creates no screen saver window either.
            SetComponentTag(*SlideShow_Timer, -1);
            SetComponentTag(*TimerScrnSaver, -1);
        }
        if (ComponentTag(*TimerScrnSaver) >= 0) {
            // The screen saver window has its own list, BIGIMAGE1 onwards, but changes pictures at
            // the slide show's pace.
            Form2 = std::make_unique<TForm2>(nullptr, context.clock());
            Form2->SlideShow_->setInterval(SlideShow_Timer->interval());
            Form2->ClearSlides();
            const int big_count = slides.Int("BIGIMAGECOUNT", 0);
            for (int i = 1; i <= big_count; ++i) {
                const std::string picture = slides.Picture("BIGIMAGE" + std::to_string(i));
                if (!picture.empty()) Form2->AddSlide(picture);
            }
            Form2->ShowSlide(0);
        }
    }

    // 13. Product picture.
    LayoutSection product_image(*this, reader, "PANEL_PRODUCT_IMAGE");
    sDrawbox_Product_Image->setVisible(product_image.Visible());
    if (!sDrawbox_Product_Image->isHidden()) {
        picture_area(product_image, *sDrawbox_Product_Image);
        Image_Product_Image->setGeometry(0, 0, sDrawbox_Product_Image->width(),
                                         sDrawbox_Product_Image->height());
        Image_Product_Image->setAlignment(Qt::AlignCenter);
        // Set just for a visible panel; with the panel hidden the flag is left as it was.
        productPictureTracked_ = true;
    }

    // 14. Product information.
    LayoutSection product_info(*this, reader, "PANEL_PRODUCT_INFO");
    sDrawbox_Product_Info->setVisible(product_info.Visible());
    if (!sDrawbox_Product_Info->isHidden()) {
        platform::ui::Panel& area = *sDrawbox_Product_Info;
        product_info.TextArea(area);
        const int row_height = text_height(area.font()) + 2;
        if (area.height() < 6 * row_height) area.resize(area.width(), 6 * row_height);
        const int top_margin = product_info.Int("TOP_MARGIN", 5);
        const int left_margin = product_info.Int("LEFT_MARGIN", 3);
        const int right_margin = product_info.Int("RIGHT_MARGIN", 3);
        // The label column is sized from a sample text and the value gets the rest. In an area 300
        // wide with a sample of 70, the value is 220 wide and starts at 77, and the label runs
        // from 3 for 64 pixels, leaving a gap of 10.
        const int value_width = area.width() - text_width(area.font(), "AAMOUNT:") - 10;
        const auto align_row = [&](int row, int top) {
            QLabel* value = Cell(cell_name(row, 30));
            value->setGeometry(area.width() - value_width - right_margin, top, value_width, row_height);
            QLabel* label = Cell(cell_name(row, 20));
            label->setGeometry(left_margin, top, value->x() - left_margin - 10, row_height);
        };
        // Row 0 is aligned at the top margin. Row 1 is stacked first to learn its top, then
        // aligned with it; rows 2 to 5 follow by stacking alone.
        align_row(0, top_margin);
        StackLabelBelow(*Cell("scr_pos_0_20"), *Cell("scr_pos_1_20"));
        StackLabelBelow(*Cell("scr_pos_0_30"), *Cell("scr_pos_1_30"));
        align_row(1, Cell("scr_pos_1_30")->y());
        for (int row = 2; row <= 5; ++row)
            for (int column : {20, 30})
                StackLabelBelow(*Cell(cell_name(row - 1, column)), *Cell(cell_name(row, column)));
        for (int row = 0; row <= 5; ++row)
            for (int column : {20, 30})
                Cell(cell_name(row, column))->clear();
    }

    // 15. Scale.
    LayoutSection scale(*this, reader, "PANEL_Scale");
    SetComponentTag(*Scale_Timer, -1);
    // Read before the visibility test, so the number of weight decimals holds for the register
    // even when the scale panel is hidden.
    context.WeightDecimals = ScaleDecimals(scale.Text("PRECISION"));
    sDrawbox_Scale->setVisible(scale.Visible());
    if (!sDrawbox_Scale->isHidden()) {
        platform::ui::Panel& area = *sDrawbox_Scale;
        const std::string caption3 = scale.Text("caption3");
        const std::string caption4 = scale.Text("caption4");
        scale.TextArea(area);
        // An empty CAPTION or NO_WEIGHT keeps the text the label already has.
        if (const std::string text = scale.Text("CAPTION"); !text.empty())
            sDrawbox_Scale_Label1->setText(QString::fromStdString(text));
        const std::string no_weight = scale.Text("NO_WEIGHT");
        if (!no_weight.empty()) sDrawbox_Scale_Label2->setText(QString::fromStdString(no_weight));
        // Stored as read, so it is empty when the key is missing, although the label then still
        // shows its own text.
        context.NoWeightText = no_weight;
        const int top_margin = scale.Int("TOP_MARGIN", 5);
        const int row_height = text_height(area.font()) + 2;
        sDrawbox_Scale_Label1->setGeometry(5, top_margin, area.width() - 10, row_height);
        // The second label starts one margin below the first: with a margin of 5 and rows of 18,
        // the tops are 5 and 28.
        sDrawbox_Scale_Label2->setGeometry(5, top_margin + row_height + top_margin, area.width() - 10,
                                           row_height);
        SetComponentTag(*Scale_Timer, 0);
        Scale_Timer->setInterval(scale.Int("PAUSE", 2) * 1000);
        // One given caption is enough to create both labels; the other then stays empty but keeps
        // its line, so caption4 stands in the same place with or without caption3.
        if (!caption3.empty() || !caption4.empty()) {
            QLabel* above = sDrawbox_Scale_Label2;
            for (auto [label, text] :
                 {std::pair{&scaleCaption3Label, &caption3}, std::pair{&scaleCaption4Label, &caption4}}) {
                // The pairs hold the addresses of the members, so the old label is freed and the
                // member itself gets the new one. The new label is a child of the panel, which
                // deletes it along with itself.
                delete *label;
                *label = new QLabel(QString::fromStdString(*text), &area);
                (*label)->setAlignment(Qt::AlignCenter);
                (*label)->setGeometry(above->x(), above->y() + above->height(),
                                      sDrawbox_Scale_Label1->width(), above->height());
                above = *label;
            }
        }
    }

    // 16. The touch main menu.
    LayoutSection menu(*this, reader, "PANEL_MAINMENU");
    // The tag tells whether the touch menu is in use: 0 here, 1 once it is found visible.
    SetComponentTag(*sDrawbox_0_0M, 0);
    menuDock_ = Dock::None;
    sDrawbox_0_0M->setVisible(menu.Visible());
    if (!sDrawbox_0_0M->isHidden()) {
        platform::ui::Panel& area = *sDrawbox_0_0M;
        area.SetCaption("");
        area.raise();
        SetComponentTag(area, 1);
        menu.Color(area);
        menu.Border(area);
        grow_to_hold(area.geometry());
        menu.Font(area);
        menu.FontColor(area);
        const std::string alignment = menu.Upper("ALIGNMENT");
        // A docked menu needs just its size across the edge, HEIGHT for top and bottom, WIDTH for
        // left and right; ApplyDocking works out the rest. Other alignments, or none, take the
        // four coordinates as they are.
        if (alignment == "TOP" || alignment == "BOTTOM") {
            menuDock_ = alignment == "TOP" ? Dock::Top : Dock::Bottom;
            menuDockSize_ = menu.Int("HEIGHT", 50);
        } else if (alignment == "LEFT" || alignment == "RIGHT") {
            menuDock_ = alignment == "LEFT" ? Dock::Left : Dock::Right;
            menuDockSize_ = menu.Int("WIDTH", 50);
        } else {
            area.setGeometry(menu.Int("LEFT", 0), menu.Int("TOP", 0), menu.Int("WIDTH", 50),
                             menu.Int("HEIGHT", 50));
        }
        // Measured with the window's font, not the menu panel's, so a FONT key in this section
        // does not change the cell size.
        const TouchUnits units = TouchUnitsOf(font());
        SetTouchCellWidth(context, units.width);
        SetTouchCellHeight(context, units.height);
        SetTouchMargin(context, units.margin);
        RegisterTouchHooks();
    }

    // 17. Receipt.
    LayoutSection receipt(*this, reader, "PANEL_RECEIPT");
    const std::string receipt_alignment = receipt.Upper("ALIGNMENT");
    if (receipt_alignment == "LEFT" || receipt_alignment == "RIGHT") {
        receiptDock_ = receipt_alignment == "LEFT" ? Dock::Left : Dock::Right;
        // For a docked receipt the keys change their meaning: TOP, HEIGHT and LEFT become the
        // sizes of the top, bottom and side strips, and WIDTH is the receipt's own. Undocked, the
        // same four are plain coordinates.
        receiptStrips_ = {receipt.Int("TOP", 0), receipt.Int("HEIGHT", 0), receipt.Int("LEFT", 0),
                          receipt.Int("WIDTH", 50)};
        // A strip of size 0 is hidden. This comes before ApplyDocking, which skips hidden strips.
        sDrawbox_0_0t->setVisible(receiptStrips_.top > 0);
        sDrawbox_0_0b->setVisible(receiptStrips_.bottom > 0);
        sDrawbox_0_0s->setVisible(receiptStrips_.side > 0);
        ApplyDocking();
    } else {
        receiptDock_ = Dock::None;
        sDrawbox_0_0t->hide();
        sDrawbox_0_0b->hide();
        sDrawbox_0_0s->hide();
        sDrawbox_0_0->setGeometry(receipt.Int("LEFT", 0), receipt.Int("TOP", 0), receipt.Int("WIDTH", 50),
                                  receipt.Int("HEIGHT", 50));
    }
    grow_to_hold(sDrawbox_0_0->geometry());
    receipt.Color(*sDrawbox_0_0);
    receipt.Border(*sDrawbox_0_0);
    receipt.Font(*sDrawbox_0_0);
    receipt.FontColor(*sDrawbox_0_0);
    layout.receiptLeftColumnChars = receipt.Int("LEFT_COLUMN_CHARACTER_WIDTH", 0);
    layout.receiptRightColumnChars = receipt.Int("RIGHT_COLUMN_CHARACTER_WIDTH", 0);
    // One more than the two columns together: widths of 10 and 30 give lines of 41 characters, and
    // 1 is the value when neither key is set.
    layout.receiptLineChars = layout.receiptLeftColumnChars + layout.receiptRightColumnChars + 1;
    if (const std::string primary = receipt.Text("PRIMARYPRINTERFONT"); !primary.empty()) {
        // The second installed printer becomes current; with fewer than two the selection is
        // skipped and the font still goes to the slot.
        const std::vector<std::string> printers =
            installedPrinters ? installedPrinters() : std::vector<std::string>{};
        if (printers.size() >= 2) CurrentPrinter = printers[1];
        QFont printer_font;
        shared::ParsePrinterFont(primary, printer_font);
        // The primary font goes to slot 2 and the secondary one to slot 1; without an installed
        // setter both are parsed and dropped.
        if (setPrinterSlotFont) setPrinterSlotFont(2, spec_of(printer_font));
    }
    if (const std::string secondary = receipt.Text("SECONDARYPRINTERFONT"); !secondary.empty()) {
        QFont printer_font;
        shared::ParsePrinterFont(secondary, printer_font);
        if (setPrinterSlotFont) setPrinterSlotFont(1, spec_of(printer_font));
    }
    // The grid copies its size, font and colour from the receipt panel, so this has to follow the
    // lines that set them.
    apply_receipt_grid();
    // Each call hands in the present text and background colours by name, to be changed in place.
    shared::ParseLayoutColorPair(receipt.Text("SELECTED"), ReceiptSelectedText, ReceiptSelectedBack);
    shared::ParseLayoutColorPair(receipt.Text("NEGATIVE"), ReceiptNegativeText, ReceiptNegativeBack);
    sDrawbox_0_0->raise();

    // 18. The summary display's font.
    {
        const std::string text = reader.Text("PANEL_DISPLAY_SUMMARY", "FONT", "");
        QFont summary_font;
        // There is no panel to inherit from here: the font starts as the application's default,
        // and a missing key gives Lucida Console in 12 points.
        shared::ParseLayoutFont(text.empty() ? "Lucida Console,12" : text, summary_font,
                                context.fontSizeCorrection);
        layout.summaryDisplayFont = spec_of(summary_font);
    }

    // 19. The second receipt window.
    LayoutSection receipt2(*this, reader, "PANEL_RECEIPT_2");
    const std::string receipt2_enabled =
        platform::lower_cp1252(platform::trim(reader.Text("PANEL_RECEIPT_2", "Enabled", "false")));
    layout.receipt2LeftColumnChars = receipt2.Int("LEFT_COLUMN_CHARACTER_WIDTH", 0);
    layout.receipt2RightColumnChars = receipt2.Int("RIGHT_COLUMN_CHARACTER_WIDTH", 0);
    if (receipt2_enabled == "true" || receipt2_enabled == "yes") {
        if (openReceiptWindow2)
            openReceiptWindow2();
        else
            CreateReceiptPanel2(context, reader, "PANEL_RECEIPT_2", area_color(*sDrawbox_0_0));
    }

    // 20. The drawer-open warning.
    {
        LayoutSection warning(*this, reader, "PANEL_DRAWER_OPEN_WARNING");
        TDrawerOpenWarning& drawer_warning = objects_->DrawerOpenWarning;
        // Both colours of the warning fall back to the receipt's font colour, which is why this
        // step stands after the receipt's.
        const QColor receipt_font_color = font_color(*sDrawbox_0_0);
        drawer_warning.LabelColor =
            color_value(shared::ParseLayoutColor(warning.Upper("COLOR"), receipt_font_color));
        QFont warning_font;
        shared::ParseLayoutFont(warning.Text("FONT"), warning_font, context.fontSizeCorrection);
        drawer_warning.LabelFont = spec_of(warning_font);
        drawer_warning.Height = warning.Int("HEIGHT", 50);
        drawer_warning.Left = warning.Int("LEFT", 0);
        drawer_warning.Top = warning.Int("TOP", 0);
        drawer_warning.Width = warning.Int("WIDTH", 50);
        // The name is kept as written and is not looked up in the picture folder here, unlike the
        // panel pictures.
        drawer_warning.ImageName = warning.Text("IMAGENAME");
        drawer_warning.FontColor =
            color_value(shared::ParseLayoutColor(warning.Upper("FONTCOLOR"), receipt_font_color));
    }

    // 21. Order-mode labels.
    {
        LayoutSection order_mode(*this, reader, "FOR_HERE_TO_GO");
        // An empty key keeps the label that the settings already hold.
        if (const std::string text = order_mode.Text("FOR_HERE"); !text.empty())
            layout.forHereLabel = OrderModeLabel(text);
        if (const std::string text = order_mode.Text("TO_GO"); !text.empty())
            layout.toGoLabel = OrderModeLabel(text);
        // The starting label is chosen after both texts are read, so it shows the configured
        // wording. DEFAULT must match exactly, in capitals; otherwise the label stays empty.
        layout.orderModeLabel.clear();
        const std::string def = order_mode.Text("DEFAULT");
        if (def == "FOR_HERE")
            layout.orderModeLabel = layout.forHereLabel;
        else if (def == "TO_GO")
            layout.orderModeLabel = layout.toGoLabel;
    }

    // 22. The entry area, always shown.
    {
        LayoutSection entry(*this, reader, "PANEL_ENTRY");
        platform::ui::Panel& area = *sDrawbox_0_40;
        area.show();
        // The entry area first takes the receipt's background, then its own COLOR if there is one.
        // The font colour further down follows the same order; swapping the two would lose the
        // entry's own setting.
        set_area_color(area, area_color(*sDrawbox_0_0));
        entry.Color(area);
        entry.Border(area);
        area.setGeometry(entry.Int("LEFT", 0), entry.Int("TOP", 0), entry.Int("WIDTH", 50),
                         entry.Int("HEIGHT", 50));
        // Leaves room under the entry area for the status bar and, when it is shown, the receipt's
        // bottom strip.
        grow_for_entry();
        set_font_color(area, font_color(*sDrawbox_0_0));
        entry.Font(area);
        entry.FontColor(area);
        area.raise();
    }

    // 23. Sounds of the ticket redemption.
    {
        LayoutSection sound(*this, reader, "SOUND");
        const auto sound_path = [&](std::string_view key) {
            const std::string name = sound.Text(key);
            const std::string path = platform::fs::join(pictureFolder_, name);
            bool exists = false;
            try {
                exists = !name.empty() && platform::fs::file_exists(path);
            } catch (const std::exception&) {
            }
            // A sound without a name or without its file becomes default.wav of the picture
            // folder, so the setting is not left empty; whether default.wav exists is not tested.
            return exists ? path : platform::fs::join(pictureFolder_, "default.wav");
        };
        layout.soundFiles.valid = sound_path("TicketRedeemValid");
        layout.soundFiles.invalid = sound_path("TicketRedeemInvalid");
    }

    // 24. Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const int left = (area.width() - width()) / 2;
        int top = (area.height() - height()) / 2;
        // A window as wide as the screen that would sit just below its top edge is moved up to it.
        // On 1024 by 768, a window of 1024 by 740 would get top 14 and gets 0.
        if (left < 1 && top >= 1 && top <= 19) top = 0;
        move(left, top);
    }

    // 25. The status bar's font and character unit. The bar keeps the platform's own status bar
    // font, whatever font the window takes (made smaller in step 28 where the panels need it).
    StatusBar->setFont(QApplication::font(StatusBar));
    // Half the advance of two underscores, in whole pixels, is the unit in which step 28 counts
    // characters.
    StatusCharUnit = QFontMetrics(StatusBar->font()).horizontalAdvance(QStringLiteral("__")) / 2;

    // 26. Item search columns.
    {
        LayoutSection search(*this, reader, "PLUSEARCH");
        layout.pluSearchShowCost = SearchColumnSwitch(search.Text("SHOW_COST"));
        layout.pluSearchShowOnHand = SearchColumnSwitch(search.Text("SHOW_OHQTY"));
        layout.pluSearchShowDesc2 = SearchDesc2Switch(search.Text("SHOW_DESC2"));
    }

    // 27. No INI file: the built-in layout.
    if (!ini_exists) ApplyDefaultScreenLayout();

    // 28. Status bar panels in character units; 0, 6 and 9 keep their widths. A panel too narrow
    // for the longest text it shows is widened to it; where the panels so widened would not fit
    // across the screen, the bar's font is made a point smaller (down to 6 points) and the
    // panels are measured again.
    for (int panel : {4, 5, 6, 9})
        ownerDrawn_[panel] = true;
    const QScreen* bar_screen = QGuiApplication::primaryScreen();
    const int bar_room = bar_screen ? bar_screen->availableGeometry().width() : width();
    // Each round starts again from the fixed widths, since FitStatusPanels may have widened panels
    // for the larger font. The loop ends because the font loses a point per round and stops at the
    // smallest size, even if the panels still do not fit.
    for (;;) {
        for (int panel = 0; panel < 10; ++panel)
            SetStatusPanelWidth(panel, kStatusPanelWidths[panel]);
        // Pairs of panel and width in characters: with a unit of 7 pixels, panel 1 gets 70 and
        // panel 4 gets 140 before fitting.
        const std::pair<int, int> unit_panels[] = {{1, 10}, {2, 6}, {3, 6}, {4, 20},
                                                   {5, 14}, {7, 8}, {8, 14}};
        for (const auto& [panel, units] : unit_panels)
            SetStatusPanelWidth(panel, units * StatusCharUnit);
        QFont bar_font = StatusBar->font();
        if (FitStatusPanels() <= bar_room || bar_font.pointSize() <= kSmallestStatusPoints) break;
        bar_font.setPointSize(bar_font.pointSize() - 1);
        StatusBar->setFont(bar_font);
        // The unit belongs to the font, so it is measured again before the next round uses it.
        StatusCharUnit = QFontMetrics(bar_font).horizontalAdvance(QStringLiteral("__")) / 2;
    }

    // 29. Captions and the status bar's date and terminal.
    sDrawbox_0_40->SetCaption("");
    sDrawbox_17_40->SetCaption("");
    // A status date that cannot be shown is logged and does not stop the window from opening.
    try {
        ShowStatusDate(context);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("ShowStatusDate Except: ") + e.what());
    }
    // The window opens maximized. It takes the screen's work area itself as well, so that it
    // covers the screen also where no window manager maximizes it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    // The flag is added to the present state, which keeps other state flags that may be set.
    setWindowState(windowState() | Qt::WindowMaximized);
    // Called directly at the end, when the window's size, the docking values and the panels are
    // settled, so the first arrangement does not depend on a resize event arriving later.
    FormResize();
}

// Readies a panel that changes its background along with its picture. Both colours are stored as
// properties of the panel; PICTURE_COLOR falls back to the panel's own colour, so COLOR must be
// applied first.
void TForm1::picture_area(LayoutSection& ini, platform::ui::Panel& area) {
    ini.Color(area);
    const QColor color = area_color(area);
    area.setProperty("restoreColor", color);
    area.setProperty("pictureColor", shared::ParseLayoutColor(ini.Upper("PICTURE_COLOR"), color));
    ini.Border(area);
    ini.Geometry(area);
}

// Fits the grid into the receipt panel, leaving a pixel free on each side for the border. The max
// keeps the size from going negative when the panel is narrower than 2 pixels.
void TForm1::apply_receipt_grid() {
    const QFont font = sDrawbox_0_0->font();
    DrawGrid_RCPT->setFont(font);
    DrawGrid_RCPT->setGeometry(1, 1, std::max(0, sDrawbox_0_0->width() - 2),
                               std::max(0, sDrawbox_0_0->height() - 2));
    const int row_height = text_height(font);
    DrawGrid_RCPT->verticalHeader()->setDefaultSectionSize(row_height);
    // The default height serves rows added later; the rows already there are set one by one.
    for (int row = 0; row < DrawGrid_RCPT->rowCount(); ++row)
        DrawGrid_RCPT->setRowHeight(row, row_height);
    DrawGrid_RCPT->setColumnWidth(0, sDrawbox_0_0->width() - 2);
    QPalette palette = DrawGrid_RCPT->palette();
    // An item view paints its cells' background with Base, not with the Window colour that the
    // panel uses.
    palette.setColor(QPalette::Base, area_color(*sDrawbox_0_0));
    DrawGrid_RCPT->setPalette(palette);
}

void TForm1::grow_for_entry() {
    const QRect entry = sDrawbox_0_40->geometry();
    const int bottom = sDrawbox_0_0b->isHidden() ? 0 : sDrawbox_0_0b->height();
    grow_to_hold(entry, bottom + StatusBar->sizeHint().height());
}

// Runs after the INI steps when there is no file, so it undoes a docked receipt and sets the
// receipt and entry panels anew. The other panels stay as the missing keys left them.
void TForm1::ApplyDefaultScreenLayout() {
    receiptDock_ = Dock::None;
    sDrawbox_0_0t->hide();
    sDrawbox_0_0b->hide();
    sDrawbox_0_0s->hide();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a height of 768 is assumed; the receipt is then 638 high, from 60 to 698.
    // The 130 pixels taken off are the 60 of the entry area above and 70 below.
    const int screen_height = screen ? screen->geometry().height() : 768;
    sDrawbox_0_0->setGeometry(0, 60, 640, screen_height - 130);
    grow_to_hold(sDrawbox_0_0->geometry());
    set_area_color(*sDrawbox_0_0, shared::ParseLayoutColor("WHITE", Qt::white));
    ApplyPanelBorder("LINE", *sDrawbox_0_0);
    QFont receipt_font = sDrawbox_0_0->font();
    shared::ParseLayoutFont("Courier New,12,Bold", receipt_font, context_.fontSizeCorrection);
    sDrawbox_0_0->setFont(receipt_font);
    set_font_color(*sDrawbox_0_0, shared::ParseLayoutColor("BLACK", Qt::black));
    apply_receipt_grid();
    DrawGrid_RCPT->setColumnWidth(0, 638);
    // Just the text colours change here; the backgrounds of selected and negative lines keep their
    // values.
    ReceiptSelectedText = shared::ParseLayoutColor("WHITE", ReceiptSelectedText);
    ReceiptNegativeText = shared::ParseLayoutColor("BLUE", ReceiptNegativeText);
    sDrawbox_0_0->raise();

    platform::ui::Panel& entry = *sDrawbox_0_40;
    set_area_color(entry, shared::ParseLayoutColor("GRAY", Qt::gray));
    ApplyPanelBorder("LINE", entry);
    // Fills the 60 pixels that the receipt leaves free at the top, with the same width of 640.
    entry.setGeometry(0, 0, 640, 60);
    grow_for_entry();
    QFont entry_font = entry.font();
    shared::ParseLayoutFont("TIMES ROMAN,14,BOLD", entry_font, context_.fontSizeCorrection);
    entry.setFont(entry_font);
    set_font_color(entry, shared::ParseLayoutColor("BLACK", Qt::black));
    entry.raise();
}

// The docked areas: the touch main menu first, then the receipt with its strips (the top and
// bottom strips across the width, then the side strip and the receipt between them, from the
// docked side inwards: side strip then receipt for the left, the side strip outermost for the
// right). The status bar keeps the bottom of the window.
void TForm1::ApplyDocking() {
    // The part of the window not yet given away. Each docked area cuts its share off, so the order
    // of the calls decides which area gets a full edge. At 800 by 600 with a status bar of 20 it
    // starts as 800 by 580.
    QRect free(0, 0, width(), std::max(0, height() - StatusBar->height()));
    const auto dock = [&free](QWidget& widget, Dock side, int size) {
        switch (side) {
        case Dock::Top:
            widget.setGeometry(free.left(), free.top(), free.width(), size);
            free.setTop(free.top() + size);
            break;
        case Dock::Bottom:
            // QRect's bottom is the last row inside, not the one after it, hence the + 1. With
            // rows 0 to 579 free and a size of 50, the widget starts at 530 and the free part then
            // ends at 529. The right side works the same way.
            widget.setGeometry(free.left(), free.bottom() + 1 - size, free.width(), size);
            free.setBottom(free.bottom() - size);
            break;
        case Dock::Left:
            widget.setGeometry(free.left(), free.top(), size, free.height());
            free.setLeft(free.left() + size);
            break;
        case Dock::Right:
            widget.setGeometry(free.right() + 1 - size, free.top(), size, free.height());
            free.setRight(free.right() - size);
            break;
        case Dock::None:
            break;
        }
    };
    // Being first, the menu gets its edge in full length; the strips and the receipt share what it
    // leaves.
    if (menuDock_ != Dock::None) dock(*sDrawbox_0_0M, menuDock_, menuDockSize_);
    // An undocked receipt keeps the coordinates it was given, and its strips are hidden, so
    // nothing more is to be placed.
    if (receiptDock_ == Dock::None) return;
    if (!sDrawbox_0_0t->isHidden()) dock(*sDrawbox_0_0t, Dock::Top, receiptStrips_.top);
    if (!sDrawbox_0_0b->isHidden()) dock(*sDrawbox_0_0b, Dock::Bottom, receiptStrips_.bottom);
    if (!sDrawbox_0_0s->isHidden()) dock(*sDrawbox_0_0s, receiptDock_, receiptStrips_.side);
    // The receipt takes its own width and the height left between the strips; what remains beside
    // it is given to no docked area.
    dock(*sDrawbox_0_0, receiptDock_, receiptStrips_.receipt);
    // The grid does not follow its panel by itself, so it is fitted again after each docking, with
    // the same one-pixel edge as in apply_receipt_grid.
    DrawGrid_RCPT->setGeometry(1, 1, std::max(0, sDrawbox_0_0->width() - 2),
                               std::max(0, sDrawbox_0_0->height() - 2));
}

} // namespace reg
