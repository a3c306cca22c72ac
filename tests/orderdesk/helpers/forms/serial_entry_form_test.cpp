// The serial-number entry: ranges, the checks of both variants, Done and Del against the
// order's serial table, driven through the scripted UI.
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../support/fake_workbench.h"
#include "orderdesk/helpers/data/serial_master_fields.h"
#include "orderdesk/helpers/forms/serial_entry_form.h"
#include "platform/data/query.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "table_classes_fixture.h"

namespace {

using namespace orderdesk;
namespace pui = platform::ui;
using orderdesk_test::FakeWorkbench;

// An empty numbers list means the input gives no range. That is not a refusal, so the test also
// expects the refusal text to be empty.
struct RangeCase {
    const char* name;
    const char* from;
    const char* to;
    const char* prefix;
    std::vector<std::string> numbers;
};
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class SerialRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SerialRangeTest, GivesTheNumbersOfTheRange) {
    const RangeCase& c = GetParam();
    const SerialRange range = SerialRangeNumbers(c.from, c.to, c.prefix);
    EXPECT_EQ(range.numbers, c.numbers);
    EXPECT_TRUE(range.refusal.empty());
}

// The counted part keeps its width, so AB0098 to AB0102 passes from 0099 to 0100 without losing
// zeros. Both ends count, so 12 to 12 is one number. A prefix goes before the whole number, shared
// head included: P and S8 give PS8. Ends of different length, or an end below the start, give
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SerialRangeTest,
    ::testing::Values(
        RangeCase{"CommonHead", "AB0098", "AB0102", "", {"AB0098", "AB0099", "AB0100", "AB0101", "AB0102"}},
        RangeCase{"NoCommonHeadNoNumbers", "A9", "B1", "", {}},
        RangeCase{"UnequalLengths", "100", "99", "", {}}, RangeCase{"ToBelowFrom", "A05", "A03", "", {}},
        RangeCase{"EmptyTo", "A05", "", "", {}}, RangeCase{"OneNumberWithPrefix", "12", "12", "X", {"X12"}},
        RangeCase{"PrefixBeforeHead", "S8", "S9", "P", {"PS8", "PS9"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both ends count, so 0 to 200000 is 200001 numbers, the count the refusal must name. 100000
// numbers are still allowed. A refused range gives no numbers at all, not a shortened list.
TEST(SerialRangeLimits, RefusesARangeTooLongToWalk) {
    const SerialRange range = SerialRangeNumbers("0000000000", "0000200000");
    EXPECT_TRUE(range.numbers.empty());
    EXPECT_NE(range.refusal.find("200001"), std::string::npos) << range.refusal;
    EXPECT_EQ(SerialRangeNumbers("000001", "100000").numbers.size(), 100000u);
}

// Sets up one order with one line of five pieces and runs the entry form on it. Scripts act on the
// open form; stored serials and the line's quantity are read after it has closed.
class SerialEntryTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PORDERS", "PDETAILS", "PLU", "STYLE", "VENDOR", "SNMASTER"});
        orderdesk_test::create_working_copy(dir.file(orderdesk_test::kWorkingCopy));
        setup.current_directory = dir.path();
        {
            // The tables used to fill the store live only in this block, so they are gone before
            // the workbench opens the order.
            auto orders = open("PORDERS", "");
            orders->Append();
            orders->FieldByName("PONUM").SetAsString("PO-0001");
            orders->FieldByName("TYPE").SetAsInteger(0);
            orders->Post();
            auto plu = open("PLU", "");
            plu->Append();
            plu->FieldByName("CODE").SetAsString("SN1");
            plu->FieldByName("DESC").SetAsString("Phone handset");
            plu->Post();
            auto lines = open(orderdesk_test::kWorkingCopy, "");
            lines->Append();
            lines->FieldByName("PONUM").SetAsString("PO-0001");
            lines->FieldByName("CODE").SetAsString("SN1");
            // This quantity is the control quantity of the form: it limits how many numbers fit
            // and is compared with their count at Done.
            lines->FieldByName("UNP_RCPT").SetAsFloat(5);
            lines->Post();
        }
        workbench = std::make_unique<FakeWorkbench>(setup, clock);
        workbench->serial_texts = PurchaseOrderSerialTexts();
        // The order has to be open before its serial table is created and before a form can show
        // its line.
        ASSERT_TRUE(workbench->OpenOrder("PO-0001"));
        workbench->SerialNumbers().CreateTable();
        snmaster = open("SNMASTER", "CODE");
        master = std::make_unique<TSNMaster_Tablefields>(snmaster.get(), snmaster.get());
    }

    // The status decides how the checks treat the number. In these tests a purchase order refuses
    // 0 as existing in the master, while a receipt of type 0 accepts 1 and refuses 2 as reserved.
    void add_master(const std::string& code, const std::string& esn, int status) {
        snmaster->Append();
        snmaster->FieldByName("CODE").SetAsString(code);
        snmaster->FieldByName("ESN").SetAsString(esn);
        snmaster->FieldByName("STATUS").SetAsInteger(status);
        snmaster->Post();
    }

    // Reads the order's serial table, not the form's list, so it shows only what Done has written
    // or a test has put in. Sorting makes the comparison independent of the row order, and no rows
    // give an empty list.
    std::vector<std::string> stored_serials() {
        std::vector<std::string> out;
        TQryPOrderSerialNumbers& q = workbench->SerialNumbers();
        if (q.SelectByOrderAndCode("PO-0001", "SN1")) {
            for (q.First(); !q.Eof(); q.Next())
                out.push_back(q.FieldByName("esn").AsString());
            q.Close();
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Types a number into the list's current row (a new one when it holds one) and presses Add.
    static void add_number(TFrm_StrcptESN& form, const std::string& esn) {
        auto& list = *form.TextDataESN;
        // A new row is appended only when none is open. After a refusal the row may still be open
        // with the old text, and the next number then overwrites it.
        if (list.State() == platform::data::DataSetState::Browse) list.Append();
        list.FieldByName("ESN").SetAsString(esn);
        pui::click(pui::control<pui::Button>(form, "ButtonP8B9"));
    }

    // Queues the answer to the range dialog, so it must be called before the Add Range button is
    // pressed. The texts are captured by value because the answer runs after this function has
    // returned.
    void queue_range(const std::string& from, const std::string& to, const std::string& prefix = {}) {
        scripted.expect_dialog([from, to, prefix](QDialog& d) {
            auto& dialog = dynamic_cast<TFormESNRANGE&>(d);
            // The prefix box does not exist in each variant of the dialog; without it the prefix
            // is dropped.
            if (dialog.EditPrefix) dialog.EditPrefix->SetText(prefix);
            dialog.EditFrom->SetText(from);
            dialog.EditTo->SetText(to);
            return pui::ModalResult::OK;
        });
    }

    // Runs the purchase-order form through the workbench's command.
    pui::ModalResult run_order_form(const std::function<void(TFrm_StrcptESN&)>& script) {
        // The script runs within ShowOrderSerialEntry. A script that presses neither Done nor
        // Cancel has to end the form in another way, as the Escape test does.
        scripted.expect_dialog([&](QDialog& d) {
            auto& form = dynamic_cast<TFrm_StrcptESN&>(d);
            form.show();
            QApplication::processEvents();
            script(form);
            return form.GetModalResult();
        });
        return ShowOrderSerialEntry(*workbench, scripted, setup, nullptr, master.get());
    }

    // Warnings and questions are gathered together in the order shown. Error boxes are left out
    // and have to be read separately.
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& call : scripted.calls())
            if (call.kind == pui::CallKind::Warning || call.kind == pui::CallKind::Confirmation)
                out.push_back(call.text);
        return out;
    }

    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    std::unique_ptr<FakeWorkbench> workbench;
    // The master fields below hold a pointer to this table. Being declared first, it is destroyed
    // after them.
    std::unique_ptr<bo::TOrvantaTable> snmaster;
    std::unique_ptr<TSNMaster_Tablefields> master;
};

TEST_F(SerialEntryTest, OrderFormShowsTheLineAndAddsARange) {
    const auto result = run_order_form([&](TFrm_StrcptESN& form) {
        EXPECT_EQ(form.Caption(), "Serial Number Entry");
        EXPECT_EQ(pui::shown_text(pui::find_control(form, "DBEditDESC")), "Phone handset");
        EXPECT_EQ(pui::shown_text(pui::find_control(form, "DBEditCtrlQTY")), "5");
        EXPECT_EQ(pui::shown_text(pui::find_control(form, "ButtonP8B11")), "Receive");
        add_number(form, "AB0090");
        add_number(form, "AB0091");
        // The range holds ten numbers, but with two typed and a control quantity of five only the
        // first three are taken. The list is then full, so Done asks nothing.
        queue_range("AB0098", "AB0107");
        pui::click(*form.ButtonP8B13);
        EXPECT_EQ(form.Serials(),
                  (std::vector<std::string>{"AB0090", "AB0091", "AB0098", "AB0099", "AB0100"}));
        EXPECT_EQ(form.TextDataItem->FieldByName("QTY").AsInteger(), 5);
        pui::click(*form.ButtonP8B11);
    });
    EXPECT_EQ(result, pui::ModalResult::OK) << scripted.transcript();
    EXPECT_EQ(stored_serials(), (std::vector<std::string>{"AB0090", "AB0091", "AB0098", "AB0099", "AB0100"}));
    EXPECT_DOUBLE_EQ(workbench->WorkingLines().UNP_RCPT().AsFloat(), 5);
}

TEST_F(SerialEntryTest, DoneWithFewerNumbersAsksAndWritesTheCountWithoutTheChangeHandler) {
    int handler_runs = 0;
    // Done writes the count of numbers into this field. Its change handler must not run then, and
    // must still be in place afterwards.
    workbench->WorkingLines().UNP_RCPT().OnChange = [&](platform::data::Field&) { ++handler_runs; };
    const auto result = run_order_form([&](TFrm_StrcptESN& form) {
        for (const char* n : {"A1", "A2", "A3", "A4"})
            add_number(form, n);
        // Four numbers against a quantity of five bring up the question. Cancel returns to the
        // open form, so Done can be pressed again and asks a second time.
        scripted.expect(pui::ModalResult::Cancel);
        pui::click(*form.ButtonP8B11);
        EXPECT_EQ(form.GetModalResult(), pui::ModalResult::None);
        scripted.expect(pui::ModalResult::OK);
        pui::click(*form.ButtonP8B11);
    });
    EXPECT_EQ(result, pui::ModalResult::OK);
    const auto boxes = warnings();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Quantities Do Not Match"), 2);
    EXPECT_EQ(stored_serials(), (std::vector<std::string>{"A1", "A2", "A3", "A4"}));
    TQryPOrderSerialNumbers& q = workbench->SerialNumbers();
    ASSERT_TRUE(q.SelectByOrderAndCode("PO-0001", "SN1"));
    // Numbers stored at Done carry the day of the test clock as their date of receipt.
    EXPECT_EQ(q.FieldByName("date_rcvd").AsDate(), platform::date_of(clock.now()));
    q.Close();
    EXPECT_DOUBLE_EQ(workbench->WorkingLines().UNP_RCPT().AsFloat(), 4);
    EXPECT_EQ(handler_runs, 0);
    EXPECT_TRUE(static_cast<bool>(workbench->WorkingLines().UNP_RCPT().OnChange));
}

// Goes through the refusals of the purchase order form one by one; the expected warnings stand in
// the same order as the entries.
TEST_F(SerialEntryTest, OrderChecksRefuseDuplicatesStoredAndMasterNumbers) {
    workbench->SerialNumbers().InsertSerial("PO-0001", "SN1", "OLD1");
    add_master("SN1", "MST1", 0);
    run_order_form([&](TFrm_StrcptESN& form) {
        EXPECT_EQ(form.Serials(), std::vector<std::string>{"OLD1"});
        // Stored by another workstation after the list was loaded.
        workbench->SerialNumbers().InsertSerial("PO-0001", "SN1", "LATE1");
        // LATE1 is missing from the form's list, so only a look into the stored table can find it.
        // That gives a different message from OLD1 and the second NEW1, which are already in the
        // list.
        add_number(form, "LATE1");
        form.TextDataESN->Cancel();
        add_number(form, "OLD1");
        add_number(form, "NEW1");
        add_number(form, "NEW1");
        add_number(form, "MST1");
        // Sixteen characters, one more than the column holds. The number is refused and not cut
        // off.
        add_number(form, "ABCDEFGHIJKLMNOP"); // wider than the order's serial column
        form.TextDataESN->Cancel();
        EXPECT_EQ(form.Serials(), (std::vector<std::string>{"OLD1", "NEW1"}));
        // The form is cancelled, so NEW1 is never stored, while OLD1 and LATE1 remain from the
        // direct inserts.
        pui::click(*form.ButtonP8B12);
    });
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{"S/N Already Exists in Current Purchase Order", "S/N Already Exists",
                                        "S/N Already Exists", "S/N Exists in S/N Master",
                                        "S/N is longer than 15 characters"}));
    EXPECT_EQ(stored_serials(), (std::vector<std::string>{"LATE1", "OLD1"}));
}

