// The registration of the maintenance windows the menus open: user maintenance (38, at
// most two), the stores list (52) and territories (53).
#pragma once

namespace bo {

class TForm1;

void RegisterMaintenanceWindows(TForm1& main);

} // namespace bo
