// Tests of the key data entry form, driven offscreen through the scripted UI: field lengths
// and kinds, the checks, the key handlers, ENFORCE?, the list fields, the value file and its
// listing, and what a job writes and prints after OK or Cancel.
#include "register/core/key_data_form.h"

#include <QAbstractButton>
#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/custom_prompts.h"
#include "register/core/key_data.h"
#include "register/core/tender_facts.h"
#include "register/core/touch_layout.h"
#include "register/data/data_context.h"
#include "register/data/record_view.h"
#include "register_fixture.h"
#include "shared/layouts/tablesmith.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::data::Table;
using platform::ui::ModalResult;
using testsupport::read_whole_file;
using Script = std::function<ModalResult(reg::TForm_Key_Data&)>;

struct kdf_Prompt {
    kdf_Prompt(std::string prompt_, int type_, int length_, std::string low_ = {}, std::string high_ = {},
               bool print_ = false)
        : prompt(std::move(prompt_)), type(type_), length(length_), low(std::move(low_)),
          high(std::move(high_)), print(print_) {}
    std::string prompt;
    int type;
    int length;
    std::string low;
    std::string high;
    bool print;
};

class kdf_FormTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.make_tables({"KEYDATA", "CUSTOM"});
        platform::fs::copy_file(testsupport::schema_dir() + "/CUSTOM.DEF", fx.own + "/SURVEY.DEF", true);
        shared::TablesmithOptions options;
        options.marker_directory = fx.own;
        options.clock = &fx.clock;
        ASSERT_EQ(shared::build_table("SURVEY", fx.own, options).status, shared::BuildStatus::Built);

        terminalDir = fx.root + "/T1";
        platform::fs::make_directory(terminalDir);
        std::vector<std::uint8_t> store(reg::kRegStoreTagBytes, 0);
        platform::write_text(store, shared::storetag_field(shared::StoreTagField::TerminalDirs), terminalDir,
                             1);
        testsupport::write_binary_file(fx.own + "/storetag.dat", store);
        fx.set_terminal_number(shared::TermTagField::terminal_num, 1);
        context.LoadSettingsRecords();
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        context.Transaction->header().set_text("posnum", "123456");
    }

    void add_job(int number, bool enforce = false, bool no_save = false) {
        fx.add_row(fx.own, "keydata.dbf", [&](Table& t) {
            t.FieldByName("JOB_").SetAsInteger(number);
            t.FieldByName("CUSTOM_JOB").SetAsString("SURVEY");
            if (enforce) t.FieldByName("ENFORCE_").SetAsString("Y");
            if (no_save) t.FieldByName("NO_SAVE_").SetAsString("Y");
        });
    }
    void add_prompts(const std::vector<kdf_Prompt>& prompts) {
        int line = 0;
        for (const kdf_Prompt& p : prompts)
            fx.add_row(fx.own, "survey.dbf", [&](Table& t) {
                t.FieldByName("LINE_").SetAsInteger(++line);
                t.FieldByName("PROMPT").SetAsString(p.prompt);
                t.FieldByName("TYPE").SetAsInteger(p.type);
                t.FieldByName("LENGTH").SetAsInteger(p.length);
                t.FieldByName("LOW_RANGE").SetAsString(p.low);
                t.FieldByName("HIGH_RANGE").SetAsString(p.high);
                if (p.print) t.FieldByName("PRINT").SetAsString("Y");
            });
    }
    // Prompts held in the context (not from a table), as the job leaves them for the form.
    void hold_prompts(const std::vector<kdf_Prompt>& prompts) {
        context.CustomPrompts.clear();
        for (const kdf_Prompt& p : prompts) {
            reg::CustomPrompt c;
            c.prompt = p.prompt;
            c.type = p.type;
            c.length = reg::PromptLengthForType(p.type, p.length);
            c.low = p.low;
            c.high = p.high;
            c.print = p.print;
            context.CustomPrompts.push_back(c);
        }
    }
    void script(Script s) {
        fx.ui.expect_dialog(
            [s = std::move(s)](QDialog& d) { return s(dynamic_cast<reg::TForm_Key_Data&>(d)); });
    }
    static platform::ui::Edit& edit(reg::TForm_Key_Data& form, int n) {
        return platform::ui::control<platform::ui::Edit>(form, "FIELD" + std::to_string(n));
    }
    static void retype(platform::ui::Edit& e, const std::string& text) {
        e.clear();
        platform::ui::type_text(e, text);
    }
    // Clicks OK and answers the result the form closed with (None: it stayed open).
    static ModalResult press_ok(reg::TForm_Key_Data& form) {
        platform::ui::click(*form.BitBtnOK);
        return form.GetModalResult();
    }
    int show_form(int job = 7, bool enforce = false) {
        reg::TForm_Key_Data form(context, job, enforce);
        return form.ShowPrompts();
    }
    std::string keyDataLines() const {
        const std::string path = terminalDir + "/KEYDATA.DAT";
        if (!platform::fs::file_exists(path)) return {};
        const std::string bytes = read_whole_file(path);
        std::string out;
        for (std::size_t at = 32; at + 10 <= bytes.size();) {
            const std::size_t length =
                static_cast<unsigned char>(bytes[at]) |
                (static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8);
            out += std::string(bytes.c_str() + at + 8 + 109);
            at += length;
        }
        return out;
    }
    std::string keyDataPath() const {
        const std::string bytes = read_whole_file(terminalDir + "/KEYDATA.DAT");
        return std::string(bytes.c_str() + 32 + 8 + 8);
    }

    std::string terminalDir;
};

