// The terminal form's Credit/Debit and serial device pages: a record is loaded, edited through
// the controls, saved, and the bytes of Termtag.dat compared.
#include "backoffice/config/term_device_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/config/term_credit_page.h"
#include "backoffice/config/term_form.h"
#include "platform/binary/record_image.h"
#include "platform/ui/controls.h"
#include "term_form_fixture.h"

namespace {

using F = shared::TermTagField;
constexpr int kTerminal = term_test::kPageTerminal;

// Takes the position from the field table, so the tests can look at raw bytes without going
// through the record's own accessors.
std::size_t offset_of(F field) {
    return shared::termtag_field(field).offset;
}

class TermDevicePagesTest : public term_test::TermPagesFixture {
protected:
    // Terminal 2's record as a byte pattern, so that a stray write shows.
    static std::vector<std::uint8_t> pattern() {
        // The step of 37 is odd, so any 256 neighbouring bytes all differ: the first are 11, 48
        // and 85, and byte 7 wraps from 270 to 14. A value written a byte too far, or a field
        // cleared by mistake, then changes the comparison.
        std::vector<std::uint8_t> image(shared::kTermTagSize);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 37 + 11);
        // The number has to be a real one, since the image is stored as this terminal's own
        // record.
        platform::put_u16le(image.data() + offset_of(F::terminal_num), kTerminal);
        image[offset_of(F::io_port)] = 0; // which opening clears
        return image;
    }
};

// --- round trips ---

// A value that the row's control shows and reads back exactly, varied by the row's position.
void put_valid_value(std::span<std::uint8_t> image, const bo::TermBinding& row, int k) {
    // The order of the branches matters. The network service is a combo box too, but stores a code
    // and not an item index, and the sentinel is one byte wide, but holds a character and not a
    // number. Both must be caught by offset before the general rules for lists and sizes.
    std::uint8_t* b = image.data() + row.offset;
    // Clears the pattern out of the whole field first, so that a short text or command is followed
    // by zeros, as it will be when the control writes it back.
    std::memset(b, 0, row.size);
    if (row.offset == offset_of(F::network_service)) {
        // Codes that differ from their item's position, so storing the index by mistake would
        // show.
        const std::uint8_t codes[] = {5, 21, 92, 96, 99};
        b[0] = codes[k % 5];
    } else if (row.offset == offset_of(F::CC_TermNum)) {
        platform::put_u16le(b, k % 2 ? 0xFFC8 : 12); // -56 or 12
    } else if (row.offset == offset_of(F::msr_User_Sentinel)) {
        b[0] = static_cast<std::uint8_t>('A' + k % 26);
    } else if (auto* list = qobject_cast<QComboBox*>(row.control)) {
        if (row.size == 4) // baud rate
            platform::put_u32le(b, list->itemText(k % list->count()).toUInt());
        else if (row.size == 2) // address
            platform::put_u16le(b, k % 2 ? 0x3F8 : 0x2E8);
        else
            b[0] = static_cast<std::uint8_t>(k % list->count());
    } else if (qobject_cast<QCheckBox*>(row.control)) {
        // Neighbouring rows alternate between 0 and 1, so two check boxes bound to each other's
        // bytes would differ.
        b[0] = static_cast<std::uint8_t>(k % 2);
    } else if (row.size == 1) {
        // Gives 1 to 90: not zero, and no more than two digits for the box to hold.
        b[0] = static_cast<std::uint8_t>(1 + k % 90);
    } else if (row.size == 2) {
        platform::put_u16le(b, static_cast<std::uint16_t>(100 + k));
    } else if (row.size == 4) { // the pre-auth markup
        platform::put_u32le(b, static_cast<std::uint32_t>(k % 999));
    } else if (row.size == 7) { // a command
        // The first byte counts the numbers after it. Row 4 gives 3, 27, 112, 4 and then three
        // zeros, so the seven bytes have room for six numbers.
        const std::uint8_t list[] = {3, 27, 112, static_cast<std::uint8_t>(k)};
        std::memcpy(b, list, sizeof list);
    } else {
        // Anything else is taken as text: row 2 gets "Tc" with zeros behind it.
        b[0] = 'T';
        b[1] = static_cast<std::uint8_t>('a' + k % 26);
    }
}

// The first filling sends each value through its control and back. The second stores values that
// the lists do not offer and saves without touching them: showing such a value badly must not
// change it on disk.
enum class Filling { ValidValuesEveryControlTouched, StoredValuesUntouched };

// The name becomes the end of the test's name, and page is the key by which the form finds the
// page.
struct RoundTripCase {
    const char* name;
    const char* page;
    Filling filling;
};
// GoogleTest finds this through the argument's namespace. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class TermDevicePagesRoundTrip : public TermDevicePagesTest,
                                 public ::testing::WithParamInterface<RoundTripCase> {};

