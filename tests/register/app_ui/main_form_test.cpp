// The main window: its components, the touch keys, the key events of the idle prompt, the
// device messages and the touch main menu's overlay and prompt keypads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/window_messages.h"
#include "register/app/app_sale_features.h"
#include "register/app/main_form.h"
#include "register/app/touch_keys.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/keyboard_record.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register/sale/sale_hosts.h"
#include "register/signin/jinput.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

using platform::ui::ShiftState;
namespace shift = platform::ui::shift;

// The key presses a widget receives (virtual key and shift state).
class MainFormKeyRecorder : public QObject {
public:
    std::vector<std::pair<int, ShiftState>> presses;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int vk = platform::ui::vk_of(*key);
            // The modifier keys' own presses are left out, so the number of entries is the number
            // of real strokes; a modifier shows up only in the shift state of the key it goes
            // with.
            if (vk != platform::ui::vk::Shift && vk != platform::ui::vk::Control && vk != platform::ui::vk::Menu)
                presses.emplace_back(vk, platform::ui::shift_of(*key));
        }
        // The widget still gets the key, so a test can compare what was pressed with what the edit
        // then holds.
        return false;
    }
};

// The fixture builds the real window and replaces the two ways out of it with recorders:
// runKeyPath for touch functions and handleKeyPress for keys. Tests feed clicks, key events or
// device messages in and then read the recorders, the prompt, the type-ahead or the diagnostic
// log. The form is not shown by default, and the idle prompt exists only after make_prompt.
class MainFormTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        // Set by hand after the load, so the log is on whatever the settings records say; the
        // tests of touch functions read its lines.
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        // The call is recorded before it may throw, so a function that fails still counts as
        // having been run.
        form->runKeyPath = [this](int key, int function) {
            path_calls.emplace_back(key, function);
            if (throw_in_path) throw std::runtime_error("broken key");
        };
        form->handleKeyPress = [this](int key) { handled_keys.push_back(key); };
    }
    void TearDown() override {
        // The prompt lives in the context but sits on the form's panel and uses the fixture's
        // buffer. It has to go before both of them.
        context.InfoLine.reset();
        form.reset();
    }
    // The idle prompt in the entry area, shown.
    reg::T_atget_field& make_prompt() {
        // Replaces any earlier prompt, so a reference returned by an earlier call must not be used
        // again.
        context.InfoLine = std::make_shared<reg::T_atget_field>(context.prompts(), form->sDrawbox_0_40,
                                                                reg::PromptBuffer(prompt_buffer));
        context.InfoLine->Show(false);
        return *context.InfoLine;
    }
    void set_prompt_text(const std::string& text) { context.InfoLine->Edit()->SetText(text); }
    // A bare button with nothing but its tag: the click handler is given the button directly and
    // reads what to do from the property. The caller owns the button and must keep it alive for as
    // long as it is clicked.
    std::unique_ptr<QPushButton> touch_key(int tag) {
        auto key = std::make_unique<QPushButton>();
        key->setProperty("touchTag", tag);
        return key;
    }
    void terminal(shared::TermTagField field, std::int64_t value) {
        fx.set_terminal_number(field, value);
        // The context works on loaded settings, so a changed terminal value takes effect only
        // after another load.
        context.LoadSettingsRecords();
    }
    std::vector<std::string> log_lines() const {
        return fx.diagnostic_log_texts();
    }
    void write_touch_ini(const std::string& text) {
        testsupport::write_text_file(fx.term + "/touch.ini", text);
        // The touch file is cached; without this a file written by the test could go unread in
        // favour of the earlier contents.
        reg::FreeTouchIniCache(context);
        reg::SetTouchCellWidth(context, 50);
        reg::SetTouchCellHeight(context, 40);
    }

    std::unique_ptr<reg::TForm1> form;
    std::array<char, 36> prompt_buffer{};
    std::vector<std::pair<int, int>> path_calls;
    std::vector<int> handled_keys;
    bool throw_in_path = false;
};

