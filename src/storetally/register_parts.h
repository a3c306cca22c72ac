// The register's parts that the store summary borrows for its printing: a register context
// over the program's own settings, record layer and launch record, so that the printer records
// (printers.dat), printer slot 2 and its control codes work as they do in the register.
#pragma once
#include <memory>

namespace reg {
class BpLayer;
class Jenter;
class LaunchParams;
class NoMainFormServices;
class PromptContext;
class RecordFiles;
class RegisterContext;
class RegisterDataContext;
class RegisterSettings;
class TotalsFiles;
} // namespace reg

namespace storetally {

class RegisterParts {
public:
    RegisterParts(reg::RegisterDataContext& data, reg::RegisterSettings& settings, reg::BpLayer& layer,
                  reg::LaunchParams& launch);
    ~RegisterParts();
    RegisterParts(const RegisterParts&) = delete;
    RegisterParts& operator=(const RegisterParts&) = delete;

    reg::RegisterContext& context() const { return *context_; }

private:
    std::unique_ptr<reg::RecordFiles> recordFiles_;
    std::unique_ptr<reg::TotalsFiles> totals_;
    std::unique_ptr<reg::PromptContext> prompts_;
    std::unique_ptr<reg::Jenter> jenter_;
    std::unique_ptr<reg::NoMainFormServices> form_;
    std::unique_ptr<reg::RegisterContext> context_;
};

} // namespace storetally
