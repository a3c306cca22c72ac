// Tests of the points dialogs over a real customer table and real files in a temporary
// register: the quick points award (the record, the line of point.dat, Cancel, a table that
// refuses), and the partner's award (the checks, the request file, a fake PONTEL.BAT script
// that leaves a chosen answer, the answer's message and the dialog's close). The scripted UI
// answers the dialogs; the clock is fixed.
#include "register/features/points_dialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/main_form_tables.h"
#include "register/features/points_forms.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/systag_layout.h"
#include "time_zone.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

// The sale of register number 004711 at store 1, terminal 2, cashier and clerk 7, for
// customer C001 (10 points awarded, 3 left), on 10 March 2024 at 13:05.
class points_Test : public testsupport::RegisterContextTest {
protected:
    // The time is fixed to the second because the tests compare it in two forms: point.dat shows
    // 13:05, and the partner's request carries the seconds as well.
    points_Test() {
        context.Options.DiagnosticLog = true;
        fx.clock.set(platform::encode_date(2024, 3, 10) + platform::encode_time(13, 5, 42));
    }
    ~points_Test() override { context.CloseDiagnosticLog(); }

    void SetUp() override {
        // The buffer must be allocated before Transaction can be used, and 0 means success. ASSERT
        // in SetUp stops the test body from running without a buffer.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        // The header object is a view of the transaction's own record: it is const, yet its
        // setters change the sale. These values return as the register number, store, terminal,
        // cashier and clerk fields of point.dat.
        const shared::SaleFields header = context.Transaction->header();
        header.set_text("posnum", "004711");
        header.set_integer("store", 1);
        header.set_integer("terminal", 2);
        header.set_integer("cashier", 7);
        header.set_integer("clerk", 7);
    }

    // Makes the customer table with one row and ties the sale to it. Both halves are needed,
    // because the quick points dialog does not open without a customer code or with a code that is
    // not on file.
    void customer_table() {
        fx.make_tables({"CUSTOMER"}, fx.sharedData);
        fx.add_row(fx.sharedData, "customer.dbf", [](platform::data::Table& t) {
            t.FieldByName("CODE").SetAsString("C001");
            t.FieldByName("firstname").SetAsString("Ann");
            t.FieldByName("lastname").SetAsString("Smith");
            t.FieldByName("PTS_AWRD").SetAsFloat(10.0);
            t.FieldByName("PTS_BAL").SetAsFloat(3.0);
        });
        context.Transaction->header().set_text("custcode", "C001");
    }
    // PTS_AWRD and PTS_BAL of C001 as stored.
    std::pair<double, double> stored_points() {
        // A separate table object is opened, so the values come from what was stored and not from
        // the state of the register's own customer table.
        platform::data::Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("customer.dbf");
        t.Open();
        return {t.FieldByName("PTS_AWRD").AsFloat(), t.FieldByName("PTS_BAL").AsFloat()};
    }
    std::string points_file() const { return fx.term + "/point.dat"; }
    // No value means that the file does not exist, which differs from an empty file. The tests
    // rely on this to tell "no award written" from "written but empty".
    std::optional<std::string> points_file_bytes() const {
        if (!platform::fs::file_exists(points_file())) return std::nullopt;
        return testsupport::read_whole_file(points_file());
    }
    // The texts of the boxes shown, in order.
    std::vector<std::string> shown() const {
        // Dialogs and beeps are left out, so what remains are the message boxes the clerk would
        // have to read.
        std::vector<std::string> texts;
        for (const auto& call : fx.ui.calls())
            if (call.kind != CallKind::Dialog && call.kind != CallKind::Beep) texts.push_back(call.text);
        return texts;
    }
    // Quick points through the register's own look-up, the dialog answered by typing and a button.
    void award(const std::string& points, const std::string& reason, bool save) {
        // Capturing by reference is fine here because ShowQuickPoints runs the handler before
        // award returns. The result comes from the form, so it depends on what the clicked button
        // really does.
        fx.ui.expect_dialog([&](QDialog& dialog) {
            auto& form = dynamic_cast<reg::TFormQuickPoints&>(dialog);
            form.show();
            form.Edit1->SetText(points);
            form.Edit2->SetText(reason);
            platform::ui::click(save ? *form.btnSave : *form.btnClose);
            return form.GetModalResult();
        });
        reg::ShowQuickPoints(context);
        // If the register had not opened the dialog, the queued answer would still be waiting, and
        // could be taken by a later dialog in the same test.
        EXPECT_EQ(fx.ui.pending_answers(), 0u) << "the dialog was not shown";
    }
};

