// orderdesk: the purchase orders, started from the back office's menu.
#include "orderdesk/workbench/entry.h"

int main(int argc, char** argv) {
    return orderdesk::OrderDeskMain(argc, argv);
}
