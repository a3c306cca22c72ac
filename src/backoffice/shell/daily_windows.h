// The daily operations windows the back-office menus open.
#pragma once

namespace bo {

class TForm1;

// Menu code 27: daily banking (one window), opened maximised; menu code 43: sales history
// clearing (one window).
void RegisterDailyWindows(TForm1& main);

} // namespace bo
