// The receivables, customer, head-office transfer, gift card and staff pages of the store form:
// round trips through the bytes of StoreTag.Dat, ApplTag.Dat, AccTag.Dat and I_CUSMAN.ENG, the
// values a control cannot show, the mirrored boxes, the gift card boxes and head-office mode.
#include "backoffice/config/store_customer_pages.h"
#include "store_form_recalc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/config/membership_letters.h"
#include "platform/binary/record_image.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/register_context.h"
#include "shared/settings/acctag.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace {

using bo::StoreRecord;
using shared::StoreTagField;

// Gives the byte position of one entry of a store field inside the record image, from the shared
// field table. Repeated fields lie back to back, so entry 19 of a one-byte field is 19 bytes past
// the field's start. The entry is not checked against the field's count, so callers must stay
// inside it.
std::size_t cust_test_at(StoreTagField id, int entry = 0) {
    const auto& f = shared::storetag_field(id);
    return f.offset + static_cast<std::size_t>(entry) * f.width;
}

// Where two files first differ ("same" when they do not), for short failure texts.
std::string cust_test_diff(const std::string& a, const std::string& b) {
    // Equal contents leave here, so the text built below always describes a real difference, in
    // the bytes or in the length.
    if (a == b) return "same";
    std::size_t i = 0;
    // Stops at the end of the shorter text. When one is the start of the other, as "abc" and
    // "abcd", the position reported is the shorter length: "size 3 vs 4, first difference at 3".
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return "size " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(i);
}

