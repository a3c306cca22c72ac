// Opening a document or an address with the desktop's handler for it.
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <string>
#include <vector>

namespace platform::native {

// Hands a file path or an address (anything with a scheme, e.g. "https://..." or
// "mailto:...") to the desktop's handler. A file path becomes a file URL (relative paths are
// taken from the current directory). Answers whether it was handed over; an empty target or a
// missing file is not.
bool open_document(const std::string& target);

// While alive, takes the place of the desktop's handler for the given URL schemes and
// records the URLs it is handed (answering that they were handed over), so tests and
// demonstrations open nothing for real.
class UrlCapture final : public QObject {
    Q_OBJECT
public:
    explicit UrlCapture(QStringList schemes = {"file", "http", "https", "mailto"});
    ~UrlCapture() override;
    UrlCapture(const UrlCapture&) = delete;
    UrlCapture& operator=(const UrlCapture&) = delete;

    const std::vector<QUrl>& urls() const { return urls_; }

public Q_SLOTS:
    void handle(const QUrl& url) { urls_.push_back(url); }

private:
    QStringList schemes_;
    std::vector<QUrl> urls_;
};

} // namespace platform::native
