/*
 * Runs a stream of vehicles along a spline through the child path nodes. A pool is built on load;
 * vehicles go from the free list to the active list when they spawn and back when they reach the
 * end of the path. The active list is kept in order of distance, with the start of the path at its
 * front, so a tick retires vehicles from the back only. populate() needs both the pool and the
 * path.
 */
#include "KyTrafficEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyBasicProperty.h"
#include "KyCamera.h"
#include "KyDBEntryProperty.h"
#include "KyGfxDrawParams.h"
#include "KyGfxUtil.h"
#include "KyNotifyProperty.h"
#include "KyRand.h"
#include "KyTickManager.h"
#include "KyTrafficModelSet.h"
#include "KyTrafficNodeEntity.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

const KyTypeRecord KyTrafficEntity::kTypeRecord{"KyTrafficEntity", &KyEntity::kTypeRecord};

namespace {

const char* const kTrafficTypeNames[KyTrafficEntity::kTypeSlots] = {"Vehicle Type 1", "Vehicle Type 2",
                                                                    "Vehicle Type 3", "Vehicle Type 4"};
const char* const kTrafficWeightNames[KyTrafficEntity::kTypeSlots] = {
    "Vehicle Type 1 Weight", "Vehicle Type 2 Weight", "Vehicle Type 3 Weight", "Vehicle Type 4 Weight"};

// Forward (Y) along the direction with Z up; identity axes when degenerate.
// Every vehicle is placed each tick, so the frame is built with two square
// roots: the side axis is the horizontal perpendicular of the velocity, and
// the up axis, the cross product of two unit vectors at right angles, is
// already of unit length.
KyMatrix trafficOrientation(const KyVector3& velocity, const KyVector3& position) {
    KyMatrix m;
    const float speedSq = velocity.lengthSquared();
    const float flatSq = velocity.x * velocity.x + velocity.y * velocity.y;
    // A nearly vertical velocity fails too, since its horizontal part is too short to give a side
    // axis; the test is relative, so speed does not matter.
    if (speedSq > 0.0f && flatSq > KyTrafficEntity::kEpsilon * speedSq) {
        const float invSpeed = 1.0f / std::sqrt(speedSq);
        const float invFlat = 1.0f / std::sqrt(flatSq);
        const KyVector3 forward = velocity * invSpeed;
        // A velocity of (0, 2, 0) gives side (1, 0, 0), forward (0, 1, 0) and up (0, 0, 1).
        const KyVector3 x(velocity.y * invFlat, -velocity.x * invFlat, 0.0f);
        m.setRow(0, x, 0.0f);
        m.setRow(1, forward, 0.0f);
        m.setRow(2, cross(x, forward), 0.0f);
    }
    m.setTranslation(position);
    return m;
}

}  // namespace

// A container: the path nodes load as its children.
KyTrafficEntity::KyTrafficEntity() : KyEntity(kFlagContainer) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Vehicle Speed", vehicleSpeed));
    // An edit to a watched property refills the road with new vehicles; speed and spawn distances
    // need no watcher, as they are read afresh when used.
    auto watch = [this](KyProperty* property) {
        property->notify = true;
        property->setWatcher(this, &KyTrafficEntity::rebuild);
    };
    watch(p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Vehicle Count", vehicleCount)));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Min Spawn Dist", minSpawnDist));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Max Spawn Dist", maxSpawnDist));
    watch(p.add(new KyNotifyProperty("Rebuild")));
    for (int32_t i = 0; i < kTypeSlots; ++i)
        watch(p.add(new KyDBEntryProperty(kTrafficTypeNames[i], typeNames[size_t(i)], "TrafficDB")));
    for (int32_t i = 0; i < kTypeSlots; ++i)
        watch(p.add(new KyBasicProperty<float, KyProperty::kFloat>(kTrafficWeightNames[i], typeWeights[size_t(i)])));

    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
}

KyTrafficEntity::~KyTrafficEntity() {
    unregisterTick();
    releaseVehicles();
}

void KyTrafficEntity::registerTick() {
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyTrafficEntity::tickDecision, "Decision");
        m_ticking = true;
    }
}

void KyTrafficEntity::unregisterTick() {
    // Reached from onGameRelease(), onPreRelease() and the destructor; the flag lets only the
    // first call after a registration through.
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, "Decision");
    m_ticking = false;
}

// The lists of raw pointers go before the vehicles they point to, and the model sets last, because
// the vehicles' models point to them.
void KyTrafficEntity::releaseVehicles() {
    m_active.clear();
    m_free.clear();
    m_vehicles.clear();
    for (auto& type : m_types) type.reset();
}

