// Tests of the prompt field: end keys and the caller's buffer, the clear and double-zero
// keys, pictures, decimals, device data, the serial-number role, hooks and the field's own
// dialog, driven offscreen with synthetic keys while the field reads.
#include "register/signin/jinput.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/window_messages.h"
#include "register/signin/key_table.h"

namespace {

namespace ui = platform::ui;
using reg::T_atget_field;

// A main form that counts the messages it receives.
class CountingMainForm : public QWidget {
public:
    int bring_to_front = 0;

protected:
    // Counts the message and still passes it on to QWidget, so the form goes on handling its
    // events as usual.
    bool event(QEvent* e) override {
        if (e->type() == ui::window_message_type(ui::WM_REGISTER_BRING_TO_FRONT)) ++bring_to_front;
        return QWidget::event(e);
    }
};

// Records what a read tells the register: the sequence of busy changes and the restarts of the
// clerk timeout. Setting closing while a field reads makes the field see an application that is
// shutting down. Without a main form set, MainForm answers null.
class FakeHost : public reg::RegisterHost {
public:
    QWidget* main = nullptr;
    std::vector<bool> busy;
    int restarts = 0;
    bool closing = false;
    QWidget* MainForm() const override { return main; }
    void SetPromptBusy(bool on) override { busy.push_back(on); }
    void RestartClerkTimeout() override { ++restarts; }
    bool ApplicationClosing() const override { return closing; }
};

class FakeDevices : public reg::RegisterDevices {
public:
    std::string scan;
    bool caps = false;
    // Gives the scan just when the caller asks for stripped data. A field that asked for the other
    // form would put "raw" in its scan buffer and fail the comparisons.
    std::string scanner_data(bool strip) override { return strip ? scan : "raw"; }
    bool caps_lock_on() const override { return caps; }
};

// Fields are built on a shown panel with a buffer that starts as "old", so a test can tell a
// copied answer from an untouched buffer. The host and the devices are set in the context before a
// field is created.
class PromptFieldTest : public ::testing::Test {
protected:
    platform::FixedClock clock;
    ui::ScriptedUi scripted;
    reg::PromptContext context{scripted, clock};
    FakeHost host;
    FakeDevices devices;
    ui::Panel screen{nullptr, "PanelPrompt"};
    std::array<char, 32> buffer{};
    int pumps = 0;

    void SetUp() override {
        context.set_host(&host);
        context.set_devices(&devices);
        screen.resize(300, 60);
        screen.show();
        std::strcpy(buffer.data(), "old");
        // A read that nothing ends would pump for ever: fail it instead.
        scripted.set_pump([this](int max_ms) {
            // The count runs over the whole test, not over one read, as pumps is set to zero just
            // once per fixture.
            if (++pumps > 500) throw platform::Error("the field never ended its input");
            ui::pump_events(max_ms);
        });
    }

