// The scripted UI service for tests: records every box, question, input query, dialog and
// beep in order, and answers from a queue the test fills beforehand.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/ui_service.h"

namespace platform::ui {

// What a recorded call was.
enum class CallKind {
    Warning,
    Error,
    Information,
    Confirmation,
    Custom,
    InputQuery,
    Dialog,
    Beep,
    FileDialog
};

const char* to_string(CallKind kind);

// A box, question or dialog was shown that the script had no (fitting) answer for. The
// message names the kind, the caption and the exact text, and what was queued instead.
class UnexpectedUiCall : public Error {
public:
    using Error::Error;
};

// Answering rules:
// - Answers are taken in order from one queue: expect() for boxes (and for a dialog, which
//   then is not run), expect_input() for input queries, expect_dialog() for dialogs,
//   expect_file() for file dialogs.
// - A box whose only button is OK (information, warning, error, ShowMessage) can only be
//   answered OK: by default it takes no answer from the queue and answers OK, so tests need
//   not script every notice; it is still recorded. require_answers_for_all(true) makes it
//   take an answer like any other box.
// - A call with no answer queued, an answer of the wrong kind, or a box answer that is not
//   one of the box's buttons throws UnexpectedUiCall (the test fails with its message); the
//   call is recorded with answered == false.
class ScriptedUi final : public UiService {
public:
    using DialogScript = std::function<ModalResult(QDialog&)>;

    struct Call {
        CallKind kind = CallKind::Information;
        std::string caption; // box caption, input-query caption, or dialog window title
        std::string text;    // box text, input-query prompt, or dialog objectName
        Buttons buttons;     // buttons offered by a box
        ModalResult default_button = ModalResult::None;
        std::string value;                      // input query: the initial text
        ModalResult result = ModalResult::None; // the answer given (OK/Cancel for an input query)
        std::string input;                      // input query: the text answered
        bool answered = false;
        FileDialogRequest file; // file dialog: the whole request (caption: its title, text: its folder)
    };

    ScriptedUi();

    // Queue answers.
    void expect(ModalResult answer);
    // A box answered after while_open ran, as if in the box's modal loop.
    void expect(std::function<void()> while_open, ModalResult answer);
    void expect_input(std::string text, bool ok = true);
    // An input query answered after while_open ran, as if in the question's modal loop (events
    // a device posts meanwhile may be pumped there).
    void expect_input(std::function<void()> while_open, std::string text, bool ok = true);
    void expect_dialog(DialogScript script);
    // A file dialog answered with the path, or cancelled (nullopt).
    void expect_file(std::optional<std::string> path);

    void require_answers_for_all(bool on) { require_all_ = on; }
    // The pump that pump_events() and wait_until(..., ui) run; the default processes the Qt
    // events already posted (so posted window messages arrive), without waiting.
    void set_pump(EventPump pump) { pump_ = std::move(pump); }

    const std::vector<Call>& calls() const { return calls_; }
    // Calls of one kind, in order.
    std::vector<Call> calls_of(CallKind kind) const;
    std::size_t pending_answers() const { return queue_.size(); }
    int pump_count() const { return pumps_; }
    // One line per call ("confirmation \"Caption\": text [Yes/No] -> Yes"), for failure messages.
    std::string transcript() const;
    void clear();

    ModalResult show_box(const MessageBoxRequest& request) override;
    bool input_query(const std::string& caption, const std::string& prompt, std::string& value) override;
    void beep() override;
    ModalResult run_modal(QDialog& dialog) override;
    void pump_events(int max_ms) override;
    std::optional<std::string> file_dialog(const FileDialogRequest& request) override;

private:
    enum class AnswerKind { Button, Input, Dialog, File };
    struct Answer {
        AnswerKind kind = AnswerKind::Button;
        ModalResult result = ModalResult::None;
        std::string text;
        bool ok = true;
        DialogScript script;
        std::function<void()> whileOpen;
    };

    // Records call as unanswered and throws with why.
    [[noreturn]] void fail(Call call, const std::string& why);
    Answer take(const Call& call, AnswerKind wanted);

    std::deque<Answer> queue_;
    std::vector<Call> calls_;
    EventPump pump_;
    bool require_all_ = false;
    int pumps_ = 0;
};

} // namespace platform::ui
