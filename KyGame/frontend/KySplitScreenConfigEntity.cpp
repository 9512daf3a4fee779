/*
 * Runs one player's boat, driver and skin choice as a state machine fed by pad presses. onPostLoad
 * works out the player, the pad and the selectable lists, settles a starting choice and then
 * starts the machine. A press is latched as a flag or a pulsed condition, and the next onUITick
 * turns it into a step or a transition before it refreshes the display boat and the camera. Panels
 * share the "SplitScreenConfig" game data: skins are written there as they change, so that another
 * panel's isSkinTaken sees them. onUIDraw draws the state text first, then the boat in the
 * player's own render viewport.
 */
#include "KySplitScreenConfigEntity.h"

#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyGameConfig.h"
#include "KyGameManager.h"
#include "KyGameTextBaseEntity.h"
#include "KyGameUtil.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyDataUtil.h"
#include "KyMatrix.h"
#include "KyParams.h"
#include "KyRand.h"
#include "KyScriptComponent.h"
#include "KyStorageManager.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyViewportContainerEntity.h"

#include <algorithm>
#include <cmath>

const KyTypeRecord KySplitScreenConfigEntity::kTypeRecord{"KySplitScreenConfigEntity", &KyEntity::kTypeRecord};

namespace {
constexpr float kSplitConfigPi = 3.14159265f;
constexpr float kSplitConfigTwoPi = 6.28318531f;

// The fallback is static because a reference is returned: it must outlive the call when there is
// no KyGameUtil.
const KyJsonContainer& splitConfigDatabase(const char* name) {
    static const KyJsonContainer empty;
    const KyGameUtil* util = KyGameUtil::instance();
    return util ? util->getDatabase(name) : empty;
}

// The game data's "SplitScreenConfig" array, read without creating members.
const KyJsonContainer& splitConfigStored() {
    static const KyJsonContainer empty;
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return empty;
    return static_cast<const KyJsonContainer&>(storage->getGameData())["SplitScreenConfig"];
}

// Starts from an empty string, so a value that getValue does not write reads as an empty name,
// which onPostLoad treats as no stored choice.
std::string splitConfigString(const KyJsonContainer& value) {
    std::string out;
    value.getValue(out);
    return out;
}

// The type is tested before asBool, so a missing entry or a number does not count as owned; the
// flag has to be a real boolean true.
bool splitConfigOwnedForQuickRace(const char* database, const std::string& name) {
    const KyJsonContainer& flag = splitConfigDatabase(database)[name.c_str()]["Owned QuickRace"];
    return flag.getType() == KyJsonContainer::kBool && flag.asBool();
}

// Without a string database the id itself is shown in place of its text.
std::string splitConfigLocalise(const std::string& id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id.c_str()) : id;
}

bool splitConfigContains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Into [-pi, pi).
float splitConfigWrap(float angle) {
    // An infinite or NaN angle would stay NaN through every later addition in onUITick, so it
    // restarts at zero.
    if (!std::isfinite(angle)) return 0.0f;
    // The shift by pi makes the wrap symmetrical around zero: 3.5 becomes 6.6416, the remainder is
    // 0.3584, and taking pi off again gives -2.7832.
    float a = std::fmod(angle + kSplitConfigPi, kSplitConfigTwoPi);
    // fmod keeps the sign of its first operand: -4 leaves -0.8584 here, which becomes 5.4248 and
    // finally 2.2832.
    if (a < 0.0f) a += kSplitConfigTwoPi;
    a -= kSplitConfigPi;
    // Adding two pi to a tiny negative remainder can round up to exactly two pi, which would end
    // as pi; that end of the range is folded to -pi.
    return a >= kSplitConfigPi || a < -kSplitConfigPi ? -kSplitConfigPi : a;
}
}  // namespace

