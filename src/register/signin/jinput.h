// The prompt field through which the register asks every question: a title, a prompt and an
// edit in a panel of the register's screen (or a dialog's own edit), with a picture, decimals
// and end keys, and a Read that keeps the register running until a key ends the input.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/signin/keypad_list.h"
#include "register/signin/register_services.h"

class QLabel;
class QWidget;

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
} // namespace platform::ui

namespace reg {

class RegisterSettings;
class T_atget_field;

// End codes that Read returns besides the caller's own end keys.
namespace end_code {
inline constexpr int Escape = 27;
inline constexpr int Enter = 13;
inline constexpr int Tab = 9;
inline constexpr int CardData = 16385;         // card or cheque data (virtual key 253)
inline constexpr int ScannerData = 16386;      // scanner data (virtual key 254)
inline constexpr int EmptySerial = 1000;       // Enter on an empty "serial number" field
inline constexpr int KeypadFunction = 0x40000; // + function number 1..4095
} // namespace end_code

inline constexpr int kDefaultClearKey = 375;
// The register's shared scan buffer holds at most this many bytes with its closing zero.
inline constexpr std::size_t kScanBufferSize = 128;

// Bits of an on-screen keypad key's code.
namespace keypad_code {
inline constexpr int Shift = 0x2000;
inline constexpr int Ctrl = 0x4000;
inline constexpr int Alt = 0x8000;
inline constexpr int SubKeypad = 0x10000; // + 1-based entry of the keypad list (0x000..0xFFF)
inline constexpr int NoAction = 0x20000;
inline constexpr int Function = 0x40000; // + function number in the low 12 bits
} // namespace keypad_code

// Called with the field when a field starts or stops reading.
using ReadHook = std::function<void(T_atget_field& field)>;
// Builds the keypad of a touch-layout section onto host, appends it to list with the parent
// entry index and routes its keys to the field (the register's keys and menus provide it).
using KeypadBuilder = std::function<void(QWidget& host, const std::string& section, KeypadList& list,
                                         int parent, T_atget_field& field)>;

// Everything prompt fields share for the whole run: the module settings, the register's
// services, the shared scan buffer and the sticky keypad modifiers.
class PromptContext {
public:
    PromptContext(platform::ui::UiService& ui, platform::Clock& clock);

    platform::ui::UiService& ui() const { return ui_; }
    platform::Clock& clock() const { return clock_; }

    RegisterHost& host() const { return *host_; }
    void set_host(RegisterHost* host) { host_ = host ? host : &no_host_; }
    RegisterDevices& devices() const { return *devices_; }
    void set_devices(RegisterDevices* devices) { devices_ = devices ? devices : &no_devices_; }
    // The settings records (the application record's leading-zeros option); may be none.
    const RegisterSettings* settings = nullptr;

    int margin_h = 0;
    int margin_v = 0;
    int clear_key = kDefaultClearKey;
    int double_zero_key = 0;
    bool wedge_ctrl_tracking = false;
    ReadHook read_start;
    ReadHook read_end;
    KeypadList* keypads = nullptr;
    KeypadBuilder keypad_builder;
    // Milliseconds between two pumps while a field reads.
    int read_step_ms = 10;
    // The field whose Read runs (the innermost while reads nest), or null: its edit takes its
    // keys while the main form holds other keys back during a key's work.
    T_atget_field* reading = nullptr;

    // The register's shared scan buffer (at most kScanBufferSize - 1 bytes of text).
    std::string scan_buffer;

    // Sticky modifiers of the on-screen keypad.
    platform::ui::KeypadLatches keypad_latches;

private:
    platform::ui::UiService& ui_;
    platform::Clock& clock_;
    RegisterHost no_host_;
    RegisterDevices no_devices_;
    RegisterHost* host_ = &no_host_;
    RegisterDevices* devices_ = &no_devices_;
};

// Module setters of the register's screen and keyboard set-up.
void atget_set_read_hooks(PromptContext& context, ReadHook start, KeypadList* keypads);
void atget_set_end_hook(PromptContext& context, ReadHook end);
void atget_set_margins(PromptContext& context, int horizontal, int vertical);
void atget_set_clear_key(PromptContext& context, int code);
void atget_set_double_zero_key(PromptContext& context, int code);
void atget_set_wedge_ctrl_tracking(PromptContext& context, bool on);
// Processes pending application messages; errors are ignored.
void atget_process_messages(PromptContext& context);

// The key table's code for the key, Caps Lock read from the devices.
int translate_key(const PromptContext& context, int vk, platform::ui::ShiftState shift);

// Cuts leading zeros of a scanned code (unless keep_leading_zeros), then trailing blanks.
// Answers 1.
int trim_scanned_code(std::string& code, bool keep_leading_zeros);
// The application record's option "item codes keep their leading zeros" (offset 1210).
bool keep_leading_zeros(const RegisterSettings* settings);

// The dialog a field without a parent lives in: a bottom panel with OK and Cancel.
class TjinputForm : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TjinputForm(QWidget* parent = nullptr);
    platform::ui::Panel* Panel1;
    int Result = 0;
};

