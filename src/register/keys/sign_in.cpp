// Cashier and clerk sign-in and the register's sign-in screen.
#include "register/keys/sign_in.h"

#include <QLineEdit>

#include <cctype>
#include <cstdio>
#include <exception>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "register/core/dvr_link.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/setting_numbers.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/devices/card_data.h"
#include "register/keys/escape_exit.h"
#include "register/keys/form_soft_lock.h"
#include "register/keys/function_prompt.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/sale/totals_records.h"
#include "shared/security/password_check.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// The k constants down to kClerkSoftLock are function numbers. UserSignInScreen compares them with
// FunctionForKey's answer, or with a touch key's code less end_code::KeypadFunction, so both kinds
// of key end in the same branches.
constexpr int kChangeClerk = 4;
constexpr int kChangeCashier = 32;
constexpr int kClear = 162;
constexpr int kClerkSoftLock = 171;
// The prompt takes four characters, so 9999 can be typed, but it lies above this limit and is
// refused like a number that is not on file.
constexpr int kHighestUser = 9998;
constexpr int kUserChars = 4;
constexpr int kPasswordChars = 10;
// A TDateTime counts in days, so 30 minutes is written as a fraction of the 1440 minutes in a day.
constexpr double kLockOutDays = 30.0 / (24.0 * 60.0);

bool terminating(const RegisterContext& context) {
    return context.prompts().host().ApplicationClosing();
}

// A packed date of 0 is an unset field. It comes back as 0, which refused_in_secure_mode reads as
// "no lock-out date".
platform::TDateTime date_of(PackedDate packed) {
    if (packed == 0) return 0;
    return platform::encode_date(packed_year4(packed), packed_month(packed), packed_day(packed));
}

// "hhnnss" as a time of day; false for a text that is no time.
bool time_of(const std::string& text, platform::TDateTime& out) {
    // The length and digit checks come before std::stoi, which would throw on other text. "143005"
    // is split into 14, 30 and 05.
    const std::string t = platform::trim(text);
    if (t.size() != 6) return false;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return platform::try_encode_time(std::stoi(t.substr(0, 2)), std::stoi(t.substr(2, 2)), std::stoi(t.substr(4, 2)),
                                     0, out);
}

// The number that a text's characters form (0 when they form none).
int number_of(std::string_view text) {
    // "0042" gives 42, while "12a" gives 0 as a whole and not 12. Callers can treat 0 as "no
    // user", since user numbers start at 1.
    const std::string t = platform::trim(text);
    if (t.empty()) return 0;
    int value = 0;
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the value is at most 99999999 before the next
        // multiplication and value * 10 + 9 still fits an int.
        if (value > 99999999) return 0;
    }
    return value;
}

std::string part_of(std::string_view text, std::size_t start, std::size_t length) {
    // The start counts from 0. A start past the end gives an empty text, where substr would throw;
    // a length that runs over is cut, so "12345" from 3 for 5 gives "45".
    if (start >= text.size()) return {};
    return std::string(text.substr(start, length));
}

// The language block's text, or the fallback when it is empty.
std::string language_text(const RegisterContext& context, LanguageBlock::Position position, const char* fallback) {
    std::string text = platform::trim(context.LanguageTexts.Text(position));
    return text.empty() ? fallback : text;
}

// The slot is an index into the SECURITY field: 0 holds the clerk level, 1 the cashier level. The
// -1 for a missing slot fails the test against a required level of 0 or more.
int user_level(RecordView& view, int slot) {
    try {
        return static_cast<int>(view.number("SECURITY", slot));
    } catch (const std::exception&) {
        return -1; // a slot the layout does not have
    }
}

