// The store page, "Tax Tables", "Tender Types" and "Tender Authorization" of the store form:
// round trips through the bytes of StoreTag.Dat, copy and paste, the rules of their controls,
// the tax grid buffer, the tender grids and the role and currency tables.
#include "backoffice/config/store_tax_tender_pages.h"
#include "store_form_recalc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/config/store_change_lines.h"
#include "linked_register.h"
#include "platform/binary/record_image.h"
#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/printers.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace {

using bo::StoreRecord;

// Each test works on its own data and office directories. The usual path is write_store to put a
// full record on file, change_store to vary a few fields, open() to load the form, an edit through
// control() or the grids, SaveTerminal, and saved() or bytes() to read the result back from disk.
class StorePagesTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        bo::TStor_frm::SetCalledFromMenu(true); // the context is set up by the test
        testsupport::make_dirs(data());
        testsupport::make_dirs(office());
        ctx.DataDir = data();
        ctx.winprog = data();
        ctx.current_directory = office();
        // SysTag.Dat lies in the office directory and names the data directory, matching the two
        // paths just put into ctx. It has to be posted before a test builds the form.
        shared::TSysTag sys(office(), "SysTag.Dat");
        sys.writedata_directory(data());
        ASSERT_TRUE(sys.Post());
    }
    std::string data() const { return dir.file("data"); }
    std::string office() const { return dir.file("office"); }
    std::string storetag() const { return data() + "/StoreTag.Dat"; }
    std::string customer_number() const { return data() + "/NextCustomerNum.dat"; }

    // A store record with every field of the four pages set to a value its control shows.
    static void fill_every_field(shared::TStoreTag& s, int number, const std::string& comments) {
        s.writecomments(comments);
        s.writestore_num(static_cast<std::int16_t>(number));
        s.writelocation(true);
        s.writetrans_num_location(2);
        s.writeproduct_code_length(13);
        s.writenext_plu_number(100234);
        s.writetagalong_limit(5);
        s.writesupport_network_offline(3);
        s.writesupport_network_offline_master(true);
        s.writebusiness_date_cutoff_hour(4);
        s.writeprice_entry_refund(true);
        s.writeblind_balancing(true);
        s.writesuggest_refund_price(true);
        s.writenegative_check_file(true);
        s.writenegative_check_display(true);
        s.writesecondary_negative_check_file(true);
        s.writeprompt_for_license(true);
        s.writecoupon1_tax_code(2);
        s.writecoupon1_desc("STORE COUPON");
        s.writecoupon1_food_stampable(true);
        s.writecoupon1_dept("12");
        s.writecoupon2_tax_code(10);
        s.writecoupon2_desc("MAKER COUPON");
        s.writecoupon2_food_stampable(true);
        s.writecoupon2_dept("99");
        s.writesupport_serialized_inventory(true);
        s.writeserialized_status_upon_return(1);
        s.writeSnSyncMethod(1);
        s.writesupport_kit_handling(true);
        s.writeprint_kit_default_default(true);
        s.writesupport_size_and_colour_handling(true);
        s.writesupport_modifiers(true);
        s.writesupport_rentals(true);
        s.writesupport_layaways(true);
        s.writesupport_special_orders(true);
        s.writeRetainOrderOnFullPayment(true);
        s.writeRefundTransactionLimit(250.75);
        s.writepaidout_1_capture_taxes(true);
        s.writepaidout_3_capture_taxes(true);
        s.writepaidout_5_capture_taxes(true);
        // Tax Tables.
        s.writeuse_tax_tables(true);
        s.writecompound_taxes(true);
        s.writemanual_tax_code(7);
        s.writemanual_tax_desc("MANUAL TAX");
        s.writetax_eligible_food_stamps(3);
        s.writetax_forgiveness_food_stamps(2);
        s.writeallow_exact_food_stamp_tendering(true);
        const char* names[] = {"GST", "PST", "HST", "QST"};
        // The numbers tell table entries apart: the rate for tax index t and code index k is t *
        // 10 + k + 0.25, so t = 1, k = 3 gives 13.25. Fractions of a quarter, an eighth and a half
        // are exact in a float, so they survive the trip through the grid's two or three decimals
        // and can be compared byte for byte.
        for (int t = 0; t < 4; ++t) {
            s.writetax_name(t, names[t]);
            s.writetax_suppress_zero(t, t % 2 == 1);
            s.writetax_rounding_precision(t, static_cast<std::int16_t>(t + 1));
            s.writetax_special_rounding(t, t >= 2);
            // Ten codes are filled although the rate arrays hold twelve entries per tax; entries
            // 10 and 11 stay as the record had them.
            for (int k = 0; k < 10; ++k) {
                s.writetax_rate(t, k, static_cast<float>(t * 10 + k) + 0.25f);
                s.writeshift_tax_rate(t, k, static_cast<float>(k) + 0.125f);
                s.writetax_min(t, k, static_cast<float>(t) + 0.5f);
                s.writetax_item(t, k, (t + k) % 2 == 0);
                s.writetax_retro_tax(t, k, (t + k) % 3 == 0);
            }
        }
        for (int k = 0; k < 10; ++k) {
            s.writetax_desc1(k, "CODE" + std::to_string(k + 1));
            s.writetax_included_pricing2(k, k % 2 == 0);
            s.writeprices_include_bottle_deposit2(k, k % 3 == 0);
            // Codes 1 to 9 override to themselves and code 10 gets 0, so one record covers both a
            // shown number and the empty box that stands for 0.
            s.writetax_code_override(k, k < 9 ? k + 1 : 0);
        }
        // Tender Types.
        for (int r = 0; r < 12; ++r) {
            s.writepay_type(r, "T" + std::to_string(r + 1));
            s.writepay_cc_code(r, std::string(1, static_cast<char>('A' + r)));
            // The remainder runs through 0, 1, 2 and 3, the four values the drawer column can
            // name: "No", "Yes", "1" and "2". Tender index 3 therefore shows "2".
            s.writepay_open_drawer(r, static_cast<std::int8_t>(r % 4));
            s.writepay_print_signature(r, r % 2 == 0);
            s.writeblock_refund(r, r % 3 == 0);
            s.writeforce_tender(r, r % 4 == 0);
            s.writesuppress_over_tender(r, r % 5 == 0);
            s.writetender_maximum(r, static_cast<float>(r) * 100.5f);
            s.writepay_copies(r, static_cast<std::int16_t>(r));
            // Tender Authorization.
            s.writenetwork_option(r, static_cast<std::uint8_t>(r % 4));
            s.writefloor_limit(r, static_cast<float>(r) * 10.5f);
            s.writenetwork_pay_code(r, "V" + std::to_string(r));
        }
        s.writecash_type(1);
        s.writecheque_type(2);
        s.writefood_stamp_type(3);
        s.writedebit_type(4);
        s.writegift_certificate_type(5);
        s.writecredit_note_type(6);
        s.writegiftcard_type(7);
        s.writeon_acct_type(8);
        s.writepoints_type(9);
        s.writeTicket_type(10);
        s.writeebt_type(11);
        const platform::BinaryField& cash = shared::storetag_field(shared::StoreTagField::foreign_cash_type);
        const platform::BinaryField& rates =
            shared::storetag_field(shared::StoreTagField::foreign_exchange_rate);
        // Currency numbers are single bytes and rates are 4-byte floats, both written straight
        // into the image. The numbers run down from 12 to 7 while the rates run up from 1.25, so a
        // row read from the wrong position shows: currency 2 has number 11 and rate 2.25.
        for (int n = 0; n < 6; ++n) {
            s.image()[cash.offset + n] = static_cast<std::uint8_t>(12 - n);
            const float rate = 1.25f + static_cast<float>(n);
            std::memcpy(s.image().data() + rates.offset + 4 * n, &rate, 4);
        }
        s.writeCC_PhoneType(5);
        s.writenetwork_phone_number("5551234");
        s.writeCC_RoutingAddress("HOST1");
        s.writeCC_ServerDirectory("/srv/auth");
    }
    // Loads whatever StoreTag.Dat already holds and sets the fields of fill_every_field over it,
    // so a field which that function does not touch keeps its earlier value. A failed Post is
    // recorded as a failure but leaves only this helper; the test that called it goes on.
    void write_store(int number, const std::string& comments = "Main Street") {
        shared::TStoreTag s(data(), "StoreTag.Dat");
        fill_every_field(s, number, comments);
        ASSERT_TRUE(s.Post());
    }
    // Reads the record on file, lets the callback alter it and posts it again, so fields the
    // callback leaves alone keep their values. An open form does not see the change until it loads
    // again, hence the call to open() that follows in the tests.
    template <class Change> void change_store(Change change) {
        shared::TStoreTag s(data(), "StoreTag.Dat");
        change(s);
        ASSERT_TRUE(s.Post());
    }
    shared::TStoreTag saved() const { return shared::TStoreTag(data(), "StoreTag.Dat"); }
    std::string bytes() const { return testsupport::read_whole_file(storetag()); }

    bo::TStor_frm& open() {
        // The old form is destroyed before the new one is built, so two forms never exist side by
        // side. References to the earlier form, its controls, pages or tables are dead after this
        // call and must be fetched again.
        form.reset();
        form = std::make_unique<bo::TStor_frm>(ctx, ui, clock, nullptr, nullptr, false, config_test::no_actual_cost_recalc());
        return *form;
    }
    template <class T> T& control(const char* name) {
        T* c = form->findChild<T*>(QString::fromLatin1(name));
        // Throwing gives a failure that names the control. A name that exists on a widget of
        // another type ends up here too, because findChild looks for both the type and the name.
        if (!c) throw std::runtime_error(std::string("no control ") + name);
        return *c;
    }
    std::string text(const char* name) { return control<QLineEdit>(name).text().toStdString(); }
    // Finds a page by its PageName and returns null when none matches. tenders() and the tax paste
    // test dereference the result directly, so they depend on "Page3" and "Page2" being among the
    // form's pages.
    bo::store::TStoreRootData* page(const std::string& name) {
        for (bo::store::TStoreRootData* p : form->StoreNode()->pages())
            if (p->PageName == name) return p;
        return nullptr;
    }
    bo::store::TStrPage3Data& tenders() { return dynamic_cast<bo::store::TStrPage3Data&>(*page("Page3")); }
    bo::StoreGeneralPages& pages() { return *form->GeneralPages; }
    // A cell edited by the user.
    void type_cell(QTableWidget& grid, int col, int row, const char* value) {
        // The arguments follow the grids' Cells(column, row), while QTableWidget::item takes the
        // row first, hence the swap. Setting the text emits the table's change signal, which is
        // how the form learns of the edit.
        grid.item(row, col)->setText(QString::fromUtf8(value));
    }
    // A row of a role or currency table edited by the user.
    void type_role(platform::data::DataSet& table, const std::string& name, const char* field,
                   std::optional<std::int64_t> value) {
        // Goes through Locate, Edit and Post as an edit in the table would. An empty optional
        // clears the field, which differs from entering 0. When the field refuses the value the
        // exception passes through before Post, and the caller has to Cancel the pending edit.
        ASSERT_TRUE(table.Locate("Name", {name}));
        table.Edit();
        if (value)
            table.FieldByName(field).SetAsInteger(*value);
        else
            table.FieldByName(field).Clear();
        table.Post();
    }
    std::string role(platform::data::DataSet& table, const std::string& name, const char* field = "#") {
        // "?" marks a row that does not exist, so a misspelt role cannot pass for a role whose
        // number is empty.
        if (!table.Locate("Name", {name})) return "?";
        return table.FieldByName(field).DisplayText();
    }

    // The order of these members matters: form comes last and is therefore destroyed first, while
    // the context, the scripted user interface and the clock it was built with still exist.
    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    std::unique_ptr<bo::TStor_frm> form;
};

