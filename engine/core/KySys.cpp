/*
 * Keeps the process's clock, log and error exit. printf and verror format into a bounded buffer
 * and pass it to emit, which writes it out and then calls the sinks under m_logMutex. Time is a
 * monotonic counter relative to m_clockBase, so getTime gives 0 until initClock has succeeded,
 * unless a frame clock is set. An error is logged, shown in a box and recorded in m_errorFlag,
 * which release turns into an immediate exit.
 */
#include "KySys.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

KySys::KySys() { s_instance = this; }

KySys::~KySys() {
    if (s_instance == this) s_instance = nullptr;
}

// 2 s and 500000000 ns give 2500000000. The result 0 stands for failure; initClock and getTime
// both test for it.
uint64_t KySys::getPerformanceCounter() const {
    timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

bool KySys::initClock() {
    m_clockBase = getPerformanceCounter();
    m_clockValid = m_clockBase != 0;
    return m_clockValid;
}

void KySys::setFrameClock(double step) {
    m_frameStep = step > 0.0 ? step : 0.0;
    m_frameCount.store(0, std::memory_order_relaxed);
}

void KySys::advanceFrameClock() {
    if (m_frameStep > 0.0) m_frameCount.fetch_add(1, std::memory_order_relaxed);
}

double KySys::getTime() const {
    if (m_frameStep > 0.0) return double(m_frameCount.load(std::memory_order_relaxed)) * m_frameStep;
    if (!m_clockValid) return 0.0;
    uint64_t now = getPerformanceCounter();
    if (now == 0) return 0.0;
    // The signed cast turns a reading from before the base into a small negative time instead of a
    // huge one. A difference of 1500000000 gives 1.5.
    return double(int64_t(now - m_clockBase)) / double(getPerformanceFrequency());
}

void KySys::debugOutput(const char* text) { fputs(text, stderr); }

void KySys::emit(const char* text) {
    // The mutex is not recursive, so a sink must not add or remove sinks from its call. A removal
    // on another thread waits here until the sinks have returned.
    std::lock_guard<std::mutex> lock(m_logMutex);
    debugOutput(text);
    for (const LogSink& sink : m_sinks) {
        if (sink.callback)
            sink.callback->onLog(text);
        else
            sink.listener(text);
    }
}

void KySys::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

void KySys::vprintf(const char* format, va_list args) {
    char text[kMaxText + 1];
    vsnprintf(text, sizeof(text), format, args);
    emit(text);
}

int KySys::addLogListener(LogListener listener) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_sinks.push_back({m_nextListenerId, nullptr, std::move(listener)});
    return m_nextListenerId++;
}

void KySys::removeLogListener(int id) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
        // Callbacks draw their ids from the same counter, so an id that belongs to a callback is
        // passed over.
        if (it->id == id && !it->callback) {
            m_sinks.erase(it);
            return;
        }
    }
}

void KySys::addLogCallback(LogCallback* callback) {
    if (!callback) return;
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_sinks.push_back({m_nextListenerId++, callback, nullptr});
}

void KySys::removeLogCallback(LogCallback* callback) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
        if (it->callback == callback) {
            m_sinks.erase(it);
            return;
        }
    }
}

bool KySys::verror(const char* format, va_list args) {
    char text[kMaxText + 1];
    vsnprintf(text, sizeof(text), format, args);
    // The log line carries the whole (cut) message: it is formatted into its
    // own buffer so that the prefix and newline do not cut it a second time.
    char line[sizeof(text) + 16];
    // The longest line is 7 + 4095 + 1 characters plus the terminator, 4104 of the 4112 bytes.
    snprintf(line, sizeof(line), "Error: %s\n", text);
    emit(line);
    messageBox("Error", text);
    m_errorFlag = true;
    return false;
}

bool KySys::error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    verror(format, args);
    va_end(args);
    return false;
}

void KySys::exitWithError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    verror(format, args);
    va_end(args);
    release();
    std::exit(-1);  // release always exits once the flag is set
}

void KySys::messageBox(const char* caption, const char* text) {
    s_messageBox(caption, text);
}

void KySys::release() {
    if (m_errorFlag) {
        fflush(stderr);
        // _Exit runs no destructors or exit handlers, hence the explicit flush before it.
        std::_Exit(-1);
    }
}
