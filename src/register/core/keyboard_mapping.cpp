// Key code to register function and back, the entry key list, and the security check of
// functions and preset keys.
#include "register/core/keyboard_mapping.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>

#include "register/core/key_data.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

const std::int16_t kFunctionKeyOrder[kFunctionKeyOrderCount] = {
    162, 1,   2,   3,   4,   5,   6,   199, 7,   82,  83,  84,  85,  86,  88,  87,  89,  8,   9,   195,
    10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  155, 22,  161, 23,  24,  186, 187, 25,
    26,  188, 189, 190, 33,  34,  35,  27,  28,  29,  30,  191, 192, 193, 194, 204, 205, 207, 206, 208,
    218, 254, 219, 209, 210, 213, 214, 215, 216, 31,  32,  36,  37,  163, 164, 165, 156, 38,  39,  40,
    180, 160, 41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  220, 221,
    222, 223, 224, 225, 226, 227, 228, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249,
    250, 251, 252, 253, 229, 230, 231, 232, 233, 234, 235, 236, 57,  58,  59,  158, 159, 60,  61,  62,
    63,  64,  71,  72,  81,  65,  66,  67,  68,  80,  76,  157, 77,  78,  79,  95,  96,  97,  98,  99,
    100, 90,  91,  92,  93,  168, 166, 167, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 101, 102,
    103, 182, 183, 184, 185, 196, 197, 198, 200, 211, 212, 217,
};

namespace {

struct FunctionRange {
    int first;
    int last;
};

// The functions whose keys end the entry prompt in a sale, besides the preset keys.
constexpr FunctionRange kSaleFunctions[] = {
    {1, 3},     {6, 8},     {22, 30},   {33, 34},   {36, 40},   {55, 56},   {60, 60},
    {62, 62},   {65, 68},   {71, 72},   {76, 89},   {95, 100},  {156, 157}, {160, 178},
    {180, 180}, {182, 194}, {196, 200}, {202, 214}, {218, 255},
};

// The functions whose keys end the entry prompt in the reduced class (and in a sale).
constexpr FunctionRange kReducedFunctions[] = {
    {4, 5},   {9, 21},  {31, 32}, {35, 35},   {41, 42},   {44, 54},   {57, 59},
    {61, 61}, {63, 64}, {90, 93}, {101, 103}, {155, 155}, {158, 159}, {195, 195},
};

enum class EntryClass { Sale, Reduced, EscapeOnly };

EntryClass entry_class(const RegisterContext& context) {
    if (!context.Transaction) return EntryClass::Sale;
    const auto header = context.Transaction->header();
    const std::int64_t status = header.integer("status");
    std::int64_t type = header.integer("type");
    if (status == 1 || status == 2) type = 0;
    // The sale types, with those that count as type 0 (15, 16, 19 to 22 and 25).
    constexpr int kSaleTypes[] = {0, 1, 2, 3, 11, 12, 14, 15, 16, 18, 19, 20, 21, 22, 25, 26, 27, 28};
    constexpr int kReducedTypes[] = {6, 7, 10, 13, 23, 32, 33, 34, 35};
    if (std::find(std::begin(kSaleTypes), std::end(kSaleTypes), type) != std::end(kSaleTypes))
        return EntryClass::Sale;
    if (std::find(std::begin(kReducedTypes), std::end(kReducedTypes), type) != std::end(kReducedTypes))
        return EntryClass::Reduced;
    return EntryClass::EscapeOnly;
}

// The key in function f's slot; 0 without one.
std::uint16_t function_key(const KeyboardRecord& keys, int f) {
    const std::size_t slot = FunctionKeySlot(f);
    return slot == 0 ? 0 : keys.U16At(slot);
}

template <std::size_t N> void add_function_keys(RegisterContext& context, const FunctionRange (&ranges)[N]) {
    for (const FunctionRange& range : ranges)
        for (int f = range.first; f <= range.last; ++f)
            AddEntryKey(context, function_key(context.KeyboardLayout, f));
}

// The security level that kind 0 requires of function f, or nothing (allowed) above 200.
bool function_level(const KeyboardRecord& keys, int f, int& level) {
    if (f >= 1 && f <= 100) {
        level = keys.FunctionLevel(f);
        return true;
    }
    if (f >= 101 && f <= 200) {
        level = keys.FunctionLevelHigh(f);
        return true;
    }
    return false;
}

} // namespace

std::size_t FunctionKeySlot(int f) {
    static const std::array<std::size_t, 256> positions = [] {
        std::array<std::size_t, 256> out{};
        for (const std::int16_t g : kFunctionKeyOrder)
            out[static_cast<std::size_t>(g)] = KeyboardRecord::FunctionKeyPos(g);
        return out;
    }();
    return f >= 1 && f <= 255 ? positions[static_cast<std::size_t>(f)] : 0;
}

int FunctionForKey(const RegisterContext& context, std::int32_t keyCode) {
    if (keyCode <= 0 || keyCode > 0xFFFF) return 0;
    const KeyboardRecord& keys = context.KeyboardLayout;
    for (const std::int16_t f : kFunctionKeyOrder)
        if (keys.U16At(KeyboardRecord::FunctionKeyPos(f)) == keyCode) return f;
    return 0;
}