// Fixture for the five pages. A test writes the data files first, then calls open(), works on the
// controls by their object names, saves through the form and reads the files again. The checks are
// made on file bytes, so a field stored at the wrong offset or width shows up even when the form
// would read its own mistake back correctly.
class StoreCustomerPagesTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        // A static setting of the form class, so it has to be in place before open() makes a form
        // and is set again for each test.
        bo::TStor_frm::SetCalledFromMenu(true);
        testsupport::make_dirs(data());
        testsupport::make_dirs(office());
        ctx.DataDir = data();
        ctx.winprog = data();
        ctx.current_directory = office();
        // SysTag.Dat lies in the office directory and names the data directory. The context is
        // given the same two paths, so whichever source is asked leads to the files the tests
        // write.
        shared::TSysTag sys(office(), "SysTag.Dat");
        sys.writedata_directory(data());
        ASSERT_TRUE(sys.Post());
    }
    std::string data() const { return dir.file("data"); }
    std::string office() const { return dir.file("office"); }
    std::string file(const char* name) const { return data() + "/" + name; }
    std::string bytes_of(const char* name) const { return testsupport::read_whole_file(file(name)); }

    // Every field of the five pages set to a value its control shows.
    static void fill_pages(shared::TStoreTag& s) {
        // The image is a view of the record's own bytes, not a copy. What the small writers below
        // put into it is therefore part of s and goes to disk with its Post.
        const auto image = s.image();
        auto put8 = [&](StoreTagField id, std::uint8_t v, int entry = 0) { image[cust_test_at(id, entry)] = v; };
        auto put16 = [&](StoreTagField id, std::int16_t v) {
            // Two bytes, low byte first: 5 is stored as 05 00. The cast keeps the bit pattern of a
            // negative number.
            platform::put_u16le(image.data() + cust_test_at(id), static_cast<std::uint16_t>(v));
        };
        // The floating point fields are copied as raw bytes, since their place in the record need
        // not be aligned for a double or a float.
        auto putd = [&](StoreTagField id, double v) { std::memcpy(image.data() + cust_test_at(id), &v, sizeof v); };
        auto putf = [&](StoreTagField id, float v) { std::memcpy(image.data() + cust_test_at(id), &v, sizeof v); };
        auto puttext = [&](StoreTagField id, const std::string& t) {
            // The whole field is cleared before the text goes in, so a short text such as "SP01"
            // leaves zeros and no rest of an older value. The copy takes the length of the text,
            // so a caller must pass one that fits the field.
            std::memset(image.data() + cust_test_at(id), 0, shared::storetag_field(id).size());
            std::memcpy(image.data() + cust_test_at(id), t.data(), t.size());
        };
        s.writestore_num(3);
        s.writelocation(true); // as the store page stores it
        put8(StoreTagField::Default_AR_Type, 1);
        put8(StoreTagField::on_acct_type, 7);
        put8(StoreTagField::customer_profile, 1);
        put16(StoreTagField::customer_Profile_row, 5);
        put16(StoreTagField::customer_Profile_col, 40);
        put8(StoreTagField::points_loyalty_program, 1);
        putd(StoreTagField::points_single_point_value, 0.0125);
        putd(StoreTagField::points_percentage, 2.5);
        putd(StoreTagField::points_threshhold, 100);
        putd(StoreTagField::points_redemption_multiple, 50);
        put8(StoreTagField::taxes_points_eligible, 1);
        put8(StoreTagField::points_calculation_based_on, 1);
        put8(StoreTagField::award_points_on_redemption, 1);
        put8(StoreTagField::points_redemption_by_Item, 1);
        putd(StoreTagField::points_redemption_minimum, 500);
        putd(StoreTagField::points_awarded_total_maximum, 99999);
        put8(StoreTagField::support_air_miles, 1);
        puttext(StoreTagField::air_miles_sponsor_code, "SP01");
        puttext(StoreTagField::air_miles_offer_code, "OFFER123");
        puttext(StoreTagField::air_miles_location_code, "LOC9");
        putf(StoreTagField::air_miles_standard_threshhold, 2.5f);
        // Position boxes get 1 to 20 and the search boxes further down 30 to 39. As neighbours
        // differ, a box bound to the wrong entry shows a wrong number.
        for (int i = 0; i < 20; ++i)
            put8(StoreTagField::cust_fieldpos, static_cast<std::uint8_t>(i + 1), i);
        // Replaces the 20 the loop stored in the last entry. The byte is shown as a signed number,
        // 200 - 256 = -56, which tells a signed reading from an unsigned one.
        put8(StoreTagField::cust_fieldpos, 200, 19); // shown -56
        for (int i = 0; i < 10; ++i)
            put8(StoreTagField::cust_fieldposSearch, static_cast<std::uint8_t>(30 + i), i);
        put8(StoreTagField::customer_lead_zeros, 1);
        put8(StoreTagField::support_customer_reward_program, 1);
        puttext(StoreTagField::customer_reward_gc_product_code, "REWARDCARD00001");
        put16(StoreTagField::customer_reward_rebate_dept, 42);
        for (StoreTagField id :
             {StoreTagField::updateho_customer, StoreTagField::updateho_plu, StoreTagField::updateho_dept,
              StoreTagField::updateho_category, StoreTagField::updateho_vendor, StoreTagField::updateho_style,
              StoreTagField::updateho_matrix, StoreTagField::updateho_family, StoreTagField::updateho_sub_dept})
            put8(id, 1);
        // The field behind two boxes that exclude each other: 1 ticks GroupBox30CheckBox1, 2 ticks
        // GroupBox30CheckBox2, and a value such as 3 ticks neither.
        put8(StoreTagField::updateho_onhands, 2);
        put8(StoreTagField::GC_host, 1);
        put8(StoreTagField::GC_type, 1);
        puttext(StoreTagField::GC_IPAddress, "10.1.2.3");
        puttext(StoreTagField::GC_RoutingAddress, "50100");
        puttext(StoreTagField::GC_usernum, "12345");
        puttext(StoreTagField::GC_userpin, "9876");
        put16(StoreTagField::GC_days_become_effective, 3);
        // A stored zero must appear as "0" in its box and not as an empty text, which the first
        // test checks.
        put16(StoreTagField::GC_days_reward_become_effective, 0);
        put8(StoreTagField::staff_points_program, 1);
        putd(StoreTagField::staff_points_percentage, 1.5);
        putd(StoreTagField::staff_points_threshhold, 20);
        puttext(StoreTagField::staffsale_category, "STAFF");
        put8(StoreTagField::allow_discounts_on_sales_items, 1);
    }
    // The full set of values goes in first and the change runs after it, so a test states only the
    // bytes in which it differs. An ASSERT that fails here leaves this helper but not the calling
    // test, which goes on with whatever file is there.
    template <class Change> void write_store(Change change) {
        shared::TStoreTag s(data(), "StoreTag.Dat");
        fill_pages(s);
        change(s);
        ASSERT_TRUE(s.Post());
    }
    void write_store() {
        write_store([](shared::TStoreTag&) {});
    }
    // The application record as the store's save writes it, with the receivables choice.
    void write_application(std::uint8_t entries, std::uint8_t auto_post, bool history = true) {
        shared::TInventTag a(data(), "ApplTag.Dat");
        // Starts from what a store's save would write, so that a later save by the form finds the
        // remaining bytes already as it would leave them and the comparison of whole files can
        // hold.
        shared::write_store_save_defaults(a, "", false);
        a.image()[442] = entries;
        a.image()[443] = auto_post;
        // Twelve characters fill bytes 445 to 456. They let a test see whether a choice clears the
        // text or leaves it.
        std::memcpy(a.image().data() + 445, "ARPOSTTEXT12", 12);
        // Byte 461 is what CheckBox45 and its twin CheckBox29 show.
        a.image()[461] = history ? 1 : 0;
        ASSERT_TRUE(a.Post());
    }
    void write_receivables() {
        shared::TACCTag acc(data());
        // Four different numbers, so that two receivables boxes bound the wrong way round would be
        // noticed.
        acc.writeNextBatch(77);
        acc.writeInvoiceType(11);
        acc.writeCreditNoteType(12);
        acc.writeReceiptType(13);
        ASSERT_TRUE(acc.Post());
    }
    // The customer form texts: captions 1 and 2, a 20-character caption 10, flags.
    void write_customer_texts(const char flags[10]) {
        // Captions lie in slots of 21 bytes from 1113, 20 characters and a zero. Caption 2 starts
        // at 1134 and caption 10 at 1113 + 189 = 1302, which ends just before the ten print flags
        // at 1323 to 1332.
        std::string image(2276, '\0');
        image.replace(0, 7, "Clients");
        image.replace(1113, 7, "Anniver");
        image.replace(1134, 6, "Spouse");
        image.replace(1113 + 21 * 9, 20, "ABCDEFGHIJKLMNOPQRST");
        // The length is given because the flags are ten plain characters without a closing zero.
        image.replace(1323, 10, std::string(flags, 10));
        testsupport::write_binary_file(file("I_CUSMAN.ENG"), std::vector<std::uint8_t>(image.begin(), image.end()));
    }

    bo::TStor_frm& open() {
        // The old form goes before the new one is built; assignment alone would build the second
        // while the first still lives. References a test holds from an earlier open() are dead
        // after this line.
        form.reset();
        form = std::make_unique<bo::TStor_frm>(ctx, ui, clock, nullptr, nullptr, false, config_test::no_actual_cost_recalc());
        return *form;
    }
    template <class T> T& control(const char* name) {
        // Looks the control up by object name and by type. A missing name or a control of another
        // class throws, which GoogleTest reports as a failure of that test instead of a crash on a
        // null pointer.
        T* c = form->findChild<T*>(QString::fromLatin1(name));
        if (!c) throw std::runtime_error(std::string("no control ") + name);
        return *c;
    }
    std::string text(const char* name) { return control<QLineEdit>(name).text().toStdString(); }
    void type(const char* name, const std::string& value) {
        control<QLineEdit>(name).setText(QString::fromStdString(value));
    }
    bool checked(const char* name) { return control<QCheckBox>(name).isChecked(); }
    std::string item(const char* name) { return control<QComboBox>(name).currentText().toStdString(); }
    bo::StoreCustomerPages& pages() { return *form->CustomerPages; }
    std::vector<std::string> tree() {
        std::vector<std::string> captions;
        // The page captions are the direct children of the first top-level item, in the order the
        // tree shows them.
        QTreeWidgetItem* root = form->TreeView->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            captions.push_back(root->child(i)->text(0).toStdString());
        return captions;
    }

    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    // Takes ui by reference and so has to be declared after it; members are built in the order
    // they stand here.
    platform::ui::ScopedUi scoped{ui};
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    // Declared last and so destroyed first, while the context, the scripted user interface and the
    // clock it was made with still exist.
    std::unique_ptr<bo::TStor_frm> form;
};

