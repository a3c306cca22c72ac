// Tests of the custom jobs without prompts: the key data record and its line, the output
// paths, job 1000 and the trailer, the bounds, the flush and the cancel, the key, item and
// department jobs, the card field, and the prompt table's loader and value checks.
#include "register/core/key_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/custom_prompts.h"
#include "register/data/data_context.h"
#include "register_fixture.h"
#include "shared/sale/card_field_cipher.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::data::Table;
using testsupport::read_whole_file;

struct kd_Record {
    int status = -1;
    std::string number;
    std::string path;
    std::string line;
    std::int64_t position = 0;
};

// The records of a record file (see record_file.h): blocks of length L, data at +8.
std::vector<kd_Record> kd_read_records(const std::string& path) {
    std::vector<kd_Record> out;
    if (!platform::fs::file_exists(path)) return out;
    const std::string bytes = read_whole_file(path);
    std::size_t at = 32;
    while (at + 10 <= bytes.size()) {
        const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                                     (static_cast<unsigned char>(bytes[at + 1]) << 8));
        if (length < 10 || at + length > bytes.size()) break;
        if (bytes[at + 2] == 0) {
            const std::string data = bytes.substr(at + 8, length - 10);
            kd_Record r;
            r.status = static_cast<unsigned char>(data[0]);
            r.number = std::string(data.c_str() + 1);
            r.path = std::string(data.c_str() + 8);
            r.line = std::string(data.c_str() + 109);
            r.position = static_cast<std::int64_t>(at);
            EXPECT_EQ(data.size(), reg::kKeyDataRecordSize);
            out.push_back(r);
        }
        at += length;
    }
    return out;
}

struct kd_Job {
    int number = 7;
    std::vector<int> standard;
    std::string outFile;
    std::string prompts;
    bool noSave = false;
};

class kd_JobTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.make_table("KEYDATA");
        terminalDir = fx.root + "/T1";
        driveC = fx.root + "/c";
        platform::fs::make_directory(terminalDir);
        platform::fs::make_directory(driveC);
        set_store_entry(1, terminalDir);
        fx.set_terminal_number(shared::TermTagField::terminal_num, 1);
        fx.set_store_number(shared::StoreTagField::store_num, 1);
        context.LoadSettingsRecords();
        savedDrives = platform::fs::drive_map();
        platform::fs::DriveMap drives(fx.root);
        drives.set_drive('c', driveC);
        platform::fs::set_drive_map(drives);
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        context.Transaction->header().set_text("posnum", "123456");
        context.Transaction->header().set_integer("type", 0);
    }
    void TearDown() override { platform::fs::set_drive_map(savedDrives); }

    void set_store_entry(int index, const std::string& text) {
        const std::string path = fx.own + "/storetag.dat";
        std::vector<std::uint8_t> bytes(reg::kRegStoreTagBytes, 0);
        const std::string old = platform::fs::file_exists(path) ? read_whole_file(path) : std::string();
        std::copy(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(std::min(old.size(), bytes.size())),
                  bytes.begin());
        platform::write_text(bytes, shared::storetag_field(shared::StoreTagField::TerminalDirs), text,
                             static_cast<std::size_t>(index));
        testsupport::write_binary_file(path, bytes);
    }

    void add_job(const kd_Job& job) {
        fx.add_row(fx.own, "keydata.dbf", [&](Table& t) {
            t.FieldByName("JOB_").SetAsInteger(job.number);
            t.FieldByName("OUT_FILE").SetAsString(job.outFile);
            t.FieldByName("CUSTOM_JOB").SetAsString(job.prompts);
            if (job.noSave) t.FieldByName("NO_SAVE_").SetAsString("Y");
            for (int n : job.standard) {
                char name[16];
                std::snprintf(name, sizeof name, "STD_%d", n);
                t.FieldByName(name).SetAsString("Y");
            }
        });
    }

    std::string keyDataPath() const { return terminalDir + "/KEYDATA.DAT"; }
    std::vector<kd_Record> records() const { return kd_read_records(keyDataPath()); }
    bool shown(const std::string& text) const {
        for (const auto& call : fx.ui.calls())
            if (call.text == text) return true;
        return false;
    }

    std::string terminalDir;
    std::string driveC;
    platform::fs::DriveMap savedDrives;
};

