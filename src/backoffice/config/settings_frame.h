// The wiring every set-up editor gives its frame: tree view events to the node data objects,
// the right-button popup, and the splitter panel's mouse rules.
//   - current node changes: the old node's HidePage, then the new node's ShowPage;
//   - a collapsed node: NodeCollapsed; an expanded node is made current first when it is
//     not, then NodeExpanding;
//   - right button on the tree: the node under the mouse becomes current and the popup opens
//     at the mouse; the same popup opens on a right press on each of `popup_widgets`;
//   - splitter: a left press with no other key or button starts a drag of the tree panel,
//     moves follow it and the release ends it.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

#include "platform/report/printer.h"

class QMenu;
class QStackedWidget;
class QVBoxLayout;
class QPrinter;
class QString;
class QTreeWidget;
class QWidget;

namespace platform::ui {
class Panel;
class UiService;
}

namespace bo {

class TSplitControl;

// The left side of a settings frame: the tree panel (200 wide) holding the header-less tree
// view, and the 4-wide splitter panel beside it; all children of `owner`.
struct SettingsTreeWidgets {
    QWidget* tree_panel = nullptr;
    QTreeWidget* tree = nullptr;
    QWidget* split_panel = nullptr;
};
SettingsTreeWidgets MakeSettingsTree(QWidget* owner);

// The body of a settings frame below its menu, added to `outer`: the settings tree on the
// left, and on the right the title strip "TitlePanel", the page caption strip (named
// `caption_name`) and the stacked pages (named `pages_name`) taking the rest.
struct SettingsFrameBody {
    SettingsTreeWidgets side;
    platform::ui::Panel* title = nullptr;
    platform::ui::Panel* caption = nullptr;
    QStackedWidget* pages = nullptr;
};
SettingsFrameBody MakeSettingsFrameBody(QWidget* owner, QVBoxLayout& outer, const char* caption_name,
                                        const char* pages_name);

// The page a settings editor prints its configuration on: from `printer`, or from the
// desktop's printer when it is null; portrait, named `doc_name`. When the printer does not
// open, an "Error" message tells why and there is no page.
struct SettingsPrint {
    std::unique_ptr<platform::report::TPrinter> desktop; // the desktop's printer, when used
    std::unique_ptr<QPrinter> page;
};
SettingsPrint OpenSettingsPrint(platform::report::TPrinter* printer, platform::ui::UiService& ui,
                                const QString& doc_name);

class SettingsFrameWiring : public QObject {
    Q_OBJECT
public:
    // Not owned: all outlive the wiring (make it a child of the form).
    SettingsFrameWiring(QWidget* form, QTreeWidget* tree, QMenu* popup, QWidget* splitter,
                        QWidget* tree_panel, TSplitControl* split, std::vector<QWidget*> popup_widgets = {});

    // Where the popup was last opened (global coordinates); tests read it.
    QPoint LastPopupAt() const { return last_popup_; }
    // Opens the popup at a global point (the desktop shows the menu; tests may replace it).
    std::function<void(QMenu&, const QPoint&)> OpenPopup;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* tree_;
    QMenu* popup_;
    QWidget* splitter_;
    QWidget* tree_panel_;
    TSplitControl* split_;
    std::vector<QWidget*> popup_widgets_;
    QPoint last_popup_;
};

} // namespace bo
