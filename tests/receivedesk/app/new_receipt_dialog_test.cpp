// The new-receipt dialog run by the receiving form over tables of a temporary data directory:
// the type list and its pages by edition and options, the store lists and their defaults,
// the answer read back (type, reference, stores, number), the refusals, the keys, the vendor
// look-ups written into the header being inserted, the drawing of the store lists and the
// layout.
#include "receivedesk/app/new_rcpt_dlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/receive_form.h"
#include "shared/settings/appltag.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;

// SetUp writes this number to the store tag. It is also the default store and destination of a
// case, so a case that sets neither describes store 1 receiving for itself.
constexpr int kThisStore = 1;

// How a case leaves the dialog.
enum class Leave { Ok, Cancel, Escape, CloseBox, Failure };

// One row of the parameter table. The defaults describe the plainest run: an ordinary store,
// default source 2, the first type, OK pressed, number 000013 kept. The rows use designated
// initializers, which must follow the declaration order, so a new field has to be placed where the
// rows can name it in sequence.
struct DialogCase {
    const char* name;
    // The store.
    int store = kThisStore;
    // Goes to SysHeadOffice. It decides whether the destination list can be used at all.
    bool head_office = false;
    // Makes store_settings write storedesk.ini with the client name casavel, which adds the fourth
    // type.
    bool casavel = false;
    // Makes store_settings write FORCE_INVOICE=1 to ITEMLIST.INI, which leaves the purchase order
    // as the only type.
    bool mandatory_po = false;
    // Written to the application tag as the proposed source store. Only 1, 2 and 3 have entries in
    // the list, so 0 and 9 both end on the empty entry.
    int default_from = 2;
    // What the dialog shows first.
    std::vector<std::string> types;
    // A position in the types above, not a type code. With a mandatory purchase order the position
    // is 0 while the code answered is 1.
    int shown_type = 0; // the selected entry
    int shown_page = 0; // 0 vendor, 1 purchase order, 2 transfer
    bool types_enabled = true;
    const char* shown_from = "2"; // the entry text selected in "From Store #"
    const char* shown_to = "1";   // in "To  Store #"
    // What the user does: the type entry chosen (-1 none), the store entries chosen by text
    // (null: untouched), the references and the number typed (null: untouched).
    int choose_type = -1;
    // Null and the empty text differ here: null leaves the list alone, the empty text chooses the
    // empty entry.
    const char* choose_from = nullptr;
    const char* choose_to = nullptr;
    const char* ref1 = nullptr;
    const char* ref2 = nullptr;
    const char* number = nullptr;
    Leave leave = Leave::Ok;
    // The answer.
    bool accepted = true;
    // 0 is the vendor, 1 the purchase order, 2 the store transfer and 3 the customer transfer,
    // whatever position the type has in the list.
    int type_code = 0;
    int to_store = kThisStore;
    // Stays 0 for types that are not transfers, even though the source list has an entry selected
    // behind the hidden page.
    int from_store = 0;
    const char* reference = "";
    const char* answered_number = "000013";
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is reported by its name
// and not as a dump of the bytes of the struct.
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

// In these two full lists the position of a text equals its type code, which lets the cases use
// one number for both.
const std::vector<std::string> kThreeTypes{"DIRECT FROM VENDOR", "PURCHASE ORDER", "STORE TRANSFER"};
const std::vector<std::string> kFourTypes{"DIRECT FROM VENDOR", "PURCHASE ORDER", "STORE TRANSFER",
                                          "CUSTOMER TRANSFER"};

// Builds the data directory that the form opens. Settings and rows have to be written before
// make_form, and an answer has to be queued before the call that runs the dialog.
class NewReceiptDialogTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        make_tables({"RECHEAD", "STORES", "VENDOR"});
        for (const auto& [number, name] :
             {std::pair{"1", "Main"}, std::pair{"2", "North"}, std::pair{"3", "South"}})
            add_row("STORES.DBF", {{"STORE_", number}, {"NAME", name}});
        // The gap at 000011 is deliberate: the cases need a free number below the proposed 000013
        // as well as a taken one, 000012.
        for (const char* idnum : {"000010", "000012"})
            add_row("RECHEAD.DBF", {{"IDNUM", idnum}, {"TYPE", "1"}, {"STATUS", "0"}});
        shared::TStoreTag store(dir.path(), "STORETAG.DAT");
        store.writestore_num(kThisStore);
        ASSERT_TRUE(store.Post());
    }
    // Call it before make_form, as the form takes up these settings when it is built. It uses
    // ASSERT, which only leaves this function, so the caller must check for a fatal failure
    // itself.
    void store_settings(const DialogCase& c) {
        setup.SysHeadOffice = c.head_office;
        shared::TStoreTag store(dir.path(), "STORETAG.DAT");
        store.writestore_num(c.store);
        ASSERT_TRUE(store.Post());
        shared::TInventTag appl(dir.path(), shared::kApplTagFileName);
        appl.writedefault_from_store(c.default_from);
        ASSERT_TRUE(appl.Post());
        // The two ini files are written only for the cases that need them; the other cases run
        // without these options being set here.
        if (c.casavel)
            testsupport::write_text_file(dir.file("storedesk.ini"), "[client]\r\nname=casavel\r\n");
        if (c.mandatory_po)
            testsupport::write_text_file(dir.file("ITEMLIST.INI"), "[RECEIPTS]\r\nFORCE_INVOICE=1\r\n");
    }
    std::unique_ptr<TForm1> make_form() {
        ReceiveDeskServices services{setup, scripted, clock};
        // Points the form at the temporary directory, so that its files are not looked for in the
        // working directory of the test process.
        services.current_directory = dir.path();
        return std::make_unique<TForm1>(std::move(services));
    }
    // Answers the next dialog run with the script, which sees it shown.
    void answer(std::function<ui::ModalResult(TFormNewRcptDlg&)> script) {
        scripted.expect_dialog([script = std::move(script)](QDialog& d) {
            // A cast to a reference throws std::bad_cast if some other dialog is run, so a script
            // can never act on the wrong window.
            auto& dialog = dynamic_cast<TFormNewRcptDlg&>(d);
            // The dialog must be on screen before the script looks at it. In a hidden window
            // isVisible is false for each child, so the check that the tab bar is hidden would
            // prove nothing, and focus would not settle.
            dialog.show();
            QApplication::processEvents();
            return script(dialog);
        });
    }
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex. Without the
    // explicit signal a handler connected to it would not run and the choice would only appear in
    // the box.
    static void choose(ui::ComboBox& box, int index) {
        box.setCurrentIndex(index);
        Q_EMIT box.activated(index);
    }
    // Performs the leaving action and returns the result the dialog itself has set. Nothing is
    // forced here: an OK that the dialog turns down still reads None.
    static ui::ModalResult leave(TFormNewRcptDlg& dialog, Leave how) {
        switch (how) {
        case Leave::Ok:
            ui::click(*dialog.BitBtn1);
            break;
        case Leave::Cancel:
            ui::click(*dialog.BitBtn2);
            break;
        case Leave::Escape:
            // The key is sent to a control inside the dialog, as a user would press it, so it has
            // to travel from the edit box to the dialog to close it.
            ui::set_focus(*dialog.EditLISTNUM);
            ui::press_key(*dialog.EditLISTNUM, ui::vk::Escape);
            break;
        case Leave::CloseBox:
            dialog.close();
            break;
        case Leave::Failure:
            // The exception leaves the script through the running dialog, so AskNewReceipt has to
            // turn it into a plain false.
            throw std::runtime_error("the dialog broke");
        }
        return dialog.GetModalResult();
    }
    static std::vector<std::string> entries(const ui::ComboBox& box) {
        std::vector<std::string> texts;
        for (int i = 0; i < box.ItemCount(); ++i)
            texts.push_back(box.Items(i));
        return texts;
    }
    static std::string selected(const ui::ComboBox& box) {
        // The marker keeps a list with nothing selected apart from one whose empty entry is
        // selected; both would otherwise read as an empty text.
        return box.currentIndex() < 0 ? std::string("<none>") : box.Items(box.currentIndex());
    }

    // Holds the queued scripts and records the calls made on the user interface. It is handed to
    // the form in make_form, so both sides of a test work on the same object.
    ui::ScriptedUi scripted;
};

