// Every test runs a little below the normal priority, and so does every
// program it starts (5 lower; KY_TEST_NICE=N sets another step, 0 keeps the
// normal priority). The headless online races keep it (tests/
// TestSchedule.cmake): they race two programs on the real clock, and beside
// a test drawing on the virtual display a program that got less than its
// share of the processor saw the agreed start hundreds of milliseconds late.
// Their programs need little of the processor; ahead of the other tests they
// get it when they ask.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
[[maybe_unused]] const bool g_niced = [] {
    long n = 5;
    if (const char* text = std::getenv("KY_TEST_NICE"); text && *text) {
        char* end = nullptr;
        n = std::strtol(text, &end, 10);
        if (*end || n < 0 || n > 19) n = 5;
    }
    if (n == 0) return false;
    errno = 0;
    return nice(int(n)) != -1 || errno == 0;
}();
}  // namespace
