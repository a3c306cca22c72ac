// The signature images of the journal viewer (TSignatureImage): a journal line that names a
// signature image ("[SC_<name>]") gets that image drawn into its grid row, the row as tall
// as the image. Only row numbers, paths and heights are kept; each drawing reads the image
// file again.
//
// The image name comes from a file another program wrote: only a bare file name (no "\",
// "/", ":" or "..") is looked up, so nothing outside the SigCap folder of the first terminal
// directory is ever opened; any other tag line stays ordinary text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QColor;
class QImage;
class QPainter;
class QRect;

namespace bo {

class TSignatureImage {
public:
    // `first_terminal_directory`: the store's first terminal directory (may be empty).
    explicit TSignatureImage(std::string first_terminal_directory);

    // The image file a tag line names: longer than four characters, "[SC_" first, "]" last;
    // nullopt for any other line and for a name that is not a bare file name.
    static std::optional<std::string> TagFileName(std::string_view line);
    // The image's full path: first terminal directory + "\SigCap\" + the name.
    std::string ImagePath(std::string_view file_name) const;

    // Empties both lists (another journal is read).
    void Clear();
    // A tag line whose image exists records row=path and row=height for `last_row`.
    void ProcessJournalLine(std::string_view line, int last_row);
    // Sets each recorded row's height, in order.
    void ResizeRowHeights(const std::function<void(int row, int height)>& set_row_height) const;
    // Draws the row's image (if any) at the cell's top-left corner, its pixels combined by
    // AND with `fill` (the cell's fill colour); the file is read again on every call.
    void DisplaySignatureImage(int row, QPainter& canvas, const QRect& cell, const QColor& fill) const;
    // The image merged with the fill colour as DisplaySignatureImage draws it.
    static QImage MergeCopy(const QImage& image, const QColor& fill);

    // name=value lists keyed by the row number in decimal.
    const std::vector<std::pair<std::string, std::string>>& Images() const { return images_; }
    const std::vector<std::pair<std::string, std::string>>& Heights() const { return heights_; }

private:
    std::string directory_;
    std::vector<std::pair<std::string, std::string>> images_;
    std::vector<std::pair<std::string, std::string>> heights_;
};

} // namespace bo
