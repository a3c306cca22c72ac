// The prefix, receipt message, terminal directory, security and option pages of the store form:
// round trips through the bytes of StoreTag.Dat and ApplTag.Dat, the widths and rules of their
// fields, the folder picker, and what a paste leaves alone.
#include "backoffice/config/store_message_option_pages.h"
#include "store_form_recalc.h"
#include "shared/tables/blank_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "build_paths.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/tables/history_fields.h"
#include "temp_dir.h"

namespace {

using bo::StoreRecord;
using shared::StoreTagField;

// Byte position of a field in the StoreTag.Dat image. Tests use it to look at raw bytes where a
// read method would hide a terminator, a sign or a neighbouring byte.
std::size_t msg_offset(StoreTagField id) {
    return shared::storetag_field(id).offset;
}

// The usual path is to write the records to disk, open the form, change controls, call
// SaveTerminal and read the files again through new objects. StoreTag.Dat and ApplTag.Dat live in
// the data directory, SysTag.Dat in the office directory, so a save can touch three files in two
// places.
class StoreMessagePagesTest : public testsupport::DataDirTest {
protected:
    // The directories are made before anything is posted into them. SysTag.Dat names the data
    // directory and holds the three company lines that MemoGrp15M1 shows and saves.
    void SetUp() override {
        bo::TStor_frm::SetCalledFromMenu(true);
        testsupport::make_dirs(data());
        testsupport::make_dirs(office());
        ctx.DataDir = data();
        ctx.winprog = data();
        ctx.current_directory = office();
        shared::TSysTag sys(office(), "SysTag.Dat");
        sys.writedata_directory(data());
        sys.writecompany_name("CORNER STORE");
        sys.writeaddress1("1 HIGH STREET");
        sys.writeaddress2("SPRINGFIELD");
        ASSERT_TRUE(sys.Post());
    }
    std::string data() const { return dir.file("data"); }
    std::string office() const { return dir.file("office"); }
    std::string storetag() const { return data() + "/StoreTag.Dat"; }
    std::string appltag() const { return data() + "/ApplTag.Dat"; }