// Checks both halves of the round trip. Samples of each kind of control show that loading puts
// fields in the right place; the byte comparison then covers the whole record, including fields
// whose controls are not sampled here.
TEST_F(StorePagesTest, EveryFieldLoadsIntoItsControlAndAnUnchangedSaveWritesTheSameBytes) {
    write_store(12);
    const std::string before = bytes();
    ASSERT_EQ(before.size(), shared::kStoreTagSize);
    auto& f = open();
    struct Shown {
        const char* control;
        const char* text;
    };
    const Shown boxes[] = {
        {"Edit3", "Main Street"},
        {"Edit4", "12"},
        {"Edit2", "13"},
        {"Edit11", "100234"},
        {"Edit12", "5"},
        {"Edit17", "4"},
        {"Edit7", "STORE COUPON"},
        {"edCoupon2_Dept", "99"},
        {"edRefundTransactionLimit", "250.75"},
        {"Edit49", "7"},
        {"Edit50", "MANUAL TAX"},
        {"EditTax3Name", "HST"},
        {"EditTax4Precision", "4"},
        {"EditTax10Desc", "CODE10"},
        {"edTaxCodeOverride9", "9"},
        {"edTaxCodeOverride10", ""},
        {"Edit151", "5551234"},
        {"Edit153", "/srv/auth"},
    };
    for (const Shown& c : boxes)
        EXPECT_EQ(text(c.control), c.text) << c.control;
    struct Chosen {
        const char* control;
        int index;
    };
    // Most of these lists use the stored number as the index, but the two coupon lists start at
    // tax code 1. Coupon 1's code 2 is therefore index 1 in ComboBox16, and coupon 2's code 10 is
    // index 9 in ComboBox17.
    const Chosen lists[] = {{"ComboBox5", 2},  {"ComboBox7", 3},  {"ComboBox14", 1},       {"ComboBox16", 1},
                            {"ComboBox17", 9}, {"ComboBox31", 1}, {"cmbxSnSyncMethod", 1}, {"ComboBox2", 3},
                            {"ComboBox6", 2},  {"ComboBox3", 5}};
    for (const Chosen& c : lists)
        EXPECT_EQ(control<QComboBox>(c.control).currentIndex(), c.index) << c.control;
    for (const char* name : {"CheckBox4", "CheckBox16", "CheckBox31", "chkbxRetainOrderOnFullPayment",
                             "chkbxPaidOut1CaptureTaxes", "CheckBox3", "CheckBoxTax4SpecRnd",
                             "CheckBoxTax1TAXinc", "CheckBoxTax4BTTLinc"})
        EXPECT_TRUE(control<QCheckBox>(name).isChecked()) << name;
    for (const char* name : {"chkbxPaidOut2CaptureTaxes", "CheckBoxTax1SpecRnd", "CheckBoxTax2TAXinc"})
        EXPECT_FALSE(control<QCheckBox>(name).isChecked()) << name;
    // TaxGrid is indexed by code first and tax second, the reverse of writetax_rate(t, k). Entry
    // [3][1] is code 4 of tax 2: rate 1 * 10 + 3 + 0.25 = 13.25, shift rate 3.125 and minimum 1.5,
    // shown with three, three and two decimals.
    EXPECT_EQ(f.TaxGrid[3][1].rate, "13.250");
    EXPECT_EQ(f.TaxGrid[3][1].shift_rate, "3.125");
    EXPECT_EQ(f.TaxGrid[3][1].minimum, "1.50");
    // StringGrid8 has no heading row, so row 4 is tender index 4, "T5". StringGrid9 does have one,
    // so its row 2 is tender index 1, whose stored option 1 reads "MANUAL".
    EXPECT_EQ(pages().StringGrid8->Cells(1, 4), "T5");
    EXPECT_EQ(pages().StringGrid8->Cells(3, 3), "2");
    EXPECT_EQ(pages().StringGrid9->Cells(2, 2), "MANUAL");
    EXPECT_EQ(role(pages().TenderTable(), "Points"), "9");
    EXPECT_EQ(role(pages().ForeignCashTable(), "Foreign Cash #2"), "11");
    EXPECT_EQ(role(pages().ForeignCashTable(), "Foreign Cash #2", "Exchange Rate"), "2.25");
    // Filling the controls also fires their change signals, yet loading must not leave a record
    // marked as changed.
    EXPECT_FALSE(f.AnyChanged());

    f.SaveTerminal();
    EXPECT_TRUE(ui.calls_of(platform::ui::CallKind::Error).empty()) << ui.transcript();
    const std::string after = bytes();
    ASSERT_EQ(after.size(), before.size());
    // The sizes are asserted equal first, which keeps the index valid in both strings. Going
    // through unsigned char makes a failure print the byte as 0 to 255, and ASSERT stops at the
    // first difference instead of reporting thousands.
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(static_cast<int>(static_cast<unsigned char>(after[i])),
                  static_cast<int>(static_cast<unsigned char>(before[i])))
            << "byte " << i;
}

