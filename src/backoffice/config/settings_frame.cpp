// The frame wiring of the set-up editors.
#include "backoffice/config/settings_frame.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPrinter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "backoffice/config/split_control.h"
#include "backoffice/config/tree_node.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"

namespace bo {

SettingsTreeWidgets MakeSettingsTree(QWidget* owner) {
    SettingsTreeWidgets w;
    w.tree_panel = new QWidget(owner);
    w.tree_panel->setObjectName(QStringLiteral("TreePanel"));
    auto* tree_layout = new QVBoxLayout(w.tree_panel);
    w.tree = new QTreeWidget(w.tree_panel);
    w.tree->setObjectName(QStringLiteral("TreeView1"));
    w.tree->setHeaderHidden(true);
    tree_layout->addWidget(w.tree);
    // The fixed width keeps the layout from stretching the panel; a finished splitter drag
    // replaces it with a new fixed width in TSplitControl::EndSplit.
    w.tree_panel->setFixedWidth(200);
    w.split_panel = new QWidget(owner);
    w.split_panel->setObjectName(QStringLiteral("SplitPanel"));
    w.split_panel->setFixedWidth(4);
    return w;
}

SettingsFrameBody MakeSettingsFrameBody(QWidget* owner, QVBoxLayout& outer, const char* caption_name,
                                        const char* pages_name) {
    SettingsFrameBody b;
    auto* body = new QHBoxLayout;
    b.side = MakeSettingsTree(owner);
    auto* right = new QVBoxLayout;
    b.title = new platform::ui::Panel(owner, "TitlePanel");
    b.caption = new platform::ui::Panel(owner, caption_name);
    b.pages = new QStackedWidget(owner);
    b.pages->setObjectName(QString::fromLatin1(pages_name));
    right->addWidget(b.title);
    right->addWidget(b.caption);
    right->addWidget(b.pages, 1);
    body->addWidget(b.side.tree_panel);
    body->addWidget(b.side.split_panel);
    body->addLayout(right, 1);
    outer.addLayout(body, 1);
    return b;
}

SettingsPrint OpenSettingsPrint(platform::report::TPrinter* printer, platform::ui::UiService& ui,
                                const QString& doc_name) {
    SettingsPrint print;
    if (!printer) {
        // The fallback printer is kept in the result so that it lives as long as the page. Being
        // declared before the page, it is destroyed after it.
        print.desktop = std::make_unique<platform::report::TPrinter>();
        printer = print.desktop.get();
    }
    try {
        print.page = printer->open();
    } catch (const std::exception& e) {
        // Callers have to test page: it is null here, while desktop may already be set.
        ui.error("Error", e.what());
        return print;
    }
    print.page->setDocName(doc_name);
    print.page->setPageOrientation(QPageLayout::Portrait);
    return print;
}

SettingsFrameWiring::SettingsFrameWiring(QWidget* form, QTreeWidget* tree, QMenu* popup, QWidget* splitter,
                                         QWidget* tree_panel, TSplitControl* split,
                                         std::vector<QWidget*> popup_widgets)
    : QObject(form), tree_(tree), popup_(popup), splitter_(splitter), tree_panel_(tree_panel), split_(split),
      popup_widgets_(std::move(popup_widgets)) {
    // A replacement has to be callable, because eventFilter invokes it without a test and an empty
    // std::function throws.
    OpenPopup = [](QMenu& menu, const QPoint& at) { menu.popup(at); };
    if (tree_) {
        // The old page is hidden before the new one is shown. A node without a data object is
        // passed over, so either half can run alone.
        QObject::connect(tree_, &QTreeWidget::currentItemChanged, this,
                         [](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                             if (auto* old = TTreeNodeData::DataOf(previous)) old->HidePage();
                             if (auto* now = TTreeNodeData::DataOf(current)) now->ShowPage();
                         });
        QObject::connect(tree_, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) {
            if (auto* data = TTreeNodeData::DataOf(item)) data->NodeCollapsed();
        });
        QObject::connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
            // setCurrentItem emits currentItemChanged at once, so the node's ShowPage has already
            // run when NodeExpanding is called.
            if (tree_->currentItem() != item) tree_->setCurrentItem(item);
            if (auto* data = TTreeNodeData::DataOf(item)) data->NodeExpanding();
        });
        // A Qt item view receives its mouse events on the viewport; a filter on the tree widget
        // itself would miss the right press.
        tree_->viewport()->installEventFilter(this);
    }
    if (splitter_) splitter_->installEventFilter(this);
    // Tree, splitter and popup may be null, but each entry of this list is dereferenced and has to
    // be a real widget.
    for (QWidget* w : popup_widgets_)
        w->installEventFilter(this);
}

bool SettingsFrameWiring::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // This test has to come first: the cast to QMouseEvent below is valid only for mouse events.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const QPoint pos = mouse->position().toPoint();

    if (watched == splitter_ && split_) {
        // buttons() holds every button that is down, including the one just pressed, so a left
        // press while the right button is held starts no drag.
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton &&
            mouse->buttons() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier) {
            split_->BeginSplit(splitter_, tree_panel_);
            return true;
        }
        // Qt keeps sending moves to the widget that took the press, so the drag goes on outside
        // the narrow strip, with pos negative or beyond its width.
        if (type == QEvent::MouseMove && split_->IsSplitting()) {
            split_->MoveSplit(pos.x(), pos.y());
            return true;
        }
        // The button is not compared, so the release of any button ends the drag.
        if (type == QEvent::MouseButtonRelease && split_->IsSplitting()) {
            split_->EndSplit();
            return true;
        }
        return false;
    }

    const bool on_tree = tree_ && watched == tree_->viewport();
    const bool on_other =
        std::find(popup_widgets_.begin(), popup_widgets_.end(), widget) != popup_widgets_.end();
    if ((on_tree || on_other) && type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        if (on_tree) {
            // Selecting first switches the page before the menu opens, so the menu appears over
            // the clicked node's page. A press on empty space leaves the current node as it is.
            if (QTreeWidgetItem* item = tree_->itemAt(pos)) tree_->setCurrentItem(item);
        }
        if (popup_) {
            last_popup_ = widget->mapToGlobal(pos);
            OpenPopup(*popup_, last_popup_);
        }
        // The press is consumed even when there is no popup, so the widget's own right-press
        // handling does not run.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bo
