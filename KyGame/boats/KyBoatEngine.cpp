/*
 * Turns the throttle into a thrust on the body and an engine speed for the sound. load must run
 * before init, which builds the gear table that waterRule indexes. Each decision tick then applies
 * one of three rules (revving, on the water, in the air) to set rpm, load, nozzle and thrust;
 * smoothed copies of the first three go to the sound, so it glides where the raw values jump.
 * Between ticks the physics thread calls step, which applies the stored thrust or, in an airborne
 * boost, a force of its own.
 */
#include "KyBoatEngine.h"

#include "KyAlEventInstance.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyDataUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyRand.h"
#include "KyRigidBody.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kEngineTickEpsilon = 1.1920929e-7f;

KyVector3 engineVector(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

// Both branches stop at the target, so a long tick cannot overshoot: 0.9 towards 1 with a step of
// 0.2 gives 1.
float moveTowards(float value, float target, float maxStep) {
    if (value < target) return std::min(value + maxStep, target);
    return std::max(value - maxStep, target);
}

void setParameter(KyAudioEvent& sound, const char* name, float value) {
    if (KyAlEventInstance* instance = sound.getInstance()) instance->setParameterValue(name, value);
}
}  // namespace

void KyBoatEngine::load(const KyJsonContainer& data) {
    Settings& s = m_settings;
    // Read into a local first, so that a refused value never reaches the settings.
    float maxForward = s.maxForwardSpeed;
    if (KyDataUtil::getValue(data["Max Forward Speed"], maxForward)) {
        // The camera lag and the effect levels divide by it.
        if (maxForward > 0.0f && std::isfinite(maxForward)) s.maxForwardSpeed = maxForward;
        else kyLog("KyBoatEngine: \"Max Forward Speed\" %g refused (must be above 0); keeping %g\n", double(maxForward),
                   double(s.maxForwardSpeed));
    }
    KyDataUtil::getValue(data["Max Reverse Speed"], s.maxReverseSpeed);
    KyDataUtil::getValue(data["Max Power"], s.maxPower);
    KyDataUtil::getValue(data["Boost Speed"], s.boostSpeed);
    KyDataUtil::getValue(data["Boost Power"], s.boostPower);
    KyDataUtil::getValue(data["Draft Speed"], s.draftSpeed);
    KyDataUtil::getValue(data["Draft Power"], s.draftPower);
    KyDataUtil::getValue(data["LQ Sfx"], s.lqSfx);
    KyDataUtil::getValue(data["HQ Sfx"], s.hqSfx);
    KyDataUtil::getValue(data["Boost Sfx"], s.boostSfx);
    KyDataUtil::getValue(data["Boost Stop Sfx"], s.boostStopSfx);
    KyDataUtil::getValue(data["Headroom RPM"], s.headroomRpm);
    KyDataUtil::getValue(data["Boost RPM"], s.boostRpm);
    const KyJsonContainer& range = data["RPM Range"];
    if (range.getType() == KyJsonContainer::kArray && range.size() == 2) {
        KyDataUtil::getValue(range[0], s.idleRpm);
        KyDataUtil::getValue(range[1], s.maxRpm);
    }
    const KyJsonContainer& gears = data["Gear Count"];
    // Both numbers go through locals: a pair with one unreadable end leaves the old gear counts as
    // they were.
    int lo = 0, hi = 0;
    if (gears.getType() == KyJsonContainer::kArray && gears.size() == 2 && KyDataUtil::getValue(gears[0], lo) &&
        KyDataUtil::getValue(gears[1], hi)) {
        s.gearCountMin = lo;
        s.gearCountMax = hi;
        s.hasGearCount = true;
    }

    // Local racers hear the detailed engine; a muted driver none at all.
    const KyBoatDriver* driver = m_boat.getDriver();
    // The driver must exist before load, because the sound is picked here and not again until the
    // next load. An empty name makes startSound skip the engine sound.
    if (driver && driver->isMuted()) m_soundName.clear();
    else if (m_boat.race.racer && driver && driver->isLocal()) m_soundName = s.hqSfx;
    else m_soundName = s.lqSfx;
}

