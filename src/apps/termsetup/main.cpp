// termsetup: how each register's screen looks, started from the back office's menu.
#include "termsetup/entry.h"

int main(int argc, char** argv) {
    return termsetup::TermSetupMain(argc, argv);
}
