// The label batch file: a cp1252 text file of lines "code,labels" CR LF that the label
// program prints later. Its path is element 0 of io_setup2 of the terminal settings
// (Terminal.sys). Several stations may append at once: each line goes in one append-mode
// write, so lines never interleave, and the file is closed after each line.
#pragma once

#include <string>
#include <string_view>

namespace bo {

// The batch file's path from Terminal.sys in `terminal_dir` (empty: the working directory);
// platform::Error when the settings name none.
std::string LabelBatchPath(std::string_view terminal_dir = {});

// Appends code + "," + labels + CR LF; a missing file is created together with its folder.
void AppendLabelBatchFile(const std::string& path, std::string_view code, int labels);

} // namespace bo
