// The signature images of the journal viewer (see signature_capture.h).
#include "backoffice/daily/signature_capture.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <algorithm>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"

namespace bo {

namespace {

// A path that cannot be resolved and a file Qt cannot read both give a null image, so callers need
// only test isNull().
QImage load_image(const std::string& path) {
    std::string native;
    try {
        native = platform::fs::resolve(path);
    } catch (const std::exception&) {
        return {};
    }
    return QImage(QString::fromStdString(native));
}

} // namespace

TSignatureImage::TSignatureImage(std::string first_terminal_directory)
    : directory_(std::move(first_terminal_directory)) {}

// "[SC_0012]" gives "SC_0012": the brackets go, the prefix stays. Names with a separator, a colon
// or ".." are refused, as the name is joined to the SigCap directory.
std::optional<std::string> TSignatureImage::TagFileName(std::string_view line) {
    if (line.size() <= 4 || line.substr(0, 4) != "[SC_" || line.back() != ']') return std::nullopt;
    std::string name(line.substr(1, line.size() - 2));
    if (name.find_first_of("\\/:") != std::string::npos || name.find("..") != std::string::npos)
        return std::nullopt;
    return name;
}

std::string TSignatureImage::ImagePath(std::string_view file_name) const {
    return platform::fs::join(platform::fs::join(directory_, "SigCap"), file_name);
}

void TSignatureImage::Clear() {
    images_.clear();
    heights_.clear();
}

// A row is recorded only once its image has loaded, so no row is made taller for a picture that is
// missing or unreadable. Path and height are added together under the same row text.
void TSignatureImage::ProcessJournalLine(std::string_view line, int last_row) {
    const auto name = TagFileName(line);
    if (!name) return;
    const std::string path = ImagePath(*name);
    if (!platform::fs::file_exists(path)) return;
    const QImage image = load_image(path);
    if (image.isNull()) return;
    const std::string row = std::to_string(last_row);
    images_.emplace_back(row, path);
    heights_.emplace_back(row, std::to_string(image.height()));
}

// stoi cannot fail here, as both texts were made by to_string in ProcessJournalLine.
void TSignatureImage::ResizeRowHeights(const std::function<void(int row, int height)>& set_row_height) const {
    for (const auto& [row, height] : heights_)
        set_row_height(std::stoi(row), std::stoi(height));
}

// ANDs each pixel with the fill colour: white paper takes on the fill and black ink stays black.
// With fill FFFFE0, FFFFFF becomes FFFFE0 and 000000 is unchanged. The caller's image is not
// altered.
QImage TSignatureImage::MergeCopy(const QImage& image, const QColor& fill) {
    QImage merged = image.convertToFormat(QImage::Format_RGB32);
    // The top byte is forced to FF so that the AND leaves the pixels' own top byte as it is.
    const QRgb mask = fill.rgb() | 0xFF000000u;
    for (int y = 0; y < merged.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(merged.scanLine(y));
        for (int x = 0; x < merged.width(); ++x)
            line[x] &= mask;
    }
    return merged;
}

// Only paths are kept, so the file is loaded again on each call; if it has gone since, nothing is
// drawn. The cell gives just the top left corner: the image is neither scaled nor clipped to it.
void TSignatureImage::DisplaySignatureImage(int row, QPainter& canvas, const QRect& cell,
                                            const QColor& fill) const {
    const std::string key = std::to_string(row);
    // The first entry wins if a row was recorded twice.
    const auto at =
        std::find_if(images_.begin(), images_.end(), [&](const auto& entry) { return entry.first == key; });
    if (at == images_.end()) return;
    const QImage image = load_image(at->second);
    if (image.isNull()) return;
    canvas.drawImage(cell.topLeft(), MergeCopy(image, fill));
}

} // namespace bo
