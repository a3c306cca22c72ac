// The terminal form's general settings, Miscellaneous and Receipt Configuration pages: a record
// is loaded, edited through the controls, saved, and the bytes of Termtag.dat compared.
#include "backoffice/config/term_general_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/config/term_form.h"
#include "platform/binary/record_image.h"
#include "platform/ui/controls.h"
#include "shared/settings/printers.h"
#include "term_form_fixture.h"

namespace {

// Terminal 2, as the caption checked in the paste test shows. An image built by hand has to carry
// this number at terminal_num.
constexpr int kGeneralTerminal = term_test::kPageTerminal;
using TermPagesTest = term_test::TermPagesFixture;

// --- round trips ---

// A value every row's control shows and reads back exactly, varied by the row's position.
void put_valid_general_value(std::span<std::uint8_t> image, const bo::TermBinding& row, int k) {
    // Writes go straight into the image at the row's offset, so a row that covers more bytes than
    // its value needs keeps the pattern in the rest, and the saved file has to match there too.
    std::uint8_t* b = image.data() + row.offset;
    // The kind of control is tested before the size. A one-byte check box that fell through to the
    // size test could get a value such as 57, which it has no way to show and give back.
    if (auto* list = qobject_cast<QComboBox*>(row.control)) {
        if (list->isEditable())
            std::memcpy(b, "ENG", 4);
        else
            b[0] = static_cast<std::uint8_t>(k % list->count());
    } else if (qobject_cast<QCheckBox*>(row.control)) {
        // Rows at even positions are unchecked and rows at odd positions checked, so position 4
        // stores 0 and position 5 stores 1.
        b[0] = static_cast<std::uint8_t>(k % 2);
    } else if (row.size == 1) {
        // Gives 1 to 90 and never 0, since some number boxes show a stored 0 as empty text.
        // Position 95 gives 1 + 5 = 6.
        b[0] = static_cast<std::uint8_t>(1 + k % 90);
    } else if (row.size == 2) {
        platform::put_u16le(b, static_cast<std::uint16_t>(100 + k));
    } else if (row.size == 8) {
        // The value has to survive a trip through text. 1234.5 is exact in binary, and with two
        // decimals it reads "1234.50", just the seven characters that the cash limit box shows.
        platform::put_u64le(b, std::bit_cast<std::uint64_t>(1234.5));
    } else {
        const std::string text = "T" + std::to_string(k);
        // The size plus one takes the terminating zero along. The bytes behind it stay patterned,
        // so a save that padded the field with zeros would fail the comparison.
        std::memcpy(b, text.c_str(), text.size() + 1);
    }
}

// The first filling gives every row a value its control can show and has each control read back.
// The second puts values beyond the lists into the record and checks that a save without any
// touched control leaves them there.
enum class GeneralFilling { ValidValuesEveryControlTouched, OutOfListChoicesUntouched };

// The page text serves both as the key for PageRows and as the argument of page(), so it has to be
// a name that both know.
struct GeneralRoundTripCase {
    const char* name;
    const char* page;
    GeneralFilling filling;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// message instead of the raw bytes of the struct.
void PrintTo(const GeneralRoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class TermPagesRoundTrip : public TermPagesTest, public ::testing::WithParamInterface<GeneralRoundTripCase> {};

// Every byte that no row of the page moves holds a pattern, so a stray write shows too.
TEST_P(TermPagesRoundTrip, SavingWritesTheIdenticalRecord) {
    const GeneralRoundTripCase& c = GetParam();
    write_record(nullptr);
    // The form opens on a plain record first because the rows, with their offsets and controls,
    // come from the form itself. Only then can the image be built, written over the file and
    // loaded with DisplayTerminal.
    auto& f = open();
    const std::vector<bo::TermBinding>& rows = f.PageRows(c.page);
    // Without rows the loops below would do nothing and the test would pass without having checked
    // a control.
    ASSERT_FALSE(rows.empty());
    std::vector<std::uint8_t> image(shared::kTermTagSize);
    // As 37 is odd, any 256 neighbouring bytes all differ: byte 0 is 11, byte 1 is 48 and byte 7
    // is 270 - 256 = 14. A value written at a wrong offset nearby is therefore unlikely to match
    // by chance.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // The pattern alone would leave 106 and 143 here, which reads as terminal 36714 in
    // little-endian order.
    platform::put_u16le(image.data() + 51, kGeneralTerminal); // terminal_num
    // The pattern would put 127 here. The form would turn that into 0, and the final comparison
    // would fail for a byte that the page does not own.
    image[356] = 0;                                    // io_port, which opening clears
    const std::size_t random_weight =
        shared::termtag_field(shared::TermTagField::upc_random_weight_bar_codes).offset;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const bo::TermBinding& row = rows[k];
        // Null for a control that is not a combo box. In the untouched filling, rows that are
        // neither the random weight byte nor a fixed list keep their pattern bytes, whatever these
        // mean to their controls.
        auto* list = qobject_cast<QComboBox*>(row.control);
        if (c.filling == GeneralFilling::ValidValuesEveryControlTouched)
            put_valid_general_value(image, row, static_cast<int>(k));
        else if (row.offset == random_weight)
            image[row.offset] = 9;
        else if (list && !list->isEditable())
            image[row.offset] = 200;
    }
    // The file changes behind the open form, so DisplayTerminal has to follow to bring the new
    // bytes into the working record and the controls.
    testsupport::write_binary_file(termtag_path(), image);
    f.DisplayTerminal();

    bo::term::TTermRootData* node = page(c.page);
    ASSERT_NE(node, nullptr);
    if (c.filling == GeneralFilling::ValidValuesEveryControlTouched) {
        // Each control's value is taken from the control again.
        for (const bo::TermBinding& row : node->Bindings)
            f.AAControlChange(row.control);
    } else {
        // A stored 200 lies past the end of the list and must show as no selection. Falling back
        // to the first entry would suggest a value that the record does not hold.
        for (const bo::TermBinding& row : node->Bindings) {
            if (auto* list = qobject_cast<QComboBox*>(row.control); list && !list->isEditable()) {
                EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
            }
        }
        // The random weight byte of 9 matches no combination of its three controls, so they show
        // the same state as for a stored 0: unchecked, with length 5.
        if (std::string(c.page) == "Root Page") {
            EXPECT_FALSE(f.RootPage.GroupBox3Pag1CkB1->isChecked());
            EXPECT_EQ(f.RootPage.GroupBox3Pag1CmB3->currentText().toStdString(), "5");
        }
        f.AAControlChange(); // the record is saved, no control changed
    }
    // The file already equals the image before the save, so a save that did nothing would pass the
    // comparison. The form therefore has to be marked as changed before the save and clean after
    // it.
    ASSERT_FALSE(f.TermClean());
    f.SaveTerminal();
    ASSERT_TRUE(f.TermClean()) << ui.transcript();
    expect_termtag_is(image);
}

const GeneralRoundTripCase kGeneralRoundTrips[] = {
    {"general_every_control", "Root Page", GeneralFilling::ValidValuesEveryControlTouched},
    {"miscellaneous_every_control", "Page1b", GeneralFilling::ValidValuesEveryControlTouched},
    {"receipt_every_control", "Page2", GeneralFilling::ValidValuesEveryControlTouched},
    {"general_out_of_list", "Root Page", GeneralFilling::OutOfListChoicesUntouched},
    {"miscellaneous_out_of_list", "Page1b", GeneralFilling::OutOfListChoicesUntouched},
    {"receipt_out_of_list", "Page2", GeneralFilling::OutOfListChoicesUntouched},
};
// GoogleTest builds the test names from these texts, so each must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pages, TermPagesRoundTrip, ::testing::ValuesIn(kGeneralRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// --- edits through the controls ---

using GeneralEditCase = term_test::PageEditCase;

class TermPageEdits : public TermPagesTest, public ::testing::WithParamInterface<GeneralEditCase> {};

TEST_P(TermPageEdits, SaveStoresWhatTheControlsHold) {
    run_edit(GetParam());
}

using term_test::text_of;

// Each row gives a name, files to create, an optional change to the stored record, the work on the
// controls, and the checks on the saved record. The last step also gets the form, so it can reload
// and look at the controls again.
const GeneralEditCase kGeneralEdits[] = {
    {"random_weight_length_6_without_check_digit",
     {},
     nullptr,
     [](bo::TTerm_frm& f) {
         f.RootPage.GroupBox3Pag1CkB1->setChecked(true);
         f.RootPage.GroupBox3Pag1CkB2->setChecked(false);
         f.RootPage.GroupBox3Pag1CmB3->setCurrentIndex(1);
     },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         // One byte carries three controls. 3 stands for length 6 with the second box checked, 4
         // for length 6 with it unchecked, and 0 for random weight switched off.
         EXPECT_EQ(disk.readupc_random_weight_bar_codes(), 4);
         f.DisplayTerminal();
         EXPECT_TRUE(f.RootPage.GroupBox3Pag1CkB1->isChecked());
         EXPECT_FALSE(f.RootPage.GroupBox3Pag1CkB2->isChecked());
         EXPECT_EQ(text_of(f.RootPage.GroupBox3Pag1CmB3), "6");
     }},
    {"unchecking_allow_random_weight_clears_the_other_two",
     {},
     [](shared::TTermTag& t) { t.writeupc_random_weight_bar_codes(3); },
     [](bo::TTerm_frm& f) {
         EXPECT_TRUE(f.RootPage.GroupBox3Pag1CkB2->isChecked());
         EXPECT_EQ(text_of(f.RootPage.GroupBox3Pag1CmB3), "6");
         f.RootPage.GroupBox3Pag1CkB1->setChecked(false);
     },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         EXPECT_EQ(disk.readupc_random_weight_bar_codes(), 0);
         // The two dependent controls return to their defaults along with the stored byte;
         // otherwise the page would show choices that the record no longer holds.
         EXPECT_FALSE(f.RootPage.GroupBox3Pag1CkB2->isChecked());
         EXPECT_EQ(text_of(f.RootPage.GroupBox3Pag1CmB3), "5");
     }},
    {"maximum_details_above_400_stores_400",
     {},
     nullptr,
     [](bo::TTerm_frm& f) { f.RootPage.Edit6Pag1->SetText("500"); },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         // A number above the limit is lowered to 400 and not refused, and the box is corrected to
         // show what was stored.
         EXPECT_EQ(disk.readpos_max_details(), 400);
         EXPECT_EQ(f.RootPage.Edit6Pag1->Text(), "400");
     }},
    {"password_required_no_skips_the_clerk_password",
     {},
     nullptr,
     [](bo::TTerm_frm& f) {
         // The field says "skip" while the list asks whether a password is required, so the
         // meaning is reversed: 0 shows Yes, and index 1, which is No, stores true.
         EXPECT_EQ(text_of(f.RootPage.ComboBoxP1Clerk3), "Yes") << "a stored 0";
         f.RootPage.ComboBoxP1Clerk3->setCurrentIndex(1);
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_TRUE(disk.readskip_clerk_password()); }},
    {"comments_keep_50_characters",
     {},
     nullptr,
     [](bo::TTerm_frm& f) { f.RootPage.Edit1Pag1->SetText(std::string(60, 'c')); },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_EQ(disk.readcomments(), std::string(50, 'c')); }},
    {"lower_case_language_selects_the_listed_code",
     {"I_POS.FRA", "I_POS.DBF", "I_KEYS.EXE"},
     [](shared::TTermTag& t) { t.writelanguage_descriptor("fra"); },
     [](bo::TTerm_frm& f) {
         QComboBox* box = f.RootPage.ComboBox2Pag1;
         // Of the three files only I_POS.FRA adds a language; neither I_POS.DBF nor I_KEYS.EXE
         // gives an entry.
         ASSERT_EQ(box->count(), 2) << "the empty entry and FRA";
         EXPECT_EQ(box->currentIndex(), 1);
         // The selection was made by loading, not by a user. Reporting the box as changed makes
         // the form take its text, which turns the stored "fra" into the listed "FRA".
         f.AAControlChange(box);
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_EQ(disk.readlanguage_descriptor(), "FRA"); }},
    {"unlisted_language_shows_the_stored_text",
     {"I_POS.DBF"},
     [](shared::TTermTag& t) { t.writelanguage_descriptor("fra"); },
     [](bo::TTerm_frm& f) {
         QComboBox* box = f.RootPage.ComboBox2Pag1;
         EXPECT_EQ(box->count(), 1);
         EXPECT_EQ(box->currentIndex(), -1);
         EXPECT_EQ(text_of(box), "fra");
         f.AAControlChange(box);
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_EQ(disk.readlanguage_descriptor(), "fra"); }},
    {"clerk_timeout_out_of_range_keeps_the_record_value",
     {},
     [](shared::TTermTag& t) { t.writeClerkTimeout(30); },
     [](bo::TTerm_frm& f) { f.MiscPage.edClerkTimeout->SetText("12000"); },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         // Unlike the maximum details, a timeout out of range is not clamped: the record keeps 30
         // and the box goes back to it.
         EXPECT_EQ(disk.readClerkTimeout(), 30);
         EXPECT_EQ(f.MiscPage.edClerkTimeout->Text(), "30");
     }},
    {"timeout_of_9999_is_stored_and_0_shows_empty",
     {},
     nullptr,
     [](bo::TTerm_frm& f) {
         EXPECT_EQ(f.MiscPage.Edit8Page2->Text(), "");
         f.MiscPage.Edit4Page2->SetText("9999");
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_EQ(disk.readcashier_timeout(), 9999); }},
    {"cash_limit_with_a_thousands_comma_stores_0",
     {},
     [](shared::TTermTag& t) { t.writecash_in_drawer_limit(50); },
     [](bo::TTerm_frm& f) { f.MiscPage.Edit1Page2->SetText("1,500.00"); },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_EQ(disk.readcash_in_drawer_limit(), 0.0); }},
    {"cash_limit_1500_shows_two_decimals_on_the_next_load",
     {},
     nullptr,
     [](bo::TTerm_frm& f) { f.MiscPage.Edit1Page2->SetText(" 1500"); },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         EXPECT_EQ(disk.readcash_in_drawer_limit(), 1500.0);
         f.DisplayTerminal();
         EXPECT_EQ(f.MiscPage.Edit1Page2->Text(), "1500.00");
     }},
    {"cash_limit_shows_seven_characters",
     {},
     [](shared::TTermTag& t) { t.writecash_in_drawer_limit(12345.67); },
     [](bo::TTerm_frm& f) {
         // "12345.67" has eight characters and loses its last one on display. Reading that text
         // back would store 12345.6, so the case edits a different box and expects the full amount
         // to stay.
         EXPECT_EQ(f.MiscPage.Edit1Page2->Text(), "12345.6");
         f.MiscPage.Edit3page2->SetText("7");
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         EXPECT_EQ(disk.readcash_in_drawer_limit(), 12345.67) << "an untouched box keeps its value";
         EXPECT_EQ(disk.readauto_upload_count(), 7);
     }},
    {"unchecked_grand_totals_hide_them",
     {},
     nullptr,
     [](bo::TTerm_frm& f) {
         EXPECT_TRUE(f.MiscPage.CheckBox8pag2->isChecked()) << "a stored 0";
         f.MiscPage.CheckBox8pag2->setChecked(false);
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_TRUE(disk.readhide_summary_grand_totals()); }},
    {"remote_caption_keeps_nine_characters",
     {},
     nullptr,
     [](bo::TTerm_frm& f) { f.ReceiptPage.edRemoteCaption->SetText("KITCHEN-01"); },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_EQ(disk.ReadRemoteCaption(), "KITCHEN-0"); }},
    {"invoice_top_margin_keeps_the_low_8_bits",
     {},
     nullptr,
     [](bo::TTerm_frm& f) { f.ReceiptPage.Edit4Page3a->SetText("300"); },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_EQ(disk.readsi_top_feeds(), 44); }},
    {"output_type_beyond_the_list_is_kept",
     {},
     [](shared::TTermTag& t) { t.writesi_paper_type(7); },
     [](bo::TTerm_frm& f) {
         // The stored 7 has no entry in the list. Checking another box makes the record worth
         // saving, and the missing selection must not be written over the 7.
         EXPECT_EQ(f.ReceiptPage.ComboBox1Page3->currentIndex(), -1);
         f.ReceiptPage.CheckBox9Page3->setChecked(true);
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         EXPECT_EQ(disk.readsi_paper_type(), 7);
         EXPECT_TRUE(disk.readprint_unit_size());
     }},
    {"choosing_receipt_output_stores_1",
     {},
     [](shared::TTermTag& t) { t.writesi_paper_type(7); },
     [](bo::TTerm_frm& f) { f.ReceiptPage.ComboBox1Page3->setCurrentIndex(1); },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_EQ(disk.readsi_paper_type(), 1); }},
};
INSTANTIATE_TEST_SUITE_P(Pages, TermPageEdits, ::testing::ValuesIn(kGeneralEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the receipt number and paste ---

TEST_F(TermPagesTest, NextReceiptNumberShowsOnlyForTerminalNumbersAndMarksOnlyTheReceiptNumber) {
    write_record(nullptr);
    {
        auto& f = open();
        EXPECT_TRUE(f.RootPage.Edit10->isHidden());
        EXPECT_TRUE(f.RootPage.Edit10Label->isHidden());
        // The form is destroyed so that the next open() builds one that reads the changed store
        // settings. The reference f is dead from here on, which is why it lives in its own block.
        form.reset();
    }
    {
        shared::TStoreTag store(data(), "StoreTag.Dat");
        store.writetrans_num_location(1);
        ASSERT_TRUE(store.Post());
    }
    const std::string before = testsupport::read_whole_file(termtag_path());
    auto& f = open();
    EXPECT_FALSE(f.RootPage.Edit10->isHidden());
    EXPECT_FALSE(f.RootPage.Edit10Label->isHidden());
    EXPECT_EQ(f.RootPage.Edit10->maxLength(), 6);
    f.RootPage.Edit10->SetText("300123");
    // The receipt number has its own mark beside the one for the terminal record. Typing it sets
    // only that mark, so the save can leave Termtag.dat as it is.
    EXPECT_FALSE(f.ReceiptClean());
    EXPECT_TRUE(f.TermClean());
    f.SaveTerminal();
    EXPECT_TRUE(f.ReceiptClean());
    EXPECT_EQ(shared::TPOSNUMtype(term_dir(kGeneralTerminal)).readPosNum(), 300123);
    EXPECT_EQ(testsupport::read_whole_file(termtag_path()), before);
}

TEST_F(TermPagesTest, PastingAnotherTerminalsPagesKeepsThisTerminalsOwnValues) {
    write_record([](shared::TTermTag& t) {
        t.writecomments("Front till");
        t.writecurrent_sale_directory("C:\\SALES2");
        t.writeauto_upload_count(42);
        t.writeReceiptCancelSale(false);
        t.writeRemoteCaption("BAR");
    });
    make_terminal(5);
    {
        shared::TTermTag t(term_dir(5), "Termtag.dat");
        t.writecurrent_sale_directory("C:\\SALES5");
        ASSERT_TRUE(t.Post());
        shared::TPOSNUMtype n(term_dir(5));
        n.writePosNum(500077);
        ASSERT_TRUE(n.Post());
    }
    auto& f = open();
    ASSERT_EQ(f.Current()->TerminalNumber, kGeneralTerminal);
    EXPECT_EQ(f.PageCaption->Caption(), "Terminal #: 2");
    f.Copy1Click();
    select(node_of(5));
    EXPECT_EQ(f.PageCaption->Caption(), "Terminal #: 5");
    EXPECT_EQ(f.RootPage.Edit10->Text(), "500077");
    // The switch column and the two Cash Drawer boxes are not pasted with their pages.
    f.MiscPage.chkbxReceiptCancelSale->setChecked(true);
    f.ReceiptPage.chkbxNbLiquorFormat->setChecked(true);
    // Clears the marks left by the two clicks above, so that TermClean turning false later can
    // only come from pasting.
    f.MarkAllClean();

    for (const char* name : {"Page1b", "Page2"}) {
        select(page(name)->Node);
        f.PasteThisPageClick();
    }
    EXPECT_EQ(f.MiscPage.Edit3page2->Text(), "42");
    EXPECT_TRUE(f.MiscPage.chkbxReceiptCancelSale->isChecked());
    EXPECT_EQ(f.ReceiptPage.edRemoteCaption->Text(), "BAR");
    EXPECT_TRUE(f.ReceiptPage.chkbxNbLiquorFormat->isChecked());
    EXPECT_EQ(f.RootPage.Edit1Pag1->Text(), "T5") << "the general page is not pasted yet";

    // The terminal's own node stands for the general page, so pasting here covers that page and
    // not the two handled in the loop.
    select(f.Current()->Node);
    f.PasteThisPageClick();
    EXPECT_EQ(f.RootPage.Edit1Pag1->Text(), "Front till");
    // The sale directory and the receipt number belong to the terminal and stay at its own values,
    // although the comments beside them are taken from terminal 2.
    EXPECT_EQ(f.RootPage.Edit5Pag1->Text(), "C:\\SALES5");
    EXPECT_EQ(f.RootPage.Edit10->Text(), "500077");
    EXPECT_TRUE(f.ReceiptClean());
    EXPECT_FALSE(f.TermClean());
    f.SaveTerminal();
    shared::TTermTag disk(term_dir(5), "Termtag.dat");
    EXPECT_EQ(disk.readcomments(), "Front till");
    EXPECT_EQ(disk.readcurrent_sale_directory(), "C:\\SALES5");
    // Taking over the source's number would leave two terminals that both claim to be number 2.
    EXPECT_EQ(disk.readterminal_num(), 5);
    EXPECT_EQ(disk.readauto_upload_count(), 42);
    EXPECT_EQ(disk.ReadRemoteCaption(), "BAR");
    EXPECT_EQ(shared::TPOSNUMtype(term_dir(5)).readPosNum(), 500077);
}

} // namespace
