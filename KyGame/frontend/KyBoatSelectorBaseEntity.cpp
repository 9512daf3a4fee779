/*
 * Runs the boat and driver picker: touches and step requests are only recorded when they arrive,
 * and the UI tick turns them into state that the draw handler renders. The selection is two
 * indices into name lists, -1 meaning nothing chosen yet, and both must be set before the preview
 * updates or draws. A tick applies pending steps, then turns the table, moves the transform,
 * refreshes the preview boat and rebuilds the camera, in that order. While the name lists are
 * empty, selections are refused.
 */
#include "KyBoatSelectorBaseEntity.h"

#include "KyAchievementChecks.h"
#include "KyBasicProperty.h"
#include "KyControlMethodManager.h"
#include "KyDataUtil.h"
#include "KyEventManager.h"
#include "KyFontMacros.h"
#include "KyGameManager.h"
#include "KyGameUtil.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyInputManager.h"
#include "KyJsonContainer.h"
#include "KyMathUtil.h"
#include "KyMatrix.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyScriptRef.h"
#include "KyStringDB.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

const KyTypeRecord KyBoatSelectorBaseEntity::kTypeRecord{"KyBoatSelectorBaseEntity", &KyEntity::kTypeRecord};

namespace {
// 2 / 1620: radians of turn per local unit of drag at "Drag Rotation Speed" 1.
constexpr float kDragPerUnit = 6.17284e-4f;

// Reads pad 0 when there is no control method manager, and gives 0 (no turn) without an input
// manager.
float selectorRotateAxis() {
    KyInputManager* input = KyInputManager::instance();
    if (!input) return 0.0f;
    const KyControlMethodManager* method = KyControlMethodManager::instance();
    return input->getAxisValue(method ? method->getLastPad() : 0, "UIRotate");
}

std::string selectorText(const char* id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id) : std::string(id);
}

// The name is substituted into the format to make a string id, which is then looked up:
// "Boat_%s_Desc" with "Sample" gives "Boat_Sample_Desc". The buffer limits an id to 63 characters.
void setTextMacro(const char* macro, const char* format, const std::string& name) {
    KyFontMacros* macros = KyFontMacros::instance();
    if (!macros) return;
    char id[64];
    std::snprintf(id, sizeof(id), format, name.c_str());
    macros->setMacro(macro, selectorText(id).c_str());
}

// Points on all four edges count as inside.
bool selectorContains(const KyRect& r, const KyVector2& p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

const KyJsonContainer& selectorDatabase(const char* name) {
    // Static because a reference is returned, which has to outlive the call.
    static const KyJsonContainer empty;
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getDatabase(name) : empty;
}
}  // namespace

// Built on the first call, so code running during static initialisation can use it whatever the
// order of the source files.
KyBoatSelectorBaseEntity::Hooks& KyBoatSelectorBaseEntity::hooks() {
    static Hooks h{KyHook<float()>("KyBoatSelectorBaseEntity.rotateAxis", &selectorRotateAxis)};
    return h;
}

