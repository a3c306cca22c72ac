// The per-form language records: the member table, validity from half the record length, the
// image grown in memory and written back whole, slots read by offset (never past the image),
// the customer record's captions and print flags, the defaults built from LANGTAG.INI, an
// unreadable file, and the terminal's language code.
#include "backoffice/language/lang_records.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/language/lang_members.h"
#include "backoffice/language/language_code.h"
#include "lang_data_dir.h"
#include "platform/fs/files.h"
#include "shared/settings/lang_layout.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

using bo::LangBaseKind;
using bo::LangMember;
using testsupport::read_whole_file;
using testsupport::write_binary_file;
using testsupport::write_text_file;

// The expected values of one member, written out apart from the table under test. The length is in
// bytes, texts is the number of slots, and an empty defaults means that no LANGTAG.INI section is
// named.
struct MemberRow {
    const char* base;
    const char* class_name;
    LangBaseKind kind;
    std::size_t length;
    std::size_t texts;
    const char* defaults;
};

void PrintTo(const MemberRow& row, std::ostream* os) {
    *os << row.base;
}

class LangMemberTableTest : public ::testing::TestWithParam<MemberRow> {};

TEST_P(LangMemberTableTest, TheRowHoldsItsLengthSectionAndAscendingSlots) {
    const MemberRow& want = GetParam();
    const LangMember* row = bo::find_lang_member(want.base);
    // A fatal check, because the lines below go through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->class_name, want.class_name);
    EXPECT_EQ(row->kind, want.kind);
    EXPECT_EQ(row->length, want.length);
    // Integer division rounds an odd length down: 431 gives 215.
    EXPECT_EQ(row->valid_from(), want.length / 2);
    EXPECT_EQ(row->defaults_section, want.defaults);
    EXPECT_EQ(row->offsets.size(), want.texts);
    // Each slot must start inside the record and after the one before it. That also rules out a
    // repeated offset.
    for (std::size_t i = 0; i < row->offsets.size(); ++i) {
        EXPECT_LT(row->offsets[i], row->length) << i;
        // The first slot has no predecessor, and i - 1 would wrap around for an unsigned 0.
        if (i > 0) {
            EXPECT_LT(row->offsets[i - 1], row->offsets[i]) << i;
        }
    }
}

// The two kinds are constructed differently in the tests below: a standard-texts record takes the
// setup context as well, a settings record just the directory and the file name.
constexpr auto kStd = LangBaseKind::StandardTexts;
constexpr auto kRec = LangBaseKind::SettingsRecord;

// Each settings-record row names a defaults section. Among the standard-texts rows I_BANK alone
// has one, which is why an empty I_BANK file can still end in a valid record.
INSTANTIATE_TEST_SUITE_P(
    Members, LangMemberTableTest,
    ::testing::Values(MemberRow{"L_SYSTAG", "TI_lang_systagTAGtype", kStd, 202, 8, ""},
                      MemberRow{"I_CUSMAN", "TI_CUSTAGtype", kStd, 2276, 73, ""},
                      MemberRow{"I_CLEAR", "TI_CLRTAGtype", kRec, 431, 9, "SALES HISTORY CLEARING"},
                      MemberRow{"L_VENMAN", "TI_VENMANlangtype", kStd, 496, 21, ""},
                      MemberRow{"L_USRMAN", "TI_USRTAGtype", kStd, 273, 11, ""},
                      MemberRow{"I_TARMAN", "TI_TARETAGtype", kRec, 562, 14, "TARE TABLE MAINTENANCE"},
                      MemberRow{"L_SUBDPT", "TI_SUBDEPTTAGtype", kStd, 268, 13, ""},
                      MemberRow{"I_PLUMAN", "TI_PLUMANlangtype", kStd, 4637, 200, ""},
                      MemberRow{"L_STYMAN", "TI_STYMANlangtype", kStd, 1103, 53, ""},
                      MemberRow{"L_STRMAN", "TI_STRTAGtype", kStd, 259, 10, ""},
                      MemberRow{"I_NEGMAN", "TI_NEGMANlangtype", kRec, 725, 15, "TITLE POINT OF SALE"},
                      MemberRow{"L_MIXMAN", "TI_MIXMANlangtype", kStd, 443, 23, ""},
                      MemberRow{"L_STXMAN", "TI_STXMANlangtype", kStd, 479, 19, ""},
                      MemberRow{"L_FMLMAN", "TI_FAMILYTAGtype", kStd, 822, 41, ""},
                      MemberRow{"L_DEPMAN", "TI_L_DEPMANlangtype", kStd, 415, 21, ""},
                      MemberRow{"L_CATMAN", "TI_CATMANlangtype", kStd, 55, 3, ""},
                      MemberRow{"I_JRNL", "TI_JRNLTAGtype", kRec, 382, 1, "ELECTRONIC JOURNAL MAINTENANCE"},
                      MemberRow{"I_REG", "TI_REGTAGtype", kRec, 4388, 6, "Terminal Sales"},
                      MemberRow{"I_BANK", "TI_BANKlangtype", kStd, 1146, 36, "DAILY BANKING"},
                      MemberRow{"L_ABOUT", "TI_AboutTAGtype", kStd, 112, 4, ""},
                      MemberRow{"L_PORDER", "TI_L_PORDERlangtype", kStd, 3350, 173, ""}),
    [](const auto& info) { return std::string(info.param.base); });