KySplitScreenConfigEntity::KySplitScreenConfigEntity() : KyEntity(0) {
    using Float = KyBasicProperty<float, KyProperty::kFloat>;
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Vector3 = KyBasicProperty<KyVector3, KyProperty::kVector3>;
    // Must exist before the plugs are added below and before a state callback fires one, since
    // both go through m_script.
    m_script = addComponent(new KyScriptComponent(this, 150, true));

    KyProperties& p = getProperties();
    p.add(new Rect("Rect", m_rect));
    p.add(new Vector3("Camera Offset", m_cameraOffset));
    p.add(new Vector3("Camera Target Offset", m_cameraTarget));
    p.add(new Float("Camera FOV", m_cameraFov));
    p.add(new Rect("Text Rect", m_textRect));
    p.add(new KyFontEnumProperty("Font", m_font));
    m_layout.addProperties(p);
    p.add(new KyStringProperty("Ready String ID", m_readyStringId));
    p.add(new KyStringProperty("Leave String ID", m_leaveStringId));
    p.add(new KyAngleProperty("Boat Rotation Rate", m_rotationRate));
    p.add(new Float("Boat Fade Rate", m_fadeRate));

    // These names must match the ones fired by the enter and exit callbacks in buildStates.
    for (const char* output : {"OnBoatBegin", "OnBoatEnd", "OnDriverBegin", "OnDriverEnd", "OnSkinBegin", "OnSkinEnd",
                               "OnReadyBegin", "OnReadyEnd", "OnLeaveBegin", "OnLeaveEnd"})
        m_script->addOutputPlug(output, KyParamDecl());

    getEventMap().registerHandler("OnUITick", [this](const KyParams& params) {
        onUITick(KyParams::KyAccessor(params).getFloat());
    });
    // Button and pressed are read into locals first because the accessor hands out values in
    // order, and C++ does not fix the order in which call arguments are evaluated.
    getEventMap().registerHandler("OnUIGamePad", [this](const KyParams& params) {
        KyParams::KyAccessor in(params);
        const int32_t button = in.getInt();
        const bool pressed = in.getBool();
        onUIGamePad(button, pressed, in.getInt());
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { onUIDraw(); });

    m_light = KyBoatSelectorBaseEntity::loadLightState();
    buildStates();
}

KySplitScreenConfigEntity::~KySplitScreenConfigEntity() = default;

// The callbacks capture this and read the members at the time they run, so the states can be built
// in the constructor, before onPostLoad has filled the lists.
void KySplitScreenConfigEntity::buildStates() {
    m_fsm.addState("Initial");
    KyFSM::KyState* boat = m_fsm.addState("SelectBoat");
    boat->onEnter = [this] { m_script->fire("OnBoatBegin"); };
    boat->onExit = [this] { m_script->fire("OnBoatEnd"); };
    // The choice is stepped before it is written, so the game data holds this tick's boat and not
    // the one before.
    boat->onTick = [this](float) {
        tickChoice(m_boats, m_boat);
        writeConfig("Boat", m_boat);
    };
    KyFSM::KyState* driver = m_fsm.addState("SelectDriver");
    driver->onEnter = [this] { m_script->fire("OnDriverBegin"); };
    driver->onExit = [this] { m_script->fire("OnDriverEnd"); };
    driver->onTick = [this](float) { tickChoice(m_drivers, m_driver); };
    KyFSM::KyState* skin = m_fsm.addState("SelectSkin");
    skin->onEnter = [this] { m_script->fire("OnSkinBegin"); };
    skin->onExit = [this] { m_script->fire("OnSkinEnd"); };
    skin->onTick = [this](float) {
        // Next wins when both directions were pressed since the last tick; tickChoice follows the
        // same rule.
        if (m_next) {
            nextFreeSkin();
        } else if (m_prev) {
            prevFreeSkin();
        }
        // The skin has no text of its own. Clearing on each tick also removes the driver name or
        // the ready text left by the state the player came from.
        m_stateText.clear();
    };
    KyFSM::KyState* ready = m_fsm.addState("Ready");
    // Ready has no tick, so the text set here stays until the player goes back and the skin state
    // clears it.
    ready->onEnter = [this] {
        m_stateText = splitConfigLocalise(m_readyStringId);
        kyLog("split screen: player %d is ready: %s, %s, %s\n", int(m_player + 1), m_boat.c_str(), m_driver.c_str(),
              m_skin.c_str());
        m_script->fire("OnReadyBegin");
    };
    ready->onExit = [this] { m_script->fire("OnReadyEnd"); };
    KyFSM::KyState* leave = m_fsm.addState("Leave");
    leave->onEnter = [this] {
        m_stateText = splitConfigLocalise(m_leaveStringId);
        m_script->fire("OnLeaveBegin");
    };
    leave->onExit = [this] { m_script->fire("OnLeaveEnd"); };

    // This transition names no condition, so leaving the initial state is not tied to a button.
    m_fsm.addTransition("Initial", "SelectBoat", "");
    m_fsm.addTransition("SelectBoat", "SelectDriver", "OnSelect");
    m_fsm.addTransition("SelectBoat", "Leave", "OnBack");
    m_fsm.addTransition("SelectDriver", "SelectSkin", "OnSelect");
    m_fsm.addTransition("SelectDriver", "SelectBoat", "OnBack");
    m_fsm.addTransition("SelectSkin", "Ready", "OnSelect");
    m_fsm.addTransition("SelectSkin", "SelectDriver", "OnBack");
    m_fsm.addTransition("Ready", "SelectSkin", "OnBack");
    // Leave has no way out on "OnBack", and Ready has none on "OnSelect": those presses cause no
    // transition there.
    m_fsm.addTransition("Leave", "SelectBoat", "OnSelect");
}

std::string KySplitScreenConfigEntity::getStateName() const {
    const KyFSM::KyState* state = m_fsm.getCurrentState();
    return state ? state->name : std::string();
}

// Writes straight into the entry of this player; the other panels compare against it in
// isSkinTaken, so a skin change has to go through here at once.
void KySplitScreenConfigEntity::writeConfig(const char* key, const std::string& value) {
    KyStorageManager* storage = KyStorageManager::instance();
    if (!storage) return;
    storage->getGameData()["SplitScreenConfig"][m_player][key].putValue(value);
}

void KySplitScreenConfigEntity::onPostLoad() {
    int32_t viewport = 0;
    // A panel outside a viewport container, or one with a negative viewport number, belongs to
    // player 0.
    m_player = KyViewportContainerEntity::findViewport(this, viewport) ? std::max(0, viewport) : 0;
    const std::vector<int32_t>& pads = KyGameConfig::current().splitScreenPads;
    // The pads are indexed by player and may be fewer than the panels; a player beyond the list
    // listens to pad 0.
    m_pad = m_player < int32_t(pads.size()) ? pads[size_t(m_player)] : 0;

    const KyGameUtil* util = KyGameUtil::instance();
    const KyGameManager* profile = KyGameManager::instance();
    m_boats.clear();
    m_drivers.clear();
    m_skins.clear();
    if (util) {
        for (const std::string& name : util->getBoatNames()) {
            const KyGameManager::Boat* record = profile ? profile->findBoat(name) : nullptr;
            // Either source is enough: a boat owned in the profile, or one the database grants for
            // quick races. Without a profile the database flag decides alone. Drivers follow the
            // same rule.
            if ((record && record->isOwned) || splitConfigOwnedForQuickRace("BoatDB", name)) m_boats.push_back(name);
        }
        for (const std::string& name : util->getDriverNames()) {
            bool owned = false;
            if (profile) {
                const auto it = profile->getDrivers().find(name);
                owned = it != profile->getDrivers().end() && it->second.isOwned;
            }
            if (owned || splitConfigOwnedForQuickRace("DriverDB", name)) m_drivers.push_back(name);
        }
    }
    // This refers into the same game data that writeConfig changes below; its last read, the skin,
    // stands before the first write.
    const KyJsonContainer& stored = splitConfigStored()[m_player];
    m_boat = splitConfigString(stored["Boat"]);
    // A stored boat that is no longer selectable gives way to the first of the list. With an empty
    // list the stored name stays as it is.
    if (!splitConfigContains(m_boats, m_boat) && !m_boats.empty()) m_boat = m_boats.front();
    m_driver = splitConfigString(stored["Driver"]);
    if (!splitConfigContains(m_drivers, m_driver) && !m_drivers.empty()) m_driver = m_drivers.front();

    const KyGameConfig& config = KyGameConfig::current();
    const char* list = "QuickRaceSkins";
    // In a team race the skins depend on the player's team, which
    // KySplitScreenSelectEntity::onPreRelease stores as 0 or 1, so that must have run before. Team
    // 1 takes "Team2Skins"; 0 or an unreadable value takes "Team1Skins".
    if (config.teamRace) {
        int team = 0;
        if (KyStorageManager* storage = KyStorageManager::instance())
            static_cast<const KyJsonContainer&>(storage->getGameData())["SplitScreenTeams"][m_player].getValue(team);
        list = team == 1 ? "Team2Skins" : "Team1Skins";
    }
    const KyJsonContainer& names = splitConfigDatabase("ConstantDB")["Names"][list];
    for (int i = 0; i < names.size(); ++i) m_skins.push_back(splitConfigString(names[i]));

    m_skin = splitConfigString(stored["Skin"]);
    // The random skin is just a starting point, because nextFreeSkin steps on before it tests.
    // With five skins and index 4 drawn, it tries 0, 1, 2, 3 and then 4, so the drawn skin itself
    // is kept when all the others are taken.
    if ((m_skin.empty() || isSkinTaken(m_skin)) && !m_skins.empty()) {
        m_skin = m_skins[size_t(KyRand::global().range(0, int(m_skins.size())))];
        writeConfig("Skin", m_skin);
        nextFreeSkin();
    }
    m_decalNumber = m_player + 1;
    if (util) util->getSkinNames(m_skin, m_config.decal, m_config.colors[0], m_config.colors[1], m_config.colors[2]);
    writeConfig("Skin", m_skin);
    if (KyStorageManager* storage = KyStorageManager::instance())
        storage->getGameData()["SplitScreenConfig"][m_player]["DecalNumber"].putValue(m_decalNumber);
    // Started last, since the first boat tick already uses the lists, the choice and the player
    // index set above.
    m_fsm.begin();
}

// Players are told apart by pad, not by index: entries with this panel's pad are passed over, so
// the panel's own stored skin does not block it. The stored entries share their index with the pad
// list.
bool KySplitScreenConfigEntity::isSkinTaken(const std::string& skin) const {
    const std::vector<int32_t>& pads = KyGameConfig::current().splitScreenPads;
    const KyJsonContainer& stored = splitConfigStored();
    for (int32_t i = 0; i < int32_t(pads.size()); ++i) {
        if (pads[size_t(i)] == m_pad) continue;
        if (splitConfigString(stored[i]["Skin"]) == skin) return true;
    }
    return false;
}

void KySplitScreenConfigEntity::stepSkin(int32_t delta) {
    const int32_t count = int32_t(m_skins.size());
    if (count == 0) return;
    const auto it = std::find(m_skins.begin(), m_skins.end(), m_skin);
    // A skin outside the list starts at count, which wraps to index 0: with five skins, next tries
    // index 1 first and previous index 4.
    int32_t at = it == m_skins.end() ? count : int32_t(it - m_skins.begin());
    for (int32_t tries = 0; tries < count; ++tries) {
        // The remainder of a negative number is negative in C++, so count is added and the
        // remainder taken again: with five skins, -1 becomes 4.
        at = ((at + delta) % count + count) % count;
        m_skin = m_skins[size_t(at)];
        // Storing before the test does no harm, because isSkinTaken ignores this panel's own
        // entry. When all skins are taken, the loop ends after one full round and the last one
        // tried stays stored.
        writeConfig("Skin", m_skin);
        if (!isSkinTaken(m_skin)) return;
    }
}

void KySplitScreenConfigEntity::nextFreeSkin() { stepSkin(1); }

void KySplitScreenConfigEntity::prevFreeSkin() { stepSkin(-1); }

// A name missing from the list counts as index 0. The index wraps at both ends, so a list of one
// entry gives that entry back.
void KySplitScreenConfigEntity::stepName(const std::vector<std::string>& list, std::string& current, int32_t delta) {
    const int32_t count = int32_t(list.size());
    if (count == 0) return;
    const auto it = std::find(list.begin(), list.end(), current);
    const int32_t at = it == list.end() ? 0 : int32_t(it - list.begin());
    current = list[size_t(((at + delta) % count + count) % count)];
}

// The text is renewed on each tick, after the step, so it follows the new choice and replaces
// whatever the previous state showed.
void KySplitScreenConfigEntity::tickChoice(std::vector<std::string>& list, std::string& current) {
    if (m_next) {
        stepName(list, current, 1);
    } else if (m_prev) {
        stepName(list, current, -1);
    }
    m_stateText = current.empty() ? std::string() : splitConfigLocalise(current);
}

// Left and Right just set a flag for the next tick, so several presses of one direction between
// two ticks make a single step. Select and Back become conditions that the state machine evaluates
// in onUITick.
void KySplitScreenConfigEntity::onUIGamePad(int32_t button, bool pressed, int32_t pad) {
    if (!pressed || pad != m_pad) return;
    switch (button) {
    case 2: m_prev = true; break;
    case 3: m_next = true; break;
    case 4: m_fsm.pulseCondition("OnSelect"); break;
    case 5: m_fsm.pulseCondition("OnBack"); break;
    default: break;
    }
}

void KySplitScreenConfigEntity::onUITick(float dt) {
    // Transitions come before the state's tick, so the state that has just been entered handles
    // the step flags.
    m_fsm.evaluate();
    m_fsm.tick(dt);
    // The default rate of 45 degrees per second is 0.785 radians, about 0.013 per tick at 60 ticks
    // a second, or one turn in eight seconds. Wrapping keeps the angle small, so it does not lose
    // precision over time.
    m_angle = splitConfigWrap(m_angle + dt * m_rotationRate);
    updateDisplayBoat(dt);
    updateCamera();
    // Cleared even if no state used them; otherwise a press made in Ready would step the skin
    // after going back.
    m_next = m_prev = false;
}

// Decal and colours are looked up again from the skin on each tick, so a skin step needs no notice
// of its own: it reaches the display boat with the next configuration.
void KySplitScreenConfigEntity::updateDisplayBoat(float dt) {
    if (const KyGameUtil* util = KyGameUtil::instance())
        util->getSkinNames(m_skin, m_config.decal, m_config.colors[0], m_config.colors[1], m_config.colors[2]);
    m_config.boat = m_boat;
    m_config.driver = m_driver;
    m_config.racingNumber = m_decalNumber;
    m_displayBoat.setConfig(m_config);
    KyMatrix turn;
    turn.rotateZLocal(m_angle);
    m_displayBoat.displayMatrix = turn;
    m_displayBoat.tickFsm(dt);
    m_displayBoat.tickAnimation(dt);
}

void KySplitScreenConfigEntity::updateCamera() {
    m_camera.setViewMatrix(m_cameraOffset, m_cameraTarget, KyVector3(0.0f, 0.0f, 1.0f));
    const KyRect view = getBoatViewport();
    // The viewport is in fractions of the display, so its own ratio must be scaled by the
    // display's: a quarter of the width by half the height on a 16:9 display gives 0.89. A zero
    // height counts as ratio 1 to avoid the division.
    const float aspect = KyGameUtil::getDisplayAspectRatio() * (view.height > 0.0f ? view.width / view.height : 1.0f);
    const KyJsonContainer& frontEnd = splitConfigDatabase("ConstantDB")["FrontEnd"];
    float nearDist = 0.0f, farDist = 0.0f;
    KyDataUtil::getValue(frontEnd["CameraNearDist"], nearDist);
    KyDataUtil::getValue(frontEnd["CameraFarDist"], farDist);
    // The field of view is kept in degrees and converted here: 30 becomes 0.5236 radians.
    m_camera.setProjection(m_cameraFov * kDegToRad, aspect, nearDist, farDist);
}

KyRect KySplitScreenConfigEntity::getBoatViewport() const {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyRect r = p.toNormalized(m_rect);
    const KyUI* ui = KyUI::instance();
    if (!ui) return r;
    const KyMatrix& m = ui->getTransform();
    // Just two opposite corners are transformed, as row vectors, which fits a matrix that scales
    // and moves but does not rotate. With scale 0.9 and offset 0.05, the full width from 0 to 1
    // becomes 0.05 to 0.95.
    const float x0 = r.x * m.m[0][0] + r.y * m.m[1][0] + m.m[3][0];
    const float y0 = r.x * m.m[0][1] + r.y * m.m[1][1] + m.m[3][1];
    const float x1 = (r.x + r.width) * m.m[0][0] + (r.y + r.height) * m.m[1][0] + m.m[3][0];
    const float y1 = (r.x + r.width) * m.m[0][1] + (r.y + r.height) * m.m[1][1] + m.m[3][1];
    return {x0, y0, x1 - x0, y1 - y0};
}

void KySplitScreenConfigEntity::onUIDraw() {
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    m_textAlpha = 1.0f;
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    const KyFontDB* fonts = KyFontDB::instance();
    if (!m_stateText.empty() && fonts) {
        const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
        if (entry.getFont())
            util->getFontDraw().drawString(p.depth, entry.getFont(), m_stateText.c_str(), entry.params,
                                           p.toNormalized(m_textRect), m_layout.toFontDrawFlags(), m_textAlpha,
                                           KyVector2(0.0f, 0.0f), int(KyGfxSortTranslucencyType::UiModulate));
    }
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    // The caller's viewport number is put back at the end, so that later UI drawing does not land
    // in this panel's preview.
    const int saved = sort->getViewport();
    // Player 0 draws in viewport 1. The index must stay below 6, because player 6 would get 7, the
    // number of kRestoreViewport.
    sort->setViewport(m_player + 1);
    util->submitSetViewportCommand(getBoatViewport(), 0);
    sort->submitCamera(m_camera, 0);
    KyBoatSelectorBaseEntity::submitLightState(m_light);
    sort->submitFogColor(KyColor{0, 0, 0, 255});
    m_displayBoat.draw(KyGfxDrawParams(m_camera));
    // The full-screen rectangle is submitted under its own viewport number, after the preview, and
    // not under the panel's number, whose rectangle has to stay the preview's.
    sort->setViewport(kRestoreViewport);
    util->submitSetViewportCommand(KyRect(0.0f, 0.0f, 1.0f, 1.0f), 0);
    sort->setViewport(saved);
}

void KySplitScreenConfigEntity::drawLayout(bool selected) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    // The rectangle is given in normalised screen coordinates, so the screen-to-clip matrix is
    // pushed for it alone and popped before the text is drawn.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    util->drawRectangleOutline2d(0.0f, KyColor(255, 255, 255, 255), p.toNormalized(m_rect));
    util->popMatrix();
    if (const KyFontDB* fonts = KyFontDB::instance()) {
        const KyFontDB::KyEntry& entry = fonts->getFont(m_font.c_str());
        if (entry.getFont())
            util->getFontDraw().drawString(p.depth, entry.getFont(), "Selection", entry.params,
                                           p.toNormalized(m_textRect), m_layout.toFontDrawFlags(), 1.0f,
                                           KyVector2(0.0f, 0.0f), int(KyGfxSortTranslucencyType::UiModulate));
    }
    if (selected) KyGameTextBaseEntity::drawLayoutOutline(this, m_font, m_textRect);
}

// The whole choice is stored whatever state the panel is in, so a panel released in Leave writes
// its entry as well.
void KySplitScreenConfigEntity::onPreRelease() {
    if (KyStorageManager* storage = KyStorageManager::instance()) {
        KyJsonContainer& own = storage->getGameData()["SplitScreenConfig"][m_player];
        own["Boat"].putValue(m_boat);
        own["Driver"].putValue(m_driver);
        own["Skin"].putValue(m_skin);
        own["DecalNumber"].putValue(m_player + 1);
    }
    m_fsm.end();
}
