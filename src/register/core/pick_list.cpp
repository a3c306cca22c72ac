// The pick-list menu: its rows, the file and list readers, the keys and the showing.
#include "register/core/pick_list.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_pump.h"
#include "register/core/layout_widgets.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/signin/jenter.h"

namespace reg {

namespace {

namespace ui = platform::ui;
namespace vk = platform::ui::vk;

// Shows a modal one-column menu and answers which row was picked. ShowFile and ShowList turn their
// input into rows of TMenuPtrObj, then show_rows sizes the grid and form around them, runs the
// modal loop and leaves the result in Chosen. Keys, double clicks and the OK button all end in
// Chosen and the modal result, with -1 standing for no choice. TMenuPtrObj owns the row texts and
// paints them through a callback on the grid, so the grid itself holds just the row count and
// heights.
constexpr int kMaxWidth = 80;
constexpr int kShownCut = 5; // a file row shows its first width - 5 characters
constexpr int kListMinColumns = 16;
constexpr char kEndOfText = 26; // Ctrl+Z

QString shown(const std::string& bytes) {
    return QString::fromStdString(platform::cp1252_to_utf8(bytes));
}

// Folds a to z only. Accented cp1252 letters pass unchanged, so their two cases do not match each
// other in the key search.
char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first ":" position (from 1) of a text, or its length when it has none.
int colon_width(const std::string& text) {
    // The colon itself is counted: "Name: Bob" gives 5, "Bob" gives 3 and an empty text 0.
    const std::size_t colon = text.find(':');
    return static_cast<int>(colon == std::string::npos ? text.size() : colon + 1);
}

} // namespace

// ---- TMenuPtrObj ----

TMenuPtrObj::TMenuPtrObj(ui::DrawGrid& grid, ui::UiService* ui) : grid_(grid), ui_(ui) {
    // The callback holds this object's address, so the object must not be moved or outlived by the
    // callback; the destructor detaches it.
    grid_.OnDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect, bool selected) {
        DrawCell(painter, col, row, rect, selected);
    };
}

TMenuPtrObj::~TMenuPtrObj() {
    grid_.OnDrawCell = nullptr;
}

int TMenuPtrObj::AddRow(const std::string& line1, const std::string& line2, const std::string& line3,
                        const std::string& line4) {
    // A row needs a first line. The -1 can be passed on to SetRowLines, which ignores it.
    if (line1.empty()) return -1;
    auto row = std::make_unique<TMenuPtr1Obj>();
    // Empty lines are skipped and later ones move up: "A", "", "C" fills Lines[0] and Lines[1] and
    // gives a LineCount of 2.
    for (const std::string* line : {&line1, &line2, &line3, &line4})
        if (!line->empty()) row->Lines[static_cast<std::size_t>(row->LineCount++)] = *line;
    rows_.push_back(std::move(row));
    return static_cast<int>(rows_.size()) - 1;
}

void TMenuPtrObj::SetRowLines(int index, int lines) {
    if (index < 0 || index >= RowCount()) return;
    // Changes how many lines are drawn and measured, not the stored texts. A line beyond the count
    // is hidden but RowLine still returns it, and ShowFile relies on that.
    rows_[static_cast<std::size_t>(index)]->LineCount = std::clamp(lines, 0, 4);
}

std::string TMenuPtrObj::RowLine(int index, int line) const {
    if (index < 0 || index >= RowCount() || line < 0 || line > 3) return {};
    return rows_[static_cast<std::size_t>(index)]->Lines[static_cast<std::size_t>(line)];
}

const TMenuPtr1Obj* TMenuPtrObj::Row(int index) const {
    if (index < 0 || index >= RowCount()) return nullptr;
    return rows_[static_cast<std::size_t>(index)].get();
}

int TMenuPtrObj::Layout() {
    grid_.setRowCount(RowCount());
    // The height of one text line is the header's default section size, so show_rows must set that
    // before calling here. With a unit of 20, a row of three lines becomes 60 high.
    const int unit = grid_.verticalHeader()->defaultSectionSize();
    int total = 0;
    for (int i = 0; i < RowCount(); ++i) {
        const int height = rows_[static_cast<std::size_t>(i)]->LineCount * unit;
        grid_.setRowHeight(i, height);
        total += height;
    }
    return total;
}

