// Tests of the typed view over record-layer records: where values land in the record, how
// texts are cut, and the errors for a wrong kind or element.
#include "register/data/record_view.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

// Columns at 0, 12, 20, 25, 30, 35, 40, 45, 50.
const char* const kLayout = "$View test\r\n"
                            "#6\r\n"
                            "!           !       !    !    !    !    !    !    !\r\n"
                            "NAME        text    10        6    5\r\n"
                            "AMOUNT      number  31             9    2\r\n"
                            "WHEN        date    0    4                   3\r\n"
                            "DAY         date    120                      6\r\n"
                            "QTY         number  20   3\r\n"
                            "CODE        text    15        5    4\r\n"
                            "#0\r\n"
                            "!           !             !   !\r\n";

// Later members are built from earlier ones: the context takes the clock, the UI and the temporary
// directory, the settings take the context, and the layer takes the settings. C++ builds members
// in the order they are declared, so reordering them would hand a constructor an object that does
// not exist yet.
class RecordViewTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context{clock, ui, dir.path()};
    reg::RegisterSettings settings{context};
    reg::BpLayer layer{settings};
    int handle = -1;
    reg::BpRecord rec;

    // The system tag is all zeros except for its data directory, which points at the test's own
    // folder. It has to be on disk before read_system_tag, and VIEW.def before bp_open. A failed
    // assertion here makes GoogleTest skip the test body, so no test runs with a bad handle or an
    // unallocated record.
    void SetUp() override {
        std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), dir.path());
        testsupport::write_binary_file(dir.file("systag.dat"), sys);
        settings.read_system_tag();
        testsupport::write_text_file(dir.file("VIEW.def"), kLayout);
        handle = layer.bp_open("VIEW");
        ASSERT_GE(handle, 0) << ui.transcript();
        rec = layer.bp_alloc_record(handle);
    }
};

// Fields are packed in layout order without gaps: NAME takes bytes 0 to 5, AMOUNT 6 to 13, WHEN 14
// to 17 and DAY 18 to 21, and QTY starts at 22. The raw offsets below rest on that, so resizing a
// field in kLayout shifts the checks of the fields after it.
TEST_F(RecordViewTest, ValuesLandAtTheLayoutsOffsets) {
    reg::RecordView v = layer.view(handle, rec);
    v.set_text("NAME", "abcdefgh"); // 6 bytes: 5 characters and the zero
    v.set_number("AMOUNT", 12.5);
    v.set_date("WHEN", reg::pack_date(24, 3, 9));
    v.set_date("DAY", reg::pack_date(80, 1, 31));
    v.set_number("QTY", -4, 2);
    v.set_number("CODE", 123);
    // The explicit length of 6 keeps the closing zero in the expected string; built from the bare
    // literal, it would stop at "abcde".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.data()), 6), std::string("abcde\0", 6));
    EXPECT_EQ(v.text("NAME"), "abcde");
    EXPECT_DOUBLE_EQ(v.number("AMOUNT"), 12.5);
    EXPECT_EQ(rec[14], 3);  // month
    EXPECT_EQ(rec[15], 24); // year % 100
    EXPECT_EQ(rec[17], 9);  // day
    EXPECT_EQ(v.date("WHEN"), reg::pack_date(24, 3, 9));
    // A value of 31 for 31 January 1980 makes 1 January 1980 day 1.
    EXPECT_EQ(platform::get_u32le(rec.data() + 18), 31u); // a day number
    EXPECT_EQ(v.date("DAY"), reg::pack_date(80, 1, 31));
    // Elements count from 0 and take 4 bytes each, so element 2 of QTY sits at 22 + 2 * 4 = 30.
    EXPECT_EQ(static_cast<std::int32_t>(platform::get_u32le(rec.data() + 22 + 8)), -4);
    EXPECT_EQ(v.number("QTY", 2), -4);
    EXPECT_EQ(v.text("CODE"), "123");
    EXPECT_EQ(v.number("CODE"), 123);
}

TEST_F(RecordViewTest, AFlagIsSetByANonZeroNumberANonBlankTextOrADate) {
    reg::RecordView v = layer.view(handle, rec);
    for (const char* name : {"NAME", "AMOUNT", "DAY", "CODE"})
        EXPECT_FALSE(v.is_set(name)) << name << " of a blank record";
    v.set_text("NAME", "  ");
    EXPECT_FALSE(v.is_set("NAME")) << "blanks";
    v.set_text("NAME", "Y");
    v.set_number("AMOUNT", 0.5);
    v.set_date("DAY", reg::pack_date(80, 1, 31));
    v.set_number("CODE", 0);
    EXPECT_TRUE(v.is_set("NAME"));
    EXPECT_TRUE(v.is_set("AMOUNT"));
    EXPECT_TRUE(v.is_set("DAY"));
    EXPECT_FALSE(v.is_set("CODE")) << "an integer kept as text reads as its number";
    v.set_number("CODE", 3);
    EXPECT_TRUE(v.is_set("CODE"));
}

TEST_F(RecordViewTest, WrongKindsAndElementsAreErrorsNamingTheField) {
    reg::RecordView v = layer.view(handle, rec);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"number of a text", [&] { v.number("NAME"); },
         "field NAME of View test (type 10, sub-type 0) holds no number"},
        {"date of a number", [&] { v.date("QTY"); },
         "field QTY of View test (type 20, sub-type 0) holds no date"},
        {"element past the count", [&] { v.number("QTY", 3); },
         "field QTY of View test: element 3 is outside 0 to 2"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what;
        } catch (const platform::Error& e) {
            // The message is searched for, not compared whole, so the error may carry other text
            // around it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    EXPECT_TRUE(v.has_field("WHEN"));
    EXPECT_FALSE(v.has_field("when"));
    // Four bytes cannot hold even NAME, so the view has to be refused when it is made, before a
    // field is touched.
    reg::BpRecord small(4);
    EXPECT_THROW(layer.view(handle, small), platform::Error);
}

} // namespace
