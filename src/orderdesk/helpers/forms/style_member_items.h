// The member items of a style live with the back office's style window
// (backoffice/groups/style_member_items.h); the order desk's style matrix entry uses them
// under its own names.
#pragma once

#include "backoffice/groups/style_member_items.h"

namespace orderdesk {

using bo::AxisX;
using bo::AxisY;
using bo::AxisZ1;
using bo::AxisZ2;
using bo::AxisZ3;
using bo::StyleAxis;
using bo::StyleMemberCell;
using bo::StyleMemberContext;
using bo::StyleMemberItems;
using bo::StyleMemberKinds;

} // namespace orderdesk
