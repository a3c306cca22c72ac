// Tests of the validation print on a file slot (every control code n is the text "<n>") with
// the scripted UI answering the insert and removal boxes: the station codes of each method,
// where the boxes come between them, the margin, and a whole endorsement.
#include "register/print/validation_print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "print_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace {

using platform::ui::CallKind;
using shared::StoreTagField;

// Fixture for the validation print. It sets up four file printers, plants known words in the
// language block and opens slot 2, whose output lands in p2.prn. Tests then choose store and
// terminal settings, call PrintValidation, and compare the slot file and the boxes shown by the
// scripted UI.
class validation_Test : public print_SlotTest {
protected:
    validation_Test() {
        write_printers({"p1.prn", "p2.prn", "p3.prn", "p4.prn"});
        // The block must be loaded before the text calls below, which overwrite parts of it in
        // place.
        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        text(3691, "Insert the cheque");
        text(3722, "Remove the cheque");
        text(9, "Clerk");
        text(18, "Cashier");
        text(109, "Amount");
        text(253, "Card #");
        text(269, "Expiry");
        text(285, "Licence");
        text(2106, "Born");
        open_slot(2);
    }
    void text(std::size_t position, const char* value) {
        // The extra byte copies the closing zero, so a short word is not followed by the remains
        // of the longer one it replaces.
        std::memcpy(context.LanguageTexts.bytes().data() + position, value, std::strlen(value) + 1);
    }
    // Store settings, read again at once.
    void store_number(StoreTagField field, std::int64_t value) {
        fx.set_store_number(field, value);
        context.LoadSettingsRecords();
    }
    // Validation message 0, 1 or 2.
    void message(int index, const std::string& value) {
        const std::string path = fx.own + "/storetag.dat";
        // Starts from the record already on disk, so a message set earlier survives: a test can
        // set message 0 and then message 2. Without a file the record starts as all zero bytes.
        std::string bytes =
            platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
        // Brings the record to its full length before a field is written, since the field's offset
        // may lie beyond a short or empty file.
        bytes.resize(reg::kRegStoreTagBytes, '\0');
        std::span<std::uint8_t> record(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
        platform::write_text(record, shared::storetag_field(StoreTagField::validation_message), value,
                             static_cast<std::size_t>(index));
        testsupport::write_text_file(path, bytes);
        context.LoadSettingsRecords();
    }
    void method(int value) { terminal(shared::TermTagField::validation_method, value); }
    // The texts of the confirmation boxes shown so far, which tells whether the insert box and the
    // removal box both appeared.
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (const auto& call : fx.ui.calls_of(CallKind::Confirmation))
            texts.push_back(call.text);
        return texts;
    }
    // Holds all output since the slot was opened. A second print without reopening adds to it.
    std::string printed() { return slot_file("p2.prn"); }
};

// One message and one line feed; no block enabled.
const std::string kBody = "<8>" + std::string(31, ' ') + "THANK YOU<8>";

// One validation method with the exact slot output and the boxes it must lead to. The name also
// becomes part of the test's name.
struct validation_MethodCase {
    const char* name;
    int method;
    std::string bytes;
    std::vector<std::string> boxes;
};
// GoogleTest finds this overload by argument lookup and uses it to show a failing case by name;
// otherwise it would dump the struct's raw bytes.
void PrintTo(const validation_MethodCase& c, std::ostream* os) {
    *os << c.name;
}

class validation_Method : public validation_Test,
                          public ::testing::WithParamInterface<validation_MethodCase> {};

TEST_P(validation_Method, StationCodesAroundTheBoxes) {
    // With one line feed the output opens with a single <8>. The margin is zero, so the 9
    // characters of the message follow 31 blanks and end at column 40, as kBody spells out.
    store_number(StoreTagField::validation_line_feeds, 1);
    message(0, "THANK YOU");
    method(GetParam().method);
    EXPECT_EQ(reg::PrintValidation(context), 0);
    EXPECT_EQ(printed(), GetParam().bytes);
    EXPECT_EQ(boxes(), GetParam().boxes);
}