    // Reads the field; keys() runs when it starts reading.
    int read(T_atget_field& field, const std::function<void(T_atget_field&)>& keys) {
        // The hook stays in the context after the read. A test that reads by other means has to
        // replace it or clear it.
        context.read_start = keys;
        return field.Read();
    }
    std::string text() const { return buffer.data(); }
};

TEST_F(PromptFieldTest, EscapeLeavesTheBufferAndEnterCopiesTheText) {
    struct Case {
        const char* what;
        int end_vk;
        int code;
        const char* buffer;
    };
    const Case cases[] = {
        {"Escape", ui::vk::Escape, 27, "old"},
        // The edit starts with its text selected, as the class library's edit does when it
        // takes the focus: what is typed replaces it.
        {"Enter", ui::vk::Return, 13, "12"},
    };
    // The buffer is reset and a new field built for each case, because a field that has ended
    // keeps its end code: the second Read returns it without waiting for a key.
    for (const Case& c : cases) {
        std::strcpy(buffer.data(), "old");
        T_atget_field field(context, &screen, buffer, "Qty", "Title");
        EXPECT_EQ(field.Edit()->text().toStdString(), "old") << c.what;
        const int code = read(field, [&](T_atget_field& f) {
            ui::type_text(*f.Edit(), "12");
            ui::press_key(*f.Edit(), c.end_vk);
        });
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(text(), c.buffer) << c.what;
        EXPECT_EQ(field.Read(), c.code) << c.what << ": a second read answers at once";
    }
}

TEST_F(PromptFieldTest, CaptionsShowWholeBesideTheEditInTheEntryPanelAndTheirOwnDialog) {
    // The register's captions in a large bold font, as the screen layout gives the entry
    // area: each label holds its text's width and the edit starts after it, within the panel.
    QFont large = screen.font();
    large.setPointSize(16);
    large.setBold(true);
    screen.setFont(large);
    screen.resize(1000, 60);
    const char* const captions[] = {"Enter item code", "Item code or quantity", "Password :",
                                    "Expiry (MMYY) :", "Supervisor :",          "Amount Due"};
    // The label must be as wide and as high as its text, must end before the edit begins, and must
    // leave the edit at least 40 pixels that still lie within the given room.
    const auto expect_whole = [](const T_atget_field& field, const std::string& caption, int room,
                                 const std::string& where) {
        const QLabel* label = field.PromptLabel();
        ASSERT_NE(label, nullptr) << where;
        EXPECT_EQ(label->text().toStdString(), caption) << where;
        const QFontMetrics metrics(label->font());
        EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text())) << where << ": " << caption;
        EXPECT_GE(label->height(), metrics.height()) << where << ": " << caption;
        EXPECT_LE(label->x() + label->width(), field.Edit()->x()) << where << ": " << caption;
        EXPECT_GE(field.Edit()->width(), 40) << where << ": " << caption;
        EXPECT_LE(field.Edit()->x() + field.Edit()->width(), room) << where << ": " << caption;
    };
    for (const char* caption : captions) {
        // Built with its caption, shown.
        {
            T_atget_field field(context, &screen, buffer, caption);
            field.Show(false);
            expect_whole(field, caption, field.Panel()->width(), "built in the entry panel");
        }
        // The idle prompt's caption changed while it is on show (a short one first).
        {
            T_atget_field field(context, &screen, buffer, "Qty");
            field.Show(false);
            field.SetCaption(caption);
            expect_whole(field, caption, field.Panel()->width(), "changed in the entry panel");
            field.SetCaption("Qty");
            // The label takes its text's width plus 2 but at least 32, and the edit follows 5
            // pixels later. A text of 20 pixels gives a label of 32 and an edit 37 to the right of
            // the label's start; a text of 50 gives 52 and 57.
            const int short_width =
                std::max(32, QFontMetrics(field.PromptLabel()->font()).horizontalAdvance("Qty") + 2);
            EXPECT_EQ(field.Edit()->x(), field.PromptLabel()->x() + short_width + 5)
                << "a shorter caption gives the edit its room back";
        }
        // A field in its own dialog widens the dialog to hold it, within the screen.
        {
            T_atget_field field(context, nullptr, buffer, caption, "Title");
            QFont dialog_font = field.PromptLabel()->font();
            dialog_font.setPointSize(16);
            // The larger font is set after the field has been built, so the layout made for the
            // first font no longer fits; Show has to measure the caption again.
            field.PromptLabel()->setFont(dialog_font);
            field.Show(false);
            expect_whole(field, caption, field.Panel()->width(), "in its own dialog");
            ASSERT_NE(field.Dialog(), nullptr);
            EXPECT_LE(field.Dialog()->width(), 1024) << caption;
            EXPECT_LE(field.Panel()->x() + field.Panel()->width(), field.Dialog()->width()) << caption;
            // The buttons are checked too, as a dialog that grows for its caption must not leave
            // them outside its right edge.
            for (const QWidget* button : field.Dialog()->Panel1->findChildren<QWidget*>())
                EXPECT_LE(button->x() + button->width(), field.Dialog()->width()) << caption;
        }
    }
}

TEST_F(PromptFieldTest, AOneCharacterAnswerStartingAsNTakesTheYTyped) {
    std::strcpy(buffer.data(), "N");
    T_atget_field field(context, &screen, buffer, "Add it?", "");
    // The edit is already full with its "N". The typed "Y" fits just because the old text is
    // selected when the read starts and is replaced; without the selection the maximum length
    // would refuse it.
    field.Edit()->setMaxLength(1);
    const int code = read(field, [&](T_atget_field& f) {
        ui::type_text(*f.Edit(), "Y");
        ui::press_key(*f.Edit(), ui::vk::Return);
    });
    EXPECT_EQ(code, 13);
    EXPECT_EQ(text(), "Y");
}

// Ctrl+Home gives code 375. On an edit with text it empties the text and the read goes on with end
// key 0; on an empty edit it ends the read with that code. The empty text is then copied, unlike
// after Escape, which would leave "old".
TEST_F(PromptFieldTest, ClearKeyEmptiesFirstAndEndsOnAnEmptyEdit) {
    T_atget_field field(context, &screen, buffer);
    bool emptied = false;
    const int code = read(field, [&](T_atget_field& f) {
        ui::type_text(*f.Edit(), "12");
        ui::press_key(*f.Edit(), ui::vk::Home, ui::shift::Ctrl); // 375
        // Both facts are taken between the two key presses; after the read they could no longer be
        // seen.
        emptied = f.Edit()->text().isEmpty() && f.EndKey() == 0;
        ui::press_key(*f.Edit(), ui::vk::Home, ui::shift::Ctrl);
    });
    EXPECT_TRUE(emptied);
    EXPECT_EQ(code, reg::kDefaultClearKey);
    EXPECT_EQ(text(), "");
}

