// Appends label batch lines as another station does: labelbatch <path> <code prefix> <count>
// appends "<prefix><n>,1" for n = 1 .. count, then prints "done".
#include <cstdio>
#include <exception>
#include <string>

#include "backoffice/items/label_batch.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    try {
        const int count = std::stoi(argv[3]);
        for (int n = 1; n <= count; ++n)
            bo::AppendLabelBatchFile(argv[1], std::string(argv[2]) + std::to_string(n), 1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("done\n");
    return 0;
}
