/*
 * Filters, formats and delivers log lines to one listener. log() and photonLog() merely wrap their
 * variadic arguments in a va_list; the work is in vlog(), which checks level and listener, expands
 * the message, adds time stamp, level name, file name and function, and passes the finished line
 * to onLogLine(). A Logger without a listener outputs nothing, whatever its level.
 */
#include "Logger.h"

#include <time.h>

#include <cstdio>

#include "BaseListener.h"

namespace ExitGames {
namespace Common {

Logger::Logger() : mLevel(DebugLevel::WARNINGS), mListener(nullptr) {}

// A level above ALL is refused and the old one stays in force.
bool Logger::setLevel(int level) {
    if (level > DebugLevel::ALL) return false;
    mLevel = level;
    return true;
}

const EG_CHAR* Logger::levelText(int level) {
    switch (level) {
    case 0: return u"FATAL";
    case 1: return u"ERROR";
    case 2: return u"WARNING";
    case 3: return u"INFO";
    case 4: return u"DEBUG";
    default: return u"UNKNOWN";
    }
}

JString Logger::fileNameOf(const JString& path) {
    // 0xFFFFFFFF is the not-found result. "a/b.cpp" yields "b.cpp"; the backslash is tried next,
    // and a bare file name comes back unchanged.
    unsigned i = path.lastIndexOf(EG_CHAR(u'/'));
    if (i != 0xFFFFFFFFu && i > 0) return path.substring(i + 1);
    i = path.lastIndexOf(EG_CHAR(u'\\'));
    if (i != 0xFFFFFFFFu && i > 0) return path.substring(i + 1);
    return path;
}

void Logger::log(int level, const char* file, const char* function, bool brackets, unsigned int line,
                 const EG_CHAR* format, ...) const {
    va_list ap;
    va_start(ap, format);
    vlog(level, file, function, brackets, line, format, ap);
    va_end(ap);
}

void Logger::vlog(int level, const char* file, const char* function, bool brackets, unsigned int line,
                  const EG_CHAR* format, va_list args) const {
    // Testing first spares dropped messages the cost of formatting. Higher numbers mean more
    // detail: with mLevel 2, level 3 is dropped and level 2 passes.
    if (mLevel < level || !mListener) return;
    const JString message = TextConversion::vformat(format, args);
    const JString fileName = fileNameOf(JString(file ? file : ""));
    JString functionText(function ? function : "");
    if (brackets) functionText += JString(u"()");

    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local;
    localtime_r(&ts.tv_sec, &local);
    char date[64];
    strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    char stamp[80];
    // Nanoseconds are cut down to milliseconds, so 987654321 prints as ",987".
    snprintf(stamp, sizeof stamp, "%s,%03d", date, int(ts.tv_nsec / 1000000));

    const JString lineText =
        TextConversion::format(u"%hs %-7ls %-30ls %-60ls line: %5u - %ls", stamp, levelText(level), fileName.cstr(),
                               functionText.cstr(), line, message.cstr());
    mListener->onLogLine(level, lineText);
}

void photonLog(const Logger& logger, int level, const char* file, const char* function, bool brackets,
               unsigned int line, const EG_CHAR* format, ...) {
    va_list ap;
    va_start(ap, format);
    logger.vlog(level, file, function, brackets, line, format, ap);
    va_end(ap);
}

Logger& commonLogger() {
    static Logger logger;
    return logger;
}

}  // namespace Common
}  // namespace ExitGames
