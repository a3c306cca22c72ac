// matchdesk: matching a customer's receivable debits against credits, started from the back
// office's menu in its start directory.
#include "matchdesk/entry.h"

int main(int argc, char** argv) {
    return matchdesk::MatchDeskMain(argc, argv);
}
