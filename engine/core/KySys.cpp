#include "KySys.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

KySys::KySys() { s_instance = this; }

KySys::~KySys() {
    if (s_instance == this) s_instance = nullptr;
}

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

double KySys::getTime() const {
    if (!m_clockValid) return 0.0;
    uint64_t now = getPerformanceCounter();
    if (now == 0) return 0.0;
    return double(int64_t(now - m_clockBase)) / double(getPerformanceFrequency());
}

void KySys::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

void KySys::vprintf(const char* format, va_list args) {
    char text[4096];
    vsnprintf(text, sizeof(text), format, args);
    std::lock_guard<std::mutex> lock(m_logMutex);
    fputs(text, stderr);
    for (auto& entry : m_listeners) entry.second(text);
}

int KySys::addLogListener(LogListener listener) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_listeners.emplace_back(m_nextListenerId, std::move(listener));
    return m_nextListenerId++;
}

void KySys::removeLogListener(int id) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (it->first == id) {
            m_listeners.erase(it);
            return;
        }
    }
}

bool KySys::verror(const char* format, va_list args) {
    char text[4096];
    vsnprintf(text, sizeof(text), format, args);
    printf("Error: %s\n", text);
    showMessageBox("Error", text);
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

void KySys::showMessageBox(const char* caption, const char* text) {
    if (s_messageBox) s_messageBox(caption, text);
}

void KySys::release() {
    if (m_errorFlag) {
        fflush(stderr);
        std::_Exit(-1);
    }
}
