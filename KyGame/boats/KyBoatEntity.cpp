/*
 * Binds a boat's rigid body, hull, engine, camera, visual and driver together. Loading creates the
 * driver, reads the boat data and rebuilds the collision shape; enterPlay then puts the body into
 * the world and registers the decision tick. During a physics step the boat adds its forces,
 * onContact leaves flags behind and setWorldTransform carries the body's pose back to the model.
 * tickDecision acts on those flags, ticks driver, hull and engine in that order and hands copies
 * to the visual and the camera. The model's origin and the body's centre differ, so poses cross
 * through bodyPose and modelPose.
 */
#include "KyBoatEntity.h"
#include "KyBoatPerformance.h"
#include "KyInstigatorComponent.h"
#include "KyTriggerInstigatorTypes.h"

#include "KyAssetFactory.h"
#include "KyBasicProperty.h"
#include "KyAlEventInstance.h"
#include "KyBestWakeFinder.h"
#include "KyBoatDriver.h"
#include "KyBoatTestDriver.h"
#include "KyAnimatedModelInstance.h"
#include "KyBoatVisual.h"
#include "KyCinematicDriver.h"
#include "KyDriverEntity.h"
#include "KyHumanDriver.h"
#include "KyBtTransform.h"
#include "KyContactImpulse.h"
#include "KyContactInfo.h"
#include "KyConfigManager.h"
#include "KyDBAsset.h"
#include "KyDataUtil.h"
#include "KyDynamics.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyRand.h"
#include "KyRigidBody.h"
#include "KyStringProperty.h"
#include "KyTickManager.h"
#include "KyWallPenetrationRayTestResult.h"
#include "KyWater.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

namespace {
// The shortest rotation axis the anchor spring still divides by.
constexpr float kBoatEpsilon = 1.1920929e-7f;

btVector3 boatBt(const KyVector3& v) { return {v.x, v.y, v.z}; }
KyVector3 boatKy(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

// The physics library's transform as a model matrix (row vectors).
KyMatrix boatMatrix(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    KyMatrix m = KyMatrix::kIdentity;
    // Indices are swapped because Bullet keeps the axes in columns and the model matrix keeps them
    // in rows.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = float(b[c][r]);
    m.setTranslation(boatKy(t.getOrigin()));
    return m;
}

// The model pose moved by the body centre (in the model's axes).
btTransform bodyPose(const KyMatrix& model, const KyVector3& centre) {
    KyMatrix m = model;
    // The rotation is shared and only the origin moves: with a centre of (0, 0, 0.1) an unturned
    // model at height 2 has its body at 2.1.
    m.setTranslation(model.transformPoint(centre));
    return toBtTransform(m);
}

// The inverse of bodyPose, provided both get the same centre. After the centre changes, the body
// must be placed anew from the model, as onLoad does through onTransformChanged.
KyMatrix modelPose(const btTransform& body, const KyVector3& centre) {
    KyMatrix m = boatMatrix(body);
    m.setTranslation(boatKy(body.getOrigin() - body.getBasis() * boatBt(centre)));
    return m;
}

float horizontalSpeed(const btVector3& v) { return std::sqrt(float(v.x() * v.x() + v.y() * v.y())); }

void readFloat(const KyJsonContainer& c, float& out) { KyDataUtil::getValue(c, out); }
}  // namespace

const KyTypeRecord KyBoatEntity::kTypeRecord{"KyBoatEntity", &KyTransformEntity::kTypeRecord};

KyBoatEntity::Hooks& KyBoatEntity::hooks() {
    static Hooks h;
    return h;
}

void KyBoatConstants::read(const KyJsonContainer& db) {
    const KyJsonContainer& b = db["Boat"];
    readFloat(b["KillPlane"], killPlane);
    readFloat(b["BeachedSpeedThreshold"], beachedSpeedThreshold);
    readFloat(b["BeachedTimeInAirThreshold"], beachedTimeInAirThreshold);
    // The database gives mph while the member holds m/s; the member is written only when the key
    // could be read.
    float crashMph = crashSpeed * KyBoatEntity::kMsToMph;
    if (KyDataUtil::getValue(b["CrashSpeed"], crashMph)) crashSpeed = crashMph * KyBoatEntity::kMphToMs;
    readFloat(b["BoostStartSpeedFactor"], boostStartSpeedFactor);
    readFloat(b["HumanAiCollisionAdvantage"], humanAiCollisionAdvantage);
    readFloat(b["AnchorSpringCoefficient"], anchorSpringCoefficient);
    readFloat(b["FinishedDampingCoefficient"], finishedDampingCoefficient);
    KyDataUtil::getValue(db["Game"]["NumBoatStatLevels"], numBoatStatLevels);
    KyDataUtil::getValue(b["BoostPadSfx"], boostPadSfx);
    KyDataUtil::getValue(b["TransformOpenSfx"], transformOpenSfx);
    KyDataUtil::getValue(b["TransformCloseSfx"], transformCloseSfx);
}

KyBoatEntity::KyBoatEntity()
    : m_visual(std::make_unique<KyBoatVisual>(*this)), m_hull(*this), m_engine(*this),
      m_collisionBox(KyVector3(-1.0f, -2.0f, -0.3f), KyVector3(1.0f, 2.0f, 0.5f)) {
    KyProperties& p = getProperties();
    using ColorProperty = KyBasicProperty<KyColor, KyProperty::kColor>;
    p.add(new KyStringProperty("DriverType", driverType));
    p.add(new KyStringProperty("NetGameId", netGameId));
    p.add(new KyStringProperty("Boat", boatName));
    p.add(new KyStringProperty("Driver", driverName));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Accel", statAccel));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Speed", statSpeed));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Handling", statHandling));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Boost", statBoost));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("BoostStartAbility", boostStartAbility));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("DraftingAbility", draftingAbility));
    p.add(new KyStringProperty("OpponentName", opponentName));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("StatLevel", statLevel));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("StuntBoostAbility", stuntBoostAbility));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("OwnAllStunts", ownAllStunts));
    p.add(new KyStringProperty("Skin", skin));
    p.add(new ColorProperty("Color1", paintColors[0]));
    p.add(new ColorProperty("Color2", paintColors[1]));
    p.add(new ColorProperty("Color3", paintColors[2]));
    p.add(new KyStringProperty("DecalName", decalName));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("DecalNumber", decalNumber));
    p.add(new KyStringProperty("DisplayName", displayName));
    // Ties the body to the transform: when the callback runs, the body takes the model's pose and
    // loses its velocities.
    getTransform()->setChangeCallback([this] { onTransformChanged(); });
    m_instigator = addComponent(new KyInstigatorComponent(this));

    // An empty compound stands in until rebuildShape has data, since the body needs a shape from
    // the start.
    m_compound = new btCompoundShape(true);
    // The entity is also the body's motion state: Bullet asks getWorldTransform for the starting
    // pose and reports movement through setWorldTransform.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, this, m_compound, btVector3(0, 0, 0));
    m_body = std::make_unique<KyRigidBody>(info, this, kKyCollisionBoat, kAllGroups);
    m_body->contactCallback = this;
    m_body->extendedFlags = kBodyFlags;
    // A sleeping body would ignore the forces added in each step, so a boat at rest must stay
    // awake.
    m_body->setActivationState(DISABLE_DEACTIVATION);

    getEventMap().registerHandler("OnCameraShake", [this](const KyParams& params) {
        // The accessor hands out the parameters in sequence. They are read in separate
        // declarations because the order in which call arguments are evaluated is not fixed.
        KyParams::KyAccessor a(params);
        const float magnitude = a.getFloat(), duration = a.getFloat();
        const float falloff = a.getFloat(), frequency = a.getFloat();
        m_camera.shake(magnitude, duration, falloff, frequency);
    });
    getEventMap().registerHandler("OnExplosion", [this](const KyParams& params) { onExplosion(params); });

    // Without the asset factory or the "ConstantDB" asset the constants keep their defaults.
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        if (factory->doesAssetExist<KyDBAsset>("ConstantDB")) {
            if (KyDBAsset* db = factory->createAsset<KyDBAsset>("ConstantDB")) {
                constants.read(db->getData());
                m_visual->readConstants(db->getData());
                factory->releaseAsset(db);
            }
        }
    }
}

