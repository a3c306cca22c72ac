#include "register/app/touch_keys.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/text_routines_core.h"
#include "register/data/settings_files.h"
#include "register/keys/select_operation.h"
#include "register/signin/keypad_list.h"
#include "shared/settings/termtag_layout.h"

namespace reg {
namespace {

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

int ApplyShiftLevel(RegisterContext& context, int code) {
    if (code > 16384) return code;
    if (code != 0) {
        for (int level = 0; level < 4; ++level) {
            const int level_key = context.KeyboardLayout.ShiftLevelKey(level);
            if (level_key == 0 || level_key != code) continue;
            if (level == 0) {
                context.ShiftLevel = 0;
                context.ShiftLocked = false;
            } else if (context.ShiftLevel == level) {
                context.ShiftLocked = true;
            } else {
                context.ShiftLevel = level;
                context.ShiftLocked = false;
            }
            return 0;
        }
    }
    const int translated = code + entry_key::LevelStep * context.ShiftLevel;
    if (!context.ShiftLocked) context.ShiftLevel = 0;
    return translated;
}

void FillScanBuffer(RegisterContext& context, std::string_view text) {
    context.ScanBuffer.fill('\0');
    const std::size_t count = std::min(text.size(), kScanTextMax);
    std::copy_n(text.begin(), count, context.ScanBuffer.begin());
}

std::string ScanBufferText(const RegisterContext& context) {
    const auto end = std::find(context.ScanBuffer.begin(), context.ScanBuffer.end(), '\0');
    return std::string(context.ScanBuffer.begin(), end);
}

std::string StripScanText(std::string_view text, int lead, int trail) {
    const std::size_t cut_lead = static_cast<std::size_t>(std::max(lead, 0));
    const std::size_t cut_trail = static_cast<std::size_t>(std::max(trail, 0));
    if (cut_lead + cut_trail > text.size()) return {};
    return std::string(text.substr(cut_lead, text.size() - cut_lead - cut_trail));
}

int TranslateEntryKey(RegisterContext& context, int code, std::string_view scanner_text) {
    if (code == entry_key::ScannerData) {
        FillScanBuffer(context, scanner_text);
        code = entry_key::ScanCode;
    }
    code = ApplyShiftLevel(context, code);
    if (code == entry_key::ScanCode) {
        std::string text = ScanBufferText(context);
        if (TerminalNumber(context, shared::TermTagField::sc_port) > 0)
            text = CleanScannedInput(context, text);
        context.DeviceBuffer =
            StripScanText(text, static_cast<int>(TerminalNumber(context, shared::TermTagField::bc_strip_lead)),
                          static_cast<int>(TerminalNumber(context, shared::TermTagField::bc_strip_trail)));
    }
    return code;
}

PromptKeypadChoice ChoosePromptKeypad(std::string_view kind,
                                      const std::function<std::string(std::string_view)>& cross_ref) {
    struct Named {
        const char* name;
        char code;
        const char* section;
    };
    static constexpr Named kNamed[] = {
        {"CUSTOMER_DATA", '1', "CUSTOMER_DATA"}, {"FIND_TRANS", '2', "FIND_SPECIAL_ORDER"},
        {"LOGIN", '3', "LOGIN"},                 {"PASSWORD", '4', "PASSWORD"},
        {"YES_NO", '5', "YES_NO"},               {"FIND_LAYAWAY", '6', "FIND_LAYAWAY"},
    };
    char code = 0;
    if (kind.size() == 1) {
        code = kind[0];
    } else {
        for (const Named& named : kNamed)
            if (kind == named.name) code = named.code;
    }
    const auto referenced = [&](const char* name, const char* fallback) {
        const std::string section = cross_ref ? cross_ref(name) : std::string(name);
        return section.empty() || section == name ? std::string(fallback) : section;
    };
    for (const Named& named : kNamed)
        if (code == named.code) return {code, named.section};
    switch (code) {
    case '7': return {code, referenced("CREDIT_CARD_ENTRY", "KEYPAD")};
    case '8': return {code, referenced("TICKET_REDEEM_ENTRY", "KEYPAD2")};
    case 'f': return {code, "KEYPAD2"};
    case 'n': return {code, "KEYPAD"};
    default: return {code, "ALPHAKEYS"};
    }
}

int TouchShortcutCode(int vk, platform::ui::ShiftState shift) {
    int code = vk;
    if (shift & platform::ui::shift::Shift) code += 8192;
    if (shift & platform::ui::shift::Ctrl) code += 16384;
    if (shift & platform::ui::shift::Alt) code += 32768;
    return code;
}

int FindTouchShortcut(const RegisterContext& context, int code) {
    const std::string wanted = std::to_string(code);
    for (std::size_t i = 0; i < context.touchShortcutList.size(); ++i) {
        const std::string& text = context.touchShortcutList[i].text;
        const auto colon = text.find(':');
        if (colon == std::string::npos) continue;
        if (trimmed(std::string_view(text).substr(0, colon)) != context.currentMenuName) continue;
        const auto mark = text.find("sckey", colon);
        if (mark == std::string::npos) continue;
        if (trimmed(std::string_view(text).substr(mark + 5)) == wanted) return static_cast<int>(i);
    }
    return -1;
}

bool SetPendingFactor(RegisterContext& context, std::string_view typed) {
    const std::string text = trimmed(typed);
    if (text.empty()) return false;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || number == 0.0) return false;
    const bool with_point = text.find('.') != std::string::npos;
    const double value = with_point ? std::round(number * 100.0 * 100.0) / 100.0 : number;
    // The first factor is the quantity, the second the multiply price (MultiplyKey's fields).
    if (!context.MultiplyPending)
        context.Quantity = value;
    else
        context.MultiplyQuantity = value;
    context.MultiplyPending = true;
    context.MultiplyCompanion = true;
    return true;
}

void RestoreMainMenu(RegisterContext& context) {
    context.currentMenuName = kMainMenuPanel;
    context.restoreMainMenu = false;
    for (KeypadEntry& entry : context.touchMenuList) {
        if (entry.kind != 1 || !entry.panel || entry.section == kMainMenuPanel) continue;
        if (!entry.panel->isHidden()) entry.panel->hide();
    }
}

bool RunTouchFunction(RegisterContext& context, int function,
                      const std::function<void(int key, int function)>& key_path) {
    if (context.inPayment) return false;
    try {
        context.LogDiagnostic(kTouchRunBegin);
        key_path(0, function);
        context.LogDiagnostic(kTouchRunDone);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(kTouchRunError) + e.what());
    } catch (...) {
        context.LogDiagnostic(std::string(kTouchRunError) + "unknown error");
    }
    if (!context.restoreMainMenu) return true;
    try {
        RestoreMainMenu(context);
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(kRestoreMenuError) + e.what());
    }
    return true;
}

} // namespace reg
