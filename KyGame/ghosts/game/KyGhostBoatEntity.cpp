/*
 * Replays a recorded boat run as a translucent boat with its driver. The constructor parses the
 * blob into frames, derives velocities, transform times and one position spline per segment,
 * applies the overrides, and only then reads the databases, since the lookups use the final boat
 * and driver names. After onPostLoad and startPlayback, the owner calls advance, which moves the
 * clock, interpolates between two frames and runs the recorded events. tickBuild, registered with
 * the tick manager, turns that state into poses, tint, fade, effects and bounds, and draw and
 * drawShadow read the result. The clock, frame index and current stunt are shared by all these
 * steps, so advance is the one place that moves them during playback.
 */
#include "KyGhostBoatEntity.h"

#include "Ky3dDrawComponent.h"
#include "KyAlEventInstance.h"
#include "KyAnimatedModelInstance.h"
#include "KyAnimatedSkeleton.h"
#include "KyAnimation.h"
#include "KyAnimationAsset.h"
#include "KyAnimationControl.h"
#include "KyBoatVisual.h"
#include "KyConfigManager.h"
#include "KyAssetFactory.h"
#include "KyAudioEvent.h"
#include "KyBoatHull.h"
#include "KyDataUtil.h"
#include "KyFastContainer.h"
#include "KyFastContainerData.h"
#include "KyGameUtil.h"
#include "KyGfxDrawParams.h"
#include "KyGfxDrawShadowParams.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyMathUtil.h"
#include "KyPfxBoatLinker.h"
#include "KyPfxServiceIF.h"
#include "KyPfxSystemInstanceIF.h"
#include "KyRagdoll.h"
#include "KyStunt.h"
#include "KyStuntGroup.h"
#include "KyStuntTable.h"
#include "KyTickManager.h"
#include "KyWater.h"
#include "KyWaterFlatWakeWave.h"
#include "KyWaterSurface.h"
#include "KyWaterWakeWave.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const KyTypeRecord KyGhostBoatEntity::kTypeRecord = {"KyGhostBoatEntity", &KyTransformEntity::kTypeRecord};

namespace {
// A submerged ratio has to exceed this to count as being in the water, so a rounding remainder
// next to zero does not.
constexpr float kGhostBoatEpsilon = 1.1920929e-7f;
constexpr float kGhostBoatPi = 3.14159265358979f;

// Holds plain pointers without ownership. An entity enters in onPostLoad and leaves in
// onPreRelease or, failing that, in its destructor; m_listed tells which of them has been done.
std::vector<KyGhostBoatEntity*>& ghostBoatList() {
    static std::vector<KyGhostBoatEntity*> list;
    return list;
}

float ghostLerp(float a, float b, float u) { return a + (b - a) * u; }

KyVector3 ghostLerp(const KyVector3& a, const KyVector3& b, float u) {
    return {ghostLerp(a.x, b.x, u), ghostLerp(a.y, b.y, u), ghostLerp(a.z, b.z, u)};
}

// Along the shorter arc from a to b.
float ghostLerpAngle(float a, float b, float u) {
    // Wraps the difference into -pi..pi before scaling it. From 3.0 to -3.0 the raw difference is
    // -6.0; t is about -0.455, d about 0.545, and the step comes out as about +0.283, forward
    // across pi. The result itself is not wrapped, so it can exceed pi.
    const float t = (b - a + kGhostBoatPi) / (2.0f * kGhostBoatPi);
    const float d = t - std::floor(t);
    return a + (d * 2.0f * kGhostBoatPi - kGhostBoatPi) * u;
}

// Tries the value as a float, then as an int, so a setting written as a whole number is read too.
// Anything else yields the fallback.
float ghostReadNumber(const KyFastContainer& c, float fallback) {
    float f = 0.0f;
    int i = 0;
    if (c.getValue(f)) return f;
    if (c.getValue(i)) return float(i);
    return fallback;
}
}  // namespace

KyGhostBoatEntity::Hooks& KyGhostBoatEntity::hooks() {
    static Hooks h;
    return h;
}

const std::vector<KyGhostBoatEntity*>& KyGhostBoatEntity::getGhosts() { return ghostBoatList(); }

// With a parent hash of 0 only the root stunts are searched; otherwise the parent may sit anywhere
// in the table, but the stunt must be one of its direct follow-ups. False comes back without a
// table, for an unknown stunt and for one without a group, and out is then left untouched.
bool KyGhostBoatEntity::findTableStunt(uint32_t hash, uint32_t parentHash, StuntInfo& out) {
    const KyStuntTable* table = KyStuntTable::current();
    if (!table) return false;
    const KyStunt* stunt = nullptr;
    if (parentHash == 0) {
        stunt = KyStuntTable::findStunt(table->getRootStunts(), hash);
    } else if (const KyStunt* parent = table->findAnyStunt(parentHash)) {
        stunt = KyStuntTable::findStunt(parent->followUps, hash);
    }
    if (!stunt || !stunt->group) return false;
    out.detach = stunt->detach;
    out.blendInTime = stunt->group->blendInTime;
    out.blendOutTime = stunt->group->blendOutTime;
    out.timeFactor = stunt->group->timeFactor;
    out.animationDuration = stunt->animationLength;
    // The stunt manager loads every clip as an animation asset.
    const auto* clip = static_cast<const KyAnimationAsset*>(stunt->animation);
    // A stunt without a clip still counts as found. addPlayingStunt then keeps an entry with no
    // animation control, while the stunt clock and the detach setting work as usual.
    out.animation = clip ? clip->getAnimation() : nullptr;
    return true;
}

// Overrides replace only what they name: an empty string or a negative decal number keeps the
// recorded value. They must be in the header before readBoatData, which picks models and paint
// from it.
KyGhostBoatEntity::KyGhostBoatEntity(const uint8_t* blob, size_t size, const Overrides* overrides)
    : m_draw(std::make_unique<Ky3dDrawComponent>(this, true, true)), m_ragdoll(std::make_unique<KyRagdoll>()) {
    m_draw->drawFunction = [this](const KyGfxDrawParams& p) { draw(p); };
    m_draw->drawShadowFunction = [this](const KyGfxDrawShadowParams& p) { drawShadow(p); };
    m_events.reserve(8);
    loadBlob(blob, size);
    if (overrides) {
        if (!overrides->boat.empty()) m_header.boat = overrides->boat;
        if (!overrides->driver.empty()) m_header.driver = overrides->driver;
        if (!overrides->decal.empty()) m_header.decal = overrides->decal;
        if (overrides->decalNumber >= 0) m_header.decalNumber = overrides->decalNumber;
        for (int i = 0; i < 3; ++i) {
            if (overrides->colors[i].empty()) continue;
            KyColor c{0, 0, 0, 255};
            // With no hook installed, or a name it does not know, the colour is set back to opaque
            // black, whatever the hook may have written to c.
            if (!hooks().lookupColor || !hooks().lookupColor(overrides->colors[i].c_str(), c)) c = {0, 0, 0, 255};
            m_header.colors[i] = c;
        }
    }
    readBoatData();
}

