/*
 * Builds the register's record files, totals files, prompts and sign-in object around the caller's
 * data, settings, record layer and launch record, and joins them in one register context. The
 * destructor frees the printer slot table while that context still exists.
 */
#include "storetally/register_parts.h"

#include "register/core/main_form_services.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/totals_files.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"

namespace storetally {

// The members are built in declaration order: jenter_ takes *prompts_, and the context takes the
// parts before it, so context_ must stay the last member. Destruction runs the other way and drops
// the context first.
RegisterParts::RegisterParts(reg::RegisterDataContext& data, reg::RegisterSettings& settings,
                             reg::BpLayer& layer, reg::LaunchParams& launch)
    : recordFiles_(std::make_unique<reg::RecordFiles>(data)),
      totals_(std::make_unique<reg::TotalsFiles>(settings)),
      prompts_(std::make_unique<reg::PromptContext>(data.ui(), data.clock())),
      jenter_(std::make_unique<reg::Jenter>(
          settings, layer, launch, *prompts_,
          shared::PasswordCheckRules(shared::kDefaultScramblerBase,
                                     shared::PasswordHashLimits::interactive()))),
      form_(std::make_unique<reg::NoMainFormServices>()),
      context_(std::make_unique<reg::RegisterContext>(reg::RegisterDataObjects{data, settings, layer,
                                                                               *recordFiles_, *totals_,
                                                                               launch, *prompts_, *jenter_},
                                                      *form_)) {
    prompts_->settings = &settings;
}

RegisterParts::~RegisterParts() {
    // The slot streams close before the parts they report through.
    if (context_) reg::free_printer_slot_table(*context_);
}

} // namespace storetally