// Joins the fixture with the parameter, so that plain TEST_F cases can use the same fixture
// without one.
class NewReceiptDialogCases : public NewReceiptDialogTest,
                              public ::testing::WithParamInterface<DialogCase> {};

// Runs one row of the table from the settings to the answer. The script first checks what the
// dialog shows untouched, then acts, and the values handed back are checked after the dialog has
// closed.
TEST_P(NewReceiptDialogCases, ShowsTheChoicesAndAnswersWhatWasChosen) {
    const DialogCase& c = GetParam();
    // Without this wrapper a failed write of a tag file would end only the helper, and the case
    // would go on with the wrong settings.
    ASSERT_NO_FATAL_FAILURE(store_settings(c));
    auto form = make_form();
    // Shows that the form has taken up the store tag just written; the expected destinations below
    // depend on it.
    ASSERT_EQ(form->StoreNum(), c.store);
    answer([&c](TFormNewRcptDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), kNewReceiptCaption);
        EXPECT_EQ(dialog.LabelTitle->text().toStdString(), "");
        EXPECT_EQ(dialog.EditLISTNUM->Text(), "000013");
        EXPECT_EQ(entries(*dialog.DBComboBoxType_List), c.types);
        EXPECT_EQ(dialog.DBComboBoxType_List->currentIndex(), c.shown_type);
        EXPECT_EQ(dialog.DBComboBoxType_List->isEnabled(), c.types_enabled);
        EXPECT_EQ(dialog.PageControl1->currentIndex(), c.shown_page);
        // The page follows the type chosen, so the user must not be able to turn pages by hand and
        // make the two disagree.
        EXPECT_FALSE(dialog.PageControl1->tabBar()->isVisible());
        EXPECT_EQ(dialog.DBEditRef1->Text(), "");
        EXPECT_EQ(dialog.DBEditRef2->Text(), "");
        // The empty entry comes first, so store 1 is at position 1. The store itself is listed as
        // a source too, even where it may not be chosen.
        EXPECT_EQ(entries(*dialog.DBComboBoxStoreList1), (std::vector<std::string>{"", "1", "2", "3"}));
        EXPECT_EQ(selected(*dialog.DBComboBoxStoreList1), c.shown_from);
        EXPECT_EQ(selected(*dialog.DBComboBoxStoreList2), c.shown_to);
        // Outside head-office mode the destination is fixed (and greyed).
        EXPECT_EQ(dialog.DBComboBoxStoreList2->isEnabled(), c.head_office);
        EXPECT_EQ(ui::color_of(*dialog.DBComboBoxStoreList2),
                  c.head_office ? ui::window_color() : ui::button_face_color());

        if (c.choose_type >= 0) choose(*dialog.DBComboBoxType_List, c.choose_type);
        if (c.choose_from)
            choose(*dialog.DBComboBoxStoreList1, dialog.DBComboBoxStoreList1->IndexOf(c.choose_from));
        if (c.choose_to)
            choose(*dialog.DBComboBoxStoreList2, dialog.DBComboBoxStoreList2->IndexOf(c.choose_to));
        // Both references may be filled in one case, to show that only the one belonging to the
        // type is read. The first row types PO-1 and T-1, and the vendor receipt still answers
        // with no reference.
        if (c.ref1) dialog.DBEditRef1->SetText(c.ref1);
        if (c.ref2) dialog.DBEditRef2->SetText(c.ref2);
        if (c.number) dialog.EditLISTNUM->SetText(c.number);
        return leave(dialog, c.leave);
    });
    NewReceiptValues values;
    // A value the dialog never produces, so that a write into the answer on a refusal would be
    // noticed.
    values.reference = "untouched";
    const bool accepted = form->AskNewReceipt("000013", values);
    // Nothing left in the queue proves that the dialog was really run, and that a false answer did
    // not come from an earlier exit.
    EXPECT_EQ(scripted.pending_answers(), 0u) << scripted.transcript();
    ASSERT_EQ(accepted, c.accepted) << scripted.transcript();
    if (!accepted) {
        EXPECT_EQ(values.reference, "untouched"); // a refusal hands nothing back
        EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript(); // silently
        return;
    }
    EXPECT_EQ(values.type_code, c.type_code);
    // Outside head-office mode the destination comes from the store number, not from the list:
    // store 4 has no entry, the list shows the empty one, and the answer is still 4. In
    // head-office mode the list decides, so its empty entry gives 0.
    EXPECT_EQ(values.to_store, c.to_store);
    // With default source 2 a store transfer left as it stands answers 2, while the vendor case
    // showing the same 2 answers 0.
    EXPECT_EQ(values.from_store, c.from_store);
    EXPECT_EQ(values.reference, c.reference);
    EXPECT_EQ(values.number, c.answered_number);
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits. A row states just what differs from the defaults of DialogCase.
INSTANTIATE_TEST_SUITE_P(
    Receipts, NewReceiptDialogCases,
    ::testing::Values(
        DialogCase{.name = "DirectFromVendorIsTheFirstChoiceAndTakesNoReference",
                   .types = kThreeTypes,
                   .ref1 = "PO-1",
                   .ref2 = "T-1"},
        DialogCase{.name = "MandatoryPoOffersOnlyThePurchaseOrderAndItsPageAtOnce",
                   .mandatory_po = true,
                   .types = {"PURCHASE ORDER"},
                   .shown_page = 1,
                   .ref1 = "PO-77",
                   .type_code = 1,
                   .reference = "PO-77"},
        DialogCase{.name = "PurchaseOrderChosenTakesTheFirstReference",
                   .types = kThreeTypes,
                   .choose_type = 1,
                   .ref1 = "PO-9",
                   .ref2 = "T-1",
                   .type_code = 1,
                   .reference = "PO-9"},
        DialogCase{.name = "StoreTransferOutsideHeadOfficeKeepsThisStoreAsDestination",
                   .types = kThreeTypes,
                   .shown_from = "2",
                   .choose_type = 2,
                   .ref2 = "T-5",
                   .type_code = 2,
                   .from_store = 2,
                   .reference = "T-5"},
        DialogCase{.name = "AStoreWithoutItsOwnEntryStillReceivesTheTransfer",
                   .store = 4,
                   .types = kThreeTypes,
                   .shown_to = "",
                   .choose_type = 2,
                   .type_code = 2,
                   .to_store = 4,
                   .from_store = 2},
        DialogCase{.name = "StoreTransferInHeadOfficeToTheEmptyEntryHasDestinationZero",
                   .head_office = true,
                   .types = kThreeTypes,
                   .shown_from = "2",
                   .choose_type = 2,
                   .choose_from = "3",
                   .choose_to = "",
                   .ref2 = "T-6",
                   .type_code = 2,
                   .to_store = 0,
                   .from_store = 3,
                   .reference = "T-6"},
        DialogCase{.name = "StoreTransferInHeadOfficeBetweenTwoOtherStores",
                   .head_office = true,
                   .default_from = 0,
                   .types = kThreeTypes,
                   .shown_from = "",
                   .choose_type = 2,
                   .choose_from = "2",
                   .choose_to = "3",
                   .type_code = 2,
                   .to_store = 3,
                   .from_store = 2},
        DialogCase{.name = "DefaultSourceOfThisStoreOutsideHeadOfficeFallsBackToTheEmptyEntry",
                   .default_from = kThisStore,
                   .types = kThreeTypes,
                   .shown_from = "",
                   .choose_type = 2,
                   .type_code = 2},
        DialogCase{.name = "DefaultSourceWithoutAnEntryShowsTheEmptyEntry",
                   .default_from = 9,
                   .types = kThreeTypes,
                   .shown_from = ""},
        DialogCase{.name = "CasavelOutsideHeadOfficeIsAlwaysACustomerTransfer",
                   .casavel = true,
                   .types = kFourTypes,
                   .shown_type = 3,
                   .shown_page = 2,
                   .types_enabled = false,
                   .shown_from = "2",
                   .ref2 = "C-1",
                   .type_code = 3,
                   .from_store = 2,
                   .reference = "C-1"},
        DialogCase{.name = "CasavelCustomerTransferFromTheEmptyEntryHasNoSource",
                   .casavel = true,
                   .types = kFourTypes,
                   .shown_type = 3,
                   .shown_page = 2,
                   .types_enabled = false,
                   .shown_from = "2",
                   .choose_from = "",
                   .type_code = 3},
        DialogCase{.name = "CasavelInHeadOfficeChoosesFreely",
                   .head_office = true,
                   .casavel = true,
                   .types = kFourTypes,
                   .shown_from = "2",
                   .choose_type = 1,
                   .type_code = 1},
        DialogCase{.name = "AFreeNumberTypedIsTheReceiptNumber",
                   .types = kThreeTypes,
                   .number = "000011",
                   .answered_number = "000011"},
        DialogCase{.name = "AnExistingNumberTypedIsRefused",
                   .types = kThreeTypes,
                   .number = "000012",
                   .accepted = false},
        DialogCase{.name = "AnExistingNumberWithBlanksAroundIsRefused",
                   .types = kThreeTypes,
                   .number = " 000012 ",
                   .accepted = false},
        DialogCase{
            .name = "CancelIsARefusal", .types = kThreeTypes, .leave = Leave::Cancel, .accepted = false},
        DialogCase{
            .name = "EscapeIsARefusal", .types = kThreeTypes, .leave = Leave::Escape, .accepted = false},
        DialogCase{.name = "TheCloseBoxIsARefusal",
                   .types = kThreeTypes,
                   .leave = Leave::CloseBox,
                   .accepted = false},
        DialogCase{
            .name = "AFailureIsARefusal", .types = kThreeTypes, .leave = Leave::Failure, .accepted = false}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// A longer number than the header's IDNUM holds (9 characters) is cut to it before it is
// looked up and handed back.
TEST_F(NewReceiptDialogTest, ANumberLongerThanTheFieldIsCutToItsWidth) {
    // Exactly nine characters, the full width of the field, so that a longer number can match it
    // only after being cut.
    add_row("RECHEAD.DBF", {{"IDNUM", "000010000"}, {"TYPE", "1"}, {"STATUS", "0"}});
    auto form = make_form();
    answer([](TFormNewRcptDlg& dialog) {
        // Twelve characters, of which the first nine, 000020000, are free; the last three are
        // dropped and the number is accepted.
        dialog.EditLISTNUM->SetText("000020000999");
        return leave(dialog, Leave::Ok);
    });
    NewReceiptValues values;
    ASSERT_TRUE(form->AskNewReceipt("000013", values));
    EXPECT_EQ(values.number, "000020000");
    answer([](TFormNewRcptDlg& dialog) {
        // The first nine characters are 000010000, which the row added above already has. Looked
        // up uncut, the number would not be found and would pass.
        dialog.EditLISTNUM->SetText("000010000999");
        return leave(dialog, Leave::Ok);
    });
    EXPECT_FALSE(form->AskNewReceipt("000013", values));
}

// Unlike an existing number, which ends the dialog silently as a refusal, a missing one is
// reported and can be corrected.
TEST_F(NewReceiptDialogTest, OkWithoutANumberSaysSoAndKeepsTheDialogOpen) {
    auto form = make_form();
    answer([this](TFormNewRcptDlg& dialog) {
        // Blanks alone count as no number.
        dialog.EditLISTNUM->SetText("  ");
        ui::click(*dialog.BitBtn1);
        // None means that the modal loop goes on, so the dialog is still open after the click.
        EXPECT_EQ(dialog.GetModalResult(), ui::ModalResult::None);
        EXPECT_EQ(scripted.calls_of(ui::CallKind::Error).size(), 1u) << scripted.transcript();
        EXPECT_EQ(dialog.focusWidget(), dialog.EditLISTNUM);
        // The script has to end the dialog in another way, since the OK above gave no result.
        return leave(dialog, Leave::Cancel);
    });
    NewReceiptValues values;
    EXPECT_FALSE(form->AskNewReceipt("000013", values));
}

// Checks after each step that the result is still None, since Enter in a dialog with a default
// button would normally press it.
TEST_F(NewReceiptDialogTest, EnterMovesOnInTabOrderInsteadOfClosing) {
    auto form = make_form();
    answer([](TFormNewRcptDlg& dialog) {
        EXPECT_EQ(dialog.focusWidget(), dialog.DBComboBoxType_List); // the type list has the focus
        ui::set_focus(*dialog.EditLISTNUM);
        ui::press_key(*dialog.EditLISTNUM, ui::vk::Return);
        EXPECT_EQ(dialog.GetModalResult(), ui::ModalResult::None);
        EXPECT_EQ(dialog.focusWidget(), dialog.DBComboBoxType_List);
        // On to the vendor of the showing page (the other pages' controls are skipped) ...
        ui::press_key(*dialog.DBComboBoxType_List, ui::vk::Return);
        EXPECT_EQ(dialog.focusWidget(), dialog.cmbxVendorTabSheet1);
        // ... and from the vendor look-up, through the main form's handler, to OK.
        ui::press_key(*dialog.cmbxVendorTabSheet1, ui::vk::Return);
        // OK has only received the focus; it takes a further key or click to press it.
        EXPECT_EQ(dialog.focusWidget(), dialog.BitBtn1);
        EXPECT_EQ(dialog.GetModalResult(), ui::ModalResult::None);
        // The transfer page: reference, then the source list, then the destination.
        choose(*dialog.DBComboBoxType_List, 2);
        ui::set_focus(*dialog.DBEditRef2);
        ui::press_key(*dialog.DBEditRef2, ui::vk::Return);
        EXPECT_EQ(dialog.focusWidget(), dialog.DBComboBoxStoreList1);
        EXPECT_EQ(dialog.GetModalResult(), ui::ModalResult::None);
        // Another key passes to the box.
        ui::set_focus(*dialog.DBEditRef2);
        ui::type_text(*dialog.DBEditRef2, "R7");
        EXPECT_EQ(dialog.DBEditRef2->Text(), "R7");
        return leave(dialog, Leave::Cancel);
    });
    NewReceiptValues values;
    EXPECT_FALSE(form->AskNewReceipt("000013", values));
}

// The codes are a string in which the character at a position is the code of that list entry. The
// test replaces the string and checks the mapping from entry to code, from code to entry, and the
// page turned to.
TEST_F(NewReceiptDialogTest, TypeCodeMappingBothWaysAndThePageOfEachCode) {
    struct Case {
        bool casavel;
        std::string codes;
        std::vector<int> pages; // the page of each entry
    };
    // The string 1 alone maps entry 0 to code 1 and page 1. Code 3 turns to the transfer page only
    // for casavel and otherwise to page 0. In 0x2 the middle character is no digit, so entry 1 has
    // code -1 and page 0, while entry 2 still maps to code 2.
    for (const Case& c :
         {Case{false, "012", {0, 1, 2}}, Case{false, "1", {1}}, Case{true, "0123", {0, 1, 2, 2}},
          Case{false, "0123", {0, 1, 2, 0}}, Case{false, "0x2", {0, 0, 2}}}) {
        setup.winprog = dir.path();
        // Written on every turn because the turns share one directory; otherwise the casavel name
        // of the third case would still hold for the fourth and fifth.
        testsupport::write_text_file(dir.file("storedesk.ini"),
                                     c.casavel ? "[client]\r\nname=casavel\r\n" : "[client]\r\nname=\r\n");
        auto form = make_form();
        // Set before the dialog is built, so that its list is filled from these codes. The texts
        // need one item for each code to keep both sequences in step.
        form->Types().codes = c.codes;
        form->Types().texts.assign(c.codes.size(), "TYPE");
        // Built directly instead of through AskNewReceipt, so no script is needed, but Prepare
        // then has to be called by hand.
        TFormNewRcptDlg dialog(*form, scripted, setup);
        dialog.Prepare("000013");
        SCOPED_TRACE(c.codes);
        for (int i = 0; i < static_cast<int>(c.codes.size()); ++i) {
            const bool digit =
                c.codes[static_cast<std::size_t>(i)] >= '0' && c.codes[static_cast<std::size_t>(i)] <= '9';
            const int code = digit ? c.codes[static_cast<std::size_t>(i)] - '0' : -1;
            EXPECT_EQ(dialog.TypeCodeMapping(i, true), code);
            if (digit) {
                // The way back gives the same entry because no code occurs twice in any of the
                // strings. An entry without a code is left out, as it has no way back.
                EXPECT_EQ(dialog.TypeCodeMapping(code, false), i);
            }
            // The selection is set first and the handler is then called directly, since the
            // handler works from the selected entry.
            dialog.DBComboBoxType_List->SetItemIndex(i);
            dialog.DBComboBoxType_ListChange();
            EXPECT_EQ(dialog.PageControl1->currentIndex(), c.pages[static_cast<std::size_t>(i)]) << i;
        }
        // A position before the first or after the last entry, and a code that no entry has, all
        // give -1 and not a read outside the string.
        EXPECT_EQ(dialog.TypeCodeMapping(-1, true), -1);
        EXPECT_EQ(dialog.TypeCodeMapping(static_cast<int>(c.codes.size()), true), -1);
        EXPECT_EQ(dialog.TypeCodeMapping(7, false), -1);
    }
}

// A row of an owner-drawn list painted by its delegate: the pixels that differ from the
// list's background.
int dialog_row_ink(QComboBox& combo, int row) {
    QImage image(300, 16, QImage::Format_ARGB32);
    const QRgb base = combo.palette().base().color().rgb();
    image.fill(base);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 16);
    option.palette = combo.palette();
    option.font = combo.font();
    // Neither selected nor focused: a highlight or focus frame would count as ink even on a blank
    // row.
    option.state = QStyle::State_Enabled;
    combo.view()->itemDelegate()->paint(&painter, option, combo.model()->index(row, 0));
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != base) ++inked;
    return inked;
}

