// Tests of the AIR_MILES key routine through the scripted UI over a real customer.dbf and a
// customer record file with an AIRMILES# tag: the number prompt with its coded messages and
// the card swipe, the "A" line, the number written into the sale's customer record, a customer
// found by the number, the offers pick list of AIRMILES.DAT and the lines its offers add.
#include <QDialog>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "customer_form_fixture.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/window_messages.h"
#include "register/core/pick_list.h"
#include "register/customers/air_miles.h"
#include "register/customers/sale_customer.h"
#include "register/data/settings_files.h"
#include "register/signin/jinput.h"
#include "shared/settings/storetag_layout.h"

namespace custform {
namespace {

using platform::ui::ModalResult;

// The defaulted equality compares the amount exactly, so an expected 12.35 matches only the very
// same double. PrintTo makes a failed comparison show the kind, text and amount instead of raw
// bytes.
struct AirMilesLine {
    std::string text;
    double amount;
    std::string kind;
    friend bool operator==(const AirMilesLine&, const AirMilesLine&) = default;
    friend void PrintTo(const AirMilesLine& l, std::ostream* os) { *os << l.kind << " '" << l.text << "' " << l.amount; }
};

// A host that records the information lines and the coded messages.
class AirMilesEntryHost : public RecordingHost {
public:
    // Lines stand in the order they were reported. Tests that call the routine twice clear this
    // list in between when they want to compare only the later lines.
    std::vector<AirMilesLine> lines;
    std::vector<std::string> warnings;
    void BuildDetailLine(std::string_view text, double amount, std::string_view kind) override {
        lines.push_back({std::string(text), amount, std::string(kind)});
    }
    // Keeps just the code, since the tests compare "200" and "201" and not the message text. The
    // answer is a fixed 0, with which the number prompt simply comes up again.
    int AskWarning(std::string_view code, std::string_view, bool) override {
        warnings.emplace_back(code);
        return 0;
    }
};

// Eleven digits, which is also the most the prompt's field takes. With the last digit changed from
// 2 to 1 the same number is refused with code 201, so the two differ in the check digit alone.
constexpr const char* kAirMilesValid = "12345678902";
constexpr const char* kAirMilesOtherValid = "10000000005";

class AirMilesEntryTest : public CustomerFormTest {
protected:
    // Held by shared pointer because the context gets the same host as CustomersHost. The tests
    // read through this pointer what the routine reported through the context.
    std::shared_ptr<AirMilesEntryHost> miles = std::make_shared<AirMilesEntryHost>();

    // Runs after the base fixture has set up the context, and replaces its customer host with the
    // recording one. The tags are checked in a separate void method because a gtest ASSERT returns
    // from its function and cannot be used in a constructor.
    AirMilesEntryTest() {
        context.CustomersHost = miles;
        register_text(reg::kAirMilesLabelText, "Air Miles");
        // customer.dbf with the columns a customer load reads.
        std::string columns;
        // Each column is followed by a comma and a blank, also the last one, so the shiftscan
        // column can be appended directly to complete the list.
        for (const std::string& column : customer_columns())
            columns += column + ", ";
        sql("create table '" + customer_path() + "' (" + columns + "shiftscan numeric(2,0))");
        sql("create index CODE on '" + customer_path() + "' (code)");
        airmiles_tag();
        // Takes the place of the opener the routine calls when it needs the customer record file.
        // The handle comes first because the buffer is allocated for it, and the fields are bound
        // once both exist. A negative handle answers -1 and leaves CustomerBpOpen unchanged.
        context.CustomerOpeners.OpenCustomerBpFile = [this](bool) {
            reg::RecordHandle& file = context.Handles.customer;
            file.handle = fx.layer.bp_open("CUSTOMER");
            if (file.handle < 0) return -1;
            file.buffer = fx.layer.bp_alloc_record(file.handle);
            reg::BindCustomerFields(context);
            context.CustomerBpOpen = true;
            return 0;
        };
    }

