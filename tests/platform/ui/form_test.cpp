// Tests of the form base: key preview order, close query and close actions, modal results
// under the scripted and the desktop UI, the MDI instance rule, caption and colour.
#include "platform/ui/form.h"

#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"

namespace platform::ui {
namespace {

// Records in a log the keys a control gets.
class KeyRecorder : public QObject {
public:
    explicit KeyRecorder(std::vector<std::string>& log) : log_(log) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            log_.push_back("edit " + std::to_string(vk_of(*static_cast<QKeyEvent*>(event))));
        return false;
    }

private:
    std::vector<std::string>& log_;
};

// A form with one edit that records every key it gets, and a form handler that records the
// keys it previews.
class KeyForm : public Form {
public:
    KeyForm() : Form(nullptr, "KeyForm"), recorder(log) {
        auto* layout = new QVBoxLayout(this);
        Edit1 = new Edit(this, "Edit1");
        layout->addWidget(Edit1);
        Edit1->installEventFilter(&recorder);
        OnKeyDown = [this](int& key, ShiftState shift) {
            log.push_back("form " + std::to_string(key) + (shift & shift::Alt ? " alt" : ""));
            if (key == consume) key = 0;
        };
    }
    std::vector<std::string> log;
    KeyRecorder recorder;
    Edit* Edit1;
    int consume = 0;
};

TEST(FormTest, KeyPreviewShowsTheFormEachKeyBeforeTheFocusedControl) {
    KeyForm form;
    form.KeyPreview = true;
    set_focus(*form.Edit1);
    press_key(form, vk::F4);
    press_key(form, 'G', shift::Alt);
    EXPECT_EQ(form.log, (std::vector<std::string>{"form 115", "edit 115", "form 71 alt", "edit 71"}));
}

TEST(FormTest, KeyConsumedByThePreviewNeverReachesTheControl) {
    KeyForm form;
    form.KeyPreview = true;
    form.consume = vk::F4;
    set_focus(*form.Edit1);
    press_key(form, vk::F4);
    type_text(form, "ab");
    EXPECT_EQ(form.log, (std::vector<std::string>{"form 115", "form 65", "edit 65", "form 66", "edit 66"}));
    EXPECT_EQ(form.Edit1->Text(), "ab");
}

TEST(FormTest, KeyWithoutAVirtualKeyCodeIsNotConsumedByThePreview) {
    // Accented letters and symbols have no virtual key code here: they reach the preview as 0,
    // which must not read as "consumed".
    KeyForm form;
    form.KeyPreview = true;
    set_focus(*form.Edit1);
    type_text(form, "\u00E9-\u20AC");
    EXPECT_EQ(form.Edit1->Text(), "\u00E9-\u20AC");
    EXPECT_EQ(form.log,
              (std::vector<std::string>{"form 0", "edit 0", "form 0", "edit 0", "form 0", "edit 0"}));
}

TEST(FormTest, WithoutKeyPreviewTheFormSeesOnlyKeysNoControlTook) {
    KeyForm form;
    set_focus(*form.Edit1);
    type_text(form, "x");    // the edit takes it
    press_key(form, vk::F5); // the edit ignores it: it reaches the form
    EXPECT_EQ(form.log, (std::vector<std::string>{"edit 88", "edit 116", "form 116"}));
}

TEST(FormTest, ActiveControlTakesTheKeys) {
    KeyForm form;
    auto* other = new Edit(&form, "Edit2");
    form.Show();
    QApplication::setActiveWindow(&form);
    form.SetActiveControl(other);
    EXPECT_EQ(form.ActiveControl(), other);
    type_text(form, "q");
    EXPECT_EQ(other->Text(), "q");
    form.SetActiveControl(form.Edit1);
    EXPECT_EQ(form.ActiveControl(), form.Edit1);
    Edit stranger;
    form.SetActiveControl(&stranger); // not on this form: nothing happens
    EXPECT_EQ(form.ActiveControl(), form.Edit1);
}

TEST(FormTest, KeyPressHandlerCanChangeOrSwallowTheCharacter) {
    KeyForm form;
    form.KeyPreview = true;
    form.OnKeyPress = [](char& ch) {
        if (ch == '!')
            ch = 0;
        else if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    };
    set_focus(*form.Edit1);
    type_text(form, "ab!c");
    EXPECT_EQ(form.Edit1->Text(), "ABC");
}

TEST(FormTest, CharacterCaseOfAnEdit) {
    Edit edit;
    edit.SetCharCase(CharCase::Upper);
    type_text(edit, "abC1");
    EXPECT_EQ(edit.Text(), "ABC1");
}

TEST(FormTest, CloseQueryRefusesAndCloseActionDecides) {
    struct Case {
        bool allow;
        CloseAction action;
        bool closed;
        bool visible_after;
        bool freed;
    };
    const Case cases[] = {
        {false, CloseAction::Hide, false, true, false},
        {true, CloseAction::None, false, true, false},
        {true, CloseAction::Hide, true, false, false},
        {true, CloseAction::Free, true, false, true},
    };
    for (const Case& c : cases) {
        auto* form = new Form(nullptr, "Closing");
        QPointer<Form> alive(form);
        int queries = 0;
        form->OnCloseQuery = [&](bool& can) {
            ++queries;
            can = c.allow;
        };
        form->OnClose = [&](CloseAction& a) { a = c.action; };
        form->Show();
        EXPECT_EQ(form->Close(), c.closed) << static_cast<int>(c.action);
        EXPECT_EQ(queries, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(alive.isNull(), c.freed);
        if (alive) {
            EXPECT_EQ(alive->isVisible(), c.visible_after);
            delete alive;
        }
    }
}

// A dialog with OK and Cancel buttons carrying their modal results.
class AskForm : public Form {
public:
    AskForm() : Form(nullptr, "AskForm") {
        SetCaption("Question");
        auto* layout = new QVBoxLayout(this);
        BtnOK = new Button(this, "BtnOK", "OK", ModalResult::OK);
        BtnCancel = new Button(this, "BtnCancel", "Cancel", ModalResult::Cancel);
        layout->addWidget(BtnOK);
        layout->addWidget(BtnCancel);
    }
    Button* BtnOK;
    Button* BtnCancel;
};

TEST(FormTest, ModalRunUnderTheScriptedUiGivesTheResultOfTheTestsCallback) {
    ScriptedUi scripted;
    AskForm form;
    scripted.expect_dialog([](QDialog& d) {
        auto& f = static_cast<Form&>(d);
        EXPECT_TRUE(f.Modal());
        click(control<Button>(f, "BtnCancel"));
        return f.GetModalResult();
    });
    EXPECT_EQ(form.ShowModal(scripted), ModalResult::Cancel);
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].caption, "Question");
    EXPECT_EQ(scripted.calls()[0].text, "AskForm");
    EXPECT_FALSE(form.Modal());
}

