// Tests of the purchase-history check over a real PROFILE record file of the store's shared
// directory, the item file and the department table: the lines newest first with their
// descriptions and the three sums, the product filter, Repeat Last Order and message 1133,
// Close and Esc, the printed transaction, and a PROFILE that cannot be opened.
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "customer_form_fixture.h"
#include "platform/binary/record_image.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_messages.h"
#include "register/core/printer_slots.h"
#include "register/customers/profile_check.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/print/printer_output.h"
#include "register/signin/register_services.h"

namespace custform {
namespace {

using platform::ui::ModalResult;

struct HistoryLine {
    std::string customer;
    reg::PackedDate date;
    std::string posnum, code, dept, desc;
    double qty, amount;
};

// The main window: counts the repeat-order messages it receives.
class HistoryMainWindow : public QWidget {
public:
    int repeatOrders = 0;
    bool event(QEvent* e) override {
        if (const auto* m = platform::ui::as_window_message(e);
            m && m->number() == platform::ui::WM_REGISTER_REPEAT_ORDER)
            ++repeatOrders;
        return QWidget::event(e);
    }
};

class HistoryHost : public reg::RegisterHost {
public:
    QWidget* window = nullptr;
    QWidget* MainForm() const override { return window; }
};

class ProfileCheckTest : public CustomerFormTest {
protected:
    HistoryMainWindow window;
    HistoryHost registerHost;

    ProfileCheckTest() {
        registerHost.window = &window;
        fx.prompts.set_host(&registerHost);
    }
    ~ProfileCheckTest() override {
        fx.prompts.set_host(nullptr);
        context.PrinterSlots.reset();
    }

