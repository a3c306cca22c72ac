#include "scheduler/cursorpeek/cursorpeek_window.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QScreen>

#include <cmath>
#include <filesystem>

#include "platform/desktop/input_synth.h"
#include "platform/time/clock.h"
#include "platform/ui/terminate_close.h"

namespace scheduler {

namespace {

constexpr int kPanelWidth = 115;
constexpr int kPanelHeight = 238;
constexpr int kRingSize = 26;
constexpr int kClickSettleMs = 100;

QLabel* make_label(QWidget* parent, const char* name, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->adjustSize();
    label->move(x, y);
    return label;
}

platform::ui::Button* make_button(QWidget* parent, const char* name, const char* caption, int y) {
    auto* button = new platform::ui::Button(parent, name, caption);
    button->setGeometry(24, y, 73, 17);
    return button;
}

// The primary screen's work area (the whole screen where none is known).
QRect work_area() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

AbsoluteMousePoint ToAbsoluteMousePoint(int x, int y, const platform::desktop::ScreenSize& screen) {
    const platform::desktop::AbsolutePoint at = platform::desktop::ToAbsolutePoint(x, y, screen);
    return {at.x, at.y};
}

bool SendTestClick(platform::desktop::InputSynth& input, TestClickKind kind, int x, int y) {
    if (!input.supported()) return false;
    const platform::desktop::ScreenSize screen = input.screen_size();
    if (screen.width <= 0 || screen.height <= 0) return false;
    const AbsoluteMousePoint at = ToAbsoluteMousePoint(x, y, screen);
    const platform::desktop::MouseButton button = kind == TestClickKind::Right
                                                      ? platform::desktop::MouseButton::Right
                                                      : platform::desktop::MouseButton::Left;
    bool sent = input.mouse_move(at.x, at.y);
    for (int k = 0; k < (kind == TestClickKind::Double ? 2 : 1); ++k) {
        sent = input.mouse_button(button, true) && sent;
        sent = input.mouse_button(button, false) && sent;
    }
    return sent;
}

int PointTextValue(const std::string& text) {
    // The class library's integer conversion: optional blanks before, a sign, decimal digits
    // (or "$" and hexadecimal digits), nothing after; within the 32-bit range.
    bool ok = false;
    const QString t = QString::fromStdString(text);
    QString body = t;
    while (!body.isEmpty() && body.front() == QLatin1Char(' '))
        body.remove(0, 1);
    bool negative = false;
    if (!body.isEmpty() && (body.front() == QLatin1Char('-') || body.front() == QLatin1Char('+'))) {
        negative = body.front() == QLatin1Char('-');
        body.remove(0, 1);
    }
    if (body.isEmpty()) return 0;
    long long value = 0;
    if (body.front() == QLatin1Char('$')) {
        body.remove(0, 1);
        if (body.isEmpty()) return 0;
        value = body.toLongLong(&ok, 16);
    } else {
        for (QChar c : body)
            if (!c.isDigit() || c.unicode() > '9') return 0;
        value = body.toLongLong(&ok, 10);
    }
    if (!ok) return 0;
    if (negative) value = -value;
    if (value < -2147483648LL || value > 2147483647LL) return 0;
    return static_cast<int>(value);
}

Tfmcursorpeek::Tfmcursorpeek(CursorpeekContext context)
    : Form(nullptr, "fmcursorpeek"), context_(std::move(context)) {
    // No border, no taskbar button.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    SetCaption("cursorpeek");
    SetColor(Qt::white);
    setAutoFillBackground(true);
    // 8 points of the design's 96 dots per inch, whatever the screen's: 11 pixels. Where the
    // design's face is missing, a sans-serif face of similar width takes its place.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(kPanelWidth, kPanelHeight);

    // The frame first, so that it lies beneath the other controls; the mouse goes through it
    // to the panel, which is dragged by any point of its surface.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bevel1->setLineWidth(1);
    Bevel1->setGeometry(0, 0, kPanelWidth, kPanelHeight);
    Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label1 = make_label(this, "Label1", "Drag the circle below to screen coordinates", 8, 8);
    Label1->setWordWrap(true);
    Label1->setGeometry(8, 8, 105, 33);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4 = make_label(this, "Label4", "X,Y", 4, 73);
    Edit1 = new platform::ui::Edit(this, "Edit1");
    Edit1->setGeometry(24, 70, 73, 21);
    Button3 = make_button(this, "Button3", "Left Click", 94);
    Button4 = make_button(this, "Button4", "Right Click", 116);
    Button5 = make_button(this, "Button5", "Double Click", 138);
    Button2 = make_button(this, "Button2", "Reset", 170);
    Button2->setDefault(true);
    Button1 = make_button(this, "Button1", "Exit", 192);
    Label2 = make_label(this, "Label2", "Label2", 8, 184);
    Label2->hide();
    Label3 = make_label(this, "Label3", "Label3", 64, 192);
    Label3->hide();
    SaURLLabel4 = new TSaURLLabel(this, "SaURLLabel4");
    SaURLLabel4->setGeometry(5, 216, 106, 13);
    SaURLLabel4->SetCaption("Task scheduler help");
    if (context_.open_document) SaURLLabel4->OpenDocument = context_.open_document;
    // The scheduler's help file beside the program; no address is opened otherwise.
    if (!context_.program_folder.empty()) {
        const std::filesystem::path help = std::filesystem::path(context_.program_folder) / "taskwarden.HLP";
        std::error_code ec;
        if (std::filesystem::is_regular_file(help, ec)) SaURLLabel4->SetURL(help.string());
    }

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    setTabOrder(Edit1, Button3);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Button5);

