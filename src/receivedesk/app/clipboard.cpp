#include "receivedesk/app/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace receivedesk {

std::string SystemClipboard::Text() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text().toStdString() : std::string();
}

void SystemClipboard::SetText(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

} // namespace receivedesk
