/*
 * Turns clock readings into a frame step and passes it to the handlers of each enabled phase. tick
 * stores the time in a ring, derives this frame's and the previous frame's step, applies pause,
 * slow motion and holds, then lets runPhase walk the phases in the order of m_phases. Registration
 * and removal look at a phase's runningOwner to see whether it is being walked, and put off
 * changes that would disturb the walk. init must come before registration by enum value, which
 * does nothing until then. getFps reads the same ring.
 */
#include "KyTickManager.h"

#include "KySys.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kKeyO = 25;
constexpr int kKeyP = 26;
constexpr const char* kWhat = "KyTickManager";
}  // namespace

KyTickManager::KyTickManager() : m_serial(s_nextSerial++) {
    std::fill(std::begin(m_enumPhases), std::end(m_enumPhases), -1);
}

bool KyTickManager::init() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // Phase records are referenced while they run; reserve so adding never moves them.
    m_phases.reserve(std::size(kKyTickPhaseInfo) + 8);
    for (size_t i = 0; i < std::size(kKyTickPhaseInfo); ++i) {
        // The index is taken before addPhase appends, so phases added earlier are allowed for:
        // with two already present, DynamicsSync maps to 2.
        m_enumPhases[i] = int32_t(m_phases.size());
        addPhase(kKyTickPhaseInfo[i].name, kKyTickPhaseInfo[i].usesPreviousStep);
    }
    return true;
}

void KyTickManager::addPhase(const char* name, bool usesPreviousStep) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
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

KyTickManager::KyPhase* KyTickManager::findPhase(KyTickPhase phase) {
    const size_t index = size_t(phase);
    // KyTickPhase::Count is out of range, and -1 marks a phase that init has not added yet; both
    // give null.
    if (index >= std::size(m_enumPhases) || m_enumPhases[index] < 0) return nullptr;
    return &m_phases[size_t(m_enumPhases[index])];
}

KyTickManager::KyPhase* KyTickManager::findPhaseOrLog(const char* name) {
    if (KyPhase* phase = findPhase(name)) return phase;
    // A misspelt name in data or code would otherwise go unnoticed.
    if (m_loggedUnknownPhases.insert(name).second) {
        if (KySys* sys = KySys::instance())
            sys->printf("KyTickManager: no tick phase named \"%s\"; handler ignored\n", name);
        else
            std::fprintf(stderr, "KyTickManager: no tick phase named \"%s\"; handler ignored\n", name);
    }
    return nullptr;
}

void KyTickManager::addToPhase(KyPhase& phase, const void* owner, Handler handler) {
    // A null runningOwner means that the phase is not being walked, so an owner must not be null
    // itself.
    if (phase.runningOwner == nullptr)
        phase.handlers.insertOrAssign(owner, std::move(handler));
    else
        phase.pendingAdditions.emplace_back(owner, std::move(handler));
}

void KyTickManager::registerHandler(const void* owner, Handler handler, KyTickPhase phase) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (KyPhase* p = findPhase(phase)) addToPhase(*p, owner, std::move(handler));
}

void KyTickManager::registerHandler(const void* owner, Handler handler, const char* phaseName) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (KyPhase* p = findPhaseOrLog(phaseName)) addToPhase(*p, owner, std::move(handler));
}

void KyTickManager::removeFromPhase(KyPhase& phase, const void* owner) {
    if (phase.runningOwner != nullptr && phase.runningOwner == owner) {
        phase.removeRunningHandler = true;  // erased once its call has returned
    } else {
        phase.handlers.erase(owner);
        // Slot numbers must hold while the phase is walked.
        if (phase.runningOwner == nullptr) phase.handlers.compactIfSparse();
    }
    auto& pending = phase.pendingAdditions;
    // A handler registered and then unregistered during the same run must not appear when the run
    // ends.
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [owner](const auto& p) { return p.first == owner; }),
                  pending.end());
}

void KyTickManager::unregisterHandler(const void* owner, KyTickPhase phase) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (KyPhase* p = findPhase(phase)) removeFromPhase(*p, owner);
}

void KyTickManager::unregisterHandler(const void* owner, const char* phaseName) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (KyPhase* p = findPhaseOrLog(phaseName)) removeFromPhase(*p, owner);
}

