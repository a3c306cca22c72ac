// The gift and loyalty card dialog TForm3 and the entries that run it: the controls, the
// status line, the card text helpers, the balance inquiry's "Info On Receipt" lines, the
// check of a gift card being sold, and the entries without a host.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include <string>
#include <vector>

#include "gift_host_fixture.h"
#include "platform/core/error.h"
#include "register/cards/gift_card_dialog.h"
#include "register/core/card_masks.h"
#include "register/sale/sale_transaction.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

class GiftDialogTest : public gifttest::GiftHostTest {
protected:
    void SetUp() override {
        GiftHostTest::SetUp();
        context.LoadSettingsRecords();
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", "000123");
        context.Sale.open = true;
    }
    // The store's host bound (with the stand-in library for 1 and 2).
    void bind(int gc_host) {
        if (gc_host == 1) install("givex");
        if (gc_host == 2) install("eigen");
        host(gc_host);
        ASSERT_TRUE(reg::BindGiftHost(context));
    }
    std::vector<std::string> sale_texts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < context.Transaction->line_count(); ++i)
            texts.push_back(std::as_const(*context.Transaction).line(i).text("desc"));
        return texts;
    }
    // The balance dialog answers with this result and closes with the button.
    void answer_balance(std::int32_t cents, std::string_view expiry, bool info_on_receipt) {
        fx.ui.expect_dialog([=](QDialog& d) {
            auto& form = dynamic_cast<reg::TForm3&>(d);
            EXPECT_TRUE(form.bitbtnInfoOnReceipt->isVisibleTo(&form));
            form.GiftResult.setBalanceCents(cents);
            form.GiftResult.setExpiry(expiry);
            (info_on_receipt ? form.bitbtnInfoOnReceipt : form.BitBtn1)->click();
            return ModalResult::OK;
        });
    }
};

