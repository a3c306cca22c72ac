// Tests of the keyboard mapping over real keybdtag.dat files: key code to function (the order
// and the shared slots), function to key code with synthetic codes that touch only the
// function's own slot, the entry key list of each transaction class, and the security check
// with a scripted supervisor sign-in over a real USER file, the job-1000 line in KEYDATA.DAT
// and the scale signal.
#include "register/core/keyboard_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "register/core/key_data.h"
#include "register/data/record_view.h"
#include "register/signin/jinput.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using reg::KeyboardRecord;
using testsupport::read_whole_file;

// A keyboard record file under construction: the 8610 bytes of the file, or more.
struct km_Layout {
    // Zero-filled, so a slot that a test leaves alone reads as key code 0, which means no key. A
    // larger size makes room for slots past the 8610 bytes, such as 8210 + 2 * 230 = 8670.
    explicit km_Layout(std::size_t size = reg::kKeyboardFileBytes) : bytes(size, 0) {}
    // Stores the code low byte first at a byte offset in the file: 0x2074 becomes 0x74 at the
    // position and 0x20 after it. The bounds-checked access throws if a test names a position
    // outside the file, and the returned reference lets calls be chained.
    km_Layout& key(std::size_t position, std::uint16_t code) {
        bytes.at(position) = static_cast<std::uint8_t>(code & 0xFF);
        bytes.at(position + 1) = static_cast<std::uint8_t>(code >> 8);
        return *this;
    }
    // Keeps just the low eight bits, so 255 is stored as 0xFF. Levels and modifier keys take one
    // byte each, unlike the two-byte key codes.
    km_Layout& byte(std::size_t position, int value) {
        bytes.at(position) = static_cast<std::uint8_t>(value);
        return *this;
    }
    std::vector<std::uint8_t> bytes;
};

class km_MappingTest : public testsupport::RegisterContextTest {
protected:
    // Goes through a real file, so the loader's handling of the file length is tested as well. A
    // failed load ends this helper but not the calling test, which goes on and reports its own
    // failures too.
    void load(const km_Layout& layout) {
        fx.write_file(fx.term, reg::kKeyboardFileName, layout.bytes);
        ASSERT_EQ(context.KeyboardLayout.Load(context.data()), 0);
    }
    // Returns a copy, so a block taken before a call can be compared with one taken after it.
    std::vector<std::uint8_t> block() const {
        const auto b = context.KeyboardLayout.bytes();
        return {b.begin(), b.end()};
    }
    // The positions whose bytes differ between two blocks.
    static std::vector<std::size_t> changed(const std::vector<std::uint8_t>& a,
                                            const std::vector<std::uint8_t>& b) {
        std::vector<std::size_t> out;
        // The length of the first block bounds the loop, so the second must be at least as long.
        // Both come from block() on the same layout here.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) out.push_back(i);
        return out;
    }
};

// ---- Key code to function and back ----

TEST_F(km_MappingTest, AllZeroRecordMapsNoKeyAndHandsOutStableSyntheticCodes) {
    load(km_Layout());
    // Runs from below zero to one past the largest 16-bit value. Code 0 matters most: it equals
    // the content of every empty slot and still must not match one.
    for (std::int32_t code = -2; code <= 0x10000; ++code)
        ASSERT_EQ(reg::FunctionForKey(context, code), 0) << code;
    EXPECT_EQ(reg::FunctionForKey(context, 16386), 0);

    const auto before = block();
    // The first request writes 2004 into the function's slot, and the second finds it there
    // instead of taking a new number. Function 166 then gets 2005, so two functions move the
    // counter by two, to 2006.
    EXPECT_EQ(reg::KeyCodeForFunction(context, 37), 2004);
    EXPECT_EQ(reg::KeyCodeForFunction(context, 37), 2004);
    EXPECT_EQ(reg::KeyCodeForFunction(context, 166), 2005);
    EXPECT_EQ(context.NextSyntheticKeyCode, 2006);
    EXPECT_EQ(reg::FunctionForKey(context, 2004), 37);
    EXPECT_EQ(reg::FunctionForKey(context, 2005), 166);
    // Both bytes of each slot differ from zero, because 2004 is 0x07D4 and 2005 is 0x07D5. Exactly
    // four positions are therefore expected, and a write anywhere else in the block would add a
    // fifth.
    EXPECT_EQ(changed(before, block()),
              (std::vector<std::size_t>{reg::FunctionKeySlot(37), reg::FunctionKeySlot(37) + 1,
                                        reg::FunctionKeySlot(166), reg::FunctionKeySlot(166) + 1}));
}

struct km_KeyCase {
    const char* name;
    std::vector<std::size_t> positions; // each gets the case's key code
    // 8610 is the usual file size; the extended function slots lie past it and need a longer file.
    // The slot of function 253, at 8210 + 2 * 253 = 8716, still fits in 8722 bytes, and the
    // 9000-byte case shows that surplus bytes do no harm.
    std::size_t fileBytes;
    // 0 when the position belongs to no function key.
    int function; // FunctionForKey of the code
};

