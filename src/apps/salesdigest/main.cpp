// salesdigest: the sales summary, started from the back office's menu or by a scheduler with
// a report definition and a date range.
#include "salesdigest/entry.h"

int main(int argc, char** argv) {
    return salesdigest::SalesDigestMain(argc, argv);
}
