#pragma once
// Records the thread that owns an object and checks callers against it.
//
// A class whose header says "main thread only" (or "render thread only")
// holds a KyThreadCheck member and starts each mutator with
// KY_ASSERT_OWNER_THREAD(m_threadCheck). The owner is the thread that
// constructed the check; rebind() hands the object to the calling thread
// (for example a worker that takes over a shared block for good).
//
// The assertion is active in debug builds (no NDEBUG) and in the sanitizer
// build (KY_SANITIZE defines KY_SANITIZE_BUILD); elsewhere it compiles to
// nothing. The member itself exists in every build so the class layout never
// depends on the build type. A failed check logs the object's class, the
// function, the owning and the calling thread to standard error, then aborts:
// a mutator called from the wrong thread is a race, not a recoverable error.
#include <thread>

#if !defined(NDEBUG) || defined(KY_SANITIZE_BUILD)
#define KY_THREAD_CHECKS 1
#else
#define KY_THREAD_CHECKS 0
#endif

class KyThreadCheck {
public:
    KyThreadCheck() : m_owner(std::this_thread::get_id()) {}
    // A copied or moved-into object belongs to the thread that made it, not
    // to the source's owner.
    KyThreadCheck(const KyThreadCheck&) : KyThreadCheck() {}
    KyThreadCheck& operator=(const KyThreadCheck&) { return *this; }

    bool isOwnerThread() const { return std::this_thread::get_id() == m_owner; }
    // The calling thread becomes the owner.
    void rebind() { m_owner = std::this_thread::get_id(); }
    std::thread::id getOwner() const { return m_owner; }

    // Logs the misuse and aborts; `what` names the class and `function` the call.
    [[noreturn]] static void fail(const char* what, const char* function, std::thread::id owner);

private:
    std::thread::id m_owner;
};

#if KY_THREAD_CHECKS
#define KY_ASSERT_OWNER_THREAD(check, what)                                          \
    do {                                                                             \
        if (!(check).isOwnerThread()) KyThreadCheck::fail((what), __func__, (check).getOwner()); \
    } while (0)
#else
#define KY_ASSERT_OWNER_THREAD(check, what) \
    do {                                    \
    } while (0)
#endif
