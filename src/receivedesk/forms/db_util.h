// Small helpers of the receiving program's data-aware controls.
#pragma once

namespace platform::ui {
class DBEdit;
}

namespace receivedesk {

class TOrvantaDbUtil {
public:
    // Detaches a data-aware edit from its data: no data source, no field name, no text.
    static void Detach(platform::ui::DBEdit& edit);
};

} // namespace receivedesk
