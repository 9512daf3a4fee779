#pragma once
// A local human stand-in driver: plays a script of timed control steps, or,
// without one, reads the input channels of pad 0 ("Throttle" minus "Brake",
// "Steering", "Boost", "Recover"). It counts the rumble it is asked for so
// runs and tests can see collisions and splashes; the character (model,
// pose, ragdoll) is the driver entity's. Main thread, except
// rumbleCollision (physics thread).
#include "KyDriverEntity.h"

#include <atomic>
#include <string>
#include <vector>

class KyJsonContainer;

class KyBoatTestDriver final : public KyDriverEntity {
public:
    struct Step {
        float duration = 0.0f;  // s
        float throttle = 0.0f;  // [-1, 1]
        float steering = 0.0f;  // [-1, 1], positive turns right
        bool boost = false;
        bool recover = false;   // requested in the step's first tick only
    };

    explicit KyBoatTestDriver(KyBoatEntity& boat) : KyDriverEntity(boat) {}

    // An array of {"Time": s, "Throttle", "Steering", "Boost", "Recover"};
    // absent keys read 0 / false. False (script unchanged, reason in error)
    // when it is no array, a step is no object, or a time is negative or
    // not finite, or a control lies outside [-1, 1].
    static bool parseScript(const KyJsonContainer& data, std::vector<Step>& out, std::string& error);
    // Starts playing from the beginning; after the last step the controls
    // rest at 0. An empty script reads the input channels again.
    void setScript(std::vector<Step> script);
    bool hasScript() const { return !m_script.empty(); }
    bool isScriptDone() const { return m_step >= m_script.size(); }

    // The controls, then the character's own tick.
    void tick(float dt) override;
    bool isHuman() const override { return true; }
    bool isLocal() const override { return true; }
    void rumbleCollision(float impact) override;
    void rumbleSplash(float amount) override { lastSplashRumble = amount; }

    std::atomic<float> lastCollisionRumble{0.0f};
    std::atomic<int> collisionRumbles{0};
    float lastSplashRumble = 0.0f;

private:
    void writeControls(float dt);

    std::vector<Step> m_script;
    size_t m_step = 0;
    float m_stepTime = 0.0f;
    bool m_stepStarted = false;
};
