/*
 * Turns one player's input into boat controls, stunts and boost starts, and reports the results to
 * the replication link, the event manager and the HUD levels on the boat. Each tick advances the
 * stunts first, then reads the input once and feeds it to the controls, the stunt choice and the
 * wrong-way timer, and runs the base driver last. The wrong-way check uses the sector found in the
 * previous tick. The boost start is a small state machine driven by both the start light events
 * and the boost button.
 */
#include "KyHumanDriver.h"

#include "KyAssetFactory.h"
#include "KyBoatEntity.h"
#include "KyConfigManager.h"
#include "KyDataUtil.h"
#include "KyDBAsset.h"
#include "KyEventManager.h"
#include "KyGamePad.h"
#include "KyInputManager.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyRigidBody.h"
#include "KyStuntTable.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr float kHumanDegToRad = 0.017453292f;

// A missing config service reads as false here and as zero in humanConfigFloat, so callers need no
// check of their own.
bool humanConfigBool(const char* key) {
    const KyConfigManager* config = KyConfigManager::instance();
    return config && config->getBool(key);
}
float humanConfigFloat(const char* key) {
    const KyConfigManager* config = KyConfigManager::instance();
    return config ? config->getFloat(key) : 0.0f;
}

// The keyboard mapping set is the keyboard control method; anything else
// plays with the game pad.
bool humanUsesKeyboard() {
    const KyInputManager* input = KyInputManager::instance();
    return input && input->getActiveMapping() == KyInputManager::kKeyboardSet;
}
}  // namespace

KyHumanDriver::Hooks& KyHumanDriver::hooks() {
    // One set of hooks is shared by all human drivers. As a function-local static it is built on
    // first use, whatever the order of static initialization.
    static Hooks h;
    return h;
}

KyHumanDriver::KyHumanDriver(KyBoatEntity& boat) : KyDriverEntity(boat), m_stunts(boat) {
    if (KyAssetFactory* factory = KyAssetFactory::instance()) {
        if (factory->doesAssetExist<KyDBAsset>("ConstantDB")) {
            if (KyDBAsset* db = factory->createAsset<KyDBAsset>("ConstantDB")) {
                readConstants(db->getData());
                // The constants have been copied into members by now, so the asset is not needed
                // any longer.
                factory->releaseAsset(db);
            }
        }
    }
    // The callbacks capture this, which holds because m_stunts is a member and goes away with the
    // driver.
    m_stunts.callbacks.startEffects = [this](const char* set) {
        m_rewards.start(set, m_boat.getModelTransform(), hullVelocity());
    };
    m_stunts.callbacks.stopEffects = [this]() { m_rewards.stop(); };
    // Runs for every abort request, including the one tickStunt makes when the boat touches water
    // too early.
    m_stunts.callbacks.onAbortRequested = [this]() { replicate(KyBoatReplicationLink::kStuntAborted); };
    m_events.registerHandler("OnStartLightSequence", [this](const KyParams& params) {
        KyParams::KyAccessor a(params);
        onStartLightStep(a.getString());
    });
}

KyHumanDriver::~KyHumanDriver() { m_rewards.stop(); }

void KyHumanDriver::onPostLoad() {
    KyDriverEntity::onPostLoad();
    // Without an installed hook the driver plays unreplicated, with a null link and id 0.
    m_replication = hooks().startReplication.isInstalled() ? hooks().startReplication(*this) : nullptr;
    m_replicationId = m_replication ? m_replication->getReplicationId() : 0;
}

void KyHumanDriver::onPreRelease() {
    KyDriverEntity::onPreRelease();
    m_replication.reset();
    m_replicationId = 0;
}

void KyHumanDriver::onRecovered() {
    KyDriverEntity::onRecovered();
    replicate(KyBoatReplicationLink::kRecovered);
}

void KyHumanDriver::onFinished() {
    KyDriverEntity::onFinished();
    replicate(KyBoatReplicationLink::kFinished);
}

KyVector3 KyHumanDriver::hullVelocity() const {
    const btVector3 v = m_boat.getBody().getLinearVelocity();
    return KyVector3(v.x(), v.y(), v.z());
}

