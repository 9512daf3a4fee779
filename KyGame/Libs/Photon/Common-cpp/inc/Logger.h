#pragma once
// The networking client's logger: levels, and lines of fixed layout to a listener.
#include <cstdint>

#include <cstdarg>

#include "JString.h"

namespace ExitGames {
namespace Common {

namespace DebugLevel {
enum DebugLevel { OFF = -1, FATAL = 0, ERRORS = 1, WARNINGS = 2, INFO = 3, ALL = 4 };
}

class BaseListener;

class Logger {
public:
    Logger();
    // Returns false and keeps the level when level > 4; negative levels silence.
    bool setLevel(int level);
    int getLevel() const { return mLevel; }
    void setListener(BaseListener* listener) { mListener = listener; }
    BaseListener* getListener() const { return mListener; }

    // One line to the listener: time stamp, level, file name, function, line
    // number and the message formatted with the wide printf rules.
    void log(int level, const char* file, const char* function, bool brackets, unsigned int line,
             const EG_CHAR* format, ...) const;
    void vlog(int level, const char* file, const char* function, bool brackets, unsigned int line,
              const EG_CHAR* format, va_list args) const;

    // The file name shown for a path: after the last '/' when it lies above
    // index 0, else after the last '\\' when that lies above index 0, else the path.
    static JString fileNameOf(const JString& path);
    static const EG_CHAR* levelText(int level);

private:
    int mLevel;
    BaseListener* mListener;
};

void photonLog(const Logger& logger, int level, const char* file, const char* function, bool brackets,
               unsigned int line, const EG_CHAR* format, ...);

// The common library's logger: level 2, no listener in the program.
Logger& commonLogger();

}  // namespace Common
}  // namespace ExitGames

// Logs through a logger with this file, the given function text and line.
#define EGLOG_TO(logger, level, functionText, ...) \
    ::ExitGames::Common::photonLog((logger), (level), __FILE__, (functionText), false, __LINE__, __VA_ARGS__)
