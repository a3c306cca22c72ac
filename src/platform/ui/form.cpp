// The form base: life cycle, key preview, modal runs and the MDI instance rule.
#include "platform/ui/form.h"
#include "platform/ui/silent_abort.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "platform/ui/controls.h"

namespace platform::ui {

void report_error(const std::exception& error) {
    if (dynamic_cast<const SilentAbort*>(&error)) return; // given up without a word
    try {
        ui().error("Error", error.what());
    } catch (const std::exception&) {
        // No UI service installed, or the box itself failed: nobody is left to tell, and this
        // runs inside Qt's event dispatch, which no exception may cross.
    }
}

Form::Form(QWidget* parent, const std::string& name) : QDialog(parent) {
    if (!name.empty()) setObjectName(QString::fromStdString(name));
    // Keys of every control pass the application's filter, which gives this form its preview.
    if (qApp) qApp->installEventFilter(this);
}

Form::~Form() {
    if (qApp) qApp->removeEventFilter(this);
    if (OnDestroy) OnDestroy();
}

std::string Form::Caption() const {
    return windowTitle().toStdString();
}

void Form::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
    if (QMdiSubWindow* sub = MdiWindow()) sub->setWindowTitle(windowTitle());
}

void Form::SetColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

QColor Form::Color() const {
    return palette().color(QPalette::Window);
}

void Form::Show() {
    if (QMdiSubWindow* sub = MdiWindow()) {
        sub->show();
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    }
    show();
    raise();
    activateWindow();
}

bool Form::Close() {
    if (QMdiSubWindow* sub = MdiWindow()) return sub->close();
    return close();
}

ModalResult Form::ShowModal(UiService& ui) {
    modal_result_ = ModalResult::None;
    modal_running_ = true;
    ModalResult result = ModalResult::None;
    try {
        result = ui.run_modal(*this);
    } catch (...) {
        modal_running_ = false;
        throw;
    }
    modal_running_ = false;
    modal_result_ = result;
    return result;
}

void Form::SetModalResult(ModalResult result) {
    modal_result_ = result;
    if (!modal_running_ || result == ModalResult::None) return;
    CloseAction action = CloseAction::Hide;
    if (!query_close(action) || action == CloseAction::None) {
        modal_result_ = ModalResult::None;
        return;
    }
    done(static_cast<int>(result));
}

void Form::SetActiveControl(QWidget* control) {
    if (control && isAncestorOf(control)) control->setFocus(Qt::OtherFocusReason);
}

void Form::SelectNext(QWidget& from, bool forward) {
    QWidget* next = forward ? from.nextInFocusChain() : from.previousInFocusChain();
    while (next && next != &from) {
        if (isAncestorOf(next) && next->isEnabled() && next->isVisibleTo(this) &&
            (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !next->focusProxy())
            break;
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    }
    if (next && next != &from) next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool Form::is_active_mdi_child_or_window() const {
    QMdiSubWindow* sub = MdiWindow();
    if (sub == nullptr || sub->mdiArea() == nullptr) return true;
    return sub->mdiArea()->activeSubWindow() == sub;
}

QMdiSubWindow* Form::MdiWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

Form* Form::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* f = qobject_cast<Form*>(const_cast<QWidget*>(w))) return f;
    return nullptr;
}

bool Form::query_close(CloseAction& action) {
    try {
        bool can_close = true;
        if (OnCloseQuery) OnCloseQuery(can_close);
        if (!can_close) return false;
        action = MdiWindow() ? CloseAction::Minimize : CloseAction::Hide;
        if (OnClose) OnClose(action);
        return true;
    } catch (const std::exception& e) {
        report_error(e);
        return false;
    }
}

bool Form::run_key_down(QKeyEvent* event) {
    if (!OnKeyDown) return false;
    const int vk = vk_of(*event);
    int key = vk;
    try {
        OnKeyDown(key, shift_of(*event));
    } catch (const std::exception& e) {
        report_error(e);
        return true;
    }
    // A key without a virtual key code (an accented letter, a symbol) arrives as 0 already:
    // only a code the handler cleared consumes the key.
    return key == 0 && vk != 0;
}

namespace {

// The window (an MDI child's form or a top-level form) the focus is in: the outermost form
// around the focused control within its own window.
Form* form_in_focus() {
    Form* found = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(w)) break;
        if (auto* form = qobject_cast<Form*>(w)) found = form;
        if (w->isWindow()) break;
    }
    return found;
}

} // namespace

