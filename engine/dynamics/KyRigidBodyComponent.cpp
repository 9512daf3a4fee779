/*
 * Gives an entity a physics body built from editable properties: shape type, sizes, surface,
 * damping and an optional collision mesh. createRigidBody gathers the stored settings into a shape
 * and a KyRigidBody, and addToWorld and removeFromWorld hand that body to the dynamics service and
 * take it back. Changing a watched property runs refresh, which throws the body away and builds it
 * again, in the world if it was there before. The setters store their value first and then pass it
 * to the body if there is one, so they work before the body exists. Baked sun shades per mesh
 * vertex travel with triangle meshes.
 */
#include "KyRigidBodyComponent.h"

#include "KyBasicProperty.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyBitFieldProperty.h"
#include "KyBtTransform.h"
#include "KyCamera.h"
#include "KyCollisionMesh.h"
#include "KyDynamics.h"
#include "KyDynamicsDrawCollision.h"
#include "KyDynamicsWorld.h"
#include "KyEntity.h"
#include "KyGfxUtil.h"
#include "KyLightUtil.h"
#include "KyMotionComponent.h"
#include "KyOptimizedBvh.h"
#include "KyRigidBody.h"
#include "KyStaticIntEnumProperty.h"
#include "KySurfaceTypeNameProperty.h"
#include "KyStridingMesh.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <cmath>

const KyTypeRecord KyRigidBodyComponent::kTypeRecord{"KyRigidBodyComponent", &KyComponent::kTypeRecord};

// A new shape needs an entry above the null one, a case in createShape and in drawCollision, and
// one in shapeScaling if it cannot take a different scale on each axis.
const KyStaticIntEnumProperty::Entry KyRigidBodyComponent::kCollisionTypeNames[] = {
    {"none", KyRigidBodyComponent::kNone},
    {"sphere", KyRigidBodyComponent::kSphere},
    {"box", KyRigidBodyComponent::kBox},
    {"cylinder x", KyRigidBodyComponent::kCylinderX},
    {"cylinder y", KyRigidBodyComponent::kCylinderY},
    {"cylinder z", KyRigidBodyComponent::kCylinderZ},
    {"convex hull", KyRigidBodyComponent::kConvexHull},
    {"triangle mesh", KyRigidBodyComponent::kTriangleMesh},
    {nullptr, 0},
};

namespace {

using KyRigidBodyFloat = KyBasicProperty<float, KyProperty::kFloat>;
using KyRigidBodyVector = KyBasicProperty<KyVector3, KyProperty::kVector3>;
using KyRigidBodyBool = KyBasicProperty<bool, KyProperty::kBool>;

// Ties a property to refresh, so that an edit rebuilds the body. The pointer comes back with its
// own type, which lets the call wrap the new property inside p.add.
template <typename P>
P* rigidBodyWatched(KyRigidBodyComponent* owner, P* property) {
    property->notify = true;
    property->setWatcher(owner, &KyRigidBodyComponent::refresh);
    return property;
}

btVector3 rigidBodyBt(const KyVector3& v) { return btVector3(v.x, v.y, v.z); }

// The physics library wants a rotation and a translation: the entity's
// scale reaches the body through the shape's local scaling instead.
KyMatrix rigidBodyUnscaledMatrix(const KyMatrix& world) {
    KyMatrix m = world;
    for (int r = 0; r < 3; ++r) {
        const KyVector3 axis = m.getRow(r);
        const float length = axis.length();
        // A row of length zero is left as it is, since dividing by its length would fill the
        // matrix with invalid numbers. A row (0, 3, 0) becomes (0, 1, 0); the translation row is
        // not touched.
        if (length > 0.0f) m.setRow(r, axis * (1.0f / length), 0.0f);
    }
    return m;
}

btTransform rigidBodyUnscaled(const KyMatrix& world) { return toBtTransform(rigidBodyUnscaledMatrix(world)); }

KyMatrix rigidBodyTranslation(const KyVector3& t) {
    KyMatrix m;
    m.setTranslation(t);
    return m;
}

KyMatrix rigidBodyScale(const KyVector3& s) {
    KyMatrix m;
    m.m[0][0] = s.x;
    m.m[1][1] = s.y;
    m.m[2][2] = s.z;
    return m;
}
}  // namespace