TEST_F(PromptFieldTest, DoubleZeroKeyTypesTwoZerosAndGoesOn) {
    // Set before the field is built, as the field's constructor places the key in its list of exit
    // keys (256 + 82 = 338, before Enter).
    reg::atget_set_double_zero_key(context, 256 + 82); // Insert
    T_atget_field field(context, &screen, buffer);
    EXPECT_EQ(field.ExitKeys(), (std::vector<int>{27, 375, 256 + 82, 13}));
    const int code = read(field, [&](T_atget_field& f) {
        f.Edit()->clear();
        ui::type_text(*f.Edit(), "5");
        // Although its code is in the exit list, this key does not end the read: it adds "00" to
        // the 5, and Enter then ends with 500.
        ui::press_key(*f.Edit(), ui::vk::Insert);
        ui::press_key(*f.Edit(), ui::vk::Return);
    });
    EXPECT_EQ(code, 13);
    EXPECT_EQ(text(), "500");
}

TEST_F(PromptFieldTest, PicturesAcceptAndRefuseTheirCharacters) {
    struct Case {
        char picture;
        const char* typed;
        const char* kept;
    };
    // Each case types characters the picture takes mixed with ones it may refuse. 'n' keeps
    // digits, 'N' also a minus, 'a' letters, 'f' also a point and a minus, while 'x' keeps the
    // whole text. 'A' refuses nothing here but turns the letters into capitals.
    const Case cases[] = {
        {'n', "1a-2.", "12"},  {'N', "-1a2.", "-12"},  {'a', "a1B-", "aB"},
        {'A', "ab1-", "AB1-"}, {'f', "1.5x-", "1.5-"}, {'x', "a1-.", "a1-."},
    };
    for (const Case& c : cases) {
        T_atget_field field(context, &screen, buffer);
        field.Picture = c.picture;
        read(field, [&](T_atget_field& f) {
            f.Edit()->clear();
            ui::type_text(*f.Edit(), c.typed);
            ui::press_key(*f.Edit(), ui::vk::Return);
        });
        EXPECT_EQ(text(), c.kept) << "picture " << c.picture;
    }
}

// From 12.345 the 5 is refused, as two decimals are there. The backspace leaves 12.3, so of the
// next two digits the 6 is taken and the 7 refused, giving 12.36.
TEST_F(PromptFieldTest, DecimalsStopAThirdDigitUntilABackspace) {
    T_atget_field field(context, &screen, buffer);
    field.Decimals = 2;
    std::string before_backspace;
    read(field, [&](T_atget_field& f) {
        f.Edit()->clear();
        ui::type_text(*f.Edit(), "12.345");
        before_backspace = f.Edit()->text().toStdString();
        ui::press_key(*f.Edit(), ui::vk::Back);
        ui::type_text(*f.Edit(), "67");
        ui::press_key(*f.Edit(), ui::vk::Return);
    });
    EXPECT_EQ(before_backspace, "12.34");
    EXPECT_EQ(text(), "12.36");
}

// Adding a key answers 1 when it was new and 0 when it was there already, and the list keeps the
// order of adding. FindExitKey gives the position from 0, so Enter is at 2, and -1 for a code that
// is not in the list.
TEST_F(PromptFieldTest, ExitKeysAreKeptOnce) {
    T_atget_field field(context, &screen, buffer);
    EXPECT_EQ(field.ExitKeys(), (std::vector<int>{27, 375, 13}));
    EXPECT_EQ(field.AddExitKey(reg::kKeyF1), 1);
    EXPECT_EQ(field.AddExitKey(reg::kKeyF1), 0);
    EXPECT_EQ(field.ExitKeys(), (std::vector<int>{27, 375, 13, 256 + 59}));
    EXPECT_EQ(field.FindExitKey(13), 2);
    EXPECT_EQ(field.FindExitKey(0), -1);
    field.ClearExitKeys();
    EXPECT_EQ(field.FindExitKey(27), -1);
}

TEST_F(PromptFieldTest, AnAddedFunctionKeyEndsTheInput) {
    T_atget_field field(context, &screen, buffer);
    field.AddExitKey(256 + 59);
    // The function key ends the read with 256 + 59 = 315. Nothing was typed, so the buffer reads
    // "old" afterwards.
    EXPECT_EQ(read(field, [](T_atget_field& f) { ui::press_key(*f.Edit(), ui::vk::F1); }), 256 + 59);
    EXPECT_EQ(text(), "old");
}