void PrintTo(const km_KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class km_KeyOrderTest : public km_MappingTest, public ::testing::WithParamInterface<km_KeyCase> {};

// Puts one code at each position of the case and asks for its function, then goes back from the
// function to the code. Where two positions hold the same code, the result shows which function
// the search tries first.
TEST_P(km_KeyOrderTest, KeyGivesTheFunctionOfItsPosition) {
    const km_KeyCase& c = GetParam();
    constexpr std::uint16_t kCode = 0x2074; // shift F5
    km_Layout layout(c.fileBytes);
    for (std::size_t position : c.positions)
        layout.key(position, kCode);
    load(layout);
    EXPECT_EQ(reg::FunctionForKey(context, kCode), c.function);
    // The neighbouring code is in no slot, so a match here would mean that just part of the code
    // was compared.
    EXPECT_EQ(reg::FunctionForKey(context, kCode + 1), 0);
    // A function that already has a key must return that key. The block and the counter stay as
    // they were, since a synthetic code is meant for a function whose slot is empty.
    if (c.function != 0) {
        const auto before = block();
        EXPECT_EQ(reg::KeyCodeForFunction(context, c.function), kCode);
        EXPECT_EQ(block(), before);
        EXPECT_EQ(context.NextSyntheticKeyCode, reg::kFirstSyntheticKeyCode);
    }
}

// The offsets follow three blocks and an extension: 4477 + 2 * f, 5305 + 2 * f, 5505 + 2 * f and
// 8210 + 2 * f. The second and third overlap: 5813 is both 5305 + 2 * 254 and 5505 + 2 * 154 and
// belongs to 254, while 5815 is both 5305 + 2 * 255 and 5505 + 2 * 155 and belongs to 155. For a
// shared code neither offset nor function number decides: 162 beats 1 although it is higher in
// both, and 10 beats 45 although it is lower in both.
INSTANTIATE_TEST_SUITE_P(
    Positions, km_KeyOrderTest,
    ::testing::Values(km_KeyCase{"ClearBeforeMultiply", {4477 + 2 * 1, 5505 + 2 * 162}, 8610, 162},
                      km_KeyCase{"Position5815IsTenderMenu", {5815}, 8610, 155},
                      km_KeyCase{"Position5813IsQuickPoints", {5813}, 8610, 254},
                      km_KeyCase{"SecondBlockSearchBusinessName", {5751}, 8610, 223},
                      km_KeyCase{"FirstBlockShiftScan9", {4477 + 2 * 100}, 8610, 100},
                      km_KeyCase{"ThirdBlockRepeat", {5505 + 2 * 103}, 8610, 103},
                      km_KeyCase{"ExtendedPrintLabelAllFromALongerFile", {8210 + 2 * 230}, 8722, 230},
                      km_KeyCase{"ExtendedPinpadInitFromALongerFile", {8210 + 2 * 211}, 8722, 211},
                      km_KeyCase{"ExtendedClerk20FromAFileLongerThanTheBlock", {8210 + 2 * 253}, 9000, 253},
                      km_KeyCase{"TenderOneBeforeCash", {4477 + 2 * 45, 4477 + 2 * 10}, 8610, 10},
                      km_KeyCase{"PresetItemKeyIsNoFunction", {3417 + 2 * 1}, 8610, 0},
                      km_KeyCase{"SlotOf154InTheThirdBlockIsNotItsKey", {5505 + 2 * 150}, 8610, 0}),
    [](const ::testing::TestParamInfo<km_KeyCase>& info) { return std::string(info.param.name); });

TEST_F(km_MappingTest, TheOrderTestsEveryFunctionWithAKeySlotOnce) {
    // Inserting reports whether the value was new, so a function listed twice in the order fails
    // by its number.
    std::set<int> ordered;
    for (const std::int16_t f : reg::kFunctionKeyOrder)
        EXPECT_TRUE(ordered.insert(f).second) << f << " twice";
    // These twelve numbers and the 51 from 104 to 154 have no key slot, which leaves 192 of the
    // 255 functions that the order must hold. A function that gains or loses a slot has to be
    // changed here as well as in the order.
    std::set<int> keyless = {69, 70, 73, 74, 75, 94, 179, 181, 201, 202, 203, 255};
    for (int f = 104; f <= 154; ++f)
        keyless.insert(f);
    for (int f = 1; f <= 255; ++f) {
        // Compares both ways: a function with a slot missing from the order fails, and so does a
        // keyless one that appears in it. The next check ties the slot lookup to the same set,
        // with 0 standing for no slot.
        EXPECT_EQ(ordered.count(f) == 1, keyless.count(f) == 0) << f;
        EXPECT_EQ(reg::FunctionKeySlot(f), keyless.count(f) ? 0u : KeyboardRecord::FunctionKeyPos(f)) << f;
    }
    // The numbers just outside 1 to 255 have no slot either.
    EXPECT_EQ(reg::FunctionKeySlot(0), 0u);
    EXPECT_EQ(reg::FunctionKeySlot(256), 0u);
}

TEST_F(km_MappingTest, EveryFunctionKeepsItsSyntheticCodeAndNothingElseChanges) {
    load(km_Layout());
    const auto before = block();
    std::vector<std::size_t> slotBytes;
    std::set<std::int32_t> codes;
    // Asks in ascending order from a fresh counter, so function 1 gets 2004 and function 255 gets
    // 2258. Functions without a slot use up a number too, otherwise every later code would be off.
    for (int f = 1; f <= 255; ++f) {
        const std::int32_t code = reg::KeyCodeForFunction(context, f);
        EXPECT_EQ(code, reg::kFirstSyntheticKeyCode + f - 1) << f;
        EXPECT_TRUE(codes.insert(code).second) << f;
        const std::size_t slot = reg::FunctionKeySlot(f);
        // A function with a slot maps back from its code; one without stays unmapped.
        EXPECT_EQ(reg::FunctionForKey(context, code), slot != 0 ? f : 0) << f;
        // The code is kept at the function's slot, or at its block's place for a function the
        // key search passes over.
        const std::size_t kept = slot != 0 ? slot : KeyboardRecord::FunctionKeyPos(f);
        // Collects both bytes of the places where a write is permitted. A function with no place
        // at all adds nothing, so a write on its behalf would show up as a stray change below.
        if (kept != 0) slotBytes.insert(slotBytes.end(), {kept, kept + 1});
    }
    // The second round runs after all codes have been handed out. It fails if one function's code
    // was stored over another's, or if a repeated request takes a new number.
    for (int f = 1; f <= 255; ++f)
        EXPECT_EQ(reg::KeyCodeForFunction(context, f), reg::kFirstSyntheticKeyCode + f - 1) << f;
    // Only slot bytes change (a code's zero byte, as in 2048, leaves its byte as it was).
    for (std::size_t position : changed(before, block()))
        EXPECT_NE(std::find(slotBytes.begin(), slotBytes.end(), position), slotBytes.end()) << position;
    // Numbers outside 1 to 255 get 0 rather than a synthetic code.
    EXPECT_EQ(reg::KeyCodeForFunction(context, 0), 0);
    EXPECT_EQ(reg::KeyCodeForFunction(context, 256), 0);
}

// The order payments, cancellations and activation have no key of their own at the entry
// prompt (a key code never maps to them), but the order prompts end on the key the layout
// gives them in the first block.
TEST_F(km_MappingTest, TheOrderPromptFunctionsKeepTheirLayoutsKeys) {
    km_Layout layout;
    std::uint16_t code = 0x2074;
    // Gives the five functions the codes 0x2074 to 0x2078 in turn, at offsets from 4477 + 2 * 69 =
    // 4615 onwards. The second loop restarts at 0x2074 and must visit the functions in the same
    // order.
    for (int f : {69, 70, 73, 74, 75})
        layout.key(4477 + 2 * static_cast<std::size_t>(f), code++);
    load(layout);
    code = 0x2074;
    for (int f : {69, 70, 73, 74, 75}) {
        EXPECT_EQ(reg::KeyCodeForFunction(context, f), code) << f;
        EXPECT_EQ(reg::FunctionForKey(context, code), 0) << f;
        ++code;
    }
    EXPECT_EQ(context.NextSyntheticKeyCode, reg::kFirstSyntheticKeyCode) << "no code handed out";
}

TEST_F(km_MappingTest, CodeForAFunctionLeavesTheSecurityLevelsBesideIt) {
    // Function 214 belongs to the second block, at 5305 + 2 * 214 = 5733. The third block's
    // formula would give 5505 + 2 * 214 = 5933, so choosing the wrong block would overwrite
    // exactly these two level bytes.
    load(km_Layout().byte(5933, 3).byte(5934, 4));
    EXPECT_EQ(reg::KeyCodeForFunction(context, 214), 2004);
    EXPECT_EQ(context.KeyboardLayout.ByteAt(5933), 3);
    EXPECT_EQ(context.KeyboardLayout.ByteAt(5934), 4);
    EXPECT_EQ(context.KeyboardLayout.U16At(5305 + 2 * 214), 2004);
    EXPECT_EQ(reg::FunctionForKey(context, 2004), 214);
}

// ---- Entry keys ----

TEST_F(km_MappingTest, EntryKeyListHoldsEachNonZeroCodeOnce) {
    // Adding returns 1 when the code went into the list and 0 when it was zero or already there.
    // The search returns a zero-based index, so 66 as the second entry gives 1, and -1 stands for
    // not found.
    EXPECT_EQ(reg::AddEntryKey(context, 0), 0);
    EXPECT_EQ(reg::AddEntryKey(context, 65), 1);
    EXPECT_EQ(reg::AddEntryKey(context, 66), 1);
    EXPECT_EQ(reg::AddEntryKey(context, 65), 0);
    EXPECT_EQ(context.EntryKeyList, (std::vector<std::int32_t>{65, 66}));
    EXPECT_EQ(reg::FindEntryKey(context, 66), 1);
    EXPECT_EQ(reg::FindEntryKey(context, 67), -1);
    EXPECT_EQ(reg::FindEntryKey(context, 0), -1);
    reg::ClearEntryKeys(context);
    EXPECT_EQ(reg::FindEntryKey(context, 65), -1);
    EXPECT_TRUE(context.EntryKeyList.empty());
}

// Sale lists the preset, department, discount, modifier and function keys, Reduced keeps the fixed
// keys and a few functions, and EscapeOnly leaves just code 27.
enum class km_Class { Sale, Reduced, EscapeOnly };

struct km_EntryCase {
    const char* name;
    // When false the context gets no transaction, and the status and type of the case are not
    // used.
    bool transaction;
    int status;
    int type;
    km_Class expected;
};

void PrintTo(const km_EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class km_EntryKeysTest : public km_MappingTest, public ::testing::WithParamInterface<km_EntryCase> {
protected:
    // Preset keys (item 2 repeats item 1's code), a sale function, reduced functions (155 at
    // 5815), a second-block and an extended function key, and DOUBLE_ZERO, which ends the
    // prompt in no class.
    static km_Layout layout() {
        // Uses the full block size because the slot of function 230, at 8670, lies past the end of
        // an 8610-byte layout and would throw.
        km_Layout l(reg::kKeyboardBlockBytes);
        l.key(KeyboardRecord::PresetItemKeyPos(1), 1001).key(KeyboardRecord::PresetItemKeyPos(2), 1001);
        l.key(KeyboardRecord::PresetItemKeyPos(200), 1200);
        l.key(KeyboardRecord::DepartmentKeyPos(1), 1301).key(KeyboardRecord::DepartmentKeyPos(100), 1400);
        l.key(KeyboardRecord::DiscountKeyPos(1), 1501).key(KeyboardRecord::DiscountKeyPos(5), 1505);
        // Modifier keys are single bytes, so the list must hold the character codes 65 and 90 for
        // them.
        l.byte(KeyboardRecord::ModifierKeyPos(1), 'A').byte(KeyboardRecord::ModifierKeyPos(200), 'Z');
        l.key(reg::FunctionKeySlot(37), 1637).key(reg::FunctionKeySlot(166), 1766);
        l.key(reg::FunctionKeySlot(223), 1823).key(reg::FunctionKeySlot(230), 1830);
        l.key(reg::FunctionKeySlot(10), 1610).key(5815, 1755);
        // 1795 belongs to the reduced keys. 1643 is in none of the expected sets, so listing it in
        // any class fails the test.
        l.key(reg::FunctionKeySlot(195), 1795).key(reg::FunctionKeySlot(43), 1643);
        return l;
    }
};

TEST_P(km_EntryKeysTest, ListHoldsTheKeysOfTheTransactionsClass) {
    const km_EntryCase& c = GetParam();
    load(layout());
    if (c.transaction) {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        context.Transaction->header().set_integer("status", c.status);
        context.Transaction->header().set_integer("type", c.type);
    }
    context.EntryKeyList = {999}; // an earlier prompt's list is cleared first
    EXPECT_EQ(reg::BuildEntryKeyList(context), 0);

    // 328, 336, 16385, 16386 and 27 come from no slot of the layout; they are the fixed keys. The
    // other three are the codes given above to functions 10, 155 and 195.
    const std::set<std::int32_t> reduced = {328, 336, 16385, 16386, 1610, 1755, 1795, 27};
    std::set<std::int32_t> expected = {27};
    if (c.expected == km_Class::Reduced) expected = reduced;
    if (c.expected == km_Class::Sale) {
        expected = reduced;
        expected.insert({1001, 1200, 1301, 1400, 1501, 1505, 'A', 'Z', 1637, 1766, 1823, 1830});
    }
    const auto& list = context.EntryKeyList;
    EXPECT_EQ(std::set<std::int32_t>(list.begin(), list.end()), expected);
    // Comparing sets hides repeats, so the sizes are compared as well. A sale expects 20 entries,
    // and 1001, which sits on two preset items, would make it 21 if it were added twice.
    EXPECT_EQ(list.size(), expected.size()) << "a code listed twice";
    ASSERT_FALSE(list.empty());
    // The escape code closes the list in every class, so code that adds keys has to do so before
    // it.
    EXPECT_EQ(list.back(), 27);
    EXPECT_EQ(reg::FindEntryKey(context, 0), -1);
}

// The type counts just while the status is 3: type 6 is Reduced at status 3 but a Sale at status
// 1, and type 4 is EscapeOnly at status 3 but a Sale at status 2. At status 3, types 0, 19, 25 and
// 28 still give the sale list.
INSTANTIATE_TEST_SUITE_P(
    Classes, km_EntryKeysTest,
    ::testing::Values(km_EntryCase{"NoTransactionIsASale", false, 0, 0, km_Class::Sale},
                      km_EntryCase{"SaleBeingRungUp", true, 3, 0, km_Class::Sale},
                      km_EntryCase{"ExchangeType28", true, 3, 28, km_Class::Sale},
                      km_EntryCase{"ReceivedOnAccount", true, 3, 6, km_Class::Reduced},
                      km_EntryCase{"PaidOut5", true, 3, 35, km_Class::Reduced},
                      km_EntryCase{"QuotationIsEscapeOnly", true, 3, 4, km_Class::EscapeOnly},
                      km_EntryCase{"Type29IsEscapeOnly", true, 3, 29, km_Class::EscapeOnly},
                      km_EntryCase{"FinishedReceivedOnAccountIsASale", true, 1, 6, km_Class::Sale},
                      km_EntryCase{"TenderedQuotationIsASale", true, 2, 4, km_Class::Sale},
                      km_EntryCase{"VoidedSaleType19IsASale", true, 3, 19, km_Class::Sale},
                      km_EntryCase{"ReprintType25IsASale", true, 3, 25, km_Class::Sale}),
    [](const ::testing::TestParamInfo<km_EntryCase>& info) { return std::string(info.param.name); });

TEST_F(km_MappingTest, AnAllZeroRecordEndsASaleOnlyWithTheFixedKeys) {
    // With no transaction the class is Sale, which reads the most slots. None of the empty slots
    // or zero modifier bytes may put a 0 into the list.
    load(km_Layout());
    reg::BuildEntryKeyList(context);
    EXPECT_EQ(std::set<std::int32_t>(context.EntryKeyList.begin(), context.EntryKeyList.end()),
              (std::set<std::int32_t>{328, 336, 16385, 16386, 27}));
}

// ---- Security check ----

// Records the scale signals the check gives.
class km_Devices : public reg::RegisterDevices {
public:
    // Keeps the count of each call in order, so a test can check both how many signals were given
    // and how long each was.
    int scale_signal(int count) override {
        alerts.push_back(count);
        return 0;
    }
    std::vector<int> alerts;
};

// The status is the first data byte. Its default of -1 cannot be mistaken for a status read from a
// file, which lies between 0 and 255.
struct km_Record {
    int status = -1;
    std::string line;
};

// The records of a record file: a 32-byte header, then blocks (16-bit length, a deleted mark,
// the data from offset 8, two closing bytes).
std::vector<km_Record> km_read_records(const std::string& path) {
    std::vector<km_Record> out;
    // A missing file counts as no records, which is how the tests see that a check wrote nothing.
    if (!platform::fs::file_exists(path)) return out;
    const std::string bytes = read_whole_file(path);
    std::size_t at = 32;
    // A block takes at least ten bytes, eight before the data and two after it.
    while (at + 10 <= bytes.size()) {
        // The length is stored low byte first. The casts to unsigned keep a byte of 0x80 or more
        // from becoming negative and spoiling the sum.
        const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                                     (static_cast<unsigned char>(bytes[at + 1]) << 8));
        // Stops at a damaged or cut-off block. A length of 0 would otherwise keep the loop in
        // place, and one below 10 would wrap around in the subtraction below.
        if (length < 10 || at + length > bytes.size()) break;
        if (bytes[at + 2] == 0) {
            // The length covers the whole block, so a block of 50 bytes carries 40 bytes of data.
            // The line is then read up to its first zero byte.
            const std::string data = bytes.substr(at + 8, length - 10);
            out.push_back(
                {static_cast<unsigned char>(data[0]), std::string(data.c_str() + reg::kKeyDataLineOffset)});
        }
        at += length;
    }
    return out;
}

// Runs the check against real USER and KEYDATA files, with the supervisor's sign-in replaced by a
// hook that takes its users from answers and notes each request in asked. Tests set the signed-in
// clerk and the answers before they call the check.
class km_SecurityTest : public km_MappingTest {
protected:
    static constexpr int kClerk = 1;      // level 1 in slot 4
    static constexpr int kSupervisor = 9; // level 5
    static constexpr int kLowClerk = 2;   // level -1

    void SetUp() override {
        // The job table with job 1000, and KEYDATA.DAT in the terminal's directory.
        fx.make_tables({"KEYDATA", "USER"});
        terminalDir = fx.root + "/T1";
        platform::fs::make_directory(terminalDir);
        // Entry 1 matches the terminal number set below, which leads the check to this directory
        // for KEYDATA.DAT.
        set_store_entry(1, terminalDir);
        fx.set_terminal_number(shared::TermTagField::terminal_num, 1);
        // This 3 is the count that the tests expect in each scale signal.
        fx.set_terminal_number(shared::TermTagField::alert_plu_does_not_exist, 3);
        fx.set_store_number(shared::StoreTagField::store_num, 1);
        context.LoadSettingsRecords();
        fx.add_row(fx.own, "keydata.dbf", [&](platform::data::Table& t) {
            t.FieldByName("JOB_").SetAsInteger(reg::kOverrideJob);
            t.FieldByName("OUT_FILE").SetAsString(fx.root + "/override.txt");
        });
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        context.Transaction->header().set_text("posnum", "123456");

        std::vector<std::uint8_t> language(reg::kLanguageBlockBytes, 0);
        // Copies seven characters without a terminator; the zero-filled block supplies it. The
        // prompt caption then reads "Manager :".
        std::memcpy(language.data() + reg::LanguageBlock::SupervisorPrompt, "Manager", 7);
        fx.write_file(fx.own, "I_REG.E40", language);
        context.LoadLanguage();

        add_user(kClerk, 1);
        add_user(kSupervisor, 5);
        add_user(kLowClerk, -1);
        // Opened after the users have been added, since add_user opens and closes the table
        // through a handle of its own.
        ASSERT_GE(context.jenter().user_file_open(), 0);
        // Stands in for the supervisor's sign-in. An answer of 0, or none left, returns -1 as if
        // nobody signed in. Any other answer is looked up by user number in the work record passed
        // in, so the clerk's current record is left alone.
        context.jenter().set_sign_in_hook([this](int file, reg::BpRecord& work, int slot, int level) {
            asked.push_back({slot, level});
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty()) answers.pop_front();
            if (answer == 0) return -1;
            context.layer().bp_clear_record(file, work);
            context.layer().view(file, work).set_number("USER", answer);
            EXPECT_EQ(context.layer().bp_seek(file, work), 1);
            return 0;
        });
        fx.prompts.set_devices(&devices);
    }
    void TearDown() override {
        // The devices object is a member of this class and is destroyed before the fixture's base,
        // so the prompts must let go of it first.
        fx.prompts.set_devices(nullptr);
        context.jenter().user_file_close();
    }

    void set_store_entry(int index, const std::string& text) {
        const std::string path = fx.own + "/storetag.dat";
        std::vector<std::uint8_t> bytes(reg::kRegStoreTagBytes, 0);
        // Starts from the existing file so that settings already in it survive; a shorter file is
        // padded with zeros and a longer one is cut to the record size.
        const std::string old = platform::fs::file_exists(path) ? read_whole_file(path) : std::string();
        std::copy(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(std::min(old.size(), bytes.size())),
                  bytes.begin());
        platform::write_text(bytes, shared::storetag_field(shared::StoreTagField::TerminalDirs), text,
                             static_cast<std::size_t>(index));
        testsupport::write_binary_file(path, bytes);
    }
    void add_user(int number, int level) {
        reg::BpLayer& layer = context.layer();
        const int h = layer.bp_open("USER");
        ASSERT_GE(h, 0);
        reg::BpRecord rec = layer.bp_alloc_record(h);
        layer.bp_clear_record(h, rec);
        reg::RecordView v = layer.view(h, rec);
        v.set_number("USER", number);
        // The level goes into the slot that the override check asks for, which the tests expect to
        // be 4.
        v.set_number("SECURITY", level, reg::kOverrideSecuritySlot);
        ASSERT_EQ(layer.bp_append(h, rec), 1);
        layer.bp_close(h);
    }
    // The signed-in clerk, as the sign-in leaves it.
    void sign_in(int number) {
        reg::Jenter& jenter = context.jenter();
        reg::BpRecord& current = jenter.current_user_record();
        // Clears the record first, so that the search goes by the user number alone and nothing of
        // an earlier clerk remains.
        context.layer().bp_clear_record(jenter.user_file(), current);
        context.layer().view(jenter.user_file(), current).set_number("USER", number);
        ASSERT_EQ(context.layer().bp_seek(jenter.user_file(), current), 1);
    }
    std::vector<km_Record> records() const { return km_read_records(terminalDir + "/KEYDATA.DAT"); }

    struct Asked {
        int slot;
        int level;
    };
    std::string terminalDir;
    km_Devices devices;
    // Users for the coming sign-ins, taken from the front; 0 means that nobody signs in.
    std::deque<int> answers;
    std::vector<Asked> asked;
};