TEST_F(SerialEntryTest, DelOfAStoredNumberTakesEffectOnlyAtDone) {
    workbench->SerialNumbers().InsertSerial("PO-0001", "SN1", "OLD1");
    workbench->SerialNumbers().InsertSerial("PO-0001", "SN1", "OLD2");
    // Removing a stored number takes it from the list but only notes it for later. Both runs below
    // do the same and differ only in how they end.
    auto delete_first = [&](TFrm_StrcptESN& form) {
        form.TextDataESN->First();
        pui::click(*form.ButtonP8B10);
        EXPECT_EQ(form.Serials(), std::vector<std::string>{"OLD2"});
        EXPECT_EQ(form.PendingDeletes(), std::vector<std::string>{"OLD1"});
    };
    EXPECT_EQ(run_order_form([&](TFrm_StrcptESN& form) {
                  delete_first(form);
                  pui::click(*form.ButtonP8B12);
              }),
              pui::ModalResult::Cancel);
    // After Cancel the noted deletion is forgotten, and the second run finds both numbers again.
    EXPECT_EQ(stored_serials(), (std::vector<std::string>{"OLD1", "OLD2"}));
    EXPECT_EQ(run_order_form([&](TFrm_StrcptESN& form) {
                  delete_first(form);
                  scripted.expect(pui::ModalResult::OK); // 1 of 5
                  pui::click(*form.ButtonP8B11);
              }),
              pui::ModalResult::OK);
    EXPECT_EQ(stored_serials(), std::vector<std::string>{"OLD2"});
    EXPECT_DOUBLE_EQ(workbench->WorkingLines().UNP_RCPT().AsFloat(), 1);
}

