#include "platform/native/desktop_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform::native {

namespace {

// "scheme:" with a scheme of two letters or more; one letter is a drive ("C:\x") and
// a plain path has no colon before its first separator.
bool has_scheme(const std::string& target)
{
    auto colon = target.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = target[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

} // namespace

bool open_document(const std::string& target)
{
    if (target.empty()) return false;
    QUrl url;
    if (has_scheme(target)) {
        url = QUrl(QString::fromStdString(target));
    } else {
        QFileInfo info(QString::fromStdString(target));
        if (!info.exists()) return false;
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    if (!url.isValid()) return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform::native

namespace platform::native {

UrlCapture::UrlCapture(QStringList schemes) : schemes_(std::move(schemes))
{
    for (const auto& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "handle");
}

UrlCapture::~UrlCapture()
{
    for (const auto& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
}

} // namespace platform::native
