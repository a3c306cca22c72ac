// The splitter helper of the set-up editors.
#include "backoffice/config/split_control.h"

#include <QRubberBand>
#include <QWidget>

namespace bo {

QPoint MapClientPoint(const QWidget& to, const QWidget& from, const QPoint& point) {
    return to.mapFromGlobal(from.mapToGlobal(point));
}

TSplitControl::TSplitControl(QWidget* form) : Form(form) {}

TSplitControl::~TSplitControl() {
    // The bar is also a child of Form, which deletes its remaining children, so this helper has to
    // be destroyed before the form.
    delete bar_;
}

void TSplitControl::BeginSplit(QWidget* splitter, QWidget* target) {
    if (!splitter || !target || !Form) return;
    Splitter = splitter;
    Target = target;
    // A splitter 4 wide and 600 high gives 0: the bar is upright and follows X.
    Horizontal = splitter->width() > splitter->height() ? 1 : 0;
    Position = QPoint(0, 0);
    if (!bar_) bar_ = new QRubberBand(QRubberBand::Line, Form);
    // DrawBar toggles, so a bar left visible would be erased by the call below instead of drawn.
    bar_->hide();
    DrawBar();
}

void TSplitControl::DrawBar() {
    if (!Splitter || !bar_) return;
    if (bar_->isVisible()) {
        bar_->hide();
        return;
    }
    const QPoint from = MapClientPoint(*Form, *Splitter, Position);
    if (Horizontal) {
        const QPoint end = MapClientPoint(*Form, *Splitter, QPoint(Splitter->width(), 0));
        bar_->setGeometry(from.x(), from.y(), end.x() - from.x(), Splitter->height());
    } else {
        const QPoint end = MapClientPoint(*Form, *Splitter, QPoint(0, Splitter->height()));
        bar_->setGeometry(from.x(), from.y(), Splitter->width(), end.y() - from.y());
    }
    bar_->show();
    bar_->raise();
}

void TSplitControl::MoveSplit(int x, int y) {
    if (!Splitter) return;
    DrawBar();
    if (Horizontal)
        Position.setY(y);
    else
        Position.setX(x);
    DrawBar();
}

void TSplitControl::EndSplit() {
    if (!Splitter) return;
    if (bar_ && bar_->isVisible()) DrawBar();
    // With the target's left edge at 0, the splitter's at 206 and a drop at X 30, at.x() is 236,
    // the new width. The mapping needs Splitter, so it comes before the pointer is cleared, which
    // ends the drag.
    const QPoint at = MapClientPoint(*Target, *Splitter, Position);
    Splitter = nullptr;
    // Inside a layout a plain resize would be undone: the size is fixed in that direction.
    if (Horizontal)
        Target->setFixedHeight(at.y());
    else
        Target->setFixedWidth(at.x());
}

} // namespace bo