TEST_F(GiftDialogTest, ControlsCarryTheirNames) {
    reg::TForm3 form(context);
    for (const char* name : {"StatusBar1", "ListBox1", "ListBox2", "Panel1", "BitBtn1", "bitbtnInfoOnReceipt", "Panel2"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_FALSE(form.BitBtn1->isVisibleTo(&form));
    EXPECT_FALSE(form.bitbtnInfoOnReceipt->isVisibleTo(&form));
    EXPECT_FALSE(form.ListBox2->isVisibleTo(&form));
    EXPECT_EQ(form.CardCaption, "Card #:");
    EXPECT_EQ(form.BalanceCaption, "Card Balance:");
    EXPECT_EQ(form.MainForm, &context);
}

TEST_F(GiftDialogTest, SetStatusShowsTheTextAndPutsItFirstInTheHistory) {
    reg::TForm3 form(context);
    const int pumps = fx.ui.pump_count();
    form.SetStatus("Connecting   ");
    form.SetStatus("Reading card");
    EXPECT_EQ(form.StatusText(), "Reading card");
    EXPECT_EQ(form.StatusHistory(), (std::vector<std::string>{"Reading card", "Connecting"}));
    EXPECT_EQ(fx.ui.pump_count(), pumps + 2);
}

TEST_F(GiftDialogTest, DialogTakesTheLanguageCaptionsAndTheGiftCardPayTypeName) {
    fx.set_store_text(shared::StoreTagField::pay_type, "GIFT");
    context.GiftHost.CardCaptionText = "Carte #:";
    host(0);
    reg::TForm3 form(context);
    reg::PrepareGiftDialog(context, form);
    EXPECT_EQ(form.CardCaption, "Carte #:");
    EXPECT_EQ(form.BalanceCaption, "Card Balance:");
    EXPECT_EQ(form.windowTitle().toStdString(), "");
    fx.set_store_number(shared::StoreTagField::giftcard_type, 1);
    context.LoadSettingsRecords();
    reg::PrepareGiftDialog(context, form);
    EXPECT_EQ(form.windowTitle().toStdString(), "GIFT");
}

struct CardTextCase {
    const char* name;
    std::string card;
    std::string from_track;
    std::string masked;
};
void PrintTo(const CardTextCase& c, std::ostream* os) {
    *os << c.name;
}

class GiftCardTextTest : public ::testing::TestWithParam<CardTextCase> {};

TEST_P(GiftCardTextTest, TrackAndMask) {
    EXPECT_EQ(reg::TForm3::CardFromTrack(GetParam().card), GetParam().from_track);
    EXPECT_EQ(reg::TForm3::MaskCard(GetParam().card), GetParam().masked);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, GiftCardTextTest,
    ::testing::Values(CardTextCase{"Track", ";6006491234567890=2512", "6006491234567890", ";600**************2512"},
                      CardTextCase{"Sixteen", "6006491234567890", "6006491234567890", "6006********7890"},
                      CardTextCase{"Eight", "12345678", "12345678", "12345678"},
                      CardTextCase{"Short", "123", "123", "123"},
                      CardTextCase{"NoEquals", ";60064912", ";60064912", ";600*4912"},
                      CardTextCase{"Empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GiftMaskCardTest, ATextOf80OrMoreIsCutTo79) {
    const std::string masked = reg::TForm3::MaskCard(std::string(120, '7'));
    EXPECT_EQ(masked, "7777" + std::string(71, '*') + "7777");
}

TEST_F(GiftDialogTest, WithoutAHostTheEntriesDoNothing) {
    host(0);
    EXPECT_FALSE(reg::BindGiftHost(context));
    std::string card = "6006491234567890";
    EXPECT_EQ(reg::GiftCardBalance(context, card), 0);
    EXPECT_EQ(reg::CheckSoldGiftCard(context, card, 25.0), 1);
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
    EXPECT_EQ(context.Transaction->line_count(), 0);
}

TEST_F(GiftDialogTest, AfterClerk99SignsInNoDialogShowsAndCardsPass) {
    bind(1);
    context.Clerk = 99;
    EXPECT_FALSE(reg::RebindGiftHostAfterSignIn(context));
    std::string card = "6006491234567890";
    EXPECT_EQ(reg::GiftCardBalance(context, card), 0);
    EXPECT_EQ(reg::CheckSoldGiftCard(context, card, 25.0), 1);
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
}

TEST_F(GiftDialogTest, AnUnavailableHostRefusesTheCardBeingSold) {
    host(1); // no library installed
    EXPECT_FALSE(reg::BindGiftHost(context));
    EXPECT_EQ(reg::CheckSoldGiftCard(context, "6006491234567890", 25.0), -1);
    const auto boxes = fx.ui.calls_of(CallKind::Warning);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Gift card host not available");
    EXPECT_EQ(reg::CancelGiftHostTransaction(context, "6006", "H1", 5.0), 0);
}

TEST_F(GiftDialogTest, TheCardBeingSoldIsCheckedWithoutTheHost) {
    bind(1);
    EXPECT_EQ(reg::CheckSoldGiftCard(context, "", 25.0), -1);
    EXPECT_TRUE(fx.ui.calls().empty());
    EXPECT_EQ(reg::CheckSoldGiftCard(context, "6006491234567890", 25.0), 1);
    EXPECT_TRUE(calls().empty()); // the library was not asked
    context.Transaction->header().set_text("posnum", "");
    EXPECT_EQ(reg::CheckSoldGiftCard(context, "6006491234567890", 25.0), -1);
}

TEST_F(GiftDialogTest, ValidateCardReportsAMissingReference) {
    bind(1);
    reg::TForm3 form(context);
    EXPECT_FALSE(form.ValidateCard("", "000123"));
    EXPECT_TRUE(form.StatusHistory().empty());
    EXPECT_FALSE(form.ValidateCard("6006491234567890", ""));
    EXPECT_EQ(form.StatusText(), "Invalid Reference #");
    EXPECT_EQ(form.CardNumber, "6006491234567890");
    EXPECT_TRUE(form.ValidateCard("6006491234567890", "000123"));
    EXPECT_EQ(form.StatusText(), "");
    EXPECT_EQ(form.Reference, "000123");
}

TEST_F(GiftDialogTest, GivexBalanceInfoOnReceiptAddsTheCardBalanceAndExpiry) {
    bind(1);
    answer_balance(2550, "2027-12-31", true);
    std::string card = "6006491234567890";
    EXPECT_EQ(reg::GiftCardBalance(context, card), 1);
    EXPECT_EQ(sale_texts(), (std::vector<std::string>{"GiveX: " + reg::MaskGivexCard(card), "Balance: 25.50",
                                                      "Expiry: 2027-12-31"}));
    EXPECT_EQ(sale_texts()[0], "GiveX: 600649*****6789*");
    EXPECT_EQ(context.GiftHost.LastGivexResult.balanceCents(), 2550);
}

TEST_F(GiftDialogTest, EigenBalanceInfoOnReceiptAddsTheCardAndBalance) {
    bind(2);
    answer_balance(-75, "", true);
    std::string card = "7001234567890123";
    EXPECT_EQ(reg::GiftCardBalance(context, card), 1);
    EXPECT_EQ(sale_texts(), (std::vector<std::string>{"Gift Card: " + reg::MaskEigenCard(card), "Balance  : -0.75"}));
    EXPECT_EQ(context.GiftHost.LastEigenResult.balanceCents(), -75);
    EXPECT_EQ(context.GiftHost.LastGivexResult.balanceCents(), 0);
}

TEST_F(GiftDialogTest, BalanceLeftWithOkAddsNothingButKeepsTheResult) {
    bind(1);
    answer_balance(1000, "2027-12-31", false);
    std::string card = "6006491234567890";
    EXPECT_EQ(reg::GiftCardBalance(context, card), 1);
    EXPECT_TRUE(sale_texts().empty());
    EXPECT_EQ(context.GiftHost.LastGivexResult.balanceCents(), 1000);
}

class GiftSoftPayBalanceTest : public GiftDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(GiftSoftPayBalanceTest, SoftPayHostsAddNothing) {
    bind(GetParam());
    answer_balance(1000, "2027-12-31", true);
    std::string card = "6006491234567890";
    EXPECT_EQ(reg::GiftCardBalance(context, card), 1);
    EXPECT_TRUE(sale_texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Hosts, GiftSoftPayBalanceTest, ::testing::Values(6, 7),
                         [](const auto& info) { return "Host" + std::to_string(info.param); });

TEST_F(GiftDialogTest, ABalanceScreenFailureIsCaughtAndTheResultStillCopied) {
    bind(1);
    context.GiftHost.LastGivexResult.setBalanceCents(999);
    fx.ui.expect_dialog([](QDialog&) -> ModalResult { throw platform::Error("screen failed"); });
    std::string card = "6006491234567890";
    EXPECT_EQ(reg::GiftCardBalance(context, card), 1);
    // The balance screen's record (the stand-in's 12345 cents) replaces the old copy.
    EXPECT_EQ(context.GiftHost.LastGivexResult.balanceCents(), 12345);
    EXPECT_NE(log_text().find("screen failed"), std::string::npos);
}

TEST_F(GiftDialogTest, ClearingTheSaleEmptiesThePendingLines) {
    bind(4);
    context.GiftHost.GiftReceiptLines->push_back("Gift Card: 1234");
    reg::ClearGiftReceiptLines(context);
    EXPECT_TRUE(context.GiftHost.GiftReceiptLines->empty());
    reg::UnbindGiftHost(context);
    reg::ClearGiftReceiptLines(context); // no list: nothing to do
    EXPECT_FALSE(context.GiftHost.GiftReceiptLines.has_value());
}

TEST_F(GiftDialogTest, ANewSaleAndARecalledSaleEmptyThePendingLines) {
    bind(4);
    context.GiftHost.GiftReceiptLines->push_back("Gift Card: 1234");
    EXPECT_EQ(reg::add_filesys_rec(context, false), 1);
    EXPECT_TRUE(context.GiftHost.GiftReceiptLines->empty());
    context.GiftHost.GiftReceiptLines->push_back("Gift Card: 5678");
    reg::LoadHeaderTotals(context);
    EXPECT_TRUE(context.GiftHost.GiftReceiptLines->empty());
}

} // namespace