TEST_F(NewReceiptDialogTest, StoreListsDrawNumberAndNameAndThisStoresSourceLineStaysBlank) {
    for (const bool head_office : {false, true}) {
        SCOPED_TRACE(head_office ? "head office" : "store");
        // Set before the form is made, so that form and dialog both see the same mode.
        setup.SysHeadOffice = head_office;
        auto form = make_form();
        TFormNewRcptDlg dialog(*form, scripted, setup);
        dialog.Prepare("000013");
        ui::ComboBox& from = *dialog.DBComboBoxStoreList1;
        ui::ComboBox& to = *dialog.DBComboBoxStoreList2;
        const int own = from.IndexOf("1");
        // Position 0 is the empty entry, so a real store entry must lie after it.
        ASSERT_GT(own, 0);
        EXPECT_EQ(form->ComboBox2ItemText(from, own), head_office ? "1 - Main" : "");
        // Compares two conditions: the row must be blank exactly when the mode is not head office.
        EXPECT_EQ(dialog_row_ink(from, own) == 0, !head_office);
        // The blank line is also disabled, so a store cannot pick itself as the source by clicking
        // it.
        EXPECT_EQ(from.model()->flags(from.model()->index(own, 0)).testFlag(Qt::ItemIsEnabled), head_office);
        EXPECT_EQ(form->ComboBox2ItemText(from, from.IndexOf("2")), "2 - North");
        // The threshold of 20 pixels asks for real lettering, not just a stray line, without
        // depending on the exact font.
        EXPECT_GT(dialog_row_ink(from, from.IndexOf("2")), 20);
        EXPECT_EQ(form->ComboBox2ItemText(to, to.IndexOf("1")), "1 - Main");
        EXPECT_GT(dialog_row_ink(to, to.IndexOf("1")), 20);
        EXPECT_EQ(dialog_row_ink(from, 0), 0); // the empty entry
        // The main form's own lists are untouched by the dialog's.
        EXPECT_EQ(form->ComboBox2ItemText(*form->ComboToStore, form->ComboToStore->IndexOf("1")), "1 - Main");
        // Fixed-height items of 16 pixels in all three lists.
        for (ui::ComboBox* box : {dialog.DBComboBoxType_List, &from, &to}) {
            // An empty list would let the loop below pass without checking anything.
            ASSERT_GT(box->ItemCount(), 0);
            for (int i = 0; i < box->ItemCount(); ++i)
                EXPECT_EQ(box->view()->sizeHintForRow(i), 16) << box->objectName().toStdString() << " " << i;
        }
        EXPECT_GT(dialog_row_ink(*dialog.DBComboBoxType_List, 0), 20);
    }
}