// Order matters: the body leaves the world before anything is destroyed, the visual and the driver
// go while the rest of the boat still exists, and the body goes before the shapes it points to.
KyBoatEntity::~KyBoatEntity() {
    leavePlay();
    // leavePlay returns early for a boat that is not in play, so the sounds are ended here as
    // well.
    m_engine.stopSound();
    m_visual.reset();
    m_driverEntity = nullptr;
    m_driver.reset();
    m_body.reset();
    releaseShapes();
}

void KyBoatEntity::releaseShapes() {
    // A btCompoundShape does not own its children, hence the separate deletes. The pointers are
    // cleared so that a second call deletes nothing.
    delete m_compound;
    delete m_box;
    delete m_sphere;
    m_compound = nullptr;
    m_box = nullptr;
    m_sphere = nullptr;
}

void KyBoatEntity::onLoad(const KyFastContainer&) {
    // The driver comes first because the engine data picks its sound by the kind of driver. The
    // pose comes last because the new data may have moved the body centre.
    createDriver();
    reloadData();
    onTransformChanged();
}

void KyBoatEntity::loadProperties(const KyJsonContainer& properties) {
    getProperties().loadJson(properties);
    onLoad(KyFastContainer());
}

namespace {
std::map<std::string, KyBoatEntity::DriverFactory>& driverFactories() {
    // Created on first use, so a type may be registered during static initialisation of another
    // source file.
    static std::map<std::string, KyBoatEntity::DriverFactory> factories;
    return factories;
}
}  // namespace

void KyBoatEntity::registerDriverType(const std::string& type, DriverFactory factory) {
    // An empty factory removes the type again.
    if (factory) driverFactories()[type] = factory;
    else driverFactories().erase(type);
}

bool KyBoatEntity::createDriver() {
    // Cleared first, because it points into the driver that the next line destroys.
    m_driverEntity = nullptr;
    m_driver.reset();
    const auto it = driverFactories().find(driverType);
    // Registered factories win over the built-in names, so registering "Human" replaces the
    // standard driver.
    if (it != driverFactories().end()) m_driver = it->second(*this);
    else if (driverType == "Human") m_driver = std::make_unique<KyHumanDriver>(*this);
    else if (driverType == "Cinematic") m_driver = std::make_unique<KyCinematicDriver>(*this);
    m_refused = !m_driver;
    // A second, non-owning pointer to the same driver; it is null for drivers of another class and
    // when there is no driver.
    m_driverEntity = dynamic_cast<KyDriverEntity*>(m_driver.get());
    if (m_refused)
        kyLog("KyBoatEntity %s: no driver class for \"DriverType\" \"%s\"; the boat stays out of play\n",
              getName().c_str(), driverType.c_str());
    return !m_refused;
}

void KyBoatEntity::setDriver(std::unique_ptr<KyBoatDriver> driver) {
    // In play the old driver is told to leave before it is destroyed, and the new one is told to
    // enter once it is in place. Out of play, enterPlay does the latter.
    if (m_driverEntity && m_inPlay) m_driverEntity->onPreRelease();
    m_driver = std::move(driver);
    m_driverEntity = dynamic_cast<KyDriverEntity*>(m_driver.get());
    m_refused = !m_driver;
    if (m_driverEntity && m_inPlay) m_driverEntity->onPostLoad();
}

