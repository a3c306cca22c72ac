// What the label printer tests share: a data directory holding a label format pair, value
// callbacks that answer fixed values, and a run of a printer into a raw file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backoffice/labels/text_label_printer.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace label_test {

// Description ABC (or the text given), store 26, 5 for every other number.
struct LabelValues {
    std::string text = "ABC";
    double number = 5;
    double store = 26;
    double plus_tax = 1;

    bo::TTextBarcodePrn::NumberCallback number_callback() const {
        return [this](const std::string&, int identifier) {
            if (identifier == 11) return store;
            if (identifier == 87) return plus_tax;
            return number;
        };
    }
    bo::TTextBarcodePrn::TextCallback text_callback() const {
        return [this](const std::string&, int) { return text; };
    }
};

class LabelFormatTest : public testsupport::DataDirTest {
protected:
    LabelFormatTest() { setup.DataDir = dir.path(); }

    // Writes <name>.PT0 and <name>.PT1; nullopt leaves a file out.
    void write_format(std::optional<std::string_view> pt0, std::optional<std::string_view> pt1,
                      const std::string& name = "SHELF") {
        if (pt0) testsupport::write_text_file(dir.file(name + ".PT0"), *pt0);
        if (pt1) testsupport::write_text_file(dir.file(name + ".PT1"), *pt1);
    }

    std::string raw_path() const { return dir.file("labels.prn"); }

    // Prints one label per quantity into the raw file and answers what the file holds.
    std::string print_raw(std::initializer_list<int> quantities = {1}) {
        {
            bo::TTextBarcodePrn printer(setup, nullptr, raw_path(), "SHELF", values.number_callback(),
                                        values.text_callback());
            for (int quantity : quantities)
                printer.PrintLabels(quantity);
        }
        return testsupport::read_whole_file(raw_path());
    }

    // The one label's line: the raw output without its line end and the closing blank line.
    std::string print_line(std::string_view label_section) {
        write_format("", label_section);
        std::string out = print_raw();
        const std::string closing = "\r\n \r\n";
        if (out.size() >= closing.size() &&
            out.compare(out.size() - closing.size(), closing.size(), closing) == 0)
            out.resize(out.size() - closing.size());
        return out;
    }

    shared::SetupContext setup;
    LabelValues values;
};

} // namespace label_test
