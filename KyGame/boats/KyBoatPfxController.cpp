/*
 * Runs the particle effects of one boat from loading to drawing. load fills the lists with
 * entries, start creates their instances and links the boat into them, and tick switches, places
 * and advances them and gathers their bounds for the draw that follows. Switching goes through one
 * function that remembers each list's state, so effects start or stop only on a change. Instances
 * belong to the particle service and are handed back on every restart and on stop. Emitters read
 * the boat through this object, so tick stores the new levels before advancing any effect.
 */
#include "KyBoatPfxController.h"

#include "KyBoatEntity.h"
#include "KyConfigManager.h"
#include "KyDataUtil.h"
#include "KyJsonContainer.h"
#include "KyMathUtil.h"
#include "KyPfxBoatLinker.h"
#include "KyPfxServiceIF.h"
#include "KyPfxSystemInstanceIF.h"

#include <algorithm>

namespace {
constexpr float kPfxDegToRad = 0.017453292f;
// As this is compared with a squared length, it corresponds to a speed of about 0.000345 m/s.
constexpr float kPfxStill = 1.1920929e-7f;  // |v|^2 below 2^-23: no direction
// The order must match the List enum, because load uses the same index for the key and for the
// list it fills.
constexpr const char* kListKeys[KyBoatPfxController::kListCount] = {
    "ThrustEffects", "SpeedEffects", "DraftEffects", "BoostEffects", "SubmergeEffects", "TransformedEffects"};

void place(KyPfxSystemInstanceIF& instance, const KyMatrix& m) {
    instance.setTransform(m, KyMathUtil::matrixToEulerAngles(m));
}

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and 1.0 becomes 255.5, which truncates
// to 255. The clamp keeps the conversion within a byte.
uint8_t pfxColorByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

KyBoatPfxController::Entry KyBoatPfxController::readEntry(const KyJsonContainer& e) {
    KyBoatPfxController::Entry entry;
    KyDataUtil::getValue(e["Effect"], entry.effect);
    KyVector3 position, rotation;
    KyDataUtil::getValue(e["PosOffset"], position);
    KyDataUtil::getValue(e["RotOffset"], rotation);
    entry.offset = KyMathUtil::eulerAnglesToMatrix(rotation * kPfxDegToRad);
    // The translation is set after the rotation is built, so the position offset is not itself
    // turned by the rotation offset.
    entry.offset.setTranslation(position);
    KyDataUtil::getValue(e["BoatBone"], entry.boatBone);
    KyDataUtil::getValue(e["DriverBone"], entry.driverBone);
    KyDataUtil::getValue(e["VelOrient"], entry.velOrient);
    return entry;
}

KyMatrix KyBoatPfxController::velocityFrame(const KyMatrix& model, const KyVector3& velocity) {
    // A vector this short gives no usable direction to build an orientation from.
    if (velocity.lengthSquared() <= kPfxStill) return model;
    KyMatrix frame = KyMathUtil::buildOrientationMatrix(velocity, KyVector3(0.0f, 0.0f, 1.0f));
    frame.setTranslation(model.getTranslation());
    return frame;
}

void KyBoatPfxController::placeEntry(const Entry& e, const KyMatrix& model, const KyMatrix& velocityFrame) {
    if (e.instance) place(*e.instance, e.offset * (e.velOrient ? velocityFrame : model));
}

void KyBoatPfxController::load(const KyJsonContainer& pfx) {
    KyDataUtil::getValue(pfx["HullEffect"], m_hullEffectName);
    if (pfx.hasMember("SprayEmitter")) m_sprayParams.load(pfx["SprayEmitter"]);
    // The hull effect name and spray parameters above are read even without the service; only the
    // list entries depend on it.
    if (!KyPfxServiceIF::instance()) return;
    for (int32_t l = 0; l < kListCount; ++l) {
        const KyJsonContainer& list = pfx[kListKeys[l]];
        if (list.getType() != KyJsonContainer::kArray) continue;
        for (int i = 0; i < list.size(); ++i) m_lists[size_t(l)].push_back(readEntry(list[i]));
    }
}

// Entries stay in their lists with null instances, so start can create them again from the same
// data. The on flags are cleared as well, otherwise the next switchList would see no change and
// not start the new instances.
void KyBoatPfxController::releaseAll() {
    KyPfxServiceIF* service = KyPfxServiceIF::instance();
    for (auto& list : m_lists)
        for (Entry& e : list) {
            if (service && e.instance) service->releaseSystemInstance(e.instance);
            e.instance = nullptr;
        }
    if (service && m_hull) service->releaseSystemInstance(m_hull);
    m_hull = nullptr;
    m_on.fill(false);
    m_spray.reset();
}

void KyBoatPfxController::start(const BoneSource* boatModel, const BoneSource* driverModel) {
    releaseAll();
    // The bone sources are borrowed and read again on every tick, so they must outlive this use or
    // be replaced by another start.
    m_boatModel = boatModel;
    m_driverModel = driverModel;
    m_spray.configure(m_sprayParams);
    KyPfxServiceIF* service = KyPfxServiceIF::instance();
    if (!service) return;
    for (auto& list : m_lists) {
        for (Entry& e : list) {
            e.instance = service->createSystemInstance(e.effect.c_str());
            if (e.instance) KyPfxBoatLinker::linkThrust(e.instance, this);
            e.boatBoneIndex = boatModel && !e.boatBone.empty() ? boatModel->findBone(e.boatBone.c_str()) : -1;
            e.driverBoneIndex = driverModel && !e.driverBone.empty() ? driverModel->findBone(e.driverBone.c_str()) : -1;
        }
        // A dropped entry is gone for later starts too, until load appends it again.
        std::erase_if(list, [](const Entry& e) { return e.instance == nullptr; });
    }
    if (!m_hullEffectName.empty()) m_hull = service->createSystemInstance(m_hullEffectName.c_str());
    if (m_hull) {
        KyPfxHullShape shape;
        shape.center = m_sprayParams.shapeCenter;
        shape.width = m_sprayParams.shapeWidth;
        shape.length = m_sprayParams.shapeLength;
        KyPfxBoatLinker::attachHull(m_hull, this, shape);
        m_hull->start();
    }
    // Thrust is on from the start and tick never switches it; the other lists wait for the boat's
    // state.
    switchList(kThrust, true, false);
}

void KyBoatPfxController::stop() {
    releaseAll();
    for (auto& list : m_lists) list.clear();
    m_sprayParams = KySpraySheetParams();
}

void KyBoatPfxController::getTransform(KyMatrix& out) { out = m_boat.getModelTransform(); }

KyVector3 KyBoatPfxController::getPosition() const { return m_boat.getModelTransform().getTranslation(); }

void KyBoatPfxController::switchList(List list, bool on, bool hardKill) {
    // tick asks for a state every frame; without this test a running effect would be started again
    // each time.
    if (m_on[size_t(list)] == on) return;
    m_on[size_t(list)] = on;
    for (Entry& e : m_lists[size_t(list)]) {
        if (!e.instance) continue;
        if (on) e.instance->start();
        else e.instance->stop(hardKill);
    }
}

// A boat bone wins over a driver bone, and a bone whose matrix cannot be read falls through to the
// next choice. The offset comes first in the product, so it is applied in the bone's own space.
// VelOrient matters only when no bone is used.
KyMatrix KyBoatPfxController::entryMatrix(const Entry& e, const KyMatrix& model, const KyMatrix& frame) const {
    KyMatrix bone;
    if (e.boatBoneIndex >= 0 && m_boatModel && m_boatModel->getBoneMatrix(e.boatBoneIndex, bone)) return e.offset * bone * model;
    if (e.driverBoneIndex >= 0 && m_driverModel && m_driverModel->getBoneMatrix(e.driverBoneIndex, bone))
        return e.offset * bone * model;
    return e.offset * (e.velOrient ? frame : model);
}

void KyBoatPfxController::tick(float dt, const Levels& levels) {
    m_levels = levels;
    const bool local = m_boat.isLocalHuman();
    const float submerged = levels.submergedFraction;
    // The gap between the thresholds stops flicker: soaring must pass 0.1 to switch on but fall to
    // 0 to switch off, so 0.05 keeps the current state. For a boat not driven by the local human
    // the list is killed hard. Draft follows the same rule.
    if (levels.soaring > 0.1f && local) switchList(kSpeed, true, false);
    else if (levels.soaring <= 0.0f || !local) switchList(kSpeed, false, !local);
    if (levels.draft > 0.1f && local) switchList(kDraft, true, false);
    else if (levels.draft <= 0.0f || !local) switchList(kDraft, false, !local);
    switchList(kBoost, m_boat.isBoosting(), true);
    if (submerged > 0.95f && local) switchList(kSubmerge, true, false);
    else if (submerged < 0.95f || !local) switchList(kSubmerge, false, !local);
    const KyConfigManager* config = KyConfigManager::instance();
    // Other boats show transformed effects only at model complexity 2; with no config manager they
    // show none.
    const bool transformAllowed = local || (config && config->getInt("Gfx/ModelComplexity") == 2);
    switchList(kTransformed, transformAllowed && levels.transformPosition == 1.0f, true);

    // An inverted box is the empty start value: the first real box added replaces both extremes.
    m_bounds = KyAabb(KyVector3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f),
                      KyVector3(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
    const KyMatrix& model = m_boat.getModelTransform();
    const KyVector3& velocity = levels.velocity;
    const KyMatrix frame = velocityFrame(model, velocity);
    const float speed = velocity.length();
    // Draft effects fade in with speed: alpha is 0 up to 8.9408 m/s, 0.5 at 13.4112 and 1 from
    // 17.8816.
    const float draftAlpha = std::clamp((speed - 8.9408f) / 8.9408f, 0.0f, 1.0f);
    for (int32_t l = 0; l < kListCount; ++l) {
        for (Entry& e : m_lists[size_t(l)]) {
            if (!e.instance) continue;
            // Lists that are switched off are placed and ticked as well. Placement comes before
            // the tick, so the effect advances from this frame's position.
            place(*e.instance, entryMatrix(e, model, frame));
            if (l == kThrust) {
                e.instance->setVelocity(velocity);
                e.instance->setColor(levels.effectColor);
            } else if (l == kSpeed) {
                e.instance->setColor(KyVector4(1.0f, 1.0f, 1.0f, levels.soaring));
            } else if (l == kDraft) {
                e.instance->setColor(KyVector4(1.0f, 1.0f, 1.0f, draftAlpha));
            }
            e.instance->tick(dt, false);
            const KyAabb b = e.instance->getWorldBounds();
            // An effect with an inverted box has nothing to bound, and adding it would spoil the
            // union.
            if (b.min.x <= b.max.x) m_bounds.add(b);
        }
    }
    if (m_hull) {
        // The hull effect takes only the boat's position, not its rotation; its emitters can get
        // the full transform through getTransform.
        KyMatrix at = KyMatrix::kIdentity;
        at.setTranslation(model.getTranslation());
        place(*m_hull, at);
        m_hull->setColor(levels.effectColor);
        m_hull->tick(dt, false);
        const KyAabb b = m_hull->getWorldBounds();
        if (b.min.x <= b.max.x) m_bounds.add(b);
    }
    const KyVector4& c = levels.effectColor;
    m_spray.tick(model, velocity, submerged, KyColor(pfxColorByte(c.x), pfxColorByte(c.y), pfxColorByte(c.z), pfxColorByte(c.w)),
                 dt);
    if (!m_spray.getBounds().isEmpty()) m_bounds.add(m_spray.getBounds());
}

void KyBoatPfxController::draw(const KyGfxDrawParams& params, bool viewportFollowsBoat) {
    for (int32_t l = 0; l < kListCount; ++l) {
        // Called for each viewport: draft effects are skipped here rather than switched off, so
        // they keep running for the view that follows the boat.
        if (l == kDraft && !viewportFollowsBoat) continue;
        for (Entry& e : m_lists[size_t(l)])
            if (e.instance) e.instance->draw(params);
    }
    if (m_hull) m_hull->draw(params);
    m_spray.draw(params);
}
