// The application settings record: field table, size rule, new-installation defaults,
// receivables choice, store-save defaults and fields at their offsets.
#include "shared/settings/appltag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "temp_dir.h"

namespace {

using platform::get_u16le;
using shared::TInventTag;
using testsupport::read_whole_file;
using testsupport::write_binary_file;

using testsupport::bytes_of;

class ApplTagTest : public testsupport::DataDirTest {
protected:
    std::string file() const { return dir.file("ApplTag.Dat"); }
    std::string posted(TInventTag& rec) {
        EXPECT_TRUE(rec.Post());
        return read_whole_file(file());
    }
};

TEST(ApplTagLayout, FieldsAreContiguousAndFillTheRecord) {
    const auto& layout = shared::appltag_layout();
    EXPECT_EQ(layout.check_contiguous(), "");
    std::size_t sum = 0;
    for (const auto& f : layout.fields())
        sum += f.size();
    EXPECT_EQ(sum, 1319u);
}

TEST_F(ApplTagTest, ANewInstallationReadsEmptyWithTheDefaultPollExtension) {
    TInventTag rec(dir.path(), "ApplTag.Dat");
    EXPECT_FALSE(rec.Valid());
    EXPECT_FALSE(rec.readallow_leading_zeroes());
    EXPECT_EQ(rec.readinput_poll_extension(), "");
    EXPECT_EQ(rec.input_poll_extension_or_default(), "DAT");
    EXPECT_EQ(rec.readplu_transfer_file(), "");
    EXPECT_EQ(rec.readsales_detail_days(), 0);
    EXPECT_EQ(shared::read_receivables_choice(rec), shared::ReceivablesChoice::No);
}

TEST_F(ApplTagTest, SizeRule) {
    std::vector<std::uint8_t> raw(1319, 0x41);
    write_binary_file(file(), raw);
    EXPECT_TRUE(TInventTag(dir.path(), "ApplTag.Dat").Valid());
    raw.resize(1318);
    write_binary_file(file(), raw);
    TInventTag rec(dir.path(), "ApplTag.Dat");
    EXPECT_FALSE(rec.Valid());
    EXPECT_EQ(rec.image()[1318], 0);
    EXPECT_EQ(posted(rec).size(), 1319u);
}

TEST_F(ApplTagTest, WidthLimitedTexts) {
    TInventTag rec(dir.path(), "ApplTag.Dat");
    rec.writepolling_directory(std::string(75, 'p'));
    rec.writeorder_address(5, std::string(80, 'a'));
    rec.writeorder_address(6, "nothing");
    const std::string out = posted(rec);
    EXPECT_EQ(out.substr(122, 71), std::string(70, 'p') + '\0');
    EXPECT_EQ(out.substr(624 + 5 * 77, 77), std::string(76, 'a') + '\0');
    EXPECT_EQ(out.substr(1086, 114), std::string(114, '\0'));
    EXPECT_EQ(rec.readorder_address(6), "");
    EXPECT_EQ(rec.readorder_address(-1), "");
}

TEST_F(ApplTagTest, ReceivablesChoice) {
    using shared::ReceivablesChoice;
    struct Case {
        ReceivablesChoice choice;
        char entries, auto_post;
        bool text_kept;
    } cases[] = {
        {ReceivablesChoice::YesAutomaticPost, 1, 1, true},
        {ReceivablesChoice::YesManualPost, 1, 0, true},
        {ReceivablesChoice::No, 0, 0, false},
    };
    for (const Case& c : cases) {
        TInventTag rec(dir.path(), "ApplTag.Dat");
        rec.writereceivables_text("AR-TEXT");
        shared::write_receivables_choice(rec, c.choice);
        const std::string out = posted(rec);
        EXPECT_EQ(out[442], c.entries);
        EXPECT_EQ(out[443], c.auto_post);
        EXPECT_EQ(rec.readreceivables_text(), c.text_kept ? "AR-TEXT" : "");
        EXPECT_EQ(shared::read_receivables_choice(rec), c.choice);
    }
}

TEST_F(ApplTagTest, StoreSaveDefaults) {
    std::vector<std::uint8_t> raw(1319, 0x09);
    write_binary_file(file(), raw);
    TInventTag rec(dir.path(), "ApplTag.Dat");
    shared::write_store_save_defaults(rec, "F:\\TERM1", true);
    const std::string out = posted(rec);
    EXPECT_EQ(rec.readpolling_directory(), "F:\\TERM1");
    EXPECT_EQ(out[458], 2);
    EXPECT_EQ(out[437], 1);
    EXPECT_EQ(out.substr(438, 2), std::string(2, '\0'));
    EXPECT_EQ(out[440], '\x09'); // not used: carried unchanged
    EXPECT_EQ(out.substr(441, 4), std::string(4, '\0'));
    EXPECT_EQ(out[461], 1);
    shared::write_store_save_defaults(rec, "", false);
    EXPECT_EQ(rec.readmulti_store(), 1);
}

TEST_F(ApplTagTest, FieldsLieAtTheirOffsets) {
    {
        TInventTag rec(dir.path(), "ApplTag.Dat");
        rec.writelast_sales_update("0412");
        rec.writedefault_from_store(17);
        rec.writeplu_transfer_file("C:\\PLU.TXT");
        rec.writeappl_flag_444(5);
        rec.writemovement_history(true);
        rec.writeorder_address(0, "Line 0");
        rec.writeinput_poll_extension("POL");
        rec.writeallow_leading_zeroes(true);
        rec.writepurchase_journal_days(30);
        rec.writesales_detail_days(-1);
        rec.writeinvoice_summary_days(365);
        const std::string out = posted(rec);
        const std::uint8_t* p = bytes_of(out);
        EXPECT_EQ(out.substr(193, 5), std::string("0412\0", 5));
        EXPECT_EQ(get_u16le(p + 200), 17);
        EXPECT_EQ(out.substr(222, 11), std::string("C:\\PLU.TXT\0", 11));
        EXPECT_EQ(out[444], 5);
        EXPECT_EQ(out[461], 1);
        EXPECT_EQ(out.substr(624, 7), std::string("Line 0\0", 7));
        EXPECT_EQ(out.substr(1200, 4), std::string("POL\0", 4));
        EXPECT_EQ(out[1210], 1);
        EXPECT_EQ(get_u16le(p + 1213), 30);
        EXPECT_EQ(get_u16le(p + 1215), 0xFFFF);
        EXPECT_EQ(get_u16le(p + 1217), 365);
    }
    std::vector<std::uint8_t> raw(1319, 0);
    std::memcpy(raw.data() + 122, "POLL", 4);
    platform::put_u16le(raw.data() + 200, 3);
    raw[437] = 1;
    raw[442] = 1;
    raw[443] = 1;
    std::memcpy(raw.data() + 445, "TEXT", 4);
    raw[458] = 2;
    std::memcpy(raw.data() + 624 + 3 * 77, "Line 3", 6);
    std::memcpy(raw.data() + 1200, "ABC", 3);
    platform::put_u16le(raw.data() + 1217, 90);
    write_binary_file(file(), raw);
    TInventTag rec(dir.path(), "ApplTag.Dat");
    EXPECT_EQ(rec.readpolling_directory(), "POLL");
    EXPECT_EQ(rec.readdefault_from_store(), 3);
    EXPECT_EQ(rec.readappl_flag_437(), 1);
    EXPECT_TRUE(rec.readreceivables_entries());
    EXPECT_TRUE(rec.readreceivables_auto_post());
    EXPECT_EQ(rec.readreceivables_text(), "TEXT");
    EXPECT_EQ(rec.readmulti_store(), 2);
    EXPECT_EQ(rec.readorder_address(3), "Line 3");
    EXPECT_EQ(rec.input_poll_extension_or_default(), "ABC");
    EXPECT_EQ(rec.readinvoice_summary_days(), 90);
}

TEST_F(ApplTagTest, HolderOpensTheRecordInItsDirectory) {
    std::vector<std::uint8_t> raw(1319, 0);
    raw[1210] = 1;
    write_binary_file(dir.file("APPLTAG.DAT"), raw);
    shared::TInvent holder("/prog", dir.path());
    EXPECT_EQ(holder.program_directory(), "/prog");
    EXPECT_TRUE(holder.tag().Valid());
    EXPECT_TRUE(holder.tag().readallow_leading_zeroes());
}

} // namespace
