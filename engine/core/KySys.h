#pragma once
// The system service: clock, log, message boxes and the error flag. The
// platform's concrete service (KySteamSys) is the first engine component and
// the last one released; its release ends the process with -1 after an error.
#include "KySystemComponent.h"

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class KySys : public KySystemComponent {
public:
    // Shows a message box; the program entry installs one when a display exists.
    using MessageBoxHandler = void (*)(const char* caption, const char* text);
    using LogListener = std::function<void(const char* text)>;

    KySys();
    ~KySys() override;

    static KySys* instance() { return s_instance; }

    // Takes the counter's current value as the time base; false without a counter.
    bool initClock();
    // Seconds since initClock; 0 when the counter cannot be read.
    double getTime() const;
    // The high-resolution counter (nanoseconds here), 0 when unavailable.
    virtual uint64_t getPerformanceCounter() const;
    uint64_t getPerformanceFrequency() const { return 1000000000ull; }

    // Formatted log output to standard error and every listener; any thread.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void vprintf(const char* format, va_list args);
    int addLogListener(LogListener listener);
    void removeLogListener(int id);

    // Logs "Error: <text>\n", shows a box captioned "Error" and sets the error
    // flag. Returns false so callers can `return sys->error(...)`.
    bool error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // error(), then release(): the process ends with exit code -1.
    [[noreturn]] void exitWithError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool hasError() const { return m_errorFlag; }

    void showMessageBox(const char* caption, const char* text);
    static void setMessageBoxHandler(MessageBoxHandler handler) { s_messageBox = handler; }

    // Ends the process at once with exit code -1 when the error flag is set.
    void release() override;

    bool touchPresent = false;
    bool accelerometerPresent = false;
    bool keyboardPresent = false;
    bool mousePresent = false;

protected:
    bool m_errorFlag = false;

private:
    bool verror(const char* format, va_list args);

    inline static KySys* s_instance = nullptr;
    inline static MessageBoxHandler s_messageBox = nullptr;
    uint64_t m_clockBase = 0;
    bool m_clockValid = false;
    std::mutex m_logMutex;
    std::vector<std::pair<int, LogListener>> m_listeners;
    int m_nextListenerId = 1;
};