// Repeats the steps of onPreRelease for an entity destroyed without it; each finds nothing to do
// the second time. Playback stops first, while the effect instances it has to stop still exist,
// and the splash lets go of the ragdoll before the ragdoll is cleared.
KyGhostBoatEntity::~KyGhostBoatEntity() {
    stopPlayback();
    releaseEffects();
    releasePlayingStunts();
    m_ragdoll->clear();
    m_draw->hide();
    releaseWakes();
    auto& list = ghostBoatList();
    // Without the m_listed test, find could return end, and erasing end is undefined.
    if (m_listed) list.erase(std::find(list.begin(), list.end(), this));
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
}

// Fills in what the recording does not hold: velocity, transform time, wake strength, segment and
// key for each frame. A run without frames keeps its header but has no splines and a duration of
// 0, so advance ends it on the first call.
void KyGhostBoatEntity::loadBlob(const uint8_t* blob, size_t size) {
    KyGhostBlob parsed;
    // A damaged blob reads as an empty run.
    parsed.read(blob, size);
    m_header = parsed.header;
    m_frames = std::move(parsed.frames);
    m_events = parsed.events;
    m_splines.clear();
    m_duration = 0.0f;
    if (m_frames.empty()) return;

    KyGhostFrame& first = m_frames[0];
    // Nothing is known before the first frame, so the boat starts fully transformed or not at all,
    // and at rest.
    first.transformTime = (first.flags & KyGhostFrame::kBoostAvailable) ? m_transformTime : 0.0f;
    first.inWater = first.submergedRatio > kGhostBoatEpsilon ? 1.0f : 0.0f;
    first.velocity = KyVector3();
    for (size_t i = 1; i < m_frames.size(); ++i) {
        KyGhostFrame& f = m_frames[i];
        const KyGhostFrame& p = m_frames[i - 1];
        const float dt = f.time - p.time;
        // Frames at the same instant (or out of order) have no velocity
        // between them rather than a division by zero.
        f.velocity = dt > 0.0f ? (f.position - p.position) * (1.0f / dt) : KyVector3();
        // Frames out of order count as a step of 0, so the two ramps below never run backwards.
        const float step = std::max(dt, 0.0f);
        // Climbs while boost is available and falls while it is not, within 0 and m_transformTime.
        // With a transform time of 1.0 and frames 0.25 s apart, a flag turning on gives 0.25, 0.5,
        // 0.75, 1.0. The setting has not been read from the database yet, so readBoatData computes
        // these values again.
        f.transformTime = (f.flags & KyGhostFrame::kBoostAvailable) ? std::min(p.transformTime + step, m_transformTime)
                                                                    : std::max(p.transformTime - step, 0.0f);
        // Jumps to 1 on touching water and drains by 2 per second after leaving it. At frames 0.1
        // s apart that gives 0.8, 0.6, 0.4, 0.2, 0, so the wake fades over half a second of
        // flight. advance passes it to updateWake as the strength.
        f.inWater = f.submergedRatio > kGhostBoatEpsilon ? 1.0f : std::max(p.inWater - 2.0f * step, 0.0f);
    }

    // Segments: a recovery (ghosted bit turning on) starts a new one.
    int32_t segment = 0, key = 0;
    // Only the bit turning on splits the run. Ghosted bits 0 0 1 1 0 1 give segments 0 0 1 1 1 2
    // and keys 0 1 0 1 2 0. A run that begins ghosted stays in segment 0.
    for (size_t i = 0; i < m_frames.size(); ++i) {
        if (i > 0 && !(m_frames[i - 1].flags & KyGhostFrame::kGhosted) && (m_frames[i].flags & KyGhostFrame::kGhosted)) {
            ++segment;
            key = 0;
        }
        m_frames[i].segment = segment;
        m_frames[i].key = key++;
    }
    m_splines.resize(size_t(segment + 1));
    size_t begin = 0;
    // Each segment holds at least the frame that opened it, so end is past begin and the frame at
    // end - 1 exists.
    for (int32_t s = 0; s <= segment; ++s) {
        size_t end = begin;
        while (end < m_frames.size() && m_frames[end].segment == s) ++end;
        // Frames are added in order, so a frame's key is its index in its own spline; advance and
        // seek pass these keys to evaluatePosition. Separate splines keep the curve from bending
        // through the jump of a recovery.
        auto spline = std::make_unique<KyCubicPosSpline>();
        spline->keys().reserve(int32_t(end - begin));
        for (size_t i = begin; i < end; ++i) spline->addKey(m_frames[i].position, m_frames[i].time);
        spline->build(KyVector3(), m_frames[end - 1].velocity);
        m_splines[size_t(s)] = std::move(spline);
        begin = end;
    }
    // This is the time stamp of the last frame, not the span since the first; the playback clock
    // starts at 0 whatever the first stamp says.
    m_duration = m_frames.back().time;
}