std::int32_t KeyCodeForFunction(RegisterContext& context, int f) {
    if (f < 1 || f > 255) return 0;
    KeyboardRecord& keys = context.KeyboardLayout;
    // The functions that the key-to-function search passes over (the order payments,
    // cancellations and activation, which only the order prompts take) still have their key in
    // the layout's block.
    std::size_t position = FunctionKeySlot(f);
    if (position == 0) position = KeyboardRecord::FunctionKeyPos(f);
    if (position == 0) {
        std::int32_t& code = context.SyntheticFunctionKeys[static_cast<std::size_t>(f)];
        if (code == 0) code = context.NextSyntheticKeyCode++;
        return code;
    }
    if (keys.U16At(position) == 0)
        keys.SetU16At(position, static_cast<std::uint16_t>(context.NextSyntheticKeyCode++));
    return keys.U16At(position);
}

int BuildEntryKeyList(RegisterContext& context) {
    ClearEntryKeys(context);
    const EntryClass kind = entry_class(context);
    const KeyboardRecord& keys = context.KeyboardLayout;
    if (kind == EntryClass::Sale) {
        for (int r = 1; r <= 200; ++r)
            AddEntryKey(context, keys.PresetItemKey(r));
        for (int d = 1; d <= 100; ++d)
            AddEntryKey(context, keys.DepartmentKey(d));
        for (int k = 1; k <= 5; ++k)
            AddEntryKey(context, keys.DiscountKey(k));
        for (int m = 1; m <= 200; ++m)
            AddEntryKey(context, keys.ModifierKey(m));
        add_function_keys(context, kSaleFunctions);
    }
    if (kind == EntryClass::Sale || kind == EntryClass::Reduced) {
        for (std::int32_t code :
             {kBrowseBackKeyCode, kBrowseForwardKeyCode, kCardDataKeyCode, kScannedTextKeyCode})
            AddEntryKey(context, code);
        add_function_keys(context, kReducedFunctions);
    }
    AddEntryKey(context, kEscapeKeyCode);
    return 0;
}

int AddEntryKey(RegisterContext& context, std::int32_t keyCode) {
    if (keyCode == 0 || FindEntryKey(context, keyCode) >= 0) return 0;
    context.EntryKeyList.push_back(keyCode);
    return 1;
}

void ClearEntryKeys(RegisterContext& context) {
    context.EntryKeyList.clear();
}

int FindEntryKey(const RegisterContext& context, std::int32_t keyCode) {
    if (keyCode == 0) return -1;
    const auto& list = context.EntryKeyList;
    const auto found = std::find(list.begin(), list.end(), keyCode);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

int SignedInOverrideLevel(const RegisterContext& context) {
    Jenter& jenter = context.jenter();
    if (jenter.user_file() < 0) return 0;
    BpRecord& current = jenter.current_user_record();
    if (current.empty() || jenter.user_number(current) == 0) return 0;
    return jenter.security_level(current, kOverrideSecuritySlot);
}

int CheckFunctionSecurity(RegisterContext& context, std::int32_t position, int kind) {
    if (position <= 0) return -1;
    const KeyboardRecord& keys = context.KeyboardLayout;
    const int user = SignedInOverrideLevel(context);
    bool asks = false;
    int required = 0;
    int reported = 0;
    switch (static_cast<SecurityKind>(kind)) {
    case SecurityKind::Function:
        reported = position > 100 ? position - 100 : position;
        asks = function_level(keys, position, required) && required > user;
        break;
    case SecurityKind::FunctionKey:
        reported = FunctionForKey(context, position);
        for (int f = 1; f <= 200 && !asks; ++f) {
            if (FunctionKeySlot(f) == 0 || function_key(keys, f) != position) continue;
            int level = 0;
            asks = function_level(keys, f, level) && level > user;
            if (asks) required = level;
        }
        break;
    case SecurityKind::DepartmentKey:
        reported = kDepartmentKeyReport;
        for (int d = 1; d <= 100 && !asks; ++d) {
            if (keys.DepartmentKey(d) != position || keys.DepartmentLevel(d) <= user) continue;
            asks = true;
            required = keys.DepartmentLevel(d);
        }
        break;
    case SecurityKind::DiscountPreset:
        reported = kDiscountKeyReport;
        for (int k = 1; k <= 5 && !asks; ++k) {
            if (keys.DiscountKey(k) != position || keys.DiscountLevel(k) <= user) continue;
            asks = true;
            required = keys.DiscountLevel(k);
        }
        break;
    default:
        break;
    }
    if (!asks) return 0;

    context.prompts().devices().scale_signal(
        static_cast<int>(TerminalNumber(context, shared::TermTagField::alert_plu_does_not_exist)));
    char caption[512];
    std::snprintf(caption, sizeof caption,
                  "%s :", context.LanguageTexts.Text(LanguageBlock::SupervisorPrompt).c_str());
    context.form().SetEntryPromptCaption(caption);

    // The user file stays open for the run once the register has started; the sign-in holds
    // it open for itself too (opens are counted).
    Jenter& jenter = context.jenter();
    int answer = 0;
    if (jenter.user_file_open() >= 0) {
        answer = jenter.prompt_user_login(kOverrideSecuritySlot, required, 0);
        jenter.user_file_close();
    }
    RunCustomJob(context, kOverrideJob, 1, reported, answer);
    context.form().RedrawEntryPrompt();
    return answer != 0 ? answer : -1;
}

} // namespace reg