KyBoatSelectorBaseEntity::KyBoatSelectorBaseEntity() : KyEntity(0) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Vector3 = KyBasicProperty<KyVector3, KyProperty::kVector3>;
    // Has to come first: the plugs and references below are added to this component.
    m_script = addComponent(new KyScriptComponent(this, 150, true));

    KyProperties& p = getProperties();
    p.add(new Bool("Visible", m_visible));
    p.add(new Rect("Boat Rect", m_boatRect));
    p.add(new Rect("Boat Touch Rect", m_touchRect));
    m_anchor.addProperties(p);
    p.add(new Vector3("Camera Offset", m_cameraOffset));
    p.add(new Vector3("Camera Target Offset", m_cameraTarget));
    p.add(new Float("Camera FOV", m_cameraFov));
    p.add(new Float("Idle Rotation Speed", m_idleSpeed));
    p.add(new Float("Drag Rotation Speed", m_dragSpeed));
    p.add(new Float("Drag Transform Threshold", m_dragThreshold));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Locked Color", m_lockedColor));

    // Wraps an action without parameters as a script input that returns nothing.
    auto input = [this](const char* name, auto fn) {
        m_script->addInputPlug(name, KyParamDecl(), [fn](const KyParams&) {
            fn();
            return KyRetVal::none();
        });
    };
    input("Show", [this] { m_visible = true; });
    input("Hide", [this] { m_visible = false; });
    // The step inputs only raise flags that tickFrame uses and clears, so repeated requests for
    // the same direction within one frame make a single step.
    input("SelectNextBoat", [this] { m_nextBoat = true; });
    input("SelectPrevBoat", [this] { m_prevBoat = true; });
    m_script->addInputPlug("IsBoatLocked", KyParamDecl(), [this](const KyParams&) {
        // The index test makes the answer false before a first selection; without it the empty
        // name would be looked up, and the base lookup reports unknown boats as locked.
        return KyRetVal::fromBool(m_boatIndex >= 0 && isBoatLocked(getBoatName()));
    }, KyScriptPlug::kReturnBool);
    input("SelectNextDriver", [this] { m_nextDriver = true; });
    input("SelectPrevDriver", [this] { m_prevDriver = true; });
    m_script->addInputPlug("IsDriverLocked", KyParamDecl(), [this](const KyParams&) {
        return KyRetVal::fromBool(m_driverIndex >= 0 && isDriverLocked(getDriverName()));
    }, KyScriptPlug::kReturnBool);
    input("Accept", [this] { accept(); });
    input("Revert", [this] { revert(); });
    // Flips only the wanted state; tickTransform moves the boat towards it over the following
    // frames.
    input("Transform", [this] { m_transform = !m_transform; });
    m_script->addOutputPlug("OnBoatChanged", KyParamDecl());
    m_script->addOutputPlug("OnDriverChanged", KyParamDecl());
    m_script->addRef("BoatThumbList", &KyBoatSelectorThumbListEntity::kTypeRecord);
    m_script->addRef("DriverThumbList", &KyBoatSelectorThumbListEntity::kTypeRecord);

    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) { tick(params); });
    getEventMap().registerHandler("OnUITouch", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        // Index and phase are read in statements of their own because C++ leaves the evaluation
        // order of call arguments open, and the reads must follow the parameter order.
        const int32_t index = in.getInt();
        const int32_t phase = in.getInt();
        onUITouch(index, phase, in.getVector2());
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { onUIDraw(); });

    // Read once at construction; drawing reuses this copy.
    m_light = loadLightState();
}

KyBoatSelectorBaseEntity::LightState KyBoatSelectorBaseEntity::loadLightState() {
    LightState light;
    const KyJsonContainer& ui = selectorDatabase("ConstantDB")["UI"];
    KyDataUtil::getValue(ui["UIBoatAmbientColor"], light.ambient);
    KyDataUtil::getValue(ui["UIBoatDirectionalColor"], light.front);
    KyDataUtil::getValue(ui["UIBoatBackColor"], light.back);
    KyDataUtil::getValue(ui["UIBoatSpecularColor"], light.specular);
    KyVector3 angles(0.0f, 0.0f, 0.0f);
    KyDataUtil::getValue(ui["UIBoatLightAngles"], angles);
    const KyMatrix m = KyMathUtil::eulerAnglesToMatrix(angles * kDegToRad);
    // The light's axis is the third row of the rotation, placed 100 units out, with the direction
    // pointing back along it. Zero angles give position (0, 0, 100) and direction (0, 0, -1), the
    // same as the defaults.
    const KyVector3 z = m.getRow(2);
    const float position[4] = {z.x * 100.0f, z.y * 100.0f, z.z * 100.0f, 0.0f};
    const float direction[4] = {-z.x, -z.y, -z.z, 0.0f};
    std::copy(position, position + 4, light.position);
    std::copy(direction, direction + 4, light.direction);
    return light;
}

