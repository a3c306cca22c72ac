// Tests of the requestor entry through the scripted UI: the three prompts in order with their
// captions and lengths, Esc skipping only its own line, and empty answers kept.
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "customer_form_fixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/customers/requestor_entry.h"

namespace custform {
namespace {

using platform::ui::ModalResult;

class RequestorHost : public RecordingHost {
public:
    std::vector<std::pair<std::string, std::string>> lines; // text, tag
    std::vector<double> amounts;
    void BuildDetailLine(std::string_view text, double amount, std::string_view tag) override {
        lines.emplace_back(text, tag);
        amounts.push_back(amount);
    }
};

class RequestorEntryTest : public CustomerFormTest {
protected:
    std::shared_ptr<RequestorHost> requestor = std::make_shared<RequestorHost>();
    std::vector<std::string> captions;

    RequestorEntryTest() { context.CustomersHost = requestor; }

    // One prompt answered: its caption and length noted, the text typed, Enter or Esc.
    void answer(const std::string& typed, bool escape = false) {
        fx.ui.expect_dialog([this, typed, escape](QDialog& d) {
            auto* field = d.findChild<platform::ui::Edit*>();
            EXPECT_NE(field, nullptr);
            if (!field) return ModalResult::Cancel;
            std::string caption;
            for (const QLabel* l : d.findChildren<QLabel*>())
                if (!l->text().isEmpty()) caption = l->text().toStdString();
            captions.push_back(caption + " " + std::to_string(field->maxLength()));
            platform::ui::set_focus(*field);
            platform::ui::type_text(*field, typed);
            return escape ? ModalResult::Cancel : ModalResult::OK;
        });
    }
};

TEST_F(RequestorEntryTest, ThreePromptsInOrderEachAddingItsLine) {
    answer("J. Smith");
    answer("RQ-2041");
    answer("Bed 12 linen");
    EXPECT_EQ(reg::AskRequestor(context), 0);
    EXPECT_EQ(captions, (std::vector<std::string>{"Requestor : 12", "Request # : 16", "Item # : 30"}));
    EXPECT_EQ(requestor->lines, (std::vector<std::pair<std::string, std::string>>{
                                    {"J. Smith", "BB"}, {"RQ-2041", "AA"}, {"Bed 12 linen", "DD"}}));
    EXPECT_EQ(requestor->amounts, (std::vector<double>{0, 0, 0}));
}

TEST_F(RequestorEntryTest, EscapeSkipsItsLineOnlyAndEmptyAnswersAreKept) {
    answer("typed then dropped", true);
    answer("");
    answer("", true);
    EXPECT_EQ(reg::AskRequestor(context), 0);
    EXPECT_EQ(captions.size(), 3u) << "every prompt is asked";
    EXPECT_EQ(requestor->lines, (std::vector<std::pair<std::string, std::string>>{{"", "AA"}}));
}

} // namespace
} // namespace custform
