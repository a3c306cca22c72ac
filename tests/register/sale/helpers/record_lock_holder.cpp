// Test helper: another program (the back office editing a record) holding one record's lock of
// a table, until told to let go (arguments and replies in record_lock_holder.h).
#include "../../record_lock_holder.h"

int main(int argc, char** argv) {
    return testsupport::record_lock_holder_main(argc, argv);
}
