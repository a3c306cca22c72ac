// The sale screen's receipt list (see receipt_list.h).
#include "register/sale/receipt_list.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRect>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>
#include <utility>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "register/core/dialog_look.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/print/detail_lines.h"
#include "register/sale/item_panel.h"
#include "register/sale/sale_lines.h"
#include "register/sale/text_lines.h"
#include "shared/layouts/layout_file.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

// Keeps one grid row per line of the transaction buffer, under the same index, and paints the rows
// from those lines. RefreshData walks the lines, has place_row format each row it cannot take from
// the kept ones, and derives height, selectability and the last row worth showing; painting asks
// for the texts again through RowLines. Row bounds and the current row live in the context's
// ReceiptGrid, which clicks and key moves read, so a refresh must follow a change of lines before
// they are right. Placing item rows also fills the picture caches.
constexpr const char* kPanelSection = "PANEL_RECEIPT";

std::string upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented bytes have where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A picture file through Qt's image reader; an empty image when it is missing or unreadable.
QImage load_picture(const std::string& file) {
    QImage image;
    if (file.empty() || !platform::fs::file_exists(file)) return image;
    if (!image.load(QString::fromStdString(file))) return QImage();
    return image;
}

// Positions one of the list's own record files on its CODE key; the file's record is then the
// found one. False when not found or not open.
bool seek_code(RegisterContext& context, int handle, BpRecord& buffer, std::string_view code) {
    if (handle < 0 || buffer.empty()) return false;
    BpLayer& layer = context.layer();
    try {
        RecordView view = layer.view(handle, buffer);
        const shared::LayoutField& field = view.field("CODE");
        const std::string key = platform::trim(code);
        // Clearing comes before the key is set: the other way round it would wipe the key, and
        // without it fields of the previously read record would remain in the buffer.
        layer.bp_clear_record(handle, buffer);
        // A text key is sought as trimmed. Any other field type takes the leading decimal digits,
        // so "007" seeks 7, "12A" seeks 12 and a code without leading digits seeks 0.
        if (field.type == shared::kTypeText || field.type == shared::kTypeTextUpper)
            view.set_text("CODE", key);
        else
            view.set_number("CODE", static_cast<double>(std::strtol(key.c_str(), nullptr, 10)));
        return layer.bp_seek(handle, buffer) == 1;
    } catch (const platform::FatalExitRequested&) {
        // A requested exit is passed on; the handler below would turn it into a logged "not
        // found".
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("receipt list seek except ") + e.what());
        return false;
    }
}

std::string view_text(const RecordView& view, std::string_view name) {
    // A layout that lacks the field reads as empty text, so a table without IMAGE simply gives
    // items without a picture.
    return view.has_field(name) ? platform::trim(view.text(name)) : std::string();
}

} // namespace

// "pics\cola.bmp" gives "pics\cola_sm.BMP". A dot counts as an extension only after the last
// slash, so "pics.old\cola" gives "pics.old\cola_sm.BMP". A name already holding _SM.BMP in either
// case comes back unchanged.
std::string SmallPictureFile(std::string_view picture_file) {
    if (upper(picture_file).find("_SM.BMP") != std::string::npos) return std::string(picture_file);
    const std::size_t slash = picture_file.find_last_of("\\/");
    const std::size_t dot = picture_file.find_last_of('.');
    const bool has_extension =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return std::string(picture_file.substr(0, has_extension ? dot : picture_file.size())) + "_sm.BMP";
}

