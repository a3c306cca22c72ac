// A text label that behaves as a hyperlink: three looks (active, visited, inactive), a hover
// colour while the mouse is over it, the pointing hand over an active link, and on a click the
// link target handed to the desktop's document opener.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

#include <functional>
#include <string>

#include "platform/core/error.h"

namespace scheduler {

// The class library's "types do not match" failure of an assignment.
class EConvertError : public platform::Error {
public:
    using platform::Error::Error;
};

// An object that can take the values of another through Assign. The standard assignment
// knows no source and reports "Cannot assign a <source> to a <target>".
class Persistent {
public:
    virtual ~Persistent() = default;
    virtual std::string ClassName() const = 0;
    virtual void Assign(const Persistent& source);
};

class TSaURLLabel;

// One look of a link label: the text colour without and with the mouse over the label, and
// the font (its own colour is ignored). Every change makes the label apply its look again.
class TSaURLLabelStyle final : public Persistent {
public:
    TSaURLLabelStyle(TSaURLLabel* label, const QColor& color, const QColor& hover_color, bool underlined);
    TSaURLLabelStyle(const TSaURLLabelStyle&) = delete;
    TSaURLLabelStyle& operator=(const TSaURLLabelStyle&) = delete;

    std::string ClassName() const override { return "TSaURLLabelStyle"; }
    // From another style: its colours and font. Anything else: the standard assignment.
    void Assign(const Persistent& source) override;

    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    QColor HoverColor() const { return hover_color_; }
    void SetHoverColor(const QColor& color);
    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);

private:
    void changed();
    TSaURLLabel* label_;
    QColor color_;
    QColor hover_color_;
    QFont font_;
};

class TSaURLLabel : public QLabel {
public:
    using NotifyEvent = std::function<void()>;
    // Hands a target to the desktop; answers whether it was handed over (not checked here).
    using DocumentOpener = std::function<bool(const std::string& target)>;

    explicit TSaURLLabel(QWidget* parent = nullptr, const std::string& name = {});
    ~TSaURLLabel() override;

    // The label's own styles; setting one copies the given style into it.
    TSaURLLabelStyle& ActiveStyle() { return *active_style_; }
    TSaURLLabelStyle& VisitedStyle() { return *visited_style_; }
    TSaURLLabelStyle& InactiveStyle() { return *inactive_style_; }
    void SetActiveStyle(const TSaURLLabelStyle& style) { active_style_->Assign(style); }
    void SetVisitedStyle(const TSaURLLabelStyle& style) { visited_style_->Assign(style); }
    void SetInactiveStyle(const TSaURLLabelStyle& style) { inactive_style_->Assign(style); }

    bool Active() const { return active_; }
    void SetActive(bool active);
    bool AutoVisited() const { return auto_visited_; }
    void SetAutoVisited(bool auto_visited) { auto_visited_ = auto_visited; }
    bool Visited() const { return visited_; }
    void SetVisited(bool visited);
    const std::string& URL() const { return url_; }
    void SetURL(const std::string& url) { url_ = url; }
    std::string Caption() const { return text().toStdString(); }
    // The label grows to hold its caption whole, underline and descenders included.
    void SetCaption(const std::string& caption);
    bool MouseOver() const { return mouse_over_; }

    NotifyEvent OnClick, OnMouseEnter, OnMouseExit;
    // The desktop's opener unless a program or a test sets its own.
    DocumentOpener OpenDocument;

    // Picks the style for the state and gives the label its font in the colour for the mouse.
    void ApplyLook();
    // The click: the click event, then the link opened when active with a target.
    void Click();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void grow_to_text();
    void mouse_entered();
    void mouse_left();
    TSaURLLabelStyle* active_style_;
    TSaURLLabelStyle* visited_style_;
    TSaURLLabelStyle* inactive_style_;
    bool active_ = true;
    bool auto_visited_ = true;
    bool visited_ = false;
    bool mouse_over_ = false;
    bool pressed_ = false;
    bool built_ = false;
    std::string url_;
};

} // namespace scheduler
