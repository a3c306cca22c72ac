// The UI service: every message box, question, input query and modal dialog of the suite goes
// through one UiService, so programs show Qt dialogs and tests answer them from a script.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDialog;

namespace platform::ui {

// The button a modal box or dialog closed with. The numbers are the ones the suite's code
// compares against (1 = OK ... 7 = No), so static_cast<int> gives the design's result value.
enum class ModalResult : int {
    None = 0,
    OK = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    All = 8,
    NoToAll = 9,
    YesToAll = 10,
};

const char* to_string(ModalResult result);
std::ostream& operator<<(std::ostream& out, ModalResult result);

// A set of buttons offered by a box (each button closes the box with its ModalResult).
class Buttons {
public:
    constexpr Buttons() = default;
    constexpr Buttons(std::initializer_list<ModalResult> buttons) {
        for (ModalResult b : buttons)
            bits_ |= bit(b);
    }

    constexpr bool has(ModalResult button) const { return (bits_ & bit(button)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr Buttons operator|(Buttons other) const { return from_bits(bits_ | other.bits_); }
    constexpr bool operator==(const Buttons&) const = default;

    // The buttons in the order a box shows them: Yes, No, OK, Abort, Retry, Ignore, All,
    // NoToAll, YesToAll, Cancel (so OK/Cancel, Yes/No/Cancel and Retry/Cancel read as usual).
    std::vector<ModalResult> list() const;
    // "Yes/No", "OK", "" for an empty set.
    std::string to_string() const;

private:
    static constexpr std::uint16_t bit(ModalResult b) {
        return b == ModalResult::None ? 0 : static_cast<std::uint16_t>(1u << static_cast<int>(b));
    }
    static constexpr Buttons from_bits(std::uint16_t bits) {
        Buttons b;
        b.bits_ = bits;
        return b;
    }
    std::uint16_t bits_ = 0;
};

std::ostream& operator<<(std::ostream& out, Buttons buttons);

// The button sets the suite's boxes use.
namespace buttons {
inline constexpr Buttons OK{ModalResult::OK};
inline constexpr Buttons OKCancel{ModalResult::OK, ModalResult::Cancel};
inline constexpr Buttons OKIgnore{ModalResult::OK, ModalResult::Ignore};
inline constexpr Buttons YesNo{ModalResult::Yes, ModalResult::No};
inline constexpr Buttons YesNoCancel{ModalResult::Yes, ModalResult::No, ModalResult::Cancel};
inline constexpr Buttons AbortRetryIgnore{ModalResult::Abort, ModalResult::Retry, ModalResult::Ignore};
inline constexpr Buttons RetryCancel{ModalResult::Retry, ModalResult::Cancel};
} // namespace buttons

// The kind of a message box, which picks its icon (and, for message_dlg, its caption).
enum class DialogType { Warning, Error, Information, Confirmation, Custom };

const char* to_string(DialogType type);

// Everything a message box shows; the one shape every box call of the service ends in.
struct MessageBoxRequest {
    DialogType type = DialogType::Information;
    std::string caption; // empty: the application's title
    std::string text;
    Buttons buttons = buttons::OK;
    ModalResult default_button = ModalResult::OK; // focused button (Enter)
    ModalResult escape_button = ModalResult::OK;  // result of Escape / closing; None: Escape does nothing
};

// Flags of the message_box() form: one button-set value, optionally plus one icon value and
// one default-button value (the numbers the suite's code passes).
namespace box_flags {
inline constexpr unsigned OK = 0x0;
inline constexpr unsigned OKCancel = 0x1;
inline constexpr unsigned AbortRetryIgnore = 0x2;
inline constexpr unsigned YesNoCancel = 0x3;
inline constexpr unsigned YesNo = 0x4;
inline constexpr unsigned RetryCancel = 0x5;
inline constexpr unsigned IconError = 0x10;
inline constexpr unsigned IconQuestion = 0x20;
inline constexpr unsigned IconWarning = 0x30;
inline constexpr unsigned IconInformation = 0x40;
inline constexpr unsigned DefaultButton2 = 0x100;
inline constexpr unsigned DefaultButton3 = 0x200;
} // namespace box_flags

// A file or folder to pick: the class library's open and save dialogs and a folder picker.
enum class FileDialogMode { Open, Save, Folder };

struct FileDialogRequest {
    FileDialogMode mode = FileDialogMode::Open;
    std::string title;
    std::string initial_dir; // a folder that does not exist is replaced by the current one
    // The class library's filter text: description and pattern pairs split by "|"
    // ("Text Files|*.Txt|All Files|*.*"; patterns of one pair split by ";"); none in folder mode.
    std::string filter;
    int filter_index = 1;       // the pair selected at first, counted from 1
    std::string default_ext;    // added (after a ".") to a name typed without an extension
    std::string file_name;      // the name proposed
    bool must_exist = false;    // open: only an existing file can be chosen
    bool ask_overwrite = false; // save: an existing file is chosen only after a question
};

// Qt name filters of a filter text: "Text Files (*.Txt)", "Import (ABC*.TXT)", ...
std::vector<std::string> qt_name_filters(std::string_view filter);
// The name with "." and the extension added when its last part has no extension (and an
// extension is given).
std::string with_default_extension(std::string_view path, std::string_view extension);

// The service. Implementations: DesktopUi (Qt Widgets) and ScriptedUi (tests). Texts are UTF-8.
// The box forms below are conveniences that build a MessageBoxRequest and call show_box().
class UiService {
public:
    virtual ~UiService() = default;

    // --- what an implementation provides ---

    // Shows a modal message box and returns the button it closed with.
    virtual ModalResult show_box(const MessageBoxRequest& request) = 0;
    // Asks for one line of text; value holds the initial text and, on OK, the answer.
    // Returns false (value unchanged) when cancelled.
    virtual bool input_query(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    virtual void beep() = 0;
    // Runs a dialog modally. A dialog ends with done(n), n a ModalResult number; accept()
    // reads as OK and reject() (or closing it) as Cancel.
    virtual ModalResult run_modal(QDialog& dialog) = 0;
    // Shows a file or folder dialog: the path chosen, or nothing when cancelled. A service
    // without dialogs of files raises platform::Error.
    virtual std::optional<std::string> file_dialog(const FileDialogRequest& request);
    // Processes pending interface events for at most max_ms (see event_pump.h); the desktop
    // pumps Qt's queue, the scripted service runs the test's pump.
    virtual void pump_events(int max_ms);

    // --- box forms ---

    // Boxes with an OK button only.
    void information(const std::string& caption, const std::string& text);
    void warning(const std::string& caption, const std::string& text);
    void error(const std::string& caption, const std::string& text);
    // ShowMessage: a plain box with the application's title as caption and an OK button.
    void show_message(const std::string& text);
    // A question; the first button of the set's display order is the default, Cancel (else
    // No, else OK) answers Escape.
    ModalResult confirm(const std::string& caption, const std::string& text, Buttons buttons);
    // The class library's MessageDlg: caption from the type ("Warning", "Error", "Information",
    // "Confirm"; the application's title for Custom); OK (else Yes) is the default button.
    // help_context is accepted for the callers' sake and not used.
    ModalResult message_dlg(const std::string& text, DialogType type, Buttons buttons, int help_context = 0);
    // Application.MessageBox: flags from box_flags; returns the button as its number
    // (1 = OK, 2 = Cancel, 3 = Abort, 4 = Retry, 5 = Ignore, 6 = Yes, 7 = No).
    int message_box(const std::string& text, const std::string& caption, unsigned flags);
    // InputBox: the answer, or default_value when cancelled.
    std::string input_box(const std::string& caption, const std::string& prompt,
                          const std::string& default_value);
};

// Builds the request that message_box() shows for flags (exposed for tests).
MessageBoxRequest message_box_request(const std::string& text, const std::string& caption, unsigned flags);

// --- The one installation point ---
// Code receives its UiService explicitly where it can. Code that keeps the original design's
// shape of calling a box from anywhere (MessageDlg, ShowMessage) reaches the process's one
// service through ui(). A program installs its DesktopUi at start; a test installs a
// ScriptedUi with ScopedUi. Nothing else is kept here.

// The installed service; throws platform::Error when none is installed.
UiService& ui();
// Installs service (nullptr: none) and returns the previous one.
UiService* set_ui(UiService* service);

// Installs a service for the lifetime of the object and restores the previous one after.
class ScopedUi {
public:
    explicit ScopedUi(UiService& service) : previous_(set_ui(&service)) {}
    ~ScopedUi() { set_ui(previous_); }
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

private:
    UiService* previous_;
};

} // namespace platform::ui
