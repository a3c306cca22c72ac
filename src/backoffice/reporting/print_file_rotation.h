// The generations of a report printed to a file: before a new "<name>.PRN" is written, the
// earlier outputs move one step back (".LA4" deleted, ".LA3" to ".LA4", ... ".LA0" to ".LA1",
// the old ".PRN" to ".LA0"), so the folder holds up to six of them.
#pragma once

#include <string>

namespace bo {

// Rotates the files beside prn_path (each step only when its source exists). A step that
// fails throws platform::FileError naming the file; the old ".PRN" is never lost, since it
// only moves once ".LA0" is free.
void RotatePrintFiles(const std::string& prn_path);

} // namespace bo
