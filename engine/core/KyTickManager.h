#pragma once
// Runs all per-frame work: measures the frame step once per frame and calls
// the registered handlers phase by phase in a fixed order. Main thread only.
#include "KySystemComponent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class KyTickManager final : public KySystemComponentT<KyTickManager> {
public:
    static constexpr const char* kComponentName = "KyTickManager";
    static constexpr int kRingSize = 20;

    using Handler = std::function<void(float step)>;

    struct KyPhase {
        std::string name;
        std::unordered_map<const void*, Handler> handlers{8};
        std::vector<std::pair<const void*, Handler>> pendingAdditions;
        bool usesPreviousStep = false;
        bool enabled = true;
        bool removeRunningHandler = false;
        const void* runningOwner = nullptr;
    };

    // Adds the 21 phases.
    bool init();
    void preRelease() override {}

    void addPhase(const char* name, bool usesPreviousStep);
    // An unknown phase name is ignored. At most one handler per owner and phase;
    // registering again replaces it. While the phase runs, additions to it wait
    // until the end of that run.
    void registerHandler(const void* owner, Handler handler, const char* phaseName);
    template <typename T>
    void registerHandler(T* owner, void (T::*fn)(float), const char* phaseName) {
        registerHandler(owner, [owner, fn](float s) { (owner->*fn)(s); }, phaseName);
    }
    void unregisterHandler(const void* owner, const char* phaseName);
    void unregisterHandlers(const void* owner);

    void tick();
    int32_t getFps() const;
    void setMaxStep(float seconds) { m_maxStep = seconds; }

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

    // Incremented by code that pauses the game, decremented when it resumes.
    int32_t pauseRequestCount = 0;
    // Set by the online race mode so pause requests do not stop time.
    bool ignorePauseRequests = false;

    KyPhase* findPhase(const char* name);
    const std::vector<KyPhase>& getPhases() const { return m_phases; }

private:
    void runPhase(KyPhase& phase, float step, float previous);
    static void removeFromPhase(KyPhase& phase, const void* owner);

    float m_maxStep = 3.40282347e+38f;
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
};
