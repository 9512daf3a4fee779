/*
 * Turns a sector plan and a hinted speed into the steering, throttle and boost of one boat. A tick
 * runs the stunts, then the AI instance, which sets the hinted speed, then the steering, and last
 * the base class. Steering passes m_targetPoint along: the look-ahead places it, the avoidance
 * shifts it and computeControls reads it. Skill-dependent values keep their defaults until
 * setAiInstance links an instance with tuning. The boat's matrix is stored at the end of drive,
 * for the instance's stuck test in the next tick.
 */
#include "KyAiDriver.h"

#include "KyAiInstance.h"
#include "KyAiManager.h"
#include "KyAiRayTestResult.h"
#include "KyAiTuningVariables.h"
#include "KyAssetFactory.h"
#include "KyBoatEntity.h"
#include "KyDBAsset.h"
#include "KyDataUtil.h"
#include "KyGameConfig.h"
#include "KyParams.h"
#include "KyRacer.h"
#include "KyRand.h"
#include "KyRigidBody.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
float horizontalDistance(const KyVector3& a, const KyVector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Where the horizontal segment p0-p1 crosses q0-q1: the fraction along q;
// false when they do not cross.
bool crossHorizontal(const KyVector3& p0, const KyVector3& p1, const KyVector3& q0, const KyVector3& q1,
                     float& alongQ) {
    const float rx = p1.x - p0.x, ry = p1.y - p0.y;
    const float sx = q1.x - q0.x, sy = q1.y - q0.y;
    // Near zero for parallel segments, which count as not crossing even when they overlap; alongQ
    // then keeps the caller's value.
    const float denom = rx * sy - ry * sx;
    if (std::fabs(denom) < 1e-12f) return false;
    const float qpx = q0.x - p0.x, qpy = q0.y - p0.y;
    // Solves p0 + t * r = q0 + u * s. With p from (0,0) to (10,0) and q from (4,-1) to (4,3),
    // denom is 40, t is 0.4 and u is 0.25: they meet a quarter of the way along q.
    const float t = (qpx * sy - qpy * sx) / denom;
    const float u = (qpx * ry - qpy * rx) / denom;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    alongQ = u;
    return true;
}

// The end of a level line of sight, 1000 units long. Coinciding points give back `from`, a segment
// of no length that crossHorizontal rejects as parallel.
KyVector3 sightEnd(const KyVector3& from, const KyVector3& through) {
    KyVector3 d{through.x - from.x, through.y - from.y, 0.0f};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0.0f) return from;
    return from + d * (1000.0f / len);
}

std::unique_ptr<KyBoatDriver> makeAiDriver(KyBoatEntity& boat) { return std::make_unique<KyAiDriver>(boat); }
}  // namespace

void KyAiDriver::registerDriverType() { KyBoatEntity::registerDriverType("AI", &makeAiDriver); }

// The huge default height leaves only ramp jumps open to stunts until the constants or
// setStuntWindow supply a reachable one.
KyAiDriver::KyAiDriver(KyBoatEntity& boat)
    : KyDriverEntity(boat),
      m_plan(kPlanLength),
      m_stuntVertSpeed(FLT_MAX * 0.44704f),
      m_stuntHeight(FLT_MAX),
      m_stunts(boat) {
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        if (factory->doesAssetExist<KyDBAsset>("ConstantDB")) {
            if (KyDBAsset* db = factory->createAsset<KyDBAsset>("ConstantDB")) {
                m_aiConstants = db->getData()["AI"];
                m_stunts.repetition.read(db->getData());
                factory->releaseAsset(db);
            }
        }
    }
    float v = 0.0f;
    // The constant is in miles per hour and is kept in metres per second: 10 becomes 4.4704.
    if (m_aiConstants.hasMember("StuntVertSpeed") && KyDataUtil::getValue(m_aiConstants["StuntVertSpeed"], v))
        m_stuntVertSpeed = v * 0.44704f;
    if (m_aiConstants.hasMember("StuntHeight")) KyDataUtil::getValue(m_aiConstants["StuntHeight"], m_stuntHeight);
    if (m_aiConstants.hasMember("StuntMinStartTime"))
        KyDataUtil::getValue(m_aiConstants["StuntMinStartTime"], m_stuntMinStart);
    if (m_aiConstants.hasMember("StuntMaxStartTime"))
        KyDataUtil::getValue(m_aiConstants["StuntMaxStartTime"], m_stuntMaxStart);
    const KyAabb& box = boat.getCollisionBox();
    // Half of the longer horizontal side: a box of 3 by 8 gives 4.
    m_avoidanceRadius = std::max((box.max.x - box.min.x) * 0.5f, (box.max.y - box.min.y) * 0.5f);
    m_previousMatrix = boat.getModelTransform();
    m_events.registerHandler("OnStartLightSequence", [this](const KyParams& p) {
        KyParams::KyAccessor a(p);
        if (a.peekType() == KyParams::kString) onStartLight(a.getString());
    });
}