void KyHumanDriver::readConstants(const KyJsonContainer& db) {
    const KyJsonContainer& hud = db["HUD"];
    // A scratch value for the settings that need converting; a member is assigned only when its
    // key was found, so absent keys leave the defaults in place.
    float v = 0.0f;
    if (KyDataUtil::getValue(hud["WrongWaySpeedThreshold"], v)) m_wrongWaySpeed = v * KyBoatEntity::kMphToMs;
    // Kept as a cosine so the check can compare a dot product directly. An angle of 120 degrees is
    // stored as -0.5.
    if (KyDataUtil::getValue(hud["WrongWayAngleThreshold"], v)) m_wrongWayAngleCos = std::cos(v * kHumanDegToRad);
    KyDataUtil::getValue(hud["WrongWayInertiaTime"], m_wrongWayInertia);
    if (KyDataUtil::getValue(db["Game"]["StuntMinimumSpeed"], v)) m_stuntMinimumSpeed = v * KyBoatEntity::kMphToMs;
    m_stunts.repetition.read(db);
}

// --- Rules --------------------------------------------------------------------

float KyHumanDriver::computeThrottle(const Inputs& in, bool autoThrottle) {
    const float a = autoThrottle ? 1.0f : in.throttle;
    // With auto throttle the brake counts double, so half brake cancels the constant full throttle
    // and full brake gives 1 - 2 = -1. Undoubled, it could not go below zero.
    const float b = autoThrottle ? 2.0f * in.brake : in.brake;
    return std::clamp(a - b, -1.0f, 1.0f);
}

float KyHumanDriver::computeSteering(const Inputs& in) {
    const float s = in.steering;
    // Squares the stick but keeps its sign, for finer control near the centre: 0.5 becomes 0.25
    // and -0.5 becomes -0.25. Direct steering is added unshaped.
    return std::clamp(in.directSteering + std::fabs(s) * s, -1.0f, 1.0f);
}

char KyHumanDriver::gestureOf(float x, float y) {
    const float len2 = x * x + y * y;
    // A dead zone of radius 0.25, compared squared to put off the square root. It also keeps zero
    // length out of the division.
    if (len2 <= 0.0625f) return 0;
    const float len = std::sqrt(len2);
    const float nx = x / len, ny = y / len;
    // Left and right are tested first and so win on diagonals: (0.6, 0.8) is R. Up and down remain
    // for directions within 30 degrees of the vertical.
    if (nx < -0.5f) return 'L';
    if (nx > 0.5f) return 'R';
    if (ny < -0.5f) return 'D';
    if (ny > 0.5f) return 'U';
    return 0;
}

float KyHumanDriver::rumbleIntensity(float i, float a) {
    if (i <= a) return 0.0f;
    if (i >= 0.8f) return 1.0f;
    // Rises linearly from 0 at a to 1 at 0.8; with a = 0.2 an input of 0.5 gives 0.5. The divisor
    // is positive here, since the checks above leave only a < i < 0.8.
    return (i - a) / (0.8f - a);
}

bool KyHumanDriver::isOwned(const KyStuntGroup& group) const {
    return m_boat.ownAllStunts || hooks().isStuntGroupOwned(group);
}

const KyStunt* KyHumanDriver::findStuntByGestures(const std::vector<std::unique_ptr<KyStunt>>& list, char left,
                                                  char right) const {
    // Both sides have to show a gesture; a centred stick on either side matches nothing.
    if (!left || !right) return nullptr;
    // The first match in list order wins, and stunts the player does not own are passed over. The
    // result stays owned by the list.
    for (const auto& s : list)
        if (s->leftGesture == left && s->rightGesture == right && s->group && isOwned(*s->group)) return s.get();
    return nullptr;
}

const KyStunt* KyHumanDriver::findGestureStunt() const {
    const KyStuntTable* table = KyStuntTable::current();
    if (!table) return nullptr;
    // The sticks go before the on-screen gestures, the same precedence tickStuntInput uses.
    if (const KyStunt* s = findStuntByGestures(table->getRootStunts(), m_stickGestures[0], m_stickGestures[1]))
        return s;
    return findStuntByGestures(table->getRootStunts(), onScreenGestures[0], onScreenGestures[1]);
}

// --- Tick ---------------------------------------------------------------------