    // Every field of the nine pages set to a value its control shows.
    static void fill_pages(shared::TStoreTag& s, int number) {
        // Values differ from one element to the next where the type allows it, so a control wired
        // to the wrong element shows up as a wrong text. Tests that need another value change it
        // afterwards with change_store.
        s.writestore_num(static_cast<std::int16_t>(number));
        s.writelocation(true);
        for (int i = 0; i < 12; ++i) {
            s.writepay_type(i, "T" + std::to_string(i + 1));
            s.writePI_tender_string(i, "TND" + std::to_string(i));
            s.writePI_roa_string(i, "ROA" + std::to_string(i));
            // The remainder keeps the text at 16 characters, the most a prefix cell holds: 13 for
            // the prefix, one digit and XY. Element 11 becomes TOTAL-PREFIX-1XY, which the load
            // test finds in row 12.
            s.writePI_total_string(i, "TOTAL-PREFIX-" + std::to_string(i % 10) + "XY");
            s.writePI_cashier_string(i, "CSH" + std::to_string(i));
        }
        for (int i = 0; i < 3; ++i) {
            s.writesi_message(i, "THANK YOU " + std::to_string(i));
            s.writesi_message_new(i, "NEW MESSAGE " + std::to_string(i));
            s.writesi_layaway_message(i, "LAYAWAY " + std::to_string(i));
            s.writesi_special_message(i, "SPECIAL " + std::to_string(i));
            s.writesi_on_account_message(i, "ON ACCOUNT " + std::to_string(i));
            s.writevalidation_message(i, "VALIDATED " + std::to_string(i));
        }
        for (int i = 0; i < 4; ++i)
            s.writesi_frequent_shopper_message(i, "SHOPPER " + std::to_string(i));
        // Even elements are on and odd ones off, so that the check boxes have both states to show.
        for (int i = 0; i < 6; ++i)
            s.writedouble_width_message(i, i % 2 == 0);
        s.writeAdditionalMessagesFileName("MSGS.TXT");
        s.writeAdditionalMessagesDescription("PROMOTIONS");
        s.writelayaway_copies(2);
        s.writespecial_copies(3);
        s.writelayaway_auto_reprint(true);
        s.writespecial_auto_reprint(true);
        s.writespecial_auto_record_cancel(true);
        s.writecash_in_drawer_limit_message("PLEASE MAKE A DROP");
        s.writestart_of_year(3);
        s.writeRandomMessageCycle(250);
        // Element 0 is the combined poll directory, not a register. It has the same text that
        // write_application puts in the application record, because a save writes that cell to
        // both.
        for (int n = 0; n <= 15; ++n)
            s.writeTerminalDirs(n, n == 0 ? "C:\\POLL" : "C:\\POS" + std::to_string(n));
        // The second array carries on where the first stops: element 0 is register 16 and element
        // 16 is register 32, hence n + 16 in the text.
        for (int n = 0; n <= 16; ++n)
            s.writeTerminalDirsMore(n, "D:\\TILL" + std::to_string(n + 16));
        for (int e = 0; e < 28; ++e)
            s.writeprogram_SecLev(e, static_cast<std::int8_t>(e % 10));
        // This comes after the loop, which has just put 1 in element 21. No level on the pages
        // reaches 77, so a save that rewrote this element would be noticed.
        s.writeprogram_SecLev(21, 77); // not on the page: kept
        s.writevalidation_line_feeds(4);
        s.writevalidation_margin(8);
        s.writevalidation_print_header(true);
        s.writevalidation_print_cardnum_license_birthdate(true);
        s.writevalidation_print_trans_amount(true);
        s.writevalidation_print_cheque_amount(true);
        s.writesuppress_blanks_on_validation(true);
        s.writeOutputPollFileExtension("OUT");
        s.writegenerations_of_backups(5);
        s.writesupport_tci_format(true);
        s.writeplu_create(true);
        s.writeprompt_zero_price_plu(true);
        s.writeplu_create_prompt(true);
        s.writeupdate_zero_price_plu(true);
        s.writeallow_skus(true);
        s.writepurch_exchange_desc("USD");
        s.writepurch_exchange_rate(1.25);
        s.writeauto_freight_dist(2);
        s.writeavgcost_include_freight(true);
        s.writecoupon_validation(true);
        s.writecoupon_allow_manual(true);
        s.writeEJ_clerk_report(3);
        s.writeActualCostDefinition(1);
        s.writeActualCostGlobalDiscPerc(12.5f);
        s.writeon_acct_reissue_threshold(10.5f);
        s.writecredit_note_reissue_threshold(20.25f);
        s.writegift_certificate_reissue_threshold(5.0f);
        s.writereceipt_no_sale(true);
        s.writereceipt_summary_report(true);
        s.writereceipt_clerk_report(true);
        s.writereceipt_cashier_report(true);
        s.writelayaway_exact_match_required(true);
        s.writespecial_exact_match_required(true);
        s.writewarn_on_hand_going_negative(true);
        s.writerespect_zero_credit_limit(true);
        s.writedisallow_mgr_override_credit_limit(true);
        s.writesecurity_setting(1);
        s.writeisolate_subtotal_discounts_Regular(true);
        s.writesubtotal_discount_dept_Regular(44);
        s.writebottle_deposit_dept(9);
        s.writeauto_discount_calculation(1);
        s.writegross_margin_calculation(1);
        s.writesubtotal_discount_calculation(1);
        s.writecustomer_level_cheque_auth_reqd(true);
        s.writetwo_decimal_places_implied(true);
        s.writedefault_dept_discountable(true);
        s.writereturn_copy(true);
        s.writevoid_copy(true);
        // Two units share the byte: the low four bits are the primary, here 1, and the high four
        // bits the secondary, here 2.
        s.writeDefault_uom(0x21);
        s.writelog_reprints(true);
        s.writeReceiptTimeInOut(true);
        s.writeMonthlyTobaccoLimit(150.5);
        s.writeAgeOfMajority(19);
        // The box reads this byte as signed, so 200 is shown as 200 - 256 = -56.
        s.writeAgeOfCheck(200);
        s.writeFloatInNumOfCopies(2);
        s.writeFloatOutNumOfCopies(3);
        {
            // The number is laid down as two bytes, low byte first, so 40 and 0 read back as 40 in
            // Edit18.
            const std::size_t at = msg_offset(StoreTagField::offline_update_iterations);
            s.image()[at] = 40;
            s.image()[at + 1] = 0;
        }
        s.writeoffline_update_onhands(true);
        s.writeappend_X_AXIS_DESC(1);
        s.writeappend_Y_AXIS_DESC(2);
        s.writeappend_Z_AXIS_DESC(1);
        s.writesupport_family_pricing(true);
        s.writeEvent_Activation(1);
        s.writefines_product_code("FINE0001");
        s.writeconditional_sale_event("EVT01");
        s.writetransaction_minimum_eligible(25.5);
        s.writeunique_upc1(true);
        s.writetips_product_code("TIP0001");
        s.writegift_receipt_encryption("ABCDEFGHIJ");
        s.writedisallow_fractional_quantities(true);
        s.writeallow_trans_splitting(true);
        s.writerepeat_season_code("SEASON1");
        s.writeSupportDeliScales(true);
        s.writeCustomerPriceOverrideSalePrice(true);
        s.writeSupportCashRounding(true);
        s.writeCashRoundingProductCode("ROUND01");
        s.writeprescription_product_code("RX000001");
    }
    // A failed ASSERT in a helper ends the helper and not the test, so a test that goes on after a
    // failed post will report further errors that follow from it.
    void write_store(int number) {
        shared::TStoreTag s(data(), "StoreTag.Dat");
        fill_pages(s, number);
        ASSERT_TRUE(s.Post());
    }
    // Loads the record on disk, applies the change and posts it, so the other fields keep their
    // values. Call it after write_store and before open(), as a form already open doesn't see the
    // new bytes until it loads again.
    template <class Change> void change_store(Change change) {
        shared::TStoreTag s(data(), "StoreTag.Dat");
        change(s);
        ASSERT_TRUE(s.Post());
    }
    // An application record as the store's save writes its own values, with the pages' set.
    void write_application(std::int16_t sales_days = 30) {
        shared::TInventTag a(data(), "ApplTag.Dat");
        // The defaults go in first, so that the values set below replace them and not the other
        // way round. Starting from what a store save writes lets an unchanged save give back
        // identical bytes.
        shared::write_store_save_defaults(a, "C:\\POLL", false);
        a.writesales_detail_days(sales_days);
        a.writeinvoice_summary_days(60);
        a.writepurchase_journal_days(90);
        a.writeallow_leading_zeroes(true);
        a.writelast_sales_update("0310");
        a.writedefault_from_store(7);
        a.writeplu_transfer_file("C:\\XFER\\PLU.DAT");
        a.writeinput_poll_extension("INP");
        ASSERT_TRUE(a.Post());
    }
    // A new object is read from disk at each call, so the result shows what was saved and not what
    // the form still holds in memory.
    shared::TStoreTag saved() const { return shared::TStoreTag(data(), "StoreTag.Dat"); }
    shared::TInventTag saved_application() const { return shared::TInventTag(data(), "ApplTag.Dat"); }