// ---- Quick points ----

struct points_AwardCase {
    // Also used as the test's name suffix, so it may hold only letters, digits and underscores,
    // and must be unique within the list.
    const char* name;
    const char* points;
    const char* reason;
    bool save;
    // The change expected in both the awarded total and the balance, starting from 10 and 3. With
    // 12.5 they become 22.5 and 15.5.
    double added;
    const char* lineEnd; // the last two fields; null: no line
};

void PrintTo(const points_AwardCase& c, std::ostream* os) {
    *os << c.name;
}

class points_AwardTest : public points_Test, public ::testing::WithParamInterface<points_AwardCase> {};

TEST_P(points_AwardTest, SaveAddsThePointsAndAppendsOneLine) {
    const points_AwardCase& c = GetParam();
    customer_table();
    ASSERT_FALSE(points_file_bytes()) << "point.dat is made by the first award";
    award(c.points, c.reason, c.save);

    // Exact comparison of doubles works because the points used, such as 12.5 and -2, have exact
    // binary forms.
    EXPECT_EQ(stored_points(), std::make_pair(10.0 + c.added, 3.0 + c.added));
    // For Cancel the file must not exist at all; the checks of the line and of the panel flag
    // apply only to a saved award.
    if (c.lineEnd == nullptr) {
        EXPECT_FALSE(points_file_bytes());
        return;
    }
    EXPECT_EQ(points_file_bytes(),
              std::string("4,92,9013,004711,03/10/2024,13:05,1,2,7,7,C001,") + c.lineEnd + "\r\n");
    EXPECT_TRUE(context.CustomerPanelFlag);
    // The line has 13 fields, with the points and the reason last. The count holds even for a
    // reason with a comma, because separators in it are replaced before writing. The line end is
    // trimmed first so that it does not count as part of the reason.
    EXPECT_EQ(platform::split(platform::trim_right(*points_file_bytes()), ',').size(), 13u);
}

// Points are read from the start of the text: " 7 pts" gives 7, and "abc" gives 0, which leaves
// the record's values alone but still writes a line. In the reason the comma, the CR and the LF
// each turn into one blank, so "a,b\r\nc" becomes "a b  c".
INSTANTIATE_TEST_SUITE_P(
    Awards, points_AwardTest,
    ::testing::Values(
        points_AwardCase{"points_with_a_fraction", "12.5", "birthday", true, 12.5, "12.50,birthday"},
        points_AwardCase{"leading_number_of_the_text", " 7 pts", "promo", true, 7.0, "7.00,promo"},
        points_AwardCase{"negative_points", "-2", "correction", true, -2.0, "-2.00,correction"},
        points_AwardCase{"no_number_awards_nothing_but_a_line", "abc", "x", true, 0.0, "0.00,x"},
        points_AwardCase{"separator_in_the_reason_becomes_a_blank", "1", "a,b\r\nc", true, 1.0,
                         "1.00,a b  c"},
        points_AwardCase{"cancel_changes_nothing", "12.5", "birthday", false, 0.0, nullptr}),
    [](const ::testing::TestParamInfo<points_AwardCase>& info) { return std::string(info.param.name); });

TEST_F(points_Test, AnotherAwardIsAppendedBehindTheFirst) {
    customer_table();
    // Earlier content shows that an award adds to the file and does not replace it, even at the
    // first award of this run.
    testsupport::write_text_file(points_file(), "earlier\r\n");
    award("1", "one", true);
    // One minute moves the fixed 13:05:42 to 13:06:42, so the two lines differ in time and show
    // that each award reads the clock afresh.
    fx.clock.advance_ms(60 * 1000);
    award("2.25", "two", true);
    EXPECT_EQ(points_file_bytes(), "earlier\r\n"
                                   "4,92,9013,004711,03/10/2024,13:05,1,2,7,7,C001,1.00,one\r\n"
                                   "4,92,9013,004711,03/10/2024,13:06,1,2,7,7,C001,2.25,two\r\n");
    // The awards add up on the record: 10 + 1 + 2.25 = 13.25 and 3 + 1 + 2.25 = 6.25.
    EXPECT_EQ(stored_points(), std::make_pair(13.25, 6.25));
}