KyHumanDriver::Inputs KyHumanDriver::readInputs() {
    // Injected inputs replace the devices for a single read; the flag drops at once, so the next
    // tick reads the pad again unless new inputs are injected.
    if (m_hasInjected) {
        m_hasInjected = false;
        return m_injected;
    }
    Inputs in;
    KyInputManager* input = KyInputManager::instance();
    if (!input) return in;
    const int32_t p = m_pad;
    in.throttle = input->getAxisValue(p, "Throttle");
    in.brake = input->getAxisValue(p, "Brake");
    in.steering = input->getAxisValue(p, "Steering");
    in.directSteering = input->getAxisValue(p, "DirectSteering");
    in.boostPressed = input->getButtonWasPressed(p, "Boost");
    in.recoverPressed = input->getButtonWasPressed(p, "Recover");
    in.pausePressed = input->getButtonWasPressed(p, "Pause");
    in.reverseCamHeld = input->getButtonValue(p, "ReverseCam");
    in.stuntPressed = input->getButtonWasPressed(p, "Stunt");
    in.leftStuntX = input->getAxisValue(p, "LeftStuntX");
    in.leftStuntY = input->getAxisValue(p, "LeftStuntY");
    in.rightStuntX = input->getAxisValue(p, "RightStuntX");
    in.rightStuntY = input->getAxisValue(p, "RightStuntY");
    return in;
}

bool KyHumanDriver::isAutoThrottle() const {
    // The pads this program sees report themselves as standard game pads,
    // so the game-pad setting decides.
    return humanConfigBool(humanUsesKeyboard() ? "Settings/KeyboardAutoThrottle" : "Settings/GamePadAutoThrottle");
}

float KyHumanDriver::getStuntBoost() const {
    const KyStunt* stunt = m_stunts.getStunt();
    // This equals what the stunt will pay on completion, as the repetition count rises only after
    // the reward is computed.
    return m_stunts.isActive() && stunt && stunt->group ? m_stunts.calcStuntBoost(*stunt->group) : 0.0f;
}

void KyHumanDriver::startStuntEffects(const char* name, int32_t number) {
    m_rewards.start((std::string(name) + std::to_string(number)).c_str(), m_boat.getModelTransform(), hullVelocity());
}

void KyHumanDriver::tick(float dt) {
    // Runs before the input is read, so the input sees the current stunt state. A stunt chosen
    // below therefore starts at the next tick.
    m_stunts.tick(dt);
    m_rewards.update(m_boat.getModelTransform(), hullVelocity());
    m_pad = forcedPad >= 0 ? forcedPad : 0;
    const Inputs in = readInputs();
    m_stickGestures[0] = gestureOf(in.leftStuntX, in.leftStuntY);
    m_stickGestures[1] = gestureOf(in.rightStuntX, in.rightStuntY);
    // With a zero step the inputs and gestures are still read, but they drive neither the controls
    // nor the stunts.
    if (dt > 0.0f) {
        tickControls(in, dt);
        tickStuntInput(in);
        tickWrongWay(wrongWayThisTick(), dt);
    }

    const KyVector3 position = m_boat.getModelTransform().getTranslation();
    KyVector3 direction;
    // The previous sector goes in along with position, lap and checkpoint, and the hook fills in
    // the direction. Without a sector the direction is zeroed and the wrong-way check stays off.
    m_sector = hooks().updateSector ? hooks().updateSector(m_sector, position, m_boat.race.lap, getCheckpointIndex(), direction)
                                    : nullptr;
    m_sectorDirection = m_sector ? direction : KyVector3();

    // The HUD levels move by 2 per second, so a full fade takes half a second.
    const float step = 2.0f * dt;
    const auto move = [step](float& level, bool up) { level = std::clamp(level + (up ? step : -step), 0.0f, 1.0f); };
    const bool out = m_boat.isOutOfBounds();
    // Out of bounds takes precedence: the wrong-way level fades out while the other fades in.
    move(m_boat.hudWrongWayLevel, m_wrongWay && !out);
    move(m_boat.hudOutOfBoundsLevel, out);
    // The same conditions let the recover button work in tickControls, so the prompt matches what
    // the button does.
    move(m_boat.hudRecoverLevel, m_wrongWay || m_boat.isBeached() || out);

    if (m_boat.boostStartAbility > 0.0f) tickBoostStart(in);

    if (m_boat.isBoosting()) {
        m_boostHoldTime += dt;
    } else {
        // Judged when the boost ends, not when the threshold is passed. The reset below makes each
        // boost count separately.
        if (m_boostHoldTime >= kBoostHoldTime) hooks().unlockAchievement(kBoostHoldAchievement);
        m_boostHoldTime = 0.0f;
    }
    // The base tick comes after the controls for this tick have been written.
    KyDriverEntity::tick(dt);
}