void KyTrafficEntity::buildPool() {
    releaseVehicles();
    // pickSlot() applies the same test on name and weight, so a slot it picks has its model set.
    for (int32_t i = 0; i < kTypeSlots; ++i)
        if (!typeNames[size_t(i)].empty() && typeWeights[size_t(i)] > kEpsilon)
            m_types[size_t(i)] = std::make_unique<KyTrafficModelSet>(typeNames[size_t(i)]);
    if (vehicleCount > kMaxVehicles) vehicleCount = kMaxVehicles;
    const int32_t count = std::max(vehicleCount, 0);
    m_vehicles.reserve(size_t(count));
    m_free.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        auto v = std::make_unique<Vehicle>();
        v->draw = std::make_unique<Ky3dDrawComponent>(this, false, true);
        Vehicle* raw = v.get();
        // The raw pointer stays valid: the vehicle lives on the heap and owns the draw component
        // that holds this lambda.
        v->draw->drawFunction = [raw](const KyGfxDrawParams& params) { raw->model.draw(raw->getMatrix(), params); };
        m_free.push_back(raw);
        m_vehicles.push_back(std::move(v));
    }
}

// Keys each node, in child order, by the length of the straight segments up to it: nodes at (0, 0,
// 0), (3, 4, 0) and (3, 4, 10) get the keys 0, 5 and 15.
void KyTrafficEntity::buildPath() {
    m_path.clear();
    for (KyEntity* child : getChildren()) {
        if (!child->isA<KyTrafficNodeEntity>()) continue;
        const KyVector3 p = child->getTransform()->getWorldPosition();
        if (m_path.empty()) {
            m_path.push_back(PathPoint{p, 0.0f});
            continue;
        }
        const float d = distance(m_path.back().position, p);
        // A node on top of the previous one would add a second key at practically the same
        // distance.
        if (d < kEpsilon) continue;
        m_path.push_back(PathPoint{p, m_path.back().distance + d});
    }
    m_spline.clear();
    if (m_path.size() < 2) return;
    for (const PathPoint& point : m_path) m_spline.addKey(point.position, point.distance);
    m_spline.build(false, false);
}

// Returns the first slot whose running sum of weights reaches g: with four named slots weighing 1,
// 0, 3 and 0, a g of 0.8 gives slot 0 and 2.5 gives slot 2.
int32_t KyTrafficEntity::pickSlot(float g) const {
    // Only loaded slots are chosen: a weightless slot never wins, not even a
    // draw of exactly 0 that its empty share would otherwise take.
    float sum = 0.0f;
    int32_t last = -1;
    for (int32_t i = 0; i < kTypeSlots; ++i) {
        if (typeNames[size_t(i)].empty() || typeWeights[size_t(i)] <= kEpsilon) continue;
        sum += typeWeights[size_t(i)];
        last = i;
        if (g <= sum) return i;
    }
    // Reached when g exceeds the sum, as takeVehicle() also counts weights too small to be picked;
    // the last usable slot wins, or -1 if there is none.
    return last;
}

// The caller must put the vehicle into m_active at the end that fits its distance. On null, both
// lists are unchanged.
KyTrafficEntity::Vehicle* KyTrafficEntity::takeVehicle(float distance) {
    if (m_free.empty() || vehicleCount <= 0) return nullptr;
    float sum = 0.0f;
    for (int32_t i = 0; i < kTypeSlots; ++i)
        if (!typeNames[size_t(i)].empty()) sum += typeWeights[size_t(i)];
    if (sum <= kEpsilon) return nullptr;
    const int32_t slot = pickSlot(KyRand::global().rand() * sum);
    if (slot < 0) return nullptr;
    Vehicle* v = m_free.back();
    m_free.pop_back();
    v->slot = slot;
    // A recycled vehicle repaints even when it keeps its type.
    v->model.setModelSet(nullptr);
    v->model.setModelSet(m_types[size_t(slot)].get());
    v->distance = distance;
    v->placed = false;
    const KyTrafficModelSet* set = v->model.getModelSet();
    const KyAabb box = set ? set->getBounds() : KyAabb(KyVector3(0, 0, 0), KyVector3(0, 0, 0));
    // Distance from the model's origin to the farthest corner its box could have: a box from (-1,
    // -2, 0) to (1, 2, 2) gives sqrt(1 + 4 + 4) = 3.
    float reachSq = 0.0f;
    if (!box.isEmpty())
        for (int32_t axis = 0; axis < 3; ++axis)
            reachSq += std::max(box.min[axis] * box.min[axis], box.max[axis] * box.max[axis]);
    v->reach = std::sqrt(reachSq);
    return v;
}

float KyTrafficEntity::spawnDelay() const {
    const float speed = vehicleSpeed * kMphToMetresPerSecond;
    const float gap = KyRand::global().range(minSpawnDist, maxSpawnDist);
    // A standing queue never spawns again until the speed changes.
    return speed > 0.0f ? gap / speed : FLT_MAX;
}