KyAiDriver::~KyAiDriver() = default;

KyVector3 KyAiDriver::getLinearVelocity() const {
    const btVector3 v = m_boat.getBody().getLinearVelocity();
    return KyVector3(float(v.x()), float(v.y()), float(v.z()));
}

// The skill is a plain index: with three levels, 0 to 2 work while -1 or 3 gives null, and callers
// then keep their defaults.
const KyJsonContainer* KyAiDriver::getSkillLevel() const {
    if (!m_instance || !m_instance->tuning) return nullptr;
    const KyJsonContainer& levels = m_aiConstants["SkillLevels"];
    const int32_t skill = m_instance->tuning->skill;
    if (levels.getType() != KyJsonContainer::kArray || skill < 0 || skill >= levels.size()) return nullptr;
    return &levels[skill];
}

int32_t KyAiDriver::getStuntLevel() const {
    const KyJsonContainer* level = getSkillLevel();
    int32_t value = 10;
    if (level && level->hasMember("StuntLevel")) KyDataUtil::getValue((*level)["StuntLevel"], value);
    return value;
}

// The stunt chance is read only here, so the instance needs its tuning before this call, and a
// later change of skill or constants does not reach m_stuntChance. The stunt level, in contrast,
// is looked up on each request.
void KyAiDriver::setAiInstance(KyAiInstance* instance) {
    m_instance = instance;
    if (const KyJsonContainer* level = getSkillLevel(); level && level->hasMember("StuntChance"))
        KyDataUtil::getValue((*level)["StuntChance"], m_stuntChance);
}

void KyAiDriver::restartPlan(KyTrackSector* sector) {
    if (m_instance) m_plan.init(this, sector);
}

KyTrackSector* KyAiDriver::advancePlan() {
    if (!m_instance) return nullptr;
    m_plan.advance();
    return m_plan.getSector(0);
}

KyTrackSector* KyAiDriver::getCurrentSector() const {
    const KyAiManager* manager = KyAiManager::instance();
    if (!manager || !manager->isRacing()) return nullptr;
    return m_plan.getSector(0);
}

void KyAiDriver::onStartLight(const std::string& event) {
    if (!m_instance || event != "Start") return;
    if (KyGameConfig::current().gameType == "Elimination") return;
    const KyJsonContainer* level = getSkillLevel();
    if (!level || !level->hasMember("BoostStartChance")) {
        return;
    }
    int32_t chance = 0;
    KyDataUtil::getValue((*level)["BoostStartChance"], chance);
    // The chance is a percentage: 30 wins on draws below 0.3, and 0 does not win.
    if (KyRand::global().rand() < float(chance) * 0.01f) {
        m_boat.applyBoostStart();
        m_boat.notifyBoostStart();
    }
}

void KyAiDriver::computeControls(const KyVector3& position, const KyVector3& forward, const KyVector3& target,
                                 float currentSpeed, float targetSpeed, float dt) {
    // Without elapsed time the yaw and throttle of the last call stay in force.
    if (!(dt > 0.0f)) return;
    float dx = target.x - position.x, dy = target.y - position.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len > 0.0f) {
        dx /= len;
        dy /= len;
    }
    // The cross product is the sine of the angle to the target, positive when it lies to the
    // right. The factor 4 gives full lock from a sine of 0.25, about 14.5 degrees; a target
    // straight behind gives no steering.
    m_yawControl = std::clamp(4.0f * (dx * forward.y - dy * forward.x), -1.0f, 1.0f);
    // Between 75 % and 100 % of the current speed the boat coasts instead of braking: at 24, a
    // target of 20 gives 0 and a target of 17 gives -1. This keeps the throttle from flipping
    // around the target speed.
    if (targetSpeed > currentSpeed) m_throttleControl = 1.0f;
    else if (targetSpeed >= 0.75f * currentSpeed) m_throttleControl = 0.0f;
    else m_throttleControl = -1.0f;
}