// 0 orders the vendors by code, 1 by name.
struct VendorOrderCase {
    int selection_by;
    std::vector<std::string> shown;
};
void PrintTo(const VendorOrderCase& c, std::ostream* os) {
    *os << (c.selection_by == 0 ? "by code" : "by name");
}

class VendorLookupTest : public NewReceiptDialogTest, public ::testing::WithParamInterface<VendorOrderCase> {
protected:
    // Chooses the vendor of the code as the user does.
    static void pick_vendor(ui::DBLookupComboBox& box, const std::string& code) {
        // Stays -1 if no entry has the code, which the assertion below reports. The codes are
        // trimmed because a character field can carry padding.
        int index = -1;
        for (int i = 0; i < box.count(); ++i)
            if (platform::trim(box.itemData(i).toString().toStdString()) == code) index = i;
        // Ends only this helper; a script that called it goes on and fails at its next check.
        ASSERT_GE(index, 0) << code;
        box.setCurrentIndex(index);
        Q_EMIT box.activated(index);
    }
    std::string header_vendor() const { return platform::trim(header->FieldByName("VENDOR").AsString()); }
    // Points into the table of the form and does not own it. It must be set before header_vendor
    // is called and is of no use once the form is gone.
    platform::data::DataSet* header = nullptr;
};