TEST_F(points_Test, AFileThatCannotBeOpenedLeavesThePointsOnTheRecord) {
    customer_table();
    // A directory with the file's name makes opening it for writing fail, without depending on
    // access rights, which a privileged user would bypass.
    ASSERT_TRUE(platform::fs::make_directory(points_file())); // a folder in the file's place
    award("4", "gift", true);
    // The record keeps the four points, 10 + 4 and 3 + 4, although no line could be written: a
    // failure of the file does not undo the award.
    EXPECT_EQ(stored_points(), std::make_pair(14.0, 7.0));
    EXPECT_TRUE(shown().empty()) << "skipped silently";
}

TEST_F(points_Test, ATableThatRefusesTheAwardIsLoggedAndWritesNoLine) {
    // Replaces the date set by the constructor, as the helper that reads the log looks at the
    // fixture's start day. It has to happen before the award, which is what writes the log.
    fx.clock.set(testsupport::register_fixture_start()); // the day whose log is read back
    // A customer table without the points fields.
    platform::data::Query q(&fx.clock);
    // The row can still be found by its code, so the dialog opens as usual; the award then fails
    // on the missing PTS_AWRD field.
    q.SQL().Add("create table '" + fx.sharedData +
                "/customer.dbf' (code varchar(16), firstname varchar(20))");
    q.ExecSQL();
    platform::data::Query index(&fx.clock);
    index.SQL().Add("create index CODE on '" + fx.sharedData + "/customer.dbf' (code)");
    index.ExecSQL();
    fx.add_row(fx.sharedData, "customer.dbf",
               [](platform::data::Table& t) { t.FieldByName("code").SetAsString("C001"); });
    context.Transaction->header().set_text("custcode", "C001");

    award("5", "x", true);
    // The line depends on the record being changed first. When that step throws, nothing is
    // appended.
    EXPECT_FALSE(points_file_bytes());
    EXPECT_TRUE(shown().empty()) << "logged, not shown";
    const std::vector<std::string> logged = fx.diagnostic_log_texts();
    ASSERT_EQ(logged.size(), 1u);
    // rfind with start position 0 tests whether the text begins with the prefix. The field name is
    // only searched for, so the rest of the wording may change.
    EXPECT_EQ(logged[0].rfind("App Except", 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find("PTS_AWRD"), std::string::npos) << logged[0];
    // After the failure the register's customer table is back in browsing state. Left in editing
    // state, it would carry the unfinished change into whatever uses the table next.
    EXPECT_EQ(reg::main_form_tables(context).Customers.State(), platform::data::DataSetState::Browse);
}

TEST_F(points_Test, QuickPointsWithoutACustomerShowsNothing) {
    reg::ShowQuickPoints(context);
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(points_Test, QuickPointsForACustomerNotOnFileShowsNothing) {
    customer_table();
    // The code is set after the table is made, because customer_table puts C001 into the sale.
    // C999 has no row, so the look-up finds nothing.
    context.Transaction->header().set_text("custcode", "C999");
    reg::ShowQuickPoints(context);
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(points_Test, TheQuickPointsDialogShowsTheCustomerCentredWithTheFocusOnThePoints) {
    customer_table();
    // The checks run inside the handler, as the form exists only while the dialog is open. It is
    // left with Cancel and no button is clicked.
    fx.ui.expect_dialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<reg::TFormQuickPoints&>(dialog);
        form.show();
        EXPECT_EQ(form.Caption(), "Quick Points");
        EXPECT_EQ(form.DBText2->text().toStdString(), "Ann");
        EXPECT_EQ(form.DBText1->text().toStdString(), "Smith");
        EXPECT_EQ(form.Label1->text().toStdString(), "Add Points:");
        EXPECT_EQ(form.Label2->text().toStdString(), "Reason :");
        EXPECT_EQ(form.btnSave->text().toStdString(), "Save");
        EXPECT_EQ(form.btnClose->text().toStdString(), "Cancel");
        EXPECT_FALSE(form.lblCustomerName->isVisible());
        EXPECT_EQ(form.ActiveControl(), form.Edit1);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Halves are cut to whole pixels by integer division, so the form's own centring has to
        // round the same way to match.
        EXPECT_EQ(form.pos(),
                  QPoint((screen.width() - form.width()) / 2, (screen.height() - form.height()) / 2));
        return ModalResult::Cancel;
    });
    reg::ShowQuickPoints(context);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

// ---- Partner points ----

class points_PontelTest : public points_Test {
protected:
    std::string own_file(const char* name) const { return fx.own + "/" + name; }
    // PONTEL.BAT in the register's program directory: notes its arguments and working
    // directory, then runs the script's own lines.
    void partner_program(const std::string& body) {
        // The script overwrites ran.txt on every run, with the argument count on the first line
        // and the working directory on the second. The file is therefore both the proof that the
        // program ran and the record of how.
        const std::string path = fx.ownPrograms + "/PONTEL.BAT";
        testsupport::write_text_file(path,
                                     "#!/bin/sh\n{ echo \"$#\"; pwd; } > '" + fx.root + "/ran.txt'\n" + body);
        // A freshly written file is not executable, and the script could not be started without
        // this.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // A partner program that answers with these bytes (none: writes no answer).
    void partner_answers(const std::optional<std::string>& answer) {
        // The script ends normally but leaves no answer file, which is the case of a partner that
        // ran and said nothing.
        if (!answer) return partner_program("exit 0\n");
        // The answer goes through a file of its own, so its quotes and braces need no escaping in
        // the shell script. The copy is made only when the program runs, so an answer cannot
        // appear earlier.
        testsupport::write_text_file(fx.root + "/answer.json", *answer);
        partner_program("cp '" + fx.root + "/answer.json' '" + own_file("PONTEL-RESULT.JSON") + "'\n");
    }
    std::vector<std::string> program_ran() const {
        const std::string path = fx.root + "/ran.txt";
        // An empty list means the partner program was not started.
        if (!platform::fs::file_exists(path)) return {};
        return platform::split_text_lines(testsupport::read_whole_file(path));
    }
    // The dialog through the register's hook, filled and its award clicked; answers the
    // dialog's modal result.
    ModalResult exchange(const std::string& transaction, double amount, const std::string& phone,
                         const std::function<void(reg::TFormPontelPoints&)>& also = {}) {
        // Filled in by the handler, and still None if the dialog did not open. In this way the
        // test sees the result with which the form closed, which PontelPointsDialog is not asked
        // for here.
        ModalResult result = ModalResult::None;
        fx.ui.expect_dialog([&](QDialog& dialog) {
            auto& form = dynamic_cast<reg::TFormPontelPoints&>(dialog);
            form.show();
            form.edtPhoneNumber->SetText(phone);
            if (also) also(form);
            platform::ui::click(*form.btnAwardPoints);
            result = form.GetModalResult();
            return result;
        });
        reg::PontelPointsDialog(context, transaction, amount);
        EXPECT_EQ(fx.ui.pending_answers(), 0u) << "the dialog was not shown";
        return result;
    }
};

struct points_CheckCase {
    const char* name;
    const char* transaction;
    const char* phone;
    const char* amount;
    // When true, the data directory is pointed at a folder that does not exist, so the checks of
    // the input pass and writing the request fails.
    bool requestDirectoryMissing;
    const char* message;
    const char* focus;
};

void PrintTo(const points_CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class points_CheckTest : public points_PontelTest, public ::testing::WithParamInterface<points_CheckCase> {};

// Each case breaks one thing and keeps the other inputs valid, so the message and the focused edit
// belong to that check alone.
TEST_P(points_CheckTest, AFailedCheckSaysWhyAndKeepsTheDialogOpen) {
    const points_CheckCase& c = GetParam();
    // A working partner is ready, so a program that did not run was held back by the check and not
    // by a missing script.
    partner_answers(R"({"status":"success","message":"ok"})");
    if (c.requestDirectoryMissing) {
        fx.set_system_text(shared::SysTagField::alternate_data_directory, fx.root + "/gone");
        context.LoadSettingsRecords();
    }
    // The form is used directly, without the modal hook, because a failed check must leave it
    // open: the result has to stay None, and the focus can still be read after the click.
    reg::TFormPontelPoints form(context);
    form.show();
    form.edtTransactionNumber->SetText(c.transaction);
    form.edtPhoneNumber->SetText(c.phone);
    form.edtAmount->SetText(c.amount);
    platform::ui::click(*form.btnAwardPoints);

    // Exactly one message is expected, so the checks stop at the first failure.
    EXPECT_EQ(shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(form.GetModalResult(), ModalResult::None);
    ASSERT_NE(form.ActiveControl(), nullptr);
    EXPECT_EQ(form.ActiveControl()->objectName().toStdString(), c.focus);
    EXPECT_FALSE(platform::fs::file_exists(own_file("PONTEL-DATA.JSON")));
    EXPECT_TRUE(program_ran().empty());
}

// The length is checked before the digits: nine or eleven digits give the length message, while
// "555123456x" and "555 123456" have ten characters and fail on their content. An amount without a
// number counts as zero. If the request cannot be written, the focus goes to the phone number.
INSTANTIATE_TEST_SUITE_P(
    Checks, points_CheckTest,
    ::testing::Values(points_CheckCase{"blank_transaction", "", "5551234567", "5.00", false,
                                       "Error - Transaction# must not be blank.", "edtTransactionNumber"},
                      points_CheckCase{"nine_digit_phone", "T1", "555123456", "5.00", false,
                                       "Error - Phone# must be 10 digits.", "edtPhoneNumber"},
                      points_CheckCase{"eleven_digit_phone", "T1", "55512345678", "5.00", false,
                                       "Error - Phone# must be 10 digits.", "edtPhoneNumber"},
                      points_CheckCase{"letter_in_the_phone", "T1", "555123456x", "5.00", false,
                                       "Error - Phone# must be all digits.", "edtPhoneNumber"},
                      points_CheckCase{"blank_in_the_phone", "T1", "555 123456", "5.00", false,
                                       "Error - Phone# must be all digits.", "edtPhoneNumber"},
                      points_CheckCase{"amount_without_a_number", "T1", "5551234567", "abc", false,
                                       "Error - Amount must be non-zero.", "edtAmount"},
                      points_CheckCase{"amount_of_zero", "T1", "5551234567", "0.00", false,
                                       "Error - Amount must be non-zero.", "edtAmount"},
                      points_CheckCase{"request_cannot_be_written", "T1", "5551234567", "5.00", true,
                                       "Error - Unable to write to PONTEL-DATA.JSON file.",
                                       "edtPhoneNumber"}),
    [](const ::testing::TestParamInfo<points_CheckCase>& info) { return std::string(info.param.name); });

TEST_F(points_PontelTest, TheRequestHoldsSixLinesWithTheEscapedTextTheUtcTimeAndTheAmount) {
    // Eastern daylight time on the afternoon of 10 March 2024: four hours behind UTC.
    const testsupport::ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    // In the zone rule M3.2.0 means the second Sunday of March, which is 10 March 2024 itself. The
    // change is at 02:00, so at 13:05:42 daylight time applies and UTC is 17:05:42. No answer is
    // needed, as only the request is examined.
    partner_answers(std::nullopt);
    // The amount check refuses only zero, so a negative total such as -5.00 goes through. The
    // quote in the transaction text tests the escaping.
    exchange("A\"1", -5.0, "5551234567");
    EXPECT_EQ(testsupport::read_whole_file(own_file("PONTEL-DATA.JSON")),
              "{\r\n"
              "\"transaction_id\":\"A\\\"1\",\r\n"
              "\"transaction_time\":\"2024-03-10T17:05:42Z\",\r\n"
              "\"mobile_number\":\"5551234567\",\r\n"
              "\"order_total\":-5.00\r\n"
              "}\r\n");
}

TEST_F(points_PontelTest, AnyTransactionTextIsSentAsItWasTyped) {
    // These cover characters that JSON must escape, text beyond ASCII, a bare control character,
    // and a text that is JSON itself and must stay a string.
    const char* const texts[] = {"back\\slash",      "tab\there", "line\nend",
                                 "caf\u00e9 \u20ac", "\x01",      "{\"x\":1}"};
    partner_answers(std::nullopt);
    for (const char* text : texts) {
        exchange(text, 1.5, "5551234567");
        const std::string bytes = testsupport::read_whole_file(own_file("PONTEL-DATA.JSON"));
        // A line break inside the text has to be escaped, or there would be more than six lines.
        // The count also shows that each exchange replaces the previous request, since all the
        // texts go to the same file.
        EXPECT_EQ(platform::split_text_lines(bytes).size(), 6u) << text;
        // The unsigned type matters: where char is signed, a byte above 0x7F would be negative and
        // pass the test for being below 0x80. Accented letters must therefore arrive as escapes.
        for (unsigned char c : bytes)
            EXPECT_TRUE(c < 0x80 && (c >= 0x20 || c == '\r' || c == '\n'))
                << "byte " << int(c) << " for " << text;
        QJsonParseError error{};
        const QJsonDocument request = QJsonDocument::fromJson(QByteArray::fromStdString(bytes), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << bytes;
        // Parsing the request and getting the typed text back proves that the escaping loses
        // nothing, whichever escape form was used.
        EXPECT_EQ(request.object().value("transaction_id").toString().toStdString(), text);
        EXPECT_EQ(request.object().value("order_total").toDouble(), 1.5);
        EXPECT_EQ(request.object().size(), 4);
    }
}

struct points_AnswerCase {
    const char* name;
    // An empty optional and a text that is not JSON are different cases: in the first no file is
    // left, in the second a file exists but cannot be read as an answer. Both lead to the same
    // message.
    std::optional<std::string> answer; // none: the program writes no answer
    const char* message;
};

void PrintTo(const points_AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class points_AnswerTest : public points_PontelTest,
                          public ::testing::WithParamInterface<points_AnswerCase> {};

TEST_P(points_AnswerTest, TheAnswerIsShownAndTheDialogCloses) {
    const points_AnswerCase& c = GetParam();
    // The previous exchange's answer is still there.
    testsupport::write_text_file(own_file("PONTEL-RESULT.JSON"),
                                 R"({"status":"success","message":"old","data":{"point_balance":"7"}})");
    // The old answer must be gone before the program runs. If it were read in the case without a
    // new one, the message would be "Success : old Points Balance = 7".
    partner_answers(c.answer);

    // The dialog closes with OK whatever the partner said, even for a refusal or an unreadable
    // answer; only failed checks keep it open.
    EXPECT_EQ(exchange("004711", 20.5, "5551234567"), ModalResult::OK);
    EXPECT_EQ(shown(), std::vector<std::string>{c.message});
    // The path is resolved so that it can be compared with what pwd prints in the script.
    EXPECT_EQ(program_ran(), (std::vector<std::string>{"0", platform::fs::resolve(fx.term)}))
        << "no arguments, run in the working directory";
    // The register is minimised once while the partner's program has the screen, and restoring it
    // must be the last call, also when the answer was an error.
    EXPECT_EQ(fx.form.calls_of("MinimizeApplication").size(), 1u);
    EXPECT_EQ(fx.form.calls.back(), "RestoreApplication");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, points_AnswerTest,
    ::testing::Values(
        points_AnswerCase{"success_with_the_balance_as_text",
                          R"({"status":"success","message":"ok","data":{"point_balance":"120.4"}})",
                          "Success : ok Points Balance = 120"},
        points_AnswerCase{"success_with_the_balance_as_a_number",
                          R"({"status":"success","message":"done","data":{"point_balance":99.6}})",
                          "Success : done Points Balance = 100"},
        points_AnswerCase{"success_without_a_balance", R"({"status":"success","message":"ok"})",
                          "Success : ok Points Balance = 0"},
        points_AnswerCase{"refused", R"({"status":"declined","message":"unknown phone"})",
                          "Error : unknown phone"},
        points_AnswerCase{"status_in_capitals", R"({"status":"SUCCESS","message":"m"})", "Error : m"},
        points_AnswerCase{"no_status", R"({"message":"late"})", "Error : late"},
        points_AnswerCase{"no_answer_though_an_old_one_was_there", std::nullopt,
                          "Error accessing PONTEL-RESULT.JSON file."},
        points_AnswerCase{"not_json", std::string("status=success"),
                          "Error accessing PONTEL-RESULT.JSON file."},
        points_AnswerCase{"not_an_object", std::string("[1,2]"), "Error accessing PONTEL-RESULT.JSON file."}),
    [](const ::testing::TestParamInfo<points_AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(points_PontelTest, AMissingPartnerProgramIsNotWaitedFor) {
    testsupport::write_text_file(own_file("PONTEL-RESULT.JSON"), R"({"status":"success","message":"old"})");
    // No script has been put in place, yet the exchange still ends with OK and the message about
    // the missing answer. The old success file must not be taken for a new one.
    EXPECT_EQ(exchange("004711", 20.5, "5551234567"), ModalResult::OK);
    EXPECT_EQ(shown(), std::vector<std::string>{"Error accessing PONTEL-RESULT.JSON file."});
    // The window is minimised only when there is a program to wait for. The request file shows
    // that the exchange got as far as writing its data before that.
    EXPECT_TRUE(fx.form.calls_of("MinimizeApplication").empty());
    EXPECT_TRUE(platform::fs::file_exists(own_file("PONTEL-DATA.JSON")));
}

TEST_F(points_PontelTest, TheDialogShowsTheSaleCentredWithTheFocusOnTheTransaction) {
    fx.ui.expect_dialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<reg::TFormPontelPoints&>(dialog);
        form.show();
        EXPECT_EQ(form.Caption(), "Pontel Points");
        EXPECT_EQ(form.edtTransactionNumber->Text(), "004711");
        // The amount -3.1 passed in is shown with two decimals and keeps its sign, so a refund can
        // be sent as it stands.
        EXPECT_EQ(form.edtAmount->Text(), "-3.10");
        EXPECT_EQ(form.edtPhoneNumber->Text(), "");
        EXPECT_EQ(form.lblTransactionNumber->text().toStdString(), "Transaction# :");
        EXPECT_EQ(form.lblPhoneNumber->text().toStdString(), "Phone# :");
        EXPECT_EQ(form.lblAmount->text().toStdString(), "Amount :");
        EXPECT_EQ(form.btnAwardPoints->text().toStdString(), "Award Points");
        EXPECT_EQ(form.btnClose->text().toStdString(), "Close");
        EXPECT_EQ(form.ActiveControl(), form.edtTransactionNumber);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_EQ(form.pos(),
                  QPoint((screen.width() - form.width()) / 2, (screen.height() - form.height()) / 2));
        // Leaving by the button lets the form set its own result; the checks after the dialog show
        // that closing sends no request and gives no message.
        platform::ui::click(*form.btnClose);
        return form.GetModalResult();
    });
    reg::PontelPointsDialog(context, "004711", -3.1);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(platform::fs::file_exists(own_file("PONTEL-DATA.JSON")));
}

TEST_F(points_PontelTest, EnterMovesThroughTheEditsAndRunsTheAwardOnItsButton) {
    partner_answers(R"({"status":"success","message":"ok","data":{"point_balance":"5"}})");
    reg::TFormPontelPoints form(context);
    form.show();
    // Typed text and keys go to whichever control has the focus, so the starting point is set
    // explicitly and every later step depends on Enter having moved on.
    platform::ui::set_focus(*form.edtTransactionNumber);
    platform::ui::type_text(form, "T9");
    platform::ui::press_key(form, platform::ui::vk::Return);
    EXPECT_EQ(form.ActiveControl(), form.edtPhoneNumber);
    platform::ui::type_text(form, "5551234567");
    platform::ui::press_key(form, platform::ui::vk::Return);
    EXPECT_EQ(form.ActiveControl(), form.edtAmount);
    platform::ui::type_text(form, "12");
    platform::ui::press_key(form, platform::ui::vk::Return);
    EXPECT_EQ(form.ActiveControl(), form.btnAwardPoints);
    // The award must not start from the amount edit. It takes a further Enter on the button, which
    // then acts like a click.
    EXPECT_TRUE(program_ran().empty()) << "Enter on the amount only moves on";
    platform::ui::press_key(form, platform::ui::vk::Return);

    EXPECT_EQ(shown(), std::vector<std::string>{"Success : ok Points Balance = 5"});
    EXPECT_EQ(form.GetModalResult(), ModalResult::OK);
    // The edits still hold what was typed, so the Enter keys neither changed the texts nor sent
    // characters to the wrong edit.
    EXPECT_EQ(form.edtTransactionNumber->Text(), "T9");
    EXPECT_EQ(form.edtPhoneNumber->Text(), "5551234567");
}

} // namespace
