#pragma once
// One running copy of a KyPfxSystem definition, taken from the system pool
// of KyPfx (KyPfx::createSystemInstance) and handed back there
// (KyPfx::releaseSystemInstance). It owns one pattern instance per pattern of
// the system, in the byte-wise order of their names.
//
// States: idle (0) -> start -> running (1) -> stop or "Duration" reached ->
// stopping (2) -> no live particles left at the end of a tick -> idle. A hard
// stop goes to idle from any state and frees every particle at once; start
// from any state runs again from time 0. An idle instance's time stands
// still and its bounds stay empty.
//
// The owner writes the placement, scale and colour as often as it likes; the
// instance reads them during its tick and draw. Main thread only; draws
// queue render commands whose data are copies.
#include "KyAabb.h"
#include "KyList.h"
#include "KyListElement.h"
#include "KyMatrix.h"
#include "KyPfxPatternInstance.h"
#include "KyPfxSystemInstanceIF.h"
#include "KyVector3.h"
#include "KyVector4.h"

class KyPfxSystem;

class KyPfxSystemInstance final : public KyPfxSystemInstanceIF, public KyListElement<KyPfxSystemInstance> {
public:
    enum State : int32_t { kIdle = 0, kRunning = 1, kStopping = 2 };

    KyPfxSystemInstance() = default;
    KyPfxSystemInstance(const KyPfxSystemInstance&) = delete;
    KyPfxSystemInstance& operator=(const KyPfxSystemInstance&) = delete;
    ~KyPfxSystemInstance() = default;

    // Builds the pattern instances; false when a pool runs out or a pattern's
    // instance class exceeds its slot (the caller then destroys the rest).
    bool create();
    // Returns every pattern instance, with its process instances and
    // particles, to the pools.
    void destroy();

    void start() override;
    void stop(bool hardKill) override;
    void tick(float dt, bool ui) override;
    // Nothing while the "Pfx/Draw" switch is off.
    void draw(const KyGfxDrawParams& params) override;
    void drawShadow(const KyGfxDrawShadowParams& params);
    KyAabb getWorldBounds() const override { return m_aabb; }
    int32_t setSplashRagdoll(KyRagdollIF* ragdoll) override;
    void setTransform(const KyMatrix& transform, const KyVector3& eulerAngles) override;
    void setVelocity(const KyVector3& velocity) override { setLinearVelocity(velocity); }
    void setColor(const KyVector4& color) override { m_color = color; }

    const KyPfxSystem* getSystem() const { return m_system; }
    void setSystem(const KyPfxSystem* system) { m_system = system; }
    const KyList<KyPfxPatternInstance>& getPatternInstances() const { return m_patterns; }
    State getState() const { return State(m_state); }
    bool isRunning() const { return m_state == kRunning; }
    // Sets the state alone (time and particles untouched): how a carrying
    // particle keeps a nested effect in step with its own system.
    void setState(State state) { m_state = state; }
    // Live particles after the last tick.
    int32_t getParticleCount() const { return m_particleCount; }
    // Seconds since the last start.
    float getCurrentTime() const { return m_currentTime; }
    // World bounds of every live particle after the last tick; the empty box
    // when there are none.
    const KyAabb& getAabb() const { return m_aabb; }

    const KyMatrix& getMatrix() const { return m_matrix; }
    void setMatrix(const KyMatrix& matrix) { m_matrix = matrix; }
    // Euler angles (radians) of the same transform.
    KyVector3 getRotation() const { return {m_rotation[0], m_rotation[1], m_rotation[2]}; }
    void setRotation(const KyVector3& r) { m_rotation[0] = r.x, m_rotation[1] = r.y, m_rotation[2] = r.z; }
    // Velocity of what carries the effect, added to new "World" particles.
    KyVector3 getLinearVelocity() const { return {m_velocity[0], m_velocity[1], m_velocity[2]}; }
    void setLinearVelocity(const KyVector3& v) { m_velocity[0] = v.x, m_velocity[1] = v.y, m_velocity[2] = v.z; }
    float getScale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }
    // Tint multiplied into every particle's colour.
    const KyVector4& getColor() const { return m_color; }

private:
    // Packed so that an instance fits its 208-byte pool slot.
    const KyPfxSystem* m_system = nullptr;
    KyList<KyPfxPatternInstance> m_patterns;
    int32_t m_state = kIdle;
    int32_t m_particleCount = 0;
    KyMatrix m_matrix = KyMatrix::kIdentity;
    KyAabb m_aabb{KyVector3(), KyVector3()};
    KyVector4 m_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_velocity[3] = {0.0f, 0.0f, 0.0f};
    float m_rotation[3] = {0.0f, 0.0f, 0.0f};
    float m_currentTime = 0.0f;
    float m_scale = 1.0f;
};
