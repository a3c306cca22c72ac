/*
 * Decides which price level applies and shows it on the status bar. By time, the level comes from
 * the schedule in context.Sale.priceSchedule, which is filled from AUTOTYPE when the day changes
 * and searched on later calls. By choice, the keys and the menu both end in ApplyPriceLevelChoice,
 * which asks permission, stores the level, refreshes its panel and runs the key's custom job. The
 * time lookup just returns a level; storing it in Sale.priceLevel is left to the caller.
 */
#include "register/sale/price_levels.h"

#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/function_names.h"
#include "register/core/key_data.h"
#include "register/core/main_form_services.h"
#include "register/core/pick_list.h"
#include "register/core/popup_keypad.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/sale/item_pricing.h"
#include "register/sale/sale_hosts.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr const char* kPriceTypeSection = "PRICETYPE_MENU";

int default_level(const RegisterContext& context) {
    return static_cast<int>(context.settings().number(
        context.settings().terminal_block(), shared::termtag_field(shared::TermTagField::price_type_default)));
}

// "hh:nn" of a time of day (a fraction of a day).
std::string clock_text(platform::TDateTime time_of_day) {
    const double fraction = time_of_day - std::floor(time_of_day);
    // The small addition keeps a whole minute whose product falls a hair short, such as
    // 509.9999999 for 08:30, from dropping to the minute before. The remainder by 1440 turns a
    // round-up to midnight into 00:00.
    const int minutes = static_cast<int>(std::floor(fraction * 1440.0 + 1e-6)) % 1440;
    const std::array<char, 6> text = {static_cast<char>('0' + minutes / 600), static_cast<char>('0' + minutes / 60 % 10),
                                      ':', static_cast<char>('0' + minutes % 60 / 10),
                                      static_cast<char>('0' + minutes % 10), 0};
    return text.data();
}

// The schedule's start time of a stored text; empty when the entry is to be skipped.
std::string start_time(const std::string& stored) {
    if (stored.size() < 4) return {};
    // Text with a colon is cut to five characters; text without one gets a colon, so 0830 becomes
    // 08:30. The lookup compares these as text, so hours need two digits.
    if (stored.find(':') != std::string::npos) return stored.substr(0, 5);
    return stored.substr(0, 2) + ":" + stored.substr(2, 2);
}

// The day type of an entry's first byte: 1..9 (byte value or digit), else 0 (a dated entry).
int entry_day_type(const std::string& type) {
    if (type.empty()) return 0;
    // The type may be a raw byte 1 to 9 or the digit character. The unsigned cast keeps bytes
    // above 127 from turning negative.
    const auto byte = static_cast<unsigned char>(type[0]);
    if (byte >= 1 && byte <= 9) return byte;
    if (byte >= '1' && byte <= '9') return byte - '0';
    return 0;
}

int letter_level(const std::string& letter) {
    if (letter.empty()) return 0;
    const char c = letter[0];
    return c >= 'A' && c <= 'J' ? c - 'A' + 1 : 0;
}

void set_panel(RegisterContext& context, int panel, std::string_view text) {
    context.form().SetStatusPanelText(panel, text);
}

int touch_choice(int answer) {
    // Escape is tested before the sign check, which takes other negative answers as nothing
    // chosen.
    if (answer == popup_result::Escape) return -1;
    if (answer < 0 || (answer & touch_tag::Function) == 0) return 0;
    switch (answer & touch_tag::NumberMask) {
    case kPriceTypeA:
        return 1;
    case kPriceTypeB:
        return 2;
    case kPriceTypeC:
        return 3;
    case kPriceTypeNull:
        return 4;
    default:
        return 0;
    }
}

bool touch_layout_has_menu(RegisterContext& context) {
    try {
        std::unique_ptr<TmyIniFile> own;
        TmyIniFile& ini = TouchIniFor(context, TouchLayoutPath(context), own);
        return ini.SelectSection(kPriceTypeSection);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        // A layout file that raises an error counts as having no such section, so the clerk gets
        // the pick list instead.
        context.LogDiagnostic(std::string("price type menu except ") + e.what());
        return false;
    }
}

} // namespace

