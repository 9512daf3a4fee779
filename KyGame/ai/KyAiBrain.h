#pragma once
// The decision maker of one AI instance: while the race runs it proposes
// candidate behaviours every tick, keeps the candidates sorted by priority
// and activates the best one that is not already running when it beats the
// newest active behaviour's priority by more than 1 %. Active behaviours
// tick before each think; finished ones are stopped and deleted at the
// start of the next. Main thread only.
#include "KyAiBehavior.h"

#include <string>
#include <vector>

class KyAiInstance;

class KyAiBrain {
public:
    virtual ~KyAiBrain();
    KyAiBrain() = default;
    KyAiBrain(const KyAiBrain&) = delete;
    KyAiBrain& operator=(const KyAiBrain&) = delete;

    virtual void init(KyAiInstance* instance);
    virtual void release();
    virtual void preThink() {}
    // Fills the candidate list; returns its length.
    virtual int32_t decide(uint32_t flags) = 0;
    // Stable, by ascending priority: the best ends last.
    virtual void sortCandidates();
    // From the best candidate down, the first not running yet, created and
    // attached; null when there is none.
    virtual KyAiBehavior* createBestCandidate();
    virtual void think();
    virtual void tickBehaviours(float dt);
    virtual void removeFinished();
    virtual bool hasBehavior(const std::string& name) const;

    const std::vector<KyAiBehaviorEntry>& getCandidates() const { return m_candidates; }
    const std::vector<KyAiBehavior*>& getActive() const { return m_active; }
    KyAiInstance* getInstance() const { return m_instance; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    // Seconds of the system clock at the last throttle-down decision.
    double lastThrottleDownTime = 0.0;

protected:
    void clearActive();

    KyAiInstance* m_instance = nullptr;
    std::vector<KyAiBehaviorEntry> m_candidates;
    std::vector<KyAiBehavior*> m_active;  // owned, in activation order
    std::string m_name;
};