void KyBoatEntity::reloadData() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory || !factory->doesAssetExist<KyDBAsset>("BoatDB")) {
        kyLog("KyBoatEntity %s: no \"BoatDB\"\n", getName().c_str());
        return;
    }
    KyDBAsset* db = factory->createAsset<KyDBAsset>("BoatDB");
    if (!db) return;
    reloadData(db->getData());
    factory->releaseAsset(db);
}

void KyBoatEntity::reloadData(const KyJsonContainer& boatDB) {
    // Mass and centre start from zero on each reload. Other values hold what an earlier load gave
    // them if neither entry names them.
    m_mass = 0.0f;
    m_bodyCentre = KyVector3();
    m_pfx.stop();
    // "Default" is applied first and the boat's own entry on top, so an entry needs just the keys
    // in which it differs.
    applyBoatData(boatDB["Default"]);
    if (boatName != "Default") applyBoatData(boatDB[boatName]);
    // Needs the box and the mass read above; hull and engine are initialised afterwards from the
    // finished settings.
    rebuildShape();
    KyBoatPerformance::apply(*this);
    m_hull.init();
    m_engine.init();
    m_visual->loadModels();
    // The clip is added to the loaded models, so loadModels has to run before it.
    m_transform.setControl(m_visual->getModels().addClip(m_transformAnimation));
    m_transform.setSounds(constants.transformOpenSfx, constants.transformCloseSfx);
    if (m_driverEntity) m_driverEntity->setDriver(driverName);
    applyPaint();
    // The effects were stopped before their settings changed and start again only for a boat in
    // play.
    if (m_inPlay) m_pfx.start();
}

void KyBoatEntity::applyBoatData(const KyJsonContainer& e) {
    KyDataUtil::getValue(e["Collision Box"], m_collisionBox);
    KyDataUtil::getValue(e["Collision Sphere Offset"], m_sphereOffset);
    readFloat(e["Collision Sphere Radius"], m_sphereRadius);
    KyDataUtil::getValue(e["Surface Type"], m_surfaceType);
    readFloat(e["Mass"], m_mass);
    readFloat(e["InertiaFactor"], m_inertiaFactor);
    KyDataUtil::getValue(e["Transform Anim"], m_transformAnimation);
    readFloat(e["Transform Time"], m_transformTime);
    // A part whose object is missing is not loaded at all and keeps what "Default" gave it; the
    // visual gets the whole entry and picks from it.
    if (e.hasMember("Hull")) m_hull.load(e["Hull"]);
    if (e.hasMember("Engine")) m_engine.load(e["Engine"]);
    if (e.hasMember("Camera")) m_camera.load(e["Camera"]);
    m_visual->load(e);
    if (e.hasMember("Pfx")) m_pfx.load(e["Pfx"]);
}

void KyBoatEntity::rebuildShape() {
    // The body leaves the world while its shape is replaced, so the world never holds deleted
    // shapes, and returns only if it was there before.
    const bool wasInWorld = m_inWorld;
    if (wasInWorld) removeFromWorld();
    releaseShapes();
    const KyVector3 size = m_collisionBox.max - m_collisionBox.min;
    const KyVector3 centre = (m_collisionBox.min + m_collisionBox.max) * 0.5f;
    m_compound = new btCompoundShape(true);
    // Bullet takes half extents: the constructor's box, 2 by 4 by 0.8 m, becomes (1, 2, 0.4)
    // around the centre (0, 0, 0.1).
    m_box = new btBoxShape(boatBt(size * 0.5f));
    m_sphere = new btSphereShape(m_sphereRadius);
    btTransform local = btTransform::getIdentity();
    m_compound->addChildShape(local, m_box);
    // The box sits at the compound's origin, which makes the body's origin the box centre. The
    // sphere's offset is in model space and is shifted to match: a height of 0.5 becomes 0.4 with
    // that box.
    local.setOrigin(boatBt(m_sphereOffset - centre));
    m_compound->addChildShape(local, m_sphere);
    m_bodyCentre = centre;

    const float m = m_mass;
    // The inertia of a solid box, scaled by the factor. For 1200 kg, factor 1 and a size of (2, 4,
    // 0.8), k is 100 and the inertia is (1664, 464, 2000).
    const float k = m_inertiaFactor * m / 12.0f;
    const btVector3 inertia(k * (size.y * size.y + size.z * size.z), k * (size.x * size.x + size.z * size.z),
                            k * (size.x * size.x + size.y * size.y));
    m_body->setCollisionShape(m_compound);
    // Bullet treats a mass of 0 as an immovable body, which is what a boat without "Mass" in
    // either entry gets.
    m_body->setMassProps(m, inertia);
    m_body->updateInertiaTensor();
    if (KyDynamics* dynamics = KyDynamics::instance()) {
        m_body->setSurfaceType(m_surfaceType.c_str());
        // Set after the mass, since Bullet stores gravity as a force worked out from the mass of
        // the moment.
        m_body->setGravity(boatBt(dynamics->getGravity()));
    }
    m_body->extendedFlags = kBodyFlags;
    // Boats close on each other at up to twice their top speed, a third of a
    // metre in one sub-step: past a tenth of a metre the world predicts the
    // touch instead of finding the hulls already inside each other.
    m_body->setCcdMotionThreshold(kContinuousMotion);
    if (wasInWorld) addToWorld();
}

// --- Play -------------------------------------------------------------------

void KyBoatEntity::onPostLoad() { enterPlay(); }
void KyBoatEntity::onPreRelease() { leavePlay(); }

