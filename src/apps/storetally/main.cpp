// storetally: the store summary, started from the back office's menu in the store's program
// folder.
#include "storetally/entry.h"

int main(int argc, char** argv) {
    return storetally::StoreTallyMain(argc, argv);
}