// Two blanks count as an empty serial number, and Enter then answers 1000 instead of 13. A text
// with other characters ends with the ordinary Enter code.
TEST_F(PromptFieldTest, SerialNumberRoleTurnsAnEmptyEnterInto1000) {
    struct Case {
        const char* typed;
        int code;
    };
    const Case cases[] = {{"  ", 1000}, {"A17", 13}};
    for (const Case& c : cases) {
        T_atget_field field(context, &screen, buffer);
        field.Role = "serial number";
        const int code = read(field, [&](T_atget_field& f) {
            f.Edit()->clear();
            ui::type_text(*f.Edit(), c.typed);
            ui::press_key(*f.Edit(), ui::vk::Return);
        });
        EXPECT_EQ(code, c.code) << "'" << c.typed << "'";
    }
}

TEST_F(PromptFieldTest, DeviceDataEndsTheInputOnlyWhenTheCallerAddedItsCode) {
    struct Case {
        const char* what;
        int device_key;
        int added;
        int code;
    };
    // The device code ends the read when the caller has added it as an exit key. In the last case
    // it was not added: the scan is still stored, but the read goes on until the Enter of a later
    // pump.
    const Case cases[] = {
        {"scanner data with its end key", ui::VK_SCANNER_DATA, reg::end_code::ScannerData, 16386},
        {"card data with its end key", ui::VK_CARD_DATA, reg::end_code::CardData, 16385},
        {"scanner data without its end key", ui::VK_SCANNER_DATA, 0, 13},
    };
    for (const Case& c : cases) {
        devices.scan = "000123  ";
        // The scan buffer belongs to the context and outlives the field, so it is emptied to keep
        // one case's scan from passing for the next one's.
        context.scan_buffer.clear();
        T_atget_field field(context, &screen, buffer);
        if (c.added) field.AddExitKey(c.added);
        int step = 0;
        // No start hook is wanted here: the keys come from the pump, which runs while the field
        // waits.
        context.read_start = nullptr;
        // The main form hands the device key to the reading field from its message loop.
        scripted.set_pump([&](int) {
            // The steps count pumps of this read. The device key comes on the first and Enter not
            // before the fifth, so a code of 16386 or 16385 shows that the device key ended the
            // read. The limit of 50 stops a read that nothing ends.
            ++step;
            if (step == 1) {
                // EditKeyDown takes the key by reference and may change it, so it gets a local
                // copy and not the value in the case table.
                int key = c.device_key;
                field.EditKeyDown(key, ui::shift::None);
            } else if (step == 5) {
                ui::press_key(*field.Edit(), ui::vk::Return);
            } else if (step > 50) {
                throw platform::Error("the field never ended its input");
            }
        });
        EXPECT_EQ(field.Read(), c.code) << c.what;
        if (c.device_key == ui::VK_SCANNER_DATA) {
            EXPECT_EQ(context.scan_buffer, "123") << c.what;
        }
    }
}

// Of 300 scanned digits the buffer keeps kScanBufferSize - 1. The field need not be reading: the
// key-down handler alone stores the scan.
TEST_F(PromptFieldTest, ScanBufferIsBounded) {
    devices.scan = std::string(300, '7');
    T_atget_field field(context, &screen, buffer);
    int key = ui::VK_SCANNER_DATA;
    field.EditKeyDown(key, ui::shift::None);
    EXPECT_EQ(context.scan_buffer.size(), reg::kScanBufferSize - 1);
}

TEST(TrimScannedCode, CutsLeadingZerosUnlessKeptAndTrailingBlanks) {
    struct Case {
        const char* code;
        bool keep;
        const char* trimmed;
    };
    // The zeros go from the left until another character is met, so "0000" becomes empty. With
    // keep set the zeros stay, and the blanks at the end are still cut.
    const Case cases[] = {{"000123  ", false, "123"}, {"000123  ", true, "000123"}, {"0000", false, ""}};
    for (const Case& c : cases) {
        std::string code = c.code;
        EXPECT_EQ(reg::trim_scanned_code(code, c.keep), 1);
        EXPECT_EQ(code, c.trimmed) << c.code << (c.keep ? " kept" : "");
    }
}

