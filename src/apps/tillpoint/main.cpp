// tillpoint: the register, one copy per terminal, run in the terminal's working directory.
#include "register/app/register_entry.h"

int main(int argc, char** argv) {
    return reg::RegisterMain(argc, argv);
}