TEST_F(StorePagesTest, APasteKeepsTheTargetStoresIdentityAndASaveWritesItsNumberAndLocationOne) {
    write_store(4, "Copied Store");
    auto& f = open();
    f.Copy1Click();
    // The clipboard is reached through the form, which is about to be destroyed, so its bytes are
    // kept in a vector and laid into the next form's clipboard later.
    const std::vector<std::uint8_t> copied(f.Clipboard().image().begin(), f.Clipboard().image().end());
    form.reset();

    write_store(9, "Target Store");
    // The target gets values unlike the source's: location off instead of on, network offline 1
    // instead of 3, number location 0 instead of 2. What the controls show after the paste can
    // therefore only come from the clipboard.
    change_store([](shared::TStoreTag& s) {
        s.writelocation(false);
        s.writesupport_network_offline(1);
        s.writetrans_num_location(0);
    });
    {
        // The receipt number lives in a file of its own, outside the store record. 700 has to be
        // in Edit1 after the paste and still be on file after the save.
        shared::TPOSNUMtype n(data());
        n.writePosNum(700);
        ASSERT_TRUE(n.Post());
    }
    auto& g = open();
    std::memcpy(g.Clipboard().image().data(), copied.data(), copied.size());
    // Sets the copy flags of groups 1 to 8 so that the paste takes in all of them; the tax test
    // sets just flag 2 and gets one page.
    for (int group = 1; group <= 8; ++group)
        g.SetCopyFlag(group, 1);
    g.PasteAllPagesClick();
    EXPECT_EQ(text("Edit4"), "9");
    EXPECT_EQ(g.StoreNode()->GetCaption(), "Store 9");
    EXPECT_EQ(text("Edit1"), "700");
    EXPECT_EQ(text("Edit3"), "Copied Store");
    EXPECT_EQ(control<QComboBox>("ComboBox7").currentIndex(), 3);
    EXPECT_EQ(control<QComboBox>("ComboBox5").currentIndex(), 2);
    EXPECT_TRUE(g.Changed(StoreRecord::Store));
    g.SaveTerminal();
    const shared::TStoreTag s = saved();
    EXPECT_EQ(s.readstore_num(), 9);
    EXPECT_EQ(s.readcomments(), "Copied Store");
    EXPECT_EQ(s.readsupport_network_offline(), 3);
    EXPECT_TRUE(s.readlocation());
    EXPECT_EQ(shared::TPOSNUMtype(data()).readPosNum(), 700);
}