void KyBoatSelectorBaseEntity::submitLightState(const LightState& light) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    // Packs the light into two byte blocks: two colours of 4 bytes make the 8, and two vectors of
    // 16 bytes plus four colours of 4 make the 48. The offsets are the layout handed to the render
    // queue, so a reordering here has to be matched by whatever reads it.
    uint8_t ambient[8];
    uint8_t constants[48];
    std::memcpy(ambient, &light.ambient, 4);
    std::memcpy(ambient + 4, &light.second, 4);
    std::memcpy(constants, light.position, 16);
    std::memcpy(constants + 16, light.direction, 16);
    std::memcpy(constants + 32, &light.front, 4);
    std::memcpy(constants + 36, &light.back, 4);
    std::memcpy(constants + 40, &light.specular, 4);
    std::memcpy(constants + 44, &light.fourth, 4);
    sort->submitLightState(ambient, constants);
}

KyBoatSelectorBaseEntity::~KyBoatSelectorBaseEntity() = default;

KyBoatSelectorThumbListEntity* KyBoatSelectorBaseEntity::boatStrip() const {
    return m_script->getRef("BoatThumbList")->getRefEntity<KyBoatSelectorThumbListEntity>();
}

KyBoatSelectorThumbListEntity* KyBoatSelectorBaseEntity::driverStrip() const {
    return m_script->getRef("DriverThumbList")->getRefEntity<KyBoatSelectorThumbListEntity>();
}

void KyBoatSelectorBaseEntity::bindStrip(const char* ref) {
    // Makes this widget the strip's source of counts, locks and selection; an unresolved reference
    // is skipped.
    if (auto* strip = m_script->getRef(ref)->getRefEntity<KyBoatSelectorThumbListEntity>()) strip->setOwner(this);
}

void KyBoatSelectorBaseEntity::onPostLoad() {
    bindStrip("BoatThumbList");
    bindStrip("DriverThumbList");
    if (const KyGameUtil* util = KyGameUtil::instance()) {
        m_boatNames = util->getBoatNames();
        m_driverNames = util->getDriverNames();
    }
    KyAchievementChecks::checkOwnedBoatsAchievements();
}

// Needs the name lists filled first. With an empty list the index 0 from indexOf is out of range,
// so selectBoat or selectDriver refuses it and the selection stays at -1.
void KyBoatSelectorBaseEntity::selectProfileStart() {
    const KyGameManager* game = KyGameManager::instance();
    selectBoat(indexOf(m_boatNames, game ? game->getCurrentBoatName() : std::string()));
    selectDriver(indexOf(m_driverNames, game ? game->getCurrentDriverName() : std::string()));
}

int32_t KyBoatSelectorBaseEntity::indexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? 0 : int32_t(it - names.begin());
}

std::string KyBoatSelectorBaseEntity::getBoatName() const {
    return m_boatIndex >= 0 && m_boatIndex < int32_t(m_boatNames.size()) ? m_boatNames[size_t(m_boatIndex)]
                                                                           : std::string();
}

std::string KyBoatSelectorBaseEntity::getDriverName() const {
    return m_driverIndex >= 0 && m_driverIndex < int32_t(m_driverNames.size()) ? m_driverNames[size_t(m_driverIndex)]
                                                                                 : std::string();
}

bool KyBoatSelectorBaseEntity::isBoatLocked(const std::string& boat) const {
    const KyGameManager* game = KyGameManager::instance();
    const KyGameManager::Boat* record = game ? game->findBoat(boat) : nullptr;
    // A boat without a record counts as locked, as does every boat when there is no game manager.
    return !record || !record->isOwned;
}

bool KyBoatSelectorBaseEntity::isDriverLocked(const std::string& driver) const {
    const KyGameManager* game = KyGameManager::instance();
    if (!game) return true;
    const auto it = game->getDrivers().find(driver);
    return it == game->getDrivers().end() || !it->second.isOwned;
}

// A boat without a record gets zeros for all five stats.
KyBoatSelectorBaseEntity::Stats KyBoatSelectorBaseEntity::getBoatStats(const std::string& boat) const {
    Stats s;
    const KyGameManager* game = KyGameManager::instance();
    if (const KyGameManager::Boat* record = game ? game->findBoat(boat) : nullptr) {
        s.maxLevel = record->maxStatLevel;
        s.accel = record->accel;
        s.speed = record->speed;
        s.handling = record->handling;
        s.boost = record->boost;
    }
    return s;
}

