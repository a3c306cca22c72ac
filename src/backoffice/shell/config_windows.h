// The set-up editors the back-office menus open, registered with the main window's window
// registry: menu code 25, the system settings editor TSysTag_Frm; 19, the about box TAboutBox
// (two at a time); 50, the manager terminal configuration TMan_Term_frm.
#pragma once

namespace bo {

class TForm1;

void RegisterConfigWindows(TForm1& main);

} // namespace bo
