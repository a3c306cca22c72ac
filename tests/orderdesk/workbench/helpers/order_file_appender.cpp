// Helper program for the order-file tests: another copy of the purchase-order program writing
// to the same order file. Arguments: the file, a tag and a count. Prints "ready", waits for a
// line on stdin, then appends `count` records "<tag>,<n>,<padding>" (commas as 0xBA), each
// through a closed writer as the program's writers do, and prints "done".
#include <iostream>
#include <string>

#include "orderdesk/workbench/order_file.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: order_file_appender <file> <tag> <count>\n";
        return 2;
    }
    orderdesk::TOrdersTxt writer;
    writer.SetFileName(argv[1]);
    const std::string tag = argv[2];
    const int count = std::stoi(argv[3]);
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    try {
        for (int n = 0; n < count; ++n) {
            const std::string padding(100 + n % 300, static_cast<char>('a' + n % 26));
            writer.WriteLine(orderdesk::FieldSepFormat(tag + "," + std::to_string(n) + ",") + padding);
        }
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    std::cout << "done" << std::endl;
    return 0;
}
