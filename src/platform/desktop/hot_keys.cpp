// The recording double of the hot keys.
#include "platform/desktop/hot_keys.h"

namespace platform::desktop {

bool RecordingHotKeys::register_key(int id, int modifiers, int key) {
    ++registrations;
    // The id's old key is dropped before the check, so a refused call leaves the id holding
    // nothing: key 13 returns false and still clears the entry.
    taken.erase(id);
    if (key < 1 || key > 12 || taken_elsewhere.count({modifiers, key})) return false;
    taken[id] = {modifiers, key};
    return true;
}

void RecordingHotKeys::unregister_key(int id) {
    ++unregistrations;
    taken.erase(id);
}

bool RecordingHotKeys::press(int id) {
    if (!taken.count(id)) return false;
    deliver(id);
    return true;
}

} // namespace platform::desktop
