// The set-up editors the back-office menus open, registered with the main window's window
// registry: menu code 25, the system settings editor TSysTag_Frm; menu code 26, the language
// editor TLang_frm.
#pragma once

namespace bo {

class TForm1;

void RegisterConfigWindows(TForm1& main);

} // namespace bo