void LoadPriceSchedule(RegisterContext& context, int day_type, std::int32_t day) {
    RecordHandle& file = context.Handles.autoType;
    if (!file.open()) return;
    BpLayer& layer = context.layer();
    std::vector<PriceScheduleEntry>& entries = context.Sale.priceSchedule.entries;
    try {
        // Index order matters: the lookup searches the entries from the end, so a later record
        // wins over earlier ones that have also started.
        layer.bp_select_tag(file.handle, "TYPE");
        for (int status = layer.bp_first(file.handle, file.buffer); status == 1;) {
            const RecordView entry = layer.view(file.handle, file.buffer);
            // A dated entry has type 0 and must also match the day; a weekday entry matches by its
            // type alone.
            const bool wanted = entry_day_type(entry.text("TYPE")) == day_type &&
                                (day_type != 0 || packed_to_daynum(entry.date("SS_DATE")) == day);
            const std::string time = wanted ? start_time(platform::trim(entry.text("SS_TIME"))) : std::string();
            if (!time.empty()) entries.push_back({time, letter_level(entry.text("PRICETYPE"))});
            status = layer.bp_next(file.handle, file.buffer);
            // Ends the loop at the end of the file even if the status is still 1, so no record is
            // taken twice.
            if (layer.bp_last_status() == kBpAtEnd) break;
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("LoadPriceSchedule except ") + e.what());
    }
}

int PriceTypeByTime(RegisterContext& context) {
    int level = default_level(context);
    if (!context.Handles.autoType.open()) return level;

    std::int32_t day = 0;
    platform::TDateTime time_of_day = 0.0;
    if (context.Transaction) {
        const shared::ConstSaleFields header = std::as_const(*context.Transaction).header();
        day = static_cast<std::int32_t>(header.integer("date"));
        try {
            time_of_day = header.time("time");
        } catch (const platform::Error&) {
            // An unreadable time counts as midnight, so just entries starting at 00:00 can apply.
            time_of_day = 0.0;
        }
    } else {
        const platform::TDateTime now = context.clock().now();
        day = shared::sale_day_number(now);
        time_of_day = platform::time_of(now);
    }
    const std::string now_text = clock_text(time_of_day);

    PriceSchedule& schedule = context.Sale.priceSchedule;
    if (schedule.day != day) {
        // The day is stored before loading, so a day without entries is remembered too and the
        // file is not read again on later calls.
        schedule.day = day;
        schedule.entries.clear();
        LoadPriceSchedule(context, 0, day);
        // The sources replace one another and do not mix: dated entries, then those of the
        // weekday, then the standing ones. Day 7306, a Saturday, gives 7307 % 7 + 1 = 7, with
        // Sunday as 1.
        if (schedule.entries.empty()) LoadPriceSchedule(context, (day + 1) % 7 + 1, day);
        if (schedule.entries.empty()) LoadPriceSchedule(context, 0, kStandingScheduleDay);
    }
    // With entries at 08:00 and 14:00, a sale at 15:30 takes the second, one at 09:00 the first,
    // and one at 07:00 falls through to the terminal's default.
    for (auto entry = schedule.entries.rbegin(); entry != schedule.entries.rend(); ++entry)
        if (entry->time <= now_text) return entry->level;
    return level;
}

std::string PriceLevelText(const RegisterContext& context, int level) {
    if (level <= 0) return {};
    if (level <= 10) return platform::trim(context.LanguageTexts.TextAt(kLevelNameTexts[level - 1]));
    // Level 11 is the first letter of the table. By the header's numbering, 11 shows as K-Price
    // and 33 as aa-Price.
    const std::size_t index = static_cast<std::size_t>(level - 11);
    if (index >= kPriceLevelLetters.size()) return {};
    const char letter = kPriceLevelLetters[index];
    std::string text(level >= 33 ? 2 : 1, letter);
    return text + "-Price";
}

void PriceLevelName(RegisterContext& context) {
    set_panel(context, kPriceLevelPanel, PriceLevelText(context, context.Sale.priceLevel));
}

