// Tests of InputCustomer over a real customer.dbf and customer record file, the prompt line
// and the look-up answered through the scripted UI: leading zeros, Esc, name entry, found and
// re-attached customers with their information lines, creation disabled, a cancelled look-up
// and the Quillan de-activated check.
#include <QDialog>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "customer_form_fixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/keyboard_mapping.h"
#include "register/customers/customer_check.h"
#include "register/customers/customer_entry.h"
#include "shared/settings/termtag_layout.h"

namespace custform {
namespace {

using platform::ui::ModalResult;

// A host that records the information lines.
class EntryHost : public RecordingHost {
public:
    std::vector<std::pair<std::string, std::string>> lines;
    int starts = 0;
    void BuildDetailLine(std::string_view text, double, std::string_view kind) override {
        lines.emplace_back(text, kind);
    }
    void StartSale() override { ++starts; }
};

class CustomerEntryTest : public CustomerFormTest {
protected:
    std::shared_ptr<EntryHost> entry_host = std::make_shared<EntryHost>();

    CustomerEntryTest() {
        context.CustomersHost = entry_host;
        diagnostics_on();
        make_customers();
        register_text(reg::kCustomerCodeLabelText, "Cust#");
        // Each pass closes the record file and opens it again.
        context.CustomerOpeners.OpenCustomerBpFile = [this](bool) {
            reg::RecordHandle& file = context.Handles.customer;
            file.handle = fx.layer.bp_open("CUSTOMER");
            if (file.handle < 0) return -1;
            file.buffer = fx.layer.bp_alloc_record(file.handle);
            reg::BindCustomerFields(context);
            context.CustomerBpOpen = true;
            return 0;
        };
    }
    void customer(const std::string& code, const std::string& last, bool inactive = false) {
        add_customer([&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("lastname").SetAsString(last);
            t.FieldByName("inactive").SetAsBoolean(inactive);
        });
    }
    // The prompt answered with a text (Esc: cancelled).
    void prompt(const std::string& typed, bool escape = false) {
        fx.ui.expect_dialog([typed, escape](QDialog& d) {
            auto* field = d.findChild<platform::ui::Edit*>();
            EXPECT_NE(field, nullptr);
            if (!field) return ModalResult::Cancel;
            EXPECT_EQ(field->maxLength(), reg::kCustomerEntryChars);
            platform::ui::set_focus(*field);
            platform::ui::type_text(*field, typed);
            return escape ? ModalResult::Cancel : ModalResult::OK;
        });
    }
    std::string code() { return std::string(std::as_const(*context.Transaction).header().text("custcode")); }
    std::string name() { return std::string(std::as_const(*context.Transaction).header().text("custname")); }
    void sale_customer(const std::string& c, const std::string& n) {
        context.Transaction->header().set_text("custcode", c);
        context.Transaction->header().set_text("custname", n);
    }
    std::size_t beeps() const { return fx.ui.calls_of(platform::ui::CallKind::Beep).size(); }
};

TEST_F(CustomerEntryTest, LeadingZerosAreRemovedUnlessKept) {
    const std::vector<std::pair<std::string, std::string>> cases = {{"00120", "120"}, {"000", ""}, {"120", "120"},
                                                                    {"0A0", "A0"}};
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(reg::CustomerCodeWithoutLeadingZeros(typed, false), expected) << typed;
        EXPECT_EQ(reg::CustomerCodeWithoutLeadingZeros(typed, true), typed);
    }
}

TEST_F(CustomerEntryTest, HandedInCodeAttachesAndAddsTheInformationLines) {
    customer("120", "Baker");
    sale_customer("", "");
    EXPECT_EQ(reg::InputCustomer(context, "00120", -1), 1);
    EXPECT_EQ(code(), "120");
    EXPECT_EQ(name(), "Baker");
    EXPECT_TRUE(context.Sale.customerLoaded);
    EXPECT_EQ(entry_host->lines,
              (std::vector<std::pair<std::string, std::string>>{{"Cust# : 120", "C"}, {"Baker", "C"}}));
    const std::string text = log();
    for (char step : std::string("abcdehijk"))
        EXPECT_NE(text.find(std::string("Input Cust: ") + step), std::string::npos) << step;
    EXPECT_EQ(text.find("120"), std::string::npos) << "no code in the log";

    entry_host->lines.clear();
    EXPECT_EQ(reg::InputCustomer(context, "120", -1), -1) << "the same customer again";
    EXPECT_EQ(entry_host->lines.size(), 2u);
}

TEST_F(CustomerEntryTest, HandedInZerosEndAsOnEntry) {
    sale_customer("77", "Old");
    context.Sale.customerLoaded = true;
    EXPECT_EQ(reg::InputCustomer(context, "000", -1), -1);
    EXPECT_EQ(code(), "77");
    EXPECT_EQ(name(), "Old");
    EXPECT_FALSE(context.Sale.customerLoaded);
    EXPECT_TRUE(entry_host->lines.empty());
}

TEST_F(CustomerEntryTest, EscapeOnTheFirstPromptRestoresTheSale) {
    sale_customer("77", "Old");
    prompt("55", true);
    EXPECT_EQ(reg::InputCustomer(context, "", -1), -1);
    EXPECT_EQ(code(), "77");
    EXPECT_EQ(name(), "Old");
    EXPECT_TRUE(entry_host->lines.empty());
}

TEST_F(CustomerEntryTest, NameEntryStoresTheNameOrX) {
    context.Options.SpecialOrderByName = true;
    sale_customer("77", "Old");
    prompt("Walker");
    EXPECT_EQ(reg::InputCustomer(context, "", -1), 1);
    EXPECT_EQ(name(), "Walker");
    EXPECT_EQ(code(), "");
    prompt("");
    EXPECT_EQ(reg::InputCustomer(context, "", -1), 1);
    EXPECT_EQ(name(), "X");
}

TEST_F(CustomerEntryTest, UnknownCodeWithCreationDisabledBeepsAndPromptsAgain) {
    fx.set_terminal_number(shared::TermTagField::disable_customer_create, 1);
    context.LoadSettingsRecords();
    sale_customer("", "");
    prompt("999");
    prompt("", true);
    EXPECT_EQ(reg::InputCustomer(context, "", -1), -1);
    EXPECT_EQ(beeps(), 2u);
    EXPECT_EQ(code(), "");
}

TEST_F(CustomerEntryTest, LookupClosedWithoutAChoicePromptsAgain) {
    customer("120", "Baker");
    sale_customer("", "");
    fx.ui.expect_dialog([](QDialog& d) {
        EXPECT_NE(dynamic_cast<reg::TJ_cuschkForm*>(&d), nullptr);
        return ModalResult::Cancel;
    });
    prompt("", true);
    EXPECT_EQ(reg::InputCustomer(context, "1", reg::KeyCodeForFunction(context, 39)), -1);
    EXPECT_EQ(code(), "");
}

TEST_F(CustomerEntryTest, QuillanDeactivatedCustomerIsRefusedWithAWarning) {
    fx.set_option("CLIENT", "NAME", "quillan");
    context.Client = reg::ClientEdition("quillan");
    customer("0120", "Baker", true);
    add_customer([](Table& t) {
        t.FieldByName("code").SetAsString("130");
        t.FieldByName("lastname").SetAsString("Cole");
        t.FieldByName("firstname").SetAsString("Ada");
        t.FieldByName("inactive").SetAsBoolean(false);
    });
    sale_customer("", "");
    prompt("0120");
    fx.ui.expect(ModalResult::Cancel);
    prompt("130");
    EXPECT_EQ(reg::InputCustomer(context, "", -1), 1);
    const auto warnings = fx.ui.calls_of(platform::ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "120  Baker\rStatus is De-Activated");
    EXPECT_EQ(code(), "130") << "the active customer is taken";
}

} // namespace
} // namespace custform