TEST_F(kdf_FormTest, TextLengthsAndTheDefaultOutputFileOfThePromptTable) {
    add_job(7);
    add_prompts({{"Short", 10, 0}, {"Long", 10, 80}});
    script([](reg::TForm_Key_Data& form) {
        retype(edit(form, 1), "abc");
        retype(edit(form, 2), std::string(60, 'x'));
        EXPECT_EQ(edit(form, 1).Text(), "a");
        EXPECT_EQ(edit(form, 2).Text(), std::string(50, 'x'));
        return press_ok(form);
    });
    ASSERT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), 1);
    EXPECT_EQ(keyDataLines(), "4,92,7,a," + std::string(50, 'x') + "\n");
    EXPECT_EQ(keyDataPath(), fx.sharedData + "\\SURVEY.dat");
}

TEST_F(kdf_FormTest, CharacterFieldShowsTheCharacterAndStoresTheCodeTyped) {
    hold_prompts({{"Initial", 0, 0}});
    context.CustomPrompts[0].value.character = 65;
    script([](reg::TForm_Key_Data& form) {
        EXPECT_EQ(edit(form, 1).Text(), "A");
        retype(edit(form, 1), "b");
        return press_ok(form);
    });
    EXPECT_EQ(show_form(), 1);
    EXPECT_EQ(context.CustomPrompts[0].value.character, 98);
}

struct kdf_FlagCase {
    const char* name;
    const char* typed;
    bool value;
};

void PrintTo(const kdf_FlagCase& c, std::ostream* os) {
    *os << c.name;
}

class kdf_FlagTest : public kdf_FormTest, public ::testing::WithParamInterface<kdf_FlagCase> {};