TEST(LangMemberTable, EveryMemberHasOneRowAndTheNamedRowsAreTheirOwn) {
    // Equal to the number of rows above, so a member added to the table fails here until it has a
    // row of its own there.
    EXPECT_EQ(bo::lang_members().size(), 21u);
    // The lookup ignores case. Comparing addresses shows that the accessor refers to the row in
    // the table and not to a copy.
    EXPECT_EQ(bo::find_lang_member("i_cusman"), &bo::lang_member::I_CUSMAN());
    EXPECT_EQ(bo::find_lang_member("I_NOSUCH"), nullptr);
    EXPECT_EQ(bo::lang_member::L_SYSTAG().base, "L_SYSTAG");
    EXPECT_EQ(bo::lang_member::I_TARMAN().base, "I_TARMAN");
    EXPECT_EQ(bo::lang_member::I_PLUMAN().base, "I_PLUMAN");
    EXPECT_EQ(bo::lang_member::I_REG().base, "I_REG");
    EXPECT_EQ(bo::lang_member::L_ABOUT().base, "L_ABOUT");
    // The flags start right behind the last custom caption: its 21-byte slot begins at 1302, and
    // 1302 + 21 = 1323.
    EXPECT_EQ(bo::lang_member::I_CUSMAN().flag_offset, 1323u);
    EXPECT_EQ(bo::lang_member::I_CUSMAN().flag_count, 10u);
}

class LangRecordTest : public testsupport::LangDataDirTest {
protected:
    // `size` bytes counting up (1, 2, ... 255, 1, ...; never a zero byte).
    static std::vector<std::uint8_t> counting(std::size_t size) {
        std::vector<std::uint8_t> bytes(size);
        // With no zero in the pattern, a zero found later in an image must come from the growing
        // and not from the file.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i % 255 + 1);
        return bytes;
    }
    // Writes the text and one terminating zero and leaves the bytes after it alone. The caller
    // must see to it that offset + text.size() + 1 fits into the vector, as nothing is checked
    // here.
    static void put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::string_view text) {
        std::memcpy(bytes.data() + offset, text.data(), text.size());
        bytes[offset + text.size()] = 0;
    }
};

TEST_F(LangRecordTest, ACustomerFileIsValidFromHalfItsLengthAndGrowsToItInMemory) {
    // Half of 2276 is 1138, so the two sizes lie on either side of the limit.
    struct Case {
        std::size_t size;
        bool valid;
    } cases[] = {{1138, true}, {1137, false}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = counting(c.size);
        // The record reads its file while it is constructed, so the file has to be in place first.
        write_binary_file(data("I_CUSMAN.ENG"), bytes);
        bo::TI_CUSTAGtype record(ctx, ctx.DataDir, "I_CUSMAN.ENG");
        EXPECT_EQ(record.Valid(), c.valid) << c.size;
        // Fatal, because the ranges compared below rely on the image being at least as long as the
        // file.
        ASSERT_EQ(record.size(), 2276) << c.size;
        const auto image = record.image();
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.begin())) << c.size;
        EXPECT_TRUE(std::all_of(image.begin() + static_cast<std::ptrdiff_t>(c.size), image.end(),
                                [](std::uint8_t b) { return b == 0; }))
            << c.size;
        // Posting does not depend on validity. The 1137-byte file is written back as well, at the
        // full 2276 bytes.
        ASSERT_TRUE(record.Post());
        std::string expected(bytes.begin(), bytes.end());
        expected.resize(2276, '\0');
        EXPECT_EQ(read_whole_file(data("I_CUSMAN.ENG")), expected) << c.size;
    }
}

