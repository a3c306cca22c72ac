// cursorpeek: a narrow panel with the coordinate read-out and test-click buttons, and a small
// black ring the user drags over a point of the screen. The ring's centre is the point; the
// panel's buttons send a real click there so that the user can check it.
#pragma once

#include <QLabel>
#include <QPoint>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/form.h"
#include "scheduler/cursorpeek/url_label.h"

class QFrame;

namespace platform {
class Clock;
}
namespace platform::desktop {
class InputSynth;
struct ScreenSize;
} // namespace platform::desktop

namespace scheduler {

enum class TestClickKind { Left, Right, Double };

struct AbsoluteMousePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const AbsoluteMousePoint&, const AbsoluteMousePoint&) = default;
};

// A screen pixel as the input system's absolute mouse coordinates: x / width x 65535 and
// y / height x 65535 in floating point, rounded to the nearest integer, halves to even. A
// point off the screen gives values outside 0 to 65535, kept as computed.
AbsoluteMousePoint ToAbsoluteMousePoint(int x, int y, const platform::desktop::ScreenSize& screen);

// Sends the click at screen pixel (x, y): move, then the button down and up (twice for a
// double click), every event at the absolute point. Nothing is sent where the input cannot
// be sent or the screen's size is unknown; answers whether it was sent.
bool SendTestClick(platform::desktop::InputSynth& input, TestClickKind kind, int x, int y);

// The integer a label holds; 0 for anything else.
int PointTextValue(const std::string& text);

class TfmXY;

// What the tool works with: where clicks go, the clock of the short wait after a click and
// the pump that keeps the windows alive meanwhile, the document opener of the help link and
// the folder of the program (where the help file is looked for).
struct CursorpeekContext {
    platform::desktop::InputSynth& input;
    platform::Clock& clock;
    platform::ui::EventPump pump = platform::ui::pump_events;
    TSaURLLabel::DocumentOpener open_document;
    std::string program_folder;
};

class Tfmcursorpeek final : public platform::ui::Form {
public:
    explicit Tfmcursorpeek(CursorpeekContext context);
    ~Tfmcursorpeek() override;

    QLabel* Label1;
    QLabel* Label4;
    platform::ui::Edit* Edit1;
    platform::ui::Button* Button3;
    platform::ui::Button* Button4;
    platform::ui::Button* Button5;
    platform::ui::Button* Button2;
    platform::ui::Button* Button1;
    QLabel* Label2;
    QLabel* Label3;
    TSaURLLabel* SaURLLabel4;
    QFrame* Bevel1;

    // The ring, once created (the ring registers itself).
    TfmXY* Ring() const { return ring_; }
    void SetRing(TfmXY* ring) { ring_ = ring; }

    // The ring's centre written into the read-out and the two hidden labels.
    void WritePoint(int x, int y);
    // Left, right or double test click at the point of the hidden labels.
    void TestClick(TestClickKind kind);
    // "Reset": the ring hidden, shown, raised and put under the panel's text.
    void Reset();
    // Where "Reset" puts the ring's top left corner.
    QPoint RingHome() const;
    // Runs once the panel has closed (the program ends there).
    std::function<void()> OnEnded;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CursorpeekContext context_;
    TfmXY* ring_ = nullptr;
    bool in_wait_ = false;
    bool close_pending_ = false;
    bool dragging_ = false;
    QPoint drag_offset_;
};

class TfmXY final : public platform::ui::Form {
public:
    explicit TfmXY(Tfmcursorpeek& panel);

    // The ring's centre: left + width div 2, top + height div 2.
    QPoint Point() const;
    // Moves the ring and writes its point.
    void MoveTo(const QPoint& top_left);

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void write_point();
    Tfmcursorpeek& panel_;
    bool dragging_ = false;
    QPoint drag_offset_;
};

// The tool as the program runs it: the panel, then the ring, both owned here.
class CursorpeekTool {
public:
    explicit CursorpeekTool(CursorpeekContext context);
    ~CursorpeekTool();
    Tfmcursorpeek& panel() { return *panel_; }
    TfmXY& ring() { return *ring_; }

private:
    std::unique_ptr<Tfmcursorpeek> panel_;
    std::unique_ptr<TfmXY> ring_;
};

// The program: the application object, the two windows, SIGTERM closing the panel; exit code 0.
int CursorpeekMain(int argc, char** argv);

} // namespace scheduler