    void history_is(const std::vector<HistoryLine>& lines) {
        fx.make_table("PROFILE", fx.sharedData);
        reg::RegisterDataContext& data = context.data();
        data.set_data_dir_mode(false, false);
        const int handle = fx.layer.bp_open("PROFILE");
        data.set_data_dir_mode(true, false);
        ASSERT_GE(handle, 0);
        for (const HistoryLine& l : lines) {
            reg::BpRecord rec = fx.layer.bp_alloc_record(handle);
            reg::RecordView v = fx.layer.view(handle, rec);
            v.set_text("CUST_ID", l.customer);
            v.set_date("JDATE", l.date);
            v.set_text("POSNUM", l.posnum);
            v.set_text("CODE", l.code);
            v.set_text("DEPT", l.dept);
            v.set_text("DESC", l.desc);
            v.set_number("QTY", l.qty);
            v.set_number("AMOUNT", l.amount);
            ASSERT_EQ(fx.layer.bp_append(handle, rec), 1);
        }
        fx.layer.bp_close(handle);
    }
    // The item file (one item 100 "Widget") and the department table (2 "Bakery").
    void items_and_departments() {
        fx.make_table("PLU");
        reg::RecordHandle& items = context.Handles.items;
        items.handle = fx.layer.bp_open("PLU");
        ASSERT_GE(items.handle, 0);
        items.buffer = fx.layer.bp_alloc_record(items.handle);
        reg::BpRecord rec = fx.layer.bp_alloc_record(items.handle);
        fx.layer.view(items.handle, rec).set_text("CODE", "100");
        fx.layer.view(items.handle, rec).set_text("DESC", "Widget");
        ASSERT_EQ(fx.layer.bp_append(items.handle, rec), 1);
        fx.layer.bp_select_tag(items.handle, "CODE");
        fx.make_table("DEPT");
        fx.add_row(fx.own, "DEPT.DBF", [](Table& t) {
            t.FieldByName("CODE").SetAsInteger(2);
            t.FieldByName("NAME").SetAsString("Bakery");
        });
    }
    // C1's lines: two of this year (T1: item 100 and department 2), one of last year with its
    // own description and quantity 0, one of 1 January 1980 whose item is gone; C2's one line.
    void standard_history() {
        items_and_departments();
        history_is({{"C1", reg::pack_date(2026, 1, 10), "T1", "100", "", "", 2, 5.00},
                    {"C1", reg::pack_date(2026, 1, 10), "T1", "", "2", "", 1, 3.50},
                    {"C1", reg::pack_date(2025, 7, 4), "T0", "200", "", "Old thing", 0, 1.25},
                    {"C1", reg::daynum_to_packed(1), "T00", "300", "", "", 1, 2.00},
                    {"C2", reg::pack_date(2026, 2, 1), "T9", "100", "", "", 1, 9.00}});
        set_code("C1");
    }
    void dialog(std::function<ModalResult(reg::TJ_prochkForm&)> script) {
        fx.ui.expect_dialog(
            [s = std::move(script)](QDialog& d) { return s(dynamic_cast<reg::TJ_prochkForm&>(d)); });
    }
    static std::string label(const QLabel* l) { return l->text().toStdString(); }
    int delivered_repeats() {
        QCoreApplication::sendPostedEvents(&window);
        return window.repeatOrders;
    }
};

TEST_F(ProfileCheckTest, LinesNewestFirstWithDescriptionsAndTheThreeSums) {
    standard_history();
    dialog([](reg::TJ_prochkForm& f) {
        EXPECT_EQ(f.DrawGrid1->rowCount(), 5) << "four lines and the title row";
        std::vector<std::string> posnums, descriptions;
        for (int row = 1; row <= 4; ++row) {
            posnums.push_back(f.CellText(1, row));
            descriptions.push_back(f.CellText(3, row));
        }
        EXPECT_EQ(posnums, (std::vector<std::string>{"T1", "T1", "T0", "T00"}));
        EXPECT_EQ(descriptions[2], "Old thing");
        EXPECT_EQ(descriptions[3], "") << "an item no longer in the item file";
        EXPECT_TRUE((descriptions[0] == "Bakery" && descriptions[1] == "Widget") ||
                    (descriptions[0] == "Widget" && descriptions[1] == "Bakery"));
        EXPECT_EQ(f.CellText(0, 4), "Jan 1/1980");
        EXPECT_EQ(f.CellText(0, 3), "Jul 4/2025");
        EXPECT_EQ(f.CellText(4, 3), "0");
        EXPECT_EQ(f.CellText(5, 3), "1.25");
        EXPECT_EQ(label(f.lblYearToDate), "8.50");
        EXPECT_EQ(label(f.lblLastYear), "1.25");
        EXPECT_EQ(label(f.lblTotal), "11.75");
        EXPECT_EQ(label(f.lblCustomerCode), "C1");
        char esc = 27;
        f.FormKeyPress(esc);
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::profile_check(context, "C1"), -1);
    EXPECT_EQ(delivered_repeats(), 0);
}

TEST_F(ProfileCheckTest, ProductFilterKeepsTheSumsAndClearingShowsAll) {
    standard_history();
    dialog([](reg::TJ_prochkForm& f) {
        f.edtProductCode->SetText("999");
        EXPECT_EQ(f.DrawGrid1->rowCount(), 1) << "never bought: the title row only";
        EXPECT_EQ(label(f.lblTotal), "11.75");
        EXPECT_EQ(label(f.lblYearToDate), "8.50");
        f.edtProductCode->SetText("200");
        EXPECT_EQ(f.DrawGrid1->rowCount(), 2);
        EXPECT_EQ(f.CellText(1, 1), "T0");
        f.edtProductCode->SetText("");
        EXPECT_EQ(f.DrawGrid1->rowCount(), 5);
        f.BitBtn1Click();
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::profile_check(context, "C1"), 0);
}

TEST_F(ProfileCheckTest, RepeatAfterAFilterRepeatsTheFirstRowAndPostsOnce) {
    standard_history();
    dialog([](reg::TJ_prochkForm& f) {
        f.edtProductCode->SetText("200");
        f.bbtnRepeatOrderClick();
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::profile_check(context, "C1"), 0);
    EXPECT_EQ(context.RepeatOrder.customerCode, "C1");
    EXPECT_EQ(context.RepeatOrder.posnum, "T1") << "the first row as first drawn";
    EXPECT_EQ(delivered_repeats(), 1);

    dialog([](reg::TJ_prochkForm&) { return ModalResult::Cancel; });
    EXPECT_EQ(reg::profile_check(context, "C1"), -1);
    EXPECT_EQ(delivered_repeats(), 1) << "the standing request is not sent again";
    EXPECT_TRUE(context.RepeatOrder.made()) << "Esc leaves the request";

    dialog([](reg::TJ_prochkForm& f) {
        f.BitBtn1Click();
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::profile_check(context, "C1"), 0);
    EXPECT_FALSE(context.RepeatOrder.made()) << "Close empties it";
    EXPECT_EQ(delivered_repeats(), 1);
}

TEST_F(ProfileCheckTest, NoHistoryGivesZeroSumsAndNoRequest) {
    standard_history();
    set_code("C3");
    dialog([](reg::TJ_prochkForm& f) {
        EXPECT_EQ(f.DrawGrid1->rowCount(), 1);
        EXPECT_EQ(label(f.lblTotal), "0.00");
        f.bbtnRepeatOrderClick();
        return f.GetModalResult();
    });
    EXPECT_EQ(reg::profile_check(context, "C3"), 0);
    EXPECT_FALSE(context.RepeatOrder.made());
    EXPECT_EQ(delivered_repeats(), 0);
}

TEST_F(ProfileCheckTest, MissingProfileAnswersMinusOneAndShowsNothing) {
    EXPECT_EQ(reg::profile_check(context, "C1"), -1);
    EXPECT_TRUE(fx.ui.calls().empty());
}

class ProfilePrintTest : public ProfileCheckTest {
protected:
    // Slot 2 writes p2.prn; code 8 is CR LF.
    void primary_slot() {
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        for (std::size_t i = 0; i < 4; ++i) {
            std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * i, reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), "p" + std::to_string(i + 1) + ".prn");
            platform::write_bytes(record, reg::printer_field("control_sequences"), std::string("\x02\r\n", 3),
                                  static_cast<std::size_t>(reg::print_code::CrLf));
        }
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
        context.CurrentPrinterStream = reg::open_printer(context, 2, false);
        ASSERT_NE(context.CurrentPrinterStream, nullptr);
        context.CurrentPrinterSlot = 2;
    }
    std::string printed() {
        std::fflush(context.PrinterSlots->SlotStream(2));
        return testsupport::read_whole_file(fx.term + "/p2.prn");
    }
    void customer_is(const std::string& first, const std::string& last, const std::string& code) {
        make_customers();
        add_customer([&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("firstname").SetAsString(first);
            t.FieldByName("lastname").SetAsString(last);
        });
        customers().EnsureActive();
        ASSERT_TRUE(customers().FindKey(code));
    }
    std::string print_row(int row) {
        dialog([row](reg::TJ_prochkForm& f) {
            if (f.DrawGrid1->rowCount() > row) f.DrawGrid1->setCurrentCell(row, 0);
            f.BitBtn2Click();
            return ModalResult::Cancel;
        });
        reg::profile_check(context, "C1");
        return printed();
    }
};

TEST_F(ProfilePrintTest, LongNameOnTwoLinesAndNoUnitPriceForQuantityZero) {
    standard_history();
    customer_is("Bartholomew", "Featherstonehaugh-Worthington", "C1");
    primary_slot();
    const std::string name = "Bartholomew Featherstonehaugh-Worthington";
    ASSERT_EQ(name.size(), 41u);
    const std::string expected = name.substr(0, 40) + "\r\n" + "(C1)" + std::string(36, ' ') + "\r\n\r\n" +
                                 "  Date : 07/04/2025\r\nTrans# : T0\r\n\r\n" +
                                 // code, no unit price in the rest of 20 columns, quantity, amount
                                 "200" + std::string(17, ' ') + " " + "      0" + " " + "    1.25\r\n" +
                                 "Old thing\r\n" + std::string(29, ' ') + "--------\r\n" + std::string(29, ' ') +
                                 "    1.25\r\n" + std::string(29, ' ') + "========\r\n";
    EXPECT_EQ(print_row(3), expected);
}

TEST_F(ProfilePrintTest, OtherSlotPrintsNothingAndNoRowsPrintsAZeroTotal) {
    standard_history();
    customer_is("Ann", "Lee", "C1");
    primary_slot();
    context.CurrentPrinterSlot = 1;
    EXPECT_EQ(print_row(1), "");
    context.CurrentPrinterSlot = 2;
    set_code("C3");
    dialog([](reg::TJ_prochkForm& f) {
        f.BitBtn2Click();
        return ModalResult::Cancel;
    });
    reg::profile_check(context, "C3");
    const std::string text = printed();
    EXPECT_EQ(text.substr(0, 42), "Ann Lee (C1)                            \r\n");
    EXPECT_NE(text.find("  Date : \r\nTrans# : \r\n"), std::string::npos);
    EXPECT_NE(text.find("                                 0.00\r\n"), std::string::npos);
}

} // namespace
} // namespace custform