KyRigidBodyComponent::KyRigidBodyComponent(KyEntity* owner) : KyComponent(owner) {
    KyProperties& p = m_properties;
    p.add(rigidBodyWatched(this, new KyStaticIntEnumProperty("Collision Type", collisionType, kCollisionTypeNames)));
    m_meshProperty = p.add(
        rigidBodyWatched(this, new KyAssetProperty<KyCollisionMeshAsset>("Collision Mesh Asset", meshAssetName)));
    p.add(rigidBodyWatched(this, new KyRigidBodyVector("Collision Size", size)));
    p.add(rigidBodyWatched(this, new KyRigidBodyFloat("Collision Radius", radius)));
    p.add(rigidBodyWatched(this, new KyRigidBodyFloat("Collision Height", height)));
    p.add(rigidBodyWatched(this, new KySurfaceTypeNameProperty("Surface Type", surfaceTypeName)));
    // Not watched, like "Initially Active" below: createRigidBody reads both from the component
    // when it builds a body, so an edit does not force a rebuild.
    p.add(new KyBitFieldProperty("Not Corona", m_extendedFlags, kKyBodyNotCorona));
    p.add(rigidBodyWatched(this, new KyRigidBodyVector("Collision Offset", collisionOffset)));
    p.add(rigidBodyWatched(this, new KyRigidBodyFloat("Linear Damping", linearDamping)));
    p.add(rigidBodyWatched(this, new KyRigidBodyFloat("Angular Damping", angularDamping)));
    p.add(rigidBodyWatched(this, new KyRigidBodyFloat("Linear Sleeping Threshold", linearSleepingThreshold)));
    p.add(rigidBodyWatched(this, new KyRigidBodyFloat("Angular Sleeping Threshold", angularSleepingThreshold)));
    p.add(new KyRigidBodyBool("Initially Active", initiallyActive));
}

KyRigidBodyComponent::~KyRigidBodyComponent() {
    removeFromWorld();
    destroyRigidBody();
}

// World scale of the owner, or one on each axis when there is no owner or no transform.
KyVector3 KyRigidBodyComponent::ownerScale() const {
    const KyTransformComponent* t = getOwner() ? getOwner()->getTransform() : nullptr;
    return t ? t->getWorldScale() : KyVector3(1.0f, 1.0f, 1.0f);
}

// Round shapes must stay round, so the axes that share a radius take the larger of their scales.
// With a scale of (1, 2, 3) a sphere gets (3, 3, 3) and a cylinder along X gets (1, 3, 3). Boxes
// and meshes keep the scale unchanged.
KyVector3 KyRigidBodyComponent::shapeScaling(int type, const KyVector3& s) {
    switch (type) {
        case kSphere: {
            const float m = std::max({s.x, s.y, s.z});
            return KyVector3(m, m, m);
        }
        case kCylinderX: {
            const float n = std::max(s.y, s.z);
            return KyVector3(s.x, n, n);
        }
        case kCylinderY: {
            const float n = std::max(s.x, s.z);
            return KyVector3(n, s.y, n);
        }
        case kCylinderZ: {
            const float n = std::max(s.x, s.y);
            return KyVector3(n, n, s.z);
        }
        default:
            return s;
    }
}

void KyRigidBodyComponent::refresh() {
    // Remembered before removeFromWorld clears it; it decides whether the new body goes back into
    // the world.
    const bool wasAdded = m_added;
    removeFromWorld();
    const bool hadBody = m_body != nullptr;
    destroyRigidBody();
    // Without a body there is nothing to rebuild: property changes made before the first
    // createRigidBody only store their values.
    if (!hadBody) return;
    createRigidBody();
    if (wasAdded) addToWorld();
}

