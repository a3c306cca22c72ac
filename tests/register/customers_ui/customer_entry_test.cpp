// Tests of InputCustomer over a real customer.dbf and customer record file, the prompt line
// and the look-up answered through the scripted UI: leading zeros, Esc, name entry, found and
// re-attached customers with their information lines, creation disabled, a cancelled look-up,
// the Quillan de-activated check, card swipes and scans, CUSTOMER_DATA editing and the create
// path.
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
#include "register/customers/customer_data_form.h"
#include "register/customers/customer_entry.h"
#include "register/devices/card_data.h"
#include "register/signin/jinput.h"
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
    // The customer data form answered with OK or Cancel.
    void data_form(bool ok) {
        fx.ui.expect_dialog([ok](QDialog& d) {
            auto* form = dynamic_cast<reg::TCust_DataForm*>(&d);
            EXPECT_NE(form, nullptr);
            if (!form || !ok) return ModalResult::Cancel;
            platform::ui::click(*form->BitBtn1);
            return form->GetModalResult();
        });
    }
    // The create question answered (the prompt line's one-character field).
    void create_answer(const std::string& typed) {
        fx.ui.expect_dialog([typed](QDialog& d) {
            auto* field = d.findChild<platform::ui::Edit*>();
            EXPECT_NE(field, nullptr);
            if (!field) return ModalResult::Cancel;
            platform::ui::set_focus(*field);
            field->selectAll();
            platform::ui::type_text(*field, typed);
            return ModalResult::OK;
        });
    }
};

// A swipe's card data as the card reader leaves it.
reg::TCardData swiped(const std::string& raw) {
    reg::TCardData card;
    card.SetRawText(raw);
    reg::magcard_parse(card, reg::tmag_card_class(0, false), raw.empty() ? ' ' : raw.front());
    return card;
}

struct SwipeCase {
    const char* name;
    const char* raw;
    const char* code;
};

void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.name; }

class CustomerSwipeTest : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(CustomerSwipeTest, CodeOfTheSwipe) {
    EXPECT_EQ(reg::CustomerCodeFromSwipe(swiped(GetParam().raw)), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, CustomerSwipeTest,
    ::testing::Values(SwipeCase{"FirstTrackSingleField", "%AB123?", "AB123"},
                      SwipeCase{"FirstTrackTwoFields", "%B4111^SMITH/ANN?", ""},
                      SwipeCase{"SecondTrackAccount", ";1234567890=2512?", "1234567890"},
                      SwipeCase{"SecondTrackOf901Card", ";901=5551234?", "5551234"},
                      SwipeCase{"BothTracksTakeTheSecond", "%B4111^SMITH/ANN?;4111222233334444=2512?",
                                "4111222233334444"},
                      SwipeCase{"SingleFieldBesideSecondTrack", "%AB123?;777=1?", "777"},
                      SwipeCase{"NothingRead", "", ""}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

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

TEST_F(CustomerEntryTest, SwipeAttachesTheCardsCustomer) {
    customer("120", "Baker");
    sale_customer("", "");
    reg::card_data(context).Write(swiped(";120=2512?"));
    EXPECT_EQ(reg::InputCustomer(context, "", reg::end_code::CardData), 1);
    EXPECT_EQ(code(), "120");
    EXPECT_EQ(name(), "Baker");
    EXPECT_TRUE(context.Sale.customerLoaded);
    EXPECT_EQ(log().find("120"), std::string::npos) << "no card number in the log";
}

TEST_F(CustomerEntryTest, SwipeWithoutACustomerCodeBeepsAndPromptsAgain) {
    sale_customer("77", "Old");
    reg::card_data(context).Write(swiped("%B4111^SMITH/ANN?"));
    prompt("", true);
    EXPECT_EQ(reg::InputCustomer(context, "", reg::end_code::CardData), -1);
    EXPECT_EQ(beeps(), 2u);
    EXPECT_EQ(code(), "77");
}

TEST_F(CustomerEntryTest, ScanAttachesTheScannedCustomer) {
    customer("4501", "Scanned");
    sale_customer("", "");
    context.prompts().scan_buffer = "4501";
    EXPECT_EQ(reg::InputCustomer(context, "", reg::end_code::ScannerData), 1);
    EXPECT_EQ(code(), "4501");
    EXPECT_EQ(name(), "Scanned");
}

TEST_F(CustomerEntryTest, CustomerDataEditsThenAttachesOrPromptsAgain) {
    customer("120", "Baker");
    sale_customer("", "");
    const int customer_data = reg::end_code::KeypadFunction | reg::kCustomerDataFunction;
    data_form(false);
    prompt("", true);
    EXPECT_EQ(reg::InputCustomer(context, "120", customer_data), -1) << "a cancelled edit prompts again";
    EXPECT_EQ(beeps(), 2u);
    EXPECT_EQ(code(), "");

    data_form(true);
    EXPECT_EQ(reg::InputCustomer(context, "120", customer_data), 1);
    EXPECT_EQ(code(), "120");
    EXPECT_EQ(name(), "Baker");
    EXPECT_EQ(entry_host->lines,
              (std::vector<std::pair<std::string, std::string>>{{"Cust# : 120", "C"}, {"Baker", "C"}}));
}

TEST_F(CustomerEntryTest, UnknownCodeIsCreatedAndAttached) {
    sale_customer("", "");
    create_answer("Y");
    data_form(true);
    EXPECT_EQ(reg::InputCustomer(context, "NEW1", -1), -1) << "the created code counts as kept; no name";
    EXPECT_EQ(code(), "NEW1");
    EXPECT_TRUE(context.Sale.customerLoaded);
    EXPECT_EQ(context.Sale.createdCustomerCode, "NEW1");
    EXPECT_EQ(entry_host->lines, (std::vector<std::pair<std::string, std::string>>{{"Cust# : NEW1", "C"}}));
    const std::string text = log();
    EXPECT_NE(text.find("CreateNewCutsomer success"), std::string::npos);
    EXPECT_EQ(text.find("Input Cust: f"), std::string::npos) << "f and g are the found customer's";
}

TEST_F(CustomerEntryTest, DeclinedCreateBeepsAndPromptsAgain) {
    sale_customer("77", "Old");
    create_answer("N");
    prompt("", true);
    EXPECT_EQ(reg::InputCustomer(context, "NEW1", -1), -1);
    EXPECT_EQ(beeps(), 2u);
    EXPECT_EQ(code(), "77");
    EXPECT_EQ(name(), "Old");
    EXPECT_NE(log().find("create new customer failed"), std::string::npos);
}

TEST_F(CustomerEntryTest, FoundCustomerLogsTheAttachSteps) {
    customer("120", "Baker");
    sale_customer("", "");
    EXPECT_EQ(reg::InputCustomer(context, "120", -1), 1);
    const std::string text = log();
    const std::size_t e = text.find("Input Cust: e");
    const std::size_t f = text.find("Input Cust: f");
    const std::size_t g = text.find("Input Cust: g");
    const std::size_t h = text.find("Input Cust: h");
    ASSERT_NE(f, std::string::npos);
    ASSERT_NE(g, std::string::npos);
    EXPECT_LT(e, f);
    EXPECT_LT(f, g);
    EXPECT_LT(g, h);
}

} // namespace
} // namespace custform
