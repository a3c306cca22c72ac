// Tests of the rental return form over real PLU, DEPT, RENTALS and customer files: the look-up
// cascade with leading zeros and alternate numbers, the status and customer rows, the cost
// setting, returning an item, and the main form's item record and tag put back afterwards.
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/window_messages.h"
#include "register/core/diagnostic_log.h"
#include "register/core/file_bindings.h"
#include "register/core/register_context.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/rental_return.h"
#include "register/sale/sale_transaction.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"

namespace {

using platform::ui::ModalResult;

// Runs the rental return form against real table files and checks what its rows show and what it
// leaves behind. The fixture fills the item, department and customer files from a small item list,
// and each test adds the rentals it needs. run() queues a script for the next dialog and then
// opens the form, so the script acts on the live form and the form closes when it ends. The form
// works on the main form's item handle and buffer, which is why some tests compare record and tag
// before and after.
struct rret_Item {
    std::string code;
    std::string desc;
    std::string dept{};
    double cost = 0;
    std::string pluNum2{};
};

// The codes are in ascending order, and the browsing test relies on 123 being first and 300 next.
// Only 500 has a second alternate number; each item also gets its code plus N as PLU_NUM in SetUp.
const std::vector<rret_Item> kRretItems = {
    {"123", "Big Movie", "12", 4.5},
    {"300", "Small Movie", "", 1.25},
    {"500", "Other Movie", "", 2.0, "ALT2"},
};

class rret_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // The system and store settings are written before LoadSettingsRecords, which reads them
        // into the context; a later change would not be seen by it.
        fx.set_system_text(shared::SysTagField::multi_user, "Y"); // the item file is shared with its table
        fx.make_tables({"PLU", "PLUSTORE", "STORES", "DEPT"});
        fx.make_tables({"RENTALS", "RENTHIST", "CUSTOMER"}, fx.sharedData);
        fx.set_store_number(shared::StoreTagField::support_rentals, 1);
        context.LoadSettingsRecords();
        context.RentalsEnabled = true;
        item_text(31, "Code");
        item_text(44, "Dept");
        item_text(57, "Cost");
        // The appends below need the open item handle, so a failed open ends the set-up here.
        ASSERT_EQ(reg::OpenItemFiles(context), 0);
        open_file("DEPT", context.Handles.dept);
        append(context.Handles.dept.handle, [](reg::RecordView& v) {
            v.set_text("CODE", "12");
            v.set_text("NAME", "NEW RELEASES");
        });
        for (const rret_Item& i : kRretItems)
            append(context.Handles.items.handle, [&](reg::RecordView& v) {
                v.set_text("CODE", i.code);
                v.set_text("DESC", i.desc);
                v.set_text("DEPT", i.dept);
                v.set_number("COST", i.cost);
                v.set_text("PLU_NUM", i.code + "N");
                v.set_text("PLU_NUM2", i.pluNum2);
            });
        // C2 is the one customer on file. Rentals to C1, C7 or C9 therefore point to a customer
        // that cannot be found.
        fx.add_row(fx.sharedData, "customer.dbf", [](platform::data::Table& t) {
            t.FieldByName("code").SetAsString("C2");
            t.FieldByName("firstname").SetAsString("Ann");
            t.FieldByName("lastname").SetAsString("Lee");
        });
    }
    void TearDown() override {
        reg::CloseItemFiles(context);
        // The department file may not be open if SetUp stopped early, hence the check.
        if (context.Handles.dept.open()) fx.layer.bp_close(context.Handles.dept.handle);
    }

    void open_file(const char* name, reg::RecordHandle& file) {
        file.handle = fx.layer.bp_open(name);
        ASSERT_GE(file.handle, 0) << name;
        file.buffer = fx.layer.bp_alloc_record(file.handle);
    }
    // Uses a newly allocated record instead of the buffer in context.Handles, so adding rows does
    // not overwrite the main form's current item.
    template <class Fill> void append(int handle, Fill fill) {
        reg::BpRecord rec = fx.layer.bp_alloc_record(handle);
        reg::RecordView v = fx.layer.view(handle, rec);
        fill(v);
        ASSERT_EQ(fx.layer.bp_append(handle, rec), 1);
    }
    // Writes a zero-terminated text at a byte offset and saves the whole block again. "Code" at 31
    // fills bytes 31 to 34 with the zero at 35. The offsets used are 13 apart, so a text of up to
    // 12 characters stays clear of the next one, and text plus terminator must fit in the 3643
    // bytes.
    void item_text(std::size_t offset, std::string_view text) {
        std::memcpy(plumanTexts.data() + offset, text.data(), text.size());
        plumanTexts[offset + text.size()] = 0;
        testsupport::write_binary_file(fx.own + "/I_PLUMAN.ENG", plumanTexts);
    }
    void rental(const char* code, const char* customer, const char* status) {
        fx.add_row(fx.sharedData, "RENTALS.DBF", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("custcode").SetAsString(customer);
            t.FieldByName("status").SetAsString(status);
            // The due date is counted from the fixture's clock, three days ahead, so the rental is
            // not yet overdue on that clock.
            t.FieldByName("duedate").SetAsDateTime(platform::date_of(fx.clock.now()) + 3);
            t.FieldByName("duetime").SetAsString("1200");
        });
    }
    // Reads the file through a table of its own, so it sees what was stored and not what the form
    // shows. The statuses of all matching rows are joined: one returned and one open rental would
    // give "IO", so an expected "I" also proves there is a single row.
    std::string status_of(const char* code) {
        platform::data::Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("RENTALS.DBF");
        t.Open();
        std::string status;
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("code").AsString()) == code)
                status += platform::trim(t.FieldByName("status").AsString());
        t.Close();
        return status;
    }
    // Reads the main form's buffer without seeking, so it returns whatever record the rental form
    // left there.
    std::string main_code() {
        reg::RecordHandle& items = context.Handles.items;
        return fx.layer.view(items.handle, items.buffer).text("CODE");
    }
    // ShowRentalReturn with a script run on the shown form (which then closes).
    int run(std::string_view code, std::function<void(reg::TRentalReturnForm&)> script) {
        // The expectation has to be queued before the form is opened, because ShowRentalReturn
        // does not return until the dialog has been answered. The reference cast throws if some
        // other dialog comes up.
        fx.ui.expect_dialog([s = std::move(script)](QDialog& d) {
            s(dynamic_cast<reg::TRentalReturnForm&>(d));
            return ModalResult::Cancel;
        });
        return reg::TRentalReturnForm::ShowRentalReturn(context, code);
    }
    // Row numbers run 0 code, 1 description, 2 status, 3 customer, 4 department, 5 cost.
    static std::string row(reg::TRentalReturnForm& f, int r) { return f.Rows[r].edit->Text(); }
    static std::string caption(reg::TRentalReturnForm& f, int r) {
        return f.Rows[r].label->text().toStdString();
    }

    std::vector<std::uint8_t> plumanTexts = std::vector<std::uint8_t>(3643, 0);
};