TEST_F(MainFormTest, ComponentsAreNamedStatusBarHasTenPanelsAndTimersAreStopped) {
    EXPECT_EQ(form->windowTitle().toStdString(), "Orvanta POS");
    for (const char* name :
         {"sDrawbox_0_0", "DrawGrid_RCPT", "sDrawbox_0_0t", "sDrawbox_0_0b", "sDrawbox_0_0s", "sDrawbox_0_40",
          "sDrawbox_7_40", "sDrawbox_7_80", "sDrawbox_17_40", "sDrawbox_17_60", "sDrawbox_10_40", "lblCustEmail",
          "sDrawbox_Product_Info", "sDrawbox_Product_Image", "Image_Product_Image", "sDrawbox_Customer_Image",
          "Image_Customer_Image", "sDrawbox_Main_Image", "Image_Main_Image", "sDrawbox_Scale",
          "sDrawbox_Scale_Label1", "sDrawbox_Scale_Label2", "sDrawbox_0_0M", "sDrawbox_0_0Mb", "Panel_Loading",
          "Panel_LoadingMessage", "pbarPanelLoading", "StatusBar", "scr_pos_7_40", "scr_pos_7_60",
          "scr_pos_7_80", "scr_pos_7_90", "scr_pos_18_40", "scr_pos_22_50", "scr_pos_25_70", "scr_pos_10_40",
          "scr_pos_16_70", "scr_pos_0_20", "scr_pos_5_30"}) {
        EXPECT_NE(form->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(form->DrawGrid_RCPT->columnCount(), 1);
    // A hundred rows are numbered 0 to 99, so the height check on row 99 looks at the last one.
    EXPECT_EQ(form->DrawGrid_RCPT->rowCount(), 100);
    EXPECT_EQ(form->DrawGrid_RCPT->rowHeight(99), 15);
    EXPECT_EQ(form->DrawGrid_RCPT->selectionBehavior(), QAbstractItemView::SelectRows);

    ASSERT_EQ(form->StatusBar->PanelCount(), 10);
    form->SetStatusPanelText(9, "last");
    EXPECT_EQ(form->StatusPanelText(9), "last");

    // Five of these timers have interval 0. A QTimer started like that fires on each pass of the
    // event loop, so they must be stopped here and need a real interval before they are started.
    const std::vector<std::pair<QTimer*, int>> timers = {
        {form->Timer1, 100},         {form->TimerClr_Scr, 500},
        {form->Timer_Touch_Scr, 50}, {form->tmrFlgPreExitMouseDownReversal, 5000},
        {form->PinpadTimeout, 45000}, {form->TimerClerkTimeout, 0},
        {form->Timerdraw_time, 0},   {form->SlideShow_Timer, 0},
        {form->TimerScrnSaver, 0},   {form->Scale_Timer, 0}};
    for (const auto& [timer, interval] : timers) {
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
        EXPECT_EQ(timer->interval(), interval) << timer->objectName().toStdString();
    }
    EXPECT_TRUE(form->sDrawbox_0_0M->isHidden());
    EXPECT_TRUE(form->sDrawbox_0_0Mb->isHidden());
}

TEST_F(MainFormTest, ServicesWriteCellsStatusAndLoadingPanel) {
    form->SetCellText("scr_pos_7_60", "12.34");
    EXPECT_EQ(form->CellText("scr_pos_7_60"), "12.34");
    form->SetCellVisible("scr_pos_10_60", false);
    EXPECT_FALSE(form->CellVisible("scr_pos_10_60"));
    form->SetCellGeometry("sDrawbox_7_40", {10, 20, 300, 40});
    EXPECT_EQ(form->CellGeometry("sDrawbox_7_40"), (reg::ScreenRect{10, 20, 300, 40}));
    // A name the form does not have is ignored and reads empty.
    form->SetCellText("scr_pos_99_99", "x");
    EXPECT_EQ(form->CellText("scr_pos_99_99"), "");
    EXPECT_FALSE(form->CellVisible("scr_pos_99_99"));

    form->ShowStatusText("Loading tables");
    // One call writes the text in two places: panel 0 of the status bar and the message of the
    // loading panel.
    EXPECT_EQ(form->StatusPanelText(0), "Loading tables");
    EXPECT_EQ(form->Panel_LoadingMessage->Caption(), "Loading tables");
    form->SetLoadingProgress(3, 10);
    EXPECT_EQ(form->pbarPanelLoading->value(), 3);
    EXPECT_EQ(form->pbarPanelLoading->maximum(), 10);
    form->SetFormColor(0x00336699);
    EXPECT_EQ(form->FormColor(), 0x00336699u);
}

TEST_F(MainFormTest, FunctionKeyRunsFromTheMessageLoopBetweenItsLogLines) {
    make_prompt();
    set_prompt_text("123");
    // Number 0 (an unknown function name) does nothing.
    auto none = touch_key(reg::touch_tag::Function);
    // The low part of a function tag is the function's number. With 0 there is nothing to run, and
    // the loop pass below shows that nothing was left waiting either.
    form->SpeedButton0Click(none.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(path_calls.empty());

    auto key = touch_key(reg::touch_tag::Function | 35);
    // The click only prepares: it copies the prompt's text to the entry line and stores 35 as the
    // tag of the touch timer. The function runs later from the event loop, after the click handler
    // has returned.
    form->SpeedButton0Click(key.get());
    EXPECT_TRUE(path_calls.empty()) << "never inside the click";
    EXPECT_EQ(context.EntryText(), "123");
    EXPECT_EQ(reg::ComponentTag(*form->Timer_Touch_Scr), 35);
    QCoreApplication::processEvents();
    // A touch function reaches the key path with key 0 and its own number, here the pair 0 and 35.
    ASSERT_EQ(path_calls, (std::vector<std::pair<int, int>>{{0, 35}}));
    const auto lines = log_lines();
    // Checked with ASSERT because the next line subtracts 2 from the unsigned size, which would
    // wrap round on a shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], reg::kTouchRunBegin);
    EXPECT_EQ(lines.back(), reg::kTouchRunDone);

    // While a payment is taken nothing runs; the key runs once when the payment is over.
    context.inPayment = true;
    form->SpeedButton0Click(key.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(path_calls.size(), 1u);
    // The timer is what holds the key: it stays active for as long as the payment lasts, and the
    // function's number stays with it.
    EXPECT_TRUE(form->Timer_Touch_Scr->isActive()) << "the key is kept for after the payment";
    const auto wait_ms = [](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    // The timer's interval is 50 ms, so 200 ms covers about four ticks. The key is held back on
    // each of them, not just on the first.
    wait_ms(200);
    EXPECT_EQ(path_calls.size(), 1u) << "nothing runs while the payment goes on";
    context.inPayment = false;
    wait_ms(200);
    EXPECT_EQ(path_calls, (std::vector<std::pair<int, int>>{{0, 35}, {0, 35}}));
    // Another three ticks or so, to show that the timer stopped after the run and does not repeat
    // the function.
    wait_ms(150);
    EXPECT_EQ(path_calls.size(), 2u) << "the kept key runs once";
    EXPECT_FALSE(form->Timer_Touch_Scr->isActive());
}

TEST_F(MainFormTest, KeysAreIgnoredWithoutAVisiblePrompt) {
    auto key = touch_key(reg::touch_tag::Function | 35);
    // Two different states are covered: first there is no prompt at all, then there is one whose
    // panel is hidden. Neither click may run the function, and the first must not fail on the
    // absent prompt.
    form->SpeedButton0Click(key.get());
    make_prompt().Panel()->hide();
    form->SpeedButton0Click(key.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(path_calls.empty());
}

TEST_F(MainFormTest, ItemKeyTakesTheTypedNumberAsPendingFactor) {
    make_prompt();
    context.touchMenuList.push_back({nullptr, "4711", reg::touch_kind::Item, nullptr, 0, nullptr, 1});
    // The number in an action tag counts from 1: tag 1 means entry 0 of the touch menu list, the
    // item 4711 added above.
    auto key = touch_key(reg::touch_tag::Action | 1);
    struct Case {
        const char* typed;
        double quantity;
    };
    // A whole number is taken as it is, while the 2.5 typed with a decimal point comes out a
    // hundred times larger: 2.5 x 100 = 250.
    for (const Case& c : {Case{"2", 2.0}, Case{"2.5", 250.0}}) {
        // The click itself sets the factor and its flag, so both are put back before the next
        // number; otherwise the second round would start with the first one's quantity.
        context.MultiplyPending = false;
        context.Quantity = 1.0;
        path_calls.clear();
        set_prompt_text(c.typed);
        form->SpeedButton0Click(key.get());
        EXPECT_DOUBLE_EQ(context.Quantity, c.quantity) << c.typed;
        EXPECT_TRUE(context.MultiplyPending) << c.typed;
        // The typed number has moved into the quantity, and the item's code takes its place on the
        // prompt and in the entry line, as though the clerk had typed 4711. Function 9 then runs
        // on that entry.
        EXPECT_EQ(context.InfoLine->Edit()->Text(), "4711");
        EXPECT_EQ(context.EntryText(), "4711");
        QCoreApplication::processEvents();
        EXPECT_EQ(path_calls, (std::vector<std::pair<int, int>>{{0, 9}})) << c.typed;
    }
    // A tag beyond the list is ignored.
    path_calls.clear();
    // Entry 2 of a list that holds one: the number is checked against the list before it is used.
    auto beyond = touch_key(reg::touch_tag::Action | 2);
    form->SpeedButton0Click(beyond.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(path_calls.empty());
}

TEST_F(MainFormTest, ActionKeysRunTheirFunctions) {
    make_prompt();
    struct Case {
        int kind;
        int function;
        const char* prompt_after;
        const char* entry_after;
    };
    // The kinds differ in where the key's code M1 goes. A department key leaves the typed 5 as the
    // entry and puts M1 in PendingDepartment. Modifier and program keys replace both prompt and
    // entry with M1. A front screen key writes M1 on the prompt only, so the entry line still
    // reads "old".
    for (const Case& c : {Case{reg::touch_kind::Department, 181, "5", "5"}, Case{reg::touch_kind::Modifier, 195, "M1", "M1"},
                          Case{reg::touch_kind::Program, 202, "M1", "M1"},
                          Case{reg::touch_kind::FrontScreen, 203, "M1", "old"}}) {
        context.touchMenuList.clear();
        context.touchMenuList.push_back({nullptr, "M1", c.kind, nullptr, 0, nullptr, 1});
        context.PendingDepartment.clear();
        // A text that no key produces, so that an entry line left alone can be told from one that
        // was written.
        context.SetEntryText("old");
        set_prompt_text("5");
        path_calls.clear();
        auto key = touch_key(reg::touch_tag::Action | 1);
        form->SpeedButton0Click(key.get());
        QCoreApplication::processEvents();
        EXPECT_EQ(path_calls, (std::vector<std::pair<int, int>>{{0, c.function}})) << c.kind;
        EXPECT_EQ(context.InfoLine->Edit()->Text(), c.prompt_after) << c.kind;
        EXPECT_EQ(context.EntryText(), c.entry_after) << c.kind;
        EXPECT_EQ(context.PendingDepartment, c.kind == reg::touch_kind::Department ? "M1" : "") << c.kind;
        EXPECT_FALSE(context.MultiplyPending) << "only item keys take a factor";
    }
    // Another kind does nothing.
    context.touchMenuList[0].kind = reg::touch_kind::ClerkAutoLogin;
    path_calls.clear();
    auto key = touch_key(reg::touch_tag::Action | 1);
    form->SpeedButton0Click(key.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(path_calls.empty());
    // The list belongs to the context, not to this test's scope, so the entry is taken out again.
    context.touchMenuList.clear();
}

TEST_F(MainFormTest, EntryKeyPressDropsControlCharactersAndTheClearKey) {
    // The clear key is whatever character the keyboard layout gives function 162; here it is q.
    // The same letter would pass under another layout.
    context.KeyboardLayout.SetU16At(reg::KeyboardRecord::FunctionKeyPos(162), 'q');
    // Pairs of what is typed and what is left, where 0 means dropped. The control codes 3, 8, 22
    // and 24 pass: copy, backspace, paste and cut as an edit receives them. Return and Escape are
    // dropped as characters.
    for (const auto& [typed, kept] : std::vector<std::pair<char, char>>{
             {3, 3}, {8, 8}, {22, 22}, {24, 24}, {1, 0}, {13, 0}, {27, 0}, {'a', 'a'}, {'q', 0}}) {
        // The handler changes the character through its reference, so it gets a copy and the typed
        // one stays available for the failure message.
        char key = typed;
        form->EntryKeyPress(key);
        EXPECT_EQ(key, kept) << int{typed};
    }
    EXPECT_TRUE(form->IsClearKeyChar('q'));
    EXPECT_FALSE(form->IsClearKeyChar('a'));
}

TEST_F(MainFormTest, InputGateKeepsTheFormsKeysForTheIdlePromptInOrder) {
    auto& field = make_prompt();
    MainFormKeyRecorder recorder;
    field.Edit()->installEventFilter(&recorder);
    const auto type = [&](const char* text) {
        // The key code is Key_A whatever the text; the edit inserts the event's text, so only that
        // matters for what is read back below.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(field.Edit(), &press);
    };
    // While a key runs the prompt sees nothing; the keys wait in the type-ahead.
    context.InputGate = reg::RegisterContext::InputGateState::Closed;
    type("a");
    EXPECT_TRUE(recorder.presses.empty());
    EXPECT_TRUE(context.TypeAhead.empty());
    // A closed gate keeps the key in the form's list only; the context's TypeAhead text stays
    // empty.
    EXPECT_EQ(form->TypeAheadKeys().Size(), 1u);

    context.InputGate = reg::RegisterContext::InputGateState::Buffering;
    type("a");
    type("7");
    EXPECT_TRUE(recorder.presses.empty());
    // While buffering, a key goes into both places. TypeAhead therefore reads only a7, from these
    // two keys, while the form's list holds three, counting the one from the closed gate.
    EXPECT_EQ(context.TypeAhead, "a7");
    EXPECT_EQ(form->TypeAheadKeys().Size(), 3u);

    // Open again: a key typed while earlier ones wait goes behind them, and the waiting keys
    // reach the prompt in the order they came.
    context.InputGate = reg::RegisterContext::InputGateState::Open;
    type("b");
    // The gate is open, yet the b must not overtake the three waiting keys, or the prompt would
    // read baa7.
    EXPECT_TRUE(recorder.presses.empty());
    EXPECT_EQ(form->TypeAheadKeys().Size(), 4u);
    form->ReplayTypeAhead();
    // The replayed keys arrive as ordinary key events, so the recorder on the edit sees all four:
    // a, a, 7 and b.
    EXPECT_EQ(recorder.presses.size(), 4u);
    EXPECT_EQ(field.Edit()->text().toStdString(), "aa7b");
    EXPECT_TRUE(form->TypeAheadKeys().Empty());

    // With nothing waiting an open gate lets a key straight through.
    type("c");
    EXPECT_EQ(recorder.presses.size(), 5u);
    EXPECT_EQ(field.Edit()->text().toStdString(), "aa7bc");
    field.Edit()->removeEventFilter(&recorder);
}

// A key press with its text, as the keyboard sends it.
QKeyEvent main_form_press(char ch) {
    // Return needs its own branch because the character code 13 is not Qt's code for the Return
    // key.
    if (ch == '\r') return QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // For digits the character code equals Qt's key code, which is all the callers use besides
    // Return.
    return QKeyEvent(QEvent::KeyPress, ch, Qt::NoModifier, QString(QChar(ch)));
}

// A scanner whose messages each bring the next of its codes, as the register's scanner does.
class MainFormScanner : public reg::RegisterDevices {
public:
    std::vector<std::string> posted;
    std::string current;
    std::string scanner_data(bool) override { return current; }
    // Each message takes the oldest waiting code and makes it the current one. With no code
    // waiting the current one stays as it was.
    void next_posted_scan() override {
        if (posted.empty()) return;
        current = posted.front();
        posted.erase(posted.begin());
    }
    void put_scan_data(const std::string& raw) override { current = raw; }
};

TEST_F(MainFormTest, KeysAndScansThatComeWhileAKeyRunsRunInTheOrderTheyCame) {
    auto& field = make_prompt();
    // Only keys registered as entry keys end an entry and reach handleKeyPress, so both Return and
    // the scan code have to be added first.
    reg::AddEntryKey(context, 13);
    reg::AddEntryKey(context, reg::entry_key::ScanCode);
    MainFormScanner scanner;
    // The prompts keep a pointer to this local scanner; it is taken back at the end of the test,
    // before the scanner goes out of scope.
    context.prompts().set_devices(&scanner);
    const auto type = [&](const std::string& text) {
        for (char ch : text) {
            QKeyEvent press = main_form_press(ch);
            QApplication::sendEvent(field.Edit(), &press);
        }
    };
    // What the key path was given: the key and the entry line (the scanned text for a scan);
    // the first key's work takes long enough for the clerk to type on.
    std::vector<std::pair<int, std::string>> taken;
    // The first key's work closes the gate and types 7 and Return while the replay is still under
    // way. Those two keys must queue behind the entries already waiting.
    form->handleKeyPress = [&](int key) {
        taken.emplace_back(key, key == reg::entry_key::ScanCode ? context.DeviceBuffer : context.EntryText());
        // The real key path would leave an empty prompt for the next entry. Without this the
        // second typed code would be appended to the first.
        field.Edit()->clear();
        if (taken.size() == 1) {
            context.InputGate = reg::RegisterContext::InputGateState::Closed;
            type("7\r");
            context.InputGate = reg::RegisterContext::InputGateState::Open;
        }
    };

    // A key runs: the clerk types two codes, the scanner reads one between them.
    context.InputGate = reg::RegisterContext::InputGateState::Closed;
    type("1001\r");
    scanner.posted.push_back("712345678904");
    form->DeviceMessage(platform::ui::WM_SCANNER_DATA);
    type("1003\r");
    EXPECT_TRUE(taken.empty()) << "nothing runs while the key runs";
    // Five keys for 1001 and its Return, one entry for the scan, five more for 1003: 11. The scan
    // takes its place in the same list as the keys, which is what keeps the order.
    EXPECT_EQ(form->TypeAheadKeys().Size(), 11u);
    // Replaying is refused while the gate is closed: nothing runs and nothing may be lost, since
    // the same entries are expected after the gate opens.
    form->ReplayTypeAhead();
    EXPECT_TRUE(taken.empty()) << "the gate is still closed";

    context.InputGate = reg::RegisterContext::InputGateState::Open;
    form->ReplayTypeAhead();
    // The scan keeps its place between the two typed codes, and the 7 typed during the first key's
    // work comes last, behind 1003.
    const std::vector<std::pair<int, std::string>> wanted = {
        {13, "1001"}, {reg::entry_key::ScanCode, "712345678904"}, {13, "1003"}, {13, "7"}};
    EXPECT_EQ(taken, wanted);
    EXPECT_TRUE(form->TypeAheadKeys().Empty());
    context.prompts().set_devices(nullptr);
}

TEST_F(MainFormTest, TouchKeysPressedWhileAKeyRunsRunOnceInTurnWithTypedKeys) {
    auto& field = make_prompt();
    reg::AddEntryKey(context, 13);
    // One list of what ran, in order: a touch function as "touch N", a typed key's entry line.
    std::vector<std::string> ran;
    // Both recorders write to one list, because two separate lists could not show how touch
    // functions and typed keys follow each other.
    form->runKeyPath = [&](int, int function) { ran.push_back("touch " + std::to_string(function)); };
    form->handleKeyPress = [&](int) {
        ran.push_back("typed " + context.EntryText());
        field.Edit()->clear();
    };
    const auto type = [&](const std::string& text) {
        for (char ch : text) {
            QKeyEvent press = main_form_press(ch);
            QApplication::sendEvent(field.Edit(), &press);
        }
    };
    // Touch functions run from a timer with a 50 ms interval, so 300 ms gives several of them time
    // to run one after another.
    const auto settle = [] {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    auto clerk = touch_key(reg::touch_tag::Function | 4);
    auto other = touch_key(reg::touch_tag::Function | 35);

    // A sale is finishing: CLERK pressed, a code typed, another function key.
    context.InputGate = reg::RegisterContext::InputGateState::Closed;
    form->SpeedButton0Click(clerk.get());
    type("1001\r");
    form->SpeedButton0Click(other.get());
    settle();
    EXPECT_TRUE(ran.empty()) << "nothing runs while the key runs";
    // One entry for each touch key and five for 1001 with its Return: 1 + 5 + 1 = 7.
    EXPECT_EQ(form->TypeAheadKeys().Size(), 7u);

    context.InputGate = reg::RegisterContext::InputGateState::Open;
    // The replay starts a touch function that runs only later from the event loop, so the typed
    // code behind it has to wait for it. The loop passes that follow let the rest of the list come
    // through.
    form->ReplayTypeAhead();
    settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"touch 4", "typed 1001", "touch 35"}));
    EXPECT_TRUE(form->TypeAheadKeys().Empty());

    // At the ready prompt a touch key runs at once, kept nowhere.
    ran.clear();
    form->SpeedButton0Click(clerk.get());
    // With the gate open and nothing waiting, the click goes straight to the timer and does not
    // pass through the type-ahead, although the function itself still runs from the loop.
    EXPECT_TRUE(form->TypeAheadKeys().Empty());
    settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"touch 4"}));
}

TEST_F(MainFormTest, TheTypeAheadKeepsWhatTheRegisterCannotTakeYet) {
    // Where a key typed now goes: into the type-ahead while the register cannot take it, to
    // the prompt (or the input that has the key) when it can.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool to_own_input; // the key goes to an edit of the window that is not the prompt
        bool kept;
    };
    using Gate = reg::RegisterContext::InputGateState;
    // An edit in the same window, even on the same panel as the prompt, but not the prompt's own
    // edit.
    platform::ui::Edit own_input(form->sDrawbox_0_40, "OwnInput");
    const Case cases[] = {
        {"a key runs", [&] { context.InputGate = Gate::Closed; }, false, true},
        {"a key is being taken", [&] { context.InputGate = Gate::Buffering; }, false, true},
        {"the register starts (no prompt yet)", [&] { context.InfoLine.reset(); }, false, true},
        {"the prompt is hidden", [&] { context.InfoLine->Hide(); }, false, true},
        {"a key runs, an input of the window", [&] { context.InputGate = Gate::Closed; }, true, true},
        {"idle", [] {}, false, false},
        {"idle, an input of the window", [] {}, true, false},
        {"the prompt is hidden, an input of the window", [&] { context.InfoLine->Hide(); }, true, false},
    };
    // Each round starts from the same state: nothing waiting, the gate open and a new visible
    // prompt. The new prompt undoes a case that hid the last one or removed it altogether.
    for (const Case& c : cases) {
        form->DiscardTypeAhead();
        context.InputGate = Gate::Open;
        auto& field = make_prompt();
        field.Edit()->clear();
        own_input.clear();
        c.arrange();
        // With the prompt removed there is no edit to type into, so the key goes to the window
        // itself, as it would during start-up.
        QWidget* target = c.to_own_input     ? static_cast<QWidget*>(&own_input)
                          : context.InfoLine ? static_cast<QWidget*>(context.InfoLine->Edit())
                                             : static_cast<QWidget*>(form.get());
        QKeyEvent press = main_form_press('5');
        QApplication::sendEvent(target, &press);
        // A gate that is not open keeps the key for either target. A missing or hidden prompt
        // keeps only keys meant for the prompt; another input of the window still gets its own.
        EXPECT_EQ(form->TypeAheadKeys().Size(), c.kept ? 1u : 0u) << c.what;
        if (c.to_own_input) {
            EXPECT_EQ(own_input.text().toStdString(), c.kept ? "" : "5") << c.what;
        }
        // The reference to the prompt is used only for a key that was let through. In the case
        // that removes the prompt the key is kept, so the dangling reference is not touched.
        if (!c.kept && !c.to_own_input) {
            EXPECT_EQ(field.Edit()->text().toStdString(), "5") << c.what;
        }
    }
    // The register empties its keyboard buffer: what waits is dropped.
    context.InputGate = Gate::Closed;
    QKeyEvent waiting = main_form_press('8');
    QApplication::sendEvent(context.InfoLine->Edit(), &waiting);
    EXPECT_EQ(form->TypeAheadKeys().Size(), 1u);
    form->DiscardTypeAhead();
    EXPECT_TRUE(form->TypeAheadKeys().Empty());
    context.InputGate = Gate::Open;
}

TEST_F(MainFormTest, TextCellsGrowWithinTheirAreaToShowTheirTextWhole) {
    // The total area's caption and amount in the large font of a screen layout: a caption
    // grows to the right, a right-aligned amount to the left, both within the area; a text
    // that fits leaves the cell as it is.
    form->sDrawbox_7_40->setGeometry(0, 0, 440, 60);
    QLabel* caption = form->Cell("scr_pos_7_40");
    QLabel* amount = form->Cell("scr_pos_7_60");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(amount, nullptr);
    QFont large = caption->font();
    // The bold 18-point font makes the texts wider than the 40-pixel cells set below, so the cells
    // have to grow.
    large.setPointSize(18);
    large.setBold(true);
    caption->setFont(large);
    amount->setFont(large);
    caption->setGeometry(5, 5, 40, 30);
    amount->setGeometry(300, 5, 40, 30);
    // The alignment decides the direction of growth: a right-aligned cell keeps its right edge and
    // moves its left one.
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    struct Case {
        QLabel* cell;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {caption, "scr_pos_7_40", "Amount Due"},
        {caption, "scr_pos_7_40", "Total:"},
        {amount, "scr_pos_7_60", "1234.49"},
    };
    for (const Case& c : cases) {
        const QRect before = c.cell->geometry();
        form->SetCellText(c.name, c.text);
        // Measured with the cell's own font. The second caption, "Total:", comes after "Amount
        // Due" and is measured against a cell that has already been widened.
        const int needed = QFontMetrics(c.cell->font()).horizontalAdvance(QString::fromLatin1(c.text));
        EXPECT_GE(c.cell->width(), needed) << c.text;
        EXPECT_GE(c.cell->x(), 0) << c.text;
        EXPECT_LE(c.cell->x() + c.cell->width(), form->sDrawbox_7_40->width()) << c.text;
        if (c.cell == amount) {
            EXPECT_EQ(c.cell->geometry().right(), before.right()) << "an amount keeps its right edge";
        }
        if (c.cell == caption) {
            EXPECT_EQ(c.cell->x(), before.x()) << "a caption keeps its left edge";
        }
    }
    // A text that fits changes nothing.
    const QRect wide = caption->geometry();
    form->SetCellText("scr_pos_7_40", "Due");
    EXPECT_EQ(caption->geometry(), wide);
}

TEST_F(MainFormTest, AQuestionOnThePromptLineTakesItsKeysWhileAKeyRuns) {
    // A key's work asks on the prompt line (as the customer entry does) while the form holds its
    // own keys back: the question still takes what is typed, Return ends it, Escape cancels it.
    struct Case {
        const char* what;
        reg::RegisterContext::InputGateState gate;
        int end_vk;
        int code;
        const char* buffer;
    };
    using Gate = reg::RegisterContext::InputGateState;
    const Case cases[] = {
        {"closed, Return", Gate::Closed, platform::ui::vk::Return, 13, "12"},
        {"buffering, Return", Gate::Buffering, platform::ui::vk::Return, 13, "12"},
        {"closed, Escape", Gate::Closed, platform::ui::vk::Escape, 27, ""},
        {"open, Return", Gate::Open, platform::ui::vk::Return, 13, "12"},
    };
    form->show();
    make_prompt();
    int pumps = 0;
    // Read runs its own event loop and returns only when the question ends. The counter turns a
    // question that never ends into an exception after 200 passes, which the catch below reports
    // as a failure of that case.
    fx.ui.set_pump([&pumps](int max_ms) {
        if (++pumps > 200) throw std::runtime_error("the question never ended");
        platform::ui::pump_events(max_ms);
    });
    for (const Case& c : cases) {
        pumps = 0;
        context.TypeAhead.clear();
        context.InputGate = c.gate;
        std::array<char, 16> buffer{};
        // The question writes its answer into the buffer, which is declared first and therefore
        // outlives it.
        reg::T_atget_field question(context.prompts(), form->PromptPanel(), reg::PromptBuffer(buffer),
                                    "Code :");
        // The hook runs when the question starts to read. Typing has to happen from inside Read,
        // because the test gets control back only after the end key.
        context.prompts().read_start = [&c](reg::T_atget_field& field) {
            platform::ui::type_text(*field.Edit(), "12");
            platform::ui::press_key(*field.Edit(), c.end_vk);
        };
        int code = -1;
        try {
            code = question.Read();
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
        EXPECT_EQ(code, c.code) << c.what;
        // Escape returns 27 and leaves the buffer empty although 12 was typed; Return delivers the
        // text.
        EXPECT_STREQ(buffer.data(), c.buffer) << c.what;
        // Also true while the gate is buffering, the state in which keys meant for the idle prompt
        // would be added to this text.
        EXPECT_TRUE(context.TypeAhead.empty()) << c.what << ": the question's keys are not type-ahead";
        // The hook refers to this round's case, so it is removed before the next round sets its
        // own.
        context.prompts().read_start = nullptr;
    }
    context.InputGate = reg::RegisterContext::InputGateState::Open;
}

TEST_F(MainFormTest, StickyShiftInvertsTheNextKeyStrokeAndTwiceCancels) {
    form->show();
    auto& field = make_prompt();
    // Touch letters are sent as key strokes to the widget with the focus, so the window is shown
    // and the prompt focused first.
    field.Edit()->setFocus();
    MainFormKeyRecorder recorder;
    field.Edit()->installEventFilter(&recorder);
    auto shift_key = touch_key(platform::ui::vk::Shift);
    auto letter = touch_key('A');

    // The first pair gives a shifted A. Then shift is pressed twice, which cancels it, so the last
    // A arrives plain. The recorder leaves out shift's own presses, which makes two entries in
    // all.
    form->SpeedButton0Click(shift_key.get());
    form->SpeedButton0Click(letter.get());
    form->SpeedButton0Click(shift_key.get());
    form->SpeedButton0Click(shift_key.get());
    form->SpeedButton0Click(letter.get());
    // The strokes are checked only after a pass of the event loop, so that any still queued have
    // arrived.
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.presses.size(), 2u);
    EXPECT_EQ(recorder.presses[0], std::make_pair(int{'A'}, shift::Shift));
    EXPECT_EQ(recorder.presses[1], std::make_pair(int{'A'}, shift::None));
    field.Edit()->removeEventFilter(&recorder);
}

TEST_F(MainFormTest, LevelKeysLockOrApplyOnce) {
    // The four level keys get the codes 1000 to 1003. A level key itself returns 0, so it never
    // counts as an entry.
    for (int level = 0; level < 4; ++level)
        context.KeyboardLayout.SetU16At(reg::KeyboardRecord::ShiftLevelKeyPos(level),
                                        static_cast<std::uint16_t>(1000 + level));
    // Once: only the next key carries the level.
    EXPECT_EQ(reg::ApplyShiftLevel(context, 1002), 0);
    // Level 2 adds two times 512: 65 becomes 1089. The next call returns a plain 65 again, because
    // a single press holds for one key.
    EXPECT_EQ(reg::ApplyShiftLevel(context, 65), 65 + 2 * 512);
    EXPECT_EQ(reg::ApplyShiftLevel(context, 65), 65);
    // Twice: locked until level 0's key; device codes pass unchanged.
    EXPECT_EQ(reg::ApplyShiftLevel(context, 1001), 0);
    EXPECT_EQ(reg::ApplyShiftLevel(context, 1001), 0);
    // Pressed twice, level 1 stays on: 65 becomes 577 and 66 becomes 578, with nothing pressed
    // between them.
    EXPECT_EQ(reg::ApplyShiftLevel(context, 65), 65 + 512);
    EXPECT_EQ(reg::ApplyShiftLevel(context, 66), 66 + 512);
    // The locked level is not added to this code, and the lock itself survives it; only the key of
    // level 0 ends it.
    EXPECT_EQ(reg::ApplyShiftLevel(context, 16385), 16385);
    EXPECT_EQ(reg::ApplyShiftLevel(context, 1000), 0);
    EXPECT_EQ(reg::ApplyShiftLevel(context, 65), 65);
}

TEST_F(MainFormTest, ScannedTextIsCutAndStripped) {
    EXPECT_EQ(reg::StripScanText("A12345B", 1, 1), "12345");
    // Three characters are to go from a text of two. The result is empty, not an index past the
    // end.
    EXPECT_EQ(reg::StripScanText("AB", 2, 1), "");
    EXPECT_EQ(reg::StripScanText("AB", 0, 0), "AB");
    terminal(shared::TermTagField::bc_strip_lead, 2);
    terminal(shared::TermTagField::bc_strip_trail, 1);
    const std::string long_scan(40, '7');
    // The scanner's message key is turned into the key that ends an entry with a scan, and the
    // text goes with it into the device buffer.
    EXPECT_EQ(reg::TranslateEntryKey(context, reg::entry_key::ScannerData, "XX" + long_scan), reg::entry_key::ScanCode);
    EXPECT_EQ(reg::ScanBufferText(context).size(), reg::kScanTextMax);
    // The text is cut to the maximum first and stripped afterwards, which is why three characters
    // are missing: the two X in front and one 7 at the end. Stripping first would leave a longer
    // text.
    EXPECT_EQ(context.DeviceBuffer, std::string(reg::kScanTextMax - 3, '7'));
}

TEST_F(MainFormTest, UnattendedEscapeOnlyWhileArmedByTheTotalArea) {
    make_prompt();
    terminal(shared::TermTagField::unattended_operation, 1);
    // Passed by reference and possibly changed by the handler, so it is set again before each
    // further call.
    int esc = platform::ui::vk::Escape;
    form->EntryKeyDown(esc, shift::None);
    EXPECT_TRUE(handled_keys.empty());

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Sent through the application to the panel itself, so that the form sees the press on its
    // total area the way it would see a real one.
    QApplication::sendEvent(form->sDrawbox_7_40, &press);
    EXPECT_TRUE(form->PreExitArmed());
    esc = platform::ui::vk::Escape;
    form->EntryKeyDown(esc, shift::None);
    EXPECT_EQ(handled_keys, std::vector<int>{27});

    // The timer's handler is called directly instead of waiting for its 5000 ms. It disarms the
    // form, so the last Escape adds nothing to the one already recorded.
    form->tmrFlgPreExitMouseDownReversalTimer(); // 5 s later
    esc = platform::ui::vk::Escape;
    form->EntryKeyDown(esc, shift::None);
    EXPECT_EQ(handled_keys.size(), 1u);
}

TEST_F(MainFormTest, DeviceKeysGoToTheDialogExceptKey252) {
    make_prompt();
    reg::AddEntryKey(context, 252);
    reg::AddEntryKey(context, reg::entry_key::CardCode);
    // A dialog's prompt field ending on card and scanner data.
    std::array<char, 20> dialog_buffer{};
    auto dialog_edit = std::make_unique<platform::ui::Edit>();
    reg::T_atget_field dialog_field(context.prompts(), dialog_edit.get(), reg::PromptBuffer(dialog_buffer));
    // The field has to know both codes as exit keys, because the test reads the device message
    // back as the field's end key.
    dialog_field.AddExitKey(reg::entry_key::CardCode);
    dialog_field.AddExitKey(reg::entry_key::ScanCode);

    // Without a target: 253 reaches the key path as card data.
    form->DeviceMessage(platform::ui::WM_CARD_DATA);
    EXPECT_EQ(handled_keys, std::vector<int>{reg::entry_key::CardCode});

    form->SetDialogKeyHandler(&dialog_field);
    handled_keys.clear();
    form->DeviceMessage(platform::ui::WM_DEVICE_KEY);
    // Key 252 goes to the form's own key path even while a dialog has registered itself.
    EXPECT_EQ(handled_keys, std::vector<int>{252});
    form->DeviceMessage(platform::ui::WM_CARD_DATA);
    EXPECT_EQ(dialog_field.EndKey(), reg::entry_key::CardCode);
    form->DeviceMessage(platform::ui::WM_SCANNER_DATA);
    EXPECT_EQ(dialog_field.EndKey(), reg::entry_key::ScanCode);
    // Still the single 252: the card and the scan ended the dialog's field and did not also reach
    // the form's key path.
    EXPECT_EQ(handled_keys.size(), 1u);

    // The handler is named when it is taken away. Afterwards card data reaches the key path again
    // and makes the second handled key.
    form->ClearDialogKeyHandler(&dialog_field);
    form->DeviceMessage(platform::ui::WM_CARD_DATA);
    EXPECT_EQ(handled_keys.size(), 2u);

    // A register function's prompt edit as the target: its key-down event gets 253 and 254.
    platform::ui::Edit function_edit;
    std::vector<int> edit_keys;
    function_edit.OnKeyDown = [&](int& key, ShiftState) { edit_keys.push_back(key); };
    // The other kind of target is a bare edit, reached through its key-down event. The scan
    // arrives there as 254, while key 252 once more goes to the form and becomes its third handled
    // key.
    form->SetDeviceKeyTarget(&function_edit);
    form->DeviceMessage(platform::ui::WM_SCANNER_DATA);
    form->DeviceMessage(platform::ui::WM_DEVICE_KEY);
    EXPECT_EQ(edit_keys, std::vector<int>{254});
    EXPECT_EQ(handled_keys.size(), 3u);
    form->ClearDeviceKeyTarget();
    // After the target is cleared the edit hears nothing more. This matters because the edit is a
    // local that the form must not go on pointing at.
    form->DeviceMessage(platform::ui::WM_SCANNER_DATA);
    EXPECT_EQ(edit_keys.size(), 1u);
}

TEST_F(MainFormTest, TouchShortcutClicksTheKeyOfTheCurrentMenuOnly) {
    make_prompt();
    set_prompt_text("99");
    int clicks = 0;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    // A shortcut's name joins the menu it belongs to with the code of its key; the code is matched
    // only while that menu is the current one.
    context.touchShortcutList.push_back({"PANEL_MAINMENU : sckey8308", &button});
    // F5 is virtual key 116 and the shift state adds 8192: 116 + 8192 = 8308, the number in the
    // shortcut's name.
    EXPECT_EQ(reg::TouchShortcutCode(platform::ui::vk::F5, shift::Shift), 8308);

    context.currentMenuName = "PANEL_OTHER";
    int key = platform::ui::vk::F5;
    form->EntryKeyDown(key, shift::Shift);
    EXPECT_EQ(clicks, 0);
    // A shortcut of another menu leaves the typed text alone; only a shortcut that is really
    // clicked clears the prompt.
    EXPECT_EQ(context.InfoLine->Edit()->Text(), "99");

    context.currentMenuName = "PANEL_MAINMENU";
    key = platform::ui::vk::F5;
    form->EntryKeyDown(key, shift::Shift);
    EXPECT_EQ(clicks, 1);
    // The key is set to 0 to mark it as used, so it is not also handled as F5.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(context.InfoLine->Edit()->Text(), "");
}

TEST_F(MainFormTest, PromptKindsChooseTheirKeypads) {
    // Returns each name unchanged, which means that no section is redirected and the built-in
    // choice applies.
    const auto no_refs = [](std::string_view name) { return std::string(name); };
    struct Case {
        const char* kind;
        char code;
        const char* section;
    };
    // A one-letter or one-digit kind is its own code, while the named kinds are translated to one.
    // An unknown name gets code 0 and the letter keys.
    for (const Case& c : {Case{"FIND_TRANS", '2', "FIND_SPECIAL_ORDER"}, Case{"YES_NO", '5', "YES_NO"},
                          Case{"n", 'n', "KEYPAD"}, Case{"a", 'a', "ALPHAKEYS"}, Case{"7", '7', "KEYPAD"},
                          Case{"8", '8', "KEYPAD2"}, Case{"f", 'f', "KEYPAD2"}, Case{"OTHER_NAME", 0, "ALPHAKEYS"}}) {
        const reg::PromptKeypadChoice choice = reg::ChoosePromptKeypad(c.kind, no_refs);
        EXPECT_EQ(choice.code, c.code) << c.kind;
        EXPECT_EQ(choice.section, c.section) << c.kind;
    }
    const auto refs = [](std::string_view name) {
        return name == "CREDIT_CARD_ENTRY" ? std::string("CARD_PAD") : std::string(name);
    };
    // Kind 7 looks for a redirected CREDIT_CARD_ENTRY before it falls back to KEYPAD, so here it
    // gets CARD_PAD.
    EXPECT_EQ(reg::ChoosePromptKeypad("7", refs).section, "CARD_PAD");
}

TEST_F(MainFormTest, OverlayKeepsItsFirstCountAndOneHideRemovesTheKeypads) {
    write_touch_ini("[FIND_SPECIAL_ORDER]\nKEYCOUNT=1\nKEY01=0,0,1,One\n"
                    "[ALPHAKEYS]\nKEYCOUNT=1\nKEY01=0,0,1,A\n");
    auto& field = make_prompt();
    reg::SetComponentTag(*form->sDrawbox_0_0M, 1);
    // The list already holds one entry, the main menu, when the overlay opens. That size is the
    // count that hiding must go back to.
    context.touchMenuList.push_back({nullptr, "PANEL_MAINMENU", reg::touch_kind::Menu, nullptr, -1, nullptr, 0});

    field.SetKeypadKind("FIND_TRANS");
    form->ShowPromptKeypad(&field);
    EXPECT_EQ(form->TouchPromptKind(), '2');
    EXPECT_FALSE(form->sDrawbox_0_0Mb->isHidden());
    // The overlay's tag remembers how long the list was before the first keypad was added: 1.
    EXPECT_EQ(reg::ComponentTag(*form->sDrawbox_0_0Mb), 1);
    ASSERT_GE(context.touchMenuList.size(), 2u);
    EXPECT_EQ(context.touchMenuList[1].section, "FIND_SPECIAL_ORDER");

    // A second keypad opens without the first being hidden. If the count were taken again it would
    // include the first keypad, and hiding would leave that one behind.
    field.SetKeypadKind("a");
    form->ShowPromptKeypad(&field);
    EXPECT_EQ(reg::ComponentTag(*form->sDrawbox_0_0Mb), 1) << "the first count stays";
    EXPECT_EQ(context.touchMenuList.back().section, "ALPHAKEYS");

    form->HidePromptKeypad(&field);
    // One hide cuts the list back to the remembered count, so both keypads go and the main menu
    // entry stays.
    EXPECT_EQ(context.touchMenuList.size(), 1u);
    EXPECT_TRUE(form->sDrawbox_0_0Mb->isHidden());
    EXPECT_FALSE(form->sDrawbox_0_0M->isHidden());
}

TEST_F(MainFormTest, RegisteredHooksOpenAndCloseTheOverlay) {
    reg::SetComponentTag(*form->sDrawbox_0_0M, 1);
    form->RegisterTouchHooks();
    // Asserted because calling an empty std::function throws.
    ASSERT_TRUE(context.pickListBeforeHook);
    context.pickListBeforeHook();
    EXPECT_FALSE(form->sDrawbox_0_0Mb->isHidden());
    context.pickListAfterHook();
    EXPECT_TRUE(form->sDrawbox_0_0Mb->isHidden());
    EXPECT_TRUE(context.prompts().read_start);
    EXPECT_TRUE(context.prompts().read_end);
    // The prompts point at the context's own list, not at a copy, so they see keypads as these are
    // added and removed.
    EXPECT_EQ(context.prompts().keypads, &context.touchMenuList);
}

TEST_F(MainFormTest, MainMenuIsBuiltAndFreedWithItsPanels) {
    write_touch_ini("[PANEL_MAINMENU]\nKEYCOUNT=1\nKEY01=0,0,1,One\n");
    QPushButton stale;
    // A shortcut left over from an earlier menu; building the menu must drop it, as it points to a
    // button of that time.
    context.touchShortcutList.push_back({"PANEL_MAINMENU:sckey65", &stale});
    // Touch menu off: nothing is built.
    form->ShowMainMenuPanel();
    EXPECT_TRUE(context.touchMenuList.empty());

    reg::SetComponentTag(*form->sDrawbox_0_0M, 1);
    // A leftover overlay count. Building the main menu starts the list again, so the old 4 must
    // become 0.
    reg::SetComponentTag(*form->sDrawbox_0_0Mb, 4);
    form->ShowMainMenuPanel();
    ASSERT_EQ(context.touchMenuList.size(), 1u);
    EXPECT_EQ(context.touchMenuList[0].section, "PANEL_MAINMENU");
    EXPECT_EQ(context.currentMenuName, "PANEL_MAINMENU");
    EXPECT_EQ(reg::ComponentTag(*form->sDrawbox_0_0Mb), 0);
    EXPECT_TRUE(context.touchShortcutList.empty()) << "no clerk sign-in: no shortcuts";
    // A QPointer turns null when its widget is destroyed, so the last check proves that the panel
    // itself was deleted and not merely dropped from the list.
    QPointer<QWidget> panel = context.touchMenuList[0].panel;
    ASSERT_FALSE(panel.isNull());

    form->FreeTouchMenus();
    EXPECT_TRUE(context.touchMenuList.empty());
    EXPECT_TRUE(panel.isNull());
}

TEST_F(MainFormTest, TheSalesMainMenuRequestReachesTheWindow) {
    write_touch_ini("[PANEL_MAINMENU]\nKEYCOUNT=1\nKEY01=0,0,1,One\n");
    reg::SetComponentTag(*form->sDrawbox_0_0M, 1);
    // The sale reaches the window only through the features installed here for this form.
    reg::InstallAppSaleFeatures(*form);
    reg::sale_features(context).ShowMainMenuPanel(context);
    ASSERT_EQ(context.touchMenuList.size(), 1u);
    EXPECT_EQ(context.touchMenuList[0].section, "PANEL_MAINMENU");
}

TEST_F(MainFormTest, MenuKeysOpenASubMenuAndThePreviousKeyGoesBack) {
    write_touch_ini("[PANEL_SUB]\nKEYCOUNT=1\nKEY01=0,0,1,Sub\n");
    make_prompt();
    reg::SetComponentTag(*form->sDrawbox_0_0M, 1);
    auto* main_panel = new QWidget(form->sDrawbox_0_0M);
    context.touchMenuList.push_back({main_panel, "PANEL_MAINMENU", reg::touch_kind::Menu, nullptr, -1, nullptr, 0});
    // An entry without a panel: the panel is built when its key is first pressed.
    context.touchMenuList.push_back({nullptr, "PANEL_SUB", reg::touch_kind::Menu, nullptr, 0, nullptr, 1});
    context.touchMenuList.push_back({nullptr, "", reg::touch_kind::PreviousMenu, nullptr, 0, nullptr, 2});
    context.currentMenuName = "PANEL_MAINMENU";

    // Menu numbers count from 1, so 2 means entry 1, the sub menu, and the 3 of the key below
    // means entry 2, the way back.
    auto open = touch_key(reg::touch_tag::Menu | 2);
    form->SpeedButton0Click(open.get());
    QPointer<QWidget> sub_panel = context.touchMenuList[1].panel;
    ASSERT_FALSE(sub_panel.isNull());
    EXPECT_FALSE(sub_panel->isHidden());
    EXPECT_EQ(context.currentMenuName, "PANEL_SUB");

    auto back = touch_key(reg::touch_tag::Menu | 3 | reg::touch_tag::Home);
    form->SpeedButton0Click(back.get());
    EXPECT_TRUE(sub_panel->isHidden());
    EXPECT_FALSE(main_panel->isHidden());
    // Going back hides the sub menu but does not free its panel; the current name follows, so
    // shortcuts are matched against the main menu again.
    EXPECT_EQ(context.currentMenuName, "PANEL_MAINMENU");
    EXPECT_TRUE(context.restoreMainMenu);

    // The panel kept: pressing the key again shows it.
    form->SpeedButton0Click(open.get());
    EXPECT_FALSE(sub_panel->isHidden());
    // The same widget as before: the second press shows the kept panel and does not build another
    // one.
    EXPECT_EQ(context.touchMenuList[1].panel, sub_panel);
}

TEST_F(MainFormTest, TouchMenuOffBuildsNoKeypad) {
    write_touch_ini("[ALPHAKEYS]\nKEYCOUNT=1\nKEY01=0,0,1,A\n");
    auto& field = make_prompt();
    // Without the tag on the touch panel the touch menu counts as off. Both calls must then leave
    // the list and the two panels as they are, although the file does describe a keypad.
    form->ShowPromptKeypad(&field);
    form->HidePromptKeypad(&field);
    EXPECT_TRUE(context.touchMenuList.empty());
    EXPECT_TRUE(form->sDrawbox_0_0M->isHidden());
    EXPECT_TRUE(form->sDrawbox_0_0Mb->isHidden());
}

TEST_F(MainFormTest, FailingTouchFunctionIsLoggedAndTheMainMenuStillComesBack) {
    auto sub_panel = std::make_unique<QWidget>(form->sDrawbox_0_0M);
    sub_panel->show();
    context.touchMenuList.push_back({sub_panel.get(), "PANEL_SUB", reg::touch_kind::Menu, nullptr, -1, nullptr, 0});
    context.currentMenuName = "PANEL_SUB";
    // Asks for the main menu to come back once the function has run; it must be honoured and reset
    // even when the function fails.
    context.restoreMainMenu = true;
    throw_in_path = true;
    // Goes straight to the deferred part, without a click or a prompt.
    form->PostTouchTimerWork(12);
    QCoreApplication::processEvents();
    EXPECT_EQ(path_calls, (std::vector<std::pair<int, int>>{{0, 12}}));
    // The exception ends in the log with its own text and does not leave the event loop, where
    // nothing could handle it.
    EXPECT_EQ(log_lines().back(), std::string(reg::kTouchRunError) + "broken key");
    EXPECT_TRUE(sub_panel->isHidden());
    EXPECT_EQ(context.currentMenuName, "PANEL_MAINMENU");
    EXPECT_FALSE(context.restoreMainMenu);
    // The list holds a plain pointer to the panel, which this test owns, so the entry goes before
    // the panel is destroyed.
    context.touchMenuList.clear();
}

} // namespace
