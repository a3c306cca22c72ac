// Tests of EditCustomer and CreateNewCustomer over a real customer.dbf, driven through the
// scripted UI: the create question on the prompt line, the columns a new customer gets, the
// code another register created meanwhile, post failures, cancelled forms, edits with their
// modify date and price type, and the log lines of each path.
#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "customer_form_fixture.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/register_options.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register/customers/customer_data_form.h"
#include "register/customers/customer_edit.h"
#include "register/data/dates.h"
#include "register/signin/jinput.h"
#include "temp_dir.h"

namespace custform {
namespace {

using platform::ui::ModalResult;
using FormScript = std::function<ModalResult(reg::TCust_DataForm&)>;

// A main form that records the prompt echo and the entry clear.
class EchoMainForm : public testsupport::FakeMainForm {
public:
    std::vector<std::string> echoes;
    int entryClears = 0;
    void ShowLinePrompt(std::string_view text) override { echoes.emplace_back(text); }
    void ClearEntryField() override { ++entryClears; }
};

class CustomerEditTest : public CustomerFormTest {
protected:
    EchoMainForm main;

    CustomerEditTest() {
        context.setForm(main);
        diagnostics_on();
        store_number(shared::StoreTagField::store_num, 7);
    }

    // The answer typed at the create question (Esc: cancelled).
    void answer(const std::string& typed, bool escape = false) {
        fx.ui.expect_dialog([typed, escape](QDialog& d) {
            auto* field = d.findChild<platform::ui::Edit*>();
            EXPECT_NE(field, nullptr);
            if (!field) return ModalResult::Cancel;
            EXPECT_EQ(field->Text(), "N") << "the answer starts as N";
            EXPECT_EQ(field->maxLength(), 1);
            platform::ui::set_focus(*field);
            field->selectAll();
            platform::ui::type_text(*field, typed);
            return escape ? ModalResult::Cancel : ModalResult::OK;
        });
    }
    void form(FormScript script) {
        fx.ui.expect_dialog(
            [s = std::move(script)](QDialog& d) { return s(dynamic_cast<reg::TCust_DataForm&>(d)); });
    }
    static ModalResult ok(reg::TCust_DataForm& f) {
        platform::ui::click(*f.BitBtn1);
        return f.GetModalResult();
    }
    static void type_into(platform::ui::Edit& e, const std::string& text) {
        platform::ui::set_focus(e);
        e.selectAll();
        platform::ui::type_text(e, text);
    }
    std::size_t dialogs() const { return fx.ui.calls_of(platform::ui::CallKind::Dialog).size(); }
    bool logged(const std::string& line) {
        const std::string text = log();
        return text.find(line) != std::string::npos;
    }
    // The date columns hold today.
    std::int64_t day_of(const Table& t, const char* column) {
        return static_cast<std::int64_t>(t.FieldByName(column).AsDateTime());
    }
    std::int64_t today() { return static_cast<std::int64_t>(fx.clock.now()); }
};

TEST_F(CustomerEditTest, CreateDeclinedOrEscapedOpensNoForm) {
    make_customers();
    set_code("NEW1");
    for (const auto& [typed, escape] : {std::pair{"N", false}, std::pair{"x", false}, std::pair{"Y", true}}) {
        SCOPED_TRACE(typed);
        answer(typed, escape);
        EXPECT_EQ(reg::CreateNewCustomer(context), -1);
    }
    EXPECT_EQ(dialogs(), 3u) << "only the questions";
    EXPECT_EQ(customer_count(), 0);
    EXPECT_EQ(main.entryClears, 3);
    EXPECT_TRUE(logged("CreateNewCustomer()"));
}

TEST_F(CustomerEditTest, CreateWithNoRowsWritesOnlyTheFixedColumns) {
    make_customers();
    set_code("NEW1");
    context.CustomerBalance = 12.5;
    answer("y");
    form([](reg::TCust_DataForm& f) { return ok(f); });
    EXPECT_EQ(reg::CreateNewCustomer(context), 1);

    ASSERT_EQ(customer_count(), 1);
    auto t = read_customer("NEW1");
    ASSERT_TRUE(t);
    for (const auto& column : customer_columns()) {
        const std::string name = column.substr(0, column.find(' '));
        const bool written = name == "code" || name == "store_" || name == "maintain" || name == "upd_stat" ||
                             name == "inactive" || name == "createdate";
        EXPECT_EQ(!t->FieldByName(name).IsNull(), written) << name;
    }
    EXPECT_EQ(t->FieldByName("store_").AsInteger(), 7);
    EXPECT_TRUE(t->FieldByName("maintain").AsBoolean());
    EXPECT_TRUE(t->FieldByName("upd_stat").AsBoolean());
    EXPECT_FALSE(t->FieldByName("inactive").AsBoolean());
    EXPECT_EQ(day_of(*t, "createdate"), today());
    EXPECT_EQ(context.Sale.createdCustomerCode, "NEW1");
    EXPECT_EQ(context.CustomerBalance, 0.0);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"WriteCustomerHeadOfficeRecord NEW1"}));
    EXPECT_TRUE(logged("done CreateNewCustomer"));
}

