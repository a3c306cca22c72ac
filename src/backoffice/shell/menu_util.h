// The back office's menus come from menu records, not from code: TMenuUtil loads the records
// of section MMENU of the system INI into a tree of TMenuInfo entries and builds menu bars
// from it.
//
// A record is the value of a numeric key. Its fields are split at byte 0xBA when it holds
// one, else at commas; field 0 is not read; fields 1, 2, ... are read until the first empty
// one, each a one-character tag (case matters) and its value:
//   1 caption (80)   2 security level   3 kind   4 child count   5 path (80)   9 second text
//   A, B numbers     H help context
// Kinds: "MainMenu" 1, "SubMenu" 2, "Exe" 3, "Dll" 4, "Blank" 5, "SpeedButtons" 10, any other
// text a number (0 when it does not read): a command code of the dispatcher (16, 17, 18 the
// window commands, 21 exit). Numbers that do not read are 0.
// Keys: "2" the main-menu root, "1" the speed-button root; the children of a root with key k
// are 16k + i, those of any other record with key k 32k + i (i from 0 to its child count - 1).
// Tree keys: roots "M" and "S"; menus and submenus parent|CAPTION, programs and libraries
// parent|PATH*, others parent|CAPTION?, upper-cased.
#pragma once

#include <QAction>
#include <QMenuBar>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace shared {
class TSysFile;
}

namespace bo {

inline constexpr int kMenuKindMainMenu = 1;
inline constexpr int kMenuKindSubMenu = 2;
inline constexpr int kMenuKindExe = 3;
inline constexpr int kMenuKindDll = 4;
inline constexpr int kMenuKindBlank = 5;
inline constexpr int kMenuKindSpeedButtons = 10;
inline constexpr int kMenuCodeCascade = 16;
inline constexpr int kMenuCodeTile = 17;
inline constexpr int kMenuCodeArrangeIcons = 18;
inline constexpr int kMenuCodeExit = 21;
// The level an entry gets when the dispatcher has nothing for it: no user reaches it.
inline constexpr int kUnreachableLevel = 15;

struct TMenuInfo {
    std::string Caption;
    int SecurityLevel = 0;
    int Kind = 0;
    int ChildCount = 0;
    std::string Path;
    std::string SecondText;
    int NumberA = 0;
    int NumberB = 0;
    int HelpContext = 0;
    std::string Key;            // the tree key
    QPointer<QAction> MenuItem; // the item last built for the entry (not owned)

    // The fields of a record's text.
    static TMenuInfo Parse(const std::string& record);
};

class TMenuUtil : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TMenuUtil(QWidget* owner);
    ~TMenuUtil() override;

    // Loads both roots and their descendants from MMENU of the system INI `ini_name` of the
    // data directory (the list is cleared first, back to its two placeholders).
    void LoadMenus(const std::string& data_directory, const std::string& ini_name);
    // True while only the placeholders are listed.
    bool IsEmpty() const { return entries_.size() <= 2; }
    // Rebuilds the bar from the main-menu tree: mode 1 the main window's part ("SYSTEM",
    // "WINDOWS" and the window commands, each with all it holds), -1 everything else, 0 all.
    void BuildMenu(QMenuBar& menu, int mode);

    // The entries in tree order: position 0 "*Blank Start*", the last "*Blank End*".
    int Count() const { return static_cast<int>(entries_.size()); }
    TMenuInfo& Entry(int position) { return *entries_.at(static_cast<std::size_t>(position)); }
    // The position of a tree key; -1 when none.
    int Find(const std::string& key) const;
    // The positions of the direct children of an entry, in order.
    std::vector<int> Children(int position) const;
    // The help file BuildMenu found ("" when none).
    const std::string& HelpFile() const { return help_file_; }
    int HelpContext() const { return help_context_; }

    QTreeWidget* Outline1 = nullptr; // the hidden tree (its font sizes the "More..." captions)

private:
    struct Node;
    Node& add_child(Node& parent, TMenuInfo info, const QString& tree_text);
    Node& more_of(Node& node);
    void load_children(Node& node, long record_key, long multiplier, long count);
    int flatten(Node& node);
    void build_level(int position, QMenuBar* bar, QMenu* menu, int mode);
    std::string read_record(long key);

    std::vector<std::unique_ptr<TMenuInfo>> entries_;
    std::vector<std::vector<int>> children_;
    shared::TSysFile* records_ = nullptr; // while loading
    std::string data_directory_;
    std::string help_file_;
    int help_context_ = 0;
};

// Connects the items that BuildMenu put into `bar` to the dispatcher `click` (called with
// the entry's position): menus, submenus and blanks are skipped; an entry whose code the
// dispatcher does not handle gets the unreachable level. Answers the menu holding the first
// window command (the window-list menu), or null.
QMenu* BindMenuBar(TMenuUtil& menus, QMenuBar& bar, const std::function<void(int)>& click,
                   const std::function<bool(int)>& supported);

// Whether an entry of that kind is ruled by the security pass (all but menus and blanks).
bool SecuredMenuKind(int kind);

} // namespace bo