void KyAiDriver::computeLookAhead(const KyVector3& position) {
    const KyTrackSector* s0 = m_plan.getSector(0);
    if (!s0) return;
    const float t = s0->getProgress(position);
    const KyVector3 line = s0->getLinePoint(t);
    const float lateral = horizontalDistance(position, line);
    const float width = s0->startWidth + (s0->endWidth - s0->startWidth) * t;
    // 0 up to half a width from the racing line, 1 from a full width on. In a sector 40 wide, a
    // boat 30 off the line gets 0.5 and looks 62.5 ahead instead of 75, so it turns back to the
    // line more sharply. A sector without width counts as fully off.
    const float u = width > 0.0f ? std::clamp((lateral / width - 0.5f) * 2.0f, 0.0f, 1.0f) : 1.0f;
    const float lookAhead = 75.0f - 25.0f * u;
    const float remaining = (1.0f - t) * s0->length;
    if (remaining > lookAhead) {
        m_targetPoint = line + s0->direction * lookAhead;
        return;
    }
    // The part of the look-ahead that reaches beyond the current sector; each sector passed below
    // takes its length off.
    float g = lookAhead - remaining;
    for (int32_t i = 1; i < m_plan.getSectorCount(); ++i) {
        const KyTrackSector* si = m_plan.getSector(i);
        float h = 1.0f;
        const float lineLength = horizontalDistance(si->startLinePoint, si->endLinePoint);
        // Looks along the left and right edges of every sector start up to this one and keeps the
        // nearest point where such a sight line cuts this racing line. Without a crossing h stays
        // 1 and sets no limit.
        for (int32_t j = 1; j <= i && lineLength > 0.0f; ++j) {
            const KyTrackSector* sj = m_plan.getSector(j);
            float along = 0.0f;
            if (crossHorizontal(position, sightEnd(position, sj->startLeft), si->startLinePoint, si->endLinePoint,
                                along) ||
                crossHorizontal(position, sightEnd(position, sj->startRight), si->startLinePoint, si->endLinePoint,
                                along))
                h = std::min(h, along);
        }
        if (!(si->length > 0.0f)) continue;
        // The sight limit may shorten the look-ahead, but not below 25 in total, and the distance
        // left caps it. With a look-ahead of 75, 30 left in the current sector and a next sector
        // 100 long, h = 0.2 gives max(-0.05, 0.2), then min(0.2, 0.45): the target lies 20 % into
        // that sector.
        float m = (25.0f - (lookAhead - g)) / si->length;
        m = std::max(m, h);
        m = std::min(m, g / si->length);
        if (m < 1.0f) {
            m_targetPoint = si->getLinePoint(m);
            return;
        }
        // Kept as the target when the plan ends before the look-ahead is used up.
        m_targetPoint = si->endLinePoint;
        g -= si->length;
    }
}