TEST_F(LangRecordTest, CustomerCaptionsAndPrintFlags) {
    std::vector<std::uint8_t> bytes(2276, 0);
    put(bytes, 0, "Clients");
    // Custom captions are 21 bytes apart: field 3 starts at 1155, and field 10 at 1155 + 7 x 21 =
    // 1302.
    put(bytes, 1155, "Anniversaire");
    put(bytes, 1302, "Dixi\xE8me");
    // Just a capital 'Y' counts as set. The 'y', the zero byte and the 'X' are there to show that
    // they read as false.
    const char flags[] = {'Y', 'N', 'y', 0, 'X', 'Y', 'N', 'N', 'N', 'N'};
    std::memcpy(bytes.data() + 1323, flags, sizeof flags);
    write_binary_file(data("I_CUSMAN.FRA"), bytes);

    bo::TI_CUSTAGtype record(ctx, ctx.DataDir, "I_CUSMAN.FRA");
    ASSERT_TRUE(record.Valid());
    EXPECT_EQ(record.text(0), "Clients");
    EXPECT_EQ(record.custom_caption(3), "Anniversaire");
    EXPECT_EQ(record.custom_caption(10), "Dixi\xC3\xA8me"); // read as UTF-8
    EXPECT_EQ(record.custom_caption(1), "");
    // Custom fields are numbered 1 to 10. The numbers on either side give an empty text instead of
    // the bytes of a neighbouring slot.
    EXPECT_EQ(record.custom_caption(0), "");
    EXPECT_EQ(record.custom_caption(11), "");
    const bool want[] = {true, false, false, false, false, true, false, false, false, false};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(record.print_flag(i), want[i]) << i;
    // Flags are numbered from 0, unlike the captions, so flag 9 belongs to the tenth place and 10
    // is already outside.
    EXPECT_FALSE(record.print_flag(-1));
    EXPECT_FALSE(record.print_flag(10));
    // The flags are no text slot: slot 31 is the caption of custom field 10.
    EXPECT_EQ(record.text(30), "Dixi\xC3\xA8me");
    // A slot whose first byte is 0 is empty in a valid record.
    EXPECT_EQ(record.text(1), "");
    // The member has 73 slots, so 72 is the last index.
    EXPECT_EQ(record.text(73), "");
}