// Spreads vehicles over the whole path until its end or the end of the pool. Appending at rising
// distances keeps m_active in order; the next tick places and shows them.
void KyTrafficEntity::populate() {
    const float total = getTotalLength();
    float s = 0.0f;
    while (s < total) {
        Vehicle* v = takeVehicle(s);
        if (!v) break;
        m_active.push_back(v);
        s += KyRand::global().range(minSpawnDist, maxSpawnDist);
    }
    m_spawnTimer = spawnDelay();
}

void KyTrafficEntity::rebuild() {
    buildPool();
    populate();
}

const KyMatrix& KyTrafficEntity::Vehicle::getMatrix() {
    if (!m_framed) {
        m_matrix = trafficOrientation(velocity, position);
        m_framed = true;
    }
    return m_matrix;
}

void KyTrafficEntity::placeVehicle(Vehicle& v) {
    m_spline.getPositionAndVelocity(v.distance, 1.0f, v.position, v.velocity);
    v.m_framed = false;
    // The draw manager culls by a box that holds the vehicle facing any way,
    // so that only the vehicles it draws need their frame: the same pixels,
    // without a frame and a box under it for every vehicle on every tick.
    const KyVector3 reach(v.reach, v.reach, v.reach);
    v.draw->updateVisibility(KyAabb(v.position - reach, v.position + reach));
    // First placement since the vehicle was taken. It is shown only after its position and box are
    // set, so it does not appear where it was last used.
    if (!v.placed) {
        v.draw->zoneMask = m_draw->zoneMask;
        v.draw->draw = m_draw->draw;
        v.draw->reflect = m_draw->reflect;
        v.draw->shadow = m_draw->shadow;
        v.draw->show();
        v.placed = true;
    }
}

void KyTrafficEntity::tickDecision(float dt) {
    if (m_spline.isBuilt() && dt >= kEpsilon) {
        m_spawnTimer -= dt;
        // A new vehicle enters at distance 0 and takes this tick's step with the others. If none
        // can be taken, the timer stays expired and the next tick tries again.
        if (m_spawnTimer <= 0.0f) {
            if (Vehicle* v = takeVehicle(0.0f)) {
                m_active.push_front(v);
                m_spawnTimer = spawnDelay();
            }
        }
        const float step = vehicleSpeed * kMphToMetresPerSecond * dt;
        for (Vehicle* v : m_active) {
            v->distance += step;
            placeVehicle(*v);
        }
    }
    const float total = getTotalLength();
    // The order by distance lets the loop stop at the first vehicle still on the path: with a
    // total of 100 and vehicles at 5, 60 and 101, only the last goes.
    while (!m_active.empty() && total <= m_active.back()->distance) {
        Vehicle* v = m_active.back();
        m_active.pop_back();
        v->draw->hide();
        v->placed = false;
        m_free.push_back(v);
    }
}

void KyTrafficEntity::onLoadFinished() { buildPool(); }

void KyTrafficEntity::onPostLoad() {
    buildPath();
    // Needs the path from the line above and the pool from onLoadFinished().
    populate();
    registerTick();
}

void KyTrafficEntity::onPreRelease() {
    // The vehicles stay allocated until the destructor; only the path and the tick end here.
    m_path.clear();
    m_spline.clear();
    unregisterTick();
}

void KyTrafficEntity::onGameInitialize() { registerTick(); }
void KyTrafficEntity::onGameRelease() { unregisterTick(); }

void KyTrafficEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    if (params.mode == 1 || params.mode == 2 || (params.mode == 3 && !m_draw->draw)) return;
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !params.camera) return;
    // Rebuilt on each layout draw, so that moved nodes show at once; the vehicles follow the new
    // spline from their next tick.
    buildPath();
    if (!m_spline.isBuilt()) return;
    const float total = getTotalLength();
    const KyMatrix& vp = params.camera->getViewProjection();
    const KyColor color(0x80, 0x80, 0x80, 0xFF);
    // Lines of length 1 along the path, the last one cut short: a total of 2.5 gives 0 to 1, 1 to
    // 2 and 2 to 2.5.
    for (float s = 0.0f; s < total; s += 1.0f)
        util->drawLine3d(color, m_spline.getPositionAtTime(s), m_spline.getPositionAtTime(std::min(s + 1.0f, total)),
                         vp);
    KyGfxDrawParams draw(*params.camera);
    for (Vehicle* v : m_active) {
        const KyTrafficModelSet* set = v->model.getModelSet();
        if (set && !set->getBounds().isEmpty() && !params.camera->isAabbVisible(set->getBounds(), v->getMatrix()))
            continue;
        v->model.draw(v->getMatrix(), draw);
    }
}