TEST_F(rret_Test, LookUpByCodeLeadingZerosAndAlternateNumbers) {
    std::vector<std::string> found;
    EXPECT_EQ(run("00123",
                  [&](reg::TRentalReturnForm& f) {
                      found.push_back(f.CurrentCode());
                      found.push_back(f.Edit1->Text());
                      for (const char* typed : {"ALT2", "NOSUCH", "300N"}) {
                          std::string code = typed;
                          // FindItem rewrites its argument with the code it ends on, so code is
                          // read again afterwards. ALT2 becomes 500; NOSUCH matches nothing and
                          // comes back as 500, the item already shown; 300N is found by PLU_NUM
                          // and becomes 300.
                          f.FindItem(code);
                          found.push_back(code + "=" + row(f, 0));
                      }
                  }),
              0);
    EXPECT_EQ(found, (std::vector<std::string>{"123", "123", "500=500", "500=500", "300=300"}));
}

TEST_F(rret_Test, RowsCaptionsDepartmentAndCost) {
    run("123", [](reg::TRentalReturnForm& f) {
        EXPECT_EQ(f.Caption(), "");
        // SetUp stores "Code" without a colon; the form adds it.
        EXPECT_EQ(caption(f, 0), "Code:");
        EXPECT_EQ(caption(f, 1), "Description:");
        EXPECT_EQ(caption(f, 2), "Status:");
        EXPECT_EQ(caption(f, 3), "Customer:");
        EXPECT_EQ(caption(f, 4), "Dept:");
        EXPECT_EQ(caption(f, 5), "Cost:");
        EXPECT_EQ(row(f, 1), "Big Movie");
        EXPECT_EQ(row(f, 4), "12 - NEW RELEASES");
        EXPECT_EQ(row(f, 5), "4.50");
        // isVisibleTo asks whether the field would show if the form did, so the answer does not
        // depend on the form being on screen.
        EXPECT_TRUE(f.Rows[5].edit->isVisibleTo(&f));
        EXPECT_EQ(f.bbtnLabel->text().toStdString(), "Label");
        EXPECT_EQ(f.bbtnReturn->text().toStdString(), "Return");
    });
    // The option is changed between two runs and takes effect at once, so the form reads it each
    // time it opens.
    fx.set_option("PLUSEARCH", "SHOW_COST", "0");
    run("123", [](reg::TRentalReturnForm& f) {
        EXPECT_FALSE(f.Rows[5].edit->isVisibleTo(&f));
        EXPECT_FALSE(f.Rows[5].label->isVisibleTo(&f));
    });
}