void TMenuPtrObj::Clear() {
    rows_.clear();
    grid_.setRowCount(0);
    for (int i = 0; i < 2; ++i) {
        if (ui_)
            ui_->pump_events(0);
        else
            ui::pump_events(0);
    }
}

void TMenuPtrObj::DrawCell(QPainter& painter, int, int row, const QRect& rect, bool selected) const {
    const QPalette& palette = grid_.palette();
    painter.fillRect(rect, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    painter.setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    painter.setFont(grid_.font());
    // Row gives null when the grid asks for a row that is already gone, as can happen after Clear
    // drops the rows and before the grid shrinks; then just the background is painted.
    if (const TMenuPtr1Obj* cells = Row(row)) {
        const int unit = grid_.verticalHeader()->defaultSectionSize();
        const int ascent = QFontMetrics(grid_.font()).ascent();
        // drawText takes the baseline, not the top, hence the added ascent. With a unit of 20 and
        // an ascent of 15, the second line is drawn at rect.top() + 35.
        for (int n = 0; n < cells->LineCount; ++n)
            painter.drawText(rect.left(), rect.top() + n * unit + ascent,
                             shown(cells->Lines[static_cast<std::size_t>(n)]));
    }
    if (selected) {
        QStyleOptionFocusRect focus;
        focus.rect = rect;
        focus.palette = palette;
        grid_.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &grid_);
    }
}

// ---- TjmenuForm ----

TjmenuForm::TjmenuForm(RegisterContext& context, QWidget* parent)
    : ui::Form(parent, "jmenuForm"), context_(context) {
    SetCaption(" ");
    KeyPreview = true;
    const ColorValue color = context.form().FormColor();
    // The colour value carries red in its lowest byte, then green, then blue: 0x0000FF is pure
    // red.
    SetColor(QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                    static_cast<int>((color >> 16) & 0xFF)));
    setFont(WidgetFont(context.form().FormFont(), font()));

    DrawGrid1 = new ui::DrawGrid(this, "DrawGrid1");
    DrawGrid1->setColumnCount(1);
    DrawGrid1->setFrameShape(QFrame::NoFrame);
    DrawGrid1->setShowGrid(false);
    DrawGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DrawGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DrawGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without a zero minimum, Qt could refuse the exact, possibly small, row heights that Layout
    // computes, and the form height would no longer match the rows.
    DrawGrid1->verticalHeader()->setMinimumSectionSize(0);
    DrawGrid1->horizontalHeader()->setMinimumSectionSize(0);
    connect(DrawGrid1, &QTableWidget::cellDoubleClicked, this, [this] { ChooseCurrent(); });

    Panel1 = new ui::Panel(this, "Panel1");
    Panel1->SetBevel(ui::Panel::Bevel::None);
    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("OK"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (DrawGrid1->currentRow() >= 0) ChooseCurrent();
    });
    Panel1->hide();

    MenuRows = std::make_unique<TMenuPtrObj>(*DrawGrid1, &context.ui());
    OnKeyDown = [this](int& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    OnKeyPress = [this](char& key) { FormKeyPress(key); };
}

TjmenuForm::~TjmenuForm() {
    // The rows object touches the grid in its destructor, so it must go while the grid, a child
    // widget of this form, still exists.
    MenuRows.reset();
}

void TjmenuForm::select_row(int row) {
    // Out-of-range rows are ignored, so the key handlers can pass -1 for the last row of an empty
    // menu.
    if (row < 0 || row >= MenuRows->RowCount()) return;
    DrawGrid1->setCurrentCell(row, 0);
}

void TjmenuForm::ChooseCurrent() {
    // With no current row, as in an empty menu, Enter gives -1 and so closes the form as a cancel.
    Chosen = DrawGrid1->currentRow();
    SetModalResult(Chosen >= 0 ? ui::ModalResult::OK : ui::ModalResult::Cancel);
}