struct km_SecurityCase {
    const char* name;
    // Selects how the position is read: 0 as a function number, 1 as the key code of a function, 2
    // as a department key code and 3 as a discount key code. Kind 4 is allowed without a check.
    int kind;
    std::int32_t position;
    int clerk;         // the signed-in clerk (0: nobody)
    int supervisor;    // the scripted sign-in's user (0: nobody signs in)
    int requiredLevel; // the level asked for; -1: not asked
    int reported;      // the number written to the override job
    // 0 when allowed without asking, the supervisor's user number when approved, -1 when refused.
    int result;
};

void PrintTo(const km_SecurityCase& c, std::ostream* os) {
    *os << c.name;
}

class km_SecurityCaseTest : public km_SecurityTest, public ::testing::WithParamInterface<km_SecurityCase> {
protected:
    // Levels: function 150 needs 3 (byte 5957), function 5 needs 0, function 37 (key 1637)
    // needs 2, function 166 (key 1766) needs 4; department key 1301 needs 3 (a second
    // department with that key needs only 1), discount key 1501 needs 2; 6037 (inside the job
    // numbers, where a level of function 230 would lie) holds 100.
    static km_Layout layout() {
        km_Layout l;
        l.byte(KeyboardRecord::FunctionLevelHighPos(150), 3);
        l.key(reg::FunctionKeySlot(37), 1637).byte(KeyboardRecord::FunctionLevelPos(37), 2);
        l.key(reg::FunctionKeySlot(166), 1766).byte(KeyboardRecord::FunctionLevelHighPos(166), 4);
        // Both departments share key 1301. User 1 meets the level 1 of department 4, so the search
        // has to go on to department 7 and ask for its level 3.
        l.key(KeyboardRecord::DepartmentKeyPos(4), 1301).byte(KeyboardRecord::DepartmentLevelPos(4), 1);
        l.key(KeyboardRecord::DepartmentKeyPos(7), 1301).byte(KeyboardRecord::DepartmentLevelPos(7), 3);
        l.key(KeyboardRecord::DiscountKeyPos(2), 1501).byte(KeyboardRecord::DiscountLevelPos(2), 2);
        // The level of function 150 lies at 5957, so the same spacing puts function 230 at 5957 +
        // 80 = 6037. The value 100 is above every user's level and would force a sign-in if it
        // were read as one.
        l.byte(6037, 100);
        return l;
    }
};