void KyBoatEntity::enterPlay() {
    // Entering twice would register the tick handler twice.
    if (m_inPlay) return;
    if (m_refused || !m_driver) {
        kyLog("KyBoatEntity %s: refused, not put into play\n", getName().c_str());
        return;
    }
    m_inPlay = true;
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyBoatEntity::tickDecision, KyTickPhase::Decision);
    addToWorld();
    m_visual->enterPlay();
    if (m_driverEntity) m_driverEntity->onPostLoad();
    // Screenshots for print draw the full model at any distance.
    if (KyConfigManager* config = KyConfigManager::instance(); config && config->getBool("HighQualityScreenShots")) {
        m_visual->staticModelStartDistance = FLT_MAX;
        m_visual->drawDistance = FLT_MAX;
        m_visual->getAnimatedModel().setLodDistances(FLT_MAX, FLT_MAX);
    }
    m_camera.snap();
    m_engine.startSound();
    // Drawn anew on each entry; getSteering uses it to let finished AI boats veer off by different
    // amounts and to different sides.
    m_steeringBias = KyRand::global().range(-0.5f, 0.5f);
    m_pfx.start();
    if (hooks().enteredPlay) hooks().enteredPlay(*this);
    // The mask reflects the driver and race.racer as they stand here; a later change of either
    // does not update it by itself.
    m_instigator->setMask(computeInstigatorMask());
    // A sphere of half the box width around the box centre; the ends of a long hull reach beyond
    // it.
    m_instigator->radius = (m_collisionBox.max.x - m_collisionBox.min.x) * 0.5f;
    m_instigator->offset = (m_collisionBox.min + m_collisionBox.max) * 0.5f;
    m_instigator->enable();
}

// The bits add up: a local racer that is no nuisance gets "Any Boat", both competitor bits and
// both racer bits. A boat without a driver counts as a competitor, but not as a local one.
uint32_t KyBoatEntity::computeInstigatorMask() const {
    uint32_t mask = getTriggerInstigatorMask("Any Boat");
    const bool local = m_driver && m_driver->isLocal();
    if (m_driver && m_driver->isNuisance()) mask |= getTriggerInstigatorMask("Nuisance Boat");
    else mask |= getTriggerInstigatorMask("Any Competitor") | (local ? getTriggerInstigatorMask("Local Competitor") : 0u);
    if (race.racer) mask |= getTriggerInstigatorMask("Any Racer") | (local ? getTriggerInstigatorMask("Local Racer") : 0u);
    return mask;
}

void KyBoatEntity::leavePlay() {
    if (!m_inPlay) return;
    // Cleared before the teardown, so a second call, such as the one from the destructor after
    // onPreRelease, does nothing.
    m_inPlay = false;
    m_instigator->disable();
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    if (m_driverEntity) m_driverEntity->onPreRelease();
    m_visual->leavePlay();
    removeFromWorld();
    m_engine.stopSound();
    m_pfx.stop();
    if (hooks().leftPlay) hooks().leftPlay(*this);
}

void KyBoatEntity::addToWorld() {
    KyDynamics* dynamics = KyDynamics::instance();
    // The flag makes repeated calls harmless: the body and the step callback are added once.
    // Without a physics world the boat stays out of it.
    if (m_inWorld || !dynamics) return;
    dynamics->addRigidBody(m_body.get());
    dynamics->addStepCallback(this);
    m_inWorld = true;
}

void KyBoatEntity::removeFromWorld() {
    KyDynamics* dynamics = KyDynamics::instance();
    if (!m_inWorld || !dynamics) return;
    dynamics->removeRigidBody(m_body.get());
    dynamics->removeStepCallback(this);
    m_inWorld = false;
}

// --- Pose ---------------------------------------------------------------------

const KyMatrix& KyBoatEntity::getModelTransform() const { return getTransform()->getWorldTransform(); }

void KyBoatEntity::onTransformChanged() {
    const KyMatrix& model = getModelTransform();
    // The model leads and the body follows. The interpolation pose and velocities are reset too,
    // or Bullet would blend from the old place.
    const btTransform pose = bodyPose(model, m_bodyCentre);
    m_body->setCenterOfMassTransform(pose);
    m_body->setInterpolationWorldTransform(pose);
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
    m_body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    m_body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    m_camera.snap();
    m_instigator->snapPosition();
    // An anchored boat takes the new pose as its rest pose; otherwise the spring would drag it
    // back to the old one.
    if (m_anchored) {
        m_anchorPosition = model.getTranslation();
        m_anchorRotation = KyMathUtil::matrixToEulerAngles(model);
    }
}

void KyBoatEntity::setModelTransform(const KyMatrix& transform) {
    getTransform()->setWorldTransform(transform, false);
    onTransformChanged();
}

void KyBoatEntity::getWorldTransform(btTransform& worldTransform) const {
    worldTransform = bodyPose(getModelTransform(), m_bodyCentre);
}

// Bullet calls this with the body's new pose. For the local human the move is checked first; for
// other drivers it goes straight to the model.
void KyBoatEntity::setWorldTransform(const btTransform& worldTransform) {
    KyMatrix model = modelPose(worldTransform, m_bodyCentre);
    if (m_driver && m_driver->isHuman() && m_driver->isLocal()) {
        // A move of more than half the box width in one step may have
        // tunnelled through a wall: the boat stays where it was, turned,
        // and loses the velocity into the wall.
        const KyVector3 from = getModelTransform().transformPoint(m_bodyCentre);
        const KyVector3 to = model.transformPoint(m_bodyCentre);
        const float halfWidth = (m_collisionBox.max.x - m_collisionBox.min.x) * 0.5f;
        if (distance(from, to) > halfWidth) {
            KyWallPenetrationRayTestResult result;
            KyDynamicsRayTest::test(from, to, result, 0);
            if (result.hit) {
                const btVector3 n = boatBt(result.normal);
                const btVector3 v = m_body->getLinearVelocity();
                // Takes away just the part of the velocity along the normal: (10, 3, 0) against a
                // wall with normal (-1, 0, 0) becomes (0, 3, 0), so the boat slides on along the
                // wall.
                m_body->setLinearVelocity(v - n * n.dot(v));
                model.setTranslation(getModelTransform().getTranslation());
                // The body has to go back as well, or the next step would start from the far side
                // of the wall. Its pose is worked out again because the new rotation moves the
                // centre relative to the model's origin.
                const btTransform pose = bodyPose(model, m_bodyCentre);
                m_body->setCenterOfMassTransform(pose);
                m_body->setInterpolationWorldTransform(pose);
            }
        }
    }
    getTransform()->setWorldTransform(model, false);
}

