// The second-monitor mirror windows and their owner.
#include "register/app/multi_monitor.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <utility>

#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/core/register_timer.h"
#include "register/tender/tender_features.h"

namespace reg {

namespace {

constexpr const char* kMainSection = "MAIN_FORM";

bool is_true(const platform::IniFile& ini, std::string_view section, std::string_view key) {
    return ini.ReadString(section, key, "False") == "True";
}

struct MirroredSection {
    const char* section;
    ScreenArea area;
};

constexpr MirroredSection kMirroredSections[] = {
    {"PANEL_RECEIPT", ScreenArea::Receipt},
    {"PANEL_TRANS_INFO", ScreenArea::TransInfo},
    {"PANEL_SUMMARY", ScreenArea::Summary},
    {"PANEL_TOTAL", ScreenArea::Total},
    {"PANEL_ACCOUNT_INFO", ScreenArea::AccountInfo},
    {"PANEL_CUSTOMER_IMAGE", ScreenArea::CustomerImage},
    {"PANEL_PRODUCT_IMAGE", ScreenArea::ProductImage},
    {"PANEL_PRODUCT_INFO", ScreenArea::ProductInfo},
    {"PANEL_SCALE", ScreenArea::Scale},
    {"PANEL_TERMINAL_IMAGE", ScreenArea::TerminalImage},
    {"PANEL_SLIDESHOW", ScreenArea::SlideShow},
};

} // namespace

// ---- TGenericMultiMonitor ----

TGenericMultiMonitor::TGenericMultiMonitor(platform::IniFile& ini, std::string section, TForm1* owner)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), ini_(ini),
      section_(std::move(section)), owner_(owner) {
    setObjectName(QStringLiteral("TGenericMultiMonitor"));
    setWindowTitle(QString::fromLatin1(kMirrorCaption));
    useDefault_ = is_true(ini_, section_, "Use Default Coordinates");
    const int left = static_cast<int>(
        ini_.ReadInteger(section_, useDefault_ ? "Default Left Coordinate" : "Left Coordinate", 0));
    const int top = static_cast<int>(
        ini_.ReadInteger(section_, useDefault_ ? "Default Top Coordinate" : "Top Coordinate", 0));
    move(left, top);
}

TGenericMultiMonitor::~TGenericMultiMonitor() {
    try {
        ini_.WriteInteger(section_, "Left Coordinate", x());
        ini_.WriteInteger(section_, "Top Coordinate", y());
        ini_.WriteString(section_, "Use Default Coordinates", useDefault_ ? "True" : "False");
    } catch (...) {
        // A position that cannot be written is lost; the window still goes.
    }
}

void TGenericMultiMonitor::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void TGenericMultiMonitor::FormMouseDown(int x, int y) {
    dragX_ = -x;
    dragY_ = -y;
}

void TGenericMultiMonitor::FormMouseMove(int x, int y, bool left_button) {
    if (owner_) owner_->RestartClerkTimeout();
    if (left_button) move(this->x() + x + dragX_, this->y() + y + dragY_);
}

void TGenericMultiMonitor::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    FormMouseDown(at.x(), at.y());
}

void TGenericMultiMonitor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    FormMouseMove(at.x(), at.y(), event->buttons().testFlag(Qt::LeftButton));
}

void TGenericMultiMonitor::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TGenericMultiMonitor::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

// ---- TMultiMonitorForms ----

TMultiMonitorForms::TMultiMonitorForms(const std::string& ini_path, TForm1& form)
    : form_(form), ini_(std::make_unique<platform::IniFile>(ini_path)), timer_(new TTimer("MirrorTimer")) {
    timer_->setInterval(kMirrorIntervalMs);
    QObject::connect(timer_, &QTimer::timeout, [this] { MirrorTick(); });
    timer_->start();
}

TMultiMonitorForms::~TMultiMonitorForms() {
    timer_->stop();
    for (auto& [panel, window] : panels_) {
        window->SetMayClose(true);
        window->close();
        delete window;
    }
    panels_.clear();
    ini_.reset();
    delete timer_;
}

void TMultiMonitorForms::PlaceMainForm(QWidget& form) {
    if (is_true(*ini_, kMainSection, "Enable Multi-Monitor Support")) {
        const int width =
            static_cast<int>(ini_->ReadInteger(kMainSection, "Horizontal Desktop Resolution", form.width()));
        const int height =
            static_cast<int>(ini_->ReadInteger(kMainSection, "Vertical Desktop Resolution", form.height()));
        form.setWindowState(form.windowState() & ~Qt::WindowMaximized);
        form.setGeometry(0, 0, width * 2, height);
        form.move(0, 0);
    } else {
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
    }
}

TGenericMultiMonitor* TMultiMonitorForms::AddPanel(QWidget* panel, const std::string& section) {
    if (!panel || !is_true(*ini_, section, "Create Secondary Instance")) return nullptr;
    auto* window = new TGenericMultiMonitor(*ini_, section, &form_);
    if (TGenericMultiMonitor* old = WindowOf(panel)) {
        old->SetMayClose(true);
        delete old;
    }
    panels_[panel] = window;
    sections_[panel] = section;
    window->resize(panel->width(), panel->height());
    window->show();
    return window;
}

TGenericMultiMonitor* TMultiMonitorForms::WindowOf(const QWidget* panel) const {
    const auto found = panels_.find(const_cast<QWidget*>(panel));
    return found == panels_.end() ? nullptr : found->second;
}

bool* TMultiMonitorForms::changed_flag(const std::string& section) const {
    for (const MirroredSection& mirrored : kMirroredSections)
        if (section == mirrored.section)
            return &form_.Context().areaChanged[static_cast<std::size_t>(mirrored.area)];
    return nullptr;
}

void TMultiMonitorForms::MirrorTick() {
    timer_->stop();
    RegisterContext& context = form_.Context();
    const bool may_copy =
        form_.DrawGrid_RCPT && form_.DrawGrid_RCPT->OnDrawCell && !mercury_state(context).PinpadBusy[0];
    if (may_copy) {
        for (auto& [panel, window] : panels_) {
            bool* changed = changed_flag(sections_[panel]);
            if (!changed || !*changed) continue;
            window->resize(panel->width(), panel->height());
            window->SetPicture(panel->grab());
            *changed = false;
        }
    }
    timer_->start();
}

} // namespace reg
