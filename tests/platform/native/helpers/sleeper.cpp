// Sleeps for the number of milliseconds given as its argument (10 seconds without one).
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    int ms = argc > 1 ? std::atoi(argv[1]) : 10000;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
}