// --- Physics step (physics thread) ----------------------------------------------

void KyBoatEntity::onDynamicsStep(float h) {
    // The hull steps before the engine, whose step asks it whether the boat touches water.
    m_hull.step(h);
    m_engine.step(h);
    if (m_driver) m_driver->tickBounce(h);
    if (m_anchored) applyAnchorSpring();
    if (race.finished) applyFinishedDamping();
}

void KyBoatEntity::applyAnchorSpring() {
    const float k = constants.anchorSpringCoefficient;
    const btTransform& t = m_body->getWorldTransform();
    const btVector3 p = t.getOrigin();
    // Scaling by the mass gives each boat the same acceleration: with k = 4, half a metre off
    // gives 2 m/s². There is no vertical part, so the boat still bobs on the water.
    m_body->applyCentralForce(btVector3(k * m_mass * (m_anchorPosition.x - float(p.x())),
                                        k * m_mass * (m_anchorPosition.y - float(p.y())), 0));
    btQuaternion current, target;
    t.getBasis().getRotation(current);
    toBtTransform(KyMathUtil::eulerAnglesToMatrix(m_anchorRotation)).getBasis().getRotation(target);
    // The rotation that leads from the current orientation to the anchored one.
    btQuaternion d = target * current.inverse();
    d.normalize();
    // A quaternion and its negative describe the same rotation; the one with positive w turns the
    // short way round.
    if (d.w() < 0) d = -d;
    const btVector3 axis(d.x(), d.y(), d.z());
    const btScalar len = axis.length();
    // An aligned boat has no axis to turn about, and an immovable body has an inverse inertia of
    // zero that cannot be inverted.
    if (len < kBoatEpsilon || m_body->getInvMass() == 0) return;
    const btMatrix3x3 inertia = m_body->getInvInertiaTensorWorld().inverse();
    // The inertia turns the wanted angular acceleration, k times the angle, into a torque, so the
    // response does not depend on the boat's size.
    m_body->applyTorque(inertia * (axis / len * (k * d.getAngle())));
}

void KyBoatEntity::applyFinishedDamping() {
    const btVector3 v = m_body->getLinearVelocity();
    // Horizontal drag on top of the braking throttle from getThrottle: a coefficient of 0.5 slows
    // 10 m/s by 5 m/s². The vertical motion is left to the water.
    const float c = -constants.finishedDampingCoefficient * m_mass;
    m_body->applyCentralForce(btVector3(c * v.x(), c * v.y(), 0));
}

bool KyBoatEntity::onContact(KyContactInfo& contact) {
    KyRigidBody* other = contact.other;
    if (other && other->hasContactResponse()) {
        const uint32_t flags = other->extendedFlags;
        // Touching a body with bit 32 brings neither rumble nor a crash. With bit 128 as well, and
        // the hull out of the water, it arms the launch; contact with a body without bit 32
        // cancels it.
        if (flags & 32) {
            if ((flags & 128) && !m_hull.touchingWater) {
                m_launch = true;
                m_launchUp = contact.normal;
            }
        } else {
            m_launch = false;
            const btVector3 n = boatBt(contact.normal);
            // The relative speed along the normal; negative while the two bodies close in on each
            // other.
            const float vn = float((m_body->getLinearVelocity() - other->getLinearVelocity()).dot(n));
            // Closing at up to 0.5 m/s gives no rumble and 35 m/s gives the full one; 17.75 m/s
            // gives half.
            float impact = -vn / 34.5f - 0.5f / 34.5f;
            if (impact > 0.0f) {
                impact = std::min(impact, 1.0f);
                // The last factor is the other body's mass over this boat's, at most 1: hitting
                // something half as heavy halves the rumble. An immovable body has an inverse mass
                // of 0 and skips this.
                if (other->getInvMass() != 0) impact *= std::min(1.0f, 1.0f / (float(other->getInvMass()) * m_mass));
                if (m_driver) m_driver->rumbleCollision(impact);
            }
            // Only noted here on the physics thread; tickDecision starts the ragdoll on the main
            // thread.
            if (vn < -constants.crashSpeed && (flags & 64)) m_crashPending = true;
        }
        // A racer pushes a boat of no player away, never the other way round.
        if (other->getCollisionGroup() == kKyCollisionBoat && other->owner && other->owner->isA<KyBoatEntity>() &&
            static_cast<const KyBoatEntity*>(other->owner)->race.racer && !race.racer) {
            // An extra impulse for this boat alone, scaled by the advantage. It acts at the
            // contact point, so it can turn the boat as well as push it.
            const float impulse = computeContactImpulse(*m_body, *other, contact.position, contact.normal);
            const btVector3 rel = boatBt(contact.position) - m_body->getCenterOfMassPosition();
            m_body->applyImpulse(boatBt(contact.normal) * (impulse * constants.humanAiCollisionAdvantage), rel);
        }
    }
    // Set for bodies without contact response too; tickDecision reads the flag and clears it.
    contactFlag = true;
    return true;
}

// --- Decision tick --------------------------------------------------------------

float KyBoatEntity::getMaxSpeed(bool withExtras) const {
    const KyBoatEngine::Settings& e = m_engine.getSettings();
    // The modifier scales the base speed only: 60 mph with a modifier of 0.1 is 66, and a boost
    // speed of 20 then makes it 86, not 88.
    float mph = (1.0f + topSpeedModifier) * e.maxForwardSpeed;
    if (withExtras) mph += e.draftSpeed * draftValue + (isBoosting() ? e.boostSpeed : 0.0f);
    return mph * kMphToMs;
}