// One pass over the load and save of all the pages: the files are written with known values, each
// control is compared with its value, then the form saves and the four files must be byte for byte
// what they were.
TEST_F(StoreCustomerPagesTest, EveryFieldLoadsIntoItsControlAndUnchangedSavesWriteTheSameFiles) {
    write_store();
    write_application(1, 1);
    write_receivables();
    const char flags[10] = {'Y', 'N', 'y', 'Y', 'N', 'N', 'N', 'N', 'N', 'Y'};
    write_customer_texts(flags);
    // Taken before the form is opened, so a file altered by loading alone would also count as a
    // difference.
    const std::string store_before = bytes_of("StoreTag.Dat");
    const std::string appl_before = bytes_of("ApplTag.Dat");
    const std::string acc_before = bytes_of("AccTag.Dat");
    const std::string cus_before = bytes_of("I_CUSMAN.ENG");
    auto& f = open();
    struct Shown {
        const char* control;
        const char* text;
    };
    const Shown boxes[] = {
        {"Edit3P14", "77"},           {"Edit4P14", "11"},           {"Edit5P14", "12"},
        {"Edit6P14", "13"},           {"Edit7P14", "7"},            {"EditGr17E1", "5"},
        {"EditGr17E2", "40"},         {"EditGr18E1", "0.0125"},     {"EditGr18E3", "2.5"},
        {"EditGr18E4", "100"},        {"EditGr18E5", "50"},         {"EditGr18E8", "500"},
        {"EditGr18E7", "99999"},      {"EditGr20E1", "SP01"},       {"EditGr20E3", "OFFER123"},
        {"EditGr20E4", "LOC9"},       {"EditGr20E5", "2.5"},        {"CUST_LAST_NAME", "1"},
        {"CUST_TAX3_EXEMPTION", "19"}, {"CUST_BIRTHDATE", "-56"},   {"EditCC1", "30"},
        {"EditCC10", "39"},           {"CUST_TAX4_EXEMPTION", ""},  {"edCustomerRewardGcProductCode", "REWARDCARD00001"},
        {"edCustomerRewardRebateDept", "42"}, {"EditCustom01", "Anniver"}, {"EditCustom02", "Spouse"},
        {"EditCustom03", ""},         {"EditCustom10", "ABCDEFGHIJKLMNOPQRST"},
        {"EditGiftC3", "10.1.2.3"},   {"EditGiftC4", "50100"},      {"EditGiftC5", "12345"},
        {"EditGiftC6", "9876"},       {"edGcDaysBecomeEffective", "3"}, {"edGcDaysRewardBecomeEffective", "0"},
        {"EditGr27E1", "1.5"},        {"EditGr27E2", "20"},         {"EditGr27E3", "STAFF"},
    };
    for (const Shown& b : boxes)
        EXPECT_EQ(text(b.control), b.text) << b.control;
    // The space at the end belongs to the list's item. The comparison is exact, so it has to stay
    // in the expected text.
    EXPECT_EQ(item("ComboBoxGrp10E1"), "Yes: Automatic Post ");
    EXPECT_EQ(item("Edit8P14"), "BROUGHT FORWARD");
    EXPECT_EQ(item("EditGr18E6"), "Item");
    EXPECT_EQ(item("ComboBoxGiftC1"), "Givex");
    EXPECT_EQ(item("ComboBoxGiftC2"), "TCP/IP");
    // Of the print flags written above, those with an upper case Y are expected here. Flag 3 holds
    // a lower case y and is expected clear in the loop that follows.
    for (const char* box :
         {"CheckBoxGrp17C1", "CheckBoxGr18C1", "CheckBoxGr18C2", "CheckBoxGr18C3", "CheckBoxGr18C4", "CheckBoxGr20C1",
          "CUST_LEAD_ZEROS", "chkbxSupportCustomerRewardProgram", "CheckBox35", "CheckBox36", "CheckBox37", "CheckBox38",
          "CheckBox39", "CheckBox40", "CheckBox41", "CheckBox42", "CheckBox43", "CheckBox44", "CheckBox45",
          "GroupBox30CheckBox2", "CheckBoxEditGr27", "CheckBoxPag17B2", "printCustomField1", "printCustomField4",
          "printCustomField10"})
        EXPECT_TRUE(checked(box)) << box;
    for (const char* box : {"GroupBox30CheckBox1", "printCustomField2", "printCustomField3"})
        EXPECT_FALSE(checked(box)) << box;
    // The PIN box shows mask characters only.
    EXPECT_EQ(control<QLineEdit>("EditGiftC6").echoMode(), QLineEdit::Password);
    EXPECT_NE(control<QLineEdit>("EditGiftC6").displayText().toStdString(), "9876");
    // Loading sets the controls from code, and that must not count as an edit by the user.
    EXPECT_FALSE(f.AnyChanged());

    // Every record of these pages written without a change: the same bytes.
    for (StoreRecord r : {StoreRecord::Application, StoreRecord::Receivables, StoreRecord::CustomerTexts})
        f.SetChanged(r, true);
    f.SaveTerminal();
    // The cleared flags are how the test sees that the save went through. If they are still set,
    // the transcript shows which messages came up.
    EXPECT_FALSE(f.AnyChanged()) << ui.transcript();
    EXPECT_EQ(cust_test_diff(bytes_of("StoreTag.Dat"), store_before), "same");
    EXPECT_EQ(cust_test_diff(bytes_of("ApplTag.Dat"), appl_before), "same");
    EXPECT_EQ(cust_test_diff(bytes_of("AccTag.Dat"), acc_before), "same");
    EXPECT_EQ(cust_test_diff(bytes_of("I_CUSMAN.ENG"), cus_before), "same");
}