void KyBoatEngine::init() {
    if (m_settings.hasGearCount) {
        // One stat level (or none) puts every boat at the low end.
        const int levels = m_boat.constants.numBoatStatLevels;
        // With 5 levels a statSpeed of 2 gives t = 0.5, so a range of 4 to 6 gears yields 5.
        const float t = levels > 1 ? m_boat.statSpeed / float(levels - 1) : 0.0f;
        const float count = t * (float(m_settings.gearCountMax) - float(m_settings.gearCountMin)) + float(m_settings.gearCountMin);
        // Clamped before rounding, since lround has no defined result for a value too large for
        // it; a count that is not finite becomes 0.
        m_gearCount = std::isfinite(count) ? int(std::lround(std::clamp(count, 0.0f, 64.0f))) : 0;
    }
    // The gearbox needs a gear to index; unusable data drives in one.
    const int n = std::max(m_gearCount, 1);
    const float v = m_settings.maxForwardSpeed * KyBoatEntity::kMphToMs;
    m_gearTopSpeed.assign(size_t(n), 0.0f);
    // Top speeds are spaced evenly: 3 gears and 30 m/s give 10, 20 and 30 m/s.
    for (int i = 0; i < n; ++i) m_gearTopSpeed[size_t(i)] = v * float(i + 1) / float(n);
    // A reload may shrink the table, and the gears held from before must still index into it.
    gear = std::min(gear, n - 1);
    previousGear = std::min(previousGear, n - 1);
    rpm = m_settings.idleRpm;
}

// The result may exceed the maximum RPM; waterRule takes that as the sign to shift up.
float KyBoatEngine::rpmAt(float forwardSpeed, int g) const {
    const float top = m_gearTopSpeed[size_t(g)];
    return top > 0.0f ? forwardSpeed / top * m_settings.maxRpm : 0.0f;
}

void KyBoatEngine::step(float) {
    const KyRigidBody& body = m_boat.getBody();
    const btVector3 y = body.getWorldTransform().getBasis().getColumn(1);
    btVector3 force = y * thrust;
    const btVector3 v = body.getLinearVelocity();
    const float s = std::sqrt(float(v.x() * v.x() + v.y() * v.y()));
    // The lower bound on the horizontal speed keeps the divisions by s below from blowing up.
    if (m_boat.isBoosting() && !m_boat.getHull().touchingWater && float(v.dot(y)) < m_boat.getMaxSpeed(true) &&
        s > 1.0f) {
        // Boost keeps pushing in the air, along the travel direction.
        const btVector3 u(v.x() / s, v.y() / s, 0);
        // Power over speed is a force: 60000 W at 20 m/s gives 3000 N with the bow along the
        // travel direction, and half of that with the bow 60 degrees off it.
        force = u * (u.dot(y) * (m_settings.boostPower * KyBoatEntity::kHpToW / s));
    }
    m_boat.getBody().applyCentralForce(force);
}

