/*
 * Animates, simulates and draws the character in the boat. Setting a driver reads its data and
 * builds the clips and the ragdoll; loading into play then builds and starts the state machine.
 * The decision tick runs that machine and sets clip weights and times, and the later animation
 * tick makes the pose from them, or from the ragdoll while it simulates. The draw callbacks use
 * that pose and the bounds computed with it. The animated and the static model share one shader
 * patch, so paint and reflections reach both.
 */
#include "KyDriverEntity.h"

#include "Ky3dDrawComponent.h"
#include "KyAnimatedModelInstance.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationControl.h"
#include "KyAssetFactory.h"
#include "KyBoatEntity.h"
#include "KyBoatRecorderLink.h"
#include "KyBoatVisual.h"
#include "KyConfigManager.h"
#include "KyDBAsset.h"
#include "KyDataUtil.h"
#include "KyFastContainerData.h"
#include "KyGameUtil.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyPfxServiceIF.h"
#include "KyPfxSystemInstanceIF.h"
#include "KyRagdoll.h"
#include "KyRand.h"
#include "KyRigidBody.h"
#include "KySkeleton.h"
#include "KyStaticModelInstance.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDriverTiny = 1.1920929e-7f;  // 2^-23
// Seconds over which a one-shot clip fades in at its start and out at its end.
constexpr float kDriverOneShotBlend = 0.25f;

KyVector3 driverKy(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

float driverClipDuration(const KyAnimationControl* c) { return c && c->animation ? c->animation->getEndTime() : 0.0f; }

// A control for an animation that loaded; null (released) otherwise.
KyAnimationControl* makeDriverControl(const std::string& name) {
    if (name.empty()) return nullptr;
    auto* control = new KyAnimationControl(name.c_str());
    if (!control->animation) {
        // The new control carries one reference, which has to be dropped here because the caller
        // gets null.
        control->removeRef();
        return nullptr;
    }
    return control;
}

// Appends to out, so a driver's own clips join those of the "Default" entry, whereas single values
// are replaced. Entries that cannot be read as a string are left out.
void readDriverNames(const KyJsonContainer& list, std::vector<std::string>& out) {
    if (list.getType() != KyJsonContainer::kArray) return;
    for (int i = 0; i < list.size(); ++i) {
        std::string name;
        if (KyDataUtil::getValue(list[i], name)) out.push_back(name);
    }
}

// The critically damped spring of the driving pose.
void driverSpringStep(float& value, float& rate, float target, float smoothTime, float dt) {
    // smoothTime must be above 0. With 0.2 s, omega is 10; a step of 0.01 s from 0 at rest towards
    // 1 moves the value to about 0.005 and the rate to about 0.9, so the motion starts softly.
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // A rational approximation of exp(-x), close for small steps: x = 0.1 gives 0.90495 against
    // 0.90484. It stays between 0 and 1 for large steps too.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float c = value - target;
    const float k = (rate + omega * c) * dt;
    rate = (rate - omega * k) * e;
    value = target + (c + k) * e;
}
}  // namespace

const KyTypeRecord KyDriverEntity::kTypeRecord{"KyDriverEntity", &KyEntity::kTypeRecord};

KyDriverEntity::Hooks& KyDriverEntity::hooks() {
    // One set of hooks shared by all drivers, created at the first call.
    static Hooks h;
    return h;
}

KyDriverEntity::KyDriverEntity(KyBoatEntity& boat)
    : KyEntity(0), KyBoatDriver(boat), m_draw(std::make_unique<Ky3dDrawComponent>(this, false, true)),
      m_animatedModel(std::make_unique<KyAnimatedModelInstance>()),
      m_staticModel(std::make_unique<KyStaticModelInstance>()), m_ragdoll(std::make_unique<KyRagdoll>()) {
    m_draw->drawFunction = [this](const KyGfxDrawParams& p) { draw(p); };
    m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& p) { drawShadow(p); };
    m_animatedModel->shaderPatch = &m_patch;
    m_staticModel->shaderPatch = &m_patch;
}

