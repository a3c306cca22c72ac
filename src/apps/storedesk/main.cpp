// storedesk: the back office, one copy per user, run in the store's program folder.
#include "backoffice/shell/storedesk_entry.h"

int main(int argc, char** argv) {
    return bo::StoreDeskMain(argc, argv);
}
