// demostore: builds a small complete store in a folder (see demo_store.h).
#include <iostream>
#include <string>
#include <vector>

#include "demo_store.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return demostore::run_demostore(args, std::cout, std::cerr);
}