float KyBoatEntity::getMaxPower(bool withExtras) const {
    // Follows the same rule as getMaxSpeed but returns watts, so that dividing by a speed in m/s
    // gives newtons.
    const KyBoatEngine::Settings& e = m_engine.getSettings();
    float hp = (1.0f + accelerationModifier) * e.maxPower;
    if (withExtras) hp += e.draftPower * draftValue + (isBoosting() ? e.boostPower : 0.0f);
    return hp * kHpToW;
}

float KyBoatEntity::getThrottle() const {
    // The checks run in order of rank: a finished race beats a disable count, that beats boost,
    // and boost beats a crash. The driver's own throttle comes last.
    if (race.finished) {
        // The engine brakes the boat to a stop.
        const btVector3 v = m_body->getLinearVelocity();
        const btVector3 y = m_body->getWorldTransform().getBasis().getColumn(1);
        const float top = (1.0f + topSpeedModifier) * m_engine.getSettings().maxForwardSpeed;
        if (!(top > 0.0f)) return 0.0f;
        // The throttle opposes the motion in proportion to speed: 30 mph forward with a top speed
        // of 60 gives -0.5, and it fades out as the boat stops.
        return std::clamp(-float(v.dot(y)) * kMsToMph / top, -1.0f, 1.0f);
    }
    if (race.disableCount > 0) return 0.0f;
    if (isBoosting()) return 1.0f;
    if (m_crashPending || m_crashed) return 0.0f;
    return controls.throttle;
}

float KyBoatEntity::getSteering() const {
    if (race.finished && m_driver && m_driver->isAi()) {
        const float s = horizontalSpeed(m_body->getLinearVelocity());
        const float top = (1.0f + topSpeedModifier) * m_engine.getSettings().maxForwardSpeed * kMphToMs;
        // No veering up to half the top speed, the full bias from the top speed on. At 22.5 m/s
        // with a top of 30, t is 0.5 and a bias of 0.4 steers by 0.2.
        float t = 0.0f;
        if (s >= top) t = 1.0f;
        else if (s > top * 0.5f) t = (s - top * 0.5f) / (top - top * 0.5f);
        return t * m_steeringBias;
    }
    return race.disableCount > 0 ? 0.0f : controls.steering;
}

void KyBoatEntity::addBoostEnergy(float amount) {
    // A negative amount takes energy away; the result stays within the limits either way.
    m_boostEnergy = std::clamp(m_boostEnergy + amount, 0.0f, kMaxBoostEnergy);
}

void KyBoatEntity::tickDecision(float dt) {
    if (!m_driver) return;
    onRail = false;
    const btVector3 v = m_body->getLinearVelocity();
    const float hs = horizontalSpeed(v);
    m_speed = float(v.length());
    m_distance += double(hs * dt);
    // Read once, so that the jump and beaching rules in this tick judge by the same value.
    const bool contact = contactFlag.load();

    if (m_hull.touchingWater) {
        m_waterTime += dt;
        m_airTime = 0.0f;
        m_launch = false;
        m_airborneContact = false;
        // A jump enters the record when the boat lands, while the longest air time grows during
        // the flight.
        m_longestJump = std::max(m_longestJump, m_jump);
        m_jump = 0.0f;
    } else {
        m_airTime += dt;
        m_waterTime = 0.0f;
        m_maxAirTime = std::max(m_maxAirTime, m_airTime);
        m_jump += hs * dt;
        // Remembers any touch since the hull left the water, and is cleared only when it is back
        // in it.
        m_airborneContact = m_airborneContact || contact;
    }

    // Comes before the engine tick, whose top speed and power depend on the draft.
    draftValue = findBestWake(v, hs) * draftingAbility;

    // Boost.
    if (m_boosting) {
        // Boost burns one unit of energy per second. Once started, it runs until the energy is
        // gone, the race is finished or the ragdoll is active, whether or not the control is still
        // held.
        m_boostEnergy -= dt;
        if (!(m_boostEnergy > 0.0f) || race.finished || m_driver->isRagdollActive()) {
            m_boosting = false;
            m_engine.stopBoost();
        }
    } else if (controls.boost && race.disableCount == 0 && m_boostEnergy > 0.0f) {
        m_boosting = true;
        m_engine.startBoost();
    }
    // Clamping first lets the next line test for a full tank by exact comparison.
    m_boostEnergy = std::clamp(m_boostEnergy, 0.0f, kMaxBoostEnergy);
    m_fullEnergyTime = m_boostEnergy == kMaxBoostEnergy ? m_fullEnergyTime + dt : 0.0f;

    // Ghost.
    if (m_ghosted) {
        const float previous = m_ghostTime;
        m_ghostTime -= dt;
        // Odd tenths of a second blink: 1.52 s rounds to 15 and shows the blink, 1.44 s rounds to
        // 14 and does not.
        m_blink = (std::lround(previous * 10.0f) & 1) != 0;
        // A ghost that ended inside another hull would be shoved out of it
        // by the contact: it stays a ghost, still blinking, until it is clear.
        const KyDynamics* dynamics = KyDynamics::instance();
        if (m_ghostTime < 0.0f && !(m_inWorld && dynamics && dynamics->penetratesAny(*m_body, kKyCollisionBoat))) {
            m_body->setCollisionMask(kAllGroups);
            m_ghosted = false;
            m_ghostTime = 0.0f;
        }
    }

    // Beached: out of the water, slow, and against something or out too long.
    if (m_beached) {
        // The air time is 0 here when the hull touched water in this tick, so a beached boat stays
        // beached until it floats again.
        if (m_airTime == 0.0f) m_beached = false;
    } else if (m_airTime > 0.0f && (contact || m_airTime > constants.beachedTimeInAirThreshold) &&
               m_speed < constants.beachedSpeedThreshold * kMphToMs) {
        m_beached = true;
    }

    {
        // The hook may replace the delay, but the new one is kept only while the boat is out of
        // bounds.
        float delay = m_outOfBoundsDelay;
        m_outOfBounds = hooks().isOutOfBounds(getModelTransform().getTranslation(), delay);
        if (m_outOfBounds) m_outOfBoundsDelay = delay;
    }

    // The driver writes the controls before the engine reads the throttle. The boost rule above
    // has therefore used the controls of the previous tick.
    m_driver->tick(dt);
    m_hull.tick(dt);
    m_engine.tick(dt);

    // The first tick with no disable count lets go of the start pose.
    if (!(m_anchored && race.disableCount != 0)) {
        if (m_anchored) m_anchored = false;
        // A ghost is not recovered again, so holding the recover control does not place the boat
        // anew in every tick. Being out of bounds counts only after it has lasted longer than the
        // delay.
        if (race.disableCount == 0 && !m_ghosted &&
            (controls.recover || (m_outOfBounds && m_outOfBoundsTime > m_outOfBoundsDelay)))
            recover();
    }
    // Falling below the kill plane recovers the boat even while it is anchored, disabled or a
    // ghost.
    if (constants.killPlane > getModelTransform().getTranslation().z) recover();
    if (m_crashPending) {
        // m_crashed stays set until placeAt, so further hard hits during the same crash do not
        // start the ragdoll again.
        if (!m_crashed) m_driver->startRagdoll();
        m_crashPending = false;
        m_crashed = true;
    }
    m_outOfBoundsTime = m_outOfBounds ? m_outOfBoundsTime + dt : 0.0f;
    tickTransform(dt);
    // Cleared at the end, so the next tick sees the contacts of the physics steps in between.
    contactFlag = false;
    // Runs last so that the camera and the visual see the pose after a recovery in this tick.
    tickView(dt);
}