TEST_F(kd_JobTest, JobSevenStoresOneRecordAndTheFlushAppendsItsLine) {
    add_job({7, {1, 9}, "C:\\OUT.TXT", "", false});
    EXPECT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), 1);

    const auto stored = records();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].status, 0);
    EXPECT_EQ(stored[0].number, "123456");
    EXPECT_EQ(stored[0].path, "C:\\OUT.TXT");
    EXPECT_EQ(stored[0].line, "4,92,7,123456,0\n");

    EXPECT_EQ(reg::FlushKeyData(context, "654321"), 0);
    EXPECT_FALSE(platform::fs::file_exists(driveC + "/OUT.TXT"));
    EXPECT_EQ(reg::FlushKeyData(context, "123456"), 0);
    EXPECT_EQ(read_whole_file(driveC + "/OUT.TXT"), "4,92,7,123456,0\n");
    EXPECT_EQ(records().size(), 1u) << "the flush leaves the records in place";
}

TEST_F(kd_JobTest, AJobFileOfTheEarlierLayoutKeepsItsSwitchesAsAnArray) {
    fx.make_earlier_keydata_table();
    fx.add_row(fx.own, "keydata.dbf", [&](Table& t) {
        t.FieldByName("JOB_").SetAsInteger(7);
        t.FieldByName("OUT_FILE").SetAsString("C:\\OUT.TXT");
        t.FieldByName("STD00").SetAsString("Y");
        t.FieldByName("STD08").SetAsString("Y");
    });
    EXPECT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), 1);
    const auto stored = records();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].line, "4,92,7,123456,0\n") << "standard fields 1 and 9, as with STD_1 and STD_9";
}

TEST_F(kd_JobTest, DatedOutputFileLiesInTheRegistersOwnDataDirectory) {
    fx.clock.set(platform::encode_date(2024, 3, 5) + platform::encode_time(9, 30, 0));
    add_job({7, {1}, "$DATE$.KD", "", false});
    ASSERT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), 1);
    const auto stored = records();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].path, fx.own + "\\20240305.KD");
    EXPECT_EQ(reg::FlushKeyData(context, "123456"), 0);
    EXPECT_EQ(read_whole_file(fx.own + "/20240305.KD"), "4,92,7,123456\n");
}

TEST_F(kd_JobTest, UnknownJobsAndJobsWithoutOutputOrPromptsWriteNothing) {
    add_job({7, {1}, "", "", false});
    EXPECT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), -1) << "neither output file nor prompts";
    EXPECT_EQ(reg::RunCustomJob(context, 8, 0, 0, 0), -1) << "no such job";
    EXPECT_TRUE(records().empty());
}

TEST_F(kd_JobTest, MissingJobTableIsReported) {
    ASSERT_TRUE(platform::fs::remove_file(fx.own + "/KEYDATA.DEF"));
    fx.ui.expect(platform::ui::ModalResult::OK); // the record layer's own box
    EXPECT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), -1);
    EXPECT_TRUE(shown("Couldn't open KEYDATA file."));
}

TEST_F(kd_JobTest, OverrideJobCarriesFunctionAnswerAmountsAndTrailer) {
    fx.clock.set(platform::encode_date(2024, 3, 5) + platform::encode_time(9, 30, 0));
    context.Clerk = 7;
    context.Cashier = 5;
    auto h = context.Transaction->header();
    h.set_real("taxable", 10.5);
    h.set_real("tax1", 0.7);
    h.set_real("total", 11.2);
    add_job({reg::kOverrideJob, {19, 20, 21, 22, 23, 24, 37}, "C:\\OVR.TXT", "", false});

    ASSERT_EQ(reg::RunCustomJob(context, reg::kOverrideJob, 1, 37, 12), 1);
    const auto stored = records();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].line, "4,92,1000,37\xBA"
                              "12,10.50,0.70,0.00,11.20,0.00,0.00,,03/05/24,1,7,5\n");
}

