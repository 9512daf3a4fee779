/*
 * Sorts boats into lists as they are added, picks from those lists the boat each viewport follows,
 * and once per tick passes cameras, blur, lens water and audio listeners on to their managers. The
 * targets and the boats' localHuman flags are recomputed when a racing boat joins or a boat is
 * removed. tickViewports then reads the targets, or the one cinematic camera filled by events
 * while its flag is set. Soaring sounds depend on the same localHuman flag and age in that tick
 * too. The lists hold plain pointers, so a boat must be removed before it is destroyed.
 */
#include "KyBoatManager.h"

#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyBoatDriver.h"
#include "KyAlEventInstance.h"
#include "KyBoatEntity.h"
#include "KyConfigManager.h"
#include "KyDataUtil.h"
#include "KyGameUtil.h"
#include "KyGridPositionEntity.h"
#include "KyJsonContainer.h"
#include "KyLensWaterManager.h"
#include "KyMathUtil.h"
#include "KyParams.h"
#include "KyTickManager.h"
#include "KyViewportManager.h"

#include <algorithm>

namespace {
// Keeps the order of the rest, which matters because viewport i follows the i-th local human. One
// erase is enough, since addBoat refuses a boat that is already listed.
void eraseFirst(std::vector<KyBoatEntity*>& list, const KyBoatEntity* boat) {
    const auto it = std::find(list.begin(), list.end(), boat);
    if (it != list.end()) list.erase(it);
}
}  // namespace

KyBoatManager::Hooks& KyBoatManager::hooks() {
    static Hooks h;
    return h;
}

KyBoatManager::KyBoatManager() {
    m_events.registerHandler("OnCinematicCameraStart", [this](const KyParams&) { m_cinematicPlaying = true; });
    m_events.registerHandler("OnCinematicCameraStop", [this](const KyParams&) { m_cinematicPlaying = false; });
    m_events.registerHandler("OnCinematicCameraUpdate", [this](const KyParams& p) { onCinematicCameraUpdate(p); });
}

KyBoatManager::~KyBoatManager() { release(); }

bool KyBoatManager::init() {
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyBoatManager::tickViewports, KyTickPhase::Viewports);
        m_ticking = true;
    }
    if (KyConfigManager* config = KyConfigManager::instance()) {
        // The handler only sets a flag; tickViewports does the work, so several changes between
        // two ticks cost one repaint.
        config->addIntHandler("Gfx/ShaderLOD", this, [this](int32_t) { m_repaintPending = true; });
        m_watching = true;
    }
    KyJsonContainer constants;
    if (KyAssetFactory::instance() && KyAssetFactory::readDatabase("ConstantDB", constants)) {
        KyDataUtil::getValue(constants["Effects"]["MaxRadialBlur"], m_maxRadialBlur);
        // The database holds degrees, the member radians: 75 becomes about 1.309. The member is
        // written only when a value was read, so the default otherwise stays exact.
        float degrees = m_verticalFov * 57.29578f;
        if (KyDataUtil::getValue(constants["Camera"]["VerticalFOV"], degrees)) m_verticalFov = degrees * 0.017453292f;
        KyDataUtil::getValue(constants["FrontEnd"]["CameraNearDist"], m_frontEndNear);
        KyDataUtil::getValue(constants["FrontEnd"]["CameraFarDist"], m_frontEndFar);
    }
    return true;
}

// The two flags record which registrations init made, so the destructor's call after an explicit
// release unregisters nothing again. Boat lists and targets are left alone.
void KyBoatManager::release() {
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_ticking = false;
    if (m_watching)
        if (KyConfigManager* config = KyConfigManager::instance()) config->removeIntHandler("Gfx/ShaderLOD", this);
    m_watching = false;
    m_soaring.clear();
}

void KyBoatManager::addBoat(KyBoatEntity* boat) {
    if (!boat || std::find(m_boats.begin(), m_boats.end(), boat) != m_boats.end() ||
        std::find(m_nuisanceBoats.begin(), m_nuisanceBoats.end(), boat) != m_nuisanceBoats.end())
        return;
    // The driver decides the lists once, here; a boat whose driver changes later stays where it is
    // until it is removed and added again.
    const KyBoatDriver* driver = boat->getDriver();
    // Boats a cinematic plays take no part in races.
    if (!driver || driver->isCinematic()) return;
    // Returning here keeps nuisance boats out of m_boats, so they never become a viewport target.
    if (driver->isNuisance()) {
        m_nuisanceBoats.push_back(boat);
        return;
    }
    // Remote is tested apart from the other two: a remote AI boat lands in both lists, a remote
    // human only in the remote one.
    if (driver->isHuman() && driver->isLocal()) m_localHumans.push_back(boat);
    else if (driver->isAi()) m_aiBoats.push_back(boat);
    if (driver->isRemote()) m_remoteBoats.push_back(boat);
    m_boats.push_back(boat);
    updateViewportTargets();
}