void ShowShiftScan(RegisterContext& context) {
    // With this store setting on, the panel is left with whatever it showed.
    if (context.settings().number(context.settings().store_block(),
                                  shared::storetag_field(shared::StoreTagField::age_of_majority)) != 0)
        return;
    int number = 0;
    for (std::size_t flag = 0; flag < context.ShiftScanFlags.size(); ++flag)
        if (context.ShiftScanFlags[flag] != 0) {
            number = static_cast<int>(flag) + 1;
            break;
        }
    set_panel(context, kShiftScanPanel, "Shift Scan " + std::to_string(number));
}

void ShowRefundIndicator(RegisterContext& context, bool on) {
    set_panel(context, kModePanel, on ? context.LanguageTexts.Text(LanguageBlock::RefundCaption) : std::string());
}

// Shares its panel with the refund indicator, so switching either one off also clears a text the
// other wrote.
void ShowVoidIndicator(RegisterContext& context, bool on) {
    set_panel(context, kModePanel, on ? context.LanguageTexts.Text(LanguageBlock::VoidCaption) : std::string());
}

void ApplyPriceLevelChoice(RegisterContext& context, int choice) {
    static constexpr int kLevels[4] = {1, 2, 3, 0};
    static constexpr int kFunctions[4] = {kPriceTypeA, kPriceTypeB, kPriceTypeC, kPriceTypeNull};
    // Guards the table lookups below and also absorbs the menu's 0 for nothing chosen.
    if (choice < 1 || choice > 4) return;
    if (sale_features(context).PriceLevelChangeAllowed(context) != 1) return;
    context.Sale.priceLevel = static_cast<std::uint8_t>(kLevels[choice - 1]);
    PriceLevelName(context);
    // Runs last, so the custom job finds the new level already in place.
    RunKeyCustomJob(context, kFunctions[choice - 1]);
}

int PriceLevelKey(RegisterContext& context, int function) {
    switch (function) {
    case kPriceTypeA:
        ApplyPriceLevelChoice(context, 1);
        break;
    case kPriceTypeB:
        ApplyPriceLevelChoice(context, 2);
        break;
    case kPriceTypeC:
        ApplyPriceLevelChoice(context, 3);
        break;
    case kPriceTypeNull:
        ApplyPriceLevelChoice(context, 4);
        break;
    default:
        break;
    }
    return 0;
}

int PriceTypeMenuChoice(RegisterContext& context) {
    QWidget* menu_area = context.form().MenuAreaWidget();
    if (context.form().HasTouchPanel() && menu_area != nullptr && touch_layout_has_menu(context)) {
        std::array<char, 32> text{};
        int key = 0;
        PopupKeypad popup(context, *menu_area);
        return touch_choice(popup.BuildKeypadLayout(text, kPriceTypeSection, key));
    }
    const LanguageBlock& texts = context.LanguageTexts;
    static constexpr const char* kEnglish[4] = {"A-Price", "B-Price", "C-Price", "Regular"};
    const std::size_t positions[4] = {kLevelNameTexts[0], kLevelNameTexts[1], kLevelNameTexts[2], kRegularPriceText};
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < 4; ++row) {
        std::string text = platform::trim(texts.TextAt(positions[row]));
        // An empty language text falls back to the English word, so no row is blank.
        rows.push_back(text.empty() ? kEnglish[row] : std::move(text));
    }
    TjmenuForm menu(context);
    const int chosen = menu.ShowList(rows);
    if (chosen == 27) return -1;
    // The list counts its rows from 1 in the order A, B, C, regular, the same numbering that
    // touch_choice gives.
    return chosen >= 1 && chosen <= 4 ? chosen : 0;
}

int PriceTypeMenu(RegisterContext& context) {
    const int choice = PriceTypeMenuChoice(context);
    if (choice == -1) return -1;
    // A choice of 0 or a refused level change has no effect and still answers 0; the caller learns
    // of an escape alone.
    ApplyPriceLevelChoice(context, choice);
    return 0;
}

} // namespace reg
