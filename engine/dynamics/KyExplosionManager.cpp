/*
 * Turns an explosion type into velocity changes, owner events, an effect and a sound.
 * createExplosion gathers candidate bodies with a coarse box query, then blastBody measures each
 * one exactly and decides from its flags whether to notify, push or both. The static helpers hold
 * the arithmetic for speed, direction and distance and touch no state. The type database is loaded
 * by init and serves findType until release.
 */
#include "KyExplosionManager.h"

#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyDynamics.h"
#include "KyDynamicsWorld.h"
#include "KyEntity.h"
#include "KyJsonContainer.h"
#include "KyParams.h"
#include "KyRigidBody.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kMphToMetresPerSecond = 0.44704f;
// Bodies of this inverse mass or less (static, or 8388608 kg and more) stay put.
constexpr float kMinInverseMass = 1.1920929e-7f;

// The result starts as the fallback, so a value that getValue cannot convert leaves the fallback
// in place.
float number(const KyJsonContainer& value, float fallback) {
    float out = fallback;
    value.getValue(out);
    return out;
}

// 0 up to `low`, 1 from `high` on, linear between.
float ramp(float x, float low, float high) {
    // Testing the low end first keeps the division below from ever seeing equal bounds: with both
    // at 5, x = 5 gives 0 and x = 5.1 gives 1.
    if (x <= low) return 0.0f;
    if (x >= high) return 1.0f;
    return (x - low) / (high - low);
}

class KyCollectBodies final : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        if (KyRigidBody* body = KyRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject)))
            bodies.push_back(body);
        return true;
    }
    std::vector<KyRigidBody*> bodies;
};

}  // namespace

bool KyExplosionManager::init() {
    if (KyAssetFactory* factory = KyAssetFactory::instance()) m_db = factory->createAsset<KyDBAsset>("ExplosionDB");
    return true;
}

void KyExplosionManager::release() {
    if (m_db)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_db);
    m_db = nullptr;
}

const KyJsonContainer& KyExplosionManager::findType(const char* name) const {
    if (!m_db || !name || !*name) return KyJsonContainer::null;
    return m_db->getData()[name];
}

// Mass only selects a speed between the two limits; nothing is divided by it. With masses 10 to
// 110 kg and 20 to 10 mph, a 60 kg body gets 15 mph, or 6.7 m/s. Halfway between the inner and
// outer radius that halves to 3.35 m/s.
float KyExplosionManager::throwSpeed(const KyJsonContainer& impulse, float mass, float distance) {
    if (impulse.getType() != KyJsonContainer::kObject) return 0.0f;
    const float f = ramp(distance, number(impulse["InnerRadius"], 0.0f), number(impulse["OuterRadius"], 0.0f));
    const float g = ramp(mass, number(impulse["MinMass"], 0.0f), number(impulse["MaxMass"], 0.0f));
    const float minMassImpulse = number(impulse["MinMassImpulse"], 0.0f);
    const float maxMassImpulse = number(impulse["MaxMassImpulse"], 0.0f);
    return (minMassImpulse + (maxMassImpulse - minMassImpulse) * g) * kMphToMetresPerSecond * (1.0f - f);
}

KyVector3 KyExplosionManager::throwDirection(const KyVector3& centre, const KyVector3& position) {
    const float dx = position.x - centre.x, dy = position.y - centre.y, dz = position.z - centre.z;
    const float h = std::sqrt(dx * dx + dy * dy);
    // The upward part is at least as long as the horizontal one. An offset of (3, 0, 1) becomes
    // (3, 0, 3) before scaling, and (3, 0, -4) becomes (3, 0, 4), so a body below the centre is
    // thrown up too.
    const float up = std::max(h, std::fabs(dz));
    const float length = std::sqrt(h * h + up * up);
    // A body whose centre is the blast's has no direction away from it.
    if (!(length > 0.0f)) return KyVector3(0.0f, 0.0f, 1.0f);
    return KyVector3(dx / length, dy / length, up / length);
}