TEST_F(CustomerEditTest, CreateWritesTheShownFieldsAndOnlyTheRowsWinner) {
    make_customers({"inactive", "createdate"});
    customer_text(73, "Surname");
    place(1, 1);
    place(2, 1); // loses row 1 to code 1
    place(14, 2);
    place(17, 3);
    set_code("NEW2");
    answer("Y");
    form([](reg::TCust_DataForm& f) {
        EXPECT_EQ(edit(f, 2).Text(), "Y");
        type_into(edit(f, 1), "Lovelace");
        type_into(edit(f, 2), "x");
        type_into(edit(f, 3), std::string(40, 'e'));
        return ok(f);
    });
    EXPECT_EQ(reg::CreateNewCustomer(context), 1);
    auto t = read_customer("NEW2");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->FieldByName("lastname").AsString(), "Lovelace");
    EXPECT_TRUE(t->FieldByName("firstname").IsNull()) << "the row's loser is not written";
    EXPECT_FALSE(t->FieldByName("member").AsBoolean());
    EXPECT_EQ(t->FieldByName("email").AsString(), std::string(40, 'e'));
}

TEST_F(CustomerEditTest, CreateEchoesTheAnswerWhenAsked) {
    make_customers();
    fx.set_terminal_number(shared::TermTagField::ad_echo_keyboard_input, 1);
    context.LoadSettingsRecords();
    set_code("NEW1");
    answer("Y");
    form([](reg::TCust_DataForm&) { return ModalResult::Cancel; });
    EXPECT_EQ(reg::CreateNewCustomer(context), -1);
    ASSERT_FALSE(main.echoes.empty());
    EXPECT_EQ(main.echoes.back(), "") << "the echo is cleared afterwards";
    EXPECT_NE(std::find(main.echoes.begin(), main.echoes.end(), "Y"), main.echoes.end());
}

TEST_F(CustomerEditTest, ACancelledFormWritesNothing) {
    make_customers();
    place(1, 1);
    set_code("NEW1");
    answer("Y");
    form([](reg::TCust_DataForm& f) {
        type_into(edit(f, 1), "Nobody");
        return ModalResult::Cancel;
    });
    EXPECT_EQ(reg::CreateNewCustomer(context), -1);
    EXPECT_EQ(customer_count(), 0);
    EXPECT_TRUE(host->calls.empty());
}

// Another register creates the code while the form is open: the check under the append lock
// finds it, nothing is appended and the clerk is told why.
TEST_F(CustomerEditTest, ACodeCreatedMeanwhileByAnotherRegisterIsNotMadeTwice) {
    make_customers();
    customers().EnsureActive();
    set_code("RACE1");
    ASSERT_FALSE(customers().FindKey("RACE1")); // the entry's look-up
    answer("Y");
    form([&](reg::TCust_DataForm& f) {
        testsupport::ChildProcess other;
        other.start(testsupport::helper_path("CUSTOMER_CREATOR"), {fx.sharedData, "RACE1"});
        EXPECT_EQ(other.wait(), 0);
        return ok(f);
    });
    EXPECT_EQ(reg::CreateNewCustomer(context), -1);
    EXPECT_EQ(customer_count(), 1);
    EXPECT_EQ(read_customer("RACE1")->FieldByName("lastname").AsString(), "Other Register");
    const auto warnings = fx.ui.calls_of(platform::ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text.rfind("Unable to Create New Customer\r", 0), 0u) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find("RACE1"), std::string::npos);
    EXPECT_TRUE(logged("Customer append Except: "));
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(context.Sale.createdCustomerCode.empty());
    // The table stays usable: the entry's next look-up finds the customer.
    EXPECT_TRUE(customers().FindKey("RACE1"));
}

