// The set-up and store-close windows the back-office menus open, registered with the main
// window's window registry: menu code 19, the about box TAboutBox (two at a time); 25, the
// system settings editor TSysTag_Frm; 26, the language editor TLang_frm; 28, the store close
// schedule TForm_Sched1 (the start directory made current first); 29, the poll file
// definitions TForm_PollfileDef (two at a time); 50, the manager terminal configuration
// TMan_Term_frm.
#pragma once

namespace bo {

class TForm1;

void RegisterConfigWindows(TForm1& main);

} // namespace bo
