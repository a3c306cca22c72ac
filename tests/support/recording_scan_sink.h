// A scanner focus relay's sink that records what it is told: "1043 <box id>" when a code box
// takes the focus, "1044" when it leaves it.
#pragma once

#include <string>
#include <vector>

#include "backoffice/language/scanner_input.h"

namespace testsupport {

class RecordingScanSink : public bo::ScanFocusSink {
public:
    explicit RecordingScanSink(std::vector<std::string>& log) : log_(log) {}
    void focus_entered(int box_id) override { log_.push_back("1043 " + std::to_string(box_id)); }
    void focus_left() override { log_.push_back("1044"); }

private:
    std::vector<std::string>& log_;
};

} // namespace testsupport
