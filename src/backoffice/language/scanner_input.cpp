// The scanner input object, its two sinks and the companions' creation rule.
#include "backoffice/language/scanner_input.h"

#include <QEvent>
#include <QLineEdit>
#include <QLocalSocket>

#include <unistd.h>

#include <charconv>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ui/window_messages.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/sys_text.h"
#include "shared/settings/termtag.h"
#include "shared/settings/termtag_layout.h"

namespace bo {

// Tracks which edit box has the focus, reports it to the launching program through a sink, and
// types the codes that come back into the right box. Focus events of attached boxes reach
// TCommObj2 through its event filter; it turns the box into an id with its registry and hands the
// id to the sink. The relay sink queues lines until its socket connects and resolves the ids of
// incoming PASTE lines through the same registry. Registry entries are only ever appended, so an
// id keeps its meaning for the registry's lifetime, even after its box is gone. The creation
// functions at the end decide whether reporting is enabled and which sink is used.
int ScanBoxRegistry::id_of(QLineEdit* box) {
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i] == box) return static_cast<int>(i + 1);
    boxes_.emplace_back(box);
    return static_cast<int>(boxes_.size());
}

QLineEdit* ScanBoxRegistry::box(int id) const {
    // Ids below 1 are refused before the cast, which would turn a negative id into a huge index.
    // With two boxes registered, ids 0 and 3 both give null.
    if (id < 1 || static_cast<std::size_t>(id) > boxes_.size()) return nullptr;
    return boxes_[static_cast<std::size_t>(id - 1)].data();
}

void WindowMessageScanSink::focus_entered(int box_id) {
    platform::ui::post_window_message(receiver_.data(), platform::ui::WM_SCAN_FOCUS_ENTERED, box_id);
}

void WindowMessageScanSink::focus_left() {
    platform::ui::post_window_message(receiver_.data(), platform::ui::WM_SCAN_FOCUS_LEFT);
}

std::string scan_relay_name(std::uint64_t window_handle) {
    // User id 1000 and handle 77 give "orvanta-scan-1000-77"; the listening side must build
    // exactly the same name.
    return "orvanta-scan-" + std::to_string(::getuid()) + "-" + std::to_string(window_handle);
}

RelayScanSink::RelayScanSink(const std::string& relay_name, const ScanBoxRegistry& boxes, QObject* parent)
    : QObject(parent), boxes_(boxes), socket_(new QLocalSocket(this)) {
    // The handlers are connected before connectToServer, so an outcome reported during that call
    // is not missed.
    connect(socket_, &QLocalSocket::connected, this, &RelayScanSink::flush);
    connect(socket_, &QLocalSocket::readyRead, this, &RelayScanSink::read_lines);
    connect(socket_, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError) {
        dead_ = true;
        pending_.clear();
    });
    connect(socket_, &QLocalSocket::disconnected, this, [this] { dead_ = true; });
    socket_->connectToServer(QString::fromStdString(relay_name));
}

RelayScanSink::~RelayScanSink() = default;

void RelayScanSink::focus_entered(int box_id) {
    send("1043 " + std::to_string(box_id) + "\n");
}

void RelayScanSink::focus_left() {
    send("1044\n");
}

void RelayScanSink::send(const std::string& line) {
    if (dead_) return;
    // Each line goes through the queue, even when connected, which keeps the order of the news. A
    // focus_entered(2) before the connection waits as "1043 2\n" until connected runs flush.
    pending_ += line;
    if (socket_->state() == QLocalSocket::ConnectedState) flush();
}

void RelayScanSink::flush() {
    if (pending_.empty() || socket_->state() != QLocalSocket::ConnectedState) return;
    socket_->write(pending_.data(), static_cast<qint64>(pending_.size()));
    // Pushes the bytes out without waiting for the event loop; TCommObj2's destructor sends its
    // last line just before the sink is destroyed.
    socket_->flush();
    pending_.clear();
}

void RelayScanSink::read_lines() {
    const QByteArray bytes = socket_->readAll();
    // A read may end in the middle of a line, so the unfinished rest stays in received_ until a
    // later read completes it.
    received_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The erase sits in the loop header so that it also runs after each continue. The line view
    // points into received_ and is valid only until then.
    for (std::size_t end; (end = received_.find('\n')) != std::string::npos; received_.erase(0, end + 1)) {
        std::string_view line(received_.data(), end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        constexpr std::string_view kPaste = "PASTE ";
        if (!line.starts_with(kPaste)) continue;
        line.remove_prefix(kPaste.size());
        // Only the first blank separates id and code: "PASTE 2 AB 12" gives id 2 and inserts "AB
        // 12", blanks included.
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) continue;
        int id = 0;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + blank, id);
        // The number must fill the whole id part, so "2x" is rejected instead of being read as 2.
        if (ec != std::errc() || ptr != line.data() + blank) continue;
        if (QLineEdit* box = boxes_.box(id))
            box->insert(
                QString::fromUtf8(line.data() + blank + 1, static_cast<qsizetype>(line.size() - blank - 1)));
    }
}