TEST(FormTest, ModalRunUnderTheDesktopUiEndsWithTheResultOfItsButton) {
    DesktopUi desktop;
    struct Case {
        const char* button;
        ModalResult expected;
    };
    for (const Case c : {Case{"BtnOK", ModalResult::OK}, Case{"BtnCancel", ModalResult::Cancel}}) {
        AskForm form;
        QTimer::singleShot(0, &form, [&form, c] { click(control<Button>(form, c.button)); });
        EXPECT_EQ(form.ShowModal(desktop), c.expected) << c.button;
        EXPECT_FALSE(form.isVisible());
    }
}

TEST(FormTest, ModalResultWaitsForTheCloseQuery) {
    DesktopUi desktop;
    AskForm form;
    int queries = 0;
    form.OnCloseQuery = [&](bool& can) { can = ++queries > 1; };
    QTimer::singleShot(0, &form, [&form] {
        click(*form.BtnOK); // refused: the form stays
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.GetModalResult(), ModalResult::None);
        click(*form.BtnCancel);
    });
    EXPECT_EQ(form.ShowModal(desktop), ModalResult::Cancel);
    EXPECT_EQ(queries, 2);
}

TEST(FormTest, EnterAndEscWorkTheButtonsWhenNobodyTookTheKeyAndAltLetterFocusesTheMarkedControl) {
    ScriptedUi scripted;
    AskForm form;
    auto* edit = new Edit(&form, "Edit1");
    auto* label = new QLabel("&Name", &form);
    label->setBuddy(edit);
    form.BtnOK->setDefault(true);
    form.BtnCancel->Cancel = true;
    struct Case {
        int vk;
        ShiftState shift;
        ModalResult expected;
    };
    const Case cases[] = {
        {vk::Return, shift::None, ModalResult::OK},
        {vk::Escape, shift::None, ModalResult::Cancel},
    };
    for (const Case& c : cases) {
        scripted.expect_dialog([&](QDialog&) {
            form.Show();
            QApplication::setActiveWindow(&form);
            press_key(form, 'N', shift::Alt); // the label's buddy takes the focus
            EXPECT_EQ(form.ActiveControl(), edit);
            press_key(form, c.vk, c.shift);
            return form.GetModalResult();
        });
        EXPECT_EQ(form.ShowModal(scripted), c.expected) << c.vk;
    }
}