TEST_P(kdf_FlagTest, YesNoFieldReadsTheFirstNonBlankCharacter) {
    hold_prompts({{"Member", 1, 0}});
    context.CustomPrompts[0].value.flag = !GetParam().value;
    const std::string typed = GetParam().typed;
    script([typed](reg::TForm_Key_Data& form) {
        retype(edit(form, 1), typed);
        return press_ok(form);
    });
    EXPECT_EQ(show_form(), 1);
    EXPECT_EQ(context.CustomPrompts[0].value.flag, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Flag, kdf_FlagTest,
                         ::testing::Values(kdf_FlagCase{"Yes", "yes", true},
                                           kdf_FlagCase{"BlankN", " n", false},
                                           kdf_FlagCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(kdf_FormTest, ConfirmationFieldRefusesAnotherValueAndKeepsTheFormOpen) {
    hold_prompts({{"Account", 21, 0, "!"}, {"Again", 21, 0, "!"}});
    script([](reg::TForm_Key_Data& form) {
        retype(edit(form, 1), "1234");
        EXPECT_TRUE(form.DBEdit1Exit(0));
        retype(edit(form, 2), "1235");
        EXPECT_FALSE(form.DBEdit1Exit(1));
        EXPECT_EQ(press_ok(form), ModalResult::None);
        retype(edit(form, 2), "1234");
        EXPECT_TRUE(form.DBEdit1Exit(1));
        return press_ok(form);
    });
    EXPECT_EQ(show_form(), 1);
    EXPECT_EQ(context.CustomPrompts[1].value.integer, 1234);
}

TEST_F(kdf_FormTest, TextRangeIsCheckedOnLeavingTheBox) {
    hold_prompts({{"Letter", 10, 5, "B", "M"}});
    script([](reg::TForm_Key_Data& form) {
        const std::vector<std::pair<std::string, bool>> cases{
            {"a", false}, {"n", false}, {"c", true}, {"M", true}};
        for (const auto& [text, accepted] : cases) {
            retype(edit(form, 1), text);
            EXPECT_EQ(form.DBEdit1Exit(0), accepted) << text;
        }
        return press_ok(form);
    });
    EXPECT_EQ(show_form(), 1);
    EXPECT_EQ(context.CustomPrompts[0].value.text, "M");
}

TEST_F(kdf_FormTest, KeyHandlersSwallowCommasAndShapeTheKeys) {
    hold_prompts({{"Text", 10, 20}, {"Digits", 10, 20, "@"}, {"Caps", 12, 20}, {"Number", 21, 0}});
    script([](reg::TForm_Key_Data& form) {
        for (int n = 1; n <= 4; ++n)
            retype(edit(form, n), "a,1b");
        EXPECT_EQ(edit(form, 1).Text(), "a1b");
        EXPECT_EQ(edit(form, 2).Text(), "1");
        EXPECT_EQ(edit(form, 3).Text(), "A1B");
        EXPECT_EQ(edit(form, 4).Text(), "a1b");
        return ModalResult::Cancel;
    });
    EXPECT_EQ(show_form(), -1);
}

TEST_F(kdf_FormTest, EnforcedJobStaysOpenWithAnEmptyBoxAndCancelWritesNothing) {
    add_job(7, true);
    add_prompts({{"Colour", 10, 10, "", "", true}, {"Size", 10, 10}});
    script([](reg::TForm_Key_Data& form) {
        retype(edit(form, 1), "RED");
        EXPECT_EQ(press_ok(form), ModalResult::None);
        EXPECT_EQ(press_ok(form), ModalResult::None);
        platform::ui::click(*form.BitBtnCancel);
        return form.GetModalResult();
    });
    EXPECT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), -1);
    EXPECT_EQ(keyDataLines(), "");
    EXPECT_TRUE(fx.form.printed_lines.empty());
    EXPECT_FALSE(platform::fs::file_exists(fx.term + "/123456_7.jox"));
}

TEST_F(kdf_FormTest, NoSaveJobPrintsTheFlaggedAnswerAndWritesNoRecord) {
    add_job(7, false, true);
    add_prompts({{"Colour", 10, 10, "", "", true}, {"Size", 10, 10}});
    script([](reg::TForm_Key_Data& form) {
        retype(edit(form, 1), "RED");
        return press_ok(form);
    });
    EXPECT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), 1);
    EXPECT_EQ(fx.form.printed_lines, std::vector<std::string>{"Colour : RED"});
    EXPECT_FALSE(platform::fs::file_exists(terminalDir + "/KEYDATA.DAT"));
}

TEST_F(kdf_FormTest, OkWritesTheValueFileAndListsItOnce) {
    add_job(7);
    add_prompts({{"Colour", 10, 10}, {"Count", 20, 0}});
    for (const char* colour : {"RED", "BLUE"}) {
        const std::string c = colour;
        script([c](reg::TForm_Key_Data& form) {
            retype(edit(form, 1), c);
            retype(edit(form, 2), "3");
            return press_ok(form);
        });
        ASSERT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), 1);
    }
    EXPECT_EQ(read_whole_file(fx.term + "/123456_7.jox"), "BLUE\r\n3\r\n");
    reg::TListJobFileNames list;
    list.SetFileName(reg::TListJobFileNames::FileNameFor(fx.term, "123456"));
    list.Load();
    EXPECT_EQ(list.Entries, std::vector<std::string>{context.data().local_file("123456_7.jox")});
    EXPECT_EQ(keyDataLines(), "4,92,7,RED,3\n4,92,7,BLUE,3\n");
}

TEST_F(kdf_FormTest, ListFieldsFromFilesAndTheirFallBack) {
    testsupport::write_text_file(fx.own + "/SIZES.TXT", "Small\r\nLarge\r\n");
    hold_prompts(
        {{"Missing", 10, 10, "%NOFILE.TXT"}, {"Size", 10, 10, "%SIZES.TXT"}, {"Pick", 10, 10, "#SIZES.TXT"}});
    script([](reg::TForm_Key_Data& form) {
        EXPECT_NO_THROW(edit(form, 1)) << "a missing file gives a plain edit box";
        auto& combo = platform::ui::control<platform::ui::ComboBox>(form, "FIELD2");
        EXPECT_EQ(combo.ItemCount(), 2);
        EXPECT_EQ(platform::ui::shown_text(combo), "Small");
        retype(edit(form, 3), "Medium");
        EXPECT_FALSE(form.DBEdit1Exit(2));
        retype(edit(form, 3), "large");
        EXPECT_TRUE(form.DBEdit1Exit(2));
        return press_ok(form);
    });
    EXPECT_EQ(show_form(), 1);
    EXPECT_EQ(context.CustomPrompts[0].low, "");
    EXPECT_EQ(context.CustomPrompts[1].value.text, "Small");
    EXPECT_EQ(context.CustomPrompts[2].value.text, "large");
    EXPECT_EQ(read_whole_file(fx.term + "/123456_7.jox"), "\r\nlarge\r\n") << "edit boxes only";
}