TEST_F(StorePagesTest, SerializedInventoryOffersItsMethodOnlyWhileCheckedAndSalesCaptureStoresMasterAsOne) {
    write_store(3);
    // The stored flag starts at 0, so choosing item 1 below is a real change and the 1 found on
    // file afterwards was written by the save.
    change_store([](shared::TStoreTag& s) { s.writesupport_network_offline_master(false); });
    auto& f = open();
    auto& serialized = control<QCheckBox>("CheckBox31");
    auto& method = control<QComboBox>("cmbxSnSyncMethod");
    EXPECT_TRUE(method.isEnabled());
    serialized.click();
    EXPECT_FALSE(method.isEnabled());
    serialized.click();
    EXPECT_TRUE(method.isEnabled());
    control<QComboBox>("ComboBox14").setCurrentIndex(1);
    f.SaveTerminal();
    // The raw byte is read instead of the flag, because a flag would look the same for 1 and for
    // any other value that is not zero.
    EXPECT_EQ(
        saved().image()[shared::storetag_field(shared::StoreTagField::support_network_offline_master).offset],
        1);

    // A stored flag 0 loads with the method off; a stored capture value above 1 selects
    // nothing and stays until the list is changed.
    change_store([](shared::TStoreTag& s) {
        s.writesupport_serialized_inventory(false);
        s.image()[shared::storetag_field(shared::StoreTagField::support_network_offline_master).offset] = 5;
        s.writesupport_network_offline(9);
    });
    open();
    EXPECT_FALSE(control<QComboBox>("cmbxSnSyncMethod").isEnabled());
    EXPECT_EQ(control<QComboBox>("ComboBox14").currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("ComboBox7").currentIndex(), -1);
    // Saved without touching either list. With nothing selected, the save has to leave the stored
    // 5 and 9 as they are instead of turning index -1 into a value.
    form->SaveTerminal();
    const std::size_t master =
        shared::storetag_field(shared::StoreTagField::support_network_offline_master).offset;
    EXPECT_EQ(saved().image()[master], 5);
    EXPECT_EQ(saved().readsupport_network_offline(), 9);
    // Moving from no selection to item 0 counts as a change, so this time the stored 5 gives way
    // to 0.
    control<QComboBox>("ComboBox14").setCurrentIndex(0);
    form->SaveTerminal();
    EXPECT_EQ(saved().image()[master], 0);
}

TEST_F(StorePagesTest, CouponTaxCodesAndTheRefundLimit) {
    struct Case {
        int stored;  // coupon 1's tax code on file
        int choose;  // item chosen (-1: none)
        int shown;   // item shown on load
        int written; // tax code saved
    };
    // The list holds codes 1 to 10, so the index is the code less one: stored 4 shows item 3, and
    // choosing item 2 saves 3. Codes 0 and 12 have no item and show no selection; they are kept
    // when nothing is chosen, while choosing item 0 replaces 12 with 1.
    const Case cases[] = {{0, -1, -1, 0}, {0, 2, -1, 3}, {4, -1, 3, 4}, {12, -1, -1, 12}, {12, 0, -1, 1}};
    for (const Case& c : cases) {
        // The full record is written again for each case, so a code saved by the case before
        // cannot leak into this one.
        write_store(2);
        change_store(
            [&](shared::TStoreTag& s) { s.writecoupon1_tax_code(static_cast<std::int16_t>(c.stored)); });
        open();
        auto& list = control<QComboBox>("ComboBox16");
        EXPECT_EQ(list.currentIndex(), c.shown) << c.stored;
        EXPECT_EQ(list.count(), 10);
        // An item's text joins the code with that code's description from the tax page, here index
        // 2 with "CODE3".
        EXPECT_EQ(list.itemText(2).toStdString(), "3 - CODE3");
        if (c.choose >= 0) list.setCurrentIndex(c.choose);
        form->SaveTerminal();
        EXPECT_EQ(saved().readcoupon1_tax_code(), c.written) << c.stored << " " << c.choose;
    }
    struct Refund {
        double stored;
        const char* shown;
        const char* typed; // null: left as shown
        double written;
    };
    // The limit is shown without trailing zeros, so 250 reads "250" and 12.5 reads "12.5". Both an
    // emptied box and text that is no number save 0, even where a limit was stored before.
    const Refund refunds[] = {{250, "250", nullptr, 250},
                              {0, "0", nullptr, 0},
                              {12.5, "12.5", "abc", 0},
                              {0, "0", "99.95", 99.95},
                              {0, "0", "", 0}};
    for (const Refund& r : refunds) {
        write_store(2);
        change_store([&](shared::TStoreTag& s) { s.writeRefundTransactionLimit(r.stored); });
        open();
        EXPECT_EQ(text("edRefundTransactionLimit"), r.shown);
        if (r.typed) control<QLineEdit>("edRefundTransactionLimit").setText(QString::fromUtf8(r.typed));
        form->SaveTerminal();
        EXPECT_DOUBLE_EQ(saved().readRefundTransactionLimit(), r.written) << r.shown;
    }
}

TEST_F(StorePagesTest, OnlyAFullSaveWritesTheNextCustomerNumberAndNeverCreatesTheFile) {
    write_store(2);
    testsupport::write_text_file(customer_number(), "7\n");
    auto& f = open();
    EXPECT_EQ(text("edNextCustomerNum"), "7");
    control<QLineEdit>("edNextCustomerNum").setText("9");
    // Copying gathers the controls into the clipboard but must leave the customer number file
    // alone. Only the save that follows turns 7 into 9.
    f.Copy1Click();
    EXPECT_EQ(testsupport::read_whole_file(customer_number()), "7\n");
    f.SaveTerminal();
    EXPECT_EQ(platform::trim(testsupport::read_whole_file(customer_number())), "9");

    // Without the file the box loads empty. Typing 15 and then copying and saving must still not
    // bring the file into being.
    std::filesystem::remove(customer_number());
    auto& g = open();
    EXPECT_EQ(text("edNextCustomerNum"), "");
    control<QLineEdit>("edNextCustomerNum").setText("15");
    g.Copy1Click();
    g.SaveTerminal();
    EXPECT_FALSE(std::filesystem::exists(customer_number()));
}