// Secure mode: the user is disabled, or was locked out less than 30 minutes ago.
bool refused_in_secure_mode(RegisterContext& context, RecordView& view) {
    // Each test runs only when the layout has the field, so a user file without ENABLED or without
    // the lock-out pair refuses nobody on that ground.
    if (view.has_field("ENABLED") && view.number("ENABLED") == 0) return true;
    if (!view.has_field("DT_LOCKOUT") || !view.has_field("TM_LOCKOUT")) return false;
    const platform::TDateTime day = date_of(view.date("DT_LOCKOUT"));
    platform::TDateTime time = 0;
    if (day == 0 || !time_of(view.text("TM_LOCKOUT"), time)) return false;
    // Day and time of day add up to one TDateTime. A user locked out at 10:00 is refused at 10:29
    // and let through at 10:31.
    const platform::TDateTime since = context.clock().now() - (day + time);
    return since >= 0 && since < kLockOutDays;
}

// The list of users entitled to the slot; the picked number as text (empty: none).
std::string pick_from_list(RegisterContext& context, int file, BpRecord& work, int slot, int level) {
    // Slot 0 takes the clerk texts and the clerk list order, and any other slot takes the cashier
    // ones. The short title stands in when the long one is blank.
    const bool clerk = slot == 0;
    std::string title = platform::trim(context.LanguageTexts.Text(clerk ? LanguageBlock::ClerkListTitle
                                                                        : LanguageBlock::CashierListTitle));
    if (title.empty())
        title = platform::trim(context.LanguageTexts.Text(clerk ? LanguageBlock::ClerkListShortTitle
                                                                : LanguageBlock::CashierListShortTitle));
    // Order 1 lists the users by sorted name; any other value shows number and name.
    const int order = static_cast<int>(TerminalNumber(
        context, clerk ? TermTagField::show_clerk_list_order : TermTagField::show_cashier_list_order));
    std::string picked;
    context.jenter().pick_user(file, work, slot, level, picked, title,
                               order == 1 ? pick_style::SortedNames : pick_style::NumberAndName);
    return picked;
}

// Where the user file stands before the number is asked: on the signed-in clerk (slot 0) or
// cashier (slot 1), else on its first record.
void position_user_file(RegisterContext& context, int file, BpRecord& work, int slot) {
    BpLayer& layer = context.layer();
    const int current = slot == 0 ? context.Clerk : slot == 1 ? context.Cashier : 0;
    // Slots above 1 have no signed-in user to stand on, so the file and the record are left as
    // they are.
    if (slot > 1) return;
    // The record is cleared first so that the seek runs on the USER number alone and not on values
    // left from an earlier user.
    layer.bp_clear_record(file, work);
    if (current != 0) {
        layer.view(file, work).set_number("USER", current);
        // bp_seek answers 1 when the user is found. If the signed-in user is no longer on file,
        // control falls through to the first record.
        if (layer.bp_seek(file, work) == 1) return;
    }
    layer.bp_first(file, work);
}

// What one pass of the inner loop in UserSignInScreen gathered. A number of 0 means no user was
// given, and fromCard or fromLock makes the screen skip its own password prompt.
struct UserEntry {
    int key = 0;
    int number = 0;
    bool fromCard = false;
    bool fromLock = false;
    std::string password; // from the card or the soft-lock screen
    bool passwordGiven = false;
};

// The number and the password that the card reader's last card (or the scanner's text)
// gives.
void read_card(RegisterContext& context, bool scanned, UserEntry& entry) {
    const int track = static_cast<int>(TerminalNumber(context, TermTagField::msr_User_Track));
    const int id_length = static_cast<int>(TerminalNumber(context, TermTagField::msr_User_ID_Length));
    std::string track1, track2, next;
    int mark = 0;
    // Scanned text has no track flags, so it is filed under the configured track and given a mark
    // that ReadEmployeeCard will recognise.
    if (scanned) {
        const std::string text = context.prompts().scan_buffer;
        if (track == 1) {
            track1 = text;
            mark = 1;
        } else {
            track2 = text;
            // With an ID length set, the mark equals the configured track and the number is cut
            // out by position. With none, the Track2 flag is passed, which is what the
            // last-three-digits rule tests for.
            mark = id_length == 0 ? card_flag::Track2 : track;
        }
    } else {
        const TCardData data = card_data(context).Read();
        // Only the two track bits are kept, because ReadEmployeeCard compares the mark as a whole
        // with the track number.
        mark = data.flags & (card_flag::Track1 | card_flag::Track2);
        track1 = data.RawText();
        track2 = data.Track2Text();
        // The field after the first track 2 slot serves as the password when the track matches the
        // login card's marker text.
        next = data.Field(kTrack2FirstSlot + 1);
    }
    const EmployeeCard card = ReadEmployeeCard(context, mark, track1, track2, next);
    entry.number = card.number;
    entry.password = card.password;
    entry.passwordGiven = card.passwordRead;
    // Set even when no number could be read. Such an entry keeps number 0, fails the range check
    // and leads to a beep and a new entry.
    entry.fromCard = true;
}

} // namespace