void KyBoatManager::removeBoat(KyBoatEntity* boat) {
    // The lists must lose the boat before updateViewportTargets chooses from them, or it could be
    // picked again.
    eraseFirst(m_boats, boat);
    eraseFirst(m_localHumans, boat);
    eraseFirst(m_aiBoats, boat);
    eraseFirst(m_remoteBoats, boat);
    eraseFirst(m_nuisanceBoats, boat);
    // A target beyond the local humans would otherwise keep the boat.
    for (KyBoatEntity*& target : m_targets)
        if (target == boat) target = nullptr;
    updateViewportTargets();
    // tickSoaring reads the hull of each listed boat, so no entry may keep one that has left.
    dropFromSoaring(boat);
}

void KyBoatManager::startSoaringSfx(KyBoatEntity* boat, const std::string& name) {
    if (!boat || !boat->localHuman || name.empty()) return;
    SoaringSfx& entry = m_soaring[name];
    // An instance that already exists is shared by the next boat instead of being started again.
    // The boat is listed even when the sound could not be created.
    if (!entry.sound.getInstance() && entry.sound.create(name.c_str()))
        if (KyAlEventInstance* instance = entry.sound.getInstance()) instance->start();
    entry.boats.push_back(boat);
    entry.time = 0.0f;
}

void KyBoatManager::tickSoaring(float dt) {
    for (auto& [name, entry] : m_soaring) {
        entry.time += dt;
        // Boats touching the water are tolerated for the first second. One that lands 0.3 s after
        // the start stays listed until time reaches 1.0, and a new start under that name sets time
        // back to 0.
        if (entry.time >= 1.0f) {
            auto& boats = entry.boats;
            boats.erase(std::remove_if(boats.begin(), boats.end(),
                                       [](const KyBoatEntity* b) { return b->getHull().touchingWater; }),
                        boats.end());
        }
        if (entry.boats.empty()) entry.sound.release();
    }
}

void KyBoatManager::dropFromSoaring(const KyBoatEntity* boat) {
    for (auto& [name, entry] : m_soaring) {
        auto& boats = entry.boats;
        boats.erase(std::remove(boats.begin(), boats.end(), boat), boats.end());
        if (boats.empty()) entry.sound.release();
    }
}

// With local humans, viewports follow them in the order they joined, and targets past the last
// human are not touched. Without any, the most recently added racing boat fills viewport 0 and
// carries the localHuman flag, which the flag loop takes away again once a human joins.
void KyBoatManager::updateViewportTargets() {
    if (!m_localHumans.empty()) {
        for (size_t i = 0; i < m_localHumans.size() && i < m_targets.size(); ++i) m_targets[i] = m_localHumans[i];
        for (KyBoatEntity* boat : m_boats) {
            const KyBoatDriver* d = boat->getDriver();
            boat->localHuman = d && d->isHuman() && d->isLocal();
        }
        return;
    }
    m_targets.fill(nullptr);
    if (m_boats.empty()) return;
    m_targets[0] = m_boats.back();
    for (KyBoatEntity* boat : m_boats) boat->localHuman = boat == m_boats.back();
}

bool KyBoatManager::getCameraViewport(const KyBoatEntity* boat, int32_t& viewport) const {
    if (m_cinematicPlaying || !boat) return false;
    for (int32_t i = 0; i < kMaxViewports; ++i) {
        if (m_targets[size_t(i)] == boat) {
            viewport = i;
            return true;
        }
    }
    return false;
}