WindowWaitScope::WindowWaitScope(Form* form) : form_(form ? form : form_in_focus()) {
    if (form_) ++form_->waiting_;
}

WindowWaitScope::~WindowWaitScope() {
    if (!form_ || --form_->waiting_ > 0 || !form_->close_kept_) return;
    // The handler that waited is still running: the close goes through the event loop.
    const QPointer<QWidget> modal_then = QApplication::activeModalWidget();
    const QPointer<Form> self = form_;
    QTimer::singleShot(0, qApp, [self, modal_then] { Form::close_when_free(self, modal_then); });
}

// Once no wait of the form runs and no box or dialog is up that was not up when the wait ended
// (the handler may report the wait's outcome in a box of its own), the handler has returned.
void Form::close_when_free(QPointer<Form> self, QPointer<QWidget> modal_then) {
    if (!self || !self->close_kept_) return;
    if (self->waiting_ > 0) return; // a new wait began: its end makes the close
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != modal_then.data()) {
        QTimer::singleShot(50, qApp, [self, modal_then] { close_when_free(self, modal_then); });
        return;
    }
    self->close_kept_ = false;
    self->Close();
}

void Form::closeEvent(QCloseEvent* event) {
    if (closing_) return event->accept(); // done() of a modal run after the query below
    if (waiting_ > 0) {
        event->ignore();
        close_kept_ = true;
        return;
    }
    CloseAction action = CloseAction::Hide;
    if (!query_close(action) || action == CloseAction::None) return event->ignore();
    if (action == CloseAction::Minimize) {
        event->ignore();
        if (QMdiSubWindow* sub = MdiWindow())
            sub->showMinimized();
        else
            showMinimized();
        return;
    }
    event->accept();
    if (action == CloseAction::Free) {
        if (QMdiSubWindow* sub = MdiWindow())
            sub->setAttribute(Qt::WA_DeleteOnClose, true);
        else
            setAttribute(Qt::WA_DeleteOnClose, true);
    }
    if (modal_running_) {
        if (modal_result_ == ModalResult::None) modal_result_ = ModalResult::Cancel;
        closing_ = true;
        done(static_cast<int>(modal_result_));
        closing_ = false;
    }
}

bool Form::focusNextPrevChild(bool next) {
    // Disabling the form (while it works behind a message) would move the focus on to the
    // next control of the main window, in another MDI child, which then comes to the front
    // and stays there: the focus stays where it was until the form is enabled again.
    if (!isEnabled() && MdiWindow()) return true;
    return QDialog::focusNextPrevChild(next);
}

void Form::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::EnabledChange || !isEnabled() || !return_on_enable_) return;
    return_on_enable_ = false;
    if (!isVisible()) return;
    if (QMdiSubWindow* sub = MdiWindow()) {
        if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub) sub->mdiArea()->setActiveSubWindow(sub);
        if (!window()->isActiveWindow()) window()->activateWindow();
    } else {
        raise();
        activateWindow();
    }
    if (return_focus_ && return_focus_->isVisible() && return_focus_->isEnabled())
        return_focus_->setFocus(Qt::OtherFocusReason);
}

void Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (OnShow) OnShow();
}

bool Form::event(QEvent* event) {
    // A window's activation reaches every visible widget in it, so an MDI child behind the
    // active one hears it too: only the active child is being activated.
    if (event->type() == QEvent::WindowActivate && OnActivate && is_active_mdi_child_or_window()) OnActivate();
    if (event->type() == QEvent::WindowDeactivate && OnDeactivate) OnDeactivate();
    return QDialog::event(event);
}

void Form::keyPressEvent(QKeyEvent* event) {
    // A key that no control took. The dialog's own Enter/Escape handling is not wanted: a
    // form closes through its buttons and handlers.
    if (!(KeyPreview && delivering_) && run_key_down(event)) return event->accept();
    if (press_button_for(*event)) return event->accept();
    event->ignore();
}