// The form is opened on an ordinary record first, because the test values depend on the controls:
// a list's item count, or the rates it offers. The image built from them is then written over the
// file, loaded, saved and compared byte for byte.
TEST_P(TermDevicePagesRoundTrip, SavingWritesTheIdenticalRecord) {
    const RoundTripCase& c = GetParam();
    write_record(nullptr);
    auto& f = open();
    const std::vector<bo::TermBinding>& rows = f.PageRows(c.page);
    ASSERT_FALSE(rows.empty());
    // Bytes that this page does not bind keep the pattern, and so show whether saving one page
    // disturbs the fields of the others.
    std::vector<std::uint8_t> image = pattern();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const bo::TermBinding& row = rows[k];
        std::uint8_t* b = image.data() + row.offset;
        if (c.filling == Filling::ValidValuesEveryControlTouched) {
            put_valid_value(image, row, static_cast<int>(k));
        } else if (row.offset == offset_of(F::network_service)) {
            b[0] = 60;
        } else if (auto* list = qobject_cast<QComboBox*>(row.control); list && row.size == 4) {
            platform::put_u32le(b, 38400);
        } else if (list && row.size == 2) {
            // The name list is still in scope: a variable declared in an if condition lives on
            // through the else branches after it. 1001 is 0x03E9, which the address box will show
            // as "03e9".
            platform::put_u16le(b, 1001);
        } else if (list && !list->isEditable()) {
            // Past the end of the list, so no item can be selected. Editable lists are left out,
            // as they can show a text that is not among their items.
            b[0] = 200;
        }
    }
    // Store-and-forward is kept only with capture.
    image[offset_of(F::capture_edc_transactions)] = 1;
    // The file and image now hold the same bytes, and image is not changed again: it is the
    // expected result of the save.
    testsupport::write_binary_file(termtag_path(), image);
    // Reloads the controls, which still show the record the form was opened on.
    f.DisplayTerminal();

    bo::term::TTermRootData* node = page(c.page);
    ASSERT_NE(node, nullptr);
    // Reporting each control as changed makes the form read it back into the record. Without this
    // the loaded bytes would simply be saved again, and a control that shows its value wrongly
    // would pass.
    if (c.filling == Filling::ValidValuesEveryControlTouched) {
        for (const bo::TermBinding& row : node->Bindings)
            f.AAControlChange(row.control);
    } else {
        for (const bo::TermBinding& row : node->Bindings) {
            auto* list = qobject_cast<QComboBox*>(row.control);
            if (!list) continue;
            const std::string name = list->objectName().toStdString();
            if (row.offset == offset_of(F::network_service)) {
                // The stored 60 falls back to item 0, while 110 in the edits below selects no
                // item. Neither may alter the stored byte.
                EXPECT_EQ(list->currentIndex(), 0) << name;
            } else if (row.size == 2) {
                EXPECT_EQ(list->currentText().toStdString(), "03e9") << name;
            } else if (!list->isEditable()) {
                EXPECT_EQ(list->currentIndex(), -1) << name;
            }
        }
        // Called without a control, this marks the record as changed but takes no value from the
        // page, so the unlisted values should reach the disk as they were loaded.
        f.AAControlChange(); // the record is saved, no control changed
    }
    ASSERT_FALSE(f.TermClean());
    f.SaveTerminal();
    // On failure the transcript lists what the form asked or reported through the scripted
    // interface, which is where a refused save would appear.
    ASSERT_TRUE(f.TermClean()) << ui.transcript();
    expect_termtag_is(image);
}

