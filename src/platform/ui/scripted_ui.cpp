// The scripted UI service (see scripted_ui.h): recording and answering from the queue.
#include "platform/ui/scripted_ui.h"

#include <QDialog>

#include <utility>

namespace platform::ui {

const char* to_string(CallKind kind) {
    switch (kind) {
    case CallKind::Warning:
        return "warning box";
    case CallKind::Error:
        return "error box";
    case CallKind::Information:
        return "information box";
    case CallKind::Confirmation:
        return "confirmation";
    case CallKind::Custom:
        return "message box";
    case CallKind::InputQuery:
        return "input query";
    case CallKind::Dialog:
        return "dialog";
    case CallKind::Beep:
        return "beep";
    case CallKind::FileDialog:
        return "file dialog";
    }
    return "?";
}

namespace {

CallKind kind_of(DialogType type) {
    switch (type) {
    case DialogType::Warning:
        return CallKind::Warning;
    case DialogType::Error:
        return CallKind::Error;
    case DialogType::Information:
        return CallKind::Information;
    case DialogType::Confirmation:
        return CallKind::Confirmation;
    case DialogType::Custom:
        return CallKind::Custom;
    }
    return CallKind::Custom;
}

std::string describe(const ScriptedUi::Call& call) {
    std::string out = to_string(call.kind);
    if (call.kind == CallKind::Beep) return out;
    out += " \"" + call.caption + "\": \"" + call.text + "\"";
    if (!call.buttons.empty()) out += " [" + call.buttons.to_string() + "]";
    if (call.kind == CallKind::InputQuery) out += " (initial \"" + call.value + "\")";
    if (call.kind == CallKind::FileDialog) out += " (filter \"" + call.file.filter + "\")";
    return out;
}

} // namespace

ScriptedUi::ScriptedUi() : pump_([](int max_ms) { platform::ui::pump_events(max_ms); }) {}

void ScriptedUi::expect(ModalResult answer) {
    Answer a;
    a.kind = AnswerKind::Button;
    a.result = answer;
    queue_.push_back(std::move(a));
}

void ScriptedUi::expect_input(std::string text, bool ok) {
    Answer a;
    a.kind = AnswerKind::Input;
    a.text = std::move(text);
    a.ok = ok;
    queue_.push_back(std::move(a));
}

void ScriptedUi::expect(std::function<void()> while_open, ModalResult answer) {
    expect(answer);
    queue_.back().whileOpen = std::move(while_open);
}

void ScriptedUi::expect_input(std::function<void()> while_open, std::string text, bool ok) {
    expect_input(std::move(text), ok);
    queue_.back().whileOpen = std::move(while_open);
}

void ScriptedUi::expect_dialog(DialogScript script) {
    Answer a;
    a.kind = AnswerKind::Dialog;
    a.script = std::move(script);
    queue_.push_back(std::move(a));
}

void ScriptedUi::expect_file(std::optional<std::string> path) {
    Answer a;
    a.kind = AnswerKind::File;
    a.ok = path.has_value();
    a.text = path.value_or("");
    queue_.push_back(std::move(a));
}

std::vector<ScriptedUi::Call> ScriptedUi::calls_of(CallKind kind) const {
    std::vector<Call> out;
    for (const Call& call : calls_)
        if (call.kind == kind) out.push_back(call);
    return out;
}

std::string ScriptedUi::transcript() const {
    std::string out;
    for (const Call& call : calls_) {
        out += describe(call);
        if (call.kind == CallKind::InputQuery || call.kind == CallKind::FileDialog)
            out += call.answered
                       ? (call.result == ModalResult::OK ? " -> \"" + call.input + "\"" : " -> cancelled")
                       : " -> UNANSWERED";
        else if (call.kind != CallKind::Beep)
            out += call.answered ? std::string(" -> ") + to_string(call.result) : " -> UNANSWERED";
        out += '\n';
    }
    return out;
}

void ScriptedUi::clear() {
    queue_.clear();
    calls_.clear();
    pumps_ = 0;
}

void ScriptedUi::fail(Call call, const std::string& why) {
    call.answered = false;
    std::string message = "unexpected " + describe(call) + ": " + why;
    calls_.push_back(std::move(call));
    throw UnexpectedUiCall(message);
}

ScriptedUi::Answer ScriptedUi::take(const Call& call, AnswerKind wanted) {
    if (queue_.empty()) fail(call, "no answer was queued");
    const Answer& next = queue_.front();
    const bool fits =
        next.kind == wanted || (wanted == AnswerKind::Dialog && next.kind == AnswerKind::Button);
    if (!fits) {
        std::string queued = next.kind == AnswerKind::Button
                                 ? std::string("the answer ") + to_string(next.result)
                             : next.kind == AnswerKind::Input ? "the input \"" + next.text + "\""
                             : next.kind == AnswerKind::File  ? "the file answer \"" + next.text + "\""
                                                              : std::string("a dialog script");
        fail(call, "the next queued answer is " + queued);
    }
    Answer answer = std::move(queue_.front());
    queue_.pop_front();
    return answer;
}

ModalResult ScriptedUi::show_box(const MessageBoxRequest& request) {
    Call call;
    call.kind = kind_of(request.type);
    call.caption = request.caption;
    call.text = request.text;
    call.buttons = request.buttons;
    call.default_button = request.default_button;
    if (request.buttons == buttons::OK && !require_all_) {
        call.result = ModalResult::OK;
        call.answered = true;
        calls_.push_back(std::move(call));
        return ModalResult::OK;
    }
    Answer answer = take(call, AnswerKind::Button);
    if (answer.whileOpen) answer.whileOpen();
    if (!request.buttons.has(answer.result))
        fail(call,
             std::string("the queued answer ") + to_string(answer.result) + " is not one of its buttons");
    call.result = answer.result;
    call.answered = true;
    calls_.push_back(std::move(call));
    return answer.result;
}

bool ScriptedUi::input_query(const std::string& caption, const std::string& prompt, std::string& value) {
    Call call;
    call.kind = CallKind::InputQuery;
    call.caption = caption;
    call.text = prompt;
    call.value = value;
    Answer answer = take(call, AnswerKind::Input);
    if (answer.whileOpen) answer.whileOpen();
    call.answered = true;
    call.result = answer.ok ? ModalResult::OK : ModalResult::Cancel;
    if (answer.ok) {
        call.input = answer.text;
        value = answer.text;
    }
    calls_.push_back(std::move(call));
    return answer.ok;
}

void ScriptedUi::beep() {
    Call call;
    call.kind = CallKind::Beep;
    call.answered = true;
    calls_.push_back(std::move(call));
}

ModalResult ScriptedUi::run_modal(QDialog& dialog) {
    Call call;
    call.kind = CallKind::Dialog;
    call.caption = dialog.windowTitle().toStdString();
    call.text = dialog.objectName().toStdString();
    Answer answer = take(call, AnswerKind::Dialog);
    // Record before running the script, so boxes the dialog shows come after it in order.
    const std::size_t index = calls_.size();
    call.answered = true;
    calls_.push_back(std::move(call));
    const ModalResult result = answer.kind == AnswerKind::Dialog ? answer.script(dialog) : answer.result;
    calls_[index].result = result;
    return result;
}

std::optional<std::string> ScriptedUi::file_dialog(const FileDialogRequest& request) {
    Call call;
    call.kind = CallKind::FileDialog;
    call.caption = request.title;
    call.text = request.initial_dir;
    call.file = request;
    Answer answer = take(call, AnswerKind::File);
    call.answered = true;
    call.result = answer.ok ? ModalResult::OK : ModalResult::Cancel;
    if (answer.ok) call.input = answer.text;
    calls_.push_back(std::move(call));
    if (!answer.ok) return std::nullopt;
    return answer.text;
}

void ScriptedUi::pump_events(int max_ms) {
    ++pumps_;
    if (pump_) pump_(max_ms);
}

} // namespace platform::ui
