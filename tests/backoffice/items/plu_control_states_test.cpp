// The browse and edit looks of the item window's controls.
#include <ostream>

#include "platform/ui/db_controls.h"
#include "plu_form_fixture.h"

namespace plu_test {
namespace {

using ControlStatesTest = PluFormTest;

// Scans from the first row and stops on the first match or at the end. The closing check fails
// when the code was never met, but it returns only from this helper, not from the calling test.
void states_go_to(bo::TFrmPLUman& w, const std::string& code) {
    w.Table1->First();
    while (!w.Table1->Eof() && w.Table1->FieldByName("CODE").AsString() != code)
        w.Table1->Next();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), code);
}

TEST_F(ControlStatesTest, EditingGivesTheEditLookAndAPostTheBrowseLook) {
    // Log switch and current directory are set before the window opens. The log read at the end
    // comes from that directory, and its name carries the date 2026-03-10.
    main_ini("[DIAGNOSTIC]\r\nLOGFILE=YES\r\n");
    setup.current_directory = prog();
    bo::TFrmPLUman& w = open();
    states_go_to(w, "1001");
    EXPECT_TRUE(w.DBEditP1E1b->ReadOnly());
    EXPECT_FALSE(w.DBComboBoxP1E2->isEnabled());
    w.Table1->Edit();
    EXPECT_FALSE(w.DBEditP1E1b->ReadOnly());
    EXPECT_TRUE(w.DBComboBoxP1E2->isEnabled());
    EXPECT_TRUE(w.DBEditP1E1->ReadOnly()) << "a stored code stays read-only";
    w.Table1->Post();
    EXPECT_TRUE(w.DBEditP1E1b->ReadOnly());
    EXPECT_FALSE(w.DBComboBoxP1E2->isEnabled());
    const std::string log = testsupport::read_whole_file(prog() + "/storedesk20260310.txt");
    EXPECT_NE(log.find("DS State Change"), std::string::npos);
}

TEST_F(ControlStatesTest, ANewItemsCodeIsWritable) {
    bo::TFrmPLUman& w = open();
    w.Table1->Append();
    EXPECT_FALSE(w.DBEditP1E1->ReadOnly());
    w.Table1->Cancel();
    EXPECT_TRUE(w.DBEditP1E1->ReadOnly());
}

TEST_F(ControlStatesTest, AutoEditKeepsTheControlsWritableWhileBrowsing) {
    setup.SysAutoEdit = true;
    bo::TFrmPLUman& w = open();
    states_go_to(w, "1001");
    EXPECT_FALSE(w.DBEditP1E1b->ReadOnly());
    EXPECT_TRUE(w.DBEditP1E1->ReadOnly()) << "the code follows its own rule";
}

struct AllowCase {
    const char* name;
    std::string value;
    bool writable;
};

// GoogleTest finds this by argument type and prints the case's name in failure messages instead of
// the struct's raw bytes.
void PrintTo(const AllowCase& c, std::ostream* out) {
    *out << c.name;
}

class OnHandAllowTest : public PluFormTest, public ::testing::WithParamInterface<AllowCase> {};

TEST_P(OnHandAllowTest, OnHandIsWritableOnlyWhenAllowed) {
    bo::TFrmPLUman& w = open();
    // Read at each use: the file written after opening counts.
    testsupport::write_text_file(data() + "/i_plumn.ini",
                                 "[allow_edit]\r\noh_qty=" + GetParam().value + "\r\n");
    states_go_to(w, "1001");
    w.Table1->Edit();
    // Both checks run in Edit state, because a browsing window would show the field read-only
    // whatever the setting says. The second one proves that oh_qty does not open the allocated
    // quantity too.
    EXPECT_EQ(!w.DBEditOnHand->ReadOnly(), GetParam().writable);
    EXPECT_TRUE(w.DBEditP1E8->ReadOnly()) << "allocated quantity without EditAlloc_Qty";
    w.Table1->Cancel();
    EXPECT_TRUE(w.DBEditOnHand->ReadOnly());
}

// TRUE and yes allow the edit; the digit 1 does not, although EditAlloc_Qty=1 is accepted for the
// allocated quantity. The two settings therefore must not share one reading rule.
INSTANTIATE_TEST_SUITE_P(Values, OnHandAllowTest,
                         ::testing::Values(AllowCase{"UpperTrue", "TRUE", true},
                                           AllowCase{"Yes", "yes", true}, AllowCase{"One", "1", false},
                                           AllowCase{"No", "no", false}, AllowCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace plu_test

namespace plu_test {
namespace {

TEST_F(ControlStatesTest, EditAllocQtyMakesTheAllocatedQuantityWritableInEdit) {
    testsupport::write_text_file(data() + "/i_plumn.ini", "[EDIT]\r\nEditAlloc_Qty=1\r\n");
    bo::TFrmPLUman& w = open();
    states_go_to(w, "1001");
    // The setting lifts the lock in Edit state alone: while browsing, the field is still
    // read-only.
    EXPECT_TRUE(w.DBEditP1E8->ReadOnly());
    w.Table1->Edit();
    EXPECT_FALSE(w.DBEditP1E8->ReadOnly());
    EXPECT_TRUE(w.DBEditOnHand->ReadOnly()) << "on hand needs its own allow_edit";
    w.Table1->Cancel();
}

} // namespace
} // namespace plu_test
