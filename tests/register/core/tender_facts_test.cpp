// Tests of the pay-type and terminal facts over the loaded settings records, the text
// services, the restore event number and the per-sale job-file list over real files.
#include "register/core/tender_facts.h"

#include <gtest/gtest.h>

#include <QEvent>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;

class tf_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override { context.LoadSettingsRecords(); }
    std::span<std::uint8_t> store() { return {context.settings().store_tag_ptr(), reg::kRegStoreTagBytes}; }
    void store_text(StoreTagField field, std::string_view text, int index = 0) {
        platform::write_text(store(), shared::storetag_field(field), text, index);
    }
    void store_number(StoreTagField field, std::int64_t value, int index = 0) {
        platform::write_int(store(), shared::storetag_field(field), value, index);
    }
};

TEST_F(tf_Test, PayIndexOfCardCodeIsTheFirstHolder) {
    store_text(StoreTagField::pay_cc_code, "V", 3);
    store_text(StoreTagField::pay_cc_code, "V", 7);
    store_text(StoreTagField::pay_cc_code, "M", 5);
    EXPECT_EQ(reg::FindPayIndexByPayCcCode(context, "V"), 3);
    EXPECT_EQ(reg::FindPayIndexByPayCcCode(context, "M"), 5);
    EXPECT_EQ(reg::FindPayIndexByPayCcCode(context, "A"), -1);
    // The code compares whole: neither a longer text nor an empty one matches a letter.
    EXPECT_EQ(reg::FindPayIndexByPayCcCode(context, "MC"), -1);
    EXPECT_EQ(reg::FindPayIndexByPayCcCode(context, "v"), -1);
}

struct tf_NetworkCodeCase {
    const char* name;
    const char* code;
    bool expected;
};
void PrintTo(const tf_NetworkCodeCase& c, std::ostream* os) {
    *os << c.name;
}

class tf_NetworkCodeTest : public tf_Test, public ::testing::WithParamInterface<tf_NetworkCodeCase> {};