KyDriverEntity::~KyDriverEntity() {
    m_draw->hide();
    // The splash effect holds a pointer to the ragdoll, so it goes before the ragdoll is cleared.
    releaseSplash();
    releaseDriverData();
}

// --- Data --------------------------------------------------------------------------

void KyDriverEntity::loadDriverData(const KyJsonContainer& e) {
    KyDataUtil::getValue(e["Animated Model"], animatedModelName);
    KyDataUtil::getValue(e["Static Model"], staticModelName);
    KyDataUtil::getValue(e["Static Model Start Distance"], staticModelStartDistance);
    KyDataUtil::getValue(e["Draw Distance"], drawDistance);
    // Other drivers keep the initial factors, whatever the entry says.
    if (isHuman()) {
        KyDataUtil::getValue(e["Human Turn Speed Factor"], humanTurnSpeedFactor);
        KyDataUtil::getValue(e["Human Lean Speed Factor"], humanLeanSpeedFactor);
    }
    const KyJsonContainer& a = e["Animations"];
    KyDataUtil::getValue(a["Turn"], turnAnimations[0]);
    KyDataUtil::getValue(a["TurnBoost"], turnAnimations[1]);
    KyDataUtil::getValue(a["TurnBrake"], turnAnimations[2]);
    // The order must match the set indices, as finishSet returns a place from 1 to 3 directly as
    // an index. Slot 0 is null because the start set's key is chosen below.
    static const char* const kSetKeys[] = {nullptr, "Win1st", "Win2nd", "Win3rd", "Lose", "StuntSuccess"};
    for (int s = 1; s < kSetCount; ++s) readDriverNames(a[kSetKeys[s]], animationSets[s]);
    KyDataUtil::getValue(a["Bounce"], bounceAnimation);
    KyDataUtil::getValue(a["Bounce Accel Coeff"], bounceAccelCoeff);
    KyDataUtil::getValue(a["Bounce Spring Coeff"], bounceSpringCoeff);
    KyDataUtil::getValue(a["Bounce Damping Coeff"], bounceDampingCoeff);
    if (!hooks().tutorialEvent()) {
        // Solo wins over racer. The race flags are read at this moment, so changing them later has
        // no effect on the start clips until the driver is set again.
        const char* startKey = m_boat.race.solo ? "Start_Solo" : m_boat.race.racer ? "Start_Racer" : "Start_AI";
        readDriverNames(a[startKey], animationSets[kSetStart]);
    }
    const KyJsonContainer& r = e["Ragdoll"];
    KyDataUtil::getValue(r["Type"], ragdollType);
    KyDataUtil::getValue(r["Camera Target"], cameraTargetBodyName);
    KyDataUtil::getValue(r["Splash Pfx"], splashEffectName);
}

void KyDriverEntity::setDriver(const std::string& name) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory || !factory->doesAssetExist<KyDBAsset>("DriverDB")) {
        kyLog("KyDriverEntity: no \"DriverDB\"; driver %s has no model\n", name.c_str());
        releaseDriverData();
        return;
    }
    KyDBAsset* drivers = factory->createAsset<KyDBAsset>("DriverDB");
    KyDBAsset* ragdolls =
        factory->doesAssetExist<KyDBAsset>("RagdollDB") ? factory->createAsset<KyDBAsset>("RagdollDB") : nullptr;
    if (drivers) setDriver(name, drivers->getData(), ragdolls ? &ragdolls->getData() : nullptr);
    // The databases are held only for the length of this call.
    if (ragdolls) factory->releaseAsset(ragdolls);
    if (drivers) factory->releaseAsset(drivers);
}

