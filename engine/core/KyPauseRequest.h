#pragma once
// One request to stop game time, held for the guard's lifetime: game code
// that pauses the game (pause menu, pop-ups, tips, end-of-race screens)
// holds a KyPauseRequest while it shows, and time runs again once every
// request is gone. While any request is held the tick manager hands every
// phase a step of 0, unless the online race mode ignores pause requests.
//
// The guard remembers the tick manager it counted on and gives its request
// back only while that manager is still the current one: a guard that
// outlives its manager lowers no other manager's count. Main thread only,
// like the tick manager.
#include <cstdint>

class KyTickManager;

class KyPauseRequest {
public:
    // Holds a request on the current tick manager; none when there is none.
    KyPauseRequest();
    ~KyPauseRequest() { release(); }
    KyPauseRequest(const KyPauseRequest&) = delete;
    KyPauseRequest& operator=(const KyPauseRequest&) = delete;
    KyPauseRequest(KyPauseRequest&& other) noexcept : m_manager(other.m_manager), m_serial(other.m_serial) {
        other.m_manager = nullptr;
    }
    KyPauseRequest& operator=(KyPauseRequest&& other) noexcept;

    // Gives the request back early; later calls do nothing.
    void release();
    bool isHeld() const { return m_manager != nullptr; }

private:
    KyTickManager* m_manager = nullptr;
    uint64_t m_serial = 0;  // the manager's, as it may be gone by release
};