void KyHumanDriver::tickControls(const Inputs& in, float dt) {
    float throttle = computeThrottle(in, isAutoThrottle());
    float steering = computeSteering(in);
    bool boost = in.boostPressed;
    if (tutorialMode) {
        // In the tutorial the player's boost button is ignored and only the injected boost counts,
        // for one tick.
        boost = injectedBoost;
        if (injectedBoost) kyLog("KyHumanDriver: the tutorial's boost\n");
        injectedBoost = false;
    }
    // The tilt follows the steering, up to the configured angle at full lock.
    const float tiltTarget = humanConfigFloat("Settings/GamePadCameraTilt") * kHumanDegToRad * steering;
    const bool recoverAllowed = m_wrongWay || m_boat.isBeached() || m_boat.isOutOfBounds();
    const bool recover = in.recoverPressed && recoverAllowed;

    KyBoatControls& c = m_boat.controls;
    c.throttle = throttle;
    c.steering = steering;
    // A recovery suppresses a boost pressed in the same tick.
    c.boost = boost && !recover;
    c.recover = recover;

    // Moves a share of the remaining way each tick. With a damping of 5, a step of 0.1 s covers
    // half; the cap at 1 stops a long step from overshooting the target.
    m_cameraTilt += (tiltTarget - m_cameraTilt) * std::min(humanConfigFloat("Settings/CameraTiltDamping") * dt, 1.0f);
    m_boat.cameraTilt = m_cameraTilt;
    m_boat.reverseCamera = in.reverseCamHeld;
    // The camera takes its extra roll in quarter turns.
    m_boat.getCamera().setControl(m_cameraTilt / (kHumanDegToRad * 90.0f), in.reverseCamHeld);

    if (in.pausePressed) {
        if (KyEventManager* events = KyEventManager::instance()) {
            KyParams params;
            params.addInt(m_pad);
            events->broadcast("OnPauseActionGame", params);
        }
    }
}

void KyHumanDriver::tickStuntInput(const Inputs& in) {
    // Also blocks follow-ups, so a running stunt cannot be chained once the speed has dropped to
    // the minimum.
    if (m_boat.race.disableCount > 0 || m_boat.getSpeed() <= m_stuntMinimumSpeed || tutorialMode) return;
    const KyStuntTable* table = KyStuntTable::current();
    if (!m_stunts.isActive()) {
        // A new stunt needs the hull clear of the water and no stunt already queued, since a
        // queued one becomes active only at the next stunts tick.
        if (m_boat.getHull().touchingWater || m_stunts.getStunt()) return;
        const KyStunt* chosen = nullptr;
        // The button goes first, then the sticks, then the screen. If the button finds no fitting
        // stunt, the gestures still get their chance.
        if (in.stuntPressed) {
            chosen = m_stunts.chooseStunt([this](const KyStuntGroup& g) { return isOwned(g); });
            if (chosen) m_stuntInput = kStuntButton;
        }
        if (!chosen && table) {
            chosen = findStuntByGestures(table->getRootStunts(), m_stickGestures[0], m_stickGestures[1]);
            if (chosen) m_stuntInput = kStuntSticks;
        }
        if (!chosen && table) {
            chosen = findStuntByGestures(table->getRootStunts(), onScreenGestures[0], onScreenGestures[1]);
            if (chosen) m_stuntInput = kStuntOnScreen;
        }
        if (chosen) {
            m_stunts.setStunt(chosen);
            // The gesture that started the stunt is probably still held. Until it changes it must
            // not be taken as the input for a follow-up.
            m_gestureReady = false;
            replicate(KyBoatReplicationLink::kStuntStart, chosen->nameHash);
        }
        return;
    }
    const KyStunt* s = m_stunts.getStunt();
    if (!s) return;
    // Follow-ups are read from the same input that started the stunt. A stunt started by the
    // button has no pair and cannot be chained.
    const char* pair = m_stuntInput == kStuntSticks ? m_stickGestures
                       : m_stuntInput == kStuntOnScreen ? onScreenGestures
                                                        : nullptr;
    if (!s->followUps.empty() && s->comboWindow > m_stunts.getTimeInState() && m_gestureReady) {
        if (!pair) return;
        if (const KyStunt* next = findStuntByGestures(s->followUps, pair[0], pair[1])) {
            m_stunts.startComboStunt(next);
            // The follow-up needs a fresh gesture before the chain can go on.
            m_gestureReady = false;
            replicate(KyBoatReplicationLink::kStuntStart, next->nameHash);
        }
        return;
    }
    // Rearms when either side differs from the running stunt's gestures. After starting with L and
    // R, letting one stick return to the centre is enough. A stunt without a pair rearms at once.
    if (!m_gestureReady && (!pair || pair[0] != s->leftGesture || pair[1] != s->rightGesture)) m_gestureReady = true;
}