std::string SignInCaption(std::string_view text) {
    char caption[128];
    const std::string t(text);
    // "Clerk" becomes "Clerk # :", while a text that already has the sign, such as "Clerk #",
    // becomes "Clerk #:". snprintf cuts a long text to the buffer's 127 characters.
    std::snprintf(caption, sizeof caption, "%s%s:", t.c_str(), t.find('#') == std::string::npos ? " # " : "");
    return caption;
}

// Two ways to read a card: by the configured positions when the mark equals the configured track,
// else by the last three characters of track 2. The first way returns at once, even when it finds
// nothing.
EmployeeCard ReadEmployeeCard(RegisterContext& context, int mark, std::string_view track1, std::string_view track2,
                              std::string_view next_part) {
    EmployeeCard card;
    const int track = static_cast<int>(TerminalNumber(context, TermTagField::msr_User_Track));
    const char sentinel = static_cast<char>(TerminalNumber(context, TermTagField::msr_User_Sentinel));
    const auto id_start = static_cast<std::size_t>(TerminalNumber(context, TermTagField::msr_User_ID_Start));
    const auto id_length =
        static_cast<std::size_t>(TerminalNumber(context, TermTagField::msr_User_ID_Length));
    const auto pw_start =
        static_cast<std::size_t>(TerminalNumber(context, TermTagField::msr_User_PWRD_Start));
    const auto pw_length =
        static_cast<std::size_t>(TerminalNumber(context, TermTagField::msr_User_PWRD_Length));
    if (mark == track) {
        const std::string_view data = track == 1 ? track1 : track2;
        if (data.empty()) return card;
        // A sentinel of 0 switches this check off. Otherwise the data must begin with that
        // character, and it counts as position 0 for the start settings below.
        if (sentinel != 0 && data.front() != sentinel) return card;
        // With start 1 and length 4, ";0042=17" yields "0042" and so user 42.
        if (id_length != 0) card.number = number_of(part_of(data, id_start, id_length));
        // On track 1 a password start of 0 means the card carries no password; on other tracks an
        // ID length of 0 means so. passwordRead is set even if the part cut out is empty.
        if ((track == 1 && pw_start != 0) || (track != 1 && id_length != 0)) {
            card.password = part_of(data, pw_start, pw_length);
            card.passwordRead = true;
        }
        return card;
    }
    if ((mark & card_flag::Track2) && !track2.empty()) {
        // A track 2 ending in "1042" gives "042" and so user 42. Fewer than three characters leave
        // the number as it was.
        if (track2.size() >= 3) card.number = number_of(track2.substr(track2.size() - 3));
        const std::string marker = platform::trim(
            RegisterOptionReader(context.data()).Text(kLoginCardSection, kLoginCardKey, ""));
        // The whole track must equal the configured marker, and a blank marker matches nothing.
        // Only then is the next field taken as the password.
        if (!marker.empty() && track2 == marker) {
            card.password = std::string(next_part);
            card.passwordRead = true;
        }
    }
    return card;
}

