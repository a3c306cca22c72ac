// Line entry by code on the receipt page over tables made by tablesmith: the code look-up
// order, "Add" with accumulation, serial-numbered, inactive, unknown and style codes, a
// stored line locked by a helper process, the search box and "Del".
#include "receivedesk/app/receive_form.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "child_process.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/wait_box.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/tables/table_classes.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
using Row = std::vector<std::pair<std::string, std::string>>;

// Tests build on tables made in SetUp and on a scripted user. Extra rows and settings files are
// put in place before open_receipt() makes the form; changes to the form's own Settings() or
// Options() come after it.
class LineEntryTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        setup.DosData = dir.file("alt");
        testsupport::make_dirs(setup.DosData);
        make_tables({"RECHEAD", "RECDET", "PLU", "DEPT", "VENDOR", "STYLE", "PLUSTORE", "MATRIX", "MATRIX2", "SYSVARS",
                     "CATEGORY", "SIZE", "COLOUR", "WIDTH"});
        // The one receipt in the header table. A test that stores lines beforehand gives them the
        // same IDNUM, 000001.
        add_row("RECHEAD.DBF", {{"IDNUM", "000001"}, {"TYPE", "1"}, {"STATUS", "0"}});
        // Each item stands for one way through line entry. "123" can also be found as ALT9 and
        // carries the cost, description and discount that a new line must take over; "OLD" has
        // STATUS 1, which makes the form ask; SHIRT-M names its style in STYLE_; A1 has nothing
        // but its code.
        const Row items[] = {{{"CODE", "123"},
                              {"PLU_NUM", "ALT9"},
                              {"DESC2", "Blue widget"},
                              {"COST", "2.5"},
                              {"DISC_PERC", "7"}},
                             {{"CODE", "555"}, {"PLU_NUM", "400000000001"}},
                             {{"CODE", "ZERO"}, {"PLU_NUM", "000124"}},
                             {{"CODE", "P3"}, {"PLU_NUM3", "P3ALT"}},
                             {{"CODE", "V2"}, {"VENDCODE2", "VEND-22"}},
                             {{"CODE", "SER"}, {"SERIAL_", "1"}},
                             {{"CODE", "GC5"}, {"SERIAL_", "5"}},
                             {{"CODE", "OLD"}, {"STATUS", "1"}},
                             {{"CODE", "SHIRT-M"}, {"STYLE_", "SHIRT"}},
                             {{"CODE", "A1"}}};
        for (const Row& item : items)
            add_row("PLU.DBF", item);
        // SHIRT has no row of its own in PLU, so typing it can succeed only through this table.
        add_row("STYLE.DBF", {{"CODE", "SHIRT"}, {"DESC", "Plain shirt"}, {"COST", "4"}});
    }
    // The checks here are EXPECT and not ASSERT because a fatal gtest assertion returns without a
    // value, which a function returning the form can't do.
    std::unique_ptr<TForm1> open_receipt() {
        ReceiveDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        // The hook has to be set before the services are moved into the form on the next line but
        // one; after that the local object must not be relied on.
        services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
        auto form = std::make_unique<TForm1>(std::move(services));
        EXPECT_FALSE(form->EndRequested()) << scripted.transcript();
        EXPECT_TRUE(form->OpenReceiptPage());
        return form;
    }
    // Types the code and quantity and presses "Add".
    static void add(TForm1& form, const std::string& code, const std::string& qty = "") {
        // Both boxes are overwritten, so text kept from a refused line can't leak into the next
        // one. Leaving out the quantity means an empty box, not 1.
        form.EditCode->SetText(code);
        form.EditQty->SetText(qty);
        ui::click(*form.Button5);
    }
    // The stored lines as "CODE:UNP_RCPT:ESN" in natural order.
    std::vector<std::string> stored() {
        // Reads the file through a table opened for this call instead of the form's own, so it
        // shows what was really posted. An empty serial number leaves the last colon bare, as in
        // "123:5:", and an empty quantity gives "SER::XXXXXX".
        std::vector<std::string> out;
        auto t = open("RECDET.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            out.push_back(platform::trim(t->FieldByName("CODE").AsString()) + ":" +
                          t->FieldByName("UNP_RCPT").AsString() + ":" +
                          platform::trim(t->FieldByName("ESN").AsString()));
        return out;
    }
    // The same view of the lines in the form's own table, without the serial number. The loop
    // leaves that table at its end, so checks on the current row belong before this call.
    static std::vector<std::string> rows(TForm1& form) {
        std::vector<std::string> out;
        auto& t = *form.TableDetail;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(platform::trim(t.FieldByName("CODE").AsString()) + ":" +
                          t.FieldByName("UNP_RCPT").AsString());
        return out;
    }
    // Comparing the whole list, not just looking for a text in it, also shows that no second
    // message of that kind came up.
    std::vector<std::string> texts(ui::CallKind kind) const {
        std::vector<std::string> out;
        for (const auto& call : scripted.calls_of(kind))
            out.push_back(call.text);
        return out;
    }
    // Members are built in the order they are declared and destroyed in reverse. scoped takes
    // scripted, so it has to stay below it.
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
};

