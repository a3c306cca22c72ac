// Tests of the points, cheque, on-account and foreign-currency stages through the whole tender
// step: scripted prompts and swipes, the customer and negative cheque files as real record
// files in a temporary data directory, the customer table for the points balance, and a
// scripted supervisor sign-in over a real USER file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/native/controls.h"
#include "register/cards/dsi_client_x.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/devices/card_data.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "register/tender/tender_step.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "temp_dir.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;
namespace pt_end = reg::end_code;

// Runs the payment stages through StartPayment, as the register does, with scripted answers in
// place of the clerk, the supervisor and the host. SetUp builds the settings, language texts,
// tables and an empty transaction. A test then adjusts settings, opens a sale and calls pay(), and
// the stage under test draws its prompts from the script. Outcomes are read from the return value,
// the tender totals, the last transaction line and, above all, the reason written to the
// diagnostic log. Context, log and scripts live for the whole test, so a second pay() builds on
// what the first one left.
constexpr int kPtCash = 1;
constexpr int kPtCheque = 2;
constexpr int kPtAccount = 3;
constexpr int kPtPoints = 4;
constexpr int kPtForeign = 5;
constexpr int kPtVisa = 6;
constexpr int kPtOtherForeign = 7;
constexpr int kPtCreditNote = 8;
// A user number in the USER file, not a pay type like the constants above.
constexpr int kPtSupervisor = 9;

// A swipe of two tracks, and what the cheque stage makes of it.
constexpr const char* kPtSwipe = "%B4111222233334444^DOE/JANE^2512?;4111222233334444=2512?";
// Without the leading % the letter B, 16 digits, ^ and DO make exactly 20 characters, so nothing
// of track 2 remains.
constexpr const char* kPtSwipeJoined = "B4111222233334444^DO"; // track 1 and track 2, cut to 20
constexpr const char* kPtSwipeRaw = "%B4111222233334444^DOE/JANE^2512?;4111222233334444=2512?";
constexpr const char* kPtListedSwipe = "%B5500111122223333^ROE/RICHARD^2611?;5500111122223333=2611?";
// Cut by the same rule to 20 characters. It has to equal the key the stage looks up, or the listed
// card would not be found.
constexpr const char* kPtListedJoined = "B5500111122223333^RO";

// One scripted answer of the prompt line: the key that ends it and the text typed.
struct paytypes_Answer {
    int key = pt_end::Enter;
    std::string text;
};

// A prompt as it stood when it was asked. The copy is taken before the answer is written, so text
// holds what the stage proposed and not what was typed.
struct paytypes_Asked {
    std::string prompt;
    std::string text;
    char picture = 0;
    int maxLength = 0;
    std::vector<int> exitKeys;
};

// Answers for the clerk: prompts from script, line replacement with a refusal, and customer entry
// by customerFound. Prompts are logged in asked, so a test can check both which ones came and in
// what order.
class paytypes_Features : public testsupport::FakeSaleFeatures {
public:
    std::deque<paytypes_Answer> script;
    std::vector<paytypes_Asked> asked;
    bool customerFound = false;
    int entries = 0;

    int ReadPrompt(reg::RegisterContext&, reg::SalePrompt& prompt) override {
        asked.push_back({prompt.prompt, prompt.text, prompt.picture, prompt.maxLength, prompt.exitKeys});
        // With the script used up, a further prompt is escaped, so an unexpected one ends the
        // stage instead of hanging the test. It is still recorded in asked.
        if (script.empty()) return pt_end::Escape;
        const paytypes_Answer answer = script.front();
        script.pop_front();
        // Only these two keys deliver text. After Escape the proposed text stays in the prompt as
        // it was.
        if (answer.key == pt_end::Enter || answer.key == pt_end::CardData) {
            prompt.text = answer.text;
            // Cuts the answer as an entry field would: 12 characters typed into a field of 10
            // leave the first 10.
            if (prompt.text.size() > static_cast<std::size_t>(prompt.maxLength))
                prompt.text.resize(static_cast<std::size_t>(prompt.maxLength));
        }
        return answer.key;
    }
    // Repricing a line replaces it: the lines offered (refused here, the test has no receipt list).
    std::vector<int> replaced;
    int VoidLine(reg::RegisterContext&, int line_index) override {
        replaced.push_back(line_index);
        return -1;
    }
    int EnterCustomer(reg::RegisterContext& context) override {
        ++entries;
        // The flag follows the scripted outcome both ways, so a failed entry also clears a
        // customer loaded before.
        context.Sale.customerLoaded = customerFound;
        return customerFound ? 1 : -1;
    }
};

