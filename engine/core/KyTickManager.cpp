#include "KyTickManager.h"

#include "KySys.h"

#include <algorithm>
#include <cstring>

namespace {
struct PhaseDef {
    const char* name;
    bool usesPreviousStep;
};
// "DynamicsSync", "Water" and "DynamicsKick" see this frame's step; the rest
// see the previous frame's.
constexpr PhaseDef kPhases[] = {
    {"DynamicsSync", false}, {"GameMode", true},     {"Network", true},      {"Input", true},
    {"Services", true},      {"EventManager", true}, {"PreDecision", true},  {"Decision", true},
    {"PostDecision", true},  {"Triggers", true},     {"Motion", true},       {"Cinematics", true},
    {"Viewports", true},     {"Water", false},       {"Anim", true},         {"Corona", true},
    {"DynamicsKick", false}, {"Build", true},        {"PostBuild", true},    {"Final", true},
    {"Audio", true},
};
constexpr int kKeyO = 25;
constexpr int kKeyP = 26;
}  // namespace

bool KyTickManager::init() {
    // Phase records are referenced while they run; reserve so adding never moves them.
    m_phases.reserve(std::size(kPhases) + 8);
    for (const PhaseDef& def : kPhases) addPhase(def.name, def.usesPreviousStep);
    return true;
}

void KyTickManager::addPhase(const char* name, bool usesPreviousStep) {
    KyPhase phase;
    phase.name = name;
    phase.usesPreviousStep = usesPreviousStep;
    m_phases.push_back(std::move(phase));
}

KyTickManager::KyPhase* KyTickManager::findPhase(const char* name) {
    for (KyPhase& phase : m_phases)
        if (phase.name == name) return &phase;
    return nullptr;
}

void KyTickManager::registerHandler(const void* owner, Handler handler, const char* phaseName) {
    KyPhase* phase = findPhase(phaseName);
    if (!phase) return;
    if (phase->runningOwner == nullptr)
        phase->handlers[owner] = std::move(handler);
    else
        phase->pendingAdditions.emplace_back(owner, std::move(handler));
}

void KyTickManager::removeFromPhase(KyPhase& phase, const void* owner) {
    if (phase.runningOwner != nullptr && phase.runningOwner == owner)
        phase.removeRunningHandler = true;  // erased once its call has returned
    else
        phase.handlers.erase(owner);
    auto& pending = phase.pendingAdditions;
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [owner](const auto& p) { return p.first == owner; }),
                  pending.end());
}

void KyTickManager::unregisterHandler(const void* owner, const char* phaseName) {
    if (KyPhase* phase = findPhase(phaseName)) removeFromPhase(*phase, owner);
}

void KyTickManager::unregisterHandlers(const void* owner) {
    for (KyPhase& phase : m_phases) removeFromPhase(phase, owner);
}

void KyTickManager::runPhase(KyPhase& phase, float step, float previous) {
    const float s = phase.usesPreviousStep ? previous : step;
    // Other owners' handlers removed during the walk are erased at once, which
    // leaves the current iterator valid; additions wait in the pending list, so
    // the map never rehashes while it is walked.
    for (auto it = phase.handlers.begin(); it != phase.handlers.end();) {
        if (phase.removeRunningHandler) {
            phase.handlers.erase(phase.runningOwner);
            phase.removeRunningHandler = false;
        }
        phase.runningOwner = it->first;
        it->second(s);
        ++it;
    }
    if (phase.removeRunningHandler) {
        phase.handlers.erase(phase.runningOwner);
        phase.removeRunningHandler = false;
    }
    phase.runningOwner = nullptr;
    for (auto& [owner, handler] : phase.pendingAdditions) phase.handlers[owner] = std::move(handler);
    phase.pendingAdditions.clear();
}

void KyTickManager::tick() {
    KySys* sys = KySys::instance();
    const double now = sys ? sys->getTime() : 0.0;
    const double diff = now - m_timeRing[m_ringIndex];
    m_ringIndex = (m_ringIndex + 1) % kRingSize;
    m_timeRing[m_ringIndex] = now;

    m_rawStep = float(diff);
    m_realStep = std::max(std::min(m_maxStep, float(diff)), 0.0f);

    float step = m_realStep;
    float previous = m_previousStep;
    if (m_paused) {
        if (m_singleStepRequest)
            m_singleStepRequest = false;
        else
            step = previous = 0.0f;
    }
    if (m_slowMotion) {
        step *= 0.1f;
        previous *= 0.1f;
    }
    if (pauseRequestCount != 0 && !ignorePauseRequests) step = previous = 0.0f;

    for (KyPhase& phase : m_phases)
        if (phase.enabled) runPhase(phase, step, previous);

    m_previousStep = m_realStep;
    m_gameTime += double(step);
}

int32_t KyTickManager::getFps() const {
    const double newest = m_timeRing[m_ringIndex];
    const double oldest = m_timeRing[(m_ringIndex + 1) % kRingSize];
    const float x = float(1.0 / ((newest - oldest) * (1.0 / 19.0)));
    if (!(x > -2147483520.0f && x < 2147483520.0f)) return 0;  // no interval yet
    return int32_t(x > 0.0f ? x + 0.5f : x - 0.5f);
}

void KyTickManager::onKeyPressed(int keyIndex) {
    if (keyIndex == kKeyP) {
        m_paused = !m_paused;
    } else if (keyIndex == kKeyO) {
        if (m_paused)
            m_singleStepRequest = true;
        else
            m_slowMotion = !m_slowMotion;
    }
}
