/*
 * Unbinds an edit from its source and field, then clears its text.
 */
#include "receivedesk/forms/db_util.h"

#include "platform/ui/db_controls.h"

namespace receivedesk {

void TOrvantaDbUtil::Detach(platform::ui::DBEdit& edit) {
    edit.SetDataSource(nullptr);
    edit.SetDataField({});
    edit.clear();
}

} // namespace receivedesk