// Settles the gear first, then the RPM, then the thrust, which depends on the gear's top speed.
void KyBoatEngine::waterRule(float f) {
    const int n = getGearCount();
    const float maxRpm = m_settings.maxRpm;
    if (f >= 0.0f) {
        rpm = rpmAt(f, gear);
        // The headroom keeps the box from hunting between two gears. With tops of 10 and 20 m/s,
        // 8000 RPM maximum and 1000 headroom, it shifts up above 10 m/s but back down only at 8.75
        // m/s, where the lower gear would turn at 7000.
        if (rpm > maxRpm && gear + 1 < n) {
            while (rpm > maxRpm && gear + 1 < n) rpm = rpmAt(f, ++gear);
        } else {
            while (gear > 0 && rpmAt(f, gear - 1) + m_settings.headroomRpm <= maxRpm) rpm = rpmAt(f, --gear);
        }
    } else {
        rpm = -rpmAt(f, gear);
    }
    rpm = std::max(rpm, m_settings.idleRpm);
    // Half of the excess stays audible: 9000 against a maximum of 8000 becomes 8500.
    if (rpm > maxRpm) rpm = (maxRpm + rpm) * 0.5f;
    if (m_boat.isCrashPending() || m_boat.isCrashed()) {
        rpm = m_settings.idleRpm;
        gear = n > 1 ? 1 : 0;
    }
    const float throttle = m_boat.getThrottle();
    // Power over the current gear's top speed, times the throttle.
    const float top = m_gearTopSpeed[size_t(gear)];
    // Lower gears push harder for the same power: 60000 W gives 6000 N in a gear topping out at 10
    // m/s and 3000 N in one at 20 m/s.
    thrust = (f >= m_boat.getMaxSpeed(true) || top <= 0.0f) ? 0.0f : m_boat.getMaxPower(true) / top * throttle;
    // Beyond the reverse limit only backward thrust is cut; a forward throttle still slows the
    // boat.
    if (thrust < 0.0f && f < -m_settings.maxReverseSpeed * KyBoatEntity::kMphToMs) thrust = 0.0f;
    engineLoad = std::max(throttle, 0.0f);
    nozzle = std::min(2.0f * m_boat.getHull().submergedFraction, 1.0f);
}

// Plays bursts of revs without moving the boat. The timer picks a new target every 1 to 2 seconds;
// a burst that reaches the maximum turns back to idle by itself.
void KyBoatEngine::revRule(float dt) {
    const float idle = m_settings.idleRpm, maxRpm = m_settings.maxRpm;
    revTimer -= dt;
    if (!(revTimer > 0.0f)) {
        revTimer = KyRand::global().range(1.0f, 2.0f);
        // 0 is the unset state: the first target is idle, later ones are the maximum.
        if (revTarget == 0.0f) {
            revTarget = idle;
        } else {
            revTarget = maxRpm;
            engineLoad = 1.0f;
            coasting = false;
        }
    }
    nozzle = 1.0f;
    thrust = 0.0f;
    if (revTarget > rpm) {
        // Revs climb from idle to the maximum in half a second and fall back in a full one.
        rpm = std::min(rpm + 2.0f * (maxRpm - idle) * dt, revTarget);
        if (rpm >= revTarget) {
            revTarget = idle;
            engineLoad = 0.0f;
            coasting = true;
        }
    } else {
        rpm = std::max(rpm - (maxRpm - idle) * dt, revTarget);
    }
}

void KyBoatEngine::tick(float dt) {
    if (dt < kEngineTickEpsilon) return;
    const KyBoatHull& hull = m_boat.getHull();
    const KyRigidBody& body = m_boat.getBody();
    const btVector3 v = body.getLinearVelocity();
    if (revving) {
        revRule(dt);
    } else if (hull.touchingWater) {
        waterRule(float(v.dot(body.getWorldTransform().getBasis().getColumn(1))));
    } else {
        // Out of the water the engine races freely: with idle 1000 and maximum 8000, full throttle
        // gives 8400 RPM and half throttle 4700.
        rpm = (m_settings.maxRpm * 1.05f - m_settings.idleRpm) * std::max(m_boat.getThrottle(), 0.0f) +
              m_settings.idleRpm;
        engineLoad = 0.0f;
        nozzle = 0.0f;
        thrust = 0.0f;
    }

    // An upshift drops the load until the sound's RPM has come down to the new gear's RPM, which
    // makes the gear change audible.
    if (gear > previousGear) shifting = true;
    previousGear = gear;
    const float loadTarget = shifting ? 0.0f : engineLoad;
    if (shifting && rpm >= soundRpm) shifting = false;
    if (coasting) {
        if (loadTarget > 0.1f) coasting = false;
    } else {
        coasting = shifting || (loadTarget < 0.1f && rpm < soundRpm);
    }

    soundRpm = moveTowards(soundRpm, rpm, 2.0f * (m_settings.maxRpm - m_settings.idleRpm) * dt);
    soundLoad = moveTowards(soundLoad, loadTarget, 2.0f * dt);
    soundNozzle = moveTowards(soundNozzle, nozzle, 2.0f * dt);
    // Contact builds up in an eighth of a second and fades in half a second, so a short hop does
    // not cut the flow sound.
    waterContact = hull.touchingWater ? std::min(waterContact + 8.0f * dt, 1.0f) : std::max(waterContact - 2.0f * dt, 0.0f);

    setParameter(m_sound, "rpm", soundRpm);
    setParameter(m_sound, "load", soundLoad);
    setParameter(m_sound, "nozzle", soundNozzle);
    if (m_sound.getInstance()) m_sound.set3dAttributes(m_boat.getModelTransform().getTranslation(), engineVector(v));
    if (m_boostSound.getInstance()) m_boostSound.set3dAttributes(m_boat.getModelTransform().getTranslation(), engineVector(v));
    if (m_boostStopSound.getInstance())
        m_boostStopSound.set3dAttributes(m_boat.getModelTransform().getTranslation(), engineVector(v));
    if (m_flowSound.getInstance()) {
        const float top = m_boat.getMaxSpeed(false);
        setParameter(m_flowSound, "speed", top > 0.0f ? std::min(float(v.length()) / top, 1.0f) : 0.0f);
        setParameter(m_flowSound, "load", soundLoad);
        setParameter(m_flowSound, "nozzle", waterContact);
        m_flowSound.set3dAttributes(m_boat.getModelTransform().getTranslation(), engineVector(v));
    }
}