TItem_Info::TItem_Info(std::string picture_file, std::string_view text)
    : text_(text.substr(0, std::min(text.size(), kItemInfoTextChars))),
      pictureFile_(std::move(picture_file)) {
    if (pictureFile_.empty()) return;
    picture_ = load_picture(pictureFile_);
    const std::string small = SmallPictureFile(pictureFile_);
    // A small picture file on disk wins over scaling, even when the large one is missing. Scaling
    // ignores the aspect ratio, so the result is a square of kSmallPictureSize.
    if (platform::fs::file_exists(small)) {
        smallPicture_ = load_picture(small);
    } else if (!picture_.isNull()) {
        smallPicture_ = picture_.scaled(kSmallPictureSize, kSmallPictureSize, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
    }
}

// Tries the names first, then "$" or "0x" hexadecimal, then decimal. Red sits in the lowest byte,
// so "clRed", "$0000FF" and "255" all give red. On false the caller's colour is left untouched,
// which LoadPanelColours relies on to keep its defaults.
bool ParseLayoutColour(std::string_view text, QColor& colour) {
    static constexpr std::array<std::pair<const char*, std::uint32_t>, 20> kNames{{
        {"CLBLACK", 0x000000},  {"CLMAROON", 0x000080},  {"CLGREEN", 0x008000}, {"CLOLIVE", 0x008080},
        {"CLNAVY", 0x800000},   {"CLPURPLE", 0x800080},  {"CLTEAL", 0x808000},  {"CLGRAY", 0x808080},
        {"CLSILVER", 0xC0C0C0}, {"CLRED", 0x0000FF},     {"CLLIME", 0x00FF00},  {"CLYELLOW", 0x00FFFF},
        {"CLBLUE", 0xFF0000},   {"CLFUCHSIA", 0xFF00FF}, {"CLAQUA", 0xFFFF00},  {"CLWHITE", 0xFFFFFF},
        {"CLLTGRAY", 0xC0C0C0}, {"CLDKGRAY", 0x808080},  {"CLGREY", 0x808080},  {"CLCREAM", 0xF0FBFF},
    }};
    const std::string name = upper(platform::trim(text));
    if (name.empty()) return false;
    for (const auto& [known, value] : kNames) {
        if (name == known) {
            colour = QColorFromValue(value);
            return true;
        }
    }
    char* end = nullptr;
    unsigned long value = 0;
    if (name.front() == '$') {
        value = std::strtoul(name.c_str() + 1, &end, 16);
    } else if (name.size() > 2 && name[0] == '0' && name[1] == 'X') {
        value = std::strtoul(name.c_str() + 2, &end, 16);
    } else {
        value = std::strtoul(name.c_str(), &end, 10);
    }
    // Leftover characters refuse the value, as in "12px". A lone "$" needs its own test, since
    // parsing stops at the end of the text there and looks complete.
    if (end == nullptr || *end != '\0' || (name.front() == '$' && name.size() == 1)) return false;
    colour = QColorFromValue(static_cast<std::uint32_t>(value));
    return true;
}

TRCPTPtrObj::TRCPTPtrObj(RegisterContext& context, platform::ui::DrawGrid* grid)
    : context_(context), grid_(grid), imagesFolder_(context.ReceiptList.imagesFolder) {
    SelectedColours = {QColor(Qt::white), QColor(0, 120, 215)};
    // Equal text and background switch the marking off (see marked) until LoadPanelColours sets a
    // differing pair.
    MarkedColours = {QColor(Qt::black), QColor(Qt::black)};
    if (grid_) {
        const QPalette palette = grid_->palette();
        SelectedColours = {palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight)};
        // The sample has a full-height bar and a descender, so its bounds give the height of one
        // text line. Row heights and the drawing offsets are multiples of this unit.
        defaultRowHeight_ = QFontMetrics(grid_->font()).boundingRect(QStringLiteral("|Yy")).height();
        grid_->setColumnCount(1);
        grid_->OnDrawCell = [this](QPainter& painter, int column, int row, const QRect& rect, bool) {
            DrawGridDrawCell(painter, column, row, rect);
        };
        // The connection's context object is the grid, not this list, so Qt does not drop it when
        // the list goes; the destructor has to.
        QObject::connect(grid_, &QTableWidget::cellClicked, grid_, [this](int row, int) { GridClick(row); });
    }
    context_.ReceiptGrid.hasGrid = true;
    context_.ReceiptGrid.list = this;
}

// The draw handler and the click connection both capture this object, so they must be removed here
// or a grid that outlives the list would call into freed memory.
TRCPTPtrObj::~TRCPTPtrObj() {
    if (grid_) {
        grid_->OnDrawCell = nullptr;
        QObject::disconnect(grid_, &QTableWidget::cellClicked, grid_, nullptr);
    }
    // A list constructed later has registered itself in the context already; its registration must
    // survive the end of the older one.
    if (context_.ReceiptGrid.list == this) {
        context_.ReceiptGrid.list = nullptr;
        context_.ReceiptGrid.hasGrid = false;
    }
}