void KyDriverEntity::setDriver(const std::string& name, const KyJsonContainer& driverDB,
                               const KyJsonContainer* ragdollDB) {
    releaseDriverData();
    driverName = name;
    // The defaults go in first and the named entry overwrites the keys it has. "Default" itself is
    // not read twice, which would double its clip lists.
    loadDriverData(driverDB["Default"]);
    if (name != "Default") loadDriverData(driverDB[name]);
    if (!animatedModelName.empty()) m_animatedModel->setModelAsset(animatedModelName);
    if (!staticModelName.empty()) m_staticModel->setModelAsset(staticModelName);
    // Placed after the entries are read, so it overrides their distances. No distance exceeds
    // FLT_MAX, so the driver is drawn at any range and with the animated model.
    if (KyConfigManager* config = KyConfigManager::instance(); config && config->getBool("HighQualityScreenShots")) {
        staticModelStartDistance = FLT_MAX;
        drawDistance = FLT_MAX;
        m_animatedModel->setLodDistances(FLT_MAX, FLT_MAX);
    }
    buildControls();
    buildRagdoll(ragdollDB);
}

void KyDriverEntity::useSkeleton(KySkeleton* skeleton, const KyJsonContainer* ragdollDB) {
    // The controls and the ragdoll were built for the old skeleton, so both go before the model
    // changes.
    releaseControls();
    m_ragdoll->clear();
    m_hasRagdoll = false;
    m_animatedModel->setModel(skeleton, nullptr, nullptr, nullptr);
    buildControls();
    buildRagdoll(ragdollDB);
}

void KyDriverEntity::buildControls() {
    KySkeleton* skeleton = m_animatedModel->skeleton;
    // m_skeleton stays null for a driver without a model, which is why its users test it.
    if (!skeleton) return;
    m_skeleton = new KyAnimatedSkeleton(skeleton);
    for (int i = 0; i < 3; ++i) {
        m_turnControls[i] = makeDriverControl(turnAnimations[i]);
        if (!m_turnControls[i]) continue;
        m_turnControls[i]->weight = 0.0f;
        // The clip does not run by itself; tickDrivingPose places it by writing its local time.
        m_turnControls[i]->timeFactor = 0.0f;
        m_skeleton->addAnimationControl(m_turnControls[i]);
    }
    for (int s = 0; s < kSetCount; ++s)
        for (const std::string& name : animationSets[s])
            if (KyAnimationControl* c = makeDriverControl(name)) {
                // A looping clip would wrap its time and never reach the end that tickOneShots
                // waits for. These controls join the skeleton only when played.
                c->setLooping(false);
                m_setControls[s].push_back(c);
            }
    m_bounceControl = makeDriverControl(bounceAnimation);
    if (m_bounceControl) {
        m_bounceControl->timeFactor = 0.0f;
        m_skeleton->addAnimationControl(m_bounceControl);
    }
}

void KyDriverEntity::buildRagdoll(const KyJsonContainer* ragdollDB) {
    m_cameraTargetBody = 0;
    m_hasRagdoll = false;
    KySkeleton* skeleton = m_animatedModel->skeleton;
    // Without a ragdoll the driver still goes through the "Ragdoll" state and its recovery times;
    // only the simulation and the splash are missing.
    if (!skeleton || !ragdollDB || !ragdollDB->hasMember(ragdollType.c_str())) return;
    KyFastContainerData type((*ragdollDB)[ragdollType.c_str()]);
    KyRagdollIF::CreateParams params;
    params.collisionMask = 0xFFFF;
    params.waterSimulation = true;
    m_hasRagdoll = m_ragdoll->create(skeleton, type.getRoot(), this, params);
    if (!m_hasRagdoll) {
        kyLog("KyDriverEntity: ragdoll \"%s\" does not fit the driver model\n", ragdollType.c_str());
        return;
    }
    // A negative index becomes body 0, so the camera always has a body to follow once a ragdoll
    // exists.
    m_cameraTargetBody = std::max(0, m_ragdoll->findBodyIndex(cameraTargetBodyName));
}