TEST_F(StoreCustomerPagesTest, TheReceivablesChoiceComesFromTheApplicationRecordAndNoClearsIt) {
    // The two application bytes behind the choice, 442 and 443, and the list item they should
    // select.
    struct Case {
        std::uint8_t entries, auto_post;
        const char* shown;
    };
    // A zero in the first byte means "No" whatever the second holds, as the pair 0 and 1 shows.
    // With a 1 in the first, the second picks manual or automatic; 5 matches no item and leaves
    // the list without a selection.
    for (const Case& c : {Case{0, 1, "No"}, Case{1, 0, "Yes: Manual Post"}, Case{1, 1, "Yes: Automatic Post "},
                          Case{1, 5, ""}}) {
        write_store();
        write_application(c.entries, c.auto_post);
        open();
        EXPECT_EQ(item("ComboBoxGrp10E1"), c.shown) << int(c.entries) << int(c.auto_post);
    }
    write_application(1, 1);
    write_receivables();
    auto& f = open();
    int changes = 0;
    // Assigning the hook replaces any routine set before. A change of the choice then only raises
    // the count through it, which lets the test tell how often the rule was run.
    pages().ReceivablesChoiceChanged = [&] { ++changes; };
    // The list stood on "Yes: Automatic Post " from the file, so index 0 is a real change. Qt
    // sends no change signal when the same index is set again.
    control<QComboBox>("ComboBoxGrp10E1").setCurrentIndex(0);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(f.Changed(StoreRecord::Application));
    // The choice is kept in the application record, so the receivables record must stay unmarked
    // until one of its own boxes is edited.
    EXPECT_FALSE(f.Changed(StoreRecord::Receivables));
    // With "No" the receivables boxes are still there and still saved when changed.
    EXPECT_TRUE(control<QWidget>("ReceivablesPanel").isVisibleTo(f.NotebookPage("ACCPage")));
    type("Edit3P14", "123");
    EXPECT_TRUE(f.Changed(StoreRecord::Receivables));
    f.SaveTerminal();
    EXPECT_FALSE(f.AnyChanged()) << ui.transcript();
    const std::string appl = bytes_of("ApplTag.Dat");
    // "No" writes zero to both bytes and clears 13 bytes from 445, one more than the twelve
    // characters the helper put there.
    EXPECT_EQ(appl[442], 0);
    EXPECT_EQ(appl[443], 0);
    EXPECT_EQ(appl.substr(445, 13), std::string(13, '\0'));
    // After the save the choice is selected from the record again, and its rule ran again.
    EXPECT_EQ(item("ComboBoxGrp10E1"), "No");
    EXPECT_EQ(changes, 2);
    const std::string acc = bytes_of("AccTag.Dat");
    // The next batch number is kept as text with a closing zero, so 123 takes four bytes from 112.
    EXPECT_EQ(acc.substr(112, 4), std::string("123\0", 4));
    // Numbers whose boxes were not edited come through the save as they were written.
    EXPECT_EQ(shared::TACCTag(data()).readInvoiceType(), 11);
    EXPECT_EQ(shared::TACCTag(data()).readReceiptType(), 13);

    // "Yes: Manual Post": 1 and 0; the text at 445 is left as it was.
    write_application(0, 0);
    auto& g = open();
    control<QComboBox>("ComboBoxGrp10E1").setCurrentIndex(1);
    g.SaveTerminal();
    const std::string manual = bytes_of("ApplTag.Dat");
    EXPECT_EQ(manual[442], 1);
    EXPECT_EQ(manual[443], 0);
    EXPECT_EQ(manual.substr(445, 12), "ARPOSTTEXT12");
}