// found is the CODE of the item, whatever kind of code was typed; an empty string means that
// nothing matched.
struct LookupCase {
    const char* name;
    const char* typed;
    bool keep_leading_zeros;
    const char* found;
    bool walked; // the vendor codes were read behind the "Please Wait" box
};
// gtest picks this up by the argument's type when it prints a parameter, so it must stay in the
// namespace of the struct. Without it a failure would show the raw bytes of the case.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class CodeLookupTest : public LineEntryTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(CodeLookupTest, FindsTheItemInTheLookUpOrder) {
    const LookupCase& c = GetParam();
    auto form = open_receipt();
    // Set on the open form, after its own set-up has run, so that the case decides and not the
    // stored settings.
    form->Settings().keep_leading_zeros = c.keep_leading_zeros;
    EXPECT_EQ(form->Validate_TablePWdetCODE(c.typed), c.found);
    ReceiveWaitBox* box = form->WaitBox();
    // The box may not exist at all when the vendor codes weren't read, and that counts as zero.
    // Equal numbers of showings and closings make sure that it doesn't stay up after the look-up.
    EXPECT_EQ(box ? box->TimesShown() : 0, c.walked ? 1 : 0);
    EXPECT_EQ(box ? box->TimesClosed() : 0, c.walked ? 1 : 0);
    if (box) {
        EXPECT_FALSE(box->isVisible());
    }
}