// Replaces any earlier body and leaves the new one outside the world; addToWorld is a separate
// step. No body results for type "none" or when a mesh type has no mesh loaded, and addToWorld
// then does nothing.
void KyRigidBodyComponent::createRigidBody() {
    destroyRigidBody();
    const KyCollisionMesh* mesh = nullptr;
    if (collisionType == kConvexHull || collisionType == kTriangleMesh) {
        const KyCollisionMeshAsset* asset = getMeshAsset();
        mesh = asset ? asset->getCollisionMesh() : nullptr;
        if (!mesh) return;
        // The shape reads its triangles through this object, so it is a member that lives as long
        // as the shape.
        m_striding = std::make_unique<KyStridingMesh>(mesh);
    }

    const KyVector3 scaling = shapeScaling(collisionType, ownerScale());
    m_shape = createShape(collisionType, radius, size, height, m_striding.get(), mesh);
    if (!m_shape) {
        m_striding.reset();
        return;
    }

    // The body's origin is its centre of mass, so the shape is shifted by the difference. An
    // offset of (0, 0, 1) with a centre of (0, 0, 0.25) puts the shape at (0, 0, 0.75) in the
    // body. A difference of zero saves the compound.
    const KyVector3 offset = collisionOffset - m_centerOfMass;
    if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f) {
        auto compound = std::make_unique<btCompoundShape>(true);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), rigidBodyBt(offset)), m_shape.get());
        // The compound only points at its child and does not own it, so the child is kept here.
        // From now on m_shape is the outer shape, the one the body uses.
        m_innerShape = std::move(m_shape);
        m_shape = std::move(compound);
    }
    // Set on the outer shape after wrapping, so a compound passes the scale to its child and also
    // scales the child's offset: 0.5 under a scale of 2 becomes 1.
    if (scaling.x != 1.0f || scaling.y != 1.0f || scaling.z != 1.0f) m_shape->setLocalScaling(rigidBodyBt(scaling));

    btVector3 inertia(0, 0, 0);
    // Must follow the scaling, because inertia depends on the final size. Mass zero means a static
    // body, whose inertia stays zero; a bare triangle mesh cannot compute one at all.
    if (m_mass > 0.0f) m_shape->calculateLocalInertia(m_mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(m_mass, m_motionState, m_shape.get(), inertia);
    const KyTransformComponent* t = getOwner() ? getOwner()->getTransform() : nullptr;
    // Counts only without a motion state: when there is one, the physics library takes the
    // starting pose from it.
    if (t) info.m_startWorldTransform = rigidBodyUnscaled(t->getWorldTransform());
    m_body = std::make_unique<KyRigidBody>(info, getOwner(), m_collisionGroup, m_collisionMask);
    // Replaces the flags the library's constructor derived from the mass, so m_collisionFlags must
    // already carry the right static bit; setMass keeps it in step.
    m_body->setCollisionFlags(m_collisionFlags);
    m_body->extendedFlags = m_extendedFlags;
    m_body->contactCallback = m_contactCallback;
    const KyDynamics* dynamics = KyDynamics::instance();
    m_body->surfaceType = dynamics && !surfaceTypeName.empty() ? dynamics->getSurfaceTypeIndex(surfaceTypeName.c_str())
                                                               : 0;
    if (dynamics) m_body->setGravity(rigidBodyBt(dynamics->getGravity()));
    m_body->setDamping(linearDamping, angularDamping);
    m_body->setSleepingThresholds(linearSleepingThreshold, angularSleepingThreshold);
    if (!initiallyActive) m_body->setActivationState(ISLAND_SLEEPING);
    // An outdated bake (another vertex count) carries no shades.
    if (collisionType == kTriangleMesh && !m_shadeValues.empty() &&
        m_shadeValues.size() == size_t(mesh->getVertices().size()))
        m_body->shadeValues = m_shadeValues.data();
}

