// The preset keys of the keyboard layout over a keyboard file and small DEPT, DISCTABL,
// MODIFIER and item files made in a temporary directory: discount presets, item keys,
// modifier keys, department keys with the amount limit, the layout's amount limits and the
// percentage price levels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "keys_fixture.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/keyboard_record.h"
#include "register/core/main_form_tables.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/keys/preset_keys.h"

namespace {

class presetkeys_Test : public keystest::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        layout.assign(reg::kKeyboardFileBytes, 0);
        fx.make_tables({"PLU", "DEPT", "DISCTABL", "MODIFIER"});
        open_file(context.Handles.items, "PLU");
        open_file(context.Handles.dept, "DEPT");
        open_file(context.Handles.discTabl, "DISCTABL");
        open_file(context.Handles.modifier, "MODIFIER");
        add(context.Handles.items, {{"CODE", "123"}, {"DESC", "ITEM 123"}});
        add(context.Handles.dept, {{"CODE", "12"}, {"NAME", "PRODUCE"}});
        add(context.Handles.modifier, {{"CODE", "M1"}, {"DESC", "NO ONIONS"}});
        fx.layer.bp_select_tag(context.Handles.items.handle, "CODE");
    }
    ~presetkeys_Test() override {
        for (reg::RecordHandle* h : {&context.Handles.items, &context.Handles.dept, &context.Handles.discTabl,
                                     &context.Handles.modifier})
            if (h->open()) fx.layer.bp_close(h->handle);
        context.SaleTables.reset();
    }
    void open_file(reg::RecordHandle& file, const char* name) {
        file.handle = fx.layer.bp_open(name);
        ASSERT_GE(file.handle, 0) << name;
        file.buffer = fx.layer.bp_alloc_record(file.handle);
    }
    void add(reg::RecordHandle& file, const std::vector<std::pair<std::string, std::string>>& texts,
             const std::vector<std::pair<std::string, double>>& numbers = {}) {
        fx.layer.bp_clear_record(file.handle, file.buffer);
        reg::RecordView v = fx.layer.view(file.handle, file.buffer);
        for (const auto& [name, text] : texts)
            v.set_text(name, text);
        for (const auto& [name, value] : numbers)
            v.set_number(name, value);
        ASSERT_EQ(fx.layer.bp_append(file.handle, file.buffer), 1);
    }
    void u16(std::size_t pos, std::uint16_t value) {
        layout[pos] = static_cast<std::uint8_t>(value & 0xFF);
        layout[pos + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    void real(std::size_t pos, double value) { std::memcpy(&layout[pos], &value, sizeof value); }
    void text(std::size_t pos, const std::string& value) { std::memcpy(&layout[pos], value.data(), value.size()); }
    void load_layout() {
        const std::string path = fx.root + "/keybdtag.dat";
        platform::fs::write_file(path, std::string(layout.begin(), layout.end()));
        ASSERT_EQ(context.KeyboardLayout.Load(path), 0);
    }
    void discount_preset(int k, int kind, float value, std::uint16_t key, std::uint16_t job) {
        layout[reg::KeyboardRecord::DiscountKindPos(k)] = static_cast<std::uint8_t>(kind);
        std::memcpy(&layout[reg::KeyboardRecord::DiscountValuePos(k)], &value, sizeof value);
        u16(reg::KeyboardRecord::DiscountKeyPos(k), key);
        u16(reg::DiscountJobPos(k), job);
    }

    std::vector<std::uint8_t> layout;
};

TEST_F(presetkeys_Test, DiscountPresetsPrepareTheDiscountFunction) {
    discount_preset(1, 1, 5.0f, 500, 77);
    discount_preset(2, 2, 0.0f, 501, 0);
    load_layout();

    int function = 0;
    context.SetEntryText("");
    ASSERT_TRUE(reg::DiscountPresetKey(context, 500, function));
    EXPECT_EQ(context.EntryText(), "$5.000");
    EXPECT_EQ(function, 2);
    EXPECT_EQ(context.DiscountKeyJob, 77);
    EXPECT_EQ(context.DiscountPresetIndex, 1);

    context.SetEntryText("10");
    ASSERT_TRUE(reg::DiscountPresetKey(context, 501, function));
    EXPECT_EQ(context.EntryText(), "10");
    EXPECT_EQ(function, 3);
    EXPECT_EQ(context.DiscountPresetIndex, 2);

    EXPECT_FALSE(reg::DiscountPresetKey(context, 502, function));
    EXPECT_EQ(context.DiscountPresetIndex, 0);
}

TEST_F(presetkeys_Test, ItemKeyTakesTheTypedQuantityOrOpensTheSearch) {
    text(reg::KeyboardRecord::PresetItemCodePos(1), "123");
    u16(reg::KeyboardRecord::PresetItemKeyPos(1), 600);
    text(reg::KeyboardRecord::PresetItemCodePos(2), "999");
    u16(reg::KeyboardRecord::PresetItemKeyPos(2), 601);
    load_layout();

    int key = 600;
    context.SetEntryText("300");
    ASSERT_TRUE(reg::ItemPresetKey(context, key));
    EXPECT_EQ(key, 13);
    EXPECT_EQ(context.EntryText(), "123");
    EXPECT_DOUBLE_EQ(context.Quantity, 3.0);
    EXPECT_TRUE(context.MultiplyPending);

    key = 601;
    context.SetEntryText("");
    ASSERT_TRUE(reg::ItemPresetKey(context, key));
    EXPECT_EQ(key, reg::KeyCodeForFunction(context, 37));
    EXPECT_NE(key, 13);
}

TEST_F(presetkeys_Test, ModifierKeyAddsItsLineOrIsRefused) {
    text(reg::KeyboardRecord::ModifierCodePos(1), "M1");
    layout[reg::KeyboardRecord::ModifierKeyPos(1)] = 90;
    text(reg::KeyboardRecord::ModifierCodePos(2), "M9");
    layout[reg::KeyboardRecord::ModifierKeyPos(2)] = 91;
    load_layout();
    open_sale(3);

    bool refused = false;
    ASSERT_TRUE(reg::ModifierPresetKey(context, 91, refused));
    EXPECT_TRUE(refused);
    EXPECT_EQ(context.Transaction->line_count(), 0);

    refused = false;
    ASSERT_TRUE(reg::ModifierPresetKey(context, 90, refused));
    EXPECT_FALSE(refused);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(platform::trim(context.Transaction->line(0).text("dept")), "MOD");
    EXPECT_EQ(context.EntryText(), "NO ONIONS                  ");
}

TEST_F(presetkeys_Test, DepartmentKeyEntersTheTypedAmountWithinTheLimit) {
    text(reg::KeyboardRecord::DepartmentCodePos(1), "12");
    u16(reg::KeyboardRecord::DepartmentKeyPos(1), 700);
    load_layout();

    int key = 700;
    bool refused = false;
    context.Quantity = 2.0;
    context.SetEntryText("1999");
    ASSERT_TRUE(reg::DepartmentPresetKey(context, 0, key, refused));
    EXPECT_FALSE(refused);
    EXPECT_EQ(key, 13);
    EXPECT_DOUBLE_EQ(context.PendingAmount, 19.99);
    EXPECT_DOUBLE_EQ(context.ComputedAmount, 39.98);
    EXPECT_EQ(context.PendingDepartment, "12");
    EXPECT_EQ(context.EntryText(), "");
    EXPECT_EQ(fx.form.entry_prompt_caption, context.LanguageTexts.Text(reg::LanguageBlock::DepartmentCaption));

    struct Case {
        const char* entry;
        double quantity;
        bool refused;
    };
    for (const Case& c : {Case{"5000000.00", 2.0, true}, Case{"9999999.00", 1.0, false}}) {
        key = 700;
        refused = false;
        context.Quantity = c.quantity;
        context.PendingDepartment.clear();
        context.SetEntryText(c.entry);
        reg::EnterDepartmentKey(context, "12", key, refused, 1);
        EXPECT_EQ(refused, c.refused) << c.entry;
    }
}

TEST_F(presetkeys_Test, AmountLimitsComeFromTheLayout) {
    real(reg::DepartmentLimitPos(3), 50.0);
    real(reg::FunctionLimitPos(reg::FunctionLimitSlot(27)), 20.0);
    load_layout();
    EXPECT_DOUBLE_EQ(reg::KeyAmountLimit(context.KeyboardLayout, reg::kDepartmentKeyLimit, 3), 50.0);
    EXPECT_DOUBLE_EQ(reg::KeyAmountLimit(context.KeyboardLayout, 27, 0), 20.0);
    EXPECT_DOUBLE_EQ(reg::KeyAmountLimit(context.KeyboardLayout, 5, 0), 0.0);

    struct Case {
        double amount;
        int function;
        int index;
        int approver;
        int expected;
        int asked;
    };
    const Case cases[] = {
        {50.01, reg::kDepartmentKeyLimit, 3, 0, -1, 1}, // over, nobody approves
        {-60.0, reg::kDepartmentKeyLimit, 3, 8, 1, 1},  // over (absolute), a supervisor approves
        {50.0, reg::kDepartmentKeyLimit, 3, 0, 1, 0},   // at the limit
        {49.0, reg::kDepartmentKeyLimit, 3, 0, 1, 0},   // under
        {25.0, 27, 0, 0, -1, 1},                        // COUPON_1's limit
        {1e6, 5, 0, 0, 1, 0},                           // no limit
        {1e6, reg::kDepartmentKeyLimit, 4, 0, 1, 0},    // a department without one
    };
    for (const Case& c : cases) {
        host->calls.clear();
        host->approvingUser = c.approver;
        EXPECT_EQ(reg::CheckKeyAmountLimit(context, c.amount, c.function, c.index), c.expected) << c.amount;
        EXPECT_EQ(host->count("SupervisorApproval 2 1 forced"), c.asked) << c.amount;
    }
}

TEST_F(presetkeys_Test, KeyPathSearchTakesTheFirstKindThatMatches) {
    discount_preset(1, 0, 0.0f, 500, 0);
    text(reg::KeyboardRecord::PresetItemCodePos(1), "123");
    u16(reg::KeyboardRecord::PresetItemKeyPos(1), 90); // an item key and a modifier key share 90
    text(reg::KeyboardRecord::ModifierCodePos(1), "M1");
    layout[reg::KeyboardRecord::ModifierKeyPos(1)] = 90;
    text(reg::KeyboardRecord::DepartmentCodePos(1), "12");
    u16(reg::KeyboardRecord::DepartmentKeyPos(1), 700);
    load_layout();
    open_sale(3);

    int key = 500;
    int function = 0;
    context.SetEntryText("10");
    EXPECT_FALSE(reg::PresetKeySearch(context, key, function));
    EXPECT_EQ(function, 2);
    EXPECT_EQ(key, 500);

    key = 90;
    function = 0;
    context.SetEntryText("");
    EXPECT_FALSE(reg::PresetKeySearch(context, key, function));
    EXPECT_EQ(key, 13) << "the item key, not the modifier";
    EXPECT_EQ(context.Transaction->line_count(), 0);

    key = 0;
    function = 181; // a touch department key: the department by its pending text
    context.PendingDepartment = "12";
    context.Quantity = 1.0;
    context.SetEntryText("250");
    EXPECT_FALSE(reg::PresetKeySearch(context, key, function));
    EXPECT_EQ(key, 13);
    EXPECT_DOUBLE_EQ(context.PendingAmount, 2.50);

    key = 41; // no preset of any kind
    function = 0;
    EXPECT_FALSE(reg::PresetKeySearch(context, key, function));
    EXPECT_EQ(key, 41);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(presetkeys_Test, KeyPathSearchClearsThePendingEntryOfARefusedKey) {
    text(reg::KeyboardRecord::ModifierCodePos(1), "M9");
    layout[reg::KeyboardRecord::ModifierKeyPos(1)] = 91;
    text(reg::KeyboardRecord::DepartmentCodePos(1), "12");
    u16(reg::KeyboardRecord::DepartmentKeyPos(1), 700);
    load_layout();
    open_sale(3);

    struct Case {
        const char* name;
        int key;
        const char* entry;
    };
    // A missing modifier, and a department amount past the largest one.
    for (const Case& c : {Case{"modifier", 91, ""}, Case{"department", 700, "1000000000"}}) {
        int key = c.key;
        int function = 0;
        context.PendingDepartment = "55";
        context.PendingAmount = 3.0;
        context.ComputedAmount = 3.0;
        context.Quantity = 1.0;
        context.SetEntryText(c.entry);
        fx.form.entry_prompt_caption = "caption";
        const int before = beeps();
        EXPECT_TRUE(reg::PresetKeySearch(context, key, function)) << c.name;
        EXPECT_GT(beeps(), before) << c.name;
        EXPECT_EQ(context.PendingDepartment, "") << c.name;
        EXPECT_EQ(context.PendingAmount, 0.0) << c.name;
        EXPECT_EQ(context.ComputedAmount, 0.0) << c.name;
        EXPECT_EQ(fx.form.entry_prompt_caption, "") << c.name;
    }
    EXPECT_EQ(context.Transaction->line_count(), 0);
}

struct presetkeys_LevelCase {
    const char* name;
    int baseField;
    int plusMinus;
    const char* dept;
    int level;
    double expected;
};

void PrintTo(const presetkeys_LevelCase& c, std::ostream* os) { *os << c.name; }

class presetkeys_LevelTest : public presetkeys_Test,
                             public ::testing::WithParamInterface<presetkeys_LevelCase> {};

TEST_P(presetkeys_LevelTest, AdjustsTheAmountByTheDiscountTable) {
    const presetkeys_LevelCase& c = GetParam();
    add(context.Handles.discTabl, {{"TYPE", "L"}, {"DEPT", c.dept}},
        {{"BASE_FIELD", c.baseField}, {"PLUSMINUS", c.plusMinus}, {"PERCENT", 10.0}});
    add(context.Handles.discTabl, {{"TYPE", "M"}, {"DEPT", ""}}, {{"BASE_FIELD", 1}, {"PERCENT", 50.0}});
    context.Sale.priceLevel = static_cast<std::uint8_t>(c.level);
    double amount = 20.0;
    EXPECT_EQ(reg::ApplyLevelPercent(context, amount, "12"), c.expected != 20.0);
    EXPECT_DOUBLE_EQ(amount, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, presetkeys_LevelTest,
    ::testing::Values(presetkeys_LevelCase{"Subtract", 1, 0, "12", 12, 18.0},
                      presetkeys_LevelCase{"NotFromPrice", 0, 0, "12", 12, 20.0},
                      presetkeys_LevelCase{"Add", 1, 1, "12", 12, 22.0},
                      presetkeys_LevelCase{"LetterAlone", 1, 0, "", 12, 18.0},
                      presetkeys_LevelCase{"LetterOfAnotherDepartment", 1, 0, "13", 12, 18.0},
                      presetkeys_LevelCase{"LevelBelowK", 1, 0, "12", 10, 20.0}),
    [](const ::testing::TestParamInfo<presetkeys_LevelCase>& info) { return std::string(info.param.name); });

} // namespace