TEST_F(StoreCustomerPagesTest, ValuesTheControlsCannotShowStayUntilTheControlChanges) {
    // Neither value has a control state of its own: the list offers items for 0 and 1, and the two
    // boxes stand for 1 and 2.
    write_store([](shared::TStoreTag& s) {
        s.image()[cust_test_at(StoreTagField::points_calculation_based_on)] = 2;
        s.image()[cust_test_at(StoreTagField::updateho_onhands)] = 3;
    });
    auto& f = open();
    // With 2 stored the list falls back to its first item. Saving what is shown would turn the 2
    // into 0, which is what the checks after the save rule out.
    EXPECT_EQ(item("EditGr18E6"), "Subtotal");
    EXPECT_FALSE(checked("GroupBox30CheckBox1"));
    EXPECT_FALSE(checked("GroupBox30CheckBox2"));
    // Without some edit the record might not be written at all, and the two kept values would
    // prove nothing. The 6 read back below shows that the file was really rewritten.
    type("EditGr17E1", "6"); // another change of the store record
    f.SaveTerminal();
    shared::TStoreTag kept(data(), "StoreTag.Dat");
    EXPECT_EQ(kept.image()[cust_test_at(StoreTagField::points_calculation_based_on)], 2);
    EXPECT_EQ(kept.image()[cust_test_at(StoreTagField::updateho_onhands)], 3);
    EXPECT_EQ(platform::get_u16le(kept.image().data() + cust_test_at(StoreTagField::customer_Profile_row)), 6);

    // From here on the controls themselves are changed, so what they show now replaces the odd
    // stored values: item 1 gives 1 and the second box gives 2.
    control<QComboBox>("EditGr18E6").setCurrentIndex(1);
    control<QCheckBox>("GroupBox30CheckBox2").setChecked(true);
    EXPECT_TRUE(f.Changed(StoreRecord::Store));
    f.SaveTerminal();
    shared::TStoreTag changed(data(), "StoreTag.Dat");
    EXPECT_EQ(changed.image()[cust_test_at(StoreTagField::points_calculation_based_on)], 1);
    EXPECT_EQ(changed.image()[cust_test_at(StoreTagField::updateho_onhands)], 2);
    // One box is cleared before the other is ticked, so the stored value goes from 2 to 1.
    control<QCheckBox>("GroupBox30CheckBox2").setChecked(false);
    control<QCheckBox>("GroupBox30CheckBox1").setChecked(true);
    f.SaveTerminal();
    EXPECT_EQ(shared::TStoreTag(data(), "StoreTag.Dat").image()[cust_test_at(StoreTagField::updateho_onhands)], 1);
}

