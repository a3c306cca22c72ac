// The customer reward program's state kept by the main form: the start-up check's answer, the
// reward earned by the open sale, the difference the last reward step loaded, the marks of the
// reward step, and the reward reference query and table (customer_reward.h).
#pragma once

#include <memory>

namespace reg {

class TQryCustomerGcRewardTransReference;
class TTableCustomerGcRewardTransReference;

struct CustomerRewardState {
    // The start-up check passed (CheckRewardSetup); the tender and the item entry read it.
    bool ready = false;
    // Recomputed by every subtotal (ComputeCustomerReward).
    double earned = 0.0;
    // The difference loaded by the last reward step.
    double toApply = 0.0;
    // Set while the reward step enters its lines.
    bool inProgress = false;
    // Set by the subtotal key after the reward step.
    bool keyPressed = false;
    // The reward reference query and table (OpenRewardReferenceTable); null until made.
    std::shared_ptr<TQryCustomerGcRewardTransReference> referenceQuery;
    std::shared_ptr<TTableCustomerGcRewardTransReference> referenceTable;
};

} // namespace reg