bool UserFileHasEnabledField(RegisterContext& context) {
    Jenter& jenter = context.jenter();
    // The file is closed at the end only if it was opened here, so a caller that already has it
    // open keeps it open.
    const bool opened = jenter.user_file() < 0;
    if (opened && jenter.user_file_open() < 0) return false;
    bool has = false;
    try {
        has = context.layer().view(jenter.user_file(), jenter.work_record()).has_field("ENABLED");
    } catch (const std::exception&) {
        has = false;
    }
    if (opened) jenter.user_file_close();
    return has;
}

// The secure mode is worked out here and kept in the context, and UserSignInScreen reads it from
// there. The hook holds the context by reference, so the context must outlive any use of the hook.
void SetSignInPrompts(RegisterContext& context) {
    context.SecurePasswordMode = UserFileHasEnabledField(context);
    context.jenter().set_sign_in_hook([&context](int file, BpRecord& work, int slot, int level) {
        return UserSignInScreen(context, file, work, slot, level);
    });
}

// The inner loop runs until an entitled user is found; the outer loop then checks the password and
// starts over on failure. Answers 0 with the user's record in `work`, or -1 when the user entry is
// cancelled.
int UserSignInScreen(RegisterContext& context, int file, BpRecord& work, int slot, int level) {
    BpLayer& layer = context.layer();
    MainFormServices& form = context.form();
    KeysHost& host = keys_host(context);
    // Done once, before the first attempt and for either slot, so it also happens when the screen
    // is cancelled afterwards.
    if (context.Clerk != 0) host.LogUserInOut(context, context.Clerk, false);

    const bool secure = context.SecurePasswordMode;
    for (;;) {
        // A new attempt.
        form.RedrawEntryPrompt();
        position_user_file(context, file, work, slot);

        UserEntry entry;
        for (;;) {
            // Reset on each pass, so that a password or card mark from a refused user is not
            // carried over to the next one.
            entry = UserEntry{};
            const bool list = (slot == 0 && TerminalNumber(context, TermTagField::show_clerk_list) != 0) ||
                              (slot == 1 && TerminalNumber(context, TermTagField::show_cashier_list) != 0);
            std::string typed;
            if (list) {
                typed = pick_from_list(context, file, work, slot, level);
                // The list's result is turned into the prompt's key codes, 27 for nothing picked
                // and 13 for a pick, so both ways of asking share the code below.
                entry.key = typed.empty() ? 27 : 13;
            } else {
                context.LogDiagnostic("promp user reg user input");
                FunctionPrompt prompt;
                prompt.caption = context.SignInPromptCaption;
                prompt.maxLength = kUserChars;
                prompt.inputKind = 'n';
                prompt.keypad = "LOGIN";
                prompt.deviceKeys = true;
                prompt.exitKeys = {end_code::CardData, end_code::ScannerData};
                std::vector<int> functions = {kClerkSoftLock, kClear};
                if (slot == 0) functions.push_back(kChangeClerk);
                if (slot == 1) functions.push_back(kChangeCashier);
                // Each function is registered twice: as the keyboard key mapped to it and as the
                // touch keypad's code, which is KeypadFunction plus the function number.
                for (int f : functions) {
                    prompt.exitKeys.push_back(KeyCodeForFunction(context, f));
                    prompt.exitKeys.push_back(end_code::KeypadFunction + f);
                }
                entry.key = RunFunctionPrompt(context, prompt);
                typed = prompt.text;
            }
            if (entry.key == 27) {
                form.RedrawEntryPrompt();
                return -1;
            }
            // The function of the key (a touch key carries its number).
            const int function = entry.key == 13 ? 0
                                 : entry.key >= end_code::KeypadFunction
                                     ? entry.key - end_code::KeypadFunction
                                     : FunctionForKey(context, entry.key);
            // Device data is recognised by its key code first, so the function number worked out
            // above plays no part for cards and scans.
            if (entry.key == end_code::ScannerData || entry.key == end_code::CardData) {
                read_card(context, entry.key == end_code::ScannerData, entry);
            } else if (function == kChangeClerk || function == kChangeCashier) {
                entry.number = number_of(pick_from_list(context, file, work, function == kChangeClerk ? 0 : 1, level));
            } else if (function == kClerkSoftLock) {
                const bool clerk_lock = StoreNumber(context, StoreTagField::security_setting) == 1;
                TFormSoftLock lock(context, context.prompts().host().MainForm());
                lock.setWindowTitle(clerk_lock ? "Clerk Softlock" : "Cashier Softlock");
                lock.DigestMode = secure;
                // The lock screen gets a record of its own, so `work` is filled only by the seek
                // further down.
                BpRecord lock_record = layer.bp_alloc_record(file);
                const int kind = clerk_lock ? TFormSoftLock::ClerkLock : TFormSoftLock::CashierLock;
                const int user = lock.Run(-1, file, form.HasTouchPanel(), kind, &lock_record);
                // The lock's answer counts only when its kind matches the slot being signed in.
                // Otherwise the number stays 0 and the entry starts again with a beep.
                if ((kind == TFormSoftLock::ClerkLock && slot == 0) || (kind == TFormSoftLock::CashierLock && slot == 1)) {
                    entry.number = user;
                    entry.password = lock.edPassword->text().toStdString();
                    entry.passwordGiven = true;
                    entry.fromLock = true;
                }
            } else if (function != kClear) {
                entry.number = number_of(typed);
                // Enter on an empty field opens the user list, except for a Casavel client or a
                // slot above 1. The clear function skips this whole branch, so its number stays 0.
                if (platform::trim(typed).empty() && !context.Client.IsClientCasavel() && slot <= 1)
                    entry.number = number_of(pick_from_list(context, file, work, slot, level));
            }
            if (entry.fromCard) context.LogDiagnostic("sign-in card user " + std::to_string(entry.number));

            bool accepted = false;
            if (entry.number >= 1 && entry.number <= kHighestUser) {
                layer.bp_clear_record(file, work);
                RecordView view = layer.view(file, work);
                view.set_number("USER", entry.number);
                // The order matters: the seek must have loaded the record before the level and the
                // secure-mode fields are read through the view.
                accepted = layer.bp_seek(file, work) == 1 && user_level(view, slot) >= level &&
                           !(secure && refused_in_secure_mode(context, view));
            }
            if (accepted) break;
            beep(context.data());
        }

        RecordView view = layer.view(file, work);
        shared::StoredPassword stored;
        // Converted to UTF-8, the encoding that toStdString gives for the soft-lock password it
        // may be compared with.
        stored.password = platform::cp1252_to_utf8(view.text("PASSWORD"));
        if (view.has_field("DT_CREATE")) stored.created_date = date_of(view.date("DT_CREATE"));
        if (view.has_field("TM_CREATE")) stored.created_time = view.text("TM_CREATE");
        // A clerk with skip_clerk_password on is treated like a user without a password. The
        // shortcut below applies outside secure mode only, so in secure mode the check further
        // down is reached in both cases.
        const bool empty_password =
            shared::password_form(stored.password) == shared::PasswordForm::Empty ||
            (slot == 0 && TerminalNumber(context, TermTagField::skip_clerk_password) != 0);
        if (!secure && empty_password) {
            host.LogUserInOut(context, entry.number, true);
            return 0;
        }

        std::string typed = entry.password;
        // A card or the lock screen has already supplied its password, possibly an empty one, and
        // that text goes to the check without a prompt.
        if (!entry.fromCard && !entry.fromLock) {
            const std::string caption =
                platform::trim(context.LanguageTexts.Text(LanguageBlock::PasswordPrompt)) + " :";
            context.LogDiagnostic("promp user reg user input magcard");
            FunctionPrompt prompt;
            prompt.caption = caption;
            prompt.maxLength = kPasswordChars;
            prompt.hidden = true;
            prompt.keypad = "PASSWORD";
            // Cancelling the password does not leave the screen; it goes back to asking for the
            // user number.
            if (RunFunctionPrompt(context, prompt) == 27) continue;
            typed = prompt.text;
        }

        // This is a local copy, so the stricter rule for empty passwords holds for this check and
        // leaves Jenter's own rules unchanged.
        shared::PasswordCheckRules rules = context.jenter().rules();
        rules.empty = shared::EmptyPassword::Refuses;
        const shared::PasswordCheck check = shared::check_password(stored, typed, rules);
        if (check.match != shared::PasswordMatch::Current) {
            beep(context.data());
            continue;
        }
        // The typed text is at hand only here, after it has matched, so this is where a password
        // due for the modern form is stored again.
        if (check.store_modern()) context.jenter().store_modern_password(work, typed);
        host.LogUserInOut(context, entry.number, true);
        return 0;
    }
}

