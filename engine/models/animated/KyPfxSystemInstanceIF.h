#pragma once
// One running particle effect as the models see it (the particle subsystem
// sits beside them and implements it). Obtained from and returned to
// KyPfxServiceIF. Main thread, except that draw only queues commands.
#include "KyAabb.h"
#include "KyMatrix.h"
#include "KyVector3.h"
#include "KyVector4.h"

#include <cstdint>

class KyRagdollIF;
struct KyGfxDrawParams;

class KyPfxSystemInstanceIF {
public:
    // Starts emitting; a start while particles remain restarts the effect.
    virtual void start() = 0;
    // Without `hardKill` live particles finish their lives.
    virtual void stop(bool hardKill) = 0;
    virtual void tick(float dt, bool uiEffect) = 0;
    virtual void draw(const KyGfxDrawParams& params) = 0;
    virtual KyAabb getWorldBounds() const = 0;
    // Hands `ragdoll` (not owned, null to forget it) to every ragdoll-splash
    // emitter process of the effect, which then emits from its bodies;
    // answers how many processes took it.
    virtual int32_t setSplashRagdoll(KyRagdollIF* ragdoll) = 0;
    // Where the effect sits (its matrix and that matrix's Euler angles, rad),
    // how it moves and its colour; effects that do not use them ignore them.
    virtual void setTransform(const KyMatrix& transform, const KyVector3& eulerAngles) {
        (void)transform, (void)eulerAngles;
    }
    virtual void setVelocity(const KyVector3& velocity) { (void)velocity; }
    virtual void setColor(const KyVector4& color) { (void)color; }

protected:
    ~KyPfxSystemInstanceIF() = default;
};