namespace {

// A plain or data-aware edit box (both are line edits).
QLineEdit* as_edit_box(QWidget* control) {
    return qobject_cast<QLineEdit*>(control);
}

} // namespace

TCommObj2::TCommObj2(ScanInputSlot& slot, std::uint64_t window_handle, bool enable,
                     const SinkFactory& make_sink, platform::ui::EventPump pump)
    : slot_(slot), handle_(window_handle), enabled_(window_handle != 0 && enable), pump_(std::move(pump)) {
    // The factory gets a reference to boxes_, which is declared before sink_ and therefore
    // outlives it. The sink is made even when the object is disabled.
    if (make_sink) sink_ = make_sink(boxes_);
    slot_.current = this;
}

TCommObj2::~TCommObj2() {
    // A box destroyed earlier reads as null here and is skipped.
    for (const QPointer<QLineEdit>& box : attached_)
        if (box) box->removeEventFilter(this);
    if (enabled_ && sink_) sink_->focus_left();
    // A newer object may have taken the slot meanwhile; its entry must not be cleared.
    if (slot_.current == this) slot_.current = nullptr;
}

void TCommObj2::AttachEdit(QWidget* control) {
    QLineEdit* box = as_edit_box(control);
    if (!box) return;
    for (const QPointer<QLineEdit>& known : attached_)
        if (known == box) return;
    attached_.emplace_back(box);
    // Registering here makes ids follow the order of attachment unless EditEnter saw a box
    // earlier.
    boxes_.id_of(box);
    box->installEventFilter(this);
}

void TCommObj2::EditEnter(QWidget* control) {
    if (!enabled_) return;
    // A box that was never attached still gets an id here. A control that is no edit box sends
    // nothing, but the pump below still runs.
    if (QLineEdit* box = as_edit_box(control); box && sink_) sink_->focus_entered(boxes_.id_of(box));
    if (pump_) pump_(0);
}

void TCommObj2::EditExit() {
    if (!enabled_) return;
    if (sink_) sink_->focus_left();
    if (pump_) pump_(0);
}

bool TCommObj2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        EditEnter(qobject_cast<QWidget*>(watched));
    else if (event->type() == QEvent::FocusOut)
        EditExit();
    // The base filter returns false, so the box still handles its own focus event.
    return QObject::eventFilter(watched, event);
}

ScanInputSettings scan_input_settings(std::string_view launch_directory, std::string_view program_directory,
                                      std::string_view current_directory, const platform::Clock& clock) {
    ScanInputSettings settings;
    const shared::TLRUNTag launch(launch_directory, shared::kLRUNFileName);
    // The handle of the record's own bytes, and only from a record the launcher signed.
    if (shared::launch_user(launch).found &&
        launch.CheckSignature(program_directory, clock) == shared::LaunchCheck::Accepted)
        settings.window_handle = launch.readWINHandle();
    const std::string directory =
        current_directory.empty() ? shared::SysGetCurrDir() : std::string(current_directory);
    if (platform::fs::file_exists(platform::fs::join(directory, shared::kTerminalSysFileName))) {
        const shared::TTermTag term(directory, shared::kTerminalSysFileName);
        settings.enable = term.readbc_reader_port() != 0;
    }
    return settings;
}

std::unique_ptr<TCommObj2> create_companion_scan_input(ScanInputSlot& slot, std::string_view launch_directory,
                                                       std::string_view program_directory,
                                                       std::string_view current_directory,
                                                       const platform::Clock& clock,
                                                       TCommObj2::SinkFactory make_sink) {
    const ScanInputSettings settings =
        scan_input_settings(launch_directory, program_directory, current_directory, clock);
    // A factory from the caller takes precedence. Without one, the relay is set up only when the
    // object will be enabled, so otherwise no connection is attempted and the sink stays null.
    if (!make_sink && settings.window_handle != 0 && settings.enable) {
        const std::string name = scan_relay_name(settings.window_handle);
        // The name is captured by value because the function outlives this block.
        make_sink = [name](const ScanBoxRegistry& boxes) {
            return std::make_unique<RelayScanSink>(name, boxes);
        };
    }
    return std::make_unique<TCommObj2>(slot, settings.window_handle, settings.enable, make_sink);
}

} // namespace bo
