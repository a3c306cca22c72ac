// Checks of a window's layout as a user sees it: whether a label has its control beside it,
// and which of a window's buttons, edit boxes and labels a user could not use (cut off by the
// window or the screen, squeezed to nothing, or a label naming no control).
//
// A label names a control when its text ends with ":" (or it has a buddy or a mnemonic).
// "Beside" is what the forms use: the label's buddy; the other cell of its row in a grid or
// form layout, or another widget of its horizontal box; for controls placed by coordinates, a
// control starting at most 60 pixels right of the label on an overlapping line, or one just
// below it (within 12 pixels) that starts under its left half.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

#include <string>
#include <vector>

namespace testsupport {

namespace window_fit_detail {

// Parts that belong to another control (a combo box's edit, a spin box's arrows, a tab bar's
// scroll buttons, an item view's editors, the sub-window's own title buttons).
inline bool inside_compound_control(const QWidget& w, const QWidget& top) {
    for (const QWidget* p = w.parentWidget(); p && p != &top; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QScrollBar*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QMdiSubWindow*>(p))
            return true;
    }
    return w.objectName().startsWith(QStringLiteral("qt_"));
}

inline bool is_control(const QWidget& w) {
    if (!w.isVisible() || w.width() <= 0 || w.height() <= 0) return false;
    // A shown value (a label that names nothing) is what a naming label stands beside.
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        const QString text = label->text().trimmed();
        return !text.isEmpty() && !text.endsWith(QLatin1Char(':'));
    }
    return w.focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(&w) ||
           qobject_cast<const QAbstractScrollArea*>(&w) || qobject_cast<const QComboBox*>(&w);
}

// The layout (at any depth under `layout`) that holds `w` directly, or null.
inline QLayout* layout_holding(QLayout* layout, const QWidget* w) {
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item) continue;
        if (item->widget() == w) return layout;
        if (QLayout* inner = layout_holding(item->layout(), w)) return inner;
    }
    return nullptr;
}

// A visible control held by the layout item (a widget, or any widget of a nested layout).
inline bool item_has_control(QLayoutItem* item) {
    if (!item) return false;
    if (QWidget* w = item->widget()) {
        if (is_control(*w)) return true;
        // A panel or group holding controls counts as the control it frames.
        for (QWidget* c : w->findChildren<QWidget*>())
            if (is_control(*c)) return true;
        return false;
    }
    if (QLayout* inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            if (item_has_control(inner->itemAt(i))) return true;
    return false;
}

inline bool beside_in_layout(const QLabel& label) {
    const QWidget* parent = label.parentWidget();
    if (!parent) return false;
    QLayout* layout = layout_holding(parent->layout(), &label);
    if (!layout) return false;
    const int index = layout->indexOf(const_cast<QLabel*>(&label));
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (c >= column && c < column + columns) continue;
            if (item_has_control(grid->itemAtPosition(row, c))) return true;
        }
        return false;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role{};
        form->getItemPosition(index, &row, &role);
        if (row < 0) return false;
        const auto other = role == QFormLayout::LabelRole ? QFormLayout::FieldRole : QFormLayout::LabelRole;
        return item_has_control(form->itemAt(row, other));
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        if (box->direction() != QBoxLayout::LeftToRight && box->direction() != QBoxLayout::RightToLeft)
            return false;
        for (int i = 0; i < box->count(); ++i)
            if (i != index && item_has_control(box->itemAt(i))) return true;
    }
    return false;
}

inline bool beside_by_place(const QLabel& label) {
    const QWidget* parent = label.parentWidget();
    if (!parent) return false;
    const QRect l = label.geometry();
    for (const QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == &label || !is_control(*w)) continue;
        const QRect c = w->geometry();
        const bool same_line = c.top() <= l.bottom() && c.bottom() >= l.top();
        if (same_line && c.left() >= l.left() + l.width() / 2 && c.left() <= l.right() + 60) return true;
        const bool just_below = c.top() > l.bottom() - 2 && c.top() <= l.bottom() + 12;
        if (just_below && c.left() <= l.left() + l.width() / 2 && c.right() >= l.left()) return true;
    }
    return false;
}

inline std::string name_of(const QWidget& w) {
    std::string name = w.metaObject()->className();
    if (!w.objectName().isEmpty()) name += " " + w.objectName().toStdString();
    if (auto* label = qobject_cast<const QLabel*>(&w)) name += " \"" + label->text().toStdString() + "\"";
    if (auto* button = qobject_cast<const QAbstractButton*>(&w))
        name += " \"" + button->text().toStdString() + "\"";
    return name;
}

} // namespace window_fit_detail

// Whether a shown label has a control beside it (see the top of this file).
inline bool label_has_control_beside(const QLabel& label) {
    if (label.buddy()) return true;
    return window_fit_detail::beside_in_layout(label) || window_fit_detail::beside_by_place(label);
}

// Whether a label names a control: its text ends with ":" or it marks a mnemonic with "&"
// before a character ("Mix & Match" between words is no mnemonic; titles, notices and shown
// values are texts of their own).
inline bool label_names_a_control(const QLabel& label) {
    const QString text = label.text().trimmed();
    if (text.isEmpty() || !label.pixmap().isNull()) return false;
    return text.endsWith(QLatin1Char(':')) || (label.buddy() != nullptr) ||
           text.contains(QRegularExpression(QStringLiteral("&[^&\\s]")));
}