// Without a record both outputs keep the values the caller passed in.
void KyBoatSelectorBaseEntity::getBoatDecal(const std::string& boat, std::string& decal, int32_t& number) const {
    const KyGameManager* game = KyGameManager::instance();
    if (const KyGameManager::Boat* record = game ? game->findBoat(boat) : nullptr) {
        decal = record->decalName;
        number = record->decalNumber;
    }
}

void KyBoatSelectorBaseEntity::getBoatColors(const std::string& boat, std::string colors[3]) const {
    const KyGameManager* game = KyGameManager::instance();
    if (const KyGameManager::Boat* record = game ? game->findBoat(boat) : nullptr) {
        colors[0] = record->color1;
        colors[1] = record->color2;
        colors[2] = record->color3;
    }
}

// Publishes the boat's texts and stats as well as storing the index, so changes of selection have
// to go through here rather than set m_boatIndex directly.
void KyBoatSelectorBaseEntity::selectBoat(int32_t index) {
    // Choosing the current boat again is ignored too, which keeps the broadcast and the script
    // output to real changes.
    if (index == m_boatIndex || index < 0 || index >= int32_t(m_boatNames.size())) return;
    const int32_t previous = m_boatIndex;
    m_boatIndex = index;
    const std::string& name = m_boatNames[size_t(index)];
    setTextMacro("SELECTED_BOAT_NAME", "%s", name);
    // Boats and tracks share names ("Sample"): the boat's text has an id of its own.
    setTextMacro("SELECTED_BOAT_DESC", "Boat_%s_Desc", name);
    setTextMacro("SELECTED_BOAT_UNLOCK", "%s_Unlock", name);
    const Stats s = getBoatStats(name);
    if (KyEventManager* events = KyEventManager::instance()) {
        KyParams params;
        params.addString(name.c_str());
        // Listeners read the values by position after the name: maximum level, acceleration,
        // speed, handling, boost.
        for (int32_t v : {s.maxLevel, s.accel, s.speed, s.handling, s.boost}) params.addInt(v);
        events->broadcast("OnBoatSelectorBoatChange", params);
    }
    // The first selection is the starting state, not a change: it is remembered for revert and
    // does not fire the script output, though the broadcast above has already gone out.
    if (previous == -1) {
        m_entryBoatIndex = index;
    } else {
        m_script->fire("OnBoatChanged");
    }
}

// Follows selectBoat, but drivers have no stats, so there is no broadcast.
void KyBoatSelectorBaseEntity::selectDriver(int32_t index) {
    if (index == m_driverIndex || index < 0 || index >= int32_t(m_driverNames.size())) return;
    const int32_t previous = m_driverIndex;
    m_driverIndex = index;
    const std::string& name = m_driverNames[size_t(index)];
    const KyGameManager* game = KyGameManager::instance();
    setTextMacro("SELECTED_DRIVER_NAME", "%s", name);
    // The description is keyed by the driver's story role, while the name and unlock texts are
    // keyed by the driver itself; without a game manager the driver's name serves for all three.
    setTextMacro("SELECTED_DRIVER_DESC", "%s_Desc", game ? game->storyRoleOfDriver(name) : name);
    setTextMacro("SELECTED_DRIVER_UNLOCK", "%s_Unlock", name);
    if (previous == -1) {
        m_entryDriverIndex = index;
    } else {
        m_script->fire("OnDriverChanged");
    }
}

// Entry indices still at -1 are refused by the select calls, and returning to the entry already
// shown fires nothing; onRevert runs in each case.
void KyBoatSelectorBaseEntity::revert() {
    selectBoat(m_entryBoatIndex);
    selectDriver(m_entryDriverIndex);
    onRevert();
}

void KyBoatSelectorBaseEntity::tick(const KyParams& params) { tickFrame(KyParams::KyAccessor(params).getFloat()); }

