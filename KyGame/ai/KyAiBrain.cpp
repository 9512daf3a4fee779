/*
 * Chooses and owns the active behaviours of one AI. A think removes the finished ones and then,
 * only during a race, calls decide, sorts the candidates and may start one more. Ticks in between
 * advance the active ones; one that finishes there stays listed until the next think.
 */
#include "KyAiBrain.h"

#include "KyAiBehaviorFactory.h"
#include "KyAiManager.h"

#include <algorithm>

KyAiBrain::~KyAiBrain() { clearActive(); }

void KyAiBrain::clearActive() {
    for (KyAiBehavior* b : m_active) KyAiBehaviorFactory::destroy(b);
    m_active.clear();
}

void KyAiBrain::init(KyAiInstance* instance) {
    m_instance = instance;
    m_candidates.clear();
    clearActive();
}

void KyAiBrain::release() {
    clearActive();
    m_candidates.clear();
}

void KyAiBrain::sortCandidates() {
    // Ascending order puts the best candidate at the back; of two equals the later one wins.
    std::stable_sort(m_candidates.begin(), m_candidates.end(), [](const KyAiBehaviorEntry& a, const KyAiBehaviorEntry& b) {
        const float pa = a.priority ? a.priority() : 0.0f;
        const float pb = b.priority ? b.priority() : 0.0f;
        return pa < pb;
    });
}

KyAiBehavior* KyAiBrain::createBestCandidate() {
    // Goes from the best down, passing over kinds that are already active.
    for (auto it = m_candidates.rbegin(); it != m_candidates.rend(); ++it) {
        const bool running = std::any_of(m_active.begin(), m_active.end(), [&](const KyAiBehavior* b) {
            return b->getEntry().nameHash == it->nameHash;
        });
        if (running) continue;
        KyAiBehavior* b = KyAiBehaviorFactory::createBehavior(*it);
        if (b) b->setInstance(m_instance);
        return b;
    }
    return nullptr;
}

void KyAiBrain::think() {
    preThink();
    removeFinished();
    const KyAiManager* manager = KyAiManager::instance();
    if (!manager || !manager->isRacing()) return;
    if (decide(~0u) <= 0) return;
    sortCandidates();
    const KyAiBehaviorEntry& best = m_candidates.back();
    const float e = best.priority ? best.priority() : 0.0f;
    // The factor lets an equal priority in: against a running 2.0 the bar is 1.98, which another
    // 2.0 passes and 1.1 does not.
    const float f = m_active.empty() ? 0.0f : 0.99f * m_active.back()->getPriority();
    if (!(e > f)) return;
    // The best may be running already, so the behaviour made here can have a lower priority than
    // e.
    KyAiBehavior* b = createBestCandidate();
    if (!b) return;
    if (b->getPriority() > KyAiBehavior::kEpsilon) {
        m_active.push_back(b);
        b->requestStart();
    } else {
        KyAiBehaviorFactory::destroy(b);
    }
}

void KyAiBrain::tickBehaviours(float dt) {
    for (size_t i = 0; i < m_active.size(); ++i) m_active[i]->update(dt);
}

void KyAiBrain::removeFinished() {
    std::vector<KyAiBehavior*> kept;
    kept.reserve(m_active.size());
    for (KyAiBehavior* b : m_active) {
        if (b->isFinished() || b->isStopped()) {
            // The stop must come before the deletion, since it puts back what the behaviour
            // changed on the boat.
            b->stop();
            KyAiBehaviorFactory::destroy(b);
        } else {
            kept.push_back(b);
        }
    }
    m_active.swap(kept);
}

bool KyAiBrain::hasBehavior(const std::string& name) const {
    return std::any_of(m_active.begin(), m_active.end(), [&](const KyAiBehavior* b) { return b->getName() == name; });
}