TEST_F(StorePagesTest, TheTaxGridBufferShowsAndStoresItsValues) {
    struct Case {
        float rate, minimum;
        const char* rate_text;
        const char* minimum_text;
        float rate_stored;
    };
    // 1234567.125 needs eleven characters with three decimals and is shown with two. Nothing is
    // lost on saving, since floats of that size lie 0.125 apart and 1234567.12 reads back as
    // 1234567.125. The float nearest 12.345 lies just above it, so two decimals give 12.35.
    const Case cases[] = {
        {7.0f, 0.5f, "7.000", "0.50", 7.0f},
        {1234567.125f, 0.0f, "1234567.12", "0.00", 1234567.12f},
        {0.0f, 12.345f, "0.000", "12.35", 0.0f},
    };
    for (const Case& c : cases) {
        write_store(2);
        change_store([&](shared::TStoreTag& s) {
            s.writetax_rate(2, 4, c.rate);
            s.writetax_min(2, 4, c.minimum);
        });
        auto& f = open();
        EXPECT_EQ(f.TaxGrid[4][2].rate, c.rate_text);
        EXPECT_EQ(f.TaxGrid[4][2].minimum, c.minimum_text);
        // The filled record has this item flag on, as 2 + 4 is even, so the false read back after
        // the save comes from the buffer.
        f.TaxGrid[4][2].item = false;
        f.TaxGrid[4][2].retro = true;
        // Values put straight into the buffer pass by the grid's own events, so the change handler
        // is called by hand.
        f.Edit3Change();
        f.SaveTerminal();
        const shared::TStoreTag s = saved();
        EXPECT_EQ(s.readtax_rate(2, 4), c.rate_stored) << c.rate_text;
        EXPECT_FALSE(s.readtax_item(2, 4));
        EXPECT_TRUE(s.readtax_retro_tax(2, 4));
    }
    // Text that is not a number stores 0; entries 10 and 11 of the rates are left alone.
    write_store(2);
    // Index 10 lies beyond the ten codes the page shows. Its 3.5 must outlive a save that rewrites
    // entries 0 to 9 of the same tax.
    change_store([](shared::TStoreTag& s) { s.writetax_rate(0, 10, 3.5f); });
    auto& f = open();
    f.TaxGrid[0][0].rate = "abc";
    f.TaxGrid[0][0].minimum = "";
    // This save follows without a call to Edit3Change: the tax buffer is written out whether or
    // not a change was reported.
    f.SaveTerminal();
    EXPECT_EQ(saved().readtax_rate(0, 0), 0.0f);
    EXPECT_EQ(saved().readtax_min(0, 0), 0.0f);
    EXPECT_EQ(saved().readtax_rate(0, 10), 3.5f);

    // The grid shows the active tab's code with the four tax names.
    auto* grid = pages().DrawGrid1;
    // Tab index 1 is code 2. Row 0 of the grid holds headings, so tax index t sits in row t + 1:
    // row 3 is "HST" with the rate 2 * 10 + 1 + 0.25 = 21.25. The assertions after it show that a
    // new tax name appears in the grid at once.
    pages().PageControl2->setCurrentIndex(1);
    EXPECT_EQ(grid->item(3, 0)->text().toStdString(), "HST");
    EXPECT_EQ(grid->item(3, 1)->text().toStdString(), "21.250");
    EXPECT_EQ(grid->item(1, 4)->text().toStdString(), "False");
    control<QLineEdit>("EditTax3Name").setText("TVH");
    EXPECT_EQ(grid->item(3, 0)->text().toStdString(), "TVH");
    // A cell typed in the grid goes into the buffer of that code.
    grid->item(2, 1)->setText("6");
    // The typed "6" is also brought into the three-decimal form. Row 2 is tax index 1 and the
    // active tab is code index 1, hence [1][1].
    EXPECT_EQ(f.TaxGrid[1][1].rate, "6.000");

    // Override 0 shows empty; an emptied box stores 0.
    EXPECT_EQ(text("edTaxCodeOverride10"), "");
    control<QLineEdit>("edTaxCodeOverride3").setText("");
    f.SaveTerminal();
    EXPECT_EQ(saved().readtax_code_override(2), 0);
    EXPECT_EQ(saved().readtax_code_override(9), 0);
    EXPECT_EQ(saved().readtax_name(2), "TVH");
    EXPECT_EQ(saved().readtax_rate(1, 1), 6.0f);
}

TEST_F(StorePagesTest, TheTaxTablePastedFromAnotherStoreReachesTheFileOnTheNextSave) {
    write_store(4, "Copied Store");
    auto& f = open();
    f.Copy1Click();
    const std::vector<std::uint8_t> copied(f.Clipboard().image().begin(), f.Clipboard().image().end());
    form.reset();

    // The target store: other taxes, names and flags.
    write_store(9, "Target Store");
    // The target's values are chosen to clash with the source. Its rates are all 1.0, while the
    // source's all end in .25, and the names, the use flag and one description differ too, so a
    // paste that misses them leaves a visible trace.
    change_store([](shared::TStoreTag& s) {
        for (int t = 0; t < 4; ++t) {
            s.writetax_name(t, "X" + std::to_string(t));
            s.writetax_suppress_zero(t, false);
            for (int k = 0; k < 10; ++k) {
                s.writetax_rate(t, k, 1.0f);
                s.writetax_item(t, k, false);
            }
        }
        s.writeuse_tax_tables(false);
        s.writetax_included_pricing2(0, false);
        s.writetax_desc1(3, "OTHER");
    });
    auto& g = open();
    std::memcpy(g.Clipboard().image().data(), copied.data(), copied.size());
    // Two things pick what is pasted: the copy flag of group 2 and the tree's current item.
    // PasteThisPageClick works on the page selected in the tree, so the node of "Page2" is made
    // current first.
    g.SetCopyFlag(2, 1);
    g.TreeView->setCurrentItem(page("Page2")->Node);
    g.PasteThisPageClick();
    EXPECT_EQ(text("EditTax2Name"), "PST");
    EXPECT_EQ(text("Edit3"), "Target Store") << "only the tax page is pasted";
    g.SaveTerminal();
    // The copied bytes are laid over a record that is never posted, so the expected values can be
    // read with the same accessors as the saved ones.
    shared::TStoreTag copied_store("", "");
    std::memcpy(copied_store.image().data(), copied.data(), copied.size());
    const shared::TStoreTag s = saved();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(s.readtax_name(t), copied_store.readtax_name(t));
        EXPECT_EQ(s.readtax_suppress_zero(t), copied_store.readtax_suppress_zero(t));
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(s.readtax_rate(t, k), copied_store.readtax_rate(t, k));
            EXPECT_EQ(s.readtax_item(t, k), copied_store.readtax_item(t, k));
        }
    }
    EXPECT_TRUE(s.readuse_tax_tables());
    EXPECT_TRUE(s.readtax_included_pricing2(0));
    EXPECT_EQ(s.readtax_desc1(3), "CODE4");
    // The name and number of the target remain, since they belong to the first page, which was not
    // pasted.
    EXPECT_EQ(s.readcomments(), "Target Store");
    EXPECT_EQ(s.readstore_num(), 9);
}

