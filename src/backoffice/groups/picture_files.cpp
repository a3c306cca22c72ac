// The picture files of the master records (see picture_files.h).
#include "backoffice/groups/picture_files.h"

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"

namespace bo::picture_files {

namespace fs = platform::fs;

namespace {

// The native path of a suite path; empty when it cannot be mapped.
std::string native(std::string_view path) {
    // A path that cannot be mapped becomes an empty string instead of an exception; the callers
    // test for empty and treat it as a failure.
    try {
        return fs::resolve(path);
    } catch (const std::exception&) {
        return {};
    }
}

QImage load_image(const std::string& path) {
    const std::string file = native(path);
    if (file.empty()) return {};
    QImageReader reader(QString::fromStdString(file));
    // A file that cannot be decoded gives a null image, the same result as an unmapped path, so
    // callers need just one isNull test.
    return reader.read();
}

// Width and height are scaled independently, so the proportions of the picture are not kept. The
// target has no alpha channel and is filled white first, so transparent parts come out white.
QImage stretched(const QImage& picture, int width, int height) {
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width, height), picture);
    return out;
}

bool same_folder(std::string_view a, std::string_view b) {
    const std::string first = native(a);
    const std::string second = native(b);
    // Paths are compared after mapping and without regard to case. A folder that cannot be mapped
    // equals nothing, not even another unmapped one, because the first must be non-empty.
    return !first.empty() && platform::upper_text(first) == platform::upper_text(second);
}

void set_background(QLabel& label, const QColor& colour) {
    // A plain label does not paint its own background; without this flag the palette colour set
    // below would not show.
    label.setAutoFillBackground(true);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, colour);
    label.setPalette(palette);
}

int panel_side(shared::TmyIniFile& ini, const char* key) {
    long value = 0;
    const std::string text = ini.ReadString("PLU_IMAGE", key, "");
    // A missing, empty or non-numeric setting falls back to the default here, whatever the
    // conversion left in value. With the default the result is 110 + 2 = 112.
    if (text.empty() || !shared::ini_text_to_integer(text, value)) value = kDefaultPictureSide;
    return static_cast<int>(value) + 2;
}

} // namespace

std::string ImageFolderOf(std::string_view data_dir) {
    std::string dir(data_dir);
    // Every trailing separator must go, because ExtractFilePath keeps what stands before the last
    // one: with "C:\SHOP\DATA\" it would answer the data directory itself and not its parent.
    while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    return fs::ExtractFilePath(dir) + "IMAGES";
}

std::string PrepareImageFolder(std::string_view data_dir) {
    std::string folder = ImageFolderOf(data_dir);
    if (!fs::directory_exists(folder)) fs::make_directory(folder, fs::OnFailure::Report);
    return folder;
}

bool IsBareImageName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The colon is refused as well because "C:A.BMP" names a drive without containing a slash.
    return name.find_first_of("\\/:") == std::string_view::npos;
}

std::string ThumbnailNameOf(std::string_view picture) {
    // The old extension does not survive: "APPLE.JPG" and "APPLE.PNG" both give "APPLE_sm.BMP".
    return fs::ChangeFileExt(picture, kThumbnailSuffix);
}

std::string InImageFolder(std::string_view image_folder, std::string_view name) {
    return fs::AddBackSlash(image_folder) + std::string(name);
}

bool MakeThumbnail(const std::string& picture_path, const std::string& thumbnail_path) {
    const QImage picture = load_image(picture_path);
    if (picture.isNull()) return false;
    const std::string target = native(thumbnail_path);
    if (target.empty()) return false;
    // The format is given explicitly, so the file is written as BMP whatever extension the target
    // path has.
    return stretched(picture, kThumbnailSize, kThumbnailSize).save(QString::fromStdString(target), "BMP");
}

std::string TakePictureIntoFolder(std::string_view text, std::string_view image_folder) {
    if (text.empty()) return {};
    // The name part is checked before anything is touched on disk. A text that ends in a folder
    // separator has no name part and is refused here.
    const std::string name = fs::ExtractFileName(text);
    if (!IsBareImageName(name)) return {};
    const std::string folder = fs::ExtractFilePath(text);
    const std::string target = InImageFolder(image_folder, name);
    // A picture already in the image folder is neither copied onto itself nor given a new
    // thumbnail; it goes straight to the existence test at the end.
    if (!folder.empty() && !same_folder(folder, image_folder)) {
        const std::string source(text);
        if (!fs::file_exists(source)) return {};
        // The thumbnail is drawn from the source, and its result is not used: a file that cannot
        // be decoded as a picture is still copied.
        MakeThumbnail(source, InImageFolder(image_folder, ThumbnailNameOf(name)));
        fs::copy_file(source, target, true, fs::OnFailure::Report);
    }
    return fs::file_exists(target) ? name : std::string();
}

std::string ShownPicturePath(std::string_view value, std::string_view image_folder) {
    // This is the same character test as in IsBareImageName, but here a path is accepted, since
    // the result is meant for display and not for changing files.
    if (value.find_first_of("\\/:") != std::string_view::npos) return std::string(value);
    return InImageFolder(image_folder, value);
}

bool DeletePictureFiles(std::string_view name, std::string_view image_folder) {
    if (!IsBareImageName(name)) return false;
    for (const std::string& file :
         {InImageFolder(image_folder, name), InImageFolder(image_folder, ThumbnailNameOf(name))})
        if (fs::file_exists(file)) fs::remove_file(file, fs::OnFailure::Report);
    // True means that the name was acceptable. It does not tell whether files were there or
    // whether their removal succeeded.
    return true;
}

bool ResizePictureFile(std::string_view name, std::string_view image_folder, int width, int height) {
    if (!IsBareImageName(name) || width <= 0 || height <= 0) return false;
    const std::string path = native(InImageFolder(image_folder, name));
    if (path.empty()) return false;
    QImageReader reader(QString::fromStdString(path));
    // The format has to be asked before read(), while the reader still stands at the start of the
    // file; it is needed below to save in the same format. The thumbnail is not redrawn here.
    const QByteArray format = reader.format();
    const QImage picture = reader.read();
    if (picture.isNull()) return false;
    return stretched(picture, width, height).save(QString::fromStdString(path), format.constData());
}

std::string NotInImageFolderText(std::string_view name) {
    return "The picture name " + std::string(name) + " is not a file of the image folder";
}

bool ShowPictureFile(QLabel& label, const std::string& path) {
    const QImage picture = fs::file_exists(path) ? load_image(path) : QImage();
    if (picture.isNull()) {
        ClearPicture(label);
        return false;
    }
    label.setPixmap(QPixmap::fromImage(picture));
    // White shows wherever the picture does not cover the label, and it replaces the button-face
    // colour left by an earlier ClearPicture.
    set_background(label, Qt::white);
    return true;
}

void ClearPicture(QLabel& label) {
    label.clear();
    set_background(label, platform::ui::button_face_color());
}

PanelSize PicturePanelSize(const shared::SetupContext& setup) {
    shared::TSysFile sys(setup.CompFile, setup.DataDir);
    // The system INI is opened anew for each call, so no size is remembered between calls.
    return PanelSize{panel_side(sys.file(), "WIDTH"), panel_side(sys.file(), "HEIGHT")};
}

} // namespace bo::picture_files
