/*
 * Runs a stored job on a background thread, using two flags under one mutex and one condition
 * variable for both directions. A kick raises m_work; the thread runs the job unlocked, clears the
 * flag and signals back to waitDone. quit waits for that hand-back before it raises m_quit and
 * joins.
 */
#include "KyWorker.h"

#include <pthread.h>

namespace {
constexpr const char* kWhat = "KyWorker";
}

bool KyWorker::start(const char* name, Job onExit) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (m_thread.joinable()) return false;
    m_name = std::string(name ? name : "").substr(0, 15);  // the kernel's limit, with its NUL
    m_onExit = std::move(onExit);
    // No thread exists yet, so the flags need no lock here; constructing the std::thread makes
    // these writes visible to it.
    m_work = false;
    m_quit = false;
    m_thread = std::thread(&KyWorker::threadProc, this);
    return true;
}

void KyWorker::kick() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // m_work is a flag and not a counter, so a second kick before the first job ends would merge
    // with it.
    waitDone();
    if (!m_thread.joinable()) {
        if (m_job) m_job();
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_doneCount;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_work = true;
    }
    m_kicked = true;
    m_condition.notify_all();
}

void KyWorker::waitDone() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (!m_kicked) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return !m_work; });
    m_kicked = false;
}

void KyWorker::quit() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (!m_thread.joinable()) return;
    waitDone();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_condition.notify_all();
    m_thread.join();
    m_quit = false;
}

uint64_t KyWorker::getDoneCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_doneCount;
}

void KyWorker::threadProc() {
    if (!m_name.empty()) pthread_setname_np(pthread_self(), m_name.c_str());
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_condition.wait(lock, [this] { return m_work || m_quit; });
        if (!m_work) break;  // quit: the kicking side waits for done first, so no job is lost
        lock.unlock();
        if (m_job) m_job();
        lock.lock();
        m_work = false;
        ++m_doneCount;
        m_condition.notify_all();
    }
    lock.unlock();
    if (m_onExit) m_onExit();
}
