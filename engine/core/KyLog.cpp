/*
 * Passes printf-style messages to KySys or, while it has no instance, formats them into a stack
 * buffer for stderr, cut at kMaxText characters.
 */
#include "KyLog.h"

#include "KySys.h"

#include <cstdio>

void kyLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    kyLogV(format, args);
    va_end(args);
}

void kyLogV(const char* format, va_list args) {
    if (KySys* sys = KySys::instance()) {
        sys->vprintf(format, args);
        return;
    }
    char text[KySys::kMaxText + 1];
    std::vsnprintf(text, sizeof(text), format, args);
    std::fputs(text, stderr);
}
