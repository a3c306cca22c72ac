// The settings tree's node data objects.
#include "backoffice/config/tree_node.h"

#include <QFrame>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <vector>

#include "platform/ui/form.h"

namespace bo {

namespace {
QWidget* main_form = nullptr;

// The search starts at the parent, so the page control itself is never the answer. A widget
// without a parent is a window, so main_form is reached only for a null or parentless page
// control.
QWidget* form_of(QWidget* page_control) {
    for (QWidget* w = page_control ? page_control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (qobject_cast<platform::ui::Form*>(w) || w->isWindow()) return w;
    return main_form;
}
} // namespace

QWidget* TTreeNodeData::ApplicationMainForm() {
    return main_form;
}
void TTreeNodeData::SetApplicationMainForm(QWidget* form) {
    main_form = form;
}

TTreeNodeData::TTreeNodeData(const std::string& caption, QWidget* page_control)
    : Form(form_of(page_control)), PageControl(page_control), Caption(caption) {}

// The object's own tree node is not deleted here; that is left to the owner, in ClearChildren or
// in the root branch below.
TTreeNodeData::~TTreeNodeData() {
    ClearChildren();
    if (!Node && TreeView) {
        // The form's root object: the top-level objects it added.
        std::vector<QTreeWidgetItem*> mine;
        // Collected before anything is deleted, since deleting a top-level item shifts the indices
        // of those after it. The owner_ test leaves items added by other objects alone.
        for (int i = 0; i < TreeView->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = TreeView->topLevelItem(i);
            TTreeNodeData* data = DataOf(item);
            if (data && data->owner_ == this) mine.push_back(item);
        }
        for (QTreeWidgetItem* item : mine) {
            TTreeNodeData* data = DataOf(item);
            // Cleared first: deleting the current node reports it as the previous one.
            item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(nullptr)));
            // The object goes before its item because its destructor still reaches its child nodes
            // through Node.
            delete data;
            delete item;
        }
    }
}

std::vector<TTreeNodeData*> TTreeNodeData::ChildData() const {
    std::vector<TTreeNodeData*> list;
    if (!Node) return list;
    for (int i = 0; i < Node->childCount(); ++i)
        list.push_back(DataOf(Node->child(i)));
    return list;
}

TTreeNodeData* TTreeNodeData::DataOf(const QTreeWidgetItem* item) {
    if (!item) return nullptr;
    // The pointer must have been stored as a TTreeNodeData converted to void, as AddChild does; a
    // derived pointer stored directly could come back with the wrong address. An item without data
    // gives null.
    return static_cast<TTreeNodeData*>(item->data(0, Qt::UserRole).value<void*>());
}

void TTreeNodeData::ShowPage() {
    if (!PageControl) return;
    // Tested before QFrame because a QStackedWidget is itself a QFrame. If no page has the name,
    // the current page stays.
    if (auto* notebook = qobject_cast<QStackedWidget*>(PageControl)) {
        const QString name = QString::fromStdString(PageName);
        for (int i = 0; i < notebook->count(); ++i)
            if (notebook->widget(i)->objectName() == name) notebook->setCurrentIndex(i);
    } else if (qobject_cast<QFrame*>(PageControl)) {
        PageControl->setVisible(true);
        PageControl->raise();
    }
}

void TTreeNodeData::HidePage() {
    // The notebook is excluded explicitly, otherwise leaving one node would hide the pages of all
    // nodes that share it.
    if (PageControl && !qobject_cast<QStackedWidget*>(PageControl) && qobject_cast<QFrame*>(PageControl))
        PageControl->setVisible(false);
}

void TTreeNodeData::SetCaption(const std::string& text) {
    Caption = text;
    if (Node) Node->setText(0, QString::fromStdString(text));
}

QTreeWidgetItem* TTreeNodeData::AddChild(TTreeNodeData* child) {
    child->TreeView = TreeView;
    child->owner_ = this;
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(child->Caption)});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(child)));
    if (Node)
        Node->addChild(item);
    else if (TreeView)
        TreeView->addTopLevelItem(item);
    // Node must be set before Populate runs: a child that adds its own pages there would otherwise
    // put them at the top level of the tree.
    child->Node = item;
    child->Populate();
    return item;
}

// Deleting a data object clears its own subtree first, so the recursion works from the deepest
// level up. The direct child nodes stay in place during the loop, which keeps the count and
// indices steady; they are detached and deleted together at the end.
void TTreeNodeData::ClearChildren() {
    if (!Node || Node->childCount() == 0) return;
    for (int i = 0; i < Node->childCount(); ++i) {
        TTreeNodeData* data = DataOf(Node->child(i));
        Node->child(i)->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(nullptr)));
        delete data;
    }
    qDeleteAll(Node->takeChildren());
}

} // namespace bo