void TjmenuForm::FormKeyDown(int& key, ui::ShiftState) {
    const int last = MenuRows->RowCount() - 1;
    const int current = DrawGrid1->currentRow();
    switch (key) {
    case vk::Return:
        ChooseCurrent();
        break;
    case vk::Escape:
        Chosen = -1;
        SetModalResult(ui::ModalResult::Cancel);
        break;
    case vk::Prior:
    case vk::Home:
        select_row(0);
        break;
    case vk::Next:
    case vk::End:
        select_row(last);
        break;
    case vk::Left:
        // The clamps stop at the ends without wrapping. With no current row (-1), Left and Right
        // both go to row 0.
        select_row(std::max(current - 1, 0));
        break;
    case vk::Right:
        select_row(std::min(current + 1, last));
        break;
    default:
        return; // to the grid
    }
    // Zero marks the key as used up. The default branch returns before this, so its key keeps its
    // value.
    key = 0;
}

void TjmenuForm::FormKeyPress(char& key) {
    // Control characters such as Enter and Esc belong to FormKeyDown. The cast matters where char
    // is signed: a cp1252 letter from 0x80 up would be negative and count as a control character.
    if (static_cast<unsigned char>(key) < 0x20) return;
    const char wanted = ascii_upper(key);
    key = 0;
    const int count = MenuRows->RowCount();
    const int current = DrawGrid1->currentRow();
    auto starts = [&](int row) {
        const std::string line = MenuRows->RowLine(row, 0);
        return !line.empty() && ascii_upper(line[0]) == wanted;
    };
    // The search starts below the current row and wraps, so pressing the same letter again steps
    // through its matches. With 5 rows and row 2 current, the order is 3, 4, 0, 1, 2; a sole match
    // on the current row stays selected. With no match the selection is kept, though the key is
    // used up.
    for (int row = current + 1; row < count; ++row)
        if (starts(row)) return select_row(row);
    for (int row = 0; row <= current && row < count; ++row)
        if (starts(row)) return select_row(row);
}

