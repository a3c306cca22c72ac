// The receiving language record: slot n at 30 * n, a short file padded with empty slots, a
// full slot read whole, and the standard texts beside it.
#include "receivedesk/data/xfer_lang.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lang_data_dir.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

using receivedesk::TL_XferLangtype;
using testsupport::write_binary_file;

// Pairs a text's slot number with its getter, so one loop can check each named text against the
// slot it must read; the name only labels a failure.
struct XferSlot {
    std::size_t slot;
    const char* name;
    std::string (TL_XferLangtype::*get)() const;
};

#define XFER_SLOT_ROW(slot, name) {slot, #name, &TL_XferLangtype::name},
// The rows expand from the same list that names the texts, so a text added there is tested without
// an edit here, but the pinned count of 34 must then change.
const XferSlot kXferSlots[] = {RD_XFER_TEXTS(XFER_SLOT_ROW)};
#undef XFER_SLOT_ROW

class XferLangTest : public testsupport::LangDataDirTest {
protected:
    // Slot n holds 29 characters 'A' + n mod 26, then its zero byte.
    static std::vector<std::uint8_t> slots(std::size_t size) {
        std::vector<std::uint8_t> bytes(size, 0);
        // Neighbouring slots differ in letter, so a getter that is one slot off fails; slots 26
        // apart, such as 0 and 26, look alike.
        for (std::size_t i = 0; i < size; ++i)
            if (i % 30 != 29) bytes[i] = static_cast<std::uint8_t>('A' + (i / 30) % 26);
        return bytes;
    }
    // A length below 29 gives the expected text of a slot that the file's end cuts.
    static std::string slot_of(std::size_t n, std::size_t length = 29) {
        return std::string(length, static_cast<char>('A' + n % 26));
    }
};

TEST_F(XferLangTest, EverySlotLiesAtThirtyTimesItsNumber) {
    const bo::LangMember& row = receivedesk::xfer_lang_member();
    EXPECT_EQ(row.base, "L_XFER");
    EXPECT_EQ(row.length, 4080u);
    ASSERT_EQ(row.offsets.size(), 136u);
    for (std::size_t n = 0; n < row.offsets.size(); ++n)
        EXPECT_EQ(row.offsets[n], 30 * n) << n;
    EXPECT_EQ(std::size(kXferSlots), 34u);
    EXPECT_EQ(kXferSlots[25].slot, 125u);
    EXPECT_STREQ(kXferSlots[25].name, "StatusSentText");
}

TEST_F(XferLangTest, AFullFileAnswersEachSlotsTwentyNineCharacters) {
    write_binary_file(data("L_XFER.ENG"), slots(4080));
    TL_XferLangtype texts(ctx, ctx.DataDir, "L_XFER.ENG");
    for (const XferSlot& s : kXferSlots)
        EXPECT_EQ((texts.*s.get)(), slot_of(s.slot)) << s.name;
    EXPECT_EQ(texts.StatusSentText().size(), 29u);
    // Slots run from 0 to 135, so 136 would start at byte 4080, the record's end, and answers
    // empty.
    EXPECT_EQ(texts.slot_text(136), "");
}

TEST_F(XferLangTest, AShortFileAnswersUpToItsEndAndEmptyTextsBeyond) {
    write_binary_file(data("L_XFER.FRA"), slots(2000));
    TL_XferLangtype texts(ctx, ctx.DataDir, "L_XFER.FRA");
    EXPECT_EQ(texts.size(), 4080);
    for (const XferSlot& s : kXferSlots) {
        const std::size_t offset = 30 * s.slot;
        // Slot 65 ends its text at 1979 and is expected whole. A cut slot has no case here: slot
        // 66 would wrongly be expected empty, so this holds only while the list does not name it.
        const std::string want = offset + 29 <= 2000 ? slot_of(s.slot) : "";
        EXPECT_EQ((texts.*s.get)(), want) << s.name;
    }
    // Slot 66 (1980) is cut at the file's end, slot 67 (2010) lies past it.
    EXPECT_EQ(texts.slot_text(66), slot_of(66, 20));
    EXPECT_EQ(texts.slot_text(67), "");
}

TEST_F(XferLangTest, WithoutAFileEverySlotIsEmptyAndTheStandardTextsAreEnglish) {
    TL_XferLangtype texts(ctx, ctx.DataDir, "L_XFER.ENG");
    for (const XferSlot& s : kXferSlots)
        EXPECT_EQ((texts.*s.get)(), "") << s.name;
    EXPECT_EQ(texts.grand_total(), "Grand Total");
}

TEST_F(XferLangTest, ALongerFileIsKeptButNothingPastTheRecordIsRead) {
    std::vector<std::uint8_t> bytes(5000, 'q');
    // Zeroes slots 0 to 134. Slot 135, at 4050, keeps 30 'q' with no zero byte, so only the
    // record's end at 4080 can stop the read.
    std::memset(bytes.data(), 0, 4050);
    write_binary_file(data("L_XFER.ENG"), bytes);
    TL_XferLangtype texts(ctx, ctx.DataDir, "L_XFER.ENG");
    EXPECT_EQ(texts.size(), 5000);
    EXPECT_EQ(texts.DeliveryDateText(), std::string(30, 'q'));
    // With no text changed, Post answers false and the file keeps all its bytes, the 920 past the
    // record included.
    EXPECT_FALSE(texts.Post());
    EXPECT_EQ(testsupport::read_whole_file(data("L_XFER.ENG")), std::string(bytes.begin(), bytes.end()));
}

} // namespace