void KyDriverEntity::releaseControls() {
    // One-shots borrow their controls from m_setControls. They are only taken off the skeleton
    // here, and their references are dropped with the sets below.
    for (OneShot& o : m_oneShots)
        if (m_skeleton) m_skeleton->removeAnimationControl(o.control);
    m_oneShots.clear();
    for (auto*& c : m_turnControls) {
        if (c && m_skeleton) m_skeleton->removeAnimationControl(c);
        if (c) c->removeRef();
        c = nullptr;
    }
    for (auto& set : m_setControls) {
        for (KyAnimationControl* c : set) c->removeRef();
        set.clear();
    }
    if (m_bounceControl) {
        if (m_skeleton) m_skeleton->removeAnimationControl(m_bounceControl);
        m_bounceControl->removeRef();
        m_bounceControl = nullptr;
    }
    // Last, because the removals above still need the skeleton.
    if (m_skeleton) m_skeleton->removeRef();
    m_skeleton = nullptr;
}

void KyDriverEntity::releaseDriverData() {
    releaseControls();
    if (m_ragdoll) m_ragdoll->clear();
    m_hasRagdoll = false;
    m_animatedModel->clear();
    m_staticModel->clear();
    // readDriverNames appends, so names left here would carry over to the next driver.
    for (auto& set : animationSets) set.clear();
}

// --- Play ---------------------------------------------------------------------------

void KyDriverEntity::buildFsm() {
    KyFSM::KyState* intro = m_fsm.addState("Intro");
    (void)intro;
    m_fsm.addState("Start")->onEnter = [this] { onStartEnter(); };
    m_fsm.addState("Drive");
    m_fsm.addState("Finish")->onEnter = [this] { onFinishEnter(); };
    KyFSM::KyState* ragdoll = m_fsm.addState("Ragdoll");
    ragdoll->onEnter = [this] { onRagdollEnter(); };
    ragdoll->onTick = [this](float dt) { onRagdollTick(dt); };
    ragdoll->onExit = [this] { onRagdollExit(); };
    // Stunts run in these two states once the stunt rules exist.
    m_fsm.addState("Stunt");
    m_fsm.addState("AbortStunt");

    m_fsm.addTransition("", "Ragdoll", "StartRagdoll");
    m_fsm.addTransition("Ragdoll", "Drive", "Recovered");
    m_fsm.addTransition("Intro", "Start", "IntroDone");
    // Start and Finish have no condition to wait for. Their clip is started on entry and lives in
    // m_oneShots, so it plays on after the state has changed to "Drive".
    m_fsm.addTransition("Start", "Drive", "");
    m_fsm.addTransition("Drive", "Finish", "DriverFinished");
    m_fsm.addTransition("Drive", "Stunt", "StuntQueued");
    m_fsm.addTransition("Finish", "Drive", "");
    m_fsm.addTransition("Stunt", "AbortStunt", "StuntAborted");
    m_fsm.addTransition("Stunt", "Drive", "StuntDone");
    m_fsm.addTransition("AbortStunt", "Drive", "BlendDone");
}

void KyDriverEntity::onPostLoad() {
    // Built here and not in the constructor, because buildFsm is virtual and a derived driver
    // supplies its own states. It is built once, while begin runs on every load.
    if (!m_fsmBuilt) {
        buildFsm();
        m_fsmBuilt = true;
    }
    m_draw->show();
    m_fsm.begin();
    // Drops the effect of an earlier load before its pointer is replaced.
    releaseSplash();
    KyPfxServiceIF* pfx = KyPfxServiceIF::instance();
    if (!pfx || splashEffectName.empty()) return;
    m_splash = pfx->createSystemInstance(splashEffectName.c_str());
    if (m_splash) m_splash->setSplashRagdoll(m_ragdoll.get());
}

void KyDriverEntity::onPreRelease() {
    m_draw->hide();
    if (m_fsmBuilt) m_fsm.end();
    releaseSplash();
}