TEST_F(StoreCustomerPagesTest, PositionBoxesCodesAndTextsKeepToTheirFieldsWidths) {
    write_store();
    auto& f = open();
    // One text typed into a box, the field and entry it belongs to, and the exact bytes expected
    // there after the save.
    struct Typed {
        const char* control;
        const char* typed;
        StoreTagField id;
        int entry;
        std::string stored; // the field's bytes
    };
    // Numbers keep their low byte: 300 - 256 = 44 is hex 2c, and -1 becomes ff. Text that is no
    // number stores 0. Most codes keep room for a closing zero, so nine characters into the
    // nine-byte offer code leave eight, while the ten bytes of staffsale_category are filled to
    // the last.
    const Typed cases[] = {
        {"CUST_FIRST_NAME", "300", StoreTagField::cust_fieldpos, 1, std::string(1, '\x2c')},
        {"CUST_BIRTHDATE", "-1", StoreTagField::cust_fieldpos, 19, std::string(1, '\xff')},
        {"EditCC3", "abc", StoreTagField::cust_fieldposSearch, 2, std::string(1, '\0')},
        {"EditGr20E3", "LOCATION9", StoreTagField::air_miles_offer_code, 0, std::string("LOCATION\0", 9)},
        {"EditGr20E4", "OFFER", StoreTagField::air_miles_location_code, 0, std::string("OFFE\0", 5)},
        {"EditGr27E3", "STAFFSALES1", StoreTagField::staffsale_category, 0, "STAFFSALES"},
        {"edCustomerRewardGcProductCode", "GIFTCARD-CODE-1234", StoreTagField::customer_reward_gc_product_code, 0,
         std::string("GIFTCARD-CODE-1\0", 16)},
        {"edGcDaysRewardBecomeEffective", "x", StoreTagField::GC_days_reward_become_effective, 0,
         std::string(2, '\0')},
    };
    for (const Typed& c : cases)
        type(c.control, c.typed);
    f.SaveTerminal();
    // Read from disk by a new object, so the check does not depend on what the form holds in
    // memory.
    const shared::TStoreTag saved(data(), "StoreTag.Dat");
    for (const Typed& c : cases) {
        const std::size_t at = cust_test_at(c.id, c.entry);
        // Compared by length and not as C strings, so the closing zeros in the expected bytes are
        // checked too.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.image().data()) + at, c.stored.size()), c.stored)
            << c.control;
    }
    // The field after staffsale_category (updateho_onhands) is untouched.
    EXPECT_EQ(saved.image()[cust_test_at(StoreTagField::updateho_onhands)], 2);
}

