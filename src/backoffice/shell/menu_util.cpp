// Loading the menu records into the entry tree and building menu bars (see menu_util.h).
#include "backoffice/shell/menu_util.h"

#include <QFontMetrics>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace {

constexpr std::size_t kTextWidth = 80;
constexpr std::size_t kKeyWidth = 125;
constexpr const char* kMoreCaption = "More...";

int number_of(const std::string& text) {
    long value = 0;
    return shared::ini_text_to_integer(text, value) ? static_cast<int>(value) : 0;
}

int kind_of(const std::string& text) {
    static const std::pair<const char*, int> kinds[] = {
        {"MainMenu", kMenuKindMainMenu}, {"SubMenu", kMenuKindSubMenu},
        {"Exe", kMenuKindExe},           {"Dll", kMenuKindDll},
        {"Blank", kMenuKindBlank},       {"SpeedButtons", kMenuKindSpeedButtons}};
    for (const auto& [name, kind] : kinds)
        if (text == name) return kind;
    return number_of(text);
}

bool is_menu(int kind) {
    return kind == kMenuKindMainMenu || kind == kMenuKindSubMenu;
}

bool is_window_command(int kind) {
    return kind >= kMenuCodeCascade && kind <= kMenuCodeArrangeIcons;
}

// Whether the main window's part of the menus holds the entry.
bool main_window_part(const TMenuInfo& entry) {
    const std::string caption = platform::upper_text(entry.Caption);
    return caption == "SYSTEM" || caption == "WINDOWS" || is_window_command(entry.Kind);
}

} // namespace

TMenuInfo TMenuInfo::Parse(const std::string& record) {
    TMenuInfo info;
    for (int index = 1;; ++index) {
        const std::string field = shared::GetField(index, record);
        if (field.empty()) break;
        const char tag = field[0];
        const std::string value = field.substr(1);
        switch (tag) {
        case '1':
            info.Caption = value.substr(0, kTextWidth);
            break;
        case '2':
            info.SecurityLevel = number_of(value);
            break;
        case '3':
            info.Kind = kind_of(value);
            break;
        case '4':
            info.ChildCount = number_of(value);
            break;
        case '5':
            info.Path = value.substr(0, kTextWidth);
            break;
        case '9':
            info.SecondText = value.substr(0, kTextWidth);
            break;
        case 'A':
            info.NumberA = number_of(value);
            break;
        case 'B':
            info.NumberB = number_of(value);
            break;
        case 'H':
            info.HelpContext = number_of(value);
            break;
        default:
            break;
        }
    }
    return info;
}

struct TMenuUtil::Node {
    std::unique_ptr<TMenuInfo> info;
    QTreeWidgetItem* item = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

TMenuUtil::TMenuUtil(QWidget* owner) : platform::ui::Form(owner, "MenuUtil") {
    auto* layout = new QVBoxLayout(this);
    Outline1 = new QTreeWidget(this);
    Outline1->setObjectName(QStringLiteral("Outline1"));
    Outline1->setHeaderHidden(true);
    layout->addWidget(Outline1);
    hide();
    LoadMenus({}, {}); // the two placeholders
}

TMenuUtil::~TMenuUtil() = default;

std::string TMenuUtil::read_record(long key) {
    return records_ ? records_->RString(std::to_string(key)) : std::string();
}

TMenuUtil::Node& TMenuUtil::add_child(Node& parent, TMenuInfo info, const QString& tree_text) {
    auto node = std::make_unique<Node>();
    node->item = new QTreeWidgetItem(parent.item, QStringList{tree_text});
    node->info = std::make_unique<TMenuInfo>(std::move(info));
    parent.children.push_back(std::move(node));
    return *parent.children.back();
}

TMenuUtil::Node& TMenuUtil::more_of(Node& node) {
    const std::string key = node.info->Key + "|" + kMoreCaption;
    for (auto& child : node.children) {
        if (child->info->Key != key) continue;
        if (child->children.size() > 31) return more_of(*child);
        return *child;
    }
    TMenuInfo more;
    more.Kind = kMenuKindSubMenu;
    more.SecurityLevel = node.info->SecurityLevel;
    more.HelpContext = node.info->HelpContext;
    more.Key = key;
    // Blanks push the marker past 199 pixels of the tree's font.
    const QFontMetrics metrics(Outline1->font());
    std::string caption = kMoreCaption;
    while (metrics.horizontalAdvance(QString::fromStdString(caption)) <= 199)
        caption += ' ';
    more.Caption = caption + "-- NEW --";
    return add_child(node, std::move(more), QString::fromLatin1(kMoreCaption));
}

void TMenuUtil::load_children(Node& node, long record_key, long multiplier, long count) {
    const std::size_t limit = static_cast<std::size_t>(std::min<long>(multiplier, 22) - 1);
    const bool main_tree = node.info->Key.rfind('M', 0) == 0;
    for (long i = 0; i < count; ++i) {
        const long key = multiplier * record_key + i;
        TMenuInfo info = TMenuInfo::Parse(read_record(key));
        const bool program = info.Kind == kMenuKindExe || info.Kind == kMenuKindDll;
        if (info.Caption.empty() && !(program && !info.Path.empty())) continue;

        Node* target = &node;
        if (main_tree && node.children.size() >= limit) target = &more_of(node);

        std::string tail;
        if (is_menu(info.Kind))
            tail = platform::upper_text(info.Caption);
        else if (program)
            tail = platform::upper_text(info.Path) + "*";
        else
            tail = platform::upper_text(info.Caption) + "?";
        info.Key = (target->info->Key + "|" + tail).substr(0, kKeyWidth);
        const bool walk = is_menu(info.Kind);
        const long children = info.ChildCount;
        const QString tree_text = QString::fromStdString(info.Caption);
        Node& added = add_child(*target, std::move(info), tree_text);
        if (walk) load_children(added, key, 32, children);
    }
}

int TMenuUtil::flatten(Node& node) {
    const int position = static_cast<int>(entries_.size());
    entries_.push_back(std::move(node.info));
    children_.emplace_back();
    for (auto& child : node.children) {
        const int at = flatten(*child);
        children_[static_cast<std::size_t>(position)].push_back(at);
    }
    return position;
}

void TMenuUtil::LoadMenus(const std::string& data_directory, const std::string& ini_name) {
    entries_.clear();
    children_.clear();
    Outline1->clear();
    data_directory_ = data_directory;

    std::unique_ptr<shared::TSysFile> records;
    if (!ini_name.empty()) {
        records = std::make_unique<shared::TSysFile>(ini_name, data_directory);
        records->SSectName(3, "MMENU");
    }
    records_ = records.get();

    std::vector<std::unique_ptr<Node>> roots;
    const auto load_root = [&](const char* record_key, const char* key, const char* tree_text) {
        auto root = std::make_unique<Node>();
        root->info = std::make_unique<TMenuInfo>(TMenuInfo::Parse(read_record(std::stol(record_key))));
        root->info->Key = key;
        root->item = new QTreeWidgetItem(Outline1, QStringList{QString::fromLatin1(tree_text)});
        if (records_) load_children(*root, std::stol(record_key), 16, root->info->ChildCount);
        roots.push_back(std::move(root));
    };
    load_root("2", "M", "Main Menu");
    load_root("1", "S", "Speed Buttons");
    Node& main_root = *roots.front();
    if (main_root.children.empty()) {
        TMenuInfo system;
        system.Caption = "System";
        system.Kind = kMenuKindSubMenu;
        system.Key = "M|SYSTEM";
        add_child(main_root, std::move(system), QStringLiteral("System"));
    }
    records_ = nullptr;

    auto start = std::make_unique<TMenuInfo>();
    start->Key = "*Blank Start*";
    entries_.push_back(std::move(start));
    children_.emplace_back();
    if (!ini_name.empty())
        for (auto& root : roots)
            flatten(*root);
    auto end = std::make_unique<TMenuInfo>();
    end->Key = "*Blank End*";
    entries_.push_back(std::move(end));
    children_.emplace_back();
}

int TMenuUtil::Find(const std::string& key) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->Key == key) return static_cast<int>(i);
    return -1;
}