void KyDriverEntity::releaseSplash() {
    if (!m_splash) return;
    // Cleared first, so the effect no longer refers to this driver's ragdoll, even when there is
    // no service to release it.
    m_splash->setSplashRagdoll(nullptr);
    if (KyPfxServiceIF* pfx = KyPfxServiceIF::instance()) pfx->releaseSystemInstance(m_splash);
    m_splash = nullptr;
}

void KyDriverEntity::hide() {
    m_ragdoll->stopSimulation();
    m_draw->hide();
}

const char* KyDriverEntity::getStateName() const {
    const KyFSM::KyState* s = m_fsm.getCurrentState();
    return s ? s->name.c_str() : "";
}

void KyDriverEntity::onAnimationEvent(uint32_t nameHash, const KyJsonContainer&) {
    // Clips reach this through their eventListener; the end of a clip becomes a condition for the
    // state machine.
    if (nameHash == kAnimDone && m_fsmBuilt) m_fsm.pulseCondition("AnimDone");
}

void KyDriverEntity::startRagdoll() {
    if (m_fsmBuilt) m_fsm.pulseCondition("StartRagdoll");
}

void KyDriverEntity::onRecovered() {
    if (m_fsmBuilt) m_fsm.pulseCondition("Recovered");
}

void KyDriverEntity::onFinished() {
    // Set and not pulsed, so that a driver who finishes while thrown from the boat still enters
    // "Finish" once back in "Drive". onFinishEnter clears it.
    if (m_fsmBuilt) m_fsm.setCondition("DriverFinished", true);
}

bool KyDriverEntity::isRagdollActive() const { return m_ragdoll->isSimulating(); }

float KyDriverEntity::getAnimSteering() const { return m_boat.getSteering(); }

KySkeleton* KyDriverEntity::getSkeleton() const { return m_animatedModel->skeleton; }

KyVector3 KyDriverEntity::getCameraTargetPosition() const {
    // Without ragdoll bodies the camera follows the boat's position, and the velocity below reads
    // 0.
    if (m_ragdoll->getBodyCount() == 0) return m_boat.getModelTransform().getTranslation();
    return m_ragdoll->getBody(m_cameraTargetBody).worldMatrix.getTranslation();
}

KyVector3 KyDriverEntity::getCameraTargetVelocity() const {
    if (m_ragdoll->getBodyCount() == 0) return KyVector3();
    return driverKy(m_ragdoll->getBody(m_cameraTargetBody).rigidBody->getLinearVelocity());
}

// --- Decision tick ---------------------------------------------------------------------

void KyDriverEntity::tick(float dt) {
    if (m_fsmBuilt) {
        // The conditions are set before evaluate, so this tick's transitions already see them.
        m_fsm.setCondition("IntroDone", !hooks().cinematicCameraActive());
        m_fsm.setCondition("StuntQueued", false);
        m_fsm.evaluate();
        m_fsm.tick(dt);
    }
    // The one-shot weights must be current before tickDrivingPose, which gives the driving pose
    // what they leave.
    tickOneShots(dt);
    tickDrivingPose(dt);
    if (m_splash) m_splash->tick(dt, false);
    if (m_successPending && m_boat.getHull().touchingWater) {
        // The success clip has a one in four chance at the first contact with water. The flag is
        // cleared whatever the outcome, so each success gets one draw. The random number is taken
        // even when the set is empty.
        if (KyRand::global().rand() < 0.25f && !m_setControls[kSetStuntSuccess].empty())
            playOneShot(pick(kSetStuntSuccess));
        m_successPending = false;
    }
}