void KyBoatEntity::tickView(float dt) {
    // The world is idle in "Decision": the build tick and the camera work
    // from these copies, never from the body while a step runs.
    KyBoatVisual::Snapshot snapshot;
    snapshot.velocity = boatKy(m_body->getLinearVelocity());
    snapshot.submergedVolume = m_hull.submergedVolume;
    snapshot.submergedFraction = m_hull.submergedFraction;
    snapshot.lowestClearance = m_hull.lowestClearance;
    snapshot.animSteering = m_driver->getAnimSteering();
    snapshot.throttle = getThrottle();
    m_visual->setSnapshot(snapshot);

    KyBoatCamera::Subject subject;
    subject.model = getModelTransform();
    subject.bodyCentre = subject.model.transformPoint(m_bodyCentre);
    subject.velocity = snapshot.velocity;
    // Without draft and boost, so the speed can exceed this maximum during a boost.
    subject.maxSpeed = getMaxSpeed(false);
    subject.localHuman = localHuman;
    if (m_driverEntity && m_driverEntity->isRagdollActive()) {
        subject.ragdollActive = true;
        subject.ragdollTarget = m_driverEntity->getCameraTargetPosition();
        subject.ragdollVelocity = m_driverEntity->getCameraTargetVelocity();
    }
    m_camera.tick(dt, subject, this);
}

void KyBoatEntity::recover() {
    // A boat with a remote driver is never moved from here.
    if (!m_driver || m_driver->isRemote()) return;
    const KyVector3 position = getModelTransform().getTranslation();
    KyVector3 point, direction;
    Hooks& h = hooks();
    // With no pose found nothing changes, and tickDecision tries again in the next tick while the
    // reason lasts.
    if (!h.findRecoveryPose(position, race.lap, m_driver->getCheckpointIndex(), point, direction)) return;
    const KyMatrix pose = KyMathUtil::buildOrientationMatrix(direction, KyVector3(0.0f, 0.0f, 1.0f));
    placeAt(point, KyMathUtil::matrixToEulerAngles(pose), true, false);
    m_driver->onRecovered();
}

// Takes the boat out of sight, sound and physics but not out of play: the decision tick goes on,
// and leavePlay is still due.
void KyBoatEntity::hide() {
    m_engine.stopSound();
    m_visual->hide();
    if (m_driverEntity) m_driverEntity->hide();
    removeFromWorld();
    m_hidden = true;
}

void KyBoatEntity::applyBoostStart() {
    const btVector3 y = m_body->getWorldTransform().getBasis().getColumn(1);
    // Added along the bow to whatever speed there is: a top speed of 30 m/s, a factor of 0.5 and
    // an ability of 0.8 give 12 m/s.
    const float kick = (1.0f + topSpeedModifier) * m_engine.getSettings().maxForwardSpeed * kMphToMs *
                       constants.boostStartSpeedFactor * boostStartAbility;
    m_body->setLinearVelocity(m_body->getLinearVelocity() + y * kick);
}

void KyBoatEntity::placeAt(const KyVector3& position, const KyVector3& eulerAngles, bool ghost, bool /*resetInstigator*/) {
    if (ghost) {
        // Placing a boat that is already a ghost extends its time but never shortens it, and the
        // collision mask is switched only on the change.
        m_ghostTime = std::max(m_ghostTime, kGhostTime);
        if (!m_ghosted) {
            m_ghosted = true;
            m_body->setCollisionMask(kGhostMask);
        }
    }
    m_crashed = false;
    m_camera.snap();
    KyMatrix model = KyMathUtil::eulerAnglesToMatrix(eulerAngles);
    KyVector3 at = position;
    if (const KyWater* water = KyWater::instance()) {
        KyWaterPhysicsVertex sample;
        water->getSurfaceDataAtPoint(sample, position);
        // Where there is water, its surface replaces the height passed in; elsewhere the given
        // height stands.
        if (sample.height > kKyNoWaterHeight) at.z = sample.height;
    }
    model.setTranslation(at);
    getTransform()->setWorldTransform(model, false);
    // The body is placed at rest by hand, with the interpolation values reset, so nothing carries
    // over from the old place.
    const btTransform pose = bodyPose(model, m_bodyCentre);
    m_body->setCenterOfMassTransform(pose);
    m_body->setInterpolationWorldTransform(pose);
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
    m_body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    m_body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    m_hull.dropWakes();
    // The rest pose moves along, or the anchor spring would pull the boat back.
    if (m_anchored) {
        m_anchorPosition = at;
        m_anchorRotation = eulerAngles;
    }
    m_airTime = 0.0f;
}