TEST_F(LangRecordTest, CustomerCaptionWritersKeepToTheirSlotsAndFlags) {
    // Filled with a non-zero byte so that one stray write, even of a zero, shows up when the whole
    // file is compared.
    std::vector<std::uint8_t> bytes(2276, 0xAA);
    write_binary_file(data("I_CUSMAN.ENG"), bytes);
    bo::TI_CUSTAGtype record(ctx, ctx.DataDir, "I_CUSMAN.ENG");
    // 25 characters: the first 20 and a zero; the next slot and the byte after the zero stay.
    record.write_custom_caption(2, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    // Seven characters and a zero change eight bytes. The rest of the slot keeps its 0xAA.
    record.write_custom_caption(3, "Dixi\xC3\xA8me");
    record.write_custom_caption(0, "none");
    // By the 21-byte step, a field 11 would start at 1323, on the first print flag. The call must
    // therefore write nothing, and so must the one for field 0.
    record.write_custom_caption(11, "none");
    record.write_print_flag(0, true);
    record.write_print_flag(9, false);
    // A flag 10 would be byte 1333 and a flag -1 the byte before the first flag, so both calls are
    // ignored.
    record.write_print_flag(10, true);
    record.write_print_flag(-1, true);
    // Puts a zero at 1333, directly after the ten flags.
    record.end_print_flags();
    ASSERT_TRUE(record.Post());
    const std::string file = read_whole_file(data("I_CUSMAN.ENG"));
    ASSERT_EQ(file.size(), 2276u);
    // The expected file starts as the original bytes and gets just the intended changes, so the
    // comparison covers the untouched bytes too.
    std::string want(bytes.begin(), bytes.end());
    want.replace(1134, 21, std::string("ABCDEFGHIJKLMNOPQRST") + '\0');
    want.replace(1155, 8, std::string("Dixi\xE8me") + '\0'); // cp1252 on file
    want[1323] = 'Y';
    want[1332] = 'N';
    want[1333] = '\0';
    EXPECT_EQ(file, want);
    // A second record reads the file afresh, which checks what was stored and not what the first
    // one holds in memory.
    bo::TI_CUSTAGtype again(ctx, ctx.DataDir, "I_CUSMAN.ENG");
    EXPECT_EQ(again.custom_caption(2), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(again.custom_caption(3), "Dixi\xC3\xA8me");
    EXPECT_TRUE(again.print_flag(0));
    EXPECT_FALSE(again.print_flag(9));
}

TEST_F(LangRecordTest, AStandardTextsMemberAlsoLoadsTheLanguageFileOfItsExtension) {
    std::vector<std::uint8_t> standard(1823, 0);
    put(standard, 17, "Oui");
    put(standard, 27, "Non");
    write_binary_file(data("LANGUAGE.FRA"), standard);
    // The extension FRA of the form file selects LANGUAGE.FRA. The yes and no texts come from
    // there, so they are present although the form file is missing.
    bo::TI_CATMANlangtype record(ctx, ctx.DataDir, "L_CATMAN.FRA");
    EXPECT_FALSE(record.Valid()); // no form file
    // A missing form file still gives an image of the full record length, filled with zeros.
    EXPECT_EQ(record.size(), 55);
    EXPECT_EQ(record.yes(), "Oui");
    EXPECT_EQ(record.no(), "Non");
}

TEST_F(LangRecordTest, ALongerFileIsReadWholeAndWrittenBackWhole) {
    // 363 bytes more than the member's 4637, to show that the surplus survives.
    std::vector<std::uint8_t> bytes = counting(5000);
    put(bytes, 31, "Code");
    write_binary_file(data("I_PLUMAN.ENG"), bytes);
    bo::TI_PLUMANlangtype record(ctx, ctx.DataDir, "I_PLUMAN.ENG");
    ASSERT_TRUE(record.Valid());
    EXPECT_EQ(record.size(), 5000);
    EXPECT_EQ(record.text(1), "Code");
    // A longer file adds no slots: the count comes from the member table.
    EXPECT_EQ(record.text_count(), 200u);
    // Edits the record's own buffer in place. The span ends at the member's length, so the write
    // cannot reach the surplus bytes, and the first slot ends at 31, where the second begins.
    shared::write_lang_slot(std::span<std::uint8_t>(record.GetBuf(), 4637), 0, 31, "Articles");
    ASSERT_TRUE(record.Post());
    const std::string out = read_whole_file(data("I_PLUMAN.ENG"));
    ASSERT_EQ(out.size(), 5000u);
    EXPECT_EQ(out.substr(0, 9), std::string("Articles\0", 9));
    // The bytes beyond the member's length come back as they were read.
    EXPECT_EQ(out.substr(4637), std::string(bytes.begin() + 4637, bytes.end()));
}

TEST_F(LangRecordTest, ATextNeverReadsPastTheImage) {
    // A last slot without its terminator stops at the image's end.
    write_binary_file(data("L_CATMAN.ENG"), std::vector<std::uint8_t>(55, 'A'));
    bo::TI_CATMANlangtype record(ctx, ctx.DataDir, "L_CATMAN.ENG");
    ASSERT_TRUE(record.Valid());
    // 15 bytes up to the end at 55 place the last slot at offset 40. Slot 1 gives 24 and so starts
    // at 31.
    EXPECT_EQ(record.text(2), std::string(15, 'A'));
    // A slot without its terminator reads on into the next one.
    EXPECT_EQ(record.text(1), std::string(24, 'A'));
    // Offset 55 is the first one outside the image. It and offsets far beyond give an empty text.
    EXPECT_EQ(record.text_at(55), "");
    EXPECT_EQ(record.text_at(100000), "");
}

TEST_F(LangRecordTest, TheRegisterRecordIsBuiltFromItsSectionAndGrownToItsLength) {
    // The section name is the one the member table holds for I_REG. The 300 after the file name is
    // the length that is built, and the last number of an entry is its width, so Cashier lands at
    // offset 20, right after Title.
    write_text_file(data("LANGTAG.INI"), "[Terminal Sales]\r\nFile=I_REG,300\r\ncount=3\r\n"
                                         "1=Title,1,20\r\n2=Cashier,2,16\r\n3=Ignored,0,10\r\n");
    bo::TI_REGTAGtype fresh(ctx.DataDir, "I_REG.ENG");
    EXPECT_FALSE(fresh.Valid()); // 300 < 2194
    EXPECT_EQ(fresh.size(), 4388);
    // text_at takes a byte offset, text a slot number. The built entries are not at this member's
    // slot offsets, so they are read by offset.
    EXPECT_EQ(fresh.text_at(0), "Title");
    EXPECT_EQ(fresh.text_at(20), "Cashier");
    EXPECT_FALSE(platform::fs::file_exists(data("I_REG.ENG"))); // built in memory only

    // A file's journal words at their offsets.
    std::vector<std::uint8_t> bytes(4388, 0);
    put(bytes, 349, "ENTRAINEMENT");
    put(bytes, 365, "COPIE");
    put(bytes, 1379, "VENTE ANNULEE");
    put(bytes, 2201, "ANNULATION");
    put(bytes, 2217, "EN ATTENTE");
    put(bytes, 2255, "Pas de vente");
    write_binary_file(data("I_REG.FRA"), bytes);
    bo::TI_REGTAGtype words(ctx.DataDir, "I_REG.FRA");
    ASSERT_TRUE(words.Valid());
    EXPECT_EQ(words.training_mode(), "ENTRAINEMENT");
    EXPECT_EQ(words.copy(), "COPIE");
    EXPECT_EQ(words.cancelled_sale(), "VENTE ANNULEE");
    EXPECT_EQ(words.void_sale(), "ANNULATION");
    EXPECT_EQ(words.on_hold(), "EN ATTENTE");
    EXPECT_EQ(words.no_sale(), "Pas de vente");
    // The sixth and last slot is the one at 2255, so the named accessor and the index read the
    // same bytes.
    EXPECT_EQ(words.text(5), "Pas de vente");
}

TEST_F(LangRecordTest, DefaultsAreValidOnlyWhereTheirBuiltLengthIsHalfTheRecord) {
    // No LANGTAG.INI: 256 zero bytes grown to the record's length.
    bo::TI_CLRTAGtype clear(ctx.DataDir, "I_CLEAR.ENG");
    EXPECT_TRUE(clear.Valid()); // 256 >= 215
    EXPECT_EQ(clear.size(), 431);
    for (std::size_t n = 0; n < clear.text_count(); ++n)
        EXPECT_EQ(clear.text(n), "") << n;
    bo::TI_TARETAGtype tare(ctx.DataDir, "I_TARMAN.ENG");
    EXPECT_FALSE(tare.Valid()); // 256 < 281
    EXPECT_EQ(tare.size(), 562);

    // An empty file is replaced by the defaults too; the daily banking defaults come from
    // their own section.
    write_text_file(data("LANGTAG.INI"), "[DAILY BANKING]\r\nFile=I_BANK,1146\r\ncount=2\r\n"
                                         "1=Daily Banking,1,21\r\n2=Store,2,11\r\n");
    // A file of zero bytes exists but has no content, and it leads to the defaults just as a
    // missing one does. Here they are built at the full 1146 bytes and are therefore valid.
    write_binary_file(data("I_BANK.ENG"), {});
    bo::TI_BANKlangtype bank(ctx, ctx.DataDir, "I_BANK.ENG");
    EXPECT_TRUE(bank.Valid());
    EXPECT_EQ(bank.text(0), "Daily Banking");
    EXPECT_EQ(bank.text(1), "Store");
    // A member without defaults keeps an empty file's zeros and is not valid.
    write_binary_file(data("L_ABOUT.ENG"), {});
    bo::TI_AboutTAGtype about(ctx, ctx.DataDir, "L_ABOUT.ENG");
    EXPECT_FALSE(about.Valid());
    EXPECT_EQ(about.size(), 112);
}

TEST_F(LangRecordTest, AnUnreadableFileCountsAsMissing) {
    // A folder with the file's name cannot be read as a file, whatever rights the test runs with.
    testsupport::make_dirs(data("I_CUSMAN.ENG"));
    testsupport::make_dirs(data("I_JRNL.ENG"));
    testsupport::make_dirs(data("LANGTAG.INI"));
    bo::TI_CUSTAGtype customer(ctx, ctx.DataDir, "I_CUSMAN.ENG");
    // This member has no defaults section, so the image stays zeros and not valid, while the
    // journal below falls back to its defaults.
    EXPECT_FALSE(customer.Valid());
    EXPECT_EQ(customer.size(), 2276);
    EXPECT_EQ(customer.text(0), "");
    EXPECT_FALSE(customer.Post()); // a folder stands where the file would go
    bo::TI_JRNLTAGtype journal(ctx.DataDir, "I_JRNL.ENG");
    // Half of the journal's 382 bytes is 191, and 256 is above that.
    EXPECT_TRUE(journal.Valid()); // the defaults of an unreadable LANGTAG.INI: 256 bytes
    EXPECT_EQ(journal.text(0), "");

    // Root may read a file whatever its mode, so this part would fail for that user.
    if (::geteuid() != 0) { // a file without read access
        std::vector<std::uint8_t> bytes(496, 0);
        put(bytes, 0, "Fournisseurs");
        // The file has the full 496 bytes and a title, so the missing access alone can make the
        // record invalid.
        write_binary_file(data("L_VENMAN.ENG"), bytes);
        ASSERT_EQ(::chmod(data("L_VENMAN.ENG").c_str(), 0), 0);
        bo::TI_VENMANlangtype vendor(ctx, ctx.DataDir, "L_VENMAN.ENG");
        EXPECT_FALSE(vendor.Valid());
        EXPECT_EQ(vendor.text(0), "");
    }
}

TEST_F(LangRecordTest, TheSystemSettingsTitleAndLabels) {
    std::vector<std::uint8_t> bytes(202, 0);
    const char* texts[] = {"Systeme",     "Prog. reseau",    "Donnees reseau", "Prog. Windows",
                           "Prog. local", "Donnees locales", "Donnees 2",      "Multi-usagers"};
    // Slots lie 26 bytes apart. The last one starts at 182 and has just the 20 bytes up to the
    // record's end at 202, enough for its 13 characters and the zero.
    for (std::size_t i = 0; i < 8; ++i)
        put(bytes, 26 * i, texts[i]);
    write_binary_file(data("L_SYSTAG.FRA"), bytes);
    bo::TI_lang_systagTAGtype record(ctx, ctx.DataDir, "L_SYSTAG.FRA");
    ASSERT_TRUE(record.Valid());
    // Listed in slot order, so that each named accessor is checked against the text with the same
    // index.
    const std::string got[] = {record.title(),
                               record.network_program_label(),
                               record.network_data_label(),
                               record.windows_program_label(),
                               record.local_program_label(),
                               record.local_data_label(),
                               record.secondary_data_label(),
                               record.multi_user_caption()};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(got[i], texts[i]) << i;
        EXPECT_EQ(record.text(i), texts[i]) << i;
    }
}

TEST_F(LangRecordTest, TheTerminalsLanguageCode) {
    const std::string term = dir.file("TERM");
    testsupport::make_dirs(term);
    EXPECT_EQ(bo::terminal_language_code(term), "ENG"); // no TermTag.Dat
    EXPECT_EQ(bo::lang_file_name("I_REG", bo::terminal_language_code(term)), "I_REG.ENG");

    // Taken from the layout table, so the test keeps working if the field moves.
    const std::size_t at = shared::termtag_field(shared::TermTagField::language_descriptor).offset;
    struct Case {
        const char* descriptor;
        const char* code;
    } cases[] = {{"frenchcanada", "FRENCHCA"}, {"fra", "FRA"}, {"", "ENG"}};
    for (const Case& c : cases) {
        // A new zeroed record for each case. The zeros end the descriptor, since the copy below
        // leaves out its terminator.
        std::vector<std::uint8_t> record(1406, 0);
        std::memcpy(record.data() + at, c.descriptor, std::strlen(c.descriptor));
        write_binary_file(term + "/TermTag.Dat", record);
        EXPECT_EQ(bo::terminal_language_code(term), c.code) << c.descriptor;
    }
}

} // namespace