// Eight pages, each with both fillings; a new page needs two rows. GoogleTest accepts only
// letters, digits and underscores in these names, and they must be unique.
const RoundTripCase kRoundTrips[] = {
    {"credit_debit_every_control", "Page7", Filling::ValidValuesEveryControlTouched},
    {"cash_drawer_every_control", "Page4", Filling::ValidValuesEveryControlTouched},
    {"scanner_every_control", "Page5", Filling::ValidValuesEveryControlTouched},
    {"card_reader_every_control", "Page5b", Filling::ValidValuesEveryControlTouched},
    {"cheque_reader_every_control", "Page5c", Filling::ValidValuesEveryControlTouched},
    {"customer_display_every_control", "Page6", Filling::ValidValuesEveryControlTouched},
    {"handheld_every_control", "Page3", Filling::ValidValuesEveryControlTouched},
    {"scale_every_control", "Page8", Filling::ValidValuesEveryControlTouched},
    {"credit_debit_unlisted_values", "Page7", Filling::StoredValuesUntouched},
    {"cash_drawer_unlisted_values", "Page4", Filling::StoredValuesUntouched},
    {"scanner_unlisted_values", "Page5", Filling::StoredValuesUntouched},
    {"card_reader_unlisted_values", "Page5b", Filling::StoredValuesUntouched},
    {"cheque_reader_unlisted_values", "Page5c", Filling::StoredValuesUntouched},
    {"customer_display_unlisted_values", "Page6", Filling::StoredValuesUntouched},
    {"handheld_unlisted_values", "Page3", Filling::StoredValuesUntouched},
    {"scale_unlisted_values", "Page8", Filling::StoredValuesUntouched},
};
INSTANTIATE_TEST_SUITE_P(Pages, TermDevicePagesRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// --- edits through the controls ---

using EditCase = term_test::PageEditCase;

class TermDevicePageEdits : public TermDevicePagesTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TermDevicePageEdits, SaveStoresWhatTheControlsHold) {
    run_edit(GetParam());
}

using term_test::text_of;
// Gives the item's position, which is not the stored code: choosing item 25 stores 95 and choosing
// item 26 stores 96. Any text other than the first gives 26.
int service_item(const char* text) {
    static const char* const items[] = {"Mercury Payment Systems (USA)", "Global SoftPay"};
    return std::string(text) == items[0] ? 25 : 26;
}
// The index i steps through a field of several bytes, such as the two responses of a drawer.
std::uint8_t byte_at(shared::TTermTag& t, F field, std::size_t i = 0) {
    return t.image()[offset_of(field) + i];
}
void set_byte(shared::TTermTag& t, F field, std::uint8_t value, std::size_t i = 0) {
    t.image()[offset_of(field) + i] = value;
}
void set_u16(shared::TTermTag& t, F field, std::uint16_t value) {
    platform::put_u16le(t.image().data() + offset_of(field), value);
}
void set_u32(shared::TTermTag& t, F field, std::uint32_t value) {
    platform::put_u32le(t.image().data() + offset_of(field), value);
}
std::uint16_t u16_at(shared::TTermTag& t, F field) {
    return platform::get_u16le(t.image().data() + offset_of(field));
}
std::uint32_t u32_at(shared::TTermTag& t, F field) {
    return platform::get_u32le(t.image().data() + offset_of(field));
}
// The counted list of a command field's entry: the count and its bytes.
std::vector<int> command_at(shared::TTermTag& t, F field, std::size_t entry = 0) {
    // Entries of a command field lie width bytes apart. The result begins with the count, so an
    // empty command comes back as {0} and "013-010" as {2, 13, 10}.
    const std::uint8_t* b = t.image().data() + offset_of(field) + entry * shared::termtag_field(field).width;
    return std::vector<int>(b, b + 1 + b[0]);
}