TEST_F(StorePagesTest, TheTenderGridsColumns) {
    write_store(2);
    change_store([](shared::TStoreTag& s) {
        // Tenders 0 and 1 both get 7, a drawer value with no text of its own that shows as "No".
        // Row 0 is left alone and row 1 is edited, which separates keeping an unknown value from
        // saving what the cell says.
        s.writepay_open_drawer(0, 7);
        s.writepay_open_drawer(1, 7);
        s.writetender_maximum(2, 1234.5f);
        s.writenetwork_option(3, 9);
    });
    auto& f = open();
    auto& types = *pages().StringGrid8;
    auto& auth = *pages().StringGrid9;
    EXPECT_EQ(types.Cells(0, 0), "1");
    EXPECT_EQ(types.Cells(3, 0), "No");
    // Amounts are padded on the left: the tender maximum to twelve characters, and the floor limit
    // on the other grid to seven.
    EXPECT_EQ(types.Cells(8, 2), "     1234.50");
    EXPECT_EQ(types.Cells(4, 0), "Yes");
    EXPECT_EQ(types.Cells(5, 1), "No");
    EXPECT_EQ(auth.Cells(0, 12), "12");
    EXPECT_EQ(auth.Cells(2, 4), "") << "a service beyond the list";
    EXPECT_EQ(auth.Cells(3, 3), "  21.00");
    EXPECT_EQ(auth.Cells(4, 3), "V2");
    struct Open {
        const char* typed;
        int stored;
    };
    // The typed text is not the stored number: "1" saves 2 and "2" saves 3, because 0 and 1 are
    // taken by "No" and "Yes". Unknown text such as "x" saves 0. The entries go into rows 4 to 8
    // in this order.
    const Open opens[] = {{"No", 0}, {"Yes", 1}, {"1", 2}, {"2", 3}, {"x", 0}};
    type_cell(types, 3, 3, "Yes");
    type_cell(types, 3, 1, "Yes");
    type_cell(types, 3, 1, "No"); // changed by the user, back to "No"
    for (std::size_t i = 0; i < std::size(opens); ++i)
        type_cell(types, 3, static_cast<int>(4 + i), opens[i].typed);
    // These edits try the limits of the columns. "TOOLONG" is cut to five characters and "xyz" to
    // one, while "abc" as an amount and "z" as a number of copies both save 0.
    type_cell(types, 1, 5, "TOOLONG");
    type_cell(types, 2, 5, "xyz");
    type_cell(types, 8, 5, "abc");
    type_cell(types, 9, 5, "3");
    type_cell(types, 9, 6, "z");
    type_cell(types, 4, 5, "yes");
    // Row 1 of this grid is tender index 0. Emptying its service saves 255, which is distinct from
    // the stored 0, and the four letters typed for the pay code in row 2 are cut to three.
    type_cell(auth, 2, 1, "");
    type_cell(auth, 2, 2, "AUTH ONLY");
    type_cell(auth, 3, 2, "12.345");
    type_cell(auth, 4, 2, "ABCD");
    EXPECT_TRUE(f.Changed(StoreRecord::Store));
    f.SaveTerminal();
    const shared::TStoreTag s = saved();
    EXPECT_EQ(s.readpay_open_drawer(0), 7) << "kept while unchanged";
    EXPECT_EQ(s.readpay_open_drawer(1), 0) << "changed by the user";
    EXPECT_EQ(s.readpay_open_drawer(3), 1);
    for (std::size_t i = 0; i < std::size(opens); ++i)
        EXPECT_EQ(s.readpay_open_drawer(static_cast<int>(4 + i)), opens[i].stored) << opens[i].typed;
    EXPECT_EQ(s.readtender_maximum(2), 1234.5f);
    EXPECT_EQ(s.readpay_type(5), "TOOLO");
    EXPECT_EQ(s.readpay_cc_code(5), "x");
    EXPECT_EQ(s.readtender_maximum(5), 0.0f);
    EXPECT_EQ(s.readpay_copies(5), 3);
    EXPECT_EQ(s.readpay_copies(6), 0);
    EXPECT_FALSE(s.readpay_print_signature(5)) << "only \"Yes\" is yes";
    EXPECT_EQ(s.readnetwork_option(0), 255);
    EXPECT_EQ(s.readnetwork_option(1), 3);
    EXPECT_EQ(s.readnetwork_option(3), 9) << "kept while unchanged";
    EXPECT_FLOAT_EQ(s.readfloor_limit(1), 12.345f);
    EXPECT_EQ(s.readnetwork_pay_code(1), "ABC");
    // 255 loads again as an empty cell.
    open();
    // Row 7 of the types grid took the typed "2" and was stored as 3; the last check here shows
    // that 3 comes back as "2".
    EXPECT_EQ(pages().StringGrid9->Cells(2, 1), "");
    EXPECT_EQ(pages().StringGrid9->Cells(2, 2), "AUTH ONLY");
    EXPECT_EQ(pages().StringGrid8->Cells(3, 7), "2");
}