class paytypes_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // The store and terminal helpers below write into the loaded settings blocks, so the
        // records are loaded before anything else.
        context.LoadSettingsRecords();
        fx.make_tables({"USER", "CUSTOMER", "NEGATIVE", "MESSAGES"});
        // The table is made a second time in the shared data directory, where attach_customer adds
        // the row with the points balance.
        fx.make_table("CUSTOMER", fx.sharedData);
        add_user(kPtSupervisor);
        // Refusals often share the return value -1 with accepted part payments. The log line is
        // what tells them apart, so logging has to be on before the first payment.
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
        features = std::make_shared<paytypes_Features>();
        context.SaleFeatureHost = features;
        // A failed allocation stops the setup here, because the next line uses the transaction.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        // With no taxes the balance due is the plain sum of the lines: an item of 20.00 leaves
        // 20.00 to pay, although its tax code is set.
        context.Taxes = {};

        const char* names[] = {"CASH", "CHEQUE", "ACCT", "PTS", "US$", "VISA", "EURO", "CNOTE"};
        context.Tenders.count = 8;
        for (std::size_t i = 0; i < 8; ++i)
            context.Tenders.names[i] = names[i];
        // Pay types count from 1 and these arrays from 0, so type n is found at index n - 1. The
        // same shift applies to names, maximums and tendered totals.
        context.Tenders.cardPrefix[kPtVisa - 1] = '4';
        store_int(StoreTagField::cash_type, kPtCash);
        store_int(StoreTagField::cheque_type, kPtCheque);
        store_int(StoreTagField::on_acct_type, kPtAccount);
        store_int(StoreTagField::points_type, kPtPoints);
        // Far above any amount paid here, so the maximum does not decide a result.
        for (std::size_t i = 0; i < 8; ++i)
            store_real(StoreTagField::tender_maximum, 100000.0, i);

        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        // These texts go to byte positions inside the language block, so they have to follow its
        // loading. The stages build their prompts from them: "Licence" is asked as "Licence :",
        // and "TENDER" follows the currency name in "US$ TENDER".
        text(540, "Balance");
        text(573, "TENDER");
        text(1875, "Manager");
        text(2058, "Expiry");
        text(2074, "Licence");
        text(2090, "State");
        text(2342, "Account");
        text(3967, "ID 1");
        text(3983, "NEG LIST");
        text(4067, "ID 2");

        reg::RecordHandle& messages = context.Handles.messages;
        messages.handle = fx.layer.bp_open("MESSAGES");
        ASSERT_GE(messages.handle, 0);
        messages.buffer = fx.layer.bp_alloc_record(messages.handle);
        // One message for each error code the points tests provoke. The code is repeated in the
        // text, so a test can tell that the right message was looked up.
        for (const char* code : {"1", "500", "501", "502", "503", "504"}) {
            // One buffer serves all the rows, so it is cleared before each to keep the previous
            // values out.
            fx.layer.bp_clear_record(messages.handle, messages.buffer);
            reg::RecordView v = fx.layer.view(messages.handle, messages.buffer);
            v.set_text("CODE", code);
            v.set_text("LINE1", std::string("POINTS REFUSED ") + code);
            ASSERT_EQ(fx.layer.bp_append(messages.handle, messages.buffer), 1);
        }
        // Messages are found by their code, which needs this tag to be the selected one.
        ASSERT_GE(fx.layer.bp_select_tag(messages.handle, "CODE"), 0);

        ASSERT_GE(context.jenter().user_file_open(), 0);
        // Replaces the supervisor's dialog. A refusal returns -1. A sign-in fills the work record
        // by seeking the real user, so the caller finds the same record as after a true sign-in.
        context.jenter().set_sign_in_hook([this](int file, reg::BpRecord& work, int, int) {
            // Counted before the decision, so signIns includes refused attempts.
            ++signIns;
            if (!allowSignIn) return -1;
            context.layer().bp_clear_record(file, work);
            context.layer().view(file, work).set_number("USER", kPtSupervisor);
            EXPECT_EQ(context.layer().bp_seek(file, work), 1);
            return 0;
        });
    }
    void TearDown() override {
        context.jenter().user_file_close();
        // Only some tests open the customer and negative files, so each handle is checked before
        // it is closed.
        for (reg::RecordHandle* h : {&context.Handles.customer, &context.Handles.negative, &context.Handles.messages})
            if (h->open()) fx.layer.bp_close(h->handle);
        context.SaleTables.reset();
        context.CloseDiagnosticLog();
    }

    void add_user(int number) {
        reg::BpLayer& layer = context.layer();
        const int h = layer.bp_open("USER");
        ASSERT_GE(h, 0);
        reg::BpRecord rec = layer.bp_alloc_record(h);
        layer.bp_clear_record(h, rec);
        reg::RecordView v = layer.view(h, rec);
        v.set_number("USER", number);
        v.set_number("SECURITY", 9, 2);
        ASSERT_EQ(layer.bp_append(h, rec), 1);
        layer.bp_close(h);
    }
    // Adds a row to the negative list through a handle of its own, which is closed again before
    // the payment. The code must equal the looked-up key exactly as the stage forms it, and the
    // name is the text shown to the clerk on a hit.
    void add_negative(const std::string& code, const std::string& name) {
        reg::BpLayer& layer = context.layer();
        const int h = layer.bp_open("NEGATIVE");
        ASSERT_GE(h, 0);
        reg::BpRecord rec = layer.bp_alloc_record(h);
        layer.bp_clear_record(h, rec);
        reg::RecordView v = layer.view(h, rec);
        v.set_text("CODE", code);
        v.set_text("NAME", name);
        ASSERT_EQ(layer.bp_append(h, rec), 1);
        layer.bp_close(h);
    }
    // The sale's customer "M1": its points balance in the customer table, and the record the
    // main form holds with the redemption block, the balance and the credit limit.
    void attach_customer(double points, const std::string& blocked = "", double balance = 0, double limit = 0) {
        // The points balance goes into the table row, while block, balance and limit go into the
        // record below. A test that changes only one of the two places changes only that part of
        // the customer.
        fx.add_row(fx.sharedData, "CUSTOMER.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString("M1");
            t.FieldByName("pts_bal").SetAsFloat(points);
        });
        // This handle stays open, since the payment stages work on the record held in it. TearDown
        // closes it.
        reg::RecordHandle& file = context.Handles.customer;
        file.handle = fx.layer.bp_open("CUSTOMER");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        fx.layer.bp_clear_record(file.handle, file.buffer);
        reg::RecordView v = fx.layer.view(file.handle, file.buffer);
        v.set_text("CODE", "M1");
        // Any non-empty text blocks redemption: "Y" is stored as 1 and "" as 0.
        v.set_number("BLOCK_RED", blocked.empty() ? 0 : 1);
        v.set_number("BALANCE", balance);
        v.set_number("LIMIT", limit);
        // The header carries the same code as the row, which ties the sale to the customer's
        // points.
        context.Transaction->header().set_text("custcode", "M1");
        context.Sale.customerLoaded = true;
    }
    // Parses the text as the magnetic card reader would and leaves it in the context's card data,
    // where a prompt ended by the card key picks it up. Has to run before pay(), and the text must
    // not be empty, because its first character is read.
    void swipe(const std::string& text) {
        reg::TCardData data;
        data.SetRawText(text);
        reg::magcard_parse(data, reg::tmag_card_class(0, false), text.front());
        reg::card_data(context).Write(data);
    }

    // A view of the live settings and not a copy, so a value changed between two payments counts
    // for the second.
    std::span<std::uint8_t> store_bytes() { return {context.settings().store_tag_ptr(), reg::kRegStoreTagBytes}; }
    void store_int(StoreTagField field, std::int64_t value, std::size_t index = 0) {
        platform::write_int(store_bytes(), shared::storetag_field(field), value, index);
    }
    void store_real(StoreTagField field, double value, std::size_t index = 0) {
        platform::write_real(store_bytes(), shared::storetag_field(field), value, index);
    }
    void terminal(TermTagField field, std::int64_t value) {
        platform::write_int(context.settings().terminal_block(), shared::termtag_field(field), value);
    }
    void terminal_text(TermTagField field, const char* value) {
        platform::write_text(context.settings().terminal_block(), shared::termtag_field(field), value);
    }
    void text(std::size_t position, const char* value) {
        // Copies the closing zero too, so whatever stood there before ends with the new text. The
        // caller has to choose a position that leaves room for it.
        std::memcpy(context.LanguageTexts.bytes().data() + position, value, std::strlen(value) + 1);
    }

    // Adds one item line and recalculates. Lines added earlier belong to the sale as well: after a
    // deposit of 2.00, open_sale(20.00) leaves 22.00 due.
    void open_sale(double amount) {
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        f.set_integer("type", 0);
        f.set_real("amount", amount);
        f.set_real("qty", 1);
        f.set_text("tax", "1");
        f.set_text("code", "ITEM");
        f.set_text("dept", "10");
        context.Transaction->add_line(line);
        context.Sale.open = true;
        // The count comes from the buffer, not from a fixed 1, to include lines added before this
        // call.
        context.Sale.lineCount = context.Transaction->line_count();
        // pay() offers the balance due, which is not known until the totals have been calculated.
        reg::CalculateSubtotal(context);
    }
    // Tenders the whole balance due with the given entry. The entry is kept in lastEntry because
    // StartPayment writes the resulting amount back into it: 300 points at 0.05 turn "300" into
    // "15.00". In these tests 1 means that the sale was finished, while -1 covers both a refusal
    // and a part payment, so callers also look at the log or the totals.
    int pay(int pay_type, std::string entry) {
        lastEntry = std::move(entry);
        return reg::StartPayment(context, std::fabs(context.Sale.totals.balanceDue), pay_type, lastEntry, 0,
                                 9 + pay_type, false);
    }

    std::string log() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        // A log not yet written reads as empty, so logged() answers 0 instead of failing.
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // Counts a text over the log of the whole test, not just of the last payment, so a second
    // refusal of the same kind is expected as 2. It matches parts of words: "end receive payment
    // by" finds any reason, and "key abort 1" would find "key abort 16" too.
    int logged(std::string_view part) const {
        const std::string all = log();
        int n = 0;
        for (std::size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + 1))
            ++n;
        return n;
    }
    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (const auto& call : fx.ui.calls())
            if (call.kind != platform::ui::CallKind::Beep) out.push_back(call.text);
        return out;
    }
    int beeps() const { return static_cast<int>(fx.ui.calls_of(platform::ui::CallKind::Beep).size()); }
    double tender(int pay_type) const {
        // The pay type has to be 1 or more, since 0 would turn into a huge index.
        return context.Sale.totals.tendered[static_cast<std::size_t>(pay_type - 1)];
    }
    shared::ConstSaleFields last_line() const {
        const auto& buffer = std::as_const(*context.Transaction);
        // Needs at least one line in the transaction; on an empty one the index would be -1.
        return buffer.line(buffer.line_count() - 1);
    }

    std::shared_ptr<paytypes_Features> features;
    std::string lastEntry;
    bool allowSignIn = true;
    int signIns = 0;
};