float KyBoatEntity::findBestWake() const {
    const btVector3 v = m_body->getLinearVelocity();
    return findBestWake(v, horizontalSpeed(v));
}

float KyBoatEntity::findBestWake(const btVector3& v, float hs) const {
    // The speed must be above zero because the direction given to the finder is the velocity
    // divided by it.
    if (!race.racer || !m_hull.touchingWater || !(hs > 0.0f)) return 0.0f;
    const KyWater* water = KyWater::instance();
    if (!water) return 0.0f;
    // Wakes are searched from the front end of the collision box at model height 0, not from the
    // boat's centre.
    const KyVector3 bow = getModelTransform().transformPoint(KyVector3(0.0f, m_collisionBox.max.y, 0.0f));
    KyBestWakeFinder finder(bow.x, bow.y, float(v.x()) / hs, float(v.y()) / hs);
    water->forEachWakeWave(bow, [&finder](KyWaterWave* wave, bool full, float distanceSq) {
        finder.visit(wave, full, distanceSq);
    });
    return finder.getBest();
}

void KyBoatEntity::tickTransform(float dt) {
    // A boat without a transform clip has no control to drive.
    if (!m_transform.getControl()) return;
    // Opens while there is boost energy to use or a stunt runs, and closes for good once the race
    // is finished.
    const bool open = (getBoostEnergy() > 0.0f || m_driver->isStuntRunning()) && !race.finished;
    m_transform.tick(dt, open, m_transformTime, localHuman);
}

void KyBoatEntity::onExplosion(const KyParams& params) {
    KyParams::KyAccessor a(params);
    // The first parameter is not needed, but it has to be read to get to the distance behind it.
    a.getVector3();
    const float r = a.getFloat();
    const auto* data = static_cast<const KyJsonContainer*>(a.getPointer());
    if (!data) return;
    float inner = 0.0f, outer = 0.0f;
    readFloat((*data)["InnerRadius"], inner);
    readFloat((*data)["OuterRadius"], outer);
    // 0 up to the inner radius, 1 from the outer one on.
    const float t = r <= inner ? 0.0f : r >= outer ? 1.0f : (r - inner) / (outer - inner);
    // With radii of 10 and 30 a distance of 15 gives t = 0.25 and a strength of 0.75. An outer
    // radius not above the inner one never reaches the division: any distance beyond the inner is
    // then past the outer too.
    const float k = 1.0f - t;
    float magnitude = 0.0f, duration = 0.0f, falloff = 0.0f, frequency = 0.0f, rumble = 0.0f;
    readFloat((*data)["CamShakeMagnitude"], magnitude);
    readFloat((*data)["CamShakeDuration"], duration);
    readFloat((*data)["CamShakeFalloffTime"], falloff);
    readFloat((*data)["CamShakeFrequency"], frequency);
    readFloat((*data)["RumbleIntensity"], rumble);
    // Distance weakens the magnitude only; duration, falloff and frequency stay as given. The
    // camera may still refuse the shake while a stronger one runs.
    m_camera.shake(magnitude * k, duration, falloff, frequency);
    if (m_driver) m_driver->rumbleExplosion(rumble * k);
    float lensSplash = 0.0f;
    readFloat((*data)["LensSplashAmount"], lensSplash);
    if (lensSplash > 0.0f && hooks().addLensDroplets) hooks().addLensDroplets(*this, lensSplash * k);
}

void KyBoatEntity::notifyBoostStart() {
    // The event goes to the nearest grid position, with this boat as its parameter; without one
    // nothing is sent.
    KyEntity* slot = hooks().findNearestGridPosition(getModelTransform().getTranslation());
    if (!slot) return;
    KyParams params;
    params.addEntity(this);
    slot->getEventMap().dispatch("OnBoostStart", params);
}

void KyBoatEntity::playBoostPadSound() {
    // Only the local human player hears the pad; for other boats the call does nothing.
    if (!m_driver || !m_driver->isHuman() || !m_driver->isLocal()) return;
    if (constants.boostPadSfx.empty() || !m_boostPadSound.create(constants.boostPadSfx.c_str())) return;
    m_boostPadSound.set3dAttributes(getModelTransform().getTranslation(), boatKy(m_body->getLinearVelocity()));
    if (KyAlEventInstance* instance = m_boostPadSound.getInstance()) instance->start();
}

void KyBoatEntity::applyPaint() {
    m_paintDecal = decalName;
    for (int i = 0; i < 3; ++i) m_paint[i] = paintColors[i];
    if (!skin.empty()) {
        // The skin is looked up into temporaries, so a failed lookup cannot leave the paint half
        // changed. A skin that is found replaces the decal name and all three colours together.
        std::string skinDecal;
        KyColor colors[3];
        if (hooks().getSkinColors(skin, skinDecal, colors)) {
            m_paintDecal = skinDecal;
            for (int i = 0; i < 3; ++i) m_paint[i] = colors[i];
        } else {
            kyLog("KyBoatEntity %s: no skin \"%s\"; its own paint stays\n", getName().c_str(), skin.c_str());
        }
    }
    m_visual->applyPaint();
}
