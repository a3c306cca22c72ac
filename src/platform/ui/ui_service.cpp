// The UI service's box forms (MessageDlg, Application.MessageBox, InputBox shapes) reduced to
// one MessageBoxRequest, and the process's one installation point.
#include "platform/ui/ui_service.h"

#include <cstdio>
#include <ostream>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "platform/ui/event_pump.h"

namespace platform::ui {

const char* to_string(ModalResult result) {
    switch (result) {
    case ModalResult::None:
        return "None";
    case ModalResult::OK:
        return "OK";
    case ModalResult::Cancel:
        return "Cancel";
    case ModalResult::Abort:
        return "Abort";
    case ModalResult::Retry:
        return "Retry";
    case ModalResult::Ignore:
        return "Ignore";
    case ModalResult::Yes:
        return "Yes";
    case ModalResult::No:
        return "No";
    case ModalResult::All:
        return "All";
    case ModalResult::NoToAll:
        return "NoToAll";
    case ModalResult::YesToAll:
        return "YesToAll";
    }
    // Reached only by a number cast to the enum that matches no enumerator, since each of them
    // returns above.
    return "?";
}

std::ostream& operator<<(std::ostream& out, ModalResult result) {
    return out << to_string(result);
}

const char* to_string(DialogType type) {
    switch (type) {
    case DialogType::Warning:
        return "warning";
    case DialogType::Error:
        return "error";
    case DialogType::Information:
        return "information";
    case DialogType::Confirmation:
        return "confirmation";
    case DialogType::Custom:
        return "custom";
    }
    return "?";
}

// Walks a fixed display order instead of the bit order. A set of Cancel (2), Yes (6) and No (7)
// therefore lists as Yes, No, Cancel. The default-button choices below count in this same order,
// so changing it changes which button Enter presses.
std::vector<ModalResult> Buttons::list() const {
    static constexpr ModalResult order[] = {ModalResult::Yes,   ModalResult::No,      ModalResult::OK,
                                            ModalResult::Abort, ModalResult::Retry,   ModalResult::Ignore,
                                            ModalResult::All,   ModalResult::NoToAll, ModalResult::YesToAll,
                                            ModalResult::Cancel};
    std::vector<ModalResult> out;
    for (ModalResult b : order)
        if (has(b)) out.push_back(b);
    return out;
}

std::string Buttons::to_string() const {
    std::string out;
    for (ModalResult b : list()) {
        if (!out.empty()) out += '/';
        // The qualified name is needed because the member to_string hides the free function.
        out += platform::ui::to_string(b);
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, Buttons buttons) {
    return out << buttons.to_string();
}

namespace {

// An empty set has no first button and gives None.
ModalResult first_of(Buttons buttons) {
    auto list = buttons.list();
    return list.empty() ? ModalResult::None : list.front();
}

// The button that answers Escape in the class library's dialogs: Cancel, else No, else OK.
ModalResult library_escape(Buttons buttons) {
    for (ModalResult b : {ModalResult::Cancel, ModalResult::No, ModalResult::OK})
        if (buttons.has(b)) return b;
    return ModalResult::None;
}

// Leaves the button fields at the request's own defaults, which are OK for the set, the default
// and Escape. The result is dropped because OK is the only button offered.
void show_ok_box(UiService& ui, DialogType type, const std::string& caption, const std::string& text) {
    MessageBoxRequest request;
    request.type = type;
    request.caption = caption;
    request.text = text;
    ui.show_box(request);
}

// Not owned: whoever installs a service keeps it alive until another one, or null, takes its
// place.
UiService* installed_ui = nullptr;

} // namespace

void UiService::pump_events(int max_ms) {
    // The qualification reaches the free function; a bare call would find this member again and
    // recurse.
    platform::ui::pump_events(max_ms);
}

std::optional<std::string> UiService::file_dialog(const FileDialogRequest& request) {
    throw Error("File dialog \"" + request.title + "\": this program has no file dialogs");
}

// Reads the text as description and pattern pairs. For example, "Text|*.txt;*.csv|All|*.*" becomes
// "Text (*.txt *.csv)" and "All (*.*)", because Qt separates the patterns of one filter by spaces.
std::vector<std::string> qt_name_filters(std::string_view filter) {
    std::vector<std::string> out;
    // Blank text gives an empty list, not one filter without a name.
    if (trim(filter).empty()) return out;
    const std::vector<std::string> parts = split(filter, '|');
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        // A last description without a pattern part matches everything: "Text" alone becomes "Text
        // (*)".
        std::string patterns = i + 1 < parts.size() ? trim(parts[i + 1]) : std::string("*");
        for (char& c : patterns)
            if (c == ';') c = ' ';
        out.push_back(trim(parts[i]) + " (" + patterns + ")");
    }
    return out;
}

// The extension is passed without its dot, which is added here. With "txt", "name" and "name."
// both become "name.txt", while "name.dat" stays as it is. An empty path stays empty.
std::string with_default_extension(std::string_view path, std::string_view extension) {
    std::string out(path);
    if (extension.empty() || out.empty()) return out;
    const std::size_t name_start = out.find_last_of("/\\");
    const std::size_t dot = out.rfind('.');
    // A dot counts only after the last separator and with something behind it. In "a.b/name" the
    // dot belongs to the folder, so the name still gets the extension. Both slash kinds count as
    // separators.
    const bool has_extension = dot != std::string::npos &&
                               (name_start == std::string::npos || dot > name_start) && dot + 1 < out.size();
    if (has_extension) return out;
    if (out.back() != '.') out += '.';
    out += extension;
    return out;
}

void UiService::information(const std::string& caption, const std::string& text) {
    show_ok_box(*this, DialogType::Information, caption, text);
}

void UiService::warning(const std::string& caption, const std::string& text) {
    show_ok_box(*this, DialogType::Warning, caption, text);
}

void UiService::error(const std::string& caption, const std::string& text) {
    show_ok_box(*this, DialogType::Error, caption, text);
}

void UiService::show_message(const std::string& text) {
    show_ok_box(*this, DialogType::Custom, "", text);
}

// The default is the first button in display order, whatever it is. For a set of Yes and OK that
// is Yes, where message_dlg would choose OK.
ModalResult UiService::confirm(const std::string& caption, const std::string& text, Buttons buttons) {
    MessageBoxRequest request;
    request.type = DialogType::Confirmation;
    request.caption = caption;
    request.text = text;
    request.buttons = buttons;
    request.default_button = first_of(buttons);
    request.escape_button = library_escape(buttons);
    return show_box(request);
}

ModalResult UiService::message_dlg(const std::string& text, DialogType type, Buttons buttons, int) {
    MessageBoxRequest request;
    request.type = type;
    switch (type) {
    case DialogType::Warning:
        request.caption = "Warning";
        break;
    case DialogType::Error:
        request.caption = "Error";
        break;
    case DialogType::Information:
        request.caption = "Information";
        break;
    case DialogType::Confirmation:
        request.caption = "Confirm";
        break;
    // The caption stays empty, which stands for the application's title.
    case DialogType::Custom:
        break;
    }
    request.text = text;
    request.buttons = buttons;
    // OK wins over Yes even though Yes is displayed earlier; a set with neither falls back to its
    // first button, so Abort/Retry/Ignore defaults to Abort.
    request.default_button = buttons.has(ModalResult::OK)    ? ModalResult::OK
                             : buttons.has(ModalResult::Yes) ? ModalResult::Yes
                                                             : first_of(buttons);
    request.escape_button = library_escape(buttons);
    return show_box(request);
}

// Splits flags into three hex digits: the lowest picks the buttons, the next the icon and the
// third the default button; higher bits are ignored. For example, 0x123 gives Yes/No/Cancel, a
// confirmation, and index 1 in display order, so No is the default and Cancel answers Escape.
MessageBoxRequest message_box_request(const std::string& text, const std::string& caption, unsigned flags) {
    MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    switch (flags & 0xF) {
    case box_flags::OK:
        request.buttons = buttons::OK;
        break;
    case box_flags::OKCancel:
        request.buttons = buttons::OKCancel;
        break;
    case box_flags::AbortRetryIgnore:
        request.buttons = buttons::AbortRetryIgnore;
        break;
    case box_flags::YesNoCancel:
        request.buttons = buttons::YesNoCancel;
        break;
    case box_flags::YesNo:
        request.buttons = buttons::YesNo;
        break;
    case box_flags::RetryCancel:
        request.buttons = buttons::RetryCancel;
        break;
    // An unknown button set is an error because no answer could be offered for it. The message
    // shows the whole flags value, not just the failing digit.
    default: {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", flags);
        throw Error("message box \"" + caption + "\": flags " + hex + " name no known button set");
    }
    }
    switch (flags & 0xF0) {
    case box_flags::IconError:
        request.type = DialogType::Error;
        break;
    case box_flags::IconQuestion:
        request.type = DialogType::Confirmation;
        break;
    case box_flags::IconWarning:
        request.type = DialogType::Warning;
        break;
    case box_flags::IconInformation:
        request.type = DialogType::Information;
        break;
    // No icon, or an icon value not listed above, is accepted and shown as a custom box.
    default:
        request.type = DialogType::Custom;
        break;
    }
    // The default button counts in display order; a number past the last button keeps the first.
    auto list = request.buttons.list();
    // The digit is a zero-based index: 0x200 gives 2, which is past the end of Yes/No and so
    // selects Yes. The list is never empty here, since each accepted button set has at least one
    // button.
    std::size_t index = (flags & 0xF00) >> 8;
    request.default_button = index < list.size() ? list[index] : list.front();
    // Escape answers Cancel when there is one, OK on a box with OK alone, else does nothing.
    request.escape_button = request.buttons.has(ModalResult::Cancel) ? ModalResult::Cancel
                            : request.buttons == buttons::OK         ? ModalResult::OK
                                                                     : ModalResult::None;
    return request;
}

int UiService::message_box(const std::string& text, const std::string& caption, unsigned flags) {
    // The cast works as the return value because the ModalResult numbers are the ones callers
    // compare against.
    return static_cast<int>(show_box(message_box_request(text, caption, flags)));
}

std::string UiService::input_box(const std::string& caption, const std::string& prompt,
                                 const std::string& default_value) {
    // The query edits a copy, so a cancelled one returns the caller's default whatever the copy
    // holds.
    std::string value = default_value;
    return input_query(caption, prompt, value) ? value : default_value;
}

// Tests the pointer on each call, so a box requested before installation ends in a clear error
// instead of a null dereference.
UiService& ui() {
    if (!installed_ui)
        throw Error("no UI service is installed: the program (or test) must install one with set_ui "
                    "before showing a box");
    return *installed_ui;
}

// Returning the previous pointer lets ScopedUi put it back. Nested scopes must therefore end in
// reverse order of their creation, or an older service would be reinstalled too early.
UiService* set_ui(UiService* service) {
    UiService* previous = installed_ui;
    installed_ui = service;
    return previous;
}

} // namespace platform::ui