void TjmenuForm::show_rows(int columns, bool list, bool after_hook) {
    DrawGrid1->setFont(font());
    const QFontMetrics metrics(font());
    const int row_height = metrics.height();
    // Must precede Layout and any painting, which both take the line height from here.
    DrawGrid1->verticalHeader()->setDefaultSectionSize(row_height);
    // The width of the characters in "_" widths, or wider where a shown line needs more in the
    // form's font (a proportional font's capitals are wider than "_"): no text is cut.
    int column_width = columns * metrics.horizontalAdvance(QLatin1Char('_'));
    for (int row = 0; row < MenuRows->RowCount(); ++row)
        if (const TMenuPtr1Obj* cells = MenuRows->Row(row))
            for (int n = 0; n < cells->LineCount; ++n)
                column_width = std::max(column_width,
                                        metrics.horizontalAdvance(shown(cells->Lines[static_cast<std::size_t>(n)])) + 1);
    DrawGrid1->setColumnWidth(0, column_width);

    int panel_height = 0;
    // isHidden tells whether the panel itself was hidden. isVisible would not do, since it is
    // false for every child until the form is shown.
    if (!Panel1->isHidden()) {
        const int button = static_cast<int>(std::trunc(row_height * 1.75));
        SpeedButton1->resize(button, button);
        panel_height = button + 5;
    }
    const int rows_height = MenuRows->Layout();
    int height = rows_height;
    // With a row height of 15 the button is 26 and the panel 31. Rows of 100 in total then give a
    // form of 136, of which the grid gets 105 and the panel the rest.
    if (!Panel1->isHidden()) height += panel_height + 5;
    if (list && Panel1->isHidden()) height += 5;
    resize(column_width, height);
    DrawGrid1->setGeometry(0, 0, column_width, height - (Panel1->isHidden() ? 0 : panel_height));
    if (!Panel1->isHidden()) {
        Panel1->setGeometry(0, height - panel_height, column_width, panel_height);
        SpeedButton1->move(column_width / 2 - SpeedButton1->width() / 2, 0);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (MenuRows->RowCount() > 0) select_row(0);

    if (context_.pickListBeforeHook) context_.pickListBeforeHook();
    // Reset just before the modal loop, so a form closed without ChooseCurrent reads as no choice,
    // even though row 0 is already highlighted.
    Chosen = -1;
    ShowModal(context_.ui());
    if (after_hook && context_.pickListAfterHook) context_.pickListAfterHook();
    flush_key_releases(context_.ui());
    context_.form().DiscardTypeAhead();
}

int TjmenuForm::ShowFile(std::span<char> text, int text_size, const std::string& path, int& key) {
    MenuRows->Clear();
    LineTexts.clear();
    try {
        FileText = platform::fs::read_file(path);
    } catch (const std::exception&) {
        // An unreadable file leaves key and text untouched, whereas Esc sets key to 27; the return
        // value is -1 in both cases.
        return -1;
    }
    const std::size_t end = FileText.find(kEndOfText);
    const std::string_view data(FileText.data(), end == std::string::npos ? FileText.size() : end);

    // CR ends a line; the character after it (the LF) is skipped.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // For "A\r\nB" the CR at 1 ends "A", the LF at 2 is stepped over and start becomes 3. An LF
    // without a CR does not split a line. After a closing CR LF, start is at or past the end, so
    // no empty last line is added.
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\r') continue;
        lines.emplace_back(data.substr(start, i - start));
        ++i;
        start = i + 1;
    }
    if (start < data.size()) lines.emplace_back(data.substr(start));

    Width = 0;
    for (const std::string& line : lines)
        if (static_cast<int>(line.size()) > Width) Width = colon_width(line);
    for (std::string& line : lines) {
        if (line.empty()) continue;
        // Text up to the first bar is dropped: "7|Coffee" becomes "Coffee". This comes before the
        // cut, so the 80 characters are counted from after the bar.
        if (const std::size_t bar = line.find('|'); bar != std::string::npos) line.erase(0, bar + 1);
        if (line.size() > static_cast<std::size_t>(kMaxWidth)) line.resize(kMaxWidth);
        LineTexts.push_back(line);
    }
    const int w = std::min(Width, kMaxWidth);
    // A width of 30 shows 25 characters. The max keeps a width below 5 from turning into a huge
    // unsigned count.
    const std::size_t shown_chars = static_cast<std::size_t>(std::max(w - kShownCut, 0));
    for (const std::string& line : LineTexts) {
        // The cut text is the visible first line and the full text rides along as a hidden second
        // line, which is read back after the choice.
        const int row = MenuRows->AddRow(line.substr(0, shown_chars), line);
        MenuRows->SetRowLines(row, 1);
    }

    show_rows(w, false, true);
    if (Chosen < 0) {
        key = 27;
        return -1;
    }
    // Chosen counts menu rows, not LineTexts: a line such as "7|" is kept there as empty text but
    // gets no row. The text must therefore come from the row itself.
    const std::string line = MenuRows->RowLine(Chosen, 1);
    if (!text.empty()) {
        // The copy is limited by the line, text_size and the buffer. The closing zero is written
        // only if room is left: 10 bytes into a buffer of 11 get one, 10 into 10 do not. An empty
        // span means no text is copied.
        std::size_t n = std::min(line.size(), static_cast<std::size_t>(std::max(text_size, 0)));
        n = std::min(n, text.size());
        std::memcpy(text.data(), line.data(), n);
        if (n < text.size()) text[n] = '\0';
    }
    key = 13;
    return Chosen;
}

int TjmenuForm::ShowList(const std::vector<std::string>& texts) {
    // Checked before the old rows are cleared. Answers count from 1, so a 27th text would answer
    // 27, the same as Esc.
    if (texts.size() > static_cast<std::size_t>(kMaxPickListTexts))
        throw platform::Error("A pick list holds at most 26 texts (27 answers Esc); " +
                              std::to_string(texts.size()) + " were given");
    MenuRows->Clear();
    int width = 0;
    for (const std::string& t : texts)
        width = std::max(width, colon_width(t));
    const int w = width > kMaxWidth - 1 ? kMaxWidth : width;
    for (const std::string& t : texts) {
        const int row = MenuRows->AddRow(t);
        MenuRows->SetRowLines(row, 1);
    }
    show_rows(std::max(w, kListMinColumns), true, false);
    // Counts from 1, unlike ShowFile, which returns the row from 0: the first row answers 1 here
    // and 0 there.
    return Chosen < 0 ? 27 : Chosen + 1;
}

} // namespace reg
