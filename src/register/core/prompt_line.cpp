// The register's one-line prompt (prompt_line.h).
#include "register/core/prompt_line.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QObject>

#include <algorithm>
#include <memory>

#include "platform/text/cp1252.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/signin/jinput.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

// Converts the prompt's UTF-8 text into a local cp1252 buffer, lets a field edit that buffer until
// a key ends it, and converts the result back. The device key target and the pole display echo
// last only as long as the read, and are undone on both the normal and the throwing way out.
int RunPromptLine(RegisterContext& context, FunctionPrompt& prompt) {
    if (!QCoreApplication::instance()) return end_code::Escape;
    // A zero or negative maximum becomes 1, so the field has room for at least one character.
    const std::size_t length = prompt.maxLength > 0 ? static_cast<std::size_t>(prompt.maxLength) : 1;
    // The extra byte keeps the text zero-terminated at full length: a maximum of 20 gives 21
    // bytes.
    std::vector<char> buffer(length + 1, '\0');
    // Cutting after the conversion counts characters, not UTF-8 bytes: "é" takes two bytes before
    // it and one after.
    const std::string start = platform::utf8_to_cp1252(prompt.text).substr(0, length);
    std::copy(start.begin(), start.end(), buffer.begin());

    MainFormServices& form = context.form();
    auto field = std::make_unique<T_atget_field>(context.prompts(), form.EntryPanel(), PromptBuffer(buffer),
                                                 prompt.caption.c_str());
    field->Picture = prompt.inputKind;
    field->Role = prompt.role;
    field->SetKeypadKind(prompt.keypad);
    if (field->Edit()) {
        field->Edit()->setMaxLength(static_cast<int>(length));
        if (prompt.hidden) field->Edit()->setEchoMode(QLineEdit::Password);
        if (prompt.readOnly) field->Edit()->setReadOnly(true);
    }
    for (int key : prompt.exitKeys)
        if (key != 0) field->AddExitKey(key);
    field->SetBorderStyle(0);

    RegisterSettings& settings = context.settings();
    const bool echo =
        settings.number(settings.terminal_block(),
                        shared::termtag_field(shared::TermTagField::ad_echo_keyboard_input)) != 0;
    // With the field as context object, Qt drops this connection when the field is destroyed.
    if (echo && field->Edit())
        QObject::connect(field->Edit(), &QLineEdit::textChanged, field.get(),
                         [&form](const QString& text) { form.ShowLinePrompt(text.toStdString()); });
    if (prompt.deviceKeys) form.SetDeviceKeyTarget(field->Edit());

    int key = end_code::Escape;
    try {
        key = field->Read();
    } catch (...) {
        if (prompt.deviceKeys) form.ClearDeviceKeyTarget();
        if (echo) form.ShowLinePrompt("");
        throw;
    }

    if (prompt.deviceKeys) form.ClearDeviceKeyTarget();
    if (echo) form.ShowLinePrompt("");
    // After Escape or a read-only prompt the caller's text stays exactly as passed in, not even
    // shortened to the maximum.
    if (key != field->EscapeKey && !prompt.readOnly) prompt.text = platform::cp1252_to_utf8(buffer.data());
    // During shutdown the field is left to Qt's deferred deletion; otherwise the unique_ptr
    // destroys it on return.
    if (context.prompts().host().ApplicationClosing()) field.release()->deleteLater();
    return key;
}

} // namespace reg