// Gathers the settings for the boat and driver named in the header. The model and clip names are
// declared outside the database checks, so loadVisuals still runs, with empty names, when a
// database cannot be read.
void KyGhostBoatEntity::readBoatData() {
    KyJsonContainer boatDB;
    std::string boatModel, boatStatic, turnClip, transformClip, driverModel, driverStatic, driverTurnClip;
    if (KyAssetFactory::readDatabase("BoatDB", boatDB)) {
        const KyJsonContainer& entry = boatDB[m_header.boat.c_str()];
        const KyJsonContainer& def = boatDB["Default"];
        KyDataUtil::getValue(entry["Collision Box"], m_collisionBox);
        KyDataUtil::getValue(entry["Animated Model"], boatModel);
        KyDataUtil::getValue(entry["Static Model"], boatStatic);
        KyDataUtil::getValue(entry["Turn Anim"], turnClip);
        KyDataUtil::getValue(entry["Transform Anim"], transformClip);
        KyDataUtil::getValue(entry["Transform Time"], m_transformTime);
        KyDataUtil::getValue(entry["Engine"]["LQ Sfx"], m_engineSoundName);
        const KyJsonContainer& range = entry["Engine"]["RPM Range"];
        // A range with fewer than two entries is ignored and the present start and end stay.
        if (range.size() >= 2) {
            KyDataUtil::getValue(range[0], m_rpmStart);
            KyDataUtil::getValue(range[1], m_rpmEnd);
        }
        KyDataUtil::getValue(def["Static Model Start Distance"], staticModelStartDistance);
        KyDataUtil::getValue(def["Draw Distance"], drawDistance);
        const KyJsonContainer& hull = def["Hull"];
        KyDataUtil::getValue(hull["Wake Magnitude"], m_wakeMagnitude);
        KyDataUtil::getValue(hull["Wake Range Start Ratio"], m_wakeRangeStart);
        KyDataUtil::getValue(hull["Wake Range Decay Ratio"], m_wakeRangeDecay);
        KyDataUtil::getValue(hull["Wake Position"], m_wakePosition);
        // The defaults go first and the boat's own entry second, so the boat wins. Boost effects
        // are replaced as a whole list: a boat without such an array keeps the default list, while
        // one with an empty array has no boost effects.
        for (const KyJsonContainer* e : {&def, &entry}) {
            const KyJsonContainer& pfx = (*e)["Pfx"];
            KyDataUtil::getValue(pfx["HullEffect"], m_hullEffectName);
            if (pfx.hasMember("SprayEmitter")) m_sprayParams.load(pfx["SprayEmitter"]);
            const KyJsonContainer& boost = pfx["BoostEffects"];
            if (boost.getType() != KyJsonContainer::kArray) continue;
            m_boostEffects.clear();
            for (int i = 0; i < boost.size(); ++i) m_boostEffects.push_back(KyBoatPfxController::readEntry(boost[i]));
        }
    }
    KyJsonContainer driverDB;
    if (KyAssetFactory::readDatabase("DriverDB", driverDB)) {
        const KyJsonContainer& entry = driverDB[m_header.driver.c_str()];
        const KyJsonContainer& def = driverDB["Default"];
        KyDataUtil::getValue(entry["Animated Model"], driverModel);
        KyDataUtil::getValue(entry["Static Model"], driverStatic);
        KyDataUtil::getValue(def["Static Model Start Distance"], driverStaticModelStartDistance);
        KyDataUtil::getValue(def["Draw Distance"], driverDrawDistance);
        KyDataUtil::getValue(def["Animations"]["Turn"], driverTurnClip);
        KyDataUtil::getValue(def["Ragdoll"]["Type"], m_ragdollType);
        KyDataUtil::getValue(def["Ragdoll"]["Splash Pfx"], m_splashEffectName);
    }
    // Has to come before buildRagdoll, which takes its skeleton from the driver model loaded here.
    loadVisuals(boatModel, boatStatic, turnClip, transformClip, driverModel, driverStatic, driverTurnClip);
    KyJsonContainer ragdollDB;
    // The database is opened only when a type is named, and hasMember is asked only after a
    // successful read. If any of the three fails, buildRagdoll gets null and the driver has no
    // ragdoll.
    const bool haveType = !m_ragdollType.empty() && KyAssetFactory::readDatabase("RagdollDB", ragdollDB) &&
                          ragdollDB.hasMember(m_ragdollType.c_str());
    buildRagdoll(haveType ? &ragdollDB[m_ragdollType.c_str()] : nullptr);
    // The transform times depend on the setting just read.
    if (!m_frames.empty()) {
        // The same ramp as in loadBlob, which ran before the setting was known. Keep the two
        // alike: advance divides these values by m_transformTime and expects a result from 0 to 1.
        KyGhostFrame& first = m_frames[0];
        first.transformTime = (first.flags & KyGhostFrame::kBoostAvailable) ? m_transformTime : 0.0f;
        for (size_t i = 1; i < m_frames.size(); ++i) {
            KyGhostFrame& f = m_frames[i];
            const float step = std::max(f.time - m_frames[i - 1].time, 0.0f);
            const float prev = m_frames[i - 1].transformTime;
            f.transformTime = (f.flags & KyGhostFrame::kBoostAvailable) ? std::min(prev + step, m_transformTime)
                                                                        : std::max(prev - step, 0.0f);
        }
    }
}

void KyGhostBoatEntity::loadVisuals(const std::string& boatModel, const std::string& boatStatic,
                                    const std::string& turnClip, const std::string& transformClip,
                                    const std::string& driverModel, const std::string& driverStatic,
                                    const std::string& driverTurnClip) {
    m_boatModels.loadModels(boatModel, boatStatic, turnClip);
    // The control is kept because advance sets the clip's time directly from the recording instead
    // of letting it run.
    m_transformControl = m_boatModels.addClip(transformClip);
    m_driverModels.loadModels(driverModel, driverStatic, driverTurnClip);
    // Boat and driver wear the recorded paint.
    const KyColor* c = m_header.colors;
    m_boatModels.paint(c[0], c[1], c[2], m_header.decal, m_header.decalNumber);
    m_driverModels.paint(c[0], c[1], c[2], m_header.decal, m_header.decalNumber);
}

// Clears the old ragdoll first, so when the new one cannot be made none is left and m_hasRagdoll
// is false; startRagdoll then returns without doing anything.
void KyGhostBoatEntity::buildRagdoll(const KyJsonContainer* ragdollType) {
    m_ragdoll->clear();
    m_hasRagdoll = false;
    // A driver model without a skeleton has nothing to go limp: no ragdoll,
    // and its ragdoll events are skipped.
    KySkeleton* skeleton = m_driverModels.getAnimatedModel().skeleton;
    if (!skeleton || !ragdollType) return;
    const KyFastContainerData type(*ragdollType);
    KyRagdollIF::CreateParams params;
    params.collisionMask = 0xFFFF;
    params.waterSimulation = true;
    m_hasRagdoll = m_ragdoll->create(skeleton, type.getRoot(), this, params);
    if (!m_hasRagdoll) kyLog("KyGhostBoatEntity: the ragdoll type does not fit the driver model\n");
}