    // The customer record file has a tag over AIRMILES#.
    void airmiles_tag() {
        // The order matters: both tags are checked by selecting them, and the one selected last
        // stays current. Ending on CODE lets a test begin with the file ordered by customer code.
        reg::RecordHandle& file = context.Handles.customer;
        ASSERT_GE(fx.layer.bp_select_tag(file.handle, "AIRMILES#"), 0);
        ASSERT_GE(fx.layer.bp_select_tag(file.handle, "CODE"), 0);
    }
    // A customer in customer.dbf and in the record file.
    void customer(const std::string& code, const std::string& last, const std::string& number, double points = 0) {
        // The table row gets the code and the last name only. The number and the points go into
        // the record file alone, so whatever a test sees of them was read from there.
        add_customer([&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("lastname").SetAsString(last);
        });
        reg::RecordHandle& file = context.Handles.customer;
        // The buffer is the one the context shares with the code under test, so fields of an
        // earlier customer would otherwise be appended with this one.
        fx.layer.bp_clear_record(file.handle, file.buffer);
        reg::RecordView r = fx.layer.view(file.handle, file.buffer);
        r.set_text("CODE", code);
        r.set_text("LASTNAME", last);
        r.set_text("AIRMILES#", number);
        r.set_number("PTS-BAL", points);
        ASSERT_EQ(fx.layer.bp_append(file.handle, file.buffer), 1);
        // Blanks the shared buffer again, so that the routine cannot find this customer's number
        // there without reading the record.
        fx.layer.bp_clear_record(file.handle, file.buffer);
    }
    // The record file's AIRMILES# of that code.
    std::string record_number(const std::string& code) {
        reg::RecordHandle& file = context.Handles.customer;
        // The seek goes by customer code, so that tag has to be current, and it stays current
        // afterwards.
        fx.layer.bp_select_tag(file.handle, "CODE");
        // A separate buffer keeps the context's own record untouched while a test looks into the
        // file. The file's position does move with the seek.
        std::vector<std::uint8_t> rec(file.buffer.size());
        fx.layer.bp_clear_record(file.handle, rec);
        reg::RecordView r = fx.layer.view(file.handle, rec);
        r.set_text("CODE", code);
        // A marker instead of an empty text, so that a missing record can be told from a record
        // whose number is blank.
        if (fx.layer.bp_seek(file.handle, rec) != 1) return "<missing>";
        return r.text("AIRMILES#");
    }
    void sale_customer(const std::string& code) {
        // Sets the header and the flag together: an empty code means a sale without a customer. It
        // does not move the record file, so a test that needs the customer's record current calls
        // load_customer afterwards.
        context.Transaction->header().set_text("custcode", code);
        context.Sale.customerLoaded = !code.empty();
    }
    std::string code() { return std::string(std::as_const(*context.Transaction).header().text("custcode")); }

