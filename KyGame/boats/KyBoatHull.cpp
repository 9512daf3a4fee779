/*
 * Floats a boat's hull and drives its splashes and wakes. A sub-step collects force and torque in
 * one StepState: the water part comes first because it sets the contact flag, normal and water
 * velocity that the later parts read, then one handling mode adds its share, and the landing part
 * limits the sum and hands it to the body. The decision tick reads what the sub-steps left in the
 * public result fields, and writes back capsizeTime, which picks the righting mode. Settings have
 * to be loaded before init, which looks up the mesh by its loaded name.
 */
#include "KyBoatHull.h"

#include "KyAlEventInstance.h"
#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyDataUtil.h"
#include "KyFluidsMeshAsset.h"
#include "KyJsonContainer.h"
#include "KyMathUtil.h"
#include "KyPfxManager.h"
#include "KyPfxSystemInstance.h"
#include "KyRigidBody.h"
#include "KyRigidBodyFluidsBody.h"
#include "KyWater.h"
#include "KyWaterFlatWakeWave.h"
#include "KyWaterWakeWave.h"

#include <algorithm>
#include <cmath>

namespace {
// One limit serves for lengths, squared lengths and areas. Against a squared length it means a
// length of about 0.00035.
constexpr float kHullEpsilon = 1.1920929e-7f;
constexpr float kHullPi = 3.14159265358979f;
constexpr float kHullDegToRad = kHullPi / 180.0f;
constexpr float kWakeRenewAge = 0.25f;  // s at water detail 1

btVector3 hullBt(const KyVector3& v) { return {v.x, v.y, v.z}; }
KyVector3 hullKy(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

// The shortest rotation taking `from` to `to` as angle (in [0, pi]) times
// its axis; zero when they agree.
btVector3 rotationBetween(const btMatrix3x3& from, const btMatrix3x3& to) {
    btQuaternion qf, qt;
    from.getRotation(qf);
    to.getRotation(qt);
    btQuaternion d = qt * qf.inverse();
    d.normalize();
    // A quaternion and its negative are the same rotation, so flipping to a positive w picks the
    // short way round. With w = -0.5 the angle would be 240 degrees; flipped, it is 120 degrees
    // about the opposite axis.
    if (d.w() < 0) d = -d;
    const btScalar angle = d.getAngle();
    const btVector3 v(d.x(), d.y(), d.z());
    const btScalar len = v.length();
    // Equal orientations leave no axis to divide by.
    if (len < kHullEpsilon) return btVector3(0, 0, 0);
    return v / len * angle;
}

// Rows X, Y, Z as the columns of a basis.
btMatrix3x3 basisFromAxes(const btVector3& x, const btVector3& y, const btVector3& z) {
    // btMatrix3x3 takes its nine values row by row, so listing the three x components first puts
    // the axes in columns, matching the getColumn calls in step.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}
}  // namespace

// The fluids object is given a pointer into this same object, which stays valid because the hull
// cannot be copied.
KyBoatHull::KyBoatHull(KyBoatEntity& boat) : m_boat(boat) { m_fluids.setGravitySource(&m_gravity); }

KyBoatHull::~KyBoatHull() {
    // Each non-null wake pointer owns one reference, given back here.
    if (m_wake) m_wake->removeRef();
    if (m_previousWake) m_previousWake->removeRef();
    if (m_flatWake) m_flatWake->removeRef();
}

void KyBoatHull::load(const KyJsonContainer& d) {
    Settings& s = m_settings;
    KyDataUtil::getValue(d["Fluids Mesh Asset"], s.fluidsMeshAsset);
    KyDataUtil::getValue(d["Fluids Mesh Offset"], s.fluidsMeshOffset);
    KyDataUtil::getValue(d["Hydrodynamic Center"], s.hydrodynamicCenter);
    KyDataUtil::getValue(d["Stability"], s.stability);
    KyDataUtil::getValue(d["Water Drag Density"], s.waterDragDensity);
    KyDataUtil::getValue(d["Water Buoyancy Density"], s.waterBuoyancyDensity);
    KyDataUtil::getValue(d["Air Density"], s.airDensity);
    KyDataUtil::getValue(d["Lin Vel Speed 0"], s.linVelSpeed0);
    KyDataUtil::getValue(d["Lin Vel Factor 0"], s.linVelFactor0);
    KyDataUtil::getValue(d["Lin Vel Speed 1"], s.linVelSpeed1);
    KyDataUtil::getValue(d["Lin Vel Factor 1"], s.linVelFactor1);
    KyDataUtil::getValue(d["Lat Skin Friction Coeff"], s.latSkinFriction);
    KyDataUtil::getValue(d["Long Skin Friction Coeff"], s.longSkinFriction);
    KyDataUtil::getValue(d["Water Damping Coeff"], s.waterDamping);
    KyDataUtil::getValue(d["Orientation Spring Coeff"], s.orientationSpring);
    KyDataUtil::getValue(d["Orientation Damping Coeff"], s.orientationDamping);
    KyDataUtil::getValue(d["Airborne Control Coeff"], s.airborneControl);
    KyDataUtil::getValue(d["Steering Speed"], s.steeringSpeed);
    KyDataUtil::getValue(d["Wake Magnitude"], s.wakeMagnitude);
    KyDataUtil::getValue(d["Wake Range Start Ratio"], s.wakeRangeStartRatio);
    KyDataUtil::getValue(d["Wake Range Decay Ratio"], s.wakeRangeDecayRatio);
    KyDataUtil::getValue(d["Audio"]["Bounce Threshold"], s.bounceThreshold);
    KyDataUtil::getValue(d["Pfx"]["Big Splash Pfx"], s.bigSplashPfx);
}

void KyBoatHull::init() {
    if (!m_settings.fluidsMeshAsset.empty()) m_fluids.setFluidsMesh(m_settings.fluidsMeshAsset.c_str());
}

void KyBoatHull::useFluidsMesh(const KyFluidsMeshAsset& mesh) { m_fluids.useFluidsMesh(mesh); }

// One sub-step's view of the body and the force and torque it gathers.
struct KyBoatHull::StepState {
    // basis refers to the body's own transform, while the axes, velocities and inertia are copies
    // taken at the start of the sub-step.
    KyRigidBody& body;
    float m;
    const btMatrix3x3& basis;
    // The hull's axes in world space: X to the right, Y towards the bow, Z up.
    btVector3 X, Y, Z;
    btVector3 v, w;
    // World-space inertia. Multiplying a wanted angular acceleration by it gives the torque, so
    // the handling gains act alike on light and heavy hulls.
    btMatrix3x3 inertia;
    btVector3 F{0, 0, 0}, T{0, 0, 0};
    // From the water: the normal, its velocity and the fluids' own force.
    btVector3 n{0, 0, 1}, waterVelocity{0, 0, 0};
};

void KyBoatHull::step(float h) {
    KyRigidBody& body = m_boat.getBody();
    // An inverse mass of zero marks a body that forces cannot move.
    if (body.getInvMass() == 0) return;
    const btTransform& bt = body.getWorldTransform();
    const btMatrix3x3& basis = bt.getBasis();
    StepState st{body, m_boat.getMass(), basis, basis.getColumn(0), basis.getColumn(1), basis.getColumn(2),
                 body.getLinearVelocity(), body.getAngularVelocity(), body.getInvInertiaTensorWorld().inverse()};
    applyWater(st);
    // Handling, unless the driver has left the seat.
    const KyBoatDriver* driver = m_boat.getDriver();
    // A boat without a driver still gets the handling; only a driver who is ragdolling or doing a
    // stunt suspends it.
    if (!(driver && (driver->isRagdollActive() || driver->isStuntRunning()))) {
        // Being launched takes precedence over being capsized, and either one replaces the normal
        // handling, so steering and keel do nothing meanwhile.
        if (m_boat.isLaunched()) applyLaunchedAttitude(st);
        else if (capsizeTime != 0.0f) applyRighting(st);
        else applyHandling(st);
    }
    applyLanding(st, h);
}

// The water: buoyancy and pressure drag through the fluids object, then skin
// friction along the hull and across it, water damping into the surface, and
// three times the water's push once fully under.
void KyBoatHull::applyWater(StepState& st) {
    const Settings& s = m_settings;
    KyRigidBody& body = st.body;
    const btTransform& bt = body.getWorldTransform();
    const btMatrix3x3& basis = st.basis;
    const btVector3 &X = st.X, &Y = st.Y, &Z = st.Z, &v = st.v;
    m_fluids.dragDensity = s.waterDragDensity;
    m_fluids.buoyancyDensity = s.waterBuoyancyDensity;
    const float speedMph = float(v.length()) * KyBoatEntity::kMsToMph;
    // The factor runs linearly between two speeds and is constant outside them. With factor 1 at
    // 10 mph and 0.5 at 30 mph, 20 mph gives 0.75. Equal speeds take the upper factor without
    // reaching the division.
    float f = s.linVelFactor0;
    if (speedMph >= s.linVelSpeed1) f = s.linVelFactor1;
    else if (speedMph > s.linVelSpeed0 && s.linVelSpeed1 > s.linVelSpeed0)
        f = s.linVelFactor0 + (s.linVelFactor1 - s.linVelFactor0) * (speedMph - s.linVelSpeed0) / (s.linVelSpeed1 - s.linVelSpeed0);
    m_fluids.linVelFactor = f;
    // Traction blends the sideways coefficient between its setting and 1: a setting of 0.2 with a
    // traction of 0.5 gives 0.8 * 0.5 + 0.2 = 0.6.
    const float g = (1.0f - s.latSkinFriction) * m_boat.tractionModifier + s.latSkinFriction;
    m_fluids.offset = s.hydrodynamicCenter - m_boat.getBodyCentre() + s.fluidsMeshOffset;
    m_fluids.skinFrictionCoeffs = KyVector3(g, s.longSkinFriction, g);

    KyMatrix model = KyMatrix::kIdentity;
    // KyMatrix keeps the axes in rows where Bullet keeps them in columns.
    model.setRow(0, hullKy(X), 0.0f);
    model.setRow(1, hullKy(Y), 0.0f);
    model.setRow(2, hullKy(Z), 0.0f);
    // The body's origin lies at its centre, so the centre's offset is turned into world space and
    // taken off to find the model's origin.
    const btVector3 modelOrigin = bt.getOrigin() - basis * hullBt(m_boat.getBodyCentre());
    model.setTranslation(hullKy(modelOrigin + basis * hullBt(s.fluidsMeshOffset)));
    m_fluids.updateWaterData(model);
    KyRigidBodyFluidsBody adapter(body);
    m_fluids.computeForces(adapter, KyFluidsObject::kBuoyancy | KyFluidsObject::kDrag);
    touchingWater = m_fluids.anySubmerged;
    if (touchingWater) rampJump = false;
    submergedVolume = m_fluids.submergedVolume;
    const KyFluidsMeshAsset* mesh = m_fluids.getFluidsMesh();
    const float meshVolume = mesh ? mesh->volume : 0.0f;
    // Without a mesh, or with one of zero volume, the fraction stays 0 and the fully submerged
    // case below cannot apply.
    submergedFraction = meshVolume > 0.0f ? submergedVolume / meshVolume : 0.0f;
    lowestClearance = m_fluids.minHeightAboveWater;
    waterNormal = m_fluids.waterNormal;
    st.n = hullBt(waterNormal);
    st.waterVelocity = hullBt(m_fluids.waterVelocity);
    const btVector3 fluidsForce = hullBt(m_fluids.totalForce);
    st.F += fluidsForce;
    st.T += hullBt(m_fluids.totalTorque);

    const float area = m_fluids.submergedArea;
    if (area > kHullEpsilon) {
        // Quadratic friction against the flow past the hull, split so that the part along Y and
        // the rest get their own coefficients. At 2 m/s along Y, with density 1000, area 10 and
        // coefficient 0.01, it is 0.5 * 1000 * 10 * 0.01 * 4 = 200 N.
        const btVector3 u = v * f - st.waterVelocity;
        const btVector3 wf = -u * u.length();
        const btVector3 along = Y * Y.dot(wf);
        const btVector3 rest = wf - along;
        st.F += 0.5f * s.waterDragDensity * area * (s.longSkinFriction * along + g * rest);
        const btScalar dn = u.dot(st.n);
        // Only motion into the surface is damped, not motion out of it. The mass factor makes it
        // an acceleration: 3 m/s inwards with a coefficient of 0.5 gives 4.5 m/s².
        if (dn < 0) st.F += st.n * (dn * dn * s.waterDamping * st.m);
        // The fluids force is already in the sum once, so adding it twice more makes three. Skin
        // friction and torque are not scaled.
        if (submergedFraction >= 0.99f) st.F += 2.0f * fluidsForce;
    }
}

// Launched: the hull turns to face along its flight, its top to the launch's up.
void KyBoatHull::applyLaunchedAttitude(StepState& st) const {
    const btVector3& v = st.v;
    // Below 1 m/s the direction of travel is too unsteady to aim at.
    if (v.length2() > 1) {
        const btVector3 fwd = v.normalized();
        btVector3 x = fwd.cross(hullBt(m_boat.getLaunchUp()));
        // Flight straight along the launch's up leaves no sideways axis, so no torque is added.
        if (x.length2() > kHullEpsilon) {
            x.normalize();
            const btVector3 z = x.cross(fwd).normalized();
            const btVector3 r = rotationBetween(st.basis, basisFromAxes(x, fwd, z));
            // A spring of 100 with damping of 10, half of critical, so the hull turns quickly and
            // overshoots a little.
            st.T += st.inertia * (100.0f * r - 10.0f * st.w);
        }
    }
}

// Capsized: a roll about the hull's length once the delay has run.
void KyBoatHull::applyRighting(StepState& st) const {
    if (capsizeTime > kRightingDelay) {
        // The roll strengthens with time and fades as the hull comes onto its side, where Z.z is
        // 0. Fully upside down after 0.5 s it is 1 * 1.5 * 360 = 540 degrees/s², about 9.4 rad/s².
        const float a = std::fabs(float(st.Z.z())) * (capsizeTime + 1.0f - kRightingDelay) * kRightingRate * kHullDegToRad;
        st.T += st.inertia * (st.Y * a);
    }
}

// Seated on the water or above it: stability, keel, orientation spring,
// airborne control and the steering's yaw rate.
void KyBoatHull::applyHandling(StepState& st) const {
    const Settings& s = m_settings;
    const btVector3 &X = st.X, &Y = st.Y, &Z = st.Z, &v = st.v, &w = st.w, &n = st.n;
    const float m = st.m;
    // Stability.
    const btVector3 tau = -(s.stability.x * w.dot(X) * X + s.stability.y * w.dot(Y) * Y + s.stability.z * w.dot(Z) * Z);
    st.T += st.inertia * tau;
    // Keel.
    if (touchingWater) {
        // The keel bends the travel towards the bow. On flat water, moving along +y at 10 m/s with
        // the bow 30 degrees to the left, side is (-10, 0, 0) and its dot with the bow is 5, so at
        // a full blend the hull is pushed left at 5 m/s² and slowed by a quarter of that.
        const btVector3 vp = v - n * n.dot(v);
        const btVector3 side = n.cross(vp);
        const btVector3 yp = Y - n * n.dot(Y);
        // Side is as long as vp, so this test also protects the normalizing of vp.
        if (side.length2() > kHullEpsilon) {
            const float ps = s.powerSlide;
            const btScalar c = side.dot(yp) * ((1.0f - ps) * m_boat.powerSlideModifier + ps) * m;
            const btVector3 fk = side.normalized() * c;
            st.F += fk - vp.normalized() * (0.25f * fk.length());
        }
    }
    // Orientation spring: lean into the turn on the water's normal.
    const float steering = m_boat.getSteering();
    // A steering of 0.5 rolls the target up by 30 degrees towards +X, the side that the yaw below
    // turns to.
    const btVector3 up = n.rotate(Y, steering * 60.0f * kHullDegToRad);
    btVector3 tx = Y.cross(up);
    if (tx.length2() > kHullEpsilon) {
        tx.normalize();
        const btVector3 tz = up.normalized();
        // Rebuilt from the other two axes so that the target is orthogonal even when the bow
        // points out of the water plane. It keeps the present heading, so the spring corrects only
        // pitch and roll.
        const btVector3 ty = tz.cross(tx).normalized();
        const btVector3 r = rotationBetween(st.basis, basisFromAxes(tx, ty, tz));
        st.T += st.inertia * (s.orientationSpring * r - s.orientationDamping * w);
    }
    // Airborne control.
    if (!touchingWater) {
        // The horizontal right of the travel. A bow pointing right of the flight path gives a push
        // to the right, so the path bends after the bow.
        const btVector3 r(v.y(), -v.x(), 0);
        if (r.length2() > kHullEpsilon) st.F += r.normalized() * (Y.dot(r) * s.airborneControl * m);
    }
    // Steering sets the yaw rate.
    const float yaw = -(steering < 0 ? -1.0f : 1.0f) * steering * steering * s.steeringSpeed * kHullDegToRad;
    const btVector3 av = st.body.getAngularVelocity();
    // The yaw rate is replaced, not added to, so centred steering stops the turn; roll and pitch
    // rates are kept.
    st.body.setAngularVelocity(btVector3(av.x(), av.y(), yaw));
}

// A hard landing: the water's push may only cancel the approach. Then the
// gathered force and torque go to the body.
void KyBoatHull::applyLanding(StepState& st, float h) {
    const float m = st.m;
    // Speed along the water's normal relative to the water, negative while closing in.
    const btScalar vr = (st.v - st.waterVelocity).dot(st.n);
    const btScalar fn = st.F.dot(st.n);
    if (fn > 0 && vr < 0 && m > 0) {
        // The speed change the force would cause in this sub-step. Closing at 8 m/s with 3000 m/s²
        // over 1/120 s gives 25, so force and torque are scaled by 8 / 25 = 0.32. Changes up to 10
        // m/s pass unscaled.
        const btScalar k = fn * (1.0f / m) * h;
        if (k > 10 && k > -vr) {
            st.F *= -vr / k;
            st.T *= -vr / k;
        }
    }
    // The request grows from 0 at 20 m/s to 0.5 at 30 and 1 at 40. It stays set over later
    // sub-steps until tick clears it.
    if (touchingWater && vr < -20) bigSplashRequest = std::clamp(float(-0.05f * vr - 1.0f), 0.0f, 1.0f);
    // Set every sub-step, so the spin damping ends as soon as the hull leaves the water.
    st.body.setDamping(0, touchingWater ? 0.5f : 0.0f);
    st.body.applyCentralForce(st.F);
    st.body.applyTorque(st.T);
}

void KyBoatHull::tick(float dt) {
    const KyRigidBody& body = m_boat.getBody();
    const btVector3 Z = body.getWorldTransform().getBasis().getColumn(2);
    // Counts only while the hull is overturned and in the water; righting past its side or leaving
    // the water starts it again from 0.
    if (Z.z() < 0 && touchingWater) capsizeTime += dt;
    else capsizeTime = 0.0f;

    const KyVector3 position = m_boat.getModelTransform().getTranslation();
    const KyVector3 v = hullKy(body.getLinearVelocity());
    KyBoatDriver* driver = m_boat.getDriver();
    // Fires when the submerged volume rises through the threshold between two ticks, not while it
    // stays above. The previous volume starts at the largest float, so the first tick cannot fire.
    if (m_boat.isLocalHuman() && m_settings.bounceThreshold > m_previousSubmergedVolume &&
        submergedVolume >= m_settings.bounceThreshold) {
        // Silent up to 2 m/s into the water, 0.5 at 6 m/s and full from 10 m/s.
        const float e = std::clamp((-0.1f * dot(v, waterNormal) - 0.2f) * 1.25f, 0.0f, 1.0f);
        if (e > 0.0f) {
            m_splashSound.release();
            if (m_splashSound.create("Water/Splash")) {
                m_splashSound.set3dAttributes(position, v);
                m_splashSound.getInstance()->start();
                m_splashSound.getInstance()->setParameterValue("intensity", e);
            }
            // Capped so that the full rumble is left to the big splash.
            if (driver) driver->rumbleSplash(std::min(e, 0.75f));
        }
    }
    m_previousSubmergedVolume = submergedVolume;

    if (bigSplashRequest > 0.0f) {
        startBigSplashEffect(position, v);
        if (m_boat.isLocalHuman()) {
            m_bigSplashSound.release();
            if (m_bigSplashSound.create("Water/BigSplash")) {
                m_bigSplashSound.setPosition(position);
                m_bigSplashSound.getInstance()->start();
            }
        }
        if (driver) driver->rumbleSplash(1.0f);
        // Drops on the lens of the camera following this boat, if one does.
        if (KyBoatEntity::hooks().addLensDroplets)
            KyBoatEntity::hooks().addLensDroplets(m_boat, kBigSplashLensDroplets);
        // Cleared so that one request plays once.
        bigSplashRequest = 0.0f;
    }
    if (m_splashSound.getInstance()) m_splashSound.set3dAttributes(position, v);
    if (m_bigSplashSound.getInstance()) m_bigSplashSound.set3dAttributes(position, v);
    renewWakes();
}

void KyBoatHull::startBigSplashEffect(const KyVector3& position, const KyVector3& velocity) const {
    KyPfxManager* manager = KyPfxManager::instance();
    if (!manager || m_settings.bigSplashPfx.empty()) return;
    KyPfxEntity* entity = manager->getEntity(manager->createEntity(m_settings.bigSplashPfx.c_str()));
    if (!entity) return;
    // Facing the horizontal travel, upright.
    const KyVector3 travel(velocity.x, velocity.y, 0.0f);
    // The vertical speed is left out, so a steep fall does not tilt the effect.
    KyMatrix m = KyMathUtil::buildOrientationMatrix(travel, KyVector3(0.0f, 0.0f, 1.0f));
    m.setTranslation(position);
    KyPfxSystemInstance& effect = *entity->getSystemInstance();
    effect.setTransform(m, KyMathUtil::matrixToEulerAngles(m));
    effect.setLinearVelocity(travel);
    effect.start();
}

void KyBoatHull::renewWakes() {
    KyWater* water = KyWater::instance();
    if (!water) return;
    const btVector3 bv = m_boat.getBody().getLinearVelocity();
    const float speed = std::sqrt(float(bv.x() * bv.x() + bv.y() * bv.y()));
    KyWaterWakeWaveParams node;
    node.position = m_boat.getModelTransform().getTranslation();
    // A boat at rest gets a zero direction instead of a division by zero.
    node.direction = speed > 0.0f ? KyVector2(float(bv.x()) / speed, float(bv.y()) / speed)
                                  : KyVector2(float(bv.x()), float(bv.y()));
    // Strength falls to 0 at a clearance of 2 and grows between 1 and 10 m/s. A clearance of 1 at
    // 5.5 m/s gives 0.5 * 0.5 = 0.25, hence a range of 3 and a wave speed of 2.6. The huge initial
    // clearance gives 0.
    const float k = std::clamp(1.0f - lowestClearance / 2.0f, 0.0f, 1.0f) * std::clamp((speed - 1.0f) / 9.0f, 0.0f, 1.0f);
    node.falloffTime = 2.0f * k;
    node.decayTime = 1.5f * k;
    node.magnitude = 0.5f * k * m_settings.wakeMagnitude;
    node.range = 12.0f * k;
    node.speed = 10.0f * k + 0.1f;
    node.frequency = 8.0f;
    node.age = 0.0f;
    KyWaterWakeWaveDesc desc;
    desc.rangeStartRatio = m_settings.wakeRangeStartRatio;
    desc.rangeEndRatio = m_settings.wakeRangeDecayRatio;

    const float renewAge = wakeRenewAge(*water);
    if (!water->wakes) {
        // Wakes switched off: a foam trail only, renewed the same way.
        if (m_flatWake) {
            m_flatWake->update(node);
            if (m_flatWake->getTailNode().age >= renewAge) {
                m_flatWake->removeRef();
                m_flatWake = nullptr;
            }
        }
        // Covers both the first trail and the one just released above.
        if (!m_flatWake) m_flatWake = water->createFlatWakeWave(desc, node);
        return;
    }
    if (m_flatWake) {
        m_flatWake->removeRef();
        m_flatWake = nullptr;
    }
    if (!m_wake) {
        m_wake = water->createWakeWave(desc, node);
    } else {
        m_wake->update(node);
        if (m_wake->getTailNode().age >= renewAge) {
            KyWaterWakeWave* next = water->createWakeWave(desc, node);
            // The segment just ended is kept as the previous one and the one before it is
            // released, so the hull holds at most two.
            if (m_previousWake) m_previousWake->removeRef();
            m_previousWake = m_wake;
            m_wake = next;
        }
    }
    // The boat's own wakes do not push it.
    int count = 0;
    // Rebuilt after any renewal, so a wake released above does not stay in the list. Filling from
    // the front leaves no gap when one pointer is null.
    if (m_wake) m_fluids.excludedWaves[count++] = m_wake;
    if (m_previousWake) m_fluids.excludedWaves[count++] = m_previousWake;
    m_fluids.setExcludedWaveCount(count);
}

float KyBoatHull::wakeRenewAge(const KyWater& water) {
    // A held detail of 0.5 doubles the age to 0.5 s.
    return kWakeRenewAge / KyWater::heldDetail(water.detail);
}

void KyBoatHull::dropWakes() {
    if (m_wake) m_wake->removeRef();
    // With no current wake, the next renewWakes starts a new segment at the boat's new position
    // instead of stretching the old one across the jump.
    m_wake = nullptr;
    if (m_flatWake) m_flatWake->removeRef();
    m_flatWake = nullptr;
    // The previous wake is still held and so stays excluded; the released one leaves the list.
    // When there is none, the count of 0 keeps the null entry out of use.
    m_fluids.excludedWaves[0] = m_previousWake;
    m_fluids.setExcludedWaveCount(m_previousWake ? 1 : 0);
}