TEST_P(km_SecurityCaseTest, RequiredLevelAsksForASupervisorAndLogsTheAttempt) {
    const km_SecurityCase& c = GetParam();
    load(layout());
    if (c.clerk != 0) sign_in(c.clerk);
    if (c.supervisor != 0) answers.push_back(c.supervisor);
    // Drops the form calls made so far, so that the list below holds just those of the check.
    fx.form.clear_calls();

    EXPECT_EQ(reg::CheckFunctionSecurity(context, c.position, c.kind), c.result);

    const auto lines = records();
    // A check that asks nobody must leave no trace: no signal, no record and no change to the
    // prompt.
    if (c.requiredLevel < 0) {
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(devices.alerts.empty());
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(fx.form.calls.empty());
        return;
    }
    // Ends the test here if the count is wrong, because the lines below read the first element.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].slot, 4);
    EXPECT_EQ(asked[0].level, c.requiredLevel);
    EXPECT_EQ(devices.alerts, std::vector<int>{3});
    EXPECT_EQ(fx.form.calls,
              (std::vector<std::string>{"SetEntryPromptCaption \"Manager :\"", "RedrawEntryPrompt"}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].status, 0);
    // For function 150 approved by user 9 the line starts with 4,92,1000,50, then the byte 0xBA,
    // then 9 and a comma. A refusal is logged as well, with 0 as the supervisor. What follows this
    // head is not compared.
    const std::string head =
        "4,92,1000," + std::to_string(c.reported) + "\xBA" + std::to_string(c.supervisor) + ",";
    EXPECT_EQ(lines[0].line.substr(0, head.size()), head) << lines[0].line;
    // The supervisor's approval does not sign the clerk out.
    EXPECT_EQ(reg::SignedInOverrideLevel(context), c.clerk == kLowClerk ? -1 : c.clerk == kClerk ? 1 : 0);
}