TEST_F(PromptFieldTest, CopiesAreBoundedByTheBuffer) {
    // Four bytes hold three characters and the closing zero, so "123456" arrives as "123". The
    // edit itself sets no such limit here; the cut happens when the text is copied.
    std::array<char, 4> small{};
    T_atget_field field(context, &screen, small);
    read(field, [](T_atget_field& f) {
        ui::type_text(*f.Edit(), "123456");
        ui::press_key(*f.Edit(), ui::vk::Return);
    });
    EXPECT_EQ(std::string(small.data()), "123");
}

// The caller's buffer holds the suite's 8-bit text: a maximum length of 10 takes ten accented
// letters and the buffer of 11 bytes holds them with its closing zero.
TEST_F(PromptFieldTest, BufferHoldsStoredBytesAndTheLengthCountsCharacters) {
    std::array<char, 11> stored{};
    // The byte E9 is the accented e in cp1252. The field converts it to text for the edit and
    // converts the text back to single bytes when the read ends.
    std::strcpy(stored.data(), "caf\xE9");
    T_atget_field field(context, &screen, stored);
    EXPECT_EQ(field.Edit()->text().toStdString(), "caf\u00E9") << "shown as text";
    field.Edit()->setMaxLength(10);
    read(field, [](T_atget_field& f) {
        f.Edit()->clear();
        // Eleven letters are typed and the last is refused by the maximum length of 10. The ten
        // that remain take one byte each, the euro sign becoming 80, so they fill bytes 0 to 9 and
        // byte 10 is the closing zero.
        ui::type_text(*f.Edit(), "\u00E0\u00E9\u00EE\u00F5\u00FC\u00E7\u00C0\u00C9\u00CE\u20AC\u00F1");
        ui::press_key(*f.Edit(), ui::vk::Return);
    });
    EXPECT_EQ(std::string(stored.data()), "\xE0\xE9\xEE\xF5\xFC\xE7\xC0\xC9\xCE\x80");
    EXPECT_EQ(stored.back(), '\0');
}

// A character that cp1252 has no byte for cannot be stored: its keystroke is refused. The
// picture judges a character by its stored byte.
TEST_F(PromptFieldTest, CharactersWithoutAStoredByteAreRefused) {
    struct Case {
        char picture;
        const char* typed;
        const char* shown;
        const char* stored;
    };
    // Stored bytes in octal: 200 the euro sign, 212 S caron, 311 E acute.
    const Case cases[] = {
        {'x', "a\u0103b\u20AC\u4E2D\U0001F600c", "ab\u20ACc", "ab\200c"},
        {'A', "\u0161\u0103e\u00E9", "\u0160E\u00C9", "\212E\311"},
        {'n', "1\u20AC2\u00B2", "12", "12"},
    };
    for (const Case& c : cases) {
        T_atget_field field(context, &screen, buffer);
        field.Picture = c.picture;
        std::string shown;
        read(field, [&](T_atget_field& f) {
            f.Edit()->clear();
            ui::type_text(*f.Edit(), c.typed);
            // Taken before Enter, so the edit's own text is compared apart from the bytes that the
            // end of the read copies.
            shown = f.Edit()->text().toStdString();
            ui::press_key(*f.Edit(), ui::vk::Return);
        });
        EXPECT_EQ(shown, c.shown) << "picture " << c.picture;
        EXPECT_EQ(text(), c.stored) << "picture " << c.picture;
    }
}

// Both events end the read with 9, the code of Tab. They are sent straight to the edit, so the
// test depends neither on the window system moving the focus nor on a real mouse.
TEST_F(PromptFieldTest, LeavingOrDoubleClickingTheEditEndsWithTab) {
    struct Case {
        const char* what;
        QEvent::Type type;
    };
    const Case cases[] = {{"leaving", QEvent::FocusOut}, {"double click", QEvent::MouseButtonDblClick}};
    for (const Case& c : cases) {
        T_atget_field field(context, &screen, buffer);
        const int code = read(field, [&](T_atget_field& f) {
            if (c.type == QEvent::FocusOut) {
                QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
                QCoreApplication::sendEvent(f.Edit(), &out);
            } else {
                QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(f.Edit(), &twice);
            }
        });
        EXPECT_EQ(code, 9) << c.what;
    }
}

TEST_F(PromptFieldTest, KeypadFunctionKeyEndsWithItsCode) {
    T_atget_field field(context, &screen, buffer);
    const int code = read(field, [](T_atget_field& f) {
        // A keypad key marked NoAction is ignored whatever number it carries, so the read is still
        // open. The Function key then ends it with its marker plus its number, 0x40000 + 7.
        f.OnKeypadKey(reg::keypad_code::NoAction | 5);
        EXPECT_EQ(f.EndKey(), 0);
        f.OnKeypadKey(reg::keypad_code::Function | 7);
    });
    EXPECT_EQ(code, 0x40000 + 7);
}

