// tillpoint: the register, one copy per terminal, run in the terminal's working directory.
#include "register/app/register_entry.h"
#include "register/sync/part_sync_dialog.h"

int main(int argc, char** argv) {
    return reg::RegisterMain(argc, argv, reg::MakePartSyncDialog);
}