int TRCPTPtrObj::RowCount() const {
    return rowCount_;
}

int TRCPTPtrObj::RowHeight(int row) const {
    if (row < 0 || row >= static_cast<int>(heights_.size())) return defaultRowHeight_;
    return heights_[static_cast<std::size_t>(row)];
}

int TRCPTPtrObj::CurrentRow() const {
    return context_.ReceiptGrid.currentRow;
}

// The shared state takes the row as given, even one the grid does not have; the grid's own cell
// moves only when the row exists there and is not current already.
void TRCPTPtrObj::SetCurrentRow(int row) {
    context_.ReceiptGrid.currentRow = row;
    if (grid_ && row >= 0 && row < grid_->rowCount() && grid_->currentRow() != row)
        grid_->setCurrentCell(row, 0);
}

// The member count, the heights, the shared state and the grid change together here. Growing keeps
// the known heights and gives new rows the default; a negative count becomes 0.
void TRCPTPtrObj::set_row_count(int count) {
    rowCount_ = std::max(0, count);
    heights_.resize(static_cast<std::size_t>(rowCount_), defaultRowHeight_);
    context_.ReceiptGrid.rowCount = rowCount_;
    if (grid_) grid_->setRowCount(rowCount_);
}

void TRCPTPtrObj::set_row_height(int row, int height) {
    if (row < 0 || row >= rowCount_) return;
    heights_[static_cast<std::size_t>(row)] = height;
    // Resizing a row makes the grid lay out every row below it again: a row keeps its height
    // when it has it already.
    if (grid_ && grid_->rowHeight(row) != height) grid_->setRowHeight(row, height);
}

// An item found without an image still gets an entry, carrying its PLU_NUM text. A code that is
// not found gets none and is sought again the next time its row is placed. The seek leaves the
// shared item buffer on the record found.
void TRCPTPtrObj::cache_item(std::string_view code) {
    const std::string key = platform::trim(code);
    if (itemPictures_.contains(key)) return;
    ReceiptListFiles& files = context_.ReceiptList;
    if (!seek_code(context_, files.itemHandle, files.itemBuffer, key)) return;
    const RecordView view = context_.layer().view(files.itemHandle, files.itemBuffer);
    const std::string image = view_text(view, "IMAGE");
    itemPictures_.emplace(key,
                          std::make_unique<TItem_Info>(image.empty() ? std::string() : imagesFolder_ + image,
                                                       view_text(view, "PLU_NUM")));
}

void TRCPTPtrObj::cache_department(std::string_view code) {
    const std::string key = platform::trim(code);
    if (departmentPictures_.contains(key)) return;
    ReceiptListFiles& files = context_.ReceiptList;
    if (!seek_code(context_, files.deptHandle, files.deptBuffer, key)) return;
    const RecordView view = context_.layer().view(files.deptHandle, files.deptBuffer);
    const std::string image = view_text(view, "IMAGE");
    departmentPictures_.emplace(
        key, std::make_unique<TItem_Info>(image.empty() ? std::string() : imagesFolder_ + image, ""));
}

// The cache owns the entry, and RefreshData empties the cache when no row is selectable, so the
// pointer must not be held across a refresh. Null means the code was never cached.
const TItem_Info* TRCPTPtrObj::ItemInfo(std::string_view code) const {
    const auto found = itemPictures_.find(platform::trim(code));
    return found == itemPictures_.end() ? nullptr : found->second.get();
}

const TItem_Info* TRCPTPtrObj::DepartmentInfo(std::string_view code) const {
    const auto found = departmentPictures_.find(platform::trim(code));
    return found == departmentPictures_.end() ? nullptr : found->second.get();
}