TEST_F(StorePagesTest, TheRoleAndCurrencyTables) {
    write_store(2);
    auto& f = open();
    platform::data::DataSet& roles = pages().TenderTable();
    platform::data::DataSet& currencies = pages().ForeignCashTable();
    EXPECT_EQ(role(roles, "Cash"), "1");
    EXPECT_EQ(role(roles, "EBT"), "11");
    EXPECT_EQ(role(roles, "Loyalty"), "");

    // "Loyalty" is edited but neither saved nor loaded.
    type_role(roles, "Loyalty", "#", 5);
    // The edit marks the store record as changed although its value has no place in the record.
    // The save then leaves the file byte for byte the same, and DisplayTerminal does not reset the
    // row, so the 5 stays on screen.
    EXPECT_TRUE(f.Changed(StoreRecord::Store));
    const std::string before = bytes();
    f.SaveTerminal();
    EXPECT_EQ(bytes(), before);
    f.DisplayTerminal();
    EXPECT_EQ(role(roles, "Loyalty"), "5");

    // Another store's record with no cash tender and no first currency: the rows are cleared.
    shared::TStoreTag other("", "");
    // Built in memory and handed straight to the tender page, without the file or the form's own
    // load. Everything is filled first, so the zeros set below are the only roles and currency
    // without a number.
    fill_every_field(other, 3, "Other");
    other.writecash_type(0);
    other.writepoints_type(0);
    const platform::BinaryField& cash = shared::storetag_field(shared::StoreTagField::foreign_cash_type);
    const platform::BinaryField& rates = shared::storetag_field(shared::StoreTagField::foreign_exchange_rate);
    other.image()[cash.offset] = 0;
    const float zero = 0;
    std::memcpy(other.image().data() + rates.offset, &zero, 4);
    // Cash showed 1 and Points 9 before this call. A stored 0 has to empty the row, or the
    // previous store's tender number would stay on screen and be saved into this record by the
    // ControlsToRecord that follows.
    tenders().RecordToControls(other, 1);
    EXPECT_EQ(role(roles, "Cash"), "");
    EXPECT_EQ(role(roles, "Points"), "");
    EXPECT_EQ(role(currencies, "Foreign Cash #1"), "");
    EXPECT_EQ(role(currencies, "Foreign Cash #1", "Exchange Rate"), "0.00");
    tenders().ControlsToRecord(other, 1);
    EXPECT_EQ(other.readcash_type(), 0);
    EXPECT_EQ(other.image()[cash.offset], 0);

    // A currency number above 12: shown empty, kept unless one is entered; the range refuses 13.
    change_store([&](shared::TStoreTag& s) { s.image()[cash.offset + 2] = 40; });
    // Offset 2 is the third currency's byte. 40 is no tender number, so the row shows empty, and
    // the save that follows has to keep the 40 because nobody entered anything.
    open();
    EXPECT_EQ(role(pages().ForeignCashTable(), "Foreign Cash #3"), "");
    form->SaveTerminal();
    EXPECT_EQ(saved().image()[cash.offset + 2], 40);
    EXPECT_THROW(type_role(pages().ForeignCashTable(), "Foreign Cash #3", "#", 13),
                 platform::data::ConversionError);
    // The refused 13 left the row in the middle of an edit. Cancel drops that edit so that the
    // next one, which enters 4, starts clean.
    pages().ForeignCashTable().Cancel();
    type_role(pages().ForeignCashTable(), "Foreign Cash #3", "#", 4);
    // 300 does not fit in one byte. It is read back below as two bytes, low byte first: 44 + 1 *
    // 256. Stored as a single byte it would come back as 44.
    type_role(pages().TenderTable(), "Points", "#", 300);
    // An empty role number is saved as 0, the counterpart of a stored 0 being shown as empty.
    type_role(pages().TenderTable(), "Check", "#", std::nullopt);
    form->SaveTerminal();
    EXPECT_EQ(saved().image()[cash.offset + 2], 4);
    const platform::BinaryField& points = shared::storetag_field(shared::StoreTagField::points_type);
    EXPECT_EQ(platform::get_u16le(saved().image().data() + points.offset), 300) << "points are 16-bit";
    EXPECT_EQ(saved().readcheque_type(), 0);
}

TEST_F(StorePagesTest, ANameTypedOnTenderTypesShowsOnTenderAuthorizationAfterTheNextLoad) {
    write_store(2);
    auto& f = open();
    type_cell(*pages().StringGrid8, 1, 0, "CASHX");
    // The authorization grid copies the tender names when the record is loaded, not when a cell is
    // typed. Its row 1 is the same tender as row 0 of the types grid, one lower because of the
    // heading row.
    EXPECT_EQ(pages().StringGrid9->Cells(1, 1), "T1");
    f.SaveTerminal();
    f.DisplayTerminal();
    EXPECT_EQ(pages().StringGrid9->Cells(1, 1), "CASHX");
    EXPECT_EQ(saved().readpay_type(0), "CASHX");
}

TEST_F(StorePagesTest, ThePagesControlsReportTheirChangesToTheStoreRecordOnly) {
    write_store(2);
    auto& f = open();
    const char* boxes[] = {"Edit3",  "Edit11", "Edit50", "EditTax1Name", "EditTax5Desc", "edTaxCodeOverride2",
                           "Edit152"};
    for (const char* name : boxes) {
        // The flag is cleared before each box, so each one has to raise it by itself. The text "1"
        // differs from what write_store put in all of these boxes, which matters because QLineEdit
        // sends no change signal for identical text.
        f.SetChanged(StoreRecord::Store, false);
        control<QLineEdit>(name).setText("1");
        EXPECT_TRUE(f.Changed(StoreRecord::Store)) << name;
    }
    f.SetChanged(StoreRecord::Store, false);
    control<QCheckBox>("chkbxPaidOut4CaptureTaxes").click();
    control<QComboBox>("ComboBox3").setCurrentIndex(1);
    EXPECT_TRUE(f.Changed(StoreRecord::Store));
    // Up to here only controls of the store record were touched, so the other two records must
    // still be unmarked. CheckBox1 and Edit1 below then mark one of them each.
    EXPECT_FALSE(f.Changed(StoreRecord::Application));
    EXPECT_FALSE(f.Changed(StoreRecord::ReceiptNumber));
    control<QCheckBox>("CheckBox1").click();
    EXPECT_TRUE(f.Changed(StoreRecord::Application));
    control<QLineEdit>("Edit1").setText("5");
    EXPECT_TRUE(f.Changed(StoreRecord::ReceiptNumber));
    f.SaveTerminal();
    EXPECT_TRUE(saved().readpaidout_4_capture_taxes());
    EXPECT_EQ(saved().readCC_PhoneType(), 1);
    EXPECT_EQ(saved().readCC_RoutingAddress(), "1");
    EXPECT_EQ(saved().readtax_desc1(4), "1");
}

// The lines a save sends the registers: the taxes and brackets changed, applied by a linked
// register to its own store record; taxes 3 and 4 and an unchanged save send nothing.
class StoreSettingsLinesTest : public StorePagesTest {
protected:
    // Unlike the tests above, the record is not filled in full: it gets two tax names, two rates,
    // one item flag and the directory of terminal 1, where the save leaves its lines. The
    // register's copy is taken last, so both sides start out the same and a later difference in
    // the register's record comes from the feed.
    void SetUp() override {
        StorePagesTest::SetUp();
        change_store([&](shared::TStoreTag& s) {
            s.writeTerminalDirs(1, terminal);
            s.writetax_name(0, "GST");
            s.writetax_name(1, "PST");
            s.writetax_rate(0, 2, 5.0f);
            s.writetax_rate(1, 4, 7.0f);
            s.writetax_item(1, 4, true);
        });
        // The register's own copy of the store record, as it was.
        ASSERT_TRUE(platform::fs::copy_file(storetag(), till.fx.own + "/storetag.dat", true));
    }
    std::string feed() const {
        const std::string path = terminal + "/UPDATES/UPDATES.PLU";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string("<none>");
    }
    // The lines of the fields given, as the feed holds them.
    static std::string lines(const std::vector<std::vector<std::string>>& fields) {
        std::string text;
        for (const std::vector<std::string>& line : fields) {
            // Fields are joined by the byte 0xBA and each line ends in CR LF. An empty field still
            // gets its separator, so {"1", "", "0"} becomes a 1, two separators and a 0.
            for (std::size_t n = 0; n < line.size(); ++n)
                text += (n ? "\xBA" : "") + line[n];
            text += "\r\n";
        }
        return text;
    }
    // The register's own store record.
    std::vector<std::uint8_t> till_store() const {
        const std::string bytes = testsupport::read_whole_file(till.fx.own + "/storetag.dat");
        return {bytes.begin(), bytes.end()};
    }
    // The index counts through the whole field, not within one tax. With twelve rates per tax,
    // bracket 5 of tax 2 is 12 + 4 = 16.
    static double real(const std::vector<std::uint8_t>& b, shared::StoreTagField f, std::size_t i = 0) {
        return platform::read_real(b, shared::storetag_field(f), i);
    }
    static bool flag(const std::vector<std::uint8_t>& b, shared::StoreTagField f, std::size_t i = 0) {
        return platform::read_flag(b, shared::storetag_field(f), i);
    }