// In each case the first function prepares the stored record (nullptr when there is nothing to
// prepare), the second works on the open form, and the last looks at the form and at the record
// read after the save. Several cases call DisplayTerminal again in the last step, to check that
// the saved value is also shown correctly.
const EditCase kEdits[] = {
    {"choosing_global_softpay_stores_96",
     {},
     nullptr,
     [](bo::TTerm_frm& f) { f.CreditPage.ComboBox6P7->setCurrentIndex(service_item("Global SoftPay")); },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         EXPECT_EQ(byte_at(disk, F::network_service), 96);
         f.DisplayTerminal();
         EXPECT_EQ(text_of(f.CreditPage.ComboBox6P7), "Global SoftPay");
     }},
    {"stored_25_shows_mercury_usa_and_untouched_stays_25",
     {},
     [](shared::TTermTag& t) { set_byte(t, F::network_service, 25); },
     [](bo::TTerm_frm& f) {
         // The codes 25 and 95 both show this item. A save that rewrote the code from the selected
         // item would turn 25 into 95, so the edit is made in another box.
         EXPECT_EQ(text_of(f.CreditPage.ComboBox6P7), "Mercury Payment Systems (USA)");
         f.CreditPage.Edit59P7->SetText("T-100");
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         EXPECT_EQ(byte_at(disk, F::network_service), 25);
         EXPECT_EQ(disk.readnetwork_terminal_num(), "T-100");
     }},
    {"choosing_mercury_usa_stores_95",
     {},
     [](shared::TTermTag& t) { set_byte(t, F::network_service, 25); },
     [](bo::TTerm_frm& f) {
         // The item is already selected, and Qt sends no change signal when the current index is
         // set again. Going through item 0 makes the second call a real choice, which stores 95
         // and not the old 25.
         f.CreditPage.ComboBox6P7->setCurrentIndex(0);
         f.CreditPage.ComboBox6P7->setCurrentIndex(service_item("Mercury Payment Systems (USA)"));
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_EQ(byte_at(disk, F::network_service), 95); }},
    {"choosing_item_29_stores_99",
     {},
     nullptr,
     [](bo::TTerm_frm& f) { f.CreditPage.ComboBox6P7->setCurrentIndex(29); },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         // The choice is stored as 99, and loading must lead from 99 back to position 29.
         EXPECT_EQ(byte_at(disk, F::network_service), 99);
         f.DisplayTerminal();
         EXPECT_EQ(f.CreditPage.ComboBox6P7->currentIndex(), 29);
     }},
    {"stored_110_shows_no_item_and_untouched_stays_110",
     {},
     [](shared::TTermTag& t) { set_byte(t, F::network_service, 110); },
     [](bo::TTerm_frm& f) {
         EXPECT_EQ(f.CreditPage.ComboBox6P7->currentIndex(), -1);
         // Changes something else on the page, so that there is a record to save while the service
         // stays untouched.
         f.CreditPage.chkbxPreAuthMode->setChecked(true);
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         EXPECT_EQ(byte_at(disk, F::network_service), 110);
         EXPECT_EQ(byte_at(disk, F::pre_auth_mode), 1);
     }},
    {"typed_service_text_stores_0",
     {},
     [](shared::TTermTag& t) { set_byte(t, F::network_service, 96); },
     [](bo::TTerm_frm& f) { f.CreditPage.ComboBox6P7->setEditText("Other host"); },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_EQ(byte_at(disk, F::network_service), 0); }},
    {"lan_terminal_200_stores_minus_56",
     {},
     nullptr,
     [](bo::TTerm_frm& f) { f.CreditPage.Edit69P7->SetText("200"); },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         // 200 is 0xC8, which read as a signed byte is -56; widened to 16 bits it is stored as
         // 0xFFC8. The box therefore shows "-56" after loading and not the number typed. Numbers
         // up to 127 are not affected, as the next case shows with 12.
         EXPECT_EQ(static_cast<std::int16_t>(u16_at(disk, F::CC_TermNum)), -56);
         f.DisplayTerminal();
         EXPECT_EQ(f.CreditPage.Edit69P7->Text(), "-56");
     }},
    {"lan_terminal_12_stays_12",
     {},
     nullptr,
     [](bo::TTerm_frm& f) { f.CreditPage.Edit69P7->SetText("12"); },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         EXPECT_EQ(u16_at(disk, F::CC_TermNum), 12);
         f.DisplayTerminal();
         EXPECT_EQ(f.CreditPage.Edit69P7->Text(), "12");
     }},
    {"aux_texts_keep_30_characters_each",
     {},
     nullptr,
     [](bo::TTerm_frm& f) {
         f.CreditPage.Aux[0]->SetText(std::string(40, 'a'));
         f.CreditPage.Aux[5]->SetText("six");
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         EXPECT_EQ(disk.readcc_auxinfo(0), std::string(30, 'a'));
         EXPECT_EQ(disk.readcc_auxinfo(5), "six");
         // The entry after the overlong one must stay empty: the ten surplus characters are
         // dropped and do not run on into it.
         EXPECT_EQ(disk.readcc_auxinfo(1), "");
     }},
    {"stored_markup_0_shows_0_and_15_is_stored",
     {},
     nullptr,
     [](bo::TTerm_frm& f) {
         // A stored zero is shown as a digit here, unlike the sentinel box further down, which
         // shows it as empty.
         EXPECT_EQ(f.CreditPage.edPreAuthPercentMarkup->Text(), "0");
         f.CreditPage.edPreAuthPercentMarkup->SetText("15");
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         EXPECT_EQ(u32_at(disk, F::pre_auth_percent_markup), 15u);
     }},
    {"store_and_forward_without_capture_loads_cleared_and_saves_0",
     {},
     [](shared::TTermTag& t) {
         // A combination that the form does not keep: store-and-forward is set while capture is
         // off. Loading clears the box, and the change to another box below then carries the 0 to
         // disk.
         set_byte(t, F::support_store_forward_voice_auth, 1);
         set_byte(t, F::capture_edc_transactions, 0);
     },
     [](bo::TTerm_frm& f) {
         EXPECT_FALSE(f.CreditPage.chkbxSupportStoreForwardVoiceAuth->isChecked());
         EXPECT_FALSE(f.CreditPage.chkbxSupportStoreForwardVoiceAuth->isEnabled());
         f.CreditPage.chkbxDebitGratuity->setChecked(true);
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         EXPECT_EQ(byte_at(disk, F::support_store_forward_voice_auth), 0);
         EXPECT_EQ(byte_at(disk, F::debit_gratuity), 1);
     }},
    {"clearing_capture_clears_and_disables_store_and_forward",
     {},
     [](shared::TTermTag& t) {
         set_byte(t, F::support_store_forward_voice_auth, 1);
         set_byte(t, F::capture_edc_transactions, 1);
     },
     [](bo::TTerm_frm& f) {
         EXPECT_TRUE(f.CreditPage.chkbxSupportStoreForwardVoiceAuth->isChecked());
         EXPECT_TRUE(f.CreditPage.chkbxSupportStoreForwardVoiceAuth->isEnabled());
         // Only the capture box is changed by hand; store-and-forward has to follow it on the
         // screen and in the file.
         f.CreditPage.chkbxCaptureEdcTransactions->setChecked(false);
     },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         EXPECT_FALSE(f.CreditPage.chkbxSupportStoreForwardVoiceAuth->isEnabled());
         EXPECT_EQ(byte_at(disk, F::capture_edc_transactions), 0);
         EXPECT_EQ(byte_at(disk, F::support_store_forward_voice_auth), 0);
     }},
    {"debit_style_disabled_without_its_boxes_keeps_its_index",
     {},
     [](shared::TTermTag& t) {
         // Both styles are stored as 1 while the boxes that enable them are off. The lists must be
         // disabled and still show their index.
         set_byte(t, F::debit_mask_style, 1);
         set_byte(t, F::credit_mask_style, 1);
     },
     [](bo::TTerm_frm& f) {
         bo::TermCreditPage& p = f.CreditPage;
         EXPECT_FALSE(p.cmbxDebitMaskStyle->isEnabled());
         EXPECT_FALSE(p.DebitMaskLabel->isEnabled());
         EXPECT_EQ(p.cmbxDebitMaskStyle->currentIndex(), 1);
         EXPECT_FALSE(p.cmbxCreditMaskStyle->isEnabled());
         // This box belongs to the credit side, so it enables the credit style and must leave the
         // debit style disabled.
         p.CheckBox27P7->setChecked(true);
         EXPECT_TRUE(p.cmbxCreditMaskStyle->isEnabled());
         EXPECT_TRUE(p.CreditMaskLabel->isEnabled());
         EXPECT_FALSE(p.cmbxDebitMaskStyle->isEnabled());
         // Makes the form read a disabled list. Its index of 1 must be stored, not replaced by 0.
         f.AAControlChange(p.cmbxDebitMaskStyle);
     },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         EXPECT_EQ(byte_at(disk, F::debit_mask_style), 1);
         EXPECT_EQ(byte_at(disk, F::credit_card_masking_copy), 1);
         f.DisplayTerminal();
         EXPECT_TRUE(f.CreditPage.cmbxCreditMaskStyle->isEnabled());
     }},
    {"drawer_open_command_stores_count_and_bytes",
     {},
     nullptr,
     [](bo::TTerm_frm& f) { f.DrawerPage.Drawer1.Open->SetText("027-112-000-025-250"); },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         // The typed 000 is a number like the others: the count is 5 and the bytes after the zero
         // are kept.
         EXPECT_EQ(command_at(disk, F::cd_control, 0), (std::vector<int>{5, 27, 112, 0, 25, 250}));
         // The drawer's second command lies directly behind the first and has to stay empty.
         EXPECT_EQ(command_at(disk, F::cd_control, 1), std::vector<int>{0});
         f.DisplayTerminal();
         EXPECT_EQ(f.DrawerPage.Drawer1.Open->Text(), "027-112-000-025-250");
     }},
    {"command_of_eight_numbers_keeps_six",
     {},
     nullptr,
     [](bo::TTerm_frm& f) { f.DrawerPage.Drawer2.Status->SetText("001-002-003-004-005-006-007-008"); },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         // Six numbers and the count fill the entry, so 007 and 008 are dropped and the count says
         // 6, not 8.
         EXPECT_EQ(command_at(disk, F::cd2_control, 1), (std::vector<int>{6, 1, 2, 3, 4, 5, 6}));
         EXPECT_EQ(byte_at(disk, F::cd2_status), 0) << "the next field is untouched";
     }},
    {"drawer_alarm_300_stores_44_and_responses_their_low_bits",
     {},
     nullptr,
     [](bo::TTerm_frm& f) {
         EXPECT_EQ(f.DrawerPage.Edit13P4->Text(), "0");
         f.DrawerPage.Edit13P4->SetText("300");
         f.DrawerPage.Drawer2.ClosedResponse->SetText("257");
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         // One byte is stored, so 300 becomes 300 - 256 = 44, and 257 in the closed response
         // becomes 1.
         EXPECT_EQ(byte_at(disk, F::cd_open_alarm), 44);
         EXPECT_EQ(byte_at(disk, F::cd2_status, 1), 1);
     }},
    {"empty_drawer_alarm_stores_0_and_shows_0",
     {},
     [](shared::TTermTag& t) { set_byte(t, F::cd_open_alarm, 30); },
     [](bo::TTerm_frm& f) { f.DrawerPage.Edit13P4->SetText(""); },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         EXPECT_EQ(byte_at(disk, F::cd_open_alarm), 0);
         f.DisplayTerminal();
         EXPECT_EQ(f.DrawerPage.Edit13P4->Text(), "0");
     }},
    {"cash_drawer_object_saves_the_switch_column_and_receipt_boxes",
     {},
     [](shared::TTermTag& t) { t.writeReceiptCancelSale(true); },
     [](bo::TTerm_frm& f) {
         // These boxes stand on the Misc and Receipt pages. One goes from set to cleared and two
         // from cleared to set, so both directions are covered.
         EXPECT_TRUE(f.MiscPage.chkbxReceiptCancelSale->isChecked());
         f.MiscPage.chkbxReceiptCancelSale->setChecked(false);
         f.MiscPage.chkbxPromptPostalCode->setChecked(true);
         f.ReceiptPage.chkbxSuppressZeroQty->setChecked(true);
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         EXPECT_EQ(byte_at(disk, F::receipt_cancel_sale), 0);
         EXPECT_EQ(byte_at(disk, F::prompt_postal_code), 1);
         EXPECT_EQ(byte_at(disk, F::suppress_zero_qty), 1);
     }},
    {"opening_sentinel_percent_stores_37",
     {},
     nullptr,
     [](bo::TTerm_frm& f) {
         EXPECT_EQ(f.MsrPage.Edit41P5b->Text(), "") << "a stored 0";
         f.MsrPage.Edit41P5b->SetText("%");
     },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         // 37 is the character code of the percent sign; the field holds one character, not a
         // number typed as digits.
         EXPECT_EQ(byte_at(disk, F::msr_User_Sentinel), 37);
         f.DisplayTerminal();
         EXPECT_EQ(f.MsrPage.Edit41P5b->Text(), "%");
     }},
    {"scanner_addresses_select_their_items_or_show_the_hex_text",
     {},
     [](shared::TTermTag& t) {
         // In hexadecimal these are 0x3F8, 0x2F8 and 0x3E9. The first two are items of the list
         // and appear in its own spelling, "03F8" and "02F8"; the third is not, and appears as
         // "03e9" with no item selected.
         set_u16(t, F::bc_address, 1016);
         set_u16(t, F::hh_address, 760);
         set_u16(t, F::sc_address, 1001);
     },
     [](bo::TTerm_frm& f) {
         EXPECT_EQ(text_of(f.ScannerPage.Serial.Address), "03F8");
         EXPECT_EQ(f.ScannerPage.Serial.Address->currentIndex(), 1);
         EXPECT_EQ(text_of(f.HandheldPage.Serial.Address), "02F8");
         EXPECT_EQ(f.ScalePage.Serial.Address->currentIndex(), -1);
         EXPECT_EQ(text_of(f.ScalePage.Serial.Address), "03e9");
         f.ScannerPage.Serial.Address->setCurrentIndex(2);
         f.HandheldPage.Serial.Address->setCurrentIndex(0); // "Default"
         // Typing the word must store the same 0 as choosing the item does for the handheld.
         f.ScalePage.Serial.Address->setEditText("Default");
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         EXPECT_EQ(u16_at(disk, F::bc_address), 0x2F8);
         EXPECT_EQ(u16_at(disk, F::hh_address), 0);
         EXPECT_EQ(u16_at(disk, F::sc_address), 0);
     }},
    {"scanner_irq_5_stores_6",
     {},
     nullptr,
     [](bo::TTerm_frm& f) {
         // The stored byte is not the IRQ number itself: the item reading "5" comes out as 6.
         f.ScannerPage.Serial.Irq->setCurrentIndex(f.ScannerPage.Serial.Irq->findText("5"));
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) { EXPECT_EQ(byte_at(disk, F::bc_irq), 6); }},
    {"baud_38400_shows_no_item_and_a_chosen_rate_is_stored",
     {},
     [](shared::TTermTag& t) {
         // Both devices start with a rate that the list lacks. The scanner is left alone and must
         // keep it, while the card reader gets a new one, so a save must treat the two separately.
         set_u32(t, F::bc_baud, 38400);
         set_u32(t, F::msr_baud, 38400);
     },
     [](bo::TTerm_frm& f) {
         EXPECT_EQ(f.ScannerPage.Serial.Baud->currentIndex(), -1);
         f.MsrPage.Serial.Baud->setCurrentIndex(f.MsrPage.Serial.Baud->findText("9600"));
     },
     [](bo::TTerm_frm&, shared::TTermTag& disk) {
         EXPECT_EQ(u32_at(disk, F::bc_baud), 38400u);
         EXPECT_EQ(u32_at(disk, F::msr_baud), 9600u);
     }},
    {"cheque_reader_type_and_reject_track_1_mark_the_record",
     {},
     nullptr,
     [](bo::TTerm_frm& f) {
         f.MicrPage.Page5c_ComboBox1->setCurrentIndex(1);
         // Resets the changed state, so that the next check sees the effect of the reject box
         // alone.
         f.MarkAllClean();
         f.MsrPage.CheckBox3_5b->setChecked(true);
         EXPECT_FALSE(f.TermClean());
         f.MarkAllClean();
         // After the second reset, setting index 1 again would send no signal. Moving to 0 and
         // back marks the record for saving. The reject box's value is expected on disk as well:
         // the reset clears the mark, not the values.
         f.MicrPage.Page5c_ComboBox1->setCurrentIndex(0);
         f.MicrPage.Page5c_ComboBox1->setCurrentIndex(1);
     },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         EXPECT_EQ(byte_at(disk, F::chk_reader_type), 1);
         EXPECT_EQ(byte_at(disk, F::MagStripeRejectTrack1), 1);
         EXPECT_EQ(f.MicrPage.CaptionStrip->text().toStdString(), "Cheque Reader - MICR");
     }},
    {"display_suffix_command_and_scale_type",
     {},
     nullptr,
     [](bo::TTerm_frm& f) {
         f.DisplayPage.Commands[6]->SetText("013-010");
         f.ScalePage.ComboBox31P8->setCurrentIndex(12);
     },
     [](bo::TTerm_frm& f, shared::TTermTag& disk) {
         // Commands[6] belongs to entry 6 of the field, so this also checks the step from one
         // entry to the next.
         EXPECT_EQ(command_at(disk, F::ad_control, 6), (std::vector<int>{2, 13, 10}));
         EXPECT_EQ(byte_at(disk, F::sc_type), 12);
         EXPECT_EQ(text_of(f.ScalePage.ComboBox31P8), "CAS PD-2Z");
     }},
};
INSTANTIATE_TEST_SUITE_P(Pages, TermDevicePageEdits, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// --- form rules ---

TEST_F(TermDevicePagesTest, MarkupThatIsNotANumberIsClearedAndTheBoxGetsTheFocus) {
    write_record(nullptr);
    auto& f = open();
    // The form starts on another page, so the jump to Page7 below can only come from the check of
    // the markup.
    EXPECT_EQ(f.Notebook1->currentWidget()->objectName().toStdString(), "Root Page");
    bo::EditBox* markup = f.CreditPage.edPreAuthPercentMarkup;
    {
        // With its signals blocked the box holds "12a" without the form knowing, so the check has
        // to happen at the next change of any other control.
        const QSignalBlocker quiet(markup); // typed, its change not yet seen
        markup->SetText("12a");
    }
    EXPECT_EQ(markup->Text(), "12a");
    // A change on the Scanner page is enough: the form then looks at the markup, clears it, turns
    // to its page and gives it the focus.
    f.ScannerPage.CheckBoxP5_G1_1->setChecked(true); // the next change
    EXPECT_EQ(markup->Text(), "");
    EXPECT_EQ(f.Notebook1->currentWidget()->objectName().toStdString(), "Page7");
    EXPECT_EQ(f.focusWidget(), markup);
    markup->SetText("12");
    EXPECT_EQ(markup->Text(), "12");
}

TEST_F(TermDevicePagesTest, DigitBoxesDropOtherKeys) {
    write_record(nullptr);
    auto& f = open();
    for (bo::EditBox* box : {f.ScannerPage.Edit36P5, f.MsrPage.Edit45P5b}) {
        // The letter and the period are dropped, leaving "12", and Backspace then removes the 2. A
        // filter that let only digits through would block Backspace too and leave "12".
        const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_1, "1"},
                                                        {Qt::Key_A, "a"},
                                                        {Qt::Key_2, "2"},
                                                        {Qt::Key_Period, "."},
                                                        {Qt::Key_Backspace, "\b"}};
        for (const auto& [key, text] : keys) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
            QApplication::sendEvent(box, &press);
        }
        EXPECT_EQ(box->Text(), "1") << box->objectName().toStdString();
    }
}