void KyAiDriver::avoidObstacles(const KyVector3& position) {
    // The ray would have no horizontal direction.
    if (position.x == m_targetPoint.x && position.y == m_targetPoint.y) return;
    KyVector3 velocity = getLinearVelocity();
    velocity.z = 0.0f;
    const float vlen = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    if (vlen > 0.0f) velocity = velocity * (1.0f / vlen);
    // A shifted target can lie behind another obstacle, so the ray is cast again, at most three
    // times, to bound the cost.
    for (int32_t attempt = 0; attempt < 3; ++attempt) {
        KyAiRayTestResult hit(&m_boat.getBody(), 16, 32);
        KyDynamicsRayTest::test(position, m_targetPoint, hit, 0);
        if (!hit.hit) return;
        KyVector3 centre;
        // Stays at FLT_MAX for a hit without a body, which sends it to the wall case below.
        float radius = FLT_MAX;
        if (hit.body) {
            btVector3 mn, mx;
            hit.body->getAabb(mn, mx);
            centre = KyVector3(float(mn.x() + mx.x()) * 0.5f, float(mn.y() + mx.y()) * 0.5f,
                               float(mn.z() + mx.z()) * 0.5f);
            radius = std::max(float(mx.x() - mn.x()) * 0.5f, float(mx.y() - mn.y()) * 0.5f);
        }
        // Anything wider than this is too big to go round and is treated as a wall to slide along.
        if (radius > 40.0f) {
            const KyVector3 n = hit.normal;
            // Only faces steeper than about 45 degrees bend the path; flatter ones leave the
            // target where it is.
            if (std::fabs(n.z) < 0.707f) {
                KyVector3 toBoat = position - m_targetPoint;
                const float len = toBoat.length();
                KyVector3 p = position + (m_targetPoint - position) * hit.fraction;
                if (len > 0.0f) p = p + toBoat * (m_avoidanceRadius / len);
                // Projects the target onto the wall's plane after moving that plane to p, the hit
                // point drawn back towards the boat by the avoidance radius. The target then runs
                // beside the wall instead of through it.
                m_targetPoint = m_targetPoint - n * dot(n, m_targetPoint - p);
            }
        } else {
            KyVector3 away{position.x - centre.x, position.y - centre.y, 0.0f};
            const float alen = std::sqrt(away.x * away.x + away.y * away.y);
            if (alen > 0.0f) away = away * (1.0f / alen);
            const KyVector3 side{-away.y, away.x, 0.0f};
            const float r = radius + m_avoidanceRadius;
            // The two passing points lie left and right of the obstacle as seen from the boat, far
            // enough out for both radii.
            KyVector3 a = centre + side * r;
            KyVector3 b = centre - side * r;
            a.z = b.z = m_targetPoint.z;
            auto score = [&](const KyVector3& q) {
                KyVector3 d{q.x - position.x, q.y - position.y, 0.0f};
                const float l = std::sqrt(d.x * d.x + d.y * d.y);
                return l > 0.0f ? (d.x * velocity.x + d.y * velocity.y) / l : 0.0f;
            };
            // Takes the side closer to the present course, which needs the smaller turn; a tie, as
            // at standstill, goes to b.
            const KyVector3 chosen = score(a) > score(b) ? a : b;
            // Moves only 80 % of the way, so part of the original aim remains.
            m_targetPoint = m_targetPoint + (chosen - m_targetPoint) * 0.8f;
        }
    }
}

void KyAiDriver::tick(float dt) {
    drive(dt);
    KyDriverEntity::tick(dt);
}

// Being off the air clears both jump flags, which arms the next jump. A failed height, speed or
// time test returns without deciding, so the jump is tested again next tick; once all pass, a
// single draw settles it.
void KyAiDriver::updateStunt(float) {
    if (!(m_boat.getAirTime() > 0.0f)) {
        m_stuntDecided = false;
        m_stuntStartTime = -1.0f;
        return;
    }
    if (m_stuntDecided || m_stunts.getStunt()) return;
    KyRand& rand = KyRand::global();
    // Negative means not drawn yet. Drawing on every tick instead would favour early starts.
    if (m_stuntStartTime < 0.0f) m_stuntStartTime = rand.range(m_stuntMinStart, m_stuntMaxStart);
    // Off a ramp a metre of height is enough and the upward speed is not
    // asked; other jumps are judged by their height and their upward speed.
    const bool ramp = m_boat.getHull().rampJump.load();
    if (!(m_boat.getHull().lowestClearance > (ramp ? 1.0f : m_stuntHeight))) return;
    if (!ramp && !(float(m_boat.getBody().getLinearVelocity().z()) > m_stuntVertSpeed)) return;
    if (!(m_boat.getAirTime() > m_stuntStartTime)) return;
    const KyAiManager* manager = KyAiManager::instance();
    const bool noHuman = !manager || manager->getLocalHumans().empty();
    // The left side short-circuits, so no random number is used when the stunt is certain.
    // Otherwise a chance of 25 wins on draws below 0.25.
    if ((noHuman && m_boat.race.racer) || rand.rand() < m_stuntChance * 0.01f) {
        if (const KyStunt* stunt = m_stunts.chooseStunt({}, getStuntLevel())) m_stunts.setStunt(stunt);
    }
    m_stuntDecided = true;
}