// A sign-in is asked for when the required level is above the user's. Level 0 therefore stops user
// 2 with -1 but not an empty sign-in, which counts as 0. The number logged depends on the kind:
// function 150 by number gives 50, function 166 by key gives 166 unreduced, and the department and
// discount cases give 2000 and 3000. Positions of zero or below are refused before anyone is
// asked.
INSTANTIATE_TEST_SUITE_P(
    Kinds, km_SecurityCaseTest,
    ::testing::Values(km_SecurityCase{"FunctionAboveHundredApproved", 0, 150, 1, 9, 3, 50, 9},
                      km_SecurityCase{"FunctionAboveHundredRefused", 0, 150, 1, 0, 3, 50, -1},
                      km_SecurityCase{"FunctionBelowTheUsersLevelAllowed", 0, 37, 9, 0, -1, 0, 0},
                      km_SecurityCase{"FunctionLevelZeroAsksAUserBelowZero", 0, 5, 2, 9, 0, 5, 9},
                      km_SecurityCase{"FunctionLevelZeroAllowsNobodySignedIn", 0, 5, 0, 0, -1, 0, 0},
                      km_SecurityCase{"FunctionAboveTwoHundredHasNoLevel", 0, 230, 1, 0, -1, 0, 0},
                      km_SecurityCase{"KeyOfFunctionApproved", 1, 1637, 1, 9, 2, 37, 9},
                      km_SecurityCase{"KeyOfFunctionAboveHundredRefused", 1, 1766, 1, 0, 4, 166, -1},
                      km_SecurityCase{"KeyOfFunctionBelowTheUsersLevelAllowed", 1, 1637, 9, 0, -1, 0, 0},
                      km_SecurityCase{"UnassignedKeyAllowed", 1, 1999, 1, 0, -1, 0, 0},
                      km_SecurityCase{"DepartmentKeyAsksTheFirstLevelAboveTheUsers", 2, 1301, 1, 9, 3, 2000,
                                      9},
                      km_SecurityCase{"DepartmentKeyBelowTheUsersLevelAllowed", 2, 1301, 9, 0, -1, 0, 0},
                      km_SecurityCase{"DiscountPresetRefused", 3, 1501, 1, 0, 2, 3000, -1},
                      km_SecurityCase{"DiscountPresetBelowTheUsersLevelAllowed", 3, 1501, 9, 0, -1, 0, 0},
                      km_SecurityCase{"OtherKindAllowed", 4, 150, 1, 0, -1, 0, 0},
                      km_SecurityCase{"PositionZeroRefusedWithoutAsking", 0, 0, 1, 9, -1, 0, -1},
                      km_SecurityCase{"NegativePositionRefusedWithoutAsking", 2, -5, 1, 9, -1, 0, -1}),
    [](const ::testing::TestParamInfo<km_SecurityCase>& info) { return std::string(info.param.name); });

