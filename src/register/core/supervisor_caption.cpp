// The caption of a supervisor's approval sign-in (see supervisor_caption.h).
#include "register/core/supervisor_caption.h"

#include <string>

#include "register/core/language_block.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"

namespace reg {

void ShowSupervisorCaption(RegisterContext& context) {
    const std::string caption = context.LanguageTexts.Text(LanguageBlock::SupervisorPrompt) + " :";
    context.SignInPromptCaption = caption;
    context.form().SetEntryPromptCaption(caption);
}

} // namespace reg