void KyDriverEntity::tickOneShots(float dt) {
    for (OneShot& o : m_oneShots) {
        KyAnimationControl* c = o.control;
        if (o.fading) {
            // A clip displaced by a newer one loses 4 a second, so it is gone within 0.25 s from
            // full weight.
            c->weight = std::max(0.0f, c->weight - 4.0f * dt);
            continue;
        }
        const float t = c->localTime, d = driverClipDuration(c);
        // For a 2 s clip, t = 0.1 gives a fade-in of 0.4, and t = 1.9 a fade-out of 0.6, which
        // also leaves 0.4.
        const float fadeIn = std::clamp(t / kDriverOneShotBlend, 0.0f, 1.0f);
        float fadeOut = 0.0f;
        if (t >= d) fadeOut = 1.0f;
        else if (t > d - kDriverOneShotBlend) fadeOut = (t - (d - kDriverOneShotBlend)) / kDriverOneShotBlend;
        c->weight = fadeIn * (1.0f - fadeOut) * m_driveWeight;
    }
    // Clips leave only from the front, in the order they were started. One that ends behind a
    // longer clip stays in the list until that clip is gone. The control itself remains owned by
    // its set.
    while (!m_oneShots.empty() && m_oneShots.front().control->localTime >= driverClipDuration(m_oneShots.front().control)) {
        if (m_skeleton) m_skeleton->removeAnimationControl(m_oneShots.front().control);
        m_oneShots.pop_front();
    }
}

void KyDriverEntity::tickDrivingPose(float dt) {
    float s = 0.0f;
    for (const OneShot& o : m_oneShots) s += o.control->weight;
    // A one-shot at weight 0.4 leaves 0.6 of a full driving pose. The sum is capped because a
    // fading clip and its successor can overlap.
    const float w = m_driveWeight - std::min(s, 1.0f);
    float p = 0.5f;
    if (w > kDriverTiny) {
        // A higher factor turns the driver faster: 2 shortens the smoothing from 0.2 s to 0.1 s.
        // The factor must be above 0.
        const float smooth = 0.2f / humanTurnSpeedFactor;
        driverSpringStep(m_turnValue, m_turnRate, m_boat.controls.steering, smooth, dt);
        // The lean aims at 1 while boosting and otherwise at the negative part of the throttle, so
        // plain forward throttle gives 0 and full reverse -1.
        driverSpringStep(m_leanValue, m_leanRate, m_boat.isBoosting() ? 1.0f : std::min(m_boat.controls.throttle, 0.0f),
                   smooth, dt);
        p = (m_turnValue + 1.0f) * 0.5f;
    } else {
        // While another clip covers the driving pose the springs are reset, so the pose comes back
        // from the centre and not from an old turn.
        m_turnValue = m_turnRate = m_leanValue = m_leanRate = 0.0f;
    }
    KyAnimationControl* turn = m_turnControls[0];
    if (turn) {
        turn->weight = w;
        turn->localTime = p * driverClipDuration(turn);
    }
    const float l = m_leanValue;
    for (int i = 1; i < 3; ++i) {
        KyAnimationControl* c = m_turnControls[i];
        if (!c) continue;
        c->weight = 0.0f;
        // At most one of the two lean clips applies, and it shares the weight with the plain turn
        // clip. A lean of -0.25 at w = 1 gives the turn clip 0.75 and the brake clip 0.25. Both
        // stand at the same turn position p.
        if ((i == 1 && l > 0.0f) || (i == 2 && l < 0.0f)) {
            if (turn) turn->weight = (1.0f - std::fabs(l)) * w;
            c->weight = std::fabs(l) * w;
            c->localTime = p * driverClipDuration(c);
        }
    }
    if (m_bounceControl) {
        m_bounceControl->weight = w;
        // Maps the bounce from [-1, 1] to the whole clip; at rest it stands in the middle.
        m_bounceControl->localTime = (m_bounceValue + 1.0f) * 0.5f * driverClipDuration(m_bounceControl);
    }
}