// "000123" finds 123 once its zeros are dropped; with the zeros kept nothing matches, so the
// search goes on to the vendor codes and ends empty. "000124" matches ZERO's alternate as typed.
// "4000000000017" without its last digit is 400000000001, the alternate of 555. VEND-22 is found
// only in the vendor walk, while an empty code returns without one.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodeLookupTest,
    ::testing::Values(LookupCase{"ItemCode", "123", false, "123", false},
                      LookupCase{"LeadingZerosDropped", "000123", false, "123", false},
                      LookupCase{"LeadingZerosKept", "000123", true, "", true},
                      LookupCase{"LeadingZerosOfAnAlternate", "000124", true, "ZERO", false},
                      LookupCase{"Alternate", "ALT9", false, "123", false},
                      LookupCase{"CheckDigitDropped", "4000000000017", false, "555", false},
                      LookupCase{"ThirdAlternate", "P3ALT", false, "P3", false},
                      LookupCase{"VendorCode", "VEND-22", false, "V2", true},
                      LookupCase{"Empty", "", false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// P3ALT stands in PLU_NUM3, yet the search table is left on the PLU_NUM index. Code that uses this
// table after a look-up can't take for granted that it is ordered by CODE. The missing box shows
// that the match came before the vendor walk.
TEST_F(LineEntryTest, AFurtherAlternateLeavesTheItemTableOnItsAlternateIndex) {
    auto form = open_receipt();
    ASSERT_EQ(form->Validate_TablePWdetCODE("P3ALT"), "P3");
    EXPECT_TRUE(platform::same_text(form->ItemSearchTable()->IndexName(), "PLU_NUM"));
    EXPECT_EQ(form->WaitBox(), nullptr);
}

struct AccumulateCase {
    const char* name;
    bool accumulate;
    std::vector<std::string> lines;
};
void PrintTo(const AccumulateCase& c, std::ostream* os) {
    *os << c.name;
}

class AccumulateTest : public LineEntryTest, public ::testing::WithParamInterface<AccumulateCase> {};

// The second add uses the alternate code, so lines have to be matched by the item found and not by
// the text typed. With accumulation 2 and 3 become one line of 5; without it they stay two lines,
// both under 123.
TEST_P(AccumulateTest, TheSameCodeTwice) {
    auto form = open_receipt();
    form->Options().accumulate_details = GetParam().accumulate;
    add(*form, "123", "2");
    add(*form, "ALT9", "3");
    EXPECT_EQ(stored(), GetParam().lines) << scripted.transcript();
    EXPECT_EQ(rows(*form).size(), GetParam().lines.size());
    // A line that was accepted empties both boxes; StopTest covers the cases where they keep their
    // text.
    EXPECT_EQ(form->EditCode->Text(), "");
    EXPECT_EQ(form->EditQty->Text(), "");
    // The item's values went into the line.
    auto t = open("RECDET.DBF", "");
    t->First();
    EXPECT_EQ(t->FieldByName("UNIT_COST").AsFloat(), 2.5);
    EXPECT_EQ(platform::trim(t->FieldByName("DESC2").AsString()), "Blue widget");
    EXPECT_EQ(t->FieldByName("DISC_PERC").AsFloat(), 7);
    // The item's cost goes to UNIT_COST alone. ACTUALCOST must stay null, which is not the same as
    // a cost of 0.
    EXPECT_TRUE(t->FieldByName("ACTUALCOST").IsNull());
    EXPECT_TRUE(form->ReceiptMenuMerged());
}

INSTANTIATE_TEST_SUITE_P(Options, AccumulateTest,
                         ::testing::Values(AccumulateCase{"On", true, {"123:5:"}},
                                           AccumulateCase{"Off", false, {"123:2:", "123:3:"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// placeholder tells whether the line has to wait for serial numbers instead of taking the quantity
// at once.
struct SerialCase {
    const char* name;
    const char* code;
    int gc_host;
    bool placeholder;
};
void PrintTo(const SerialCase& c, std::ostream* os) {
    *os << c.name;
}

class SerialLineTest : public LineEntryTest, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(SerialLineTest, ASerialNumberedItemWaitsForItsSerialNumbers) {
    const SerialCase& c = GetParam();
    // The host setting is read from STORETAG.DAT, so it must be posted before the form is made.
    // Serialized inventory is switched on directly in the open form.
    shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
    store.writeGC_host(c.gc_host);
    ASSERT_TRUE(store.Post());
    auto form = open_receipt();
    form->Settings().serialized_inventory = true;
    add(*form, c.code, "3");
    const std::string code = c.code;
    // A waiting line is stored with no quantity and the serial number XXXXXX, and the 3 typed is
    // kept in SerialControlQuantity. An ordinary line stores the 3 itself, as "GC5:3:", and leaves
    // that count at 0.
    EXPECT_EQ(stored(), std::vector<std::string>{c.placeholder ? code + "::XXXXXX" : code + ":3:"});
    EXPECT_EQ(form->SerialControlQuantity(), c.placeholder ? 3 : 0);
    EXPECT_EQ(platform::trim(form->TableDetail->FieldByName("CODE").AsString()), code);
}

// The same item GC5, with SERIAL_ 5, is an ordinary line under host 0 and a serial-numbered one
// under host 4.
INSTANTIATE_TEST_SUITE_P(Kinds, SerialLineTest,
                         ::testing::Values(SerialCase{"Serial", "SER", 0, true},
                                           SerialCase{"GiftCardWithoutTheHost", "GC5", 0, false},
                                           SerialCase{"GiftCardWithTheHost", "GC5", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineEntryTest, AnUnknownCodeIsAddedOnNoAndRefusedWhenNoItemIsMade) {
    // The quick item form loads the set-up from the start directory.
    testsupport::make_dirs(dir.file("run"));
    setup.current_directory = dir.file("run");
    // The start directory is a separate folder here, and its SysTag.Dat points back to the test's
    // folder for both program and data, so that set-up loaded from it leads to the tables made
    // above.
    shared::TSysTag tag(setup.current_directory, "SysTag.Dat");
    tag.writewindows_program_directory(dir.path());
    tag.writedata_directory(dir.path());
    ASSERT_TRUE(tag.Post());
    testsupport::write_text_file(dir.file("Rarevova.ini"), "[String]\r\nProgName=Receiving\r\n");
    make_tables({"STORES", "TERMHIST"});
    auto form = open_receipt();
    // Answers are queued before the click because the question is asked and answered inside add().
    scripted.expect(ui::ModalResult::No);
    add(*form, "NEWX", "1");
    EXPECT_EQ(stored(), std::vector<std::string>{"NEWX:1:"});
    ASSERT_FALSE(scripted.calls().empty());
    const auto question = scripted.calls_of(ui::CallKind::Warning).at(0);
    EXPECT_EQ(question.text, "Item does not exist in PLU file!\rDo you wish to create a new item?");
    EXPECT_EQ(question.buttons, ui::buttons::YesNo);
    EXPECT_EQ(question.default_button, ui::ModalResult::No);
    auto t = open("RECDET.DBF", "");
    t->First();
    // A line for a code without an item has only what was typed: the cost is 0 and the description
    // empty.
    EXPECT_EQ(t->FieldByName("UNIT_COST").AsFloat(), 0);
    EXPECT_EQ(platform::trim(t->FieldByName("DESC2").AsString()), "");

    // Cleared so that the counts below cover the next add alone. Its two answers are used in turn:
    // Yes to the question, then Cancel in the item form. No item comes of it, so the code is
    // refused with one error and one beep, and the stored line of NEWX is untouched.
    scripted.clear();
    scripted.expect(ui::ModalResult::Yes);
    scripted.expect(ui::ModalResult::Cancel); // the quick item form
    add(*form, "NEWY", "1");
    EXPECT_EQ(stored(), std::vector<std::string>{"NEWX:1:"});
    EXPECT_EQ(texts(ui::CallKind::Error), std::vector<std::string>{"Invalid Code"});
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Beep).size(), 1u);
    // A code longer than a line holds is refused, not cut.
    scripted.clear();
    // This code has 17 characters. No answer is queued, as the test expects the error and no
    // question about a new item.
    add(*form, "1234567890ABCDEFG", "1");
    EXPECT_EQ(texts(ui::CallKind::Error), std::vector<std::string>{"Invalid Code"});
    EXPECT_EQ(stored(), std::vector<std::string>{"NEWX:1:"});
}

// The codes in before are added with quantity 1 and aren't judged; the answers and expectations
// belong to the add of code with quantity 4. boxes_kept means that the typed text stays for the
// user to correct. member_stored comes last with a default, so most cases can leave it out.
struct StopCase {
    const char* name;
    std::vector<const char*> before; // codes added first
    const char* code;
    std::vector<ui::ModalResult> answers;
    std::vector<std::string> lines;
    bool boxes_kept;
    const char* error; // "" for none
    // A stored member line of the style SHIRT: its style row outlives a matrix closed
    // without quantities.
    bool member_stored = false;
};
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StopTest : public LineEntryTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, RefusedOrAddedAsAsked) {
    const StopCase& c = GetParam();
    // Stored before the form opens, so that the form finds the line as part of the receipt.
    if (c.member_stored)
        add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "SHIRT-L"}, {"STYLE_", "SHIRT"}, {"UNP_RCPT", "1"}});
    auto form = open_receipt();
    for (const char* code : c.before) {
        // The code is turned into a string because == on two char pointers would compare
        // addresses. Adding a style opens its matrix, which needs an answer even during
        // preparation.
        if (std::string(code) == "SHIRT") scripted.expect(ui::ModalResult::Cancel); // its matrix
        add(*form, code, "1");
    }
    // Taken after the preparation, so it includes the style's row if that one is still there.
    // Adding the style again must leave this number as it is.
    const std::size_t rows_before = form->TableDetail->RecordCount();
    scripted.clear();
    for (ui::ModalResult answer : c.answers)
        scripted.expect(answer);
    add(*form, c.code, "4");
    EXPECT_EQ(stored(), c.lines) << scripted.transcript();
    EXPECT_EQ(form->EditCode->Text(), c.boxes_kept ? c.code : "");
    EXPECT_EQ(form->EditQty->Text(), c.boxes_kept ? "4" : "");
    // An empty error text stands for an empty list: no error at all may have been shown, not an
    // error without text.
    EXPECT_EQ(texts(ui::CallKind::Error),
              *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    // An answer left over would mean that a question the case expects was never asked.
    EXPECT_EQ(scripted.pending_answers(), 0u);
    if (std::string(c.code) == "SHIRT") {
        EXPECT_EQ(scripted.calls_of(ui::CallKind::Dialog).size(), 1u) << scripted.transcript(); // the matrix
        if (c.member_stored) {
            // One style row, and the grid on it for the style entry.
            EXPECT_EQ(form->TableDetail->RecordCount(), static_cast<int>(rows_before));
            EXPECT_EQ(platform::trim(form->TableDetail->FieldByName("STYLE_").AsString()), "SHIRT");
        } else {
            // The matrix closed without a quantity: the style's row went with it.
            EXPECT_EQ(form->TableDetail->RecordCount(), 0);
        }
    }
    EXPECT_TRUE(form->ReceiptMenuMerged());
}

// In ItemOfAStyleEntered the grid already has the SHIRT row, so its member SHIRT-M is refused with
// "Code Exists" and only the SHIRT-L line is in the file. StyleAgain opens the matrix a second
// time but adds no second row. Blank types two spaces, which are left in the box without any
// message.
INSTANTIATE_TEST_SUITE_P(
    Codes, StopTest,
    ::testing::Values(StopCase{"InactiveAborted", {}, "OLD", {ui::ModalResult::Abort}, {}, true, ""},
                      StopCase{
                          "InactiveIgnored", {}, "OLD", {ui::ModalResult::Ignore}, {"OLD:4:"}, false, ""},
                      StopCase{"ItemOfAStyleEntered",
                               {"SHIRT"},
                               "SHIRT-M",
                               {},
                               {"SHIRT-L:1:"},
                               true,
                               "Code Exists",
                               true},
                      StopCase{"StyleRowOnly", {}, "SHIRT", {ui::ModalResult::Cancel}, {}, false, ""},
                      StopCase{"StyleAgain",
                               {"SHIRT"},
                               "SHIRT",
                               {ui::ModalResult::Cancel},
                               {"SHIRT-L:1:"},
                               false,
                               "",
                               true},
                      StopCase{"Blank", {}, "  ", {}, {}, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineEntryTest, AStyleRowTakesTheStylesValues) {
    auto form = open_receipt();
    // The handler runs inside add(), while the matrix is open. That is the one moment to see the
    // row, since cancelling removes it again. The flag catches a matrix that never opened, in
    // which case the checks in the handler would be skipped unnoticed.
    bool shown = false;
    // The row as the style matrix finds it.
    scripted.expect_dialog([&](QDialog&) {
        shown = true;
        EXPECT_EQ(form->TableDetail->RecordCount(), 1);
        EXPECT_EQ(platform::trim(form->TableDetail->FieldByName("STYLE_").AsString()), "SHIRT");
        EXPECT_EQ(platform::trim(form->TableDetail->FieldByName("DESC").AsString()), "Plain shirt");
        EXPECT_EQ(form->TableDetail->FieldByName("UNIT_COST").AsFloat(), 4);
        return ui::ModalResult::Cancel;
    });
    add(*form, "SHIRT");
    EXPECT_TRUE(shown) << scripted.transcript();
    EXPECT_TRUE(stored().empty());
}

TEST_F(LineEntryTest, ALockedStoredLineIsLoggedAndShownAndNothingChanges) {
    // The log has to be switched on before the form is made, or there would be no entry to compare
    // with the message.
    testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nlogfile=yes\r\n");
    auto form = open_receipt();
    add(*form, "123", "2");
    ASSERT_EQ(stored(), std::vector<std::string>{"123:2:"});
    // The lock is held by another process, as it would be by a second workstation. Waiting for
    // "locked" keeps the add from running before the lock is in place.
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("RECDET.DBF"), "1"});
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    scripted.clear();
    add(*form, "123", "3");
    // Closing its input ends the helper, and wait() makes sure that it has gone before the file is
    // read again.
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(stored(), std::vector<std::string>{"123:2:"});
    // The form's own table must fall back to 2 as well, or the grid would show a quantity that was
    // never stored.
    EXPECT_EQ(rows(*form), std::vector<std::string>{"123:2"});
    const auto shown = scripted.calls_of(ui::CallKind::Information);
    ASSERT_EQ(shown.size(), 1u) << scripted.transcript();
    const std::string log = platform::fs::read_file(form->Log()->FileName());
    // What the user saw and what was logged must be the same text, apart from the "except: " in
    // front.
    EXPECT_NE(log.find("except: " + shown[0].text), std::string::npos) << log;
    // The line takes the quantity once the lock is gone.
    add(*form, "123", "3");
    // 2 and 3 make 5 here although the test doesn't set accumulate_details, so it depends on that
    // option being on from the start.
    EXPECT_EQ(stored(), std::vector<std::string>{"123:5:"});
}

TEST_F(LineEntryTest, TheSearchBoxFocusesTheQuantityAndDelRemovesTheRow) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "A1"}, {"UNP_RCPT", "1"}});
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "123"}, {"UNP_RCPT", "2"}});
    auto form = open_receipt();
    // A Qt widget can only report focus in a window that is shown, so the form must be visible
    // before the keys are sent.
    form->show();
    form->EditSearch->SetText("ALT9");
    ui::set_focus(*form->EditSearch);
    ui::press_key(*form->EditSearch, ui::vk::Return);
    EXPECT_EQ(platform::trim(form->TableDetail->FieldByName("CODE").AsString()), "123");
    EXPECT_TRUE(form->DBGrid2->hasFocus());
    // Checked with ASSERT because the index is cast to an unsigned type below, where -1 would turn
    // into a huge subscript.
    ASSERT_GE(form->DBGrid2->SelectedIndex(), 0);
    EXPECT_EQ(form->DBGrid2->Columns()[static_cast<std::size_t>(form->DBGrid2->SelectedIndex())].field_name,
              "UNP_RCPT");
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Beep).empty());
    form->EditSearch->SetText("NOPE");
    ui::set_focus(*form->EditSearch);
    ui::press_key(*form->EditSearch, ui::vk::Return);
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Beep).size(), 1u) << scripted.transcript();

    // "Del" works on the current row, so the grid is first put on A1. Cancel must leave both
    // lines; OK then removes A1 alone. Both clicks ask, which is why the second confirmation is
    // the one examined.
    ASSERT_TRUE(form->TableDetail->Locate("CODE", {platform::data::FieldValue(std::string("A1"))}));
    scripted.expect(ui::ModalResult::Cancel);
    ui::click(*form->Button8);
    EXPECT_EQ(stored().size(), 2u);
    scripted.expect(ui::ModalResult::OK);
    ui::click(*form->Button8);
    const auto asked = scripted.calls_of(ui::CallKind::Confirmation);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, "Delete Item #: A1?");
    EXPECT_EQ(asked[1].buttons, ui::buttons::OKCancel);
    EXPECT_EQ(stored(), std::vector<std::string>{"123:2:"});
    EXPECT_EQ(rows(*form), std::vector<std::string>{"123:2"});
}