// The order matters: the stunt controls have to come off the old skeleton while getSkeleton still
// returns it, and the ragdoll is cleared before the skeleton it was made for is exchanged.
void KyGhostBoatEntity::useDriverSkeleton(KySkeleton* skeleton, const KyJsonContainer* ragdollType,
                                          KyAnimation* turnClip) {
    releasePlayingStunts();
    m_ragdoll->clear();
    m_driverModels.useSkeleton(skeleton, turnClip);
    buildRagdoll(ragdollType);
}

bool KyGhostBoatEntity::isRagdollActive() const { return m_ragdoll->isSimulating(); }

// Hands the driver over from animation to physics with the given linear and angular velocity.
// Without a ragdoll the event has no effect and the driver stays animated.
void KyGhostBoatEntity::startRagdoll(const KyVector3& linear, const KyVector3& angular) {
    if (!m_hasRagdoll) return;
    // The pose the driver has now, in model space.
    KyAnimatedModelInstance& model = m_driverModels.getAnimatedModel();
    if (KyAnimatedSkeleton* pose = m_driverModels.getSkeleton()) {
        // The animated pose is built and copied into the model first, so the bone matrices given
        // to the simulation match it and the body does not start from an older pose.
        pose->build();
        model.setPose(pose);
    }
    m_ragdoll->startSimulation(getTransform()->getWorldTransform(), model.boneMatrices.data(), model.getBoneCount(),
                               linear, angular);
    if (m_splash) m_splash->start();
}

// Called by startPlayback and stopPlayback whether or not a ragdoll runs. The simulating test has
// to precede stopSimulation, or the splash would not be stopped.
void KyGhostBoatEntity::stopRagdoll() {
    // The splash ends softly: its live drops fall back.
    if (m_splash && m_ragdoll->isSimulating()) m_splash->stop(false);
    m_ragdoll->stopSimulation();
}

// Distances and times left out become 0, which turns their fade off: with both distances 0 a ghost
// at any distance above 0 is opaque, and with an end time of 0 the ramp in tickBuild is not
// entered. A DisplayName that is not a string leaves the name as it was.
void KyGhostBoatEntity::onLoad(const KyFastContainer& data) {
    m_nearFade = ghostReadNumber(data["NearFadeDist"], 0.0f);
    m_farFade = ghostReadNumber(data["FarFadeDist"], 0.0f);
    m_endFadeOutTime = ghostReadNumber(data["EndFadeOutTime"], 0.0f);
    const KyFastContainer name = data["DisplayName"];
    if (name.getType() == KyJsonContainer::kString) m_displayName = name.asCString();
}

// Puts the ghost at the start pose from the header and makes it known to the draw, tick and ghost
// lists. It shows nothing yet, since draw and tickBuild return until startPlayback.
void KyGhostBoatEntity::onPostLoad() {
    setPose(m_header.position, m_header.rotation);
    m_draw->show();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyGhostBoatEntity::tickBuild, KyTickPhase::Build);
    if (!m_listed) ghostBoatList().push_back(this);
    m_listed = true;
    createEffects();
}

// Boat space has x across and y along the hull. The centre lies at the low y end of the collision
// box: a box from x -1 to 1 and y -3 to 3 gives centre (0, -3, 0), width 2 and length 6.
KyPfxHullShape KyGhostBoatEntity::getHullShape() const {
    KyPfxHullShape shape;
    shape.center = KyVector3(0.0f, m_collisionBox.min.y, 0.0f);
    shape.width = m_collisionBox.max.x - m_collisionBox.min.x;
    shape.length = m_collisionBox.max.y - m_collisionBox.min.y;
    return shape;
}

// Lets the hull effect ask for the ghost's current world transform; the identity stands in while
// the entity has no transform component.
void KyGhostBoatEntity::HullLink::getTransform(KyMatrix& out) {
    out = m_ghost.getTransform() ? m_ghost.getTransform()->getWorldTransform() : KyMatrix::kIdentity;
}

// Releases earlier instances first, so a repeated call does not leak them. Without an effect
// service only the spray is set up and the instance pointers stay null, which the code using them
// checks.
void KyGhostBoatEntity::createEffects() {
    releaseEffects();
    m_spray.configure(m_sprayParams);
    KyPfxServiceIF* service = KyPfxServiceIF::instance();
    if (!service) return;
    for (KyBoatPfxController::Entry& e : m_boostEffects)
        if (!e.effect.empty()) e.instance = service->createSystemInstance(e.effect.c_str());
    if (!m_splashEffectName.empty() && (m_splash = service->createSystemInstance(m_splashEffectName.c_str())))
        m_splash->setSplashRagdoll(m_ragdoll.get());
    if (m_hullEffectName.empty()) return;
    m_hull = service->createSystemInstance(m_hullEffectName.c_str());
    if (!m_hull) return;
    KyPfxBoatLinker::attachHull(m_hull, &m_hullLink, getHullShape());
    // When effects are made during playback, startPlayback has already passed its own start of the
    // hull effect.
    if (m_playing) m_hull->start();
}

// Clears the pointers even when the service is gone. Resetting m_boostEffectsOn makes tickEffects
// start newly created boost instances if the recording is boosting at that moment.
void KyGhostBoatEntity::releaseEffects() {
    m_spray.reset();
    KyPfxServiceIF* service = KyPfxServiceIF::instance();
    for (KyBoatPfxController::Entry& e : m_boostEffects) {
        if (service && e.instance) service->releaseSystemInstance(e.instance);
        e.instance = nullptr;
    }
    m_boostEffectsOn = false;
    if (m_splash) {
        // The ragdoll belongs to this entity, so the splash must drop its pointer before it goes
        // back to the service.
        m_splash->setSplashRagdoll(nullptr);
        if (service) service->releaseSystemInstance(m_splash);
        m_splash = nullptr;
    }
    if (service && m_hull) service->releaseSystemInstance(m_hull);
    m_hull = nullptr;
}

// Stops playback while the effects still exist, then takes the ghost out of the list, the drawing
// and the ticking. Clearing m_listed keeps the destructor from erasing it a second time.
void KyGhostBoatEntity::onPreRelease() {
    stopPlayback();
    auto& list = ghostBoatList();
    if (m_listed) list.erase(std::find(list.begin(), list.end(), this));
    m_listed = false;
    m_draw->hide();
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    releaseEffects();
}

void KyGhostBoatEntity::setPose(const KyVector3& position, const KyVector3& rotation) {
    m_rotation = rotation;
    if (KyTransformComponent* t = getTransform()) t->setWorldPositionRotation(position, rotation, false);
}