// Builds the bare shape, without offset or scale, which createRigidBody adds. Sizes are full
// lengths while the library wants half extents: a cylinder along X of height 2 and radius 0.5 is
// given (1, 0.5, 0.5). The striding object and the mesh must outlive the shape.
std::unique_ptr<btCollisionShape> KyRigidBodyComponent::createShape(int type, float radius, const KyVector3& size,
                                                                   float height, KyStridingMesh* striding,
                                                                   const KyCollisionMesh* mesh) {
    const bool meshType = type == kConvexHull || type == kTriangleMesh;
    if (meshType && (!striding || !mesh)) return nullptr;
    switch (type) {
        case kSphere: return std::make_unique<btSphereShape>(radius);
        case kBox: return std::make_unique<btBoxShape>(rigidBodyBt(size * 0.5f));
        case kCylinderX: return std::make_unique<btCylinderShapeX>(btVector3(height * 0.5f, radius, radius));
        case kCylinderY: return std::make_unique<btCylinderShape>(btVector3(radius, height * 0.5f, radius));
        case kCylinderZ: return std::make_unique<btCylinderShapeZ>(btVector3(radius, radius, height * 0.5f));
        case kConvexHull: return std::make_unique<btConvexTriangleMeshShape>(striding, true);
        case kTriangleMesh: {
            // The last argument stops the library from building its own tree; the one stored with
            // the mesh is lent to the shape on the next line and stays the mesh's property.
            auto shape = std::make_unique<btBvhTriangleMeshShape>(striding, true, false);
            shape->setOptimizedBvh(mesh->getBvh(), btVector3(1, 1, 1));
            // Lets code that holds only the shape get back to the collision mesh.
            shape->setUserPointer(const_cast<KyCollisionMesh*>(mesh));
            return shape;
        }
        default: return nullptr;
    }
}

void KyRigidBodyComponent::destroyRigidBody() {
    if (m_added) removeFromWorld();
    // The order follows who points at whom: the body uses the shape, a compound uses its inner
    // shape, and a mesh shape uses the striding object. Each user goes before what it uses.
    m_body.reset();
    m_shape.reset();
    m_innerShape.reset();
    m_striding.reset();
}

void KyRigidBodyComponent::addToWorld() {
    // m_added is true only while the body is registered, so repeated calls add it once. If the
    // dynamics service is absent the flag stays false and a later call can try again.
    if (m_added || !m_body) return;
    KyDynamics* dynamics = KyDynamics::instance();
    if (!dynamics) return;
    dynamics->addRigidBody(m_body.get());
    m_added = true;
}

void KyRigidBodyComponent::removeFromWorld() {
    if (!m_added) return;
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeRigidBody(m_body.get());
    m_added = false;
}

void KyRigidBodyComponent::activate() {
    // Without forcing, the library leaves static and kinematic bodies as they are.
    if (m_body) m_body->activate(false);
}

void KyRigidBodyComponent::deactivate() {
    if (!m_body) return;
    const int state = m_body->getActivationState();
    // A body set never to sleep, or taken out of simulation, keeps that state instead of being put
    // to sleep.
    if (state == DISABLE_DEACTIVATION || state == DISABLE_SIMULATION) return;
    m_body->setActivationState(ISLAND_SLEEPING);
}

// Needs both body and shape, so callers test m_body first; createRigidBody makes the two together.
// Run it after any change of mass or scale, as the inertia depends on both.
void KyRigidBodyComponent::updateMassProps() {
    btVector3 inertia(0, 0, 0);
    if (m_mass > 0.0f) m_shape->calculateLocalInertia(m_mass, inertia);
    m_body->setMassProps(m_mass, inertia);
}

void KyRigidBodyComponent::setMass(float mass) {
    // Negative masses become zero, which stands for a static body. The static flag is kept in
    // m_collisionFlags as well, so the next createRigidBody agrees with the mass.
    m_mass = std::max(mass, 0.0f);
    if (m_mass != 0.0f)
        m_collisionFlags &= ~btCollisionObject::CF_STATIC_OBJECT;
    else
        m_collisionFlags |= btCollisionObject::CF_STATIC_OBJECT;
    if (m_body) updateMassProps();
}