void KyDriverEntity::tickBounce(float dt) {
    // The speed change is divided by dt below; the negated test also stops NaN.
    if (!(dt > 0.0f)) return;
    const KyRigidBody& body = m_boat.getBody();
    // The speed along the hull's own third axis, so it follows the boat's tilt.
    const float u = float(body.getLinearVelocity().dot(body.getWorldTransform().getBasis().getColumn(2)));
    // Pushes against the change in speed and pulls back towards 0. From rest, a gain of 2 m/s with
    // an acceleration coefficient of 0.1 gives -0.2, and a damping coefficient of 0.1 reduces that
    // to -0.18.
    float x = -((u - m_previousVerticalSpeed) / dt * bounceAccelCoeff * dt) - m_bounceValue * bounceSpringCoeff * dt;
    x -= x * bounceDampingCoeff;
    m_bounceValue = std::clamp(m_bounceValue + x, -1.0f, 1.0f);
    // Kept for the next call, which measures the change in speed against it.
    m_previousVerticalSpeed = u;
}

KyAnimationControl* KyDriverEntity::pick(int set) {
    auto& controls = m_setControls[set];
    // An empty set gives null, which playOneShot ignores, so a driver without such clips simply
    // plays none.
    if (controls.empty()) return nullptr;
    return controls[size_t(KyRand::global().range(0, int(controls.size())))];
}

void KyDriverEntity::playOneShot(KyAnimationControl* control) {
    if (!control || !m_skeleton) return;
    // Only the newest clip keeps its weight; the one before it starts to fade.
    if (!m_oneShots.empty()) m_oneShots.back().fading = true;
    control->weight = 0.0f;
    // Controls are reused from their set, so the clip is rewound from where it last ended.
    control->setLocalTime(0.0f);
    m_skeleton->addAnimationControl(control);
    m_oneShots.push_back({control, false});
}

int KyDriverEntity::finishSet(int32_t place, int32_t racerCount, bool dnf) {
    if (dnf) return kSetLose;
    // Last place does not count as a win, except when racing alone: third of four is a win, third
    // of three is a loss, and first of one is a win.
    if (place >= 1 && place <= 3 && (place < racerCount || racerCount == 1)) return place;
    return kSetLose;
}

float KyDriverEntity::launchSpeed(float vz, bool onWater) {
    // On water a downward speed is turned upwards: -8 gives max(8, 2) = 8, while 5 gives max(-5,
    // 15) = 15. In the air the result is vz + 10, so -8 gives 2.
    const float c = onWater ? -vz : vz;
    return std::max(c, vz + 10.0f);
}

void KyDriverEntity::onStartEnter() { playOneShot(pick(kSetStart)); }

void KyDriverEntity::onFinishEnter() {
    const KyBoatRaceState& race = m_boat.race;
    playOneShot(pick(finishSet(race.place, race.racerCount, race.dnf)));
    // Without this the held condition would send the driver from "Drive" into "Finish" again.
    m_fsm.setCondition("DriverFinished", false);
}

void KyDriverEntity::onRagdollEnter() {
    const KyRigidBody& body = m_boat.getBody();
    const KyVector3 v = driverKy(body.getLinearVelocity());
    const KyVector3 w = driverKy(body.getAngularVelocity());
    const KyVector3 launch(v.x, v.y, launchSpeed(v.z, m_boat.getHull().touchingWater));
    if (m_hasRagdoll) {
        // The pose is built now, so the ragdoll starts from the bones as the clips place them at
        // this moment.
        if (m_skeleton) m_skeleton->build();
        m_animatedModel->setPose(m_skeleton);
        m_ragdoll->startSimulation(m_boat.getModelTransform(), m_animatedModel->boneMatrices.data(),
                                   m_animatedModel->getBoneCount(), launch, w);
    }
    if (m_boat.recorder) {
        // Records the adjusted launch speed that the ragdoll is given, not the boat's own, and
        // does so without a ragdoll too.
        const float linear[4] = {launch.x, launch.y, launch.z, 0.0f};
        const float angular[4] = {w.x, w.y, w.z, 0.0f};
        m_boat.recorder->recordRagdollStart(linear, angular);
    }
    // Manual recovery is blocked until onRagdollTick has passed recoverDelay.
    m_recoverAllowed = false;
    ++m_wipeoutCount;
    if (m_splash && m_hasRagdoll) m_splash->start();
}

