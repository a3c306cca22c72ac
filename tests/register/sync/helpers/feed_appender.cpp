// Test helper: a writer appending numbered lines to one terminal's feed under the feed lock.
// Usage: feed_appender <terminal dir>
// Each line "<n>" on stdin appends the next n lines "183<BA>1<BA>A<k>" (k counting from 1 over
// the whole run), one lock hold per line as the writers do, then prints "WROTE <lines so far>"
// (or "ERROR <reason>" and exits 2). The end of input ends the process.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_writer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " terminal-dir\n";
        return 2;
    }
    long written = 0;
    std::string request;
    while (std::getline(std::cin, request)) {
        const long count = std::atol(request.c_str());
        try {
            for (long n = 0; n < count; ++n) {
                const std::string line = std::string("183") + shared::kFeedSeparator + "1" +
                                         shared::kFeedSeparator + "A" + std::to_string(written + 1);
                shared::append_feed_lines(argv[1], shared::kItemFeedExtension, {line});
                ++written;
            }
        } catch (const platform::Error& e) {
            std::cout << "ERROR " << e.what() << std::endl;
            return 2;
        }
        std::cout << "WROTE " << written << std::endl;
    }
    return 0;
}