TEST_F(LineEntryTest, QuillanItemWithoutItsInformationIsNotAddedWhenTheDialogIsCancelled) {
    // The name is written with a space on either side and must still select the edition.
    testsupport::write_text_file(dir.file("storedesk.ini"), "[client]\r\nname= Quillan \r\n");
    auto form = open_receipt();
    ASSERT_TRUE(form->IsQuillanEdition());
    scripted.expect_dialog([](QDialog& d) {
        EXPECT_EQ(d.objectName().toStdString(), "FormQuillanMissingInfoEntry");
        return ui::ModalResult::Cancel;
    });
    add(*form, "123", "2");
    EXPECT_TRUE(stored().empty());
    // The code stays in its box after the cancel, so the user can try again without typing it
    // anew.
    EXPECT_EQ(form->EditCode->Text(), "123");
    auto rows = open("PLUSTORE.DBF", "");
    EXPECT_EQ(rows->RecordCount(), 1); // made by the check and kept
}

// The text is typed key by key and not set, so the boxes react as they do to a user. Enter goes
// from the code to the quantity and then to "Add", which is focused but not pressed.
TEST_F(LineEntryTest, EnterMovesFromTheCodeToTheQuantityToAdd) {
    auto form = open_receipt();
    form->show();
    ui::set_focus(*form->EditCode);
    ui::type_text(*form->EditCode, "123");
    ui::press_key(*form->EditCode, ui::vk::Return);
    EXPECT_TRUE(form->EditQty->hasFocus());
    ui::type_text(*form->EditQty, "2");
    ui::press_key(*form->EditQty, ui::vk::Return);
    EXPECT_TRUE(form->Button5->hasFocus());
    EXPECT_EQ(form->EditCode->Text(), "123");
    EXPECT_EQ(form->EditQty->Text(), "2");
    EXPECT_TRUE(stored().empty()); // Enter only moves on
}

} // namespace
} // namespace receivedesk
