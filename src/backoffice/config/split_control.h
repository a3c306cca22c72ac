// The splitter of the set-up editors: a drag on the splitter panel moves a bar (a rubber
// band over the form) and, when the mouse is released, sets the tree panel's width (or
// height for a splitter wider than high) to the bar's place, unclamped.
#pragma once

#include <QPoint>

#include <cstdint>

class QRubberBand;
class QWidget;

namespace bo {

// `point` in from's client coordinates converted to to's, through screen coordinates.
QPoint MapClientPoint(const QWidget& to, const QWidget& from, const QPoint& point);

class TSplitControl {
public:
    explicit TSplitControl(QWidget* form);
    ~TSplitControl();
    TSplitControl(const TSplitControl&) = delete;
    TSplitControl& operator=(const TSplitControl&) = delete;

    bool IsSplitting() const { return Splitter != nullptr; }
    // Starts a drag: the bar at the splitter's client origin, across the splitter.
    void BeginSplit(QWidget* splitter, QWidget* target);
    // X, Y in the splitter's client coordinates: the bar follows Y (horizontal) or X.
    void MoveSplit(int x, int y);
    // Ends the drag: the target's height (horizontal) or width becomes the bar's place in
    // the target's client coordinates. Nothing while no drag is under way.
    void EndSplit();
    // Shows the bar at Position, or hides it when it is shown (a second call erases it).
    void DrawBar();

    QWidget* Form = nullptr;
    QWidget* Splitter = nullptr;
    QWidget* Target = nullptr;
    std::uint8_t Horizontal = 0;
    QPoint Position;

private:
    QRubberBand* bar_ = nullptr;
};

} // namespace bo