TEST_P(VendorLookupTest, ListsTheVendorsInTheOptionsOrderAndWritesTheHeaderBeingInserted) {
    // Code order and name order are opposites here, A1 being Zeta and B2 Acme, so a list in the
    // wrong order cannot pass by chance.
    for (const auto& [code, name] : {std::pair{"A1", "Zeta Foods"}, std::pair{"B2", "Acme Supply"}})
        add_row("VENDOR.DBF", {{"CODE", code}, {"NAME", name}});
    testsupport::write_text_file(
        dir.file("ITEMLIST.INI"),
        "[RECEIPTS]\r\nVENDOR_SELECTION_BY=" + std::to_string(GetParam().selection_by) + "\r\n");
    auto form = make_form();
    ASSERT_EQ(form->Options().vendor_selection_by, GetParam().selection_by);
    // The header the numbering has just appended (the numbering itself is not run here).
    form->TableMaster->AfterInsert = {};
    // Puts the table into insert state, which gives the look-ups a record to write the vendor
    // into.
    form->TableMaster->Append();
    header = form->TableMaster.get();
    answer([this](TFormNewRcptDlg& dialog) {
        for (ui::DBLookupComboBox* box : {dialog.cmbxVendorTabSheet1, dialog.cmbxVendorTabSheet2}) {
            std::vector<std::string> shown;
            for (int i = 0; i < box->count(); ++i)
                shown.push_back(box->itemText(i).toStdString());
            EXPECT_EQ(shown, GetParam().shown) << box->objectName().toStdString();
            // The new header has no vendor yet, so neither look-up may start with one selected.
            EXPECT_EQ(box->currentIndex(), -1);
        }
        ui::DBLookupComboBox& vendor = *dialog.cmbxVendorTabSheet1;
        ui::set_focus(vendor);
        pick_vendor(vendor, "B2");
        EXPECT_EQ(header_vendor(), "B2");
        // Delete in the look-up empties the header's vendor again.
        ui::press_key(vendor, ui::vk::Delete);
        EXPECT_EQ(header_vendor(), "");
        EXPECT_EQ(vendor.currentIndex(), -1);
        return leave(dialog, Leave::Ok);
    });
    NewReceiptValues values;
    ASSERT_TRUE(form->AskNewReceipt("000013", values)) << scripted.transcript();
    // OK closes the dialog without posting the header; the record is still being inserted and the
    // caller can go on with it.
    EXPECT_EQ(form->TableMaster->State(), platform::data::DataSetState::Insert);
    EXPECT_EQ(platform::trim(form->TableMaster->FieldByName("VENDOR").AsString()), "");

    answer([](TFormNewRcptDlg& dialog) {
        // The look-up of the second page writes to the same field. The type is not changed, so
        // this also works while that page is not the one showing.
        pick_vendor(*dialog.cmbxVendorTabSheet2, "B2");
        return leave(dialog, Leave::Ok);
    });
    ASSERT_TRUE(form->AskNewReceipt("000013", values)) << scripted.transcript();
    EXPECT_EQ(platform::trim(form->TableMaster->FieldByName("VENDOR").AsString()), "B2");
    // Drops the appended header, which was never posted.
    form->TableMaster->Cancel();
    // Once the dialog is gone the vendor names show as they are again.
    platform::data::Field& name = form->VendorTable().FieldByName("NAME");
    // A display text set up for the look-up lists and left on the field would differ from the
    // stored name here.
    EXPECT_EQ(name.DisplayText(), name.AsString());
}

