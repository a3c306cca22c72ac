// The text label printer's raw target, one job per section run.
#include "backoffice/labels/label_raw_output.h"

#include <exception>

#include "platform/fs/files.h"
#include "platform/io/raw_output.h"
#include "platform/text/strings.h"

namespace bo {

namespace {

// "LPTn" (an optional colon), "PRN", or a share "\\host\name".
bool is_windows_printer_name(std::string_view target) {
    // Upper-casing makes the test ignore case: "lpt1:" becomes "LPT1" and matches, while "LPT"
    // without a digit and "LPT1X" do not. `upper` must stay alive, since `name` is a view into it.
    const std::string upper = platform::upper_cp1252(target);
    if (upper.rfind("\\\\", 0) == 0) return true;
    std::string_view name = upper;
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);
    if (name == "PRN") return true;
    if (name.size() < 4 || name.substr(0, 3) != "LPT") return false;
    for (char c : name.substr(3))
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

// Each early return leaves the target inactive with its reason in error_; only reaching the last
// line activates it.
LabelRawOutput::LabelRawOutput(std::string_view target) : target_(platform::trim(target)) {
    if (target_.empty()) {
        error_ = "printer output: no target named";
        return;
    }
    if (is_windows_printer_name(target_)) {
        error_ = "printer output " + target_ + ": a Windows printer port or share is not supported here";
        return;
    }
    const platform::io::RawTarget parsed = platform::io::parse_raw_target(target_);
    // Devices and queues are not touched before the first write, but a plain file that cannot be
    // created is reported at once.
    if (parsed.kind == platform::io::RawTargetKind::PlainFile) {
        try {
            platform::fs::write_file(parsed.name, "");
        } catch (const std::exception& e) {
            error_ = "printer output " + target_ + ": " + e.what();
            return;
        }
    }
    active_ = true;
}

LabelRawOutput::~LabelRawOutput() {
    end_job();
}

// Final for this object: nothing sets active_ again, so later writes are dropped.
void LabelRawOutput::fail(const std::string& reason) {
    sink_.reset();
    active_ = false;
    error_ = reason;
}

void LabelRawOutput::write(std::string_view bytes) {
    if (!active_ || bytes.empty()) return;
    try {
        // Opened only when bytes arrive, so an empty run creates no job.
        if (!sink_) sink_ = platform::io::open_raw_sink(target_, kLabelRawWriteTimeoutMs);
        sink_->write(bytes);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void LabelRawOutput::end_job() {
    if (!sink_) return;
    try {
        // Closed explicitly so that an error while finishing the job is caught and kept. After
        // success the next write opens a new job.
        sink_->close();
        sink_.reset();
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

} // namespace bo