TEST_F(SerialEntryTest, AFailedDeletionAtDoneKeepsTheNumberAndTheFormOpen) {
    workbench->SerialNumbers().InsertSerial("PO-0001", "SN1", "OLD1");
    const auto result = run_order_form([&](TFrm_StrcptESN& form) {
        form.TextDataESN->First();
        pui::click(*form.ButtonP8B10);
        EXPECT_TRUE(form.Serials().empty());
        // Removing the table file makes the deletion at Done fail after the question about the
        // quantity has been answered.
        std::filesystem::remove(dir.file("POrderSerialNumbers.dbf"));
        scripted.expect(pui::ModalResult::OK); // 0 of 5
        pui::click(*form.ButtonP8B11);
        // The form has to stay open with the number back in the list and counted again, or the
        // user would believe it deleted.
        EXPECT_EQ(form.GetModalResult(), pui::ModalResult::None);
        EXPECT_EQ(form.Serials(), std::vector<std::string>{"OLD1"});
        EXPECT_EQ(form.TextDataItem->FieldByName("QTY").AsInteger(), 1);
        pui::click(*form.ButtonP8B12);
    });
    EXPECT_EQ(result, pui::ModalResult::Cancel);
    const auto errors = scripted.calls_of(pui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_NE(errors[0].text.find("unable to delete record in"), std::string::npos) << errors[0].text;
    // The line keeps its 5, so the new count is not written when a deletion fails.
    EXPECT_DOUBLE_EQ(workbench->WorkingLines().UNP_RCPT().AsFloat(), 5);
}

// Adding a range is offered from above two pieces and also without a control quantity, where 0 is
// shown as None. 2.5 is above two and is shown rounded as 3.
TEST_F(SerialEntryTest, AControlQuantityOfTwoHidesAddRangeAndNoneShowsNone) {
    struct Case {
        double qty;
        bool hidden;
        const char* shown;
    };
    for (const Case c : {Case{2, true, "2"}, Case{1, true, "1"}, Case{0, false, "None"}, Case{3, false, "3"},
                         Case{2.5, false, "3"}}) {
        auto& lines = workbench->working();
        lines.Edit();
        lines.FieldByName("UNP_RCPT").SetAsFloat(c.qty);
        lines.Post();
        run_order_form([&](TFrm_StrcptESN& form) {
            // isHidden asks about the button's own state and does not depend on whether the window
            // around it is visible.
            EXPECT_EQ(form.ButtonP8B13->isHidden(), c.hidden) << c.qty;
            EXPECT_EQ(pui::shown_text(*form.DBEditCtrlQTY), c.shown) << c.qty;
            pui::click(*form.ButtonP8B12);
        });
    }
}

TEST_F(SerialEntryTest, EnterInTheGridAddsARowAndEscCancels) {
    const auto result = run_order_form([&](TFrm_StrcptESN& form) {
        auto& list = *form.TextDataESN;
        // With no stored numbers the form opens on a new row, so a number can be entered at once.
        EXPECT_EQ(list.State(), platform::data::DataSetState::Insert);
        list.FieldByName("ESN").SetAsString("K1");
        pui::set_focus(*form.DBGrid1);
        pui::press_key(*form.DBGrid1, pui::vk::Return);
        EXPECT_EQ(form.Serials(), std::vector<std::string>{}); // the new row is being inserted
        EXPECT_EQ(list.State(), platform::data::DataSetState::Insert);
        // K1 is posted and counted, and the next row is already open. Serials gives nothing as
        // long as that row is being inserted, so the record count and QTY prove the entry here.
        EXPECT_EQ(list.RecordCount(), 1);
        EXPECT_EQ(form.TextDataItem->FieldByName("QTY").AsInteger(), 1);
        // Escape closes the form with Cancel. K1 was only in the form's own list, so nothing
        // reaches the order's table.
        pui::press_key(*form.DBGrid1, pui::vk::Escape);
    });
    EXPECT_EQ(result, pui::ModalResult::Cancel);
    EXPECT_TRUE(stored_serials().empty());
}

// The variant for receiving works without an order line: code, type, quantity and checks come from
// the request, and the accepted numbers are returned to the caller instead of being stored by the
// form.
class ReceivingSerialTest : public SerialEntryTest {
protected:
    std::optional<std::vector<std::string>>
    run_receiving(int type, const std::function<void(TFrm_StrcptESN&)>& script, double qty = 0) {
        scripted.expect_dialog([&](QDialog& d) {
            auto& form = dynamic_cast<TFrm_StrcptESN&>(d);
            form.show();
            QApplication::processEvents();
            script(form);
            return form.GetModalResult();
        });
        // These fields are set again on each call, while the fill and allowed hooks stay as the
        // test set them. A quantity of 0 means no limit and no question at Done.
        request.code = "SN1";
        request.tran_type = type;
        request.control_qty = qty;
        request.master = master.get();
        request.items = &workbench->Items();
        return ShowReceivingSerialEntry(request, scripted, setup, nullptr);
    }
    ReceivingSerialRequest request;
};

TEST_F(ReceivingSerialTest, TypeZeroNeedsTheMasterUnlessHeadOfficeAccepts) {
    add_master("SN1", "KNOWN", 1);
    add_master("SN1", "RESERVED", 2);
    auto result = run_receiving(0, [&](TFrm_StrcptESN& form) {
        EXPECT_EQ(pui::shown_text(*form.ButtonP8B11), "&Receive");
        add_number(form, "UNKNOWN");
        add_number(form, "RESERVED");
        // The refused RESERVED left its row open, so the text is replaced without appending a new
        // row.
        form.TextDataESN->FieldByName("ESN").SetAsString("KNOWN");
        pui::click(*form.ButtonP8B9);
        form.TextDataESN->Cancel();
        pui::click(*form.ButtonP8B11);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::vector<std::string>{"KNOWN"});
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{"S/N Doesn't exists in S/N Master", "S/N Reserved in S/N Master"}));

    // Forgets the first run's boxes, so the last check sees only the question of the second run.
    scripted.clear();
    setup.SysHeadOffice = true;
    result = run_receiving(0, [&](TFrm_StrcptESN& form) {
        // At head office an unknown number is no longer refused outright; Yes to the question
        // accepts it into the list.
        scripted.expect(pui::ModalResult::Yes);
        add_number(form, "UNKNOWN");
        form.TextDataESN->Cancel();
        pui::click(*form.ButtonP8B11);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::vector<std::string>{"UNKNOWN"});
    EXPECT_EQ(warnings(), std::vector<std::string>{"Create S/N"});
}

TEST_F(ReceivingSerialTest, HooksFillTheListAndRefuseNumbersOfTheReceipt) {
    add_master("SN1", "TAKEN", 0);
    // R1 has the same status as TAKEN, which is refused when typed. Its place in the list shows
    // that filled numbers skip the check.
    add_master("SN1", "R1", 0); // the filled numbers are not checked
    const std::vector<std::string> saved = {"R1", "R2"};
    std::size_t next = 0;
    // The form calls the hook until it answers false, each call adding one row. The flag for the
    // first call restarts the count, so the same hook can fill a list again from the beginning.
    request.fill = [&](bo::TTextDataSet& list, const std::string& code, bool first) {
        EXPECT_EQ(code, "SN1");
        if (first) next = 0;
        if (next >= saved.size()) return false;
        list.Append();
        list.FieldByName("ESN").SetAsString(saved[next++]);
        list.Post();
        return true;
    };
    // A number this hook turns down is reported as already existing, even though neither the list
    // nor the master holds it.
    request.allowed = [](const std::string&, const std::string& esn) { return esn != "ONRECEIPT"; };
    const auto result = run_receiving(1, [&](TFrm_StrcptESN& form) {
        EXPECT_EQ(form.Serials(), saved);
        EXPECT_EQ(form.TextDataItem->FieldByName("QTY").AsInteger(), 2);
        add_number(form, "ONRECEIPT");
        add_number(form, "TAKEN");
        form.TextDataESN->Cancel();
        // Here the dialog has a prefix box, so 12 to 12 with X gives the single number X12.
        queue_range("12", "12", "X");
        pui::click(*form.ButtonP8B13);
        pui::click(*form.ButtonP8B11);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (std::vector<std::string>{"R1", "R2", "X12"}));
    EXPECT_EQ(warnings(), (std::vector<std::string>{"S/N Already Exists", "S/N Exists in S/N Master"}));
}

TEST_F(ReceivingSerialTest, TheControlQuantityLimitsTheList) {
    const auto result = run_receiving(
        2,
        [&](TFrm_StrcptESN& form) {
            EXPECT_EQ(pui::shown_text(*form.DBEditCtrlQTY), "3");
            // Ten numbers are asked for and three fit. D1, typed after that, finds the list full
            // and is not added, so Done returns exactly C01 to C03.
            queue_range("C01", "C10");
            pui::click(*form.ButtonP8B13);
            add_number(form, "D1");
            form.TextDataESN->Cancel();
            pui::click(*form.ButtonP8B11);
        },
        3);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (std::vector<std::string>{"C01", "C02", "C03"}));
}

} // namespace
