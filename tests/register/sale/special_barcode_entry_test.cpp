// Tests of the item entry's prescription and lottery barcodes over the register's readers: the
// prescription mark and number, the re-entry answer, the store's product code trimmed, and a
// lottery code rung up through the item input with its item and amount.
#include "register/sale/special_barcode_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "item_input_fixture.h"
#include "platform/binary/record_image.h"
#include "register/core/special_barcodes.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Each test writes its settings, calls the parsers or the item input, and checks what they return
// and what they leave in the shared context. Both readers are shared pointers on the context, so a
// test can reset one to show that a parser without its reader answers 0.
class barcodes_Test : public input_Test {
protected:
    void SetUp() override {
        input_Test::SetUp();
        std::vector<std::uint8_t> record(shared::kTermTagSize, 0);
        auto set = [&](TermTagField f, int v) { platform::write_int(record, shared::termtag_field(f), v); };
        // Positions count from one. In RX1234560001250 the number fills 3 to 8, the amount 9 to 15
        // and its cents 14 and 15, so 00012 and 50 make 12.50. A change to one start or length
        // must keep the fields in step with the codes used below.
        platform::write_text(record, shared::termtag_field(TermTagField::prescription_sentinal), "RX");
        set(TermTagField::prescription_start_position, 3);
        set(TermTagField::prescription_length, 6);
        set(TermTagField::prescription_amount_start_position, 9);
        set(TermTagField::prescription_amount_length, 7);
        set(TermTagField::prescription_cents_start_position, 14);
        context.PrescriptionBarcode = std::make_shared<reg::TPrescriptionBarcode>(record);
        context.LotteryBarcode = std::make_shared<reg::TLotteryBarcode>();
    }
    // ApplTag.Dat of the register's data directory with the keep-leading-zeros flag.
    void keep_zeros(bool keep) {
        // Tests rewrite this file halfway through and expect the next parse to follow the new
        // flag, with no settings reload in between.
        std::vector<std::uint8_t> bytes(1319, 0);
        bytes[1210] = keep ? 1 : 0;
        fx.write_file(fx.own, "appltag.dat", bytes);
    }
};

TEST_F(barcodes_Test, PrescriptionSetsTheMarkAndNumberAndReentryAnswersZero) {
    double amount = 0.0;
    EXPECT_EQ(reg::ParsePrescriptionBarcode(context, "RX1234560001250", false, amount), 1);
    EXPECT_DOUBLE_EQ(amount, 12.50);
    EXPECT_TRUE(context.PrescriptionLine);
    EXPECT_EQ(context.PrescriptionNumber, "123456");

    // The amount goes back to zero first, so the 12.50 of the earlier call can't be mistaken for
    // one set on re-entry. The mark and number are left over on purpose, to show that the call
    // clears them.
    amount = 0.0;
    EXPECT_EQ(reg::ParsePrescriptionBarcode(context, "RX1234560001250", true, amount), 0);
    EXPECT_FALSE(context.PrescriptionLine) << "the mark is cleared first";
    EXPECT_EQ(context.PrescriptionBarcode->RxNumber, "") << "and the reader";
    EXPECT_DOUBLE_EQ(amount, 0.0);

    // The sentinel must match in case, and a code one character short of the 15 that the fields
    // cover is refused.
    EXPECT_EQ(reg::ParsePrescriptionBarcode(context, "rx1234560001250", false, amount), 0);
    EXPECT_EQ(reg::ParsePrescriptionBarcode(context, "RX123456000125", false, amount), 0);
    context.PrescriptionBarcode.reset();
    EXPECT_EQ(reg::ParsePrescriptionBarcode(context, "RX1234560001250", false, amount), 0) << "no reader";
}

TEST_F(barcodes_Test, ThePrescriptionProductCodeIsTrimmedAsItemCodesAre) {
    // The trailing blanks go with either flag; only the leading zeros depend on it. The reload
    // brings the new text into the context's settings.
    fx.set_store_text(StoreTagField::prescription_product_code, "00777  ");
    context.LoadSettingsRecords();
    keep_zeros(false);
    EXPECT_EQ(reg::PrescriptionProductCode(context), "777");
    keep_zeros(true);
    EXPECT_EQ(reg::PrescriptionProductCode(context), "00777");
}

TEST_F(barcodes_Test, LotteryCodesGiveTheTrimmedItemAndTheAmount) {
    keep_zeros(false);
    std::string item;
    double amount = 0.0;
    // After 22 the item digits are 0042 and the rest gives 15.00. In the 98 code below, the item's
    // 42 ends one digit later, and 02500 comes out as a negative amount, -25.00.
    EXPECT_EQ(reg::ParseLotteryBarcode(context, "220042001500", false, item, amount), 1);
    EXPECT_EQ(item, "42");
    EXPECT_DOUBLE_EQ(amount, 15.00);
    EXPECT_EQ(reg::ParseLotteryBarcode(context, "980004202500", false, item, amount), 1);
    EXPECT_EQ(item, "42");
    EXPECT_DOUBLE_EQ(amount, -25.00);
    keep_zeros(true);
    EXPECT_EQ(reg::ParseLotteryBarcode(context, "220042001500", false, item, amount), 1);
    EXPECT_EQ(item, "0042");
    EXPECT_EQ(reg::ParseLotteryBarcode(context, "220042001500", true, item, amount), 0) << "re-entry";
    // A code of seven digits is too short to hold both item and amount, so it answers 0.
    EXPECT_EQ(reg::ParseLotteryBarcode(context, "2200420", false, item, amount), 0);
    context.LotteryBarcode.reset();
    EXPECT_EQ(reg::ParseLotteryBarcode(context, "220042001500", false, item, amount), 0) << "no reader";
}

TEST_F(barcodes_Test, TheItemInputSellsTheLotteryItemAtTheCodesAmount) {
    keep_zeros(false);
    context.Options.SupportLottery = true;
    add_department("10", 0);
    // The item's own price is zero, so the -25.00 on the line can only come from the barcode.
    add_item("42", 0.00);
    EXPECT_EQ(input("980004202500"), 1);
    EXPECT_EQ(platform::trim(line().text("code")), "42");
    EXPECT_DOUBLE_EQ(line().real("price"), -25.00);
    EXPECT_TRUE(logged("flgLotterInd=TRUE"));
    EXPECT_TRUE(context.Sale.itemInput.lotteryLine);
}

} // namespace
