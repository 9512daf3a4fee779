#pragma once
// The tick phases, in the order KyTickManager runs them, and their table.
// One list: the enumeration and the names come from the same X-macro, so
// they cannot drift apart. The second column says whether the phase sees the
// previous frame's step (true) or this frame's (false).
#include <cstddef>
#include <cstdint>
#include <iterator>

#define KY_TICK_PHASES(X)    \
    X(DynamicsSync, false)   \
    X(GameMode, true)        \
    X(Network, true)         \
    X(Input, true)           \
    X(Services, true)        \
    X(EventManager, true)    \
    X(PreDecision, true)     \
    X(Decision, true)        \
    X(PostDecision, true)    \
    X(Triggers, true)        \
    X(Motion, true)          \
    X(Cinematics, true)      \
    X(Viewports, true)       \
    X(Water, false)          \
    X(Anim, true)            \
    X(Corona, true)          \
    X(DynamicsKick, false)   \
    X(Build, true)           \
    X(PostBuild, true)       \
    X(Final, true)           \
    X(Audio, true)

enum class KyTickPhase : uint8_t {
#define KY_TICK_PHASE_ENUM(name, previous) name,
    KY_TICK_PHASES(KY_TICK_PHASE_ENUM)
#undef KY_TICK_PHASE_ENUM
    Count
};

struct KyTickPhaseInfo {
    const char* name;
    bool usesPreviousStep;
};

inline constexpr KyTickPhaseInfo kKyTickPhaseInfo[] = {
#define KY_TICK_PHASE_INFO(name, previous) {#name, previous},
    KY_TICK_PHASES(KY_TICK_PHASE_INFO)
#undef KY_TICK_PHASE_INFO
};
static_assert(std::size(kKyTickPhaseInfo) == size_t(KyTickPhase::Count), "one table row per tick phase");
static_assert(std::size(kKyTickPhaseInfo) == 21);

constexpr const char* getTickPhaseName(KyTickPhase phase) {
    return size_t(phase) < std::size(kKyTickPhaseInfo) ? kKyTickPhaseInfo[size_t(phase)].name : "";
}
