// The picture files of the master records (departments, and the items' side files): the
// image folder beside the data directory, the 32 x 32 thumbnails beside each picture, and
// the picture panels that show them. Only a bare file name (no folder, no drive, not "." or
// "..") is ever combined with the image folder for a change on disk, so a name read from a
// shared table cannot reach a file outside that folder.
#pragma once

#include <string>
#include <string_view>

class QLabel;

namespace shared {
struct SetupContext;
}

namespace bo::picture_files {

// The thumbnails' size in pixels, and the name part that replaces a picture's extension.
inline constexpr int kThumbnailSize = 32;
inline constexpr const char* kThumbnailSuffix = "_sm.BMP";
// The default size of the picture panel (system INI "PLU_IMAGE", "WIDTH" and "HEIGHT").
inline constexpr int kDefaultPictureSide = 110;

// The data directory without its trailing backslash, its folder part, then "IMAGES":
// "C:\SHOP\DATA\" gives "C:\SHOP\IMAGES".
std::string ImageFolderOf(std::string_view data_dir);
// ImageFolderOf, created with its parents when missing (a failure is left to the callers'
// file operations).
std::string PrepareImageFolder(std::string_view data_dir);

// Whether a stored name is a bare file name: not empty, no "\", "/" or ":", not "." or "..".
bool IsBareImageName(std::string_view name);
// The thumbnail's name of a picture name or path: its extension replaced by "_sm.BMP".
std::string ThumbnailNameOf(std::string_view picture);
// image folder + name (name must be bare).
std::string InImageFolder(std::string_view image_folder, std::string_view name);

// Draws the picture at `picture_path` stretched into a 32 x 32 bitmap saved at
// `thumbnail_path`; false when the picture cannot be read or the bitmap not written.
bool MakeThumbnail(const std::string& picture_path, const std::string& thumbnail_path);

// A picture named by the user (typed, or chosen in the file dialog) taken into the image
// folder: a file of another folder is copied in under its own name (bytes as they are) with
// its thumbnail; a name without folder means the image folder. Answers the bare name to
// store, or "" when the text is empty, the file does not exist, or the image folder holds no
// file of that name afterwards.
std::string TakePictureIntoFolder(std::string_view text, std::string_view image_folder);

// The path a stored value is shown from: the value itself when it holds a folder or drive
// (read only), else image folder + value.
std::string ShownPicturePath(std::string_view value, std::string_view image_folder);

// Deletes the picture `name` of the image folder and its thumbnail where they exist; false
// (nothing touched) when the name is not bare.
bool DeletePictureFiles(std::string_view name, std::string_view image_folder);

// Redraws the picture `name` of the image folder stretched to width x height and saves it
// over the file in its own format; false on any failure (name not bare, unreadable,
// unwritable).
bool ResizePictureFile(std::string_view name, std::string_view image_folder, int width, int height);

// The message of a stored name that is not a bare file name.
std::string NotInImageFolderText(std::string_view name);

// Shows the picture file in a panel's label: loaded on a white background, or (missing or
// unreadable) cleared on the button-face colour. Answers whether a picture is shown.
bool ShowPictureFile(QLabel& label, const std::string& path);
// Clears a picture label onto the button-face colour.
void ClearPicture(QLabel& label);

// The picture panel's size: "WIDTH" and "HEIGHT" of section "PLU_IMAGE" of the system INI
// (110 each when missing or not a number), each plus 2 for the border.
struct PanelSize {
    int width = kDefaultPictureSide + 2;
    int height = kDefaultPictureSide + 2;
};
PanelSize PicturePanelSize(const shared::SetupContext& setup);

} // namespace bo::picture_files
