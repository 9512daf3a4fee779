#pragma once
// The break rules the game's breakable props share: the body flags they
// use, marking a break from the physics worker, and whether an explosion
// reaches far enough to break them.
#include <cstdint>

#include <string>

class KyEntity;
struct KyMatrix;
class KyScriptComponent;
struct KyPropTuning;
class KyParams;
class KyRigidBody;
class KyRigidBodyComponent;
struct KyVector3;

class KyPropBreak {
public:
    // Extended body flags: skipped by the boats' wall ray test (1) and told
    // of explosions (8).
    static constexpr uint32_t kPropBodyFlags = 1u | 8u;
    // A partner body with this extended flag breaks props on any touch.
    static constexpr uint32_t kBreaksPropsOnTouch = 2u;
    // The physics library's no-contact-response collision flag.
    static constexpr int kNoContactResponse = 4;

    static bool hasContactResponse(const KyRigidBody& body);
    // Sets or clears the no-contact-response flag on the component (and its body).
    static void setContactResponse(KyRigidBodyComponent& component, bool respond);
    // What a shattered prop tells the world: "OnBreak" (with the breaker when
    // there is one), the breaker's camera shake, the effect at `pfxAt` and
    // the sound at `soundAt`.
    static void announce(KyScriptComponent& script, KyEntity* breaker, const KyPropTuning& tuning,
                         const std::string& pfxName, const KyMatrix& pfxAt, float scale, const KyVector3& velocity,
                         const std::string& sfxName, const KyVector3& soundAt);
    static bool explosionBreaks(const KyParams& params, const KyVector3& position, KyVector3& direction,
                                float& speed);
};