// The order matters: steps come first so that a new boat is shown in the same frame, and the
// turntable and transform run before updateDisplayBoat, which uses the angle and position they
// leave.
void KyBoatSelectorBaseEntity::tickFrame(float dt) {
    // Both directions in one frame cancel out; an empty list takes no step.
    const auto step = [](int32_t i, int32_t n, bool next, bool prev) {
        if (n < 1 || next == prev) return i;
        // Adding n keeps the sum from going negative before the remainder. With three entries,
        // previous from 0 gives (0 + 3 - 1) % 3 = 2 and next from 2 gives 6 % 3 = 0. An unset
        // index counts as 0, so next gives 1.
        return ((i < 0 ? 0 : i) + n + (next ? 1 : -1)) % n;
    };
    selectBoat(step(m_boatIndex, int32_t(m_boatNames.size()), m_nextBoat, m_prevBoat));
    selectDriver(step(m_driverIndex, int32_t(m_driverNames.size()), m_nextDriver, m_prevDriver));
    m_nextBoat = m_prevBoat = m_nextDriver = m_prevDriver = false;
    tickTurntable(dt);
    tickTransform(dt);
    updateDisplayBoat(dt);
    updateCamera();
}

// A three-state machine: idle spins slowly, pressed waits to learn whether the touch is a tap or a
// drag, and turning follows the finger or the stick. Touch flags set by onUITouch since the last
// tick are consumed here.
void KyBoatSelectorBaseEntity::tickTurntable(float dt) {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const float a = hooks().rotateAxis ? hooks().rotateAxis() : 0.0f;
    // Axis values up to 0.1 either way are treated as a stick at rest.
    const bool stick = std::fabs(a) > 0.1f;
    // The touch travel is normalised, so it is scaled to authoring units and divided by the UI
    // scale; the threshold and drag speed are therefore in the widget's local units.
    const float dragX = (p.authoringWidth * (m_touchPoint.x - m_touchStart.x)) / p.scaleX;
    const float dragY = (p.authoringHeight * (m_touchPoint.y - m_touchStart.y)) / p.scaleY;
    const auto smooth = [&](float t) {
        m_currentAngle = criticallyDampedStep(m_currentAngle, m_targetAngle, m_angularVelocity, t, dt);
    };
    switch (m_dragState) {
    case 0: {
        // The stick takes priority over a new touch. Setting the target to the current angle stops
        // an old target from pulling the table when turning begins.
        if (stick) {
            m_targetAngle = m_currentAngle;
            m_dragState = 2;
        } else if (m_touchWentDown) {
            KyRect touch;
            m_anchor.apply(p.toNormalized(m_touchRect), touch);
            // Only the tick that sees the press makes this test, so a touch that starts outside
            // the rectangle and slides in does not grab the boat.
            if (selectorContains(touch, m_touchPoint)) {
                m_targetAngle = m_dragStartAngle = m_currentAngle;
                m_dragState = 1;
            }
        }
        // Spin left over from turning is damped until it falls to the idle speed; from then on the
        // angle advances at a constant rate. At the default 0.5, a tick of 0.02 seconds adds 0.01
        // radians.
        if (m_idleSpeed < std::fabs(m_angularVelocity)) {
            smooth(1.0f);
        } else {
            m_currentAngle += m_idleSpeed * dt;
        }
        break;
    }
    case 1:
        if (m_touching && !m_touchReleased) {
            // The axes are tested separately: with a threshold of 10, a move of 8 by 8 units is
            // still a tap. Vertical travel can start a drag, but only horizontal travel turns the
            // boat.
            if (std::fabs(dragX) > m_dragThreshold || std::fabs(dragY) > m_dragThreshold) m_dragState = 2;
        } else {
            m_dragState = 0;
            // Released before passing the threshold, so the touch was a tap.
            m_transform = !m_transform;
        }
        smooth(1.0f);
        break;
    default: {
        const bool touching = m_touching && !m_touchReleased;
        if (!touching && !stick) {
            m_dragState = 0;
        } else if (!stick) {
            // Measured from the angle at the press rather than added up per frame, so moving the
            // finger back brings the boat back. At the default speed 2, 810 units give 810 * 2 *
            // 6.17284e-4, about 1 radian.
            m_targetAngle = m_dragStartAngle + dragX * m_dragSpeed * kDragPerUnit;
        } else {
            // Only the sign of the axis counts. The target is kept a fixed lead ahead of the
            // current angle, 0.25 * 2 = 0.5 radians by default, so the table keeps turning while
            // the stick is held.
            m_targetAngle = m_currentAngle + (a >= 0.0f ? 0.25f : -0.25f) * m_dragSpeed;
        }
        smooth(0.1f);
        break;
    }
    }
    // Cleared only after the state machine has run. A press and release within one frame thus
    // still enters the pressed state now, and the next tick, finding no touch, takes it as a tap.
    m_touchWentDown = false;
    if (m_touchReleased) m_touching = m_touchReleased = false;
}