// ---- Points ----

struct paytypes_PointsCase {
    const char* name;
    bool customer;
    const char* blocked;
    double balance;
    double multiple;
    double minimum;
    const char* entry;
    int error; // 0: the tender stands
    double tender;
    double points;
};
void PrintTo(const paytypes_PointsCase& c, std::ostream* os) {
    *os << c.name;
}

class paytypes_Points : public paytypes_Test, public ::testing::WithParamInterface<paytypes_PointsCase> {};

// Each case sets the redemption rules, pays 20.00 with points and checks either the refusal with
// its message or the recorded tender. Refusals are checked first and return early, since no tender
// line exists for them.
TEST_P(paytypes_Points, RedemptionRulesAndTheTenderLine) {
    const paytypes_PointsCase& c = GetParam();
    store_real(StoreTagField::points_single_point_value, 0.05);
    store_real(StoreTagField::points_redemption_multiple, c.multiple);
    store_real(StoreTagField::points_redemption_minimum, c.minimum);
    if (c.customer) attach_customer(c.balance, c.blocked);
    open_sale(20.00);
    // The answer to the message box is queued only for refusals, which are the cases that show
    // one.
    if (c.error != 0) fx.ui.expect(platform::ui::ModalResult::Cancel);
    const int result = pay(kPtPoints, c.entry);
    // The same value for both outcomes: even the largest redemption here, 15.00, leaves part of
    // the 20.00 unpaid.
    EXPECT_EQ(result, -1);
    if (c.error != 0) {
        EXPECT_EQ(logged("end receive payment by error code: " + std::to_string(c.error)), 1);
        EXPECT_DOUBLE_EQ(tender(kPtPoints), 0.0);
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown.front().find("POINTS REFUSED " + std::to_string(c.error)), std::string::npos);
        // The code itself follows the message after two line breaks, so the clerk sees both.
        EXPECT_NE(shown.front().find("\r\r" + std::to_string(c.error)), std::string::npos);
        return;
    }
    EXPECT_EQ(logged("end receive payment by"), 0);
    EXPECT_DOUBLE_EQ(tender(kPtPoints), c.tender);
    EXPECT_EQ(lastEntry, reg::format_amount(c.tender, 2));
    EXPECT_EQ(last_line().text("dept"), "T");
    // On a points line the discount field holds the number of points, not money.
    EXPECT_DOUBLE_EQ(last_line().real("discount"), c.points);
}