std::vector<int> TMenuUtil::Children(int position) const {
    return children_.at(static_cast<std::size_t>(position));
}

void TMenuUtil::build_level(int position, QMenuBar* bar, QMenu* menu, int mode) {
    for (const int child : Children(position)) {
        TMenuInfo& entry = Entry(child);
        const bool main_part = main_window_part(entry);
        if ((mode == 1 && !main_part) || (mode == -1 && main_part)) continue;
        const QString caption = QString::fromStdString(entry.Caption);
        QAction* action = nullptr;
        if (is_menu(entry.Kind)) {
            QMenu* sub = bar ? bar->addMenu(caption) : menu->addMenu(caption);
            sub->setObjectName(QString::fromStdString(entry.Key));
            action = sub->menuAction();
            // What the main window takes, it takes whole.
            build_level(child, nullptr, sub, mode == 1 ? 0 : mode);
        } else {
            action = bar ? bar->addAction(caption) : menu->addAction(caption);
        }
        action->setObjectName(QString::fromStdString(entry.Key));
        action->setProperty("Tag", child);
        action->setProperty("HelpContext", entry.HelpContext);
        entry.MenuItem = action;
    }
}

void TMenuUtil::BuildMenu(QMenuBar& menu, int mode) {
    // 1. The old items go (with their submenus).
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) sub->deleteLater();
    }
    menu.clear();

    const int root = Find("M");
    if (root < 0) return;
    // 2. The help file of the main-menu root.
    std::string help = Entry(root).Path;
    help_file_.clear();
    if (!help.empty()) {
        if (help.find('.') == std::string::npos) help += ".HLP";
        if (help.find('\\') == std::string::npos && help.find(':') == std::string::npos)
            help = shared::SysAddBackSlash(data_directory_) + help;
        if (platform::fs::file_exists(help)) {
            help_file_ = help;
            help_context_ = Entry(root).HelpContext;
        }
    }
    // 3. The tree, filtered by the mode.
    build_level(root, &menu, nullptr, mode);
}

namespace {

bool belongs_to(const QObject* object, const QObject* bar) {
    for (const QObject* p = object ? object->parent() : nullptr; p; p = p->parent())
        if (p == bar) return true;
    return false;
}

} // namespace

QMenu* BindMenuBar(TMenuUtil& menus, QMenuBar& bar, const std::function<void(int)>& click,
                   const std::function<bool(int)>& supported) {
    QMenu* window_list = nullptr;
    for (int position = 0; position < menus.Count(); ++position) {
        TMenuInfo& entry = menus.Entry(position);
        QAction* item = entry.MenuItem;
        if (!item || !belongs_to(item, &bar)) continue;
        if (is_menu(entry.Kind) || entry.Kind == kMenuKindBlank) continue;
        QObject::connect(item, &QAction::triggered, item, [click, position] { click(position); });
        if (is_window_command(entry.Kind)) {
            if (!window_list) window_list = qobject_cast<QMenu*>(item->parent());
        } else if (!supported(entry.Kind)) {
            entry.SecurityLevel = kUnreachableLevel;
        }
    }
    return window_list;
}

bool SecuredMenuKind(int kind) {
    return kind != kMenuKindMainMenu && kind != kMenuKindBlank;
}

} // namespace bo
