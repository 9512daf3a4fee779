/*
 * Creates a simulated boat for a cinematic layer and leads it with a physics constraint instead of
 * placing it each frame. A start builds the boat from the variant's data, advances move just the
 * constraint's target, and a stop or the destructor tears both down. The bone queries read the
 * live boat's animated model, so they have results while a boat exists.
 */
#include "KyCinematicGameBoat.h"

#include "KyAnimatedModelInstance.h"
#include "KyBoatEntity.h"
#include "KyBoatVisual.h"
#include "KyBtTransform.h"
#include "KyDynamics.h"
#include "KyFastContainerData.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyRigidBody.h"
#include "KySkeleton.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>

#include <cfloat>

const KyTypeRecord KyCinematicGameBoat::kTypeRecord{"KyCinematicGameBoat", &KyCinematicActor::kTypeRecord};

KyCinematicGameBoat::~KyCinematicGameBoat() { destroyBoat(); }

// The prefix takes 9 characters, so a 60-character layer name is cut to 54. Layers that differ
// only after that point get equal boat names.
std::string KyCinematicGameBoat::boatName(const std::string& layerName) {
    std::string name = "CineBoat_" + layerName;
    if (name.size() > kMaxBoatName) name.resize(kMaxBoatName);
    return name;
}

void KyCinematicGameBoat::onStarted() { createBoat(); }

void KyCinematicGameBoat::createBoat() {
    // A repeated start replaces the earlier boat rather than leaking it.
    destroyBoat();
    KyJsonContainer data;
    fillBoatData(data);
    if (data.getType() != KyJsonContainer::kObject) return;
    // Written after the variant's data, so it overrides a driver type set there.
    data["Properties"]["DriverType"].putValue("Cinematic");
    const KyFastContainerData fast(data);

    KyEntity* entity = KyEntity::hooks().createEntity("KyBoatEntity");
    if (!entity || !entity->isA<KyBoatEntity>()) {
        kyLog("KyCinematicGameBoat %s: no boat entity type\n", getName().c_str());
        if (entity) entity->removeRef();
        return;
    }
    m_boat = static_cast<KyBoatEntity*>(entity);
    m_boat->setName(boatName(getName()));
    m_boat->load(fast.getRoot());
    m_boat->finishLoad(nullptr, kFnv32Basis);
    // The boat is placed before postLoad, so it enters the level at the layer's transform.
    const KyMatrix world = getWorldTransform();
    m_boat->getTransform()->setWorldTransform(world, true);
    m_boat->postLoad();
    // Paired with the decrement in destroyBoat.
    m_boat->race.disableCount += 1;

    KyDynamics* dynamics = KyDynamics::instance();
    // The boat is kept without a constraint in this case, and onAdvance then has nothing to move.
    if (!dynamics || !m_boat->isInWorld()) return;
    btRigidBody& fixed = btTypedConstraint::getFixedBody();
    const btTransform identity = btTransform::getIdentity();
    // The second body is Bullet's fixed world body, so its frame is simply the layer's world
    // matrix, while the identity frame sits at the boat's own origin.
    m_constraint = new btGeneric6DofConstraint(m_boat->getBody(), fixed, identity, identity, true);
    m_constraint->setFrames(identity, toBtTransform(world));
    // Equal limits of 0 lock x and y to the layer; the wide z range leaves the height to the
    // water.
    m_constraint->setLinearLowerLimit(btVector3(0, 0, -FLT_MAX));
    m_constraint->setLinearUpperLimit(btVector3(0, 0, FLT_MAX));
    // The setters fold each angle into [-pi, pi]: pitch and roll end up
    // free within about +-1.73 rad, the heading is locked.
    m_constraint->setAngularLowerLimit(btVector3(-FLT_MAX, -FLT_MAX, 0));
    m_constraint->setAngularUpperLimit(btVector3(FLT_MAX, FLT_MAX, 0));
    dynamics->addConstraint(m_constraint, true);
}

void KyCinematicGameBoat::onAdvance(float) {
    if (!m_constraint) return;
    m_constraint->setFrames(btTransform::getIdentity(), toBtTransform(getWorldTransform()));
}

void KyCinematicGameBoat::onStop() { destroyBoat(); }

// The constraint refers to the boat's body, so it leaves the world and is deleted before the boat
// is released. Without a boat there is no constraint either, which makes the early return enough.
void KyCinematicGameBoat::destroyBoat() {
    if (!m_boat) return;
    m_boat->race.disableCount -= 1;
    if (m_constraint) {
        if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeConstraint(m_constraint);
        delete m_constraint;
        m_constraint = nullptr;
    }
    m_boat->preRelease();
    m_boat->removeRef();
    m_boat = nullptr;
}

int32_t KyCinematicGameBoat::findBone(const char* name) const {
    if (!m_boat || !name) return -1;
    const KySkeleton* skeleton = m_boat->getVisual().getModels().getAnimatedModel().skeleton;
    return skeleton ? skeleton->getBoneIndex(name) : -1;
}

KyMatrix KyCinematicGameBoat::getBoneTransform(int32_t index) const {
    if (!m_boat || index < 0) return KyMatrix();
    const KyAnimatedModelInstance& model = m_boat->getVisual().getModels().getAnimatedModel();
    // Checks the stored matrices as well as the bone count, since the array may hold fewer than
    // the model reports.
    if (index >= model.getBoneCount() || index >= model.boneMatrices.size()) return KyMatrix();
    return model.boneMatrices[size_t(index)];
}