TEST_P(tf_NetworkCodeTest, CodeOneToTwelve) {
    store_text(StoreTagField::network_pay_code, GetParam().code, 4);
    EXPECT_EQ(reg::HasNetworkPayCode(context, 4), GetParam().expected);
    EXPECT_FALSE(reg::HasNetworkPayCode(context, 5));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, tf_NetworkCodeTest,
    ::testing::Values(tf_NetworkCodeCase{"One", "1", true}, tf_NetworkCodeCase{"Twelve", "12", true},
                      tf_NetworkCodeCase{"Thirteen", "13", false}, tf_NetworkCodeCase{"Zero", "0", false},
                      tf_NetworkCodeCase{"Blanks", " 7 ", true},
                      tf_NetworkCodeCase{"NotANumber", "7A", false}, tf_NetworkCodeCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(tf_Test, TerminalPaymentNeedsOptionTwoASemiIntegratedTerminalAndNoGiftCard) {
    store_number(StoreTagField::network_option, 2, 2);
    store_number(StoreTagField::network_option, 1, 3);
    EXPECT_TRUE(reg::IsNetworkOption2(context, 2));
    EXPECT_FALSE(reg::IsNetworkOption2(context, 3));
    EXPECT_FALSE(reg::IsNetworkOption2(context, 12));
    // No semi-integrated terminal configured.
    EXPECT_FALSE(reg::PaysThroughTerminal(context, 2));
}

TEST_F(tf_Test, FloatSlipCopiesBounded) {
    store_number(StoreTagField::float_in_num_of_copies, 0);
    store_number(StoreTagField::float_out_num_of_copies, 12);
    EXPECT_EQ(reg::FloatSlipCopies(context, 0), 1);
    EXPECT_EQ(reg::FloatSlipCopies(context, 1), 10);
    store_number(StoreTagField::float_in_num_of_copies, 3);
    EXPECT_EQ(reg::FloatSlipCopies(context, 0), 3);
    EXPECT_EQ(reg::FloatSlipCopies(context, 5), 1);
}

TEST_F(tf_Test, RetainOrderFollowsTheStoreFlag) {
    EXPECT_FALSE(reg::RetainOrderOnFullPayment(context));
    store_number(StoreTagField::retain_order_on_full_payment, 1);
    EXPECT_TRUE(reg::RetainOrderOnFullPayment(context));
}

struct tf_LanguageCase {
    const char* name;
    const char* descriptor;
    bool french;
};
void PrintTo(const tf_LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class tf_LanguageTest : public tf_Test, public ::testing::WithParamInterface<tf_LanguageCase> {};

TEST_P(tf_LanguageTest, FrenchIsFrTrimmedAnyCase) {
    fx.set_terminal_text(shared::TermTagField::language_descriptor, GetParam().descriptor);
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::IsTerminalFrench(context), GetParam().french);
}

INSTANTIATE_TEST_SUITE_P(Cases, tf_LanguageTest,
                         ::testing::Values(tf_LanguageCase{"Lower", "fr", true},
                                           tf_LanguageCase{"UpperWithBlanks", " FR ", true},
                                           tf_LanguageCase{"ThreeLetters", "FRA", false},
                                           tf_LanguageCase{"English", "EN", false},
                                           tf_LanguageCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct tf_SaleTypeCase {
    int type;
    bool sale;
};
void PrintTo(const tf_SaleTypeCase& c, std::ostream* os) {
    *os << "type " << c.type;
}

class tf_SaleTypeTest : public tf_Test, public ::testing::WithParamInterface<tf_SaleTypeCase> {};

TEST_P(tf_SaleTypeTest, SaleTypesAreOneTwentySixAndTwentySeven) {
    context.Transaction = std::make_unique<shared::TransactionBuffer>(10);
    context.Transaction->header().set_integer("type", GetParam().type);
    EXPECT_EQ(reg::IsSaleTransaction(context), GetParam().sale);
}

INSTANTIATE_TEST_SUITE_P(Cases, tf_SaleTypeTest,
                         ::testing::Values(tf_SaleTypeCase{1, true}, tf_SaleTypeCase{26, true},
                                           tf_SaleTypeCase{27, true}, tf_SaleTypeCase{0, false},
                                           tf_SaleTypeCase{2, false}, tf_SaleTypeCase{28, false}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.type); });

struct tf_VoucherCase {
    const char* name;
    int pay_type; // 5 credit note, 6 gift certificate in the fixture
    double threshold;
    double other_tender;
    double new_amount;
    double amount_due;
    double sale_total;
    bool expected;
};
void PrintTo(const tf_VoucherCase& c, std::ostream* os) {
    *os << c.name;
}

class tf_VoucherTest : public tf_Test, public ::testing::WithParamInterface<tf_VoucherCase> {};

TEST_P(tf_VoucherTest, OverpaymentApprovalRule) {
    const tf_VoucherCase& c = GetParam();
    store_number(StoreTagField::credit_note_type, 5);
    store_number(StoreTagField::gift_certificate_type, 6);
    // Each voucher reads its own threshold: the other one is set to something that would
    // change the answer.
    platform::write_real(store(), shared::storetag_field(StoreTagField::credit_note_reissue_threshold),
                         c.pay_type == 5 ? c.threshold : 100.0);
    platform::write_real(store(), shared::storetag_field(StoreTagField::gift_certificate_reissue_threshold),
                         c.pay_type == 6 ? c.threshold : 100.0);
    std::vector<double> tenders(12, 0.0);
    tenders[0] = c.other_tender;
    EXPECT_EQ(reg::VoucherOverpaymentNeedsApproval(context, c.pay_type, c.new_amount, tenders, c.amount_due,
                                                   c.sale_total),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, tf_VoucherTest,
    ::testing::Values(
        tf_VoucherCase{"ExcessWithinThreshold", 5, 10.0, 0, 25.0, 20.0, 20.0, true},
        tf_VoucherCase{"ExcessAboveThreshold", 5, 2.0, 0, 25.0, 20.0, 20.0, false},
        tf_VoucherCase{"ExcessEqualToThreshold", 5, 5.0, 0, 25.0, 20.0, 20.0, true},
        tf_VoucherCase{"ZeroThresholdNoOtherTender", 5, 0.0, 0, 25.0, 20.0, 20.0, false},
        tf_VoucherCase{"ZeroThresholdAfterAnotherTender", 5, 0.0, 5.0, 20.0, 20.0, 20.0, true},
        tf_VoucherCase{"ExactPaymentNeedsNothing", 5, 10.0, 0, 20.0, 20.0, 20.0, false},
        tf_VoucherCase{"GiftCertificateUsesItsOwnThreshold", 6, 10.0, 0, 25.0, 20.0, 20.0, true},
        tf_VoucherCase{"OtherPayTypeNever", 1, 10.0, 0, 25.0, 20.0, 20.0, false},
        tf_VoucherCase{"RefundNever", 5, 10.0, 0, 25.0, -20.0, -20.0, false},
        tf_VoucherCase{"NotAboveTheSaleTotal", 5, 10.0, 0, 25.0, 20.0, 30.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(tf_Test, VoucherCaptionFromTheLanguageTextsElseThePayTypeName) {
    store_number(StoreTagField::gift_certificate_type, 6);
    store_number(StoreTagField::credit_note_type, 5);
    store_number(StoreTagField::giftcard_type, 7);
    context.LoadLanguage();
    const auto put = [this](std::size_t position, std::string_view text) {
        std::copy(text.begin(), text.end(), context.LanguageTexts.bytes().begin() + position);
    };
    put(5564, "Certificate #");
    put(5594, "   ");
    put(5624, "Card #");
    EXPECT_EQ(reg::VoucherPromptCaption(context, 6, "GCERT"), "Certificate #");
    EXPECT_EQ(reg::VoucherPromptCaption(context, 5, "CNOTE"), "CNOTE"); // a blank text
    EXPECT_EQ(reg::VoucherPromptCaption(context, 7, "GCARD"), "Card #");
    EXPECT_EQ(reg::VoucherPromptCaption(context, 1, "CASH"), "CASH");
}

TEST_F(tf_Test, OrderReferenceIsTheFirstSrdTextLine) {
    EXPECT_EQ(reg::SaleOrderReference(context), "");
    context.Transaction = std::make_unique<shared::TransactionBuffer>(10);
    const auto add = [this](int kind, std::string_view tag, std::string_view desc) {
        shared::SaleLine line;
        line.fields().set_integer("type", kind);
        line.fields().set_text("dept", tag);
        line.fields().set_text("desc", desc);
        context.Transaction->add_line(line);
    };
    add(0, "SRD", "item with the tag");
    add(5, "SR", "shorter tag");
    EXPECT_EQ(reg::SaleOrderReference(context), "");
    add(5, "SRD", "ORD-1001");
    add(5, "SRD", "ORD-2002");
    EXPECT_EQ(reg::SaleOrderReference(context), "ORD-1001");
}

TEST_F(tf_Test, TableServiceIsTheStartUpOption) {
    EXPECT_FALSE(reg::IsTableServiceOn(context));
    context.Options.TableServiceEnabled = true;
    EXPECT_TRUE(reg::IsTableServiceOn(context));
}

TEST_F(tf_Test, ServiceAreaLivesInFourHeaderBytesAt313) {
    EXPECT_FALSE(reg::IsSaleTransaction(context));
    EXPECT_EQ(reg::SaleServiceArea(context), 0);
    EXPECT_NO_THROW(reg::SetSaleServiceArea(context, 5));

    context.Transaction = std::make_unique<shared::TransactionBuffer>(10);
    EXPECT_EQ(reg::SaleServiceArea(context), 0);
    const shared::TransactionBuffer& sale = *context.Transaction;
    const std::vector<std::uint8_t> before(sale.bytes().begin(), sale.bytes().end());
    reg::SetSaleServiceArea(context, 12);
    EXPECT_EQ(reg::SaleServiceArea(context), 12);
    const std::span<const std::uint8_t> after = sale.bytes();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < 313 || i > 316) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(after[313], 12);
    reg::SetSaleServiceArea(context, 70000);
    EXPECT_EQ(reg::SaleServiceArea(context), 70000);
}

TEST_F(tf_Test, AgeOfMajorityDateOnPanelNine) {
    // 2024 is a leap year: one year back is 366 days.
    fx.clock.set(platform::encode_date(2024, 3, 10) + 0.5);
    reg::ShowAgeOfMajorityDate(context);
    EXPECT_EQ(fx.form.StatusPanelText(9), "");

    store_number(StoreTagField::age_of_majority, 1);
    reg::ShowAgeOfMajorityDate(context);
    EXPECT_EQ(fx.form.StatusPanelText(9), "AOM: Mar 10/2023");

    store_number(StoreTagField::age_of_majority, 2);
    reg::ShowAgeOfMajorityDate(context);
    EXPECT_EQ(fx.form.StatusPanelText(9), "AOM: Mar 10/2022");
}

TEST(tf_Text, ZeroCharactersEmptyTagsAndMissingTexts) {
    EXPECT_EQ(reg::RemoveZeroCharacters("100200"), "12");
    EXPECT_EQ(reg::RemoveZeroCharacters("000"), "");
    EXPECT_TRUE(reg::IsEmptyTag(""));
    EXPECT_FALSE(reg::IsEmptyTag(" "));
    std::vector<std::string> list{"a.job"};
    reg::AddTextIfMissing(list, "a.job");
    reg::AddTextIfMissing(list, "A.job");
    EXPECT_EQ(list, (std::vector<std::string>{"a.job", "A.job"}));
}

TEST(tf_Restore, EventNumberIsCustomAndKept) {
    const int number = reg::RegisterRestoreMessage();
    EXPECT_GE(number, QEvent::User);
    EXPECT_LE(number, QEvent::MaxUser);
    EXPECT_EQ(reg::RegisterRestoreMessage(), number);
}

class tf_JobFiles : public testsupport::DataDirTest {};

TEST_F(tf_JobFiles, ListSavesLoadsAndDeletesItsFiles) {
    reg::TListJobFileNames list;
    list.SetFileName(reg::TListJobFileNames::FileNameFor(dir.path(), "000123"));
    const std::string first = dir.file("k1.job");
    const std::string second = dir.file("k2.job");
    testsupport::write_text_file(first, "x");
    testsupport::write_text_file(second, "y");
    list.Entries = {first, second, dir.file("never-written.job")};
    list.Save();
    EXPECT_TRUE(platform::fs::file_exists(dir.file("000123TempJobFiles.tmp")));

    reg::TListJobFileNames again;
    again.SetFileName(list.FileName());
    again.Load();
    EXPECT_EQ(again.Entries, list.Entries);

    // Files of the folder go, by their path or their plain name; one outside it stays and is
    // answered.
    std::filesystem::create_directories(dir.file("sub"));
    const std::string outside = dir.file("sub/k3.job");
    testsupport::write_text_file(outside, "z");
    again.Entries = {first, "k2.job", dir.file("never-written.job"), outside, "../k4.job", " "};
    std::vector<std::string> refused;
    EXPECT_NO_THROW(refused = reg::DeleteListedJobFiles(dir.path(), again.Entries));
    EXPECT_FALSE(platform::fs::file_exists(first));
    EXPECT_FALSE(platform::fs::file_exists(second));
    EXPECT_TRUE(platform::fs::file_exists(outside));
    EXPECT_EQ(refused, (std::vector<std::string>{outside, "../k4.job"}));
}

TEST_F(tf_JobFiles, LoadWithoutAFileKeepsTheEntries) {
    reg::TListJobFileNames list;
    list.SetFileName(dir.file("9TempJobFiles.tmp"));
    list.Entries = {"kept"};
    list.Load();
    EXPECT_EQ(list.Entries, std::vector<std::string>{"kept"});
}

} // namespace