struct rret_StatusCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> rows; // customer, status, in file order
    const char* status;
    const char* customer;
};
// GoogleTest finds this by argument type and prints the case name instead of the struct's raw
// bytes.
void PrintTo(const rret_StatusCase& c, std::ostream* out) {
    *out << c.name;
}
class rret_StatusTest : public rret_Test, public ::testing::WithParamInterface<rret_StatusCase> {};

TEST_P(rret_StatusTest, StatusAndCustomerRows) {
    const rret_StatusCase& c = GetParam();
    for (const auto& [customer, status] : c.rows)
        rental("123", customer, status);
    // This rental is open too, so a look-up that did not filter by item code would show O and C9
    // in the NeverRented case.
    rental("300", "C9", "O"); // another item's rental
    run("123", [&](reg::TRentalReturnForm& f) {
        EXPECT_EQ(row(f, 2), c.status);
        EXPECT_EQ(row(f, 3), c.customer);
    });
}

// An open rental wins over a returned one in either file order, which the two mixed cases check
// from both sides. A customer is shown only for an open rental, as code and name, or as the bare
// code when the customer is not on file: C7 stays "C7".
INSTANTIATE_TEST_SUITE_P(
    Cases, rret_StatusTest,
    ::testing::Values(rret_StatusCase{"NeverRented", {}, "", ""},
                      rret_StatusCase{"OutAfterReturned", {{"C1", "I"}, {"C2", "O"}}, "O", "C2 - Ann Lee"},
                      rret_StatusCase{"OutBeforeReturned", {{"C2", "O"}, {"C1", "I"}}, "O", "C2 - Ann Lee"},
                      rret_StatusCase{"ReturnedOnly", {{"C1", "I"}}, "I", ""},
                      rret_StatusCase{"OutToUnknownCustomer", {{"C7", "O"}}, "O", "C7"}),
    [](const auto& info) { return std::string(info.param.name); });

// Scanned data as the devices give it.
class rret_Scanner : public reg::RegisterDevices {
public:
    std::string code;
    // Returns the same code on every call and ignores the flag; the test changes code between key
    // presses.
    std::string scanner_data(bool) override { return code; }
};

TEST_F(rret_Test, ScannedCodesAreLookedUpAndAnUnknownOneKeepsTheItemShown) {
    rret_Scanner scanner;
    fx.prompts.set_devices(&scanner);
    std::vector<std::string> seen;
    run("300", [&](reg::TRentalReturnForm& f) {
        for (const char* scanned : {"000ALT2", "NOSUCH"}) {
            // The code must be in place before the key is sent, since the key itself carries no
            // data and the form fetches it from the device. 000ALT2 loses its zeros and then
            // matches the alternate number of 500.
            scanner.code = scanned;
            int key = platform::ui::VK_SCANNER_DATA;
            f.Edit1KeyDown(key, {});
            // The handler takes the key by reference and sets it to 0 to mark it as used up.
            EXPECT_EQ(key, 0);
            seen.push_back(f.CurrentCode() + "/" + f.Edit1->Text() + "/" + row(f, 1));
        }
    });
    // The scanner is a local object, so the prompts must drop their pointer to it before the test
    // returns.
    fx.prompts.set_devices(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"500/500/Other Movie", "500/500/Other Movie"}));
}

