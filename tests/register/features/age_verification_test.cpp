// Tests of the age verification function, its dialogs answered by the scripted UI: which
// answers make a complete age answer, and the AgeCheck.dat line a paid sale then writes.
#include "register/features/age_verification.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/core/age_check.h"
#include "register/core/register_context.h"
#include "register/sale/form_age_check.h"
#include "register/sale/form_gender_select.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace {

using platform::ui::ModalResult;

// One press of the function: the age button, then (when asked) the gender button; empty: the
// dialog is not expected.
struct AgePress {
    // Any name other than Minor, Check, Over or Reset presses the Cancel button of the age dialog.
    // The gender dialog treats names other than Male and Female the same way.
    std::string age;
    std::string gender;
};

// The presses run in order on one sale. The codes are those left after the last press, where 0
// stands for no answer, and a line is written only when both are set.
struct AgeVerificationCase {
    std::string name;
    std::vector<AgePress> presses;
    int ageCode;
    int genderCode;
    bool written;
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in a
// failure message instead of the raw bytes.
void PrintTo(const AgeVerificationCase& c, std::ostream* os) {
    *os << c.name;
}

class AgeVerificationTest : public testsupport::RegisterContextTest,
                            public ::testing::WithParamInterface<AgeVerificationCase> {
protected:
    // The store numbers must be set before LoadSettingsRecords, which brings them into the
    // context. Store 7, posnum 1042 and terminal 2 come back as fields of the expected line.
    void SetUp() override {
        fx.set_store_number(shared::StoreTagField::store_num, 7);
        fx.set_store_number(shared::StoreTagField::age_of_majority, 19);
        fx.set_store_number(shared::StoreTagField::age_of_check, 25);
        context.LoadSettingsRecords();
        context.Transaction = std::make_unique<shared::TransactionBuffer>(500);
        auto header = context.Transaction->header();
        header.set_text("posnum", "1042");
        header.set_integer("terminal", 2);
    }
    // The answers are queued before the function runs, age first, because its dialogs open and
    // close inside the call.
    void press(const AgePress& p) {
        if (!p.age.empty())
            fx.ui.expect_dialog([button = p.age](QDialog& d) {
                // A cast to a reference throws std::bad_cast when another dialog opens, so a wrong
                // order of dialogs cannot pass unnoticed.
                auto& form = dynamic_cast<reg::TFormAgeCheck&>(d);
                platform::ui::click(button == "Minor"   ? *form.ButtonMinor
                                    : button == "Check" ? *form.ButtonCheck
                                    : button == "Over"  ? *form.ButtonOver
                                    : button == "Reset" ? *form.ButtonReset
                                                        : *form.ButtonCancel);
                return form.GetModalResult();
            });
        if (!p.gender.empty())
            fx.ui.expect_dialog([button = p.gender](QDialog& d) {
                auto& form = dynamic_cast<reg::TFormGenderSelect&>(d);
                platform::ui::click(button == "Male"     ? *form.ButtonMale
                                    : button == "Female" ? *form.ButtonFemale
                                                         : *form.ButtonCancel);
                return form.GetModalResult();
            });
        reg::AgeVerification(context);
        // An answer left in the queue means that an expected dialog never opened, for example when
        // the function stops after the age.
        EXPECT_EQ(fx.ui.pending_answers(), 0u);
    }
    // A missing file reads as an empty string, so the cases without a line need no file to exist.
    std::string written() const {
        const std::string path = fx.own + "/AgeCheck.dat";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
};

TEST_P(AgeVerificationTest, OnlyAnAgeBandAndAGenderMakeALine) {
    const AgeVerificationCase& c = GetParam();
    for (const AgePress& p : c.presses)
        press(p);
    // Compared before the write call, so the codes show what the presses alone have left.
    EXPECT_EQ(context.Sale.ageCheck.AgeCode, c.ageCode);
    EXPECT_EQ(context.Sale.ageCheck.GenderCode, c.genderCode);
    reg::WriteAgeCheckRecordIfComplete(context);
    if (c.written) {
        const std::string line = written();
        // rfind with position 0 matches only at the start of the line. The date and time fields
        // are steady because the fixture's clock is fixed.
        EXPECT_EQ(line.rfind("266,1042,20260615,1403,7,2,", 0), 0u) << line;
        // Six characters hold two commas, two one-digit codes and the line end: Over and Female
        // give ",3,2" and then CR LF. A code of two digits would need a longer tail.
        EXPECT_EQ(line.substr(line.size() - 6),
                  "," + std::to_string(c.ageCode) + "," + std::to_string(c.genderCode) + "\r\n");
    } else {
        EXPECT_EQ(written(), "");
    }
}

// Cancel or Reset at the age dialog clears both codes, even after a complete answer. Cancel at the
// gender dialog keeps the age, giving 3 and 0, which is still incomplete and writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, AgeVerificationTest,
    ::testing::Values(
        AgeVerificationCase{"OverFemale", {{"Over", "Female"}}, 3, 2, true},
        AgeVerificationCase{"MinorMale", {{"Minor", "Male"}}, 1, 1, true},
        AgeVerificationCase{"CheckFemale", {{"Check", "Female"}}, 2, 2, true},
        AgeVerificationCase{"CancelAfterACompleteAnswer", {{"Over", "Female"}, {"Cancel", ""}}, 0, 0, false},
        AgeVerificationCase{"ResetAfterACompleteAnswer", {{"Over", "Male"}, {"Reset", ""}}, 0, 0, false},
        AgeVerificationCase{"OverThenCancelledGender", {{"Over", "Cancel"}}, 3, 0, false},
        AgeVerificationCase{"ANewAnswerReplacesTheOld", {{"Minor", "Male"}, {"Over", "Female"}}, 3, 2, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(AgeVerificationTest, WithTheCheckOffTheFunctionOnlyClearsTheAnswer) {
    // Starting from a complete answer makes the clearing visible; from zeros the test would pass
    // even if the function did nothing.
    context.Sale.ageCheck.AgeCode = 3;
    context.Sale.ageCheck.GenderCode = 2;
    fx.set_store_number(shared::StoreTagField::age_of_check, 0);
    // SetUp has already loaded 25 as the age of check, so the new 0 counts only after a second
    // load.
    context.LoadSettingsRecords();
    // An empty press queues no answers and so expects neither dialog.
    press({});
    EXPECT_FALSE(context.Sale.ageCheck.IsComplete());
    EXPECT_EQ(context.Sale.ageCheck.AgeCode, 0);
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Dialog).empty());
}

} // namespace
