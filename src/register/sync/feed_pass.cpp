// The feed pass (to be built): reads nothing yet.
#include "register/sync/feed_pass.h"

namespace reg {

FeedPass::FeedPass(RegisterContext& context) : context_(context) {}
FeedPass::~FeedPass() = default;

void FeedPass::ApplyFeed(const FeedPassEnvironment&) {}
void FeedPass::SetLine(std::string_view) {}
int FeedPass::ApplyLine() {
    return 0;
}
int FeedPass::FieldCount() const {
    return 0;
}
long FeedPass::FieldInt(int) const {
    return 0;
}
std::string FeedPass::FieldText(int) const {
    return {};
}
std::string FeedPass::FieldCode(int) const {
    return {};
}
void FeedPass::PrepareRecordFiles() {}
void FeedPass::RestoreRecordFiles() {}
void FeedPass::ClearBusyFlag() {}

std::string feed_item_code(std::string_view text, bool) {
    return std::string(text);
}

} // namespace reg