TEST_F(PromptFieldTest, ReadRunsTheHooksAndTellsTheMainForm) {
    CountingMainForm main;
    // The form is handed to the host before the read, because the field asks the host for it when
    // it has a message to send.
    host.main = &main;
    std::vector<std::string> order;
    // The end hook runs once, after the start hook; the order list shows both. The busy flag goes
    // on and off around the same read.
    reg::atget_set_end_hook(context, [&](T_atget_field&) { order.push_back("end"); });
    {
        T_atget_field field(context, &screen, buffer, "Item");
        read(field, [&](T_atget_field& f) {
            order.push_back("start");
            EXPECT_TRUE(f.Panel()->isVisible());
            EXPECT_EQ(f.Panel()->parentWidget(), &screen);
            ui::press_key(*f.Edit(), ui::vk::Return);
        });
        EXPECT_EQ(field.Panel()->parentWidget(), nullptr) << "the question leaves the screen";
        // The message to the main form is still waiting in the event queue when Read returns, so
        // the events are processed before it is counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(main.bring_to_front, 1);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(host.busy, (std::vector<bool>{true, false}));
    EXPECT_GE(host.restarts, 1);
}

// The hook types a 9 and then reports that the application is closing. The field notices this
// without a key, answers 27 as for Escape, and so does not copy the 9.
TEST_F(PromptFieldTest, ClosingApplicationEndsWithEscapeAndKeepsTheBuffer) {
    T_atget_field field(context, &screen, buffer);
    const int code = read(field, [this](T_atget_field& f) {
        ui::type_text(*f.Edit(), "9");
        host.closing = true;
    });
    EXPECT_EQ(code, 27);
    EXPECT_EQ(text(), "old");
}

// The field uses an edit that belongs to a dialog: it builds no panel, loads the buffer into the
// edit and sets its handlers there. The keys work without a Read, as the handlers are called by
// the edit itself.
TEST_F(PromptFieldTest, AdoptedEditStaysInItsDialogAndTakesTheFieldsHandlers) {
    QWidget dialog;
    auto* edit = new ui::Edit(&dialog, "EditNumber");
    {
        T_atget_field field(context, edit, buffer);
        EXPECT_TRUE(field.Adopted());
        EXPECT_EQ(field.Panel(), nullptr);
        EXPECT_EQ(field.BorderStyle(), 0);
        EXPECT_EQ(edit->text().toStdString(), "old");
        field.Picture = 'n';
        // The edit does not select its text here, as no read has started, so the 4 is added behind
        // "old" while the picture refuses the x.
        ui::type_text(*edit, "x4");
        EXPECT_EQ(edit->text().toStdString(), "old4") << "the field's key-press handler";
        ui::press_key(*edit, ui::vk::Return);
        EXPECT_EQ(field.EndKey(), 13) << "the field's key-down handler";
    }
    // A handler left behind would call into a field that has been destroyed the next time the edit
    // gets an event.
    EXPECT_FALSE(edit->OnKeyDown || edit->OnKeyPress || edit->OnExit || edit->OnDblClick)
        << "a field that is gone leaves no handler behind";
}

// A dialog's own handler of an edit stays when a field adopts the edit: the field takes only
// the events that have none, and gives back only those that still hold its own handlers.
TEST_F(PromptFieldTest, AdoptedEditKeepsTheHandlersItHas) {
    QWidget dialog;
    auto* edit = new ui::Edit(&dialog, "EditOwn");
    std::string own_keys;
    int own_exits = 0;
    edit->OnKeyPress = [&](char& ch) { own_keys += ch; };
    edit->OnExit = [&] { ++own_exits; };
    std::vector<std::string> replaced_keys;
    {
        T_atget_field field(context, edit, buffer);
        field.Picture = 'n';
        ui::type_text(*edit, "x4");
        // The x is taken because the dialog's own key-press handler is still in place, and that
        // one merely records the character.
        EXPECT_EQ(edit->text().toStdString(), "oldx4") << "the picture is the field's: not used";
        EXPECT_EQ(own_keys, "x4");
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(edit, &out);
        EXPECT_EQ(own_exits, 1);
        EXPECT_EQ(field.EndKey(), 0) << "leaving the edit is the dialog's business";
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &twice);
        // Three of the events now have different owners: key press and exit belong to the dialog
        // and the double click to the field. The destructor must give back just what is still the
        // field's.
        EXPECT_EQ(field.EndKey(), 9) << "the double click had no handler: the field's";
        // The caller replaces the field's key-down handler after construction.
        edit->OnKeyDown = [&](int& key, ui::ShiftState) { replaced_keys.push_back(std::to_string(key)); };
    }
    ui::type_text(*edit, "5");
    EXPECT_EQ(own_keys, "x45") << "the dialog's key-press handler stays";
    // 53 is the key code of the digit 5, typed after the field was destroyed.
    EXPECT_EQ(replaced_keys, (std::vector<std::string>{"53"})) << "the caller's key-down handler stays";
    EXPECT_TRUE(edit->OnExit);
    EXPECT_FALSE(edit->OnDblClick) << "the field's own handler is given back";
}