    // The former form goes first, and with it the controls, pages and references taken from it.
    // Fetch them again after each call. Reopening is how tests see what a saved value looks like
    // on the next load.
    bo::TStor_frm& open() {
        form.reset();
        form = std::make_unique<bo::TStor_frm>(ctx, ui, clock, nullptr, nullptr, false, config_test::no_actual_cost_recalc());
        return *form;
    }
    // findChild gives null for an unknown name and also for a control of another type. Throwing
    // makes either one a named test failure instead of a crash on a null pointer.
    template <class T> T& control(const char* name) {
        T* c = form->findChild<T*>(QString::fromLatin1(name));
        if (!c) throw std::runtime_error(std::string("no control ") + name);
        return *c;
    }
    std::string text(const char* name) { return control<QLineEdit>(name).text().toStdString(); }
    // setText fires textChanged, so the form's change tracking can run, and it cuts the text to
    // the box's maximum length as typing would. textEdited isn't fired.
    void type(const char* name, const std::string& value) {
        control<QLineEdit>(name).setText(QString::fromStdString(value));
    }
    void type_memo(const char* name, const std::string& value) {
        control<QPlainTextEdit>(name).setPlainText(QString::fromStdString(value));
    }
    std::string memo(const char* name) { return control<QPlainTextEdit>(name).toPlainText().toStdString(); }
    // The pages belong to the form, so this reference is good until the form is reset or reopened.
    bo::StoreMessagePages& pages() { return *form->MessagePages; }
    // A cell typed into by the user.
    static void type_cell(QTableWidget& grid, int col, int row, const std::string& value) {
        // The arguments swap here: this helper and Cells take the column first, while
        // QTableWidget::item takes the row first. The cell must already have an item, since the
        // result is used without a null test.
        grid.item(row, col)->setText(QString::fromStdString(value));
    }

    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    // Declared last so that it is destroyed first. The form is given ctx, ui and clock when it is
    // built, and they must outlive it.
    std::unique_ptr<bo::TStor_frm> form;
};

TEST_F(StoreMessagePagesTest, EveryFieldLoadsIntoItsControlAndUnchangedSavesWriteTheSameRecords) {
    write_store(12);
    write_application();
    // The three files are read before the form exists, so the comparison at the end covers changes
    // made by opening as well as by saving.
    const std::string store_before = testsupport::read_whole_file(storetag());
    const std::string appl_before = testsupport::read_whole_file(appltag());
    const std::string office_before = testsupport::read_whole_file(office() + "/SysTag.Dat");
    auto& f = open();
    struct Shown {
        const char* control;
        const char* text;
    };
    // Number formats differ from box to box: the discount percentage and the tobacco limit show
    // two decimals, as in 12.50 and 150.50, while the reissue thresholds show 10.5 and 20.25 as
    // they are.
    const Shown boxes[] = {
        {"edAdditionalMessagesFileName", "MSGS.TXT"},
        {"EditGrp5E1", "2"},
        {"EditGrp6E1", "3"},
        {"EditGrp9E1", "PLEASE MAKE A DROP"},
        {"edRandomMessageCycle", "250"},
        {"EditGrp11E1", "30"},
        {"EditGrp11E2", "60"},
        {"EditGrp11E3", "90"},
        {"EditPg8_202", "0310"},
        {"Edit203", "7"},
        {"EditGrp10E1", "C:\\XFER\\PLU.DAT"},
        {"EditGrp1E1", "4"},
        {"EditGrp13E1", "OUT"},
        {"EditGrp13E2", "INP"},
        {"Edit19", "5"},
        {"EditGrp28E1", "USD"},
        {"EditGrp28E2", "1.25"},
        {"edGlobalActualCostDiscPerc", "12.50"},
        {"Edit5", "10.5"},
        {"Edit16", "20.25"},
        {"Edit8", "44"},
        {"Edit15", "9"},
        {"edMonthlyTobaccoLimit", "150.50"},
        {"edAom", "19"},
        {"edAoc", "-56"},
        {"Edit18", "40"},
        {"EditFinesProductCode", "FINE0001"},
        {"EditConditionalSaleEvent", "EVT01"},
        {"editConditionalTransactionMinimum", "25.5"},
        {"edGiftReceiptEncryption", "ABCDEFGHIJ"},
        {"edRepeatSeasonCode", "SEASON1"},
        {"edCashRoundingProductCode", "ROUND01"},
        {"edPrescriptionProductCode", "RX000001"},
    };
    for (const Shown& c : boxes)
        EXPECT_EQ(text(c.control), c.text) << c.control;
    struct Chosen {
        const char* control;
        int index;
    };
    // The expected index is the stored number itself, such as 3 for start_of_year. ComboBox5Page13
    // and ComboBox6Page13 are the exception: they show the two halves of the single byte 0x21.
    const Chosen lists[] = {{"ComboBox8", 3},        {"EditGrp28cb2", 2},    {"ComboBoxEJ_REP1", 3},
                            {"cmbxActualCostDefinition", 1}, {"ComboBox1", 1}, {"ComboBox5Page13", 1},
                            {"ComboBox6Page13", 2},  {"CheckBoxP13_15", 1},  {"ComboBox11", 2},
                            {"Page14ComboBox15", 1}};
    for (const Chosen& c : lists)
        EXPECT_EQ(control<QComboBox>(c.control).currentIndex(), c.index) << c.control;
    for (const char* name : {"CheckBoxGrp4B1", "CheckBoxGrp4B3", "CheckBoxGrp6B2", "CheckBox5", "CheckBox29",
                             "CheckBoxGrp1C5", "EditGrp29E2", "CheckBoxP13_26", "CheckBoxOHADJ",
                             "chkbxSupportCashRounding", "chkbxCustomerPriceOverrideSalePrice"})
        EXPECT_TRUE(control<QCheckBox>(name).isChecked()) << name;
    EXPECT_FALSE(control<QCheckBox>("CheckBoxGrp4B2").isChecked());
    // One memo shows two fields in a row: the three si_message elements, then the three of
    // si_message_new.
    EXPECT_EQ(memo("Memo1"), "THANK YOU 0\nTHANK YOU 1\nTHANK YOU 2\nNEW MESSAGE 0\nNEW MESSAGE 1\nNEW MESSAGE 2");
    EXPECT_EQ(memo("MemoGrp7M1"), "SHOPPER 0\nSHOPPER 1\nSHOPPER 2\nSHOPPER 3");
    EXPECT_EQ(memo("MemoGrp15M1"), "CORNER STORE\n1 HIGH STREET\nSPRINGFIELD");
    // Row 0 holds the titles, so row n shows element n - 1: row 3 gives pay type T3 and tender
    // string TND2.
    EXPECT_EQ(pages().StringGrid10->Cells(1, 3), "T3");
    EXPECT_EQ(pages().StringGrid10->Cells(2, 3), "TND2");
    EXPECT_EQ(pages().StringGrid10->Cells(4, 12), "TOTAL-PREFIX-1XY");
    EXPECT_EQ(pages().StringGrid11->Cells(2, 1), "CSH0");
    EXPECT_EQ(pages().StringGrid1->Cells(0, 1), "C Combine Poll");
    EXPECT_EQ(pages().StringGrid1->Cells(1, 1), "C:\\POLL");
    EXPECT_EQ(pages().StringGrid1->Cells(0, 33), "POS 32");
    // Here too the row is one more than the register: row 6 is register 5, and row 33 is register
    // 32, the last element of the second array.
    EXPECT_EQ(pages().StringGrid1->Cells(1, 6), "C:\\POS5");
    EXPECT_EQ(pages().StringGrid1->Cells(1, 33), "D:\\TILL32");
    EXPECT_EQ(pages().StringGrid2->Cells(0, 14), "Tare Table Maintenance");
    // Rows on the security pages don't follow the element numbers. Levels were filled as element
    // modulo 10, so row 14 showing 7 can't be element 13, which holds 3. Don't work out an element
    // from its row.
    EXPECT_EQ(pages().StringGrid2->Cells(1, 14), "7");
    EXPECT_EQ(pages().StringGrid3->Cells(0, 7), "Define Custom Key Data Entry");
    EXPECT_EQ(pages().StringGrid3->Cells(1, 7), "5");
    EXPECT_EQ(pages().StringGrid3->Cells(1, 14), "6");
    // Filling the controls sets off their change signals, yet a freshly loaded form has to count
    // as unchanged.
    EXPECT_FALSE(f.AnyChanged());

    // Every record these pages write, saved unchanged.
    f.Edit2Change();
    f.MemoGrp15M1Change();
    f.SaveTerminal();
    EXPECT_FALSE(f.AnyChanged()) << ui.transcript();
    EXPECT_TRUE(ui.calls_of(platform::ui::CallKind::Error).empty()) << ui.transcript();
    for (const auto& [before, path] : {std::pair{store_before, storetag()}, std::pair{appl_before, appltag()},
                                       std::pair{office_before, office() + "/SysTag.Dat"}}) {
        const std::string after = testsupport::read_whole_file(path);
        // Sizes are compared with a fatal check first, so the loop can't index past the end of a
        // shorter file. The casts through unsigned char make a mismatch print as a number from 0
        // to 255.
        ASSERT_EQ(after.size(), before.size()) << path;
        for (std::size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ(static_cast<int>(static_cast<unsigned char>(after[i])),
                      static_cast<int>(static_cast<unsigned char>(before[i])))
                << path << " byte " << i;
    }
}

TEST_F(StoreMessagePagesTest, MemoLinesGoToTheirElementsCutTo70AndMissingLinesStoreEmpty) {
    struct Case {
        const char* memo;
        std::string typed;
        StoreTagField field;
        int elements;
        std::vector<std::string> stored; // every element of the field (then si_message_new)
    };
    // Five characters more than the 70 a message line may hold, so the stored text shows the cut.
    const std::string long_line(75, 'L');
    // Memo1 has room for six lines over its two fields, and the final line break after D adds no
    // line that stores text. Memo2 keeps three of its five lines. Validation lines are cut at 40,
    // not 70.
    const Case cases[] = {
        {"Memo1", "ONE\nTWO", StoreTagField::si_message, 3, {"ONE", "TWO", "", "", "", ""}},
        {"Memo1", "A\nB\nC\nD\n", StoreTagField::si_message, 3, {"A", "B", "C", "D", "", ""}},
        {"Memo1", long_line, StoreTagField::si_message, 3, {std::string(70, 'L'), "", "", "", "", ""}},
        {"Memo2", "1\n2\n3\n4\n5", StoreTagField::si_layaway_message, 3, {"1", "2", "3"}},
        {"MemoGrp7M1", "", StoreTagField::si_frequent_shopper_message, 4, {"", "", "", ""}},
        {"MemoGrp12M1", std::string(45, 'V') + "\nX", StoreTagField::validation_message, 3,
         {std::string(40, 'V'), "X", ""}},
    };
    for (const Case& c : cases) {
        // The record is filled again for each case. Lines the memo no longer has must therefore
        // erase old text such as THANK YOU 2, rather than find the element already empty.
        write_store(2);
        auto& f = open();
        type_memo(c.memo, c.typed);
        EXPECT_TRUE(f.Changed(StoreRecord::Store)) << c.memo;
        f.SaveTerminal();
        const shared::TStoreTag s = saved();
        const platform::BinaryField& field = shared::storetag_field(c.field);
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            // Only the si_message cases run on into the second field. For i = 4 the value is
            // looked up in element 4 - 3 = 1 of si_message_new.
            const bool second = c.field == StoreTagField::si_message && i >= 3;
            const platform::BinaryField& at = second ? shared::storetag_field(StoreTagField::si_message_new) : field;
            const std::size_t element = second ? i - 3 : i;
            const char* bytes = reinterpret_cast<const char*>(s.image().data()) + at.offset + element * at.width;
            // The length is bounded by the element's width, so an element without a terminator
            // can't run on into the next one. The check after it then demands the terminator in
            // the last byte.
            EXPECT_EQ(std::string(bytes, strnlen(bytes, at.width)), c.stored[i]) << c.memo << " element " << i;
            EXPECT_EQ(bytes[at.width - 1], 0) << "the element keeps its terminating zero";
        }
    }
    // The header lines are the company identity lines; a missing one is written empty.
    write_store(2);
    auto& f = open();
    // Two lines are typed where three were shown, so SPRINGFIELD has to be cleared. These lines go
    // to SysTag.Dat, which is why the Identity record is the one marked.
    type_memo("MemoGrp15M1", "NEW NAME\n2 LOW ROAD");
    EXPECT_TRUE(f.Changed(StoreRecord::Identity));
    f.SaveTerminal();
    shared::TSysTag sys(office(), "SysTag.Dat");
    EXPECT_EQ(sys.readcompany_name(), "NEW NAME");
    EXPECT_EQ(sys.readaddress1(), "2 LOW ROAD");
    EXPECT_EQ(sys.readaddress2(), "");
}

TEST_F(StoreMessagePagesTest, TheFiscalMonthKeepsItsSelectionForAnIndexBeyondTheListAndAPasteReloadsApplicationValues) {
    write_store(2);
    write_application();
    open();
    EXPECT_EQ(control<QComboBox>("ComboBox8").currentIndex(), 3);
    // The list's indexes start at 0, so 12 lies just past its last month. The byte is set directly
    // in the image.
    change_store([](shared::TStoreTag& s) { s.image()[msg_offset(StoreTagField::start_of_year)] = 12; });
    form.reset();
    open();
    EXPECT_EQ(control<QComboBox>("ComboBox8").currentIndex(), 0) << "a new form: the list's first month";
    control<QComboBox>("ComboBox8").setCurrentIndex(5);
    // Loading again finds 12, which the list can't select, and so leaves month 5 on show. That 5
    // was set before the load and doesn't count as a choice, so the save keeps 12. Index 6, set
    // after the load, is written.
    form->DisplayTerminal();
    EXPECT_EQ(control<QComboBox>("ComboBox8").currentIndex(), 5) << "the previous selection stays";
    form->SaveTerminal();
    EXPECT_EQ(saved().image()[msg_offset(StoreTagField::start_of_year)], 12) << "not chosen since: kept";
    control<QComboBox>("ComboBox8").setCurrentIndex(6);
    form->SaveTerminal();
    EXPECT_EQ(saved().image()[msg_offset(StoreTagField::start_of_year)], 6) << "chosen after the load";

    // Typed application values are not carried by a copy: the paste shows the record's own.
    type("EditGrp11E1", "99");
    type("EditGrp10E1", "C:\\OTHER");
    type("EditGrp9E1", "COPIED MESSAGE");
    EXPECT_TRUE(form->Changed(StoreRecord::Application));
    form->Copy1Click();
    EXPECT_EQ(form->GetCopyFlag(8), 1);
    // The paste loads the application boxes from the record again, so the unsaved 99 and C:\OTHER
    // are lost. The drawer limit message belongs to the store record, is carried by the copy and
    // survives.
    form->PasteAllPagesClick();
    EXPECT_EQ(text("EditGrp11E1"), "30");
    EXPECT_EQ(text("EditGrp10E1"), "C:\\XFER\\PLU.DAT");
    EXPECT_EQ(text("EditGrp9E1"), "COPIED MESSAGE");
    form->SaveTerminal();
    EXPECT_EQ(saved_application().readsales_detail_days(), 30);
    EXPECT_EQ(saved().readcash_in_drawer_limit_message(), "COPIED MESSAGE");

    // Application values typed and saved go to ApplTag.Dat.
    type("EditGrp11E2", "45");
    control<QCheckBox>("CheckBox29").setChecked(false);
    type("EditGrp13E2", "ABCD");
    // The box takes three characters, so the D is gone before any save.
    EXPECT_EQ(text("EditGrp13E2"), "ABC");
    form->SaveTerminal();
    const shared::TInventTag a = saved_application();
    EXPECT_EQ(a.readinvoice_summary_days(), 45);
    EXPECT_FALSE(a.readmovement_history());
    EXPECT_EQ(a.readinput_poll_extension(), "ABC");
}

TEST_F(StoreMessagePagesTest, TerminalDirectoriesAreCutToTheirEntriesWidthAndTheCombinedPollGoesToTheApplication) {
    write_store(2);
    write_application();
    auto& f = open();
    auto& grid = *pages().StringGrid1;
    // Forty characters: three for the drive and 37 times D. That fits an entry of the first array,
    // but is ten too many for one of the second.
    const std::string forty = "E:\\" + std::string(37, 'D');
    type_cell(grid, 1, 21, forty); // register 20
    type_cell(grid, 1, 6, forty);  // register 5
    EXPECT_TRUE(f.Changed(StoreRecord::Store));
    // Directories of single registers belong to the store record alone. The cell in row 1 is the
    // one stored in both records, so typing there also marks the application.
    EXPECT_FALSE(f.Changed(StoreRecord::Application));
    type_cell(grid, 1, 1, "F:\\COMBINED");
    EXPECT_TRUE(f.Changed(StoreRecord::Application));
    f.SaveTerminal();
    EXPECT_FALSE(f.AnyChanged()) << ui.transcript();
    const shared::TStoreTag s = saved();
    EXPECT_EQ(s.readTerminalDirsMore(4), forty.substr(0, 30));
    // Entries of this array are 31 bytes wide, 30 for text and one for the zero. 4 * 31 + 30 is
    // the last byte of element 4, which a longer copy would have overwritten before reaching
    // register 21.
    EXPECT_EQ(s.image()[shared::storetag_field(StoreTagField::TerminalDirsMore).offset + 4 * 31 + 30], 0);
    EXPECT_EQ(s.readTerminalDirsMore(5), "D:\\TILL21") << "the next entry is untouched";
    EXPECT_EQ(s.readTerminalDirs(5), forty);
    EXPECT_EQ(s.readTerminalDirs(0), "F:\\COMBINED");
    EXPECT_EQ(saved_application().readpolling_directory(), "F:\\COMBINED");

    // The folder picker: cancelled leaves the cell; a folder picked fills it, without its
    // trailing dot.
    grid.setCurrentCell(3, 1);
    // No file name stands for a cancelled picker. Answers are queued before the call that asks for
    // them.
    ui.expect_file(std::nullopt);
    pages().PickTerminalDirectory(3);
    EXPECT_EQ(grid.Cells(1, 3), "C:\\POS2");
    EXPECT_FALSE(f.Changed(StoreRecord::Store));
    ui.expect_file(std::string("/srv/till2/."));
    // Emitting the signal stands in for a real double click and shows that it leads to the same
    // picker. Its arguments are row 3 and column 1, which is register 2.
    Q_EMIT grid.cellDoubleClicked(3, 1);
    EXPECT_EQ(grid.Cells(1, 3), "/srv/till2/");
    ASSERT_EQ(ui.calls_of(platform::ui::CallKind::FileDialog).size(), 2u);
    EXPECT_EQ(ui.calls_of(platform::ui::CallKind::FileDialog)[0].file.mode, platform::ui::FileDialogMode::Folder);
    // The picker starts in the directory the cell already holds.
    EXPECT_EQ(ui.calls_of(platform::ui::CallKind::FileDialog)[0].file.initial_dir, "C:\\POS2");
    EXPECT_TRUE(f.Changed(StoreRecord::Store));
    pages().PickTerminalDirectory(0); // the title row: nothing asked
    EXPECT_EQ(ui.calls_of(platform::ui::CallKind::FileDialog).size(), 2u);
    f.SaveTerminal();
    EXPECT_EQ(saved().readTerminalDirs(2), "/srv/till2/");
}

TEST_F(StoreMessagePagesTest, SecurityLevelsAreSignedBytesStoredAsTheirLow8Bits) {
    struct Case {
        const char* typed;
        std::uint8_t stored;
        const char* shown_next;
    };
    // The number typed is cut to its low 8 bits and shown as signed: 300 is 256 + 44 and stores
    // 44, 200 stores 200 and shows -56, and -1 stores 255. Text that isn't a number stores 0, and
    // blanks around a number are ignored.
    const Case cases[] = {{"300", 44, "44"}, {"200", 200, "-56"}, {"abc", 0, "0"}, {"-1", 255, "-1"}, {" 9 ", 9, "9"}};
    for (const Case& c : cases) {
        write_store(2);
        auto& f = open();
        type_cell(*pages().StringGrid2, 1, 12, c.typed); // "Receipts Maintenance": element 23
        f.SaveTerminal();
        const shared::TStoreTag s = saved();
        const std::size_t levels = msg_offset(StoreTagField::program_SecLev);
        EXPECT_EQ(s.image()[levels + 23], c.stored) << c.typed;
        // Element 21 has no row on the page, so its 77 must come through a save that rewrites the
        // levels around it.
        EXPECT_EQ(s.image()[levels + 21], 77) << "an element not on the page";
        open();
        EXPECT_EQ(pages().StringGrid2->Cells(1, 12), c.shown_next) << c.typed;
        form->SaveTerminal();
        EXPECT_EQ(saved().image()[levels + 23], c.stored) << "written back";
    }
    open();
    // Row 12 is a gap in this grid, with no title and no level. The rows below it still belong to
    // real elements.
    EXPECT_EQ(pages().StringGrid3->Cells(0, 12), "");
    EXPECT_EQ(pages().StringGrid3->Cells(1, 12), "");
    EXPECT_EQ(pages().StringGrid3->Cells(0, 13), "Keyboard Configuration");
    // The filled level is 22 modulo 10 = 2.
    EXPECT_EQ(pages().StringGrid3->Cells(1, 13), "2"); // element 22
}

TEST_F(StoreMessagePagesTest, UnitsOfMeasureByteBoxesAndTheDepositDepartment) {
    struct Uom {
        std::uint8_t stored;
        int primary, secondary; // shown
        int choose_primary, choose_secondary; // -1: left
        std::uint8_t written;
    };
    // A half that lies outside its list shows as -1 and is kept until chosen: 0x53 with secondary
    // 1 becomes 0x13, and with primary 1 becomes 0x51. Choosing 2 and 1 over zero gives 1 * 16 + 2
    // = 18. In 0xF2, choosing primary 0 leaves the F, giving 0xF0.
    const Uom uoms[] = {{0x12, 2, 1, -1, -1, 0x12}, {0, 0, 0, 2, 1, 18},    {0x53, -1, -1, -1, 1, 0x13},
                        {0x53, -1, -1, 1, -1, 0x51}, {0xF2, 2, -1, 0, -1, 0xF0}};
    for (const Uom& u : uoms) {
        write_store(2);
        change_store([&](shared::TStoreTag& s) { s.writeDefault_uom(u.stored); });
        open();
        EXPECT_EQ(control<QComboBox>("ComboBox5Page13").currentIndex(), u.primary) << int(u.stored);
        EXPECT_EQ(control<QComboBox>("ComboBox6Page13").currentIndex(), u.secondary) << int(u.stored);
        if (u.choose_primary >= 0) control<QComboBox>("ComboBox5Page13").setCurrentIndex(u.choose_primary);
        if (u.choose_secondary >= 0) control<QComboBox>("ComboBox6Page13").setCurrentIndex(u.choose_secondary);
        form->SaveTerminal();
        EXPECT_EQ(saved().readDefault_uom(), u.written) << int(u.stored);
    }
    struct Byte {
        const char* control;
        std::uint8_t stored;
        const char* shown;
        const char* typed; // null: left
        std::uint8_t written;
    };
    // A stored 0 shows as an empty box, and an empty box writes 0. Typing -56 over a stored 200
    // gives 200 again, since 256 - 56 = 200, while 300 keeps its low 8 bits, 44. A text that isn't
    // a number writes 0.
    const Byte bytes[] = {{"edAom", 200, "-56", nullptr, 200}, {"edAom", 200, "-56", "-56", 200},
                          {"edAoc", 0, "", "300", 44},       {"edFloatInNumOfCopies", 5, "5", "x", 0},
                          {"edFloatOutNumOfCopies", 0, "", "", 0}};
    for (const Byte& b : bytes) {
        write_store(2);
        // All four bytes get the same value, so one loop serves whichever control the case names.
        // The chain below then reads back the field that belongs to that control.
        change_store([&](shared::TStoreTag& s) {
            s.writeAgeOfMajority(b.stored);
            s.writeAgeOfCheck(b.stored);
            s.writeFloatInNumOfCopies(b.stored);
            s.writeFloatOutNumOfCopies(b.stored);
        });
        open();
        EXPECT_EQ(text(b.control), b.shown) << b.control;
        if (b.typed) type(b.control, b.typed);
        form->SaveTerminal();
        const shared::TStoreTag s = saved();
        const std::uint8_t written = std::string(b.control) == "edAom"   ? s.readAgeOfMajority()
                                     : std::string(b.control) == "edAoc" ? s.readAgeOfCheck()
                                     : std::string(b.control) == "edFloatInNumOfCopies" ? s.readFloatInNumOfCopies()
                                                                                         : s.readFloatOutNumOfCopies();
        EXPECT_EQ(written, b.written) << b.control << " " << (b.typed ? b.typed : "-");
    }
    // The deposit department: "7" is stored as the text 7; a stored text that is not a number
    // shows an empty box and stays as it was until typed over.
    write_store(2);
    open();
    type("Edit15", "7");
    form->SaveTerminal();
    EXPECT_EQ(saved().readbottle_deposit_dept(), 7);
    // The string built from the raw pointer stops at the first zero byte, so this also proves that
    // a zero follows the digit.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved().image().data()) +
                              msg_offset(StoreTagField::bottle_deposit_dept)),
              "7");
    change_store([](shared::TStoreTag& s) {
        // All five bytes are written, so nothing of the earlier number is left behind the x.
        std::memcpy(s.image().data() + msg_offset(StoreTagField::bottle_deposit_dept), "x\0\0\0\0", 5);
    });
    open();
    EXPECT_EQ(text("Edit15"), "");
    form->SaveTerminal();
    // The empty box was never typed into, so the save leaves the stored text alone instead of
    // writing 0 or a blank.
    EXPECT_EQ(saved().image()[msg_offset(StoreTagField::bottle_deposit_dept)], 'x');
}