    connect(Button1, &QPushButton::clicked, this, [this] { Close(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Reset(); });
    connect(Button3, &QPushButton::clicked, this, [this] { TestClick(TestClickKind::Left); });
    connect(Button4, &QPushButton::clicked, this, [this] { TestClick(TestClickKind::Right); });
    connect(Button5, &QPushButton::clicked, this, [this] { TestClick(TestClickKind::Double); });

    OnShow = [this] {
        if (ring_) ring_->show();
    };
    // The ring stays above the panel, where no window manager keeps it on top.
    OnActivate = [this] {
        if (ring_) ring_->raise();
    };
    // A request to end the program during a test click's wait is carried out after the wait.
    OnCloseQuery = [this](bool& can_close) {
        if (!in_wait_) return;
        close_pending_ = true;
        can_close = false;
    };
    OnClose = [this](platform::ui::CloseAction& action) {
        action = platform::ui::CloseAction::Hide;
        if (ring_) ring_->hide();
        if (OnEnded) OnEnded();
    };

    const QRect area = work_area();
    move(1, area.height() - kPanelHeight);
}

Tfmcursorpeek::~Tfmcursorpeek() = default;

void Tfmcursorpeek::WritePoint(int x, int y) {
    Edit1->SetText(std::to_string(x) + "," + std::to_string(y));
    Label2->setText(QString::number(x));
    Label3->setText(QString::number(y));
}

QPoint Tfmcursorpeek::RingHome() const {
    const int ring_width = ring_ ? ring_->width() : kRingSize;
    return {x() + width() / 2 - ring_width / 2, y() + Label1->y() + Label1->height()};
}

void Tfmcursorpeek::Reset() {
    if (!ring_) return;
    ring_->hide();
    ring_->show();
    ring_->raise();
    ring_->MoveTo(RingHome());
}

void Tfmcursorpeek::TestClick(TestClickKind kind) {
    const int px = PointTextValue(Label2->text().toStdString());
    const int py = PointTextValue(Label3->text().toStdString());
    const QRect panel = frameGeometry();
    if (panel.left() < px && px < panel.left() + panel.width() && panel.top() < py &&
        py < panel.top() + panel.height()) {
        hide();
        // The window server takes the hiding before the click arrives.
        if (context_.pump) context_.pump(0);
    }
    SendTestClick(context_.input, kind, px, py);
    if (!isVisible()) show();
    in_wait_ = true;
    platform::ui::wait_until(
        context_.clock, kClickSettleMs, [] { return false; }, 10, context_.pump);
    in_wait_ = false;
    if (ring_) ring_->raise();
    if (close_pending_) {
        close_pending_ = false;
        Close();
    }
}

void Tfmcursorpeek::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return Form::mousePressEvent(event);
    dragging_ = true;
    drag_offset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void Tfmcursorpeek::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return Form::mouseMoveEvent(event);
    move(event->globalPosition().toPoint() - drag_offset_);
    event->accept();
}

void Tfmcursorpeek::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return Form::mouseReleaseEvent(event);
    dragging_ = false;
    event->accept();
}

TfmXY::TfmXY(Tfmcursorpeek& panel) : Form(nullptr, "fmXY"), panel_(panel) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SetCaption("XY");
    SetColor(Qt::black);
    setAutoFillBackground(true);
    setFixedSize(kRingSize, kRingSize);
    // A ring six pixels wide: the centre is cut out, so a click there reaches what lies beneath.
    setMask(QRegion(0, 0, kRingSize, kRingSize, QRegion::Ellipse)
                .subtracted(QRegion(6, 6, 14, 14, QRegion::Ellipse)));
    panel_.SetRing(this);
    MoveTo(panel_.RingHome());
}

QPoint TfmXY::Point() const {
    const QRect g = frameGeometry();
    return {g.left() + g.width() / 2, g.top() + g.height() / 2};
}

void TfmXY::MoveTo(const QPoint& top_left) {
    move(top_left);
    write_point();
}

void TfmXY::write_point() {
    const QPoint p = Point();
    panel_.WritePoint(p.x(), p.y());
}

bool TfmXY::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        panel_.raise();
        raise();
    }
    return Form::event(event);
}

void TfmXY::moveEvent(QMoveEvent* event) {
    Form::moveEvent(event);
    write_point();
}

void TfmXY::mousePressEvent(QMouseEvent* event) {
    write_point();
    if (event->button() != Qt::LeftButton) return Form::mousePressEvent(event);
    dragging_ = true;
    drag_offset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void TfmXY::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        MoveTo(event->globalPosition().toPoint() - drag_offset_);
        event->accept();
        return;
    }
    Form::mouseMoveEvent(event);
}

void TfmXY::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return Form::mouseReleaseEvent(event);
    dragging_ = false;
    write_point();
    event->accept();
}

CursorpeekTool::CursorpeekTool(CursorpeekContext context) {
    panel_ = std::make_unique<Tfmcursorpeek>(std::move(context));
    ring_ = std::make_unique<TfmXY>(*panel_);
}

CursorpeekTool::~CursorpeekTool() {
    if (panel_) panel_->SetRing(nullptr);
    ring_.reset();
    panel_.reset();
}

int CursorpeekMain(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const std::unique_ptr<platform::desktop::InputSynth> input = platform::desktop::open_input_synth();
    CursorpeekContext context{*input, platform::system_clock(), platform::ui::pump_events, {}, {}};
    context.program_folder = QCoreApplication::applicationDirPath().toStdString();
    CursorpeekTool tool(std::move(context));
    tool.panel().OnEnded = [] { QCoreApplication::quit(); };
    platform::ui::CloseOnTerminate terminate(tool.panel());
    tool.panel().Show();
    tool.ring().raise();
    return app.exec();
}

} // namespace scheduler