namespace {

// The float out of the drawer's cash and the synchronisation that a cashier sign-in starts.
void cashier_float_out(RegisterContext& context) {
    if (TerminalNumber(context, TermTagField::auto_float_out) != 0) {
        double cash = 0.0;
        std::vector<std::uint8_t>& block = context.totals().totals_block();
        // A totals block of another size is not read, and the float then goes out as "0".
        if (block.size() == shared::kTerminalTotalsSize)
            cash = shared::ConstTerminalTotals(block).amount(shared::TotalsField::cash_in_drawer);
        char cents[64];
        // FloatOut takes whole cents as text. Rounding matters: 19.99 * 100 is slightly below 1999
        // in a double, and "%.0f" still gives "1999".
        std::snprintf(cents, sizeof cents, "%.0f", cash * 100.0);
        keys_host(context).FloatOut(context, cents);
    }
    if (StoreNumber(context, StoreTagField::support_network_offline) != 0 && context.OfflineFlag == 0)
        RunPartSync(context, 0, 0);
}

// The mode of the user file's prompt: kind 1 becomes 0 and kind 3 becomes 2 when `strict`.
int prompt_mode(int kind, bool strict) {
    // Kinds other than 1 and 3 pass unchanged even when strict.
    if (!strict) return kind;
    if (kind == 1) return 0;
    if (kind == 3) return 2;
    return kind;
}

void send_login_line(RegisterContext& context, int user) {
    DvrShowText(context, SendLoginLine(context, 1, user));
}

} // namespace