// The two rows expect the same texts and only swap their order, so the option is shown to change
// the sorting and not the wording.
INSTANTIATE_TEST_SUITE_P(Options, VendorLookupTest,
                         ::testing::Values(VendorOrderCase{0, {"A1 - Zeta Foods", "B2 - Acme Supply"}},
                                           VendorOrderCase{1, {"B2 - Acme Supply", "A1 - Zeta Foods"}}),
                         [](const ::testing::TestParamInfo<VendorOrderCase>& info) {
                             return info.param.selection_by == 0 ? std::string("ByCode")
                                                                 : std::string("ByName");
                         });

TEST_F(NewReceiptDialogTest, WithoutAVendorTableTransfersStillWork) {
    ASSERT_TRUE(platform::fs::remove_file(dir.file("VENDOR.DBF")));
    // The result is ignored on purpose, as the index file need not exist; the table itself must be
    // gone for the test to mean anything.
    platform::fs::remove_file(dir.file("VENDOR.CDX"));
    // Head-office mode is needed for the destination list to be usable, as store 3 is chosen
    // below.
    setup.SysHeadOffice = true;
    auto form = make_form();
    answer([](TFormNewRcptDlg& dialog) {
        // The look-up is switched off instead of keeping the form or the dialog from opening.
        EXPECT_FALSE(dialog.cmbxVendorTabSheet1->isEnabled());
        choose(*dialog.DBComboBoxType_List, 2);
        choose(*dialog.DBComboBoxStoreList2, dialog.DBComboBoxStoreList2->IndexOf("3"));
        return leave(dialog, Leave::Ok);
    });
    NewReceiptValues values;
    ASSERT_TRUE(form->AskNewReceipt("000013", values)) << scripted.transcript();
    EXPECT_EQ(values.type_code, 2);
    EXPECT_EQ(values.to_store, 3);
}

