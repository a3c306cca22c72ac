// The electronic journal viewer's menu entries.
#pragma once

namespace bo {

class TForm1;

// Menu codes 40 (the journal files "J*.*") and 61 (the same viewer over "L*.*", the mask set
// after the window is made and before it shows): one viewer at a time, opened maximised.
void RegisterJournalWindows(TForm1& main);

} // namespace bo
