// The form base: a window with the class library's life (create, show, activate, close with a
// close action and a close query, modal runs with a modal result), key preview, caption,
// colour and font; MDI children of a main window with a per-class instance limit.
#pragma once

#include <QDialog>
#include <QPointer>

#include <exception>
#include <functional>
#include <string>

#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"

class QMdiArea;
class QMdiSubWindow;
class QColor;

namespace platform::ui {

// What closing a form does once its close query allowed it.
enum class CloseAction { None, Hide, Free, Minimize };

// A form. Subclasses build their controls in their constructor (the design's FormCreate runs
// there) and set the events they handle. A form is a QDialog so that it can run modally
// through the UI service; shown plainly or as an MDI child it is an ordinary window.
//
// Keys: with KeyPreview set, OnKeyDown sees every key pressed in the form (in any of its
// controls) before the control does; setting key to 0 consumes it (a key without a virtual
// key code, such as an accented letter, arrives as 0 and is not consumed that way). OnKeyPress then sees the
// character of the key (set to 0 to consume, or change it). Keys that no control takes
// reach OnKeyDown as well, whatever KeyPreview says. An error thrown by a key handler, the
// close query or the close handler goes to report_error (a key is then consumed, a close
// refused). A key that nobody took then works the buttons: Enter clicks the default button,
// Esc a Button marked Cancel. Alt+letter reaches the control whose caption marks the letter
// with "&" through Qt's mnemonics (a button clicks itself a moment later, animated).
class Form : public QDialog {
    Q_OBJECT
public:
    using KeyEvent = std::function<void(int& key, ShiftState shift)>;
    using KeyPressEvent = std::function<void(char& key)>;
    using CloseEvent = std::function<void(CloseAction& action)>;
    using CloseQueryEvent = std::function<void(bool& can_close)>;
    using NotifyEvent = std::function<void()>;

    explicit Form(QWidget* parent = nullptr, const std::string& name = {});
    ~Form() override;

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetColor(const QColor& color);
    QColor Color() const;
    bool KeyPreview = false;

    // Shows the form and makes it the active window.
    void Show();
    // Runs the close query and, when it allows, the close action (OnClose may change it; the
    // default is Hide, Minimize for an MDI child). Answers whether the form closed.
    // While the form waits with the event loop running (see WindowWaitScope), a close is kept
    // and made once the wait and the handler around it are over: the code that waits belongs
    // to the form, and freeing the form under it would pull its tables from under the wait.
    bool Close();
    // Whether a close is being kept until the form's wait ends.
    bool CloseKept() const { return close_kept_; }

    // Runs the form modally through ui and answers its modal result.
    ModalResult ShowModal(UiService& ui);
    ModalResult GetModalResult() const { return modal_result_; }
    // While the form runs modally, a result other than None closes it (through the close
    // query) and ends the run with that result; otherwise the value is only kept.
    void SetModalResult(ModalResult result);
    bool Modal() const { return modal_running_; }

    // The control that has (or gets, when the form becomes active) the focus; setting it
    // moves the focus there.
    QWidget* ActiveControl() const { return focusWidget(); }
    void SetActiveControl(QWidget* control);
    // The class library's SelectNext: moves the focus from `from` to the next (or previous)
    // enabled, visible control of this form that takes the focus by Tab, wrapping around.
    void SelectNext(QWidget& from, bool forward);

    // The MDI sub-window holding the form, or null.
    QMdiSubWindow* MdiWindow() const;

    // OnActivate when the window becomes the active window, OnDeactivate when it stops being it.
    NotifyEvent OnShow, OnActivate, OnDeactivate, OnDestroy;
    CloseEvent OnClose;
    CloseQueryEvent OnCloseQuery;
    KeyEvent OnKeyDown;
    KeyPressEvent OnKeyPress;

    // The form a widget belongs to (the nearest enclosing Form), or null.
    static Form* of(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Disabled while it works (a long run behind a message), the form lets the focus go to
    // another window; enabled again it comes back to the front with the focus where it was.
    void changeEvent(QEvent* event) override;
    // A disabled form keeps the focus where it was instead of handing it to another window.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    // True unless the form is an MDI child whose window is not its area's active one.
    bool is_active_mdi_child_or_window() const;
    // Preview of a key event sent to a control of this form: true when consumed.
    bool preview_key(QObject* receiver, QKeyEvent* event);
    bool query_close(CloseAction& action);
    bool press_button_for(const QKeyEvent& event);
    friend class WindowWaitScope;
    // The kept close, made when nothing of the wait's handler can still be running.
    static void close_when_free(QPointer<Form> self, QPointer<QWidget> modal_then);
    // Runs OnKeyDown for the event: true when the key was consumed (or the handler failed).
    bool run_key_down(QKeyEvent* event);

    ModalResult modal_result_ = ModalResult::None;
    bool modal_running_ = false;
    bool delivering_ = false;
    bool closing_ = false;
    int waiting_ = 0; // waits of the form's own handlers running now
    bool close_kept_ = false;
    bool return_on_enable_ = false;
    QPointer<QWidget> return_focus_; // the control that had the focus when the form was disabled
};

// A wait that runs the event loop under a handler of a form (a record-lock wait, the wait for a
// program it started) keeps that form open for as long as it runs: a close the user asks for
// meanwhile is made when the wait has ended and the handler has returned. Without a form
// given, the form holding the focus when the wait begins (the window the person works in)
// is kept; so a wait for another window to close does not use it.
class WindowWaitScope {
public:
    explicit WindowWaitScope(Form* form = nullptr);
    ~WindowWaitScope();
    WindowWaitScope(const WindowWaitScope&) = delete;
    WindowWaitScope& operator=(const WindowWaitScope&) = delete;

private:
    QPointer<Form> form_;
};

// The application's handler of an error that reached an event handler (a key handler, a
// button, a control's change): shows it in an error box through the installed UI service, as
// the class library's standard exception handler does, and the program goes on.
void report_error(const std::exception& error);

// Adds form to area as a child window (shown); the form is freed when its window closes.
QMdiSubWindow* add_mdi_child(QMdiArea& area, Form& form);

// The instance rule of the main window's menu: counts area's children that are forms of the
// asked class (test), in creation order. When the count reaches limit, the limit-th one is
// restored when minimised, brought to the front and answered; otherwise null (create one).
Form* bring_open_form_to_front(QMdiArea& area, const std::function<bool(const Form&)>& test, int limit);

template <class F> F* bring_open_form_to_front(QMdiArea& area, int limit) {
    return static_cast<F*>(bring_open_form_to_front(
        area, [](const Form& f) { return dynamic_cast<const F*>(&f) != nullptr; }, limit));
}

// Number of area's children that are forms passing test.
int mdi_child_count(QMdiArea& area, const std::function<bool(const Form&)>& test);

} // namespace platform::ui