// The scale is held by the shape alone: a later rebuild takes it from the owner's transform again.
void KyRigidBodyComponent::setScale(const KyVector3& scale) {
    if (!m_body) return;
    m_shape->setLocalScaling(rigidBodyBt(scale));
    updateMassProps();
    // The broadphase holds its own box for the body, which still has the old size until it is
    // updated here.
    if (m_added)
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->getDynamicsWorld()->updateSingleAabb(m_body.get());
}

void KyRigidBodyComponent::setCenterOfMass(const KyVector3& centre) {
    m_centerOfMass = centre;
    // The centre is built into the shape's offset, so moving it takes a whole new body.
    if (m_body) refresh();
}

void KyRigidBodyComponent::setCollisionFlags(int flags) {
    m_collisionFlags = flags;
    if (m_body) m_body->setCollisionFlags(flags);
}

void KyRigidBodyComponent::setCollisionGroup(uint16_t group) {
    m_collisionGroup = group;
    // Goes through the body's own setter, which also updates the broadphase and its pairs when the
    // body is in the world. The mask below works the same way.
    if (m_body) m_body->setCollisionGroup(group);
}

void KyRigidBodyComponent::setCollisionMask(uint16_t mask) {
    m_collisionMask = mask;
    if (m_body) m_body->setCollisionMask(mask);
}

void KyRigidBodyComponent::setExtendedFlags(uint32_t flags) {
    m_extendedFlags = flags;
    if (m_body) m_body->extendedFlags = flags;
}

void KyRigidBodyComponent::setContactCallback(KyRigidBodyContactCallback* callback) {
    m_contactCallback = callback;
    if (m_body) m_body->contactCallback = callback;
}

// The state is only pointed at, never deleted here, so it must live as long as a body uses it. A
// new state moves the body to its pose at once; null leaves the body where it is.
void KyRigidBodyComponent::setMotionState(btMotionState* state) {
    m_motionState = state;
    if (!m_body) return;
    m_body->setMotionState(state);
    if (state) {
        btTransform world;
        state->getWorldTransform(world);
        m_body->setWorldTransform(world);
    }
}

void KyRigidBodyComponent::setTransform(const KyMatrix& world) {
    if (!m_body) return;
    // The centre of mass is moved first and the entity's matrix acts on it, scale included: a
    // centre of (0, 0, 1) under an unrotated entity at x = 10 with scale 2 puts the body at (10,
    // 0, 2).
    const btTransform t = rigidBodyUnscaled(rigidBodyTranslation(m_centerOfMass) * world);
    // Cleared before the pose is set, because the library copies the current velocities for
    // interpolation at that moment.
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
    m_body->setCenterOfMassTransform(t);
}

// Copies velocities and pose from the motion component. Its transform is taken as the body's own
// pose, with no centre-of-mass shift added.
void KyRigidBodyComponent::syncFromTransform(const KyMotionComponent& motion) {
    if (!m_body) return;
    m_body->setLinearVelocity(rigidBodyBt(motion.linearVelocity));
    m_body->setAngularVelocity(rigidBodyBt(motion.angularVelocity));
    m_body->setCenterOfMassTransform(rigidBodyUnscaled(motion.transform));
    // Brings the broadphase box to the new place now, without waiting for a step.
    if (m_added)
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->getDynamicsWorld()->updateSingleAabb(m_body.get());
}

