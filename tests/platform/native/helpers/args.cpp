// Writes its arguments, one per line, to the file named by NATIVE_ARGS_FILE (when set) and
// exits with the code given by an argument "--exit=N" (0 without one).
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    int code = 0;
    FILE* out = nullptr;
    if (const char* path = std::getenv("NATIVE_ARGS_FILE"); path && *path) out = std::fopen(path, "w");
    for (int i = 1; i < argc; ++i) {
        if (out) std::fprintf(out, "%s\n", argv[i]);
        if (std::strncmp(argv[i], "--exit=", 7) == 0) code = std::atoi(argv[i] + 7);
    }
    if (out) std::fclose(out);
    return code;
}
