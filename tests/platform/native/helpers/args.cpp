// Writes its arguments, one per line, to the file named by NATIVE_ARGS_FILE (when set) and
// exits with the code given by an argument "--exit=N" (0 without one), after sleeping the
// milliseconds of an argument "--sleep=N"; "--crash" kills itself (SIGKILL, which leaves no
// core file).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    int code = 0;
    int sleep_ms = 0;
    FILE* out = nullptr;
    if (const char* path = std::getenv("NATIVE_ARGS_FILE"); path && *path) out = std::fopen(path, "w");
    for (int i = 1; i < argc; ++i) {
        if (out) std::fprintf(out, "%s\n", argv[i]);
        if (std::strncmp(argv[i], "--exit=", 7) == 0) code = std::atoi(argv[i] + 7);
        if (std::strncmp(argv[i], "--sleep=", 8) == 0) sleep_ms = std::atoi(argv[i] + 8);
    }
    if (out) std::fclose(out);
    std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--crash") == 0) std::raise(SIGKILL);
    return code;
}