// A caller's character buffer of the suite's 8-bit text (cp1252 bytes), ending at its first
// zero byte. The caller sizes it to the edit's maximum length plus one: the edit holds only
// characters that cp1252 has, so that length counts stored bytes.
using PromptBuffer = std::span<char>;

class T_atget_field : public QObject {
    Q_OBJECT
public:
    // parent: an edit (platform::ui::Edit) to adopt, a control to put the field's panel in, or
    // null for a field in its own dialog. buffer: the text shown at first and, when the input
    // ends with another code than Escape, the text typed (cut to the buffer's size,
    // zero-terminated). The field takes the edit's key-down, key-press, exit and double-click
    // events: all of them on an edit it builds, on an adopted edit only those that have no
    // handler yet (a dialog's own handler stays). Destroying the field gives back the events
    // that still hold its handlers.
    T_atget_field(PromptContext& context, QWidget* parent, PromptBuffer buffer = {},
                  const char* prompt = nullptr, const char* title = nullptr);
    ~T_atget_field() override;

    char Picture = 0;
    std::string KeypadName;
    int Decimals = 0;
    int DecimalsTyped = -1;
    std::string Role;
    int EscapeKey = end_code::Escape;

    int AddExitKey(int code);
    int FindExitKey(int code) const;
    void ClearExitKeys() { exit_keys_.clear(); }
    const std::vector<int>& ExitKeys() const { return exit_keys_; }

    void SetBorderStyle(int style);
    int BorderStyle() const { return border_style_; }
    void SetKeypadName(const std::string& name) { KeypadName = name; }
    // The keypad kind: the touch keypad the main form shows while the field reads ("YES_NO",
    // "CUSTOMER_DATA", ...); the same value as the keypad name.
    void SetKeypadKind(const std::string& kind) { KeypadName = kind; }
    void SetTitle(const std::string& title);
    // The prompt caption's text; the field is arranged again so that the caption shows whole.
    void SetCaption(const std::string& text);

    void Show(bool focus);
    int Read();
    // Lays the captions out at their texts' widths (within the panel; a field in its own
    // dialog widens the dialog, within the screen, when they do not fit) and the edit beside
    // them.
    void Arrange();
    void Hide();
    void Reshow();

    int EndKey() const { return end_key_; }
    bool Shown() const { return shown_; }
    QWidget* Owner() const { return owner_; }
    QFrame* Panel() const { return panel_; }
    QLabel* PromptLabel() const { return prompt_label_; }
    QLabel* TitleLabel() const { return title_label_; }
    platform::ui::Edit* Edit() const { return edit_; }
    TjinputForm* Dialog() const { return dialog_; }
    bool Adopted() const { return adopted_; }

    // Handlers of the edit's events (the main form sends the device keys 253 and 254 to
    // EditKeyDown itself). key and ch may be changed; ch (a cp1252 byte) 0 drops the character.
    void EditKeyDown(int& key, platform::ui::ShiftState shift);
    void EditKeyPress(char& ch);
    void EditExit() { end_key_ = end_code::Tab; }
    // A key of the on-screen keypad.
    void OnKeypadKey(int code);
    void OnKeypadClose(int /*code*/) {}
    // The register's key code of a key and its shift state (translate_key).
    int MapKey(int vk, platform::ui::ShiftState shift) const;

private:
    void hook_edit(bool only_free_events);
    void unhook_edit();
    void build_panel(QWidget* parent, const char* prompt, const char* title);
    void copy_to_buffer();
    // Ends the modal run of the field's own dialog once a key has ended the input.
    void end_dialog_run();
    void take_panel_off();
    void type_keypad_key(int code);
    void show_sub_keypad(int n);

    PromptContext& context_;
    PromptBuffer buffer_;
    QPointer<QWidget> owner_;
    QPointer<QFrame> panel_;
    QLabel* prompt_label_ = nullptr;
    QLabel* title_label_ = nullptr;
    QPointer<platform::ui::Edit> edit_;
    QPointer<TjinputForm> dialog_;
    std::vector<int> exit_keys_;
    int border_style_ = 1;
    int end_key_ = 0;
    bool shown_ = false;
    bool adopted_ = false;
};

} // namespace reg