// A multiple or minimum of 0 switches that rule off. With a multiple of 100, 250 leaves 50 over
// and is refused with 502, while 300 stands and pays 300 x 0.05 = 15.00. An empty entry counts as
// one point, 0.05. The blocked customer also has a balance of 0, so getting 503 and not 501 proves
// that the block is tested before the balance.
INSTANTIATE_TEST_SUITE_P(
    Entries, paytypes_Points,
    ::testing::Values(
        paytypes_PointsCase{"empty_entry_redeems_one_point", true, "", 1000, 0, 0, "", 0, 0.05, 1},
        paytypes_PointsCase{"not_a_multiple_of_100", true, "", 1000, 100, 0, "250", 502, 0, 0},
        paytypes_PointsCase{"a_multiple_of_100", true, "", 1000, 100, 0, "300", 0, 15.00, 300},
        paytypes_PointsCase{"blocked_before_the_points_are_read", true, "Y", 0, 0, 0, "300", 503, 0, 0},
        paytypes_PointsCase{"no_customer", false, "", 0, 0, 0, "300", 1, 0, 0},
        paytypes_PointsCase{"beyond_the_balance", true, "", 200, 0, 0, "300", 501, 0, 0},
        paytypes_PointsCase{"below_the_minimum", true, "", 1000, 0, 500, "300", 500, 0, 0}));

// The loyalty host's control: answers the scripted replies in order, approval when none is left.
class paytypes_LoyaltyControl : public reg::TDSICLientX {
public:
    paytypes_LoyaltyControl() : TDSICLientX(reg::kDSIClientXControl) {}
    bool installed() const override { return true; }
    // Not added to requests, so their count covers transactions only.
    QString ServerIPConfig(const QString&, std::int16_t) override { return QStringLiteral("<RStream/>"); }
    QString ProcessTransaction(const QString& request, std::int16_t, const QString&, const QString&) override {
        requests.push_back(request.toStdString());
        // The default approval reports 700 points, which is what remains of 1000 after the 300
        // redeemed in the test.
        if (replies.empty())
            return QStringLiteral("<RStream><CmdResponse><CmdStatus>Approved</CmdStatus><TextResponse>OK"
                                  "</TextResponse></CmdResponse><TranResponse><TotalPointsBalance>700"
                                  "</TotalPointsBalance></TranResponse></RStream>");
        const QString reply = replies.front();
        replies.pop_front();
        return reply;
    }
    QString ProcessCanadianTransaction(const QString& request, std::int16_t option, const QString& a,
                                       const QString& b) override {
        return ProcessTransaction(request, option, a, b);
    }
    std::vector<std::string> requests;
    std::deque<QString> replies;
};