void KyAiDriver::drive(float dt) {
    m_stunts.tick(dt);
    // Runs before m_currentSpeed and m_previousMatrix are renewed, so the instance sees the speed
    // and matrix of the last tick.
    if (m_instance) m_instance->tick(dt);
    const KyMatrix& m = m_boat.getModelTransform();
    const KyVector3 forward = m.getRow(1);
    const KyVector3 position = m.getTranslation();
    const KyVector3 v = getLinearVelocity();
    m_currentSpeed = m_boat.getSpeed();
    // Makes the speed negative while the boat moves backwards, so computeControls answers with
    // full throttle.
    if (dot(v, forward) < 0.0f) m_currentSpeed = -m_currentSpeed;
    KyBoatControls& c = m_boat.controls;

    // Read once, so a tick that recovers from a ragdoll neither steers nor starts a stunt. During
    // an active stunt steer is skipped as well and the controls are not rewritten here.
    const bool ragdoll = isRagdollActive();
    if (ragdoll) {
        if (isRecoverAllowed()) m_boat.recover();
    } else if (!m_stunts.isActive()) {
        steer(position, forward, dt);
    }
    if (!ragdoll && !m_boat.isCrashed()) updateStunt(dt);
    c.recover = false;
    m_previousMatrix = m_boat.getModelTransform();
}

void KyAiDriver::steer(const KyVector3& position, const KyVector3& forward, float dt) {
    KyBoatControls& c = m_boat.controls;
    KyTrackSector* s = m_plan.getSector(0);
    // Moves on by at most one sector per tick; the look-ahead below then reads the new first
    // sector.
    if (s && s->getProgress(position) >= 1.0f) s = advancePlan();
    if (s) {
        computeLookAhead(position);
        avoidObstacles(position);
        m_targetSpeed = std::min(m_hintedSpeed, m_boat.getMaxSpeed(false));
        bool boost = false;
        if (m_chaseTarget) {
            const KyVector3 to = m_chaseTarget->getModelTransform().getTranslation() - position;
            // Chases only while the target is ahead in the sector's direction. The speed set here
            // replaces the normal cap: settings of 60 and 20 mph add up to about 35.8 m/s.
            if (dot(to, s->direction) > 0.0f) {
                boost = true;
                const auto& e = m_boat.getEngine().getSettings();
                m_targetSpeed = (e.maxForwardSpeed + e.boostSpeed) * 0.44704f;
            }
        }
        const KyAiManager* manager = KyAiManager::instance();
        const std::vector<KyBoatEntity*> humans =
            manager ? manager->getLocalHumans() : std::vector<KyBoatEntity*>();
        // From skill 2 on, exactly full boost energy is spent when a local human holds a better
        // place, that is a smaller number.
        if (m_instance && m_instance->tuning && m_instance->tuning->skill >= 2 &&
            m_boat.getBoostEnergy() == KyBoatEntity::kMaxBoostEnergy && m_instance->racer) {
            for (const KyRacer* r : manager->getRacers()) {
                const KyBoatEntity* b = r->getBoatEntity();
                if (b && b->getDriver() && b->getDriver()->isHuman() && b->getDriver()->isLocal() &&
                    r->race.place < m_instance->racer->race.place)
                    boost = true;
            }
        }
        if (humans.empty() && m_instance && m_instance->racer) {
            const KyRaceRecord& r = m_instance->racer->race;
            if (r.racer && m_boat.getWaterTime() > 1.0f && r.stuntScore != 0) boost = true;
        }
        boost = boost || isNuisance();
        computeControls(position, forward, m_targetPoint, m_currentSpeed, m_targetSpeed, dt);
        float throttle = m_throttleControl;
        // One shot: kNoOverride lies outside the range and means none. Only the boat's control
        // takes the override; m_throttleControl keeps the computed value.
        if (m_throttleOverride >= -1.0f && m_throttleOverride <= 1.0f) {
            throttle = m_throttleOverride;
            m_throttleOverride = kNoOverride;
        }
        m_boostControl = boost;
        c.steering = m_yawControl;
        c.throttle = throttle;
        c.boost = boost;
    } else {
        // Without a sector the boat coasts straight on, but a pending override is still applied
        // and used up.
        float throttle = 0.0f;
        if (m_throttleOverride >= -1.0f && m_throttleOverride <= 1.0f) {
            throttle = m_throttleOverride;
            m_throttleOverride = kNoOverride;
        }
        c.steering = 0.0f;
        c.throttle = throttle;
        c.boost = false;
        m_boostControl = false;
    }
}