KyVector3 KyGhostBoatEntity::getPosition() const {
    return getTransform() ? getTransform()->getWorldTransform().getTranslation() : KyVector3();
}

bool KyGhostBoatEntity::hasEngineSound() const { return m_engineSound && m_engineSound->getInstance(); }

// Starts from time 0; a call during playback is ignored. A failed engine sound does not stop the
// ghost, which then runs silently.
void KyGhostBoatEntity::startPlayback(bool withEngineSound, bool flatWake) {
    if (m_playing) return;
    m_playing = true;
    m_time = 0.0f;
    m_frameIndex = 0;
    if (!m_frames.empty()) {
        // advance refreshes these flags only when it steps to a later frame, so the first frame's
        // flags have to be taken here.
        m_ghosted = m_frames[0].flags & KyGhostFrame::kGhosted;
        m_boostAvailable = m_frames[0].flags & KyGhostFrame::kBoostAvailable;
        m_boosting = m_frames[0].flags & KyGhostFrame::kBoosting;
    }
    if (withEngineSound && !m_engineSoundName.empty()) {
        m_engineSound = std::make_unique<KyAudioEvent>();
        if (m_engineSound->create(m_engineSoundName.c_str())) {
            m_engineSound->setPosition(getPosition());
            m_engineSound->getInstance()->start();
        } else {
            m_engineSound.reset();
        }
    }
    m_flatWakeChoice = flatWake;
    // The cursor points into m_events, so that array must not change while the ghost plays.
    m_eventCursor = KyGhostCursor{m_events.data(), size_t(m_events.size())};
    m_currentStunt = 0;
    m_stuntClock = 0.0f;
    m_stuntBlend = 0.0f;
    releasePlayingStunts();
    stopRagdoll();
    if (m_hull) m_hull->start();
}

// m_playing is cleared first and makes a second call return at once. The clock and the last pose
// stay as they are; only startPlayback rewinds.
void KyGhostBoatEntity::stopPlayback() {
    if (!m_playing) return;
    m_playing = false;
    if (m_hull) m_hull->stop(true);
    if (m_boostEffectsOn)
        for (KyBoatPfxController::Entry& e : m_boostEffects)
            if (e.instance) e.instance->stop(true);
    m_boostEffectsOn = false;
    m_engineSound.reset();
    releasePlayingStunts();
    // The driver leaves the water with the ghost: its bodies would
    // otherwise stay in the world, undrawn.
    stopRagdoll();
    releaseWakes();
}

// Each entry owns one reference to its control. The control leaves the skeleton before that
// reference is dropped. m_currentStunt is not touched here; the end event and startPlayback zero
// it themselves.
void KyGhostBoatEntity::releasePlayingStunts() {
    KyAnimatedSkeleton* skeleton = m_driverModels.getSkeleton();
    for (PlayingStunt& p : m_playingStunts) {
        if (!p.control) continue;
        if (skeleton) skeleton->removeAnimationControl(p.control);
        p.control->removeRef();
    }
    m_playingStunts.clear();
}

void KyGhostBoatEntity::addPlayingStunt(uint32_t hash, const StuntInfo& info) {
    PlayingStunt entry;
    entry.hash = hash;
    entry.info = info;
    entry.startTime = m_stuntClock;
    KyAnimatedSkeleton* skeleton = m_driverModels.getSkeleton();
    if (skeleton && info.animation) {
        auto* control = new KyAnimationControl(info.animation);
        control->looping = false;
        control->timeFactor = info.timeFactor;
        // A follow-up joins its clip at the point the whole chain has reached, not at the clip's
        // beginning: with a time factor of 1.5 and a stunt clock of 0.4 it starts at 0.6. For a
        // new root stunt the clock has just been zeroed, so it starts at 0. The weight stays 0
        // until blendStunts sets it.
        control->localTime = info.timeFactor * m_stuntClock;
        control->weight = 0.0f;
        skeleton->addAnimationControl(control);
        entry.control = control;
    }
    m_playingStunts.push_back(entry);
}

// Shares the driver's weight between the stunt clips and the turn clip. f is the stunt's part, and
// the turn clip gets 1 - f, so without a stunt the turn clip has full weight.
void KyGhostBoatEntity::blendStunts(float dt) {
    float f = 0.0f;
    if (m_currentStunt && !m_playingStunts.empty()) {
        const StuntInfo& g = m_stunt;
        const float clock = m_stuntClock;
        // A group without a time factor never ends on its own.
        const float length = g.timeFactor > 0.0f ? g.animationDuration / g.timeFactor : FLT_MAX;
        // Comparing first keeps a blend-in time of 0 away from the division.
        f = clock >= g.blendInTime ? 1.0f : std::clamp(clock / g.blendInTime, 0.0f, 1.0f);
        m_playingStunts.front().weight = f;
        // Each follow-up takes its share from the entry before it. With three entries, f = 1, the
        // second fully blended in and the third a quarter of the way, the weights are 0, 0.75 and
        // 0.25. A blend-in time of 0 switches over at once.
        for (size_t n = 1; n < m_playingStunts.size(); ++n) {
            const PlayingStunt& e = m_playingStunts[n];
            const float since = clock - e.startTime;
            const float in = e.info.blendInTime;
            const float s = in > 0.0f ? std::clamp(since / in, 0.0f, 1.0f) : (since >= 0.0f ? 1.0f : 0.0f);
            m_playingStunts[n - 1].weight = (1.0f - s) * f;
            m_playingStunts[n].weight = s * f;
        }
        // The fade-out overrides the last entry and f together, so the turn clip returns as the
        // stunt goes. With a length of 0.8 and a blend-out of 0.2, clock 0.7 gives 0.5 to each.
        if (clock > length - g.blendOutTime) {
            f = g.blendOutTime > 0.0f ? std::clamp((length - clock) / g.blendOutTime, 0.0f, 1.0f) : 0.0f;
            m_playingStunts.back().weight = f;
        }
        for (PlayingStunt& e : m_playingStunts)
            if (e.control) e.control->weight = e.weight;
    }
    // Moved on only after the weights are set, so a stunt begun in this step is weighted at clock
    // 0.
    if (m_currentStunt) m_stuntClock += dt;
    m_stuntBlend = f;
    if (KyAnimationControl* turn = m_driverModels.getTurnControl()) turn->weight = 1.0f - f;
}

