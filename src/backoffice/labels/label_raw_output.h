// The raw target of the text label printer (the "Output To" text of the label dialogs): a
// device path, "COMn", "cups:QUEUE" or a plain file, as platform/io's raw sink takes them.
// Every section run is one job: the sink is opened at the run's first byte and closed when
// the run ends. A plain file is emptied once, when the target is set up, and every job
// appends to it, so it keeps every label run. A target that cannot be opened or written
// discards all further output and keeps the reason.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform::io {
class RawSink;
}

namespace bo {

class LabelRawOutput {
public:
    // Sets the target up: Windows printer ports ("LPTn", "PRN") and shares ("\\host\name")
    // are refused as not supported here; a plain file is created or emptied.
    explicit LabelRawOutput(std::string_view target);
    ~LabelRawOutput();
    LabelRawOutput(const LabelRawOutput&) = delete;
    LabelRawOutput& operator=(const LabelRawOutput&) = delete;

    // Whether output still goes somewhere.
    bool active() const { return active_; }
    const std::string& target() const { return target_; }
    // Why the target takes no output (empty while it does).
    const std::string& error() const { return error_; }

    // Writes bytes into the current job, opening it first when none is open.
    void write(std::string_view bytes);
    // Ends the current job (nothing when none is open).
    void end_job();

private:
    void fail(const std::string& reason);

    std::string target_;
    bool active_ = false;
    std::string error_;
    std::unique_ptr<platform::io::RawSink> sink_;
};

// How long a device may refuse bytes before a write gives up.
inline constexpr int kLabelRawWriteTimeoutMs = 10000;

} // namespace bo