// Writes a 32-bit vertex count and then one shade byte per vertex, in mesh order, which is what
// onLoadBaked reads. False means nothing was written.
bool KyRigidBodyComponent::onBake(KyBinaryDataWriter& writer) {
    m_shadeValues.clear();
    const KyCollisionMeshAsset* asset = getMeshAsset();
    const KyCollisionMesh* mesh = asset ? asset->getCollisionMesh() : nullptr;
    const KyTransformComponent* t = getOwner() ? getOwner()->getTransform() : nullptr;
    if (collisionType != kTriangleMesh || !mesh || !t) return false;
    // The scale acts first, so the offset is not scaled here.
    const KyMatrix m = rigidBodyScale(ownerScale()) * rigidBodyTranslation(collisionOffset) *
                       rigidBodyUnscaledMatrix(t->getWorldTransform());
    // Lights and occluders come from the whole entity tree, so other entities can shade this mesh
    // too.
    const KyEntity* root = getOwner()->getRootEntity();
    if (!root) root = getOwner();
    KyLightUtil::KyLightInfo info(mesh->getAabb(), m);
    KyLightUtil::gatherLights(root, info);
    KyLightUtil::gatherOccluders(root, nullptr, info);
    // Every vertex faces the sun: only what hides it counts.
    const KyVector3 towardsSun = -info.directionalDirection;
    m_shadeValues.resize(size_t(mesh->getVertices().size()));
    for (int32_t i = 0; i < mesh->getVertices().size(); ++i) {
        const KyVector3 p = m.transformPoint(mesh->getVertices()[i]);
        // Clamped because a value outside 0..1 would wrap around in the byte below. A shade of 0.5
        // gives 127.5 and is stored as 128.
        const float shade = std::clamp(KyLightUtil::calcLight(p, towardsSun, info, true).w, 0.0f, 1.0f);
        m_shadeValues[size_t(i)] = uint8_t(std::lround(shade * 255.0f));
    }
    if (m_shadeValues.empty()) return false;
    writer.writeValue(uint32_t(m_shadeValues.size()));
    writer.writeData(m_shadeValues.data(), int32_t(m_shadeValues.size()));
    return true;
}

void KyRigidBodyComponent::onLoadBaked(KyBinaryDataReader& reader) {
    m_shadeValues.clear();
    uint32_t count = 0;
    // Each shade is one byte, so a count larger than the bytes left is broken data and is refused
    // before any memory is reserved for it.
    if (!reader.read(count) || count > uint32_t(reader.remaining())) return;
    m_shadeValues.resize(count);
    if (!reader.readData(m_shadeValues.data(), int32_t(count))) m_shadeValues.clear();
}

// Draws from the properties and the owner's transform, not from the body, so the shape shows even
// when no body has been created.
void KyRigidBodyComponent::drawCollision(const KyColor& color, const KyCamera& camera) const {
    const KyTransformComponent* t = getOwner() ? getOwner()->getTransform() : nullptr;
    KyGfxUtil* gfx = KyGfxUtil::instance();
    if (collisionType == kNone || !t || !gfx) return;
    const KyMatrix scale = rigidBodyScale(shapeScaling(collisionType, ownerScale()));
    KyMatrix turn;
    // The cylinder is drawn along Z, so the X and Y types get a quarter turn onto their own axis
    // before the scale is applied.
    if (collisionType == kCylinderX) turn = KyMatrix::rotationY(1.5707964f);
    if (collisionType == kCylinderY) turn = KyMatrix::rotationX(1.5707964f);
    // The offset is scaled with the shape.
    const KyMatrix model =
        rigidBodyTranslation(collisionOffset) * turn * scale * rigidBodyUnscaledMatrix(t->getWorldTransform());
    const KyMatrix& viewProj = camera.getViewProjection();
    const KyVector3 light(0.0f, 0.0f, -1.0f);
    switch (collisionType) {
        case kSphere: gfx->drawSphereSolid(color, radius, 16, 16, model, viewProj, light); break;
        case kBox: gfx->drawAabbSolid(color, KyAabb(size * -0.5f, size * 0.5f), model, viewProj, light); break;
        case kCylinderX:
        case kCylinderY:
        case kCylinderZ: gfx->drawCylinderSolid(color, height, radius, 16, model, viewProj, light); break;
        case kConvexHull:
        case kTriangleMesh: {
            const KyCollisionMeshAsset* asset = getMeshAsset();
            if (asset && asset->getCollisionMesh())
                KyDynamicsDrawCollision::drawMesh(*asset->getCollisionMesh(), model, viewProj);
            break;
        }
        default: break;
    }
}
