// The screen layout's view of the screen: fixed values or Qt's screen and font database.
#include "shared/screen/screen_info.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <utility>

namespace shared {

namespace {

// The size reported when there is no primary screen to ask.
constexpr int kNoScreenWidth = 1024;
constexpr int kNoScreenHeight = 768;

// The cast gives nullptr both when no application object exists and when it is a plain
// QCoreApplication. primaryScreen() can also return nullptr, so callers must test the result.
const QScreen* primary_screen() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                        : nullptr;
}

} // namespace

// Compares whole names as Unicode text, so letters outside ASCII also match in any case. Each call
// fetches the family list anew and walks it until a match.
bool ScreenInfo::IsInstalled(std::string_view family) const {
    const QString name = QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
    for (const std::string& installed : FontFamilies())
        if (QString::fromStdString(installed).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

FixedScreenInfo::FixedScreenInfo(int width, int height, LayoutFont icon_font,
                                 std::vector<std::string> families)
    : width_(width), height_(height), icon_font_(std::move(icon_font)), families_(std::move(families)) {}

int DesktopScreenInfo::Width() const {
    const QScreen* screen = primary_screen();
    // The geometry is in device-independent pixels and is read at each call, so a changed screen
    // shows up at once.
    return screen ? screen->geometry().width() : kNoScreenWidth;
}

int DesktopScreenInfo::Height() const {
    const QScreen* screen = primary_screen();
    return screen ? screen->geometry().height() : kNoScreenHeight;
}

LayoutFont DesktopScreenInfo::IconFont() const {
    const QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    LayoutFont result;
    result.family = font.family().toStdString();
    // pointSize() is -1 for a font sized in pixels; such a font is reported with size 8. The
    // colour keeps its default, kSystemTextColor.
    result.point_size = font.pointSize() > 0 ? font.pointSize() : kDefaultLayoutFontSize;
    result.bold = font.bold();
    result.italic = font.italic();
    result.underline = font.underline();
    return result;
}

// Names are stored as UTF-8, the encoding IsInstalled converts back from. Unlike Width and Height,
// this needs a running QGuiApplication, as Qt's font database does.
std::vector<std::string> DesktopScreenInfo::FontFamilies() const {
    std::vector<std::string> families;
    for (const QString& family : QFontDatabase::families())
        families.push_back(family.toStdString());
    return families;
}

} // namespace shared
