#pragma once
// One log line from anywhere: through the system service when it exists,
// else to standard error (start-up before the service, tools, shut-down
// after it). Any thread; the text is cut like KySys::printf's.
#include <cstdarg>

void kyLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void kyLogV(const char* format, va_list args);
