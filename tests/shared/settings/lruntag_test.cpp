// The launch-parameter record: field table, special accessors, the writer's values, the
// started program's window placement, user and help file, and the signature on Post.
#include "shared/settings/lruntag.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/time/clock.h"
#include "shared/security/launch_signature.h"
#include "temp_dir.h"

namespace {

using platform::get_u16le;
using shared::LaunchCheck;
using shared::TLRUNTag;
using testsupport::read_whole_file;
using testsupport::write_binary_file;

using testsupport::bytes_of;

class LRUNTagTest : public testsupport::DataDirTest {
protected:
    std::string file() const { return dir.file("LRUN.SYS"); }
    std::string posted(TLRUNTag& rec) {
        EXPECT_TRUE(rec.Post());
        return read_whole_file(file());
    }
};

TEST(LRUNTagLayout, FieldsAreContiguousAndFillTheRecord) {
    const auto& layout = shared::lruntag_layout();
    EXPECT_EQ(layout.check_contiguous(), "");
    std::size_t sum = 0;
    for (const auto& f : layout.fields())
        sum += f.size();
    EXPECT_EQ(sum, 274u);
}

TEST_F(LRUNTagTest, MissingFileReadsAsZeroWithTheEofMarkerSet) {
    TLRUNTag rec(dir.path(), "LRUN.SYS");
    EXPECT_FALSE(rec.Valid());
    EXPECT_EQ(rec.readeofmarker(), 26);
    EXPECT_EQ(rec.readname(0), "");
    EXPECT_EQ(rec.readdata(2), "");
    EXPECT_EQ(rec.readLeft(), 0);
    EXPECT_FALSE(shared::centre_over_caller(rec, 100, 100).move);
}

TEST_F(LRUNTagTest, SizeRule) {
    write_binary_file(file(), std::vector<std::uint8_t>(273, 0x41));
    TLRUNTag short_rec(dir.path(), "LRUN.SYS");
    EXPECT_FALSE(short_rec.Valid());
    EXPECT_EQ(short_rec.size(), 274);
    EXPECT_EQ(posted(short_rec).size(), 274u);
    write_binary_file(file(), std::vector<std::uint8_t>(274, 0x41));
    EXPECT_TRUE(TLRUNTag(dir.path(), "LRUN.SYS").Valid());
}

TEST_F(LRUNTagTest, SpecialAccessors) {
    TLRUNTag rec(dir.path(), "LRUN.SYS");
    rec.writeeofmarker(5);
    rec.writename(0, std::string(25, 'n'));
    rec.writename(2, "ignored");
    rec.writedata(1, std::string(90, 'd'));
    rec.writedata(2, std::string(70, 'u'));
    rec.writedata(3, "ignored");
    rec.writeWINHandle(0xABCD1234u);
    rec.writeHelpContext(0x12345);
    const std::string out = posted(rec);
    EXPECT_EQ(get_u16le(bytes_of(out)), 26);
    EXPECT_EQ(out.substr(2, 20), std::string(19, 'n') + '\0');
    EXPECT_EQ(out[22], '\0'); // name[1] untouched
    EXPECT_EQ(out.substr(122, 80), std::string(79, 'd') + '\0');
    EXPECT_EQ(out.substr(202, 55), std::string(54, 'u') + '\0');
    EXPECT_EQ(static_cast<std::uint8_t>(out[264]), 0x34);
    EXPECT_EQ(static_cast<std::uint8_t>(out[265]), 0x12);
    EXPECT_EQ(get_u16le(bytes_of(out) + 262), 0x2345);
    EXPECT_EQ(rec.readname(-1), "");
    EXPECT_EQ(rec.readname(2), "");
    EXPECT_EQ(rec.readdata(3), "");
    EXPECT_EQ(rec.readdata(2), std::string(54, 'u'));
    EXPECT_EQ(rec.readWINHandle(), 0x1234);
}

TEST_F(LRUNTagTest, FieldsLieAtTheirOffsets) {
    {
        TLRUNTag rec(dir.path(), "LRUN.SYS");
        rec.writename(0, "LRUN");
        rec.writename(1, "LUSER");
        rec.writedata(0, "C:\\HELP.HLP");
        rec.writedata(1, "42");
        rec.writedata(2, "Ann");
        rec.writeHelpContext(0xFFFE);
        rec.writeWINHandle(0x0BCD);
        rec.writeHeight(-300);
        rec.writeLeft(12);
        rec.writeTop(34);
        rec.writeWidth(640);
        const std::string out = posted(rec);
        const std::uint8_t* p = bytes_of(out);
        EXPECT_EQ(out.substr(2, 5), std::string("LRUN\0", 5));
        EXPECT_EQ(out.substr(22, 6), std::string("LUSER\0", 6));
        EXPECT_EQ(out.substr(42, 12), std::string("C:\\HELP.HLP\0", 12));
        EXPECT_EQ(out.substr(122, 3), std::string("42\0", 3));
        EXPECT_EQ(out.substr(202, 4), std::string("Ann\0", 4));
        EXPECT_EQ(get_u16le(p + 262), 0xFFFE);
        EXPECT_EQ(get_u16le(p + 264), 0x0BCD);
        EXPECT_EQ(static_cast<std::int16_t>(get_u16le(p + 266)), -300);
        EXPECT_EQ(get_u16le(p + 268), 12);
        EXPECT_EQ(get_u16le(p + 270), 34);
        EXPECT_EQ(get_u16le(p + 272), 640);
    }
    std::vector<std::uint8_t> raw(274, 0);
    platform::put_u16le(raw.data() + 262, 0x8001);
    platform::put_u16le(raw.data() + 264, 0x7777);
    platform::put_u16le(raw.data() + 266, static_cast<std::uint16_t>(-5));
    platform::put_u16le(raw.data() + 268, 100);
    platform::put_u16le(raw.data() + 270, 200);
    platform::put_u16le(raw.data() + 272, 300);
    raw[2] = 'A';
    raw[22] = 'B';
    raw[42] = 'C';
    raw[122] = 'D';
    raw[202] = 'E';
    write_binary_file(file(), raw);
    TLRUNTag rec(dir.path(), "LRUN.SYS");
    EXPECT_EQ(rec.readHelpContext(), 0x8001);
    EXPECT_EQ(rec.readWINHandle(), 0x7777);
    EXPECT_EQ(rec.readHeight(), -5);
    EXPECT_EQ(rec.readLeft(), 100);
    EXPECT_EQ(rec.readTop(), 200);
    EXPECT_EQ(rec.readWidth(), 300);
    EXPECT_EQ(rec.readname(0), "A");
    EXPECT_EQ(rec.readname(1), "B");
    EXPECT_EQ(rec.readdata(0), "C");
    EXPECT_EQ(rec.readdata(1), "D");
    EXPECT_EQ(rec.readdata(2), "E");
}

TEST_F(LRUNTagTest, WriteLaunchSetsTheMenusValues) {
    write_binary_file(file(), [] {
        std::vector<std::uint8_t> raw(274, 0);
        raw[42] = 'O'; // an older help file
        raw[2] = 'H';
        return raw;
    }());
    TLRUNTag rec(dir.path(), "LRUN.SYS");
    shared::LaunchContext ctx;
    ctx.user_number = 7;
    ctx.user_name = "Ann Smith";
    ctx.help_context = 310;
    ctx.window_handle = 0x10020;
    ctx.height = 0;
    ctx.left = -20;
    ctx.top = 15;
    ctx.width = 800;
    shared::write_launch(rec, ctx);
    EXPECT_EQ(rec.readname(0), "");
    EXPECT_EQ(rec.readdata(0), "O"); // kept
    EXPECT_EQ(rec.readname(1), "LUSER");
    EXPECT_EQ(rec.readdata(1), "7");
    EXPECT_EQ(rec.readdata(2), "Ann Smith");
    EXPECT_EQ(rec.readHeight(), 1);
    EXPECT_EQ(rec.readLeft(), 1);
    EXPECT_EQ(rec.readTop(), 15);
    EXPECT_EQ(rec.readWidth(), 800);
    EXPECT_EQ(rec.readHelpContext(), 310);
    EXPECT_EQ(rec.readWINHandle(), 0x0020);

    ctx.help_file = "C:\\STORE\\HELP.HLP";
    shared::write_launch(rec, ctx);
    const auto help = shared::launch_help(rec);
    EXPECT_TRUE(help.present);
    EXPECT_EQ(help.file, "C:\\STORE\\HELP.HLP");
    EXPECT_EQ(help.context, 310);
}

TEST_F(LRUNTagTest, FormIsCentredOverTheCaller) {
    struct Case {
        const char* what;
        int left, top, width, height; // caller
        int form_width, form_height;
        bool move;
        int form_left, form_top;
    } cases[] = {
        {"both edges 0 keeps the form", 0, 0, 800, 600, 400, 300, false, 0, 0},
        {"both edges negative keeps the form", -5, -1, 800, 600, 400, 300, false, 0, 0},
        {"left 0 and top 10 still centres", 0, 10, 800, 600, 400, 300, true, 200, 160},
        {"form of the caller's height goes 40 below its top", 10, 20, 800, 600, 400, 600, true, 210, 60},
        {"a taller form goes 40 below the top too", 10, 20, 800, 600, 400, 700, true, 210, 60},
        {"half rounds to even (down)", 10, 100, 801, 600, 400, 300, true, 210, 250},
        {"half rounds to even (up)", 10, 100, 803, 600, 400, 300, true, 212, 250},
        {"negative half rounds to even", 10, 100, 397, 600, 400, 300, true, 8, 250},
    };
    for (const Case& c : cases) {
        TLRUNTag rec(dir.path(), "LRUN.SYS");
        rec.writeLeft(static_cast<std::int16_t>(c.left));
        rec.writeTop(static_cast<std::int16_t>(c.top));
        rec.writeWidth(static_cast<std::int16_t>(c.width));
        rec.writeHeight(static_cast<std::int16_t>(c.height));
        const auto p = shared::centre_over_caller(rec, c.form_width, c.form_height);
        EXPECT_EQ(p.move, c.move) << c.what;
        if (!c.move) continue;
        EXPECT_EQ(p.left, c.form_left) << c.what;
        EXPECT_EQ(p.top, c.form_top) << c.what;
    }
}

TEST_F(LRUNTagTest, UserAndHelpFromTheRecord) {
    struct Case {
        const char* name1;
        const char* data1;
        bool found;
        int number;
    } cases[] = {
        {"LUSER", "12", true, 12}, {"LUSER", "abc", true, 0}, {"LUSER", "", true, 0},
        {"LUSER", "-3", true, -3}, {"luser", "12", false, 0}, {"LRUN", "12", false, 0},
    };
    for (const Case& c : cases) {
        TLRUNTag rec(dir.path(), "LRUN.SYS");
        rec.writename(1, c.name1);
        rec.writedata(1, c.data1);
        rec.writedata(2, "Ann");
        const auto user = shared::launch_user(rec);
        EXPECT_EQ(user.found, c.found) << c.name1 << " " << c.data1;
        EXPECT_EQ(user.number, c.number) << c.name1 << " " << c.data1;
        EXPECT_EQ(user.name, c.found ? "Ann" : "") << c.name1;
    }
    TLRUNTag rec(dir.path(), "LRUN.SYS");
    rec.writename(0, "helpfile");
    EXPECT_FALSE(shared::launch_help(rec).present); // no file named
    rec.writedata(0, "X.HLP");
    EXPECT_TRUE(shared::launch_help(rec).present);
    rec.writename(0, "LRUN");
    EXPECT_FALSE(shared::launch_help(rec).present);
}

class LRUNSignature : public LRUNTagTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(dir.file("prog"));
        ASSERT_TRUE(shared::ensure_launch_key(prog()));
    }
    std::string prog() const { return dir.file("prog"); }
    platform::FixedClock clock{45000.5};

    void post_launch() {
        TLRUNTag rec(dir.path(), "LRUN.SYS", prog(), clock);
        rec.writename(1, "LUSER");
        rec.writedata(1, "7");
        ASSERT_TRUE(rec.Post());
    }
    LaunchCheck check() {
        TLRUNTag reader(dir.path(), "LRUN.SYS");
        return reader.CheckSignature(prog(), clock);
    }
};

