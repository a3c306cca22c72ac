// receivedesk: the stock receipts, started from the back office's menu.
#include "receivedesk/app/entry.h"

int main(int argc, char** argv) {
    return receivedesk::ReceiveDeskMain(argc, argv);
}