TEST_F(kdf_FormTest, PresetPromptIsReadOnlyAndKeepsItsValue) {
    hold_prompts({{"Reason", 10, 10}});
    context.PresetPromptValues[0] = "EXCH";
    reg::ClearPromptValues(context);
    script([](reg::TForm_Key_Data& form) {
        EXPECT_EQ(edit(form, 1).Text(), "EXCH");
        EXPECT_TRUE(edit(form, 1).isReadOnly());
        return press_ok(form);
    });
    EXPECT_EQ(show_form(), 1);
    EXPECT_EQ(context.CustomPrompts[0].value.text, "EXCH");
}

TEST_F(kdf_FormTest, TouchKeysOfTheSectionTypeIntoTheFocusedBox) {
    testsupport::write_text_file(fx.term + "/touch.ini",
                                 "[KEY_DATA_ENTRY]\nKEYCOUNT=2\nKEY01=0,0,7,Seven\nKEY02=1,0,8,Eight\n");
    hold_prompts({{"Code", 10, 10}});
    script([](reg::TForm_Key_Data& form) {
        EXPECT_FALSE(form.PanelTouch->isHidden());
        const auto keys = form.PanelTouch->findChildren<QAbstractButton*>();
        EXPECT_EQ(keys.size(), 2);
        platform::ui::set_focus(edit(form, 1));
        for (QAbstractButton* key : keys)
            if (reg::TouchKeyTag(*key) == '7') platform::ui::click(*key);
        EXPECT_EQ(edit(form, 1).Text(), "7");
        return press_ok(form);
    });
    EXPECT_EQ(show_form(), 1);
    EXPECT_EQ(context.CustomPrompts[0].value.text, "7");
}

TEST_F(kdf_FormTest, NoTouchSectionLeavesThePanelHidden) {
    hold_prompts({{"Code", 10, 10}});
    script([](reg::TForm_Key_Data& form) {
        EXPECT_TRUE(form.PanelTouch->isHidden());
        return ModalResult::Cancel;
    });
    EXPECT_EQ(show_form(), -1);
}

struct kdf_EditionCase {
    const char* name;
    bool customer;
    const char* saved; // the value file before the form, or null for none
    const char* first;
    const char* second;
};

void PrintTo(const kdf_EditionCase& c, std::ostream* os) {
    *os << c.name;
}

class kdf_EditionTest : public kdf_FormTest, public ::testing::WithParamInterface<kdf_EditionCase> {};

TEST_P(kdf_EditionTest, OrbaidEditionFillsCustomerDefaultsOrTheSavedValues) {
    const kdf_EditionCase& c = GetParam();
    fx.set_option("CLIENT", "NAME", "Orbaid Pharmacy");
    fx.make_table("CUSTOMER");
    reg::RecordHandle& customer = context.Handles.customer;
    customer.handle = context.layer().bp_open("CUSTOMER");
    ASSERT_GE(customer.handle, 0);
    customer.buffer = context.layer().bp_alloc_record(customer.handle);
    reg::RecordView view = context.layer().view(customer.handle, customer.buffer);
    view.set_text("FIRSTNAME", "Ann");
    view.set_text("LASTNAME", "Lee");
    if (c.customer) context.Transaction->header().set_text("custcode", "C1");
    if (c.saved) testsupport::write_text_file(fx.term + "/123456_7.jox", c.saved);
    hold_prompts({{"Name", 10, 40, "*FIRSTNAME", "*LASTNAME"}, {"Other", 10, 10}});
    const std::string first = c.first;
    const std::string second = c.second;
    script([first, second](reg::TForm_Key_Data& form) {
        EXPECT_EQ(edit(form, 1).Text(), first);
        EXPECT_EQ(edit(form, 2).Text(), second);
        return ModalResult::Cancel;
    });
    EXPECT_EQ(show_form(), -1);
    context.layer().bp_close(customer.handle);
    customer.handle = -1;
}

INSTANTIATE_TEST_SUITE_P(
    Edition, kdf_EditionTest,
    ::testing::Values(kdf_EditionCase{"CustomerFields", true, nullptr, "Ann Lee", ""},
                      kdf_EditionCase{"CustomerWithSavedValues", true, "Saved\r\nX\r\n", "Saved", ""},
                      kdf_EditionCase{"NoCustomerTakesSavedValues", false, "Saved\r\nX\r\n", "Saved", "X"},
                      kdf_EditionCase{"NoCustomerNoFile", false, nullptr, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