float KyBoatEngine::getSoundParameter(const char* name) const {
    const KyAlEventInstance* instance = m_sound.getInstance();
    return instance ? instance->getParameterValue(name) : 0.0f;
}

// The velocity is zero until the next tick sends the body's own.
void KyBoatEngine::placeSound(KyAudioEvent& sound) const {
    sound.set3dAttributes(m_boat.getModelTransform().getTranslation(), KyVector3());
}

void KyBoatEngine::startSound() {
    m_sound.release();
    if (!m_soundName.empty() && m_sound.create(m_soundName.c_str())) {
        placeSound(m_sound);
        m_sound.getInstance()->start();
    }
    startFlowSound();
}

void KyBoatEngine::startFlowSound() {
    // A local racer alone on the screen hears the water rush past.
    m_flowSound.release();
    const KyBoatDriver* driver = m_boat.getDriver();
    const KyViewportManager* viewports = KyViewportManager::instance();
    if (!m_boat.race.racer || !driver || !driver->isLocal() || !viewports || viewports->getViewportCount() != 1) return;
    if (!m_flowSound.create(kFlowSfx)) return;
    placeSound(m_flowSound);
    m_flowSound.getInstance()->start();
}

void KyBoatEngine::stopSound() {
    m_sound.release();
    m_flowSound.release();
}

void KyBoatEngine::startBoost() {
    const KyBoatDriver* driver = m_boat.getDriver();
    if (!driver || !driver->isHuman() || !driver->isLocal()) return;
    m_boostSound.release();
    if (m_settings.boostSfx.empty() || !m_boostSound.create(m_settings.boostSfx.c_str())) return;
    m_boostSound.set3dAttributes(m_boat.getModelTransform().getTranslation(),
                                 engineVector(m_boat.getBody().getLinearVelocity()));
    m_boostSound.getInstance()->start();
}

void KyBoatEngine::stopBoost() {
    // The boost sound's instance doubles as the sign that startBoost played one, so boats that got
    // no boost sound get no stop sound either.
    if (!m_boostSound.getInstance()) return;
    m_boostSound.release();
    m_boostStopSound.release();
    if (m_settings.boostStopSfx.empty() || !m_boostStopSound.create(m_settings.boostStopSfx.c_str())) return;
    m_boostStopSound.set3dAttributes(m_boat.getModelTransform().getTranslation(),
                                     engineVector(m_boat.getBody().getLinearVelocity()));
    m_boostStopSound.getInstance()->start();
}