TEST_F(LRUNSignature, AFreshPostedRecordPasses) {
    post_launch();
    EXPECT_EQ(check(), LaunchCheck::Accepted);
    clock.advance_ms(119000);
    EXPECT_EQ(check(), LaunchCheck::Accepted);
}

TEST_F(LRUNSignature, ARecordChangedByHandAfterPostFails) {
    post_launch();
    std::string bytes = read_whole_file(file());
    bytes[122] = '1'; // user 7 becomes user 1
    write_binary_file(file(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(check(), LaunchCheck::BadSignature);
}

TEST_F(LRUNSignature, AStaleSignatureFails) {
    post_launch();
    clock.advance_ms(3 * 60 * 1000);
    EXPECT_EQ(check(), LaunchCheck::Stale);
}

TEST_F(LRUNSignature, WithoutAKeyFileNothingIsSignedOrAccepted) {
    post_launch();
    ASSERT_EQ(std::remove(dir.file("prog/LRUN.KEY").c_str()), 0);
    EXPECT_EQ(check(), LaunchCheck::NoKeyFile);
    post_launch(); // no key: no signature, the old one removed
    struct stat st {};
    EXPECT_NE(::stat(dir.file("LRUN.SIG").c_str(), &st), 0);
    ASSERT_TRUE(shared::ensure_launch_key(prog()));
    EXPECT_EQ(check(), LaunchCheck::NoSignature);
}

TEST_F(LRUNSignature, AReadersPostLeavesTheRecordUnsigned) {
    post_launch();
    TLRUNTag reader(dir.path(), "LRUN.SYS");
    reader.writedata(1, "7");
    ASSERT_TRUE(reader.Post());
    EXPECT_EQ(check(), LaunchCheck::NoSignature);
}

} // namespace