TEST_F(CustomerEditTest, APostFailureIsShownAndTheTableReopened) {
    make_customers();
    sql("create unique index LASTNAME on '" + customer_path() + "' (lastname)");
    add_customer([](Table& t) {
        t.FieldByName("code").SetAsString("OLD");
        t.FieldByName("lastname").SetAsString("Smith");
    });
    place(1, 1);
    set_code("NEW3");
    answer("Y");
    form([](reg::TCust_DataForm& f) {
        type_into(edit(f, 1), "Smith");
        return ok(f);
    });
    EXPECT_EQ(reg::CreateNewCustomer(context), -1);
    EXPECT_TRUE(logged("Customer Post Except: "));
    const auto warnings = fx.ui.calls_of(platform::ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text.rfind("Unable to Create New Customer\r", 0), 0u) << warnings[0].text;
    EXPECT_TRUE(customers().Active());
    EXPECT_EQ(customers().State(), platform::data::DataSetState::Browse);
    EXPECT_EQ(customer_count(), 1);
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(CustomerEditTest, EditionsDecideTheMembershipTypeAndTheHeadOfficeRecord) {
    make_customers();
    fx.set_option("CLIENT", "NAME", "Lodge Tarr");
    context.Sale.membershipItem = true;
    set_code("L1");
    answer("Y");
    form([](reg::TCust_DataForm& f) { return ok(f); });
    EXPECT_EQ(reg::CreateNewCustomer(context), 1);
    EXPECT_EQ(read_customer("L1")->FieldByName("type").AsInteger(), reg::kLodgeTarrMemberType);
    EXPECT_FALSE(context.Sale.membershipItem);

    fx.set_option("CLIENT", "NAME", "quillan");
    context.Client = reg::ClientEdition("quillan");
    context.Sale.membershipItem = true;
    set_code("Q1");
    answer("Y");
    form([](reg::TCust_DataForm& f) { return ok(f); });
    EXPECT_EQ(reg::CreateNewCustomer(context), 1);
    EXPECT_TRUE(read_customer("Q1")->FieldByName("type").IsNull()) << "not lodge tarr";
    EXPECT_FALSE(context.Sale.membershipItem);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"WriteCustomerHeadOfficeRecord L1"}));
    EXPECT_EQ(context.Sale.createdCustomerCode, "Q1");
}

TEST_F(CustomerEditTest, EditOfAMissingOrEmptyCodeOpensNoForm) {
    make_customers();
    EXPECT_EQ(reg::EditCustomer(context, ""), -1);
    EXPECT_EQ(reg::EditCustomer(context, "GONE"), -1);
    EXPECT_EQ(dialogs(), 0u);
    EXPECT_TRUE(logged("cust: cannot find GONE"));
}

TEST_F(CustomerEditTest, ASavedEditSetsTheModifyDateAndThePriceType) {
    make_customers();
    add_customer([](Table& t) {
        t.FieldByName("code").SetAsString("E1");
        t.FieldByName("lastname").SetAsString("Old");
        t.FieldByName("type").SetAsInteger(3);
    });
    place(1, 1);
    place(18, 2);
    set_code("E1");
    form([](reg::TCust_DataForm& f) {
        EXPECT_EQ(edit(f, 1).Text(), "Old");
        EXPECT_EQ(list(f, 2).currentText().toStdString(), "C");
        type_into(edit(f, 1), "New");
        list(f, 2).setCurrentIndex(5);
        return ok(f);
    });
    EXPECT_EQ(reg::EditCustomer(context, "E1"), 1);
    auto t = read_customer("E1");
    EXPECT_EQ(t->FieldByName("lastname").AsString(), "New");
    EXPECT_EQ(t->FieldByName("type").AsInteger(), 5);
    EXPECT_EQ(day_of(*t, "modifydate"), today());
    EXPECT_TRUE(t->FieldByName("createdate").IsNull());
    EXPECT_EQ(context.Sale.priceLevel, 5);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"ShowPriceType"}));
    const std::string text = log();
    EXPECT_LT(text.find("begin customer edit"), text.find("end customer edit"));
}