TEST_F(kd_JobTest, LineFieldsComeFromTheSelectedLineAndItKeepsTheRecordPosition) {
    shared::SaleLine line;
    line.fields().set_text("code", "ABC");
    line.fields().set_real("price", 2.5);
    line.fields().set_integer("clerk", 3);
    context.Transaction->add_line(line);
    context.Transaction->add_line(line);
    context.ReceiptGrid = {true, 1, 1};
    add_job({7, {37, 45, 54}, "C:\\OUT.TXT", "", false});
    ASSERT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), 1);
    const auto stored = records();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].line, "4,92,7,ABC,2.50,3\n");
    EXPECT_EQ(context.Transaction->line(1).integer("keydatrec"), stored[0].position);
    EXPECT_EQ(context.Transaction->line(0).integer("keydatrec"), 0);
}

TEST_F(kd_JobTest, CancelledRecordIsSkippedByTheFlush) {
    add_job({7, {1}, "C:\\OUT.TXT", "", false});
    add_job({8, {9}, "C:\\OUT.TXT", "", false});
    ASSERT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), 1);
    ASSERT_EQ(reg::RunCustomJob(context, 8, 0, 0, 0), 1);
    auto stored = records();
    ASSERT_EQ(stored.size(), 2u);

    EXPECT_EQ(reg::CancelKeyData(context, stored[0].position), 0);
    stored = records();
    EXPECT_EQ(stored[0].status, 1);
    EXPECT_EQ(stored[1].status, 0);
    EXPECT_EQ(reg::FlushKeyData(context, "123456"), 0);
    EXPECT_EQ(read_whole_file(driveC + "/OUT.TXT"), "4,92,8,0\n");
}

TEST_F(kd_JobTest, FlushAndCancelWithoutTheFileAnswerMinusOne) {
    EXPECT_EQ(reg::FlushKeyData(context, "123456"), -1);
    EXPECT_EQ(reg::CancelKeyData(context, 32), -1);
}

TEST_F(kd_JobTest, LineLongerThanItsRoomIsRefusedWhole) {
    auto h = context.Transaction->header();
    h.set_text("custcode", std::string(15, 'C'));
    h.set_text("custname", std::string(31, 'N'));
    h.set_text("gstexmpt", std::string(12, 'G'));
    h.set_text("pstexmpt", std::string(12, 'P'));
    h.set_text("authnum", std::string(10, 'A'));
    for (const char* name : {"taxable", "tax1", "tax2", "total", "change", "exchange"})
        h.set_real(name, 123456789.12);
    for (std::size_t i = 0; i < 12; ++i)
        h.set_real("payamoun", 123456789.12, i);
    shared::SaleLine line;
    line.fields().set_text("code", std::string(16, 'I'));
    line.fields().set_text("desc", std::string(30, 'D'));
    for (const char* name : {"price", "qty", "saleqty", "discount", "amount"})
        line.fields().set_real(name, 123456789.12);
    context.Transaction->add_line(line);
    context.ReceiptGrid = {true, 0, 0};
    std::vector<int> all;
    for (int n = 1; n <= reg::kStandardFieldCount; ++n)
        all.push_back(n);
    add_job({7, all, "C:\\OUT.TXT", "", false});

    EXPECT_EQ(reg::RunCustomJob(context, 7, 1, 0, 0), -1);
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(shown("Key data line too long for job 7"));
}

TEST_F(kd_JobTest, PathLongerThanItsRoomIsRefused) {
    add_job({7, {1}, "$DATE$" + std::string(74, 'x'), "", false});
    ASSERT_GT(fx.own.size() + 1 + 8 + 74, 100u);
    EXPECT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), -1);
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(shown("Key data path too long for job 7"));
}

TEST_F(kd_JobTest, KeyJobsTakeTheirBlockAndStopAt189AndWhileClosing) {
    add_job({7, {}, "C:\\A.TXT", "", false});
    add_job({8, {}, "C:\\B.TXT", "", false});
    add_job({9, {}, "C:\\C.TXT", "", false});
    context.KeyboardLayout.SetU16At(reg::KeyboardRecord::FunctionJobPos(100), 7);
    context.KeyboardLayout.SetU16At(reg::KeyboardRecord::FunctionJobHighPos(101), 8);
    context.KeyboardLayout.SetU16At(reg::KeyboardRecord::FunctionJobHighPos(189), 9);

    EXPECT_EQ(reg::RunKeyCustomJob(context, 189), 0);
    EXPECT_EQ(reg::RunKeyCustomJob(context, 0), 0);
    EXPECT_TRUE(records().empty());

    EXPECT_EQ(reg::RunKeyCustomJob(context, 100), 0);
    EXPECT_EQ(reg::RunKeyCustomJob(context, 101), 0);
    auto stored = records();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].line, "4,92,7,\n");
    EXPECT_EQ(stored[1].line, "4,92,8,\n");

    context.Closing = true;
    EXPECT_EQ(reg::RunKeyCustomJob(context, 100), 0);
    EXPECT_EQ(records().size(), 2u);
}

