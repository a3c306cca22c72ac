// The demo terminals' layouts as the register reads them: the function keys of the key layout
// pressed in the idle prompt, the touch menu of the touch layout and the screen areas of
// tillpoint.INI on a 1024 x 768 screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "build_paths.h"
#include "demo_layouts.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/app/app_sale_features.h"
#include "register/app/main_form.h"
#include "register/core/function_names.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/keyboard_record.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/sale/order_browse.h"
#include "shared/screen/touch_file.h"
#include "platform/ini/ini_file.h"
#include "register/keys/key_input_path.h"
#include "register/keys/select_operation.h"
#include "register/signin/jinput.h"
#include "register/signin/key_table.h"
#include "temp_dir.h"

namespace {

class DemoLayoutsTest : public ::testing::Test {
protected:
    // The register of terminal `number` signed in, at its idle prompt.
    reg::RegisterContext& at_prompt(int number = 1, bool shown = false) {
        form = &demo.open(number);
        if (shown) form->show();
        // The main menu between sales is the program's own sale feature.
        reg::InstallAppSaleFeatures(*form);
        EXPECT_EQ(form->begin_stuff(), 2);
        reg::RegisterContext& context = demo.context();
        // The start-up's own sign-in was answered by the test register.
        context.StartingUp = false;
        reg::SelectOperation(context);
        return context;
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    reg::TForm1* form = nullptr;
};

// Every demo function key maps back to its function, in the file the builder wrote for each
// terminal and in the register's own reading of it.
TEST_F(DemoLayoutsTest, EveryFunctionKeyMapsToItsFunction) {
    for (int term = 1; term <= demostore::kTerminalCount; ++term) {
        reg::KeyboardRecord record;
        ASSERT_EQ(record.Load(demo.term(term) + "/keybdtag.dat"), 0);
        for (const demostore::DemoFunctionKey& key : demostore::demo_function_keys()) {
            const int function = reg::TmyIniFile::FunctionNumber(key.function);
            ASSERT_NE(function, 0) << key.function;
            EXPECT_EQ(record.FunctionKey(function), demostore::demo_key_code(key.vk, key.shift))
                << key.function << " on terminal " << term;
        }
    }
    reg::RegisterContext& context = at_prompt();
    for (const demostore::DemoFunctionKey& key : demostore::demo_function_keys()) {
        const int code = demostore::demo_key_code(key.vk, key.shift);
        const int function = reg::TmyIniFile::FunctionNumber(key.function);
        EXPECT_NE(code, 0) << key.key_name;
        // The order payments, cancellations and activation end only the order's prompts: the
        // entry prompt passes their keys over.
        const bool order_prompt_only = reg::FunctionKeySlot(function) == 0;
        EXPECT_EQ(reg::FunctionForKey(context, code), order_prompt_only ? 0 : function) << key.key_name;
        EXPECT_EQ(reg::KeyCodeForFunction(context, function), code) << key.key_name;
    }
    // Each key is the demo's only key of its code.
    std::set<int> codes;
    for (const demostore::DemoFunctionKey& key : demostore::demo_function_keys())
        EXPECT_TRUE(codes.insert(demostore::demo_key_code(key.vk, key.shift)).second) << key.key_name;
}

// The touch keys of an order's "Find Order" prompt, as the register reads them from the demo's
// touch.ini, send the keys that prompt ends on: Page Up and Page Down, Return and Escape, the
// reprint key and each of the kind's own function keys, every one of them.
TEST_F(DemoLayoutsTest, TheFindOrderTouchKeysSendThePromptsExitKeys) {
    reg::RegisterContext& context = at_prompt();
    const platform::IniFile touch(demo.term(1) + "/touch.ini");
    struct Kind {
        const char* section;
        std::vector<int> functions;
    };
    for (const Kind& kind : {Kind{"FIND_LAYAWAY", {69, 70, 80}}, Kind{"FIND_SPECIAL_ORDER", {73, 74, 75, 81}}}) {
        std::set<int> wanted = {reg::kBrowsePageUpKey, reg::kBrowsePageDownKey, 13, 27,
                                reg::KeyCodeForFunction(context, 22)};
        for (int f : kind.functions)
            wanted.insert(reg::KeyCodeForFunction(context, f));
        std::set<int> sent;
        const int count = static_cast<int>(touch.ReadInteger(kind.section, "KEYCOUNT", 0));
        ASSERT_GT(count, 0) << kind.section;
        for (int n = 1; n <= count; ++n) {
            const std::string name = (n < 10 ? "KEY0" : "KEY") + std::to_string(n);
            const std::string line = touch.ReadString(kind.section, name, "");
            std::vector<std::string> fields;
            for (std::size_t from = 0;;) {
                const std::size_t comma = line.find(',', from);
                fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
            ASSERT_GE(fields.size(), 4u) << kind.section << " " << name;
            const reg::TouchAction action = reg::ParseTouchAction(fields[2]);
            platform::ui::ShiftState state = platform::ui::shift::None;
            if (action.tag & shared::touch_tag::Shift) state |= platform::ui::shift::Shift;
            if (action.tag & shared::touch_tag::Ctrl) state |= platform::ui::shift::Ctrl;
            if (action.tag & shared::touch_tag::Alt) state |= platform::ui::shift::Alt;
            const int code = reg::TranslateKey(action.tag & 0xFF, state, false);
            const bool typed = fields[3].size() == 1 || fields[3] == "<-"; // the pad's digits, "." and "<-"
            if (typed) continue;
            EXPECT_TRUE(wanted.count(code)) << kind.section << " " << fields[3] << " sends " << code;
            sent.insert(code);
        }
        EXPECT_EQ(sent, wanted) << kind.section;
    }
}

// The README's key tables name every key of the demo layouts: each function key by its name,
// each touch key by its caption.
TEST_F(DemoLayoutsTest, ReadmeListsEveryDemoKey) {
    const std::string readme = platform::fs::read_file(build_paths::readme());
    for (const demostore::DemoFunctionKey& key : demostore::demo_function_keys())
        EXPECT_NE(readme.find(std::string("| ") + key.key_name + " "), std::string::npos) << key.key_name;
    const auto listed = [&readme](std::string caption) {
        for (char& c : caption)
            if (c == '|') c = ' ';
        EXPECT_NE(readme.find(caption), std::string::npos) << caption;
    };
    for (const demostore::DemoTouchKey& key : demostore::demo_touch_keys())
        listed(key.caption);
    for (const demostore::DemoOrderPromptKey& key : demostore::demo_order_prompt_keys())
        listed(key.caption);
}

// The function keys of a sale end the idle prompt when pressed on the keyboard: F4 runs the
// subtotal (the prompt swallows the key), while a digit still goes into the prompt.
TEST_F(DemoLayoutsTest, FunctionKeyPressedInThePromptRunsItsFunction) {
    reg::RegisterContext& context = at_prompt();
    context.SetEntryText("1001");
    reg::RunKeyPath(context, reg::key_code::Enter, 0);
    reg::SelectOperation(context);
    ASSERT_TRUE(context.InfoLine);
    platform::ui::Edit* edit = context.InfoLine->Edit();
    ASSERT_TRUE(edit);

    const int f4 = demostore::demo_key_code(platform::ui::vk::F4, platform::ui::shift::None);
    EXPECT_GE(reg::FindEntryKey(context, f4), 0);
    context.Sale.subtotalPressed = false;
    platform::ui::press_key(*edit, platform::ui::vk::F4);
    EXPECT_EQ(context.AcceptedKey, f4);
    EXPECT_TRUE(context.Sale.subtotalPressed) << demo.till().ui.transcript();
    // The amount due shows in the total area.
    EXPECT_EQ(form->Cell("scr_pos_7_60")->text().toStdString(), "2.49");

    edit->clear();
    platform::ui::type_text(*edit, "7");
    EXPECT_EQ(edit->text().toStdString(), "7");
}

// The touch menu of the main screen shows the layout's keys, inside the menu area, each at the
// place whose centre the real-window tests click.
TEST_F(DemoLayoutsTest, TouchMenuShowsItsKeys) {
    // The window is on screen when the menu is built, as in the program.
    at_prompt(1, true);
    ASSERT_TRUE(form->TouchMenuOn());
    EXPECT_TRUE(form->sDrawbox_0_0M->isVisibleTo(form));
    const auto keys = form->sDrawbox_0_0M->findChildren<QAbstractButton*>();
    // The numeric pad's twelve keys and the function keys.
    EXPECT_EQ(keys.size(), 12 + static_cast<qsizetype>(demostore::demo_touch_keys().size()));
    for (const QAbstractButton* key : keys) {
        const QRect place(key->mapTo(form->sDrawbox_0_0M, QPoint(0, 0)), key->size());
        EXPECT_TRUE(form->sDrawbox_0_0M->rect().contains(place)) << key->text().toStdString();
        EXPECT_TRUE(key->isVisible()) << key->text().toStdString();
    }
    for (const demostore::DemoTouchKey& k : demostore::demo_touch_keys()) {
        const demostore::TouchKeyCentre centre = demostore::demo_touch_key_centre(k);
        const QPoint at = form->sDrawbox_0_0M->mapFrom(form, QPoint(centre.x, centre.y));
        QWidget* under = form->sDrawbox_0_0M->childAt(at);
        while (under && !qobject_cast<QAbstractButton*>(under))
            under = under->parentWidget();
        ASSERT_TRUE(under) << k.function;
        EXPECT_EQ(static_cast<QAbstractButton*>(under)->text().toStdString(), k.caption) << k.function;
    }
}

// The screen areas of a sale are shown, do not overlap and fit a 1024 x 768 screen.
TEST_F(DemoLayoutsTest, ScreenAreasFitTheScreen) {
    at_prompt();
    struct Area {
        const char* name;
        QWidget* widget;
    };
    const Area areas[] = {
        {"entry", form->sDrawbox_0_40},      {"receipt", form->sDrawbox_0_0},
        {"total", form->sDrawbox_7_40},      {"item count", form->sDrawbox_7_80},
        {"sale info", form->sDrawbox_17_40}, {"summary", form->sDrawbox_17_60},
        {"touch menu", form->sDrawbox_0_0M},  {"customer", form->sDrawbox_10_40},
        {"customer picture", form->sDrawbox_Customer_Image},
    };
    const QRect screen(0, 0, 1024, 768);
    for (const Area& a : areas) {
        EXPECT_FALSE(a.widget->isHidden()) << a.name;
        EXPECT_TRUE(screen.contains(a.widget->geometry())) << a.name;
        for (const Area& b : areas) {
            if (&a == &b) continue;
            EXPECT_FALSE(a.widget->geometry().intersects(b.widget->geometry()))
                << a.name << " and " << b.name;
        }
    }
    // The window is as large as the work area of the screen it opens on (whatever its size).
    EXPECT_EQ(form->width(), QGuiApplication::primaryScreen()->availableGeometry().width());
    EXPECT_EQ(form->height(), QGuiApplication::primaryScreen()->availableGeometry().height());
    EXPECT_GE(form->sDrawbox_0_0->height(), 500);
    // The status bar runs along the window's foot: on a 768 pixels high screen every area ends
    // above it.
    const int status_height = form->StatusBar->height();
    EXPECT_GT(status_height, 0);
    for (const Area& a : areas)
        EXPECT_LT(a.widget->geometry().bottom(), 768 - status_height) << a.name << " above the status bar";
    // The customer panel holds its seven rows and the e-mail line whole.
    const QRect panel = form->sDrawbox_10_40->contentsRect();
    for (int row = 10; row <= 16; ++row)
        for (int column : {40, 60, 70}) {
            const std::string cell = "scr_pos_" + std::to_string(row) + "_" + std::to_string(column);
            EXPECT_TRUE(panel.contains(form->Cell(cell)->geometry())) << cell;
        }
    EXPECT_TRUE(panel.contains(form->lblCustEmail->geometry()));
    EXPECT_LE(form->Cell("scr_pos_10_60")->geometry().right(), form->Cell("scr_pos_10_70")->geometry().left())
        << "a pair's label ends where its value begins";
}

} // namespace