TEST_F(StoreCustomerPagesTest, CustomCaptionsAndPrintFlagsAreWrittenWhereTheyChanged) {
    write_store();
    // A lower case y shows as a clear box, yet its byte must survive a save that does not touch
    // that box.
    const char flags[10] = {'y', 'Y', 'n', 'N', 'N', 'N', 'N', 'N', 'N', 'N'};
    write_customer_texts(flags);
    {
        // Something after the flags, to see byte 1333 cleared.
        std::string image = bytes_of("I_CUSMAN.ENG");
        image[1333] = 'Z';
        testsupport::write_binary_file(file("I_CUSMAN.ENG"), std::vector<std::uint8_t>(image.begin(), image.end()));
    }
    const std::string before = bytes_of("I_CUSMAN.ENG");
    auto& f = open();
    EXPECT_FALSE(checked("printCustomField1")) << "lower case y";
    EXPECT_TRUE(checked("printCustomField2"));
    // Qt cuts a text set from code to the box's maximum length, so 20 characters are left.
    type("EditCustom01", "A TWENTY-FIVE CHAR CAPTION");
    EXPECT_EQ(text("EditCustom01"), "A TWENTY-FIVE CHAR C") << "the box takes 20";
    control<QLineEdit>("EditCustom01").setMaxLength(32767); // as if pasted past the box's limit
    // With the limit raised all 25 letters reach the box, and it is the save that must cut them to
    // 20 and a zero. Anything longer would run into the second caption at 1134.
    type("EditCustom01", "ABCDEFGHIJKLMNOPQRSTUVWXY");
    control<QCheckBox>("printCustomField3").setChecked(true);
    EXPECT_TRUE(f.Changed(StoreRecord::CustomerTexts));
    f.SaveTerminal();
    EXPECT_FALSE(f.AnyChanged()) << ui.transcript();
    // The expected file is the old one with three edits, so any other altered byte fails the
    // comparison. Flag 3 is byte 1323 + 2 = 1325, and 1333 is the first byte after the ten flags.
    std::string want = before;
    want.replace(1113, 21, std::string("ABCDEFGHIJKLMNOPQRST") + '\0');
    want[1325] = 'Y';
    want[1333] = '\0';
    const std::string after = bytes_of("I_CUSMAN.ENG");
    EXPECT_EQ(cust_test_diff(after, want), "same");
    EXPECT_EQ(after.substr(1134, 6), "Spouse") << "the next slot";
    EXPECT_EQ(after[1323], 'y') << "an untouched flag keeps its byte";

    // Changing the "y" box and back writes "N".
    control<QCheckBox>("printCustomField1").setChecked(true);
    control<QCheckBox>("printCustomField1").setChecked(false);
    // The box now looks as it did when loaded, but it was edited, so its flag is written anew and
    // the lower case y is lost.
    f.SaveTerminal();
    EXPECT_EQ(bytes_of("I_CUSMAN.ENG")[1323], 'N');

    // The register reads the first kCusmanTextBytes of its I_CUSMAN.ENG: the new caption.
    const std::string reg_block = bytes_of(reg::kCusmanFileName).substr(0, reg::kCusmanTextBytes);
    // substr returns fewer bytes without complaint when the file is short, so the length is
    // checked before the caption is read at a fixed place.
    ASSERT_EQ(reg_block.size(), reg::kCusmanTextBytes);
    // Read up to the first zero, which also proves that the caption is closed inside its own slot.
    EXPECT_EQ(std::string(reg_block.c_str() + 1113), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(StoreCustomerPagesTest, TheMirroredBoxesFollowEachOtherAndTheStoringBoxIsSaved) {
    // Both pairs must start clear, so the profile byte is set to 0 here and the history byte in
    // the next line. Ticking then is a change for both boxes of a pair.
    write_store([](shared::TStoreTag& s) { s.image()[cust_test_at(StoreTagField::customer_profile)] = 0; });
    write_application(0, 0, false);
    auto& f = open();
    EXPECT_FALSE(checked("CheckBox35"));
    EXPECT_FALSE(checked("CheckBox45"));
    control<QCheckBox>("CheckBox35").setChecked(true);
    EXPECT_TRUE(checked("CheckBoxGrp17C1"));
    control<QCheckBox>("CheckBox45").setChecked(true);
    EXPECT_TRUE(checked("CheckBox29"));
    // The pairs end in different files: CheckBox35 and CheckBoxGrp17C1 in the store's
    // customer_profile, CheckBox45 and CheckBox29 in byte 461 of the application record. Both
    // records must therefore be marked.
    EXPECT_TRUE(f.Changed(StoreRecord::Store));
    EXPECT_TRUE(f.Changed(StoreRecord::Application));
    f.SaveTerminal();
    EXPECT_EQ(shared::TStoreTag(data(), "StoreTag.Dat").image()[cust_test_at(StoreTagField::customer_profile)], 1);
    EXPECT_EQ(bytes_of("ApplTag.Dat")[461], 1);
    // And the other way round.
    control<QCheckBox>("CheckBoxGrp17C1").setChecked(false);
    EXPECT_FALSE(checked("CheckBox35"));
    control<QCheckBox>("CheckBox29").setChecked(false);
    EXPECT_FALSE(checked("CheckBox45"));
    f.SaveTerminal();
    EXPECT_EQ(shared::TStoreTag(data(), "StoreTag.Dat").image()[cust_test_at(StoreTagField::customer_profile)], 0);
    EXPECT_EQ(bytes_of("ApplTag.Dat")[461], 0);
}

TEST_F(StoreCustomerPagesTest, GiftCardHostCaptionsPinWidthAndBoxesOfAnotherProtocol) {
    write_store();
    auto& f = open();
    auto& host = control<QComboBox>("ComboBoxGiftC1");
    host.setCurrentIndex(2);
    EXPECT_EQ(pages().LabelGiftC5->text().toStdString(), "Terminal ID");
    EXPECT_EQ(pages().LabelGiftC6->text().toStdString(), "Eigen ID");
    // This host sets no captions of its own, so those of the host chosen before it remain. The
    // result depends on the order in which the hosts are picked.
    host.setCurrentIndex(4); // "Orvanta": as before
    EXPECT_EQ(pages().LabelGiftC5->text().toStdString(), "Terminal ID");
    host.setCurrentIndex(1);
    EXPECT_EQ(pages().LabelGiftC5->text().toStdString(), "User ID");
    EXPECT_EQ(pages().LabelGiftC6->text().toStdString(), "PIN");
    // Twenty characters fit the box, but the field has 15 bytes. After the save it must hold the
    // first 14 and a zero.
    type("EditGiftC6", "12345678901234567890");
    EXPECT_EQ(text("EditGiftC6"), "12345678901234567890");
    host.setCurrentIndex(2);
    f.SaveTerminal();
    const shared::TStoreTag saved(data(), "StoreTag.Dat");
    EXPECT_EQ(saved.image()[cust_test_at(StoreTagField::GC_host)], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.image().data()) + cust_test_at(StoreTagField::GC_userpin),
                          15),
              std::string("12345678901234\0", 15));

    // Protocol "None": the boxes show empty and a save keeps the stored values; a box typed
    // into is written.
    write_store([](shared::TStoreTag& s) { s.image()[cust_test_at(StoreTagField::GC_type)] = 0; });
    // The record still holds an address, a user number and a PIN from fill_pages, although the
    // boxes will show nothing for protocol 0.
    const std::string before = bytes_of("StoreTag.Dat");
    auto& g = open();
    EXPECT_EQ(item("ComboBoxGiftC2"), "None");
    for (const char* box : {"EditGiftC3", "EditGiftC4", "EditGiftC5", "EditGiftC6"})
        EXPECT_EQ(text(box), "") << box;
    // Called directly, with no box altered, ahead of the save. The empty boxes must not be written
    // over the stored values.
    g.Edit3Change();
    g.SaveTerminal();
    EXPECT_EQ(cust_test_diff(bytes_of("StoreTag.Dat"), before), "same");
    type("EditGiftC3", "192.168.0.9");
    g.SaveTerminal();
    const shared::TStoreTag typed(data(), "StoreTag.Dat");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(typed.image().data()) + cust_test_at(StoreTagField::GC_IPAddress)),
              "192.168.0.9");
    // Typing into the address box writes that field alone; the user number, whose box is still
    // empty, keeps its stored text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(typed.image().data()) + cust_test_at(StoreTagField::GC_usernum)),
              "12345");
}