float KyExplosionManager::distanceToBody(const KyRigidBody& body, const KyVector3& point) {
    btVector3 boxMin, boxMax;
    // The box is taken in the body's own space and the point is brought there, so the box turns
    // with the body instead of growing as a world-aligned one would.
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), boxMin, boxMax);
    const btVector3 local = body.getWorldTransform().invXform(btVector3(point.x, point.y, point.z));
    btVector3 outside(0, 0, 0);
    // Each axis adds only what lies beyond the box. For a box of ±1, the local point (4, 5, 0)
    // leaves (3, 4, 0), a distance of 5.
    for (int i = 0; i < 3; ++i) {
        if (local[i] < boxMin[i])
            outside[i] = boxMin[i] - local[i];
        else if (local[i] > boxMax[i])
            outside[i] = local[i] - boxMax[i];
    }
    return outside.length();
}

void KyExplosionManager::createExplosion(const KyMatrix& transform, const KyJsonContainer& type, KyEntity* source) {
    const KyVector3 c = transform.getTranslation();
    const float reach = number(type["OuterRadius"], 0.0f);

    KyDynamics* dynamics = KyDynamics::instance();
    if (KyDynamicsWorld* world = dynamics ? dynamics->getDynamicsWorld() : nullptr) {
        // Collected first: an owner's event handler may change the broadphase.
        KyCollectBodies found;
        // This query is a cube, whose corners lie about 1.73 times the reach away. blastBody
        // therefore repeats the test with the true distance.
        world->getBroadphase()->aabbTest(btVector3(c.x - reach, c.y - reach, c.z - reach),
                                         btVector3(c.x + reach, c.y + reach, c.z + reach), found);
        for (KyRigidBody* body : found.bodies) blastBody(*body, c, reach, type, source);
    }

    const char* pfx = type["Pfx"].asCString();
    if (*pfx && hooks().startEffect) hooks().startEffect(pfx, transform);

    const char* sfx = type["Sfx"].asCString();
    if (*sfx && hooks().playSound3d)
        hooks().playSound3d(sfx, c, number(type["SfxVolDB"], 0.0f), number(type["SfxMinDist"], -1.0f),
                            number(type["SfxMaxDist"], -1.0f));
}

void KyExplosionManager::blastBody(KyRigidBody& body, const KyVector3& centre, float reach,
                                   const KyJsonContainer& type, KyEntity* source) {
    const uint32_t flags = body.extendedFlags;
    if (!(flags & (kKyBodyExplosionEvent | kKyBodyExplosionPush))) return;
    const float d = distanceToBody(body, centre);
    // A body exactly at the reach is left out, and a reach of 0 affects nothing, even a body
    // around the centre.
    if (d >= reach) return;

    // The owner hears of the blast before the push, so its handler still sees the old velocity.
    // The flags were copied earlier, but the mass is read afterwards, so a handler's change to it
    // counts.
    if ((flags & kKyBodyExplosionEvent) && body.owner) {
        KyParams params;
        params.addVector3(centre);
        params.addFloat(d);
        params.addPointer(&type);
        params.addEntity(source);
        body.owner->getEventMap().dispatch("OnExplosion", params);
    }

    const KyJsonContainer& impulse = type["Impulse"];
    if ((flags & kKyBodyExplosionPush) && body.getInvMass() > kMinInverseMass &&
        impulse.getType() == KyJsonContainer::kObject) {
        const float speed = throwSpeed(impulse, 1.0f / body.getInvMass(), d);
        const btVector3& origin = body.getWorldTransform().getOrigin();
        const KyVector3 dir = throwDirection(centre, KyVector3(origin.x(), origin.y(), origin.z()));
        // The speed is added to the present motion, so successive blasts accumulate.
        body.setLinearVelocity(body.getLinearVelocity() + btVector3(dir.x, dir.y, dir.z) * speed);
        // A sleeping body would not be moved by its new velocity until something woke it.
        body.activate();
    }
}