TEST_F(rret_Test, NoStatusWhileRentalsAreOff) {
    // An open rental exists, so the empty status row comes from the setting and not from missing
    // data.
    rental("123", "C2", "O");
    context.RentalsEnabled = false;
    run("123", [](reg::TRentalReturnForm& f) { EXPECT_EQ(row(f, 2), ""); });
}

TEST_F(rret_Test, ReturnClosesTheSalesCustomersRentalAndEmptiesTheRows) {
    rental("123", "C2", "O");
    ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    // The transaction buffer has to be allocated before its header can be written. The sale's
    // customer matches the one on the rental, which is the rental the button closes.
    context.Transaction->header().set_text("custcode", "C2");
    run("123", [](reg::TRentalReturnForm& f) {
        platform::ui::click(*f.bbtnReturn);
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(row(f, r), "") << r;
    });
    EXPECT_EQ(status_of("123"), "I");
}

TEST_F(rret_Test, TheMainFormsItemAndTagComeBackAfterBrowsing) {
    reg::RecordHandle& items = context.Handles.items;
    // bp_seek takes its key from the buffer and searches the selected tag, so CODE is selected and
    // the code filled in first.
    fx.layer.bp_select_tag(items.handle, "CODE");
    fx.layer.view(items.handle, items.buffer).set_text("CODE", "500");
    ASSERT_EQ(fx.layer.bp_seek(items.handle, items.buffer), 1);
    const int plu_num_tag = fx.layer.bp_tag_index(items.handle, "PLU_NUM");
    // The tag is switched after the seek, so that record and tag each differ from what browsing by
    // code would leave: 500 and PLU_NUM against 123 and CODE.
    fx.layer.bp_select_index(items.handle, plu_num_tag);
    std::vector<std::string> seen;
    // With an empty code the form starts at the first item, 123, although the main form stands on
    // 500.
    run("", [&](reg::TRentalReturnForm& f) {
        seen.push_back(f.CurrentCode());
        int down = platform::ui::vk::Down;
        f.FormKeyDown(down, {});
        seen.push_back(f.CurrentCode());
        EXPECT_EQ(down, 0);
        int up = platform::ui::vk::Up;
        f.FormKeyDown(up, {});
        // The key is set again because the handler clears it, as the check on down shows.
        f.FormKeyDown(up = platform::ui::vk::Up, {}); // at the first: stays
        seen.push_back(f.CurrentCode());
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"123", "300", "123"}));
    EXPECT_EQ(main_code(), "500");
    EXPECT_EQ(fx.layer.bp_current_tag(items.handle), plu_num_tag);
}

TEST_F(rret_Test, AnExceptionIsLoggedAnswersMinusOneAndRestoresTheItemFile) {
    reg::SetDiagnosticLog(context, true);
    reg::RecordHandle& items = context.Handles.items;
    fx.layer.bp_select_tag(items.handle, "CODE");
    fx.layer.view(items.handle, items.buffer).set_text("CODE", "300");
    ASSERT_EQ(fx.layer.bp_seek(items.handle, items.buffer), 1);
    // Set up directly rather than through run(), because the handler must throw in place of
    // answering the dialog.
    fx.ui.expect_dialog([](QDialog&) -> ModalResult { throw std::runtime_error("screen gone"); });
    EXPECT_EQ(reg::TRentalReturnForm::ShowRentalReturn(context, "500"), -1);
    // The form was opened for 500, so finding 300 shows that the item was put back on the
    // exception path as well.
    EXPECT_EQ(main_code(), "300");
    // The log is closed before the file is read back, so that its text is on disk.
    context.CloseDiagnosticLog();
    const std::string log = testsupport::read_whole_file(fx.term + "/ZuzLog20260615.txt");
    EXPECT_NE(log.find("Product Inquiry Except: screen gone"), std::string::npos) << log;
}

} // namespace
