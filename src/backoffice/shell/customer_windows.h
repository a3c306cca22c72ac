// The customer windows the back-office menus open.
#pragma once

namespace bo {

class TForm1;

// Menu code 39: customer maintenance (one window); 45: the statement run (one window).
void RegisterCustomerWindows(TForm1& main);

} // namespace bo
