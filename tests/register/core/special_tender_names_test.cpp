// Tests of the tender names of the semi-integrated terminals: the store's special tenders by
// their pay-type names, any other tender by the terminal's name.
#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>

#include "platform/binary/record_image.h"
#include "register/core/register_context.h"
#include "register/core/tender_facts.h"
#include "register/data/settings_files.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"

namespace {

using shared::StoreTagField;

struct stn_Case {
    const char* name;
    int tender;
    const char* moneris;
    const char* softpay;
    const char* telium;
};

void PrintTo(const stn_Case& c, std::ostream* os) {
    *os << c.name;
}

class SpecialTenderNamesTest : public testsupport::RegisterContextTest,
                               public ::testing::WithParamInterface<stn_Case> {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        const char* names[] = {"CASH", "CHQ", "VISA", "MC", "DEBIT", "GIFT", "ACCT", "PTS", "TICKT", "COUPN"};
        for (int i = 0; i < 10; ++i)
            store_text(StoreTagField::pay_type, names[i], i);
        store_number(StoreTagField::cash_type, 1);
        store_number(StoreTagField::cheque_type, 2);
        store_number(StoreTagField::debit_type, 5);
        store_number(StoreTagField::giftcard_type, 6);
        store_number(StoreTagField::on_acct_type, 7);
        store_number(StoreTagField::points_type, 8);
        store_number(StoreTagField::Ticket_type, 9);
    }
    std::span<std::uint8_t> store() { return {context.settings().store_tag_ptr(), reg::kRegStoreTagBytes}; }
    void store_text(StoreTagField field, std::string_view text, int index) {
        platform::write_text(store(), shared::storetag_field(field), text, index);
    }
    void store_number(StoreTagField field, std::int64_t value) {
        platform::write_int(store(), shared::storetag_field(field), value);
    }
};

TEST_P(SpecialTenderNamesTest, SpecialTendersKeepTheirNamesOthersTakeTheTerminals) {
    const stn_Case c = GetParam();
    EXPECT_EQ(reg::TenderNameOrMoneris(context, c.tender), c.moneris);
    EXPECT_EQ(reg::TenderNameOrSoftPay(context, c.tender), c.softpay);
    EXPECT_EQ(reg::TenderNameOrTelium(context, c.tender), c.telium);
}

INSTANTIATE_TEST_SUITE_P(
    Tenders, SpecialTenderNamesTest,
    ::testing::Values(stn_Case{"cheque", 2, "CHQ", "CHQ", "CHQ"}, stn_Case{"cash", 1, "CASH", "CASH", "CASH"},
                      stn_Case{"points_16_bit_setting", 8, "PTS", "PTS", "PTS"},
                      stn_Case{"visa_is_no_special_tender", 3, "Moneris POSPAD", "SoftPay", "Telium"},
                      stn_Case{"coupon_is_no_special_tender", 10, "Moneris POSPAD", "SoftPay", "Telium"},
                      stn_Case{"zero_matches_no_unset_setting", 0, "Moneris POSPAD", "SoftPay", "Telium"},
                      stn_Case{"beyond_the_twelve_pay_types", 13, "Moneris POSPAD", "SoftPay", "Telium"}),
    [](const ::testing::TestParamInfo<stn_Case>& info) { return std::string(info.param.name); });

} // namespace