bool KyHumanDriver::wrongWayThisTick() const {
    if (!m_sector || m_boat.race.finished) return false;
    const btVector3 bv = m_boat.getBody().getLinearVelocity();
    const KyVector3 v(float(bv.x()), float(bv.y()), float(bv.z()));
    const float speed = v.length();
    // The second test keeps zero out of the division below even if the threshold is negative.
    // Written as a negation, the first also rejects a speed that is not a number.
    if (!(speed > m_wrongWaySpeed) || speed <= 0.0f) return false;
    const KyVector3& d = m_sectorDirection;
    // Dividing by the speed turns the dot product into a cosine, given a unit sector direction.
    // With a limit of -0.5, a dot of -8 at 10 m/s gives -0.8 and passes.
    if (!((d.x * v.x + d.y * v.y + d.z * v.z) / speed < m_wrongWayAngleCos)) return false;
    const btVector3 fy = m_boat.getBody().getWorldTransform().getBasis().getColumn(1);
    // The bow must point against the course too, so a boat pushed backwards while facing the right
    // way is not flagged.
    return d.x * float(fy.x()) + d.y * float(fy.y()) + d.z * float(fy.z()) < 0.0f;
}

void KyHumanDriver::tickWrongWay(bool wrong, float dt) {
    // The timer fills while the boat goes wrong and drains while it does not, and the flag changes
    // only at the two ends. With an inertia of 1 s, 0.6 s of wrong way followed by 0.6 s of right
    // way raises nothing.
    m_wrongWayTimer = std::clamp(m_wrongWayTimer + (wrong ? dt : -dt), 0.0f, m_wrongWayInertia);
    if (m_wrongWayTimer <= 0.0f) m_wrongWay = false;
    else if (m_wrongWayTimer >= m_wrongWayInertia) m_wrongWay = true;
}

// --- Boost start --------------------------------------------------------------

void KyHumanDriver::onStartLightStep(const char* step) {
    const std::string s = step ? step : "";
    if (s == "BoostStartActive") {
        // Each step is accepted only from the state before it, so repeated or out-of-order events
        // change nothing.
        if (m_boostStart == kBoostIdle) m_boostStart = kBoostActive;
    } else if (s == "BoostStartAllowed") {
        if (m_boostStart == kBoostActive) m_boostStart = kBoostAllowed;
    } else if (s == "Start") {
        // Still allowed at the start means the button was not pressed in the window.
        if (m_boostStart == kBoostAllowed) {
            m_boostStart = kBoostFailed;
            reportBoostStart("ResultTooLate");
        } else if (m_boostStart == kBoostSucceeded) {
            // A successful press takes effect here, at the start, and not at the moment of
            // pressing.
            m_boat.applyBoostStart();
            m_boat.notifyBoostStart();
            replicate(KyBoatReplicationLink::kBoostStart);
        }
    }
}

void KyHumanDriver::tickBoostStart(const Inputs& in) {
    // A press before the sequence is active, or after the attempt was decided, has no effect.
    if (!in.boostPressed) return;
    if (m_boostStart == kBoostActive) {
        // One early press spends the attempt, because the allowed step is accepted only from the
        // active state.
        m_boostStart = kBoostFailed;
        kyLog("KyHumanDriver: boost start pressed too early\n");
        reportBoostStart("ResultTooEarly");
    } else if (m_boostStart == kBoostAllowed) {
        m_boostStart = kBoostSucceeded;
        kyLog("KyHumanDriver: boost start\n");
        reportBoostStart("ResultSuccess");
        m_boat.playBoostPadSound();
    }
}

void KyHumanDriver::reportBoostStart(const char* result) {
    int32_t viewport = 0;
    // Without a camera viewport for this boat there is no place to show the result, so nothing is
    // broadcast.
    if (!hooks().getCameraViewport(m_boat, viewport)) return;
    if (KyEventManager* events = KyEventManager::instance()) {
        KyParams params;
        params.addInt(viewport);
        params.addString(result);
        events->broadcast("OnBoostStartResult", params);
    }
}

// --- Rumble -------------------------------------------------------------------

void KyHumanDriver::rumble(int32_t effect, float amount) {
    // A keyboard player gets no vibration, even with a pad connected.
    if (amount <= 0.0f || humanUsesKeyboard()) return;
    KyGamePad* pads = KyGamePad::instance();
    if (KyGamePad::KyController* pad = pads ? pads->getController(m_pad) : nullptr) pad->vibrate(effect, amount);
}