// Clearing the pointers makes the next updateWake begin a new wave at the boat's position instead
// of stretching the old one.
void KyGhostBoatEntity::releaseWakes() {
    if (m_wake) m_wake->removeRef();
    if (m_flatWake) m_flatWake->removeRef();
    m_wake = nullptr;
    m_flatWake = nullptr;
}

// One playback step. The pose is set before the events, so a ragdoll starts from the current
// transform, and the stunts are blended after them, so a stunt that has just begun gets its weight
// in the same step.
void KyGhostBoatEntity::advance(float dt) {
    if (!m_playing) return;
    m_time += dt * m_rate;
    if (m_time >= m_duration) {
        m_time = m_duration;
        stopPlayback();
        return;
    }
    const int32_t count = int32_t(m_frames.size());
    // A long step can pass several frames; the flags of the last one passed remain. A time exactly
    // on the next frame stays in the current pair and gives u = 1.
    while (m_frameIndex + 1 < count && m_time > m_frames[size_t(m_frameIndex + 1)].time) {
        ++m_frameIndex;
        const uint8_t flags = m_frames[size_t(m_frameIndex)].flags;
        m_ghosted = flags & KyGhostFrame::kGhosted;
        m_boostAvailable = flags & KyGhostFrame::kBoostAvailable;
        m_boosting = flags & KyGhostFrame::kBoosting;
    }
    if (m_frameIndex + 1 < count) {
        const KyGhostFrame& a = m_frames[size_t(m_frameIndex)];
        const KyGhostFrame& b = m_frames[size_t(m_frameIndex + 1)];
        const float span = b.time - a.time;
        // With frames at 2.0 and 2.08 and the clock at 2.06, u is 0.75. The loop above keeps u
        // from exceeding 1; the lower limit holds the pose at frame a while the clock is still
        // before its time. Two frames at the same instant use b.
        const float u = span > 0.0f ? std::max((m_time - a.time) / span, 0.0f) : 1.0f;
        if (a.segment == b.segment) {
            const KyVector3 p = m_splines[size_t(a.segment)]->evaluatePosition(a.key, b.key, u);
            setPose(p, KyMathUtil::lerpEulerAngles(a.rotation, b.rotation, u));
            m_velocity = ghostLerp(a.velocity, b.velocity, u);
        } else {
            // A recovery: jump, and the wake starts again from there.
            setPose(b.position, b.rotation);
            m_velocity = KyVector3();
            releaseWakes();
        }
        m_stuntAngles = {ghostLerpAngle(a.stuntAngles.x, b.stuntAngles.x, u),
                         ghostLerpAngle(a.stuntAngles.y, b.stuntAngles.y, u),
                         ghostLerpAngle(a.stuntAngles.z, b.stuntAngles.z, u)};
        if (hasEngineSound()) {
            KyAlEventInstance* sound = m_engineSound->getInstance();
            // The recorded ratio is mapped onto the boat's range: 0.5 in a range of 1000 to 7000
            // gives 4000.
            sound->setParameterValue("rpm", m_rpmStart + ghostLerp(a.rpmRatio, b.rpmRatio, u) * (m_rpmEnd - m_rpmStart));
            sound->setParameterValue("load", ghostLerp(a.engineLoad, b.engineLoad, u));
            m_engineSound->set3dAttributes(getPosition(), m_velocity);
        }
        // Steering from -1 to 1 becomes a clip position from 0 to 1, with straight ahead at 0.5.
        m_turnFraction = (ghostLerp(a.steering, b.steering, u) + 1.0f) * 0.5f;
        // Scales the recorded progress to the clip's length, so half the transform time shows the
        // middle of the clip. A transform time of 0 is kept out of the division.
        if (m_transformControl && m_transformControl->animation && m_transformTime > 0.0f)
            m_transformControl->localTime = m_transformControl->animation->getEndTime() *
                                            ghostLerp(a.transformTime, b.transformTime, u) / m_transformTime;
        m_submerged = ghostLerp(a.submergedRatio, b.submergedRatio, u);
        // Left out across a recovery, where the wakes have just been released; otherwise a wave
        // would be started during the jump.
        if (a.segment == b.segment) updateWake(ghostLerp(a.inWater, b.inWater, u));
    }
    stepEvents();
    blendStunts(dt);
}

// Runs the events whose time has passed. The time is peeked at without moving the cursor, so an
// event that is not due yet is read again on the next step.
void KyGhostBoatEntity::stepEvents() {
    KyGhostCursor& c = m_eventCursor;
    while (c.remaining() >= 4) {
        float next = 0.0f;
        std::memcpy(&next, c.data + c.position, 4);
        // Written as a negation so that a NaN time stops here as well. An event stamped exactly
        // with the current time waits for the next step.
        if (!(next < m_time)) break;
        float time = 0.0f;
        uint8_t code = 0;
        if (!readGhostEventHeader(time, code, c)) break;
        uint32_t hash = 0;
        StuntInfo info;
        switch (code) {
            case 0: {
                float v[8] = {};
                bool whole = true;
                for (float& x : v) {
                    // The read stands before the flag, so it is attempted for all eight values
                    // even after one has failed. An incomplete event starts no ragdoll.
                    whole = c.readF32(x) && whole;
                    // Recordings come from other players: no NaN launches into the world.
                    if (!std::isfinite(x)) x = 0.0f;
                }
                // v[3] and v[7] are not used; reading them moves the cursor to the next event.
                if (whole) startRagdoll({v[0], v[1], v[2]}, {v[4], v[5], v[6]});
                break;
            }
            case 1: stopRagdoll(); break;
            case 2:
                // The hash is read before the stunt is looked up, so the cursor passes it even
                // when the stunt is unknown or no hook is installed.
                if (!c.readU32(hash)) break;
                if (hooks().findStunt && hooks().findStunt(hash, 0, info)) {
                    m_currentStunt = hash;
                    m_stunt = info;
                    // Must be zeroed before addPlayingStunt, which takes the start time and the
                    // clip position from this clock.
                    m_stuntClock = 0.0f;
                    addPlayingStunt(hash, info);
                }
                break;
            case 3:
                if (!c.readU32(hash)) break;
                // A follow-up needs a running stunt and is looked up under it. The clock is not
                // reset, so the new entry's start time marks where in the chain it joined.
                if (m_currentStunt && hooks().findStunt && hooks().findStunt(hash, m_currentStunt, info)) {
                    m_currentStunt = hash;
                    m_stunt = info;
                    addPlayingStunt(hash, info);
                }
                break;
            case 4:
                releasePlayingStunts();
                m_currentStunt = 0;
                break;
            default: break;
        }
    }
}