// Decides how a row takes part in the list. Text lines with a department starting with X skip
// formatting and cannot be selected; other text lines and types 6, 7 and 8 can be selected but do
// not count as item rows; the rest are item rows if they print something.
TRCPTPtrObj::RowPlace TRCPTPtrObj::place_row(int row) {
    const shared::ConstSaleFields line = context_.Transaction->line(row);
    const std::int64_t kind = line.integer("type");
    const std::string dept = line.text("dept");
    RowPlace place;
    place.height = defaultRowHeight_;
    if (kind == kTextLineKind && !dept.empty() && dept.front() == 'X') {
        place.shown = !line.text("desc").empty();
        return place;
    }
    place.printed = true;
    const int formatted = print_row(row, "receipt list print_detail except ");
    // Result 0 ends the whole walk in RefreshData, not just this row.
    if (formatted == 0) {
        place.stop = true;
        return place;
    }
    if (kind == kTextLineKind || kind == 6 || kind == 7 || kind == 8) {
        place.selectable = true;
        if (printedLines_.empty()) place.height = kHiddenRowHeight;
        // A line with an amount changes the sale's total: it stays in the list even when its
        // description is empty (a coupon without a description).
        place.shown = !line.text("desc").empty() || (!printedLines_.empty() && line.real("amount") != 0.0);
        return place;
    }
    if (printedLines_.empty()) {
        place.height = kHiddenRowHeight;
        return place;
    }
    // With a unit of 16, three printed lines ask for 48, and the minimum applies if it is larger.
    place.height = std::max(kItemRowMinHeight, static_cast<int>(printedLines_.size()) * defaultRowHeight_);
    cache_item(line.text("code"));
    cache_department(dept);
    place.item = place.selectable = true;
    // An item row whose first printed line is empty stays selectable but does not extend the
    // visible list by itself.
    place.shown = !printedLines_.front().empty();
    return place;
}

// Sizes the grid for all lines first, places the rows in order, then cuts the trailing ones that
// show nothing. The bounds in the shared state are rebuilt from -1, meaning none, on each call.
int TRCPTPtrObj::RefreshData() {
    ReceiptGridState& state = context_.ReceiptGrid;
    const shared::TransactionBuffer* sale = context_.Transaction.get();
    const int lines = sale ? sale->line_count() : 0;
    set_row_count(lines);
    state.firstSelectableRow = state.lastSelectableRow = -1;
    state.firstItemRow = state.lastItemRow = -1;
    int last_shown = -1;
    // The row whose texts printedLines_ is to end with, when they came from the kept rows.
    int last_printed_kept = -1;
    const bool keep = keepRowTexts_ && !context_.FullRecompute;
    if (keep && sale) drop_rows_of_another_sale();
    for (int row = 0; row < lines; ++row) {
        RowPlace place;
        const auto at = static_cast<std::size_t>(row);
        // A kept place is reused only while the line's bytes are the same and the height unit is
        // the one it was computed with, since its height is a multiple of that unit.
        if (keep && kept_row_current(row) && keptRows_[at].placed && keptRows_[at].unit == defaultRowHeight_) {
            place = keptRows_[at].place;
            if (place.printed) last_printed_kept = place.stop ? -1 : row;
        } else {
            place = place_row(row);
            if (place.printed) last_printed_kept = -1;
            // A row that formatted is kept with its texts (print_row); its place joins them.
            if (keep && !place.stop && place.printed && at < keptRows_.size() && keptRows_[at].result != 0) {
                keptRows_[at].place = place;
                keptRows_[at].placed = true;
                keptRows_[at].unit = defaultRowHeight_;
            } else if (keep && !place.printed) {
                keep_unprinted_row(row, place);
            }
        }
        set_row_height(row, place.height);
        if (place.stop) break;
        if (place.selectable) {
            if (state.firstSelectableRow < 0) state.firstSelectableRow = row;
            state.lastSelectableRow = row;
        }
        if (place.item) {
            if (state.firstItemRow < 0) state.firstItemRow = row;
            state.lastItemRow = row;
        }
        if (place.shown) last_shown = row;
    }
    // Leaves printedLines_ as formatting everything would have: if row 1 was formatted anew and
    // row 2 came from the kept rows, it must end with the texts of row 2.
    if (last_printed_kept >= 0) printedLines_ = keptRows_[static_cast<std::size_t>(last_printed_kept)].printed;
    if (state.firstSelectableRow < 0) {
        itemPictures_.clear();
        departmentPictures_.clear();
        // The kept places rely on the pictures of their items being cached.
        keptRows_.clear();
    }
    // Hidden rows before the last shown one stay. With five lines and row 2 the last shown, the
    // count becomes 3; when nothing is shown it stays at 5.
    if (last_shown >= 0) set_row_count(last_shown + 1);
    state.lastShownLine = last_shown;
    if (state.currentRow >= rowCount_) state.currentRow = std::max(0, rowCount_ - 1);
    // The rows are drawn from the sale's lines: a line changed in place (a price override, a
    // quantity adjusted) or a sale cleared under the same rows is drawn again now, not when
    // the next line changes the number of rows.
    if (grid_) grid_->viewport()->update();
    return rowCount_;
}