void KyBoatManager::tickViewports(float dt) {
    // Done ahead of the early return below, so a pending repaint does not wait for a viewport
    // manager.
    if (m_repaintPending) {
        for (KyBoatEntity* boat : m_boats) boat->applyPaint();
        m_repaintPending = false;
    }
    KyViewportManager* viewports = KyViewportManager::instance();
    if (!viewports) {
        tickSoaring(dt);
        return;
    }
    KyLensWaterManager* lens = KyLensWaterManager::instance();
    const int count = std::min(viewports->getViewportCount(), int(kMaxViewports));
    for (int i = 0; i < count && !m_boats.empty(); ++i) {
        if (m_cinematicPlaying) {
            viewports->setCamera(i, m_cinematicCamera);
            viewports->setRadialBlurAmount(i, 0.0f);
            viewports->setBlurAmount(i, 0.0f);
            continue;
        }
        const KyBoatEntity* boat = m_targets[size_t(i)];
        BoatView view;
        if (!boat || !hooks().getBoatView(*boat, view)) continue;
        viewports->setCamera(i, view.camera);
        viewports->setRadialBlurAmount(i, m_maxRadialBlur * view.radialBlur);
        viewports->setBlurAmount(i, view.blur);
        if (lens) {
            lens->setSpeed(i, view.lensWater);
            // Scaled by dt to make the amount per second independent of the frame rate: a blur of
            // 0.5 gives 2048 per second, about 34 in a tick of 1/60 s.
            lens->addDroplets(i, dt * view.blur * 4096.0f);
        }
    }
    float aspect = KyGameUtil::getDisplayAspectRatio();
    // Written as a negated comparison so that NaN, as well as zero and negative values, falls back
    // to 16:9.
    if (!(aspect > 0.0f)) aspect = 16.0f / 9.0f;
    viewports->setScreenCameraProjection(m_verticalFov, aspect, m_frontEndNear, m_frontEndFar);
    // One audio listener at every viewport's camera.
    if (KyAudio* audio = KyAudio::instance()) {
        // Follows the camera loop so that listeners use the cameras set in this tick.
        audio->setListenerCount(count);
        for (int i = 0; i < count; ++i) {
            const KyCamera& camera = viewports->getViewport(i).camera;
            KyVector3 forward = camera.getTarget() - camera.getEye();
            // A camera whose target equals its eye has no direction to normalise, so +Y stands in
            // and the division by zero is avoided.
            forward = forward.lengthSquared() > 0.0f ? forward * (1.0f / forward.length()) : KyVector3(0.0f, 1.0f, 0.0f);
            audio->setListener(i, camera.getEye(), camera.getVelocity(), forward, KyVector3(0.0f, 0.0f, 1.0f));
        }
    }
    tickSoaring(dt);
}

KyGridPositionEntity* KyBoatManager::findNearestGridPosition(const KyVector3& position) const {
    KyGridPositionEntity* best = m_timeTrial;
    // Squared distances order the slots just as real ones would, without the square root. The 0
    // used without a time-trial slot is never compared, because !best accepts the first slot.
    float bestDistance = best ? (best->getPosition() - position).lengthSquared() : 0.0f;
    for (KyGridPositionEntity* slot : m_gridPositions) {
        const float d = (slot->getPosition() - position).lengthSquared();
        if (!best || d < bestDistance) {
            best = slot;
            bestDistance = d;
        }
    }
    return best;
}

void KyBoatManager::onCinematicCameraUpdate(const KyParams& params) {
    KyParams::KyAccessor a(params);
    // The values are read in the order the event packs them. Separate statements fix that order;
    // as arguments of one call they could be evaluated in any order.
    const KyVector3 eye = a.getVector3();
    const KyVector3 rotation = a.getVector3();
    const KyVector3 velocity = a.getVector3();
    const float nearDistance = a.getFloat();
    const float farDistance = a.getFloat();
    const float fovV = a.getFloat();
    float aspect = 16.0f / 9.0f;
    if (const KyViewportManager* viewports = KyViewportManager::instance()) {
        if (viewports->getViewportCount() > 0) {
            const KyViewportManager::Viewport& v = viewports->getViewport(0);
            // The rectangle's shape scales the 16:9 base: one twice as wide as high gives 32:9,
            // about 3.56. Viewport 0 decides for all, since they share this camera.
            if (v.rect.height > 0.0f) aspect *= v.rect.width / v.rect.height;
        }
    }
    const KyMatrix r = KyMathUtil::eulerAnglesToMatrix(rotation);
    m_cinematicCamera.setProjection(fovV, aspect, nearDistance, farDistance);
    // Row 1 of the rotation is the viewing direction and row 2 is up, so the target lies one unit
    // ahead of the eye.
    m_cinematicCamera.setViewMatrix(eye, eye + r.getRow(1), r.getRow(2));
    m_cinematicCamera.setVelocity(velocity);
}

void KyBoatManager::addGridPosition(KyGridPositionEntity* position) {
    if (!position) return;
    // The binary search relies on the list being sorted, so a slot's name must not change while it
    // is registered.
    const auto at = std::upper_bound(
        m_gridPositions.begin(), m_gridPositions.end(), position,
        [](const KyGridPositionEntity* a, const KyGridPositionEntity* b) { return a->getName() < b->getName(); });
    m_gridPositions.insert(at, position);
}

// Removes one occurrence, so a slot added twice needs two calls. The time-trial slot is held
// separately and is not cleared here.
void KyBoatManager::removeGridPosition(KyGridPositionEntity* position) {
    const auto it = std::find(m_gridPositions.begin(), m_gridPositions.end(), position);
    if (it != m_gridPositions.end()) m_gridPositions.erase(it);
}
