// The settings tree of every set-up editor: one node data object per tree node, knowing the
// notebook page or panel of its node and adding its own child pages.
//
// A notebook is a QStackedWidget whose pages are found by object name (PageName); a panel is
// any other QFrame. A node's data pointer (Qt::UserRole of column 0) refers to its object.
// Ownership: a node data object owns the objects of its child nodes; destroying it destroys
// them, at every depth, and deletes their tree nodes. The form's root object ("Root", Node
// null) owns the top-level objects it added. The form destroys its root object before its
// tree view.
#pragma once

#include <string>
#include <vector>

class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace bo {

class TTreeNodeData {
public:
    // Stores the caption and the page control; Form is the first form (a top-level window
    // or platform::ui::Form) on the parent chain from PageControl's parent, or the
    // application's main form (ApplicationMainForm) when there is none.
    TTreeNodeData(const std::string& caption, QWidget* page_control);
    virtual ~TTreeNodeData();
    TTreeNodeData(const TTreeNodeData&) = delete;
    TTreeNodeData& operator=(const TTreeNodeData&) = delete;

    // The eight operations in slot order (the constructor being the first).
    virtual void NodeExpanding() {}
    virtual void NodeCollapsed() {}
    // Notebook: its page named PageName becomes current; panel: shown and raised; null or
    // any other control: nothing.
    virtual void ShowPage();
    // Panel: hidden; anything else: nothing.
    virtual void HidePage();
    virtual void PointHook(const QPoint&) {}
    virtual void ValueHook(int) {}
    // Called by AddChild once the node is in the tree: subclasses add their pages here.
    virtual void Populate() {}

    const std::string& GetCaption() const { return Caption; }
    // Also the text of Node.
    void SetCaption(const std::string& text);
    // Gives the child this object's TreeView, adds its node as the last child of Node (a
    // top-level node when Node is null), takes ownership, calls its Populate; answers the node.
    QTreeWidgetItem* AddChild(TTreeNodeData* child);
    // Frees the objects of Node's child nodes (in index order), then deletes those nodes.
    // Nothing when Node is null or has no children.
    void ClearChildren();

    // The data objects of Node's child nodes, in index order (none when Node is null), and
    // those of them that are of class Data.
    std::vector<TTreeNodeData*> ChildData() const;
    template <class Data> std::vector<Data*> ChildDataOf() const {
        std::vector<Data*> list;
        for (TTreeNodeData* child : ChildData())
            if (auto* data = dynamic_cast<Data*>(child)) list.push_back(data);
        return list;
    }
    // The node data object of a tree node, or null.
    static TTreeNodeData* DataOf(const QTreeWidgetItem* item);
    // The application's main form (set by the program's main window).
    static QWidget* ApplicationMainForm();
    static void SetApplicationMainForm(QWidget* form);

    QWidget* Form = nullptr;
    QWidget* PageControl = nullptr;
    std::string Caption;
    std::string PageName;
    QTreeWidget* TreeView = nullptr;
    QTreeWidgetItem* Node = nullptr;

private:
    TTreeNodeData* owner_ = nullptr;
};

} // namespace bo
