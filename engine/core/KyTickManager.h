#pragma once
// Runs all per-frame work: measures the frame step once per frame and calls
// the registered handlers phase by phase in a fixed order. Within a phase,
// handlers run in the order their owners first registered there, the same on
// every run. Main thread only (checked in debug and sanitizer builds).
#include "KyRegistrationList.h"
#include "KySystemComponent.h"
#include "KyThreadCheck.h"
#include "KyTickPhase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class KyPauseRequest;

class KyTickManager final : public KySystemComponentT<KyTickManager> {
public:
    static constexpr const char* kComponentName = "KyTickManager";
    static constexpr int kRingSize = 20;

    using Handler = std::function<void(float step)>;

    struct KyPhase {
        std::string name;
        KyRegistrationList<const void*, Handler> handlers;
        std::vector<std::pair<const void*, Handler>> pendingAdditions;
        bool usesPreviousStep = false;
        bool enabled = true;
        bool removeRunningHandler = false;
        const void* runningOwner = nullptr;
    };

    KyTickManager();

    // Adds the 21 phases of KyTickPhase, in its order.
    bool init();
    void preRelease() override {}

    void addPhase(const char* name, bool usesPreviousStep);
    // At most one handler per owner and phase; registering again replaces it
    // and keeps its place in the phase's order. While the phase runs,
    // additions to it wait until the end of that run.
    void registerHandler(const void* owner, Handler handler, KyTickPhase phase);
    template <typename T>
    void registerHandler(T* owner, void (T::*fn)(float), KyTickPhase phase) {
        registerHandler(owner, [owner, fn](float s) { (owner->*fn)(s); }, phase);
    }
    // By name, for data and development tools: a name that matches no phase
    // is ignored, and logged once per name.
    void registerHandler(const void* owner, Handler handler, const char* phaseName);
    template <typename T>
    void registerHandler(T* owner, void (T::*fn)(float), const char* phaseName) {
        registerHandler(owner, [owner, fn](float s) { (owner->*fn)(s); }, phaseName);
    }
    void unregisterHandler(const void* owner, KyTickPhase phase);
    void unregisterHandler(const void* owner, const char* phaseName);
    void unregisterHandlers(const void* owner);

    void tick();
    int32_t getFps() const;
    void setMaxStep(float seconds) { m_maxStep = seconds; }
    // A step above 0 replaces the clock's: every tick then advances the game
    // by exactly that much (still held to the largest step), however long
    // the frame took. 0 goes back to the clock.
    void setFixedStep(float seconds) { m_fixedStep = seconds > 0.0f ? seconds : 0.0f; }
    float getFixedStep() const { return m_fixedStep; }

    // Development keys ("P" pause, "O" single step / slow motion). The keyboard
    // never delivers development-only listeners, so these stay inert.
    void onKeyPressed(int keyIndex);
    void onKeyReleased(int) {}

    float getMaxStep() const { return m_maxStep; }
    float getRealStep() const { return m_realStep; }
    float getRawStep() const { return m_rawStep; }
    double getGameTime() const { return m_gameTime; }
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }
    bool isSlowMotion() const { return m_slowMotion; }
    void setSlowMotion(bool on) { m_slowMotion = on; }
    void requestSingleStep() { m_singleStepRequest = true; }

    // Held by code that pauses the game (KyPauseRequest), one per request.
    int32_t getPauseRequestCount() const { return m_pauseRequestCount; }
    // Set by the online race mode so pause requests do not stop time.
    bool ignorePauseRequests = false;

    // The hold count is the number of pause requests held plus the holds
    // raised by hand; time stands still while it is not 0 and the hold
    // override is off. lowerHoldCount never takes it below 0.
    int32_t getHoldCount() const { return m_pauseRequestCount; }
    void raiseHoldCount() { ++m_pauseRequestCount; }
    void lowerHoldCount() {
        if (m_pauseRequestCount > 0) --m_pauseRequestCount;
    }
    bool getHoldOverride() const { return ignorePauseRequests; }
    void setHoldOverride(bool on) { ignorePauseRequests = on; }

    KyPhase* findPhase(const char* name);
    // Null before init.
    KyPhase* findPhase(KyTickPhase phase);
    const std::vector<KyPhase>& getPhases() const { return m_phases; }

private:
    friend class KyPauseRequest;

    void runPhase(KyPhase& phase, float step, float previous);
    static void addToPhase(KyPhase& phase, const void* owner, Handler handler);
    static void removeFromPhase(KyPhase& phase, const void* owner);
    KyPhase* findPhaseOrLog(const char* name);

    float m_maxStep = 3.40282347e+38f;
    float m_fixedStep = 0.0f;
    std::vector<KyPhase> m_phases;
    bool m_paused = false;
    bool m_slowMotion = false;
    bool m_singleStepRequest = false;
    float m_realStep = 0.0f;
    float m_rawStep = 0.0f;
    float m_previousStep = 0.0f;
    double m_gameTime = 0.0;
    double m_timeRing[kRingSize] = {};
    int32_t m_ringIndex = 0;
    int32_t m_pauseRequestCount = 0;
    // Tells managers apart for pause guards, even one reusing a freed address.
    uint64_t m_serial;
    inline static uint64_t s_nextSerial = 1;
    int32_t m_enumPhases[size_t(KyTickPhase::Count)];  // index into m_phases, or -1
    std::unordered_set<std::string> m_loggedUnknownPhases;
    KyThreadCheck m_threadCheck;
};