void KyTickManager::unregisterHandlers(const void* owner) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    for (KyPhase& phase : m_phases) removeFromPhase(phase, owner);
}

void KyTickManager::runPhase(KyPhase& phase, float step, float previous) {
    const float s = phase.usesPreviousStep ? previous : step;
    // Slots are walked in registration order. Additions wait in the pending
    // list, so the slot count is fixed for the walk and no handler moves while
    // it runs; a removal of another owner empties its slot at once, which the
    // walk skips.
    const size_t count = phase.handlers.slotCount();
    for (size_t i = 0; i < count; ++i) {
        // The previous handler asked for its own removal. It is erased only now, because
        // destroying a function object during its own call would pull its captures from under it.
        if (phase.removeRunningHandler) {
            phase.handlers.erase(phase.runningOwner);
            phase.removeRunningHandler = false;
        }
        if (!phase.handlers.isLive(i)) continue;
        phase.runningOwner = phase.handlers.keyAt(i);
        phase.handlers.valueAt(i)(s);
    }
    // The loop handles a removal at the start of the next slot, so one requested by the last
    // handler is still open here.
    if (phase.removeRunningHandler) {
        phase.handlers.erase(phase.runningOwner);
        phase.removeRunningHandler = false;
    }
    phase.runningOwner = nullptr;
    phase.handlers.compactIfSparse();
    // Applied after the erasures, so an owner that unregisters and registers again within its own
    // call keeps the new handler. Of several additions by one owner, the last wins.
    for (auto& [owner, handler] : phase.pendingAdditions) phase.handlers.insertOrAssign(owner, std::move(handler));
    phase.pendingAdditions.clear();
}

void KyTickManager::tick() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    KySys* sys = KySys::instance();
    // Advancing before the read lets the first tick of a frame clock run see one full step: with
    // 0.02 it reads 0.02, not 0.
    if (sys) sys->advanceFrameClock();
    const double now = sys ? sys->getTime() : 0.0;
    // The ring starts zeroed, so the first difference is the whole time since the clock base.
    const double diff = now - m_timeRing[m_ringIndex];
    m_ringIndex = (m_ringIndex + 1) % kRingSize;
    m_timeRing[m_ringIndex] = now;

    m_rawStep = float(diff);
    // With a largest step of 0.1, a frame of 0.25 s counts as 0.1; a clock that went backwards
    // gives 0. A fixed step is held to the same limits.
    m_realStep = std::max(std::min(m_maxStep, m_fixedStep > 0.0f ? m_fixedStep : float(diff)), 0.0f);

    float step = m_realStep;
    float previous = m_previousStep;
    // A single step request lets one paused tick run with its normal steps and is used up by it.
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
    // Tested last, so a hold also stops a single step.
    if (m_pauseRequestCount != 0 && !ignorePauseRequests) step = previous = 0.0f;

    for (KyPhase& phase : m_phases)
        if (phase.enabled) runPhase(phase, step, previous);

    // The step is kept before pause and slow motion are applied. The next tick scales it itself;
    // storing the scaled value would slow it twice, 0.02 to 0.0002 instead of 0.002.
    m_previousStep = m_realStep;
    m_gameTime += double(step);
}

int32_t KyTickManager::getFps() const {
    const double newest = m_timeRing[m_ringIndex];
    // The slot after the newest is the oldest, 19 intervals back once the ring is full. At 0.02 s
    // each they span 0.38 s, and 19 / 0.38 gives 50.
    const double oldest = m_timeRing[(m_ringIndex + 1) % kRingSize];
    const float x = float(1.0 / ((newest - oldest) * (1.0 / 19.0)));
    // Equal times divide by zero and give infinity, which fails this test; the bounds also keep
    // the conversion to int32_t in range.
    if (!(x > -2147483520.0f && x < 2147483520.0f)) return 0;  // no interval yet
    return int32_t(x > 0.0f ? x + 0.5f : x - 0.5f);
}

void KyTickManager::onKeyPressed(int keyIndex) {
    if (keyIndex == kKeyP) {
        m_paused = !m_paused;
    } else if (keyIndex == kKeyO) {
        // While paused the key only leaves a request for the next tick; slow motion keeps its
        // setting through a pause.
        if (m_paused)
            m_singleStepRequest = true;
        else
            m_slowMotion = !m_slowMotion;
    }
}