// Extends the ghost's wake wave, or starts one, from the velocity and transform that advance has
// just set.
void KyGhostBoatEntity::updateWake(float strength) {
    KyWater* water = KyWater::instance();
    if (!water) return;
    const KyMatrix& world = getTransform()->getWorldTransform();
    KyWaterWakeWaveParams node;
    node.position = world.transformPoint(m_wakePosition);
    const float speed = std::sqrt(m_velocity.x * m_velocity.x + m_velocity.y * m_velocity.y);
    // A boat at a standstill gets a zero direction instead of a division by zero.
    node.direction = speed > 0.0f ? KyVector2(m_velocity.x / speed, m_velocity.y / speed)
                                  : KyVector2(m_velocity.x, m_velocity.y);
    // No wake up to speed 1, full wake from speed 10. At 5.5 and full strength s is 0.5, which
    // gives a falloff time of 1.0, a decay time of 0.75, a range of 6 and a speed of 5.1.
    const float s = std::clamp((speed - 1.0f) * 0.11111111f, 0.0f, 1.0f) * strength;
    node.falloffTime = 2.0f * s;
    node.decayTime = 1.5f * s;
    node.magnitude = 0.5f * s * m_wakeMagnitude;
    node.range = 12.0f * s;
    node.speed = 10.0f * s + 0.1f;
    node.frequency = 8.0f;
    KyWaterWakeWaveDesc desc;
    desc.rangeStartRatio = m_wakeRangeStart;
    desc.rangeEndRatio = m_wakeRangeDecay;
    const float renewAge = KyBoatHull::wakeRenewAge(*water);
    // The flat wave is used when startPlayback asked for it or when the water has no wakes object.
    // Either kind is extended while its tail node is younger than renewAge; after that its
    // reference is dropped and a new wave begins at the current node.
    if (!m_flatWakeChoice && water->wakes) {
        if (m_wake && m_wake->getTailNode().age < renewAge) {
            m_wake->update(node);
            return;
        }
        if (m_wake) m_wake->removeRef();
        m_wake = water->createWakeWave(desc, node);
    } else {
        if (m_flatWake && m_flatWake->getTailNode().age < renewAge) {
            m_flatWake->update(node);
            return;
        }
        if (m_flatWake) m_flatWake->removeRef();
        m_flatWake = water->createFlatWakeWave(desc, node);
    }
}

// Places the boat at time t without playing: the clock, frame index, events and sound are left
// alone. Up to the first frame's time the header's start pose is used, and from the last frame on
// the last pose.
void KyGhostBoatEntity::seek(float t) {
    if (m_frames.empty()) return;
    KyVector3 p = m_header.position, r = m_header.rotation;
    const KyGhostFrame& last = m_frames.back();
    if (t >= last.time) {
        p = last.position;
        r = last.rotation;
    } else if (t > m_frames[0].time && m_frames.size() >= 2) {
        // Finds the first frame later than t. One exists, because t is before the last frame's
        // time here.
        size_t i = 1;
        while (i < m_frames.size() && !(t < m_frames[i].time)) ++i;
        const KyGhostFrame& a = m_frames[i - 1];
        const KyGhostFrame& b = m_frames[i];
        if (a.segment == b.segment) {
            const float span = b.time - a.time;
            const float u = span > 0.0f ? std::clamp((t - a.time) / span, 0.0f, 1.0f) : 1.0f;
            p = m_splines[size_t(a.segment)]->evaluatePosition(a.key, b.key, u);
            r = KyMathUtil::lerpEulerAngles(a.rotation, b.rotation, u);
        } else {
            p = b.position;
            r = b.rotation;
        }
    }
    m_rotation = r;
    if (KyTransformComponent* tc = getTransform()) tc->setWorldPositionRotation(p, r, true);
}

// Copies the point that the fade is measured from. Null stops the fade from being updated, so
// m_alpha keeps its last value.
void KyGhostBoatEntity::setFollowedPosition(const KyVector3* position) {
    m_hasFollowed = position != nullptr;
    if (position) m_followed = *position;
}

// Builds what the drawing needs from the turn, velocity and submersion that advance left behind.
void KyGhostBoatEntity::tickBuild(float dt) {
    if (!m_playing) return;
    m_boatModels.tickPose(dt, m_turnFraction);
    // The title screen's hidden code grows the recorded driver's head too.
    const KyGameUtil* util = KyGameUtil::instance();
    auto bigHead = [this, util](KyAnimatedModelInstance& driver) {
        if (util && util->isBigHead()) util->applyBigHeadScale(driver, m_header.driver);
    };
    if (m_ragdoll->isSimulating()) {
        KyAnimatedModelInstance& driver = m_driverModels.getAnimatedModel();
        // The simulated bodies replace tickPose here, so the head scaling and the buffer swap are
        // done by hand, with the scaling first so that it is part of the matrices swapped.
        driver.setPoseFromRagdoll(getTransform()->getWorldTransform(), *m_ragdoll);
        bigHead(driver);
        driver.swapMatrixBuffers();
    } else {
        m_driverModels.tickPose(dt, m_turnFraction, bigHead);
    }

    // Light from the water under the ghost.
    const KyVector3 position = getPosition();
    m_waterLight = 1.0f;
    if (const KyWater* water = KyWater::instance())
        if (const KyWaterSurface* surface = water->findSurface(position, true))
            m_waterLight = surface->sampleWaterMap(position);
    const KyConfigManager* config = KyConfigManager::instance();
    // At shader level 0 the water light is left out of the tint; without a config manager the full
    // shading applies.
    const bool lowShaders = config && config->getInt("Gfx/ShaderLOD") == 0;
    m_tint = KyBoatVisual::tint(shadeColor, litColor, lowShaders ? 1.0f : m_waterLight);

    if (m_hasFollowed) {
        // Invisible up to the near distance and opaque from the far one: with 5 and 15, a distance
        // of 10 gives 0.5. The division is reached only between the two, so it cannot be by zero.
        const KyVector3 d3 = position - m_followed;
        const float d = std::sqrt(d3.x * d3.x + d3.y * d3.y + d3.z * d3.z);
        float b = 1.0f;
        if (d <= m_nearFade) b = 0.0f;
        else if (d < m_farFade) b = (d - m_nearFade) / (m_farFade - m_nearFade);
        // The end fade multiplies the distance fade. In a 60 s run with an end time of 2, second
        // 59 gives e = 0.5, so a ghost at half distance fade has an alpha of 0.25.
        const float T = m_duration, E = m_endFadeOutTime;
        float e = 0.0f;
        if (m_time >= T) e = 1.0f;
        else if (m_time > T - E) e = (m_time - (T - E)) / E;
        m_alpha = (1.0f - e) * b;
    }

    const KyMatrix& world = getTransform()->getWorldTransform();
    // Visibility is decided on boat, driver, effects and spray together, so updateVisibility has
    // to come after all of them have been ticked; otherwise spray in view could vanish with a boat
    // just outside it.
    KyAabb bounds(m_boatModels.getLocalBounds(), world);
    bounds.add(KyAabb(m_driverModels.getLocalBounds(), getDriverMatrix()));
    tickEffects(dt, bounds);
    m_spray.tick(world, m_velocity, m_submerged, getDrawColor(), dt);
    if (!m_spray.getBounds().isEmpty()) bounds.add(m_spray.getBounds());
    m_draw->updateVisibility(bounds);
}

