// The neutral tender features run the register's own routines: the pay-type names of the
// semi-integrated terminals and the receipt trailer as the validation print.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/sale/sale_transaction.h"
#include "register/tender/tender_features.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// One row of the table below: the network service selects the terminal, and expected is the name
// without padding. The name field is only a label for failure messages.
struct tfroutines_NameCase {
    const char* name;
    int service;
    int payType;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it the parameter would be shown as raw bytes.
void PrintTo(const tfroutines_NameCase& c, std::ostream* os) {
    *os << c.name;
}

// Pay types count from 1 but the store's texts from 0: pay type 3 is VISA at index 2, and pay type
// 1 is the cash type.
class tfroutines_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.set_store_number(StoreTagField::cash_type, 1);
        fx.set_store_text(StoreTagField::pay_type, "CASH", 0);
        fx.set_store_text(StoreTagField::pay_type, "CHEQUE", 1);
        fx.set_store_text(StoreTagField::pay_type, "VISA", 2);
        context.LoadSettingsRecords();
        context.Tenders.names = {"CASH", "CHEQUE", "VISA"};
    }
    // Has to run before the features are asked for a name, since the new number reaches the
    // context with the reload.
    void service(int code) {
        fx.set_terminal_number(TermTagField::network_service, code);
        context.LoadSettingsRecords();
    }
};

class tfroutines_Names : public tfroutines_Test, public ::testing::WithParamInterface<tfroutines_NameCase> {};

TEST_P(tfroutines_Names, EachTerminalNamesTheSpecialTendersByTheStoreAndTheOthersByItself) {
    const tfroutines_NameCase& c = GetParam();
    service(c.service);
    // Trimmed, so that padding around a name does not matter.
    EXPECT_EQ(platform::trim(reg::tender_features(context).PinpadPayTypeName(context, c.payType)),
              c.expected);
}

// Pay type 1 is the store's cash type and keeps the name CASH even with a terminal. Pay type 3
// takes the terminal's own name, and with service 0 there is no terminal, so the store's VISA
// remains.
INSTANTIATE_TEST_SUITE_P(
    Terminals, tfroutines_Names,
    ::testing::Values(tfroutines_NameCase{"SoftPayCash", reg::kAuthGlobalSoftPay, 1, "CASH"},
                      tfroutines_NameCase{"SoftPayCard", reg::kAuthPaymentechSoftPay, 3, "SoftPay"},
                      tfroutines_NameCase{"TeliumCard", reg::kAuthGlobalTelium, 3, "Telium"},
                      tfroutines_NameCase{"MonerisCard", reg::kAuthMonerisIpp320, 3, "Moneris POSPAD"},
                      tfroutines_NameCase{"MonerisCash", reg::kAuthMonerisVx810, 1, "CASH"},
                      tfroutines_NameCase{"NoTerminalCard", 0, 3, "VISA"}));

TEST_F(tfroutines_Test, TheReceiptTrailerIsTheValidationPrintOnTheCurrentPrinter) {
    fx.set_terminal_number(TermTagField::validation_method, 3); // no station codes
    fx.set_store_number(StoreTagField::validation_print_trans_amount, 1);
    // SetUp has already loaded the settings, so the two numbers written above need another load to
    // take effect.
    context.LoadSettingsRecords();
    ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    context.Transaction->new_transaction();
    context.Transaction->header().set_real("total", 12.50);
    const std::string path = fx.term + "/VALID.TXT";
    // Opened in binary mode, so the bytes are written without newline translation. The test owns
    // the stream and closes it itself.
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    context.CurrentPrinterSlot = 2;
    context.CurrentPrinterStream = stream;
    reg::tender_features(context).PrintReceiptTrailer(context);
    // Closing flushes the buffered output, so it has to come before the file is read.
    std::fclose(stream);
    // The context must not keep a pointer to a closed stream.
    context.CurrentPrinterStream = nullptr;
    const std::string printed = testsupport::read_whole_file(path);
    // Only the amount with its two decimals is looked for; the rest of the trailer may change
    // freely.
    EXPECT_NE(printed.find("12.50"), std::string::npos) << printed;
}

} // namespace