// Without a parent the field builds its own dialog, and the scripted answer takes the place of a
// modal run. OK becomes 13 and the text is copied; Cancel becomes 27 and the buffer keeps "old",
// just as with Enter and Escape in a panel.
TEST_F(PromptFieldTest, FieldWithoutParentReadsInItsOwnDialog) {
    struct Case {
        ui::ModalResult button;
        int code;
        const char* buffer;
    };
    const Case cases[] = {{ui::ModalResult::OK, 13, "abc"}, {ui::ModalResult::Cancel, 27, "old"}};
    for (const Case& c : cases) {
        std::strcpy(buffer.data(), "old");
        T_atget_field field(context, nullptr, buffer, "Name", "Customer");
        ASSERT_NE(field.Dialog(), nullptr);
        EXPECT_EQ(field.Dialog()->Caption(), "Customer");
        scripted.expect_dialog([&](QDialog&) {
            field.Edit()->setText("abc");
            return c.button;
        });
        EXPECT_EQ(field.Read(), c.code);
        EXPECT_EQ(text(), c.buffer);
    }
    EXPECT_EQ(context.margin_h, 5);
}

// The keys that end a one-line prompt, whether its field stands in a screen panel or in its
// own dialog (the register functions' prompts when the form gives no entry panel): Return is
// OK, Escape is Cancel, an added end key ends it as OK too, and the buttons still work.
struct PromptEndCase {
    const char* kind;
    bool own_dialog;
    int vk; // the key pressed after typing "41" over "old" (0: a button is clicked)
    ui::ShiftState shift;
    ui::ModalResult click; // the button clicked when vk is 0
    int code;
    const char* buffer;
};

// GoogleTest finds this overload by the type's namespace and prints the parameter with it in
// failure messages, instead of the raw bytes of the struct.
void PrintTo(const PromptEndCase& c, std::ostream* out) {
    *out << c.kind << " vk " << c.vk << " click " << static_cast<int>(c.click);
}

// Takes the panel, buffer and pump from the fixture of the plain tests and adds the parameter, so
// both kinds of prompt run through the same test body.
class PromptEndKeysTest : public PromptFieldTest, public ::testing::WithParamInterface<PromptEndCase> {};