TEST_F(StoreCustomerPagesTest, HeadOfficeModeLeavesOutTwoPagesAndTheirFields) {
    // Set before open(), because the form is made from this context and its pages are laid out
    // then.
    ctx.SysHeadOffice = true;
    write_store();
    const std::string before = bytes_of("StoreTag.Dat");
    auto& f = open();
    const std::vector<std::string> captions = tree();
    // An ASSERT, since the next lines read places 12 to 14 of the list.
    ASSERT_EQ(captions.size(), 15u);
    EXPECT_EQ(captions[12], "Accounts Receivable Options");
    EXPECT_EQ(captions[13], "Customer Options");
    EXPECT_EQ(captions[14], "Staff Options");
    // Their controls exist but belong to no page: what is typed there is not stored.
    control<QCheckBox>("CheckBox36").setChecked(false);
    control<QComboBox>("ComboBoxGiftC1").setCurrentIndex(5);
    type("EditGiftC3", "1.1.1.1");
    f.Edit3Change();
    f.SaveTerminal();
    // The tick, the host and the address set above differ from the stored values, so any of them
    // reaching the record would show here.
    EXPECT_EQ(cust_test_diff(bytes_of("StoreTag.Dat"), before), "same");
}

TEST_F(StoreCustomerPagesTest, ACopyWritesThesePagesIntoTheClipboardButAPasteNeverChangesThem) {
    write_store();
    write_application(1, 1);
    auto& f = open();
    f.Copy1Click();
    // The copy holds the pages' values ...
    EXPECT_EQ(f.Clipboard().image()[cust_test_at(StoreTagField::GC_host)], 1);
    EXPECT_EQ(f.Clipboard().image()[cust_test_at(StoreTagField::updateho_onhands)], 2);
    for (int group : {14, 15, 16, 17})
        EXPECT_EQ(f.GetCopyFlag(group), 0) << group;
    // ... but a paste leaves every control of these pages as it is.
    type("EditGr17E1", "9");
    // What is typed here differs from what the copy holds, so a paste that reached one of these
    // controls would bring the old value back and be seen.
    type("EditGr27E3", "OTHER");
    control<QCheckBox>("CheckBox36").setChecked(false);
    control<QComboBox>("ComboBoxGiftC1").setCurrentIndex(3);
    control<QComboBox>("ComboBoxGrp10E1").setCurrentIndex(0);
    f.PasteAllPagesClick();
    for (const char* page : {"Accounts Receivable Options", "Customer Options", "Transfer To Head Office", "Gift Cards",
                             "Staff Options"}) {
        // The page is found by its caption and made the current one, as the paste that follows is
        // meant for one page at a time. This covers the single-page paste after the paste of all
        // pages above.
        QTreeWidgetItem* root = f.TreeView->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0).toStdString() == page) f.TreeView->setCurrentItem(root->child(i));
        f.PasteThisPageClick();
    }
    EXPECT_EQ(text("EditGr17E1"), "9");
    EXPECT_EQ(text("EditGr27E3"), "OTHER");
    EXPECT_FALSE(checked("CheckBox36"));
    EXPECT_EQ(item("ComboBoxGiftC1"), "Mercury PrePaid");
    EXPECT_EQ(item("ComboBoxGrp10E1"), "No");
}

TEST_F(StoreCustomerPagesTest, TheMembershipGroupLoadsAndSavesThroughTheFormsSettingsObject) {
    write_store();
    {
        // Written and closed before the form is opened, since the form reads this file when it is
        // made.
        bo::Tw_MemLtrtype letters(data(), "w_MemLtr.ini");
        letters.WelcomeFile = "C:\\LETTERS\\WELCOME.DOC";
        letters.WarningAppend = true;
        letters.Write();
    }
    auto& f = open();
    ASSERT_NE(f.MembershipLetters(), nullptr);
    // Shown at once from the file the form's object read.
    EXPECT_EQ(text("EditGr31E1"), "C:\\LETTERS\\WELCOME.DOC");
    EXPECT_EQ(text("EditGr31E2"), "");
    EXPECT_TRUE(checked("EditGr31C3"));
    EXPECT_FALSE(checked("EditGr31C1"));
    type("EditGr31E2", "C:\\LETTERS\\RENEW.DOC");
    control<QCheckBox>("EditGr31C1").setChecked(true);
    EXPECT_TRUE(f.Changed(StoreRecord::Membership));
    f.SaveTerminal();
    // On disk while the form is still open.
    const bo::Tw_MemLtrtype saved(data(), "w_MemLtr.ini");
    EXPECT_EQ(saved.WelcomeFile, "C:\\LETTERS\\WELCOME.DOC");
    EXPECT_EQ(saved.RenewalFile, "C:\\LETTERS\\RENEW.DOC");
    EXPECT_TRUE(saved.WelcomeAppend);
    EXPECT_FALSE(saved.RenewalAppend);
    EXPECT_TRUE(saved.WarningAppend);
}

} // namespace