class LimitedForm : public Form {
public:
    explicit LimitedForm(int n) : Form(nullptr, "Limited" + std::to_string(n)) {}
};
class OtherForm : public Form {};

TEST(FormTest, MdiInstanceRuleRestoresTheInstanceThatReachedTheLimit) {
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    // What the menu does for a class limited to two windows.
    auto open = [&area](int n) -> Form* {
        if (Form* f = bring_open_form_to_front<LimitedForm>(area, 2)) return f;
        auto* f = new LimitedForm(n);
        add_mdi_child(area, *f);
        return f;
    };
    add_mdi_child(area, *new OtherForm);
    Form* first = open(1);
    Form* second = open(2);
    EXPECT_NE(first, second);
    second->MdiWindow()->showMinimized();
    area.setActiveSubWindow(first->MdiWindow());
    Form* third = open(3);
    EXPECT_EQ(third, second);
    EXPECT_FALSE(second->MdiWindow()->isMinimized());
    EXPECT_EQ(area.activeSubWindow(), second->MdiWindow());
    EXPECT_EQ(mdi_child_count(area, [](const Form& f) { return dynamic_cast<const LimitedForm*>(&f); }), 2);
    EXPECT_EQ(area.subWindowList().size(), 3);

    // Freed on close, the class has room for one again.
    first->OnClose = [](CloseAction& a) { a = CloseAction::Free; };
    EXPECT_TRUE(first->Close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area.subWindowList().size(), 2);
    Form* fourth = open(4);
    EXPECT_EQ(fourth->objectName(), "Limited4");
}

TEST(FormTest, MdiChildClosesToMinimisedByDefault) {
    QMdiArea area;
    area.show();
    auto* f = new Form(nullptr, "Child");
    add_mdi_child(area, *f);
    EXPECT_FALSE(f->Close());
    EXPECT_TRUE(f->MdiWindow()->isMinimized());
}

// A window's activation reaches every widget in it: of the MDI children only the area's active
// one hears it as its own (a maximised child behind must not take the front for it).
TEST(FormTest, OnlyTheActiveMdiChildIsActivatedWithItsWindow) {
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto* behind = new Form(nullptr, "Behind");
    auto* front = new Form(nullptr, "Front");
    add_mdi_child(area, *behind);
    add_mdi_child(area, *front);
    area.setActiveSubWindow(front->MdiWindow());
    int behind_activated = 0, front_activated = 0;
    behind->OnActivate = [&] { ++behind_activated; };
    front->OnActivate = [&] { ++front_activated; };
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(behind, &activate);
    QCoreApplication::sendEvent(front, &activate);
    EXPECT_EQ(behind_activated, 0);
    EXPECT_EQ(front_activated, 1);
    // A form of its own window is activated with it.
    Form alone(nullptr, "Alone");
    int alone_activated = 0;
    alone.OnActivate = [&] { ++alone_activated; };
    QCoreApplication::sendEvent(&alone, &activate);
    EXPECT_EQ(alone_activated, 1);
}

TEST(FormTest, CaptionColourAndFontAsSet) {
    Form form(nullptr, "Styled");
    form.SetCaption("Department Maintenance");
    form.SetColor(QColor(0, 128, 128));
    QFont font = form.font();
    font.setBold(true);
    form.setFont(font);
    EXPECT_EQ(form.Caption(), "Department Maintenance");
    EXPECT_EQ(form.Color(), QColor(0, 128, 128));
    EXPECT_TRUE(form.font().bold());
    int shown = 0, activated = 0;
    form.OnShow = [&] { ++shown; };
    form.OnActivate = [&] { ++activated; };
    form.Show();
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_GE(activated, 1);
}

} // namespace
} // namespace platform::ui