TEST_F(kd_JobTest, ItemAndDepartmentKeysFindTheirJobs) {
    add_job({7, {}, "C:\\A.TXT", "", false});
    std::vector<std::uint8_t> block(reg::kKeyboardFileBytes, 0);
    const auto put_text = [&](std::size_t at, const char* text) {
        std::memcpy(block.data() + at, text, std::strlen(text));
    };
    const auto put_u16 = [&](std::size_t at, int v) {
        block[at] = static_cast<std::uint8_t>(v & 0xFF);
        block[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put_text(reg::KeyboardRecord::PresetItemCodePos(3), "APPLE");
    put_u16(reg::KeyboardRecord::PresetItemJobPos(3), 7);
    put_text(reg::KeyboardRecord::PresetItemCodePos(4), "PEAR");
    put_u16(reg::KeyboardRecord::PresetItemJobPos(4), 99);
    put_text(reg::KeyboardRecord::DepartmentCodePos(2), "D1");
    put_u16(reg::KeyboardRecord::DepartmentJobPos(2), 55);
    testsupport::write_binary_file(fx.root + "/kb.dat", block);
    context.KeyboardLayout.Load(fx.root + "/kb.dat");

    EXPECT_EQ(reg::RunItemKeyJob(context, "APPLE"), 7);
    EXPECT_EQ(reg::RunItemKeyJob(context, "PEAR"), -1) << "job 99 is not in the table";
    EXPECT_EQ(reg::RunItemKeyJob(context, "APPL"), 0);
    EXPECT_EQ(reg::DepartmentJobNumber(context, "D1"), 55);
    EXPECT_EQ(reg::DepartmentJobNumber(context, "D"), 0);
}

struct kd_CardCase {
    const char* name;
    bool keyed;
};

void PrintTo(const kd_CardCase& c, std::ostream* os) {
    *os << c.name;
}

class kd_CardTest : public kd_JobTest, public ::testing::WithParamInterface<kd_CardCase> {};

TEST_P(kd_CardTest, CardNumberIsWrittenMaskedToItsLastFourDigits) {
    std::array<std::uint8_t, shared::kCardKeySize> key{};
    key.fill(7);
    const shared::CardFieldCipher cipher =
        GetParam().keyed ? shared::CardFieldCipher(key) : shared::CardFieldCipher();
    context.Transaction->set_card_number(cipher, "4111111111111111");
    add_job({7, {17}, "C:\\OUT.TXT", "", false});
    ASSERT_EQ(reg::RunCustomJob(context, 7, 0, 0, 0), 1);
    const auto stored = records();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].line, "4,92,7,************1111\n");
}