    // Gathers the texts of errors and warnings, so an assertion that expects none can print what
    // was shown instead.
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls())
            if (call.kind == platform::ui::CallKind::Error || call.kind == platform::ui::CallKind::Warning)
                texts.push_back(call.text);
        return texts;
    }

    // terminal must be declared before till, since members are initialised in that order and till
    // is built with this path.
    std::string terminal = dir.file("T1");
    testsupport::LinkedRegister till{dir.file("till1"), terminal};
};

TEST_F(StoreSettingsLinesTest, TheChangedTaxesReachALinkedRegistersOwnStoreRecord) {
    auto& f = open();
    control<QLineEdit>("EditTax1Name").setText("HST");
    control<QCheckBox>("CheckBox28").setChecked(true);
    // The first index is the bracket and the second the tax, both from 0, so [2][0] is bracket 3
    // of tax 1.
    f.TaxGrid[2][0].rate = "6.5"; // tax 1, bracket 3
    f.TaxGrid[2][0].retro = true;
    f.TaxGrid[4][1].minimum = "1.25"; // tax 2, bracket 5
    f.TaxGrid[6][2].rate = "9";       // tax 3: the registers' record has no such tax
    f.Edit3Change();
    f.SaveTerminal();
    ASSERT_TRUE(shown().empty()) << testing::PrintToString(shown());
    // A line carries all values of its subject, not just the changed one. The first has both
    // names, though only "GST" became "HST"; the last repeats tax 2's stored rate 7 and item flag
    // 1 next to the new minimum 1.25. The change to tax 3 adds no line.
    EXPECT_EQ(feed(), lines({{"106", "20", "1", "HST", "PST", "1", "", "0"},
                             {"106", "20", "2", "1", "3", "6.5", "0", "0", "0", "1"},
                             {"106", "20", "2", "2", "5", "7", "0", "1.25", "1", "0"}}));
    // The register applies the lines to its own record and uses up the feed file, so the last
    // check of this test can expect the file to be gone.
    ASSERT_TRUE(till.take_feed());
    const std::vector<std::uint8_t> b = till_store();
    using F = shared::StoreTagField;
    EXPECT_EQ(platform::read_text(b, shared::storetag_field(F::tax_name), 0), "HST");
    EXPECT_EQ(platform::read_text(b, shared::storetag_field(F::tax_name), 1), "PST");
    EXPECT_TRUE(flag(b, F::compound_taxes));
    // Rates and minimums of all taxes share one field with twelve entries each, whereas the item
    // and retro flags have a separate field per tax and are indexed by bracket alone.
    EXPECT_FLOAT_EQ(real(b, F::tax_rate, 2), 6.5);
    EXPECT_TRUE(flag(b, F::tax_retro_tax1, 2));
    EXPECT_FLOAT_EQ(real(b, F::tax_rate, 12 + 4), 7.0);
    EXPECT_FLOAT_EQ(real(b, F::tax_min, 12 + 4), 1.25);
    EXPECT_TRUE(flag(b, F::tax_item2, 4));
    EXPECT_FLOAT_EQ(real(b, F::tax_rate, 0), 0.0) << "an unchanged bracket keeps its rate";

    // A save that changes none of them sends nothing.
    f.Edit3Change();
    // The record is marked as changed, but its values are those of the previous save. Lines come
    // from comparing values, not from the mark.
    f.SaveTerminal();
    EXPECT_EQ(feed(), "<none>");
}

TEST_F(StoreSettingsLinesTest, HeadOfficeModeSendsNothing) {
    // Set before open(), so the form is built in this mode. The save still writes the new rate to
    // the store record; just the lines for the registers are held back.
    ctx.SysHeadOffice = true;
    auto& f = open();
    f.TaxGrid[2][0].rate = "6.5";
    f.Edit3Change();
    f.SaveTerminal();
    EXPECT_EQ(saved().readtax_rate(0, 2), 6.5f);
    EXPECT_EQ(feed(), "<none>");
}

// The exchange rates, which no page edits: the writer of the save's lines on two images of the
// record and the linked register applying them.
TEST_F(StoreSettingsLinesTest, ChangedExchangeRatesReachALinkedRegistersOwnStoreRecord) {
    // The record is changed in memory and not posted. The two images taken around the change stand
    // for the record before and after a save, which is what the line writer compares.
    shared::TStoreTag record(data(), "StoreTag.Dat");
    const std::vector<std::uint8_t> before(record.image().begin(), record.image().end());
    record.writealt_exchange_rate_2(1.3245f);
    const std::vector<std::uint8_t> changed(record.image().begin(), record.image().end());
    bo::SendStoreSettingsLines(ctx, clock, ui, before, changed, record);
    EXPECT_EQ(feed(), lines({{"106", "10", "2", "1.3245"}}));
    ASSERT_TRUE(till.take_feed());
    EXPECT_FLOAT_EQ(real(till_store(), shared::StoreTagField::alt_exchange_rate_2), 1.3245f);
    // The first rate was not changed and must not be touched by the line for the second one.
    EXPECT_FLOAT_EQ(real(till_store(), shared::StoreTagField::alt_exchange_rate), 0.0);
    // Nothing changed: no line.
    bo::SendStoreSettingsLines(ctx, clock, ui, changed, changed, record);
    // The same image is passed as both before and after. The earlier feed was already taken by the
    // register, so a file found now would have come from this call.
    EXPECT_EQ(feed(), "<none>");
}

} // namespace