TEST_F(km_SecurityTest, LevelEqualToTheUsersIsAllowedForEveryKind) {
    // User 1 has level 1; every kind's requirement is exactly 1.
    km_Layout l;
    // Functions 2 and 120 cover the low and high level tables, which are addressed by different
    // helpers. The comparison must be strict, as a level equal to the user's own would otherwise
    // call for a supervisor.
    l.byte(KeyboardRecord::FunctionLevelPos(2), 1).byte(KeyboardRecord::FunctionLevelHighPos(120), 1);
    l.key(reg::FunctionKeySlot(2), 1602);
    l.key(KeyboardRecord::DepartmentKeyPos(1), 1301).byte(KeyboardRecord::DepartmentLevelPos(1), 1);
    l.key(KeyboardRecord::DiscountKeyPos(1), 1501).byte(KeyboardRecord::DiscountLevelPos(1), 1);
    load(l);
    sign_in(kClerk);
    EXPECT_EQ(reg::CheckFunctionSecurity(context, 2, 0), 0);
    EXPECT_EQ(reg::CheckFunctionSecurity(context, 120, 0), 0);
    EXPECT_EQ(reg::CheckFunctionSecurity(context, 1602, 1), 0);
    EXPECT_EQ(reg::CheckFunctionSecurity(context, 1301, 2), 0);
    EXPECT_EQ(reg::CheckFunctionSecurity(context, 1501, 3), 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(records().empty());
}

TEST_F(km_SecurityTest, EveryAskedCheckWritesItsOwnOverrideLine) {
    km_Layout l;
    l.byte(KeyboardRecord::FunctionLevelPos(6), 2).byte(KeyboardRecord::FunctionLevelHighPos(150), 3);
    load(l);
    sign_in(kClerk);
    // Approved, refused, approved: an approval is not remembered, so the third check asks again
    // for the same function 6 and adds a line of its own.
    answers = {9, 0, 9};
    EXPECT_EQ(reg::CheckFunctionSecurity(context, 6, 0), 9);
    EXPECT_EQ(reg::CheckFunctionSecurity(context, 150, 0), -1);
    EXPECT_EQ(reg::CheckFunctionSecurity(context, 6, 0), 9);
    const auto lines = records();
    ASSERT_EQ(lines.size(), 3u);
    // The literal is split because a hexadecimal escape takes in every hex digit that follows it;
    // written in one piece, the 9 would become part of the escape.
    EXPECT_TRUE(lines[0].line.starts_with("4,92,1000,6\xBA"
                                          "9,"))
        << lines[0].line;
    EXPECT_TRUE(lines[1].line.starts_with("4,92,1000,50\xBA"
                                          "0,"))
        << lines[1].line;
    EXPECT_TRUE(lines[2].line.starts_with("4,92,1000,6\xBA"
                                          "9,"))
        << lines[2].line;
    EXPECT_EQ(devices.alerts, (std::vector<int>{3, 3, 3}));
}

TEST_F(km_SecurityTest, FunctionAboveTwoHundredIsAllowedWhateverLiesAt6037) {
    // User 2 has level -1, so even a 0 read as a level would ask for a supervisor. 127 and 255
    // cover the byte read as signed as well as unsigned.
    for (int value : {0, 1, 50, 127, 255}) {
        load(km_Layout().byte(6037, value));
        sign_in(kLowClerk);
        EXPECT_EQ(reg::CheckFunctionSecurity(context, 230, 0), 0) << value;
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(records().empty());
}

} // namespace