// Enter clicks the default button and Esc the cancel button. (Alt+letter reaches the button
// or label that marks the letter through Qt's mnemonics, which also serve keys sent by code.)
bool Form::press_button_for(const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const bool escape = event.key() == Qt::Key_Escape;
    if (!enter && !escape) return false;
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (Form::of(b) != this || !b->isVisible() || !b->isEnabled()) continue;
        auto* ours = qobject_cast<Button*>(b);
        if ((enter && b->isDefault()) || (escape && ours && ours->Cancel)) {
            b->click();
            return true;
        }
    }
    return false;
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !isEnabled() && watched->isWidgetType() &&
        isAncestorOf(static_cast<QWidget*>(watched))) {
        // Disabling the form pushes the focus out of it (to another MDI child, which then
        // comes to the front): remember where it was.
        return_focus_ = static_cast<QWidget*>(watched);
        return_on_enable_ = true;
        return false;
    }
    if (event->type() != QEvent::KeyPress || delivering_ || !KeyPreview || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (Form::of(widget) != this) return false;
    return preview_key(watched, static_cast<QKeyEvent*>(event));
}

bool Form::preview_key(QObject* receiver, QKeyEvent* event) {
    if (run_key_down(event)) {
        event->accept();
        return true;
    }
    QString text = event->text();
    std::unique_ptr<QKeyEvent> replaced;
    if (OnKeyPress && text.size() == 1 && text[0].unicode() < 0x100) {
        char ch = static_cast<char>(text[0].unicode());
        const char before = ch;
        try {
            OnKeyPress(ch);
        } catch (const std::exception& e) {
            report_error(e);
            ch = 0;
        }
        if (ch == 0) {
            event->accept();
            return true;
        }
        if (ch != before) {
            const QChar qc = QChar::fromLatin1(ch);
            int qt_key = qc.toUpper().unicode();
            replaced = std::make_unique<QKeyEvent>(QEvent::KeyPress, qt_key, event->modifiers(), QString(qc));
        }
    }
    // Deliver the key now (to the control and, when it ignores it, its parents) with the
    // preview switched off, so the application's propagation does not preview it again.
    delivering_ = true;
    QEvent* delivered = replaced ? static_cast<QEvent*>(replaced.get()) : event;
    try {
        QCoreApplication::sendEvent(receiver, delivered);
    } catch (...) {
        delivering_ = false;
        throw;
    }
    delivering_ = false;
    event->accept();
    return true;
}

QMdiSubWindow* add_mdi_child(QMdiArea& area, Form& form) {
    // A form its constructor sized keeps that size inside its frame.
    const bool sized = form.testAttribute(Qt::WA_Resized);
    const QSize wanted = form.size();
    QMdiSubWindow* sub = area.addSubWindow(&form);
    sub->setWindowTitle(form.windowTitle());
    sub->setObjectName(form.objectName() + QStringLiteral("_window"));
    // Next to a maximised child (the main menu window) a new child opens at its own size in
    // front of it, not maximised behind it.
    sub->showNormal();
    form.show();
    if (sized) {
        const QSize frame = sub->size() - form.size();
        sub->resize(wanted + frame);
    }
    // The child stays inside the main window's area: no larger than it, its corner moved in.
    const QRect room = area.viewport()->rect();
    if (!room.isEmpty()) {
        const QSize fitted = sub->size().boundedTo(room.size()).expandedTo(sub->minimumSizeHint());
        if (fitted != sub->size()) sub->resize(fitted);
        QPoint at = sub->pos();
        at.setX(std::max(0, std::min(at.x(), room.width() - sub->width())));
        at.setY(std::max(0, std::min(at.y(), room.height() - sub->height())));
        if (at != sub->pos()) sub->move(at);
    }
    area.setActiveSubWindow(sub);
    sub->raise();
    return sub;
}

namespace {
Form* form_in(QMdiSubWindow* sub) {
    return qobject_cast<Form*>(sub->widget());
}
} // namespace

int mdi_child_count(QMdiArea& area, const std::function<bool(const Form&)>& test) {
    int count = 0;
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::CreationOrder))
        if (Form* f = form_in(sub); f && test(*f)) ++count;
    return count;
}

Form* bring_open_form_to_front(QMdiArea& area, const std::function<bool(const Form&)>& test, int limit) {
    int count = 0;
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::CreationOrder)) {
        Form* f = form_in(sub);
        if (!f || !test(*f)) continue;
        if (++count < limit) continue;
        if (sub->isMinimized()) sub->showNormal();
        sub->show();
        sub->raise();
        area.setActiveSubWindow(sub);
        return f;
    }
    return nullptr;
}

} // namespace platform::ui