// The default is read first so that the boat's own entry can override it. The boat is the one the
// preview last showed, because updateDisplayBoat runs later in the tick.
float KyBoatSelectorBaseEntity::getTransformTime() const {
    const KyJsonContainer& boats = selectorDatabase("BoatDB");
    float time = 1.0f;
    KyDataUtil::getValue(boats["Default"]["Transform Time"], time);
    KyDataUtil::getValue(boats[m_displayBoat.getConfig().boat.c_str()]["Transform Time"], time);
    return time;
}

void KyBoatSelectorBaseEntity::tickTransform(float dt) {
    const float time = getTransformTime();
    // A transform time at or below zero switches at once.
    const float step = time > 0.0f ? dt / time : 1.0f;
    float& amount = m_displayBoat.transformPosition;
    // Moves linearly and stops at 0 or 1. With a time of 0.5 seconds and ticks of 0.1, the step is
    // 0.2 and a full transform takes five ticks; toggling midway reverses from the position
    // reached.
    amount = m_transform ? std::min(1.0f, amount + step) : std::max(0.0f, amount - step);
}

void KyBoatSelectorBaseEntity::updateDisplayBoat(float dt) {
    if (m_boatIndex < 0 || m_driverIndex < 0) return;
    m_config.boat = getBoatName();
    m_config.driver = getDriverName();
    getBoatDecal(m_config.boat, m_config.decal, m_config.racingNumber);
    getBoatColors(m_config.boat, m_config.colors);
    // Has to be compared before setConfig below, which gives the preview this same configuration
    // and would hide the change.
    if (!m_displayBoat.isSameConfig(m_config)) {
        if (KyEventManager* events = KyEventManager::instance()) {
            KyParams params;
            // Listeners read these by position: decal name, racing number, then the three colours.
            params.addString(m_config.decal.c_str());
            params.addInt(m_config.racingNumber);
            for (const std::string& c : m_config.colors) params.addString(c.c_str());
            events->broadcast("OnBoatSelectorSkinChange", params);
        }
    }
    m_displayBoat.setConfig(m_config);
    KyMatrix turn;
    turn.rotateZLocal(m_currentAngle);
    m_displayBoat.displayMatrix = turn;
    m_displayBoat.tickFsm(dt);
    m_displayBoat.tickAnimation(dt);
    const KyColor white{255, 255, 255, 255};
    // Worked out again on each update, so a boat or driver that becomes owned loses the locked
    // tint without a new selection.
    m_displayBoat.boatTint = isBoatLocked(m_config.boat) ? m_lockedColor : white;
    m_displayBoat.driverTint = isDriverLocked(m_config.driver) ? m_lockedColor : white;
}

void KyBoatSelectorBaseEntity::updateCamera() {
    // Z is up, matching the axis the turntable rotates about.
    m_camera.setViewMatrix(m_cameraOffset, m_cameraTarget, KyVector3(0.0f, 0.0f, 1.0f));
    const KyRect view = getBoatViewport();
    // The viewport is in fractions of the display, so its own ratio has to be multiplied by the
    // display's. On a 16:9 display, a view of 0.5 by 1 gives 1.778 * 0.5 = 0.889. A view without
    // height falls back to the display's ratio.
    const float aspect = KyGameUtil::getDisplayAspectRatio() * (view.height > 0.0f ? view.width / view.height : 1.0f);
    const KyJsonContainer& frontEnd = selectorDatabase("ConstantDB")["FrontEnd"];
    float nearDist = 0.0f, farDist = 0.0f;
    KyDataUtil::getValue(frontEnd["CameraNearDist"], nearDist);
    KyDataUtil::getValue(frontEnd["CameraFarDist"], farDist);
    m_camera.setProjection(m_cameraFov * kDegToRad, aspect, nearDist, farDist);
}