INSTANTIATE_TEST_SUITE_P(Card, kd_CardTest,
                         ::testing::Values(kd_CardCase{"Enciphered", true},
                                           kd_CardCase{"StoredMasked", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The prompt table and the value checks ----

class kd_PromptTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.make_table("CUSTOM");
        context.data().set_date_order(reg::MonthDayYear);
    }
    void add_prompt(int line, const std::string& prompt, int type, int length, const std::string& low = {},
                    const std::string& high = {}, bool print = false,
                    const std::string& file = "custom.dbf") {
        fx.add_row(fx.own, file, [&](Table& t) {
            t.FieldByName("LINE_").SetAsInteger(line);
            t.FieldByName("PROMPT").SetAsString(prompt);
            t.FieldByName("TYPE").SetAsInteger(type);
            t.FieldByName("LENGTH").SetAsInteger(length);
            t.FieldByName("LOW_RANGE").SetAsString(low);
            t.FieldByName("HIGH_RANGE").SetAsString(high);
            if (print) t.FieldByName("PRINT").SetAsString("Y");
        });
    }
    reg::CustomPrompt prompt(int type, int length, std::string low = {}, std::string high = {}) {
        reg::CustomPrompt p;
        p.prompt = "Q";
        p.type = type;
        p.length = reg::PromptLengthForType(type, length);
        p.low = std::move(low);
        p.high = std::move(high);
        return p;
    }
};

TEST_F(kd_PromptTest, LoaderKeepsAtMostOneHundredRowsWithLengthsByType) {
    for (int i = 1; i <= 120; ++i)
        add_prompt(i, "Question " + std::to_string(i), i == 1 ? 10 : (i == 2 ? 10 : 20), i == 1 ? 0 : 80);
    ASSERT_EQ(reg::LoadCustomPrompts(context, "CUSTOM"), 1);
    ASSERT_EQ(context.CustomPrompts.size(), 100u);
    EXPECT_EQ(context.CustomPrompts[0].length, 1);
    EXPECT_EQ(context.CustomPrompts[1].length, 50);
    EXPECT_EQ(context.CustomPrompts[2].length, 5);
    EXPECT_EQ(context.CustomPrompts[99].prompt, "Question 100");
}

TEST_F(kd_PromptTest, EmptyTableLoadsNoPromptsAndOneThatCannotBeOpenedIsReported) {
    EXPECT_EQ(reg::LoadCustomPrompts(context, "CUSTOM"), 1);
    EXPECT_TRUE(context.CustomPrompts.empty());
    ASSERT_TRUE(platform::fs::remove_file(fx.own + "/CUSTOM.DEF"));
    fx.ui.expect(platform::ui::ModalResult::OK); // the record layer's own box
    EXPECT_EQ(reg::LoadCustomPrompts(context, "CUSTOM"), -1);
    bool reported = false;
    for (const auto& call : fx.ui.calls())
        reported = reported || call.text == "Couldn't open CUSTOM file.";
    EXPECT_TRUE(reported);
}

struct kd_ValueCase {
    const char* name;
    int type;
    int length;
    const char* low;
    const char* high;
    const char* text;
    bool accepted;
    const char* shown; // PromptValueText after it (when accepted)
    const char* line;  // PromptLineValue after it (when accepted)
};

void PrintTo(const kd_ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class kd_ValueTest : public kd_PromptTest, public ::testing::WithParamInterface<kd_ValueCase> {};

TEST_P(kd_ValueTest, TextIsReadCheckedAndWritten) {
    const kd_ValueCase& c = GetParam();
    context.CustomPrompts = {prompt(c.type, c.length, c.low, c.high)};
    EXPECT_EQ(reg::SetPromptValue(context, 0, c.text), c.accepted);
    EXPECT_EQ(context.CustomPrompts[0].entered, c.accepted);
    if (c.accepted) {
        EXPECT_EQ(reg::PromptValueText(context, context.CustomPrompts[0]), c.shown);
        EXPECT_EQ(reg::PromptLineValue(context, context.CustomPrompts[0]), c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, kd_ValueTest,
    ::testing::Values(kd_ValueCase{"CharacterStoresCode", 0, 0, "", "", "b", true, "b", "b"},
                      kd_ValueCase{"FlagYes", 1, 0, "", "", "yes", true, "YES", "1"},
                      kd_ValueCase{"FlagBlankN", 1, 0, "", "", " n", true, "NO", "0"},
                      kd_ValueCase{"FlagEmpty", 1, 0, "", "", "", true, "NO", "0"},
                      kd_ValueCase{"SmallCodeAbove255", 2, 0, "", "", "256", false, "", ""},
                      kd_ValueCase{"TextCutToLengthOne", 10, 0, "", "", "abc", true, "a", "a"},
                      kd_ValueCase{"TextBelowRange", 10, 10, "B", "M", "a", false, "", ""},
                      kd_ValueCase{"TextAboveRange", 10, 10, "B", "M", "n", false, "", ""},
                      kd_ValueCase{"TextInRange", 10, 10, "B", "M", "c", true, "c", "c"},
                      kd_ValueCase{"TextAtHighBound", 10, 10, "B", "M", "M", true, "M", "M"},
                      kd_ValueCase{"DigitsMarkerIsNoBound", 10, 10, "@", "", "123", true, "123", "123"},
                      kd_ValueCase{"Type15HeldAsText", 15, 3, "", "", "42", true, "42", "42"},
                      kd_ValueCase{"Type15Above999", 15, 3, "", "", "1000", false, "", ""},
                      kd_ValueCase{"Type15Empty", 15, 3, "", "", "", true, "", ""},
                      kd_ValueCase{"NumberBelowLow", 21, 0, "10", "", "9", false, "", ""},
                      kd_ValueCase{"NumberWritten", 21, 0, "10", "20", "15", true, "15", "15"},
                      kd_ValueCase{"DoubleTwoDecimals", 31, 0, "", "", "2.345", true, "2.345", "2.35"},
                      kd_ValueCase{"DoubleAbove1e16", 31, 0, "", "", "2e16", false, "", ""},
                      kd_ValueCase{"DateForm3", 120, 0, "", "", "03/05/2024", true, "03/05/2024", "03/05/24"},
                      kd_ValueCase{"DateAfterHigh", 120, 0, "", "03/01/2024", "03/05/2024", false, "", ""},
                      kd_ValueCase{"NoDate", 120, 0, "", "", "13/45/2024", false, "", ""},
                      kd_ValueCase{"CustomerMarkerTurnsChecksOff", 10, 10, "*NAME", "B", "a", true, "a",
                                   "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(kd_PromptTest, EmptyCharacterIsWrittenAsAnEmptyFieldNeverAsAZeroByte) {
    context.CustomPrompts = {prompt(0, 0), prompt(2, 0)};
    reg::ClearPromptValues(context);
    EXPECT_EQ(reg::PromptLineValue(context, context.CustomPrompts[0]), "");
    EXPECT_EQ(reg::PromptLineValue(context, context.CustomPrompts[1]), "");
    ASSERT_TRUE(reg::SetPromptValue(context, 1, "66"));
    EXPECT_EQ(reg::PromptLineValue(context, context.CustomPrompts[1]), "B");
}

TEST_F(kd_PromptTest, ConfirmationPromptMustEqualTheFirstEarlierConfirmation) {
    context.CustomPrompts = {prompt(21, 0, "!"), prompt(10, 10), prompt(21, 0, "!")};
    EXPECT_TRUE(reg::SetPromptValue(context, 0, "1234")) << "the first has nothing to confirm";
    EXPECT_FALSE(reg::SetPromptValue(context, 2, "1235"));
    EXPECT_TRUE(reg::SetPromptValue(context, 2, "1234"));
    EXPECT_EQ(reg::ConfirmedPromptIndex(context.CustomPrompts, 2), 0);
}

TEST_F(kd_PromptTest, ListFieldTakesOnlyItsLinesIgnoringCase) {
    context.CustomPrompts = {prompt(10, 10, "#SIZES")};
    const std::vector<std::string> allowed{"Small", "Large"};
    EXPECT_FALSE(reg::SetPromptValue(context, 0, "Medium", allowed));
    EXPECT_TRUE(reg::SetPromptValue(context, 0, "large", allowed));
}

TEST_F(kd_PromptTest, PresetValuesFillTextPromptsOneToTen) {
    context.CustomPrompts = {prompt(10, 10), prompt(20, 0), prompt(12, 10)};
    context.PresetPromptValues[0] = "EXCH";
    context.PresetPromptValues[1] = "77";
    reg::ClearPromptValues(context);
    EXPECT_EQ(context.CustomPrompts[0].value.text, "EXCH");
    EXPECT_EQ(context.CustomPrompts[1].value.integer, 0) << "only text prompts take a preset";
    EXPECT_TRUE(reg::PromptIsPreset(context, 1));
    EXPECT_FALSE(reg::PromptIsPreset(context, 2));
    reg::ClearPresetPromptValues(context);
    EXPECT_FALSE(reg::PromptIsPreset(context, 0));
}

TEST_F(kd_PromptTest, ListFileNamesWithADirectoryPartCountAsMissing) {
    EXPECT_EQ(reg::PromptListFilePath(context, "%SIZES.TXT"), context.settings().data_path("SIZES.TXT"));
    EXPECT_EQ(reg::PromptListFilePath(context, "%..\\SIZES.TXT"), "");
    EXPECT_EQ(reg::PromptListFilePath(context, "#C:SIZES.TXT"), "");
    EXPECT_EQ(reg::PromptListFilePath(context, "SIZES.TXT"), "");
}

} // namespace
