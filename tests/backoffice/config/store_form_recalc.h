// The actual cost recalculation a store form is made with in the tests that do not run it:
// it changes nothing and reports a completed run.
#pragma once

#include "backoffice/config/store_form.h"
#include "backoffice/language/main_services.h"

namespace config_test {

inline bo::TStor_frm::ActualCostRecalcRoutine no_actual_cost_recalc() {
    return [](bo::RecalcMode, QProgressBar*, double) {
        bo::RecalcOutcome outcome;
        outcome.completed = true;
        return outcome;
    };
}

} // namespace config_test