TEST_F(TermDevicePagesTest, AddressBoxesTakeFourTypedCharacters) {
    write_record(nullptr);
    auto& f = open();
    QComboBox* address = f.DisplayPage.Serial.Address;
    EXPECT_EQ(text_of(address), "Default");
    // Selects "Default" so that the first key replaces it; otherwise the word would already exceed
    // the four characters.
    address->lineEdit()->selectAll();
    for (const char* key : {"1", "2", "a", "b", "c"}) {
        // The line edit inserts the text carried by the event, so the key code may stay unknown.
        // The fifth key, "c", must be refused.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(address->lineEdit(), &press);
    }
    EXPECT_EQ(text_of(address), "12ab");
    ASSERT_FALSE(f.TermClean());
    f.SaveTerminal();
    shared::TTermTag disk(term_dir(kTerminal), "Termtag.dat");
    // The typed text is read as hexadecimal, and its lower case letters count the same as upper
    // case ones.
    EXPECT_EQ(u16_at(disk, F::ad_address), 0x12AB);
}

// --- copy and paste ---

TEST_F(TermDevicePagesTest, PastingThisPageTakesThePagesOwnValuesAndTheSwitchesTheCashDrawerBinds) {
    // Gives the source terminal values that differ from those of a fresh record, so that each
    // pasted field can be told from one that was left alone. The scanner's strip length is set as
    // well, although that page is not going to be pasted.
    write_record([](shared::TTermTag& t) {
        t.writeReceiptCancelSale(true);
        t.writeSuppressZeroQty(true);
        set_byte(t, F::cd_open_alarm, 15);
        set_byte(t, F::msr_User_ID_Length, 8);
        set_byte(t, F::chk_reader_type, 1);
        set_byte(t, F::bc_strip_lead, 2);
    });
    make_terminal(5);
    auto& f = open();
    // Makes sure that the copy below is taken from the prepared terminal and pasted into the other
    // one.
    ASSERT_EQ(f.Current()->TerminalNumber, kTerminal);
    select(node_of(5));
    ASSERT_EQ(f.Current()->TerminalNumber, 5);

    // Nothing copied yet: the Scanner page keeps its controls.
    select(page("Page5")->Node);
    // With nothing copied the call must change no control and must not mark the record as changed.
    f.PasteThisPageClick();
    EXPECT_EQ(f.ScannerPage.Edit36P5->Text(), "");
    EXPECT_TRUE(f.TermClean());

    select(node_of(kTerminal));
    // The copy is taken while the source terminal is selected; selecting terminal 5 afterwards
    // must not paste anything by itself, which the check after it confirms.
    f.Copy1Click();
    select(node_of(5));
    EXPECT_FALSE(f.MiscPage.chkbxReceiptCancelSale->isChecked());
    // The page that is selected decides what a paste takes over, so each page is selected first.
    // Page5 is left out on purpose.
    for (const char* name : {"Page4", "Page5b", "Page5c"}) {
        select(page(name)->Node);
        f.PasteThisPageClick();
    }
    // This box and the one on the Receipt page changed although neither page was pasted: their
    // switches come along with the cash drawer's bindings.
    EXPECT_TRUE(f.MiscPage.chkbxReceiptCancelSale->isChecked());
    EXPECT_TRUE(f.ReceiptPage.chkbxSuppressZeroQty->isChecked());
    EXPECT_EQ(f.DrawerPage.Edit13P4->Text(), "15");
    EXPECT_EQ(f.MsrPage.Edit43P5b->Text(), "8");
    EXPECT_EQ(f.MicrPage.Page5c_ComboBox1->currentIndex(), 1);
    EXPECT_EQ(f.ScannerPage.Edit36P5->Text(), "") << "the Scanner page is not pasted";
    EXPECT_FALSE(f.TermClean());
    f.SaveTerminal();
    shared::TTermTag disk(term_dir(5), "Termtag.dat");
    EXPECT_EQ(byte_at(disk, F::receipt_cancel_sale), 1);
    EXPECT_EQ(byte_at(disk, F::suppress_zero_qty), 1);
    EXPECT_EQ(byte_at(disk, F::cd_open_alarm), 15);
    EXPECT_EQ(byte_at(disk, F::msr_User_ID_Length), 8);
    EXPECT_EQ(byte_at(disk, F::chk_reader_type), 1);
    // The source has 2 here. A paste that took the whole record and not just the page's own fields
    // would bring it along.
    EXPECT_EQ(byte_at(disk, F::bc_strip_lead), 0);
    // Terminal 5 must keep its own number after receiving values from another terminal.
    EXPECT_EQ(disk.readterminal_num(), 5);
}

} // namespace