void KyDriverEntity::onRagdollTick(float) {
    const float t = m_fsm.getTimeInState();
    // Past this delay the boat is recovered without any input, and the call repeats each tick
    // until the state is left.
    if (t > forcedRecoverDelay) m_boat.recover();
    if (t > recoverDelay) m_recoverAllowed = true;
}

void KyDriverEntity::onRagdollExit() {
    m_ragdoll->stopSimulation();
    if (m_splash) m_splash->stop(false);
    if (m_boat.recorder) m_boat.recorder->recordRagdollEnd();
    // The state can end before recoverDelay has passed, so recovery is allowed again here as well.
    m_recoverAllowed = true;
}

// --- Build and draw ---------------------------------------------------------------------

void KyDriverEntity::tickAnimation(float dt) {
    const KyMatrix& world = m_boat.getModelTransform();
    // The skeleton is not advanced while the ragdoll simulates, so the clips on it wait and go on
    // afterwards.
    if (m_ragdoll->isSimulating()) {
        m_animatedModel->setPoseFromRagdoll(world, *m_ragdoll);
    } else if (m_skeleton) {
        m_skeleton->advance(dt);
        m_skeleton->build();
        m_animatedModel->setPose(m_skeleton);
    }
    // The title screen's hidden code: every driver's head grows.
    if (const KyGameUtil* util = KyGameUtil::instance(); util && util->isBigHead())
        util->applyBigHeadScale(*m_animatedModel, driverName);
    // Comes after the pose and the head scaling, so both are in the matrices that are swapped.
    m_animatedModel->swapMatrixBuffers();
    m_animatedModel->color = m_boat.getVisual().getTintColor();
    m_staticModel->color = m_animatedModel->color;
    const KyAabb local = m_animatedModel->hasModel() ? m_animatedModel->bounds : m_staticModel->getAabb();
    KyAabb bounds(local, world);
    // The splash can reach far beyond the character, so its bounds count for visibility once it
    // has any.
    if (m_splash && !m_splash->getWorldBounds().isEmpty()) bounds.add(m_splash->getWorldBounds());
    m_draw->updateVisibility(bounds);
}

void KyDriverEntity::draw(const KyGfxDrawParams& params) {
    // The driver is left out of the reflection pass.
    if (params.flag || m_boat.isBlinkHidden()) return;
    const KyMatrix& world = m_boat.getModelTransform();
    const float d = std::sqrt(distanceSquared(params.eye, m_draw->getBounds().getCenter()));
    if (d > drawDistance) return;
    // A simulating ragdoll keeps the animated model at any drawn distance, since the static one
    // cannot show its pose.
    if (d > staticModelStartDistance && !m_ragdoll->isSimulating()) m_staticModel->draw(world, params, d);
    else m_animatedModel->draw(world, params, d);
    if (m_splash) m_splash->draw(params);
}

void KyDriverEntity::drawShadow(const KyGfxDrawShadowParams& params) {
    if (m_boat.isBlinkHidden()) return;
    const KyMatrix& world = m_boat.getModelTransform();
    const float d = std::sqrt(distanceSquared(params.eye, m_draw->getBounds().getCenter()));
    // The same choice of model as in draw, so the shadow matches the body.
    if (d > staticModelStartDistance && !m_ragdoll->isSimulating()) m_staticModel->drawShadow(world, params, d);
    else m_animatedModel->drawShadow(world, params, d);
}

void KyDriverEntity::applyPaint(const KyColor& color1, const KyColor& color2, const KyColor& color3,
                                KyBaseTexture* decal) {
    // This also drops the reflection texture, which the boat's visual sets again in each build
    // tick.
    m_patch.clear();
    m_patch.setColor("PaintColor1", color1);
    m_patch.setColor("PaintColor2", color2);
    m_patch.setColor("PaintColor3", color3);
    if (decal) m_patch.setTexture("DecalTexture", decal);
}

void KyDriverEntity::setEnvironmentTexture(KyBaseTexture* texture) { m_patch.setTexture("EnvironmentTexture", texture); }
