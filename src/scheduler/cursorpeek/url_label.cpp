#include "scheduler/cursorpeek/url_label.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPalette>

#include "platform/native/desktop_open.h"

namespace scheduler {

void Persistent::Assign(const Persistent& source) {
    throw EConvertError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
}

TSaURLLabelStyle::TSaURLLabelStyle(TSaURLLabel* label, const QColor& color, const QColor& hover_color,
                                   bool underlined)
    : label_(label), color_(color), hover_color_(hover_color) {
    font_.setUnderline(underlined);
}

void TSaURLLabelStyle::Assign(const Persistent& source) {
    const auto* style = dynamic_cast<const TSaURLLabelStyle*>(&source);
    if (!style) return Persistent::Assign(source);
    if (style == this) return;
    color_ = style->color_;
    hover_color_ = style->hover_color_;
    font_ = style->font_;
    changed();
}

void TSaURLLabelStyle::SetColor(const QColor& color) {
    color_ = color;
    changed();
}

void TSaURLLabelStyle::SetHoverColor(const QColor& color) {
    hover_color_ = color;
    changed();
}

void TSaURLLabelStyle::SetFont(const QFont& font) {
    font_ = font;
    changed();
}

void TSaURLLabelStyle::changed() {
    if (label_) label_->ApplyLook();
}

TSaURLLabel::TSaURLLabel(QWidget* parent, const std::string& name) : QLabel(parent) {
    if (!name.empty()) setObjectName(QString::fromStdString(name));
    const QFont base = font();
    active_style_ = new TSaURLLabelStyle(this, QColor(0x00, 0x00, 0x80), QColor(0x00, 0x00, 0xff), true);
    visited_style_ = new TSaURLLabelStyle(this, QColor(0x80, 0x00, 0x80), QColor(0x00, 0x00, 0xff), true);
    inactive_style_ = new TSaURLLabelStyle(this, QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0x00), false);
    for (TSaURLLabelStyle* style : {active_style_, visited_style_, inactive_style_}) {
        QFont f = base;
        f.setUnderline(style->Font().underline());
        style->SetFont(f);
    }
    // Mouse moves without a button reach the label, so that the pointer follows the state.
    setMouseTracking(true);
    OpenDocument = [](const std::string& target) { return platform::native::open_document(target); };
    built_ = true;
    ApplyLook();
}

TSaURLLabel::~TSaURLLabel() {
    built_ = false;
    delete active_style_;
    delete visited_style_;
    delete inactive_style_;
}

void TSaURLLabel::SetActive(bool active) {
    active_ = active;
    if (!active_) unsetCursor();
    ApplyLook();
}

void TSaURLLabel::SetVisited(bool visited) {
    visited_ = visited;
    ApplyLook();
}

void TSaURLLabel::SetCaption(const std::string& caption) {
    setText(QString::fromStdString(caption));
    grow_to_text();
}

void TSaURLLabel::grow_to_text() {
    // Never smaller than the caption in the label's font: a placed size that is too small
    // would clip the underline and the descenders.
    const QSize need = sizeHint();
    if (width() < need.width() || height() < need.height()) resize(size().expandedTo(need));
}

void TSaURLLabel::ApplyLook() {
    if (!built_) return;
    const TSaURLLabelStyle& style = !active_ ? *inactive_style_ : visited_ ? *visited_style_ : *active_style_;
    setFont(style.Font());
    grow_to_text();
    QPalette p = palette();
    p.setColor(QPalette::WindowText, mouse_over_ ? style.HoverColor() : style.Color());
    setPalette(p);
}

void TSaURLLabel::Click() {
    if (OnClick) OnClick();
    if (!active_ || url_.empty()) return;
    if (auto_visited_) SetVisited(true);
    if (OpenDocument) OpenDocument(url_);
}

void TSaURLLabel::mouse_entered() {
    mouse_over_ = true;
    if (OnMouseEnter) OnMouseEnter();
    ApplyLook();
}

void TSaURLLabel::mouse_left() {
    mouse_over_ = false;
    if (OnMouseExit) OnMouseExit();
    ApplyLook();
}

void TSaURLLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    mouse_entered();
    if (active_) setCursor(Qt::PointingHandCursor);
}

void TSaURLLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    mouse_left();
}

void TSaURLLabel::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    if (active_)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TSaURLLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    pressed_ = true;
    event->accept();
}

void TSaURLLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QLabel::mouseReleaseEvent(event);
    pressed_ = false;
    event->accept();
    if (rect().contains(event->position().toPoint())) Click();
}

} // namespace scheduler