// What a user could not use in the shown part of `window`: each button and edit box (line
// edits, spin and date boxes, combo boxes, text boxes) must have a size above zero and lie
// inside its parents, the window and `visible` (a rectangle in `window`'s coordinates,
// usually the part of the main window's MDI area the window covers); inside a scroll area
// the control only has to lie in the scrolled contents, and the scroll area in the window.
// Each label that names a control must have one beside it (a shown value label counts).
// Hidden controls (other pages, hidden panels) are not looked at. Answers one line per
// fault, naming the control.
inline std::vector<std::string> window_layout_faults(const QWidget& window, const QRect& visible) {
    using namespace window_fit_detail;
    std::vector<std::string> faults;
    const QRect inside = window.rect() & visible;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || inside_compound_control(*w, window)) continue;
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            if (label_names_a_control(*label) && !label_has_control_beside(*label))
                faults.push_back(name_of(*w) + ": no control beside it");
            continue;
        }
        const bool edit = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
                          qobject_cast<const QComboBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
                          qobject_cast<const QPlainTextEdit*>(w);
        if (!edit && !qobject_cast<const QAbstractButton*>(w)) continue;
        if (w->width() <= 0 || w->height() <= 0) {
            faults.push_back(name_of(*w) + ": no size");
            continue;
        }
        // Clipped by a parent: each parent up to the window (or a scroll area) holds it whole.
        const QWidget* anchor = w;
        std::string clipped;
        for (const QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget()) {
            const auto* scroll = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            if (scroll && scroll->viewport() == p) {
                anchor = scroll; // scrolled into view; the scroll area itself must be shown whole
                continue;
            }
            if (anchor != w && p->isAncestorOf(anchor) == false) continue;
            const QRect r(anchor->mapTo(p, QPoint(0, 0)), anchor->size());
            if (!p->rect().contains(r) && clipped.empty())
                clipped = ": cut off by " + std::string(p->metaObject()->className()) + " " +
                          p->objectName().toStdString();
        }
        const QRect at(anchor->mapTo(&window, QPoint(0, 0)), anchor->size());
        if (!clipped.empty()) {
            faults.push_back(name_of(*w) + clipped);
        } else if (!inside.contains(at)) {
            faults.push_back(name_of(*w) + ": outside the window at " + std::to_string(at.x()) + "," +
                             std::to_string(at.y()) + " " + std::to_string(at.width()) + "x" +
                             std::to_string(at.height()));
        }
    }
    return faults;
}

// The shown labels of `window` (`window` itself too, when it is one) that cannot show their
// text whole: the text in the label's font, an underline included, needs more room than the
// label has inside its frame, margin and indent (a word-wrapped label: more height for its
// lines), or a parent or the window cuts the label off. Rich-text and picture labels are not
// looked at. One line per fault, naming the label and the sizes.
inline std::vector<std::string> cut_labels(const QWidget& window) {
    using namespace window_fit_detail;
    std::vector<const QLabel*> labels;
    if (auto* self = qobject_cast<const QLabel*>(&window)) labels.push_back(self);
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && !inside_compound_control(*label, window)) labels.push_back(label);
    std::vector<std::string> faults;
    const auto size_text = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
    for (const QLabel* label : labels) {
        const QString text = label->text();
        if (text.trimmed().isEmpty() || !label->pixmap().isNull()) continue;
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            continue;
        const QFontMetrics metrics(label->font());
        QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                    -label->margin());
        int indent = label->indent();
        if (indent < 0 && label->frameWidth() > 0) indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
        if (indent > 0 && (label->alignment() & (Qt::AlignLeft | Qt::AlignRight))) room.setWidth(room.width() - indent);
        const int flags = label->buddy() ? Qt::TextShowMnemonic : 0;
        QSize need = label->wordWrap()
                         ? QSize(room.width(), metrics
                                                   .boundingRect(QRect(0, 0, room.width(), 100000),
                                                                 flags | Qt::TextWordWrap, text)
                                                   .height())
                         : metrics.size(flags, text);
        if (label->font().underline())
            need.setHeight(std::max(need.height(), metrics.ascent() + metrics.underlinePos() + metrics.lineWidth()));
        if (need.width() > room.width() || need.height() > room.height())
            faults.push_back(name_of(*label) + ": its text needs " + size_text(need.width(), need.height()) +
                             ", the label has " + size_text(room.width(), room.height()));
        if (label == &window) continue;
        for (const QWidget* p = label->parentWidget(); p; p = p->parentWidget()) {
            const auto* scroll = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            if (scroll && scroll->viewport() == p) break; // scrolled into view
            const QRect r(label->mapTo(p, QPoint(0, 0)), label->size());
            if (!p->rect().contains(r)) {
                faults.push_back(name_of(*label) + ": cut off by " + std::string(p->metaObject()->className()) + " " +
                                 p->objectName().toStdString());
                break;
            }
            if (p == &window) break;
        }
    }
    return faults;
}

// The shown buttons and edit boxes of `window` that overlap another one (controls that a
// layout did not place stand piled up at their parent's top left). One line per pair.
inline std::vector<std::string> overlapping_controls(const QWidget& window) {
    using namespace window_fit_detail;
    std::vector<const QWidget*> controls;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || inside_compound_control(*w, window)) continue;
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
            qobject_cast<const QAbstractButton*>(w))
            controls.push_back(w);
    }
    std::vector<std::string> faults;
    for (std::size_t a = 0; a < controls.size(); ++a)
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            const QRect ra(controls[a]->mapTo(&window, QPoint(0, 0)), controls[a]->size());
            const QRect rb(controls[b]->mapTo(&window, QPoint(0, 0)), controls[b]->size());
            if (ra.intersects(rb)) faults.push_back(name_of(*controls[a]) + " overlaps " + name_of(*controls[b]));
        }
    return faults;
}

} // namespace testsupport
