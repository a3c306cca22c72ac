// The requestor entry.
#include "register/customers/requestor_entry.h"

#include <QLineEdit>

#include <span>
#include <string>
#include <vector>

#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/customers/customer_edit.h"
#include "register/customers/customer_host.h"
#include "register/signin/jinput.h"

namespace reg {

// Asks one prompt at a time; Esc drops only its own question, so Esc at "Request #" still leads to
// "Item #" and leaves the lines "BB" and "DD". The result is 0 however the questions were
// answered.
int AskRequestor(RegisterContext& context) {
    for (const RequestorPrompt& question : kRequestorPrompts) {
        context.form().ClearEntryField();
        // One byte above the limit holds the closing zero: "Request #" allows 16 characters and
        // gets 17 bytes. The buffer starts all zero, so an untouched answer reads as an empty
        // text.
        std::vector<char> buffer(static_cast<std::size_t>(question.maxChars) + 1, '\0');
        const std::string caption = platform::cp1252_to_utf8(platform::format_c("%s :", question.caption));
        auto* field = new T_atget_field(context.prompts(), context.form().PromptPanel(),
                                        std::span<char>(buffer.data(), buffer.size()), caption.c_str());
        field->Picture = 'X';
        field->SetBorderStyle(0);
        if (field->Edit()) field->Edit()->setMaxLength(question.maxChars);
        // The field is echoed to the customer display while the terminal asks for it.
        const int key = RunPromptLineField(context, field);
        if (key == end_code::Escape) continue;
        customer_host(context).BuildDetailLine(platform::cp1252_to_utf8(buffer.data()), 0.0, question.tag);
    }
    return 0;
}

} // namespace reg