TEST_F(paytypes_Test, MercuryLoyaltyRedeemsThePointsAndARefusalEndsTheTender) {
    auto control = std::make_shared<paytypes_LoyaltyControl>();
    // Puts the control in place under its name for as long as the guard lives, so it has to exist
    // before the first payment looks for it.
    platform::native::ScopedControl guard{reg::kDSIClientXControl, control};
    testsupport::write_text_file(fx.term + "/Terminal.xml",
                                 "<?xml version=\"1.0\"?>\n<terminal><unifiedpos/><payment_processors>"
                                 "<mercury_payment_systems active=\"true\"><hosts><host>alpha</host></hosts>"
                                 "<prepaidhosts><host>p1</host></prepaidhosts><prepaid_ip_port>9200</prepaid_ip_port>"
                                 "</mercury_payment_systems>"
                                 "</payment_processors></terminal>\n");
    fx.set_option("Mercury", "Loyalty", "yes");
    terminal(TermTagField::network_service, 94);
    store_real(StoreTagField::points_single_point_value, 0.05);
    attach_customer(1000);
    context.Transaction->header().set_text("custname", "6012345678905678");
    context.Transaction->header().set_text("posnum", "000123");
    open_sale(20.00);

    EXPECT_EQ(pay(kPtPoints, "300"), -1); // partly paid
    EXPECT_EQ(logged("end receive payment by"), 0);
    ASSERT_EQ(control->requests.size(), 1u);
    // The host is asked for points, not for their value: 300 and not 15.00.
    EXPECT_NE(control->requests[0].find("<Points>300</Points>"), std::string::npos);
    EXPECT_NE(control->requests[0].find("6012345678905678"), std::string::npos);
    EXPECT_NE(control->requests[0].find("000123"), std::string::npos);
    EXPECT_DOUBLE_EQ(tender(kPtPoints), 15.00);
    EXPECT_DOUBLE_EQ(last_line().real("discount"), 300);
    const int lines = context.Transaction->line_count();

    // Refused at the host: nothing is recorded, the clerk has seen the host's answer.
    control->replies = {QStringLiteral("<RStream><CmdResponse><CmdStatus>Declined</CmdStatus><TextResponse>"
                                       "INSUFFICIENT POINTS</TextResponse></CmdResponse></RStream>")};
    // The host's answer is shown in a dialog of its own. The check for pending answers at the end
    // proves that it appeared.
    fx.ui.expect_dialog([](QDialog&) { return platform::ui::ModalResult::OK; });
    // 100 points are worth 5.00, exactly what is still due, so an approval would have finished the
    // sale. The refusal has to leave both the earlier 15.00 and the number of lines untouched.
    EXPECT_EQ(pay(kPtPoints, "100"), -1);
    EXPECT_EQ(logged("end receive payment by loyalty points refused"), 1);
    EXPECT_DOUBLE_EQ(tender(kPtPoints), 15.00);
    EXPECT_EQ(context.Transaction->line_count(), lines);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

TEST_F(paytypes_Test, PointsByItemMustMatchTheItemsAndRepriceThem) {
    store_real(StoreTagField::points_single_point_value, 0.05);
    store_int(StoreTagField::points_redemption_by_Item, 1);
    attach_customer(1000);
    open_sale(20.00);
    // One marked item worth 300 points together with the next line: the entry has to match that
    // sum exactly.
    context.Transaction->line(0).set_integer("points_mark", 1);
    context.Sale.points = 300;

    fx.ui.expect(platform::ui::ModalResult::Cancel);
    // 200 differs from the 300 the items need, so the payment ends with 504 before any line is
    // offered for repricing.
    EXPECT_EQ(pay(kPtPoints, "200"), -1);
    EXPECT_EQ(logged("end receive payment by error code: 504"), 1);
    EXPECT_TRUE(features->replaced.empty());

    pay(kPtPoints, "300");
    // Still the single reason from the first attempt, so the second one went through, even though
    // the scripted VoidLine refuses the line.
    EXPECT_EQ(logged("end receive payment by"), 1);
    EXPECT_EQ(features->replaced, std::vector<int>{0}) << "the marked item is repriced";
    EXPECT_DOUBLE_EQ(tender(kPtPoints), 0.0) << "the items are given, no money is tendered";
    EXPECT_EQ(lastEntry, "0");
    EXPECT_EQ(last_line().text("dept"), "T");
    EXPECT_DOUBLE_EQ(last_line().real("discount"), 300);
}

TEST_F(paytypes_Test, PointsInOneEditionBecomeATransactionDiscountOffTheTaxableAmount) {
    // The edition decides what the points become, so it is set before the payment. The same
    // redemption in the tests above gives a tender or repriced items.
    context.Client = reg::ClientEdition("tinsley market");
    store_real(StoreTagField::points_single_point_value, 0.05);
    store_real(StoreTagField::points_percentage, 10.0);
    platform::write_text(store_bytes(), shared::storetag_field(StoreTagField::bottle_deposit_dept), "BD");
    attach_customer(1000);
    shared::SaleLine deposit;
    const shared::SaleFields f = deposit.fields();
    f.set_integer("type", 0);
    f.set_real("amount", 2.00);
    f.set_real("qty", 1);
    f.set_text("tax", "1");
    f.set_text("code", "DEP");
    f.set_text("dept", "BD");
    // Added before open_sale, which then counts and totals both lines.
    context.Transaction->add_line(deposit);
    open_sale(20.00);
    ASSERT_DOUBLE_EQ(context.Sale.totals.balanceDue, 22.00);
    context.ReceiptGrid.hasGrid = true;
    context.ReceiptGrid.lastShownLine = context.Transaction->line_count() - 1;
    context.ReceiptGrid.currentRow = context.ReceiptGrid.lastShownLine;

    pay(kPtPoints, "300");
    EXPECT_EQ(logged("end receive payment by"), 0);
    EXPECT_DOUBLE_EQ(tender(kPtPoints), 0.0);
    // The points used are still recorded, although the discount depends on the percentage and not
    // on them.
    EXPECT_EQ(lastEntry, "0");
    EXPECT_DOUBLE_EQ(last_line().real("discount"), 300);
    // 10% of the 20.00 without the deposit comes off the sale.
    EXPECT_DOUBLE_EQ(context.Sale.totals.balanceDue, 20.00);
}

// ---- Voucher reissue ----

TEST_F(paytypes_Test, AVoucherOverTenderAfterAnotherTenderAsksASupervisorInOneEdition) {
    fx.set_option("CLIENT", "NAME", "Casavel Stores");
    // Tells the register which pay type is the voucher, without which type 8 would be an ordinary
    // tender.
    store_int(StoreTagField::credit_note_type, kPtCreditNote);
    open_sale(20.00);
    pay(kPtCreditNote, "5.00"); // within what is due: nobody asked
    pay(kPtCash, "5.00");
    EXPECT_EQ(signIns, 0);
    ASSERT_DOUBLE_EQ(tender(kPtCreditNote), 5.00);

    allowSignIn = false;
    // After 5.00 by voucher and 5.00 in cash 10.00 is due, so a voucher of 15.00 goes over and
    // needs the supervisor.
    EXPECT_EQ(pay(kPtCreditNote, "15.00"), -1);
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(logged("end receive payment by"), 0) << "a refusal logs no reason";
    EXPECT_DOUBLE_EQ(tender(kPtCreditNote), 5.00);

    allowSignIn = true;
    pay(kPtCreditNote, "15.00");
    EXPECT_EQ(signIns, 2);
    // The first voucher's 5.00 plus the full 15.00, not just the 10.00 that was due.
    EXPECT_DOUBLE_EQ(tender(kPtCreditNote), 20.00);
}

// ---- Foreign cash ----

TEST_F(paytypes_Test, ForeignCashProposesTheAmountDueInItsCurrency) {
    // The second entry names the pay type: its rate counts, not the first entry's.
    store_real(StoreTagField::foreign_exchange_rate, 2.0, 0);
    // The currency's pay type is one byte per entry, and the rate with the same index belongs to
    // it. Entry 0 is given another currency at 2.0, which would propose 5.00 if it were used by
    // mistake.
    store_bytes()[shared::storetag_field(StoreTagField::foreign_cash_type).offset] = kPtOtherForeign;
    store_bytes()[shared::storetag_field(StoreTagField::foreign_cash_type).offset + 1] = kPtForeign;
    store_real(StoreTagField::foreign_exchange_rate, 0.75, 1);
    open_sale(10.00);

    features->script = {{pt_end::Escape, ""}};
    // Escape at this prompt returns 0, unlike the refusals of the other stages, which return -1.
    EXPECT_EQ(pay(kPtForeign, ""), 0);
    EXPECT_EQ(logged("end receive payment by key abort 16"), 1);
    EXPECT_DOUBLE_EQ(tender(kPtForeign), 0.0);
    ASSERT_EQ(features->asked.size(), 1u);
    EXPECT_EQ(features->asked[0].prompt, "  US$ :");
    // 10.00 / 0.75 is 13.333..., and the proposal is rounded up: 13.33 would be worth only 9.9975,
    // short of the amount due.
    EXPECT_EQ(features->asked[0].text, "13.34");
    EXPECT_EQ(features->asked[0].picture, 'f');
    EXPECT_EQ(features->asked[0].maxLength, 10);

    features->script = {{pt_end::Enter, "13.34"}};
    pay(kPtForeign, "");
    // The total is kept in the foreign currency, so it shows 13.34 and not the 10.00 it covers.
    EXPECT_DOUBLE_EQ(tender(kPtForeign), 13.34);
    EXPECT_EQ(last_line().text("desc"), "US$ TENDER");
}

// ---- Cheques ----

struct paytypes_ChequeCase {
    const char* name;
    bool firstNegative;
    bool secondNegative;
    bool service;
    bool licencePrompt;
    std::vector<paytypes_Answer> script;
    const char* reason; // empty: the cheque is recorded
    const char* firstPrompt;
};
void PrintTo(const paytypes_ChequeCase& c, std::ostream* os) {
    *os << c.name;
}

class paytypes_Cheques : public paytypes_Test, public ::testing::WithParamInterface<paytypes_ChequeCase> {};

// The four switches choose which prompts the cheque stage asks, and the script answers them in
// order. An empty script at the end proves that the stage got as far as the case intends, and the
// first prompt shows where it began.
TEST_P(paytypes_Cheques, ExitsAndTheirPrompts) {
    const paytypes_ChequeCase& c = GetParam();
    store_int(StoreTagField::negative_check_file, c.firstNegative ? 1 : 0);
    store_int(StoreTagField::secondary_negative_check_file, c.secondNegative ? 1 : 0);
    store_int(StoreTagField::prompt_for_license, c.licencePrompt ? 1 : 0);
    terminal(TermTagField::chk_service, c.service ? 1 : 0);
    // The swipe lies ready in every case, but only a script that answers with the card key makes
    // use of it.
    swipe(kPtSwipe);
    open_sale(20.00);
    features->script.assign(c.script.begin(), c.script.end());
    const int result = pay(kPtCheque, "");
    EXPECT_TRUE(features->script.empty()) << "every scripted answer is asked for";
    ASSERT_FALSE(features->asked.empty());
    EXPECT_EQ(features->asked.front().prompt, c.firstPrompt);
    if (std::string(c.reason).empty()) {
        EXPECT_EQ(logged("end receive payment by"), 0);
        EXPECT_DOUBLE_EQ(tender(kPtCheque), 20.00);
        return;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(logged("end receive payment by " + std::string(c.reason)), 1);
    EXPECT_DOUBLE_EQ(tender(kPtCheque), 0.0);
}

const paytypes_Answer kPtEsc{pt_end::Escape, ""};
// Carries no text, because the swipe or cheque is taken from the card data and not from the
// prompt.
const paytypes_Answer kPtCard{pt_end::CardData, ""};
paytypes_Answer pt_typed(const char* text) {
    return {pt_end::Enter, text};
}

// Each exit has its own log reason, which shows where the stage stopped: Escape at "ID 1 :" is
// abort 8 for the negative file but 9 for the cheque service. A typed licence leads to the state
// prompt, an empty one to account and expiry, hence 13, 14 and 15. A number typed at the service
// prompt ends in "chk service" even with licence and state, while a swipe passes. The spelling
// "missing licensse 2" has to match the log as it is.
INSTANTIATE_TEST_SUITE_P(
    Scripts, paytypes_Cheques,
    ::testing::Values(
        paytypes_ChequeCase{"negative_prompt_escape", true, false, false, false, {kPtEsc}, "key abort 8", "ID 1 :"},
        paytypes_ChequeCase{"second_negative_prompt_escape", false, true, false, false, {kPtEsc}, "key abort 8",
                            "ID 2 :"},
        paytypes_ChequeCase{"no_identification", true, false, false, false, {pt_typed("")}, "missing license",
                            "ID 1 :"},
        paytypes_ChequeCase{"service_account_escape", false, false, true, false, {kPtEsc}, "key abort 9", "ID 1 :"},
        paytypes_ChequeCase{"service_account_empty", false, false, true, false, {pt_typed("")}, "key abort 10",
                            "ID 1 :"},
        paytypes_ChequeCase{"licence_escape", false, false, false, true, {kPtEsc}, "key abort 11", "Licence :"},
        paytypes_ChequeCase{"state_escape", false, false, false, true, {pt_typed("D99"), kPtEsc}, "key abort 13",
                            "Licence :"},
        paytypes_ChequeCase{"account_escape", false, false, false, true, {pt_typed(""), kPtEsc}, "key abort 14",
                            "Licence :"},
        paytypes_ChequeCase{"expiry_escape", false, false, false, true, {pt_typed(""), pt_typed("12345"), kPtEsc},
                            "key abort 15", "Licence :"},
        paytypes_ChequeCase{"service_without_state", true, false, true, false, {kPtCard, pt_typed("D99"), pt_typed("")},
                            "missing location", "ID 1 :"},
        paytypes_ChequeCase{"service_without_cheque_data", false, false, true, false,
                            {pt_typed("12345"), pt_typed("D99"), pt_typed("ON")}, "chk service", "ID 1 :"},
        paytypes_ChequeCase{"service_without_licence", true, false, true, false, {kPtCard, pt_typed("")},
                            "missing licensse 2", "ID 1 :"},
        paytypes_ChequeCase{"licence_and_state", false, false, false, true, {pt_typed("D99"), pt_typed("ON")}, "",
                            "Licence :"},
        paytypes_ChequeCase{"service_with_everything", true, false, true, false,
                            {kPtCard, pt_typed("D99"), pt_typed("ON")}, "", "ID 1 :"}));

TEST_F(paytypes_Test, AnIdentificationOnTheNegativeListIsShownClearedAndRefused) {
    add_negative("D1234", "RETURNED NSF");
    store_int(StoreTagField::negative_check_file, 1);
    store_int(StoreTagField::negative_check_display, 1);
    open_sale(20.00);
    features->script = {pt_typed("D1234")};
    EXPECT_EQ(pay(kPtCheque, ""), -1);
    EXPECT_EQ(logged("end receive payment by Neg"), 1);
    EXPECT_GE(beeps(), 1);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(), "NEG LIST\rRETURNED NSF");
    // A hit clears what the clerk entered, so the refused identification cannot carry over into
    // the next tender.
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
    EXPECT_EQ(context.Cheque.identification, "");
    EXPECT_EQ(context.Cheque.licence, "");
    ASSERT_EQ(features->asked.size(), 1u);
    EXPECT_EQ(features->asked[0].maxLength, 15);
    EXPECT_EQ(features->asked[0].picture, 'x');
    // The prompt has to accept the card key, or a swipe could not answer it.
    EXPECT_NE(std::find(features->asked[0].exitKeys.begin(), features->asked[0].exitKeys.end(), pt_end::CardData),
              features->asked[0].exitKeys.end());

    // Without the display setting the hit is refused just the same, with no message.
    store_int(StoreTagField::negative_check_display, 0);
    features->script = {pt_typed("D1234")};
    EXPECT_EQ(pay(kPtCheque, ""), -1);
    EXPECT_EQ(logged("end receive payment by Neg"), 2);
    // Still the one box from the first attempt, since the list collects the whole test.
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(paytypes_Test, ASwipeAtTheNegativePromptJoinsItsTracks) {
    // The joined tracks are the key looked up: listed, the swipe is refused.
    add_negative(kPtListedJoined, "STOLEN CARD");
    store_int(StoreTagField::negative_check_file, 1);
    swipe(kPtListedSwipe);
    open_sale(20.00);
    features->script = {kPtCard};
    EXPECT_EQ(pay(kPtCheque, ""), -1);
    EXPECT_EQ(logged("end receive payment by Neg"), 1);

    // Not listed: the account and the cheque data keep the swipe, and the state prompt starts
    // from the terminal's default state.
    store_int(StoreTagField::negative_check_file, 0);
    store_int(StoreTagField::secondary_negative_check_file, 1);
    terminal(TermTagField::chk_service, 1);
    terminal_text(TermTagField::chk_def_state_code, "NY");
    swipe(kPtSwipe);
    // Emptied so that the indexes below count from this payment's first prompt.
    features->asked.clear();
    features->script = {kPtCard, pt_typed("D99"), pt_typed("NY")};
    pay(kPtCheque, "");
    // The one reason found is from the refused swipe above, so this payment added none.
    EXPECT_EQ(logged("end receive payment by"), 1);
    EXPECT_DOUBLE_EQ(tender(kPtCheque), 20.00);
    EXPECT_EQ(context.Sale.tender.cardNumber, kPtSwipeJoined);
    // The raw swipe is 56 characters long and is kept to 50, so the last six of track 2 are lost.
    // The account above keeps only 20 of the joined tracks.
    EXPECT_EQ(context.Cheque.identification, std::string(kPtSwipeRaw).substr(0, 50));
    EXPECT_EQ(context.Cheque.licence, "D99");
    EXPECT_EQ(context.Cheque.stateCode, "NY");
    ASSERT_EQ(features->asked.size(), 3u);
    EXPECT_EQ(features->asked[0].prompt, "ID 2 :");
    EXPECT_EQ(features->asked[1].picture, 'X');
    EXPECT_EQ(features->asked[1].maxLength, 20);
    EXPECT_EQ(features->asked[2].prompt, "State :");
    EXPECT_EQ(features->asked[2].text, "NY");
    EXPECT_EQ(features->asked[2].maxLength, 2);
}

// A cheque read at an identification prompt: its transit and account answer the prompt, its
// line is the cheque data, and its MICR text and serial number are kept for the authorization.
struct paytypes_ChequeReadCase {
    const char* name;
    bool negativeFile;
    bool service;
    std::vector<paytypes_Answer> script;
};
void PrintTo(const paytypes_ChequeReadCase& c, std::ostream* os) {
    *os << c.name;
}

class paytypes_ChequeReads : public paytypes_Test,
                             public ::testing::WithParamInterface<paytypes_ChequeReadCase> {
protected:
    // The cheque reader's line as CardData holds it after the read.
    void read_cheque_line(const std::string& line) {
        // A cheque line is framed by start and end characters, and the parser is given the first
        // of them, just as a swipe is parsed by its leading character.
        const std::string frame = std::string(1, reg::kStx) + line + std::string(1, reg::kEtx);
        reg::TCardData data;
        data.SetRawText(frame);
        // Marks the data as a cheque and not a card.
        data.flags = reg::card_flag::Cheque;
        reg::cheque_parse(data, reg::Scan_Cheque_class{1}, frame.front());
        reg::card_data(context).Write(data);
    }
};

constexpr const char* kPtMicrLine = "T123456789T 12345678O 1001";
// The first two fields of the line without their letters, joined by a blank: T123456789T gives
// 123456789 and 12345678O gives 12345678. The third field, 1001, is kept apart as the cheque's
// serial number.
constexpr const char* kPtMicrNumber = "123456789 12345678";

TEST_P(paytypes_ChequeReads, TheReadAnswersThePromptAndIsKeptForTheAuthorization) {
    const paytypes_ChequeReadCase& c = GetParam();
    store_int(StoreTagField::negative_check_file, c.negativeFile ? 1 : 0);
    terminal(TermTagField::chk_service, c.service ? 1 : 0);
    read_cheque_line(kPtMicrLine);
    open_sale(20.00);
    features->script.assign(c.script.begin(), c.script.end());
    pay(kPtCheque, "");
    EXPECT_EQ(logged("end receive payment by"), 0);
    EXPECT_DOUBLE_EQ(tender(kPtCheque), 20.00);
    EXPECT_EQ(context.Sale.tender.cardNumber, kPtMicrNumber);
    EXPECT_EQ(context.Cheque.identification, kPtMicrLine);
    EXPECT_EQ(context.Cheque.micr, kPtMicrNumber);
    EXPECT_EQ(context.Cheque.chequeCode, "1001");
}

// The negative file needs only the read itself, while the cheque service goes on to ask for
// licence and state.
INSTANTIATE_TEST_SUITE_P(
    Prompts, paytypes_ChequeReads,
    ::testing::Values(paytypes_ChequeReadCase{"negative_file", true, false, {kPtCard}},
                      paytypes_ChequeReadCase{
                          "service_account", false, true, {kPtCard, pt_typed("D99"), pt_typed("ON")}}));

// Uses the parameterized class only for read_cheque_line. It runs without a parameter, so GetParam
// must not be called here.
TEST_F(paytypes_ChequeReads, AListedChequeIsRefusedAndForgotten) {
    add_negative(kPtMicrNumber, "RETURNED NSF");
    store_int(StoreTagField::negative_check_file, 1);
    read_cheque_line(kPtMicrLine);
    open_sale(20.00);
    features->script = {kPtCard};
    EXPECT_EQ(pay(kPtCheque, ""), -1);
    EXPECT_EQ(logged("end receive payment by Neg"), 1);
    // The refusal clears the values taken from the read, so a later authorization cannot pick up
    // the refused cheque.
    EXPECT_EQ(context.Cheque.micr, "");
    EXPECT_EQ(context.Cheque.chequeCode, "");
    EXPECT_EQ(context.Cheque.identification, "");
}

TEST_F(paytypes_ChequeReads, AReadOfOneFieldOrAnEscapedPromptTakesNoCheque) {
    store_int(StoreTagField::negative_check_file, 1);
    // One field is no cheque: the prompt's card key finds no swipe either.
    read_cheque_line("T123456789T");
    open_sale(20.00);
    features->script = {kPtCard};
    EXPECT_EQ(pay(kPtCheque, ""), -1);
    // Neither a cheque nor a swipe was found, so the identification stays empty and the stage ends
    // as if nothing had been entered.
    EXPECT_EQ(logged("end receive payment by missing license"), 1);
    EXPECT_EQ(context.Cheque.micr, "");

    // A whole cheque, but the clerk escaped the prompt.
    read_cheque_line(kPtMicrLine);
    features->script = {kPtEsc};
    EXPECT_EQ(pay(kPtCheque, ""), -1);
    EXPECT_EQ(logged("end receive payment by key abort 8"), 1);
    // The cheque was lying ready in the card data, but it is taken only when the card key ends the
    // prompt.
    EXPECT_EQ(context.Cheque.micr, "");
}

// ---- On account ----

struct paytypes_AccountCase {
    const char* name;
    int offline;
    int support;
    int tablesOpen; // what opening the customer tables answers (0 opened)
    bool customer;
    bool entryFinds;
    double limit;
    const char* reason; // empty: the tender stands
    double tender;
};
void PrintTo(const paytypes_AccountCase& c, std::ostream* os) {
    *os << c.name;
}

class paytypes_Accounts : public paytypes_Test, public ::testing::WithParamInterface<paytypes_AccountCase> {};

// Replaces the opening and closing of the customer tables with scripted answers and then pays
// 20.00 on account. The customer already owes 90.00, and a supervisor is refused throughout, so no
// override can hide a credit limit that was exceeded.
TEST_P(paytypes_Accounts, CustomerFilesCustomerAndCreditLimit) {
    const paytypes_AccountCase& c = GetParam();
    store_int(StoreTagField::support_network_offline, c.support);
    context.OfflineFlag = static_cast<std::int8_t>(c.offline);
    context.CustomerOpeners.OpenCustomerTables = [&c](bool) { return c.tablesOpen; };
    int tablesClosed = 0;
    context.CustomerOpeners.CloseCustomerTables = [&tablesClosed](int) { ++tablesClosed; };
    if (c.customer) attach_customer(0, "", 90.00, c.limit);
    features->customerFound = c.entryFinds;
    allowSignIn = false;
    open_sale(20.00);
    // Noted just before the payment, so only beeps from the payment itself count.
    const int beeps_before = beeps();
    const int result = pay(kPtAccount, "");
    // A tender that stands pays the whole sale, which is then finished.
    EXPECT_EQ(result, std::string(c.reason).empty() ? 1 : -1);
    if (std::string(c.reason).empty()) {
        EXPECT_EQ(logged("end receive payment by"), 0);
        // With offline support the customer files and tables are closed again at once.
        if (c.support != 0) {
            EXPECT_EQ(tablesClosed, 1);
        }
    } else {
        EXPECT_EQ(logged("end receive payment by " + std::string(c.reason)), 1);
    }
    // Working offline warns with a beep, unless the support setting is 3, which lets the tender
    // through.
    if (c.offline != 0 && c.support != 3) {
        EXPECT_GT(beeps(), beeps_before);
    }
    EXPECT_DOUBLE_EQ(tender(kPtAccount), c.tender);
}

// With 90.00 owed, a sale of 20.00 makes 110.00: over a limit of 100.00, within one of 200.00.
// Offline, support 2 refuses the tender and support 3 accepts it. An answer of 2 from the opener
// counts as a failure to open, and with no customer loaded the failed entry ends the payment.
INSTANTIATE_TEST_SUITE_P(
    Cases, paytypes_Accounts,
    ::testing::Values(
        paytypes_AccountCase{"offline_without_store_and_forward", 1, 2, 0, true, false, 0, "on acct", 0},
        paytypes_AccountCase{"offline_with_store_and_forward", 1, 3, 0, true, false, 0, "", 20.00},
        paytypes_AccountCase{"customer_files_do_not_open", 0, 2, 2, true, false, 0, "unable to open customer files",
                             0},
        paytypes_AccountCase{"no_customer_found", 0, 0, 0, false, false, 0, "unable to confirm customer", 0},
        paytypes_AccountCase{"over_the_limit_without_override", 0, 0, 0, true, false, 100.00,
                             "confirm credit limit", 0},
        paytypes_AccountCase{"within_the_limit", 0, 0, 0, true, false, 200.00, "", 20.00}));

} // namespace