// Tests the range between the first and last selectable rows, not the row's own place: with bounds
// 2 and 6, a hidden row 4 passes too.
bool TRCPTPtrObj::IsSelectableRow(int row) const {
    const ReceiptGridState& state = context_.ReceiptGrid;
    return state.firstSelectableRow >= 0 && row >= state.firstSelectableRow &&
           row <= state.lastSelectableRow && row >= 0 && row < rowCount_;
}

// Text lines are highlighted only for the three departments below, other line types whenever they
// are current. The row is not checked against the line count here; DrawGridDrawCell does that
// first.
bool TRCPTPtrObj::highlighted(int row) const {
    const ReceiptGridState& state = context_.ReceiptGrid;
    if (state.firstSelectableRow < 0 || row != CurrentRow() || !context_.Transaction) return false;
    const shared::ConstSaleFields line = std::as_const(*context_.Transaction).line(row);
    if (line.integer("type") != kTextLineKind) return true;
    const std::string dept = line.text("dept");
    return dept == "MOD" || dept == "MMO" || dept == "PTL";
}

bool TRCPTPtrObj::marked(int row) const {
    if (MarkedColours.text == MarkedColours.background || !context_.Transaction) return false;
    const shared::ConstSaleFields line = std::as_const(*context_.Transaction).line(row);
    if (line.integer("type") == kTextLineKind) return false;
    // A discount type marks the line whatever its amount; without one, -2.50 marks it and 0.00
    // does not.
    return line.integer("disctype") != 0 || line.real("amount") < 0.0;
}

// Gives the texts to paint. A text line with department "X", or with a description that fills its
// field, is joined into one string here; other lines go through print_row. Both ways overwrite
// printedLines_, so painting changes it as well.
std::vector<std::string> TRCPTPtrObj::RowLines(int row) {
    printedLines_.clear();
    if (!context_.Transaction || row < 0 || row >= context_.Transaction->line_count()) return {};
    const shared::ConstSaleFields line = std::as_const(*context_.Transaction).line(row);
    const std::string desc = line.text("desc");
    const bool as_receipt =
        line.integer("type") != kTextLineKind ||
        (line.text("dept") != "X" && desc.size() < static_cast<std::size_t>(kDescriptionChars));
    if (!as_receipt) {
        // A long text goes on in the code field; the house gift-card host's code is a mark.
        const std::string code = line.text("code");
        std::string text = platform::cp1252_to_utf8(desc) +
                           (code == kHouseGiftCardLineCode ? std::string() : platform::cp1252_to_utf8(code));
        if (const double amount = line.real("amount"); amount != 0.0) {
            std::string figure;
            // The amount takes nine places: 12.5 is appended as four spaces and "12.50". Zero adds
            // nothing.
            text += format_string(figure, "%9.2f", amount);
        }
        printedLines_.push_back(std::move(text));
        return printedLines_;
    }
    if (print_row(row, "receipt list draw except ") == 0) printedLines_.clear();
    return printedLines_;
}

// Switching either way drops the kept rows, so nothing from an earlier keeping period is reused.
void TRCPTPtrObj::SetKeepRowTexts(bool keep) {
    keepRowTexts_ = keep;
    keptRows_.clear();
}

