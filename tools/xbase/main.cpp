// The xbase inspector: header and fields, record dumps, consistency checks and
// pack of .DBF tables, for a person looking into a store's data. The commands
// live in platform/xbase.
#include <iostream>
#include <string>
#include <vector>

#include "platform/xbase/xbase_tool.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int code = platform::xbase::run_xbase_tool(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
