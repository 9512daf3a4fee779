#pragma once
// A short-lived adjustment of how an AI drives, proposed by its brain:
// activated with a pending start, it waits its reaction delay, starts, runs
// for its time and then reports itself finished; the brain stops and
// deletes it. Behaviours act through the driver's throttle override or the
// boat's performance modifiers. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class KyAiBehavior;
class KyAiInstance;

// What the behaviour factory keeps per behaviour name.
struct KyAiBehaviorEntry {
    KyAiBehavior* (*create)() = nullptr;
    float (*priority)() = nullptr;
    uint32_t nameHash = 0;
    std::string name;
};

class KyAiBehavior {
public:
    static constexpr float kEpsilon = 1.1920929e-7f;  // 2^-23

    virtual ~KyAiBehavior() = default;

    // Attaches; the reaction delay is 0.75 x the reaction time plus a draw
    // in [0, 0.25 x the reaction time).
    virtual void setInstance(KyAiInstance* instance);
    virtual void clearInstance() { m_instance = nullptr; }
    virtual void requestStart() { m_pendingStart = true; }
    virtual void start();
    // False once the behaviour has nothing more to do this tick or for good.
    virtual bool update(float dt);
    virtual void stop();

    KyAiInstance* getInstance() const { return m_instance; }
    bool isFinished() const { return m_finished; }
    bool isStopped() const { return m_stopped; }
    bool isPendingStart() const { return m_pendingStart; }
    float getReactionDelay() const { return m_reactionDelay; }
    float getTimeLeft() const { return m_timeLeft; }
    const std::string& getName() const { return m_entry.name; }
    const KyAiBehaviorEntry& getEntry() const { return m_entry; }
    void setEntry(const KyAiBehaviorEntry& entry) { m_entry = entry; }
    float getPriority() const { return m_entry.priority ? m_entry.priority() : 0.0f; }

protected:
    KyAiInstance* m_instance = nullptr;
    bool m_finished = false, m_stopped = false, m_pendingStart = false;
    float m_reactionDelay = 0.0f;
    float m_timeLeft = 0.0f;
    std::vector<float> m_saved;  // values to restore at the stop
    KyAiBehaviorEntry m_entry;
};