void TRCPTPtrObj::drop_rows_of_another_sale() {
    // The kept rows belong to one sale and one choice of the gift receipt's lines.
    const std::string posnum = context_.Transaction->header().text("posnum");
    // kept_row_current compares line bytes only, so a change of sale number or gift receipt choice
    // has to discard the rows here, before any of them is looked up.
    if (posnum == keptSale_ && context_.Sale.giftReceipt == keptGiftReceipt_ &&
        context_.Sale.giftReceiptLine == keptGiftReceiptLine_)
        return;
    keptRows_.clear();
    keptSale_ = posnum;
    keptGiftReceipt_ = context_.Sale.giftReceipt;
    keptGiftReceiptLine_ = context_.Sale.giftReceiptLine;
}

bool TRCPTPtrObj::kept_row_current(int row) const {
    const auto at = static_cast<std::size_t>(row);
    if (at >= keptRows_.size()) return false;
    const std::span<const std::uint8_t> line = context_.Transaction->line(row).bytes();
    // The four-iterator form compares lengths too, so an entry left blank by a resize does not
    // match a real line. A price or quantity changed in place alters the bytes and forces new
    // formatting.
    return std::equal(line.begin(), line.end(), keptRows_[at].line.begin(), keptRows_[at].line.end());
}

void TRCPTPtrObj::keep_unprinted_row(int row, const RowPlace& place) {
    const std::span<const std::uint8_t> line = context_.Transaction->line(row).bytes();
    const auto at = static_cast<std::size_t>(row);
    if (keptRows_.size() <= at) keptRows_.resize(at + 1);
    KeptRow& kept = keptRows_[at];
    // The fresh entry keeps result 0, which tells print_row that no texts are held, so it formats
    // the line if they are asked for later.
    kept = KeptRow{};
    kept.line.assign(line.begin(), line.end());
    kept.place = place;
    kept.placed = true;
    kept.unit = defaultRowHeight_;
}

// Fills printedLines_ and answers print_detail's result, or 0 after a logged exception. When
// keeping is on and FullRecompute is off, an unchanged line is answered from its kept texts
// without calling print_detail.
int TRCPTPtrObj::print_row(int row, const char* what) {
    printedLines_.clear();
    const shared::TransactionBuffer& sale = *context_.Transaction;
    const std::span<const std::uint8_t> line = sale.line(row).bytes();
    const bool keep = keepRowTexts_ && !context_.FullRecompute;
    if (keep) drop_rows_of_another_sale();
    if (keep && kept_row_current(row)) {
        const KeptRow& kept = keptRows_[static_cast<std::size_t>(row)];
        if (kept.result != 0) {
            printedLines_ = kept.printed;
            return kept.result;
        }
    }
    int result = 0;
    try {
        result = print_detail(context_, row, printedLines_);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string(what) + e.what());
        printedLines_.clear();
        return 0;
    }
    // Result 0 is not kept, so a failed row is tried again next time.
    if (keep && result != 0) {
        const auto at = static_cast<std::size_t>(row);
        if (keptRows_.size() <= at) keptRows_.resize(at + 1);
        KeptRow& kept = keptRows_[at];
        // Resetting the entry also clears its placed flag: the old place belonged to the old
        // texts, and RefreshData stores the new one afterwards.
        kept = KeptRow{};
        kept.line.assign(line.begin(), line.end());
        kept.printed = printedLines_;
        kept.result = result;
    }
    return result;
}

void TRCPTPtrObj::DrawGridDrawCell(QPainter& painter, int, int row, const QRect& rect) {
    // The grid may still ask for a row whose line has left the sale since the last refresh.
    if (!context_.Transaction || row < 0 || row >= context_.Transaction->line_count()) return;
    ReceiptColours colours{QColor(Qt::black), QColor(Qt::white)};
    if (grid_) colours = {grid_->palette().color(QPalette::Text), grid_->palette().color(QPalette::Base)};
    const bool highlight = highlighted(row);
    // The highlight takes precedence, so a marked line loses its marking colours while it is
    // current.
    if (highlight)
        colours = SelectedColours;
    else if (marked(row))
        colours = MarkedColours;
    painter.save();
    painter.fillRect(rect, colours.background);
    painter.setPen(colours.text);
    const std::vector<std::string> lines = RowLines(row);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line i starts i units below the top of the cell: with a unit of 16, the third text
        // starts at 32.
        const QRect at(rect.left(), rect.top() + static_cast<int>(i) * defaultRowHeight_, rect.width(),
                       defaultRowHeight_);
        painter.drawText(at, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(lines[i]));
    }
    if (highlight) {
        QPen pen(colours.text);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline is drawn one pixel past the rectangle's right and bottom edges, so
        // the frame is shrunk to stay inside the cell.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void TRCPTPtrObj::GridClick(int row) {
    ReceiptGridState& state = context_.ReceiptGrid;
    if (IsSelectableRow(row)) {
        state.lastValidRow = row;
        SetCurrentRow(row);
    } else {
        // A click outside the selectable range returns to the last row validly clicked. Row 0
        // there counts as nothing chosen, and the item panel is cleared rather than filled.
        SetCurrentRow(state.lastValidRow);
        if (state.lastValidRow == 0) {
            ClearItemPanel(context_);
            return;
        }
    }
    ShowItemPanel(context_, CurrentRow());
}

