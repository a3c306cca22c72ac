// The popup pick list: a keypad built into the main-menu area, waited for and removed.
#include "register/core/popup_keypad.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/keys.h"
#include "register/core/layout_widgets.h"
#include "register/core/function_names.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/signin/keypad_list.h"

namespace reg {

namespace {

namespace vk = platform::ui::vk;

constexpr const char* kPopupName = "PopupMenu";
// The zero byte comes on top of this, so a buffer of 18 bytes holds the longest text.
constexpr std::size_t kResultTextChars = 17;
constexpr int kLabelCut = 5;
constexpr int kKeyUnitColumns = 5; // key unit width in widths of "_"
constexpr int kKeyUnitRows = 2;    // key unit height in heights of "|"
constexpr int kPopupMargin = 2;
constexpr int kWaitStepMs = 10;
// One round of the wait, not a limit on the choice: when a round ends undecided, BuildKeypadLayout
// starts the next.
constexpr int kWaitRoundMs = 60000;

// The main form's font as a widget font.
QFont form_font(const RegisterContext& context) {
    return WidgetFont(context.form().FormFont());
}

// The keys of a popup's panel in the order they were built.
std::vector<QAbstractButton*> panel_keys(QWidget& panel) {
    // findChildren searches the whole panel, nested widgets included. isHidden looks at the key's
    // own state, so a key whose ancestor is hidden can still count.
    std::vector<QAbstractButton*> keys;
    for (QAbstractButton* key : panel.findChildren<QAbstractButton*>())
        if (!key->isHidden()) keys.push_back(key);
    return keys;
}

void focus_key(QAbstractButton* key) {
    if (!key) return;
    key->setFocus(Qt::OtherFocusReason);
}

} // namespace

// With the colon at index 11, as in "TENDER     :7", p is 12, becomes 7, and the trimmed label is
// "TENDER". "CASH:100" has p = 5, which is not above 5, so the label is "CASH:" with its colon.
// "CHANGE" has no colon and six characters, so only "C" shows.
std::string PopupLineLabel(std::string_view line) {
    const std::size_t colon = line.find(':');
    std::size_t p = colon == std::string_view::npos ? line.size() : colon + 1;
    if (p > static_cast<std::size_t>(kLabelCut)) p -= kLabelCut;
    return platform::trim_right(line.substr(0, p));
}

// Empty lines are kept and so take a number of their own: "A", an empty line and "B" give three
// entries, and "B" is the third.
std::vector<std::string> ReadPopupLines(const std::string& path) {
    const std::string bytes = platform::fs::read_file(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.push_back(bytes.substr(start, i - start));
        // CR LF is one line end; without this skip the LF would add an empty line after each CR LF
        // and shift the numbers of the lines below.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Only text after the last line end is added here, so a file that ends in a line break gets no
    // empty last line.
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

PopupKeypad::PopupKeypad(RegisterContext& context, QWidget& menuArea, TouchKeyHandlers menuHandlers)
    : context_(context), area_(&menuArea), menuHandlers_(std::move(menuHandlers)) {}

// The handlers capture this object, so it must outlive the keys built with them. BuildKeypadLayout
// keeps to that by removing the popup's entries before it returns.
TouchKeyHandlers PopupKeypad::Handlers() {
    TouchKeyHandlers handlers;
    handlers.click = [this](QAbstractButton& key, int tag) { PopupKeyClick(key, tag); };
    handlers.keyDown = [this](QAbstractButton&, int vk_key, platform::ui::ShiftState) {
        PopupKeyDown(vk_key);
    };
    return handlers;
}

// An unreadable or empty file returns 0 and leaves the menu list as it was, which is how
// BuildKeypadLayout notices that nothing was built.
int PopupKeypad::build_file(const std::string& path) {
    std::vector<std::string> lines;
    try {
        lines = ReadPopupLines(path);
    } catch (const std::exception&) {
        return 0;
    }
    if (lines.empty()) return 0;

    // The layout's header lines; the key lines are held split so that a comma in a file line
    // stays in its action and caption.
    const QFontMetrics metrics(form_font(context_));
    const int unit_width = kKeyUnitColumns * metrics.horizontalAdvance(QStringLiteral("_"));
    const int unit_height = kKeyUnitRows * metrics.height();
    // One more than the lines, for the Esc key: three lines give KEYCOUNT=4.
    const int count = static_cast<int>(lines.size()) + 1;
    std::vector<std::string> header{"KEYCOUNT=" + std::to_string(count),
                                    "SIZE=" + std::to_string(unit_width) + "," + std::to_string(unit_height),
                                    "MARGIN=" + std::to_string(kPopupMargin)};
    std::vector<std::vector<std::string>> keys;
    keys.reserve(lines.size() + 1);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        // Numbers start at 1 because a result of 0 means undecided during the wait. The action
        // keeps the line's own bytes, which come back as the chosen text; only the caption is cut
        // and converted to UTF-8.
        keys.push_back({"0", std::to_string(n + 1), line + "[PLU]",
                        platform::cp1252_to_utf8(PopupLineLabel(line)), "", "4", "1"});
    }
    keys.push_back({"3", "0", "[ESCAPE]", "Esc", "DKGray", "1", "1", "ARIAL", "9", "WHITE", "C"});
    return BuildTouchKeyFields(context_, header, &keys, *area_, kPopupName, Handlers(),
                               &context_.touchMenuList, -1, true);
}

int PopupKeypad::build_section(std::string_view section) {
    const std::vector<std::string> lines = TouchSectionLines(context_, section);
    const int built =
        BuildTouchKeys(context_, lines, *area_, kPopupName, Handlers(), &context_.touchMenuList, -1, true);
    area_->update();
    area_->show();
    return built;
}

int PopupKeypad::BuildKeypadLayout(std::span<char> text, std::string_view source, int& key,
                                   const PopupWindowHints&) {
    // Copies at most 17 characters and the zero byte: a 10-byte buffer gets 9 characters, and an
    // empty one is left untouched.
    auto answer_text = [&](std::string_view from) {
        if (text.empty()) return;
        const std::size_t n = std::min({from.size(), kResultTextChars, text.size() - 1});
        std::memcpy(text.data(), from.data(), n);
        text[n] = '\0';
    };
    KeypadList& list = context_.touchMenuList;
    // The popup's entries are those from this index on. With 12 entries already in the list the
    // popup's root is entry 12, and the clean-up below starts there and leaves the first 12 alone.
    const std::size_t before = list.size();

    if (area_) {
        const std::string path(source);
        // Only a backslash marks a path; a name without one is looked up as a layout section even
        // if such a file exists.
        if (path.find('\\') != std::string::npos && platform::fs::file_exists(path))
            build_file(path);
        else
            build_section(source);
    }
    if (list.size() == before) {
        answer_text("");
        key = 27;
        return popup_result::NothingBuilt;
    }

    // The popup lies on top of the menu; its first key takes the focus.
    if (QWidget* panel = list[before].panel; panel && qobject_cast<QScrollArea*>(panel)) {
        // Showing comes before the search for keys, because keys of a panel that was never shown
        // may still count as hidden and panel_keys would skip them.
        panel->show();
        panel->raise();
        const std::vector<QAbstractButton*> keys = panel_keys(*panel);
        if (!keys.empty()) focus_key(keys.front());
    }

    // The nested wait: timers, devices and clicks go on until a key decides.
    context_.popupKeypadResult = 0;
    context_.popupKeypadText.clear();
    // The wait tests this at each step. If the area is gone and no key has decided, it stores the
    // Esc result itself; a choice made before the area went is kept.
    const auto decided = [this] {
        if (!area_ && context_.popupKeypadResult == 0) {
            context_.popupKeypadResult = -1;
            context_.popupKeypadText.clear();
        }
        return context_.popupKeypadResult != 0;
    };
    while (!platform::ui::wait_until(context_.clock(), kWaitRoundMs, decided, kWaitStepMs, context_.ui())) {
    }

    // The size is tested again since the list is shared through the context and handlers run
    // during the wait.
    if (before < list.size()) {
        if (list[before].panel)
            DestroyTouchMenu(list, static_cast<int>(before));
        else // the area went with its panels
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(before), list.end());
    }

    answer_text(context_.popupKeypadText);
    // Stored results are one higher than the answer: the third file line stores 3 and answers 2
    // with key 13, while Esc stores -1 and answers -2 with key 27.
    const int result = context_.popupKeypadResult - 1;
    key = result >= 0 ? 13 : 27;
    return result;
}

// Works from the last entry in the list: a menu entry with a panel and no button is the panel's
// own root, otherwise the entry's parent index leads to the panel. A parent outside the list gives
// null, and PopupKeyDown then moves no focus.
QWidget* PopupKeypad::current_panel() const {
    const KeypadList& list = context_.touchMenuList;
    if (list.empty()) return nullptr;
    const KeypadEntry& last = list.back();
    if (last.kind == touch_kind::Menu && last.panel && !last.button) return last.panel;
    if (last.parent >= 0 && last.parent < static_cast<int>(list.size()))
        return list[static_cast<std::size_t>(last.parent)].panel;
    return nullptr;
}

void PopupKeypad::PopupKeyClick(QAbstractButton&, int tag) {
    KeypadList& list = context_.touchMenuList;
    const int number = tag & touch_tag::NumberMask;
    if (tag & touch_tag::Function) {
        if (number > 0) {
            // The added 1 is taken off again in the answer, so function key 7 answers 0x40007.
            context_.popupKeypadResult = (number | touch_tag::Function) + 1;
            context_.popupKeypadText.clear();
        }
        return;
    }
    if (tag & touch_tag::Action) {
        // The tag's number is the entry's position in the list counted from 1, so 0 and numbers
        // past the end are dropped before indexing.
        if (number < 1 || number > static_cast<int>(list.size())) return;
        const KeypadEntry& entry = list[static_cast<std::size_t>(number - 1)];
        if (entry.kind == touch_kind::Item || entry.kind == touch_kind::Modifier) {
            context_.popupKeypadResult = entry.key;
            context_.popupKeypadText = entry.section;
        }
        return;
    }
    if (tag & touch_tag::Menu) {
        if (number < 1 || number > static_cast<int>(list.size())) return;
        const int index = number - 1;
        KeypadEntry& entry = list[static_cast<std::size_t>(index)];
        // A sub-menu is built on its first click only; later clicks find its panel here and bring
        // it to the front.
        if (entry.panel) {
            entry.panel->show();
            entry.panel->raise();
            return;
        }
        if (entry.kind == touch_kind::Menu && !entry.section.empty()) {
            if (!area_) return;
            // Copied because the build below is given the same list and may add entries, after
            // which the reference to this entry may no longer hold. For the same reason the panel
            // is fetched by index afterwards.
            const std::string section = entry.section;
            const TouchKeyHandlers handlers = menuHandlers_.click ? menuHandlers_ : Handlers();
            BuildTouchKeypad(context_, *area_, section, handlers, &list, index, true);
            if (QWidget* panel = list[static_cast<std::size_t>(index)].panel) {
                panel->show();
                panel->raise();
            }
            return;
        }
        // A back key: hide the last shown menu panel and show the one shown before it.
        if (list.size() <= 1) return;
        // With shown panels at entries 4, 9 and 15, entry 15 is hidden and entry 9 is raised.
        int last = -1;
        for (int k = static_cast<int>(list.size()) - 1; k >= 0 && last < 0; --k) {
            const KeypadEntry& e = list[static_cast<std::size_t>(k)];
            if (e.kind == touch_kind::Menu && e.panel && !e.panel->isHidden()) last = k;
        }
        if (last < 0) return;
        list[static_cast<std::size_t>(last)].panel->hide();
        for (int k = last - 1; k >= 0; --k) {
            const KeypadEntry& e = list[static_cast<std::size_t>(k)];
            if (e.kind == touch_kind::Menu && e.panel && !e.panel->isHidden()) {
                e.panel->show();
                e.panel->raise();
                break;
            }
        }
        return;
    }
    // A tag without any of the three kind bits carries a key code in its low byte, so 27 acts as
    // Esc.
    if ((tag & 0xFF) != 0) PopupKeyDown(tag & 0xFF);
}

void PopupKeypad::PopupKeyDown(int key) {
    switch (key) {
    case 27:
        context_.popupKeypadResult = -1;
        context_.popupKeypadText.clear();
        break;
    case vk::Prior:
    case vk::Home:
    case vk::Next:
    case vk::End: {
        QWidget* panel = current_panel();
        if (!panel) break;
        const std::vector<QAbstractButton*> keys = panel_keys(*panel);
        if (keys.empty()) break;
        focus_key(key == vk::Prior || key == vk::Home ? keys.front() : keys.back());
        break;
    }
    default:
        break;
    }
}

// The popup object lives just for this call, and no menu handlers are passed, so clicks in its
// sub-menus also decide this wait.
int BuildKeypadLayout(RegisterContext& context, QWidget& menuArea, std::span<char> text,
                      std::string_view source, int& key, const PopupWindowHints& hints) {
    PopupKeypad popup(context, menuArea);
    return popup.BuildKeypadLayout(text, source, key, hints);
}

} // namespace reg