TEST_F(StoreMessagePagesTest, FullWidthTextsFillTheirFieldAndLeaveTheNextFieldAlone) {
    struct Case {
        const char* control;
        StoreTagField field;
        std::string typed;
        std::string stored; // the field's bytes
    };
    // The season code and the gift receipt text may use their whole field with no terminating
    // zero: ten and eleven characters. The other fields keep a zero at the end, so EVENT9 loses
    // its 9. Strings with an explicit length carry that zero into the comparison, where a plain
    // literal would stop before it.
    const Case cases[] = {
        {"edRepeatSeasonCode", StoreTagField::repeat_season_code, "ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"edRepeatSeasonCode", StoreTagField::repeat_season_code, "ABC", std::string("ABC\0", 4)},
        {"edGiftReceiptEncryption", StoreTagField::gift_receipt_encryption, "0123456789ABCDEF", "0123456789A"},
        {"EditConditionalSaleEvent", StoreTagField::conditional_sale_event, "EVENT9", std::string("EVENT\0", 6)},
        {"EditFinesProductCode", StoreTagField::fines_product_code, std::string(20, 'F'),
         std::string(16, 'F') + std::string(1, '\0')},
        {"edCashRoundingProductCode", StoreTagField::cash_rounding_product_code, std::string(20, 'R'),
         std::string(15, 'R') + std::string(1, '\0')},
        {"EditGrp13E1", StoreTagField::OutputPollFileExtension, "ABCD", std::string("ABC\0", 4)},
    };
    for (const Case& c : cases) {
        write_store(2);
        const platform::BinaryField& f = shared::storetag_field(c.field);
        // A marker goes into the byte right behind the field before the form loads. A save that
        // writes one byte too many changes it.
        change_store([&](shared::TStoreTag& s) { s.image()[f.offset + f.size()] = 0x5A; });
        open();
        type(c.control, c.typed);
        form->SaveTerminal();
        const shared::TStoreTag s = saved();
        // As many bytes are compared as the expected text has, so a full field and a shorter one
        // with its zero can use the same check.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.image().data()) + f.offset, c.stored.size()), c.stored)
            << c.control;
        EXPECT_EQ(s.image()[f.offset + f.size()], 0x5A) << c.control << ": the byte after the field";
    }
}

TEST_F(StoreMessagePagesTest, TheStorePagesBatchSizeAndStockRelayAreWrittenHere) {
    write_store(2);
    // fill_pages switches this on, so it's switched off here to make ticking the box a real
    // change.
    change_store([](shared::TStoreTag& s) { s.writeoffline_update_onhands(false); });
    auto& f = open();
    type("Edit18", "25");
    control<QCheckBox>("CheckBoxOHADJ").setChecked(true);
    EXPECT_TRUE(f.Changed(StoreRecord::Store));
    f.SaveTerminal();
    const shared::TStoreTag s = saved();
    const std::size_t at = msg_offset(StoreTagField::offline_update_iterations);
    EXPECT_EQ(s.image()[at] | (s.image()[at + 1] << 8), 25);
    EXPECT_TRUE(s.readoffline_update_onhands());
    type("Edit18", "-2");
    f.SaveTerminal();
    // A negative number is stored as its 16-bit two's complement: 65536 - 2 = 65534, or 0xFFFE.
    // The bytes are joined low byte first, as they were written.
    EXPECT_EQ(saved().image()[at] | (saved().image()[at + 1] << 8), 0xFFFE);
}

TEST_F(StoreMessagePagesTest, PasteAllPagesLeavesTheDirectorySecurityAndOptionPagesAlone) {
    // Store A's values on the clipboard, every copy group marked as a copy would.
    write_store(4);
    // The first five values belong to pages a paste must leave alone. The last two, the message
    // and the tender prefix, belong to groups that are pasted, so one paste shows both outcomes.
    change_store([](shared::TStoreTag& s) {
        s.writeTerminalDirs(1, "A:\\POS1");
        s.writeprogram_SecLev(0, 9);
        s.writeAgeOfMajority(21);
        s.writerepeat_season_code("ASEASON");
        s.writevalidation_message(0, "A VALIDATION");
        s.writesi_message(0, "STORE A THANKS");
        s.writePI_tender_string(0, "APFX");
    });
    auto& a = open();
    a.Copy1Click();
    // The clipboard belongs to the form, so its bytes are copied out before the form is reset.
    // They go into the second form's clipboard below, which needs an image of the same size.
    const std::vector<std::uint8_t> copied(a.Clipboard().image().begin(), a.Clipboard().image().end());
    form.reset();

    write_store(9);
    auto& b = open();
    std::memcpy(b.Clipboard().image().data(), copied.data(), copied.size());
    for (int group = 1; group <= 8; ++group)
        b.SetCopyFlag(group, 1);
    for (int group = 9; group <= 14; ++group)
        b.SetCopyFlag(group, 1); // ignored
    b.PasteAllPagesClick();
    // Row 2 is register 1. Store B's own C:\POS1 stays although the clipboard holds A:\POS1.
    EXPECT_EQ(pages().StringGrid1->Cells(1, 2), "C:\\POS1");
    EXPECT_EQ(pages().StringGrid2->Cells(1, 1), "0");
    EXPECT_EQ(text("edAom"), "19");
    EXPECT_EQ(text("edRepeatSeasonCode"), "SEASON1");
    EXPECT_EQ(memo("MemoGrp12M1"), "VALIDATED 0\nVALIDATED 1\nVALIDATED 2");
    // Groups 5 to 8 are pasted.
    EXPECT_EQ(memo("Memo1").substr(0, 14), "STORE A THANKS");
    EXPECT_EQ(pages().StringGrid10->Cells(2, 1), "APFX");
    // The header lines come from the company's record and not from the store, so the clipboard has
    // nothing to put there.
    EXPECT_EQ(memo("MemoGrp15M1"), "CORNER STORE\n1 HIGH STREET\nSPRINGFIELD");
    b.SaveTerminal();
    const shared::TStoreTag s = saved();
    // The save is checked as well as the display, because a pasted value that was written but not
    // shown would pass the checks above.
    EXPECT_EQ(s.readTerminalDirs(1), "C:\\POS1");
    EXPECT_EQ(s.readprogram_SecLev(0), 0);
    EXPECT_EQ(s.readAgeOfMajority(), 19);
    EXPECT_EQ(s.readrepeat_season_code(), "SEASON1");
    EXPECT_EQ(s.readsi_message(0), "STORE A THANKS");
    EXPECT_EQ(s.readPI_tender_string(0), "APFX");
}

TEST_F(StoreMessagePagesTest, EachRecalculationButtonRunsItsWorkOncePerClick) {
    write_store(2);
    // The form is not made without the actual cost recalculation its button runs.
    EXPECT_THROW(bo::TStor_frm(ctx, ui, clock, nullptr, nullptr, false, {}), std::invalid_argument);
    auto& f = open();
    ASSERT_NE(pages().Button1, nullptr);
    int recalculations = 0;
    // The recalculation is replaced by a counter that reports success, so the test sees how often
    // the button calls it without running it on any tables.
    f.ActualCostRecalc = [&](bo::RecalcMode, QProgressBar*, double) {
        ++recalculations;
        return bo::RecalcOutcome{0, 0, true};
    };
    // Each click asks its question once: refused, nothing runs.
    control<QLineEdit>("EditGrp28E2").setText(QStringLiteral("1.25"));
    // The dialog is answered by clicking its own button and handing back the result that click
    // set, so the button's wiring is tested too. The call count that follows would be 2 if one
    // click ran the handler twice.
    ui.expect_dialog([](QDialog& shown) {
        auto& question = static_cast<bo::TFormBlankDlg&>(shown);
        question.BitBtn2->click();
        return question.GetModalResult();
    });
    pages().Button1->click();
    EXPECT_EQ(ui.calls_of(platform::ui::CallKind::Dialog).size(), 1u) << ui.transcript();
    // The definition is chosen before the click. The first click is answered with Abort, which
    // must leave the counter at 0, and the second with OK, which must raise it to 1.
    control<QComboBox>("cmbxActualCostDefinition").setCurrentIndex(1);
    ui.expect(platform::ui::ModalResult::Abort);
    pages().bbtnActualCostUpdate->click();
    EXPECT_EQ(ui.calls_of(platform::ui::CallKind::Warning).size(), 1u) << ui.transcript();
    EXPECT_EQ(recalculations, 0);
    // Agreed, the recalculation runs once.
    ui.expect(platform::ui::ModalResult::OK);
    pages().bbtnActualCostUpdate->click();
    EXPECT_EQ(recalculations, 1);
    EXPECT_TRUE(ui.calls_of(platform::ui::CallKind::Error).empty()) << ui.transcript();
}

TEST_F(StoreMessagePagesTest, PrefixCellsAreCutTo16AndTheTenderNamesAreShownOnly) {
    write_store(2);
    auto& f = open();
    auto& tenders = *pages().StringGrid10;
    auto& cashiers = *pages().StringGrid11;
    EXPECT_EQ(tenders.Cells(0, 0), "#");
    EXPECT_EQ(tenders.Cells(3, 0), "On Account");
    EXPECT_EQ(cashiers.Cells(2, 0), "Cashier Totals");
    EXPECT_EQ(tenders.Cells(0, 12), "12");
    // Column 1 holds the tender names, which are shown here but can't be typed over. Editing
    // starts at column 2.
    EXPECT_FALSE(tenders.item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(tenders.item(1, 2)->flags() & Qt::ItemIsEditable);
    struct Case {
        QTableWidget* grid;
        int col, row;
        std::string typed;
        StoreTagField field;
        int element;
        std::string stored;
    };
    // The element is the row less one. Twenty and seventeen characters are both cut to 16, an
    // empty text clears TOTAL-PREFIX-1XY, and rows 1 and 12 cover both ends of the arrays.
    const Case cases[] = {
        {&tenders, 2, 1, std::string(20, 'P'), StoreTagField::PI_tender_string, 0, std::string(16, 'P')},
        {&tenders, 3, 7, "ROA-7", StoreTagField::PI_roa_string, 6, "ROA-7"},
        {&tenders, 4, 12, "", StoreTagField::PI_total_string, 11, ""},
        {&cashiers, 2, 12, std::string(17, 'C'), StoreTagField::PI_cashier_string, 11, std::string(16, 'C')},
    };
    for (const Case& c : cases) {
        // The case in row 1 comes first, so this check runs before anything is typed. It shows
        // that the mark found after the loop comes from the typing.
        if (c.row == 1) {
            EXPECT_FALSE(f.Changed(StoreRecord::Application));
        }
        type_cell(*c.grid, c.col, c.row, c.typed);
    }
    EXPECT_TRUE(f.Changed(StoreRecord::Store));
    // The grids share one handler: an edit in row 1 also marks the application record.
    EXPECT_TRUE(f.Changed(StoreRecord::Application));
    f.SaveTerminal();
    const shared::TStoreTag s = saved();
    for (const Case& c : cases) {
        const platform::BinaryField& at = shared::storetag_field(c.field);
        const char* bytes = reinterpret_cast<const char*>(s.image().data()) + at.offset + c.element * at.width;
        EXPECT_EQ(std::string(bytes, strnlen(bytes, at.width)), c.stored) << at.name;
    }
    // Element 5 lies right before the ROA-7 typed into element 6, so a row shifted by one would
    // show here.
    EXPECT_EQ(s.readPI_roa_string(5), "ROA5") << "a cell not typed into";
    EXPECT_EQ(s.readpay_type(0), "T1");
}

TEST_F(StoreMessagePagesTest, TheNextCodesAreTheSystemVariablesAndAreWrittenWithThem) {
    // The table is built from its definition in the data directory before the form opens, so that
    // the form finds system variables to load and SystemVariables() isn't null.
    ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/SYSVARS.DEF", data() + "/SYSVARS.DEF", true));
    shared::TablesmithOptions options;
    options.marker_directory = data();
    ASSERT_EQ(shared::build_table("SYSVARS", data(), options).status, shared::BuildStatus::Built);
    write_store(2);
    auto& f = open();
    ASSERT_NE(f.SystemVariables(), nullptr);
    EXPECT_EQ(text("Page14Edit4"), "");
    type("Page14Edit4", "S100");
    type("Page14Edit5", "P200");
    EXPECT_TRUE(f.Changed(StoreRecord::SystemVariables));
    f.SaveTerminal();
    EXPECT_FALSE(f.AnyChanged()) << ui.transcript();
    // The form is closed before the record is read again, so the codes come from the table and not
    // from values the form still holds.
    form.reset();
    bo::T_SysVarstype stored(ctx, clock);
    // The codes are checked for being present, not for equalling the typed text. The last part of
    // the test then compares the boxes of a new form with what was stored.
    EXPECT_FALSE(stored.StyleCode.empty());
    EXPECT_FALSE(stored.PluCode.empty());
    EXPECT_TRUE(stored.PluNum.empty()) << "an empty box writes no code";
    open();
    EXPECT_EQ(text("Page14Edit4"), stored.StyleCode);
    EXPECT_EQ(text("Page14Edit5"), stored.PluCode);
    // The third box was left empty and stays so on the next load, which matches the empty PluNum
    // above.
    EXPECT_EQ(text("Page14Edit6"), "");
}

} // namespace
