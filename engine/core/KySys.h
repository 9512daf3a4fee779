#pragma once
// The system service: clock, log, message boxes, the error flag, the game
// language and the user's country. The platform's concrete service
// (KySteamSys) is the first engine component and the last one released; its
// release ends the process with -1 after an error.
#include "KyHook.h"
#include "KySystemComponent.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class KySys : public KySystemComponent {
public:
    // Longest formatted text of printf, error and exitWithError; longer text is cut.
    static constexpr int kMaxText = 4095;

    // Shows a message box; the program entry installs one when a display exists.
    using MessageBoxHandler = void (*)(const char* caption, const char* text);
    using LogListener = std::function<void(const char* text)>;

    // Receives every formatted log line, on the thread that logged it, with
    // the log mutex held (so it must not log itself).
    class LogCallback {
    public:
        virtual ~LogCallback() = default;
        virtual void onLog(const char* text) = 0;
    };

    // The kinds registerThread is told about.
    enum ThreadKind : int { kThreadMain = 0, kThreadWater = 1, kThreadRender = 2, kThreadPhysics = 4 };

    KySys();
    ~KySys() override;

    static KySys* instance() { return s_instance; }

    // Takes the counter's current value as the time base; false without a counter.
    bool initClock();
    // Seconds since initClock; 0 when the counter cannot be read. Any thread.
    // With a frame clock set, the frame clock's time instead.
    double getTime() const;
    // A run with a fixed frame step counts its time in frames: from then on
    // getTime is the number of advanceFrameClock calls times `step` (0
    // until the first), so logic that reads the clock sees the same times
    // in every such run. A step <= 0 goes back to the counter.
    void setFrameClock(double step);
    bool hasFrameClock() const { return m_frameStep > 0.0; }
    // One frame on the frame clock (the tick manager, at each tick's start).
    void advanceFrameClock();
    // getTime in whole milliseconds, truncated toward zero.
    int64_t getMilliseconds() const { return int64_t(getTime() * 1000.0); }
    // The high-resolution counter (nanoseconds here), 0 when unavailable.
    virtual uint64_t getPerformanceCounter() const;
    uint64_t getPerformanceFrequency() const { return 1000000000ull; }

    // Formatted log output (cut to kMaxText characters) to debugOutput, then
    // to every callback and listener in registration order; any thread.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void vprintf(const char* format, va_list args);
    int addLogListener(LogListener listener);
    void removeLogListener(int id);
    // The callback is not owned and must be removed before it is destroyed.
    void addLogCallback(LogCallback* callback);
    void removeLogCallback(LogCallback* callback);

    // Logs "Error: <text>\n", shows a box captioned "Error" and sets the error
    // flag. Returns false so callers can `return sys->error(...)`.
    bool error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // error(), then release(): the process ends with exit code -1.
    [[noreturn]] void exitWithError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool hasError() const { return m_errorFlag; }

    // Content the run needed could not be read (a damaged package entry,
    // no game content at all). The first description is kept; a run that
    // met one must not save what it built from that content. Main thread.
    void noteDamagedContent(const std::string& what) {
        if (m_damagedContent.empty()) m_damagedContent = what.empty() ? std::string("content") : what;
    }
    bool hasDamagedContent() const { return !m_damagedContent.empty(); }
    const std::string& getDamagedContent() const { return m_damagedContent; }

    // Modal box with an OK button through the handler the wiring step installs;
    // nothing but one logged notice without one (the text is already logged).
    virtual void messageBox(const char* caption, const char* text);
    void showMessageBox(const char* caption, const char* text) { messageBox(caption, text); }
    static void setMessageBoxHandler(MessageBoxHandler handler) { s_messageBox = handler; }

    // Whether the platform offers the snapped-view screen.
    virtual bool hasSnapView() const { return false; }
    // Called once at the start of each of the program's threads.
    virtual void registerThread(int kind) { (void)kind; }
    // Where log lines go; standard error here.
    virtual void debugOutput(const char* text);

    // Game language code ("en", "de", "es-la", ...) and the two-letter country
    // of the user's network address ("" when unknown). Main thread.
    const std::string& getLanguage() const { return m_language; }
    const std::string& getCountry() const { return m_country; }

    // Ends the process at once with exit code -1 when the error flag is set.
    void release() override;

    bool touchPresent = false;
    bool accelerometerPresent = false;
    bool keyboardPresent = false;
    bool mousePresent = false;

protected:
    bool m_errorFlag = false;
    std::string m_damagedContent;
    std::string m_language = "en";
    std::string m_country;

private:
    struct LogSink {
        int id;
        LogCallback* callback;
        LogListener listener;
    };

    bool verror(const char* format, va_list args);
    void emit(const char* text);

    inline static KySys* s_instance = nullptr;
    inline static KyHook<void(const char* caption, const char* text)> s_messageBox{"KySys.messageBox"};
    uint64_t m_clockBase = 0;
    bool m_clockValid = false;
    double m_frameStep = 0.0;  // set on the main thread before other threads start
    std::atomic<uint64_t> m_frameCount{0};
    std::mutex m_logMutex;
    std::vector<LogSink> m_sinks;
    int m_nextListenerId = 1;
};