KyRect KyBoatSelectorBaseEntity::getBoatViewport() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    KyRect r;
    m_anchor.apply(p.toNormalized(m_boatRect), r);
    const KyUI* ui = KyUI::instance();
    if (!ui) return r;
    const KyMatrix& m = ui->getTransform();
    // Transforms two opposite corners as row vectors, with the translation in row 3, and takes the
    // size from their difference. Without a UI instance the anchored rectangle is returned as it
    // is.
    const float x0 = r.x * m.m[0][0] + r.y * m.m[1][0] + m.m[3][0];
    const float y0 = r.x * m.m[0][1] + r.y * m.m[1][1] + m.m[3][1];
    const float x1 = (r.x + r.width) * m.m[0][0] + (r.y + r.height) * m.m[1][0] + m.m[3][0];
    const float y1 = (r.x + r.width) * m.m[0][1] + (r.y + r.height) * m.m[1][1] + m.m[3][1];
    return {x0, y0, x1 - x0, y1 - y0};
}

// Only records the first finger's state; tickTurntable interprets it.
void KyBoatSelectorBaseEntity::onUITouch(int32_t index, int32_t phase, const KyVector2& at) {
    if (index != 0) return;
    if (phase == 0) {
        // The touch counts as held until the tick has processed its release, so a second press
        // before that tick is dropped.
        if (m_touching) return;
        m_touchWentDown = m_touching = true;
        // Start and current point begin equal, so the drag distance is zero until a move arrives.
        m_touchStart = m_touchPoint = at;
    } else if (phase == 1) {
        // m_touching stays set, leaving the tick to end the touch.
        m_touchReleased = true;
    } else if (phase == 2) {
        m_touchPoint = at;
    }
}

void KyBoatSelectorBaseEntity::onUIDraw() {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!m_visible || !sort || !util || m_boatIndex < 0 || m_driverIndex < 0) return;
    // The queue's viewport is shared state, so it is saved here and put back last, after the boat
    // is queued under 1 and a full-display rectangle under 2.
    const int saved = sort->getViewport();
    sort->setViewport(1);
    util->submitSetViewportCommand(getBoatViewport(), 0);
    sort->submitCamera(m_camera, 0);
    submitLightState(m_light);
    sort->submitFogColor(KyColor{0, 0, 0, 255});
    m_displayBoat.draw(KyGfxDrawParams(m_camera));
    sort->setViewport(2);
    util->submitSetViewportCommand(KyRect(0.0f, 0.0f, 1.0f, 1.0f), 0);
    sort->setViewport(saved);
}

int32_t KyBoatSelectorBaseEntity::getItemCount(const KyBoatSelectorThumbListEntity* strip) const {
    // Tested first because an unresolved strip reference is null as well, and a null argument
    // would otherwise match it.
    if (!strip) return 0;
    if (strip == boatStrip()) return int32_t(m_boatNames.size());
    if (strip == driverStrip()) return int32_t(m_driverNames.size());
    return 0;
}

int32_t KyBoatSelectorBaseEntity::getSelectedIndex(const KyBoatSelectorThumbListEntity* strip) const {
    if (!strip) return 0;
    // Can be -1 while no boat has been selected.
    if (strip == boatStrip()) return m_boatIndex;
    if (strip == driverStrip()) return m_driverIndex;
    return 0;
}

// An unknown strip or an index outside the list is reported as not locked, unlike an unknown name
// in isBoatLocked.
bool KyBoatSelectorBaseEntity::isItemLocked(const KyBoatSelectorThumbListEntity* strip, int32_t index) const {
    if (!strip) return false;
    if (strip == boatStrip() && index >= 0 && index < int32_t(m_boatNames.size()))
        return isBoatLocked(m_boatNames[size_t(index)]);
    if (strip == driverStrip() && index >= 0 && index < int32_t(m_driverNames.size()))
        return isDriverLocked(m_driverNames[size_t(index)]);
    return false;
}

void KyBoatSelectorBaseEntity::onItemSelected(const KyBoatSelectorThumbListEntity* strip, int32_t index) {
    if (!strip) return;
    if (strip == boatStrip()) {
        // The index goes on unchecked because selectBoat does the range test.
        selectBoat(index);
    } else if (strip == driverStrip()) {
        selectDriver(index);
    }
}