    // The number prompt answered with a text (escape: Esc) or a swipe.
    void prompt(const std::string& typed, bool escape = false, const std::string& label = "Air Miles #:",
                std::size_t max_length = 11) {
        // Captures by copy because the script is only queued here and runs later, when the routine
        // shows its dialog. By then the parameters of this method are gone. Several calls queue
        // several answers, used in the order they were added.
        fx.ui.expect_dialog([=](QDialog& d) {
            auto* field = d.findChild<platform::ui::Edit*>();
            EXPECT_NE(field, nullptr);
            // A lambda that returns a value cannot use ASSERT, so a missing field is reported
            // above and the script then leaves with Cancel instead of using a null pointer.
            if (!field) return ModalResult::Cancel;
            EXPECT_EQ(field->maxLength(), static_cast<int>(max_length));
            const auto labels = d.findChildren<QLabel*>();
            bool labelled = false;
            for (const QLabel* l : labels)
                labelled = labelled || l->text().toStdString() == label;
            EXPECT_TRUE(labelled) << label;
            platform::ui::set_focus(*field);
            // Selecting everything first makes the typed text replace a starting value instead of
            // being added to it.
            field->selectAll();
            platform::ui::type_text(*field, typed);
            return escape ? ModalResult::Cancel : ModalResult::OK;
        });
    }
    void swipe() {
        fx.ui.expect_dialog([](QDialog& d) {
            auto* field = d.findChild<platform::ui::Edit*>();
            EXPECT_NE(field, nullptr);
            if (!field || !field->OnKeyDown) return ModalResult::Cancel;
            // The key code stands for a finished card swipe, and the handler is called directly
            // with it. The script itself answers Cancel, yet the swipe test expects 1, so an
            // accepted number comes from the handler and not from the script's answer.
            int key = platform::ui::VK_CARD_DATA;
            field->OnKeyDown(key, platform::ui::shift::None);
            return ModalResult::Cancel;
        });
    }
    // The offers file and the pick list answered by pressing Down `downs` times and Enter (or
    // Esc); the rows shown are kept.
    void offers(const std::string& text) { platform::fs::write_file(context.settings().data_path(reg::kAirMilesFile), text); }
    void pick(int downs, bool escape = false) {
        fx.ui.expect_dialog([this, downs, escape](QDialog& d) {
            auto* menu = dynamic_cast<reg::TjmenuForm*>(&d);
            EXPECT_NE(menu, nullptr);
            if (!menu) return ModalResult::Cancel;
            menu->show();
            // Copied before the keys are pressed, because the form belongs to the routine and its
            // rows must still be readable after the dialog has ended.
            picked_rows = menu->LineTexts;
            for (int i = 0; i < downs; ++i)
                platform::ui::press_key(*menu->DrawGrid1, platform::ui::vk::Down);
            platform::ui::press_key(*menu->DrawGrid1, escape ? platform::ui::vk::Escape : platform::ui::vk::Return);
            // Answers with the result the form set itself, so Enter and Esc are tested through the
            // menu's own key handling.
            return menu->GetModalResult();
        });
    }
    // Empty until a script queued by pick has run, so its size also tells whether the list was
    // shown.
    std::vector<std::string> picked_rows;
};

// The empty number given to the routine is what makes it prompt. The eleven digits ending in 1
// give 201, the ten digits and the empty text give 200, and each refusal brings the prompt back
// until the fourth answer is taken. No pending answer at the end proves that all four prompts came
// up.
TEST_F(AirMilesEntryTest, WrongCheckDigitAndLengthShowTheirMessagesThenTheNumberIsTaken) {
    prompt("12345678901");
    prompt("1234567890");
    prompt("");
    prompt(kAirMilesValid);
    EXPECT_EQ(reg::InputAirMiles(context, ""), 1);
    EXPECT_EQ(miles->warnings, (std::vector<std::string>{"201", "200", "200"}));
    EXPECT_EQ(context.Sale.airMilesNumber, kAirMilesValid);
    EXPECT_EQ(miles->lines, (std::vector<AirMilesLine>{{"Air Miles #:12345678902", 0, "A"}}));
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

// The sale starts with another number, so the test can show that leaving the prompt neither clears
// nor replaces it and adds no line.
TEST_F(AirMilesEntryTest, EscapeAnswersMinusOneAndKeepsTheSale) {
    context.Sale.airMilesNumber = kAirMilesOtherValid;
    prompt("", true);
    EXPECT_EQ(reg::InputAirMiles(context, ""), -1);
    EXPECT_EQ(context.Sale.airMilesNumber, kAirMilesOtherValid);
    EXPECT_TRUE(miles->lines.empty());
}

TEST_F(AirMilesEntryTest, SwipeTakesOnlyTheCollectorNumber) {
    // Logging has to be on, otherwise the later search of the log would find no number simply
    // because nothing was written.
    diagnostics_on();
    fx.form.swiped_air_miles = kAirMilesValid;
    swipe();
    EXPECT_EQ(reg::InputAirMiles(context, ""), 1);
    EXPECT_EQ(context.Sale.airMilesNumber, kAirMilesValid);
    EXPECT_EQ(fx.form.calls_of("SwipedAirMilesNumber").size(), 1u);
    EXPECT_EQ(log().find(kAirMilesValid), std::string::npos) << "the number is not logged";

    // A swipe without a collector number counts as a wrong length.
    fx.form.swiped_air_miles.clear();
    // The swipe without a number leads to code 200 and a second prompt, which Esc then ends with
    // -1. Both answers have to be queued for this one call.
    swipe();
    prompt("", true);
    EXPECT_EQ(reg::InputAirMiles(context, ""), -1);
    EXPECT_EQ(miles->warnings, (std::vector<std::string>{"200"}));
}

// The number is handed in, so no prompt is queued. The second call brings the number the sale
// already has and the count stays at 1; a different number raises it to 2.
TEST_F(AirMilesEntryTest, TheSameNumberAddsNoLineAgain) {
    EXPECT_EQ(reg::InputAirMiles(context, kAirMilesValid), 1);
    EXPECT_EQ(reg::InputAirMiles(context, kAirMilesValid), 1);
    EXPECT_EQ(miles->lines.size(), 1u);
    EXPECT_EQ(reg::InputAirMiles(context, kAirMilesOtherValid), 1);
    EXPECT_EQ(miles->lines.size(), 2u);
    EXPECT_EQ(miles->lines.back(), (AirMilesLine{"Air Miles #:10000000005", 0, "A"}));
}

// Three customers, three cases: 120 has a blank number, 130 has one, and 150 is in the table but
// not in the record file. Each call brings a number that is new to the sale, because a repeated
// one is not matched against customers again.
TEST_F(AirMilesEntryTest, SaleCustomerWithoutANumberGetsIt) {
    customer("120", "Baker", "");
    customer("130", "Cole", kAirMilesOtherValid);
    diagnostics_on();
    sale_customer("120");
    EXPECT_EQ(reg::InputAirMiles(context, kAirMilesValid), 1);
    EXPECT_EQ(record_number("120"), kAirMilesValid) << log();

    // A customer who has a number keeps it.
    sale_customer("130");
    EXPECT_EQ(reg::InputAirMiles(context, "20000000000"), 1);
    EXPECT_EQ(record_number("130"), kAirMilesOtherValid);
    EXPECT_EQ(code(), "130");

    // A customer the record file does not hold changes no record.
    add_customer([](Table& t) { t.FieldByName("code").SetAsString("150"); });
    sale_customer("150");
    EXPECT_EQ(reg::InputAirMiles(context, "00000000114"), 1);
    EXPECT_EQ(record_number("150"), "<missing>");
    // The other two records are read again to show that the number for 150 was not written into
    // whichever record was current.
    EXPECT_EQ(record_number("120"), kAirMilesValid);
    EXPECT_EQ(record_number("130"), kAirMilesOtherValid);
}

// The customer with the wanted number is the second one added, so taking the first record of the
// file would attach 120 and fail here.
TEST_F(AirMilesEntryTest, NumberOnFileAttachesItsCustomer) {
    customer("120", "Baker", kAirMilesOtherValid);
    customer("140", "Dunn", kAirMilesValid);
    sale_customer("");
    EXPECT_EQ(reg::InputAirMiles(context, kAirMilesValid), 1);
    EXPECT_EQ(code(), "140");
    EXPECT_TRUE(context.Sale.customerLoaded);
    ASSERT_GE(miles->lines.size(), 2u);
    EXPECT_EQ(miles->lines[0].kind, "A");
    EXPECT_EQ(miles->lines[1].kind, "C") << "the customer's information lines follow";
    // The search by number needs the AIRMILES# tag. CODE must be current again afterwards, or
    // later look-ups by customer code would run over the wrong order.
    EXPECT_EQ(fx.layer.bp_current_tag(context.Handles.customer.handle),
              fx.layer.bp_tag_index(context.Handles.customer.handle, "CODE"));

    // A number no record holds attaches nobody.
    sale_customer("");
    context.Transaction->header().set_text("custcode", "");
    miles->lines.clear();
    // One line is expected now, the "A" line, because without a customer no information lines
    // follow it.
    EXPECT_EQ(reg::InputAirMiles(context, "20000000000"), 1);
    EXPECT_EQ(code(), "");
    EXPECT_EQ(miles->lines.size(), 1u);
}

// With the offline flag set to 1, the record file must be closed after the call and the closing
// routine for the tables must have run exactly once.
TEST_F(AirMilesEntryTest, OfflineStoreClosesTheCustomerFilesAgain) {
    store_number(shared::StoreTagField::support_network_offline, 1);
    int closed_tables = 0;
    context.CustomerOpeners.CloseCustomerTables = [&](int) { ++closed_tables; };
    EXPECT_EQ(reg::InputAirMiles(context, kAirMilesValid), 1);
    EXPECT_FALSE(context.Handles.customer.open());
    EXPECT_EQ(closed_tables, 1);
}

TEST_F(AirMilesEntryTest, WithoutTheOffersFileNoPickListShows) {
    EXPECT_EQ(reg::InputAirMiles(context, kAirMilesValid), 1);
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Dialog).empty());
}

// The number of Down presses is also the index of the chosen row, counted from 0. With escape set,
// the list is left while standing on that row, so nothing may be added.
struct AirMilesOfferCase {
    const char* name;
    int downs;
    bool escape;
    std::vector<AirMilesLine> added; // after the "A" line
};
void PrintTo(const AirMilesOfferCase& c, std::ostream* os) {
    *os << c.name;
}

class AirMilesOfferTest : public AirMilesEntryTest, public ::testing::WithParamInterface<AirMilesOfferCase> {};

// The code stands at the start of a row and the miles or a letter eleven characters in. A number
// such as 50 becomes the amount of a "B" line; D, T, Q and C give the kinds BD, BT, BQ and BC with
// amount 0. The dashes, the zero offer and the short row add nothing but still take up a row.
const char* const kAirMilesOffersFile = "BONUS050   50   0    0    Fifty bonus miles\r\n"
                                "--------   --------------------------\r\n"
                                "ZERO0001   0         Nothing\r\n"
                                "DBL00001   D         Double miles\r\n"
                                "TPL00001   T\r\n"
                                "QUAD0001   Q    4\r\n"
                                "CUST0001   C         Custom miles\r\n"
                                "SHORT\r\n";

// The file and the answer must be in place before the call. The "A" line comes first in every
// case, followed by what the chosen row adds. All eight rows are listed, also those that cannot
// add a line.
TEST_P(AirMilesOfferTest, ChosenOfferAddsItsLine) {
    offers(kAirMilesOffersFile);
    pick(GetParam().downs, GetParam().escape);
    EXPECT_EQ(reg::InputAirMiles(context, kAirMilesValid), 1);
    std::vector<AirMilesLine> expected{{"Air Miles #:12345678902", 0, "A"}};
    expected.insert(expected.end(), GetParam().added.begin(), GetParam().added.end());
    EXPECT_EQ(miles->lines, expected);
    EXPECT_EQ(picked_rows.size(), 8u);
}

// The Escape case stands on the same row as Double, which shows that Esc alone prevents the BD
// line. The custom offer without a customer gets amount 0 and no miles prompt, as no second dialog
// is queued for it.
INSTANTIATE_TEST_SUITE_P(
    Offers, AirMilesOfferTest,
    ::testing::Values(AirMilesOfferCase{"NumericOffer", 0, false, {{"BONUS050", 50, "B"}}},
                      AirMilesOfferCase{"Separator", 1, false, {}},
                      AirMilesOfferCase{"ZeroOffer", 2, false, {}},
                      AirMilesOfferCase{"Double", 3, false, {{"DBL00001", 0, "BD"}}},
                      AirMilesOfferCase{"Triple", 4, false, {{"TPL00001", 0, "BT"}}},
                      AirMilesOfferCase{"Quadruple", 5, false, {{"QUAD0001", 0, "BQ"}}},
                      AirMilesOfferCase{"CustomWithoutCustomer", 6, false, {{"CUST0001", 0, "BC"}}},
                      AirMilesOfferCase{"BlankOffer", 7, false, {}},
                      AirMilesOfferCase{"Escape", 3, true, {}}),
    [](const ::testing::TestParamInfo<AirMilesOfferCase>& info) { return std::string(info.param.name); });

TEST_F(AirMilesEntryTest, CustomOfferAsksTheMilesStartingFromThePointsBalance) {
    customer("120", "Baker", kAirMilesValid, 275);
    sale_customer("120");
    ASSERT_EQ(reg::load_customer(context), 1); // the record file stands on the sale's customer
    // Giving the sale the same number beforehand skips the number prompt and the customer match,
    // so the first dialog to appear is the pick list.
    context.Sale.airMilesNumber = kAirMilesValid;
    offers(kAirMilesOffersFile);
    pick(6);
    // Queued after the pick list because the routine asks for the miles only once the custom offer
    // is chosen. The field starts with the balance of 275 from the customer's record. The typed
    // 12.345 just fills its six characters and is rounded to 12.35.
    fx.ui.expect_dialog([](QDialog& d) {
        auto* field = d.findChild<platform::ui::Edit*>();
        EXPECT_NE(field, nullptr);
        if (!field) return ModalResult::Cancel;
        EXPECT_EQ(field->text().toStdString(), "275");
        EXPECT_EQ(field->maxLength(), 6);
        platform::ui::set_focus(*field);
        field->selectAll();
        platform::ui::type_text(*field, "12.345");
        return ModalResult::OK;
    });
    EXPECT_EQ(reg::InputAirMiles(context, kAirMilesValid), 1) << "the sale's number: no prompt and no match";
    EXPECT_EQ(miles->lines, (std::vector<AirMilesLine>{{"CUST0001", 12.35, "BC"}}));

    // Esc at the miles prompt gives 0.
    miles->lines.clear();
    pick(6);
    // Leaving this prompt does not drop the offer: its line is still added, with amount 0 and not
    // with the 275 the field started from.
    prompt("", true, "Air Miles :", 6);
    EXPECT_EQ(reg::InputAirMiles(context, kAirMilesValid), 1);
    EXPECT_EQ(miles->lines, (std::vector<AirMilesLine>{{"CUST0001", 0, "BC"}}));
}

} // namespace
} // namespace custform