// Methods 0 and 1 show both boxes, methods 2 and 5 only the insert box. Method 5 stands for a
// value outside the known ones: the text prints, but without codes 16 and 17. The lambda at the
// end names each case; GoogleTest needs these names unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    validation, validation_Method,
    ::testing::Values(
        validation_MethodCase{"ClosedForTheInsertAndOpenedAgain",
                              0,
                              "<16><17>" + kBody + "<16><17>",
                              {"Insert the cheque", "Remove the cheque"}},
        validation_MethodCase{
            "OpenWhilePrinting", 1, "<16>" + kBody + "<17>", {"Insert the cheque", "Remove the cheque"}},
        validation_MethodCase{"NeverClosed", 2, "<16>" + kBody, {"Insert the cheque"}},
        validation_MethodCase{"UnknownMethodSendsNoStationCodes", 5, kBody, {"Insert the cheque"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(validation_Test, EachBoxWaitsBeforeTheCodesThatFollowIt) {
    store_number(StoreTagField::validation_line_feeds, 1);
    message(0, "THANK YOU");
    // From here a box without a scripted answer throws, which stops the print at exactly that box.
    fx.ui.require_answers_for_all(true);
    struct Case {
        int method;
        int answers;
        std::string before_failure;
    };
    // The number of answers picks the box to stop at: 0 stops at the insert box, 1 at the removal
    // box. For method 0 this shows <16> sent before the insert box, <17> only after it, and the
    // closing <16> before the removal box, with the last <17> still unsent.
    for (const Case& c : {Case{0, 0, "<16>"}, Case{0, 1, "<16><17>" + kBody + "<16>"}, Case{1, 0, "<16>"},
                          Case{1, 1, "<16>" + kBody}}) {
        method(c.method);
        // Reopening the slot gives each case an empty file; otherwise the output of the case
        // before would still stand in front.
        context.PrinterSlots->close_printer(2);
        open_slot(2);
        for (int i = 0; i < c.answers; ++i)
            fx.ui.expect(platform::ui::ModalResult::OK);
        EXPECT_THROW(reg::PrintValidation(context), platform::ui::UnexpectedUiCall)
            << c.method << " " << c.answers;
        // Because the exception left the print midway, the slot holds just the codes sent before
        // the unanswered box.
        EXPECT_EQ(printed(), c.before_failure) << c.method << " " << c.answers;
    }
}

// A margin of 10 leaves 30 columns for the messages. THANK YOU gets 21 blanks after the margin to
// end at column 40, while 35 letters do not fit in 30 columns and are printed whole, with no
// padding and no cut.
TEST_F(validation_Test, MarginShiftsEveryLineAndRightAlignsTheMessages) {
    store_number(StoreTagField::validation_margin, 10);
    store_number(StoreTagField::validation_print_trans_amount, 1);
    // With blanks suppressed, one <8> follows the amount block in place of the two that the other
    // tests expect.
    store_number(StoreTagField::suppress_blanks_on_validation, 1);
    message(0, "THANK YOU");
    message(1, std::string(35, 'L'));
    method(5);
    context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
    context.Transaction->header().set_real("total", 12.5);
    reg::PrintValidation(context);
    EXPECT_EQ(printed(), std::string(10, ' ') + "Amount: 12.50  <8>" +    // one CR/LF: blanks suppressed
                             std::string(10 + 21, ' ') + "THANK YOU<8>" + // right-aligned in 30 columns
                             std::string(10, ' ') + std::string(35, 'L') + "<8>");
}

TEST_F(validation_Test, MarginIsBoundedByTheLine) {
    // A negative margin counts as 0, so HI follows 38 blanks. A margin of 70 is held to 40, which
    // leaves no columns for alignment, and HI prints right after the 40 blanks.
    store_number(StoreTagField::validation_margin, -5);
    message(0, "HI");
    method(5);
    reg::PrintValidation(context);
    store_number(StoreTagField::validation_margin, 70);
    reg::PrintValidation(context);
    // Both prints are in the one file, since the slot was not reopened between them.
    EXPECT_EQ(printed(), std::string(38, ' ') + "HI<8>" + std::string(40, ' ') + "HI<8>");
}

TEST_F(validation_Test, WholeEndorsementWithMaskedCardAndLicence) {
    store_number(StoreTagField::validation_margin, 2);
    store_number(StoreTagField::validation_line_feeds, 2);
    store_number(StoreTagField::validation_print_header, 1);
    store_number(StoreTagField::validation_print_cardnum_license_birthdate, 1);
    store_number(StoreTagField::validation_print_trans_amount, 1);
    store_number(StoreTagField::validation_print_cheque_amount, 1);
    // The cheque type counts from 1 while the tender arrays count from 0, so type 2 reads name and
    // amount at index 1.
    store_number(StoreTagField::cheque_type, 2);
    message(0, "THANK YOU");
    // Message 1 stays empty and leaves no line between the other two.
    message(2, "COME AGAIN");
    method(1);
    context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
    auto header = context.Transaction->header();
    header.set_date("date", platform::encode_date(2026, 6, 15));
    header.set_time("time", platform::encode_time(14, 3, 9));
    header.set_text("posnum", "1234");
    header.set_integer("terminal", 3);
    header.set_real("total", 25.5);
    context.ClerkName = "Bob";
    context.CashierName = "Alice";
    // Card and licence keep only their last four characters: 16 digits become 12 stars and 1111,
    // and the 11 characters of the licence become 7 stars and 6789, its dash masked too. Expiry
    // and birth date print in full.
    context.Sale.tender.cardNumber = "4111111111111111";
    context.Sale.tender.expiry = "1228";
    context.Sale.tender.licence = "D1234-56789";
    context.Sale.tender.birthDate = "1980-01-31";
    context.Tenders.names[1] = "CHQ";
    context.Sale.totals.tendered[1] = 25.5;
    EXPECT_EQ(reg::PrintValidation(context), 0);
    // The two line feeds come after the opening <16>, and each block ends with an extra <8> as a
    // blank line. The messages are aligned in the 38 columns beside the margin: 29 blanks for 9
    // characters, 28 for 10.
    EXPECT_EQ(printed(), "<16><8><8>"
                         "  Jun 15/2026 14:03:09 #1234   3<8>"
                         "  Clerk: Bob  Cashier: Alice<8><8>"
                         "  Card #: ************1111<8>"
                         "  Expiry: 1228<8>"
                         "  Licence: *******6789<8>"
                         "  Born: 1980-01-31<8><8>"
                         "  Amount: 25.50  CHQ: 25.50<8><8>" +
                             std::string(2 + 29, ' ') + "THANK YOU<8>" + std::string(2 + 28, ' ') +
                             "COME AGAIN<8>"
                             "<17>");
}

TEST_F(validation_Test, ChequeAmountAloneStartsAfterTheMargin) {
    store_number(StoreTagField::validation_margin, 3);
    store_number(StoreTagField::validation_print_cheque_amount, 1);
    store_number(StoreTagField::validation_print_cardnum_license_birthdate, 1);
    // Type 4 reads the tender at index 3.
    store_number(StoreTagField::cheque_type, 4);
    method(5);
    context.Tenders.names[3] = "CHEQ";
    // A negative total still prints; only zero drops the block.
    context.Sale.totals.tendered[3] = -7;
    reg::PrintValidation(context);
    // No identity value is set, so the identity block prints nothing, not even a blank line.
    EXPECT_EQ(printed(), "   CHEQ: -7.00<8><8>");
    context.Sale.totals.tendered[3] = 0;
    reg::PrintValidation(context);
    // The text is the same as before the second call, so that call added nothing to the slot file.
    EXPECT_EQ(printed(), "   CHEQ: -7.00<8><8>"); // a zero cheque total prints nothing
}

} // namespace