// Answers 0 in every case; the result is left in the context (Cashier, Clerk, their names,
// LastClerk). SignInInProgress is set for the whole run, so each way out has to clear it.
int SignInPerson(RegisterContext& context, int role, int prompt_kind, bool no_float, int preset_user) {
    context.SignInInProgress = true;
    KeysHost& host = keys_host(context);
    MainFormServices& form = context.form();
    // Runs before the prompt, while the context still holds the previous cashier.
    if (role == kSignInCashier && !no_float) cashier_float_out(context);

    Jenter& jenter = context.jenter();
    const bool opened = jenter.user_file() < 0;
    if (opened && jenter.user_file_open() < 0) {
        context.SignInInProgress = false;
        return 0;
    }
    const int file = jenter.user_file();
    BpLayer& layer = context.layer();
    const std::int64_t security = StoreNumber(context, StoreTagField::security_setting);
    const int ej_report = static_cast<int>(StoreNumber(context, StoreTagField::EJ_clerk_report));
    BpRecord record = layer.bp_alloc_record(file);
    bool ended = false;

    // A user of 0 means nobody signed in, and the prompt comes again. The loop ends with a user or
    // when the application closes.
    while (!terminating(context)) {
        ClearEntryField(context);
        if (role == kSignInCashier) {
            const std::string text = language_text(context, LanguageBlock::CashierListShortTitle, "Cashier");
            context.SignInPromptCaption = SignInCaption(text);
            form.SetEntryPromptCaption(context.SignInPromptCaption);
            form.OpenMenuOverlay();
            // The strict mode applies to the cashier for any security setting but 0, and to the
            // clerk for any but 1. With setting 1, kind 3 thus becomes 2 for a cashier and stays 3
            // for a clerk.
            const int user = jenter.prompt_user_login(1, 1, prompt_mode(prompt_kind, security != 0), &record);
            // The overlay is closed before the result is tested, so a repeated prompt does not
            // open a second one on top.
            form.CloseMenuOverlay();
            if (user == 0) continue;
            RecordView view = layer.view(file, record);
            context.Cashier = user;
            context.CashierName = platform::trim(view.text("NAME"));
            context.CashierDrawer = view.has_field("DRAWER") ? static_cast<int>(view.number("DRAWER")) : 0;
            // A format of 2 or more blanks both the label and the name in the info cell.
            const bool shown = TerminalNumber(context, TermTagField::cashier_format) < 2;
            host.SetInfoCell(context, 2, shown ? text : "", shown ? context.CashierName : "");
            // With EJ_clerk_report 2 the cashier also becomes the clerk, unless an automatic clerk
            // is set. With 1 the clerk branch below does the reverse, without that exception.
            if (ej_report == 2 && context.AutomaticClerk == 0) {
                context.Clerk = context.Cashier;
                context.ClerkName = context.CashierName;
            }
            break;
        }
        const std::string text = language_text(context, LanguageBlock::ClerkListShortTitle, "Clerk");
        context.SignInPromptCaption = SignInCaption(text);
        form.SetEntryPromptCaption(context.SignInPromptCaption);
        form.OpenMenuOverlay();
        int user = 0;
        // A preset user signs in without a prompt or password. If the number is not on file, the
        // record is cleared, so the name is read from an empty record while the number is still
        // taken.
        if (preset_user != 0) {
            user = preset_user;
            layer.bp_clear_record(file, record);
            layer.view(file, record).set_number("USER", preset_user);
            if (layer.bp_seek(file, record) != 1) layer.bp_clear_record(file, record);
        } else {
            user = jenter.prompt_user_login(0, 1, prompt_mode(prompt_kind, security != 1), &record);
        }
        context.LastClerk = user;
        form.CloseMenuOverlay();
        // Tested before the clerk is stored, so closing the application during the prompt leaves
        // Clerk and ClerkName as they were.
        if (terminating(context)) {
            ended = true;
            break;
        }
        if (user == 0) continue;
        context.Clerk = user;
        context.ClerkName = platform::trim(layer.view(file, record).text("NAME"));
        const bool shown = TerminalNumber(context, TermTagField::clerk_format) < 2;
        host.SetInfoCell(context, 3, shown ? text : "", shown ? context.ClerkName : "");
        if (ej_report == 1) {
            context.Cashier = context.Clerk;
            context.CashierName = context.ClerkName;
        }
        break;
    }
    // The names and the drawer must have been read by now, since the views work on this file.
    if (opened) jenter.user_file_close();
    if (ended || terminating(context)) {
        context.SignInInProgress = false;
        return 0;
    }

    // At most one login line goes to the DVR: the cashier's comes before the clerk's, and a
    // pending member login is asked for only when both options are off.
    if (context.DvrShowCashier)
        send_login_line(context, context.Cashier);
    else if (context.DvrShowClerk)
        send_login_line(context, context.Clerk);
    else if (const int member = host.PendingMemberLogin(context); member != 0)
        send_login_line(context, member);
    context.SignInInProgress = false;
    // Cashier 99 releases the gift host library; any other cashier binds it unless it is bound
    // already. This runs after clerk sign-ins too, with the cashier then in the context.
    if (context.Cashier == 99)
        host.ReleaseGiftHostLibrary(context);
    else if (!context.GiftHost.GiftHostBound)
        host.BindGiftHostLibrary(context);
    return 0;
}

int SignInPersonPrompt(RegisterContext& context, int role, int prompt_kind, bool no_float) {
    // The preset user of 0 makes a clerk sign-in go through the prompt.
    return SignInPerson(context, role, prompt_kind, no_float, 0);
}

} // namespace reg