TEST_P(PromptEndKeysTest, EndsWithTheKeyAndClosesItsDialog) {
    const PromptEndCase& c = GetParam();
    constexpr int kShiftF7 = 256 + 90;
    T_atget_field field(context, c.own_dialog ? nullptr : &screen, buffer, "Card # :");
    // Shift+F7 is 256 + 90 = 346. It is added for each case, and for the dialog cases it has to
    // close the dialog as well as end the read.
    field.AddExitKey(kShiftF7);
    bool closed_by_itself = false;
    // The edit starts with the buffer's "old"; what is typed replaces it.
    const auto type_and_end = [&c, &field](QWidget& target) {
        field.Edit()->clear();
        ui::type_text(target, "41");
        if (c.vk != 0) ui::press_key(target, c.vk, c.shift);
    };
    int code = 0;
    if (c.own_dialog) {
        ASSERT_NE(field.Dialog(), nullptr);
        // The dialog as the modal run shows it: real key events to the control with the focus.
        scripted.expect_dialog([&](QDialog& dialog) {
            dialog.show();
            // The focus is set explicitly, so that the keys sent to the dialog have the edit as
            // their receiver.
            ui::set_focus(*field.Edit());
            type_and_end(dialog);
            if (c.vk == 0) {
                const char* name = c.click == ui::ModalResult::OK ? "OKBtn" : "CancelBtn";
                auto& button = ui::control<ui::Button>(dialog, name);
                // A click takes the focus from the edit before the button acts.
                ui::set_focus(button);
                ui::click(button);
            }
            // Closing is judged by what the key or the click did to the dialog. If it is still
            // open it is hidden here and None is returned, so the script ends and the check after
            // Read reports the failure.
            closed_by_itself = !dialog.isVisible();
            if (!closed_by_itself) {
                dialog.hide();
                return ui::ModalResult::None;
            }
            // Turns the result that QDialog stored into the ModalResult a real modal run would
            // give, so that Read sees the same value as outside the tests.
            return ui::DesktopUi::result_of_exec(dialog.result());
        });
        code = field.Read();
        EXPECT_TRUE(closed_by_itself) << "the dialog stayed open";
    } else {
        code = read(field, [&](T_atget_field& f) { type_and_end(*f.Edit()); });
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(text(), c.buffer);
}

INSTANTIATE_TEST_SUITE_P(
    PromptKinds, PromptEndKeysTest,
    ::testing::Values(
        PromptEndCase{"panel", false, ui::vk::Return, ui::shift::None, ui::ModalResult::None, 13, "41"},
        PromptEndCase{"panel", false, ui::vk::Escape, ui::shift::None, ui::ModalResult::None, 27, "old"},
        PromptEndCase{"panel", false, ui::vk::F7, ui::shift::Shift, ui::ModalResult::None, 256 + 90, "41"},
        PromptEndCase{"dialog", true, ui::vk::Return, ui::shift::None, ui::ModalResult::None, 13, "41"},
        PromptEndCase{"dialog", true, ui::vk::Escape, ui::shift::None, ui::ModalResult::None, 27, "old"},
        PromptEndCase{"dialog", true, ui::vk::F7, ui::shift::Shift, ui::ModalResult::None, 256 + 90, "41"},
        PromptEndCase{"dialog", true, 0, ui::shift::None, ui::ModalResult::OK, 13, "41"},
        PromptEndCase{"dialog", true, 0, ui::shift::None, ui::ModalResult::Cancel, 27, "old"}),
    [](const ::testing::TestParamInfo<PromptEndCase>& info) {
        const PromptEndCase& c = info.param;
        // GoogleTest wants unique names made of letters, digits and underscores. The key decides
        // first; with vk 0 none of the three matches and the clicked button gives the name, as in
        // dialog_OkButton.
        std::string key = c.vk == ui::vk::Return           ? "Return"
                          : c.vk == ui::vk::Escape         ? "Escape"
                          : c.vk == ui::vk::F7             ? "ShiftF7"
                          : c.click == ui::ModalResult::OK ? "OkButton"
                                                           : "CancelButton";
        return std::string(c.kind) + "_" + key;
    });

TEST_F(PromptFieldTest, KeypadKeysTypeWithStickyModifiersAndSwitchKeypads) {
    QWidget host_control;
    // Both panels are children of host_control, which deletes them; the keypad list merely points
    // at them. They are created before it is shown, so they become visible with it.
    auto* first = new QWidget(&host_control);
    auto* second = new QWidget(&host_control);
    host_control.show();
    reg::KeypadList keypads(3);
    // Entry 0 has its panel already. Entry 1 names a section but has no panel, so it has to be
    // built on first use. Entry 2 has an empty name, which makes it the key that leads back.
    keypads[0] = {first, "NUMBERS", 1, &host_control, -1, {}, 0};
    keypads[1] = {nullptr, "LETTERS", 1, &host_control, 0, {}, 0};
    keypads[2] = {nullptr, "", 1, &host_control, 0, {}, 0}; // back key
    std::vector<std::string> built;
    // Stands in for the builder of keypads: it notes the section asked for and puts the ready
    // panel into the entry whose index it is given. The list of sections shows that it ran once.
    context.keypad_builder = [&](QWidget&, const std::string& section, reg::KeypadList& list, int parent,
                                 T_atget_field&) {
        built.push_back(section);
        list[static_cast<std::size_t>(parent)].panel = second;
    };
    reg::atget_set_read_hooks(context, nullptr, &keypads);
    T_atget_field field(context, &screen, buffer);
    context.read_start = [&](T_atget_field& f) {
        f.Edit()->clear();
        // Without Shift the key code 'A' types a small a. The sticky Shift acts on the B and is
        // then dropped, so the C is small again, which gives "aBc".
        f.OnKeypadKey('A');
        f.OnKeypadKey(ui::vk::Shift); // sticky Shift for the next key only
        f.OnKeypadKey('B');
        f.OnKeypadKey('C');
        // The number counts the entries from 1: 2 means keypads[1] and 3 means keypads[2].
        f.OnKeypadKey(reg::keypad_code::SubKeypad | 2); // builds LETTERS
        f.OnKeypadKey(reg::keypad_code::SubKeypad | 3); // back: hides LETTERS, shows NUMBERS
        f.OnKeypadKey(ui::vk::Return);
    };
    EXPECT_EQ(field.Read(), 13);
    EXPECT_EQ(text(), "aBc");
    EXPECT_EQ(built, (std::vector<std::string>{"LETTERS"}));
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible());
}

} // namespace
