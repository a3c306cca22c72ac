/*
 * Builds, for each tab page, the ordered list of its labels and group boxes that carry a caption.
 * TListCaptionsLists creates one list per page and has each search the whole window, keeping only
 * controls that lie on its own page. The lists hold plain pointers to controls they do not own, so
 * they must not be used after the window is gone.
 */
#include "backoffice/items/plu_caption_lists.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVariant>

#include "platform/text/strings.h"

namespace bo {

int ControlTag(const QObject& control) {
    const QVariant tag = control.property("Tag");
    return tag.isValid() ? tag.toInt() : 0;
}

std::string ControlCaption(const QObject& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return label->text().toStdString();
    if (const auto* box = qobject_cast<const QGroupBox*>(&control)) return box->title().toStdString();
    return {};
}

void TListControlCaptions::Fill(QObject& owner) {
    // Emptied first, so filling again does not double the entries.
    controls_.clear();
    for (QObject* component : owner.findChildren<QObject*>())
        AddIfCaptioned(component);
}

void TListControlCaptions::AddIfCaptioned(QObject* component) {
    if (!component || !(qobject_cast<QLabel*>(component) || qobject_cast<QGroupBox*>(component))) return;
    if (platform::trim(ControlCaption(*component)).empty()) return;
    if (ControlTag(*component) < 0 || !LiesOnPage(component)) return;
    controls_.push_back(static_cast<QWidget*>(component));
}

bool TListControlCaptions::LiesOnPage(const QObject* component) const {
    if (!component || !page_) return false;
    // Climbs through all parents, so a label inside a group box on the page counts, while the page
    // itself does not.
    for (const QObject* p = component->parent(); p; p = p->parent())
        if (p == page_) return true;
    return false;
}

QWidget* TListControlCaptions::FindByName(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    for (QWidget* c : controls_)
        if (c->objectName() == wanted) return c;
    return nullptr;
}

TListCaptionsLists::TListCaptionsLists(QTabWidget& pages, QObject& owner) {
    for (int p = 0; p < pages.count(); ++p) {
        lists_.push_back(TListControlCaptions::Create(pages.widget(p)));
        lists_.back()->Fill(owner);
    }
}

const TListControlCaptions* TListCaptionsLists::Page(int p) const {
    // A negative number gives null as well.
    return p >= 0 && p < Count() ? lists_[static_cast<std::size_t>(p)].get() : nullptr;
}

} // namespace bo
