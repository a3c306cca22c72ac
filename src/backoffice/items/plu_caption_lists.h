// The captioned controls of the item window's pages: per page of the inner page control, the
// labels and group boxes with a caption that is not blank and a tag of 0 or more, in the
// window's component order. The page settings of i_plumn.ini ([PageNum<p>] control<i>) and
// the options dialog address a page's controls by their position in its list.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QObject;
class QTabWidget;
class QWidget;

namespace bo {

// The tag of a control: its "Tag" property (0 when it has none).
int ControlTag(const QObject& control);
// The caption of a label or group box ("" for other controls).
std::string ControlCaption(const QObject& control);

class TListControlCaptions {
public:
    explicit TListControlCaptions(QWidget* page) : page_(page) {}
    static std::unique_ptr<TListControlCaptions> Create(QWidget* page) {
        return std::make_unique<TListControlCaptions>(page);
    }
    // Collects the page's captioned controls from `owner` (the window) in component order.
    void Fill(QObject& owner);
    // Adds the component when it is a label or group box with a caption that is not blank, a
    // tag of 0 or more, and lies on the page.
    void AddIfCaptioned(QObject* component);
    // Whether the page is among the component's parents.
    bool LiesOnPage(const QObject* component) const;

    QWidget* Page() const { return page_; }
    int Count() const { return static_cast<int>(controls_.size()); }
    QWidget* Items(int i) const { return controls_.at(static_cast<std::size_t>(i)); }
    // The control of exactly this component name (null: none on the page).
    QWidget* FindByName(const std::string& name) const;

private:
    QWidget* page_;
    std::vector<QWidget*> controls_;
};

class TListCaptionsLists {
public:
    // One list per page of `pages`, in page order, each filled from `owner`.
    TListCaptionsLists(QTabWidget& pages, QObject& owner);
    int Count() const { return static_cast<int>(lists_.size()); }
    // The list of page p (null past the last page).
    const TListControlCaptions* Page(int p) const;

private:
    std::vector<std::unique_ptr<TListControlCaptions>> lists_;
};

} // namespace bo