// Up and Down pass over text lines but never leave the selectable range. With bounds 2 and 6, the
// current row 3 and text lines at 4 and 5, Down lands on 6, and it stops there even if 6 is a text
// line.
void TRCPTPtrObj::MoveRow(int key) {
    const shared::TransactionBuffer* sale = context_.Transaction.get();
    const auto text_row = [sale](int row) {
        return sale && row >= 0 && row < sale->line_count() &&
               sale->line(row).integer("type") == kTextLineKind;
    };
    int row = CurrentRow();
    switch (key) {
    case kReceiptKeyEnd:
        if (rowCount_ <= 0) return;
        row = rowCount_ - 1;
        SetCurrentRow(row);
        // The nested call goes one level deep, as the Up case does not call MoveRow. If the row
        // above is not selectable either, the current row stays on the last one.
        if (!IsSelectableRow(row)) MoveRow(kReceiptKeyUp);
        return;
    case kReceiptKeyUp:
    case kReceiptKeyDown: {
        const int step = key == kReceiptKeyUp ? -1 : 1;
        if (!IsSelectableRow(row + step)) return;
        row += step;
        while (text_row(row) && IsSelectableRow(row + step))
            row += step;
        SetCurrentRow(row);
        return;
    }
    default:
        return;
    }
}

// False suspends and true resumes. The flag makes repeated calls harmless: a second suspension
// would otherwise replace the kept handler with the empty one.
void TRCPTPtrObj::SuspendDrawing(bool resume) {
    if (!resume) {
        if (drawingSuspended_) return;
        drawingSuspended_ = true;
        if (grid_) {
            keptDrawHandler_ = std::move(grid_->OnDrawCell);
            grid_->OnDrawCell = nullptr;
        }
        return;
    }
    if (!drawingSuspended_) return;
    drawingSuspended_ = false;
    if (grid_) {
        grid_->OnDrawCell = std::move(keptDrawHandler_);
        // A moved-from function object has an unspecified content, so it is emptied explicitly.
        keptDrawHandler_ = nullptr;
        grid_->viewport()->update();
    }
}

void TRCPTPtrObj::LoadPanelColours() {
    const RegisterOptionReader reader(context_.data());
    // Without an options file only the text colours change. Blue then differs from the
    // constructor's black background, which turns the marking on.
    if (!platform::fs::file_exists(reader.path())) {
        SelectedColours.text = QColor(Qt::white);
        MarkedColours.text = QColor(Qt::blue);
        return;
    }
    // The value is "text,background": "clWhite,$800000" sets both, "clRed" only the text and
    // ",clBlue" only the background. A part that cannot be parsed leaves its colour as it was.
    const auto read_pair = [&reader](const char* key, ReceiptColours& pair) {
        const std::string value = reader.Text(kPanelSection, key, "");
        if (value.empty()) return;
        const std::size_t comma = value.find(',');
        QColor colour;
        if (ParseLayoutColour(value.substr(0, comma), colour)) pair.text = colour;
        if (comma != std::string::npos && ParseLayoutColour(value.substr(comma + 1), colour))
            pair.background = colour;
    };
    read_pair("SELECTED", SelectedColours);
    read_pair("NEGATIVE", MarkedColours);
}

} // namespace reg