TEST_F(NewReceiptDialogTest, FitsTheScreenWithEachLabelBesideItsControl) {
    auto form = make_form();
    TFormNewRcptDlg dialog(*form, scripted, setup);
    dialog.Prepare("000013");
    dialog.show();
    QApplication::processEvents();
    // The frame geometry includes the window border and title, so the whole window has to fit and
    // not just its contents.
    EXPECT_LE(dialog.frameGeometry().width(), 1024);
    EXPECT_LE(dialog.frameGeometry().height(), 768);
    const std::vector<std::pair<QLabel*, QWidget*>> pairs{
        {dialog.LabelLISTNUM, dialog.EditLISTNUM},
        {dialog.LabelType_List, dialog.DBComboBoxType_List},
        {dialog.LabelVendorTabSheet1, dialog.cmbxVendorTabSheet1},
        {dialog.LabelRef1, dialog.DBEditRef1},
        {dialog.LabelVendorTabSheet2, dialog.cmbxVendorTabSheet2},
        {dialog.LabelRef2, dialog.DBEditRef2},
        {dialog.LabelStoreList1, dialog.DBComboBoxStoreList1},
        {dialog.LabelStoreList2, dialog.DBComboBoxStoreList2}};
    // Matched to the pairs above by position, so a pair added there needs its caption at the same
    // place here.
    const std::vector<std::string> captions{"Receipt #", "Receipt Type", "Vendor",       "Reference #",
                                            "Vendor",    "Reference #",  "From Store #", "To  Store #"};
    for (int page = 0; page < 3; ++page) {
        dialog.PageControl1->setCurrentIndex(page);
        // Lets Qt lay out the page just turned to; positions read before that could be stale.
        QApplication::processEvents();
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            auto [label, control] = pairs[i];
            // Controls on the pages not showing are skipped, and each gets its turn when the loop
            // reaches its page.
            if (!control->isVisible()) continue;
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_EQ(label->text().toStdString(), captions[i]);
            EXPECT_EQ(label->buddy(), control);
            // Label and control may sit inside a page, so both are converted to dialog coordinates
            // before they are compared.
            const QRect l(label->mapTo(&dialog, QPoint(0, 0)), label->size());
            const QRect c(control->mapTo(&dialog, QPoint(0, 0)), control->size());
            // QRect counts its right edge as the last pixel inside: a label at 10 with a width of
            // 50 ends at 59, and a control starting at 60 passes.
            EXPECT_LE(l.right(), c.left());
            // The centres may differ by up to 6 pixels, which leaves room for the different
            // heights of labels and controls.
            EXPECT_LE(std::abs(l.center().y() - c.center().y()), 6);
            EXPECT_TRUE(dialog.rect().contains(c));
        }
    }
    // The casts give both buttons one common type, without which the braced list could not be
    // looped over.
    for (QWidget* button : {static_cast<QWidget*>(dialog.BitBtn1), static_cast<QWidget*>(dialog.BitBtn2)}) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())));
    }
    EXPECT_EQ(dialog.BitBtn1->text().toStdString(), "OK");
    EXPECT_EQ(dialog.BitBtn2->text().toStdString(), "Cancel");
    ui::save_picture_if_asked(dialog);
}

} // namespace
} // namespace receivedesk