TEST_F(CustomerEditTest, ACancelledEditWritesNothing) {
    make_customers();
    add_customer([](Table& t) {
        t.FieldByName("code").SetAsString("E1");
        t.FieldByName("lastname").SetAsString("Old");
    });
    place(1, 1);
    set_code("E1");
    form([](reg::TCust_DataForm& f) {
        type_into(edit(f, 1), "New");
        return ModalResult::Cancel;
    });
    EXPECT_EQ(reg::EditCustomer(context, "E1"), -1);
    EXPECT_EQ(read_customer("E1")->FieldByName("lastname").AsString(), "Old");
    EXPECT_TRUE(read_customer("E1")->FieldByName("modifydate").IsNull());
}

TEST_F(CustomerEditTest, AShownFieldsMissingColumnFailsBeforeTheForm) {
    make_customers({"fax"});
    add_customer("E1");
    place(8, 1);
    set_code("E1");
    EXPECT_EQ(reg::EditCustomer(context, "E1"), -1);
    EXPECT_EQ(dialogs(), 0u);
    EXPECT_TRUE(logged("customer Except: "));
    EXPECT_TRUE(logged("end customer edit"));
}

TEST_F(CustomerEditTest, AnEditSaveFailureIsShownAndDropped) {
    make_customers();
    sql("create unique index LASTNAME on '" + customer_path() + "' (lastname)");
    add_customer([](Table& t) {
        t.FieldByName("code").SetAsString("E1");
        t.FieldByName("lastname").SetAsString("Old");
    });
    add_customer([](Table& t) {
        t.FieldByName("code").SetAsString("E2");
        t.FieldByName("lastname").SetAsString("Taken");
    });
    place(1, 1);
    set_code("E1");
    form([](reg::TCust_DataForm& f) {
        type_into(edit(f, 1), "Taken");
        return ok(f);
    });
    EXPECT_EQ(reg::EditCustomer(context, "E1"), -1);
    EXPECT_TRUE(logged("Customer Edit Except: "));
    const auto warnings = fx.ui.calls_of(platform::ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "Unable to Edit Customer");
    EXPECT_EQ(customers().State(), platform::data::DataSetState::Browse);
    EXPECT_EQ(read_customer("E1")->FieldByName("lastname").AsString(), "Old");
}

TEST_F(CustomerEditTest, TheKeypadIsBuiltOnlyOnATouchScreen) {
    testsupport::write_text_file(fx.term + "/touch.ini",
                                 "[EDIT_CUSTOMER_DATA]\nKEYCOUNT=2\nKEY01=0,0,65,A\nKEY02=1,0,16,Shift\n");
    reg::FreeTouchIniCache(context);
    reg::SetTouchCellWidth(context, 50);
    reg::SetTouchCellHeight(context, 40);
    {
        reg::TCust_DataForm f(context);
        EXPECT_FALSE(reg::PrepareCustomerDataForm(context, f));
        EXPECT_TRUE(f.PanelTouchScr->isHidden());
    }
    main.touch_panel = true;
    reg::TCust_DataForm f(context);
    const int height = f.height();
    const int panel = f.Panel1->height();
    ASSERT_TRUE(reg::PrepareCustomerDataForm(context, f));
    EXPECT_FALSE(f.PanelTouchScr->isHidden());
    EXPECT_EQ(f.PanelTouchScr->Caption(), "");
    const int grown = f.Panel1->height() - panel;
    EXPECT_GT(grown, 0);
    EXPECT_EQ(f.height() - height, grown);
    EXPECT_EQ(f.PanelTouchScr->y() + f.PanelTouchScr->height(), f.Panel1->height());
}

} // namespace
} // namespace custform