void KyGhostBoatEntity::tickEffects(float dt, KyAabb& bounds) {
    const KyMatrix& world = getTransform()->getWorldTransform();
    auto addBounds = [&bounds](const KyPfxSystemInstanceIF& effect) {
        const KyAabb b = effect.getWorldBounds();
        if (!b.isEmpty()) bounds.add(b);
    };
    if (m_hull) {
        // Only the position is passed here; the full transform reaches the hull effect through
        // m_hullLink.
        KyMatrix at = KyMatrix::kIdentity;
        at.setTranslation(world.getTranslation());
        m_hull->setTransform(at, KyVector3());
        m_hull->tick(dt, false);
        addBounds(*m_hull);
    }
    // The boost effects follow the recording's boosting flag, cut at once
    // when it ends.
    if (m_boosting != m_boostEffectsOn) {
        // Comparing with the last state calls start and stop only on a change, not on each tick.
        m_boostEffectsOn = m_boosting;
        for (KyBoatPfxController::Entry& e : m_boostEffects) {
            if (!e.instance) continue;
            if (m_boostEffectsOn) e.instance->start();
            else e.instance->stop(true);
        }
    }
    const KyMatrix frame = KyBoatPfxController::velocityFrame(world, m_velocity);
    for (KyBoatPfxController::Entry& e : m_boostEffects) {
        if (!e.instance) continue;
        // Placed before its tick, so the instance is updated at this tick's position.
        KyBoatPfxController::placeEntry(e, world, frame);
        e.instance->tick(dt, false);
        addBounds(*e.instance);
    }
    if (m_splash && m_ragdoll->isSimulating()) {
        m_splash->tick(dt, false);
        addBounds(*m_splash);
    }
}

// The driver follows the boat except during a detaching stunt. Then the recorded stunt angles
// replace the boat's rotation, while the centre of the collision box stays where the boat carries
// it.
KyMatrix KyGhostBoatEntity::getDriverMatrix() const {
    const KyMatrix& world = getTransform()->getWorldTransform();
    if (!m_currentStunt || !m_stunt.detach) return world;
    // (p - m) R + W: about the box centre m, carried to its place W.
    const KyVector3 m = m_collisionBox.getCenter();
    KyMatrix toCentre;
    toCentre.setTranslation(KyVector3() - m);
    KyMatrix driver = toCentre * KyMathUtil::eulerAnglesToMatrix(m_stuntAngles);
    driver.setTranslation(driver.getTranslation() + world.transformPoint(m));
    return driver;
}

// The drawn levels are zeroed first, so they read as nothing drawn after each early return. With
// params.flag set only the static boat is drawn, without driver, effects or name.
void KyGhostBoatEntity::draw(const KyGfxDrawParams& params) {
    m_lastDrawn = m_lastDriverDrawn = 0;
    if (!m_playing) return;
    const KyMatrix& world = getTransform()->getWorldTransform();
    const float d = distance(params.eye, world.getTranslation());
    if (d > drawDistance) return;
    const KyColor color = getDrawColor();
    // A fully faded ghost would still lay its depth: nothing is drawn.
    if (color.a == 0) return;
    // Both model sets need the colour before any drawing, including the static path below.
    m_boatModels.setColor(color);
    m_driverModels.setColor(color);
    if (params.flag) {
        m_boatModels.drawStatic(world, params, d);
        return;
    }
    m_lastDrawn = m_boatModels.draw(world, params, d, staticModelStartDistance, drawDistance);
    if (d < driverDrawDistance)
        m_lastDriverDrawn = m_driverModels.draw(getDriverMatrix(), params, d, driverStaticModelStartDistance,
                                                driverDrawDistance, isRagdollActive() || isStuntActive());
    if (m_hull) m_hull->draw(params);
    for (const KyBoatPfxController::Entry& e : m_boostEffects)
        if (e.instance) e.instance->draw(params);
    if (m_splash && m_ragdoll->isSimulating()) m_splash->draw(params);
    m_spray.draw(params);
    if (!m_displayName.empty() && hooks().drawDriverName.isInstalled())
        hooks().drawDriverName(params, world, m_alpha, m_displayName.c_str());
}

// The driver casts a shadow only if the boat did, and only within the driver's own draw distance.
void KyGhostBoatEntity::drawShadow(const KyGfxDrawShadowParams& params) {
    m_lastShadow = 0;
    if (!castsShadow()) return;
    const KyMatrix& world = getTransform()->getWorldTransform();
    const float d = distance(params.eye, world.getTranslation());
    m_lastShadow = m_boatModels.drawShadow(world, params, d, staticModelStartDistance, drawDistance);
    if (m_lastShadow != KyBoatModelSet::kNone && d < driverDrawDistance)
        m_driverModels.drawShadow(getDriverMatrix(), params, d, driverStaticModelStartDistance, driverDrawDistance,
                                  isRagdollActive() || isStuntActive());
}

KyColor KyGhostBoatEntity::getDrawColor() const {
    KyColor c = m_tint;
    // Rounds to the nearest step: 255 at an alpha of 0.5 gives 128. An alpha low enough to round
    // to 0 makes draw skip the ghost altogether.
    c.a = uint8_t(std::clamp(int32_t(float(c.a) * m_alpha + 0.5f), 0, 255));
    return c;
}
