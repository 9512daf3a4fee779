#pragma once
// One worker thread that runs a job once per kick, and the hand-over of the
// block of state the job shares with the thread that kicks it.
//
// Ownership of the shared block: between kick() and the return of the next
// waitDone() (or kick(), or quit()) the block belongs to the worker's job;
// otherwise it belongs to the kicking thread. So the kicking thread kicks
// once a frame, and every call of its own that reads or changes the shared
// state first calls waitDone(). The mutex is not held while the job runs;
// the hand-over itself is what orders the two threads' accesses (everything
// written before kick() is seen by the job, everything the job wrote is seen
// after waitDone()).
//
// Users: the render-command queue (one frame's sort and draw per kick); the
// physics step (kick in "DynamicsKick", waitDone in "DynamicsSync" and before
// any change to the world) and the water renderer follow the same pattern.
//
// A worker that was never started runs each kicked job at once on the
// kicking thread, so a caller can keep one code path with or without a
// thread. kick, waitDone, start and quit belong to the thread that
// constructed the worker (checked in debug and sanitizer builds).
#include "KyThreadCheck.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class KyWorker {
public:
    using Job = std::function<void()>;

    // `job` runs once per kick: on the worker thread once started, else on
    // the kicking thread inside kick.
    explicit KyWorker(Job job) : m_job(std::move(job)) {}
    // Quits: waits for a running job, then joins the thread.
    ~KyWorker() { quit(); }
    KyWorker(const KyWorker&) = delete;
    KyWorker& operator=(const KyWorker&) = delete;

    // Starts the thread. `name` labels it for debuggers and profilers (cut to
    // 15 characters); `onExit`, when given, runs on it once, after the last
    // job, before the thread ends (per-thread clean-up of libraries). False,
    // and nothing changes, when it already runs.
    bool start(const char* name, Job onExit = Job());
    // Waits for the previous job, then hands the shared block to the worker
    // and wakes it. Without a thread, runs the job here and now.
    void kick();
    // Returns once the job of the last kick has finished; the shared block is
    // the caller's again. At once when nothing is kicked.
    void waitDone();
    // Lets a running job finish, then stops and joins the thread. Nothing
    // when not started. start may be called again afterwards.
    void quit();

    bool hasThread() const { return m_thread.joinable(); }
    // True from a kick until the waitDone (or kick, quit) after it: the
    // shared block is the worker's.
    bool isKicked() const { return m_kicked; }
    // Jobs finished since construction (each kick's job counts once).
    uint64_t getDoneCount() const;

private:
    void threadProc();

    Job m_job;
    Job m_onExit;
    std::string m_name;
    std::thread m_thread;
    bool m_kicked = false;  // kicking thread only
    KyThreadCheck m_threadCheck;

    // The flags and the count only under the mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_work = false;
    bool m_quit = false;
    uint64_t m_doneCount = 0;
};
